-- A fee's figure in yuan where figures are added (statistics, a job's
-- write-off sums, a statement's amount owed and its print): its stored rate,
-- to the cent. A fee without one (0: an older release's, its day without a
-- rate) is not added as nothing: the statement stops, naming the fee. A
-- zero amount is 0 whatever its rate. Plain SQL the planner puts in place;
-- the refusal runs only for a fee without its rate.
CREATE FUNCTION settle_fee_without_rate(p_fee citext) RETURNS numeric
LANGUAGE plpgsql STABLE PARALLEL SAFE SET search_path = public, pg_temp AS $$
DECLARE
    v_words text;
BEGIN
    SELECT format('费用 %s（工作号 %s，%s %s，%s）没有汇率，不能折算为%s：请设置当日汇率后在费用中填写。',
                  expenseid, consigncode, expensecurrid, trim_scale(expensesum), occurdate::date, settle_base_currency())
      INTO v_words FROM bus_expense WHERE expenseid = p_fee;
    RAISE EXCEPTION '%', coalesce(v_words, format('费用 %s 没有汇率，不能折算为%s。', p_fee, settle_base_currency()))
        USING ERRCODE = 'P0001';
END
$$;

CREATE FUNCTION settle_fee_yuan(p_amount numeric, p_rate numeric, p_fee citext) RETURNS numeric
LANGUAGE sql STABLE PARALLEL SAFE AS $$
    SELECT CASE WHEN p_rate <> 0 THEN round(p_amount * p_rate, 2)
                WHEN p_amount IS NULL THEN NULL
                WHEN p_amount = 0 THEN 0.00
                ELSE public.settle_fee_without_rate(p_fee) END
$$;
