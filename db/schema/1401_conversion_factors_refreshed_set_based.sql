-- The kept conversion factors refreshed in one statement each, the
-- conversion joined laterally (and so opened up by the planner) instead of
-- called once per factor; a rate entry refreshes only the factors that can
-- read it, and a currency edit only when it changes a code or the base.

CREATE INDEX settle_conversion_factor_from_day ON settle_conversion_factor (fromcur, day);
CREATE INDEX settle_conversion_factor_to_day ON settle_conversion_factor (tocur, day);

CREATE OR REPLACE FUNCTION settle_conversion_factors_add(p_bills citext[]) RETURNS void
LANGUAGE plpgsql SECURITY DEFINER SET search_path = public, pg_temp AS $$
BEGIN
    IF current_setting('transaction_isolation') <> 'read committed' THEN
        RETURN;
    END IF;
    INSERT INTO settle_conversion_factor (fromcur, tocur, day, factor)
    SELECT k.curid, k.accountcurr, k.day, c.factor
      FROM (SELECT DISTINCT c.curid, a.accountcurr, a.operatordate::date AS day
              FROM bus_account a
             CROSS JOIN inf_currencykind c
             WHERE a.accountid = ANY (p_bills) AND a.accountcurr IS NOT NULL AND a.operatordate IS NOT NULL
               AND c.curid <> a.accountcurr
               AND NOT EXISTS (SELECT 1 FROM settle_conversion_factor f
                                WHERE f.fromcur = c.curid AND f.tocur = a.accountcurr
                                  AND f.day = a.operatordate::date)) k
     CROSS JOIN LATERAL settle_conversions(k.curid, k.accountcurr, k.day) c
    ON CONFLICT DO NOTHING;
END
$$;

-- The factors naming one of the given currencies on a day within its
-- period (every factor when none is given), computed again.
CREATE OR REPLACE FUNCTION settle_conversion_factors_recompute(p_curs citext[], p_from date[], p_to date[])
RETURNS void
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
        UPDATE settle_conversion_factor f SET factor = c.factor
          FROM settle_conversion_factor k
         CROSS JOIN LATERAL settle_conversions(k.fromcur, k.tocur, k.day) c
         WHERE f.ctid = k.ctid AND f.factor IS DISTINCT FROM c.factor;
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
        UPDATE settle_conversion_factor f SET factor = c.factor
          FROM settle_conversion_factor k
         CROSS JOIN LATERAL settle_conversions(k.fromcur, k.tocur, k.day) c
         WHERE (k.fromcur = r.cur OR k.tocur = r.cur) AND k.day BETWEEN r.first AND r.last
           AND f.ctid = k.ctid AND f.factor IS DISTINCT FROM c.factor;
    END LOOP;
END
$$;

-- Each changed entry over the days it held or holds. An entry to or from
-- the base currency is read only by pairs naming its other currency (no
-- pair converts through the base currency to the base currency); any other
-- entry names both of its currencies.
CREATE OR REPLACE FUNCTION settle_conversion_factors_rates() RETURNS trigger
LANGUAGE plpgsql SET search_path = public, pg_temp AS $$
DECLARE
    v_base citext := settle_base_currency();
    v_curs citext[];
    v_from date[];
    v_to date[];
BEGIN
    IF TG_OP = 'TRUNCATE' THEN
        PERFORM settle_conversion_factors_recompute(NULL, NULL, NULL);
        RETURN NULL;
    END IF;
    IF TG_OP = 'INSERT' THEN
        SELECT array_agg(x.c), array_agg(r.inuredate), array_agg(r.lapsedate) INTO v_curs, v_from, v_to
          FROM new_rates r CROSS JOIN LATERAL (VALUES (r.ycur, r.scur), (r.scur, r.ycur)) AS x (c, other)
         WHERE x.c IS DISTINCT FROM v_base OR x.other = v_base;
    ELSIF TG_OP = 'DELETE' THEN
        SELECT array_agg(x.c), array_agg(r.inuredate), array_agg(r.lapsedate) INTO v_curs, v_from, v_to
          FROM old_rates r CROSS JOIN LATERAL (VALUES (r.ycur, r.scur), (r.scur, r.ycur)) AS x (c, other)
         WHERE x.c IS DISTINCT FROM v_base OR x.other = v_base;
    ELSE
        SELECT array_agg(x.c), array_agg(r.inuredate), array_agg(r.lapsedate) INTO v_curs, v_from, v_to
          FROM (SELECT * FROM old_rates UNION ALL SELECT * FROM new_rates) r
         CROSS JOIN LATERAL (VALUES (r.ycur, r.scur), (r.scur, r.ycur)) AS x (c, other)
         WHERE x.c IS DISTINCT FROM v_base OR x.other = v_base;
    END IF;
    IF v_curs IS NOT NULL THEN
        PERFORM settle_conversion_factors_recompute(v_curs, v_from, v_to);
    END IF;
    RETURN NULL;
END
$$;

-- A conversion reads the currency list only for the base currency, and the
-- kept factors name the codes: every factor again when the base may have
-- changed, and a new code into every bill's currency; a name or a flag
-- edited changes no factor.
CREATE OR REPLACE FUNCTION settle_conversion_factors_currencies() RETURNS trigger
LANGUAGE plpgsql SET search_path = public, pg_temp AS $$
BEGIN
    IF TG_OP = 'UPDATE' THEN
        IF NOT EXISTS (SELECT curid, standardcur FROM old_currencies
                       EXCEPT SELECT curid, standardcur FROM new_currencies)
           AND NOT EXISTS (SELECT curid, standardcur FROM new_currencies
                           EXCEPT SELECT curid, standardcur FROM old_currencies) THEN
            RETURN NULL;
        END IF;
    ELSIF TG_OP = 'DELETE' THEN
        IF NOT EXISTS (SELECT 1 FROM old_currencies WHERE standardcur = 1) THEN
            RETURN NULL;
        END IF;
    ELSIF TG_OP = 'INSERT' THEN
        IF NOT EXISTS (SELECT 1 FROM new_currencies WHERE standardcur = 1) THEN
            PERFORM settle_conversion_factors_add(ARRAY(SELECT accountid FROM bus_account));
            RETURN NULL;
        END IF;
    END IF;
    PERFORM settle_conversion_factors_recompute(NULL, NULL, NULL);
    PERFORM settle_conversion_factors_add(ARRAY(SELECT accountid FROM bus_account));
    RETURN NULL;
END
$$;

DROP TRIGGER inf_currencykind_conversion_factors ON inf_currencykind;
CREATE TRIGGER inf_currencykind_conversion_factors_ins AFTER INSERT ON inf_currencykind
    REFERENCING NEW TABLE AS new_currencies FOR EACH STATEMENT EXECUTE FUNCTION settle_conversion_factors_currencies();
CREATE TRIGGER inf_currencykind_conversion_factors_upd AFTER UPDATE ON inf_currencykind
    REFERENCING OLD TABLE AS old_currencies NEW TABLE AS new_currencies FOR EACH STATEMENT
    EXECUTE FUNCTION settle_conversion_factors_currencies();
CREATE TRIGGER inf_currencykind_conversion_factors_del AFTER DELETE ON inf_currencykind
    REFERENCING OLD TABLE AS old_currencies FOR EACH STATEMENT EXECUTE FUNCTION settle_conversion_factors_currencies();
CREATE TRIGGER inf_currencykind_conversion_factors_trunc AFTER TRUNCATE ON inf_currencykind
    FOR EACH STATEMENT EXECUTE FUNCTION settle_conversion_factors_currencies();
