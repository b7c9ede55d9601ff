-- General ledger: account categories and accounts, accounting periods and
-- the closing log, vouchers and their lines, and the voucher number.

-- Account categories: installed rows, read only. Accounts name their
-- category by its name.
CREATE TABLE f_kmlb (
    lbdm citext PRIMARY KEY,
    lbmc citext NOT NULL UNIQUE
);
INSERT INTO f_kmlb (lbdm, lbmc) VALUES
    ('1', '资产类'), ('2', '负债类'), ('3', '共同类'), ('4', '所有者权益类'), ('5', '成本类'), ('6', '损益类');

-- The accounts (the lookups made the table with its first columns).
ALTER TABLE f_km
    ADD COLUMN IF NOT EXISTS kmlb citext REFERENCES f_kmlb (lbmc) ON UPDATE CASCADE,
    ADD COLUMN IF NOT EXISTS bz   citext,
    ADD COLUMN IF NOT EXISTS csz  numeric(19,2) NOT NULL DEFAULT 0;

-- Accounting periods: one row a month, twelve a year, created together.
CREATE TABLE f_kjq (
    kjq      citext PRIMARY KEY CHECK (kjq ~ '^[0-9]{4}(0[1-9]|1[0-2])$'),
    kjqmc    citext NOT NULL,
    jz       smallint NOT NULL DEFAULT 0 CHECK (jz IN (0, 1)),
    maxvalue numeric(19,4) NOT NULL DEFAULT 0,
    czry     citext,
    czsj     timestamp(0)
);

-- The closing log; id orders entries of one transaction.
CREATE TABLE f_jzczxx (
    id   bigint GENERATED ALWAYS AS IDENTITY PRIMARY KEY,
    code citext NOT NULL UNIQUE CHECK (code <> ''),
    czry citext,
    czbz citext,
    czsj timestamp(0) NOT NULL DEFAULT localtimestamp(0),
    yx   smallint NOT NULL DEFAULT 1 CHECK (yx IN (0, 1))
);

-- Voucher headers. The totals are the exact sums of the lines and equal.
CREATE TABLE f_pz (
    pzbh citext PRIMARY KEY CHECK (pzbh <> ''),
    cjr  citext,
    cjsj timestamp(0) NOT NULL,
    kjq  citext NOT NULL REFERENCES f_kjq (kjq),
    xgsj timestamp(0),
    xgr  citext,
    zt   smallint NOT NULL DEFAULT 0 CHECK (zt IN (0, 1)),
    zfr  citext,
    zfsj timestamp(0),
    sh   smallint NOT NULL DEFAULT 0 CHECK (sh IN (0, 1)),
    shr  citext,
    shsj timestamp(0),
    pzzy text,
    jfhj numeric(19,2) NOT NULL DEFAULT 0,
    dfhj numeric(19,2) NOT NULL DEFAULT 0,
    CONSTRAINT f_pz_balanced CHECK (jfhj = dfhj)
);
CREATE INDEX f_pz_kjq ON f_pz (kjq);

-- Voucher lines: one account on one side with one amount.
CREATE TABLE f_pzmx (
    bh     bigint GENERATED ALWAYS AS IDENTITY PRIMARY KEY,
    pzbh   citext NOT NULL REFERENCES f_pz (pzbh) ON DELETE CASCADE,
    zy     text,
    khdm   citext NOT NULL DEFAULT '',
    khmc   citext NOT NULL DEFAULT '',
    jfkmdm citext NOT NULL DEFAULT '',
    jfkmmc citext NOT NULL DEFAULT '',
    jfje   numeric(19,2) NOT NULL DEFAULT 0,
    dfkmdm citext NOT NULL DEFAULT '',
    dfkmmc citext NOT NULL DEFAULT '',
    dfje   numeric(19,2) NOT NULL DEFAULT 0,
    zt     smallint NOT NULL DEFAULT 0 CHECK (zt IN (0, 1)),
    CONSTRAINT f_pzmx_one_side CHECK (jfje = 0 OR dfje = 0)
);
CREATE INDEX f_pzmx_pzbh ON f_pzmx (pzbh);
CREATE INDEX f_pzmx_jfkmdm ON f_pzmx (jfkmdm);
CREATE INDEX f_pzmx_dfkmdm ON f_pzmx (dfkmdm);

