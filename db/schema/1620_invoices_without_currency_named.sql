-- Invoices and debit notes older releases stored without a currency keep
-- their figures: the amount (each fee summed in its own currency, as those
-- releases did) and the amount block's total, in the block's own currency,
-- are what was handed out, and no list or check reads them through a
-- conversion, so the upgrade changes none of them. It names each one, with
-- its fees by currency, for the administrator to give it its currency.
DO $$
DECLARE
    r record;
BEGIN
    FOR r IN
        SELECT CASE WHEN upper(btrim(coalesce(i.opertype, ''))) IN ('', 'INVOICE') THEN '发票' ELSE '国外帐单' END AS word,
               coalesce(nullif(btrim(i.invoiceid), ''), '（无号，内部号 ' || i.aid || '）') AS number,
               btrim(coalesce(i.paycono, '')) AS party,
               to_char(coalesce(i.invoiceamount, 0), 'FM999,999,999,990.00') AS amount,
               (SELECT string_agg(format('%s %s（%s 笔）', f.currency, to_char(f.total, 'FM999,999,999,990.00'), f.lines),
                                  '、' ORDER BY f.currency)
                  FROM (SELECT btrim(e.expensecurrid) AS currency, sum(e.expensesum) AS total, count(*) AS lines
                          FROM bus_invoiceexpense l JOIN bus_expense e ON e.expenseid = l.expenseid
                         WHERE l.aid = i.aid AND l.delflag = 0 AND e.bdelflag = 0
                         GROUP BY btrim(e.expensecurrid)) f) AS fees
          FROM bus_invoice i
         WHERE btrim(coalesce(i.invoicecurrtype, '')) = '' AND i.delflag = 0
         ORDER BY 1, 2, i.aid
    LOOP
        RAISE NOTICE '% %（付款单位 %）由旧版本保存，没有币种：金额 % 未改动（旧版本将各费用原币金额相加），%。请核对后为它选择币种。',
            r.word, r.number, CASE WHEN r.party = '' THEN '未填' ELSE r.party END, r.amount,
            CASE WHEN r.fees IS NULL THEN '它没有费用' ELSE '其费用：' || r.fees END;
    END LOOP;
END $$;
