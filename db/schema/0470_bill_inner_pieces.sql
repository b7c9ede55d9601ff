-- The sea bill's small pieces (the count of inner packages) get a column of
-- their own: the sea window used to keep them in the carrier's name column,
-- which a new bill fills with the job's carrier.
ALTER TABLE a_tdfyxx ADD COLUMN td_xjs numeric(22, 4);
ALTER TABLE a_tdmblfyxx ADD COLUMN td_xjs numeric(22, 4);

-- A sea bill whose carrier column holds a plain count was typed there as
-- its small pieces: the count moves over, the carrier column keeps it too.
UPDATE a_tdfyxx b
   SET td_xjs = btrim(b.td_hkgsmc)::numeric
  FROM a_gzzb g
 WHERE g.ywlsh = b.ywlsh
   AND g.ywlx LIKE '海运%'
   AND btrim(b.td_hkgsmc) ~ '^[0-9]{1,18}$';

-- The sea bill of lading prints the small pieces under the packages.
UPDATE b_dyfl
   SET sqlyj = replace(sqlyj,
       $r$'PACKAGES') as 包装,$r$,
       $r$'PACKAGES') as 包装,
       '小件数 ' || trim_scale(b.td_xjs)::text as 小件数,$r$)
 WHERE lxdm = '2001' AND sqlyj NOT LIKE '%as 小件数%';
