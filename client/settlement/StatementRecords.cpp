/*
 * Stores account statements, their fee lines and their links to receipts, and carries out the
 * void, audit, abrogation and confirmation of a statement. Header actions run direct SQL through
 * ExecuteTold, while lines and links are saved and voided through the record layer. Work that
 * spans several steps runs in one transaction, committed after the last step succeeds, with the
 * statement locked before its lines are written. Where fees are written too, their locks come
 * before the statement's. A refusal by these classes carries the code "refused", a database
 * failure goes through failWithDbError, and a void called without a key answers false with no
 * error set.
 */
#include "client/settlement/StatementRecords.h"
#include "client/core/DocumentLines.h"
#include "client/core/DeskWrites.h"
#include "client/core/MoneyGroups.h"

#include "client/core/LoginSession.h"
#include "client/core/RecordLines.h"
#include "client/fees/FeeRecords.h"

#include <algorithm>
#include <array>

namespace vt::settlement {

using namespace core;

namespace {

const QString kNoConnection = QStringLiteral("数据库连接未打开");

// Adds the condition and its parameter together, so the question marks and the bound values stay
// in the same order: number S1 and currency USD give "AccountID = ? AND AccountCurr = ?" with S1,
// USD. The column name goes into the text as it is and so must be a constant, never input.
void addCondition(SqlStatement &st, QStringList &conditions, const QString &column, const QString &value)
{
    // Trimmed for the test alone; a value with blanks around it is bound with them and has to
    // match that way.
    if (value.trimmed().isEmpty())
        return;
    conditions << column + QStringLiteral(" = ?");
    st.params << value;
}

void finishSelect(SqlStatement &st, const QString &table, const QStringList &conditions, const QString &order)
{
    st.text = QStringLiteral("SELECT * FROM ") + table;
    // With no condition the statement selects the whole table, voided rows included.
    if (!conditions.isEmpty())
        st.text += QStringLiteral(" WHERE ") + conditions.join(QStringLiteral(" AND "));
    st.text += QStringLiteral(" ORDER BY ") + order;
}

// The rows a void by number matches: the statement, the line's second key,
// or both; a blank one matches nothing more.
Record::ColumnValues givenKeys(const QString &accountId, const QString &secondKey, const QString &second)
{
    // Both keys empty would give an empty filter, which narrows nothing; the DeleteByID methods
    // return before calling in that case. A key of blanks is not trimmed away here, so it still
    // narrows the void.
    Record::ColumnValues filters;
    if (!accountId.isEmpty())
        filters.emplace_back(QStringLiteral("AccountID"), accountId);
    if (!second.isEmpty())
        filters.emplace_back(secondKey, second);
    return filters;
}

} // namespace

QString StatementKey(const QString &first, const QString &second)
{
    // The separator is a control character not expected in a number, so "AB" with "C" and "A" with
    // "BC" give different keys, which plain joining would not.
    return first + QChar(0x1F) + second;
}

// ---------------------------------------------------------------- bus_StatementAccount

const TableDef &bus_StatementAccount::Table()
{
    // The bill's columns, named as the statement window shows them.
    static const auto columns = [] {
        // Works on a copy, so the captions change for this table alone and the column list it came
        // from keeps its own. The enum indexes the array, so its order must match that of Columns.
        std::array<ColumnDef, ColumnCount> c{};
        std::copy(std::begin(Columns), std::end(Columns), c.begin());
        c[AccountIDCol].caption = "对帐单号";
        c[YWBoatCoCol].caption = "对帐联系人";
        c[YWBoatLineCol].caption = "对帐联系人电话";
        c[YWLoadPortCol].caption = "对帐联系人传真";
        c[YWLoadPortIDCol].caption = "对帐联系人传真";
        c[YWContainerNumCol].caption = "收款帐号";
        c[HZSMCol].caption = "欠款金额(大写)";
        c[YWWtbhCol].caption = "欠款金额(大写)";
        return c;
    }();
    // The definition is built on a span over the array, so the array has to be static as well and
    // declared first.
    static const TableDef def("bus_StatementAccount", std::span<const ColumnDef>(columns));
    return def;
}

bus_StatementAccount::bus_StatementAccount() : AccountHeaderRecord(Table()) {}

bool bus_StatementAccount::refuse(const QString &reason) const
{
    // Always answers false, so a caller can set the reason and leave in one return.
    setError(QStringLiteral("refused"), reason);
    return false;
}

bool bus_StatementAccount::DeleteByID(const QString &accountId)
{
    clearError();
    if (accountId.isEmpty())
        return false;
    if (!IsConnected())
        return refuse(kNoConnection);
    // Header and lines go void together, the header as it stands now: a
    // statement voided already (on another desk too) is said so.
    db::Transaction tx(Db());
    if (!tx.started())
        return failWithDbError();
    // The row lock lasts until the transaction ends: of two desks voiding the same statement, the
    // second waits here until the first is done, and its void is judged after that.
    const auto rs = Db().query(QStringLiteral("SELECT delflag FROM bus_statementaccount WHERE accountid = ? FOR UPDATE"),
                               {accountId});
    if (!rs)
        return failWithDbError();
    if (rs->eof())
        return refuse(QStringLiteral("对帐单 %1 不存在，不能作废！").arg(accountId));
    if (rs->text(QStringLiteral("delflag")).trimmed() == QLatin1String("1"))
        return refuse(QStringLiteral("该对帐单已经作废，不能再作废！"));
    // The list after the parameters names the columns the SET clause writes; keep the two in step.
    // If the second update fails, the commit is not reached, so a header is not left void over
    // live lines.
    if (!ExecuteTold(Table(), QStringLiteral("UPDATE bus_statementaccount SET delflag = 1 WHERE accountid = ?"),
                     {accountId}, {QStringLiteral("delflag")})
        || !ExecuteTold(bus_StatementAccountDetail::Table(),
                        QStringLiteral("UPDATE bus_statementaccountdetail SET bdelflag = 1 WHERE accountid = ?"), {accountId},
                        {QStringLiteral("bdelflag")}))
        return failWithDbError();
    if (!tx.commit())
        return failWithDbError();
    return true;
}

bool bus_StatementAccount::JobsOfLines(const QString &accountId, QStringList &jobs)
{
    clearError();
    // Emptied before the connection is tested, so after a failure the caller does not go on with
    // the jobs of an earlier statement.
    jobs.clear();
    if (!IsConnected())
        return refuse(kNoConnection);
    // Removed lines count too, as bdelflag is not tested, so a voided statement still gives its
    // jobs. A line whose fee no longer exists drops out through the join, and a fee with a blank
    // job is left out.
    const auto rs = Db().query(QStringLiteral("SELECT DISTINCT e.consigncode::text FROM bus_statementaccountdetail l"
                                              " JOIN bus_expense e ON e.expenseid = l.expenseid"
                                              " WHERE l.accountid = ? AND trim(e.consigncode) <> '' ORDER BY 1"),
                               {accountId});
    if (!rs)
        return failWithDbError();
    for (int r = 0; r < rs->recordCount(); ++r)
        jobs << rs->at(r, 0).toString().trimmed();
    return true;
}

bool bus_StatementAccount::ObjToDb(bus_StatementAccount &obj, const bus_StatementAccount *objOld)
{
    clearError();
    if (!IsConnected())
        return refuse(kNoConnection);
    // Without objOld the record layer decides between insert and update; with it, the save is
    // judged against that loaded copy.
    return Record::ObjToDb(obj, objOld);
}

SqlStatement bus_StatementAccount::GetSql(const StatementFilter &f) const
{
    SqlStatement st;
    QStringList c;
    addCondition(st, c, QStringLiteral("AccountID"), f.accountId);
    addCondition(st, c, QStringLiteral("ConsignCode"), f.consignCode);
    addCondition(st, c, QStringLiteral("AccountType"), f.accountType);
    addCondition(st, c, QStringLiteral("BalanceCo"), f.balanceCo);
    // The range needs both ends; one date alone is ignored. Both limits are inclusive, but a day
    // without a time means its midnight, so dateTo must carry 23:59:59 to take in that whole day.
    if (!f.dateFrom.trimmed().isEmpty() && !f.dateTo.trimmed().isEmpty()) {
        c << QStringLiteral("OperatorDate >= ?::timestamp") << QStringLiteral("OperatorDate <= ?::timestamp");
        st.params << f.dateFrom << f.dateTo;
    }
    addCondition(st, c, QStringLiteral("AccountCurr"), f.currency);
    addCondition(st, c, QStringLiteral("AuditingFlag"), f.auditFlag);
    addCondition(st, c, QStringLiteral("DelFlag"), f.delFlag);
    addCondition(st, c, QStringLiteral("AmortizeFlag"), f.amortizeFlag);
    finishSelect(st, QStringLiteral("bus_StatementAccount"), c, QStringLiteral("AccountID"));
    return st;
}

bool bus_StatementAccount::Getbus_StatementAccount(Collection &coll, const StatementFilter &filter)
{
    clearError();
    if (!IsConnected())
        return refuse(kNoConnection);
    return loadInto(coll, GetSql(filter));
}

bool bus_StatementAccount::AuditingByID(const QString &accountId, int flag, const QString &date)
{
    clearError();
    if (!IsConnected())
        return refuse(kNoConnection);
    // A blank date is bound as a null string and stored as NULL, since an empty text cannot be
    // cast to a timestamp. No row count is asked for: true means that the update ran, not that a
    // statement had this number.
    if (!ExecuteTold(Table(), QStringLiteral("UPDATE bus_statementaccount SET auditingflag = ?, auditingdate = ?::timestamp "
                                             "WHERE accountid = ?"),
                     {flag, date.trimmed().isEmpty() ? QVariant(QMetaType::fromType<QString>()) : QVariant(date),
                      accountId},
                     {QStringLiteral("auditingflag"), QStringLiteral("auditingdate")}))
        return failWithDbError();
    return true;
}

bool bus_StatementAccount::cmnAbroGateByID(const QString &accountId, int flag)
{
    clearError();
    if (accountId.isEmpty())
        return false;
    if (!IsConnected())
        return refuse(kNoConnection);
    db::Transaction tx(Db());
    if (!tx.started())
        return failWithDbError();
    // The fees leave the statement with their lines: jobs, then fees by
    // number, then the statement, as a save takes them.
    const auto fees = Db().query(QStringLiteral("SELECT expenseid FROM bus_statementaccountdetail WHERE accountid = ?"
                                                " UNION SELECT expenseid FROM bus_expense WHERE accountid = ?"),
                                 {accountId, accountId});
    if (!fees)
        return failWithDbError();
    QStringList feeNos;
    for (int r = 0; r < fees->recordCount(); ++r)
        feeNos << fees->at(r, 0).toString();
    fees::bus_expense order;
    if (!order.LockInOrder(feeNos, fees::bus_expense::JobRows::Shared)) {
        // The locking ran on a separate record, so its error is copied over; otherwise the caller
        // would get false with no reason on this object.
        setError(order.lastError().code, order.lastError().message);
        return false;
    }
    db::DbError error;
    // The chain stops at the first step that fails. Lines removed earlier are skipped by bdelflag
    // = 0, and an empty accountid marks a fee as being on no statement, which frees it for another
    // one.
    if (!LockHeadersFirst(HeaderKind::Statement, accountId, QString(), error)
        || !ExecuteTold(Table(), QStringLiteral("UPDATE bus_statementaccount SET abrogateflag = ? WHERE accountid = ?"),
                        {flag, accountId}, {QStringLiteral("abrogateflag")})
        || !ExecuteTold(bus_StatementAccountDetail::Table(),
                        QStringLiteral("UPDATE bus_statementaccountdetail SET bdelflag = 1 WHERE accountid = ? AND bdelflag = 0"),
                        {accountId}, {QStringLiteral("bdelflag")})
        || !ExecuteTold(fees::bus_expense::Table(), QStringLiteral("UPDATE bus_expense SET accountid = '' WHERE accountid = ?"),
                        {accountId}, {QStringLiteral("accountid")}))
        return failWithDbError();
    if (!tx.commit())
        return failWithDbError();
    return true;
}

bool bus_StatementAccount::ConfirmByID(const QString &accountId)
{
    clearError();
    if (accountId.trimmed().isEmpty())
        return false;
    if (!IsConnected())
        return refuse(kNoConnection);
    int n = 0;
    // The live test sits in the update itself, so no void can slip in between a check and the
    // write. A statement confirmed before matches again, which is no error.
    if (!ExecuteTold(Table(), QStringLiteral("UPDATE bus_statementaccount SET qrbz = 1 WHERE accountid = ? AND delflag = 0"),
                     {accountId}, {QStringLiteral("qrbz")}, &n))
        return failWithDbError();
    // No row matched, which does not tell a voided statement from a missing one; the message
    // therefore names both.
    if (n == 0)
        return refuse(QStringLiteral("对帐单 %1 已作废或不存在，不能确认").arg(accountId));
    return true;
}

// ---------------------------------------------------------------- bus_StatementAccountDetail

const TableDef &bus_StatementAccountDetail::Table()
{
    // Tells the record layer that bDelFlag = 1 marks a removed line, the kind whose place a fee
    // may take again.
    static const TableDef def("bus_StatementAccountDetail", Columns, SoftDelete{"bDelFlag", "1"});
    return def;
}

bus_StatementAccountDetail::bus_StatementAccountDetail() : Record(Table()) {}

bool bus_StatementAccountDetail::refuse(const QString &reason) const
{
    setError(QStringLiteral("refused"), reason);
    return false;
}

bool bus_StatementAccountDetail::LockForLineSet(const std::vector<const core::Record *> &lines)
{
    clearError();
    db::DbError headerError;
    // Finds the statements to lock from the lines' AccountID column. No transaction is opened
    // here, so the caller must already be in one for the locks to last through its writes.
    return LockLineHeaders(HeaderKind::Statement, lines, AccountIDCol, headerError) || failWithDbError();
}

bool bus_StatementAccountDetail::ObjToDb(bus_StatementAccountDetail &obj, const bus_StatementAccountDetail *objOld)
{
    clearError();
    if (!IsConnected())
        return refuse(kNoConnection);
    // The statement first, held to the end of the line's write.
    db::Transaction tx(Db());
    db::DbError headerError;
    // The lock, and the stored-line test further down, take their keys from this object, while obj
    // is what gets written; the two must name the same line.
    if (!tx.started() || !LockHeadersFirst(HeaderKind::Statement, AccountID(), QString(), headerError))
        return failWithDbError();
    if (objOld) {
        // Against the copy a window loaded: the changed columns only, while
        // the stored line still holds the loaded ones.
        if (!Record::ObjToDb(obj, objOld))
            return false;
        return tx.commit() || failWithDbError();
    }
    // A loaded line is taken as not removed without asking; for a new one the stored row is read.
    // No value at all means that the read failed, which must not pass for "not removed".
    const auto removed = obj.isLoadedRow() ? std::optional<bool>(false)
                                           : StoredRowRemoved(Table(), {AccountID(), ExpenseID()});
    if (!removed)
        return failWithDbError();
    // A fee back on the statement takes the removed line's place; any other
    // line saves by the record layer's rule, a loaded one every column but
    // Remark5, which only the insert writes.
    std::vector<int> kept;
    for (int c = 0; c < ColumnCount; ++c)
        if (c != Remark5Col)
            kept.push_back(c);
    // Three ways to write. Fee F1 taken off statement S1 and added again finds its removed row and
    // updates it. A loaded line saving itself writes the kept columns. The rest, such as a fee new
    // to the statement, go to the record layer.
    const bool ok = *removed ? updateObject(obj)
                    : (&obj == this && isLoadedRow()) ? saveColumns(kept)
                                                      : Record::ObjToDb(obj);
    if (!ok || !tx.commit()) {
        // When the save itself failed, its error is already set and must stay; the database's
        // error is taken just for a failed commit.
        if (ok)
            failWithDbError();
        // The caller may look for the reason on the object it passed in, so the error is copied
        // there as well.
        if (&obj != this)
            obj.setError(lastError().code, lastError().message);
        return false;
    }
    return true;
}

bool bus_StatementAccountDetail::DeleteByID(const QString &accountId, const QString &expenseId)
{
    clearError();
    if (accountId.isEmpty() && expenseId.isEmpty())
        return false;
    if (!IsConnected())
        return refuse(kNoConnection);
    db::Transaction tx(Db());
    db::DbError headerError;
    if (!tx.started() || !LockHeadersFirst(HeaderKind::Statement, accountId, expenseId, headerError))
        return failWithDbError();
    // A statement number alone removes that statement's lines, a fee number alone that fee's lines
    // on whatever statements hold them, and both together the single line. The rows stay stored,
    // flagged.
    if (!UpdateWhere({{QStringLiteral("bDelFlag"), QStringLiteral("1")}},
                     givenKeys(accountId, QStringLiteral("ExpenseID"), expenseId)))
        return false;
    return tx.commit() || failWithDbError();
}

SqlStatement bus_StatementAccountDetail::GetSql(const QString &accountId, const QString &expenseId) const
{
    SqlStatement st;
    QStringList c;
    addCondition(st, c, QStringLiteral("AccountID"), accountId);
    addCondition(st, c, QStringLiteral("ExpenseID"), expenseId);
    // bDelFlag is not among the conditions, so the query returns removed lines along with live
    // ones and a reader has to tell them apart by the flag.
    finishSelect(st, QStringLiteral("bus_StatementAccountDetail"), c, QStringLiteral("AccountID, ExpenseID"));
    return st;
}

bool bus_StatementAccountDetail::Getbus_StatementAccountDetail(Collection &coll, const QString &accountId,
                                                               const QString &expenseId)
{
    clearError();
    if (!IsConnected())
        return refuse(kNoConnection);
    return loadInto(coll, GetSql(accountId, expenseId));
}

// ---------------------------------------------------------------- Bus_StatementIncome

const TableDef &Bus_StatementIncome::Table()
{
    static const TableDef def("Bus_StatementIncome", Columns);
    return def;
}

Bus_StatementIncome::Bus_StatementIncome() : Record(Table()) {}

bool Bus_StatementIncome::refuse(const QString &reason) const
{
    setError(QStringLiteral("refused"), reason);
    return false;
}

bool Bus_StatementIncome::ObjToDb(Bus_StatementIncome &obj)
{
    clearError();
    // The keys tested are this object's own, though obj is what gets saved, so both must hold the
    // same link.
    if (AccountID().trimmed().isEmpty() || AID().trimmed().isEmpty())
        return refuse(QStringLiteral("对帐单号和收付编号(AID)不能为空"));
    if (!IsConnected())
        return refuse(kNoConnection);
    // A new link inserts, a loaded one saves against its loaded copy.
    return Record::ObjToDb(obj);
}

bool Bus_StatementIncome::DeleteByID(const QString &accountId, const QString &aid)
{
    clearError();
    if (accountId.isEmpty() && aid.isEmpty())
        return false;
    if (!IsConnected())
        return refuse(kNoConnection);
    // A single update that flags the link and keeps its row; with one key given, every link of
    // that statement or that receipt is flagged.
    return UpdateWhere({{QStringLiteral("DelFlag"), QStringLiteral("1")}},
                       givenKeys(accountId, QStringLiteral("AID"), aid));
}

SqlStatement Bus_StatementIncome::GetSql(const QString &accountId, const QString &aid) const
{
    SqlStatement st;
    QStringList c;
    addCondition(st, c, QStringLiteral("AccountID"), accountId);
    // Handled apart from addCondition because the text needs a cast to a number: "007" finds
    // receipt 7, and a text that is no number makes the query fail instead of finding nothing.
    if (!aid.trimmed().isEmpty()) {
        c << QStringLiteral("AID = ?::bigint");
        st.params << aid;
    }
    finishSelect(st, QStringLiteral("Bus_StatementIncome"), c, QStringLiteral("AccountID, AID"));
    return st;
}

bool Bus_StatementIncome::GetBus_StatementIncome(Collection &coll, const QString &accountId, const QString &aid)
{
    clearError();
    if (!IsConnected())
        return refuse(kNoConnection);
    // The listing adds to what the caller's collection holds.
    Collection rows;
    // Read into a list of its own first, so a failed query leaves the caller's collection as it
    // was.
    if (!loadInto(rows, GetSql(accountId, aid)))
        return false;
    // Rows added before a repeated key stay in the collection. Listing the same statement twice
    // into one collection ends here, at its first link.
    for (const Bus_StatementIncome &r : rows)
        if (!coll.add(r.keyText(), r))
            return refuse(QStringLiteral("关键字重复: ") + r.AccountID() + QLatin1Char('/') + r.AID());
    return true;
}

// A record class added to this code needs its own registration among these. The document
// registration ties lines to their statement by accountid and tells them apart by expenseid.
VT_REGISTER_RECORD_TABLE(bus_StatementAccount)
VT_REGISTER_RECORD_TABLE(bus_StatementAccountDetail)
// A line saved, added or removed moves its document's lines version.
VT_REGISTER_DOCUMENT_LINES(StatementLines, &bus_StatementAccount::Table, &bus_StatementAccountDetail::Table, "accountid",
                           "expenseid", nullptr, "对帐单明细")
VT_REGISTER_RECORD_TABLE(Bus_StatementIncome)
// A statement line's fee figures and their conversion; a statement
// receipt's currency, amount and conversion.
VT_MONEY_GROUP(bus_StatementAccountDetail, "DJ", "SL", "BZ", "JE", "JSBZ", "JSHL", "JSJE", "QKJE", "RMB")
VT_MONEY_GROUP(Bus_StatementIncome, "CurrID", "IncomeAmount", "HL", "RMB")

} // namespace vt::settlement
