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

const core::TableDef &Inf_Country::Table()
{
    using namespace core;
    static const TableDef def("Inf_Country", Columns);
    return def;
}

Inf_Country::Inf_Country() : Record(Table()) {}

const core::TableDef &PortEntry::Table()
{
    using namespace core;
    static const TableDef def("inf_Port", Columns);
    return def;
}

PortEntry::PortEntry() : Record(Table()) {}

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

VT_REGISTER_RECORD_TABLE(Inf_Country)
VT_REGISTER_RECORD_TABLE(PortEntry)

} // namespace vt::basedata
