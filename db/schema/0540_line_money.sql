-- Money held at the line level, whatever client writes the lines.
--
-- A live bill or statement line names a live fee of its document's party,
-- a live invoice link a live fee; a line's settled amount is the database's own
-- conversion of its fee into the document's currency and day (a change of
-- either converts the live lines again); a fee's bill and invoice number agree
-- with its live line, and a fee is live on one bill and one invoice at most,
-- whatever order headers are voided and revived in; a confirmed bill is not
-- voided. Lines, fees and headers are written in either order inside one
-- unit of work (a bill window writes its lines before its header, a fee's
-- bill number after its line), so the checks wait for the commit.

-- One fee against its live lines.
CREATE FUNCTION settle_check_fee(p_fee citext) RETURNS void LANGUAGE plpgsql AS $$
DECLARE
    f record;
    v_docs citext[];
    v_doc citext;
    v_party citext;
BEGIN
    SELECT expenseid, bdelflag, coalesce(accountid, '') AS acc, coalesce(invoicenumber, '') AS inv,
           coalesce(balanceunitid, '') AS party
      INTO f FROM bus_expense WHERE expenseid = p_fee;
    IF NOT FOUND THEN
        RETURN; -- the lines' keys refuse a line without its fee
    END IF;

    SELECT array_agg(d.accountid::citext ORDER BY d.accountid) INTO v_docs
      FROM bus_accountdetail d JOIN bus_account a ON a.accountid = d.accountid
     WHERE d.expenseid = p_fee AND d.bdelflag = 0 AND a.delflag = 0;
    IF f.bdelflag <> 0 AND v_docs IS NOT NULL THEN
        RAISE EXCEPTION '费用 % 已删除，不能留在帐单 % 中', f.expenseid, v_docs[1] USING ERRCODE = 'VTS11';
    END IF;
    IF cardinality(v_docs) > 1 THEN
        RAISE EXCEPTION '费用 % 同时在帐单 % 和 % 中，一笔费用只能在一张帐单中', f.expenseid, v_docs[1], v_docs[2]
            USING ERRCODE = 'VTS12';
    END IF;
    SELECT a.accountid, a.balancecono INTO v_doc, v_party
      FROM bus_accountdetail d JOIN bus_account a ON a.accountid = d.accountid
     WHERE d.expenseid = p_fee AND d.bdelflag = 0 AND a.delflag = 0
       AND coalesce(a.balancecono, '') <> '' AND a.balancecono <> f.party
     LIMIT 1;
    IF FOUND THEN
        RAISE EXCEPTION '费用 % 的结算单位 % 与帐单 % 的结算单位 % 不符', f.expenseid, f.party, v_doc, v_party
            USING ERRCODE = 'VTS14';
    END IF;

    -- The fee's bill number is the bill it is live on: put right whatever
    -- was written into it (a window writes it after the line).
    IF f.acc <> coalesce(v_docs[1], '') THEN
        UPDATE bus_expense SET accountid = coalesce(v_docs[1], '') WHERE expenseid = p_fee;
    END IF;
    SELECT a.accountid, a.balancecono INTO v_doc, v_party
      FROM bus_statementaccountdetail d JOIN bus_statementaccount a ON a.accountid = d.accountid
     WHERE d.expenseid = p_fee AND d.bdelflag = 0 AND a.delflag = 0
       AND (f.bdelflag <> 0 OR (coalesce(a.balancecono, '') <> '' AND a.balancecono <> f.party))
     LIMIT 1;
    IF FOUND THEN
        IF f.bdelflag <> 0 THEN
            RAISE EXCEPTION '费用 % 已删除，不能留在对帐单 % 中', f.expenseid, v_doc USING ERRCODE = 'VTS11';
        END IF;
        RAISE EXCEPTION '费用 % 的结算单位 % 与对帐单 % 的结算单位 % 不符', f.expenseid, f.party, v_doc, v_party
            USING ERRCODE = 'VTS14';
    END IF;

    SELECT array_agg(DISTINCT h.invoiceid::citext) INTO v_docs
      FROM bus_invoiceexpense l JOIN bus_invoice h ON h.aid = l.aid
     WHERE l.expenseid = p_fee AND l.delflag = 0 AND h.delflag = 0;
    IF v_docs IS NOT NULL THEN
        IF f.bdelflag <> 0 THEN
            RAISE EXCEPTION '费用 % 已删除，不能留在发票 % 上', f.expenseid, v_docs[1] USING ERRCODE = 'VTS11';
        END IF;
        IF (SELECT count(DISTINCT l.aid) FROM bus_invoiceexpense l JOIN bus_invoice h ON h.aid = l.aid
             WHERE l.expenseid = p_fee AND l.delflag = 0 AND h.delflag = 0) > 1 THEN
            RAISE EXCEPTION '费用 % 同时在发票 % 和 % 上，一笔费用只能在一张发票上', f.expenseid, v_docs[1],
                coalesce(v_docs[2], v_docs[1]) USING ERRCODE = 'VTS12';
        END IF;
        -- The invoice it is on gives the fee its number (a payable's may be
        -- the supplier's, typed by hand, while it is on no invoice of ours).
        IF f.inv <> v_docs[1] THEN
            UPDATE bus_expense SET invoicenumber = v_docs[1] WHERE expenseid = p_fee;
        END IF;
    END IF;
END
$$;

-- One document against its live lines: a bill's or an invoice's fees each
-- checked (and numbered) as above, also those a voided bill leaves; a
-- statement's lines each name a live fee of the statement's party (a
-- statement puts no number on its fees). An invoice may be made out to a
-- payer for fees of several parties.
CREATE FUNCTION settle_check_document(p_kind text, p_key text) RETURNS void LANGUAGE plpgsql AS $$
DECLARE
    r record;
    v_fee citext;
BEGIN
    IF p_kind = 'b' THEN
        FOR v_fee IN SELECT d.expenseid FROM bus_accountdetail d WHERE d.accountid = p_key::citext AND d.bdelflag = 0
                     UNION
                     SELECT e.expenseid FROM bus_expense e WHERE e.accountid = p_key::citext
                     ORDER BY 1 LOOP
            PERFORM settle_check_fee(v_fee);
        END LOOP;
    ELSIF p_kind = 's' THEN
        SELECT a.accountid AS doc, d.expenseid, e.expenseid IS NULL AS missing, e.bdelflag <> 0 AS gone,
               e.balanceunitid AS party, a.balancecono AS docparty
          INTO r
          FROM bus_statementaccount a
          JOIN bus_statementaccountdetail d ON d.accountid = a.accountid AND d.bdelflag = 0
          LEFT JOIN bus_expense e ON e.expenseid = d.expenseid
         WHERE a.accountid = p_key::citext AND a.delflag = 0
           AND (e.expenseid IS NULL OR e.bdelflag <> 0
                OR (coalesce(a.balancecono, '') <> '' AND coalesce(e.balanceunitid, '') <> a.balancecono))
         ORDER BY d.expenseid
         LIMIT 1;
        IF FOUND THEN
            IF r.missing THEN
                RAISE EXCEPTION '对帐单 % 中的费用 % 不存在', r.doc, r.expenseid USING ERRCODE = 'VTS11';
            ELSIF r.gone THEN
                RAISE EXCEPTION '费用 % 已删除，不能留在对帐单 % 中', r.expenseid, r.doc USING ERRCODE = 'VTS11';
            END IF;
            RAISE EXCEPTION '费用 % 的结算单位 % 与对帐单 % 的结算单位 % 不符', r.expenseid, r.party, r.doc, r.docparty
                USING ERRCODE = 'VTS14';
        END IF;
    ELSE
        FOR v_fee IN SELECT l.expenseid FROM bus_invoiceexpense l JOIN bus_invoice h ON h.aid = l.aid
                      WHERE h.aid = p_key::bigint AND h.delflag = 0 AND l.delflag = 0
                      ORDER BY 1 LOOP
            PERFORM settle_check_fee(v_fee);
        END LOOP;
    END IF;
END
$$;

-- Checks, at the commit, what a row of a line, fee or header touches: a
-- line or a fee its fee, a header its document. Each event checks again
-- (no transaction-local "already checked" state a client could set): a
-- fee's check is a few index look-ups.
CREATE FUNCTION settle_line_rules() RETURNS trigger LANGUAGE plpgsql AS $$
DECLARE
    v_field text := CASE TG_TABLE_NAME WHEN 'bus_account' THEN 'accountid' WHEN 'bus_statementaccount' THEN 'accountid'
                                       WHEN 'bus_invoice' THEN 'aid' ELSE 'expenseid' END;
    v_keys text[] := '{}';
    v_key text;
BEGIN
    IF TG_OP <> 'DELETE' THEN
        v_keys := ARRAY[to_jsonb(NEW) ->> v_field];
    END IF;
    -- The old side of an update only when it names another fee or document.
    IF TG_OP <> 'INSERT' AND NOT lower(to_jsonb(OLD) ->> v_field) = ANY (SELECT lower(x) FROM unnest(v_keys) x) THEN
        v_keys := v_keys || (to_jsonb(OLD) ->> v_field);
    END IF;
    FOREACH v_key IN ARRAY v_keys LOOP
        CASE TG_TABLE_NAME
        WHEN 'bus_account' THEN
            PERFORM settle_check_document('b', v_key);
        WHEN 'bus_statementaccount' THEN
            PERFORM settle_check_document('s', v_key);
        WHEN 'bus_invoice' THEN
            PERFORM settle_check_document('i', v_key);
        ELSE
            PERFORM settle_check_fee(v_key::citext);
        END CASE;
    END LOOP;
    RETURN NULL;
END
$$;

CREATE CONSTRAINT TRIGGER bus_accountdetail_rules AFTER INSERT OR DELETE OR UPDATE OF accountid, expenseid, bdelflag
    ON bus_accountdetail DEFERRABLE INITIALLY DEFERRED FOR EACH ROW EXECUTE FUNCTION settle_line_rules();
CREATE CONSTRAINT TRIGGER bus_statementaccountdetail_rules AFTER INSERT OR DELETE OR UPDATE OF accountid, expenseid, bdelflag
    ON bus_statementaccountdetail DEFERRABLE INITIALLY DEFERRED FOR EACH ROW EXECUTE FUNCTION settle_line_rules();
CREATE CONSTRAINT TRIGGER bus_invoiceexpense_rules AFTER INSERT OR DELETE OR UPDATE OF aid, expenseid, delflag
    ON bus_invoiceexpense DEFERRABLE INITIALLY DEFERRED FOR EACH ROW EXECUTE FUNCTION settle_line_rules();

-- A fee's own write counts only when what its lines depend on changed (its
-- sums and other columns are written far more often).
CREATE CONSTRAINT TRIGGER bus_expense_rules AFTER UPDATE OF accountid, invoicenumber, bdelflag, balanceunitid ON bus_expense
    DEFERRABLE INITIALLY DEFERRED
    FOR EACH ROW WHEN ((OLD.accountid, OLD.invoicenumber, OLD.bdelflag, OLD.balanceunitid)
                       IS DISTINCT FROM (NEW.accountid, NEW.invoicenumber, NEW.bdelflag, NEW.balanceunitid))
    EXECUTE FUNCTION settle_line_rules();

