/*
 * Stores receipts and the write-off lines that set them against fees, and reads both back by
 * filter. A save goes two ways: an object without a usable number is inserted, a numbered one goes
 * through the base record's save. Voiding a receipt and cancelling a line set delflag and keep the
 * row. Cancelling must also bring the sums of the fees and receipts concerned up to date, so the
 * flag and the recomputation share one transaction, and a database refusal is turned into a
 * clerk's message only after that transaction has ended. Methods report failure by returning
 * false, in most cases with the error kept on the record.
 */
#include "client/settlement/IncomeRecords.h"
#include "client/core/DeskWrites.h"
#include "client/core/DocumentLines.h"
#include "client/core/MoneyGroups.h"

#include "client/core/LoginSession.h"
#include "client/settlement/SettlementLookups.h"

#include <optional>

namespace vt::settlement {

using namespace core;

namespace {

const QString kIncomeNoConnection = QStringLiteral("数据库连接未打开");

// Adds the condition and its value together, so the question marks in the text and the parameters
// keep the same number and order. A blank value drops the filter altogether; otherwise the value
// is bound as given, outer spaces included.
void addIncomeCondition(SqlStatement &st, QStringList &conditions, const QString &condition, const QString &value)
{
    if (value.trimmed().isEmpty())
        return;
    conditions << condition;
    st.params << value;
}

// The table, conditions and order go into the text as they are, so they must be fixed texts from
// the code; typed values travel as parameters. With no condition the whole table is selected.
QString incomeSelectText(const QString &table, const QStringList &conditions, const QString &order)
{
    QString text = QStringLiteral("SELECT * FROM ") + table;
    if (!conditions.isEmpty())
        text += QStringLiteral(" WHERE ") + conditions.join(QStringLiteral(" AND "));
    return text + QStringLiteral(" ORDER BY ") + order;
}

// A key typed into a number column: digits only, so that a stray text
// finds nothing instead of failing the statement.
bool isWholeNumber(const QString &text)
{
    bool ok = false;
    // Outer spaces are ignored and a leading sign passes: " 12 " and "-1" count as whole numbers,
    // while "12a", an empty text and a number beyond 64 bits do not.
    text.trimmed().toLongLong(&ok);
    return ok;
}

} // namespace

// ---------------------------------------------------------------- Bus_Income

const TableDef &Bus_Income::Table()
{
    // Built once, on the first call, and shared by every object of the class. The soft delete
    // names the column and value that mark a voided receipt.
    static const TableDef def("Bus_Income", Columns, SoftDelete{"DelFlag", "1"});
    return def;
}

Bus_Income::Bus_Income() : Record(Table()) {}

// Returning false lets a check record its reason and end the method in one statement.
// failWithDbError is the counterpart for errors that come from the database itself.
bool Bus_Income::refuse(const QString &reason) const
{
    setError(QStringLiteral("refused"), reason);
    return false;
}

bool Bus_Income::DeleteByID(const QString &aid)
{
    clearError();
    // An empty number ends here with the error cleared, so the caller gets false without a reason
    // to show.
    if (aid.isEmpty())
        return false;
    if (!IsConnected())
        return refuse(kIncomeNoConnection);
    if (!isWholeNumber(aid))
        return refuse(QStringLiteral("收付编号无效: ") + aid);
    // The lock, the check and the update need one transaction: the row lock from FOR UPDATE lasts
    // until it ends, so no other desk can void the receipt between the check and the write.
    db::Transaction tx(Db());
    if (!tx.started())
        return failWithDbError();
    // The receipt as it is now, held: one voided on another desk meanwhile
    // is said so, not voided "again".
    const auto rs = Db().query(QStringLiteral("SELECT delflag FROM bus_income WHERE aid = ?::integer FOR UPDATE"),
                               {aid.trimmed()});
    if (!rs)
        return failWithDbError();
    if (rs->eof())
        return refuse(QStringLiteral("收支 %1 已不存在，未作废任何收支！").arg(aid.trimmed()));
    if (rs->text(QStringLiteral("delflag")).trimmed() == QLatin1String("1"))
        return refuse(QStringLiteral("收支 %1 已被其他用户作废，其核销已随之取消，本次未再作废！").arg(aid.trimmed()));
    if (!ExecuteTold(Table(), QStringLiteral("UPDATE bus_income SET delflag = 1 WHERE aid = ?::integer"), {aid.trimmed()},
                     {QStringLiteral("delflag")}))
        return failWithDbError();
    if (!tx.commit())
        return failWithDbError();
    return true;
}

// Inserts obj, learns its number from the same statement, then turns obj into a loaded record. The
// number is also kept in m_insertedAid, which is cleared first so that a failed insert cannot
// leave an earlier receipt's number there.
bool Bus_Income::insertReturningAid(Bus_Income &obj)
{
    QStringList cols, marks;
    QVariantList params;
    for (int i = 0; i < ColumnCount; ++i) {
        const auto &c = Table().columns[size_t(i)];
        // Identity columns get their value from the database and NotWritten ones are left to it,
        // so neither may appear in the column list.
        if (c.has(Identity) || c.has(NotWritten))
            continue;
        cols << c.name;
        marks << QStringLiteral("?");
        const QString v = obj.value(i);
        // A filled value is bound as it is. When empty, IncomeType and the columns that refuse
        // NULL get "0" or an empty text, by column type; the other columns get a typed NULL.
        if (!v.isEmpty())
            params << v;
        else if (i == IncomeTypeCol || !c.nullable)
            // An empty type, party or method is an empty text; an empty sum 0.
            params << (isNumberType(c.type) ? QStringLiteral("0") : QString(QLatin1String("")));
        else
            params << QVariant(QMetaType::fromType<QString>());
    }
    // In a transaction of its own (when not in the caller's), so that the
    // number drawn is known even when the commit's answer is lost.
    m_insertedAid.clear();
    std::optional<db::Transaction> tx;
    if (!Db().inTransaction()) {
        tx.emplace(Db());
        if (!tx->started())
            return failWithDbError();
    }
    const QVariant aid = Db().scalar(QStringLiteral("INSERT INTO bus_income (%1) VALUES (%2) RETURNING aid")
                                         .arg(cols.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))),
                                     params);
    if (!aid.isValid())
        return failWithDbError();
    m_insertedAid = aid.toString();
    NoteRowWritten(Table(), {m_insertedAid}, {}, &obj);
    // Inside a caller's transaction tx is empty and nothing is committed here: the receipt then
    // stands or falls with the caller's commit.
    if (tx && !tx->commit())
        return failWithDbError();
    // The object is the stored receipt now: a second save updates it. Read
    // back for the server's stamps; a read that fails does not undo the
    // save: the values written are the stored ones.
    IncomeFilter f;
    f.aid = aid.toString();
    const SqlStatement st = GetSql(f);
    auto rs = Db().query(st.text, st.params);
    if (rs && !rs->eof()) {
        rs->moveFirst();
        obj.Db2Obj(*rs);
        return true;
    }
    // Without a read-back, a one-row recordset is made from the values in hand plus the new
    // number, names and values in the table's column order. Db2Obj then takes it just as it would
    // a row from the database.
    QStringList names;
    std::vector<QVariant> values;
    for (int i = 0; i < ColumnCount; ++i) {
        names << Table().columns[size_t(i)].name;
        values.push_back(i == AIDCol ? aid.toString() : obj.value(i));
    }
    obj.Db2Obj(db::Recordset(names, std::move(values)));
    return true;
}

