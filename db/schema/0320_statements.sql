-- Statements of account: the fee rows the statement window lists, its
-- factory layout, the statement's print category, the command of the
-- statement module and the menu item of the statement search.

-- A fee as the statement window shows it. rmb is what is still owed in
-- yuan: the part not written off, at the fee's rate.
CREATE VIEW vw_statementfee AS
SELECT a.expenseid, a.balanceunitid, a.binorout, a.bdelflag, a.bauditing,
       a.consigncode AS gzh, c.mawb, c.khrq, c.jfzl, a.expenseid AS fyh,
       CASE WHEN a.binorout = 0 THEN '收入' ELSE '支出' END AS sz,
       b.cname AS fyzl, a.unitprice AS dj, a.amount AS sl, a.expensecurrid AS bz, a.expensesum AS je,
       a.balanceunitname AS jsdw, a.expensecurrid AS jsbz, a.rate AS jshl,
       a.expensesum * a.rate AS jsje,
       (a.expensesum - coalesce(a.apportionamount, 0)) * a.rate AS rmb,
       a.payunitname AS dfdw, a.measureunitid AS jfdw,
       coalesce(a.apportionamount, 0) AS apportionamount, a.expensesum
  FROM bus_expense a
  LEFT JOIN info_expensetype b ON b.expensetypeid = a.expensetypeid
  LEFT JOIN a_wtjh2 c ON c.ywlsh = a.consigncode;

-- The text columns of statement lines and receipts hold '' rather than
-- NULL, as their record classes write them; a line written with its two
-- keys alone gets '' too.
DO $$
DECLARE
    c record;
BEGIN
    FOR c IN SELECT * FROM (VALUES
                 ('bus_statementaccountdetail', 'sz'), ('bus_statementaccountdetail', 'fyzl'),
                 ('bus_statementaccountdetail', 'bz'), ('bus_statementaccountdetail', 'jsdw'),
                 ('bus_statementaccountdetail', 'jsbz'), ('bus_statementaccountdetail', 'dfdw'),
                 ('bus_statementaccountdetail', 'jfdw'), ('bus_statementaccountdetail', 'consigncode'),
                 ('bus_statementaccountdetail', 'lrr'), ('bus_statementaccountdetail', 'remark3'),
                 ('bus_statementaccountdetail', 'remark4'), ('bus_statementaccountdetail', 'remark5'),
                 ('bus_statementincome', 'incometype'), ('bus_statementincome', 'balancecoid'),
                 ('bus_statementincome', 'balancemanner'), ('bus_statementincome', 'currid')) AS v (t, col)
    LOOP
        EXECUTE format('UPDATE %I SET %I = %L WHERE %I IS NULL', c.t, c.col, '', c.col);
        EXECUTE format('ALTER TABLE %I ALTER COLUMN %I SET DEFAULT %L, ALTER COLUMN %I SET NOT NULL',
                       c.t, c.col, '', c.col);
    END LOOP;
END $$;

-- The unit's open receivables are looked up by unit.
CREATE INDEX IF NOT EXISTS bus_expense_balanceunitid ON bus_expense (balanceunitid);

DELETE FROM sys_gridmode WHERE userid = 'system' AND objectname = 'frmStatementAccount_Grid1';
INSERT INTO sys_gridmode (userid, objectname, fieldname, cname, width, showorder, visible, datatype)
SELECT 'system', 'frmStatementAccount_Grid1', l.fieldname, l.cname, l.width, l.showorder, 1, l.datatype
  FROM (VALUES ('gzh', '工作号', 14, 1, ''), ('mawb', 'MAWB', 12, 2, ''), ('khrq', '开航日期', 10, 3, 'Date'),
               ('jfzl', '计费重量', 9, 4, 'Money'), ('fyh', '费用号', 16, 5, ''), ('sz', '收支', 6, 6, ''),
               ('fyzl', '费用种类', 11, 7, ''), ('dj', '单价', 10, 8, 'Money'), ('sl', '数量', 8, 9, 'Money'),
               ('bz', '币种', 6, 10, ''), ('je', '金额', 12, 11, 'Money'), ('jsdw', '结算单位', 20, 12, ''),
               ('jsbz', '结算币种', 8, 13, ''), ('jshl', '结算汇率', 9, 14, ''),
               ('jsje', '结算金额', 12, 15, 'Money'), ('rmb', 'RMB', 12, 16, 'Money'),
               ('dfdw', '到付单位', 14, 17, ''), ('jfdw', '计费单位', 8, 18, ''))
       AS l (fieldname, cname, width, showorder, datatype);

