/*
 * Record classes for the ledger's tables: accounts, periods, period balances, the closing log,
 * vouchers and their lines. Simple loads and inserts go through the shared Record base, while
 * period changes and balance computations are left to database functions, so their rules are
 * applied on the server. Failures are stored on the object with setError and signalled by false or
 * an empty optional; the caller reads lastError from the same object. Writes that could collide
 * with another user's either lock the row first or repeat the expected state in their WHERE clause
 * and check the number of rows hit.
 */
#include "client/ledger/LedgerRecords.h"

#include "client/core/DocumentLines.h"
#include "client/core/DeskWrites.h"
#include "client/core/LoginSession.h"
#include "client/core/RecordLoad.h"
#include "client/core/TextUtils.h"

namespace vt::ledger {

VT_REGISTER_RECORD_TABLE(F_KM)
VT_REGISTER_RECORD_TABLE(F_KJQ)
VT_REGISTER_RECORD_TABLE(F_JZCZXX)
VT_REGISTER_RECORD_TABLE(F_PZ)
VT_REGISTER_RECORD_TABLE(F_PZMX)
// A line saved, added or removed moves its document's lines version.
VT_REGISTER_DOCUMENT_LINES(VoucherLines, &F_PZ::Table, &F_PZMX::Table, "pzbh", "bh",
                           "coalesce(nullif(btrim(l.zy), ''), l.bh::text)", "凭证明细")
VT_REGISTER_RECORD_TABLE(F_JZMX)

// ---- F_KM

const core::TableDef &F_KM::Table()
{
    // The code is the account's key: a code gone may have been given
    // another, and the refusal says both.
    static const core::TableDef def("F_KM", Columns, {},
                                    core::RowOwner{nullptr, nullptr, nullptr, nullptr, "该科目已被其他用户删除或改为其他代码"});
    return def;
}

F_KM::F_KM() : Record(Table()) {}

// Account codes have 3, 7 or 10 characters, and the parent is the next shorter prefix: 1010203001
// gives 1010203, which gives 101. A first-level code has no parent and returns an empty string, as
// does a code of any other length.
QString F_KM::ParentCode(const QString &code)
{
    const QString c = code.trimmed();
    if (c.size() == 7)
        return c.left(3);
    if (c.size() == 10)
        return c.left(7);
    return {};
}

// The return value tells whether the query worked, found whether there was a row. A blank code is
// not an error: it returns true with found false and asks nothing of the database.
bool F_KM::Load(const QString &code, bool &found)
{
    found = false;
    if (code.trimmed().isEmpty())
        return true;
    core::RecordCollection<F_KM> coll;
    const bool ok = loadInto(coll, selectWhere({{KMDMCol, code.trimmed()}}));
    return core::TakeFirstRow(*this, coll, ok, found);
}

// True when a voucher line names the account on its debit or its credit side. An empty optional
// means the question could not be answered and must not be read as unused.
std::optional<bool> F_KM::IsUsed(const QString &code)
{
    if (!core::IsConnected()) {
        setError(QStringLiteral("08003"), QStringLiteral("数据库连接未打开"));
        return std::nullopt;
    }
    const QVariant v = core::Db().scalar(
        QStringLiteral("SELECT EXISTS (SELECT 1 FROM f_pzmx WHERE jfkmdm = ? OR dfkmdm = ?)"), {code, code});
    // EXISTS yields true or false whatever the table holds, so an invalid value can only come from
    // a failed query.
    if (!v.isValid()) {
        setError(core::Db().lastError().code, core::Db().lastError().message);
        return std::nullopt;
    }
    clearError();
    return v.toBool();
}

// True as soon as one balance row of the account belongs to a closed period; the other periods may
// still be open.
std::optional<bool> F_KM::OpeningClosed(const QString &code)
{
    if (!core::IsConnected()) {
        setError(QStringLiteral("08003"), QStringLiteral("数据库连接未打开"));
        return std::nullopt;
    }
    const QVariant v = core::Db().scalar(
        QStringLiteral("SELECT EXISTS (SELECT 1 FROM f_jzmx j JOIN f_kjq k ON k.kjq = j.dqrq "
                       "WHERE j.kmdm = ? AND k.jz = 1)"),
        {code.trimmed()});
    if (!v.isValid()) {
        setError(core::Db().lastError().code, core::Db().lastError().message);
        return std::nullopt;
    }
    clearError();
    return v.toBool();
}

// coalesce turns a NULL from the function into an empty string. Without it a NULL could be taken
// for a failed query, since the check below goes by the validity of the value.
std::optional<QString> F_KM::CarriedBalance(const QString &code, bool deleting)
{
    if (!core::IsConnected()) {
        setError(QStringLiteral("08003"), QStringLiteral("数据库连接未打开"));
        return std::nullopt;
    }
    const QVariant v = core::Db().scalar(QStringLiteral("SELECT coalesce(f_km_carried_balance(?, ?), '')"),
                                         {code.trimmed(), deleting});
    if (!v.isValid()) {
        setError(core::Db().lastError().code, core::Db().lastError().message);
        return std::nullopt;
    }
    clearError();
    return v.toString();
}

// Chooses between three ways of writing. No old code means a new account and an insert; a loaded
// row whose code is unchanged goes through the base class with its comparison; anything else,
// above all a changed code, goes to saveRecoded, which finds the row by the old code.
bool F_KM::Save(const QString &oldCode, const F_KM *loaded)
{
    if (oldCode.trimmed().isEmpty())
        return insertObject(*this);
    // An account as loaded, under its code as opened: what this desk changed
    // is written only while the row still holds what it loaded.
    if (isLoadedRow() && core::SameKey(KMDM(), oldCode))
        return Record::ObjToDb(*this, loaded);
    return saveRecoded(oldCode.trimmed(), loaded);
}

bool F_KM::saveRecoded(const QString &oldCode, const F_KM *loaded)
{
    if (!core::IsConnected()) {
        setError(QStringLiteral("08003"), QStringLiteral("数据库连接未打开"));
        return false;
    }
    // Locking, comparing and updating share one transaction. FOR UPDATE holds the row until it
    // ends, so the row compared is still the row written.
    db::Transaction tx(core::Db());
    if (!tx.started())
        return failWithDbError();
    // The account under the code as opened, locked.
    core::SqlStatement st = selectWhere({{KMDMCol, oldCode}});
    auto rs = core::Db().query(st.text + QStringLiteral(" FOR UPDATE"), st.params);
    if (!rs)
        return failWithDbError();
    // No row under the old code means that the account was deleted or recoded after it was opened
    // here. The save stops instead of inserting it again.
    if (rs->recordCount() == 0) {
        setError(core::kDeletedElsewhere, QStringLiteral("科目“%1”已被其他用户删除或改为其他代码\n本次保存未写入。").arg(oldCode));
        return false;
    }
    rs->moveFirst();
    F_KM stored;
    stored.Db2Obj(*rs);
    // Without a loaded copy the stored row serves as its own baseline, and the differences are
    // then taken against what the database holds now.
    const F_KM &was = loaded ? *loaded : stored;
    if (!checkUnchangedSince(*this, was, stored))
        return false;
    // The new code and the columns this desk changed; the others as stored.
    ColumnValues changed;
    // The code is put in even when it is unchanged; other columns only where they differ from the
    // baseline. Recoding 1010203 to 1010204 with nothing else edited writes KMDM alone and leaves
    // the remaining columns to whoever wrote them last.
    for (int i = 0; i < ColumnCount; ++i)
        if (i == KMDMCol || value(i) != was.value(i))
            changed.emplace_back(QString::fromLatin1(Columns[i].name), value(i));
    // The condition needs the old code, since the row carries it until this update. The call runs
    // on stored, so its error has to be copied to this object, where the caller looks.
    if (!stored.UpdateWhere(changed, {{QStringLiteral("KMDM"), oldCode}})) {
        setError(stored.lastError().code, stored.lastError().message);
        return false;
    }
    // Told with what it replaced and wrote: the desk's other windows on the
    // account follow it to its new code, and take its values as the desk's.
    QStringList names, before, after;
    for (const auto &[column, v] : changed) {
        names << column;
        before << stored.value(column);
        after << v;
    }
    core::NoteRowWrittenOver(Table(), {oldCode}, names, before, after, this);
    if (!tx.commit())
        return failWithDbError();
    // The stored row under its new code is the copy the next save compares with.
    bool found = false;
    return Load(KMDM(), found);
}

bool F_KM::Delete() { return DeleteByID({KMDM()}); }

// ---- F_KJQ

const core::TableDef &F_KJQ::Table()
{
    static const core::TableDef def("F_KJQ", Columns);
    return def;
}

F_KJQ::F_KJQ() : Record(Table()) {}

// The codes are year and month in six digits, so ordering by the text is ordering by time.
bool F_KJQ::GetAll(core::RecordCollection<F_KJQ> &coll)
{
    core::SqlStatement st = selectWhere({});
    st.text += QStringLiteral(" ORDER BY KJQ");
    return loadInto(coll, st);
}

// 202403 becomes 2024年第3期: toInt drops the leading zero, which MonthText keeps. A code that is not
// six characters long gives an empty string.
QString F_KJQ::NameOf(const QString &code)
{
    const QString c = code.trimmed();
    if (c.size() != 6)
        return {};
    return c.left(4) + QStringLiteral("年第") + QString::number(c.mid(4).toInt()) + QStringLiteral("期");
}

// A period that does not exist answers false, just like an open one; only a failed query gives an
// empty optional.
std::optional<bool> F_KJQ::IsClosed(const QString &code)
{
    if (!core::IsConnected()) {
        setError(QStringLiteral("08003"), QStringLiteral("数据库连接未打开"));
        return std::nullopt;
    }
    const QVariant v = core::Db().scalar(
        QStringLiteral("SELECT EXISTS (SELECT 1 FROM f_kjq WHERE kjq = ? AND jz = 1)"), {code.trimmed()});
    if (!v.isValid()) {
        setError(core::Db().lastError().code, core::Db().lastError().message);
        return std::nullopt;
    }
    clearError();
    return v.toBool();
}

// zt = 0 leaves out voided vouchers, which therefore do not count as waiting for audit.
std::optional<int> F_KJQ::UnauditedVouchers(const QString &code)
{
    const auto n = callText(QStringLiteral("SELECT count(*) FROM f_pz WHERE kjq = ? AND zt = 0 AND sh = 0"),
                            {code.trimmed()});
    if (!n)
        return std::nullopt;
    return n->toInt();
}

// Both totals come from one statement and so from the same state of the data. They travel as text
// with a space between, such as 1500.00 1500.00, and are parsed straight into Decimal without
// passing through a binary floating point number.
std::optional<std::pair<Decimal, Decimal>> F_KJQ::OpeningTrialBalance()
{
    const auto both = callText(QStringLiteral("SELECT debit::text || ' ' || credit::text FROM f_km_opening_trial()"), {});
    if (!both)
        return std::nullopt;
    const auto debit = Decimal::parse(both->section(u' ', 0, 0));
    const auto credit = Decimal::parse(both->section(u' ', 1, 1));
    if (!debit || !credit) {
        setError(QStringLiteral("22000"), QStringLiteral("期初余额不是数字：") + *both);
        return std::nullopt;
    }
    return std::pair{*debit, *credit};
}

std::optional<QString> F_KJQ::StartPeriod()
{
    return callText(QStringLiteral("SELECT coalesce(trim(csny), '') FROM inf_baseinf ORDER BY id LIMIT 1"), {});
}

// Runs a statement that returns nothing of use.
bool F_KJQ::callVoid(const QString &sql, const QVariantList &params)
{
    // Success means that the call raised no error; the text may well be empty, so it must not be
    // tested for content.
    return callText(sql, params).has_value();
}

// Common path for the statements of this class that return one value. It goes by lastError and not
// by the validity of the value, so a NULL comes back as an empty string and only a real failure as
// an empty optional.
std::optional<QString> F_KJQ::callText(const QString &sql, const QVariantList &params)
{
    if (!core::IsConnected()) {
        setError(QStringLiteral("08003"), QStringLiteral("数据库连接未打开"));
        return std::nullopt;
    }
    const QVariant v = core::Db().scalar(sql, params);
    if (core::Db().lastError().isError()) {
        setError(core::Db().lastError().code, core::Db().lastError().message);
        return std::nullopt;
    }
    clearError();
    return v.toString();
}

bool F_KJQ::CreateYear(int year)
{
    return callVoid(QStringLiteral("SELECT f_kjq_create_year(?)"), {year});
}

// shownClosed hands the server the flag the caller had on display, as 1 or 0, next to the period
// itself.
bool F_KJQ::Close(const QString &code, bool shownClosed, const QString &userName)
{
    return callVoid(QStringLiteral("SELECT f_kjq_close(?, ?, ?)"),
                      {code.trimmed(), shownClosed ? 1 : 0, userName});
}

std::optional<QString> F_KJQ::Reopen(const QString &code, const QString &userName)
{
    return callText(QStringLiteral("SELECT f_kjq_reopen(?, ?)"), {code.trimmed(), userName});
}

// An empty string means that there is no open month, an empty optional that it could not be read;
// FrmYDJZ treats the two differently.
std::optional<QString> F_KJQ::OpenMonth()
{
    return callText(QStringLiteral("SELECT coalesce(f_ledger_open_month(), '')"), {});
}

// Takes the month the caller has on display and returns the one open afterwards. StepBack has the
// same contract in the other direction.
std::optional<QString> F_KJQ::CarryForward(const QString &shownMonth, const QString &userName)
{
    return callText(QStringLiteral("SELECT f_ledger_carry_forward(?, ?)"), {shownMonth, userName});
}

std::optional<QString> F_KJQ::StepBack(const QString &shownMonth, const QString &userName)
{
    return callText(QStringLiteral("SELECT f_ledger_step_back(?, ?)"), {shownMonth, userName});
}

QString F_KJQ::MonthText(const QString &code)
{
    const QString c = code.trimmed();
    if (c.size() != 6)
        return {};
    return c.left(4) + QStringLiteral("年") + c.mid(4) + QStringLiteral("月");
}

// December rolls over into the next year: 202312 gives 202401. Otherwise the month is padded to
// two digits, so 202403 gives 202404 and not 20244, which the length checks here would reject.
QString F_KJQ::NextOf(const QString &code)
{
    const QString c = code.trimmed();
    if (c.size() != 6)
        return {};
    const int y = c.left(4).toInt(), m = c.mid(4).toInt();
    return m >= 12 ? QString::number(y + 1) + QStringLiteral("01")
                   : QStringLiteral("%1%2").arg(y).arg(m + 1, 2, 10, QLatin1Char('0'));
}

// Mirror of NextOf: 202401 gives 202312, and 202411 gives 202410 with the same padding.
QString F_KJQ::PreviousOf(const QString &code)
{
    const QString c = code.trimmed();
    if (c.size() != 6)
        return {};
    const int y = c.left(4).toInt(), m = c.mid(4).toInt();
    return m <= 1 ? QString::number(y - 1) + QStringLiteral("12")
                  : QStringLiteral("%1%2").arg(y).arg(m - 1, 2, 10, QLatin1Char('0'));
}

// ---- F_JZMX

const core::TableDef &F_JZMX::Table()
{
    static const core::TableDef def("F_JZMX", Columns);
    return def;
}

F_JZMX::F_JZMX() : Record(Table()) {}

// Has the server compute the balances of one period, after asking whether the period is closed.
// Balances of a closed period are refused here, before the computing function is called.
std::optional<int> F_JZMX::ComputePeriodBalances(const QString &period, Variant variant)
{
    if (!core::IsConnected()) {
        setError(QStringLiteral("08003"), QStringLiteral("数据库连接未打开"));
        return std::nullopt;
    }
    F_KJQ periods;
    const std::optional<bool> closed = periods.IsClosed(period);
    if (!closed) {
        // The question was put to a separate F_KJQ object, so its error is copied to the one the
        // caller will ask.
        setError(periods.lastError().code, periods.lastError().message);
        return std::nullopt;
    }
    if (*closed) {
        setError(QStringLiteral("P0001"), kClosedPeriodKept);
        return std::nullopt;
    }
    // The strings are the names the database function is called with. The last branch takes what
    // the three tests leave over, so a new variant needs its own test or it would run as close.
    const char *name = variant == Variant::CarryForward ? "carry"
                       : variant == Variant::Recalculate ? "recalc"
                       : variant == Variant::Report      ? "report"
                                                         : "close";
    const QVariant v = core::Db().scalar(QStringLiteral("SELECT compute_period_balances(?, ?)"),
                                         {period.trimmed(), QString::fromLatin1(name)});
    if (core::Db().lastError().isError()) {
        setError(core::Db().lastError().code, core::Db().lastError().message);
        return std::nullopt;
    }
    clearError();
    return v.toInt();
}

bool F_JZMX::GetByPeriod(core::RecordCollection<F_JZMX> &coll, const QString &period)
{
    // Ordering by code puts an account directly ahead of those below it, since 101 sorts before
    // 1010203.
    core::SqlStatement st = selectWhere({{DQRQCol, period.trimmed()}});
    st.text += QStringLiteral(" ORDER BY KMDM");
    return loadInto(coll, st);
}

// ---- F_JZCZXX

const core::TableDef &F_JZCZXX::Table()
{
    static const core::TableDef def("F_JZCZXX", Columns);
    return def;
}

F_JZCZXX::F_JZCZXX() : Record(Table()) {}

// Marks the entry as removed and leaves the row in the table. Because the condition asks for yx =
// 1, a second removal of the same code hits no row and is reported as already deleted, not as a
// success.
bool F_JZCZXX::Remove(const QString &code)
{
    if (!core::IsConnected()) {
        setError(QStringLiteral("08003"), QStringLiteral("数据库连接未打开"));
        return false;
    }
    int rows = 0;
    if (!core::ExecuteTold(Table(), QStringLiteral("UPDATE f_jzczxx SET yx = 0 WHERE code = ? AND yx = 1"), {code},
                           {QStringLiteral("yx")}, &rows)) {
        setError(core::Db().lastError().code, core::Db().lastError().message);
        return false;
    }
    if (rows != 1) {
        setError(QStringLiteral("02000"), QStringLiteral("该记录已经被删除！"));
        return false;
    }
    clearError();
    return true;
}

// ---- F_PZ

const core::TableDef &F_PZ::Table()
{
    static const core::TableDef def("F_PZ", Columns);
    return def;
}

F_PZ::F_PZ() : Record(Table()) {}

bool F_PZ::Load(const QString &number, bool &found)
{
    found = false;
    if (number.trimmed().isEmpty())
        return true;
    core::RecordCollection<F_PZ> coll;
    const bool ok = loadInto(coll, selectWhere({{PZBHCol, number.trimmed()}}));
    return core::TakeFirstRow(*this, coll, ok, found);
}

bool F_PZ::Insert() { return insertObject(*this); }

// Audits, unaudits, voids or restores this voucher, optionally stamping who changed it. The new
// state is written by one conditional update, then the whole voucher is read again. With
// touchChange the change columns are written in that same update.
bool F_PZ::ChangeState(StateChange change, const QString &userName, bool touchChange)
{
    if (!core::IsConnected()) {
        setError(QStringLiteral("08003"), QStringLiteral("数据库连接未打开"));
        return false;
    }
    // The period row is held FOR SHARE until the change commits, as a
    // voucher save holds it: a close (which takes it FOR UPDATE) waits for
    // the void or restore, or the change waits for the close and is refused.
    db::Transaction tx(core::Db());
    if (!tx.started()) {
        setError(core::Db().lastError().code, core::Db().lastError().message);
        return false;
    }
    // Auditing and unauditing skip this check and may touch vouchers of a closed period; voiding
    // and restoring may not. A period without a row in f_kjq does not block the change.
    if (change != StateChange::Audit && change != StateChange::Unaudit) {
        const auto period = core::Db().query(QStringLiteral("SELECT jz FROM f_kjq WHERE kjq = ? FOR SHARE"), {KJQ().trimmed()});
        if (!period) {
            setError(core::Db().lastError().code, core::Db().lastError().message);
            return false;
        }
        if (period->recordCount() > 0 && period->at(0, 0).toInt() == 1) {
            setError(QStringLiteral("P0001"), QStringLiteral("该会计期已经结帐"));
            return false;
        }
    }
    QString sql;
    QVariantList params;
    // Each statement repeats the state it starts from. Voiding needs sh = 0 and zt = 0, so an
    // audited voucher has to be unaudited first; a voucher that has already moved on matches no
    // row and is caught by the row count below.
    switch (change) {
    case StateChange::Audit:
        sql = QStringLiteral("UPDATE f_pz SET sh = 1, shr = ?, shsj = localtimestamp(0) WHERE pzbh = ? AND sh = 0");
        params = {userName, PZBH()};
        break;
    case StateChange::Unaudit:
        sql = QStringLiteral("UPDATE f_pz SET sh = 0, shr = NULL, shsj = NULL WHERE pzbh = ? AND sh = 1");
        params = {PZBH()};
        break;
    case StateChange::Void:
        sql = QStringLiteral("UPDATE f_pz SET zt = 1, zfr = ?, zfsj = localtimestamp(0) "
                             "WHERE pzbh = ? AND sh = 0 AND zt = 0");
        params = {userName, PZBH()};
        break;
    case StateChange::Restore:
        sql = QStringLiteral("UPDATE f_pz SET zt = 0, zfr = NULL, zfsj = NULL WHERE pzbh = ? AND sh = 0 AND zt = 1");
        params = {PZBH()};
        break;
    }
    if (touchChange) {
        // The change columns of a closed period's voucher stay as closed.
        sql.replace(QStringLiteral(" WHERE pzbh = ?"),
                    QStringLiteral(", xgr = CASE WHEN f_period_closed(kjq::text) THEN xgr ELSE ? END, "
                                   "xgsj = CASE WHEN f_period_closed(kjq::text) THEN xgsj ELSE localtimestamp(0) END "
                                   "WHERE pzbh = ?"));
        // The added placeholder stands just before the one for pzbh, so its value goes in before
        // the last parameter. For an audit the list becomes user, user, number; for an unaudit it
        // becomes user, number.
        params.insert(params.size() - 1, userName);
    }
    int rows = 0;
    // The state, who and when, and the change stamps where they move.
    static const QStringList written{QStringLiteral("sh"),  QStringLiteral("shr"), QStringLiteral("shsj"),
                                     QStringLiteral("zt"),  QStringLiteral("zfr"), QStringLiteral("zfsj"),
                                     QStringLiteral("xgr"), QStringLiteral("xgsj")};
    if (!core::ExecuteTold(Table(), sql, params, written, &rows)) {
        setError(core::Db().lastError().code, core::Db().lastError().message);
        return false;
    }
    if (rows != 1) {
        // Another desk changed the voucher since it was read here.
        setError(QStringLiteral("40001"), QStringLiteral("该凭证的状态已经被他人改变，请重新打开该凭证！"));
        return false;
    }
    if (!tx.commit()) {
        setError(core::Db().lastError().code, core::Db().lastError().message);
        return false;
    }
    // The times were set by the server's clock, so the object takes them from the stored row. A
    // separate object is loaded so that a failed read does not leave this one half filled.
    F_PZ fresh;
    bool found = false;
    if (!fresh.Load(PZBH(), found) || !found) {
        setError(fresh.lastError().code, fresh.lastError().message);
        return false;
    }
    *this = fresh;
    clearError();
    return true;
}

// ---- F_PZMX

const core::TableDef &F_PZMX::Table()
{
    static const core::TableDef def("F_PZMX", Columns);
    return def;
}

F_PZMX::F_PZMX() : Record(Table()) {}

bool F_PZMX::GetByVoucher(core::RecordCollection<F_PZMX> &coll, const QString &number)
{
    // Cleared ahead of the blank check, so a blank number gives an empty list and not the lines of
    // the voucher read before.
    coll.clear();
    if (number.trimmed().isEmpty())
        return true;
    core::SqlStatement st = selectWhere({{PZBHCol, number.trimmed()}});
    st.text += QStringLiteral(" ORDER BY BH");
    return loadInto(coll, st);
}

bool F_PZMX::Insert() { return insertObject(*this); }

// BH is the line's own key; the voucher number PZBH would stand for the whole set of lines.
bool F_PZMX::Delete() { return DeleteByID({BH()}); }

} // namespace vt::ledger