-- Headers: a new one, one voided or revived, or given another party or
-- number.
CREATE CONSTRAINT TRIGGER bus_account_rules AFTER INSERT OR UPDATE OF delflag, balancecono ON bus_account
    DEFERRABLE INITIALLY DEFERRED FOR EACH ROW EXECUTE FUNCTION settle_line_rules();
CREATE CONSTRAINT TRIGGER bus_statementaccount_rules AFTER INSERT OR UPDATE OF delflag, balancecono ON bus_statementaccount
    DEFERRABLE INITIALLY DEFERRED FOR EACH ROW EXECUTE FUNCTION settle_line_rules();
CREATE CONSTRAINT TRIGGER bus_invoice_rules AFTER INSERT OR UPDATE OF delflag, invoiceid ON bus_invoice
    DEFERRABLE INITIALLY DEFERRED FOR EACH ROW EXECUTE FUNCTION settle_line_rules();

-- A line's amount is the database's conversion: computed whenever a live
-- line is written with another fee, header, state or amount (what a client
-- wrote into it is not taken), on its header's currency and day.
CREATE OR REPLACE FUNCTION bill_line_fill() RETURNS trigger LANGUAGE plpgsql AS $$
DECLARE
    v_curr citext;
    v_day date;
BEGIN
    IF NEW.bdelflag = 0
       AND (TG_OP = 'INSERT' OR NEW.settledamount IS NULL
            OR (NEW.accountid, NEW.expenseid, NEW.bdelflag, NEW.settledamount)
               IS DISTINCT FROM (OLD.accountid, OLD.expenseid, OLD.bdelflag, OLD.settledamount)) THEN
        SELECT accountcurr, operatordate::date INTO v_curr, v_day FROM bus_account WHERE accountid = NEW.accountid;
        IF FOUND THEN
            NEW.settledamount := settle_fill_line_amount(NEW.expenseid, v_curr, v_day);
        END IF;
    END IF;
    RETURN NEW;
