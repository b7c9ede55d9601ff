-- The write-off records: their search and export commands (granted to the
-- administrators' role), the menu entry of the record window and the
-- captions of the record window and of a job's write-off summary.
INSERT INTO inf_modecmd (modecode, type, cmdkey, cmdname)
SELECT c.modecode, c.type, c.cmdkey, c.cmdname
  FROM (VALUES ('00070045', 0, 'F', '搜索'), ('00070045', 0, 'E', '导出'))
       AS c (modecode, type, cmdkey, cmdname)
 WHERE NOT EXISTS (SELECT 1 FROM inf_modecmd x WHERE x.modecode = c.modecode AND x.cmdkey = c.cmdkey);
INSERT INTO inf_qxtemp (cmdcodeid, roleid)
SELECT codeid, 1 FROM inf_modecmd WHERE modecode = '00070045'
ON CONFLICT DO NOTHING;
INSERT INTO inf_role_mode (rolecodeid, modecode, cmdcode, yx)
SELECT 1, '00070045',
       (SELECT string_agg(';' || c.cmdkey || c.type, '' ORDER BY c.type, c.cmdkey)
          FROM inf_modecmd c JOIN inf_qxtemp q ON q.cmdcodeid = c.codeid AND q.roleid = 1
         WHERE c.modecode = '00070045' AND c.yx = 1),
       1
ON CONFLICT (rolecodeid, modecode) DO UPDATE SET cmdcode = excluded.cmdcode, yx = 1;

INSERT INTO bus_modue (code, cname, memuid, moducode, xm) VALUES
    ('B0303', '核销记录查询', '70150', '00070045', 1)
ON CONFLICT (code) DO NOTHING;

INSERT INTO inf_headcaption (frmname, cname, ename, picname) VALUES
    ('frmAmortizeHistory3', '核销记录查询', 'Write-off Records', ''),
    ('frmConsignApportion', '核销情况统计', 'Job Write-offs', '')
ON CONFLICT (frmname) DO NOTHING;
