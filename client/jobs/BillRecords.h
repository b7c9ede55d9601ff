#pragma once
// The bill-of-lading records: the master and house bills of a job
// (A_TDFYXX, a bill is its number within its job) and the master bill of a
// consolidation (A_TDMBLFYXX, keyed by the consolidation code in YWLSH).
// Both tables carry the same 54 columns; they differ in two widths and in
// their key.
//
// A save of an existing bill writes the columns that differ from the old
// record the caller passes: the window's snapshot of that bill. When the
// old record is not a copy of the bill being written (a new bill, or a
// snapshot of another bill), the bill's stored row is the old record, so
// that after the save the row equals the record.
#include "client/core/Record.h"

namespace vt::jobs {

// The 54 columns of both bill tables. The key columns hold empty text rather
// than null, so that a bill is always found again under its key.
#define VT_BILL_COLUMNS(AWBNO_NULLABLE, AWBNO_FLAGS, HKGSMC_LENGTH, TDHWMS_LENGTH)                                     \
    {"AID",         ::vt::core::ColumnType::BigInt,    19, 0, false, "AID", "0", ::vt::core::Identity},                                                   \
    {"AWBNO",       ::vt::core::ColumnType::VarChar,   50, 0, AWBNO_NULLABLE, "AWBNO", "", AWBNO_FLAGS},                                      \
    {"YWLSH",       ::vt::core::ColumnType::VarChar,   50, 0, false, "业务流水号", "", ::vt::core::Key},                                                  \
    {"FHRDM",       ::vt::core::ColumnType::VarChar,   50, 0, true,  "发货人代码"},                                                           \
    {"FHRMC",       ::vt::core::ColumnType::VarChar,  150, 0, true,  "发货人名称"},                                                           \
    {"FHRTD",       ::vt::core::ColumnType::VarChar,  500, 0, true,  "发货人提单"},                                                           \
    {"SHRDM",       ::vt::core::ColumnType::VarChar,   50, 0, true,  "收货人代码"},                                                           \
    {"SHRMC",       ::vt::core::ColumnType::VarChar,   50, 0, true,  "收货人名称"},                                                           \
    {"SHRTD",       ::vt::core::ColumnType::VarChar,  500, 0, true,  "收货人提单"},                                                           \
    {"TZRDM",       ::vt::core::ColumnType::VarChar,   50, 0, true,  "通知人代码"},                                                           \
    {"TZRMC",       ::vt::core::ColumnType::VarChar,  150, 0, true,  "通知人名称"},                                                           \
    {"TZRTD",       ::vt::core::ColumnType::VarChar,  500, 0, true,  "通知人提单"},                                                           \
    {"DLRDM",       ::vt::core::ColumnType::VarChar,   50, 0, true,  "代理人代码"},                                                           \
    {"DLRMC",       ::vt::core::ColumnType::VarChar,  150, 0, true,  "代理人名称"},                                                           \
    {"DLRTD",       ::vt::core::ColumnType::VarChar,  500, 0, true,  "代理人提单"},                                                           \
    {"TYPE1",       ::vt::core::ColumnType::SmallInt,   5, 0, true,  "类型"},                                                                 \
    {"TD_HB",       ::vt::core::ColumnType::VarChar,   50, 0, true,  "航班"},                                                                 \
    {"TD_HC",       ::vt::core::ColumnType::VarChar,   50, 0, true,  "航次"},                                                                 \
    {"TD_KHRQ",     ::vt::core::ColumnType::DateTime,   8, 3, true,  "开航日期", "", ::vt::core::DefaultToday},                                           \
    {"TD_HKGSDM",   ::vt::core::ColumnType::VarChar,   50, 0, true,  "航空公司代码"},                                                         \
    {"TD_HKGSMC",   ::vt::core::ColumnType::VarChar, HKGSMC_LENGTH, 0, true, "航空公司名称"},                                                 \
    {"TD_ZYGDM",    ::vt::core::ColumnType::VarChar,   50, 0, true,  "装运港代码"},                                                           \
    {"TD_ZYGMC",    ::vt::core::ColumnType::VarChar,   50, 0, true,  "装运港名称"},                                                           \
    {"TD_ZZGDM",    ::vt::core::ColumnType::VarChar,   50, 0, true,  "中转港代码"},                                                           \
    {"TD_ZZGMC",    ::vt::core::ColumnType::VarChar,   50, 0, true,  "中转港名称"},                                                           \
    {"TD_XHGDM",    ::vt::core::ColumnType::VarChar,   50, 0, true,  "卸货港代码"},                                                           \
    {"TD_XHGMC",    ::vt::core::ColumnType::VarChar,   50, 0, true,  "卸货港名称"},                                                           \
    {"TD_YFTK",     ::vt::core::ColumnType::VarChar,   50, 0, true,  "运费条款"},                                                             \
    {"TD_QFRQ",     ::vt::core::ColumnType::VarChar,   50, 0, true,  "签发日期"},                                                             \
    {"TD_QFDD",     ::vt::core::ColumnType::VarChar,  500, 0, true,  "签发地点"},                                                             \
    {"TD_TDHWMS",   ::vt::core::ColumnType::VarChar, TDHWMS_LENGTH, 0, true, "提单货物描述"},                                                 \
    {"TD_JS",       ::vt::core::ColumnType::Decimal,   22, 4, true,  "件数", "0"},                                                            \
    {"TD_MZ",       ::vt::core::ColumnType::Decimal,   22, 4, true,  "毛重", "0"},                                                            \
    {"TD_JFZL",     ::vt::core::ColumnType::Decimal,   22, 4, true,  "计费重量", "0"},                                                        \
    {"TD_TJ",       ::vt::core::ColumnType::Decimal,   22, 4, true,  "体积", "0"},                                                            \
    {"TD_BJMM",     ::vt::core::ColumnType::VarChar,  500, 0, true,  "标计唛码"},                                                             \
    {"TD_TOTAL",    ::vt::core::ColumnType::VarChar,  500, 0, true,  "TOTAL"},                                                                \
    {"DelFlag",     ::vt::core::ColumnType::SmallInt,  50, 0, true,  "删除标志"},                                                                     \
    {"TD_REMARK2",  ::vt::core::ColumnType::VarChar,  500, 0, true,  "备注2"},                                                                     \
    {"TD_REMARK3",  ::vt::core::ColumnType::VarChar,   50, 0, true,  "备注3"},                                                                     \
    {"TD_REMARK4",  ::vt::core::ColumnType::VarChar,   50, 0, true,  "备注4"},                                                                     \
    {"TD_REMARK5",  ::vt::core::ColumnType::VarChar,   50, 0, true,  "备注5"},                                                                     \
    {"TD_REMARK6",  ::vt::core::ColumnType::VarChar,   50, 0, true,  "备注6"},                                                                     \
    {"TD_REMARK7",  ::vt::core::ColumnType::VarChar,   50, 0, true,  "备注7"},                                                                     \
    {"TD_REMARK8",  ::vt::core::ColumnType::VarChar,   50, 0, true,  "备注8"},                                                                     \
    {"TD_REMARK9",  ::vt::core::ColumnType::VarChar,   50, 0, true,  "备注9"},                                                                     \
    {"TD_REMARK10", ::vt::core::ColumnType::VarChar,   50, 0, true,  "备注10"},                                                                     \
    {"JSDW",        ::vt::core::ColumnType::VarChar,   50, 0, true,  "件数单位"},                                                             \
    {"YF",          ::vt::core::ColumnType::VarChar,   50, 0, true,  "运费"},                                                                 \
    {"FYTOTAL",     ::vt::core::ColumnType::VarChar,   50, 0, true,  "费用合计"},                                                             \
    {"OTHERCHARGE", ::vt::core::ColumnType::VarChar,   50, 0, true,  "其他费用"},                                                             \
    {"Curr",        ::vt::core::ColumnType::VarChar,   10, 0, true,  "币种"},                                                                 \
    {"TD_XHGAlIAS", ::vt::core::ColumnType::VarChar,   50, 0, true,  "卸货港别名"},                                                           \
    {"TD_XJS",      ::vt::core::ColumnType::Decimal,   22, 4, true,  "小件数"}

class BillRecord : public core::Record {
public:
    enum Column {
        AIDCol, AWBNOCol, YWLSHCol, FHRDMCol, FHRMCCol, FHRTDCol, SHRDMCol, SHRMCCol, SHRTDCol, TZRDMCol, TZRMCCol,
        TZRTDCol, DLRDMCol, DLRMCCol, DLRTDCol, TYPE1Col, TD_HBCol, TD_HCCol, TD_KHRQCol, TD_HKGSDMCol, TD_HKGSMCCol,
        TD_ZYGDMCol, TD_ZYGMCCol, TD_ZZGDMCol, TD_ZZGMCCol, TD_XHGDMCol, TD_XHGMCCol, TD_YFTKCol, TD_QFRQCol,
        TD_QFDDCol, TD_TDHWMSCol, TD_JSCol, TD_MZCol, TD_JFZLCol, TD_TJCol, TD_BJMMCol, TD_TOTALCol, DelFlagCol,
        TD_REMARK2Col, TD_REMARK3Col, TD_REMARK4Col, TD_REMARK5Col, TD_REMARK6Col, TD_REMARK7Col, TD_REMARK8Col,
        TD_REMARK9Col, TD_REMARK10Col, JSDWCol, YFCol, FYTOTALCol, OTHERCHARGECol, CurrCol, TD_XHGAlIASCol,
        TD_XJSCol, ColumnCount
    };
    // The house-bill list; the names are those of both tables.
    static constexpr core::ColumnDef Columns[] = {VT_BILL_COLUMNS(false, ::vt::core::Key, 250, 2500)};
    VT_COLUMN_LIST_CHECK();

