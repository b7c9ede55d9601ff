-- Who entered an operation step or a job note, by user ID: only that user
-- may void it, and display names are not unique.
ALTER TABLE a_kyywczlc ADD COLUMN IF NOT EXISTS czryid citext;
ALTER TABLE bus_gzhsm ADD COLUMN IF NOT EXISTS operterid citext;

-- Rows entered before: the user whose name is the only one to match.
UPDATE a_kyywczlc l
   SET czryid = (SELECT u.userid FROM inf_user u WHERE u.cname = l.czry)
 WHERE l.czryid IS NULL
   AND (SELECT count(*) FROM inf_user u WHERE u.cname = l.czry) = 1;
UPDATE bus_gzhsm n
   SET operterid = (SELECT u.userid FROM inf_user u WHERE upper(u.cname) = upper(n.operter))
 WHERE n.operterid IS NULL
   AND (SELECT count(*) FROM inf_user u WHERE upper(u.cname) = upper(n.operter)) = 1;

-- The bill flow is a rights module of its own: its right "N" lets a user
-- record bill steps and save or clear bills. The administrator holds it.
INSERT INTO inf_mode (code, cname) VALUES ('00010055', '提单流程') ON CONFLICT (code) DO NOTHING;
INSERT INTO inf_modecmd (modecode, type, cmdkey, cmdname)
SELECT '00010055', 0, 'N', '新增保存'
 WHERE NOT EXISTS (SELECT 1 FROM inf_modecmd x WHERE x.modecode = '00010055' AND x.type = 0 AND x.cmdkey = 'N');
INSERT INTO inf_qxtemp (cmdcodeid, roleid) SELECT codeid, 1 FROM inf_modecmd WHERE modecode = '00010055'
ON CONFLICT DO NOTHING;
INSERT INTO inf_role_mode (rolecodeid, modecode, cmdcode, yx)
SELECT 1, '00010055',
       (SELECT string_agg(';' || c.cmdkey || c.type, '' ORDER BY c.type, c.cmdkey)
          FROM inf_modecmd c JOIN inf_qxtemp q ON q.cmdcodeid = c.codeid AND q.roleid = 1
         WHERE c.modecode = '00010055' AND c.yx = 1),
       1
ON CONFLICT (rolecodeid, modecode) DO UPDATE SET cmdcode = excluded.cmdcode, yx = 1;
