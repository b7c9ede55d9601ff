-- The sea operators keep the papers of their jobs: they store, replace,
-- void and delete a job's attachments and scans (right N of 业务文件).
WITH role AS (
    SELECT codeid FROM inf_role WHERE cname = '海运操作' AND yx = 1
), cmds AS (
    SELECT c.codeid FROM inf_modecmd c
     WHERE c.yx = 1 AND c.modecode = '00060005' AND c.type = 0 AND c.cmdkey = 'N'
)
INSERT INTO inf_qxtemp (cmdcodeid, roleid)
SELECT cmds.codeid, role.codeid FROM cmds CROSS JOIN role
ON CONFLICT DO NOTHING;

INSERT INTO inf_role_mode (rolecodeid, modecode, cmdcode, yx)
SELECT r.codeid, '00060005',
       (SELECT string_agg(';' || upper(c.cmdkey::text) || c.type, '' ORDER BY c.type, c.cmdkey)
          FROM inf_modecmd c JOIN inf_qxtemp q ON q.cmdcodeid = c.codeid AND q.roleid = r.codeid
         WHERE c.modecode = '00060005' AND c.yx = 1),
       1
  FROM inf_role r
 WHERE r.cname = '海运操作' AND r.yx = 1
ON CONFLICT (rolecodeid, modecode) DO UPDATE SET cmdcode = excluded.cmdcode, yx = 1;
