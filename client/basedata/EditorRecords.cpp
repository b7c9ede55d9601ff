#include "client/basedata/EditorRecords.h"

#include "client/core/CheckData.h"
#include "client/core/LoginSession.h"
#include "platform/db/SqlIdentifier.h"
#include "platform/ui/Messages.h"

namespace vt::basedata {

const core::TableDef &Inf_ExchangeRate::Table()
{
    using namespace core;
    static const TableDef def("Inf_ExchangeRate", Columns);
    return def;
}

Inf_ExchangeRate::Inf_ExchangeRate() : Record(Table()) {}

void Inf_ExchangeRate::storeValue(int column, QString &value)
{
    // The validity columns hold days: any accepted date form is kept as one.
    if (column != InureDateCol && column != LapseDateCol)
        return;
    if (const auto d = core::ParseDateText(value))
        value = d->date().toString(QStringLiteral("yyyy-MM-dd"));
}

QString Inf_ExchangeRate::NextERID()
{
    if (!core::IsConnected())
        return {};
    const QVariant n = core::Db().scalar(QStringLiteral("SELECT nextval(pg_get_serial_sequence('inf_exchangerate', 'erid'))"));
    if (!n.isValid()) {
        ui::showMessage(core::Db().lastError().message, ui::Icon::Critical, ui::kDefaultTitle);
        return {};
    }
    return n.toString();
}

bool DeleteBaseDataRows(const QString &table, const QStringList &columns, const QVariantList &values)
{
    if (!db::isPlainIdentifier(table) || columns.isEmpty() || columns.size() != values.size() || !core::IsConnected())
        return false;
    QStringList conditions;
    for (const QString &c : columns) {
        if (!db::isPlainIdentifier(c))
            return false;
        conditions << c + QStringLiteral(" = ?");
    }
    if (!core::Db().execute(QStringLiteral("DELETE FROM %1 WHERE %2").arg(table, conditions.join(QStringLiteral(" AND "))),
                            values)) {
        ui::showMessage(core::Db().lastError().message, ui::Icon::Critical, ui::kDefaultTitle);
        return false;
    }
    return true;
}


} // namespace vt::basedata
