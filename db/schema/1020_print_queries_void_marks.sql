-- The print categories of documents that can be voided read the void mark
-- as their shipped templates do, so a template started from the category's
-- query can print 作废 over a voided bill, statement or invoice.
UPDATE b_dyfl
   SET sqlyj = replace(sqlyj,
       $r$case when e.binorout = 0 then '收入' else '支出' end as 收支$r$,
       $r$case when e.binorout = 0 then '收入' else '支出' end as 收支,
       case when a.delflag <> 0 then '作废' end as 作废$r$)
 WHERE lxdm = '35' AND sqlyj NOT LIKE '%as 作废%';

UPDATE b_dyfl
   SET sqlyj = replace(sqlyj,
       $r$case when e.binorout = 0 then '收入' else '支出' end as 收支,$r$,
       $r$case when e.binorout = 0 then '收入' else '支出' end as 收支,
       case when s.delflag <> 0 then '作废' end as 作废,$r$)
 WHERE lxdm = '40' AND sqlyj NOT LIKE '%as 作废%';

UPDATE b_dyfl
   SET sqlyj = replace(sqlyj,
       $r$c.hzcurr1 as 合计币种$r$,
       $r$c.hzcurr1 as 合计币种,
       case when coalesce(btrim(i.bcancel), '0') not in ('', '0') then '作废' end as 作废$r$)
 WHERE lxdm = '30' AND sqlyj NOT LIKE '%as 作废%';

-- A sea quotation prints its live lines: a voided line is no part of it.
UPDATE b_dyfl
   SET sqlyj = replace(sqlyj,
       $r$from seae_bjd d join seae_bjmx m on m.bjbh = d.bjbh$r$,
       $r$from seae_bjd d join seae_bjmx m on m.bjbh = d.bjbh and m.sc = 0$r$)
 WHERE lxdm = '2040' AND sqlyj NOT LIKE '%m.sc = 0%';
