-- Period balances at the cost of their data.
--
-- Every computation made a temporary table and rewrote one row for each of
-- the chart's accounts, a fixed cost far above the sums of a small period.
-- The sums of a small period are now computed inside the one statement
-- that writes them; only a large period (where parallel workers pay for
-- the table) still goes through a table made by CREATE TABLE AS. Rows
-- whose figures did not change are left as they are, rows of accounts no
-- longer in the chart are removed; the rows a period ends with are the same
-- as before.
CREATE OR REPLACE FUNCTION compute_period_balances(p_kjq text, p_variant text DEFAULT 'close') RETURNS integer
LANGUAGE plpgsql AS $$
DECLARE
    v_csny citext;
    v_csh citext;
    v_prev text;
    v_from_csz boolean;
    v_large boolean;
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

    -- More than a few thousand live vouchers: the sums are worth parallel
    -- workers, which only CREATE TABLE AS may use inside a write.
    v_large := (SELECT count(*) FROM (SELECT 1 FROM f_pz WHERE kjq = p_kjq::citext AND zt = 0 LIMIT 2001) x) > 2000;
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

    DELETE FROM f_jzmx j
     WHERE j.dqrq = p_kjq::citext
       AND NOT EXISTS (SELECT 1 FROM f_km k JOIN f_kmlb b ON b.lbmc = k.kmlb WHERE k.kmdm = j.kmdm);

    -- The statement's text is made of these fixed pieces only; the values
    -- are bound.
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
             CROSS JOIN LATERAL (SELECT CASE WHEN r.kmdm IS NULL THEN coalesce(k.csz, 0) ELSE r.qmye END AS qc) AS o),
        x AS MATERIALIZED (
            SELECT c.*, j.kmdm IS NOT NULL AS present
              FROM c
              LEFT JOIN f_jzmx j ON j.dqrq = $1::citext AND j.kmdm = c.kmdm
             WHERE j.kmdm IS NULL OR (j.qcye, j.qmye, j.jfje, j.dfje) IS DISTINCT FROM (c.qc, c.qm, c.d, c.c)),
        u AS (
            UPDATE f_jzmx j SET qcye = x.qc, qmye = x.qm, jfje = x.d, dfje = x.c
              FROM x
             WHERE x.present AND j.dqrq = $1::citext AND j.kmdm = x.kmdm)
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
                      GROUP BY v.k$s$ END)
        USING p_kjq, v_prev, v_from_csz;
    SELECT count(*) INTO n FROM f_km k JOIN f_kmlb b ON b.lbmc = k.kmlb;
    RETURN n;
END
$$;
