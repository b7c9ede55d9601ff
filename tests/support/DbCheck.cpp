#include "tests/support/DbCheck.h"

#include "client/core/LoginSession.h"

#include <QDebug>

#include <chrono>
#include <thread>

namespace vt::test {

QString dbErrorText()
{
    if (!core::login().connection)
        return QStringLiteral("no connection of the run");
    const db::DbError &e = core::Db().lastError();
    if (!e.isError())
        return QStringLiteral("the database reported no error");
    return e.code + QLatin1Char(' ') + e.message;
}

bool exec(const QString &sql, const QVariantList &params)
{
    if (!core::login().connection) {
        qWarning() << "no connection of the run";
        return false;
    }
    const bool ok = core::Db().execute(sql, params);
    if (!ok)
        qWarning().noquote() << dbErrorText() << "in" << sql;
    return ok;
}

int count(const QString &sql, const QVariantList &params)
{
    if (!core::login().connection)
        return -1;
    return core::Db().scalar(sql, params).toInt();
}

QString scalarText(const QString &sql, const QVariantList &params)
{
    if (!core::login().connection)
        return QStringLiteral("<no connection>");
    return core::Db().scalar(sql, params).toString();
}

QString stored(const QString &sql, const QVariantList &params)
{
    if (!core::login().connection)
        return QStringLiteral("<no connection>");
    const QVariant v = core::Db().scalar(sql, params);
    return v.isNull() ? QStringLiteral("<null>") : v.toString();
}

bool othersWaitOn(db::Connection &c)
{
    return c.scalar(QStringLiteral("SELECT count(*) FROM pg_locks WHERE NOT granted"
                                   " AND pg_backend_pid() = ANY (pg_blocking_pids(pid))"))
               .toInt()
        > 0;
}

void holdUntilWaitedOn(db::Connection &c)
{
    for (int i = 0; i < 2000 && !othersWaitOn(c); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
}

} // namespace vt::test
