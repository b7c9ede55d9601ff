/*
 * Moves the logged-in user's list settings between plain structs, a local layout database and the
 * server tables. Loaders return an empty optional on failure and savers return false, with the
 * reason put in the caller's error text. Several server loaders first ask for the user's own rows
 * and, finding none, for the template rows stored under an empty user id. Commands that replace or
 * change several server rows do so inside lsServerTransaction, whose body reports failure as text.
 * The local side goes through LocalGridLayout, which has to be open before a query is built on its
 * database.
 */
#include "client/listsettings/ListSettingsData.h"

#include "client/core/LoginSession.h"
#include "client/grid/GridLayout.h"
#include "client/grid/GridModeRecord.h"
#include "client/listsettings/ListSettingsRecords.h"
#include "platform/db/Recordset.h"
#include "platform/db/SqlIdentifier.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace vt::listsettings {

// The position in this list is the index into SelectMode::party, for loading and saving alike.
// Swapping two names would read and write each value under the other column, and a list shorter
// than kPartyForms would still compile with null names at its end.
const std::array<const char *, kPartyForms> kPartyColumns = {"wtdw", "ghdw", "fhr",  "shr",  "tzr",
                                                              "hydl", "tch",  "bjbgh", "mjgdl", "ccgs",
                                                              "dcdl", "cgs",  "bxgs", "qt",   "jsdw"};
// The same index rule ties this list to SelectMode::base.
const std::array<const char *, kBaseForms> kBaseColumns = {"gk", "hx", "gj"};

namespace {

// Gives bool functions a one-line failure exit. The error pointer may be null, in which case the
// text is dropped and the result is still false.
bool lsFail(QString *error, const QString &text)
{
    if (error)
        *error = text;
    return false;
}

// The connection is tested first, so the database object is asked for its last error only when
// there is a connection.
QString lsServerError()
{
    return core::IsConnected() ? core::Db().lastError().message : QStringLiteral("数据库未连接");
}

// Runs a prepared local statement with its values.
bool lsExec(QSqlQuery &q, const QString &sql, const QVariantList &values, QString *error)
{
    // Placeholders are positional: the values must be listed in the order of the question marks in
    // the statement. The callers differ here, as LoadColumnsPage binds object then user and
    // LoadFuzzyLocal binds user then object.
    if (!q.prepare(sql))
        return lsFail(error, q.lastError().text());
    for (const QVariant &v : values)
        q.addBindValue(v);
    if (!q.exec())
        return lsFail(error, q.lastError().text());
    return true;
}

// The error of a failed record write; never empty.
QString lsRecordError(const core::Record &row)
{
    const QString text = row.lastError().message;
    // The record's own message is preferred because it belongs to the write that failed; the
    // connection's last error is used only when the record has none.
    return text.isEmpty() ? lsServerError() : text;
}

// The body writes through record classes and returns the failed record's
// error, empty when all went through.
template <typename Body>
bool lsServerTransaction(QString *error, Body body)
{
    // The body must return a non-empty text for every failure, since an empty one is taken as
    // success and leads to the commit. It runs at once and on this thread, so lambdas may capture
    // the caller's locals by reference.
    if (!core::IsConnected())
        return lsFail(error, QStringLiteral("数据库未连接"));
    db::Transaction t(core::Db());
    if (!t.started())
        return lsFail(error, lsServerError());
    if (const QString failure = body(); !failure.isEmpty())
        return lsFail(error, failure); // the transaction rolls back here
    if (!t.commit())
        return lsFail(error, lsServerError());
    return true;
}

// Reads the user's rows of every grid from the local database, system rows included, since there
// is no SysFlag condition. The layout object is passed in by the caller so that its database
// outlives the query made here.
std::optional<std::vector<grid::GridModeRow>> lsLocalRowsOfUser(grid::LocalGridLayout &local, QString *error)
{
    if (!local.open(error))
        return std::nullopt;
    QSqlQuery q(local.database());
    if (!lsExec(q,
                QStringLiteral("SELECT ObjectName, FieldName, CName, Horizontal, Width, ShowOrder, Visible, DataType,"
                               " DataFormat, Locked, SysFlag, GroupName, MHJS FROM Sys_GridMode WHERE UserID = ?"
                               " ORDER BY ObjectName, ShowOrder"),
                {core::login().userId}, error))
        return std::nullopt;
    std::vector<grid::GridModeRow> out;
    while (q.next()) {
        // The value numbers follow the column order of the SELECT, so a column added in the middle
        // shifts all those after it. UserID is not selected; it is filled from the login, which is
        // also the value the rows were filtered by.
        grid::GridModeRow r;
        r.userId = core::login().userId;
        r.objectName = q.value(0).toString();
        r.fieldName = q.value(1).toString();
        r.cName = q.value(2).toString();
        r.horizontal = q.value(3).toInt();
        r.width = q.value(4).toDouble();
        r.showOrder = q.value(5).toInt();
        r.visible = q.value(6).toInt();
        r.dataType = q.value(7).toString();
        r.dataFormat = q.value(8).toString();
        r.locked = q.value(9).toInt();
        r.sysFlag = q.value(10).toInt();
        r.groupName = q.value(11).toString();
        r.mhjs = q.value(12).toInt();
        out.push_back(r);
    }
    return out;
}

// Shared last step of download and reset: hands the fetched rows to the local layout with an empty
// object name, because they cover more than one grid. Both callers turn away an empty row set
// beforehand, so the local rows are not replaced by nothing.
CopyResult lsCopyDown(const std::vector<grid::GridModeRow> &rows, QString *error)
{
    grid::LocalGridLayout local(core::login().userId);
    // The open call is made only when exists() reports no local layout, and its failure ends the
    // copy before any row is replaced.
    if (!local.exists() && !local.open(error))
        return CopyResult::Failed;
    return local.replaceRows(QString(), rows, error) ? CopyResult::Copied : CopyResult::Failed;
}

std::vector<FuzzyItem> lsFuzzyFrom(QSqlQuery &q)
{
    std::vector<FuzzyItem> out;
    while (q.next())
        out.push_back({q.value(0).toInt() != 0, q.value(1).toString(), q.value(2).toString()});
    return out;
}

} // namespace