    VT_COLUMN(AIDCol, AID)
    VT_COLUMN(AWBNOCol, AWBNO)
    VT_COLUMN(YWLSHCol, YWLSH)
    VT_COLUMN(FHRDMCol, FHRDM)
    VT_COLUMN(FHRMCCol, FHRMC)
    VT_COLUMN(FHRTDCol, FHRTD)
    VT_COLUMN(SHRDMCol, SHRDM)
    VT_COLUMN(SHRMCCol, SHRMC)
    VT_COLUMN(SHRTDCol, SHRTD)
    VT_COLUMN(TZRDMCol, TZRDM)
    VT_COLUMN(TZRMCCol, TZRMC)
    VT_COLUMN(TZRTDCol, TZRTD)
    VT_COLUMN(DLRDMCol, DLRDM)
    VT_COLUMN(DLRMCCol, DLRMC)
    VT_COLUMN(DLRTDCol, DLRTD)
    // The column TYPE1: "0" master bill, any other value a house bill.
    VT_COLUMN(TYPE1Col, type1)
    VT_COLUMN(TD_HBCol, TD_HB)
    VT_COLUMN(TD_HCCol, TD_HC)
    VT_COLUMN(TD_KHRQCol, TD_KHRQ)
    VT_COLUMN(TD_HKGSDMCol, TD_HKGSDM)
    VT_COLUMN(TD_HKGSMCCol, TD_HKGSMC)
    VT_COLUMN(TD_ZYGDMCol, TD_ZYGDM)
    VT_COLUMN(TD_ZYGMCCol, TD_ZYGMC)
    VT_COLUMN(TD_ZZGDMCol, TD_ZZGDM)
    VT_COLUMN(TD_ZZGMCCol, TD_ZZGMC)
    VT_COLUMN(TD_XHGDMCol, TD_XHGDM)
    VT_COLUMN(TD_XHGMCCol, TD_XHGMC)
    VT_COLUMN(TD_YFTKCol, TD_YFTK)
    VT_COLUMN(TD_QFRQCol, TD_QFRQ)
    VT_COLUMN(TD_QFDDCol, TD_QFDD)
    VT_COLUMN(TD_TDHWMSCol, TD_TDHWMS)
    VT_COLUMN(TD_JSCol, TD_JS)
    VT_COLUMN(TD_MZCol, TD_MZ)
    VT_COLUMN(TD_JFZLCol, TD_JFZL)
    VT_COLUMN(TD_TJCol, TD_TJ)
    VT_COLUMN(TD_BJMMCol, TD_BJMM)
    VT_COLUMN(TD_TOTALCol, TD_TOTAL)
    VT_COLUMN(DelFlagCol, DelFlag)
    VT_COLUMN(TD_REMARK2Col, TD_REMARK2)
    VT_COLUMN(TD_REMARK3Col, TD_REMARK3)
    VT_COLUMN(TD_REMARK4Col, TD_REMARK4)
    VT_COLUMN(TD_REMARK5Col, TD_REMARK5)
    VT_COLUMN(TD_REMARK6Col, TD_REMARK6)
    VT_COLUMN(TD_REMARK7Col, TD_REMARK7)
    VT_COLUMN(TD_REMARK8Col, TD_REMARK8)
    VT_COLUMN(TD_REMARK9Col, TD_REMARK9)
    VT_COLUMN(TD_REMARK10Col, TD_REMARK10)
    VT_COLUMN(JSDWCol, JSDW)
    VT_COLUMN(YFCol, YF)
    VT_COLUMN(FYTOTALCol, FYTOTAL)
    VT_COLUMN(OTHERCHARGECol, OTHERCHARGE)
    VT_COLUMN(CurrCol, Curr)
    VT_COLUMN(TD_XHGAlIASCol, TD_XHGAlIAS)
    // The sea bill's small pieces (the count of inner packages), its own
    // column: the carrier's name column beside it is not reused.
    VT_COLUMN(TD_XJSCol, TD_XJS)

