-- Vouchers hold together at the line level, whatever client writes them.
--
-- At the commit the live lines of every voucher touched add up to the
-- header's debit and credit (the header's own check keeps those equal). A
-- line's triggers read its voucher's month only after locking the voucher
-- FOR SHARE: a move of the voucher to another month on another desk is
-- waited for, and the line's change is marked in, and checked against, the
-- month the voucher ends up in. The balance change marks are the
-- computation's: the working login inserts them (its writes leave them) but
-- cannot remove them, nor write the record of computed months or the
-- balances themselves, which the computation and the closing write with the
-- owner's rights. An account's
-- category, which says on which side its balance is carried, does not change
-- once a closed month carries the account.

CREATE FUNCTION f_pz_check_balanced(p_pzbh citext) RETURNS void LANGUAGE plpgsql AS $$
DECLARE
    r record;
BEGIN
    SELECT z.pzbh, z.jfhj, z.dfhj,
           coalesce((SELECT sum(m.jfje) FROM f_pzmx m WHERE m.pzbh = z.pzbh AND m.zt = 0), 0) AS jf,
           coalesce((SELECT sum(m.dfje) FROM f_pzmx m WHERE m.pzbh = z.pzbh AND m.zt = 0), 0) AS df
      INTO r FROM f_pz z WHERE z.pzbh = p_pzbh;
    IF FOUND AND (r.jf <> r.jfhj OR r.df <> r.dfhj) THEN
        RAISE EXCEPTION '借贷金额不平衡，不能保存！（凭证 %：明细借方 %，贷方 %；凭证合计借方 %，贷方 %）',
            r.pzbh, r.jf, r.df, r.jfhj, r.dfhj USING ERRCODE = 'VTL01';
    END IF;
END
$$;

-- Checked at the commit: a save writes the header before its lines.
CREATE FUNCTION f_pz_balanced_rule() RETURNS trigger LANGUAGE plpgsql AS $$
BEGIN
    IF TG_OP <> 'INSERT' AND (TG_OP = 'DELETE' OR OLD.pzbh IS DISTINCT FROM NEW.pzbh) THEN
        PERFORM f_pz_check_balanced(OLD.pzbh);
    END IF;
    IF TG_OP <> 'DELETE' THEN
        PERFORM f_pz_check_balanced(NEW.pzbh);
    END IF;
    RETURN NULL;
END
$$;
CREATE CONSTRAINT TRIGGER f_pz_balanced_lines AFTER INSERT OR UPDATE OF pzbh, jfhj, dfhj ON f_pz
    DEFERRABLE INITIALLY DEFERRED FOR EACH ROW EXECUTE FUNCTION f_pz_balanced_rule();
CREATE CONSTRAINT TRIGGER f_pzmx_balanced_lines AFTER INSERT OR DELETE OR UPDATE OF pzbh, jfje, dfje, zt ON f_pzmx
    DEFERRABLE INITIALLY DEFERRED FOR EACH ROW EXECUTE FUNCTION f_pz_balanced_rule();

-- The voucher is held before its month is read (the line's key alone takes
-- a lock that a move to another month does not wait for). Every line written
-- holds its voucher from here to the commit, so the statement's change marks,
-- written after it, read the month the voucher is in.
CREATE OR REPLACE FUNCTION f_pzmx_keep_closed() RETURNS trigger
LANGUAGE plpgsql AS $$
DECLARE
    v record;
    k text;
BEGIN
    FOREACH k IN ARRAY ARRAY['OLD', 'NEW'] LOOP
        CONTINUE WHEN (k = 'OLD' AND TG_OP = 'INSERT') OR (k = 'NEW' AND TG_OP = 'DELETE')
                   OR (k = 'OLD' AND TG_OP = 'UPDATE' AND OLD.pzbh = NEW.pzbh);
        SELECT kjq INTO v FROM f_pz WHERE pzbh = CASE WHEN k = 'OLD' THEN OLD.pzbh ELSE NEW.pzbh END FOR SHARE;
        CONTINUE WHEN NOT FOUND;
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

-- The computation removes the marks and records what it computed with the
-- owner's rights; the working login only leaves marks.
ALTER FUNCTION compute_period_balances(text, text) SECURITY DEFINER SET search_path = public, pg_temp;

ALTER FUNCTION vt_limit_working_login(text) RENAME TO vt_limit_working_login_users_periods;
CREATE FUNCTION vt_limit_working_login(p_role text) RETURNS void
LANGUAGE plpgsql AS $$
BEGIN
    PERFORM vt_limit_working_login_users_periods(p_role);
    EXECUTE format('REVOKE UPDATE, DELETE, TRUNCATE ON f_jzmx_stale FROM %I', p_role);
    EXECUTE format('REVOKE INSERT, UPDATE, DELETE, TRUNCATE ON f_jzmx_done FROM %I', p_role);
    EXECUTE format('REVOKE INSERT, UPDATE, DELETE, TRUNCATE ON f_jzmx FROM %I', p_role);
    EXECUTE format('REVOKE EXECUTE ON FUNCTION vt_limit_working_login_users_periods(text) FROM %I', p_role);
