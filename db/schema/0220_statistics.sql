-- Statistics: the parameter rows of the three statistics windows and their
-- commands on the menu bar. The rows only record the latest run of each
-- kind; a run binds its own parameters into the layout's query.
INSERT INTO b_dyfl (lxdm, lxmc, isend, sqlyj)
SELECT v.lxdm, v.lxmc, v.isend, ''
  FROM (VALUES ('50', '统计', 0), ('5001', '统计报表', 0), ('500101', '财务统计表', 1), ('500102', '利润统计表', 1),
               ('500103', '业务量统计表', 1)) AS v (lxdm, lxmc, isend)
 WHERE NOT EXISTS (SELECT 1 FROM b_dyfl b WHERE b.lxdm = v.lxdm);

INSERT INTO bus_modue (code, cname, memuid, moducode, xm) VALUES
    ('R', '统计报表', '0', NULL, 1),
    ('R01', '统计', '0', NULL, 1),
    ('R0101', '业务量统计表', '140005', '00140005', 1),
    ('R0102', '利润统计表', '140010', '00140010', 1),
    ('R0103', '财务统计表', '140015', '00140015', 1)
ON CONFLICT (code) DO NOTHING;
