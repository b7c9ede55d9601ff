#pragma once
// The record classes of a job: master (A_GZZB), header (A_WTJH2), service
// providers (A_FWXX), other information (A_QTXX), bill parties (A_FYXX2)
// and dimension lines (A_CMZ). Every table but A_CMZ holds one row per job,
// found by the job number YWLSH; A_CMZ finds its lines by AID.
//
// Their statements take part in the caller's transaction; none opens one.
#include "client/core/Record.h"

namespace vt::jobs {

// Job master: number, business type, the four flow states, creation and the
// deleted flag. GZH and YWLSH both hold the job number.
class A_GZZB : public core::Record {
public:
    enum Column { GZHCol, YWLXCol, YWLSHCol, GZHZTMCCol, TDZTMCCol, FYZTMCCol, JSZTMCCol, LRRYCol, LRSJCol, SCCol };
    using Collection = core::RecordCollection<A_GZZB>;

    A_GZZB();
    static const core::TableDef &Table();

    VT_COLUMN(GZHCol, GZH)
    VT_COLUMN(YWLXCol, YWLX)
    VT_COLUMN(YWLSHCol, YWLSH)
    VT_COLUMN(GZHZTMCCol, GZHZTMC)
    VT_COLUMN(TDZTMCCol, TDZTMC)
    VT_COLUMN(FYZTMCCol, FYZTMC)
    VT_COLUMN(JSZTMCCol, JSZTMC)
    VT_COLUMN(LRRYCol, LRRY)
    VT_COLUMN(LRSJCol, LRSJ)
    VT_COLUMN(SCCol, SC)

    // Removes the job's master row; an empty number runs nothing: false.
    bool DeleteByID(const QString &jobNo);
    // The job's row; a blank number selects every row.
    core::SqlStatement GetSql(const QString &jobNo) const;
    bool GetA_GZZB(Collection &coll, const QString &jobNo);
    // False with "已经录入费用,不能删除!" in msg when the job of obj.GZH has a
    // fee not marked deleted. An error shows its text and refuses, msg kept.
    using Record::ChkWhetherCanDel;
    bool ChkWhetherCanDel(const A_GZZB &obj, QString &msg) const;
};

// Job header: client, ports, carriers, dates, cargo, bill texts and flags.
class A_WTJH2 : public core::Record {
public:
    enum Column {
        JFZLDWCol, JSDWCol, YWLSHCol, WTBHCol, WTRQCol, CKHCol, FPHCol, CZYCol, CZZGCol, FHCol, KJCol, AIRCol,
        SeaCol, TruckCol, FreehCol, ROCol, VIAHKGCol, MAWBCol, HAWBCol, WTDWMCCol, WTDWDMCol, WTDWDHCol, WTDWCZCol,
        WTDWLXRCol, ZYGDMCol, ZYGMCCol, ZZGDMCol, ZZGMCCol, XHGDMCol, XHGMCCol, KHRQCol, YJDDRQCol, TYDHWMSCol,
        TDHWMSCol, BJMMCol, JSCol, MZCol, ZLDWCol, TJCol, TJDWCol, YFTKCol, CjfsCol, HKGSDMCol, HKGSMCCol, HBCol,
        HCCol, TCGSDMCol, TCGSMCCol, FHFSCol, FHSMCol, JSSMCol, CZXXCol, BZCol, SFYJCol, YJTSCol, TOTALCol,
        MAWBBHCol, HAWBBHCol, XSYCol, TYDGSCol, SHRDMCol, BJBHCol, DCHCol, MDDCol, DCCKHCol, BHZKCol, LCLCol,
        FCLCol, BCLKCol, ECGSDMCol, ECGSMCCol, SISJCol, JZSJCol, FCSJCol, BHSJCol, ZHSJCol, JFZLCol, CYDLDMCol,
        CYDLMCCol, WTFHRADRESSCol, WTSHRADRESSCol, WTTZRADDRESSCol, TD_TOTALCol, XHGMCPMCol, ZYGMCBMCol, DLRDMCol,
        DLRMCCol, DLRADDRESSCol
    };
    using Collection = core::RecordCollection<A_WTJH2>;

    A_WTJH2();
    static const core::TableDef &Table();

