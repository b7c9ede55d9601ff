-- A debit note of the sixth sea-export job: its dollar charges to the
-- party of the fuel surcharge, in dollars, with the job's units.
INSERT INTO inf_exchangerate (ycur, scur, norm, rateofexchange, inuredate, lapsedate)
SELECT 'USD', 'USD', 100, 100, DATE '2026-01-01', DATE '2026-12-31'
 WHERE NOT EXISTS (SELECT 1 FROM inf_exchangerate WHERE ycur = 'USD' AND scur = 'USD');

UPDATE a_wtjh2 SET jsdw = coalesce(nullif(jsdw, ''), 'PKGS'), zldw = coalesce(nullif(zldw, ''), 'KGS'),
                   tjdw = coalesce(nullif(tjdw, ''), 'CBM')
 WHERE ywlsh = 'ME26110006';

-- The ocean freight of the same party beside its fuel surcharge.
INSERT INTO bus_expense (expenseid, consigncode, consignid, balanceunitid, balanceunitname, balancetype,
                         expensetypeid, expensetypename, expensecurrid, measureunitid, amount, unitprice,
                         expensesum, usd, commisionproportion, commision, rate, occurdate, operatedate, operator,
                         bauditing, validateflag, validator, validatedate, bck, bspecial, binorout, bdelflag)
SELECT 'FDME261100066', e.consigncode, e.consignid, e.balanceunitid, e.balanceunitname, e.balancetype,
       '3101', t.cname, 'USD', 'CTNR', 2, 1180.00, 2360.00, 2360.00, 0, 0, e.rate, e.occurdate, e.operatedate,
       e.operator, e.bauditing, e.validateflag, e.validator, e.validatedate, e.bck, 0, 0, 0
  FROM bus_expense e
  JOIN info_expensetype t ON t.expensetypeid = '3101'
 WHERE e.expenseid = 'FDME261100062'
ON CONFLICT (expenseid) DO NOTHING;

INSERT INTO bus_invoice (aid, invoiceid, bankno, bankcono, paycono, paycoid, boatinf, sailno, saildate, startportno,
                         discportno, distportno, transno, opertype, cosign, gsno, accountphone, taxno, invoicetitle,
                         invoicecurrtype, invoiceamount, reciveco, operator, checker, printstatus, receivestatus,
                         bcancel, invoicedate, invoiceremark, delflag)
SELECT 9101, 'DN2611-0001', coalesce(w.js, '') || coalesce(w.jsdw, '') || '/' || coalesce(w.mz, '') || coalesce(w.zldw, '')
                            || '/' || coalesce(w.tj, '') || coalesce(w.tjdw, ''),
       coalesce((SELECT c.lxrxm FROM d_dwlxr c WHERE c.khbm = e.balanceunitid ORDER BY c.xh, c.id LIMIT 1), ''),
       e.balanceunitname, e.balanceunitid, coalesce(w.hb, '') || coalesce(w.hc, ''), coalesce(w.mawb, ''),
       vt_text_to_date(w.khrq::text), w.zygmc, w.mdd, w.xhgmc, coalesce(w.hawb, ''), 'DEBIT NOTE', b.cname, b.qydm,
       b.cwtel, b.taxcode, e.balanceunitname, 'USD', 2531.00, e.balanceunitname, '操作员小王', '操作员小王', '0',
       '0', '0', timestamp '2026-11-14 00:00', w.ywlsh, 0
  FROM bus_expense e
  JOIN a_wtjh2 w ON w.ywlsh = e.consigncode
 CROSS JOIN inf_baseinf b
 WHERE e.expenseid = 'FDME261100062' AND b.id = 1
   AND NOT EXISTS (SELECT 1 FROM bus_invoice WHERE invoiceid = 'DN2611-0001')
ON CONFLICT DO NOTHING;
INSERT INTO bus_invoiceexpense (aid, expenseid, invoiceid, delflag)
SELECT 9101, e.expenseid, 'DN2611-0001', 0
  FROM bus_expense e
 WHERE e.expenseid IN ('FDME261100062', 'FDME261100066') AND EXISTS (SELECT 1 FROM bus_invoice WHERE aid = 9101)
ON CONFLICT DO NOTHING;
UPDATE bus_expense SET invoicenumber = 'DN2611-0001', binvoice = 1
 WHERE expenseid IN (SELECT expenseid FROM bus_invoiceexpense WHERE aid = 9101);
INSERT INTO bus_invoiceexpesnecal (aid, invoiceid, cargodesc, expensetypename, price, amount, expensecurr,
                                   expensesum, calamount, printremark, hzje, hzcurr, hzje1, hzcurr1, delflag)
SELECT 9101, 'DN2611-0001', coalesce(w.tydhwms, ''), E'FUEL SURCHARGE\r\nOCEAN FREIGHT\r\n', E'85.50\r\n1180.00\r\n',
       E'2\r\n2\r\n', E'USD\r\nUSD\r\n', E'171.00\r\n2360.00\r\n', E'171.00\r\n2360.00\r\n', '',
       'TWO THOUSAND FIVE HUNDRED THIRTY ONE', 'USD', '2531.00', 'USD', 0
  FROM a_wtjh2 w
 WHERE w.ywlsh = 'ME26110006' AND EXISTS (SELECT 1 FROM bus_invoice WHERE aid = 9101)
ON CONFLICT DO NOTHING;
