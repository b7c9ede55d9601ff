-- The first sea export's house bill counts its small pieces.
UPDATE a_tdfyxx SET td_xjs = 300 WHERE ywlsh = 'ME26110001' AND awbno = 'HBME26110001';
