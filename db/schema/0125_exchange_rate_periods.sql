-- One rate per currency pair and day: a period that overlaps another period
-- of the same pair is refused, whoever writes it, so that the rate look-ups
-- never have two rows to choose from.
CREATE FUNCTION inf_exchangerate_check_period() RETURNS trigger
LANGUAGE plpgsql AS $$
DECLARE
    other record;
BEGIN
    IF NEW.inuredate IS NULL OR NEW.lapsedate IS NULL THEN
        RETURN NEW;
    END IF;
    IF NEW.lapsedate < NEW.inuredate THEN
        RAISE EXCEPTION USING ERRCODE = '23514', CONSTRAINT = 'inf_exchangerate_period_order',
            MESSAGE = 'lapsedate before inuredate';
    END IF;
    -- Writers of one pair take turns, so two desks cannot both pass the test.
    PERFORM pg_advisory_xact_lock(hashtext('inf_exchangerate:' || upper(NEW.ycur::text) || ':' || upper(NEW.scur::text)));
    SELECT r.inuredate, r.lapsedate INTO other
      FROM inf_exchangerate r
     WHERE r.ycur = NEW.ycur AND r.scur = NEW.scur AND r.erid <> NEW.erid
       AND r.inuredate <= NEW.lapsedate AND r.lapsedate >= NEW.inuredate
     ORDER BY r.inuredate
     LIMIT 1;
    IF FOUND THEN
        RAISE EXCEPTION USING ERRCODE = '23P01', CONSTRAINT = 'inf_exchangerate_period',
            MESSAGE = format('period overlaps %s to %s', other.inuredate, other.lapsedate);
    END IF;
    RETURN NEW;
END $$;

CREATE TRIGGER inf_exchangerate_check_period
    BEFORE INSERT OR UPDATE OF ycur, scur, inuredate, lapsedate ON inf_exchangerate
    FOR EACH ROW EXECUTE FUNCTION inf_exchangerate_check_period();
