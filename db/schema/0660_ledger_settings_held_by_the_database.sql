-- The ledger's settings, its closed months and its audited vouchers, held by
-- the database whatever a client writes.
--
-- The start period, the current period and the initial-state flag live in
-- the company row. The working login changes none of them: the current period
-- and the flag move only inside the period functions (closing, reopening,
-- carry-forward, step-back), which run with the owner's rights; the start
-- period stays once a month is closed, for every login. A close holds the
-- chart rows it reads, so a category change and a close are ordered. An
-- account that carries a balance cannot be deleted or recoded. An audited
-- voucher's lines are frozen with it, and it is voided only after its audit
-- is withdrawn.

-- Whether the statement runs with the rights of the table's owner (inside
-- an owner-rights function, the setup, a superuser): the working login never
-- does.
CREATE FUNCTION vt_owner_rights(p_table regclass) RETURNS boolean
LANGUAGE sql STABLE SET search_path = public, pg_temp AS $$
    SELECT pg_has_role(current_user, c.relowner, 'USAGE') FROM pg_class c WHERE c.oid = p_table
$$;

CREATE FUNCTION inf_baseinf_keep_ledger() RETURNS trigger
LANGUAGE plpgsql SET search_path = public, pg_temp AS $$
DECLARE
    v_owner boolean := vt_owner_rights(TG_RELID::regclass);
BEGIN
    IF TG_OP = 'UPDATE' THEN
        IF NEW.csny IS DISTINCT FROM OLD.csny AND EXISTS (SELECT 1 FROM f_kjq WHERE jz = 1) THEN
            RAISE EXCEPTION '已有结帐的会计期，不能修改总帐的起始会计期！' USING ERRCODE = 'P0001';
        END IF;
        IF NOT v_owner AND (NEW.csny, NEW.dqny, NEW.csh) IS DISTINCT FROM (OLD.csny, OLD.dqny, OLD.csh) THEN
            RAISE EXCEPTION '总帐的起始会计期、当前会计期和初始状态只能由结帐、反结帐、月度结转与恢复修改！'
                USING ERRCODE = 'P0001';
        END IF;
        RETURN NEW;
    END IF;
    -- The company row goes or comes back only without ledger settings.
    IF NOT v_owner AND TG_OP = 'INSERT'
       AND (coalesce(NEW.csny, '') <> '' OR coalesce(NEW.dqny, '') <> '' OR coalesce(NEW.csh, '') <> '') THEN
        RAISE EXCEPTION '总帐的起始会计期、当前会计期和初始状态只能由结帐、反结帐、月度结转与恢复修改！'
            USING ERRCODE = 'P0001';
    END IF;
    IF NOT v_owner AND TG_OP = 'DELETE'
       AND (coalesce(OLD.csny, '') <> '' OR coalesce(OLD.dqny, '') <> '' OR coalesce(OLD.csh, '') <> '') THEN
        RAISE EXCEPTION '公司资料中有总帐的会计期设置，不能删除！' USING ERRCODE = 'P0001';
    END IF;
    IF TG_OP = 'DELETE' THEN
        RETURN OLD;
    END IF;
    RETURN NEW;
END
$$;
CREATE TRIGGER inf_baseinf_keep_ledger BEFORE INSERT OR UPDATE OR DELETE ON inf_baseinf
    FOR EACH ROW EXECUTE FUNCTION inf_baseinf_keep_ledger();

-- Closes a period (the caller holds the ledger lock). The chart rows the
-- balances read are held FOR SHARE first: a category change or delete not
-- yet committed is waited for and then read as committed; one that comes
-- later waits for the close and sees the closed month.
CREATE OR REPLACE FUNCTION f_kjq_close_locked(p_kjq text, p_shown_jz integer, p_user text, p_log text,
                                              p_variant text)
RETURNS void
LANGUAGE plpgsql SET search_path = public, pg_temp AS $$
DECLARE
    r f_kjq%ROWTYPE;
