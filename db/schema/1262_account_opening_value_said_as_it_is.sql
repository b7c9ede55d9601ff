-- An account's opening value is carried into the books only once a closed
-- month holds a line of the account. Before that the value is the account's
-- own: it goes with the account to a new code, and deleting the account
-- would lose it, which is what the refusal says.
CREATE FUNCTION f_km_carried_balance(p_kmdm text, p_deleting boolean) RETURNS text
LANGUAGE plpgsql STABLE PARALLEL SAFE SET search_path = public, pg_temp AS $$
DECLARE
    v_csz numeric;
    v_kjq citext;
BEGIN
    SELECT csz INTO v_csz FROM f_km WHERE kmdm = p_kmdm::citext;
    IF coalesce(v_csz, 0) <> 0 THEN
        IF EXISTS (SELECT 1 FROM f_jzmx j JOIN f_kjq k ON k.kjq = j.dqrq WHERE j.kmdm = p_kmdm::citext AND k.jz = 1) THEN
            RETURN format('科目 %s 有初始值（%s），已作为期初余额结转', p_kmdm, round(v_csz, 2));
        ELSIF p_deleting THEN
            RETURN format('科目 %s 有初始值（%s）', p_kmdm, round(v_csz, 2));
        END IF;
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

-- Callers that do not say what they do get the stricter answer.
CREATE OR REPLACE FUNCTION f_km_carried_balance(p_kmdm text) RETURNS text
LANGUAGE sql STABLE PARALLEL SAFE SET search_path = public, pg_temp AS $$
    SELECT f_km_carried_balance(p_kmdm, true)
$$;

CREATE OR REPLACE FUNCTION f_km_keep_carried() RETURNS trigger
LANGUAGE plpgsql SET search_path = public, pg_temp AS $$
DECLARE
    v_why text;
BEGIN
    IF TG_OP = 'DELETE' OR NEW.kmdm IS DISTINCT FROM OLD.kmdm THEN
        v_why := f_km_carried_balance(OLD.kmdm::text, TG_OP = 'DELETE');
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
