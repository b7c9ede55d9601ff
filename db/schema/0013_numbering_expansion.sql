-- A rule is expanded token by token, only for the tokens it holds: most
-- rules hold two or three of seven, and every draw expands one. The order of
-- the replacements is kept, so a staff code that happens to hold a token
-- expands as before.
CREATE OR REPLACE FUNCTION b_expandidrule(p_rule text, p_counter bigint, p_digits integer, p_date timestamp,
                                          p_usercode text, p_typecode text) RETURNS text
LANGUAGE plpgsql IMMUTABLE AS $$
DECLARE
    v text := p_rule;
BEGIN
    IF position('<' IN v) = 0 THEN
        RETURN v;
    END IF;
    IF position('<YYYY>' IN v) > 0 THEN
        v := replace(v, '<YYYY>', to_char(p_date, 'YYYY'));
    END IF;
    IF position('<YY>' IN v) > 0 THEN
        v := replace(v, '<YY>', to_char(p_date, 'YY'));
    END IF;
    IF position('<MM>' IN v) > 0 THEN
        v := replace(v, '<MM>', to_char(p_date, 'MM'));
    END IF;
    IF position('<DD>' IN v) > 0 THEN
        v := replace(v, '<DD>', to_char(p_date, 'DD'));
    END IF;
    IF position('<UserCode>' IN v) > 0 THEN
        v := replace(v, '<UserCode>', coalesce(p_usercode, ''));
    END IF;
    IF position('<X>' IN v) > 0 THEN
        v := replace(v, '<X>', lpad(p_counter::text, greatest(p_digits, length(p_counter::text)), '0'));
    END IF;
    IF position('<TypeCode>' IN v) > 0 THEN
        v := replace(v, '<TypeCode>', coalesce(p_typecode, ''));
    END IF;
    RETURN v;
END
$$;

-- The key of a rule's counter period: the year, month or day of the draw
-- for the modes 1, 2 and 3; none for mode 0.
CREATE OR REPLACE FUNCTION b_idmodekey(p_mode text, p_date timestamp) RETURNS text
LANGUAGE sql IMMUTABLE AS $$
    SELECT CASE p_mode WHEN '1' THEN to_char(p_date, 'YYYY')
                       WHEN '2' THEN to_char(p_date, 'MM')
                       WHEN '3' THEN to_char(p_date, 'DD')
                       ELSE '' END
$$;

-- A draw without a table to check against advances the counter in the one
-- statement that locks its row, so concurrent draws queue on the row only
-- as long as a plain counter update does; the rule is expanded after.
-- With a table to check against, the number may have to move on past
-- numbers already stored: that path keeps the loop.
CREATE OR REPLACE FUNCTION b_zdbm(p_idtype text, p_usercode text, p_typecode text, p_idrule text,
                                  p_table text, p_field text) RETURNS text
LANGUAGE plpgsql AS $$
DECLARE
    r       inf_autoiddetail%ROWTYPE;
    d       timestamp := localtimestamp;
    k       text;
    n       bigint;
    v       text;
    t_table text;
    t_field text;
    used    boolean;
BEGIN
    IF coalesce(p_table, '') = '' AND coalesce(p_field, '') = '' THEN
        IF coalesce(p_idtype, '') = '' THEN
            UPDATE inf_autoiddetail a
               SET idcounter = CASE WHEN a.idmode <> '0' AND a.idmodekey <> b_idmodekey(a.idmode::text, d)::citext
                                    THEN 1 ELSE a.idcounter + 1 END,
                   idmodekey = b_idmodekey(a.idmode::text, d)
             WHERE a.idid = (SELECT idid FROM inf_autoiddetail
                              WHERE idtype = 'GZHCode'::citext AND idrule = coalesce(p_idrule, '')::citext
                              ORDER BY nullity, idid LIMIT 1)
            RETURNING a.* INTO r;
        ELSE
            UPDATE inf_autoiddetail a
               SET idcounter = CASE WHEN a.idmode <> '0' AND a.idmodekey <> b_idmodekey(a.idmode::text, d)::citext
                                    THEN 1 ELSE a.idcounter + 1 END,
                   idmodekey = b_idmodekey(a.idmode::text, d)
             WHERE a.idid = (SELECT idid FROM inf_autoiddetail
                              WHERE idtype = p_idtype::citext AND nullity = 0
                              ORDER BY idid LIMIT 1)
               AND a.nullity = 0
            RETURNING a.* INTO r;
        END IF;
        IF NOT FOUND THEN
            RAISE EXCEPTION '没有可用的编码规则：%', coalesce(nullif(p_idtype, ''), p_idrule, '')
                USING ERRCODE = 'P0002';
        END IF;
        RETURN b_expandidrule(r.idrule::text, r.idcounter, r.maxvalue, d, p_usercode, p_typecode);
    END IF;

    IF coalesce(p_idtype, '') = '' THEN
        SELECT * INTO r FROM inf_autoiddetail
         WHERE idtype = 'GZHCode'::citext AND idrule = coalesce(p_idrule, '')::citext
         ORDER BY nullity, idid LIMIT 1 FOR UPDATE;
    ELSE
        SELECT * INTO r FROM inf_autoiddetail
         WHERE idtype = p_idtype::citext AND nullity = 0
         ORDER BY idid LIMIT 1 FOR UPDATE;
    END IF;
    IF NOT FOUND THEN
        RAISE EXCEPTION '没有可用的编码规则：%', coalesce(nullif(p_idtype, ''), p_idrule, '')
            USING ERRCODE = 'P0002';
    END IF;

    SELECT lower(tablename::text), lower(fieldname::text) INTO t_table, t_field
      FROM inf_autoidtarget
     WHERE tablename = coalesce(p_table, '')::citext AND fieldname = coalesce(p_field, '')::citext;
    IF NOT FOUND THEN
        RAISE EXCEPTION '编号不能写入 %.%', p_table, p_field USING ERRCODE = '42501';
    END IF;

    k := b_idmodekey(r.idmode::text, d);
    n := r.idcounter;
    IF r.idmode <> '0' AND r.idmodekey <> k::citext THEN
        n := 0;
    END IF;

    LOOP
        n := n + 1;
        v := b_expandidrule(r.idrule::text, n, r.maxvalue, d, p_usercode, p_typecode);
        EXECUTE format('SELECT EXISTS (SELECT 1 FROM %I WHERE %I = $1::citext)', t_table, t_field)
            INTO used USING v;
        EXIT WHEN NOT used;
        -- A rule without a counter gives the same number again and again.
        IF position('<X>' IN r.idrule::text) = 0 THEN
            RAISE EXCEPTION '编号 % 已被使用', v USING ERRCODE = '23505';
        END IF;
    END LOOP;

    UPDATE inf_autoiddetail SET idcounter = n, idmodekey = k WHERE idid = r.idid;
    RETURN v;
END
$$;
