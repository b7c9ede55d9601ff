/*
 * Reads and writes bills in PostgreSQL: header rows in bus_account, fee lines in
 * bus_accountdetail, and the bill number that a fee carries in bus_expense.accountid. Saving or
 * removing a line changes the line and its fee in one transaction, after the header row has been
 * locked, so the two tables keep agreeing. The free functions in the middle serve bills and
 * statements alike, with HeaderKind choosing the table or database function. They report through a
 * db::DbError argument, while the record methods return false and leave the reason in their own
 * error. LineStamps remembers the lines as they were loaded, so that a later check can tell
 * whether they have changed since.
 */
#include "client/settlement/BillRecords.h"

#include "client/core/DocumentLines.h"
#include "client/core/DeskWrites.h"
#include "client/core/LoginSession.h"
#include "client/fees/FeeRecords.h"
#include "client/core/RecordLines.h"

#include <algorithm>

namespace vt::settlement {

using namespace core;

namespace {

const QString kBillNoConnection = QStringLiteral("数据库连接未打开");

// Adds "column op ?" with the value as given when its trimmed text is not empty.
void addCondition(SqlStatement &st, QStringList &conditions, const QString &column, const QString &op,
                  const QString &value)
{
    if (value.trimmed().isEmpty())
        return;
    // The condition and its value are appended together, so the n-th question mark belongs to the
    // n-th parameter. Account "A1" with delete flag "0" gives "AccountID = ? AND DelFlag = ?" and
    // the parameters A1, 0.
    conditions << column + QLatin1Char(' ') + op + QStringLiteral(" ?");
    st.params << value;
}

// Call it after the last condition has been added and before an ORDER BY is appended, because it
// overwrites st.text. The parameters gathered so far are left as they are. With no conditions the
// statement selects the whole table.
void finishSelect(SqlStatement &st, const QString &table, const QStringList &conditions)
{
    st.text = QStringLiteral("SELECT * FROM ") + table;
    if (!conditions.isEmpty())
        st.text += QStringLiteral(" WHERE ") + conditions.join(QStringLiteral(" AND "));
}

} // namespace

// ---------------------------------------------------------------- Bus_Account

const TableDef &Bus_Account::Table()
{
    // Built on the first call and kept until the program ends, so a reference to it stays valid
    // for as long as a record needs it.
    static const TableDef def("Bus_Account", Columns);
    return def;
}

Bus_Account::Bus_Account() : AccountHeaderRecord(Table()) {}

// Returns false so that a caller can refuse and leave in one statement. The code "refused" marks a
// business rule or a closed connection, as against a database failure, which goes through
// failWithDbError.
bool Bus_Account::refuse(const QString &reason) const
{
    setError(QStringLiteral("refused"), reason);
    return false;
}

bool Bus_Account::DeleteByID(const QString &accountId)
{
    clearError();
    // An empty number returns false with no reason set, as the error has just been cleared. A
    // caller that shows the error text has to expect it to be empty here.
    if (accountId.isEmpty())
        return false;
    if (!IsConnected())
        return refuse(kBillNoConnection);
    // The bill as it stands now, under its lock: another desk may have voided
    // or the customer confirmed it since this desk's list was loaded.
    const auto rs = Db().query(QStringLiteral("SELECT delflag, qrbz FROM bus_account WHERE accountid = ? FOR UPDATE"),
                               {accountId});
    if (!rs)
        return failWithDbError();
    if (rs->eof())
        return refuse(QStringLiteral("帐单 %1 不存在，不能作废！").arg(accountId));
    if (rs->text(QStringLiteral("delflag")).trimmed() == QLatin1String("1"))
        return refuse(QStringLiteral("已经作废，不能再作废！"));
    if (rs->text(QStringLiteral("qrbz")).trimmed() == QLatin1String("1"))
        return refuse(QStringLiteral("已经客户确认，不能作废！"));
    if (!ExecuteTold(Table(), QStringLiteral("UPDATE bus_account SET delflag = 1 WHERE accountid = ?"), {accountId},
                     {QStringLiteral("delflag")}))
        return failWithDbError();
    return true;
}

bool Bus_Account::ConfirmByID(const QString &accountId, int flag)
{
    clearError();
    if (accountId.trimmed().isEmpty())
        return false;
    if (!IsConnected())
        return refuse(kBillNoConnection);
    int n = 0;
    // The void check is part of the UPDATE itself, so no separate read is needed and a bill voided
    // a moment earlier is not confirmed. A flag other than 1 is written as 0: passing 2 withdraws
    // the confirmation.
    if (!ExecuteTold(Table(), QStringLiteral("UPDATE bus_account SET qrbz = ? WHERE accountid = ? AND delflag = 0"),
                     {flag == 1 ? 1 : 0, accountId.trimmed()}, {QStringLiteral("qrbz")}, &n))
        return failWithDbError();
    // The statement succeeds even when it matches no row, so the row count is what reveals a bill
    // that is void or missing. The count cannot tell the two apart, hence the shared message.
    if (n == 0)
        return refuse(QStringLiteral("帐单 %1 已作废或不存在").arg(accountId.trimmed()));
    return true;
}

// The key comes from this object and the values from obj; the two may be the same object. The
// count of stored rows then decides between a new bill, a bill deleted elsewhere and an ordinary
// update.
bool Bus_Account::ObjToDb(Bus_Account &obj, const Bus_Account *objOld)
{
    clearError();
    if (!IsConnected())
        return refuse(kBillNoConnection);
    const QVariant n = Db().scalar(QStringLiteral("SELECT count(*) FROM bus_account WHERE accountid = ?"),
                                   {AccountID()});
    if (!n.isValid())
        return failWithDbError();
    // A bill this desk loaded and another desk deleted since is not written
    // back.
    const bool loaded = objOld || obj.isLoadedRow();
    if (n.toLongLong() == 0 && loaded) {
        setError(kDeletedElsewhere, QStringLiteral("帐单 %1 已被其他用户删除，本次保存未写入。").arg(AccountID()));
        // When the two objects differ, the error is copied to obj as well, so the caller finds the
        // reason on whichever one it asks.
        if (&obj != this)
            obj.setError(lastError().code, lastError().message);
        return false;
    }
    if (n.toLongLong() == 0) {
        // A bill is made live, whatever the object holds.
        const qint16 mode = obj.dr;
        obj.dr = ModeDefaults;
        obj.setDelFlag(QStringLiteral("0"));
        obj.dr = mode;
        const bool ok = insertObject(obj);
        if (&obj != this)
            obj.clearError();
        return ok;
    }
    return Record::ObjToDb(obj, objOld);
}

SqlStatement Bus_Account::GetSql(const BillFilter &f) const
{
    SqlStatement st;
    QStringList c;
    addCondition(st, c, QStringLiteral("AccountID"), QStringLiteral("="), f.accountId);
    addCondition(st, c, QStringLiteral("ConsignCode"), QStringLiteral("="), f.consignCode);
    addCondition(st, c, QStringLiteral("AccountType"), QStringLiteral("="), f.accountType);
    addCondition(st, c, QStringLiteral("BalanceCo"), QStringLiteral("="), f.balanceCo);
    // The range counts when both ends are given; a single end is ignored. The upper end is
    // inclusive, but a day without a time is cast to its midnight, so a caller that wants the
    // whole last day has to pass a time with it.
    if (!f.dateFrom.trimmed().isEmpty() && !f.dateTo.trimmed().isEmpty()) {
        c << QStringLiteral("OperatorDate >= ?::timestamp") << QStringLiteral("OperatorDate <= ?::timestamp");
        // The two dates go in here, between the balance company and the currency, because their
        // question marks stand at that place in the condition list.
        st.params << f.dateFrom << f.dateTo;
    }
    addCondition(st, c, QStringLiteral("AccountCurr"), QStringLiteral("="), f.currency);
    addCondition(st, c, QStringLiteral("AuditingFlag"), QStringLiteral("="), f.auditFlag);
    addCondition(st, c, QStringLiteral("DelFlag"), QStringLiteral("="), f.delFlag);
    addCondition(st, c, QStringLiteral("AmortizeFlag"), QStringLiteral("="), f.amortizeFlag);
    finishSelect(st, QStringLiteral("Bus_Account"), c);
    st.text += QStringLiteral(" ORDER BY AccountID");
    return st;
}

bool Bus_Account::GetBus_Account(Collection &coll, const BillFilter &filter)
{
    clearError();
    if (!IsConnected())
        return refuse(kBillNoConnection);
    return loadInto(coll, GetSql(filter));
}

bool Bus_Account::AuditingByID(const QString &accountId, int flag, const QString &date)
{
    clearError();
    if (!IsConnected())
        return refuse(kBillNoConnection);
    // A blank date is bound as a null string, which the cast turns into a NULL auditingdate. An
    // empty text would make PostgreSQL reject the cast to timestamp and fail the whole update.
    if (!ExecuteTold(Table(), QStringLiteral("UPDATE bus_account SET auditingflag = ?, auditingdate = ?::timestamp "
                                             "WHERE accountid = ?"),
                     {flag, date.trimmed().isEmpty() ? QVariant(QMetaType::fromType<QString>()) : QVariant(date),
                      accountId},
                     {QStringLiteral("auditingflag"), QStringLiteral("auditingdate")}))
        return failWithDbError();
    return true;
}

// Locks the header rows that a change of lines is going to affect, so that other desks changing
// the same document wait. PostgreSQL keeps row locks until the transaction ends, so the caller
// needs one open for the lock to outlast this call.
bool LockHeadersFirst(HeaderKind kind, const QString &accountId, const QString &expenseId, db::DbError &error)
{
    const bool bill = kind == HeaderKind::Bill;
    const QString header = bill ? QStringLiteral("bus_account") : QStringLiteral("bus_statementaccount");
    const QString lines = bill ? QStringLiteral("bus_accountdetail") : QStringLiteral("bus_statementaccountdetail");
    std::optional<db::Recordset> rs;
    // The document number wins when both are given. With a fee alone, the headers of all documents
    // that have a line for it are locked, removed lines included, in number order: two desks
    // locking the same set then wait for one another instead of deadlocking. With neither there is
    // nothing to lock, and that counts as success.
    if (!accountId.isEmpty())
        rs = Db().query(QStringLiteral("SELECT 1 FROM %1 WHERE accountid = ? FOR UPDATE").arg(header), {accountId});
    else if (!expenseId.isEmpty())
        rs = Db().query(QStringLiteral("SELECT 1 FROM %1 h WHERE h.accountid IN (SELECT l.accountid FROM %2 l"
                                       " WHERE l.expenseid = ?) ORDER BY h.accountid FOR UPDATE")
                            .arg(header, lines),
                        {expenseId});
    else
        return true;
    // Only a failed query is an error. A number that matches no header gives an empty result and
    // returns true, so a caller that needs the header to exist has to check that itself.
    if (!rs) {
        error = Db().lastError();
        return false;
    }
    return true;
}

// Fetches in one round trip what a save has to know about the stored document: whether it exists,
// whether it is void, its version, and the count and combined stamp of its lines.
// HeaderCheckRefusal and LineStamps::hold then judge the result without further queries.
bool CheckHeaderForSave(HeaderKind kind, const QString &accountId, bool stamps, HeaderCheck &check, db::DbError &error)
{
    // Reset first, so a failed call does not leave the answer for an earlier document in place.
    check = HeaderCheck();
    auto rs = Db().query(QStringLiteral("SELECT present, delflag, version, lines, stamp FROM settle_save_check(?, ?, ?)"),
                         {kind == HeaderKind::Bill ? QStringLiteral("b") : QStringLiteral("s"), accountId, stamps});
    // An answer without a row is treated like a failed query. A missing document is expected to
    // come back as a row whose "present" is false.
    if (!rs || rs->eof()) {
        error = Db().lastError();
        return false;
    }
    rs->moveFirst();
    check.found = rs->value(QStringLiteral("present")).toBool();
    check.voided = rs->text(QStringLiteral("delflag")).trimmed() == QLatin1String("1");
    check.version = rs->text(QStringLiteral("version"));
    // Says that the line count and stamp were asked for and belong to a header that exists.
    check.stamped = check.found && stamps;
    check.lines = rs->value(QStringLiteral("lines")).toLongLong();
    check.stamp = rs->value(QStringLiteral("stamp")).toLongLong();
    return true;
}

// An empty result means the save may go on. The caller passes stored as true when it believes the
// document is already in the database: with stored false and nothing found, a new document passes,
// while the same check with stored true is refused as deleted elsewhere.
QString HeaderCheckRefusal(HeaderKind kind, const QString &accountId, const HeaderCheck &check, bool stored,
                           bool voidRefuses)
{
    const QString document = kind == HeaderKind::Bill ? QStringLiteral("帐单") : QStringLiteral("对帐单");
    if (stored && !check.found)
        return QStringLiteral("%1 %2 已被其他用户删除，本次保存未写入。").arg(document, accountId);
    if (voidRefuses && check.found && check.voided)
        return QStringLiteral("%1 %2 已被其他用户作废，本次保存未写入。").arg(document, accountId);
    return {};
}

// xmin is PostgreSQL's system column with the id of the transaction that wrote the current row
// version. It changes when another transaction updates the row, so comparing it as text reveals a
// changed header without comparing columns. A missing document gives true with an empty version.
bool ReadHeaderVersion(HeaderKind kind, const QString &accountId, QString &version, db::DbError &error)
{
    version.clear();
    auto rs = Db().query(kind == HeaderKind::Bill
                             ? QStringLiteral("SELECT xmin::text FROM bus_account WHERE accountid = ?")
                             : QStringLiteral("SELECT xmin::text FROM bus_statementaccount WHERE accountid = ?"),
                         {accountId});
    if (!rs) {
        error = Db().lastError();
        return false;
    }
    if (!rs->eof()) {
        rs->moveFirst();
        version = rs->at(0, 0).toString();
    }
    return true;
}

// Replaces what was remembered with the lines as they are stored now. The map is emptied before
// the query, so after a failure hold accepts only a document without lines.
bool LineStamps::load(HeaderKind kind, const QString &accountId, db::DbError &error)
{
    m_byFee.clear();
    auto rs = Db().query(kind == HeaderKind::Bill ? QStringLiteral("SELECT expenseid, stamp FROM bill_lines_seen(?)")
                                                  : QStringLiteral("SELECT expenseid, stamp FROM statement_lines_seen(?)"),
                         {accountId});
    if (!rs) {
        error = Db().lastError();
        return false;
    }
    // Fee numbers are trimmed and case-folded here exactly as in hold. If the two differed, a
    // removed fee would not be found in the map and the comparison would fail.
    for (int r = 0; r < rs->recordCount(); ++r)
        m_byFee.insert(rs->at(r, 0).toString().trimmed().toCaseFolded(), rs->at(r, 1).toLongLong());
    return true;
}

// Tells whether the stored lines are still the ones remembered, less those in removed. It works on
// a copy of the map, so the same load can be tested again with another list. A removed fee that
// was not remembered changes nothing.
bool LineStamps::hold(qint64 lines, qint64 stamp, const QStringList &removed) const
{
    QHash<QString, qint64> kept = m_byFee;
    for (const QString &fee : removed)
        kept.remove(fee.trimmed().toCaseFolded());
    qint64 expected = 0;
    for (auto it = kept.cbegin(); it != kept.cend(); ++it)
        expected ^= it.value();
    // The count is compared too because XOR can cancel out: two lines with the same stamp give 0,
    // just as no lines do.
    return lines == kept.size() && stamp == expected;
}

bool Bus_Account::cmnAbroGateByID(const QString &accountId, int flag)
{
    clearError();
    if (accountId.trimmed().isEmpty())
        return false;
    if (!IsConnected())
        return refuse(kBillNoConnection);
    // The returns below that come before the commit leave the transaction uncommitted, so a
    // refusal or a failure at any step changes nothing.
    db::Transaction tx(Db());
    if (!tx.started())
        return failWithDbError();
    // Jobs, then fees by number, then the bill: the order of a bill's save.
    fees::bus_expense order;
    // The locking is done by a separate fee record, which also holds the reason when it fails. The
    // error is copied over because callers look at this bill.
    if (!order.LockInOrder({}, fees::bus_expense::JobRows::Shared, accountId)) {
        setError(order.lastError().code, order.lastError().message);
        return false;
    }
    // Read again under the bill's lock, inside the transaction: a confirmation made at another
    // desk is either seen here or has to wait until the release is finished.
    const auto rs = Db().query(QStringLiteral("SELECT qrbz FROM bus_account WHERE accountid = ? FOR UPDATE"), {accountId});
    if (!rs)
        return failWithDbError();
    if (rs->eof())
        return refuse(QStringLiteral("帐单 %1 不存在").arg(accountId));
    if (rs->text(QStringLiteral("qrbz")).trimmed() == QLatin1String("1"))
        return refuse(QStringLiteral("帐单 %1 已经客户确认，不能撤销其费用！").arg(accountId));
    // The fees leave the bill with their lines; the summary of what it held
    // goes with them (its total follows its lines).
    if (!ExecuteTold(Table(), QStringLiteral("UPDATE bus_account SET abrogateflag = ?, hzsm = '' WHERE accountid = ?"),
                     {flag, accountId}, {QStringLiteral("abrogateflag"), QStringLiteral("hzsm")})
        || !ExecuteTold(Bus_AccountDetail::Table(),
                        QStringLiteral("UPDATE bus_accountdetail SET bdelflag = 1 WHERE accountid = ? AND bdelflag = 0"),
                        {accountId}, {QStringLiteral("bdelflag")})
        || !ExecuteTold(fees::bus_expense::Table(), QStringLiteral("UPDATE bus_expense SET accountid = '' WHERE accountid = ?"),
                        {accountId}, {QStringLiteral("accountid")}))
        return failWithDbError();
    // The three updates are joined with ||, so the first failure skips the rest and the commit is
    // not reached. Lines already marked as deleted are not touched again.
    if (!tx.commit())
        return failWithDbError();
    return true;
}

// ---------------------------------------------------------------- Bus_AccountDetail

const TableDef &Bus_AccountDetail::Table()
{
    // A removed line stays in the table with bDelFlag 1 and goes on occupying its key of bill and
    // fee. Putting the fee back on the same bill therefore has to update that row, since an insert
    // would meet the existing key; ObjToDb handles this case.
    static const TableDef def("Bus_AccountDetail", Columns, SoftDelete{"bDelFlag", "1"});
    return def;
}

Bus_AccountDetail::Bus_AccountDetail() : Record(Table()) {}

bool Bus_AccountDetail::refuse(const QString &reason) const
{
    setError(QStringLiteral("refused"), reason);
    return false;
}

// The fee counts as taken only when both its line and that line's bill are live, so a fee on a
// voided bill is free. If several bills qualify, the lowest number is reported. Check the return
// value before bill, which is empty after a read error too.
bool Bus_AccountDetail::LiveBillOfFee(const QString &expenseId, const QString &exceptBill, QString &bill) const
{
    bill.clear();
    const auto rs = Db().query(QStringLiteral("SELECT d.accountid FROM bus_accountdetail d "
                                              "JOIN bus_account a ON a.accountid = d.accountid "
                                              "WHERE d.expenseid = ? AND d.bdelflag = 0 AND a.delflag = 0 "
                                              "AND d.accountid <> ? ORDER BY d.accountid LIMIT 1"),
                               {expenseId, exceptBill});
    if (!rs)
        return failWithDbError();
    if (!rs->eof())
        bill = rs->text(QStringLiteral("accountid"));
    return true;
}

// Locks each document of a set of lines once, in one order for all desks. Lines on B2, A1 and b2
// are reduced to B2 and A1, then sorted, so A1 is locked before B2.
bool LockLineHeaders(HeaderKind kind, const std::vector<const core::Record *> &lines, int documentColumn,
                     db::DbError &error)
{
    QStringList documents;
    for (const core::Record *line : lines)
        if (!documents.contains(line->value(documentColumn), Qt::CaseInsensitive))
            documents << line->value(documentColumn);
    // The sort ignores case as the duplicate test does. Without it, two desks saving the same two
    // bills in opposite grid order could each hold one and wait for the other.
    std::sort(documents.begin(), documents.end(),
              [](const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    // A blank document number passes straight through, as LockHeadersFirst has nothing to lock for
    // it.
    for (const QString &document : documents)
        if (!LockHeadersFirst(kind, document, QString(), error))
            return false;
    return true;
}

bool Bus_AccountDetail::LockForLineSet(const std::vector<const core::Record *> &lines)
{
    // No transaction is opened here: the caller's has to be running, or the locks end with their
    // own statements.
    clearError();
    db::DbError headerError;
    return LockLineHeaders(HeaderKind::Bill, lines, AccountIDCol, headerError) || failWithDbError();
}

// Saves one line and keeps its fee in step. The order is: lock the bill, lock the fee, refuse a
// fee that is live on another bill, write or revive the line, log a new one, then set or clear the
// number on the fee. This object supplies the key and obj the values.
bool Bus_AccountDetail::ObjToDb(Bus_AccountDetail &obj, const Bus_AccountDetail *objOld)
{
    clearError();
    m_warning.clear();
    if (!IsConnected())
        return refuse(kBillNoConnection);
    const QString bill = AccountID();
    const QString fee = ExpenseID();
    db::Transaction tx(Db());
    if (!tx.started())
        return failWithDbError();
    db::DbError headerError;
    if (!LockHeadersFirst(HeaderKind::Bill, bill, QString(), headerError))
        return failWithDbError();
    // This path writes the line alone. It does not look for another live bill, log anything or
    // touch bus_expense.accountid, so it suits edits to a line's own columns and not adding or
    // removing a fee.
    if (objOld) {
        // A line saved against the copy a window loaded: its changed
        // columns only, while the stored line still holds the loaded ones.
        if (!Record::ObjToDb(obj, objOld))
            return false;
        return tx.commit() || failWithDbError();
    }
    // The fee row next: a desk putting it on another bill at once waits here.
    const auto locked = Db().query(QStringLiteral("SELECT expenseid FROM bus_expense WHERE expenseid = ? FOR UPDATE"),
                                   {fee});
    if (!locked)
        return failWithDbError();
    if (locked->eof())
        return refuse(QStringLiteral("费用 %1 不存在").arg(fee));
    // Any flag but "1" counts as live, a blank one included. A line saved as removed skips the
    // check, because it claims no fee.
    if (obj.BDelFlag() != QLatin1String("1")) {
        QString other;
        // Has to come after the fee's lock: two desks adding one fee to different bills make this
        // check one after the other. The line's own bill is left out, so saving it again does not
        // refuse itself.
        if (!LiveBillOfFee(fee, bill, other))
            return false;
        if (!other.isEmpty())
            return refuse(QStringLiteral("费用 %1 已在帐单 %2 中,不能再进入本帐单").arg(fee, other));
    }
    // Three outcomes: no value when the read failed, true when a removed line holds this key,
    // false otherwise. A line loaded from the database is known to have its row, so the query is
    // spared.
    const auto removed = obj.isLoadedRow() ? std::optional<bool>(false)
                                           : StoredRowRemoved(Table(), {bill, fee});
    if (!removed)
        return failWithDbError();
    if (*removed) {
        // The fee comes back on the bill: the removed line's place.
        if (!updateObject(obj))
            return false;
    } else {
        // Taken before the write, because saving can change what the object says about being
        // loaded. A line that was loaded is not logged again as entering the bill.
        const bool isNew = !obj.isLoadedRow();
        if (!Record::ObjToDb(obj))
            return false;
        // The log keeps the fee as it was before it got the bill number; a
        // failed log does not stop the line.
        db::DbError logError;
        if (isNew && !fees::LogFeeChange(fee, QString(), fees::ChangeWord::Bill, &logError))
            m_warning = logError.message;
    }
    // The fee carries the number of the bill it is live on, and only that.
    const bool live = obj.BDelFlag() != QLatin1String("1");
    // Both texts take the bill first and the fee second, so one parameter list serves them. The
    // release also tests the bill number: if fee F1 already carries B2, saving its removed line on
    // B1 matches no row and F1 keeps B2.
    if (!ExecuteTold(fees::bus_expense::Table(),
                     live ? QStringLiteral("UPDATE bus_expense SET accountid = ? WHERE expenseid = ?")
                          : QStringLiteral("UPDATE bus_expense SET accountid = '' WHERE accountid = ? AND expenseid = ?"),
                     {bill, fee}, {QStringLiteral("accountid")}))
        return failWithDbError();
    if (!tx.commit())
        return failWithDbError();
    return true;
}

bool Bus_AccountDetail::DeleteByID(const QString &accountId, const QString &expenseId)
{
    clearError();
    if (accountId.isEmpty() && expenseId.isEmpty())
        return true;
    if (!IsConnected())
        return refuse(kBillNoConnection);
    QStringList c;
    QVariantList params;
    if (!accountId.isEmpty()) {
        c << QStringLiteral("accountid = ?");
        params << accountId;
    }
    if (!expenseId.isEmpty()) {
        c << QStringLiteral("expenseid = ?");
        params << expenseId;
    }
    // One condition serves both updates, since the two tables use the same column names. Bill B1
    // and fee F1 give "accountid = ? AND expenseid = ?"; a fee alone removes its lines from every
    // bill and clears whatever number it carries.
    const QString where = c.join(QStringLiteral(" AND "));
    db::Transaction tx(Db());
    if (!tx.started())
        return failWithDbError();
    db::DbError headerError;
    // Headers are locked before lines are marked and fees released. The || chain stops at the
    // first failure, before the commit.
    if (!LockHeadersFirst(HeaderKind::Bill, accountId, expenseId, headerError)
        || !ExecuteTold(Table(), QStringLiteral("UPDATE bus_accountdetail SET bdelflag = 1 WHERE ") + where, params,
                        {QStringLiteral("bdelflag")})
        || !ExecuteTold(fees::bus_expense::Table(), QStringLiteral("UPDATE bus_expense SET accountid = '' WHERE ") + where,
                        params, {QStringLiteral("accountid")}))
        return failWithDbError();
    if (!tx.commit())
        return failWithDbError();
    return true;
}

SqlStatement Bus_AccountDetail::GetSql(const QString &accountId, const QString &expenseId,
                                       const QString &delFlag) const
{
    SqlStatement st;
    QStringList c;
    addCondition(st, c, QStringLiteral("AccountID"), QStringLiteral("="), accountId);
    addCondition(st, c, QStringLiteral("ExpenseID"), QStringLiteral("="), expenseId);
    // A blank flag adds no condition, so removed lines are listed together with live ones. Pass
    // "0" to get the live lines.
    addCondition(st, c, QStringLiteral("bDelFlag"), QStringLiteral("="), delFlag);
    finishSelect(st, QStringLiteral("Bus_AccountDetail"), c);
    st.text += QStringLiteral(" ORDER BY AccountID, ExpenseID");
    return st;
}

bool Bus_AccountDetail::GetBus_AccountDetail(Collection &coll, const QString &accountId, const QString &expenseId,
                                             const QString &delFlag)
{
    clearError();
    if (!IsConnected())
        return refuse(kBillNoConnection);
    return loadInto(coll, GetSql(accountId, expenseId, delFlag));
}

VT_REGISTER_RECORD_TABLE(Bus_Account)
VT_REGISTER_RECORD_TABLE(Bus_AccountDetail)
// A line saved, added or removed moves its document's lines version.
VT_REGISTER_DOCUMENT_LINES(BillLines, &Bus_Account::Table, &Bus_AccountDetail::Table, "accountid", "expenseid", nullptr, "帐单明细")

} // namespace vt::settlement
