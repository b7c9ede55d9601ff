-- Account summaries and the user-defined ledger reports: the summary
-- function, the report items and the template path.

-- The account summary of the vouchers created in [p_qsrq, p_jzrq) (either
-- bound may be NULL: unbounded), of the accounts from p_qsdm to p_jzdm and
-- of the voucher numbers from p_pzqsbh to p_pzjzbh (bounds inclusive, an
-- empty bound unbounded). Only live lines of live vouchers count, audited or
-- not; a line counts for its debit account on the debit side and for its
-- credit account on the credit side. p_kmlb keeps the accounts of one
-- category, p_kmdm an account and its sub-accounts.
-- p_kmjb 1: one row per first-level account, its sub-accounts rolled up,
-- under the first-level account's name. p_kmjb 0: one row per account and
-- voucher, in account and voucher order, so that the rows never overlap and
-- their sum is the grand total.
CREATE FUNCTION p_kmhz(p_qsrq date, p_jzrq date, p_kmjb integer, p_qsdm text, p_jzdm text,
                       p_pzqsbh text, p_pzjzbh text, p_kmlb text DEFAULT NULL, p_kmdm text DEFAULT NULL)
RETURNS TABLE (kmdm text, kmmc text, jfhj numeric, dfhj numeric)
LANGUAGE sql STABLE AS $$
    WITH lines AS (
        SELECT z.pzbh, v.k, v.d, v.c
          FROM f_pz z
          JOIN f_pzmx m ON m.pzbh = z.pzbh
         CROSS JOIN LATERAL (VALUES (m.jfkmdm, m.jfje, 0::numeric), (m.dfkmdm, 0::numeric, m.dfje)) AS v (k, d, c)
         WHERE z.zt = 0 AND m.zt = 0 AND v.k <> ''
           AND (p_qsrq IS NULL OR z.cjsj >= p_qsrq)
           AND (p_jzrq IS NULL OR z.cjsj < p_jzrq)
           AND (coalesce(p_pzqsbh, '') = '' OR z.pzbh >= p_pzqsbh::citext)
           AND (coalesce(p_pzjzbh, '') = '' OR z.pzbh <= p_pzjzbh::citext)
           AND (coalesce(p_qsdm, '') = '' OR v.k >= p_qsdm::citext)
           AND (coalesce(p_jzdm, '') = '' OR v.k <= p_jzdm::citext)
           AND (coalesce(p_kmdm, '') = '' OR left(v.k, length(p_kmdm)) = p_kmdm::citext)
           AND (coalesce(p_kmlb, '') = ''
                OR EXISTS (SELECT 1 FROM f_km a WHERE a.kmdm = v.k AND a.kmlb = p_kmlb::citext))
    ), keyed AS (
        SELECT CASE WHEN p_kmjb = 1 THEN left(l.k, 3) ELSE l.k::text END AS code,
               CASE WHEN p_kmjb = 1 THEN '' ELSE l.pzbh::text END AS voucher,
               l.d, l.c
          FROM lines l
    )
    SELECT g.code, coalesce(a.kmmc::text, ''), sum(g.d), sum(g.c)
      FROM keyed g
      LEFT JOIN f_km a ON a.kmdm = g.code::citext
     GROUP BY g.code, g.voucher, a.kmmc
     ORDER BY g.code, g.voucher
$$;

-- The report items: one row per item of a report type (a worksheet of the
-- template), shown in the order of xh. The figure is the one last saved.
CREATE TABLE f_bbxmwz (
    bblx    citext NOT NULL CHECK (bblx <> ''),
    xmmc    citext NOT NULL CHECK (xmmc <> ''),
    kmdm    citext NOT NULL DEFAULT '',
    excelwz citext NOT NULL DEFAULT '',
    xz      smallint NOT NULL DEFAULT 0 CHECK (xz IN (0, 1)),
    sz      numeric(19,4) NOT NULL DEFAULT 0,
    qusfs   citext NOT NULL DEFAULT '',
    xh      integer NOT NULL DEFAULT 0,
    PRIMARY KEY (bblx, xmmc)
);

