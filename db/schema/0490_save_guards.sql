-- The last line behind every client path: what a save must not do is
-- refused by the database itself.

-- A fee's money (amount, currency, rate, party, direction) is frozen while
-- it is audited or on a live bill line, invoice or write-off line.
CREATE FUNCTION fee_money_frozen() RETURNS trigger LANGUAGE plpgsql AS $$
DECLARE
    v_why text;
BEGIN
    IF (NEW.expensesum, NEW.amount, NEW.unitprice, NEW.expensecurrid, NEW.rate, NEW.balanceunitid, NEW.binorout)
       IS NOT DISTINCT FROM
       (OLD.expensesum, OLD.amount, OLD.unitprice, OLD.expensecurrid, OLD.rate, OLD.balanceunitid, OLD.binorout) THEN
        RETURN NEW;
    END IF;
    IF OLD.bauditing = 1 THEN
        v_why := '已经财务审核';
    ELSIF EXISTS (SELECT 1 FROM bus_accountdetail a JOIN bus_account b ON a.accountid = b.accountid
                   WHERE b.delflag = 0 AND a.expenseid = OLD.expenseid) THEN
        v_why := '已经进入帐单';
    ELSIF EXISTS (SELECT 1 FROM bus_invoiceexpense a JOIN bus_invoice b ON a.aid = b.aid
                   WHERE b.delflag = 0 AND a.expenseid = OLD.expenseid) THEN
        v_why := '已经进入发票';
    ELSIF EXISTS (SELECT 1 FROM bus_apportion WHERE delflag = 0 AND expenseid = OLD.expenseid) THEN
        v_why := '已经核销';
    END IF;
    IF v_why IS NOT NULL THEN
        RAISE EXCEPTION '费用 % %，不能修改金额、币种、汇率、结算单位或收支方向', OLD.expenseid, v_why
            USING ERRCODE = 'P0001';
    END IF;
    RETURN NEW;
END
$$;
CREATE TRIGGER bus_expense_money_frozen
    BEFORE UPDATE OF expensesum, amount, unitprice, expensecurrid, rate, balanceunitid, binorout ON bus_expense
    FOR EACH ROW EXECUTE FUNCTION fee_money_frozen();

-- A fee with a live write-off line is not deleted: that would take back
-- what the receipt paid on it without anyone cancelling the write-off.
CREATE FUNCTION fee_keep_written_off() RETURNS trigger LANGUAGE plpgsql AS $$
BEGIN
    IF EXISTS (SELECT 1 FROM bus_apportion WHERE delflag = 0 AND expenseid = OLD.expenseid) THEN
        RAISE EXCEPTION '费用 % 已经核销，不能删除，请先取消核销', OLD.expenseid USING ERRCODE = 'P0001';
    END IF;
    IF TG_OP = 'DELETE' THEN
        RETURN OLD;
    END IF;
    RETURN NEW;
END
$$;
CREATE TRIGGER bus_expense_keep_written_off BEFORE UPDATE OF bdelflag ON bus_expense
    FOR EACH ROW WHEN (NEW.bdelflag = 1 AND OLD.bdelflag = 0) EXECUTE FUNCTION fee_keep_written_off();
CREATE TRIGGER bus_expense_keep_written_off_delete BEFORE DELETE ON bus_expense
    FOR EACH ROW EXECUTE FUNCTION fee_keep_written_off();

-- A voucher's state change waits for a period close in progress (which
-- takes the period row FOR UPDATE) and a close waits for it, as a voucher
-- save does: a closed period's stored balances then always count what is
-- live.
CREATE FUNCTION f_period_closed_locked(p_kjq text) RETURNS boolean LANGUAGE plpgsql VOLATILE AS $$
DECLARE
    v_jz smallint;
BEGIN
    SELECT jz INTO v_jz FROM f_kjq WHERE kjq = p_kjq::citext FOR SHARE;
    RETURN coalesce(v_jz = 1, false);
END
$$;

CREATE OR REPLACE FUNCTION f_pz_keep_closed() RETURNS trigger
LANGUAGE plpgsql AS $$
BEGIN
    IF TG_OP = 'UPDATE'
       AND (OLD.pzbh, OLD.cjr, OLD.cjsj, OLD.kjq, OLD.xgsj, OLD.xgr, OLD.zt, OLD.zfr, OLD.zfsj, OLD.pzzy,
            OLD.jfhj, OLD.dfhj)
           IS NOT DISTINCT FROM
           (NEW.pzbh, NEW.cjr, NEW.cjsj, NEW.kjq, NEW.xgsj, NEW.xgr, NEW.zt, NEW.zfr, NEW.zfsj, NEW.pzzy,
            NEW.jfhj, NEW.dfhj) THEN
        RETURN NEW;
    END IF;
    IF (TG_OP <> 'INSERT' AND f_period_closed_locked(OLD.kjq::text))
       OR (TG_OP <> 'DELETE' AND f_period_closed_locked(NEW.kjq::text)) THEN
        RAISE EXCEPTION '该会计期已经结帐' USING ERRCODE = 'P0001';
    END IF;
    IF TG_OP = 'DELETE' THEN
        RETURN OLD;
    END IF;
    RETURN NEW;
