-- A bill's and a statement's total follow their lines at the commit, on
-- marks that only the database writes.
--
-- The headers whose lines changed were remembered in settings of the
-- transaction, which any client may set or clear too: a client that cleared
-- the mark after changing a line kept a total its lines no longer add up to.
-- The marks are now rows of a table in a schema of the owner's that the
-- working login cannot reach. Each statement on the lines marks the headers
-- whose live lines it changed; the first mark of a header in a transaction
-- queues that header's refresh for the commit (a header marked again waits
-- for the same refresh), and only the refresh removes the mark, so a change
-- made after it marks the header anew. Rolled back with the statement that
-- wrote it, a mark never outlives its transaction: the refresh removes it
-- before the commit.

CREATE SCHEMA vt_internal;
REVOKE ALL ON SCHEMA vt_internal FROM PUBLIC;

-- kind: 'b' a bill, 's' a statement; xid: the marking transaction, so that
-- desks never meet on each other's marks.
CREATE UNLOGGED TABLE vt_internal.settle_total_marks (
    xid  xid8 NOT NULL,
    kind text NOT NULL,
    id   citext NOT NULL,
    PRIMARY KEY (xid, kind, id)
);

-- The refresh of one marked header, at the commit (or at the end of the
-- statement, for a client that asked for its checks at once: the lines are
-- written by then either way).
CREATE FUNCTION settle_total_refresh_marked() RETURNS trigger
LANGUAGE plpgsql SECURITY DEFINER SET search_path = public, pg_temp AS $$
BEGIN
    DELETE FROM vt_internal.settle_total_marks WHERE xid = NEW.xid AND kind = NEW.kind AND id = NEW.id;
    IF FOUND THEN
        PERFORM settle_refresh_total(CASE NEW.kind WHEN 'b' THEN 'bus_account' ELSE 'bus_statementaccount' END, NEW.id);
    END IF;
    RETURN NULL;
END
$$;
CREATE CONSTRAINT TRIGGER settle_total_marks_refresh AFTER INSERT ON vt_internal.settle_total_marks
    DEFERRABLE INITIALLY DEFERRED FOR EACH ROW EXECUTE FUNCTION settle_total_refresh_marked();

-- A statement on the lines marks the headers of the live lines it added or
-- removed and of the lines whose header, fee, state or amount (a statement
-- line's direction too) it changed: what the header's net is made of.
CREATE FUNCTION settle_total_mark_lines() RETURNS trigger
LANGUAGE plpgsql SECURITY DEFINER SET search_path = public, pg_temp AS $$
DECLARE
    v_xid xid8 := pg_current_xact_id();
    v_kind text := CASE TG_TABLE_NAME WHEN 'bus_accountdetail' THEN 'b' ELSE 's' END;
BEGIN
    -- Each transition table exists only for its own operations.
    IF TG_OP = 'INSERT' THEN
        INSERT INTO vt_internal.settle_total_marks (xid, kind, id)
        SELECT DISTINCT v_xid, v_kind, accountid FROM new_rows WHERE bdelflag = 0
        ON CONFLICT DO NOTHING;
    ELSIF TG_OP = 'DELETE' THEN
        INSERT INTO vt_internal.settle_total_marks (xid, kind, id)
        SELECT DISTINCT v_xid, v_kind, accountid FROM old_rows WHERE bdelflag = 0
        ON CONFLICT DO NOTHING;
    ELSIF v_kind = 'b' THEN
        INSERT INTO vt_internal.settle_total_marks (xid, kind, id)
        SELECT DISTINCT v_xid, v_kind, c.accountid
          FROM ((SELECT accountid, expenseid, bdelflag, settledamount FROM old_rows
                 EXCEPT ALL SELECT accountid, expenseid, bdelflag, settledamount FROM new_rows)
                UNION ALL
                (SELECT accountid, expenseid, bdelflag, settledamount FROM new_rows
                 EXCEPT ALL SELECT accountid, expenseid, bdelflag, settledamount FROM old_rows)) c
        ON CONFLICT DO NOTHING;
    ELSE
        INSERT INTO vt_internal.settle_total_marks (xid, kind, id)
        SELECT DISTINCT v_xid, v_kind, c.accountid
          FROM ((SELECT accountid, expenseid, bdelflag, jsje, sz FROM old_rows
                 EXCEPT ALL SELECT accountid, expenseid, bdelflag, jsje, sz FROM new_rows)
                UNION ALL
                (SELECT accountid, expenseid, bdelflag, jsje, sz FROM new_rows
                 EXCEPT ALL SELECT accountid, expenseid, bdelflag, jsje, sz FROM old_rows)) c
        ON CONFLICT DO NOTHING;
    END IF;
    RETURN NULL;
END
$$;

DROP TRIGGER bus_accountdetail_mark_total ON bus_accountdetail;
DROP TRIGGER bus_accountdetail_total ON bus_accountdetail;
DROP TRIGGER bus_statementaccountdetail_mark_total ON bus_statementaccountdetail;
DROP TRIGGER bus_statementaccountdetail_total ON bus_statementaccountdetail;
DROP FUNCTION settle_line_changed();
DROP FUNCTION settle_line_check();
DROP FUNCTION settle_total_mark(text, citext);

CREATE TRIGGER bus_accountdetail_mark_total_ins AFTER INSERT ON bus_accountdetail
    REFERENCING NEW TABLE AS new_rows FOR EACH STATEMENT EXECUTE FUNCTION settle_total_mark_lines();
CREATE TRIGGER bus_accountdetail_mark_total_upd AFTER UPDATE ON bus_accountdetail
    REFERENCING OLD TABLE AS old_rows NEW TABLE AS new_rows FOR EACH STATEMENT EXECUTE FUNCTION settle_total_mark_lines();
CREATE TRIGGER bus_accountdetail_mark_total_del AFTER DELETE ON bus_accountdetail
    REFERENCING OLD TABLE AS old_rows FOR EACH STATEMENT EXECUTE FUNCTION settle_total_mark_lines();
CREATE TRIGGER bus_statementaccountdetail_mark_total_ins AFTER INSERT ON bus_statementaccountdetail
    REFERENCING NEW TABLE AS new_rows FOR EACH STATEMENT EXECUTE FUNCTION settle_total_mark_lines();
CREATE TRIGGER bus_statementaccountdetail_mark_total_upd AFTER UPDATE ON bus_statementaccountdetail
    REFERENCING OLD TABLE AS old_rows NEW TABLE AS new_rows FOR EACH STATEMENT EXECUTE FUNCTION settle_total_mark_lines();
CREATE TRIGGER bus_statementaccountdetail_mark_total_del AFTER DELETE ON bus_statementaccountdetail
    REFERENCING OLD TABLE AS old_rows FOR EACH STATEMENT EXECUTE FUNCTION settle_total_mark_lines();