    // Writes the bill row whose AID is given with the changed columns of
    // record, the bill number included (a master bill may be renamed). A
    // number that another bill of the same job (or another consolidation)
    // already holds is refused with a message. An AID without a row changes
    // nothing: true.
    bool UpdateWithObject_MasterBill(BillRecord &record, const QString &aid, const BillRecord *old = nullptr);

    // The stored row whose AID is given into `into` (found false when none).
    bool ReadByAID(const QString &aid, BillRecord &into, bool &found) const;
    // Whether aid names a stored row (an identity read back, not 0).
    static bool IsStoredAID(const QString &aid);
    // Whether the copy holds a stored bill (loaded, with its AID).
    static bool IsStoredBill(const BillRecord &copy) { return IsStoredAID(copy.AID()); }

protected:
    explicit BillRecord(const core::TableDef &def);
    // Inserts record, or updates the row under this object's key against
    // old when it is a copy of that row, else against the stored row.
    bool saveByKey(BillRecord &record, const BillRecord *old);
    // Whether the stored bill old was loaded from is gone (or unreadable):
    // the reason in lastError().
    bool loadedRowGone(const BillRecord *old);
    // "SELECT ... WHERE" every key column equal to this object's value.
    core::SqlStatement selectByKey(const BillRecord &keys) const;

private:
    enum class Found { Error, None, Row };
    Found loadRow(const core::SqlStatement &st, BillRecord &into) const;
};

// A bill of a job: master bill (type1 "0") or house bill.
class A_TDFYXX : public BillRecord {
public:
    using Collection = core::RecordCollection<A_TDFYXX>;