// ---------------------------------------------------------------- columns

std::optional<ColumnsPage> LoadColumnsPage(const QString &objectName, QString *error)
{
    grid::LocalGridLayout local(core::login().userId);
    if (!local.open(error))
        return std::nullopt;
    ColumnsPage page;
    QSqlQuery q(local.database());
    // SysFlag = 0 keeps system rows out of the group list, as it does for the two column lists
    // below, so the page offers no group that holds system rows alone.
    if (!lsExec(q,
                QStringLiteral("SELECT GroupName FROM Sys_GridMode WHERE ObjectName = ? AND UserID = ? AND SysFlag = 0"
                               " GROUP BY GroupName"),
                {objectName, core::login().userId}, error))
        return std::nullopt;
    while (q.next()) {
        // Grouping in SQL happens before trimming, so "Fees" and "Fees " can arrive as two groups.
        // Trimming here and testing for the name keeps a single entry, at the place of the first.
        const QString g = q.value(0).toString().trimmed();
        if (!page.groups.contains(g))
            page.groups << g;
    }
    // Two passes of one statement: the first fills the hidden list, the second the shown list.
    // Only the fixed Visible condition is put in through the %1 marker; object and user stay bound
    // values. A failure in either pass discards the whole page, so the caller never gets half of
    // it.
    for (const bool visible : {false, true}) {
        QSqlQuery r(local.database());
        if (!lsExec(r,
                    QStringLiteral("SELECT FieldName, CName, GroupName FROM Sys_GridMode WHERE ObjectName = ? AND UserID = ?"
                                   " AND %1 AND SysFlag = 0 ORDER BY ShowOrder")
                        .arg(visible ? QStringLiteral("Visible <> 0") : QStringLiteral("Visible = 0")),
                    {objectName, core::login().userId}, error))
            return std::nullopt;
        auto &list = visible ? page.shown : page.hidden;
        while (r.next())
            list.push_back({r.value(0).toString(), r.value(1).toString(), r.value(2).toString()});
    }
    return page;
}

