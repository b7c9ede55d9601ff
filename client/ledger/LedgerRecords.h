#pragma once
// Record classes of the general ledger: accounts, accounting periods, the
// closing log, voucher headers and voucher lines.
#include "client/core/Record.h"

#include <optional>

namespace vt::ledger {

// The refusal of a closed period's balances, as the server words it too.
inline const QString kClosedPeriodKept = QStringLiteral("该会计期已经结帐，不能重新计算！");

// One account of F_KM. Codes have 3, 7 or 10 characters; a longer code
// begins with the code of its parent.
class F_KM : public core::Record {
public:
    enum Column { KMDMCol, ZJMCol, KMMCCol, KMLBCol, BZCol, CSZCol, ColumnCount };
    static constexpr core::ColumnDef Columns[] = {
        {"KMDM", core::ColumnType::VarChar,  10, 0, false, "科目代码", "", core::Key},
        {"ZJM",  core::ColumnType::VarChar,  10, 0, true,  "助记码"},
        {"KMMC", core::ColumnType::VarChar, 100, 0, true,  "科目名称"},
        {"KMLB", core::ColumnType::VarChar,  50, 0, true,  "科目类别"},
        {"BZ",   core::ColumnType::VarChar, 100, 0, true,  "备注"},
        {"CSZ",  core::ColumnType::Numeric,  19, 2, false, "初始值", "0"},
    };
    VT_COLUMN_LIST_CHECK();
    F_KM();
    static const core::TableDef &Table();

    VT_COLUMN(KMDMCol, KMDM)
    VT_COLUMN(ZJMCol, ZJM)
    VT_COLUMN(KMMCCol, KMMC)
    VT_COLUMN(KMLBCol, KMLB)
    VT_COLUMN(BZCol, BZ)
    VT_DECIMAL_COLUMN(CSZCol, CSZ)

    // The parent's code of a code: its first 3 or 7 characters; "" for a
    // first-level code and for a code of any other length.
    static QString ParentCode(const QString &code);
    // Reads the account; false with lastError on failure, found false when
    // there is none.
    bool Load(const QString &code, bool &found);
    // Whether any voucher line, in any state, names the code; nullopt on
    // failure (lastError).
    std::optional<bool> IsUsed(const QString &code);
    // Whether a closed period has taken the account's opening value (it has
    // a balance row there); nullopt on failure (lastError).
    std::optional<bool> OpeningClosed(const QString &code);
    // Why the account may not be deleted (deleting) or take a new code: an
    // opening value a closed month took (or, for a delete, one it would
    // lose), a closed month's balance; as the database's rule words it;
    // empty when nothing stands in the way, nullopt on failure (lastError).
    std::optional<QString> CarriedBalance(const QString &code, bool deleting);
    // Inserts a new account, or updates the one stored under oldCode (which
    // may differ from the new code): the columns changed against loaded (the
    // account as the window showed it), refused where another desk changed
    // one of them or removed the account. False with lastError.
    bool Save(const QString &oldCode, const F_KM *loaded = nullptr);
    bool Delete();

private:
    bool saveRecoded(const QString &oldCode, const F_KM *loaded);
};

// One accounting period of F_KJQ.
class F_KJQ : public core::Record {
public:
    enum Column { KJQCol, KJQMCCol, JZCol, MAXVALUECol, CZRYCol, CZSJCol, ColumnCount };
    static constexpr core::ColumnDef Columns[] = {
        {"KJQ",      core::ColumnType::VarChar,  6, 0, false, "会计期", "", core::Key},
        {"KJQMC",    core::ColumnType::VarChar, 20, 0, false, "会计期名称"},
        {"JZ",       core::ColumnType::SmallInt, 5, 0, false, "结帐", "0"},
        {"MAXVALUE", core::ColumnType::Numeric, 19, 4, false, "最大值", "0"},
        {"CZRY",     core::ColumnType::VarChar, 50, 0, true,  "操作人员"},
        {"CZSJ",     core::ColumnType::DateTime, 8, 0, true,  "操作时间"},
    };
    VT_COLUMN_LIST_CHECK();
    F_KJQ();
    static const core::TableDef &Table();

