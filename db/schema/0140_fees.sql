-- Fees: the fee table's further columns, fee types keyed by their tree id,
-- the change log's clock, the rate rows of a fee and the server routine
-- that writes them, the views of the change log and the fee search, and the
-- bill, invoice and write-off tables whose live rows guard a fee.

-- Fee types: the id is the key and the place in the tree (two characters a
-- level); the code follows the id unless given.
ALTER TABLE info_expensetype ALTER COLUMN expensetypeid DROP IDENTITY IF EXISTS;
ALTER TABLE info_expensetype ALTER COLUMN expensetypeid TYPE citext USING expensetypeid::text;
ALTER TABLE info_expensetype DROP CONSTRAINT IF EXISTS info_expensetype_pkey;
ALTER TABLE info_expensetype
    ADD COLUMN IF NOT EXISTS defcurrid   citext NOT NULL DEFAULT '',
    ADD COLUMN IF NOT EXISTS describe    citext NOT NULL DEFAULT '',
    ADD COLUMN IF NOT EXISTS servicetype citext NOT NULL DEFAULT '',
    ADD COLUMN IF NOT EXISTS bincome     smallint NOT NULL DEFAULT 1 CHECK (bincome IN (0, 1)),
    ADD COLUMN IF NOT EXISTS bpayout     smallint NOT NULL DEFAULT 1 CHECK (bpayout IN (0, 1)),
    ADD COLUMN IF NOT EXISTS bspecial    smallint NOT NULL DEFAULT 0 CHECK (bspecial IN (0, 1)),
    ADD COLUMN IF NOT EXISTS isend       smallint NOT NULL DEFAULT 1 CHECK (isend IN (0, 1));
UPDATE info_expensetype SET ename = '' WHERE ename IS NULL;
ALTER TABLE info_expensetype ALTER COLUMN ename SET DEFAULT '';
ALTER TABLE info_expensetype ALTER COLUMN ename SET NOT NULL;

CREATE FUNCTION info_expensetype_fill_keys() RETURNS trigger LANGUAGE plpgsql AS $$
BEGIN
    IF NEW.expensetypeid IS NULL OR NEW.expensetypeid = '' THEN
        NEW.expensetypeid := NEW.expensetypecode;
    END IF;
    IF NEW.expensetypecode IS NULL OR NEW.expensetypecode = '' THEN
        NEW.expensetypecode := NEW.expensetypeid;
    END IF;
    RETURN NEW;
END $$;
CREATE TRIGGER info_expensetype_fill_keys BEFORE INSERT OR UPDATE ON info_expensetype
    FOR EACH ROW EXECUTE FUNCTION info_expensetype_fill_keys();
UPDATE info_expensetype SET expensetypeid = expensetypecode WHERE expensetypeid IS NULL;
ALTER TABLE info_expensetype ADD PRIMARY KEY (expensetypeid);
CREATE INDEX info_expensetype_code ON info_expensetype (expensetypecode);

-- Fees: the invoice mark, the per-currency copies of the amount, and the
-- defaults an inserted row needs.
ALTER TABLE bus_expense
    ADD COLUMN IF NOT EXISTS binvoice smallint NOT NULL DEFAULT 0 CHECK (binvoice IN (0, 1)),
    ADD COLUMN IF NOT EXISTS rmb      numeric(19,4),
    ADD COLUMN IF NOT EXISTS usd      numeric(19,4),
    ADD COLUMN IF NOT EXISTS hkd      numeric(19,4),
    ADD COLUMN IF NOT EXISTS eur      numeric(19,4),
    ADD COLUMN IF NOT EXISTS jpy      numeric(19,4),
    ADD COLUMN IF NOT EXISTS others   numeric(19,4);
ALTER TABLE bus_expense ALTER COLUMN invoicenumber SET DEFAULT '';
ALTER TABLE bus_expense ALTER COLUMN accountid SET DEFAULT '';
ALTER TABLE bus_expense ALTER COLUMN apportionamount SET DEFAULT 0;
-- Texts, amounts and dates a fee always has are never NULL.
DO $$
DECLARE
    c text;
