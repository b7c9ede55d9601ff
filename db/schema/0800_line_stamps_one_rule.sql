-- A bill's or statement's line stamp by one rule, and the save check's
-- count of them without going through the functions that also read each
-- line's money (for 2,000 lines the check took half as long again for
-- the figures it threw away).
--
-- Immutable and naming no table, so the planner inlines it where a query
-- calls it; a fixed search path would keep it from that.
CREATE FUNCTION settle_line_stamp(p_fee citext, p_line xid, p_fee_version xid)
RETURNS bigint
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
    SELECT pg_catalog.hashtextextended(p_fee::text || '/' || p_line::text || '/' || p_fee_version::text, 0)
$$;

CREATE OR REPLACE FUNCTION bill_lines_seen(p_bill citext)
RETURNS TABLE (expenseid citext, stamp bigint, currency citext, amount numeric)
LANGUAGE plpgsql STABLE SET search_path = public, pg_temp AS $$
BEGIN
    RETURN QUERY
    SELECT g.expenseid, settle_line_stamp(g.expenseid, g.xmin, e.xmin), e.expensecurrid, e.expensesum
      FROM bus_accountdetail g JOIN bus_expense e ON e.expenseid = g.expenseid
     WHERE g.accountid = p_bill AND g.bdelflag = 0;
END
$$;

CREATE OR REPLACE FUNCTION statement_lines_seen(p_statement citext)
RETURNS TABLE (expenseid citext, stamp bigint, owed numeric)
LANGUAGE plpgsql STABLE SET search_path = public, pg_temp AS $$
BEGIN
    RETURN QUERY
    SELECT g.expenseid, settle_line_stamp(g.expenseid, g.xmin, f.fee_version),
           CASE WHEN f.sz = '收入' THEN f.rmb ELSE -f.rmb END
      FROM bus_statementaccountdetail g JOIN vw_statementfee f ON f.expenseid = g.expenseid
     WHERE g.accountid = p_statement AND g.bdelflag = 0 AND f.bdelflag = 0;
END
$$;

-- The same lines as the two functions above see them (a statement's fee
-- row is its bus_expense row: the view's other tables are joined by their
-- keys and add none), counted and their stamps combined in one pass.
CREATE OR REPLACE FUNCTION settle_save_check(p_kind text, p_id citext, p_stamps boolean,
                                             OUT present boolean, OUT delflag integer, OUT auditingflag integer,
                                             OUT version text, OUT accountamount text, OUT accounttype text,
                                             OUT hzsm text, OUT ywwtbh text, OUT lines bigint, OUT stamp bigint)
LANGUAGE plpgsql VOLATILE SET search_path = public, pg_temp AS $$
BEGIN
    IF p_kind = 'b' THEN
        SELECT h.delflag, h.auditingflag, h.xmin::text, h.accountamount::text, h.accounttype, h.hzsm, h.ywwtbh
          INTO delflag, auditingflag, version, accountamount, accounttype, hzsm, ywwtbh
          FROM bus_account h WHERE h.accountid = p_id FOR UPDATE;
    ELSIF p_kind = 's' THEN
        SELECT h.delflag, h.auditingflag, h.xmin::text, h.accountamount::text, h.accounttype, h.hzsm, h.ywwtbh
          INTO delflag, auditingflag, version, accountamount, accounttype, hzsm, ywwtbh
          FROM bus_statementaccount h WHERE h.accountid = p_id FOR UPDATE;
    ELSE
        RAISE EXCEPTION 'unknown document kind %', p_kind;
    END IF;
    present := FOUND;
    IF NOT present OR NOT p_stamps THEN
        RETURN;
    END IF;
    -- Its own statement: it sees what a save that held the header wrote.
    IF p_kind = 'b' THEN
        SELECT count(*), coalesce(bit_xor(settle_line_stamp(g.expenseid, g.xmin, e.xmin)), 0) INTO lines, stamp
          FROM bus_accountdetail g JOIN bus_expense e ON e.expenseid = g.expenseid
         WHERE g.accountid = p_id AND g.bdelflag = 0;
    ELSE
        SELECT count(*), coalesce(bit_xor(settle_line_stamp(g.expenseid, g.xmin, e.xmin)), 0) INTO lines, stamp
          FROM bus_statementaccountdetail g JOIN bus_expense e ON e.expenseid = g.expenseid
         WHERE g.accountid = p_id AND g.bdelflag = 0 AND e.bdelflag = 0;
    END IF;
END
$$;
