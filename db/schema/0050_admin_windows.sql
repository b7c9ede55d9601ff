-- Captions of the user editor and the role rights editor.
INSERT INTO inf_headcaption (frmname, cname, ename, picname) VALUES
    ('FrmUserSet', '用户设置', 'User', ''),
    ('FrmRole_ModeSet', '权限角色设置', 'Role Rights', '')
ON CONFLICT (frmname) DO NOTHING;

-- The grants of a role are looked up by role when a role is opened, saved
-- or deleted.
CREATE INDEX IF NOT EXISTS inf_role_mode_role ON inf_role_mode (rolecodeid, yx);
