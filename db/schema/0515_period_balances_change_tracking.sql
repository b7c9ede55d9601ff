-- Period balances recomputed only when something they are made of changed.
--
-- A recomputation of a period whose vouchers, chart and opening balances are
-- as they were still read the whole chart and every balance row, a fixed
-- cost far above the sums of a small period. Every write that a period's
-- balances depend on now leaves a mark for that period: its vouchers and
-- voucher lines, its own balance rows written by anything but the
-- computation, the balance rows of the period before it, and the chart (for
-- every period). A period computed since its last mark, from the same kind of
-- opening, is left as it is.
--
-- The marks are only ever inserted, never updated, so that saving vouchers
-- takes no lock shared with anything; a computation removes the marks it
-- sees before it reads the data, so a mark committed while it runs stays for
-- the next one.

-- kmdm: the one account whose figures may have changed; NULL: any account.
CREATE TABLE f_jzmx_stale (
    dqrq citext NOT NULL,
    kmdm citext
);
CREATE INDEX f_jzmx_stale_dqrq ON f_jzmx_stale (dqrq);

-- The periods whose rows are those of their last computation; qc_csz: the
-- openings came from the accounts' initial values, not the period before;
-- n: the accounts of the chart then (what the computation returns).
-- Empty at first: a database that computed balances before the marks
-- existed computes each period once more.
CREATE TABLE f_jzmx_done (
    dqrq citext PRIMARY KEY REFERENCES f_kjq (kjq) ON DELETE CASCADE ON UPDATE CASCADE,
    qc_csz boolean NOT NULL,
    n integer NOT NULL
);

-- Vouchers: a voucher that leaves or enters a period, is voided or restored,
-- or goes away (its lines may be gone with it) marks its periods whole; a
-- new voucher whose lines came first marks its period. Saving a voucher's
-- totals marks nothing.
CREATE FUNCTION f_pz_mark_balances() RETURNS trigger
LANGUAGE plpgsql AS $$
BEGIN
    -- Each transition table exists only for its own operations.
    IF TG_OP = 'DELETE' THEN
        INSERT INTO f_jzmx_stale (dqrq) SELECT DISTINCT kjq FROM old_rows WHERE kjq IS NOT NULL;
    ELSIF TG_OP = 'INSERT' THEN
        INSERT INTO f_jzmx_stale (dqrq)
        SELECT DISTINCT n.kjq FROM new_rows n
         WHERE n.kjq IS NOT NULL AND EXISTS (SELECT 1 FROM f_pzmx m WHERE m.pzbh = n.pzbh);
    ELSE
        INSERT INTO f_jzmx_stale (dqrq)
        SELECT DISTINCT x.kjq
          FROM ((SELECT pzbh, kjq, zt FROM old_rows EXCEPT SELECT pzbh, kjq, zt FROM new_rows)
                UNION ALL
                (SELECT pzbh, kjq, zt FROM new_rows EXCEPT SELECT pzbh, kjq, zt FROM old_rows)) x
         WHERE x.kjq IS NOT NULL;
    END IF;
    RETURN NULL;
END
$$;
CREATE TRIGGER f_pz_mark_balances_ins AFTER INSERT ON f_pz
    REFERENCING NEW TABLE AS new_rows FOR EACH STATEMENT EXECUTE FUNCTION f_pz_mark_balances();
CREATE TRIGGER f_pz_mark_balances_upd AFTER UPDATE ON f_pz
    REFERENCING OLD TABLE AS old_rows NEW TABLE AS new_rows FOR EACH STATEMENT EXECUTE FUNCTION f_pz_mark_balances();
CREATE TRIGGER f_pz_mark_balances_del AFTER DELETE ON f_pz
    REFERENCING OLD TABLE AS old_rows FOR EACH STATEMENT EXECUTE FUNCTION f_pz_mark_balances();

