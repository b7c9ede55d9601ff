-- The numbering-rule editor's list layout, the job-lock rules of the two air
-- businesses with the server test that applies them, the mail window, and
-- the system-menu entries of these windows.

-- The rule by which a job of a business can no longer be changed:
-- busid 0 air export, 1 air import; stype 0 never, 1 hours after entry,
-- 2 on reaching a flow state, 3 by hand; skey the hours or the state's bfsid.
CREATE TABLE inf_modifyset (
    busid smallint PRIMARY KEY CHECK (busid IN (0, 1)),
    stype smallint NOT NULL DEFAULT 0 CHECK (stype BETWEEN 0 AND 3),
    skey  integer NOT NULL DEFAULT 0,
    bz    citext
);

-- True when the job's business has a rule that has locked it by now: more
-- than skey hours since the job was entered (rule 1), or the job's state is
-- the chosen state or one after it in its flow (rule 2). A rule by hand (3)
-- never locks by itself; the job states "已结束" and "已取消" freeze jobs anyway.
CREATE FUNCTION b_joblocked(p_ywlsh text) RETURNS boolean
LANGUAGE sql STABLE AS $$
    SELECT coalesce((
        SELECT CASE s.stype
                   WHEN 1 THEN g.lrsj IS NOT NULL AND s.skey > 0
                               AND g.lrsj + s.skey * interval '1 hour' <= localtimestamp
                   WHEN 2 THEN EXISTS (SELECT 1 FROM inf_busiflowstate st
                                         JOIN inf_busiflowstate cur
                                           ON cur.busid = st.busid AND cur.cname = g.gzhztmc
                                        WHERE st.bfsid = s.skey AND cur.sorder >= st.sorder)
                   ELSE false END
          FROM a_gzzb g
          JOIN inf_modifyset s
            ON s.busid = CASE g.ywlx WHEN '空运出口' THEN 0 WHEN '空运进口' THEN 1 END
         WHERE g.ywlsh = p_ywlsh::citext), false)
$$;

-- Modules of the two windows; U of the job-lock module lets a user go on
-- changing jobs that their rule has locked.
INSERT INTO inf_mode (code, cname) VALUES
    ('00090020', '不可更改状态设置'), ('00090025', '发送邮件');
INSERT INTO inf_modecmd (modecode, type, cmdkey, cmdname)
SELECT m.code, c.type, c.cmdkey, c.cmdname
  FROM (VALUES ('00090020'), ('00090025')) AS m (code)
 CROSS JOIN (VALUES (0, 'N', '新增保存'), (0, 'M', '修改'), (0, 'D', '删除'), (0, 'E', '导出'),
                    (0, 'P', '打印'), (1, 'F', '查询'), (2, 'F', '查询'), (3, 'F', '查询'))
       AS c (type, cmdkey, cmdname)
 ORDER BY m.code, c.type, c.cmdkey;
INSERT INTO inf_modecmd (modecode, type, cmdkey, cmdname) VALUES
    ('00090020', 0, 'U', '修改已锁定工作号');

INSERT INTO inf_qxtemp (cmdcodeid, roleid)
SELECT codeid, 1 FROM inf_modecmd WHERE modecode IN ('00090020', '00090025')
ON CONFLICT DO NOTHING;
INSERT INTO inf_role_mode (rolecodeid, modecode, cmdcode, yx)
SELECT 1, m.code,
       (SELECT string_agg(';' || c.cmdkey || c.type, '' ORDER BY c.type, c.cmdkey)
          FROM inf_modecmd c JOIN inf_qxtemp q ON q.cmdcodeid = c.codeid AND q.roleid = 1
         WHERE c.modecode = m.code AND c.yx = 1),
       1
  FROM inf_mode m
 WHERE m.code IN ('00090020', '00090025')
ON CONFLICT (rolecodeid, modecode) DO UPDATE SET cmdcode = excluded.cmdcode, yx = 1;

-- System menu entries.
INSERT INTO bus_modue (code, cname, memuid, moducode, xm) VALUES
    ('G03', '工具', '0', NULL, 1),
    ('G0301', '不可更改状态设置', '90020', '00090020', 1),
    ('G0302', '发送邮件', '90025', '00090025', 1);

INSERT INTO inf_headcaption (frmname, cname, ename, picname) VALUES
    ('frmAutoIDPreview', '编码规则设置', 'Numbering Rule', ''),
    ('FrmModifySet', '系统进入不可以更改状态的类型设置', 'Job Lock Rules', ''),
    ('frmMailTo', '发送邮件', 'Send Mail', '')
ON CONFLICT (frmname) DO NOTHING;

-- The default layout (user '') of the rule list.
INSERT INTO sys_gridmode (userid, objectname, fieldname, cname, ename, horizontal, width, showorder, visible,
                          datatype, locked)
VALUES ('', 'AutoID', 'IDType', '编码类型', 'Type', 0, 12, 1, 0, '', 1),
       ('', 'AutoID', 'IDID', '规则号', 'Rule ID', 1, 8, 2, 0, '', 1),
       ('', 'AutoID', 'IDRule', '规则字串', 'Rule', 0, 28, 3, 1, '', 1),
       ('', 'AutoID', 'IDPreview', '编码预览', 'Preview', 0, 22, 4, 1, '', 1),
       ('', 'AutoID', 'MaxValue', '序号位数', 'Digits', 1, 8, 5, 1, '', 1),
       ('', 'AutoID', 'IDMode', '计数方法', 'Counting', 0, 10, 6, 1, '', 1),
       ('', 'AutoID', 'IDCounter', '当前序号', 'Counter', 1, 10, 7, 1, '', 1),
       ('', 'AutoID', 'Nullity', '状态', 'State', 2, 6, 8, 1, '', 1);
