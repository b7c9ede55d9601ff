-- An invoice's or a note's link takes its fee's row lock before the fee is
-- checked, as a bill's or a statement's line does. A desk that changes the
-- fee at that moment (deletes it, changes its money or its party) is waited
-- for; a fee that changed while the link waited is refused, never linked as
-- the linking desk found it before.
CREATE FUNCTION invoice_link_locks_fee() RETURNS trigger
LANGUAGE plpgsql SET search_path = public, pg_temp AS $$
DECLARE
    v_seen xid;
    v_locked xid;
BEGIN
    IF NEW.delflag <> 0
       OR (TG_OP = 'UPDATE' AND OLD.delflag = 0 AND OLD.expenseid = NEW.expenseid AND OLD.aid = NEW.aid) THEN
        RETURN NEW;
    END IF;
    -- The row as this statement finds it, then the row once locked: another
    -- transaction's change committed in between shows as another version.
    SELECT xmin INTO v_seen FROM bus_expense WHERE expenseid = NEW.expenseid;
    SELECT xmin INTO v_locked FROM bus_expense WHERE expenseid = NEW.expenseid FOR UPDATE;
    IF v_seen IS DISTINCT FROM v_locked THEN
        RAISE EXCEPTION '费用 % 刚被其他用户修改，未加入发票，请重新读取费用后再保存', NEW.expenseid
            USING ERRCODE = 'VTS22';
    END IF;
    RETURN NEW;
END
$$;
CREATE TRIGGER bus_invoiceexpense_locks_fee BEFORE INSERT OR UPDATE OF aid, expenseid, delflag ON bus_invoiceexpense
    FOR EACH ROW EXECUTE FUNCTION invoice_link_locks_fee();
