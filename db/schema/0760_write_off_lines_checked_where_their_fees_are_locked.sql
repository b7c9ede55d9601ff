-- New write-off lines checked where their fees are locked.
--
-- A statement inserting write-off lines looked its fees up three times on
-- the server after the key check: once for the rules a line must keep (one
-- case-blind index probe a line), once to lock them for the sums, and the
-- sums written by their places. The rules are now checked on the fees as
-- the sums' lock returns them (newest versions, held), matched to the new
-- lines by a hash of the numbers, in the same trigger: one probe a fee
-- fewer. What is refused and in which order stays: the receipt's and the
-- fees' rows locked in the same order, the first line breaking a rule
-- named before any sum is checked, then the receipt's sum, then the fees'.
-- A line changed by UPDATE keeps its own rule trigger.
--
-- The sums' writing is one routine behind both entries, kept out of reach
-- of the working login: it trusts the places and columns it is handed.
--
-- The sum guards' condition asked a function a row (the function kept its
-- own search path, so the planner could not inline it); the condition is
-- now the expression itself, the owner's name written in here.

CREATE FUNCTION vt_internal.settle_write_sums(v_rows tid[], v_fees citext[], v_amounts numeric[], v_deleted smallint[],
                                              v_sums numeric[], p_incomes integer[]) RETURNS void
LANGUAGE plpgsql SET search_path = public, pg_temp SET plan_cache_mode = force_custom_plan AS $$
DECLARE
    r record;
BEGIN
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

    WITH f AS MATERIALIZED (
        SELECT * FROM unnest(v_rows, v_fees, v_amounts, v_deleted, v_sums) AS f(tid, expenseid, expensesum, bdelflag, old)),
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
         WHERE e.ctid = ANY (v_rows) AND e.ctid = s.tid AND s.v IS DISTINCT FROM s.old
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
REVOKE ALL ON FUNCTION vt_internal.settle_write_sums(tid[], citext[], numeric[], smallint[], numeric[], integer[])
    FROM PUBLIC;

CREATE OR REPLACE FUNCTION settle_recompute(p_fees citext[], p_incomes integer[]) RETURNS void
LANGUAGE plpgsql SECURITY DEFINER SET search_path = public, pg_temp SET plan_cache_mode = force_custom_plan AS $$
DECLARE
    v_rows tid[];
    v_fees citext[];
    v_amounts numeric[];
    v_deleted smallint[];
    v_sums numeric[];
BEGIN
    PERFORM 1 FROM bus_income WHERE aid = ANY (p_incomes) ORDER BY aid FOR NO KEY UPDATE;
    -- Fees in the byte order of their numbers, as the write-off run locks
    -- them; the columns kept are those of the row as locked.
    SELECT array_agg(l.tid), array_agg(l.expenseid), array_agg(l.expensesum), array_agg(l.bdelflag),
           array_agg(l.apportionamount)
      INTO v_rows, v_fees, v_amounts, v_deleted, v_sums
      FROM (SELECT ctid AS tid, expenseid, expensesum, bdelflag, apportionamount
              FROM bus_expense WHERE expenseid = ANY (p_fees)
             ORDER BY expenseid::text COLLATE "C" FOR NO KEY UPDATE) l;
    PERFORM vt_internal.settle_write_sums(v_rows, v_fees, v_amounts, v_deleted, v_sums, p_incomes);
END $$;

-- The new lines' rules on the fees as locked, then the sums. The lines are
-- handed over as rows: they only decide whether to refuse, and every sum is
-- read from the stored lines.
CREATE FUNCTION settle_recompute_new_lines(p_lines bus_apportion[], p_fees citext[], p_incomes integer[]) RETURNS void
LANGUAGE plpgsql SECURITY DEFINER SET search_path = public, pg_temp SET plan_cache_mode = force_custom_plan AS $$
DECLARE
    r record;
    v_rows tid[];
    v_fees citext[];
    v_amounts numeric[];
    v_deleted smallint[];
    v_sums numeric[];
    v_audited smallint[];
    v_currencies citext[];
