-- A customer's route area is named once, and a port once within its area:
-- two desks adding the same name meet the key, not two rows. Rows stored
-- twice before the key are kept once.
DELETE FROM a_hqmc a
 USING a_hqmc b
 WHERE a.khbm = b.khbm AND a.hqmc = b.hqmc AND a.ctid > b.ctid;
CREATE UNIQUE INDEX a_hqmc_khbm_hqmc_key ON a_hqmc (khbm, hqmc);

DELETE FROM a_hqgk a
 USING a_hqgk b
 WHERE a.khbm = b.khbm AND a.hq = b.hq AND a.gkdm = b.gkdm AND a.ctid > b.ctid;
CREATE UNIQUE INDEX a_hqgk_khbm_hq_gkdm_key ON a_hqgk (khbm, hq, gkdm);

-- Ports whose area is gone were left by a delete that asked about the area
-- "and its ports": they go, so that an area added again under the name
-- starts empty.
DELETE FROM a_hqgk g
 WHERE NOT EXISTS (SELECT 1 FROM a_hqmc a WHERE a.khbm = g.khbm AND a.hqmc = g.hq);

-- The keys lead with the columns the older indexes held.
DROP INDEX a_hqmc_khbm;
DROP INDEX a_hqgk_khbm;
