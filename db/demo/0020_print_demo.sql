-- Bill-of-lading fields of the demo sea and air jobs, and amounts on their
-- fees, so that the bill of lading, the air waybill and the job sheets
-- print with something on them.
UPDATE a_wtjh2
   SET wtfhradress = wtdwmc || E'\nNO. 88 HUAIHAI ROAD, SHANGHAI 200021, CHINA',
       wtshradress = E'TO ORDER OF HAMBURG TRADING GMBH\nSPEICHERSTADT 12, 20457 HAMBURG, GERMANY',
       wttzraddress = E'SAME AS CONSIGNEE',
       bjmm = E'N/M',
       zldw = 'CARTONS',
       tydhwms = E'LADIES'' COTTON GARMENTS\n女式棉质服装\nHS CODE 6204.62',
       yftk = 'FREIGHT PREPAID',
       td_total = 'SAY ' || js || ' CARTONS ONLY.',
       mdd = xhgmc,
       hc = '0' || right(ywlsh, 2) || 'W',
       jfzl = mz::text::numeric
 WHERE ywlsh LIKE 'ME2611%' OR ywlsh LIKE 'AE2611%';

UPDATE bus_expense e
   SET expensetypename = '海运费', expensecurrid = 'USD', unitprice = 1250.5, amount = 2,
       expensesum = 2501.00, balanceunitname = j.wtdwmc, binorout = 0, operator = '操作员小王',
       occurdate = timestamp '2026-11-05 10:00'
  FROM a_wtjh2 j
 WHERE j.ywlsh = e.consigncode;

INSERT INTO bus_expense (expenseid, consigncode, bdelflag, expensetypename, expensecurrid, unitprice, amount,
                         expensesum, balanceunitname, binorout, operator, occurdate)
SELECT 'FZ' || j.ywlsh || t.n, j.ywlsh, 0, t.name, t.curr, t.price, 1, t.price, j.wtdwmc, 0, '操作员小王',
       timestamp '2026-11-05 10:00'
  FROM a_wtjh2 j
 CROSS JOIN (VALUES ('1', '文件费', 'CNY', 450.10), ('2', '报关费', 'CNY', 0.20), ('3', '码头操作费', 'CNY', 880.00))
       AS t (n, name, curr, price)
 WHERE j.ywlsh LIKE 'ME2611%' OR j.ywlsh LIKE 'AE2611%'
ON CONFLICT (expenseid) DO NOTHING;
