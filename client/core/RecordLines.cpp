#include "client/core/RecordLines.h"

#include "client/core/LoginSession.h"

namespace vt::core {

std::optional<bool> StoredRowRemoved(const TableDef &def, const QStringList &keyValues)
{
    if (def.softDeleteColumn.isEmpty() || def.keys.empty())
        return false;
    // Names from the class's column list, checked as identifiers when the
    // table was declared; the values are bound.
    QStringList conditions;
    QVariantList params;
    for (size_t n = 0; n < def.keys.size(); ++n) {
        conditions << def.columns[size_t(def.keys[n])].name + QStringLiteral(" = ?");
        params << (int(n) < keyValues.size() ? keyValues[int(n)] : QString());
    }
    const QVariant flag = Db().scalar(QStringLiteral("SELECT %1::text FROM %2 WHERE %3 FOR UPDATE")
                                          .arg(def.softDeleteColumn, def.name, conditions.join(QStringLiteral(" AND "))),
                                      params);
    if (!flag.isValid() && Db().lastError().isError())
        return std::nullopt;
    return flag.isValid() && flag.toString() == def.softDeleteValue;
}

} // namespace vt::core
