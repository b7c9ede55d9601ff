-- Sea rates: one row per port of discharge and container type of an entry;
-- sea quotations: the header and one line per rate copied into it. Rates
-- share the "E_DJ" number series with the air rates, quotations the "E_BJD"
-- series with the air quotations.

CREATE TABLE seae_dj (
    bh     citext PRIMARY KEY CHECK (bh <> ''),
    lxdm   citext NOT NULL DEFAULT '',
    lxmc   citext NOT NULL DEFAULT '',
    hxdm   citext NOT NULL DEFAULT '',
    hxmc   citext NOT NULL DEFAULT '',
    cgsdm  citext NOT NULL DEFAULT '',
    cgsmc  citext NOT NULL DEFAULT '',
    xxdm   citext NOT NULL DEFAULT '',
    xxmc   citext NOT NULL DEFAULT '',
    yj     numeric(19,4) NOT NULL DEFAULT 0,
    bz     citext NOT NULL DEFAULT '',
    zygdm  citext NOT NULL DEFAULT '',
    zygmc  citext NOT NULL DEFAULT '',
    gq     citext NOT NULL DEFAULT '',
    zzgdm  citext NOT NULL DEFAULT '',
    zzgmc  citext NOT NULL DEFAULT '',
    xhgdm  citext NOT NULL DEFAULT '',
    xhgmc  citext NOT NULL DEFAULT '',
    etd    citext NOT NULL DEFAULT '',
    ystk   citext NOT NULL DEFAULT '',
    sxrq   date NOT NULL,
    -- 2100-01-01: the rate does not expire.
    sxrq1  date NOT NULL DEFAULT DATE '2100-01-01',
    bzh    text NOT NULL DEFAULT '',
    dlgsdm citext NOT NULL DEFAULT '',
    dlgsmc citext NOT NULL DEFAULT '',
    xgsj   timestamp(0) NOT NULL DEFAULT localtimestamp(0),
    xgrxm  citext NOT NULL DEFAULT '',
    yj1    numeric(19,4) NOT NULL DEFAULT 0,
    yftk   citext NOT NULL DEFAULT '',
    mlxzz  numeric(19,4) NOT NULL DEFAULT 0,
    xyh    citext NOT NULL DEFAULT '',
    cls    citext NOT NULL DEFAULT '',
    bjxzz  numeric(19,4) NOT NULL DEFAULT 0,
    sc     smallint NOT NULL DEFAULT 0 CHECK (sc IN (0, 1))
);
CREATE INDEX seae_dj_valid ON seae_dj (sc, sxrq, sxrq1);
CREATE INDEX seae_dj_lxdm ON seae_dj (lxdm);
CREATE INDEX seae_dj_xhgdm ON seae_dj (xhgdm);
CREATE INDEX seae_dj_cgsdm ON seae_dj (cgsdm);
CREATE INDEX seae_dj_hxdm ON seae_dj (hxdm);
CREATE INDEX seae_dj_xxmc ON seae_dj (xxmc);

CREATE TABLE seae_bjd (
    bjbh  citext PRIMARY KEY CHECK (bjbh <> ''),
    khdm  citext NOT NULL DEFAULT '',
    khmc  citext NOT NULL DEFAULT '',
    xgsj  timestamp(0) NOT NULL DEFAULT localtimestamp(0),
    xgrxm citext NOT NULL DEFAULT '',
    sc    smallint NOT NULL DEFAULT 0 CHECK (sc IN (0, 1)),
    khqr  smallint NOT NULL DEFAULT 0 CHECK (khqr IN (0, 1)),
    sh    smallint NOT NULL DEFAULT 0 CHECK (sh IN (0, 1)),
    ksy   text NOT NULL DEFAULT '',
    jsy   text NOT NULL DEFAULT ''
);
CREATE INDEX seae_bjd_xgsj ON seae_bjd (xgsj);

