-- Base data: standard codes, currencies and exchange rates, countries,
-- lanes, ports and container types; the customer master D_KHZB with its
-- satellites, the party tables of the record layer, and the views other
-- subsystems read. Flags are smallint 0/1, text is citext.

-- Standard codes ---------------------------------------------------------

CREATE TABLE inf_standardcode (
    codetype    citext PRIMARY KEY,
    codedesc    citext,
    appendvalue citext
);

-- The minimal code table of 0004 gets the columns the code lists need.
ALTER TABLE inf_standardcodedetail ALTER COLUMN codeid TYPE bigint;
ALTER SEQUENCE inf_standardcodedetail_codeid_seq AS bigint;
ALTER TABLE inf_standardcodedetail ALTER COLUMN codevalue SET NOT NULL;
ALTER TABLE inf_standardcodedetail
    ADD COLUMN codedesc    citext,
    ADD COLUMN appendvalue citext,
    ADD COLUMN sysflag     smallint NOT NULL DEFAULT 0 CHECK (sysflag IN (0, 1)),
    ADD COLUMN delflag     smallint NOT NULL DEFAULT 0 CHECK (delflag IN (0, 1));
-- A live code's text is unique within its type: a duplicate would make the
-- text-to-number lookup refuse and stop the list loads. Retired or deleted
-- codes may share a text with a live one.
CREATE UNIQUE INDEX inf_standardcodedetail_live_text ON inf_standardcodedetail (codetype, codevalue)
    WHERE yx = 1 AND delflag = 0;

INSERT INTO inf_standardcode (codetype, codedesc, appendvalue) VALUES
 ('PackKind',         '件数单位',     'PKG'),
 ('A1002',            '计量单位',     'UNIT'),
 ('TransExpenseItem', '运费条款',     'YFTK'),
 ('TranItem',         '运输条款',     'YSTK'),
 ('BargainMode',      '成交方式',     'CJFS'),
 ('FHFS',             '放货方式',     'FHFS'),
 ('IncomeType',       '收付方式',     'SFFS'),
 ('FeeUnit',          '费用单位',     'FYDW'),
 ('PortPace',         '港区',         'GQ'),
 ('HWSX',             '货物属性',     'HWSX'),
 ('YJDJ',             '运价等级',     'YJDJ'),
 ('KHDJ',             '客户等级',     'KHDJ'),
 ('PayTermType',      '付款期限类型', 'FKQX'),
 ('SaleGrade',        '销售员等级',   'XSDJ'),
 ('ZWMC',             '职务名称',     'ZWMC'),
 ('TSCLJG',           '投诉处理结果', 'TSCL'),
 ('CardType',         '文件类型',     'WJLX'),
 ('CustRelateType',   '客户关系类型', 'GXLX'),
 ('A1000',            '方式',         'A1000'),
 ('A1001',            '付款方式',     'A1001'),
 ('A2001',            '账户类型',     'A2001'),
 ('ServiceType',      '服务类型',     'FWLX'),
 ('UserServiceType',  '用户服务类型', 'YHFW'),
 ('Bank',             '银行',         'YH'),
 ('401',              '其他',         '401');

