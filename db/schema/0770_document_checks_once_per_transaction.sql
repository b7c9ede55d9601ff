-- A fee's and a document's money rules checked once a transaction, however
-- many of its rows changed.
--
-- Each changed row of a fee, a bill, a statement, an invoice or a voucher
-- queued its own check for the commit: a bill of 2,000 new lines checked
-- every fee twice (once for its line, once for the new header), a voucher
-- of n lines added one at a time was checked n times over. A changed row
-- now marks what it puts in question (the same fees and documents as
-- before) on the pattern of the bills' totals: the first mark of a fee or
-- document in a transaction queues its check for the commit, a mark made
-- again waits for that same check, and only the check removes the mark,
-- once it has checked (what the check itself puts right, a fee's bill or
-- invoice number, waits for it too). A change made after a check (after SET CONSTRAINTS ...
-- IMMEDIATE ran it) finds no mark and queues a check of its own; a check
-- run inside a savepoint that is rolled back is queued again, its mark
-- restored, with the rows it saw. The marks are rows in the owner's schema
-- that the working login cannot reach, so no client can mark a fee checked.

-- kind: 'f' a fee, 'b' a bill, 's' a statement, 'i' an invoice, 'v' a
-- voucher; xid: the marking transaction; id: the key in lower case (the
-- keys are case-blind), compared byte by byte.
CREATE UNLOGGED TABLE vt_internal.settle_check_marks (
    xid  xid8 NOT NULL,
    kind text NOT NULL,
    id   text COLLATE "C" NOT NULL,
    PRIMARY KEY (xid, kind, id)
);

CREATE FUNCTION settle_check_marked() RETURNS trigger
LANGUAGE plpgsql SECURITY DEFINER SET search_path = public, pg_temp AS $$
DECLARE
    -- The key as the documents' own columns compare (the marks' byte
    -- order would keep their indexes from being used).
    v_id citext := NEW.id;
BEGIN
    PERFORM 1 FROM vt_internal.settle_check_marks WHERE xid = NEW.xid AND kind = NEW.kind AND id = NEW.id;
    IF NOT FOUND THEN
        RETURN NULL;
    END IF;
    -- A bill's or an invoice's check is the check of each of its fees:
    -- those are marked, so that a fee whose own row or line changed too is
    -- checked once.
    CASE NEW.kind
    WHEN 'f' THEN
        PERFORM settle_check_fee(v_id);
    WHEN 'v' THEN
        PERFORM f_pz_check_balanced(v_id);
    WHEN 'b' THEN
        INSERT INTO vt_internal.settle_check_marks (xid, kind, id)
        SELECT NEW.xid, 'f', lower(f.expenseid::text)
          FROM (SELECT d.expenseid FROM bus_accountdetail d WHERE d.accountid = v_id AND d.bdelflag = 0
                UNION
                SELECT e.expenseid FROM bus_expense e WHERE e.accountid = v_id) f
        ORDER BY 3
        ON CONFLICT DO NOTHING;
    WHEN 'i' THEN
        INSERT INTO vt_internal.settle_check_marks (xid, kind, id)
        SELECT DISTINCT NEW.xid, 'f', lower(l.expenseid::text)
          FROM bus_invoiceexpense l JOIN bus_invoice h ON h.aid = l.aid
         WHERE h.aid = NEW.id::bigint AND h.delflag = 0 AND l.delflag = 0
        ORDER BY 3
        ON CONFLICT DO NOTHING;
    ELSE
        PERFORM settle_check_document(NEW.kind, v_id::text);
    END CASE;
    -- Removed after the check: what the check itself puts right (a fee's
    -- bill or invoice number) does not queue it again.
    DELETE FROM vt_internal.settle_check_marks WHERE xid = NEW.xid AND kind = NEW.kind AND id = NEW.id;
    RETURN NULL;
END
$$;
CREATE CONSTRAINT TRIGGER settle_check_marks_check AFTER INSERT ON vt_internal.settle_check_marks
    DEFERRABLE INITIALLY DEFERRED FOR EACH ROW EXECUTE FUNCTION settle_check_marked();

-- The fees or the document a changed row puts in question: the new row's,
-- and the old row's when it named another (the marks' keys are in lower case).
-- The key is read as a field of the row: the whole row as JSON cost a fee
-- row more than its mark.
CREATE OR REPLACE FUNCTION settle_line_rules() RETURNS trigger
LANGUAGE plpgsql SECURITY DEFINER SET search_path = public, pg_temp AS $$
DECLARE
    v_kind text;
    v_new text;
    v_old text;
