-- Demo fee types (a tree by id) and fees on the demo jobs: receivable and
-- payable, in several currencies, some confirmed and audited, one on a bill;
-- each with its "新建" log row and the rates valid on its day.
INSERT INTO info_expensetype (expensetypeid, expensetypecode, cname, ename, defcurrid, describe, bincome, bpayout,
                              bdelflag, bspecial, isend) VALUES
    ('31', '31', '运费', 'FREIGHT', 'USD', '运费类', 1, 1, 0, 0, 0),
    ('3101', '3101', '海运费', 'OCEAN FREIGHT', 'USD', '', 1, 1, 0, 0, 1),
    ('3102', '3102', '空运费', 'AIR FREIGHT', 'CNY', '', 1, 1, 0, 0, 1),
    ('3103', '3103', '燃油附加费', 'FUEL SURCHARGE', 'USD', '', 1, 1, 0, 0, 1),
    ('32', '32', '港杂费', 'LOCAL CHARGES', 'CNY', '港口与单证', 1, 1, 0, 0, 0),
    ('3201', '3201', '码头操作费', 'THC', 'CNY', '', 1, 1, 0, 0, 1),
    ('3202', '3202', '文件费', 'DOC FEE', 'CNY', '', 1, 1, 0, 0, 1),
    ('3203', '3203', '报关费', 'CUSTOMS CLEARANCE', 'CNY', '', 1, 1, 0, 0, 1),
    ('33', '33', '代理费', 'AGENCY FEE', 'CNY', '', 1, 1, 0, 0, 1),
    ('34', '34', '仓储费', 'STORAGE', 'CNY', '', 1, 1, 0, 0, 1),
    ('35', '35', '目的港费用', 'DESTINATION CHARGES', 'EUR', '', 1, 1, 0, 0, 1)
ON CONFLICT (expensetypeid) DO NOTHING;

-- The fees already on the demo jobs take their type, party and owner.
UPDATE bus_expense e
   SET expensetypeid = t.expensetypeid,
       expensetypename = t.cname
  FROM info_expensetype t
 WHERE t.cname = e.expensetypename AND e.expensetypeid = '';
UPDATE bus_expense e
   SET expensetypeid = '3201', expensetypename = '码头操作费', expensecurrid = 'CNY', unitprice = 650,
       amount = 1, expensesum = 650
 WHERE e.expensetypeid = '' AND e.expensetypename = '';
UPDATE bus_expense e
   SET balanceunitid = k.khbm, balanceunitname = k.zwqc, operator = 'CAOZUO',
       occurdate = coalesce(e.occurdate, g.lrsj), operatedate = g.lrsj + interval '1 day',
       bck = CASE WHEN g.ywlx LIKE '%出口' THEN 1 ELSE 2 END, bspecial = 0, binorout = 0,
       measureunitid = 'SET', balancetype = 'PREPAID', rate = 1
  FROM a_gzzb g,
       LATERAL (SELECT khbm, zwqc FROM d_khzb WHERE sc = 0 ORDER BY khbm
                OFFSET (right(g.ywlsh, 2)::int % 8) LIMIT 1) k
 WHERE g.ywlsh = e.consigncode;

-- Payable freight and receivable charges on every demo job.
INSERT INTO bus_expense (expenseid, consigncode, consignid, balanceunitid, balanceunitname, balancetype,
                         expensetypeid, expensetypename, expensecurrid, measureunitid, amount, unitprice,
                         expensesum, commisionproportion, commision, rate, occurdate, operatedate, operator,
                         bauditing, validateflag, validator, validatedate, bck, bspecial, binorout, bdelflag)
