-- A demo bill: the unbilled live fees of job ME26110003 of its party with the
-- most of them, in the currency of its first fee, with its lines.
WITH party AS (
    SELECT e.balanceunitid, min(e.balanceunitname) AS name, min(e.expenseid) AS first_fee
      FROM bus_expense e
     WHERE e.consigncode = 'ME26110003' AND coalesce(e.accountid, '') = '' AND e.bdelflag = 0 AND e.bspecial = 0
     GROUP BY e.balanceunitid
     ORDER BY count(*) DESC, e.balanceunitid
     LIMIT 1)
INSERT INTO bus_account (accountid, consigncode, accounttype, balanceco, balancecono, balanceco1, operatorid,
                         operatordate, forebalancedate, accountcurr, accountamount, ywconsigncode, ywboatline,
                         ywtdh, ywwtbh, ywloadport, ywdistport, accountremark, hzsm, delflag)
SELECT 'ZD26120001', 'ME26110003', '我方应收', p.name, p.balanceunitid, '', '系统管理员', timestamp '2026-12-01 09:30',
       timestamp '2026-12-31', f.expensecurrid, 0, 'ME26110003', coalesce(j.hb || ' ' || j.hc, ''),
       'MBL:' || coalesce(j.mawb, ''), coalesce(j.wtbh, ''), coalesce(j.zygmc, ''), coalesce(j.xhgmc, ''),
       '请于月底前付款', '', 0
  FROM party p
  JOIN bus_expense f ON f.expenseid = p.first_fee
  LEFT JOIN a_wtjh2 j ON j.ywlsh = 'ME26110003'
 WHERE NOT EXISTS (SELECT 1 FROM bus_account a WHERE a.accountid = 'ZD26120001');

INSERT INTO bus_accountdetail (accountid, expenseid, bdelflag)
SELECT 'ZD26120001', e.expenseid, 0
  FROM bus_expense e JOIN bus_account a ON a.accountid = 'ZD26120001' AND a.balancecono = e.balanceunitid
 WHERE e.consigncode = 'ME26110003' AND coalesce(e.accountid, '') = '' AND e.bdelflag = 0 AND e.bspecial = 0
   AND NOT EXISTS (SELECT 1 FROM bus_accountdetail d WHERE d.accountid = 'ZD26120001');
UPDATE bus_expense e SET accountid = 'ZD26120001'
  FROM bus_accountdetail d
 WHERE d.accountid = 'ZD26120001' AND d.bdelflag = 0 AND d.expenseid = e.expenseid;

-- The net in the bill currency at the rates of the bill's day, and the
-- summary of the fee amounts by currency.
UPDATE bus_account a
   SET accountamount = round(abs(s.net), 2), accounttype = CASE WHEN s.net < 0 THEN '我方应付' ELSE '我方应收' END, hzsm = s.summary
  FROM (SELECT sum(CASE WHEN e.binorout = 0 THEN 1 ELSE -1 END * e.expensesum
                   * coalesce(settle_rate(e.expensecurrid, b.accountcurr, b.operatordate::date), e.rate, 1)) AS net,
               (SELECT string_agg(c.curr || ':' || to_char(c.total, 'FM9999999990.00') || '  ', '' ORDER BY c.first)
                  FROM (SELECT e2.expensecurrid::text AS curr, sum(e2.expensesum) AS total, min(e2.expenseid) AS first
                          FROM bus_expense e2 WHERE e2.accountid = 'ZD26120001' GROUP BY 1) c) AS summary
          FROM bus_expense e JOIN bus_account b ON b.accountid = 'ZD26120001'
         WHERE e.accountid = 'ZD26120001') s
 WHERE a.accountid = 'ZD26120001';