BEGIN
    FOREACH c IN ARRAY ARRAY['consigncode', 'consignid', 'balanceunitid', 'balanceunitname', 'balancetype',
                             'payunitid', 'payunitname', 'expensetypeid', 'expensetypename', 'credit',
                             'expensecurrid', 'measureunitid', 'operator', 'invoicenumber', 'invoiceremark',
                             'expenseremark', 'accountid'] LOOP
        EXECUTE format('UPDATE bus_expense SET %I = '''' WHERE %I IS NULL', c, c);
        EXECUTE format('ALTER TABLE bus_expense ALTER COLUMN %I SET DEFAULT ''''', c);
        EXECUTE format('ALTER TABLE bus_expense ALTER COLUMN %I SET NOT NULL', c);
    END LOOP;
    FOREACH c IN ARRAY ARRAY['amount', 'unitprice', 'expensesum', 'commisionproportion', 'commision', 'rate'] LOOP
        EXECUTE format('UPDATE bus_expense SET %I = 0 WHERE %I IS NULL', c, c);
        EXECUTE format('ALTER TABLE bus_expense ALTER COLUMN %I SET DEFAULT 0', c);
        EXECUTE format('ALTER TABLE bus_expense ALTER COLUMN %I SET NOT NULL', c);
    END LOOP;
END $$;
UPDATE bus_expense SET occurdate = coalesce(occurdate, operatedate, localtimestamp(0)) WHERE occurdate IS NULL;
UPDATE bus_expense SET operatedate = coalesce(operatedate, occurdate) WHERE operatedate IS NULL;
ALTER TABLE bus_expense ALTER COLUMN occurdate SET DEFAULT localtimestamp(0);
ALTER TABLE bus_expense ALTER COLUMN occurdate SET NOT NULL;
ALTER TABLE bus_expense ALTER COLUMN operatedate SET DEFAULT localtimestamp(0);
ALTER TABLE bus_expense ALTER COLUMN operatedate SET NOT NULL;
-- Export (1) or import (2); a fee stored without it counts as export.
ALTER TABLE bus_expense ALTER COLUMN bck DROP NOT NULL;
ALTER TABLE bus_expense ALTER COLUMN bck SET DEFAULT 1;
ALTER TABLE bus_expense ALTER COLUMN bspecial DROP NOT NULL;
CREATE INDEX bus_expense_accountid ON bus_expense (accountid);
CREATE INDEX bus_expense_invoicenumber ON bus_expense (invoicenumber);
CREATE INDEX bus_expense_balanceunitid ON bus_expense (balanceunitid);
CREATE INDEX bus_expense_operatedate ON bus_expense (operatedate);
CREATE INDEX bus_expense_type ON bus_expense (expensetypeid);

-- The log orders the steps of one save by the clock of each statement.
ALTER TABLE bus_expensechghistory ALTER COLUMN changedate SET DEFAULT clock_timestamp();
CREATE INDEX bus_expensechghistory_consigncode ON bus_expensechghistory (consigncode);
CREATE INDEX bus_expensechghistory_changedate ON bus_expensechghistory (changedate);

-- The fee dialogs' two check boxes, one row per fee.
CREATE TABLE bus_expensectl (
    expenseid citext PRIMARY KEY,
    blrtj     smallint NOT NULL DEFAULT 0 CHECK (blrtj IN (0, 1)),
    bystj     smallint NOT NULL DEFAULT 0 CHECK (bystj IN (0, 1))
);

-- The exchange-rate entries that held for a fee when it was saved.
CREATE TABLE bus_expensechgrate (
    expenseid      citext NOT NULL,
    erid           numeric(18,0) NOT NULL,
    ycur           citext,
    scur           citext,
    norm           numeric(19,4),
    rateofexchange numeric(18,8),
    delflag        smallint NOT NULL DEFAULT 0 CHECK (delflag IN (0, 1)),
    PRIMARY KEY (expenseid, erid)
);

CREATE VIEW vw_expensechgrate AS
SELECT r.expenseid, r.erid, r.ycur, r.scur, r.norm, r.rateofexchange, r.delflag,
       CASE WHEN r.norm IS NULL OR r.norm = 0 THEN NULL ELSE r.rateofexchange / r.norm END AS rate
  FROM bus_expensechgrate r;

