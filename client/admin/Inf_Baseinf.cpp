#include "client/admin/Inf_Baseinf.h"

#include "client/core/DbRoutines.h"
#include "client/core/ErrorReport.h"
#include "client/core/LoginSession.h"

namespace vt::admin {

const core::TableDef &Inf_Baseinf::Table()
{
    using namespace core;
    // The columns the base settings, finance and ledger windows read
    // (ZYGDM, ZYGMC, FYRQ, ...) are not this class's to write.
    static const TableDef def("Inf_Baseinf", Columns);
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

void ReportAdminSaveFailure(const core::Record &record) { core::ShowRecordError(record); }

VT_REGISTER_RECORD_TABLE(Inf_Baseinf)

} // namespace vt::admin
