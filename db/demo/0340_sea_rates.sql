-- Sea rates from Shanghai by two carriers to three ports in the three usual
-- container types, the corrections of those types, and one quotation.
UPDATE inf_container
   SET sqjxzz = CASE cname WHEN '20’GP' THEN 50 ELSE 80 END,
       bjxzz = CASE cname WHEN '20’GP' THEN 20 ELSE 40 END
 WHERE cname IN ('20’GP', '40’GP', '40’HQ') AND sqjxzz = 0 AND bjxzz = 0;

WITH carrier AS (
    SELECT khbm, coalesce(zwjc, zwqc, khbm) AS name, row_number() OVER (ORDER BY khbm) AS n
      FROM d_khzb WHERE sc = 0 ORDER BY khbm LIMIT 2
), dest (p, portid, base) AS (
    VALUES (1, 'DEHAM', 1150), (2, 'NLRTM', 1100), (3, 'USLAX', 1650)
), ctype AS (
    SELECT cid, cname, sqjxzz, bjxzz, CASE cname WHEN '20’GP' THEN 1.0 WHEN '40’GP' THEN 1.8 ELSE 1.9 END AS f,
           row_number() OVER (ORDER BY cid) AS t
      FROM inf_container WHERE cname IN ('20’GP', '40’GP', '40’HQ')
)
INSERT INTO seae_dj (bh, lxdm, lxmc, hxdm, hxmc, cgsdm, cgsmc, xxdm, xxmc, yj, bz, zygdm, zygmc, gq, xhgdm, xhgmc,
                     etd, ystk, sxrq, sxrq1, bzh, xgsj, xgrxm, yj1, yftk, mlxzz, xyh, cls, bjxzz, sc)
SELECT 'DJS' || c.n || d.p || t.t, '0096', '海运费', p.lineid, p.lineid, c.khbm, c.name, t.cid, t.cname,
       round(d.base * t.f + c.n * 25), 'USD', 'CNSHA', '上海', '洋山', p.portid, p.cname,
       CASE d.p WHEN 3 THEN '周三' ELSE '周五' END, 'CY-CY', date_trunc('month', localtimestamp)::date,
       CASE WHEN c.n = 1 THEN DATE '2100-01-01' ELSE (date_trunc('month', localtimestamp) + interval '2 months')::date END,
       CASE WHEN d.p = 1 AND t.t = 1 THEN '含港杂' ELSE '' END, localtimestamp(0), '系统管理员',
       round(d.base * t.f + c.n * 25) + t.sqjxzz, 'FREIGHT PREPAID', t.sqjxzz, 'SEA-' || c.n, '周三截关', t.bjxzz, 0
  FROM carrier c CROSS JOIN dest d JOIN inf_port p ON p.portid = d.portid CROSS JOIN ctype t
ON CONFLICT (bh) DO NOTHING;

INSERT INTO seae_bjd (bjbh, khdm, khmc, xgsj, xgrxm, sc, khqr, sh, ksy, jsy)
SELECT 'BJS0001', k.khbm, coalesce(k.zwqc, k.khbm), localtimestamp(0), '系统管理员', 0, 0, 1,
       '感谢贵司一直以来的支持，现报价如下：', '以上报价以船公司最终确认为准。'
  FROM (SELECT khbm, zwqc FROM d_khzb WHERE sc = 0 ORDER BY khbm DESC LIMIT 1) k
ON CONFLICT (bjbh) DO NOTHING;

INSERT INTO seae_bjmx (bjbh, bh, lxdm, lxmc, hxdm, hxmc, cgsdm, cgsmc, xxdm, xxmc, yj, bz, zygdm, zygmc, gq, zzgdm,
                       zzgmc, xhgdm, xhgmc, yftk, etd, ystk, sxrq, sxrq1, bzh, dlgsdm, dlgsmc, xgsj, xgrxm, yj1, mlxzz,
                       bjxzz, bj, xyh, cls, sc)
SELECT 'BJS0001', bh, lxdm, lxmc, hxdm, hxmc, cgsdm, cgsmc, xxdm, xxmc, yj, bz, zygdm, zygmc, gq, zzgdm, zzgmc,
       xhgdm, xhgmc, yftk, etd, ystk, sxrq, sxrq1, bzh, dlgsdm, dlgsmc, localtimestamp(0), xgrxm, yj1, mlxzz, bjxzz,
       yj1 + bjxzz, xyh, cls, 0
  FROM seae_dj WHERE bh LIKE 'DJS%' AND EXISTS (SELECT 1 FROM seae_bjd WHERE bjbh = 'BJS0001')
ON CONFLICT (bjbh, bh) DO NOTHING;
