// A desk keeps its account set's day when its link is lost and opened
// again: the server ends the session (a network cut) or restarts, while the
// account set's time zone differs from the server's and the working login
// has a time zone of its own as a role default. The program and the print
// program alike read 今天 and the day's rate after each.
#include "tests/support/TestMain.h"
#include "client/core/DbRoutines.h"
#include "client/core/LoginSession.h"
#include "client/core/Session.h"
#include "client/fees/FeeRates.h"
#include "db/SchemaUpdater.h"
#include "designer/StampelState.h"
#include "designer/modBegin.h"
#include "platform/localstore/ServerLinkFile.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/ProcessWait.h"
#include "tests/support/TestDatabase.h"

#include <QDir>
#include <QProcess>
#include <QtTest>

using namespace vt;

namespace {

// The account set's zone, fourteen hours ahead of UTC, and the working
// login's role default, twelve behind: their days always differ.
const QString kAccountZone = QStringLiteral("Pacific/Kiritimati");
const QString kRoleZone = QStringLiteral("Etc/GMT+12");

// The test run's server is the cluster in VT_TEST_PGHOST (the test script
// keeps its data and its socket in one folder). Runs a pg_ctl command on
// it as the cluster's owner.
bool pgCtl(const QStringList &args, QString *why)
{
    const QString dir = qEnvironmentVariable("VT_TEST_PGHOST");
    if (!QFileInfo::exists(dir + QStringLiteral("/PG_VERSION"))) {
        *why = QStringLiteral("VT_TEST_PGHOST is no cluster folder: ") + dir;
        return false;
    }
    QStringList versions = QDir(QStringLiteral("/usr/lib/postgresql")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    std::sort(versions.begin(), versions.end(), [](const QString &a, const QString &b) { return a.toInt() < b.toInt(); });
    if (versions.isEmpty()) {
        *why = QStringLiteral("no pg_ctl");
        return false;
    }
    const QString pgCtl = QStringLiteral("/usr/lib/postgresql/%1/bin/pg_ctl").arg(versions.last());
    QStringList command{pgCtl, QStringLiteral("-D"), dir};
    command += args;
    QProcess p;
    if (QFileInfo(dir).ownerId() != uint(geteuid()))
        command = QStringList{QStringLiteral("runuser"), QStringLiteral("-u"), QFileInfo(dir).owner(), QStringLiteral("--")} + command;
    // The restarted server is the run's, not this test's: without the
    // starter's mark, the test main leaves it running for the tests after.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QString::fromLatin1(test::kStarterMark));
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(command.takeFirst(), command);
    if (!p.waitForFinished(330000) || p.exitCode() != 0) {
        *why = QString::fromLocal8Bit(p.readAll()) + p.errorString();
        return false;
    }
    return true;
}

} // namespace

class TstRelink : public QObject {
    Q_OBJECT
    db::ConnectionParams owner, working;
    db::Connection admin;
    std::unique_ptr<test::MessageRecorder> background;

    // The account set's day now, by the server's clock.
    QDate accountSetDay()
    {
        if (!admin.isOpen())
            admin.open(owner);
        return admin.scalar(QStringLiteral("SELECT (now() AT TIME ZONE ?)::date"), {kAccountZone}).toDate();
    }

    void endLink(const QString &how)
    {
        if (how == QLatin1String("backend ended")) {
            QVERIFY(admin.execute(QStringLiteral("SELECT pg_terminate_backend(pid, 5000) FROM pg_stat_activity "
                                                 "WHERE datname = ? AND pid <> pg_backend_pid()"),
                                  {owner.database}));
            return;
        }
        QString why;
        admin.close();
        QVERIFY2(pgCtl({QStringLiteral("-m"), QStringLiteral("fast"), QStringLiteral("-w"), QStringLiteral("-t"), QStringLiteral("300"), QStringLiteral("-l"),
                        qEnvironmentVariable("VT_TEST_PGHOST") + QStringLiteral("/server.log"), QStringLiteral("restart")},
                       &why),
                 qPrintable(why));
        QVERIFY(admin.open(owner));
    }