-- A line is a copy of its rate as it was when the quotation was saved.
CREATE TABLE seae_bjmx (
    bjbh   citext NOT NULL,
    bh     citext NOT NULL,
    lxdm   citext NOT NULL DEFAULT '',
    lxmc   citext NOT NULL DEFAULT '',
    hxdm   citext NOT NULL DEFAULT '',
    hxmc   citext NOT NULL DEFAULT '',
    cgsdm  citext NOT NULL DEFAULT '',
    cgsmc  citext NOT NULL DEFAULT '',
    xxdm   citext NOT NULL DEFAULT '',
    xxmc   citext NOT NULL DEFAULT '',
    yj     numeric(19,4) NOT NULL DEFAULT 0,
    bz     citext NOT NULL DEFAULT '',
    zygdm  citext NOT NULL DEFAULT '',
    zygmc  citext NOT NULL DEFAULT '',
    gq     citext NOT NULL DEFAULT '',
    zzgdm  citext NOT NULL DEFAULT '',
    zzgmc  citext NOT NULL DEFAULT '',
    xhgdm  citext NOT NULL DEFAULT '',
    xhgmc  citext NOT NULL DEFAULT '',
    yftk   citext NOT NULL DEFAULT '',
    etd    citext NOT NULL DEFAULT '',
    ystk   citext NOT NULL DEFAULT '',
    sxrq   date,
    sxrq1  date,
    bzh    text NOT NULL DEFAULT '',
    dlgsdm citext NOT NULL DEFAULT '',
    dlgsmc citext NOT NULL DEFAULT '',
    xsyxm  citext NOT NULL DEFAULT '',
    xgsj   timestamp(0) NOT NULL DEFAULT localtimestamp(0),
    xgrxm  citext NOT NULL DEFAULT '',
    yj1    numeric(19,4) NOT NULL DEFAULT 0,
    mlxzz  numeric(19,4) NOT NULL DEFAULT 0,
    bjbl   numeric(19,4),
    bjxzz  numeric(19,4) NOT NULL DEFAULT 0,
    bj     numeric(19,4) NOT NULL DEFAULT 0,
    xyh    citext NOT NULL DEFAULT '',
    cls    citext NOT NULL DEFAULT '',
    sc     smallint NOT NULL DEFAULT 0 CHECK (sc IN (0, 1)),
    PRIMARY KEY (bjbh, bh)
);
CREATE INDEX seae_bjmx_sheet ON seae_bjmx (bjbh, lxdm, xhgdm, cgsdm, xxmc);

-- The price sheet shows the 40-foot high cube under this name.
INSERT INTO inf_container (cid, cname, cy) VALUES ('11', '40’HQ', 1)
ON CONFLICT (cid) DO NOTHING;

