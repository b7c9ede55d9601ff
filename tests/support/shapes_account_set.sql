-- An account set with the shapes an office has after a few months, beside
-- the demo's regular ones: bills that hold receivables and payables, three
-- and more currencies on one bill, rates with no end date and a rate from
-- the middle of a month, a rate edited after the documents, partial, over-
-- and third-currency payments, credits, void and moved fees, yen, Hong Kong
-- dollar and yuan fees paid in US dollars, a renamed party and two parties
-- of one name. Loaded into a fresh account set (schema and seed rows).

INSERT INTO inf_currencykind (curid, cname, ename, standardcur) VALUES
 ('EUR', '欧元', 'EURO', 0), ('JPY', '日元', 'YEN', 0), ('HKD', '港币', 'HKD', 0)
ON CONFLICT (curid) DO NOTHING;

-- The dollar changes on the 16th; euro, yen and Hong Kong dollar have no end
-- date (open-ended).
DELETE FROM inf_exchangerate;
INSERT INTO inf_exchangerate (ycur, scur, norm, rateofexchange, inuredate, lapsedate) VALUES
 ('USD', 'CNY', 100, 712.50, DATE '2026-01-01', DATE '2026-11-15'),
 ('USD', 'CNY', 100, 720.00, DATE '2026-11-16', NULL),
 ('EUR', 'CNY', 100, 781.20, DATE '2026-01-01', NULL),
 ('JPY', 'CNY', 100, 4.82, DATE '2026-01-01', NULL),
 ('HKD', 'CNY', 100, 91.30, DATE '2026-01-01', NULL);

INSERT INTO info_expensetype (expensetypeid, cname, ename) VALUES
 ('S31', '海运费', 'O/F'), ('S32', '港杂费', 'THC'), ('S33', '文件费', 'DOC')
ON CONFLICT DO NOTHING;

-- SH02 was renamed after its first fees; SH03 and SH04 share a name.
INSERT INTO d_khzb (khbm, zwqc, ywqc, sh, sc) VALUES
 ('SH01', '上海甲货运公司', 'JIA', 1, 0),
 ('SH02', '新名乙公司', 'YI', 1, 0),
 ('SH03', '同名贸易公司', 'TONG A', 1, 0),
 ('SH04', '同名贸易公司', 'TONG B', 1, 0);

INSERT INTO a_gzzb (ywlsh, gzh, ywlx, gzhztmc, sc) VALUES
 ('SJ01', 'SJ01', '海运出口', '新建', 0),
 ('SJ02', 'SJ02', '空运进口', '新建', 0),
 ('SJ03', 'SJ03', '空运进口', '新建', 0),
 ('SJ04', 'SJ04', '海运进口', '新建', 0);
-- SJ02 sails in October and arrives in November; SJ03 sails in November
-- and arrives in December.
INSERT INTO a_wtjh2 (ywlsh, khrq, yjddrq, wtdwdm, wtdwmc) VALUES
 ('SJ01', '2026-11-05', '2026-11-25', 'SH01', '上海甲货运公司'),
 ('SJ02', '2026-10-28', '2026-11-03', 'SH02', '旧名乙公司'),
 ('SJ03', '2026-11-20', '2026-12-02', 'SH02', '新名乙公司'),
 ('SJ04', '2026-11-18', '2026-11-28', 'SH03', '同名贸易公司');

-- Fees: (number, job, party, name on the fee, currency, amount, direction
-- 0 receivable / 1 payable, day). The rate is the fee's conversion into
-- yuan on its day; SF17's is 0, as a fee of an open-ended rate was once
-- stored, and the upgrade step then gives it its day's rate (below).
INSERT INTO bus_expense (expenseid, consigncode, consignid, balanceunitid, balanceunitname, balancetype,
                         expensetypeid, expensetypename, expensecurrid, measureunitid, amount, unitprice,
                         expensesum, commisionproportion, commision, rate, occurdate, operatedate, operator,
                         bauditing, validateflag, bck, bspecial, binorout, bdelflag)
