-- A consolidation of two sea-export demo jobs; the first is its default
-- member. Party blocks on the demo jobs for the bill prefill.
INSERT INTO bus_pb (mawbno, opercode, mbl)
SELECT 'PB2611001', v.job, v.mbl
  FROM (VALUES ('ME26110001', 1), ('ME26110002', 0)) AS v (job, mbl)
 WHERE EXISTS (SELECT 1 FROM a_wtjh2 w WHERE w.ywlsh = v.job)
   AND NOT EXISTS (SELECT 1 FROM bus_pb b WHERE b.mawbno = 'PB2611001' AND b.opercode = v.job);

UPDATE a_wtjh2
   SET wtfhradress = coalesce(wtfhradress, wtdwmc || E'\nNO. 88 CENTURY AVENUE, SHANGHAI, CHINA'),
       wtshradress = coalesce(wtshradress, E'HAMBURG IMPORT GMBH\nHAFENSTRASSE 1, 20457 HAMBURG, GERMANY'),
       wttzraddress = coalesce(wttzraddress, 'SAME AS CONSIGNEE'),
       zygdm = coalesce(zygdm, 'CNSHA'), xhgdm = coalesce(xhgdm, 'DEHAM')
 WHERE ywlsh LIKE '__2611%';
