/*
 * Reads and writes the invoice headers, their links to fees, the amount block and the print lines.
 * The selects are built from optional filters, where a blank filter adds no condition. Work on
 * several tables runs through one helper as a single unit, so that fee marks and links change
 * together or not at all. The rule behind it is that a fee belongs to one live document at a time,
 * live meaning delflag 0 on both link and header; saving a link checks this under a lock on the
 * fee. Database errors and refusals come back as false, with code and message on the record.
 */
#include "client/invoices/InvoiceRecords.h"

#include "client/core/DocumentLines.h"
#include "client/core/DeskWrites.h"
#include "client/core/LoginSession.h"
#include "client/core/MoneyGroups.h"
#include "client/core/RecordLines.h"
#include "client/core/RecordLoad.h"
#include "client/fees/FeeRecords.h"

#include <QDate>
#include <QDateTime>
#include <functional>

namespace vt::invoices {

using core::Db;

VT_REGISTER_RECORD_TABLE(bus_Invoice)
VT_REGISTER_RECORD_TABLE(bus_InvoiceExpense)
// A line saved, added or removed moves its document's lines version.
VT_REGISTER_DOCUMENT_LINES(InvoiceLines, &bus_Invoice::Table, &bus_InvoiceExpense::Table, "aid", "expenseid", nullptr, "发票明细")
VT_REGISTER_RECORD_TABLE(bus_InvoiceExpesneCal)
VT_REGISTER_RECORD_TABLE(bus_InvoiceExpensePrint)
// The header's currency and amount; the amount block's figures, each box a
// line per fee, with its totals and the currency they are in.
VT_MONEY_GROUP(bus_Invoice, "InvoiceCurrType", "InvoiceAmount")
VT_MONEY_GROUP(bus_InvoiceExpesneCal, "ExpenseTypeName", "Price", "Amount", "ExpenseCurr", "ExpenseSum", "CalAmount",
               "HZJE", "HZCURR", "HZJE1", "HZCURR1")

namespace {

const QString kNoConnection = QStringLiteral("数据库连接未打开");

// Tries five patterns on the trimmed text, each as a date and as a date with time. 2024-3-5 fits
// yyyy-M-d, while 2024-02-30 fits none. Text that fails here switches its filter off and never
// reaches the ::timestamp cast, where it could make the whole query fail.
bool isDateText(const QString &text)
{
    const QString t = text.trimmed();
    for (const char *f : {"yyyy-MM-dd", "yyyy/MM/dd", "yyyy-M-d", "yyyy/M/d", "yyyy-MM-dd HH:mm:ss"})
        if (QDate::fromString(t, QString::fromLatin1(f)).isValid()
            || QDateTime::fromString(t, QString::fromLatin1(f)).isValid())
            return true;
    return false;
}

// Does the same for the ::numeric casts: text that does not parse as a decimal switches the amount
// range off.
bool isNumberText(const QString &text)
{
    return Decimal::parse(QStringView(text).trimmed()).has_value();
}

// Runs steps as one unit: its own transaction, or a savepoint inside the
// caller's, so that a failure leaves everything as it was. Without a
// connection runs nothing.
bool asOneUnit(const QString &savepoint, const std::function<bool()> &steps, db::DbError &error)
{
    if (!core::IsConnected()) {
        // 08003 is the SQLSTATE for a missing connection, so callers can treat this case like an
        // error reported by the server.
        error = {QStringLiteral("08003"), kNoConnection};
        return false;
    }
    db::Connection &c = Db();
    // A commit here would end the caller's transaction too early. The savepoint marks the place to
    // return to, and the caller still decides whether the work lasts.
    if (c.inTransaction()) {
        if (!c.savepoint(savepoint)) {
            error = c.lastError();
            return false;
        }
        if (steps()) {
            if (c.releaseSavepoint(savepoint))
                return true;
            error = c.lastError();
            return false;
        }
        // The error is copied first, because the rollback and the release are further commands on
        // the same connection. Steps that refuse for a reason of their own must put it on the
        // connection before returning false, or carry it out in a captured variable.
        error = c.lastError();
        c.rollbackToSavepoint(savepoint);
        c.releaseSavepoint(savepoint);
        return false;
    }
    // With no outer transaction the steps get their own. Each return before commit() leaves tx
    // uncommitted, and the writes are given up with it.
    db::Transaction tx(c);
    if (!tx.started()) {
        error = c.lastError();
        return false;
    }
    if (!steps()) {
        error = c.lastError();
        return false;
    }
    if (!tx.commit()) {
        error = c.lastError();
        return false;
    }
    return true;
}

// Condition text " AND col = ?" (or = what the value is read as) for each
// non-blank filter.
void addEqual(core::SqlStatement &st, QStringList &conds, const QString &column, const QString &value,
              const QString &readAs = QStringLiteral("?"))
{
    if (value.trimmed().isEmpty())
        return;
    // Condition and parameter are added together because the marks are matched to the parameters
    // by position. For column AID, value 12 and readAs vt_key_number(?), this adds AID =
    // vt_key_number(?) and the parameter 12.
    conds << column + QStringLiteral(" = ") + readAs;
    st.params << value;
}

// Finds the value anywhere in the column: AB12 is bound as %AB12%. A % or _ inside the value keeps
// its wildcard meaning.
void addLike(core::SqlStatement &st, QStringList &conds, const QString &column, const QString &value)
{
    if (value.trimmed().isEmpty())
        return;
    conds << column + QStringLiteral(" LIKE ?");
    st.params << QLatin1Char('%') + value + QLatin1Char('%');
}

} // namespace

// Picks the word for messages to the user. A blank type and INVOICE in any letter case give 发票,
// any other type gives 帐单.
QString documentWordOf(const QString &operType)
{
    const QString type = operType.trimmed();
    return type.isEmpty() || type.compare(QStringLiteral("INVOICE"), Qt::CaseInsensitive) == 0 ? QStringLiteral("发票")
                                                                                                : QStringLiteral("帐单");
}

// 23505 is PostgreSQL's unique violation. The code does not say which key was hit, so the answer
// is meaningful only for an error that came from saving a header.
bool IsDuplicateNumberError(const db::DbError &error)
{
    // The header's only unique key besides its identity is the live number.
    return error.code == u"23505";
}

// ---------------------------------------------------------------- bus_Invoice

const core::TableDef &bus_Invoice::Table()
{
    // Built on the first call and then shared by all records of this class, so the returned
    // reference stays valid while the program runs.
    static const core::TableDef def("bus_Invoice", Columns);
    return def;
}

bus_Invoice::bus_Invoice() : Record(Table()) {}

// Joins one condition per filled filter with AND; an empty filter lists the headers without any
// condition. A new filter must add its condition and its parameters at the same point, or the
// later marks would receive the wrong values.
core::SqlStatement bus_Invoice::GetSql(const InvoiceFilter &f) const
{
    core::SqlStatement st = selectWhere({});
    QStringList conds;
    // The number as the key's type, so the key's index serves it.
    addEqual(st, conds, QStringLiteral("AID"), f.aid, QStringLiteral("vt_key_number(?)"));
    addEqual(st, conds, QStringLiteral("InvoiceID"), f.invoiceId);
    addEqual(st, conds, QStringLiteral("PayCoNo"), f.payCoNo);
    addLike(st, conds, QStringLiteral("SailNo"), f.sailNo);
    // The range counts only when both ends are readable dates; with one end blank or unreadable it
    // is left out entirely. A date without a time is cast to midnight, so an end of 2024-03-31
    // reaches to 00:00 of that day.
    if (isDateText(f.sailDateFrom) && isDateText(f.sailDateTo)) {
        conds << QStringLiteral("SailDate >= ?::timestamp AND SailDate <= ?::timestamp");
        st.params << f.sailDateFrom.trimmed() << f.sailDateTo.trimmed();
    }
    addLike(st, conds, QStringLiteral("TransNo"), f.transNo);
    addEqual(st, conds, QStringLiteral("InvoiceTitle"), f.invoiceTitle);
    addEqual(st, conds, QStringLiteral("InvoiceCurrType"), f.currency);
    // Both limits belong to the range: 100 to 200 includes 100 and 200. A single limit is ignored,
    // as with the dates.
    if (isNumberText(f.amountFrom) && isNumberText(f.amountTo)) {
        conds << QStringLiteral("InvoiceAmount >= ?::numeric AND InvoiceAmount <= ?::numeric");
        st.params << f.amountFrom.trimmed() << f.amountTo.trimmed();
    }
    addEqual(st, conds, QStringLiteral("ReciveCo"), f.reciveCo);
    addEqual(st, conds, QStringLiteral("Receiver"), f.receiver);
    if (isDateText(f.receiveDate)) {
        conds << QStringLiteral("ReceiveDate = ?::timestamp");
        st.params << f.receiveDate.trimmed();
    }
    addEqual(st, conds, QStringLiteral("printStatus"), f.printStatus);
    addEqual(st, conds, QStringLiteral("ReceiveStatus"), f.receiveStatus);
    addEqual(st, conds, QStringLiteral("bCancel"), f.bCancel);
    if (isDateText(f.invoiceDateFrom) && isDateText(f.invoiceDateTo)) {
        conds << QStringLiteral("InvoiceDate >= ?::timestamp AND InvoiceDate <= ?::timestamp");
        st.params << f.invoiceDateFrom.trimmed() << f.invoiceDateTo.trimmed();
    }
    // This text is not tested before the cast, so the caller has to give a whole number. Other
    // text makes the query fail.
    if (!f.delFlag.trimmed().isEmpty()) {
        conds << QStringLiteral("DelFlag = ?::smallint");
        st.params << f.delFlag.trimmed();
    }
    if (!conds.isEmpty())
        st.text += QStringLiteral(" WHERE ") + conds.join(QStringLiteral(" AND "));
    st.text += QStringLiteral(" ORDER BY AID");
    return st;
}

bool bus_Invoice::Getbus_Invoice(Collection &coll, const InvoiceFilter &filter)
{
    return core::ReportEmptyList(*this, coll, loadInto(coll, GetSql(filter)));
}

// A missing invoice is not an error: the result tells whether the reading worked, and found tells
// whether there was a row.
bool bus_Invoice::Load(const QString &aid, bool &found)
{
    found = false;
    // A blank number must not reach GetSql(), which would drop the condition and list the headers
    // unfiltered, so that an arbitrary invoice would be taken.
    if (aid.trimmed().isEmpty())
        return true;
    InvoiceFilter f;
    f.aid = aid.trimmed();
    Collection coll;
    const bool ok = loadInto(coll, GetSql(f));
    return core::TakeFirstRow(*this, coll, ok, found);
}

// The number given decides the case. Blank inserts a new row and aid receives its number; the
// number of a stored row updates that row; a number without a row is refused and nothing is
// written. The record saved may be another object than this one, and after a write its error is
// copied here, so the caller can ask the object it called.
bool bus_Invoice::ObjToDb(bus_Invoice &obj, QString &aid, const bus_Invoice *objOld)
{
    clearError();
    if (!core::IsConnected()) {
        setError(QStringLiteral("08003"), kNoConnection);
        return false;
    }
    bool exists = false;
    if (!aid.trimmed().isEmpty()) {
        const QVariant n = Db().scalar(QStringLiteral("SELECT count(*) FROM bus_invoice WHERE aid = vt_key_number(?)"),
                                       {aid.trimmed()});
        // A count always yields a row, so an invalid value means that the query failed, not that
        // the invoice is missing.
        if (!n.isValid())
            return failWithDbError();
        exists = n.toLongLong() > 0;
    }
    if (!aid.trimmed().isEmpty() && !exists) {
        // Voided by another desk since this one loaded it: saving the open
        // copy must not bring it back.
        setError(core::kDeletedElsewhere,
                 QStringLiteral("该%1已被其他用户作废或删除，本次保存未写入。").arg(documentWordOf(obj.OperType())));
        if (&obj != this)
            obj.setError(lastError().code, lastError().message);
        return false;
    }
    // The mode is ModeDefaults only while fields are set below, and the caller's mode is put back
    // before the write. A further setter belongs between those two assignments.
    const qint16 mode = obj.dr;
    obj.dr = ModeDefaults;
    bool ok;
    if (exists) {
        // The key to save under is the one given; the row is locked and
        // written only where it still holds what this desk loaded.
        obj.setAID(aid.trimmed());
        obj.dr = mode;
        // A copy handed in by the caller is what the row is compared with. Failing that, a record
        // that was loaded uses its own loaded values. A record with neither goes straight to
        // updateObject() without old values.
        if (objOld) {
            bus_Invoice old = *objOld;
            old.dr = ModeDefaults;
            // The old copy gets the same trimmed key as the record, so that the key itself does
            // not show up as a change.
            old.setAID(aid.trimmed());
            ok = obj.Record::ObjToDb(obj, &old);
        } else if (obj.isLoadedRow()) {
            ok = obj.Record::ObjToDb(obj, nullptr);
        } else {
            ok = obj.updateObject(obj, nullptr);
        }
    } else {
        // A new row is always live.
        obj.setDelFlag(QStringLiteral("0"));
        obj.dr = mode;
        ok = obj.insertObject(obj);
        if (ok) {
            // The identity this insert drew on this connection.
            const QVariant id = Db().scalar(QStringLiteral("SELECT currval(pg_get_serial_sequence('bus_invoice', 'aid'))"));
            // currval belongs to the database session, so an insert by another desk cannot alter
            // the number read. It has to run on the connection that did the insert, after it.
            if (!id.isValid()) {
                obj.failWithDbError();
                ok = false;
            } else {
                aid = id.toString();
                obj.dr = ModeDefaults;
                obj.setAID(aid);
                obj.dr = mode;
            }
        }
    }
    if (&obj != this)
        setError(obj.lastError().code, obj.lastError().message);
    return ok;
}

// Voids an invoice: the header, the links and the amount block are deleted and the fees released,
// all or nothing. A blank number returns false without setting an error.
bool bus_Invoice::DeleteByID(const QString &aid)
{
    clearError();
    const QString key = aid.trimmed();
    if (key.isEmpty())
        return false;
    db::DbError error;
    QString found;
    const bool ok = asOneUnit(QStringLiteral("vt_invoice_void"), [&] {
        db::Connection &c = Db();
        // The invoice as it is now, under its lock: another desk may have
        // voided it since this one showed it.
        const auto rs = c.query(QStringLiteral("SELECT delflag FROM bus_invoice WHERE aid = vt_key_number(?) FOR UPDATE"), {key});
        if (!rs)
            return false;
        // A header that is gone and one flagged 1 are refused alike. The lock taken above holds
        // until the transaction ends, so the state cannot change between this test and the
        // deletes.
        if (rs->eof() || rs->text(QStringLiteral("delflag")).trimmed() == QLatin1String("1")) {
            // The document as this object names it (the window sets its type).
            const QString word = documentWordOf(OperType());
            found = QStringLiteral("该%1已被其他用户作废，本次未作废任何%1！").arg(word);
            return false;
        }
        // The fee update finds its fees through the link rows, so the links may go only after it.
        // The chain stops at the first failure and the unit undoes the rest. Suppose invoice 12 is
        // voided, fee F1 is also on live invoice 15 and F2 is only on 12: F1 keeps its number,
        // while F2 gets binvoice 0 and an empty number. The key is bound twice, once for
        // vt_key_number and once for the comparison as text.
        return core::ExecuteTold(Table(), QStringLiteral("DELETE FROM bus_invoice WHERE aid = vt_key_number(?)"), {key}, {})
            // Only fees that are on no other live document lose their mark.
            && core::ExecuteTold(fees::bus_expense::Table(), QStringLiteral(
                             "UPDATE bus_expense e SET binvoice = 0, invoicenumber = ''"
                             " WHERE e.expenseid IN (SELECT l.expenseid FROM bus_invoiceexpense l WHERE l.aid = vt_key_number(?))"
                             "   AND NOT EXISTS (SELECT 1 FROM bus_invoiceexpense o JOIN bus_invoice h ON h.aid = o.aid"
                             "                    WHERE o.expenseid = e.expenseid AND o.aid::text <> ?"
                             "                      AND o.delflag = 0 AND h.delflag = 0)"),
                         {key, key}, {QStringLiteral("binvoice"), QStringLiteral("invoicenumber")}, nullptr, QStringLiteral("e"))
            && core::ExecuteTold(bus_InvoiceExpense::Table(),
                                 QStringLiteral("DELETE FROM bus_invoiceexpense WHERE aid = vt_key_number(?)"), {key}, {})
            && core::ExecuteTold(bus_InvoiceExpesneCal::Table(),
                                 QStringLiteral("DELETE FROM bus_invoiceexpesnecal WHERE aid = vt_key_number(?)"), {key}, {});
    }, error);
    // In a refusal no statement failed, so the connection has no fitting error. The text carried
    // out in found takes precedence for that reason.
    if (!found.isEmpty())
        setError(QStringLiteral("refused"), found);
    else if (!ok)
        setError(error.code, error.message);
    return ok;
}

// ---------------------------------------------------------------- bus_InvoiceExpense

const core::TableDef &bus_InvoiceExpense::Table()
{
    // Link rows are marked as removed with DelFlag 1 and stay in the table, so a fee can later
    // return to the same document on its old row.
    static const core::TableDef def("bus_InvoiceExpense", Columns, core::SoftDelete{"DelFlag", "1"});
    return def;
}

bus_InvoiceExpense::bus_InvoiceExpense() : Record(Table()) {}

// Puts a fee on a document. Under a lock on the fee it checks that the fee exists and is on no
// other live document, writes the invoice number to the fee, and then inserts or updates the link.
// If a step fails, the fee and the link both stay as they were.
bool bus_InvoiceExpense::ObjToDb(bus_InvoiceExpense &obj)
{
    clearError();
    if (!core::IsConnected()) {
        setError(QStringLiteral("08003"), kNoConnection);
        return false;
    }
    db::DbError error;
    bool inserted = false;
    const bool ok = asOneUnit(QStringLiteral("vt_invoice_link"), [&] {
        db::Connection &c = Db();
        // The fee row is locked so that two desks cannot put it on two documents.
        auto fee = c.query(QStringLiteral("SELECT bdelflag FROM bus_expense WHERE expenseid = ? FOR UPDATE"),
                           {obj.ExpenseID()});
        if (!fee)
            return false;
        if (fee->recordCount() == 0 || fee->at(0, 0).toInt() != 0) {
            // The reason is set on the connection because asOneUnit() takes the error from there
            // when the steps return false.
            c.setLastError({QStringLiteral("refused"), QStringLiteral("费用") + obj.ExpenseID() + QStringLiteral("不存在或已删除")});
            return false;
        }
        // min() returns one row even without a match, and its value is then NULL. Links to the
        // same document are left out, so saving a link again does not collide with itself.
        const QVariant other = c.scalar(QStringLiteral(
                                            "SELECT min(h.invoiceid) FROM bus_invoiceexpense o JOIN bus_invoice h ON h.aid = o.aid"
                                            " WHERE o.expenseid = ? AND o.aid::text <> ? AND o.delflag = 0 AND h.delflag = 0"),
                                        {obj.ExpenseID(), obj.AID()});
        // An invalid value alone proves nothing here, as no match is the normal case. The
        // connection's error tells a failed query apart from it.
        if (!other.isValid() && c.lastError().isError())
            return false;
        if (!other.isNull()) {
            c.setLastError({QStringLiteral("refused"),
                            QStringLiteral("费用") + obj.ExpenseID() + QStringLiteral("已在发票") + other.toString() + QStringLiteral("上")});
            return false;
        }
        // The fee is marked before its link is written. Should the link fail, the unit takes the
        // mark back as well.
        if (!core::ExecuteTold(fees::bus_expense::Table(),
                               QStringLiteral("UPDATE bus_expense SET invoicenumber = ?, binvoice = 1 WHERE expenseid = ?"),
                               {obj.InvoiceID(), obj.ExpenseID()}, {QStringLiteral("invoicenumber"), QStringLiteral("binvoice")}))
            return false;
        const QVariant n = c.scalar(QStringLiteral("SELECT count(*) FROM bus_invoiceexpense WHERE aid = vt_key_number(?) AND expenseid = ?"),
                                    {obj.AID(), obj.ExpenseID()});
        if (!n.isValid())
            return false;
        // Saving makes the link live whatever flag the record carried. The caller's mode is
        // restored straight after the flag is set, before the write.
        const qint16 mode = obj.dr;
        obj.dr = ModeDefaults;
        obj.setDelFlag(QStringLiteral("0"));
        obj.dr = mode;
        // A first link is inserted and entered in the fee's change log. The paths below work on a
        // row that already exists and make no log entry here.
        if (n.toLongLong() == 0) {
            if (!obj.insertObject(obj)) {
                c.setLastError(obj.lastError());
                return false;
            }
            inserted = true;
            db::DbError logError;
            fees::LogFeeChange(obj.ExpenseID(), QString(), fees::ChangeWord::Invoice, &logError);
            return true;
        }
        // A fee back on the document takes its removed link's place; a link
        // as loaded saves against its loaded copy; a new one never writes
        // over a live link.
        const auto removed = obj.isLoadedRow() ? std::optional<bool>(false)
                                               : core::StoredRowRemoved(Table(), {obj.AID(), obj.ExpenseID()});
        // No value means that the stored state could not be read, which is a failure and not the
        // answer "not removed".
        if (!removed)
            return false;
        // If F1 was taken off document 12, its row still exists with delflag 1, and updateObject()
        // overwrites it. In the other cases the base class saves the record; the call needs the
        // Record:: prefix, since the plain name would enter this method again.
        if (!(*removed ? obj.updateObject(obj, nullptr) : obj.Record::ObjToDb(obj))) {
            c.setLastError(obj.lastError());
            return false;
        }
        return true;
    }, error);
    Q_UNUSED(inserted);
    if (!ok)
        setError(error.code, error.message);
    if (&obj != this)
            obj.setError(lastError().code, lastError().message);
    return ok;
}

// Takes all fees off a document while the header stays. The link rows are marked as removed,
// whereas voiding the invoice deletes them. A blank number returns false without setting an error.
bool bus_InvoiceExpense::DeleteByID(const QString &aid)
{
    clearError();
    const QString key = aid.trimmed();
    if (key.isEmpty())
        return false;
    db::DbError error;
    const bool ok = asOneUnit(QStringLiteral("vt_invoice_release"), [&] {
        // The fees carry the number their link was saved with.
        return core::ExecuteTold(fees::bus_expense::Table(), QStringLiteral(
                             "UPDATE bus_expense e SET invoicenumber = ''"
                             "  FROM bus_invoiceexpense l"
                             " WHERE l.expenseid = e.expenseid AND l.aid = vt_key_number(?) AND l.delflag = 0"
                             "   AND e.invoicenumber = l.invoiceid"
                             "   AND NOT EXISTS (SELECT 1 FROM bus_invoiceexpense o JOIN bus_invoice h ON h.aid = o.aid"
                             "                    WHERE o.expenseid = e.expenseid AND o.aid::text <> ?"
                             "                      AND o.delflag = 0 AND h.delflag = 0)"),
                         {key, key}, {QStringLiteral("invoicenumber")}, nullptr, QStringLiteral("e"))
            && core::ExecuteTold(Table(), QStringLiteral("UPDATE bus_invoiceexpense SET delflag = 1 WHERE aid = vt_key_number(?)"),
                                 {key}, {QStringLiteral("delflag")});
    }, error);
    if (!ok)
        setError(error.code, error.message);
    return ok;
}

// The join leaves out links whose fee is missing or flagged as deleted. Each blank argument drops
// its condition, so three blank ones return the links of all remaining fees. Passing 0 as delFlag
// limits the result to live links.
core::SqlStatement bus_InvoiceExpense::GetSql(const QString &aid, const QString &expenseId, const QString &delFlag) const
{
    core::SqlStatement st;
    st.text = QStringLiteral("SELECT a.* FROM bus_invoiceexpense a JOIN bus_expense b ON a.expenseid = b.expenseid"
                             " WHERE b.bdelflag = 0");
    if (!aid.trimmed().isEmpty()) {
        st.text += QStringLiteral(" AND a.aid = vt_key_number(?)");
        st.params << aid.trimmed();
    }
    if (!expenseId.trimmed().isEmpty()) {
        st.text += QStringLiteral(" AND a.expenseid = ?");
        st.params << expenseId;
    }
    if (!delFlag.trimmed().isEmpty()) {
        st.text += QStringLiteral(" AND a.delflag = ?::smallint");
        st.params << delFlag.trimmed();
    }
    st.text += QStringLiteral(" ORDER BY a.aid, a.expenseid");
    return st;
}

bool bus_InvoiceExpense::Getbus_InvoiceExpense(Collection &coll, const QString &aid, const QString &expenseId,
                                              const QString &delFlag)
{
    return core::ReportEmptyList(*this, coll, loadInto(coll, GetSql(aid, expenseId, delFlag)));
}

// ---------------------------------------------------------------- bus_InvoiceExpesneCal

const core::TableDef &bus_InvoiceExpesneCal::Table()
{
    static const core::TableDef def("bus_InvoiceExpesneCal", Columns);
    return def;
}

bus_InvoiceExpesneCal::bus_InvoiceExpesneCal() : Record(Table()) {}

// A blank number adds no condition and so asks for the rows of all invoices. Callers that want one
// invoice must test the number first, as Load() does.
core::SqlStatement bus_InvoiceExpesneCal::GetSql(const QString &aid) const
{
    core::SqlStatement st = selectWhere({});
    if (!aid.trimmed().isEmpty()) {
        st.text += QStringLiteral(" WHERE AID = vt_key_number(?)");
        st.params << aid.trimmed();
    }
    return st;
}

bool bus_InvoiceExpesneCal::Getbus_InvoiceExpesneCal(Collection &coll, const QString &aid)
{
    return core::ReportEmptyList(*this, coll, loadInto(coll, GetSql(aid)));
}

bool bus_InvoiceExpesneCal::Load(const QString &aid, bool &found)
{
    found = false;
    // Without this return the query would run unfiltered, and the first row found, belonging to
    // some other invoice, would fill this record.
    if (aid.trimmed().isEmpty())
        return true;
    Collection coll;
    const bool ok = loadInto(coll, GetSql(aid));
    return core::TakeFirstRow(*this, coll, ok, found);
}

// Marks the row instead of deleting it, unlike bus_Invoice::DeleteByID(), which deletes the amount
// block together with its invoice.
bool bus_InvoiceExpesneCal::DeleteByID(const QString &aid)
{
    clearError();
    if (aid.trimmed().isEmpty())
        return false;
    // The right-hand side runs only after a failed statement and moves the database error onto
    // this record.
    return core::ExecuteTold(Table(), QStringLiteral("UPDATE bus_invoiceexpesnecal SET delflag = 1 WHERE aid = vt_key_number(?)"),
                             {aid.trimmed()}, {QStringLiteral("delflag")})
        || failWithDbError();
}

// ---------------------------------------------------------------- bus_InvoiceExpensePrint

const core::TableDef &bus_InvoiceExpensePrint::Table()
{
    static const core::TableDef def("bus_InvoiceExpensePrint", Columns);
    return def;
}

bus_InvoiceExpensePrint::bus_InvoiceExpensePrint() : Record(Table()) {}

// Identifies a print line by all five of its fields, as the table is addressed below without a
// number of its own. The key serves the collection that Getbus_InvoiceExpensePrint() fills.
QString bus_InvoiceExpensePrint::lineKey() const
{
    return InvoiceID() + ExpenseName() + ExpenseAmount() + ExpenseID() + DelFlag();
}

core::SqlStatement bus_InvoiceExpensePrint::GetSql(const QString &invoiceId, const QString &expenseName,
                                                   const QString &expenseAmount, const QString &expenseId,
                                                   const QString &delFlag) const
{
    core::SqlStatement st = selectWhere({});
    QStringList conds;
    addEqual(st, conds, QStringLiteral("InvoiceID"), invoiceId);
    addEqual(st, conds, QStringLiteral("ExpenseName"), expenseName);
    // Amount and flag are compared as text, so 100 and 100.00 are different filter values here.
    // DeleteByID() casts its argument to a number instead, and there the two are equal.
    addEqual(st, conds, QStringLiteral("ExpenseAmount::text"), expenseAmount);
    addEqual(st, conds, QStringLiteral("ExpenseID"), expenseId);
    addEqual(st, conds, QStringLiteral("DelFlag::text"), delFlag);
    if (!conds.isEmpty())
        st.text += QStringLiteral(" WHERE ") + conds.join(QStringLiteral(" AND "));
    return st;
}

// Fills the collection row by row, because each line is stored under its own lineKey().
bool bus_InvoiceExpensePrint::Getbus_InvoiceExpensePrint(Collection &coll, const QString &invoiceId,
                                                         const QString &expenseName, const QString &expenseAmount,
                                                         const QString &expenseId, const QString &delFlag)
{
    coll.clear();
    clearError();
    const core::SqlStatement st = GetSql(invoiceId, expenseName, expenseAmount, expenseId, delFlag);
    auto rs = Db().query(st.text, st.params);
    if (!rs)
        return failWithDbError();
    for (rs->moveFirst(); !rs->eof(); rs->moveNext()) {
        bus_InvoiceExpensePrint line;
        line.Db2Obj(*rs);
        // A second line with the same key ends the load with the error "duplicate". The lines
        // added before it remain in the collection.
        if (!coll.add(line.lineKey(), line)) {
            setError(QStringLiteral("duplicate"), QStringLiteral("关键字重复: ") + line.lineKey());
            return false;
        }
    }
    return core::ReportEmptyList(*this, coll, true);
}

// This object holds the values the line had before, and record holds the new ones. If a stored
// line matches the old values it is changed to the new ones, otherwise the new ones are inserted.
bool bus_InvoiceExpensePrint::ObjToDb(bus_InvoiceExpensePrint &record)
{
    clearError();
    if (!core::IsConnected()) {
        setError(QStringLiteral("08003"), kNoConnection);
        return false;
    }
    // nullif turns an empty text into NULL, which the casts accept where an empty string would
    // fail. In this condition a comparison with NULL matches no row, so an empty old amount or
    // flag leads to the insert.
    const QString where = QStringLiteral(" WHERE invoiceid = ? AND expensename = ? AND expenseamount = nullif(?, '')::numeric"
                                         " AND expenseid = ? AND delflag = nullif(?, '')::smallint");
    const QVariantList mine{InvoiceID(), ExpenseName(), ExpenseAmount(), ExpenseID(), DelFlag()};
    const QVariant n = Db().scalar(QStringLiteral("SELECT count(*) FROM bus_invoiceexpenseprint") + where, mine);
    if (!n.isValid())
        return failWithDbError();
    const QVariantList theirs{record.InvoiceID(), record.ExpenseName(), record.ExpenseAmount(), record.ExpenseID(),
                              record.DelFlag()};
    bool ok;
    if (n.toLongLong() == 0) {
        ok = core::ExecuteTold(Table(), QStringLiteral("INSERT INTO bus_invoiceexpenseprint (invoiceid, expensename, expenseamount,"
                                         " expenseid, delflag) VALUES (?, ?, nullif(?, '')::numeric, ?,"
                                         " nullif(?, '')::smallint)"),
                          theirs, {});
    } else {
        // The new values fill the five marks of SET and the old ones the five marks of the
        // condition, so theirs has to stand before mine. The condition can match several equal
        // lines, and then all of them are changed.
        ok = core::ExecuteTold(Table(), QStringLiteral("UPDATE bus_invoiceexpenseprint SET invoiceid = ?, expensename = ?,"
                                         " expenseamount = nullif(?, '')::numeric, expenseid = ?,"
                                         " delflag = nullif(?, '')::smallint")
                              + where,
                          theirs + mine,
                          {QStringLiteral("invoiceid"), QStringLiteral("expensename"), QStringLiteral("expenseamount"),
                           QStringLiteral("expenseid"), QStringLiteral("delflag")});
    }
    return ok || failWithDbError();
}

// Marks the lines that match all the values given. An empty argument adds no condition, so an
// invoice number alone marks every print line of that invoice.
bool bus_InvoiceExpensePrint::DeleteByID(const QString &invoiceId, const QString &expenseName,
                                         const QString &expenseAmount, const QString &expenseId,
                                         const QString &delFlag)
{
    clearError();
    core::SqlStatement st;
    QStringList conds;
    if (!invoiceId.isEmpty()) { conds << QStringLiteral("invoiceid = ?"); st.params << invoiceId; }
    if (!expenseName.isEmpty()) { conds << QStringLiteral("expensename = ?"); st.params << expenseName; }
    if (!expenseAmount.isEmpty()) { conds << QStringLiteral("expenseamount = ?::numeric"); st.params << expenseAmount; }
    if (!expenseId.isEmpty()) { conds << QStringLiteral("expenseid = ?"); st.params << expenseId; }
    if (!delFlag.isEmpty()) { conds << QStringLiteral("delflag = ?::smallint"); st.params << delFlag; }
    // With nothing to search by, the statement would end in a bare WHERE. The method returns false
    // instead, and sets no error.
    if (conds.isEmpty())
        return false;
    return core::ExecuteTold(Table(), QStringLiteral("UPDATE bus_invoiceexpenseprint SET delflag = 1 WHERE ")
                                          + conds.join(QStringLiteral(" AND ")),
                             st.params, {QStringLiteral("delflag")})
        || failWithDbError();
}

} // namespace vt::invoices
