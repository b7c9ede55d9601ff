-- The one conversion as one statement the planner opens up: the rate table
-- is read by index for the entry of a pair valid on a day, with no chain of
-- functions each setting its own search path (which kept every caller from
-- seeing inside, and looked the entry up once per rate row). The two
-- look-ups name their tables in full and set no search path, so that they
-- can be inlined into their callers.
--
-- A pair converts by its direct entry, else by the inverse of the entry the
-- other way, else through the base currency, each side taken either way: a
-- clerk may store CNY to SGD or SGD to CNY, and both give SGD in any currency
-- that converts with CNY.

-- The entry of a pair valid on the day: an empty first day from ever, an
-- empty last day open-ended; of two entries (periods do not overlap) the
-- one begun last.
CREATE INDEX inf_exchangerate_valid_from
    ON inf_exchangerate (ycur, scur, (coalesce(inuredate, '-infinity'::date)), erid);

CREATE FUNCTION settle_rate_entries(p_from citext, p_to citext, p_day date)
RETURNS TABLE (erid bigint, rate numeric)
LANGUAGE sql STABLE PARALLEL SAFE AS $$
    SELECT r.erid, r.rateofexchange / r.norm
      FROM public.inf_exchangerate r
     WHERE r.ycur = p_from AND r.scur = p_to
       AND coalesce(r.inuredate, '-infinity'::date) <= p_day
       AND coalesce(r.lapsedate, 'infinity'::date) >= p_day
     ORDER BY coalesce(r.inuredate, '-infinity'::date) DESC, r.erid DESC
     LIMIT 1
$$;

-- What one unit of p_from is worth in p_to on p_day; one row, its factor
-- NULL where no rate holds. Each step is read only when the one before
-- found nothing.
CREATE FUNCTION settle_conversions(p_from citext, p_to citext, p_day date)
RETURNS TABLE (factor numeric)
LANGUAGE sql STABLE PARALLEL SAFE AS $$
    SELECT CASE
           WHEN p_from IS NULL OR p_to IS NULL THEN NULL::numeric
           WHEN p_from = p_to THEN 1::numeric
           ELSE coalesce(
               (SELECT d.rate FROM public.settle_rate_entries(p_from, p_to, p_day) d),
               (SELECT 1::numeric / i.rate FROM public.settle_rate_entries(p_to, p_from, p_day) i),
               (SELECT coalesce(b.leg * (SELECT t.rate FROM public.settle_rate_entries(b.base, p_to, p_day) t),
                                b.leg / (SELECT t.rate FROM public.settle_rate_entries(p_to, b.base, p_day) t))
                  FROM (SELECT k.curid AS base,
                               coalesce((SELECT f.rate FROM public.settle_rate_entries(p_from, k.curid, p_day) f),
                                        (SELECT 1::numeric / f.rate
                                           FROM public.settle_rate_entries(k.curid, p_from, p_day) f)) AS leg
                          FROM public.inf_currencykind k
                         WHERE k.standardcur = 1
                         LIMIT 1) b))
           END
$$;

-- The same as a value, for callers converting one pair at a time (each
-- keeps its plan for the session); callers converting many join
-- settle_conversions laterally.
CREATE OR REPLACE FUNCTION settle_conversion(p_from citext, p_to citext, p_day date) RETURNS numeric
LANGUAGE plpgsql STABLE PARALLEL SAFE SET search_path = public, pg_temp AS $$
BEGIN
    RETURN (SELECT c.factor FROM public.settle_conversions(p_from, p_to, p_day) c);
END
$$;

-- A fee's kept copy of the entries valid on its day, from every currency
-- its own converts into directly.
CREATE OR REPLACE FUNCTION autoexchgrate(p_expenseid text, p_date date) RETURNS void
LANGUAGE plpgsql SET search_path = public, pg_temp AS $$
DECLARE
    v_curr  citext;
    v_erids numeric[];
BEGIN
    SELECT expensecurrid INTO v_curr FROM bus_expense WHERE expenseid = p_expenseid::citext;
    IF NOT FOUND THEN
        RETURN;
    END IF;
    SELECT coalesce(array_agg(e.erid::numeric), '{}') INTO v_erids
      FROM (SELECT DISTINCT scur FROM inf_exchangerate WHERE ycur = v_curr) s
     CROSS JOIN LATERAL settle_rate_entries(v_curr, s.scur, p_date) e;
    INSERT INTO bus_expensechgrate (expenseid, erid, ycur, scur, norm, rateofexchange, delflag)
    SELECT p_expenseid, r.erid, r.ycur, r.scur, r.norm, r.rateofexchange, 0
      FROM inf_exchangerate r
     WHERE r.erid = ANY (v_erids)
    ON CONFLICT (expenseid, erid) DO UPDATE
       SET ycur = excluded.ycur, scur = excluded.scur, norm = excluded.norm,
           rateofexchange = excluded.rateofexchange, delflag = 0;
    UPDATE bus_expensechgrate c SET delflag = 1
     WHERE c.expenseid = p_expenseid::citext AND c.delflag = 0
       AND NOT (c.erid = ANY (v_erids));
END $$;

-- A pair's own entry on the day (1 for one currency), without the
-- conversion's other steps, as the demo rows read it.
CREATE OR REPLACE FUNCTION settle_rate(p_from citext, p_to citext, p_day date) RETURNS numeric
LANGUAGE sql STABLE PARALLEL SAFE SET search_path = public, pg_temp AS $$
    SELECT CASE WHEN p_from = p_to THEN 1::numeric
                ELSE (SELECT e.rate FROM public.settle_rate_entries(p_from, p_to, p_day) e) END
$$;
DROP FUNCTION settle_rate_entry(citext, citext, date);

-- Pairs that had no conversion one way may have one now.
SELECT settle_conversion_factors_recompute(NULL, NULL, NULL);
