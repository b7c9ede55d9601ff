-- The air quotation's print: every break the window can show, 3000KG too,
-- each price with its own currency; a break the line does not quote (0)
-- prints blank, price and currency, as the window shows it.
UPDATE b_dyfl SET sqlyj = $q$select h.bjbh as 报价编号, h.khmc as 客户名称, h.ksy as 开始语, h.jsy as 结束语, h.bz as 备注,
       h.qtfy as 其它费用, h.cjry as 创建人员, to_char(h.cjsj, 'YYYY-MM-DD') as 创建日期,
       d.lxmc as 费用项目, d.zygmc as 装运港, d.xhgmc as 卸货港, d.cgsmc as 承运人,
       round(nullif(l.cm, 0), 2) as "MIN",
       round(nullif(l.cn, 0), 2) as "N",
       round(nullif(l.c0, 0), 2) as "45KG",
       round(nullif(l.c100, 0), 2) as "100KG",
       round(nullif(l.c300, 0), 2) as "300KG",
       round(nullif(l.c500, 0), 2) as "500KG",
       round(nullif(l.c1000, 0), 2) as "1000KG",
       round(nullif(l.c3000, 0), 2) as "3000KG",
       nullif(l.cmbb, '') as 币别,
       case when l.cm <> 0 then nullif(l.cmbb, '') end as "MIN币别",
       case when l.cn <> 0 then nullif(l.cnbb, '') end as "N币别",
       case when l.c0 <> 0 then nullif(l.c0bb, '') end as "45KG币别",
       case when l.c100 <> 0 then nullif(l.c100bb, '') end as "100KG币别",
       case when l.c300 <> 0 then nullif(l.c300bb, '') end as "300KG币别",
       case when l.c500 <> 0 then nullif(l.c500bb, '') end as "500KG币别",
       case when l.c1000 <> 0 then nullif(l.c1000bb, '') end as "1000KG币别",
       case when l.c3000 <> 0 then nullif(l.c3000bb, '') end as "3000KG币别",
       case when h.sc <> 0 then '作废' end as 作废
  from e_bjd h
  left join e_bjmx l on l.bjbh = h.bjbh
  left join e_dj d on d.bh = l.bh
 where h.bjbh = :CS_0
 order by d.cgsmc, d.xhgmc, l.bh$q$
 WHERE lxdm = '1003';
