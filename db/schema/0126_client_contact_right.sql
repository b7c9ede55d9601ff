-- The job windows show the client's contact person, telephone and fax only
-- to holders of C on their module; the role editor grants it like any other
-- command.
INSERT INTO inf_modecmd (modecode, type, cmdkey, cmdname)
SELECT m.code, 0, 'C', '查看委托单位联系方式'
  FROM (VALUES ('00210020'), ('00010020')) AS m (code)
 WHERE NOT EXISTS (SELECT 1 FROM inf_modecmd x WHERE x.modecode = m.code AND x.type = 0 AND x.cmdkey = 'C');

-- The administrator's role sees the client's contact details.
INSERT INTO inf_qxtemp (cmdcodeid, roleid)
SELECT codeid, 1 FROM inf_modecmd WHERE modecode IN ('00210020', '00010020') AND type = 0 AND cmdkey = 'C'
ON CONFLICT DO NOTHING;
INSERT INTO inf_role_mode (rolecodeid, modecode, cmdcode, yx)
SELECT 1, m.code,
       (SELECT string_agg(';' || c.cmdkey || c.type, '' ORDER BY c.type, c.cmdkey)
          FROM inf_modecmd c JOIN inf_qxtemp q ON q.cmdcodeid = c.codeid AND q.roleid = 1
         WHERE c.modecode = m.code AND c.yx = 1),
       1
  FROM inf_mode m
 WHERE m.code IN ('00210020', '00010020')
ON CONFLICT (rolecodeid, modecode) DO UPDATE SET cmdcode = excluded.cmdcode, yx = 1;