SELECT f.id, f.job, '', f.party, f.pname, 'PREPAID', f.typeid, t.cname, f.cur, 'SET', 1, f.amount, f.amount, 0, 0,
       CASE WHEN f.id = 'SF17' THEN 0 ELSE settle_conversion(f.cur::citext, 'CNY', f.day) END,
       f.day, f.day, 'CAOZUO', 1, 1, 1, 0, f.io, 0
  FROM (VALUES
        -- a dollar bill holding receivables and payables
        ('SF01', 'SJ01', 'SH01', '上海甲货运公司', 'USD', 2360.00, 1, DATE '2026-11-05', 'S31'),
        ('SF02', 'SJ01', 'SH01', '上海甲货运公司', 'USD', 186.68, 0, DATE '2026-11-05', 'S32'),
        ('SF03', 'SJ01', 'SH01', '上海甲货运公司', 'CNY', 200.00, 0, DATE '2026-11-05', 'S33'),
        -- five currencies on one bill, yen, Hong Kong dollar and yuan paid in dollars
        ('SF11', 'SJ02', 'SH02', '旧名乙公司', 'CNY', 450.10, 0, DATE '2026-11-03', 'S32'),
        ('SF12', 'SJ02', 'SH02', '旧名乙公司', 'CNY', 450.10, 0, DATE '2026-11-03', 'S33'),
        ('SF13', 'SJ02', 'SH02', '旧名乙公司', 'JPY', 22500, 0, DATE '2026-11-03', 'S32'),
        ('SF14', 'SJ02', 'SH02', '旧名乙公司', 'HKD', 1000.00, 0, DATE '2026-11-03', 'S32'),
        ('SF15', 'SJ02', 'SH02', '旧名乙公司', 'EUR', 145.00, 0, DATE '2026-11-03', 'S31'),
        ('SF16', 'SJ02', 'SH02', '旧名乙公司', 'CNY', 7991.50, 1, DATE '2026-11-03', 'S31'),
        -- stored without its rate (0), as fees of an open-ended rate once were
        ('SF17', 'SJ02', 'SH02', '旧名乙公司', 'HKD', 1000.00, 0, DATE '2026-11-03', 'S32'),
        -- a credit, a fee voided and a fee moved between bills
        ('SF21', 'SJ03', 'SH02', '新名乙公司', 'CNY', -50.00, 0, DATE '2026-11-20', 'S33'),
        ('SF22', 'SJ03', 'SH02', '新名乙公司', 'USD', 1180.00, 0, DATE '2026-11-20', 'S31'),
        ('SF23', 'SJ03', 'SH02', '新名乙公司', 'USD', 85.50, 0, DATE '2026-11-20', 'S32'),
        ('SF24', 'SJ03', 'SH02', '新名乙公司', 'CNY', 300.00, 0, DATE '2026-11-20', 'S33'),
        -- two parties of one name; a fee paid over
        ('SF31', 'SJ04', 'SH03', '同名贸易公司', 'CNY', 3206.25, 0, DATE '2026-11-18', 'S31'),
        ('SF32', 'SJ04', 'SH04', '同名贸易公司', 'USD', 408.75, 0, DATE '2026-11-18', 'S31'),
        ('SF33', 'SJ04', 'SH04', '同名贸易公司', 'EUR', 80.00, 1, DATE '2026-11-18', 'S32'),
        ('SF34', 'SJ04', 'SH03', '同名贸易公司', 'JPY', 12345, 1, DATE '2026-11-18', 'S32'))
       AS f (id, job, party, pname, cur, amount, io, day, typeid)
  JOIN info_expensetype t ON t.expensetypeid = f.typeid;
SELECT count(*) FROM settle_fill_fee_rates();

UPDATE bus_expense SET bdelflag = 1 WHERE expenseid = 'SF24';

-- Bills: (number, job, party, currency, day).
INSERT INTO bus_account (accountid, consigncode, accounttype, balanceco, balancecono, operatorid, operatordate,
                         forebalancedate, accountcurr, accountamount)
VALUES ('SZ01', 'SJ01', '我方应付', '上海甲货运公司', 'SH01', 'CAOZUO', TIMESTAMP '2026-12-01 09:00', TIMESTAMP '2026-12-31', 'USD', 0),
       ('SZ02', 'SJ02', '我方应收', '新名乙公司', 'SH02', 'CAOZUO', TIMESTAMP '2026-11-10 09:00', TIMESTAMP '2026-12-31', 'USD', 0),
       ('SZ03', 'SJ03', '我方应收', '新名乙公司', 'SH02', 'CAOZUO', TIMESTAMP '2026-11-21 09:00', TIMESTAMP '2026-12-31', 'CNY', 0),
       ('SZ04', 'SJ03', '我方应收', '新名乙公司', 'SH02', 'CAOZUO', TIMESTAMP '2026-11-22 09:00', TIMESTAMP '2026-12-31', 'EUR', 0),
       ('SZ05', 'SJ04', '我方应收', '同名贸易公司', 'SH03', 'CAOZUO', TIMESTAMP '2026-11-18 09:00', TIMESTAMP '2026-12-31', 'USD', 0),
       ('SZ06', 'SJ04', '我方应收', '同名贸易公司', 'SH04', 'CAOZUO', TIMESTAMP '2026-11-19 09:00', TIMESTAMP '2026-12-31', 'HKD', 0);
INSERT INTO bus_accountdetail (accountid, expenseid, bdelflag) VALUES
 ('SZ01', 'SF01', 0), ('SZ01', 'SF02', 0), ('SZ01', 'SF03', 0),
 ('SZ02', 'SF11', 0), ('SZ02', 'SF12', 0), ('SZ02', 'SF13', 0), ('SZ02', 'SF14', 0), ('SZ02', 'SF15', 0),
 ('SZ02', 'SF16', 0),
 ('SZ03', 'SF21', 0), ('SZ03', 'SF22', 0),
 ('SZ05', 'SF31', 0), ('SZ05', 'SF34', 0),
 ('SZ06', 'SF32', 0), ('SZ06', 'SF33', 0);
