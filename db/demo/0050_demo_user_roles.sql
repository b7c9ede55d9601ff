-- Each demo user holds the role of his work, so the demo shows rights at
-- work: ADMIN the administrator, CAOZUO the sea-operations role (XIAOSHOU
-- holds the sales role already). A user whose roles were changed since is
-- left alone.
UPDATE inf_user u
   SET rolecode = r.codeid::text || ';'
  FROM inf_role r
 WHERE r.yx = 1
   AND r.cname = '海运操作'
   AND u.userid = 'CAOZUO'
   AND u.rolecode = '1;';
