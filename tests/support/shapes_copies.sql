-- Shapes an office's jobs and bills take that the demo lacks, loaded after
-- shapes_account_set.sql: two stored copies of one field that differ, a job
-- without 委托日期, bills without a sailing or issue date, a master number
-- renamed in the job after its bills were made, a fee never confirmed.

-- The jobs' other rows: other information, services and parties.
INSERT INTO a_qtxx (ywlsh, mawb, hawb, czxx, sfyj, jsts, jssm)
VALUES ('SJ01', 'MSJ01-OLD', 'HSJ01', '已订舱，等待报关', 1, '30', '月结三十天'),
       ('SJ02', 'MSJ02', NULL, '等待提货', 0, NULL, NULL),
       ('SJ03', 'MSJ03', NULL, NULL, NULL, NULL, NULL),
       ('SJ04', NULL, NULL, '海运进口在途', 1, '45', '另议');
INSERT INTO a_fwxx (ywlsh) VALUES ('SJ01'), ('SJ02'), ('SJ03'), ('SJ04');
INSERT INTO a_fyxx2 (ywlsh, fhrdm, fhrmc, shrdm, shrmc, type)
VALUES ('SJ01', 'SH01', '上海甲货运公司', NULL, NULL, 1),
       ('SJ02', 'SH02', '旧名乙公司', NULL, NULL, 1),
       ('SJ03', NULL, NULL, NULL, NULL, 0),
       ('SJ04', 'SH03', '同名贸易公司', 'SH04', '同名贸易公司', 1);

-- The header's copies differ from the other information's and from each
-- other: master number (renamed in the job: MSJ01-OLD stays on the other
-- information), operation note, monthly settlement, the client's fax and the
-- remark; SJ02 has no 委托日期, SJ03 no sailing date.
UPDATE a_wtjh2 SET wtrq = TIMESTAMP '2026-11-05 10:00', mawb = 'MSJ01', mawbbh = 'MSJ01-OLD', hawb = 'HSJ01',
                   hawbbh = 'HSJ01', czxx = '已放行', sfyj = 0, jssm = '现结',
                   wtdwcz = 'FAX 0571-1234', bz = '备注：唛头另附', czy = '前任操作员'
 WHERE ywlsh = 'SJ01';
UPDATE a_wtjh2 SET wtrq = NULL, mawb = 'MSJ02', mawbbh = 'MSJ02', khrq = NULL, wtdwcz = NULL, bz = '空运进口备注'
 WHERE ywlsh = 'SJ02';
UPDATE a_wtjh2 SET wtrq = TIMESTAMP '2026-11-19 09:00', mawb = 'MSJ03', mawbbh = 'MSJ03', khrq = NULL
 WHERE ywlsh = 'SJ03';
UPDATE a_wtjh2 SET wtrq = TIMESTAMP '2026-11-17 16:30', czxx = NULL, sfyj = 1, jssm = '六十天', bz = NULL
 WHERE ywlsh = 'SJ04';

-- Bills of lading: SJ01's master still under the number the job renamed,
-- with no sailing or issue date, and a house bill; SJ03's master without
-- dates.
INSERT INTO a_tdfyxx (ywlsh, awbno, type1, td_hb, td_mz, td_khrq, td_qfrq, delflag)
VALUES ('SJ01', 'MSJ01-OLD', 0, 'COSCO STAR', 1200, NULL, NULL, 0),
       ('SJ01', 'HSJ01', 1, 'COSCO STAR', 1200, '2026-11-06', NULL, 0),
       ('SJ03', 'MSJ03', 0, 'CA1234', 88.5, NULL, '', 0);
INSERT INTO a_mawb2hawb (ywlsh, mawb, hawb) VALUES ('SJ01', 'MSJ01-OLD', 'HSJ01');

-- A fee nobody confirmed or audited, without a confirmation date.
INSERT INTO bus_expense (expenseid, consigncode, consignid, balanceunitid, balanceunitname, balancetype,
                         expensetypeid, expensetypename, expensecurrid, measureunitid, amount, unitprice,
                         expensesum, commisionproportion, commision, rate, occurdate, operatedate, operator,
                         bauditing, validateflag, bck, bspecial, binorout, bdelflag)
VALUES ('SF41', 'SJ03', '', 'SH02', '新名乙公司', 'PREPAID', 'S33', '文件费', 'CNY', 'SET', 1, 75.00, 75.00, 0, 0, 1,
        DATE '2026-11-21', DATE '2026-11-21', 'CAOZUO', 0, 0, 1, 0, 0, 0);