-- Records the rates valid on the day from the fee's currency: per target
-- currency the entry that took effect last. Entries of the fee that no
-- longer apply (its currency changed) are marked deleted.
CREATE FUNCTION autoexchgrate(p_expenseid text, p_date date) RETURNS void LANGUAGE plpgsql AS $$
DECLARE
    v_curr  citext;
    v_erids numeric[];
BEGIN
    SELECT expensecurrid INTO v_curr FROM bus_expense WHERE expenseid = p_expenseid::citext;
    IF NOT FOUND THEN
        RETURN;
    END IF;
    SELECT coalesce(array_agg(s.erid), '{}') INTO v_erids
      FROM (SELECT DISTINCT ON (r.scur) r.erid
              FROM inf_exchangerate r
             WHERE r.ycur = v_curr
               AND p_date >= coalesce(r.inuredate, '-infinity'::date)
               AND p_date <= coalesce(r.lapsedate, 'infinity'::date)
             ORDER BY r.scur, r.inuredate DESC NULLS LAST, r.erid DESC) s;
    INSERT INTO bus_expensechgrate (expenseid, erid, ycur, scur, norm, rateofexchange, delflag)
    SELECT p_expenseid, r.erid, r.ycur, r.scur, r.norm, r.rateofexchange, 0
      FROM inf_exchangerate r
     WHERE r.erid = ANY (v_erids)
    ON CONFLICT (expenseid, erid) DO UPDATE
       SET ycur = excluded.ycur, scur = excluded.scur, norm = excluded.norm,
           rateofexchange = excluded.rateofexchange, delflag = 0;
    UPDATE bus_expensechgrate c SET delflag = 1
     WHERE c.expenseid = p_expenseid::citext AND c.delflag = 0
       AND NOT (c.erid = ANY (v_erids));
END $$;

-- Bills and their lines (settlement writes them; a fee on a live bill line
-- cannot be changed or deleted).
CREATE TABLE IF NOT EXISTS bus_account (
    accountid       citext PRIMARY KEY,
    consigncode     citext NOT NULL DEFAULT '',
    accounttype     citext NOT NULL DEFAULT '',
    balanceco       citext NOT NULL DEFAULT '',
    balancecono     citext NOT NULL DEFAULT '',
    balanceco1      citext NOT NULL DEFAULT '',
    forebalancedate timestamp(3),
    operatorid      citext NOT NULL DEFAULT '',
    operatordate    timestamp(3),
    connector       citext NOT NULL DEFAULT '',
    connphone       citext NOT NULL DEFAULT '',
    connfax         citext NOT NULL DEFAULT '',
    accountremark   citext NOT NULL DEFAULT '',
    ywconsigncode   citext NOT NULL DEFAULT '',
    ywboatline      citext NOT NULL DEFAULT '',
    ywboatdate      timestamp(3),
    ywboatco        citext NOT NULL DEFAULT '',
    ywcontainernum  citext NOT NULL DEFAULT '',
    ywarrivedate    timestamp(3),
    ywloadport      citext NOT NULL DEFAULT '',
    ywloadportid    citext NOT NULL DEFAULT '',
    ywdistport      citext NOT NULL DEFAULT '',
    ywdistportid    citext NOT NULL DEFAULT '',
    ywcargodesc     citext NOT NULL DEFAULT '',
    accountcurr     citext NOT NULL DEFAULT '',
    accountamount   numeric(19,4) NOT NULL DEFAULT 0,
    auditingflag    smallint NOT NULL DEFAULT 0,
    delflag         smallint NOT NULL DEFAULT 0 CHECK (delflag IN (0, 1)),
    amortizeflag    smallint NOT NULL DEFAULT 0,
    abrogateflag    smallint NOT NULL DEFAULT 0,
    ywtdh           citext NOT NULL DEFAULT '',
    ywwtbh          citext NOT NULL DEFAULT '',
    hzsm            citext NOT NULL DEFAULT '',
    remark5         citext NOT NULL DEFAULT '',
    remark6         citext NOT NULL DEFAULT '',
    remark7         citext NOT NULL DEFAULT '',
    qrbz            smallint NOT NULL DEFAULT 0 CHECK (qrbz IN (0, 1))
);
CREATE TABLE IF NOT EXISTS bus_accountdetail (
    accountid citext NOT NULL,
    expenseid citext NOT NULL,
    bdelflag  smallint NOT NULL DEFAULT 0 CHECK (bdelflag IN (0, 1)),
    remark1   citext NOT NULL DEFAULT '',
    remark2   citext NOT NULL DEFAULT '',
    remark3   citext NOT NULL DEFAULT '',
    remark4   citext NOT NULL DEFAULT '',
    remark5   citext NOT NULL DEFAULT '',
    remark6   citext NOT NULL DEFAULT '',
    remark7   citext NOT NULL DEFAULT '',
    PRIMARY KEY (accountid, expenseid)
);
CREATE INDEX IF NOT EXISTS bus_accountdetail_expenseid ON bus_accountdetail (expenseid);

