-- The quotation prints mark a voided quotation 作废 on every page: the category
-- queries read the void flag as their templates do.

UPDATE b_dyfl SET sqlyj = $q$select h.bjbh as 报价编号, h.khmc as 客户名称, h.ksy as 开始语, h.jsy as 结束语, h.bz as 备注,
       h.qtfy as 其它费用, h.cjry as 创建人员, to_char(h.cjsj, 'YYYY-MM-DD') as 创建日期,
       d.lxmc as 费用项目, d.zygmc as 装运港, d.xhgmc as 卸货港, d.cgsmc as 承运人,
       l.cm as "MIN", l.cn as "N", l.c0 as "45KG", l.c100 as "100KG", l.c300 as "300KG",
       l.c500 as "500KG", l.c1000 as "1000KG", nullif(l.cmbb, '') as 币别,
       case when h.sc <> 0 then '作废' end as 作废
  from e_bjd h
  left join e_bjmx l on l.bjbh = h.bjbh
  left join e_dj d on d.bh = l.bh
 where h.bjbh = :CS_0
 order by d.cgsmc, d.xhgmc, l.bh$q$
 WHERE lxdm = '1003';

UPDATE b_dyfl SET sqlyj = $q$select h.bjbh as 报价编号, h.khmc as 客户名称,
       x.cgsdm as 航空公司代码, x.cgsmc as 航空公司名称,
       string_agg(rtrim(x.xhgdm), ' ' order by x.xhgdm) as 目的地代码,
       string_agg(rtrim(x.xhgmc), ' ' order by x.xhgdm) as 目的地名称,
       x.c100 as "Q100", x.c300 as "Q300", x.c500 as "Q500", x.c1000 as "Q1000", x.cm as "MIN", x.cn as "N",
       case when h.sc <> 0 then '作废' end as 作废
  from e_bjd h
  join (select l.bjbh, d.cgsdm, d.cgsmc, d.xhgdm, d.xhgmc, l.c100, l.c300, l.c500, l.c1000, l.cm, l.cn
          from e_bjmx l join e_dj d on d.bh = l.bh) x on x.bjbh = h.bjbh
 where h.bjbh = :CS_0
 group by h.bjbh, h.khmc, h.sc, x.cgsdm, x.cgsmc, x.c100, x.c300, x.c500, x.c1000, x.cm, x.cn
 order by x.cgsdm, min(x.xhgdm)$q$
 WHERE lxdm = '1005';

UPDATE b_dyfl SET sqlyj = $q$select d.bjbh as 报价编号, d.khmc as 客户名称, to_char(d.xgsj, 'YYYY-MM-DD') as 报价日期, d.xgrxm as 报价人,
       d.ksy as 开始语, d.jsy as 结束语,
       m.cgsmc as 船公司名称, m.xhgmc as 卸货港, m.hxmc as 航线, m.xxmc as 箱型, m.bj as 报价, m.bz as 币种,
       m.ystk as 运输条款, m.yftk as 运费条款, m.cls as CLS, m.etd as ETD, m.bzh as 备注,
       to_char(m.sxrq, 'YYYY-MM-DD') as 生效日, to_char(m.sxrq1, 'YYYY-MM-DD') as 失效日,
       case when d.sc <> 0 then '作废' end as 作废
  from seae_bjd d join seae_bjmx m on m.bjbh = d.bjbh
 where d.bjbh = :CS_0
 order by m.xhgmc, m.cgsmc, m.xxmc, m.bh$q$
 WHERE lxdm = '2040';
