#include "tests/support/TestMain.h"
#include "client/core/FrmLogin.h"
#include "client/core/LoginSession.h"
#include "client/core/StartUp.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/ProcessWait.h"

#include <QProcess>
#include <QtTest>

using namespace vt;

class TstStartUp : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        const QString run = qEnvironmentVariable("XDG_RUNTIME_DIR");
        QVERIFY(!run.isEmpty());
        QDir().mkpath(run);
        QFile::setPermissions(run, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    // Libraries that one path needs (workbooks, large fills) are not loaded
    // by the real program up to its login window painted; the loader lists
    // every library it loads (LD_DEBUG=files).
    void loginWithoutPathLibraries_data()
    {
        QTest::addColumn<QString>("library");
        QTest::newRow("libxlsxwriter") << "libxlsxwriter.so";
        QTest::newRow("libzip") << "libzip.so";
        QTest::newRow("libpq") << "libpq.so";
    }
    void loginWithoutPathLibraries()
    {
        QFETCH(QString, library);
        QProcess program;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("VT_REPORT_LOGIN_PAINTED"), QStringLiteral("1"));
        env.insert(QStringLiteral("LD_DEBUG"), QStringLiteral("files"));
        program.setProcessEnvironment(env);
        program.start(qEnvironmentVariable("VT_BIN_DIR") + QStringLiteral("/vantorra"), {});
        QVERIFY(test::waitForExit(program));
        QVERIFY(program.readAllStandardOutput().contains("login painted "));
        const QString loaded = QString::fromLocal8Bit(program.readAllStandardError());
        QVERIFY(loaded.contains(QStringLiteral("file=libQt6Core.so")));
        QVERIFY2(!loaded.contains(QStringLiteral("file=") + library), qPrintable(library));
    }

    void secondInstanceIsRefused()
    {
        // A first instance of the real program, waiting at its login window.
        QProcess first;
        first.setProgram(qEnvironmentVariable("VT_BIN_DIR") + QStringLiteral("/vantorra"));
        first.start();
        QVERIFY(first.waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(core::instanceLockPath()), 10000);

        test::MessageRecorder rec;
        QVERIFY(!core::StartUpMain());
        QCOMPARE(rec.count(), 1);
        QCOMPARE(rec.last().text, QStringLiteral("程序正在运行，请检查窗口是否被最小化。"));
        QCOMPARE(rec.last().icon, ui::Icon::Warning);
        QCOMPARE(rec.last().title, QStringLiteral("系统提示"));
        // Nothing else was set and no window opened.
        QVERIFY(core::login().dateFormat.isEmpty());
        QVERIFY(QApplication::topLevelWidgets().isEmpty());
        // The first instance is untouched.
        QTest::qWait(200);
        QCOMPARE(first.state(), QProcess::Running);

        first.kill();
        QVERIFY(first.waitForFinished());
        // Once it is gone, its lock is stale and a new run starts normally.
        rec.clear();
        QVERIFY(core::StartUpMain());
        QVERIFY(rec.isEmpty());
        QCOMPARE(core::login().dateFormat, QStringLiteral("yyyy-MM-dd"));
        QCOMPARE(core::login().timeFormat, QStringLiteral("hh:mm:ss"));
        QVERIFY(core::login().accountSetFile.endsWith(QStringLiteral("/Server-Link.db")));
        const auto windows = QApplication::topLevelWidgets();
        QCOMPARE(windows.size(), 1);
        QVERIFY(qobject_cast<core::FrmLogin *>(windows.first()));
        QVERIFY(windows.first()->isVisible());
        delete windows.first();
    }
};

VT_TEST_MAIN(TstStartUp)
#include "tst_startup.moc"
