-- A bill line's amount stays the database's conversion of its fee into the
-- bill's currency on the bill's day (what a client wrote into it is not
-- taken), but is computed once per statement for every line the statement
-- wrote, instead of once per row: the fees held in number order, one
-- conversion per currency pair and day, one UPDATE of the lines whose amount
-- differs (none where the client already wrote the conversion). A bill
-- moved to another day or currency converts its lines the same way.

-- The live lines of the pairs (bill, fee) given, converted. Refuses a bill in
-- a currency its fee's currency has no conversion into.
CREATE FUNCTION bill_fill_line_amounts(p_accounts citext[], p_fees citext[]) RETURNS void
LANGUAGE plpgsql SET search_path = public, pg_temp AS $$
DECLARE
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
    WITH p AS MATERIALIZED (
        SELECT DISTINCT a.accountcurr, e.expensecurrid, a.operatordate::date AS day
          FROM unnest(p_accounts, p_fees) AS l (accountid, expenseid)
          JOIN bus_account a ON a.accountid = l.accountid
          JOIN bus_expense e ON e.expenseid = l.expenseid
         WHERE coalesce(a.accountcurr, '') <> ''
    )
    SELECT p.accountcurr, p.expensecurrid INTO v_curr, v_from
      FROM p WHERE settle_conversion(p.expensecurrid, p.accountcurr, p.day) IS NULL
     LIMIT 1;
    IF FOUND THEN
        RAISE EXCEPTION '汇率设置错误，不存在%和%的换算！', v_curr, coalesce(v_from, '') USING ERRCODE = 'P0001';
    END IF;
    PERFORM set_config('vt.bill_lines_filling', 'on', true);
    WITH l AS (
        SELECT l.accountid, l.expenseid, a.accountcurr, a.operatordate::date AS day, e.expensecurrid, e.expensesum, e.rate
          FROM unnest(p_accounts, p_fees) AS l (accountid, expenseid)
          JOIN bus_account a ON a.accountid = l.accountid
          JOIN bus_expense e ON e.expenseid = l.expenseid
    ), conv AS MATERIALIZED (
        SELECT p.expensecurrid, p.accountcurr, p.day, settle_conversion(p.expensecurrid, p.accountcurr, p.day) AS factor
          FROM (SELECT DISTINCT expensecurrid, accountcurr, day FROM l WHERE coalesce(accountcurr, '') <> '') p
    ), v AS (
        SELECT l.accountid, l.expenseid,
               CASE WHEN coalesce(l.accountcurr, '') = '' THEN l.expensesum * l.rate
                    ELSE round(l.expensesum * c.factor, 2) END AS amount
          FROM l
          LEFT JOIN conv c ON c.expensecurrid IS NOT DISTINCT FROM l.expensecurrid AND c.accountcurr = l.accountcurr
                          AND c.day IS NOT DISTINCT FROM l.day
    )
    UPDATE bus_accountdetail d SET settledamount = v.amount
      FROM v
     WHERE d.accountid = v.accountid AND d.expenseid = v.expenseid AND d.bdelflag = 0
       AND d.settledamount IS DISTINCT FROM v.amount;
    -- (The lines this UPDATE wrote hold their conversion: its own statement
    -- trigger, which runs before the mark is taken down, has nothing to do.)
    PERFORM set_config('vt.bill_lines_filling', '', true);
END
$$;

-- New live lines, and live lines written with another fee, bill, state or
-- amount (or none), as the row trigger chose them.
CREATE FUNCTION bill_lines_fill_inserted() RETURNS trigger
LANGUAGE plpgsql SET search_path = public, pg_temp AS $$
DECLARE
    v_accounts citext[];
    v_fees citext[];
BEGIN
    SELECT array_agg(accountid ORDER BY expenseid, accountid), array_agg(expenseid ORDER BY expenseid, accountid)
      INTO v_accounts, v_fees
      FROM (SELECT DISTINCT accountid, expenseid FROM new_rows WHERE bdelflag = 0) l;
    PERFORM bill_fill_line_amounts(v_accounts, v_fees);
    RETURN NULL;
END
$$;

CREATE FUNCTION bill_lines_fill_updated() RETURNS trigger
LANGUAGE plpgsql SET search_path = public, pg_temp AS $$
DECLARE
    v_accounts citext[];
    v_fees citext[];
BEGIN
    IF current_setting('vt.bill_lines_filling', true) = 'on' THEN
        RETURN NULL;
    END IF;
    SELECT array_agg(accountid ORDER BY expenseid, accountid), array_agg(expenseid ORDER BY expenseid, accountid)
      INTO v_accounts, v_fees
      FROM (SELECT accountid, expenseid
              FROM (SELECT accountid, expenseid, bdelflag, settledamount FROM new_rows WHERE bdelflag = 0
                    EXCEPT SELECT accountid, expenseid, bdelflag, settledamount FROM old_rows) c
            UNION
            SELECT accountid, expenseid FROM new_rows WHERE bdelflag = 0 AND settledamount IS NULL) l;
    PERFORM bill_fill_line_amounts(v_accounts, v_fees);
    RETURN NULL;
END
$$;

DROP TRIGGER bus_accountdetail_fill_amount ON bus_accountdetail;
CREATE TRIGGER bus_accountdetail_fill_amounts_ins AFTER INSERT ON bus_accountdetail
    REFERENCING NEW TABLE AS new_rows FOR EACH STATEMENT EXECUTE FUNCTION bill_lines_fill_inserted();
CREATE TRIGGER bus_accountdetail_fill_amounts_upd AFTER UPDATE ON bus_accountdetail
    REFERENCING OLD TABLE AS old_rows NEW TABLE AS new_rows FOR EACH STATEMENT EXECUTE FUNCTION bill_lines_fill_updated();

-- A header stored after its lines, or moved to another day or currency,
-- converts its live lines again (the amounts they came with are not taken).
CREATE OR REPLACE FUNCTION settle_header_fill_lines() RETURNS trigger
LANGUAGE plpgsql SET search_path = public, pg_temp AS $$
DECLARE
    v_accounts citext[];
    v_fees citext[];
BEGIN
    IF TG_TABLE_NAME = 'bus_account' THEN
        SELECT array_agg(accountid ORDER BY expenseid), array_agg(expenseid ORDER BY expenseid) INTO v_accounts, v_fees
          FROM bus_accountdetail WHERE accountid = NEW.accountid AND bdelflag = 0;
        PERFORM bill_fill_line_amounts(v_accounts, v_fees);
    ELSE
        UPDATE bus_statementaccountdetail SET jsje = NULL WHERE accountid = NEW.accountid AND bdelflag = 0;
    END IF;
    RETURN NULL;
END
$$;