BEGIN
    PERFORM 1 FROM bus_income WHERE aid = ANY (p_incomes) ORDER BY aid FOR NO KEY UPDATE;
    SELECT array_agg(l.tid), array_agg(l.expenseid), array_agg(l.expensesum), array_agg(l.bdelflag),
           array_agg(l.apportionamount), array_agg(l.bauditing), array_agg(l.expensecurrid)
      INTO v_rows, v_fees, v_amounts, v_deleted, v_sums, v_audited, v_currencies
      FROM (SELECT ctid AS tid, expenseid, expensesum, bdelflag, apportionamount, bauditing, expensecurrid
              FROM bus_expense WHERE expenseid = ANY (p_fees)
             ORDER BY expenseid::text COLLATE "C" FOR NO KEY UPDATE) l;

    WITH e AS MATERIALIZED (
        SELECT * FROM unnest(v_fees, v_amounts, v_deleted, v_audited, v_currencies)
                      AS e(expenseid, expensesum, bdelflag, bauditing, expensecurrid))
    SELECT n.aid, n.expenseid, n.bus_aid, n.expenseappamount, n.expenseappcurr, n.incomeappamount, n.incomeappcurr,
           i.currid, e.expensesum, e.expensecurrid,
           CASE WHEN i.delflag <> 0 THEN 1
                WHEN e.bdelflag <> 0 THEN 2
                WHEN e.bauditing <> 1 THEN 3
                WHEN coalesce(n.expenseappcurr, '') <> '' AND n.expenseappcurr <> coalesce(e.expensecurrid, '') THEN 4
                WHEN coalesce(n.incomeappcurr, '') <> '' AND n.incomeappcurr <> coalesce(i.currid, '') THEN 5
                WHEN sign(coalesce(n.expenseappamount, 0)) * sign(coalesce(e.expensesum, 0)) < 0 THEN 6
                WHEN sign(coalesce(n.incomeappamount, 0)) * sign(coalesce(n.expenseappamount, 0)) < 0 THEN 7
           END AS why
      INTO r
      FROM unnest(p_lines) n
      JOIN bus_income i ON i.aid = n.bus_aid
      JOIN e ON e.expenseid = n.expenseid
     WHERE n.delflag = 0
       AND (i.delflag <> 0 OR e.bdelflag <> 0 OR e.bauditing <> 1
            OR (coalesce(n.expenseappcurr, '') <> '' AND n.expenseappcurr <> coalesce(e.expensecurrid, ''))
            OR (coalesce(n.incomeappcurr, '') <> '' AND n.incomeappcurr <> coalesce(i.currid, ''))
            OR sign(coalesce(n.expenseappamount, 0)) * sign(coalesce(e.expensesum, 0)) < 0
            OR sign(coalesce(n.incomeappamount, 0)) * sign(coalesce(n.expenseappamount, 0)) < 0)
     ORDER BY n.aid
     LIMIT 1;
    IF FOUND THEN
        CASE r.why
        WHEN 1 THEN
            RAISE EXCEPTION '收付编号 % 已作废，不能核销费用 %', r.bus_aid, r.expenseid USING ERRCODE = 'VTS19';
        WHEN 2 THEN
            RAISE EXCEPTION '费用 % 已被删除，不能核销', r.expenseid USING ERRCODE = 'VTS05';
        WHEN 3 THEN
            RAISE EXCEPTION '费用 % 未经财务审核，不能核销', r.expenseid USING ERRCODE = 'VTS19';
        WHEN 4 THEN
            RAISE EXCEPTION '费用 % 的核销币种 % 与费用币种 % 不符', r.expenseid, r.expenseappcurr,
                coalesce(r.expensecurrid, '') USING ERRCODE = 'VTS19';
        WHEN 5 THEN
            RAISE EXCEPTION '收付编号 % 核销费用 % 的币种 % 与收付币种 % 不符', r.bus_aid, r.expenseid, r.incomeappcurr,
                coalesce(r.currid, '') USING ERRCODE = 'VTS19';
        WHEN 6 THEN
            RAISE EXCEPTION '费用 % 的核销金额 % 与费用金额 % 方向相反', r.expenseid, r.expenseappamount, r.expensesum
                USING ERRCODE = 'VTS19';
        ELSE
            RAISE EXCEPTION '收付编号 % 核销费用 % 的金额 % 与费用的核销金额 % 方向相反', r.bus_aid, r.expenseid,
                r.incomeappamount, r.expenseappamount USING ERRCODE = 'VTS19';
        END CASE;
    END IF;
    PERFORM vt_internal.settle_write_sums(v_rows, v_fees, v_amounts, v_deleted, v_sums, p_incomes);
END $$;

CREATE OR REPLACE FUNCTION settle_apportion_after_insert() RETURNS trigger
LANGUAGE plpgsql SET search_path = public, pg_temp AS $$
BEGIN
    PERFORM settle_recompute_new_lines(ARRAY(SELECT n::bus_apportion FROM new_lines n),
                                       ARRAY(SELECT DISTINCT expenseid FROM new_lines),
                                       ARRAY(SELECT DISTINCT bus_aid FROM new_lines));
    RETURN NULL;
END $$;

DROP TRIGGER bus_apportion_rules_insert ON bus_apportion;

DO $$
DECLARE
    v_when text := format('NEW.apportionamount IS DISTINCT FROM OLD.apportionamount'
                          ' AND NOT (pg_trigger_depth() > 0 AND current_user = %L::name)',
                          (SELECT pg_get_userbyid(p.proowner) FROM pg_proc p
                            WHERE p.oid = 'settle_recompute(citext[], integer[])'::regprocedure));
BEGIN
    DROP TRIGGER bus_expense_sum_guard_update ON bus_expense;
    EXECUTE format('CREATE TRIGGER bus_expense_sum_guard_update BEFORE UPDATE OF apportionamount ON bus_expense'
                   ' FOR EACH ROW WHEN (%s) EXECUTE FUNCTION settle_fee_sum_guard()', v_when);
    DROP TRIGGER bus_income_sum_guard_update ON bus_income;
    EXECUTE format('CREATE TRIGGER bus_income_sum_guard_update BEFORE UPDATE OF apportionamount ON bus_income'
                   ' FOR EACH ROW WHEN (%s) EXECUTE FUNCTION settle_income_sum_guard()', v_when);
END
$$;
