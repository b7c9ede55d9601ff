-- The custom fee report: the per-job sums of live fees, its command on the
-- statistics menu, the factory columns of its layout and the indexes its
-- filters use.

-- One row per job with live fees: the sums per direction and currency, and
-- the sums in the base currency at each fee's rate (rounded to cents per
-- job) with the expected profit between them.
CREATE VIEW vw_ysyf_expense AS
SELECT e.consigncode AS 工作号,
       round(coalesce(sum(e.expensesum * coalesce(e.rate, 1)) FILTER (WHERE e.binorout = 0), 0), 2) AS 应收金额,
       round(coalesce(sum(e.expensesum * coalesce(e.rate, 1)) FILTER (WHERE e.binorout <> 0), 0), 2) AS 应付金额,
       round(coalesce(sum(e.expensesum * coalesce(e.rate, 1)) FILTER (WHERE e.binorout = 0), 0), 2)
           - round(coalesce(sum(e.expensesum * coalesce(e.rate, 1)) FILTER (WHERE e.binorout <> 0), 0), 2) AS 预计利润,
       sum(e.expensesum) FILTER (WHERE e.binorout = 0 AND upper(btrim(e.expensecurrid)) = 'CNY') AS 应收CNY,
       sum(e.expensesum) FILTER (WHERE e.binorout = 0 AND upper(btrim(e.expensecurrid)) = 'USD') AS 应收USD,
       sum(e.expensesum) FILTER (WHERE e.binorout = 0 AND upper(btrim(e.expensecurrid)) = 'HKD') AS 应收HKD,
       sum(e.expensesum) FILTER (WHERE e.binorout = 0 AND upper(btrim(e.expensecurrid)) = 'EUR') AS 应收EUR,
       sum(e.expensesum) FILTER (WHERE e.binorout = 0 AND upper(btrim(e.expensecurrid)) = 'GBP') AS 应收GBP,
       sum(e.expensesum) FILTER (WHERE e.binorout <> 0 AND upper(btrim(e.expensecurrid)) = 'CNY') AS 应付CNY,
       sum(e.expensesum) FILTER (WHERE e.binorout <> 0 AND upper(btrim(e.expensecurrid)) = 'USD') AS 应付USD,
       sum(e.expensesum) FILTER (WHERE e.binorout <> 0 AND upper(btrim(e.expensecurrid)) = 'HKD') AS 应付HKD,
       sum(e.expensesum) FILTER (WHERE e.binorout <> 0 AND upper(btrim(e.expensecurrid)) = 'EUR') AS 应付EUR,
       sum(e.expensesum) FILTER (WHERE e.binorout <> 0 AND upper(btrim(e.expensecurrid)) = 'GBP') AS 应付GBP
  FROM bus_expense e
 WHERE e.bdelflag = 0
 GROUP BY e.consigncode;

-- The report selects jobs by sailing date (text of the form yyyy-MM-dd).
CREATE INDEX a_wtjh2_khrq ON a_wtjh2 (khrq);

INSERT INTO bus_modue (code, cname, memuid, moducode, xm) VALUES
    ('R0104', '自定义报表', '140020', '00140020', 1)
ON CONFLICT (code) DO NOTHING;

-- The report's job columns; only text columns become report columns.
DELETE FROM sys_gridmode WHERE userid = 'system' AND objectname = 'DayReport';
INSERT INTO sys_gridmode (userid, objectname, fieldname, cname, width, showorder, visible, datatype)
SELECT 'system', 'DayReport', l.fieldname, l.cname, l.width, l.showorder, l.visible, 'text'
  FROM (VALUES
        ('a_wtjh2.ywlsh', '工作号', 16, 1, 1),
        ('a_wtjh2.khrq', '开航日期', 14, 2, 1),
        ('a_wtjh2.wtdwmc', '委托单位', 26, 3, 1),
        ('a_wtjh2.hb', '船名航次', 20, 4, 1),
        ('a_wtjh2.xhgmc', '卸货港', 10, 5, 1),
        ('a_wtjh2.ckh', '参考号', 10, 6, 0),
        ('a_wtjh2.mawb', '主单号', 12, 7, 0),
        ('a_gzzb.ywlx', '业务类型', 8, 8, 0))
       AS l (fieldname, cname, width, showorder, visible);
