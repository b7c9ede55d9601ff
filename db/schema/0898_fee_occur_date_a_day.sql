-- A fee's 发生日期 is a day, whichever road writes it: typed fees carry the
-- date alone, and a fee that came with the time of day (an import, the
-- column's default) fell outside a list bounded by that day. Rows written
-- before keep what they hold; a change of the date is kept to the day.
CREATE FUNCTION fee_occur_date_a_day()
RETURNS trigger
LANGUAGE plpgsql SET search_path = public, pg_temp AS $$
BEGIN
    NEW.occurdate := date_trunc('day', NEW.occurdate);
    RETURN NEW;
END
$$;

CREATE TRIGGER bus_expense_occur_date_a_day BEFORE INSERT ON bus_expense
    FOR EACH ROW EXECUTE FUNCTION fee_occur_date_a_day();

CREATE TRIGGER bus_expense_occur_date_a_day_changed BEFORE UPDATE OF occurdate ON bus_expense
    FOR EACH ROW WHEN (NEW.occurdate IS DISTINCT FROM OLD.occurdate) EXECUTE FUNCTION fee_occur_date_a_day();
