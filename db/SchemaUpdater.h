#pragma once
// Brings an account-set database up to date: applies, in order, the embedded
// SQL files whose number is above the version the database reached, each in
// its own transaction, and records the version. Nothing is ever rebuilt.
#include "platform/db/Connection.h"

#include <QString>

namespace vt::schema {

enum class Stream { Schema, Demo };

struct UpdateResult {
    bool ok = false;
    int fromVersion = 0;
    int toVersion = 0;
    QString error; // file and server text of the first failure
};

// The highest file number the program carries for a stream.
int latestVersion(Stream stream);
// The version a database has reached (0 for a new one, -1 on error).
int currentVersion(db::Connection &c, Stream stream);
UpdateResult update(db::Connection &c, Stream stream = Stream::Schema);

} // namespace vt::schema
