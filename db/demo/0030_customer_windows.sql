-- Route areas and ports of the first carriers, and a few complaints.
INSERT INTO a_hqmc (khbm, hqmc)
SELECT z.khbm, a.hqmc
FROM d_khzb z CROSS JOIN (VALUES ('美西'), ('欧洲'), ('东南亚')) AS a(hqmc)
WHERE z.chkhkgs = 1 AND right(z.khbm, 3)::integer <= 5;

INSERT INTO a_hqgk (hq, khbm, gkdm, gkmc)
SELECT a.hqmc, a.khbm, p.portid, p.cname
FROM a_hqmc a
JOIN (VALUES ('美西', 'USLAX'), ('欧洲', 'DEHAM'), ('东南亚', 'SGSIN')) AS m(hqmc, portid) ON m.hqmc = a.hqmc::text
JOIN inf_port p ON p.portid = m.portid;

INSERT INTO d_khtscl (tscode, khbm, khmc, tslxrxx, tsnr, tssj, jstsrxx, jstssj, yjclsj, tscllxrxx, tssjclsj,
                      tscljg, tsclyj, sc, lrsj, lrry)
SELECT 'TS2601' || lpad(i::text, 4, '0'), z.khbm, z.zwqc, '业务经理 13800000' || lpad(i::text, 3, '0'),
       (ARRAY['到港通知晚发两天', '提单信息有误', '费用与报价不符', '货物外包装破损'])[i],
       TIMESTAMP '2026-01-10 10:00' + (i || ' days')::interval, '客服小陈',
       TIMESTAMP '2026-01-10 11:00' + (i || ' days')::interval,
       TIMESTAMP '2026-01-15 17:00' + (i || ' days')::interval,
       CASE WHEN i <= 2 THEN '操作员小王' END,
       CASE WHEN i <= 2 THEN TIMESTAMP '2026-01-12 16:00' + (i || ' days')::interval END,
       (ARRAY['已解决', '已解决', '处理中', '未解决'])[i],
       CASE WHEN i <= 2 THEN '已向客户说明原因并改进流程' END,
       0, TIMESTAMP '2026-01-10 11:05' + (i || ' days')::interval, 'ADMIN'
FROM generate_series(1, 4) AS i
JOIN d_khzb z ON z.khbm = 'WT' || lpad(i::text, 3, '0');
