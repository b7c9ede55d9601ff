-- Sales reports (header and receipt-and-payment lines), the links of fees
-- to their lines, and numbered exchange rates between two currencies.
CREATE TABLE IF NOT EXISTS bus_salesreport (
    salescode      varchar(20) PRIMARY KEY,
    code           varchar(20) NOT NULL DEFAULT '',
    in_mode        integer,
    ty_code        varchar(20),
    td_code        varchar(20),
    shipno         varchar(50),
    shipname       varchar(20),
    docurster      varchar(20),
    godate         timestamp,
    comedate       timestamp,
    transportprice numeric(19, 4),
    goport         varchar(20),
    midport        varchar(20),
    comeport       varchar(20),
    gotype         integer,
    productname    varchar(255),
    boxmode        varchar(20),
    boxcount       integer,
    party          integer,
    peltheaviness  double precision,
    bbulk          double precision,
    haulname       varchar(20),
    datum          varchar(255),
    fleet          varchar(20),
    ccgs           varchar(50),
    warehouse      varchar(20),
    ddate          timestamp,
    bgmode         integer,
    bgdate         timestamp,
    bgsit          varchar(20),
    bgqt           varchar(255),
    thdbz          varchar(255),
    bz             text,
    sales          varchar(20) NOT NULL DEFAULT '',
    fcheck         varchar(20),
    invoice        varchar(20),
    finange        varchar(20),
    ccheck         varchar(20),
    cs             varchar(20),
    operter        varchar(10),
    operdate       timestamp,
    yx             smallint CHECK (yx IN (0, 1)),
    -- Business direction of the report: '0' export, '1' import.
    djtype         varchar(1),
    delflag        smallint NOT NULL DEFAULT 0 CHECK (delflag IN (0, 1))
);

CREATE TABLE IF NOT EXISTS bus_salesreportsf (
    codeid     bigint PRIMARY KEY,
    salescode  varchar(20) NOT NULL DEFAULT '',
    unitid     varchar(20),
    xmcode     varchar(20),
    piece      numeric(19, 4),
    scount     double precision,
    smonery    numeric(19, 4),
    smonertype varchar(20),
    paydate    timestamp,
    bz         varchar(255),
    paytype    integer,
    yx         smallint CHECK (yx IN (0, 1)),
    -- The line's measure unit as text.
    dw         varchar(20),
    delflag    smallint NOT NULL DEFAULT 0 CHECK (delflag IN (0, 1))
);
CREATE INDEX IF NOT EXISTS bus_salesreportsf_salescode ON bus_salesreportsf (salescode);

-- Consignment notes made from a sales report (written outside this system).
CREATE TABLE IF NOT EXISTS buss_consignbill (
    salecode    varchar(20),
    consigncode varchar(50)
);
CREATE INDEX IF NOT EXISTS buss_consignbill_consigncode ON buss_consignbill (consigncode);

CREATE TABLE IF NOT EXISTS bus_expensesalesreport (
    expenseid     varchar(50) NOT NULL,
    codeid        bigint NOT NULL,
    salemstcodeid bigint,
    salemstcode   varchar(20),
    delflag       smallint NOT NULL DEFAULT 0 CHECK (delflag IN (0, 1)),
    PRIMARY KEY (expenseid, codeid)
);

CREATE TABLE IF NOT EXISTS bus_statagerate (
    erid           numeric(18, 0) PRIMARY KEY,
    ycur           varchar(10) NOT NULL,
    scur           varchar(10) NOT NULL,
    norm           numeric(19, 4) NOT NULL,
    rateofexchange numeric(19, 4) NOT NULL
);