// Returns the reason a receipt may not be saved, empty when it may. It can also change obj: an
// amount with more than two decimals is replaced by its rounded value, so the save must come after
// this call.
QString Bus_Income::SaveRefusal(Bus_Income &obj)
{
    // A new receipt, or the values this save changes: a stored row's other
    // columns are not judged again (a remark of an old receipt can be fixed).
    const auto judged = [&obj](int column) { return !obj.isLoadedRow() || obj.isChanged(column); };
    if (judged(BalanceCoIDCol) && obj.BalanceCoID().trimmed().isEmpty())
        return QStringLiteral("结算单位不能为空!");
    if (judged(CurrIDCol) && obj.CurrID().trimmed().isEmpty())
        return QStringLiteral("币种不能为空!");
    if (!judged(IncomeAmountCol))
        return QString();
    // Money is kept in cents: the amount is rounded first, so 0.000000001
    // is refused as 0 is, and never stored as a receipt of nothing.
    const auto amount = obj.IncomeAmountValue();
    if (!amount)
        return QStringLiteral("金额不能为空!");
    // Rounding half away from zero turns 0.004 into 0, which is refused, 0.005 into 0.01 and
    // -12.345 into -12.35. Negative amounts are accepted.
    const Decimal inCents = amount->round(2, RoundingMode::HalfAwayFromZero);
    if (inCents.isZero())
        return QStringLiteral("金额不能为0!");
    if (inCents != *amount) {
        // The mode is switched just for this one setter call and then put back, so the caller
        // finds obj in the mode it had set.
        const qint16 mode = obj.dr;
        obj.dr = ModeDefaults;
        obj.setIncomeAmount(inCents.toString());
        obj.dr = mode;
    }
    return QString();
}