INSERT INTO inf_standardcodedetail (codetype, codevalue, codedesc, appendvalue, sysflag) VALUES
 ('PackKind', 'CTNS', '纸箱', '01', 1), ('PackKind', 'PKGS', '件', '02', 1), ('PackKind', 'PLTS', '托盘', '03', 1),
 ('PackKind', 'BAGS', '袋', '04', 1), ('PackKind', 'CASES', '木箱', '05', 1), ('PackKind', 'ROLLS', '卷', '06', 1),
 ('A1002', 'KGS', '千克', '01', 1), ('A1002', 'CBM', '立方米', '02', 1), ('A1002', 'TON', '吨', '03', 1),
 ('TransExpenseItem', 'FREIGHT PREPAID', '预付', '01', 1), ('TransExpenseItem', 'FREIGHT COLLECT', '到付', '02', 1),
 ('TranItem', 'CY-CY', NULL, '01', 1), ('TranItem', 'CFS-CFS', NULL, '02', 1), ('TranItem', 'CY-CFS', NULL, '03', 1),
 ('TranItem', 'CFS-CY', NULL, '04', 1), ('TranItem', 'DOOR-DOOR', NULL, '05', 1),
 ('BargainMode', 'FOB', NULL, '01', 1), ('BargainMode', 'CIF', NULL, '02', 1), ('BargainMode', 'CFR', NULL, '03', 1),
 ('BargainMode', 'EXW', NULL, '04', 1), ('BargainMode', 'DDP', NULL, '05', 1),
 ('FHFS', '正本提单', NULL, '01', 1), ('FHFS', '电放', NULL, '02', 1), ('FHFS', 'SEAWAY BILL', NULL, '03', 1),
 ('IncomeType', '现金', NULL, '01', 1), ('IncomeType', '支票', NULL, '02', 1), ('IncomeType', '电汇', NULL, '03', 1),
 ('IncomeType', '汇票', NULL, '04', 1),
 ('FeeUnit', '票', NULL, '01', 1), ('FeeUnit', '箱', NULL, '02', 1), ('FeeUnit', '立方', NULL, '03', 1),
 ('FeeUnit', '吨', NULL, '04', 1),
 ('PortPace', '外高桥', '上海外高桥港区', '01', 1), ('PortPace', '洋山', '上海洋山深水港区', '02', 1),
 ('HWSX', '普通货物', NULL, '01', 1), ('HWSX', '危险品', NULL, '02', 1), ('HWSX', '冷冻货物', NULL, '03', 1),
 ('YJDJ', 'A', NULL, '01', 1), ('YJDJ', 'B', NULL, '02', 1), ('YJDJ', 'C', NULL, '03', 1),
 ('KHDJ', 'A级客户', NULL, '01', 1), ('KHDJ', 'B级客户', NULL, '02', 1), ('KHDJ', 'C级客户', NULL, '03', 1),
 ('PayTermType', '票结', NULL, '01', 1), ('PayTermType', '月结', NULL, '02', 1),
 ('SaleGrade', '初级', NULL, '01', 1), ('SaleGrade', '中级', NULL, '02', 1), ('SaleGrade', '高级', NULL, '03', 1),
 ('ZWMC', '经理', NULL, '01', 1), ('ZWMC', '主管', NULL, '02', 1), ('ZWMC', '操作员', NULL, '03', 1),
 ('ZWMC', '业务员', NULL, '04', 1),
 ('TSCLJG', '已解决', NULL, '01', 1), ('TSCLJG', '处理中', NULL, '02', 1), ('TSCLJG', '未解决', NULL, '03', 1),
 ('CardType', '提单', NULL, '01', 1), ('CardType', '发票', NULL, '02', 1), ('CardType', '装箱单', NULL, '03', 1),
 ('CardType', '报关单', NULL, '04', 1),
 ('CustRelateType', '发货人', NULL, '01', 1), ('CustRelateType', '收货人', NULL, '02', 1),
 ('CustRelateType', '通知人', NULL, '03', 1), ('CustRelateType', '海外代理', NULL, '04', 1);

-- Currencies and exchange rates -------------------------------------------

CREATE TABLE inf_currencykind (
    curid       citext PRIMARY KEY CHECK (length(curid) BETWEEN 1 AND 10),
    cname       citext NOT NULL DEFAULT '',
    ename       citext NOT NULL DEFAULT '',
    standardcur smallint NOT NULL DEFAULT 0 CHECK (standardcur IN (0, 1)),
    yx          smallint NOT NULL DEFAULT 1 CHECK (yx IN (0, 1))
);
CREATE UNIQUE INDEX inf_currencykind_base ON inf_currencykind (standardcur) WHERE standardcur = 1;

