-- Demo receipts and write-offs: for each of the first three audited
-- receivable fees in US dollars, a receipt of its party in dollars paying
-- half of it, so the settlement lists show open and written-off amounts.
INSERT INTO bus_income (incometype, balancecoid, balancemanner, occurdate, currid, incomeamount, financer,
                        incomeman, remark)
SELECT '收入', e.balanceunitid, '', e.occurdate + interval '10 days', 'USD', round(e.expensesum / 2, 2),
       '系统管理员', e.balanceunitname, '演示收款 ' || e.expenseid
  FROM (SELECT * FROM bus_expense
         WHERE bauditing = 1 AND binorout = 0 AND bdelflag = 0 AND upper(expensecurrid::text) = 'USD'
           AND expensesum > 0
         ORDER BY expenseid LIMIT 3) e
 WHERE NOT EXISTS (SELECT 1 FROM bus_income i WHERE i.remark = '演示收款 ' || e.expenseid);

INSERT INTO bus_apportion (expenseid, bus_aid, expenseappamount, expenseappcurr, incomeappamount, incomeappcurr,
                           exchangerate, financeexpense, exchggain, exchgoffsetgain, operator, apportiondate, delflag)
SELECT substr(i.remark, 6), i.aid, i.incomeamount, 'USD', i.incomeamount, 'USD', 1, 0, 0, 0, 'ADMIN',
       i.occurdate, 0
  FROM bus_income i
 WHERE i.remark LIKE '演示收款 %'
   AND NOT EXISTS (SELECT 1 FROM bus_apportion a WHERE a.bus_aid = i.aid);
