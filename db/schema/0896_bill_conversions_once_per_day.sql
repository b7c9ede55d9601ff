-- A bill's written-off figure converts each fee at the rate of the bill's
-- day. Listing every bill called the conversion once per written-off line in
-- another currency; the factors are now kept once per (currency pair, day)
-- for every bill's currency and day, and the bill sums join them. The
-- factor of a pair and day is the conversion itself (NULL where none holds),
-- refreshed whenever a rate or a currency changes; a pair or day not kept
-- (a fee currency no longer in the currency list) is converted as before.
CREATE TABLE settle_conversion_factor (
    fromcur citext NOT NULL,
    tocur   citext NOT NULL,
    day     date NOT NULL,
    factor  numeric,
    PRIMARY KEY (fromcur, tocur, day)
);

-- Every currency into the given bills' currencies on their days, where not
-- kept yet. Only under READ COMMITTED: a transaction that sees an older
-- snapshot could keep a factor of rates changed since.
CREATE FUNCTION settle_conversion_factors_add(p_bills citext[]) RETURNS void
LANGUAGE plpgsql SET search_path = public, pg_temp AS $$
BEGIN
    IF current_setting('transaction_isolation') <> 'read committed' THEN
        RETURN;
    END IF;
    INSERT INTO settle_conversion_factor (fromcur, tocur, day, factor)
    SELECT k.curid, k.accountcurr, k.day, settle_conversion(k.curid, k.accountcurr, k.day)
      FROM (SELECT DISTINCT c.curid, a.accountcurr, a.operatordate::date AS day
              FROM bus_account a
             CROSS JOIN inf_currencykind c
             WHERE a.accountid = ANY (p_bills) AND a.accountcurr IS NOT NULL AND a.operatordate IS NOT NULL
               AND c.curid <> a.accountcurr
               AND NOT EXISTS (SELECT 1 FROM settle_conversion_factor f
                                WHERE f.fromcur = c.curid AND f.tocur = a.accountcurr
                                  AND f.day = a.operatordate::date)) k
    ON CONFLICT DO NOTHING;
END
$$;

CREATE FUNCTION settle_conversion_factors_bills() RETURNS trigger
LANGUAGE plpgsql SET search_path = public, pg_temp AS $$
BEGIN
    PERFORM settle_conversion_factors_add(ARRAY(SELECT DISTINCT n.accountid FROM new_bills n));
    RETURN NULL;
END
$$;

CREATE TRIGGER bus_account_conversion_factors_ins AFTER INSERT ON bus_account
    REFERENCING NEW TABLE AS new_bills FOR EACH STATEMENT EXECUTE FUNCTION settle_conversion_factors_bills();
CREATE TRIGGER bus_account_conversion_factors_upd AFTER UPDATE ON bus_account
    REFERENCING NEW TABLE AS new_bills FOR EACH STATEMENT EXECUTE FUNCTION settle_conversion_factors_bills();

-- The kept factors that the given rates may change, computed again: a rate
-- between two currencies is read only for pairs naming one of them (direct
-- or through the base currency) and only on the days it holds. The table is
-- held first, so that a bill written meanwhile either waits and converts
-- with the new rates or is kept before and computed again here.
CREATE FUNCTION settle_conversion_factors_recompute(p_curs citext[], p_from date[], p_to date[]) RETURNS void
LANGUAGE plpgsql SET search_path = public, pg_temp AS $$
BEGIN
    -- An older snapshot would not see factors kept since it was taken.
    IF current_setting('transaction_isolation') <> 'read committed' THEN
        RAISE EXCEPTION '汇率与币种只能在读已提交（read committed）的事务中修改。' USING ERRCODE = 'P0001';
    END IF;
    LOCK TABLE settle_conversion_factor IN SHARE ROW EXCLUSIVE MODE;
    UPDATE settle_conversion_factor f SET factor = c.factor
      FROM (SELECT k.fromcur, k.tocur, k.day, settle_conversion(k.fromcur, k.tocur, k.day) AS factor
              FROM settle_conversion_factor k
             WHERE p_curs IS NULL
                OR EXISTS (SELECT 1 FROM unnest(p_curs, p_from, p_to) AS r (cur, first, last)
                            WHERE r.cur IN (k.fromcur, k.tocur)
                              AND k.day >= coalesce(r.first, '-infinity'::date)
                              AND k.day <= coalesce(r.last, 'infinity'::date))) c
     WHERE f.fromcur = c.fromcur AND f.tocur = c.tocur AND f.day = c.day AND f.factor IS DISTINCT FROM c.factor;
END
$$;

-- Each changed rate names both its currencies over the days it held or holds.
CREATE FUNCTION settle_conversion_factors_rates() RETURNS trigger
LANGUAGE plpgsql SET search_path = public, pg_temp AS $$
DECLARE
    v_curs citext[];
    v_from date[];
    v_to date[];
