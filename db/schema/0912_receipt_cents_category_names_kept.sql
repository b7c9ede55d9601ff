-- A receipt or payment holds at least a cent either way (a netting run's
-- receipts are negative): an amount that rounds to no money is refused like
-- an empty one.
CREATE OR REPLACE FUNCTION receipt_holds_money() RETURNS trigger
LANGUAGE plpgsql SET search_path = public, pg_temp AS $$
BEGIN
    RAISE EXCEPTION '收付金额不能为空或为0，绝对值不能小于0.01（收付编号 %）', NEW.aid USING ERRCODE = 'VTS21';
END
$$;
DROP TRIGGER bus_income_holds_money ON bus_income;
CREATE TRIGGER bus_income_holds_money BEFORE INSERT OR UPDATE OF incomeamount, delflag ON bus_income
    FOR EACH ROW WHEN (NEW.delflag = 0 AND abs(coalesce(NEW.incomeamount, 0)) < 0.01)
    EXECUTE FUNCTION receipt_holds_money();

-- An account category's name labels the closed months' balances of its
-- accounts (the chart and the balance sheets read it): once a closed month
-- carries them it is kept, as its code is, by the same check (its argument
-- names what is kept).
CREATE OR REPLACE FUNCTION f_kmlb_keep_side() RETURNS trigger
LANGUAGE plpgsql SET search_path = public, pg_temp AS $$
DECLARE
    v_kjq citext;
BEGIN
    SELECT j.dqrq INTO v_kjq FROM f_km m JOIN f_jzmx j ON j.kmdm = m.kmdm JOIN f_kjq k ON k.kjq = j.dqrq
     WHERE m.kmlb = OLD.lbmc AND k.jz = 1 ORDER BY j.dqrq DESC LIMIT 1;
    IF FOUND THEN
        RAISE EXCEPTION '科目类别“%”已有结帐月份（%）的科目余额，不能修改其类别%', OLD.lbmc, v_kjq,
            coalesce(TG_ARGV[0], '代码') USING ERRCODE = 'P0001';
    END IF;
    IF TG_OP = 'DELETE' THEN
        RETURN OLD;
    END IF;
    RETURN NEW;
END
$$;
CREATE TRIGGER f_kmlb_keep_name BEFORE UPDATE OF lbmc ON f_kmlb
    FOR EACH ROW WHEN (OLD.lbmc IS DISTINCT FROM NEW.lbmc) EXECUTE FUNCTION f_kmlb_keep_side('名称');
