-- A draw in as few statements as it needs: the one that advances and locks
-- the counter row, the rule expanded as an expression (no function call),
-- and for a checked draw one statement for the target and, for a job
-- number, whether it is stored. The expansion and the period key are plain
-- SQL expressions the planner inlines (they read the clock's text, so they
-- are stable, not immutable). Moving on past a number already stored, and
-- a check against another table, keep the loop of the earlier draw.
CREATE OR REPLACE FUNCTION b_expandidrule(p_rule text, p_counter bigint, p_digits integer, p_date timestamp,
                                          p_usercode text, p_typecode text) RETURNS text
LANGUAGE sql STABLE AS $$
    SELECT CASE WHEN position('<' IN p_rule) = 0 THEN p_rule
           ELSE replace(replace(replace(replace(replace(replace(replace(p_rule,
                    '<YYYY>', to_char(p_date, 'YYYY')),
                    '<YY>', to_char(p_date, 'YY')),
                    '<MM>', to_char(p_date, 'MM')),
                    '<DD>', to_char(p_date, 'DD')),
                    '<UserCode>', coalesce(p_usercode, '')),
                    '<X>', lpad(p_counter::text, greatest(p_digits, length(p_counter::text)), '0')),
                    '<TypeCode>', coalesce(p_typecode, ''))
           END
$$;

CREATE OR REPLACE FUNCTION b_idmodekey(p_mode text, p_date timestamp) RETURNS text
LANGUAGE sql STABLE AS $$
    SELECT CASE p_mode WHEN '1' THEN to_char(p_date, 'YYYY')
                       WHEN '2' THEN to_char(p_date, 'MM')
                       WHEN '3' THEN to_char(p_date, 'DD')
                       ELSE '' END
$$;

CREATE OR REPLACE FUNCTION b_zdbm(p_idtype text, p_usercode text, p_typecode text, p_idrule text,
                                  p_table text, p_field text) RETURNS text
LANGUAGE plpgsql AS $$
DECLARE
    d       timestamp := localtimestamp;
    checked boolean := coalesce(p_table, '') <> '' OR coalesce(p_field, '') <> '';
    jobno   boolean := lower(coalesce(p_table, '')) = 'a_gzzb' AND lower(coalesce(p_field, '')) = 'gzh';
    by_rule boolean := coalesce(p_idtype, '') = '';
    r_id    bigint;
    r_rule  text;
    r_max   integer;
    n       bigint;
    v       text;
    t_table text;
    t_field text;
    used    boolean;
    moved   boolean := false;
BEGIN
    IF by_rule THEN
        UPDATE inf_autoiddetail a
           SET idcounter = CASE WHEN a.idmode <> '0' AND a.idmodekey <> b_idmodekey(a.idmode::text, d)::citext
                                THEN 1 ELSE a.idcounter + 1 END,
               idmodekey = b_idmodekey(a.idmode::text, d)
         WHERE a.idid = (SELECT idid FROM inf_autoiddetail
                          WHERE idtype = 'GZHCode'::citext AND idrule = coalesce(p_idrule, '')::citext
                          ORDER BY nullity, idid LIMIT 1)
        RETURNING a.idid, a.idcounter, a.idrule::text, a.maxvalue INTO r_id, n, r_rule, r_max;
    ELSE
        UPDATE inf_autoiddetail a
           SET idcounter = CASE WHEN a.idmode <> '0' AND a.idmodekey <> b_idmodekey(a.idmode::text, d)::citext
                                THEN 1 ELSE a.idcounter + 1 END,
               idmodekey = b_idmodekey(a.idmode::text, d)
         WHERE a.idid = (SELECT idid FROM inf_autoiddetail
                          WHERE idtype = p_idtype::citext AND nullity = 0
                          ORDER BY idid LIMIT 1)
           AND a.nullity = 0
        RETURNING a.idid, a.idcounter, a.idrule::text, a.maxvalue INTO r_id, n, r_rule, r_max;
    END IF;
    v := b_expandidrule(r_rule, n, r_max, d, p_usercode, p_typecode);
    IF checked AND r_id IS NOT NULL THEN
        -- The target and, for a job number, whether it is stored: one statement.
        SELECT lower(t.tablename::text), lower(t.fieldname::text),
               CASE WHEN jobno THEN EXISTS (SELECT 1 FROM a_gzzb WHERE gzh = v::citext) END
          INTO t_table, t_field, used
          FROM inf_autoidtarget t
         WHERE t.tablename = coalesce(p_table, '')::citext AND t.fieldname = coalesce(p_field, '')::citext;
    END IF;

    IF r_id IS NULL THEN
        IF checked AND NOT EXISTS (SELECT 1 FROM inf_autoidtarget
                                    WHERE tablename = coalesce(p_table, '')::citext
                                      AND fieldname = coalesce(p_field, '')::citext) THEN
            RAISE EXCEPTION '编号不能写入 %.%', p_table, p_field USING ERRCODE = '42501';
        END IF;
        RAISE EXCEPTION '没有可用的编码规则：%', coalesce(nullif(p_idtype, ''), p_idrule, '')
            USING ERRCODE = 'P0002';
    END IF;
    -- Refused before anything is kept: the error ends the statement.
    IF checked AND t_table IS NULL THEN
        RAISE EXCEPTION '编号不能写入 %.%', p_table, p_field USING ERRCODE = '42501';
    END IF;
    IF NOT checked THEN
        RETURN v;
    END IF;

    LOOP
        IF used IS NULL THEN
            EXECUTE format('SELECT EXISTS (SELECT 1 FROM %I WHERE %I = $1::citext)', t_table, t_field)
                INTO used USING v;
        END IF;
        EXIT WHEN NOT used;
        -- A rule without a counter gives the same number again and again.
        IF position('<X>' IN r_rule) = 0 THEN
            RAISE EXCEPTION '编号 % 已被使用', v USING ERRCODE = '23505';
        END IF;
        n := n + 1;
        moved := true;
        v := b_expandidrule(r_rule, n, r_max, d, p_usercode, p_typecode);
        used := CASE WHEN jobno THEN EXISTS (SELECT 1 FROM a_gzzb WHERE gzh = v::citext) END;
    END LOOP;
    IF moved THEN
        UPDATE inf_autoiddetail SET idcounter = n WHERE idid = r_id;
    END IF;
    RETURN v;
END
$$;
