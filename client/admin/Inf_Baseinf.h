#pragma once
// The record class of the company using the system (Inf_Baseinf, one row).
#include "client/core/Record.h"

namespace vt::admin {

class Inf_Baseinf : public core::Record {
public:
    enum Column {
        IdCol, CnameCol, EnameCol, QYDMCol, AddressCol, EnAddressCol, PostCodeCol, TELCol, CWTELCol, FAXCol,
        TAXCODECol, BANKCol, ACCOUNTCol, BJCODECol, TENCODECol, VersionCol, QYRQCol, ColumnCount
    };
    static constexpr core::ColumnDef Columns[] = {
        {"Id",        core::ColumnType::SmallInt, 5, 0, false, "序号", "1", core::Key},
        {"Cname",     core::ColumnType::Text, 16, 0, true, "中文名称"},
        {"Ename",     core::ColumnType::Text, 16, 0, true, "英文名称"},
        {"QYDM",      core::ColumnType::Text, 16, 0, true, "工商登记号"},
        {"Address",   core::ColumnType::Text, 16, 0, true, "企业地址"},
        {"EnAddress", core::ColumnType::Text, 16, 0, true, "英文地址"},
        {"PostCode",  core::ColumnType::Text, 16, 0, true, "邮政编码"},
        {"TEL",       core::ColumnType::Text, 16, 0, true, "公司电话"},
        {"CWTEL",     core::ColumnType::Text, 16, 0, true, "财务电话"},
        {"FAX",       core::ColumnType::Text, 16, 0, true, "公司传真"},
        {"TAXCODE",   core::ColumnType::Text, 16, 0, true, "税务登记号"},
        {"BANK",      core::ColumnType::Text, 16, 0, true, "装运港代码"},
        {"ACCOUNT",   core::ColumnType::Text, 16, 0, true, "装运港名称"},
        {"BJCODE",    core::ColumnType::Text, 16, 0, true, "报检代码"},
        {"TENCODE",   core::ColumnType::Text, 16, 0, true, "十位编码"},
        {"Version",   core::ColumnType::Text, 16, 0, true, "版本型号"},
        {"QYRQ",      core::ColumnType::Text, 16, 0, true, "启用日期"},
    };
    VT_COLUMN_LIST_CHECK();

    Inf_Baseinf();
    static const core::TableDef &Table();

    VT_COLUMN(IdCol, Id)
    VT_COLUMN(CnameCol, Cname)
    VT_COLUMN(EnameCol, Ename)
    VT_COLUMN(QYDMCol, QYDM)
    VT_COLUMN(AddressCol, Address)
    VT_COLUMN(EnAddressCol, EnAddress)
    VT_COLUMN(PostCodeCol, PostCode)
    VT_COLUMN(TELCol, TEL)
    VT_COLUMN(CWTELCol, CWTEL)
    VT_COLUMN(FAXCol, FAX)
    VT_COLUMN(TAXCODECol, TAXCODE)
    VT_COLUMN(BANKCol, BANK)
    VT_COLUMN(ACCOUNTCol, ACCOUNT)
    VT_COLUMN(BJCODECol, BJCODE)
    VT_COLUMN(TENCODECol, TENCODE)
    VT_COLUMN(VersionCol, Version)
    VT_COLUMN(QYRQCol, QYRQ)

    // Fills obj from the company row. Returns false on a read error; a
    // missing row leaves obj empty (with its key) and returns true.
    bool GetInf_Baseinf(Inf_Baseinf &obj, QString *error);
};

// Shows why a save of this area's records failed.
void ReportAdminSaveFailure(const core::Record &record);

} // namespace vt::admin
