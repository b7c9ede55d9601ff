-- A job's save writes its bills, and its bill window saves them: a role
-- that may save jobs (right N of a job module) may save bills too (right N
-- of the bill flow). The function grants it to every such role; the setup
-- runs it here for the roles an account set has, the demo rows after they
-- add their roles. A role that holds it already is left as it is.
CREATE OR REPLACE FUNCTION grant_bill_right_with_job_rights() RETURNS void
LANGUAGE sql AS $$
WITH w AS (
    SELECT DISTINCT m.rolecodeid AS roleid
      FROM inf_role_mode m
      JOIN inf_role r ON r.codeid = m.rolecodeid
     WHERE m.yx = 1
       AND m.modecode IN ('00010020', '00080005', '00210020', '00280005')
       AND m.cmdcode LIKE '%;N0%'
), q AS (
    INSERT INTO inf_qxtemp (cmdcodeid, roleid)
    SELECT c.codeid, w.roleid
      FROM w JOIN inf_modecmd c ON c.modecode = '00010055' AND c.type = 0 AND c.cmdkey = 'N'
    ON CONFLICT DO NOTHING
)
INSERT INTO inf_role_mode (rolecodeid, modecode, cmdcode, yx)
SELECT w.roleid, '00010055', ';N0', 1 FROM w
ON CONFLICT (rolecodeid, modecode) DO UPDATE
   SET cmdcode = CASE WHEN coalesce(inf_role_mode.cmdcode, '') LIKE '%;N0%' THEN inf_role_mode.cmdcode
                      ELSE coalesce(inf_role_mode.cmdcode, '') || ';N0' END,
       yx = 1;
$$;

SELECT grant_bill_right_with_job_rights();