bool SaveColumnsPage(const QString &objectName, const QStringList &hiddenFields, const QStringList &shownFields,
                     QString *error)
{
    grid::LocalGridLayout local(core::login().userId);
    return local.setShownFields(objectName, hiddenFields, shownFields, error);
}

bool UploadLayout(QString *error)
{
    grid::LocalGridLayout local(core::login().userId);
    // The local rows are read completely before the server is touched, so an unreadable local
    // layout cannot lead to the removal of the uploaded one.
    const auto rows = lsLocalRowsOfUser(local, error);
    if (!rows)
        return false;
    if (rows->empty())
        return true; // nothing local: the server keeps what it has
    // The user's old server rows must go first, otherwise the added rows would stand beside them.
    // Removal and additions share one transaction: if the third of ten rows fails, the two already
    // added are undone and the old rows are back.
    return lsServerTransaction(error, [&]() -> QString {
        grid::Sys_GridMode rows0;
        if (!rows0.RemoveUser(core::login().userId))
            return lsRecordError(rows0);
        for (const grid::GridModeRow &r : *rows)
            if (grid::Sys_GridMode row; !row.Add(core::login().userId, r))
                return lsRecordError(row);
        return {};
    });
}

CopyResult DownloadLayout(bool withDefault, QString *error)
{
    auto rows = grid::ServerGridRows(QString(), core::login().userId);
    // An empty result and a failed query are kept apart: only a query that worked and found
    // nothing leads to the default rows. Because the fallback overwrites rows, the failure check
    // below covers both queries.
    if (rows && rows->empty() && withDefault)
        rows = grid::ServerGridRows(QString(), QStringLiteral(""));
    if (!rows) {
        lsFail(error, lsServerError());
        return CopyResult::Failed;
    }
    if (rows->empty())
        return CopyResult::NoRows;
    // NoRows has been returned by now, so the caller can tell "nothing on the server" from a
    // failure, and in both cases the local copy has not been written.
    return lsCopyDown(*rows, error);
}

CopyResult ResetLayout(QString *error)
{
    // Goes straight to the rows of the empty user id, without looking at what the user has
    // uploaded. The uploaded rows stay on the server, so a later download can bring them back.
    const auto rows = grid::ServerGridRows(QString(), QStringLiteral(""));
    if (!rows) {
        lsFail(error, lsServerError());
        return CopyResult::Failed;
    }
    if (rows->empty())
        return CopyResult::NoRows;
    return lsCopyDown(*rows, error);
}

// ---------------------------------------------------------------- tips

std::optional<TipRow> LoadTips(QString *error)
{
    if (!core::IsConnected()) {
        lsFail(error, lsServerError());
        return std::nullopt;
    }
    auto rs = core::Db().query(QStringLiteral("SELECT * FROM b_wgtsgs WHERE yhm = ?"), {core::login().userId});
    // A failed first query leaves rs empty and skips the fallback, so the error is reported
    // instead of being hidden behind the default row.
    if (rs && rs->recordCount() == 0)
        rs = core::Db().query(QStringLiteral("SELECT * FROM b_wgtsgs WHERE yhm = ''"));
    if (!rs) {
        lsFail(error, lsServerError());
        return std::nullopt;
    }
    TipRow t;
    // With neither an own nor a default row this is still a success: the struct's initial values
    // are returned, such as size 9 and black on white, with found false and yhm empty. The empty
    // yhm makes a later SaveTips insert a row.
    if (rs->recordCount() == 0)
        return t;
    rs->moveFirst();
    t.found = true;
    t.yhm = rs->text(QStringLiteral("yhm"));
    t.fontName = rs->text(QStringLiteral("ztmc"));
    t.size = rs->value(QStringLiteral("ztdx")).toInt();
    t.bold = rs->value(QStringLiteral("ct")).toInt() != 0;
    t.italic = rs->value(QStringLiteral("xt")).toInt() != 0;
    t.textColor = rs->value(QStringLiteral("qjs")).toLongLong();
    t.backColor = rs->value(QStringLiteral("bjs")).toLongLong();
    return t;
}

