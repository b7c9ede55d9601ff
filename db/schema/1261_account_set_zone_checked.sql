-- The account set's time zone is a zone name the server knows, written as
-- it stands: a blank around it makes every sign-in fail, and a POSIX offset
-- such as 'UTC+8' is read with the sign turned round (eight hours behind
-- UTC), which gives the desks the wrong day and the wrong day's rate.
CREATE FUNCTION vt_time_zone_refusal(p_zone text) RETURNS text
LANGUAGE plpgsql SET search_path = public, pg_temp SET TimeZone = 'UTC' AS $$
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
$$;

CREATE FUNCTION vt_account_set_session_check() RETURNS trigger
LANGUAGE plpgsql SET search_path = public, pg_temp AS $$
DECLARE
    v_refusal text := vt_time_zone_refusal(NEW.timezone);
BEGIN
    IF v_refusal IS NOT NULL THEN
        RAISE EXCEPTION '%', v_refusal USING ERRCODE = '22023';
    END IF;
    RETURN NEW;
END
$$;
CREATE TRIGGER vt_account_set_session_check BEFORE INSERT OR UPDATE ON vt_account_set_session
    FOR EACH ROW EXECUTE FUNCTION vt_account_set_session_check();

-- A zone recorded with blanks around a name the server knows is that name.
UPDATE vt_account_set_session SET timezone = btrim(timezone)
 WHERE timezone <> btrim(timezone) AND EXISTS (SELECT 1 FROM pg_timezone_names WHERE name = btrim(timezone));
