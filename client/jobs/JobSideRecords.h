#pragma once
// Record classes of the rows that hang off a job beside its own tables: the
// master-to-house bill links (A_MAWB2HAWB), the invoice numbers of a
// reference number (A_REL_INVOICE), the job notes (Bus_GZHSM), the operation
// steps (A_KYYWCZLC), the flow-state log (A_KYGZHZTGXJL), the bill-change
// columns of the job header (A_WTJH2ChangeBill) and the flow-state columns of
// the job row (A_GZZBFlowState).
// Their statements take part in the caller's transaction; none opens one.
#include "client/core/Record.h"
#include "client/grid/JobProgressRecord.h"

namespace vt::jobs {

// One house bill number of a job under its master bill number.
class A_MAWB2HAWB : public core::Record {
public:
    enum Column { AIDCol, YWLSHCol, MAWBCol, HAWBCol, DELFLAGCol, ColumnCount };
    static constexpr core::ColumnDef Columns[] = {
        {"AID",     core::ColumnType::BigInt,   19, 0, false, "AID", "0", core::Key | core::Identity},
        {"YWLSH",   core::ColumnType::VarChar,  50, 0, true,  "业务流水号"},
        {"MAWB",    core::ColumnType::VarChar, 500, 0, true,  "主单号"},
        {"HAWB",    core::ColumnType::VarChar, 500, 0, true,  "分单号"},
        {"DELFLAG", core::ColumnType::SmallInt,  5, 0, false, "删除", "0"},
    };
    VT_COLUMN_LIST_CHECK();
    using Collection = core::RecordCollection<A_MAWB2HAWB>;

    A_MAWB2HAWB();
    static const core::TableDef &Table();

    VT_COLUMN(AIDCol, AID)
    VT_COLUMN(YWLSHCol, YWLSH)
    VT_COLUMN(MAWBCol, MAWB)
    VT_COLUMN(HAWBCol, HAWB)
    VT_COLUMN(DELFLAGCol, DELFLAG)

    // A new link row of job: house number under master number.
    bool Link(const QString &jobNo, const QString &master, const QString &house);
    // The link rows of a job, in the order they were made.
    bool GetLinks(Collection &coll, const QString &jobNo);
};

// One invoice number drawn for a job's reference number.
class A_REL_INVOICE : public core::Record {
public:
    enum Column { AIDCol, REFNOCol, INVOICENOCol, DELFLAGCol, ColumnCount };
    static constexpr core::ColumnDef Columns[] = {
        {"AID",       core::ColumnType::BigInt,   19, 0, false, "AID", "0", core::Key | core::Identity},
        {"REFNO",     core::ColumnType::VarChar, 100, 0, true,  "参考号"},
        {"INVOICENO", core::ColumnType::VarChar, 100, 0, true,  "发票号"},
        {"DELFLAG",   core::ColumnType::SmallInt,  5, 0, false, "删除", "0"},
    };
    VT_COLUMN_LIST_CHECK();
    using Collection = core::RecordCollection<A_REL_INVOICE>;

    A_REL_INVOICE();
    static const core::TableDef &Table();

    VT_COLUMN(AIDCol, AID)
    VT_COLUMN(REFNOCol, REFNO)
    VT_COLUMN(INVOICENOCol, INVOICENO)

    // A new row: invoice number under the reference number of job jobNo,
    // inside the caller's transaction; the job is held first as its own
    // saves hold it, and one deleted since is refused (kDeletedElsewhere).
    bool Link(const QString &jobNo, const QString &refNo, const QString &invoiceNo);
    // The rows of a reference number, in the order they were made.
    bool GetLinks(Collection &coll, const QString &refNo);
};

// The bill-change (换单) columns of a job header, written apart from the
// header's own save.
class A_WTJH2ChangeBill : public core::Record {
public:
    enum Column { YWLSHCol, WT_Move_ISCol, WT_PurPose_IDCol, WT_PurPose_NameCol, WT_Supply_IDCol, WT_Supply_NameCol, ColumnCount };
    static constexpr core::ColumnDef Columns[] = {
        {"YWLSH",           core::ColumnType::VarChar,  50, 0, false, "业务流水号", "", core::Key},
        {"WT_Move_IS",      core::ColumnType::SmallInt,  5, 0, false, "换单", "0"},
        {"WT_PurPose_ID",   core::ColumnType::VarChar, 100, 0, true,  "目的地代码"},
        {"WT_PurPose_Name", core::ColumnType::VarChar, 250, 0, true,  "目的地名称"},
        {"WT_Supply_ID",    core::ColumnType::VarChar, 100, 0, true,  "供应商代码"},
        {"WT_Supply_Name",  core::ColumnType::VarChar, 250, 0, true,  "供应商名称"},
    };
    VT_COLUMN_LIST_CHECK();
    using Collection = core::RecordCollection<A_WTJH2ChangeBill>;

    A_WTJH2ChangeBill();
    static const core::TableDef &Table();

