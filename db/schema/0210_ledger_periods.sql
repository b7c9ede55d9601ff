-- Period balances, and the server functions that move the ledger's current
-- period: creating a year, closing, reopening, the month carry-forward and
-- stepping back. Each runs as one statement, so as one transaction, under
-- one lock for the whole ledger; the balances of a period are computed
-- under a lock of their own.

-- One balance row per account and computed period.
CREATE TABLE f_jzmx (
    dqrq citext NOT NULL REFERENCES f_kjq (kjq),
    kmdm citext NOT NULL,
    qcye numeric(19,4) NOT NULL DEFAULT 0,
    qmye numeric(19,4) NOT NULL DEFAULT 0,
    jfje numeric(19,4) NOT NULL DEFAULT 0,
    dfje numeric(19,4) NOT NULL DEFAULT 0,
    PRIMARY KEY (dqrq, kmdm)
);

-- The voucher list's date filters and its newest-first order.
CREATE INDEX f_pz_cjsj ON f_pz (cjsj);
CREATE INDEX f_pz_xgsj ON f_pz (xgsj);
CREATE INDEX f_jzczxx_live ON f_jzczxx (id) WHERE yx = 1;

-- 200603 -> 200602, 200601 -> 200512; and the next period.
CREATE FUNCTION f_kjq_previous(p text) RETURNS text
LANGUAGE sql IMMUTABLE AS $$
    SELECT CASE WHEN right(p, 2) = '01' THEN (left(p, 4)::int - 1)::text || '12'
                ELSE left(p, 4) || lpad((right(p, 2)::int - 1)::text, 2, '0') END
$$;
CREATE FUNCTION f_kjq_next(p text) RETURNS text
LANGUAGE sql IMMUTABLE AS $$
    SELECT CASE WHEN right(p, 2) = '12' THEN (left(p, 4)::int + 1)::text || '01'
                ELSE left(p, 4) || lpad((right(p, 2)::int + 1)::text, 2, '0') END
$$;
-- 200603 -> 2006年03月, as the carry-forward window shows a month.
CREATE FUNCTION f_kjq_month_text(p text) RETURNS text
LANGUAGE sql IMMUTABLE AS $$
    SELECT left(p, 4) || '年' || right(p, 2) || '月'
$$;

-- Every writer of the current period takes this lock first.
CREATE FUNCTION f_ledger_lock() RETURNS void
LANGUAGE sql AS $$
    SELECT pg_advisory_xact_lock(hashtext('vantorra:ledger-periods'))
$$;

-- One entry of the closing log; its code drawn by the JZCode rule. The
-- original stored the entry's letters in capitals.
CREATE FUNCTION f_jzczxx_write(p_user text, p_text text) RETURNS void
LANGUAGE plpgsql AS $$
BEGIN
    INSERT INTO f_jzczxx (code, czry, czbz, czsj, yx)
    VALUES (b_zdbm('JZCode', '', '', '', '', ''), upper(coalesce(p_user, '')), upper(p_text), localtimestamp(0), 1);
END
$$;

-- The balances of one period: its rows replaced by one row per account of
-- a known category. The opening comes from the accounts' opening values for
-- the start period (closing, recalculation, report: the period is the start
-- period or before it; carry-forward: the initial-state flag is 1), else
-- from the previous period's closing balance, which must have been
-- computed. An account added since then opens with its opening value.
-- Debit-normal categories 1, 5 and 6 move by debit less credit, the others
-- by credit less debit. Returns the number of rows written.
CREATE FUNCTION compute_period_balances(p_kjq text, p_variant text DEFAULT 'close') RETURNS integer
LANGUAGE plpgsql AS $$
DECLARE
    v_csny citext;
    v_csh citext;
    v_prev text;
    v_from_csz boolean;
    n integer;
