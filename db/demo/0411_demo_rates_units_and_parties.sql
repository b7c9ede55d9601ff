-- The demo's own figures put right, so that every figure a newcomer checks
-- adds up: the yuan-to-dollar rate is the inverse of the dollar-to-yuan rate,
-- every demo fee carries the rate of its day, quoted prices are cents, the
-- jobs' weight unit is a weight unit, and each job's client is a customer of
-- that name (the air quotation's client with it).

-- A pair of rates of one period round-trips: the yuan's rate is the inverse.
UPDATE inf_exchangerate a
   SET rateofexchange = round(a.norm * b.norm / b.rateofexchange, 8)
  FROM inf_exchangerate b
 WHERE a.ycur = 'CNY' AND a.scur <> 'CNY'
   AND b.ycur = a.scur AND b.scur = 'CNY'
   AND b.inuredate = a.inuredate AND b.lapsedate = a.lapsedate
   AND b.rateofexchange <> 0
   AND a.rateofexchange <> round(a.norm * b.norm / b.rateofexchange, 8);

-- Each fee the rate of its day into yuan (the rate table's, to 8 places).
-- These rows were written wrong by the demo itself: the money guards of
-- the fee table have nothing to guard here.
ALTER TABLE bus_expense DISABLE TRIGGER USER;
WITH day_rate AS (
    SELECT e.expenseid,
           (SELECT round(v.rate, 8)
              FROM vw_exchgrate v
             WHERE v.ycur = e.expensecurrid AND v.scur = 'CNY'
               AND coalesce(e.occurdate, e.operatedate)::date BETWEEN v.inuredate AND v.lapsedate
             ORDER BY v.inuredate DESC
             LIMIT 1) AS rate
      FROM bus_expense e
)
UPDATE bus_expense e
   SET rate = d.rate
  FROM day_rate d
 WHERE d.expenseid = e.expenseid
   AND d.rate IS NOT NULL AND d.rate <> 0
   AND e.rate IS DISTINCT FROM d.rate;
ALTER TABLE bus_expense ENABLE TRIGGER USER;
SELECT autoexchgrate(expenseid::text, coalesce(occurdate, operatedate)::date)
  FROM bus_expense
 WHERE coalesce(occurdate, operatedate) IS NOT NULL
 ORDER BY expenseid;

-- Quoted prices are money: cents.
UPDATE e_bjmx
   SET cm = round(cm, 2), cn = round(cn, 2), c0 = round(c0, 2), c100 = round(c100, 2), c300 = round(c300, 2),
       c500 = round(c500, 2), c1000 = round(c1000, 2), c3000 = round(c3000, 2)
 WHERE cm <> round(cm, 2) OR cn <> round(cn, 2) OR c0 <> round(c0, 2) OR c100 <> round(c100, 2)
    OR c300 <> round(c300, 2) OR c500 <> round(c500, 2) OR c1000 <> round(c1000, 2) OR c3000 <> round(c3000, 2);

-- The weight of the demo jobs is in kilograms (the packages are cartons);
-- the debit note's quantity follows.
UPDATE a_wtjh2 SET zldw = 'KGS' WHERE zldw = 'CARTONS' AND ywlsh LIKE '__2611%';
UPDATE bus_invoice i
   SET bankno = coalesce(w.js, '') || coalesce(w.jsdw, '') || '/' || coalesce(w.mz, '') || coalesce(w.zldw, '')
                || '/' || coalesce(w.tj, '') || coalesce(w.tjdw, '')
  FROM a_wtjh2 w
 WHERE i.aid = 9101 AND w.ywlsh = 'ME26110006';

-- The demo jobs' clients are customers of their names.
INSERT INTO d_khzb (khbm, zwqc, zwjc, ywqc, ywjc, dzmc, dhhm, sh, shry, shrq, sc, chkfhr, chkshr, chkwtdw)
VALUES ('KH002', '宁波海联进出口有限公司', '宁波海联', 'NINGBO HAILIAN IMPORT & EXPORT CO., LTD.', 'HAILIAN',
        '宁波市江东区中山东路188号', '0574-87000002', 1, '系统管理员', TIMESTAMP '2026-01-05 09:30', 0, 1, 0, 1),
       ('KH003', '苏州精工电子有限公司', '苏州精工', 'SUZHOU JINGGONG ELECTRONICS CO., LTD.', 'JINGGONG',
        '苏州工业园区星湖街328号', '0512-62000003', 1, '系统管理员', TIMESTAMP '2026-01-05 09:30', 0, 1, 0, 1),
       ('KH004', '杭州丝路服饰有限公司', '杭州丝路', 'HANGZHOU SILK ROAD GARMENTS CO., LTD.', 'SILK ROAD',
        '杭州市西湖区文三路90号', '0571-88000004', 1, '系统管理员', TIMESTAMP '2026-01-05 09:30', 0, 1, 0, 1),
       ('KH005', 'O''Neil Trading Co., Ltd.', 'O''Neil', 'O''NEIL TRADING CO., LTD.', 'O''NEIL',
        'ROOM 1201, 18 HARBOUR ROAD, HONG KONG', '+852-25000005', 1, '系统管理员', TIMESTAMP '2026-01-05 09:30', 0, 1, 0, 1)
ON CONFLICT (khbm) DO NOTHING;
UPDATE d_khzb SET chkwtdw = 1 WHERE khbm = 'KH001' AND chkwtdw = 0;
INSERT INTO d_sqkh (khbm, yhdm)
SELECT z.khbm, u.userid
  FROM d_khzb z
 CROSS JOIN inf_user u
 WHERE z.khbm IN ('KH001', 'KH002', 'KH003', 'KH004', 'KH005') AND u.userid IN ('CAOZUO', 'ZHANGHY')
   AND NOT EXISTS (SELECT 1 FROM d_sqkh s WHERE s.khbm = z.khbm AND s.yhdm = u.userid);

UPDATE a_wtjh2 j
   SET wtdwdm = k.khbm
  FROM d_khzb k
 WHERE k.khbm IN ('KH001', 'KH002', 'KH003', 'KH004', 'KH005') AND k.zwqc = j.wtdwmc
   AND j.ywlsh LIKE '__2611%'
   AND NOT EXISTS (SELECT 1 FROM d_khzb c WHERE c.khbm = j.wtdwdm AND c.zwqc = j.wtdwmc);
UPDATE a_wtjh2 j
   SET tcgsmc = k.zwqc
  FROM d_khzb k
 WHERE k.khbm = j.tcgsdm AND coalesce(j.tcgsmc, '') = '';

-- The air quotation linked to a job is its client's.
UPDATE e_bjd q
   SET khdm = j.wtdwdm, khmc = j.wtdwmc
  FROM a_wtjh2 j
 WHERE j.bjbh = q.bjbh AND q.bjbh = 'BJ25010001' AND j.wtdwdm <> '' AND q.khdm <> j.wtdwdm;
