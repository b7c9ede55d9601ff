-- A bill's written-off figure by the rule its amount is kept by: the exact
-- figures added over its lines, then rounded to the cent once. Lines of bills
-- older releases stored without a currency hold more than two decimals (the
-- fee's amount at its stored rate); rounding what each line still owes and
-- taking it from the unrounded line left the remainders as a written-off
-- figure (-0.01 on a bill with nothing written off), and the balance no longer
-- matched the amount.
--
-- What a line still owes: the part of the fee not written off, converted as
-- the line was (a fee paid in full owes 0 whatever rate is edited after).
CREATE FUNCTION settle_line_open(p_feesum numeric, p_writtenoff numeric, p_line numeric) RETURNS numeric
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
    SELECT CASE WHEN coalesce(p_feesum, 0) = 0 THEN 0::numeric
                ELSE (p_feesum - coalesce(p_writtenoff, 0)) * coalesce(p_line, 0) / p_feesum END
$$;

-- The bill's amount less what it still owes, each signed in the bill's
-- direction and rounded to the cent as the amount is: nothing written off
-- gives 0.00, everything written off the amount.
CREATE OR REPLACE VIEW vw_accountsums AS
SELECT a.accountid,
       round(CASE WHEN a.accounttype = '我方应付' THEN -1 ELSE 1 END
             * coalesce(sum(CASE WHEN e.binorout = 0 THEN 1 ELSE -1 END * coalesce(d.settledamount, 0)), 0), 2)
       - round(CASE WHEN a.accounttype = '我方应付' THEN -1 ELSE 1 END
               * coalesce(sum(CASE WHEN e.binorout = 0 THEN 1 ELSE -1 END
                              * settle_line_open(e.expensesum, e.apportionamount, d.settledamount)), 0), 2)
           AS writtenoff,
       CASE WHEN count(e.expenseid) > 0 AND bool_and(abs(coalesce(e.expensesum, 0)) <= abs(e.apportionamount))
            THEN 1 ELSE 0 END AS cleared,
       a.consigncode, a.delflag, a.qrbz, a.accounttype, a.balanceco, a.balanceco1, a.balancecono, a.accountcurr,
       a.accountamount, a.operatorid, a.operatordate, a.ywboatline, a.ywloadport, a.ywdistport
  FROM bus_account a
  LEFT JOIN (bus_accountdetail d JOIN bus_expense e ON e.expenseid = d.expenseid)
         ON d.accountid = a.accountid AND d.bdelflag = 0
 GROUP BY a.accountid, a.consigncode, a.delflag, a.qrbz, a.accounttype, a.balanceco, a.balanceco1, a.balancecono,
          a.accountcurr, a.accountamount, a.operatorid, a.operatordate, a.ywboatline, a.ywloadport, a.ywdistport;
