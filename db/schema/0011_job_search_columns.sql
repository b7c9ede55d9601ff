-- Columns of the service and other-information rows that the job query
-- searches on; the job windows fill them.
ALTER TABLE a_fwxx
    ADD COLUMN IF NOT EXISTS bggsdm citext,
    ADD COLUMN IF NOT EXISTS bggsmc citext,
    ADD COLUMN IF NOT EXISTS thdz   citext,
    ADD COLUMN IF NOT EXISTS mddz   citext,
    ADD COLUMN IF NOT EXISTS ckdz   citext,
    ADD COLUMN IF NOT EXISTS bgbm   citext,
    ADD COLUMN IF NOT EXISTS bgsj   timestamp;
ALTER TABLE a_qtxx
    ADD COLUMN IF NOT EXISTS mawb citext,
    ADD COLUMN IF NOT EXISTS hawb citext,
    ADD COLUMN IF NOT EXISTS czxx citext;
