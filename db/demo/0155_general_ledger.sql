-- A small chart of accounts in three levels and two vouchers of this month,
-- the first with ten lines.
INSERT INTO f_km (kmdm, zjm, kmmc, kmlb, bz, csz) VALUES
    ('101', 'KCXJ', '库存现金', '资产类', '', 5000.00),
    ('102', 'YHCK', '银行存款', '资产类', '', 0),
    ('1020001', 'GSYH', '工商银行', '资产类', '基本户', 250000.00),
    ('1020002', 'ZSYH', '招商银行', '资产类', '外币户', 80000.00),
    ('112', 'YSZK', '应收帐款', '资产类', '', 0),
    ('1120001', 'YSYF', '应收运费', '资产类', '', 0),
    ('1120001001', 'YSHY', '应收海运运费', '资产类', '', 36500.00),
    ('1120001002', 'YSKY', '应收空运运费', '资产类', '', 12800.00),
    ('122', 'QTYS', '其他应收款', '资产类', '', 0),
    ('220', 'YFZK', '应付帐款', '负债类', '', 0),
    ('2200001', 'YFYF', '应付运费', '负债类', '', 0),
    ('2200001001', 'YFCGS', '应付船公司运费', '负债类', '', 21000.00),
    ('2200001002', 'YFHK', '应付航空公司运费', '负债类', '', 9400.00),
    ('221', 'YFXC', '应付职工薪酬', '负债类', '', 0),
    ('400', 'SSZB', '实收资本', '所有者权益类', '', 500000.00),
    ('600', 'ZYSR', '主营业务收入', '损益类', '', 0),
    ('6000001', 'HYDL', '海运代理收入', '损益类', '', 0),
    ('6000002', 'KYDL', '空运代理收入', '损益类', '', 0),
    ('640', 'ZYCB', '主营业务成本', '损益类', '', 0),
    ('660', 'GLFY', '管理费用', '损益类', '', 0),
    ('6600001', 'BGF', '办公费', '损益类', '', 0),
    ('6600002', 'CLF', '差旅费', '损益类', '', 0)
ON CONFLICT (kmdm) DO NOTHING;

DO $$
DECLARE
    k text := to_char(localtimestamp, 'YYYYMM');
    n text;
BEGIN
    IF EXISTS (SELECT 1 FROM f_pz) OR NOT EXISTS (SELECT 1 FROM f_kjq WHERE kjq = k) THEN
        RETURN;
    END IF;
    n := b_pzbm('PZH', '', '', k);
    INSERT INTO f_pz (pzbh, cjr, cjsj, kjq, xgsj, xgr, zt, sh, pzzy, jfhj, dfhj)
    VALUES (n, '系统管理员', date_trunc('month', localtimestamp) + interval '2 days 10 hours', k,
            date_trunc('month', localtimestamp) + interval '2 days 10 hours', '系统管理员', 0, 0,
            '收付本月运费及费用报销', 32956.10, 32956.10);
    INSERT INTO f_pzmx (pzbh, zy, jfkmdm, jfkmmc, jfje, dfkmdm, dfkmmc, dfje) VALUES
        (n, '收上海远航海运运费', '1020001', '工商银行', 12500.00, '', '', 0),
        (n, '收华东电子空运运费', '1020002', '招商银行', 8345.60, '', '', 0),
        (n, '收上海远航海运运费', '', '', 0, '6000001', '海运代理收入', 12500.00),
        (n, '收华东电子空运运费', '', '', 0, '6000002', '空运代理收入', 8345.60),
        (n, '付中远海运运费', '2200001001', '应付船公司运费', 6800.00, '', '', 0),
        (n, '付东方航空运费', '2200001002', '应付航空公司运费', 3210.50, '', '', 0),
        (n, '付中远、东航运费', '', '', 0, '1020001', '工商银行', 10010.50),
        (n, '购买办公用品', '6600001', '办公费', 1234.56, '', '', 0),
        (n, '报销出差费用', '6600002', '差旅费', 865.44, '', '', 0),
        (n, '现金支付费用', '', '', 0, '101', '库存现金', 2100.00);

    n := b_pzbm('PZH', '', '', k);
    INSERT INTO f_pz (pzbh, cjr, cjsj, kjq, xgsj, xgr, zt, sh, pzzy, jfhj, dfhj)
    VALUES (n, '系统管理员', date_trunc('month', localtimestamp) + interval '5 days 15 hours', k,
            date_trunc('month', localtimestamp) + interval '5 days 15 hours', '系统管理员', 0, 0,
            '提取备用金', 3000.00, 3000.00);
    INSERT INTO f_pzmx (pzbh, zy, jfkmdm, jfkmmc, jfje, dfkmdm, dfkmmc, dfje) VALUES
        (n, '提取备用金', '101', '库存现金', 3000.00, '', '', 0),
        (n, '提取备用金', '', '', 0, '1020001', '工商银行', 3000.00);
END
$$;
