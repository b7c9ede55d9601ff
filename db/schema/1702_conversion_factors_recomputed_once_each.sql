-- A rate or currency edit refreshes the kept factors it touches computing
-- each once: the conversion read in a materialized step, then written where
-- it differs (in one UPDATE the planner put the whole conversion both in
-- the test and in the value, planned and run twice).
CREATE OR REPLACE FUNCTION settle_conversion_factors_recompute(p_curs citext[], p_from date[], p_to date[]) RETURNS void
LANGUAGE plpgsql SECURITY DEFINER SET search_path = public, pg_temp AS $$
DECLARE
    r record;
BEGIN
    -- An older snapshot would not see factors kept since it was taken.
    IF current_setting('transaction_isolation') <> 'read committed' THEN
        RAISE EXCEPTION '汇率与币种只能在读已提交（read committed）的事务中修改。' USING ERRCODE = 'P0001';
    END IF;
    LOCK TABLE settle_conversion_factor IN SHARE ROW EXCLUSIVE MODE;
    IF p_curs IS NULL THEN
        WITH c AS MATERIALIZED (
            SELECT k.ctid AS row_at, k.factor AS kept, x.factor
              FROM settle_conversion_factor k
             CROSS JOIN LATERAL settle_conversions(k.fromcur, k.tocur, k.day) x
        )
        UPDATE settle_conversion_factor f SET factor = c.factor
          FROM c
         WHERE f.ctid = c.row_at AND c.kept IS DISTINCT FROM c.factor;
        RETURN;
    END IF;
    -- One statement per currency over the hull of its periods, its factors
    -- found through the two day indexes and written where they were read
    -- (the table is held: no row moves meanwhile).
    FOR r IN SELECT u.cur, min(coalesce(u.first, '-infinity'::date)) AS first,
                    max(coalesce(u.last, 'infinity'::date)) AS last
               FROM unnest(p_curs, p_from, p_to) AS u (cur, first, last)
              WHERE u.cur IS NOT NULL
              GROUP BY u.cur LOOP
        WITH c AS MATERIALIZED (
            SELECT k.ctid AS row_at, k.factor AS kept, x.factor
              FROM settle_conversion_factor k
             CROSS JOIN LATERAL settle_conversions(k.fromcur, k.tocur, k.day) x
             WHERE (k.fromcur = r.cur OR k.tocur = r.cur) AND k.day BETWEEN r.first AND r.last
        )
        UPDATE settle_conversion_factor f SET factor = c.factor
          FROM c
         WHERE f.ctid = c.row_at AND c.kept IS DISTINCT FROM c.factor;
    END LOOP;
END
$$;
