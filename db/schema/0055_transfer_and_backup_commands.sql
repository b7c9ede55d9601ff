-- The command names of export/import and backup: A imports and B exports;
-- C of backup creates a database from a backup file.
UPDATE inf_modecmd SET cmdname = '导入' WHERE modecode = '00050025' AND cmdkey = 'A' AND type = 0;
UPDATE inf_modecmd SET cmdname = '导出' WHERE modecode = '00050025' AND cmdkey = 'B' AND type = 0;
UPDATE inf_modecmd SET cmdname = '创建数据库' WHERE modecode = '00050030' AND cmdkey = 'C' AND type = 0;
