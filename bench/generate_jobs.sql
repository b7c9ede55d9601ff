-- Demo load for the list benchmark: :jobs jobs (default 100000) spread over
-- the four business types and the job states, each with its header and
-- service rows; every tenth job has a live fee. Not part of the demo rows.
--   psql -h <server> -d <database> -v jobs=100000 -f bench/generate_jobs.sql
\if :{?jobs}
\else
\set jobs 100000
\endif
BEGIN;
INSERT INTO a_gzzb (ywlsh, gzh, ywlx, gzhztmc, fyztmc, jsztmc, lrry, lrsj, sc)
SELECT 'BJ' || lpad(g::text, 7, '0'), 'BJ' || lpad(g::text, 7, '0'),
       (ARRAY['海运出口', '海运进口', '空运出口', '空运进口'])[1 + g % 4],
       (ARRAY['新建', '已订舱', '已报关', '已出运', '已结束', '已取消'])[1 + (g / 4) % 6],
       CASE WHEN g % 10 = 0 THEN '费用完成' ELSE '未输入' END, '未结算', 'ADMIN',
       timestamp '2025-01-01' + g * interval '5 minutes', CASE WHEN g % 50 = 0 THEN 1 ELSE 0 END
  FROM generate_series(1, :jobs) AS g
ON CONFLICT (ywlsh) DO NOTHING;
INSERT INTO a_wtjh2 (ywlsh, wtbh, wtrq, wtdwmc, zygmc, xhgmc, hkgsmc, hb, khrq, mawb, hawb, js, mz, tj, xsy, czy)
SELECT 'BJ' || lpad(g::text, 7, '0'), 'WT' || g, date '2025-01-01' + g / 300,
       (ARRAY['上海远航国际贸易有限公司', '宁波海联进出口有限公司', '苏州精工电子有限公司', '杭州丝路服饰有限公司',
              '青岛北方机械有限公司', '深圳南海电子有限公司', '厦门鹭岛贸易有限公司'])[1 + g % 7] || (g % 311),
       '上海', (ARRAY['汉堡', '鹿特丹', '洛杉矶', '新加坡', '东京', '釜山', '迪拜'])[1 + g % 7],
       (ARRAY['中远海运', '马士基', '地中海航运', '东方航空'])[1 + g % 4],
       'VOY' || (g % 977), to_char(date '2025-01-01' + g / 300 + 5, 'YYYY-MM-DD'),
       'MB' || lpad(g::text, 9, '0'), 'HB' || lpad(g::text, 9, '0'),
       (g % 200 + 1)::text, (g % 9000 + 100)::text, (g % 60 + 1)::text, '业务员小李', '操作员小王'
  FROM generate_series(1, :jobs) AS g
ON CONFLICT (ywlsh) DO NOTHING;
INSERT INTO a_fwxx (ywlsh) SELECT 'BJ' || lpad(g::text, 7, '0') FROM generate_series(1, :jobs) AS g
ON CONFLICT (ywlsh) DO NOTHING;
INSERT INTO a_qtxx (ywlsh) SELECT 'BJ' || lpad(g::text, 7, '0') FROM generate_series(1, :jobs) AS g
ON CONFLICT (ywlsh) DO NOTHING;
INSERT INTO a_fyxx2 (ywlsh, type) SELECT 'BJ' || lpad(g::text, 7, '0'), 1 FROM generate_series(1, :jobs) AS g
ON CONFLICT (ywlsh) DO NOTHING;
INSERT INTO bus_expense (expenseid, consigncode, bdelflag)
SELECT 'BJFY' || g, 'BJ' || lpad(g::text, 7, '0'), 0 FROM generate_series(10, :jobs, 10) AS g
ON CONFLICT (expenseid) DO NOTHING;
COMMIT;
ANALYZE a_gzzb;
ANALYZE a_wtjh2;
ANALYZE a_fwxx;
ANALYZE a_qtxx;
ANALYZE a_fyxx2;
