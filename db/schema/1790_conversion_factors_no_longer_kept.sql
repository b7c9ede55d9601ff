-- The conversion factors kept per currency pair and day were read by the
-- bill list's written-off sums alone; since those sum each line's stored
-- conversion nothing reads them, yet every rate edit, currency edit and
-- bill save rewrote them (a rate edit of one month about 130 rows, their
-- indexes and a first plan of the whole conversion: three times the edit
-- itself). A rate edit now writes its entry only; the documents convert
-- under the rates' lock as before.
DROP TRIGGER IF EXISTS bus_account_conversion_factors_ins ON bus_account;
DROP TRIGGER IF EXISTS bus_account_conversion_factors_upd ON bus_account;
DROP TRIGGER IF EXISTS inf_currencykind_conversion_factors_del ON inf_currencykind;
DROP TRIGGER IF EXISTS inf_currencykind_conversion_factors_ins ON inf_currencykind;
DROP TRIGGER IF EXISTS inf_currencykind_conversion_factors_trunc ON inf_currencykind;
DROP TRIGGER IF EXISTS inf_currencykind_conversion_factors_upd ON inf_currencykind;
DROP TRIGGER IF EXISTS inf_exchangerate_conversion_factors_del ON inf_exchangerate;
DROP TRIGGER IF EXISTS inf_exchangerate_conversion_factors_ins ON inf_exchangerate;
DROP TRIGGER IF EXISTS inf_exchangerate_conversion_factors_trunc ON inf_exchangerate;
DROP TRIGGER IF EXISTS inf_exchangerate_conversion_factors_upd ON inf_exchangerate;
DROP FUNCTION IF EXISTS settle_conversion_factors_bills();
DROP FUNCTION IF EXISTS settle_conversion_factors_currencies();
DROP FUNCTION IF EXISTS settle_conversion_factors_rates();
DROP FUNCTION IF EXISTS settle_conversion_factors_add(citext[]);
DROP FUNCTION IF EXISTS settle_conversion_factors_recompute(citext[], date[], date[]);

CREATE OR REPLACE FUNCTION vt_limit_working_login_internal_unread(p_role text) RETURNS void
LANGUAGE plpgsql SET search_path = public, pg_temp AS $$
BEGIN
    PERFORM vt_limit_working_login_session(p_role);
    EXECUTE format('REVOKE EXECUTE ON FUNCTION vt_limit_working_login_session(text) FROM %I', p_role);
END
$$;

DROP TABLE IF EXISTS settle_conversion_factor;