bool Bus_Income::ObjToDb(Bus_Income &obj)
{
    clearError();
    if (!IsConnected())
        return refuse(kIncomeNoConnection);
    // A receipt flagged as voided is not judged, so one with an empty party or amount can still be
    // written.
    if (obj.DelFlag().trimmed() != QLatin1String("1")) {
        if (const QString m = SaveRefusal(obj); !m.isEmpty()) {
            if (&obj != this)
                obj.setError(QStringLiteral("refused"), m);
            return refuse(m);
        }
    }
    bool ok = false;
    // This object's own number picks the path, while obj supplies the values; the two may be the
    // same object.
    const QString key = AID().trimmed();
    if (key.isEmpty() || !isWholeNumber(key)) {
        ok = insertReturningAid(obj);
    } else {
        // A receipt as loaded is written only while the row is still there,
        // live, and holds what this desk loaded; a new object never writes
        // over a stored number.
        ok = obj.Record::ObjToDb(obj);
        if (!ok)
            setError(obj.lastError().code, obj.lastError().message);
    }
    // The error has already been copied to this object, so the caller reads the outcome here and
    // obj keeps none of its own.
    if (&obj != this)
        obj.clearError();
    return ok;
}

// Voided receipts are selected too, as no condition looks at DelFlag. Both ends of the date and
// amount ranges are included; the dates are compared as timestamps, so a bare day as dateTo means
// its midnight.
SqlStatement Bus_Income::GetSql(const IncomeFilter &f) const
{
    SqlStatement st;
    QStringList c;
    addIncomeCondition(st, c, QStringLiteral("AID = ?::integer"), f.aid);
    addIncomeCondition(st, c, QStringLiteral("IncomeType = ?"), f.incomeType);
    addIncomeCondition(st, c, QStringLiteral("BalanceCoID = ?"), f.balanceCoId);
    addIncomeCondition(st, c, QStringLiteral("BalanceManner = ?"), f.balanceManner);
    addIncomeCondition(st, c, QStringLiteral("OccurDate >= ?::timestamp"), f.dateFrom);
    addIncomeCondition(st, c, QStringLiteral("OccurDate <= ?::timestamp"), f.dateTo);
    addIncomeCondition(st, c, QStringLiteral("CurrID = ?"), f.currency);
    addIncomeCondition(st, c, QStringLiteral("IncomeAmount >= ?::numeric"), f.amountFrom);
    addIncomeCondition(st, c, QStringLiteral("IncomeAmount <= ?::numeric"), f.amountTo);
    st.text = incomeSelectText(QStringLiteral("Bus_Income"), c, QStringLiteral("AID"));
    return st;
}

bool Bus_Income::GetBus_Income(Collection &coll, const IncomeFilter &filter)
{
    clearError();
    if (!IsConnected())
        return refuse(kIncomeNoConnection);
    // A number that cannot exist is an empty result, not an error: the collection is emptied and
    // the call succeeds.
    if (!filter.aid.trimmed().isEmpty() && !isWholeNumber(filter.aid)) {
        coll.clear();
        NoData(Table().name);
        return true;
    }
    return loadInto(coll, GetSql(filter));
}

// False has two meanings: with message filled, live write-off lines still use the receipt; with
// message untouched, the check itself failed and the record's error says why. Cancelled lines do
// not count.
bool Bus_Income::ChkWhetherCanDel(const QString &aid, QString &message) const
{
    clearError();
    if (!IsConnected())
        return refuse(kIncomeNoConnection);
    if (!isWholeNumber(aid))
        return refuse(QStringLiteral("收付编号无效: ") + aid);
    const QVariant n = Db().scalar(QStringLiteral("SELECT count(*) FROM bus_apportion WHERE bus_aid = ?::integer "
                                                  "AND delflag = 0"),
                                   {aid.trimmed()});
    if (!n.isValid())
        return failWithDbError();
    if (n.toLongLong() > 0) {
        message = QStringLiteral("该收入已经核销，不能删除");
        return false;
    }
    return true;
}

