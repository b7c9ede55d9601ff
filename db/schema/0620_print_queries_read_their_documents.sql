-- The queries of the print categories as their shipped templates run them,
-- so that a new template starts from what the shipped one reads: operation
-- sheets total receivables and payables apart; the air waybill and the
-- manifest read the bill rows (a consolidation's too) with the job as
-- fall-back; the bills of lading take the bill's place of delivery; the sea
-- quotation gets its template.
-- The template a print request starts on, by the kind of document its first
-- key names: a debit or credit note prints on its note, an invoice on the
-- invoice form. NULL leaves the template list's first entry.
CREATE OR REPLACE FUNCTION vt_print_template(p_category text, p_key text) RETURNS text
LANGUAGE sql STABLE SET search_path = public, pg_temp AS $$
    SELECT CASE WHEN p_category = '30' THEN
                (SELECT CASE WHEN upper(coalesce(i.opertype, '')) <> 'INVOICE' THEN '国外帐单' ELSE '发票' END
                   FROM bus_invoice i
                  WHERE i.aid::text = btrim(p_key)
                  LIMIT 1)
           END
$$;

UPDATE b_dyfl SET sqlyj = $q$select d.sheet as 工作号,
       case when d.consolidation is null then j.wtbh end as 委托编号,
       case when d.consolidation is null then j.wtrq end as 委托日期,
       coalesce(h.clients, j.wtdwmc) as 委托单位,
       coalesce(nullif(bl.td_zygmc, ''), j.zygmc) as 始发港, coalesce(nullif(bl.td_xhgmc, ''), j.xhgmc) as 目的港,
       j.mdd as 目的地, coalesce(nullif(bl.td_hkgsmc, ''), j.hkgsmc) as 航空公司, coalesce(nullif(bl.td_hb, ''), j.hb) as 航班,
       coalesce(to_char(bl.td_khrq, 'YYYY-MM-DD'), j.khrq) as 航班日期,
       coalesce(nullif(bl.awbno, ''), nullif(j.mawb, '')) as 主单号,
       coalesce(h.houses, j.hawb) as 分单号,
       coalesce(trim_scale(bl.td_js)::text, j.js) as 件数, coalesce(trim_scale(bl.td_mz)::text, j.mz) as 毛重,
       coalesce(trim_scale(bl.td_tj)::text, j.tj) as 体积,
       coalesce(nullif(bl.fhrmc, ''), split_part(coalesce(nullif(bl.fhrtd, ''), j.wtfhradress, j.wtdwmc), E'
', 1)) as 发货人,
       coalesce(nullif(bl.shrmc, ''), split_part(coalesce(nullif(bl.shrtd, ''), j.wtshradress, ''), E'
', 1)) as 收货人,
       coalesce(nullif(bl.td_tdhwms, ''), nullif(j.tydhwms, ''), j.tdhwms) as 货物描述,
       j.xsy as 业务员, j.czy as 操作员, j.bz as 备注,
       e.expenseid as 费用号, e.expensetypename as 费用名称, e.balanceunitname as 结算单位,
       f.kind as 收支, e.expensecurrid as 币种, round(e.expensesum, 2) as 金额,
       f.kind || ' ' || e.expensecurrid as 合计组,
       f.kind || ' ' || e.expensecurrid || ' 合计：' as 小计标题,
       sum(round(e.expensesum, 2)) over (partition by d.sheet, f.kind, e.expensecurrid) as 小计,
       '大写（' || f.kind || ' ' || e.expensecurrid || '）：' as 大写标题,
       c.cname as 公司名称
  from (select w.ywlsh::text as sheet, w.ywlsh as job, null::text as consolidation
          from a_wtjh2 w where w.ywlsh = :CS_0
        union all
        -- A consolidation: one sheet under its own master bill, its member jobs' fees in it.
        select p.mawbno::text, p.opercode, p.mawbno::text
          from bus_pb p
         where p.mawbno = :CS_0 and p.opercode <> ''
           and not exists (select 1 from a_wtjh2 w where w.ywlsh = :CS_0)) d
  join a_wtjh2 j on j.ywlsh = d.job
  -- The sheet's bill: the consolidation's master bill, or the job's master bill before its house bills.
  left join lateral (select x.awbno, x.fhrmc, x.fhrtd, x.shrmc, x.shrtd, x.td_zygmc, x.td_xhgmc, x.td_hkgsmc, x.td_hb, x.td_hc, x.td_khrq, x.td_js, x.td_mz, x.td_tj, x.td_tdhwms, 0 as rank, x.aid from a_tdmblfyxx x
                      where x.ywlsh = d.consolidation and coalesce(x.delflag, 0) = 0
                     union all
                     select x.awbno, x.fhrmc, x.fhrtd, x.shrmc, x.shrtd, x.td_zygmc, x.td_xhgmc, x.td_hkgsmc, x.td_hb, x.td_hc, x.td_khrq, x.td_js, x.td_mz, x.td_tj, x.td_tdhwms, coalesce(x.type1, 1), x.aid from a_tdfyxx x
                      where d.consolidation is null and x.ywlsh = j.ywlsh and coalesce(x.delflag, 0) = 0
                      order by rank, aid limit 1) bl on true
  -- The house bills under the sheet, and a consolidation's clients.
  left join lateral (select (select string_agg(x.awbno, ', ' order by x.ywlsh, x.awbno) from a_tdfyxx x
                              where coalesce(x.type1, 1) <> 0 and coalesce(x.delflag, 0) = 0
                                and (x.ywlsh = j.ywlsh and d.consolidation is null
                                     or x.ywlsh in (select p.opercode from bus_pb p where p.mawbno = d.consolidation))) as houses,
                            (select string_agg(distinct w.wtdwmc, '、') from a_wtjh2 w
                              where w.ywlsh in (select p.opercode from bus_pb p where p.mawbno = d.consolidation)) as clients) h on true
  left join bus_expense e on e.consigncode = j.ywlsh and e.bdelflag = 0
  left join lateral (select case when e.binorout = 0 then '应收' else '应付' end as kind) f on e.expenseid is not null
  left join inf_baseinf c on c.id = 1
 order by d.sheet, f.kind desc, e.expensecurrid, j.ywlsh, e.expenseid$q$
 WHERE lxdm = '1030';

UPDATE b_dyfl SET sqlyj = $q$select d.sheet as 工作号,
       case when d.consolidation is null then j.wtbh end as 委托编号,
       case when d.consolidation is null then j.wtrq end as 委托日期,
       coalesce(h.clients, j.wtdwmc) as 委托单位,
       coalesce(nullif(bl.td_zygmc, ''), j.zygmc) as 始发港, coalesce(nullif(bl.td_xhgmc, ''), j.xhgmc) as 目的港,
       j.mdd as 目的地, coalesce(nullif(bl.td_hkgsmc, ''), j.hkgsmc) as 航空公司, coalesce(nullif(bl.td_hb, ''), j.hb) as 航班,
       coalesce(to_char(bl.td_khrq, 'YYYY-MM-DD'), j.khrq) as 航班日期,
       coalesce(nullif(bl.awbno, ''), nullif(j.mawb, '')) as 主单号,
       coalesce(h.houses, j.hawb) as 分单号,
       coalesce(trim_scale(bl.td_js)::text, j.js) as 件数, coalesce(trim_scale(bl.td_mz)::text, j.mz) as 毛重,
       coalesce(trim_scale(bl.td_tj)::text, j.tj) as 体积,
       coalesce(nullif(bl.fhrmc, ''), split_part(coalesce(nullif(bl.fhrtd, ''), j.wtfhradress, j.wtdwmc), E'
', 1)) as 发货人,
       coalesce(nullif(bl.shrmc, ''), split_part(coalesce(nullif(bl.shrtd, ''), j.wtshradress, ''), E'
', 1)) as 收货人,
       coalesce(nullif(bl.td_tdhwms, ''), nullif(j.tydhwms, ''), j.tdhwms) as 货物描述,
       j.xsy as 业务员, j.czy as 操作员, j.bz as 备注,
       e.expenseid as 费用号, e.expensetypename as 费用名称, e.balanceunitname as 结算单位,
       f.kind as 收支, e.expensecurrid as 币种, round(e.expensesum, 2) as 金额,
       f.kind || ' ' || e.expensecurrid as 合计组,
       f.kind || ' ' || e.expensecurrid || ' 合计：' as 小计标题,
       sum(round(e.expensesum, 2)) over (partition by d.sheet, f.kind, e.expensecurrid) as 小计,
       '大写（' || f.kind || ' ' || e.expensecurrid || '）：' as 大写标题,
       c.cname as 公司名称
  from (select w.ywlsh::text as sheet, w.ywlsh as job, null::text as consolidation
          from a_wtjh2 w where w.ywlsh = :CS_0
        union all
        -- A consolidation: one sheet under its own master bill, its member jobs' fees in it.
        select p.mawbno::text, p.opercode, p.mawbno::text
          from bus_pb p
         where p.mawbno = :CS_0 and p.opercode <> ''
           and not exists (select 1 from a_wtjh2 w where w.ywlsh = :CS_0)) d
  join a_wtjh2 j on j.ywlsh = d.job
  -- The sheet's bill: the consolidation's master bill, or the job's master bill before its house bills.
  left join lateral (select x.awbno, x.fhrmc, x.fhrtd, x.shrmc, x.shrtd, x.td_zygmc, x.td_xhgmc, x.td_hkgsmc, x.td_hb, x.td_hc, x.td_khrq, x.td_js, x.td_mz, x.td_tj, x.td_tdhwms, 0 as rank, x.aid from a_tdmblfyxx x
                      where x.ywlsh = d.consolidation and coalesce(x.delflag, 0) = 0
                     union all
                     select x.awbno, x.fhrmc, x.fhrtd, x.shrmc, x.shrtd, x.td_zygmc, x.td_xhgmc, x.td_hkgsmc, x.td_hb, x.td_hc, x.td_khrq, x.td_js, x.td_mz, x.td_tj, x.td_tdhwms, coalesce(x.type1, 1), x.aid from a_tdfyxx x
                      where d.consolidation is null and x.ywlsh = j.ywlsh and coalesce(x.delflag, 0) = 0
                      order by rank, aid limit 1) bl on true
  -- The house bills under the sheet, and a consolidation's clients.
  left join lateral (select (select string_agg(x.awbno, ', ' order by x.ywlsh, x.awbno) from a_tdfyxx x
                              where coalesce(x.type1, 1) <> 0 and coalesce(x.delflag, 0) = 0
                                and (x.ywlsh = j.ywlsh and d.consolidation is null
                                     or x.ywlsh in (select p.opercode from bus_pb p where p.mawbno = d.consolidation))) as houses,
                            (select string_agg(distinct w.wtdwmc, '、') from a_wtjh2 w
                              where w.ywlsh in (select p.opercode from bus_pb p where p.mawbno = d.consolidation)) as clients) h on true
  left join bus_expense e on e.consigncode = j.ywlsh and e.bdelflag = 0
  left join lateral (select case when e.binorout = 0 then '应收' else '应付' end as kind) f on e.expenseid is not null
  left join inf_baseinf c on c.id = 1
 order by d.sheet, f.kind desc, e.expensecurrid, j.ywlsh, e.expenseid$q$
 WHERE lxdm = '1505';

UPDATE b_dyfl SET sqlyj = $q$select d.sheet as 工作号,
       case when d.consolidation is null then j.wtbh end as 委托编号,
       case when d.consolidation is null then j.wtrq end as 委托日期,
       coalesce(h.clients, j.wtdwmc) as 委托单位,
       coalesce(nullif(bl.td_zygmc, ''), j.zygmc) as 装货港, coalesce(nullif(bl.td_xhgmc, ''), j.xhgmc) as 卸货港,
       j.mdd as 目的地, coalesce(nullif(bl.td_hkgsmc, ''), j.hkgsmc) as 承运人, coalesce(nullif(bl.td_hb, ''), j.hb) as 船名,
       coalesce(nullif(bl.td_hc, ''), j.hc) as 航次,
       coalesce(to_char(bl.td_khrq, 'YYYY-MM-DD'), j.khrq) as 开航日期,
       coalesce(nullif(bl.awbno, ''), nullif(j.mawb, '')) as 主提单号,
       coalesce(h.houses, j.hawb) as 提单号,
       coalesce(trim_scale(bl.td_js)::text, j.js) as 件数, coalesce(trim_scale(bl.td_mz)::text, j.mz) as 毛重,
       coalesce(trim_scale(bl.td_tj)::text, j.tj) as 体积,
       coalesce(nullif(bl.fhrmc, ''), split_part(coalesce(nullif(bl.fhrtd, ''), j.wtfhradress, j.wtdwmc), E'
', 1)) as 发货人,
       coalesce(nullif(bl.shrmc, ''), split_part(coalesce(nullif(bl.shrtd, ''), j.wtshradress, ''), E'
', 1)) as 收货人,
       coalesce(nullif(bl.td_tdhwms, ''), nullif(j.tydhwms, ''), j.tdhwms) as 货物描述,
       j.xsy as 业务员, j.czy as 操作员, j.bz as 备注,
       e.expenseid as 费用号, e.expensetypename as 费用名称, e.balanceunitname as 结算单位,
       f.kind as 收支, e.expensecurrid as 币种, round(e.expensesum, 2) as 金额,
       f.kind || ' ' || e.expensecurrid as 合计组,
       f.kind || ' ' || e.expensecurrid || ' 合计：' as 小计标题,
       sum(round(e.expensesum, 2)) over (partition by d.sheet, f.kind, e.expensecurrid) as 小计,
       '大写（' || f.kind || ' ' || e.expensecurrid || '）：' as 大写标题,
       c.cname as 公司名称
  from (select w.ywlsh::text as sheet, w.ywlsh as job, null::text as consolidation
          from a_wtjh2 w where w.ywlsh = :CS_0
        union all
        -- A consolidation: one sheet under its own master bill, its member jobs' fees in it.
        select p.mawbno::text, p.opercode, p.mawbno::text
          from bus_pb p
         where p.mawbno = :CS_0 and p.opercode <> ''
           and not exists (select 1 from a_wtjh2 w where w.ywlsh = :CS_0)) d
  join a_wtjh2 j on j.ywlsh = d.job
  -- The sheet's bill: the consolidation's master bill, or the job's master bill before its house bills.
  left join lateral (select x.awbno, x.fhrmc, x.fhrtd, x.shrmc, x.shrtd, x.td_zygmc, x.td_xhgmc, x.td_hkgsmc, x.td_hb, x.td_hc, x.td_khrq, x.td_js, x.td_mz, x.td_tj, x.td_tdhwms, 0 as rank, x.aid from a_tdmblfyxx x
                      where x.ywlsh = d.consolidation and coalesce(x.delflag, 0) = 0
                     union all
                     select x.awbno, x.fhrmc, x.fhrtd, x.shrmc, x.shrtd, x.td_zygmc, x.td_xhgmc, x.td_hkgsmc, x.td_hb, x.td_hc, x.td_khrq, x.td_js, x.td_mz, x.td_tj, x.td_tdhwms, coalesce(x.type1, 1), x.aid from a_tdfyxx x
                      where d.consolidation is null and x.ywlsh = j.ywlsh and coalesce(x.delflag, 0) = 0
                      order by rank, aid limit 1) bl on true
  -- The house bills under the sheet, and a consolidation's clients.
  left join lateral (select (select string_agg(x.awbno, ', ' order by x.ywlsh, x.awbno) from a_tdfyxx x
                              where coalesce(x.type1, 1) <> 0 and coalesce(x.delflag, 0) = 0
                                and (x.ywlsh = j.ywlsh and d.consolidation is null
                                     or x.ywlsh in (select p.opercode from bus_pb p where p.mawbno = d.consolidation))) as houses,
                            (select string_agg(distinct w.wtdwmc, '、') from a_wtjh2 w
                              where w.ywlsh in (select p.opercode from bus_pb p where p.mawbno = d.consolidation)) as clients) h on true
  left join bus_expense e on e.consigncode = j.ywlsh and e.bdelflag = 0
  left join lateral (select case when e.binorout = 0 then '应收' else '应付' end as kind) f on e.expenseid is not null
  left join inf_baseinf c on c.id = 1
 order by d.sheet, f.kind desc, e.expensecurrid, j.ywlsh, e.expenseid$q$
 WHERE lxdm = '2002';

UPDATE b_dyfl SET sqlyj = $q$select coalesce(b.awbno, k.bill) as 运单号,
       case when coalesce(b.type1, case when j.mawb = k.bill then 0 else 1 end) = 0 then '' else coalesce(b.awbno, k.bill) end as 分单号,
       coalesce(case when b.type1 = 0 then b.awbno end, m.awbno, nullif(j.mawb, '')) as 主单号,
       j.ywlsh as 工作号,
       split_part(p.shipper, E'\n', 1) as 发货人,
       substr(p.shipper, length(split_part(p.shipper, E'\n', 1)) + 2) as 发货人地址,
       coalesce(nullif(b.shrtd, ''), nullif(b.shrmc, ''), j.wtshradress) as 收货人,
       coalesce(nullif(b.tzrtd, ''), nullif(b.tzrmc, ''), j.wttzraddress) as 通知人,
       coalesce(hk.ywqc, nullif(b.td_hkgsmc, ''), j.hkgsmc) as 承运人,
       coalesce(pl.ename, nullif(b.td_zygmc, ''), j.zygmc) as 始发港,
       coalesce(pd.ename, nullif(b.td_xhgmc, ''), j.xhgmc) as 目的港,
       coalesce(pm.ename, nullif(j.mdd, ''), pd.ename, nullif(b.td_xhgmc, ''), j.xhgmc) as 目的地,
       coalesce(nullif(b.td_hb, ''), j.hb) as 航班,
       coalesce(to_char(b.td_khrq, 'YYYY-MM-DD'), j.khrq) as 航班日期,
       coalesce(trim_scale(b.td_js)::text, j.js) as 件数,
       coalesce(trim_scale(b.td_mz)::text, j.mz) as 毛重,
       coalesce(trim_scale(b.td_tj)::text, j.tj) as 体积,
       coalesce(b.td_jfzl, j.jfzl) as 计费重量,
       coalesce(nullif(b.td_tdhwms, ''), nullif(j.tdhwms, ''), j.tydhwms) as 货物描述,
       coalesce(nullif(b.td_yftk, ''), j.yftk) as 运费条款,
       coalesce(nullif(b.td_bjmm, ''), j.bjmm) as 唛头,
       coalesce(nullif(b.td_qfdd, ''), pl.ename, nullif(b.td_zygmc, ''), j.zygmc) as 签发地点
  from (select x.aid, x.ywlsh, x.awbno::text as bill
          from a_tdfyxx x
         where coalesce(x.delflag, 0) = 0 and x.awbno = :CS_0 and (:CS_1 = '' or x.ywlsh = :CS_1)
        union all
        -- A job whose bill was never saved prints from the job.
        select null, w.ywlsh, :CS_0
          from a_wtjh2 w
         where (w.hawb = :CS_0 or w.mawb = :CS_0) and (:CS_1 = '' or w.ywlsh = :CS_1)
           and not exists (select 1 from a_tdfyxx y
                            where y.ywlsh = w.ywlsh and y.awbno = :CS_0 and coalesce(y.delflag, 0) = 0)) k
  join a_wtjh2 j on j.ywlsh = k.ywlsh
  left join a_tdfyxx b on b.aid = k.aid
  left join lateral (select x.awbno from a_tdfyxx x
                      where x.ywlsh = j.ywlsh and x.type1 = 0 and coalesce(x.delflag, 0) = 0
                      order by x.aid limit 1) m on true
  cross join lateral (select coalesce(nullif(b.fhrtd, ''), nullif(b.fhrmc, ''), j.wtfhradress, j.wtdwmc, '')::text as shipper) p
  left join lateral (select c.ywqc from d_khzb c
                      where nullif(c.ywqc, '') is not null
                        and (c.khbm = coalesce(nullif(b.td_hkgsdm, ''), j.hkgsdm)
                             or c.zwqc = coalesce(nullif(b.td_hkgsmc, ''), j.hkgsmc))
                      order by (c.khbm = coalesce(nullif(b.td_hkgsdm, ''), j.hkgsdm)) is true desc, c.khbm limit 1) hk on true
  left join lateral (select o.ename from inf_port o
                      where o.cname = coalesce(nullif(b.td_zygmc, ''), j.zygmc)
                         or (coalesce(nullif(b.td_zygmc, ''), j.zygmc) is null and o.portid = coalesce(nullif(b.td_zygdm, ''), j.zygdm))
                      order by (o.portid = coalesce(nullif(b.td_zygdm, ''), j.zygdm)) is true desc, o.portid limit 1) pl on true
  left join lateral (select o.ename from inf_port o
                      where o.cname = coalesce(nullif(b.td_xhgmc, ''), j.xhgmc)
                         or (coalesce(nullif(b.td_xhgmc, ''), j.xhgmc) is null and o.portid = coalesce(nullif(b.td_xhgdm, ''), j.xhgdm))
                      order by (o.portid = coalesce(nullif(b.td_xhgdm, ''), j.xhgdm)) is true desc, o.portid limit 1) pd on true
  left join lateral (select o.ename from inf_port o where o.cname = j.mdd order by o.portid limit 1) pm on true
 order by j.ywlsh, coalesce(b.awbno, k.bill)$q$
 WHERE lxdm = '1050';

UPDATE b_dyfl SET sqlyj = $q$select j.ywlsh as 工作号,
       coalesce(nullif(cm.awbno, ''), m.awbno, nullif(j.mawb, '')) as 主单号,
       coalesce(b.awbno, j.hawb) as 分单号,
       coalesce(nullif(b.fhrmc, ''), split_part(coalesce(nullif(b.fhrtd, ''), j.wtfhradress, j.wtdwmc), E'\n', 1)) as 发货人,
       coalesce(nullif(b.shrtd, ''), nullif(b.shrmc, ''), j.wtshradress) as 收货人,
       coalesce(nullif(b.td_zygmc, ''), j.zygmc) as 始发港,
       coalesce(nullif(b.td_xhgmc, ''), j.xhgmc) as 目的港,
       coalesce(nullif(b.td_hb, ''), j.hb) as 航班,
       coalesce(to_char(b.td_khrq, 'YYYY-MM-DD'), j.khrq) as 航班日期,
       coalesce(b.td_js, case when btrim(j.js) ~ '^-?[0-9]+(\.[0-9]+)?$' then btrim(j.js)::numeric end) as 件数,
       coalesce(b.td_mz, case when btrim(j.mz) ~ '^-?[0-9]+(\.[0-9]+)?$' then btrim(j.mz)::numeric end) as 毛重,
       coalesce(nullif(b.td_tdhwms, ''), nullif(j.tdhwms, ''), j.tydhwms) as 货物描述
  from (select w.ywlsh as job, null::text as consolidation
          from a_wtjh2 w where w.ywlsh = :CS_0
        union all
        -- A consolidation: the house bills of its member jobs under its own master bill.
        select p.opercode, p.mawbno::text
          from bus_pb p
         where p.mawbno = :CS_0 and p.opercode <> ''
           and not exists (select 1 from a_wtjh2 w where w.ywlsh = :CS_0)) d
  join a_wtjh2 j on j.ywlsh = d.job
  left join a_tdfyxx b on b.ywlsh = j.ywlsh and coalesce(b.type1, 1) <> 0 and coalesce(b.delflag, 0) = 0
  left join lateral (select x.awbno from a_tdfyxx x
                      where x.ywlsh = j.ywlsh and x.type1 = 0 and coalesce(x.delflag, 0) = 0
                      order by x.aid limit 1) m on true
  left join a_tdmblfyxx cm on cm.ywlsh = d.consolidation and coalesce(cm.delflag, 0) = 0
 order by j.ywlsh, coalesce(b.awbno, j.hawb)$q$
 WHERE lxdm = '1055';

UPDATE b_dyfl SET sqlyj = $q$select b.awbno as 提单号, b.ywlsh as 工作号,
       split_part(p.shipper, E'\n', 1) as 发货人,
       substr(p.shipper, length(split_part(p.shipper, E'\n', 1)) + 2) as 发货人地址,
       coalesce(nullif(b.shrtd, ''), nullif(b.shrmc, ''), j.wtshradress) as 收货人,
       coalesce(nullif(b.tzrtd, ''), nullif(b.tzrmc, ''), j.wttzraddress) as 通知人,
       coalesce(nullif(b.td_hb, ''), j.hb) as 船名,
       coalesce(nullif(b.td_hc, ''), j.hc) as 航次,
       coalesce(pl.ename, nullif(b.td_zygmc, ''), j.zygmc) as 装货港,
       coalesce(pd.ename, nullif(b.td_xhgmc, ''), j.xhgmc) as 卸货港,
       coalesce(nullif(b.td_hkgsdm, ''), pm.ename, j.mdd, pd.ename, nullif(b.td_xhgmc, ''), j.xhgmc) as 交货地,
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
   and b.ywlsh = coalesce(nullif(:CS_1, ''), b.ywlsh)
   and (b.awbno = :CS_0 or (:CS_0 = '' and :CS_1 <> '' and b.type1 <> 0))
 order by b.ywlsh, b.awbno$q$
 WHERE lxdm = '2001';

UPDATE b_dyfl SET sqlyj = $q$select b.awbno as 提单号, b.ywlsh as 工作号,
       split_part(p.shipper, E'\n', 1) as 发货人,
       substr(p.shipper, length(split_part(p.shipper, E'\n', 1)) + 2) as 发货人地址,
       coalesce(nullif(b.shrtd, ''), nullif(b.shrmc, ''), j.wtshradress) as 收货人,
       coalesce(nullif(b.tzrtd, ''), nullif(b.tzrmc, ''), j.wttzraddress) as 通知人,
       coalesce(nullif(b.td_hb, ''), j.hb) as 船名,
       coalesce(nullif(b.td_hc, ''), j.hc) as 航次,
       coalesce(pl.ename, nullif(b.td_zygmc, ''), j.zygmc) as 装货港,
       coalesce(pd.ename, nullif(b.td_xhgmc, ''), j.xhgmc) as 卸货港,
       coalesce(nullif(b.td_hkgsdm, ''), pm.ename, j.mdd, pd.ename, nullif(b.td_xhgmc, ''), j.xhgmc) as 交货地,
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

UPDATE b_dyfl SET sqlyj = $q$select d.bjbh as 报价编号, d.khmc as 客户名称, to_char(d.xgsj, 'YYYY-MM-DD') as 报价日期, d.xgrxm as 报价人,
       d.ksy as 开始语, d.jsy as 结束语,
       m.cgsmc as 船公司名称, m.xhgmc as 卸货港, m.hxmc as 航线, m.xxmc as 箱型, m.bj as 报价, m.bz as 币种,
       m.ystk as 运输条款, m.yftk as 运费条款, m.cls as CLS, m.etd as ETD, m.bzh as 备注,
       to_char(m.sxrq, 'YYYY-MM-DD') as 生效日, to_char(m.sxrq1, 'YYYY-MM-DD') as 失效日
  from seae_bjd d join seae_bjmx m on m.bjbh = d.bjbh
 where d.bjbh = :CS_0
 order by m.xhgmc, m.cgsmc, m.xxmc, m.bh$q$
 WHERE lxdm = '2040';
