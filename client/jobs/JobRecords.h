#pragma once
// The record classes of a job: master (A_GZZB), header (A_WTJH2), service
// providers (A_FWXX), other information (A_QTXX), bill parties (A_FYXX2)
// and dimension lines (A_CMZ). Every table but A_CMZ holds one row per job,
// found by the job number YWLSH; A_CMZ finds its lines by AID.
//
// Their statements take part in the caller's transaction; none opens one.
#include "client/core/Record.h"
#include "client/core/Rights.h"

namespace vt::jobs {

// A job's rows belong to its A_GZZB row: none is written once the job is
// gone.
inline constexpr core::RowOwner JobRowOwner{"A_GZZB", "YWLSH", "YWLSH", "该业务已被其他用户删除"};

// Job master: number, business type, the four flow states, creation and the
// deleted flag. GZH and YWLSH both hold the job number.
class A_GZZB : public core::Record {
public:
    enum Column { GZHCol, YWLXCol, YWLSHCol, GZHZTMCCol, TDZTMCCol, FYZTMCCol, JSZTMCCol, LRRYCol, LRSJCol, SCCol, ColumnCount
    };
    static constexpr core::ColumnDef Columns[] = {
        {"GZH",     core::ColumnType::VarChar,  50, 0, true,  "工作号"},
        {"YWLX",    core::ColumnType::VarChar,  20, 0, true,  "业务类型"},
        {"YWLSH",   core::ColumnType::VarChar,  50, 0, false,  "业务流水号", "", core::Key},
        {"GZHZTMC", core::ColumnType::VarChar,  50, 0, true,  "工作号状态名称"},
        {"TDZTMC",  core::ColumnType::VarChar,  50, 0, true,  "提单状态"},
        {"FYZTMC",  core::ColumnType::VarChar,  50, 0, true,  "费用状态名称"},
        {"JSZTMC",  core::ColumnType::Char,     10, 0, true,  "结算状态名称"},
        {"LRRY",    core::ColumnType::VarChar,  20, 0, true,  "录入人员"},
        {"LRSJ",    core::ColumnType::DateTime,  8, 3, true,  "录入时间", "", core::DefaultToday},
        {"SC",      core::ColumnType::TinyInt,   3, 0, false,  "删除", "0"},
    };
    VT_COLUMN_LIST_CHECK();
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
    // Inside a save's transaction: takes the job's row FOR SHARE, so that a
    // delete or a change of its state waits for the save (noted, so that
    // the job's rows do not take it again); false (kDeletedElsewhere) when
    // the job is gone. locked gets the row's state for the rights check and
    // type its business type, as locked.
    bool LockJobForSave(const QString &jobNo, core::LockedJobRow *locked = nullptr, QString *type = nullptr);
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
    // No rule on the stored row: the job save holds the job's row, and a
    // changed row is written by its guarded update alone.
    bool noStoredRowRule() const override { return keepsRecordStoredRowRule<A_WTJH2>(); }
    enum Column {
        JFZLDWCol, JSDWCol, YWLSHCol, WTBHCol, WTRQCol, CKHCol, FPHCol, CZYCol, CZZGCol, FHCol, KJCol, AIRCol,
        SeaCol, TruckCol, FreehCol, ROCol, VIAHKGCol, MAWBCol, HAWBCol, WTDWMCCol, WTDWDMCol, WTDWDHCol, WTDWCZCol,
        WTDWLXRCol, ZYGDMCol, ZYGMCCol, ZZGDMCol, ZZGMCCol, XHGDMCol, XHGMCCol, KHRQCol, YJDDRQCol, TYDHWMSCol,
        TDHWMSCol, BJMMCol, JSCol, MZCol, ZLDWCol, TJCol, TJDWCol, YFTKCol, CjfsCol, HKGSDMCol, HKGSMCCol, HBCol,
        HCCol, TCGSDMCol, TCGSMCCol, FHFSCol, FHSMCol, JSSMCol, CZXXCol, BZCol, SFYJCol, YJTSCol, TOTALCol,
        MAWBBHCol, HAWBBHCol, XSYCol, TYDGSCol, SHRDMCol, BJBHCol, DCHCol, MDDCol, DCCKHCol, BHZKCol, LCLCol,
        FCLCol, BCLKCol, ECGSDMCol, ECGSMCCol, SISJCol, JZSJCol, FCSJCol, BHSJCol, ZHSJCol, JFZLCol, CYDLDMCol,
        CYDLMCCol, WTFHRADRESSCol, WTSHRADRESSCol, WTTZRADDRESSCol, TD_TOTALCol, XHGMCPMCol, ZYGMCBMCol, DLRDMCol,
        DLRMCCol, DLRADDRESSCol, ZBTDFSCol, FBTDFSCol, ColumnCount
    };
    static constexpr core::ColumnDef Columns[] = {
        {"JFZLDW",       core::ColumnType::VarChar,    50, 0, true, "计费重量单位"},
        {"JSDW",         core::ColumnType::VarChar,    50, 0, true, "件数单位"},
        {"YWLSH",        core::ColumnType::VarChar,    50, 0, false, "业务流水号", "", core::Key},
        {"WTBH",         core::ColumnType::VarChar,    50, 0, true, "委托编号"},
        {"WTRQ",         core::ColumnType::DateTime,    8, 3, true, "委托日期", "", core::DefaultToday},
        {"CKH",          core::ColumnType::VarChar,    50, 0, true, "参考号"},
        {"FPH",          core::ColumnType::VarChar,  1000, 0, true, "发票号"},
        {"CZY",          core::ColumnType::VarChar,    20, 0, true, "操作员", "", core::SaveStamp},
        {"CZZG",         core::ColumnType::VarChar,    20, 0, true, "操作主管"},
        {"FH",           core::ColumnType::VarChar,    20, 0, true, "复核"},
        {"KJ",           core::ColumnType::VarChar,    20, 0, true, "会计"},
        {"AIR",          core::ColumnType::TinyInt,     3, 0, true, "AIR", "0"},
        {"Sea",          core::ColumnType::TinyInt,     3, 0, true, "海运", "0"},
        {"Truck",        core::ColumnType::TinyInt,     3, 0, true, "陆运", "0"},
        {"Freeh",        core::ColumnType::TinyInt,     3, 0, true, "Free.h", "0"},
        {"RO",           core::ColumnType::Char,       10, 0, true, "R/O"},
        {"VIAHKG",       core::ColumnType::TinyInt,     3, 0, true, "VIAHKG", "0"},
        {"MAWB",         core::ColumnType::VarChar,   500, 0, true, "MAWB"},
        {"HAWB",         core::ColumnType::VarChar,   500, 0, true, "HAWB"},
        {"WTDWMC",       core::ColumnType::VarChar,   150, 0, true, "委托单位名称"},
        {"WTDWDM",       core::ColumnType::VarChar,   150, 0, true, "委托单位代码"},
        {"WTDWDH",       core::ColumnType::VarChar,    50, 0, true, "委托单位电话"},
        {"WTDWCZ",       core::ColumnType::VarChar,   500, 0, true, "委托单位备注"},
        {"WTDWLXR",      core::ColumnType::VarChar,    50, 0, true, "委托单位联系人"},
        {"ZYGDM",        core::ColumnType::VarChar,    50, 0, true, "装运港代码"},
        {"ZYGMC",        core::ColumnType::VarChar,    50, 0, true, "装运港名称"},
        {"ZZGDM",        core::ColumnType::VarChar,    50, 0, true, "中转港代码"},
        {"ZZGMC",        core::ColumnType::VarChar,    50, 0, true, "中转港名称"},
        {"XHGDM",        core::ColumnType::VarChar,    50, 0, true, "卸货港代码"},
        {"XHGMC",        core::ColumnType::VarChar,    50, 0, true, "卸货港名称"},
        {"KHRQ",         core::ColumnType::VarChar,    50, 0, true, "开航日期"},
        {"YJDDRQ",       core::ColumnType::DateTime,    8, 3, true, "预计到达日期", "", core::DefaultToday},
        {"TYDHWMS",      core::ColumnType::NText,      16, 0, true, "托运单货物描述"},
        {"TDHWMS",       core::ColumnType::NText,      16, 0, true, "提单货物描述"},
        {"BJMM",         core::ColumnType::NText,      16, 0, true, "标记麦码"},
        {"JS",           core::ColumnType::VarChar,    50, 0, true, "件数"},
        {"MZ",           core::ColumnType::VarChar,    50, 0, true, "毛重"},
        {"ZLDW",         core::ColumnType::VarChar,    50, 0, true, "重量单位"},
        {"TJ",           core::ColumnType::VarChar,    50, 0, true, "体积"},
        {"TJDW",         core::ColumnType::VarChar,    50, 0, true, "体积单位"},
        {"YFTK",         core::ColumnType::VarChar,    50, 0, true, "运费条款"},
        {"Cjfs",         core::ColumnType::VarChar,    50, 0, true, "运输条款"},
        {"HKGSDM",       core::ColumnType::VarChar,    50, 0, true, "航空公司代码"},
        {"HKGSMC",       core::ColumnType::VarChar,   250, 0, true, "航空公司名称"},
        {"HB",           core::ColumnType::VarChar,    50, 0, true, "航班"},
        {"HC",           core::ColumnType::VarChar,    50, 0, true, "航次"},
        {"TCGSDM",       core::ColumnType::VarChar,    50, 0, true, "头程公司代码"},
        {"TCGSMC",       core::ColumnType::VarChar,   250, 0, true, "头程公司名称"},
        {"FHFS",         core::ColumnType::VarChar,    50, 0, true, "放货方式"},
        {"FHSM",         core::ColumnType::NText,      16, 0, true, "放货说明"},
        {"JSSM",         core::ColumnType::NText,      16, 0, true, "结算说明"},
        {"CZXX",         core::ColumnType::NText,      16, 0, true, "操作信息"},
        {"BZ",           core::ColumnType::NText,      16, 0, true, "备注"},
        {"SFYJ",         core::ColumnType::TinyInt,     3, 0, true, "是否月结", "0"},
        {"YJTS",         core::ColumnType::Int,        10, 0, true, "月结天数", "0"},
        {"TOTAL",        core::ColumnType::VarChar,   200, 0, true, "TOTAL"},
        {"MAWBBH",       core::ColumnType::VarChar,    50, 0, true, "MAWBBH"},
        {"HAWBBH",       core::ColumnType::VarChar,   500, 0, true, "HAWBBH"},
        {"XSY",          core::ColumnType::Char,       50, 0, true, "XSY"},
        {"TYDGS",        core::ColumnType::Char,      150, 0, true, "TYDGS"},
        {"SHRDM",        core::ColumnType::Char,       50, 0, true, "SHRDM"},
        {"BJBH",         core::ColumnType::Char,       50, 0, true, "BJBH"},
        {"DCH",          core::ColumnType::Char,      500, 0, true, "DCH"},
        {"MDD",          core::ColumnType::Char,       50, 0, true, "MDD"},
        {"DCCKH",        core::ColumnType::Char,       50, 0, true, "DCCKH"},
        {"BHZK",         core::ColumnType::TinyInt,     3, 0, true, "BHZK", "0"},
        {"LCL",          core::ColumnType::TinyInt,     3, 0, true, "LCL", "0"},
        {"FCL",          core::ColumnType::TinyInt,     3, 0, true, "FCL", "0"},
        {"BCLK",         core::ColumnType::TinyInt,     3, 0, true, "BCLK", "0"},
        {"ECGSDM",       core::ColumnType::Char,       50, 0, true, "ECGSDM"},
        {"ECGSMC",       core::ColumnType::Char,      250, 0, true, "ECGSMC"},
        // Each cargo-handling date names itself as its window label does.
        {"SISJ",         core::ColumnType::DateTime,    8, 3, true, "进仓时间", "", core::DefaultToday},
        {"JZSJ",         core::ColumnType::DateTime,    8, 3, true, "装箱时间", "", core::DefaultToday},
        {"FCSJ",         core::ColumnType::DateTime,    8, 3, true, "放仓时间", "", core::DefaultToday},
        {"BHSJ",         core::ColumnType::DateTime,    8, 3, true, "备货时间", "", core::DefaultToday},
        {"ZHSJ",         core::ColumnType::DateTime,    8, 3, true, "装货时间", "", core::DefaultToday},
        {"JFZL",         core::ColumnType::Decimal,    16, 4, true, "JFZL"},
        {"CYDLDM",       core::ColumnType::Char,       50, 0, true, "CYDLDM"},
        {"CYDLMC",       core::ColumnType::Char,      250, 0, true, "CYDLMC"},
        {"WTFHRADRESS",  core::ColumnType::Char,      250, 0, true, "WTFHRADRESS"},
        {"WTSHRADRESS",  core::ColumnType::Char,      250, 0, true, "WTSHRADRESS"},
        {"WTTZRADDRESS", core::ColumnType::Char,      250, 0, true, "WTTZRADDRESS"},
        {"TD_TOTAL",     core::ColumnType::Char,      250, 0, true, "提单合计"},
        {"XHGMCPM",      core::ColumnType::Char,      250, 0, true, "XHGMCPM"},
        {"ZYGMCBM",      core::ColumnType::Char,      250, 0, true, "ZYGMCBM"},
        {"DLRDM",        core::ColumnType::VarChar,    50, 0, true, "代理人代码"},
        {"DLRMC",        core::ColumnType::VarChar,   250, 0, true, "代理人名称"},
        {"DLRADDRESS",   core::ColumnType::VarChar,   500, 0, true, "代理人地址"},
        // The bill-of-lading copies start empty: none were asked for yet.
        {"ZBTDFS",       core::ColumnType::Int,        10, 0, true, "正本提单份数"},
        {"FBTDFS",       core::ColumnType::Int,        10, 0, true, "副本提单份数"},
    };
    VT_COLUMN_LIST_CHECK();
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
    VT_COLUMN(ZBTDFSCol, ZBTDFS)
    VT_COLUMN(FBTDFSCol, FBTDFS)

