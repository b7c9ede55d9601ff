-- A job's satellite rows (voyage legs, container counts, containers, paper
-- documents, attachments, number links, status history) and a document's scan belong
-- to their owner: none is written without it. Checked at commit, as the
-- job's own rows are, so a job delete may remove the job row first.
-- Rows an older version left without their owner are kept (NOT VALID).
DO $$
DECLARE
    k record;
BEGIN
    FOR k IN SELECT * FROM (VALUES
            ('c_hycwt', 'ywlsh'), ('c_hycywcz', 'ywlsh'), ('c_hyjwt', 'ywlsh'),
            ('tb_sea_ywlsh_container_info', 'vywlsh'), ('bus_filemanager', 'jobcode'),
            ('a_gzhfj', 'ywlsh'), ('a_mawb2hawb', 'ywlsh'), ('a_kygzhztgxjl', 'gzh'),
            ('tb_sea_zxcz', 'vywgzh'), ('tb_sea_containerup_header', 'vywgzh')) AS t(tab, col)
    LOOP
        EXECUTE format('ALTER TABLE %I ADD CONSTRAINT %I FOREIGN KEY (%I) REFERENCES a_gzzb (ywlsh) '
                       'DEFERRABLE INITIALLY DEFERRED NOT VALID', k.tab, k.tab || '_job_fk', k.col);
        BEGIN
            EXECUTE format('ALTER TABLE %I VALIDATE CONSTRAINT %I', k.tab, k.tab || '_job_fk');
        EXCEPTION WHEN foreign_key_violation THEN
            RAISE NOTICE '% keeps rows without their job', k.tab;
        END;
    END LOOP;
END $$;

-- A scan goes with its document.
ALTER TABLE bus_gzhwj ADD CONSTRAINT bus_gzhwj_document_fk
    FOREIGN KEY (wjcode) REFERENCES bus_filemanager (code) ON DELETE CASCADE DEFERRABLE INITIALLY DEFERRED NOT VALID;
DO $$
BEGIN
    ALTER TABLE bus_gzhwj VALIDATE CONSTRAINT bus_gzhwj_document_fk;
EXCEPTION WHEN foreign_key_violation THEN
    RAISE NOTICE 'bus_gzhwj keeps scans without their document';
END $$;
