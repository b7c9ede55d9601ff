-- An account's first level is the first three characters of its code, as
-- written. The summary groups by it and the lines of a first-level row are
-- found by it, through an index on each side of the lines: the lines of one
-- first-level account are read directly, and a code holding % or _ or
-- letters of either case matches only itself.
CREATE FUNCTION ledger_first_level(p_code citext)
RETURNS text LANGUAGE sql IMMUTABLE PARALLEL SAFE
RETURN left(p_code::text, 3);

CREATE INDEX f_pzmx_jf_first_level ON f_pzmx (ledger_first_level(jfkmdm));
CREATE INDEX f_pzmx_df_first_level ON f_pzmx (ledger_first_level(dfkmdm));

CREATE OR REPLACE FUNCTION p_kmhz(p_qsrq date, p_jzrq date, p_kmjb integer, p_qsdm text, p_jzdm text, p_pzqsbh text,
                                  p_pzjzbh text, p_kmlb text DEFAULT NULL::text, p_kmdm text DEFAULT NULL::text)
RETURNS TABLE(kmdm text, kmmc text, jfhj numeric, dfhj numeric)
LANGUAGE sql STABLE
SET search_path TO 'public', 'pg_temp'
AS $$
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
        SELECT CASE WHEN p_kmjb = 1 THEN ledger_first_level(l.k) ELSE l.k::text END AS code,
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