BEGIN
    SELECT * INTO r FROM f_kjq WHERE kjq = coalesce(p_kjq, '')::citext FOR UPDATE;
    IF NOT FOUND THEN
        RAISE EXCEPTION '会计期“%”不存在！', coalesce(p_kjq, '') USING ERRCODE = 'P0001';
    END IF;
    IF p_shown_jz IS NOT NULL AND r.jz <> p_shown_jz THEN
        RAISE EXCEPTION '会计期（%）的结帐状态已经被他人改变，请刷新后再操作！', r.kjqmc USING ERRCODE = 'P0001';
    END IF;
    IF r.jz = 1 THEN
        RAISE EXCEPTION '该会计期已经结帐，不能重新计算！' USING ERRCODE = 'P0001';
    END IF;
    IF EXISTS (SELECT 1 FROM f_kjq WHERE jz = 0 AND kjq < r.kjq) THEN
        RAISE EXCEPTION '上期未结帐，本期不能结帐.' USING ERRCODE = 'P0001';
    END IF;
    PERFORM 1 FROM f_kmlb FOR SHARE;
    PERFORM 1 FROM f_km FOR SHARE;
    PERFORM compute_period_balances(r.kjq::text, p_variant);
    UPDATE f_kjq SET jz = 1, czry = p_user, czsj = localtimestamp(0) WHERE kjq = r.kjq;
    PERFORM f_jzczxx_write(p_user, p_log);
    UPDATE inf_baseinf SET csh = '0', dqny = r.kjq;
END
$$;

-- Reopens the current period (the caller holds the ledger lock); a period
-- with a closed one after it is never reopened, whatever the current period
-- says.
CREATE OR REPLACE FUNCTION f_kjq_reopen_locked(p_kjq text, p_user text, p_log text) RETURNS text
LANGUAGE plpgsql SET search_path = public, pg_temp AS $$
DECLARE
    r f_kjq%ROWTYPE;
    v_dqny citext;
    v_csny citext;
    v_q citext;
    v_later citext;
BEGIN
    SELECT * INTO r FROM f_kjq WHERE kjq = coalesce(p_kjq, '')::citext FOR UPDATE;
    IF NOT FOUND THEN
        RAISE EXCEPTION '会计期“%”不存在！', coalesce(p_kjq, '') USING ERRCODE = 'P0001';
    END IF;
    IF r.jz <> 1 THEN
        RAISE EXCEPTION '本期未结帐或已经反结帐，不能反结帐。' USING ERRCODE = 'P0001';
    END IF;
    SELECT trim(dqny), trim(csny) INTO v_dqny, v_csny FROM inf_baseinf ORDER BY id LIMIT 1;
    IF r.kjq IS DISTINCT FROM v_dqny THEN
        RAISE EXCEPTION '不能跨会计期反结帐！' USING ERRCODE = 'P0001';
    END IF;
    SELECT kjq INTO v_later FROM f_kjq WHERE jz = 1 AND kjq > r.kjq ORDER BY kjq DESC LIMIT 1;
    IF FOUND THEN
        RAISE EXCEPTION '会计期（%）之后的会计期（%）已经结帐，不能反结帐。', r.kjq, v_later USING ERRCODE = 'P0001';
    END IF;
    SELECT kjq INTO v_q FROM f_kjq WHERE jz = 1 AND kjq < r.kjq ORDER BY kjq DESC LIMIT 1;
    IF r.kjq IS DISTINCT FROM v_csny AND v_q IS NULL THEN
        RAISE EXCEPTION '本期之前没有已结帐的会计期，也不是起始会计期，不能反结帐。' USING ERRCODE = 'P0001';
    END IF;
    UPDATE f_kjq SET jz = 0, czry = p_user, czsj = localtimestamp(0) WHERE kjq = r.kjq;
    IF r.kjq = v_csny THEN
        UPDATE inf_baseinf SET csh = '1', dqny = r.kjq;
        PERFORM f_jzczxx_write(p_user, p_log);
    END IF;
    IF v_q IS NOT NULL THEN
        UPDATE inf_baseinf SET dqny = v_q;
        PERFORM f_jzczxx_write(p_user, p_log);
        RETURN v_q::text;
    END IF;
    RETURN r.kjq::text;
END
$$;

-- Why an account may not go (or take another code): it carries a balance
-- into the open month through its opening value, or a closed month holds a
-- balance of it. NULL when nothing is carried. Lines that name the account
-- are the older rule's. The chart window asks the same before its question.
CREATE FUNCTION f_km_carried_balance(p_kmdm text) RETURNS text
LANGUAGE plpgsql STABLE SET search_path = public, pg_temp AS $$
DECLARE
    v_csz numeric;
    v_kjq citext;
