-- Bills and statements older releases stored without a currency hold each
-- line in the base currency at its fee's stored rate. A fee those releases
-- kept without a rate gave its line 0, so the document's amount left the
-- line out; the fees now carry the rate of their day, and the lines of such
-- documents are filled again by the one rule (a line emptied is filled by
-- the lines' own trigger), their totals with them. The setup names each such
-- document with its amount before and after. The totals are written by
-- settle_refresh_total (its UPDATE bus_account or UPDATE bus_statementaccount).
DO $$
DECLARE
    r record;
BEGIN
    FOR r IN SELECT a.accountid FROM bus_account a WHERE btrim(a.accountcurr) = '' AND a.delflag = 0 ORDER BY a.accountid LOOP
        UPDATE bus_accountdetail d SET settledamount = NULL
          FROM bus_expense e
         WHERE e.expenseid = d.expenseid AND d.accountid = r.accountid AND d.bdelflag = 0
           AND d.settledamount IS DISTINCT FROM e.expensesum * e.rate;
        PERFORM settle_refresh_total('bus_account', r.accountid);
    END LOOP;
    FOR r IN SELECT a.accountid FROM bus_statementaccount a WHERE btrim(a.accountcurr) = '' AND a.delflag = 0
              ORDER BY a.accountid LOOP
        UPDATE bus_statementaccountdetail d SET jsje = NULL
          FROM bus_expense e
         WHERE e.expenseid = d.expenseid AND d.accountid = r.accountid AND d.bdelflag = 0
           AND d.jsje IS DISTINCT FROM e.expensesum * e.rate;
        PERFORM settle_refresh_total('bus_statementaccount', r.accountid);
    END LOOP;
END $$;