-- Factory layouts of the sea rate list, the quotation lines and the
-- sea quotation list.
INSERT INTO sys_gridmode (userid, objectname, fieldname, cname, width, showorder, visible)
SELECT 'system', o, f, c, w, n, 1
  FROM (VALUES ('frmseaPrice', 'BH', '底价编号', 12, 1), ('frmseaPrice', 'LXMC', '费用项目', 9, 2),
               ('frmseaPrice', 'ZYGMC', '装运港', 8, 3), ('frmseaPrice', 'XHGMC', '卸货港', 10, 4),
               ('frmseaPrice', 'CGSMC', '承运人', 22, 5), ('frmseaPrice', 'HXMC', '航线', 8, 6),
               ('frmseaPrice', 'XXMC', '箱型', 8, 7), ('frmseaPrice', 'YJ', '运价', 12, 8),
               ('frmseaPrice', 'MLXZZ', '授权价修正值', 14, 9), ('frmseaPrice', 'YJ1', '授权价', 12, 10),
               ('frmseaPrice', 'BZ', '币种', 6, 11), ('frmseaPrice', 'SXRQ', '生效日', 14, 12),
               ('frmseaPrice', 'SXRQ1', '失效日', 14, 13), ('frmseaPrice', 'XGRXM', '修改人', 12, 14),
               ('frmseaBJD2', 'BH', '底价编号', 12, 1), ('frmseaBJD2', 'CGSMC', '承运人', 22, 2),
               ('frmseaBJD2', 'XHGMC', '卸货港', 10, 3), ('frmseaBJD2', 'HXMC', '航线', 8, 4),
               ('frmseaBJD2', 'XXMC', '箱型', 8, 5), ('frmseaBJD2', 'YJ', '运价', 12, 6),
               ('frmseaBJD2', 'YJ1', '授权价', 12, 7), ('frmseaBJD2', 'BJXZZ', '报价修正值', 12, 8),
               ('frmseaBJD2', 'BJ', '报价', 12, 9), ('frmseaBJD2', 'BZ', '币种', 6, 10),
               ('frmseaBJD2', 'SXRQ', '生效日', 14, 11), ('frmseaBJD2', 'SXRQ1', '失效日', 14, 12),
               ('frmseaBJD2', 'YSTK', '运输条款', 10, 13), ('frmseaBJD2', 'BJBH', '报价编号', 14, 14),
               ('frmseaBJLB', 'BJBH', '报价编号', 14, 1), ('frmseaBJLB', 'KHMC', '报价对象', 30, 2),
               ('frmseaBJLB', 'XGSJ', '修改时间', 20, 3), ('frmseaBJLB', 'XGRXM', '修改人', 12, 4),
               ('frmseaBJLB', 'SH', '审核', 6, 5), ('frmseaBJLB', 'KHQR', '客户确认', 8, 6),
               ('frmseaBJLB', 'KHDM', '客户代码', 12, 7))
       AS t (o, f, c, w, n)
 WHERE NOT EXISTS (SELECT 1 FROM sys_gridmode g WHERE g.userid = 'system' AND g.objectname = t.o);

-- The print category of a sea quotation: its lines with the header.
INSERT INTO b_dyfl (lxdm, lxmc, isend, sqlyj)
SELECT '2040', '海运报价单', 1, $q$select d.bjbh as 报价编号, d.khmc as 客户名称, d.ksy as 开始语, d.jsy as 结束语,
       m.cgsmc as 船公司名称, m.xhgmc as 卸货港, m.hxmc as 航线, m.xxmc as 箱型, m.bj as 报价, m.bz as 币种,
       m.ystk as 运输条款, m.yftk as 运费条款, m.cls as CLS, m.etd as ETD, m.bzh as 备注,
       m.sxrq as 生效日, m.sxrq1 as 失效日
  from seae_bjd d join seae_bjmx m on m.bjbh = d.bjbh
 where d.bjbh = :CS_0
 order by m.xhgmc, m.cgsmc, m.xxmc, m.bh$q$
 WHERE NOT EXISTS (SELECT 1 FROM b_dyfl WHERE lxdm = '2040');

-- The audit and customer-confirmation commands of the sea quotation list.
INSERT INTO inf_modecmd (modecode, type, cmdkey, cmdname)
SELECT '00200015', 0, k, n FROM (VALUES ('I', '审核'), ('K', '确认')) AS t (k, n)
WHERE NOT EXISTS (SELECT 1 FROM inf_modecmd WHERE modecode = '00200015' AND type = 0 AND cmdkey = t.k);

INSERT INTO inf_qxtemp (cmdcodeid, roleid)
SELECT c.codeid, 1 FROM inf_modecmd c
WHERE c.modecode = '00200015' AND c.cmdkey IN ('I', 'K')
  AND NOT EXISTS (SELECT 1 FROM inf_qxtemp q WHERE q.cmdcodeid = c.codeid AND q.roleid = 1);

UPDATE inf_role_mode r
   SET cmdcode = (SELECT string_agg(';' || c.cmdkey || c.type, '' ORDER BY c.type, c.cmdkey)
                    FROM inf_modecmd c JOIN inf_qxtemp q ON q.cmdcodeid = c.codeid AND q.roleid = 1
                   WHERE c.modecode = r.modecode AND c.yx = 1)
 WHERE r.rolecodeid = 1 AND r.modecode = '00200015';