BEGIN
    SELECT csz INTO v_csz FROM f_km WHERE kmdm = p_kmdm::citext;
    IF coalesce(v_csz, 0) <> 0 THEN
        RETURN format('科目 %s 有初始值（%s），已作为期初余额结转', p_kmdm, round(v_csz, 2));
    END IF;
    SELECT j.dqrq INTO v_kjq FROM f_jzmx j JOIN f_kjq k ON k.kjq = j.dqrq
     WHERE j.kmdm = p_kmdm::citext AND k.jz = 1 AND (j.qcye <> 0 OR j.qmye <> 0)
     ORDER BY j.dqrq DESC LIMIT 1;
    IF FOUND THEN
        RETURN format('科目 %s 在已结帐的会计期（%s）有余额', p_kmdm, v_kjq);
    END IF;
    RETURN NULL;
END
$$;

CREATE FUNCTION f_km_keep_carried() RETURNS trigger
LANGUAGE plpgsql SET search_path = public, pg_temp AS $$
DECLARE
    v_why text;
BEGIN
    IF TG_OP = 'DELETE' OR NEW.kmdm IS DISTINCT FROM OLD.kmdm THEN
        v_why := f_km_carried_balance(OLD.kmdm::text);
        IF v_why IS NOT NULL THEN
            RAISE EXCEPTION '%，%', v_why, CASE TG_OP WHEN 'DELETE' THEN '不能删除！' ELSE '不能修改科目代码！' END
                USING ERRCODE = 'P0001';
        END IF;
    END IF;
    IF TG_OP = 'DELETE' THEN
        RETURN OLD;
    END IF;
    RETURN NEW;
END
$$;
CREATE TRIGGER f_km_keep_carried BEFORE UPDATE OF kmdm OR DELETE ON f_km
    FOR EACH ROW EXECUTE FUNCTION f_km_keep_carried();

-- An audited voucher keeps its lines: no line of it is inserted, changed
-- (a write that changes nothing aside) or deleted until its audit is taken
-- back. The voucher is held FOR SHARE before its state is read, so an audit
-- or its withdrawal on another desk is waited for.
CREATE OR REPLACE FUNCTION f_pzmx_keep_closed() RETURNS trigger
LANGUAGE plpgsql SET search_path = public, pg_temp AS $$
DECLARE
    v record;
    k text;
BEGIN
    IF TG_OP = 'UPDATE' AND OLD IS NOT DISTINCT FROM NEW THEN
        RETURN NEW;
    END IF;
    FOREACH k IN ARRAY ARRAY['OLD', 'NEW'] LOOP
        CONTINUE WHEN (k = 'OLD' AND TG_OP = 'INSERT') OR (k = 'NEW' AND TG_OP = 'DELETE')
                   OR (k = 'OLD' AND TG_OP = 'UPDATE' AND OLD.pzbh = NEW.pzbh);
        SELECT pzbh, kjq, sh INTO v FROM f_pz WHERE pzbh = CASE WHEN k = 'OLD' THEN OLD.pzbh ELSE NEW.pzbh END FOR SHARE;
        CONTINUE WHEN NOT FOUND;
        IF coalesce(v.sh, 0) = 1 THEN
            RAISE EXCEPTION '凭证 % 已经审核，不能修改、增加或删除其分录', v.pzbh USING ERRCODE = 'P0001';
        END IF;
        IF f_period_closed_locked(v.kjq::text) THEN
            RAISE EXCEPTION '该会计期已经结帐' USING ERRCODE = 'P0001';
        END IF;
    END LOOP;
    IF TG_OP = 'DELETE' THEN
        RETURN OLD;
    END IF;
    RETURN NEW;
END
$$;

-- While audited, a voucher keeps what it says and its live or void state,
-- whatever else the statement changes (its audit included): the audit is
-- withdrawn first, on its own.
DROP TRIGGER f_pz_keep_audited ON f_pz;
CREATE TRIGGER f_pz_keep_audited BEFORE UPDATE ON f_pz
    FOR EACH ROW WHEN (OLD.sh = 1
                       AND (OLD.pzbh, OLD.kjq, OLD.cjr, OLD.cjsj, OLD.pzzy, OLD.jfhj, OLD.dfhj, OLD.zt, OLD.zfr, OLD.zfsj)
                           IS DISTINCT FROM
                           (NEW.pzbh, NEW.kjq, NEW.cjr, NEW.cjsj, NEW.pzzy, NEW.jfhj, NEW.dfhj, NEW.zt, NEW.zfr, NEW.zfsj))
    EXECUTE FUNCTION f_pz_keep_audited();
