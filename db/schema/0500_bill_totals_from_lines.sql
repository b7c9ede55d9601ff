-- A live bill's and a live statement's stored total and type are what their
-- live lines add up to, whatever path wrote the header or the lines (a net
-- of nothing leaves the type as written: the windows write "我方应收"). Each
-- line keeps the amount it was put on in the header's currency (the window
-- converts every fee with the rate of the bill's day and rounds each line to
-- cents): the total is the sum of what the lines showed, never recomputed at
-- later rates. A void header keeps the total it had.

-- The rate from one currency into another on a day: direct, else through
-- the base currency (the base's rate into the target or, lacking it, the
-- target's rate into the base). NULL when there is none.
CREATE FUNCTION settle_conversion(p_from citext, p_to citext, p_day date) RETURNS numeric
LANGUAGE sql STABLE AS $$
    WITH b AS (SELECT (SELECT curid FROM inf_currencykind WHERE standardcur = 1) AS cur)
    SELECT coalesce(settle_rate(p_from, p_to, p_day),
                    settle_rate(p_from, b.cur, p_day) * settle_rate(b.cur, p_to, p_day),
                    settle_rate(p_from, b.cur, p_day) / nullif(settle_rate(p_to, b.cur, p_day), 0))
      FROM b
$$;

-- A fee's amount as a line of a header in p_curr on p_day: converted and
-- rounded to cents; without a header currency the fee's own settled amount,
-- as the windows show it. NULL when the fee has no amount or no rate holds.
CREATE FUNCTION settle_line_amount(p_fee citext, p_curr citext, p_day date) RETURNS numeric
LANGUAGE sql STABLE AS $$
    SELECT CASE WHEN coalesce(p_curr, '') = '' THEN e.expensesum * e.rate
                ELSE round(e.expensesum * settle_conversion(e.expensecurrid, p_curr, p_day), 2) END
      FROM bus_expense e
     WHERE e.expenseid = p_fee
$$;

-- The amount of a live line written without one, on a header already
-- stored: as the window would have shown it. The fee is held first, so a
-- change of its money on another desk is either counted or waits. A
-- currency with no rate into the header's is refused, as the window
-- refuses it.
CREATE FUNCTION settle_fill_line_amount(p_fee citext, p_curr citext, p_day date) RETURNS numeric
LANGUAGE plpgsql AS $$
DECLARE
    v_cur citext;
BEGIN
    SELECT expensecurrid INTO v_cur FROM bus_expense WHERE expenseid = p_fee FOR SHARE;
    IF coalesce(p_curr, '') <> '' THEN
        IF FOUND AND settle_conversion(v_cur, p_curr, p_day) IS NULL THEN
            RAISE EXCEPTION '汇率设置错误，不存在%和%的换算！', p_curr, coalesce(v_cur, '') USING ERRCODE = 'P0001';
        END IF;
    END IF;
    RETURN settle_line_amount(p_fee, p_curr, p_day);
END
$$;

-- Named apart from the fee views' "jsje", which the bill window joins with
-- its lines.
ALTER TABLE bus_accountdetail ADD COLUMN settledamount numeric(19,4);
COMMENT ON COLUMN bus_accountdetail.settledamount IS '结算金额: the fee in the bill currency as the line was stored';

-- The net of a bill's live lines (income plus, expense minus).
CREATE FUNCTION bill_lines_net(p_bill citext) RETURNS numeric LANGUAGE sql STABLE AS $$
    SELECT coalesce(sum(CASE WHEN coalesce(e.binorout, 0) = 0 THEN 1 ELSE -1 END * coalesce(d.settledamount, 0)), 0)
      FROM bus_accountdetail d
      LEFT JOIN bus_expense e ON e.expenseid = d.expenseid
     WHERE d.accountid = p_bill AND d.bdelflag = 0
$$;

-- The net of a statement's live lines, by the direction each line shows.
CREATE FUNCTION statement_lines_net(p_statement citext) RETURNS numeric LANGUAGE sql STABLE AS $$
    SELECT coalesce(sum(CASE WHEN coalesce(nullif(d.sz, ''), CASE WHEN coalesce(e.binorout, 0) = 0 THEN '收入' END) = '收入'
                             THEN 1 ELSE -1 END * coalesce(d.jsje, 0)), 0)
      FROM bus_statementaccountdetail d
      LEFT JOIN bus_expense e ON e.expenseid = d.expenseid
     WHERE d.accountid = p_statement AND d.bdelflag = 0
$$;

-- Old lines get the amount they stand for now, with the rate of their
-- header's day; where no rate holds, the fee's own rate, as the demo
-- account set made its totals. (The statement window stored no amount on
-- its lines before: whatever they hold is replaced.)
UPDATE bus_accountdetail d
   SET settledamount = CASE WHEN a.accountcurr = '' THEN e.expensesum * e.rate
                   ELSE round(e.expensesum * coalesce(settle_conversion(e.expensecurrid, a.accountcurr, a.operatordate::date),
                                                      e.rate, 1), 2) END
  FROM bus_account a, bus_expense e
 WHERE a.accountid = d.accountid AND e.expenseid = d.expenseid;

UPDATE bus_statementaccountdetail d
   SET jsje = CASE WHEN s.accountcurr = '' THEN e.expensesum * e.rate
                   ELSE round(e.expensesum * coalesce(settle_conversion(e.expensecurrid, s.accountcurr, s.operatordate::date),
                                                      e.rate, 1), 2) END,
       sz = coalesce(nullif(d.sz, ''), CASE WHEN e.binorout = 0 THEN '收入' ELSE '支出' END)
  FROM bus_statementaccount s, bus_expense e
 WHERE s.accountid = d.accountid AND e.expenseid = d.expenseid;

-- Every live header agrees with its lines from here on.
UPDATE bus_account a
   SET accountamount = round(abs(n.net), 2), accounttype = CASE WHEN n.net < 0 THEN '我方应付' WHEN n.net > 0 THEN '我方应收' ELSE a.accounttype END
  FROM (SELECT accountid, bill_lines_net(accountid) AS net FROM bus_account WHERE delflag = 0) n
 WHERE a.accountid = n.accountid
   AND (a.accountamount, a.accounttype) IS DISTINCT FROM
       (round(abs(n.net), 2), CASE WHEN n.net < 0 THEN '我方应付' WHEN n.net > 0 THEN '我方应收' ELSE a.accounttype END);

UPDATE bus_statementaccount a
   SET accountamount = round(abs(n.net), 2), accounttype = CASE WHEN n.net < 0 THEN '我方应付' WHEN n.net > 0 THEN '我方应收' ELSE a.accounttype END
  FROM (SELECT accountid, statement_lines_net(accountid) AS net FROM bus_statementaccount WHERE delflag = 0) n
 WHERE a.accountid = n.accountid
   AND (a.accountamount, a.accounttype) IS DISTINCT FROM
       (round(abs(n.net), 2), CASE WHEN n.net < 0 THEN '我方应付' WHEN n.net > 0 THEN '我方应收' ELSE a.accounttype END);

-- A header's total and type, written by any path, are its lines' net.
CREATE FUNCTION settle_header_total() RETURNS trigger LANGUAGE plpgsql AS $$
DECLARE
    v_net numeric;
BEGIN
    IF NEW.delflag <> 0 THEN
        RETURN NEW;
    END IF;
    v_net := CASE WHEN TG_TABLE_NAME = 'bus_account' THEN bill_lines_net(NEW.accountid)
                  ELSE statement_lines_net(NEW.accountid) END;
    NEW.accountamount := round(abs(v_net), 2);
    NEW.accounttype := CASE WHEN v_net < 0 THEN '我方应付' WHEN v_net > 0 THEN '我方应收' ELSE NEW.accounttype END;
    RETURN NEW;
END
$$;
CREATE TRIGGER bus_account_total_from_lines BEFORE INSERT OR UPDATE OF accountamount, accounttype, delflag
    ON bus_account FOR EACH ROW EXECUTE FUNCTION settle_header_total();
CREATE TRIGGER bus_statementaccount_total_from_lines BEFORE INSERT OR UPDATE OF accountamount, accounttype, delflag
    ON bus_statementaccount FOR EACH ROW EXECUTE FUNCTION settle_header_total();

-- Brings a live header's total to its lines. The header row is taken
-- first and the lines read after it: a desk changing another line of the
-- same header waits here, and whichever commits last counts both.
CREATE FUNCTION settle_refresh_total(p_table text, p_id citext) RETURNS void LANGUAGE plpgsql AS $$
DECLARE
    v_net numeric;
BEGIN
    IF p_table = 'bus_account' THEN
        PERFORM 1 FROM bus_account WHERE accountid = p_id AND delflag = 0 FOR NO KEY UPDATE;
        IF FOUND THEN
            v_net := bill_lines_net(p_id);
            UPDATE bus_account
               SET accountamount = round(abs(v_net), 2),
                   accounttype = CASE WHEN v_net < 0 THEN '我方应付' WHEN v_net > 0 THEN '我方应收' ELSE accounttype END
             WHERE accountid = p_id
               AND (accountamount, accounttype) IS DISTINCT FROM
                   (round(abs(v_net), 2), CASE WHEN v_net < 0 THEN '我方应付' WHEN v_net > 0 THEN '我方应收' ELSE accounttype END);
        END IF;
    ELSE
        PERFORM 1 FROM bus_statementaccount WHERE accountid = p_id AND delflag = 0 FOR NO KEY UPDATE;
        IF FOUND THEN
            v_net := statement_lines_net(p_id);
            UPDATE bus_statementaccount
               SET accountamount = round(abs(v_net), 2),
                   accounttype = CASE WHEN v_net < 0 THEN '我方应付' WHEN v_net > 0 THEN '我方应收' ELSE accounttype END
             WHERE accountid = p_id
               AND (accountamount, accounttype) IS DISTINCT FROM
                   (round(abs(v_net), 2), CASE WHEN v_net < 0 THEN '我方应付' WHEN v_net > 0 THEN '我方应收' ELSE accounttype END);
        END IF;
    END IF;
END
$$;

-- A line written live without its amount gets it from its header, when
-- the header is stored already (else when the header is).
CREATE FUNCTION bill_line_fill() RETURNS trigger LANGUAGE plpgsql AS $$
DECLARE
    v_curr citext;
    v_day date;
BEGIN
    IF NEW.settledamount IS NULL AND NEW.bdelflag = 0 THEN
        SELECT accountcurr, operatordate::date INTO v_curr, v_day FROM bus_account WHERE accountid = NEW.accountid;
        IF FOUND THEN
            NEW.settledamount := settle_fill_line_amount(NEW.expenseid, v_curr, v_day);
        END IF;
    END IF;
    RETURN NEW;
END
$$;
CREATE TRIGGER bus_accountdetail_fill_amount BEFORE INSERT OR UPDATE ON bus_accountdetail
    FOR EACH ROW EXECUTE FUNCTION bill_line_fill();

CREATE FUNCTION statement_line_fill() RETURNS trigger LANGUAGE plpgsql AS $$
DECLARE
    v_curr citext;
    v_day date;
BEGIN
    IF NEW.jsje IS NULL AND NEW.bdelflag = 0 THEN
        SELECT accountcurr, operatordate::date INTO v_curr, v_day FROM bus_statementaccount WHERE accountid = NEW.accountid;
        IF FOUND THEN
            NEW.jsje := settle_fill_line_amount(NEW.expenseid, v_curr, v_day);
        END IF;
    END IF;
    RETURN NEW;
END
$$;
CREATE TRIGGER bus_statementaccountdetail_fill_amount BEFORE INSERT OR UPDATE ON bus_statementaccountdetail
    FOR EACH ROW EXECUTE FUNCTION statement_line_fill();

-- Any line added, changed, removed or deleted: its header's total follows,
-- at the commit. Once for the unit of work rather than after every line: a
-- window writes its lines one by one, and a header summed and rewritten
-- after each of a few thousand lines would cost seconds. Each line change
-- marks its header (for this transaction); the first check at the commit
-- brings a marked header to its lines and clears the mark. (A header
-- written in between is put to its lines by its own trigger.)
CREATE FUNCTION settle_total_mark(p_table text, p_id citext) RETURNS text LANGUAGE sql IMMUTABLE AS $$
    SELECT 'vt_total.' || left(p_table, 1) || md5(p_table || ':' || lower(p_id::text))
$$;

CREATE FUNCTION settle_line_changed() RETURNS trigger LANGUAGE plpgsql AS $$
DECLARE
    v_header text := CASE WHEN TG_TABLE_NAME = 'bus_accountdetail' THEN 'bus_account' ELSE 'bus_statementaccount' END;
BEGIN
    IF TG_OP <> 'INSERT' THEN
        PERFORM set_config(settle_total_mark(v_header, OLD.accountid), '1', true);
    END IF;
    IF TG_OP <> 'DELETE' THEN
        PERFORM set_config(settle_total_mark(v_header, NEW.accountid), '1', true);
    END IF;
    RETURN NULL;
END
$$;

CREATE FUNCTION settle_line_check() RETURNS trigger LANGUAGE plpgsql AS $$
DECLARE
    v_header text := CASE WHEN TG_TABLE_NAME = 'bus_accountdetail' THEN 'bus_account' ELSE 'bus_statementaccount' END;
    v_id citext;
BEGIN
    FOREACH v_id IN ARRAY ARRAY[CASE WHEN TG_OP <> 'INSERT' THEN OLD.accountid END,
                                CASE WHEN TG_OP <> 'DELETE' THEN NEW.accountid END] LOOP
        IF v_id IS NOT NULL AND current_setting(settle_total_mark(v_header, v_id), true) = '1' THEN
            PERFORM set_config(settle_total_mark(v_header, v_id), '', true);
            PERFORM settle_refresh_total(v_header, v_id);
        END IF;
    END LOOP;
    RETURN NULL;
END
$$;

CREATE TRIGGER bus_accountdetail_mark_total AFTER INSERT OR DELETE OR UPDATE OF accountid, expenseid, bdelflag, settledamount
    ON bus_accountdetail FOR EACH ROW EXECUTE FUNCTION settle_line_changed();
CREATE CONSTRAINT TRIGGER bus_accountdetail_total AFTER INSERT OR DELETE OR UPDATE OF accountid, expenseid, bdelflag, settledamount
    ON bus_accountdetail DEFERRABLE INITIALLY DEFERRED FOR EACH ROW EXECUTE FUNCTION settle_line_check();
CREATE TRIGGER bus_statementaccountdetail_mark_total AFTER INSERT OR DELETE OR UPDATE OF accountid, expenseid, bdelflag, jsje, sz
    ON bus_statementaccountdetail FOR EACH ROW EXECUTE FUNCTION settle_line_changed();
CREATE CONSTRAINT TRIGGER bus_statementaccountdetail_total AFTER INSERT OR DELETE OR UPDATE OF accountid, expenseid, bdelflag, jsje, sz
    ON bus_statementaccountdetail DEFERRABLE INITIALLY DEFERRED FOR EACH ROW EXECUTE FUNCTION settle_line_check();

-- A header stored after its lines fills the lines that came without an
-- amount; their change brings the total along.
CREATE FUNCTION settle_header_fill_lines() RETURNS trigger LANGUAGE plpgsql AS $$
BEGIN
    IF TG_TABLE_NAME = 'bus_account' THEN
        UPDATE bus_accountdetail SET settledamount = NULL
         WHERE accountid = NEW.accountid AND settledamount IS NULL AND bdelflag = 0;
    ELSE
        UPDATE bus_statementaccountdetail SET jsje = NULL
         WHERE accountid = NEW.accountid AND jsje IS NULL AND bdelflag = 0;
    END IF;
    RETURN NULL;
END
$$;
CREATE TRIGGER bus_account_fill_lines AFTER INSERT ON bus_account
    FOR EACH ROW WHEN (NEW.delflag = 0) EXECUTE FUNCTION settle_header_fill_lines();
CREATE TRIGGER bus_statementaccount_fill_lines AFTER INSERT ON bus_statementaccount
    FOR EACH ROW WHEN (NEW.delflag = 0) EXECUTE FUNCTION settle_header_fill_lines();
