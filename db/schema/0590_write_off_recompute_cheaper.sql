-- Write-off recompute: one pass over the fees it locks, and a sum guard
-- condition without a catalogue query.
--
-- The recompute locked its fees, then read them a second time by their
-- place; it now keeps their columns as the lock returns them (the newest
-- version of each row: a desk that waited for the lock sees what the other
-- committed). The lock order stays the byte order of the numbers, taken by
-- the sort right below the lock, whatever the plan below it does. (The
-- numbers stay an array condition: a join on the unnested list, planned
-- for the list it is given, hashed the whole fee table or probed the index
-- once a number, both dearer than hashing the list; and the condition
-- finds a row once even when a number is given twice.)
--
-- The sum guards asked, for every fee row the recompute wrote, a PL/pgSQL
-- function that read the catalogue for the recompute's owner. The owner is
-- now named once, here, in a SQL function the trigger condition inlines.
-- A database restored under another owner login keeps the old name: there
-- the guard puts each sum the recompute writes to its live lines itself,
-- the same figure, only slower. It stays as strict: only a write made
-- inside a trigger with the owner's rights passes unchecked, and the
-- working login has neither temporary tables nor the right to create in the
-- shared schema, so it runs no trigger of its own.

-- Every statement is planned for the lists it is given: a plan made once
-- for any list (after a few calls in a session) took 100,000 fees for ten,
-- searched the list of their places once a row and probed the index once a
-- number after sorting them all case-blind.
CREATE OR REPLACE FUNCTION settle_recompute(p_fees citext[], p_incomes integer[]) RETURNS void
LANGUAGE plpgsql SECURITY DEFINER SET search_path = public, pg_temp SET plan_cache_mode = force_custom_plan AS $$
DECLARE
    r record;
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

    -- The lines summed by a join, not a subquery per fee; the rows written
    -- found by their places (not by a scan of every fee).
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

-- True inside a trigger running with the rights of the recompute's owner,
-- the owner's name written in when this file is applied (see above).
DO $$
BEGIN
    EXECUTE format('CREATE OR REPLACE FUNCTION settle_sums_by_recompute() RETURNS boolean LANGUAGE sql STABLE AS %L',
                   format('SELECT pg_trigger_depth() > 0 AND current_user = %L::name',
                          (SELECT pg_get_userbyid(p.proowner) FROM pg_proc p
                            WHERE p.oid = 'settle_recompute(citext[], integer[])'::regprocedure)));
END
$$;
