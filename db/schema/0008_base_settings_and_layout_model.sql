-- Company information: exactly one row, kept by the company window.
CREATE TABLE inf_baseinf (
    id        smallint PRIMARY KEY DEFAULT 1 CHECK (id = 1),
    cname     citext,
    ename     citext,
    qydm      citext,
    address   citext,
    enaddress citext,
    postcode  citext,
    tel       citext,
    cwtel     citext,
    fax       citext,
    taxcode   citext,
    bank      citext,
    account   citext,
    bjcode    citext,
    tencode   citext,
    version   citext,
    qyrq      citext,
    zygdm     citext,
    zygmc     citext,
    fyrq      citext,
    dqny      citext,
    csh       citext,
    csny      citext
);
INSERT INTO inf_baseinf (id, cname) VALUES (1, '');

-- Display settings per user; the row with userid '' is the template that a
-- user's own row is copied from on first use. Day counts are days; name
-- forms 0 Chinese full, 1 English full, 2 Chinese short, 3 English short
-- (ports, lanes and countries 0 and 1 only).
CREATE TABLE sys_selectmode (
    userid citext PRIMARY KEY,
    bgts   integer DEFAULT 30 CHECK (bgts >= 0),
    xsqj   integer DEFAULT 30 CHECK (xsqj >= 0),
    wtdw   smallint CHECK (wtdw BETWEEN 0 AND 3),
    cgs    smallint CHECK (cgs BETWEEN 0 AND 3),
    ccgs   smallint CHECK (ccgs BETWEEN 0 AND 3),
    ghdw   smallint CHECK (ghdw BETWEEN 0 AND 3),
    tzr    smallint CHECK (tzr BETWEEN 0 AND 3),
    shr    smallint CHECK (shr BETWEEN 0 AND 3),
    fhr    smallint CHECK (fhr BETWEEN 0 AND 3),
    hydl   smallint CHECK (hydl BETWEEN 0 AND 3),
    tch    smallint CHECK (tch BETWEEN 0 AND 3),
    bjbgh  smallint CHECK (bjbgh BETWEEN 0 AND 3),
    mjgdl  smallint CHECK (mjgdl BETWEEN 0 AND 3),
    dcdl   smallint CHECK (dcdl BETWEEN 0 AND 3),
    bxgs   smallint CHECK (bxgs BETWEEN 0 AND 3),
    jsdw   smallint CHECK (jsdw BETWEEN 0 AND 3),
    qt     smallint CHECK (qt BETWEEN 0 AND 3),
    gk     smallint CHECK (gk BETWEEN 0 AND 1),
    hx     smallint CHECK (hx BETWEEN 0 AND 1),
    gj     smallint CHECK (gj BETWEEN 0 AND 1)
);
INSERT INTO sys_selectmode (userid, bgts, xsqj, wtdw, cgs, ccgs, ghdw, tzr, shr, fhr, hydl, tch, bjbgh, mjgdl,
                            dcdl, bxgs, jsdw, qt, gk, hx, gj)
VALUES ('', 30, 30, 2, 0, 0, 2, 1, 1, 2, 1, 2, 0, 1, 0, 0, 0, 0, 1, 1, 1);

-- Each user's default state per business flow (yhm '' = defaults).
CREATE TABLE b_ztcssz (
    yhm  citext NOT NULL DEFAULT '',
    ywdm citext NOT NULL,
    ywmc citext,
    ztdm citext,
    ztmc citext,
    PRIMARY KEY (yhm, ywdm)
);

-- Print layout model: one row per layout and one per item placed on it.
CREATE TABLE xtd_modellist (
    xid          citext PRIMARY KEY,
    typeid       citext NOT NULL DEFAULT '',
    cname        citext NOT NULL DEFAULT '',
    pagesize     smallint NOT NULL DEFAULT 0,
    pwidth       integer NOT NULL DEFAULT 0,
    pheight      integer NOT NULL DEFAULT 0,
    printwidth   integer NOT NULL DEFAULT 0,
    topmargin    integer NOT NULL DEFAULT 0,
    bottommargin integer NOT NULL DEFAULT 0,
    leftmargin   integer NOT NULL DEFAULT 0,
    rightmargin  integer NOT NULL DEFAULT 0,
    backimage    text NOT NULL DEFAULT '',
    datafrom     text NOT NULL DEFAULT '',
    sqlstring    text NOT NULL DEFAULT ''
);

CREATE TABLE xtd_modellistdetail (
    xxid           citext PRIMARY KEY,
    xid            citext NOT NULL DEFAULT '',
    xxtype         citext NOT NULL DEFAULT '',
    cname          citext NOT NULL DEFAULT '',
    isvisable      smallint NOT NULL DEFAULT 1 CHECK (isvisable IN (0, 1)),
    datatype       citext NOT NULL DEFAULT '',
    datasource     text NOT NULL DEFAULT '',
    datavalue      text NOT NULL DEFAULT '',
    dataindex      integer NOT NULL DEFAULT 0,
    leftmargin     integer NOT NULL DEFAULT 0,
    topmargin      integer NOT NULL DEFAULT 0,
    xwidth         integer NOT NULL DEFAULT 0,
    xheight        integer NOT NULL DEFAULT 0,
    valignment     citext NOT NULL DEFAULT '',
    halignment     citext NOT NULL DEFAULT '',
    lineweight     smallint NOT NULL DEFAULT 0,
    linestyle      smallint NOT NULL DEFAULT 0,
    leftline       smallint NOT NULL DEFAULT 0 CHECK (leftline IN (0, 1)),
    rightline      smallint NOT NULL DEFAULT 0 CHECK (rightline IN (0, 1)),
    topline        smallint NOT NULL DEFAULT 0 CHECK (topline IN (0, 1)),
    bottomline     smallint NOT NULL DEFAULT 0 CHECK (bottomline IN (0, 1)),
    ftype          citext NOT NULL DEFAULT '',
    fbold          smallint NOT NULL DEFAULT 0 CHECK (fbold IN (0, 1)),
    fitalic        smallint NOT NULL DEFAULT 0 CHECK (fitalic IN (0, 1)),
    fsize          smallint NOT NULL DEFAULT 9,
    fstrikethrough smallint NOT NULL DEFAULT 0 CHECK (fstrikethrough IN (0, 1)),
    funderline     smallint NOT NULL DEFAULT 0 CHECK (funderline IN (0, 1)),
    backcolor      integer NOT NULL DEFAULT 16777215,
    backstyle      smallint NOT NULL DEFAULT 0 CHECK (backstyle IN (0, 1)),
    forecolor      integer NOT NULL DEFAULT 0,
    multiline      smallint NOT NULL DEFAULT 0 CHECK (multiline IN (0, 1)),
    prefix         text NOT NULL DEFAULT '',
    postfix        text NOT NULL DEFAULT '',
    outputformat   text NOT NULL DEFAULT ''
);
CREATE INDEX xtd_modellistdetail_xid ON xtd_modellistdetail (xid);