bool SaveTips(TipRow &tip, QString *error)
{
    if (!core::IsConnected())
        return lsFail(error, lsServerError());
    const auto flag = [](bool b) { return b ? QStringLiteral("1") : QStringLiteral("0"); };
    // All values travel as text: flags as "1" or "0" and colours as decimal numbers, so a white
    // background of 0xFFFFFF is written as "16777215". LoadTips reads them back with toInt and
    // toLongLong.
    const core::Record::ColumnValues values{{QStringLiteral("ZTMC"), tip.fontName},
                                            {QStringLiteral("ZTDX"), QString::number(tip.size)},
                                            {QStringLiteral("CT"), flag(tip.bold)},
                                            {QStringLiteral("XT"), flag(tip.italic)},
                                            {QStringLiteral("QJS"), QString::number(tip.textColor)},
                                            {QStringLiteral("BJS"), QString::number(tip.backColor)}};
    // A loaded row of the user is written; the default row ('') never is.
    const bool own = !tip.yhm.isEmpty();
    // The owner name decides between update and insert. A row loaded with the user's name in yhm
    // is updated under that name; one loaded with an empty yhm is saved as new under the login's
    // user id.
    B_WGTSGS row;
    if (!row.Save(own ? tip.yhm : core::login().userId, own, values))
        return lsFail(error, lsRecordError(row));
    // Set only after the insert went through, so the next save from the same page updates that row
    // instead of inserting a second one. After a failed insert yhm stays empty and a retry inserts
    // again.
    if (!own)
        tip.yhm = core::login().userId;
    return true;
}

// ---------------------------------------------------------------- initial states

std::optional<std::vector<StateRow>> LoadInitialStates(QString *error)
{
    if (!core::IsConnected()) {
        lsFail(error, lsServerError());
        return std::nullopt;
    }
    const QString sql = QStringLiteral("SELECT ywdm, ywmc, ztdm, ztmc FROM b_ztcssz WHERE yhm = ? ORDER BY ywdm");
    auto rs = core::Db().query(sql, {core::login().userId});
    // The fallback is all or nothing: a user with a single own row gets just that row, with no
    // template rows merged in. The same statement serves both cases, with only the bound user id
    // changed.
    if (rs && rs->recordCount() == 0)
        rs = core::Db().query(sql, {QStringLiteral("")});
    if (!rs) {
        lsFail(error, lsServerError());
        return std::nullopt;
    }
    std::vector<StateRow> out;
    for (rs->moveFirst(); !rs->eof(); rs->moveNext())
        out.push_back({rs->text(QStringLiteral("ywdm")), rs->text(QStringLiteral("ywmc")),
                       rs->text(QStringLiteral("ztdm")), rs->text(QStringLiteral("ztmc"))});
    return out;
}

