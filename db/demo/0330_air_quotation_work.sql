-- The demo air quotation is audited, confirmed by its client and linked to
-- a new air-export job, so that its receivables can be imported in that
-- job's fee window.
UPDATE e_bjd SET sh = 1, khqr = 1, consigncode = 'AE26110006'
 WHERE bjbh = 'BJ25010001' AND consigncode = ''
   AND EXISTS (SELECT 1 FROM a_wtjh2 WHERE ywlsh = 'AE26110006');
UPDATE a_wtjh2 SET bjbh = 'BJ25010001'
 WHERE ywlsh = 'AE26110006' AND coalesce(bjbh, '') = ''
   AND EXISTS (SELECT 1 FROM e_bjd WHERE bjbh = 'BJ25010001' AND consigncode = 'AE26110006');