BEGIN
    IF coalesce(p_kjq, '') !~ '^[0-9]{4}(0[1-9]|1[0-2])$' THEN
        RAISE EXCEPTION '会计期“%”不正确！', coalesce(p_kjq, '') USING ERRCODE = 'P0001';
    END IF;
    IF NOT EXISTS (SELECT 1 FROM f_kjq WHERE kjq = p_kjq::citext) THEN
        RAISE EXCEPTION '会计期“%”不存在！', p_kjq USING ERRCODE = 'P0001';
    END IF;
    PERFORM pg_advisory_xact_lock(hashtext('vantorra:f_jzmx:' || p_kjq));
    SELECT trim(csny), trim(csh) INTO v_csny, v_csh FROM inf_baseinf ORDER BY id LIMIT 1;
    IF p_variant = 'carry' THEN
        v_from_csz := coalesce(v_csh, '') = '1';
    ELSE
        IF coalesce(v_csny, '') = '' THEN
            RAISE EXCEPTION '没有设置总帐的起始会计期，不能计算余额！' USING ERRCODE = 'P0001';
        END IF;
        v_from_csz := p_kjq::citext <= v_csny;
    END IF;
    v_prev := f_kjq_previous(p_kjq);
    IF NOT v_from_csz AND NOT EXISTS (SELECT 1 FROM f_jzmx WHERE dqrq = v_prev::citext) THEN
        RAISE EXCEPTION '上一会计期（%）的余额尚未计算，不能计算本期余额！', v_prev USING ERRCODE = 'P0001';
    END IF;

    -- The sums go through a table made by CREATE TABLE AS, which the server
    -- may compute with parallel workers; an INSERT ... SELECT may not.
    IF to_regclass('pg_temp.f_jzmx_sums') IS NOT NULL THEN
        DROP TABLE pg_temp.f_jzmx_sums;
    END IF;
    CREATE TEMP TABLE f_jzmx_sums ON COMMIT DROP AS
        SELECT v.k, sum(v.d) AS d, sum(v.c) AS c
          FROM f_pz z
          JOIN f_pzmx m ON m.pzbh = z.pzbh
         CROSS JOIN LATERAL (VALUES (m.jfkmdm, m.jfje, 0::numeric), (m.dfkmdm, 0::numeric, m.dfje)) AS v (k, d, c)
         WHERE z.kjq = p_kjq::citext AND z.zt = 0 AND m.zt = 0 AND v.k <> ''
         GROUP BY v.k;

    DELETE FROM f_jzmx WHERE dqrq = p_kjq::citext;
    INSERT INTO f_jzmx (dqrq, kmdm, qcye, qmye, jfje, dfje)
    SELECT p_kjq, k.kmdm, o.qc,
           o.qc + CASE WHEN b.lbdm IN ('1', '5', '6') THEN coalesce(s.d, 0) - coalesce(s.c, 0)
                       ELSE coalesce(s.c, 0) - coalesce(s.d, 0) END,
           coalesce(s.d, 0), coalesce(s.c, 0)
      FROM f_km k
      JOIN f_kmlb b ON b.lbmc = k.kmlb
      LEFT JOIN pg_temp.f_jzmx_sums s ON s.k = k.kmdm
      LEFT JOIN f_jzmx r ON NOT v_from_csz AND r.dqrq = v_prev::citext AND r.kmdm = k.kmdm
     CROSS JOIN LATERAL (SELECT CASE WHEN r.kmdm IS NULL THEN coalesce(k.csz, 0) ELSE r.qmye END AS qc) AS o
     ORDER BY k.kmdm;
    GET DIAGNOSTICS n = ROW_COUNT;
    RETURN n;
END
$$;

-- A new accounting year: its twelve periods, all open.
CREATE FUNCTION f_kjq_create_year(p_year integer) RETURNS void
LANGUAGE plpgsql AS $$
BEGIN
    IF p_year IS NULL OR p_year < 1900 OR p_year > 9999 THEN
        RAISE EXCEPTION '会计年度（%）不正确！', coalesce(p_year::text, '') USING ERRCODE = 'P0001';
    END IF;
    PERFORM f_ledger_lock();
    IF EXISTS (SELECT 1 FROM f_kjq WHERE left(kjq, 4) = p_year::text) THEN
        RAISE EXCEPTION '会计年度（%）已经存在,不能再次的创建。', p_year USING ERRCODE = 'P0001';
    END IF;
    INSERT INTO f_kjq (kjq, kjqmc, jz, maxvalue)
    SELECT p_year::text || lpad(m::text, 2, '0'), p_year::text || '年第' || m || '期', 0, 0
      FROM generate_series(1, 12) AS m;
END
$$;

-- Closes a period (the caller holds the ledger lock). p_shown_jz is the
-- closed flag the user saw: a period whose flag another desk changed since
-- is refused. A closed period is closed again only while it is current.
CREATE FUNCTION f_kjq_close_locked(p_kjq text, p_shown_jz integer, p_user text, p_log text, p_variant text)
RETURNS void
LANGUAGE plpgsql AS $$
DECLARE
    r f_kjq%ROWTYPE;
    v_dqny citext;