SELECT 'FD' || g.ywlsh || f.n, g.ywlsh, '', k.khbm, k.zwqc, 'PREPAID', f.typeid, t.cname, f.curr, f.unit,
       f.qty, f.price, round(f.qty * f.price, 2), 0, 0, f.rate,
       g.lrsj + interval '2 days', g.lrsj + interval '2 days', 'CAOZUO',
       CASE WHEN right(g.ywlsh, 2)::int % 3 = 0 THEN 1 ELSE 0 END,
       CASE WHEN right(g.ywlsh, 2)::int % 2 = 0 THEN 1 ELSE 0 END,
       CASE WHEN right(g.ywlsh, 2)::int % 2 = 0 THEN 'CAOZUO' END,
       CASE WHEN right(g.ywlsh, 2)::int % 2 = 0 THEN g.lrsj + interval '3 days' END,
       CASE WHEN g.ywlx LIKE '%出口' THEN 1 ELSE 2 END, 0, f.inout, 0
  FROM a_gzzb g
 CROSS JOIN (VALUES ('1', '3101', 'USD', 'CTNR', 2.0, 1180.00, 7.1250, 1),
                    ('2', '3103', 'USD', 'CTNR', 2.0, 85.50, 7.1250, 0),
                    ('3', '3202', 'CNY', 'SET', 1.0, 300.00, 1, 0),
                    ('4', '35', 'EUR', 'SET', 1.0, 145.00, 7.812, 0),
                    ('5', '34', 'JPY', 'CBM', 12.5, 1800.00, 0.04812, 1))
       AS f (n, typeid, curr, unit, qty, price, rate, inout)
  JOIN info_expensetype t ON t.expensetypeid = f.typeid
 CROSS JOIN LATERAL (SELECT khbm, zwqc FROM d_khzb WHERE sc = 0 ORDER BY khbm
                     OFFSET ((right(g.ywlsh, 2)::int + f.n::int) % 8) LIMIT 1) k
 WHERE g.lrry = 'CAOZUO' AND g.ywlsh LIKE '__2611%'
   -- the third jobs keep the fees the printed job sheets are checked against
   AND g.ywlsh NOT LIKE '%0003'
ON CONFLICT (expenseid) DO NOTHING;

-- One bill with the document fees of the first sea-export job.
INSERT INTO bus_account (accountid, consigncode, accounttype, balanceco, balancecono, operatorid, operatordate,
                         forebalancedate, accountcurr, accountamount)
SELECT 'ZD26110001', e.consigncode, '我方应收', e.balanceunitname, e.balanceunitid, '操作员小王',
       timestamp '2026-11-10 10:00', timestamp '2026-12-10', 'CNY', e.expensesum
  FROM bus_expense e WHERE e.expenseid = 'FDME261100013'
ON CONFLICT (accountid) DO NOTHING;
INSERT INTO bus_accountdetail (accountid, expenseid, bdelflag)
SELECT 'ZD26110001', 'FDME261100013', 0 WHERE EXISTS (SELECT 1 FROM bus_account WHERE accountid = 'ZD26110001')
ON CONFLICT DO NOTHING;
UPDATE bus_expense SET accountid = 'ZD26110001'
 WHERE expenseid = 'FDME261100013' AND EXISTS (SELECT 1 FROM bus_account WHERE accountid = 'ZD26110001');

-- The per-currency copies, the rates of the fee's day and the log.
UPDATE bus_expense SET
    rmb = CASE WHEN upper(expensecurrid::text) = 'CNY' THEN expensesum END,
    usd = CASE WHEN upper(expensecurrid::text) = 'USD' THEN expensesum END,
    hkd = CASE WHEN upper(expensecurrid::text) = 'HKD' THEN expensesum END,
    eur = CASE WHEN upper(expensecurrid::text) = 'EUR' THEN expensesum END,
    jpy = CASE WHEN upper(expensecurrid::text) = 'JPY' THEN expensesum END,
    others = CASE WHEN upper(coalesce(expensecurrid::text, '')) NOT IN ('CNY', 'USD', 'HKD', 'EUR', 'JPY')
                  THEN expensesum END;
SELECT autoexchgrate(expenseid::text, occurdate::date) FROM bus_expense ORDER BY expenseid;
INSERT INTO bus_expensechghistory (expenseid, consigncode, consignid, balanceunitid, balanceunitname, balancetype,
                                   payunitid, payunitname, expensetypeid, credit, expensecurrid, measureunitid,
                                   amount, unitprice, expensesum, commisionproportion, commision, occurdate,
                                   operatedate, operator, invoicenumber, invoiceremark, expenseremark, bauditing,
                                   bdelflag, binorout, accountid, validator, validatedate, apportionamount,
                                   validateflag, rate, bck, bspecial, changedate, remark, operatetype)
SELECT expenseid, consigncode, consignid, balanceunitid, balanceunitname, balancetype, payunitid, payunitname,
       expensetypeid, credit, expensecurrid, measureunitid, amount, unitprice, expensesum, commisionproportion,
       commision, occurdate, operatedate, operator, invoicenumber, invoiceremark, expenseremark, bauditing, bdelflag,
       binorout, accountid, validator, validatedate, apportionamount, validateflag, rate, bck, bspecial,
       operatedate, '新建', '新建'
  FROM bus_expense
 WHERE NOT EXISTS (SELECT 1 FROM bus_expensechghistory h WHERE h.expenseid = bus_expense.expenseid)
 ORDER BY expenseid;