-- Voucher lines: the accounts on both sides, in the periods of their
-- vouchers (a line whose voucher is already gone was marked by the
-- voucher's removal).
CREATE FUNCTION f_pzmx_mark_balances() RETURNS trigger
LANGUAGE plpgsql AS $$
BEGIN
    IF TG_OP <> 'INSERT' THEN
        INSERT INTO f_jzmx_stale (dqrq, kmdm)
        SELECT DISTINCT z.kjq, v.k
          FROM old_rows o
          JOIN f_pz z ON z.pzbh = o.pzbh
         CROSS JOIN LATERAL (VALUES (o.jfkmdm), (o.dfkmdm)) AS v (k)
         WHERE v.k <> '' AND z.kjq IS NOT NULL;
    END IF;
    IF TG_OP <> 'DELETE' THEN
        INSERT INTO f_jzmx_stale (dqrq, kmdm)
        SELECT DISTINCT z.kjq, v.k
          FROM new_rows n
          JOIN f_pz z ON z.pzbh = n.pzbh
         CROSS JOIN LATERAL (VALUES (n.jfkmdm), (n.dfkmdm)) AS v (k)
         WHERE v.k <> '' AND z.kjq IS NOT NULL;
    END IF;
    RETURN NULL;
END
$$;
CREATE TRIGGER f_pzmx_mark_balances_ins AFTER INSERT ON f_pzmx
    REFERENCING NEW TABLE AS new_rows FOR EACH STATEMENT EXECUTE FUNCTION f_pzmx_mark_balances();
CREATE TRIGGER f_pzmx_mark_balances_upd AFTER UPDATE ON f_pzmx
    REFERENCING OLD TABLE AS old_rows NEW TABLE AS new_rows FOR EACH STATEMENT EXECUTE FUNCTION f_pzmx_mark_balances();
CREATE TRIGGER f_pzmx_mark_balances_del AFTER DELETE ON f_pzmx
    REFERENCING OLD TABLE AS old_rows FOR EACH STATEMENT EXECUTE FUNCTION f_pzmx_mark_balances();

-- Balance rows: the next period opens from them; their own period is marked
-- unless the computation of that period is the writer. Past a few hundred
-- rows, their periods are marked whole.
CREATE FUNCTION f_jzmx_mark_balances() RETURNS trigger
LANGUAGE plpgsql AS $$
DECLARE
    v_own text := coalesce(current_setting('vantorra.balances_period', true), '');
BEGIN
    -- Each transition table exists only for its own operations.
    IF TG_OP <> 'INSERT' THEN
        IF (SELECT count(*) FROM old_rows) > 200 THEN
            INSERT INTO f_jzmx_stale (dqrq)
            SELECT t.p FROM (SELECT DISTINCT dqrq FROM old_rows) g
             CROSS JOIN LATERAL (VALUES (f_kjq_next(g.dqrq::text)), (CASE WHEN g.dqrq <> v_own THEN g.dqrq::text END)) AS t (p)
             WHERE t.p IS NOT NULL;
        ELSE
            INSERT INTO f_jzmx_stale (dqrq, kmdm)
            SELECT t.p, r.kmdm FROM old_rows r
             CROSS JOIN LATERAL (VALUES (f_kjq_next(r.dqrq::text)), (CASE WHEN r.dqrq <> v_own THEN r.dqrq::text END)) AS t (p)
             WHERE t.p IS NOT NULL;
        END IF;
    END IF;
    IF TG_OP <> 'DELETE' THEN
        IF (SELECT count(*) FROM new_rows) > 200 THEN
            INSERT INTO f_jzmx_stale (dqrq)
            SELECT t.p FROM (SELECT DISTINCT dqrq FROM new_rows) g
             CROSS JOIN LATERAL (VALUES (f_kjq_next(g.dqrq::text)), (CASE WHEN g.dqrq <> v_own THEN g.dqrq::text END)) AS t (p)
             WHERE t.p IS NOT NULL;
        ELSE
            INSERT INTO f_jzmx_stale (dqrq, kmdm)
            SELECT t.p, r.kmdm FROM new_rows r
             CROSS JOIN LATERAL (VALUES (f_kjq_next(r.dqrq::text)), (CASE WHEN r.dqrq <> v_own THEN r.dqrq::text END)) AS t (p)
             WHERE t.p IS NOT NULL;
        END IF;
    END IF;
    RETURN NULL;
END
$$;
CREATE TRIGGER f_jzmx_mark_balances_ins AFTER INSERT ON f_jzmx
    REFERENCING NEW TABLE AS new_rows FOR EACH STATEMENT EXECUTE FUNCTION f_jzmx_mark_balances();
CREATE TRIGGER f_jzmx_mark_balances_upd AFTER UPDATE ON f_jzmx
    REFERENCING OLD TABLE AS old_rows NEW TABLE AS new_rows FOR EACH STATEMENT EXECUTE FUNCTION f_jzmx_mark_balances();
CREATE TRIGGER f_jzmx_mark_balances_del AFTER DELETE ON f_jzmx
    REFERENCING OLD TABLE AS old_rows FOR EACH STATEMENT EXECUTE FUNCTION f_jzmx_mark_balances();

-- The chart, and any table emptied at once: every period. Every period of
-- the calendar, not only those computed, since a computation still running
-- has not yet shown that it computed its period.
CREATE FUNCTION f_jzmx_mark_all_balances() RETURNS trigger
LANGUAGE plpgsql AS $$
BEGIN
    INSERT INTO f_jzmx_stale (dqrq) SELECT kjq FROM f_kjq;
    RETURN NULL;
END
$$;
CREATE TRIGGER f_km_mark_balances AFTER INSERT OR DELETE OR UPDATE OF kmdm, kmlb, csz ON f_km
    FOR EACH STATEMENT EXECUTE FUNCTION f_jzmx_mark_all_balances();
CREATE TRIGGER f_kmlb_mark_balances AFTER INSERT OR DELETE OR UPDATE OF lbdm, lbmc ON f_kmlb
    FOR EACH STATEMENT EXECUTE FUNCTION f_jzmx_mark_all_balances();
CREATE TRIGGER f_km_mark_balances_truncate AFTER TRUNCATE ON f_km
    FOR EACH STATEMENT EXECUTE FUNCTION f_jzmx_mark_all_balances();
CREATE TRIGGER f_kmlb_mark_balances_truncate AFTER TRUNCATE ON f_kmlb
    FOR EACH STATEMENT EXECUTE FUNCTION f_jzmx_mark_all_balances();
CREATE TRIGGER f_pz_mark_balances_truncate AFTER TRUNCATE ON f_pz
    FOR EACH STATEMENT EXECUTE FUNCTION f_jzmx_mark_all_balances();
CREATE TRIGGER f_pzmx_mark_balances_truncate AFTER TRUNCATE ON f_pzmx
    FOR EACH STATEMENT EXECUTE FUNCTION f_jzmx_mark_all_balances();
CREATE TRIGGER f_jzmx_mark_balances_truncate AFTER TRUNCATE ON f_jzmx
    FOR EACH STATEMENT EXECUTE FUNCTION f_jzmx_mark_all_balances();

CREATE OR REPLACE FUNCTION compute_period_balances(p_kjq text, p_variant text DEFAULT 'close') RETURNS integer
LANGUAGE plpgsql AS $$
DECLARE
    v_csny citext;
    v_csh citext;
    v_prev text;
    v_from_csz boolean;
    v_large boolean;
    v_marks integer;
    v_whole boolean;
    v_done boolean;
    v_accounts citext[];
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
    -- Through the key's order: a plain EXISTS is planned as a scan of the
    -- table, and a period's rows lie at its end.
    IF NOT v_from_csz
       AND (SELECT kmdm FROM f_jzmx WHERE dqrq = v_prev::citext ORDER BY dqrq, kmdm LIMIT 1) IS NULL THEN
        RAISE EXCEPTION '上一会计期（%）的余额尚未计算，不能计算本期余额！', v_prev USING ERRCODE = 'P0001';
    END IF;

    -- The marks go before anything is read: a write committed after this
    -- point leaves its mark for the next computation.
    WITH d AS (DELETE FROM f_jzmx_stale WHERE dqrq = p_kjq::citext RETURNING kmdm)
    SELECT count(*), coalesce(bool_or(kmdm IS NULL), false), array_agg(DISTINCT kmdm) FILTER (WHERE kmdm IS NOT NULL)
      INTO v_marks, v_whole, v_accounts FROM d;
    -- A period whose rows were all removed with the triggers off is not
    -- taken as computed.
    SELECT d.n INTO n FROM f_jzmx_done d
     WHERE d.dqrq = p_kjq::citext AND d.qc_csz = v_from_csz
       AND (SELECT j.kmdm FROM f_jzmx j WHERE j.dqrq = p_kjq::citext ORDER BY j.dqrq, j.kmdm LIMIT 1) IS NOT NULL;
    v_done := FOUND;
    IF v_done AND v_marks = 0 THEN
        RETURN n;
    END IF;
    -- Only a few accounts changed: only they are summed (a large period
    -- through the lines' account indexes) and compared.
    IF NOT (v_done AND NOT v_whole AND cardinality(v_accounts) <= 200) THEN
        v_accounts := NULL;
    END IF;

    -- More than a few thousand live vouchers: the sums are worth parallel
    -- workers, which only CREATE TABLE AS may use inside a write.
    v_large := v_accounts IS NULL AND (SELECT count(*) FROM (SELECT 1 FROM f_pz WHERE kjq = p_kjq::citext AND zt = 0 LIMIT 2001) x) > 2000;
    IF to_regclass('pg_temp.f_jzmx_sums') IS NOT NULL THEN
        DROP TABLE pg_temp.f_jzmx_sums;
    END IF;
    IF v_large THEN
        CREATE TEMP TABLE f_jzmx_sums ON COMMIT DROP AS
            SELECT v.k, sum(v.d) AS d, sum(v.c) AS c
              FROM f_pz z
              JOIN f_pzmx m ON m.pzbh = z.pzbh
             CROSS JOIN LATERAL (VALUES (m.jfkmdm, m.jfje, 0::numeric), (m.dfkmdm, 0::numeric, m.dfje)) AS v (k, d, c)
             WHERE z.kjq = p_kjq::citext AND z.zt = 0 AND m.zt = 0 AND v.k <> ''
             GROUP BY v.k;
        ANALYZE pg_temp.f_jzmx_sums;
    END IF;

    -- The period's own writes do not mark it again.
    PERFORM set_config('vantorra.balances_period', p_kjq, true);
    -- A chart that changed marks the period whole.
    IF v_accounts IS NULL THEN
        DELETE FROM f_jzmx j
         WHERE j.dqrq = p_kjq::citext
           AND NOT EXISTS (SELECT 1 FROM f_km k JOIN f_kmlb b ON b.lbmc = k.kmlb WHERE k.kmdm = j.kmdm);
        SELECT count(*) INTO n FROM f_km k JOIN f_kmlb b ON b.lbmc = k.kmlb;
    END IF;

    -- The statement's text is made of these fixed pieces only; the values
    -- are bound. The changed accounts also bound every read of balance rows
    -- to their keys, whatever the statistics say of the period's rows.
    EXECUTE format($q$
        WITH s AS (%s),
        c AS MATERIALIZED (
            SELECT k.kmdm, o.qc,
                   o.qc + CASE WHEN b.lbdm IN ('1', '5', '6') THEN coalesce(s.d, 0) - coalesce(s.c, 0)
                               ELSE coalesce(s.c, 0) - coalesce(s.d, 0) END AS qm,
                   coalesce(s.d, 0) AS d, coalesce(s.c, 0) AS c
              FROM f_km k
              JOIN f_kmlb b ON b.lbmc = k.kmlb
              LEFT JOIN s ON s.k = k.kmdm
              LEFT JOIN f_jzmx r ON NOT $3 AND r.dqrq = $2::citext AND r.kmdm = k.kmdm
                                    AND ($4::citext[] IS NULL OR r.kmdm = ANY ($4::citext[]))
             CROSS JOIN LATERAL (SELECT CASE WHEN r.kmdm IS NULL THEN coalesce(k.csz, 0) ELSE r.qmye END AS qc) AS o
             WHERE $4::citext[] IS NULL OR k.kmdm = ANY ($4::citext[])),
        x AS MATERIALIZED (
            SELECT c.*, j.kmdm IS NOT NULL AS present
              FROM c
              LEFT JOIN f_jzmx j ON j.dqrq = $1::citext AND j.kmdm = c.kmdm
                                    AND ($4::citext[] IS NULL OR j.kmdm = ANY ($4::citext[]))
             WHERE j.kmdm IS NULL OR (j.qcye, j.qmye, j.jfje, j.dfje) IS DISTINCT FROM (c.qc, c.qm, c.d, c.c)),
        u AS (
            UPDATE f_jzmx j SET qcye = x.qc, qmye = x.qm, jfje = x.d, dfje = x.c
              FROM x
             WHERE x.present AND j.dqrq = $1::citext AND j.kmdm = x.kmdm
               AND ($4::citext[] IS NULL OR j.kmdm = ANY ($4::citext[])))
        INSERT INTO f_jzmx (dqrq, kmdm, qcye, qmye, jfje, dfje)
        SELECT $1, x.kmdm, x.qc, x.qm, x.d, x.c FROM x WHERE NOT x.present
        $q$,
        CASE WHEN v_large THEN 'SELECT k, d, c FROM pg_temp.f_jzmx_sums'
             ELSE $s$SELECT v.k, sum(v.d) AS d, sum(v.c) AS c
                       FROM f_pz z
                       JOIN f_pzmx m ON m.pzbh = z.pzbh
                      CROSS JOIN LATERAL (VALUES (m.jfkmdm, m.jfje, 0::numeric), (m.dfkmdm, 0::numeric, m.dfje))
                            AS v (k, d, c)
                      WHERE z.kjq = $1::citext AND z.zt = 0 AND m.zt = 0 AND v.k <> ''
                        AND ($4::citext[] IS NULL
                             OR ((m.jfkmdm = ANY ($4::citext[]) OR m.dfkmdm = ANY ($4::citext[]))
                                 AND v.k = ANY ($4::citext[])))
                      GROUP BY v.k$s$ END)
        USING p_kjq, v_prev, v_from_csz, v_accounts;
    PERFORM set_config('vantorra.balances_period', '', true);
    INSERT INTO f_jzmx_done (dqrq, qc_csz, n) VALUES (p_kjq, v_from_csz, n)
        ON CONFLICT (dqrq) DO UPDATE SET qc_csz = EXCLUDED.qc_csz, n = EXCLUDED.n;
    RETURN n;
END
$$;
