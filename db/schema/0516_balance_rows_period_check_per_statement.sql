-- A balance row's period is checked once per statement, not once per row.
--
-- The foreign key looked the period up again for each of the chart's
-- thousands of rows a computation writes, half the cost of writing them. The
-- same rule now holds per statement: rows are written only for a period that
-- exists (locked against its removal as the key locked it), and a period
-- with balance rows is neither removed nor renamed.
ALTER TABLE f_jzmx DROP CONSTRAINT IF EXISTS f_jzmx_dqrq_fkey;

CREATE FUNCTION f_jzmx_period_exists() RETURNS trigger
LANGUAGE plpgsql AS $$
DECLARE
    a_dqrq citext[];
    v_found integer;
BEGIN
    SELECT array_agg(d.dqrq) INTO a_dqrq FROM (SELECT DISTINCT n.dqrq FROM new_rows n) d;
    SELECT count(*) INTO v_found FROM (SELECT 1 FROM f_kjq k WHERE k.kjq = ANY (a_dqrq) FOR KEY SHARE) x;
    IF v_found < coalesce(cardinality(a_dqrq), 0) THEN
        RAISE EXCEPTION '会计期“%”不存在！',
            (SELECT min(d) FROM unnest(a_dqrq) AS u (d) WHERE NOT EXISTS (SELECT 1 FROM f_kjq k WHERE k.kjq = u.d))
            USING ERRCODE = 'P0001';
    END IF;
    RETURN NULL;
END
$$;
CREATE TRIGGER f_jzmx_period_exists_ins AFTER INSERT ON f_jzmx
    REFERENCING NEW TABLE AS new_rows FOR EACH STATEMENT EXECUTE FUNCTION f_jzmx_period_exists();
CREATE TRIGGER f_jzmx_period_exists_upd AFTER UPDATE ON f_jzmx
    REFERENCING NEW TABLE AS new_rows FOR EACH STATEMENT EXECUTE FUNCTION f_jzmx_period_exists();

CREATE FUNCTION f_kjq_keep_balanced() RETURNS trigger
LANGUAGE plpgsql AS $$
DECLARE
    v_kjq text;
BEGIN
    -- Each transition table exists only for its own operations.
    IF TG_OP = 'DELETE' THEN
        SELECT o.kjq INTO v_kjq FROM old_rows o WHERE EXISTS (SELECT 1 FROM f_jzmx j WHERE j.dqrq = o.kjq) LIMIT 1;
    ELSE
        SELECT o.kjq INTO v_kjq FROM old_rows o
         WHERE NOT EXISTS (SELECT 1 FROM new_rows n WHERE n.kjq = o.kjq)
           AND EXISTS (SELECT 1 FROM f_jzmx j WHERE j.dqrq = o.kjq) LIMIT 1;
    END IF;
    IF FOUND THEN
        RAISE EXCEPTION '会计期“%”已经计算了余额，不能删除或修改！', v_kjq USING ERRCODE = 'P0001';
    END IF;
    RETURN NULL;
END
$$;
CREATE TRIGGER f_kjq_keep_balanced_del AFTER DELETE ON f_kjq
    REFERENCING OLD TABLE AS old_rows FOR EACH STATEMENT EXECUTE FUNCTION f_kjq_keep_balanced();
CREATE TRIGGER f_kjq_keep_balanced_upd AFTER UPDATE ON f_kjq
    REFERENCING OLD TABLE AS old_rows NEW TABLE AS new_rows FOR EACH STATEMENT EXECUTE FUNCTION f_kjq_keep_balanced();