-- The template workbook: one row, its path kept as typed.
CREATE TABLE f_bbpath (
    id   integer PRIMARY KEY DEFAULT 1 CHECK (id = 1),
    path text NOT NULL DEFAULT ''
);
INSERT INTO f_bbpath (id, path) VALUES (1, '');

-- The report figures of one period, fetched from its balance rows: the sum
-- of the column the method names over the period the method names, for the
-- accounts whose code begins with the item's code. NULL when the method is
-- not known or the code names no account; 0 when the period has no rows.
CREATE FUNCTION f_bb_fetch(p_kjq text, p_kmdm text, p_qusfs text) RETURNS numeric
LANGUAGE plpgsql STABLE AS $$
DECLARE
    y integer := left(p_kjq, 4)::integer;
    nn text := right(p_kjq, 2);
    col text;
    per text;
    months text[] := ARRAY['JAN', 'FEB', 'MAR', 'APR', 'MAY', 'JUN', 'JUL', 'AUG', 'SEP', 'OCT', 'NOV', 'DEC'];
    i integer;
    r numeric;
BEGIN
    -- An item whose code is no account code, or names no account, gets no figure.
    IF length(coalesce(p_kmdm, '')) NOT IN (3, 7, 10)
       OR NOT EXISTS (SELECT 1 FROM f_km a WHERE left(a.kmdm, length(p_kmdm)) = p_kmdm::citext) THEN
        RETURN NULL;
    END IF;
    CASE upper(trim(coalesce(p_qusfs, '')))
        WHEN '期初余额', '本期期初' THEN col := 'qcye'; per := p_kjq;
        WHEN '本期借方' THEN col := 'jfje'; per := p_kjq;
        WHEN '本期贷方' THEN col := 'dfje'; per := p_kjq;
        WHEN '年初数' THEN col := 'qcye'; per := y::text || '01';
        WHEN '期末数', '本期数', '本年累计数' THEN col := 'qmye'; per := p_kjq;
        WHEN '上年同期累计数' THEN col := 'qmye'; per := (y - 1)::text || nn;
        ELSE
            i := array_position(months, upper(trim(coalesce(p_qusfs, ''))));
            IF i IS NULL THEN
                RETURN NULL;
            END IF;
            col := 'qmye'; per := y::text || lpad(i::text, 2, '0');
    END CASE;
    SELECT coalesce(sum(CASE col WHEN 'qcye' THEN j.qcye WHEN 'jfje' THEN j.jfje
                                 WHEN 'dfje' THEN j.dfje ELSE j.qmye END), 0)
      INTO r
      FROM f_jzmx j
     WHERE j.dqrq = per::citext AND left(j.kmdm, length(p_kmdm)) = p_kmdm::citext;
    RETURN r;
END
$$;

-- Rights: recalculating the summary table's period, and saving report
-- items and the template path and calculating the report's period.
INSERT INTO inf_modecmd (modecode, type, cmdkey, cmdname) VALUES
    ('00110015', 0, 'A', '重新计算'), ('00110025', 0, 'A', '保存'), ('00110025', 0, 'B', '计算');
INSERT INTO inf_qxtemp (cmdcodeid, roleid)
SELECT codeid, 1 FROM inf_modecmd WHERE modecode IN ('00110015', '00110025')
ON CONFLICT DO NOTHING;
INSERT INTO inf_role_mode (rolecodeid, modecode, cmdcode, yx)
SELECT 1, m.code,
       (SELECT string_agg(';' || c.cmdkey || c.type, '' ORDER BY c.type, c.cmdkey)
          FROM inf_modecmd c JOIN inf_qxtemp q ON q.cmdcodeid = c.codeid AND q.roleid = 1
         WHERE c.modecode = m.code AND c.yx = 1),
       1
  FROM (VALUES ('00110015'), ('00110025')) AS m (code)
ON CONFLICT (rolecodeid, modecode) DO UPDATE SET cmdcode = excluded.cmdcode, yx = 1;

INSERT INTO inf_headcaption (frmname, cname, ename, picname) VALUES
    ('FrmKMHZB', '科目汇总表', 'Account summary table', ''),
    ('FrmPZMX', '凭证明细', 'Account lines', ''),
    ('FrmZJYSZ', '模板路径设置', 'Report template', '')
ON CONFLICT (frmname) DO NOTHING;
