-- The air flows with a few steps, and the steps recorded on the first jobs.
INSERT INTO inf_busid (code, cname, type, sorder) VALUES
    ('00010020', '空运出口', 0, 1), ('00080005', '空运进口', 1, 2), ('00010055', '空运出口提单', 0, 3)
ON CONFLICT DO NOTHING;
INSERT INTO inf_busmanager (code, busid, cname, sorder) VALUES
    ('001', '00010020', '订舱', 1), ('001001', '00010020', '订舱成功', 1), ('001002', '00010020', '舱位不足', 2),
    ('002', '00010020', '报关', 2), ('002001', '00010020', '放行', 1),
    ('001', '00080005', '到货通知', 1), ('001001', '00080005', '已通知', 1)
ON CONFLICT DO NOTHING;
INSERT INTO a_kyywczlc (code, ywdh, ywlx, ywmcdm, czjgdm, czry, qksm, czrq, yx)
SELECT 'LC' || lpad((j.n * 10 + g)::text, 6, '0'), j.ywlsh, '00010020',
       CASE WHEN g % 2 = 0 THEN '002' ELSE '001' END, CASE WHEN g % 2 = 0 THEN '002001' ELSE '001001' END,
       '操作员小王', '', timestamp '2025-03-01 09:00:00' + g * interval '1 hour', CASE WHEN g % 5 = 0 THEN 0 ELSE 1 END
  FROM (SELECT ywlsh, row_number() OVER (ORDER BY ywlsh) AS n FROM a_gzzb WHERE ywlx = '空运出口') j
  JOIN generate_series(1, 3) g ON j.n <= 5
ON CONFLICT DO NOTHING;
