-- The load plan is a sea consolidation's paper: its print category stands
-- under 海运 (2020) rather than under 空运 (1020). The row keeps its name,
-- query and parameters, as an office may have set them. The print program
-- moves the category's template files to the new folder on each desk.
UPDATE b_dyfl SET lxdm = '2020'
 WHERE lxdm = '1020'
   AND NOT EXISTS (SELECT 1 FROM b_dyfl WHERE lxdm = '2020');
