-- The numbering counters start past the numbers the demo rows already use,
-- for every rule: a number drawn now must never be one of theirs. A rule's
-- number of today (its date words filled in, the counter as digits) is
-- looked for in every column that holds drawn numbers.
DO $$
DECLARE
    r       record;
    c       record;
    d       timestamp := localtimestamp;
    k       text;
    pattern text;
    used    bigint;
    top     bigint;
BEGIN
    FOR r IN SELECT idid, idrule::text AS idrule, idmode::text AS idmode, idmodekey::text AS idmodekey, idcounter
               FROM inf_autoiddetail WHERE position('<X>' IN idrule::text) > 0
    LOOP
        k := CASE r.idmode WHEN '1' THEN to_char(d, 'YYYY')
                           WHEN '2' THEN to_char(d, 'MM')
                           WHEN '3' THEN to_char(d, 'DD')
                           ELSE '' END;
        pattern := '^' || replace(replace(replace(replace(replace(replace(replace(
                       regexp_replace(r.idrule, '([.^$*+?()\[\]{}|\\])', '\\\1', 'g'),
                       '<YYYY>', to_char(d, 'YYYY')), '<YY>', to_char(d, 'YY')), '<MM>', to_char(d, 'MM')),
                       '<DD>', to_char(d, 'DD')), '<UserCode>', '.*?'), '<TypeCode>', '.*?'), '<X>', '([0-9]+)') || '$';
        top := 0;
        FOR c IN SELECT t.tab, t.col FROM (VALUES ('a_gzzb', 'gzh'), ('a_gzzb', 'ywlsh'), ('a_tdfyxx', 'awbno'),
                                                  ('a_tdmblfyxx', 'awbno'), ('bus_expense', 'expenseid'),
                                                  ('bus_account', 'accountid'), ('bus_statementaccount', 'accountid'),
                                                  ('e_bjd', 'bjbh'), ('e_dj', 'bh'), ('seae_dj', 'bh'), ('seae_bjd', 'bjbh'),
                                                  ('tb_sea_containerup_header', 'jzxxh'), ('c_hyczxjzxmx', 'jzxxh'),
                                                  ('bus_filemanager', 'code'), ('bus_pb', 'mawbno'),
                                                  ('d_khts', 'tsbh'), ('bus_gzhsm', 'code'), ('a_wtjh2', 'ckh'))
                                           AS t (tab, col)
                          WHERE EXISTS (SELECT 1 FROM information_schema.columns i
                                         WHERE i.table_schema = current_schema() AND i.table_name = t.tab
                                           AND i.column_name = t.col)
        LOOP
            EXECUTE format('SELECT max((substring(%I::text FROM $1))::numeric) FROM %I WHERE %I::text ~ $1',
                           c.col, c.tab, c.col)
                INTO used USING pattern;
            top := greatest(top, least(coalesce(used, 0), 9000000000000000000)::bigint);
        END LOOP;
        IF top > 0 THEN
            UPDATE inf_autoiddetail
               SET idcounter = CASE WHEN idmodekey::text = k THEN greatest(idcounter, top) ELSE top END,
                   idmodekey = k
             WHERE idid = r.idid;
        END IF;
    END LOOP;
END
$$;
