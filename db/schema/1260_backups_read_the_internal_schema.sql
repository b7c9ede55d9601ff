-- A backup runs with the desk's working login, and pg_dump locks and reads
-- every table, those of the internal schema too. The working login may read
-- that schema; it writes there only through the owner's functions, and may
-- call none of the schema's own.
REVOKE EXECUTE ON ALL FUNCTIONS IN SCHEMA vt_internal FROM PUBLIC;
ALTER DEFAULT PRIVILEGES IN SCHEMA vt_internal REVOKE EXECUTE ON FUNCTIONS FROM PUBLIC;

ALTER FUNCTION vt_limit_working_login(text) RENAME TO vt_limit_working_login_internal_unread;
CREATE FUNCTION vt_limit_working_login(p_role text) RETURNS void
LANGUAGE plpgsql SET search_path = public, pg_temp AS $$
BEGIN
    PERFORM vt_limit_working_login_internal_unread(p_role);
    EXECUTE format('GRANT USAGE ON SCHEMA vt_internal TO %I', p_role);
    EXECUTE format('GRANT SELECT ON ALL TABLES IN SCHEMA vt_internal TO %I', p_role);
    EXECUTE format('ALTER DEFAULT PRIVILEGES IN SCHEMA vt_internal GRANT SELECT ON TABLES TO %I', p_role);
    EXECUTE format('REVOKE EXECUTE ON FUNCTION vt_limit_working_login_internal_unread(text) FROM %I', p_role);
END
$$;
REVOKE EXECUTE ON FUNCTION vt_limit_working_login(text) FROM PUBLIC;

-- Working logins granted before this version.
DO $$
DECLARE
    r record;
BEGIN
    FOR r IN SELECT rolname FROM pg_roles
              WHERE NOT rolsuper AND rolname <> current_user AND rolcanlogin
                AND has_database_privilege(oid, current_database(), 'CONNECT')
                AND NOT pg_has_role(oid, (SELECT datdba FROM pg_database WHERE datname = current_database()), 'USAGE')
    LOOP
        EXECUTE format('GRANT USAGE ON SCHEMA vt_internal TO %I', r.rolname);
        EXECUTE format('GRANT SELECT ON ALL TABLES IN SCHEMA vt_internal TO %I', r.rolname);
        EXECUTE format('ALTER DEFAULT PRIVILEGES IN SCHEMA vt_internal GRANT SELECT ON TABLES TO %I', r.rolname);
    END LOOP;
END
$$;
