-- The demo bills of lading carry their job's volume (an earlier demo set
-- stored a tenth of it); a volume a clerk has changed since is left alone.
UPDATE a_tdfyxx t
   SET td_tj = w.tj::numeric
  FROM a_wtjh2 w
 WHERE w.ywlsh = t.ywlsh AND t.ywlsh LIKE '__2611%'
   AND w.tj ~ '^[0-9]+(\.[0-9]+)?$'
   AND t.td_tj = w.tj::numeric / 10;