// ---------------------------------------------------------------- Bus_Apportion

const TableDef &Bus_Apportion::Table()
{
    static const TableDef def("Bus_Apportion", Columns, SoftDelete{"DelFlag", "1"});
    return def;
}

Bus_Apportion::Bus_Apportion() : Record(Table()) {}

bool Bus_Apportion::refuse(const QString &reason) const
{
    setError(QStringLiteral("refused"), reason);
    return false;
}

// Cancels the lines that match all the keys given, so a receipt number alone cancels every line of
// that receipt, and adding a fee number narrows it to that fee.
bool Bus_Apportion::DeleteByID(const QString &aid, const QString &expenseId, const QString &busAid)
{
    clearError();
    QStringList c;
    QVariantList params;
    if (!aid.isEmpty()) {
        c << QStringLiteral("aid = ?::bigint");
        params << aid.trimmed();
    }
    if (!expenseId.isEmpty()) {
        c << QStringLiteral("expenseid = ?");
        params << expenseId;
    }
    if (!busAid.isEmpty()) {
        c << QStringLiteral("bus_aid = ?::integer");
        params << busAid.trimmed();
    }
    // Without a key the update below would have no condition to limit it, so the call stops before
    // any statement is built.
    if (c.isEmpty())
        return false;
    if (!IsConnected())
        return refuse(kIncomeNoConnection);
    if ((!aid.isEmpty() && !isWholeNumber(aid)) || (!busAid.isEmpty() && !isWholeNumber(busAid)))
        return refuse(QStringLiteral("核销编号无效"));
    // The work sits in a lambda so that tx is gone before explainCancelRefusal runs its queries;
    // PostgreSQL accepts no further queries in a transaction that has failed.
    const bool ok = [&] {
        db::Transaction tx(Db());
        if (!tx.started())
            return failWithDbError();
        // Only a cancel aimed at one line by its number, without a receipt number, is checked for
        // a line already cancelled or gone.
        if (!aid.isEmpty() && busAid.isEmpty() && !lockLiveLine(aid))
            return false;
        if (!ExecuteTold(Bus_Apportion::Table(),
                         QStringLiteral("UPDATE bus_apportion SET delflag = 1 WHERE ") + c.join(QStringLiteral(" AND ")), params,
                         {QStringLiteral("delflag")}))
            return failWithDbError();
        // The recomputation must follow the update, inside the same transaction: it then sees the
        // lines as cancelled, and if it fails the flags are not committed either.
        if (!cmnUpdateAmortize(aid, expenseId, busAid))
            return false;
        if (!tx.commit())
            return failWithDbError();
        return true;
    }();
    if (!ok)
        explainCancelRefusal(c.join(QStringLiteral(" AND ")), params);
    return ok;
}

// Replaces the database error of a failed cancel with a message for the clerk. Codes not handled
// here keep the error already recorded.
void Bus_Apportion::explainCancelRefusal(const QString &condition, const QVariantList &params) const
{
    // The database's own words name its checks; the clerk gets what the
    // cancel would have left and what to do instead (the transaction is
    // over: what is read is the state before the cancel).
    const QString code = lastError().code;
    if (code == u"VTS02") {
        // For each receipt touched, rest is the sum of its live lines without those being
        // cancelled. The condition stands twice in the text, so its parameters are passed twice.
        const auto rs = Db().query(
            QStringLiteral("SELECT i.aid, coalesce(i.incomeamount, 0) AS amount,"
                           " coalesce((SELECT sum(o.incomeappamount) FROM bus_apportion o"
                           "            WHERE o.bus_aid = i.aid AND o.delflag = 0"
                           "              AND o.aid NOT IN (SELECT aid FROM bus_apportion WHERE %1)), 0) AS rest"
                           " FROM bus_income i WHERE i.aid IN (SELECT bus_aid FROM bus_apportion WHERE %1 AND delflag = 0)"
                           " ORDER BY i.aid")
                .arg(condition),
            params + params);
        for (int r = 0; rs && r < rs->recordCount(); ++r) {
            const Decimal amount = Decimal::fromVariant(rs->at(r, 1)).value_or(Decimal(0));
            const Decimal rest = Decimal::fromVariant(rs->at(r, 2)).value_or(Decimal(0));
            const bool within = rest.isZero() || (rest.sign() == amount.sign() && rest.abs() <= amount.abs());
            // Receipts that stay in range are passed over while others follow; the last one is
            // named either way. The general message after the loop is therefore reached only when
            // the query failed or found no receipt.
            if (within && r + 1 < rs->recordCount())
                continue;
            refuse(QStringLiteral("取消后，收付编号 %1 余下的核销合计为 %2，超出其金额 %3 的范围，不能只取消这一部分核销。\n"
                                  "请同时取消该收付的其他核销记录。")
                       .arg(rs->at(r, 0).toString(), FormatMoney(rest.round(2, RoundingMode::HalfAwayFromZero)),
                            FormatMoney(amount.round(2, RoundingMode::HalfAwayFromZero))));
            return;
        }
        refuse(QStringLiteral("取消后收支的核销合计将超出其金额，不能只取消这一部分核销。\n请同时取消该收付的其他核销记录。"));
    } else if (code == u"VTS03") {
        // Several fees may be concerned; the lowest number in text order is named.
        const QVariant fee = Db().scalar(
            QStringLiteral("SELECT min(expenseid::text) FROM bus_apportion WHERE %1 AND delflag = 0").arg(condition), params);
        refuse(QStringLiteral("取消后，费用 %1 余下的核销合计将超出其金额，不能只取消这一部分核销。\n"
                              "请同时取消该费用的其他核销记录。")
                   .arg(fee.toString()));
    } else if (code == u"VTS05") {
        refuse(QStringLiteral("相关费用已被删除，不能取消核销。"));
    }
}

