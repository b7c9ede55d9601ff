-- The demo company.
INSERT INTO inf_baseinf (id) VALUES (1) ON CONFLICT (id) DO NOTHING;
UPDATE inf_baseinf
   SET cname = '青岛远帆国际货运代理有限公司', ename = 'QINGDAO YUANFAN INTERNATIONAL FREIGHT FORWARDING CO., LTD.',
       qydm = '370200228012345', address = '山东省青岛市市南区香港中路61号远洋大厦1808室',
       enaddress = 'RM 1808, OCEAN TOWER, 61 HONGKONG MIDDLE RD, QINGDAO, CHINA', postcode = '266071',
       tel = '0532-85012345', cwtel = '0532-85012346', fax = '0532-85012347', taxcode = '370202163512345',
       bank = 'CNTAO', account = '青岛', bjcode = '3702601234', tencode = '3702912345', version = '1.0',
       qyrq = '2026-01-01'
 WHERE id = 1;