    VT_COLUMN(JFZLDWCol, JFZLDW)
    VT_COLUMN(JSDWCol, JSDW)
    VT_COLUMN(YWLSHCol, YWLSH)
    VT_COLUMN(WTBHCol, WTBH)
    VT_COLUMN(WTRQCol, WTRQ)
    VT_COLUMN(CKHCol, CKH)
    VT_COLUMN(FPHCol, FPH)
    VT_COLUMN(CZYCol, CZY)
    VT_COLUMN(CZZGCol, CZZG)
    VT_COLUMN(FHCol, FH)
    VT_COLUMN(KJCol, KJ)
    VT_COLUMN(AIRCol, AIR)
    VT_COLUMN(SeaCol, Sea)
    VT_COLUMN(TruckCol, Truck)
    VT_COLUMN(FreehCol, Freeh)
    VT_COLUMN(ROCol, RO)
    VT_COLUMN(VIAHKGCol, VIAHKG)
    VT_COLUMN(MAWBCol, MAWB)
    VT_COLUMN(HAWBCol, HAWB)
    VT_COLUMN(WTDWMCCol, WTDWMC)
    VT_COLUMN(WTDWDMCol, WTDWDM)
    VT_COLUMN(WTDWDHCol, WTDWDH)
    VT_COLUMN(WTDWCZCol, WTDWCZ)
    VT_COLUMN(WTDWLXRCol, WTDWLXR)
    VT_COLUMN(ZYGDMCol, ZYGDM)
    VT_COLUMN(ZYGMCCol, ZYGMC)
    VT_COLUMN(ZZGDMCol, ZZGDM)
    VT_COLUMN(ZZGMCCol, ZZGMC)
    VT_COLUMN(XHGDMCol, XHGDM)
    VT_COLUMN(XHGMCCol, XHGMC)
    VT_COLUMN(KHRQCol, KHRQ)
    VT_COLUMN(YJDDRQCol, YJDDRQ)
    VT_COLUMN(TYDHWMSCol, TYDHWMS)
    VT_COLUMN(TDHWMSCol, TDHWMS)
    VT_COLUMN(BJMMCol, BJMM)
    VT_COLUMN(JSCol, JS)
    VT_COLUMN(MZCol, MZ)
    VT_COLUMN(ZLDWCol, ZLDW)
    VT_COLUMN(TJCol, TJ)
    VT_COLUMN(TJDWCol, TJDW)
    VT_COLUMN(YFTKCol, YFTK)
    VT_COLUMN(CjfsCol, Cjfs)
    VT_COLUMN(HKGSDMCol, HKGSDM)
    VT_COLUMN(HKGSMCCol, HKGSMC)
    VT_COLUMN(HBCol, HB)
    VT_COLUMN(HCCol, HC)
    VT_COLUMN(TCGSDMCol, TCGSDM)
    VT_COLUMN(TCGSMCCol, TCGSMC)
    VT_COLUMN(FHFSCol, FHFS)
    VT_COLUMN(FHSMCol, FHSM)
    VT_COLUMN(JSSMCol, JSSM)
    VT_COLUMN(CZXXCol, CZXX)
    VT_COLUMN(BZCol, BZ)
    VT_COLUMN(SFYJCol, SFYJ)
    VT_COLUMN(YJTSCol, YJTS)
    VT_COLUMN(TOTALCol, TOTAL)
    VT_COLUMN(MAWBBHCol, MAWBBH)
    VT_COLUMN(HAWBBHCol, HAWBBH)
    VT_COLUMN(XSYCol, XSY)
    VT_COLUMN(TYDGSCol, TYDGS)
    VT_COLUMN(SHRDMCol, SHRDM)
    VT_COLUMN(BJBHCol, BJBH)
    VT_COLUMN(DCHCol, DCH)
    VT_COLUMN(MDDCol, MDD)
    VT_COLUMN(DCCKHCol, DCCKH)
    VT_COLUMN(BHZKCol, BHZK)
    VT_COLUMN(LCLCol, LCL)
    VT_COLUMN(FCLCol, FCL)
    VT_COLUMN(BCLKCol, BCLK)
    VT_COLUMN(ECGSDMCol, ECGSDM)
    VT_COLUMN(ECGSMCCol, ECGSMC)
    VT_COLUMN(SISJCol, SISJ)
    VT_COLUMN(JZSJCol, JZSJ)
    VT_COLUMN(FCSJCol, FCSJ)
    VT_COLUMN(BHSJCol, BHSJ)
    VT_COLUMN(ZHSJCol, ZHSJ)
    VT_COLUMN(JFZLCol, JFZL)
    VT_COLUMN(CYDLDMCol, CYDLDM)
    VT_COLUMN(CYDLMCCol, CYDLMC)
    VT_COLUMN(WTFHRADRESSCol, WTFHRADRESS)
    VT_COLUMN(WTSHRADRESSCol, WTSHRADRESS)
    VT_COLUMN(WTTZRADDRESSCol, WTTZRADDRESS)
    VT_COLUMN(TD_TOTALCol, TD_TOTAL)
    VT_COLUMN(XHGMCPMCol, XHGMCPM)
    VT_COLUMN(ZYGMCBMCol, ZYGMCBM)
    VT_COLUMN(DLRDMCol, DLRDM)
    VT_COLUMN(DLRMCCol, DLRMC)
    VT_COLUMN(DLRADDRESSCol, DLRADDRESS)

