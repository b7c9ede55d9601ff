-- The company's bank accounts and registration numbers printed on invoices.
INSERT INTO inf_baseinfcwxx (zh, khyh) VALUES
    ('31001520313050012345', '中国建设银行上海外滩支行'),
    ('1001244319006789012', '中国工商银行上海浦东分行');
UPDATE inf_baseinf SET qydm = coalesce(nullif(qydm, ''), '310115000123456'),
                       taxcode = coalesce(nullif(taxcode, ''), '91310115MA1H7X2K3Q'),
                       cwtel = coalesce(nullif(cwtel, ''), '021-6888 1234')
 WHERE id = 1;

-- One invoice of the second sea-export job: its receivable dollar and yuan
-- document fees, totalled in yuan.
INSERT INTO bus_invoice (aid, invoiceid, bankno, bankcono, paycono, paycoid, boatinf, sailno, saildate, startportno,
                         discportno, distportno, opertype, cosign, gsno, accountphone, taxno, invoicetitle,
                         invoicecurrtype, invoiceamount, reciveco, operator, checker, printstatus, receivestatus,
                         bcancel, invoicedate, invoiceremark, delflag)
SELECT 9001, 'FP2611-0001', '31001520313050012345', '中国建设银行上海外滩支行', e.balanceunitname, e.balanceunitid,
       coalesce(w.hb, '') || coalesce(w.hc, ''), coalesce(w.mawbbh, ''), vt_text_to_date(w.khrq::text), w.zygmc,
       w.mdd, w.xhgmc, 'INVOICE', b.cname, b.qydm, b.cwtel, b.taxcode, e.balanceunitname, 'CNY', 471.00,
       e.balanceunitname, '操作员小王', '操作员小王', '0', '0', '0', timestamp '2026-11-12 00:00', w.ywlsh, 0
  FROM bus_expense e
  JOIN a_wtjh2 w ON w.ywlsh = e.consigncode
 CROSS JOIN inf_baseinf b
 WHERE e.expenseid = 'FDME261100023'
ON CONFLICT DO NOTHING;
INSERT INTO bus_invoiceexpense (aid, expenseid, invoiceid, delflag)
SELECT 9001, e.expenseid, 'FP2611-0001', 0
  FROM bus_expense e
 WHERE e.expenseid IN ('FDME261100022', 'FDME261100023') AND EXISTS (SELECT 1 FROM bus_invoice WHERE aid = 9001)
ON CONFLICT DO NOTHING;
UPDATE bus_expense SET invoicenumber = 'FP2611-0001', binvoice = 1
 WHERE expenseid IN (SELECT expenseid FROM bus_invoiceexpense WHERE aid = 9001);
INSERT INTO bus_invoiceexpesnecal (aid, invoiceid, cargodesc, expensetypename, price, amount, expensecurr,
                                   expensesum, calamount, printremark, hzje, hzcurr, hzje1, hzcurr1, delflag)
SELECT 9001, 'FP2611-0001', w.tydhwms, E'燃油附加费\r\n文件费\r\n', E'85.50\r\n300.00\r\n', E'2\r\n1\r\n',
       E'USD\r\nCNY\r\n', E'171.00\r\n300.00\r\n', E'1218.38\r\n300.00\r\n', '', '壹仟伍佰壹拾捌圆叁角捌分', 'CNY',
       '1518.38', 'CNY', 0
  FROM a_wtjh2 w
 WHERE w.ywlsh = 'ME26110002' AND EXISTS (SELECT 1 FROM bus_invoice WHERE aid = 9001)
ON CONFLICT DO NOTHING;
UPDATE a_gzzb SET jsztmc = '发票已开'
 WHERE ywlsh = 'ME26110002' AND EXISTS (SELECT 1 FROM bus_invoice WHERE aid = 9001);
