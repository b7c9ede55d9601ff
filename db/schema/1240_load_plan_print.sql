-- The load plan's print: the container's header and voyage on every row,
-- one row per cargo line in line order (a plan with no line still prints
-- its header). The voyage is the consolidation's default member's (its
-- first when none is set), as the load-plan window shows it.
INSERT INTO b_dyfl (lxdm, lxmc, isend, sqlyj)
SELECT '1020', '集装箱装箱单', 1, $q$select c.jzxxh as 集装箱序号, c.jobcode as 拼箱编号, c.jzxh as 集装箱号, c.fh as 封号,
       c.xxdm as 箱型, c.xxxliso as ISO代码, v.vessel as 船名航次, v.loading as 装货港, v.discharge as 卸货港,
       v.delivery as 交货地点, c.mcdzdh as 装箱人, c.zxrqm as 装箱人签名, c.jsyqs as 驾驶员签收, c.mdsxqc as 码头签收,
       c.czxpz as 集装箱皮重, c.hxzzl as 货箱总重量, c.bz as 备注,
       c.zjs as 总件数, c.zmz as 总毛重, c.zjz as 总净重, c.ztj as 总体积,
       l.xh as 序号, l.tdh as 提单号, l.hwmc as 货物名称, l.bjhm as 唛头, l.hwbm as 货物编码,
       l.js as 件数, l.jsdw as 件数单位, l.mz as 毛重, l.mzdw as 毛重单位, l.jz as 净重, l.jzdw as 净重单位,
       l.tj as 体积, l.tjdw as 体积单位
  from c_hyczxjzxmx c
  left join c_hycclphwmx l on l.jzxxh = c.jzxxh
  left join lateral (
       select coalesce(nullif(trim(y.cm), '') || '/' || coalesce(trim(y.hc), ''), a.hb) as vessel,
              coalesce(nullif(trim(w.zygmc), ''), a.zygmc) as loading,
              coalesce(nullif(trim(w.xhgmc), ''), a.xhgmc) as discharge,
              w.jhd as delivery
         from bus_pb p
         join a_wtjh2 a on a.ywlsh = p.opercode
         left join c_hycwt w on w.ywlsh = p.opercode
         left join c_hycywcz y on y.ywlsh = p.opercode
        where p.mawbno = c.jobcode and p.opercode <> ''
        order by p.mbl desc, p.aid
        limit 1) v on true
 where c.jzxxh = :CS_0
 order by l.xh$q$
 WHERE NOT EXISTS (SELECT 1 FROM b_dyfl WHERE lxdm = '1020');