-- Exactly one base currency, checked at commit so that moving the flag
-- (clear all, then set one) works inside one transaction.
CREATE FUNCTION inf_currencykind_check_base() RETURNS trigger LANGUAGE plpgsql AS $$
BEGIN
    IF (SELECT count(*) FROM inf_currencykind WHERE standardcur = 1) <> 1 THEN
        RAISE EXCEPTION '必须有且只有一个本位币' USING ERRCODE = 'check_violation';
    END IF;
    RETURN NULL;
END$$;
CREATE CONSTRAINT TRIGGER inf_currencykind_one_base
    AFTER INSERT OR UPDATE OR DELETE ON inf_currencykind
    DEFERRABLE INITIALLY DEFERRED FOR EACH ROW EXECUTE FUNCTION inf_currencykind_check_base();

INSERT INTO inf_currencykind (curid, cname, ename, standardcur) VALUES
 ('CNY', '人民币', 'RMB', 1),
 ('USD', '美元', 'USD', 0);

-- RateofExchange is the amount of SCur for Norm units of YCur, valid from
-- InureDate to LapseDate, both days included.
CREATE TABLE inf_exchangerate (
    erid           bigint GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY,
    ycur           citext NOT NULL,
    scur           citext NOT NULL,
    norm           integer NOT NULL DEFAULT 100 CHECK (norm > 0),
    rateofexchange numeric(18,8),
    inuredate      date,
    lapsedate      date
);
CREATE INDEX inf_exchangerate_pair ON inf_exchangerate (ycur, scur, inuredate);

CREATE VIEW vw_exchgrate AS
SELECT erid, ycur, scur, rateofexchange / norm AS rate, inuredate, lapsedate
FROM inf_exchangerate;

-- The base currency into itself, so that CNY fees find a rate of 1.
INSERT INTO inf_exchangerate (ycur, scur, norm, rateofexchange, inuredate, lapsedate)
VALUES ('CNY', 'CNY', 100, 100, DATE '1900-01-01', DATE '9999-12-31');

-- Countries, lanes, ports, container types ---------------------------------

CREATE TABLE inf_country (
    couid     citext PRIMARY KEY,
    continent citext, -- 亚洲, 非洲, 欧洲, 大洋州, 北美洲 or 南美洲, as text
    cname     citext,
    ename     citext,
    telarea   citext,
    remark    text,
    delflag   smallint NOT NULL DEFAULT 0 CHECK (delflag IN (0, 1))
);

CREATE TABLE inf_lane (
    lineid      citext PRIMARY KEY,
    cname       citext,
    ename       citext,
    remark      text,
    flag        smallint NOT NULL DEFAULT 0 CHECK (flag IN (0, 1)),
    pageorder   smallint NOT NULL DEFAULT 0 CHECK (pageorder BETWEEN 0 AND 255),
    pagevisable smallint NOT NULL DEFAULT 1 CHECK (pagevisable IN (0, 1)),
    delflag     smallint NOT NULL DEFAULT 0 CHECK (delflag IN (0, 1))
);

-- LineID and City are the editor's; CityID and PortType the record class's.
CREATE TABLE inf_port (
    portid   citext PRIMARY KEY,
    cname    citext,
    ename    citext,
    couid    citext,
    lineid   citext,
    city     citext,
    remark   text,
    cityid   citext,
    porttype smallint CHECK (porttype IN (0, 1)),
    delflag  smallint NOT NULL DEFAULT 0 CHECK (delflag IN (0, 1))
);
CREATE INDEX inf_port_couid ON inf_port (couid);
CREATE INDEX inf_port_lineid ON inf_port (lineid);

CREATE TABLE inf_container (
    cid    citext PRIMARY KEY,
    cname  citext NOT NULL,
    delflag smallint NOT NULL DEFAULT 0 CHECK (delflag IN (0, 1)),
    cy     smallint NOT NULL DEFAULT 0 CHECK (cy IN (0, 1)),
    sqjxzz numeric(19,4) NOT NULL DEFAULT 0,
    bjxzz  numeric(19,4) NOT NULL DEFAULT 0
);

