-- A period's balances recomputed after a few lines changed read only what
-- those accounts need: their lines in the period's vouchers, through
-- indexes of account and voucher together (a busy account's lines of every
-- period are no longer read to keep the period's), and the previous
-- period's closing rows by their whole key, one row per account.
CREATE INDEX f_pzmx_jfkmdm_pzbh ON f_pzmx (jfkmdm, pzbh);
CREATE INDEX f_pzmx_dfkmdm_pzbh ON f_pzmx (dfkmdm, pzbh);
DROP INDEX f_pzmx_jfkmdm;
DROP INDEX f_pzmx_dfkmdm;

CREATE OR REPLACE FUNCTION compute_period_balances(p_kjq text, p_variant text DEFAULT 'close')
 RETURNS integer
 LANGUAGE plpgsql
 SECURITY DEFINER
 SET search_path = public, pg_temp
AS $$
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
              %s
             CROSS JOIN LATERAL (SELECT CASE WHEN r.kmdm IS NULL THEN coalesce(k.csz, 0) ELSE r.qmye END AS qc) AS o
             WHERE $4::citext[] IS NULL OR k.kmdm = ANY ($4::citext[])),
        x AS MATERIALIZED (
            SELECT c.*, j.kmdm IS NOT NULL AS present, j.ctid AS row_id
              FROM c
              LEFT JOIN f_jzmx j ON j.dqrq = $1::citext AND j.kmdm = c.kmdm
                                    AND ($4::citext[] IS NULL OR j.kmdm = ANY ($4::citext[]))
             WHERE j.kmdm IS NULL OR (j.qcye, j.qmye, j.jfje, j.dfje) IS DISTINCT FROM (c.qc, c.qm, c.d, c.c)),
        u AS (
            UPDATE f_jzmx j SET qcye = x.qc, qmye = x.qm, jfje = x.d, dfje = x.c
              FROM x
             WHERE x.present AND j.ctid = x.row_id AND j.dqrq = $1::citext AND j.kmdm = x.kmdm)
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
                      GROUP BY v.k$s$ END,
        -- A few accounts: each one's previous closing row by the whole key.
        CASE WHEN v_accounts IS NULL
             THEN 'LEFT JOIN f_jzmx r ON NOT $3 AND r.dqrq = $2::citext AND r.kmdm = k.kmdm'
             ELSE 'LEFT JOIN LATERAL (SELECT r.kmdm, r.qmye FROM f_jzmx r
                                       WHERE r.dqrq = $2::citext AND r.kmdm = k.kmdm OFFSET 0) r ON NOT $3' END)
        USING p_kjq, v_prev, v_from_csz, v_accounts;
    PERFORM set_config('vantorra.balances_period', '', true);
    INSERT INTO f_jzmx_done (dqrq, qc_csz, n) VALUES (p_kjq, v_from_csz, n)
        ON CONFLICT (dqrq) DO UPDATE SET qc_csz = EXCLUDED.qc_csz, n = EXCLUDED.n;
    RETURN n;
END
$$;
