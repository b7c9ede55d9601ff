-- A live fee references its job; a deleted fee keeps the job number it had
-- as its history, also after the job is deleted. The key of 0400 set the
-- number to NULL when the job went, which the column does not allow: every
-- job that ever had a fee, deleted or not, could no longer be deleted.
ALTER TABLE bus_expense DROP CONSTRAINT bus_expense_job;
ALTER TABLE bus_expense ADD COLUMN live_job citext
    GENERATED ALWAYS AS (CASE WHEN bdelflag = 0 THEN nullif(consigncode, '') END) STORED;
-- Checked at the commit: a job delete removes the job and its rows in one
-- unit, whatever their order.
ALTER TABLE bus_expense ADD CONSTRAINT bus_expense_live_job
    FOREIGN KEY (live_job) REFERENCES a_gzzb (ywlsh) DEFERRABLE INITIALLY DEFERRED NOT VALID;
DO $$
BEGIN
    ALTER TABLE bus_expense VALIDATE CONSTRAINT bus_expense_live_job;
EXCEPTION WHEN foreign_key_violation THEN
    NULL;
END
$$;
