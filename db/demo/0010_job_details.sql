-- Details of the demo jobs: parties, service providers, other information,
-- dimension lines, a master bill and one or two house bills per job with
-- their links, and the master bill of one consolidation.
UPDATE a_fyxx2 f
   SET fhrdm = 'KH001', fhrmc = w.wtdwmc, fhrtd = w.wtdwmc || E'\nNO. 88 CENTURY AVENUE, SHANGHAI',
       shrdm = 'KH101', shrmc = 'HAMBURG IMPORT GMBH', shrtd = E'HAMBURG IMPORT GMBH\nHAFENSTRASSE 1, HAMBURG',
       tzrtd = 'SAME AS CONSIGNEE'
  FROM a_wtjh2 w
 WHERE w.ywlsh = f.ywlsh AND f.ywlsh LIKE '__2611%';

UPDATE a_fwxx
   SET dlgsdm = 'DL01', dlgsmc = '环球代理有限公司', cdgsdm = 'CD01', cdgsmc = '浦江车队',
       mddz = '上海市浦东新区张江路 100 号', thdz = '上海市闵行区 O''Hare 仓库', ckgsdm = 'CK01',
       ckgsmc = '外高桥仓储', ckdz = '上海市外高桥保税区 8 号库', bggsdm = 'BG01', bggsmc = '海关通报关行',
       bgsj = timestamp '2026-11-03 10:00' + (right(ywlsh, 2)::int) * interval '1 day',
       bgbm = 'BG' || right(ywlsh, 4), bgdd = '外高桥海关', cklxr = '王仓管', cklxdh = '021-5888' || right(ywlsh, 4)
 WHERE ywlsh LIKE '__2611%';

UPDATE a_qtxx q
   SET mawb = w.mawb, hawb = w.hawb, sfyj = CASE WHEN right(q.ywlsh, 2)::int % 2 = 0 THEN 1 ELSE 0 END,
       jsts = '30', jssm = '月结 30 天', fhfsbm = '01', fhfsmc = '电放', czxx = '已订舱，等待报关'
  FROM a_wtjh2 w
 WHERE w.ywlsh = q.ywlsh AND q.ywlsh LIKE '__2611%';

UPDATE a_wtjh2
   SET jsdw = 'CTNS', zldw = 'KGS', tjdw = 'CBM', jfzldw = 'KGS', yftk = 'FREIGHT PREPAID',
       jfzl = (1200 + right(ywlsh, 2)::int * 37) + 0.5,
       tdhwms = 'LADIES'' COTTON BLOUSES', bjmm = 'N/M', mawbbh = mawb, hawbbh = hawb
 WHERE ywlsh LIKE '__2611%';

INSERT INTO a_cmz (ywlsh, long1, width, height, tj, js, jl)
SELECT w.ywlsh, 100, 50, 40, 0.2, 10 + right(w.ywlsh, 2)::int, 12.5
  FROM a_wtjh2 w WHERE w.ywlsh LIKE 'A_2611%'
UNION ALL
SELECT w.ywlsh, 40, 30, 50, 0.06, 3, 8.25
  FROM a_wtjh2 w WHERE w.ywlsh LIKE 'A_2611%' AND right(w.ywlsh, 2)::int % 3 = 0;

INSERT INTO a_tdfyxx (awbno, ywlsh, fhrdm, fhrmc, fhrtd, shrdm, shrmc, shrtd, type1, td_hb, td_khrq,
                      td_hkgsmc, td_zygmc, td_xhgmc, td_yftk, td_qfdd, td_tdhwms, td_js, td_mz, td_jfzl, td_tj,
                      td_bjmm, td_total, delflag, jsdw, curr)
SELECT b.awbno, w.ywlsh, f.fhrdm, f.fhrmc, f.fhrtd, f.shrdm, f.shrmc, f.shrtd, b.type1, w.hb,
       to_date(w.khrq, 'YYYY-MM-DD'), w.hkgsmc, w.zygmc, w.xhgmc, w.yftk, 'SHANGHAI', w.tdhwms,
       w.js::numeric, w.mz::numeric, w.jfzl, w.tj::numeric, w.bjmm,
       w.js || ' CTNS ONLY.', 0, 'CTNS', 'USD'
  FROM a_wtjh2 w
  JOIN a_fyxx2 f ON f.ywlsh = w.ywlsh
 CROSS JOIN LATERAL (VALUES (w.mawb, 0), (w.hawb, 1), (w.hawb || 'A', 1)) AS b (awbno, type1)
 WHERE w.ywlsh LIKE '__2611%'
   AND (b.awbno <> w.hawb || 'A' OR right(w.ywlsh, 2)::int % 4 = 0)
ON CONFLICT (ywlsh, awbno) DO NOTHING;

INSERT INTO a_mawb2hawb (ywlsh, mawb, hawb, delflag)
SELECT t.ywlsh, w.mawb, t.awbno, 0
  FROM a_tdfyxx t JOIN a_wtjh2 w ON w.ywlsh = t.ywlsh
 WHERE t.type1 = 1 AND t.ywlsh LIKE '__2611%';

INSERT INTO a_tdmblfyxx (awbno, ywlsh, fhrmc, shrmc, type1, td_hb, td_khrq, td_zygmc, td_xhgmc, td_tdhwms,
                         td_js, td_mz, td_tj, delflag, jsdw)
VALUES ('COSU6112345670', 'PB2611001', '环球代理有限公司', 'GLOBAL AGENCY HAMBURG', 0, 'COSCO PRIDE V.001',
        timestamp '2026-11-12', '上海', '汉堡', 'CONSOLIDATED CARGO', 42, 5230.5, 28.06, 0, 'CTNS')
ON CONFLICT (ywlsh) DO NOTHING;
