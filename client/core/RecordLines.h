#pragma once
// A document's line whose row is only flagged deleted (removed from its
// document) frees its key: the line written again as a new record takes the
// removed one's place (the windows remove a document's lines and write them
// again). A line as loaded, and a new line over a live one, save by the
// record layer's rule. The line classes ask here before their save.
#include "client/core/Record.h"

#include <QStringList>
#include <optional>

namespace vt::core {

// Whether the stored row of these key values (in the table's key order) is
// flagged deleted, the row locked FOR UPDATE for the caller's transaction;
// false when there is none or the table flags no deletes; nullopt when the
// read failed (the connection holds why).
std::optional<bool> StoredRowRemoved(const TableDef &def, const QStringList &keyValues);

} // namespace vt::core
