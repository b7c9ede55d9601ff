#include "client/basedata/EditorRecords.h"

#include "client/basedata/BaseDataFrame.h"
#include "client/basedata/Inf_StandardCodedetail.h"
#include "client/core/CheckData.h"
#include "client/core/LoginSession.h"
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

namespace {

// The editors' tables a row may be removed from; no other name reaches SQL.
const core::TableDef *editorTable(const QString &name)
{
    using Getter = const core::TableDef &(*)();
    static const Getter tables[] = {&Inf_Country::Table, &PortEntry::Table, &Inf_ExchangeRate::Table,
                                    &grid::Inf_Lane::Table, &Inf_StandardCodedetail::Table};
    for (Getter t : tables)
        if (t().name.compare(name, Qt::CaseInsensitive) == 0)
            return &t();
    return nullptr;
}

// Any of those tables' rows, for a removal by column values.
class EditorRows : public core::Record {
public:
    explicit EditorRows(const core::TableDef &def) : Record(def) {}
};

} // namespace

bool DeleteBaseDataRows(const QString &table, const QStringList &columns, const QVariantList &values)
{
    const core::TableDef *def = editorTable(table);
    if (!def || columns.isEmpty() || columns.size() != values.size() || !core::IsConnected())
        return false;
    core::Record::ColumnValues filters;
    for (qsizetype i = 0; i < columns.size(); ++i)
        filters.emplace_back(columns[i], values[i].toString());
    EditorRows rows(*def);
    int affected = 0;
    if (!rows.DeleteWhere(filters, &affected)) {
        ui::showMessage(rows.lastError().message, ui::Icon::Critical, ui::kDefaultTitle);
        return false;
    }
    // Nothing removed is no success: the row was gone or its key no longer matches.
    if (affected == 0) {
        ShowRowGone(true);
        return false;
    }
    return true;
}

} // namespace vt::basedata