    // 今天 and the day's dollar rate as the program reads them, and the
    // session's zone.
    void checkDay(const char *when)
    {
        const QDate before = accountSetDay();
        const QDate today = core::GetToday();
        db::DbError error;
        const auto rate = fees::DayRateToCny(QStringLiteral("USD"), today, error);
        const QString zone = core::Db().scalar(QStringLiteral("SHOW TimeZone")).toString();
        const QDate after = accountSetDay();
        QVERIFY2(today == before || today == after,
                 qPrintable(QStringLiteral("%1: 今天 %2, the account set's day %3").arg(QLatin1String(when), today.toString(Qt::ISODate),
                                                                                     before.toString(Qt::ISODate))));
        QCOMPARE(zone, kAccountZone);
        QVERIFY2(rate.has_value(), qPrintable(error.message));
        QCOMPARE(rate->toString(3), QStringLiteral("7.200"));
    }

private slots:
    void initTestCase()
    {
        background = std::make_unique<test::MessageRecorder>();
        owner = test::freshDatabase();
        QVERIFY(!owner.server.isEmpty());
        QVERIFY(admin.open(owner));
        QString why;
        working = owner;
        working.login = owner.database + QStringLiteral("_work");
        QVERIFY2(schema::grantWorkingRole(admin, working.login, QString(), &why), qPrintable(why));
        // The owner sets the account set's day; the working login sets its own.
        QVERIFY(admin.execute(QStringLiteral("UPDATE vt_account_set_session SET timezone = ?"), {kAccountZone}));
        const QString alter = admin.scalar(QStringLiteral("SELECT format('ALTER ROLE %I SET TimeZone = %L', ?::text, ?::text)"),
                                           {working.login, kRoleZone})
                                  .toString();
        QVERIFY(admin.execute(alter));
        QVERIFY(admin.scalar(QStringLiteral("SHOW TimeZone")).toString() != kAccountZone);
        // The account set's days take 7.20, the days before it 7.125.
        QVERIFY(admin.execute(QStringLiteral(
            "INSERT INTO inf_exchangerate (ycur, scur, norm, rateofexchange, inuredate, lapsedate) VALUES "
            "('USD', 'CNY', 100, 720, (now() AT TIME ZONE ?)::date, (now() AT TIME ZONE ?)::date + 3), "
            "('USD', 'CNY', 1000, 7125, (now() AT TIME ZONE ?)::date - 5, (now() AT TIME ZONE ?)::date - 1)"),
                              {kAccountZone, kAccountZone, kAccountZone, kAccountZone}));
        core::editLogin().accountSetServer = working.server;
        core::editLogin().accountSetDatabase = working.database;
        core::editLogin().accountSetLogin = working.login;
        core::editLogin().accountSetPassword = working.password;
        QVERIFY2(localstore::ServerLinkFile().write({working.login, working.password, working.server, working.database}, &why),
                 qPrintable(why));
        designer::editState().serverLinkPath = localstore::ServerLinkFile::defaultPath();
    }

    void cleanup() { core::editLogin().connection.reset(); }

    void dayKeptAfterRelink_data()
    {
        QTest::addColumn<bool>("printProgram");
        QTest::addColumn<QString>("how");
        for (const bool print : {false, true})
            for (const char *how : {"backend ended", "server restarted"})
                QTest::addRow("%s, %s", print ? "print program" : "vantorra", how) << print << QString::fromLatin1(how);
    }
    void dayKeptAfterRelink()
    {
        QFETCH(bool, printProgram);
        QFETCH(QString, how);
        QString why;
        if (printProgram)
            QVERIFY(designer::OpenServerConnection());
        else
            QVERIFY2(core::ConnectDatabase(&why), qPrintable(why));
        QCOMPARE(core::Db().params().login, working.login);
        checkDay("at sign-in");
        endLink(how);
        checkDay("after the link was opened again");
        // Twice over: the second loss is met as the first.
        endLink(how);
        checkDay("after a second loss");
    }
};

VT_TEST_MAIN(TstRelink)
#include "tst_relink.moc"
