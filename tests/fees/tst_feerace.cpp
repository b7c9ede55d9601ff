// Two desks at once: a job delete racing a fee save must leave either the
// job with its fee or neither. This desk holds its step's transaction open;
// the other desk is this program started again in desk mode on its own
// connection, and runs the other step until it waits for the lock.
#include "client/core/LoginSession.h"
#include "client/fees/FeeRecords.h"
#include "client/jobs/mdlConsign.h"
#include "tests/fees/FeeTestSupport.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/DbCheck.h"
#include "tests/support/TestDatabase.h"

#include <QApplication>
#include <QProcess>
#include <cstdio>
#include <QtTest>

using namespace vt;
using test::feeCount;
using test::feeExec;

namespace {

// Desk mode: VT_FEE_DESK is "save" or "delete"; prints what it was told.
int runOtherDesk(const QByteArray &step)
{
    db::ConnectionParams p;
    p.server = qEnvironmentVariable("VT_FEE_DESK_SERVER");
    p.database = qEnvironmentVariable("VT_FEE_DESK_DB");
    p.login = qEnvironmentVariable("VT_FEE_DESK_LOGIN");
    p.password = qEnvironmentVariable("VT_FEE_DESK_PASSWORD");
    core::editLogin().connection = std::make_unique<db::Connection>();
    if (!core::login().connection->open(p)) {
        std::printf("no connection: %s\n", qPrintable(core::Db().lastError().message));
        return 2;
    }
    core::editLogin().userId = QStringLiteral("ADMIN");
    test::MessageRecorder rec;
    const QString job = qEnvironmentVariable("VT_FEE_DESK_JOB");
    QString outcome;
    if (step == "save") {
        fees::bus_expense f = test::newFee(QStringLiteral("RACE-") + job, job);
        outcome = f.ObjToDb(f) ? QStringLiteral("saved") : f.lastError().message;
    } else {
        outcome = jobs::DeleteJob(job, QStringLiteral("00210020")) ? QStringLiteral("deleted") : rec.lastText();
    }
    std::printf("%s\n", outcome.toUtf8().constData());
    return 0;
}

} // namespace

class TstFeeRace : public QObject {
    Q_OBJECT
    db::ConnectionParams m_params;

    QProcess *startDesk(const char *step, const QString &job)
    {
        auto *p = new QProcess(this);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("VT_FEE_DESK"), QString::fromLatin1(step));
        env.insert(QStringLiteral("VT_FEE_DESK_SERVER"), m_params.server);
        env.insert(QStringLiteral("VT_FEE_DESK_DB"), m_params.database);
        env.insert(QStringLiteral("VT_FEE_DESK_LOGIN"), m_params.login);
        env.insert(QStringLiteral("VT_FEE_DESK_PASSWORD"), m_params.password);
        env.insert(QStringLiteral("VT_FEE_DESK_JOB"), job);
        p->setProcessEnvironment(env);
        p->start(QCoreApplication::applicationFilePath(), {});
        return p;
    }

    // The other desk waits on a lock held by this desk (pg_locks is read
    // live, also inside this desk's open transaction).
    bool otherDeskWaits() { return test::othersWaitOn(core::Db()); }

    void addJob(const QString &job)
    {
        QVERIFY(feeExec(QStringLiteral("INSERT INTO a_gzzb (ywlsh, gzh, ywlx, gzhztmc, sc) VALUES (?, ?, '海运出口', '新建', 0)"),
                        {job, job}));
        QVERIFY(feeExec(QStringLiteral("INSERT INTO a_wtjh2 (ywlsh) VALUES (?)"), {job}));
    }

private slots:
    // A failed step must not leave this desk's transaction or the other desk behind.
    void cleanup()
    {
        while (core::Db().inTransaction())
            core::Db().rollback();
        for (QProcess *p : findChildren<QProcess *>()) {
            p->kill();
            p->waitForFinished(5000);
            delete p;
        }
    }

    void initTestCase()
    {
        m_params = test::freshDatabase();
        QVERIFY(!m_params.server.isEmpty());
        core::editLogin().connection = std::make_unique<db::Connection>();
        QVERIFY(core::login().connection->open(m_params));
        core::editLogin().userId = QStringLiteral("ADMIN");
        core::ResetRightsCache();
    }

    // The fee is saved first: the delete waits, then finds the fee.
    void saveFirstKeepsJobAndFee()
    {
        addJob(QStringLiteral("RJ1"));
        test::MessageRecorder rec;
        QVERIFY(core::Db().begin());
        fees::bus_expense f = test::newFee(QStringLiteral("RACE-RJ1"), QStringLiteral("RJ1"));
        QVERIFY2(f.ObjToDb(f), qPrintable(f.lastError().message));
        QProcess *desk = startDesk("delete", QStringLiteral("RJ1"));
        QTRY_VERIFY_WITH_TIMEOUT(otherDeskWaits() || desk->state() == QProcess::NotRunning, 30000);
        QVERIFY2(desk->state() != QProcess::NotRunning, desk->readAllStandardOutput().constData());
        QVERIFY(core::Db().commit());
        QVERIFY(desk->waitForFinished(30000));
        QCOMPARE(QString::fromUtf8(desk->readAllStandardOutput()).trimmed(), QStringLiteral("已经录入费用,不能删除!"));
        QCOMPARE(feeCount(QStringLiteral("SELECT count(*) FROM a_gzzb WHERE ywlsh = 'RJ1'")), 1);
        QCOMPARE(feeCount(QStringLiteral("SELECT count(*) FROM bus_expense WHERE consigncode = 'RJ1'")), 1);
    }

    // The job is deleted first: the save waits, then finds no job.
    void deleteFirstLeavesNeither()
    {
        addJob(QStringLiteral("RJ2"));
        test::MessageRecorder rec;
        QVERIFY(core::Db().begin());
        QVERIFY(jobs::DeleteJob(QStringLiteral("RJ2"), QStringLiteral("00210020")));
        QProcess *desk = startDesk("save", QStringLiteral("RJ2"));
        QTRY_VERIFY_WITH_TIMEOUT(otherDeskWaits() || desk->state() == QProcess::NotRunning, 30000);
        QVERIFY2(desk->state() != QProcess::NotRunning, desk->readAllStandardOutput().constData());
        QVERIFY(core::Db().commit());
        QVERIFY(desk->waitForFinished(30000));
        QCOMPARE(QString::fromUtf8(desk->readAllStandardOutput()).trimmed(),
                 QStringLiteral("工作号 RJ2 不存在或已被删除，费用不能保存!"));
        QCOMPARE(feeCount(QStringLiteral("SELECT count(*) FROM a_gzzb WHERE ywlsh = 'RJ2'")), 0);
        QCOMPARE(feeCount(QStringLiteral("SELECT count(*) FROM bus_expense WHERE consigncode = 'RJ2'")), 0);
    }
};

int main(int argc, char **argv)
{
    const QByteArray step = qgetenv("VT_FEE_DESK");
    if (!step.isEmpty()) {
        QCoreApplication app(argc, argv);
        return runOtherDesk(step);
    }
    QApplication app(argc, argv);
    TstFeeRace t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_feerace.moc"
