-- Load for the sea rate list benchmark: :rates live sea rates (default
-- 50000), valid from the first day of this month for two months, over ten
-- carriers, ten ports of discharge and three container types. Not part of
-- the demo rows.
--   psql -h <server> -d <database> -v rates=50000 -f bench/generate_searates.sql
\if :{?rates}
\else
\set rates 50000
\endif
BEGIN;
INSERT INTO seae_dj (bh, lxdm, lxmc, hxdm, hxmc, cgsdm, cgsmc, xxdm, xxmc, yj, bz, zygdm, zygmc, gq, xhgdm, xhgmc,
                     etd, ystk, sxrq, sxrq1, xgrxm, yj1, yftk, mlxzz, xyh, cls, bjxzz)
SELECT 'SB' || lpad(g::text, 7, '0'), '0096', '海运费', (ARRAY['EUR', 'USA'])[1 + g % 2], (ARRAY['欧洲线', '美洲线'])[1 + g % 2],
       'SC' || lpad((g % 10)::text, 3, '0'), '船公司' || (g % 10),
       (ARRAY['01', '02', '11'])[1 + g % 3], (ARRAY['20’GP', '40’GP', '40’HQ'])[1 + g % 3],
       1000 + g % 700, 'USD', 'CNSHA', '上海', '洋山',
       (ARRAY['DEHAM', 'NLRTM', 'BEANR', 'FRPAR', 'GBLON', 'USLAX', 'USNYC', 'USCHI', 'USSEA', 'USMIA'])[1 + g % 10],
       (ARRAY['汉堡', '鹿特丹', '安特卫普', '巴黎', '伦敦', '洛杉矶', '纽约', '芝加哥', '西雅图', '迈阿密'])[1 + g % 10],
       '周五', 'CY-CY', date_trunc('month', localtimestamp)::date,
       (date_trunc('month', localtimestamp) + interval '2 months')::date, '系统管理员',
       1050 + g % 700, 'FREIGHT PREPAID', 50, 'XY' || (g % 100), '周三', 20
  FROM generate_series(1, :rates) AS g
ON CONFLICT (bh) DO NOTHING;
COMMIT;
