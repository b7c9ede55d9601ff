#include "client/core/ErrorReport.h"

#include "client/core/Record.h"

namespace vt::core {

void reportProgramError(const QString &operation, const db::DbError &error)
{
    ui::showProgramError(operation, error.code, error.message);
}

void ShowRecordError(const Record &record, ui::Icon icon, const QString &title)
{
    if (record.lastError().isError())
        ui::showMessage(record.lastError().message, icon, title);
}

} // namespace vt::core
