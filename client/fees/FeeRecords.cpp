/*
 * Reads and writes fees, fee types and exchange rates, and decides when a fee may still be
 * changed, audited, confirmed, invoiced or deleted. Fee actions such as an audit or a delete run
 * in inWrite, which commits only when its steps succeed; a write started inside another belongs to
 * the outer one. The job row is locked before the fee row, and checks a window has made are made
 * again under the lock. What the clerk saw is compared with the stored values, so outdated figures
 * stop the action. The log row after a change and the currency columns may fail with only a
 * warning.
 */
#include "client/fees/FeeRecords.h"

#include "client/core/DeskWrites.h"
#include "client/core/SpreadCellRoutines.h"
#include "platform/spread/SpreadGrid.h"

#include "client/core/FinanceParameters.h"
#include "client/core/LoginSession.h"
#include "client/core/MoneyGroups.h"
#include "platform/db/ArrayValue.h"

#include <QDate>
#include <QSet>

namespace vt::fees {

using namespace core;

namespace {

// The fee columns the change log copies, in the log's order.
const char *const kFeeLogColumns =
    "ExpenseID, ConsignCode, ConsignID, BalanceUnitID, BalanceUnitName, BalanceType, PayUnitID, PayUnitName, "
    "ExpenseTypeID, %1Credit, ExpenseCurrID, MeasureUnitID, Amount, UnitPrice, ExpenseSum, "
    "CommisionProportion, Commision, OccurDate, OperateDate, Operator, InvoiceNumber, InvoiceRemark, "
    "ExpenseRemark, bAuditing, bDelFlag, bInOrOut, AccountID, Validator, Validatedate, ApportionAmount, "
    "ValidateFlag, Rate, bCK, bSpecial";

const QString kNoConnection = QStringLiteral("数据库连接未打开");

// The live bill lines, invoice links and write-offs of a fee.
const char *const kFeeUseSql =
    "SELECT (SELECT count(*) FROM bus_accountdetail a JOIN bus_account b ON a.accountid = b.accountid"
    "         WHERE b.delflag = 0 AND a.expenseid = ?) AS bills,"
    "       (SELECT count(*) FROM bus_invoiceexpense a JOIN bus_invoice b ON a.aid = b.aid"
    "         WHERE b.delflag = 0 AND a.expenseid = ?) AS invoices,"
    "       (SELECT count(*) FROM bus_apportion WHERE delflag = 0 AND expenseid = ?) AS writeoffs";

// The first live statement a fee is on.
const char *const kFeeStatementSql =
    "SELECT min(b.accountid) FROM bus_statementaccountdetail a JOIN bus_statementaccount b"
    " ON a.accountid = b.accountid WHERE b.delflag = 0 AND a.bdelflag = 0 AND a.expenseid = ?";

// One write of a fee: its own transaction, or a savepoint inside the
// caller's, so a refused step never aborts the caller's other work.
class FeeWriteScope {
public:
    FeeWriteScope() : m_tx(Db()) {}
    bool started() const { return m_tx.started(); }
    bool commit() { return m_tx.commit(); }

private:
    // Nothing here rolls back by hand: a write that ends without commit() leaves the undoing to
    // this member as the scope closes.
    db::Transaction m_tx;
};

// A step that may fail without undoing the write around it.
bool feeSoftStep(const std::function<bool()> &step, db::DbError *error)
{
    db::Connection &c = Db();
    const bool inTx = c.inTransaction();
    const QString sp = QStringLiteral("vt_fee_step");
    // In PostgreSQL one failed statement makes the rest of a transaction unusable. The savepoint
    // limits that to the step; outside a transaction there is nothing to protect and none is set.
    if (inTx && !c.savepoint(sp)) {
        if (error)
            *error = c.lastError();
        return false;
    }
    if (step()) {
        if (inTx)
            c.releaseSavepoint(sp);
        return true;
    }
    // Taken before the rollback, which runs statements of its own on the same connection.
    if (error)
        *error = c.lastError();
    // Rolling back to a savepoint leaves it in place, so it is released as well.
    if (inTx && c.rollbackToSavepoint(sp))
        c.releaseSavepoint(sp);
    return false;
}

// Names the columns in the order of Table() and puts the alias before each, so that a join with a
// table that has columns of the same name, as bus_accountdetail has expenseid, stays unambiguous.
QString feeSelectList(const QString &alias)
{
    QStringList cols;
    for (const auto &c : bus_expense::Table().columns)
        cols << alias + QLatin1Char('.') + c.name;
    return cols.join(QStringLiteral(", "));
}

} // namespace

// Copies the fee's row into the history as it is stored at this moment. Called before an update it
// records the old values, called after it the new ones. A number without a row logs nothing. The
// copy is a soft step: when it fails, the caller's transaction can go on and the caller decides
// whether that matters.
bool LogFeeChange(const QString &feeNo, const QString &remark, const QString &word, db::DbError *error,
                  bool withTypeName)
{
    if (!IsConnected()) {
        if (error)
            *error = {QStringLiteral("08003"), kNoConnection};
        return false;
    }
    // The %1 in the column list stands just before Credit. It becomes "ExpenseTypename, " or
    // nothing, so a log row can be written without the type's name.
    const QString cols = QString::fromLatin1(kFeeLogColumns).arg(withTypeName ? QStringLiteral("ExpenseTypename, ")
                                                                              : QString());
    // The same list fills both the INSERT and the SELECT, which keeps each value under its own
    // column. The three placeholders follow in the order remark, word, fee number.
    const QString sql = QStringLiteral("INSERT INTO bus_expensechghistory (%1, ChangeDate, Remark, OperateType) "
                                       "SELECT %1, clock_timestamp(), ?, ? FROM bus_expense WHERE ExpenseID = ?")
                            .arg(cols);
    return feeSoftStep([&] { return Db().execute(sql, {remark, word, feeNo}); }, error);
}

// ---------------------------------------------------------------- bus_expense

const TableDef &bus_expense::Table()
{
    static const TableDef def("Bus_Expense", Columns);
    return def;
}

// A new fee stores what it is given until the window sets dr to 2.
bus_expense::bus_expense() : Record(Table()) { dr = ModeDefaults; }

// Returns false so that a check can end with it in one statement. The code "refused" marks a rule
// that said no, as opposed to an error that came from the database.
bool bus_expense::refuse(const QString &reason) const
{
    setError(QStringLiteral("refused"), reason);
    return false;
}

// Describes a fee as the screen shows it: the row's key, the mark of a deleted fee, the job that
// owns it, and each shown caption paired with the SQL expression that gives its stored value.
// shownOf answers a null text for a caption that is not on the screen. The expressions use the
// alias r for the fee's row.
core::ShownRow ShownFee(const QString &feeNo, const std::function<QString(const QString &caption)> &shownOf)
{
    // Every caption a fee list or the fee dialog shows a fee's field under.
    static const std::pair<const char16_t *, const char16_t *> fields[] = {
        {u"业务确认", u"r.validateflag"},
        {u"财务审核", u"r.bauditing"},
        {u"工作号", u"r.consigncode"},
        {u"发票号码", u"r.invoicenumber"},
        {u"结算单位", u"r.balanceunitname"},
        {u"费用种类", u"(SELECT t.cname FROM info_expensetype t WHERE t.expensetypeid = r.expensetypeid)"},
        {u"费用代码", u"r.expensetypeid"},
        {u"币种", u"r.expensecurrid"},
        {u"数量", u"r.amount"},
        {u"单价", u"r.unitprice"},
        {u"金额", u"r.expensesum"},
        {u"佣金金额", u"r.commision"},
        {u"核销金额", u"r.apportionamount"},
        {u"拖欠金额", u"coalesce(r.expensesum, 0) - coalesce(r.apportionamount, 0)"},
        {u"备注", u"r.expenseremark"},
        {u"录入人", u"r.operator"},
        {u"录入时间", u"r.operatedate"},
        {u"汇率", u"r.rate"},
        {u"帐单号", u"r.accountid"},
        {u"发票要求", u"r.invoiceremark"},
        {u"检核员", u"r.validator"},
        {u"是否进入发票", u"r.binvoice"},
        {u"是否其它费用", u"r.bspecial"},
        {u"计量单位", u"r.measureunitid"},
        {u"预付到付", u"r.balancetype"},
    };
    core::ShownRow row;
    row.name = QStringLiteral("费用 %1").arg(feeNo.trimmed());
    row.table = QStringLiteral("bus_expense");
    row.keyColumns = {QStringLiteral("expenseid")};
    row.keyValues = {feeNo};
    // Deleting a fee only sets bdelflag to 1, so the row is still found afterwards; this pair
    // tells a deleted fee from a live one.
    row.goneColumn = QStringLiteral("bdelflag");
    row.goneValue = QStringLiteral("1");
    // The owner is the job: the fee's consigncode is matched with ywlsh in a_gzzb.
    row.ownerTable = QStringLiteral("a_gzzb");
    row.ownerKeys = {QStringLiteral("ywlsh")};
    row.ownerColumns = {QStringLiteral("consigncode")};
    for (const auto &[caption, expression] : fields) {
        const QString shown = shownOf(QString::fromUtf16(caption));
        // Null and empty differ here. A null text leaves the field out, while an empty one is kept
        // as a field that was shown blank.
        if (!shown.isNull())
            row.fields.push_back({QString::fromUtf16(caption), QString::fromUtf16(expression), shown});
    }
    return row;
}

// Makes the row take its locks through LockInOrder before anything else. The job is locked for
// update at once because an audit writes the job's state; if two audits of one job first shared
// the row and then both wanted to write it, each would wait for the other. feeNo is captured by
// value, as the function may run after this call has ended.
core::ShownRow AuditedFeeRow(core::ShownRow row, const QString &feeNo)
{
    row.lockFirst = [feeNo](QString &why) {
        bus_expense fee;
        if (fee.LockInOrder({feeNo}, bus_expense::JobRows::Updated))
            return true;
        why = fee.lastError().message;
        return false;
    };
    return row;
}

// Adds the fee's delete mark to the general description of a record, since a fee deleted by flag
// still has its row.
core::ShownRow ShownFeeRecord(const bus_expense &loaded, const QString &name)
{
    core::ShownRow row = core::ShownRecordRow(loaded, name);
    row.goneColumn = QStringLiteral("bdelflag");
    row.goneValue = QStringLiteral("1");
    return row;
}

// Does for a bill what ShownFee does for a fee, with expressions on bus_account under the alias r.
// It sets no delete mark: the bill's validity is one of the compared fields, shown the other way
// round, so delflag 0 reads as 1.
core::ShownRow ShownBill(const QString &bill, const std::function<QString(const QString &caption)> &shownOf)
{
    // Every caption a bills list shows a bill's field under.
    static const std::pair<const char16_t *, const char16_t *> fields[] = {
        {u"有效标志", u"CASE WHEN r.delflag = 0 THEN 1 ELSE 0 END"},
        {u"确认标志", u"r.qrbz"},
        {u"工作号", u"r.consigncode"},
        {u"帐单类型", u"r.accounttype"},
        {u"结算单位", u"r.balanceco"},
        {u"抬头", u"r.balanceco1"},
        {u"币种", u"r.accountcurr"},
        {u"金额", u"r.accountamount"},
        // Worked out from the bill's lines, as the lists show it.
        {u"核销", u"(SELECT s.cleared FROM vw_accountsums s WHERE s.accountid = r.accountid)"},
        {u"制作人", u"r.operatorid"},
        {u"制作时间", u"r.operatordate"},
        {u"船名航次", u"r.ywboatline"},
        {u"装运港", u"r.ywloadport"},
        {u"卸货港", u"r.ywdistport"},
    };
    core::ShownRow row;
    row.name = QStringLiteral("帐单 %1").arg(bill.trimmed());
    row.stateFields = {QStringLiteral("有效标志"), QStringLiteral("确认标志")};
    row.table = QStringLiteral("bus_account");
    row.keyColumns = {QStringLiteral("accountid")};
    row.keyValues = {bill};
    for (const auto &[caption, expression] : fields) {
        const QString shown = shownOf(QString::fromUtf16(caption));
        if (!shown.isNull())
            row.fields.push_back({QString::fromUtf16(caption), QString::fromUtf16(expression), shown});
    }
    return row;
}

core::ShownRow ShownFeeRow(spread::SpreadGrid *grid, int row)
{
    // The number is taken through ListedKey and not from the trimmed cell, because a blank at its
    // end belongs to the key.
    core::ShownRow shown = ShownFee(core::ListedKey(grid, row, QStringLiteral("费用单号")), [grid, row](const QString &caption) {
        // A column the clerk's layout hides is not what he saw.
        const int col = grid->columnOfField(caption);
        return col == 0 || grid->ColHidden(col) ? QString() : core::GetSpreadCellByField(grid, row, caption).trimmed();
    });
    core::TakeStoredValues(shown, grid, row);
    return shown;
}

core::ShownRow ShownBillRow(spread::SpreadGrid *grid, int row)
{
    const auto cell = [grid, row](const QString &caption) {
        // Only a missing column is left out here. A hidden one still counts as shown, unlike in
        // ShownFeeRow.
        return grid->columnOfField(caption) == 0 ? QString() : core::GetSpreadCellByField(grid, row, caption).trimmed();
    };
    core::ShownRow shown = ShownBill(core::ListedKey(grid, row, QStringLiteral("帐单号")), cell);
    core::TakeStoredValues(shown, grid, row);
    return shown;
}

// Holds the job's row until the surrounding transaction ends, so it has to be called inside a
// write; outside one the lock would be gone as soon as the statement is done. A number that finds
// no job is refused, which keeps a fee from being saved under a job that does not exist.
bool bus_expense::lockJobOf(const QString &jobNo, JobRows mode)
{
    // Shared: several desks may save fees of one job at once, while the job
    // delete, which takes the row for update, waits for them or they for it.
    // An audit writes the job's fee state: it takes the row for update.
    const auto rs = Db().query(mode == JobRows::Updated
                                   ? QStringLiteral("SELECT ywlsh FROM a_gzzb WHERE ywlsh = ? FOR UPDATE")
                                   : QStringLiteral("SELECT ywlsh FROM a_gzzb WHERE ywlsh = ? FOR SHARE"),
                               {jobNo});
    if (!rs)
        return failWithDbError();
    if (rs->recordCount() == 0)
        return refuse(QStringLiteral("工作号 %1 不存在或已被删除，费用不能保存!").arg(jobNo.trimmed()));
    return true;
}

// Logs a change that has already been made. When the log fails, the change stands and the error is
// added to m_warning on a line of its own, so callers may ignore the result.
bool bus_expense::logStep(const QString &feeNo, const QString &remark, const QString &word, bool withTypeName)
{
    db::DbError e;
    if (LogFeeChange(feeNo, remark, word, &e, withTypeName))
        return true;
    if (!m_warning.isEmpty())
        m_warning += QLatin1Char('\n');
    m_warning += e.message;
    return false;
}

// Runs body as one write. False from body, or a failed commit, returns without the changes being
// committed; body must have set the error itself, since nothing is added here.
bool bus_expense::inWrite(const std::function<bool()> &body)
{
    clearError();
    // A write nested in another clears this as well. An outer body that wants to keep a warning
    // has to add it after the nested call.
    m_warning.clear();
    if (!IsConnected())
        return refuse(kNoConnection);
    FeeWriteScope scope;
    if (!scope.started())
        return failWithDbError();
    if (!body())
        return false;
    if (!scope.commit())
        return failWithDbError();
    return true;
}

// Takes the job before the fee, the same order as LockInOrder and writeFee, so that two desks
// cannot each hold what the other waits for. A fee number without a row passes: only a failed
// query or a missing job gives false.
bool bus_expense::lockFeeAndJob(const QString &feeNo, const QString &jobNo)
{
    if (!lockJobOf(jobNo))
        return false;
    if (!Db().query(QStringLiteral("SELECT 1 FROM bus_expense WHERE expenseid = ? FOR UPDATE"), {feeNo}))
        return failWithDbError();
    return true;
}

// Checks that the fee exists and is not marked deleted, then locks its job and the fee.
// deletedText needs a %1 for the fee number, and columns names what the caller wants read besides
// the job number and the delete mark.
std::optional<db::Recordset> bus_expense::lockLiveFee(const QString &feeNo, const QString &columns,
                                                      const QString &deletedText)
{
    const QString more = columns.isEmpty() ? QString() : QStringLiteral(", ") + columns;
    // Read without a lock, because the job number must be known before the job can be locked
    // first. The returned values are therefore older than the lock, and a caller that depends on
    // them, as lockAsSeen does on the amounts, reads them again.
    auto rs = Db().query(QStringLiteral("SELECT consigncode, bdelflag") + more
                             + QStringLiteral(" FROM bus_expense WHERE expenseid = ?"),
                         {feeNo});
    if (!rs) {
        failWithDbError();
        return std::nullopt;
    }
    if (rs->eof()) {
        refuse(QStringLiteral("费用 %1 不存在").arg(feeNo));
        return std::nullopt;
    }
    if (rs->text(QStringLiteral("bdelflag")) == QLatin1String("1")) {
        refuse(deletedText.arg(feeNo));
        return std::nullopt;
    }
    if (!lockFeeAndJob(feeNo, rs->text(QStringLiteral("consigncode"))))
        return std::nullopt;
    return rs;
}

// Spreads the amount over the columns by currency. A fee of 120 USD gets usd = 120 and NULL in the
// other five; a currency outside the five named, or none at all, puts the amount in others. It
// works on the stored row, so it has to follow the write of the fee. A failure becomes a warning
// and the fee stays saved.
bool bus_expense::setCurrencyColumns(const QString &feeNo)
{
    // The column of the fee's currency holds its amount, the other five NULL.
    static const QString sql = QStringLiteral(
        "UPDATE bus_expense SET"
        " rmb = CASE WHEN upper(expensecurrid::text) = 'CNY' THEN expensesum END,"
        " usd = CASE WHEN upper(expensecurrid::text) = 'USD' THEN expensesum END,"
        " hkd = CASE WHEN upper(expensecurrid::text) = 'HKD' THEN expensesum END,"
        " eur = CASE WHEN upper(expensecurrid::text) = 'EUR' THEN expensesum END,"
        " jpy = CASE WHEN upper(expensecurrid::text) = 'JPY' THEN expensesum END,"
        " others = CASE WHEN upper(coalesce(expensecurrid::text, '')) NOT IN ('CNY', 'USD', 'HKD', 'EUR', 'JPY')"
        "               THEN expensesum END"
        " WHERE expenseid = ?");
    db::DbError e;
    // These are the columns the statement sets, passed to ExecuteTold along with it; a column
    // added to the SQL belongs here too.
    static const QStringList columns{QStringLiteral("rmb"), QStringLiteral("usd"), QStringLiteral("hkd"),
                                     QStringLiteral("eur"), QStringLiteral("jpy"), QStringLiteral("others")};
    if (feeSoftStep([&] { return core::ExecuteTold(Table(), sql, {feeNo}, columns); }, &e))
        return true;
    if (!m_warning.isEmpty())
        m_warning += QLatin1Char('\n');
    m_warning += e.message;
    return false;
}

// Writes the fee inside the transaction opened by ObjToDb and returns false on the first step that
// must not fail. The job is locked first, then the fee; then the row found under the lock decides
// between a new fee, a save without changes and a real change.
bool bus_expense::writeFee(bus_expense &obj, const bus_expense *previous)
{
    const QString feeNo = ExpenseID();
    if (!lockJobOf(obj.ConsignCode()))
        return false;
    // The fee row itself, so two desks saving one fee take turns.
    const auto existing = Db().query(QStringLiteral("SELECT bdelflag FROM bus_expense WHERE expenseid = ? FOR UPDATE"),
                                     {feeNo});
    if (!existing)
        return failWithDbError();
    // The record layer decides: a new fee is inserted and never written over
    // a stored one, a loaded one is written only while the row still holds
    // what was loaded and its state still lets it change.
    if (existing->recordCount() == 0) {
        if (!Record::ObjToDb(obj, previous))
            return false;
        // The log copies the stored row, so a new fee can only be logged after it has been
        // inserted.
        logStep(feeNo, ChangeWord::New, ChangeWord::New, false);
    } else if (existing->at(0, 0).toString() != QLatin1String("1") && obj.WritesNothing(previous)) {
        // Saved as loaded: no change to log, no row to touch (one deleted
        // meanwhile is still refused below).
        return true;
    } else {
        db::DbError e;
        // Must come before the update, while the row still holds the old values. It is the one log
        // step that stops the save: without it the old figures would be lost.
        if (!LogFeeChange(feeNo, QStringLiteral("原值"), ChangeWord::Modify, &e)) {
            setError(e.code, e.message);
            return false;
        }
        if (!Record::ObjToDb(obj, previous))
            return false;
        logStep(feeNo, QStringLiteral("新值"), ChangeWord::Modify);
    }
    // Reads the amount and currency just stored, hence after both branches that write.
    setCurrencyColumns(feeNo);
    return true;
}

// Compares the row as stored now with the record about to be written. A deleted fee is refused
// unless the record itself carries the delete mark. A change of amount, quantity, price, currency,
// rate, party or direction is refused once the fee is audited or is on a bill, an invoice or a
// write-off.
bool bus_expense::checkStoredRow(const Record &stored, const Record &obj)
{
    const QString feeNo = stored.value(ExpenseIDCol);
    if (stored.value(BDelFlagCol) == QLatin1String("1") && obj.value(BDelFlagCol) != QLatin1String("1"))
        return refuse(QStringLiteral("费用 %1 已被其他用户删除，本次保存未写入。").arg(feeNo));
    // The money of a fee that is audited, confirmed or in use is frozen.
    QStringList moved;
    for (int c : {int(ExpenseSumCol), int(AmountCol), int(UnitPriceCol), int(ExpenseCurrIDCol), int(RateCol),
                  int(BalanceUnitIDCol), int(bInOrOutCol)}) {
        const QString a = stored.value(c).trimmed(), b = obj.value(c).trimmed();
        const auto x = Decimal::parse(a), y = Decimal::parse(b);
        // Equal texts, ignoring case, or equal numbers are no change: 100 against 100.00 passes.
        // Only the captions of values that really moved are collected for the message.
        if (a.compare(b, Qt::CaseInsensitive) != 0 && !(x && y && *x == *y))
            moved << table().columns[size_t(c)].caption.simplified().remove(QLatin1Char(' '));
    }
    // Remarks and other free columns may change at any time, and such a save is spared the
    // counting query.
    if (moved.isEmpty())
        return true;
    FeeUse use;
    if (!countUse(feeNo, use))
        return false;
    QString why = cmnGetUnAudReason(use.billLines, use.invoiceLinks, use.writeOffs);
    // Every reason from cmnGetUnAudReason begins with 已经, and mid(2) drops those two characters
    // when another stands in front: 已经进行帐单处理 becomes 已经财务审核、进行帐单处理.
    if (stored.value(bAuditingCol) == QLatin1String("1"))
        why = why.isEmpty() ? QStringLiteral("已经财务审核") : QStringLiteral("已经财务审核、") + why.mid(2);
    if (why.isEmpty())
        return true;
    return refuse(QStringLiteral("费用 %1 %2，不能修改%3。\n本次保存未写入，请重新载入后再修改。")
                      .arg(feeNo, why, moved.join(QStringLiteral("、"))));
}

// Saves a fee in one write and leaves obj as it was when the save fails. This record runs the
// write and obj holds the values; they may be the same object, and when they are not, the refusal
// and the warnings are handed on to obj at the end.
bool bus_expense::ObjToDb(bus_expense &obj, const bus_expense *previous)
{
    clearError();
    m_warning.clear();
    if (!IsConnected())
        return refuse(kNoConnection);
    if (ExpenseID().trimmed().isEmpty())
        return refuse(QStringLiteral("费用单号不能为空"));
    // A failed save keeps the fee's saved copy as it was before it.
    const bus_expense keep(obj);
    bool ok;
    {
        // The steps run left to right and stop at the first that fails. The scope closes at the
        // brace, so a failed write is over before the error is read and obj is restored.
        FeeWriteScope scope;
        ok = scope.started() && writeFee(obj, previous) && scope.commit();
    }
    if (!ok) {
        // The error of this record comes first, then the connection's, then that of obj. It is
        // held in a copy because the next assignment may replace this record.
        db::DbError err = lastError().isError() ? lastError() : Db().lastError();
        if (!err.isError())
            err = obj.lastError();
        // The columns another desk changed outlive the copy put back.
        // (The record layer keeps them on the record that ran the write.)
        const bus_expense refused(*this);
        // If obj is this same record, the assignment also wipes its error and refusal, which is
        // why both were copied above and are set again below.
        obj = keep;
        keepRefusalOf(refused);
        setError(err.code, err.message);
    }
    if (&obj != this) {
        obj.keepRefusalOf(*this);
        obj.m_warning = m_warning;
    }
    return ok;
}

bool bus_expense::Db2Obj(const db::Recordset &rs)
{
    if (!Record::Db2Obj(rs))
        return false;
    // A flag stored without a value counts as set, as it always did.
    const qint16 mode = dr;
    // In this mode the setters store what they are given. The record's own mode is put back
    // afterwards, as loading a row must not change how later edits are treated.
    dr = ModeDefaults;
    if (bCK().isEmpty())
        setbCK(QStringLiteral("1"));
    if (bSpecial().isEmpty())
        setbSpecial(QStringLiteral("1"));
    dr = mode;
    return true;
}

// Loads the fees that match every filled filter; empty filters are left out, so an empty FeeFilter
// loads all fees, deleted ones included. Finding none is not an error: coll is then empty, and
// callers test for that separately.
bool bus_expense::Getbus_expense(Collection &coll, const FeeFilter &f)
{
    clearError();
    QStringList conditions;
    QVariantList values;
    // Adds a condition together with its value. The placeholders are filled by position, so the
    // two lists must grow in step.
    const auto add = [&](const QString &filter, const char *condition) {
        if (filter.trimmed().isEmpty())
            return;
        conditions << QString::fromLatin1(condition);
        // Bound untrimmed, since a blank at the end of a fee number is part of it; only the test
        // for "empty" trims.
        values << filter;
    };
    add(f.feeNumber, "a.ExpenseID = ?");
    add(f.feeTypeId, "a.ExpenseTypeID = ?");
    add(f.jobNumber, "a.ConsignCode = ?");
    add(f.partyCode, "a.BalanceUnitID = ?");
    add(f.dateFrom, "a.OccurDate >= ?::timestamp");
    add(f.dateTo, "a.OccurDate <= ?::timestamp");
    // State 0 asks for fees written off in full and state 1 for those with something open: 100
    // with 100 written off meets the first, 100 with 40 the second. Nothing written off yet counts
    // as 0, and any other state adds no condition.
    if (f.writeOffState == 0)
        conditions << QStringLiteral("a.ExpenseSum <= coalesce(a.ApportionAmount, 0)");
    else if (f.writeOffState == 1)
        conditions << QStringLiteral("a.ExpenseSum > coalesce(a.ApportionAmount, 0)");
    // Other texts are ignored, so a choice such as "both" needs no value of its own.
    if (f.auditFlag == QLatin1String("1") || f.auditFlag == QLatin1String("0"))
        add(f.auditFlag, "a.bAuditing = ?::smallint");
    add(f.direction, "a.bInOrOut = ?::smallint");
    add(f.deletedFlag, "a.bDelFlag = ?::smallint");
    add(f.invoiceNumber, "a.InvoiceNumber = ?");
    add(f.currency, "a.ExpenseCurrID = ?");
    // Checked before the query, so that a mistyped amount gives a readable message and not a
    // failed cast on the server.
    for (const QString *bound : {&f.amountFrom, &f.amountTo}) {
        if (!bound->trimmed().isEmpty() && !Decimal::parse(*bound))
            return refuse(QStringLiteral("金额应该是数据类型！"));
    }
    add(f.amountFrom, "a.ExpenseSum >= ?::numeric");
    add(f.operatorId, "a.Operator = ?");
    add(f.amountTo, "a.ExpenseSum <= ?::numeric");

    SqlStatement st;
    st.text = QStringLiteral("SELECT ") + feeSelectList(QStringLiteral("a")) + QStringLiteral(" FROM bus_expense a");
    if (!f.billNumber.trimmed().isEmpty()) {
        // A bill's fees through its live lines; a line whose fee is gone
        // gives no row.
        st.text += QStringLiteral(" JOIN bus_accountdetail b ON a.expenseid = b.expenseid");
        conditions << QStringLiteral("b.bdelflag = 0") << QStringLiteral("b.accountid = ?");
        values << f.billNumber;
    }
    if (!conditions.isEmpty())
        st.text += QStringLiteral(" WHERE ") + conditions.join(QStringLiteral(" AND "));
    st.text += QStringLiteral(" ORDER BY a.ExpenseTypeID, a.ExpenseID");
    st.params = values;
    return loadInto(coll, st);
}

// Counts in one query the live bill lines, invoice links and write-offs of a fee. The number is
// bound three times, once for each subquery. Whether a bill or invoice is live is read from its
// head, so lines of a cancelled bill do not count. On a failure use stays as it was.
bool bus_expense::countUse(const QString &feeNo, FeeUse &use) const
{
    if (!IsConnected())
        return refuse(kNoConnection);
    const auto rs = Db().query(QString::fromLatin1(kFeeUseSql), {feeNo, feeNo, feeNo});
    if (!rs || rs->eof())
        return failWithDbError();
    use.billLines = rs->value(QStringLiteral("bills")).toInt();
    use.invoiceLinks = rs->value(QStringLiteral("invoices")).toInt();
    use.writeOffs = rs->value(QStringLiteral("writeoffs")).toInt();
    return true;
}

// False has two meanings: with an error set, the check failed or the fee is missing; without one,
// the fee may not be edited. It also writes the stored audit flag into obj, so that the window
// shows an audit made by someone else.
bool bus_expense::ChkWhetherCanEdit(bus_expense &obj) const
{
    clearError();
    if (!IsConnected())
        return refuse(kNoConnection);
    const auto rs = Db().query(QStringLiteral("SELECT bauditing, validateflag FROM bus_expense WHERE expenseid = ?"),
                               {obj.ExpenseID()});
    if (!rs)
        return failWithDbError();
    if (rs->eof())
        return refuse(QStringLiteral("费用 %1 不存在").arg(obj.ExpenseID()));
    const QString audited = rs->text(QStringLiteral("bauditing"));
    const qint16 mode = obj.dr;
    obj.dr = ModeDefaults;
    // A flag stored without a value counts as not audited.
    obj.setbAuditing(audited.isEmpty() ? QStringLiteral("0") : audited);
    obj.dr = mode;
    FeeUse use;
    if (!countUse(obj.ExpenseID(), use))
        return false;
    if (use.billLines || use.invoiceLinks || use.writeOffs || obj.bAuditing() != QLatin1String("0"))
        return false;
    // A confirmed fee is closed only where the finance settings do not allow changes to confirmed
    // fees.
    if (!core::finance().allowChangeConfirmedFee && rs->text(QStringLiteral("validateflag")) == QLatin1String("1"))
        return false;
    return true;
}

// Names the first reason that forbids a delete, so the order of the tests decides which message
// the clerk reads. The audit flag is taken from obj and not from the database: a caller that needs
// the current state must load it first, as DeleteByID does under its lock.
bool bus_expense::ChkWhetherCanDel(const bus_expense &obj) const
{
    clearError();
    FeeUse use;
    if (!countUse(obj.ExpenseID(), use))
        return false;
    if (use.billLines > 0)
        return refuse(QStringLiteral("已经进入帐单,不能删除!"));
    // A statement keeps only live fees: it is taken off the statement first.
    const QVariant statement = Db().scalar(QString::fromLatin1(kFeeStatementSql), {obj.ExpenseID()});
    // min() over no rows is NULL, and a failed query gives no value either, so the error must be
    // looked at before NULL may mean "on no statement".
    if (Db().lastError().isError())
        return failWithDbError();
    if (!statement.isNull() && !statement.toString().trimmed().isEmpty())
        return refuse(QStringLiteral("已经进入对帐单 %1,不能删除!请先从对帐单中移除。").arg(statement.toString().trimmed()));
    // Deleting it would silently take back what a receipt paid on it.
    if (use.writeOffs > 0)
        return refuse(QStringLiteral("已经核销,不能删除!请先取消核销。"));
    if (obj.bAuditing() == QLatin1String("1"))
        return refuse(QStringLiteral("已经财务审核,不能删除!"));
    if (!core::finance().allowChangeConfirmedFee) {
        const QVariant v = Db().scalar(QStringLiteral("SELECT validateflag FROM bus_expense WHERE expenseid = ?"),
                                       {obj.ExpenseID()});
        if (Db().lastError().isError())
            return failWithDbError();
        if (v.toString() == QLatin1String("1"))
            return refuse(QStringLiteral("已经业务确认,不能删除!"));
    }
    // A fee on a live invoice would leave the invoice with a deleted fee.
    if (use.invoiceLinks > 0)
        return refuse(QStringLiteral("已经进入发票,不能删除!"));
    return true;
}

// Only invoices and write-offs hold an audit in place. Bill lines do not, and use.billLines is
// left untouched. False without an error means the fee is in use, with the counts in use for
// cmnGetUnAudReason.
bool bus_expense::ChkWhetherCanCancelAud(const bus_expense &obj, FeeUse &use) const
{
    clearError();
    FeeUse counted;
    if (!countUse(obj.ExpenseID(), counted))
        return false;
    use.invoiceLinks = counted.invoiceLinks;
    use.writeOffs = counted.writeOffs;
    return use.invoiceLinks == 0 && use.writeOffs == 0;
}

// Joins the reasons into one phrase in which only the first carries 已经: one bill line and two
// write-offs give 已经进行帐单处理、核销处理. An empty text means nothing stands in the way. checkStoredRow
// cuts off that leading word, so the wording must keep it.
QString bus_expense::cmnGetUnAudReason(int billLines, int invoiceLinks, int writeOffs)
{
    QString r;
    if (billLines > 0)
        r = QStringLiteral("已经进行帐单处理");
    if (invoiceLinks > 0)
        r += r.isEmpty() ? QStringLiteral("已经进行发票处理") : QStringLiteral("、发票处理");
    if (writeOffs > 0)
        r += r.isEmpty() ? QStringLiteral("已经进行核销处理") : QStringLiteral("、核销处理");
    return r;
}

// Only an audited fee blocks this. A fee that is not found or has no flag gives true, and a failed
// read gives false with an error set.
bool bus_expense::ChkWhetherCanCancelValidate(const QString &feeNo) const
{
    clearError();
    if (!IsConnected())
        return refuse(kNoConnection);
    const QVariant v = Db().scalar(QStringLiteral("SELECT bauditing FROM bus_expense WHERE expenseid = ?"), {feeNo});
    if (Db().lastError().isError())
        return failWithDbError();
    return v.toString() != QLatin1String("1");
}

// Marks the fee as deleted and keeps its row. The checks are repeated under the lock, and the
// delete is logged from the marked row.
bool bus_expense::DeleteByID(const QString &feeNo)
{
    return inWrite([&] {
        const auto rs = Db().query(QStringLiteral("SELECT consigncode, bauditing FROM bus_expense WHERE expenseid = ?"),
                                   {feeNo});
        if (!rs)
            return failWithDbError();
        // A fee that is already gone needs no delete, so this counts as done.
        if (rs->eof())
            return true;
        // The checks again with the fee locked: a bill or an audit that came in
        // since the window asked must still stop the delete.
        if (!lockFeeAndJob(feeNo, rs->text(QStringLiteral("consigncode"))))
            return false;
        // A scratch record with just the number and the audit flag, the two values
        // ChkWhetherCanDel takes from its argument. The flag is read once more because the first
        // read came before the lock.
        bus_expense stored;
        stored.dr = ModeDefaults;
        stored.setExpenseID(feeNo);
        const QVariant audited =
            Db().scalar(QStringLiteral("SELECT bauditing FROM bus_expense WHERE expenseid = ?"), {feeNo});
        stored.setbAuditing(audited.toString());
        if (!stored.ChkWhetherCanDel(stored)) {
            // Copied over, since stored and its error end with this block.
            setError(stored.lastError().code, stored.lastError().message);
            return false;
        }
        if (!Db().execute(QStringLiteral("UPDATE bus_expense SET bdelflag = 1 WHERE expenseid = ?"), {feeNo}))
            return failWithDbError();
        // The UPDATE above went straight to the connection and not through the record layer, so
        // the written column is reported by hand.
        core::NoteRowWritten(Table(), {feeNo}, {QStringLiteral("bDelFlag")});
        logStep(feeNo, QString(), ChangeWord::Delete);
        return true;
    });
}

// Deletes the fee and closes its write-offs as one write: DeleteByID runs inside this one, so a
// failure in a later step takes the delete back too. With seen given, the fee must still hold what
// the clerk saw; without it nothing is compared.
bool bus_expense::DeleteWithWriteOffs(const QString &feeNo, const FeeSeen *seen)
{
    return inWrite([&] {
        if (seen && !lockAsSeen(feeNo, *seen))
            return false;
        if (!DeleteByID(feeNo))
            return false;
        // Every line of a deleted fee is cancelled, so what it has written off
        // is nothing.
        if (!Db().execute(QStringLiteral("UPDATE bus_apportion SET delflag = 1 WHERE expenseid = ? AND delflag = 0"),
                          {feeNo})
            || !Db().execute(QStringLiteral("UPDATE bus_expense SET apportionamount = 0 WHERE expenseid = ?"), {feeNo}))
            return failWithDbError();
        core::NoteRowWritten(Table(), {feeNo}, {QStringLiteral("ApportionAmount")});
        return true;
    });
}

// Gives the loaded record in the form a list row has. Type, quantity, price and rate stay empty,
// and empty values are skipped in the comparison, so a check against this covers the amount,
// currency, party and audit flag.
FeeSeen bus_expense::asSeen() const
{
    FeeSeen seen;
    seen.amount = ExpenseSum();
    seen.currency = ExpenseCurrID();
    seen.partyCode = BalanceUnitID();
    seen.partyName = BalanceUnitName();
    seen.audited = bAuditing();
    return seen;
}

// Locks the fee first and compares afterwards, so that nobody can change it between the comparison
// and the delete that follows in the same write.
bool bus_expense::lockAsSeen(const QString &feeNo, const FeeSeen &seen)
{
    if (!lockLiveFee(feeNo, QString(), QStringLiteral("费用 %1 已被其他用户删除。")))
        return false;
    // Read again now that the row is held.
    const QStringList changes = ChangesSinceSeen(feeNo, seen);
    // An empty list also comes back from a failed read, so the error must be ruled out before "no
    // changes" can be believed.
    if (lastError().isError())
        return false;
    if (!changes.isEmpty())
        return refuse(QStringLiteral("费用 %1 已被其他用户修改（%2），本次未删除，请刷新后再删除！")
                          .arg(feeNo, changes.join(QStringLiteral("，"))));
    return true;
}

// Removes the fee's exchange rates, then the fee itself, all in one write. The comparison with
// seen is made here once, before anything is touched, and so is not passed on to
// DeleteWithWriteOffs.
bool bus_expense::DeleteWithRatesAndWriteOffs(const QString &feeNo, const FeeSeen *seen)
{
    return inWrite([&] {
        if (seen && !lockAsSeen(feeNo, *seen))
            return false;
        Bus_ExpenseChgRate rates;
        // False without an error is let through: it is no reason to keep the fee.
        if (!rates.DeleteByID(feeNo) && rates.lastError().isError()) {
            setError(rates.lastError().code, rates.lastError().message);
            return false;
        }
        return DeleteWithWriteOffs(feeNo);
    });
}

// Words what an audit left out, in the order of feeNos. A fee in both lists is reported as deleted
// only. Fees in neither are not mentioned, and with nothing to report the text is empty.
QString bus_expense::NotAuditedText(const QStringList &feeNos, const QHash<QString, QStringList> &changes,
                                    const QStringList &gone)
{
    QStringList goneLines, changedLines;
    for (const QString &no : feeNos) {
        if (gone.contains(no, Qt::CaseInsensitive))
            goneLines << no;
        else if (const auto it = changes.constFind(no); it != changes.cend())
            changedLines << QStringLiteral("%1（%2）").arg(no, it->join(QStringLiteral("，")));
    }
    QStringList said;
    if (!goneLines.isEmpty())
        said << QStringLiteral("以下费用已被其他用户删除，未审核：\n") + goneLines.join(QLatin1Char('\n'));
    if (!changedLines.isEmpty())
        said << QStringLiteral("以下费用已被其他用户修改，未审核，请刷新后再审核：\n") + changedLines.join(QLatin1Char('\n'));
    return said.join(QLatin1Char('\n'));
}

// Audits the fees of one job in a single write. Fees that changed since the clerk saw them are
// left out and named in m_warning while the rest go on, so true does not mean that all were
// audited: audited lists those that were. Fees already audited, deleted or of another job are
// passed over by the UPDATE's conditions.
bool bus_expense::AuditMany(const QString &jobNo, const QStringList &feeNos, QStringList *audited,
                            const QHash<QString, FeeSeen> *seen)
{
    // Emptied before the write, so that a failed call leaves no numbers of an earlier one.
    if (audited)
        audited->clear();
    return inWrite([&] {
        if (feeNos.isEmpty())
            return true;
        if (!lockJobOf(jobNo, JobRows::Updated))
            return false;
        QStringList toAudit = feeNos;
        QHash<QString, QString> rowOf;
        if (seen) {
            // The fees held and each compared with what the clerk saw, in
            // one statement.
            QHash<QString, FeeSeen> shown;
            // A fee without an entry in seen is still locked below, but there is nothing to
            // compare it with, so it stays among those to audit.
            for (const QString &no : feeNos)
                if (const auto it = seen->constFind(no); it != seen->cend())
                    shown.insert(no, *it);
            const QHash<QString, QStringList> changes = ChangesSinceSeen(shown, feeNos, &rowOf);
            if (lastError().isError())
                return false;
            for (const QString &no : feeNos)
                if (changes.contains(no))
                    toAudit.removeAll(no);
            m_warning = NotAuditedText(feeNos, changes);
            // All fees having changed is no failure: the write ends well, and the warning tells
            // why nothing was audited.
            if (toAudit.isEmpty())
                return true;
        }
        // The numbers find the rows (the rows held above by where they are:
        // a search of the case-blind numbers' index costs as much as the
        // write); the job is checked on them ("IS TRUE": a reused plan would
        // otherwise read every fee of the job by its index for each group).
        QString list;
        QString update;
        // rowOf is filled only when the fees were locked for comparison. Their ctid values hold
        // because the rows stay locked in this transaction and have not been written since.
        if (!rowOf.isEmpty()) {
            QStringList rows;
            // Looked up in folded case, as ChangesSinceSeen stores its keys that way: the number
            // passed in may differ in case from the stored one.
            for (const QString &no : toAudit)
                if (const auto it = rowOf.constFind(no.toCaseFolded()); it != rowOf.cend())
                    rows << *it;
            list = db::arrayValue(rows);
            update = QStringLiteral("UPDATE bus_expense SET bauditing = 1 WHERE ctid = ANY (CAST(? AS tid[]))"
                                    " AND (consigncode = ?) IS TRUE AND bauditing = 0 AND bdelflag = 0 RETURNING ");
        } else {
            list = db::arrayValue(toAudit);
            update = QStringLiteral("UPDATE bus_expense SET bauditing = 1 WHERE expenseid = ANY (CAST(? AS citext[]))"
                                    " AND (consigncode = ?) IS TRUE AND bauditing = 0 AND bdelflag = 0 RETURNING ");
        }
        // One log row per fee audited, as a single audit writes it: written
        // from the rows the audit returns, in its statement. Should the log
        // fail, the audit alone, its log a step whose failure is a warning.
        const QString cols = QString::fromLatin1(kFeeLogColumns).arg(QStringLiteral("ExpenseTypename, "));
        QStringList done;
        std::optional<db::Recordset> rs;
        if (feeSoftStep(
                [&] {
                    // The update text ends in RETURNING, which the star after %1 completes. The
                    // placeholders are counted through the finished text: list and job number
                    // inside the WITH part, then the log's word.
                    rs = Db().query(QStringLiteral("WITH done AS (%1*) INSERT INTO bus_expensechghistory"
                                                   " (%2, ChangeDate, Remark, OperateType)"
                                                   " SELECT %2, clock_timestamp(), '', ? FROM done RETURNING expenseid")
                                        .arg(update, cols),
                                    {list, jobNo, ChangeWord::Audit});
                    return rs.has_value();
                },
                nullptr)) {
            for (int r = 0; r < rs->recordCount(); ++r)
                done << rs->at(r, 0).toString();
        } else {
            // The failed soft step has undone the audit together with its log, so the audit is run
            // again alone. Its log follows as a separate step, and from here on a failure of the
            // log is only a warning.
            rs = Db().query(update + QStringLiteral("expenseid"), {list, jobNo});
            if (!rs)
                return failWithDbError();
            for (int r = 0; r < rs->recordCount(); ++r)
                done << rs->at(r, 0).toString();
            if (!done.isEmpty()) {
                const QString sql = QStringLiteral("INSERT INTO bus_expensechghistory (%1, ChangeDate, Remark, OperateType) "
                                                   "SELECT %1, clock_timestamp(), '', ? FROM bus_expense"
                                                   " WHERE ExpenseID = ANY (CAST(? AS citext[]))")
                                        .arg(cols);
                db::DbError e;
                if (!feeSoftStep([&] { return Db().execute(sql, {ChangeWord::Audit, db::arrayValue(done)}); }, &e))
                    m_warning += (m_warning.isEmpty() ? QString() : QStringLiteral("\n")) + e.message;
            }
        }
        for (const QString &no : std::as_const(done))
            core::NoteRowWritten(Table(), {no}, {QStringLiteral("bAuditing")});
        // The job's state depends on its unaudited fees, so it is worked out after the audit, and
        // only when a fee really changed.
        if (!done.isEmpty() && !writeJobFeeState(jobNo))
            return false;
        if (audited)
            *audited = done;
        return true;
    });
}

// Sets or clears the fee's invoice flag; any flag other than 0 is stored as 1. Other fees are
// refused in both directions.
bool bus_expense::SetInvoiceFlag(const QString &feeNo, int flag)
{
    return inWrite([&] {
        // A missing bspecial reads as 1, in line with Db2Obj, so a fee without the flag is treated
        // as an other fee.
        const auto rs = lockLiveFee(feeNo, QStringLiteral("coalesce(bspecial, 1) AS special"),
                                    QStringLiteral("费用 %1 已删除"));
        if (!rs)
            return false;
        if (rs->text(QStringLiteral("special")) == QLatin1String("1"))
            return refuse(QStringLiteral("其它费用") + QStringLiteral("不能进入发票"));
        if (flag == 0) {
            // A fee on a live invoice keeps its flag until the invoice lets it go.
            const QVariant n = Db().scalar(QStringLiteral("SELECT count(*) FROM bus_invoiceexpense l"
                                                          " JOIN bus_invoice i ON i.aid = l.aid"
                                                          " WHERE l.expenseid = ? AND i.delflag = 0"),
                                           {feeNo});
            // count(*) gives a number even for no rows, so a value that is not valid can only come
            // from a failed query.
            if (!n.isValid())
                return failWithDbError();
            if (n.toLongLong() > 0)
                return refuse(QStringLiteral("该费用已经进入发票,不能取消发票标志!"));
        }
        if (!Db().execute(QStringLiteral("UPDATE bus_expense SET binvoice = ? WHERE expenseid = ?"),
                          {flag ? 1 : 0, feeNo}))
            return failWithDbError();
        core::NoteRowWritten(Table(), {feeNo}, {QStringLiteral("bInvoice")});
        logStep(feeNo, flag ? QStringLiteral("进入发票") : QStringLiteral("取消进入发票"), ChangeWord::Invoice);
        return true;
    });
}

bool bus_expense::UpdateJobFeeStatus(const QString &jobNo)
{
    return inWrite([&] { return writeJobFeeState(jobNo); });
}

// Sets the job's fee state from its live fees: 未输入 while at least one is unaudited, otherwise
// 费用完成, which a job without live fees gets too. It has to run after the audit flag is written and
// in the same transaction, or it would judge the old flags.
bool bus_expense::writeJobFeeState(const QString &jobNo)
{
    // The job's record class is of a layer above the fees: found by its table.
    const core::TableDef *job = nullptr;
    for (const core::TableGetter get : core::registeredTables())
        if (get().name.compare(QStringLiteral("a_gzzb"), Qt::CaseInsensitive) == 0)
            job = &get();
    const QString sql = QStringLiteral("UPDATE a_gzzb SET fyztmc = CASE WHEN EXISTS (SELECT 1 FROM bus_expense"
                                          " WHERE consigncode = ? AND bauditing = 0 AND bdelflag = 0)"
                                          " THEN '未输入' ELSE '费用完成' END WHERE gzh = ?");
    // With the job's table registered, the write goes through ExecuteTold with the changed column
    // named; otherwise it runs as a plain statement. jobNo is bound twice, for the fees and for
    // the job.
    if (!(job ? core::ExecuteTold(*job, sql, {jobNo, jobNo}, {QStringLiteral("fyztmc")}) : Db().execute(sql, {jobNo, jobNo})))
        return failWithDbError();
    return true;
}

// Sets or takes back the business confirmation, depending on flag, and stores validator and date
// as given in both cases. The fee must be live, and it stays locked until the write ends.
bool bus_expense::ValidateByID(const QString &feeNo, const QString &validator, const QString &date, int flag)
{
    return inWrite([&] {
        // A fee deleted meanwhile is said, never confirmed.
        if (!lockLiveFee(feeNo, QString(),
                         flag != 0 ? QStringLiteral("费用 %1 已被其他用户删除，不能业务确认!")
                                   : QStringLiteral("费用 %1 已被其他用户删除，不能取消业务确认!")))
            return false;
        if (!Db().execute(QStringLiteral("UPDATE bus_expense SET validateflag = ?::smallint, validator = ?,"
                                         " validatedate = ?::timestamp WHERE expenseid = ?"),
                          {flag ? 1 : 0, validator, date.isEmpty() ? QVariant(QMetaType::fromType<QString>()) : QVariant(date),
                           feeNo}))
            return failWithDbError();
        core::NoteRowWritten(Table(), {feeNo},
                             {QStringLiteral("ValidateFlag"), QStringLiteral("Validator"), QStringLiteral("ValidateDate")});
        logStep(feeNo, QString(), ChangeWord::Confirm);
        return true;
    });
}

namespace {

// What the screen shows against the stored values, each shown box that is
// not empty compared as the list shows it.
// A figure as a list shows it: its digits without group separators ("x"
// when it is no number, empty when nothing is shown) and its decimals.
struct ShownFigure {
    QString text;
    int places = 0;
};
// Keeps how precisely the figure was shown, so that the stored one can be rounded to match:
// "1,250.50" gives the text 1250.50 with 2 places, "12" gives 0 places.
ShownFigure shownFigure(const QString &shown)
{
    QString t = shown.trimmed();
    t.remove(QLatin1Char(','));
    if (t.isEmpty())
        return {};
    if (!Decimal::parse(t))
        return {QStringLiteral("x"), 0};
    const qsizetype dot = t.indexOf(QLatin1Char('.'));
    return {t, dot < 0 ? 0 : int(t.size() - dot - 1)};
}

// Lists the differences as "label shown → stored" for the message to the clerk. A value the screen
// did not show is skipped, so a hidden or empty cell never counts as a change.
QStringList changesAgainstStored(const FeeSeen &seen, const db::Recordset &rs)
{
    QStringList changes;
    const auto differ = [&](const QString &label, const QString &shown, const QString &stored) {
        if (!shown.trimmed().isEmpty() && shown.trimmed().compare(stored.trimmed(), Qt::CaseInsensitive) != 0)
            changes << QStringLiteral("%1 %2 → %3").arg(label, shown.trimmed(), stored.trimmed());
    };
    if (!seen.amount.trimmed().isEmpty()) {
        QString shownText = seen.amount.trimmed();
        shownText.remove(QLatin1Char(','));
        const auto shown = Decimal::parse(shownText);
        // Both sides are rounded to cents: a stored 12.345 is shown as 12.35 and matches it. A
        // shown text that is no number, or a stored amount that is missing, counts as a change.
        const auto stored = Decimal::parse(rs.text(QStringLiteral("expensesum")));
        // The list shows cents: a stored amount that rounds to what is shown is the same.
        if (!shown || !stored || shown->round(2, RoundingMode::HalfAwayFromZero) != stored->round(2, RoundingMode::HalfAwayFromZero))
            changes << QStringLiteral("金额 %1 → %2")
                           .arg(shown ? shown->toString(2, RoundingMode::HalfAwayFromZero) : seen.amount.trimmed(),
                                stored ? stored->toString(2, RoundingMode::HalfAwayFromZero) : QStringLiteral("空"));
    }
    differ(QStringLiteral("币种"), seen.currency, rs.text(QStringLiteral("expensecurrid")));
    differ(QStringLiteral("结算单位"), seen.partyCode, rs.text(QStringLiteral("balanceunitid")));
    differ(QStringLiteral("结算单位"), seen.partyName, rs.text(QStringLiteral("balanceunitname")));
    const auto auditWord = [](const QString &flag) {
        return flag.trimmed() == QLatin1String("1") ? QStringLiteral("已审核") : QStringLiteral("未审核");
    };
    // Tested before the flag is put into words, because auditWord turns an empty text into 未审核 and
    // would report a change where nothing was shown.
    if (!seen.audited.trimmed().isEmpty())
        differ(QStringLiteral("财务审核"), auditWord(seen.audited), auditWord(rs.text(QStringLiteral("bauditing"))));
    differ(QStringLiteral("费用种类"), seen.typeId, rs.text(QStringLiteral("expensetypeid")));
    // A figure at the decimals the list shows it.
    const auto figure = [&](const QString &label, const QString &shownText, const QString &column) {
        // A rate shown as 7.12 against a stored 7.1234 is compared at two places and matches.
        // Against a stored 7.13 it is listed as a change.
        const ShownFigure shown = shownFigure(shownText);
        if (shown.text.isEmpty())
            return;
        const auto stored = Decimal::parse(rs.text(column));
        const auto typed = Decimal::parse(shown.text);
        if (!typed || !stored
            || typed->round(shown.places, RoundingMode::HalfAwayFromZero) != stored->round(shown.places, RoundingMode::HalfAwayFromZero))
            changes << QStringLiteral("%1 %2 → %3")
                           .arg(label, shownText.trimmed(),
                                stored ? stored->toString(shown.places, RoundingMode::HalfAwayFromZero) : QStringLiteral("空"));
    };
    figure(QStringLiteral("数量"), seen.quantity, QStringLiteral("amount"));
    figure(QStringLiteral("单价"), seen.price, QStringLiteral("unitprice"));
    figure(QStringLiteral("汇率"), seen.rate, QStringLiteral("rate"));
    return changes;
}

} // namespace

// Compares one fee without locking it; a caller that acts on the answer must hold the row already.
// An empty list means no change, or no such fee, or a failed read. An older error is not cleared
// here, so the callers that test lastError() start inside inWrite, which does that.
QStringList bus_expense::ChangesSinceSeen(const QString &feeNo, const FeeSeen &seen)
{
    return ChangesSinceSeen(QHash<QString, FeeSeen>{{feeNo, seen}}).value(feeNo);
}

// Returns those of the given numbers that have no live row, be it missing or marked deleted. They
// come back spelled as they were passed in, though the search ignores case, so the caller can
// match them with its own list. An empty result can also mean a failed read, which lastError()
// tells.
QStringList bus_expense::GoneOf(const QStringList &feeNos)
{
    clearError();
    QStringList out;
    if (feeNos.isEmpty())
        return out;
    const auto rs = Db().query(QStringLiteral("SELECT s.id FROM unnest(CAST(? AS text[])) AS s (id) WHERE NOT EXISTS"
                                              " (SELECT 1 FROM bus_expense e WHERE e.expenseid = CAST(s.id AS citext)"
                                              " AND coalesce(e.bdelflag, 0) = 0)"),
                               {db::arrayValue(feeNos)});
    if (!rs) {
        failWithDbError();
        return out;
    }
    for (int r = 0; r < rs->recordCount(); ++r)
        out << rs->at(r, 0).toString();
    return out;
}

// Compares many fees with what was shown in one query and returns the differences by fee number;
// fees without differences are not in the result. With locking given, those fees are also locked
// for update, whether or not they are in seen, and rowOf receives where each row lies. The server
// only picks out candidates, and changesAgainstStored makes the final decision.
QHash<QString, QStringList> bus_expense::ChangesSinceSeen(const QHash<QString, FeeSeen> &seen, const QStringList &locking,
                                                          QHash<QString, QString> *rowOf)
{
    if (rowOf)
        rowOf->clear();
    QHash<QString, QStringList> out;
    if (seen.isEmpty() && locking.isEmpty())
        return out;
    // The shown values as the server compares them: texts trimmed (the
    // server's exact comparison finds at least every fee the rule above
    // does, which then decides), the amount in cents or "x" when it is no
    // number, "" where the screen shows nothing to compare.
    QStringList ids, amounts, currencies, codes, names, audits, types, figures[3], places[3];
    // Every list gets exactly one entry per fee, even an empty one, because unnest puts the values
    // of a row together by position.
    for (auto it = seen.cbegin(); it != seen.cend(); ++it) {
        ids << it.key();
        QString amount = it->amount.trimmed();
        if (!amount.isEmpty()) {
            amount.remove(QLatin1Char(','));
            const auto shown = Decimal::parse(amount);
            amount = shown ? shown->toString(2, RoundingMode::HalfAwayFromZero) : QStringLiteral("x");
        }
        amounts << amount;
        currencies << it->currency.trimmed();
        codes << it->partyCode.trimmed();
        names << it->partyName.trimmed();
        const QString audited = it->audited.trimmed();
        // Three answers: empty for "not shown", 1 for audited and 0 for anything else.
        audits << (audited.isEmpty() ? QString() : audited == QLatin1String("1") ? QStringLiteral("1") : QStringLiteral("0"));
        types << it->typeId.trimmed();
        const QString *const shownFigures[3] = {&it->quantity, &it->price, &it->rate};
        for (int i = 0; i < 3; ++i) {
            const ShownFigure f = shownFigure(*shownFigures[i]);
            figures[i] << f.text;
            places[i] << QString::number(f.places);
        }
    }
    // The order of these thirteen arrays, of the names after "AS s" and of params below must stay
    // the same, or a value would be compared with the wrong column.
    const QString shown = QStringLiteral(
        "unnest(CAST(? AS text[]), CAST(? AS text[]), CAST(? AS text[]), CAST(? AS text[]), CAST(? AS text[]),"
        " CAST(? AS text[]), CAST(? AS text[]), CAST(? AS text[]), CAST(? AS int[]), CAST(? AS text[]), CAST(? AS int[]),"
        " CAST(? AS text[]), CAST(? AS int[])) AS s (id, amt, cur, code, name, aud, typ, qty, qtyp, prc, prcp, rat, ratp)");
    // A figure shown: "" not compared, "x" no number, else at its decimals.
    const auto figureDiffers = [](const char *shownCol, const char *placesCol, const char *column) {
        // IS DISTINCT FROM treats a stored NULL as different from a shown figure, where a plain <>
        // would give NULL and miss it. The column names put in here are fixed in the code.
        return QStringLiteral(" OR (CASE WHEN s.%1 = '' THEN false WHEN s.%1 = 'x' THEN true"
                              " ELSE round(CAST(e.%3 AS numeric), s.%2) IS DISTINCT FROM CAST(s.%1 AS numeric) END)")
            .arg(QLatin1String(shownCol), QLatin1String(placesCol), QLatin1String(column));
    };
    const QString differs = QStringLiteral(
        "(CASE WHEN s.amt = '' THEN false WHEN s.amt = 'x' THEN true"
        " ELSE round(e.expensesum, 2) IS DISTINCT FROM CAST(s.amt AS numeric) END"
        " OR (s.cur <> '' AND s.cur IS DISTINCT FROM btrim(CAST(e.expensecurrid AS text)))"
        " OR (s.code <> '' AND s.code IS DISTINCT FROM btrim(CAST(e.balanceunitid AS text)))"
        " OR (s.name <> '' AND s.name IS DISTINCT FROM btrim(CAST(e.balanceunitname AS text)))"
        " OR (s.aud <> '' AND (s.aud = '1') IS DISTINCT FROM (coalesce(e.bauditing, 0) = 1))"
        " OR (s.typ <> '' AND lower(s.typ) IS DISTINCT FROM lower(btrim(CAST(e.expensetypeid AS text))))"
        "%1%2%3)")
        .arg(figureDiffers("qty", "qtyp", "amount"), figureDiffers("prc", "prcp", "unitprice"), figureDiffers("rat", "ratp", "rate"));
    // changesAgainstStored reads these by name, so a value added to the comparison must be added
    // here too.
    const QString stored = QStringLiteral("e.expensesum, e.expensecurrid, e.balanceunitid, e.balanceunitname, e.bauditing,"
                                          " e.expensetypeid, e.amount, e.unitprice, e.rate");
    QVariantList params{db::arrayValue(ids),       db::arrayValue(amounts),    db::arrayValue(currencies),
                        db::arrayValue(codes),     db::arrayValue(names),      db::arrayValue(audits),
                        db::arrayValue(types),     db::arrayValue(figures[0]), db::arrayValue(places[0]),
                        db::arrayValue(figures[1]), db::arrayValue(places[1]), db::arrayValue(figures[2]),
                        db::arrayValue(places[2])};
    std::optional<db::Recordset> rs;
    if (locking.isEmpty()) {
        // Without locking only the fees that differ are returned, hence the constant true in the
        // place where the locking query has its test.
        rs = Db().query(QStringLiteral("SELECT s.id, true AS differs, %1 FROM %2"
                                       " JOIN bus_expense e ON e.expenseid = CAST(s.id AS citext) WHERE %3")
                            .arg(stored, shown, differs),
                        params);
    } else {
        // The fees held in number order. The list holds the numbers as
        // stored: they are found as written (a byte comparison), and only
        // when one is not found so are all found again case-blind. The order
        // is the stored numbers' bytes, the one order in which every writer
        // of several fees (LockInOrder, the write-off's sums) takes them, so
        // that an audit and a bill save over the same fees cannot deadlock.
        const QString locked = QStringLiteral(
            "SELECT s.id, s.id IS NOT NULL AND %3 AS differs, %1, e.expenseid, CAST(e.ctid AS text) AS at"
            " FROM bus_expense e LEFT JOIN %2 ON %4 WHERE %5 ORDER BY CAST(e.expenseid AS text) COLLATE \"C\""
            " FOR UPDATE OF e");
        // Added last, as its placeholder stands in the WHERE after those of unnest.
        params << db::arrayValue(locking);
        rs = Db().query(locked.arg(stored, shown, differs, QStringLiteral("CAST(e.expenseid AS text) = s.id"),
                                   QStringLiteral("(CAST(e.expenseid AS text) COLLATE \"C\") = ANY (CAST(? AS text[]))")),
                        params);
        // Counted against the distinct numbers, as a number listed twice still gives one row. A
        // fee that does not exist leaves the count short as well and leads to the second search.
        if (rs && rs->recordCount() < QSet<QString>(locking.cbegin(), locking.cend()).size())
            rs = Db().query(locked.arg(stored, shown, differs, QStringLiteral("e.expenseid = CAST(s.id AS citext)"),
                                       QStringLiteral("e.expenseid = ANY (CAST(? AS citext[]))")),
                            params);
    }
    if (!rs) {
        failWithDbError();
        return out;
    }
    for (rs->moveFirst(); !rs->eof(); rs->moveNext()) {
        // Folded, so that a caller holding the number in another case still finds the row.
        if (rowOf && !locking.isEmpty())
            rowOf->insert(rs->text(QStringLiteral("expenseid")).toCaseFolded(), rs->text(QStringLiteral("at")));
        if (!rs->value(1).toBool())
            continue;
        const QString id = rs->text(QStringLiteral("id"));
        // Decides for good: a currency shown as "usd" against "USD" differs for the server's exact
        // comparison but not here, and such a fee is dropped again.
        const QStringList changes = changesAgainstStored(seen.value(id), *rs);
        if (!changes.isEmpty())
            out.insert(id, changes);
    }
    return out;
}

// Audits one fee, or cancels its audit when flag is 0, then sets the job's fee state anew. The
// locks come first, then the check that the fee is live, then the comparison with seen, so each
// test holds until the write is done. A cancelled audit leaves a dated note in the fee's remark.
bool bus_expense::AuditingByID(const QString &feeNo, int flag, const FeeSeen *seen)
{
    return inWrite([&] {
        // The job first, for update: its fee state is written below.
        if (!LockInOrder({feeNo}, JobRows::Updated))
            return false;
        const auto live = lockLiveFee(feeNo, QString(),
                                      flag != 0 ? QStringLiteral("费用 %1 已被其他用户删除，不能审核!")
                                                : QStringLiteral("费用 %1 已被其他用户删除，不能取消审核!"));
        if (!live)
            return false;
        if (seen) {
            // Read again now that the row is held: the audit freezes what
            // the clerk saw, or nothing.
            const QStringList changes = ChangesSinceSeen(feeNo, *seen);
            if (lastError().isError())
                return false;
            if (!changes.isEmpty())
                return refuse(QStringLiteral("费用 %1 已被其他用户修改（%2），请刷新后再%3！")
                                  .arg(feeNo, changes.join(QStringLiteral("，")),
                                       flag != 0 ? QStringLiteral("审核") : QStringLiteral("取消审核")));
        }
        bool ok;
        if (flag != 0) {
            ok = Db().execute(QStringLiteral("UPDATE bus_expense SET bauditing = 1 WHERE expenseid = ?"), {feeNo});
        } else {
            // An invoice or a write-off that came in since the window asked
            // still stops the cancel.
            bus_expense stored;
            stored.dr = ModeDefaults;
            stored.setExpenseID(feeNo);
            FeeUse use;
            // False alone means that an invoice or write-off stands in the way; only with an error
            // set was the check itself broken off. The two cases give different messages.
            if (!stored.ChkWhetherCanCancelAud(stored, use)) {
                if (stored.lastError().isError()) {
                    setError(stored.lastError().code, stored.lastError().message);
                    return false;
                }
                // Bill lines are passed as 0, because they do not prevent a cancel.
                return refuse(QStringLiteral("不能取消审核,") + cmnGetUnAudReason(0, use.invoiceLinks, use.writeOffs)
                              + QStringLiteral("！"));
            }
            ok = Db().execute(QStringLiteral(
                                  "UPDATE bus_expense SET bauditing = 0,"
                                  " expenseremark = trim(coalesce(expenseremark, '')::text)"
                                  " || to_char(clock_timestamp(), 'YYYY-MM-DD HH24:MI:SS') || ':财务取消审核,请重新确认!'"
                                  " WHERE expenseid = ?"),
                              {feeNo});
        }
        if (!ok)
            return failWithDbError();
        // Cancelling also changes the remark, so that column is reported with the flag.
        core::NoteRowWritten(Table(), {feeNo},
                             flag != 0 ? QStringList{QStringLiteral("bAuditing")}
                                       : QStringList{QStringLiteral("bAuditing"), QStringLiteral("ExpenseRemark")});
        logStep(feeNo, QString(), flag != 0 ? ChangeWord::Audit : ChangeWord::CancelAudit);
        // Last, since it counts the unaudited fees and must see the flag just written.
        return writeJobFeeState(live->text(QStringLiteral("consigncode")));
    });
}

// ---------------------------------------------------------------- Info_ExpenseType

const TableDef &Info_ExpenseType::Table()
{
    static const TableDef def("Info_ExpenseType", Columns);
    return def;
}

Info_ExpenseType::Info_ExpenseType() : Record(Table()) { dr = ModeNormal; }

// Refuses a blank name while the record is being edited. The change is still announced before and
// after, the second time with the name that was kept, so that a bound box can go back to it. In
// other modes the value is passed on unchecked.
bool Info_ExpenseType::setCName(const QString &newValue)
{
    if (dr == ModeNormal && newValue.trimmed().isEmpty()) {
        QString v = newValue;
        F2ObjDataChanging(table().name, QStringLiteral("CName"), v);
        DataError(QStringLiteral("CName"), QStringLiteral("中文名称不能为空"));
        bDirty = true;
        F2ObjDataChanged(table().name, QStringLiteral("CName"), CName());
        return false;
    }
    return setValue(CNameCol, newValue);
}

// An empty id deletes nothing and counts as done.
bool Info_ExpenseType::DeleteByID(const QString &id)
{
    clearError();
    if (id.isEmpty())
        return true;
    return Record::DeleteByID(QStringList{id});
}

// Saves a fee type. previous is the record as loaded: if its id differs from the new one by more
// than case, this is a renaming, allowed only while no fee uses the old id and no type has the new
// one.
bool Info_ExpenseType::ObjToDb(Info_ExpenseType &obj, const Info_ExpenseType *previous)
{
    clearError();
    if (obj.ExpenseTypeID().trimmed().isEmpty()) {
        setError(QStringLiteral("refused"), QStringLiteral("费用类别号不能为空"));
        return false;
    }
    if (obj.CName().trimmed().isEmpty()) {
        setError(QStringLiteral("refused"), QStringLiteral("中文名称不能为空"));
        return false;
    }
    if (!IsConnected()) {
        setError(QStringLiteral("08003"), kNoConnection);
        return false;
    }
    // The id names the type in every fee: a used type keeps its id.
    const QString oldId = previous ? previous->ExpenseTypeID() : QString();
    if (!oldId.isEmpty() && oldId.compare(obj.ExpenseTypeID(), Qt::CaseInsensitive) != 0) {
        // Fees marked deleted count here too, as their rows still name the type by this id.
        const QVariant used = Db().scalar(QStringLiteral("SELECT count(*) FROM bus_expense WHERE expensetypeid = ?"), {oldId});
        if (!used.isValid())
            return failWithDbError();
        if (used.toLongLong() > 0) {
            setError(QStringLiteral("refused"),
                     QStringLiteral("费用类别 %1 已经用于录入费用，不能修改费用类别号！").arg(oldId));
            return false;
        }
        const QVariant taken = Db().scalar(QStringLiteral("SELECT count(*) FROM info_expensetype WHERE expensetypeid = ?"),
                                           {obj.ExpenseTypeID()});
        if (taken.toLongLong() > 0) {
            setError(QStringLiteral("refused"), QStringLiteral("费用类别号 %1 已经存在！").arg(obj.ExpenseTypeID()));
            return false;
        }
        // The id is the key, so it is changed by a statement of its own first. The other columns
        // are then saved under the new id, with no previous record, because that one still carries
        // the old id.
        const bool ok = core::ExecuteTold(Table(),
                                          QStringLiteral("UPDATE info_expensetype SET expensetypeid = ? WHERE expensetypeid = ?"),
                                          {obj.ExpenseTypeID(), oldId}, {QStringLiteral("expensetypeid")});
        if (!ok)
            return failWithDbError();
        return obj.Record::ObjToDb(obj, nullptr);
    }
    return Record::ObjToDb(obj, previous);
}

SqlStatement Info_ExpenseType::GetSql(const QString &id, const QString &cname, const QString &ename,
                                      const QString &deletedFlag, const QString &parentId) const
{
    SqlStatement st;
    QStringList cols;
    for (const auto &c : Table().columns)
        cols << c.name;
    QStringList conditions;
    // Works like add in Getbus_expense, but takes the bound value apart from the tested one, since
    // the parent filter is tested by its id and bound as a pattern.
    const auto add = [&](const QString &v, const QString &cond, const QVariant &bound) {
        if (v.trimmed().isEmpty())
            return;
        conditions << cond;
        st.params << bound;
    };
    add(id, QStringLiteral("ExpenseTypeID = ?"), id);
    add(cname, QStringLiteral("CName = ?"), cname);
    add(ename, QStringLiteral("EName = ?"), ename);
    add(deletedFlag, QStringLiteral("BDelFlag = ?::smallint"), deletedFlag.trimmed());
    // The parent's own row and every row below it.
    QString pattern = parentId;
    // The backslash goes first; later it would double the ones just put before % and _. A parent
    // id 31 becomes the pattern 31%, which finds 31 itself, 3101 and 310102.
    pattern.replace(QLatin1Char('\\'), QStringLiteral("\\\\")).replace(QLatin1Char('%'), QStringLiteral("\\%"))
        .replace(QLatin1Char('_'), QStringLiteral("\\_"));
    add(parentId, QStringLiteral("ExpenseTypeID LIKE ? ESCAPE '\\'"), pattern + QLatin1Char('%'));
    st.text = QStringLiteral("SELECT ") + cols.join(QStringLiteral(", ")) + QStringLiteral(" FROM Info_ExpenseType");
    if (!conditions.isEmpty())
        st.text += QStringLiteral(" WHERE ") + conditions.join(QStringLiteral(" AND "));
    // Shorter ids first, which puts a parent before its children: 31 and 32 come ahead of 3101.
    st.text += QStringLiteral(" ORDER BY length(expensetypeid::text), expensetypeid");
    return st;
}

bool Info_ExpenseType::GetInfo_ExpenseType(Collection &coll, const QString &id, const QString &cname,
                                           const QString &ename, const QString &deletedFlag, const QString &parentId)
{
    clearError();
    return loadInto(coll, GetSql(id, cname, ename, deletedFlag, parentId));
}

// A type may go only when no live fee uses it and it has no live types below it. False with reason
// filled is a refusal; false with an error set is a failed check.
bool Info_ExpenseType::ChkWhetherCanDel(const QString &id, QString &reason) const
{
    clearError();
    if (!IsConnected()) {
        setError(QStringLiteral("08003"), kNoConnection);
        return false;
    }
    const auto used = Db().query(QStringLiteral("SELECT 1 FROM bus_expense WHERE bdelflag = 0 AND expensetypeid = ? LIMIT 1"),
                                 {id});
    if (!used)
        return failWithDbError();
    if (used->recordCount() > 0) {
        reason = QStringLiteral("该项费用已经存在录入费用，不能进行该项操作 ！");
        return false;
    }
    QString pattern = id;
    pattern.replace(QLatin1Char('\\'), QStringLiteral("\\\\")).replace(QLatin1Char('%'), QStringLiteral("\\%"))
        .replace(QLatin1Char('_'), QStringLiteral("\\_"));
    const auto subs = Db().query(QStringLiteral("SELECT expensetypeid FROM info_expensetype"
                                                " WHERE bdelflag = 0 AND expensetypeid LIKE ? ESCAPE '\\'"),
                                 {pattern + QLatin1Char('%')});
    if (!subs)
        return failWithDbError();
    // The pattern finds the type's own row as well, so a single match means there is nothing below
    // it.
    if (subs->recordCount() == 1)
        return true;
    reason = QStringLiteral("该项费用存在子级费用，不能进行该项操作！");
    return false;
}

namespace {
// Returns the first column of the one row that matches key. No connection, a failed query and no
// match all give an empty text. Several matches do so too, but then duplicate, if given, says
// which key is not unique; otherwise it is left alone.
QString expenseTypeLookup(const QString &sql, const QString &key, const QString &duplicateText, QString *duplicate)
{
    if (!IsConnected())
        return {};
    const auto rs = Db().query(sql, {key});
    if (!rs || rs->recordCount() == 0)
        return {};
    if (rs->recordCount() > 1) {
        if (duplicate)
            *duplicate = duplicateText + key;
        return {};
    }
    return rs->at(0, 0).toString();
}
} // namespace

QString Info_ExpenseType::cmnGetCName(const QString &id, QString *duplicate) const
{
    return expenseTypeLookup(QStringLiteral("SELECT CName FROM Info_ExpenseType WHERE ExpenseTypeID = ?"), id,
                             QStringLiteral("费用类别有错误，存在重复费用类别号："), duplicate);
}

QString Info_ExpenseType::cmnGetExpenseTypeCode(const QString &id, QString *duplicate) const
{
    return expenseTypeLookup(QStringLiteral("SELECT ExpenseTypeCode FROM Info_ExpenseType WHERE ExpenseTypeID = ?"), id,
                             QStringLiteral("费用类别有错误，存在重复费用类别号："), duplicate);
}

QString Info_ExpenseType::cmnGetID(const QString &cname, QString *duplicate) const
{
    return expenseTypeLookup(QStringLiteral("SELECT ExpenseTypeID FROM Info_ExpenseType WHERE CName = ?"), cname,
                             QStringLiteral("费用类别资料有错误，存在重复中文名:"), duplicate);
}

// Proposes the next id below a parent, two digits longer than the parent's own: with 3101 to 3107
// under 31 it gives 3108. Nothing is reserved, so two desks asking at once can be given the same
// id. An empty text means no connection or a failed query.
QString Info_ExpenseType::cmnGetExpenseTypeID(const QString &parentId) const
{
    if (!IsConnected())
        return {};
    // Only ids of digits take part in the numbering.
    const QString p = parentId.trimmed();
    const QVariant max = p.isEmpty()
        ? Db().scalar(QStringLiteral("SELECT max(expensetypeid::text::numeric) + 1 FROM info_expensetype"
                                     " WHERE length(expensetypeid::text) = 2 AND expensetypeid::text ~ '^[0-9]+$'"))
        : Db().scalar(QStringLiteral("SELECT max(expensetypeid::text::numeric) + 1 FROM info_expensetype"
                                     " WHERE length(expensetypeid::text) = length(?::text) + 2"
                                     "   AND left(expensetypeid::text, length(?::text)) = ?::text"
                                     "   AND expensetypeid::text ~ '^[0-9]+$'"),
                      {p, p, p});
    if (Db().lastError().isError())
        return {};
    // max() over no rows is NULL, so the first child of 31 becomes 3101 and the very first type
    // 01.
    if (!max.isValid() || max.isNull())
        return p + QStringLiteral("01");
    QString digits = max.toString();
    // The calculation on numbers loses leading zeros, which are put back here: under 05, 0501
    // gives 502, which is padded to 0502.
    const int width = int(p.size()) + 2;
    if (digits.size() < width)
        digits = QString(width - digits.size(), QLatin1Char('0')) + digits;
    return digits;
}

// ---------------------------------------------------------------- Bus_ExpenseChgRate

const TableDef &Bus_ExpenseChgRate::Table()
{
    static const TableDef def("Bus_ExpenseChgRate", Columns, {"DelFlag", "1"});
    return def;
}

Bus_ExpenseChgRate::Bus_ExpenseChgRate() : Record(Table()) { dr = ModeNormal; }

bool Bus_ExpenseChgRate::DeleteByID(const QString &feeNo, const QString &erid)
{
    return Record::DeleteByID(QStringList{feeNo, erid});
}

// Builds the query for a fee's exchange rates from whichever filters are filled, in a fixed order
// so that conditions and values stay paired.
SqlStatement Bus_ExpenseChgRate::GetSql(const QString &feeNo, const QString &erid, const QString &sCur,
                                        const QString &yCur, bool fromView) const
{
    SqlStatement st;
    QStringList cols;
    for (const auto &c : Table().columns)
        cols << c.name;
    QStringList conditions;
    if (!feeNo.trimmed().isEmpty()) {
        conditions << QStringLiteral("ExpenseID = ?");
        st.params << feeNo;
    }
    if (!erid.trimmed().isEmpty()) {
        conditions << QStringLiteral("ERID = ?::numeric");
        st.params << erid.trimmed();
    }
    // A rate belongs to a pair of currencies, so one currency alone adds no condition.
    if (!sCur.trimmed().isEmpty() && !yCur.trimmed().isEmpty()) {
        conditions << QStringLiteral("YCur = ?") << QStringLiteral("SCur = ?");
        st.params << yCur << sCur;
    }
    st.text = QStringLiteral("SELECT DISTINCT ") + cols.join(QStringLiteral(", ")) + QStringLiteral(" FROM ")
        + (fromView ? QStringLiteral("VW_ExpenseChgRate") : QStringLiteral("Bus_ExpenseChgRate"));
    if (!conditions.isEmpty())
        st.text += QStringLiteral(" WHERE ") + conditions.join(QStringLiteral(" AND "));
    st.text += QStringLiteral(" ORDER BY ExpenseID, ERID");
    return st;
}

bool Bus_ExpenseChgRate::GetBus_ExpenseChgRate(Collection &coll, const QString &feeNo, const QString &erid)
{
    clearError();
    return loadInto(coll, GetSql(feeNo, erid, QString(), QString()));
}

// The rate for one unit: a rate of 650 quoted for 100 units gives 6.5. A missing value or a norm
// of 0 gives nullopt, so there is no division by zero.
std::optional<Decimal> Bus_ExpenseChgRate::pairRate() const
{
    const auto norm = NormValue();
    const auto rate = RateofExchangeValue();
    if (!norm || !rate || norm->isZero())
        return std::nullopt;
    // Rates keep eight decimals.
    return rate->divide(*norm, 8);
}

const TableDef &bus_expensectl::Table()
{
    static const TableDef def("bus_expensectl", Columns);
    return def;
}

bus_expensectl::bus_expensectl() : Record(Table()) { dr = ModeNormal; }

// Lets the database function do the work as a soft step, so a failure leaves the caller's
// transaction usable. True only says that the call ran; what the function returned is not looked
// at.
bool AutoExchgRate(const QString &feeNo, const QDate &day, db::DbError *error)
{
    if (!IsConnected()) {
        if (error)
            *error = {QStringLiteral("08003"), kNoConnection};
        return false;
    }
    return feeSoftStep([&] {
        return Db().query(QStringLiteral("SELECT autoexchgrate(?, ?::date)"),
                          {feeNo, day.toString(QStringLiteral("yyyy-MM-dd"))})
            .has_value();
    }, error);
}

bool bus_expense::ReleaseFromBill(const QString &accountId, const QString &feeNo)
{
    ColumnValues filters{{QStringLiteral("AccountID"), accountId}};
    // Without a fee number every fee on the bill is released.
    if (!feeNo.isEmpty())
        filters.emplace_back(QStringLiteral("ExpenseID"), feeNo);
    return UpdateWhere({{QStringLiteral("AccountID"), QString()}}, filters);
}

// Writes the bill's number into the fees, or empties it again. Taking off also requires that the
// fee still carries this bill's number, so a fee that has moved to another bill keeps its new one.
// Both statements take the bill first and the list second.
bool bus_expense::MarkBill(const QString &accountId, const QStringList &feeNos, bool onBill)
{
    clearError();
    if (feeNos.isEmpty())
        return true;
    if (!IsConnected())
        return refuse(kNoConnection);
    const QString list = db::arrayValue(feeNos);
    const bool ok = onBill
        ? core::ExecuteTold(Table(),
                            QStringLiteral("UPDATE bus_expense SET accountid = ? WHERE expenseid = ANY (CAST(? AS citext[]))"),
                            {accountId, list}, {QStringLiteral("AccountID")})
        : core::ExecuteTold(Table(),
                            QStringLiteral("UPDATE bus_expense SET accountid = '' WHERE accountid = ?"
                                           " AND expenseid = ANY (CAST(? AS citext[]))"),
                            {accountId, list}, {QStringLiteral("AccountID")});
    return ok || failWithDbError();
}

// Locks the jobs of the given fees and then the fees, for use at the start of a write that touches
// several of them. The locks last until the caller's transaction ends, so one must be open.
// Numbers without a row are passed over in silence. The fees are always locked for update; jobs
// only decides how the job rows are held.
bool bus_expense::LockInOrder(const QStringList &feeNos, JobRows jobs, const QString &accountId)
{
    clearError();
    if (!IsConnected())
        return refuse(kNoConnection);
    QStringList fees = feeNos;
    if (!accountId.isEmpty()) {
        // A bill's fees are found both by the number they carry and by the bill's lines, so that a
        // fee known to just one of the two is locked as well.
        const auto rs = Db().query(QStringLiteral("SELECT expenseid FROM bus_expense WHERE accountid = ?"
                                                  " UNION SELECT expenseid FROM bus_accountdetail WHERE accountid = ?"),
                                   {accountId, accountId});
        if (!rs)
            return failWithDbError();
        for (int r = 0; r < rs->recordCount(); ++r)
            fees << rs->at(r, 0).toString();
    }
    if (fees.isEmpty())
        return true;
    const QString list = db::arrayValue(fees);
    const QString mode = jobs == JobRows::Updated ? QStringLiteral("UPDATE") : QStringLiteral("SHARE");
    // Both statements sort by the bytes of the key. With each caller taking the rows in this one
    // order, jobs before fees, two of them can wait for each other in turn but not in a circle.
    if (!Db().query(QStringLiteral("SELECT 1 FROM a_gzzb WHERE ywlsh IN (SELECT consigncode FROM bus_expense"
                                   " WHERE expenseid = ANY (CAST(? AS citext[])))"
                                   " ORDER BY ywlsh::text COLLATE \"C\" FOR ") + mode,
                    {list})
        || !Db().query(QStringLiteral("SELECT 1 FROM bus_expense WHERE expenseid = ANY (CAST(? AS citext[]))"
                                      " ORDER BY expenseid::text COLLATE \"C\" FOR UPDATE"),
                       {list}))
        return failWithDbError();
    return true;
}

// Gives the job numbers of the fees, each once and sorted; fees without a job number add nothing.
// jobs is emptied first, so after a failure it holds no old numbers.
bool bus_expense::JobsOf(const QStringList &feeNos, QStringList &jobs)
{
    clearError();
    jobs.clear();
    if (feeNos.isEmpty())
        return true;
    if (!IsConnected())
        return refuse(kNoConnection);
    const auto rs = Db().query(QStringLiteral("SELECT DISTINCT consigncode::text FROM bus_expense"
                                              " WHERE expenseid = ANY (CAST(? AS citext[])) AND trim(consigncode) <> ''"
                                              " ORDER BY 1"),
                               {db::arrayValue(feeNos)});
    if (!rs)
        return failWithDbError();
    for (int r = 0; r < rs->recordCount(); ++r)
        jobs << rs->at(r, 0).toString().trimmed();
    return true;
}

VT_REGISTER_RECORD_TABLE(bus_expense)
VT_REGISTER_RECORD_TABLE(Info_ExpenseType)
VT_REGISTER_RECORD_TABLE(Bus_ExpenseChgRate)
VT_REGISTER_RECORD_TABLE(bus_expensectl)
// Currency, rate, quantity, price and amount make the fee's figure; the
// commission is made from the amount.
VT_MONEY_GROUP(bus_expense, "ExpenseCurrID", "rate", "Amount", "UnitPrice", "ExpenseSum", "CommisionProportion",
               "Commision")

} // namespace vt::fees
