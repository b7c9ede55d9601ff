-- Fields a configurable search tests, by search name and user; userid ''
-- holds the template rows offered to a user without rows of their own.
CREATE TABLE sys_searchfield (
    id         bigint GENERATED ALWAYS AS IDENTITY PRIMARY KEY,
    prjname    citext NOT NULL,
    userid     citext NOT NULL DEFAULT '',
    zdm        citext NOT NULL DEFAULT '',
    qz         citext NOT NULL DEFAULT '',
    zdxsm      citext NOT NULL DEFAULT '',
    isused     smallint NOT NULL DEFAULT 1,
    isuserused citext NOT NULL DEFAULT '0'
);
CREATE INDEX sys_searchfield_owner ON sys_searchfield (prjname, userid);

-- The bill lists' search: job number and the bill numbers by default.
INSERT INTO sys_searchfield (prjname, userid, zdm, zdxsm, isused, isuserused)
VALUES ('frmCZSQL_Grid1', '', 'A_GZZB.GZH', '工作号', 1, '1'),
       ('frmCZSQL_Grid1', '', 'A_WTJH2.WTDWMC', '委托单位', 1, '0'),
       ('frmCZSQL_Grid1', '', 'A_WTJH2.XHGMC', '卸货港', 1, '0'),
       ('frmCZSQL_Grid1', '', 'A_WTJH2.HB', '船名航次', 1, '0'),
       ('frmCZSQL_Grid1', '', 'A_WTJH2.MAWB', '主提单号', 1, '1'),
       ('frmCZSQL_Grid1', '', 'A_WTJH2.HAWB', '分提单号', 1, '1');