-- An amount line posts to an account that exists; the windows check first,
-- this keeps any other writer from losing an amount from the balances.
CREATE FUNCTION f_pzmx_check_account() RETURNS trigger
LANGUAGE plpgsql AS $$
BEGIN
    IF NEW.jfje <> 0 AND NOT EXISTS (SELECT 1 FROM f_km WHERE kmdm = NEW.jfkmdm) THEN
        RAISE EXCEPTION '科目代码“%”不存在', NEW.jfkmdm USING ERRCODE = '23503';
    END IF;
    IF NEW.dfje <> 0 AND NOT EXISTS (SELECT 1 FROM f_km WHERE kmdm = NEW.dfkmdm) THEN
        RAISE EXCEPTION '科目代码“%”不存在', NEW.dfkmdm USING ERRCODE = '23503';
    END IF;
    RETURN NEW;
END
$$;
CREATE TRIGGER f_pzmx_check_account BEFORE INSERT OR UPDATE ON f_pzmx
    FOR EACH ROW EXECUTE FUNCTION f_pzmx_check_account();

-- An account that lines use keeps its code and its row.
CREATE FUNCTION f_km_keep_used() RETURNS trigger
LANGUAGE plpgsql AS $$
BEGIN
    IF (TG_OP = 'DELETE' OR NEW.kmdm IS DISTINCT FROM OLD.kmdm)
       AND EXISTS (SELECT 1 FROM f_pzmx WHERE jfkmdm = OLD.kmdm OR dfkmdm = OLD.kmdm) THEN
        RAISE EXCEPTION '该科目已经发生金额，不能删除或修改代码！' USING ERRCODE = '23503';
    END IF;
    IF TG_OP = 'DELETE' THEN
        RETURN OLD;
    END IF;
    RETURN NEW;
END
$$;
CREATE TRIGGER f_km_keep_used BEFORE UPDATE OR DELETE ON f_km
    FOR EACH ROW EXECUTE FUNCTION f_km_keep_used();

-- Nothing written in a closed period changes what was closed. Auditing
-- changes no amount and stays allowed.
CREATE FUNCTION f_period_closed(p_kjq text) RETURNS boolean
LANGUAGE sql STABLE AS $$
    SELECT EXISTS (SELECT 1 FROM f_kjq WHERE kjq = p_kjq::citext AND jz = 1)
$$;

CREATE FUNCTION f_pz_keep_closed() RETURNS trigger
LANGUAGE plpgsql AS $$
BEGIN
    IF TG_OP = 'UPDATE'
       AND (OLD.pzbh, OLD.cjr, OLD.cjsj, OLD.kjq, OLD.xgsj, OLD.xgr, OLD.zt, OLD.zfr, OLD.zfsj, OLD.pzzy,
            OLD.jfhj, OLD.dfhj)
           IS NOT DISTINCT FROM
           (NEW.pzbh, NEW.cjr, NEW.cjsj, NEW.kjq, NEW.xgsj, NEW.xgr, NEW.zt, NEW.zfr, NEW.zfsj, NEW.pzzy,
            NEW.jfhj, NEW.dfhj) THEN
        RETURN NEW;
    END IF;
    IF (TG_OP <> 'INSERT' AND f_period_closed(OLD.kjq::text))
       OR (TG_OP <> 'DELETE' AND f_period_closed(NEW.kjq::text)) THEN
        RAISE EXCEPTION '该会计期已经结帐' USING ERRCODE = 'P0001';
    END IF;
    IF TG_OP = 'DELETE' THEN
        RETURN OLD;
    END IF;
    RETURN NEW;
END
$$;
CREATE TRIGGER f_pz_keep_closed BEFORE INSERT OR UPDATE OR DELETE ON f_pz
    FOR EACH ROW EXECUTE FUNCTION f_pz_keep_closed();

CREATE FUNCTION f_pzmx_keep_closed() RETURNS trigger
LANGUAGE plpgsql AS $$
BEGIN
    IF (TG_OP <> 'INSERT' AND EXISTS (SELECT 1 FROM f_pz WHERE pzbh = OLD.pzbh AND f_period_closed(kjq::text)))
       OR (TG_OP <> 'DELETE' AND EXISTS (SELECT 1 FROM f_pz WHERE pzbh = NEW.pzbh AND f_period_closed(kjq::text))) THEN
        RAISE EXCEPTION '该会计期已经结帐' USING ERRCODE = 'P0001';
    END IF;
    IF TG_OP = 'DELETE' THEN
        RETURN OLD;
    END IF;
    RETURN NEW;
END
$$;
CREATE TRIGGER f_pzmx_keep_closed BEFORE INSERT OR UPDATE OR DELETE ON f_pzmx
    FOR EACH ROW EXECUTE FUNCTION f_pzmx_keep_closed();