bool SaveInitialStates(const std::vector<StateRow> &rows, QString *error)
{
    // An empty list means nothing to save, not "delete everything": the stored rows stay.
    // SaveSearchFields behaves differently with an empty list.
    if (rows.empty())
        return true;
    return lsServerTransaction(error, [&]() -> QString {
        B_ZTCSSZ old;
        // Rows shown from the template are saved here under the user's own id, so after the first
        // save LoadInitialStates finds own rows and no longer reads the template.
        if (!old.RemoveUser(core::login().userId))
            return lsRecordError(old);
        for (const StateRow &r : rows) {
            B_ZTCSSZ row;
            // A fresh record is used for each row, and Insert is tried only if setValues accepted
            // the values. Either failure ends the body with that record's error and brings the
            // removed rows back.
            if (!row.setValues({{QStringLiteral("YHM"), core::login().userId},
                                {QStringLiteral("YWDM"), r.ywdm},
                                {QStringLiteral("YWMC"), r.ywmc},
                                {QStringLiteral("ZTDM"), r.ztdm},
                                {QStringLiteral("ZTMC"), r.ztmc}})
                || !row.Insert())
                return lsRecordError(row);
        }
        return {};
    });
}

std::optional<std::vector<FlowState>> FlowStatesOf(const QString &busId, QString *error)
{
    if (!core::IsConnected()) {
        lsFail(error, lsServerError());
        return std::nullopt;
    }
    // The sorder column sets the order of the states, and bfsid settles ties so that equal sort
    // numbers do not change places between calls.
    auto rs = core::Db().query(QStringLiteral("SELECT bfsid, cname FROM inf_busiflowstate WHERE busid = ? ORDER BY sorder, bfsid"),
                               {busId});
    if (!rs) {
        lsFail(error, lsServerError());
        return std::nullopt;
    }
    std::vector<FlowState> out;
    for (rs->moveFirst(); !rs->eof(); rs->moveNext())
        out.push_back({rs->text(QStringLiteral("bfsid")), rs->text(QStringLiteral("cname"))});
    return out;
}

// ---------------------------------------------------------------- system parameters

std::optional<SelectMode> LoadSelectMode(QString *error)
{
    if (!core::IsConnected()) {
        lsFail(error, lsServerError());
        return std::nullopt;
    }
    SelectMode m;
    auto rs = core::Db().query(QStringLiteral("SELECT * FROM sys_selectmode WHERE userid = ?"), {core::login().userId});
    // ownRow must be taken before the fallback below replaces rs; afterwards a template row would
    // look like one of the user's own.
    m.ownRow = rs && rs->recordCount() > 0;
    // Without a row of their own the user starts from the template, so no box is left without a form.
    if (rs && rs->recordCount() == 0)
        rs = core::Db().query(QStringLiteral("SELECT * FROM sys_selectmode WHERE userid = ''"));
    if (!rs) {
        lsFail(error, lsServerError());
        return std::nullopt;
    }
    // No template row either: the initial values stand, 30 for xsqj and bgts and 0 for each form,
    // and ownRow is false.
    if (rs->recordCount() == 0)
        return m;
    rs->moveFirst();
    // Turns a missing or out-of-range value into the default rather than the nearest limit: xsqj
    // of 400 becomes 30, a party value of 7 becomes 0. Limits are inclusive, so 365 and 0 pass. It
    // captures rs by reference and so reads whichever row, own or template, was chosen above.
    auto num = [&](const char *col, int dflt, int max) {
        const QVariant v = rs->value(QLatin1String(col));
        const int n = v.isNull() ? dflt : v.toInt();
        return n < 0 || n > max ? dflt : n;
    };
    m.xsqj = num("xsqj", 30, 365);
    m.bgts = num("bgts", 30, 365);
    for (int i = 0; i < kPartyForms; ++i)
        m.party[size_t(i)] = num(kPartyColumns[size_t(i)], 0, 3);
    for (int i = 0; i < kBaseForms; ++i)
        m.base[size_t(i)] = num(kBaseColumns[size_t(i)], 0, 1);
    return m;
}

