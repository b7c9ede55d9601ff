-- The air quotation's print: each break's price with its own currency (a
-- line may quote MIN in CNY and 100KG in USD). 币别 stays the MIN break's,
-- for the templates that print it.
UPDATE b_dyfl SET sqlyj = $q$select h.bjbh as 报价编号, h.khmc as 客户名称, h.ksy as 开始语, h.jsy as 结束语, h.bz as 备注,
       h.qtfy as 其它费用, h.cjry as 创建人员, to_char(h.cjsj, 'YYYY-MM-DD') as 创建日期,
       d.lxmc as 费用项目, d.zygmc as 装运港, d.xhgmc as 卸货港, d.cgsmc as 承运人,
       l.cm as "MIN", l.cn as "N", l.c0 as "45KG", l.c100 as "100KG", l.c300 as "300KG",
       l.c500 as "500KG", l.c1000 as "1000KG", nullif(l.cmbb, '') as 币别,
       nullif(l.cmbb, '') as "MIN币别", nullif(l.cnbb, '') as "N币别", nullif(l.c0bb, '') as "45KG币别",
       nullif(l.c100bb, '') as "100KG币别", nullif(l.c300bb, '') as "300KG币别", nullif(l.c500bb, '') as "500KG币别",
       nullif(l.c1000bb, '') as "1000KG币别",
       case when h.sc <> 0 then '作废' end as 作废
  from e_bjd h
  left join e_bjmx l on l.bjbh = h.bjbh
  left join e_dj d on d.bh = l.bh
 where h.bjbh = :CS_0
 order by d.cgsmc, d.xhgmc, l.bh$q$
 WHERE lxdm = '1003';
