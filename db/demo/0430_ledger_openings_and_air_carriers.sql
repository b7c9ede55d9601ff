-- The demo chart's opening values balance: the fixed assets were missing
-- (assets 384,300.00 against liabilities and capital 530,400.00). The
-- closed months are reopened, the account added and the months closed
-- again, as an accountant would do it.
DO $$
DECLARE
    d numeric;
    c numeric;
    closed text[];
    i integer;
BEGIN
    SELECT t.debit, t.credit INTO d, c FROM f_km_opening_trial() AS t;
    IF c - d <> 146100.00 OR EXISTS (SELECT 1 FROM f_km WHERE kmdm = '160') THEN
        RETURN;
    END IF;
    SELECT array_agg(kjq::text ORDER BY kjq) INTO closed FROM f_kjq WHERE jz = 1;
    FOR i IN REVERSE coalesce(array_length(closed, 1), 0) .. 1 LOOP
        PERFORM f_kjq_reopen(closed[i], '系统管理员');
    END LOOP;
    INSERT INTO f_km (kmdm, zjm, kmmc, kmlb, bz, csz)
    VALUES ('160', 'GDZC', '固定资产', '资产类', '办公设备及车辆', 146100.00);
    FOR i IN 1 .. coalesce(array_length(closed, 1), 0) LOOP
        PERFORM f_kjq_close(closed[i], 0, '系统管理员');
    END LOOP;
END
$$;

-- Two air carriers: the demo carriers are shipping lines, and the air rates
-- named one of them.
INSERT INTO d_khzb (khbm, zwqc, zwjc, ywqc, ywjc, dzmc, yzbm, dhhm, czhm, dzyj, wz, sh, shry, shrq, sc,
                    chkwtdw, chkshr, chkhkgs, chkhwdl, chkqt, chkcydl, chkck, chkcd, chkbgh, chkfhr,
                    skrqlx, skrqhy, skrq, skrqdw, skxyje, skxyjedw, fkrqlx, fkrqhy, fkrq, fkrqdw, fkxyje, fkxyjedw,
                    qk, yj, khdj, chkwtkh, chkcywtkh)
SELECT a.khbm, a.zwqc, a.zwjc, a.ywqc, a.ywjc, '上海浦东国际机场货运区' || a.n || '号', '201202',
       '021-6834' || a.n || '000', '021-6834' || a.n || '001', lower(a.ywjc) || '@example.com',
       'www.' || lower(a.ywjc) || '.example.com', 1, '系统管理员', TIMESTAMP '2026-01-05 09:30', 0,
       0, 0, 1, 0, 0, 0, 0, 0, 0, 0,
       '票结', '小于', 0, '月', 0, 'CNY', '票结', '小于', 0, '天', 0, 'CNY',
       0, 0, 'B级客户', 0, 0
  FROM (VALUES (1, 'HK001', '远翔航空货运有限公司', '远翔航空', 'YUANXIANG AIR CARGO CO., LTD.', 'YUANXIANG'),
               (2, 'HK002', '华翼航空货运有限公司', '华翼航空', 'HUAYI AIR CARGO CO., LTD.', 'HUAYI'))
       AS a (n, khbm, zwqc, zwjc, ywqc, ywjc)
ON CONFLICT (khbm) DO NOTHING;

INSERT INTO d_khtdxx (khbm, xh, tddzxx)
SELECT z.khbm, 1, z.ywqc || E'\n' || 'TEL: ' || z.dhhm || '  FAX: ' || z.czhm
  FROM d_khzb z
 WHERE z.khbm IN ('HK001', 'HK002') AND NOT EXISTS (SELECT 1 FROM d_khtdxx t WHERE t.khbm = z.khbm);

INSERT INTO a_hqmc (khbm, hqmc)
SELECT z.khbm, a.hqmc
  FROM d_khzb z CROSS JOIN (VALUES ('美西'), ('欧洲'), ('东南亚')) AS a (hqmc)
 WHERE z.khbm IN ('HK001', 'HK002') AND NOT EXISTS (SELECT 1 FROM a_hqmc h WHERE h.khbm = z.khbm);
INSERT INTO a_hqgk (hq, khbm, gkdm, gkmc)
SELECT a.hqmc, a.khbm, p.portid, p.cname
  FROM a_hqmc a
  JOIN (VALUES ('美西', 'USLAX'), ('欧洲', 'DEHAM'), ('东南亚', 'SGSIN')) AS m (hqmc, portid) ON m.hqmc = a.hqmc::text
  JOIN inf_port p ON p.portid = m.portid
 WHERE a.khbm IN ('HK001', 'HK002') AND NOT EXISTS (SELECT 1 FROM a_hqgk g WHERE g.khbm = a.khbm);

-- The demo air rates fly with the first of them.
UPDATE e_dj d
   SET cgsdm = 'HK001', cgsmc = (SELECT zwjc FROM d_khzb WHERE khbm = 'HK001')
 WHERE d.bh LIKE 'DJ2501%'
   AND d.cgsdm NOT IN ('HK001', 'HK002')
   AND EXISTS (SELECT 1 FROM d_khzb WHERE khbm = 'HK001');
