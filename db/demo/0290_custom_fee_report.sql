-- Clients of the demo jobs for the custom fee report by customer: each job's
-- client is the party its first receivable fee is billed to; every third job
-- came in through another customer as first-leg company; the reference
-- number carries a department.
UPDATE a_wtjh2 j
   SET wtdwdm = f.balanceunitid
  FROM (SELECT DISTINCT ON (consigncode) consigncode, balanceunitid
          FROM bus_expense
         WHERE binorout = 0 AND bdelflag = 0 AND balanceunitid <> ''
         ORDER BY consigncode, expenseid) AS f
 WHERE j.ywlsh = f.consigncode AND coalesce(j.wtdwdm, '') = '';

UPDATE a_wtjh2
   SET tcgsdm = 'CY00' || (1 + right(ywlsh, 2)::int % 3)
 WHERE coalesce(tcgsdm, '') = ''
   AND CASE WHEN right(ywlsh, 2) ~ '^[0-9]{2}$' THEN right(ywlsh, 2)::int % 3 = 0 ELSE false END;

UPDATE a_wtjh2
   SET ckh = (ARRAY['海运一部', '海运二部', '空运部'])[1 + ascii(right(ywlsh, 1)) % 3]
 WHERE coalesce(ckh, '') = '';