    VT_COLUMN(KJQCol, KJQ)
    VT_COLUMN(KJQMCCol, KJQMC)
    VT_COLUMN(JZCol, JZ)
    VT_COLUMN(MAXVALUECol, MAXVALUE)
    VT_COLUMN(CZRYCol, CZRY)
    VT_COLUMN(CZSJCol, CZSJ)

    // Every period in code order (across years in calendar order).
    bool GetAll(core::RecordCollection<F_KJQ> &coll);
    // The name of a period code: 200603 gives "2006年第3期"; "" for no code.
    static QString NameOf(const QString &code);
    // Whether the period is closed; nullopt on failure (lastError) and
    // false for a period that does not exist.
    std::optional<bool> IsClosed(const QString &code);
    // The live vouchers of the period not yet audited; nullopt on failure.
    std::optional<int> UnauditedVouchers(const QString &code);
    // The opening values of the chart on the debit-normal side and on the
    // other; nullopt on failure.
    std::optional<std::pair<Decimal, Decimal>> OpeningTrialBalance();
    // The ledger's start period (CSNY); "" when none is set.
    std::optional<QString> StartPeriod();

    // The period-moving commands. Each is one server call, so one
    // transaction, serialised for the whole ledger; false or nullopt with
    // lastError holding the refusal or the failure.
    // The twelve periods of a year.
    bool CreateYear(int year);
    // Closes a period: flag, balances, log entry and the current period.
    // shownClosed is the flag the user saw; a flag changed since is refused.
    bool Close(const QString &code, bool shownClosed, const QString &userName);
    // Reopens the current period; the new current period.
    std::optional<QString> Reopen(const QString &code, const QString &userName);
    // The month the carry-forward works on (see f_ledger_open_month); ""
    // when the company settings hold no current period.
    std::optional<QString> OpenMonth();
    // Carries the open month forward (it is closed) or steps back (the
    // latest closed period is reopened); shownMonth is the open month the
    // user saw. The new open month.
    std::optional<QString> CarryForward(const QString &shownMonth, const QString &userName);
    std::optional<QString> StepBack(const QString &shownMonth, const QString &userName);

    // 200603 -> 2006年03月; 200612 -> 200701; 200601 -> 200512.
    static QString MonthText(const QString &code);
    static QString NextOf(const QString &code);
    static QString PreviousOf(const QString &code);

private:
    std::optional<QString> callText(const QString &sql, const QVariantList &params);
    bool callVoid(const QString &sql, const QVariantList &params);
};

// One balance row of F_JZMX: one account in one computed period.
class F_JZMX : public core::Record {
public:
    enum Column { DQRQCol, KMDMCol, QCYECol, QMYECol, JFJECol, DFJECol, ColumnCount };
    static constexpr core::ColumnDef Columns[] = {
        {"DQRQ", core::ColumnType::VarChar,  6, 0, false, "会计期", "", core::Key},
        {"KMDM", core::ColumnType::VarChar, 10, 0, false, "科目代码", "", core::Key},
        {"QCYE", core::ColumnType::Numeric, 19, 4, false, "期初余额", "0"},
        {"QMYE", core::ColumnType::Numeric, 19, 4, false, "期末余额", "0"},
        {"JFJE", core::ColumnType::Numeric, 19, 4, false, "借方金额", "0"},
        {"DFJE", core::ColumnType::Numeric, 19, 4, false, "贷方金额", "0"},
    };
    VT_COLUMN_LIST_CHECK();
    F_JZMX();
    static const core::TableDef &Table();

    VT_COLUMN(DQRQCol, DQRQ)
    VT_COLUMN(KMDMCol, KMDM)
    VT_DECIMAL_COLUMN(QCYECol, QCYE)
    VT_DECIMAL_COLUMN(QMYECol, QMYE)
    VT_DECIMAL_COLUMN(JFJECol, JFJE)
    VT_DECIMAL_COLUMN(DFJECol, DFJE)

