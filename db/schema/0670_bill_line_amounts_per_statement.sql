-- A bill's or a statement's line amount stays the database's conversion of
-- its fee into the document's currency on the document's day (what a client
-- wrote into it is not taken), but is computed once per statement for every
-- line the statement wrote, instead of once per row: the fees held in number
-- order, one conversion per currency pair and day, one UPDATE of the lines
-- whose amount differs (none where the client already wrote the
-- conversion). A document moved to another day or currency converts its
-- lines the same way.

-- The table, amount column and header of each kind of line.
CREATE FUNCTION settle_line_kind(p_table text, OUT lines text, OUT amount text, OUT header text)
LANGUAGE sql IMMUTABLE SET search_path = public, pg_temp AS $$
    SELECT CASE p_table WHEN 'bus_accountdetail' THEN 'bus_accountdetail' ELSE 'bus_statementaccountdetail' END,
           CASE p_table WHEN 'bus_accountdetail' THEN 'settledamount' ELSE 'jsje' END,
           CASE p_table WHEN 'bus_accountdetail' THEN 'bus_account' ELSE 'bus_statementaccount' END
$$;

-- The live lines (of the table given) of the pairs (document, fee) given,
-- converted. Refuses a document in a currency its fee's currency has no
-- conversion into.
CREATE FUNCTION settle_fill_line_amounts(p_table text, p_accounts citext[], p_fees citext[]) RETURNS void
LANGUAGE plpgsql SET search_path = public, pg_temp AS $$
DECLARE
    k record := settle_line_kind(p_table);
    v_curr citext;
    v_from citext;
