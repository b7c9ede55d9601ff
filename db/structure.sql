--
-- PostgreSQL database dump
--

--
-- Name: vt_internal; Type: SCHEMA; Schema: -; Owner: -
--

CREATE SCHEMA vt_internal;

--
-- Name: citext; Type: EXTENSION; Schema: -; Owner: -
--

CREATE EXTENSION IF NOT EXISTS citext WITH SCHEMA public;

--
-- Name: a_gzhfj_next_xh(public.citext); Type: FUNCTION; Schema: public; Owner: -
--

CREATE FUNCTION public.a_gzhfj_next_xh(p_job public.citext) RETURNS integer
    LANGUAGE sql
    SET search_path TO 'public', 'pg_temp'
    AS $$
    INSERT INTO a_gzhfj_no AS n (ywlsh, lastxh)
    SELECT p_job, COALESCE(MAX(xh), 0) + 1 FROM a_gzhfj WHERE ywlsh = p_job
    ON CONFLICT (ywlsh) DO UPDATE SET lastxh = GREATEST(n.lastxh + 1, excluded.lastxh)
    RETURNING lastxh
$$;

--
-- Name: a_gzhfj_number(); Type: FUNCTION; Schema: public; Owner: -
--

CREATE FUNCTION public.a_gzhfj_number() RETURNS trigger
    LANGUAGE plpgsql
    SET search_path TO 'public', 'pg_temp'
    SET enable_seqscan TO 'off'
    AS $$
BEGIN
    IF NEW.xh IS NULL OR NEW.xh <= 0 THEN
        NEW.xh := a_gzhfj_next_xh(NEW.ywlsh);
    ELSE
        UPDATE a_gzhfj_no SET lastxh = NEW.xh WHERE ywlsh = NEW.ywlsh AND lastxh < NEW.xh;
    END IF;
    RETURN NEW;
END
$$;

--
-- Name: autoexchgrate(text, date); Type: FUNCTION; Schema: public; Owner: -
--

CREATE FUNCTION public.autoexchgrate(p_expenseid text, p_date date) RETURNS void
    LANGUAGE plpgsql
    SET search_path TO 'public', 'pg_temp'
    AS $$
DECLARE
    v_curr  citext;
    v_erids numeric[];
BEGIN
    SELECT expensecurrid INTO v_curr FROM bus_expense WHERE expenseid = p_expenseid::citext;
    IF NOT FOUND THEN
        RETURN;
    END IF;
    SELECT coalesce(array_agg(e.erid::numeric), '{}') INTO v_erids
      FROM (SELECT DISTINCT scur FROM inf_exchangerate WHERE ycur = v_curr) s
     CROSS JOIN LATERAL settle_rate_entries(v_curr, s.scur, p_date) e;
    INSERT INTO bus_expensechgrate (expenseid, erid, ycur, scur, norm, rateofexchange, delflag)
    SELECT p_expenseid, r.erid, r.ycur, r.scur, r.norm, r.rateofexchange, 0
      FROM inf_exchangerate r
     WHERE r.erid = ANY (v_erids)
    ON CONFLICT (expenseid, erid) DO UPDATE
       SET ycur = excluded.ycur, scur = excluded.scur, norm = excluded.norm,
           rateofexchange = excluded.rateofexchange, delflag = 0;
    UPDATE bus_expensechgrate c SET delflag = 1
     WHERE c.expenseid = p_expenseid::citext AND c.delflag = 0
       AND NOT (c.erid = ANY (v_erids));
END $$;

--
-- Name: b_expandidrule(text, bigint, integer, timestamp without time zone, text, text); Type: FUNCTION; Schema: public; Owner: -
--

CREATE FUNCTION public.b_expandidrule(p_rule text, p_counter bigint, p_digits integer, p_date timestamp without time zone, p_usercode text, p_typecode text) RETURNS text
    LANGUAGE sql STABLE PARALLEL SAFE
    SET search_path TO 'public', 'pg_temp'
    AS $$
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

--
-- Name: b_idmodekey(text, timestamp without time zone); Type: FUNCTION; Schema: public; Owner: -
--

CREATE FUNCTION public.b_idmodekey(p_mode text, p_date timestamp without time zone) RETURNS text
    LANGUAGE sql STABLE PARALLEL SAFE
    SET search_path TO 'public', 'pg_temp'
    AS $$
    SELECT CASE p_mode WHEN '1' THEN to_char(p_date, 'YYYY')
                       WHEN '2' THEN to_char(p_date, 'MM')
                       WHEN '3' THEN to_char(p_date, 'DD')
                       ELSE '' END
$$;

--
-- Name: b_joblocked(text); Type: FUNCTION; Schema: public; Owner: -
--

CREATE FUNCTION public.b_joblocked(p_ywlsh text) RETURNS boolean
    LANGUAGE sql STABLE PARALLEL SAFE
    SET search_path TO 'public', 'pg_temp'
    AS $$
    SELECT coalesce((
        SELECT CASE s.stype
                   WHEN 1 THEN g.lrsj IS NOT NULL AND s.skey > 0
                               AND g.lrsj + s.skey * interval '1 hour' <= localtimestamp
                   WHEN 2 THEN EXISTS (SELECT 1 FROM inf_busiflowstate st
                                         JOIN inf_busiflowstate cur
                                           ON cur.busid = st.busid AND cur.cname = g.gzhztmc
                                        WHERE st.bfsid = s.skey AND cur.sorder >= st.sorder)
                   ELSE false END
          FROM a_gzzb g
          JOIN inf_modifyset s
            ON s.busid = CASE g.ywlx WHEN '空运出口' THEN 0 WHEN '空运进口' THEN 1 END
         WHERE g.ywlsh = p_ywlsh::citext), false)
$$;

--
-- Name: b_pzbm(text, text, text, text); Type: FUNCTION; Schema: public; Owner: -
--

CREATE FUNCTION public.b_pzbm(p_idtype text, p_usercode text, p_typecode text, p_kjq text) RETURNS text
    LANGUAGE plpgsql
    SET search_path TO 'public', 'pg_temp'
    AS $_$
DECLARE
    r inf_autoiddetail%ROWTYPE;
    n bigint;
    d timestamp := localtimestamp;
    v text;
BEGIN
    SELECT * INTO r FROM inf_autoiddetail
     WHERE idtype = coalesce(p_idtype, '')::citext AND nullity = 0
     ORDER BY idid LIMIT 1 FOR UPDATE;
    IF NOT FOUND THEN
        RAISE EXCEPTION '没有可用的编码规则：%', coalesce(p_idtype, '') USING ERRCODE = 'P0002';
    END IF;
    IF coalesce(p_kjq, '') ~ '^[0-9]{4}(0[1-9]|1[0-2])$' THEN
        d := to_timestamp(p_kjq || '01', 'YYYYMMDD')::timestamp;
    END IF;
    LOOP
        INSERT INTO inf_autoidperiod AS p (idid, kjq, idcounter)
        VALUES (r.idid, coalesce(p_kjq, ''), 1)
        ON CONFLICT (idid, kjq) DO UPDATE SET idcounter = p.idcounter + 1
        RETURNING p.idcounter INTO n;
        v := b_expandidrule(r.idrule::text, n, r.maxvalue, d, p_usercode, p_typecode);
        EXIT WHEN NOT EXISTS (SELECT 1 FROM f_pz WHERE pzbh = v::citext);
        IF position('<X>' IN r.idrule::text) = 0 THEN
            RAISE EXCEPTION '编号 % 已被使用', v USING ERRCODE = '23505';
        END IF;
    END LOOP;
    RETURN v;
END
$_$;

--
-- Name: b_zdbm(text, text, text, text, text, text); Type: FUNCTION; Schema: public; Owner: -
--

CREATE FUNCTION public.b_zdbm(p_idtype text, p_usercode text, p_typecode text, p_idrule text, p_table text, p_field text) RETURNS text
    LANGUAGE plpgsql
    SET search_path TO 'public', 'pg_temp'
    AS $_$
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
$_$;

--
-- Name: bill_line_fill(); Type: FUNCTION; Schema: public; Owner: -
--

CREATE FUNCTION public.bill_line_fill() RETURNS trigger
    LANGUAGE plpgsql
    SET search_path TO 'public', 'pg_temp'
    AS $$
DECLARE
    v_curr citext;
    v_day date;
BEGIN
    IF NEW.bdelflag = 0
       AND (TG_OP = 'INSERT' OR NEW.settledamount IS NULL
            OR (NEW.accountid, NEW.expenseid, NEW.bdelflag, NEW.settledamount)
               IS DISTINCT FROM (OLD.accountid, OLD.expenseid, OLD.bdelflag, OLD.settledamount)) THEN
        SELECT accountcurr, operatordate::date INTO v_curr, v_day FROM bus_account WHERE accountid = NEW.accountid;
        IF FOUND THEN
            NEW.settledamount := settle_fill_line_amount(NEW.expenseid, v_curr, v_day);
        END IF;
    END IF;
    RETURN NEW;
END
$$;

--
-- Name: bill_lines_net(public.citext); Type: FUNCTION; Schema: public; Owner: -
--

CREATE FUNCTION public.bill_lines_net(p_bill public.citext) RETURNS numeric
    LANGUAGE plpgsql STABLE PARALLEL SAFE
    SET search_path TO 'public', 'pg_temp'
    SET plan_cache_mode TO 'force_custom_plan'
    AS $$
BEGIN
    RETURN (SELECT coalesce(sum(CASE WHEN coalesce((SELECT e.binorout FROM bus_expense e WHERE e.expenseid = d.expenseid), 0) = 0
                                     THEN 1 ELSE -1 END * coalesce(d.settledamount, 0)), 0)
              FROM bus_accountdetail d
             WHERE d.accountid = p_bill AND d.bdelflag = 0);
END
$$;

--
-- Name: bill_lines_seen(public.citext); Type: FUNCTION; Schema: public; Owner: -
--

CREATE FUNCTION public.bill_lines_seen(p_bill public.citext) RETURNS TABLE(expenseid public.citext, stamp bigint, currency public.citext, amount numeric)
    LANGUAGE plpgsql STABLE PARALLEL SAFE
    SET search_path TO 'public', 'pg_temp'
    AS $$
BEGIN
    RETURN QUERY
    SELECT g.expenseid, settle_line_stamp(g.expenseid, g.xmin, e.xmin), e.expensecurrid, e.expensesum
      FROM bus_accountdetail g JOIN bus_expense e ON e.expenseid = g.expenseid
     WHERE g.accountid = p_bill AND g.bdelflag = 0;
END
$$;

--
-- Name: c_hycclphwmx_next_xh(public.citext); Type: FUNCTION; Schema: public; Owner: -
--

CREATE FUNCTION public.c_hycclphwmx_next_xh(p_key public.citext) RETURNS integer
    LANGUAGE sql
    SET search_path TO 'public', 'pg_temp'
    AS $$
    INSERT INTO c_hycclphwmx_no AS n (jzxxh, lastxh)
    SELECT p_key, COALESCE(MAX(xh), 0) + 1 FROM c_hycclphwmx WHERE jzxxh = p_key
    ON CONFLICT (jzxxh) DO UPDATE SET lastxh = GREATEST(n.lastxh + 1, excluded.lastxh)
    RETURNING lastxh
$$;

--
-- Name: c_hycclphwmx_number(); Type: FUNCTION; Schema: public; Owner: -
--

CREATE FUNCTION public.c_hycclphwmx_number() RETURNS trigger
    LANGUAGE plpgsql
    SET search_path TO 'public', 'pg_temp'
    SET enable_seqscan TO 'off'
    AS $$
BEGIN
    IF NEW.xh IS NULL OR NEW.xh <= 0 THEN
        NEW.xh := c_hycclphwmx_next_xh(NEW.jzxxh);
    ELSE
        UPDATE c_hycclphwmx_no SET lastxh = NEW.xh WHERE jzxxh = NEW.jzxxh AND lastxh < NEW.xh;
    END IF;
    RETURN NEW;
END
$$;

--
-- Name: carry_fee_cancel_audit_right(); Type: FUNCTION; Schema: public; Owner: -
--

CREATE FUNCTION public.carry_fee_cancel_audit_right() RETURNS void
    LANGUAGE sql
    SET search_path TO 'public', 'pg_temp'
    AS $$
    INSERT INTO inf_qxtemp (cmdcodeid, roleid)
    SELECT n.codeid, t.roleid
      FROM inf_qxtemp t
      JOIN inf_modecmd o ON o.codeid = t.cmdcodeid AND o.modecode = '00070005' AND o.type = 0
      JOIN (VALUES ('D', 'T'), ('E', 'W')) AS p (old, new) ON o.cmdkey = p.old
      JOIN inf_modecmd n ON n.modecode = '00070005' AND n.type = 0 AND n.cmdkey = p.new
    ON CONFLICT DO NOTHING;
    UPDATE inf_role_mode m
       SET cmdcode = m.cmdcode || (SELECT string_agg(';' || p.new || '0', '' ORDER BY p.new)
                                     FROM (VALUES ('D', 'T'), ('E', 'W')) AS p (old, new)
                                    WHERE position(';' || p.old || '0' IN m.cmdcode) > 0
                                      AND position(';' || p.new || '0' IN m.cmdcode) = 0)
     WHERE m.modecode = '00070005'
       AND EXISTS (SELECT 1 FROM (VALUES ('D', 'T'), ('E', 'W')) AS p (old, new)
                    WHERE position(';' || p.old || '0' IN m.cmdcode) > 0
                      AND position(';' || p.new || '0' IN m.cmdcode) = 0);
$$;

--
-- Name: carry_payable_confirm_right(); Type: FUNCTION; Schema: public; Owner: -
--

CREATE FUNCTION public.carry_payable_confirm_right() RETURNS void
    LANGUAGE sql
    SET search_path TO 'public', 'pg_temp'
    AS $$
    INSERT INTO inf_qxtemp (cmdcodeid, roleid)
    SELECT q.codeid, t.roleid
      FROM inf_qxtemp t
      JOIN inf_modecmd f ON f.codeid = t.cmdcodeid AND f.modecode = '00070005' AND f.cmdkey = 'F' AND f.type BETWEEN 1 AND 3
      JOIN inf_modecmd q ON q.modecode = '00070005' AND q.cmdkey = 'Q' AND q.type = f.type
    ON CONFLICT DO NOTHING;
    UPDATE inf_role_mode m
       SET cmdcode = m.cmdcode || (SELECT string_agg(';Q' || d, '' ORDER BY d)
                                     FROM generate_series(1, 3) AS d
                                    WHERE position(';F' || d IN m.cmdcode) > 0
                                      AND position(';Q' || d IN m.cmdcode) = 0)
     WHERE m.modecode = '00070005'
       AND EXISTS (SELECT 1 FROM generate_series(1, 3) AS d
                    WHERE position(';F' || d IN m.cmdcode) > 0 AND position(';Q' || d IN m.cmdcode) = 0);
$$;

--
-- Name: company_receiving_account(); Type: FUNCTION; Schema: public; Owner: -
--

CREATE FUNCTION public.company_receiving_account() RETURNS text
    LANGUAGE sql STABLE PARALLEL SAFE
    SET search_path TO 'public', 'pg_temp'
    AS $$
    SELECT coalesce((SELECT concat_ws(' ', nullif(btrim(k.khyh), ''), nullif(btrim(k.zh), ''))
                       FROM inf_baseinfcwxx k
                      ORDER BY k.id
                      LIMIT 1), '')
$$;

--
-- Name: compute_period_balances(text, text); Type: FUNCTION; Schema: public; Owner: -
--

CREATE FUNCTION public.compute_period_balances(p_kjq text, p_variant text DEFAULT 'close'::text) RETURNS integer
    LANGUAGE plpgsql SECURITY DEFINER
    SET search_path TO 'public', 'pg_temp'
    AS $_$
DECLARE
    v_csny citext;
    v_csh citext;
    v_prev text;
    v_from_csz boolean;
    v_large boolean;
    v_marks integer;
    v_whole boolean;
    v_done boolean;
    v_accounts citext[];
    n integer;
BEGIN
    IF coalesce(p_kjq, '') !~ '^[0-9]{4}(0[1-9]|1[0-2])$' THEN
        RAISE EXCEPTION '会计期“%”不正确！', coalesce(p_kjq, '') USING ERRCODE = 'P0001';
    END IF;
    IF NOT EXISTS (SELECT 1 FROM f_kjq WHERE kjq = p_kjq::citext) THEN
        RAISE EXCEPTION '会计期“%”不存在！', p_kjq USING ERRCODE = 'P0001';
    END IF;
    PERFORM pg_advisory_xact_lock(hashtext('vantorra:f_jzmx:' || p_kjq));
    SELECT trim(csny), trim(csh) INTO v_csny, v_csh FROM inf_baseinf ORDER BY id LIMIT 1;
    IF p_variant = 'carry' THEN
        v_from_csz := coalesce(v_csh, '') = '1';
    ELSE
        IF coalesce(v_csny, '') = '' THEN
            RAISE EXCEPTION '没有设置总帐的起始会计期，不能计算余额！' USING ERRCODE = 'P0001';
        END IF;
        v_from_csz := p_kjq::citext <= v_csny;
    END IF;
    v_prev := f_kjq_previous(p_kjq);
    -- Through the key's order: a plain EXISTS is planned as a scan of the
    -- table, and a period's rows lie at its end.
    IF NOT v_from_csz
       AND (SELECT kmdm FROM f_jzmx WHERE dqrq = v_prev::citext ORDER BY dqrq, kmdm LIMIT 1) IS NULL THEN
        RAISE EXCEPTION '上一会计期（%）的余额尚未计算，不能计算本期余额！', v_prev USING ERRCODE = 'P0001';
    END IF;

    -- The marks go before anything is read: a write committed after this
    -- point leaves its mark for the next computation.
    WITH d AS (DELETE FROM f_jzmx_stale WHERE dqrq = p_kjq::citext RETURNING kmdm)
    SELECT count(*), coalesce(bool_or(kmdm IS NULL), false), array_agg(DISTINCT kmdm) FILTER (WHERE kmdm IS NOT NULL)
      INTO v_marks, v_whole, v_accounts FROM d;
    -- A period whose rows were all removed with the triggers off is not
    -- taken as computed.
    SELECT d.n INTO n FROM f_jzmx_done d
     WHERE d.dqrq = p_kjq::citext AND d.qc_csz = v_from_csz
       AND (SELECT j.kmdm FROM f_jzmx j WHERE j.dqrq = p_kjq::citext ORDER BY j.dqrq, j.kmdm LIMIT 1) IS NOT NULL;
    v_done := FOUND;
    IF v_done AND v_marks = 0 THEN
        RETURN n;
    END IF;
    -- Only a few accounts changed: only they are summed (a large period
    -- through the lines' account indexes) and compared.
    IF NOT (v_done AND NOT v_whole AND cardinality(v_accounts) <= 200) THEN
        v_accounts := NULL;
    END IF;

    -- More than a few thousand live vouchers: the sums are worth parallel
    -- workers, which only CREATE TABLE AS may use inside a write.
    v_large := v_accounts IS NULL AND (SELECT count(*) FROM (SELECT 1 FROM f_pz WHERE kjq = p_kjq::citext AND zt = 0 LIMIT 2001) x) > 2000;
    IF to_regclass('pg_temp.f_jzmx_sums') IS NOT NULL THEN
        DROP TABLE pg_temp.f_jzmx_sums;
    END IF;
    IF v_large THEN
        CREATE TEMP TABLE f_jzmx_sums ON COMMIT DROP AS
            SELECT v.k, sum(v.d) AS d, sum(v.c) AS c
              FROM f_pz z
              JOIN f_pzmx m ON m.pzbh = z.pzbh
             CROSS JOIN LATERAL (VALUES (m.jfkmdm, m.jfje, 0::numeric), (m.dfkmdm, 0::numeric, m.dfje)) AS v (k, d, c)
             WHERE z.kjq = p_kjq::citext AND z.zt = 0 AND m.zt = 0 AND v.k <> ''
             GROUP BY v.k;
        ANALYZE pg_temp.f_jzmx_sums;
    END IF;

    -- The period's own writes do not mark it again.
    PERFORM set_config('vantorra.balances_period', p_kjq, true);
    -- A chart that changed marks the period whole.
    IF v_accounts IS NULL THEN
        DELETE FROM f_jzmx j
         WHERE j.dqrq = p_kjq::citext
           AND NOT EXISTS (SELECT 1 FROM f_km k JOIN f_kmlb b ON b.lbmc = k.kmlb WHERE k.kmdm = j.kmdm);
        SELECT count(*) INTO n FROM f_km k JOIN f_kmlb b ON b.lbmc = k.kmlb;
    END IF;

    -- The statement's text is made of these fixed pieces only; the values
    -- are bound. The changed accounts also bound every read of balance rows
    -- to their keys, whatever the statistics say of the period's rows.
    EXECUTE format($q$
        WITH s AS (%s),
        c AS MATERIALIZED (
            SELECT k.kmdm, o.qc,
                   o.qc + CASE WHEN b.lbdm IN ('1', '5', '6') THEN coalesce(s.d, 0) - coalesce(s.c, 0)
                               ELSE coalesce(s.c, 0) - coalesce(s.d, 0) END AS qm,
                   coalesce(s.d, 0) AS d, coalesce(s.c, 0) AS c
              FROM f_km k
              JOIN f_kmlb b ON b.lbmc = k.kmlb
              LEFT JOIN s ON s.k = k.kmdm
              %s
             CROSS JOIN LATERAL (SELECT CASE WHEN r.kmdm IS NULL THEN coalesce(k.csz, 0) ELSE r.qmye END AS qc) AS o
             WHERE $4::citext[] IS NULL OR k.kmdm = ANY ($4::citext[])),
        x AS MATERIALIZED (
            SELECT c.*, j.kmdm IS NOT NULL AS present, j.ctid AS row_id
              FROM c
              LEFT JOIN f_jzmx j ON j.dqrq = $1::citext AND j.kmdm = c.kmdm
                                    AND ($4::citext[] IS NULL OR j.kmdm = ANY ($4::citext[]))
             WHERE j.kmdm IS NULL OR (j.qcye, j.qmye, j.jfje, j.dfje) IS DISTINCT FROM (c.qc, c.qm, c.d, c.c)),
        u AS (
            UPDATE f_jzmx j SET qcye = x.qc, qmye = x.qm, jfje = x.d, dfje = x.c
              FROM x
             WHERE x.present AND j.ctid = x.row_id AND j.dqrq = $1::citext AND j.kmdm = x.kmdm)
        INSERT INTO f_jzmx (dqrq, kmdm, qcye, qmye, jfje, dfje)
        SELECT $1, x.kmdm, x.qc, x.qm, x.d, x.c FROM x WHERE NOT x.present
        $q$,
        CASE WHEN v_large THEN 'SELECT k, d, c FROM pg_temp.f_jzmx_sums'
             ELSE $s$SELECT v.k, sum(v.d) AS d, sum(v.c) AS c
                       FROM f_pz z
                       JOIN f_pzmx m ON m.pzbh = z.pzbh
                      CROSS JOIN LATERAL (VALUES (m.jfkmdm, m.jfje, 0::numeric), (m.dfkmdm, 0::numeric, m.dfje))
                            AS v (k, d, c)
                      WHERE z.kjq = $1::citext AND z.zt = 0 AND m.zt = 0 AND v.k <> ''
                        AND ($4::citext[] IS NULL
                             OR ((m.jfkmdm = ANY ($4::citext[]) OR m.dfkmdm = ANY ($4::citext[]))
                                 AND v.k = ANY ($4::citext[])))
                      GROUP BY v.k$s$ END,
        -- A few accounts: each one's previous closing row by the whole key.
        CASE WHEN v_accounts IS NULL
             THEN 'LEFT JOIN f_jzmx r ON NOT $3 AND r.dqrq = $2::citext AND r.kmdm = k.kmdm'
             ELSE 'LEFT JOIN LATERAL (SELECT r.kmdm, r.qmye FROM f_jzmx r
                                       WHERE r.dqrq = $2::citext AND r.kmdm = k.kmdm OFFSET 0) r ON NOT $3' END)
        USING p_kjq, v_prev, v_from_csz, v_accounts;
    PERFORM set_config('vantorra.balances_period', '', true);
    INSERT INTO f_jzmx_done (dqrq, qc_csz, n) VALUES (p_kjq, v_from_csz, n)
        ON CONFLICT (dqrq) DO UPDATE SET qc_csz = EXCLUDED.qc_csz, n = EXCLUDED.n;
    RETURN n;
END
$_$;

--
-- Name: customer_granted(public.citext); Type: FUNCTION; Schema: public; Owner: -
--

CREATE FUNCTION public.customer_granted(p_userid public.citext) RETURNS SETOF public.citext
    LANGUAGE sql STABLE STRICT PARALLEL SAFE
    SET search_path TO 'public', 'pg_temp'
    AS $$
    SELECT s.khbm FROM d_sqkh s WHERE s.yhdm = p_userid
$$;

--
-- Name: customer_visible(public.citext, smallint, public.citext); Type: FUNCTION; Schema: public; Owner: -
--

CREATE FUNCTION public.customer_visible(p_khbm public.citext, p_chkwtdw smallint, p_userid public.citext) RETURNS boolean
    LANGUAGE sql STABLE PARALLEL SAFE
    SET search_path TO 'public', 'pg_temp'
    AS $$
    SELECT customer_visible_if(p_chkwtdw, p_khbm IN (SELECT customer_granted(p_userid)))
$$;

--
-- Name: customer_visible_if(smallint, boolean); Type: FUNCTION; Schema: public; Owner: -
--

CREATE FUNCTION public.customer_visible_if(p_chkwtdw smallint, p_granted boolean) RETURNS boolean
    LANGUAGE sql IMMUTABLE PARALLEL SAFE
    RETURN ((COALESCE((p_chkwtdw)::integer, 0) <> 1) OR COALESCE(p_granted, false));

--
-- Name: document_currency_required(); Type: FUNCTION; Schema: public; Owner: -
--

CREATE FUNCTION public.document_currency_required() RETURNS trigger
    LANGUAGE plpgsql
    SET search_path TO 'public', 'pg_temp'
    SET enable_seqscan TO 'off'
    AS $$
DECLARE
    v_column text := TG_ARGV[0];
    v_new text := btrim(coalesce(to_jsonb(NEW) ->> v_column, ''));
    v_word text;
    v_number text;
BEGIN
    IF v_new <> '' OR (TG_OP = 'UPDATE' AND btrim(coalesce(to_jsonb(OLD) ->> v_column, '')) = '') THEN
        RETURN NEW;
    END IF;
    IF TG_TABLE_NAME = 'bus_invoice' THEN
        v_word := CASE WHEN upper(btrim(coalesce(to_jsonb(NEW) ->> 'opertype', ''))) IN ('', 'INVOICE') THEN '发票' ELSE '帐单' END;
        v_number := coalesce(to_jsonb(NEW) ->> 'invoiceid', '');
    ELSE
        v_word := CASE WHEN TG_TABLE_NAME = 'bus_statementaccount' THEN '对帐单' ELSE '帐单' END;
        v_number := coalesce(to_jsonb(NEW) ->> 'accountid', '');
    END IF;
    RAISE EXCEPTION '% % 没有币种，不能保存：请先选择%币种！', v_word, v_number, v_word
        USING ERRCODE = 'P0001';
END
$$;

--
-- Name: f_bb_fetch(text, text, text); Type: FUNCTION; Schema: public; Owner: -
--

CREATE FUNCTION public.f_bb_fetch(p_kjq text, p_kmdm text, p_qusfs text) RETURNS numeric
    LANGUAGE plpgsql STABLE PARALLEL SAFE
    SET search_path TO 'public', 'pg_temp'
    AS $$
DECLARE
    y integer := left(p_kjq, 4)::integer;
    nn text := right(p_kjq, 2);
    col text;
    per text;
    months text[] := ARRAY['JAN', 'FEB', 'MAR', 'APR', 'MAY', 'JUN', 'JUL', 'AUG', 'SEP', 'OCT', 'NOV', 'DEC'];
    i integer;
    r numeric;
BEGIN
    -- An item whose code is no account code, or names no account, gets no figure.
    IF length(coalesce(p_kmdm, '')) NOT IN (3, 7, 10)
       OR NOT EXISTS (SELECT 1 FROM f_km a WHERE left(a.kmdm, length(p_kmdm)) = p_kmdm::citext) THEN
        RETURN NULL;
    END IF;
    CASE upper(trim(coalesce(p_qusfs, '')))
        WHEN '期初余额', '本期期初' THEN col := 'qcye'; per := p_kjq;
        WHEN '本期借方' THEN col := 'jfje'; per := p_kjq;
        WHEN '本期贷方' THEN col := 'dfje'; per := p_kjq;
        WHEN '年初数' THEN col := 'qcye'; per := y::text || '01';
        WHEN '期末数', '本期数', '本年累计数' THEN col := 'qmye'; per := p_kjq;
        WHEN '上年同期累计数' THEN col := 'qmye'; per := (y - 1)::text || nn;
        ELSE
            i := array_position(months, upper(trim(coalesce(p_qusfs, ''))));
            IF i IS NULL THEN
                RETURN NULL;
            END IF;
            col := 'qmye'; per := y::text || lpad(i::text, 2, '0');
    END CASE;
    SELECT coalesce(sum(CASE col WHEN 'qcye' THEN j.qcye WHEN 'jfje' THEN j.jfje
                                 WHEN 'dfje' THEN j.dfje ELSE j.qmye END), 0)
      INTO r
      FROM f_jzmx j
     WHERE j.dqrq = per::citext AND left(j.kmdm, length(p_kmdm)) = p_kmdm::citext;
    RETURN r;
END
$$;

--
-- Name: f_jzczxx_write(text, text); Type: FUNCTION; Schema: public; Owner: -
--

CREATE FUNCTION public.f_jzczxx_write(p_user text, p_text text) RETURNS void
    LANGUAGE plpgsql
    SET search_path TO 'public', 'pg_temp'
    AS $$
BEGIN
    INSERT INTO f_jzczxx (code, czry, czbz, czsj, yx)
    VALUES (b_zdbm('JZCode', '', '', '', '', ''), upper(coalesce(p_user, '')), upper(p_text), localtimestamp(0), 1);
END
$$;

--
-- Name: f_jzmx_keep_closed(); Type: FUNCTION; Schema: public; Owner: -
--

CREATE FUNCTION public.f_jzmx_keep_closed() RETURNS trigger
    LANGUAGE plpgsql
    SET search_path TO 'public', 'pg_temp'
    AS $$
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

--
-- Name: f_jzmx_mark_all_balances(); Type: FUNCTION; Schema: public; Owner: -
--

CREATE FUNCTION public.f_jzmx_mark_all_balances() RETURNS trigger
    LANGUAGE plpgsql
    SET search_path TO 'public', 'pg_temp'
    AS $$
BEGIN
    INSERT INTO f_jzmx_stale (dqrq) SELECT kjq FROM f_kjq;
    RETURN NULL;
END
$$;

--
-- Name: f_jzmx_mark_balances(); Type: FUNCTION; Schema: public; Owner: -
--

CREATE FUNCTION public.f_jzmx_mark_balances() RETURNS trigger
    LANGUAGE plpgsql
    SET search_path TO 'public', 'pg_temp'
    AS $$
DECLARE
    v_own text := coalesce(current_setting('vantorra.balances_period', true), '');
BEGIN
    -- Each transition table exists only for its own operations.
    IF TG_OP <> 'INSERT' THEN
        IF (SELECT count(*) FROM old_rows) > 200 THEN
            INSERT INTO f_jzmx_stale (dqrq)
            SELECT t.p FROM (SELECT DISTINCT dqrq FROM old_rows) g
             CROSS JOIN LATERAL (VALUES (f_kjq_next(g.dqrq::text)), (CASE WHEN g.dqrq <> v_own THEN g.dqrq::text END)) AS t (p)
             WHERE t.p IS NOT NULL;
        ELSE
            INSERT INTO f_jzmx_stale (dqrq, kmdm)
            SELECT t.p, r.kmdm FROM old_rows r
             CROSS JOIN LATERAL (VALUES (f_kjq_next(r.dqrq::text)), (CASE WHEN r.dqrq <> v_own THEN r.dqrq::text END)) AS t (p)
             WHERE t.p IS NOT NULL;
        END IF;
    END IF;
    IF TG_OP <> 'DELETE' THEN
        IF (SELECT count(*) FROM new_rows) > 200 THEN
            INSERT INTO f_jzmx_stale (dqrq)
            SELECT t.p FROM (SELECT DISTINCT dqrq FROM new_rows) g
             CROSS JOIN LATERAL (VALUES (f_kjq_next(g.dqrq::text)), (CASE WHEN g.dqrq <> v_own THEN g.dqrq::text END)) AS t (p)
             WHERE t.p IS NOT NULL;
        ELSE
            INSERT INTO f_jzmx_stale (dqrq, kmdm)
            SELECT t.p, r.kmdm FROM new_rows r
             CROSS JOIN LATERAL (VALUES (f_kjq_next(r.dqrq::text)), (CASE WHEN r.dqrq <> v_own THEN r.dqrq::text END)) AS t (p)
             WHERE t.p IS NOT NULL;
        END IF;
    END IF;
    RETURN NULL;
END
$$;

--
-- Name: f_jzmx_period_exists(); Type: FUNCTION; Schema: public; Owner: -
--

CREATE FUNCTION public.f_jzmx_period_exists() RETURNS trigger
    LANGUAGE plpgsql
    SET search_path TO 'public', 'pg_temp'
    AS $$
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

--
-- Name: f_kjq_close(text, integer, text); Type: FUNCTION; Schema: public; Owner: -
--

CREATE FUNCTION public.f_kjq_close(p_kjq text, p_shown_jz integer, p_user text) RETURNS void
    LANGUAGE plpgsql SECURITY DEFINER
    SET search_path TO 'public', 'pg_temp'
    AS $$
BEGIN
    PERFORM f_ledger_lock();
    PERFORM f_kjq_close_locked(p_kjq, p_shown_jz, p_user, '结帐会计期：' || coalesce(p_kjq, ''), 'close');
END
$$;

--
-- Name: f_kjq_close_locked(text, integer, text, text, text); Type: FUNCTION; Schema: public; Owner: -
--

CREATE FUNCTION public.f_kjq_close_locked(p_kjq text, p_shown_jz integer, p_user text, p_log text, p_variant text) RETURNS void
    LANGUAGE plpgsql
    SET search_path TO 'public', 'pg_temp'
    AS $$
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

--
-- Name: f_kjq_create_year(integer); Type: FUNCTION; Schema: public; Owner: -
--

CREATE FUNCTION public.f_kjq_create_year(p_year integer) RETURNS void
    LANGUAGE plpgsql SECURITY DEFINER
    SET search_path TO 'public', 'pg_temp'
    AS $$
BEGIN
    IF p_year IS NULL OR p_year < 1900 OR p_year > 9999 THEN
        RAISE EXCEPTION '会计年度（%）不正确！', coalesce(p_year::text, '') USING ERRCODE = 'P0001';
    END IF;
    PERFORM f_ledger_lock();
    IF EXISTS (SELECT 1 FROM f_kjq WHERE left(kjq, 4) = p_year::text) THEN
        RAISE EXCEPTION '会计年度（%）已经存在,不能再次的创建。', p_year USING ERRCODE = 'P0001';
    END IF;
    INSERT INTO f_kjq (kjq, kjqmc, jz, maxvalue)
    SELECT p_year::text || lpad(m::text, 2, '0'), p_year::text || '年第' || m || '期', 0, 0
      FROM generate_series(1, 12) AS m;
END
$$;

--
-- Name: f_kjq_keep_balanced(); Type: FUNCTION; Schema: public; Owner: -
--

CREATE FUNCTION public.f_kjq_keep_balanced() RETURNS trigger
    LANGUAGE plpgsql
    SET search_path TO 'public', 'pg_temp'
    AS $$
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

--
-- Name: f_kjq_month_text(text); Type: FUNCTION; Schema: public; Owner: -
--

CREATE FUNCTION public.f_kjq_month_text(p text) RETURNS text
    LANGUAGE sql IMMUTABLE PARALLEL SAFE
    AS $$
    SELECT left(p, 4) || '年' || right(p, 2) || '月'
$$;

--
-- Name: f_kjq_next(text); Type: FUNCTION; Schema: public; Owner: -
--

CREATE FUNCTION public.f_kjq_next(p text) RETURNS text
    LANGUAGE sql IMMUTABLE PARALLEL SAFE
    AS $$
    SELECT CASE WHEN right(p, 2) = '12' THEN (left(p, 4)::int + 1)::text || '01'
                ELSE left(p, 4) || lpad((right(p, 2)::int + 1)::text, 2, '0') END
$$;

--
-- Name: f_kjq_previous(text); Type: FUNCTION; Schema: public; Owner: -
--

CREATE FUNCTION public.f_kjq_previous(p text) RETURNS text
    LANGUAGE sql IMMUTABLE PARALLEL SAFE
    AS $$
    SELECT CASE WHEN right(p, 2) = '01' THEN (left(p, 4)::int - 1)::text || '12'
                ELSE left(p, 4) || lpad((right(p, 2)::int - 1)::text, 2, '0') END
$$;

--
-- Name: f_kjq_reopen(text, text); Type: FUNCTION; Schema: public; Owner: -
--

CREATE FUNCTION public.f_kjq_reopen(p_kjq text, p_user text) RETURNS text
    LANGUAGE plpgsql SECURITY DEFINER
    SET search_path TO 'public', 'pg_temp'
    AS $$
BEGIN
    PERFORM f_ledger_lock();
    RETURN f_kjq_reopen_locked(p_kjq, p_user, '反结帐会计期：' || coalesce(p_kjq, ''));
END
$$;

--
-- Name: f_kjq_reopen_locked(text, text, text); Type: FUNCTION; Schema: public; Owner: -
--

CREATE FUNCTION public.f_kjq_reopen_locked(p_kjq text, p_user text, p_log text) RETURNS text
    LANGUAGE plpgsql
    SET search_path TO 'public', 'pg_temp'
    AS $$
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

--
-- Name: f_km_carried_balance(text); Type: FUNCTION; Schema: public; Owner: -
--

CREATE FUNCTION public.f_km_carried_balance(p_kmdm text) RETURNS text
    LANGUAGE sql STABLE PARALLEL SAFE
    SET search_path TO 'public', 'pg_temp'
    AS $$
    SELECT f_km_carried_balance(p_kmdm, true)
$$;

--
-- Name: f_km_carried_balance(text, boolean); Type: FUNCTION; Schema: public; Owner: -
--

CREATE FUNCTION public.f_km_carried_balance(p_kmdm text, p_deleting boolean) RETURNS text
    LANGUAGE plpgsql STABLE PARALLEL SAFE
    SET search_path TO 'public', 'pg_temp'
    AS $$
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

--
-- Name: f_km_keep_carried(); Type: FUNCTION; Schema: public; Owner: -
--

CREATE FUNCTION public.f_km_keep_carried() RETURNS trigger
    LANGUAGE plpgsql
    SET search_path TO 'public', 'pg_temp'
    SET enable_seqscan TO 'off'
    AS $$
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

--
-- Name: f_km_keep_category(); Type: FUNCTION; Schema: public; Owner: -
--

CREATE FUNCTION public.f_km_keep_category() RETURNS trigger
    LANGUAGE plpgsql
    SET search_path TO 'public', 'pg_temp'
    SET enable_seqscan TO 'off'
    AS $$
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

--
-- Name: f_km_keep_closed_opening(); Type: FUNCTION; Schema: public; Owner: -
--

CREATE FUNCTION public.f_km_keep_closed_opening() RETURNS trigger
    LANGUAGE plpgsql
    SET search_path TO 'public', 'pg_temp'
    SET enable_seqscan TO 'off'
    AS $$
BEGIN
    IF NEW.csz IS DISTINCT FROM OLD.csz
       AND EXISTS (SELECT 1 FROM f_jzmx j JOIN f_kjq k ON k.kjq = j.dqrq
                    WHERE j.kmdm = OLD.kmdm AND k.jz = 1) THEN
        RAISE EXCEPTION '该科目的起始会计期已经结帐，不能修改初始值！' USING ERRCODE = 'P0001';
    END IF;
    RETURN NEW;
END
$$;

--
-- Name: f_km_keep_used(); Type: FUNCTION; Schema: public; Owner: -
--

CREATE FUNCTION public.f_km_keep_used() RETURNS trigger
    LANGUAGE plpgsql
    SET search_path TO 'public', 'pg_temp'
    SET enable_seqscan TO 'off'
    AS $$
BEGIN
    IF (TG_OP = 'DELETE' OR NEW.kmdm IS DISTINCT FROM OLD.kmdm)
       AND EXISTS (SELECT 1 FROM f_pzmx WHERE jfkmdm = OLD.kmdm OR dfkmdm = OLD.kmdm) THEN
        RAISE EXCEPTION '该科目已经发生金额，不能删除或修改代码！' USING ERRCODE = '23503';
    END IF;
    IF TG_OP = 'DELETE' THEN
        RETURN OLD;
    END IF;
    RETURN NEW;
END
$$;

--
-- Name: f_km_opening_trial(); Type: FUNCTION; Schema: public; Owner: -
--

CREATE FUNCTION public.f_km_opening_trial(OUT debit numeric, OUT credit numeric) RETURNS record
    LANGUAGE sql STABLE PARALLEL SAFE
    SET search_path TO 'public', 'pg_temp'
    AS $$
    SELECT coalesce(sum(k.csz) FILTER (WHERE b.lbdm IN ('1', '5', '6')), 0),
           coalesce(sum(k.csz) FILTER (WHERE b.lbdm NOT IN ('1', '5', '6')), 0)
      FROM f_km k JOIN f_kmlb b ON b.lbmc = k.kmlb
$$;

--
-- Name: f_kmlb_keep_side(); Type: FUNCTION; Schema: public; Owner: -
--

CREATE FUNCTION public.f_kmlb_keep_side() RETURNS trigger
    LANGUAGE plpgsql
    SET search_path TO 'public', 'pg_temp'
    SET enable_seqscan TO 'off'
    AS $$
DECLARE
    v_kjq citext;
BEGIN
    SELECT j.dqrq INTO v_kjq FROM f_km m JOIN f_jzmx j ON j.kmdm = m.kmdm JOIN f_kjq k ON k.kjq = j.dqrq
     WHERE m.kmlb = OLD.lbmc AND k.jz = 1 ORDER BY j.dqrq DESC LIMIT 1;
    IF FOUND THEN
        RAISE EXCEPTION '科目类别“%”已有结帐月份（%）的科目余额，不能修改其类别%', OLD.lbmc, v_kjq,
            coalesce(TG_ARGV[0], '代码') USING ERRCODE = 'P0001';
    END IF;
    IF TG_OP = 'DELETE' THEN
        RETURN OLD;
    END IF;
    RETURN NEW;
END
$$;

--
-- Name: f_ledger_carry_forward(text, text); Type: FUNCTION; Schema: public; Owner: -
--

CREATE FUNCTION public.f_ledger_carry_forward(p_shown text, p_user text) RETURNS text
    LANGUAGE plpgsql SECURITY DEFINER
    SET search_path TO 'public', 'pg_temp'
    AS $$
DECLARE
    c text;
BEGIN
    PERFORM f_ledger_lock();
    c := f_ledger_open_month();
    IF c IS NULL THEN
        RAISE EXCEPTION '当前会计期没有设置！' USING ERRCODE = 'P0001';
    END IF;
    IF c IS DISTINCT FROM p_shown THEN
        RAISE EXCEPTION '当前会计期已经被他人改变，请刷新后再操作！' USING ERRCODE = 'P0001';
    END IF;
    IF NOT EXISTS (SELECT 1 FROM f_kjq WHERE kjq = c::citext) THEN
        RAISE EXCEPTION '会计期（%）还没有创建，请先创建会计年度！', f_kjq_month_text(c) USING ERRCODE = 'P0001';
    END IF;
    PERFORM f_kjq_close_locked(c, 0, p_user,
                               '从' || f_kjq_month_text(c) || '结转到' || f_kjq_month_text(f_kjq_next(c)), 'carry');
    RETURN f_kjq_next(c);
END
$$;

--
-- Name: f_ledger_lock(); Type: FUNCTION; Schema: public; Owner: -
--

CREATE FUNCTION public.f_ledger_lock() RETURNS void
    LANGUAGE sql
    SET search_path TO 'public', 'pg_temp'
    AS $$
    SELECT pg_advisory_xact_lock(hashtext('vantorra:ledger-periods'))
$$;

--
-- Name: f_ledger_open_month(); Type: FUNCTION; Schema: public; Owner: -
--

CREATE FUNCTION public.f_ledger_open_month() RETURNS text
    LANGUAGE sql STABLE PARALLEL SAFE
    SET search_path TO 'public', 'pg_temp'
    AS $_$
    SELECT CASE WHEN coalesce(trim(b.csh), '') = '1'
                     AND NOT EXISTS (SELECT 1 FROM f_kjq WHERE kjq = trim(b.dqny)::citext AND jz = 1)
                THEN trim(b.dqny)::text
                ELSE f_kjq_next(trim(b.dqny)::text) END
      FROM inf_baseinf b
     WHERE trim(coalesce(b.dqny, '')) ~ '^[0-9]{4}(0[1-9]|1[0-2])$'
     ORDER BY b.id LIMIT 1
$_$;

--
-- Name: f_ledger_step_back(text, text); Type: FUNCTION; Schema: public; Owner: -
--

CREATE FUNCTION public.f_ledger_step_back(p_shown text, p_user text) RETURNS text
    LANGUAGE plpgsql SECURITY DEFINER
    SET search_path TO 'public', 'pg_temp'
    AS $$
DECLARE
    c text;
    v_dqny text;
BEGIN
    PERFORM f_ledger_lock();
    c := f_ledger_open_month();
    IF c IS NULL THEN
        RAISE EXCEPTION '当前会计期没有设置！' USING ERRCODE = 'P0001';
    END IF;
    IF c IS DISTINCT FROM p_shown THEN
        RAISE EXCEPTION '当前会计期已经被他人改变，请刷新后再操作！' USING ERRCODE = 'P0001';
    END IF;
    SELECT trim(dqny) INTO v_dqny FROM inf_baseinf ORDER BY id LIMIT 1;
    IF NOT EXISTS (SELECT 1 FROM f_kjq WHERE kjq = v_dqny::citext AND jz = 1) THEN
        RAISE EXCEPTION '当前会计期是起始会计期，不能再恢复到上一月度！' USING ERRCODE = 'P0001';
    END IF;
    PERFORM f_kjq_reopen_locked(v_dqny, p_user, '恢复至上一会计期：（' || f_kjq_month_text(v_dqny) || '）');
    RETURN f_ledger_open_month();
END
$$;

--
-- Name: f_period_closed(text); Type: FUNCTION; Schema: public; Owner: -
--

CREATE FUNCTION public.f_period_closed(p_kjq text) RETURNS boolean
    LANGUAGE sql STABLE PARALLEL SAFE
    SET search_path TO 'public', 'pg_temp'
    AS $$
    SELECT EXISTS (SELECT 1 FROM f_kjq WHERE kjq = p_kjq::citext AND jz = 1)
$$;

--
-- Name: f_period_closed_locked(text); Type: FUNCTION; Schema: public; Owner: -
--

CREATE FUNCTION public.f_period_closed_locked(p_kjq text) RETURNS boolean
    LANGUAGE plpgsql
    SET search_path TO 'public', 'pg_temp'
    AS $$
DECLARE
    v_jz smallint;
BEGIN
    SELECT jz INTO v_jz FROM f_kjq WHERE kjq = p_kjq::citext FOR SHARE;
    RETURN coalesce(v_jz = 1, false);
END
$$;

--
-- Name: f_pz_balanced_rule(); Type: FUNCTION; Schema: public; Owner: -
--

CREATE FUNCTION public.f_pz_balanced_rule() RETURNS trigger
    LANGUAGE plpgsql SECURITY DEFINER
    SET search_path TO 'public', 'pg_temp'
    SET enable_seqscan TO 'off'
    AS $$
DECLARE
    v_keys text[] := '{}';
BEGIN
    IF TG_OP <> 'INSERT' AND (TG_OP = 'DELETE' OR OLD.pzbh IS DISTINCT FROM NEW.pzbh) THEN
        v_keys := v_keys || OLD.pzbh::text;
    END IF;
    IF TG_OP <> 'DELETE' THEN
        v_keys := v_keys || NEW.pzbh::text;
    END IF;
    INSERT INTO vt_internal.settle_check_marks (xid, kind, id)
    SELECT pg_current_xact_id(), 'v', lower(k) FROM unnest(v_keys) k WHERE k IS NOT NULL
    ON CONFLICT DO NOTHING;
    RETURN NULL;
END
$$;

--
-- Name: f_pz_check_balanced(public.citext); Type: FUNCTION; Schema: public; Owner: -
--

CREATE FUNCTION public.f_pz_check_balanced(p_pzbh public.citext) RETURNS void
    LANGUAGE plpgsql
    SET search_path TO 'public', 'pg_temp'
    AS $$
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

--
-- Name: f_pz_keep_audited(); Type: FUNCTION; Schema: public; Owner: -
--

CREATE FUNCTION public.f_pz_keep_audited() RETURNS trigger
    LANGUAGE plpgsql
    SET search_path TO 'public', 'pg_temp'
    SET enable_seqscan TO 'off'
    AS $$
BEGIN
    RAISE EXCEPTION '凭证 % 已经审核，不能进行修改', OLD.pzbh USING ERRCODE = 'P0001';
END
$$;

--
-- Name: f_pz_keep_closed(); Type: FUNCTION; Schema: public; Owner: -
--

CREATE FUNCTION public.f_pz_keep_closed() RETURNS trigger
    LANGUAGE plpgsql
    SET search_path TO 'public', 'pg_temp'
    SET enable_seqscan TO 'off'
    AS $$
BEGIN
    IF TG_OP = 'UPDATE'
       AND (OLD.pzbh, OLD.cjr, OLD.cjsj, OLD.kjq, OLD.xgsj, OLD.xgr, OLD.zt, OLD.zfr, OLD.zfsj, OLD.pzzy,
            OLD.jfhj, OLD.dfhj)
           IS NOT DISTINCT FROM
           (NEW.pzbh, NEW.cjr, NEW.cjsj, NEW.kjq, NEW.xgsj, NEW.xgr, NEW.zt, NEW.zfr, NEW.zfsj, NEW.pzzy,
            NEW.jfhj, NEW.dfhj) THEN
        RETURN NEW;
    END IF;
    IF (TG_OP <> 'INSERT' AND f_period_closed_locked(OLD.kjq::text))
       OR (TG_OP <> 'DELETE' AND f_period_closed_locked(NEW.kjq::text)) THEN
        RAISE EXCEPTION '该会计期已经结帐' USING ERRCODE = 'P0001';
    END IF;
    IF TG_OP = 'DELETE' THEN
        RETURN OLD;
    END IF;
    RETURN NEW;
END
$$;

--
-- Name: f_pz_mark_balances(); Type: FUNCTION; Schema: public; Owner: -
--

CREATE FUNCTION public.f_pz_mark_balances() RETURNS trigger
    LANGUAGE plpgsql
    SET search_path TO 'public', 'pg_temp'
    AS $$
BEGIN
    -- Each transition table exists only for its own operations.
    IF TG_OP = 'DELETE' THEN
        INSERT INTO f_jzmx_stale (dqrq) SELECT DISTINCT kjq FROM old_rows WHERE kjq IS NOT NULL;
    ELSIF TG_OP = 'INSERT' THEN
        INSERT INTO f_jzmx_stale (dqrq)
        SELECT DISTINCT n.kjq FROM new_rows n
         WHERE n.kjq IS NOT NULL AND EXISTS (SELECT 1 FROM f_pzmx m WHERE m.pzbh = n.pzbh);
    ELSE
        INSERT INTO f_jzmx_stale (dqrq)
        SELECT DISTINCT x.kjq
          FROM ((SELECT pzbh, kjq, zt FROM old_rows EXCEPT SELECT pzbh, kjq, zt FROM new_rows)
                UNION ALL
                (SELECT pzbh, kjq, zt FROM new_rows EXCEPT SELECT pzbh, kjq, zt FROM old_rows)) x
         WHERE x.kjq IS NOT NULL;
    END IF;
    RETURN NULL;
END
$$;

--
-- Name: f_pzmx_check_account(); Type: FUNCTION; Schema: public; Owner: -
--

CREATE FUNCTION public.f_pzmx_check_account() RETURNS trigger
    LANGUAGE plpgsql
    SET search_path TO 'public', 'pg_temp'
    SET enable_seqscan TO 'off'
    AS $$
BEGIN
    IF NEW.jfje <> 0 AND NOT EXISTS (SELECT 1 FROM f_km WHERE kmdm = NEW.jfkmdm) THEN
        RAISE EXCEPTION '科目代码“%”不存在', NEW.jfkmdm USING ERRCODE = '23503';
    END IF;
    IF NEW.dfje <> 0 AND NOT EXISTS (SELECT 1 FROM f_km WHERE kmdm = NEW.dfkmdm) THEN
        RAISE EXCEPTION '科目代码“%”不存在', NEW.dfkmdm USING ERRCODE = '23503';
    END IF;
    RETURN NEW;
END
$$;

--
-- Name: f_pzmx_keep_closed(); Type: FUNCTION; Schema: public; Owner: -
--

CREATE FUNCTION public.f_pzmx_keep_closed() RETURNS trigger
    LANGUAGE plpgsql
    SET search_path TO 'public', 'pg_temp'
    SET enable_seqscan TO 'off'
    AS $$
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

--
-- Name: f_pzmx_mark_balances(); Type: FUNCTION; Schema: public; Owner: -
--

CREATE FUNCTION public.f_pzmx_mark_balances() RETURNS trigger
    LANGUAGE plpgsql
    SET search_path TO 'public', 'pg_temp'
    AS $$
BEGIN
    IF TG_OP <> 'INSERT' THEN
        INSERT INTO f_jzmx_stale (dqrq, kmdm)
        SELECT DISTINCT z.kjq, v.k
          FROM old_rows o
          JOIN f_pz z ON z.pzbh = o.pzbh
         CROSS JOIN LATERAL (VALUES (o.jfkmdm), (o.dfkmdm)) AS v (k)
         WHERE v.k <> '' AND z.kjq IS NOT NULL;
    END IF;
    IF TG_OP <> 'DELETE' THEN
        INSERT INTO f_jzmx_stale (dqrq, kmdm)
        SELECT DISTINCT z.kjq, v.k
          FROM new_rows n
          JOIN f_pz z ON z.pzbh = n.pzbh
         CROSS JOIN LATERAL (VALUES (n.jfkmdm), (n.dfkmdm)) AS v (k)
         WHERE v.k <> '' AND z.kjq IS NOT NULL;
    END IF;
    RETURN NULL;
END
$$;

--
-- Name: f_rate_text(text, numeric); Type: FUNCTION; Schema: public; Owner: -
--

CREATE FUNCTION public.f_rate_text(p_currency text, p_rate numeric) RETURNS text
    LANGUAGE sql IMMUTABLE PARALLEL SAFE
    AS $$
    SELECT rtrim(p_currency) || ':'
           || CASE WHEN scale(trim_scale(p_rate)) <= 2 THEN round(p_rate, 2)::text ELSE trim_scale(p_rate)::text END
$$;

--
-- Name: fee_base_rate_one(); Type: FUNCTION; Schema: public; Owner: -
--

CREATE FUNCTION public.fee_base_rate_one() RETURNS trigger
    LANGUAGE plpgsql
    SET search_path TO 'public', 'pg_temp'
    SET enable_seqscan TO 'off'
    AS $$
BEGIN
    IF NEW.expensecurrid = settle_base_currency() THEN
        NEW.rate := 1;
    END IF;
    RETURN NEW;
END
$$;

--
-- Name: fee_keep_written_off(); Type: FUNCTION; Schema: public; Owner: -
--

CREATE FUNCTION public.fee_keep_written_off() RETURNS trigger
    LANGUAGE plpgsql
    SET search_path TO 'public', 'pg_temp'
    SET enable_seqscan TO 'off'
    AS $$
BEGIN
    IF EXISTS (SELECT 1 FROM bus_apportion WHERE delflag = 0 AND expenseid = OLD.expenseid) THEN
        RAISE EXCEPTION '费用 % 已经核销，不能删除，请先取消核销', OLD.expenseid USING ERRCODE = 'P0001';
    END IF;
    IF TG_OP = 'DELETE' THEN
        RETURN OLD;
    END IF;
    RETURN NEW;
END
$$;

--
-- Name: fee_money_frozen(); Type: FUNCTION; Schema: public; Owner: -
--

CREATE FUNCTION public.fee_money_frozen() RETURNS trigger
    LANGUAGE plpgsql
    SET search_path TO 'public', 'pg_temp'
    SET enable_seqscan TO 'off'
    AS $$
DECLARE
    v_why text[] := '{}';
BEGIN
    IF (NEW.expensesum, NEW.amount, NEW.unitprice, NEW.expensecurrid, NEW.balanceunitid, NEW.binorout)
       IS NOT DISTINCT FROM
       (OLD.expensesum, OLD.amount, OLD.unitprice, OLD.expensecurrid, OLD.balanceunitid, OLD.binorout)
       AND (NEW.rate IS NOT DISTINCT FROM OLD.rate
            OR (NEW.expensecurrid = settle_base_currency() AND NEW.rate = 1)
            OR (OLD.rate = 0
                AND NEW.rate = round(settle_conversion(NEW.expensecurrid, settle_base_currency(), NEW.occurdate::date), 8)))
    THEN
        RETURN NEW;
    END IF;
    IF OLD.bauditing = 1 THEN
        v_why := v_why || '已经财务审核'::text;
    END IF;
    IF EXISTS (SELECT 1 FROM bus_accountdetail a JOIN bus_account b ON a.accountid = b.accountid
                WHERE b.delflag = 0 AND a.bdelflag = 0 AND a.expenseid = OLD.expenseid) THEN
        v_why := v_why || '已经进入帐单'::text;
    END IF;
    IF EXISTS (SELECT 1 FROM bus_invoiceexpense a JOIN bus_invoice b ON a.aid = b.aid
                WHERE b.delflag = 0 AND a.delflag = 0 AND a.expenseid = OLD.expenseid) THEN
        v_why := v_why || '已经进入发票'::text;
    END IF;
    IF EXISTS (SELECT 1 FROM bus_apportion WHERE delflag = 0 AND expenseid = OLD.expenseid) THEN
        v_why := v_why || '已经核销'::text;
    END IF;
    IF cardinality(v_why) > 0 THEN
        RAISE EXCEPTION '费用 % %，不能修改金额、币种、汇率、结算单位或收支方向', OLD.expenseid, array_to_string(v_why, '、')
            USING ERRCODE = 'P0001';
    END IF;
    RETURN NEW;
END
$$;

--
-- Name: fee_occur_date_a_day(); Type: FUNCTION; Schema: public; Owner: -
--

CREATE FUNCTION public.fee_occur_date_a_day() RETURNS trigger
    LANGUAGE plpgsql
    SET search_path TO 'public', 'pg_temp'
    SET enable_seqscan TO 'off'
    AS $$
BEGIN
    NEW.occurdate := date_trunc('day', NEW.occurdate);
    RETURN NEW;
END
$$;

--
-- Name: getdate(); Type: FUNCTION; Schema: public; Owner: -
--

CREATE FUNCTION public.getdate() RETURNS timestamp without time zone
    LANGUAGE sql STABLE PARALLEL SAFE
    SET search_path TO 'public', 'pg_temp'
    AS $$SELECT localtimestamp$$;

--
-- Name: grant_bill_right_with_job_rights(); Type: FUNCTION; Schema: public; Owner: -
--

CREATE FUNCTION public.grant_bill_right_with_job_rights() RETURNS void
    LANGUAGE sql
    SET search_path TO 'public', 'pg_temp'
    AS $$
WITH pair (jobmode, billmode) AS (
    VALUES ('00010020', '00010055'), ('00210020', '00210055')
), w AS (
    SELECT DISTINCT m.rolecodeid AS roleid, p.billmode
      FROM inf_role_mode m
      JOIN pair p ON p.jobmode = m.modecode
      JOIN inf_role r ON r.codeid = m.rolecodeid
     WHERE m.yx = 1
       AND m.cmdcode LIKE '%;N0%'
), q AS (
    INSERT INTO inf_qxtemp (cmdcodeid, roleid)
    SELECT c.codeid, w.roleid
      FROM w JOIN inf_modecmd c ON c.modecode = w.billmode AND c.type = 0 AND c.cmdkey = 'N'
    ON CONFLICT DO NOTHING
)
INSERT INTO inf_role_mode (rolecodeid, modecode, cmdcode, yx)
SELECT w.roleid, w.billmode, ';N0', 1 FROM w
ON CONFLICT (rolecodeid, modecode) DO UPDATE
   SET cmdcode = CASE WHEN coalesce(inf_role_mode.cmdcode, '') LIKE '%;N0%' THEN inf_role_mode.cmdcode
                      ELSE coalesce(inf_role_mode.cmdcode, '') || ';N0' END,
       yx = 1;
$$;

--
-- Name: inf_baseinf_keep_ledger(); Type: FUNCTION; Schema: public; Owner: -
--

CREATE FUNCTION public.inf_baseinf_keep_ledger() RETURNS trigger
    LANGUAGE plpgsql
    SET search_path TO 'public', 'pg_temp'
    SET enable_seqscan TO 'off'
    AS $$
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

--
-- Name: inf_currencykind_check_base(); Type: FUNCTION; Schema: public; Owner: -
--

CREATE FUNCTION public.inf_currencykind_check_base() RETURNS trigger
    LANGUAGE plpgsql
    SET search_path TO 'public', 'pg_temp'
    SET enable_seqscan TO 'off'
    AS $$
BEGIN
    IF (SELECT count(*) FROM inf_currencykind WHERE standardcur = 1) <> 1 THEN
        RAISE EXCEPTION '必须有且只有一个本位币' USING ERRCODE = 'check_violation';
    END IF;
    RETURN NULL;
END$$;

--
-- Name: inf_exchangerate_check_period(); Type: FUNCTION; Schema: public; Owner: -
--

CREATE FUNCTION public.inf_exchangerate_check_period() RETURNS trigger
    LANGUAGE plpgsql
    SET search_path TO 'public', 'pg_temp'
    SET enable_seqscan TO 'off'
    AS $$
DECLARE
    other record;
    first_day date := coalesce(NEW.inuredate, '-infinity'::date);
    last_day date := coalesce(NEW.lapsedate, 'infinity'::date);
BEGIN
    IF last_day < first_day THEN
        RAISE EXCEPTION USING ERRCODE = '23514', CONSTRAINT = 'inf_exchangerate_period_order',
            MESSAGE = 'lapsedate before inuredate';
    END IF;
    -- Writers of one pair take turns, so two desks cannot both pass the test.
    PERFORM pg_advisory_xact_lock(hashtext('inf_exchangerate:' || upper(NEW.ycur::text) || ':' || upper(NEW.scur::text)));
    SELECT r.inuredate, r.lapsedate INTO other
      FROM inf_exchangerate r
     WHERE r.ycur = NEW.ycur AND r.scur = NEW.scur AND r.erid <> NEW.erid
       AND coalesce(r.inuredate, '-infinity'::date) <= last_day
       AND coalesce(r.lapsedate, 'infinity'::date) >= first_day
     ORDER BY r.inuredate NULLS FIRST
     LIMIT 1;
    IF FOUND THEN
        RAISE EXCEPTION USING ERRCODE = '23P01', CONSTRAINT = 'inf_exchangerate_period',
            MESSAGE = format('period overlaps %s to %s', coalesce(other.inuredate::text, '-'),
                             coalesce(other.lapsedate::text, '-'));
    END IF;
    RETURN NEW;
END $$;

--
-- Name: info_expensetype_fill_keys(); Type: FUNCTION; Schema: public; Owner: -
--

CREATE FUNCTION public.info_expensetype_fill_keys() RETURNS trigger
    LANGUAGE plpgsql
    SET search_path TO 'public', 'pg_temp'
    SET enable_seqscan TO 'off'
    AS $$
BEGIN
    IF NEW.expensetypeid IS NULL OR NEW.expensetypeid = '' THEN
        NEW.expensetypeid := NEW.expensetypecode;
    END IF;
    IF NEW.expensetypecode IS NULL OR NEW.expensetypecode = '' THEN
        NEW.expensetypecode := NEW.expensetypeid;
    END IF;
    RETURN NEW;
END $$;

--
-- Name: invoice_block_check(); Type: FUNCTION; Schema: public; Owner: -
--

CREATE FUNCTION public.invoice_block_check() RETURNS trigger
    LANGUAGE plpgsql
    SET search_path TO 'public', 'pg_temp'
    SET enable_seqscan TO 'off'
    AS $_$
DECLARE
    v_total numeric;
    v_lines numeric;
BEGIN
    IF NEW.delflag <> 0 THEN
        RETURN NEW;
    END IF;
    IF coalesce(btrim(NEW.hzje1), '') = '' THEN
        v_total := 0;
    ELSIF btrim(NEW.hzje1) ~ '^-?[0-9]+(\.[0-9]+)?$' THEN
        v_total := btrim(NEW.hzje1)::numeric;
    ELSE
        RAISE EXCEPTION '发票 % 的合计金额“%”不是数字', NEW.invoiceid, NEW.hzje1 USING ERRCODE = 'P0001';
    END IF;
    v_lines := invoice_block_lines_sum(NEW.calamount);
    IF round(v_total, 2) <> round(v_lines, 2) THEN
        RAISE EXCEPTION '发票 % 的合计金额 % 不等于折算金额各行之和 %', NEW.invoiceid, round(v_total, 2), round(v_lines, 2)
            USING ERRCODE = 'P0001';
    END IF;
    RETURN NEW;
END
$_$;

--
-- Name: invoice_block_lines_sum(text); Type: FUNCTION; Schema: public; Owner: -
--

CREATE FUNCTION public.invoice_block_lines_sum(p_lines text) RETURNS numeric
    LANGUAGE sql IMMUTABLE PARALLEL SAFE
    SET search_path TO 'public', 'pg_temp'
    AS $_$
    SELECT coalesce(sum(btrim(l)::numeric), 0)
      FROM regexp_split_to_table(coalesce(p_lines, ''), E'\r\n|\n|\r') AS l
     WHERE btrim(l) ~ '^-?[0-9]+(\.[0-9]+)?$'
$_$;

--
-- Name: invoice_link_locks_fee(); Type: FUNCTION; Schema: public; Owner: -
--

CREATE FUNCTION public.invoice_link_locks_fee() RETURNS trigger
    LANGUAGE plpgsql
    SET search_path TO 'public', 'pg_temp'
    SET enable_seqscan TO 'off'
    AS $$
DECLARE
    v_seen xid;
    v_locked xid;
BEGIN
    IF NEW.delflag <> 0
       OR (TG_OP = 'UPDATE' AND OLD.delflag = 0 AND OLD.expenseid = NEW.expenseid AND OLD.aid = NEW.aid) THEN
        RETURN NEW;
    END IF;
    -- The row as this statement finds it, then the row once locked: another
    -- transaction's change committed in between shows as another version.
    SELECT xmin INTO v_seen FROM bus_expense WHERE expenseid = NEW.expenseid;
    SELECT xmin INTO v_locked FROM bus_expense WHERE expenseid = NEW.expenseid FOR UPDATE;
    IF v_seen IS DISTINCT FROM v_locked THEN
        RAISE EXCEPTION '费用 % 刚被其他用户修改，未加入发票，请重新读取费用后再保存', NEW.expenseid
            USING ERRCODE = 'VTS22';
    END IF;
    RETURN NEW;
END
$$;

--
-- Name: invoice_links_released(); Type: FUNCTION; Schema: public; Owner: -
--

CREATE FUNCTION public.invoice_links_released() RETURNS trigger
    LANGUAGE plpgsql
    SET search_path TO 'public', 'pg_temp'
    AS $$
BEGIN
    IF TG_OP = 'UPDATE' THEN
        UPDATE bus_expense e SET invoicenumber = ''
          FROM (SELECT o.expenseid, o.invoiceid, o.aid
                  FROM released_old o JOIN released_new n ON n.aid = o.aid AND n.expenseid = o.expenseid
                 WHERE o.delflag = 0 AND n.delflag <> 0) r
         WHERE e.expenseid = r.expenseid
           AND coalesce(e.invoicenumber, '') <> ''
           AND (e.invoicenumber = r.invoiceid
                OR e.invoicenumber = (SELECT h.invoiceid FROM bus_invoice h WHERE h.aid = r.aid))
           AND NOT EXISTS (SELECT 1 FROM bus_invoiceexpense l JOIN bus_invoice h ON h.aid = l.aid
                            WHERE l.expenseid = e.expenseid AND l.delflag = 0 AND h.delflag = 0);
    ELSE
        UPDATE bus_expense e SET invoicenumber = ''
          FROM (SELECT o.expenseid, o.invoiceid, o.aid FROM released_old o WHERE o.delflag = 0) r
         WHERE e.expenseid = r.expenseid
           AND coalesce(e.invoicenumber, '') <> ''
           AND (e.invoicenumber = r.invoiceid
                OR e.invoicenumber = (SELECT h.invoiceid FROM bus_invoice h WHERE h.aid = r.aid))
           AND NOT EXISTS (SELECT 1 FROM bus_invoiceexpense l JOIN bus_invoice h ON h.aid = l.aid
                            WHERE l.expenseid = e.expenseid AND l.delflag = 0 AND h.delflag = 0);
    END IF;
    RETURN NULL;
END
$$;

--
-- Name: isnull(anycompatible, anycompatible); Type: FUNCTION; Schema: public; Owner: -
--

CREATE FUNCTION public."isnull"(anycompatible, anycompatible) RETURNS anycompatible
    LANGUAGE sql IMMUTABLE PARALLEL SAFE
    AS $_$SELECT coalesce($1, $2)$_$;

--
-- Name: ledger_first_level(public.citext); Type: FUNCTION; Schema: public; Owner: -
--

CREATE FUNCTION public.ledger_first_level(p_code public.citext) RETURNS text
    LANGUAGE sql IMMUTABLE PARALLEL SAFE
    RETURN "left"((p_code)::text, 3);

--
-- Name: left(public.citext, integer); Type: FUNCTION; Schema: public; Owner: -
--

CREATE FUNCTION public."left"(public.citext, integer) RETURNS public.citext
    LANGUAGE sql IMMUTABLE PARALLEL SAFE
    AS $_$SELECT pg_catalog.left($1::text, $2)::citext$_$;

--
-- Name: len(text); Type: FUNCTION; Schema: public; Owner: -
--

CREATE FUNCTION public.len(text) RETURNS integer
    LANGUAGE sql IMMUTABLE PARALLEL SAFE
    AS $_$SELECT length(rtrim($1))$_$;

--
-- Name: p_kmhz(date, date, integer, text, text, text, text, text, text); Type: FUNCTION; Schema: public; Owner: -
--

CREATE FUNCTION public.p_kmhz(p_qsrq date, p_jzrq date, p_kmjb integer, p_qsdm text, p_jzdm text, p_pzqsbh text, p_pzjzbh text, p_kmlb text DEFAULT NULL::text, p_kmdm text DEFAULT NULL::text) RETURNS TABLE(kmdm text, kmmc text, jfhj numeric, dfhj numeric)
    LANGUAGE sql STABLE PARALLEL SAFE
    SET search_path TO 'public', 'pg_temp'
    AS $$
    WITH lines AS (
        SELECT z.pzbh, v.k, v.d, v.c
          FROM f_pz z
          JOIN f_pzmx m ON m.pzbh = z.pzbh
         CROSS JOIN LATERAL (VALUES (m.jfkmdm, m.jfje, 0::numeric), (m.dfkmdm, 0::numeric, m.dfje)) AS v (k, d, c)
         WHERE z.zt = 0 AND m.zt = 0 AND v.k <> ''
           AND (p_qsrq IS NULL OR z.cjsj >= p_qsrq)
           AND (p_jzrq IS NULL OR z.cjsj < p_jzrq)
           AND (coalesce(p_pzqsbh, '') = '' OR z.pzbh >= p_pzqsbh::citext)
           AND (coalesce(p_pzjzbh, '') = '' OR z.pzbh <= p_pzjzbh::citext)
           AND (coalesce(p_qsdm, '') = '' OR v.k >= p_qsdm::citext)
           AND (coalesce(p_jzdm, '') = '' OR v.k <= p_jzdm::citext)
           AND (coalesce(p_kmdm, '') = '' OR left(v.k, length(p_kmdm)) = p_kmdm::citext)
           AND (coalesce(p_kmlb, '') = ''
                OR EXISTS (SELECT 1 FROM f_km a WHERE a.kmdm = v.k AND a.kmlb = p_kmlb::citext))
    ), keyed AS (
        SELECT CASE WHEN p_kmjb = 1 THEN ledger_first_level(l.k) ELSE l.k::text END AS code,
               CASE WHEN p_kmjb = 1 THEN '' ELSE l.pzbh::text END AS voucher,
               l.d, l.c
          FROM lines l
    )
    SELECT g.code, coalesce(a.kmmc::text, ''), sum(g.d), sum(g.c)
      FROM keyed g
      LEFT JOIN f_km a ON a.kmdm = g.code::citext
     GROUP BY g.code, g.voucher, a.kmmc
     ORDER BY g.code, g.voucher
$$;

--
-- Name: quote_line_live_rate(); Type: FUNCTION; Schema: public; Owner: -
--

CREATE FUNCTION public.quote_line_live_rate() RETURNS trigger
    LANGUAGE plpgsql
    SET search_path TO 'public', 'pg_temp'
    SET enable_seqscan TO 'off'
    AS $$
DECLARE
    v_yx smallint;
BEGIN
    SELECT yx INTO v_yx FROM e_dj WHERE bh = NEW.bh FOR SHARE;
    IF v_yx IS DISTINCT FROM 1 THEN
        RAISE EXCEPTION '运价 % 不存在或已删除，不能加入报价单', NEW.bh USING ERRCODE = 'P0001';
    END IF;
    RETURN NEW;
END
$$;

--
-- Name: receipt_holds_money(); Type: FUNCTION; Schema: public; Owner: -
--

CREATE FUNCTION public.receipt_holds_money() RETURNS trigger
    LANGUAGE plpgsql
    SET search_path TO 'public', 'pg_temp'
    SET enable_seqscan TO 'off'
    AS $$
BEGIN
    RAISE EXCEPTION '收付金额不能为空或为0，绝对值不能小于0.01（收付编号 %）', NEW.aid USING ERRCODE = 'VTS21';
END
$$;

--
-- Name: settle_amount_guard(); Type: FUNCTION; Schema: public; Owner: -
--

CREATE FUNCTION public.settle_amount_guard() RETURNS trigger
    LANGUAGE plpgsql
    SET search_path TO 'public', 'pg_temp'
    SET enable_seqscan TO 'off'
    AS $$
BEGIN
    IF TG_TABLE_NAME = 'bus_income' THEN
        IF NOT settle_within(NEW.apportionamount, NEW.incomeamount) THEN
            RAISE EXCEPTION '收付金额不能小于已核销金额 %', NEW.apportionamount USING ERRCODE = 'VTS04';
        END IF;
    ELSIF NOT settle_within(coalesce(NEW.apportionamount, 0), NEW.expensesum) THEN
        RAISE EXCEPTION '费用金额不能小于已核销金额 %', NEW.apportionamount USING ERRCODE = 'VTS04';
    END IF;
    RETURN NEW;
END $$;

--
-- Name: settle_apportion_after_delete(); Type: FUNCTION; Schema: public; Owner: -
--

CREATE FUNCTION public.settle_apportion_after_delete() RETURNS trigger
    LANGUAGE plpgsql
    SET search_path TO 'public', 'pg_temp'
    AS $$
BEGIN
    PERFORM settle_recompute(ARRAY(SELECT DISTINCT expenseid FROM old_lines),
                             ARRAY(SELECT DISTINCT bus_aid FROM old_lines));
    RETURN NULL;
END $$;

--
-- Name: settle_apportion_after_insert(); Type: FUNCTION; Schema: public; Owner: -
--

CREATE FUNCTION public.settle_apportion_after_insert() RETURNS trigger
    LANGUAGE plpgsql
    SET search_path TO 'public', 'pg_temp'
    AS $$
BEGIN
    PERFORM settle_recompute_new_lines(ARRAY(SELECT n::bus_apportion FROM new_lines n),
                                       ARRAY(SELECT DISTINCT expenseid FROM new_lines),
                                       ARRAY(SELECT DISTINCT bus_aid FROM new_lines));
    RETURN NULL;
END $$;

--
-- Name: settle_apportion_after_update(); Type: FUNCTION; Schema: public; Owner: -
--

CREATE FUNCTION public.settle_apportion_after_update() RETURNS trigger
    LANGUAGE plpgsql
    SET search_path TO 'public', 'pg_temp'
    AS $$
BEGIN
    PERFORM settle_recompute(ARRAY(SELECT expenseid FROM new_lines UNION SELECT expenseid FROM old_lines),
                             ARRAY(SELECT bus_aid FROM new_lines UNION SELECT bus_aid FROM old_lines));
    RETURN NULL;
END $$;

--
-- Name: settle_apportion_rules(); Type: FUNCTION; Schema: public; Owner: -
--

CREATE FUNCTION public.settle_apportion_rules() RETURNS trigger
    LANGUAGE plpgsql
    SET search_path TO 'public', 'pg_temp'
    AS $$
DECLARE
    r record;
BEGIN
    IF TG_OP = 'UPDATE' THEN
        SELECT o.aid, o.expenseid, n.expenseid AS new_fee, o.bus_aid, n.bus_aid AS new_aid INTO r
          FROM old_lines o JOIN new_lines n ON n.aid = o.aid
         WHERE (o.expenseid, o.bus_aid) IS DISTINCT FROM (n.expenseid, n.bus_aid)
         LIMIT 1;
        IF FOUND THEN
            RAISE EXCEPTION '核销明细 % 属于费用 % 和收付编号 %，不能改到费用 % 或收付编号 %',
                r.aid, r.expenseid, r.bus_aid, r.new_fee, r.new_aid USING ERRCODE = 'VTS18';
        END IF;
    END IF;
    SELECT n.aid, n.expenseid, n.bus_aid, n.expenseappamount, n.expenseappcurr, n.incomeappamount, n.incomeappcurr,
           i.delflag AS idel, i.currid, e.bauditing, e.bdelflag, e.expensesum, e.expensecurrid,
           CASE WHEN i.delflag <> 0 THEN 1
                WHEN e.bdelflag <> 0 THEN 2
                WHEN e.bauditing <> 1 THEN 3
                WHEN coalesce(n.expenseappcurr, '') <> '' AND n.expenseappcurr <> coalesce(e.expensecurrid, '') THEN 4
                WHEN coalesce(n.incomeappcurr, '') <> '' AND n.incomeappcurr <> coalesce(i.currid, '') THEN 5
                WHEN sign(coalesce(n.expenseappamount, 0)) * sign(coalesce(e.expensesum, 0)) < 0 THEN 6
                WHEN sign(coalesce(n.incomeappamount, 0)) * sign(coalesce(n.expenseappamount, 0)) < 0 THEN 7
           END AS why
      INTO r
      FROM new_lines n
      JOIN bus_income i ON i.aid = n.bus_aid
      JOIN bus_expense e ON e.expenseid = n.expenseid
     WHERE n.delflag = 0
       AND (i.delflag <> 0 OR e.bdelflag <> 0 OR e.bauditing <> 1
            OR (coalesce(n.expenseappcurr, '') <> '' AND n.expenseappcurr <> coalesce(e.expensecurrid, ''))
            OR (coalesce(n.incomeappcurr, '') <> '' AND n.incomeappcurr <> coalesce(i.currid, ''))
            OR sign(coalesce(n.expenseappamount, 0)) * sign(coalesce(e.expensesum, 0)) < 0
            OR sign(coalesce(n.incomeappamount, 0)) * sign(coalesce(n.expenseappamount, 0)) < 0)
     ORDER BY n.aid
     LIMIT 1;
    IF NOT FOUND THEN
        RETURN NULL;
    END IF;
    CASE r.why
    WHEN 1 THEN
        RAISE EXCEPTION '收付编号 % 已作废，不能核销费用 %', r.bus_aid, r.expenseid USING ERRCODE = 'VTS19';
    WHEN 2 THEN
        RAISE EXCEPTION '费用 % 已被删除，不能核销', r.expenseid USING ERRCODE = 'VTS05';
    WHEN 3 THEN
        RAISE EXCEPTION '费用 % 未经财务审核，不能核销', r.expenseid USING ERRCODE = 'VTS19';
    WHEN 4 THEN
        RAISE EXCEPTION '费用 % 的核销币种 % 与费用币种 % 不符', r.expenseid, r.expenseappcurr, coalesce(r.expensecurrid, '')
            USING ERRCODE = 'VTS19';
    WHEN 5 THEN
        RAISE EXCEPTION '收付编号 % 核销费用 % 的币种 % 与收付币种 % 不符', r.bus_aid, r.expenseid, r.incomeappcurr,
            coalesce(r.currid, '') USING ERRCODE = 'VTS19';
    WHEN 6 THEN
        RAISE EXCEPTION '费用 % 的核销金额 % 与费用金额 % 方向相反', r.expenseid, r.expenseappamount, r.expensesum
            USING ERRCODE = 'VTS19';
    ELSE
        RAISE EXCEPTION '收付编号 % 核销费用 % 的金额 % 与费用的核销金额 % 方向相反', r.bus_aid, r.expenseid,
            r.incomeappamount, r.expenseappamount USING ERRCODE = 'VTS19';
    END CASE;
END
$$;

--
-- Name: settle_base_currency(); Type: FUNCTION; Schema: public; Owner: -
--

CREATE FUNCTION public.settle_base_currency() RETURNS public.citext
    LANGUAGE sql STABLE PARALLEL SAFE
    SET search_path TO 'public', 'pg_temp'
    AS $$
    SELECT curid FROM inf_currencykind WHERE standardcur = 1
$$;

--
-- Name: settle_bill_cleared(bigint, boolean); Type: FUNCTION; Schema: public; Owner: -
--

CREATE FUNCTION public.settle_bill_cleared(p_lines bigint, p_paid boolean) RETURNS integer
    LANGUAGE sql IMMUTABLE PARALLEL SAFE
    AS $$
    SELECT CASE WHEN p_lines > 0 AND p_paid THEN 1 ELSE 0 END
$$;

--
-- Name: settle_bill_written_off(public.citext, numeric, numeric); Type: FUNCTION; Schema: public; Owner: -
--

CREATE FUNCTION public.settle_bill_written_off(p_type public.citext, p_settled numeric, p_owed numeric) RETURNS numeric
    LANGUAGE sql IMMUTABLE PARALLEL SAFE
    AS $$
    SELECT round(CASE WHEN p_type = '我方应付' THEN -1 ELSE 1 END * coalesce(p_settled, 0), 2)
         - round(CASE WHEN p_type = '我方应付' THEN -1 ELSE 1 END * coalesce(p_owed, 0), 2)
$$;

--
-- Name: settle_cancel_lines(); Type: FUNCTION; Schema: public; Owner: -
--

CREATE FUNCTION public.settle_cancel_lines() RETURNS trigger
    LANGUAGE plpgsql
    SET search_path TO 'public', 'pg_temp'
    SET enable_seqscan TO 'off'
    AS $$
BEGIN
    IF TG_TABLE_NAME = 'bus_income' THEN
        UPDATE bus_apportion SET delflag = 1 WHERE bus_aid = NEW.aid AND delflag = 0;
    ELSE
        UPDATE bus_apportion SET delflag = 1 WHERE expenseid = NEW.expenseid AND delflag = 0;
    END IF;
    RETURN NULL;
END $$;

--
-- Name: settle_check_document(text, text); Type: FUNCTION; Schema: public; Owner: -
--

CREATE FUNCTION public.settle_check_document(p_kind text, p_key text) RETURNS void
    LANGUAGE plpgsql
    SET search_path TO 'public', 'pg_temp'
    AS $$
DECLARE
    r record;
    v_fee citext;
BEGIN
    IF p_kind = 'b' THEN
        FOR v_fee IN SELECT d.expenseid FROM bus_accountdetail d WHERE d.accountid = p_key::citext AND d.bdelflag = 0
                     UNION
                     SELECT e.expenseid FROM bus_expense e WHERE e.accountid = p_key::citext
                     ORDER BY 1 LOOP
            PERFORM settle_check_fee(v_fee);
        END LOOP;
    ELSIF p_kind = 's' THEN
        WITH l AS MATERIALIZED (
            SELECT d.accountid, d.expenseid FROM bus_statementaccountdetail d
             WHERE d.accountid = p_key::citext AND d.bdelflag = 0)
        SELECT a.accountid AS doc, l.expenseid, e.expenseid IS NULL AS missing, e.bdelflag <> 0 AS gone,
               e.balanceunitid AS party, a.balancecono AS docparty
          INTO r
          FROM bus_statementaccount a
          JOIN l ON l.accountid = a.accountid
          LEFT JOIN bus_expense e ON e.expenseid = l.expenseid
         WHERE a.accountid = p_key::citext AND a.delflag = 0
           AND (e.expenseid IS NULL OR e.bdelflag <> 0
                OR (coalesce(a.balancecono, '') <> '' AND coalesce(e.balanceunitid, '') <> a.balancecono))
         ORDER BY l.expenseid
         LIMIT 1;
        IF FOUND THEN
            IF r.missing THEN
                RAISE EXCEPTION '对帐单 % 中的费用 % 不存在', r.doc, r.expenseid USING ERRCODE = 'VTS11';
            ELSIF r.gone THEN
                RAISE EXCEPTION '费用 % 已删除，不能留在对帐单 % 中', r.expenseid, r.doc USING ERRCODE = 'VTS11';
            END IF;
            RAISE EXCEPTION '费用 % 的结算单位 % 与对帐单 % 的结算单位 % 不符', r.expenseid, r.party, r.doc, r.docparty
                USING ERRCODE = 'VTS14';
        END IF;
    ELSE
        FOR v_fee IN SELECT l.expenseid FROM bus_invoiceexpense l JOIN bus_invoice h ON h.aid = l.aid
                      WHERE h.aid = p_key::bigint AND h.delflag = 0 AND l.delflag = 0
                      ORDER BY 1 LOOP
            PERFORM settle_check_fee(v_fee);
        END LOOP;
    END IF;
END
$$;

--
-- Name: settle_check_fee(public.citext); Type: FUNCTION; Schema: public; Owner: -
--

CREATE FUNCTION public.settle_check_fee(p_fee public.citext) RETURNS void
    LANGUAGE plpgsql
    SET search_path TO 'public', 'pg_temp'
    AS $$
DECLARE
    f record;
    v_docs citext[];
    v_doc citext;
    v_party citext;
BEGIN
    SELECT expenseid, bdelflag, coalesce(accountid, '') AS acc, coalesce(invoicenumber, '') AS inv,
           coalesce(balanceunitid, '') AS party
      INTO f FROM bus_expense WHERE expenseid = p_fee;
    IF NOT FOUND THEN
        RETURN; -- the lines' keys refuse a line without its fee
    END IF;

    SELECT array_agg(d.accountid::citext ORDER BY d.accountid) INTO v_docs
      FROM bus_accountdetail d JOIN bus_account a ON a.accountid = d.accountid
     WHERE d.expenseid = p_fee AND d.bdelflag = 0 AND a.delflag = 0;
    IF f.bdelflag <> 0 AND v_docs IS NOT NULL THEN
        RAISE EXCEPTION '费用 % 已删除，不能留在帐单 % 中', f.expenseid, v_docs[1] USING ERRCODE = 'VTS11';
    END IF;
    IF cardinality(v_docs) > 1 THEN
        RAISE EXCEPTION '费用 % 同时在帐单 % 和 % 中，一笔费用只能在一张帐单中', f.expenseid, v_docs[1], v_docs[2]
            USING ERRCODE = 'VTS12';
    END IF;
    SELECT a.accountid, a.balancecono INTO v_doc, v_party
      FROM bus_accountdetail d JOIN bus_account a ON a.accountid = d.accountid
     WHERE d.expenseid = p_fee AND d.bdelflag = 0 AND a.delflag = 0
       AND coalesce(a.balancecono, '') <> '' AND a.balancecono <> f.party
     LIMIT 1;
    IF FOUND THEN
        RAISE EXCEPTION '费用 % 的结算单位 % 与帐单 % 的结算单位 % 不符', f.expenseid, f.party, v_doc, v_party
            USING ERRCODE = 'VTS14';
    END IF;

    -- The fee's bill number is the bill it is live on: put right whatever
    -- was written into it (a window writes it after the line).
    IF f.acc <> coalesce(v_docs[1], '') THEN
        UPDATE bus_expense SET accountid = coalesce(v_docs[1], '') WHERE expenseid = p_fee;
    END IF;
    SELECT a.accountid, a.balancecono INTO v_doc, v_party
      FROM bus_statementaccountdetail d JOIN bus_statementaccount a ON a.accountid = d.accountid
     WHERE d.expenseid = p_fee AND d.bdelflag = 0 AND a.delflag = 0
       AND (f.bdelflag <> 0 OR (coalesce(a.balancecono, '') <> '' AND a.balancecono <> f.party))
     LIMIT 1;
    IF FOUND THEN
        IF f.bdelflag <> 0 THEN
            RAISE EXCEPTION '费用 % 已删除，不能留在对帐单 % 中', f.expenseid, v_doc USING ERRCODE = 'VTS11';
        END IF;
        RAISE EXCEPTION '费用 % 的结算单位 % 与对帐单 % 的结算单位 % 不符', f.expenseid, f.party, v_doc, v_party
            USING ERRCODE = 'VTS14';
    END IF;

    SELECT array_agg(DISTINCT h.invoiceid::citext) INTO v_docs
      FROM bus_invoiceexpense l JOIN bus_invoice h ON h.aid = l.aid
     WHERE l.expenseid = p_fee AND l.delflag = 0 AND h.delflag = 0;
    IF v_docs IS NOT NULL THEN
        IF f.bdelflag <> 0 THEN
            RAISE EXCEPTION '费用 % 已删除，不能留在发票 % 上', f.expenseid, v_docs[1] USING ERRCODE = 'VTS11';
        END IF;
        IF (SELECT count(DISTINCT l.aid) FROM bus_invoiceexpense l JOIN bus_invoice h ON h.aid = l.aid
             WHERE l.expenseid = p_fee AND l.delflag = 0 AND h.delflag = 0) > 1 THEN
            RAISE EXCEPTION '费用 % 同时在发票 % 和 % 上，一笔费用只能在一张发票上', f.expenseid, v_docs[1],
                coalesce(v_docs[2], v_docs[1]) USING ERRCODE = 'VTS12';
        END IF;
        -- The invoice it is on gives the fee its number (a payable's may be
        -- the supplier's, typed by hand, while it is on no invoice of ours).
        IF f.inv <> v_docs[1] THEN
            UPDATE bus_expense SET invoicenumber = v_docs[1] WHERE expenseid = p_fee;
        END IF;
    END IF;
END
$$;

--
-- Name: settle_check_marked(); Type: FUNCTION; Schema: public; Owner: -
--

CREATE FUNCTION public.settle_check_marked() RETURNS trigger
    LANGUAGE plpgsql SECURITY DEFINER
    SET search_path TO 'public', 'pg_temp'
    SET enable_seqscan TO 'off'
    AS $$
DECLARE
    -- The key as the documents' own columns compare (the marks' byte
    -- order would keep their indexes from being used).
    v_id citext := NEW.id;
BEGIN
    PERFORM 1 FROM vt_internal.settle_check_marks WHERE xid = NEW.xid AND kind = NEW.kind AND id = NEW.id;
    IF NOT FOUND THEN
        RETURN NULL;
    END IF;
    -- A bill's or an invoice's check is the check of each of its fees:
    -- those are marked, so that a fee whose own row or line changed too is
    -- checked once.
    CASE NEW.kind
    WHEN 'f' THEN
        PERFORM settle_check_fee(v_id);
    WHEN 'v' THEN
        PERFORM f_pz_check_balanced(v_id);
    WHEN 'b' THEN
        INSERT INTO vt_internal.settle_check_marks (xid, kind, id)
        SELECT NEW.xid, 'f', lower(f.expenseid::text)
          FROM (SELECT d.expenseid FROM bus_accountdetail d WHERE d.accountid = v_id AND d.bdelflag = 0
                UNION
                SELECT e.expenseid FROM bus_expense e WHERE e.accountid = v_id) f
        ORDER BY 3
        ON CONFLICT DO NOTHING;
    WHEN 'i' THEN
        INSERT INTO vt_internal.settle_check_marks (xid, kind, id)
        SELECT DISTINCT NEW.xid, 'f', lower(l.expenseid::text)
          FROM bus_invoiceexpense l JOIN bus_invoice h ON h.aid = l.aid
         WHERE h.aid = NEW.id::bigint AND h.delflag = 0 AND l.delflag = 0
        ORDER BY 3
        ON CONFLICT DO NOTHING;
    ELSE
        PERFORM settle_check_document(NEW.kind, v_id::text);
    END CASE;
    -- Removed after the check: what the check itself puts right (a fee's
    -- bill or invoice number) does not queue it again.
    DELETE FROM vt_internal.settle_check_marks WHERE xid = NEW.xid AND kind = NEW.kind AND id = NEW.id;
    RETURN NULL;
END
$$;

--
-- Name: settle_conversion(public.citext, public.citext, date); Type: FUNCTION; Schema: public; Owner: -
--

CREATE FUNCTION public.settle_conversion(p_from public.citext, p_to public.citext, p_day date) RETURNS numeric
    LANGUAGE plpgsql STABLE PARALLEL SAFE
    SET search_path TO 'public', 'pg_temp'
    AS $$
BEGIN
    RETURN (SELECT c.factor FROM public.settle_conversions(p_from, p_to, p_day) c);
END
$$;

--
-- Name: settle_conversions(public.citext, public.citext, date); Type: FUNCTION; Schema: public; Owner: -
--

CREATE FUNCTION public.settle_conversions(p_from public.citext, p_to public.citext, p_day date) RETURNS TABLE(factor numeric)
    LANGUAGE sql STABLE PARALLEL SAFE
    AS $$
    SELECT CASE
           WHEN p_from IS NULL OR p_to IS NULL THEN NULL::numeric
           WHEN p_from = p_to THEN 1::numeric
           ELSE coalesce(
               (SELECT d.rate FROM public.settle_rate_entries(p_from, p_to, p_day) d),
               (SELECT 1::numeric / i.rate FROM public.settle_rate_entries(p_to, p_from, p_day) i),
               (SELECT coalesce(b.leg * (SELECT t.rate FROM public.settle_rate_entries(b.base, p_to, p_day) t),
                                b.leg / (SELECT t.rate FROM public.settle_rate_entries(p_to, b.base, p_day) t))
                  FROM (SELECT k.curid AS base,
                               coalesce((SELECT f.rate FROM public.settle_rate_entries(p_from, k.curid, p_day) f),
                                        (SELECT 1::numeric / f.rate
                                           FROM public.settle_rate_entries(k.curid, p_from, p_day) f)) AS leg
                          FROM public.inf_currencykind k
                         WHERE k.standardcur = 1
                         LIMIT 1) b))
           END
$$;

--
-- Name: settle_fee_rate(public.citext, numeric, date); Type: FUNCTION; Schema: public; Owner: -
--

CREATE FUNCTION public.settle_fee_rate(p_currency public.citext, p_rate numeric, p_day date) RETURNS numeric
    LANGUAGE sql IMMUTABLE PARALLEL SAFE
    AS $$
    SELECT nullif(p_rate, 0)
$$;

--
-- Name: settle_fee_sum(public.citext); Type: FUNCTION; Schema: public; Owner: -
--

CREATE FUNCTION public.settle_fee_sum(p_fee public.citext) RETURNS numeric
    LANGUAGE sql STABLE PARALLEL SAFE
    SET search_path TO 'public', 'pg_temp'
    AS $$
    SELECT coalesce(sum(expenseappamount), 0) FROM bus_apportion WHERE expenseid = p_fee AND delflag = 0
$$;

--
-- Name: settle_fee_sum_guard(); Type: FUNCTION; Schema: public; Owner: -
--

CREATE FUNCTION public.settle_fee_sum_guard() RETURNS trigger
    LANGUAGE plpgsql
    SET search_path TO 'public', 'pg_temp'
    SET enable_seqscan TO 'off'
    AS $$
BEGIN
    NEW.apportionamount := settle_fee_sum(NEW.expenseid);
    RETURN NEW;
END $$;

--
-- Name: settle_fee_without_rate(public.citext); Type: FUNCTION; Schema: public; Owner: -
--

CREATE FUNCTION public.settle_fee_without_rate(p_fee public.citext) RETURNS numeric
    LANGUAGE plpgsql STABLE PARALLEL SAFE
    SET search_path TO 'public', 'pg_temp'
    AS $$
DECLARE
    v_words text;
BEGIN
    SELECT format('费用 %s（工作号 %s，%s %s，%s）没有汇率，不能折算为%s：请设置当日汇率后在费用中填写。',
                  expenseid, consigncode, expensecurrid, trim_scale(expensesum), occurdate::date, settle_base_currency())
      INTO v_words FROM bus_expense WHERE expenseid = p_fee;
    RAISE EXCEPTION '%', coalesce(v_words, format('费用 %s 没有汇率，不能折算为%s。', p_fee, settle_base_currency()))
        USING ERRCODE = 'P0001';
END
$$;

--
-- Name: settle_fee_yuan(numeric, numeric, public.citext); Type: FUNCTION; Schema: public; Owner: -
--

CREATE FUNCTION public.settle_fee_yuan(p_amount numeric, p_rate numeric, p_fee public.citext) RETURNS numeric
    LANGUAGE sql STABLE PARALLEL SAFE
    AS $$
    SELECT CASE WHEN p_rate <> 0 THEN round(p_amount * p_rate, 2)
                WHEN p_amount IS NULL THEN NULL
                WHEN p_amount = 0 THEN 0.00
                ELSE public.settle_fee_without_rate(p_fee) END
$$;

--
-- Name: settle_fill_fee_rates(); Type: FUNCTION; Schema: public; Owner: -
--

CREATE FUNCTION public.settle_fill_fee_rates() RETURNS SETOF text
    LANGUAGE plpgsql
    SET search_path TO 'public', 'pg_temp'
    AS $$
BEGIN
    UPDATE bus_expense e SET rate = c.rate
      FROM (SELECT f.expenseid, round(x.factor, 8) AS rate
              FROM bus_expense f
             CROSS JOIN LATERAL settle_conversions(f.expensecurrid, settle_base_currency(), f.occurdate::date) x
             WHERE f.rate = 0 OR f.expensecurrid = settle_base_currency()) c
     WHERE e.expenseid = c.expenseid AND c.rate IS NOT NULL AND e.rate IS DISTINCT FROM c.rate;
    RETURN QUERY
        SELECT format('费用 %s（工作号 %s，%s %s，%s）当日没有%s的汇率，仍无汇率：请设置汇率后在费用中填写。',
                      expenseid, consigncode, expensecurrid, trim_scale(expensesum), occurdate::date, expensecurrid)
          FROM bus_expense WHERE rate = 0 AND bdelflag = 0 ORDER BY expenseid;
END
$$;

--
-- Name: settle_fill_line_amount(public.citext, public.citext, date); Type: FUNCTION; Schema: public; Owner: -
--

CREATE FUNCTION public.settle_fill_line_amount(p_fee public.citext, p_curr public.citext, p_day date) RETURNS numeric
    LANGUAGE plpgsql
    SET search_path TO 'public', 'pg_temp'
    AS $$
DECLARE
    v_cur citext;
BEGIN
    SELECT expensecurrid INTO v_cur FROM bus_expense WHERE expenseid = p_fee FOR SHARE;
    IF coalesce(p_curr, '') <> '' THEN
        IF FOUND AND settle_conversion(v_cur, p_curr, p_day) IS NULL THEN
            RAISE EXCEPTION '汇率设置错误，不存在%和%的换算！', p_curr, coalesce(v_cur, '') USING ERRCODE = 'P0001';
        END IF;
    END IF;
    RETURN settle_line_amount(p_fee, p_curr, p_day);
END
$$;

--
-- Name: settle_fill_line_amounts(text, public.citext[], public.citext[]); Type: FUNCTION; Schema: public; Owner: -
--

CREATE FUNCTION public.settle_fill_line_amounts(p_table text, p_accounts public.citext[], p_fees public.citext[]) RETURNS void
    LANGUAGE plpgsql SECURITY DEFINER
    SET search_path TO 'public', 'pg_temp'
    AS $_$
DECLARE
    k record := settle_line_kind(p_table);
    v_curr citext;
    v_from citext;
    v_doc citext;
    v_day date;
    v_factor numeric;
BEGIN
    IF coalesce(cardinality(p_fees), 0) = 0 THEN
        RETURN;
    END IF;
    -- Held as each line's own conversion held its fee. The numbers compare
    -- as the fees' key does whatever collation the call carries.
    PERFORM 1 FROM bus_expense WHERE expenseid = ANY (p_fees COLLATE "default") ORDER BY expenseid FOR SHARE;
    -- Each pair and day once (materialized: the test is not pushed down to
    -- every line).
    EXECUTE format(
        'WITH p AS MATERIALIZED (
             SELECT DISTINCT a.accountcurr, e.expensecurrid, a.operatordate::date AS day
               FROM unnest($1, $2) AS l (accountid, expenseid)
               JOIN %I a ON a.accountid = l.accountid
               JOIN bus_expense e ON e.expenseid = l.expenseid
              WHERE a.accountcurr <> '''')
         SELECT p.accountcurr, p.expensecurrid FROM p
          WHERE settle_conversion(p.expensecurrid, p.accountcurr, p.day) IS NULL LIMIT 1', k.header)
        INTO v_curr, v_from USING p_accounts, p_fees;
    IF v_curr IS NOT NULL THEN
        RAISE EXCEPTION '汇率设置错误，不存在%和%的换算！', v_curr, coalesce(v_from, '') USING ERRCODE = 'P0001';
    END IF;
    PERFORM set_config('vt.line_amounts_filling', 'on', true);
    EXECUTE format(
        'WITH l AS MATERIALIZED (
             SELECT l.accountid, l.expenseid, a.accountcurr, a.operatordate::date AS day, e.expensecurrid,
                    e.expensesum, e.rate
               FROM unnest($1, $2) AS l (accountid, expenseid)
               JOIN %2$I a ON a.accountid = l.accountid
               JOIN bus_expense e ON e.expenseid = l.expenseid
         ), conv AS MATERIALIZED (
             SELECT p.expensecurrid, p.accountcurr, p.day,
                    settle_conversion(p.expensecurrid, p.accountcurr, p.day) AS factor
               FROM (SELECT DISTINCT expensecurrid, accountcurr, day FROM l WHERE accountcurr <> '''') p
         ), v AS (
             SELECT l.accountid, l.expenseid,
                    CASE WHEN l.accountcurr = '''' THEN l.expensesum * l.rate
                         ELSE round(l.expensesum * c.factor, 2) END AS amount
               FROM l
               LEFT JOIN conv c ON c.expensecurrid = l.expensecurrid AND c.accountcurr = l.accountcurr
                               AND c.day = l.day
         )
         UPDATE %1$I d SET %3$I = v.amount
           FROM v
          WHERE d.accountid = v.accountid AND d.expenseid = v.expenseid AND d.bdelflag = 0
            AND d.%3$I IS DISTINCT FROM v.amount', k.lines, k.header, k.amount)
        USING p_accounts, p_fees;
    -- The lines this UPDATE wrote hold their conversion: its own statement
    -- trigger, which runs before the mark is taken down, has nothing to do.
    PERFORM set_config('vt.line_amounts_filling', '', true);
    -- One conversion per currency and day on a document: a line converted
    -- now beside one of its currency stored at another rate (a rate edited
    -- since that line was stored, say between a clerk's opening and saving)
    -- refuses the save, naming the rate. The rate table is held (share) by
    -- this statement, so the rate read here is the one at the commit.
    EXECUTE format(
        'WITH n AS MATERIALIZED (
             SELECT DISTINCT l.accountid, e.expensecurrid
               FROM unnest($1, $2) AS l (accountid, expenseid)
               JOIN bus_expense e ON e.expenseid = l.expenseid
         )
         SELECT a.accountid, n.expensecurrid, a.accountcurr, a.operatordate::date,
                settle_conversion(n.expensecurrid, a.accountcurr, a.operatordate::date)
           FROM n
           JOIN %2$I a ON a.accountid = n.accountid AND a.accountcurr <> ''''
          WHERE EXISTS (SELECT 1 FROM %1$I d JOIN bus_expense e ON e.expenseid = d.expenseid
                         WHERE d.accountid = a.accountid AND d.bdelflag = 0 AND e.expensecurrid = n.expensecurrid
                           AND d.%3$I IS DISTINCT FROM round(e.expensesum
                                 * settle_conversion(n.expensecurrid, a.accountcurr, a.operatordate::date), 2))
          ORDER BY 1, 2 LIMIT 1', k.lines, k.header, k.amount)
        INTO v_doc, v_from, v_curr, v_day, v_factor USING p_accounts, p_fees;
    IF v_doc IS NOT NULL THEN
        RAISE EXCEPTION '%：已有的%费用按原汇率折算，%换算为%的汇率（%）现为 %：同一单据的同一币种只按一个汇率折算，请重新打开单据核对，或将费用加入新的单据。',
            CASE WHEN k.lines = 'bus_accountdetail' THEN '帐单 ' ELSE '对帐单 ' END || v_doc, v_from, v_from, v_curr,
            v_day, trim_scale(round(v_factor, 8))
            USING ERRCODE = 'P0001';
    END IF;
END
$_$;

--
-- Name: settle_header_fill_lines(); Type: FUNCTION; Schema: public; Owner: -
--

CREATE FUNCTION public.settle_header_fill_lines() RETURNS trigger
    LANGUAGE plpgsql
    SET search_path TO 'public', 'pg_temp'
    SET enable_seqscan TO 'off'
    AS $_$
DECLARE
    v_table text := CASE TG_TABLE_NAME WHEN 'bus_account' THEN 'bus_accountdetail' ELSE 'bus_statementaccountdetail' END;
    v_accounts citext[];
    v_fees citext[];
BEGIN
    EXECUTE format('SELECT array_agg(accountid ORDER BY expenseid), array_agg(expenseid ORDER BY expenseid)
                      FROM %I WHERE accountid = $1 AND bdelflag = 0', v_table)
        INTO v_accounts, v_fees USING NEW.accountid;
    PERFORM settle_fill_line_amounts(v_table, v_accounts, v_fees);
    RETURN NULL;
END
$_$;

--
-- Name: settle_header_total(); Type: FUNCTION; Schema: public; Owner: -
--

CREATE FUNCTION public.settle_header_total() RETURNS trigger
    LANGUAGE plpgsql
    SET search_path TO 'public', 'pg_temp'
    SET enable_seqscan TO 'off'
    AS $$
DECLARE
    v_net numeric;
BEGIN
    IF NEW.delflag <> 0 THEN
        RETURN NEW;
    END IF;
    v_net := CASE WHEN TG_TABLE_NAME = 'bus_account' THEN bill_lines_net(NEW.accountid)
                  ELSE statement_lines_net(NEW.accountid) END;
    NEW.accountamount := round(abs(v_net), 2);
    NEW.accounttype := CASE WHEN v_net < 0 THEN '我方应付' WHEN v_net > 0 THEN '我方应收' ELSE NEW.accounttype END;
    RETURN NEW;
END
$$;

--
-- Name: settle_hold_rates(); Type: FUNCTION; Schema: public; Owner: -
--

CREATE FUNCTION public.settle_hold_rates() RETURNS trigger
    LANGUAGE plpgsql SECURITY DEFINER
    SET search_path TO 'public', 'pg_temp'
    AS $$
BEGIN
    LOCK TABLE inf_exchangerate, inf_currencykind IN SHARE MODE;
    RETURN NULL;
END
$$;

--
-- Name: settle_income_sum(integer); Type: FUNCTION; Schema: public; Owner: -
--

CREATE FUNCTION public.settle_income_sum(p_aid integer) RETURNS numeric
    LANGUAGE sql STABLE PARALLEL SAFE
    SET search_path TO 'public', 'pg_temp'
    AS $$
    SELECT coalesce(sum(incomeappamount), 0) FROM bus_apportion WHERE bus_aid = p_aid AND delflag = 0
$$;

--
-- Name: settle_income_sum_guard(); Type: FUNCTION; Schema: public; Owner: -
--

CREATE FUNCTION public.settle_income_sum_guard() RETURNS trigger
    LANGUAGE plpgsql
    SET search_path TO 'public', 'pg_temp'
    SET enable_seqscan TO 'off'
    AS $$
BEGIN
    NEW.apportionamount := CASE WHEN TG_OP = 'INSERT' THEN 0 ELSE settle_income_sum(NEW.aid) END;
    RETURN NEW;
END $$;

--
-- Name: settle_keep_audit(); Type: FUNCTION; Schema: public; Owner: -
--

CREATE FUNCTION public.settle_keep_audit() RETURNS trigger
    LANGUAGE plpgsql
    SET search_path TO 'public', 'pg_temp'
    SET enable_seqscan TO 'off'
    AS $$
BEGIN
    IF EXISTS (SELECT 1 FROM bus_apportion WHERE expenseid = OLD.expenseid AND delflag = 0) THEN
        RAISE EXCEPTION '费用 % 已经核销，不能取消审核，请先取消核销', OLD.expenseid USING ERRCODE = 'VTS17';
    END IF;
    RETURN NEW;
END
$$;

--
-- Name: settle_keep_confirmed(); Type: FUNCTION; Schema: public; Owner: -
--

CREATE FUNCTION public.settle_keep_confirmed() RETURNS trigger
    LANGUAGE plpgsql
    SET search_path TO 'public', 'pg_temp'
    SET enable_seqscan TO 'off'
    AS $$
BEGIN
    RAISE EXCEPTION '帐单 % 已经客户确认，不能作废！', OLD.accountid USING ERRCODE = 'VTS16';
END
$$;

--
-- Name: settle_keep_receipt(); Type: FUNCTION; Schema: public; Owner: -
--

CREATE FUNCTION public.settle_keep_receipt() RETURNS trigger
    LANGUAGE plpgsql
    SET search_path TO 'public', 'pg_temp'
    SET enable_seqscan TO 'off'
    AS $$
DECLARE
    v_fee citext;
BEGIN
    SELECT expenseid INTO v_fee FROM bus_apportion WHERE bus_aid = OLD.aid AND delflag = 0 ORDER BY expenseid LIMIT 1;
    IF FOUND THEN
        RAISE EXCEPTION '收付编号 % 已核销费用 %，不能修改结算单位、币种或收付类型，请先取消核销', OLD.aid, v_fee
            USING ERRCODE = 'VTS17';
    END IF;
    RETURN NEW;
END
$$;

--
-- Name: settle_line_amount(public.citext, public.citext, date); Type: FUNCTION; Schema: public; Owner: -
--

CREATE FUNCTION public.settle_line_amount(p_fee public.citext, p_curr public.citext, p_day date) RETURNS numeric
    LANGUAGE sql STABLE PARALLEL SAFE
    SET search_path TO 'public', 'pg_temp'
    AS $$
    SELECT CASE WHEN coalesce(p_curr, '') = '' THEN e.expensesum * e.rate
                ELSE round(e.expensesum * settle_conversion(e.expensecurrid, p_curr, p_day), 2) END
      FROM bus_expense e
     WHERE e.expenseid = p_fee
$$;

--
-- Name: settle_line_fill_running(); Type: FUNCTION; Schema: public; Owner: -
--

CREATE FUNCTION public.settle_line_fill_running() RETURNS boolean
    LANGUAGE sql STABLE PARALLEL RESTRICTED
    SET search_path TO 'public', 'pg_temp'
    AS $$
    SELECT current_setting('vt.line_amounts_filling', true) = 'on'
       AND pg_trigger_depth() > 1
       AND current_user = (SELECT pg_get_userbyid(p.proowner) FROM pg_proc p
                            WHERE p.oid = 'settle_fill_line_amounts(text, citext[], citext[])'::regprocedure)
$$;

--
-- Name: settle_line_kind(text); Type: FUNCTION; Schema: public; Owner: -
--

CREATE FUNCTION public.settle_line_kind(p_table text, OUT lines text, OUT amount text, OUT header text) RETURNS record
    LANGUAGE sql IMMUTABLE PARALLEL SAFE
    SET search_path TO 'public', 'pg_temp'
    AS $$
    SELECT CASE p_table WHEN 'bus_accountdetail' THEN 'bus_accountdetail' ELSE 'bus_statementaccountdetail' END,
           CASE p_table WHEN 'bus_accountdetail' THEN 'settledamount' ELSE 'jsje' END,
           CASE p_table WHEN 'bus_accountdetail' THEN 'bus_account' ELSE 'bus_statementaccount' END
$$;

--
-- Name: settle_line_open(numeric, numeric, numeric); Type: FUNCTION; Schema: public; Owner: -
--

CREATE FUNCTION public.settle_line_open(p_feesum numeric, p_writtenoff numeric, p_line numeric) RETURNS numeric
    LANGUAGE sql IMMUTABLE PARALLEL SAFE
    AS $$
    SELECT CASE WHEN coalesce(p_feesum, 0) = 0 THEN 0::numeric
                ELSE (p_feesum - coalesce(p_writtenoff, 0)) * coalesce(p_line, 0) / p_feesum END
$$;

--
-- Name: settle_line_rules(); Type: FUNCTION; Schema: public; Owner: -
--

CREATE FUNCTION public.settle_line_rules() RETURNS trigger
    LANGUAGE plpgsql SECURITY DEFINER
    SET search_path TO 'public', 'pg_temp'
    SET enable_seqscan TO 'off'
    AS $$
DECLARE
    v_kind text;
    v_new text;
    v_old text;
BEGIN
    CASE TG_TABLE_NAME
    WHEN 'bus_account', 'bus_statementaccount' THEN
        v_kind := CASE TG_TABLE_NAME WHEN 'bus_account' THEN 'b' ELSE 's' END;
        IF TG_OP <> 'DELETE' THEN v_new := NEW.accountid; END IF;
        IF TG_OP <> 'INSERT' THEN v_old := OLD.accountid; END IF;
    WHEN 'bus_invoice' THEN
        v_kind := 'i';
        IF TG_OP <> 'DELETE' THEN v_new := NEW.aid::text; END IF;
        IF TG_OP <> 'INSERT' THEN v_old := OLD.aid::text; END IF;
    ELSE
        v_kind := 'f';
        IF TG_OP <> 'DELETE' THEN v_new := NEW.expenseid; END IF;
        IF TG_OP <> 'INSERT' THEN v_old := OLD.expenseid; END IF;
    END CASE;
    INSERT INTO vt_internal.settle_check_marks (xid, kind, id)
    SELECT pg_current_xact_id(), v_kind, lower(k) FROM (VALUES (v_new), (v_old)) AS x (k) WHERE k IS NOT NULL
    ON CONFLICT DO NOTHING;
    RETURN NULL;
END
$$;

--
-- Name: settle_line_stamp(public.citext, xid, xid); Type: FUNCTION; Schema: public; Owner: -
--

CREATE FUNCTION public.settle_line_stamp(p_fee public.citext, p_line xid, p_fee_version xid) RETURNS bigint
    LANGUAGE sql IMMUTABLE PARALLEL SAFE
    AS $$
    SELECT pg_catalog.hashtextextended(p_fee::text || '/' || p_line::text || '/' || p_fee_version::text, 0)
$$;

--
-- Name: settle_lines_fill_inserted(); Type: FUNCTION; Schema: public; Owner: -
--

CREATE FUNCTION public.settle_lines_fill_inserted() RETURNS trigger
    LANGUAGE plpgsql
    SET search_path TO 'public', 'pg_temp'
    AS $$
DECLARE
    v_accounts citext[];
    v_fees citext[];
BEGIN
    SELECT array_agg(accountid ORDER BY expenseid, accountid), array_agg(expenseid ORDER BY expenseid, accountid)
      INTO v_accounts, v_fees
      FROM (SELECT DISTINCT accountid, expenseid FROM new_rows WHERE bdelflag = 0) l;
    PERFORM settle_fill_line_amounts(TG_TABLE_NAME, v_accounts, v_fees);
    RETURN NULL;
END
$$;

--
-- Name: settle_lines_fill_updated(); Type: FUNCTION; Schema: public; Owner: -
--

CREATE FUNCTION public.settle_lines_fill_updated() RETURNS trigger
    LANGUAGE plpgsql
    SET search_path TO 'public', 'pg_temp'
    AS $$
DECLARE
    v_accounts citext[];
    v_fees citext[];
BEGIN
    IF settle_line_fill_running() THEN
        RETURN NULL;
    END IF;
    IF TG_TABLE_NAME = 'bus_accountdetail' THEN
        SELECT array_agg(accountid ORDER BY expenseid, accountid), array_agg(expenseid ORDER BY expenseid, accountid)
          INTO v_accounts, v_fees
          FROM (SELECT accountid, expenseid
                  FROM (SELECT accountid, expenseid, bdelflag, settledamount FROM new_rows WHERE bdelflag = 0
                        EXCEPT SELECT accountid, expenseid, bdelflag, settledamount FROM old_rows) c
                UNION
                SELECT accountid, expenseid FROM new_rows WHERE bdelflag = 0 AND settledamount IS NULL) l;
    ELSE
        SELECT array_agg(accountid ORDER BY expenseid, accountid), array_agg(expenseid ORDER BY expenseid, accountid)
          INTO v_accounts, v_fees
          FROM (SELECT accountid, expenseid
                  FROM (SELECT accountid, expenseid, bdelflag, jsje FROM new_rows WHERE bdelflag = 0
                        EXCEPT SELECT accountid, expenseid, bdelflag, jsje FROM old_rows) c
                UNION
                SELECT accountid, expenseid FROM new_rows WHERE bdelflag = 0 AND jsje IS NULL) l;
    END IF;
    PERFORM settle_fill_line_amounts(TG_TABLE_NAME, v_accounts, v_fees);
    RETURN NULL;
END
$$;

--
-- Name: settle_lines_one_bill(); Type: FUNCTION; Schema: public; Owner: -
--

CREATE FUNCTION public.settle_lines_one_bill() RETURNS trigger
    LANGUAGE plpgsql
    SET search_path TO 'public', 'pg_temp'
    SET enable_seqscan TO 'off'
    AS $$
DECLARE
    v_fee citext;
    v_other citext;
    -- The lines this statement made live or moved (an update that changed
    -- none of the three leaves its lines as they were).
    v_changed text := CASE TG_OP WHEN 'INSERT' THEN
        'SELECT accountid, expenseid FROM new_rows WHERE bdelflag = 0'
      ELSE
        'SELECT accountid, expenseid FROM new_rows WHERE bdelflag = 0
         EXCEPT SELECT accountid, expenseid FROM old_rows WHERE bdelflag = 0' END;
BEGIN
    EXECUTE format('SELECT count(*) FROM (SELECT 1 FROM bus_expense
                     WHERE expenseid IN (SELECT expenseid FROM (%s) c) ORDER BY expenseid FOR UPDATE) l', v_changed);
    EXECUTE format('SELECT c.expenseid, o.accountid
                      FROM (%s) c
                     CROSS JOIN LATERAL (
                           SELECT min(d.accountid) AS accountid
                             FROM bus_accountdetail d
                             JOIN bus_account a ON a.accountid = d.accountid AND a.delflag = 0
                            WHERE d.expenseid = c.expenseid AND d.bdelflag = 0 AND d.accountid <> c.accountid) o
                     WHERE o.accountid IS NOT NULL
                     ORDER BY c.expenseid, c.accountid DESC LIMIT 1', v_changed)
        INTO v_fee, v_other;
    IF v_fee IS NOT NULL THEN
        RAISE EXCEPTION '费用 % 已在帐单 % 中', v_fee, v_other USING ERRCODE = 'VTS01';
    END IF;
    RETURN NULL;
END
$$;

--
-- Name: settle_mark_lines(); Type: FUNCTION; Schema: public; Owner: -
--

CREATE FUNCTION public.settle_mark_lines() RETURNS trigger
    LANGUAGE plpgsql SECURITY DEFINER
    SET search_path TO 'public', 'pg_temp'
    AS $$
BEGIN
    -- Each transition table exists only for its own operation.
    IF TG_OP = 'INSERT' AND TG_TABLE_NAME = 'f_pzmx' THEN
        INSERT INTO vt_internal.settle_check_marks (xid, kind, id)
        SELECT DISTINCT pg_current_xact_id(), 'v', lower(pzbh::text) FROM new_rows WHERE pzbh IS NOT NULL
        ON CONFLICT DO NOTHING;
    ELSIF TG_OP = 'INSERT' THEN
        INSERT INTO vt_internal.settle_check_marks (xid, kind, id)
        SELECT DISTINCT pg_current_xact_id(), 'f', lower(expenseid::text) FROM new_rows WHERE expenseid IS NOT NULL
        ON CONFLICT DO NOTHING;
    ELSIF TG_TABLE_NAME = 'f_pzmx' THEN
        INSERT INTO vt_internal.settle_check_marks (xid, kind, id)
        SELECT DISTINCT pg_current_xact_id(), 'v', lower(pzbh::text) FROM old_rows WHERE pzbh IS NOT NULL
        ON CONFLICT DO NOTHING;
    ELSE
        INSERT INTO vt_internal.settle_check_marks (xid, kind, id)
        SELECT DISTINCT pg_current_xact_id(), 'f', lower(expenseid::text) FROM old_rows WHERE expenseid IS NOT NULL
        ON CONFLICT DO NOTHING;
    END IF;
    RETURN NULL;
END
$$;

--
-- Name: settle_rate(public.citext, public.citext, date); Type: FUNCTION; Schema: public; Owner: -
--

CREATE FUNCTION public.settle_rate(p_from public.citext, p_to public.citext, p_day date) RETURNS numeric
    LANGUAGE sql STABLE PARALLEL SAFE
    SET search_path TO 'public', 'pg_temp'
    AS $$
    SELECT CASE WHEN p_from = p_to THEN 1::numeric
                ELSE (SELECT e.rate FROM public.settle_rate_entries(p_from, p_to, p_day) e) END
$$;

--
-- Name: settle_rate_entries(public.citext, public.citext, date); Type: FUNCTION; Schema: public; Owner: -
--

CREATE FUNCTION public.settle_rate_entries(p_from public.citext, p_to public.citext, p_day date) RETURNS TABLE(erid bigint, rate numeric)
    LANGUAGE sql STABLE PARALLEL SAFE
    AS $$
    SELECT r.erid, r.rateofexchange / r.norm
      FROM public.inf_exchangerate r
     WHERE r.ycur = p_from AND r.scur = p_to
       AND coalesce(r.inuredate, '-infinity'::date) <= p_day
       AND coalesce(r.lapsedate, 'infinity'::date) >= p_day
     ORDER BY coalesce(r.inuredate, '-infinity'::date) DESC, r.erid DESC
     LIMIT 1
$$;

--
-- Name: settle_recompute(public.citext[], integer[]); Type: FUNCTION; Schema: public; Owner: -
--

CREATE FUNCTION public.settle_recompute(p_fees public.citext[], p_incomes integer[]) RETURNS void
    LANGUAGE plpgsql SECURITY DEFINER
    SET search_path TO 'public', 'pg_temp'
    SET plan_cache_mode TO 'force_custom_plan'
    AS $$
DECLARE
    v_rows tid[];
    v_fees citext[];
    v_amounts numeric[];
    v_deleted smallint[];
    v_sums numeric[];
BEGIN
    PERFORM 1 FROM bus_income WHERE aid = ANY (p_incomes) ORDER BY aid FOR NO KEY UPDATE;
    -- Fees in the byte order of their numbers, as the write-off run locks
    -- them; the columns kept are those of the row as locked.
    SELECT array_agg(l.tid), array_agg(l.expenseid), array_agg(l.expensesum), array_agg(l.bdelflag),
           array_agg(l.apportionamount)
      INTO v_rows, v_fees, v_amounts, v_deleted, v_sums
      FROM (SELECT ctid AS tid, expenseid, expensesum, bdelflag, apportionamount
              FROM bus_expense WHERE expenseid = ANY (p_fees)
             ORDER BY expenseid::text COLLATE "C" FOR NO KEY UPDATE) l;
    PERFORM vt_internal.settle_write_sums(v_rows, v_fees, v_amounts, v_deleted, v_sums, p_incomes);
END $$;

--
-- Name: bus_apportion; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.bus_apportion (
    aid bigint NOT NULL,
    expenseid public.citext NOT NULL,
    bus_aid integer NOT NULL,
    expenseappamount numeric(19,4),
    expenseappcurr public.citext,
    incomeappamount numeric(19,4),
    incomeappcurr public.citext,
    exchangerate numeric(18,8),
    financeexpense numeric(19,4),
    exchggain numeric(19,4),
    exchgoffsetgain numeric(19,4),
    operator public.citext,
    apportiondate timestamp(3) without time zone,
    delflag smallint DEFAULT 0 NOT NULL,
    CONSTRAINT bus_apportion_delflag_check CHECK ((delflag = ANY (ARRAY[0, 1])))
);
ALTER TABLE ONLY public.bus_apportion ALTER COLUMN delflag SET (n_distinct=2);

--
-- Name: settle_recompute_new_lines(public.bus_apportion[], public.citext[], integer[]); Type: FUNCTION; Schema: public; Owner: -
--

CREATE FUNCTION public.settle_recompute_new_lines(p_lines public.bus_apportion[], p_fees public.citext[], p_incomes integer[]) RETURNS void
    LANGUAGE plpgsql SECURITY DEFINER
    SET search_path TO 'public', 'pg_temp'
    SET plan_cache_mode TO 'force_custom_plan'
    AS $$
DECLARE
    r record;
    v_rows tid[];
    v_fees citext[];
    v_amounts numeric[];
    v_deleted smallint[];
    v_sums numeric[];
    v_audited smallint[];
    v_currencies citext[];
BEGIN
    PERFORM 1 FROM bus_income WHERE aid = ANY (p_incomes) ORDER BY aid FOR NO KEY UPDATE;
    SELECT array_agg(l.tid), array_agg(l.expenseid), array_agg(l.expensesum), array_agg(l.bdelflag),
           array_agg(l.apportionamount), array_agg(l.bauditing), array_agg(l.expensecurrid)
      INTO v_rows, v_fees, v_amounts, v_deleted, v_sums, v_audited, v_currencies
      FROM (SELECT ctid AS tid, expenseid, expensesum, bdelflag, apportionamount, bauditing, expensecurrid
              FROM bus_expense WHERE expenseid = ANY (p_fees)
             ORDER BY expenseid::text COLLATE "C" FOR NO KEY UPDATE) l;

    WITH e AS MATERIALIZED (
        SELECT * FROM unnest(v_fees, v_amounts, v_deleted, v_audited, v_currencies)
                      AS e(expenseid, expensesum, bdelflag, bauditing, expensecurrid))
    SELECT n.aid, n.expenseid, n.bus_aid, n.expenseappamount, n.expenseappcurr, n.incomeappamount, n.incomeappcurr,
           i.currid, e.expensesum, e.expensecurrid,
           CASE WHEN i.delflag <> 0 THEN 1
                WHEN e.bdelflag <> 0 THEN 2
                WHEN e.bauditing <> 1 THEN 3
                WHEN coalesce(n.expenseappcurr, '') <> '' AND n.expenseappcurr <> coalesce(e.expensecurrid, '') THEN 4
                WHEN coalesce(n.incomeappcurr, '') <> '' AND n.incomeappcurr <> coalesce(i.currid, '') THEN 5
                WHEN sign(coalesce(n.expenseappamount, 0)) * sign(coalesce(e.expensesum, 0)) < 0 THEN 6
                WHEN sign(coalesce(n.incomeappamount, 0)) * sign(coalesce(n.expenseappamount, 0)) < 0 THEN 7
           END AS why
      INTO r
      FROM unnest(p_lines) n
      JOIN bus_income i ON i.aid = n.bus_aid
      JOIN e ON e.expenseid = n.expenseid
     WHERE n.delflag = 0
       AND (i.delflag <> 0 OR e.bdelflag <> 0 OR e.bauditing <> 1
            OR (coalesce(n.expenseappcurr, '') <> '' AND n.expenseappcurr <> coalesce(e.expensecurrid, ''))
            OR (coalesce(n.incomeappcurr, '') <> '' AND n.incomeappcurr <> coalesce(i.currid, ''))
            OR sign(coalesce(n.expenseappamount, 0)) * sign(coalesce(e.expensesum, 0)) < 0
            OR sign(coalesce(n.incomeappamount, 0)) * sign(coalesce(n.expenseappamount, 0)) < 0)
     ORDER BY n.aid
     LIMIT 1;
    IF FOUND THEN
        CASE r.why
        WHEN 1 THEN
            RAISE EXCEPTION '收付编号 % 已作废，不能核销费用 %', r.bus_aid, r.expenseid USING ERRCODE = 'VTS19';
        WHEN 2 THEN
            RAISE EXCEPTION '费用 % 已被删除，不能核销', r.expenseid USING ERRCODE = 'VTS05';
        WHEN 3 THEN
            RAISE EXCEPTION '费用 % 未经财务审核，不能核销', r.expenseid USING ERRCODE = 'VTS19';
        WHEN 4 THEN
            RAISE EXCEPTION '费用 % 的核销币种 % 与费用币种 % 不符', r.expenseid, r.expenseappcurr,
                coalesce(r.expensecurrid, '') USING ERRCODE = 'VTS19';
        WHEN 5 THEN
            RAISE EXCEPTION '收付编号 % 核销费用 % 的币种 % 与收付币种 % 不符', r.bus_aid, r.expenseid, r.incomeappcurr,
                coalesce(r.currid, '') USING ERRCODE = 'VTS19';
        WHEN 6 THEN
            RAISE EXCEPTION '费用 % 的核销金额 % 与费用金额 % 方向相反', r.expenseid, r.expenseappamount, r.expensesum
                USING ERRCODE = 'VTS19';
        ELSE
            RAISE EXCEPTION '收付编号 % 核销费用 % 的金额 % 与费用的核销金额 % 方向相反', r.bus_aid, r.expenseid,
                r.incomeappamount, r.expenseappamount USING ERRCODE = 'VTS19';
        END CASE;
    END IF;
    PERFORM vt_internal.settle_write_sums(v_rows, v_fees, v_amounts, v_deleted, v_sums, p_incomes);
END $$;

--
-- Name: settle_refresh_total(text, public.citext); Type: FUNCTION; Schema: public; Owner: -
--

CREATE FUNCTION public.settle_refresh_total(p_table text, p_id public.citext) RETURNS void
    LANGUAGE plpgsql
    SET search_path TO 'public', 'pg_temp'
    AS $$
DECLARE
    v_net numeric;
BEGIN
    IF p_table = 'bus_account' THEN
        PERFORM 1 FROM bus_account WHERE accountid = p_id AND delflag = 0 FOR NO KEY UPDATE;
        IF FOUND THEN
            v_net := bill_lines_net(p_id);
            UPDATE bus_account
               SET accountamount = round(abs(v_net), 2),
                   accounttype = CASE WHEN v_net < 0 THEN '我方应付' WHEN v_net > 0 THEN '我方应收' ELSE accounttype END
             WHERE accountid = p_id
               AND (accountamount, accounttype) IS DISTINCT FROM
                   (round(abs(v_net), 2), CASE WHEN v_net < 0 THEN '我方应付' WHEN v_net > 0 THEN '我方应收' ELSE accounttype END);
        END IF;
    ELSE
        PERFORM 1 FROM bus_statementaccount WHERE accountid = p_id AND delflag = 0 FOR NO KEY UPDATE;
        IF FOUND THEN
            v_net := statement_lines_net(p_id);
            UPDATE bus_statementaccount
               SET accountamount = round(abs(v_net), 2),
                   accounttype = CASE WHEN v_net < 0 THEN '我方应付' WHEN v_net > 0 THEN '我方应收' ELSE accounttype END
             WHERE accountid = p_id
               AND (accountamount, accounttype) IS DISTINCT FROM
                   (round(abs(v_net), 2), CASE WHEN v_net < 0 THEN '我方应付' WHEN v_net > 0 THEN '我方应收' ELSE accounttype END);
        END IF;
    END IF;
END
$$;

--
-- Name: settle_save_check(text, public.citext, boolean); Type: FUNCTION; Schema: public; Owner: -
--

CREATE FUNCTION public.settle_save_check(p_kind text, p_id public.citext, p_stamps boolean, OUT present boolean, OUT delflag integer, OUT auditingflag integer, OUT version text, OUT accountamount text, OUT accounttype text, OUT hzsm text, OUT ywwtbh text, OUT lines bigint, OUT stamp bigint) RETURNS record
    LANGUAGE plpgsql
    SET search_path TO 'public', 'pg_temp'
    AS $$
BEGIN
    IF p_kind = 'b' THEN
        SELECT h.delflag, h.auditingflag, h.xmin::text, h.accountamount::text, h.accounttype, h.hzsm, h.ywwtbh
          INTO delflag, auditingflag, version, accountamount, accounttype, hzsm, ywwtbh
          FROM bus_account h WHERE h.accountid = p_id FOR UPDATE;
    ELSIF p_kind = 's' THEN
        SELECT h.delflag, h.auditingflag, h.xmin::text, h.accountamount::text, h.accounttype, h.hzsm, h.ywwtbh
          INTO delflag, auditingflag, version, accountamount, accounttype, hzsm, ywwtbh
          FROM bus_statementaccount h WHERE h.accountid = p_id FOR UPDATE;
    ELSE
        RAISE EXCEPTION 'unknown document kind %', p_kind;
    END IF;
    present := FOUND;
    IF NOT present OR NOT p_stamps THEN
        RETURN;
    END IF;
    -- Its own statement: it sees what a save that held the header wrote.
    IF p_kind = 'b' THEN
        SELECT count(*), coalesce(bit_xor(settle_line_stamp(g.expenseid, g.xmin, e.xmin)), 0) INTO lines, stamp
          FROM bus_accountdetail g JOIN bus_expense e ON e.expenseid = g.expenseid
         WHERE g.accountid = p_id AND g.bdelflag = 0;
    ELSE
        SELECT count(*), coalesce(bit_xor(settle_line_stamp(g.expenseid, g.xmin, e.xmin)), 0) INTO lines, stamp
          FROM bus_statementaccountdetail g JOIN bus_expense e ON e.expenseid = g.expenseid
         WHERE g.accountid = p_id AND g.bdelflag = 0 AND e.bdelflag = 0;
    END IF;
END
$$;

--
-- Name: settle_sums_by_recompute(); Type: FUNCTION; Schema: public; Owner: -
--

CREATE FUNCTION public.settle_sums_by_recompute() RETURNS boolean
    LANGUAGE sql STABLE PARALLEL RESTRICTED
    SET search_path TO 'public', 'pg_temp'
    AS $$SELECT pg_trigger_depth() > 0 AND current_user = 'vantorra'::name$$;

--
-- Name: settle_total_mark_lines(); Type: FUNCTION; Schema: public; Owner: -
--

CREATE FUNCTION public.settle_total_mark_lines() RETURNS trigger
    LANGUAGE plpgsql SECURITY DEFINER
    SET search_path TO 'public', 'pg_temp'
    AS $$
DECLARE
    v_xid xid8 := pg_current_xact_id();
    v_kind text := CASE TG_TABLE_NAME WHEN 'bus_accountdetail' THEN 'b' ELSE 's' END;
BEGIN
    -- Each transition table exists only for its own operations.
    IF TG_OP = 'INSERT' THEN
        INSERT INTO vt_internal.settle_total_marks (xid, kind, id)
        SELECT DISTINCT v_xid, v_kind, accountid FROM new_rows WHERE bdelflag = 0
        ON CONFLICT DO NOTHING;
    ELSIF TG_OP = 'DELETE' THEN
        INSERT INTO vt_internal.settle_total_marks (xid, kind, id)
        SELECT DISTINCT v_xid, v_kind, accountid FROM old_rows WHERE bdelflag = 0
        ON CONFLICT DO NOTHING;
    ELSIF v_kind = 'b' THEN
        INSERT INTO vt_internal.settle_total_marks (xid, kind, id)
        SELECT DISTINCT v_xid, v_kind, c.accountid
          FROM ((SELECT accountid, expenseid, bdelflag, settledamount FROM old_rows
                 EXCEPT ALL SELECT accountid, expenseid, bdelflag, settledamount FROM new_rows)
                UNION ALL
                (SELECT accountid, expenseid, bdelflag, settledamount FROM new_rows
                 EXCEPT ALL SELECT accountid, expenseid, bdelflag, settledamount FROM old_rows)) c
        ON CONFLICT DO NOTHING;
    ELSE
        INSERT INTO vt_internal.settle_total_marks (xid, kind, id)
        SELECT DISTINCT v_xid, v_kind, c.accountid
          FROM ((SELECT accountid, expenseid, bdelflag, jsje, sz FROM old_rows
                 EXCEPT ALL SELECT accountid, expenseid, bdelflag, jsje, sz FROM new_rows)
                UNION ALL
                (SELECT accountid, expenseid, bdelflag, jsje, sz FROM new_rows
                 EXCEPT ALL SELECT accountid, expenseid, bdelflag, jsje, sz FROM old_rows)) c
        ON CONFLICT DO NOTHING;
    END IF;
    RETURN NULL;
END
$$;

--
-- Name: settle_total_refresh_marked(); Type: FUNCTION; Schema: public; Owner: -
--

CREATE FUNCTION public.settle_total_refresh_marked() RETURNS trigger
    LANGUAGE plpgsql SECURITY DEFINER
    SET search_path TO 'public', 'pg_temp'
    SET enable_seqscan TO 'off'
    AS $$
BEGIN
    DELETE FROM vt_internal.settle_total_marks WHERE xid = NEW.xid AND kind = NEW.kind AND id = NEW.id;
    IF FOUND THEN
        PERFORM settle_refresh_total(CASE NEW.kind WHEN 'b' THEN 'bus_account' ELSE 'bus_statementaccount' END, NEW.id);
    END IF;
    RETURN NULL;
END
$$;

--
-- Name: settle_within(numeric, numeric); Type: FUNCTION; Schema: public; Owner: -
--

CREATE FUNCTION public.settle_within(p_sum numeric, p_amount numeric) RETURNS boolean
    LANGUAGE sql IMMUTABLE PARALLEL SAFE
    AS $$
    SELECT CASE WHEN coalesce(p_amount, 0) >= 0 THEN p_sum >= 0 AND p_sum <= coalesce(p_amount, 0)
                ELSE p_sum <= 0 AND p_sum >= p_amount END
$$;

--
-- Name: statement_line_direction(); Type: FUNCTION; Schema: public; Owner: -
--

CREATE FUNCTION public.statement_line_direction() RETURNS trigger
    LANGUAGE plpgsql
    SET search_path TO 'public', 'pg_temp'
    SET enable_seqscan TO 'off'
    AS $$
DECLARE
    v_dir text;
BEGIN
    IF NEW.bdelflag <> 0 THEN
        RETURN NEW;
    END IF;
    SELECT CASE WHEN coalesce(binorout, 0) = 0 THEN '收入' ELSE '支出' END INTO v_dir
      FROM bus_expense WHERE expenseid = NEW.expenseid;
    IF NOT FOUND THEN
        RETURN NEW; -- the line's key refuses a line without its fee
    END IF;
    IF coalesce(btrim(NEW.sz), '') = '' THEN
        NEW.sz := v_dir;
    ELSIF NEW.sz::text <> v_dir THEN
        RAISE EXCEPTION '对帐单 % 中费用 % 的收支“%”与费用的收支“%”不符', NEW.accountid, NEW.expenseid, NEW.sz, v_dir
            USING ERRCODE = 'VTS20';
    END IF;
    RETURN NEW;
END
$$;

--
-- Name: statement_line_fill(); Type: FUNCTION; Schema: public; Owner: -
--

CREATE FUNCTION public.statement_line_fill() RETURNS trigger
    LANGUAGE plpgsql
    SET search_path TO 'public', 'pg_temp'
    AS $$
DECLARE
    v_curr citext;
    v_day date;
BEGIN
    IF NEW.bdelflag = 0
       AND (TG_OP = 'INSERT' OR NEW.jsje IS NULL
            OR (NEW.accountid, NEW.expenseid, NEW.bdelflag, NEW.jsje)
               IS DISTINCT FROM (OLD.accountid, OLD.expenseid, OLD.bdelflag, OLD.jsje)) THEN
        SELECT accountcurr, operatordate::date INTO v_curr, v_day FROM bus_statementaccount WHERE accountid = NEW.accountid;
        IF FOUND THEN
            NEW.jsje := settle_fill_line_amount(NEW.expenseid, v_curr, v_day);
        END IF;
    END IF;
    RETURN NEW;
END
$$;

--
-- Name: statement_lines_follow_fee(); Type: FUNCTION; Schema: public; Owner: -
--

CREATE FUNCTION public.statement_lines_follow_fee() RETURNS trigger
    LANGUAGE plpgsql
    SET search_path TO 'public', 'pg_temp'
    SET enable_seqscan TO 'off'
    AS $$
BEGIN
    UPDATE bus_statementaccountdetail
       SET sz = CASE WHEN coalesce(NEW.binorout, 0) = 0 THEN '收入' ELSE '支出' END
     WHERE expenseid = NEW.expenseid AND bdelflag = 0
       AND sz IS DISTINCT FROM CASE WHEN coalesce(NEW.binorout, 0) = 0 THEN '收入' ELSE '支出' END;
    RETURN NULL;
END
$$;

--
-- Name: statement_lines_net(public.citext); Type: FUNCTION; Schema: public; Owner: -
--

CREATE FUNCTION public.statement_lines_net(p_statement public.citext) RETURNS numeric
    LANGUAGE plpgsql STABLE PARALLEL SAFE
    SET search_path TO 'public', 'pg_temp'
    SET plan_cache_mode TO 'force_custom_plan'
    AS $$
BEGIN
    RETURN (SELECT coalesce(sum(CASE WHEN coalesce(nullif(d.sz, ''),
                                                   CASE WHEN coalesce((SELECT e.binorout FROM bus_expense e
                                                                        WHERE e.expenseid = d.expenseid), 0) = 0
                                                        THEN '收入' END) = '收入'
                                     THEN 1 ELSE -1 END * coalesce(d.jsje, 0)), 0)
              FROM bus_statementaccountdetail d
             WHERE d.accountid = p_statement AND d.bdelflag = 0);
END
$$;

--
-- Name: statement_lines_seen(public.citext); Type: FUNCTION; Schema: public; Owner: -
--

CREATE FUNCTION public.statement_lines_seen(p_statement public.citext) RETURNS TABLE(expenseid public.citext, stamp bigint, owed numeric)
    LANGUAGE plpgsql STABLE PARALLEL SAFE
    SET search_path TO 'public', 'pg_temp'
    AS $$
BEGIN
    RETURN QUERY
    SELECT g.expenseid, settle_line_stamp(g.expenseid, g.xmin, f.fee_version),
           CASE WHEN f.sz = '收入' THEN f.rmb ELSE -f.rmb END
      FROM bus_statementaccountdetail g JOIN vw_statementfee f ON f.expenseid = g.expenseid
     WHERE g.accountid = p_statement AND g.bdelflag = 0 AND f.bdelflag = 0;
END
$$;

--
-- Name: updateboxinginfstatus(text); Type: FUNCTION; Schema: public; Owner: -
--

CREATE FUNCTION public.updateboxinginfstatus(p_boxinginfcode text) RETURNS void
    LANGUAGE sql
    SET search_path TO 'public', 'pg_temp'
    AS $$
    UPDATE bus_boxinginf f
       SET status = CASE WHEN EXISTS (SELECT 1 FROM bus_instock i WHERE i.boxinginfcode = f.boxinginfcode)
                           OR EXISTS (SELECT 1 FROM bus_instockdetail d WHERE d.boxinginfcode = f.boxinginfcode)
                         THEN 1 ELSE 0 END
     WHERE f.boxinginfcode = p_boxinginfcode::citext
$$;

--
-- Name: updateboxingupstatus(text); Type: FUNCTION; Schema: public; Owner: -
--

CREATE FUNCTION public.updateboxingupstatus(p_boxingid text) RETURNS void
    LANGUAGE sql
    SET search_path TO 'public', 'pg_temp'
    AS $$
    UPDATE bus_boxingup b
       SET status = CASE WHEN EXISTS (SELECT 1 FROM bus_outstockdetail d WHERE d.boxingid = b.boxingid)
                         THEN 1 ELSE 0 END
     WHERE b.boxingid = p_boxingid::citext
$$;

--
-- Name: updateinstockstatus(text); Type: FUNCTION; Schema: public; Owner: -
--

CREATE FUNCTION public.updateinstockstatus(p_instockid text) RETURNS void
    LANGUAGE sql
    SET search_path TO 'public', 'pg_temp'
    AS $$
    UPDATE bus_instock i
       SET status = CASE WHEN EXISTS (SELECT 1 FROM bus_boxingupdetail d WHERE d.instockid = i.instockid)
                         THEN 1 ELSE 0 END
     WHERE i.instockid = p_instockid::citext
$$;

--
-- Name: vt_account_set_session_check(); Type: FUNCTION; Schema: public; Owner: -
--

CREATE FUNCTION public.vt_account_set_session_check() RETURNS trigger
    LANGUAGE plpgsql
    SET search_path TO 'public', 'pg_temp'
    SET enable_seqscan TO 'off'
    AS $$
DECLARE
    v_refusal text := vt_time_zone_refusal(NEW.timezone);
BEGIN
    IF v_refusal IS NOT NULL THEN
        RAISE EXCEPTION '%', v_refusal USING ERRCODE = '22023';
    END IF;
    RETURN NEW;
END
$$;

--
-- Name: vt_key_number(text); Type: FUNCTION; Schema: public; Owner: -
--

CREATE FUNCTION public.vt_key_number(p_key text) RETURNS bigint
    LANGUAGE sql IMMUTABLE PARALLEL SAFE
    SET search_path TO 'public', 'pg_temp'
    AS $_$
    SELECT CASE WHEN p_key ~ '^(0|-?[1-9][0-9]{0,17})$' THEN p_key::bigint END
$_$;

--
-- Name: vt_limit_working_login(text); Type: FUNCTION; Schema: public; Owner: -
--

CREATE FUNCTION public.vt_limit_working_login(p_role text) RETURNS void
    LANGUAGE plpgsql
    SET search_path TO 'public', 'pg_temp'
    AS $$
BEGIN
    PERFORM vt_limit_working_login_internal_unread(p_role);
    EXECUTE format('GRANT USAGE ON SCHEMA vt_internal TO %I', p_role);
    EXECUTE format('GRANT SELECT ON ALL TABLES IN SCHEMA vt_internal TO %I', p_role);
    EXECUTE format('ALTER DEFAULT PRIVILEGES IN SCHEMA vt_internal GRANT SELECT ON TABLES TO %I', p_role);
    EXECUTE format('REVOKE EXECUTE ON FUNCTION vt_limit_working_login_internal_unread(text) FROM %I', p_role);
END
$$;

--
-- Name: vt_limit_working_login_internal_unread(text); Type: FUNCTION; Schema: public; Owner: -
--

CREATE FUNCTION public.vt_limit_working_login_internal_unread(p_role text) RETURNS void
    LANGUAGE plpgsql
    SET search_path TO 'public', 'pg_temp'
    AS $$
BEGIN
    PERFORM vt_limit_working_login_session(p_role);
    EXECUTE format('REVOKE EXECUTE ON FUNCTION vt_limit_working_login_session(text) FROM %I', p_role);
END
$$;

--
-- Name: vt_limit_working_login_ledger(text); Type: FUNCTION; Schema: public; Owner: -
--

CREATE FUNCTION public.vt_limit_working_login_ledger(p_role text) RETURNS void
    LANGUAGE plpgsql
    SET search_path TO 'public', 'pg_temp'
    AS $$
BEGIN
    PERFORM vt_limit_working_login_users_periods(p_role);
    EXECUTE format('REVOKE UPDATE, DELETE, TRUNCATE ON f_jzmx_stale FROM %I', p_role);
    EXECUTE format('REVOKE INSERT, UPDATE, DELETE, TRUNCATE ON f_jzmx_done FROM %I', p_role);
    EXECUTE format('REVOKE INSERT, UPDATE, DELETE, TRUNCATE ON f_jzmx FROM %I', p_role);
    EXECUTE format('REVOKE EXECUTE ON FUNCTION vt_limit_working_login_users_periods(text) FROM %I', p_role);
END
$$;

--
-- Name: vt_limit_working_login_session(text); Type: FUNCTION; Schema: public; Owner: -
--

CREATE FUNCTION public.vt_limit_working_login_session(p_role text) RETURNS void
    LANGUAGE plpgsql
    SET search_path TO 'public', 'pg_temp'
    AS $$
BEGIN
    PERFORM vt_limit_working_login_ledger(p_role);
    EXECUTE format('REVOKE INSERT, UPDATE, DELETE, TRUNCATE ON vt_account_set_session FROM %I', p_role);
    EXECUTE format('REVOKE EXECUTE ON FUNCTION vt_limit_working_login_ledger(text) FROM %I', p_role);
END
$$;

--
-- Name: vt_limit_working_login_users_periods(text); Type: FUNCTION; Schema: public; Owner: -
--

CREATE FUNCTION public.vt_limit_working_login_users_periods(p_role text) RETURNS void
    LANGUAGE plpgsql
    SET search_path TO 'public', 'pg_temp'
    AS $$
DECLARE
    cols text;
BEGIN
    SELECT string_agg(quote_ident(attname), ', ' ORDER BY attnum) INTO cols
      FROM pg_attribute
     WHERE attrelid = 'inf_user'::regclass AND attnum > 0 AND NOT attisdropped AND attname <> 'password';
    EXECUTE format('REVOKE UPDATE ON inf_user FROM %I', p_role);
    EXECUTE format('GRANT UPDATE (%s) ON inf_user TO %I', cols, p_role);
    EXECUTE format('REVOKE INSERT, UPDATE, DELETE, TRUNCATE ON f_kjq FROM %I', p_role);
    EXECUTE format('GRANT UPDATE (kjqmc) ON f_kjq TO %I', p_role);
    EXECUTE format('REVOKE EXECUTE ON FUNCTION f_kjq_close_locked(text, integer, text, text, text) FROM %I', p_role);
    EXECUTE format('REVOKE EXECUTE ON FUNCTION f_kjq_reopen_locked(text, text, text) FROM %I', p_role);
    EXECUTE format('REVOKE EXECUTE ON FUNCTION vt_limit_working_login(text) FROM %I', p_role);
END
$$;

--
-- Name: vt_owner_rights(regclass); Type: FUNCTION; Schema: public; Owner: -
--

CREATE FUNCTION public.vt_owner_rights(p_table regclass) RETURNS boolean
    LANGUAGE sql STABLE PARALLEL SAFE
    SET search_path TO 'public', 'pg_temp'
    AS $$
    SELECT pg_has_role(current_user, c.relowner, 'USAGE') FROM pg_class c WHERE c.oid = p_table
$$;

--
-- Name: vt_print_template(text, text); Type: FUNCTION; Schema: public; Owner: -
--

CREATE FUNCTION public.vt_print_template(p_category text, p_key text) RETURNS text
    LANGUAGE sql STABLE PARALLEL SAFE
    SET search_path TO 'public', 'pg_temp'
    AS $$
    SELECT CASE WHEN p_category = '30' THEN
                (SELECT CASE WHEN upper(coalesce(i.opertype, '')) <> 'INVOICE' THEN '国外帐单' ELSE '发票' END
                   FROM bus_invoice i
                  WHERE i.aid = vt_key_number(btrim(p_key))
                  LIMIT 1)
           END
$$;

--
-- Name: vt_set_password(text, text); Type: FUNCTION; Schema: public; Owner: -
--

CREATE FUNCTION public.vt_set_password(p_userid text, p_hash text) RETURNS integer
    LANGUAGE plpgsql SECURITY DEFINER
    SET search_path TO 'public', 'pg_temp'
    AS $_$
DECLARE
    n integer;
BEGIN
    IF p_hash IS NULL
       OR p_hash !~ '^\$argon2id\$v=19\$m=[0-9]+,t=[0-9]+,p=[0-9]+\$[A-Za-z0-9+/]{16,}\$[A-Za-z0-9+/]{32,}$' THEN
        RAISE EXCEPTION '密码只能以加密形式保存。' USING ERRCODE = 'P0001';
    END IF;
    UPDATE inf_user SET password = p_hash WHERE userid = p_userid::citext;
    GET DIAGNOSTICS n = ROW_COUNT;
    RETURN n;
END
$_$;

--
-- Name: vt_text_to_date(text); Type: FUNCTION; Schema: public; Owner: -
--

CREATE FUNCTION public.vt_text_to_date(value text) RETURNS timestamp without time zone
    LANGUAGE sql IMMUTABLE PARALLEL SAFE
    AS $$
    SELECT CASE WHEN value ~ '^[0-9]{4}-[0-9]{2}-[0-9]{2}'
                 AND substr(value, 1, 4) COLLATE "C" >= '0001'
                 AND substr(value, 6, 2) COLLATE "C" BETWEEN '01' AND '12'
                 AND substr(value, 9, 2) COLLATE "C" BETWEEN '01' AND '28'
                THEN make_date(substr(value, 1, 4)::integer, substr(value, 6, 2)::integer,
                               substr(value, 9, 2)::integer)::timestamp
                ELSE public.vt_text_to_date_checked(value) END
$$;

--
-- Name: vt_text_to_date_checked(text); Type: FUNCTION; Schema: public; Owner: -
--

CREATE FUNCTION public.vt_text_to_date_checked(value text) RETURNS timestamp without time zone
    LANGUAGE plpgsql IMMUTABLE
    SET search_path TO 'public', 'pg_temp'
    AS $$
BEGIN
    IF value IS NULL OR value !~ '^\s*\d{4}-\d{1,2}-\d{1,2}' THEN
        RETURN NULL;
    END IF;
    RETURN to_date(substring(value FROM '\d{4}-\d{1,2}-\d{1,2}'), 'YYYY-MM-DD')::timestamp;
EXCEPTION WHEN others THEN
    RETURN NULL;
END;
$$;

--
-- Name: vt_time_zone_refusal(text); Type: FUNCTION; Schema: public; Owner: -
--

CREATE FUNCTION public.vt_time_zone_refusal(p_zone text) RETURNS text
    LANGUAGE plpgsql
    SET search_path TO 'public', 'pg_temp'
    SET "TimeZone" TO 'UTC'
    AS $_$
BEGIN
    IF p_zone IS NULL OR btrim(p_zone) = '' THEN
        RETURN '帐套的时区不能为空。';
    ELSIF p_zone <> btrim(p_zone) THEN
        RETURN format('时区“%s”前后有空格，请去掉空格。', p_zone);
    ELSIF p_zone ~* '^(utc|gmt|ut|z)?\s*[+-]\s*[0-9]{1,2}(:[0-9]{2})?$' THEN
        RETURN format('时区“%s”是 POSIX 写法，其中的正负号与习惯相反（UTC+8 表示比协调世界时晚 8 小时，即 UTC−8）。'
                      '请写时区名称，如 Asia/Shanghai（UTC+8）。', p_zone);
    END IF;
    -- Whatever else the server takes as a zone is one; the function's own
    -- setting puts the caller's zone back on the way out.
    BEGIN
        PERFORM set_config('TimeZone', p_zone, true);
    EXCEPTION WHEN invalid_parameter_value THEN
        RETURN format('时区“%s”不是数据库服务器认识的时区名称，请写如 Asia/Shanghai 的名称。', p_zone);
    END;
    RETURN NULL;
END
$_$;

--
-- Name: settle_write_sums(tid[], public.citext[], numeric[], smallint[], numeric[], integer[]); Type: FUNCTION; Schema: vt_internal; Owner: -
--

CREATE FUNCTION vt_internal.settle_write_sums(v_rows tid[], v_fees public.citext[], v_amounts numeric[], v_deleted smallint[], v_sums numeric[], p_incomes integer[]) RETURNS void
    LANGUAGE plpgsql
    SET search_path TO 'public', 'pg_temp'
    SET plan_cache_mode TO 'force_custom_plan'
    AS $$
DECLARE
    r record;
BEGIN
    WITH s AS MATERIALIZED (
        SELECT i.aid, i.incomeamount, i.apportionamount AS old,
               coalesce((SELECT sum(a.incomeappamount) FROM bus_apportion a
                          WHERE a.bus_aid = i.aid AND a.delflag = 0), 0) AS v
          FROM bus_income i
         WHERE i.aid = ANY (p_incomes)),
    u AS (
        UPDATE bus_income i SET apportionamount = s.v
          FROM s
         WHERE i.aid = s.aid AND s.v IS DISTINCT FROM s.old
        RETURNING i.aid)
    SELECT s.aid, s.v, s.incomeamount, (SELECT count(*) FROM u) AS n INTO r
      FROM s
     WHERE s.v IS DISTINCT FROM s.old AND NOT settle_within(s.v, s.incomeamount) AND abs(s.v) > abs(s.old)
     ORDER BY s.aid
     LIMIT 1;
    IF r.aid IS NOT NULL THEN
        RAISE EXCEPTION '收付编号 % 的核销金额 % 超过其金额 %', r.aid, r.v, coalesce(r.incomeamount, 0)
            USING ERRCODE = 'VTS02';
    END IF;

    WITH f AS MATERIALIZED (
        SELECT * FROM unnest(v_rows, v_fees, v_amounts, v_deleted, v_sums) AS f(tid, expenseid, expensesum, bdelflag, old)),
    x AS (
        SELECT f.tid, sum(a.expenseappamount) AS v, count(*) AS n
          FROM f
          JOIN bus_apportion a ON a.expenseid = f.expenseid AND a.delflag = 0
         GROUP BY f.tid),
    s AS MATERIALIZED (
        SELECT f.*, coalesce(x.v, 0) AS v, coalesce(x.n, 0) AS n
          FROM f
          LEFT JOIN x ON x.tid = f.tid),
    u AS (
        UPDATE bus_expense e SET apportionamount = s.v
          FROM s
         WHERE e.ctid = ANY (v_rows) AND e.ctid = s.tid AND s.v IS DISTINCT FROM s.old
        RETURNING e.expenseid)
    SELECT s.expenseid, s.v, s.expensesum, s.bdelflag <> 0 AND s.n > 0 AS gone, (SELECT count(*) FROM u) AS n INTO r
      FROM s
     WHERE (s.v IS DISTINCT FROM s.old AND NOT settle_within(s.v, s.expensesum)
            AND abs(s.v) > abs(coalesce(s.old, 0)))
        OR (s.bdelflag <> 0 AND s.n > 0)
     ORDER BY s.expenseid
     LIMIT 1;
    IF r.gone THEN
        RAISE EXCEPTION '费用 % 已被删除，不能核销', r.expenseid USING ERRCODE = 'VTS05';
    ELSIF r.expenseid IS NOT NULL THEN
        RAISE EXCEPTION '费用 % 的核销金额 % 超过其金额 %', r.expenseid, r.v, coalesce(r.expensesum, 0)
            USING ERRCODE = 'VTS03';
    END IF;
END $$;

--
-- Name: a_cmz; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.a_cmz (
    aid bigint NOT NULL,
    ywlsh public.citext NOT NULL,
    long1 numeric(22,4),
    width numeric(22,4),
    height numeric(22,4),
    tj numeric(22,4),
    js numeric(22,4),
    jl numeric(22,4)
);

--
-- Name: a_cmz_aid_seq; Type: SEQUENCE; Schema: public; Owner: -
--

ALTER TABLE public.a_cmz ALTER COLUMN aid ADD GENERATED BY DEFAULT AS IDENTITY (
    SEQUENCE NAME public.a_cmz_aid_seq
    START WITH 1
    INCREMENT BY 1
    NO MINVALUE
    NO MAXVALUE
    CACHE 1
);

--
-- Name: a_fwxx; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.a_fwxx (
    aid bigint NOT NULL,
    ywlsh public.citext NOT NULL,
    dlgsdm public.citext,
    dlgsmc public.citext,
    cdgsdm public.citext,
    cdgsmc public.citext,
    ckgsdm public.citext,
    ckgsmc public.citext,
    bggsdm public.citext,
    bggsmc public.citext,
    thdz public.citext,
    mddz public.citext,
    ckdz public.citext,
    bgbm public.citext,
    bgsj timestamp without time zone,
    dlremark1 public.citext,
    dlremark2 public.citext,
    dlremark3 public.citext,
    dlremark4 public.citext,
    cdremark2 public.citext,
    cdremark3 public.citext,
    cdremark4 public.citext,
    ckremark1 public.citext,
    ckremark2 public.citext,
    ckremark3 public.citext,
    ckremark4 public.citext,
    bgdd public.citext,
    cklxr public.citext,
    cklxdh public.citext,
    bgremark3 public.citext,
    bgremark4 public.citext
);

--
-- Name: a_fwxx_aid_seq; Type: SEQUENCE; Schema: public; Owner: -
--

ALTER TABLE public.a_fwxx ALTER COLUMN aid ADD GENERATED BY DEFAULT AS IDENTITY (
    SEQUENCE NAME public.a_fwxx_aid_seq
    START WITH 1
    INCREMENT BY 1
    NO MINVALUE
    NO MAXVALUE
    CACHE 1
);

--
-- Name: a_fyxx2; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.a_fyxx2 (
    aid bigint NOT NULL,
    ywlsh public.citext NOT NULL,
    type smallint DEFAULT 1,
    fhrdm public.citext,
    fhrmc public.citext,
    fhrtd public.citext,
    shrdm public.citext,
    shrmc public.citext,
    shrtd public.citext,
    tzrdm public.citext,
    tzrmc public.citext,
    tzrtd public.citext,
    dlrdm public.citext,
    dlrmc public.citext,
    dlrtd public.citext
);

--
-- Name: a_fyxx2_aid_seq; Type: SEQUENCE; Schema: public; Owner: -
--

ALTER TABLE public.a_fyxx2 ALTER COLUMN aid ADD GENERATED BY DEFAULT AS IDENTITY (
    SEQUENCE NAME public.a_fyxx2_aid_seq
    START WITH 1
    INCREMENT BY 1
    NO MINVALUE
    NO MAXVALUE
    CACHE 1
);

--
-- Name: a_gzhfj; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.a_gzhfj (
    ywlsh public.citext NOT NULL,
    xh integer NOT NULL,
    wjlx public.citext,
    wjcspsth public.citext,
    wjmc bytea,
    tjry public.citext,
    tjrq timestamp without time zone DEFAULT LOCALTIMESTAMP NOT NULL,
    sc smallint DEFAULT 0 NOT NULL,
    CONSTRAINT a_gzhfj_sc_check CHECK ((sc = ANY (ARRAY[0, 1])))
);
ALTER TABLE ONLY public.a_gzhfj ALTER COLUMN sc SET (n_distinct=2);

--
-- Name: a_gzhfj_no; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.a_gzhfj_no (
    ywlsh public.citext NOT NULL,
    lastxh integer NOT NULL
);

--
-- Name: a_gzzb; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.a_gzzb (
    ywlsh public.citext NOT NULL,
    gzh public.citext,
    gzhztmc public.citext,
    ywlx public.citext,
    tdztmc public.citext,
    fyztmc public.citext,
    jsztmc public.citext,
    lrry public.citext,
    lrsj timestamp without time zone DEFAULT LOCALTIMESTAMP,
    sc smallint DEFAULT 0 NOT NULL,
    dcztdm integer,
    dcztmc public.citext,
    zxztdm integer,
    zxztmc public.citext,
    bjztdm integer,
    bjztmc public.citext,
    bgztdm integer,
    bgztmc public.citext,
    lyztdm integer,
    lyztmc public.citext,
    czy public.citext
);
ALTER TABLE ONLY public.a_gzzb ALTER COLUMN sc SET (n_distinct=2);

--
-- Name: a_hqgk; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.a_hqgk (
    hq public.citext NOT NULL,
    khbm public.citext NOT NULL,
    gkdm public.citext NOT NULL,
    gkmc public.citext
);

--
-- Name: a_hqmc; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.a_hqmc (
    khbm public.citext NOT NULL,
    hqmc public.citext DEFAULT ''::public.citext NOT NULL
);

--
-- Name: a_kygzhztgxjl; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.a_kygzhztgxjl (
    id integer NOT NULL,
    gzh public.citext NOT NULL,
    ywdm public.citext NOT NULL,
    ztmc public.citext DEFAULT ''::public.citext NOT NULL,
    gxry public.citext DEFAULT ''::public.citext NOT NULL,
    gxsj timestamp(0) without time zone DEFAULT LOCALTIMESTAMP(0) NOT NULL
);

--
-- Name: a_kygzhztgxjl_id_seq; Type: SEQUENCE; Schema: public; Owner: -
--

ALTER TABLE public.a_kygzhztgxjl ALTER COLUMN id ADD GENERATED BY DEFAULT AS IDENTITY (
    SEQUENCE NAME public.a_kygzhztgxjl_id_seq
    START WITH 1
    INCREMENT BY 1
    NO MINVALUE
    NO MAXVALUE
    CACHE 1
);

--
-- Name: a_kyywczlc; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.a_kyywczlc (
    code public.citext NOT NULL,
    ywdh public.citext NOT NULL,
    ywlx public.citext NOT NULL,
    ywmcdm public.citext DEFAULT ''::public.citext NOT NULL,
    czjgdm public.citext DEFAULT ''::public.citext NOT NULL,
    czry public.citext DEFAULT ''::public.citext NOT NULL,
    qksm public.citext DEFAULT ''::public.citext NOT NULL,
    czrq timestamp(0) without time zone,
    yx smallint DEFAULT 1 NOT NULL,
    czryid public.citext,
    CONSTRAINT a_kyywczlc_yx_check CHECK ((yx = ANY (ARRAY[0, 1])))
);
ALTER TABLE ONLY public.a_kyywczlc ALTER COLUMN yx SET (n_distinct=2);

--
-- Name: a_mawb2hawb; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.a_mawb2hawb (
    aid bigint NOT NULL,
    ywlsh public.citext,
    mawb public.citext,
    hawb public.citext,
    delflag smallint DEFAULT 0 NOT NULL
);
ALTER TABLE ONLY public.a_mawb2hawb ALTER COLUMN delflag SET (n_distinct=2);

--
-- Name: a_mawb2hawb_aid_seq; Type: SEQUENCE; Schema: public; Owner: -
--

ALTER TABLE public.a_mawb2hawb ALTER COLUMN aid ADD GENERATED BY DEFAULT AS IDENTITY (
    SEQUENCE NAME public.a_mawb2hawb_aid_seq
    START WITH 1
    INCREMENT BY 1
    NO MINVALUE
    NO MAXVALUE
    CACHE 1
);

--
-- Name: a_qtxx; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.a_qtxx (
    aid bigint NOT NULL,
    ywlsh public.citext NOT NULL,
    mawb public.citext,
    hawb public.citext,
    czxx public.citext,
    sfyj bigint,
    jsts public.citext,
    jssm public.citext,
    fhfsbm public.citext,
    fhfsmc public.citext,
    fhfssm public.citext,
    remark1 public.citext,
    remark2 public.citext,
    remark3 public.citext,
    remark4 public.citext,
    remark5 public.citext,
    remark6 public.citext,
    remark7 public.citext,
    remark8 public.citext,
    remark9 public.citext,
    delflag smallint DEFAULT 0 NOT NULL,
    CONSTRAINT a_qtxx_delflag_check CHECK ((delflag = ANY (ARRAY[0, 1])))
);
ALTER TABLE ONLY public.a_qtxx ALTER COLUMN delflag SET (n_distinct=2);

--
-- Name: a_qtxx_aid_seq; Type: SEQUENCE; Schema: public; Owner: -
--

ALTER TABLE public.a_qtxx ALTER COLUMN aid ADD GENERATED BY DEFAULT AS IDENTITY (
    SEQUENCE NAME public.a_qtxx_aid_seq
    START WITH 1
    INCREMENT BY 1
    NO MINVALUE
    NO MAXVALUE
    CACHE 1
);

--
-- Name: a_rel_invoice; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.a_rel_invoice (
    aid bigint NOT NULL,
    refno public.citext,
    invoiceno public.citext,
    delflag smallint DEFAULT 0 NOT NULL
);
ALTER TABLE ONLY public.a_rel_invoice ALTER COLUMN delflag SET (n_distinct=2);

--
-- Name: a_rel_invoice_aid_seq; Type: SEQUENCE; Schema: public; Owner: -
--

ALTER TABLE public.a_rel_invoice ALTER COLUMN aid ADD GENERATED BY DEFAULT AS IDENTITY (
    SEQUENCE NAME public.a_rel_invoice_aid_seq
    START WITH 1
    INCREMENT BY 1
    NO MINVALUE
    NO MAXVALUE
    CACHE 1
);

--
-- Name: a_tdfyxx; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.a_tdfyxx (
    aid bigint NOT NULL,
    awbno public.citext DEFAULT ''::public.citext NOT NULL,
    ywlsh public.citext DEFAULT ''::public.citext NOT NULL,
    fhrdm public.citext,
    fhrmc public.citext,
    fhrtd public.citext,
    shrdm public.citext,
    shrmc public.citext,
    shrtd public.citext,
    tzrdm public.citext,
    tzrmc public.citext,
    tzrtd public.citext,
    dlrdm public.citext,
    dlrmc public.citext,
    dlrtd public.citext,
    type1 smallint,
    td_hb public.citext,
    td_hc public.citext,
    td_khrq timestamp without time zone,
    td_hkgsdm public.citext,
    td_hkgsmc public.citext,
    td_zygdm public.citext,
    td_zygmc public.citext,
    td_zzgdm public.citext,
    td_zzgmc public.citext,
    td_xhgdm public.citext,
    td_xhgmc public.citext,
    td_yftk public.citext,
    td_qfrq public.citext,
    td_qfdd public.citext,
    td_tdhwms public.citext,
    td_js numeric(22,4),
    td_mz numeric(22,4),
    td_jfzl numeric(22,4),
    td_tj numeric(22,4),
    td_bjmm public.citext,
    td_total public.citext,
    delflag smallint,
    td_remark2 public.citext,
    td_remark3 public.citext,
    td_remark4 public.citext,
    td_remark5 public.citext,
    td_remark6 public.citext,
    td_remark7 public.citext,
    td_remark8 public.citext,
    td_remark9 public.citext,
    td_remark10 public.citext,
    jsdw public.citext,
    yf public.citext,
    fytotal public.citext,
    othercharge public.citext,
    curr public.citext,
    td_xhgalias public.citext,
    td_xjs numeric(22,4)
);
ALTER TABLE ONLY public.a_tdfyxx ALTER COLUMN delflag SET (n_distinct=2);

--
-- Name: a_tdfyxx_aid_seq; Type: SEQUENCE; Schema: public; Owner: -
--

ALTER TABLE public.a_tdfyxx ALTER COLUMN aid ADD GENERATED BY DEFAULT AS IDENTITY (
    SEQUENCE NAME public.a_tdfyxx_aid_seq
    START WITH 1
    INCREMENT BY 1
    NO MINVALUE
    NO MAXVALUE
    CACHE 1
);

--
-- Name: a_tdmblfyxx; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.a_tdmblfyxx (
    aid bigint NOT NULL,
    awbno public.citext DEFAULT ''::public.citext,
    ywlsh public.citext DEFAULT ''::public.citext NOT NULL,
    fhrdm public.citext,
    fhrmc public.citext,
    fhrtd public.citext,
    shrdm public.citext,
    shrmc public.citext,
    shrtd public.citext,
    tzrdm public.citext,
    tzrmc public.citext,
    tzrtd public.citext,
    dlrdm public.citext,
    dlrmc public.citext,
    dlrtd public.citext,
    type1 smallint,
    td_hb public.citext,
    td_hc public.citext,
    td_khrq timestamp without time zone,
    td_hkgsdm public.citext,
    td_hkgsmc public.citext,
    td_zygdm public.citext,
    td_zygmc public.citext,
    td_zzgdm public.citext,
    td_zzgmc public.citext,
    td_xhgdm public.citext,
    td_xhgmc public.citext,
    td_yftk public.citext,
    td_qfrq public.citext,
    td_qfdd public.citext,
    td_tdhwms public.citext,
    td_js numeric(22,4),
    td_mz numeric(22,4),
    td_jfzl numeric(22,4),
    td_tj numeric(22,4),
    td_bjmm public.citext,
    td_total public.citext,
    delflag smallint,
    td_remark2 public.citext,
    td_remark3 public.citext,
    td_remark4 public.citext,
    td_remark5 public.citext,
    td_remark6 public.citext,
    td_remark7 public.citext,
    td_remark8 public.citext,
    td_remark9 public.citext,
    td_remark10 public.citext,
    jsdw public.citext,
    yf public.citext,
    fytotal public.citext,
    othercharge public.citext,
    curr public.citext,
    td_xhgalias public.citext,
    td_xjs numeric(22,4)
);
ALTER TABLE ONLY public.a_tdmblfyxx ALTER COLUMN delflag SET (n_distinct=2);

--
-- Name: a_tdmblfyxx_aid_seq; Type: SEQUENCE; Schema: public; Owner: -
--

ALTER TABLE public.a_tdmblfyxx ALTER COLUMN aid ADD GENERATED BY DEFAULT AS IDENTITY (
    SEQUENCE NAME public.a_tdmblfyxx_aid_seq
    START WITH 1
    INCREMENT BY 1
    NO MINVALUE
    NO MAXVALUE
    CACHE 1
);

--
-- Name: a_wtjh2; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.a_wtjh2 (
    jfzldw public.citext,
    jsdw public.citext,
    ywlsh public.citext NOT NULL,
    wtbh public.citext,
    wtrq timestamp without time zone,
    ckh public.citext,
    fph public.citext,
    czy public.citext,
    czzg public.citext,
    fh public.citext,
    kj public.citext,
    air smallint,
    sea smallint,
    truck smallint,
    freeh smallint,
    ro public.citext,
    viahkg smallint,
    mawb public.citext,
    hawb public.citext,
    wtdwmc public.citext,
    wtdwdm public.citext,
    wtdwdh public.citext,
    wtdwcz public.citext,
    wtdwlxr public.citext,
    zygdm public.citext,
    zygmc public.citext,
    zzgdm public.citext,
    zzgmc public.citext,
    xhgdm public.citext,
    xhgmc public.citext,
    khrq public.citext,
    yjddrq timestamp without time zone,
    tydhwms text,
    tdhwms text,
    bjmm text,
    js public.citext,
    mz public.citext,
    zldw public.citext,
    tj public.citext,
    tjdw public.citext,
    yftk public.citext,
    cjfs public.citext,
    hkgsdm public.citext,
    hkgsmc public.citext,
    hb public.citext,
    hc public.citext,
    tcgsdm public.citext,
    tcgsmc public.citext,
    fhfs public.citext,
    fhsm text,
    jssm text,
    czxx text,
    bz text,
    sfyj smallint,
    yjts integer,
    total public.citext,
    mawbbh public.citext,
    hawbbh public.citext,
    xsy public.citext,
    tydgs public.citext,
    shrdm public.citext,
    bjbh public.citext,
    dch public.citext,
    mdd public.citext,
    dcckh public.citext,
    bhzk smallint,
    lcl smallint,
    fcl smallint,
    bclk smallint,
    ecgsdm public.citext,
    ecgsmc public.citext,
    sisj timestamp without time zone,
    jzsj timestamp without time zone,
    fcsj timestamp without time zone,
    bhsj timestamp without time zone,
    zhsj timestamp without time zone,
    jfzl numeric(16,4),
    cydldm public.citext,
    cydlmc public.citext,
    wtfhradress public.citext,
    wtshradress public.citext,
    wttzraddress public.citext,
    td_total public.citext,
    xhgmcpm public.citext,
    zygmcbm public.citext,
    dlrdm public.citext,
    dlrmc public.citext,
    dlraddress public.citext,
    wt_move_is smallint DEFAULT 0 NOT NULL,
    wt_purpose_id public.citext,
    wt_purpose_name public.citext,
    wt_supply_id public.citext,
    wt_supply_name public.citext,
    zbtdfs integer,
    fbtdfs integer,
    CONSTRAINT a_wtjh2_fbtdfs_check CHECK ((fbtdfs >= 0)),
    CONSTRAINT a_wtjh2_wt_move_is_check CHECK ((wt_move_is = ANY (ARRAY[0, 1]))),
    CONSTRAINT a_wtjh2_zbtdfs_check CHECK ((zbtdfs >= 0))
);
ALTER TABLE ONLY public.a_wtjh2 ALTER COLUMN wt_move_is SET (n_distinct=2);

--
-- Name: b_dyfl; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.b_dyfl (
    id bigint NOT NULL,
    lxdm public.citext NOT NULL,
    lxmc public.citext DEFAULT ''::public.citext NOT NULL,
    sqlyj text DEFAULT ''::text NOT NULL,
    isend smallint DEFAULT 1 NOT NULL,
    sc smallint DEFAULT 0 NOT NULL,
    cs_0 text DEFAULT ''::text NOT NULL,
    cs_1 text DEFAULT ''::text NOT NULL,
    cs_2 text DEFAULT ''::text NOT NULL,
    cs_3 text DEFAULT ''::text NOT NULL,
    cs_4 text DEFAULT ''::text NOT NULL,
    cs_5 text DEFAULT ''::text NOT NULL,
    cs_6 text DEFAULT ''::text NOT NULL,
    cs_7 text DEFAULT ''::text NOT NULL,
    cs_8 text DEFAULT ''::text NOT NULL,
    cs_9 text DEFAULT ''::text NOT NULL,
    cs_10 text DEFAULT ''::text NOT NULL,
    cs_11 text DEFAULT ''::text NOT NULL,
    cs_12 text DEFAULT ''::text NOT NULL,
    cs_13 text DEFAULT ''::text NOT NULL,
    cs_14 text DEFAULT ''::text NOT NULL,
    cs_15 text DEFAULT ''::text NOT NULL,
    cs_16 text DEFAULT ''::text NOT NULL,
    cs_17 text DEFAULT ''::text NOT NULL,
    cs_18 text DEFAULT ''::text NOT NULL,
    cs_19 text DEFAULT ''::text NOT NULL,
    zbr text DEFAULT ''::text NOT NULL
);
ALTER TABLE ONLY public.b_dyfl ALTER COLUMN sc SET (n_distinct=2);

--
-- Name: b_dyfl_id_seq; Type: SEQUENCE; Schema: public; Owner: -
--

ALTER TABLE public.b_dyfl ALTER COLUMN id ADD GENERATED BY DEFAULT AS IDENTITY (
    SEQUENCE NAME public.b_dyfl_id_seq
    START WITH 1
    INCREMENT BY 1
    NO MINVALUE
    NO MAXVALUE
    CACHE 1
);

--
-- Name: b_dywjcflj; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.b_dywjcflj (
    id bigint NOT NULL,
    cflj text
);

--
-- Name: b_dywjcflj_id_seq; Type: SEQUENCE; Schema: public; Owner: -
--

ALTER TABLE public.b_dywjcflj ALTER COLUMN id ADD GENERATED BY DEFAULT AS IDENTITY (
    SEQUENCE NAME public.b_dywjcflj_id_seq
    START WITH 1
    INCREMENT BY 1
    NO MINVALUE
    NO MAXVALUE
    CACHE 1
);

--
-- Name: b_wgtsgs; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.b_wgtsgs (
    yhm public.citext NOT NULL,
    ztmc public.citext DEFAULT ''::public.citext NOT NULL,
    ztdx smallint DEFAULT 9 NOT NULL,
    ct smallint DEFAULT 0 NOT NULL,
    xt smallint DEFAULT 0 NOT NULL,
    qjs integer DEFAULT 0 NOT NULL,
    bjs integer DEFAULT 12648447 NOT NULL
);

--
-- Name: b_ztcssz; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.b_ztcssz (
    yhm public.citext DEFAULT ''::public.citext NOT NULL,
    ywdm public.citext NOT NULL,
    ywmc public.citext,
    ztdm public.citext,
    ztmc public.citext
);

--
-- Name: bus_account; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.bus_account (
    accountid public.citext NOT NULL,
    consigncode public.citext DEFAULT ''::public.citext NOT NULL,
    accounttype public.citext DEFAULT ''::public.citext NOT NULL,
    balanceco public.citext DEFAULT ''::public.citext NOT NULL,
    balancecono public.citext,
    balanceco1 public.citext DEFAULT ''::public.citext NOT NULL,
    forebalancedate timestamp(3) without time zone DEFAULT LOCALTIMESTAMP(0) NOT NULL,
    operatorid public.citext DEFAULT ''::public.citext NOT NULL,
    operatordate timestamp(3) without time zone DEFAULT LOCALTIMESTAMP(0) NOT NULL,
    connector public.citext DEFAULT ''::public.citext NOT NULL,
    connphone public.citext DEFAULT ''::public.citext NOT NULL,
    connfax public.citext DEFAULT ''::public.citext NOT NULL,
    accountremark public.citext DEFAULT ''::public.citext NOT NULL,
    ywconsigncode public.citext DEFAULT ''::public.citext NOT NULL,
    ywboatline public.citext DEFAULT ''::public.citext NOT NULL,
    ywboatdate timestamp(3) without time zone,
    ywboatco public.citext DEFAULT ''::public.citext NOT NULL,
    ywcontainernum public.citext DEFAULT ''::public.citext NOT NULL,
    ywarrivedate timestamp(3) without time zone,
    ywloadport public.citext DEFAULT ''::public.citext NOT NULL,
    ywloadportid public.citext DEFAULT ''::public.citext NOT NULL,
    ywdistport public.citext DEFAULT ''::public.citext NOT NULL,
    ywdistportid public.citext DEFAULT ''::public.citext NOT NULL,
    ywcargodesc public.citext DEFAULT ''::public.citext NOT NULL,
    accountcurr public.citext DEFAULT ''::public.citext NOT NULL,
    accountamount numeric(19,4) DEFAULT 0 NOT NULL,
    auditingflag smallint DEFAULT 0 NOT NULL,
    delflag smallint DEFAULT 0 NOT NULL,
    amortizeflag smallint DEFAULT 0 NOT NULL,
    abrogateflag smallint DEFAULT 0 NOT NULL,
    ywtdh public.citext DEFAULT ''::public.citext NOT NULL,
    ywwtbh public.citext DEFAULT ''::public.citext NOT NULL,
    hzsm public.citext DEFAULT ''::public.citext NOT NULL,
    remark5 public.citext DEFAULT ''::public.citext NOT NULL,
    remark6 public.citext DEFAULT ''::public.citext NOT NULL,
    remark7 public.citext DEFAULT ''::public.citext NOT NULL,
    qrbz smallint DEFAULT 0 NOT NULL,
    auditingdate timestamp(3) without time zone,
    CONSTRAINT bus_account_accountid_width CHECK ((char_length((accountid)::text) <= 50)),
    CONSTRAINT bus_account_delflag_check CHECK ((delflag = ANY (ARRAY[0, 1]))),
    CONSTRAINT bus_account_qrbz_check CHECK ((qrbz = ANY (ARRAY[0, 1])))
);
ALTER TABLE ONLY public.bus_account ALTER COLUMN delflag SET (n_distinct=2);
ALTER TABLE ONLY public.bus_account ALTER COLUMN qrbz SET (n_distinct=2);

--
-- Name: bus_accountdetail; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.bus_accountdetail (
    accountid public.citext NOT NULL,
    expenseid public.citext NOT NULL,
    bdelflag smallint DEFAULT 0 NOT NULL,
    remark1 public.citext DEFAULT ''::public.citext NOT NULL,
    remark2 public.citext DEFAULT ''::public.citext NOT NULL,
    remark3 public.citext DEFAULT ''::public.citext NOT NULL,
    remark4 public.citext DEFAULT ''::public.citext NOT NULL,
    remark5 public.citext DEFAULT ''::public.citext NOT NULL,
    remark6 public.citext DEFAULT ''::public.citext NOT NULL,
    remark7 public.citext DEFAULT ''::public.citext NOT NULL,
    settledamount numeric(19,4),
    CONSTRAINT bus_accountdetail_bdelflag_check CHECK ((bdelflag = ANY (ARRAY[0, 1])))
);
ALTER TABLE ONLY public.bus_accountdetail ALTER COLUMN bdelflag SET (n_distinct=2);

--
-- Name: bus_apportion_aid_seq; Type: SEQUENCE; Schema: public; Owner: -
--

ALTER TABLE public.bus_apportion ALTER COLUMN aid ADD GENERATED BY DEFAULT AS IDENTITY (
    SEQUENCE NAME public.bus_apportion_aid_seq
    START WITH 1
    INCREMENT BY 1
    NO MINVALUE
    NO MAXVALUE
    CACHE 1
);

--
-- Name: bus_bookingnote; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.bus_bookingnote (
    loadbillno public.citext NOT NULL,
    bookingnotedate timestamp without time zone,
    bookingnotereq public.citext NOT NULL,
    consigncode public.citext NOT NULL,
    orderco public.citext NOT NULL,
    storetype public.citext NOT NULL,
    bookingco public.citext NOT NULL,
    boatco public.citext NOT NULL,
    socode public.citext NOT NULL,
    closingdate timestamp without time zone,
    blno public.citext NOT NULL,
    dcremark public.citext NOT NULL,
    hzremark public.citext NOT NULL,
    remark public.citext NOT NULL,
    status public.citext NOT NULL,
    tdnumber public.citext,
    shipper public.citext,
    consing public.citext,
    notifyparty public.citext,
    etd timestamp without time zone,
    eta timestamp without time zone,
    precarriage public.citext,
    plareceipt public.citext,
    bootname public.citext,
    oceavoyno public.citext,
    poftload public.citext,
    poftloadarea public.citext,
    tranport public.citext NOT NULL,
    portdis public.citext,
    pladelivery public.citext,
    freight public.citext,
    revenuetons numeric(18,4),
    rate numeric(19,4),
    per public.citext,
    prepaid numeric(19,4),
    collect numeric(19,4),
    exrate numeric(18,8),
    prepayaddr public.citext,
    payaddr public.citext,
    signaddr public.citext,
    height numeric(18,4),
    width numeric(18,4),
    length numeric(18,4),
    totalprepaid numeric(19,4),
    tramsitem public.citext,
    serdeli public.citext,
    ordinary smallint,
    reefer smallint,
    dangerous smallint,
    auto smallint,
    liquid smallint,
    liveanimal smallint,
    whebulk smallint,
    reefertempf numeric(18,4),
    class public.citext,
    property public.citext,
    imdgcodepage public.citext,
    unno public.citext,
    loaddate public.citext,
    enabldate public.citext,
    moeny numeric(19,4),
    makebilldate public.citext,
    reefertempc numeric(18,4),
    tranboat smallint,
    batch smallint,
    delflag smallint DEFAULT 0 NOT NULL
);
ALTER TABLE ONLY public.bus_bookingnote ALTER COLUMN delflag SET (n_distinct=2);

--
-- Name: bus_bookingnotedetail; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.bus_bookingnotedetail (
    codeid bigint NOT NULL,
    weightunit public.citext,
    sizeunit public.citext,
    loadbillno public.citext NOT NULL,
    consigncode public.citext NOT NULL,
    containerno public.citext NOT NULL,
    sealno public.citext NOT NULL,
    cargodesc public.citext NOT NULL,
    cargoname public.citext,
    signno public.citext,
    packnum numeric(18,0),
    packtype public.citext,
    gweight numeric(18,4),
    mweight numeric(18,4),
    size numeric(18,4),
    cargoprop public.citext,
    delflag smallint DEFAULT 0 NOT NULL
);
ALTER TABLE ONLY public.bus_bookingnotedetail ALTER COLUMN delflag SET (n_distinct=2);

--
-- Name: bus_bookingnotedetail_codeid_seq; Type: SEQUENCE; Schema: public; Owner: -
--

ALTER TABLE public.bus_bookingnotedetail ALTER COLUMN codeid ADD GENERATED BY DEFAULT AS IDENTITY (
    SEQUENCE NAME public.bus_bookingnotedetail_codeid_seq
    START WITH 1
    INCREMENT BY 1
    NO MINVALUE
    NO MAXVALUE
    CACHE 1
);

--
-- Name: bus_boxinginf; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.bus_boxinginf (
    boxinginfcode public.citext NOT NULL,
    billcode public.citext,
    orderco public.citext,
    consigncode public.citext,
    cargoco public.citext,
    constractor public.citext,
    infodate timestamp without time zone,
    etd timestamp without time zone,
    bootname public.citext,
    oceavoyno public.citext,
    poftloadarea public.citext,
    closingdate timestamp without time zone,
    eta timestamp without time zone,
    poftload public.citext,
    portdis public.citext,
    tranport public.citext,
    boxingrequire public.citext,
    sumnum bigint,
    sumweight numeric(18,4),
    sumsize public.citext,
    status smallint DEFAULT 0 NOT NULL
);

--
-- Name: bus_boxinginfdetail; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.bus_boxinginfdetail (
    boxinginfcode public.citext NOT NULL,
    consigncode public.citext NOT NULL,
    mtitle public.citext,
    cargoid public.citext NOT NULL,
    cargoname public.citext NOT NULL,
    number numeric(18,0),
    weight numeric(18,4),
    size public.citext
);

--
-- Name: bus_boxingup; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.bus_boxingup (
    boxingid public.citext NOT NULL,
    boxinginfcode public.citext NOT NULL,
    boxingdate timestamp without time zone,
    containno public.citext,
    boxingremark public.citext,
    spellworkno public.citext,
    status smallint DEFAULT 0 NOT NULL
);

--
-- Name: bus_boxingupdetail; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.bus_boxingupdetail (
    boxingid public.citext NOT NULL,
    mtitle public.citext NOT NULL,
    consigncode public.citext NOT NULL,
    cargoid public.citext NOT NULL,
    cargoname public.citext NOT NULL,
    number numeric(18,0),
    weight numeric(18,4),
    size public.citext,
    containno public.citext,
    instockid public.citext
);

--
-- Name: bus_expense; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.bus_expense (
    expenseid public.citext NOT NULL,
    consigncode public.citext DEFAULT ''::public.citext NOT NULL,
    consignid public.citext DEFAULT ''::public.citext NOT NULL,
    balanceunitid public.citext DEFAULT ''::public.citext NOT NULL,
    balanceunitname public.citext DEFAULT ''::public.citext NOT NULL,
    balancetype public.citext DEFAULT ''::public.citext NOT NULL,
    payunitid public.citext DEFAULT ''::public.citext NOT NULL,
    payunitname public.citext DEFAULT ''::public.citext NOT NULL,
    expensetypeid public.citext DEFAULT ''::public.citext NOT NULL,
    expensetypename public.citext DEFAULT ''::public.citext NOT NULL,
    credit public.citext DEFAULT ''::public.citext NOT NULL,
    expensecurrid public.citext DEFAULT ''::public.citext NOT NULL,
    measureunitid public.citext DEFAULT ''::public.citext NOT NULL,
    amount numeric(19,4) DEFAULT 0 NOT NULL,
    unitprice numeric(19,4) DEFAULT 0 NOT NULL,
    expensesum numeric(19,4) DEFAULT 0 NOT NULL,
    commisionproportion numeric(18,8) DEFAULT 0 NOT NULL,
    commision numeric(19,4) DEFAULT 0 NOT NULL,
    occurdate timestamp without time zone DEFAULT LOCALTIMESTAMP(0) NOT NULL,
    operatedate timestamp without time zone DEFAULT LOCALTIMESTAMP(0) NOT NULL,
    operator public.citext DEFAULT ''::public.citext NOT NULL,
    invoicenumber public.citext DEFAULT ''::public.citext NOT NULL,
    invoiceremark public.citext DEFAULT ''::public.citext NOT NULL,
    expenseremark public.citext DEFAULT ''::public.citext NOT NULL,
    bauditing smallint DEFAULT 0 NOT NULL,
    bdelflag smallint DEFAULT 0 NOT NULL,
    binorout smallint DEFAULT 0 NOT NULL,
    accountid public.citext DEFAULT ''::public.citext NOT NULL,
    validator public.citext,
    validatedate timestamp without time zone,
    apportionamount numeric(19,4) DEFAULT 0,
    validateflag smallint DEFAULT 0 NOT NULL,
    rate numeric(18,8) DEFAULT 0 NOT NULL,
    bck smallint DEFAULT 1,
    bspecial smallint DEFAULT 0,
    binvoice smallint DEFAULT 0 NOT NULL,
    rmb numeric(19,4),
    usd numeric(19,4),
    hkd numeric(19,4),
    eur numeric(19,4),
    jpy numeric(19,4),
    others numeric(19,4),
    live_job public.citext GENERATED ALWAYS AS (
CASE
    WHEN (bdelflag = 0) THEN NULLIF(consigncode, ''::public.citext)
    ELSE NULL::public.citext
END) STORED,
    CONSTRAINT bus_expense_accountid_width CHECK ((char_length((accountid)::text) <= 50)),
    CONSTRAINT bus_expense_bauditing_check CHECK ((bauditing = ANY (ARRAY[0, 1]))),
    CONSTRAINT bus_expense_bdelflag_check CHECK ((bdelflag = ANY (ARRAY[0, 1]))),
    CONSTRAINT bus_expense_binvoice_check CHECK ((binvoice = ANY (ARRAY[0, 1]))),
    CONSTRAINT bus_expense_validateflag_check CHECK ((validateflag = ANY (ARRAY[0, 1])))
);
ALTER TABLE ONLY public.bus_expense ALTER COLUMN bauditing SET (n_distinct=2);
ALTER TABLE ONLY public.bus_expense ALTER COLUMN bdelflag SET (n_distinct=2);
ALTER TABLE ONLY public.bus_expense ALTER COLUMN validateflag SET (n_distinct=2);
ALTER TABLE ONLY public.bus_expense ALTER COLUMN binvoice SET (n_distinct=2);

--
-- Name: bus_expensechghistory; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.bus_expensechghistory (
    aid bigint NOT NULL,
    expenseid public.citext,
    consigncode public.citext,
    consignid public.citext,
    balanceunitid public.citext,
    balanceunitname public.citext,
    balancetype public.citext,
    payunitid public.citext,
    payunitname public.citext,
    expensetypeid public.citext,
    expensetypename public.citext,
    credit public.citext,
    expensecurrid public.citext,
    measureunitid public.citext,
    amount numeric(19,4),
    unitprice numeric(19,4),
    expensesum numeric(19,4),
    commisionproportion numeric(18,8),
    commision numeric(19,4),
    occurdate timestamp without time zone,
    operatedate timestamp without time zone,
    operator public.citext,
    invoicenumber public.citext,
    invoiceremark public.citext,
    expenseremark public.citext,
    bauditing smallint,
    bdelflag smallint,
    binorout smallint,
    accountid public.citext,
    validator public.citext,
    validatedate timestamp without time zone,
    apportionamount numeric(19,4),
    validateflag smallint,
    rate numeric(18,8),
    bck smallint,
    bspecial smallint,
    changedate timestamp without time zone DEFAULT clock_timestamp() NOT NULL,
    remark public.citext,
    operatetype public.citext
);
ALTER TABLE ONLY public.bus_expensechghistory ALTER COLUMN bdelflag SET (n_distinct=2);

--
-- Name: bus_expensechghistory_aid_seq; Type: SEQUENCE; Schema: public; Owner: -
--

ALTER TABLE public.bus_expensechghistory ALTER COLUMN aid ADD GENERATED BY DEFAULT AS IDENTITY (
    SEQUENCE NAME public.bus_expensechghistory_aid_seq
    START WITH 1
    INCREMENT BY 1
    NO MINVALUE
    NO MAXVALUE
    CACHE 1
);

--
-- Name: bus_expensechgrate; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.bus_expensechgrate (
    expenseid public.citext NOT NULL,
    erid numeric(18,0) NOT NULL,
    ycur public.citext,
    scur public.citext,
    norm numeric(19,4),
    rateofexchange numeric(18,8),
    delflag smallint DEFAULT 0 NOT NULL,
    CONSTRAINT bus_expensechgrate_delflag_check CHECK ((delflag = ANY (ARRAY[0, 1])))
);
ALTER TABLE ONLY public.bus_expensechgrate ALTER COLUMN delflag SET (n_distinct=2);

--
-- Name: bus_expensectl; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.bus_expensectl (
    expenseid public.citext NOT NULL,
    blrtj smallint DEFAULT 0 NOT NULL,
    bystj smallint DEFAULT 0 NOT NULL,
    CONSTRAINT bus_expensectl_blrtj_check CHECK ((blrtj = ANY (ARRAY[0, 1]))),
    CONSTRAINT bus_expensectl_bystj_check CHECK ((bystj = ANY (ARRAY[0, 1])))
);
ALTER TABLE ONLY public.bus_expensectl ALTER COLUMN blrtj SET (n_distinct=2);
ALTER TABLE ONLY public.bus_expensectl ALTER COLUMN bystj SET (n_distinct=2);

--
-- Name: bus_expensesalesreport; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.bus_expensesalesreport (
    expenseid character varying(50) NOT NULL,
    codeid bigint NOT NULL,
    salemstcodeid bigint,
    salemstcode character varying(20),
    delflag smallint DEFAULT 0 NOT NULL,
    CONSTRAINT bus_expensesalesreport_delflag_check CHECK ((delflag = ANY (ARRAY[0, 1])))
);
ALTER TABLE ONLY public.bus_expensesalesreport ALTER COLUMN delflag SET (n_distinct=2);

--
-- Name: bus_filemanager; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.bus_filemanager (
    code public.citext NOT NULL,
    jobcode public.citext NOT NULL,
    cardtype bigint,
    cardtypename public.citext,
    ssgs public.citext,
    fileno public.citext,
    js smallint DEFAULT 0 NOT NULL,
    jsstate public.citext,
    jsdate timestamp without time zone,
    jsjbr public.citext,
    scf public.citext,
    jsbz public.citext,
    sc smallint DEFAULT 0 NOT NULL,
    scstate public.citext,
    scdate timestamp without time zone,
    scjbr public.citext,
    jsf public.citext,
    scbz public.citext,
    th smallint DEFAULT 0 NOT NULL,
    thstate public.citext,
    thdate timestamp without time zone,
    thjbr public.citext,
    thf public.citext,
    thckh public.citext,
    thbz public.citext,
    back smallint DEFAULT 0 NOT NULL,
    backstate public.citext,
    backdate timestamp without time zone,
    backjbr public.citext,
    backf public.citext,
    backckh public.citext,
    backbz public.citext,
    wtdwmc public.citext,
    wtbh public.citext,
    hb public.citext,
    hc public.citext,
    hkgsmc public.citext,
    khrq timestamp without time zone,
    dgrq timestamp without time zone,
    filestate public.citext,
    yx smallint DEFAULT 1 NOT NULL
);
ALTER TABLE ONLY public.bus_filemanager ALTER COLUMN sc SET (n_distinct=2);

--
-- Name: bus_gzhsm; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.bus_gzhsm (
    code public.citext NOT NULL,
    jobcode public.citext NOT NULL,
    stype public.citext,
    bz text,
    operter public.citext,
    operterdate timestamp without time zone DEFAULT LOCALTIMESTAMP NOT NULL,
    yx smallint DEFAULT 1 NOT NULL,
    operterid public.citext,
    CONSTRAINT bus_gzhsm_yx_check CHECK ((yx = ANY (ARRAY[0, 1])))
);
ALTER TABLE ONLY public.bus_gzhsm ALTER COLUMN yx SET (n_distinct=2);

--
-- Name: bus_gzhwj; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.bus_gzhwj (
    wjcode public.citext NOT NULL,
    cslj public.citext,
    wjmc bytea
);

--
-- Name: bus_income; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.bus_income (
    accountitem public.citext,
    checkno public.citext,
    remark1 public.citext,
    accountitemname public.citext,
    remark3 public.citext,
    remark4 public.citext,
    remark5 public.citext,
    aid integer NOT NULL,
    incometype public.citext,
    balancecoid public.citext DEFAULT ''::public.citext NOT NULL,
    voucherno public.citext,
    balancemanner public.citext DEFAULT ''::public.citext NOT NULL,
    bankno public.citext,
    occurdate timestamp(3) without time zone,
    currid public.citext,
    incomeamount numeric(19,4),
    apportionamount numeric(19,4) DEFAULT 0 NOT NULL,
    financer public.citext,
    incomeman public.citext,
    remark public.citext,
    delflag smallint DEFAULT 0 NOT NULL,
    CONSTRAINT bus_income_delflag_check CHECK ((delflag = ANY (ARRAY[0, 1])))
);
ALTER TABLE ONLY public.bus_income ALTER COLUMN delflag SET (n_distinct=2);

--
-- Name: bus_income_aid_seq; Type: SEQUENCE; Schema: public; Owner: -
--

ALTER TABLE public.bus_income ALTER COLUMN aid ADD GENERATED BY DEFAULT AS IDENTITY (
    SEQUENCE NAME public.bus_income_aid_seq
    START WITH 1
    INCREMENT BY 1
    NO MINVALUE
    NO MAXVALUE
    CACHE 1
);

--
-- Name: bus_instock; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.bus_instock (
    instockid public.citext NOT NULL,
    boxinginfcode public.citext NOT NULL,
    instockdate timestamp without time zone,
    operator public.citext,
    instockremark public.citext,
    consigncode public.citext,
    boxinginfcode1 public.citext,
    cargoco public.citext,
    stockpos public.citext,
    status smallint DEFAULT 0 NOT NULL
);

--
-- Name: bus_instockdetail; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.bus_instockdetail (
    instockid public.citext NOT NULL,
    consigncode public.citext NOT NULL,
    mtitle public.citext,
    cargoid public.citext NOT NULL,
    cargoname public.citext NOT NULL,
    number numeric(18,0),
    weight numeric(18,4),
    size public.citext,
    boxinginfcode public.citext NOT NULL
);

--
-- Name: bus_invoice; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.bus_invoice (
    aid bigint NOT NULL,
    invoiceid public.citext DEFAULT ''::public.citext,
    bankno public.citext DEFAULT ''::public.citext,
    bankcono public.citext DEFAULT ''::public.citext,
    paycono public.citext DEFAULT ''::public.citext,
    paycoid public.citext DEFAULT ''::public.citext,
    boatinf public.citext DEFAULT ''::public.citext,
    sailno public.citext DEFAULT ''::public.citext,
    saildate timestamp(3) without time zone,
    startportno public.citext DEFAULT ''::public.citext,
    discportno public.citext DEFAULT ''::public.citext,
    distportno public.citext DEFAULT ''::public.citext,
    transno public.citext DEFAULT ''::public.citext,
    arrivatedate timestamp(3) without time zone,
    opertype public.citext DEFAULT 'INVOICE'::public.citext,
    cosign public.citext DEFAULT ''::public.citext,
    gsno public.citext DEFAULT ''::public.citext,
    accountphone public.citext DEFAULT ''::public.citext,
    taxno public.citext DEFAULT ''::public.citext,
    invoicetitle public.citext DEFAULT ''::public.citext,
    invoicecurrtype public.citext DEFAULT ''::public.citext,
    invoiceamount numeric(19,4) DEFAULT 0,
    reciveco public.citext DEFAULT ''::public.citext,
    receiver public.citext DEFAULT ''::public.citext,
    receivedate timestamp(3) without time zone,
    operator public.citext DEFAULT ''::public.citext,
    checker public.citext DEFAULT ''::public.citext,
    printstatus public.citext DEFAULT '0'::public.citext,
    receivestatus public.citext DEFAULT '0'::public.citext,
    bcancel public.citext DEFAULT '0'::public.citext,
    invoicedate timestamp(3) without time zone,
    invoiceremark public.citext DEFAULT ''::public.citext NOT NULL,
    delflag smallint DEFAULT 0 NOT NULL,
    CONSTRAINT bus_invoice_delflag_check CHECK ((delflag = ANY (ARRAY[0, 1])))
);
ALTER TABLE ONLY public.bus_invoice ALTER COLUMN delflag SET (n_distinct=2);

--
-- Name: bus_invoice_aid_seq; Type: SEQUENCE; Schema: public; Owner: -
--

ALTER TABLE public.bus_invoice ALTER COLUMN aid ADD GENERATED BY DEFAULT AS IDENTITY (
    SEQUENCE NAME public.bus_invoice_aid_seq
    START WITH 1
    INCREMENT BY 1
    NO MINVALUE
    NO MAXVALUE
    CACHE 1
);

--
-- Name: bus_invoiceexpense; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.bus_invoiceexpense (
    aid bigint NOT NULL,
    expenseid public.citext NOT NULL,
    invoiceid public.citext DEFAULT ''::public.citext,
    delflag smallint DEFAULT 0 NOT NULL,
    remark1 public.citext DEFAULT ''::public.citext,
    remark2 public.citext DEFAULT ''::public.citext,
    remark3 public.citext DEFAULT ''::public.citext,
    remark4 public.citext DEFAULT ''::public.citext,
    remark5 public.citext DEFAULT ''::public.citext,
    remark6 public.citext DEFAULT ''::public.citext,
    remark7 public.citext DEFAULT ''::public.citext,
    remark8 public.citext DEFAULT ''::public.citext,
    CONSTRAINT bus_invoiceexpense_delflag_check CHECK ((delflag = ANY (ARRAY[0, 1])))
);
ALTER TABLE ONLY public.bus_invoiceexpense ALTER COLUMN delflag SET (n_distinct=2);

--
-- Name: bus_invoiceexpenseprint; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.bus_invoiceexpenseprint (
    invoiceid public.citext NOT NULL,
    expensename public.citext NOT NULL,
    expenseamount numeric(18,0) NOT NULL,
    expenseid public.citext NOT NULL,
    delflag smallint DEFAULT 0 NOT NULL,
    CONSTRAINT bus_invoiceexpenseprint_delflag_check CHECK ((delflag = ANY (ARRAY[0, 1])))
);
ALTER TABLE ONLY public.bus_invoiceexpenseprint ALTER COLUMN delflag SET (n_distinct=2);

--
-- Name: bus_invoiceexpesnecal; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.bus_invoiceexpesnecal (
    aid bigint NOT NULL,
    invoiceid public.citext DEFAULT ''::public.citext NOT NULL,
    cargodesc public.citext DEFAULT ''::public.citext NOT NULL,
    expensetypename public.citext,
    price public.citext,
    amount public.citext,
    expensecurr public.citext,
    expensesum public.citext,
    calamount public.citext,
    printremark public.citext,
    hzje public.citext,
    hzcurr public.citext,
    hzje1 public.citext,
    hzcurr1 public.citext,
    delflag smallint DEFAULT 0 NOT NULL,
    CONSTRAINT bus_invoiceexpesnecal_delflag_check CHECK ((delflag = ANY (ARRAY[0, 1])))
);
ALTER TABLE ONLY public.bus_invoiceexpesnecal ALTER COLUMN delflag SET (n_distinct=2);

--
-- Name: bus_modue; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.bus_modue (
    code public.citext NOT NULL,
    cname public.citext DEFAULT ''::public.citext NOT NULL,
    memuid public.citext DEFAULT '0'::public.citext NOT NULL,
    moducode public.citext,
    xm smallint DEFAULT 1 NOT NULL,
    CONSTRAINT bus_modue_code_check CHECK ((length((code)::text) = ANY (ARRAY[1, 3, 5]))),
    CONSTRAINT bus_modue_xm_check CHECK ((xm = ANY (ARRAY[0, 1])))
);
ALTER TABLE ONLY public.bus_modue ALTER COLUMN xm SET (n_distinct=2);

--
-- Name: bus_outstock; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.bus_outstock (
    outstockid public.citext NOT NULL,
    containno public.citext,
    boxinginfcode public.citext NOT NULL,
    outstockdate timestamp without time zone,
    transportco public.citext,
    operator public.citext,
    outremark public.citext
);

--
-- Name: bus_outstockdetail; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.bus_outstockdetail (
    outstockid public.citext NOT NULL,
    consigncode public.citext NOT NULL,
    mttitle public.citext,
    cargoid public.citext NOT NULL,
    cargoname public.citext NOT NULL,
    number numeric(18,0),
    weight numeric(18,4),
    size public.citext,
    containno public.citext NOT NULL,
    instockid public.citext NOT NULL,
    boxingid public.citext NOT NULL
);

--
-- Name: bus_pb; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.bus_pb (
    aid bigint NOT NULL,
    mawbno public.citext NOT NULL,
    opercode public.citext DEFAULT ''::public.citext NOT NULL,
    mbl smallint DEFAULT 0 NOT NULL,
    operinfo public.citext DEFAULT 'P'::public.citext NOT NULL,
    member_job public.citext GENERATED ALWAYS AS (NULLIF(opercode, ''::public.citext)) STORED
);

--
-- Name: bus_pb_aid_seq; Type: SEQUENCE; Schema: public; Owner: -
--

ALTER TABLE public.bus_pb ALTER COLUMN aid ADD GENERATED BY DEFAULT AS IDENTITY (
    SEQUENCE NAME public.bus_pb_aid_seq
    START WITH 1
    INCREMENT BY 1
    NO MINVALUE
    NO MAXVALUE
    CACHE 1
);

--
-- Name: bus_salesreport; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.bus_salesreport (
    salescode character varying(20) NOT NULL,
    code character varying(20) DEFAULT ''::character varying NOT NULL,
    in_mode integer,
    ty_code character varying(20),
    td_code character varying(20),
    shipno character varying(50),
    shipname character varying(20),
    docurster character varying(20),
    godate timestamp without time zone,
    comedate timestamp without time zone,
    transportprice numeric(19,4),
    goport character varying(20),
    midport character varying(20),
    comeport character varying(20),
    gotype integer,
    productname character varying(255),
    boxmode character varying(20),
    boxcount integer,
    party integer,
    peltheaviness double precision,
    bbulk double precision,
    haulname character varying(20),
    datum character varying(255),
    fleet character varying(20),
    ccgs character varying(50),
    warehouse character varying(20),
    ddate timestamp without time zone,
    bgmode integer,
    bgdate timestamp without time zone,
    bgsit character varying(20),
    bgqt character varying(255),
    thdbz character varying(255),
    bz text,
    sales character varying(20) DEFAULT ''::character varying NOT NULL,
    fcheck character varying(20),
    invoice character varying(20),
    finange character varying(20),
    ccheck character varying(20),
    cs character varying(20),
    operter character varying(10),
    operdate timestamp without time zone,
    yx smallint,
    djtype character varying(1),
    delflag smallint DEFAULT 0 NOT NULL,
    CONSTRAINT bus_salesreport_delflag_check CHECK ((delflag = ANY (ARRAY[0, 1]))),
    CONSTRAINT bus_salesreport_yx_check CHECK ((yx = ANY (ARRAY[0, 1])))
);
ALTER TABLE ONLY public.bus_salesreport ALTER COLUMN yx SET (n_distinct=2);
ALTER TABLE ONLY public.bus_salesreport ALTER COLUMN delflag SET (n_distinct=2);

--
-- Name: bus_salesreportsf; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.bus_salesreportsf (
    codeid bigint NOT NULL,
    salescode character varying(20) DEFAULT ''::character varying NOT NULL,
    unitid character varying(20),
    xmcode character varying(20),
    piece numeric(19,4),
    scount double precision,
    smonery numeric(19,4),
    smonertype character varying(20),
    paydate timestamp without time zone,
    bz character varying(255),
    paytype integer,
    yx smallint,
    dw character varying(20),
    delflag smallint DEFAULT 0 NOT NULL,
    CONSTRAINT bus_salesreportsf_delflag_check CHECK ((delflag = ANY (ARRAY[0, 1]))),
    CONSTRAINT bus_salesreportsf_yx_check CHECK ((yx = ANY (ARRAY[0, 1])))
);
ALTER TABLE ONLY public.bus_salesreportsf ALTER COLUMN yx SET (n_distinct=2);
ALTER TABLE ONLY public.bus_salesreportsf ALTER COLUMN delflag SET (n_distinct=2);

--
-- Name: bus_statagerate; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.bus_statagerate (
    erid numeric(18,0) NOT NULL,
    ycur character varying(10) NOT NULL,
    scur character varying(10) NOT NULL,
    norm numeric(19,4) NOT NULL,
    rateofexchange numeric(19,4) NOT NULL
);

--
-- Name: bus_statementaccount; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.bus_statementaccount (
    accountid public.citext NOT NULL,
    consigncode public.citext DEFAULT ''::public.citext NOT NULL,
    accounttype public.citext DEFAULT ''::public.citext NOT NULL,
    balanceco public.citext DEFAULT ''::public.citext NOT NULL,
    balancecono public.citext,
    balanceco1 public.citext DEFAULT ''::public.citext NOT NULL,
    forebalancedate timestamp(3) without time zone DEFAULT LOCALTIMESTAMP(0) NOT NULL,
    operatorid public.citext DEFAULT ''::public.citext NOT NULL,
    operatordate timestamp(3) without time zone DEFAULT LOCALTIMESTAMP(0) NOT NULL,
    connector public.citext DEFAULT ''::public.citext NOT NULL,
    connphone public.citext DEFAULT ''::public.citext NOT NULL,
    connfax public.citext DEFAULT ''::public.citext NOT NULL,
    accountremark public.citext DEFAULT ''::public.citext NOT NULL,
    ywconsigncode public.citext DEFAULT ''::public.citext NOT NULL,
    ywboatline public.citext DEFAULT ''::public.citext NOT NULL,
    ywboatdate timestamp(3) without time zone,
    ywboatco public.citext DEFAULT ''::public.citext NOT NULL,
    ywcontainernum public.citext DEFAULT ''::public.citext NOT NULL,
    ywarrivedate timestamp(3) without time zone,
    ywloadport public.citext DEFAULT ''::public.citext NOT NULL,
    ywloadportid public.citext DEFAULT ''::public.citext NOT NULL,
    ywdistport public.citext DEFAULT ''::public.citext NOT NULL,
    ywdistportid public.citext DEFAULT ''::public.citext NOT NULL,
    ywcargodesc public.citext DEFAULT ''::public.citext NOT NULL,
    accountcurr public.citext DEFAULT ''::public.citext NOT NULL,
    accountamount numeric(19,4) DEFAULT 0 NOT NULL,
    auditingflag smallint DEFAULT 0 NOT NULL,
    delflag smallint DEFAULT 0 NOT NULL,
    amortizeflag smallint DEFAULT 0 NOT NULL,
    abrogateflag smallint DEFAULT 0 NOT NULL,
    ywtdh public.citext DEFAULT ''::public.citext NOT NULL,
    ywwtbh public.citext DEFAULT ''::public.citext NOT NULL,
    hzsm public.citext DEFAULT ''::public.citext NOT NULL,
    remark5 public.citext DEFAULT ''::public.citext NOT NULL,
    remark6 public.citext DEFAULT ''::public.citext NOT NULL,
    remark7 public.citext DEFAULT ''::public.citext NOT NULL,
    qrbz smallint DEFAULT 0 NOT NULL,
    auditingdate timestamp(3) without time zone,
    CONSTRAINT bus_account_accountid_width CHECK ((char_length((accountid)::text) <= 50)),
    CONSTRAINT bus_account_delflag_check CHECK ((delflag = ANY (ARRAY[0, 1]))),
    CONSTRAINT bus_account_qrbz_check CHECK ((qrbz = ANY (ARRAY[0, 1])))
);
ALTER TABLE ONLY public.bus_statementaccount ALTER COLUMN delflag SET (n_distinct=2);
ALTER TABLE ONLY public.bus_statementaccount ALTER COLUMN qrbz SET (n_distinct=2);

--
-- Name: bus_statementaccountdetail; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.bus_statementaccountdetail (
    accountid public.citext NOT NULL,
    expenseid public.citext NOT NULL,
    bdelflag smallint DEFAULT 0 NOT NULL,
    sz public.citext DEFAULT ''::public.citext NOT NULL,
    fyzl public.citext DEFAULT ''::public.citext NOT NULL,
    dj numeric(19,4),
    sl numeric(19,4),
    je numeric(19,4),
    jshl numeric(18,8),
    jsje numeric(19,4),
    qkje numeric(19,4),
    rmb numeric(19,4),
    yjbl numeric(18,8),
    yj numeric(19,4),
    bz public.citext DEFAULT ''::public.citext NOT NULL,
    jsdw public.citext DEFAULT ''::public.citext NOT NULL,
    jsbz public.citext DEFAULT ''::public.citext NOT NULL,
    lrsj timestamp(0) without time zone,
    dfdw public.citext DEFAULT ''::public.citext NOT NULL,
    jfdw public.citext DEFAULT ''::public.citext NOT NULL,
    consigncode public.citext DEFAULT ''::public.citext NOT NULL,
    lrr public.citext DEFAULT ''::public.citext NOT NULL,
    remark3 public.citext DEFAULT ''::public.citext NOT NULL,
    remark4 public.citext DEFAULT ''::public.citext NOT NULL,
    remark5 public.citext DEFAULT ''::public.citext NOT NULL,
    CONSTRAINT bus_statementaccountdetail_bdelflag_check CHECK ((bdelflag = ANY (ARRAY[0, 1])))
);
ALTER TABLE ONLY public.bus_statementaccountdetail ALTER COLUMN bdelflag SET (n_distinct=2);

--
-- Name: bus_statementincome; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.bus_statementincome (
    accountid public.citext NOT NULL,
    aid bigint NOT NULL,
    incometype public.citext DEFAULT ''::public.citext NOT NULL,
    balancecoid public.citext DEFAULT ''::public.citext NOT NULL,
    voucherno public.citext,
    balancemanner public.citext DEFAULT ''::public.citext NOT NULL,
    bankno public.citext,
    occurdate timestamp(3) without time zone NOT NULL,
    currid public.citext DEFAULT ''::public.citext NOT NULL,
    incomeamount numeric(19,4) NOT NULL,
    apportionamount numeric(19,4),
    syje numeric(19,4),
    hl numeric(18,8),
    rmb numeric(19,4),
    financer public.citext,
    incomeman public.citext,
    remark public.citext,
    delflag smallint DEFAULT 0 NOT NULL,
    accountitem public.citext,
    checkno public.citext,
    remark1 public.citext,
    accountitemname public.citext,
    CONSTRAINT bus_statementincome_delflag_check CHECK ((delflag = ANY (ARRAY[0, 1])))
);
ALTER TABLE ONLY public.bus_statementincome ALTER COLUMN delflag SET (n_distinct=2);

--
-- Name: buss_consignbill; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.buss_consignbill (
    salecode character varying(20),
    consigncode character varying(50)
);

--
-- Name: c_hycclphwmx; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.c_hycclphwmx (
    jzxxh public.citext NOT NULL,
    xh integer NOT NULL,
    tdh public.citext,
    hwmc text,
    bjhm text,
    js numeric(18,4) DEFAULT 0 NOT NULL,
    jsdw public.citext,
    mz numeric(18,4) DEFAULT 0 NOT NULL,
    mzdw public.citext,
    jz numeric(18,4) DEFAULT 0 NOT NULL,
    jzdw public.citext,
    tj numeric(18,4) DEFAULT 0 NOT NULL,
    tjdw public.citext,
    hwbm public.citext
);

--
-- Name: c_hycclphwmx_no; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.c_hycclphwmx_no (
    jzxxh public.citext NOT NULL,
    lastxh integer NOT NULL
);

--
-- Name: c_hycwt; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.c_hycwt (
    ywlsh public.citext NOT NULL,
    zygdm public.citext,
    zygmc public.citext,
    zzgdm public.citext,
    zzgmc public.citext,
    xhgdm public.citext,
    xhgmc public.citext,
    jhd public.citext,
    shd public.citext
);

--
-- Name: c_hycywcz; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.c_hycywcz (
    ywlsh public.citext NOT NULL,
    cm public.citext,
    hc public.citext,
    khrq timestamp without time zone,
    eccm public.citext,
    echc public.citext,
    eckhrq timestamp without time zone,
    sccm public.citext,
    schc public.citext,
    sckhrq timestamp without time zone,
    dcbz text
);

--
-- Name: c_hyczxjzxmx; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.c_hyczxjzxmx (
    aid bigint NOT NULL,
    jzxh public.citext NOT NULL,
    jobcode public.citext,
    jzxxh public.citext,
    fh public.citext,
    xxdm public.citext,
    pt smallint DEFAULT 0 NOT NULL,
    tk smallint DEFAULT 0 NOT NULL,
    rf smallint DEFAULT 0 NOT NULL,
    pf smallint DEFAULT 0 NOT NULL,
    ot smallint DEFAULT 0 NOT NULL,
    hc smallint DEFAULT 0 NOT NULL,
    fr smallint DEFAULT 0 NOT NULL,
    ht smallint DEFAULT 0 NOT NULL,
    xxxliso public.citext,
    mcdzdh public.citext,
    jsyqs public.citext,
    mdsxqc public.citext,
    czxpz public.citext,
    hxzzl public.citext,
    bz text,
    zxrqm public.citext,
    zjs numeric(18,4),
    zmz numeric(18,4),
    zjz numeric(18,4),
    ztj numeric(18,4)
);

--
-- Name: c_hyczxjzxmx_aid_seq; Type: SEQUENCE; Schema: public; Owner: -
--

ALTER TABLE public.c_hyczxjzxmx ALTER COLUMN aid ADD GENERATED BY DEFAULT AS IDENTITY (
    SEQUENCE NAME public.c_hyczxjzxmx_aid_seq
    START WITH 1
    INCREMENT BY 1
    NO MINVALUE
    NO MAXVALUE
    CACHE 1
);

--
-- Name: c_hyjwt; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.c_hyjwt (
    ywlsh public.citext NOT NULL,
    cm public.citext,
    hc public.citext,
    zygdm public.citext,
    zygmc public.citext,
    khrq timestamp without time zone,
    dgrq timestamp without time zone,
    zzgdm public.citext,
    zzgmc public.citext,
    cgsdm public.citext,
    cgsmc public.citext,
    yczzdldm public.citext,
    yczzdlmc public.citext,
    eccm public.citext,
    echc public.citext,
    eczzgdm public.citext,
    eczzgmc public.citext,
    eckhrq timestamp without time zone,
    ecxhgdm public.citext,
    ecxhgmc public.citext,
    ecdgrq timestamp without time zone,
    eccgsdm public.citext,
    eccgsmc public.citext,
    eccgsdldm public.citext,
    eccgsdlmc public.citext,
    zzbz text
);

--
-- Name: d_dwlxr; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.d_dwlxr (
    id bigint NOT NULL,
    khbm public.citext NOT NULL,
    xh integer DEFAULT 0 NOT NULL,
    lxrlx public.citext,
    lxrxm public.citext,
    lxrcw public.citext,
    lxrdh public.citext,
    msnorqq public.citext,
    bz public.citext
);

--
-- Name: d_dwlxr_id_seq; Type: SEQUENCE; Schema: public; Owner: -
--

ALTER TABLE public.d_dwlxr ALTER COLUMN id ADD GENERATED BY DEFAULT AS IDENTITY (
    SEQUENCE NAME public.d_dwlxr_id_seq
    START WITH 1
    INCREMENT BY 1
    NO MINVALUE
    NO MAXVALUE
    CACHE 1
);

--
-- Name: d_jsdwxx; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.d_jsdwxx (
    id bigint NOT NULL,
    khbm public.citext NOT NULL,
    xh integer DEFAULT 0 NOT NULL,
    zh public.citext,
    zhtt public.citext,
    khyh public.citext,
    bb public.citext,
    bz public.citext
);

--
-- Name: d_jsdwxx_id_seq; Type: SEQUENCE; Schema: public; Owner: -
--

ALTER TABLE public.d_jsdwxx ALTER COLUMN id ADD GENERATED BY DEFAULT AS IDENTITY (
    SEQUENCE NAME public.d_jsdwxx_id_seq
    START WITH 1
    INCREMENT BY 1
    NO MINVALUE
    NO MAXVALUE
    CACHE 1
);

--
-- Name: d_khtdxx; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.d_khtdxx (
    id bigint NOT NULL,
    khbm public.citext NOT NULL,
    xh integer DEFAULT 0 NOT NULL,
    tddzxx text
);

--
-- Name: d_khtdxx_id_seq; Type: SEQUENCE; Schema: public; Owner: -
--

ALTER TABLE public.d_khtdxx ALTER COLUMN id ADD GENERATED BY DEFAULT AS IDENTITY (
    SEQUENCE NAME public.d_khtdxx_id_seq
    START WITH 1
    INCREMENT BY 1
    NO MINVALUE
    NO MAXVALUE
    CACHE 1
);

--
-- Name: d_khtscl; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.d_khtscl (
    tscode public.citext NOT NULL,
    khbm public.citext,
    khmc public.citext,
    tslxrxx public.citext,
    tsnr text,
    tssj timestamp without time zone,
    jstsrxx public.citext,
    jstssj timestamp without time zone,
    yjclsj timestamp without time zone,
    tscllxrxx public.citext,
    tssjclsj timestamp without time zone,
    tscljg public.citext,
    tsclyj text,
    sc smallint DEFAULT 0 NOT NULL,
    lrsj timestamp without time zone,
    lrry public.citext,
    CONSTRAINT d_khtscl_sc_check CHECK ((sc = ANY (ARRAY[0, 1])))
);
ALTER TABLE ONLY public.d_khtscl ALTER COLUMN sc SET (n_distinct=2);

--
-- Name: d_khzb; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.d_khzb (
    khbm public.citext NOT NULL,
    zwqc public.citext,
    zwjc public.citext,
    ywqc public.citext,
    ywjc public.citext,
    dzmc public.citext,
    yzbm public.citext,
    dhhm public.citext,
    czhm public.citext,
    dzyj public.citext,
    wz public.citext,
    fjsm text,
    sh smallint DEFAULT 0 NOT NULL,
    shry public.citext,
    shrq timestamp without time zone,
    sc smallint DEFAULT 0 NOT NULL,
    chkwtdw smallint,
    chkshr smallint,
    chkhkgs smallint,
    chkhwdl smallint,
    chkqt smallint,
    chkcydl smallint,
    chkck smallint,
    chkcd smallint,
    chkbgh smallint,
    chkfhr smallint,
    skrqlx public.citext,
    skrqhy public.citext,
    skrq integer DEFAULT 0,
    skrqdw public.citext,
    skxyje numeric(19,4) DEFAULT 0,
    skxyjedw public.citext,
    fkrqlx public.citext,
    fkrqhy public.citext,
    fkrq integer DEFAULT 0,
    fkrqdw public.citext,
    fkxyje numeric(19,4) DEFAULT 0,
    fkxyjedw public.citext,
    wbfkr public.citext,
    rmbfkr public.citext,
    swdjhm public.citext,
    qyxzdm public.citext,
    jsbz public.citext,
    qk smallint,
    yj smallint,
    sq public.citext,
    khdj public.citext,
    khfx text,
    chkwtkh smallint,
    chkcywtkh smallint,
    CONSTRAINT d_khzb_chkbgh_check CHECK ((chkbgh = ANY (ARRAY[0, 1]))),
    CONSTRAINT d_khzb_chkcd_check CHECK ((chkcd = ANY (ARRAY[0, 1]))),
    CONSTRAINT d_khzb_chkck_check CHECK ((chkck = ANY (ARRAY[0, 1]))),
    CONSTRAINT d_khzb_chkcydl_check CHECK ((chkcydl = ANY (ARRAY[0, 1]))),
    CONSTRAINT d_khzb_chkcywtkh_check CHECK ((chkcywtkh = ANY (ARRAY[0, 1]))),
    CONSTRAINT d_khzb_chkfhr_check CHECK ((chkfhr = ANY (ARRAY[0, 1]))),
    CONSTRAINT d_khzb_chkhkgs_check CHECK ((chkhkgs = ANY (ARRAY[0, 1]))),
    CONSTRAINT d_khzb_chkhwdl_check CHECK ((chkhwdl = ANY (ARRAY[0, 1]))),
    CONSTRAINT d_khzb_chkqt_check CHECK ((chkqt = ANY (ARRAY[0, 1]))),
    CONSTRAINT d_khzb_chkshr_check CHECK ((chkshr = ANY (ARRAY[0, 1]))),
    CONSTRAINT d_khzb_chkwtdw_check CHECK ((chkwtdw = ANY (ARRAY[0, 1]))),
    CONSTRAINT d_khzb_chkwtkh_check CHECK ((chkwtkh = ANY (ARRAY[0, 1]))),
    CONSTRAINT d_khzb_khbm_check CHECK (((length((khbm)::text) >= 1) AND (length((khbm)::text) <= 50))),
    CONSTRAINT d_khzb_qk_check CHECK ((qk = ANY (ARRAY[0, 1]))),
    CONSTRAINT d_khzb_sc_check CHECK ((sc = ANY (ARRAY[0, 1]))),
    CONSTRAINT d_khzb_sh_check CHECK ((sh = ANY (ARRAY[0, 1]))),
    CONSTRAINT d_khzb_yj_check CHECK ((yj = ANY (ARRAY[0, 1])))
);
ALTER TABLE ONLY public.d_khzb ALTER COLUMN sh SET (n_distinct=2);
ALTER TABLE ONLY public.d_khzb ALTER COLUMN sc SET (n_distinct=2);
ALTER TABLE ONLY public.d_khzb ALTER COLUMN chkwtdw SET (n_distinct=2);
ALTER TABLE ONLY public.d_khzb ALTER COLUMN chkshr SET (n_distinct=2);
ALTER TABLE ONLY public.d_khzb ALTER COLUMN chkhkgs SET (n_distinct=2);
ALTER TABLE ONLY public.d_khzb ALTER COLUMN chkhwdl SET (n_distinct=2);
ALTER TABLE ONLY public.d_khzb ALTER COLUMN chkqt SET (n_distinct=2);
ALTER TABLE ONLY public.d_khzb ALTER COLUMN chkcydl SET (n_distinct=2);
ALTER TABLE ONLY public.d_khzb ALTER COLUMN chkck SET (n_distinct=2);
ALTER TABLE ONLY public.d_khzb ALTER COLUMN chkcd SET (n_distinct=2);
ALTER TABLE ONLY public.d_khzb ALTER COLUMN chkbgh SET (n_distinct=2);
ALTER TABLE ONLY public.d_khzb ALTER COLUMN chkfhr SET (n_distinct=2);
ALTER TABLE ONLY public.d_khzb ALTER COLUMN qk SET (n_distinct=2);
ALTER TABLE ONLY public.d_khzb ALTER COLUMN yj SET (n_distinct=2);
ALTER TABLE ONLY public.d_khzb ALTER COLUMN chkwtkh SET (n_distinct=2);
ALTER TABLE ONLY public.d_khzb ALTER COLUMN chkcywtkh SET (n_distinct=2);

--
-- Name: d_sqkh; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.d_sqkh (
    khbm public.citext NOT NULL,
    yhdm public.citext NOT NULL
);

--
-- Name: e_bjd; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.e_bjd (
    bjbh public.citext NOT NULL,
    khdm public.citext DEFAULT ''::public.citext NOT NULL,
    khmc public.citext DEFAULT ''::public.citext NOT NULL,
    ksy text DEFAULT ''::text NOT NULL,
    jsy text DEFAULT ''::text NOT NULL,
    sc smallint DEFAULT 0 NOT NULL,
    khqr smallint DEFAULT 0 NOT NULL,
    sh smallint DEFAULT 0 NOT NULL,
    consigncode public.citext DEFAULT ''::public.citext NOT NULL,
    bz text DEFAULT ''::text NOT NULL,
    cjsj timestamp(0) without time zone DEFAULT LOCALTIMESTAMP(0) NOT NULL,
    cjry public.citext DEFAULT ''::public.citext NOT NULL,
    qtfy text DEFAULT ''::text NOT NULL,
    CONSTRAINT e_bjd_bjbh_check CHECK ((bjbh OPERATOR(public.<>) ''::public.citext)),
    CONSTRAINT e_bjd_khqr_check CHECK ((khqr = ANY (ARRAY[0, 1]))),
    CONSTRAINT e_bjd_sc_check CHECK ((sc = ANY (ARRAY[0, 1]))),
    CONSTRAINT e_bjd_sh_check CHECK ((sh = ANY (ARRAY[0, 1])))
);
ALTER TABLE ONLY public.e_bjd ALTER COLUMN sc SET (n_distinct=2);
ALTER TABLE ONLY public.e_bjd ALTER COLUMN khqr SET (n_distinct=2);
ALTER TABLE ONLY public.e_bjd ALTER COLUMN sh SET (n_distinct=2);

--
-- Name: e_bjdtogzh; Type: VIEW; Schema: public; Owner: -
--

CREATE VIEW public.e_bjdtogzh AS
 SELECT (rtrim((a_wtjh2.ywlsh)::text))::public.citext AS gzh,
    (rtrim((a_wtjh2.bjbh)::text))::public.citext AS bjbh
   FROM public.a_wtjh2
  WHERE (COALESCE(rtrim((a_wtjh2.bjbh)::text), ''::text) <> ''::text);

--
-- Name: e_bjhb; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.e_bjhb (
    codeid bigint NOT NULL,
    bjbh public.citext DEFAULT ''::public.citext NOT NULL,
    userid public.citext DEFAULT ''::public.citext NOT NULL,
    hkgsdm public.citext DEFAULT ''::public.citext NOT NULL,
    hkgsmc public.citext DEFAULT ''::public.citext NOT NULL,
    xhglb text DEFAULT ''::text NOT NULL,
    xhgmc text DEFAULT ''::text NOT NULL,
    cm numeric(18,4),
    cn numeric(18,4),
    c0 numeric(18,4),
    c100 numeric(18,4),
    c300 numeric(18,4),
    c500 numeric(18,4),
    c1000 numeric(18,4),
    c3000 numeric(18,4)
);

--
-- Name: e_bjhb_codeid_seq; Type: SEQUENCE; Schema: public; Owner: -
--

ALTER TABLE public.e_bjhb ALTER COLUMN codeid ADD GENERATED BY DEFAULT AS IDENTITY (
    SEQUENCE NAME public.e_bjhb_codeid_seq
    START WITH 1
    INCREMENT BY 1
    NO MINVALUE
    NO MAXVALUE
    CACHE 1
);

--
-- Name: e_bjlr; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.e_bjlr (
    khdj public.citext NOT NULL,
    bjbl numeric(19,4),
    bjxzz numeric(19,4)
);

--
-- Name: e_bjmx; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.e_bjmx (
    bjbh public.citext NOT NULL,
    bh public.citext NOT NULL,
    bjbl numeric(18,6) DEFAULT 1 NOT NULL,
    bjxzz numeric(19,4) DEFAULT 0 NOT NULL,
    cm numeric(18,4) DEFAULT 0 NOT NULL,
    cn numeric(18,4) DEFAULT 0 NOT NULL,
    c0 numeric(18,4) DEFAULT 0 NOT NULL,
    c100 numeric(18,4) DEFAULT 0 NOT NULL,
    c300 numeric(18,4) DEFAULT 0 NOT NULL,
    c500 numeric(18,4) DEFAULT 0 NOT NULL,
    c1000 numeric(18,4) DEFAULT 0 NOT NULL,
    c3000 numeric(18,4) DEFAULT 0 NOT NULL,
    cmbb public.citext DEFAULT ''::public.citext NOT NULL,
    cnbb public.citext DEFAULT ''::public.citext NOT NULL,
    c0bb public.citext DEFAULT ''::public.citext NOT NULL,
    c100bb public.citext DEFAULT ''::public.citext NOT NULL,
    c300bb public.citext DEFAULT ''::public.citext NOT NULL,
    c500bb public.citext DEFAULT ''::public.citext NOT NULL,
    c1000bb public.citext DEFAULT ''::public.citext NOT NULL,
    c3000bb public.citext DEFAULT ''::public.citext NOT NULL,
    ky smallint DEFAULT 0 NOT NULL,
    yfdf public.citext DEFAULT ''::public.citext NOT NULL,
    jsdwdm public.citext DEFAULT ''::public.citext NOT NULL,
    jsdwmc public.citext DEFAULT ''::public.citext NOT NULL,
    bz text DEFAULT ''::text NOT NULL,
    CONSTRAINT e_bjmx_ky_check CHECK ((ky = ANY (ARRAY[0, 1])))
);
ALTER TABLE ONLY public.e_bjmx ALTER COLUMN ky SET (n_distinct=2);

--
-- Name: e_bjxm; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.e_bjxm (
    bjbh public.citext DEFAULT ''::public.citext NOT NULL,
    xmdm public.citext NOT NULL,
    xmmc public.citext DEFAULT ''::public.citext NOT NULL,
    xz smallint DEFAULT 1 NOT NULL,
    sfileld public.citext NOT NULL,
    bjlist text NOT NULL,
    sorder integer DEFAULT 0 NOT NULL,
    CONSTRAINT e_bjxm_xz_check CHECK ((xz = ANY (ARRAY[0, 1])))
);
ALTER TABLE ONLY public.e_bjxm ALTER COLUMN xz SET (n_distinct=2);

--
-- Name: e_dj; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.e_dj (
    bh public.citext NOT NULL,
    lxmc public.citext DEFAULT ''::public.citext NOT NULL,
    hxdm public.citext DEFAULT ''::public.citext NOT NULL,
    hxmc public.citext DEFAULT ''::public.citext NOT NULL,
    cgsdm public.citext DEFAULT ''::public.citext NOT NULL,
    cgsmc public.citext DEFAULT ''::public.citext NOT NULL,
    zygdm public.citext DEFAULT ''::public.citext NOT NULL,
    zygmc public.citext DEFAULT ''::public.citext NOT NULL,
    zzgdm public.citext DEFAULT ''::public.citext NOT NULL,
    zzgdm2 public.citext DEFAULT ''::public.citext NOT NULL,
    zzgmc public.citext DEFAULT ''::public.citext NOT NULL,
    zzgmc2 public.citext DEFAULT ''::public.citext NOT NULL,
    xhgdm public.citext DEFAULT ''::public.citext NOT NULL,
    xhgmc public.citext DEFAULT ''::public.citext NOT NULL,
    jhd public.citext DEFAULT ''::public.citext NOT NULL,
    sxrq date NOT NULL,
    sxrq1 date NOT NULL,
    bzh public.citext DEFAULT ''::public.citext NOT NULL,
    dlgsdm public.citext DEFAULT ''::public.citext NOT NULL,
    dlgsmc public.citext DEFAULT ''::public.citext NOT NULL,
    xsyxm public.citext DEFAULT ''::public.citext NOT NULL,
    xgsj timestamp(0) without time zone DEFAULT LOCALTIMESTAMP(0) NOT NULL,
    xgrxm public.citext DEFAULT ''::public.citext NOT NULL,
    ty smallint DEFAULT 0 NOT NULL,
    yj1 numeric(19,4) DEFAULT 0 NOT NULL,
    hwlx public.citext DEFAULT ''::public.citext NOT NULL,
    mlbl numeric(19,4) DEFAULT 0 NOT NULL,
    mlxzz numeric(19,4) DEFAULT 0 NOT NULL,
    xyh public.citext DEFAULT ''::public.citext NOT NULL,
    jsdw public.citext DEFAULT ''::public.citext NOT NULL,
    hb public.citext DEFAULT ''::public.citext NOT NULL,
    hq public.citext DEFAULT ''::public.citext NOT NULL,
    c100 numeric(18,4) DEFAULT 0 NOT NULL,
    c300 numeric(18,4) DEFAULT 0 NOT NULL,
    c500 numeric(18,4) DEFAULT 0 NOT NULL,
    c1000 numeric(18,4) DEFAULT 0 NOT NULL,
    cm numeric(18,4) DEFAULT 0 NOT NULL,
    cn numeric(18,4) DEFAULT 0 NOT NULL,
    c3000 numeric(18,4) DEFAULT 0 NOT NULL,
    c0 numeric(18,4) DEFAULT 0 NOT NULL,
    c100bb public.citext DEFAULT ''::public.citext NOT NULL,
    c300bb public.citext DEFAULT ''::public.citext NOT NULL,
    c500bb public.citext DEFAULT ''::public.citext NOT NULL,
    c1000bb public.citext DEFAULT ''::public.citext NOT NULL,
    cmbb public.citext DEFAULT ''::public.citext NOT NULL,
    cnbb public.citext DEFAULT ''::public.citext NOT NULL,
    c3000bb public.citext DEFAULT ''::public.citext NOT NULL,
    c0bb public.citext DEFAULT ''::public.citext NOT NULL,
    c100sqj numeric(18,4) DEFAULT 0 NOT NULL,
    c300sqj numeric(18,4) DEFAULT 0 NOT NULL,
    c500sqj numeric(18,4) DEFAULT 0 NOT NULL,
    c1000sqj numeric(18,4) DEFAULT 0 NOT NULL,
    cmsqj numeric(18,4) DEFAULT 0 NOT NULL,
    cnsqj numeric(18,4) DEFAULT 0 NOT NULL,
    c3000sqj numeric(18,4) DEFAULT 0 NOT NULL,
    c0sqj numeric(18,4) DEFAULT 0 NOT NULL,
    yx smallint DEFAULT 1 NOT NULL,
    CONSTRAINT e_dj_bh_check CHECK ((bh OPERATOR(public.<>) ''::public.citext)),
    CONSTRAINT e_dj_jsdw_check CHECK ((jsdw OPERATOR(public.=) ANY (ARRAY[''::public.citext, '承运人'::public.citext, '代理'::public.citext]))),
    CONSTRAINT e_dj_ty_check CHECK ((ty = ANY (ARRAY[0, 1, 2]))),
    CONSTRAINT e_dj_yx_check CHECK ((yx = ANY (ARRAY[0, 1])))
);
ALTER TABLE ONLY public.e_dj ALTER COLUMN ty SET (n_distinct=3);
ALTER TABLE ONLY public.e_dj ALTER COLUMN yx SET (n_distinct=2);

--
-- Name: e_qtfy; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.e_qtfy (
    id bigint NOT NULL,
    fydm public.citext DEFAULT ''::public.citext NOT NULL,
    fyje numeric(18,2) DEFAULT 0 NOT NULL,
    fybb public.citext DEFAULT ''::public.citext NOT NULL,
    bz text DEFAULT ''::text NOT NULL
);

--
-- Name: e_qtfy_id_seq; Type: SEQUENCE; Schema: public; Owner: -
--

ALTER TABLE public.e_qtfy ALTER COLUMN id ADD GENERATED BY DEFAULT AS IDENTITY (
    SEQUENCE NAME public.e_qtfy_id_seq
    START WITH 1
    INCREMENT BY 1
    NO MINVALUE
    NO MAXVALUE
    CACHE 1
);

--
-- Name: e_qtfybj; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.e_qtfybj (
    id bigint NOT NULL,
    bjbh public.citext NOT NULL,
    fydm public.citext DEFAULT ''::public.citext NOT NULL,
    fyje numeric(18,2) DEFAULT 0 NOT NULL,
    fybb public.citext DEFAULT ''::public.citext NOT NULL,
    bz text DEFAULT ''::text NOT NULL,
    yfdf public.citext,
    jsdwdm public.citext,
    jsdwmc public.citext
);

--
-- Name: e_qtfybj_id_seq; Type: SEQUENCE; Schema: public; Owner: -
--

ALTER TABLE public.e_qtfybj ALTER COLUMN id ADD GENERATED BY DEFAULT AS IDENTITY (
    SEQUENCE NAME public.e_qtfybj_id_seq
    START WITH 1
    INCREMENT BY 1
    NO MINVALUE
    NO MAXVALUE
    CACHE 1
);

--
-- Name: e_sqjlr; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.e_sqjlr (
    xsydj public.citext NOT NULL,
    xqjbl numeric(19,4) NOT NULL,
    xqjzz numeric(19,4) NOT NULL
);

--
-- Name: e_yjml; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.e_yjml (
    id integer NOT NULL,
    mlbl numeric(19,4) DEFAULT 100 NOT NULL,
    mlxzz numeric(19,4) DEFAULT 0 NOT NULL
);

--
-- Name: e_yjml_id_seq; Type: SEQUENCE; Schema: public; Owner: -
--

ALTER TABLE public.e_yjml ALTER COLUMN id ADD GENERATED BY DEFAULT AS IDENTITY (
    SEQUENCE NAME public.e_yjml_id_seq
    START WITH 1
    INCREMENT BY 1
    NO MINVALUE
    NO MAXVALUE
    CACHE 1
);

--
-- Name: f_bbpath; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.f_bbpath (
    id integer DEFAULT 1 NOT NULL,
    path text DEFAULT ''::text NOT NULL,
    CONSTRAINT f_bbpath_id_check CHECK ((id = 1))
);

--
-- Name: f_bbxmwz; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.f_bbxmwz (
    bblx public.citext NOT NULL,
    xmmc public.citext NOT NULL,
    kmdm public.citext DEFAULT ''::public.citext NOT NULL,
    excelwz public.citext DEFAULT ''::public.citext NOT NULL,
    xz smallint DEFAULT 0 NOT NULL,
    sz numeric(19,4) DEFAULT 0 NOT NULL,
    qusfs public.citext DEFAULT ''::public.citext NOT NULL,
    xh integer DEFAULT 0 NOT NULL,
    CONSTRAINT f_bbxmwz_bblx_check CHECK ((bblx OPERATOR(public.<>) ''::public.citext)),
    CONSTRAINT f_bbxmwz_xmmc_check CHECK ((xmmc OPERATOR(public.<>) ''::public.citext)),
    CONSTRAINT f_bbxmwz_xz_check CHECK ((xz = ANY (ARRAY[0, 1])))
);
ALTER TABLE ONLY public.f_bbxmwz ALTER COLUMN xz SET (n_distinct=2);

--
-- Name: f_jzczxx; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.f_jzczxx (
    id bigint NOT NULL,
    code public.citext NOT NULL,
    czry public.citext,
    czbz public.citext,
    czsj timestamp(0) without time zone DEFAULT LOCALTIMESTAMP(0) NOT NULL,
    yx smallint DEFAULT 1 NOT NULL,
    CONSTRAINT f_jzczxx_code_check CHECK ((code OPERATOR(public.<>) ''::public.citext)),
    CONSTRAINT f_jzczxx_yx_check CHECK ((yx = ANY (ARRAY[0, 1])))
);
ALTER TABLE ONLY public.f_jzczxx ALTER COLUMN yx SET (n_distinct=2);

--
-- Name: f_jzczxx_id_seq; Type: SEQUENCE; Schema: public; Owner: -
--

ALTER TABLE public.f_jzczxx ALTER COLUMN id ADD GENERATED ALWAYS AS IDENTITY (
    SEQUENCE NAME public.f_jzczxx_id_seq
    START WITH 1
    INCREMENT BY 1
    NO MINVALUE
    NO MAXVALUE
    CACHE 1
);

--
-- Name: f_jzmx; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.f_jzmx (
    dqrq public.citext NOT NULL,
    kmdm public.citext NOT NULL,
    qcye numeric(19,4) DEFAULT 0 NOT NULL,
    qmye numeric(19,4) DEFAULT 0 NOT NULL,
    jfje numeric(19,4) DEFAULT 0 NOT NULL,
    dfje numeric(19,4) DEFAULT 0 NOT NULL
);

--
-- Name: f_jzmx_done; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.f_jzmx_done (
    dqrq public.citext NOT NULL,
    qc_csz boolean NOT NULL,
    n integer NOT NULL
);

--
-- Name: f_jzmx_stale; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.f_jzmx_stale (
    dqrq public.citext NOT NULL,
    kmdm public.citext
);

--
-- Name: f_kjq; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.f_kjq (
    kjq public.citext NOT NULL,
    kjqmc public.citext NOT NULL,
    jz smallint DEFAULT 0 NOT NULL,
    maxvalue numeric(19,4) DEFAULT 0 NOT NULL,
    czry public.citext,
    czsj timestamp(0) without time zone,
    CONSTRAINT f_kjq_jz_check CHECK ((jz = ANY (ARRAY[0, 1]))),
    CONSTRAINT f_kjq_kjq_check CHECK ((kjq OPERATOR(public.~) '^[0-9]{4}(0[1-9]|1[0-2])$'::public.citext))
);
ALTER TABLE ONLY public.f_kjq ALTER COLUMN jz SET (n_distinct=2);

--
-- Name: f_km; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.f_km (
    kmdm public.citext NOT NULL,
    kmmc public.citext,
    zjm public.citext,
    kmlb public.citext,
    bz public.citext,
    csz numeric(19,2) DEFAULT 0 NOT NULL
);

--
-- Name: f_kmlb; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.f_kmlb (
    lbdm public.citext NOT NULL,
    lbmc public.citext NOT NULL
);

--
-- Name: f_pz; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.f_pz (
    pzbh public.citext NOT NULL,
    cjr public.citext,
    cjsj timestamp(0) without time zone NOT NULL,
    kjq public.citext NOT NULL,
    xgsj timestamp(0) without time zone,
    xgr public.citext,
    zt smallint DEFAULT 0 NOT NULL,
    zfr public.citext,
    zfsj timestamp(0) without time zone,
    sh smallint DEFAULT 0 NOT NULL,
    shr public.citext,
    shsj timestamp(0) without time zone,
    pzzy text,
    jfhj numeric(19,2) DEFAULT 0 NOT NULL,
    dfhj numeric(19,2) DEFAULT 0 NOT NULL,
    CONSTRAINT f_pz_balanced CHECK ((jfhj = dfhj)),
    CONSTRAINT f_pz_pzbh_check CHECK ((pzbh OPERATOR(public.<>) ''::public.citext)),
    CONSTRAINT f_pz_sh_check CHECK ((sh = ANY (ARRAY[0, 1]))),
    CONSTRAINT f_pz_zt_check CHECK ((zt = ANY (ARRAY[0, 1])))
);
ALTER TABLE ONLY public.f_pz ALTER COLUMN zt SET (n_distinct=2);
ALTER TABLE ONLY public.f_pz ALTER COLUMN sh SET (n_distinct=2);

--
-- Name: f_pzmx; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.f_pzmx (
    bh bigint NOT NULL,
    pzbh public.citext NOT NULL,
    zy text,
    khdm public.citext DEFAULT ''::public.citext NOT NULL,
    khmc public.citext DEFAULT ''::public.citext NOT NULL,
    jfkmdm public.citext DEFAULT ''::public.citext NOT NULL,
    jfkmmc public.citext DEFAULT ''::public.citext NOT NULL,
    jfje numeric(19,2) DEFAULT 0 NOT NULL,
    dfkmdm public.citext DEFAULT ''::public.citext NOT NULL,
    dfkmmc public.citext DEFAULT ''::public.citext NOT NULL,
    dfje numeric(19,2) DEFAULT 0 NOT NULL,
    zt smallint DEFAULT 0 NOT NULL,
    CONSTRAINT f_pzmx_one_side CHECK (((jfje = (0)::numeric) OR (dfje = (0)::numeric))),
    CONSTRAINT f_pzmx_zt_check CHECK ((zt = ANY (ARRAY[0, 1])))
);
ALTER TABLE ONLY public.f_pzmx ALTER COLUMN zt SET (n_distinct=2);

--
-- Name: f_pzmx_bh_seq; Type: SEQUENCE; Schema: public; Owner: -
--

ALTER TABLE public.f_pzmx ALTER COLUMN bh ADD GENERATED ALWAYS AS IDENTITY (
    SEQUENCE NAME public.f_pzmx_bh_seq
    START WITH 1
    INCREMENT BY 1
    NO MINVALUE
    NO MAXVALUE
    CACHE 1
);

--
-- Name: inf_actor; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.inf_actor (
    actorid public.citext NOT NULL,
    addressid bigint DEFAULT 0 NOT NULL,
    cname public.citext DEFAULT ''::public.citext NOT NULL,
    ename public.citext DEFAULT ''::public.citext NOT NULL,
    cjc public.citext DEFAULT ''::public.citext NOT NULL,
    ejc public.citext DEFAULT ''::public.citext NOT NULL,
    yzbm public.citext DEFAULT ''::public.citext NOT NULL,
    dh public.citext DEFAULT ''::public.citext NOT NULL,
    dz public.citext DEFAULT ''::public.citext NOT NULL,
    dzyj public.citext DEFAULT ''::public.citext NOT NULL,
    cz public.citext DEFAULT ''::public.citext NOT NULL,
    wz public.citext DEFAULT ''::public.citext NOT NULL,
    fjsm public.citext DEFAULT ''::public.citext NOT NULL,
    khlx public.citext DEFAULT ''::public.citext NOT NULL,
    audflag smallint,
    auduser public.citext,
    auddate timestamp without time zone,
    remark4 public.citext DEFAULT ''::public.citext NOT NULL,
    remark5 public.citext DEFAULT ''::public.citext NOT NULL,
    bconsigner smallint DEFAULT 0 NOT NULL,
    bshipper smallint DEFAULT 0 NOT NULL,
    breceiver smallint DEFAULT 0 NOT NULL,
    bstorehouse smallint DEFAULT 0 NOT NULL,
    bordercabinproxy smallint DEFAULT 0 NOT NULL,
    bdistportproxy smallint DEFAULT 0 NOT NULL,
    bbootco smallint DEFAULT 0 NOT NULL,
    btrailerco smallint DEFAULT 0 NOT NULL,
    bbgbjco smallint DEFAULT 0 NOT NULL,
    bsupplier smallint DEFAULT 0 NOT NULL,
    binformer smallint DEFAULT 0 NOT NULL,
    bcargoco smallint DEFAULT 0 NOT NULL,
    bothers smallint DEFAULT 0 NOT NULL,
    bcommission smallint DEFAULT 0 NOT NULL,
    binsurer smallint DEFAULT 0 NOT NULL,
    delflag smallint DEFAULT 0 NOT NULL
);
ALTER TABLE ONLY public.inf_actor ALTER COLUMN delflag SET (n_distinct=2);

--
-- Name: inf_address; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.inf_address (
    addressid bigint NOT NULL,
    countrycode public.citext,
    provincecode public.citext,
    citycode public.citext,
    street public.citext,
    doorplate public.citext,
    postalcode public.citext,
    netaddr public.citext,
    email public.citext,
    tel public.citext,
    fax public.citext,
    remark public.citext,
    tdremark public.citext,
    delflag smallint DEFAULT 0 NOT NULL
);
ALTER TABLE ONLY public.inf_address ALTER COLUMN delflag SET (n_distinct=2);

--
-- Name: inf_autoid; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.inf_autoid (
    idtype public.citext NOT NULL,
    iddesc public.citext,
    maxnum integer,
    sysflag smallint DEFAULT 0 NOT NULL
);

--
-- Name: inf_autoiddetail; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.inf_autoiddetail (
    idid integer NOT NULL,
    idtype public.citext NOT NULL,
    idrule public.citext NOT NULL,
    idpreview public.citext,
    idcounter bigint DEFAULT 0 NOT NULL,
    maxvalue smallint DEFAULT 4 NOT NULL,
    idmode public.citext DEFAULT '0'::public.citext NOT NULL,
    idmodekey public.citext DEFAULT ''::public.citext NOT NULL,
    nullity smallint DEFAULT 0 NOT NULL,
    CONSTRAINT inf_autoiddetail_idmode_check CHECK ((idmode OPERATOR(public.=) ANY (ARRAY['0'::public.citext, '1'::public.citext, '2'::public.citext, '3'::public.citext]))),
    CONSTRAINT inf_autoiddetail_maxvalue_check CHECK (((maxvalue >= 0) AND (maxvalue <= 255))),
    CONSTRAINT inf_autoiddetail_nullity_check CHECK ((nullity = ANY (ARRAY[0, 1])))
);
ALTER TABLE ONLY public.inf_autoiddetail ALTER COLUMN nullity SET (n_distinct=2);

--
-- Name: inf_autoiddetail_idid_seq; Type: SEQUENCE; Schema: public; Owner: -
--

ALTER TABLE public.inf_autoiddetail ALTER COLUMN idid ADD GENERATED BY DEFAULT AS IDENTITY (
    SEQUENCE NAME public.inf_autoiddetail_idid_seq
    START WITH 1
    INCREMENT BY 1
    NO MINVALUE
    NO MAXVALUE
    CACHE 1
);

--
-- Name: inf_autoidperiod; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.inf_autoidperiod (
    idid integer NOT NULL,
    kjq public.citext NOT NULL,
    idcounter bigint DEFAULT 0 NOT NULL
);

--
-- Name: inf_autoidtarget; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.inf_autoidtarget (
    tablename public.citext NOT NULL,
    fieldname public.citext NOT NULL
);

--
-- Name: inf_bankaccount; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.inf_bankaccount (
    actorid public.citext NOT NULL,
    accountid public.citext NOT NULL,
    accountname public.citext,
    bankid public.citext,
    currid public.citext,
    accountremark public.citext,
    delflag smallint DEFAULT 0 NOT NULL
);
ALTER TABLE ONLY public.inf_bankaccount ALTER COLUMN delflag SET (n_distinct=2);

--
-- Name: inf_baseinf; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.inf_baseinf (
    id smallint DEFAULT 1 NOT NULL,
    cname public.citext,
    ename public.citext,
    qydm public.citext,
    address public.citext,
    enaddress public.citext,
    postcode public.citext,
    tel public.citext,
    cwtel public.citext,
    fax public.citext,
    taxcode public.citext,
    bank public.citext,
    account public.citext,
    bjcode public.citext,
    tencode public.citext,
    version public.citext,
    qyrq public.citext,
    zygdm public.citext,
    zygmc public.citext,
    fyrq public.citext,
    dqny public.citext,
    csh public.citext,
    csny public.citext,
    CONSTRAINT inf_baseinf_id_check CHECK ((id = 1))
);

--
-- Name: inf_baseinfcwxx; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.inf_baseinfcwxx (
    id bigint NOT NULL,
    zh public.citext NOT NULL,
    khyh public.citext DEFAULT ''::public.citext NOT NULL
);

--
-- Name: inf_baseinfcwxx_id_seq; Type: SEQUENCE; Schema: public; Owner: -
--

ALTER TABLE public.inf_baseinfcwxx ALTER COLUMN id ADD GENERATED BY DEFAULT AS IDENTITY (
    SEQUENCE NAME public.inf_baseinfcwxx_id_seq
    START WITH 1
    INCREMENT BY 1
    NO MINVALUE
    NO MAXVALUE
    CACHE 1
);

--
-- Name: inf_boatcodistport; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.inf_boatcodistport (
    actorid public.citext NOT NULL,
    distport public.citext NOT NULL,
    delflag smallint DEFAULT 0 NOT NULL
);
ALTER TABLE ONLY public.inf_boatcodistport ALTER COLUMN delflag SET (n_distinct=2);

--
-- Name: inf_busid; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.inf_busid (
    code public.citext NOT NULL,
    cname public.citext DEFAULT ''::public.citext NOT NULL,
    type smallint DEFAULT 0 NOT NULL,
    sorder integer DEFAULT 0 NOT NULL,
    yx smallint DEFAULT 1 NOT NULL,
    CONSTRAINT inf_busid_yx_check CHECK ((yx = ANY (ARRAY[0, 1])))
);
ALTER TABLE ONLY public.inf_busid ALTER COLUMN yx SET (n_distinct=2);

--
-- Name: inf_busiflowstate; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.inf_busiflowstate (
    bfsid integer NOT NULL,
    busid public.citext NOT NULL,
    cname public.citext NOT NULL,
    sorder integer DEFAULT 0 NOT NULL,
    isfirst smallint DEFAULT 0 NOT NULL,
    islast smallint DEFAULT 0 NOT NULL,
    nullity smallint DEFAULT 1 NOT NULL,
    scolor bigint,
    warning smallint DEFAULT 0 NOT NULL,
    statedesc public.citext DEFAULT ''::public.citext NOT NULL,
    warntype smallint DEFAULT '-1'::integer NOT NULL,
    warntime integer DEFAULT 0 NOT NULL,
    CONSTRAINT inf_busiflowstate_isfirst_check CHECK ((isfirst = ANY (ARRAY[0, 1]))),
    CONSTRAINT inf_busiflowstate_islast_check CHECK ((islast = ANY (ARRAY[0, 1]))),
    CONSTRAINT inf_busiflowstate_nullity_check CHECK ((nullity = ANY (ARRAY[0, 1]))),
    CONSTRAINT inf_busiflowstate_warntype_check CHECK ((warntype = ANY (ARRAY['-1'::integer, 0, 1])))
);
ALTER TABLE ONLY public.inf_busiflowstate ALTER COLUMN isfirst SET (n_distinct=2);
ALTER TABLE ONLY public.inf_busiflowstate ALTER COLUMN islast SET (n_distinct=2);
ALTER TABLE ONLY public.inf_busiflowstate ALTER COLUMN nullity SET (n_distinct=2);

--
-- Name: inf_busiflowstate_bfsid_seq; Type: SEQUENCE; Schema: public; Owner: -
--

ALTER TABLE public.inf_busiflowstate ALTER COLUMN bfsid ADD GENERATED BY DEFAULT AS IDENTITY (
    SEQUENCE NAME public.inf_busiflowstate_bfsid_seq
    START WITH 1
    INCREMENT BY 1
    NO MINVALUE
    NO MAXVALUE
    CACHE 1
);

--
-- Name: inf_businessflow; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.inf_businessflow (
    busid public.citext NOT NULL,
    cname public.citext DEFAULT ''::public.citext NOT NULL,
    mname public.citext DEFAULT ''::public.citext NOT NULL,
    mcode public.citext DEFAULT ''::public.citext NOT NULL
);

--
-- Name: inf_busmanager; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.inf_busmanager (
    code public.citext NOT NULL,
    busid public.citext NOT NULL,
    cname public.citext DEFAULT ''::public.citext NOT NULL,
    sorder integer DEFAULT 0 NOT NULL,
    bz public.citext DEFAULT ''::public.citext NOT NULL,
    mustdate public.citext DEFAULT ''::public.citext NOT NULL,
    yx smallint DEFAULT 1 NOT NULL,
    CONSTRAINT inf_busmanager_yx_check CHECK ((yx = ANY (ARRAY[0, 1])))
);
ALTER TABLE ONLY public.inf_busmanager ALTER COLUMN yx SET (n_distinct=2);

--
-- Name: inf_container; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.inf_container (
    cid public.citext NOT NULL,
    cname public.citext NOT NULL,
    delflag smallint DEFAULT 0 NOT NULL,
    cy smallint DEFAULT 0 NOT NULL,
    sqjxzz numeric(19,4) DEFAULT 0 NOT NULL,
    bjxzz numeric(19,4) DEFAULT 0 NOT NULL,
    CONSTRAINT inf_container_cy_check CHECK ((cy = ANY (ARRAY[0, 1]))),
    CONSTRAINT inf_container_delflag_check CHECK ((delflag = ANY (ARRAY[0, 1])))
);
ALTER TABLE ONLY public.inf_container ALTER COLUMN delflag SET (n_distinct=2);
ALTER TABLE ONLY public.inf_container ALTER COLUMN cy SET (n_distinct=2);

--
-- Name: inf_corelation; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.inf_corelation (
    actorid public.citext NOT NULL,
    coperatorid public.citext DEFAULT ''::public.citext NOT NULL,
    coperatortype public.citext DEFAULT ''::public.citext NOT NULL,
    tyremark public.citext DEFAULT ''::public.citext NOT NULL,
    delflag smallint DEFAULT 0 NOT NULL,
    id bigint NOT NULL
);
ALTER TABLE ONLY public.inf_corelation ALTER COLUMN delflag SET (n_distinct=2);

--
-- Name: inf_corelation_id_seq; Type: SEQUENCE; Schema: public; Owner: -
--

ALTER TABLE public.inf_corelation ALTER COLUMN id ADD GENERATED BY DEFAULT AS IDENTITY (
    SEQUENCE NAME public.inf_corelation_id_seq
    START WITH 1
    INCREMENT BY 1
    NO MINVALUE
    NO MAXVALUE
    CACHE 1
);

--
-- Name: inf_country; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.inf_country (
    couid public.citext NOT NULL,
    continent public.citext,
    cname public.citext,
    ename public.citext,
    telarea public.citext,
    remark text,
    delflag smallint DEFAULT 0 NOT NULL,
    CONSTRAINT inf_country_delflag_check CHECK ((delflag = ANY (ARRAY[0, 1])))
);
ALTER TABLE ONLY public.inf_country ALTER COLUMN delflag SET (n_distinct=2);

--
-- Name: inf_currencykind; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.inf_currencykind (
    curid public.citext NOT NULL,
    cname public.citext DEFAULT ''::public.citext NOT NULL,
    ename public.citext DEFAULT ''::public.citext NOT NULL,
    standardcur smallint DEFAULT 0 NOT NULL,
    yx smallint DEFAULT 1 NOT NULL,
    CONSTRAINT inf_currencykind_curid_check CHECK (((length((curid)::text) >= 1) AND (length((curid)::text) <= 10))),
    CONSTRAINT inf_currencykind_standardcur_check CHECK ((standardcur = ANY (ARRAY[0, 1]))),
    CONSTRAINT inf_currencykind_yx_check CHECK ((yx = ANY (ARRAY[0, 1])))
);
ALTER TABLE ONLY public.inf_currencykind ALTER COLUMN standardcur SET (n_distinct=2);
ALTER TABLE ONLY public.inf_currencykind ALTER COLUMN yx SET (n_distinct=2);

--
-- Name: inf_depart; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.inf_depart (
    code public.citext NOT NULL,
    bmdm public.citext,
    zwjc public.citext,
    cname public.citext,
    ename public.citext,
    ejc public.citext,
    tel public.citext,
    fax public.citext,
    bz public.citext,
    yx smallint DEFAULT 1 NOT NULL,
    CONSTRAINT inf_depart_code_check CHECK ((length((code)::text) = ANY (ARRAY[2, 4, 6, 8]))),
    CONSTRAINT inf_depart_yx_check CHECK ((yx = ANY (ARRAY[0, 1])))
);
ALTER TABLE ONLY public.inf_depart ALTER COLUMN yx SET (n_distinct=2);

--
-- Name: inf_exchangerate; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.inf_exchangerate (
    erid bigint NOT NULL,
    ycur public.citext NOT NULL,
    scur public.citext NOT NULL,
    norm integer DEFAULT 100 NOT NULL,
    rateofexchange numeric(18,8),
    inuredate date,
    lapsedate date,
    CONSTRAINT inf_exchangerate_norm_check CHECK ((norm > 0)),
    CONSTRAINT inf_exchangerate_rate_positive CHECK ((rateofexchange > (0)::numeric)),
    CONSTRAINT inf_exchangerate_validity_order CHECK ((lapsedate >= inuredate))
);

--
-- Name: inf_exchangerate_erid_seq; Type: SEQUENCE; Schema: public; Owner: -
--

ALTER TABLE public.inf_exchangerate ALTER COLUMN erid ADD GENERATED BY DEFAULT AS IDENTITY (
    SEQUENCE NAME public.inf_exchangerate_erid_seq
    START WITH 1
    INCREMENT BY 1
    NO MINVALUE
    NO MAXVALUE
    CACHE 1
);

--
-- Name: inf_headcaption; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.inf_headcaption (
    frmname public.citext NOT NULL,
    cname public.citext,
    ename public.citext,
    picname public.citext
);

--
-- Name: inf_lane; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.inf_lane (
    lineid public.citext NOT NULL,
    cname public.citext,
    ename public.citext,
    remark text,
    flag smallint DEFAULT 0 NOT NULL,
    pageorder smallint DEFAULT 0 NOT NULL,
    pagevisable smallint DEFAULT 1 NOT NULL,
    delflag smallint DEFAULT 0 NOT NULL,
    CONSTRAINT inf_lane_delflag_check CHECK ((delflag = ANY (ARRAY[0, 1]))),
    CONSTRAINT inf_lane_flag_check CHECK ((flag = ANY (ARRAY[0, 1]))),
    CONSTRAINT inf_lane_pageorder_check CHECK (((pageorder >= 0) AND (pageorder <= 255))),
    CONSTRAINT inf_lane_pagevisable_check CHECK ((pagevisable = ANY (ARRAY[0, 1])))
);
ALTER TABLE ONLY public.inf_lane ALTER COLUMN flag SET (n_distinct=2);
ALTER TABLE ONLY public.inf_lane ALTER COLUMN pagevisable SET (n_distinct=2);
ALTER TABLE ONLY public.inf_lane ALTER COLUMN delflag SET (n_distinct=2);

--
-- Name: inf_mode; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.inf_mode (
    code public.citext NOT NULL,
    cname public.citext,
    yx smallint DEFAULT 1 NOT NULL,
    CONSTRAINT inf_mode_code_check CHECK ((length((code)::text) = ANY (ARRAY[4, 8]))),
    CONSTRAINT inf_mode_yx_check CHECK ((yx = ANY (ARRAY[0, 1])))
);
ALTER TABLE ONLY public.inf_mode ALTER COLUMN yx SET (n_distinct=2);

--
-- Name: inf_modecmd; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.inf_modecmd (
    codeid integer NOT NULL,
    modecode public.citext NOT NULL,
    type smallint NOT NULL,
    cmdkey public.citext NOT NULL,
    cmdname public.citext,
    yx smallint DEFAULT 1 NOT NULL,
    CONSTRAINT inf_modecmd_cmdkey_check CHECK ((length((cmdkey)::text) = 1)),
    CONSTRAINT inf_modecmd_modecode_check CHECK ((length((modecode)::text) = 8)),
    CONSTRAINT inf_modecmd_type_check CHECK (((type >= 0) AND (type <= 3))),
    CONSTRAINT inf_modecmd_yx_check CHECK ((yx = ANY (ARRAY[0, 1])))
);
ALTER TABLE ONLY public.inf_modecmd ALTER COLUMN type SET (n_distinct=4);
ALTER TABLE ONLY public.inf_modecmd ALTER COLUMN yx SET (n_distinct=2);

--
-- Name: inf_modecmd_codeid_seq; Type: SEQUENCE; Schema: public; Owner: -
--

ALTER TABLE public.inf_modecmd ALTER COLUMN codeid ADD GENERATED BY DEFAULT AS IDENTITY (
    SEQUENCE NAME public.inf_modecmd_codeid_seq
    START WITH 1
    INCREMENT BY 1
    NO MINVALUE
    NO MAXVALUE
    CACHE 1
);

--
-- Name: inf_modehead; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.inf_modehead (
    code public.citext NOT NULL,
    cname public.citext
);

--
-- Name: inf_modifyset; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.inf_modifyset (
    busid smallint NOT NULL,
    stype smallint DEFAULT 0 NOT NULL,
    skey integer DEFAULT 0 NOT NULL,
    bz public.citext,
    CONSTRAINT inf_modifyset_busid_check CHECK ((busid = ANY (ARRAY[0, 1]))),
    CONSTRAINT inf_modifyset_stype_check CHECK (((stype >= 0) AND (stype <= 3)))
);
ALTER TABLE ONLY public.inf_modifyset ALTER COLUMN busid SET (n_distinct=2);
ALTER TABLE ONLY public.inf_modifyset ALTER COLUMN stype SET (n_distinct=4);

--
-- Name: inf_port; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.inf_port (
    portid public.citext NOT NULL,
    cname public.citext,
    ename public.citext,
    couid public.citext,
    lineid public.citext,
    city public.citext,
    remark text,
    cityid public.citext,
    porttype smallint,
    delflag smallint DEFAULT 0 NOT NULL,
    CONSTRAINT inf_port_delflag_check CHECK ((delflag = ANY (ARRAY[0, 1]))),
    CONSTRAINT inf_port_porttype_check CHECK ((porttype = ANY (ARRAY[0, 1])))
);
ALTER TABLE ONLY public.inf_port ALTER COLUMN porttype SET (n_distinct=2);
ALTER TABLE ONLY public.inf_port ALTER COLUMN delflag SET (n_distinct=2);

--
-- Name: inf_qxtemp; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.inf_qxtemp (
    cmdcodeid integer NOT NULL,
    roleid integer NOT NULL
);

--
-- Name: inf_role; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.inf_role (
    codeid integer NOT NULL,
    cname public.citext,
    ename public.citext,
    bz public.citext,
    yx smallint DEFAULT 1 NOT NULL,
    CONSTRAINT inf_role_yx_check CHECK ((yx = ANY (ARRAY[0, 1])))
);
ALTER TABLE ONLY public.inf_role ALTER COLUMN yx SET (n_distinct=2);

--
-- Name: inf_role_codeid_seq; Type: SEQUENCE; Schema: public; Owner: -
--

ALTER TABLE public.inf_role ALTER COLUMN codeid ADD GENERATED BY DEFAULT AS IDENTITY (
    SEQUENCE NAME public.inf_role_codeid_seq
    START WITH 1
    INCREMENT BY 1
    NO MINVALUE
    NO MAXVALUE
    CACHE 1
);

--
-- Name: inf_role_mode; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.inf_role_mode (
    rolecodeid integer NOT NULL,
    modecode public.citext NOT NULL,
    cmdcode text,
    yx smallint DEFAULT 1 NOT NULL,
    CONSTRAINT inf_role_mode_yx_check CHECK ((yx = ANY (ARRAY[0, 1])))
);
ALTER TABLE ONLY public.inf_role_mode ALTER COLUMN yx SET (n_distinct=2);

--
-- Name: inf_role_qy; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.inf_role_qy (
    rolecodeid integer NOT NULL,
    qy public.citext DEFAULT ''::public.citext NOT NULL
);

--
-- Name: inf_shipcorplaneport; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.inf_shipcorplaneport (
    actorid public.citext NOT NULL,
    lineid public.citext NOT NULL,
    portid public.citext NOT NULL
);

--
-- Name: inf_standardcode; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.inf_standardcode (
    codetype public.citext NOT NULL,
    codedesc public.citext,
    appendvalue public.citext
);

--
-- Name: inf_standardcodedetail; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.inf_standardcodedetail (
    codeid bigint NOT NULL,
    codetype public.citext NOT NULL,
    codevalue public.citext NOT NULL,
    yx smallint DEFAULT 1 NOT NULL,
    codedesc public.citext,
    appendvalue public.citext,
    sysflag smallint DEFAULT 0 NOT NULL,
    delflag smallint DEFAULT 0 NOT NULL,
    CONSTRAINT inf_standardcodedetail_delflag_check CHECK ((delflag = ANY (ARRAY[0, 1]))),
    CONSTRAINT inf_standardcodedetail_sysflag_check CHECK ((sysflag = ANY (ARRAY[0, 1]))),
    CONSTRAINT inf_standardcodedetail_yx_check CHECK ((yx = ANY (ARRAY[0, 1])))
);
ALTER TABLE ONLY public.inf_standardcodedetail ALTER COLUMN yx SET (n_distinct=2);
ALTER TABLE ONLY public.inf_standardcodedetail ALTER COLUMN sysflag SET (n_distinct=2);
ALTER TABLE ONLY public.inf_standardcodedetail ALTER COLUMN delflag SET (n_distinct=2);

--
-- Name: inf_standardcodedetail_codeid_seq; Type: SEQUENCE; Schema: public; Owner: -
--

ALTER TABLE public.inf_standardcodedetail ALTER COLUMN codeid ADD GENERATED BY DEFAULT AS IDENTITY (
    SEQUENCE NAME public.inf_standardcodedetail_codeid_seq
    START WITH 1
    INCREMENT BY 1
    NO MINVALUE
    NO MAXVALUE
    CACHE 1
);

--
-- Name: inf_user; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.inf_user (
    codeid bigint NOT NULL,
    userid public.citext NOT NULL,
    cname public.citext DEFAULT ''::public.citext NOT NULL,
    password text,
    runrolecodeid integer DEFAULT 0,
    rolecode text,
    depid public.citext,
    issales smallint DEFAULT 0,
    nullity smallint DEFAULT 0 NOT NULL,
    rydm public.citext,
    zw integer,
    xsydj public.citext,
    tel public.citext,
    sj public.citext,
    email public.citext,
    qqmsn public.citext,
    xzd public.citext,
    CONSTRAINT inf_user_issales_check CHECK ((issales = ANY (ARRAY[0, 1]))),
    CONSTRAINT inf_user_nullity_check CHECK ((nullity = ANY (ARRAY[0, 1]))),
    CONSTRAINT inf_user_userid_check CHECK (((length((userid)::text) >= 1) AND (length((userid)::text) <= 20)))
);
ALTER TABLE ONLY public.inf_user ALTER COLUMN issales SET (n_distinct=2);
ALTER TABLE ONLY public.inf_user ALTER COLUMN nullity SET (n_distinct=2);

--
-- Name: inf_user_codeid_seq; Type: SEQUENCE; Schema: public; Owner: -
--

ALTER TABLE public.inf_user ALTER COLUMN codeid ADD GENERATED BY DEFAULT AS IDENTITY (
    SEQUENCE NAME public.inf_user_codeid_seq
    START WITH 1
    INCREMENT BY 1
    NO MINVALUE
    NO MAXVALUE
    CACHE 1
);

--
-- Name: inf_ywjm; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.inf_ywjm (
    code public.citext NOT NULL,
    cname public.citext
);

--
-- Name: info_expensetype; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.info_expensetype (
    expensetypecode public.citext NOT NULL,
    cname public.citext DEFAULT ''::public.citext NOT NULL,
    bmusted smallint DEFAULT 0 NOT NULL,
    expensetypeid public.citext NOT NULL,
    ename public.citext DEFAULT ''::public.citext NOT NULL,
    bdelflag smallint DEFAULT 0 NOT NULL,
    defcurrid public.citext DEFAULT ''::public.citext NOT NULL,
    describe public.citext DEFAULT ''::public.citext NOT NULL,
    servicetype public.citext DEFAULT ''::public.citext NOT NULL,
    bincome smallint DEFAULT 1 NOT NULL,
    bpayout smallint DEFAULT 1 NOT NULL,
    bspecial smallint DEFAULT 0 NOT NULL,
    isend smallint DEFAULT 1 NOT NULL,
    CONSTRAINT info_expensetype_bincome_check CHECK ((bincome = ANY (ARRAY[0, 1]))),
    CONSTRAINT info_expensetype_bmusted_check CHECK ((bmusted = ANY (ARRAY[0, 1]))),
    CONSTRAINT info_expensetype_bpayout_check CHECK ((bpayout = ANY (ARRAY[0, 1]))),
    CONSTRAINT info_expensetype_bspecial_check CHECK ((bspecial = ANY (ARRAY[0, 1]))),
    CONSTRAINT info_expensetype_isend_check CHECK ((isend = ANY (ARRAY[0, 1])))
);
ALTER TABLE ONLY public.info_expensetype ALTER COLUMN bmusted SET (n_distinct=2);
ALTER TABLE ONLY public.info_expensetype ALTER COLUMN bdelflag SET (n_distinct=2);
ALTER TABLE ONLY public.info_expensetype ALTER COLUMN bincome SET (n_distinct=2);
ALTER TABLE ONLY public.info_expensetype ALTER COLUMN bpayout SET (n_distinct=2);
ALTER TABLE ONLY public.info_expensetype ALTER COLUMN bspecial SET (n_distinct=2);
ALTER TABLE ONLY public.info_expensetype ALTER COLUMN isend SET (n_distinct=2);

--
-- Name: seae_bjd; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.seae_bjd (
    bjbh public.citext NOT NULL,
    khdm public.citext DEFAULT ''::public.citext NOT NULL,
    khmc public.citext DEFAULT ''::public.citext NOT NULL,
    xgsj timestamp(0) without time zone DEFAULT LOCALTIMESTAMP(0) NOT NULL,
    xgrxm public.citext DEFAULT ''::public.citext NOT NULL,
    sc smallint DEFAULT 0 NOT NULL,
    khqr smallint DEFAULT 0 NOT NULL,
    sh smallint DEFAULT 0 NOT NULL,
    ksy text DEFAULT ''::text NOT NULL,
    jsy text DEFAULT ''::text NOT NULL,
    CONSTRAINT seae_bjd_bjbh_check CHECK ((bjbh OPERATOR(public.<>) ''::public.citext)),
    CONSTRAINT seae_bjd_khqr_check CHECK ((khqr = ANY (ARRAY[0, 1]))),
    CONSTRAINT seae_bjd_sc_check CHECK ((sc = ANY (ARRAY[0, 1]))),
    CONSTRAINT seae_bjd_sh_check CHECK ((sh = ANY (ARRAY[0, 1])))
);
ALTER TABLE ONLY public.seae_bjd ALTER COLUMN sc SET (n_distinct=2);
ALTER TABLE ONLY public.seae_bjd ALTER COLUMN khqr SET (n_distinct=2);
ALTER TABLE ONLY public.seae_bjd ALTER COLUMN sh SET (n_distinct=2);

--
-- Name: seae_bjmx; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.seae_bjmx (
    bjbh public.citext NOT NULL,
    bh public.citext NOT NULL,
    lxdm public.citext DEFAULT ''::public.citext NOT NULL,
    lxmc public.citext DEFAULT ''::public.citext NOT NULL,
    hxdm public.citext DEFAULT ''::public.citext NOT NULL,
    hxmc public.citext DEFAULT ''::public.citext NOT NULL,
    cgsdm public.citext DEFAULT ''::public.citext NOT NULL,
    cgsmc public.citext DEFAULT ''::public.citext NOT NULL,
    xxdm public.citext DEFAULT ''::public.citext NOT NULL,
    xxmc public.citext DEFAULT ''::public.citext NOT NULL,
    yj numeric(19,4) DEFAULT 0 NOT NULL,
    bz public.citext DEFAULT ''::public.citext NOT NULL,
    zygdm public.citext DEFAULT ''::public.citext NOT NULL,
    zygmc public.citext DEFAULT ''::public.citext NOT NULL,
    gq public.citext DEFAULT ''::public.citext NOT NULL,
    zzgdm public.citext DEFAULT ''::public.citext NOT NULL,
    zzgmc public.citext DEFAULT ''::public.citext NOT NULL,
    xhgdm public.citext DEFAULT ''::public.citext NOT NULL,
    xhgmc public.citext DEFAULT ''::public.citext NOT NULL,
    yftk public.citext DEFAULT ''::public.citext NOT NULL,
    etd public.citext DEFAULT ''::public.citext NOT NULL,
    ystk public.citext DEFAULT ''::public.citext NOT NULL,
    sxrq date,
    sxrq1 date,
    bzh text DEFAULT ''::text NOT NULL,
    dlgsdm public.citext DEFAULT ''::public.citext NOT NULL,
    dlgsmc public.citext DEFAULT ''::public.citext NOT NULL,
    xsyxm public.citext DEFAULT ''::public.citext NOT NULL,
    xgsj timestamp(0) without time zone DEFAULT LOCALTIMESTAMP(0) NOT NULL,
    xgrxm public.citext DEFAULT ''::public.citext NOT NULL,
    yj1 numeric(19,4) DEFAULT 0 NOT NULL,
    mlxzz numeric(19,4) DEFAULT 0 NOT NULL,
    bjbl numeric(19,4),
    bjxzz numeric(19,4) DEFAULT 0 NOT NULL,
    bj numeric(19,4) DEFAULT 0 NOT NULL,
    xyh public.citext DEFAULT ''::public.citext NOT NULL,
    cls public.citext DEFAULT ''::public.citext NOT NULL,
    sc smallint DEFAULT 0 NOT NULL,
    CONSTRAINT seae_bjmx_sc_check CHECK ((sc = ANY (ARRAY[0, 1])))
);
ALTER TABLE ONLY public.seae_bjmx ALTER COLUMN sc SET (n_distinct=2);

--
-- Name: seae_dj; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.seae_dj (
    bh public.citext NOT NULL,
    lxdm public.citext DEFAULT ''::public.citext NOT NULL,
    lxmc public.citext DEFAULT ''::public.citext NOT NULL,
    hxdm public.citext DEFAULT ''::public.citext NOT NULL,
    hxmc public.citext DEFAULT ''::public.citext NOT NULL,
    cgsdm public.citext DEFAULT ''::public.citext NOT NULL,
    cgsmc public.citext DEFAULT ''::public.citext NOT NULL,
    xxdm public.citext DEFAULT ''::public.citext NOT NULL,
    xxmc public.citext DEFAULT ''::public.citext NOT NULL,
    yj numeric(19,4) DEFAULT 0 NOT NULL,
    bz public.citext DEFAULT ''::public.citext NOT NULL,
    zygdm public.citext DEFAULT ''::public.citext NOT NULL,
    zygmc public.citext DEFAULT ''::public.citext NOT NULL,
    gq public.citext DEFAULT ''::public.citext NOT NULL,
    zzgdm public.citext DEFAULT ''::public.citext NOT NULL,
    zzgmc public.citext DEFAULT ''::public.citext NOT NULL,
    xhgdm public.citext DEFAULT ''::public.citext NOT NULL,
    xhgmc public.citext DEFAULT ''::public.citext NOT NULL,
    etd public.citext DEFAULT ''::public.citext NOT NULL,
    ystk public.citext DEFAULT ''::public.citext NOT NULL,
    sxrq date NOT NULL,
    sxrq1 date DEFAULT '2100-01-01'::date NOT NULL,
    bzh text DEFAULT ''::text NOT NULL,
    dlgsdm public.citext DEFAULT ''::public.citext NOT NULL,
    dlgsmc public.citext DEFAULT ''::public.citext NOT NULL,
    xgsj timestamp(0) without time zone DEFAULT LOCALTIMESTAMP(0) NOT NULL,
    xgrxm public.citext DEFAULT ''::public.citext NOT NULL,
    yj1 numeric(19,4) DEFAULT 0 NOT NULL,
    yftk public.citext DEFAULT ''::public.citext NOT NULL,
    mlxzz numeric(19,4) DEFAULT 0 NOT NULL,
    xyh public.citext DEFAULT ''::public.citext NOT NULL,
    cls public.citext DEFAULT ''::public.citext NOT NULL,
    bjxzz numeric(19,4) DEFAULT 0 NOT NULL,
    sc smallint DEFAULT 0 NOT NULL,
    CONSTRAINT seae_dj_bh_check CHECK ((bh OPERATOR(public.<>) ''::public.citext)),
    CONSTRAINT seae_dj_sc_check CHECK ((sc = ANY (ARRAY[0, 1])))
);
ALTER TABLE ONLY public.seae_dj ALTER COLUMN sc SET (n_distinct=2);

--
-- Name: sys_account; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.sys_account (
    id smallint DEFAULT 1 NOT NULL,
    frminvoicesearch_date public.citext,
    frminvoiceexpenseselect_date public.citext,
    frminvoiceexpenseselect1_date public.citext,
    frminvoiceexpenseselect2_date public.citext,
    frmexpensehistory_date public.citext,
    CONSTRAINT sys_account_id_check CHECK ((id = 1))
);

--
-- Name: sys_gridmode; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.sys_gridmode (
    id bigint NOT NULL,
    userid public.citext DEFAULT ''::public.citext NOT NULL,
    objectname public.citext NOT NULL,
    fieldname public.citext DEFAULT ''::public.citext NOT NULL,
    cname public.citext DEFAULT ''::public.citext NOT NULL,
    ename public.citext DEFAULT ''::public.citext NOT NULL,
    cename integer DEFAULT 0 NOT NULL,
    horizontal smallint DEFAULT 0 NOT NULL,
    width numeric(9,2) DEFAULT 10 NOT NULL,
    showorder integer DEFAULT 0 NOT NULL,
    visible integer DEFAULT 1 NOT NULL,
    datatype public.citext DEFAULT ''::public.citext NOT NULL,
    dataformat public.citext DEFAULT ''::public.citext NOT NULL,
    locked integer DEFAULT 0 NOT NULL,
    sysflag integer DEFAULT 0 NOT NULL,
    groupname public.citext DEFAULT ''::public.citext NOT NULL,
    mhjs integer DEFAULT 0 NOT NULL
);

--
-- Name: sys_gridmode_id_seq; Type: SEQUENCE; Schema: public; Owner: -
--

ALTER TABLE public.sys_gridmode ALTER COLUMN id ADD GENERATED ALWAYS AS IDENTITY (
    SEQUENCE NAME public.sys_gridmode_id_seq
    START WITH 1
    INCREMENT BY 1
    NO MINVALUE
    NO MAXVALUE
    CACHE 1
);

--
-- Name: sys_searchfield; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.sys_searchfield (
    id bigint NOT NULL,
    prjname public.citext NOT NULL,
    userid public.citext DEFAULT ''::public.citext NOT NULL,
    zdm public.citext DEFAULT ''::public.citext NOT NULL,
    qz public.citext DEFAULT ''::public.citext NOT NULL,
    zdxsm public.citext DEFAULT ''::public.citext NOT NULL,
    isused smallint DEFAULT 1 NOT NULL,
    isuserused public.citext DEFAULT '0'::public.citext NOT NULL
);

--
-- Name: sys_searchfield_id_seq; Type: SEQUENCE; Schema: public; Owner: -
--

ALTER TABLE public.sys_searchfield ALTER COLUMN id ADD GENERATED ALWAYS AS IDENTITY (
    SEQUENCE NAME public.sys_searchfield_id_seq
    START WITH 1
    INCREMENT BY 1
    NO MINVALUE
    NO MAXVALUE
    CACHE 1
);

--
-- Name: sys_selectmode; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.sys_selectmode (
    userid public.citext NOT NULL,
    bgts integer DEFAULT 30,
    xsqj integer DEFAULT 30,
    wtdw smallint,
    cgs smallint,
    ccgs smallint,
    ghdw smallint,
    tzr smallint,
    shr smallint,
    fhr smallint,
    hydl smallint,
    tch smallint,
    bjbgh smallint,
    mjgdl smallint,
    dcdl smallint,
    bxgs smallint,
    jsdw smallint,
    qt smallint,
    gk smallint,
    hx smallint,
    gj smallint,
    CONSTRAINT sys_selectmode_bgts_check CHECK ((bgts >= 0)),
    CONSTRAINT sys_selectmode_bjbgh_check CHECK (((bjbgh >= 0) AND (bjbgh <= 3))),
    CONSTRAINT sys_selectmode_bxgs_check CHECK (((bxgs >= 0) AND (bxgs <= 3))),
    CONSTRAINT sys_selectmode_ccgs_check CHECK (((ccgs >= 0) AND (ccgs <= 3))),
    CONSTRAINT sys_selectmode_cgs_check CHECK (((cgs >= 0) AND (cgs <= 3))),
    CONSTRAINT sys_selectmode_dcdl_check CHECK (((dcdl >= 0) AND (dcdl <= 3))),
    CONSTRAINT sys_selectmode_fhr_check CHECK (((fhr >= 0) AND (fhr <= 3))),
    CONSTRAINT sys_selectmode_ghdw_check CHECK (((ghdw >= 0) AND (ghdw <= 3))),
    CONSTRAINT sys_selectmode_gj_check CHECK (((gj >= 0) AND (gj <= 1))),
    CONSTRAINT sys_selectmode_gk_check CHECK (((gk >= 0) AND (gk <= 1))),
    CONSTRAINT sys_selectmode_hx_check CHECK (((hx >= 0) AND (hx <= 1))),
    CONSTRAINT sys_selectmode_hydl_check CHECK (((hydl >= 0) AND (hydl <= 3))),
    CONSTRAINT sys_selectmode_jsdw_check CHECK (((jsdw >= 0) AND (jsdw <= 3))),
    CONSTRAINT sys_selectmode_mjgdl_check CHECK (((mjgdl >= 0) AND (mjgdl <= 3))),
    CONSTRAINT sys_selectmode_qt_check CHECK (((qt >= 0) AND (qt <= 3))),
    CONSTRAINT sys_selectmode_shr_check CHECK (((shr >= 0) AND (shr <= 3))),
    CONSTRAINT sys_selectmode_tch_check CHECK (((tch >= 0) AND (tch <= 3))),
    CONSTRAINT sys_selectmode_tzr_check CHECK (((tzr >= 0) AND (tzr <= 3))),
    CONSTRAINT sys_selectmode_wtdw_check CHECK (((wtdw >= 0) AND (wtdw <= 3))),
    CONSTRAINT sys_selectmode_xsqj_check CHECK ((xsqj >= 0))
);
ALTER TABLE ONLY public.sys_selectmode ALTER COLUMN wtdw SET (n_distinct=4);
ALTER TABLE ONLY public.sys_selectmode ALTER COLUMN cgs SET (n_distinct=4);
ALTER TABLE ONLY public.sys_selectmode ALTER COLUMN ccgs SET (n_distinct=4);
ALTER TABLE ONLY public.sys_selectmode ALTER COLUMN ghdw SET (n_distinct=4);
ALTER TABLE ONLY public.sys_selectmode ALTER COLUMN tzr SET (n_distinct=4);
ALTER TABLE ONLY public.sys_selectmode ALTER COLUMN shr SET (n_distinct=4);
ALTER TABLE ONLY public.sys_selectmode ALTER COLUMN fhr SET (n_distinct=4);
ALTER TABLE ONLY public.sys_selectmode ALTER COLUMN hydl SET (n_distinct=4);
ALTER TABLE ONLY public.sys_selectmode ALTER COLUMN tch SET (n_distinct=4);
ALTER TABLE ONLY public.sys_selectmode ALTER COLUMN bjbgh SET (n_distinct=4);
ALTER TABLE ONLY public.sys_selectmode ALTER COLUMN mjgdl SET (n_distinct=4);
ALTER TABLE ONLY public.sys_selectmode ALTER COLUMN dcdl SET (n_distinct=4);
ALTER TABLE ONLY public.sys_selectmode ALTER COLUMN bxgs SET (n_distinct=4);
ALTER TABLE ONLY public.sys_selectmode ALTER COLUMN jsdw SET (n_distinct=4);
ALTER TABLE ONLY public.sys_selectmode ALTER COLUMN qt SET (n_distinct=4);
ALTER TABLE ONLY public.sys_selectmode ALTER COLUMN gk SET (n_distinct=2);
ALTER TABLE ONLY public.sys_selectmode ALTER COLUMN hx SET (n_distinct=2);
ALTER TABLE ONLY public.sys_selectmode ALTER COLUMN gj SET (n_distinct=2);

--
-- Name: tb_grd_gridsetting; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.tb_grd_gridsetting (
    vgridid public.citext NOT NULL,
    vsearchdbobject public.citext NOT NULL,
    vformname public.citext NOT NULL,
    vgridname public.citext NOT NULL
);

--
-- Name: tb_grd_gridsetting_detail; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.tb_grd_gridsetting_detail (
    id bigint NOT NULL,
    vgridid public.citext NOT NULL,
    vfieldname public.citext NOT NULL,
    isortid integer DEFAULT 0 NOT NULL,
    vwhereobject public.citext,
    vwherecond public.citext,
    bishold smallint DEFAULT 0 NOT NULL,
    CONSTRAINT tb_grd_gridsetting_detail_bishold_check CHECK ((bishold = ANY (ARRAY[0, 1])))
);
ALTER TABLE ONLY public.tb_grd_gridsetting_detail ALTER COLUMN bishold SET (n_distinct=2);

--
-- Name: tb_grd_gridsetting_detail_id_seq; Type: SEQUENCE; Schema: public; Owner: -
--

ALTER TABLE public.tb_grd_gridsetting_detail ALTER COLUMN id ADD GENERATED ALWAYS AS IDENTITY (
    SEQUENCE NAME public.tb_grd_gridsetting_detail_id_seq
    START WITH 1
    INCREMENT BY 1
    NO MINVALUE
    NO MAXVALUE
    CACHE 1
);

--
-- Name: tb_grd_usergridsetting; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.tb_grd_usergridsetting (
    vuserid public.citext NOT NULL,
    vgridid public.citext NOT NULL,
    isortid integer NOT NULL,
    vfieldname public.citext NOT NULL,
    acolwidth numeric(12,4) NOT NULL
);

--
-- Name: tb_grd_usersearchsetting; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.tb_grd_usersearchsetting (
    vuserid public.citext NOT NULL,
    vgridid public.citext NOT NULL,
    vfieldname public.citext NOT NULL
);

--
-- Name: tb_sea_containerup_header; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.tb_sea_containerup_header (
    vywgzh public.citext NOT NULL,
    vcontainertotal text DEFAULT ''::text NOT NULL,
    iquantitycount numeric(18,0) DEFAULT 0 NOT NULL,
    iweightcount numeric(18,2) DEFAULT 0 NOT NULL,
    icubagecount numeric(18,4) DEFAULT 0 NOT NULL,
    t20 numeric(18,0),
    t40 numeric(18,0),
    t45 numeric(18,0),
    cfs numeric(18,4),
    vcontainerline text GENERATED ALWAYS AS (regexp_replace(btrim(vcontainertotal, ' 
'::text), '[ ]*
[ ]*'::text, ' '::text, 'g'::text)) STORED
);

--
-- Name: tb_sea_searchsetting; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.tb_sea_searchsetting (
    vsearchid public.citext NOT NULL,
    vsearchdbobject public.citext NOT NULL,
    vformname public.citext NOT NULL,
    vbuttonname public.citext NOT NULL
);

--
-- Name: tb_sea_searchsetting_detail; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.tb_sea_searchsetting_detail (
    id bigint NOT NULL,
    vsearchid public.citext NOT NULL,
    vfieldname public.citext NOT NULL,
    isortid integer DEFAULT 0 NOT NULL,
    vwhereobject public.citext,
    vwherecond public.citext,
    bispk smallint DEFAULT 0 NOT NULL,
    bisreturn smallint DEFAULT 0 NOT NULL,
    CONSTRAINT tb_sea_searchsetting_detail_bispk_check CHECK ((bispk = ANY (ARRAY[0, 1]))),
    CONSTRAINT tb_sea_searchsetting_detail_bisreturn_check CHECK ((bisreturn = ANY (ARRAY[0, 1])))
);
ALTER TABLE ONLY public.tb_sea_searchsetting_detail ALTER COLUMN bispk SET (n_distinct=2);
ALTER TABLE ONLY public.tb_sea_searchsetting_detail ALTER COLUMN bisreturn SET (n_distinct=2);

--
-- Name: tb_sea_searchsetting_detail_id_seq; Type: SEQUENCE; Schema: public; Owner: -
--

ALTER TABLE public.tb_sea_searchsetting_detail ALTER COLUMN id ADD GENERATED ALWAYS AS IDENTITY (
    SEQUENCE NAME public.tb_sea_searchsetting_detail_id_seq
    START WITH 1
    INCREMENT BY 1
    NO MINVALUE
    NO MAXVALUE
    CACHE 1
);

--
-- Name: tb_sea_usersearchsetting; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.tb_sea_usersearchsetting (
    vuserid public.citext NOT NULL,
    vsearchid public.citext NOT NULL,
    vfieldname public.citext NOT NULL
);

--
-- Name: tb_sea_usersearchsetting_return; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.tb_sea_usersearchsetting_return (
    vuserid public.citext NOT NULL,
    vsearchid public.citext NOT NULL,
    vfieldname public.citext NOT NULL
);

--
-- Name: tb_sea_ywlsh_container_info; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.tb_sea_ywlsh_container_info (
    aid bigint NOT NULL,
    vywlsh public.citext NOT NULL,
    vcontainertype public.citext NOT NULL,
    icontainernumber integer DEFAULT 0 NOT NULL
);

--
-- Name: tb_sea_ywlsh_container_info_aid_seq; Type: SEQUENCE; Schema: public; Owner: -
--

ALTER TABLE public.tb_sea_ywlsh_container_info ALTER COLUMN aid ADD GENERATED BY DEFAULT AS IDENTITY (
    SEQUENCE NAME public.tb_sea_ywlsh_container_info_aid_seq
    START WITH 1
    INCREMENT BY 1
    NO MINVALUE
    NO MAXVALUE
    CACHE 1
);

--
-- Name: tb_sea_zxcz; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.tb_sea_zxcz (
    aid bigint NOT NULL,
    vywgzh public.citext NOT NULL,
    vcontainerno public.citext,
    vsealno public.citext,
    vcontainerstyle public.citext,
    vcontainertype public.citext,
    igoodsquantity numeric(18,0) DEFAULT 0 NOT NULL,
    igoodsweight numeric(18,2) DEFAULT 0 NOT NULL,
    igoodscubage numeric(18,4) DEFAULT 0 NOT NULL
);

--
-- Name: tb_sea_zxcz_aid_seq; Type: SEQUENCE; Schema: public; Owner: -
--

ALTER TABLE public.tb_sea_zxcz ALTER COLUMN aid ADD GENERATED BY DEFAULT AS IDENTITY (
    SEQUENCE NAME public.tb_sea_zxcz_aid_seq
    START WITH 1
    INCREMENT BY 1
    NO MINVALUE
    NO MAXVALUE
    CACHE 1
);

--
-- Name: view_inf_businessflow; Type: VIEW; Schema: public; Owner: -
--

CREATE VIEW public.view_inf_businessflow AS
 SELECT f.mname AS "模块名称",
    f.mcode AS "模块编号",
    f.cname AS "业务名称",
    s.busid AS "界面编号",
    s.cname AS "状态名称",
    s.bfsid AS "状态ID",
    s.sorder AS "触发顺序",
        CASE
            WHEN (s.nullity = 1) THEN '有效'::text
            ELSE '无效'::text
        END AS "数据有效否"
   FROM (public.inf_busiflowstate s
     JOIN public.inf_businessflow f ON ((f.busid OPERATOR(public.=) s.busid)));

--
-- Name: vt_account_set_session; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.vt_account_set_session (
    id smallint DEFAULT 1 NOT NULL,
    timezone text NOT NULL,
    CONSTRAINT vt_account_set_session_id_check CHECK ((id = 1)),
    CONSTRAINT vt_account_set_session_timezone_check CHECK ((timezone <> ''::text))
);

--
-- Name: vt_schema_version; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.vt_schema_version (
    stream text NOT NULL,
    version integer NOT NULL,
    file text NOT NULL,
    applied_at timestamp without time zone DEFAULT LOCALTIMESTAMP NOT NULL
);

--
-- Name: vw_accountlines; Type: VIEW; Schema: public; Owner: -
--

CREATE VIEW public.vw_accountlines AS
 SELECT d.accountid,
    d.expenseid,
    ((
        CASE
            WHEN (e.binorout = 0) THEN 1
            ELSE '-1'::integer
        END)::numeric * COALESCE(d.settledamount, (0)::numeric)) AS settled,
    ((
        CASE
            WHEN (e.binorout = 0) THEN 1
            ELSE '-1'::integer
        END)::numeric * public.settle_line_open(e.expensesum, e.apportionamount, d.settledamount)) AS owed,
    (abs(COALESCE(e.expensesum, (0)::numeric)) <= abs(e.apportionamount)) AS paid,
    d.bdelflag,
    d.xmin
   FROM (public.bus_accountdetail d
     JOIN public.bus_expense e ON ((e.expenseid OPERATOR(public.=) d.expenseid)))
  WHERE (d.bdelflag = 0);

--
-- Name: vw_accountsums; Type: VIEW; Schema: public; Owner: -
--

CREATE VIEW public.vw_accountsums AS
 SELECT a.accountid,
    public.settle_bill_written_off(a.accounttype, sum(l.settled), sum(l.owed)) AS writtenoff,
    public.settle_bill_cleared(count(l.expenseid), bool_and(l.paid)) AS cleared,
    a.consigncode,
    a.delflag,
    a.qrbz,
    a.accounttype,
    a.balanceco,
    a.balanceco1,
    a.balancecono,
    a.accountcurr,
    a.accountamount,
    a.operatorid,
    a.operatordate,
    a.ywboatline,
    a.ywloadport,
    a.ywdistport
   FROM (public.bus_account a
     LEFT JOIN public.vw_accountlines l ON ((l.accountid OPERATOR(public.=) a.accountid)))
  GROUP BY a.accountid, a.consigncode, a.delflag, a.qrbz, a.accounttype, a.balanceco, a.balanceco1, a.balancecono, a.accountcurr, a.accountamount, a.operatorid, a.operatordate, a.ywboatline, a.ywloadport, a.ywdistport;

--
-- Name: vw_account; Type: VIEW; Schema: public; Owner: -
--

CREATE VIEW public.vw_account AS
 SELECT s.consigncode,
    s.accountid,
    (1 - s.delflag) AS "有效标志",
    s.qrbz AS "确认标志",
    s.accountid AS "帐单号",
    s.operatorid AS "制单人",
    s.operatordate AS "生成日期",
    s.balanceco AS "结算单位",
    s.accounttype AS "帐单类型",
    s.accountcurr AS "币种",
    s.accountamount AS "金额",
    round(s.writtenoff, 2) AS "已销金额",
    s.cleared AS "核销"
   FROM public.vw_accountsums s;

--
-- Name: vw_account1; Type: VIEW; Schema: public; Owner: -
--

CREATE VIEW public.vw_account1 AS
 SELECT s.delflag,
    s.qrbz AS "确认标志",
    s.accountid AS "帐单号",
    s.consigncode AS "工作号",
    s.accounttype AS "帐单类型",
    s.balanceco AS "结算单位",
    s.balanceco1 AS "抬头",
    s.accountcurr AS "币种",
    s.accountamount AS "金额",
    (s.accountamount - round(s.writtenoff, 2)) AS "余额",
    s.cleared AS "核销",
    round(s.writtenoff, 2) AS "核销金额",
    s.operatorid AS "制作人",
    s.operatordate AS "制作时间",
    s.ywboatline AS "船名航次",
    s.ywloadport AS "装运港",
    s.ywdistport AS "卸货港",
    s.balancecono,
    s.operatordate,
    s.operatorid,
    s.accounttype,
    s.consigncode,
    s.accountid
   FROM public.vw_accountsums s;

--
-- Name: vw_accountfee; Type: VIEW; Schema: public; Owner: -
--

CREATE VIEW public.vw_accountfee AS
 SELECT a.expenseid,
    a.consigncode,
    a.balanceunitid,
    a.accountid,
    a.bdelflag,
    a.bspecial,
    a.validateflag,
    a.consigncode AS gzh,
    a.expenseid AS fyh,
        CASE
            WHEN (a.binorout = 0) THEN '收入'::text
            ELSE '支出'::text
        END AS sz,
    b.cname AS fyzl,
    a.unitprice AS dj,
    a.amount AS sl,
    a.expensecurrid AS bz,
    a.expensesum AS je,
    a.balanceunitname AS jsdw,
    ''::text AS jzxh,
    a.expensecurrid AS jsbz,
    (public.settle_fee_rate(a.expensecurrid, a.rate, (a.occurdate)::date))::numeric(18,8) AS jshl,
    round((a.expensesum * public.settle_fee_rate(a.expensecurrid, a.rate, (a.occurdate)::date)), 2) AS jsje,
    a.commisionproportion AS yjbl,
    a.commision AS yj,
    c.cname AS lrr,
    a.operatedate AS lrsj,
    a.payunitname AS dfdw,
    a.measureunitid AS jfdw
   FROM ((public.bus_expense a
     LEFT JOIN public.info_expensetype b ON ((b.expensetypeid OPERATOR(public.=) a.expensetypeid)))
     LEFT JOIN public.inf_user c ON ((c.userid OPERATOR(public.=) a.operator)));

--
-- Name: vw_accselectfee; Type: VIEW; Schema: public; Owner: -
--

CREATE VIEW public.vw_accselectfee AS
 SELECT a.expenseid,
    a.consigncode,
    a.balanceunitid,
    a.accountid,
    a.invoicenumber,
    a.expensetypeid,
    a.expensecurrid,
    a.operator,
    a.expensesum,
    a.operatedate,
    a.bauditing,
    a.bdelflag,
    a.validateflag,
    0 AS xz,
    a.expenseid AS fyh,
    a.accountid AS zdh,
    a.consigncode AS gzh,
    a.balanceunitname AS jsdw,
    c.cname AS fyzl,
    ((to_char(a.unitprice, 'FM999999999990.00'::text) || ' X '::text) || COALESCE((a.amount)::text, ''::text)) AS djsl,
    a.measureunitid AS dw,
    a.expensecurrid AS bz,
    ((a.expensesum - COALESCE(a.commision, (0)::numeric)) - COALESCE(a.apportionamount, (0)::numeric)) AS syje,
    (a.expensesum - COALESCE(a.commision, (0)::numeric)) AS yje,
    a.expenseremark AS bzsm,
    a.invoicenumber AS fph
   FROM (public.bus_expense a
     LEFT JOIN public.info_expensetype c ON ((c.expensetypeid OPERATOR(public.=) a.expensetypeid)));

--
-- Name: vw_actor; Type: VIEW; Schema: public; Owner: -
--

CREATE VIEW public.vw_actor AS
 SELECT inf_actor.actorid,
    inf_actor.dz AS "地址"
   FROM public.inf_actor;

--
-- Name: vw_actor1; Type: VIEW; Schema: public; Owner: -
--

CREATE VIEW public.vw_actor1 AS
 SELECT d_khzb.khbm AS actorid,
    d_khzb.zwqc AS cname,
    d_khzb.ywqc AS ename,
    d_khzb.zwjc AS cjc,
    d_khzb.ywjc AS ejc,
    d_khzb.sh,
    d_khzb.sc
   FROM public.d_khzb;

--
-- Name: vw_actorcontact; Type: VIEW; Schema: public; Owner: -
--

CREATE VIEW public.vw_actorcontact AS
 SELECT d_dwlxr.khbm AS actorid,
    d_dwlxr.lxrxm AS "联系人",
    d_dwlxr.lxrdh AS tel,
    NULL::public.citext AS mobilephonenumber
   FROM public.d_dwlxr;

--
-- Name: vw_contact; Type: VIEW; Schema: public; Owner: -
--

CREATE VIEW public.vw_contact AS
 SELECT d_dwlxr.khbm AS actorid,
    d_dwlxr.lxrxm AS "联系人",
    d_dwlxr.lxrdh AS "电话"
   FROM public.d_dwlxr;

--
-- Name: vw_credit; Type: VIEW; Schema: public; Owner: -
--

CREATE VIEW public.vw_credit AS
 SELECT k.khbm AS actorid,
    k.skxyje AS credit
   FROM public.d_khzb k;

--
-- Name: vw_expense; Type: VIEW; Schema: public; Owner: -
--

CREATE VIEW public.vw_expense AS
 SELECT '0'::text AS "选择",
    e.expenseid AS "费用号",
    e.consigncode AS "工作号",
        CASE
            WHEN (e.binorout = 0) THEN '应收'::text
            ELSE '应付'::text
        END AS "收支",
        CASE
            WHEN (t.cname OPERATOR(public.<>) ''::public.citext) THEN t.cname
            ELSE e.expensetypename
        END AS "费用种类",
    e.unitprice AS "单价",
    e.amount AS "数量",
    e.measureunitid AS "计费单位",
    e.expensecurrid AS "币种",
    e.expensesum AS "金额",
    e.balanceunitname AS "结算单位",
    w.wtbh AS "委托号",
    w.dch AS "so编号",
        CASE
            WHEN (w.hawb OPERATOR(public.<>) ''::public.citext) THEN w.hawb
            ELSE w.mawb
        END AS "提单号",
    ''::text AS "箱号",
    e.accountid AS "帐单号",
    COALESCE(e.invoicenumber, ''::public.citext) AS "发票号",
    e.expenseremark AS "备注",
    COALESCE(e.invoicenumber, ''::public.citext) AS invoicenumber,
    e.consigncode,
        CASE
            WHEN (w.hawb OPERATOR(public.<>) ''::public.citext) THEN w.hawb
            ELSE w.mawb
        END AS "运单号",
    ((COALESCE(w.hb, ''::public.citext))::text || (COALESCE(w.hc, ''::public.citext))::text) AS "船名航次",
    e.balanceunitid,
    e.expensecurrid,
    e.operatedate,
    e.validatedate,
    public.vt_text_to_date((w.khrq)::text) AS "开航日期",
    (e.operatedate)::date AS "操作日期",
    (w.yjddrq)::date AS "到港日期",
    e.expenseid,
    e.accountid,
    e.expensetypeid,
    e.operator,
    e.expensesum,
        CASE
            WHEN (w.hawb OPERATOR(public.<>) ''::public.citext) THEN w.hawb
            ELSE w.mawb
        END AS billno,
    ((COALESCE(w.hb, ''::public.citext))::text || (COALESCE(w.hc, ''::public.citext))::text) AS boatinf,
    public.vt_text_to_date((w.khrq)::text) AS saildate,
    w.yjddrq AS arrivaldate,
    e.bauditing,
    e.bspecial
   FROM ((public.bus_expense e
     LEFT JOIN public.info_expensetype t ON ((t.expensetypeid OPERATOR(public.=) e.expensetypeid)))
     LEFT JOIN public.a_wtjh2 w ON ((w.ywlsh OPERATOR(public.=) e.consigncode)))
  WHERE (e.bdelflag = 0);

--
-- Name: vw_debitexpense; Type: VIEW; Schema: public; Owner: -
--

CREATE VIEW public.vw_debitexpense AS
 SELECT v."选择",
    v."费用号",
    v."工作号",
    v."收支",
    v."费用种类",
    v."单价",
    v."数量",
    v."计费单位",
    v."币种",
    v."金额",
    v."结算单位",
    v."委托号",
    v."so编号",
    v."提单号",
    v."箱号",
    v."帐单号",
    v."发票号",
    v."备注",
    v.invoicenumber,
    v.consigncode,
    v."运单号",
    v."船名航次",
    v.balanceunitid,
    v.expensecurrid,
    v.operatedate,
    v.validatedate,
    v."开航日期",
    v."操作日期",
    v."到港日期",
    v.expenseid,
    v.accountid,
    v.expensetypeid,
    v.operator,
    v.expensesum,
    v.billno,
    v.boatinf,
    v.saildate,
    v.arrivaldate
   FROM public.vw_expense v
  WHERE ((v.bauditing = 1) AND (v.bspecial = 0) AND (v.invoicenumber OPERATOR(public.=) ''::public.citext));

--
-- Name: vw_dt_ywcktj; Type: VIEW; Schema: public; Owner: -
--

CREATE VIEW public.vw_dt_ywcktj AS
 SELECT w.ywlsh AS "工作号",
    g.ywlx AS "业务类型",
    w.wtbh AS "委托编号",
    w.wtdwmc AS "委托单位名称",
    w.hb AS "航班",
    w.zygdm AS "装运港代码",
    w.zygmc AS "装运港名称",
    w.zzgdm AS "中转港代码",
    w.zzgmc AS "中转港名称",
    w.xhgdm AS "卸货港代码",
    w.xhgmc AS "卸货港名称",
    w.yftk AS "付款方式",
    public.vt_text_to_date((w.khrq)::text) AS "开航日期",
    f.fhrdm AS "发货人代码",
    f.fhrmc AS "发货人名称",
    w.wtfhradress AS "发货人提单",
    f.shrdm AS "收货人代码",
    f.shrmc AS "收货人名称",
    w.wtshradress AS "收货人提单",
    w.shrdm AS "通知人代码",
    w.tydgs AS "通知人名称",
    w.wttzraddress AS "通知人提单",
    w.dlrdm AS "代理人代码",
    w.dlrmc AS "代理人名称",
    w.dlraddress AS "代理人提单"
   FROM ((public.a_wtjh2 w
     LEFT JOIN public.a_fyxx2 f ON ((f.ywlsh OPERATOR(public.=) w.ywlsh)))
     LEFT JOIN public.a_gzzb g ON ((g.ywlsh OPERATOR(public.=) w.ywlsh)));

--
-- Name: vw_exchgrate; Type: VIEW; Schema: public; Owner: -
--

CREATE VIEW public.vw_exchgrate AS
 SELECT inf_exchangerate.erid,
    inf_exchangerate.ycur,
    inf_exchangerate.scur,
    (inf_exchangerate.rateofexchange / (inf_exchangerate.norm)::numeric) AS rate,
    inf_exchangerate.inuredate,
    inf_exchangerate.lapsedate
   FROM public.inf_exchangerate;

--
-- Name: vw_expensechgrate; Type: VIEW; Schema: public; Owner: -
--

CREATE VIEW public.vw_expensechgrate AS
 SELECT r.expenseid,
    r.erid,
    r.ycur,
    r.scur,
    r.norm,
    r.rateofexchange,
    r.delflag,
        CASE
            WHEN ((r.norm IS NULL) OR (r.norm = (0)::numeric)) THEN NULL::numeric
            ELSE (r.rateofexchange / r.norm)
        END AS rate
   FROM public.bus_expensechgrate r;

--
-- Name: vw_expensehistory; Type: VIEW; Schema: public; Owner: -
--

CREATE VIEW public.vw_expensehistory AS
 SELECT h.aid,
    h.expenseid,
    h.consigncode,
    h.consignid,
    h.balanceunitid,
    h.balanceunitname,
    h.balancetype,
    h.payunitid,
    h.payunitname,
    h.expensetypeid,
    h.expensetypename,
    h.credit,
    h.expensecurrid,
    h.measureunitid,
    h.amount,
    h.unitprice,
    h.expensesum,
    h.commisionproportion,
    h.commision,
    h.occurdate,
    h.operatedate,
    h.operator,
    h.invoicenumber,
    h.invoiceremark,
    h.expenseremark,
    h.bauditing,
    h.bdelflag,
    h.binorout,
    h.accountid,
    h.validator,
    h.validatedate,
    h.apportionamount,
    h.validateflag,
    h.rate,
    h.bck,
    h.bspecial,
    h.changedate,
    h.remark,
    h.operatetype,
        CASE
            WHEN (w.khrq OPERATOR(public.~) '^\s*\d{4}[-/.]\d{1,2}[-/.]\d{1,2}'::public.citext) THEN to_date("substring"((w.khrq)::text, '\d{4}[-/.]\d{1,2}[-/.]\d{1,2}'::text), 'YYYY-MM-DD'::text)
            ELSE NULL::date
        END AS khrq,
    w.yjddrq AS dgrq
   FROM (public.bus_expensechghistory h
     LEFT JOIN public.a_wtjh2 w ON ((w.ywlsh OPERATOR(public.=) h.consigncode)));

--
-- Name: vw_expensesearch; Type: VIEW; Schema: public; Owner: -
--

CREATE VIEW public.vw_expensesearch AS
 SELECT e.expenseid,
    e.consigncode,
    e.consignid,
    e.balanceunitid,
    e.balanceunitname,
    e.balancetype,
    e.payunitid,
    e.payunitname,
    e.expensetypeid,
    e.expensetypename,
    t.cname AS expensetypecname,
    e.credit,
    e.expensecurrid,
    e.measureunitid,
    e.amount,
    e.unitprice,
    e.expensesum,
    e.commisionproportion,
    e.commision,
    e.occurdate,
    e.operatedate,
    e.operator,
    e.invoicenumber,
    e.invoiceremark,
    e.expenseremark,
    e.bauditing,
    e.bdelflag,
    e.binorout,
    e.accountid,
    e.validator,
    e.validatedate,
    e.apportionamount,
    e.validateflag,
    e.rate,
    e.bck,
    e.bspecial,
    e.binvoice,
    (COALESCE(e.expensesum, (0)::numeric) - COALESCE(e.apportionamount, (0)::numeric)) AS arrears,
        CASE
            WHEN (e.binorout = 0) THEN '应收'::text
            ELSE '应付'::text
        END AS inorout
   FROM (public.bus_expense e
     LEFT JOIN public.info_expensetype t ON ((t.expensetypeid OPERATOR(public.=) e.expensetypeid)));

--
-- Name: vw_feeyw_account; Type: VIEW; Schema: public; Owner: -
--

CREATE VIEW public.vw_feeyw_account AS
 SELECT s.accountid,
    s.consigncode,
        CASE
            WHEN (s.delflag = 0) THEN 1
            ELSE 0
        END AS validflag,
    s.delflag,
    s.qrbz,
    s.accounttype,
    s.balanceco,
    s.balanceco1,
    s.accountcurr,
    s.accountamount,
    (s.accountamount - round(s.writtenoff, 2)) AS balance,
    (s.cleared)::smallint AS amortizeflag,
    round(s.writtenoff, 2) AS apportioned,
    s.operatorid,
    s.operatordate,
    s.ywboatline,
    s.ywloadport,
    s.ywdistport
   FROM public.vw_accountsums s;

--
-- Name: vw_invoiceexpensesearch; Type: VIEW; Schema: public; Owner: -
--

CREATE VIEW public.vw_invoiceexpensesearch AS
 SELECT e.expenseid AS "费用号",
    e.consigncode AS "工作号",
        CASE
            WHEN (e.binorout = 0) THEN '应收'::text
            ELSE '应付'::text
        END AS "收支",
    e.balanceunitname AS "结算单位",
        CASE
            WHEN (t.cname OPERATOR(public.<>) ''::public.citext) THEN t.cname
            ELSE e.expensetypename
        END AS "费用种类",
    e.expensecurrid AS "币种",
    e.expensesum AS "金额",
    e.accountid AS "帐单号",
    e.expenseremark AS "附加说明",
    e.expenseid
   FROM (public.bus_expense e
     LEFT JOIN public.info_expensetype t ON ((t.expensetypeid OPERATOR(public.=) e.expensetypeid)));

--
-- Name: vw_invoiceexpense; Type: VIEW; Schema: public; Owner: -
--

CREATE VIEW public.vw_invoiceexpense AS
 SELECT s."费用号",
    s."工作号",
    s."收支",
    s."结算单位",
    s."费用种类",
    s."币种",
    s."金额",
    s."帐单号",
    s."附加说明",
    l.aid
   FROM (public.bus_invoiceexpense l
     JOIN public.vw_invoiceexpensesearch s ON ((s.expenseid OPERATOR(public.=) l.expenseid)))
  WHERE (l.delflag = 0);

--
-- Name: vw_statementfee; Type: VIEW; Schema: public; Owner: -
--

CREATE VIEW public.vw_statementfee AS
 SELECT a.expenseid,
    a.balanceunitid,
    a.binorout,
    a.bdelflag,
    a.bauditing,
    a.consigncode AS gzh,
    c.mawb,
    c.khrq,
    c.jfzl,
    a.expenseid AS fyh,
        CASE
            WHEN (a.binorout = 0) THEN '收入'::text
            ELSE '支出'::text
        END AS sz,
    b.cname AS fyzl,
    a.unitprice AS dj,
    a.amount AS sl,
    a.expensecurrid AS bz,
    a.expensesum AS je,
    a.balanceunitname AS jsdw,
    a.expensecurrid AS jsbz,
    (public.settle_fee_rate(a.expensecurrid, a.rate, (a.occurdate)::date))::numeric(18,8) AS jshl,
    round((a.expensesum * public.settle_fee_rate(a.expensecurrid, a.rate, (a.occurdate)::date)), 2) AS jsje,
    round(((a.expensesum - COALESCE(a.apportionamount, (0)::numeric)) * public.settle_fee_rate(a.expensecurrid, a.rate, (a.occurdate)::date)), 2) AS rmb,
    a.payunitname AS dfdw,
    a.measureunitid AS jfdw,
    COALESCE(a.apportionamount, (0)::numeric) AS apportionamount,
    a.expensesum,
    a.xmin AS fee_version
   FROM ((public.bus_expense a
     LEFT JOIN public.info_expensetype b ON ((b.expensetypeid OPERATOR(public.=) a.expensetypeid)))
     LEFT JOIN public.a_wtjh2 c ON ((c.ywlsh OPERATOR(public.=) a.consigncode)));

--
-- Name: vw_ysyf_expense; Type: VIEW; Schema: public; Owner: -
--

CREATE VIEW public.vw_ysyf_expense AS
 SELECT e.consigncode AS "工作号",
        CASE
            WHEN bool_or((public.settle_fee_rate(e.expensecurrid, e.rate, (e.occurdate)::date) IS NULL)) FILTER (WHERE (e.binorout = 0)) THEN NULL::numeric
            ELSE COALESCE(sum(round((e.expensesum * public.settle_fee_rate(e.expensecurrid, e.rate, (e.occurdate)::date)), 2)) FILTER (WHERE (e.binorout = 0)), (0)::numeric)
        END AS "应收金额",
        CASE
            WHEN bool_or((public.settle_fee_rate(e.expensecurrid, e.rate, (e.occurdate)::date) IS NULL)) FILTER (WHERE (e.binorout <> 0)) THEN NULL::numeric
            ELSE COALESCE(sum(round((e.expensesum * public.settle_fee_rate(e.expensecurrid, e.rate, (e.occurdate)::date)), 2)) FILTER (WHERE (e.binorout <> 0)), (0)::numeric)
        END AS "应付金额",
    (
        CASE
            WHEN bool_or((public.settle_fee_rate(e.expensecurrid, e.rate, (e.occurdate)::date) IS NULL)) FILTER (WHERE (e.binorout = 0)) THEN NULL::numeric
            ELSE COALESCE(sum(round((e.expensesum * public.settle_fee_rate(e.expensecurrid, e.rate, (e.occurdate)::date)), 2)) FILTER (WHERE (e.binorout = 0)), (0)::numeric)
        END -
        CASE
            WHEN bool_or((public.settle_fee_rate(e.expensecurrid, e.rate, (e.occurdate)::date) IS NULL)) FILTER (WHERE (e.binorout <> 0)) THEN NULL::numeric
            ELSE COALESCE(sum(round((e.expensesum * public.settle_fee_rate(e.expensecurrid, e.rate, (e.occurdate)::date)), 2)) FILTER (WHERE (e.binorout <> 0)), (0)::numeric)
        END) AS "预计利润",
    sum(e.expensesum) FILTER (WHERE ((e.binorout = 0) AND (upper(btrim((e.expensecurrid)::text)) = 'CNY'::text))) AS "应收cny",
    sum(e.expensesum) FILTER (WHERE ((e.binorout = 0) AND (upper(btrim((e.expensecurrid)::text)) = 'USD'::text))) AS "应收usd",
    sum(e.expensesum) FILTER (WHERE ((e.binorout = 0) AND (upper(btrim((e.expensecurrid)::text)) = 'HKD'::text))) AS "应收hkd",
    sum(e.expensesum) FILTER (WHERE ((e.binorout = 0) AND (upper(btrim((e.expensecurrid)::text)) = 'EUR'::text))) AS "应收eur",
    sum(e.expensesum) FILTER (WHERE ((e.binorout = 0) AND (upper(btrim((e.expensecurrid)::text)) = 'GBP'::text))) AS "应收gbp",
    sum(e.expensesum) FILTER (WHERE ((e.binorout <> 0) AND (upper(btrim((e.expensecurrid)::text)) = 'CNY'::text))) AS "应付cny",
    sum(e.expensesum) FILTER (WHERE ((e.binorout <> 0) AND (upper(btrim((e.expensecurrid)::text)) = 'USD'::text))) AS "应付usd",
    sum(e.expensesum) FILTER (WHERE ((e.binorout <> 0) AND (upper(btrim((e.expensecurrid)::text)) = 'HKD'::text))) AS "应付hkd",
    sum(e.expensesum) FILTER (WHERE ((e.binorout <> 0) AND (upper(btrim((e.expensecurrid)::text)) = 'EUR'::text))) AS "应付eur",
    sum(e.expensesum) FILTER (WHERE ((e.binorout <> 0) AND (upper(btrim((e.expensecurrid)::text)) = 'GBP'::text))) AS "应付gbp",
    string_agg((((((e.expenseid)::text || ' '::text) || (e.expensecurrid)::text) || ' '::text) || (e.expensesum)::text), '、'::text ORDER BY e.expenseid) FILTER (WHERE (public.settle_fee_rate(e.expensecurrid, e.rate, (e.occurdate)::date) IS NULL)) AS "无汇率费用"
   FROM public.bus_expense e
  WHERE (e.bdelflag = 0)
  GROUP BY e.consigncode;

--
-- Name: vw_ywapportion; Type: VIEW; Schema: public; Owner: -
--

CREATE VIEW public.vw_ywapportion AS
 SELECT w.ywlsh,
    COALESCE(w.mawbbh, w.mawb, ''::public.citext) AS mbl,
    COALESCE(w.hawbbh, ''::public.citext) AS hbl,
    COALESCE(w.hb, ''::public.citext) AS "船名",
    COALESCE(w.hc, ''::public.citext) AS "航次",
    COALESCE(w.wtbh, ''::public.citext) AS "外运编号"
   FROM public.a_wtjh2 w;

--
-- Name: xtd_modellist; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.xtd_modellist (
    xid public.citext NOT NULL,
    typeid public.citext DEFAULT ''::public.citext NOT NULL,
    cname public.citext DEFAULT ''::public.citext NOT NULL,
    pagesize smallint DEFAULT 0 NOT NULL,
    pwidth integer DEFAULT 0 NOT NULL,
    pheight integer DEFAULT 0 NOT NULL,
    printwidth integer DEFAULT 0 NOT NULL,
    topmargin integer DEFAULT 0 NOT NULL,
    bottommargin integer DEFAULT 0 NOT NULL,
    leftmargin integer DEFAULT 0 NOT NULL,
    rightmargin integer DEFAULT 0 NOT NULL,
    backimage text DEFAULT ''::text NOT NULL,
    datafrom text DEFAULT ''::text NOT NULL,
    sqlstring text DEFAULT ''::text NOT NULL
);

--
-- Name: xtd_modellistdetail; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.xtd_modellistdetail (
    xxid public.citext NOT NULL,
    xid public.citext DEFAULT ''::public.citext NOT NULL,
    xxtype public.citext DEFAULT ''::public.citext NOT NULL,
    cname public.citext DEFAULT ''::public.citext NOT NULL,
    isvisable smallint DEFAULT 1 NOT NULL,
    datatype public.citext DEFAULT ''::public.citext NOT NULL,
    datasource text DEFAULT ''::text NOT NULL,
    datavalue text DEFAULT ''::text NOT NULL,
    dataindex integer DEFAULT 0 NOT NULL,
    leftmargin integer DEFAULT 0 NOT NULL,
    topmargin integer DEFAULT 0 NOT NULL,
    xwidth integer DEFAULT 0 NOT NULL,
    xheight integer DEFAULT 0 NOT NULL,
    valignment public.citext DEFAULT ''::public.citext NOT NULL,
    halignment public.citext DEFAULT ''::public.citext NOT NULL,
    lineweight smallint DEFAULT 0 NOT NULL,
    linestyle smallint DEFAULT 0 NOT NULL,
    leftline smallint DEFAULT 0 NOT NULL,
    rightline smallint DEFAULT 0 NOT NULL,
    topline smallint DEFAULT 0 NOT NULL,
    bottomline smallint DEFAULT 0 NOT NULL,
    ftype public.citext DEFAULT ''::public.citext NOT NULL,
    fbold smallint DEFAULT 0 NOT NULL,
    fitalic smallint DEFAULT 0 NOT NULL,
    fsize smallint DEFAULT 9 NOT NULL,
    fstrikethrough smallint DEFAULT 0 NOT NULL,
    funderline smallint DEFAULT 0 NOT NULL,
    backcolor integer DEFAULT 16777215 NOT NULL,
    backstyle smallint DEFAULT 0 NOT NULL,
    forecolor integer DEFAULT 0 NOT NULL,
    multiline smallint DEFAULT 0 NOT NULL,
    prefix text DEFAULT ''::text NOT NULL,
    postfix text DEFAULT ''::text NOT NULL,
    outputformat text DEFAULT ''::text NOT NULL,
    CONSTRAINT xtd_modellistdetail_backstyle_check CHECK ((backstyle = ANY (ARRAY[0, 1]))),
    CONSTRAINT xtd_modellistdetail_bottomline_check CHECK ((bottomline = ANY (ARRAY[0, 1]))),
    CONSTRAINT xtd_modellistdetail_fbold_check CHECK ((fbold = ANY (ARRAY[0, 1]))),
    CONSTRAINT xtd_modellistdetail_fitalic_check CHECK ((fitalic = ANY (ARRAY[0, 1]))),
    CONSTRAINT xtd_modellistdetail_fstrikethrough_check CHECK ((fstrikethrough = ANY (ARRAY[0, 1]))),
    CONSTRAINT xtd_modellistdetail_funderline_check CHECK ((funderline = ANY (ARRAY[0, 1]))),
    CONSTRAINT xtd_modellistdetail_isvisable_check CHECK ((isvisable = ANY (ARRAY[0, 1]))),
    CONSTRAINT xtd_modellistdetail_leftline_check CHECK ((leftline = ANY (ARRAY[0, 1]))),
    CONSTRAINT xtd_modellistdetail_multiline_check CHECK ((multiline = ANY (ARRAY[0, 1]))),
    CONSTRAINT xtd_modellistdetail_rightline_check CHECK ((rightline = ANY (ARRAY[0, 1]))),
    CONSTRAINT xtd_modellistdetail_topline_check CHECK ((topline = ANY (ARRAY[0, 1])))
);
ALTER TABLE ONLY public.xtd_modellistdetail ALTER COLUMN isvisable SET (n_distinct=2);
ALTER TABLE ONLY public.xtd_modellistdetail ALTER COLUMN leftline SET (n_distinct=2);
ALTER TABLE ONLY public.xtd_modellistdetail ALTER COLUMN rightline SET (n_distinct=2);
ALTER TABLE ONLY public.xtd_modellistdetail ALTER COLUMN topline SET (n_distinct=2);
ALTER TABLE ONLY public.xtd_modellistdetail ALTER COLUMN bottomline SET (n_distinct=2);
ALTER TABLE ONLY public.xtd_modellistdetail ALTER COLUMN fbold SET (n_distinct=2);
ALTER TABLE ONLY public.xtd_modellistdetail ALTER COLUMN fitalic SET (n_distinct=2);
ALTER TABLE ONLY public.xtd_modellistdetail ALTER COLUMN fstrikethrough SET (n_distinct=2);
ALTER TABLE ONLY public.xtd_modellistdetail ALTER COLUMN funderline SET (n_distinct=2);
ALTER TABLE ONLY public.xtd_modellistdetail ALTER COLUMN backstyle SET (n_distinct=2);
ALTER TABLE ONLY public.xtd_modellistdetail ALTER COLUMN multiline SET (n_distinct=2);

--
-- Name: settle_check_marks; Type: TABLE; Schema: vt_internal; Owner: -
--

CREATE UNLOGGED TABLE vt_internal.settle_check_marks (
    xid xid8 NOT NULL,
    kind text NOT NULL,
    id text NOT NULL COLLATE pg_catalog."C"
);

--
-- Name: settle_total_marks; Type: TABLE; Schema: vt_internal; Owner: -
--

CREATE UNLOGGED TABLE vt_internal.settle_total_marks (
    xid xid8 NOT NULL,
    kind text NOT NULL,
    id public.citext NOT NULL
);

--
-- Name: a_cmz a_cmz_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.a_cmz
    ADD CONSTRAINT a_cmz_pkey PRIMARY KEY (aid);

--
-- Name: a_fwxx a_fwxx_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.a_fwxx
    ADD CONSTRAINT a_fwxx_pkey PRIMARY KEY (aid);

--
-- Name: a_fyxx2 a_fyxx2_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.a_fyxx2
    ADD CONSTRAINT a_fyxx2_pkey PRIMARY KEY (aid);

--
-- Name: a_gzhfj_no a_gzhfj_no_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.a_gzhfj_no
    ADD CONSTRAINT a_gzhfj_no_pkey PRIMARY KEY (ywlsh);

--
-- Name: a_gzhfj a_gzhfj_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.a_gzhfj
    ADD CONSTRAINT a_gzhfj_pkey PRIMARY KEY (ywlsh, xh);

--
-- Name: a_gzzb a_gzzb_gzh_key; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.a_gzzb
    ADD CONSTRAINT a_gzzb_gzh_key UNIQUE (gzh);

--
-- Name: a_gzzb a_gzzb_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.a_gzzb
    ADD CONSTRAINT a_gzzb_pkey PRIMARY KEY (ywlsh);

--
-- Name: a_kygzhztgxjl a_kygzhztgxjl_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.a_kygzhztgxjl
    ADD CONSTRAINT a_kygzhztgxjl_pkey PRIMARY KEY (id);

--
-- Name: a_kyywczlc a_kyywczlc_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.a_kyywczlc
    ADD CONSTRAINT a_kyywczlc_pkey PRIMARY KEY (code);

--
-- Name: a_mawb2hawb a_mawb2hawb_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.a_mawb2hawb
    ADD CONSTRAINT a_mawb2hawb_pkey PRIMARY KEY (aid);

--
-- Name: a_qtxx a_qtxx_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.a_qtxx
    ADD CONSTRAINT a_qtxx_pkey PRIMARY KEY (aid);

--
-- Name: a_rel_invoice a_rel_invoice_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.a_rel_invoice
    ADD CONSTRAINT a_rel_invoice_pkey PRIMARY KEY (aid);

--
-- Name: a_tdfyxx a_tdfyxx_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.a_tdfyxx
    ADD CONSTRAINT a_tdfyxx_pkey PRIMARY KEY (aid);

--
-- Name: a_tdmblfyxx a_tdmblfyxx_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.a_tdmblfyxx
    ADD CONSTRAINT a_tdmblfyxx_pkey PRIMARY KEY (aid);

--
-- Name: a_wtjh2 a_wtjh2_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.a_wtjh2
    ADD CONSTRAINT a_wtjh2_pkey PRIMARY KEY (ywlsh);

--
-- Name: b_dyfl b_dyfl_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.b_dyfl
    ADD CONSTRAINT b_dyfl_pkey PRIMARY KEY (id);

--
-- Name: b_dywjcflj b_dywjcflj_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.b_dywjcflj
    ADD CONSTRAINT b_dywjcflj_pkey PRIMARY KEY (id);

--
-- Name: b_wgtsgs b_wgtsgs_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.b_wgtsgs
    ADD CONSTRAINT b_wgtsgs_pkey PRIMARY KEY (yhm);

--
-- Name: b_ztcssz b_ztcssz_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.b_ztcssz
    ADD CONSTRAINT b_ztcssz_pkey PRIMARY KEY (yhm, ywdm);

--
-- Name: bus_account bus_account_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.bus_account
    ADD CONSTRAINT bus_account_pkey PRIMARY KEY (accountid);

--
-- Name: bus_accountdetail bus_accountdetail_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.bus_accountdetail
    ADD CONSTRAINT bus_accountdetail_pkey PRIMARY KEY (accountid, expenseid);

--
-- Name: bus_apportion bus_apportion_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.bus_apportion
    ADD CONSTRAINT bus_apportion_pkey PRIMARY KEY (aid);

--
-- Name: bus_bookingnote bus_bookingnote_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.bus_bookingnote
    ADD CONSTRAINT bus_bookingnote_pkey PRIMARY KEY (loadbillno);

--
-- Name: bus_bookingnotedetail bus_bookingnotedetail_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.bus_bookingnotedetail
    ADD CONSTRAINT bus_bookingnotedetail_pkey PRIMARY KEY (codeid);

--
-- Name: bus_boxinginf bus_boxinginf_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.bus_boxinginf
    ADD CONSTRAINT bus_boxinginf_pkey PRIMARY KEY (boxinginfcode);

--
-- Name: bus_boxinginfdetail bus_boxinginfdetail_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.bus_boxinginfdetail
    ADD CONSTRAINT bus_boxinginfdetail_pkey PRIMARY KEY (boxinginfcode, consigncode, cargoid);

--
-- Name: bus_boxingup bus_boxingup_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.bus_boxingup
    ADD CONSTRAINT bus_boxingup_pkey PRIMARY KEY (boxingid);

--
-- Name: bus_boxingupdetail bus_boxingupdetail_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.bus_boxingupdetail
    ADD CONSTRAINT bus_boxingupdetail_pkey PRIMARY KEY (boxingid, consigncode, cargoid);

--
-- Name: bus_expense bus_expense_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.bus_expense
    ADD CONSTRAINT bus_expense_pkey PRIMARY KEY (expenseid);

--
-- Name: bus_expensechghistory bus_expensechghistory_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.bus_expensechghistory
    ADD CONSTRAINT bus_expensechghistory_pkey PRIMARY KEY (aid);

--
-- Name: bus_expensechgrate bus_expensechgrate_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.bus_expensechgrate
    ADD CONSTRAINT bus_expensechgrate_pkey PRIMARY KEY (expenseid, erid);

--
-- Name: bus_expensectl bus_expensectl_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.bus_expensectl
    ADD CONSTRAINT bus_expensectl_pkey PRIMARY KEY (expenseid);

--
-- Name: bus_expensesalesreport bus_expensesalesreport_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.bus_expensesalesreport
    ADD CONSTRAINT bus_expensesalesreport_pkey PRIMARY KEY (expenseid, codeid);

--
-- Name: bus_filemanager bus_filemanager_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.bus_filemanager
    ADD CONSTRAINT bus_filemanager_pkey PRIMARY KEY (code);

--
-- Name: bus_gzhsm bus_gzhsm_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.bus_gzhsm
    ADD CONSTRAINT bus_gzhsm_pkey PRIMARY KEY (code);

--
-- Name: bus_gzhwj bus_gzhwj_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.bus_gzhwj
    ADD CONSTRAINT bus_gzhwj_pkey PRIMARY KEY (wjcode);

--
-- Name: bus_income bus_income_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.bus_income
    ADD CONSTRAINT bus_income_pkey PRIMARY KEY (aid);

--
-- Name: bus_instock bus_instock_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.bus_instock
    ADD CONSTRAINT bus_instock_pkey PRIMARY KEY (instockid);

--
-- Name: bus_instockdetail bus_instockdetail_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.bus_instockdetail
    ADD CONSTRAINT bus_instockdetail_pkey PRIMARY KEY (instockid, consigncode, cargoid);

--
-- Name: bus_invoice bus_invoice_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.bus_invoice
    ADD CONSTRAINT bus_invoice_pkey PRIMARY KEY (aid);

--
-- Name: bus_invoiceexpense bus_invoiceexpense_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.bus_invoiceexpense
    ADD CONSTRAINT bus_invoiceexpense_pkey PRIMARY KEY (aid, expenseid);

--
-- Name: bus_invoiceexpesnecal bus_invoiceexpesnecal_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.bus_invoiceexpesnecal
    ADD CONSTRAINT bus_invoiceexpesnecal_pkey PRIMARY KEY (aid);

--
-- Name: bus_modue bus_modue_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.bus_modue
    ADD CONSTRAINT bus_modue_pkey PRIMARY KEY (code);

--
-- Name: bus_outstock bus_outstock_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.bus_outstock
    ADD CONSTRAINT bus_outstock_pkey PRIMARY KEY (outstockid);

--
-- Name: bus_outstockdetail bus_outstockdetail_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.bus_outstockdetail
    ADD CONSTRAINT bus_outstockdetail_pkey PRIMARY KEY (outstockid, consigncode, cargoid);

--
-- Name: bus_pb bus_pb_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.bus_pb
    ADD CONSTRAINT bus_pb_pkey PRIMARY KEY (aid);

--
-- Name: bus_salesreport bus_salesreport_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.bus_salesreport
    ADD CONSTRAINT bus_salesreport_pkey PRIMARY KEY (salescode);

--
-- Name: bus_salesreportsf bus_salesreportsf_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.bus_salesreportsf
    ADD CONSTRAINT bus_salesreportsf_pkey PRIMARY KEY (codeid);

--
-- Name: bus_statagerate bus_statagerate_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.bus_statagerate
    ADD CONSTRAINT bus_statagerate_pkey PRIMARY KEY (erid);

--
-- Name: bus_statementaccount bus_statementaccount_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.bus_statementaccount
    ADD CONSTRAINT bus_statementaccount_pkey PRIMARY KEY (accountid);

--
-- Name: bus_statementaccountdetail bus_statementaccountdetail_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.bus_statementaccountdetail
    ADD CONSTRAINT bus_statementaccountdetail_pkey PRIMARY KEY (accountid, expenseid);

--
-- Name: bus_statementincome bus_statementincome_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.bus_statementincome
    ADD CONSTRAINT bus_statementincome_pkey PRIMARY KEY (accountid, aid);

--
-- Name: c_hycclphwmx_no c_hycclphwmx_no_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.c_hycclphwmx_no
    ADD CONSTRAINT c_hycclphwmx_no_pkey PRIMARY KEY (jzxxh);

--
-- Name: c_hycclphwmx c_hycclphwmx_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.c_hycclphwmx
    ADD CONSTRAINT c_hycclphwmx_pkey PRIMARY KEY (jzxxh, xh);

--
-- Name: c_hycwt c_hycwt_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.c_hycwt
    ADD CONSTRAINT c_hycwt_pkey PRIMARY KEY (ywlsh);

--
-- Name: c_hycywcz c_hycywcz_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.c_hycywcz
    ADD CONSTRAINT c_hycywcz_pkey PRIMARY KEY (ywlsh);

--
-- Name: c_hyczxjzxmx c_hyczxjzxmx_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.c_hyczxjzxmx
    ADD CONSTRAINT c_hyczxjzxmx_pkey PRIMARY KEY (aid);

--
-- Name: c_hyjwt c_hyjwt_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.c_hyjwt
    ADD CONSTRAINT c_hyjwt_pkey PRIMARY KEY (ywlsh);

--
-- Name: d_dwlxr d_dwlxr_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.d_dwlxr
    ADD CONSTRAINT d_dwlxr_pkey PRIMARY KEY (id);

--
-- Name: d_jsdwxx d_jsdwxx_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.d_jsdwxx
    ADD CONSTRAINT d_jsdwxx_pkey PRIMARY KEY (id);

--
-- Name: d_khtdxx d_khtdxx_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.d_khtdxx
    ADD CONSTRAINT d_khtdxx_pkey PRIMARY KEY (id);

--
-- Name: d_khtscl d_khtscl_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.d_khtscl
    ADD CONSTRAINT d_khtscl_pkey PRIMARY KEY (tscode);

--
-- Name: d_khzb d_khzb_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.d_khzb
    ADD CONSTRAINT d_khzb_pkey PRIMARY KEY (khbm);

--
-- Name: d_sqkh d_sqkh_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.d_sqkh
    ADD CONSTRAINT d_sqkh_pkey PRIMARY KEY (khbm, yhdm);

--
-- Name: e_bjd e_bjd_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.e_bjd
    ADD CONSTRAINT e_bjd_pkey PRIMARY KEY (bjbh);

--
-- Name: e_bjhb e_bjhb_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.e_bjhb
    ADD CONSTRAINT e_bjhb_pkey PRIMARY KEY (codeid);

--
-- Name: e_bjlr e_bjlr_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.e_bjlr
    ADD CONSTRAINT e_bjlr_pkey PRIMARY KEY (khdj);

--
-- Name: e_bjmx e_bjmx_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.e_bjmx
    ADD CONSTRAINT e_bjmx_pkey PRIMARY KEY (bjbh, bh);

--
-- Name: e_bjxm e_bjxm_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.e_bjxm
    ADD CONSTRAINT e_bjxm_pkey PRIMARY KEY (bjbh, xmdm);

--
-- Name: e_dj e_dj_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.e_dj
    ADD CONSTRAINT e_dj_pkey PRIMARY KEY (bh);

--
-- Name: e_qtfy e_qtfy_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.e_qtfy
    ADD CONSTRAINT e_qtfy_pkey PRIMARY KEY (id);

--
-- Name: e_qtfybj e_qtfybj_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.e_qtfybj
    ADD CONSTRAINT e_qtfybj_pkey PRIMARY KEY (id);

--
-- Name: e_sqjlr e_sqjlr_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.e_sqjlr
    ADD CONSTRAINT e_sqjlr_pkey PRIMARY KEY (xsydj);

--
-- Name: e_yjml e_yjml_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.e_yjml
    ADD CONSTRAINT e_yjml_pkey PRIMARY KEY (id);

--
-- Name: f_bbpath f_bbpath_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.f_bbpath
    ADD CONSTRAINT f_bbpath_pkey PRIMARY KEY (id);

--
-- Name: f_bbxmwz f_bbxmwz_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.f_bbxmwz
    ADD CONSTRAINT f_bbxmwz_pkey PRIMARY KEY (bblx, xmmc);

--
-- Name: f_jzczxx f_jzczxx_code_key; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.f_jzczxx
    ADD CONSTRAINT f_jzczxx_code_key UNIQUE (code);

--
-- Name: f_jzczxx f_jzczxx_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.f_jzczxx
    ADD CONSTRAINT f_jzczxx_pkey PRIMARY KEY (id);

--
-- Name: f_jzmx_done f_jzmx_done_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.f_jzmx_done
    ADD CONSTRAINT f_jzmx_done_pkey PRIMARY KEY (dqrq);

--
-- Name: f_jzmx f_jzmx_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.f_jzmx
    ADD CONSTRAINT f_jzmx_pkey PRIMARY KEY (dqrq, kmdm);

--
-- Name: f_kjq f_kjq_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.f_kjq
    ADD CONSTRAINT f_kjq_pkey PRIMARY KEY (kjq);

--
-- Name: f_km f_km_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.f_km
    ADD CONSTRAINT f_km_pkey PRIMARY KEY (kmdm);

--
-- Name: f_kmlb f_kmlb_lbmc_key; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.f_kmlb
    ADD CONSTRAINT f_kmlb_lbmc_key UNIQUE (lbmc);

--
-- Name: f_kmlb f_kmlb_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.f_kmlb
    ADD CONSTRAINT f_kmlb_pkey PRIMARY KEY (lbdm);

--
-- Name: f_pz f_pz_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.f_pz
    ADD CONSTRAINT f_pz_pkey PRIMARY KEY (pzbh);

--
-- Name: f_pzmx f_pzmx_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.f_pzmx
    ADD CONSTRAINT f_pzmx_pkey PRIMARY KEY (bh);

--
-- Name: inf_actor inf_actor_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.inf_actor
    ADD CONSTRAINT inf_actor_pkey PRIMARY KEY (actorid);

--
-- Name: inf_address inf_address_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.inf_address
    ADD CONSTRAINT inf_address_pkey PRIMARY KEY (addressid);

--
-- Name: inf_autoid inf_autoid_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.inf_autoid
    ADD CONSTRAINT inf_autoid_pkey PRIMARY KEY (idtype);

--
-- Name: inf_autoiddetail inf_autoiddetail_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.inf_autoiddetail
    ADD CONSTRAINT inf_autoiddetail_pkey PRIMARY KEY (idid);

--
-- Name: inf_autoidperiod inf_autoidperiod_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.inf_autoidperiod
    ADD CONSTRAINT inf_autoidperiod_pkey PRIMARY KEY (idid, kjq);

--
-- Name: inf_autoidtarget inf_autoidtarget_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.inf_autoidtarget
    ADD CONSTRAINT inf_autoidtarget_pkey PRIMARY KEY (tablename, fieldname);

--
-- Name: inf_bankaccount inf_bankaccount_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.inf_bankaccount
    ADD CONSTRAINT inf_bankaccount_pkey PRIMARY KEY (actorid, accountid);

--
-- Name: inf_baseinf inf_baseinf_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.inf_baseinf
    ADD CONSTRAINT inf_baseinf_pkey PRIMARY KEY (id);

--
-- Name: inf_baseinfcwxx inf_baseinfcwxx_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.inf_baseinfcwxx
    ADD CONSTRAINT inf_baseinfcwxx_pkey PRIMARY KEY (id);

--
-- Name: inf_boatcodistport inf_boatcodistport_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.inf_boatcodistport
    ADD CONSTRAINT inf_boatcodistport_pkey PRIMARY KEY (actorid, distport);

--
-- Name: inf_busid inf_busid_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.inf_busid
    ADD CONSTRAINT inf_busid_pkey PRIMARY KEY (code);

--
-- Name: inf_busiflowstate inf_busiflowstate_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.inf_busiflowstate
    ADD CONSTRAINT inf_busiflowstate_pkey PRIMARY KEY (bfsid);

--
-- Name: inf_businessflow inf_businessflow_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.inf_businessflow
    ADD CONSTRAINT inf_businessflow_pkey PRIMARY KEY (busid);

--
-- Name: inf_busmanager inf_busmanager_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.inf_busmanager
    ADD CONSTRAINT inf_busmanager_pkey PRIMARY KEY (busid, code);

--
-- Name: inf_container inf_container_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.inf_container
    ADD CONSTRAINT inf_container_pkey PRIMARY KEY (cid);

--
-- Name: inf_corelation inf_corelation_actorid_coperatorid_coperatortype_tyremark_d_key; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.inf_corelation
    ADD CONSTRAINT inf_corelation_actorid_coperatorid_coperatortype_tyremark_d_key UNIQUE (actorid, coperatorid, coperatortype, tyremark, delflag);

--
-- Name: inf_corelation inf_corelation_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.inf_corelation
    ADD CONSTRAINT inf_corelation_pkey PRIMARY KEY (id);

--
-- Name: inf_country inf_country_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.inf_country
    ADD CONSTRAINT inf_country_pkey PRIMARY KEY (couid);

--
-- Name: inf_currencykind inf_currencykind_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.inf_currencykind
    ADD CONSTRAINT inf_currencykind_pkey PRIMARY KEY (curid);

--
-- Name: inf_depart inf_depart_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.inf_depart
    ADD CONSTRAINT inf_depart_pkey PRIMARY KEY (code);

--
-- Name: inf_exchangerate inf_exchangerate_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.inf_exchangerate
    ADD CONSTRAINT inf_exchangerate_pkey PRIMARY KEY (erid);

--
-- Name: inf_headcaption inf_headcaption_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.inf_headcaption
    ADD CONSTRAINT inf_headcaption_pkey PRIMARY KEY (frmname);

--
-- Name: inf_lane inf_lane_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.inf_lane
    ADD CONSTRAINT inf_lane_pkey PRIMARY KEY (lineid);

--
-- Name: inf_mode inf_mode_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.inf_mode
    ADD CONSTRAINT inf_mode_pkey PRIMARY KEY (code);

--
-- Name: inf_modecmd inf_modecmd_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.inf_modecmd
    ADD CONSTRAINT inf_modecmd_pkey PRIMARY KEY (codeid);

--
-- Name: inf_modehead inf_modehead_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.inf_modehead
    ADD CONSTRAINT inf_modehead_pkey PRIMARY KEY (code);

--
-- Name: inf_modifyset inf_modifyset_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.inf_modifyset
    ADD CONSTRAINT inf_modifyset_pkey PRIMARY KEY (busid);

--
-- Name: inf_port inf_port_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.inf_port
    ADD CONSTRAINT inf_port_pkey PRIMARY KEY (portid);

--
-- Name: inf_qxtemp inf_qxtemp_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.inf_qxtemp
    ADD CONSTRAINT inf_qxtemp_pkey PRIMARY KEY (roleid, cmdcodeid);

--
-- Name: inf_role_mode inf_role_mode_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.inf_role_mode
    ADD CONSTRAINT inf_role_mode_pkey PRIMARY KEY (rolecodeid, modecode);

--
-- Name: inf_role inf_role_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.inf_role
    ADD CONSTRAINT inf_role_pkey PRIMARY KEY (codeid);

--
-- Name: inf_role_qy inf_role_qy_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.inf_role_qy
    ADD CONSTRAINT inf_role_qy_pkey PRIMARY KEY (rolecodeid);

--
-- Name: inf_shipcorplaneport inf_shipcorplaneport_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.inf_shipcorplaneport
    ADD CONSTRAINT inf_shipcorplaneport_pkey PRIMARY KEY (actorid, lineid, portid);

--
-- Name: inf_standardcode inf_standardcode_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.inf_standardcode
    ADD CONSTRAINT inf_standardcode_pkey PRIMARY KEY (codetype);

--
-- Name: inf_standardcodedetail inf_standardcodedetail_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.inf_standardcodedetail
    ADD CONSTRAINT inf_standardcodedetail_pkey PRIMARY KEY (codeid);

--
-- Name: inf_user inf_user_cname_length; Type: CHECK CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE public.inf_user
    ADD CONSTRAINT inf_user_cname_length CHECK ((char_length((cname)::text) <= 50)) NOT VALID;

--
-- Name: inf_user inf_user_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.inf_user
    ADD CONSTRAINT inf_user_pkey PRIMARY KEY (userid);

--
-- Name: inf_ywjm inf_ywjm_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.inf_ywjm
    ADD CONSTRAINT inf_ywjm_pkey PRIMARY KEY (code);

--
-- Name: info_expensetype info_expensetype_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.info_expensetype
    ADD CONSTRAINT info_expensetype_pkey PRIMARY KEY (expensetypeid);

--
-- Name: seae_bjd seae_bjd_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.seae_bjd
    ADD CONSTRAINT seae_bjd_pkey PRIMARY KEY (bjbh);

--
-- Name: seae_bjmx seae_bjmx_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.seae_bjmx
    ADD CONSTRAINT seae_bjmx_pkey PRIMARY KEY (bjbh, bh);

--
-- Name: seae_dj seae_dj_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.seae_dj
    ADD CONSTRAINT seae_dj_pkey PRIMARY KEY (bh);

--
-- Name: sys_account sys_account_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.sys_account
    ADD CONSTRAINT sys_account_pkey PRIMARY KEY (id);

--
-- Name: sys_gridmode sys_gridmode_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.sys_gridmode
    ADD CONSTRAINT sys_gridmode_pkey PRIMARY KEY (id);

--
-- Name: sys_searchfield sys_searchfield_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.sys_searchfield
    ADD CONSTRAINT sys_searchfield_pkey PRIMARY KEY (id);

--
-- Name: sys_selectmode sys_selectmode_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.sys_selectmode
    ADD CONSTRAINT sys_selectmode_pkey PRIMARY KEY (userid);

--
-- Name: tb_grd_gridsetting_detail tb_grd_gridsetting_detail_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.tb_grd_gridsetting_detail
    ADD CONSTRAINT tb_grd_gridsetting_detail_pkey PRIMARY KEY (id);

--
-- Name: tb_grd_gridsetting tb_grd_gridsetting_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.tb_grd_gridsetting
    ADD CONSTRAINT tb_grd_gridsetting_pkey PRIMARY KEY (vgridid);

--
-- Name: tb_grd_usergridsetting tb_grd_usergridsetting_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.tb_grd_usergridsetting
    ADD CONSTRAINT tb_grd_usergridsetting_pkey PRIMARY KEY (vuserid, vgridid, vfieldname);

--
-- Name: tb_grd_usersearchsetting tb_grd_usersearchsetting_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.tb_grd_usersearchsetting
    ADD CONSTRAINT tb_grd_usersearchsetting_pkey PRIMARY KEY (vuserid, vgridid, vfieldname);

--
-- Name: tb_sea_containerup_header tb_sea_containerup_header_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.tb_sea_containerup_header
    ADD CONSTRAINT tb_sea_containerup_header_pkey PRIMARY KEY (vywgzh);

--
-- Name: tb_sea_searchsetting_detail tb_sea_searchsetting_detail_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.tb_sea_searchsetting_detail
    ADD CONSTRAINT tb_sea_searchsetting_detail_pkey PRIMARY KEY (id);

--
-- Name: tb_sea_searchsetting tb_sea_searchsetting_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.tb_sea_searchsetting
    ADD CONSTRAINT tb_sea_searchsetting_pkey PRIMARY KEY (vsearchid);

--
-- Name: tb_sea_usersearchsetting tb_sea_usersearchsetting_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.tb_sea_usersearchsetting
    ADD CONSTRAINT tb_sea_usersearchsetting_pkey PRIMARY KEY (vuserid, vsearchid, vfieldname);

--
-- Name: tb_sea_usersearchsetting_return tb_sea_usersearchsetting_return_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.tb_sea_usersearchsetting_return
    ADD CONSTRAINT tb_sea_usersearchsetting_return_pkey PRIMARY KEY (vuserid, vsearchid);

--
-- Name: tb_sea_ywlsh_container_info tb_sea_ywlsh_container_info_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.tb_sea_ywlsh_container_info
    ADD CONSTRAINT tb_sea_ywlsh_container_info_pkey PRIMARY KEY (aid);

--
-- Name: tb_sea_zxcz tb_sea_zxcz_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.tb_sea_zxcz
    ADD CONSTRAINT tb_sea_zxcz_pkey PRIMARY KEY (aid);

--
-- Name: vt_account_set_session vt_account_set_session_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.vt_account_set_session
    ADD CONSTRAINT vt_account_set_session_pkey PRIMARY KEY (id);

--
-- Name: vt_schema_version vt_schema_version_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.vt_schema_version
    ADD CONSTRAINT vt_schema_version_pkey PRIMARY KEY (stream, version);

--
-- Name: xtd_modellist xtd_modellist_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.xtd_modellist
    ADD CONSTRAINT xtd_modellist_pkey PRIMARY KEY (xid);

--
-- Name: xtd_modellistdetail xtd_modellistdetail_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.xtd_modellistdetail
    ADD CONSTRAINT xtd_modellistdetail_pkey PRIMARY KEY (xxid);

--
-- Name: settle_check_marks settle_check_marks_pkey; Type: CONSTRAINT; Schema: vt_internal; Owner: -
--

ALTER TABLE ONLY vt_internal.settle_check_marks
    ADD CONSTRAINT settle_check_marks_pkey PRIMARY KEY (xid, kind, id);

--
-- Name: settle_total_marks settle_total_marks_pkey; Type: CONSTRAINT; Schema: vt_internal; Owner: -
--

ALTER TABLE ONLY vt_internal.settle_total_marks
    ADD CONSTRAINT settle_total_marks_pkey PRIMARY KEY (xid, kind, id);

--
-- Name: a_cmz_ywlsh; Type: INDEX; Schema: public; Owner: -
--

CREATE INDEX a_cmz_ywlsh ON public.a_cmz USING btree (ywlsh);

--
-- Name: a_fwxx_ywlsh; Type: INDEX; Schema: public; Owner: -
--

CREATE UNIQUE INDEX a_fwxx_ywlsh ON public.a_fwxx USING btree (ywlsh);

--
-- Name: a_fyxx2_job; Type: INDEX; Schema: public; Owner: -
--

CREATE UNIQUE INDEX a_fyxx2_job ON public.a_fyxx2 USING btree (ywlsh);

--
-- Name: a_fyxx2_ywlsh; Type: INDEX; Schema: public; Owner: -
--

CREATE INDEX a_fyxx2_ywlsh ON public.a_fyxx2 USING btree (ywlsh, type);

--
-- Name: a_gzzb_all_list_order; Type: INDEX; Schema: public; Owner: -
--

CREATE INDEX a_gzzb_all_list_order ON public.a_gzzb USING btree (sc, lower((gzh)::text), ywlsh);

--
-- Name: a_gzzb_gzh; Type: INDEX; Schema: public; Owner: -
--

CREATE INDEX a_gzzb_gzh ON public.a_gzzb USING btree (gzh);

--
-- Name: a_gzzb_list; Type: INDEX; Schema: public; Owner: -
--

CREATE INDEX a_gzzb_list ON public.a_gzzb USING btree (ywlx, sc, gzhztmc, gzh);

--
-- Name: a_gzzb_list_order; Type: INDEX; Schema: public; Owner: -
--

CREATE INDEX a_gzzb_list_order ON public.a_gzzb USING btree (ywlx, sc, lower((gzh)::text), ywlsh);

--
-- Name: a_gzzb_sc_gzh; Type: INDEX; Schema: public; Owner: -
--

CREATE INDEX a_gzzb_sc_gzh ON public.a_gzzb USING btree (sc, gzh);

--
-- Name: a_gzzb_sc_lower_gzh; Type: INDEX; Schema: public; Owner: -
--

CREATE INDEX a_gzzb_sc_lower_gzh ON public.a_gzzb USING btree (sc, lower((gzh)::text));

--
-- Name: a_hqgk_khbm_hq_gkdm_key; Type: INDEX; Schema: public; Owner: -
--

CREATE UNIQUE INDEX a_hqgk_khbm_hq_gkdm_key ON public.a_hqgk USING btree (khbm, hq, gkdm);

--
-- Name: a_hqmc_khbm_hqmc_key; Type: INDEX; Schema: public; Owner: -
--

CREATE UNIQUE INDEX a_hqmc_khbm_hqmc_key ON public.a_hqmc USING btree (khbm, hqmc);

--
-- Name: a_kygzhztgxjl_gzh; Type: INDEX; Schema: public; Owner: -
--

CREATE INDEX a_kygzhztgxjl_gzh ON public.a_kygzhztgxjl USING btree (gzh, ywdm, gxsj);

--
-- Name: a_kyywczlc_ywdh; Type: INDEX; Schema: public; Owner: -
--

CREATE INDEX a_kyywczlc_ywdh ON public.a_kyywczlc USING btree (ywdh);

--
-- Name: a_mawb2hawb_ywlsh; Type: INDEX; Schema: public; Owner: -
--

CREATE INDEX a_mawb2hawb_ywlsh ON public.a_mawb2hawb USING btree (ywlsh);

--
-- Name: a_qtxx_ywlsh; Type: INDEX; Schema: public; Owner: -
--

CREATE UNIQUE INDEX a_qtxx_ywlsh ON public.a_qtxx USING btree (ywlsh);

--
-- Name: a_rel_invoice_refno; Type: INDEX; Schema: public; Owner: -
--

CREATE INDEX a_rel_invoice_refno ON public.a_rel_invoice USING btree (refno);

--
-- Name: a_tdfyxx_awbno; Type: INDEX; Schema: public; Owner: -
--

CREATE INDEX a_tdfyxx_awbno ON public.a_tdfyxx USING btree (awbno);

--
-- Name: a_tdfyxx_job_bill; Type: INDEX; Schema: public; Owner: -
--

CREATE UNIQUE INDEX a_tdfyxx_job_bill ON public.a_tdfyxx USING btree (ywlsh, awbno);

--
-- Name: a_tdmblfyxx_code; Type: INDEX; Schema: public; Owner: -
--

CREATE UNIQUE INDEX a_tdmblfyxx_code ON public.a_tdmblfyxx USING btree (ywlsh);

--
-- Name: a_wtjh2_dcckh; Type: INDEX; Schema: public; Owner: -
--

CREATE INDEX a_wtjh2_dcckh ON public.a_wtjh2 USING btree (dcckh);

--
-- Name: a_wtjh2_khrq; Type: INDEX; Schema: public; Owner: -
--

CREATE INDEX a_wtjh2_khrq ON public.a_wtjh2 USING btree (khrq);

--
-- Name: b_dyfl_lxdm; Type: INDEX; Schema: public; Owner: -
--

CREATE INDEX b_dyfl_lxdm ON public.b_dyfl USING btree (lxdm);

--
-- Name: bus_account_balancecono; Type: INDEX; Schema: public; Owner: -
--

CREATE INDEX bus_account_balancecono ON public.bus_account USING btree (balancecono);

--
-- Name: bus_account_consigncode; Type: INDEX; Schema: public; Owner: -
--

CREATE INDEX bus_account_consigncode ON public.bus_account USING btree (consigncode);

--
-- Name: bus_account_delflag_date; Type: INDEX; Schema: public; Owner: -
--

CREATE INDEX bus_account_delflag_date ON public.bus_account USING btree (delflag, operatordate);

--
-- Name: bus_account_operatorid; Type: INDEX; Schema: public; Owner: -
--

CREATE INDEX bus_account_operatorid ON public.bus_account USING btree (operatorid);

--
-- Name: bus_accountdetail_expenseid; Type: INDEX; Schema: public; Owner: -
--

CREATE INDEX bus_accountdetail_expenseid ON public.bus_accountdetail USING btree (expenseid);

--
-- Name: bus_apportion_bus_aid; Type: INDEX; Schema: public; Owner: -
--

CREATE INDEX bus_apportion_bus_aid ON public.bus_apportion USING btree (bus_aid) WHERE (delflag = 0);

--
-- Name: bus_apportion_bus_aid_all; Type: INDEX; Schema: public; Owner: -
--

CREATE INDEX bus_apportion_bus_aid_all ON public.bus_apportion USING btree (bus_aid);

--
-- Name: bus_apportion_date; Type: INDEX; Schema: public; Owner: -
--

CREATE INDEX bus_apportion_date ON public.bus_apportion USING btree (apportiondate);

--
-- Name: bus_apportion_expenseid; Type: INDEX; Schema: public; Owner: -
--

CREATE INDEX bus_apportion_expenseid ON public.bus_apportion USING btree (expenseid) WHERE (delflag = 0);

--
-- Name: bus_apportion_expenseid_all; Type: INDEX; Schema: public; Owner: -
--

CREATE INDEX bus_apportion_expenseid_all ON public.bus_apportion USING btree (expenseid);

--
-- Name: bus_bookingnotedetail_note; Type: INDEX; Schema: public; Owner: -
--

CREATE INDEX bus_bookingnotedetail_note ON public.bus_bookingnotedetail USING btree (loadbillno);

--
-- Name: bus_boxingupdetail_receipt; Type: INDEX; Schema: public; Owner: -
--

CREATE INDEX bus_boxingupdetail_receipt ON public.bus_boxingupdetail USING btree (instockid);

--
-- Name: bus_expense_accountid; Type: INDEX; Schema: public; Owner: -
--

CREATE INDEX bus_expense_accountid ON public.bus_expense USING btree (accountid);

--
-- Name: bus_expense_balanceunitid; Type: INDEX; Schema: public; Owner: -
--

CREATE INDEX bus_expense_balanceunitid ON public.bus_expense USING btree (balanceunitid);

--
-- Name: bus_expense_consigncode; Type: INDEX; Schema: public; Owner: -
--

CREATE INDEX bus_expense_consigncode ON public.bus_expense USING btree (consigncode);

--
-- Name: bus_expense_invoicenumber; Type: INDEX; Schema: public; Owner: -
--

CREATE INDEX bus_expense_invoicenumber ON public.bus_expense USING btree (invoicenumber);

--
-- Name: bus_expense_list_order; Type: INDEX; Schema: public; Owner: -
--

CREATE INDEX bus_expense_list_order ON public.bus_expense USING btree (lower((consigncode)::text), lower((expenseid)::text));

--
-- Name: bus_expense_number_as_written; Type: INDEX; Schema: public; Owner: -
--

CREATE INDEX bus_expense_number_as_written ON public.bus_expense USING btree (((expenseid)::text) COLLATE "C");

--
-- Name: bus_expense_operatedate; Type: INDEX; Schema: public; Owner: -
--

CREATE INDEX bus_expense_operatedate ON public.bus_expense USING btree (operatedate);

--
-- Name: bus_expense_type; Type: INDEX; Schema: public; Owner: -
--

CREATE INDEX bus_expense_type ON public.bus_expense USING btree (expensetypeid);

--
-- Name: bus_expensechghistory_changedate; Type: INDEX; Schema: public; Owner: -
--

CREATE INDEX bus_expensechghistory_changedate ON public.bus_expensechghistory USING btree (changedate);

--
-- Name: bus_expensechghistory_consigncode; Type: INDEX; Schema: public; Owner: -
--

CREATE INDEX bus_expensechghistory_consigncode ON public.bus_expensechghistory USING btree (consigncode);

--
-- Name: bus_expensechghistory_expenseid; Type: INDEX; Schema: public; Owner: -
--

CREATE INDEX bus_expensechghistory_expenseid ON public.bus_expensechghistory USING btree (expenseid);

--
-- Name: bus_filemanager_job; Type: INDEX; Schema: public; Owner: -
--

CREATE INDEX bus_filemanager_job ON public.bus_filemanager USING btree (jobcode);

--
-- Name: bus_gzhsm_job; Type: INDEX; Schema: public; Owner: -
--

CREATE INDEX bus_gzhsm_job ON public.bus_gzhsm USING btree (jobcode);

--
-- Name: bus_income_balancecoid; Type: INDEX; Schema: public; Owner: -
--

CREATE INDEX bus_income_balancecoid ON public.bus_income USING btree (balancecoid);

--
-- Name: bus_income_delflag_date; Type: INDEX; Schema: public; Owner: -
--

CREATE INDEX bus_income_delflag_date ON public.bus_income USING btree (delflag, occurdate);

--
-- Name: bus_income_voucherno; Type: INDEX; Schema: public; Owner: -
--

CREATE INDEX bus_income_voucherno ON public.bus_income USING btree (voucherno);

--
-- Name: bus_instock_notice; Type: INDEX; Schema: public; Owner: -
--

CREATE INDEX bus_instock_notice ON public.bus_instock USING btree (boxinginfcode);

--
-- Name: bus_instockdetail_notice; Type: INDEX; Schema: public; Owner: -
--

CREATE INDEX bus_instockdetail_notice ON public.bus_instockdetail USING btree (boxinginfcode);

--
-- Name: bus_invoice_invoiceid; Type: INDEX; Schema: public; Owner: -
--

CREATE INDEX bus_invoice_invoiceid ON public.bus_invoice USING btree (invoiceid);

--
-- Name: bus_invoice_invoiceremark; Type: INDEX; Schema: public; Owner: -
--

CREATE INDEX bus_invoice_invoiceremark ON public.bus_invoice USING btree (invoiceremark);

--
-- Name: bus_invoice_live_number; Type: INDEX; Schema: public; Owner: -
--

CREATE UNIQUE INDEX bus_invoice_live_number ON public.bus_invoice USING btree (invoiceid) WHERE (delflag = 0);

--
-- Name: bus_invoiceexpense_expenseid; Type: INDEX; Schema: public; Owner: -
--

CREATE INDEX bus_invoiceexpense_expenseid ON public.bus_invoiceexpense USING btree (expenseid);

--
-- Name: bus_invoiceexpenseprint_invoiceid; Type: INDEX; Schema: public; Owner: -
--

CREATE INDEX bus_invoiceexpenseprint_invoiceid ON public.bus_invoiceexpenseprint USING btree (invoiceid);

--
-- Name: bus_modue_moducode; Type: INDEX; Schema: public; Owner: -
--

CREATE INDEX bus_modue_moducode ON public.bus_modue USING btree (moducode);

--
-- Name: bus_outstockdetail_stuffing; Type: INDEX; Schema: public; Owner: -
--

CREATE INDEX bus_outstockdetail_stuffing ON public.bus_outstockdetail USING btree (boxingid);

--
-- Name: bus_pb_mawbno; Type: INDEX; Schema: public; Owner: -
--

CREATE INDEX bus_pb_mawbno ON public.bus_pb USING btree (mawbno);

--
-- Name: bus_pb_mawbno_opercode; Type: INDEX; Schema: public; Owner: -
--

CREATE UNIQUE INDEX bus_pb_mawbno_opercode ON public.bus_pb USING btree (mawbno, opercode);

--
-- Name: bus_pb_member_once; Type: INDEX; Schema: public; Owner: -
--

CREATE UNIQUE INDEX bus_pb_member_once ON public.bus_pb USING btree (opercode) WHERE (opercode OPERATOR(public.<>) ''::public.citext);

--
-- Name: bus_pb_opercode; Type: INDEX; Schema: public; Owner: -
--

CREATE INDEX bus_pb_opercode ON public.bus_pb USING btree (opercode);

--
-- Name: bus_salesreportsf_salescode; Type: INDEX; Schema: public; Owner: -
--

CREATE INDEX bus_salesreportsf_salescode ON public.bus_salesreportsf USING btree (salescode);

--
-- Name: bus_statementaccount_balancecono; Type: INDEX; Schema: public; Owner: -
--

CREATE INDEX bus_statementaccount_balancecono ON public.bus_statementaccount USING btree (balancecono);

--
-- Name: bus_statementaccount_delflag_date; Type: INDEX; Schema: public; Owner: -
--

CREATE INDEX bus_statementaccount_delflag_date ON public.bus_statementaccount USING btree (delflag, operatordate);

--
-- Name: bus_statementaccountdetail_expenseid; Type: INDEX; Schema: public; Owner: -
--

CREATE INDEX bus_statementaccountdetail_expenseid ON public.bus_statementaccountdetail USING btree (expenseid);

--
-- Name: buss_consignbill_consigncode; Type: INDEX; Schema: public; Owner: -
--

CREATE INDEX buss_consignbill_consigncode ON public.buss_consignbill USING btree (consigncode);

--
-- Name: c_hyczxjzxmx_jobcode; Type: INDEX; Schema: public; Owner: -
--

CREATE INDEX c_hyczxjzxmx_jobcode ON public.c_hyczxjzxmx USING btree (jobcode);

--
-- Name: c_hyczxjzxmx_jzxh; Type: INDEX; Schema: public; Owner: -
--

CREATE INDEX c_hyczxjzxmx_jzxh ON public.c_hyczxjzxmx USING btree (jzxh);

--
-- Name: c_hyczxjzxmx_jzxxh; Type: INDEX; Schema: public; Owner: -
--

CREATE UNIQUE INDEX c_hyczxjzxmx_jzxxh ON public.c_hyczxjzxmx USING btree (jzxxh);

--
-- Name: d_dwlxr_khbm_xh_key; Type: INDEX; Schema: public; Owner: -
--

CREATE UNIQUE INDEX d_dwlxr_khbm_xh_key ON public.d_dwlxr USING btree (khbm, xh);

--
-- Name: d_jsdwxx_khbm_xh_key; Type: INDEX; Schema: public; Owner: -
--

CREATE UNIQUE INDEX d_jsdwxx_khbm_xh_key ON public.d_jsdwxx USING btree (khbm, xh);

--
-- Name: d_khtdxx_khbm; Type: INDEX; Schema: public; Owner: -
--

CREATE INDEX d_khtdxx_khbm ON public.d_khtdxx USING btree (khbm, xh);

--
-- Name: d_khtdxx_khbm_xh_key; Type: INDEX; Schema: public; Owner: -
--

CREATE UNIQUE INDEX d_khtdxx_khbm_xh_key ON public.d_khtdxx USING btree (khbm, xh);

--
-- Name: d_khtscl_khbm; Type: INDEX; Schema: public; Owner: -
--

CREATE INDEX d_khtscl_khbm ON public.d_khtscl USING btree (khbm);

--
-- Name: d_khtscl_lower_tscode; Type: INDEX; Schema: public; Owner: -
--

CREATE INDEX d_khtscl_lower_tscode ON public.d_khtscl USING btree (lower((tscode)::text));

--
-- Name: d_khzb_lower_khbm; Type: INDEX; Schema: public; Owner: -
--

CREATE INDEX d_khzb_lower_khbm ON public.d_khzb USING btree (lower((khbm)::text));

--
-- Name: d_khzb_ywqc; Type: INDEX; Schema: public; Owner: -
--

CREATE INDEX d_khzb_ywqc ON public.d_khzb USING btree (ywqc);

--
-- Name: d_khzb_zwqc; Type: INDEX; Schema: public; Owner: -
--

CREATE INDEX d_khzb_zwqc ON public.d_khzb USING btree (zwqc);

--
-- Name: d_sqkh_yhdm; Type: INDEX; Schema: public; Owner: -
--

CREATE INDEX d_sqkh_yhdm ON public.d_sqkh USING btree (yhdm);

--
-- Name: e_bjd_cjsj; Type: INDEX; Schema: public; Owner: -
--

CREATE INDEX e_bjd_cjsj ON public.e_bjd USING btree (cjsj);

--
-- Name: e_bjd_consigncode; Type: INDEX; Schema: public; Owner: -
--

CREATE INDEX e_bjd_consigncode ON public.e_bjd USING btree (consigncode);

--
-- Name: e_bjd_lower_bjbh; Type: INDEX; Schema: public; Owner: -
--

CREATE INDEX e_bjd_lower_bjbh ON public.e_bjd USING btree (lower((bjbh)::text));

--
-- Name: e_bjd_state; Type: INDEX; Schema: public; Owner: -
--

CREATE INDEX e_bjd_state ON public.e_bjd USING btree (khqr, sh);

--
-- Name: e_bjhb_owner; Type: INDEX; Schema: public; Owner: -
--

CREATE INDEX e_bjhb_owner ON public.e_bjhb USING btree (userid, bjbh);

--
-- Name: e_bjmx_bh; Type: INDEX; Schema: public; Owner: -
--

CREATE INDEX e_bjmx_bh ON public.e_bjmx USING btree (bh);

--
-- Name: e_dj_cgsdm; Type: INDEX; Schema: public; Owner: -
--

CREATE INDEX e_dj_cgsdm ON public.e_dj USING btree (cgsdm);

--
-- Name: e_dj_lower_bh; Type: INDEX; Schema: public; Owner: -
--

CREATE INDEX e_dj_lower_bh ON public.e_dj USING btree (lower((bh)::text));

--
-- Name: e_dj_valid; Type: INDEX; Schema: public; Owner: -
--

CREATE INDEX e_dj_valid ON public.e_dj USING btree (yx, sxrq, sxrq1);

--
-- Name: e_dj_xhgdm; Type: INDEX; Schema: public; Owner: -
--

CREATE INDEX e_dj_xhgdm ON public.e_dj USING btree (xhgdm);

--
-- Name: e_dj_xyh; Type: INDEX; Schema: public; Owner: -
--

CREATE INDEX e_dj_xyh ON public.e_dj USING btree (xyh);

--
-- Name: e_dj_zygdm; Type: INDEX; Schema: public; Owner: -
--

CREATE INDEX e_dj_zygdm ON public.e_dj USING btree (zygdm);

--
-- Name: e_qtfybj_bjbh; Type: INDEX; Schema: public; Owner: -
--

CREATE INDEX e_qtfybj_bjbh ON public.e_qtfybj USING btree (bjbh);

--
-- Name: f_jzczxx_live; Type: INDEX; Schema: public; Owner: -
--

CREATE INDEX f_jzczxx_live ON public.f_jzczxx USING btree (id) WHERE (yx = 1);

--
-- Name: f_jzmx_stale_dqrq; Type: INDEX; Schema: public; Owner: -
--

CREATE INDEX f_jzmx_stale_dqrq ON public.f_jzmx_stale USING btree (dqrq);

--
-- Name: f_km_lower_kmdm; Type: INDEX; Schema: public; Owner: -
--

CREATE INDEX f_km_lower_kmdm ON public.f_km USING btree (lower((kmdm)::text));

--
-- Name: f_pz_cjsj; Type: INDEX; Schema: public; Owner: -
--

CREATE INDEX f_pz_cjsj ON public.f_pz USING btree (cjsj);

--
-- Name: f_pz_kjq; Type: INDEX; Schema: public; Owner: -
--

CREATE INDEX f_pz_kjq ON public.f_pz USING btree (kjq);

--
-- Name: f_pz_lower_pzbh; Type: INDEX; Schema: public; Owner: -
--

CREATE INDEX f_pz_lower_pzbh ON public.f_pz USING btree (lower((pzbh)::text));

--
-- Name: f_pz_xgsj; Type: INDEX; Schema: public; Owner: -
--

CREATE INDEX f_pz_xgsj ON public.f_pz USING btree (xgsj);

--
-- Name: f_pzmx_df_first_level; Type: INDEX; Schema: public; Owner: -
--

CREATE INDEX f_pzmx_df_first_level ON public.f_pzmx USING btree (public.ledger_first_level(dfkmdm));

--
-- Name: f_pzmx_dfkmdm_pzbh; Type: INDEX; Schema: public; Owner: -
--

CREATE INDEX f_pzmx_dfkmdm_pzbh ON public.f_pzmx USING btree (dfkmdm, pzbh);

--
-- Name: f_pzmx_jf_first_level; Type: INDEX; Schema: public; Owner: -
--

CREATE INDEX f_pzmx_jf_first_level ON public.f_pzmx USING btree (public.ledger_first_level(jfkmdm));

--
-- Name: f_pzmx_jfkmdm_pzbh; Type: INDEX; Schema: public; Owner: -
--

CREATE INDEX f_pzmx_jfkmdm_pzbh ON public.f_pzmx USING btree (jfkmdm, pzbh);

--
-- Name: f_pzmx_pzbh; Type: INDEX; Schema: public; Owner: -
--

CREATE INDEX f_pzmx_pzbh ON public.f_pzmx USING btree (pzbh);

--
-- Name: inf_actor_addressid; Type: INDEX; Schema: public; Owner: -
--

CREATE INDEX inf_actor_addressid ON public.inf_actor USING btree (addressid);

--
-- Name: inf_autoiddetail_type; Type: INDEX; Schema: public; Owner: -
--

CREATE INDEX inf_autoiddetail_type ON public.inf_autoiddetail USING btree (idtype, nullity, idid);

--
-- Name: inf_busiflowstate_busid; Type: INDEX; Schema: public; Owner: -
--

CREATE INDEX inf_busiflowstate_busid ON public.inf_busiflowstate USING btree (busid, nullity, sorder);

--
-- Name: inf_currencykind_base; Type: INDEX; Schema: public; Owner: -
--

CREATE UNIQUE INDEX inf_currencykind_base ON public.inf_currencykind USING btree (standardcur) WHERE (standardcur = 1);

--
-- Name: inf_exchangerate_pair; Type: INDEX; Schema: public; Owner: -
--

CREATE INDEX inf_exchangerate_pair ON public.inf_exchangerate USING btree (ycur, scur, inuredate);

--
-- Name: inf_exchangerate_valid_from; Type: INDEX; Schema: public; Owner: -
--

CREATE INDEX inf_exchangerate_valid_from ON public.inf_exchangerate USING btree (ycur, scur, COALESCE(inuredate, '-infinity'::date), erid);

--
-- Name: inf_modecmd_modecode; Type: INDEX; Schema: public; Owner: -
--

CREATE INDEX inf_modecmd_modecode ON public.inf_modecmd USING btree (modecode);

--
-- Name: inf_port_couid; Type: INDEX; Schema: public; Owner: -
--

CREATE INDEX inf_port_couid ON public.inf_port USING btree (couid);

--
-- Name: inf_port_lineid; Type: INDEX; Schema: public; Owner: -
--

CREATE INDEX inf_port_lineid ON public.inf_port USING btree (lineid);

--
-- Name: inf_qxtemp_cmd; Type: INDEX; Schema: public; Owner: -
--

CREATE INDEX inf_qxtemp_cmd ON public.inf_qxtemp USING btree (cmdcodeid);

--
-- Name: inf_role_mode_role; Type: INDEX; Schema: public; Owner: -
--

CREATE INDEX inf_role_mode_role ON public.inf_role_mode USING btree (rolecodeid, yx);

--
-- Name: inf_standardcodedetail_live_text; Type: INDEX; Schema: public; Owner: -
--

CREATE UNIQUE INDEX inf_standardcodedetail_live_text ON public.inf_standardcodedetail USING btree (codetype, codevalue) WHERE ((yx = 1) AND (delflag = 0));

--
-- Name: inf_standardcodedetail_type; Type: INDEX; Schema: public; Owner: -
--

CREATE INDEX inf_standardcodedetail_type ON public.inf_standardcodedetail USING btree (codetype);

--
-- Name: inf_user_cname; Type: INDEX; Schema: public; Owner: -
--

CREATE INDEX inf_user_cname ON public.inf_user USING btree (cname);

--
-- Name: inf_user_depid; Type: INDEX; Schema: public; Owner: -
--

CREATE INDEX inf_user_depid ON public.inf_user USING btree (depid);

--
-- Name: info_expensetype_code; Type: INDEX; Schema: public; Owner: -
--

CREATE INDEX info_expensetype_code ON public.info_expensetype USING btree (expensetypecode);

--
-- Name: seae_bjd_lower_bjbh; Type: INDEX; Schema: public; Owner: -
--

CREATE INDEX seae_bjd_lower_bjbh ON public.seae_bjd USING btree (lower((bjbh)::text));

--
-- Name: seae_bjd_xgsj; Type: INDEX; Schema: public; Owner: -
--

CREATE INDEX seae_bjd_xgsj ON public.seae_bjd USING btree (xgsj);

--
-- Name: seae_bjmx_sheet; Type: INDEX; Schema: public; Owner: -
--

CREATE INDEX seae_bjmx_sheet ON public.seae_bjmx USING btree (bjbh, lxdm, xhgdm, cgsdm, xxmc);

--
-- Name: seae_dj_cgsdm; Type: INDEX; Schema: public; Owner: -
--

CREATE INDEX seae_dj_cgsdm ON public.seae_dj USING btree (cgsdm);

--
-- Name: seae_dj_hxdm; Type: INDEX; Schema: public; Owner: -
--

CREATE INDEX seae_dj_hxdm ON public.seae_dj USING btree (hxdm);

--
-- Name: seae_dj_lower_bh; Type: INDEX; Schema: public; Owner: -
--

CREATE INDEX seae_dj_lower_bh ON public.seae_dj USING btree (lower((bh)::text));

--
-- Name: seae_dj_lxdm; Type: INDEX; Schema: public; Owner: -
--

CREATE INDEX seae_dj_lxdm ON public.seae_dj USING btree (lxdm);

--
-- Name: seae_dj_valid; Type: INDEX; Schema: public; Owner: -
--

CREATE INDEX seae_dj_valid ON public.seae_dj USING btree (sc, sxrq, sxrq1);

--
-- Name: seae_dj_xhgdm; Type: INDEX; Schema: public; Owner: -
--

CREATE INDEX seae_dj_xhgdm ON public.seae_dj USING btree (xhgdm);

--
-- Name: seae_dj_xxmc; Type: INDEX; Schema: public; Owner: -
--

CREATE INDEX seae_dj_xxmc ON public.seae_dj USING btree (xxmc);

--
-- Name: sys_gridmode_owner; Type: INDEX; Schema: public; Owner: -
--

CREATE INDEX sys_gridmode_owner ON public.sys_gridmode USING btree (userid, objectname, showorder);

--
-- Name: sys_searchfield_owner; Type: INDEX; Schema: public; Owner: -
--

CREATE INDEX sys_searchfield_owner ON public.sys_searchfield USING btree (prjname, userid);

--
-- Name: tb_grd_gridsetting_caller; Type: INDEX; Schema: public; Owner: -
--

CREATE INDEX tb_grd_gridsetting_caller ON public.tb_grd_gridsetting USING btree (vformname, vgridname);

--
-- Name: tb_grd_gridsetting_detail_grid; Type: INDEX; Schema: public; Owner: -
--

CREATE INDEX tb_grd_gridsetting_detail_grid ON public.tb_grd_gridsetting_detail USING btree (vgridid, isortid);

--
-- Name: tb_sea_searchsetting_caller; Type: INDEX; Schema: public; Owner: -
--

CREATE INDEX tb_sea_searchsetting_caller ON public.tb_sea_searchsetting USING btree (vformname, vbuttonname);

--
-- Name: tb_sea_searchsetting_detail_search; Type: INDEX; Schema: public; Owner: -
--

CREATE INDEX tb_sea_searchsetting_detail_search ON public.tb_sea_searchsetting_detail USING btree (vsearchid, isortid);

--
-- Name: tb_sea_ywlsh_container_info_job; Type: INDEX; Schema: public; Owner: -
--

CREATE INDEX tb_sea_ywlsh_container_info_job ON public.tb_sea_ywlsh_container_info USING btree (vywlsh);

--
-- Name: tb_sea_zxcz_vywgzh; Type: INDEX; Schema: public; Owner: -
--

CREATE INDEX tb_sea_zxcz_vywgzh ON public.tb_sea_zxcz USING btree (vywgzh);

--
-- Name: xtd_modellistdetail_xid; Type: INDEX; Schema: public; Owner: -
--

CREATE INDEX xtd_modellistdetail_xid ON public.xtd_modellistdetail USING btree (xid);

--
-- Name: bus_expense_invoice_blank; Type: STATISTICS; Schema: public; Owner: -
--

CREATE STATISTICS public.bus_expense_invoice_blank ON COALESCE(invoicenumber, ''::public.citext), btrim(COALESCE(invoicenumber, ''::public.citext)::text) FROM public.bus_expense;

--
-- Name: a_gzhfj a_gzhfj_number; Type: TRIGGER; Schema: public; Owner: -
--

CREATE TRIGGER a_gzhfj_number BEFORE INSERT ON public.a_gzhfj FOR EACH ROW EXECUTE FUNCTION public.a_gzhfj_number();

--
-- Name: bus_account bus_account_convert_lines; Type: TRIGGER; Schema: public; Owner: -
--

CREATE TRIGGER bus_account_convert_lines AFTER UPDATE OF operatordate, accountcurr ON public.bus_account FOR EACH ROW WHEN (((new.delflag = 0) AND (((old.operatordate)::date IS DISTINCT FROM (new.operatordate)::date) OR (old.accountcurr IS DISTINCT FROM new.accountcurr)))) EXECUTE FUNCTION public.settle_header_fill_lines();

--
-- Name: bus_account bus_account_currency_required; Type: TRIGGER; Schema: public; Owner: -
--

CREATE TRIGGER bus_account_currency_required BEFORE INSERT OR UPDATE OF accountcurr ON public.bus_account FOR EACH ROW EXECUTE FUNCTION public.document_currency_required('accountcurr');

--
-- Name: bus_account bus_account_fill_lines; Type: TRIGGER; Schema: public; Owner: -
--

CREATE TRIGGER bus_account_fill_lines AFTER INSERT ON public.bus_account FOR EACH ROW WHEN ((new.delflag = 0)) EXECUTE FUNCTION public.settle_header_fill_lines();

--
-- Name: bus_account bus_account_hold_rates; Type: TRIGGER; Schema: public; Owner: -
--

CREATE TRIGGER bus_account_hold_rates BEFORE INSERT OR UPDATE OF accountcurr, operatordate ON public.bus_account FOR EACH STATEMENT EXECUTE FUNCTION public.settle_hold_rates();

--
-- Name: bus_account bus_account_keep_confirmed; Type: TRIGGER; Schema: public; Owner: -
--

CREATE TRIGGER bus_account_keep_confirmed BEFORE UPDATE OF delflag ON public.bus_account FOR EACH ROW WHEN (((new.qrbz = 1) AND (old.delflag = 0) AND (new.delflag <> 0))) EXECUTE FUNCTION public.settle_keep_confirmed();

--
-- Name: bus_account bus_account_keep_confirmed_delete; Type: TRIGGER; Schema: public; Owner: -
--

CREATE TRIGGER bus_account_keep_confirmed_delete BEFORE DELETE ON public.bus_account FOR EACH ROW WHEN (((old.qrbz = 1) AND (old.delflag = 0))) EXECUTE FUNCTION public.settle_keep_confirmed();

--
-- Name: bus_account bus_account_rules; Type: TRIGGER; Schema: public; Owner: -
--

CREATE TRIGGER bus_account_rules AFTER INSERT OR UPDATE OF delflag, balancecono ON public.bus_account FOR EACH ROW EXECUTE FUNCTION public.settle_line_rules();

--
-- Name: bus_account bus_account_total_from_lines; Type: TRIGGER; Schema: public; Owner: -
--

CREATE TRIGGER bus_account_total_from_lines BEFORE INSERT OR UPDATE OF accountamount, accounttype, delflag ON public.bus_account FOR EACH ROW EXECUTE FUNCTION public.settle_header_total();

--
-- Name: bus_accountdetail bus_accountdetail_fee_on_one_bill_ins; Type: TRIGGER; Schema: public; Owner: -
--

CREATE TRIGGER bus_accountdetail_fee_on_one_bill_ins AFTER INSERT ON public.bus_accountdetail REFERENCING NEW TABLE AS new_rows FOR EACH STATEMENT EXECUTE FUNCTION public.settle_lines_one_bill();

--
-- Name: bus_accountdetail bus_accountdetail_fee_on_one_bill_upd; Type: TRIGGER; Schema: public; Owner: -
--

CREATE TRIGGER bus_accountdetail_fee_on_one_bill_upd AFTER UPDATE ON public.bus_accountdetail REFERENCING OLD TABLE AS old_rows NEW TABLE AS new_rows FOR EACH STATEMENT EXECUTE FUNCTION public.settle_lines_one_bill();

--
-- Name: bus_accountdetail bus_accountdetail_fill_amounts_ins; Type: TRIGGER; Schema: public; Owner: -
--

CREATE TRIGGER bus_accountdetail_fill_amounts_ins AFTER INSERT ON public.bus_accountdetail REFERENCING NEW TABLE AS new_rows FOR EACH STATEMENT EXECUTE FUNCTION public.settle_lines_fill_inserted();

--
-- Name: bus_accountdetail bus_accountdetail_fill_amounts_upd; Type: TRIGGER; Schema: public; Owner: -
--

CREATE TRIGGER bus_accountdetail_fill_amounts_upd AFTER UPDATE ON public.bus_accountdetail REFERENCING OLD TABLE AS old_rows NEW TABLE AS new_rows FOR EACH STATEMENT EXECUTE FUNCTION public.settle_lines_fill_updated();

--
-- Name: bus_accountdetail bus_accountdetail_hold_rates; Type: TRIGGER; Schema: public; Owner: -
--

CREATE TRIGGER bus_accountdetail_hold_rates BEFORE INSERT OR UPDATE ON public.bus_accountdetail FOR EACH STATEMENT EXECUTE FUNCTION public.settle_hold_rates();

--
-- Name: bus_accountdetail bus_accountdetail_mark_total_del; Type: TRIGGER; Schema: public; Owner: -
--

CREATE TRIGGER bus_accountdetail_mark_total_del AFTER DELETE ON public.bus_accountdetail REFERENCING OLD TABLE AS old_rows FOR EACH STATEMENT EXECUTE FUNCTION public.settle_total_mark_lines();

--
-- Name: bus_accountdetail bus_accountdetail_mark_total_ins; Type: TRIGGER; Schema: public; Owner: -
--

CREATE TRIGGER bus_accountdetail_mark_total_ins AFTER INSERT ON public.bus_accountdetail REFERENCING NEW TABLE AS new_rows FOR EACH STATEMENT EXECUTE FUNCTION public.settle_total_mark_lines();

--
-- Name: bus_accountdetail bus_accountdetail_mark_total_upd; Type: TRIGGER; Schema: public; Owner: -
--

CREATE TRIGGER bus_accountdetail_mark_total_upd AFTER UPDATE ON public.bus_accountdetail REFERENCING OLD TABLE AS old_rows NEW TABLE AS new_rows FOR EACH STATEMENT EXECUTE FUNCTION public.settle_total_mark_lines();

--
-- Name: bus_accountdetail bus_accountdetail_rules; Type: TRIGGER; Schema: public; Owner: -
--

CREATE TRIGGER bus_accountdetail_rules AFTER UPDATE OF accountid, expenseid, bdelflag ON public.bus_accountdetail FOR EACH ROW EXECUTE FUNCTION public.settle_line_rules();

--
-- Name: bus_accountdetail bus_accountdetail_rules_del; Type: TRIGGER; Schema: public; Owner: -
--

CREATE TRIGGER bus_accountdetail_rules_del AFTER DELETE ON public.bus_accountdetail REFERENCING OLD TABLE AS old_rows FOR EACH STATEMENT EXECUTE FUNCTION public.settle_mark_lines();

--
-- Name: bus_accountdetail bus_accountdetail_rules_ins; Type: TRIGGER; Schema: public; Owner: -
--

CREATE TRIGGER bus_accountdetail_rules_ins AFTER INSERT ON public.bus_accountdetail REFERENCING NEW TABLE AS new_rows FOR EACH STATEMENT EXECUTE FUNCTION public.settle_mark_lines();

--
-- Name: bus_apportion bus_apportion_rules_update; Type: TRIGGER; Schema: public; Owner: -
--

CREATE TRIGGER bus_apportion_rules_update AFTER UPDATE ON public.bus_apportion REFERENCING OLD TABLE AS old_lines NEW TABLE AS new_lines FOR EACH STATEMENT EXECUTE FUNCTION public.settle_apportion_rules();

--
-- Name: bus_apportion bus_apportion_sums_delete; Type: TRIGGER; Schema: public; Owner: -
--

CREATE TRIGGER bus_apportion_sums_delete AFTER DELETE ON public.bus_apportion REFERENCING OLD TABLE AS old_lines FOR EACH STATEMENT EXECUTE FUNCTION public.settle_apportion_after_delete();

--
-- Name: bus_apportion bus_apportion_sums_insert; Type: TRIGGER; Schema: public; Owner: -
--

CREATE TRIGGER bus_apportion_sums_insert AFTER INSERT ON public.bus_apportion REFERENCING NEW TABLE AS new_lines FOR EACH STATEMENT EXECUTE FUNCTION public.settle_apportion_after_insert();

--
-- Name: bus_apportion bus_apportion_sums_update; Type: TRIGGER; Schema: public; Owner: -
--

CREATE TRIGGER bus_apportion_sums_update AFTER UPDATE ON public.bus_apportion REFERENCING OLD TABLE AS old_lines NEW TABLE AS new_lines FOR EACH STATEMENT EXECUTE FUNCTION public.settle_apportion_after_update();

--
-- Name: bus_expense bus_expense_amount_guard; Type: TRIGGER; Schema: public; Owner: -
--

CREATE TRIGGER bus_expense_amount_guard BEFORE UPDATE OF expensesum ON public.bus_expense FOR EACH ROW WHEN (((new.expensesum IS DISTINCT FROM old.expensesum) AND (COALESCE(new.apportionamount, (0)::numeric) <> (0)::numeric))) EXECUTE FUNCTION public.settle_amount_guard();

--
-- Name: bus_expense bus_expense_base_rate_one; Type: TRIGGER; Schema: public; Owner: -
--

CREATE TRIGGER bus_expense_base_rate_one BEFORE INSERT OR UPDATE OF expensecurrid, rate ON public.bus_expense FOR EACH ROW EXECUTE FUNCTION public.fee_base_rate_one();

--
-- Name: bus_expense bus_expense_delete_lines; Type: TRIGGER; Schema: public; Owner: -
--

CREATE TRIGGER bus_expense_delete_lines AFTER UPDATE OF bdelflag ON public.bus_expense FOR EACH ROW WHEN (((new.bdelflag = 1) AND (old.bdelflag = 0))) EXECUTE FUNCTION public.settle_cancel_lines();

--
-- Name: bus_expense bus_expense_keep_audit; Type: TRIGGER; Schema: public; Owner: -
--

CREATE TRIGGER bus_expense_keep_audit BEFORE UPDATE OF bauditing ON public.bus_expense FOR EACH ROW WHEN (((old.bauditing = 1) AND (new.bauditing <> 1))) EXECUTE FUNCTION public.settle_keep_audit();

--
-- Name: bus_expense bus_expense_keep_written_off; Type: TRIGGER; Schema: public; Owner: -
--

CREATE TRIGGER bus_expense_keep_written_off BEFORE UPDATE OF bdelflag ON public.bus_expense FOR EACH ROW WHEN (((new.bdelflag = 1) AND (old.bdelflag = 0))) EXECUTE FUNCTION public.fee_keep_written_off();

--
-- Name: bus_expense bus_expense_keep_written_off_delete; Type: TRIGGER; Schema: public; Owner: -
--

CREATE TRIGGER bus_expense_keep_written_off_delete BEFORE DELETE ON public.bus_expense FOR EACH ROW EXECUTE FUNCTION public.fee_keep_written_off();

--
-- Name: bus_expense bus_expense_money_frozen; Type: TRIGGER; Schema: public; Owner: -
--

CREATE TRIGGER bus_expense_money_frozen BEFORE UPDATE OF expensesum, amount, unitprice, expensecurrid, rate, balanceunitid, binorout ON public.bus_expense FOR EACH ROW EXECUTE FUNCTION public.fee_money_frozen();

--
-- Name: bus_expense bus_expense_occur_date_a_day; Type: TRIGGER; Schema: public; Owner: -
--

CREATE TRIGGER bus_expense_occur_date_a_day BEFORE INSERT ON public.bus_expense FOR EACH ROW EXECUTE FUNCTION public.fee_occur_date_a_day();

--
-- Name: bus_expense bus_expense_occur_date_a_day_changed; Type: TRIGGER; Schema: public; Owner: -
--

CREATE TRIGGER bus_expense_occur_date_a_day_changed BEFORE UPDATE OF occurdate ON public.bus_expense FOR EACH ROW WHEN ((new.occurdate IS DISTINCT FROM old.occurdate)) EXECUTE FUNCTION public.fee_occur_date_a_day();

--
-- Name: bus_expense bus_expense_rules; Type: TRIGGER; Schema: public; Owner: -
--

CREATE TRIGGER bus_expense_rules AFTER UPDATE OF accountid, invoicenumber, bdelflag, balanceunitid ON public.bus_expense FOR EACH ROW WHEN (((old.accountid IS DISTINCT FROM new.accountid) OR (old.invoicenumber IS DISTINCT FROM new.invoicenumber) OR (old.bdelflag IS DISTINCT FROM new.bdelflag) OR (old.balanceunitid IS DISTINCT FROM new.balanceunitid))) EXECUTE FUNCTION public.settle_line_rules();

--
-- Name: bus_expense bus_expense_statement_direction; Type: TRIGGER; Schema: public; Owner: -
--

CREATE TRIGGER bus_expense_statement_direction AFTER UPDATE OF binorout ON public.bus_expense FOR EACH ROW WHEN ((old.binorout IS DISTINCT FROM new.binorout)) EXECUTE FUNCTION public.statement_lines_follow_fee();

--
-- Name: bus_expense bus_expense_sum_guard_insert; Type: TRIGGER; Schema: public; Owner: -
--

CREATE TRIGGER bus_expense_sum_guard_insert BEFORE INSERT ON public.bus_expense FOR EACH ROW WHEN ((new.apportionamount IS DISTINCT FROM (0)::numeric)) EXECUTE FUNCTION public.settle_fee_sum_guard();

--
-- Name: bus_expense bus_expense_sum_guard_update; Type: TRIGGER; Schema: public; Owner: -
--

CREATE TRIGGER bus_expense_sum_guard_update BEFORE UPDATE OF apportionamount ON public.bus_expense FOR EACH ROW WHEN (((new.apportionamount IS DISTINCT FROM old.apportionamount) AND (NOT ((pg_trigger_depth() > 0) AND (CURRENT_USER = 'vantorra'::name))))) EXECUTE FUNCTION public.settle_fee_sum_guard();

--
-- Name: bus_income bus_income_amount_guard; Type: TRIGGER; Schema: public; Owner: -
--

CREATE TRIGGER bus_income_amount_guard BEFORE UPDATE OF incomeamount ON public.bus_income FOR EACH ROW WHEN (((new.incomeamount IS DISTINCT FROM old.incomeamount) AND (new.apportionamount <> (0)::numeric))) EXECUTE FUNCTION public.settle_amount_guard();

--
-- Name: bus_income bus_income_holds_money; Type: TRIGGER; Schema: public; Owner: -
--

CREATE TRIGGER bus_income_holds_money BEFORE INSERT OR UPDATE OF incomeamount, delflag ON public.bus_income FOR EACH ROW WHEN (((new.delflag = 0) AND (abs(COALESCE(new.incomeamount, (0)::numeric)) < 0.01))) EXECUTE FUNCTION public.receipt_holds_money();

--
-- Name: bus_income bus_income_keep_written_off; Type: TRIGGER; Schema: public; Owner: -
--

CREATE TRIGGER bus_income_keep_written_off BEFORE UPDATE OF balancecoid, currid, incometype ON public.bus_income FOR EACH ROW WHEN ((((old.balancecoid IS DISTINCT FROM new.balancecoid) OR (old.currid IS DISTINCT FROM new.currid)) OR (old.incometype IS DISTINCT FROM new.incometype))) EXECUTE FUNCTION public.settle_keep_receipt();

--
-- Name: bus_income bus_income_sum_guard_insert; Type: TRIGGER; Schema: public; Owner: -
--

CREATE TRIGGER bus_income_sum_guard_insert BEFORE INSERT ON public.bus_income FOR EACH ROW WHEN ((new.apportionamount IS DISTINCT FROM (0)::numeric)) EXECUTE FUNCTION public.settle_income_sum_guard();

--
-- Name: bus_income bus_income_sum_guard_update; Type: TRIGGER; Schema: public; Owner: -
--

CREATE TRIGGER bus_income_sum_guard_update BEFORE UPDATE OF apportionamount ON public.bus_income FOR EACH ROW WHEN (((new.apportionamount IS DISTINCT FROM old.apportionamount) AND (NOT ((pg_trigger_depth() > 0) AND (CURRENT_USER = 'vantorra'::name))))) EXECUTE FUNCTION public.settle_income_sum_guard();

--
-- Name: bus_income bus_income_void_lines; Type: TRIGGER; Schema: public; Owner: -
--

CREATE TRIGGER bus_income_void_lines AFTER UPDATE OF delflag ON public.bus_income FOR EACH ROW WHEN (((new.delflag = 1) AND (old.delflag = 0))) EXECUTE FUNCTION public.settle_cancel_lines();

--
-- Name: bus_invoice bus_invoice_currency_required; Type: TRIGGER; Schema: public; Owner: -
--

CREATE TRIGGER bus_invoice_currency_required BEFORE INSERT OR UPDATE OF invoicecurrtype ON public.bus_invoice FOR EACH ROW EXECUTE FUNCTION public.document_currency_required('invoicecurrtype');

--
-- Name: bus_invoice bus_invoice_rules; Type: TRIGGER; Schema: public; Owner: -
--

CREATE TRIGGER bus_invoice_rules AFTER INSERT OR UPDATE OF delflag, invoiceid ON public.bus_invoice FOR EACH ROW EXECUTE FUNCTION public.settle_line_rules();

--
-- Name: bus_invoiceexpense bus_invoiceexpense_locks_fee; Type: TRIGGER; Schema: public; Owner: -
--

CREATE TRIGGER bus_invoiceexpense_locks_fee BEFORE INSERT OR UPDATE OF aid, expenseid, delflag ON public.bus_invoiceexpense FOR EACH ROW EXECUTE FUNCTION public.invoice_link_locks_fee();

--
-- Name: bus_invoiceexpense bus_invoiceexpense_released_delete; Type: TRIGGER; Schema: public; Owner: -
--

CREATE TRIGGER bus_invoiceexpense_released_delete AFTER DELETE ON public.bus_invoiceexpense REFERENCING OLD TABLE AS released_old FOR EACH STATEMENT EXECUTE FUNCTION public.invoice_links_released();

--
-- Name: bus_invoiceexpense bus_invoiceexpense_released_update; Type: TRIGGER; Schema: public; Owner: -
--

CREATE TRIGGER bus_invoiceexpense_released_update AFTER UPDATE ON public.bus_invoiceexpense REFERENCING OLD TABLE AS released_old NEW TABLE AS released_new FOR EACH STATEMENT EXECUTE FUNCTION public.invoice_links_released();

--
-- Name: bus_invoiceexpense bus_invoiceexpense_rules; Type: TRIGGER; Schema: public; Owner: -
--

CREATE TRIGGER bus_invoiceexpense_rules AFTER UPDATE OF aid, expenseid, delflag ON public.bus_invoiceexpense FOR EACH ROW EXECUTE FUNCTION public.settle_line_rules();

--
-- Name: bus_invoiceexpense bus_invoiceexpense_rules_del; Type: TRIGGER; Schema: public; Owner: -
--

CREATE TRIGGER bus_invoiceexpense_rules_del AFTER DELETE ON public.bus_invoiceexpense REFERENCING OLD TABLE AS old_rows FOR EACH STATEMENT EXECUTE FUNCTION public.settle_mark_lines();

--
-- Name: bus_invoiceexpense bus_invoiceexpense_rules_ins; Type: TRIGGER; Schema: public; Owner: -
--

CREATE TRIGGER bus_invoiceexpense_rules_ins AFTER INSERT ON public.bus_invoiceexpense REFERENCING NEW TABLE AS new_rows FOR EACH STATEMENT EXECUTE FUNCTION public.settle_mark_lines();

--
-- Name: bus_invoiceexpesnecal bus_invoiceexpesnecal_adds_up; Type: TRIGGER; Schema: public; Owner: -
--

CREATE TRIGGER bus_invoiceexpesnecal_adds_up BEFORE INSERT OR UPDATE OF hzje1, calamount, delflag ON public.bus_invoiceexpesnecal FOR EACH ROW EXECUTE FUNCTION public.invoice_block_check();

--
-- Name: bus_statementaccount bus_statementaccount_convert_lines; Type: TRIGGER; Schema: public; Owner: -
--

CREATE TRIGGER bus_statementaccount_convert_lines AFTER UPDATE OF operatordate, accountcurr ON public.bus_statementaccount FOR EACH ROW WHEN (((new.delflag = 0) AND (((old.operatordate)::date IS DISTINCT FROM (new.operatordate)::date) OR (old.accountcurr IS DISTINCT FROM new.accountcurr)))) EXECUTE FUNCTION public.settle_header_fill_lines();

--
-- Name: bus_statementaccount bus_statementaccount_currency_required; Type: TRIGGER; Schema: public; Owner: -
--

CREATE TRIGGER bus_statementaccount_currency_required BEFORE INSERT OR UPDATE OF accountcurr ON public.bus_statementaccount FOR EACH ROW EXECUTE FUNCTION public.document_currency_required('accountcurr');

--
-- Name: bus_statementaccount bus_statementaccount_fill_lines; Type: TRIGGER; Schema: public; Owner: -
--

CREATE TRIGGER bus_statementaccount_fill_lines AFTER INSERT ON public.bus_statementaccount FOR EACH ROW WHEN ((new.delflag = 0)) EXECUTE FUNCTION public.settle_header_fill_lines();

--
-- Name: bus_statementaccount bus_statementaccount_hold_rates; Type: TRIGGER; Schema: public; Owner: -
--

CREATE TRIGGER bus_statementaccount_hold_rates BEFORE INSERT OR UPDATE OF accountcurr, operatordate ON public.bus_statementaccount FOR EACH STATEMENT EXECUTE FUNCTION public.settle_hold_rates();

--
-- Name: bus_statementaccount bus_statementaccount_rules; Type: TRIGGER; Schema: public; Owner: -
--

CREATE TRIGGER bus_statementaccount_rules AFTER INSERT OR UPDATE OF delflag, balancecono ON public.bus_statementaccount FOR EACH ROW EXECUTE FUNCTION public.settle_line_rules();

--
-- Name: bus_statementaccount bus_statementaccount_total_from_lines; Type: TRIGGER; Schema: public; Owner: -
--

CREATE TRIGGER bus_statementaccount_total_from_lines BEFORE INSERT OR UPDATE OF accountamount, accounttype, delflag ON public.bus_statementaccount FOR EACH ROW EXECUTE FUNCTION public.settle_header_total();

--
-- Name: bus_statementaccountdetail bus_statementaccountdetail_direction; Type: TRIGGER; Schema: public; Owner: -
--

CREATE TRIGGER bus_statementaccountdetail_direction BEFORE INSERT OR UPDATE OF sz, expenseid, bdelflag ON public.bus_statementaccountdetail FOR EACH ROW EXECUTE FUNCTION public.statement_line_direction();

--
-- Name: bus_statementaccountdetail bus_statementaccountdetail_fill_amounts_ins; Type: TRIGGER; Schema: public; Owner: -
--

CREATE TRIGGER bus_statementaccountdetail_fill_amounts_ins AFTER INSERT ON public.bus_statementaccountdetail REFERENCING NEW TABLE AS new_rows FOR EACH STATEMENT EXECUTE FUNCTION public.settle_lines_fill_inserted();

--
-- Name: bus_statementaccountdetail bus_statementaccountdetail_fill_amounts_upd; Type: TRIGGER; Schema: public; Owner: -
--

CREATE TRIGGER bus_statementaccountdetail_fill_amounts_upd AFTER UPDATE ON public.bus_statementaccountdetail REFERENCING OLD TABLE AS old_rows NEW TABLE AS new_rows FOR EACH STATEMENT EXECUTE FUNCTION public.settle_lines_fill_updated();

--
-- Name: bus_statementaccountdetail bus_statementaccountdetail_hold_rates; Type: TRIGGER; Schema: public; Owner: -
--

CREATE TRIGGER bus_statementaccountdetail_hold_rates BEFORE INSERT OR UPDATE ON public.bus_statementaccountdetail FOR EACH STATEMENT EXECUTE FUNCTION public.settle_hold_rates();

--
-- Name: bus_statementaccountdetail bus_statementaccountdetail_mark_total_del; Type: TRIGGER; Schema: public; Owner: -
--

CREATE TRIGGER bus_statementaccountdetail_mark_total_del AFTER DELETE ON public.bus_statementaccountdetail REFERENCING OLD TABLE AS old_rows FOR EACH STATEMENT EXECUTE FUNCTION public.settle_total_mark_lines();

--
-- Name: bus_statementaccountdetail bus_statementaccountdetail_mark_total_ins; Type: TRIGGER; Schema: public; Owner: -
--

CREATE TRIGGER bus_statementaccountdetail_mark_total_ins AFTER INSERT ON public.bus_statementaccountdetail REFERENCING NEW TABLE AS new_rows FOR EACH STATEMENT EXECUTE FUNCTION public.settle_total_mark_lines();

--
-- Name: bus_statementaccountdetail bus_statementaccountdetail_mark_total_upd; Type: TRIGGER; Schema: public; Owner: -
--

CREATE TRIGGER bus_statementaccountdetail_mark_total_upd AFTER UPDATE ON public.bus_statementaccountdetail REFERENCING OLD TABLE AS old_rows NEW TABLE AS new_rows FOR EACH STATEMENT EXECUTE FUNCTION public.settle_total_mark_lines();

--
-- Name: bus_statementaccountdetail bus_statementaccountdetail_rules; Type: TRIGGER; Schema: public; Owner: -
--

CREATE TRIGGER bus_statementaccountdetail_rules AFTER UPDATE OF accountid, expenseid, bdelflag ON public.bus_statementaccountdetail FOR EACH ROW EXECUTE FUNCTION public.settle_line_rules();

--
-- Name: bus_statementaccountdetail bus_statementaccountdetail_rules_del; Type: TRIGGER; Schema: public; Owner: -
--

CREATE TRIGGER bus_statementaccountdetail_rules_del AFTER DELETE ON public.bus_statementaccountdetail REFERENCING OLD TABLE AS old_rows FOR EACH STATEMENT EXECUTE FUNCTION public.settle_mark_lines();

--
-- Name: bus_statementaccountdetail bus_statementaccountdetail_rules_ins; Type: TRIGGER; Schema: public; Owner: -
--

CREATE TRIGGER bus_statementaccountdetail_rules_ins AFTER INSERT ON public.bus_statementaccountdetail REFERENCING NEW TABLE AS new_rows FOR EACH STATEMENT EXECUTE FUNCTION public.settle_mark_lines();

--
-- Name: c_hycclphwmx c_hycclphwmx_number; Type: TRIGGER; Schema: public; Owner: -
--

CREATE TRIGGER c_hycclphwmx_number BEFORE INSERT ON public.c_hycclphwmx FOR EACH ROW EXECUTE FUNCTION public.c_hycclphwmx_number();

--
-- Name: e_bjmx e_bjmx_live_rate; Type: TRIGGER; Schema: public; Owner: -
--

CREATE TRIGGER e_bjmx_live_rate BEFORE INSERT OR UPDATE OF bh ON public.e_bjmx FOR EACH ROW EXECUTE FUNCTION public.quote_line_live_rate();

--
-- Name: f_jzmx f_jzmx_keep_closed_del; Type: TRIGGER; Schema: public; Owner: -
--

CREATE TRIGGER f_jzmx_keep_closed_del AFTER DELETE ON public.f_jzmx REFERENCING OLD TABLE AS old_rows FOR EACH STATEMENT EXECUTE FUNCTION public.f_jzmx_keep_closed();

--
-- Name: f_jzmx f_jzmx_keep_closed_ins; Type: TRIGGER; Schema: public; Owner: -
--

CREATE TRIGGER f_jzmx_keep_closed_ins AFTER INSERT ON public.f_jzmx REFERENCING NEW TABLE AS new_rows FOR EACH STATEMENT EXECUTE FUNCTION public.f_jzmx_keep_closed();

--
-- Name: f_jzmx f_jzmx_keep_closed_upd; Type: TRIGGER; Schema: public; Owner: -
--

CREATE TRIGGER f_jzmx_keep_closed_upd AFTER UPDATE ON public.f_jzmx REFERENCING OLD TABLE AS old_rows NEW TABLE AS new_rows FOR EACH STATEMENT EXECUTE FUNCTION public.f_jzmx_keep_closed();

--
-- Name: f_jzmx f_jzmx_mark_balances_del; Type: TRIGGER; Schema: public; Owner: -
--

CREATE TRIGGER f_jzmx_mark_balances_del AFTER DELETE ON public.f_jzmx REFERENCING OLD TABLE AS old_rows FOR EACH STATEMENT EXECUTE FUNCTION public.f_jzmx_mark_balances();

--
-- Name: f_jzmx f_jzmx_mark_balances_ins; Type: TRIGGER; Schema: public; Owner: -
--

CREATE TRIGGER f_jzmx_mark_balances_ins AFTER INSERT ON public.f_jzmx REFERENCING NEW TABLE AS new_rows FOR EACH STATEMENT EXECUTE FUNCTION public.f_jzmx_mark_balances();

--
-- Name: f_jzmx f_jzmx_mark_balances_truncate; Type: TRIGGER; Schema: public; Owner: -
--

CREATE TRIGGER f_jzmx_mark_balances_truncate AFTER TRUNCATE ON public.f_jzmx FOR EACH STATEMENT EXECUTE FUNCTION public.f_jzmx_mark_all_balances();

--
-- Name: f_jzmx f_jzmx_mark_balances_upd; Type: TRIGGER; Schema: public; Owner: -
--

CREATE TRIGGER f_jzmx_mark_balances_upd AFTER UPDATE ON public.f_jzmx REFERENCING OLD TABLE AS old_rows NEW TABLE AS new_rows FOR EACH STATEMENT EXECUTE FUNCTION public.f_jzmx_mark_balances();

--
-- Name: f_jzmx f_jzmx_period_exists_ins; Type: TRIGGER; Schema: public; Owner: -
--

CREATE TRIGGER f_jzmx_period_exists_ins AFTER INSERT ON public.f_jzmx REFERENCING NEW TABLE AS new_rows FOR EACH STATEMENT EXECUTE FUNCTION public.f_jzmx_period_exists();

--
-- Name: f_jzmx f_jzmx_period_exists_upd; Type: TRIGGER; Schema: public; Owner: -
--

CREATE TRIGGER f_jzmx_period_exists_upd AFTER UPDATE ON public.f_jzmx REFERENCING NEW TABLE AS new_rows FOR EACH STATEMENT EXECUTE FUNCTION public.f_jzmx_period_exists();

--
-- Name: f_kjq f_kjq_keep_balanced_del; Type: TRIGGER; Schema: public; Owner: -
--

CREATE TRIGGER f_kjq_keep_balanced_del AFTER DELETE ON public.f_kjq REFERENCING OLD TABLE AS old_rows FOR EACH STATEMENT EXECUTE FUNCTION public.f_kjq_keep_balanced();

--
-- Name: f_kjq f_kjq_keep_balanced_upd; Type: TRIGGER; Schema: public; Owner: -
--

CREATE TRIGGER f_kjq_keep_balanced_upd AFTER UPDATE ON public.f_kjq REFERENCING OLD TABLE AS old_rows NEW TABLE AS new_rows FOR EACH STATEMENT EXECUTE FUNCTION public.f_kjq_keep_balanced();

--
-- Name: f_km f_km_keep_carried; Type: TRIGGER; Schema: public; Owner: -
--

CREATE TRIGGER f_km_keep_carried BEFORE DELETE OR UPDATE OF kmdm ON public.f_km FOR EACH ROW EXECUTE FUNCTION public.f_km_keep_carried();

--
-- Name: f_km f_km_keep_category; Type: TRIGGER; Schema: public; Owner: -
--

CREATE TRIGGER f_km_keep_category BEFORE UPDATE OF kmlb ON public.f_km FOR EACH ROW WHEN ((old.kmlb IS DISTINCT FROM new.kmlb)) EXECUTE FUNCTION public.f_km_keep_category();

--
-- Name: f_km f_km_keep_closed_opening; Type: TRIGGER; Schema: public; Owner: -
--

CREATE TRIGGER f_km_keep_closed_opening BEFORE UPDATE OF csz ON public.f_km FOR EACH ROW EXECUTE FUNCTION public.f_km_keep_closed_opening();

--
-- Name: f_km f_km_keep_used; Type: TRIGGER; Schema: public; Owner: -
--

CREATE TRIGGER f_km_keep_used BEFORE DELETE OR UPDATE ON public.f_km FOR EACH ROW EXECUTE FUNCTION public.f_km_keep_used();

--
-- Name: f_km f_km_mark_balances; Type: TRIGGER; Schema: public; Owner: -
--

CREATE TRIGGER f_km_mark_balances AFTER INSERT OR DELETE OR UPDATE OF kmdm, kmlb, csz ON public.f_km FOR EACH STATEMENT EXECUTE FUNCTION public.f_jzmx_mark_all_balances();

--
-- Name: f_km f_km_mark_balances_truncate; Type: TRIGGER; Schema: public; Owner: -
--

CREATE TRIGGER f_km_mark_balances_truncate AFTER TRUNCATE ON public.f_km FOR EACH STATEMENT EXECUTE FUNCTION public.f_jzmx_mark_all_balances();

--
-- Name: f_kmlb f_kmlb_keep_name; Type: TRIGGER; Schema: public; Owner: -
--

CREATE TRIGGER f_kmlb_keep_name BEFORE UPDATE OF lbmc ON public.f_kmlb FOR EACH ROW WHEN ((old.lbmc IS DISTINCT FROM new.lbmc)) EXECUTE FUNCTION public.f_kmlb_keep_side('名称');

--
-- Name: f_kmlb f_kmlb_keep_side; Type: TRIGGER; Schema: public; Owner: -
--

CREATE TRIGGER f_kmlb_keep_side BEFORE UPDATE OF lbdm ON public.f_kmlb FOR EACH ROW WHEN ((old.lbdm IS DISTINCT FROM new.lbdm)) EXECUTE FUNCTION public.f_kmlb_keep_side();

--
-- Name: f_kmlb f_kmlb_mark_balances; Type: TRIGGER; Schema: public; Owner: -
--

CREATE TRIGGER f_kmlb_mark_balances AFTER INSERT OR DELETE OR UPDATE OF lbdm, lbmc ON public.f_kmlb FOR EACH STATEMENT EXECUTE FUNCTION public.f_jzmx_mark_all_balances();

--
-- Name: f_kmlb f_kmlb_mark_balances_truncate; Type: TRIGGER; Schema: public; Owner: -
--

CREATE TRIGGER f_kmlb_mark_balances_truncate AFTER TRUNCATE ON public.f_kmlb FOR EACH STATEMENT EXECUTE FUNCTION public.f_jzmx_mark_all_balances();

--
-- Name: f_pz f_pz_balanced_lines; Type: TRIGGER; Schema: public; Owner: -
--

CREATE TRIGGER f_pz_balanced_lines AFTER INSERT OR UPDATE OF pzbh, jfhj, dfhj ON public.f_pz FOR EACH ROW EXECUTE FUNCTION public.f_pz_balanced_rule();

--
-- Name: f_pz f_pz_keep_audited; Type: TRIGGER; Schema: public; Owner: -
--

CREATE TRIGGER f_pz_keep_audited BEFORE UPDATE ON public.f_pz FOR EACH ROW WHEN (((old.sh = 1) AND ((((((((((old.pzbh IS DISTINCT FROM new.pzbh) OR (old.kjq IS DISTINCT FROM new.kjq)) OR (old.cjr IS DISTINCT FROM new.cjr)) OR (old.cjsj IS DISTINCT FROM new.cjsj)) OR (old.pzzy IS DISTINCT FROM new.pzzy)) OR (old.jfhj IS DISTINCT FROM new.jfhj)) OR (old.dfhj IS DISTINCT FROM new.dfhj)) OR (old.zt IS DISTINCT FROM new.zt)) OR (old.zfr IS DISTINCT FROM new.zfr)) OR (old.zfsj IS DISTINCT FROM new.zfsj)))) EXECUTE FUNCTION public.f_pz_keep_audited();

--
-- Name: f_pz f_pz_keep_audited_delete; Type: TRIGGER; Schema: public; Owner: -
--

CREATE TRIGGER f_pz_keep_audited_delete BEFORE DELETE ON public.f_pz FOR EACH ROW WHEN ((old.sh = 1)) EXECUTE FUNCTION public.f_pz_keep_audited();

--
-- Name: f_pz f_pz_keep_closed; Type: TRIGGER; Schema: public; Owner: -
--

CREATE TRIGGER f_pz_keep_closed BEFORE INSERT OR DELETE OR UPDATE ON public.f_pz FOR EACH ROW EXECUTE FUNCTION public.f_pz_keep_closed();

--
-- Name: f_pz f_pz_mark_balances_del; Type: TRIGGER; Schema: public; Owner: -
--

CREATE TRIGGER f_pz_mark_balances_del AFTER DELETE ON public.f_pz REFERENCING OLD TABLE AS old_rows FOR EACH STATEMENT EXECUTE FUNCTION public.f_pz_mark_balances();

--
-- Name: f_pz f_pz_mark_balances_ins; Type: TRIGGER; Schema: public; Owner: -
--

CREATE TRIGGER f_pz_mark_balances_ins AFTER INSERT ON public.f_pz REFERENCING NEW TABLE AS new_rows FOR EACH STATEMENT EXECUTE FUNCTION public.f_pz_mark_balances();

--
-- Name: f_pz f_pz_mark_balances_truncate; Type: TRIGGER; Schema: public; Owner: -
--

CREATE TRIGGER f_pz_mark_balances_truncate AFTER TRUNCATE ON public.f_pz FOR EACH STATEMENT EXECUTE FUNCTION public.f_jzmx_mark_all_balances();

--
-- Name: f_pz f_pz_mark_balances_upd; Type: TRIGGER; Schema: public; Owner: -
--

CREATE TRIGGER f_pz_mark_balances_upd AFTER UPDATE ON public.f_pz REFERENCING OLD TABLE AS old_rows NEW TABLE AS new_rows FOR EACH STATEMENT EXECUTE FUNCTION public.f_pz_mark_balances();

--
-- Name: f_pzmx f_pzmx_balanced_lines; Type: TRIGGER; Schema: public; Owner: -
--

CREATE TRIGGER f_pzmx_balanced_lines AFTER UPDATE OF pzbh, jfje, dfje, zt ON public.f_pzmx FOR EACH ROW EXECUTE FUNCTION public.f_pz_balanced_rule();

--
-- Name: f_pzmx f_pzmx_balanced_lines_del; Type: TRIGGER; Schema: public; Owner: -
--

CREATE TRIGGER f_pzmx_balanced_lines_del AFTER DELETE ON public.f_pzmx REFERENCING OLD TABLE AS old_rows FOR EACH STATEMENT EXECUTE FUNCTION public.settle_mark_lines();

--
-- Name: f_pzmx f_pzmx_balanced_lines_ins; Type: TRIGGER; Schema: public; Owner: -
--

CREATE TRIGGER f_pzmx_balanced_lines_ins AFTER INSERT ON public.f_pzmx REFERENCING NEW TABLE AS new_rows FOR EACH STATEMENT EXECUTE FUNCTION public.settle_mark_lines();

--
-- Name: f_pzmx f_pzmx_check_account; Type: TRIGGER; Schema: public; Owner: -
--

CREATE TRIGGER f_pzmx_check_account BEFORE INSERT OR UPDATE ON public.f_pzmx FOR EACH ROW EXECUTE FUNCTION public.f_pzmx_check_account();

--
-- Name: f_pzmx f_pzmx_keep_closed; Type: TRIGGER; Schema: public; Owner: -
--

CREATE TRIGGER f_pzmx_keep_closed BEFORE INSERT OR DELETE OR UPDATE ON public.f_pzmx FOR EACH ROW EXECUTE FUNCTION public.f_pzmx_keep_closed();

--
-- Name: f_pzmx f_pzmx_mark_balances_del; Type: TRIGGER; Schema: public; Owner: -
--

CREATE TRIGGER f_pzmx_mark_balances_del AFTER DELETE ON public.f_pzmx REFERENCING OLD TABLE AS old_rows FOR EACH STATEMENT EXECUTE FUNCTION public.f_pzmx_mark_balances();

--
-- Name: f_pzmx f_pzmx_mark_balances_ins; Type: TRIGGER; Schema: public; Owner: -
--

CREATE TRIGGER f_pzmx_mark_balances_ins AFTER INSERT ON public.f_pzmx REFERENCING NEW TABLE AS new_rows FOR EACH STATEMENT EXECUTE FUNCTION public.f_pzmx_mark_balances();

--
-- Name: f_pzmx f_pzmx_mark_balances_truncate; Type: TRIGGER; Schema: public; Owner: -
--

CREATE TRIGGER f_pzmx_mark_balances_truncate AFTER TRUNCATE ON public.f_pzmx FOR EACH STATEMENT EXECUTE FUNCTION public.f_jzmx_mark_all_balances();

--
-- Name: f_pzmx f_pzmx_mark_balances_upd; Type: TRIGGER; Schema: public; Owner: -
--

CREATE TRIGGER f_pzmx_mark_balances_upd AFTER UPDATE ON public.f_pzmx REFERENCING OLD TABLE AS old_rows NEW TABLE AS new_rows FOR EACH STATEMENT EXECUTE FUNCTION public.f_pzmx_mark_balances();

--
-- Name: inf_baseinf inf_baseinf_keep_ledger; Type: TRIGGER; Schema: public; Owner: -
--

CREATE TRIGGER inf_baseinf_keep_ledger BEFORE INSERT OR DELETE OR UPDATE ON public.inf_baseinf FOR EACH ROW EXECUTE FUNCTION public.inf_baseinf_keep_ledger();

--
-- Name: inf_currencykind inf_currencykind_one_base; Type: TRIGGER; Schema: public; Owner: -
--

CREATE CONSTRAINT TRIGGER inf_currencykind_one_base AFTER INSERT OR DELETE OR UPDATE ON public.inf_currencykind DEFERRABLE INITIALLY DEFERRED FOR EACH ROW EXECUTE FUNCTION public.inf_currencykind_check_base();

--
-- Name: inf_exchangerate inf_exchangerate_check_period; Type: TRIGGER; Schema: public; Owner: -
--

CREATE TRIGGER inf_exchangerate_check_period BEFORE INSERT OR UPDATE OF ycur, scur, inuredate, lapsedate ON public.inf_exchangerate FOR EACH ROW EXECUTE FUNCTION public.inf_exchangerate_check_period();

--
-- Name: info_expensetype info_expensetype_fill_keys; Type: TRIGGER; Schema: public; Owner: -
--

CREATE TRIGGER info_expensetype_fill_keys BEFORE INSERT OR UPDATE ON public.info_expensetype FOR EACH ROW EXECUTE FUNCTION public.info_expensetype_fill_keys();

--
-- Name: vt_account_set_session vt_account_set_session_check; Type: TRIGGER; Schema: public; Owner: -
--

CREATE TRIGGER vt_account_set_session_check BEFORE INSERT OR UPDATE ON public.vt_account_set_session FOR EACH ROW EXECUTE FUNCTION public.vt_account_set_session_check();

--
-- Name: settle_check_marks settle_check_marks_check; Type: TRIGGER; Schema: vt_internal; Owner: -
--

CREATE CONSTRAINT TRIGGER settle_check_marks_check AFTER INSERT ON vt_internal.settle_check_marks DEFERRABLE INITIALLY DEFERRED FOR EACH ROW EXECUTE FUNCTION public.settle_check_marked();

--
-- Name: settle_total_marks settle_total_marks_refresh; Type: TRIGGER; Schema: vt_internal; Owner: -
--

CREATE CONSTRAINT TRIGGER settle_total_marks_refresh AFTER INSERT ON vt_internal.settle_total_marks DEFERRABLE INITIALLY DEFERRED FOR EACH ROW EXECUTE FUNCTION public.settle_total_refresh_marked();

--
-- Name: a_cmz a_cmz_job_fk; Type: FK CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.a_cmz
    ADD CONSTRAINT a_cmz_job_fk FOREIGN KEY (ywlsh) REFERENCES public.a_gzzb(ywlsh) DEFERRABLE INITIALLY DEFERRED;

--
-- Name: a_fwxx a_fwxx_job_fk; Type: FK CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.a_fwxx
    ADD CONSTRAINT a_fwxx_job_fk FOREIGN KEY (ywlsh) REFERENCES public.a_gzzb(ywlsh) DEFERRABLE INITIALLY DEFERRED;

--
-- Name: a_fyxx2 a_fyxx2_job_fk; Type: FK CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.a_fyxx2
    ADD CONSTRAINT a_fyxx2_job_fk FOREIGN KEY (ywlsh) REFERENCES public.a_gzzb(ywlsh) DEFERRABLE INITIALLY DEFERRED;

--
-- Name: a_gzhfj a_gzhfj_job_fk; Type: FK CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.a_gzhfj
    ADD CONSTRAINT a_gzhfj_job_fk FOREIGN KEY (ywlsh) REFERENCES public.a_gzzb(ywlsh) DEFERRABLE INITIALLY DEFERRED;

--
-- Name: a_gzhfj_no a_gzhfj_no_ywlsh_fkey; Type: FK CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.a_gzhfj_no
    ADD CONSTRAINT a_gzhfj_no_ywlsh_fkey FOREIGN KEY (ywlsh) REFERENCES public.a_gzzb(ywlsh) ON DELETE CASCADE;

--
-- Name: a_hqgk a_hqgk_area_fk; Type: FK CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.a_hqgk
    ADD CONSTRAINT a_hqgk_area_fk FOREIGN KEY (khbm, hq) REFERENCES public.a_hqmc(khbm, hqmc) ON DELETE CASCADE DEFERRABLE INITIALLY DEFERRED;

--
-- Name: a_kygzhztgxjl a_kygzhztgxjl_job_fk; Type: FK CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.a_kygzhztgxjl
    ADD CONSTRAINT a_kygzhztgxjl_job_fk FOREIGN KEY (gzh) REFERENCES public.a_gzzb(ywlsh) DEFERRABLE INITIALLY DEFERRED;

--
-- Name: a_mawb2hawb a_mawb2hawb_job_fk; Type: FK CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.a_mawb2hawb
    ADD CONSTRAINT a_mawb2hawb_job_fk FOREIGN KEY (ywlsh) REFERENCES public.a_gzzb(ywlsh) DEFERRABLE INITIALLY DEFERRED;

--
-- Name: a_qtxx a_qtxx_job_fk; Type: FK CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.a_qtxx
    ADD CONSTRAINT a_qtxx_job_fk FOREIGN KEY (ywlsh) REFERENCES public.a_gzzb(ywlsh) DEFERRABLE INITIALLY DEFERRED;

--
-- Name: a_wtjh2 a_wtjh2_job_fk; Type: FK CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.a_wtjh2
    ADD CONSTRAINT a_wtjh2_job_fk FOREIGN KEY (ywlsh) REFERENCES public.a_gzzb(ywlsh) DEFERRABLE INITIALLY DEFERRED;

--
-- Name: bus_accountdetail bus_accountdetail_bill; Type: FK CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.bus_accountdetail
    ADD CONSTRAINT bus_accountdetail_bill FOREIGN KEY (accountid) REFERENCES public.bus_account(accountid) DEFERRABLE INITIALLY DEFERRED;

--
-- Name: bus_accountdetail bus_accountdetail_fee; Type: FK CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.bus_accountdetail
    ADD CONSTRAINT bus_accountdetail_fee FOREIGN KEY (expenseid) REFERENCES public.bus_expense(expenseid) DEFERRABLE INITIALLY DEFERRED;

--
-- Name: bus_apportion bus_apportion_bus_aid_fkey; Type: FK CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.bus_apportion
    ADD CONSTRAINT bus_apportion_bus_aid_fkey FOREIGN KEY (bus_aid) REFERENCES public.bus_income(aid);

--
-- Name: bus_apportion bus_apportion_expenseid_fkey; Type: FK CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.bus_apportion
    ADD CONSTRAINT bus_apportion_expenseid_fkey FOREIGN KEY (expenseid) REFERENCES public.bus_expense(expenseid);

--
-- Name: bus_expense bus_expense_live_job; Type: FK CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.bus_expense
    ADD CONSTRAINT bus_expense_live_job FOREIGN KEY (live_job) REFERENCES public.a_gzzb(ywlsh) DEFERRABLE INITIALLY DEFERRED;

--
-- Name: bus_filemanager bus_filemanager_job_fk; Type: FK CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.bus_filemanager
    ADD CONSTRAINT bus_filemanager_job_fk FOREIGN KEY (jobcode) REFERENCES public.a_gzzb(ywlsh) DEFERRABLE INITIALLY DEFERRED;

--
-- Name: bus_gzhwj bus_gzhwj_document_fk; Type: FK CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.bus_gzhwj
    ADD CONSTRAINT bus_gzhwj_document_fk FOREIGN KEY (wjcode) REFERENCES public.bus_filemanager(code) ON DELETE CASCADE DEFERRABLE INITIALLY DEFERRED;

--
-- Name: bus_invoiceexpense bus_invoiceexpense_fee; Type: FK CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.bus_invoiceexpense
    ADD CONSTRAINT bus_invoiceexpense_fee FOREIGN KEY (expenseid) REFERENCES public.bus_expense(expenseid) DEFERRABLE INITIALLY DEFERRED;

--
-- Name: bus_invoiceexpense bus_invoiceexpense_invoice; Type: FK CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.bus_invoiceexpense
    ADD CONSTRAINT bus_invoiceexpense_invoice FOREIGN KEY (aid) REFERENCES public.bus_invoice(aid) DEFERRABLE INITIALLY DEFERRED;

--
-- Name: bus_pb bus_pb_member_job; Type: FK CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.bus_pb
    ADD CONSTRAINT bus_pb_member_job FOREIGN KEY (member_job) REFERENCES public.a_gzzb(ywlsh) DEFERRABLE INITIALLY DEFERRED;

--
-- Name: bus_statementaccountdetail bus_statementaccountdetail_fee; Type: FK CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.bus_statementaccountdetail
    ADD CONSTRAINT bus_statementaccountdetail_fee FOREIGN KEY (expenseid) REFERENCES public.bus_expense(expenseid) DEFERRABLE INITIALLY DEFERRED;

--
-- Name: bus_statementaccountdetail bus_statementaccountdetail_statement; Type: FK CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.bus_statementaccountdetail
    ADD CONSTRAINT bus_statementaccountdetail_statement FOREIGN KEY (accountid) REFERENCES public.bus_statementaccount(accountid) DEFERRABLE INITIALLY DEFERRED;

--
-- Name: c_hycclphwmx_no c_hycclphwmx_no_jzxxh_fkey; Type: FK CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.c_hycclphwmx_no
    ADD CONSTRAINT c_hycclphwmx_no_jzxxh_fkey FOREIGN KEY (jzxxh) REFERENCES public.c_hyczxjzxmx(jzxxh) ON DELETE CASCADE;

--
-- Name: c_hycwt c_hycwt_job_fk; Type: FK CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.c_hycwt
    ADD CONSTRAINT c_hycwt_job_fk FOREIGN KEY (ywlsh) REFERENCES public.a_gzzb(ywlsh) DEFERRABLE INITIALLY DEFERRED;

--
-- Name: c_hycywcz c_hycywcz_job_fk; Type: FK CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.c_hycywcz
    ADD CONSTRAINT c_hycywcz_job_fk FOREIGN KEY (ywlsh) REFERENCES public.a_gzzb(ywlsh) DEFERRABLE INITIALLY DEFERRED;

--
-- Name: c_hyjwt c_hyjwt_job_fk; Type: FK CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.c_hyjwt
    ADD CONSTRAINT c_hyjwt_job_fk FOREIGN KEY (ywlsh) REFERENCES public.a_gzzb(ywlsh) DEFERRABLE INITIALLY DEFERRED;

--
-- Name: f_jzmx_done f_jzmx_done_dqrq_fkey; Type: FK CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.f_jzmx_done
    ADD CONSTRAINT f_jzmx_done_dqrq_fkey FOREIGN KEY (dqrq) REFERENCES public.f_kjq(kjq) ON UPDATE CASCADE ON DELETE CASCADE;

--
-- Name: f_km f_km_kmlb_fkey; Type: FK CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.f_km
    ADD CONSTRAINT f_km_kmlb_fkey FOREIGN KEY (kmlb) REFERENCES public.f_kmlb(lbmc) ON UPDATE CASCADE;

--
-- Name: f_pz f_pz_kjq_fkey; Type: FK CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.f_pz
    ADD CONSTRAINT f_pz_kjq_fkey FOREIGN KEY (kjq) REFERENCES public.f_kjq(kjq);

--
-- Name: f_pzmx f_pzmx_pzbh_fkey; Type: FK CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.f_pzmx
    ADD CONSTRAINT f_pzmx_pzbh_fkey FOREIGN KEY (pzbh) REFERENCES public.f_pz(pzbh) ON DELETE CASCADE;

--
-- Name: inf_autoiddetail inf_autoiddetail_idtype_fkey; Type: FK CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.inf_autoiddetail
    ADD CONSTRAINT inf_autoiddetail_idtype_fkey FOREIGN KEY (idtype) REFERENCES public.inf_autoid(idtype);

--
-- Name: inf_autoidperiod inf_autoidperiod_idid_fkey; Type: FK CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.inf_autoidperiod
    ADD CONSTRAINT inf_autoidperiod_idid_fkey FOREIGN KEY (idid) REFERENCES public.inf_autoiddetail(idid) ON DELETE CASCADE;

--
-- Name: inf_busiflowstate inf_busiflowstate_busid_fkey; Type: FK CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.inf_busiflowstate
    ADD CONSTRAINT inf_busiflowstate_busid_fkey FOREIGN KEY (busid) REFERENCES public.inf_businessflow(busid);

--
-- Name: tb_grd_gridsetting_detail tb_grd_gridsetting_detail_vgridid_fkey; Type: FK CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.tb_grd_gridsetting_detail
    ADD CONSTRAINT tb_grd_gridsetting_detail_vgridid_fkey FOREIGN KEY (vgridid) REFERENCES public.tb_grd_gridsetting(vgridid) ON DELETE CASCADE;

--
-- Name: tb_sea_containerup_header tb_sea_containerup_header_job_fk; Type: FK CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.tb_sea_containerup_header
    ADD CONSTRAINT tb_sea_containerup_header_job_fk FOREIGN KEY (vywgzh) REFERENCES public.a_gzzb(ywlsh) DEFERRABLE INITIALLY DEFERRED;

--
-- Name: tb_sea_searchsetting_detail tb_sea_searchsetting_detail_vsearchid_fkey; Type: FK CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.tb_sea_searchsetting_detail
    ADD CONSTRAINT tb_sea_searchsetting_detail_vsearchid_fkey FOREIGN KEY (vsearchid) REFERENCES public.tb_sea_searchsetting(vsearchid) ON DELETE CASCADE;

--
-- Name: tb_sea_ywlsh_container_info tb_sea_ywlsh_container_info_job_fk; Type: FK CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.tb_sea_ywlsh_container_info
    ADD CONSTRAINT tb_sea_ywlsh_container_info_job_fk FOREIGN KEY (vywlsh) REFERENCES public.a_gzzb(ywlsh) DEFERRABLE INITIALLY DEFERRED;

--
-- Name: tb_sea_zxcz tb_sea_zxcz_job_fk; Type: FK CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.tb_sea_zxcz
    ADD CONSTRAINT tb_sea_zxcz_job_fk FOREIGN KEY (vywgzh) REFERENCES public.a_gzzb(ywlsh) DEFERRABLE INITIALLY DEFERRED;

--
-- PostgreSQL database dump complete
--

