-- Load for the bill benchmark, after bench/generate_fees.sql: the fees made
-- audited, one bill for every job whose fees name one (with its lines), and
-- bills without lines up to :bills bills (default 20000). Not part of the
-- demo rows.
--   psql -h <server> -d <database> -v bills=20000 -f bench/generate_bills.sql
\if :{?bills}
\else
\set bills 20000
\endif
BEGIN;
UPDATE bus_expense SET bauditing = 1 WHERE expenseid LIKE 'FBE%' AND bauditing = 0;
INSERT INTO bus_account (accountid, consigncode, accounttype, balanceco, balancecono, balanceco1, operatorid,
                         operatordate, forebalancedate, accountcurr, accountamount, delflag)
SELECT e.accountid, min(e.consigncode), '我方应收', min(e.balanceunitname), min(e.balanceunitid), '', '系统管理员',
       min(e.operatedate), min(e.operatedate), 'USD', sum(e.expensesum), 0
  FROM bus_expense e
 WHERE e.accountid LIKE 'ZDFB%'
 GROUP BY e.accountid
ON CONFLICT DO NOTHING;
INSERT INTO bus_accountdetail (accountid, expenseid, bdelflag)
SELECT e.accountid, e.expenseid, 0 FROM bus_expense e
 WHERE e.accountid LIKE 'ZDFB%'
   AND NOT EXISTS (SELECT 1 FROM bus_accountdetail d WHERE d.accountid = e.accountid AND d.expenseid = e.expenseid);
INSERT INTO bus_account (accountid, consigncode, accounttype, balanceco, balancecono, balanceco1, operatorid,
                         operatordate, forebalancedate, accountcurr, accountamount, delflag)
SELECT 'ZDBX' || lpad(g::text, 6, '0'), '', CASE WHEN g % 2 = 0 THEN '我方应付' ELSE '我方应收' END, '结算单位' || (g % 200),
       'C' || lpad((g % 200)::text, 3, '0'), '', '系统管理员', timestamp '2026-01-01' + g * interval '20 minutes',
       timestamp '2026-01-01' + g * interval '20 minutes', 'CNY', g % 1000 + 0.5, 0
  FROM generate_series(1, greatest(:bills - (SELECT count(*) FROM bus_account), 0)) AS g
ON CONFLICT DO NOTHING;
-- The commit's checks are planned on these (ANALYZE sees the transaction's
-- own rows; statistics of a nearly empty table make every lookup a scan).
ANALYZE bus_account;
ANALYZE bus_accountdetail;
ANALYZE bus_expense;
COMMIT;
