-- A restore runs the views' text with only the system schema on the search
-- path: NULLIF on a citext column then compares as text and hands back text,
-- and the fee pickers' matching would turn case-sensitive. The same columns
-- written with CASE (whose operator the dump names with its schema) come
-- back as they were.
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
       w.yjddrq AS arrivaldate
  FROM bus_expense e
  LEFT JOIN info_expensetype t ON t.expensetypeid = e.expensetypeid
  LEFT JOIN a_wtjh2 w ON w.ywlsh = e.consigncode
 WHERE e.bdelflag = 0;

CREATE OR REPLACE VIEW vw_invoiceexpensesearch AS
SELECT e.expenseid AS 费用号,
       e.consigncode AS 工作号,
       CASE WHEN e.binorout = 0 THEN '应收' ELSE '应付' END AS 收支,
       e.balanceunitname AS 结算单位,
       CASE WHEN t.cname <> '' THEN t.cname ELSE e.expensetypename END AS 费用种类,
       e.expensecurrid AS 币种,
       e.expensesum AS 金额,
       e.accountid AS 帐单号,
       e.expenseremark AS 附加说明,
       e.expenseid
  FROM bus_expense e
  LEFT JOIN info_expensetype t ON t.expensetypeid = e.expensetypeid;
