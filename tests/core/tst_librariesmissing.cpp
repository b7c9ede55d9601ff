// Runs with libraries of the run-time names of libsodium, libargon2,
// libxlsxwriter and libzip first in LD_LIBRARY_PATH that hold none of their
// functions (tests/core/CMakeLists.txt): the paths that need them fail with
// their own message, and no password matches.
#include "tests/support/TestMain.h"
#include "client/core/FrmLogin.h"
#include "client/core/LoginSession.h"
#include "client/core/Session.h"
#include "client/core/StartUp.h"
#include "client/grid/GridExport.h"
#include "platform/auth/PasswordHash.h"
#include "platform/office/XlsxReader.h"
#include "platform/office/XlsxTemplate.h"
#include "platform/office/XlsxWriter.h"
#include "platform/spread/SpreadGrid.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/WidgetCheck.h"

#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

using namespace vt;

namespace {
// Both texts are compared whole, so a changed word or punctuation mark in the program's message
// fails these tests.
const QString spreadsheetText = QStringLiteral("无法载入电子表格所需的程序库（libxlsxwriter、libzip）");
const QString passwordText = QStringLiteral("无法载入密码校验所需的程序库（libsodium、libargon2），不能登录。");

enum class SpreadsheetPath { Write, Read, SheetNames, TemplateFill };
} // namespace
// Lets the enum travel through a test data column, which stores its values as QVariant. The macro
// has to stand at global scope, where names from the unnamed namespace are still visible.
Q_DECLARE_METATYPE(SpreadsheetPath)

class TstLibrariesMissing : public QObject {
    Q_OBJECT
    QTemporaryDir dir;
    db::ConnectionParams dbParams;
    // A connection of the test's own, apart from the session's, which cleanup drops.
    db::Connection admin;

private slots:
    void initTestCase()
    {
        QVERIFY(dir.isValid());
        dbParams = test::freshDatabase();
        QVERIFY(!dbParams.server.isEmpty());
        QVERIFY(admin.open(dbParams));
        // A password kept in clear: with the libraries it would match.
        QVERIFY(admin.execute(QStringLiteral("INSERT INTO inf_user (userid, cname, password, nullity) VALUES (?, ?, ?, 1)"),
                              {QStringLiteral("legacy"), QStringLiteral("旧密码"), QStringLiteral("OLDPW")}));
        core::editLogin().accountSetFile = QDir(qEnvironmentVariable("XDG_DATA_HOME")).filePath(QStringLiteral("Server-Link.db"));
        QString why;
        QVERIFY2(test::writeDefaultAccountSet(dbParams, &why), qPrintable(why));
        core::setMainWindowFactory([] { return new QWidget; }, [](QWidget *) {});
        core::setExitHandler([] {});
    }

    void cleanup()
    {
        // Runs after each test and each data row, also a failed one, so a login window left open
        // does not reach the next test.
        test::deleteTopLevelWindows();
        core::editLogin().connection.reset();
    }

    void spreadsheetPathsSaySo_data()
    {
        QTest::addColumn<SpreadsheetPath>("path");
        QTest::newRow("write") << SpreadsheetPath::Write;
        QTest::newRow("read") << SpreadsheetPath::Read;
        QTest::newRow("template's sheets") << SpreadsheetPath::SheetNames;
        QTest::newRow("template filled") << SpreadsheetPath::TemplateFill;
    }
    void spreadsheetPathsSaySo()
    {
        QFETCH(SpreadsheetPath, path);
        // No such file is ever made, so reading it would fail for that reason too. The text
        // expected below shows that the missing libraries are reported instead.
        const QString file = dir.filePath(QStringLiteral("book.xlsx"));
        QString error;
        // Starts as success with an empty error, so a path that reports nothing fails the checks.
        bool ok = true;
        switch (path) {
        case SpreadsheetPath::Write: {
            office::XlsxWriter w(file);
            // Counts as failed when the writer is not open and also refuses a sheet. The reason is
            // read after both, so lastError has to survive the refused call.
            ok = w.isOpen() || w.addSheet() >= 0;
            error = w.lastError();
            break;
        }
        case SpreadsheetPath::Read: {
            QList<office::XlsxSheet> sheets;
            ok = office::readXlsx(file, sheets, &error);
            break;
        }
        case SpreadsheetPath::SheetNames: {
            QStringList names;
            ok = office::xlsxSheetNames(file, names, &error);
            break;
        }
        case SpreadsheetPath::TemplateFill:
            ok = office::fillXlsxTemplate(file, dir.filePath(QStringLiteral("out.xlsx")), QStringLiteral("Sheet1"),
                                          {{QStringLiteral("B2"), QStringLiteral("1"), true}}, &error);
            break;
        }
        QVERIFY(!ok);
        QCOMPARE(error, spreadsheetText);
        // A refused write must not leave an empty or partial workbook behind, neither under this
        // name nor as the filled template.
        QVERIFY(!QFile::exists(file));
        QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("out.xlsx"))));
    }

    // The grid's export shows the data layer's reason, as for any failure.
    void gridExportShowsIt()
    {
        // One filled cell, so an empty grid cannot be the cause of the failure.
        spread::SpreadGrid g;
        g.setMaxCols(1);
        g.setMaxRows(1);
        g.SetText(1, 1, QStringLiteral("JOB001"));
        test::MessageRecorder rec;
        QVERIFY(!grid::ExportSpreadToExcel(&g, dir.path(), QStringLiteral("jobs")));
        QCOMPARE(rec.texts(), QStringList{spreadsheetText});
        QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("jobs.xlsx"))));
    }

    void noPasswordMatches()
    {
        QVERIFY(!auth::passwordLibrariesLoaded());
        // An empty hash is the sign of failure. A caller has to check for it before storing the
        // result.
        QVERIFY(auth::hashPassword(QStringLiteral("OLDPW")).isEmpty());
        // The stored text equals the typed one, and still there is no match: without the libraries
        // the check must not fall back to a plain comparison.
        QVERIFY(!auth::verifyPassword(QStringLiteral("OLDPW"), QStringLiteral("OLDPW"), false));
    }

    // The right password of a live user does not sign in; the window says why
    // once and stays.
    void loginFailsClosed()
    {
        test::MessageRecorder rec;
        // The guarded pointer turns null if the window is deleted, so the check after the click
        // can test it before using it.
        QPointer<core::FrmLogin> w = new core::FrmLogin();
        w->show();
        w->findChild<QLineEdit *>(QStringLiteral("txtUser"))->setText(QStringLiteral("legacy"));
        w->findChild<QLineEdit *>(QStringLiteral("txtPwd"))->setText(QStringLiteral("OLDPW"));
        bool loggedIn = false;
        // Connected before the click, as the signal could otherwise pass unnoticed.
        connect(w, &core::FrmLogin::loggedIn, this, [&] { loggedIn = true; });
        w->findChild<QPushButton *>(QStringLiteral("CmdOK"))->click();
        QCoreApplication::processEvents();
        QVERIFY(!loggedIn);
        QVERIFY(w && w->isVisible());
        QCOMPARE(rec.texts(), QStringList{passwordText});
    }
};

VT_TEST_MAIN(TstLibrariesMissing)
#include "tst_librariesmissing.moc"