BEGIN
    IF coalesce(cardinality(p_fees), 0) = 0 THEN
        RETURN;
    END IF;
    -- Held as each line's own conversion held its fee.
    PERFORM 1 FROM bus_expense WHERE expenseid = ANY (p_fees) ORDER BY expenseid FOR SHARE;
    -- Each pair and day once (materialized: the test is not pushed down to
    -- every line).
    EXECUTE format(
        'WITH p AS MATERIALIZED (
             SELECT DISTINCT a.accountcurr, e.expensecurrid, a.operatordate::date AS day
               FROM unnest($1, $2) AS l (accountid, expenseid)
               JOIN %I a ON a.accountid = l.accountid
               JOIN bus_expense e ON e.expenseid = l.expenseid
              WHERE coalesce(a.accountcurr, '''') <> '''')
         SELECT p.accountcurr, p.expensecurrid FROM p
          WHERE settle_conversion(p.expensecurrid, p.accountcurr, p.day) IS NULL LIMIT 1', k.header)
        INTO v_curr, v_from USING p_accounts, p_fees;
    IF v_curr IS NOT NULL THEN
        RAISE EXCEPTION '汇率设置错误，不存在%和%的换算！', v_curr, coalesce(v_from, '') USING ERRCODE = 'P0001';
    END IF;
    PERFORM set_config('vt.line_amounts_filling', 'on', true);
    EXECUTE format(
        'WITH l AS (
             SELECT l.accountid, l.expenseid, a.accountcurr, a.operatordate::date AS day, e.expensecurrid,
                    e.expensesum, e.rate
               FROM unnest($1, $2) AS l (accountid, expenseid)
               JOIN %2$I a ON a.accountid = l.accountid
               JOIN bus_expense e ON e.expenseid = l.expenseid
         ), conv AS MATERIALIZED (
             SELECT p.expensecurrid, p.accountcurr, p.day,
                    settle_conversion(p.expensecurrid, p.accountcurr, p.day) AS factor
               FROM (SELECT DISTINCT expensecurrid, accountcurr, day FROM l
                      WHERE coalesce(accountcurr, '''') <> '''') p
         ), v AS (
             SELECT l.accountid, l.expenseid,
                    CASE WHEN coalesce(l.accountcurr, '''') = '''' THEN l.expensesum * l.rate
                         ELSE round(l.expensesum * c.factor, 2) END AS amount
               FROM l
               LEFT JOIN conv c ON c.expensecurrid IS NOT DISTINCT FROM l.expensecurrid
                               AND c.accountcurr = l.accountcurr AND c.day IS NOT DISTINCT FROM l.day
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

-- New live lines.
CREATE FUNCTION settle_lines_fill_inserted() RETURNS trigger
LANGUAGE plpgsql SET search_path = public, pg_temp AS $$
DECLARE
    v_accounts citext[];
    v_fees citext[];
BEGIN
    SELECT array_agg(accountid ORDER BY expenseid, accountid), array_agg(expenseid ORDER BY expenseid, accountid)
      INTO v_accounts, v_fees
      FROM (SELECT DISTINCT accountid, expenseid FROM new_rows WHERE bdelflag = 0) l;
    PERFORM settle_fill_line_amounts(TG_TABLE_NAME, v_accounts, v_fees);
    RETURN NULL;
END
$$;

-- Live lines written with another fee, document, state or amount (or none),
-- as the row trigger chose them.
CREATE FUNCTION settle_lines_fill_updated() RETURNS trigger
LANGUAGE plpgsql SET search_path = public, pg_temp AS $$
DECLARE
    v_accounts citext[];
    v_fees citext[];
BEGIN
    IF current_setting('vt.line_amounts_filling', true) = 'on' THEN
        RETURN NULL;
    END IF;
    IF TG_TABLE_NAME = 'bus_accountdetail' THEN
        SELECT array_agg(accountid ORDER BY expenseid, accountid), array_agg(expenseid ORDER BY expenseid, accountid)
          INTO v_accounts, v_fees
          FROM (SELECT accountid, expenseid
                  FROM (SELECT accountid, expenseid, bdelflag, settledamount FROM new_rows WHERE bdelflag = 0
                        EXCEPT SELECT accountid, expenseid, bdelflag, settledamount FROM old_rows) c
                UNION
                SELECT accountid, expenseid FROM new_rows WHERE bdelflag = 0 AND settledamount IS NULL) l;
    ELSE
        SELECT array_agg(accountid ORDER BY expenseid, accountid), array_agg(expenseid ORDER BY expenseid, accountid)
          INTO v_accounts, v_fees
          FROM (SELECT accountid, expenseid
                  FROM (SELECT accountid, expenseid, bdelflag, jsje FROM new_rows WHERE bdelflag = 0
                        EXCEPT SELECT accountid, expenseid, bdelflag, jsje FROM old_rows) c
                UNION
                SELECT accountid, expenseid FROM new_rows WHERE bdelflag = 0 AND jsje IS NULL) l;
    END IF;
    PERFORM settle_fill_line_amounts(TG_TABLE_NAME, v_accounts, v_fees);
    RETURN NULL;
END
$$;

DROP TRIGGER bus_accountdetail_fill_amount ON bus_accountdetail;
CREATE TRIGGER bus_accountdetail_fill_amounts_ins AFTER INSERT ON bus_accountdetail
    REFERENCING NEW TABLE AS new_rows FOR EACH STATEMENT EXECUTE FUNCTION settle_lines_fill_inserted();
CREATE TRIGGER bus_accountdetail_fill_amounts_upd AFTER UPDATE ON bus_accountdetail
    REFERENCING OLD TABLE AS old_rows NEW TABLE AS new_rows FOR EACH STATEMENT EXECUTE FUNCTION settle_lines_fill_updated();
DROP TRIGGER bus_statementaccountdetail_fill_amount ON bus_statementaccountdetail;
CREATE TRIGGER bus_statementaccountdetail_fill_amounts_ins AFTER INSERT ON bus_statementaccountdetail
    REFERENCING NEW TABLE AS new_rows FOR EACH STATEMENT EXECUTE FUNCTION settle_lines_fill_inserted();
CREATE TRIGGER bus_statementaccountdetail_fill_amounts_upd AFTER UPDATE ON bus_statementaccountdetail
    REFERENCING OLD TABLE AS old_rows NEW TABLE AS new_rows FOR EACH STATEMENT EXECUTE FUNCTION settle_lines_fill_updated();

-- A header stored after its lines, or moved to another day or currency,
-- converts its live lines again (the amounts they came with are not taken).
CREATE OR REPLACE FUNCTION settle_header_fill_lines() RETURNS trigger
LANGUAGE plpgsql SET search_path = public, pg_temp AS $$
DECLARE
    v_table text := CASE TG_TABLE_NAME WHEN 'bus_account' THEN 'bus_accountdetail' ELSE 'bus_statementaccountdetail' END;
    v_accounts citext[];
    v_fees citext[];
BEGIN
    EXECUTE format('SELECT array_agg(accountid ORDER BY expenseid), array_agg(expenseid ORDER BY expenseid)
                      FROM %I WHERE accountid = $1 AND bdelflag = 0', v_table)
        INTO v_accounts, v_fees USING NEW.accountid;
    PERFORM settle_fill_line_amounts(v_table, v_accounts, v_fees);
    RETURN NULL;
END
$$;
