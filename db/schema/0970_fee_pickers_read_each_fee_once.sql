-- The fee pickers read each fee once. The debit notes' list joined the fee
-- list to the fees a second time for the audit and special marks; the
-- planner took that join for a hundredth of its rows and walked it by
-- nested loops. The fee list now carries the two marks itself.
CREATE OR REPLACE VIEW vw_expense AS
SELECT '0'::text AS 选择,
       e.expenseid AS 费用号,
       e.consigncode AS 工作号,
       CASE WHEN e.binorout = 0 THEN '应收' ELSE '应付' END AS 收支,
       CASE WHEN t.cname <> '' THEN t.cname ELSE e.expensetypename END AS 费用种类,
       e.unitprice AS 单价,
       e.amount AS 数量,
       e.measureunitid AS 计费单位,
       e.expensecurrid AS 币种,
       e.expensesum AS 金额,
       e.balanceunitname AS 结算单位,
       w.wtbh AS 委托号,
       w.dch AS SO编号,
       CASE WHEN w.hawb <> '' THEN w.hawb ELSE w.mawb END AS 提单号,
       ''::text AS 箱号,
       e.accountid AS 帐单号,
       coalesce(e.invoicenumber, '') AS 发票号,
       e.expenseremark AS 备注,
       coalesce(e.invoicenumber, '') AS invoicenumber,
       e.consigncode,
       CASE WHEN w.hawb <> '' THEN w.hawb ELSE w.mawb END AS 运单号,
       coalesce(w.hb, '') || coalesce(w.hc, '') AS 船名航次,
       e.balanceunitid,
       e.expensecurrid,
       e.operatedate,
       e.validatedate,
       vt_text_to_date(w.khrq::text) AS 开航日期,
       e.operatedate::date AS 操作日期,
       w.yjddrq::date AS 到港日期,
       e.expenseid,
       e.accountid,
       e.expensetypeid,
       e.operator,
       e.expensesum,
       CASE WHEN w.hawb <> '' THEN w.hawb ELSE w.mawb END AS billno,
       coalesce(w.hb, '') || coalesce(w.hc, '') AS boatinf,
       vt_text_to_date(w.khrq::text) AS saildate,
       w.yjddrq AS arrivaldate,
       e.bauditing,
       e.bspecial
  FROM bus_expense e
  LEFT JOIN info_expensetype t ON t.expensetypeid = e.expensetypeid
  LEFT JOIN a_wtjh2 w ON w.ywlsh = e.consigncode
 WHERE e.bdelflag = 0;

CREATE OR REPLACE VIEW vw_debitexpense AS
SELECT v.选择, v.费用号, v.工作号, v.收支, v.费用种类, v.单价, v.数量, v.计费单位, v.币种, v.金额, v.结算单位,
       v.委托号, v.SO编号, v.提单号, v.箱号, v.帐单号, v.发票号, v.备注, v.invoicenumber, v.consigncode, v.运单号,
       v.船名航次, v.balanceunitid, v.expensecurrid, v.operatedate, v.validatedate, v.开航日期, v.操作日期, v.到港日期,
       v.expenseid, v.accountid, v.expensetypeid, v.operator, v.expensesum, v.billno, v.boatinf, v.saildate,
       v.arrivaldate
  FROM vw_expense v
 WHERE v.bauditing = 1 AND v.bspecial = 0 AND v.invoicenumber = '';

-- The pickers ask for fees on no invoice by the blanked number; without
-- figures for that expression the planner guessed a two-hundredth of the
-- fees and chose plans for a handful of rows.
CREATE STATISTICS bus_expense_invoice_blank
    ON (coalesce(invoicenumber, ''::citext)), (btrim(coalesce(invoicenumber, ''::citext)::text))
  FROM bus_expense;
ANALYZE bus_expense;
