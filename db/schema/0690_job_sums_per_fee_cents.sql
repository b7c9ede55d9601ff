-- A job's receivable, payable and profit add each fee converted and rounded
-- to cents, as every statistic and its print do, so that the custom fee
-- report, the profit statistics and their prints show one figure.
CREATE OR REPLACE VIEW vw_ysyf_expense AS
SELECT e.consigncode AS 工作号,
       COALESCE(sum(round(e.expensesum * COALESCE(e.rate, 1), 2)) FILTER (WHERE e.binorout = 0), 0) AS 应收金额,
       COALESCE(sum(round(e.expensesum * COALESCE(e.rate, 1), 2)) FILTER (WHERE e.binorout <> 0), 0) AS 应付金额,
       COALESCE(sum(round(e.expensesum * COALESCE(e.rate, 1), 2)) FILTER (WHERE e.binorout = 0), 0)
         - COALESCE(sum(round(e.expensesum * COALESCE(e.rate, 1), 2)) FILTER (WHERE e.binorout <> 0), 0) AS 预计利润,
       sum(e.expensesum) FILTER (WHERE e.binorout = 0 AND upper(btrim(e.expensecurrid::text)) = 'CNY') AS 应收cny,
       sum(e.expensesum) FILTER (WHERE e.binorout = 0 AND upper(btrim(e.expensecurrid::text)) = 'USD') AS 应收usd,
       sum(e.expensesum) FILTER (WHERE e.binorout = 0 AND upper(btrim(e.expensecurrid::text)) = 'HKD') AS 应收hkd,
       sum(e.expensesum) FILTER (WHERE e.binorout = 0 AND upper(btrim(e.expensecurrid::text)) = 'EUR') AS 应收eur,
       sum(e.expensesum) FILTER (WHERE e.binorout = 0 AND upper(btrim(e.expensecurrid::text)) = 'GBP') AS 应收gbp,
       sum(e.expensesum) FILTER (WHERE e.binorout <> 0 AND upper(btrim(e.expensecurrid::text)) = 'CNY') AS 应付cny,
       sum(e.expensesum) FILTER (WHERE e.binorout <> 0 AND upper(btrim(e.expensecurrid::text)) = 'USD') AS 应付usd,
       sum(e.expensesum) FILTER (WHERE e.binorout <> 0 AND upper(btrim(e.expensecurrid::text)) = 'HKD') AS 应付hkd,
       sum(e.expensesum) FILTER (WHERE e.binorout <> 0 AND upper(btrim(e.expensecurrid::text)) = 'EUR') AS 应付eur,
       sum(e.expensesum) FILTER (WHERE e.binorout <> 0 AND upper(btrim(e.expensecurrid::text)) = 'GBP') AS 应付gbp
FROM bus_expense e
WHERE e.bdelflag = 0
GROUP BY e.consigncode;
