-- The rights of the job fee window: the row scopes and row commands of the
-- fee list (A/B scope, C/D edit, G/H delete, E/F confirm, I0 other fees,
-- J0/K0/L0 other-fee commands, N/Z add, A0..F0 audit and its cancel, M0
-- write-off history) and the fee commands of the air export module (B
-- confirm, J fee state, G profit). Module-wide commands already there
-- (N0, D0, F1..F3, ...) are kept.
INSERT INTO inf_modecmd (modecode, type, cmdkey, cmdname)
SELECT c.modecode, c.type, c.cmdkey, c.cmdname
  FROM (VALUES ('00070005', 1, 'A', '应收本人'), ('00070005', 2, 'A', '应收本部门'), ('00070005', 3, 'A', '应收全部'),
               ('00070005', 1, 'B', '应付本人'), ('00070005', 2, 'B', '应付本部门'), ('00070005', 3, 'B', '应付全部'),
               ('00070005', 1, 'C', '修改应收本人'), ('00070005', 2, 'C', '修改应收本部门'), ('00070005', 3, 'C', '修改应收全部'),
               ('00070005', 1, 'D', '修改应付本人'), ('00070005', 2, 'D', '修改应付本部门'), ('00070005', 3, 'D', '修改应付全部'),
               ('00070005', 1, 'E', '确认应收本人'), ('00070005', 2, 'E', '确认应收本部门'), ('00070005', 3, 'E', '确认应收全部'),
               ('00070005', 1, 'G', '删除应收本人'), ('00070005', 2, 'G', '删除应收本部门'), ('00070005', 3, 'G', '删除应收全部'),
               ('00070005', 1, 'H', '删除应付本人'), ('00070005', 2, 'H', '删除应付本部门'), ('00070005', 3, 'H', '删除应付全部'),
               ('00070005', 0, 'A', '审核应收'), ('00070005', 0, 'B', '审核应付'), ('00070005', 0, 'C', '审核其它费用'),
               ('00070005', 0, 'F', '取消审核其它费用'), ('00070005', 0, 'I', '其它费用'),
               ('00070005', 0, 'J', '修改其它费用'), ('00070005', 0, 'K', '删除其它费用'),
               ('00070005', 0, 'L', '确认其它费用'), ('00070005', 0, 'Z', '增加应付'),
               ('00070005', 0, 'M', '核销历史'),
               ('00010020', 0, 'B', '费用确认'), ('00010020', 0, 'J', '费用状态'), ('00010020', 0, 'G', '利润分析'))
       AS c (modecode, type, cmdkey, cmdname)
 WHERE NOT EXISTS (SELECT 1 FROM inf_modecmd x
                    WHERE x.modecode = c.modecode AND x.type = c.type AND x.cmdkey = c.cmdkey);

INSERT INTO inf_qxtemp (cmdcodeid, roleid) SELECT codeid, 1 FROM inf_modecmd
 WHERE modecode IN ('00010020', '00070005', '00070010')
ON CONFLICT DO NOTHING;
INSERT INTO inf_role_mode (rolecodeid, modecode, cmdcode, yx)
SELECT 1, m.code,
       (SELECT string_agg(';' || c.cmdkey || c.type, '' ORDER BY c.type, c.cmdkey)
          FROM inf_modecmd c JOIN inf_qxtemp q ON q.cmdcodeid = c.codeid AND q.roleid = 1
         WHERE c.modecode = m.code AND c.yx = 1),
       1
  FROM inf_mode m
 WHERE m.code IN ('00010020', '00070005', '00070010')
ON CONFLICT (rolecodeid, modecode) DO UPDATE SET cmdcode = excluded.cmdcode, yx = 1;

-- The units the fee dialog's minimum-charge rule knows, beside the others.
INSERT INTO inf_standardcodedetail (codetype, codevalue, codedesc, appendvalue, sysflag)
SELECT 'FeeUnit', u.v, NULL, u.o, 1
  FROM (VALUES ('KG', '05'), ('CBM', '06'), ('20''GP', '07'), ('40''GP', '08')) AS u (v, o)
 WHERE NOT EXISTS (SELECT 1 FROM inf_standardcodedetail x WHERE x.codetype = 'FeeUnit' AND x.codevalue = u.v);