// Locks the line and its receipt and refuses when the line is gone or already cancelled. It must
// run inside the caller's transaction, since the locks last no longer than that. For an unknown
// line the first query finds no receipt, and the second one reports it.
bool Bus_Apportion::lockLiveLine(const QString &aid)
{
    // Receipt first, then the line: the order every write-off takes.
    const auto rs = Db().query(QStringLiteral("SELECT i.aid, i.delflag FROM bus_income i"
                                              " WHERE i.aid = (SELECT bus_aid FROM bus_apportion WHERE aid = ?::bigint)"
                                              " FOR UPDATE"),
                               {aid.trimmed()});
    if (!rs)
        return failWithDbError();
    const auto line = Db().query(QStringLiteral("SELECT delflag FROM bus_apportion WHERE aid = ?::bigint FOR UPDATE"),
                                 {aid.trimmed()});
    if (!line)
        return failWithDbError();
    if (line->eof())
        return refuse(QStringLiteral("该核销记录已不存在，未取消任何核销！"));
    if (line->text(QStringLiteral("delflag")).trimmed() == QLatin1String("1")) {
        // Both cases leave a cancelled line; the receipt's own flag tells whether it went with a
        // voided receipt or was cancelled by itself.
        if (!rs->eof() && rs->text(QStringLiteral("delflag")).trimmed() == QLatin1String("1"))
            return refuse(QStringLiteral("收支 %1 已被其他用户作废，该核销已随之取消，未再取消任何核销！")
                              .arg(rs->text(QStringLiteral("aid")).trimmed()));
        return refuse(QStringLiteral("该核销记录已被其他用户取消，未再取消任何核销！"));
    }
    return true;
}

bool Bus_Apportion::ObjToDb(Bus_Apportion &obj)
{
    clearError();
    if (!IsConnected())
        return refuse(kIncomeNoConnection);
    const QString key = AID().trimmed();
    bool ok = false;
    // A failed line leaves nothing behind in the caller's transaction.
    db::Transaction tx(Db());
    if (!tx.started())
        return failWithDbError();
    // "-1" also stands for a line not yet stored. It needs its own test because isWholeNumber
    // accepts it.
    if (key.isEmpty() || key == QLatin1String("-1") || !isWholeNumber(key)) {
        ok = insertObject(obj);
    } else {
        // A line as loaded saves against its loaded copy and is refused once
        // cancelled elsewhere; a new object never writes over a stored line.
        ok = obj.Record::ObjToDb(obj);
        if (!ok)
            setError(obj.lastError().code, obj.lastError().message);
    }
    if (ok && !tx.commit())
        ok = failWithDbError();
    if (&obj != this)
        obj.clearError();
    return ok;
}

