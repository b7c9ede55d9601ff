#pragma once
// The save of a document's line (a bill's or a statement's fee line) by the
// record layer's rule, with one addition: a line removed from its document
// (flagged deleted) frees its key, so a fee put back on the document is a
// new line in the removed one's place. A line as loaded saves against its
// loaded copy (refused when another desk changed or removed it); a new line
// inserts and never writes over a live one.
#include <QString>
#include <optional>

namespace vt::settlement {

// Whether the stored line of this document and fee is a removed one, the row
// locked FOR UPDATE for the caller's transaction; false when there is none,
// nullopt when the read failed (the connection holds why). table: the line
// table's own name, never outside input.
std::optional<bool> StoredLineRemoved(const char *table, const QString &document, const QString &fee);

} // namespace vt::settlement
