-- Air rates from Shanghai by the first air carrier: one entry to three
-- destinations and one to Tokyo; the ratio of each salesman grade and
-- customer grade; the salesmen's grades.
INSERT INTO e_yjml (mlbl, mlxzz) SELECT 100, 0 WHERE NOT EXISTS (SELECT 1 FROM e_yjml);

INSERT INTO e_sqjlr (xsydj, xqjbl, xqjzz) VALUES ('初级', 120, 5), ('中级', 110, 2), ('高级', 105, 0)
ON CONFLICT (xsydj) DO NOTHING;
INSERT INTO e_bjlr (khdj, bjbl, bjxzz) VALUES ('A级客户', 90, 0), ('B级客户', 100, 2), ('C级客户', 110, 5)
ON CONFLICT (khdj) DO NOTHING;
UPDATE inf_user SET xsydj = '中级' WHERE userid = 'XIAOSHOU' AND xsydj IS NULL;
UPDATE inf_user SET xsydj = '高级' WHERE userid = 'CHENXS' AND xsydj IS NULL;

WITH carrier AS (
    SELECT khbm, zwjc FROM d_khzb WHERE chkhkgs = 1 ORDER BY khbm LIMIT 1
), dest (n, portid, rate45, rate100, rate300, rate500, rate1000) AS (
    VALUES (1, 'USLAX', 38.50, 33.00, 29.80, 27.60, 25.00),
           (2, 'DEHAM', 31.00, 27.40, 24.90, 23.10, 21.50),
           (3, 'SGSIN', 14.20, 11.80, 10.60, 9.90, 9.20),
           (4, 'JPTYO', 12.00, 9.50, 8.80, 8.20, 7.90)
)
INSERT INTO e_dj (bh, lxmc, hxdm, hxmc, cgsdm, cgsmc, zygdm, zygmc, xhgdm, xhgmc, jhd, sxrq, sxrq1, bzh,
                  xsyxm, xgsj, xgrxm, ty, yj1, hwlx, mlbl, mlxzz, xyh, jsdw, hb, hq,
                  cm, cn, c0, c100, c300, c500, c1000, c3000,
                  cmbb, cnbb, c0bb, c100bb, c300bb, c500bb, c1000bb, c3000bb,
                  cmsqj, cnsqj, c0sqj, c100sqj, c300sqj, c500sqj, c1000sqj, c3000sqj, yx)
SELECT 'DJ2501' || lpad(d.n::text, 4, '0'), '运费', l.lineid, l.lineid, c.khbm, c.zwjc, 'CNSHA', '上海',
       p.portid, p.cname, '', date_trunc('month', localtimestamp)::date,
       (date_trunc('month', localtimestamp) + interval '2 months')::date,
       CASE WHEN d.n = 1 THEN '每周二、四、六航班' ELSE '' END,
       '业务员小李', localtimestamp(0) - (d.n || ' hours')::interval, '系统管理员', 0, 0, '普通货物', 110, 2,
       CASE WHEN d.n < 4 THEN 'XY2025-01' ELSE 'XY2025-02' END, '承运人', '', '',
       320, d.rate45 + 4, d.rate45, d.rate100, d.rate300, d.rate500, d.rate1000, 0,
       'CNY', 'CNY', 'CNY', 'CNY', 'CNY', 'CNY', 'CNY', 'CNY',
       round(320 * 1.1 + 2, 4), round((d.rate45 + 4) * 1.1 + 2, 4), round(d.rate45 * 1.1 + 2, 4),
       round(d.rate100 * 1.1 + 2, 4), round(d.rate300 * 1.1 + 2, 4), round(d.rate500 * 1.1 + 2, 4),
       round(d.rate1000 * 1.1 + 2, 4), 0, 1
  FROM dest d CROSS JOIN carrier c
  JOIN inf_port p ON p.portid = d.portid
  JOIN inf_lane l ON l.lineid = p.lineid
ON CONFLICT (bh) DO NOTHING;