-- Write-off lines: part of one fee spent against one receipt or payment.
CREATE TABLE IF NOT EXISTS bus_apportion (
    aid             bigint GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY,
    bus_aid         citext NOT NULL DEFAULT '',
    expenseid       citext NOT NULL,
    apportionamount numeric(19,4) NOT NULL DEFAULT 0,
    incomeamount    numeric(19,4) NOT NULL DEFAULT 0,
    rate            numeric(18,8),
    operator        citext NOT NULL DEFAULT '',
    operatedate     timestamp(3) NOT NULL DEFAULT localtimestamp,
    remark          citext NOT NULL DEFAULT '',
    delflag         smallint NOT NULL DEFAULT 0 CHECK (delflag IN (0, 1))
);
CREATE INDEX IF NOT EXISTS bus_apportion_expenseid ON bus_apportion (expenseid);
CREATE INDEX IF NOT EXISTS bus_apportion_bus_aid ON bus_apportion (bus_aid);

-- Invoices and debit or credit notes, and their fee links.
CREATE TABLE IF NOT EXISTS bus_invoice (
    aid             bigint GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY,
    invoiceid       citext NOT NULL DEFAULT '',
    bankno          citext NOT NULL DEFAULT '',
    bankcono        citext NOT NULL DEFAULT '',
    paycono         citext NOT NULL DEFAULT '',
    paycoid         citext NOT NULL DEFAULT '',
    boatinf         citext NOT NULL DEFAULT '',
    sailno          citext NOT NULL DEFAULT '',
    saildate        timestamp(3),
    startportno     citext NOT NULL DEFAULT '',
    discportno      citext NOT NULL DEFAULT '',
    distportno      citext NOT NULL DEFAULT '',
    transno         citext NOT NULL DEFAULT '',
    arrivatedate    timestamp(3),
    opertype        citext NOT NULL DEFAULT 'INVOICE',
    cosign          citext NOT NULL DEFAULT '',
    gsno            citext NOT NULL DEFAULT '',
    accountphone    citext NOT NULL DEFAULT '',
    taxno           citext NOT NULL DEFAULT '',
    invoicetitle    citext NOT NULL DEFAULT '',
    invoicecurrtype citext NOT NULL DEFAULT '',
    invoiceamount   numeric(19,4) NOT NULL DEFAULT 0,
    reciveco        citext NOT NULL DEFAULT '',
    receiver        citext NOT NULL DEFAULT '',
    receivedate     timestamp(3),
    operator        citext NOT NULL DEFAULT '',
    checker         citext NOT NULL DEFAULT '',
    printstatus     citext NOT NULL DEFAULT '',
    receivestatus   citext NOT NULL DEFAULT '',
    bcancel         citext NOT NULL DEFAULT '0',
    invoicedate     timestamp(3),
    invoiceremark   citext NOT NULL DEFAULT '',
    delflag         smallint NOT NULL DEFAULT 0 CHECK (delflag IN (0, 1))
);
CREATE INDEX IF NOT EXISTS bus_invoice_invoiceid ON bus_invoice (invoiceid);
CREATE TABLE IF NOT EXISTS bus_invoiceexpense (
    aid       bigint NOT NULL,
    expenseid citext NOT NULL,
    invoiceid citext NOT NULL DEFAULT '',
    delflag   smallint NOT NULL DEFAULT 0 CHECK (delflag IN (0, 1)),
    remark1   citext NOT NULL DEFAULT '',
    remark2   citext NOT NULL DEFAULT '',
    remark3   citext NOT NULL DEFAULT '',
    remark4   citext NOT NULL DEFAULT '',
    remark5   citext NOT NULL DEFAULT '',
    remark6   citext NOT NULL DEFAULT '',
    remark7   citext NOT NULL DEFAULT '',
    remark8   citext NOT NULL DEFAULT '',
    PRIMARY KEY (aid, expenseid)
);
CREATE INDEX IF NOT EXISTS bus_invoiceexpense_expenseid ON bus_invoiceexpense (expenseid);

