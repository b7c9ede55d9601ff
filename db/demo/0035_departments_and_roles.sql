-- Demo departments, an operator role and a sales role, and two users who
-- hold them (passwords are each user's ID).
INSERT INTO inf_depart (code, bmdm, zwjc, cname, ename, ejc, tel, fax, bz, yx) VALUES
 ('01', 'SH', '上海公司', '上海总公司', 'SHANGHAI HEAD OFFICE', 'SHA', '021-50001000', '021-50001001', '', 1),
 ('0101', 'SH-OP', '操作部', '上海操作部', 'OPERATIONS', 'OPS', '021-50001010', '', '', 1),
 ('0102', 'SH-SA', '销售部', '上海销售部', 'SALES', 'SLS', '021-50001020', '', '', 1),
 ('0103', 'SH-FI', '财务部', '上海财务部', 'FINANCE', 'FIN', '021-50001030', '', '', 1),
 ('010101', 'SH-OPS', '海运操作组', '海运操作组', 'SEA OPERATIONS', 'SEA', '', '', '', 1),
 ('010102', 'SH-OPA', '空运操作组', '空运操作组', 'AIR OPERATIONS', 'AIR', '', '', '', 1),
 ('02', 'BJ', '北京公司', '北京分公司', 'BEIJING BRANCH', 'PEK', '010-60002000', '', '', 1),
 ('0201', 'BJ-OP', '操作部', '北京操作部', 'OPERATIONS', 'OPS', '', '', '', 1)
ON CONFLICT (code) DO NOTHING;

UPDATE inf_user SET depid = '01' WHERE userid = 'ADMIN' AND depid IS NULL;
UPDATE inf_user SET depid = '010101', rydm = 'WX' WHERE userid = 'CAOZUO' AND depid IS NULL;
UPDATE inf_user SET depid = '0102', rydm = 'LI' WHERE userid = 'XIAOSHOU' AND depid IS NULL;

WITH r AS (
    INSERT INTO inf_role (cname, ename, bz, yx)
    SELECT v.cname, v.ename, v.bz, 1
      FROM (VALUES ('海运操作', 'SEA OPERATOR', '海运进出口操作'),
                   ('销售', 'SALES', '客户与报价')) AS v (cname, ename, bz)
     WHERE NOT EXISTS (SELECT 1 FROM inf_role x WHERE x.cname = v.cname)
    RETURNING codeid, cname
), g AS (
    INSERT INTO inf_qxtemp (cmdcodeid, roleid)
    SELECT c.codeid, r.codeid
      FROM r JOIN inf_modecmd c
        ON (r.cname = '海运操作' AND c.modecode IN ('00210020', '00280005'))
        OR (r.cname = '销售' AND c.modecode IN ('00020005', '00100015', '00200015') AND c.type IN (0, 1))
    RETURNING cmdcodeid, roleid
), q AS (
    INSERT INTO inf_role_qy (rolecodeid, qy) SELECT codeid, ';01;' FROM r RETURNING rolecodeid
)
INSERT INTO inf_role_mode (rolecodeid, modecode, cmdcode, yx)
SELECT r.codeid, m.code,
       (SELECT string_agg(';' || upper(c.cmdkey::text) || c.type, '' ORDER BY c.type, c.cmdkey)
          FROM g JOIN inf_modecmd c ON c.codeid = g.cmdcodeid
         WHERE g.roleid = r.codeid AND c.modecode = m.code),
       1
  FROM r CROSS JOIN inf_mode m;

INSERT INTO inf_user (userid, cname, password, runrolecodeid, rolecode, depid, issales, nullity, rydm, zw, tel, email)
SELECT v.userid, v.cname, v.password, 0,
       (SELECT string_agg(codeid::text || ';', '' ORDER BY codeid) FROM inf_role WHERE cname = v.role AND yx = 1),
       v.depid, v.issales, 1, v.rydm,
       (SELECT codeid FROM inf_standardcodedetail WHERE codetype = 'ZWMC' AND codevalue = v.zw LIMIT 1),
       v.tel, v.email
  FROM (VALUES
   ('ZHANGHY', '张海燕', '$argon2id$v=19$m=65536,t=2,p=1$KtzjH3wyPHwmDrsDgxj3yw$El/5XIm0p2gd9uYE9D9/ukhPS42TDF4IgWgdpEKKYKw',
    '海运操作', '010101', 0, 'ZHY', '操作员', '021-50001011', 'ZHANGHY@EXAMPLE.COM'),
   ('CHENXS', '陈晓松', '$argon2id$v=19$m=65536,t=2,p=1$tjKEVnNYjEr3wXPTV2b8Pg$nvE3JLOWWqo2VRxVf8zhr37GujuDFbO9fZqWmDsvpQ4',
    '销售', '0102', 1, 'CXS', '业务员', '021-50001021', 'CHENXS@EXAMPLE.COM'))
   AS v (userid, cname, password, role, depid, issales, rydm, zw, tel, email)
ON CONFLICT (userid) DO NOTHING;
