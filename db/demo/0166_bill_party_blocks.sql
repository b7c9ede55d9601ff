-- The demo house bills hold what the copy from their jobs gives a bill:
-- the shipper's English block (its customer's bill-of-lading address), the
-- job's consignee and notify blocks, port codes, voyage, marks, cargo text
-- and freight term where the bill has none.
UPDATE a_tdfyxx b
   SET fhrmc = coalesce(k.ywqc, b.fhrmc),
       fhrtd = coalesce(t.tddzxx, b.fhrtd),
       shrtd = coalesce(w.wtshradress, b.shrtd),
       tzrtd = coalesce(w.wttzraddress, b.tzrtd),
       td_hc = coalesce(nullif(b.td_hc, ''), w.hc),
       td_zygdm = coalesce(nullif(b.td_zygdm, ''), w.zygdm),
       td_xhgdm = coalesce(nullif(b.td_xhgdm, ''), w.xhgdm),
       td_bjmm = coalesce(nullif(b.td_bjmm, ''), w.bjmm),
       td_tdhwms = coalesce(nullif(b.td_tdhwms, ''), w.tydhwms),
       td_yftk = coalesce(nullif(b.td_yftk, ''), w.yftk)
  FROM a_wtjh2 w
  LEFT JOIN d_khzb k ON k.khbm = 'KH001'
  LEFT JOIN d_khtdxx t ON t.khbm = 'KH001' AND t.xh = 1
 WHERE w.ywlsh = b.ywlsh AND b.ywlsh LIKE '__2611%' AND b.fhrdm = 'KH001';
