-- A live line's row version and soft delete beside its part in its bill: a
-- bill list that sums its bills' lines reads each bill's lines' version in
-- the same grouping, rather than looking the lines up again for every bill.
CREATE OR REPLACE VIEW vw_accountlines AS
SELECT d.accountid,
       d.expenseid,
       CASE WHEN e.binorout = 0 THEN 1 ELSE -1 END * coalesce(d.settledamount, 0) AS settled,
       CASE WHEN e.binorout = 0 THEN 1 ELSE -1 END * settle_line_open(e.expensesum, e.apportionamount, d.settledamount)
           AS owed,
       abs(coalesce(e.expensesum, 0)) <= abs(e.apportionamount) AS paid,
       d.bdelflag,
       d.xmin
  FROM bus_accountdetail d
  JOIN bus_expense e ON e.expenseid = d.expenseid
 WHERE d.bdelflag = 0;
