-- A fee's rate is stored with it, and every list reads the stored rate.
-- Fees older releases (and bulk loads) kept without one (0) take, once, the
-- rate of their day as the one conversion gives it (the figure the lists
-- showed for them, now kept); a base-currency fee's rate is 1 whatever was
-- stored (an import could store another). A fee whose day has no rate keeps
-- 0, is named here, and is shown without a rate: never counted as 0.

-- A fee's money is frozen once audited, billed, invoiced or written off;
-- giving a fee without a rate its day's conversion, or a base-currency fee
-- its rate of 1, changes no figure the lists showed and is let through.
CREATE OR REPLACE FUNCTION fee_money_frozen() RETURNS trigger
LANGUAGE plpgsql SET search_path = public, pg_temp AS $$
DECLARE
    v_why text[] := '{}';
BEGIN
    IF (NEW.expensesum, NEW.amount, NEW.unitprice, NEW.expensecurrid, NEW.balanceunitid, NEW.binorout)
       IS NOT DISTINCT FROM
       (OLD.expensesum, OLD.amount, OLD.unitprice, OLD.expensecurrid, OLD.balanceunitid, OLD.binorout)
       AND (NEW.rate IS NOT DISTINCT FROM OLD.rate
            OR (NEW.expensecurrid = settle_base_currency() AND NEW.rate = 1)
            OR (OLD.rate = 0
                AND NEW.rate = round(settle_conversion(NEW.expensecurrid, settle_base_currency(), NEW.occurdate::date), 8)))
    THEN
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

-- The step itself, kept for sets carried over later: fills the rates and
-- returns, in words, each live fee left without one.
CREATE FUNCTION settle_fill_fee_rates() RETURNS SETOF text
LANGUAGE plpgsql SET search_path = public, pg_temp AS $$
BEGIN
    UPDATE bus_expense e SET rate = c.rate
      FROM (SELECT f.expenseid, round(x.factor, 8) AS rate
              FROM bus_expense f
             CROSS JOIN LATERAL settle_conversions(f.expensecurrid, settle_base_currency(), f.occurdate::date) x
             WHERE f.rate = 0 OR f.expensecurrid = settle_base_currency()) c
     WHERE e.expenseid = c.expenseid AND c.rate IS NOT NULL AND e.rate IS DISTINCT FROM c.rate;
    RETURN QUERY
        SELECT format('费用 %s（工作号 %s，%s %s，%s）当日没有%s的汇率，仍无汇率：请设置汇率后在费用中填写。',
                      expenseid, consigncode, expensecurrid, trim_scale(expensesum), occurdate::date, expensecurrid)
          FROM bus_expense WHERE rate = 0 AND bdelflag = 0 ORDER BY expenseid;
END
$$;
REVOKE EXECUTE ON FUNCTION settle_fill_fee_rates() FROM PUBLIC;

DO $$
DECLARE
    v_left text;
BEGIN
    FOR v_left IN SELECT settle_fill_fee_rates() LOOP
        RAISE NOTICE '%', v_left;
    END LOOP;
END $$;

-- A base-currency fee is written with rate 1.
CREATE FUNCTION fee_base_rate_one() RETURNS trigger
LANGUAGE plpgsql SET search_path = public, pg_temp AS $$
BEGIN
    IF NEW.expensecurrid = settle_base_currency() THEN
        NEW.rate := 1;
    END IF;
    RETURN NEW;
END
$$;
CREATE TRIGGER bus_expense_base_rate_one BEFORE INSERT OR UPDATE OF expensecurrid, rate ON bus_expense
    FOR EACH ROW EXECUTE FUNCTION fee_base_rate_one();

-- The fee's figure in yuan: its stored rate; none (NULL, never 0) where it
-- has none. A plain expression the planner puts in place.
CREATE OR REPLACE FUNCTION settle_fee_rate(p_currency citext, p_rate numeric, p_day date) RETURNS numeric
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
    SELECT nullif(p_rate, 0)
$$;

