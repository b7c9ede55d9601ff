#pragma once
// Record classes of a job's satellite windows: its paper documents
// (bus_filemanager), its container types and counts
// (tb_sea_ywlsh_container_info) and the voyage legs of a sea job (C_HYCWT,
// C_HYCYWCZ, C_HYJWT).
#include "client/core/Record.h"

#include <memory>

namespace vt::jobsatellites {

// One paper document of a job and its four stages.
class Bus_FileManager : public core::Record {
public:
    enum Column { CODECol, ColumnCount = 41 };
    static constexpr core::ColumnDef Columns[] = {
        {"CODE",         core::ColumnType::Text,     16, 0, false, "编号", "", core::Key},
        {"JOBCODE",      core::ColumnType::Text,     16, 0, false, "工作号"},
        {"CARDTYPE",     core::ColumnType::BigInt,   19, 0, true,  "文件类型"},
        {"CARDTYPENAME", core::ColumnType::Text,     16, 0, true,  "文件类型"},
        {"SSGS",         core::ColumnType::Text,     16, 0, true,  "所属公司"},
        {"FILENO",       core::ColumnType::Text,     16, 0, true,  "文件编号"},
        {"JS",           core::ColumnType::SmallInt,  5, 0, false, "是否接收", "0"},
        {"JSSTATE",      core::ColumnType::Text,     16, 0, true,  "接收状态"},
        {"JSDATE",       core::ColumnType::DateTime,  8, 3, true,  "接收日期"},
        {"JSJBR",        core::ColumnType::Text,     16, 0, true,  "接收经办人"},
        {"SCF",          core::ColumnType::Text,     16, 0, true,  "送出人"},
        {"JSBZ",         core::ColumnType::Text,     16, 0, true,  "接收备注"},
        {"SC",           core::ColumnType::SmallInt,  5, 0, false, "是否送出", "0"},
        {"SCSTATE",      core::ColumnType::Text,     16, 0, true,  "送出状态"},
        {"SCDATE",       core::ColumnType::DateTime,  8, 3, true,  "送出日期"},
        {"SCJBR",        core::ColumnType::Text,     16, 0, true,  "送出经办人"},
        {"JSF",          core::ColumnType::Text,     16, 0, true,  "接收方"},
        {"SCBZ",         core::ColumnType::Text,     16, 0, true,  "送出备注"},
        {"TH",           core::ColumnType::SmallInt,  5, 0, false, "是否退回", "0"},
        {"THSTATE",      core::ColumnType::Text,     16, 0, true,  "退回状态"},
        {"THDATE",       core::ColumnType::DateTime,  8, 3, true,  "退回日期"},
        {"THJBR",        core::ColumnType::Text,     16, 0, true,  "退回经办人"},
        {"THF",          core::ColumnType::Text,     16, 0, true,  "退回方"},
        {"THCKH",        core::ColumnType::Text,     16, 0, true,  "退回参考号"},
        {"THBZ",         core::ColumnType::Text,     16, 0, true,  "退回备注"},
        {"BACK",         core::ColumnType::SmallInt,  5, 0, false, "是否退还", "0"},
        {"BACKSTATE",    core::ColumnType::Text,     16, 0, true,  "退还状态"},
        {"BACKDATE",     core::ColumnType::DateTime,  8, 3, true,  "退还日期"},
        {"BACKJBR",      core::ColumnType::Text,     16, 0, true,  "退还经办人"},
        {"BACKF",        core::ColumnType::Text,     16, 0, true,  "退还方"},
        {"BACKCKH",      core::ColumnType::Text,     16, 0, true,  "退还参考号"},
        {"BACKBZ",       core::ColumnType::Text,     16, 0, true,  "退还备注"},
        {"WTDWMC",       core::ColumnType::Text,     16, 0, true,  "委托单位"},
        {"WTBH",         core::ColumnType::Text,     16, 0, true,  "委托编号"},
        {"HB",           core::ColumnType::Text,     16, 0, true,  "航班号"},
        {"HC",           core::ColumnType::Text,     16, 0, true,  "航次"},
        {"HKGSMC",       core::ColumnType::Text,     16, 0, true,  "航空公司"},
        {"KHRQ",         core::ColumnType::DateTime,  8, 3, true,  "开航日期"},
        {"DGRQ",         core::ColumnType::DateTime,  8, 3, true,  "到港日期"},
        {"FILESTATE",    core::ColumnType::Text,     16, 0, true,  "文件状态"},
        {"YX",           core::ColumnType::SmallInt,  5, 0, false, "有效", "1"},
    };
    VT_COLUMN_LIST_CHECK();