BEGIN
    CASE TG_TABLE_NAME
    WHEN 'bus_account', 'bus_statementaccount' THEN
        v_kind := CASE TG_TABLE_NAME WHEN 'bus_account' THEN 'b' ELSE 's' END;
        IF TG_OP <> 'DELETE' THEN v_new := NEW.accountid; END IF;
        IF TG_OP <> 'INSERT' THEN v_old := OLD.accountid; END IF;
    WHEN 'bus_invoice' THEN
        v_kind := 'i';
        IF TG_OP <> 'DELETE' THEN v_new := NEW.aid::text; END IF;
        IF TG_OP <> 'INSERT' THEN v_old := OLD.aid::text; END IF;
    ELSE
        v_kind := 'f';
        IF TG_OP <> 'DELETE' THEN v_new := NEW.expenseid; END IF;
        IF TG_OP <> 'INSERT' THEN v_old := OLD.expenseid; END IF;
    END CASE;
    INSERT INTO vt_internal.settle_check_marks (xid, kind, id)
    SELECT pg_current_xact_id(), v_kind, lower(k) FROM (VALUES (v_new), (v_old)) AS x (k) WHERE k IS NOT NULL
    ON CONFLICT DO NOTHING;
    RETURN NULL;
END
$$;

CREATE OR REPLACE FUNCTION f_pz_balanced_rule() RETURNS trigger
LANGUAGE plpgsql SECURITY DEFINER SET search_path = public, pg_temp AS $$
DECLARE
    v_keys text[] := '{}';
BEGIN
    IF TG_OP <> 'INSERT' AND (TG_OP = 'DELETE' OR OLD.pzbh IS DISTINCT FROM NEW.pzbh) THEN
        v_keys := v_keys || OLD.pzbh::text;
    END IF;
    IF TG_OP <> 'DELETE' THEN
        v_keys := v_keys || NEW.pzbh::text;
    END IF;
    INSERT INTO vt_internal.settle_check_marks (xid, kind, id)
    SELECT pg_current_xact_id(), 'v', lower(k) FROM unnest(v_keys) k WHERE k IS NOT NULL
    ON CONFLICT DO NOTHING;
    RETURN NULL;
END
$$;