-- The voucher number: the rule's words take the period's month, the
-- counter runs per period, and a number already used is passed over.
CREATE OR REPLACE FUNCTION b_pzbm(p_idtype text, p_usercode text, p_typecode text, p_kjq text) RETURNS text
LANGUAGE plpgsql AS $$
DECLARE
    r inf_autoiddetail%ROWTYPE;
    n bigint;
    d timestamp := localtimestamp;
    v text;
BEGIN
    SELECT * INTO r FROM inf_autoiddetail
     WHERE idtype = coalesce(p_idtype, '')::citext AND nullity = 0
     ORDER BY idid LIMIT 1 FOR UPDATE;
    IF NOT FOUND THEN
        RAISE EXCEPTION '没有可用的编码规则：%', coalesce(p_idtype, '') USING ERRCODE = 'P0002';
    END IF;
    IF coalesce(p_kjq, '') ~ '^[0-9]{4}(0[1-9]|1[0-2])$' THEN
        d := to_timestamp(p_kjq || '01', 'YYYYMMDD')::timestamp;
    END IF;
    LOOP
        INSERT INTO inf_autoidperiod AS p (idid, kjq, idcounter)
        VALUES (r.idid, coalesce(p_kjq, ''), 1)
        ON CONFLICT (idid, kjq) DO UPDATE SET idcounter = p.idcounter + 1
        RETURNING p.idcounter INTO n;
        v := b_expandidrule(r.idrule::text, n, r.maxvalue, d, p_usercode, p_typecode);
        EXIT WHEN NOT EXISTS (SELECT 1 FROM f_pz WHERE pzbh = v::citext);
        IF position('<X>' IN r.idrule::text) = 0 THEN
            RAISE EXCEPTION '编号 % 已被使用', v USING ERRCODE = '23505';
        END IF;
    END LOOP;
    RETURN v;
END
$$;

-- Voucher numbers are unique over every period: the period leads.
UPDATE inf_autoiddetail SET idrule = '<YYYY><MM><X>' WHERE idtype = 'PZH' AND idrule = '<X>';

-- The first accounting year (this year) with the start period its first
-- month; the ledger starts in its initial state.
INSERT INTO f_kjq (kjq, kjqmc, jz, maxvalue)
SELECT to_char(localtimestamp, 'YYYY') || lpad(m::text, 2, '0'),
       to_char(localtimestamp, 'YYYY') || '年第' || m || '期', 0, 0
  FROM generate_series(1, 12) AS m;
UPDATE inf_baseinf
   SET dqny = coalesce(nullif(dqny, ''), to_char(localtimestamp, 'YYYY') || '01'),
       csny = coalesce(nullif(csny, ''), to_char(localtimestamp, 'YYYY') || '01'),
       csh = coalesce(nullif(csh, ''), '1');

-- The voucher commands: A new and save, B void, C restore, D audit, E un-audit.
UPDATE inf_modecmd SET cmdname = '审核' WHERE modecode = '00110010' AND type = 0 AND cmdkey = 'D';
UPDATE inf_modecmd SET cmdname = '取消审核' WHERE modecode = '00110010' AND type = 0 AND cmdkey = 'E';
INSERT INTO inf_modecmd (modecode, type, cmdkey, cmdname) VALUES
    ('00110010', 0, 'A', '新增保存'), ('00110010', 0, 'B', '作废'), ('00110010', 0, 'C', '取消作废');
INSERT INTO inf_qxtemp (cmdcodeid, roleid)
SELECT codeid, 1 FROM inf_modecmd WHERE modecode = '00110010'
ON CONFLICT DO NOTHING;
INSERT INTO inf_role_mode (rolecodeid, modecode, cmdcode, yx)
SELECT 1, '00110010',
       (SELECT string_agg(';' || c.cmdkey || c.type, '' ORDER BY c.type, c.cmdkey)
          FROM inf_modecmd c JOIN inf_qxtemp q ON q.cmdcodeid = c.codeid AND q.roleid = 1
         WHERE c.modecode = '00110010' AND c.yx = 1),
       1
ON CONFLICT (rolecodeid, modecode) DO UPDATE SET cmdcode = excluded.cmdcode, yx = 1;

INSERT INTO inf_headcaption (frmname, cname, ename, picname) VALUES
    ('frmKMLB', '科目资料维护', 'Accounts', ''),
    ('frmKM', '科目', 'Account', ''),
    ('frmPZ', '凭证', 'Voucher', '')
ON CONFLICT (frmname) DO NOTHING;
