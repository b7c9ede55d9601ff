-- A draw checked against a table advances the counter in the one statement
-- that locks its row, as a draw without a table does, and checks the number
-- with a statement planned once: job numbers are drawn all day. Only when
-- the number is already stored does it move on and store the counter again.
CREATE OR REPLACE FUNCTION b_zdbm(p_idtype text, p_usercode text, p_typecode text, p_idrule text,
                                  p_table text, p_field text) RETURNS text
LANGUAGE plpgsql AS $$
DECLARE
    r       inf_autoiddetail%ROWTYPE;
    d       timestamp := localtimestamp;
    n       bigint;
    v       text;
    t_table text;
    t_field text;
    used    boolean;
    moved   boolean := false;
    checked boolean := coalesce(p_table, '') <> '' OR coalesce(p_field, '') <> '';
BEGIN
    IF checked THEN
        SELECT lower(tablename::text), lower(fieldname::text) INTO t_table, t_field
          FROM inf_autoidtarget
         WHERE tablename = coalesce(p_table, '')::citext AND fieldname = coalesce(p_field, '')::citext;
        IF NOT FOUND THEN
            RAISE EXCEPTION '编号不能写入 %.%', p_table, p_field USING ERRCODE = '42501';
        END IF;
    END IF;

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
    n := r.idcounter;
    v := b_expandidrule(r.idrule::text, n, r.maxvalue, d, p_usercode, p_typecode);
    IF NOT checked THEN
        RETURN v;
    END IF;

    LOOP
        IF t_table = 'a_gzzb' AND t_field = 'gzh' THEN
            SELECT EXISTS (SELECT 1 FROM a_gzzb WHERE gzh = v::citext) INTO used;
        ELSE
            EXECUTE format('SELECT EXISTS (SELECT 1 FROM %I WHERE %I = $1::citext)', t_table, t_field)
                INTO used USING v;
        END IF;
        EXIT WHEN NOT used;
        -- A rule without a counter gives the same number again and again.
        IF position('<X>' IN r.idrule::text) = 0 THEN
            RAISE EXCEPTION '编号 % 已被使用', v USING ERRCODE = '23505';
        END IF;
        n := n + 1;
        moved := true;
        v := b_expandidrule(r.idrule::text, n, r.maxvalue, d, p_usercode, p_typecode);
    END LOOP;
    IF moved THEN
        UPDATE inf_autoiddetail SET idcounter = n WHERE idid = r.idid;
    END IF;
    RETURN v;
END
$$;
