-- The bill-of-lading flow's steps, a few bill records on the first air jobs,
-- and second and third bill addresses for the first clients.
INSERT INTO inf_busmanager (code, busid, cname, sorder) VALUES
    ('001', '00010055', '制单', 1), ('001001', '00010055', '已制单', 1),
    ('002', '00010055', '签发', 2), ('002001', '00010055', '已签发', 1)
ON CONFLICT DO NOTHING;
INSERT INTO a_kyywczlc (code, ywdh, ywlx, ywmcdm, czjgdm, czry, qksm, czrq, yx)
SELECT 'TD' || lpad((j.n * 10 + g)::text, 6, '0'), j.ywlsh, '00010055',
       CASE WHEN g = 1 THEN '001' ELSE '002' END, CASE WHEN g = 1 THEN '001001' ELSE '002001' END,
       CASE WHEN g = 1 THEN '系统管理员' ELSE '操作员小王' END, CASE WHEN g = 1 THEN '主单已核对' ELSE '' END,
       timestamp '2025-03-02 10:00:00' + g * interval '90 minutes', CASE WHEN g = 2 AND j.n = 1 THEN 0 ELSE 1 END
  FROM (SELECT ywlsh, row_number() OVER (ORDER BY ywlsh) AS n FROM a_gzzb WHERE ywlx = '空运出口') j
  JOIN generate_series(1, 2) g ON j.n <= 5
ON CONFLICT DO NOTHING;
INSERT INTO d_khtdxx (khbm, xh, tddzxx)
SELECT z.khbm, x.xh, z.ywqc || E'\n' || CASE x.xh WHEN 2 THEN 'WAREHOUSE: ' ELSE 'BRANCH OFFICE: ' END || coalesce(z.dzmc, '')
  FROM d_khzb z CROSS JOIN (VALUES (2), (3)) AS x(xh)
 WHERE z.khbm IN ('WT001', 'WT002', 'SH001')
ON CONFLICT DO NOTHING;
