-- The base currency, as every conversion to it names it.
CREATE FUNCTION settle_base_currency() RETURNS citext
LANGUAGE sql STABLE PARALLEL SAFE SET search_path = public, pg_temp AS $$
    SELECT curid FROM inf_currencykind WHERE standardcur = 1
$$;

-- The kept conversion factors are the database's own copy of its
-- conversion: the working login reads them, and only the functions that
-- keep them (run by the bill and rate triggers) write them, with the
-- owner's rights. A factor typed in by hand would change every bill's
-- written-off amount.
ALTER FUNCTION settle_conversion_factors_add(citext[]) SECURITY DEFINER;
ALTER FUNCTION settle_conversion_factors_recompute(citext[], date[], date[]) SECURITY DEFINER;

-- The line fill marks its own UPDATE so that the statement trigger of that
-- UPDATE has nothing to redo. Any session may set a setting, so the mark
-- counts only inside the fill, which runs with the owner's rights: a client
-- that sets it by hand still has its typed lines put to their conversion.
ALTER FUNCTION settle_fill_line_amounts(text, citext[], citext[]) SECURITY DEFINER;

CREATE FUNCTION settle_line_fill_running() RETURNS boolean
LANGUAGE sql STABLE PARALLEL RESTRICTED SET search_path = public, pg_temp AS $$
    SELECT current_setting('vt.line_amounts_filling', true) = 'on'
       AND pg_trigger_depth() > 1
       AND current_user = (SELECT pg_get_userbyid(p.proowner) FROM pg_proc p
                            WHERE p.oid = 'settle_fill_line_amounts(text, citext[], citext[])'::regprocedure)
$$;

CREATE OR REPLACE FUNCTION settle_lines_fill_updated() RETURNS trigger
LANGUAGE plpgsql SET search_path = public, pg_temp AS $$
DECLARE
    v_accounts citext[];
    v_fees citext[];
BEGIN
    IF settle_line_fill_running() THEN
        RETURN NULL;
    END IF;
    IF TG_TABLE_NAME = 'bus_accountdetail' THEN
        SELECT array_agg(accountid ORDER BY expenseid, accountid), array_agg(expenseid ORDER BY expenseid, accountid)
          INTO v_accounts, v_fees
          FROM (SELECT accountid, expenseid
                  FROM (SELECT accountid, expenseid, bdelflag, settledamount FROM new_rows WHERE bdelflag = 0
                        EXCEPT SELECT accountid, expenseid, bdelflag, settledamount FROM old_rows) c
                UNION
                SELECT accountid, expenseid FROM new_rows WHERE bdelflag = 0 AND settledamount IS NULL) l;
    ELSE
        SELECT array_agg(accountid ORDER BY expenseid, accountid), array_agg(expenseid ORDER BY expenseid, accountid)
          INTO v_accounts, v_fees
          FROM (SELECT accountid, expenseid
                  FROM (SELECT accountid, expenseid, bdelflag, jsje FROM new_rows WHERE bdelflag = 0
                        EXCEPT SELECT accountid, expenseid, bdelflag, jsje FROM old_rows) c
                UNION
                SELECT accountid, expenseid FROM new_rows WHERE bdelflag = 0 AND jsje IS NULL) l;
    END IF;
    PERFORM settle_fill_line_amounts(TG_TABLE_NAME, v_accounts, v_fees);
    RETURN NULL;
END
$$;

-- What the setup takes back from a working login: the factors' rows.
ALTER FUNCTION vt_limit_working_login(text) RENAME TO vt_limit_working_login_session;
CREATE FUNCTION vt_limit_working_login(p_role text) RETURNS void
LANGUAGE plpgsql SET search_path = public, pg_temp AS $$
BEGIN
    PERFORM vt_limit_working_login_session(p_role);
    EXECUTE format('REVOKE INSERT, UPDATE, DELETE, TRUNCATE ON settle_conversion_factor FROM %I', p_role);
    EXECUTE format('REVOKE EXECUTE ON FUNCTION vt_limit_working_login_session(text) FROM %I', p_role);
END
$$;
REVOKE EXECUTE ON FUNCTION vt_limit_working_login(text) FROM PUBLIC;
REVOKE EXECUTE ON FUNCTION vt_limit_working_login_session(text) FROM PUBLIC;

-- Working logins granted before this version.
DO $$
DECLARE
    r record;
BEGIN
    FOR r IN SELECT rolname FROM pg_roles
              WHERE NOT rolsuper AND rolname <> current_user
                AND (has_table_privilege(oid, 'settle_conversion_factor', 'INSERT')
                     OR has_table_privilege(oid, 'settle_conversion_factor', 'UPDATE')
                     OR has_table_privilege(oid, 'settle_conversion_factor', 'DELETE')
                     OR has_table_privilege(oid, 'settle_conversion_factor', 'TRUNCATE'))
                AND NOT pg_has_role(oid, (SELECT relowner FROM pg_class WHERE oid = 'settle_conversion_factor'::regclass), 'USAGE')
    LOOP
        EXECUTE format('REVOKE INSERT, UPDATE, DELETE, TRUNCATE ON settle_conversion_factor FROM %I', r.rolname);
    END LOOP;
END
$$;

-- The rate entry valid on a day for one pair: the one place that reads the
-- rate table's validity (an empty first or last day is open-ended; of two
-- entries the later start wins). The conversion and a fee's kept rates both
-- take their entry here.
CREATE FUNCTION settle_rate_entry(p_from citext, p_to citext, p_day date) RETURNS bigint
LANGUAGE sql STABLE PARALLEL SAFE SET search_path = public, pg_temp AS $$
    SELECT r.erid FROM inf_exchangerate r
     WHERE r.ycur = p_from AND r.scur = p_to
       AND p_day >= coalesce(r.inuredate, '-infinity'::date) AND p_day <= coalesce(r.lapsedate, 'infinity'::date)
     ORDER BY r.inuredate DESC NULLS LAST, r.erid DESC LIMIT 1
$$;

CREATE OR REPLACE FUNCTION settle_rate(p_from citext, p_to citext, p_day date) RETURNS numeric
LANGUAGE sql STABLE SET search_path = public, pg_temp AS $$
    SELECT CASE WHEN p_from = p_to THEN 1::numeric ELSE
           (SELECT r.rateofexchange / r.norm FROM inf_exchangerate r
             WHERE r.erid = settle_rate_entry(p_from, p_to, p_day)) END
$$;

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
      FROM (SELECT settle_rate_entry(v_curr, s.scur, p_date) AS erid
              FROM (SELECT DISTINCT scur FROM inf_exchangerate WHERE ycur = v_curr) s) e
     WHERE e.erid IS NOT NULL;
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
