-- Load for the rate list benchmark: :rates live air rates (default 50000),
-- valid from the first day of this month for two months, over ten carriers,
-- ten destinations and two lanes. Not part of the demo rows.
--   psql -h <server> -d <database> -v rates=50000 -f bench/generate_rates.sql
\if :{?rates}
\else
\set rates 50000
\endif
BEGIN;
INSERT INTO e_dj (bh, lxmc, hxdm, hxmc, cgsdm, cgsmc, zygdm, zygmc, xhgdm, xhgmc, sxrq, sxrq1, xsyxm, xgrxm, xyh, hq,
                  cm, cn, c0, c100, c300, c500, c1000, c3000,
                  cmbb, cnbb, c0bb, c100bb, c300bb, c500bb, c1000bb, c3000bb,
                  cmsqj, cnsqj, c0sqj, c100sqj, c300sqj, c500sqj, c1000sqj, c3000sqj, yx)
SELECT 'RB' || lpad(g::text, 7, '0'), CASE WHEN g % 5 = 0 THEN '头程运费' ELSE '运费' END,
       (ARRAY['EUR', 'USA'])[1 + g % 2], (ARRAY['EUR', 'USA'])[1 + g % 2],
       'CA' || lpad((g % 10)::text, 3, '0'), '航空公司' || (g % 10), 'CNSHA', '上海',
       (ARRAY['DEHAM', 'NLRTM', 'BEANR', 'FRPAR', 'GBLON', 'USLAX', 'USNYC', 'USCHI', 'USSEA', 'USMIA'])[1 + g % 10],
       (ARRAY['汉堡', '鹿特丹', '安特卫普', '巴黎', '伦敦', '洛杉矶', '纽约', '芝加哥', '西雅图', '迈阿密'])[1 + g % 10],
       date_trunc('month', localtimestamp)::date, (date_trunc('month', localtimestamp) + interval '2 months')::date,
       '业务员小李', '系统管理员', 'XY' || (g % 100), (ARRAY['欧洲', '美洲'])[1 + g % 2],
       300 + g % 50, 40 + g % 9, 35 + g % 7, 30 + g % 5, 27 + g % 4, 25 + g % 3, 22 + g % 3, 20,
       'CNY', 'CNY', 'CNY', 'CNY', 'CNY', 'CNY', 'CNY', 'USD',
       332 + g % 50, 46 + g % 9, 40.5 + g % 7, 35 + g % 5, 31.7 + g % 4, 29.5 + g % 3, 26.2 + g % 3, 24, 1
  FROM generate_series(1, :rates) AS g
ON CONFLICT (bh) DO NOTHING;
COMMIT;