bool SaveSelectMode(const SelectMode &m, QString *error)
{
    core::Record::ColumnValues values{{QStringLiteral("USERID"), core::login().userId},
                                      {QStringLiteral("XSQJ"), QString::number(m.xsqj)},
                                      {QStringLiteral("BGTS"), QString::number(m.bgts)}};
    // Values are forced into the range the loader accepts, here by moving them to the nearest
    // limit: a party value of 5 is stored as 3 and one of -1 as 0. Without this an out-of-range
    // value would come back as 0 on the next load.
    for (int i = 0; i < kPartyForms; ++i)
        values.push_back({QLatin1String(kPartyColumns[size_t(i)]), QString::number(std::clamp(m.party[size_t(i)], 0, 3))});
    for (int i = 0; i < kBaseForms; ++i)
        values.push_back({QLatin1String(kBaseColumns[size_t(i)]), QString::number(std::clamp(m.base[size_t(i)], 0, 1))});
    return lsServerTransaction(error, [&]() -> QString {
        Sys_SelectMode row;
        // USERID is among the values as well as being the key given to Replace, since the new row
        // needs its owner.
        return row.Replace(core::login().userId, values) ? QString() : lsRecordError(row);
    });
}

// ---------------------------------------------------------------- fuzzy-search ticks

std::optional<std::vector<FuzzyItem>> LoadFuzzyLocal(const QString &objectName, QString *error)
{
    grid::LocalGridLayout local(core::login().userId);
    if (!local.open(error))
        return std::nullopt;
    QSqlQuery q(local.database());
    // Grouping folds rows alike in tick, caption, field and group into one item. ShowOrder is not
    // a grouping column, so the smallest one of each group gives the sort position, which keeps
    // the items in grid order. LoadFuzzyServer sorts by caption instead.
    if (!lsExec(q,
                QStringLiteral("SELECT MHJS, CName, FieldName FROM Sys_GridMode WHERE UserID = ? AND ObjectName = ?"
                               " GROUP BY MHJS, CName, FieldName, GroupName ORDER BY MIN(ShowOrder)"),
                {core::login().userId, objectName}, error))
        return std::nullopt;
    return lsFuzzyFrom(q);
}

std::optional<std::vector<FuzzyItem>> LoadFuzzyServer(const QString &objectName, const QString &userId,
                                                      QString *error)
{
    // The user id is a parameter, unlike in the other loaders, and nothing falls back to the
    // default rows here: an empty list is returned as it is, and the caller chooses whether to ask
    // again with an empty id.
    if (!core::IsConnected()) {
        lsFail(error, lsServerError());
        return std::nullopt;
    }
    auto rs = core::Db().query(QStringLiteral("SELECT mhjs, cname, fieldname FROM sys_gridmode WHERE userid = ?"
                                              " AND objectname = ? GROUP BY mhjs, cname, fieldname, groupname"
                                              " ORDER BY cname"),
                               {userId, objectName});
    if (!rs) {
        lsFail(error, lsServerError());
        return std::nullopt;
    }
    std::vector<FuzzyItem> out;
    for (rs->moveFirst(); !rs->eof(); rs->moveNext())
        out.push_back({rs->value(0).toInt() != 0, rs->text(QStringLiteral("cname")), rs->text(QStringLiteral("fieldname"))});
    return out;
}

bool SaveFuzzyLocal(const QString &objectName, const std::vector<FuzzyItem> &items, QString *error)
{
    std::vector<std::pair<QString, bool>> ticks;
    ticks.reserve(items.size());
    // Only caption and tick go on to the local layout; the field name is left behind because rows
    // are matched by caption.
    for (const FuzzyItem &it : items)
        ticks.emplace_back(it.cName, it.ticked);
    grid::LocalGridLayout local(core::login().userId);
    return local.setFuzzySearch(objectName, ticks, error);
}

bool UploadFuzzy(const QString &objectName, const std::vector<FuzzyItem> &items, QString *error)
{
    return lsServerTransaction(error, [&]() -> QString {
        // Existing rows are changed one caption at a time and none are removed first. The shared
        // transaction means that a failure on a later caption also takes back the ticks already
        // set.
        for (const FuzzyItem &it : items)
            if (grid::Sys_GridMode row; !row.SetFuzzy(core::login().userId, objectName, it.cName, it.ticked))
                return lsRecordError(row);
        return {};
    });
}

