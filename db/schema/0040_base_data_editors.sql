-- Factory layouts of the base-data editors' grids: the field is the column
-- of the table that the editor's record class writes.
INSERT INTO sys_gridmode (userid, objectname, fieldname, cname, width, showorder, visible, locked)
SELECT 'system', l.objectname, l.fieldname, l.cname, l.width, l.showorder, 1, l.locked
  FROM (VALUES
        ('frmStandardCode_DataGrid1', 'CodeValue', '代码值', 24, 1, 0),
        ('frmStandardCode_DataGrid1', 'CodeDesc', '描述', 30, 2, 0),
        ('frmStandardCode_DataGrid1', 'AppendValue', '附加值', 12, 3, 0),
        ('frmExchangeRate_DataGrid2', 'CurID', '代码', 8, 1, 0),
        ('frmExchangeRate_DataGrid2', 'CName', '中文名', 12, 2, 0),
        ('frmExchangeRate_DataGrid2', 'EName', '英文名', 18, 3, 0),
        ('frmExchangeRate_DataGrid2', 'StandardCur', '本位币', 7, 4, 1),
        ('frmExchangeRate_DataGrid1', 'YCur', '源币种', 8, 1, 0),
        ('frmExchangeRate_DataGrid1', 'SCur', '宿币种', 8, 2, 0),
        ('frmExchangeRate_DataGrid1', 'Norm', '基数', 7, 3, 0),
        ('frmExchangeRate_DataGrid1', 'RateofExchange', '比率', 16, 4, 0),
        ('frmExchangeRate_DataGrid1', 'InureDate', '生效日期', 13, 5, 0),
        ('frmExchangeRate_DataGrid1', 'LapseDate', '失效日期', 13, 6, 0),
        ('FrmPort_dGridPort', 'PortID', '港口编号', 10, 1, 1),
        ('FrmPort_dGridPort', 'CName', '中文名称', 12, 2, 1),
        ('FrmPort_dGridPort', 'EName', '英文名称', 18, 3, 1),
        ('FrmPort_dGridPort', 'LineID', '航线编号', 9, 4, 1),
        ('FrmPort_dGridPort', 'CouID', '国家编号', 9, 5, 1),
        ('FrmPort_dGridPort', 'City', '城市名称', 12, 6, 1),
        ('FrmPort_dGridPort', 'Remark', '备注', 20, 7, 1),
        ('frmLane_DataGrid1', 'LineID', '航线编号', 10, 1, 0),
        ('frmLane_DataGrid1', 'CName', '中文名称', 18, 2, 0),
        ('frmLane_DataGrid1', 'EName', '英文名称', 22, 3, 0),
        ('frmLane_DataGrid1', 'Remark', '备注', 24, 4, 0),
        ('frmCountry_sp1', 'CouID', '国家代码', 9, 1, 1),
        ('frmCountry_sp1', 'EName', '英文名称', 22, 2, 1),
        ('frmCountry_sp1', 'CName', '中文名称', 14, 3, 1),
        ('frmCountry_sp1', 'Continent', '区域', 8, 4, 1),
        ('frmCountry_sp1', 'TelArea', '电话区号', 8, 5, 1),
        ('frmCountry_sp1', 'Remark', '备注', 20, 6, 1))
       AS l (objectname, fieldname, cname, width, showorder, locked);

-- Captions of the editors' dialogs.
INSERT INTO inf_headcaption (frmname, cname, ename, picname) VALUES
    ('FrmPortManage', '港口', 'Port', ''),
    ('FrmPortFind', '港口维护', 'Port Search', ''),
    ('frmCountryAdd', '国家地区', 'Country', ''),
    ('FrmCountryFind', '国家地区', 'Country Search', '')
ON CONFLICT (frmname) DO NOTHING;
