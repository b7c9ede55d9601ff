-- A job's attachment numbers are never given twice: the last number drawn
-- is kept per job, so that a file stored after the highest one was deleted
-- does not take its number (a desk still showing the deleted file would
-- otherwise act on the new one). The counter goes with its job.
CREATE TABLE a_gzhfj_no (
    ywlsh  citext PRIMARY KEY REFERENCES a_gzzb (ywlsh) ON DELETE CASCADE,
    lastxh integer NOT NULL
);

-- The job's next attachment number, drawn under the lock of its counter row
-- (held to the end of the caller's transaction). Numbers stored before the
-- counter existed are counted on its first draw.
CREATE FUNCTION a_gzhfj_next_xh(p_job citext) RETURNS integer
LANGUAGE sql AS $$
    INSERT INTO a_gzhfj_no AS n (ywlsh, lastxh)
    SELECT p_job, COALESCE(MAX(xh), 0) + 1 FROM a_gzhfj WHERE ywlsh = p_job
    ON CONFLICT (ywlsh) DO UPDATE SET lastxh = GREATEST(n.lastxh + 1, excluded.lastxh)
    RETURNING lastxh
$$;

-- A row inserted without a number (0 or NULL) gets the next one; a row
-- inserted with a number (an import) moves the counter past it.
CREATE FUNCTION a_gzhfj_number() RETURNS trigger
LANGUAGE plpgsql AS $$
BEGIN
    IF NEW.xh IS NULL OR NEW.xh <= 0 THEN
        NEW.xh := a_gzhfj_next_xh(NEW.ywlsh);
    ELSE
        UPDATE a_gzhfj_no SET lastxh = NEW.xh WHERE ywlsh = NEW.ywlsh AND lastxh < NEW.xh;
    END IF;
    RETURN NEW;
END
$$;

CREATE TRIGGER a_gzhfj_number BEFORE INSERT ON a_gzhfj
    FOR EACH ROW EXECUTE FUNCTION a_gzhfj_number();
