-- Work over many rows costs in proportion to the rows, whatever statistics
-- the tables had when they were last analysed.
--
-- A new account set is analysed holding a handful of rows: a table of one
-- statement says its deletion mark is as distinct as its key, so a look-up
-- of one statement by its key went through the (delflag, operatordate)
-- index with the key as a filter, reading every statement of the
-- transaction once per statement checked; a join of the lines a statement
-- wrote to the lines there are was planned for the few rows those
-- statistics promise, and compared every new line with every line.

-- A column that holds one of a few values (a mark, a state) has at most
-- that many distinct values, however few rows were sampled: declared, so
-- that no later ANALYZE of a near-empty table makes the mark look like a
-- key. The columns are read from their own checks (a list of values or a
-- short range); the deletion marks kept without a check are 0 or 1 too.
DO $$
DECLARE
    r record;
BEGIN
    FOR r IN
        SELECT c.conrelid::regclass AS tab, a.attname AS col,
               CASE WHEN m.list IS NOT NULL THEN cardinality(string_to_array(m.list[1], ','))
                    ELSE r2.range[2]::int - r2.range[1]::int + 1 END AS k
          FROM pg_constraint c
          JOIN pg_attribute a ON a.attrelid = c.conrelid AND a.attnum = c.conkey[1]
          LEFT JOIN LATERAL (SELECT regexp_match(pg_get_constraintdef(c.oid),
                                                 '^CHECK \(\(' || a.attname || ' = ANY \(ARRAY\[([-0-9, ]+)\]\)\)\)$') AS list) m
                 ON true
          LEFT JOIN LATERAL (SELECT regexp_match(pg_get_constraintdef(c.oid),
                                                 '^CHECK \(\(\(' || a.attname || ' >= (-?[0-9]+)\) AND \('
                                                 || a.attname || ' <= (-?[0-9]+)\)\)\)$') AS range) r2
                 ON true
         WHERE c.contype = 'c' AND cardinality(c.conkey) = 1 AND c.connamespace = 'public'::regnamespace
           AND (m.list IS NOT NULL OR r2.range IS NOT NULL)
        UNION
        SELECT a.attrelid::regclass, a.attname, 2
          FROM pg_attribute a JOIN pg_class t ON t.oid = a.attrelid
         WHERE t.relnamespace = 'public'::regnamespace AND t.relkind = 'r' AND a.attnum > 0 AND NOT a.attisdropped
           AND a.attname IN ('delflag', 'bdelflag', 'sc') AND a.atttypid = 'smallint'::regtype
           AND NOT EXISTS (SELECT 1 FROM pg_constraint k
                            WHERE k.conrelid = a.attrelid AND k.contype = 'c' AND k.conkey = ARRAY[a.attnum])
    LOOP
        IF r.k BETWEEN 1 AND 16 THEN
            EXECUTE format('ALTER TABLE %s ALTER COLUMN %I SET (n_distinct = %s)', r.tab, r.col, r.k);
        END IF;
    END LOOP;
END
$$;

-- A fee stands on one live bill at most: each line the statement made live
-- or moved looks for another live line of its fee by the fee's key (a
-- look-up per line through the index, whatever the statistics say of the
-- line table), not in a join planned for the few rows the transition table
-- is guessed to hold.
CREATE OR REPLACE FUNCTION settle_lines_one_bill() RETURNS trigger
LANGUAGE plpgsql SET search_path = public, pg_temp SET enable_seqscan = off AS $$
DECLARE
    v_fee citext;
    v_other citext;
    -- The lines this statement made live or moved (an update that changed
    -- none of the three leaves its lines as they were).
    v_changed text := CASE TG_OP WHEN 'INSERT' THEN
        'SELECT accountid, expenseid FROM new_rows WHERE bdelflag = 0'
      ELSE
        'SELECT accountid, expenseid FROM new_rows WHERE bdelflag = 0
         EXCEPT SELECT accountid, expenseid FROM old_rows WHERE bdelflag = 0' END;
