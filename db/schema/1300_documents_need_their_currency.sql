-- A document header (bill, statement, invoice, debit note) is never stored
-- without its currency: its lines convert into it and its figures are read
-- in it. A new header without one, or one whose currency is emptied, is
-- refused in words. (Rows stored before this rule keep what they have: a
-- later write that leaves their currency as it is stands.)
CREATE FUNCTION document_currency_required() RETURNS trigger
LANGUAGE plpgsql SET search_path = public, pg_temp AS $$
DECLARE
    v_column text := TG_ARGV[0];
    v_new text := btrim(coalesce(to_jsonb(NEW) ->> v_column, ''));
    v_word text;
    v_number text;
BEGIN
    IF v_new <> '' OR (TG_OP = 'UPDATE' AND btrim(coalesce(to_jsonb(OLD) ->> v_column, '')) = '') THEN
        RETURN NEW;
    END IF;
    IF TG_TABLE_NAME = 'bus_invoice' THEN
        v_word := CASE WHEN upper(btrim(coalesce(to_jsonb(NEW) ->> 'opertype', ''))) IN ('', 'INVOICE') THEN '发票' ELSE '帐单' END;
        v_number := coalesce(to_jsonb(NEW) ->> 'invoiceid', '');
    ELSE
        v_word := CASE WHEN TG_TABLE_NAME = 'bus_statementaccount' THEN '对帐单' ELSE '帐单' END;
        v_number := coalesce(to_jsonb(NEW) ->> 'accountid', '');
    END IF;
    RAISE EXCEPTION '% % 没有币种，不能保存：请先选择%币种！', v_word, v_number, v_word
        USING ERRCODE = 'P0001';
END
$$;

CREATE TRIGGER bus_account_currency_required BEFORE INSERT OR UPDATE OF accountcurr ON bus_account
    FOR EACH ROW EXECUTE FUNCTION document_currency_required('accountcurr');
CREATE TRIGGER bus_statementaccount_currency_required BEFORE INSERT OR UPDATE OF accountcurr ON bus_statementaccount
    FOR EACH ROW EXECUTE FUNCTION document_currency_required('accountcurr');
CREATE TRIGGER bus_invoice_currency_required BEFORE INSERT OR UPDATE OF invoicecurrtype ON bus_invoice
    FOR EACH ROW EXECUTE FUNCTION document_currency_required('invoicecurrtype');
