-- LCL sea-export jobs for the consolidation window, the own row of the demo
-- consolidation, two containers with a load plan, and a job's stuffing.
UPDATE a_wtjh2 SET lcl = 1, bjmm = coalesce(bjmm, 'N/M'), tdhwms = coalesce(tdhwms, 'GARMENTS')
 WHERE ywlsh IN ('ME26110001', 'ME26110002', 'ME26110003', 'ME26110004', 'ME26110005', 'ME26110006',
                 'ME26110007', 'ME26110008');

INSERT INTO bus_pb (mawbno, opercode, operinfo)
SELECT 'PB2611001', '', 'P'
 WHERE NOT EXISTS (SELECT 1 FROM bus_pb WHERE mawbno = 'PB2611001' AND opercode = '');
INSERT INTO bus_pb (mawbno, opercode, operinfo)
SELECT 'PB2611002', '', 'P'
 WHERE NOT EXISTS (SELECT 1 FROM bus_pb WHERE mawbno = 'PB2611002' AND opercode = '');
INSERT INTO bus_pb (mawbno, opercode, operinfo, mbl)
SELECT 'PB2611002', 'ME26110003', 'P', 1
 WHERE EXISTS (SELECT 1 FROM a_wtjh2 WHERE ywlsh = 'ME26110003')
   AND NOT EXISTS (SELECT 1 FROM bus_pb WHERE opercode = 'ME26110003');

INSERT INTO c_hyczxjzxmx (jzxxh, jobcode, jzxh, fh, xxdm, pt, zjs, zmz, zjz, ztj, mcdzdh, zxrqm)
VALUES ('CL26110001', 'PB2611001', 'CSQU3054383', 'SL20001', '20’GP', 1, 25, 2520, 2400, 17, '上海远航仓储 021-55550000', '张师傅'),
       ('CL26110002', 'PB2611001', 'MSKU1234565', 'SL20002', '40’HC', 1, 10, 900, 850, 9, '上海远航仓储 021-55550000', '张师傅')
ON CONFLICT DO NOTHING;
INSERT INTO c_hycclphwmx (jzxxh, xh, tdh, hwmc, bjhm, js, jsdw, mz, mzdw, jz, jzdw, tj, tjdw, hwbm)
VALUES ('CL26110001', 1, 'ME26110001', 'GARMENTS', 'N/M', 13, 'CTN(S)', 1237, 'KGS', 1200, 'KGS', 9, 'CBM', ''),
       ('CL26110001', 2, 'ME26110002', 'GARMENTS', 'N/M', 12, 'CTN(S)', 1283, 'KGS', 1200, 'KGS', 8, 'CBM', '')
ON CONFLICT DO NOTHING;

INSERT INTO tb_sea_zxcz (vywgzh, vcontainerno, vsealno, vcontainerstyle, vcontainertype, igoodsquantity, igoodsweight, igoodscubage)
SELECT 'ME26110009', v.no, v.seal, v.style, 'GP', v.qty, v.w, v.c
  FROM (VALUES ('TGHU0000008', 'S1', '20’GP', 2, 1500.00, 20.0000), ('CSQU3054383', 'S2', '40’HC', 1, 900.00, 30.0000))
       AS v (no, seal, style, qty, w, c)
 WHERE EXISTS (SELECT 1 FROM a_wtjh2 WHERE ywlsh = 'ME26110009')
   AND NOT EXISTS (SELECT 1 FROM tb_sea_zxcz WHERE vywgzh = 'ME26110009');
INSERT INTO tb_sea_containerup_header (vywgzh, vcontainertotal, iquantitycount, iweightcount, icubagecount, t20, t40)
SELECT 'ME26110009', E'2X20’GP\r\n1X40’HC\r\n', 3, 2400, 50, 2, 1
 WHERE EXISTS (SELECT 1 FROM a_wtjh2 WHERE ywlsh = 'ME26110009')
ON CONFLICT (vywgzh) DO NOTHING;
