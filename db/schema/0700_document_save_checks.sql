-- What a bill or statement window checks when it saves, in as few round
-- trips as the checks allow.
--
-- Each live line of a bill or statement is seen with a stamp that changes
-- with any write of the line or of its fee, by any desk; a bill's lines also
-- with their fee's currency and amount, what the bill's summary is made of.
-- A window reads the stamps when it loads and compares their count and
-- exclusive-or when it saves: when they still hold, the lines it shows are
-- the stored ones and need not be read again.
-- (PL/pgSQL: its plan is kept for the session, where a SQL function with
-- a fixed search path would be planned again at every call.)
CREATE FUNCTION bill_lines_seen(p_bill citext)
RETURNS TABLE (expenseid citext, stamp bigint, currency citext, amount numeric)
LANGUAGE plpgsql STABLE SET search_path = public, pg_temp AS $$
BEGIN
    RETURN QUERY
    SELECT g.expenseid, hashtextextended(g.expenseid::text || '/' || g.xmin::text || '/' || e.xmin::text, 0),
           e.expensecurrid, e.expensesum
      FROM bus_accountdetail g JOIN bus_expense e ON e.expenseid = g.expenseid
     WHERE g.accountid = p_bill AND g.bdelflag = 0;
END
$$;

-- The statement's fee rows carry the fee's row version, so that a
-- statement's lines are seen with their stamps and what each still owes
-- (the grid's 收支 and RMB) in one pass.
CREATE OR REPLACE VIEW vw_statementfee AS
SELECT a.expenseid, a.balanceunitid, a.binorout, a.bdelflag, a.bauditing,
       a.consigncode AS gzh, c.mawb, c.khrq, c.jfzl, a.expenseid AS fyh,
       CASE WHEN a.binorout = 0 THEN '收入' ELSE '支出' END AS sz,
       b.cname AS fyzl, a.unitprice AS dj, a.amount AS sl, a.expensecurrid AS bz, a.expensesum AS je,
       a.balanceunitname AS jsdw, a.expensecurrid AS jsbz, a.rate AS jshl,
       a.expensesum * a.rate AS jsje,
       round((a.expensesum - coalesce(a.apportionamount, 0)) * a.rate, 2) AS rmb,
       a.payunitname AS dfdw, a.measureunitid AS jfdw,
       coalesce(a.apportionamount, 0) AS apportionamount, a.expensesum,
       a.xmin AS fee_version
  FROM bus_expense a
  LEFT JOIN info_expensetype b ON b.expensetypeid = a.expensetypeid
  LEFT JOIN a_wtjh2 c ON c.ywlsh = a.consigncode;

-- A statement's live lines whose fee is live (those its window shows), with
-- what each still owes in yuan, signed by its direction.
CREATE FUNCTION statement_lines_seen(p_statement citext)
RETURNS TABLE (expenseid citext, stamp bigint, owed numeric)
LANGUAGE plpgsql STABLE SET search_path = public, pg_temp AS $$
BEGIN
    RETURN QUERY
    SELECT g.expenseid, hashtextextended(g.expenseid::text || '/' || g.xmin::text || '/' || f.fee_version::text, 0),
           CASE WHEN f.sz = '收入' THEN f.rmb ELSE -f.rmb END
      FROM bus_statementaccountdetail g JOIN vw_statementfee f ON f.expenseid = g.expenseid
     WHERE g.accountid = p_statement AND g.bdelflag = 0 AND f.bdelflag = 0;
END
$$;

-- A save's hold on its header: the header taken FOR UPDATE (as
-- LockHeadersFirst takes it), then, read after the lock so that a save of
-- another desk that held it is seen, what the save checks on the locked
-- row: whether it is there, void or audited, its version (xmin) and the
-- figures the database keeps on it; with p_stamps the count and
-- exclusive-or of its live lines' stamps. present is false for a header that
-- is not there (the other columns NULL). A window that writes nothing
-- calls it alone, outside a transaction: the lock then waits for any save
-- of the header in flight and is let go at once.
CREATE FUNCTION settle_save_check(p_kind text, p_id citext, p_stamps boolean,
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
        SELECT count(*), coalesce(bit_xor(s.stamp), 0) INTO lines, stamp FROM bill_lines_seen(p_id) s;
    ELSE
        SELECT count(*), coalesce(bit_xor(s.stamp), 0) INTO lines, stamp FROM statement_lines_seen(p_id) s;
    END IF;
END
$$;
