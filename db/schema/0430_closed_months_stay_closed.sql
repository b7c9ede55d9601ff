-- Closed months stay closed: no balance row of a closed period is written
-- again, an account whose opening went into a closed period keeps it, and a
-- close computes the balances before it flags the period. Also the opening
-- trial balance, and the stuffing summary of a job on one line for the job
-- lists.

-- Whatever computes balances, the rows of a closed period stay as closed.
CREATE FUNCTION f_jzmx_keep_closed() RETURNS trigger
LANGUAGE plpgsql AS $$
DECLARE
    hit boolean := false;
BEGIN
    -- Each transition table exists only for its own operations.
    IF TG_OP <> 'INSERT' THEN
        hit := EXISTS (SELECT 1 FROM old_rows o JOIN f_kjq k ON k.kjq = o.dqrq WHERE k.jz = 1);
    END IF;
    IF NOT hit AND TG_OP <> 'DELETE' THEN
        hit := EXISTS (SELECT 1 FROM new_rows n JOIN f_kjq k ON k.kjq = n.dqrq WHERE k.jz = 1);
    END IF;
    IF hit THEN
        RAISE EXCEPTION '该会计期已经结帐，不能重新计算！' USING ERRCODE = 'P0001';
    END IF;
    RETURN NULL;
END
$$;
CREATE TRIGGER f_jzmx_keep_closed_ins AFTER INSERT ON f_jzmx
    REFERENCING NEW TABLE AS new_rows FOR EACH STATEMENT EXECUTE FUNCTION f_jzmx_keep_closed();
CREATE TRIGGER f_jzmx_keep_closed_upd AFTER UPDATE ON f_jzmx
    REFERENCING OLD TABLE AS old_rows NEW TABLE AS new_rows FOR EACH STATEMENT EXECUTE FUNCTION f_jzmx_keep_closed();
CREATE TRIGGER f_jzmx_keep_closed_del AFTER DELETE ON f_jzmx
    REFERENCING OLD TABLE AS old_rows FOR EACH STATEMENT EXECUTE FUNCTION f_jzmx_keep_closed();

-- An opening value that a closed period has taken stays as it was taken.
CREATE FUNCTION f_km_keep_closed_opening() RETURNS trigger
LANGUAGE plpgsql AS $$
BEGIN
    IF NEW.csz IS DISTINCT FROM OLD.csz
       AND EXISTS (SELECT 1 FROM f_jzmx j JOIN f_kjq k ON k.kjq = j.dqrq
                    WHERE j.kmdm = OLD.kmdm AND k.jz = 1) THEN
        RAISE EXCEPTION '该科目的起始会计期已经结帐，不能修改初始值！' USING ERRCODE = 'P0001';
    END IF;
    RETURN NEW;
END
$$;
CREATE TRIGGER f_km_keep_closed_opening BEFORE UPDATE OF csz ON f_km
    FOR EACH ROW EXECUTE FUNCTION f_km_keep_closed_opening();

-- Closes a period (the caller holds the ledger lock): its balances first,
-- then the flag, so that nothing writes a closed period's rows. A period
-- already closed is not closed again.
CREATE OR REPLACE FUNCTION f_kjq_close_locked(p_kjq text, p_shown_jz integer, p_user text, p_log text,
                                              p_variant text)
RETURNS void
LANGUAGE plpgsql AS $$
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
    PERFORM compute_period_balances(r.kjq::text, p_variant);
    UPDATE f_kjq SET jz = 1, czry = p_user, czsj = localtimestamp(0) WHERE kjq = r.kjq;
    PERFORM f_jzczxx_write(p_user, p_log);
    UPDATE inf_baseinf SET csh = '0', dqny = r.kjq;
END
$$;

-- The opening values of the chart on their two sides: the debit-normal
-- categories 1, 5 and 6 and the others. Each account counts its own value,
-- as the balances take it.
CREATE FUNCTION f_km_opening_trial(OUT debit numeric, OUT credit numeric)
LANGUAGE sql STABLE AS $$
    SELECT coalesce(sum(k.csz) FILTER (WHERE b.lbdm IN ('1', '5', '6')), 0),
           coalesce(sum(k.csz) FILTER (WHERE b.lbdm NOT IN ('1', '5', '6')), 0)
      FROM f_km k JOIN f_kmlb b ON b.lbmc = k.kmlb
$$;

-- The stuffing summary on one line, as a list cell shows it.
ALTER TABLE tb_sea_containerup_header
    ADD COLUMN vcontainerline text GENERATED ALWAYS AS
        (regexp_replace(btrim(vcontainertotal, E' \r\n'), E'[ \r]*\n[ \r]*', ' ', 'g')) STORED;

-- The sea job lists show it after the job's figures.
INSERT INTO sys_gridmode (userid, objectname, fieldname, cname, width, showorder, visible, datatype, mhjs)
SELECT 'system', o.objectname, 'TB_Sea_ContainerUp_Header.vContainerLine', '箱型箱量', 18,
       coalesce((SELECT max(g.showorder) FROM sys_gridmode g WHERE g.userid = 'system' AND g.objectname = o.objectname), 0) + 1,
       1, '', 0
  FROM (VALUES ('00210020'), ('00280005')) AS o (objectname)
 WHERE NOT EXISTS (SELECT 1 FROM sys_gridmode g WHERE g.userid = 'system' AND g.objectname = o.objectname
                      AND g.fieldname = 'TB_Sea_ContainerUp_Header.vContainerLine');

-- A break of an air rate as the rate lists show it: its currency, a colon
-- and its rate to two decimals, more only when the rate has them.
CREATE FUNCTION f_rate_text(p_currency text, p_rate numeric) RETURNS text
LANGUAGE sql IMMUTABLE AS $$
    SELECT rtrim(p_currency) || ':'
           || CASE WHEN scale(trim_scale(p_rate)) <= 2 THEN round(p_rate, 2)::text ELSE trim_scale(p_rate)::text END
$$;
