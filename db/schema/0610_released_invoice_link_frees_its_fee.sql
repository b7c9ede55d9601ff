-- A fee carries an invoice's number only while it is live on that invoice:
-- a link released (flagged deleted, or removed) takes the number off its
-- fee, whatever client released it, unless the fee is still live on an
-- invoice. A payable's own number (the supplier's, typed by hand) is another
-- number and is left alone.
CREATE FUNCTION invoice_links_released() RETURNS trigger
LANGUAGE plpgsql SET search_path = public, pg_temp AS $$
BEGIN
    IF TG_OP = 'UPDATE' THEN
        UPDATE bus_expense e SET invoicenumber = ''
          FROM (SELECT o.expenseid, o.invoiceid, o.aid
                  FROM released_old o JOIN released_new n ON n.aid = o.aid AND n.expenseid = o.expenseid
                 WHERE o.delflag = 0 AND n.delflag <> 0) r
         WHERE e.expenseid = r.expenseid
           AND coalesce(e.invoicenumber, '') <> ''
           AND (e.invoicenumber = r.invoiceid
                OR e.invoicenumber = (SELECT h.invoiceid FROM bus_invoice h WHERE h.aid = r.aid))
           AND NOT EXISTS (SELECT 1 FROM bus_invoiceexpense l JOIN bus_invoice h ON h.aid = l.aid
                            WHERE l.expenseid = e.expenseid AND l.delflag = 0 AND h.delflag = 0);
    ELSE
        UPDATE bus_expense e SET invoicenumber = ''
          FROM (SELECT o.expenseid, o.invoiceid, o.aid FROM released_old o WHERE o.delflag = 0) r
         WHERE e.expenseid = r.expenseid
           AND coalesce(e.invoicenumber, '') <> ''
           AND (e.invoicenumber = r.invoiceid
                OR e.invoicenumber = (SELECT h.invoiceid FROM bus_invoice h WHERE h.aid = r.aid))
           AND NOT EXISTS (SELECT 1 FROM bus_invoiceexpense l JOIN bus_invoice h ON h.aid = l.aid
                            WHERE l.expenseid = e.expenseid AND l.delflag = 0 AND h.delflag = 0);
    END IF;
    RETURN NULL;
END
$$;

CREATE TRIGGER bus_invoiceexpense_released_update AFTER UPDATE ON bus_invoiceexpense
    REFERENCING OLD TABLE AS released_old NEW TABLE AS released_new
    FOR EACH STATEMENT EXECUTE FUNCTION invoice_links_released();
CREATE TRIGGER bus_invoiceexpense_released_delete AFTER DELETE ON bus_invoiceexpense
    REFERENCING OLD TABLE AS released_old
    FOR EACH STATEMENT EXECUTE FUNCTION invoice_links_released();
