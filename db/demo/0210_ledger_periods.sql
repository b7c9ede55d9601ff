-- The months of this year before the current one are closed, so that the
-- period windows show closed periods, balances and a closing log; the
-- current month, with the demo vouchers, stays open.
DO $$
DECLARE
    m integer;
BEGIN
    IF EXISTS (SELECT 1 FROM f_kjq WHERE jz = 1)
       OR trim(coalesce((SELECT dqny FROM inf_baseinf ORDER BY id LIMIT 1), '')) <> to_char(localtimestamp, 'YYYY') || '01'
       OR trim(coalesce((SELECT csh FROM inf_baseinf ORDER BY id LIMIT 1), '')) <> '1' THEN
        RETURN;
    END IF;
    FOR m IN 1 .. extract(month FROM localtimestamp)::integer - 1 LOOP
        PERFORM f_kjq_close(to_char(localtimestamp, 'YYYY') || lpad(m::text, 2, '0'), 0, '系统管理员');
    END LOOP;
END
$$;
