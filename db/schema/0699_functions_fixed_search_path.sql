-- Every function of the schema finds the tables it reads through a fixed
-- search path with the temporary schema last, so that a temporary table of
-- the same name can never stand in for a real one, whoever calls it.
-- Immutable SQL helpers that are a bare expression (isnull, left, len...)
-- read no table and keep no path of their own: the planner inlines them
-- into the statements that use them, which a fixed path would prevent.
-- Functions of the extensions are theirs. Later files give each new
-- function the same clause.
DO $$
DECLARE
    r record;
BEGIN
    FOR r IN
        SELECT p.oid::regprocedure AS signature, p.prokind
          FROM pg_proc p
          JOIN pg_namespace n ON n.oid = p.pronamespace
          JOIN pg_language l ON l.oid = p.prolang
         WHERE n.nspname = 'public'
           AND p.prokind IN ('f', 'p')
           AND NOT EXISTS (SELECT 1 FROM pg_depend d
                            WHERE d.classid = 'pg_proc'::regclass AND d.objid = p.oid AND d.deptype = 'e')
           AND NOT (l.lanname = 'sql' AND p.provolatile = 'i' AND NOT p.prosecdef
                    AND p.prosrc !~* '\m(from|join|into|update|table)\M')
           AND NOT coalesce(p.proconfig, '{}') @> ARRAY['search_path=public, pg_temp']
         ORDER BY 1
    LOOP
        EXECUTE format('ALTER %s %s SET search_path = public, pg_temp',
                       CASE r.prokind WHEN 'p' THEN 'PROCEDURE' ELSE 'FUNCTION' END, r.signature);
    END LOOP;
END
$$;
