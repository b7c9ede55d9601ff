-- Grid layouts: one row per column of a grid for one owner. UserID 'system'
-- holds the factory layout, '' the default layout, a user ID that user's
-- uploaded rows. Numbers are NOT NULL so that a copied row is always whole.
CREATE TABLE sys_gridmode (
    id          bigint GENERATED ALWAYS AS IDENTITY PRIMARY KEY,
    userid      citext NOT NULL DEFAULT '',
    objectname  citext NOT NULL,
    fieldname   citext NOT NULL DEFAULT '',
    cname       citext NOT NULL DEFAULT '',
    ename       citext NOT NULL DEFAULT '',
    cename      integer NOT NULL DEFAULT 0,
    horizontal  smallint NOT NULL DEFAULT 0,
    width       numeric(9, 2) NOT NULL DEFAULT 10,
    showorder   integer NOT NULL DEFAULT 0,
    visible     integer NOT NULL DEFAULT 1,
    datatype    citext NOT NULL DEFAULT '',
    dataformat  citext NOT NULL DEFAULT '',
    locked      integer NOT NULL DEFAULT 0,
    sysflag     integer NOT NULL DEFAULT 0,
    groupname   citext NOT NULL DEFAULT '',
    mhjs        integer NOT NULL DEFAULT 0
);
CREATE INDEX sys_gridmode_owner ON sys_gridmode (userid, objectname, showorder);

-- Text-tip font and colours of the list grids; YHM '' is the default row.
CREATE TABLE b_wgtsgs (
    yhm   citext PRIMARY KEY,
    ztmc  citext NOT NULL DEFAULT '',
    ztdx  smallint NOT NULL DEFAULT 9,
    ct    smallint NOT NULL DEFAULT 0,
    xt    smallint NOT NULL DEFAULT 0,
    qjs   integer NOT NULL DEFAULT 0,
    bjs   integer NOT NULL DEFAULT 12648447
);
INSERT INTO b_wgtsgs (yhm, ztmc, ztdx, ct, xt, qjs, bjs) VALUES ('', '宋体', 9, 0, 0, 0, 12648447);