-- The ports a carrier serves on a lane.
CREATE TABLE inf_shipcorplaneport (
    actorid citext NOT NULL,
    lineid  citext NOT NULL,
    portid  citext NOT NULL,
    PRIMARY KEY (actorid, lineid, portid)
);

-- The destination ports of a shipping line.
CREATE TABLE inf_boatcodistport (
    actorid  citext NOT NULL,
    distport citext NOT NULL,
    delflag  smallint NOT NULL DEFAULT 0,
    PRIMARY KEY (actorid, distport)
);

-- '1' is the country the port quick add writes.
INSERT INTO inf_country (couid, continent, cname, ename, telarea) VALUES
 ('1',  NULL,     '其他',         'OTHERS',        NULL),
 ('CN', '亚洲',   '中国',         'CHINA',         '86'),
 ('HK', '亚洲',   '中国香港',     'HONG KONG',     '852'),
 ('JP', '亚洲',   '日本',         'JAPAN',         '81'),
 ('KR', '亚洲',   '韩国',         'KOREA',         '82'),
 ('SG', '亚洲',   '新加坡',       'SINGAPORE',     '65'),
 ('MY', '亚洲',   '马来西亚',     'MALAYSIA',      '60'),
 ('TH', '亚洲',   '泰国',         'THAILAND',      '66'),
 ('VN', '亚洲',   '越南',         'VIET NAM',      '84'),
 ('AE', '亚洲',   '阿联酋',       'UNITED ARAB EMIRATES', '971'),
 ('DE', '欧洲',   '德国',         'GERMANY',       '49'),
 ('NL', '欧洲',   '荷兰',         'NETHERLANDS',   '31'),
 ('BE', '欧洲',   '比利时',       'BELGIUM',       '32'),
 ('GB', '欧洲',   '英国',         'UNITED KINGDOM', '44'),
 ('US', '北美洲', '美国',         'UNITED STATES', '1'),
 ('CA', '北美洲', '加拿大',       'CANADA',        '1'),
 ('BR', '南美洲', '巴西',         'BRAZIL',        '55'),
 ('AU', '大洋州', '澳大利亚',     'AUSTRALIA',     '61'),
 ('ZA', '非洲',   '南非',         'SOUTH AFRICA',  '27');

INSERT INTO inf_lane (lineid, cname, ename, pageorder) VALUES
 ('CHN', '中国内地/香港线', 'CHINA/HONG KONG', 1),
 ('JPN', '日本线',   'JAPAN',           2),
 ('KOR', '韩国线',   'KOREA',           3),
 ('SEA', '东南亚线', 'SOUTH EAST ASIA', 4),
 ('MID', '中东线',   'MIDDLE EAST',     5),
 ('EUR', '欧洲线',   'EUROPE',          6),
 ('USW', '美西线',   'US WEST COAST',   7),
 ('USE', '美东线',   'US EAST COAST',   8),
 ('CAN', '加拿大线', 'CANADA',          9),
 ('SAM', '南美线',   'SOUTH AMERICA',   10),
 ('AUS', '澳洲线',   'AUSTRALIA',       11),
 ('AFR', '非洲线',   'AFRICA',          12);

