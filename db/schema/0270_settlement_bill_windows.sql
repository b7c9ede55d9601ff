-- The bill window, its fee pickers and the bill search: the fee rows they
-- list (plain column names, so a user's layout may pick any of them), their
-- factory layouts, the bill's print category and the window captions.

-- A fee as the bill window shows it: one row a fee, with the columns the
-- window's conditions need.
CREATE VIEW vw_accountfee AS
SELECT a.expenseid, a.consigncode, a.balanceunitid, a.accountid, a.bdelflag, a.bspecial, a.validateflag,
       a.consigncode AS gzh, a.expenseid AS fyh,
       CASE WHEN a.binorout = 0 THEN '收入' ELSE '支出' END AS sz,
       b.cname AS fyzl, a.unitprice AS dj, a.amount AS sl, a.expensecurrid AS bz, a.expensesum AS je,
       a.balanceunitname AS jsdw, ''::text AS jzxh, a.expensecurrid AS jsbz, a.rate AS jshl,
       a.expensesum * a.rate AS jsje, a.commisionproportion AS yjbl, a.commision AS yj,
       c.cname AS lrr, a.operatedate AS lrsj, a.payunitname AS dfdw, a.measureunitid AS jfdw
  FROM bus_expense a
  LEFT JOIN info_expensetype b ON b.expensetypeid = a.expensetypeid
  LEFT JOIN inf_user c ON c.userid = a.operator;

-- A fee as the fee picker lists it.
CREATE VIEW vw_accselectfee AS
SELECT a.expenseid, a.consigncode, a.balanceunitid, a.accountid, a.invoicenumber, a.expensetypeid,
       a.expensecurrid, a.operator, a.expensesum, a.operatedate, a.bauditing, a.bdelflag, a.validateflag,
       0 AS xz, a.expenseid AS fyh, a.accountid AS zdh, a.consigncode AS gzh, a.balanceunitname AS jsdw,
       c.cname AS fyzl,
       to_char(a.unitprice, 'FM999999999990.00') || ' X ' || coalesce(a.amount::text, '') AS djsl,
       a.measureunitid AS dw, a.expensecurrid AS bz,
       a.expensesum - coalesce(a.commision, 0) - coalesce(a.apportionamount, 0) AS syje,
       a.expensesum - coalesce(a.commision, 0) AS yje, a.expenseremark AS bzsm, a.invoicenumber AS fph
  FROM bus_expense a
  LEFT JOIN info_expensetype c ON c.expensetypeid = a.expensetypeid;

-- The picker's filters and the bill search's ranges.
CREATE INDEX IF NOT EXISTS bus_expense_operatedate ON bus_expense (operatedate);
CREATE INDEX IF NOT EXISTS bus_account_operatorid ON bus_account (operatorid);

-- Factory layouts.
DELETE FROM sys_gridmode WHERE userid = 'system' AND objectname IN ('frmAcccount_Grid1', 'frmAccSelect1_Grid1');
INSERT INTO sys_gridmode (userid, objectname, fieldname, cname, width, showorder, visible, datatype)
SELECT 'system', l.objectname, l.fieldname, l.cname, l.width, l.showorder, 1, l.datatype
  FROM (VALUES
        ('frmAcccount_Grid1', 'gzh', '工作号', 16, 1, ''),
        ('frmAcccount_Grid1', 'fyh', '费用号', 18, 2, ''),
        ('frmAcccount_Grid1', 'sz', '收支', 7, 3, ''),
        ('frmAcccount_Grid1', 'fyzl', '费用种类', 12, 4, ''),
        ('frmAcccount_Grid1', 'dj', '单价', 12, 5, 'Money'),
        ('frmAcccount_Grid1', 'sl', '数量', 9, 6, 'Money'),
        ('frmAcccount_Grid1', 'bz', '币种', 7, 7, ''),
        ('frmAcccount_Grid1', 'je', '金额', 14, 8, 'Money'),
        ('frmAcccount_Grid1', 'jsdw', '结算单位', 26, 9, ''),
        ('frmAcccount_Grid1', 'jzxh', '集装箱号', 10, 10, ''),
        ('frmAcccount_Grid1', 'jsbz', '结算币种', 10, 11, ''),
        ('frmAcccount_Grid1', 'jshl', '结算汇率', 12, 12, ''),
        ('frmAcccount_Grid1', 'jsje', '结算金额', 14, 13, 'Money'),
        ('frmAcccount_Grid1', 'yjbl', '佣金比例', 10, 14, ''),
        ('frmAcccount_Grid1', 'yj', '佣金', 10, 15, 'Money'),
        ('frmAcccount_Grid1', 'lrr', '录入人', 10, 16, ''),
        ('frmAcccount_Grid1', 'lrsj', '录入时间', 14, 17, 'Date'),
        ('frmAcccount_Grid1', 'dfdw', '到付单位', 14, 18, ''),
        ('frmAcccount_Grid1', 'jfdw', '计费单位', 10, 19, ''),
        ('frmAccSelect1_Grid1', 'xz', '选择', 6, 1, 'Check'),
        ('frmAccSelect1_Grid1', 'fyh', '费用号', 18, 2, ''),
        ('frmAccSelect1_Grid1', 'zdh', '帐单号', 16, 3, ''),
        ('frmAccSelect1_Grid1', 'gzh', '工作号', 16, 4, ''),
        ('frmAccSelect1_Grid1', 'jsdw', '结算单位', 26, 5, ''),
        ('frmAccSelect1_Grid1', 'fyzl', '费用种类', 12, 6, ''),
        ('frmAccSelect1_Grid1', 'djsl', '单价X数量', 18, 7, ''),
        ('frmAccSelect1_Grid1', 'dw', '单位', 8, 8, ''),
        ('frmAccSelect1_Grid1', 'bz', '币种', 7, 9, ''),
        ('frmAccSelect1_Grid1', 'syje', '剩余金额', 14, 10, 'Money'),
        ('frmAccSelect1_Grid1', 'yje', '原金额', 14, 11, 'Money'),
        ('frmAccSelect1_Grid1', 'bzsm', '备注', 16, 12, ''),
        ('frmAccSelect1_Grid1', 'fph', '发票号', 14, 13, ''))
       AS l (objectname, fieldname, cname, width, showorder, datatype);

-- The bill list's layout gains the amounts the bill search fills.
INSERT INTO sys_gridmode (userid, objectname, fieldname, cname, width, showorder, visible, datatype)
SELECT 'system', 'frmAccSelect_Grid1', l.fieldname, l.cname, l.width, l.showorder, 1, l.datatype
  FROM (VALUES ('BZ', '币种', 5, 7, ''), ('JE', '金额', 11, 8, 'Money'), ('YE', '余额', 11, 9, 'Money'),
               ('HXJE', '核销金额', 11, 10, 'Money'), ('ZZR', '制作人', 8, 11, ''),
               ('ZZSJ', '制作时间', 10, 12, 'Date'))
       AS l (fieldname, cname, width, showorder, datatype)
 WHERE NOT EXISTS (SELECT 1 FROM sys_gridmode x
                    WHERE x.userid = 'system' AND x.objectname = 'frmAccSelect_Grid1' AND x.cname = l.cname);

-- The bill's print category: the header and its live lines by the bill
-- number (the first key); the job number (the second key) names the job.
INSERT INTO b_dyfl (lxdm, lxmc, isend, sqlyj)
SELECT '35', '帐单', 1,
       $q$select a.accountid as 帐单号, a.consigncode as 工作号, a.accounttype as 帐单类型, a.balanceco as 结算单位,
       a.balanceco1 as 抬头, a.accountcurr as 帐单币种, a.accountamount as 帐单金额, a.operatorid as 制单人,
       a.operatordate as 制单日期, a.forebalancedate as 预计结算, a.connphone as 电话, a.accountremark as 帐单备注,
       a.ywtdh as 提单号, a.ywboatline as 船名航次, a.ywloadport as 装运港, a.ywdistport as 卸货港, a.hzsm as 汇总,
       e.expenseid as 费用号, coalesce(t.cname, e.expensetypename) as 费用种类, e.expensecurrid as 币种,
       e.unitprice as 单价, e.amount as 数量, e.expensesum as 金额,
       case when e.binorout = 0 then '收入' else '支出' end as 收支
  from bus_account a
  left join bus_accountdetail d on d.accountid = a.accountid and d.bdelflag = 0
  left join bus_expense e on e.expenseid = d.expenseid
  left join info_expensetype t on t.expensetypeid = e.expensetypeid
 where a.accountid = :CS_0
 order by e.expenseid$q$
 WHERE NOT EXISTS (SELECT 1 FROM b_dyfl WHERE lxdm = '35');

-- The bill commands in the menu; they need the bill module's rights.
INSERT INTO bus_modue (code, cname, memuid, moducode, xm) VALUES
    ('B02', '帐单', '0', NULL, 1),
    ('B0201', '帐单查询', '70075', '00070010', 1),
    ('B0202', '新建帐单', '70080', '00070010', 1)
ON CONFLICT (code) DO NOTHING;

INSERT INTO inf_headcaption (frmname, cname, ename, picname) VALUES
    ('frmAccount', '帐单管理', 'Settlement Bill', ''),
    ('frmAccountConsign', '选择结算对象', 'Bill Party', ''),
    ('FrmAccountSearch', '帐单通用查询', 'Bill Search', ''),
    ('frmAccSelect1', '帐单管理-费用选择', 'Bill Fees', '')
ON CONFLICT (frmname) DO NOTHING;
