-- Lists sort their caseless keys by the lowered text (the same order, each
-- key lowered once instead of on every comparison). The lists that show only
-- their first rows, and the job list, read their rows in key order from an
-- index instead of sorting them all: these indexes give that order for the
-- lowered keys, as the keys' own indexes did for the caseless ones.
CREATE INDEX a_gzzb_sc_lower_gzh ON a_gzzb (sc, lower(gzh::text));
CREATE INDEX d_khzb_lower_khbm ON d_khzb (lower(khbm::text));
CREATE INDEX d_khtscl_lower_tscode ON d_khtscl (lower(tscode::text));
CREATE INDEX e_dj_lower_bh ON e_dj (lower(bh::text));
CREATE INDEX seae_dj_lower_bh ON seae_dj (lower(bh::text));
CREATE INDEX e_bjd_lower_bjbh ON e_bjd (lower(bjbh::text));
CREATE INDEX seae_bjd_lower_bjbh ON seae_bjd (lower(bjbh::text));
CREATE INDEX f_pz_lower_pzbh ON f_pz (lower(pzbh::text));
CREATE INDEX f_km_lower_kmdm ON f_km (lower(kmdm::text));