-- The change log with the job's sailing and arrival days. The sailing date
-- is kept as typed text in the job; only a text that begins with a date
-- gives a day.
CREATE VIEW vw_expensehistory AS
SELECT h.*,
       CASE WHEN w.khrq ~ '^\s*\d{4}[-/.]\d{1,2}[-/.]\d{1,2}'
            THEN to_date(substring(w.khrq::text FROM '\d{4}[-/.]\d{1,2}[-/.]\d{1,2}'), 'YYYY-MM-DD')
       END AS khrq,
       w.yjddrq AS dgrq
  FROM bus_expensechghistory h
  LEFT JOIN a_wtjh2 w ON w.ywlsh = h.consigncode;

-- Live and deleted fees with the type name, the open amount and the
-- direction as text: the columns of the fee search.
CREATE VIEW vw_expensesearch AS
SELECT e.expenseid, e.consigncode, e.consignid, e.balanceunitid, e.balanceunitname, e.balancetype,
       e.payunitid, e.payunitname, e.expensetypeid, e.expensetypename, t.cname AS expensetypecname,
       e.credit, e.expensecurrid, e.measureunitid, e.amount, e.unitprice, e.expensesum,
       e.commisionproportion, e.commision, e.occurdate, e.operatedate, e.operator, e.invoicenumber,
       e.invoiceremark, e.expenseremark, e.bauditing, e.bdelflag, e.binorout, e.accountid, e.validator,
       e.validatedate, e.apportionamount, e.validateflag, e.rate, e.bck, e.bspecial, e.binvoice,
       coalesce(e.expensesum, 0) - coalesce(e.apportionamount, 0) AS arrears,
       CASE WHEN e.binorout = 0 THEN '应收' ELSE '应付' END AS inorout
  FROM bus_expense e
  LEFT JOIN info_expensetype t ON t.expensetypeid = e.expensetypeid;

-- The factory layouts of the fee search and the change log.
DELETE FROM sys_gridmode WHERE userid = 'system' AND objectname = 'frmExpenseSearch_Grid1';
INSERT INTO sys_gridmode (userid, objectname, fieldname, cname, width, showorder, visible, datatype)
SELECT 'system', 'frmExpenseSearch_Grid1', l.fieldname, l.cname, l.width, l.showorder, l.visible, l.datatype
  FROM (VALUES
        ('validateflag', '业务确认', 6, 1, 1, 'Check'),
        ('binvoice', '是否进入发票', 6, 2, 0, 'Check'),
        ('bauditing', '财务审核', 6, 3, 1, 'Check'),
        ('expenseid', '费用单号', 14, 4, 1, ''),
        ('consigncode', '工作号', 14, 5, 1, ''),
        ('accountid', '帐单号', 12, 6, 1, ''),
        ('invoicenumber', '发票号码', 12, 7, 1, ''),
        ('balanceunitname', '结算单位', 24, 8, 1, ''),
        ('inorout', '应收应付', 6, 9, 1, ''),
        ('expensetypecname', '费用种类', 12, 10, 1, ''),
        ('expensecurrid', '币种', 6, 11, 1, ''),
        ('amount', '数量', 8, 12, 1, 'Money'),
        ('unitprice', '单价', 10, 13, 1, 'Money'),
        ('expensesum', '金额', 12, 14, 1, 'Money'),
        ('commision', '佣金金额', 10, 15, 1, 'Money'),
        ('apportionamount', '核销金额', 10, 16, 1, 'Money'),
        ('arrears', '拖欠金额', 10, 17, 1, 'Money'),
        ('occurdate', '发生日期', 10, 18, 1, 'Date'),
        ('operator', '录入人', 8, 19, 1, ''),
        ('operatedate', '录入时间', 10, 20, 1, 'Date'),
        ('validator', '审核人', 8, 21, 1, ''),
        ('validatedate', '审核时间', 10, 22, 1, 'Date'),
        ('expenseremark', '备注', 20, 23, 1, ''),
        ('rate', '汇率', 8, 24, 0, ''),
        ('bspecial', '是否其它费用', 6, 25, 0, ''))
       AS l (fieldname, cname, width, showorder, visible, datatype);

