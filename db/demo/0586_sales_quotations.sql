-- The salesman's role (业务员, XIAOSHOU) makes quotations as the README says:
-- the air and the sea quotation commands, as the 销售 role has them.
INSERT INTO inf_qxtemp (cmdcodeid, roleid)
SELECT c.codeid, r.codeid
  FROM inf_role r JOIN inf_modecmd c ON c.modecode IN ('00100015', '00200015') AND c.type IN (0, 1) AND c.yx = 1
 WHERE r.cname = '业务员' AND r.yx = 1
ON CONFLICT DO NOTHING;

INSERT INTO inf_role_mode (rolecodeid, modecode, cmdcode, yx)
SELECT r.codeid, m.code,
       (SELECT string_agg(';' || upper(c.cmdkey::text) || c.type, '' ORDER BY c.type, c.cmdkey)
          FROM inf_modecmd c JOIN inf_qxtemp q ON q.cmdcodeid = c.codeid AND q.roleid = r.codeid
         WHERE c.modecode = m.code AND c.yx = 1),
       1
  FROM inf_role r
 CROSS JOIN inf_mode m
 WHERE r.cname = '业务员' AND r.yx = 1
   AND m.code IN ('00100015', '00200015')
ON CONFLICT (rolecodeid, modecode) DO UPDATE SET cmdcode = excluded.cmdcode, yx = 1;
