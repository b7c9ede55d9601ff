-- The default other charges, and one air quotation for a client of grade
-- A over the demo rates to Los Angeles and Hamburg, priced from their
-- authorised prices at 90 %, with its own other charges.
INSERT INTO e_qtfy (fydm, fyje, fybb, bz)
SELECT t.fydm, t.fyje, t.fybb, t.bz
  FROM (VALUES ('3202', 50.00, 'CNY', '每票'), ('3201', 120.00, 'CNY', '按票收取')) AS t (fydm, fyje, fybb, bz)
 WHERE NOT EXISTS (SELECT 1 FROM e_qtfy);

WITH client AS (
    SELECT khbm, zwqc FROM d_khzb WHERE sh = 1 ORDER BY khbm LIMIT 1
)
INSERT INTO e_bjd (bjbh, khdm, khmc, ksy, jsy, sc, khqr, sh, consigncode, bz, cjsj, cjry, qtfy)
SELECT 'BJ25010001', c.khbm, c.zwqc, '感谢贵司一直以来的支持，现将空运价格报上：', '以上价格如有变动，以航空公司通知为准。',
       0, 0, 0, '', '', localtimestamp(0), '系统管理员', '文件费:50.00CNY' || chr(9) || '码头操作费:120.00CNY' || chr(9)
  FROM client c
ON CONFLICT (bjbh) DO NOTHING;

INSERT INTO e_bjmx (bjbh, bh, bjbl, bjxzz, cm, cn, c0, c100, c300, c500, c1000, c3000,
                    cmbb, cnbb, c0bb, c100bb, c300bb, c500bb, c1000bb, c3000bb, ky)
SELECT 'BJ25010001', d.bh, 0.9, 0,
       round(d.cmsqj * 0.9, 4), round(d.cnsqj * 0.9, 4), round(d.c0sqj * 0.9, 4), round(d.c100sqj * 0.9, 4),
       round(d.c300sqj * 0.9, 4), round(d.c500sqj * 0.9, 4), round(d.c1000sqj * 0.9, 4), round(d.c3000sqj * 0.9, 4),
       d.cmbb, d.cnbb, d.c0bb, d.c100bb, d.c300bb, d.c500bb, d.c1000bb, d.c3000bb, 1
  FROM e_dj d
 WHERE d.bh IN ('DJ25010001', 'DJ25010002') AND EXISTS (SELECT 1 FROM e_bjd WHERE bjbh = 'BJ25010001')
ON CONFLICT (bjbh, bh) DO NOTHING;

INSERT INTO e_bjxm (bjbh, xmdm, xmmc, xz, sfileld, bjlist, sorder)
SELECT 'BJ25010001', xmdm, xmmc, xz, sfileld, bjlist, sorder FROM e_bjxm
 WHERE bjbh = '' AND EXISTS (SELECT 1 FROM e_bjd WHERE bjbh = 'BJ25010001')
ON CONFLICT (bjbh, xmdm) DO NOTHING;

INSERT INTO e_qtfybj (bjbh, fydm, fyje, fybb, bz)
SELECT 'BJ25010001', t.fydm, t.fyje, t.fybb, t.bz
  FROM (VALUES ('3202', 50.00, 'CNY', '每票'), ('3201', 120.00, 'CNY', '按票收取')) AS t (fydm, fyje, fybb, bz)
 WHERE EXISTS (SELECT 1 FROM e_bjd WHERE bjbh = 'BJ25010001')
   AND NOT EXISTS (SELECT 1 FROM e_qtfybj WHERE bjbh = 'BJ25010001');