// ---------------------------------------------------------------- search fields

std::optional<std::vector<SearchFieldItem>> LoadSearchFields(const QString &project, QString *error)
{
    if (!core::IsConnected()) {
        lsFail(error, lsServerError());
        return std::nullopt;
    }
    const QString sql = QStringLiteral("SELECT zdxsm, zdm, isuserused FROM sys_searchfield WHERE prjname = ?"
                                       " AND isused = 1 AND userid = ? ORDER BY id");
    auto rs = core::Db().query(sql, {project, core::login().userId});
    // Once the user has any row with isused = 1 for this project, the template is no longer
    // consulted, so fields added to it later do not show up in the user's list.
    if (rs && rs->recordCount() == 0)
        rs = core::Db().query(sql, {project, QStringLiteral("")});
    if (!rs) {
        lsFail(error, lsServerError());
        return std::nullopt;
    }
    std::vector<SearchFieldItem> out;
    for (rs->moveFirst(); !rs->eof(); rs->moveNext())
        out.push_back({rs->text(QStringLiteral("isuserused")), rs->text(QStringLiteral("zdxsm")),
                       rs->text(QStringLiteral("zdm"))});
    return out;
}

bool SaveSearchFields(const QString &project, const std::vector<SearchFieldItem> &items, QString *error)
{
    // An empty list is carried out too: the user's rows for this project are removed and nothing
    // is added, so the next LoadSearchFields returns the template again. Rows of other projects
    // are untouched, as the removal is given the project.
    return lsServerTransaction(error, [&]() -> QString {
        Sys_SearchField old;
        if (!old.RemoveUser(project, core::login().userId))
            return lsRecordError(old);
        for (const SearchFieldItem &it : items) {
            Sys_SearchField row;
            // ISUSED is written as 1 because both readers of this table filter on it; a row
            // without it would vanish from the list. ISUSERUSED takes the check text unchanged, so
            // "0" and empty stay distinct.
            if (!row.setValues({{QStringLiteral("PRJNAME"), project},
                                {QStringLiteral("USERID"), core::login().userId},
                                {QStringLiteral("ZDM"), it.zdm},
                                {QStringLiteral("QZ"), QString()},
                                {QStringLiteral("ZDXSM"), it.zdxsm},
                                {QStringLiteral("ISUSED"), QStringLiteral("1")},
                                {QStringLiteral("ISUSERUSED"), it.used}})
                || !row.Insert())
                return lsRecordError(row);
        }
        return {};
    });
}

// An empty list can mean a failure or simply no fields, so a caller that needs the difference has
// to look at the error text.
QStringList SearchFieldColumns(const QString &project, QString *error)
{
    QStringList out;
    if (!core::IsConnected()) {
        lsFail(error, lsServerError());
        return out;
    }
    const QString sql = QStringLiteral("SELECT zdm FROM sys_searchfield WHERE prjname = ? AND isused = 1"
                                       " AND isuserused = '1' AND userid = ? ORDER BY id");
    auto rs = core::Db().query(sql, {project, core::login().userId});
    // The chosen-field condition is part of the first query, so a user whose own rows are all
    // unticked counts as having none and gets the template's ticked fields.
    if (rs && rs->recordCount() == 0)
        rs = core::Db().query(sql, {project, QStringLiteral("")});
    if (!rs) {
        lsFail(error, lsServerError());
        return out;
    }
    // A field is spliced into the condition's text, so only plain column names pass.
    for (rs->moveFirst(); !rs->eof(); rs->moveNext()) {
        // Trimming comes before the name test, so padding around a stored name does not get it
        // rejected. Names differing only in case count as one: of "Port" and "PORT" the one with
        // the lower id is kept.
        const QString f = rs->text(QStringLiteral("zdm")).trimmed();
        if (db::isPlainIdentifier(f) && !out.contains(f, Qt::CaseInsensitive))
            out << f;
    }
    return out;
}

} // namespace vt::listsettings
