-- A key compared under another collation than its index's, through a cast,
-- or read again for every row of another cannot be found through its index:
-- the statement reads the whole table instead, and grows with it.

-- A line trigger passes its table's name (type name, collation "C"), and a
-- PL/pgSQL function compares every text-like argument under the call's
-- collation: the fee numbers too, which the fees' key then could not serve.
CREATE OR REPLACE FUNCTION settle_fill_line_amounts(p_table text, p_accounts citext[], p_fees citext[]) RETURNS void
LANGUAGE plpgsql SECURITY DEFINER SET search_path = public, pg_temp AS $$
DECLARE
    k record := settle_line_kind(p_table);
    v_curr citext;
    v_from citext;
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
              WHERE coalesce(a.accountcurr, '''') <> '''')
         SELECT p.accountcurr, p.expensecurrid FROM p
          WHERE settle_conversion(p.expensecurrid, p.accountcurr, p.day) IS NULL LIMIT 1', k.header)
        INTO v_curr, v_from USING p_accounts, p_fees;
    IF v_curr IS NOT NULL THEN
        RAISE EXCEPTION '汇率设置错误，不存在%和%的换算！', v_curr, coalesce(v_from, '') USING ERRCODE = 'P0001';
    END IF;
    PERFORM set_config('vt.line_amounts_filling', 'on', true);
    EXECUTE format(
        'WITH l AS (
             SELECT l.accountid, l.expenseid, a.accountcurr, a.operatordate::date AS day, e.expensecurrid,
                    e.expensesum, e.rate
               FROM unnest($1, $2) AS l (accountid, expenseid)
               JOIN %2$I a ON a.accountid = l.accountid
               JOIN bus_expense e ON e.expenseid = l.expenseid
         ), conv AS MATERIALIZED (
             SELECT p.expensecurrid, p.accountcurr, p.day,
                    settle_conversion(p.expensecurrid, p.accountcurr, p.day) AS factor
               FROM (SELECT DISTINCT expensecurrid, accountcurr, day FROM l
                      WHERE coalesce(accountcurr, '''') <> '''') p
         ), v AS (
             SELECT l.accountid, l.expenseid,
                    CASE WHEN coalesce(l.accountcurr, '''') = '''' THEN l.expensesum * l.rate
                         ELSE round(l.expensesum * c.factor, 2) END AS amount
               FROM l
               LEFT JOIN conv c ON c.expensecurrid IS NOT DISTINCT FROM l.expensecurrid
                               AND c.accountcurr = l.accountcurr AND c.day IS NOT DISTINCT FROM l.day
         )
         UPDATE %1$I d SET %3$I = v.amount
           FROM v
          WHERE d.accountid = v.accountid AND d.expenseid = v.expenseid AND d.bdelflag = 0
            AND d.%3$I IS DISTINCT FROM v.amount', k.lines, k.header, k.amount)
        USING p_accounts, p_fees;
    -- The lines this UPDATE wrote hold their conversion: its own statement
    -- trigger, which runs before the mark is taken down, has nothing to do.
    PERFORM set_config('vt.line_amounts_filling', '', true);
END
$$;

-- A print's key arrives as text; an integer key compared as text (aid::text
-- = :CS_0) reads every row. The text as the key's number, or NULL where it
-- is not one as the key would print it (so the same rows match).
CREATE FUNCTION vt_key_number(p_key text) RETURNS bigint
LANGUAGE sql IMMUTABLE PARALLEL SAFE SET search_path = public, pg_temp AS $$
    SELECT CASE WHEN p_key ~ '^(0|-?[1-9][0-9]{0,17})$' THEN p_key::bigint END
$$;

CREATE OR REPLACE FUNCTION vt_print_template(p_category text, p_key text) RETURNS text
LANGUAGE sql STABLE PARALLEL SAFE SET search_path = public, pg_temp AS $$
    SELECT CASE WHEN p_category = '30' THEN
                (SELECT CASE WHEN upper(coalesce(i.opertype, '')) <> 'INVOICE' THEN '国外帐单' ELSE '发票' END
                   FROM bus_invoice i
                  WHERE i.aid = vt_key_number(btrim(p_key))
                  LIMIT 1)
           END
$$;

UPDATE b_dyfl SET sqlyj = replace(sqlyj, 'i.aid::text = :CS_0', 'i.aid = vt_key_number(:CS_0)')
 WHERE lxdm = '30' AND sqlyj LIKE '%i.aid::text = :CS_0%';

-- A job's number (gzh) joins the job's details (a_wtjh2.ywlsh) in the lists
-- of jobs to consolidate: found by its own index, not by reading every job.
CREATE INDEX a_gzzb_gzh ON a_gzzb (gzh);

-- A document's net from its live lines, each line's fee read by its key:
-- a statement's lines are a few of many, whatever the statistics say of
-- them (a statement saved in a transaction with a thousand others read the
-- whole fee table once per statement).
CREATE OR REPLACE FUNCTION bill_lines_net(p_bill citext) RETURNS numeric
LANGUAGE sql STABLE PARALLEL SAFE SET search_path = public, pg_temp AS $$
    SELECT coalesce(sum(CASE WHEN coalesce((SELECT e.binorout FROM bus_expense e WHERE e.expenseid = d.expenseid), 0) = 0
                             THEN 1 ELSE -1 END * coalesce(d.settledamount, 0)), 0)
      FROM bus_accountdetail d
     WHERE d.accountid = p_bill AND d.bdelflag = 0
$$;

CREATE OR REPLACE FUNCTION statement_lines_net(p_statement citext) RETURNS numeric
LANGUAGE sql STABLE PARALLEL SAFE SET search_path = public, pg_temp AS $$
    SELECT coalesce(sum(CASE WHEN coalesce(nullif(d.sz, ''),
                                           CASE WHEN coalesce((SELECT e.binorout FROM bus_expense e
                                                                WHERE e.expenseid = d.expenseid), 0) = 0
                                                THEN '收入' END) = '收入'
                             THEN 1 ELSE -1 END * coalesce(d.jsje, 0)), 0)
      FROM bus_statementaccountdetail d
     WHERE d.accountid = p_statement AND d.bdelflag = 0
$$;

-- The manifest: each job's master bill found once, not once per house bill
-- (a job of a thousand houses read its bills a thousand times). Only the
-- shipped query is replaced; a query the user changed stays.
UPDATE b_dyfl SET sqlyj = $q$with d as materialized (
    select w.ywlsh as job, null::text as consolidation
      from a_wtjh2 w where w.ywlsh = :CS_0
    union all
    -- A consolidation: the house bills of its member jobs under its own master bill.
    select p.opercode, p.mawbno::text
      from bus_pb p
     where p.mawbno = :CS_0 and p.opercode <> ''
       and not exists (select 1 from a_wtjh2 w where w.ywlsh = :CS_0)
), m as materialized (
    -- Each job's master bill, once for all its houses.
    select distinct on (x.ywlsh) x.ywlsh, x.awbno
      from a_tdfyxx x
     where x.ywlsh in (select job from d) and x.type1 = 0 and coalesce(x.delflag, 0) = 0
     order by x.ywlsh, x.aid
)
select j.ywlsh as 工作号,
       coalesce(nullif(cm.awbno, ''), m.awbno, nullif(j.mawb, '')) as 主单号,
       coalesce(b.awbno, j.hawb) as 分单号,
       coalesce(nullif(b.fhrmc, ''), split_part(coalesce(nullif(b.fhrtd, ''), j.wtfhradress, j.wtdwmc), E'\n', 1)) as 发货人,
       coalesce(nullif(b.shrtd, ''), nullif(b.shrmc, ''), j.wtshradress) as 收货人,
       coalesce(nullif(b.td_zygmc, ''), j.zygmc) as 始发港,
       coalesce(nullif(b.td_xhgmc, ''), j.xhgmc) as 目的港,
       coalesce(nullif(b.td_hb, ''), j.hb) as 航班,
       coalesce(to_char(b.td_khrq, 'YYYY-MM-DD'), j.khrq) as 航班日期,
       coalesce(b.td_js, case when btrim(j.js) ~ '^-?[0-9]+(\.[0-9]+)?$' then btrim(j.js)::numeric end) as 件数,
       coalesce(b.td_mz, case when btrim(j.mz) ~ '^-?[0-9]+(\.[0-9]+)?$' then btrim(j.mz)::numeric end) as 毛重,
       coalesce(nullif(b.td_tdhwms, ''), nullif(j.tdhwms, ''), j.tydhwms) as 货物描述
  from d
  join a_wtjh2 j on j.ywlsh = d.job
  left join a_tdfyxx b on b.ywlsh = j.ywlsh and coalesce(b.type1, 1) <> 0 and coalesce(b.delflag, 0) = 0
  left join m on m.ywlsh = j.ywlsh
  left join a_tdmblfyxx cm on cm.ywlsh = d.consolidation and coalesce(cm.delflag, 0) = 0
 order by j.ywlsh, coalesce(b.awbno, j.hawb)$q$
 WHERE lxdm = '1055' AND sqlyj = $q$select j.ywlsh as 工作号,
       coalesce(nullif(cm.awbno, ''), m.awbno, nullif(j.mawb, '')) as 主单号,
       coalesce(b.awbno, j.hawb) as 分单号,
       coalesce(nullif(b.fhrmc, ''), split_part(coalesce(nullif(b.fhrtd, ''), j.wtfhradress, j.wtdwmc), E'\n', 1)) as 发货人,
       coalesce(nullif(b.shrtd, ''), nullif(b.shrmc, ''), j.wtshradress) as 收货人,
       coalesce(nullif(b.td_zygmc, ''), j.zygmc) as 始发港,
       coalesce(nullif(b.td_xhgmc, ''), j.xhgmc) as 目的港,
       coalesce(nullif(b.td_hb, ''), j.hb) as 航班,
       coalesce(to_char(b.td_khrq, 'YYYY-MM-DD'), j.khrq) as 航班日期,
       coalesce(b.td_js, case when btrim(j.js) ~ '^-?[0-9]+(\.[0-9]+)?$' then btrim(j.js)::numeric end) as 件数,
       coalesce(b.td_mz, case when btrim(j.mz) ~ '^-?[0-9]+(\.[0-9]+)?$' then btrim(j.mz)::numeric end) as 毛重,
       coalesce(nullif(b.td_tdhwms, ''), nullif(j.tdhwms, ''), j.tydhwms) as 货物描述
  from (select w.ywlsh as job, null::text as consolidation
          from a_wtjh2 w where w.ywlsh = :CS_0
        union all
        -- A consolidation: the house bills of its member jobs under its own master bill.
        select p.opercode, p.mawbno::text
          from bus_pb p
         where p.mawbno = :CS_0 and p.opercode <> ''
           and not exists (select 1 from a_wtjh2 w where w.ywlsh = :CS_0)) d
  join a_wtjh2 j on j.ywlsh = d.job
  left join a_tdfyxx b on b.ywlsh = j.ywlsh and coalesce(b.type1, 1) <> 0 and coalesce(b.delflag, 0) = 0
  left join lateral (select x.awbno from a_tdfyxx x
                      where x.ywlsh = j.ywlsh and x.type1 = 0 and coalesce(x.delflag, 0) = 0
                      order by x.aid limit 1) m on true
  left join a_tdmblfyxx cm on cm.ywlsh = d.consolidation and coalesce(cm.delflag, 0) = 0
 order by j.ywlsh, coalesce(b.awbno, j.hawb)$q$;

-- Functions that only read may run in a parallel query's workers: a view or
-- list calling one of them is otherwise planned without workers. A
-- function with an exception block (a subtransaction) stays unsafe; one
-- reading the trigger depth is restricted to the leader.
ALTER FUNCTION "isnull"(anycompatible, anycompatible) PARALLEL SAFE;
ALTER FUNCTION "left"(citext, integer) PARALLEL SAFE;
ALTER FUNCTION len(text) PARALLEL SAFE;
ALTER FUNCTION vt_text_to_date(text) PARALLEL SAFE;
ALTER FUNCTION settle_within(numeric, numeric) PARALLEL SAFE;
ALTER FUNCTION f_kjq_previous(text) PARALLEL SAFE;
ALTER FUNCTION f_kjq_next(text) PARALLEL SAFE;
ALTER FUNCTION f_kjq_month_text(text) PARALLEL SAFE;
ALTER FUNCTION f_rate_text(text, numeric) PARALLEL SAFE;
ALTER FUNCTION invoice_block_lines_sum(text) PARALLEL SAFE;
ALTER FUNCTION settle_line_kind(text) PARALLEL SAFE;
ALTER FUNCTION customer_visible_if(smallint, boolean) PARALLEL SAFE;
ALTER FUNCTION getdate() PARALLEL SAFE;
ALTER FUNCTION b_expandidrule(text, bigint, integer, timestamp, text, text) PARALLEL SAFE;
ALTER FUNCTION b_idmodekey(text, timestamp) PARALLEL SAFE;
ALTER FUNCTION customer_visible(citext, smallint, citext) PARALLEL SAFE;
ALTER FUNCTION customer_granted(citext) PARALLEL SAFE;
ALTER FUNCTION b_joblocked(text) PARALLEL SAFE;
ALTER FUNCTION f_period_closed(text) PARALLEL SAFE;
ALTER FUNCTION settle_fee_sum(citext) PARALLEL SAFE;
ALTER FUNCTION settle_income_sum(integer) PARALLEL SAFE;
ALTER FUNCTION settle_rate(citext, citext, date) PARALLEL SAFE;
ALTER FUNCTION settle_conversion(citext, citext, date) PARALLEL SAFE;
ALTER FUNCTION settle_line_amount(citext, citext, date) PARALLEL SAFE;
ALTER FUNCTION f_ledger_open_month() PARALLEL SAFE;
ALTER FUNCTION p_kmhz(date, date, integer, text, text, text, text, text, text) PARALLEL SAFE;
ALTER FUNCTION f_bb_fetch(text, text, text) PARALLEL SAFE;
ALTER FUNCTION f_km_opening_trial() PARALLEL SAFE;
ALTER FUNCTION f_km_carried_balance(text) PARALLEL SAFE;
ALTER FUNCTION company_receiving_account() PARALLEL SAFE;
ALTER FUNCTION vt_owner_rights(regclass) PARALLEL SAFE;
ALTER FUNCTION bill_lines_seen(citext) PARALLEL SAFE;
ALTER FUNCTION statement_lines_seen(citext) PARALLEL SAFE;
ALTER FUNCTION settle_sums_by_recompute() PARALLEL RESTRICTED;
