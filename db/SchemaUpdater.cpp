#include "db/SchemaUpdater.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QMap>

namespace vt::schema {
namespace {

QString streamName(Stream s)
{
    return s == Stream::Schema ? QStringLiteral("schema") : QStringLiteral("demo");
}

// File number -> resource path, from names like "0003_finance.sql".
QMap<int, QString> files(Stream s)
{
    QMap<int, QString> out;
    const QString folder = QStringLiteral(":/db/") + streamName(s);
    const QStringList names = QDir(folder).entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name);
    for (const QString &name : names) {
        bool ok = false;
        const int n = name.section(QLatin1Char('_'), 0, 0).toInt(&ok);
        if (ok && n > 0)
            out.insert(n, folder + QLatin1Char('/') + name);
    }
    return out;
}

// Serialises updaters of one database across workstations.
constexpr qint64 kUpdateLock = 0x76616e746f7272; // arbitrary, fixed

bool ensureVersionTable(db::Connection &c)
{
    return c.execute(QStringLiteral(
        "CREATE TABLE IF NOT EXISTS vt_schema_version ("
        " stream text NOT NULL, version integer NOT NULL, file text NOT NULL,"
        " applied_at timestamp NOT NULL DEFAULT localtimestamp, PRIMARY KEY (stream, version))"));
}

} // namespace

int latestVersion(Stream stream)
{
    const auto f = files(stream);
    return f.isEmpty() ? 0 : f.lastKey();
}

int currentVersion(db::Connection &c, Stream stream)
{
    const QVariant exists = c.scalar(QStringLiteral("SELECT to_regclass('vt_schema_version') IS NOT NULL"));
    if (!exists.isValid())
        return -1;
    if (!exists.toBool())
        return 0;
    const QVariant v = c.scalar(QStringLiteral("SELECT coalesce(max(version), 0) FROM vt_schema_version WHERE stream = ?"),
                                {streamName(stream)});
    return v.isValid() ? v.toInt() : -1;
}

UpdateResult update(db::Connection &c, Stream stream)
{
    UpdateResult r;
    if (!c.execute(QStringLiteral("SELECT pg_advisory_lock(?)"), {kUpdateLock})) {
        r.error = c.lastError().message;
        return r;
    }
    const auto unlock = qScopeGuard([&c] { c.execute(QStringLiteral("SELECT pg_advisory_unlock(?)"), {kUpdateLock}); });
    if (!ensureVersionTable(c)) {
        r.error = c.lastError().message;
        return r;
    }
    r.fromVersion = r.toVersion = currentVersion(c, stream);
    if (r.fromVersion < 0) {
        r.error = c.lastError().message;
        return r;
    }
    const auto all = files(stream);
    for (auto it = all.upperBound(r.fromVersion); it != all.end(); ++it) {
        QFile f(it.value());
        if (!f.open(QIODevice::ReadOnly)) {
            r.error = QStringLiteral("无法读取 %1").arg(it.value());
            return r;
        }
        const QString sql = QString::fromUtf8(f.readAll());
        const QString fileName = QFileInfo(it.value()).fileName();
        db::Transaction tx(c);
        if (!tx.started() || !c.execute(sql)
            || !c.execute(QStringLiteral("INSERT INTO vt_schema_version (stream, version, file) VALUES (?, ?, ?)"),
                          {streamName(stream), it.key(), fileName})
            || !tx.commit()) {
            r.error = fileName + QStringLiteral(": ") + c.lastError().message;
            return r;
        }
        r.toVersion = it.key();
    }
    r.ok = true;
    return r;
}

} // namespace vt::schema
