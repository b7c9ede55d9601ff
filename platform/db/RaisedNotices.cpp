#include "platform/db/RaisedNotices.h"

#include "platform/db/PqApi.h"

#include <cstring>
#include <utility>

namespace vt::db {

namespace {

void onNotice(void *arg, const PGresult *res)
{
    auto *self = static_cast<RaisedNotices *>(arg);
    const pq::Api &api = pq::api();
    // The function that raised it is named in the server's own words, never
    // translated: RAISE is the routine's, anything else the server's.
    const char *source = api.PQresultErrorField(res, PG_DIAG_SOURCE_FUNCTION);
    const char *severity = api.PQresultErrorField(res, PG_DIAG_SEVERITY_NONLOCALIZED);
    if (source && std::strcmp(source, "exec_stmt_raise") == 0) {
        if (const char *text = api.PQresultErrorField(res, PG_DIAG_MESSAGE_PRIMARY))
            self->add(QString::fromUtf8(text));
        return;
    }
    // The session took warnings and above before: those still go where they
    // went (libpq's receiver hands them to the driver's processor).
    if (severity && std::strcmp(severity, "NOTICE") != 0 && std::strcmp(severity, "INFO") != 0
        && std::strcmp(severity, "DEBUG") != 0 && std::strcmp(severity, "LOG") != 0) {
        if (auto *before = reinterpret_cast<PQnoticeReceiver>(self->beforeReceiver()))
            before(nullptr, res);
    }
}

} // namespace

RaisedNotices::RaisedNotices(Connection &c) : m_c(c)
{
    auto *conn = static_cast<PGconn *>(c.readyHandle());
    if (!conn || !pq::available())
        return;
    m_level = c.scalar(QStringLiteral("SELECT current_setting('client_min_messages')")).toString();
    if (!c.execute(QStringLiteral("SELECT set_config('client_min_messages', 'notice', false)")))
        m_level.clear();
    m_conn = conn;
    m_before = reinterpret_cast<void *>(pq::api().PQsetNoticeReceiver(conn, &onNotice, this));
}

RaisedNotices::~RaisedNotices()
{
    // The link may have been opened again since: the receiver went with the
    // old one.
    if (m_conn && m_c.nativeHandle() == m_conn)
        pq::api().PQsetNoticeReceiver(static_cast<PGconn *>(m_conn), reinterpret_cast<PQnoticeReceiver>(m_before), nullptr);
    if (!m_level.isEmpty())
        m_c.execute(QStringLiteral("SELECT set_config('client_min_messages', ?, false)"), {m_level});
}

QStringList RaisedNotices::take()
{
    return std::exchange(m_texts, {});
}

} // namespace vt::db
