-- The last date criterion chosen in five query windows; exactly one row.
CREATE TABLE sys_account (
    id                            smallint PRIMARY KEY DEFAULT 1 CHECK (id = 1),
    frminvoicesearch_date         citext,
    frminvoiceexpenseselect_date  citext,
    frminvoiceexpenseselect1_date citext,
    frminvoiceexpenseselect2_date citext,
    frmexpensehistory_date        citext
);
INSERT INTO sys_account (id) VALUES (1);

-- Module heads; the main window names the operations module from here.
CREATE TABLE inf_modehead (
    code  citext PRIMARY KEY,
    cname citext
);
INSERT INTO inf_modehead (code, cname) VALUES ('HYCZ', '货代业务操作');
