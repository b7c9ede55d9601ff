-- Debit and credit notes and the register of collected invoice forms: the
-- fees a note may take, the register's menu entry, the note fee picker's
-- caption.

-- The fees a note's fee picker offers: live, audited, no other fee, on no
-- invoice or note yet; the picker itself keeps to dollar fees.
CREATE OR REPLACE VIEW vw_debitexpense AS
SELECT v.*
  FROM vw_expense v
  JOIN bus_expense e ON e.expenseid = v.expenseid
 WHERE e.bauditing = 1 AND e.bspecial = 0 AND v.invoicenumber = '';

INSERT INTO bus_modue (code, cname, memuid, moducode, xm) VALUES
    ('I0104', '发票领用', '70090', '00070015', 1)
ON CONFLICT DO NOTHING;

INSERT INTO inf_headcaption (frmname, cname, ename, picname) VALUES
    ('frmYWInvoiceExpenseSelect', '国外帐单制作--费用选择', 'Debit Note Fees', ''),
    ('FrmYwInvoice', '国外帐单制作', 'Debit Note', ''),
    ('frmInvoiceLy', '发票领用', 'Invoice Forms Collected', '')
ON CONFLICT (frmname) DO NOTHING;
