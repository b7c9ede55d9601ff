-- Customer complaints, the audit right of the customer window, the rule
-- of which customers a user sees, and the complaint entries of the menu.

CREATE TABLE d_khtscl (
    tscode    citext PRIMARY KEY,
    khbm      citext,
    khmc      citext,
    tslxrxx   citext,
    tsnr      text,
    tssj      timestamp,
    jstsrxx   citext,
    jstssj    timestamp,
    yjclsj    timestamp,
    tscllxrxx citext,
    tssjclsj  timestamp,
    tscljg    citext,
    tsclyj    text,
    sc        smallint NOT NULL DEFAULT 0 CHECK (sc IN (0, 1)),
    lrsj      timestamp,
    lrry      citext
);
CREATE INDEX d_khtscl_khbm ON d_khtscl (khbm);

-- A user without the right to see every customer sees the customers granted
-- to him and every customer that is not a client: grants are only kept for
-- clients (the grant tab opens only for them). The customer list and the
-- customer lookup both ask this one function.
CREATE FUNCTION customer_visible(p_khbm citext, p_chkwtdw smallint, p_userid citext)
RETURNS boolean LANGUAGE sql STABLE AS $$
    SELECT coalesce(p_chkwtdw, 0) <> 1
        OR EXISTS (SELECT 1 FROM d_sqkh s WHERE s.khbm = p_khbm AND s.yhdm = p_userid)
$$;

-- The audit command of the customer window.
INSERT INTO inf_modecmd (modecode, type, cmdkey, cmdname)
SELECT '00020005', 0, 'Z', '审核'
WHERE NOT EXISTS (SELECT 1 FROM inf_modecmd WHERE modecode = '00020005' AND type = 0 AND cmdkey = 'Z');

INSERT INTO inf_qxtemp (cmdcodeid, roleid)
SELECT c.codeid, 1 FROM inf_modecmd c
WHERE c.modecode = '00020005' AND c.cmdkey = 'Z'
  AND NOT EXISTS (SELECT 1 FROM inf_qxtemp q WHERE q.cmdcodeid = c.codeid AND q.roleid = 1);

UPDATE inf_role_mode r
   SET cmdcode = (SELECT string_agg(';' || c.cmdkey || c.type, '' ORDER BY c.type, c.cmdkey)
                    FROM inf_modecmd c JOIN inf_qxtemp q ON q.cmdcodeid = c.codeid AND q.roleid = 1
                   WHERE c.modecode = r.modecode AND c.yx = 1)
 WHERE r.rolecodeid = 1 AND r.modecode = '00020005';

-- The complaint list beside the customer list, and both in the tree.
INSERT INTO bus_modue (code, cname, memuid, moducode, xm) VALUES
    ('D0102', '客户投诉', '20010', '00020010', 1),
    ('C21', '客户管理', '0', NULL, 1),
    ('C2101', '客户资料', '0', '00020005', 1),
    ('C2102', '客户投诉', '0', '00020010', 1)
ON CONFLICT (code) DO NOTHING;

INSERT INTO inf_headcaption (frmname, cname, ename, picname) VALUES
    ('FrmActor', '客户资料', 'Customer', ''),
    ('frmActorSearch', '客户查询', 'Customer Search', ''),
    ('FrmKHTSCL', '客户投诉处理', 'Customer Complaint', ''),
    ('FrmBZ', '备注', 'Remark', '')
ON CONFLICT (frmname) DO NOTHING;
