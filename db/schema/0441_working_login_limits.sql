-- The working login writes a password and the accounting periods' state
-- only through these functions, which run with the owner's rights and keep
-- their rules: a password is stored as a password hash, never as text or
-- empty; a period is closed and reopened in order, under the ledger lock.
CREATE FUNCTION vt_set_password(p_userid text, p_hash text) RETURNS integer
LANGUAGE plpgsql SECURITY DEFINER SET search_path = public, pg_temp AS $$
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
$$;

ALTER FUNCTION f_kjq_create_year(integer) SECURITY DEFINER SET search_path = public, pg_temp;
ALTER FUNCTION f_kjq_close(text, integer, text) SECURITY DEFINER SET search_path = public, pg_temp;
ALTER FUNCTION f_kjq_reopen(text, text) SECURITY DEFINER SET search_path = public, pg_temp;
ALTER FUNCTION f_ledger_carry_forward(text, text) SECURITY DEFINER SET search_path = public, pg_temp;
ALTER FUNCTION f_ledger_step_back(text, text) SECURITY DEFINER SET search_path = public, pg_temp;
-- The inner steps change the state without the outer checks: the owner's only.
REVOKE EXECUTE ON FUNCTION f_kjq_close_locked(text, integer, text, text, text) FROM PUBLIC;
REVOKE EXECUTE ON FUNCTION f_kjq_reopen_locked(text, text, text) FROM PUBLIC;

-- What the setup takes back from a working login after granting it the
-- tables: the password column and the periods' rows (it keeps the right to
-- lock a period row while a voucher is written, which needs a column it may
-- update). Run by the setup, as the owner.
CREATE FUNCTION vt_limit_working_login(p_role text) RETURNS void
LANGUAGE plpgsql AS $$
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
REVOKE EXECUTE ON FUNCTION vt_limit_working_login(text) FROM PUBLIC;