END
$$;

CREATE OR REPLACE FUNCTION f_pzmx_keep_closed() RETURNS trigger
LANGUAGE plpgsql AS $$
BEGIN
    IF (TG_OP <> 'INSERT' AND EXISTS (SELECT 1 FROM f_pz WHERE pzbh = OLD.pzbh AND f_period_closed_locked(kjq::text)))
       OR (TG_OP <> 'DELETE' AND EXISTS (SELECT 1 FROM f_pz WHERE pzbh = NEW.pzbh AND f_period_closed_locked(kjq::text))) THEN
        RAISE EXCEPTION '该会计期已经结帐' USING ERRCODE = 'P0001';
    END IF;
    IF TG_OP = 'DELETE' THEN
        RETURN OLD;
    END IF;
    RETURN NEW;
END
$$;

-- A deleted (invalid) rate is not put on a quotation; the rate row is held
-- FOR SHARE so that its delete waits for the addition or it for the delete.
CREATE FUNCTION quote_line_live_rate() RETURNS trigger LANGUAGE plpgsql AS $$
DECLARE
    v_yx smallint;
BEGIN
    SELECT yx INTO v_yx FROM e_dj WHERE bh = NEW.bh FOR SHARE;
    IF v_yx IS DISTINCT FROM 1 THEN
        RAISE EXCEPTION '运价 % 不存在或已删除，不能加入报价单', NEW.bh USING ERRCODE = 'P0001';
    END IF;
    RETURN NEW;
END
$$;
CREATE TRIGGER e_bjmx_live_rate BEFORE INSERT OR UPDATE OF bh ON e_bjmx
    FOR EACH ROW EXECUTE FUNCTION quote_line_live_rate();

-- Every row that names a job, a fee, a bill or an invoice references it.
-- Rows older than these keys are left as they are (NOT VALID) where they
-- would not pass; every new or changed row is checked. Deferred to the
-- commit where one unit of work removes the referenced row before the
-- rows that name it (a job delete, an invoice void).
ALTER TABLE bus_expense ADD CONSTRAINT bus_expense_job
    FOREIGN KEY (consigncode) REFERENCES a_gzzb (ywlsh) ON UPDATE CASCADE ON DELETE SET NULL NOT VALID;
ALTER TABLE bus_accountdetail ADD CONSTRAINT bus_accountdetail_bill
    FOREIGN KEY (accountid) REFERENCES bus_account (accountid) DEFERRABLE INITIALLY DEFERRED NOT VALID;
ALTER TABLE bus_accountdetail ADD CONSTRAINT bus_accountdetail_fee
    FOREIGN KEY (expenseid) REFERENCES bus_expense (expenseid) DEFERRABLE INITIALLY DEFERRED NOT VALID;
ALTER TABLE bus_statementaccountdetail ADD CONSTRAINT bus_statementaccountdetail_statement
    FOREIGN KEY (accountid) REFERENCES bus_statementaccount (accountid) DEFERRABLE INITIALLY DEFERRED NOT VALID;
ALTER TABLE bus_statementaccountdetail ADD CONSTRAINT bus_statementaccountdetail_fee
    FOREIGN KEY (expenseid) REFERENCES bus_expense (expenseid) DEFERRABLE INITIALLY DEFERRED NOT VALID;
ALTER TABLE bus_invoiceexpense ADD CONSTRAINT bus_invoiceexpense_invoice
    FOREIGN KEY (aid) REFERENCES bus_invoice (aid) DEFERRABLE INITIALLY DEFERRED NOT VALID;
ALTER TABLE bus_invoiceexpense ADD CONSTRAINT bus_invoiceexpense_fee
    FOREIGN KEY (expenseid) REFERENCES bus_expense (expenseid) DEFERRABLE INITIALLY DEFERRED NOT VALID;

-- A consolidation's member rows name their job (its own row has none).
ALTER TABLE bus_pb ADD COLUMN member_job citext GENERATED ALWAYS AS (nullif(opercode, '')) STORED;
ALTER TABLE bus_pb ADD CONSTRAINT bus_pb_member_job
    FOREIGN KEY (member_job) REFERENCES a_gzzb (ywlsh) DEFERRABLE INITIALLY DEFERRED NOT VALID;

-- Where the rows already stored pass, the keys hold for them too.
DO $$
DECLARE
    c record;
BEGIN
    FOR c IN SELECT conrelid::regclass AS tab, conname FROM pg_constraint
              WHERE conname IN ('bus_expense_job', 'bus_accountdetail_bill', 'bus_accountdetail_fee',
                                'bus_statementaccountdetail_statement', 'bus_statementaccountdetail_fee',
                                'bus_invoiceexpense_invoice', 'bus_invoiceexpense_fee', 'bus_pb_member_job')
    LOOP
        BEGIN
            EXECUTE format('ALTER TABLE %s VALIDATE CONSTRAINT %I', c.tab, c.conname);
        EXCEPTION WHEN foreign_key_violation THEN
            NULL;
        END;
    END LOOP;
END
$$;