    Bus_FileManager();
    static const core::TableDef &Table();

    // A new live document of the job, no stage ticked.
    bool Add(const QString &code, const QString &job);
    // Writes the values to the document; false with "removed meanwhile"
    // when no row was written.
    bool Change(const QString &code, const ColumnValues &values);
    bool Remove(const QString &code);
};

// One container type of a sea job and its count.
class Tb_Sea_Ywlsh_Container_Info : public core::Record {
public:
    enum Column { AIDCol, VYWLSHCol, VCONTAINERTYPECol, ICONTAINERNUMBERCol, ColumnCount };
    static constexpr core::ColumnDef Columns[] = {
        {"AID",              core::ColumnType::BigInt, 19, 0, false, "编号", "0", core::Key | core::Identity},
        {"VYWLSH",           core::ColumnType::Text,   16, 0, false, "工作号"},
        {"VCONTAINERTYPE",   core::ColumnType::Text,   16, 0, false, "箱型"},
        {"ICONTAINERNUMBER", core::ColumnType::Int,    10, 0, false, "箱量", "0"},
    };
    VT_COLUMN_LIST_CHECK();

    Tb_Sea_Ywlsh_Container_Info();
    static const core::TableDef &Table();

    // The job's lines in entry order.
    bool LoadJob(const QString &job, std::vector<Tb_Sea_Ywlsh_Container_Info> &lines);
};

// A voyage-leg table of a sea job: one row per job, keyed by YWLSH.
class VoyageLegRecord : public core::Record {
public:
    // A job's empty row.
    bool Add(const QString &job);
    // Writes values into the job's row against loaded, the values this desk
    // loaded (hadRow false: the job had no row, and the copy is a new empty
    // row): a column is written only where this desk changed it and the
    // stored row still holds what was loaded, else the save is refused
    // naming the columns. A job without a row gets one first, also when
    // another desk gave it one meanwhile (this desk's boxes then go against
    // an empty row as well). False with the reason in lastError().
    bool SaveAgainst(const QString &job, bool hadRow, const ColumnValues &loaded, const ColumnValues &values);

    // The record of one of the leg tables by name (letter case ignored);
    // null for any other name.
    static std::unique_ptr<VoyageLegRecord> forTable(const QString &table);

protected:
    using Record::Record;
};

class C_HYCWT : public VoyageLegRecord {
public:
    enum Column { YWLSHCol, ColumnCount = 9 };
    static constexpr core::ColumnDef Columns[] = {
        {"YWLSH", core::ColumnType::Text, 16, 0, false, "工作号", "", core::Key},
        {"ZYGDM", core::ColumnType::Text, 16, 0, true,  "装运港代码"},
        {"ZYGMC", core::ColumnType::Text, 16, 0, true,  "装运港"},
        {"ZZGDM", core::ColumnType::Text, 16, 0, true,  "中转港代码"},
        {"ZZGMC", core::ColumnType::Text, 16, 0, true,  "中转港"},
        {"XHGDM", core::ColumnType::Text, 16, 0, true,  "卸货港代码"},
        {"XHGMC", core::ColumnType::Text, 16, 0, true,  "卸货港"},
        {"JHD",   core::ColumnType::Text, 16, 0, true,  "交货地"},
        {"SHD",   core::ColumnType::Text, 16, 0, true,  "收货地"},
    };
    VT_COLUMN_LIST_CHECK();