BEGIN
    IF TG_OP = 'TRUNCATE' THEN
        PERFORM settle_conversion_factors_recompute(NULL, NULL, NULL);
        RETURN NULL;
    END IF;
    IF TG_OP = 'INSERT' THEN
        SELECT array_agg(c), array_agg(r.inuredate), array_agg(r.lapsedate) INTO v_curs, v_from, v_to
          FROM new_rates r CROSS JOIN LATERAL (VALUES (r.ycur), (r.scur)) AS x (c);
    ELSIF TG_OP = 'DELETE' THEN
        SELECT array_agg(c), array_agg(r.inuredate), array_agg(r.lapsedate) INTO v_curs, v_from, v_to
          FROM old_rates r CROSS JOIN LATERAL (VALUES (r.ycur), (r.scur)) AS x (c);
    ELSE
        SELECT array_agg(c), array_agg(r.inuredate), array_agg(r.lapsedate) INTO v_curs, v_from, v_to
          FROM (SELECT * FROM old_rates UNION ALL SELECT * FROM new_rates) r
         CROSS JOIN LATERAL (VALUES (r.ycur), (r.scur)) AS x (c);
    END IF;
    IF v_curs IS NOT NULL THEN
        PERFORM settle_conversion_factors_recompute(v_curs, v_from, v_to);
    END IF;
    RETURN NULL;
END
$$;

CREATE TRIGGER inf_exchangerate_conversion_factors_ins AFTER INSERT ON inf_exchangerate
    REFERENCING NEW TABLE AS new_rates FOR EACH STATEMENT EXECUTE FUNCTION settle_conversion_factors_rates();
CREATE TRIGGER inf_exchangerate_conversion_factors_upd AFTER UPDATE ON inf_exchangerate
    REFERENCING OLD TABLE AS old_rates NEW TABLE AS new_rates FOR EACH STATEMENT
    EXECUTE FUNCTION settle_conversion_factors_rates();
CREATE TRIGGER inf_exchangerate_conversion_factors_del AFTER DELETE ON inf_exchangerate
    REFERENCING OLD TABLE AS old_rates FOR EACH STATEMENT EXECUTE FUNCTION settle_conversion_factors_rates();
CREATE TRIGGER inf_exchangerate_conversion_factors_trunc AFTER TRUNCATE ON inf_exchangerate
    FOR EACH STATEMENT EXECUTE FUNCTION settle_conversion_factors_rates();

-- A currency changed (the base currency among them): every factor again,
-- and a new currency into every bill's currency.
CREATE FUNCTION settle_conversion_factors_currencies() RETURNS trigger
LANGUAGE plpgsql SET search_path = public, pg_temp AS $$
BEGIN
    PERFORM settle_conversion_factors_recompute(NULL, NULL, NULL);
    PERFORM settle_conversion_factors_add(ARRAY(SELECT accountid FROM bus_account));
    RETURN NULL;
END
$$;

CREATE TRIGGER inf_currencykind_conversion_factors AFTER INSERT OR UPDATE OR DELETE OR TRUNCATE ON inf_currencykind
    FOR EACH STATEMENT EXECUTE FUNCTION settle_conversion_factors_currencies();

SELECT settle_conversion_factors_add(ARRAY(SELECT accountid FROM bus_account));

-- Per bill as before (the bill's condition still chooses the bills before
-- their lines are read: it names only grouped columns), now one join and
-- one grouping, each written-off line in another currency reading its
-- factor instead of converting.
CREATE OR REPLACE VIEW vw_accountsums AS
SELECT a.accountid,
       coalesce(abs(sum(CASE WHEN e.apportionamount = 0 THEN 0::numeric
                             ELSE CASE WHEN e.binorout = 0 THEN 1 ELSE -1 END
                                  * round(e.apportionamount
                                          * CASE WHEN e.expensecurrid = a.accountcurr THEN 1::numeric
                                                 WHEN f.fromcur IS NOT NULL THEN f.factor
                                                 ELSE settle_conversion(e.expensecurrid, a.accountcurr,
                                                                        a.operatordate::date) END, 2) END)),
                0) AS writtenoff,
       CASE WHEN count(e.expenseid) > 0 AND bool_and(abs(coalesce(e.expensesum, 0)) <= abs(e.apportionamount))
            THEN 1 ELSE 0 END AS cleared,
       a.consigncode, a.delflag, a.qrbz, a.accounttype, a.balanceco, a.balanceco1, a.balancecono, a.accountcurr,
       a.accountamount, a.operatorid, a.operatordate, a.ywboatline, a.ywloadport, a.ywdistport
  FROM bus_account a
  LEFT JOIN (bus_accountdetail d JOIN bus_expense e ON e.expenseid = d.expenseid)
         ON d.accountid = a.accountid AND d.bdelflag = 0
  LEFT JOIN settle_conversion_factor f
         ON e.apportionamount <> 0 AND f.fromcur = e.expensecurrid AND f.tocur = a.accountcurr
        AND f.day = a.operatordate::date
 GROUP BY a.accountid, a.consigncode, a.delflag, a.qrbz, a.accounttype, a.balanceco, a.balanceco1, a.balancecono,
          a.accountcurr, a.accountamount, a.operatorid, a.operatordate, a.ywboatline, a.ywloadport, a.ywdistport;
