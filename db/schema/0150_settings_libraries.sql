-- Settings of the search and grid-settings libraries: which object a search
-- or grid reads, its fields and conditions, and each user's own choices.
CREATE TABLE tb_sea_searchsetting (
    vsearchid       citext PRIMARY KEY,
    vsearchdbobject citext NOT NULL,
    vformname       citext NOT NULL,
    vbuttonname     citext NOT NULL
);
CREATE INDEX tb_sea_searchsetting_caller ON tb_sea_searchsetting (vformname, vbuttonname);

CREATE TABLE tb_sea_searchsetting_detail (
    id           bigint GENERATED ALWAYS AS IDENTITY PRIMARY KEY,
    vsearchid    citext NOT NULL REFERENCES tb_sea_searchsetting (vsearchid) ON DELETE CASCADE,
    vfieldname   citext NOT NULL,
    isortid      integer NOT NULL DEFAULT 0,
    vwhereobject citext,
    vwherecond   citext,
    bispk        smallint NOT NULL DEFAULT 0 CHECK (bispk IN (0, 1)),
    bisreturn    smallint NOT NULL DEFAULT 0 CHECK (bisreturn IN (0, 1))
);
CREATE INDEX tb_sea_searchsetting_detail_search ON tb_sea_searchsetting_detail (vsearchid, isortid);

CREATE TABLE tb_sea_usersearchsetting (
    vuserid    citext NOT NULL,
    vsearchid  citext NOT NULL,
    vfieldname citext NOT NULL,
    PRIMARY KEY (vuserid, vsearchid, vfieldname)
);

CREATE TABLE tb_sea_usersearchsetting_return (
    vuserid    citext NOT NULL,
    vsearchid  citext NOT NULL,
    vfieldname citext NOT NULL,
    PRIMARY KEY (vuserid, vsearchid)
);

CREATE TABLE tb_grd_gridsetting (
    vgridid         citext PRIMARY KEY,
    vsearchdbobject citext NOT NULL,
    vformname       citext NOT NULL,
    vgridname       citext NOT NULL
);
CREATE INDEX tb_grd_gridsetting_caller ON tb_grd_gridsetting (vformname, vgridname);

CREATE TABLE tb_grd_gridsetting_detail (
    id           bigint GENERATED ALWAYS AS IDENTITY PRIMARY KEY,
    vgridid      citext NOT NULL REFERENCES tb_grd_gridsetting (vgridid) ON DELETE CASCADE,
    vfieldname   citext NOT NULL,
    isortid      integer NOT NULL DEFAULT 0,
    vwhereobject citext,
    vwherecond   citext,
    bishold      smallint NOT NULL DEFAULT 0 CHECK (bishold IN (0, 1))
);
CREATE INDEX tb_grd_gridsetting_detail_grid ON tb_grd_gridsetting_detail (vgridid, isortid);

-- Two columns may share a place; a field is stored once per user and grid.
CREATE TABLE tb_grd_usergridsetting (
    vuserid    citext NOT NULL,
    vgridid    citext NOT NULL,
    isortid    integer NOT NULL,
    vfieldname citext NOT NULL,
    acolwidth  numeric(12,4) NOT NULL,
    PRIMARY KEY (vuserid, vgridid, vfieldname)
);

CREATE TABLE tb_grd_usersearchsetting (
    vuserid    citext NOT NULL,
    vgridid    citext NOT NULL,
    vfieldname citext NOT NULL,
    PRIMARY KEY (vuserid, vgridid, vfieldname)
);

-- The port search and the port list as installed settings.
INSERT INTO tb_sea_searchsetting (vsearchid, vsearchdbobject, vformname, vbuttonname)
VALUES ('S_PORT', 'inf_port', 'frmPortSearch', 'cmdPort');
INSERT INTO tb_sea_searchsetting_detail (vsearchid, vfieldname, isortid, vwhereobject, vwherecond, bispk, bisreturn)
VALUES ('S_PORT', 'PortID', 1, '港口代码', 'LLike', 1, 1),
       ('S_PORT', 'CName', 2, '中文名', 'Like', 0, 1),
       ('S_PORT', 'EName', 3, '英文名', 'Like', 0, 1),
       ('S_PORT', 'CouID', 4, '国家', '=', 0, 0),
       ('S_PORT', 'LineID', 5, '航线', '=', 0, 0),
       ('S_PORT', 'City', 6, NULL, NULL, 0, 0),
       ('S_PORT', 'DelFlag', -1, '删除标志', '=', 0, 0);

INSERT INTO tb_grd_gridsetting (vgridid, vsearchdbobject, vformname, vgridname)
VALUES ('G_PORT', 'inf_port', 'frmPortList', 'Grid1');
INSERT INTO tb_grd_gridsetting_detail (vgridid, vfieldname, isortid, vwhereobject, vwherecond, bishold)
VALUES ('G_PORT', 'PortID', 1, '港口代码', 'LLike', 1),
       ('G_PORT', 'CName', 2, '中文名', 'Like', 0),
       ('G_PORT', 'EName', 3, '英文名', 'Like', 0),
       ('G_PORT', 'CouID', 4, '国家', '=', 0),
       ('G_PORT', 'LineID', 5, '航线', '=', 0),
       ('G_PORT', 'City', 6, NULL, NULL, 0),
       ('G_PORT', 'DelFlag', -1, '删除标志', '=', 0);