    C_HYCWT() : VoyageLegRecord(Table()) {}
    static const core::TableDef &Table();
};

class C_HYCYWCZ : public VoyageLegRecord {
public:
    enum Column { YWLSHCol, ColumnCount = 11 };
    static constexpr core::ColumnDef Columns[] = {
        {"YWLSH",  core::ColumnType::Text,     16, 0, false, "工作号", "", core::Key},
        {"CM",     core::ColumnType::Text,     16, 0, true,  "一程船名"},
        {"HC",     core::ColumnType::Text,     16, 0, true,  "一程航次"},
        {"KHRQ",   core::ColumnType::DateTime,  8, 3, true,  "一程开航日期"},
        {"ECCM",   core::ColumnType::Text,     16, 0, true,  "二程船名"},
        {"ECHC",   core::ColumnType::Text,     16, 0, true,  "二程航次"},
        {"ECKHRQ", core::ColumnType::DateTime,  8, 3, true,  "二程开航日期"},
        {"SCCM",   core::ColumnType::Text,     16, 0, true,  "三程船名"},
        {"SCHC",   core::ColumnType::Text,     16, 0, true,  "三程航次"},
        {"SCKHRQ", core::ColumnType::DateTime,  8, 3, true,  "三程开航日期"},
        {"DCBZ",   core::ColumnType::Text,     16, 0, true,  "备注"},
    };
    VT_COLUMN_LIST_CHECK();

    C_HYCYWCZ() : VoyageLegRecord(Table()) {}
    static const core::TableDef &Table();
};

class C_HYJWT : public VoyageLegRecord {
public:
    enum Column { YWLSHCol, ColumnCount = 26 };
    static constexpr core::ColumnDef Columns[] = {
        {"YWLSH",     core::ColumnType::Text,     16, 0, false, "工作号", "", core::Key},
        {"CM",        core::ColumnType::Text,     16, 0, true,  "一程船名"},
        {"HC",        core::ColumnType::Text,     16, 0, true,  "一程航次"},
        {"ZYGDM",     core::ColumnType::Text,     16, 0, true,  "装运港代码"},
        {"ZYGMC",     core::ColumnType::Text,     16, 0, true,  "装运港"},
        {"KHRQ",      core::ColumnType::DateTime,  8, 3, true,  "开航日期"},
        {"DGRQ",      core::ColumnType::DateTime,  8, 3, true,  "一程到港日期"},
        {"ZZGDM",     core::ColumnType::Text,     16, 0, true,  "中转港代码"},
        {"ZZGMC",     core::ColumnType::Text,     16, 0, true,  "中转港"},
        {"CGSDM",     core::ColumnType::Text,     16, 0, true,  "一程船公司代码"},
        {"CGSMC",     core::ColumnType::Text,     16, 0, true,  "一程船公司"},
        {"YCZZDLDM",  core::ColumnType::Text,     16, 0, true,  "一程中转代理代码"},
        {"YCZZDLMC",  core::ColumnType::Text,     16, 0, true,  "一程中转代理"},
        {"ECCM",      core::ColumnType::Text,     16, 0, true,  "二程船名"},
        {"ECHC",      core::ColumnType::Text,     16, 0, true,  "二程航次"},
        {"ECZZGDM",   core::ColumnType::Text,     16, 0, true,  "二程中转港代码"},
        {"ECZZGMC",   core::ColumnType::Text,     16, 0, true,  "二程中转港"},
        {"ECKHRQ",    core::ColumnType::DateTime,  8, 3, true,  "二程开航日期"},
        {"ECXHGDM",   core::ColumnType::Text,     16, 0, true,  "二程卸货港代码"},
        {"ECXHGMC",   core::ColumnType::Text,     16, 0, true,  "二程卸货港"},
        {"ECDGRQ",    core::ColumnType::DateTime,  8, 3, true,  "二程到港日期"},
        {"ECCGSDM",   core::ColumnType::Text,     16, 0, true,  "二程船公司代码"},
        {"ECCGSMC",   core::ColumnType::Text,     16, 0, true,  "二程船公司"},
        {"ECCGSDLDM", core::ColumnType::Text,     16, 0, true,  "二程船代代码"},
        {"ECCGSDLMC", core::ColumnType::Text,     16, 0, true,  "二程船代"},
        {"ZZBZ",      core::ColumnType::Text,     16, 0, true,  "备注"},
    };
    VT_COLUMN_LIST_CHECK();

    C_HYJWT() : VoyageLegRecord(Table()) {}
    static const core::TableDef &Table();
};

} // namespace vt::jobsatellites
