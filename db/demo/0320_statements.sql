-- A demo statement: every open receivable fee of sea-export jobs of the customer
-- with the most of them, in yuan, with its lines; the amount in figures.
WITH unit AS (
    SELECT e.balanceunitid, min(e.balanceunitname) AS name
      FROM bus_expense e
     WHERE e.binorout = 0 AND e.bdelflag = 0 AND e.expensesum <> coalesce(e.apportionamount, 0)
       AND coalesce(e.balanceunitid, '') <> '' AND e.consigncode LIKE 'ME%'
     GROUP BY e.balanceunitid
     ORDER BY count(*) DESC, e.balanceunitid
     LIMIT 1),
owed AS (
    SELECT sum(e.expensesum * coalesce(settle_rate(e.expensecurrid, 'CNY', date '2026-12-10'), 0)) AS amount
      FROM bus_expense e JOIN unit u ON u.balanceunitid = e.balanceunitid
     WHERE e.binorout = 0 AND e.bdelflag = 0 AND e.expensesum <> coalesce(e.apportionamount, 0)
       AND e.consigncode LIKE 'ME%')
INSERT INTO bus_statementaccount (accountid, consigncode, accounttype, balanceco, balancecono, balanceco1, operatorid,
                                  operatordate, forebalancedate, connphone, ywboatco, ywboatline, ywloadport,
                                  ywcontainernum, accountcurr, accountamount, accountremark, hzsm, ywwtbh, delflag, qrbz)
SELECT 'DZ26120001', '', '我方应收', u.name, u.balanceunitid, u.name, '系统管理员', timestamp '2026-12-10 10:00',
       timestamp '2026-12-31', '', '李静', '0574-8765 4321', '0574-8765 4322',
       '中国银行宁波分行 3801 2345 6789', 'CNY', round(o.amount, 2), '请核对后于月底前确认', '', '', 0, 0
  FROM unit u CROSS JOIN owed o
 WHERE NOT EXISTS (SELECT 1 FROM bus_statementaccount s WHERE s.accountid = 'DZ26120001');

INSERT INTO bus_statementaccountdetail (accountid, expenseid, bdelflag, consigncode, sz, bz, je, lrr)
SELECT 'DZ26120001', e.expenseid, 0, e.consigncode, '收入', e.expensecurrid, e.expensesum, 'ADMIN'
  FROM bus_expense e JOIN bus_statementaccount s ON s.accountid = 'DZ26120001' AND s.balancecono = e.balanceunitid
 WHERE e.binorout = 0 AND e.bdelflag = 0 AND e.expensesum <> coalesce(e.apportionamount, 0)
   AND e.consigncode LIKE 'ME%'
   AND NOT EXISTS (SELECT 1 FROM bus_statementaccountdetail d WHERE d.accountid = 'DZ26120001');