INSERT INTO sys_gridmode (userid, objectname, fieldname, cname, width, showorder, visible, datatype)
SELECT 'system', 'FrmExpenseHistory_Grid1', l.fieldname, l.cname, l.width, l.showorder, 1, l.datatype
  FROM (VALUES
        ('changedate', '变更时间', 16, 1, ''),
        ('operatetype', '变更类型', 8, 2, ''),
        ('remark', '说明', 6, 3, ''),
        ('expenseid', '费用单号', 14, 4, ''),
        ('consigncode', '工作号', 14, 5, ''),
        ('balanceunitname', '结算单位', 24, 6, ''),
        ('expensetypename', '费用种类', 12, 7, ''),
        ('expensecurrid', '币种', 6, 8, ''),
        ('unitprice', '单价', 10, 9, 'Money'),
        ('amount', '数量', 8, 10, 'Money'),
        ('expensesum', '金额', 12, 11, 'Money'),
        ('accountid', '帐单号', 12, 12, ''),
        ('invoicenumber', '发票号码', 12, 13, ''),
        ('bauditing', '财务审核', 6, 14, 'Check'),
        ('validateflag', '业务确认', 6, 15, 'Check'),
        ('operator', '录入人', 8, 16, ''),
        ('operatedate', '录入时间', 10, 17, 'Date'),
        ('khrq', '开船日期', 10, 18, 'Date'),
        ('dgrq', '到港日期', 10, 19, 'Date'))
       AS l (fieldname, cname, width, showorder, datatype);

-- The fee search window: its module, menu entries and tree entry.
INSERT INTO inf_mode (code, cname) VALUES ('00070050', '费用查询') ON CONFLICT (code) DO NOTHING;
INSERT INTO inf_modecmd (modecode, type, cmdkey, cmdname)
SELECT '00070050', c.type, c.cmdkey, c.cmdname
  FROM (VALUES (0, 'E', '导出'), (1, 'F', '查询'), (2, 'F', '查询'), (3, 'F', '查询'))
       AS c (type, cmdkey, cmdname)
 WHERE NOT EXISTS (SELECT 1 FROM inf_modecmd x WHERE x.modecode = '00070050');
INSERT INTO inf_qxtemp (cmdcodeid, roleid)
SELECT codeid, 1 FROM inf_modecmd WHERE modecode = '00070050'
ON CONFLICT DO NOTHING;
INSERT INTO inf_role_mode (rolecodeid, modecode, cmdcode, yx)
SELECT 1, '00070050',
       (SELECT string_agg(';' || c.cmdkey || c.type, '' ORDER BY c.type, c.cmdkey)
          FROM inf_modecmd c JOIN inf_qxtemp q ON q.cmdcodeid = c.codeid AND q.roleid = 1
         WHERE c.modecode = '00070050' AND c.yx = 1),
       1
ON CONFLICT (rolecodeid, modecode) DO UPDATE SET cmdcode = excluded.cmdcode, yx = 1;

INSERT INTO bus_modue (code, cname, memuid, moducode, xm) VALUES
    ('B', '费用管理', '0', NULL, 1),
    ('B01', '费用', '0', NULL, 1),
    ('B0101', '费用名称维护', '70020', '00070020', 1),
    ('B0102', '费用查询', '70050', '00070050', 1),
    ('B0103', '费用更改记录', '70040', '00070040', 1),
    ('H0114', '费用查询', '0', '00070050', 1)
ON CONFLICT (code) DO NOTHING;

INSERT INTO inf_headcaption (frmname, cname, ename, picname) VALUES
    ('frmExpenseSearch', '费用查询', 'Fee Search', ''),
    ('frmExpenseTypeSelect', '费用选择', 'Fee Type', '')
ON CONFLICT (frmname) DO NOTHING;
