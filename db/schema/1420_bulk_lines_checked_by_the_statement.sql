-- Work over many lines costs in proportion to the lines.
--
-- A check run once per row keeps the plan its statement got the first time
-- in the session (or the transaction): planned while the line tables were
-- small, it read them whole, and every later row read them whole again, so
-- a bill of 20,000 lines written in one statement, or a month's statements
-- written in one transaction, cost the square of their lines.

-- A fee stands on one live bill at most. Checked once a statement over the
-- lines it wrote (their fees locked in number order first, so that two
-- desks putting a fee on two bills take turns), planned for the rows at
-- hand each time. Named to run before the statement's other checks, as the
-- row check did.
CREATE FUNCTION settle_lines_one_bill() RETURNS trigger
LANGUAGE plpgsql SET search_path = public, pg_temp AS $$
DECLARE
    v_fee citext;
    v_other citext;
    -- The lines this statement made live or moved (an update that changed
    -- none of the three leaves its lines as they were).
    v_changed text := CASE TG_OP WHEN 'INSERT' THEN
        'SELECT accountid, expenseid FROM new_rows WHERE bdelflag = 0'
      ELSE
        'SELECT accountid, expenseid FROM new_rows WHERE bdelflag = 0
         EXCEPT SELECT accountid, expenseid FROM old_rows WHERE bdelflag = 0' END;
BEGIN
    EXECUTE format('SELECT count(*) FROM (SELECT 1 FROM bus_expense
                     WHERE expenseid IN (SELECT expenseid FROM (%s) c) ORDER BY expenseid FOR UPDATE) l', v_changed);
    EXECUTE format('SELECT c.expenseid, min(d.accountid)
                      FROM (%s) c
                      JOIN bus_accountdetail d ON d.expenseid = c.expenseid AND d.bdelflag = 0 AND d.accountid <> c.accountid
                      JOIN bus_account a ON a.accountid = d.accountid AND a.delflag = 0
                     GROUP BY c.expenseid, c.accountid
                     ORDER BY c.expenseid, c.accountid DESC LIMIT 1', v_changed)
        INTO v_fee, v_other;
    IF v_fee IS NOT NULL THEN
        RAISE EXCEPTION '费用 % 已在帐单 % 中', v_fee, v_other USING ERRCODE = 'VTS01';
    END IF;
    RETURN NULL;
END
$$;
DROP TRIGGER bus_accountdetail_one_bill ON bus_accountdetail;
DROP FUNCTION settle_accountdetail_one_bill();
CREATE TRIGGER bus_accountdetail_fee_on_one_bill_ins AFTER INSERT ON bus_accountdetail
    REFERENCING NEW TABLE AS new_rows FOR EACH STATEMENT EXECUTE FUNCTION settle_lines_one_bill();
CREATE TRIGGER bus_accountdetail_fee_on_one_bill_upd AFTER UPDATE ON bus_accountdetail
    REFERENCING OLD TABLE AS old_rows NEW TABLE AS new_rows FOR EACH STATEMENT EXECUTE FUNCTION settle_lines_one_bill();

-- A document's net from its lines, read by the document's key: planned for
-- the lines there are at each call (a document's total is read once per
-- document written).
CREATE OR REPLACE FUNCTION bill_lines_net(p_bill citext) RETURNS numeric
LANGUAGE plpgsql STABLE PARALLEL SAFE SET search_path = public, pg_temp SET plan_cache_mode = force_custom_plan AS $$
BEGIN
    RETURN (SELECT coalesce(sum(CASE WHEN coalesce((SELECT e.binorout FROM bus_expense e WHERE e.expenseid = d.expenseid), 0) = 0
                                     THEN 1 ELSE -1 END * coalesce(d.settledamount, 0)), 0)
              FROM bus_accountdetail d
             WHERE d.accountid = p_bill AND d.bdelflag = 0);
END
$$;
CREATE OR REPLACE FUNCTION statement_lines_net(p_statement citext) RETURNS numeric
LANGUAGE plpgsql STABLE PARALLEL SAFE SET search_path = public, pg_temp SET plan_cache_mode = force_custom_plan AS $$
BEGIN
    RETURN (SELECT coalesce(sum(CASE WHEN coalesce(nullif(d.sz, ''),
                                                   CASE WHEN coalesce((SELECT e.binorout FROM bus_expense e
                                                                        WHERE e.expenseid = d.expenseid), 0) = 0
                                                        THEN '收入' END) = '收入'
                                     THEN 1 ELSE -1 END * coalesce(d.jsje, 0)), 0)
              FROM bus_statementaccountdetail d
             WHERE d.accountid = p_statement AND d.bdelflag = 0);
END
$$;

-- A statement's lines read by the statement's key before the first faulty
-- one is picked in fee order (ordered and limited alone, the read walked
-- the fee-number index over every statement's lines).
CREATE OR REPLACE FUNCTION settle_check_document(p_kind text, p_key text) RETURNS void
LANGUAGE plpgsql SET search_path = public, pg_temp AS $$
DECLARE
    r record;
    v_fee citext;
BEGIN
    IF p_kind = 'b' THEN
        FOR v_fee IN SELECT d.expenseid FROM bus_accountdetail d WHERE d.accountid = p_key::citext AND d.bdelflag = 0
                     UNION
                     SELECT e.expenseid FROM bus_expense e WHERE e.accountid = p_key::citext
                     ORDER BY 1 LOOP
            PERFORM settle_check_fee(v_fee);
        END LOOP;
    ELSIF p_kind = 's' THEN
        WITH l AS MATERIALIZED (
            SELECT d.accountid, d.expenseid FROM bus_statementaccountdetail d
             WHERE d.accountid = p_key::citext AND d.bdelflag = 0)
        SELECT a.accountid AS doc, l.expenseid, e.expenseid IS NULL AS missing, e.bdelflag <> 0 AS gone,
               e.balanceunitid AS party, a.balancecono AS docparty
          INTO r
          FROM bus_statementaccount a
          JOIN l ON l.accountid = a.accountid
          LEFT JOIN bus_expense e ON e.expenseid = l.expenseid
         WHERE a.accountid = p_key::citext AND a.delflag = 0
           AND (e.expenseid IS NULL OR e.bdelflag <> 0
                OR (coalesce(a.balancecono, '') <> '' AND coalesce(e.balanceunitid, '') <> a.balancecono))
         ORDER BY l.expenseid
         LIMIT 1;
        IF FOUND THEN
            IF r.missing THEN
                RAISE EXCEPTION '对帐单 % 中的费用 % 不存在', r.doc, r.expenseid USING ERRCODE = 'VTS11';
            ELSIF r.gone THEN
                RAISE EXCEPTION '费用 % 已删除，不能留在对帐单 % 中', r.expenseid, r.doc USING ERRCODE = 'VTS11';
            END IF;
            RAISE EXCEPTION '费用 % 的结算单位 % 与对帐单 % 的结算单位 % 不符', r.expenseid, r.party, r.doc, r.docparty
                USING ERRCODE = 'VTS14';
        END IF;
    ELSE
        FOR v_fee IN SELECT l.expenseid FROM bus_invoiceexpense l JOIN bus_invoice h ON h.aid = l.aid
                      WHERE h.aid = p_key::bigint AND h.delflag = 0 AND l.delflag = 0
                      ORDER BY 1 LOOP
            PERFORM settle_check_fee(v_fee);
        END LOOP;
    END IF;
END
$$;
