#pragma once
// How a window shows an error the data layer returned: the database
// routines and the record layer show nothing themselves.
#include "platform/db/Connection.h"
#include "platform/ui/Messages.h"

namespace vt::core {

class Record;

// Shows a failed database step as a program error: the operation, then
// "错误码:" and "错误原因:" with the server's code and text.
void reportProgramError(const QString &operation, const db::DbError &error);

// Shows the error a record member returned false with: the error text,
// information icon, title "提示", as the record classes' writers and load
// members report it. Nothing is shown when the member tried nothing (a
// delete with every key empty).
void ShowRecordError(const Record &record, ui::Icon icon = ui::Icon::Information,
                     const QString &title = QStringLiteral("提示"));
// The same for an error a data routine returned; nothing for an empty one.
void ShowError(const db::DbError &error, ui::Icon icon = ui::Icon::Information, const QString &title = QStringLiteral("提示"));

// After a save refused because another desk changed the record since it
// was loaded: names the fields and asks whether to load the stored values
// again (the edits of this window are then dropped). True on yes. Any
// other refusal is shown as ShowRecordError shows it; false.
bool OfferReload(const Record &record);
// The same question after a refusal the window worded itself (the fields
// named by its own labels).
bool OfferReload(const QString &refusal);

} // namespace vt::core
