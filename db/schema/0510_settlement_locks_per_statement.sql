-- Write-off locks per statement.
--
-- A run of many lines paid a row trigger for every line only to lock the
-- receipt and the fee the statement's own recompute locks again. The
-- recompute now takes those locks once, in order (receipts, then fees), at
-- the end of each statement, and sums with what other desks committed
-- meanwhile. Its locks do not conflict with the key share a line's foreign
-- key takes, so two desks writing lines of one fee take turns instead of
-- deadlocking. The rows locked are read and written by their place (the
-- lock keeps it), not found again by their case-blind numbers. A live line
-- left on a fee another desk deleted meanwhile stops the statement: the row
-- lock used to make that desk wait instead.

DROP TRIGGER bus_apportion_lock ON bus_apportion;
DROP FUNCTION settle_apportion_lock();

CREATE OR REPLACE FUNCTION settle_recompute(p_fees citext[], p_incomes integer[]) RETURNS void LANGUAGE plpgsql AS $$
DECLARE
    r record;
    v_rows tid[];
BEGIN
    PERFORM 1 FROM bus_income WHERE aid = ANY (p_incomes) ORDER BY aid FOR NO KEY UPDATE;
    -- Fees in the byte order of their numbers, as the write-off run locks
    -- them (and far cheaper to sort than case-blind text); the rows locked
    -- are read again by their place.
    SELECT array_agg(l.tid) INTO v_rows
      FROM (SELECT ctid AS tid FROM bus_expense WHERE expenseid = ANY (p_fees)
             ORDER BY expenseid::text COLLATE "C" FOR NO KEY UPDATE) l;
    -- The guard need not sum again what is written here.
    PERFORM set_config('vt.settle_sums', 'on', true);

    WITH s AS MATERIALIZED (
        SELECT i.aid, i.incomeamount, i.apportionamount AS old,
               coalesce((SELECT sum(a.incomeappamount) FROM bus_apportion a
                          WHERE a.bus_aid = i.aid AND a.delflag = 0), 0) AS v
          FROM bus_income i
         WHERE i.aid = ANY (p_incomes)),
    u AS (
        UPDATE bus_income i SET apportionamount = s.v
          FROM s
         WHERE i.aid = s.aid AND s.v IS DISTINCT FROM s.old
        RETURNING i.aid)
    SELECT s.aid, s.v, s.incomeamount, (SELECT count(*) FROM u) AS n INTO r
      FROM s
     WHERE s.v IS DISTINCT FROM s.old AND NOT settle_within(s.v, s.incomeamount) AND abs(s.v) > abs(s.old)
     ORDER BY s.aid
     LIMIT 1;
    IF r.aid IS NOT NULL THEN
        PERFORM set_config('vt.settle_sums', '', true);
        RAISE EXCEPTION '收付编号 % 的核销金额 % 超过其金额 %', r.aid, r.v, coalesce(r.incomeamount, 0)
            USING ERRCODE = 'VTS02';
    END IF;

    -- The lines summed by a join, not a subquery per fee: with statistics
    -- taken while the lines table was nearly empty, a subquery per fee
    -- read the whole table for each fee.
    WITH f AS MATERIALIZED (
        SELECT e.ctid AS tid, e.expenseid, e.expensesum, e.bdelflag, e.apportionamount AS old
          FROM bus_expense e
         WHERE e.ctid = ANY (v_rows)),
    x AS (
        SELECT f.tid, sum(a.expenseappamount) AS v, count(*) AS n
          FROM f
          JOIN bus_apportion a ON a.expenseid = f.expenseid AND a.delflag = 0
         GROUP BY f.tid),
    s AS MATERIALIZED (
        SELECT f.*, coalesce(x.v, 0) AS v, coalesce(x.n, 0) AS n
          FROM f
          LEFT JOIN x ON x.tid = f.tid),
    u AS (
        UPDATE bus_expense e SET apportionamount = s.v
          FROM s
         WHERE e.ctid = s.tid AND s.v IS DISTINCT FROM s.old
        RETURNING e.expenseid)
    SELECT s.expenseid, s.v, s.expensesum, s.bdelflag <> 0 AND s.n > 0 AS gone, (SELECT count(*) FROM u) AS n INTO r
      FROM s
     WHERE (s.v IS DISTINCT FROM s.old AND NOT settle_within(s.v, s.expensesum)
            AND abs(s.v) > abs(coalesce(s.old, 0)))
        OR (s.bdelflag <> 0 AND s.n > 0)
     ORDER BY s.expenseid
     LIMIT 1;
    PERFORM set_config('vt.settle_sums', '', true);
    IF r.gone THEN
        RAISE EXCEPTION '费用 % 已被删除，不能核销', r.expenseid USING ERRCODE = 'VTS05';
    ELSIF r.expenseid IS NOT NULL THEN
        RAISE EXCEPTION '费用 % 的核销金额 % 超过其金额 %', r.expenseid, r.v, coalesce(r.expensesum, 0)
            USING ERRCODE = 'VTS03';
    END IF;
END $$;
