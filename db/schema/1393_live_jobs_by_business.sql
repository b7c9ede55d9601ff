-- The job lists and the job picker list the live jobs of one business in
-- the lists' caseless order: a narrow index of live jobs only lets them be
-- found by the business instead of reading every job.
CREATE INDEX a_gzzb_live_business ON a_gzzb (ywlx, lower(gzh::text)) WHERE sc = 0;