    // Removes the job's header row; an empty number runs nothing: false.
    bool DeleteByID(const QString &jobNo);
    core::SqlStatement GetSql(const QString &jobNo) const;
    bool GetA_WTJH2(Collection &coll, const QString &jobNo);
};

// Service providers of a job: agent, trucking, warehouse, customs broker.
class A_FWXX : public core::Record {
public:
    enum Column {
        AIDCol, YWLSHCol, DLGSDMCol, DLGSMCCol, DLREMARK1Col, DLREMARK2Col, DLREMARK3Col, DLREMARK4Col, CDGSDMCol,
        CDGSMCCol, MDDZCol, THDZCol, CDREMARK2Col, CDREMARK3Col, CDREMARK4Col, CKGSDMCol, CKGSMCCol, CKDZCol,
        CKREMARK1Col, CKREMARK2Col, CKREMARK3Col, CKREMARK4Col, BGGSDMCol, BGGSMCCol, BGSJCol, BGBMCol, BGDDCol,
        CKLXRCol, CKLXDHCol, BGREMARK3Col, BGREMARK4Col
    };
    using Collection = core::RecordCollection<A_FWXX>;

    A_FWXX();
    static const core::TableDef &Table();

    VT_COLUMN(AIDCol, AID)
    VT_COLUMN(YWLSHCol, YWLSH)
    VT_COLUMN(DLGSDMCol, DLGSDM)
    VT_COLUMN(DLGSMCCol, DLGSMC)
    VT_COLUMN(DLREMARK1Col, DLREMARK1)
    VT_COLUMN(DLREMARK2Col, DLREMARK2)
    VT_COLUMN(DLREMARK3Col, DLREMARK3)
    VT_COLUMN(DLREMARK4Col, DLREMARK4)
    VT_COLUMN(CDGSDMCol, CDGSDM)
    VT_COLUMN(CDGSMCCol, CDGSMC)
    VT_COLUMN(MDDZCol, MDDZ)
    VT_COLUMN(THDZCol, THDZ)
    VT_COLUMN(CDREMARK2Col, CDREMARK2)
    VT_COLUMN(CDREMARK3Col, CDREMARK3)
    VT_COLUMN(CDREMARK4Col, CDREMARK4)
    VT_COLUMN(CKGSDMCol, CKGSDM)
    VT_COLUMN(CKGSMCCol, CKGSMC)
    VT_COLUMN(CKDZCol, CKDZ)
    VT_COLUMN(CKREMARK1Col, CKREMARK1)
    VT_COLUMN(CKREMARK2Col, CKREMARK2)
    VT_COLUMN(CKREMARK3Col, CKREMARK3)
    VT_COLUMN(CKREMARK4Col, CKREMARK4)
    VT_COLUMN(BGGSDMCol, BGGSDM)
    VT_COLUMN(BGGSMCCol, BGGSMC)
    VT_COLUMN(BGSJCol, BGSJ)
    VT_COLUMN(BGBMCol, BGBM)
    VT_COLUMN(BGDDCol, BGDD)
    VT_COLUMN(CKLXRCol, CKLXR)
    VT_COLUMN(CKLXDHCol, CKLXDH)
    VT_COLUMN(BGREMARK3Col, BGREMARK3)
    VT_COLUMN(BGREMARK4Col, BGREMARK4)