INSERT INTO inf_port (portid, cname, ename, couid, lineid, city) VALUES
 ('CNSHA', '上海',       'SHANGHAI',     'CN', 'CHN', '上海'),
 ('CNNGB', '宁波',       'NINGBO',       'CN', 'CHN', '宁波'),
 ('CNSZX', '深圳',       'SHENZHEN',     'CN', 'CHN', '深圳'),
 ('CNTAO', '青岛',       'QINGDAO',      'CN', 'CHN', '青岛'),
 ('CNTXG', '天津新港',   'XINGANG',      'CN', 'CHN', '天津'),
 ('CNXMN', '厦门',       'XIAMEN',       'CN', 'CHN', '厦门'),
 ('CNDLC', '大连',       'DALIAN',       'CN', 'CHN', '大连'),
 ('HKHKG', '香港',       'HONG KONG',    'HK', 'CHN', '香港'),
 ('JPTYO', '东京',       'TOKYO',        'JP', 'JPN', '东京'),
 ('JPYOK', '横滨',       'YOKOHAMA',     'JP', 'JPN', '横滨'),
 ('JPOSA', '大阪',       'OSAKA',        'JP', 'JPN', '大阪'),
 ('KRPUS', '釜山',       'BUSAN',        'KR', 'KOR', '釜山'),
 ('KRINC', '仁川',       'INCHEON',      'KR', 'KOR', '仁川'),
 ('SGSIN', '新加坡',     'SINGAPORE',    'SG', 'SEA', '新加坡'),
 ('MYPKG', '巴生港',     'PORT KLANG',   'MY', 'SEA', '巴生'),
 ('THLCH', '林查班',     'LAEM CHABANG', 'TH', 'SEA', '春武里'),
 ('VNSGN', '胡志明',     'HO CHI MINH',  'VN', 'SEA', '胡志明市'),
 ('AEJEA', '杰贝阿里',   'JEBEL ALI',    'AE', 'MID', '迪拜'),
 ('DEHAM', '汉堡',       'HAMBURG',      'DE', 'EUR', '汉堡'),
 ('NLRTM', '鹿特丹',     'ROTTERDAM',    'NL', 'EUR', '鹿特丹'),
 ('BEANR', '安特卫普',   'ANTWERP',      'BE', 'EUR', '安特卫普'),
 ('GBFXT', '费利克斯托', 'FELIXSTOWE',   'GB', 'EUR', '费利克斯托'),
 ('USLAX', '洛杉矶',     'LOS ANGELES',  'US', 'USW', '洛杉矶'),
 ('USLGB', '长滩',       'LONG BEACH',   'US', 'USW', '长滩'),
 ('USNYC', '纽约',       'NEW YORK',     'US', 'USE', '纽约'),
 ('CAVAN', '温哥华',     'VANCOUVER',    'CA', 'CAN', '温哥华'),
 ('BRSSZ', '桑托斯',     'SANTOS',       'BR', 'SAM', '桑托斯'),
 ('AUSYD', '悉尼',       'SYDNEY',       'AU', 'AUS', '悉尼'),
 ('AUMEL', '墨尔本',     'MELBOURNE',    'AU', 'AUS', '墨尔本'),
 ('ZADUR', '德班',       'DURBAN',       'ZA', 'AFR', '德班');

INSERT INTO inf_container (cid, cname, cy) VALUES
 ('01', '20’GP', 1), ('02', '40’GP', 1), ('03', '40’HC', 1), ('04', '45’HC', 0),
 ('05', '20’RF', 0), ('06', '40’RF', 0), ('07', '20’OT', 0), ('08', '40’OT', 0),
 ('09', '20’FR', 0), ('10', '40’FR', 0);

-- The customer master and its satellites ------------------------------------

