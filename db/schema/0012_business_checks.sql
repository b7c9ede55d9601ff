-- Values no business allows: an exchange rate of zero or below, a rate whose
-- validity ends before it starts. Rows an older database may already hold
-- stay readable (NOT VALID); every new or changed row is checked, and a
-- table without such rows gets the checks validated at once.
ALTER TABLE inf_exchangerate
    ADD CONSTRAINT inf_exchangerate_rate_positive CHECK (rateofexchange > 0) NOT VALID,
    ADD CONSTRAINT inf_exchangerate_validity_order CHECK (lapsedate >= inuredate) NOT VALID;

DO $$
BEGIN
    IF NOT EXISTS (SELECT 1 FROM inf_exchangerate WHERE rateofexchange <= 0) THEN
        ALTER TABLE inf_exchangerate VALIDATE CONSTRAINT inf_exchangerate_rate_positive;
    END IF;
    IF NOT EXISTS (SELECT 1 FROM inf_exchangerate WHERE lapsedate < inuredate) THEN
        ALTER TABLE inf_exchangerate VALIDATE CONSTRAINT inf_exchangerate_validity_order;
    END IF;
END
$$;