-- The statement's print category: the header and its live lines by the
-- statement number, with what is still owed per line in yuan, signed by
-- receivable or payable, and its total.
INSERT INTO b_dyfl (lxdm, lxmc, isend, sqlyj)
SELECT '40', '对帐单', 1,
       $q$select s.accountid as 帐单号, s.accounttype as 帐单类型, s.balanceco as 结算单位, s.balanceco1 as 抬头,
       s.connphone as 电话, s.connfax as 传真, s.ywboatco as 对帐联系人, s.ywboatline as 对帐电话,
       s.ywloadport as 对帐传真, s.ywcontainernum as 收款帐号, s.accountcurr as 帐单币种,
       s.accountamount as 帐单金额, s.operatorid as 制单人, s.operatordate as 制单日期,
       s.forebalancedate as 预计结算, s.accountremark as 帐单备注, s.hzsm as 大写金额,
       e.consigncode as 工作号, e.expenseid as 费用号, coalesce(t.cname, e.expensetypename) as 费用种类,
       case when e.binorout = 0 then '收入' else '支出' end as 收支, e.expensecurrid as 币种,
       e.expensesum as 金额, e.rate as 汇率,
       (e.expensesum - coalesce(e.apportionamount, 0)) * e.rate as 欠款RMB,
       abs(sum(case when e.binorout = 0 then 1 else -1 end * (e.expensesum - coalesce(e.apportionamount, 0)) * e.rate)
           over ()) as 欠款合计
  from bus_statementaccount s
  left join bus_statementaccountdetail d on d.accountid = s.accountid and d.bdelflag = 0
  left join bus_expense e on e.expenseid = d.expenseid and e.bdelflag = 0
  left join info_expensetype t on t.expensetypeid = e.expensetypeid
 where s.accountid = :CS_0
 order by e.consigncode, e.expenseid$q$
 WHERE NOT EXISTS (SELECT 1 FROM b_dyfl WHERE lxdm = '40');

-- C of the statement module: save, print, add and remove fees, create, void
-- and confirm statements. The administrator's role holds it.
INSERT INTO inf_modecmd (modecode, type, cmdkey, cmdname)
SELECT '00070035', 0, 'C', '对帐单制作'
 WHERE NOT EXISTS (SELECT 1 FROM inf_modecmd x WHERE x.modecode = '00070035' AND x.type = 0 AND x.cmdkey = 'C');
INSERT INTO inf_qxtemp (cmdcodeid, roleid)
SELECT codeid, 1 FROM inf_modecmd WHERE modecode = '00070035' AND type = 0 AND cmdkey = 'C'
ON CONFLICT DO NOTHING;
INSERT INTO inf_role_mode (rolecodeid, modecode, cmdcode, yx)
SELECT 1, m.code,
       (SELECT string_agg(';' || c.cmdkey || c.type, '' ORDER BY c.type, c.cmdkey)
          FROM inf_modecmd c JOIN inf_qxtemp q ON q.cmdcodeid = c.codeid AND q.roleid = 1
         WHERE c.modecode = m.code AND c.yx = 1),
       1
  FROM inf_mode m
 WHERE m.code = '00070035'
ON CONFLICT (rolecodeid, modecode) DO UPDATE SET cmdcode = excluded.cmdcode, yx = 1;

INSERT INTO bus_modue (code, cname, memuid, moducode, xm) VALUES
    ('B0203', '对帐单查询', '70110', '00070035', 1)
ON CONFLICT (code) DO NOTHING;

INSERT INTO inf_headcaption (frmname, cname, ename, picname) VALUES
    ('frmStatementAccount', '对帐单', 'Statement of Account', ''),
    ('frmStatementAccountSearch', '对帐单查询', 'Statement Search', '')
ON CONFLICT (frmname) DO NOTHING;
