-- A job's own rows belong to its a_gzzb row: none can exist without it.
-- Checked at commit, so a save may write the job row after its parts and
-- the delete may remove the job row first, within one transaction.
-- Rows an older version left without their job are kept (NOT VALID); new
-- ones are refused. Bill fee rows may carry no job number and stay free.
DO $$
DECLARE
    t text;
BEGIN
    FOREACH t IN ARRAY ARRAY['a_wtjh2', 'a_fwxx', 'a_qtxx', 'a_fyxx2', 'a_cmz'] LOOP
        EXECUTE format('ALTER TABLE %I ADD CONSTRAINT %I FOREIGN KEY (ywlsh) REFERENCES a_gzzb (ywlsh) '
                       'DEFERRABLE INITIALLY DEFERRED NOT VALID', t, t || '_job_fk');
        BEGIN
            EXECUTE format('ALTER TABLE %I VALIDATE CONSTRAINT %I', t, t || '_job_fk');
        EXCEPTION WHEN foreign_key_violation THEN
            RAISE NOTICE '% keeps rows without their job', t;
        END;
    END LOOP;
END $$;
