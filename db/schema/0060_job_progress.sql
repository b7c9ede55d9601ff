-- The operation flow of a job: the businesses of the flow, their steps and
-- results, and the log of the steps recorded against each job.
CREATE TABLE IF NOT EXISTS inf_busid (
    code   citext PRIMARY KEY,
    cname  citext NOT NULL DEFAULT '',
    type   smallint NOT NULL DEFAULT 0,
    sorder integer NOT NULL DEFAULT 0,
    yx     smallint NOT NULL DEFAULT 1 CHECK (yx IN (0, 1))
);

-- A step has a 3-character code; each of its results the step's code and 3 more.
CREATE TABLE IF NOT EXISTS inf_busmanager (
    code     citext NOT NULL,
    busid    citext NOT NULL,
    cname    citext NOT NULL DEFAULT '',
    sorder   integer NOT NULL DEFAULT 0,
    bz       citext NOT NULL DEFAULT '',
    mustdate citext NOT NULL DEFAULT '',
    yx       smallint NOT NULL DEFAULT 1 CHECK (yx IN (0, 1)),
    PRIMARY KEY (busid, code)
);

CREATE TABLE IF NOT EXISTS a_kyywczlc (
    code   citext PRIMARY KEY,
    ywdh   citext NOT NULL,
    ywlx   citext NOT NULL,
    ywmcdm citext NOT NULL DEFAULT '',
    czjgdm citext NOT NULL DEFAULT '',
    czry   citext NOT NULL DEFAULT '',
    qksm   citext NOT NULL DEFAULT '',
    czrq   timestamp(0),
    yx     smallint NOT NULL DEFAULT 1 CHECK (yx IN (0, 1))
);
CREATE INDEX IF NOT EXISTS a_kyywczlc_ywdh ON a_kyywczlc (ywdh);
