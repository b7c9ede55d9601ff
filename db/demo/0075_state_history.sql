-- A few state changes of the first jobs of each kind, for the history tab.
INSERT INTO a_kygzhztgxjl (gzh, ywdm, ztmc, gxry, gxsj)
SELECT j.ywlsh, f.busid, f.ztmc, '系统管理员', timestamp '2026-03-02 08:30:00' + f.n * interval '90 minutes'
  FROM (SELECT ywlsh, ywlx, row_number() OVER (PARTITION BY ywlx ORDER BY ywlsh) AS k FROM a_gzzb) j
  JOIN (VALUES ('空运出口', '00010020', '新建', 1), ('空运出口', '00010020', '已订舱', 2),
               ('空运出口', '01010110', '未输入', 3),
               ('空运进口', '00080005', '新建', 1), ('海运出口', '00210020', '新建', 1),
               ('海运出口', '00010055', '未制单', 2), ('海运进口', '00280005', '新建', 1))
       AS f (ywlx, busid, ztmc, n) ON f.ywlx = j.ywlx
 WHERE j.k <= 3;
