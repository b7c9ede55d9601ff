-- A customer's bill addresses are numbered 1, 2, 3 ... within the customer;
-- the number keys the address picker's update, so it must be unique. Rows
-- loaded before the key are renumbered in their order first.
UPDATE d_khtdxx t
   SET xh = n.rn
  FROM (SELECT id, row_number() OVER (PARTITION BY khbm ORDER BY xh, id) AS rn FROM d_khtdxx) n
 WHERE n.id = t.id AND t.xh <> n.rn;
CREATE UNIQUE INDEX IF NOT EXISTS d_khtdxx_khbm_xh_key ON d_khtdxx (khbm, xh);

INSERT INTO inf_headcaption (frmname, cname, ename, picname) VALUES
    ('FrmTdModeSelect1', '客户提单地址', 'Bill Address', '')
ON CONFLICT (frmname) DO NOTHING;
