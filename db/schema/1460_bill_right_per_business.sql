-- Each business's bills answer to its own bill module: air-export bills to
-- 00010055, sea-export bills to 00210055, the bills of the import
-- businesses to the business's own module. A role that may save a
-- business's jobs may save that business's bills, and no other's: the grant
-- follows the job module it comes from, where it used to give the air bill
-- module to a role of any business.
CREATE OR REPLACE FUNCTION grant_bill_right_with_job_rights() RETURNS void
LANGUAGE sql SET search_path = public, pg_temp AS $$
WITH pair (jobmode, billmode) AS (
    VALUES ('00010020', '00010055'), ('00210020', '00210055')
), w AS (
    SELECT DISTINCT m.rolecodeid AS roleid, p.billmode
      FROM inf_role_mode m
      JOIN pair p ON p.jobmode = m.modecode
      JOIN inf_role r ON r.codeid = m.rolecodeid
     WHERE m.yx = 1
       AND m.cmdcode LIKE '%;N0%'
), q AS (
    INSERT INTO inf_qxtemp (cmdcodeid, roleid)
    SELECT c.codeid, w.roleid
      FROM w JOIN inf_modecmd c ON c.modecode = w.billmode AND c.type = 0 AND c.cmdkey = 'N'
    ON CONFLICT DO NOTHING
)
INSERT INTO inf_role_mode (rolecodeid, modecode, cmdcode, yx)
SELECT w.roleid, w.billmode, ';N0', 1 FROM w
ON CONFLICT (rolecodeid, modecode) DO UPDATE
   SET cmdcode = CASE WHEN coalesce(inf_role_mode.cmdcode, '') LIKE '%;N0%' THEN inf_role_mode.cmdcode
                      ELSE coalesce(inf_role_mode.cmdcode, '') || ';N0' END,
       yx = 1;
$$;

SELECT grant_bill_right_with_job_rights();
