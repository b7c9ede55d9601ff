-- The demo operator works for every client: granted each restricted client,
-- as the salesman is granted his. The shipper and consignee codes of the
-- demo jobs' parties are customers of their own.
INSERT INTO d_sqkh (khbm, yhdm)
SELECT z.khbm, u.userid
  FROM d_khzb z
 CROSS JOIN inf_user u
 WHERE z.chkwtdw = 1 AND u.userid = 'CAOZUO'
   AND NOT EXISTS (SELECT 1 FROM d_sqkh s WHERE s.khbm = z.khbm AND s.yhdm = u.userid);

INSERT INTO d_khzb (khbm, zwqc, zwjc, ywqc, ywjc, dzmc, dhhm, sh, shry, shrq, sc, chkfhr, chkshr, chkwtdw)
VALUES ('KH001', '上海远航国际贸易有限公司', '上海远航', 'SHANGHAI YUANHANG INTERNATIONAL TRADING CO., LTD.', 'YUANHANG',
        '上海浦东新区世纪大道88号', '021-58000001', 1, '系统管理员', TIMESTAMP '2026-01-05 09:30', 0, 1, 0, 0),
       ('KH101', 'HAMBURG IMPORT GMBH', 'HAMBURG IMPORT', 'HAMBURG IMPORT GMBH', 'HAMBURG IMPORT',
        'HAFENSTRASSE 1, HAMBURG', '+49-40-1234567', 1, '系统管理员', TIMESTAMP '2026-01-05 09:30', 0, 0, 1, 0)
ON CONFLICT (khbm) DO NOTHING;

INSERT INTO d_khtdxx (khbm, xh, tddzxx)
VALUES ('KH001', 1, E'SHANGHAI YUANHANG INTERNATIONAL TRADING CO., LTD.\nNO. 88 CENTURY AVENUE, SHANGHAI'),
       ('KH101', 1, E'HAMBURG IMPORT GMBH\nHAFENSTRASSE 1, HAMBURG')
ON CONFLICT DO NOTHING;
