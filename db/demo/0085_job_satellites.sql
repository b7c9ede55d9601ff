-- Demo rows of the job satellite windows: containers of the sea export
-- jobs, documents with their stages, notes and voyage legs.
INSERT INTO inf_standardcodedetail (codetype, codevalue, appendvalue, yx)
SELECT 'CardType', '核销单', '05', 1
 WHERE NOT EXISTS (SELECT 1 FROM inf_standardcodedetail WHERE codetype = 'CardType' AND codevalue = '核销单');

INSERT INTO tb_sea_ywlsh_container_info (vywlsh, vcontainertype, icontainernumber)
SELECT j.ywlsh, c.t, c.n
  FROM a_gzzb j CROSS JOIN (VALUES ('20’GP', 2), ('40’HC', 1)) AS c (t, n)
 WHERE j.ywlx = '海运出口' AND right(j.ywlsh, 2)::int <= 5;

INSERT INTO bus_filemanager (code, jobcode, cardtype, cardtypename, ssgs, fileno, js, jsstate, jsdate, jsjbr, scf,
                             sc, scstate, scdate, scjbr, jsf, th, thstate, back, backstate,
                             wtdwmc, wtbh, hb, hkgsmc, khrq, dgrq, filestate, yx)
SELECT 'WJ2611' || lpad(i::text, 4, '0'), w.ywlsh,
       (SELECT codeid FROM inf_standardcodedetail WHERE codetype = 'CardType'
         ORDER BY appendvalue OFFSET (i % 5) LIMIT 1),
       (SELECT codevalue FROM inf_standardcodedetail WHERE codetype = 'CardType'
         ORDER BY appendvalue OFFSET (i % 5) LIMIT 1),
       w.wtdwmc, 'F-' || lpad(i::text, 5, '0'),
       1, '已接收', CURRENT_DATE + time '09:30' , '系统管理员', w.wtdwmc,
       CASE WHEN i % 2 = 0 THEN 1 ELSE 0 END, CASE WHEN i % 2 = 0 THEN '未送出' END, NULL, NULL,
       CASE WHEN i % 2 = 0 THEN '上海一级代理' END,
       0, NULL, CASE WHEN i % 5 = 4 THEN 1 ELSE 0 END, CASE WHEN i % 5 = 4 THEN '未退还' END,
       w.wtdwmc, w.wtbh, w.hb, w.hkgsmc, CURRENT_DATE, w.yjddrq,
       CASE WHEN i % 2 = 0 THEN '未送出' WHEN i % 5 = 4 THEN '未退还' ELSE '已完成' END, 1
  FROM (SELECT row_number() OVER (ORDER BY ywlsh) AS i, * FROM a_wtjh2
         WHERE ywlsh LIKE 'AE2611%' OR ywlsh LIKE 'ME2611%') AS w
 WHERE w.i <= 12;

INSERT INTO bus_gzhsm (code, jobcode, stype, bz, operter, operterdate, yx)
SELECT 'SM2611' || lpad(n::text, 4, '0'), j, t, b, o, timestamp '2026-11-05 10:00' + n * interval '3 hours', y
  FROM (VALUES (1, 'AE26110001', 'ZH', '客户要求周五前出运', '系统管理员', 1),
               (2, 'AE26110001', 'KF', '已电话确认收货人地址', '系统管理员', 1),
               (3, 'AE26110001', 'TD', '提单需加注合同号', '操作员甲', 1),
               (4, 'AE26110001', 'JS', '运费月结', '系统管理员', 0),
               (5, 'AE26110001', 'TDDYLY', '打印原因：补打', '系统管理员', 1),
               (6, 'ME26110001', 'ZH', '整箱出运，注意超重', '系统管理员', 1)) AS v (n, j, t, b, o, y);

INSERT INTO c_hycwt (ywlsh, zygdm, zygmc, zzgdm, zzgmc, xhgdm, xhgmc, jhd, shd)
SELECT ywlsh, 'CNSHA', 'SHANGHAI', 'SGSIN', 'SINGAPORE', 'DEHAM', 'HAMBURG', 'HAMBURG', 'SHANGHAI'
  FROM a_gzzb WHERE ywlx = '海运出口' AND right(ywlsh, 2)::int <= 3;
INSERT INTO c_hycywcz (ywlsh, cm, hc, khrq, eccm, echc, eckhrq, dcbz)
SELECT ywlsh, 'COSCO PRIDE', '061E', timestamp '2026-11-20', 'MSC ANNA', '112W', timestamp '2026-11-28', '新加坡中转'
  FROM a_gzzb WHERE ywlx = '海运出口' AND right(ywlsh, 2)::int <= 3;
INSERT INTO c_hyjwt (ywlsh, cm, hc, zygdm, zygmc, khrq, dgrq, zzgdm, zzgmc, eccm, echc, zzbz)
SELECT ywlsh, 'EVER GIVEN', '0123W', 'USLAX', 'LOS ANGELES', timestamp '2026-11-02', timestamp '2026-11-12',
       'JPTYO', 'TOKYO', 'SITC HAKATA', '2611N', '东京中转'
  FROM a_gzzb WHERE ywlx = '海运进口' AND right(ywlsh, 2)::int <= 3;
