/*
 * Gives a test process its own PostgreSQL databases by cloning a template through an
 * administrative connection, and can open such a clone as the process-wide login connection.
 * Parameters are handed from step to step by value, and an empty server in them means that the
 * step before failed. The names of clones made collect in one list per process, which the final
 * clean-up works through and empties.
 */
#include "tests/support/TestDatabase.h"

#include "client/core/LoginSession.h"
#include "client/core/StandingCommit.h"
#include "platform/localstore/AccountSetFile.h"

#include <QDebug>
#include <QStringList>
#include <QThread>

namespace vt::test {

db::ConnectionParams serverParams(const QString &database)
{
    db::ConnectionParams p;
    const QString host = qEnvironmentVariable("VT_TEST_PGHOST");
    if (host.isEmpty())
        return p;
    p.server = host + QLatin1Char(':') + qEnvironmentVariable("VT_TEST_PGPORT", QStringLiteral("5432"));
    p.login = qEnvironmentVariable("VT_TEST_PGUSER", QStringLiteral("vantorra"));
    p.database = database;
    return p;
}

namespace {
// The copies this process made, dropped when its test class has run.
QStringList &copiesMade()
{
    static QStringList names;
    return names;
}

db::ConnectionParams copyOf(const QString &templateName, const QString &suffix)
{
    // With VT_TEST_NAME "tst_Login" and suffix "_B" the name is "t_tst_login_b". Lower case
    // matters because the SQL uses the name unquoted, which PostgreSQL folds, while a connection
    // asks for it exactly as spelled.
    const QString name = (QStringLiteral("t_") + qEnvironmentVariable("VT_TEST_NAME", QStringLiteral("test")) + suffix).toLower();
    db::ConnectionParams admin = serverParams();
    if (admin.server.isEmpty()) {
        qWarning("VT_TEST_PGHOST is not set: run the tests through scripts/test.sh");
        return {};
    }
    db::Connection c;
    if (!c.open(admin)) {
        qWarning() << "cannot reach the test server:" << c.lastError().message;
        return {};
    }
    if (copyDatabase(c, name, templateName))
        return serverParams(name);
    qWarning() << "cannot create" << name << ":" << c.lastError().message;
    return {};
}

} // namespace

bool copyDatabase(db::Connection &admin, const QString &name, const QString &templateName)
{
    // FORCE ends sessions still open on an earlier copy, which would otherwise block the drop.
    admin.execute(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(name));
    // The run's server forces nothing to disk, so copying the files (one
    // checkpoint) takes half the time of writing every page through the log,
    // the default since PostgreSQL 15.
    const QString strategy = admin.scalar(QStringLiteral("SELECT current_setting('server_version_num')::int >= 150000")).toBool()
                                 ? QStringLiteral(" STRATEGY FILE_COPY")
                                 : QString();
    // Copies of one template can collide while another copy starts; retry.
    for (int attempt = 0; attempt < 20; ++attempt) {
        // Any failure is retried, whatever its cause, so a missing template also costs 20 pauses
        // of 200 ms, about 4 seconds, before false.
        if (admin.execute(QStringLiteral("CREATE DATABASE %1 TEMPLATE %2").arg(name, templateName) + strategy)) {
            // A test may remake its copy under the same name; it is listed once.
            if (!copiesMade().contains(name))
                copiesMade() << name;
            return true;
        }
        QThread::msleep(200);
    }
    return false;
}

void dropCopiesMade()
{
    if (copiesMade().isEmpty())
        return;
    // A fresh link to the "postgres" database, since PostgreSQL refuses to drop the database a
    // session is connected to.
    db::Connection c;
    if (!c.open(serverParams()))
        return;
    for (const QString &name : std::as_const(copiesMade()))
        c.execute(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(name));
    copiesMade().clear();
}

db::ConnectionParams freshDatabase(const QString &suffix)
{
    return copyOf(QStringLiteral("vt_template"), suffix);
}

db::ConnectionParams freshDemoDatabase(const QString &suffix)
{
    return copyOf(QStringLiteral("vt_template_demo"), suffix);
}

namespace {
bool connectCopy(const db::ConnectionParams &p)
{
    if (p.server.isEmpty())
        return false;
    // The previous connection is replaced before the new one opens, so after a failed open the
    // login holds an unopened connection, not the old one.
    core::editLogin().connection = std::make_unique<db::Connection>();
    core::TellMessagesOfStandingCommits();
    if (!core::login().connection->open(p)) {
        qWarning() << "cannot open" << p.database << ":" << core::login().connection->lastError().message;
        return false;
    }
    return true;
}
} // namespace

bool connectFreshDatabase(const QString &suffix)
{
    return connectCopy(freshDatabase(suffix));
}

bool connectFreshDemoDatabase(const QString &suffix)
{
    return connectCopy(freshDemoDatabase(suffix));
}

} // namespace vt::test

namespace vt::test {
bool writeDefaultAccountSet(const db::ConnectionParams &p, QString *why)
{
    localstore::AccountSet s;
    s.name = QStringLiteral("测试帐套");
    s.server = p.server;
    s.database = p.database;
    s.login = p.login;
    s.password = p.password;
    s.isDefault = true;
    // Replaces the whole list, so the set written here is the only one in the file.
    return localstore::AccountSetFile(core::login().accountSetFile).replaceAll({s}, why);
}
} // namespace vt::test
