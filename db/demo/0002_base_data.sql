-- Demo customers: thirty of each kind (clients, consignees, carriers,
-- overseas agents, carrier agents, others), each with contacts, a
-- bill-of-lading address and a settlement account; a USD rate and a few
-- partner relations.

CREATE TEMPORARY TABLE demo_kind (
    prefix text, cn_suffix text, en_suffix text,
    wtdw smallint, shr smallint, hkgs smallint, hwdl smallint, qt smallint, cydl smallint, fhr smallint,
    offset_ integer
) ON COMMIT DROP;
INSERT INTO demo_kind VALUES
 ('WT', '进出口有限公司', 'IMPORT & EXPORT CO., LTD.', 1, 0, 0, 0, 0, 0, 1, 0),
 ('SH', '国际贸易公司',   'INTERNATIONAL TRADING INC.', 0, 1, 0, 0, 0, 0, 0, 3),
 ('CY', '海运有限公司',   'SHIPPING CO., LTD.',        0, 0, 1, 0, 0, 0, 0, 5),
 ('HW', '国际物流公司',   'GLOBAL LOGISTICS GMBH',     0, 0, 0, 1, 0, 0, 0, 7),
 ('DL', '船务代理公司',   'SHIPPING AGENCY CO., LTD.', 0, 0, 0, 0, 0, 1, 0, 9),
 ('QT', '报关运输公司',   'CUSTOMS & TRUCKING CO.',    0, 0, 0, 0, 1, 0, 0, 11);

CREATE TEMPORARY TABLE demo_word (n integer, cn text, en text) ON COMMIT DROP;
INSERT INTO demo_word VALUES
 (0, '华宇', 'HUAYU'), (1, '东方', 'ORIENT'), (2, '远航', 'YUANHANG'), (3, '恒信', 'HENGXIN'),
 (4, '金桥', 'JINQIAO'), (5, '新海', 'XINHAI'), (6, '瑞丰', 'RUIFENG'), (7, '宏达', 'HONGDA'),
 (8, '永盛', 'YONGSHENG'), (9, '中联', 'ZHONGLIAN'), (10, '嘉禾', 'JIAHE'), (11, '联创', 'LIANCHUANG');

CREATE TEMPORARY TABLE demo_city (n integer, cn text, en text, street text) ON COMMIT DROP;
INSERT INTO demo_city VALUES
 (0, '上海', 'SHANGHAI', '浦东新区世纪大道'), (1, '宁波', 'NINGBO', '鄞州区天童南路'),
 (2, '苏州', 'SUZHOU', '工业园区星海街'), (3, '杭州', 'HANGZHOU', '滨江区江南大道'),
 (4, '无锡', 'WUXI', '新吴区长江路'), (5, '南京', 'NANJING', '建邺区江东中路'),
 (6, '青岛', 'QINGDAO', '市南区香港中路'), (7, '深圳', 'SHENZHEN', '福田区深南大道'),
 (8, '广州', 'GUANGZHOU', '天河区珠江新城'), (9, '厦门', 'XIAMEN', '思明区鹭江道'),
 (10, '天津', 'TIANJIN', '滨海新区新港路'), (11, '大连', 'DALIAN', '中山区人民路');

INSERT INTO d_khzb (khbm, zwqc, zwjc, ywqc, ywjc, dzmc, yzbm, dhhm, czhm, dzyj, wz, sh, shry, shrq, sc,
                    chkwtdw, chkshr, chkhkgs, chkhwdl, chkqt, chkcydl, chkck, chkcd, chkbgh, chkfhr,
                    skrqlx, skrqhy, skrq, skrqdw, skxyje, skxyjedw, fkrqlx, fkrqhy, fkrq, fkrqdw, fkxyje, fkxyjedw,
                    qk, yj, khdj, chkwtkh, chkcywtkh)
