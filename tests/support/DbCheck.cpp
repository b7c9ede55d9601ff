#include "tests/support/DbCheck.h"

#include "client/core/LoginSession.h"

#include <QDebug>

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

} // namespace vt::test
