-- A route port belongs to its area: none is stored under an area name the
-- customer does not have, and an area removed takes its ports along. A
-- rename moves the ports in the same transaction, so the key is checked at
-- commit. Ports an older version left without their area are kept (NOT VALID).
ALTER TABLE a_hqgk ADD CONSTRAINT a_hqgk_area_fk
    FOREIGN KEY (khbm, hq) REFERENCES a_hqmc (khbm, hqmc)
    ON DELETE CASCADE DEFERRABLE INITIALLY DEFERRED NOT VALID;
DO $$
BEGIN
    ALTER TABLE a_hqgk VALIDATE CONSTRAINT a_hqgk_area_fk;
EXCEPTION WHEN foreign_key_violation THEN
    RAISE NOTICE 'a_hqgk keeps ports without their area';
END $$;
