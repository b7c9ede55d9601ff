-- How many original and copy bills of lading the client asked for on a job;
-- empty until entered.
ALTER TABLE a_wtjh2
    ADD COLUMN zbtdfs integer CHECK (zbtdfs >= 0),
    ADD COLUMN fbtdfs integer CHECK (fbtdfs >= 0);
