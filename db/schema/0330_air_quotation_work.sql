-- Air quotation work: the audit and customer-confirmation rights of the
-- quotation module, the job-to-quotation view the fee import reads, and the
-- print categories of a quotation and of its cross-tab.
INSERT INTO inf_modecmd (modecode, type, cmdkey, cmdname)
SELECT '00100015', 0, k.cmdkey, k.cmdname
  FROM (VALUES ('I', '审核'), ('K', '确认')) AS k (cmdkey, cmdname)
 WHERE NOT EXISTS (SELECT 1 FROM inf_modecmd x WHERE x.modecode = '00100015' AND x.type = 0 AND x.cmdkey = k.cmdkey);
INSERT INTO inf_qxtemp (cmdcodeid, roleid) SELECT codeid, 1 FROM inf_modecmd WHERE modecode = '00100015'
ON CONFLICT DO NOTHING;
INSERT INTO inf_role_mode (rolecodeid, modecode, cmdcode, yx)
SELECT 1, '00100015',
       (SELECT string_agg(';' || c.cmdkey || c.type, '' ORDER BY c.type, c.cmdkey)
          FROM inf_modecmd c JOIN inf_qxtemp q ON q.cmdcodeid = c.codeid AND q.roleid = 1
         WHERE c.modecode = '00100015' AND c.yx = 1),
       1
ON CONFLICT (rolecodeid, modecode) DO UPDATE SET cmdcode = excluded.cmdcode, yx = 1;

-- The quotation linked to a job is the one its header names.
CREATE OR REPLACE VIEW e_bjdtogzh AS
SELECT rtrim(ywlsh)::citext AS gzh, rtrim(bjbh)::citext AS bjbh
  FROM a_wtjh2
 WHERE coalesce(rtrim(bjbh), '') <> '';

-- A quotation: header, words, each line with its rate and quoted prices.
INSERT INTO b_dyfl (lxdm, lxmc, isend, sqlyj)
SELECT '1003', '报价单', 1,
       $q$select h.bjbh as 报价编号, h.khmc as 客户名称, h.ksy as 开始语, h.jsy as 结束语, h.bz as 备注,
       h.qtfy as 其它费用, h.cjry as 创建人员, to_char(h.cjsj, 'YYYY-MM-DD') as 创建日期,
       d.lxmc as 费用项目, d.zygmc as 装运港, d.xhgmc as 卸货港, d.cgsmc as 承运人,
       l.cm as "MIN", l.cn as "N", l.c0 as "45KG", l.c100 as "100KG", l.c300 as "300KG",
       l.c500 as "500KG", l.c1000 as "1000KG", nullif(l.cmbb, '') as 币别
  from e_bjd h
  left join e_bjmx l on l.bjbh = h.bjbh
  left join e_dj d on d.bh = l.bh
 where h.bjbh = :CS_0
 order by d.cgsmc, d.xhgmc, l.bh$q$
 WHERE NOT EXISTS (SELECT 1 FROM b_dyfl WHERE lxdm = '1003');

-- The cross-tab: one row per carrier and price set, the destinations of
-- equal prices together, as the cross-tab window builds it.
INSERT INTO b_dyfl (lxdm, lxmc, isend, sqlyj)
SELECT '1005', '报价横表', 1,
       $q$select h.bjbh as 报价编号, h.khmc as 客户名称,
       x.cgsdm as 航空公司代码, x.cgsmc as 航空公司名称,
       string_agg(rtrim(x.xhgdm), ' ' order by x.xhgdm) as 目的地代码,
       string_agg(rtrim(x.xhgmc), ' ' order by x.xhgdm) as 目的地名称,
       x.c100 as "Q100", x.c300 as "Q300", x.c500 as "Q500", x.c1000 as "Q1000", x.cm as "MIN", x.cn as "N"
  from e_bjd h
  join (select l.bjbh, d.cgsdm, d.cgsmc, d.xhgdm, d.xhgmc, l.c100, l.c300, l.c500, l.c1000, l.cm, l.cn
          from e_bjmx l join e_dj d on d.bh = l.bh) x on x.bjbh = h.bjbh
 where h.bjbh = :CS_0
 group by h.bjbh, h.khmc, x.cgsdm, x.cgsmc, x.c100, x.c300, x.c500, x.c1000, x.cm, x.cn
 order by x.cgsdm, min(x.xhgdm)$q$
 WHERE NOT EXISTS (SELECT 1 FROM b_dyfl WHERE lxdm = '1005');

INSERT INTO inf_headcaption (frmname, cname, ename, picname) VALUES
    ('frmBJD', '报价单管理', 'Air Quotation', ''),
    ('FRMBJXM', '横向列表', 'Quotation Cross-tab', ''),
    ('frmConsignSearch', '工作号选择', 'Job Picker', '')
ON CONFLICT (frmname) DO NOTHING;
