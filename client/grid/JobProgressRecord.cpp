#include "client/grid/JobProgressRecord.h"

namespace vt::grid {

const core::TableDef &A_KYYWCZLC::Table()
{
    // A step belongs to its job: a new step for a job another desk deleted
    // is refused, not stored on nothing.
    static const core::TableDef def("A_KYYWCZLC", Columns, core::SoftDelete{},
                                    core::RowOwner{"A_GZZB", "YWLSH", "YWDH", "该工作号已被其他用户删除，操作记录未保存。"});
    return def;
}

A_KYYWCZLC::A_KYYWCZLC() : Record(Table()) {}

bool A_KYYWCZLC::checkStoredRow(const core::Record &stored, const core::Record &obj)
{
    if (stored.value(YXCol).trimmed() == QLatin1String("0") && obj.value(YXCol).trimmed() != QLatin1String("0")) {
        setError(core::kDeletedElsewhere, QStringLiteral("该操作记录已被其他用户作废，未作任何修改。"));
        return false;
    }
    return true;
}

bool A_KYYWCZLC::Void(const QString &code)
{
    return UpdateWhere({{QStringLiteral("YX"), QStringLiteral("0")}}, {{QStringLiteral("CODE"), code}});
}

VT_REGISTER_RECORD_TABLE(A_KYYWCZLC)

} // namespace vt::grid
