-- Cancelling a fee's audit in the finance fee list gets rights of its own
-- (T receivable, W payable): the list took D and E for it, which are the
-- list's own 删除 and 导出, so every role that could export the fee list
-- un-audited payables and the role editor showed neither by its name. Each
-- role keeps exactly what it could do: holding D0 it now also holds T0,
-- holding E0 also W0.
INSERT INTO inf_modecmd (modecode, type, cmdkey, cmdname)
SELECT '00070005', 0, c.cmdkey, c.cmdname
  FROM (VALUES ('T', '取消审核应收'), ('W', '取消审核应付')) AS c (cmdkey, cmdname)
 WHERE NOT EXISTS (SELECT 1 FROM inf_modecmd x WHERE x.modecode = '00070005' AND x.type = 0 AND x.cmdkey = c.cmdkey);

-- Carries the old letters over to the new ones, for the roles as they stand
-- (the demo roles call it again once they are made).
CREATE FUNCTION carry_fee_cancel_audit_right() RETURNS void LANGUAGE sql
SET search_path = public, pg_temp AS $$
    INSERT INTO inf_qxtemp (cmdcodeid, roleid)
    SELECT n.codeid, t.roleid
      FROM inf_qxtemp t
      JOIN inf_modecmd o ON o.codeid = t.cmdcodeid AND o.modecode = '00070005' AND o.type = 0
      JOIN (VALUES ('D', 'T'), ('E', 'W')) AS p (old, new) ON o.cmdkey = p.old
      JOIN inf_modecmd n ON n.modecode = '00070005' AND n.type = 0 AND n.cmdkey = p.new
    ON CONFLICT DO NOTHING;
    UPDATE inf_role_mode m
       SET cmdcode = m.cmdcode || (SELECT string_agg(';' || p.new || '0', '' ORDER BY p.new)
                                     FROM (VALUES ('D', 'T'), ('E', 'W')) AS p (old, new)
                                    WHERE position(';' || p.old || '0' IN m.cmdcode) > 0
                                      AND position(';' || p.new || '0' IN m.cmdcode) = 0)
     WHERE m.modecode = '00070005'
       AND EXISTS (SELECT 1 FROM (VALUES ('D', 'T'), ('E', 'W')) AS p (old, new)
                    WHERE position(';' || p.old || '0' IN m.cmdcode) > 0
                      AND position(';' || p.new || '0' IN m.cmdcode) = 0);
$$;
SELECT carry_fee_cancel_audit_right();