    // The job's row as stored (none when the job has no header row).
    bool GetChangeBill(Collection &coll, const QString &jobNo);
};

// One note on a job, kept in capitals; voided (YX 0), never removed.
class Bus_GZHSM : public core::Record {
public:
    enum Column { CODECol, JOBCODECol, STYPECol, BZCol, OPERTERCol, OPERTERDATECol, YXCol, OPERTERIDCol, ColumnCount };
    static constexpr core::ColumnDef Columns[] = {
        {"CODE",        core::ColumnType::VarChar,  50, 0, false, "编号", "", core::Key},
        {"JOBCODE",     core::ColumnType::VarChar,  50, 0, false, "工作号"},
        {"STYPE",       core::ColumnType::VarChar,  50, 0, true,  "服务类型"},
        {"BZ",          core::ColumnType::Text,     16, 0, true,  "说明"},
        {"OPERTER",     core::ColumnType::VarChar, 100, 0, true,  "录入人"},
        {"OPERTERDATE", core::ColumnType::DateTime,  8, 3, false, "录入时间", "", core::NotWritten},
        {"YX",          core::ColumnType::SmallInt,  5, 0, false, "有效", "1"},
        {"OPERTERID",   core::ColumnType::VarChar,  50, 0, true,  "录入人代码"},
    };
    VT_COLUMN_LIST_CHECK();

    Bus_GZHSM();
    static const core::TableDef &Table();

    VT_COLUMN(CODECol, CODE)
    VT_COLUMN(JOBCODECol, JOBCODE)
    VT_COLUMN(STYPECol, STYPE)
    VT_COLUMN(BZCol, BZ)
    VT_COLUMN(OPERTERCol, OPERTER)
    VT_COLUMN(YXCol, YX)
    VT_COLUMN(OPERTERIDCol, OPERTERID)

    // Marks the note void.
    bool Void(const QString &code);
};

// One operation step of a job (A_KYYWCZLC): its class sits with the step
// list in client/grid, whose void the bill windows share.
using grid::A_KYYWCZLC;

// One change of a job's flow state, for the state history.
class A_KYGZHZTGXJL : public core::Record {
public:
    enum Column { IDCol, GZHCol, YWDMCol, ZTMCCol, GXRYCol, GXSJCol, ColumnCount };
    static constexpr core::ColumnDef Columns[] = {
        {"ID",   core::ColumnType::Int,      10, 0, false, "ID", "0", core::Key | core::Identity},
        {"GZH",  core::ColumnType::VarChar,  50, 0, false, "工作号"},
        {"YWDM", core::ColumnType::VarChar,  50, 0, false, "业务代码"},
        {"ZTMC", core::ColumnType::VarChar, 100, 0, false, "状态名称"},
        {"GXRY", core::ColumnType::VarChar, 100, 0, false, "更新人员"},
        {"GXSJ", core::ColumnType::DateTime,  8, 3, false, "更新时间"},
    };
    VT_COLUMN_LIST_CHECK();

    A_KYGZHZTGXJL();
    static const core::TableDef &Table();

    VT_COLUMN(IDCol, ID)
    VT_COLUMN(GZHCol, GZH)
    VT_COLUMN(YWDMCol, YWDM)
    VT_COLUMN(ZTMCCol, ZTMC)
    VT_COLUMN(GXRYCol, GXRY)
    VT_COLUMN(GXSJCol, GXSJ)
};

// The state of each flow of a job, on the job row: a name, and for the
// sea flows the state's number beside it.
class A_GZZBFlowState : public core::Record {
public:
    enum Column { YWLSHCol, YWLXCol, GZHZTMCCol, TDZTMCCol, FYZTMCCol, JSZTMCCol, DCZTDMCol, DCZTMCCol, ZXZTDMCol,
                  ZXZTMCCol, BJZTDMCol, BJZTMCCol, BGZTDMCol, BGZTMCCol, LYZTDMCol, LYZTMCCol, ColumnCount };
    static constexpr core::ColumnDef Columns[] = {
        {"YWLSH",   core::ColumnType::VarChar, 50, 0, false, "业务流水号", "", core::Key},
        {"YWLX",    core::ColumnType::VarChar, 20, 0, true,  "业务类型"},
        {"GZHZTMC", core::ColumnType::VarChar, 50, 0, true,  "工作号状态名称"},
        {"TDZTMC",  core::ColumnType::VarChar, 50, 0, true,  "提单状态"},
        {"FYZTMC",  core::ColumnType::VarChar, 50, 0, true,  "费用状态名称"},
        {"JSZTMC",  core::ColumnType::VarChar, 50, 0, true,  "结算状态名称"},
        {"DCZTDM",  core::ColumnType::Int,     10, 0, true,  "订舱状态代码"},
        {"DCZTMC",  core::ColumnType::VarChar, 50, 0, true,  "订舱状态名称"},
        {"ZXZTDM",  core::ColumnType::Int,     10, 0, true,  "装箱状态代码"},
        {"ZXZTMC",  core::ColumnType::VarChar, 50, 0, true,  "装箱状态名称"},
        {"BJZTDM",  core::ColumnType::Int,     10, 0, true,  "报检状态代码"},
        {"BJZTMC",  core::ColumnType::VarChar, 50, 0, true,  "报检状态名称"},
        {"BGZTDM",  core::ColumnType::Int,     10, 0, true,  "报关状态代码"},
        {"BGZTMC",  core::ColumnType::VarChar, 50, 0, true,  "报关状态名称"},
        {"LYZTDM",  core::ColumnType::Int,     10, 0, true,  "理货状态代码"},
        {"LYZTMC",  core::ColumnType::VarChar, 50, 0, true,  "理货状态名称"},
    };
    VT_COLUMN_LIST_CHECK();

    A_GZZBFlowState();
    static const core::TableDef &Table();
};

} // namespace vt::jobs