SELECT k.prefix || lpad(i::text, 3, '0'),
       c.cn || w.cn || k.cn_suffix,
       w.cn || k.cn_suffix,
       c.en || ' ' || w.en || ' ' || k.en_suffix,
       w.en,
       c.cn || c.street || (i * 7 % 900 + 100)::text || '号',
       (200000 + i * 131)::text,
       '0' || (21 + c.n)::text || '-' || (58000000 + i * 3721 + k.offset_ * 17)::text,
       '0' || (21 + c.n)::text || '-' || (58100000 + i * 3721 + k.offset_ * 17)::text,
       lower(w.en) || i::text || '@example.com',
       'www.' || lower(w.en) || lower(k.prefix) || '.example.com',
       CASE WHEN i % 10 = 0 THEN 0 ELSE 1 END,
       CASE WHEN i % 10 = 0 THEN NULL ELSE '系统管理员' END,
       CASE WHEN i % 10 = 0 THEN NULL ELSE TIMESTAMP '2026-01-05 09:30' + (i || ' days')::interval END,
       CASE WHEN i = 29 THEN 1 ELSE 0 END,
       k.wtdw, k.shr, k.hkgs, k.hwdl, k.qt, k.cydl, 0, CASE WHEN k.prefix = 'QT' AND i % 2 = 0 THEN 1 ELSE 0 END,
       CASE WHEN k.prefix = 'QT' AND i % 2 = 1 THEN 1 ELSE 0 END, k.fhr,
       CASE WHEN i % 3 = 0 THEN '月结' ELSE '票结' END, '小于', CASE WHEN i % 3 = 0 THEN 1 ELSE 0 END,
       '月', (i % 5) * 10000, 'CNY',
       '票结', '小于', 0, '天', 0, 'CNY',
       CASE WHEN i % 13 = 0 THEN 1 ELSE 0 END, CASE WHEN i % 3 = 0 THEN 1 ELSE 0 END,
       (ARRAY['A级客户', 'B级客户', 'C级客户'])[i % 3 + 1],
       CASE WHEN i = 27 THEN 1 ELSE 0 END, CASE WHEN i = 26 THEN 1 ELSE 0 END
FROM demo_kind k
CROSS JOIN generate_series(1, 30) AS i
JOIN demo_word w ON w.n = (i * 5 + k.offset_) % 12
JOIN demo_city c ON c.n = (i + k.offset_) % 12;

-- Two contacts per customer.
INSERT INTO d_dwlxr (khbm, xh, lxrlx, lxrxm, lxrcw, lxrdh, msnorqq, bz)
SELECT z.khbm, x.xh,
       CASE x.xh WHEN 1 THEN '业务' ELSE '财务' END,
       (ARRAY['王', '李', '张', '刘', '陈', '杨', '赵', '黄', '周', '吴'])[(length(z.khbm) + x.xh + right(z.khbm, 2)::integer) % 10 + 1]
           || (ARRAY['伟', '芳', '娜', '敏', '静', '强', '磊', '洋', '艳', '军'])[(right(z.khbm, 2)::integer * 3 + x.xh) % 10 + 1],
       CASE x.xh WHEN 1 THEN '业务经理' ELSE '会计' END,
       '13' || (800000000 + right(z.khbm, 3)::integer * 1013 + x.xh * 7)::text,
       (100000 + right(z.khbm, 3)::integer * 37 + x.xh)::text,
       NULL
FROM d_khzb z CROSS JOIN (VALUES (1), (2)) AS x(xh);

-- The bill-of-lading address block.
INSERT INTO d_khtdxx (khbm, xh, tddzxx)
SELECT khbm, 1, ywqc || E'\n' || 'TEL: ' || dhhm || '  FAX: ' || czhm
FROM d_khzb;

-- A settlement account in CNY for every client.
INSERT INTO d_jsdwxx (khbm, xh, zh, zhtt, khyh, bb, bz)
SELECT khbm, 1, '6222' || lpad((right(khbm, 3)::integer * 104729)::text, 12, '0'), zwqc, '中国银行' || left(dzmc, 2) || '分行',
       'CNY', NULL
FROM d_khzb WHERE chkwtdw = 1;

-- Clients granted to the demo salesman.
INSERT INTO d_sqkh (khbm, yhdm)
SELECT khbm, 'XIAOSHOU' FROM d_khzb WHERE chkwtdw = 1 AND right(khbm, 1) IN ('1', '3', '5', '7', '9');

-- Each of the first ten clients ships to a consignee and uses an agent.
INSERT INTO inf_corelation (actorid, coperatorid, coperatortype, tyremark, delflag)
SELECT 'WT' || lpad(i::text, 3, '0'), 'SH' || lpad(i::text, 3, '0'),
       (SELECT codeid::text FROM inf_standardcodedetail WHERE codetype = 'CustRelateType' AND codevalue = '收货人'),
       '', 0
FROM generate_series(1, 10) AS i
UNION ALL
SELECT 'WT' || lpad(i::text, 3, '0'), 'HW' || lpad(i::text, 3, '0'),
       (SELECT codeid::text FROM inf_standardcodedetail WHERE codetype = 'CustRelateType' AND codevalue = '海外代理'),
       '', 0
FROM generate_series(1, 10) AS i;

-- Carriers serve the main ports.
INSERT INTO inf_boatcodistport (actorid, distport, delflag)
SELECT z.khbm, p.portid, 0
FROM d_khzb z CROSS JOIN (VALUES ('USLAX'), ('DEHAM'), ('SGSIN'), ('JPTYO')) AS p(portid)
WHERE z.chkhkgs = 1 AND right(z.khbm, 3)::integer <= 10;

INSERT INTO inf_exchangerate (ycur, scur, norm, rateofexchange, inuredate, lapsedate) VALUES
 ('USD', 'CNY', 100, 712.50000000, DATE '2026-01-01', DATE '2026-12-31');
