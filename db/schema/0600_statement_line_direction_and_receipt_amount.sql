-- A statement line's direction (收支) is its fee's: the statement's net adds
-- a line written as "收入" and subtracts the others, so a line that said
-- otherwise than its fee turned a receivable into a payable on the total.
-- A live line is written with its fee's direction or none (then it takes
-- the fee's); another direction is refused. A fee whose direction changes
-- takes its live statement lines along.
--
-- A live receipt holds money: an amount of nothing (empty or 0) is refused.

CREATE FUNCTION statement_line_direction() RETURNS trigger
LANGUAGE plpgsql SET search_path = public, pg_temp AS $$
DECLARE
    v_dir text;
BEGIN
    IF NEW.bdelflag <> 0 THEN
        RETURN NEW;
    END IF;
    SELECT CASE WHEN coalesce(binorout, 0) = 0 THEN '收入' ELSE '支出' END INTO v_dir
      FROM bus_expense WHERE expenseid = NEW.expenseid;
    IF NOT FOUND THEN
        RETURN NEW; -- the line's key refuses a line without its fee
    END IF;
    IF coalesce(btrim(NEW.sz), '') = '' THEN
        NEW.sz := v_dir;
    ELSIF NEW.sz::text <> v_dir THEN
        RAISE EXCEPTION '对帐单 % 中费用 % 的收支“%”与费用的收支“%”不符', NEW.accountid, NEW.expenseid, NEW.sz, v_dir
            USING ERRCODE = 'VTS20';
    END IF;
    RETURN NEW;
END
$$;
CREATE TRIGGER bus_statementaccountdetail_direction BEFORE INSERT OR UPDATE OF sz, expenseid, bdelflag
    ON bus_statementaccountdetail FOR EACH ROW EXECUTE FUNCTION statement_line_direction();

CREATE FUNCTION statement_lines_follow_fee() RETURNS trigger
LANGUAGE plpgsql SET search_path = public, pg_temp AS $$
BEGIN
    UPDATE bus_statementaccountdetail
       SET sz = CASE WHEN coalesce(NEW.binorout, 0) = 0 THEN '收入' ELSE '支出' END
     WHERE expenseid = NEW.expenseid AND bdelflag = 0
       AND sz IS DISTINCT FROM CASE WHEN coalesce(NEW.binorout, 0) = 0 THEN '收入' ELSE '支出' END;
    RETURN NULL;
END
$$;
CREATE TRIGGER bus_expense_statement_direction AFTER UPDATE OF binorout ON bus_expense
    FOR EACH ROW WHEN (OLD.binorout IS DISTINCT FROM NEW.binorout) EXECUTE FUNCTION statement_lines_follow_fee();

CREATE FUNCTION receipt_holds_money() RETURNS trigger
LANGUAGE plpgsql SET search_path = public, pg_temp AS $$
BEGIN
    RAISE EXCEPTION '收付金额不能为空或为0（收付编号 %）', NEW.aid USING ERRCODE = 'VTS21';
END
$$;
CREATE TRIGGER bus_income_holds_money BEFORE INSERT OR UPDATE OF incomeamount, delflag ON bus_income
    FOR EACH ROW WHEN (NEW.delflag = 0 AND coalesce(NEW.incomeamount, 0) = 0) EXECUTE FUNCTION receipt_holds_money();
