-- The sea operators' daily fee work: in the job fee window they list, enter,
-- edit, delete and confirm their own fees (receivable and payable), see and
-- make the bills of their jobs and confirm them with the customer, and
-- reach the fee list and the bills. The fee window's own commands (fee
-- confirmation, fee state, profit) are the air-export module's B, J and G.
WITH role AS (
    SELECT codeid FROM inf_role WHERE cname = '海运操作' AND yx = 1
), cmds AS (
    SELECT c.codeid
      FROM inf_modecmd c
     WHERE c.yx = 1
       AND ((c.modecode = '00070005' AND c.type = 1 AND c.cmdkey IN ('A', 'B', 'C', 'D', 'E', 'F', 'G', 'H'))
         OR (c.modecode = '00070005' AND c.type = 0 AND c.cmdkey IN ('N', 'Z', 'M'))
         OR (c.modecode = '00070010' AND c.type = 0 AND c.cmdkey IN ('N', 'M', 'P'))
         OR (c.modecode = '00070010' AND c.type = 1 AND c.cmdkey = 'F')
         OR (c.modecode = '00010020' AND c.type = 0 AND c.cmdkey IN ('B', 'J', 'G')))
)
INSERT INTO inf_qxtemp (cmdcodeid, roleid)
SELECT cmds.codeid, role.codeid FROM cmds CROSS JOIN role
ON CONFLICT DO NOTHING;

INSERT INTO inf_role_mode (rolecodeid, modecode, cmdcode, yx)
SELECT r.codeid, m.code,
       (SELECT string_agg(';' || upper(c.cmdkey::text) || c.type, '' ORDER BY c.type, c.cmdkey)
          FROM inf_modecmd c JOIN inf_qxtemp q ON q.cmdcodeid = c.codeid AND q.roleid = r.codeid
         WHERE c.modecode = m.code AND c.yx = 1),
       1
  FROM inf_role r
 CROSS JOIN inf_mode m
 WHERE r.cname = '海运操作' AND r.yx = 1
   AND m.code IN ('00070005', '00070010', '00010020')
ON CONFLICT (rolecodeid, modecode) DO UPDATE SET cmdcode = excluded.cmdcode, yx = 1;