// An empty delFlag selects live and cancelled lines alike; "0" gives the live ones only.
SqlStatement Bus_Apportion::GetSql(const QString &aid, const QString &expenseId, const QString &busAid,
                                   const QString &delFlag) const
{
    SqlStatement st;
    QStringList c;
    addIncomeCondition(st, c, QStringLiteral("AID = ?::bigint"), aid);
    addIncomeCondition(st, c, QStringLiteral("ExpenseID = ?"), expenseId);
    addIncomeCondition(st, c, QStringLiteral("Bus_AID = ?::integer"), busAid);
    addIncomeCondition(st, c, QStringLiteral("DelFlag = ?::smallint"), delFlag);
    st.text = incomeSelectText(QStringLiteral("Bus_Apportion"), c, QStringLiteral("AID"));
    return st;
}

bool Bus_Apportion::GetBus_Apportion(Collection &coll, const QString &aid, const QString &expenseId,
                                     const QString &busAid, const QString &delFlag)
{
    clearError();
    if (!IsConnected())
        return refuse(kIncomeNoConnection);
    if ((!aid.trimmed().isEmpty() && !isWholeNumber(aid)) || (!busAid.trimmed().isEmpty() && !isWholeNumber(busAid))) {
        coll.clear();
        NoData(Table().name);
        return true;
    }
    return loadInto(coll, GetSql(aid, expenseId, busAid, delFlag));
}

// Has the database recompute the sums of the fees and receipts behind the given keys. The most
// direct key wins on each side: the receipt number for receipts, the fee number for fees; a
// missing side is looked up through the lines. With only fee F1 given, the fees are F1 alone and
// the receipts are all those having a line for F1.
bool Bus_Apportion::cmnUpdateAmortize(const QString &aid, const QString &expenseId, const QString &busAid)
{
    clearError();
    if (aid.isEmpty() && expenseId.isEmpty() && busAid.isEmpty())
        return refuse(QStringLiteral("没有要重算的核销"));
    if (!IsConnected())
        return refuse(kIncomeNoConnection);
    QString receipts, fees;
    QVariantList receiptParams, feeParams;
    if (!busAid.isEmpty()) {
        receipts = QStringLiteral("ARRAY[?::integer]");
        receiptParams << busAid.trimmed();
    } else if (!aid.isEmpty()) {
        // These look-ups do not filter on delflag: a line cancelled just before must still lead to
        // its receipt and fee, or their sums would keep the cancelled amount.
        receipts = QStringLiteral("ARRAY(SELECT bus_aid FROM bus_apportion WHERE aid = ?::bigint)");
        receiptParams << aid.trimmed();
    } else {
        receipts = QStringLiteral("ARRAY(SELECT DISTINCT bus_aid FROM bus_apportion WHERE expenseid = ?)");
        receiptParams << expenseId;
    }
    if (!expenseId.isEmpty()) {
        fees = QStringLiteral("ARRAY[?::citext]");
        feeParams << expenseId;
    } else if (!busAid.isEmpty()) {
        fees = QStringLiteral("ARRAY(SELECT DISTINCT expenseid FROM bus_apportion WHERE bus_aid = ?::integer)");
        feeParams << busAid.trimmed();
    } else {
        fees = QStringLiteral("ARRAY(SELECT expenseid FROM bus_apportion WHERE aid = ?::bigint)");
        feeParams << aid.trimmed();
    }
    // Parameters are bound by position, and the fee array stands first in the call, so the fee
    // parameters must come first.
    const QVariantList params = feeParams + receiptParams;
    if (!Db().execute(QStringLiteral("SELECT settle_recompute(%1, %2)").arg(fees, receipts), params))
        return failWithDbError();
    return true;
}

// In the registrations below, bus_aid is the link from a line to its receipt's aid, the same one
// the queries above rely on.
VT_REGISTER_RECORD_TABLE(Bus_Income)
VT_REGISTER_RECORD_TABLE(Bus_Apportion)
// A line saved, added or removed moves its document's lines version.
VT_REGISTER_DOCUMENT_LINES(ReceiptLines, &Bus_Income::Table, &Bus_Apportion::Table, "bus_aid", "aid", "l.expenseid", "核销明细")
// A receipt's currency and amount; a write-off line's two sides, their rate
// and what the rate leaves over.
VT_MONEY_GROUP(Bus_Income, "CurrID", "IncomeAmount")
VT_MONEY_GROUP(Bus_Apportion, "ExpenseAppAmount", "ExpenseAppCurr", "IncomeAppAmount", "IncomeAppCurr", "ExchangeRate",
               "FinanceExpense", "ExchgGain", "ExchgoffsetGain")

} // namespace vt::settlement
