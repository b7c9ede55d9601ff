-- A bill's written-off figure and its cleared mark are summed over that
-- bill's own lines, so a list of one job's bills (or of one month's) no
-- longer sums every bill of the account set first.

-- The conversion's path as before (direct rate, else through the base
-- currency, either way round), in PL/pgSQL: same currency answers at once,
-- and the cached plans cost a fraction of the SQL body's executor start per
-- call. A missing currency has no conversion.
CREATE OR REPLACE FUNCTION settle_conversion(p_from citext, p_to citext, p_day date) RETURNS numeric
LANGUAGE plpgsql STABLE SET search_path = public, pg_temp AS $$
DECLARE
    v_base citext;
    v_factor numeric;
BEGIN
    IF p_from IS NULL OR p_to IS NULL THEN
        RETURN NULL;
    END IF;
    IF p_from = p_to THEN
        RETURN 1;
    END IF;
    v_factor := settle_rate(p_from, p_to, p_day);
    IF v_factor IS NOT NULL THEN
        RETURN v_factor;
    END IF;
    SELECT curid INTO v_base FROM inf_currencykind WHERE standardcur = 1;
    v_factor := settle_rate(p_from, v_base, p_day);
    RETURN coalesce(v_factor * settle_rate(v_base, p_to, p_day),
                    v_factor / nullif(settle_rate(p_to, v_base, p_day), 0));
END
$$;

-- Per bill, summed inside the bill's own row, so that a condition on the
-- bill (its job, its number, its dates) chooses the bills before their lines
-- are read: each live line's written-off part in the bill's currency, signed
-- by the fee's direction (receivable adds), rounded to cents, then added. A
-- line with nothing written off adds nothing and needs no rate; a fee in the
-- bill's currency needs none either. The bill's own columns come along, so
-- that the bill lists read the bill once.
CREATE OR REPLACE VIEW vw_accountsums AS
SELECT a.accountid, s.writtenoff, s.cleared,
       a.consigncode, a.delflag, a.qrbz, a.accounttype, a.balanceco, a.balanceco1, a.balancecono, a.accountcurr,
       a.accountamount, a.operatorid, a.operatordate, a.ywboatline, a.ywloadport, a.ywdistport
  FROM bus_account a
  CROSS JOIN LATERAL (
      SELECT coalesce(abs(sum(CASE WHEN e.apportionamount = 0 THEN 0::numeric
                                   ELSE CASE WHEN e.binorout = 0 THEN 1 ELSE -1 END
                                        * round(e.apportionamount
                                                * CASE WHEN e.expensecurrid = a.accountcurr THEN 1::numeric
                                                       ELSE settle_conversion(e.expensecurrid, a.accountcurr,
                                                                              a.operatordate::date) END, 2) END)),
                      0) AS writtenoff,
             CASE WHEN count(*) > 0 AND bool_and(abs(coalesce(e.expensesum, 0)) <= abs(e.apportionamount))
                  THEN 1 ELSE 0 END AS cleared
        FROM bus_accountdetail d
        JOIN bus_expense e ON e.expenseid = d.expenseid
       WHERE d.accountid = a.accountid AND d.bdelflag = 0) s;

CREATE OR REPLACE VIEW vw_account AS
SELECT s.consigncode, s.accountid, 1 - s.delflag AS "有效标志", s.qrbz AS "确认标志", s.accountid AS "帐单号",
       s.operatorid AS "制单人", s.operatordate AS "生成日期", s.balanceco AS "结算单位", s.accounttype AS "帐单类型",
       s.accountcurr AS "币种", s.accountamount AS "金额", round(s.writtenoff, 2) AS "已销金额", s.cleared AS "核销"
  FROM vw_accountsums s;

CREATE OR REPLACE VIEW vw_account1 AS
SELECT s.delflag, s.qrbz AS "确认标志", s.accountid AS "帐单号", s.consigncode AS "工作号", s.accounttype AS "帐单类型",
       s.balanceco AS "结算单位", s.balanceco1 AS "抬头", s.accountcurr AS "币种", s.accountamount AS "金额",
       s.accountamount - round(s.writtenoff, 2) AS "余额", s.cleared AS "核销", round(s.writtenoff, 2) AS "核销金额",
       s.operatorid AS "制作人", s.operatordate AS "制作时间", s.ywboatline AS "船名航次", s.ywloadport AS "装运港",
       s.ywdistport AS "卸货港", s.balancecono, s.operatordate, s.operatorid, s.accounttype, s.consigncode, s.accountid
  FROM vw_accountsums s;

-- The job fee window's bills tab by the same rule as the bill search: its
-- written-off figure, balance and cleared mark were the fees' written-off
-- amounts added without rate or direction, and a stored mark nothing sets.
CREATE OR REPLACE VIEW vw_feeyw_account AS
SELECT s.accountid, s.consigncode, CASE WHEN s.delflag = 0 THEN 1 ELSE 0 END AS validflag, s.delflag, s.qrbz,
       s.accounttype, s.balanceco, s.balanceco1, s.accountcurr, s.accountamount,
       s.accountamount - round(s.writtenoff, 2) AS balance, s.cleared::smallint AS amortizeflag,
       round(s.writtenoff, 2) AS apportioned, s.operatorid, s.operatordate, s.ywboatline, s.ywloadport,
       s.ywdistport
  FROM vw_accountsums s;
