-- The bill-of-lading lists of the main window: a tree item each under the
-- air- and sea-export groups, granted through their own modules.
INSERT INTO inf_mode (code, cname) VALUES
    ('00010055', '空运出口提单'), ('00210055', '海运出口提单')
ON CONFLICT (code) DO NOTHING;
INSERT INTO inf_modecmd (modecode, type, cmdkey, cmdname)
SELECT m.code, c.type, c.cmdkey, c.cmdname
  FROM (VALUES ('00010055'), ('00210055')) AS m (code)
 CROSS JOIN (VALUES (0, 'N', '新增保存'), (0, 'M', '修改'), (0, 'D', '删除'), (0, 'E', '导出'),
                    (0, 'P', '打印'), (1, 'F', '查询'), (2, 'F', '查询'), (3, 'F', '查询'))
       AS c (type, cmdkey, cmdname)
 WHERE NOT EXISTS (SELECT 1 FROM inf_modecmd x WHERE x.modecode = m.code)
 ORDER BY m.code, c.type, c.cmdkey;

-- The administrator role holds every command, the new ones included.
INSERT INTO inf_qxtemp (cmdcodeid, roleid)
SELECT codeid, 1 FROM inf_modecmd WHERE modecode IN ('00010055', '00210055')
ON CONFLICT DO NOTHING;
INSERT INTO inf_role_mode (rolecodeid, modecode, cmdcode, yx)
SELECT 1, m.code,
       (SELECT string_agg(';' || c.cmdkey || c.type, '' ORDER BY c.type, c.cmdkey)
          FROM inf_modecmd c JOIN inf_qxtemp q ON q.cmdcodeid = c.codeid AND q.roleid = 1
         WHERE c.modecode = m.code AND c.yx = 1),
       1
  FROM inf_mode m
 WHERE m.code IN ('00010055', '00210055')
ON CONFLICT (rolecodeid, modecode) DO UPDATE SET cmdcode = excluded.cmdcode, yx = 1;

INSERT INTO bus_modue (code, cname, memuid, moducode, xm) VALUES
    ('C0102', '空运出口提单', '0', '00010055', 1),
    ('C1102', '海运出口提单', '0', '00210055', 1)
ON CONFLICT (code) DO NOTHING;
