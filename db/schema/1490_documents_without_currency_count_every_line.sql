-- Bills and statements older releases stored without a currency hold each
-- line in the base currency at its fee's stored rate. A fee those releases
-- kept without a rate gave its line 0, so the document's amount left the
-- line out; the fees now carry the rate of their day, and the lines of such
-- documents are filled again by the one rule (a line emptied is filled by
-- the lines' own trigger), their totals with them. Each such document is
-- named with its amount before and after, its written-off figure (read in
-- the base currency now, where those releases listed none), and any fee
-- still without a rate, which stays out of its amount. The totals are
-- written by settle_refresh_total (its UPDATE bus_account and UPDATE
-- bus_statementaccount of the header).
DO $$
DECLARE
    r record;
    v_after numeric;
    v_writtenoff numeric;
    v_left text;
    v_base text := coalesce(settle_base_currency()::text, '本位币');
BEGIN
    FOR r IN SELECT a.accountid, a.accountamount, a.balanceco FROM bus_account a
              WHERE btrim(a.accountcurr) = '' AND a.delflag = 0 ORDER BY a.accountid LOOP
        UPDATE bus_accountdetail d SET settledamount = NULL
          FROM bus_expense e
         WHERE e.expenseid = d.expenseid AND d.accountid = r.accountid AND d.bdelflag = 0
           AND d.settledamount IS DISTINCT FROM e.expensesum * e.rate;
        PERFORM settle_refresh_total('bus_account', r.accountid);
        SELECT s.accountamount, round(s.writtenoff, 2) INTO v_after, v_writtenoff
          FROM vw_accountsums s WHERE s.accountid = r.accountid;
        SELECT string_agg(format('费用 %s（%s %s）', e.expenseid, e.expensecurrid,
                                 to_char(e.expensesum, 'FM999,999,999,990.00')), '、' ORDER BY e.expenseid)
          INTO v_left
          FROM bus_accountdetail d JOIN bus_expense e ON e.expenseid = d.expenseid
         WHERE d.accountid = r.accountid AND d.bdelflag = 0 AND e.rate = 0 AND e.expensesum <> 0;
        RAISE NOTICE '%', format('帐单 %s（结算单位 %s）由旧版本保存，没有币种：各费用按其汇率折合%s计入，金额 %s → %s，核销金额 %s。%s',
                                 r.accountid, r.balanceco, v_base, to_char(r.accountamount, 'FM999,999,999,990.00'),
                                 to_char(v_after, 'FM999,999,999,990.00'), to_char(v_writtenoff, 'FM999,999,999,990.00'),
                                 CASE WHEN v_left IS NULL THEN '请核对后为它选择币种。'
                                      ELSE v_left || '没有汇率，仍未计入：请设置汇率后核对。' END);
    END LOOP;
    FOR r IN SELECT a.accountid, a.accountamount, a.balanceco FROM bus_statementaccount a
              WHERE btrim(a.accountcurr) = '' AND a.delflag = 0 ORDER BY a.accountid LOOP
        UPDATE bus_statementaccountdetail d SET jsje = NULL
          FROM bus_expense e
         WHERE e.expenseid = d.expenseid AND d.accountid = r.accountid AND d.bdelflag = 0
           AND d.jsje IS DISTINCT FROM e.expensesum * e.rate;
        PERFORM settle_refresh_total('bus_statementaccount', r.accountid);
        SELECT a.accountamount INTO v_after FROM bus_statementaccount a WHERE a.accountid = r.accountid;
        SELECT string_agg(format('费用 %s（%s %s）', e.expenseid, e.expensecurrid,
                                 to_char(e.expensesum, 'FM999,999,999,990.00')), '、' ORDER BY e.expenseid)
          INTO v_left
          FROM bus_statementaccountdetail d JOIN bus_expense e ON e.expenseid = d.expenseid
         WHERE d.accountid = r.accountid AND d.bdelflag = 0 AND e.rate = 0 AND e.expensesum <> 0;
        RAISE NOTICE '%', format('对帐单 %s（结算单位 %s）由旧版本保存，没有币种：各费用按其汇率折合%s计入，金额 %s → %s。%s',
                                 r.accountid, r.balanceco, v_base, to_char(r.accountamount, 'FM999,999,999,990.00'),
                                 to_char(v_after, 'FM999,999,999,990.00'),
                                 CASE WHEN v_left IS NULL THEN '请核对后为它选择币种。'
                                      ELSE v_left || '没有汇率，仍未计入：请设置汇率后核对。' END);
    END LOOP;
END $$;