END
$$;
REVOKE EXECUTE ON FUNCTION vt_limit_working_login(text) FROM PUBLIC;

-- Working logins granted before this version lose the same rights now.
DO $$
DECLARE
    r record;
BEGIN
    FOR r IN SELECT rolname FROM pg_roles
              WHERE NOT rolsuper AND rolname <> current_user
                AND (has_table_privilege(oid, 'f_jzmx_stale', 'DELETE') OR has_table_privilege(oid, 'f_jzmx_done', 'INSERT'))
    LOOP
        EXECUTE format('REVOKE UPDATE, DELETE, TRUNCATE ON f_jzmx_stale FROM %I', r.rolname);
        EXECUTE format('REVOKE INSERT, UPDATE, DELETE, TRUNCATE ON f_jzmx_done FROM %I', r.rolname);
        EXECUTE format('REVOKE INSERT, UPDATE, DELETE, TRUNCATE ON f_jzmx FROM %I', r.rolname);
    END LOOP;
END
$$;

-- An account's category (and with it the side its balance is carried on)
-- stays while a closed month carries the account; a category's code, which
-- says that side, stays while a closed month carries any of its accounts.
CREATE FUNCTION f_km_keep_category() RETURNS trigger LANGUAGE plpgsql AS $$
DECLARE
    v_old citext;
    v_new citext;
    v_kjq citext;
BEGIN
    SELECT lbdm INTO v_old FROM f_kmlb WHERE lbmc = OLD.kmlb;
    SELECT lbdm INTO v_new FROM f_kmlb WHERE lbmc = NEW.kmlb;
    -- A category renamed carries its accounts along (its row is already
    -- renamed here): the side stays.
    IF v_old IS NULL OR v_old IS NOT DISTINCT FROM v_new THEN
        RETURN NEW;
    END IF;
    SELECT j.dqrq INTO v_kjq FROM f_jzmx j JOIN f_kjq k ON k.kjq = j.dqrq
     WHERE j.kmdm = OLD.kmdm AND k.jz = 1 ORDER BY j.dqrq DESC LIMIT 1;
    IF FOUND THEN
        RAISE EXCEPTION '科目 % 已有结帐月份（%）的余额，不能把科目类别“%”改为“%”', OLD.kmdm, v_kjq, OLD.kmlb, NEW.kmlb
            USING ERRCODE = 'P0001';
    END IF;
    RETURN NEW;
END
$$;
CREATE TRIGGER f_km_keep_category BEFORE UPDATE OF kmlb ON f_km
    FOR EACH ROW WHEN (OLD.kmlb IS DISTINCT FROM NEW.kmlb) EXECUTE FUNCTION f_km_keep_category();

CREATE FUNCTION f_kmlb_keep_side() RETURNS trigger LANGUAGE plpgsql AS $$
DECLARE
    v_kjq citext;
BEGIN
    SELECT j.dqrq INTO v_kjq FROM f_km m JOIN f_jzmx j ON j.kmdm = m.kmdm JOIN f_kjq k ON k.kjq = j.dqrq
     WHERE m.kmlb = OLD.lbmc AND k.jz = 1 ORDER BY j.dqrq DESC LIMIT 1;
    IF FOUND THEN
        RAISE EXCEPTION '科目类别“%”已有结帐月份（%）的科目余额，不能修改其类别代码', OLD.lbmc, v_kjq
            USING ERRCODE = 'P0001';
    END IF;
    IF TG_OP = 'DELETE' THEN
        RETURN OLD;
    END IF;
    RETURN NEW;
END
$$;
CREATE TRIGGER f_kmlb_keep_side BEFORE UPDATE OF lbdm ON f_kmlb
    FOR EACH ROW WHEN (OLD.lbdm IS DISTINCT FROM NEW.lbdm) EXECUTE FUNCTION f_kmlb_keep_side();

-- An audited voucher keeps what it says until its audit is taken back:
-- its number, month, dates, summary and totals (and so, by the check at the
-- commit, what its lines add up to).
CREATE FUNCTION f_pz_keep_audited() RETURNS trigger LANGUAGE plpgsql AS $$
BEGIN
    RAISE EXCEPTION '凭证 % 已经审核，不能进行修改', OLD.pzbh USING ERRCODE = 'P0001';
END
$$;
CREATE TRIGGER f_pz_keep_audited BEFORE UPDATE ON f_pz
    FOR EACH ROW WHEN (OLD.sh = 1 AND NEW.sh = 1
                       AND (OLD.pzbh, OLD.kjq, OLD.cjr, OLD.cjsj, OLD.pzzy, OLD.jfhj, OLD.dfhj)
                           IS DISTINCT FROM (NEW.pzbh, NEW.kjq, NEW.cjr, NEW.cjsj, NEW.pzzy, NEW.jfhj, NEW.dfhj))
    EXECUTE FUNCTION f_pz_keep_audited();
CREATE TRIGGER f_pz_keep_audited_delete BEFORE DELETE ON f_pz
    FOR EACH ROW WHEN (OLD.sh = 1) EXECUTE FUNCTION f_pz_keep_audited();