    // Which caller computes: closing, recalculation and the report take the
    // accounts' opening values for the start period, the carry-forward while
    // the ledger is in its initial state.
    enum class Variant { Close, Recalculate, CarryForward, Report };
    // Replaces the period's rows in one transaction; the number of rows
    // written, nullopt with lastError. A closed period is refused: its rows
    // stay as it was closed with.
    std::optional<int> ComputePeriodBalances(const QString &period, Variant variant);
    // The period's rows in account order.
    bool GetByPeriod(core::RecordCollection<F_JZMX> &coll, const QString &period);
};

// One entry of the closing log F_JZCZXX.
class F_JZCZXX : public core::Record {
public:
    enum Column { CodeCol, CZRYCol, CZBZCol, CZSJCol, YXCol, ColumnCount };
    static constexpr core::ColumnDef Columns[] = {
        {"Code", core::ColumnType::VarChar, 30, 0, false, "编号", "", core::Key},
        {"CZRY", core::ColumnType::VarChar, 50, 0, true,  "操作人员"},
        {"CZBZ", core::ColumnType::VarChar, 100, 0, true, "操作说明"},
        {"CZSJ", core::ColumnType::DateTime, 8, 0, false, "操作时间", "", core::NotWritten},
        {"YX",   core::ColumnType::SmallInt, 5, 0, false, "有效", "1"},
    };
    VT_COLUMN_LIST_CHECK();
    F_JZCZXX();
    static const core::TableDef &Table();

    VT_COLUMN(CodeCol, Code)
    VT_COLUMN(CZRYCol, CZRY)
    VT_COLUMN(CZBZCol, CZBZ)
    VT_COLUMN(CZSJCol, CZSJ)
    VT_COLUMN(YXCol, YX)

    // Marks a live entry removed (YX 0); it stays in the table. False with
    // lastError, also when the entry is not live any more.
    bool Remove(const QString &code);
};

// One voucher header of F_PZ. The void and audit columns are written only
// by the state changes below, never by a save.
class F_PZ : public core::Record {
public:
    enum Column {
        PZBHCol, CJRCol, CJSJCol, KJQCol, XGSJCol, XGRCol, ZTCol, ZFRCol, ZFSJCol, SHCol, SHRCol, SHSJCol,
        PZZYCol, JFHJCol, DFHJCol, ColumnCount
    };
    static constexpr core::ColumnDef Columns[] = {
        {"PZBH", core::ColumnType::VarChar,  50, 0, false, "凭证编号", "", core::Key},
        {"CJR",  core::ColumnType::VarChar,  50, 0, true,  "创建人"},
        {"CJSJ", core::ColumnType::DateTime,  8, 0, false, "创建时间"},
        {"KJQ",  core::ColumnType::VarChar,   6, 0, false, "会计期"},
        {"XGSJ", core::ColumnType::DateTime,  8, 0, true,  "修改时间", "", core::SaveStamp},
        {"XGR",  core::ColumnType::VarChar,  50, 0, true,  "修改人", "", core::SaveStamp},
        {"ZT",   core::ColumnType::SmallInt,  5, 0, false, "作废", "0", core::NotWritten},
        {"ZFR",  core::ColumnType::VarChar,  50, 0, true,  "作废人", "", core::NotWritten},
        {"ZFSJ", core::ColumnType::DateTime,  8, 0, true,  "作废时间", "", core::NotWritten},
        {"SH",   core::ColumnType::SmallInt,  5, 0, false, "审核", "0", core::NotWritten},
        {"SHR",  core::ColumnType::VarChar,  50, 0, true,  "审核人", "", core::NotWritten},
        {"SHSJ", core::ColumnType::DateTime,  8, 0, true,  "审核时间", "", core::NotWritten},
        {"PZZY", core::ColumnType::Text,      0, 0, true,  "凭证摘要"},
        {"JFHJ", core::ColumnType::Numeric,  19, 2, false, "借方合计", "0"},
        {"DFHJ", core::ColumnType::Numeric,  19, 2, false, "贷方合计", "0"},
    };
    VT_COLUMN_LIST_CHECK();
    F_PZ();
    static const core::TableDef &Table();