END
$$;

CREATE OR REPLACE FUNCTION statement_line_fill() RETURNS trigger LANGUAGE plpgsql AS $$
DECLARE
    v_curr citext;
    v_day date;
BEGIN
    IF NEW.bdelflag = 0
       AND (TG_OP = 'INSERT' OR NEW.jsje IS NULL
            OR (NEW.accountid, NEW.expenseid, NEW.bdelflag, NEW.jsje)
               IS DISTINCT FROM (OLD.accountid, OLD.expenseid, OLD.bdelflag, OLD.jsje)) THEN
        SELECT accountcurr, operatordate::date INTO v_curr, v_day FROM bus_statementaccount WHERE accountid = NEW.accountid;
        IF FOUND THEN
            NEW.jsje := settle_fill_line_amount(NEW.expenseid, v_curr, v_day);
        END IF;
    END IF;
    RETURN NEW;
END
$$;

-- A header stored after its lines, or moved to another day or currency,
-- converts its live lines again (the amounts they came with are not taken):
-- a document's lines are always in its currency. (The windows write a
-- changed currency with the lines again, in either order.)
CREATE OR REPLACE FUNCTION settle_header_fill_lines() RETURNS trigger LANGUAGE plpgsql AS $$
BEGIN
    IF TG_TABLE_NAME = 'bus_account' THEN
        UPDATE bus_accountdetail SET settledamount = NULL WHERE accountid = NEW.accountid AND bdelflag = 0;
    ELSE
        UPDATE bus_statementaccountdetail SET jsje = NULL WHERE accountid = NEW.accountid AND bdelflag = 0;
    END IF;
    RETURN NULL;
