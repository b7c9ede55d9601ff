/*
 * Fills the period combo boxes, reads and writes the report items and the template path, fetches
 * single report figures, and guards closing and recalculation with questions to the user. The free
 * functions show their own database errors, while the record methods return false or nullopt and
 * leave the reason in lastError. Saves compare against a loaded copy of the row, so that a change
 * from another desk is noticed. Balances and figures are computed on the server; the code here
 * checks, asks and passes the request on.
 */
#include "client/ledger/LedgerReports.h"

#include "client/core/BusyCursor.h"
#include "client/core/GridLines.h"
#include "client/core/LoginSession.h"
#include "client/core/SpreadCellRoutines.h"
#include "client/ledger/LedgerRecords.h"
#include "platform/ui/Messages.h"

#include <QApplication>
#include <QComboBox>
#include <QProgressBar>

namespace vt::ledger {

VT_REGISTER_RECORD_TABLE(F_BBXMWZ)
VT_REGISTER_RECORD_TABLE(F_BBPath)

namespace {

// The current period of the company settings, or the first one when none
// is set.
bool fillCurrentPeriodList(QComboBox *combo)
{
    // A missing settings row, a NULL and blanks all end up as an empty string here, which below
    // counts as no current period set.
    const QVariant current =
        core::Db().scalar(QStringLiteral("SELECT coalesce(trim(dqny), '') FROM inf_baseinf ORDER BY id LIMIT 1"));
    // Has to come before the value is used: a failed read also gives an empty string and would
    // otherwise pass for an unset period.
    if (core::Db().lastError().isError()) {
        ui::showMessage(core::Db().lastError().message, ui::Icon::Critical, ui::kDefaultTitle);
        return false;
    }
    core::RecordCollection<F_KJQ> periods;
    F_KJQ loader;
    if (!loader.GetAll(periods)) {
        ui::showMessage(loader.lastError().message, ui::Icon::Critical, ui::kDefaultTitle);
        return false;
    }
    int select = -1;
    for (const F_KJQ &p : periods) {
        // The count before addItem is the index this entry is about to get. With a leading entry
        // already in the combo, the first period gets index 1.
        if (p.KJQ() == current.toString())
            select = combo->count();
        combo->addItem(p.KJQMC(), p.KJQ());
    }
    // Index 0 is the caller's leading entry when there is one, otherwise the first period.
    if (select < 0 && current.toString().isEmpty() && combo->count() > 0)
        select = 0;
    if (select < 0 && combo->count() > 0) {
        // A current period that is no row of the list.
        ui::showMessage(QStringLiteral("当前会计期（%1）不在会计期列表中！").arg(current.toString()), ui::Icon::Critical,
                        ui::kDefaultTitle);
        return false;
    }
    // An empty combo reaches this with -1, which means no selection, and still counts as success.
    combo->setCurrentIndex(select);
    return true;
}

} // namespace

QStringList FetchMethods()
{
    return {QString(),           QStringLiteral("年初数"),   QStringLiteral("期初余额"), QStringLiteral("期末数"),
            QStringLiteral("本年累计数"), QStringLiteral("上年同期累计数"), QStringLiteral("本期借方"),
            QStringLiteral("本期贷方"), QStringLiteral("JAN"), QStringLiteral("FEB"), QStringLiteral("MAR"),
            QStringLiteral("APR"), QStringLiteral("MAY"), QStringLiteral("JUN"), QStringLiteral("JUL"),
            QStringLiteral("AUG"), QStringLiteral("SEP"), QStringLiteral("OCT"), QStringLiteral("NOV"),
            QStringLiteral("DEC")};
}

// Each entry carries its period code as item data, and the leading entry carries an empty code, so
// callers read currentData and not the text. On false the combo may be partly filled. The reason
// has then been shown, except when there is no connection, which is silent.
bool FillPeriodList(QComboBox *combo, const QString &firstEntry, PeriodChoice choice)
{
    combo->clear();
    if (!firstEntry.isEmpty())
        combo->addItem(firstEntry, QString());
    if (!core::IsConnected())
        return false;
    F_KJQ loader;
    if (choice == PeriodChoice::Current)
        return fillCurrentPeriodList(combo);
    // Only nullopt is a failure. An empty month is a valid answer; it matches no period, so the
    // fallback below chooses.
    const std::optional<QString> open = loader.OpenMonth();
    if (!open) {
        ui::showMessage(loader.lastError().message, ui::Icon::Critical, ui::kDefaultTitle);
        return false;
    }
    core::RecordCollection<F_KJQ> periods;
    if (!loader.GetAll(periods)) {
        ui::showMessage(loader.lastError().message, ui::Icon::Critical, ui::kDefaultTitle);
        return false;
    }
    // The open month; before its year is created, the first open period;
    // with every period closed, the last one.
    int select = -1, firstOpen = -1;
    for (const F_KJQ &p : periods) {
        if (p.KJQ() == *open)
            select = combo->count();
        // Periods arrive in code order, so the first hit is the earliest open one and later hits
        // must not replace it.
        if (firstOpen < 0 && p.JZ().trimmed() != QLatin1String("1"))
            firstOpen = combo->count();
        combo->addItem(p.KJQMC(), p.KJQ());
    }
    // Example: the open month is 200701 but only 200601 to 200612 exist. If 200612 is still open
    // it is selected; if all twelve are closed, 12 - 1 = 11 selects 200612 as well. An empty combo
    // gives -1.
    if (select < 0)
        select = firstOpen >= 0 ? firstOpen : combo->count() - 1;
    combo->setCurrentIndex(select);
    return true;
}

// ---- F_BBXMWZ

const core::TableDef &F_BBXMWZ::Table()
{
    // Built once, on the first call. The constructor hands this same definition to each record.
    static const core::TableDef def("F_BBXMWZ", Columns);
    return def;
}

F_BBXMWZ::F_BBXMWZ() : Record(Table()) {}

// A blank type is no error: it yields an empty collection without a query.
bool F_BBXMWZ::GetByType(core::RecordCollection<F_BBXMWZ> &coll, const QString &reportType)
{
    core::SqlStatement st = selectWhere({{BBLXCol, reportType.trimmed()}});
    if (reportType.trimmed().isEmpty()) {
        coll.clear();
        return true;
    }
    st.text += QStringLiteral(" ORDER BY XH, XMMC");
    return loadInto(coll, st);
}

// Narrows the items of a type to those marked with XZ 1 that also have a position in EXCELWZ; an
// item marked but without a position is left out.
bool F_BBXMWZ::GetSelected(core::RecordCollection<F_BBXMWZ> &coll, const QString &reportType)
{
    core::SqlStatement st = selectWhere({{BBLXCol, reportType.trimmed()}, {XZCol, QStringLiteral("1")}});
    if (reportType.trimmed().isEmpty()) {
        coll.clear();
        return true;
    }
    st.text += QStringLiteral(" AND trim(EXCELWZ) <> '' ORDER BY EXCELWZ");
    return loadInto(coll, st);
}

// For callers without a copy of what the user saw. Only changes made between this read and the
// write can be noticed; to protect older data, pass the loaded items to the other overload.
bool F_BBXMWZ::SaveType(const QString &reportType, std::vector<F_BBXMWZ> &items)
{
    // The items stored now are the base; each write still checks its row
    // as locked.
    core::RecordCollection<F_BBXMWZ> stored;
    if (!GetByType(stored, reportType))
        return false;
    const std::vector<F_BBXMWZ> loaded(stored.begin(), stored.end());
    return SaveType(reportType, items, loaded);
}

// Checks come first, then transaction, lock, writes and commit. The type is set in the caller's
// items themselves and stays set there even when the save fails later.
bool F_BBXMWZ::SaveType(const QString &reportType, std::vector<F_BBXMWZ> &items, const std::vector<F_BBXMWZ> &loaded)
{
    // Gather: every item of the one type.
    const QString type = reportType.trimmed();
    if (type.isEmpty()) {
        setError(QStringLiteral("22000"), QStringLiteral("请选择报表类型！"));
        return false;
    }
    // Shared by the check below and by SaveGridLines, so that a refusal names its item the same
    // way in both.
    const std::function<QString(const F_BBXMWZ &)> name = [](const F_BBXMWZ &item) {
        return QStringLiteral("项目（%1）").arg(item.XMMC().trimmed());
    };
    for (auto &item : items) {
        if (!item.setBBLX(type)) {
            setError(item.lastError().code, core::GridLineError(name(item), item.lastError()).message);
            return false;
        }
    }
    // Must be open before the lock is requested: an xact lock lasts until its transaction ends,
    // and outside one it would be gone after its own statement. The type is upper-cased in the
    // key, so spellings differing only in case share one lock.
    db::Transaction tx(core::Db());
    if (!tx.started())
        return failWithDbError();
    // Lock: two saves of one type take turns, so that their rows are never
    // taken in opposite orders.
    if (!core::Db().execute(QStringLiteral("SELECT pg_advisory_xact_lock(hashtext('vantorra:f_bbxmwz:' || upper(?)))"),
                            {type}))
        return failWithDbError();
    // Write: item by item against the loaded copies.
    db::DbError error;
    if (!core::SaveGridLines(items, loaded, name, error)) {
        setError(error.code, error.message);
        return false;
    }
    if (!tx.commit())
        return failWithDbError();
    clearError();
    return true;
}

// Both parts, type and item name, must be filled. The work is done on a copy, so the caller's item
// stays as loaded.
bool F_BBXMWZ::DeleteItem(const F_BBXMWZ &loaded)
{
    if (loaded.BBLX().trimmed().isEmpty() || loaded.XMMC().trimmed().isEmpty()) {
        setError(QStringLiteral("22000"), QStringLiteral("没有要删除的项目！"));
        return false;
    }
    F_BBXMWZ gone = loaded;
    db::DbError error;
    if (!core::DeleteLoadedLine(gone, error)) {
        error = core::GridLineError(QStringLiteral("项目（%1）").arg(loaded.XMMC().trimmed()), error);
        setError(error.code, error.message);
        return false;
    }
    clearError();
    return true;
}

// nullopt has two meanings, no value or a failure. The error is cleared at the start, so lastError
// tells them apart.
std::optional<Decimal> F_BBXMWZ::Fetch(const QString &period, const QString &accountCode, const QString &method)
{
    clearError();
    // Cast to text so that the digits reach Decimal exactly, without a detour through a
    // floating-point number.
    const QVariant v = core::Db().scalar(QStringLiteral("SELECT f_bb_fetch(?, ?, ?)::text"),
                                         {period.trimmed(), accountCode.trimmed(), method.trimmed()});
    if (core::Db().lastError().isError()) {
        failWithDbError();
        return std::nullopt;
    }
    if (v.isNull() || !v.isValid())
        return std::nullopt;
    const auto d = Decimal::parse(v.toString());
    if (!d)
        setError(QStringLiteral("22000"), QStringLiteral("取数结果不是数字：") + v.toString());
    return d;
}

// ---- F_BBPath

const core::TableDef &F_BBPath::Table()
{
    static const core::TableDef def("F_BBPath", Columns, {},
                                    core::RowOwner{nullptr, nullptr, nullptr, nullptr, "模板路径已被其他用户删除"});
    return def;
}

F_BBPath::F_BBPath() : Record(Table()) {}

// Takes the row with the lowest ID. Without a row the result is an empty string and the object
// keeps its values, so isLoadedRow, not the text, tells a missing row from an empty path.
std::optional<QString> F_BBPath::Read()
{
    core::RecordCollection<F_BBPath> coll;
    core::SqlStatement st = selectWhere({});
    st.text += QStringLiteral(" ORDER BY ID LIMIT 1");
    if (!loadInto(coll, st))
        return std::nullopt;
    clearError();
    if (coll.isEmpty())
        return QString();
    *this = coll[0];
    return Path();
}

// Reads into a separate object, so a failed read leaves this one's values alone.
bool F_BBPath::Store(const QString &path)
{
    F_BBPath row;
    const auto stored = row.Read();
    if (!stored) {
        setError(row.lastError().code, row.lastError().message);
        return false;
    }
    return Store(path, row);
}

bool F_BBPath::Store(const QString &path, const F_BBPath &loaded)
{
    F_BBPath next = loaded;
    // A loaded row keeps its ID; without one a new row is prepared under ID 1. The && stops at the
    // first refused value, whose error is then still in next.
    const bool ok = loaded.isLoadedRow() ? next.setPath(path)
                                         : next.setID(QStringLiteral("1")) && next.setPath(path);
    if (!ok) {
        setError(next.lastError().code, next.lastError().message);
        return false;
    }
    // Locked and checked against the row as read: a path another desk
    // changed or deleted meanwhile is refused, not written over.
    if (!next.ObjToDb(next, loaded.isLoadedRow() ? &loaded : nullptr)) {
        keepRefusalOf(next);
        return false;
    }
    // Written: this is the row as written, whatever a read after it meets
    // (the window reads the stored row back itself).
    *this = next;
    clearError();
    return true;
}

// Only asks and closes nothing. False means the user declined or a query failed, and the failure
// has been shown.
bool ConfirmClosing(const QString &code, const QString &name)
{
    F_KJQ periods;
    const auto fail = [&periods] {
        ui::showMessage(periods.lastError().message, ui::Icon::Warning, ui::programTitle());
        return false;
    };
    const std::optional<int> unaudited = periods.UnauditedVouchers(code);
    if (!unaudited)
        return fail();
    if (*unaudited > 0
        && !ui::askYesNo(QStringLiteral("%1还有%2张凭证未审核，是否继续结帐？").arg(name).arg(*unaudited),
                         ui::kDefaultTitle, ui::Icon::Question))
        return false;
    const std::optional<QString> start = periods.StartPeriod();
    if (!start)
        return fail();
    // The opening values are checked only when the start period is closed. With no start period
    // set, the empty text equals no period code and the check is skipped.
    if (*start != code.trimmed())
        return true;
    const auto trial = periods.OpeningTrialBalance();
    if (!trial)
        return fail();
    const auto &[debit, credit] = *trial;
    if (debit == credit)
        return true;
    // The difference is shown without a sign: debit 100.00 and credit 120.50 give 20.50.
    const QString pattern = QStringLiteral("#,##0.00");
    return ui::askYesNo(QStringLiteral("期初余额试算不平衡：借方%1，贷方%2，相差%3。是否继续结帐？")
                            .arg(core::FormatAmount(debit, pattern), core::FormatAmount(credit, pattern),
                                 core::FormatAmount(debit > credit ? debit - credit : credit - debit, pattern)),
                        ui::kDefaultTitle, ui::Icon::Question);
}

bool AskAndComputePeriodBalances(QComboBox *period, QProgressBar *progress, F_JZMX::Variant variant)
{
    const QString code = period->currentData().toString();
    if (code.isEmpty()) {
        ui::showMessage(QStringLiteral("请选择会计期！"), ui::Icon::Warning, ui::programTitle());
        return false;
    }
    // A closed period keeps the balances it was closed with.
    F_KJQ periods;
    const std::optional<bool> closed = periods.IsClosed(code);
    // An empty optional is a failed query and shows its error; a true one shows the refusal.
    // Checking here spares the user a pointless question, and ComputePeriodBalances refuses a
    // closed period again in case it was closed meanwhile.
    if (!closed || *closed) {
        ui::showMessage(closed ? kClosedPeriodKept : periods.lastError().message, ui::Icon::Warning, ui::programTitle());
        return false;
    }
    if (!ui::askYesNo(QStringLiteral("计算（") + period->currentText() + QStringLiteral("）的资料，请确认？"),
                      ui::programTitle(), ui::Icon::Warning))
        return false;
    F_JZMX balances;
    // The lambda limits the busy cursor to the call, so it is gone before a message box opens.
    const auto rows = [&] {
        core::BusyCursor busy;
        // One server call: the bar only says that it runs.
        progress->setRange(0, 0);
        progress->show();
        // The server call blocks the event loop, so the bar has to be painted now. User input is
        // held back, or a second click could start the computation again from inside this one.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        auto computed = balances.ComputePeriodBalances(code, variant);
        progress->hide();
        return computed;
    }();
    // Tests for failure only; a computation that wrote 0 rows is a success.
    if (!rows) {
        ui::showMessage(balances.lastError().message, ui::Icon::Warning, ui::programTitle());
        return false;
    }
    return true;
}

} // namespace vt::ledger
