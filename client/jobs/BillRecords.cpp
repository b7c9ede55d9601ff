#include "client/jobs/BillRecords.h"

#include "client/core/DbRoutines.h"
#include "client/core/LoginState.h"
#include "platform/ui/Messages.h"

namespace vt::jobs {

using namespace core;

namespace {

void showBillError(const QString &text) { ui::showMessage(text, ui::Icon::Information, QStringLiteral("提示")); }

} // namespace

// The 53 columns of both bill tables. The key columns hold empty text rather
// than null, so that a bill is always found again under its key.
#define VT_BILL_COLUMNS(AWBNO_NULLABLE, AWBNO_FLAGS, HKGSMC_LENGTH, TDHWMS_LENGTH)                                     \
    {"AID",         "bigint",    19, 0, false, "AID", "0", Identity},                                                   \
    {"AWBNO",       "varchar",   50, 0, AWBNO_NULLABLE, "AWBNO", "", AWBNO_FLAGS},                                      \
    {"YWLSH",       "varchar",   50, 0, false, "业务流水号", "", Key},                                                  \
    {"FHRDM",       "varchar",   50, 0, true,  "发货人代码"},                                                           \
    {"FHRMC",       "varchar",  150, 0, true,  "发货人名称"},                                                           \
    {"FHRTD",       "varchar",  500, 0, true,  "发货人提单"},                                                           \
    {"SHRDM",       "varchar",   50, 0, true,  "收货人代码"},                                                           \
    {"SHRMC",       "varchar",   50, 0, true,  "收货人名称"},                                                           \
    {"SHRTD",       "varchar",  500, 0, true,  "收货人提单"},                                                           \
    {"TZRDM",       "varchar",   50, 0, true,  "通知人代码"},                                                           \
    {"TZRMC",       "varchar",  150, 0, true,  "通知人名称"},                                                           \
    {"TZRTD",       "varchar",  500, 0, true,  "通知人提单"},                                                           \
    {"DLRDM",       "varchar",   50, 0, true,  "代理人代码"},                                                           \
    {"DLRMC",       "varchar",  150, 0, true,  "代理人名称"},                                                           \
    {"DLRTD",       "varchar",  500, 0, true,  "代理人提单"},                                                           \
    {"TYPE1",       "smallint",   5, 0, true,  "类型"},                                                                 \
    {"TD_HB",       "varchar",   50, 0, true,  "航班"},                                                                 \
    {"TD_HC",       "varchar",   50, 0, true,  "航次"},                                                                 \
    {"TD_KHRQ",     "datetime",   8, 3, true,  "开航日期", "", DefaultToday},                                           \
    {"TD_HKGSDM",   "varchar",   50, 0, true,  "航空公司代码"},                                                         \
    {"TD_HKGSMC",   "varchar", HKGSMC_LENGTH, 0, true, "航空公司名称"},                                                 \
    {"TD_ZYGDM",    "varchar",   50, 0, true,  "装运港代码"},                                                           \
    {"TD_ZYGMC",    "varchar",   50, 0, true,  "装运港名称"},                                                           \
    {"TD_ZZGDM",    "varchar",   50, 0, true,  "中转港代码"},                                                           \
    {"TD_ZZGMC",    "varchar",   50, 0, true,  "中转港名称"},                                                           \
    {"TD_XHGDM",    "varchar",   50, 0, true,  "卸货港代码"},                                                           \
    {"TD_XHGMC",    "varchar",   50, 0, true,  "卸货港名称"},                                                           \
    {"TD_YFTK",     "varchar",   50, 0, true,  "运费条款"},                                                             \
    {"TD_QFRQ",     "varchar",   50, 0, true,  "签发日期"},                                                             \
    {"TD_QFDD",     "varchar",  500, 0, true,  "签发地点"},                                                             \
    {"TD_TDHWMS",   "varchar", TDHWMS_LENGTH, 0, true, "提单货物描述"},                                                 \
    {"TD_JS",       "decimal",   18, 0, true,  "件数", "0"},                                                            \
    {"TD_MZ",       "decimal",   18, 0, true,  "毛重", "0"},                                                            \
    {"TD_JFZL",     "decimal",   18, 0, true,  "计费重量", "0"},                                                        \
    {"TD_TJ",       "decimal",   18, 0, true,  "体积", "0"},                                                            \
    {"TD_BJMM",     "varchar",  500, 0, true,  "标计唛码"},                                                             \
    {"TD_TOTAL",    "varchar",  500, 0, true,  "TOTAL"},                                                                \
    {"DelFlag",     "smallint",  50, 0, true,  ""},                                                                     \
    {"TD_REMARK2",  "varchar",  500, 0, true,  ""},                                                                     \
    {"TD_REMARK3",  "varchar",   50, 0, true,  ""},                                                                     \
    {"TD_REMARK4",  "varchar",   50, 0, true,  ""},                                                                     \
    {"TD_REMARK5",  "varchar",   50, 0, true,  ""},                                                                     \
    {"TD_REMARK6",  "varchar",   50, 0, true,  ""},                                                                     \
    {"TD_REMARK7",  "varchar",   50, 0, true,  ""},                                                                     \
    {"TD_REMARK8",  "varchar",   50, 0, true,  ""},                                                                     \
    {"TD_REMARK9",  "varchar",   50, 0, true,  ""},                                                                     \
    {"TD_REMARK10", "varchar",   50, 0, true,  ""},                                                                     \
    {"JSDW",        "varchar",   50, 0, true,  "件数单位"},                                                             \
    {"YF",          "varchar",   50, 0, true,  "运费"},                                                                 \
    {"FYTOTAL",     "varchar",   50, 0, true,  "费用合计"},                                                             \
    {"OTHERCHARGE", "varchar",   50, 0, true,  "其他费用"},                                                             \
    {"Curr",        "varchar",   10, 0, true,  "币种"},                                                                 \
    {"TD_XHGAlIAS", "varchar",   50, 0, true,  "卸货港别名"}

const TableDef &A_TDFYXX::Table()
{
    static const TableDef def("A_TDFYXX", {VT_BILL_COLUMNS(false, Key, 250, 2500)}, SoftDelete{"DelFlag", "1"});
    return def;
}

const TableDef &A_TDMBLFYXX::Table()
{
    static const TableDef def("A_TDMBLFYXX", {VT_BILL_COLUMNS(true, 0, 50, 500)}, SoftDelete{"DelFlag", "1"});
    return def;
}

#undef VT_BILL_COLUMNS

// ---------------------------------------------------------------- shared

BillRecord::BillRecord(const TableDef &def) : Record(def) {}

SqlStatement BillRecord::selectByKey(const BillRecord &keys) const
{
    SqlStatement st = selectWhere({});
    QStringList conditions;
    for (int k : table().keys) {
        conditions << table().columns[size_t(k)].name + QStringLiteral(" = ?");
        st.params << keys.value(k);
    }
    st.text += QStringLiteral(" WHERE ") + conditions.join(QStringLiteral(" AND "));
    return st;
}

BillRecord::Found BillRecord::loadRow(const SqlStatement &st, BillRecord &into) const
{
    if (!IsConnected()) {
        showBillError(QStringLiteral("数据库连接未打开"));
        return Found::Error;
    }
    clsRecordSet holder;
    if (!holder.getRecordSet(st.text, st.params)) {
        showBillError(Db().lastError().message);
        return Found::Error;
    }
    if (holder.Rs->recordCount() == 0)
        return Found::None;
    into.Db2Obj(*holder.Rs);
    return Found::Row;
}

bool BillRecord::saveByKey(BillRecord &record, const BillRecord *old)
{
    BillRecord stored(table());
    switch (loadRow(selectByKey(*this), stored)) {
    case Found::Error:
        return false;
    case Found::None:
        return Record::ObjToDb(record, nullptr);
    case Found::Row:
        break;
    }
    const bool oldIsThisBill = old && old->AID() == stored.AID();
    return Record::ObjToDb(record, oldIsThisBill ? old : &stored);
}

bool BillRecord::UpdateWithObject_MasterBill(BillRecord &record, const QString &aid, const BillRecord *old)
{
    if (&record.table() != &table()) {
        showBillError(QStringLiteral("对象类型不符"));
        return false;
    }
    BillRecord stored(table());
    switch (loadRow(selectWhere({{AIDCol, aid}}), stored)) {
    case Found::Error:
        return false;
    case Found::None:
        return true;
    case Found::Row:
        break;
    }
    // Renaming onto a key another row holds would merge two bills.
    bool renamed = false;
    for (int k : table().keys)
        renamed = renamed || record.value(k).compare(stored.value(k), Qt::CaseInsensitive) != 0;
    if (renamed) {
        BillRecord other(table());
        SqlStatement st = selectByKey(record);
        st.text += QStringLiteral(" AND AID <> ?");
        st.params << stored.AID();
        switch (loadRow(st, other)) {
        case Found::Error:
            return false;
        case Found::Row:
            showBillError(QStringLiteral("提单号") + record.AWBNO() + QStringLiteral("已经存在，不能保存！"));
            return false;
        case Found::None:
            break;
        }
    }
    const bool oldIsThisBill = old && old->AID() == stored.AID();
    // The stored row's own key finds it; the update writes the new one.
    return stored.Record::ObjToDb(record, oldIsThisBill ? old : &stored);
}

// ---------------------------------------------------------------- A_TDFYXX

A_TDFYXX::A_TDFYXX() : BillRecord(Table()) {}

bool A_TDFYXX::DeleteByID(const QString &jobNo)
{
    if (AID().isEmpty())
        return false;
    return Record::DeleteByID(QStringList{QString(), jobNo});
}

bool A_TDFYXX::ObjToDb1(A_TDFYXX &record, const A_TDFYXX *old) { return saveByKey(record, old); }

SqlStatement A_TDFYXX::GetSql1(const QString &awbNo, const QString &jobNo) const
{
    if (awbNo.trimmed().isEmpty())
        return selectWhere({{YWLSHCol, jobNo}});
    SqlStatement st = selectWhere({});
    st.text += QStringLiteral(" WHERE AWBNO = ? AND YWLSH = ?");
    st.params << awbNo << jobNo;
    return st;
}

bool A_TDFYXX::GetA_TDFYXX1(Collection &coll, const QString &awbNo, const QString &jobNo)
{
    return loadInto(coll, GetSql1(awbNo, jobNo));
}

// ---------------------------------------------------------------- A_TDMBLFYXX

A_TDMBLFYXX::A_TDMBLFYXX() : BillRecord(Table()) {}

bool A_TDMBLFYXX::DeleteByID(const QString &code)
{
    if (AID().isEmpty())
        return false;
    return Record::DeleteByID(QStringList{code});
}

bool A_TDMBLFYXX::ObjToDb(A_TDMBLFYXX &record, const A_TDMBLFYXX *old) { return saveByKey(record, old); }

SqlStatement A_TDMBLFYXX::GetSql(const QString &code) const { return selectWhere({{YWLSHCol, code}}); }

bool A_TDMBLFYXX::GetA_TDMBLFYXX(Collection &coll, const QString &code) { return loadInto(coll, GetSql(code)); }

} // namespace vt::jobs
