-- A bill's written-off figure follows the rule of its lines: each line's
-- written-off part converted into the bill currency (through the base
-- currency when no direct rate holds) and rounded to cents, then added.
-- A fee whose currency has no way into the bill's counts nothing, as before.
CREATE OR REPLACE VIEW vw_accountsums AS
SELECT a.accountid,
       coalesce(abs(sum(CASE WHEN e.binorout = 0 THEN 1 ELSE -1 END
                        * round(e.apportionamount * settle_conversion(e.expensecurrid, a.accountcurr,
                                                                      a.operatordate::date), 2))), 0) AS writtenoff,
       CASE WHEN count(d.expenseid) > 0
             AND bool_and(abs(coalesce(e.expensesum, 0)) <= abs(e.apportionamount)) THEN 1 ELSE 0 END AS cleared
  FROM bus_account a
  LEFT JOIN bus_accountdetail d ON d.accountid = a.accountid AND d.bdelflag = 0
  LEFT JOIN bus_expense e ON e.expenseid = d.expenseid
 GROUP BY a.accountid;
