#pragma once
// The words a database routine says to whoever runs it (PL/pgSQL's RAISE
// NOTICE, RAISE INFO, RAISE WARNING): collected from the connection while an
// object of this class lives, in the order the server sent them. The server's
// own notices (an object "does not exist, skipping", and the like) are held
// back; its warnings still reach the driver as before.
#include "platform/db/Connection.h"

#include <QStringList>

namespace vt::db {

class RaisedNotices {
public:
    // Takes the connection's notices (every level from NOTICE up) until
    // destroyed; the session's message level is put back then.
    explicit RaisedNotices(Connection &c);
    ~RaisedNotices();
    RaisedNotices(const RaisedNotices &) = delete;
    RaisedNotices &operator=(const RaisedNotices &) = delete;

    // What was raised since the start or the last take.
    QStringList take();

    // For the receiver.
    void add(const QString &text) { m_texts << text; }
    void *beforeReceiver() const { return m_before; }

private:
    Connection &m_c;
    void *m_conn = nullptr;
    void *m_before = nullptr;
    QString m_level;
    QStringList m_texts;
};

} // namespace vt::db