END
$$;
CREATE TRIGGER bus_account_convert_lines AFTER UPDATE OF operatordate, accountcurr ON bus_account
    FOR EACH ROW WHEN (NEW.delflag = 0 AND (OLD.operatordate::date, OLD.accountcurr) IS DISTINCT FROM (NEW.operatordate::date, NEW.accountcurr))
    EXECUTE FUNCTION settle_header_fill_lines();
CREATE TRIGGER bus_statementaccount_convert_lines AFTER UPDATE OF operatordate, accountcurr ON bus_statementaccount
    FOR EACH ROW WHEN (NEW.delflag = 0 AND (OLD.operatordate::date, OLD.accountcurr) IS DISTINCT FROM (NEW.operatordate::date, NEW.accountcurr))
    EXECUTE FUNCTION settle_header_fill_lines();

-- A bill the customer confirmed is not voided or removed while it stays
-- confirmed (its confirmation is taken back first).
CREATE FUNCTION settle_keep_confirmed() RETURNS trigger LANGUAGE plpgsql AS $$
BEGIN
    RAISE EXCEPTION '帐单 % 已经客户确认，不能作废！', OLD.accountid USING ERRCODE = 'VTS16';
END
$$;
CREATE TRIGGER bus_account_keep_confirmed BEFORE UPDATE OF delflag ON bus_account
    FOR EACH ROW WHEN (NEW.qrbz = 1 AND OLD.delflag = 0 AND NEW.delflag <> 0) EXECUTE FUNCTION settle_keep_confirmed();
CREATE TRIGGER bus_account_keep_confirmed_delete BEFORE DELETE ON bus_account
    FOR EACH ROW WHEN (OLD.qrbz = 1 AND OLD.delflag = 0) EXECUTE FUNCTION settle_keep_confirmed();

