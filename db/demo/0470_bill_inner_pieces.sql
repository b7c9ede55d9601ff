-- The first sea export's bills count their small pieces.
UPDATE a_tdfyxx SET td_xjs = 300
 WHERE ywlsh = 'ME26110001' AND awbno IN ('MBME26110001', 'HBME26110001');
