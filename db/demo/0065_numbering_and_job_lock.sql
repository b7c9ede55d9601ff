-- A second job-number rule out of use, and job-lock rules for the two air
-- businesses: export jobs lock once shipped, import jobs never.
INSERT INTO inf_autoiddetail (idtype, idrule, idpreview, idcounter, maxvalue, idmode, idmodekey, nullity)
VALUES ('GZHCode', '<TypeCode><YYYY>-<X>', 'TC2026-00001', 0, 5, '1', to_char(localtimestamp, 'YYYY'), 1);

INSERT INTO inf_modifyset (busid, stype, skey, bz)
SELECT 0, 2, bfsid, '出运后不可更改' FROM inf_busiflowstate WHERE busid = '00010020' AND cname = '已出运'
ON CONFLICT (busid) DO NOTHING;
INSERT INTO inf_modifyset (busid, stype, skey, bz) VALUES (1, 0, 0, '')
ON CONFLICT (busid) DO NOTHING;
