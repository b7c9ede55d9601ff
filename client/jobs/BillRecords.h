#pragma once
// The bill-of-lading records: the master and house bills of a job
// (A_TDFYXX, a bill is its number within its job) and the master bill of a
// consolidation (A_TDMBLFYXX, keyed by the consolidation code in YWLSH).
// Both tables carry the same 53 columns; they differ in two widths and in
// their key.
//
// A save of an existing bill writes the columns that differ from the old
// record the caller passes: the window's snapshot of that bill. When the
// old record is not a copy of the bill being written (a new bill, or a
// snapshot of another bill), the bill's stored row is the old record, so
// that after the save the row equals the record.
#include "client/core/Record.h"

namespace vt::jobs {

class BillRecord : public core::Record {
public:
    enum Column {
        AIDCol, AWBNOCol, YWLSHCol, FHRDMCol, FHRMCCol, FHRTDCol, SHRDMCol, SHRMCCol, SHRTDCol, TZRDMCol, TZRMCCol,
        TZRTDCol, DLRDMCol, DLRMCCol, DLRTDCol, TYPE1Col, TD_HBCol, TD_HCCol, TD_KHRQCol, TD_HKGSDMCol, TD_HKGSMCCol,
        TD_ZYGDMCol, TD_ZYGMCCol, TD_ZZGDMCol, TD_ZZGMCCol, TD_XHGDMCol, TD_XHGMCCol, TD_YFTKCol, TD_QFRQCol,
        TD_QFDDCol, TD_TDHWMSCol, TD_JSCol, TD_MZCol, TD_JFZLCol, TD_TJCol, TD_BJMMCol, TD_TOTALCol, DelFlagCol,
        TD_REMARK2Col, TD_REMARK3Col, TD_REMARK4Col, TD_REMARK5Col, TD_REMARK6Col, TD_REMARK7Col, TD_REMARK8Col,
        TD_REMARK9Col, TD_REMARK10Col, JSDWCol, YFCol, FYTOTALCol, OTHERCHARGECol, CurrCol, TD_XHGAlIASCol
    };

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

    // Writes the bill row whose AID is given with the changed columns of
    // record, the bill number included (a master bill may be renamed). A
    // number that another bill of the same job (or another consolidation)
    // already holds is refused with a message. An AID without a row changes
    // nothing: true.
    bool UpdateWithObject_MasterBill(BillRecord &record, const QString &aid, const BillRecord *old = nullptr);

protected:
    explicit BillRecord(const core::TableDef &def);
    // Inserts record, or updates the row under this object's key against
    // old when it is a copy of that row, else against the stored row.
    bool saveByKey(BillRecord &record, const BillRecord *old);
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
