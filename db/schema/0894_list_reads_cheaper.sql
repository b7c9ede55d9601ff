-- A typed date that is plainly a date (YYYY-MM-DD, year from 1, month
-- 1-12, day 1-28) is read without the checked parse, whose error guard opens a
-- subtransaction on every call; anything else still goes through it, with
-- its answers unchanged. A bare expression the planner inlines, so a list of
-- 100,000 fees no longer calls a function twice a row for its sailing date.
CREATE FUNCTION vt_text_to_date_checked(value text) RETURNS timestamp
LANGUAGE plpgsql IMMUTABLE SET search_path = public, pg_temp AS $$
BEGIN
    IF value IS NULL OR value !~ '^\s*\d{4}-\d{1,2}-\d{1,2}' THEN
        RETURN NULL;
    END IF;
    RETURN to_date(substring(value FROM '\d{4}-\d{1,2}-\d{1,2}'), 'YYYY-MM-DD')::timestamp;
EXCEPTION WHEN others THEN
    RETURN NULL;
END;
$$;

-- Compared as text (digits only, by the pattern), never cast: the planner
-- folds a constant argument in every branch, and a cast of a non-date there
-- would fail. The fallback is named with its schema: the body is read
-- again in the calling statement.
CREATE OR REPLACE FUNCTION vt_text_to_date(value text) RETURNS timestamp
LANGUAGE sql IMMUTABLE AS $$
    SELECT CASE WHEN value ~ '^[0-9]{4}-[0-9]{2}-[0-9]{2}'
                 AND substr(value, 1, 4) COLLATE "C" >= '0001'
                 AND substr(value, 6, 2) COLLATE "C" BETWEEN '01' AND '12'
                 AND substr(value, 9, 2) COLLATE "C" BETWEEN '01' AND '28'
                THEN make_date(substr(value, 1, 4)::integer, substr(value, 6, 2)::integer,
                               substr(value, 9, 2)::integer)::timestamp
                ELSE public.vt_text_to_date_checked(value) END
$$;
ALTER FUNCTION vt_text_to_date(text) RESET ALL;

-- A job's debit notes are found by the job number kept in the note.
CREATE INDEX bus_invoice_invoiceremark ON bus_invoice (invoiceremark);