-- SF23 was on SZ03 and moved to SZ04.
INSERT INTO bus_accountdetail (accountid, expenseid, bdelflag) VALUES ('SZ03', 'SF23', 0);
UPDATE bus_accountdetail SET bdelflag = 1 WHERE accountid = 'SZ03' AND expenseid = 'SF23';
INSERT INTO bus_accountdetail (accountid, expenseid, bdelflag) VALUES ('SZ04', 'SF23', 0);
UPDATE bus_expense e SET accountid = d.accountid
  FROM bus_accountdetail d WHERE d.expenseid = e.expenseid AND d.bdelflag = 0;

-- A statement of SH02's receivables in dollars.
INSERT INTO bus_statementaccount (accountid, consigncode, accounttype, balanceco, balancecono, operatorid, operatordate,
                                  forebalancedate, accountcurr, accountamount)
VALUES ('SD01', '', '我方应收', '新名乙公司', 'SH02', 'CAOZUO', TIMESTAMP '2026-11-25 09:00', TIMESTAMP '2026-12-31', 'USD', 0);
INSERT INTO bus_statementaccountdetail (accountid, expenseid, bdelflag, sz)
SELECT 'SD01', e.expenseid, 0, CASE WHEN e.binorout = 0 THEN '收入' ELSE '支出' END
  FROM bus_expense e WHERE e.balanceunitid = 'SH02' AND e.bdelflag = 0;

-- Receipts and payments: (remark, party, type, currency, amount, day).
INSERT INTO bus_income (incometype, balancecoid, balancemanner, occurdate, currid, incomeamount, financer,
                        incomeman, remark)
VALUES ('收入', 'SH01', '', TIMESTAMP '2026-12-02', 'USD', 186.68, 'CAIWU', '甲', 'R1'),
       ('收入', 'SH01', '', TIMESTAMP '2026-12-02', 'CNY', 200.00, 'CAIWU', '甲', 'R2'),
       ('收入', 'SH02', '', TIMESTAMP '2026-11-12', 'USD', 300.00, 'CAIWU', '乙', 'R3'),
       ('收入', 'SH02', '', TIMESTAMP '2026-11-12', 'HKD', 1000.00, 'CAIWU', '乙', 'R4'),
       ('收入', 'SH02', '', TIMESTAMP '2026-11-25', 'CNY', 1000.00, 'CAIWU', '乙', 'R5'),
       ('收入', 'SH03', '', TIMESTAMP '2026-11-20', 'CNY', 5000.00, 'CAIWU', '同A', 'R6'),
       ('收入', 'SH04', '', TIMESTAMP '2026-11-20', 'USD', 200.00, 'CAIWU', '同B', 'R7'),
       ('支出', 'SH01', '', TIMESTAMP '2026-12-03', 'USD', 1000.00, 'CAIWU', '甲', 'P1'),
       ('支出', 'SH03', '', TIMESTAMP '2026-11-21', 'CNY', 595.03, 'CAIWU', '同A', 'P2');

-- Write-offs: (receipt, fee, fee part, fee currency, paid part, paid currency, rate).
INSERT INTO bus_apportion (expenseid, bus_aid, expenseappamount, expenseappcurr, incomeappamount, incomeappcurr,
                           exchangerate, financeexpense, exchggain, exchgoffsetgain, operator, apportiondate, delflag)
SELECT w.fee, i.aid, w.feepart, w.feecur, w.paid, w.paidcur, w.rate, 0, 0, 0, 'CAIWU', i.occurdate, 0
  FROM (VALUES
        -- SZ01's receivables in full (one of them in yuan), a part of its payable
        ('R1', 'SF02', 186.68, 'USD', 186.68, 'USD', 1),
        ('R2', 'SF03', 200.00, 'CNY', 200.00, 'CNY', 1),
        ('P1', 'SF01', 1000.00, 'USD', 1000.00, 'USD', 1),
        -- yuan and yen paid in dollars, the Hong Kong dollars in full
        ('R3', 'SF11', 450.10, 'CNY', 63.17, 'USD', 0.14035088),
        ('R3', 'SF13', 22500, 'JPY', 15.22, 'USD', 0.00067649),
        ('R4', 'SF14', 1000.00, 'HKD', 1000.00, 'HKD', 1),
        ('R5', 'SF12', 200.00, 'CNY', 200.00, 'CNY', 1),
        -- paid over: the receipt keeps what the fee does not take
        ('R6', 'SF31', 3206.25, 'CNY', 3206.25, 'CNY', 1),
        -- SZ05 settled in full: its yen payable paid in yuan
        ('P2', 'SF34', 12345, 'JPY', 595.03, 'CNY', 0.0482),
        ('R7', 'SF32', 200.00, 'USD', 200.00, 'USD', 1))
       AS w (receipt, fee, feepart, feecur, paid, paidcur, rate)
  JOIN bus_income i ON i.remark = w.receipt;

-- The rate edited after the documents: the dollar from the 16th.
UPDATE inf_exchangerate SET rateofexchange = 725.00 WHERE ycur = 'USD' AND inuredate = DATE '2026-11-16';
