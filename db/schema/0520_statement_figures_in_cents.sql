-- A statement's one figure: what is still owed in yuan is counted per fee
-- in cents, as the print rounds each line before adding them, so the
-- window's column, its owed total and its capitals are the printed ones.
CREATE OR REPLACE VIEW vw_statementfee AS
SELECT a.expenseid, a.balanceunitid, a.binorout, a.bdelflag, a.bauditing,
       a.consigncode AS gzh, c.mawb, c.khrq, c.jfzl, a.expenseid AS fyh,
       CASE WHEN a.binorout = 0 THEN '收入' ELSE '支出' END AS sz,
       b.cname AS fyzl, a.unitprice AS dj, a.amount AS sl, a.expensecurrid AS bz, a.expensesum AS je,
       a.balanceunitname AS jsdw, a.expensecurrid AS jsbz, a.rate AS jshl,
       a.expensesum * a.rate AS jsje,
       round((a.expensesum - coalesce(a.apportionamount, 0)) * a.rate, 2) AS rmb,
       a.payunitname AS dfdw, a.measureunitid AS jfdw,
       coalesce(a.apportionamount, 0) AS apportionamount, a.expensesum
  FROM bus_expense a
  LEFT JOIN info_expensetype b ON b.expensetypeid = a.expensetypeid
  LEFT JOIN a_wtjh2 c ON c.ywlsh = a.consigncode;

-- The company's receiving account: its first bank account (bank, then
-- account number), or '' when it has none. The company-information columns
-- hold other things (the port of loading), never an account.
CREATE OR REPLACE FUNCTION company_receiving_account() RETURNS text LANGUAGE sql STABLE AS $$
    SELECT coalesce((SELECT concat_ws(' ', nullif(btrim(k.khyh), ''), nullif(btrim(k.zh), ''))
                       FROM inf_baseinfcwxx k
                      ORDER BY k.id
                      LIMIT 1), '')
$$;

-- The statement's print: the account typed on the statement, else the
-- company's receiving account.
UPDATE b_dyfl
   SET sqlyj = replace(sqlyj,
       $r$coalesce(nullif(nullif(btrim(s.ywcontainernum), ''), '0'), nullif(concat_ws(' ', nullif(c.bank, ''), nullif(c.account, '')), '')) as 收款帐号$r$,
       $r$coalesce(nullif(nullif(btrim(s.ywcontainernum), ''), '0'), company_receiving_account()) as 收款帐号$r$)
 WHERE lxdm = '40';