BEGIN
    SELECT * INTO r FROM f_kjq WHERE kjq = coalesce(p_kjq, '')::citext FOR UPDATE;
    IF NOT FOUND THEN
        RAISE EXCEPTION '会计期“%”不存在！', coalesce(p_kjq, '') USING ERRCODE = 'P0001';
    END IF;
    IF p_shown_jz IS NOT NULL AND r.jz <> p_shown_jz THEN
        RAISE EXCEPTION '会计期（%）的结帐状态已经被他人改变，请刷新后再操作！', r.kjqmc USING ERRCODE = 'P0001';
    END IF;
    IF EXISTS (SELECT 1 FROM f_kjq WHERE jz = 0 AND kjq < r.kjq) THEN
        RAISE EXCEPTION '上期未结帐，本期不能结帐.' USING ERRCODE = 'P0001';
    END IF;
    SELECT trim(dqny) INTO v_dqny FROM inf_baseinf ORDER BY id LIMIT 1;
    IF r.jz = 1 AND r.kjq IS DISTINCT FROM v_dqny THEN
        RAISE EXCEPTION '只能对当前会计期重新结帐！' USING ERRCODE = 'P0001';
    END IF;
    UPDATE f_kjq SET jz = 1, czry = p_user, czsj = localtimestamp(0) WHERE kjq = r.kjq;
    PERFORM compute_period_balances(r.kjq::text, p_variant);
    PERFORM f_jzczxx_write(p_user, p_log);
    UPDATE inf_baseinf SET csh = '0', dqny = r.kjq;
END
$$;

CREATE FUNCTION f_kjq_close(p_kjq text, p_shown_jz integer, p_user text) RETURNS void
LANGUAGE plpgsql AS $$
BEGIN
    PERFORM f_ledger_lock();
    PERFORM f_kjq_close_locked(p_kjq, p_shown_jz, p_user, '结帐会计期：' || coalesce(p_kjq, ''), 'close');
END
$$;

-- Reopens the current period (the caller holds the ledger lock): the start
-- period goes back to the initial state; any period hands the current
-- period to the latest closed one before it. Returns the new current
-- period. The balance rows stay.
CREATE FUNCTION f_kjq_reopen_locked(p_kjq text, p_user text, p_log text) RETURNS text
LANGUAGE plpgsql AS $$
DECLARE
    r f_kjq%ROWTYPE;
    v_dqny citext;
    v_csny citext;
    v_q citext;
BEGIN
    SELECT * INTO r FROM f_kjq WHERE kjq = coalesce(p_kjq, '')::citext FOR UPDATE;
    IF NOT FOUND THEN
        RAISE EXCEPTION '会计期“%”不存在！', coalesce(p_kjq, '') USING ERRCODE = 'P0001';
    END IF;
    IF r.jz <> 1 THEN
        RAISE EXCEPTION '本期未结帐或已经反结帐，不能反结帐。' USING ERRCODE = 'P0001';
    END IF;
    SELECT trim(dqny), trim(csny) INTO v_dqny, v_csny FROM inf_baseinf ORDER BY id LIMIT 1;
    IF r.kjq IS DISTINCT FROM v_dqny THEN
        RAISE EXCEPTION '不能跨会计期反结帐！' USING ERRCODE = 'P0001';
    END IF;
    SELECT kjq INTO v_q FROM f_kjq WHERE jz = 1 AND kjq < r.kjq ORDER BY kjq DESC LIMIT 1;
    IF r.kjq IS DISTINCT FROM v_csny AND v_q IS NULL THEN
        RAISE EXCEPTION '本期之前没有已结帐的会计期，也不是起始会计期，不能反结帐。' USING ERRCODE = 'P0001';
    END IF;
    UPDATE f_kjq SET jz = 0, czry = p_user, czsj = localtimestamp(0) WHERE kjq = r.kjq;
    IF r.kjq = v_csny THEN
        UPDATE inf_baseinf SET csh = '1', dqny = r.kjq;
        PERFORM f_jzczxx_write(p_user, p_log);
    END IF;
    IF v_q IS NOT NULL THEN
        UPDATE inf_baseinf SET dqny = v_q;
        PERFORM f_jzczxx_write(p_user, p_log);
        RETURN v_q::text;
    END IF;
    RETURN r.kjq::text;
