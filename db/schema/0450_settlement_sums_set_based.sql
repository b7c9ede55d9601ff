-- Write-off sums in whole statements.
--
-- A run of many lines on one receipt locked that receipt again for every
-- line, and the recompute summed fee by fee, each UPDATE then summing once
-- more in the guard. The receipt is now locked once per transaction, the
-- sums of all the fees and receipts a statement touched are computed and
-- written by one statement each, and the guard leaves alone the sums the
-- recompute has just written. Locks are still taken before a line is
-- written (receipts, then fees), so desks take turns as before.

-- The receipt a transaction has locked is remembered for it (a savepoint
-- rolled back forgets it with the lock); the fee is locked per line.
CREATE OR REPLACE FUNCTION settle_apportion_lock() RETURNS trigger LANGUAGE plpgsql AS $$
DECLARE
    v_aid integer;
    v_fee citext;
BEGIN
    IF TG_OP = 'DELETE' THEN
        v_aid := OLD.bus_aid;
        v_fee := OLD.expenseid;
    ELSIF TG_OP = 'INSERT' THEN
        v_aid := NEW.bus_aid;
        v_fee := NEW.expenseid;
    ELSE
        -- A line moved to another receipt or fee locks both sides, in order.
        IF NEW.bus_aid IS DISTINCT FROM OLD.bus_aid THEN
            PERFORM 1 FROM bus_income WHERE aid IN (OLD.bus_aid, NEW.bus_aid) ORDER BY aid FOR UPDATE;
        ELSE
            v_aid := NEW.bus_aid;
        END IF;
    END IF;
    IF v_aid IS NOT NULL AND current_setting('vt.settle_receipt_locked', true) IS DISTINCT FROM v_aid::text THEN
        PERFORM 1 FROM bus_income WHERE aid = v_aid FOR UPDATE;
        PERFORM set_config('vt.settle_receipt_locked', v_aid::text, true);
    END IF;
    IF TG_OP = 'UPDATE' THEN
        IF NEW.expenseid IS DISTINCT FROM OLD.expenseid THEN
            PERFORM 1 FROM bus_expense WHERE expenseid IN (OLD.expenseid, NEW.expenseid) ORDER BY expenseid FOR UPDATE;
        ELSE
            v_fee := NEW.expenseid;
        END IF;
    END IF;
    IF v_fee IS NOT NULL THEN
        PERFORM 1 FROM bus_expense WHERE expenseid = v_fee FOR UPDATE;
    END IF;
    IF TG_OP = 'DELETE' THEN
        RETURN OLD;
    END IF;
    RETURN NEW;
END $$;

-- The sums of the given fees and receipts from their live lines, each side
-- in one statement. A sum that grows beyond its amount stops the statement
-- (the first such receipt, else the first such fee, by number).
CREATE OR REPLACE FUNCTION settle_recompute(p_fees citext[], p_incomes integer[]) RETURNS void LANGUAGE plpgsql AS $$
DECLARE
    r record;
BEGIN
    PERFORM 1 FROM bus_income WHERE aid = ANY (p_incomes) ORDER BY aid FOR UPDATE;
    PERFORM 1 FROM bus_expense WHERE expenseid = ANY (p_fees) ORDER BY expenseid FOR UPDATE;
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
        RAISE EXCEPTION '收付编号 % 的核销金额 % 超过其金额 %', r.aid, r.v, coalesce(r.incomeamount, 0)
            USING ERRCODE = 'VTS02';
    END IF;

    WITH s AS MATERIALIZED (
        SELECT e.expenseid, e.expensesum, e.apportionamount AS old,
               coalesce((SELECT sum(a.expenseappamount) FROM bus_apportion a
                          WHERE a.expenseid = e.expenseid AND a.delflag = 0), 0) AS v
          FROM bus_expense e
         WHERE e.expenseid = ANY (p_fees)),
    u AS (
        UPDATE bus_expense e SET apportionamount = s.v
          FROM s
         WHERE e.expenseid = s.expenseid AND s.v IS DISTINCT FROM s.old
        RETURNING e.expenseid)
    SELECT s.expenseid, s.v, s.expensesum, (SELECT count(*) FROM u) AS n INTO r
      FROM s
     WHERE s.v IS DISTINCT FROM s.old AND NOT settle_within(s.v, s.expensesum)
       AND abs(s.v) > abs(coalesce(s.old, 0))
     ORDER BY s.expenseid
     LIMIT 1;
    PERFORM set_config('vt.settle_sums', '', true);
    IF r.expenseid IS NOT NULL THEN
        RAISE EXCEPTION '费用 % 的核销金额 % 超过其金额 %', r.expenseid, r.v, coalesce(r.expensesum, 0)
            USING ERRCODE = 'VTS03';
    END IF;
END $$;

-- The guards still set every other write of a sum to its live lines; only
-- the recompute's own UPDATE, inside a trigger, is trusted as written.
DROP TRIGGER bus_expense_sum_guard_update ON bus_expense;
CREATE TRIGGER bus_expense_sum_guard_update BEFORE UPDATE OF apportionamount ON bus_expense
    FOR EACH ROW WHEN (NEW.apportionamount IS DISTINCT FROM OLD.apportionamount
                       AND NOT (pg_trigger_depth() > 0 AND coalesce(current_setting('vt.settle_sums', true), '') = 'on'))
    EXECUTE FUNCTION settle_fee_sum_guard();
DROP TRIGGER bus_income_sum_guard_update ON bus_income;
CREATE TRIGGER bus_income_sum_guard_update BEFORE UPDATE OF apportionamount ON bus_income
    FOR EACH ROW WHEN (NEW.apportionamount IS DISTINCT FROM OLD.apportionamount
                       AND NOT (pg_trigger_depth() > 0 AND coalesce(current_setting('vt.settle_sums', true), '') = 'on'))
    EXECUTE FUNCTION settle_income_sum_guard();
