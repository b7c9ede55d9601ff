-- A document holds one conversion per currency and day: lines filled now
-- beside lines of their currency stored at another rate (a rate edited after
-- those were stored) are refused, naming the rate, instead of leaving two
-- conversions of one currency on one bill or statement.
CREATE OR REPLACE FUNCTION settle_fill_line_amounts(p_table text, p_accounts citext[], p_fees citext[]) RETURNS void
LANGUAGE plpgsql SECURITY DEFINER SET search_path = public, pg_temp AS $_$
DECLARE
    k record := settle_line_kind(p_table);
    v_curr citext;
    v_from citext;
    v_doc citext;
    v_day date;
    v_factor numeric;
BEGIN
    IF coalesce(cardinality(p_fees), 0) = 0 THEN
        RETURN;
    END IF;
    -- Held as each line's own conversion held its fee. The numbers compare
    -- as the fees' key does whatever collation the call carries.
    PERFORM 1 FROM bus_expense WHERE expenseid = ANY (p_fees COLLATE "default") ORDER BY expenseid FOR SHARE;
    -- Each pair and day once (materialized: the test is not pushed down to
    -- every line).
    EXECUTE format(
        'WITH p AS MATERIALIZED (
             SELECT DISTINCT a.accountcurr, e.expensecurrid, a.operatordate::date AS day
               FROM unnest($1, $2) AS l (accountid, expenseid)
               JOIN %I a ON a.accountid = l.accountid
               JOIN bus_expense e ON e.expenseid = l.expenseid
              WHERE a.accountcurr <> '''')
         SELECT p.accountcurr, p.expensecurrid FROM p
          WHERE settle_conversion(p.expensecurrid, p.accountcurr, p.day) IS NULL LIMIT 1', k.header)
        INTO v_curr, v_from USING p_accounts, p_fees;
    IF v_curr IS NOT NULL THEN
        RAISE EXCEPTION '汇率设置错误，不存在%和%的换算！', v_curr, coalesce(v_from, '') USING ERRCODE = 'P0001';
    END IF;
    PERFORM set_config('vt.line_amounts_filling', 'on', true);
    EXECUTE format(
        'WITH l AS MATERIALIZED (
             SELECT l.accountid, l.expenseid, a.accountcurr, a.operatordate::date AS day, e.expensecurrid,
                    e.expensesum, e.rate
               FROM unnest($1, $2) AS l (accountid, expenseid)
               JOIN %2$I a ON a.accountid = l.accountid
               JOIN bus_expense e ON e.expenseid = l.expenseid
         ), conv AS MATERIALIZED (
             SELECT p.expensecurrid, p.accountcurr, p.day,
                    settle_conversion(p.expensecurrid, p.accountcurr, p.day) AS factor
               FROM (SELECT DISTINCT expensecurrid, accountcurr, day FROM l WHERE accountcurr <> '''') p
         ), v AS (
             SELECT l.accountid, l.expenseid,
                    CASE WHEN l.accountcurr = '''' THEN l.expensesum * l.rate
                         ELSE round(l.expensesum * c.factor, 2) END AS amount
               FROM l
               LEFT JOIN conv c ON c.expensecurrid = l.expensecurrid AND c.accountcurr = l.accountcurr
                               AND c.day = l.day
         )
         UPDATE %1$I d SET %3$I = v.amount
           FROM v
          WHERE d.accountid = v.accountid AND d.expenseid = v.expenseid AND d.bdelflag = 0
            AND d.%3$I IS DISTINCT FROM v.amount', k.lines, k.header, k.amount)
        USING p_accounts, p_fees;
    -- The lines this UPDATE wrote hold their conversion: its own statement
    -- trigger, which runs before the mark is taken down, has nothing to do.
    PERFORM set_config('vt.line_amounts_filling', '', true);
    -- One conversion per currency and day on a document: a line converted
    -- now beside one of its currency stored at another rate (a rate edited
    -- since that line was stored, say between a clerk's opening and saving)
    -- refuses the save, naming the rate. The rate table is held (share) by
    -- this statement, so the rate read here is the one at the commit.
    EXECUTE format(
        'WITH n AS MATERIALIZED (
             SELECT DISTINCT l.accountid, e.expensecurrid
               FROM unnest($1, $2) AS l (accountid, expenseid)
               JOIN bus_expense e ON e.expenseid = l.expenseid
         )
         SELECT a.accountid, n.expensecurrid, a.accountcurr, a.operatordate::date,
                settle_conversion(n.expensecurrid, a.accountcurr, a.operatordate::date)
           FROM n
           JOIN %2$I a ON a.accountid = n.accountid AND a.accountcurr <> ''''
          WHERE EXISTS (SELECT 1 FROM %1$I d JOIN bus_expense e ON e.expenseid = d.expenseid
                         WHERE d.accountid = a.accountid AND d.bdelflag = 0 AND e.expensecurrid = n.expensecurrid
                           AND d.%3$I IS DISTINCT FROM round(e.expensesum
                                 * settle_conversion(n.expensecurrid, a.accountcurr, a.operatordate::date), 2))
          ORDER BY 1, 2 LIMIT 1', k.lines, k.header, k.amount)
        INTO v_doc, v_from, v_curr, v_day, v_factor USING p_accounts, p_fees;
    IF v_doc IS NOT NULL THEN
        RAISE EXCEPTION '%：已有的%费用按原汇率折算，%换算为%的汇率（%）现为 %：同一单据的同一币种只按一个汇率折算，请重新打开单据核对，或将费用加入新的单据。',
            CASE WHEN k.lines = 'bus_accountdetail' THEN '帐单 ' ELSE '对帐单 ' END || v_doc, v_from, v_from, v_curr,
            v_day, trim_scale(round(v_factor, 8))
            USING ERRCODE = 'P0001';
    END IF;
END
$_$;
