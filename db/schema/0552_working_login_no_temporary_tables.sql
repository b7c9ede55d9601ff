-- No temporary tables for the working login, no objects of its own.
--
-- The program never makes one with the working login (the balances'
-- computation makes its own with the owner's rights). A temporary table is
-- found before the table of the same name that a trigger reads: a client's
-- own "bus_accountdetail" made a header's total the net of lines it had
-- made up. A trigger on a temporary table also ran the client's own code
-- inside a trigger, where some guards had trusted what they saw. The setup
-- no longer grants the right; working logins granted before this version
-- lose it here.
DO $$
DECLARE
    r record;
BEGIN
    FOR r IN SELECT a.grantee::regrole::text AS role
               FROM pg_database d CROSS JOIN LATERAL aclexplode(d.datacl) a
              WHERE d.datname = current_database() AND a.privilege_type = 'TEMPORARY'
                AND a.grantee <> 0 AND a.grantee <> d.datdba
                AND a.grantee <> (SELECT oid FROM pg_roles WHERE rolname = current_user)
                AND NOT (SELECT rolsuper FROM pg_roles WHERE oid = a.grantee)
    LOOP
        EXECUTE format('REVOKE TEMPORARY ON DATABASE %I FROM %s', current_database(), r.role);
    END LOOP;
END
$$;

-- Nor a function or table of its own in the shared schema that a trigger
-- could find before the schema's own (a database made by an older server
-- let every login create there).
REVOKE CREATE ON SCHEMA public FROM PUBLIC;