-- Write-off lines ---------------------------------------------------------------

-- A receipt with live write-off lines keeps its party, currency and type.
CREATE FUNCTION settle_keep_receipt() RETURNS trigger LANGUAGE plpgsql AS $$
DECLARE
    v_fee citext;
BEGIN
    SELECT expenseid INTO v_fee FROM bus_apportion WHERE bus_aid = OLD.aid AND delflag = 0 ORDER BY expenseid LIMIT 1;
    IF FOUND THEN
        RAISE EXCEPTION '收付编号 % 已核销费用 %，不能修改结算单位、币种或收付类型，请先取消核销', OLD.aid, v_fee
            USING ERRCODE = 'VTS17';
    END IF;
    RETURN NEW;
END
$$;
CREATE TRIGGER bus_income_keep_written_off BEFORE UPDATE OF balancecoid, currid, incometype ON bus_income
    FOR EACH ROW WHEN ((OLD.balancecoid, OLD.currid, OLD.incometype) IS DISTINCT FROM (NEW.balancecoid, NEW.currid, NEW.incometype))
    EXECUTE FUNCTION settle_keep_receipt();

-- A written-off fee keeps its audit.
CREATE FUNCTION settle_keep_audit() RETURNS trigger LANGUAGE plpgsql AS $$
BEGIN
    IF EXISTS (SELECT 1 FROM bus_apportion WHERE expenseid = OLD.expenseid AND delflag = 0) THEN
        RAISE EXCEPTION '费用 % 已经核销，不能取消审核，请先取消核销', OLD.expenseid USING ERRCODE = 'VTS17';
    END IF;
    RETURN NEW;
END
$$;
CREATE TRIGGER bus_expense_keep_audit BEFORE UPDATE OF bauditing ON bus_expense
    FOR EACH ROW WHEN (OLD.bauditing = 1 AND NEW.bauditing <> 1) EXECUTE FUNCTION settle_keep_audit();

-- Every live line a statement wrote: its receipt is live, its fee live and
-- audited, each side's currency that of its row, its amounts of the fee's
-- sign; a line stays on the fee and receipt it was written for. (A receipt
-- of another party than the fee's is allowed: the payer need not be the
-- debtor, the run asks first.)
CREATE FUNCTION settle_apportion_rules() RETURNS trigger LANGUAGE plpgsql AS $$
DECLARE
    r record;
