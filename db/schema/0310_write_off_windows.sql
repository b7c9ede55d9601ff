-- The write-off windows: the commands of the workbench and of the receipts
-- list, granted to the administrators' role, their menu entries and the
-- window captions.
INSERT INTO inf_modecmd (modecode, type, cmdkey, cmdname)
SELECT c.modecode, c.type, c.cmdkey, c.cmdname
  FROM (VALUES ('00070025', 0, 'F', '加入费用'), ('00070025', 0, 'N', '执行核销'),
               ('00070030', 0, 'N', '新建收付'), ('00070030', 0, 'D', '作废收付'),
               ('00070030', 0, 'H', '查看核销历史'), ('00070030', 0, 'F', '搜索'),
               ('00070030', 0, 'E', '导出'))
       AS c (modecode, type, cmdkey, cmdname)
 WHERE NOT EXISTS (SELECT 1 FROM inf_modecmd x WHERE x.modecode = c.modecode AND x.cmdkey = c.cmdkey);
INSERT INTO inf_qxtemp (cmdcodeid, roleid)
SELECT codeid, 1 FROM inf_modecmd WHERE modecode IN ('00070025', '00070030')
ON CONFLICT DO NOTHING;
INSERT INTO inf_role_mode (rolecodeid, modecode, cmdcode, yx)
SELECT 1, m.code,
       (SELECT string_agg(';' || c.cmdkey || c.type, '' ORDER BY c.type, c.cmdkey)
          FROM inf_modecmd c JOIN inf_qxtemp q ON q.cmdcodeid = c.codeid AND q.roleid = 1
         WHERE c.modecode = m.code AND c.yx = 1),
       1
  FROM (VALUES ('00070025'), ('00070030')) AS m (code)
ON CONFLICT (rolecodeid, modecode) DO UPDATE SET cmdcode = excluded.cmdcode, yx = 1;

INSERT INTO bus_modue (code, cname, memuid, moducode, xm) VALUES
    ('B03', '核销', '0', NULL, 1),
    ('B0301', '费用核销', '70100', '00070025', 1),
    ('B0302', '实收实付', '70101', '00070030', 1)
ON CONFLICT (code) DO NOTHING;

INSERT INTO inf_headcaption (frmname, cname, ename, picname) VALUES
    ('frmExpenseAmortizeIncome', '实际收支', 'Receipt', ''),
    ('frmExpenseAmortizeIncomeSelect', '收付凭证号录入', 'Receipt Picker', ''),
    ('frmIncomeDetail', 'IncomeDetail', 'Receipt Detail', ''),
    ('frmExpenseAmortizeSearch', '费用核销', 'Write-off Fees', ''),
    ('frmExpenseAmortizeCo', '尚未结清费用单位列表', 'Open Parties', ''),
    ('frmAmortizeHistory1', '费用核销历史记录', 'Fee Write-off History', ''),
    ('frmAmortizeHistory2', '核销历史', 'Receipt Write-off History', '')
ON CONFLICT (frmname) DO NOTHING;