-- The factory layouts of the job fee window's two fee lists (over the fee
-- search view) and of its bills list.
DELETE FROM sys_gridmode WHERE userid = 'system' AND objectname IN ('frmFeeYW_Grid1', 'frmFeeYW_Grid2');
INSERT INTO sys_gridmode (userid, objectname, fieldname, cname, width, showorder, visible, datatype)
SELECT 'system', o.objectname, l.fieldname, l.cname, l.width, l.showorder, l.visible, l.datatype
  FROM (VALUES ('frmFeeYW_Grid1'), ('frmFeeYW_Grid2')) AS o (objectname)
 CROSS JOIN (VALUES
        ('validateflag', '业务确认', 6, 1, 1, 'Check'),
        ('bauditing', '财务审核', 6, 2, 1, 'Check'),
        ('expenseid', '费用单号', 14, 3, 1, ''),
        ('consigncode', '工作号', 12, 4, 0, ''),
        ('invoicenumber', '发票号码', 10, 5, 1, ''),
        ('balanceunitname', '结算单位', 24, 6, 1, ''),
        ('expensetypecname', '费用种类', 12, 7, 1, ''),
        ('expensecurrid', '币种', 6, 8, 1, ''),
        ('amount', '数量', 7, 9, 1, 'Money'),
        ('unitprice', '单价', 10, 10, 1, 'Money'),
        ('expensesum', '金额', 12, 11, 1, 'Money'),
        ('commision', '佣金金额', 10, 12, 1, 'Money'),
        ('apportionamount', '核销金额', 10, 13, 1, 'Money'),
        ('arrears', '拖欠金额', 10, 14, 1, 'Money'),
        ('expenseremark', '备注', 20, 15, 1, ''),
        ('operator', '录入人', 8, 16, 1, ''),
        ('operatedate', '录入时间', 11, 17, 1, 'Date'),
        ('rate', '汇率', 8, 18, 1, ''),
        ('bck', '出口进口', 6, 19, 0, ''),
        ('bspecial', '是否其它费用', 6, 20, 0, ''))
       AS l (fieldname, cname, width, showorder, visible, datatype);

-- One row per bill with what the job fee window's bills list shows.
CREATE VIEW vw_feeyw_account AS
SELECT a.accountid, a.consigncode, CASE WHEN a.delflag = 0 THEN 1 ELSE 0 END AS validflag, a.delflag, a.qrbz,
       a.accounttype, a.balanceco, a.balanceco1, a.accountcurr, a.accountamount,
       a.accountamount - coalesce(w.apportioned, 0) AS balance, a.amortizeflag,
       coalesce(w.apportioned, 0) AS apportioned, a.operatorid, a.operatordate, a.ywboatline, a.ywloadport,
       a.ywdistport
  FROM bus_account a
  LEFT JOIN LATERAL (SELECT sum(e.apportionamount) AS apportioned
                       FROM bus_accountdetail d JOIN bus_expense e ON e.expenseid = d.expenseid
                      WHERE d.accountid = a.accountid AND d.bdelflag = 0) w ON true;

DELETE FROM sys_gridmode WHERE userid = 'system' AND objectname = 'FrmFeeYw_grdAccount';
INSERT INTO sys_gridmode (userid, objectname, fieldname, cname, width, showorder, visible, datatype)
SELECT 'system', 'FrmFeeYw_grdAccount', l.fieldname, l.cname, l.width, l.showorder, 1, l.datatype
  FROM (VALUES
        ('validflag', '有效标志', 6, 1, 'Check'),
        ('qrbz', '确认标志', 6, 2, 'Check'),
        ('accountid', '帐单号', 14, 3, ''),
        ('consigncode', '工作号', 12, 4, ''),
        ('accounttype', '帐单类型', 8, 5, ''),
        ('balanceco', '结算单位', 24, 6, ''),
        ('balanceco1', '抬头', 16, 7, ''),
        ('accountcurr', '币种', 6, 8, ''),
        ('accountamount', '金额', 12, 9, 'Money'),
        ('balance', '余额', 12, 10, 'Money'),
        ('amortizeflag', '核销', 6, 11, 'Check'),
        ('apportioned', '核销金额', 12, 12, 'Money'),
        ('operatorid', '制作人', 8, 13, ''),
        ('operatordate', '制作时间', 10, 14, 'Date'),
        ('ywboatline', '船名航次', 14, 15, ''),
        ('ywloadport', '装运港', 10, 16, ''),
        ('ywdistport', '卸货港', 10, 17, ''))
       AS l (fieldname, cname, width, showorder, datatype);
