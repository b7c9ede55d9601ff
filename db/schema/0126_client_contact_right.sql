-- The job windows show the client's contact person, telephone and fax only
-- to holders of C on their module; the role editor grants it like any other
-- command.
INSERT INTO inf_modecmd (modecode, type, cmdkey, cmdname)
SELECT m.code, 0, 'C', '查看委托单位联系方式'
  FROM (VALUES ('00210020'), ('00010020')) AS m (code)
 WHERE NOT EXISTS (SELECT 1 FROM inf_modecmd x WHERE x.modecode = m.code AND x.type = 0 AND x.cmdkey = 'C');
