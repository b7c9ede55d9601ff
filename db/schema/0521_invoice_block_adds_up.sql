-- An invoice's or note's printed amount block adds up, whatever client wrote
-- it: the total in figures (合计金额) is the sum of the converted lines
-- (折算金额), each line as printed. A line that is no number (a fee without
-- a rate left empty) adds nothing; a total that is no number is refused.
CREATE OR REPLACE FUNCTION invoice_block_lines_sum(p_lines text) RETURNS numeric
LANGUAGE sql IMMUTABLE AS $$
    SELECT coalesce(sum(btrim(l)::numeric), 0)
      FROM regexp_split_to_table(coalesce(p_lines, ''), E'\r\n|\n|\r') AS l
     WHERE btrim(l) ~ '^-?[0-9]+(\.[0-9]+)?$'
$$;

CREATE OR REPLACE FUNCTION invoice_block_check() RETURNS trigger LANGUAGE plpgsql AS $$
DECLARE
    v_total numeric;
    v_lines numeric;
BEGIN
    IF NEW.delflag <> 0 THEN
        RETURN NEW;
    END IF;
    IF coalesce(btrim(NEW.hzje1), '') = '' THEN
        v_total := 0;
    ELSIF btrim(NEW.hzje1) ~ '^-?[0-9]+(\.[0-9]+)?$' THEN
        v_total := btrim(NEW.hzje1)::numeric;
    ELSE
        RAISE EXCEPTION '发票 % 的合计金额“%”不是数字', NEW.invoiceid, NEW.hzje1 USING ERRCODE = 'P0001';
    END IF;
    v_lines := invoice_block_lines_sum(NEW.calamount);
    IF round(v_total, 2) <> round(v_lines, 2) THEN
        RAISE EXCEPTION '发票 % 的合计金额 % 不等于折算金额各行之和 %', NEW.invoiceid, round(v_total, 2), round(v_lines, 2)
            USING ERRCODE = 'P0001';
    END IF;
    RETURN NEW;
END
$$;

CREATE TRIGGER bus_invoiceexpesnecal_adds_up BEFORE INSERT OR UPDATE OF hzje1, calamount, delflag
    ON bus_invoiceexpesnecal FOR EACH ROW EXECUTE FUNCTION invoice_block_check();
