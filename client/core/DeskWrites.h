#pragma once
// What this desk's clerk himself committed: after each commit the server
// confirmed, the rows his work wrote are told to every window of his desk
// that holds them (they take the stored row as what they saw), and each
// updated row's version and written columns are kept, so that a list that
// showed the row before is not refused for his own change.
#include "platform/db/Connection.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

namespace vt::core {

// Told after each commit of the desk: the clerk signed in when it committed
// and the rows it wrote.
using DeskWritesListener = std::function<void(const QString &clerk, const std::vector<db::WrittenRow> &rows)>;
// Starts keeping the desk's own writes (the record layer calls it as it
// writes; listening starts it too).
void WatchDeskWrites();
int ListenToDeskWrites(DeskWritesListener listener);
void StopListeningToDeskWrites(int id);

// The columns the signed-in clerk's own commits wrote on the row, while the
// row's stored version is still the one his last commit left; nullopt when
// it is not (another desk wrote since, or he never wrote it). An empty list
// with *everyColumn set: he added the row.
std::optional<QStringList> OwnWrittenColumns(const QString &table, const QStringList &keyValues,
                                             const QString &storedVersion);

// Whether a row the clerk holds (table, key as read) is one a notice names.
bool WrittenRowNames(const db::WrittenRow &written, const QString &table, const QStringList &keyValues);

} // namespace vt::core