-- A job's sums in yuan are no figure while a fee of theirs has no rate (a
-- sum would leave it out in silence); the fees without one are named.
CREATE OR REPLACE VIEW public.vw_ysyf_expense AS
 SELECT e.consigncode AS "工作号",
    CASE WHEN bool_or(public.settle_fee_rate(e.expensecurrid, e.rate, (e.occurdate)::date) IS NULL) FILTER (WHERE (e.binorout = 0)) THEN NULL::numeric ELSE COALESCE(sum(round((e.expensesum * public.settle_fee_rate(e.expensecurrid, e.rate, (e.occurdate)::date)), 2)) FILTER (WHERE (e.binorout = 0)), (0)::numeric) END AS "应收金额",
    CASE WHEN bool_or(public.settle_fee_rate(e.expensecurrid, e.rate, (e.occurdate)::date) IS NULL) FILTER (WHERE (e.binorout <> 0)) THEN NULL::numeric ELSE COALESCE(sum(round((e.expensesum * public.settle_fee_rate(e.expensecurrid, e.rate, (e.occurdate)::date)), 2)) FILTER (WHERE (e.binorout <> 0)), (0)::numeric) END AS "应付金额",
    (CASE WHEN bool_or(public.settle_fee_rate(e.expensecurrid, e.rate, (e.occurdate)::date) IS NULL) FILTER (WHERE (e.binorout = 0)) THEN NULL::numeric ELSE COALESCE(sum(round((e.expensesum * public.settle_fee_rate(e.expensecurrid, e.rate, (e.occurdate)::date)), 2)) FILTER (WHERE (e.binorout = 0)), (0)::numeric) END - CASE WHEN bool_or(public.settle_fee_rate(e.expensecurrid, e.rate, (e.occurdate)::date) IS NULL) FILTER (WHERE (e.binorout <> 0)) THEN NULL::numeric ELSE COALESCE(sum(round((e.expensesum * public.settle_fee_rate(e.expensecurrid, e.rate, (e.occurdate)::date)), 2)) FILTER (WHERE (e.binorout <> 0)), (0)::numeric) END) AS "预计利润",
    sum(e.expensesum) FILTER (WHERE ((e.binorout = 0) AND (upper(btrim((e.expensecurrid)::text)) = 'CNY'::text))) AS "应收cny",
    sum(e.expensesum) FILTER (WHERE ((e.binorout = 0) AND (upper(btrim((e.expensecurrid)::text)) = 'USD'::text))) AS "应收usd",
    sum(e.expensesum) FILTER (WHERE ((e.binorout = 0) AND (upper(btrim((e.expensecurrid)::text)) = 'HKD'::text))) AS "应收hkd",
    sum(e.expensesum) FILTER (WHERE ((e.binorout = 0) AND (upper(btrim((e.expensecurrid)::text)) = 'EUR'::text))) AS "应收eur",
    sum(e.expensesum) FILTER (WHERE ((e.binorout = 0) AND (upper(btrim((e.expensecurrid)::text)) = 'GBP'::text))) AS "应收gbp",
    sum(e.expensesum) FILTER (WHERE ((e.binorout <> 0) AND (upper(btrim((e.expensecurrid)::text)) = 'CNY'::text))) AS "应付cny",
    sum(e.expensesum) FILTER (WHERE ((e.binorout <> 0) AND (upper(btrim((e.expensecurrid)::text)) = 'USD'::text))) AS "应付usd",
    sum(e.expensesum) FILTER (WHERE ((e.binorout <> 0) AND (upper(btrim((e.expensecurrid)::text)) = 'HKD'::text))) AS "应付hkd",
    sum(e.expensesum) FILTER (WHERE ((e.binorout <> 0) AND (upper(btrim((e.expensecurrid)::text)) = 'EUR'::text))) AS "应付eur",
    sum(e.expensesum) FILTER (WHERE ((e.binorout <> 0) AND (upper(btrim((e.expensecurrid)::text)) = 'GBP'::text))) AS "应付gbp",
    string_agg((((((e.expenseid)::text || ' '::text) || (e.expensecurrid)::text) || ' '::text) || (e.expensesum)::text), '、'::text ORDER BY e.expenseid) FILTER (WHERE (public.settle_fee_rate(e.expensecurrid, e.rate, (e.occurdate)::date) IS NULL)) AS "无汇率费用"
   FROM public.bus_expense e
  WHERE (e.bdelflag = 0)
  GROUP BY e.consigncode;
