-- The internal schema is read by the account set's own working logins
-- only: the logins its database admits by name. A database made before this
-- version gave it to every login that could connect while it was made
-- (every working login of the server's other account sets), so its backups
-- named those logins and could not be restored where they did not exist,
-- and they could not be dropped.
DO $$
DECLARE
    r record;
BEGIN
    FOR r IN
        SELECT DISTINCT g.rolname
          FROM (SELECT a.grantee FROM pg_namespace n CROSS JOIN LATERAL aclexplode(n.nspacl) a
                 WHERE n.nspname = 'vt_internal'
                UNION
                SELECT a.grantee FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace
                       CROSS JOIN LATERAL aclexplode(c.relacl) a
                 WHERE n.nspname = 'vt_internal' AND a.grantee <> c.relowner) x
          JOIN pg_roles g ON g.oid = x.grantee
         WHERE NOT g.rolsuper AND g.rolname <> current_user
           AND g.oid <> (SELECT nspowner FROM pg_namespace WHERE nspname = 'vt_internal')
           AND g.oid <> (SELECT datdba FROM pg_database WHERE datname = current_database())
           AND NOT EXISTS (SELECT 1 FROM pg_database d CROSS JOIN LATERAL aclexplode(d.datacl) a
                            WHERE d.datname = current_database() AND a.grantee = g.oid AND a.privilege_type = 'CONNECT')
    LOOP
        EXECUTE format('REVOKE ALL ON ALL TABLES IN SCHEMA vt_internal FROM %I', r.rolname);
        EXECUTE format('REVOKE ALL ON SCHEMA vt_internal FROM %I', r.rolname);
    END LOOP;
    -- The default rights for tables the schema gets later, of every role
    -- whose defaults this login may change.
    FOR r IN
        SELECT DISTINCT pg_get_userbyid(d.defaclrole) AS owner, g.rolname
          FROM pg_default_acl d JOIN pg_namespace n ON n.oid = d.defaclnamespace
               CROSS JOIN LATERAL aclexplode(d.defaclacl) a JOIN pg_roles g ON g.oid = a.grantee
         WHERE n.nspname = 'vt_internal' AND a.grantee <> d.defaclrole AND NOT g.rolsuper
           AND pg_has_role(current_user, d.defaclrole, 'MEMBER')
           AND g.oid <> (SELECT datdba FROM pg_database WHERE datname = current_database())
           AND NOT EXISTS (SELECT 1 FROM pg_database db CROSS JOIN LATERAL aclexplode(db.datacl) c
                            WHERE db.datname = current_database() AND c.grantee = g.oid AND c.privilege_type = 'CONNECT')
    LOOP
        EXECUTE format('ALTER DEFAULT PRIVILEGES FOR ROLE %I IN SCHEMA vt_internal REVOKE ALL ON TABLES FROM %I',
                       r.owner, r.rolname);
    END LOOP;
END
$$;
