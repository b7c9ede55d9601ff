-- Demo currencies and a year of rates into the base currency.
INSERT INTO inf_currencykind (curid, cname, ename, standardcur) VALUES
 ('EUR', '欧元', 'EURO', 0),
 ('JPY', '日元', 'JAPANESE YEN', 0),
 ('HKD', '港币', 'HONG KONG DOLLAR', 0),
 ('GBP', '英镑', 'POUND STERLING', 0)
ON CONFLICT (curid) DO NOTHING;

INSERT INTO inf_exchangerate (ycur, scur, norm, rateofexchange, inuredate, lapsedate) VALUES
 ('EUR', 'CNY', 100, 768.30000000, DATE '2026-01-01', DATE '2026-06-30'),
 ('EUR', 'CNY', 100, 781.20000000, DATE '2026-07-01', DATE '2026-12-31'),
 ('JPY', 'CNY', 100, 4.82000000,   DATE '2026-01-01', DATE '2026-12-31'),
 ('HKD', 'CNY', 100, 91.30000000,  DATE '2026-01-01', DATE '2026-12-31'),
 ('GBP', 'CNY', 100, 905.60000000, DATE '2026-01-01', DATE '2026-12-31'),
 ('CNY', 'USD', 100, 14.03500000,  DATE '2026-01-01', DATE '2026-12-31');
