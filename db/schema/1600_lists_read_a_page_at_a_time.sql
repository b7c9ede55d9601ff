-- Long lists are read a page at a time in their shown order, the row's key
-- last so that no two rows share a place: the first page is the first rows
-- of an index in that order rather than every matching row sorted.

-- The fee search: by job number, then fee number (the key).
CREATE INDEX bus_expense_list_order ON bus_expense (lower(consigncode::text), lower(expenseid::text));

-- The main window's job lists: one business's live jobs by job number, the
-- job's serial number last.
CREATE INDEX a_gzzb_list_order ON a_gzzb (ywlx, sc, lower(gzh::text), ywlsh);
CREATE INDEX a_gzzb_all_list_order ON a_gzzb (sc, lower(gzh::text), ywlsh);