    // Removes the job's rows; an empty number runs nothing: false.
    bool DeleteByID(const QString &jobNo);
    core::SqlStatement GetSql(const QString &jobNo) const;
    bool GetA_FWXX(Collection &coll, const QString &jobNo);
};

// Other information of a job: bill numbers, monthly settlement, release
// method, operation information and nine spare remarks.
class A_QTXX : public core::Record {
public:
    enum Column {
        AIDCol, YWLSHCol, MAWBCol, HAWBCol, SFYJCol, JSTSCol, JSSMCol, FHFSBMCol, FHFSMCCol, FHFSSMCol, CZXXCol,
        Remark1Col, REMARK2Col, Remark3Col, Remark4Col, Remark5Col, Remark6Col, Remark7Col, REMARK8Col, REMARK9Col,
        DelFlagCol // no property: only DeleteByID sets it
    };
    using Collection = core::RecordCollection<A_QTXX>;

    A_QTXX();
    static const core::TableDef &Table();

    VT_COLUMN(AIDCol, AID)
    VT_COLUMN(YWLSHCol, YWLSH)
    VT_COLUMN(MAWBCol, MAWB)
    VT_COLUMN(HAWBCol, HAWB)
    VT_COLUMN(SFYJCol, SFYJ)
    VT_COLUMN(JSTSCol, JSTS)
    VT_COLUMN(JSSMCol, JSSM)
    VT_COLUMN(FHFSBMCol, FHFSBM)
    VT_COLUMN(FHFSMCCol, FHFSMC)
    VT_COLUMN(FHFSSMCol, FHFSSM)
    VT_COLUMN(CZXXCol, CZXX)
    VT_COLUMN(Remark1Col, Remark1)
    VT_COLUMN(REMARK2Col, REMARK2)
    VT_COLUMN(Remark3Col, Remark3)
    VT_COLUMN(Remark4Col, Remark4)
    VT_COLUMN(Remark5Col, Remark5)
    VT_COLUMN(Remark6Col, Remark6)
    VT_COLUMN(Remark7Col, Remark7)
    VT_COLUMN(REMARK8Col, REMARK8)
    VT_COLUMN(REMARK9Col, REMARK9)

    // Marks the job's row deleted (DelFlag 1) and keeps it. Runs nothing and
    // gives false when this object has no AID or the number is empty.
    bool DeleteByID(const QString &jobNo);
    core::SqlStatement GetSql(const QString &jobNo) const;
    bool GetA_QTXX(Collection &coll, const QString &jobNo);
};

// Parties of a job as they go on its master bill.
class A_FYXX2 : public core::Record {
public:
    enum Column {
        AIDCol, YWLSHCol, FHRDMCol, FHRMCCol, FHRTDCol, SHRDMCol, SHRMCCol, SHRTDCol, TZRDMCol, TZRMCCol, TZRTDCol,
        DLRDMCol, DLRMCCol, DLRTDCol, TYPECol
    };
    using Collection = core::RecordCollection<A_FYXX2>;

    A_FYXX2();
    static const core::TableDef &Table();

    VT_COLUMN(AIDCol, AID)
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
    // The column TYPE.
    VT_COLUMN(TYPECol, type1)

    // Removes the job's rows. Runs nothing and gives false when this object
    // has no AID or the number is empty.
    bool DeleteByID(const QString &jobNo);
    core::SqlStatement GetSql(const QString &jobNo) const;
    bool GetA_FYXX2(Collection &coll, const QString &jobNo);
};

// One cargo dimension line of a job. A line is found by its AID: a new
// line ("0") is inserted by every save, a loaded one updated.
class A_CMZ : public core::Record {
public:
    enum Column { AIDCol, YWLSHCol, LONG1Col, WIDTHCol, HEIGHTCol, TJCol, JSCol, JLCol };
    using Collection = core::RecordCollection<A_CMZ>;

    A_CMZ();
    static const core::TableDef &Table();

    VT_COLUMN(AIDCol, AID)
    VT_COLUMN(YWLSHCol, YWLSH)
    VT_COLUMN(LONG1Col, LONG1)
    VT_COLUMN(WIDTHCol, WIDTH)
    VT_COLUMN(HEIGHTCol, HEIGHT)
    VT_COLUMN(TJCol, TJ)
    VT_COLUMN(JSCol, JS)
    VT_COLUMN(JLCol, JL)

    // Removes every line of the job; an empty number runs nothing: false.
    bool DeleteByID(const QString &jobNo);
    core::SqlStatement GetSql(const QString &jobNo) const;
    // Keyed by AID.
    bool GetA_CMZ(Collection &coll, const QString &jobNo);
};

// Removes every row of a table that holds job rows under YWLSH, for the
// tables whose record class does not remove them (a flag instead) or that
// have no record class. The table must be one of the job's tables.
bool RemoveJobRows(const QString &table, const QString &jobNo);

} // namespace vt::jobs
