/*
 * Supplies the exchange-rate record with its table definition, its date form and its number
 * source, and deletes a loaded row for the base-data editors. Both database functions test the
 * connection first, show a failed statement in a message box themselves, and hand back only an
 * empty string or false.
 */
#include "client/basedata/EditorRecords.h"

#include "client/basedata/BaseDataFrame.h"
#include "client/basedata/Inf_StandardCodedetail.h"
#include "client/core/CheckData.h"
#include "client/core/GridLines.h"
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
    // Text that does not parse is left as typed, so this step refuses nothing.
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

bool DeleteLoadedBaseDataRow(const core::Record &loaded)
{
    if (!core::IsConnected())
        return false;
    int removed = 0;
    db::DbError error;
    if (!core::RemoveLoadedRow(loaded, removed, error)) {
        // A row changed elsewhere is shown as a warning, a failure of another kind as critical.
        ui::showMessage(error.message, error.code == core::kChangedElsewhere ? ui::Icon::Warning : ui::Icon::Critical,
                        ui::kDefaultTitle);
        return false;
    }
    // Nothing removed is no success: another desk removed the row first.
    if (removed == 0) {
        // The statement itself succeeded here, so there is no error text to show.
        ShowRowGone(true);
        return false;
    }
    return true;
}

} // namespace vt::basedata
