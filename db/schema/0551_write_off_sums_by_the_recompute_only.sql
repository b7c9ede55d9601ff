-- Write-off sums taken as written only from the recompute itself.
--
-- The guards of the fees' and receipts' written-off sums let a write through
-- unchanged while a setting of the transaction said the recompute was
-- writing. Any client may set it, and a write made from inside a trigger of
-- the client's own (one on a temporary table) then kept whatever sum it
-- wrote. The recompute now runs with the owner's rights, and only a sum
-- written inside a trigger with the recompute's rights is taken as written;
-- every other write is put to the live lines as before.

CREATE OR REPLACE FUNCTION settle_recompute(p_fees citext[], p_incomes integer[]) RETURNS void
LANGUAGE plpgsql SECURITY DEFINER SET search_path = public, pg_temp AS $$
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
    IF r.gone THEN
        RAISE EXCEPTION '费用 % 已被删除，不能核销', r.expenseid USING ERRCODE = 'VTS05';
    ELSIF r.expenseid IS NOT NULL THEN
        RAISE EXCEPTION '费用 % 的核销金额 % 超过其金额 %', r.expenseid, r.v, coalesce(r.expensesum, 0)
            USING ERRCODE = 'VTS03';
    END IF;
END $$;

-- True inside a trigger running with the rights of the recompute's owner:
-- the working login never has them.
CREATE FUNCTION settle_sums_by_recompute() RETURNS boolean LANGUAGE plpgsql STABLE AS $$
BEGIN
    RETURN pg_trigger_depth() > 0
       AND current_user = (SELECT pg_get_userbyid(p.proowner) FROM pg_proc p
                            WHERE p.oid = 'settle_recompute(citext[], integer[])'::regprocedure);
END
$$;

DROP TRIGGER bus_expense_sum_guard_update ON bus_expense;
CREATE TRIGGER bus_expense_sum_guard_update BEFORE UPDATE OF apportionamount ON bus_expense
    FOR EACH ROW WHEN (NEW.apportionamount IS DISTINCT FROM OLD.apportionamount AND NOT settle_sums_by_recompute())
    EXECUTE FUNCTION settle_fee_sum_guard();
DROP TRIGGER bus_income_sum_guard_update ON bus_income;
CREATE TRIGGER bus_income_sum_guard_update BEFORE UPDATE OF apportionamount ON bus_income
    FOR EACH ROW WHEN (NEW.apportionamount IS DISTINCT FROM OLD.apportionamount AND NOT settle_sums_by_recompute())
    EXECUTE FUNCTION settle_income_sum_guard();
