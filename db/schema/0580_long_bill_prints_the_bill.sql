-- The sea bill of lading: a bill without a package unit prints the job's,
-- and a bill without its total line prints its own count and unit, once.
UPDATE b_dyfl
   SET sqlyj = replace(replace(sqlyj,
       $r$coalesce(nullif(b.jsdw, ''), nullif(j.jsdw, ''), 'PACKAGES') as 包装,$r$,
       $r$coalesce(nullif(btrim(b.jsdw), ''), nullif(btrim(j.jsdw), ''), 'PACKAGES') as 包装,$r$),
       $r$coalesce(nullif(b.td_total, ''), j.td_total) as 大写件数,$r$,
       $r$coalesce(nullif(btrim(b.td_total), ''),
                trim_scale(b.td_js)::text || ' ' || coalesce(nullif(btrim(b.jsdw), ''), nullif(btrim(j.jsdw), ''), 'PACKAGES') || ' ONLY.',
                nullif(btrim(j.td_total), '')) as 大写件数,$r$)
 WHERE lxdm = '2001';

-- The long bill of lading prints the bill it is asked for, master or house,
-- from the bill's own row as the sea bill of lading does: the request's
-- keys are the job (:CS_0) and the bill number (:CS_1); a job alone prints
-- its house bills.
UPDATE b_dyfl SET sqlyj = $q$select b.awbno as 提单号, b.ywlsh as 工作号,
       split_part(p.shipper, E'\n', 1) as 发货人,
       substr(p.shipper, length(split_part(p.shipper, E'\n', 1)) + 2) as 发货人地址,
       coalesce(nullif(b.shrtd, ''), nullif(b.shrmc, ''), j.wtshradress) as 收货人,
       coalesce(nullif(b.tzrtd, ''), nullif(b.tzrmc, ''), j.wttzraddress) as 通知人,
       coalesce(nullif(b.td_hb, ''), j.hb) as 船名,
       coalesce(nullif(b.td_hc, ''), j.hc) as 航次,
       coalesce(pl.ename, nullif(b.td_zygmc, ''), j.zygmc) as 装货港,
       coalesce(pd.ename, nullif(b.td_xhgmc, ''), j.xhgmc) as 卸货港,
       coalesce(pm.ename, j.mdd, pd.ename, nullif(b.td_xhgmc, ''), j.xhgmc) as 交货地,
       coalesce(nullif(b.td_bjmm, ''), j.bjmm) as 唛头,
       coalesce(trim_scale(b.td_js)::text, j.js) as 件数,
       coalesce(nullif(btrim(b.jsdw), ''), nullif(btrim(j.jsdw), ''), 'PACKAGES') as 包装,
       '小件数 ' || trim_scale(b.td_xjs)::text as 小件数,
       coalesce(nullif(b.td_tdhwms, ''), nullif(j.tdhwms, ''), j.tydhwms) as 货物描述,
       coalesce(b.td_mz::text, j.mz) as 毛重,
       coalesce(b.td_tj::text, j.tj) as 体积,
       coalesce(nullif(b.td_yftk, ''), j.yftk) as 运费条款,
       coalesce(nullif(btrim(b.td_total), ''),
                trim_scale(b.td_js)::text || ' ' || coalesce(nullif(btrim(b.jsdw), ''), nullif(btrim(j.jsdw), ''), 'PACKAGES') || ' ONLY.',
                nullif(btrim(j.td_total), '')) as 大写件数,
       coalesce(to_char(b.td_khrq, 'YYYY-MM-DD'), j.khrq) as 装船日期,
       coalesce(nullif(b.td_qfdd, ''), pl.ename, nullif(b.td_zygmc, ''), j.zygmc) as 签发地点,
       coalesce(nullif(b.td_qfrq, ''), to_char(b.td_khrq, 'YYYY-MM-DD'), j.khrq) as 签发日期,
       coalesce(m.awbno, j.mawb) as 主提单号,
       c.ename as 公司英文名称, c.cname as 公司名称, c.enaddress as 公司英文地址
  from a_tdfyxx b
  join a_wtjh2 j on j.ywlsh = b.ywlsh
  left join a_tdfyxx m on m.ywlsh = b.ywlsh and m.type1 = 0 and coalesce(m.delflag, 0) = 0
  left join inf_baseinf c on c.id = 1
  cross join lateral (select coalesce(nullif(b.fhrtd, ''), nullif(b.fhrmc, ''), j.wtfhradress, '')::text as shipper) p
  left join lateral (select o.ename from inf_port o
                      where o.cname = coalesce(nullif(b.td_zygmc, ''), j.zygmc)
                         or (coalesce(nullif(b.td_zygmc, ''), j.zygmc) is null and o.portid = coalesce(nullif(b.td_zygdm, ''), j.zygdm))
                      order by (o.portid = coalesce(nullif(b.td_zygdm, ''), j.zygdm)) is true desc, o.portid limit 1) pl on true
  left join lateral (select o.ename from inf_port o
                      where o.cname = coalesce(nullif(b.td_xhgmc, ''), j.xhgmc)
                         or (coalesce(nullif(b.td_xhgmc, ''), j.xhgmc) is null and o.portid = coalesce(nullif(b.td_xhgdm, ''), j.xhgdm))
                      order by (o.portid = coalesce(nullif(b.td_xhgdm, ''), j.xhgdm)) is true desc, o.portid limit 1) pd on true
  left join lateral (select o.ename from inf_port o where o.cname = j.mdd order by o.portid limit 1) pm on true
 where coalesce(b.delflag, 0) = 0
   and b.ywlsh = coalesce(nullif(:CS_0, ''), b.ywlsh)
   and (b.awbno = :CS_1 or (:CS_1 = '' and :CS_0 <> '' and b.type1 <> 0))
 order by b.ywlsh, b.awbno$q$
 WHERE lxdm = '2003';
