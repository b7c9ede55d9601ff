-- :customers customers (default 20000) for bench_customerlist, on top of the
-- demo account set:
--   psql -v customers=20000 -f bench/generate_customers.sql <database>
\if :{?customers}
\else
\set customers 20000
\endif
INSERT INTO d_khzb (khbm, zwqc, zwjc, ywqc, ywjc, dzmc, dhhm, czhm, dzyj, sh, sc,
                    chkwtdw, chkshr, chkhkgs, chkhwdl, chkqt, chkcydl, skrq, skxyje, fkrq, fkxyje)
SELECT 'BK' || lpad(i::text, 6, '0'),
       (ARRAY['上海', '宁波', '天津', '青岛', '深圳', '广州'])[i % 6 + 1]
           || (ARRAY['远航', '海联', '精工', '丝路', '恒通', '华运', '东方', '中外'])[i % 8 + 1] || '贸易有限公司' || i,
       (ARRAY['远航', '海联', '精工', '丝路', '恒通', '华运', '东方', '中外'])[i % 8 + 1] || i,
       (ARRAY['SHANGHAI', 'NINGBO', 'TIANJIN', 'QINGDAO', 'SHENZHEN', 'GUANGZHOU'])[i % 6 + 1] || ' '
           || (ARRAY['OCEAN', 'UNITED', 'PRECISION', 'SILK ROAD', 'EVER', 'CHINA', 'EAST', 'GLOBAL'])[i % 8 + 1]
           || ' TRADING CO., LTD. ' || i,
       'BK' || i, '工业路' || i || '号', '021-' || (50000000 + i), '021-' || (60000000 + i),
       'bk' || i || '@example.com', i % 3 % 2, CASE WHEN i % 50 = 0 THEN 1 ELSE 0 END,
       CASE WHEN i % 4 = 0 THEN 1 ELSE 0 END, CASE WHEN i % 4 = 1 THEN 1 ELSE 0 END,
       CASE WHEN i % 4 = 2 THEN 1 ELSE 0 END, CASE WHEN i % 8 = 3 THEN 1 ELSE 0 END,
       CASE WHEN i % 8 = 7 THEN 1 ELSE 0 END, 0, 0, 0, 0, 0
FROM generate_series(1, :customers) AS i
ON CONFLICT (khbm) DO NOTHING;
ANALYZE d_khzb;
