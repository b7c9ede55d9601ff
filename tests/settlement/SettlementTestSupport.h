#pragma once
// What the settlement tests share: the two written-off sums checked against
// the live write-off lines, straight from the tables.
#include "tests/fees/FeeTestSupport.h"
#include "client/core/SpreadCellRoutines.h"
#include "client/settlement/BillRecords.h"
#include "client/settlement/WriteOffRoutines.h"

#include <QDate>
#include <QStringList>

namespace vt::test {

// Every fee and receipt whose sum is NULL, differs from its live lines or
// lies beyond its amount; empty when both rules hold everywhere.
inline QStringList settlementFaults()
{
    QStringList faults;
    auto fees = core::Db().query(QStringLiteral(
        "SELECT x.expenseid, x.apportionamount, x.s FROM (SELECT e.expenseid, e.apportionamount, e.expensesum, "
        "coalesce((SELECT sum(a.expenseappamount) FROM bus_apportion a WHERE a.expenseid = e.expenseid "
        "AND a.delflag = 0), 0) AS s FROM bus_expense e) x "
        "WHERE x.apportionamount IS NULL OR x.apportionamount <> x.s OR abs(x.s) > abs(x.expensesum) "
        "OR (x.s <> 0 AND sign(x.s) <> sign(x.expensesum))"));
    auto incomes = core::Db().query(QStringLiteral(
        "SELECT x.aid, x.apportionamount, x.s FROM (SELECT i.aid, i.apportionamount, i.incomeamount, "
        "coalesce((SELECT sum(a.incomeappamount) FROM bus_apportion a WHERE a.bus_aid = i.aid "
        "AND a.delflag = 0), 0) AS s FROM bus_income i) x "
        "WHERE x.apportionamount IS NULL OR x.apportionamount <> x.s OR abs(x.s) > abs(coalesce(x.incomeamount, 0)) "
        "OR (x.s <> 0 AND sign(x.s) <> sign(x.incomeamount))"));
    if (!fees || !incomes)
        return {QStringLiteral("query failed: ") + core::Db().lastError().message};
    for (fees->moveFirst(); !fees->eof(); fees->moveNext())
        faults << QStringLiteral("fee %1: %2 vs %3").arg(fees->text(QStringLiteral("expenseid")),
                                                         fees->text(QStringLiteral("apportionamount")),
                                                         fees->text(QStringLiteral("s")));
    for (incomes->moveFirst(); !incomes->eof(); incomes->moveNext())
        faults << QStringLiteral("receipt %1: %2 vs %3").arg(incomes->text(QStringLiteral("aid")),
                                                             incomes->text(QStringLiteral("apportionamount")),
                                                             incomes->text(QStringLiteral("s")));
    return faults;
}

// A 收入 receipt of the party dated today, saved; its number, empty when refused.
inline QString saveReceipt(const QString &party, const QString &currency, const QString &amount)
{
    settlement::Bus_Income r;
    r.setIncomeType(QStringLiteral("收入"));
    r.setBalanceCoID(party);
    r.setCurrID(currency);
    r.setIncomeAmount(amount);
    r.setOccurDate(QDate::currentDate().toString(Qt::ISODate));
    return r.ObjToDb(r) ? r.AID() : QString();
}

// A live bill of the job, party and currency with these fees on it, saved
// through its record classes; empty when done, else why not.
inline QString saveBill(const QString &bill, const QString &job, const QString &party, const QString &currency,
                        const QStringList &fees)
{
    db::Transaction tx(core::Db());
    if (!tx.started())
        return core::Db().lastError().message;
    settlement::Bus_Account header;
    if (!(header.setAccountID(bill) && header.setConsignCode(job) && header.setAccountCurr(currency)
          && header.setAccountType(QStringLiteral("我方应收")) && header.setBalanceCoNo(party)
          && header.setBalanceCo(QStringLiteral("单位") + party)
          && header.setOperatorDate(QDate::currentDate().toString(Qt::ISODate))))
        return QStringLiteral("bill not set");
    if (!header.ObjToDb(header))
        return header.lastError().message;
    for (const QString &fee : fees) {
        settlement::Bus_AccountDetail line;
        if (!(line.setAccountID(bill) && line.setExpenseID(fee) && line.setBDelFlag(QStringLiteral("0"))))
            return QStringLiteral("line not set");
        if (!line.ObjToDb(line))
            return line.lastError().message;
    }
    return tx.commit() ? QString() : core::Db().lastError().message;
}

// A write-off line of the receipt on the fee, straight into the table; its
// number.
inline QString writeOffLine(const QString &receipt, const QString &fee, const QString &feePart, const QString &paid)
{
    return feeValue(QStringLiteral("INSERT INTO bus_apportion (expenseid, bus_aid, expenseappamount, incomeappamount,"
                                   " exchangerate, delflag, apportiondate) VALUES (?, ?::integer, ?::numeric, ?::numeric,"
                                   " 1, 0, now()) RETURNING aid::text"),
                    {fee, receipt, feePart, paid});
}

// Every row's text in the grid column bound to the field.
inline QStringList column(spread::SpreadGrid *g, const QString &field)
{
    QStringList out;
    for (int r = 1; r <= g->MaxRows(); ++r)
        out << core::GetSpreadCellByField(g, r, field).trimmed();
    return out;
}

} // namespace vt::test

Q_DECLARE_METATYPE(vt::settlement::WriteOffColour)
