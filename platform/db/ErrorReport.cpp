/*
 * Passes a failed step's code and text to the program-error display.
 */
#include "platform/db/ErrorReport.h"

#include "platform/ui/Messages.h"

namespace vt::db {
void reportProgramError(const QString &operation, const DbError &error)
{
    ui::showProgramError(operation, error.code, error.message);
}
} // namespace vt::db
