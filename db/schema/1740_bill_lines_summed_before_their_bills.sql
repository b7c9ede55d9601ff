-- A bill's figures from its lines, written once for every reading of them: a
-- single bill or a job's few bills join their lines and group by the bill
-- (vw_accountsums, found through the bill's keys), and the bill lists choose
-- their bills first and sum only those bills' lines, grouped by the bill's
-- key alone, before they meet the bills again. Both read the lines through
-- vw_accountlines and turn the sums into figures through the two functions
-- below, so the lists and the views agree to the cent.

-- A live line's part in its bill: what it settled and what it still owes,
-- each signed by its fee's direction, and whether its fee is paid in full.
CREATE VIEW vw_accountlines AS
SELECT d.accountid,
       d.expenseid,
       CASE WHEN e.binorout = 0 THEN 1 ELSE -1 END * coalesce(d.settledamount, 0) AS settled,
       CASE WHEN e.binorout = 0 THEN 1 ELSE -1 END * settle_line_open(e.expensesum, e.apportionamount, d.settledamount)
           AS owed,
       abs(coalesce(e.expensesum, 0)) <= abs(e.apportionamount) AS paid
  FROM bus_accountdetail d
  JOIN bus_expense e ON e.expenseid = d.expenseid
 WHERE d.bdelflag = 0;

-- The written-off figure from the sums of a bill's lines: the settled sum
-- less the sum still owed, each in the bill's direction and rounded to the
-- cent as the amount is.
CREATE FUNCTION settle_bill_written_off(p_type citext, p_settled numeric, p_owed numeric) RETURNS numeric
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
    SELECT round(CASE WHEN p_type = '我方应付' THEN -1 ELSE 1 END * coalesce(p_settled, 0), 2)
         - round(CASE WHEN p_type = '我方应付' THEN -1 ELSE 1 END * coalesce(p_owed, 0), 2)
$$;

-- Cleared: the bill has lines and every one of them is paid in full.
CREATE FUNCTION settle_bill_cleared(p_lines bigint, p_paid boolean) RETURNS integer
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
    SELECT CASE WHEN p_lines > 0 AND p_paid THEN 1 ELSE 0 END
$$;

CREATE OR REPLACE VIEW vw_accountsums AS
SELECT a.accountid,
       settle_bill_written_off(a.accounttype, sum(l.settled), sum(l.owed)) AS writtenoff,
       settle_bill_cleared(count(l.expenseid), bool_and(l.paid)) AS cleared,
       a.consigncode, a.delflag, a.qrbz, a.accounttype, a.balanceco, a.balanceco1, a.balancecono, a.accountcurr,
       a.accountamount, a.operatorid, a.operatordate, a.ywboatline, a.ywloadport, a.ywdistport
  FROM bus_account a
  LEFT JOIN vw_accountlines l ON l.accountid = a.accountid
 GROUP BY a.accountid, a.consigncode, a.delflag, a.qrbz, a.accounttype, a.balanceco, a.balanceco1, a.balancecono,
          a.accountcurr, a.accountamount, a.operatorid, a.operatordate, a.ywboatline, a.ywloadport, a.ywdistport;
