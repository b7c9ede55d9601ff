-- Payable confirmation in the fee list's rows gets a right of its own (Q,
-- per scope): F of the module is its query command, so every role that could
-- list fees confirmed payables. Each role keeps exactly what it could do:
-- a role holding F at a scope now also holds Q at that scope.
INSERT INTO inf_modecmd (modecode, type, cmdkey, cmdname)
SELECT '00070005', c.type, 'Q', c.cmdname
  FROM (VALUES (1, '确认应付本人'), (2, '确认应付本部门'), (3, '确认应付全部')) AS c (type, cmdname)
 WHERE NOT EXISTS (SELECT 1 FROM inf_modecmd x WHERE x.modecode = '00070005' AND x.type = c.type AND x.cmdkey = 'Q');

-- Carries the query scopes of the module over to the confirmation, for the
-- roles as they stand (the demo roles call it again once they are made).
CREATE FUNCTION carry_payable_confirm_right() RETURNS void LANGUAGE sql
SET search_path = public, pg_temp AS $$
    INSERT INTO inf_qxtemp (cmdcodeid, roleid)
    SELECT q.codeid, t.roleid
      FROM inf_qxtemp t
      JOIN inf_modecmd f ON f.codeid = t.cmdcodeid AND f.modecode = '00070005' AND f.cmdkey = 'F' AND f.type BETWEEN 1 AND 3
      JOIN inf_modecmd q ON q.modecode = '00070005' AND q.cmdkey = 'Q' AND q.type = f.type
    ON CONFLICT DO NOTHING;
    UPDATE inf_role_mode m
       SET cmdcode = m.cmdcode || (SELECT string_agg(';Q' || d, '' ORDER BY d)
                                     FROM generate_series(1, 3) AS d
                                    WHERE position(';F' || d IN m.cmdcode) > 0
                                      AND position(';Q' || d IN m.cmdcode) = 0)
     WHERE m.modecode = '00070005'
       AND EXISTS (SELECT 1 FROM generate_series(1, 3) AS d
                    WHERE position(';F' || d IN m.cmdcode) > 0 AND position(';Q' || d IN m.cmdcode) = 0);
$$;
SELECT carry_payable_confirm_right();
