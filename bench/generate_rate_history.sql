-- Load for the rate-edit benchmark: ten years (2017-2026) of monthly rates of
-- USD, EUR and JPY to CNY, and :bills bills (default 100000) of :lines fees
-- each (default 4), spread evenly over the ten years, bills and fees each in
-- one of the four currencies, every fee with its day's rate stored, one job a
-- bill. Not part of the demo rows; replaces the rates of those three pairs.
-- The rows go in with the triggers off (a superuser's session); the bills'
-- lines and totals are then written as the triggers write them, set-based.
--   psql -h <server> -d <database> -v bills=100000 -f bench/generate_rate_history.sql
\if :{?bills}
\else
\set bills 100000
\endif
\if :{?lines}
\else
\set lines 4
\endif
BEGIN;
SET LOCAL session_replication_role = replica;
INSERT INTO inf_currencykind (curid, cname, ename) VALUES ('USD', '美元', 'US Dollar'), ('EUR', '欧元', 'Euro'),
       ('JPY', '日元', 'Japanese Yen')
ON CONFLICT DO NOTHING;
DELETE FROM inf_exchangerate WHERE ycur IN ('USD', 'EUR', 'JPY') AND scur = 'CNY';
INSERT INTO inf_exchangerate (ycur, scur, norm, rateofexchange, inuredate, lapsedate)
SELECT c.cur, 'CNY', 100, round((c.base * (1 + 0.05 * sin(m / 7.0)))::numeric, 4),
       (date '2017-01-01' + m * interval '1 month')::date,
       (date '2017-01-01' + (m + 1) * interval '1 month' - interval '1 day')::date
  FROM (VALUES ('USD', 690.0), ('EUR', 760.0), ('JPY', 6.1)) AS c (cur, base)
 CROSS JOIN generate_series(0, 119) AS m;
INSERT INTO a_gzzb (ywlsh, gzh, ywlx, gzhztmc, fyztmc, jsztmc, lrry, lrsj, sc)
SELECT 'RH' || lpad(g::text, 7, '0'), 'RH' || lpad(g::text, 7, '0'), '海运出口', '新建', '费用完成', '未结算', 'ADMIN',
       timestamp '2017-01-01' + (g * 3650.0 / :bills) * interval '1 day', 0
  FROM generate_series(1, :bills) AS g
ON CONFLICT (ywlsh) DO NOTHING;
INSERT INTO bus_expense (expenseid, consigncode, balanceunitid, balanceunitname, balancetype, expensetypeid,
                         expensetypename, expensecurrid, measureunitid, amount, unitprice, expensesum, rate,
                         occurdate, operatedate, operator, binorout, bck, bspecial, bauditing, accountid)
SELECT 'RHE' || lpad(g::text, 7, '0') || lpad(n::text, 2, '0'), 'RH' || lpad(g::text, 7, '0'),
       'C' || lpad((g % 200)::text, 3, '0'), '结算单位' || (g % 200), 'PREPAID', '3101', '海运费', x.cur, 'SET',
       1 + n % 3, 100 + n * 7.25 + g % 50, round((1 + n % 3) * (100 + n * 7.25 + g % 50), 2),
       coalesce(r.factor, 0), x.day, x.day, 'ADMIN', n % 2, 1, 0,
       1, 'RHB' || lpad(g::text, 7, '0')
  FROM generate_series(1, :bills) AS g
 CROSS JOIN generate_series(1, :lines) AS n
 CROSS JOIN LATERAL (SELECT (ARRAY['USD', 'CNY', 'EUR', 'JPY'])[1 + (g + n) % 4]::citext AS cur,
                            timestamp '2017-01-01' + (g * 3650.0 / :bills) * interval '1 day' AS day) x
 CROSS JOIN LATERAL settle_conversions(x.cur, settle_base_currency(), x.day::date) r
ON CONFLICT (expenseid) DO NOTHING;
INSERT INTO bus_account (accountid, consigncode, accounttype, balanceco, balancecono, balanceco1, operatorid,
                         operatordate, forebalancedate, accountcurr, accountamount, delflag)
SELECT 'RHB' || lpad(g::text, 7, '0'), 'RH' || lpad(g::text, 7, '0'), '我方应收', '结算单位' || (g % 200),
       'C' || lpad((g % 200)::text, 3, '0'), '', '系统管理员',
       timestamp '2017-01-01' + (g * 3650.0 / :bills) * interval '1 day',
       timestamp '2017-01-01' + (g * 3650.0 / :bills) * interval '1 day',
       (ARRAY['USD', 'CNY', 'EUR', 'JPY'])[1 + g % 4], 0, 0
  FROM generate_series(1, :bills) AS g
ON CONFLICT DO NOTHING;
INSERT INTO bus_accountdetail (accountid, expenseid, bdelflag)
SELECT e.accountid, e.expenseid, 0 FROM bus_expense e
 WHERE e.expenseid LIKE 'RHE%'
   AND NOT EXISTS (SELECT 1 FROM bus_accountdetail d WHERE d.accountid = e.accountid AND d.expenseid = e.expenseid);
-- Each line converted at its bill's day, each bill's total and direction
-- from its lines: what the triggers write.
UPDATE bus_accountdetail d SET settledamount = round(e.expensesum * c.factor, 2)
  FROM bus_account a, bus_expense e, LATERAL settle_conversions(e.expensecurrid, a.accountcurr, a.operatordate::date) c
 WHERE d.accountid LIKE 'RHB%' AND a.accountid = d.accountid AND e.expenseid = d.expenseid;
UPDATE bus_account a
   SET accountamount = round(abs(s.net), 2),
       accounttype = CASE WHEN s.net < 0 THEN '我方应付' ELSE '我方应收' END
  FROM (SELECT accountid, bill_lines_net(accountid) AS net FROM bus_account WHERE accountid LIKE 'RHB%') s
 WHERE a.accountid = s.accountid;
COMMIT;
ANALYZE a_gzzb;
ANALYZE bus_account;
ANALYZE bus_accountdetail;
ANALYZE bus_expense;
ANALYZE inf_exchangerate;
