-- The bill list and the bills of one job in the menu (the bill module's
-- rights), and their captions.
INSERT INTO bus_modue (code, cname, memuid, moducode, xm) VALUES
    ('B0204', '帐单管理', '70077', '00070010', 1),
    ('B0205', '工作号帐单', '70078', '00070010', 1)
ON CONFLICT (code) DO NOTHING;

INSERT INTO inf_headcaption (frmname, cname, ename, picname) VALUES
    ('frmAccSelect', '帐单管理', 'Bills', ''),
    ('frmConsignAcc', '帐单管理', 'Bills of a Job', '')
ON CONFLICT (frmname) DO NOTHING;
