-- The demo roles came after the schema's grant: the sea operators save
-- their jobs' bills too.
SELECT grant_bill_right_with_job_rights();
