-- What the README says the demo roles do: the sea operators keep the papers
-- and attachments of their jobs (N of 业务文件); the salesman's role (业务员,
-- XIAOSHOU) makes air and sea quotations, as the 销售 role does.
WITH wanted (role, module, types, keys) AS (
    VALUES ('海运操作', '00060005', ARRAY[0], ARRAY['N']),
           ('业务员', '00100015', ARRAY[0, 1], NULL),
           ('业务员', '00200015', ARRAY[0, 1], NULL)
)
INSERT INTO inf_qxtemp (cmdcodeid, roleid)
SELECT c.codeid, r.codeid
  FROM wanted w
  JOIN inf_role r ON r.cname = w.role AND r.yx = 1
  JOIN inf_modecmd c ON c.modecode = w.module AND c.yx = 1 AND c.type = ANY (w.types)
                    AND (w.keys IS NULL OR c.cmdkey::text = ANY (w.keys))
ON CONFLICT DO NOTHING;

INSERT INTO inf_role_mode (rolecodeid, modecode, cmdcode, yx)
SELECT r.codeid, m.code,
       (SELECT string_agg(';' || upper(c.cmdkey::text) || c.type, '' ORDER BY c.type, c.cmdkey)
          FROM inf_modecmd c JOIN inf_qxtemp q ON q.cmdcodeid = c.codeid AND q.roleid = r.codeid
         WHERE c.modecode = m.code AND c.yx = 1),
       1
  FROM (VALUES ('海运操作', '00060005'), ('业务员', '00100015'), ('业务员', '00200015')) AS w (role, module)
  JOIN inf_role r ON r.cname = w.role AND r.yx = 1
  JOIN inf_mode m ON m.code = w.module
ON CONFLICT (rolecodeid, modecode) DO UPDATE SET cmdcode = excluded.cmdcode, yx = 1;