    VT_COLUMN(PZBHCol, PZBH)
    VT_COLUMN(CJRCol, CJR)
    VT_COLUMN(CJSJCol, CJSJ)
    VT_COLUMN(KJQCol, KJQ)
    VT_COLUMN(XGSJCol, XGSJ)
    VT_COLUMN(XGRCol, XGR)
    VT_COLUMN(ZTCol, ZT)
    VT_COLUMN(ZFRCol, ZFR)
    VT_COLUMN(ZFSJCol, ZFSJ)
    VT_COLUMN(SHCol, SH)
    VT_COLUMN(SHRCol, SHR)
    VT_COLUMN(SHSJCol, SHSJ)
    VT_COLUMN(PZZYCol, PZZY)
    VT_DECIMAL_COLUMN(JFHJCol, JFHJ)
    VT_DECIMAL_COLUMN(DFHJCol, DFHJ)

    bool Load(const QString &number, bool &found);
    bool Insert();

    // The state changes: each sets its flag, person and the server's time
    // only when the voucher still stands in the state it is changed from,
    // and refuses a closed period's voucher (auditing excepted). False with
    // lastError; the object then keeps its values.
    // With touchChange the change also records the user and the server's
    // time as the voucher's last change (the voucher list does), except in
    // a closed period, whose vouchers keep their change columns.
    enum class StateChange { Audit, Unaudit, Void, Restore };
    bool ChangeState(StateChange change, const QString &userName, bool touchChange = false);
};

// One voucher line of F_PZMX; BH is numbered by the server.
class F_PZMX : public core::Record {
public:
    enum Column {
        BHCol, PZBHCol, ZYCol, KHDMCol, KHMCCol, JFKMDMCol, JFKMMCCol, JFJECol, DFKMDMCol, DFKMMCCol, DFJECol,
        ZTCol, ColumnCount
    };
    static constexpr core::ColumnDef Columns[] = {
        {"BH",     core::ColumnType::BigInt,  19, 0, false, "编号", "", core::Key | core::Identity},
        {"PZBH",   core::ColumnType::VarChar, 50, 0, false, "凭证编号"},
        {"ZY",     core::ColumnType::Text,     0, 0, true,  "摘要"},
        {"KHDM",   core::ColumnType::VarChar, 50, 0, false, "客户代码"},
        {"KHMC",   core::ColumnType::VarChar, 150, 0, false, "客户名称"},
        {"JFKMDM", core::ColumnType::VarChar, 10, 0, false, "科目代码"},
        {"JFKMMC", core::ColumnType::VarChar, 100, 0, false, "科目名称"},
        {"JFJE",   core::ColumnType::Numeric, 19, 2, false, "借方金额", "0"},
        {"DFKMDM", core::ColumnType::VarChar, 10, 0, false, "科目代码"},
        {"DFKMMC", core::ColumnType::VarChar, 100, 0, false, "科目名称"},
        {"DFJE",   core::ColumnType::Numeric, 19, 2, false, "贷方金额", "0"},
        {"ZT",     core::ColumnType::SmallInt, 5, 0, false, "状态", "0"},
    };
    VT_COLUMN_LIST_CHECK();
    F_PZMX();
    static const core::TableDef &Table();

    VT_COLUMN(BHCol, BH)
    VT_COLUMN(PZBHCol, PZBH)
    VT_COLUMN(ZYCol, ZY)
    VT_COLUMN(KHDMCol, KHDM)
    VT_COLUMN(KHMCCol, KHMC)
    VT_COLUMN(JFKMDMCol, JFKMDM)
    VT_COLUMN(JFKMMCCol, JFKMMC)
    VT_DECIMAL_COLUMN(JFJECol, JFJE)
    VT_COLUMN(DFKMDMCol, DFKMDM)
    VT_COLUMN(DFKMMCCol, DFKMMC)
    VT_DECIMAL_COLUMN(DFJECol, DFJE)
    VT_COLUMN(ZTCol, ZT)

    // The lines of a voucher in line order.
    bool GetByVoucher(core::RecordCollection<F_PZMX> &coll, const QString &number);
    bool Insert();
    bool Delete();
};

} // namespace vt::ledger