    // Removes the job's header row; an empty number runs nothing: false.
    bool DeleteByID(const QString &jobNo);
    core::SqlStatement GetSql(const QString &jobNo) const;
    bool GetA_WTJH2(Collection &coll, const QString &jobNo);
};

// Service providers of a job: agent, trucking, warehouse, customs broker.
class A_FWXX : public core::Record {
public:
    // No rule on the stored row: the job save holds the job's row, and a
    // changed row is written by its guarded update alone.
    bool noStoredRowRule() const override { return keepsRecordStoredRowRule<A_FWXX>(); }
    enum Column {
        AIDCol, YWLSHCol, DLGSDMCol, DLGSMCCol, DLREMARK1Col, DLREMARK2Col, DLREMARK3Col, DLREMARK4Col, CDGSDMCol,
        CDGSMCCol, MDDZCol, THDZCol, CDREMARK2Col, CDREMARK3Col, CDREMARK4Col, CKGSDMCol, CKGSMCCol, CKDZCol,
        CKREMARK1Col, CKREMARK2Col, CKREMARK3Col, CKREMARK4Col, BGGSDMCol, BGGSMCCol, BGSJCol, BGBMCol, BGDDCol,
        CKLXRCol, CKLXDHCol, BGREMARK3Col, BGREMARK4Col, ColumnCount
    };
    static constexpr core::ColumnDef Columns[] = {
        {"AID",       core::ColumnType::BigInt,   19, 0, false, "AID", "0", core::Identity},
        {"YWLSH",     core::ColumnType::VarChar,  50, 0, false,  "业务流水号", "", core::Key},
        {"DLGSDM",    core::ColumnType::VarChar,  50, 0, true,  "代理公司代码"},
        {"DLGSMC",    core::ColumnType::VarChar, 150, 0, true,  "代理公司名称"},
        {"DLREMARK1", core::ColumnType::VarChar, 500, 0, true,  "代理REMARK1"},
        {"DLREMARK2", core::ColumnType::VarChar, 500, 0, true,  "代理REMARK2"},
        {"DLREMARK3", core::ColumnType::VarChar, 500, 0, true,  "代理REMARK3"},
        {"DLREMARK4", core::ColumnType::VarChar, 500, 0, true,  "代理REMARK4"},
        {"CDGSDM",    core::ColumnType::VarChar,  50, 0, true,  "车队公司代码"},
        {"CDGSMC",    core::ColumnType::VarChar, 150, 0, true,  "车队公司名称"},
        {"MDDZ",      core::ColumnType::VarChar, 500, 0, true,  "门点地址"},
        {"THDZ",      core::ColumnType::VarChar, 500, 0, true,  "提货地址"},
        {"CDREMARK2", core::ColumnType::VarChar, 500, 0, true,  "车队REMARK2"},
        {"CDREMARK3", core::ColumnType::VarChar, 500, 0, true,  "车队REMARK3"},
        {"CDREMARK4", core::ColumnType::VarChar, 500, 0, true,  "车队REMARK4"},
        {"CKGSDM",    core::ColumnType::VarChar,  50, 0, true,  "仓库公司代码"},
        {"CKGSMC",    core::ColumnType::VarChar, 150, 0, true,  "仓库公司名称"},
        {"CKDZ",      core::ColumnType::VarChar, 500, 0, true,  "仓库地址"},
        {"CKREMARK1", core::ColumnType::VarChar, 500, 0, true,  "仓库REMARK1"},
        {"CKREMARK2", core::ColumnType::VarChar, 500, 0, true,  "仓库REMARK2"},
        {"CKREMARK3", core::ColumnType::VarChar, 500, 0, true,  "仓库REMARK3"},
        {"CKREMARK4", core::ColumnType::VarChar, 500, 0, true,  "仓库REMARK4"},
        {"BGGSDM",    core::ColumnType::VarChar,  50, 0, true,  "报关公司代码"},
        {"BGGSMC",    core::ColumnType::VarChar, 150, 0, true,  "报关公司名称"},
        {"BGSJ",      core::ColumnType::DateTime, 50, 0, true,  "报关时间"},
        // Named in lower case wherever the class names it: the job windows
        // match the data-error field name "bgbm".
        {"bgbm",      core::ColumnType::VarChar, 200, 0, true,  "报关编码"},
        {"BGDD",      core::ColumnType::VarChar, 500, 0, true,  "报关地址"},
        {"CKLXR",     core::ColumnType::VarChar, 500, 0, true,  "仓库联系人"},
        {"CKLXDH",    core::ColumnType::VarChar, 500, 0, true,  "仓库联系电话"},
        {"BGREMARK3", core::ColumnType::VarChar, 500, 0, true,  "报关REMARK3"},
        {"BGREMARK4", core::ColumnType::VarChar, 500, 0, true,  "报关REMARK4"},
    };
    VT_COLUMN_LIST_CHECK();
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
    // No rule on the stored row: the job save holds the job's row, and a
    // changed row is written by its guarded update alone.
    bool noStoredRowRule() const override { return keepsRecordStoredRowRule<A_QTXX>(); }
    enum Column {
        AIDCol, YWLSHCol, MAWBCol, HAWBCol, SFYJCol, JSTSCol, JSSMCol, FHFSBMCol, FHFSMCCol, FHFSSMCol, CZXXCol,
        Remark1Col, REMARK2Col, Remark3Col, Remark4Col, Remark5Col, Remark6Col, Remark7Col, REMARK8Col, REMARK9Col,
        DelFlagCol, // no property: only DeleteByID sets it
        ColumnCount
    };
    static constexpr core::ColumnDef Columns[] = {
        {"AID",     core::ColumnType::BigInt,   19, 0, false, "AID", "0", core::Identity},
        {"YWLSH",   core::ColumnType::VarChar,  50, 0, false,  "业务流水号", "", core::Key},
        {"MAWB",    core::ColumnType::VarChar,  50, 0, true,  "MAWB"},
        {"HAWB",    core::ColumnType::VarChar, 1000, 0, true, "HAWB"},
        {"SFYJ",    core::ColumnType::BigInt,   19, 0, true,  "是否月结", "0"},
        {"JSTS",    core::ColumnType::VarChar,  50, 0, true,  "结算天数"},
        {"JSSM",    core::ColumnType::VarChar, 500, 0, true,  "结算说明"},
        {"FHFSBM",  core::ColumnType::VarChar,  50, 0, true,  "放货方式编码"},
        {"FHFSMC",  core::ColumnType::VarChar,  50, 0, true,  "放货方式名称"},
        {"FHFSSM",  core::ColumnType::VarChar, 500, 0, true,  "放货方式说明"},
        {"CZXX",    core::ColumnType::VarChar, 500, 0, true,  "操作信息"},
        {"REMARK1", core::ColumnType::VarChar, 500, 0, true,  "备注1"},
        {"REMARK2", core::ColumnType::VarChar, 500, 0, true,  "备注2"},
        {"REMARK3", core::ColumnType::VarChar, 500, 0, true,  "备注3"},
        {"REMARK4", core::ColumnType::VarChar, 500, 0, true,  "备注4"},
        {"REMARK5", core::ColumnType::VarChar, 500, 0, true,  "备注5"},
        {"REMARK6", core::ColumnType::VarChar, 500, 0, true,  "备注6"},
        {"REMARK7", core::ColumnType::VarChar, 500, 0, true,  "备注7"},
        {"REMARK8", core::ColumnType::VarChar, 500, 0, true,  "备注8"},
        {"REMARK9", core::ColumnType::VarChar, 500, 0, true,  "备注9"},
        // Written only by DeleteByID; a saved row is live.
        {"DelFlag", core::ColumnType::SmallInt,  5, 0, false,  "", "0", core::NotLoaded},
    };
    VT_COLUMN_LIST_CHECK();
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
    // No rule on the stored row: the job save holds the job's row, and a
    // changed row is written by its guarded update alone.
    bool noStoredRowRule() const override { return keepsRecordStoredRowRule<A_FYXX2>(); }
    enum Column {
        AIDCol, YWLSHCol, FHRDMCol, FHRMCCol, FHRTDCol, SHRDMCol, SHRMCCol, SHRTDCol, TZRDMCol, TZRMCCol, TZRTDCol,
        DLRDMCol, DLRMCCol, DLRTDCol, TYPECol, ColumnCount
    };
    static constexpr core::ColumnDef Columns[] = {
        {"AID",   core::ColumnType::BigInt,   19, 0, false, "AID", "0", core::Identity},
        {"YWLSH", core::ColumnType::VarChar,  50, 0, false,  "业务流水号", "", core::Key},
        {"FHRDM", core::ColumnType::VarChar,  50, 0, true,  "发货人代码"},
        {"FHRMC", core::ColumnType::VarChar, 150, 0, true,  "发货人名称"},
        {"FHRTD", core::ColumnType::VarChar, 500, 0, true,  "发货人提单"},
        {"SHRDM", core::ColumnType::VarChar,  50, 0, true,  "收货人代码"},
        {"SHRMC", core::ColumnType::VarChar,  50, 0, true,  "收货人名称"},
        {"SHRTD", core::ColumnType::VarChar, 500, 0, true,  "收货人提单"},
        {"TZRDM", core::ColumnType::VarChar,  50, 0, true,  "通知人代码"},
        {"TZRMC", core::ColumnType::VarChar, 150, 0, true,  "通知人名称"},
        {"TZRTD", core::ColumnType::VarChar, 500, 0, true,  "通知人提单"},
        {"DLRDM", core::ColumnType::VarChar,  50, 0, true,  "代理人代码"},
        {"DLRMC", core::ColumnType::VarChar, 150, 0, true,  "代理人名称"},
        {"DLRTD", core::ColumnType::VarChar, 500, 0, true,  "代理人提单"},
        {"TYPE",  core::ColumnType::SmallInt,  5, 0, true,  "类型"},
    };
    VT_COLUMN_LIST_CHECK();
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
    QString type1() const { return value(TYPECol); }
    bool settype1(const QString &newValue) { return setValue(TYPECol, newValue); }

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
    enum Column { AIDCol, YWLSHCol, LONG1Col, WIDTHCol, HEIGHTCol, TJCol, JSCol, JLCol, ColumnCount
    };
    static constexpr core::ColumnDef Columns[] = {
        {"AID",    core::ColumnType::BigInt,  19, 0, false, "自动编码", "0", core::Key | core::Identity},
        {"YWLSH",  core::ColumnType::VarChar, 50, 0, false,  "业务流水号"},
        {"LONG1",  core::ColumnType::Decimal, 22, 4, true,  "长", "0"},
        {"WIDTH",  core::ColumnType::Decimal, 22, 4, true,  "宽", "0"},
        {"HEIGHT", core::ColumnType::Decimal, 22, 4, true,  "高", "0"},
        {"TJ",     core::ColumnType::Decimal, 22, 4, true,  "体积", "0"},
        {"JS",     core::ColumnType::Decimal, 22, 4, true,  "件数", "0"},
        {"JL",     core::ColumnType::Decimal, 22, 4, true,  "重量", "0"},
    };
    VT_COLUMN_LIST_CHECK();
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

// Removes every row of a table that holds rows of a job, by the column that
// names the job's rows (the job number; the document code for scans, the
// reference number for invoice links), for the tables whose record class does
// not remove them (a flag instead) or that have no record class. The table
// must be one of the job's tables.
bool RemoveJobRows(const QString &table, const QString &jobNo);
// Every table that holds rows of a job (those the job's delete removes),
// each with the column that names them.
std::vector<std::pair<QString, QString>> JobRowTables();
// Empties the links other records keep to a job by its number (the job a
// quotation names), so that none of them names a job that is gone.
bool ClearJobLinks(const QString &jobNo);

} // namespace vt::jobs
