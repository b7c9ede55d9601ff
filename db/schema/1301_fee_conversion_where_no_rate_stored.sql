-- A fee's conversion into the base currency, as every figure in yuan takes
-- it: the rate stored with the fee, or, where none was stored (0, as a fee
-- saved without a rate was kept), the one conversion on the fee's day. A
-- fee stored without its rate is converted, never dropped as 0; no rate at
-- all gives NULL, never 0.
CREATE FUNCTION settle_fee_rate(p_currency citext, p_rate numeric, p_day date) RETURNS numeric
LANGUAGE sql STABLE PARALLEL SAFE SET search_path = public, pg_temp AS $$
    SELECT CASE WHEN coalesce(p_rate, 0) <> 0 THEN p_rate
                ELSE settle_conversion(p_currency, settle_base_currency(), p_day) END
$$;

-- The fee lists of the bill and statement windows and the job sums read a
-- fee's figure in yuan through it.
CREATE OR REPLACE VIEW public.vw_accountfee AS
 SELECT a.expenseid,
    a.consigncode,
    a.balanceunitid,
    a.accountid,
    a.bdelflag,
    a.bspecial,
    a.validateflag,
    a.consigncode AS gzh,
    a.expenseid AS fyh,
        CASE
            WHEN (a.binorout = 0) THEN '收入'::text
            ELSE '支出'::text
        END AS sz,
    b.cname AS fyzl,
    a.unitprice AS dj,
    a.amount AS sl,
    a.expensecurrid AS bz,
    a.expensesum AS je,
    a.balanceunitname AS jsdw,
    ''::text AS jzxh,
    a.expensecurrid AS jsbz,
    (public.settle_fee_rate(a.expensecurrid, a.rate, (a.occurdate)::date))::numeric(18,8) AS jshl,
    round((a.expensesum * public.settle_fee_rate(a.expensecurrid, a.rate, (a.occurdate)::date)), 2) AS jsje,
    a.commisionproportion AS yjbl,
    a.commision AS yj,
    c.cname AS lrr,
    a.operatedate AS lrsj,
    a.payunitname AS dfdw,
    a.measureunitid AS jfdw
   FROM ((public.bus_expense a
     LEFT JOIN public.info_expensetype b ON ((b.expensetypeid OPERATOR(public.=) a.expensetypeid)))
     LEFT JOIN public.inf_user c ON ((c.userid OPERATOR(public.=) a.operator)));

CREATE OR REPLACE VIEW public.vw_statementfee AS
 SELECT a.expenseid,
    a.balanceunitid,
    a.binorout,
    a.bdelflag,
    a.bauditing,
    a.consigncode AS gzh,
    c.mawb,
    c.khrq,
    c.jfzl,
    a.expenseid AS fyh,
        CASE
            WHEN (a.binorout = 0) THEN '收入'::text
            ELSE '支出'::text
        END AS sz,
    b.cname AS fyzl,
    a.unitprice AS dj,
    a.amount AS sl,
    a.expensecurrid AS bz,
    a.expensesum AS je,
    a.balanceunitname AS jsdw,
    a.expensecurrid AS jsbz,
    (public.settle_fee_rate(a.expensecurrid, a.rate, (a.occurdate)::date))::numeric(18,8) AS jshl,
    round((a.expensesum * public.settle_fee_rate(a.expensecurrid, a.rate, (a.occurdate)::date)), 2) AS jsje,
    round(((a.expensesum - COALESCE(a.apportionamount, (0)::numeric)) * public.settle_fee_rate(a.expensecurrid, a.rate, (a.occurdate)::date)), 2) AS rmb,
    a.payunitname AS dfdw,
    a.measureunitid AS jfdw,
    COALESCE(a.apportionamount, (0)::numeric) AS apportionamount,
    a.expensesum,
    a.xmin AS fee_version
   FROM ((public.bus_expense a
     LEFT JOIN public.info_expensetype b ON ((b.expensetypeid OPERATOR(public.=) a.expensetypeid)))
     LEFT JOIN public.a_wtjh2 c ON ((c.ywlsh OPERATOR(public.=) a.consigncode)));

CREATE OR REPLACE VIEW public.vw_ysyf_expense AS
 SELECT e.consigncode AS "工作号",
    COALESCE(sum(round((e.expensesum * public.settle_fee_rate(e.expensecurrid, e.rate, (e.occurdate)::date)), 2)) FILTER (WHERE (e.binorout = 0)), (0)::numeric) AS "应收金额",
    COALESCE(sum(round((e.expensesum * public.settle_fee_rate(e.expensecurrid, e.rate, (e.occurdate)::date)), 2)) FILTER (WHERE (e.binorout <> 0)), (0)::numeric) AS "应付金额",
    (COALESCE(sum(round((e.expensesum * public.settle_fee_rate(e.expensecurrid, e.rate, (e.occurdate)::date)), 2)) FILTER (WHERE (e.binorout = 0)), (0)::numeric) - COALESCE(sum(round((e.expensesum * public.settle_fee_rate(e.expensecurrid, e.rate, (e.occurdate)::date)), 2)) FILTER (WHERE (e.binorout <> 0)), (0)::numeric)) AS "预计利润",
    sum(e.expensesum) FILTER (WHERE ((e.binorout = 0) AND (upper(btrim((e.expensecurrid)::text)) = 'CNY'::text))) AS "应收cny",
    sum(e.expensesum) FILTER (WHERE ((e.binorout = 0) AND (upper(btrim((e.expensecurrid)::text)) = 'USD'::text))) AS "应收usd",
    sum(e.expensesum) FILTER (WHERE ((e.binorout = 0) AND (upper(btrim((e.expensecurrid)::text)) = 'HKD'::text))) AS "应收hkd",
    sum(e.expensesum) FILTER (WHERE ((e.binorout = 0) AND (upper(btrim((e.expensecurrid)::text)) = 'EUR'::text))) AS "应收eur",
    sum(e.expensesum) FILTER (WHERE ((e.binorout = 0) AND (upper(btrim((e.expensecurrid)::text)) = 'GBP'::text))) AS "应收gbp",
    sum(e.expensesum) FILTER (WHERE ((e.binorout <> 0) AND (upper(btrim((e.expensecurrid)::text)) = 'CNY'::text))) AS "应付cny",
    sum(e.expensesum) FILTER (WHERE ((e.binorout <> 0) AND (upper(btrim((e.expensecurrid)::text)) = 'USD'::text))) AS "应付usd",
    sum(e.expensesum) FILTER (WHERE ((e.binorout <> 0) AND (upper(btrim((e.expensecurrid)::text)) = 'HKD'::text))) AS "应付hkd",
    sum(e.expensesum) FILTER (WHERE ((e.binorout <> 0) AND (upper(btrim((e.expensecurrid)::text)) = 'EUR'::text))) AS "应付eur",
    sum(e.expensesum) FILTER (WHERE ((e.binorout <> 0) AND (upper(btrim((e.expensecurrid)::text)) = 'GBP'::text))) AS "应付gbp"
   FROM public.bus_expense e
  WHERE (e.bdelflag = 0)
  GROUP BY e.consigncode;
