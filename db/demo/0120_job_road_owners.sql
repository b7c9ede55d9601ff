-- The demo's operation steps and notes name their users by ID too.
UPDATE a_kyywczlc l
   SET czryid = (SELECT u.userid FROM inf_user u WHERE u.cname = l.czry)
 WHERE l.czryid IS NULL
   AND (SELECT count(*) FROM inf_user u WHERE u.cname = l.czry) = 1;
UPDATE bus_gzhsm n
   SET operterid = (SELECT u.userid FROM inf_user u WHERE upper(u.cname) = upper(n.operter))
 WHERE n.operterid IS NULL
   AND (SELECT count(*) FROM inf_user u WHERE upper(u.cname) = upper(n.operter)) = 1;
