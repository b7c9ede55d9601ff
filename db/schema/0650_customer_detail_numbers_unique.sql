-- A customer's bank accounts and contacts keep their numbers: a save writes
-- the rows a window changed and numbers a new row above every number
-- stored, so a number is never given twice. Rows stored twice under one
-- number before this (a whole-grid rewrite of two desks) are numbered
-- again in their order first, customer by customer.
UPDATE d_jsdwxx t
   SET xh = n.rn
  FROM (SELECT id, row_number() OVER (PARTITION BY khbm ORDER BY xh, id) AS rn FROM d_jsdwxx
         WHERE khbm IN (SELECT khbm FROM d_jsdwxx GROUP BY khbm, xh HAVING count(*) > 1)) n
 WHERE n.id = t.id AND t.xh <> n.rn;
CREATE UNIQUE INDEX d_jsdwxx_khbm_xh_key ON d_jsdwxx (khbm, xh);
DROP INDEX d_jsdwxx_khbm;

UPDATE d_dwlxr t
   SET xh = n.rn
  FROM (SELECT id, row_number() OVER (PARTITION BY khbm ORDER BY xh, id) AS rn FROM d_dwlxr
         WHERE khbm IN (SELECT khbm FROM d_dwlxr GROUP BY khbm, xh HAVING count(*) > 1)) n
 WHERE n.id = t.id AND t.xh <> n.rn;
CREATE UNIQUE INDEX d_dwlxr_khbm_xh_key ON d_dwlxr (khbm, xh);
DROP INDEX d_dwlxr_khbm;
