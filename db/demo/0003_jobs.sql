-- Demo jobs of the four business types, a few with fees, and a sales role
-- that sees the sea-export jobs and the customers only.
INSERT INTO a_gzzb (ywlsh, gzh, ywlx, gzhztmc, fyztmc, jsztmc, lrry, lrsj, sc)
SELECT j.no, j.no, j.ywlx,
       (ARRAY['新建', '已订舱', '已报关', '已出运', '已结束', '已取消'])[1 + (j.i * 7) % 6],
       CASE WHEN j.i % 3 = 0 THEN '费用完成' ELSE '未输入' END, '未结算', 'CAOZUO',
       timestamp '2026-11-01 09:00' + j.i * interval '7 hours', 0
  FROM (SELECT i, t.prefix || '2611' || lpad(i::text, 4, '0') AS no, t.ywlx
          FROM generate_series(1, 15) AS i
         CROSS JOIN (VALUES ('ME', '海运出口'), ('MI', '海运进口'), ('AE', '空运出口'), ('AI', '空运进口'))
               AS t (prefix, ywlx)) AS j
ON CONFLICT (ywlsh) DO NOTHING;

INSERT INTO a_wtjh2 (ywlsh, wtbh, wtrq, wtdwmc, zygmc, xhgmc, hkgsmc, hb, khrq, mawb, hawb,
                     js, mz, tj, xsy, czy)
SELECT g.ywlsh, 'WT' || g.ywlsh, g.lrsj::date,
       (ARRAY['上海远航国际贸易有限公司', '宁波海联进出口有限公司', '苏州精工电子有限公司',
              '杭州丝路服饰有限公司', 'O''Neil Trading Co., Ltd.'])[1 + length(g.ywlsh) % 2 + (right(g.ywlsh, 2)::int % 4)],
       CASE WHEN g.ywlx LIKE '海运%' THEN '上海' ELSE '上海浦东' END,
       (ARRAY['汉堡', '鹿特丹', '洛杉矶', '新加坡', '东京'])[1 + right(g.ywlsh, 2)::int % 5],
       CASE WHEN g.ywlx LIKE '海运%' THEN '中远海运' ELSE '东方航空' END,
       CASE WHEN g.ywlx LIKE '海运%' THEN 'COSCO PRIDE V.' || right(g.ywlsh, 3) ELSE 'MU' || right(g.ywlsh, 3) END,
       to_char(g.lrsj + interval '5 days', 'YYYY-MM-DD'),
       'MB' || g.ywlsh, 'HB' || g.ywlsh,
       (10 + right(g.ywlsh, 2)::int * 3)::text, (1200 + right(g.ywlsh, 2)::int * 37)::text,
       (8 + right(g.ywlsh, 2)::int)::text, '业务员小李', '操作员小王'
  FROM a_gzzb g
 WHERE g.lrry = 'CAOZUO'
ON CONFLICT (ywlsh) DO NOTHING;

INSERT INTO a_fyxx2 (ywlsh, type) SELECT ywlsh, 1 FROM a_wtjh2 WHERE ywlsh LIKE '__2611%';
INSERT INTO a_qtxx (ywlsh) SELECT ywlsh FROM a_wtjh2 WHERE ywlsh LIKE '__2611%';
INSERT INTO a_fwxx (ywlsh) SELECT ywlsh FROM a_wtjh2 WHERE ywlsh LIKE '__2611%';

-- Live fees on every third job: those jobs cannot be deleted.
INSERT INTO bus_expense (expenseid, consigncode, bdelflag)
SELECT 'FY' || g.ywlsh, g.ywlsh, 0 FROM a_gzzb g WHERE g.fyztmc = '费用完成' AND g.lrry = 'CAOZUO'
ON CONFLICT (expenseid) DO NOTHING;

INSERT INTO inf_role (codeid, cname, ename, bz, yx) VALUES (2, '业务员', 'Sales', '', 1)
ON CONFLICT (codeid) DO NOTHING;
SELECT setval(pg_get_serial_sequence('inf_role', 'codeid'), (SELECT max(codeid) FROM inf_role));
INSERT INTO inf_qxtemp (cmdcodeid, roleid)
SELECT codeid, 2 FROM inf_modecmd WHERE modecode IN ('00210020', '00020005', '00050045')
ON CONFLICT DO NOTHING;
INSERT INTO inf_role_mode (rolecodeid, modecode, cmdcode, yx)
SELECT 2, m.code,
       (SELECT string_agg(';' || c.cmdkey || c.type, '' ORDER BY c.type, c.cmdkey)
          FROM inf_modecmd c JOIN inf_qxtemp q ON q.cmdcodeid = c.codeid AND q.roleid = 2
         WHERE c.modecode = m.code AND c.yx = 1),
       1
  FROM inf_mode m
ON CONFLICT (rolecodeid, modecode) DO NOTHING;
UPDATE inf_user SET rolecode = '2;' WHERE userid = 'XIAOSHOU';
