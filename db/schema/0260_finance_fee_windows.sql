-- The finance fee window: the factory layouts of its two fee lists and of
-- the invoice-fee selection (over the fee search view), and the combined
-- fee window in the fee menu and the navigation tree.
DELETE FROM sys_gridmode WHERE userid = 'system' AND objectname IN ('frmFee_Grid1', 'frmFee_Grid2');
INSERT INTO sys_gridmode (userid, objectname, fieldname, cname, width, showorder, visible, datatype)
SELECT 'system', o.objectname, l.fieldname, l.cname, l.width, l.showorder, l.visible, l.datatype
  FROM (VALUES ('frmFee_Grid1'), ('frmFee_Grid2')) AS o (objectname)
 CROSS JOIN (VALUES
        ('validateflag', '业务确认', 6, 1, 1, 'Check'),
        ('binvoice', '是否进入发票', 6, 2, 1, 'Check'),
        ('bauditing', '财务审核', 6, 3, 1, 'Check'),
        ('expenseid', '费用单号', 14, 4, 1, ''),
        ('accountid', '帐单号', 12, 5, 1, ''),
        ('invoicenumber', '发票号码', 10, 6, 1, ''),
        ('balanceunitname', '结算单位', 24, 7, 1, ''),
        ('expensetypecname', '费用种类', 12, 8, 1, ''),
        ('expensecurrid', '币种', 6, 9, 1, ''),
        ('amount', '数量', 7, 10, 1, 'Money'),
        ('unitprice', '单价', 10, 11, 1, 'Money'),
        ('expensesum', '金额', 12, 12, 1, 'Money'),
        ('apportionamount', '核销金额', 10, 13, 1, 'Money'),
        ('arrears', '拖欠金额', 10, 14, 1, 'Money'),
        ('expenseremark', '备注', 20, 15, 1, ''),
        ('operator', '录入人', 8, 16, 1, ''),
        ('operatedate', '录入时间', 11, 17, 1, 'Date'),
        ('validator', '检核员', 8, 18, 1, ''),
        ('rate', '汇率', 8, 19, 1, ''),
        ('bspecial', '是否其它费用', 6, 20, 0, ''))
       AS l (fieldname, cname, width, showorder, visible, datatype);

DELETE FROM sys_gridmode WHERE userid = 'system' AND objectname = 'FrmFeeInvoiceSelect_Grid1';
INSERT INTO sys_gridmode (userid, objectname, fieldname, cname, width, showorder, visible, datatype)
SELECT 'system', 'FrmFeeInvoiceSelect_Grid1', l.fieldname, l.cname, l.width, l.showorder, 1, l.datatype
  FROM (VALUES
        ('binvoice', '是否进入发票', 8, 1, ''),
        ('expenseid', '费用单号', 14, 2, ''),
        ('balanceunitname', '结算单位', 24, 3, ''),
        ('expensetypecname', '费用种类', 12, 4, ''),
        ('expensecurrid', '币种', 6, 5, ''),
        ('expensesum', '金额', 12, 6, 'Money'),
        ('invoiceremark', '发票要求', 20, 7, ''))
       AS l (fieldname, cname, width, showorder, datatype);

INSERT INTO bus_modue (code, cname, memuid, moducode, xm) VALUES
    ('B0104', '费用合并录入', '70085', '00070005', 1),
    ('H0115', '费用合并录入', '0', '00070005', 1)
ON CONFLICT (code) DO NOTHING;