BEGIN
    EXECUTE format('SELECT count(*) FROM (SELECT 1 FROM bus_expense
                     WHERE expenseid IN (SELECT expenseid FROM (%s) c) ORDER BY expenseid FOR UPDATE) l', v_changed);
    EXECUTE format('SELECT c.expenseid, o.accountid
                      FROM (%s) c
                     CROSS JOIN LATERAL (
                           SELECT min(d.accountid) AS accountid
                             FROM bus_accountdetail d
                             JOIN bus_account a ON a.accountid = d.accountid AND a.delflag = 0
                            WHERE d.expenseid = c.expenseid AND d.bdelflag = 0 AND d.accountid <> c.accountid) o
                     WHERE o.accountid IS NOT NULL
                     ORDER BY c.expenseid, c.accountid DESC LIMIT 1', v_changed)
        INTO v_fee, v_other;
    IF v_fee IS NOT NULL THEN
        RAISE EXCEPTION '费用 % 已在帐单 % 中', v_fee, v_other USING ERRCODE = 'VTS01';
    END IF;
    RETURN NULL;
END
$$;

-- The lines' conversions: each (currency pair, day) converted once and
-- found again by a hash of its three columns (all three are required), not
-- compared with every line: a year of bills on every day in four
-- currencies made a hundred thousand lines compare with thousands of pairs.
CREATE OR REPLACE FUNCTION settle_fill_line_amounts(p_table text, p_accounts citext[], p_fees citext[]) RETURNS void
LANGUAGE plpgsql SECURITY DEFINER SET search_path = public, pg_temp AS $$
DECLARE
    k record := settle_line_kind(p_table);
    v_curr citext;
    v_from citext;
BEGIN
    IF coalesce(cardinality(p_fees), 0) = 0 THEN
        RETURN;
    END IF;
    -- Held as each line's own conversion held its fee. The numbers compare
    -- as the fees' key does whatever collation the call carries.
    PERFORM 1 FROM bus_expense WHERE expenseid = ANY (p_fees COLLATE "default") ORDER BY expenseid FOR SHARE;
    -- Each pair and day once (materialized: the test is not pushed down to
    -- every line).
    EXECUTE format(
        'WITH p AS MATERIALIZED (
             SELECT DISTINCT a.accountcurr, e.expensecurrid, a.operatordate::date AS day
               FROM unnest($1, $2) AS l (accountid, expenseid)
               JOIN %I a ON a.accountid = l.accountid
               JOIN bus_expense e ON e.expenseid = l.expenseid
              WHERE a.accountcurr <> '''')
         SELECT p.accountcurr, p.expensecurrid FROM p
          WHERE settle_conversion(p.expensecurrid, p.accountcurr, p.day) IS NULL LIMIT 1', k.header)
        INTO v_curr, v_from USING p_accounts, p_fees;
    IF v_curr IS NOT NULL THEN
        RAISE EXCEPTION '汇率设置错误，不存在%和%的换算！', v_curr, coalesce(v_from, '') USING ERRCODE = 'P0001';
    END IF;
    PERFORM set_config('vt.line_amounts_filling', 'on', true);
    EXECUTE format(
        'WITH l AS MATERIALIZED (
             SELECT l.accountid, l.expenseid, a.accountcurr, a.operatordate::date AS day, e.expensecurrid,
                    e.expensesum, e.rate
               FROM unnest($1, $2) AS l (accountid, expenseid)
               JOIN %2$I a ON a.accountid = l.accountid
               JOIN bus_expense e ON e.expenseid = l.expenseid
         ), conv AS MATERIALIZED (
             SELECT p.expensecurrid, p.accountcurr, p.day,
                    settle_conversion(p.expensecurrid, p.accountcurr, p.day) AS factor
               FROM (SELECT DISTINCT expensecurrid, accountcurr, day FROM l WHERE accountcurr <> '''') p
         ), v AS (
             SELECT l.accountid, l.expenseid,
                    CASE WHEN l.accountcurr = '''' THEN l.expensesum * l.rate
                         ELSE round(l.expensesum * c.factor, 2) END AS amount
               FROM l
               LEFT JOIN conv c ON c.expensecurrid = l.expensecurrid AND c.accountcurr = l.accountcurr
                               AND c.day = l.day
         )
         UPDATE %1$I d SET %3$I = v.amount
           FROM v
          WHERE d.accountid = v.accountid AND d.expenseid = v.expenseid AND d.bdelflag = 0
            AND d.%3$I IS DISTINCT FROM v.amount', k.lines, k.header, k.amount)
        USING p_accounts, p_fees;
    -- The lines this UPDATE wrote hold their conversion: its own statement
    -- trigger, which runs before the mark is taken down, has nothing to do.
    PERFORM set_config('vt.line_amounts_filling', '', true);
END
$$;

-- A check run once per row, or once per fee or document at the commit,
-- looks its rows up by their keys: planned on statistics that count a few
-- rows, a table of a thousand new lines looked small enough to read whole
-- for each fee checked. A scan of the whole table is taken only where no
-- index serves the read (the functions these call plan alike).
DO $$
DECLARE
    r record;
BEGIN
    FOR r IN SELECT DISTINCT t.tgfoid::regprocedure AS fn
               FROM pg_trigger t JOIN pg_class c ON c.oid = t.tgrelid
              WHERE NOT t.tgisinternal AND (t.tgtype & 1) = 1
                AND c.relnamespace IN ('public'::regnamespace, 'vt_internal'::regnamespace)
    LOOP
        EXECUTE format('ALTER FUNCTION %s SET enable_seqscan = off', r.fn);
    END LOOP;
END
$$;
