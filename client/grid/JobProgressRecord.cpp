#include "client/grid/JobProgressRecord.h"

namespace vt::grid {

const core::TableDef &A_KYYWCZLC::Table()
{
    static const core::TableDef def("A_KYYWCZLC", Columns);
    return def;
}

A_KYYWCZLC::A_KYYWCZLC() : Record(Table()) {}

bool A_KYYWCZLC::Void(const QString &code)
{
    return UpdateWhere({{QStringLiteral("YX"), QStringLiteral("0")}}, {{QStringLiteral("CODE"), code}});
}

VT_REGISTER_RECORD_TABLE(A_KYYWCZLC)

} // namespace vt::grid
