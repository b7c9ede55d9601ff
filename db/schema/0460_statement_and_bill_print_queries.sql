-- The statement's print category: each line's amount owed in yuan rounded to
-- the cent as printed, the total the sum of those lines, and the receiving
-- account typed on the statement (else the company's bank and account)
-- instead of the container count's default.
UPDATE b_dyfl
   SET sqlyj = replace(replace(replace(replace(sqlyj,
       's.ywcontainernum as 收款帐号',
       $r$coalesce(nullif(nullif(btrim(s.ywcontainernum), ''), '0'), nullif(concat_ws(' ', nullif(c.bank, ''), nullif(c.account, '')), '')) as 收款帐号$r$),
       '(e.expensesum - coalesce(e.apportionamount, 0)) * e.rate as 欠款RMB',
       'round((e.expensesum - coalesce(e.apportionamount, 0)) * e.rate, 2) as 欠款RMB'),
       '* (e.expensesum - coalesce(e.apportionamount, 0)) * e.rate)',
       '* round((e.expensesum - coalesce(e.apportionamount, 0)) * e.rate, 2))'),
       'left join info_expensetype t on t.expensetypeid = e.expensetypeid',
       E'left join info_expensetype t on t.expensetypeid = e.expensetypeid\n  left join inf_baseinf c on c.id = 1')
 WHERE lxdm = '40' AND sqlyj NOT LIKE '%inf_baseinf c%';

-- The sea bill of lading prints the master bill too when it is asked for by
-- its number; by job alone it still prints the house bills.
UPDATE b_dyfl
   SET sqlyj = replace(replace(sqlyj,
       'where b.type1 <> 0 and coalesce(b.delflag, 0) = 0',
       'where coalesce(b.delflag, 0) = 0'),
       $r$(:CS_0 = '' and :CS_1 <> '')$r$,
       $r$(:CS_0 = '' and :CS_1 <> '' and b.type1 <> 0)$r$)
 WHERE lxdm = '2001';
