-- A bill's written-off figure and balance, signed in the bill's own direction
-- (its amount is receivable less payable, the type saying which way): a bill
-- that holds receivables and payables shows what is still open of both, not
-- the written-off parts netted against each other and taken absolute.
--
-- Each line's written-off part converts at the conversion the line was stored
-- with, never at today's rates: what is still owed of the fee (its amount less
-- what is written off, in the fee's currency) is converted as the line was and
-- rounded to the cent; the line's amount less that is what is written off. A
-- fee paid in full owes 0 whatever rate is edited afterwards.
CREATE OR REPLACE VIEW vw_accountsums AS
SELECT a.accountid,
       CASE WHEN a.accounttype = '我方应付' THEN -1 ELSE 1 END
       * coalesce(sum(CASE WHEN e.binorout = 0 THEN 1 ELSE -1 END
                      * (coalesce(d.settledamount, 0)
                         - CASE WHEN coalesce(e.expensesum, 0) = 0 THEN 0::numeric
                                ELSE round((e.expensesum - coalesce(e.apportionamount, 0)) * coalesce(d.settledamount, 0)
                                           / e.expensesum, 2) END)),
                  0) AS writtenoff,
       CASE WHEN count(e.expenseid) > 0 AND bool_and(abs(coalesce(e.expensesum, 0)) <= abs(e.apportionamount))
            THEN 1 ELSE 0 END AS cleared,
       a.consigncode, a.delflag, a.qrbz, a.accounttype, a.balanceco, a.balanceco1, a.balancecono, a.accountcurr,
       a.accountamount, a.operatorid, a.operatordate, a.ywboatline, a.ywloadport, a.ywdistport
  FROM bus_account a
  LEFT JOIN (bus_accountdetail d JOIN bus_expense e ON e.expenseid = d.expenseid)
         ON d.accountid = a.accountid AND d.bdelflag = 0
 GROUP BY a.accountid, a.consigncode, a.delflag, a.qrbz, a.accounttype, a.balanceco, a.balanceco1, a.balancecono,
          a.accountcurr, a.accountamount, a.operatorid, a.operatordate, a.ywboatline, a.ywloadport, a.ywdistport;

-- A document's lines convert each currency once: a rate or currency edit
-- waits for a bill or statement being written, so that every statement of
-- its save reads the same rates (a save that began first reads the rates as
-- the edit committed them, its conversions taken after the lock). The rates
-- are taken before the kept conversion factors, in the order a rate edit
-- takes them, so neither waits on the other in turn.
-- (Run as the owner: the lock needs no right of the login saving.)
CREATE FUNCTION settle_hold_rates() RETURNS trigger
LANGUAGE plpgsql SECURITY DEFINER SET search_path = public, pg_temp AS $$
BEGIN
    LOCK TABLE inf_exchangerate, inf_currencykind IN SHARE MODE;
    RETURN NULL;
END
$$;

CREATE TRIGGER bus_accountdetail_hold_rates BEFORE INSERT OR UPDATE ON bus_accountdetail
    FOR EACH STATEMENT EXECUTE FUNCTION settle_hold_rates();
CREATE TRIGGER bus_statementaccountdetail_hold_rates BEFORE INSERT OR UPDATE ON bus_statementaccountdetail
    FOR EACH STATEMENT EXECUTE FUNCTION settle_hold_rates();
CREATE TRIGGER bus_account_hold_rates BEFORE INSERT OR UPDATE OF accountcurr, operatordate ON bus_account
    FOR EACH STATEMENT EXECUTE FUNCTION settle_hold_rates();
CREATE TRIGGER bus_statementaccount_hold_rates BEFORE INSERT OR UPDATE OF accountcurr, operatordate ON bus_statementaccount
    FOR EACH STATEMENT EXECUTE FUNCTION settle_hold_rates();

-- The fee lists of the bill and statement windows: each fee's settled figure
-- in yuan to the cent, as every total adds them.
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
    a.rate AS jshl,
    round((a.expensesum * a.rate), 2) AS jsje,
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
    a.rate AS jshl,
    round((a.expensesum * a.rate), 2) AS jsje,
    round(((a.expensesum - COALESCE(a.apportionamount, (0)::numeric)) * a.rate), 2) AS rmb,
    a.payunitname AS dfdw,
    a.measureunitid AS jfdw,
    COALESCE(a.apportionamount, (0)::numeric) AS apportionamount,
    a.expensesum,
    a.xmin AS fee_version
   FROM ((public.bus_expense a
     LEFT JOIN public.info_expensetype b ON ((b.expensetypeid OPERATOR(public.=) a.expensetypeid)))
     LEFT JOIN public.a_wtjh2 c ON ((c.ywlsh OPERATOR(public.=) a.consigncode)));
