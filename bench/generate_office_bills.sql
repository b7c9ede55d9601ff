-- Bills of an office's shape for the bill lists' benchmark, after
-- bench/generate_fees.sql with at least :bills jobs: one bill a job (up to
-- :bills, default 20000) on the days of 2026 (the demo rates' year), in the
-- four currencies in turn, each holding five of the job's fees (four
-- currencies, receivable and payable), every fee audited and written off in
-- full. Each line holds its fee converted into the
-- bill's currency on the bill's day, as the program stores it, and each bill
-- the net of its lines. Written with the triggers off (a superuser's
-- session): the program's own checks are timed by the save benchmarks, and
-- these rows only have to read as the stored ones do. The write-off records
-- themselves are not made; the bill lists read the fees' written-off amounts.
-- Not part of the demo rows.
--   psql -h <server> -d <database> -v bills=20000 -f bench/generate_office_bills.sql
\if :{?bills}
\else
\set bills 20000
\endif
BEGIN;
SET LOCAL session_replication_role = replica;
INSERT INTO bus_account (accountid, consigncode, accounttype, balanceco, balancecono, balanceco1, operatorid,
                         operatordate, forebalancedate, accountcurr, accountamount, delflag)
SELECT 'ZDOF' || lpad(g::text, 6, '0'), 'FB' || lpad(g::text, 6, '0'),
       CASE WHEN g % 2 = 0 THEN '我方应付' ELSE '我方应收' END, '结算单位' || (g % 200),
       'C' || lpad((g % 200)::text, 3, '0'), '', '系统管理员', timestamp '2026-01-01' + (g % 20000) * interval '25 minutes',
       timestamp '2026-01-01' + (g % 20000) * interval '25 minutes', (ARRAY['USD', 'CNY', 'EUR', 'JPY'])[1 + g % 4], 0, 0
  FROM generate_series(1, :bills) AS g
 WHERE EXISTS (SELECT 1 FROM a_gzzb j WHERE j.ywlsh = 'FB' || lpad(g::text, 6, '0'))
ON CONFLICT DO NOTHING;
-- Fees 1-4 and 6 of each job: four currencies, both directions, none of them
-- on generate_bills.sql's bills.
CREATE TEMP TABLE office_lines ON COMMIT DROP AS
SELECT a.accountid, e.expenseid, a.accountcurr, a.operatordate::date AS day, e.expensecurrid, e.expensesum
  FROM bus_account a
  JOIN bus_expense e ON e.consigncode = a.consigncode
 WHERE a.accountid LIKE 'ZDOF%' AND right(e.expenseid, 2) IN ('01', '02', '03', '04', '06')
   AND NOT EXISTS (SELECT 1 FROM bus_accountdetail d WHERE d.accountid = a.accountid);
UPDATE bus_expense e SET accountid = l.accountid, bauditing = 1, apportionamount = e.expensesum
  FROM office_lines l WHERE e.expenseid = l.expenseid;
-- Each currency pair and day converted once.
INSERT INTO bus_accountdetail (accountid, expenseid, bdelflag, settledamount)
SELECT l.accountid, l.expenseid, 0, round(l.expensesum * c.factor, 2)
  FROM office_lines l
  JOIN (SELECT p.expensecurrid, p.accountcurr, p.day,
               settle_conversion(p.expensecurrid, p.accountcurr, p.day) AS factor
          FROM (SELECT DISTINCT expensecurrid, accountcurr, day FROM office_lines) p) c
    ON c.expensecurrid = l.expensecurrid AND c.accountcurr = l.accountcurr AND c.day = l.day;
UPDATE bus_account a SET accountamount = abs(n.net)
  FROM (SELECT d.accountid, sum(CASE WHEN e.binorout = 0 THEN 1 ELSE -1 END * d.settledamount) AS net
          FROM bus_accountdetail d JOIN bus_expense e ON e.expenseid = d.expenseid
         WHERE d.accountid IN (SELECT accountid FROM office_lines) AND d.bdelflag = 0
         GROUP BY d.accountid) n
 WHERE a.accountid = n.accountid;
COMMIT;
ANALYZE bus_account;
ANALYZE bus_accountdetail;
ANALYZE bus_expense;
