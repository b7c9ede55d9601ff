#include "client/admin/Inf_Baseinf.h"

#include "client/core/DbRoutines.h"
#include "client/core/LoginState.h"

namespace vt::admin {

const core::TableDef &Inf_Baseinf::Table()
{
    using namespace core;
    // The columns the base settings, finance and ledger windows read
    // (ZYGDM, ZYGMC, FYRQ, ...) are not this class's to write.
    static const TableDef def("Inf_Baseinf", {
        {"Id",        "smallint", 5, 0, false, "", "1", Key},
        {"Cname",     "text", 16, 0, true, "中文名称"},
        {"Ename",     "text", 16, 0, true, "英文名称"},
        {"QYDM",      "text", 16, 0, true, "工商登记号"},
        {"Address",   "text", 16, 0, true, "企业地址"},
        {"EnAddress", "text", 16, 0, true, "英文地址"},
        {"PostCode",  "text", 16, 0, true, "邮政编码"},
        {"TEL",       "text", 16, 0, true, "公司电话"},
        {"CWTEL",     "text", 16, 0, true, "财务电话"},
        {"FAX",       "text", 16, 0, true, "公司传真"},
        {"TAXCODE",   "text", 16, 0, true, "税务登记号"},
        {"BANK",      "text", 16, 0, true, "装运港代码"},
        {"ACCOUNT",   "text", 16, 0, true, "装运港名称"},
        {"BJCODE",    "text", 16, 0, true, "报检代码"},
        {"TENCODE",   "text", 16, 0, true, "十位编码"},
        {"Version",   "text", 16, 0, true, "版本型号"},
        {"QYRQ",      "text", 16, 0, true, "启用日期"},
    });
    return def;
}

Inf_Baseinf::Inf_Baseinf() : Record(Table()) {}

bool Inf_Baseinf::GetInf_Baseinf(Inf_Baseinf &obj, QString *error)
{
    const core::SqlStatement st = selectWhere({});
    auto rs = core::Db().query(st.text + QStringLiteral(" ORDER BY Id LIMIT 1"), st.params);
    if (!rs) {
        if (error)
            *error = core::Db().lastError().message;
        return false;
    }
    if (rs->eof()) {
        obj.dr = 0;
        obj.setId(QStringLiteral("1"));
        obj.dr = 2;
        return true;
    }
    return obj.Db2Obj(*rs);
}

void ReportAdminSaveFailure(const core::Record &)
{
    // Nothing more to show today: ObjToDb has shown the server's text.
}

} // namespace vt::admin
