-- An office's volume for the list benchmarks (bench_lists, bench_billwindows),
-- :scale times (default 1): 10,000 jobs with 100,000 fees, 20,000 bills,
-- 10,000 statements, 10,000 invoices and debit notes, 10,000 receipts with
-- their write-off lines, 10,000 vouchers with 100,000 lines and 20,000
-- customers, on top of the demo account set. Everything goes in through the
-- database's triggers and checks, as the windows' saves would write it.
-- Run it on a fresh copy of the demo account set, once per copy; two copies
-- at two scales give the lists' growth:
--   psql -h <server> -d <database> -v scale=0.5 -f bench/generate_office.sql
-- Of job FB<g> (g = 1 .. 10,000 × scale) with its fees FBE<g><n> (n = 1 .. 10,
-- odd n payable, currencies turning with g + n):
--   fees 5 and 10 are on bill ZDFB<g> (generate_bills.sql);
--   fees 1 to 3 on statement DZFB<g>;
--   fees 4 and 6 on invoice FPFB<g> (odd g) or debit note DNFB<g> (even g);
--   fees 4 and 8 (one currency) written off by receipt 'FBR<g>' for even g,
--   fee 10 by receipt 'FBR<g>' for odd g; every third receipt pays half;
--   voucher VB<g> has ten lines, five debits and their credits, in an open
--   period of the ledger.
-- Each step takes the statistics of the tables it filled before its commit
-- (ANALYZE sees the transaction's own rows): the checks the commit runs are
-- planned on them, and statistics of a table taken when it was nearly empty
-- make a key lookup read the table whole, once per row checked.
\set ON_ERROR_STOP on
\if :{?scale}
\else
\set scale 1
\endif
SELECT (10000 * :scale)::int AS jobs, (20000 * :scale)::int AS bills, (20000 * :scale)::int AS customers \gset
\ir generate_customers.sql
\ir generate_fees.sql
\ir generate_bills.sql

BEGIN;
-- Statements: one per job, its first three fees, in yuan.
INSERT INTO bus_statementaccount (accountid, consigncode, accounttype, balanceco, balancecono, balanceco1, operatorid,
                                  operatordate, forebalancedate, accountcurr, accountamount, accountremark, delflag)
SELECT 'DZFB' || lpad(g::text, 6, '0'), '', '我方应收', '结算单位' || (g % 200), 'C' || lpad((g % 200)::text, 3, '0'),
       '结算单位' || (g % 200), '系统管理员', timestamp '2026-01-01' + g * interval '30 minutes',
       timestamp '2026-01-01' + g * interval '30 minutes' + interval '30 days', 'CNY', 0, '', 0
  FROM generate_series(1, :jobs) AS g
ON CONFLICT DO NOTHING;
INSERT INTO bus_statementaccountdetail (accountid, expenseid, bdelflag, consigncode, bz, je, lrr)
SELECT p.doc, e.expenseid, 0, e.consigncode, e.expensecurrid, e.expensesum, 'ADMIN'
  FROM (SELECT ('DZFB' || lpad(g::text, 6, '0'))::citext AS doc, ('FBE' || lpad(g::text, 6, '0') || '0' || n)::citext AS fee
          FROM generate_series(1, :jobs) AS g CROSS JOIN generate_series(1, 3) AS n) p
  JOIN bus_expense e ON e.expenseid = p.fee
 WHERE NOT EXISTS (SELECT 1 FROM bus_statementaccountdetail d WHERE d.expenseid = e.expenseid);
ANALYZE bus_statementaccount;
ANALYZE bus_statementaccountdetail;
COMMIT;

BEGIN;
-- Invoices (odd jobs) and debit notes (even jobs): fees 4 and 6, receivable.
-- Numbered after every invoice there is (the demo's carry numbers of
-- their own), the counter moved past them.
INSERT INTO bus_invoice (aid, invoiceid, paycono, paycoid, opertype, invoicetitle, invoicecurrtype, invoiceamount, reciveco,
                         operator, checker, printstatus, receivestatus, bcancel, invoicedate, invoiceremark, delflag)
SELECT (SELECT coalesce(max(aid), 0) FROM bus_invoice) + g,
       CASE WHEN g % 2 = 1 THEN 'FPFB' ELSE 'DNFB' END || lpad(g::text, 6, '0'), '结算单位' || (g % 200),
       'C' || lpad((g % 200)::text, 3, '0'), CASE WHEN g % 2 = 1 THEN 'INVOICE' ELSE 'DEBIT NOTE' END,
       '结算单位' || (g % 200), 'CNY', 100 + g % 900, '结算单位' || (g % 200), '操作员小王', '操作员小王', '0', '0', '0',
       timestamp '2026-01-02' + g * interval '30 minutes', 'FB' || lpad(g::text, 6, '0'), 0
  FROM generate_series(1, :jobs) AS g
 WHERE NOT EXISTS (SELECT 1 FROM bus_invoice i
                    WHERE i.invoiceid = CASE WHEN g % 2 = 1 THEN 'FPFB' ELSE 'DNFB' END || lpad(g::text, 6, '0'));
SELECT setval(pg_get_serial_sequence('bus_invoice', 'aid'), (SELECT max(aid) FROM bus_invoice));
INSERT INTO bus_invoiceexpense (aid, expenseid, invoiceid, delflag)
SELECT i.aid, e.expenseid, i.invoiceid, 0
  FROM bus_invoice i
  JOIN bus_expense e ON e.expenseid IN ((('FBE' || substr(i.invoiceid, 5)) || '04')::citext,
                                        (('FBE' || substr(i.invoiceid, 5)) || '06')::citext)
 WHERE (i.invoiceid LIKE 'FPFB%' OR i.invoiceid LIKE 'DNFB%')
   AND NOT EXISTS (SELECT 1 FROM bus_invoiceexpense x WHERE x.expenseid = e.expenseid);
-- Each document's printed block: its two fees, the total their converted
-- amounts (the block's check holds it to them).
INSERT INTO bus_invoiceexpesnecal (aid, invoiceid, cargodesc, expensetypename, price, amount, expensecurr, expensesum,
                                   calamount, printremark, hzje, hzcurr, hzje1, hzcurr1, delflag)
SELECT i.aid, i.invoiceid, '', string_agg(e.expensetypename, E'\r\n' ORDER BY e.expenseid),
       string_agg(to_char(e.unitprice, 'FM9999990.00'), E'\r\n' ORDER BY e.expenseid),
       string_agg(e.amount::text, E'\r\n' ORDER BY e.expenseid),
       string_agg(e.expensecurrid::text, E'\r\n' ORDER BY e.expenseid),
       string_agg(to_char(e.expensesum, 'FM9999990.00'), E'\r\n' ORDER BY e.expenseid),
       string_agg(to_char(e.expensesum, 'FM9999990.00'), E'\r\n' ORDER BY e.expenseid), '', '', 'CNY',
       to_char(sum(round(e.expensesum, 2)), 'FM9999990.00'), 'CNY', 0
  FROM bus_invoice i
  JOIN bus_invoiceexpense x ON x.aid = i.aid
  JOIN bus_expense e ON e.expenseid = x.expenseid
 WHERE (i.invoiceid LIKE 'FPFB%' OR i.invoiceid LIKE 'DNFB%')
   AND NOT EXISTS (SELECT 1 FROM bus_invoiceexpesnecal c WHERE c.aid = i.aid)
 GROUP BY i.aid, i.invoiceid;
UPDATE bus_expense e SET invoicenumber = x.invoiceid, binvoice = 1
  FROM bus_invoiceexpense x
 WHERE x.expenseid = e.expenseid AND x.delflag = 0 AND (x.invoiceid LIKE 'FPFB%' OR x.invoiceid LIKE 'DNFB%')
   AND e.invoicenumber IS DISTINCT FROM x.invoiceid;
ANALYZE bus_invoice;
ANALYZE bus_invoiceexpense;
ANALYZE bus_invoiceexpesnecal;
COMMIT;

BEGIN;
-- Receipts, one per job, and their write-off lines.
CREATE TEMPORARY TABLE office_paid ON COMMIT DROP AS
SELECT p.g, e.expenseid, e.expensecurrid AS curr, e.balanceunitid, e.balanceunitname,
       CASE WHEN p.g % 3 = 0 THEN round(e.expensesum / 2, 2) ELSE e.expensesum END AS paid
  FROM (SELECT g, ('FBE' || lpad(g::text, 6, '0') || n)::citext AS fee
          FROM generate_series(1, :jobs) AS g
         CROSS JOIN unnest(CASE WHEN g % 2 = 0 THEN ARRAY['04', '08'] ELSE ARRAY['10'] END) AS n) p
  JOIN bus_expense e ON e.expenseid = p.fee
 WHERE NOT EXISTS (SELECT 1 FROM bus_income i WHERE i.remark = 'FBR' || lpad(p.g::text, 6, '0'));
INSERT INTO bus_income (incometype, balancecoid, balancemanner, occurdate, currid, incomeamount, financer, incomeman,
                        remark)
SELECT '收入', min(p.balanceunitid), '电汇', timestamp '2026-01-20' + p.g * interval '30 minutes', min(p.curr),
       sum(p.paid), '系统管理员', min(p.balanceunitname), 'FBR' || lpad(p.g::text, 6, '0')
  FROM office_paid p
 GROUP BY p.g;
INSERT INTO bus_apportion (expenseid, bus_aid, expenseappamount, expenseappcurr, incomeappamount, incomeappcurr,
                           exchangerate, financeexpense, exchggain, exchgoffsetgain, operator, apportiondate, delflag)
SELECT p.expenseid, i.aid, p.paid, p.curr, p.paid, p.curr, 1, 0, 0, 0, 'ADMIN', i.occurdate, 0
  FROM office_paid p
  JOIN bus_income i ON i.remark = ('FBR' || lpad(p.g::text, 6, '0'))::citext;
ANALYZE bus_income;
ANALYZE bus_apportion;
COMMIT;

BEGIN;
-- Vouchers over the open periods, ten lines each: five amounts, each a
-- debit and its credit.
CREATE TEMPORARY TABLE office_periods ON COMMIT DROP AS
SELECT array_agg(kjq::text ORDER BY kjq) AS open FROM f_kjq WHERE jz = 0;
CREATE TEMPORARY TABLE office_accounts ON COMMIT DROP AS
SELECT array_agg(k.kmdm::text ORDER BY k.kmdm) AS leaf
  FROM f_km k WHERE NOT EXISTS (SELECT 1 FROM f_km c WHERE c.kmdm LIKE k.kmdm || '_%');
INSERT INTO f_pz (pzbh, cjr, cjsj, kjq, xgsj, xgr, zt, sh, pzzy, jfhj, dfhj)
SELECT 'VB' || lpad(g::text, 6, '0'), '系统管理员',
       to_date(p.open[1 + g % cardinality(p.open)], 'YYYYMM') + (g % 28) + interval '9 hours',
       p.open[1 + g % cardinality(p.open)], localtimestamp(0), '系统管理员', 0, 0, '基准凭证' || g,
       (SELECT sum(10 + (g * 7 + k) % 900 + k * 0.25) FROM generate_series(1, 5) AS k),
       (SELECT sum(10 + (g * 7 + k) % 900 + k * 0.25) FROM generate_series(1, 5) AS k)
  FROM generate_series(1, :jobs) AS g CROSS JOIN office_periods p
 WHERE cardinality(p.open) > 0
ON CONFLICT DO NOTHING;
INSERT INTO f_pzmx (pzbh, zy, jfkmdm, jfje, dfkmdm, dfje)
SELECT 'VB' || lpad(g::text, 6, '0'), '基准分录' || k,
       CASE WHEN side = 0 THEN a.leaf[1 + (g + k) % cardinality(a.leaf)] ELSE '' END,
       CASE WHEN side = 0 THEN 10 + (g * 7 + k) % 900 + k * 0.25 ELSE 0 END,
       CASE WHEN side = 1 THEN a.leaf[1 + (g * 3 + k + 1) % cardinality(a.leaf)] ELSE '' END,
       CASE WHEN side = 1 THEN 10 + (g * 7 + k) % 900 + k * 0.25 ELSE 0 END
  FROM generate_series(1, :jobs) AS g CROSS JOIN generate_series(1, 5) AS k CROSS JOIN generate_series(0, 1) AS side
 CROSS JOIN office_accounts a
 WHERE NOT EXISTS (SELECT 1 FROM f_pzmx m WHERE m.pzbh = ('VB' || lpad(g::text, 6, '0'))::citext)
 ORDER BY g, k, side;
ANALYZE f_pz;
ANALYZE f_pzmx;
COMMIT;
ANALYZE;
