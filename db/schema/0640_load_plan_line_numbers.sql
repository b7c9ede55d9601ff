-- A load plan's line numbers are never given twice: the last number drawn
-- is kept per container, so that a line stored after the highest one was
-- deleted does not take its number (a desk still showing the removed line
-- would otherwise write its change onto the new one). The counter goes with
-- its container.
CREATE TABLE c_hycclphwmx_no (
    jzxxh  citext PRIMARY KEY REFERENCES c_hyczxjzxmx (jzxxh) ON DELETE CASCADE,
    lastxh integer NOT NULL
);

-- The container's next line number, drawn under the lock of its counter row
-- (held to the end of the caller's transaction). Lines stored before the
-- counter existed are counted on its first draw.
CREATE FUNCTION c_hycclphwmx_next_xh(p_key citext) RETURNS integer
LANGUAGE sql SET search_path = public, pg_temp AS $$
    INSERT INTO c_hycclphwmx_no AS n (jzxxh, lastxh)
    SELECT p_key, COALESCE(MAX(xh), 0) + 1 FROM c_hycclphwmx WHERE jzxxh = p_key
    ON CONFLICT (jzxxh) DO UPDATE SET lastxh = GREATEST(n.lastxh + 1, excluded.lastxh)
    RETURNING lastxh
$$;

-- A line inserted without a number (0 or NULL) gets the next one; a line
-- inserted with a number moves the counter past it.
CREATE FUNCTION c_hycclphwmx_number() RETURNS trigger
LANGUAGE plpgsql SET search_path = public, pg_temp AS $$
BEGIN
    IF NEW.xh IS NULL OR NEW.xh <= 0 THEN
        NEW.xh := c_hycclphwmx_next_xh(NEW.jzxxh);
    ELSE
        UPDATE c_hycclphwmx_no SET lastxh = NEW.xh WHERE jzxxh = NEW.jzxxh AND lastxh < NEW.xh;
    END IF;
    RETURN NEW;
END
$$;

CREATE TRIGGER c_hycclphwmx_number BEFORE INSERT ON c_hycclphwmx
    FOR EACH ROW EXECUTE FUNCTION c_hycclphwmx_number();
