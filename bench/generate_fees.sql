-- Load for the fee search benchmark: :jobs jobs (default 10000), each with
-- ten fees in four currencies, receivable and payable. Not part of the demo
-- rows.
--   psql -h <server> -d <database> -v jobs=10000 -f bench/generate_fees.sql
\if :{?jobs}
\else
\set jobs 10000
\endif
BEGIN;
INSERT INTO a_gzzb (ywlsh, gzh, ywlx, gzhztmc, fyztmc, jsztmc, lrry, lrsj, sc)
SELECT 'FB' || lpad(g::text, 6, '0'), 'FB' || lpad(g::text, 6, '0'),
       (ARRAY['海运出口', '海运进口', '空运出口', '空运进口'])[1 + g % 4], '新建', '费用完成', '未结算', 'ADMIN',
       timestamp '2026-01-01' + g * interval '30 minutes', 0
  FROM generate_series(1, :jobs) AS g
ON CONFLICT (ywlsh) DO NOTHING;
INSERT INTO bus_expense (expenseid, consigncode, balanceunitid, balanceunitname, balancetype, expensetypeid,
                         expensetypename, expensecurrid, measureunitid, amount, unitprice, expensesum, commision,
                         apportionamount, occurdate, operatedate, operator, binorout, bck, bspecial, accountid, rate)
SELECT 'FBE' || lpad(g::text, 6, '0') || lpad(n::text, 2, '0'), 'FB' || lpad(g::text, 6, '0'),
       'C' || lpad((g % 200)::text, 3, '0'), '结算单位' || (g % 200), 'PREPAID',
       (ARRAY['3101', '3102', '3103', '3201', '3202', '3203', '33', '34', '35', '3101'])[n],
       (ARRAY['海运费', '空运费', '燃油附加费', '码头操作费', '文件费', '报关费', '代理费', '仓储费', '目的港费用', '海运费'])[n],
       (ARRAY['USD', 'CNY', 'EUR', 'JPY'])[1 + (g + n) % 4], 'SET', 1 + n % 3, 100 + n * 7.25,
       round((1 + n % 3) * (100 + n * 7.25), 2), 0, CASE WHEN n % 4 = 0 THEN 50 ELSE 0 END,
       timestamp '2026-01-01' + g * interval '30 minutes', timestamp '2026-01-01' + g * interval '30 minutes',
       'ADMIN', n % 2, 1, 0, CASE WHEN n % 5 = 0 THEN 'ZDFB' || g ELSE '' END, coalesce(r.factor, 0)
  FROM generate_series(1, :jobs) AS g
 CROSS JOIN generate_series(1, 10) AS n
 -- Each fee with its day's rate, as the fee window stores it (0 where the
 -- day has none).
 CROSS JOIN LATERAL settle_conversions((ARRAY['USD', 'CNY', 'EUR', 'JPY']::citext[])[1 + (g + n) % 4],
                                       settle_base_currency(), (timestamp '2026-01-01' + g * interval '30 minutes')::date) r
ON CONFLICT (expenseid) DO NOTHING;
COMMIT;
ANALYZE a_gzzb;
ANALYZE bus_expense;