CREATE TABLE d_khzb (
    khbm      citext PRIMARY KEY CHECK (length(khbm) BETWEEN 1 AND 50),
    zwqc      citext,
    zwjc      citext,
    ywqc      citext,
    ywjc      citext,
    dzmc      citext,
    yzbm      citext,
    dhhm      citext,
    czhm      citext,
    dzyj      citext,
    wz        citext,
    fjsm      text,
    sh        smallint NOT NULL DEFAULT 0 CHECK (sh IN (0, 1)),
    shry      citext,
    shrq      timestamp,
    sc        smallint NOT NULL DEFAULT 0 CHECK (sc IN (0, 1)),
    chkwtdw   smallint CHECK (chkwtdw IN (0, 1)),
    chkshr    smallint CHECK (chkshr IN (0, 1)),
    chkhkgs   smallint CHECK (chkhkgs IN (0, 1)),
    chkhwdl   smallint CHECK (chkhwdl IN (0, 1)),
    chkqt     smallint CHECK (chkqt IN (0, 1)),
    chkcydl   smallint CHECK (chkcydl IN (0, 1)),
    chkck     smallint CHECK (chkck IN (0, 1)),
    chkcd     smallint CHECK (chkcd IN (0, 1)),
    chkbgh    smallint CHECK (chkbgh IN (0, 1)),
    chkfhr    smallint CHECK (chkfhr IN (0, 1)),
    skrqlx    citext,
    skrqhy    citext,
    skrq      integer DEFAULT 0,
    skrqdw    citext,
    skxyje    numeric(19,4) DEFAULT 0,
    skxyjedw  citext,
    fkrqlx    citext,
    fkrqhy    citext,
    fkrq      integer DEFAULT 0,
    fkrqdw    citext,
    fkxyje    numeric(19,4) DEFAULT 0,
    fkxyjedw  citext,
    wbfkr     citext,
    rmbfkr    citext,
    swdjhm    citext,
    qyxzdm    citext,
    jsbz      citext,
    qk        smallint CHECK (qk IN (0, 1)),
    yj        smallint CHECK (yj IN (0, 1)),
    sq        citext,
    khdj      citext,
    khfx      text,
    chkwtkh   smallint CHECK (chkwtkh IN (0, 1)),
    chkcywtkh smallint CHECK (chkcywtkh IN (0, 1))
);
CREATE INDEX d_khzb_zwqc ON d_khzb (zwqc);
CREATE INDEX d_khzb_ywqc ON d_khzb (ywqc);

-- The satellite rows are numbered by XH within a customer; the windows
-- delete single rows and append with count + 1, so XH is not unique.
CREATE TABLE d_jsdwxx (
    id   bigint GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY,
    khbm citext NOT NULL,
    xh   integer NOT NULL DEFAULT 0,
    zh   citext,
    zhtt citext,
    khyh citext,
    bb   citext,
    bz   citext
);
CREATE INDEX d_jsdwxx_khbm ON d_jsdwxx (khbm, xh);

CREATE TABLE d_khtdxx (
    id     bigint GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY,
    khbm   citext NOT NULL,
    xh     integer NOT NULL DEFAULT 0,
    tddzxx text
);
CREATE INDEX d_khtdxx_khbm ON d_khtdxx (khbm, xh);

CREATE TABLE d_dwlxr (
    id      bigint GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY,
    khbm    citext NOT NULL,
    xh      integer NOT NULL DEFAULT 0,
    lxrlx   citext,
    lxrxm   citext,
    lxrcw   citext,
    lxrdh   citext,
    msnorqq citext,
    bz      citext
);
CREATE INDEX d_dwlxr_khbm ON d_dwlxr (khbm, xh);

-- The users a customer is granted to.
CREATE TABLE d_sqkh (
    khbm citext NOT NULL,
    yhdm citext NOT NULL,
    PRIMARY KEY (khbm, yhdm)
);
CREATE INDEX d_sqkh_yhdm ON d_sqkh (yhdm);

-- Partners of a customer. The relation is its five values; a repeated
-- relation would stop the partner grid from loading.
CREATE TABLE inf_corelation (
    actorid       citext NOT NULL,
    coperatorid   citext NOT NULL DEFAULT '',
    coperatortype citext NOT NULL DEFAULT '',
    tyremark      citext NOT NULL DEFAULT '',
    delflag       smallint NOT NULL DEFAULT 0,
    UNIQUE (actorid, coperatorid, coperatortype, tyremark, delflag)
);

-- Route areas of a carrier and their ports.
CREATE TABLE a_hqmc (
    khbm citext NOT NULL,
    hqmc citext NOT NULL DEFAULT ''
);
CREATE INDEX a_hqmc_khbm ON a_hqmc (khbm);
CREATE TABLE a_hqgk (
    hq   citext NOT NULL,
    khbm citext NOT NULL,
    gkdm citext NOT NULL,
    gkmc citext
);
CREATE INDEX a_hqgk_khbm ON a_hqgk (khbm, hq);

