-- A rate period without a start or an end is open on that side, as the rate
-- look-ups read it: the overlap rule reads it the same way, so that an open
-- period never lies beside another one of the same pair.
CREATE OR REPLACE FUNCTION inf_exchangerate_check_period() RETURNS trigger
LANGUAGE plpgsql AS $$
DECLARE
    other record;
    first_day date := coalesce(NEW.inuredate, '-infinity'::date);
    last_day date := coalesce(NEW.lapsedate, 'infinity'::date);
BEGIN
    IF last_day < first_day THEN
        RAISE EXCEPTION USING ERRCODE = '23514', CONSTRAINT = 'inf_exchangerate_period_order',
            MESSAGE = 'lapsedate before inuredate';
    END IF;
    -- Writers of one pair take turns, so two desks cannot both pass the test.
    PERFORM pg_advisory_xact_lock(hashtext('inf_exchangerate:' || upper(NEW.ycur::text) || ':' || upper(NEW.scur::text)));
    SELECT r.inuredate, r.lapsedate INTO other
      FROM inf_exchangerate r
     WHERE r.ycur = NEW.ycur AND r.scur = NEW.scur AND r.erid <> NEW.erid
       AND coalesce(r.inuredate, '-infinity'::date) <= last_day
       AND coalesce(r.lapsedate, 'infinity'::date) >= first_day
     ORDER BY r.inuredate NULLS FIRST
     LIMIT 1;
    IF FOUND THEN
        RAISE EXCEPTION USING ERRCODE = '23P01', CONSTRAINT = 'inf_exchangerate_period',
            MESSAGE = format('period overlaps %s to %s', coalesce(other.inuredate::text, '-'),
                             coalesce(other.lapsedate::text, '-'));
    END IF;
    RETURN NEW;
END $$;