    A_TDFYXX();
    static const core::TableDef &Table();

    // Marks every bill of the job deleted (DelFlag 1). Runs nothing and
    // gives false when this object has no AID or the number is empty.
    bool DeleteByID(const QString &jobNo);
    // Inserts the bill, or updates the bill of this object's number in this
    // object's job (see the class comment for what it compares with).
    bool ObjToDb1(A_TDFYXX &record, const A_TDFYXX *old = nullptr);
    // The bills of a job, or one bill of it. A bill number is always looked
    // up within its job: with a number and a blank job only the bills
    // filed under an empty job number match. Both blank: every bill.
    core::SqlStatement GetSql1(const QString &awbNo, const QString &jobNo) const;
    // Keyed by bill number and job number.
    bool GetA_TDFYXX1(Collection &coll, const QString &awbNo, const QString &jobNo);

private:
    // A bill is never saved by its number alone.
    using Record::ObjToDb;
};

// The master bill of a consolidation.
class A_TDMBLFYXX : public BillRecord {
public:
    static constexpr core::ColumnDef Columns[] = {VT_BILL_COLUMNS(true, 0, 50, 500)};
    using Collection = core::RecordCollection<A_TDMBLFYXX>;

    A_TDMBLFYXX();
    static const core::TableDef &Table();

    // Marks the consolidation's row deleted (DelFlag 1). Runs nothing and
    // gives false when this object has no AID or the code is empty.
    bool DeleteByID(const QString &code);
    // Inserts the row, or updates the row of this object's code.
    bool ObjToDb(A_TDMBLFYXX &record, const A_TDMBLFYXX *old = nullptr);
    core::SqlStatement GetSql(const QString &code) const;
    bool GetA_TDMBLFYXX(Collection &coll, const QString &code);
};

} // namespace vt::jobs