-- The party tables of the record layer --------------------------------------

CREATE TABLE inf_actor (
    actorid          citext PRIMARY KEY,
    addressid        bigint NOT NULL DEFAULT 0,
    cname            citext NOT NULL DEFAULT '',
    ename            citext NOT NULL DEFAULT '',
    cjc              citext NOT NULL DEFAULT '',
    ejc              citext NOT NULL DEFAULT '',
    yzbm             citext NOT NULL DEFAULT '',
    dh               citext NOT NULL DEFAULT '',
    dz               citext NOT NULL DEFAULT '',
    dzyj             citext NOT NULL DEFAULT '',
    cz               citext NOT NULL DEFAULT '',
    wz               citext NOT NULL DEFAULT '',
    fjsm             citext NOT NULL DEFAULT '',
    khlx             citext NOT NULL DEFAULT '',
    audflag          smallint,
    auduser          citext,
    auddate          timestamp,
    remark4          citext NOT NULL DEFAULT '',
    remark5          citext NOT NULL DEFAULT '',
    bconsigner       smallint NOT NULL DEFAULT 0,
    bshipper         smallint NOT NULL DEFAULT 0,
    breceiver        smallint NOT NULL DEFAULT 0,
    bstorehouse      smallint NOT NULL DEFAULT 0,
    bordercabinproxy smallint NOT NULL DEFAULT 0,
    bdistportproxy   smallint NOT NULL DEFAULT 0,
    bbootco          smallint NOT NULL DEFAULT 0,
    btrailerco       smallint NOT NULL DEFAULT 0,
    bbgbjco          smallint NOT NULL DEFAULT 0,
    bsupplier        smallint NOT NULL DEFAULT 0,
    binformer        smallint NOT NULL DEFAULT 0,
    bcargoco         smallint NOT NULL DEFAULT 0,
    bothers          smallint NOT NULL DEFAULT 0,
    bcommission      smallint NOT NULL DEFAULT 0,
    binsurer         smallint NOT NULL DEFAULT 0,
    delflag          smallint NOT NULL DEFAULT 0
);
CREATE INDEX inf_actor_addressid ON inf_actor (addressid);

CREATE TABLE inf_address (
    addressid    bigint PRIMARY KEY,
    countrycode  citext,
    provincecode citext,
    citycode     citext,
    street       citext,
    doorplate    citext,
    postalcode   citext,
    netaddr      citext,
    email        citext,
    tel          citext,
    fax          citext,
    remark       citext,
    tdremark     citext,
    delflag      smallint NOT NULL DEFAULT 0
);

CREATE TABLE inf_bankaccount (
    actorid       citext NOT NULL,
    accountid     citext NOT NULL,
    accountname   citext,
    bankid        citext,
    currid        citext,
    accountremark citext,
    delflag       smallint NOT NULL DEFAULT 0,
    PRIMARY KEY (actorid, accountid)
);

-- Views other subsystems read -----------------------------------------------

-- Every customer, voided ones included (fee and settlement joins need their
-- names); lookups that must leave them out filter on SC.
CREATE VIEW vw_actor1 AS
SELECT khbm AS actorid, zwqc AS cname, ywqc AS ename, zwjc AS cjc, ywjc AS ejc, sh, sc
FROM d_khzb;

CREATE VIEW vw_contact AS
SELECT khbm AS actorid, lxrxm AS "联系人", lxrdh AS "电话"
FROM d_dwlxr;

CREATE VIEW vw_actorcontact AS
SELECT khbm AS actorid, lxrxm AS "联系人", lxrdh AS tel, NULL::citext AS mobilephonenumber
FROM d_dwlxr;

CREATE VIEW vw_actor AS
SELECT actorid, dz AS "地址"
FROM inf_actor;