-- Lines added or removed mark their fees (a voucher's lines, the voucher)
-- once a statement, from the statement's rows.
CREATE FUNCTION settle_mark_lines() RETURNS trigger
LANGUAGE plpgsql SECURITY DEFINER SET search_path = public, pg_temp AS $$
BEGIN
    -- Each transition table exists only for its own operation.
    IF TG_OP = 'INSERT' AND TG_TABLE_NAME = 'f_pzmx' THEN
        INSERT INTO vt_internal.settle_check_marks (xid, kind, id)
        SELECT DISTINCT pg_current_xact_id(), 'v', lower(pzbh::text) FROM new_rows WHERE pzbh IS NOT NULL
        ON CONFLICT DO NOTHING;
    ELSIF TG_OP = 'INSERT' THEN
        INSERT INTO vt_internal.settle_check_marks (xid, kind, id)
        SELECT DISTINCT pg_current_xact_id(), 'f', lower(expenseid::text) FROM new_rows WHERE expenseid IS NOT NULL
        ON CONFLICT DO NOTHING;
    ELSIF TG_TABLE_NAME = 'f_pzmx' THEN
        INSERT INTO vt_internal.settle_check_marks (xid, kind, id)
        SELECT DISTINCT pg_current_xact_id(), 'v', lower(pzbh::text) FROM old_rows WHERE pzbh IS NOT NULL
        ON CONFLICT DO NOTHING;
    ELSE
        INSERT INTO vt_internal.settle_check_marks (xid, kind, id)
        SELECT DISTINCT pg_current_xact_id(), 'f', lower(expenseid::text) FROM old_rows WHERE expenseid IS NOT NULL
        ON CONFLICT DO NOTHING;
    END IF;
    RETURN NULL;
END
$$;

-- The same rows as before mark, now at once (a row changed, as it is
-- changed; lines added or removed, a statement at a time); the checks wait
-- for the commit on the marks.
DROP TRIGGER bus_expense_rules ON bus_expense;
CREATE TRIGGER bus_expense_rules AFTER UPDATE OF accountid, invoicenumber, bdelflag, balanceunitid ON bus_expense
    FOR EACH ROW WHEN (OLD.accountid IS DISTINCT FROM NEW.accountid OR OLD.invoicenumber IS DISTINCT FROM NEW.invoicenumber
                       OR OLD.bdelflag IS DISTINCT FROM NEW.bdelflag OR OLD.balanceunitid IS DISTINCT FROM NEW.balanceunitid)
    EXECUTE FUNCTION settle_line_rules();
DROP TRIGGER bus_account_rules ON bus_account;
CREATE TRIGGER bus_account_rules AFTER INSERT OR UPDATE OF delflag, balancecono ON bus_account
    FOR EACH ROW EXECUTE FUNCTION settle_line_rules();
DROP TRIGGER bus_invoice_rules ON bus_invoice;
CREATE TRIGGER bus_invoice_rules AFTER INSERT OR UPDATE OF delflag, invoiceid ON bus_invoice
    FOR EACH ROW EXECUTE FUNCTION settle_line_rules();
DROP TRIGGER bus_statementaccount_rules ON bus_statementaccount;
CREATE TRIGGER bus_statementaccount_rules AFTER INSERT OR UPDATE OF delflag, balancecono ON bus_statementaccount
    FOR EACH ROW EXECUTE FUNCTION settle_line_rules();
DROP TRIGGER f_pz_balanced_lines ON f_pz;
CREATE TRIGGER f_pz_balanced_lines AFTER INSERT OR UPDATE OF pzbh, jfhj, dfhj ON f_pz
    FOR EACH ROW EXECUTE FUNCTION f_pz_balanced_rule();

DROP TRIGGER bus_accountdetail_rules ON bus_accountdetail;
CREATE TRIGGER bus_accountdetail_rules AFTER UPDATE OF accountid, expenseid, bdelflag ON bus_accountdetail
    FOR EACH ROW EXECUTE FUNCTION settle_line_rules();
CREATE TRIGGER bus_accountdetail_rules_ins AFTER INSERT ON bus_accountdetail
    REFERENCING NEW TABLE AS new_rows FOR EACH STATEMENT EXECUTE FUNCTION settle_mark_lines();
CREATE TRIGGER bus_accountdetail_rules_del AFTER DELETE ON bus_accountdetail
    REFERENCING OLD TABLE AS old_rows FOR EACH STATEMENT EXECUTE FUNCTION settle_mark_lines();
DROP TRIGGER bus_invoiceexpense_rules ON bus_invoiceexpense;
CREATE TRIGGER bus_invoiceexpense_rules AFTER UPDATE OF aid, expenseid, delflag ON bus_invoiceexpense
    FOR EACH ROW EXECUTE FUNCTION settle_line_rules();
CREATE TRIGGER bus_invoiceexpense_rules_ins AFTER INSERT ON bus_invoiceexpense
    REFERENCING NEW TABLE AS new_rows FOR EACH STATEMENT EXECUTE FUNCTION settle_mark_lines();
CREATE TRIGGER bus_invoiceexpense_rules_del AFTER DELETE ON bus_invoiceexpense
    REFERENCING OLD TABLE AS old_rows FOR EACH STATEMENT EXECUTE FUNCTION settle_mark_lines();
DROP TRIGGER bus_statementaccountdetail_rules ON bus_statementaccountdetail;
CREATE TRIGGER bus_statementaccountdetail_rules AFTER UPDATE OF accountid, expenseid, bdelflag ON bus_statementaccountdetail
    FOR EACH ROW EXECUTE FUNCTION settle_line_rules();
CREATE TRIGGER bus_statementaccountdetail_rules_ins AFTER INSERT ON bus_statementaccountdetail
    REFERENCING NEW TABLE AS new_rows FOR EACH STATEMENT EXECUTE FUNCTION settle_mark_lines();
CREATE TRIGGER bus_statementaccountdetail_rules_del AFTER DELETE ON bus_statementaccountdetail
    REFERENCING OLD TABLE AS old_rows FOR EACH STATEMENT EXECUTE FUNCTION settle_mark_lines();
DROP TRIGGER f_pzmx_balanced_lines ON f_pzmx;
CREATE TRIGGER f_pzmx_balanced_lines AFTER UPDATE OF pzbh, jfje, dfje, zt ON f_pzmx
    FOR EACH ROW EXECUTE FUNCTION f_pz_balanced_rule();
CREATE TRIGGER f_pzmx_balanced_lines_ins AFTER INSERT ON f_pzmx
    REFERENCING NEW TABLE AS new_rows FOR EACH STATEMENT EXECUTE FUNCTION settle_mark_lines();
CREATE TRIGGER f_pzmx_balanced_lines_del AFTER DELETE ON f_pzmx
    REFERENCING OLD TABLE AS old_rows FOR EACH STATEMENT EXECUTE FUNCTION settle_mark_lines();