BEGIN
    IF TG_OP = 'UPDATE' THEN
        SELECT o.aid, o.expenseid, n.expenseid AS new_fee, o.bus_aid, n.bus_aid AS new_aid INTO r
          FROM old_lines o JOIN new_lines n ON n.aid = o.aid
         WHERE (o.expenseid, o.bus_aid) IS DISTINCT FROM (n.expenseid, n.bus_aid)
         LIMIT 1;
        IF FOUND THEN
            RAISE EXCEPTION '核销明细 % 属于费用 % 和收付编号 %，不能改到费用 % 或收付编号 %',
                r.aid, r.expenseid, r.bus_aid, r.new_fee, r.new_aid USING ERRCODE = 'VTS18';
        END IF;
    END IF;
    SELECT n.aid, n.expenseid, n.bus_aid, n.expenseappamount, n.expenseappcurr, n.incomeappamount, n.incomeappcurr,
           i.delflag AS idel, i.currid, e.bauditing, e.bdelflag, e.expensesum, e.expensecurrid,
           CASE WHEN i.delflag <> 0 THEN 1
                WHEN e.bdelflag <> 0 THEN 2
                WHEN e.bauditing <> 1 THEN 3
                WHEN coalesce(n.expenseappcurr, '') <> '' AND n.expenseappcurr <> coalesce(e.expensecurrid, '') THEN 4
                WHEN coalesce(n.incomeappcurr, '') <> '' AND n.incomeappcurr <> coalesce(i.currid, '') THEN 5
                WHEN sign(coalesce(n.expenseappamount, 0)) * sign(coalesce(e.expensesum, 0)) < 0 THEN 6
                WHEN sign(coalesce(n.incomeappamount, 0)) * sign(coalesce(n.expenseappamount, 0)) < 0 THEN 7
           END AS why
      INTO r
      FROM new_lines n
      JOIN bus_income i ON i.aid = n.bus_aid
      JOIN bus_expense e ON e.expenseid = n.expenseid
     WHERE n.delflag = 0
       AND (i.delflag <> 0 OR e.bdelflag <> 0 OR e.bauditing <> 1
            OR (coalesce(n.expenseappcurr, '') <> '' AND n.expenseappcurr <> coalesce(e.expensecurrid, ''))
            OR (coalesce(n.incomeappcurr, '') <> '' AND n.incomeappcurr <> coalesce(i.currid, ''))
            OR sign(coalesce(n.expenseappamount, 0)) * sign(coalesce(e.expensesum, 0)) < 0
            OR sign(coalesce(n.incomeappamount, 0)) * sign(coalesce(n.expenseappamount, 0)) < 0)
     ORDER BY n.aid
     LIMIT 1;
    IF NOT FOUND THEN
        RETURN NULL;
    END IF;
    CASE r.why
    WHEN 1 THEN
        RAISE EXCEPTION '收付编号 % 已作废，不能核销费用 %', r.bus_aid, r.expenseid USING ERRCODE = 'VTS19';
    WHEN 2 THEN
        RAISE EXCEPTION '费用 % 已被删除，不能核销', r.expenseid USING ERRCODE = 'VTS05';
    WHEN 3 THEN
        RAISE EXCEPTION '费用 % 未经财务审核，不能核销', r.expenseid USING ERRCODE = 'VTS19';
    WHEN 4 THEN
        RAISE EXCEPTION '费用 % 的核销币种 % 与费用币种 % 不符', r.expenseid, r.expenseappcurr, coalesce(r.expensecurrid, '')
            USING ERRCODE = 'VTS19';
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
END
$$;
CREATE TRIGGER bus_apportion_rules_insert AFTER INSERT ON bus_apportion REFERENCING NEW TABLE AS new_lines
    FOR EACH STATEMENT EXECUTE FUNCTION settle_apportion_rules();
CREATE TRIGGER bus_apportion_rules_update AFTER UPDATE ON bus_apportion
    REFERENCING NEW TABLE AS new_lines OLD TABLE AS old_lines
    FOR EACH STATEMENT EXECUTE FUNCTION settle_apportion_rules();

-- A fee's frozen money names every state that freezes it (a written-off fee
-- is usually audited too: the write-off is the one to undo first).
CREATE OR REPLACE FUNCTION fee_money_frozen() RETURNS trigger LANGUAGE plpgsql AS $$
DECLARE
    v_why text[] := '{}';
BEGIN
    IF (NEW.expensesum, NEW.amount, NEW.unitprice, NEW.expensecurrid, NEW.rate, NEW.balanceunitid, NEW.binorout)
       IS NOT DISTINCT FROM
       (OLD.expensesum, OLD.amount, OLD.unitprice, OLD.expensecurrid, OLD.rate, OLD.balanceunitid, OLD.binorout) THEN
        RETURN NEW;
    END IF;
    IF OLD.bauditing = 1 THEN
        v_why := v_why || '已经财务审核'::text;
    END IF;
    IF EXISTS (SELECT 1 FROM bus_accountdetail a JOIN bus_account b ON a.accountid = b.accountid
                WHERE b.delflag = 0 AND a.bdelflag = 0 AND a.expenseid = OLD.expenseid) THEN
        v_why := v_why || '已经进入帐单'::text;
    END IF;
    IF EXISTS (SELECT 1 FROM bus_invoiceexpense a JOIN bus_invoice b ON a.aid = b.aid
                WHERE b.delflag = 0 AND a.delflag = 0 AND a.expenseid = OLD.expenseid) THEN
        v_why := v_why || '已经进入发票'::text;
    END IF;
    IF EXISTS (SELECT 1 FROM bus_apportion WHERE delflag = 0 AND expenseid = OLD.expenseid) THEN
        v_why := v_why || '已经核销'::text;
    END IF;
    IF cardinality(v_why) > 0 THEN
        RAISE EXCEPTION '费用 % %，不能修改金额、币种、汇率、结算单位或收支方向', OLD.expenseid, array_to_string(v_why, '、')
            USING ERRCODE = 'P0001';
    END IF;
    RETURN NEW;
END
$$;