END
$$;

CREATE FUNCTION f_kjq_reopen(p_kjq text, p_user text) RETURNS text
LANGUAGE plpgsql AS $$
BEGIN
    PERFORM f_ledger_lock();
    RETURN f_kjq_reopen_locked(p_kjq, p_user, '反结帐会计期：' || coalesce(p_kjq, ''));
END
$$;

-- The month the carry-forward works on: the current period while the
-- ledger is in its initial state and that period is open, else the month
-- after the current period.
CREATE FUNCTION f_ledger_open_month() RETURNS text
LANGUAGE sql STABLE AS $$
    SELECT CASE WHEN coalesce(trim(b.csh), '') = '1'
                     AND NOT EXISTS (SELECT 1 FROM f_kjq WHERE kjq = trim(b.dqny)::citext AND jz = 1)
                THEN trim(b.dqny)::text
                ELSE f_kjq_next(trim(b.dqny)::text) END
      FROM inf_baseinf b
     WHERE trim(coalesce(b.dqny, '')) ~ '^[0-9]{4}(0[1-9]|1[0-2])$'
     ORDER BY b.id LIMIT 1
$$;

-- Carries the open month forward: closes it with the carry-forward's log
-- text. p_shown is the month the user saw. Returns the new open month.
CREATE FUNCTION f_ledger_carry_forward(p_shown text, p_user text) RETURNS text
LANGUAGE plpgsql AS $$
DECLARE
    c text;
BEGIN
    PERFORM f_ledger_lock();
    c := f_ledger_open_month();
    IF c IS NULL THEN
        RAISE EXCEPTION '当前会计期没有设置！' USING ERRCODE = 'P0001';
    END IF;
    IF c IS DISTINCT FROM p_shown THEN
        RAISE EXCEPTION '当前会计期已经被他人改变，请刷新后再操作！' USING ERRCODE = 'P0001';
    END IF;
    IF NOT EXISTS (SELECT 1 FROM f_kjq WHERE kjq = c::citext) THEN
        RAISE EXCEPTION '会计期（%）还没有创建，请先创建会计年度！', f_kjq_month_text(c) USING ERRCODE = 'P0001';
    END IF;
    PERFORM f_kjq_close_locked(c, 0, p_user,
                               '从' || f_kjq_month_text(c) || '结转到' || f_kjq_month_text(f_kjq_next(c)), 'carry');
    RETURN f_kjq_next(c);
END
$$;

-- Steps the open month back by one: reopens the latest closed period.
-- Returns the new open month.
CREATE FUNCTION f_ledger_step_back(p_shown text, p_user text) RETURNS text
LANGUAGE plpgsql AS $$
DECLARE
    c text;
    v_dqny text;
BEGIN
    PERFORM f_ledger_lock();
    c := f_ledger_open_month();
    IF c IS NULL THEN
        RAISE EXCEPTION '当前会计期没有设置！' USING ERRCODE = 'P0001';
    END IF;
    IF c IS DISTINCT FROM p_shown THEN
        RAISE EXCEPTION '当前会计期已经被他人改变，请刷新后再操作！' USING ERRCODE = 'P0001';
    END IF;
    SELECT trim(dqny) INTO v_dqny FROM inf_baseinf ORDER BY id LIMIT 1;
    IF NOT EXISTS (SELECT 1 FROM f_kjq WHERE kjq = v_dqny::citext AND jz = 1) THEN
        RAISE EXCEPTION '当前会计期是起始会计期，不能再恢复到上一月度！' USING ERRCODE = 'P0001';
    END IF;
    PERFORM f_kjq_reopen_locked(v_dqny, p_user, '恢复至上一会计期：（' || f_kjq_month_text(v_dqny) || '）');
    RETURN f_ledger_open_month();
END
$$;

-- The carry-forward window in the ledger menu; it shares the closing right.
INSERT INTO bus_modue (code, cname, memuid, moducode, xm) VALUES
    ('K0203', '月度结转与恢复', '110030', '00110020', 1)
ON CONFLICT (code) DO NOTHING;
INSERT INTO inf_headcaption (frmname, cname, ename, picname) VALUES
    ('frmPZLB', '凭证管理', 'Vouchers', ''),
    ('FrmKJQ', '结帐与反结帐', 'Periods', ''),
    ('FrmYDJZ', '月度结转与恢复', 'Month carry-forward', '')
ON CONFLICT (frmname) DO NOTHING;
