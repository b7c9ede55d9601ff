-- The session values the program computes with are its own, not the login's:
-- every connection fixes search_path, read-only, isolation and its timeouts
-- in its start-up options, and the time zone from this record of the account
-- set, so that defaults a working login sets on its own role (ALTER ROLE ...
-- SET, which the server lets every role do) change nothing the desks compute.
-- The time zone starts as the server's configured one, as the owner's
-- session sees it when the account set is made; the owner may change it.
CREATE TABLE vt_account_set_session (
    id       smallint PRIMARY KEY DEFAULT 1 CHECK (id = 1),
    timezone text NOT NULL CHECK (timezone <> '')
);
INSERT INTO vt_account_set_session (id, timezone) VALUES (1, current_setting('TimeZone'));

-- The working login reads the record, never writes it.
ALTER FUNCTION vt_limit_working_login(text) RENAME TO vt_limit_working_login_ledger;
CREATE FUNCTION vt_limit_working_login(p_role text) RETURNS void
LANGUAGE plpgsql SET search_path = public, pg_temp AS $$
BEGIN
    PERFORM vt_limit_working_login_ledger(p_role);
    EXECUTE format('REVOKE INSERT, UPDATE, DELETE, TRUNCATE ON vt_account_set_session FROM %I', p_role);
    EXECUTE format('REVOKE EXECUTE ON FUNCTION vt_limit_working_login_ledger(text) FROM %I', p_role);
END
$$;
REVOKE EXECUTE ON FUNCTION vt_limit_working_login(text) FROM PUBLIC;

-- Working logins granted before this version: the tables granted to them
-- by default privileges include the new record; take its writes back.
DO $$
DECLARE
    r record;
BEGIN
    FOR r IN SELECT rolname FROM pg_roles
              WHERE NOT rolsuper AND rolname <> current_user
                AND has_table_privilege(oid, 'vt_account_set_session', 'UPDATE')
                AND NOT pg_has_role(oid, (SELECT relowner FROM pg_class WHERE oid = 'vt_account_set_session'::regclass), 'USAGE')
    LOOP
        EXECUTE format('REVOKE INSERT, UPDATE, DELETE, TRUNCATE ON vt_account_set_session FROM %I', r.rolname);
    END LOOP;
END
$$;
