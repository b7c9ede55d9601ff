/*
 * Turns search values into SQL for sales reports, their lines, fee links and numbered rates, and
 * fills keyed collections with the rows. The Get methods clear the last error, let GetSql build
 * the statement and pass it to the base loader; fee links walk the recordset here because their
 * key has two parts. Reports, lines and links are deleted by setting a flag, whereas a rate goes
 * through the base delete with no flag in its table definition.
 */
#include "client/fees/SalesReportRecords.h"

#include "client/core/DeskWrites.h"
#include "client/core/LoginSession.h"

namespace vt::fees {

using namespace core;

namespace {
// Part of the link table's definition, so the base DeleteByID sets DelFlag to 1 there and leaves
// the row in place.
const SoftDelete kSalesDelFlag{"DelFlag", "1"};
} // namespace

// ---------------------------------------------------------------- Bus_SalesReport

const TableDef &Bus_SalesReport::Table()
{
    // Built on the first call and kept for the whole run, so the returned reference stays valid
    // for every record bound to it.
    static const TableDef def("Bus_SalesReport", Columns);
    return def;
}

Bus_SalesReport::Bus_SalesReport() : Record(Table()) {}

// An empty code gives false with no error set, since clearError has just run; a missing connection
// or a failed update ends in failWithDbError instead.
bool Bus_SalesReport::DeleteByID(const QString &salesCode)
{
    clearError();
    if (salesCode.trimmed().isEmpty())
        return false;
    // The header and its lines keep a deleted flag the classes do not carry.
    return (IsConnected()
            && ExecuteTold(Table(), QStringLiteral("UPDATE bus_salesreport SET delflag = 1 WHERE salescode = ?"), {salesCode},
                           {QStringLiteral("delflag")}))
        || failWithDbError();
}

// Conditions and parameters are appended in pairs, so the placeholders and st.params keep one
// order. Code S1 with job J1 gives "a.SalesCode = ? AND b.ConsignCode = ?" with S1, J1; with both
// empty there is no WHERE and every report is selected. Trimming only decides whether a value
// counts as empty: the parameter is sent untrimmed.
SqlStatement Bus_SalesReport::GetSql(const QString &salesCode, const QString &jobNumber) const
{
    QStringList cols;
    // The alias keeps a column name that buss_consignbill also has from being ambiguous once the
    // join is added.
    for (const auto &c : Table().columns)
        cols << QStringLiteral("a.") + c.name;
    SqlStatement st;
    st.text = QStringLiteral("SELECT ") + cols.join(QStringLiteral(", ")) + QStringLiteral(" FROM Bus_SalesReport a");
    QStringList conditions;
    if (!salesCode.trimmed().isEmpty()) {
        conditions << QStringLiteral("a.SalesCode = ?");
        st.params << salesCode;
    }
    if (!jobNumber.trimmed().isEmpty()) {
        // A job finds the reports its consignment notes were made from.
        st.text += QStringLiteral(" INNER JOIN buss_consignbill b ON a.salescode = b.salecode");
        conditions << QStringLiteral("b.ConsignCode = ?");
        st.params << jobNumber;
    }
    if (!conditions.isEmpty())
        st.text += QStringLiteral(" WHERE ") + conditions.join(QStringLiteral(" AND "));
    return st;
}

bool Bus_SalesReport::GetBus_SalesReport(Collection &coll, const QString &salesCode, const QString &jobNumber)
{
    clearError();
    return loadInto(coll, GetSql(salesCode, jobNumber));
}

// ---------------------------------------------------------------- Bus_SalesReportSF

const TableDef &Bus_SalesReportSF::Table()
{
    static const TableDef def("Bus_SalesReportSF", Columns);
    return def;
}

Bus_SalesReportSF::Bus_SalesReportSF() : Record(Table()) {}

bool Bus_SalesReportSF::DeleteByID(const QString &codeId)
{
    clearError();
    if (codeId.trimmed().isEmpty())
        return false;
    // The number arrives as text and codeid is a bigint, hence the cast; text that is no number
    // makes the statement fail.
    return (IsConnected()
            && ExecuteTold(Table(), QStringLiteral("UPDATE bus_salesreportsf SET delflag = 1 WHERE codeid = CAST(? AS bigint)"),
                           {codeId}, {QStringLiteral("delflag")}))
        || failWithDbError();
}

SqlStatement Bus_SalesReportSF::GetSql(const QString &codeId, const QString &salesCode, const QString &payType) const
{
    return selectWhere({{CodeIDCol, codeId}, {SalesCodeCol, salesCode}, {PayTypeCol, payType}});
}

bool Bus_SalesReportSF::GetBus_SalesReportSF(Collection &coll, const QString &codeId, const QString &salesCode,
                                             const QString &payType)
{
    clearError();
    return loadInto(coll, GetSql(codeId, salesCode, payType));
}

// ---------------------------------------------------------------- Bus_ExpenseSalesReport

const TableDef &Bus_ExpenseSalesReport::Table()
{
    static const TableDef def("Bus_ExpenseSalesReport", Columns, kSalesDelFlag);
    return def;
}

Bus_ExpenseSalesReport::Bus_ExpenseSalesReport() : Record(Table()) {}

bool Bus_ExpenseSalesReport::DeleteByID(const QString &expenseId, const QString &codeId)
{
    // The values stand in the order of the key columns, ExpenseID before CodeID.
    return Record::DeleteByID(QStringList{expenseId, codeId});
}

SqlStatement Bus_ExpenseSalesReport::GetSql(const QString &expenseId, const QString &codeId) const
{
    return selectWhere({{ExpenseIDCol, expenseId}, {CodeIDCol, codeId}});
}

QString Bus_ExpenseSalesReport::linkKey(const QString &expenseId, const QString &codeId)
{
    // Without the control character between them, E1 with 23 and E12 with 3 would both become
    // "E123".
    return expenseId + QChar(0x1f) + codeId;
}

bool Bus_ExpenseSalesReport::GetBus_ExpenseSalesReport(Collection &coll, const QString &expenseId,
                                                       const QString &codeId)
{
    clearError();
    coll.clear();
    if (!IsConnected()) {
        setError(QStringLiteral("08003"), QStringLiteral("数据库未连接"));
        return false;
    }
    const SqlStatement st = GetSql(expenseId, codeId);
    auto rs = Db().query(st.text, st.params);
    if (!rs)
        return failWithDbError();
    // Finding no links is a success: the collection stays empty and the result is true.
    if (rs->recordCount() == 0) {
        NoData(Table().name);
        return true;
    }
    for (rs->moveFirst(); !rs->eof(); rs->moveNext()) {
        Bus_ExpenseSalesReport link;
        link.Db2Obj(*rs);
        // add refuses a key already present. The read then stops with false, and the links added
        // before it remain in the collection.
        if (!coll.add(linkKey(link.ExpenseID(), link.CodeID()), link)) {
            setError(QStringLiteral("23505"), QStringLiteral("关键字重复: ") + link.ExpenseID() + QLatin1Char('/')
                                                   + link.CodeID());
            return false;
        }
    }
    return true;
}

// ---------------------------------------------------------------- bus_StatAgeRate

const TableDef &bus_StatAgeRate::Table()
{
    static const TableDef def("bus_StatAgeRate", Columns);
    return def;
}

bus_StatAgeRate::bus_StatAgeRate() : Record(Table()) {}

bool bus_StatAgeRate::DeleteByID(const QString &erid) { return Record::DeleteByID(QStringList{erid}); }

SqlStatement bus_StatAgeRate::GetSql(const QString &erid) const { return selectWhere({{ERIDCol, erid}}); }

bool bus_StatAgeRate::Getbus_StatAgeRate(Collection &coll, const QString &erid)
{
    clearError();
    return loadInto(coll, GetSql(erid));
}

bool bus_StatAgeRate::ObjToDb(bus_StatAgeRate &obj)
{
    clearError();
    // An empty number would go in as 0: a rate of nothing is no rate.
    for (int c : {int(NormCol), int(RateofExchangeCol)}) {
        // Blanks alone count as empty, but a typed 0 passes. The base is checked first, so with
        // both fields empty the message names only that one.
        if (obj.value(c).trimmed().isEmpty()) {
            setError(QStringLiteral("refused"),
                     QString::fromUtf8(Columns[c].caption) + QStringLiteral("不能为空"));
            return false;
        }
    }
    // The Record:: prefix is needed: a plain ObjToDb(obj) would pick this same overload and call
    // itself without end.
    return Record::ObjToDb(obj);
}

VT_REGISTER_RECORD_TABLE(Bus_SalesReport)
VT_REGISTER_RECORD_TABLE(Bus_SalesReportSF)
VT_REGISTER_RECORD_TABLE(Bus_ExpenseSalesReport)
VT_REGISTER_RECORD_TABLE(bus_StatAgeRate)

} // namespace vt::fees
