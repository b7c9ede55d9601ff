// The print program: start-up and refusal, the request's fields, the
// parameter row, the user check, the template root and its settings, the
// preview and its toolbar, and a print request through to a PDF.
#include "tests/support/TestMain.h"
#include "tests/support/PdfCheck.h"
#include "tests/support/PrintCheck.h"
#include "client/core/AmountWords.h"
#include "client/core/FrmLogin.h"
#include "client/core/Rights.h"
#include "client/core/Session.h"
#include "client/bills/FrmGuideSea.h"
#include "client/jobs/FrmConsign.h"
#include "client/grid/PrintHandoff.h"
#include "db/SchemaUpdater.h"
#include "designer/StampelState.h"
#include "designer/arPreview.h"
#include "client/core/MailHandOff.h"
#include "designer/TemplateListView.h"
#include "designer/frmDYMBXZ.h"
#include "designer/frmDYMBXZ_2.h"
#include "designer/frmExport.h"
#include "designer/FrmStampelLogin.h"
#include "designer/frmDYWJLJSZ.h"
#include "designer/modBegin.h"
#include "platform/localstore/AccountSetFile.h"
#include "platform/localstore/LocalFile.h"
#include "platform/localstore/ServerLinkFile.h"
#include "platform/localstore/TemplatePathFile.h"
#include "platform/office/XlsxReader.h"
#include "platform/report/Exporters.h"
#include "platform/report/RowSource.h"
#include "platform/report/LayoutXml.h"
#include "platform/report/PagePainter.h"
#include "platform/report/ReportRunner.h"
#include "platform/report/ReportViewer.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/TestDatabase.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QFontMetricsF>
#include <QHeaderView>
#include <QLabel>
#include <QListView>
#include <QScopeGuard>
#include <QLineEdit>
#include <QLockFile>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QScreen>
#include <QPushButton>
#include <QPointer>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QtTest>

using namespace vt;

namespace {

// Puts the process back to a start without windows, login or request. init() runs it before each
// test function and data row. previewRequest() and seaBillOfLadingToPdf() run it again between
// building the request line and calling Main(): the line is built from the login, so it must exist
// first, and the program must then learn everything from the line alone. designer::CommandLine,
// the path file and the account set's name are not reset here.
void resetStampelState()
{
    // Deleting a window deletes the dialogs it owns: skip those already gone.
    QList<QPointer<QWidget>> windows;
    for (QWidget *w : QApplication::topLevelWidgets())
        windows << w;
    // data() gives null once an earlier delete in this loop has taken the widget along with its
    // owner, and deleting null does nothing.
    for (const QPointer<QWidget> &w : windows)
        delete w.data();
    // Main() refuses to start while the lock is held, even when this same process holds it (see
    // refusesSecondInstance()), so a lock left by the previous start must go before the next one.
    designer::ReleaseInstanceLock();
    core::editLogin().connection.reset();
    core::editLogin().userId.clear();
    core::editLogin().password.clear();
    core::editLogin().userName.clear();
    designer::editState().requestKeys.clear();
    designer::editState().requestAccountSet.clear();
    designer::editState().categoryCode.clear();
    designer::editState().categoryName.clear();
    designer::editState().categoryQuery.clear();
    designer::editState().templateRoot.clear();
    designer::editState().categoryFolder.clear();
    designer::editState().templateFileName.clear();
    // Tests that expect the new and design buttons to be off rely on this value. Those that want
    // them on set the flag after the reset and then build a fresh window.
    designer::editState().canDesignTemplates = false;
}

using vt::test::pdfText;

// Two pages of a small report holding Chinese text.
std::shared_ptr<const report::Document> twoPages()
{
    report::Layout l;
    // The numbers fix the page count: 40 high less 5 at the top and 5 at the bottom leaves 30,
    // room for three detail bands of 10. Five rows therefore fill one page and start a second, the
    // count exportWindow() checks.
    l.page.height = 40;
    l.page.landscape = true;
    l.page.top = l.page.bottom = 5;
    // The rows come from the memory source further down, not from this query.
    l.source = QStringLiteral("select 1");
    l.detail.height = 10;
    report::Control f;
    f.kind = report::ControlKind::Field;
    f.name = QStringLiteral("F");
    f.rect = QRectF(0, 0, 80, 6);
    f.dataField = QStringLiteral("名称");
    l.detail.controls.push_back(f);
    std::vector<QVariantList> rows;
    // Rows are numbered 0 to 4, so number 4 stands on the second page and finding it proves that
    // the later page was written too. The ampersand and the tag check that markup characters come
    // out as plain text.
    for (int i = 0; i < 5; ++i)
        rows.push_back({QStringLiteral("货物%1 & <b>").arg(i)});
    report::MemoryRowSource source({QStringLiteral("名称")}, rows);
    return report::runReport(l, source).document;
}

// A mail program of our own: writes its arguments into a file beside it
// and ends with the given code.
QString fakeMailProgram(const QString &folder, int exitCode)
{
    // The exit code is part of the file name, so two helpers in one folder, mailer0 and mailer3,
    // keep their scripts and their argument files apart.
    const QString path = QDir(folder).filePath(QStringLiteral("mailer%1").arg(exitCode));
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return {};
    // The quoted "$@" keeps an argument with a blank in it on one line of the .args file. The
    // forty lines go to the error output, which lets exportMail() check where a talkative helper's
    // words end up.
    f.write(QStringLiteral("#!/bin/sh\nfor a in \"$@\"; do echo \"$a\"; done > \"%1.args\"\n"
                           "i=1; while [ $i -le 40 ]; do echo \"line $i of the helper\" >&2; i=$((i+1)); done\nexit %2\n")
                .arg(path).arg(exitCode).toUtf8());
    // The script must be closed before it is started: its text has to leave the buffer, and Linux
    // refuses to run a file that is still open for writing.
    f.close();
    f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return path;
}

// Writes a file that holds nothing but an empty root element. That is enough for the template
// lists, which go by file name, but it is no layout a preview can show; templateList() counts on
// the message this brings. A file that cannot be opened is passed over silently, and the test then
// misses it in its list.
void touchFile(const QString &path)
{
    QFile f(path);
    if (f.open(QIODevice::WriteOnly))
        f.write("<report/>");
}

// Builds a start line as the program reads it: six fields with tabs between them, the keys being
// one field with commas inside. The fifth field stays empty. The sixth must read as a boolean;
// commandLines_data() shows the refusal when it is missing or reads otherwise. Nothing is escaped,
// so a tab inside a value would move the fields after it.
QString request(const QString &user, const QString &password, const QString &code, const QString &keys,
                const QString &flag = QStringLiteral("True"))
{
    return QStringList{user, password, code, keys, QString(), flag}.join(QLatin1Char('\t'));
}

// Every character of GB2312 level 1 (rows 16 to 55 of the 94x94 grid),
// decoded by iconv from the byte table.
QString gb2312LevelOne()
{
    // Forty rows of 94 cells less the five unused ones at the end of row 55 make 3755 characters,
    // two bytes each. pdfTextEveryCharacter() checks that count, which also catches a conversion
    // that failed and returned an empty string.
    QByteArray bytes;
    for (int row = 16; row <= 55; ++row)
        for (int col = 1; col <= 94; ++col) {
            if (row == 55 && col > 89)
                break; // row 55 holds 89 characters
            // GB2312 in its byte form adds 0xA0 to the row and to the column: row 16, column 1
            // becomes B0 A1. The value is above 127, and the cast to char keeps its bits.
            bytes.append(char(0xA0 + row));
            bytes.append(char(0xA0 + col));
        }
    QProcess p;
    p.start(QStringLiteral("iconv"), {QStringLiteral("-f"), QStringLiteral("GB2312"), QStringLiteral("-t"), QStringLiteral("UTF-8")});
    if (!p.waitForStarted(10000))
        return {};
    p.write(bytes);
    // iconv reads until its input ends. Without closing the channel it would go on waiting, and
    // waitForFinished() would run into its time limit.
    p.closeWriteChannel();
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Strips line breaks and blanks from both sides of a comparison, because text read back from a PDF
// is broken and spaced by the reading tool and not as the report's rows were.
QString withoutBlanks(QString s)
{
    s.remove(QRegularExpression(QStringLiteral("\\s")));
    return s;
}

// The words of the pages' texts that the PDF's text does not hold whole.
QStringList wordsMissingIn(const report::Document &doc, const QString &pdfText)
{
    // Compares word by word, since the PDF's text may break an item's text at another place than
    // the page does. Only text items count; pictures and lines are passed over. An empty list
    // means that the PDF holds every word, and a word missing twice is listed twice.
    QStringList missing;
    for (int page = 0; page < doc.pageCount(); ++page)
        for (const report::PageItem &it : doc.pages[size_t(page)].items)
            if (it.kind == report::PageItem::Text)
                for (const QString &word : doc.itemText(it).split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts))
                    if (!pdfText.contains(word))
                        missing << word;
    return missing;
}

} // namespace

// Drives the print program inside the test process. A test sets designer::CommandLine and calls
// Main(), or sets the program state and builds a window itself; it then presses buttons found by
// object name and reads the outcome from the state, the recorded messages, the database or a PDF.
// The demo database is made once, so rows a test changes and does not put back stay changed for
// the tests after it.
class TestStampel : public QObject {
    Q_OBJECT
private slots:
    // Qt Test runs the slots in the order they are declared here, with initTestCase() once at the
    // start and init() before each function and each of its data rows. A slot ending in _data
    // fills the table for the function of the same name. The order matters where a test relies on
    // data no earlier test has touched.
    void initTestCase();
    void init();
    void refusesSecondInstance();
    void needsServerLinkEntry();
    void requestSignsInWithItsAccountSetsLogin();
    void commandLines_data();
    void commandLines();
    void parameterWrites_data();
    void parameterWrites();
    void checkLogin_data();
    void checkLogin();
    void loginWindow();
    void templateRoot_data();
    void templateRoot();
    void rootSettingsWindow();
    void chosenFolderMustExist_data();
    void chosenFolderMustExist();
    void previewToolbar();
    void missingDataControl();
    void seaBillOfLadingToPdf();
    void exportWindow();
    void exportMail();
    void templateList();
    void loginAltLetters();
    void templateListChoosesTheCategorysOwn_data();
    void templateListChoosesTheCategorysOwn();
    void templateChooser();
    void chooserComesToTheFront();
    void pdfTextEveryCharacter();
    void jobSheetTotalsPerCurrency_data();
    void jobSheetTotalsPerCurrency();
    void documentsReadBack_data();
    void documentsReadBack();
    void captionsFollowedByValues_data();
    void captionsFollowedByValues();
    void everyCategoryPrints_data();
    void everyCategoryPrints();
    void shipCardFromJobWindow();
    void invoiceToPdf();
    void debitNoteToPdf();
    void chooserPicksTheDocumentsTemplate_data();
    void chooserPicksTheDocumentsTemplate();
    void secondRequestWhileOpen();
    void billExportsAsTable();
    void longBillPrintsTheBillAskedFor_data();
    void longBillPrintsTheBillAskedFor();
    void printWithoutRowsSaysSo();
    void demoBillsAgreeWithTheirJobs();
    void demoOperatorPicksItsClients();
    void demoOperatorRoad();
    // Last: it sets the program's names and language for the process.
    void ownDialogsReadChinese();

private:
    // Starts the program with a request as the client sends it and previews
    // the template of that name; null when anything failed.
    designer::arPreview *previewRequest(const QString &code, const QString &keys, const QString &templateName);
    QString categoryParameters(const QString &code);
    // The demo database's connection. It also fills the server link file the program reads and the
    // first account set in requestSignsInWithItsAccountSetsLogin().
    db::ConnectionParams m_params;
    // The test's own connection, apart from the one the program opens for itself, so that data can
    // be prepared and read back whatever the program has signed in to.
    db::Connection m_db;
    // Collects the messages the program raises with text, title, icon and detail. Its count runs
    // on until clear(), so a test that expects one message after another clears it in between or
    // compares the sum.
    test::MessageRecorder m_messages;
    // The local file that holds both the path of the server link entry and the row saying where
    // the templates lie.
    QString m_pathFile;
};

void TestStampel::initTestCase()
{
    designer::RegisterReportConverters();
    m_params = test::freshDemoDatabase();
    // A failed check in initTestCase() makes Qt Test skip the test functions, so none of them runs
    // against a database that is not there.
    QVERIFY(!m_params.server.isEmpty());
    QVERIFY(m_db.open(m_params));
    // Older rows keep clear passwords; the check still takes them.
    QVERIFY(m_db.execute(QStringLiteral(
        "INSERT INTO inf_user (userid, cname, password, nullity) VALUES "
        "('U2', '用户二', 'Abc ', 1), ('U3', '用户三', NULL, 1), ('DEL', '已删', 'x', 0)")));
    // A category marked as deleted, for the row in commandLines_data() that must end in the
    // category tree instead of a template list.
    QVERIFY(m_db.execute(QStringLiteral("INSERT INTO b_dyfl (lxdm, lxmc, sc) VALUES ('99', '作废类别', 1)")));
    QString why;
    QVERIFY2(localstore::ServerLinkFile().write({m_params.login, m_params.password, m_params.server, m_params.database}, &why),
             qPrintable(why));
    m_pathFile = QDir(localstore::dataFolder()).filePath(QStringLiteral("DYMBLJ.db"));
    // Main() finds its server in two steps: this entry names the link, and the link file written
    // above holds the login. needsServerLinkEntry() shows what a blank entry does.
    QVERIFY2(localstore::writeDatabaseLinkPath(m_pathFile, QStringLiteral("Server-Link"), &why), qPrintable(why));
}

// Runs before each test function and before each of its data rows, so one row's windows and
// messages never reach the next.
void TestStampel::init()
{
    resetStampelState();
    m_messages.clear();
    QString why;
    // Kind 2 means the Print folder beside the program. It is written afresh each time because
    // templateRoot() and the settings tests leave other rows behind, while later tests expect to
    // find the templates that come with the program.
    QVERIFY(localstore::TemplatePathFile(m_pathFile).write({2, std::nullopt}, &why));
}

// Returns the parameter row of a category as one string: the twenty cs_ fields and then zbr, with
// a bar between them. A field that is NULL reads as empty, so a row with two keys gives
// "B001|J001|" and so on, always with twenty bars. Tests compare the whole string or cut out
// single fields with section().
QString TestStampel::categoryParameters(const QString &code)
{
    QStringList cols;
    for (int i = 0; i < 20; ++i)
        cols << QStringLiteral("cs_%1").arg(i);
    // Column names cannot be bound as parameters, so cs_0 to cs_19 are put into the text; the
    // category code is bound.
    auto rs = m_db.query(QStringLiteral("SELECT %1, zbr FROM b_dyfl WHERE lxdm = ? ORDER BY id LIMIT 1").arg(cols.join(u',')),
                         {code});
    // A text no real row gives, so that a missing category, or a query that failed, cannot pass
    // for a row of empty fields.
    if (!rs || rs->recordCount() == 0)
        return QStringLiteral("<no row>");
    QStringList values;
    // Runs to 20 and not 19 because zbr follows the twenty cs_ columns at index 20.
    for (int i = 0; i <= 20; ++i)
        values << rs->value(i).toString();
    return values.join(u'|');
}

void TestStampel::refusesSecondInstance()
{
    // A second lock object on the same file plays the program that is already running. The lock
    // counts although the same process holds it.
    QLockFile other(designer::StampelLockPath());
    QVERIFY(other.tryLock(0));
    designer::CommandLine = request(QStringLiteral("ADMIN"), QStringLiteral("ADMIN"), QStringLiteral("2001"), QStringLiteral("B1"));
    QCOMPARE(designer::Main(), designer::StartResult::Ended);
    QCOMPARE(m_messages.texts(), QStringList{QStringLiteral("程序正在运行，请检查窗口是否被最小化。")});
    QCOMPARE(m_messages.last().icon, ui::Icon::Warning);
    // The first field would read B1 if the refused request had been stored. The check needs the
    // category's row untouched, so this test has to run before those that store a request for
    // 2001.
    QCOMPARE(categoryParameters(QStringLiteral("2001")).section(u'|', 0, 0), QString());
    other.unlock();
}

void TestStampel::needsServerLinkEntry()
{
    QString why;
    // An entry made of blanks counts as none: the program ends with its message instead of trying
    // to connect.
    QVERIFY(localstore::writeDatabaseLinkPath(m_pathFile, QStringLiteral("  "), &why));
    designer::CommandLine.clear();
    QCOMPARE(designer::Main(), designer::StartResult::Ended);
    QCOMPARE(m_messages.texts(), QStringList{QStringLiteral("请设置服务器连接配置文件,确认其连接的正确。")});
    // Puts the entry back for the tests that follow, since init() rewrites the template row of
    // this file but not the link entry.
    QVERIFY(localstore::writeDatabaseLinkPath(m_pathFile, QStringLiteral("Server-Link"), &why));
}

// Two account sets on one desk, each with a working login of its own: a
// print of either reads its own database with its own login; one that
// cannot sign in says which account set and login.
void TestStampel::requestSignsInWithItsAccountSetsLogin()
{
    const db::ConnectionParams other = test::freshDatabase(QStringLiteral("_secondset"));
    // Roles belong to the whole PostgreSQL server and not to one database, so the role takes the
    // name of this test's own database to stay apart from others.
    const QString work = other.database + QStringLiteral("_work");
    QString why;
    {
        db::Connection c;
        QVERIFY(c.open(other));
        // The role gets an empty password, the same one the second account set below carries.
        QVERIFY2(schema::grantWorkingRole(c, work, QString(), &why), qPrintable(why));
    }
    QTemporaryDir dir;
    const QString setFile = dir.filePath(QStringLiteral("ZT.db"));
    const QString kept = core::login().accountSetFile;
    core::editLogin().accountSetFile = setFile;
    // The account set file's path is shared by the whole process. The guard puts it back on every
    // way out, also when a failing check returns early.
    auto restore = qScopeGuard([&] { core::editLogin().accountSetFile = kept; });
    localstore::AccountSet first{QStringLiteral("第一帐套"), m_params.server, m_params.database, m_params.login, m_params.password};
    // The default is deliberately the other set: a sign-in that ignored the set named in the
    // request would land in the demo database, and the two queries below would show it.
    first.isDefault = true;
    localstore::AccountSet second{QStringLiteral("第二帐套"), other.server, other.database, work, QString()};
    // Same server and database as the second set, with a login that does not exist, so nothing but
    // the login can be the cause of the failure.
    localstore::AccountSet broken{QStringLiteral("坏帐套"), other.server, other.database, QStringLiteral("t_no_such_login"),
                                  QString()};
    QVERIFY2(localstore::AccountSetFile(setFile).replaceAll({first, second, broken}, &why), qPrintable(why));

    designer::editState().requestAccountSet = QStringLiteral("第二帐套");
    QVERIFY2(designer::OpenServerConnection(), qPrintable(m_messages.lastText()));
    // Asking the server who is signed in, and where, proves both halves: the login came from the
    // account set, and so did the database.
    QCOMPARE(core::Db().scalar(QStringLiteral("SELECT current_user")).toString(), work);
    QCOMPARE(core::Db().scalar(QStringLiteral("SELECT current_database()")).toString(), other.database);

    designer::editState().requestAccountSet = QStringLiteral("坏帐套");
    QVERIFY(!designer::OpenServerConnection());
    QCOMPARE(m_messages.count(), 1);
    // Only the start of the message is compared. It names the account set, the database and the
    // login; what follows the colon is the reason for the failure.
    QVERIFY2(m_messages.lastText().startsWith(
                 QStringLiteral("无法连接帐套“坏帐套”的数据库 %1（登录名 t_no_such_login）：").arg(other.database)),
             qPrintable(m_messages.lastText()));
    core::editLogin().connection.reset();
    designer::editState().requestAccountSet.clear();
    // PostgreSQL does not drop a database that still has sessions, and FORCE ends those that are
    // left. The command goes through m_db, which is in the demo database, because a database
    // cannot be dropped from inside itself.
    m_db.execute(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(other.database));
}

// Each row holds a start line and what Main() must make of it: the first window, the messages, and
// the user and keys it took over. The start results travel as int and are cast back for the
// comparison.
void TestStampel::commandLines_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<int>("result");
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<QString>("userId");
    QTest::addColumn<QString>("keys");
    const QString parameterError = QStringLiteral("参数错误！");
    const int login = int(designer::StartResult::Login);
    const int chooser = int(designer::StartResult::Chooser);
    const int list = int(designer::StartResult::TemplateList);
    QTest::newRow("empty") << "" << login << QStringList{} << "" << "";
    QTest::newRow("blanks") << "   " << login << QStringList{} << "" << "";
    // The user and the keys are expected although the request is refused: the fields that did
    // arrive are taken over before the missing sixth one is reported, and the login window
    // follows.
    QTest::newRow("four fields") << "ADMIN\tADMIN\t2001\tB1,J1" << login
                                 << QStringList{QStringLiteral("打印请求缺少第 6 项\n") + parameterError} << "ADMIN" << "B1,J1";
    QTest::newRow("flag not boolean") << request("ADMIN", "ADMIN", "2001", "B1", "abc") << login
                                      << QStringList{QStringLiteral("打印请求第 6 项不是布尔值：abc\n") + parameterError}
                                      << "ADMIN" << "B1";
    QTest::newRow("valid True") << request("ADMIN", "ADMIN", "2001", "B1,J1") << list << QStringList{} << "ADMIN" << "B1,J1";
    // The password matches whatever its case, and a flag of False leads to the same window as
    // True.
    QTest::newRow("valid False") << request("ADMIN", "admin", "2001", "B1,J1", "False") << list << QStringList{} << "ADMIN"
                                 << "B1,J1";
    // A login that fails opens the login window without a message.
    QTest::newRow("wrong password") << request("ADMIN", "nope", "2001", "B1") << login << QStringList{} << "ADMIN" << "B1";
    // The blank in front of the user id is kept, so this is a different and unknown user; it also
    // shows up unchanged in the login.
    QTest::newRow("user id not trimmed") << request(" ADMIN", "ADMIN", "2001", "B1") << login << QStringList{} << " ADMIN"
                                         << "B1";
    // No known category: the category tree, without a message.
    QTest::newRow("no category") << request("ADMIN", "ADMIN", "", "B1") << chooser << QStringList{} << "ADMIN" << "B1";
    QTest::newRow("deleted category") << request("ADMIN", "ADMIN", "99", "B1") << chooser << QStringList{} << "ADMIN"
                                      << "B1";
    // A code without a category behind it is a simple way to the category tree; templateRoot()
    // uses the same code for that.
    QTest::newRow("unknown category") << request("ADMIN", "ADMIN", "7777", "B1") << chooser << QStringList{} << "ADMIN"
                                      << "B1";
}

void TestStampel::commandLines()
{
    QFETCH(QString, line);
    QFETCH(int, result);
    QFETCH(QStringList, messages);
    QFETCH(QString, userId);
    QFETCH(QString, keys);
    designer::CommandLine = line;
    QCOMPARE(int(designer::Main()), result);
    QCOMPARE(m_messages.texts(), messages);
    QCOMPARE(core::login().userId, userId);
    QCOMPARE(designer::state().requestKeys, keys);
    if (result == int(designer::StartResult::Login))
        QCOMPARE(designer::FirstWindow->objectName(), QStringLiteral("FrmLogin"));
    if (result == int(designer::StartResult::Chooser)) {
        QCOMPARE(designer::FirstWindow->objectName(), QStringLiteral("frmDYMBXZ"));
        QVERIFY(designer::FirstWindow->isVisible());
    }
    // A chooser opens whole on the screen.
    if (result == int(designer::StartResult::Chooser) || result == int(designer::StartResult::TemplateList)) {
        const QRect room = designer::FirstWindow->screen()->availableGeometry();
        // The frame's geometry includes the title bar, and the available geometry leaves out the
        // desktop's panels, so a window that fits here can be reached whole. The message gives
        // position and size when it does not.
        QVERIFY2(room.contains(designer::FirstWindow->frameGeometry()),
                 qPrintable(QStringLiteral("%1,%2 %3x%4").arg(designer::FirstWindow->frameGeometry().x())
                                .arg(designer::FirstWindow->frameGeometry().y())
                                .arg(designer::FirstWindow->frameGeometry().width())
                                .arg(designer::FirstWindow->frameGeometry().height())));
    }
    if (result == int(designer::StartResult::TemplateList)) {
        QCOMPARE(designer::FirstWindow->objectName(), QStringLiteral("frmDYMBXZ_2"));
        QCOMPARE(designer::state().categoryName, QStringLiteral("海运提单"));
        // init() has written kind 2 into the path file, so the root is the Print folder beside the
        // program. The category's name is not part of the request line; it is looked up by the
        // code.
        QCOMPARE(designer::state().templateRoot, QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("Print")));
    }
}

void TestStampel::parameterWrites_data()
{
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QStringList>("expected");
    // categoryParameters() reports twenty fields whatever was sent, so a shorter expectation is
    // filled up with empty ones.
    const auto padded = [](QStringList v) {
        while (v.size() < 20)
            v << QString();
        return v;
    };
    QStringList many;
    for (int i = 0; i < 25; ++i)
        many << QStringLiteral("K%1").arg(i);
    QTest::newRow("two keys") << "B001,J001" << padded({"B001", "J001"});
    QTest::newRow("empty") << "" << padded({});
    // An empty key keeps its place: "c" belongs in the third field, and closing the gap would hand
    // the template a wrong parameter.
    QTest::newRow("empty middle") << "a,,c" << padded({"a", "", "c"});
    // The row has twenty fields, so K0 to K19 are stored and K20 to K24 are dropped without a
    // message.
    QTest::newRow("twenty-five") << many.join(u',') << many.mid(0, 20);
    QTest::newRow("blanks kept") << " x ,y " << padded({" x ", "y "});
    // The apostrophe must arrive unchanged, neither doubled nor ending the SQL text early.
    QTest::newRow("apostrophe") << "O'Neil,J1" << padded({"O'Neil", "J1"});
}

void TestStampel::parameterWrites()
{
    QFETCH(QString, keys);
    QFETCH(QStringList, expected);
    // Plants old values where a request with two keys writes nothing of its own. If the program
    // filled just the fields it has keys for, 'old' would still stand in cs_5 and the comparison
    // below would fail.
    QVERIFY(m_db.execute(QStringLiteral("UPDATE b_dyfl SET cs_5 = 'old', zbr = 'old' WHERE lxdm = '2002'")));
    designer::CommandLine = request(QStringLiteral("ADMIN"), QStringLiteral("ADMIN"), QStringLiteral("2002"), keys);
    QCOMPARE(designer::Main(), designer::StartResult::TemplateList);
    QVERIFY(m_messages.isEmpty());
    // After the twenty keys comes the name of the user who asked, taken from the user's row and
    // not from the request line, which carries only the user id.
    QCOMPARE(categoryParameters(QStringLiteral("2002")), (expected + QStringList{QStringLiteral("系统管理员")}).join(u'|'));
}

// The rows cover both kinds of stored password. With 'Abc ' stored, "abc" is accepted and "abc "
// is refused: blanks are trimmed from the stored value but not from the typed one, and case does
// not count.
void TestStampel::checkLogin_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("password");
    QTest::addColumn<bool>("ok");
    QTest::newRow("hash, any case") << "admin" << "Admin" << true;
    QTest::newRow("hash, wrong") << "ADMIN" << "ADMIN1" << false;
    QTest::newRow("stored blanks trimmed") << "U2" << "abc" << true;
    QTest::newRow("typed blanks kept") << "U2" << "abc " << false;
    // A user without a password cannot sign in by leaving the box empty: NULL is not treated as an
    // empty text.
    QTest::newRow("null never matches") << "U3" << "" << false;
    QTest::newRow("deleted user") << "DEL" << "x" << false;
    QTest::newRow("unknown user") << "NOBODY" << "" << false;
    // The quotes are part of a user id that does not exist. The row fails if the id ever gets into
    // the query's text instead of being passed as a value.
    QTest::newRow("not spliced") << "x' OR '1'='1" << "" << false;
}

// Calls the check directly, without a window. The connection has to be open first because the user
// is looked up in the database. A refusal is silent here; the message belongs to the window that
// asks.
void TestStampel::checkLogin()
{
    QFETCH(QString, user);
    QFETCH(QString, password);
    QFETCH(bool, ok);
    QVERIFY(designer::OpenServerConnection());
    core::editLogin().userId = user;
    core::editLogin().password = password;
    QCOMPARE(designer::CheckLogin(), ok);
    QVERIFY(m_messages.isEmpty());
    if (ok)
        QVERIFY(!core::login().userName.isEmpty());
    // The administrator holds every right, so he may design.
    QCOMPARE(designer::state().canDesignTemplates, user.compare(QLatin1String("ADMIN"), Qt::CaseInsensitive) == 0);
}

void TestStampel::loginWindow()
{
    // The window fills the user box with the last user id kept on this desk, so the id is stored
    // before the program starts.
    core::FrmLogin::storeLastUserId(QStringLiteral("U2"));
    designer::CommandLine.clear();
    QCOMPARE(designer::Main(), designer::StartResult::Login);
    QWidget *login = designer::FirstWindow;
    auto *user = login->findChild<QLineEdit *>(QStringLiteral("Txtuser"));
    auto *password = login->findChild<QLineEdit *>(QStringLiteral("TxtPWD"));
    QCOMPARE(user->text(), QStringLiteral("U2"));
    QCOMPARE(password->echoMode(), QLineEdit::Password);
    // The blank at the end is enough for a refusal, as in checkLogin_data(). The window must then
    // stay open for another try.
    password->setText(QStringLiteral("abc "));
    login->findChild<QPushButton *>(QStringLiteral("cmdOK"))->click();
    QCOMPARE(m_messages.texts(), QStringList{QStringLiteral("用户信息不对！")});
    QVERIFY(login->isVisible());
    m_messages.clear();
    user->setText(QStringLiteral("ADMIN"));
    password->setText(QStringLiteral("admin"));
    login->findChild<QPushButton *>(QStringLiteral("cmdOK"))->click();
    // The category tree follows a login.
    QVERIFY2(m_messages.isEmpty(), qPrintable(m_messages.texts().join(u'\n')));
    // A login that worked replaces the remembered user id, here U2 by ADMIN.
    QCOMPARE(core::FrmLogin::lastUserId(), QStringLiteral("ADMIN"));
    QVERIFY(!login->isVisible());
    QVERIFY(designer::FirstWindow && designer::FirstWindow->objectName() == QLatin1String("frmDYMBXZ"));
    QVERIFY(designer::FirstWindow->isVisible());
}

// The kind stored in the path file decides the root: 0 takes the shared folder kept in the
// database, 1 the folder chosen on this desk, and 2 the Print folder beside the program. No row, a
// NULL kind and an unknown kind such as 5 fall back to the folder beside the program. Kind 0
// without a shared folder gives an empty root and no fallback.
void TestStampel::templateRoot_data()
{
    QTest::addColumn<int>("kind"); // -1 no row, -2 NULL
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("shared"); // "-" no row in B_DYWJCFLJ
    QTest::addColumn<QString>("root");   // "default": the folder beside the program
    QTest::newRow("no row") << -1 << "" << "-" << "default";
    QTest::newRow("shared") << 0 << "" << "/srv/print" << "/srv/print";
    QTest::newRow("shared, none kept") << 0 << "" << "-" << "";
    QTest::newRow("chosen") << 1 << "/home/x/模板" << "-" << "/home/x/模板";
    // Both other folders are set here, to show that kind 2 looks at neither of them.
    QTest::newRow("default") << 2 << "/ignored" << "/srv/print" << "default";
    QTest::newRow("other value") << 5 << "" << "-" << "default";
    QTest::newRow("null") << -2 << "" << "-" << "default";
}

void TestStampel::templateRoot()
{
    QFETCH(int, kind);
    QFETCH(QString, chosen);
    QFETCH(QString, shared);
    QFETCH(QString, root);
    QString why;
    {
        // init() has just written a row, so the case without one needs a real delete in the local
        // file. The block ends the query and the file object before the next step writes to the
        // same file.
        localstore::LocalFile f(m_pathFile);
        QVERIFY(f.open(false, &why));
        QSqlQuery q(f.database());
        QVERIFY(q.exec(QStringLiteral("DELETE FROM WJLJ")));
    }
    if (kind != -1) {
        localstore::TemplatePathRow row;
        // For -2 the kind stays unset and is stored as NULL; -1 never gets here and leaves the
        // table empty.
        if (kind >= 0)
            row.kind = kind;
        row.path = chosen;
        QVERIFY(localstore::TemplatePathFile(m_pathFile).write(row, &why));
    }
    QVERIFY(m_db.execute(QStringLiteral("DELETE FROM b_dywjcflj")));
    if (shared != QLatin1String("-"))
        QVERIFY(m_db.execute(QStringLiteral("INSERT INTO b_dywjcflj (cflj) VALUES (?)"), {shared}));
    // The unknown category stops the program at the tree. The root is worked out by then, but no
    // folder below it is read, so paths that do not exist on this machine cause no message.
    designer::CommandLine = request(QStringLiteral("ADMIN"), QStringLiteral("ADMIN"), QStringLiteral("7777"), QString());
    QCOMPARE(designer::Main(), designer::StartResult::Chooser);
    // The program's folder is known only at run time, so the data row carries a word for it that
    // is turned into the path here.
    if (root == QLatin1String("default"))
        root = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("Print"));
    QCOMPARE(designer::state().templateRoot, root);
}

void TestStampel::rootSettingsWindow()
{
    QString why;
    QVERIFY(localstore::TemplatePathFile(m_pathFile).write({1, QStringLiteral("/data/模板")}, &why));
    QVERIFY(m_db.execute(QStringLiteral("DELETE FROM b_dywjcflj")));
    QVERIFY(m_db.execute(QStringLiteral("INSERT INTO b_dywjcflj (cflj) VALUES ('/srv/shared')")));
    QVERIFY(designer::OpenServerConnection());
    // The test builds the window itself instead of going through Main(), so it has to name the
    // file the window reads and stores its choice in.
    designer::editState().pathFile = m_pathFile;
    {
        designer::frmDYWJLJSZ w;
        // The buttons are not numbered like the stored kinds: opt1 stands for kind 2 (beside the
        // program), opt2 for kind 0 (the shared folder) and opt3 for kind 1 (the chosen folder).
        // Kind 1 was written above, hence opt3.
        QVERIFY(w.findChild<QRadioButton *>(QStringLiteral("opt3"))->isChecked());
        auto *text1 = w.findChild<QLineEdit *>(QStringLiteral("Text1"));
        QCOMPARE(text1->text(), QStringLiteral("/data/模板"));
        QVERIFY(text1->isEnabled());
        QVERIFY(w.findChild<QPushButton *>(QStringLiteral("Command5"))->isEnabled());
        // The shared folder is shown but cannot be edited while another place is selected; its
        // text comes from the database and not from the local file.
        QVERIFY(!w.findChild<QLineEdit *>(QStringLiteral("Text2"))->isEnabled());
        QCOMPARE(w.findChild<QLineEdit *>(QStringLiteral("Text2"))->text(), QStringLiteral("/srv/shared"));
        // A cancelled folder dialog empties the chosen folder.
        const auto previous = ui::setModalHook([](QDialog &) { return int(QDialog::Rejected); });
        w.findChild<QPushButton *>(QStringLiteral("Command5"))->click();
        ui::setModalHook(previous);
        QCOMPARE(text1->text(), QString());
        w.findChild<QRadioButton *>(QStringLiteral("opt1"))->click();
        QVERIFY(!text1->isEnabled());
        QVERIFY(w.findChild<QLineEdit *>(QStringLiteral("Text3"))->isEnabled());
        w.findChild<QPushButton *>(QStringLiteral("cmdOK"))->click();
        QCOMPARE(m_messages.texts(), QStringList{QStringLiteral("需要重新运行程序！请退出系统。")});
        QCOMPARE(w.result(), int(QDialog::Accepted));
    }
    std::optional<localstore::TemplatePathRow> row;
    QVERIFY(localstore::TemplatePathFile(m_pathFile).readFirst(&row, &why));
    // The path is still the one written at the start, although its box was emptied before OK. With
    // the folder beside the program selected, the window stores the new kind and leaves the
    // earlier path in the row.
    QVERIFY(row && row->kind == 2 && row->path == QStringLiteral("/data/模板"));
    // No row at all: the choice is still kept (the server's shared folder there).
    QTemporaryDir sharedFolder;
    // OK refuses a shared folder that is not there, as chosenFolderMustExist() shows, so the
    // server's entry now has to name a real one.
    QVERIFY(m_db.execute(QStringLiteral("UPDATE b_dywjcflj SET cflj = ?"), {sharedFolder.path()}));
    {
        localstore::LocalFile f(m_pathFile);
        QVERIFY(f.open(false, &why));
        QSqlQuery q(f.database());
        QVERIFY(q.exec(QStringLiteral("DELETE FROM WJLJ")));
    }
    {
        designer::frmDYWJLJSZ w;
        // Without a row the window opens on the shared folder, whereas the program at its start
        // takes the folder beside itself. OK then creates the missing row with kind 0.
        QVERIFY(w.findChild<QRadioButton *>(QStringLiteral("opt2"))->isChecked());
        w.findChild<QPushButton *>(QStringLiteral("cmdOK"))->click();
    }
    QVERIFY(localstore::TemplatePathFile(m_pathFile).readFirst(&row, &why));
    QVERIFY(row && row->kind == 0);
    // Cancel keeps nothing.
    {
        designer::frmDYWJLJSZ w;
        // The click selects another place, which would store kind 1. The row must still say 0
        // after Cancel.
        w.findChild<QRadioButton *>(QStringLiteral("opt3"))->click();
        w.findChild<QPushButton *>(QStringLiteral("cmdCancel"))->click();
    }
    QVERIFY(localstore::TemplatePathFile(m_pathFile).readFirst(&row, &why));
    QVERIFY(row && row->kind == 0);
}

// The chosen folder of the template root must name a folder that exists;
// an empty or missing one is refused and nothing is stored.
void TestStampel::chosenFolderMustExist_data()
{
    // An empty refusal means that OK must succeed. The texts differ by cause: nothing chosen, a
    // chosen folder that is missing, no shared folder on the server, and a shared one that cannot
    // be reached.
    QTest::addColumn<bool>("shared"); // the server's shared folder, else one chosen here
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("refusal");
    QTest::newRow("empty") << false << QString() << QStringLiteral("请选择存放打印文件的文件夹！");
    QTest::newRow("blanks") << false << QStringLiteral("   ") << QStringLiteral("请选择存放打印文件的文件夹！");
    QTest::newRow("missing") << false << QStringLiteral("/nonexistent/模板")
                             << QStringLiteral("文件夹“/nonexistent/模板”不存在，请重新选择！");
    // The word is replaced by the path of a temporary folder when the test runs, since that path
    // cannot be known here.
    QTest::newRow("existing") << false << QStringLiteral("<temporary>") << QString();
    QTest::newRow("no shared folder on the server") << true << QString()
                                                    << QStringLiteral("服务器上没有设置共享文件夹，请选择其他存放位置！");
    QTest::newRow("a shared folder out of reach") << true << QStringLiteral("/nonexistent/共享")
                                                  << QStringLiteral("共享文件夹“/nonexistent/共享”不存在或无法访问，请检查后重试！");
    QTest::newRow("a shared folder at hand") << true << QStringLiteral("<temporary>") << QString();
}

void TestStampel::chosenFolderMustExist()
{
    QFETCH(bool, shared);
    QFETCH(QString, folder);
    QFETCH(QString, refusal);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    if (folder == QLatin1String("<temporary>"))
        folder = dir.path();
    QString why;
    // Kind 2 is neither of the two kinds this test can store, 0 and 1, so anything stored in spite
    // of a refusal shows up in the row.
    QVERIFY(localstore::TemplatePathFile(m_pathFile).write({2, std::nullopt}, &why));
    QVERIFY(designer::OpenServerConnection());
    QVERIFY(m_db.execute(QStringLiteral("DELETE FROM b_dywjcflj")));
    // With shared set and no folder given, the table stays empty; that is the case of a server
    // without a shared folder.
    if (shared && !folder.isEmpty())
        QVERIFY(m_db.execute(QStringLiteral("INSERT INTO b_dywjcflj (cflj) VALUES (?)"), {folder}));
    designer::editState().pathFile = m_pathFile;
    designer::frmDYWJLJSZ w;
    w.findChild<QRadioButton *>(shared ? QStringLiteral("opt2") : QStringLiteral("opt3"))->click();
    if (!shared)
        w.findChild<QLineEdit *>(QStringLiteral("Text1"))->setText(folder);
    w.findChild<QPushButton *>(QStringLiteral("cmdOK"))->click();
    std::optional<localstore::TemplatePathRow> row;
    QVERIFY(localstore::TemplatePathFile(m_pathFile).readFirst(&row, &why));
    QVERIFY(row);
    if (!refusal.isEmpty()) {
        QCOMPARE(m_messages.texts(), QStringList{refusal});
        QVERIFY(w.result() != int(QDialog::Accepted));
        // The row still has the kind written at the start of the test: a refused choice neither
        // changes the file nor closes the window as accepted.
        QCOMPARE(row->kind, 2);
        return;
    }
    QCOMPARE(m_messages.texts(), QStringList{QStringLiteral("需要重新运行程序！请退出系统。")});
    QCOMPARE(w.result(), int(QDialog::Accepted));
    QCOMPARE(row->kind, shared ? 0 : 1);
    if (!shared)
        QCOMPARE(row->path.value_or(QString()), folder);
}

void TestStampel::previewToolbar()
{
    // A job sheet of a demo job: its page header carries the picture Image1.
    QVERIFY(designer::OpenServerConnection());
    // The keys are put straight into the program state. The template's query takes its job from
    // there, so no start line is needed.
    designer::editState().requestKeys = QStringLiteral("ME26110003");
    const QString path = QDir(QCoreApplication::applicationDirPath())
                             .filePath(QStringLiteral("Print/海运/海运委托单/海运委托单.rpx"));
    auto *preview = new designer::arPreview;
    QString why;
    QVERIFY2(preview->load(path, &why), qPrintable(why));
    report::ReportViewer *viewer = preview->show();
    QVERIFY2(m_messages.isEmpty(), qPrintable(m_messages.texts().join(u'\n')));
    QCOMPARE(preview->pages()->pageCount(), 1);
    QCOMPARE(viewer->tool(0)->text(), QString());
    QCOMPARE(viewer->tool(0)->toolTip(), QStringLiteral("目录"));
    QCOMPARE(viewer->tool(2)->text(), QStringLiteral("打印"));
    QCOMPARE(viewer->tool(2)->toolTip(), QStringLiteral("打印"));
    QCOMPARE(viewer->tool(15)->toolTip(), QStringLiteral("上一页"));
    QCOMPARE(viewer->tool(16)->toolTip(), QStringLiteral("下一页"));
    QCOMPARE(viewer->tool(20)->toolTip(), QStringLiteral("向后"));
    // Counts the pictures on the first page. It asks the preview for its pages on every call,
    // because a switch of the background may give the preview a new document.
    const auto images = [&] {
        int n = 0;
        for (const auto &it : preview->pages()->pages[0].items)
            n += it.kind == report::PageItem::Image;
        return n;
    };
    QCOMPARE(images(), 1);
    // The program's own two tools come directly after the viewer's standard ones: the background
    // switch first, the export window second.
    QAction *background = viewer->tool(report::ReportViewer::StandardToolCount);
    QCOMPARE(background->text(), QStringLiteral("背景图"));
    QCOMPARE(viewer->tool(report::ReportViewer::StandardToolCount + 1)->text(), QStringLiteral("导出与发送"));
    // Five switches from the state with the picture: after the first it is gone, after the second
    // it is back, and after the fifth it is gone again. The sixth state is not tested, so the
    // preview goes on without its picture from here.
    for (int i = 0; i < 5; ++i) {
        background->trigger();
        QCOMPARE(images(), i % 2 == 0 ? 0 : 1);
    }
    // Each switch makes the pages anew. The count shows that the two extra tools are not added a
    // second time along the way.
    QCOMPARE(viewer->toolCount(), report::ReportViewer::StandardToolCount + 2);
    QVERIFY(m_messages.isEmpty());
    // The job's fees and their exact sums, one per currency.
    const QString text = preview->pages()->pageText(0);
    QVERIFY2(text.contains(QStringLiteral("ME26110003")), qPrintable(text));
    // 450.10, 0.20 and 880.00 make 1,330.30. The caption and the amount are separate texts on the
    // page, joined by a tab in pageText().
    QVERIFY2(text.contains(QStringLiteral("应收 CNY 合计：\t1,330.30")), qPrintable(text));
    // The export window, modal, with the pages of this run.
    std::shared_ptr<const report::Document> handed;
    int shown = 0;
    // Takes the place of the modal export window: counts it, keeps the pages it was given and
    // closes it. The hook refers to local variables, so it has to be removed before this function
    // ends.
    auto previous = ui::setModalHook([&](QDialog &d) {
        ++shown;
        if (auto *w = qobject_cast<designer::frmExport *>(&d))
            handed = w->Pages;
        return int(QDialog::Rejected);
    });
    viewer->tool(report::ReportViewer::StandardToolCount + 1)->trigger();
    QCOMPARE(shown, 1);
    // Compares the pointers: the window must get the very document that is on screen and not the
    // result of another run.
    QVERIFY(handed && handed == preview->pages());
    QVERIFY(m_messages.isEmpty());
    // A run that made no page (its query failed): the export tool does nothing.
    preview->layout().source = QStringLiteral("select * from no_such_table");
    preview->run();
    QCOMPARE(m_messages.count(), 1);
    QCOMPARE(m_messages.last().icon, ui::Icon::Critical);
    QCOMPARE(preview->pages()->pageCount(), 0);
    viewer->tool(report::ReportViewer::StandardToolCount + 1)->trigger();
    // Both counters are unchanged after the click: no window was opened and no further message was
    // raised.
    QCOMPARE(m_messages.count(), 1);
    QCOMPARE(shown, 1);
    ui::setModalHook(previous);
    QCOMPARE(viewer->toolCount(), report::ReportViewer::StandardToolCount + 2);
    viewer->close();
}

void TestStampel::missingDataControl()
{
    QTemporaryDir root;
    QVERIFY(QDir(root.path()).mkpath(QStringLiteral("海运/海运提单")));
    QFile bad(root.filePath(QStringLiteral("海运/海运提单/无数据.rpx")));
    QVERIFY(bad.open(QIODevice::WriteOnly));
    // Well-formed and with a detail section, but without a query. The file can be read, so the
    // message must be about the missing data source, DataControl1, and not about a broken file.
    bad.write("<report><section kind=\"Detail\" name=\"Detail\" height=\"5\"/></report>");
    bad.close();
    QVERIFY(designer::OpenServerConnection());
    designer::editState().templateRoot = root.path();
    designer::editState().categoryCode = QStringLiteral("2001");
    designer::editState().categoryName = QStringLiteral("海运提单");
    auto *list = new designer::frmDYMBXZ_2;
    list->show();
    // The folder is made of the category names from the top level down. Code 2001 belongs to 20,
    // which gives two levels and a slash at the end.
    QCOMPARE(designer::state().categoryFolder, QStringLiteral("海运/海运提单/"));
    auto *lv = list->findChild<designer::TemplateListView *>(QStringLiteral("lv"));
    QCOMPARE(lv->rowCount(), 1);
    QCOMPARE(lv->name(0), QStringLiteral("无数据"));
    // No row is selected by the test: the list opens with one selected, and OK takes it.
    list->findChild<QPushButton *>(QStringLiteral("cmdOK"))->click();
    QCOMPARE(m_messages.count(), 1);
    QVERIFY(m_messages.lastText().contains(QStringLiteral("DataControl1")));
    QCOMPARE(m_messages.last().icon, ui::Icon::Information); // a plain message still shows its icon
    QVERIFY(list->isVisible());
    // A category name that would leave the template root is refused.
    m_messages.clear();
    // Category names become folder names, and this one would lead one level up out of the root.
    // One message is expected, and the list stays empty instead of showing files from elsewhere.
    designer::editState().categoryName = QStringLiteral("../etc");
    auto *escaping = new designer::frmDYMBXZ_2;
    QCOMPARE(m_messages.count(), 1);
    QCOMPARE(escaping->findChild<designer::TemplateListView *>(QStringLiteral("lv"))->rowCount(), 0);
}

void TestStampel::seaBillOfLadingToPdf()
{
    // The client's hand-off writes this line for the bill window's print
    // command; the bill number is the job's house bill.
    core::editLogin().userId = QStringLiteral("ADMIN");
    core::editLogin().password = QStringLiteral("ADMIN");
    core::editLogin().accountSetName.clear();
    // The bill's own place of issue, not a fixed one.
    QVERIFY(m_db.execute(QStringLiteral("UPDATE a_tdfyxx SET td_qfdd = 'NINGBO' WHERE awbno = 'HBME26110001'")));
    // The line takes the user and the password from the login set just above, so it must be built
    // before the reset wipes them.
    const QString line = grid::DesignerRequestLine(QStringLiteral("2001"), QStringLiteral("HBME26110001,ME26110001"));
    resetStampelState();
    designer::CommandLine = line;
    QCOMPARE(designer::Main(), designer::StartResult::TemplateList);
    QVERIFY(m_messages.isEmpty());
    // Another request of the same category overwrites the shared row; the
    // print still reads the keys of its own request.
    QVERIFY(m_db.execute(QStringLiteral("UPDATE b_dyfl SET cs_0 = 'HBME26110002' WHERE lxdm = '2001'")));
    auto *list = qobject_cast<designer::frmDYMBXZ_2 *>(designer::FirstWindow);
    QVERIFY(list);
    auto *lv = list->findChild<designer::TemplateListView *>(QStringLiteral("lv"));
    QCOMPARE(lv->name(0), QStringLiteral("海运提单"));
    lv->selectRow(0);
    list->findChild<QPushButton *>(QStringLiteral("cmdOK"))->click();
    QVERIFY2(m_messages.isEmpty(), qPrintable(m_messages.texts().join(u'\n')));
    designer::arPreview *preview = list->lastPreview();
    QVERIFY(preview);
    QCOMPARE(preview->pages()->pageCount(), 1);
    // For a look at the window: VT_SCREENSHOT_DIR=<folder>.
    if (qEnvironmentVariableIsSet("VT_SCREENSHOT_DIR")) {
        preview->viewer()->resize(1180, 700);
        preview->viewer()->setZoom(1.0);
        QTest::qWait(200);
        preview->viewer()->grab().save(QDir(qEnvironmentVariable("VT_SCREENSHOT_DIR")).filePath(QStringLiteral("stampel-preview.png")));
    }
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("bl.pdf"));
    // Printing to a PDF file through the print dialog.
    const auto previous = ui::setModalHook([&pdf](QDialog &d) {
        auto *dlg = qobject_cast<QPrintDialog *>(&d);
        if (!dlg)
            return int(QDialog::Rejected);
        dlg->printer()->setOutputFormat(QPrinter::PdfFormat);
        dlg->printer()->setOutputFileName(pdf);
        return int(QDialog::Accepted);
    });
    const bool printed = preview->viewer()->print();
    // Restored before the result is checked, because a failing check returns at once and the hook
    // refers to a local variable.
    ui::setModalHook(previous);
    QVERIFY(printed);
    const QString text = pdfText(pdf);
    QVERIFY2(text.contains(QStringLiteral("BILL OF LADING")), qPrintable(text));
    // Collects what is missing instead of stopping at the first text, so one failure shows the
    // whole gap together with the page's text.
    QStringList missing;
    // The bill's own description of the goods.
    for (const QString &expected : {QStringLiteral("海运提单"), QStringLiteral("HBME26110001"), QStringLiteral("COSCO PRIDE V.001"),
                                    QStringLiteral("COTTON BLOUSES"), QStringLiteral("HAMBURG TRADING GMBH"),
                                    QStringLiteral("FREIGHT PREPAID")})
        if (!text.contains(expected))
            missing << expected;
    QVERIFY2(missing.isEmpty(), qPrintable(missing.join(u',') + QStringLiteral(" missing in:\n") + text));
    QVERIFY(!text.contains(QStringLiteral("HBME26110002")));
    // The bill prints the bill: its shipper block (in English), its package
    // unit beside the count, English port names, the company of the company
    // information as the carrier, the bill's place of issue and the whole
    // vessel name.
    const QString company = m_db.scalar(QStringLiteral("SELECT ename FROM inf_baseinf WHERE id = 1")).toString();
    QVERIFY(!company.isEmpty());
    const QString companyCn = m_db.scalar(QStringLiteral("SELECT cname FROM inf_baseinf WHERE id = 1")).toString();
    // Reads the expected count and unit from the bill itself. trim_scale() drops the zeros at the
    // end of the number, so 120.000 is expected as 120.
    const QString packages = m_db.scalar(QStringLiteral("SELECT trim_scale(td_js)::text || ' ' || jsdw FROM a_tdfyxx "
                                                        "WHERE awbno = 'HBME26110001'")).toString();
    // Folds line breaks and runs of blanks into single blanks, so that a text with odd spacing on
    // the page is still found.
    const QString flat = text.simplified();
    for (const QString &expected : {QStringLiteral("SHANGHAI YUANHANG INTERNATIONAL TRADING CO., LTD."), packages,
                                    QStringLiteral("SHANGHAI"), QStringLiteral("HAMBURG"), QStringLiteral("ROTTERDAM"), companyCn,
                                    QStringLiteral("NINGBO"),
                                    QStringLiteral("COSCO PRIDE V.001")})
        QVERIFY2(flat.contains(expected), qPrintable(expected + QStringLiteral(" missing in:\n") + text));
    // Searched word by word, because a long company name may be broken over several lines with
    // texts of other columns in between.
    for (const QString &word : company.split(u' ', Qt::SkipEmptyParts))
        QVERIFY2(flat.contains(word), qPrintable(word + QStringLiteral(" missing in:\n") + text));
    // What must not appear: fixed names and a fixed package unit in place of the stored ones, and
    // the Chinese names of shipper and ports on a bill that is to carry the English ones.
    for (const QString &wrong : {QStringLiteral("VANTORRA LOGISTICS"), QStringLiteral("万拓国际货运代理有限公司"),
                                 QStringLiteral("上海远航"), QStringLiteral("汉堡"), QStringLiteral("鹿特丹"), QStringLiteral("上海"),
                                 QStringLiteral("CARTONS")})
        QVERIFY2(!flat.contains(wrong), qPrintable(wrong + QStringLiteral(" printed in:\n") + text));
    // The same pages through the PDF writer.
    const QString written = dir.filePath(QStringLiteral("bl2.pdf"));
    // The viewer's printing above and this writer are two separate ways to a PDF; both must hold
    // the title and the bill number.
    QString why;
    QVERIFY2(report::writePdf(*preview->pages(), written, QStringLiteral("海运提单"), &why), qPrintable(why));
    const QString writtenText = pdfText(written);
    QVERIFY2(writtenText.contains(QStringLiteral("BILL OF LADING")), qPrintable(writtenText));
    QVERIFY(writtenText.contains(QStringLiteral("HBME26110001")));
    // The first field still has the value planted by the test while the second comes from the
    // request: printing read the request's own keys and wrote nothing back to the row.
    QCOMPARE(categoryParameters(QStringLiteral("2001")).section(u'|', 0, 1), QStringLiteral("HBME26110002|ME26110001"));
}

void TestStampel::exportWindow()
{
    QTemporaryDir dir;
    designer::frmExport w;
    // The window is given its pages from outside and prints nothing itself. Its page count shows
    // that the small report really has two pages.
    w.Pages = twoPages();
    QCOMPARE(w.Pages->pageCount(), 2);
    w.show();
    auto *format = w.findChild<QComboBox *>(QStringLiteral("cboExportFormat"));
    auto *path = w.findChild<QLineEdit *>(QStringLiteral("TxtPath"));
    auto *status = w.findChild<QLabel *>(QStringLiteral("Label1"));
    auto *send = w.findChild<QPushButton *>(QStringLiteral("CmdSend"));
    auto *save = w.findChild<QPushButton *>(QStringLiteral("btnOK"));
    auto *browse = w.findChild<QPushButton *>(QStringLiteral("btnBrowse1"));
    QCOMPARE(w.windowTitle(), QStringLiteral("导出与发送"));
    QCOMPARE(format->count(), 6);
    QCOMPARE(format->currentText(), QStringLiteral("*.TIF"));
    QVERIFY(path->text().isEmpty() && path->isReadOnly());
    QVERIFY(status->isHidden());
    // Nothing to send before a save.
    QVERIFY(!send->isEnabled());
    // A click on a disabled button does nothing in Qt, so neither a message nor a status text may
    // follow.
    send->click();
    QVERIFY(m_messages.isEmpty());
    QVERIFY(status->isHidden());
    save->click();
    QCOMPARE(m_messages.texts(), QStringList{QStringLiteral("请录入文件名称")});
    QCOMPARE(m_messages.last().icon, ui::Icon::Warning);
    QCOMPARE(m_messages.last().title, ui::programTitle());
    m_messages.clear();

    // The browse dialog: each format's filter; HTML keeps the last one.
    QStringList filters;
    QString answer;
    // Answers the browse dialog: notes the filters it was opened with, then either cancels when no
    // answer is set or selects the given file. Tests change the answer between clicks.
    auto previous = ui::setModalHook([&](QDialog &d) {
        auto *fd = qobject_cast<QFileDialog *>(&d);
        if (!fd)
            return int(QDialog::Rejected);
        filters = fd->nameFilters();
        if (answer.isEmpty())
            return int(QDialog::Rejected);
        fd->selectFile(answer);
        return int(QDialog::Accepted);
    });
    // Picks a format as a user would and then browses. setCurrentIndex() does not emit
    // activated(), the signal that stands for a user's choice, so it is invoked by hand; the
    // window empties the path on it. Positions run 0 RTF, 1 PDF, 2 HTML, 3 Excel, 4 TIF, 5 text.
    const auto choose = [&](int position, const QString &file) {
        format->setCurrentIndex(position);
        QMetaObject::invokeMethod(format, "activated", Q_ARG(int, position));
        answer = file;
        browse->click();
    };
    choose(2, QString()); // HTML in a new window: no filter of ours
    for (const QString &f : filters)
        QVERIFY2(!f.contains(QStringLiteral("Document")) && !f.contains(QStringLiteral("Format")), qPrintable(f));
    // The name has no ending on purpose. It must be used exactly as chosen, and the folder listing
    // after the save shows that no ".pdf" was added and no other file was left behind.
    const QString pdf = dir.filePath(QStringLiteral("帐单"));
    choose(1, pdf);
    QCOMPARE(filters, QStringList{QStringLiteral("Portable Document Format (*.pdf)")});
    QCOMPARE(path->text(), pdf);
    answer.clear(); // cancelled: the path stays
    browse->click();
    QCOMPARE(path->text(), pdf);
    // The dialog is cancelled here, but the path ends up empty all the same: the change of format
    // cleared it before the dialog opened. A cancel alone, as just above, keeps the path.
    choose(2, QString()); // HTML after PDF keeps the PDF filter
    QCOMPARE(filters, QStringList{QStringLiteral("Portable Document Format (*.pdf)")});
    QVERIFY(path->text().isEmpty());
    choose(1, pdf);
    ui::setModalHook(previous);
    save->click();
    QVERIFY2(m_messages.isEmpty(), qPrintable(m_messages.texts().join(u'\n')));
    QCOMPARE(status->text(), QStringLiteral("文件保存成功"));
    QVERIFY(status->isVisible() && send->isEnabled());
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("帐单")});
    // Row 4 stands on the second page, so this covers a document of several pages as well as the
    // markup characters.
    QVERIFY(pdfText(pdf).contains(QStringLiteral("货物4 & <b>")));
    QCOMPARE(w.savedFilePath(), pdf);
    if (qEnvironmentVariableIsSet("VT_SCREENSHOT_DIR"))
        w.grab().save(QDir(qEnvironmentVariable("VT_SCREENSHOT_DIR")).filePath(QStringLiteral("stampel-export.png")));

    // A folder that does not exist: the failure box, sending disabled.
    const QString bad = dir.filePath(QStringLiteral("nowhere/x.pdf"));
    // The box is read-only for the user, while setText() still works; this gets a path into it
    // that the browse dialog would hardly offer.
    path->setText(bad);
    save->click();
    QCOMPARE(status->text(), QStringLiteral("文件保存失败"));
    QVERIFY(!send->isEnabled());
    QCOMPARE(m_messages.count(), 1);
    QVERIFY2(m_messages.last().text.startsWith(QStringLiteral(" 75 - ")), qPrintable(m_messages.last().text));
    // The reason in the user's words, naming the missing folder.
    QVERIFY2(m_messages.last().text.contains(QStringLiteral("文件夹“%1”不存在").arg(QDir::toNativeSeparators(dir.filePath(QStringLiteral("nowhere"))))),
             qPrintable(m_messages.last().text));
    // The system's own English wording must not reach the user, here or for the file that stands
    // in a folder's place below.
    QVERIFY2(!m_messages.last().text.contains(QStringLiteral("directory"), Qt::CaseInsensitive), qPrintable(m_messages.last().text));
    QCOMPARE(m_messages.last().title, QStringLiteral("导出文件失败"));
    QCOMPARE(m_messages.last().icon, ui::Icon::Warning);
    // The failed save also forgets the file saved earlier, so the send button has nothing old to
    // attach.
    QVERIFY(w.savedFilePath().isEmpty());
    m_messages.clear();
    // A file where a folder should be: named as no folder.
    QFile blocker(dir.filePath(QStringLiteral("afile")));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    path->setText(dir.filePath(QStringLiteral("afile/x.pdf")));
    save->click();
    QCOMPARE(m_messages.count(), 1);
    QVERIFY2(m_messages.last().text.contains(QStringLiteral("“%1”不是文件夹").arg(QDir::toNativeSeparators(blocker.fileName()))),
             qPrintable(m_messages.last().text));
    QVERIFY2(!m_messages.last().text.contains(QStringLiteral("directory"), Qt::CaseInsensitive), qPrintable(m_messages.last().text));
    m_messages.clear();
    // The next good save enables sending again; each format writes its file.
    const QStringList names{QStringLiteral("a.rtf"), QStringLiteral("a.pdf"), QStringLiteral("a.html"),
                            QStringLiteral("a.xlsx"), QStringLiteral("a.tif"), QStringLiteral("a.txt")};
    for (int i = 0; i < 6; ++i) {
        // Sets the format without activated(), so the path is not cleared by it. The path is set
        // afterwards in any case, which keeps the loop independent of that.
        format->setCurrentIndex(i);
        path->setText(dir.filePath(names[i]));
        save->click();
        QVERIFY2(m_messages.isEmpty(), qPrintable(names[i] + m_messages.lastText()));
        QVERIFY(send->isEnabled());
        QVERIFY(QFileInfo(dir.filePath(names[i])).size() > 0);
    }
}

void TestStampel::exportMail()
{
    QTemporaryDir dir;
    const QString ok = fakeMailProgram(dir.path(), 0);
    const QString failing = fakeMailProgram(dir.path(), 3);
    QVERIFY(!ok.isEmpty() && !failing.isEmpty());
    const QString keep = core::MailProgram;
    // The mail program's name is shared by the whole process. The guard puts it back even if a
    // check fails halfway.
    auto restore = qScopeGuard([&] { core::MailProgram = keep; });
    designer::frmExport w;
    w.Pages = twoPages();
    auto *format = w.findChild<QComboBox *>(QStringLiteral("cboExportFormat"));
    auto *path = w.findChild<QLineEdit *>(QStringLiteral("TxtPath"));
    auto *status = w.findChild<QLabel *>(QStringLiteral("Label1"));
    auto *send = w.findChild<QPushButton *>(QStringLiteral("CmdSend"));
    // Saved as RTF, then the format changed: the RTF file is mailed.
    const QString rtf = dir.filePath(QStringLiteral("帐单 1.rtf"));
    format->setCurrentIndex(0);
    path->setText(rtf);
    w.findChild<QPushButton *>(QStringLiteral("btnOK"))->click();
    QCOMPARE(status->text(), QStringLiteral("文件保存成功"));
    format->setCurrentIndex(3);
    // Changing the format clears the path and hides the status, but the saved file stays the one
    // to send. Sending what the boxes show would leave nothing to attach.
    QMetaObject::invokeMethod(format, "activated", Q_ARG(int, 3));
    QVERIFY(path->text().isEmpty() && status->isHidden());
    core::MailProgram = ok;
    send->click();
    QVERIFY2(m_messages.isEmpty(), qPrintable(m_messages.lastText()));
    QCOMPARE(status->text(), QStringLiteral("启动邮件系统成功……"));
    QFile args(ok + QStringLiteral(".args"));
    QVERIFY(args.open(QIODevice::ReadOnly));
    // The helper wrote one argument per line, so this checks number and order: the two options,
    // then the file's path in one piece.
    QCOMPARE(QString::fromUtf8(args.readAll()).split(u'\n', Qt::SkipEmptyParts),
             (QStringList{QStringLiteral("--utf8"), QStringLiteral("--attach"), rtf}));
    // No mail program set up (its helper says so in forty lines): one short
    // message with the saved file's path; the helper's words behind the details.
    core::MailProgram = failing;
    send->click();
    QCOMPARE(status->text(), QStringLiteral("启动邮件系统失败"));
    QCOMPARE(m_messages.count(), 1);
    // A copy, so that the checks do not depend on the recorder, which is cleared afterwards.
    const ui::Message said = m_messages.last();
    QCOMPARE(said.text, QStringLiteral("没有设置邮件程序，无法发送邮件。\n文件已保存在：") + rtf);
    // The helper's last line proves that its whole output is kept in the detail. The text above is
    // compared in full, so none of those lines can be in it.
    QVERIFY2(said.detail.contains(QStringLiteral("line 40 of the helper")), qPrintable(said.detail));
    QCOMPARE(said.icon, ui::Icon::Warning);
    QCOMPARE(said.title, ui::programTitle());
    m_messages.clear();
    // A program that cannot be started at all leads to the same message as one that ends with an
    // error; the detail then names the program that was looked for.
    core::MailProgram = dir.filePath(QStringLiteral("no-such-mailer"));
    send->click();
    QCOMPARE(status->text(), QStringLiteral("启动邮件系统失败"));
    QCOMPARE(m_messages.count(), 1);
    QVERIFY(m_messages.last().text.startsWith(QStringLiteral("没有设置邮件程序")));
    QVERIFY(m_messages.last().detail.contains(QStringLiteral("no-such-mailer")));
    // A failure to send leaves the saved file valid, so the button stays on for another try. A
    // failed save, in contrast, switches it off.
    QVERIFY(send->isEnabled());
}

// The list opens on the category's own template (named as the category),
// wherever a template a designer added sorts; without one, on the first.
void TestStampel::templateListChoosesTheCategorysOwn_data()
{
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QString>("chosen");
    // The first and the last name contain the category's name as well, so a mere search for it
    // would pick the wrong file; the whole name has to match.
    QTest::newRow("a new template sorts first") << QStringList{"A新海运提单", "海运提单", "新建海运提单"} << "海运提单";
    QTest::newRow("the own one sorts first") << QStringList{"海运提单", "海运提单（套打）"} << "海运提单";
    // Without a file of exactly that name the first row of the sorted list is chosen, so there is
    // still a selection for OK to work on.
    QTest::newRow("no own one") << QStringList{"A新海运提单", "b"} << "A新海运提单";
}

void TestStampel::templateListChoosesTheCategorysOwn()
{
    QFETCH(QStringList, files);
    QFETCH(QString, chosen);
    QTemporaryDir root;
    const QString folder = root.filePath(QStringLiteral("海运/海运提单"));
    QVERIFY(QDir().mkpath(folder));
    for (const QString &f : files)
        touchFile(QDir(folder).filePath(f + QStringLiteral(".rpx")));
    QVERIFY(designer::OpenServerConnection());
    designer::editState().templateRoot = root.path();
    designer::editState().categoryCode = QStringLiteral("2001");
    designer::editState().categoryName = QStringLiteral("海运提单");
    designer::editState().requestKeys = QStringLiteral("HBME26110001,ME26110001");
    // The window reads the folder and chooses its row while it is being built, so it need not be
    // shown for this test.
    auto *list = new designer::frmDYMBXZ_2;
    auto closeList = qScopeGuard([list] { list->close(); });
    QVERIFY(m_messages.isEmpty());
    auto *lv = list->findChild<designer::TemplateListView *>(QStringLiteral("lv"));
    QVERIFY(lv->selectedRow() >= 0);
    QCOMPARE(lv->name(lv->selectedRow()), chosen);
}

// The print program's login: each button and each box (by its label)
// answers to an Alt letter of its own.
void TestStampel::loginAltLetters()
{
    auto *w = new designer::FrmStampelLogin;
    auto closeLogin = qScopeGuard([w] { w->close(); });
    QMap<QString, QString> letters; // key → what it reaches
    QStringList wrong;
    // Records the Alt letter in a text and what it reaches. mnemonic() gives an empty sequence for
    // a text without a marked letter. Faults are collected and not checked one by one, so the
    // failure lists every clash at once.
    const auto take = [&](const QString &text, const QString &what) {
        const QString key = QKeySequence::mnemonic(text).toString();
        if (key.isEmpty())
            wrong << what + QStringLiteral(": no Alt letter");
        else if (letters.contains(key))
            wrong << QStringLiteral("%1 and %2 share %3").arg(letters.value(key), what, key);
        letters.insert(key, what);
    };
    for (QPushButton *b : w->findChildren<QPushButton *>())
        take(b->text(), b->objectName());
    for (QWidget *box : std::initializer_list<QWidget *>{w->findChild<QLineEdit *>(QStringLiteral("Txtuser")),
                                                         w->findChild<QLineEdit *>(QStringLiteral("TxtPWD")),
                                                         w->findChild<QComboBox *>(QStringLiteral("CboZT"))}) {
        QVERIFY(box);
        QLabel *label = nullptr;
        // A label's Alt letter moves the cursor to its buddy. A box can therefore be reached by a
        // letter only through the label that names it as buddy.
        for (QLabel *l : w->findChildren<QLabel *>())
            if (l->buddy() == box)
                label = l;
        if (!label)
            wrong << box->objectName() + QStringLiteral(": no label reaches it");
        else
            take(label->text(), box->objectName());
    }
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(u'\n')));
    // Two buttons and three boxes. The map holds one entry per letter, so a shared letter would
    // also make it smaller.
    QCOMPARE(letters.size(), 5);
}

void TestStampel::templateList()
{
    QTemporaryDir root;
    const QString folder = root.filePath(QStringLiteral("海运/海运提单"));
    QVERIFY(QDir().mkpath(folder));
    // Three cases in one folder: a name with a dot inside, an ending in capitals, and a file that
    // is no template. The list cuts off just the last ending, takes .RPX like .rpx and leaves the
    // text file out.
    for (const char *f : {"b.rpx", "a.v2.rpx", "c.RPX", "note.txt"})
        touchFile(QDir(folder).filePath(QString::fromUtf8(f)));
    const QString longName = QStringLiteral("海运提单正本（三联套打，含背面条款）");
    touchFile(QDir(folder).filePath(longName + QStringLiteral(".rpx")));
    QVERIFY(designer::OpenServerConnection());
    designer::editState().templateRoot = root.path();
    designer::editState().categoryCode = QStringLiteral("2001");
    // The category's name comes with blanks around it; the folder below must be found without
    // them.
    designer::editState().categoryName = QStringLiteral(" 海运提单 ");
    auto *list = new designer::frmDYMBXZ_2;
    list->show();
    QVERIFY(m_messages.isEmpty());
    QCOMPARE(list->windowTitle(), QStringLiteral("模板选择..."));
    QCOMPARE(list->findChild<QLabel *>(QStringLiteral("Label1"))->text(), QStringLiteral("海运/海运提单/:"));
    auto *views = list->findChild<QComboBox *>(QStringLiteral("cboXSFS"));
    QCOMPARE(views->currentText(), QStringLiteral("详细信息"));
    auto *lv = list->findChild<designer::TemplateListView *>(QStringLiteral("lv"));
    const auto names = [lv] {
        QStringList n;
        for (int i = 0; i < lv->rowCount(); ++i)
            n << lv->name(i);
        return n;
    };
    QCOMPARE(names(), (QStringList{"a.v2", "b", "c", longName}));
    // The name column opens wide enough for the longest name, the date's too.
    QCoreApplication::processEvents();
    const QFontMetrics fm(lv->detailsView()->font());
    // The 16 pixels on top leave room beside the text. With the bare text width the name could
    // still be cut off with dots.
    QVERIFY2(lv->detailsView()->columnWidth(0) >= fm.horizontalAdvance(longName) + 16,
             qPrintable(QString::number(lv->detailsView()->columnWidth(0))));
    QVERIFY(lv->detailsView()->columnWidth(1) >= fm.horizontalAdvance(lv->modified(0)));
    if (qEnvironmentVariableIsSet("VT_SCREENSHOT_DIR"))
        list->grab().save(QDir(qEnvironmentVariable("VT_SCREENSHOT_DIR")).filePath(QStringLiteral("stampel-list.png")));
    QVERIFY(QFile::remove(QDir(folder).filePath(longName + QStringLiteral(".rpx"))));
    QString why;
    // Reading the folder again replaces the rows and does not add to them, so "b" is the second
    // row now that the long name is gone.
    QVERIFY(lv->fillFromFolder(folder, &why));
    QCOMPARE(lv->modified(1), QFileInfo(QDir(folder).filePath(QStringLiteral("b.rpx"))).lastModified().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")));
    // Without the right N, new and design are off.
    QVERIFY(!list->findChild<QPushButton *>(QStringLiteral("cmdNew"))->isEnabled());
    QVERIFY(!list->findChild<QPushButton *>(QStringLiteral("cmdDesign"))->isEnabled());
    // Header clicks: descending first, then each click reverses.
    QHeaderView *header = lv->detailsView()->header();
    // Clicks five pixels inside the section's left edge. The position is in the coordinates of the
    // header's viewport, which is the widget that receives the mouse.
    const auto clickHeader = [header](int section) {
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                          QPoint(header->sectionViewportPosition(section) + 5, header->height() / 2));
    };
    clickHeader(0);
    QCOMPARE(names(), (QStringList{"c", "b", "a.v2"}));
    // Leaves the list in ascending order again; the double click further down expects "a.v2" in
    // the first row.
    clickHeader(0);
    QCOMPARE(names(), (QStringList{"a.v2", "b", "c"}));
    // The four views.
    views->setCurrentIndex(0);
    QCOMPARE(lv->currentWidget(), lv->iconView());
    QCOMPARE(lv->iconView()->viewMode(), QListView::IconMode);
    views->setCurrentIndex(2);
    QCOMPARE(lv->iconView()->viewMode(), QListView::ListMode);
    QCOMPARE(lv->iconView()->flow(), QListView::TopToBottom);
    views->setCurrentIndex(3);
    QCOMPARE(lv->currentWidget(), lv->detailsView());
    // Nothing selected: preview does nothing.
    lv->clearSelection();
    list->findChild<QPushButton *>(QStringLiteral("cmdOK"))->click();
    QVERIFY(m_messages.isEmpty() && list->isVisible());
    // A double click previews the file with the dot in its name.
    const QRect r = lv->detailsView()->visualRect(lv->detailsView()->model()->index(0, 0));
    // A real double click starts with a single one, which selects the row; mouseDClick() then
    // delivers the double click on the selected row.
    QTest::mouseClick(lv->detailsView()->viewport(), Qt::LeftButton, {}, r.center());
    QTest::mouseDClick(lv->detailsView()->viewport(), Qt::LeftButton, {}, r.center());
    // The file name is kept with its ending and its inner dot. Cutting the name at the first dot
    // would give "a" and find no file.
    QCOMPARE(designer::state().templateFileName, QStringLiteral("a.v2.rpx"));
    QCOMPARE(m_messages.count(), 1); // not a layout: the preview's message
    QCOMPARE(m_messages.last().icon, ui::Icon::Information); // a plain message still shows its icon
    m_messages.clear();
    // With the right N.
    designer::editState().canDesignTemplates = true;
    // The right is looked at when a window is built, so it takes a second window to see the
    // buttons enabled.
    auto *second = new designer::frmDYMBXZ_2;
    QVERIFY(second->findChild<QPushButton *>(QStringLiteral("cmdNew"))->isEnabled());
    QVERIFY(second->findChild<QPushButton *>(QStringLiteral("cmdDesign"))->isEnabled());
    // An empty folder: an empty list, no message; a missing one: the path.
    designer::editState().categoryName = QStringLiteral("空运");
    // A code of the top level: its folder lies directly under the root, without a parent's name in
    // front.
    designer::editState().categoryCode = QStringLiteral("10");
    QVERIFY(QDir(root.path()).mkpath(QStringLiteral("空运")));
    auto *empty = new designer::frmDYMBXZ_2;
    QVERIFY(m_messages.isEmpty());
    QCOMPARE(empty->findChild<designer::TemplateListView *>(QStringLiteral("lv"))->rowCount(), 0);
    designer::editState().categoryName = QStringLiteral("没有");
    auto *missing = new designer::frmDYMBXZ_2;
    QCOMPARE(m_messages.count(), 1);
    QVERIFY(m_messages.lastText().contains(QStringLiteral("没有")));
    QCOMPARE(missing->findChild<designer::TemplateListView *>(QStringLiteral("lv"))->rowCount(), 0);
}

void TestStampel::templateChooser()
{
    QTemporaryDir root;
    QVERIFY(QDir(root.path()).mkpath(QStringLiteral("海运/海运提单")));
    QVERIFY(QDir(root.path()).mkpath(QStringLiteral("海运/测试组/三级")));
    touchFile(root.filePath(QStringLiteral("海运/海运提单/正本.rpx")));
    touchFile(root.filePath(QStringLiteral("海运/测试组/三级/三级模板.rpx")));
    // Every two digits of a code are one level: 209001 lies under 2090, and that under 20. The
    // first new row is a group without a query, the second a leaf with one.
    QVERIFY(m_db.execute(QStringLiteral("INSERT INTO b_dyfl (lxdm, lxmc, isend, sqlyj) VALUES "
                                        "('2090', '测试组', 0, ''), ('209001', '三级', 1, 'select 3')")));
    // Also names the codes inserted near the end of this test. Left in the table, the orphan would
    // raise its message in each category tree opened later.
    auto cleanup = qScopeGuard([this] { m_db.execute(QStringLiteral("DELETE FROM b_dyfl WHERE lxdm IN ('2090', '209001', '3301', '34')")); });
    QVERIFY(designer::OpenServerConnection());
    designer::editState().templateRoot = root.path();
    designer::editState().requestAccountSet.clear();
    auto *w = new designer::frmDYMBXZ;
    w->show();
    QVERIFY2(m_messages.isEmpty(), qPrintable(m_messages.lastText()));
    QCOMPARE(w->windowTitle(), QStringLiteral("打印模板选择"));
    QCOMPARE(w->findChild<QLabel *>(QStringLiteral("Labzt"))->text(), QStringLiteral("当前帐套："));
    QCOMPARE(w->findChild<QComboBox *>(QStringLiteral("cboXSFS"))->currentText(), QStringLiteral("详细信息"));
    auto *lv = w->findChild<designer::TemplateListView *>(QStringLiteral("lv"));
    QCOMPARE(lv->rowCount(), 0);
    // Without the right N, new and design are off here too.
    QVERIFY(!w->findChild<QPushButton *>(QStringLiteral("cmdNew"))->isEnabled());
    QVERIFY(!w->findChild<QPushButton *>(QStringLiteral("Command1"))->isEnabled());
    designer::editState().categoryName.clear();
    // Calls the handler directly because the disabled button would swallow a click. The handler
    // must refuse by itself when the right is missing.
    w->cmdNew_Click();
    QVERIFY(designer::state().templateFileName.isEmpty());
    // With it: new before any category takes the name from the program state.
    designer::editState().canDesignTemplates = true;
    auto *designing = new designer::frmDYMBXZ;
    QVERIFY(designing->findChild<QPushButton *>(QStringLiteral("Command1"))->isEnabled());
    designing->findChild<QPushButton *>(QStringLiteral("cmdNew"))->click();
    // The category's name was cleared above, so the new file gets a name without any category in
    // it.
    QCOMPARE(designer::state().templateFileName, QStringLiteral("新建.rpx"));
    designer::editState().canDesignTemplates = false;
    // Drops whatever the start of a new template may have reported; from here on the counts belong
    // to the tree.
    m_messages.clear();
    QTreeWidgetItem *sea = w->node(QStringLiteral("20"));
    QVERIFY(sea && !sea->parent());
    QTreeWidgetItem *third = w->node(QStringLiteral("209001"));
    QVERIFY(third && third->parent() && third->parent()->parent() == sea);
    // A group: an empty list.
    w->tvw_NodeClick(w->node(QStringLiteral("2090")));
    QCOMPARE(designer::state().categoryCode, QStringLiteral("2090"));
    QVERIFY(designer::state().categoryQuery.isEmpty());
    QCOMPARE(lv->rowCount(), 0);
    // A leaf three levels deep.
    w->tvw_NodeClick(third);
    QCOMPARE(designer::state().categoryName, QStringLiteral("三级"));
    QCOMPARE(designer::state().categoryQuery, QStringLiteral("select 3"));
    // Three levels give three folder names, joined from the top of the tree down to the leaf.
    QCOMPARE(designer::state().categoryFolder, QStringLiteral("海运/测试组/三级/"));
    QCOMPARE(lv->rowCount(), 1);
    QCOMPARE(lv->name(0), QStringLiteral("三级模板"));
    w->tvw_NodeClick(w->node(QStringLiteral("2001")));
    QCOMPARE(lv->name(0), QStringLiteral("正本"));
    if (qEnvironmentVariableIsSet("VT_SCREENSHOT_DIR")) {
        w->findChild<QTreeWidget *>(QStringLiteral("tvw"))->expandAll();
        w->findChild<QTreeWidget *>(QStringLiteral("tvw"))->setCurrentItem(w->node(QStringLiteral("2001")));
        QTest::qWait(100);
        w->grab().save(QDir(qEnvironmentVariable("VT_SCREENSHOT_DIR")).filePath(QStringLiteral("stampel-chooser.png")));
    }
    QVERIFY(designer::state().categoryQuery.contains(QStringLiteral("提单号")));
    QVERIFY(m_messages.isEmpty());
    // A leaf whose folder is missing: the path, an empty list.
    w->tvw_NodeClick(w->node(QStringLiteral("2002")));
    QCOMPARE(m_messages.count(), 1);
    QVERIFY(m_messages.lastText().contains(QStringLiteral("海运委托单")));
    QCOMPARE(lv->rowCount(), 0);
    m_messages.clear();
    // An orphan code stops the tree there.
    QVERIFY(m_db.execute(QStringLiteral("INSERT INTO b_dyfl (lxdm, lxmc, isend) VALUES ('3301', '孤儿', 1), ('34', '其后', 1)")));
    auto *broken = new designer::frmDYMBXZ;
    QCOMPARE(m_messages.count(), 1);
    QVERIFY(m_messages.lastText().contains(QStringLiteral("3301")));
    QVERIFY(broken->node(QStringLiteral("2001")));
    QVERIFY(!broken->node(QStringLiteral("3301")));
    QVERIFY(!broken->node(QStringLiteral("34")));
}

// Follows a print request from the client's line to the shown preview: sets the login, builds the
// line, resets the program, starts it, selects the template by its exact name and presses OK. The
// line must be built before the reset, which clears the login. A preview can come back even though
// its run raised a message, so callers check the recorded messages as well as the pointer.
designer::arPreview *TestStampel::previewRequest(const QString &code, const QString &keys, const QString &templateName)
{
    core::editLogin().userId = QStringLiteral("ADMIN");
    core::editLogin().password = QStringLiteral("ADMIN");
    core::editLogin().accountSetName.clear();
    const QString line = grid::DesignerRequestLine(code, keys);
    resetStampelState();
    designer::CommandLine = line;
    // The login window or the category tree instead of a list means that the request was not
    // accepted as sent.
    if (designer::Main() != designer::StartResult::TemplateList)
        return nullptr;
    auto *list = qobject_cast<designer::frmDYMBXZ_2 *>(designer::FirstWindow);
    if (!list)
        return nullptr;
    auto *lv = list->findChild<designer::TemplateListView *>(QStringLiteral("lv"));
    for (int row = 0; row < lv->rowCount(); ++row)
        if (lv->name(row) == templateName) {
            lv->selectRow(row);
            list->findChild<QPushButton *>(QStringLiteral("cmdOK"))->click();
            return list->lastPreview();
        }
    return nullptr;
}

// A request that finds the program open with another window in front (a
// layout in the designer) brings its chooser to the front, active.
void TestStampel::chooserComesToTheFront()
{
    QTemporaryDir root;
    QVERIFY(designer::OpenServerConnection());
    designer::editState().templateRoot = root.path();
    designer::editState().requestAccountSet.clear();
    QWidget designing;
    designing.setWindowTitle(QStringLiteral("设计"));
    designing.show();
    designing.activateWindow();
    // Without waiting, the chooser could become active merely because no other window was yet, and
    // the test would prove nothing.
    QVERIFY(QTest::qWaitForWindowActive(&designing));
    // The window system stacks windows; what the program asks of it is seen
    // as the chooser's raise after it showed.
    struct Raised : QObject {
        bool shown = false, raisedAfter = false;
        bool eventFilter(QObject *o, QEvent *e) override
        {
            // The filter sits on the application and sees the events of every object, so it picks
            // out the chooser itself and not its child widgets. A change of stacking counts only
            // after the Show event. Returning false lets the events go on to their receivers.
            if (qobject_cast<designer::frmDYMBXZ *>(o)) {
                if (e->type() == QEvent::Show)
                    shown = true;
                else if (e->type() == QEvent::ZOrderChange && shown)
                    raisedAfter = true;
            }
            return false;
        }
    } raised;
    // Installed just around the call: later changes of stacking do not count, and the filter
    // object must not be asked after it is gone.
    qApp->installEventFilter(&raised);
    designer::ShowTemplateChooser();
    qApp->removeEventFilter(&raised);
    QVERIFY(raised.raisedAfter);
    QWidget *chooser = designer::FirstWindow;
    QVERIFY(qobject_cast<designer::frmDYMBXZ *>(chooser));
    const auto close = qScopeGuard([chooser] { delete chooser; });
    QVERIFY(chooser->isVisible());
    // The window system activates windows in its own time, so this is tried repeatedly instead of
    // being checked once.
    QTRY_COMPARE(QApplication::activeWindow(), chooser);
    QVERIFY(chooser->isActiveWindow());
    QVERIFY(!designing.isActiveWindow());
}

void TestStampel::pdfTextEveryCharacter()
{
    const QString chars = gb2312LevelOne();
    QCOMPARE(chars.size(), 3755);
    // Lines of 60 characters, a report row each, plus the words the office
    // searches for.
    std::vector<QVariantList> rows;
    // 3755 characters in lines of 60 make 62 full rows and one of 35. mid() cuts the last one
    // short by itself.
    for (qsizetype i = 0; i < chars.size(); i += 60)
        rows.push_back({chars.mid(i, 60)});
    rows.push_back({QStringLiteral("第1页 叁角 长江路")});
    report::Layout l;
    l.source = QStringLiteral("select 1");
    l.detail.height = 4;
    report::Control f;
    f.kind = report::ControlKind::Field;
    f.name = QStringLiteral("F");
    f.rect = QRectF(0, 0, 190, 4);
    f.dataField = QStringLiteral("字");
    // With small type and a box 190 wide, the 60 characters of a row are to fit on one line of a
    // band only 4 high.
    f.font.size = 8;
    l.detail.controls.push_back(f);
    report::MemoryRowSource source({QStringLiteral("字")}, rows);
    const auto doc = report::runReport(l, source).document;
    QVERIFY(doc && doc->pageCount() > 0);
    QString written;
    for (const auto &r : rows)
        written += r.first().toString();
    // The expected text is taken from the rows themselves and stripped of blanks like the text
    // read back, so only characters and their order are compared.
    written = withoutBlanks(written);
    QTemporaryDir dir;
    // Export, and print to a PDF file.
    const QString exported = dir.filePath(QStringLiteral("export.pdf"));
    QString why;
    QVERIFY2(report::writePdf(*doc, exported, QStringLiteral("字表"), &why), qPrintable(why));
    const QString printed = dir.filePath(QStringLiteral("print.pdf"));
    {
        // The block destroys the printer before the file is read back, so the PDF is complete by
        // then.
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(printed);
        QVERIFY2(report::printDocument(*doc, printer, &why), qPrintable(why));
    }
    for (const QString &pdf : {exported, printed}) {
        const QString back = withoutBlanks(pdfText(pdf));
        // The comparison covers the whole text; the loop below only explains a failure. One lost
        // character shifts all that follow, so the list stops at 20 pairs, and the two lengths
        // show whether characters are missing or were replaced.
        if (back != written) {
            QStringList wrong;
            for (qsizetype i = 0; i < qMin(back.size(), written.size()) && wrong.size() < 20; ++i)
                if (back[i] != written[i])
                    wrong << QStringLiteral("%1→%2").arg(written[i]).arg(back[i]);
            QFAIL(qPrintable(QFileInfo(pdf).fileName() + QStringLiteral(": ") + wrong.join(u' ')
                             + QStringLiteral(" (%1 of %2 characters read back)").arg(back.size()).arg(written.size())));
        }
    }
}

// Each row names a category, its template below the Print folder and a job. All four are checked
// by the same function, which treats 1060 apart because it prints its totals in another form.
void TestStampel::jobSheetTotalsPerCurrency_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("job");
    QTest::newRow("sea job sheet") << "2002" << "海运/海运委托单/海运委托单.rpx" << "ME26110003";
    QTest::newRow("air job sheet") << "1505" << "空运委托/空运委托单/空运委托单.rpx" << "AE26110003";
    QTest::newRow("air operation sheet") << "1030" << "空运/空运操作单/空运操作单.rpx" << "AE26110003";
    QTest::newRow("job's bill") << "1060" << "空运/业务帐单/业务帐单.rpx" << "ME26110003";
}

void TestStampel::jobSheetTotalsPerCurrency()
{
    QFETCH(QString, code);
    QFETCH(QString, folder);
    QFETCH(QString, job);
    QVERIFY(designer::OpenServerConnection());
    const QString path = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("Print/") + folder);
    // Prints the job afresh on every call, so changes to the fees show up in the next text. A
    // layout that fails to load is returned as text, which makes the following check fail and show
    // the reason. Tabs become blanks, so a caption and its amount can be searched as one text.
    const auto sheet = [&](const QString &keys) {
        designer::editState().requestKeys = keys;
        auto *preview = new designer::arPreview;
        QString why;
        if (!preview->load(path, &why)) {
            delete preview;
            return QStringLiteral("cannot load: ") + why;
        }
        preview->show();
        QString text;
        for (int i = 0; i < preview->pages()->pageCount(); ++i)
            text += preview->pages()->pageText(i);
        preview->viewer()->close();
        return text.replace(u'\t', u' ');
    };
    // USD 2,501.00 and CNY 450.10 + 0.20 + 880.00, all receivable: two
    // totals, never added across currencies. The job's bill prints them in
    // one line; the sheets each with its capitals.
    const bool sheetForm = code != u"1060";
    QString text = sheet(job);
    QVERIFY2(m_messages.isEmpty(), qPrintable(m_messages.texts().join(u'\n')));
    if (sheetForm) {
        QVERIFY2(text.contains(QStringLiteral("应收 USD 合计： 2,501.00")), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("应收 CNY 合计： 1,330.30")), qPrintable(text));
        // The capitals follow the figures: 2,501.00 has an empty tens place, written as one zero,
        // and no cents, hence the closing word; 1,330.30 ends with its tenths.
        QVERIFY2(text.contains(QStringLiteral("大写（应收 USD）： 贰仟伍佰零壹圆整")), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("大写（应收 CNY）： 壹仟叁佰叁拾圆叁角")), qPrintable(text));
        QVERIFY2(!text.contains(QStringLiteral("应付")), qPrintable(text));
    } else {
        QVERIFY2(text.contains(QStringLiteral("USD 2,501.00")), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("CNY 1,330.30")), qPrintable(text));
        QVERIFY2(!text.contains(QStringLiteral("圆")) && !text.contains(QStringLiteral("整")), qPrintable(text));
    }
    // 2,501.00 and 1,330.30 would add up to this if the currencies were ignored.
    QVERIFY2(!text.contains(QStringLiteral("3,831.30")), qPrintable(text));
    // All in yuan: one total, in figures and in words. The money of a fee on
    // a live bill is frozen: the job's live bills are voided meanwhile, and
    // live again with the fee back in dollars.
    QStringList liveBills;
    {
        // Goes from the bill through its lines to the fees of the job. Only bills that are live
        // now are listed, so the restore does not bring back one that was void before.
        auto rs = m_db.query(QStringLiteral("SELECT DISTINCT b.accountid FROM bus_account b JOIN bus_accountdetail a ON "
                                            "a.accountid = b.accountid JOIN bus_expense e ON e.expenseid = a.expenseid "
                                            "WHERE b.delflag = 0 AND e.consigncode = ?"),
                             {job});
        QVERIFY(rs);
        for (rs->moveFirst(); !rs->eof(); rs->moveNext())
            liveBills << rs->value(0).toString();
    }
    const auto setBillsVoid = [&](int flag) {
        bool ok = true;
        // The update stands in front of "&& ok", so the remaining bills are still written after
        // one of them has failed.
        for (const QString &bill : std::as_const(liveBills))
            ok = m_db.execute(QStringLiteral("UPDATE bus_account SET delflag = ? WHERE accountid = ?"), {flag, bill}) && ok;
        return ok;
    };
    // The order matters: the bills have to be void before the fee's currency can change.
    QVERIFY(setBillsVoid(1));
    QVERIFY(m_db.execute(QStringLiteral("UPDATE bus_expense SET expensecurrid = 'CNY' WHERE consigncode = ? AND expensecurrid = 'USD'"),
                         {job}));
    // Undoes both changes in the opposite order: the currency goes back while the bills are still
    // void, and then the bills become live. The dollar fee is found by its number, "FY" and the
    // job, because by its currency it can no longer be told from the others.
    auto restore = qScopeGuard([&] {
        m_db.execute(QStringLiteral("UPDATE bus_expense SET expensecurrid = 'USD' WHERE consigncode = ? AND expenseid = ?"),
                     {job, QStringLiteral("FY") + job});
        setBillsVoid(0);
    });
    text = sheet(job);
    // 2,501.00 and 1,330.30 in one currency are now rightly a single total of 3,831.30.
    QVERIFY2(text.contains(sheetForm ? QStringLiteral("应收 CNY 合计： 3,831.30") : QStringLiteral("CNY 3,831.30")), qPrintable(text));
    // This holds for the job's bill too: with just one currency it prints the capitals that it
    // leaves out for two.
    QVERIFY2(text.contains(QStringLiteral("叁仟捌佰叁拾壹圆叁角")), qPrintable(text));
    QVERIFY2(!text.contains(QStringLiteral("USD")), qPrintable(text));
}

void TestStampel::documentsReadBack_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("templateName");
    QTest::addColumn<QStringList>("values");
    // The order of the keys differs by category: 2001 takes the bill and then the job, while 1055
    // takes the job and then the house bill. They reach the template by position.
    QTest::newRow("bill of lading") << "2001" << "HBME26110001,ME26110001" << "海运提单"
                                    << QStringList{"HBME26110001", "COSCO PRIDE V.001", "COTTON BLOUSES", "HAMBURG TRADING GMBH",
                                                   "FREIGHT PREPAID", "SPEICHERSTADT 12, 20457 HAMBURG, GERMANY", "小件数 300"};
    QTest::newRow("air waybill") << "1050" << "HBAE26110001" << "空运提单"
                                 << QStringList{"HBAE26110001", "MBAE26110001", "MU001", "LADIES' COTTON BLOUSES",
                                                "SPEICHERSTADT 12, 20457 HAMBURG, GERMANY"};
    QTest::newRow("job sheet") << "2002" << "ME26110003" << "海运委托单"
                               << QStringList{"ME26110003", "MBME26110003", "HBME26110003", "杭州丝路服饰有限公司",
                                              "FZME261100033", "码头操作费", "应收 USD 合计：", "2,501.00", "应收 CNY 合计：",
                                              "1,330.30"};
    QTest::newRow("bill") << "1060" << "ME26110003" << "业务帐单"
                          << QStringList{"ME26110003", "MBME26110003", "HBME26110003", "FZME261100031", "FYME26110003",
                                         "杭州丝路服饰有限公司", "1,250.50", "2,501.00", "应收 CNY 1,330.30", "应收 USD 2,501.00"};
    QTest::newRow("settlement bill") << "35" << "ZD26120001,ME26110003" << "帐单"
                                     << QStringList{"ZD26120001", "ME26110003", "请于月底前付款", "系统管理员"};
    // Checks the listed fees by number, then the total in figures and in capitals, which must say
    // the same amount.
    QTest::newRow("statement") << "40" << "DZ26120001" << "对帐单"
                               << QStringList{"DZ26120001", "深圳恒信海运有限公司", "FDME261100054", "FDME261100063",
                                              "FDME261100072", "FDME261100134", "FDME261100143", "FDME261100152",
                                              "FYME26110009", "FZME261100011", "FZME261100012", "FZME261100013",
                                              "FZME261100091", "FZME261100092", "FZME261100093", "25,782.47",
                                              "贰万伍仟柒佰捌拾贰圆肆角柒分", "我方应收", "李静",
                                              "中国银行宁波分行 3801 2345 6789"};
    // The master bill the bill window opens on prints too, with the port
    // of discharge the window shows.
    QTest::newRow("master bill of lading") << "2001" << "MBME26110002,ME26110002" << "海运提单"
                                           << QStringList{"MBME26110002", "LOS ANGELES", "SHANGHAI"};
    QTest::newRow("manifest") << "1055" << "AE26110001,HBAE26110001" << "舱单"
                              << QStringList{"MBAE26110001", "HBAE26110001", "SHANGHAI YUANHANG",
                                             "TO ORDER OF HAMBURG TRADING GMBH", "SPEICHERSTADT 12, 20457 HAMBURG, GERMANY"};
}

// Checks a document at three stages: no text leaves its box on the page, the PDF holds each word
// of the pages, and the expected values are among them. The second finds characters lost in
// writing, the third data that never reached the page.
void TestStampel::documentsReadBack()
{
    QFETCH(QString, code);
    QFETCH(QString, keys);
    QFETCH(QString, templateName);
    QFETCH(QStringList, values);
    designer::arPreview *preview = previewRequest(code, keys, templateName);
    QVERIFY2(preview, qPrintable(m_messages.texts().join(u'\n')));
    QVERIFY2(m_messages.isEmpty(), qPrintable(m_messages.texts().join(u'\n')));
    const auto doc = preview->pages();
    QVERIFY(doc->pageCount() > 0);
    // Every text stays inside its box.
    const QStringList overflowing = test::textsOutsideTheirBoxes(*doc);
    QVERIFY2(overflowing.isEmpty(), qPrintable(overflowing.join(u'\n')));
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("doc.pdf"));
    QString why;
    QVERIFY2(report::writePdf(*doc, pdf, templateName, &why), qPrintable(why));
    const QString text = pdfText(pdf);
    const QStringList missingWords = wordsMissingIn(*doc, text);
    QVERIFY2(missingWords.isEmpty(), qPrintable(missingWords.join(u' ') + QStringLiteral(" missing in:\n") + text));
    QStringList missing;
    for (const QString &v : values)
        if (!text.contains(v))
            missing << v;
    QVERIFY2(missing.isEmpty(), qPrintable(missing.join(u',') + QStringLiteral(" missing in:\n") + text));
    if (qEnvironmentVariableIsSet("VT_SCREENSHOT_DIR")) {
        // Only when the variable is set: turns the first page into a picture with pdftoppm. The
        // result is not checked.
        QProcess::execute(QStringLiteral("pdftoppm"), {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("60"), QStringLiteral("-f"),
                                                        QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("1"), pdf,
                                                        QDir(qEnvironmentVariable("VT_SCREENSHOT_DIR")).filePath(QStringLiteral("print-") + code)});
    }
}

namespace {
// The line of a pdftotext -layout page where caption stands, or empty.
QString lineWith(const QString &text, const QString &caption)
{
    // Stops at the first line that has the caption, so with a caption printed twice the upper one
    // is taken.
    for (const QString &line : text.split(u'\n'))
        if (line.contains(caption))
            return line;
    return {};
}
} // namespace

// Printed documents read back: every caption is followed on its line by
// the value it names, and the heading is the company of the company
// information.
void TestStampel::captionsFollowedByValues_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("templateName");
    // Captions and values take turns in one flat list. A value starting with @ is looked up in the
    // test, because it depends on what the demo database holds.
    QTest::addColumn<QStringList>("pairs"); // caption, value, caption, value ...
    QTest::addColumn<QStringList>("absent");
    QTest::newRow("debit note layout, invoice 9001")
        << "30" << "9001" << "国外帐单"
        << QStringList{"ATTN:", "@contact", "QTY:", "@qty", "H.B/L:", "HBME26110002", "SAY:", "@say",
                       "NO.:", "FP2611-0001"}
        << QStringList{"中国建设银行", "31001520313050012345", "021-6888 1234", "壹仟伍佰"};
    QTest::newRow("debit note")
        << "30" << "9002" << "国外帐单"
        << QStringList{"ATTN:", "MR. SMITH", "QTY:", "10CTNS/500KGS/2CBM", "H.B/L:", "HB-NOTE-1", "REMARK:",
                       "PLS REMIT IN 30 DAYS", "SAY:", "ONE HUNDRED", "TOTAL:", "100.00"}
        << QStringList{"中国建设银行"};
    QTest::newRow("sea job sheet") << "2002" << "ME26110002" << "海运委托单"
                                   << QStringList{"工作号：", "ME26110002"} << QStringList{"万拓"};
    QTest::newRow("air job sheet") << "1505" << "AE26110002" << "空运委托单"
                                   << QStringList{"工作号：", "AE26110002"} << QStringList{"万拓"};
    QTest::newRow("air operation sheet") << "1030" << "AE26110002" << "空运操作单"
                                         << QStringList{"工作号：", "AE26110002"} << QStringList{"万拓"};
    // Has no pairs, so just the heading and the absent names are checked for this form.
    QTest::newRow("long bill") << "2003" << "ME26110002,HBME26110002" << "提单加长"
                               << QStringList{} << QStringList{"万拓", "VANTORRA"};
}

void TestStampel::captionsFollowedByValues()
{
    QFETCH(QString, code);
    QFETCH(QString, keys);
    QFETCH(QString, templateName);
    QFETCH(QStringList, pairs);
    QFETCH(QStringList, absent);
    // A debit note as its window stores it: contact, quantity, house bill,
    // remark and the total in English words.
    QVERIFY(m_db.execute(QStringLiteral(
        "INSERT INTO bus_invoice (aid, invoiceid, bankno, bankcono, paycono, transno, opertype, accountphone, "
        "invoicecurrtype, invoiceamount, invoiceremark, delflag) VALUES (9002, 'DN-9002', '10CTNS/500KGS/2CBM', "
        "'MR. SMITH', 'HAMBURG TRADING GMBH', 'HB-NOTE-1', 'DEBIT NOTE', 'PLS REMIT IN 30 DAYS', 'USD', 100, "
        "'ME26110002', 0) ON CONFLICT DO NOTHING")));
    // The amount in words is stored with the note's lines and not worked out when printing. The
    // inserts run again for every data row, and ON CONFLICT keeps those of the first run.
    QVERIFY(m_db.execute(QStringLiteral(
        "INSERT INTO bus_invoiceexpesnecal (aid, invoiceid, expensetypename, expensecurr, expensesum, calamount, hzje, "
        "hzcurr, hzje1, hzcurr1, delflag) VALUES (9002, 'DN-9002', 'OCEAN FREIGHT', 'USD', '100.00', '100.00', "
        "'ONE HUNDRED ', 'USD', '100.00', 'USD', 0) ON CONFLICT DO NOTHING")));
    const QString job = QStringLiteral("ME26110002");
    QHash<QString, QString> expected;
    expected.insert(QStringLiteral("@contact"),
                    m_db.scalar(QStringLiteral("SELECT x.lxrxm FROM d_dwlxr x JOIN bus_invoice i ON x.khbm = i.paycoid "
                                               "WHERE i.aid = 9001 ORDER BY x.xh, x.id LIMIT 1")).toString().trimmed());
    expected.insert(QStringLiteral("@qty"),
                    m_db.scalar(QStringLiteral("SELECT concat(trim(js), trim(jsdw), '/', trim(mz), trim(zldw), '/', "
                                               "trim(tj), trim(tjdw)) FROM a_wtjh2 WHERE ywlsh = ?"), {job}).toString());
    // Only the first three words of the amount are expected, as the rest may go on in the next
    // line while the caption is searched on one line.
    expected.insert(QStringLiteral("@say"), core::AmountToEnglishWords(QStringLiteral("1518.38")).section(u' ', 0, 2));
    // An empty text is contained in any line, so a missing contact would otherwise pass unnoticed.
    QVERIFY2(!expected.value(QStringLiteral("@contact")).isEmpty(), "the demo party has a contact");

    designer::arPreview *preview = previewRequest(code, keys, templateName);
    QVERIFY2(preview, qPrintable(m_messages.texts().join(u'\n')));
    QVERIFY2(m_messages.isEmpty(), qPrintable(m_messages.texts().join(u'\n')));
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("doc.pdf"));
    QString why;
    QVERIFY2(report::writePdf(*preview->pages(), pdf, templateName, &why), qPrintable(why));
    const QString text = pdfText(pdf);
    // The heading: the company of the company information, first.
    const QString company = m_db.scalar(QStringLiteral("SELECT cname FROM inf_baseinf WHERE id = 1")).toString();
    QVERIFY(!company.isEmpty());
    QVERIFY2(text.simplified().contains(company), qPrintable(text));
    // The long bill has its heading elsewhere on the page, so there the company is only required
    // to be somewhere in the text.
    if (code != u"2003")
        QVERIFY2(text.trimmed().section(u'\n', 0, 0).contains(company), qPrintable(text));
    for (int i = 0; i + 1 < pairs.size(); i += 2) {
        const QString caption = pairs.at(i);
        // Values with @ are replaced by what was read above. Any other value is not in the table,
        // and value() then returns the second argument, the text itself.
        const QString value = expected.value(pairs.at(i + 1), pairs.at(i + 1));
        const QString line = lineWith(text, caption);
        QVERIFY2(!line.isEmpty(), qPrintable(caption + QStringLiteral(" missing in:\n") + text));
        const qsizetype at = line.indexOf(caption) + caption.size();
        // The search starts behind the caption, so a value standing in front of it on the same
        // line does not count. indexOf() gives -1 when nothing is found, which is below any start
        // position.
        QVERIFY2(line.indexOf(value, at) >= at, qPrintable(caption + QStringLiteral(" not followed by ") + value
                                                            + QStringLiteral(":\n") + line));
    }
    for (const QString &wrong : absent)
        QVERIFY2(!text.contains(wrong), qPrintable(wrong + QStringLiteral(" printed in:\n") + text));
}

void TestStampel::everyCategoryPrints_data()
{
    // Every category the client sends, with the keys its windows send.
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QStringList>("values");
    QTest::newRow("1505 air job sheet") << "1505" << "AE26110002" << QStringList{"AE26110002", "MBAE26110002"};
    QTest::newRow("1030 air operation sheet") << "1030" << "AE26110002" << QStringList{"AE26110002", "MBAE26110002"};
    QTest::newRow("2002 sea job sheet") << "2002" << "ME26110002" << QStringList{"ME26110002", "MBME26110002"};
    QTest::newRow("1060 job's bill") << "1060" << "ME26110002" << QStringList{"ME26110002", "FZME261100021"};
    QTest::newRow("2003 long bill") << "2003" << "ME26110002,HBME26110002" << QStringList{"ME26110002"};
    QTest::newRow("1050 air waybill") << "1050" << "HBAE26110002" << QStringList{"HBAE26110002"};
    QTest::newRow("2001 bill of lading") << "2001" << "HBME26110002" << QStringList{"HBME26110002"};
    QTest::newRow("1055 manifest") << "1055" << "AE26110002,HBAE26110002" << QStringList{"HBAE26110002"};
    // Two documents in one key: the semicolon keeps them together in the first parameter, where a
    // comma would spread them over two.
    QTest::newRow("6005 document list") << "6005" << "WJ26110001;WJ26110004" << QStringList{"WJ26110001", "WJ26110004", "核销单"};
    QTest::newRow("35 settlement bill") << "35" << "ZD26120001,ME26110003" << QStringList{"ZD26120001", "ME26110003"};
    QTest::newRow("40 statement") << "40" << "DZ26120001" << QStringList{"DZ26120001", "FYME26110009"};
    QTest::newRow("30 invoice") << "30" << "9001" << QStringList{"FP2611-0001", "1,518.38"};
    QTest::newRow("1003 air quotation") << "1003" << "BJ25010001" << QStringList{"BJ25010001", "感谢贵司一直以来的支持"};
    QTest::newRow("1005 quotation cross-tab") << "1005" << "BJ25010001" << QStringList{"BJ25010001", "空运报价横表"};
}

void TestStampel::everyCategoryPrints()
{
    QFETCH(QString, code);
    QFETCH(QString, keys);
    QFETCH(QStringList, values);
    core::editLogin().userId = QStringLiteral("ADMIN");
    core::editLogin().password = QStringLiteral("ADMIN");
    core::editLogin().accountSetName.clear();
    designer::CommandLine = grid::DesignerRequestLine(code, keys);
    QCOMPARE(designer::Main(), designer::StartResult::TemplateList);
    QVERIFY2(m_messages.isEmpty(), qPrintable(m_messages.texts().join(u'\n')));
    auto *list = qobject_cast<designer::frmDYMBXZ_2 *>(designer::FirstWindow);
    QVERIFY(list);
    auto *lv = list->findChild<designer::TemplateListView *>(QStringLiteral("lv"));
    QVERIFY(lv->rowCount() > 0);
    // Each template of the category prints the request's document.
    for (int row = 0; row < lv->rowCount(); ++row) {
        auto *preview = new designer::arPreview;
        QString why;
        QVERIFY2(preview->load(QDir(designer::state().templateRoot).filePath(designer::state().categoryFolder + lv->name(row) + QStringLiteral(".rpx")), &why),
                 qPrintable(why));
        preview->show();
        QVERIFY2(m_messages.isEmpty(), qPrintable(lv->name(row) + m_messages.texts().join(u'\n')));
        QVERIFY2(preview->pages()->pageCount() > 0, qPrintable(lv->name(row)));
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("doc.pdf"));
        QVERIFY2(report::writePdf(*preview->pages(), pdf, lv->name(row), &why), qPrintable(why));
        const QString text = pdfText(pdf);
        for (const QString &v : values)
            QVERIFY2(text.contains(v), qPrintable(lv->name(row) + QStringLiteral(": ") + v + QStringLiteral(" missing in:\n") + text));
        // Closes the window before the next template, so previews do not pile up during the loop.
        preview->viewer()->close();
    }
}

void TestStampel::invoiceToPdf()
{
    // The demo invoice of a job, as the invoice window's print hands it on.
    auto party = m_db.query(QStringLiteral("SELECT paycono FROM bus_invoice WHERE aid = 9001"));
    QVERIFY(party && party->recordCount() == 1);
    const QString payer = party->at(0, 0).toString();
    QVERIFY(!payer.isEmpty());
    designer::arPreview *preview = previewRequest(QStringLiteral("30"), QStringLiteral("9001"), QStringLiteral("发票"));
    QVERIFY2(preview, qPrintable(m_messages.texts().join(u'\n')));
    QVERIFY2(m_messages.isEmpty(), qPrintable(m_messages.texts().join(u'\n')));
    const QStringList overflowing = test::textsOutsideTheirBoxes(*preview->pages());
    QVERIFY2(overflowing.isEmpty(), qPrintable(overflowing.join(u'\n')));
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("invoice.pdf"));
    QString why;
    QVERIFY2(report::writePdf(*preview->pages(), pdf, QStringLiteral("发票"), &why), qPrintable(why));
    const QString text = pdfText(pdf);
    QStringList missing;
    // The amounts belong together: 300.00 and 1,218.38 make the total of 1,518.38, which must also
    // appear in capitals.
    for (const QString &v : {QStringLiteral("FP2611-0001"), payer, QStringLiteral("燃油附加费"), QStringLiteral("文件费"),
                             QStringLiteral("171.00"), QStringLiteral("300.00"), QStringLiteral("1,218.38"),
                             QStringLiteral("1,518.38"), QStringLiteral("壹仟伍佰壹拾捌圆叁角捌分")})
        if (!text.contains(v))
            missing << v;
    QVERIFY2(missing.isEmpty(), qPrintable(missing.join(u',') + QStringLiteral(" missing in:\n") + text));
    if (qEnvironmentVariableIsSet("VT_SCREENSHOT_DIR"))
        QProcess::execute(QStringLiteral("pdftoppm"), {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("70"), pdf,
                                                        QDir(qEnvironmentVariable("VT_SCREENSHOT_DIR")).filePath(QStringLiteral("print-invoice"))});
}

void TestStampel::debitNoteToPdf()
{
    // The demo debit note, as the note window's print hands it on.
    auto party = m_db.query(QStringLiteral("SELECT paycono FROM bus_invoice WHERE aid = 9101"));
    QVERIFY(party && party->recordCount() == 1);
    const QString payer = party->at(0, 0).toString();
    QVERIFY(!payer.isEmpty());
    // The same category code as the invoice; the template's name makes the difference between the
    // two forms.
    designer::arPreview *preview = previewRequest(QStringLiteral("30"), QStringLiteral("9101"), QStringLiteral("国外帐单"));
    QVERIFY2(preview, qPrintable(m_messages.texts().join(u'\n')));
    QVERIFY2(m_messages.isEmpty(), qPrintable(m_messages.texts().join(u'\n')));
    const QStringList overflowing = test::textsOutsideTheirBoxes(*preview->pages());
    QVERIFY2(overflowing.isEmpty(), qPrintable(overflowing.join(u'\n')));
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("debitnote.pdf"));
    QString why;
    QVERIFY2(report::writePdf(*preview->pages(), pdf, QStringLiteral("国外帐单"), &why), qPrintable(why));
    const QString text = pdfText(pdf);
    QStringList missing;
    // 171.00 and 2,360.00 make 2,531.00, and the English words must give that same amount.
    for (const QString &v : {QStringLiteral("DEBIT NOTE"), QStringLiteral("DN2611-0001"), payer, QStringLiteral("FUEL SURCHARGE"),
                             QStringLiteral("OCEAN FREIGHT"), QStringLiteral("171.00"), QStringLiteral("2,360.00"),
                             QStringLiteral("2,531.00"), QStringLiteral("TWO THOUSAND FIVE HUNDRED THIRTY ONE")})
        if (!text.contains(v))
            missing << v;
    QVERIFY2(missing.isEmpty(), qPrintable(missing.join(u',') + QStringLiteral(" missing in:\n") + text));
    if (qEnvironmentVariableIsSet("VT_SCREENSHOT_DIR"))
        QProcess::execute(QStringLiteral("pdftoppm"), {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("70"), pdf,
                                                        QDir(qEnvironmentVariable("VT_SCREENSHOT_DIR")).filePath(QStringLiteral("print-debitnote"))});
}

void TestStampel::chooserPicksTheDocumentsTemplate_data()
{
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("templateName");
    QTest::addColumn<QString>("number");
    QTest::newRow("debit note") << "9101" << "国外帐单" << "DN2611-0001";
    QTest::newRow("invoice") << "9001" << "发票" << "FP2611-0001";
}

// The template list of a print request starts on the template of the
// document's kind; a note printed on the invoice form shows no bank made of
// its contact and cargo line.
void TestStampel::chooserPicksTheDocumentsTemplate()
{
    QFETCH(QString, keys);
    QFETCH(QString, templateName);
    QFETCH(QString, number);
    core::editLogin().userId = QStringLiteral("ADMIN");
    core::editLogin().password = QStringLiteral("ADMIN");
    core::editLogin().accountSetName.clear();
    designer::CommandLine = grid::DesignerRequestLine(QStringLiteral("30"), keys);
    QCOMPARE(designer::Main(), designer::StartResult::TemplateList);
    QVERIFY2(m_messages.isEmpty(), qPrintable(m_messages.texts().join(u'\n')));
    auto *list = qobject_cast<designer::frmDYMBXZ_2 *>(designer::FirstWindow);
    QVERIFY(list);
    auto *lv = list->findChild<designer::TemplateListView *>(QStringLiteral("lv"));
    // With a single template the preselected row would say nothing about the choice.
    QVERIFY(lv->rowCount() > 1);
    QVERIFY(lv->selectedRow() >= 0);
    QCOMPARE(lv->name(lv->selectedRow()), templateName);
    list->findChild<QPushButton *>(QStringLiteral("cmdOK"))->click();
    designer::arPreview *preview = list->lastPreview();
    QVERIFY(preview && preview->pages() && preview->pages()->pageCount() > 0);
    QString text;
    for (int i = 0; i < preview->pages()->pageCount(); ++i)
        text += preview->pages()->pageText(i);
    QVERIFY2(text.contains(number), qPrintable(text));
    preview->viewer()->close();

    // The note on the invoice form: its contact and cargo line are no bank.
    designer::arPreview *form = previewRequest(QStringLiteral("30"), QStringLiteral("9101"), QStringLiteral("发票"));
    QVERIFY(form && form->pages());
    QString formText;
    for (int i = 0; i < form->pages()->pageCount(); ++i)
        formText += form->pages()->pageText(i);
    // A debit note keeps its contact in bankcono and its cargo line in bankno, as the insert in
    // captionsFollowedByValues() does too. The form must not print them as bank details.
    const QString contact = m_db.scalar(QStringLiteral("SELECT bankcono FROM bus_invoice WHERE aid = 9101")).toString();
    const QString cargo = m_db.scalar(QStringLiteral("SELECT bankno FROM bus_invoice WHERE aid = 9101")).toString();
    // Both must be filled: an empty text is contained in any other, so the check below would fail
    // without a real cause.
    QVERIFY(!contact.isEmpty() && !cargo.isEmpty());
    QVERIFY2(formText.contains(QStringLiteral("DN2611-0001")), qPrintable(formText));
    QVERIFY2(!formText.contains(contact) && !formText.contains(cargo), qPrintable(formText));
}

void TestStampel::shipCardFromJobWindow()
{
    // The job window's ship card: job, booking reference, vessel and date.
    const QString keys = QStringList{QStringLiteral("ME26110001"), QStringLiteral("BK2611-0001"), QStringLiteral("COSCO PRIDE"),
                                     QStringLiteral("2026-11-06")}
                             .join(u',');
    designer::arPreview *preview = previewRequest(QStringLiteral("2003"), keys, QStringLiteral("船卡"));
    QVERIFY2(preview, qPrintable(m_messages.texts().join(u'\n')));
    QVERIFY2(m_messages.isEmpty(), qPrintable(m_messages.texts().join(u'\n')));
    QCOMPARE(preview->pages()->pageCount(), 1);
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("card.pdf"));
    QString why;
    QVERIFY2(report::writePdf(*preview->pages(), pdf, QStringLiteral("船卡"), &why), qPrintable(why));
    const QString text = pdfText(pdf);
    // The last value is not among the keys: it has to come from the job's row, which shows that
    // the card reads the job and does not just repeat what was sent.
    for (const QString &v : {QStringLiteral("ME26110001"), QStringLiteral("BK2611-0001"), QStringLiteral("COSCO PRIDE"),
                             QStringLiteral("2026-11-06"), QStringLiteral("宁波海联进出口有限公司")})
        QVERIFY2(text.contains(v), qPrintable(v + QStringLiteral(" missing in:\n") + text));
    QVERIFY(test::textsOutsideTheirBoxes(*preview->pages()).isEmpty());
}

void TestStampel::secondRequestWhileOpen()
{
    // A job sheet's preview is open.
    designer::arPreview *sheet = previewRequest(QStringLiteral("2002"), QStringLiteral("ME26110003"), QStringLiteral("海运委托单"));
    QVERIFY2(sheet, qPrintable(m_messages.texts().join(u'\n')));
    // The pointer turns null when the window is destroyed, so the later check can tell a closed
    // preview from an open one without touching freed memory.
    QPointer<report::ReportViewer> sheetWindow = sheet->viewer();
    QVERIFY(sheetWindow && sheetWindow->isVisible());
    // The client starts the program again for the bill.
    const QString stampel = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("stampel"));
    QVERIFY(QFileInfo(stampel).isExecutable());
    QProcess second;
    // Starts the real program while this process holds the lock. It gets its request line through
    // the standard input and not as an argument.
    second.start(stampel, {QStringLiteral("-")});
    QVERIFY(second.waitForStarted(10000));
    // Ends the second program on every way out, so a failing check leaves no process behind.
    auto stop = qScopeGuard([&second] {
        if (second.state() != QProcess::NotRunning) {
            second.kill();
            second.waitForFinished(5000);
        }
    });
    core::editLogin().userId = QStringLiteral("ADMIN");
    core::editLogin().password = QStringLiteral("ADMIN");
    second.write((grid::DesignerRequestLine(QStringLiteral("1060"), QStringLiteral("ME26110001")) + u'\n').toUtf8());
    second.closeWriteChannel();
    // Looks for the new list among this process's windows, by the bill category's name in its
    // folder label. The job sheet's own list is still there as well and must not be mistaken for
    // it.
    const auto billList = []() -> designer::frmDYMBXZ_2 * {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *l = qobject_cast<designer::frmDYMBXZ_2 *>(w); l && l->isVisible()
                && l->findChild<QLabel *>(QStringLiteral("Label1"))->text().contains(QStringLiteral("业务帐单")))
                return l;
        return nullptr;
    };
    // The waiting macro keeps the event loop running, which this process needs to take the request
    // over from the second program. That program must then end by itself with code 0.
    QTRY_VERIFY_WITH_TIMEOUT(billList() != nullptr, 20000);
    QTRY_COMPARE_WITH_TIMEOUT(second.state(), QProcess::NotRunning, 20000);
    QCOMPARE(second.exitCode(), 0);
    QVERIFY2(m_messages.isEmpty(), qPrintable(m_messages.texts().join(u'\n')));
    // The bill prints while the job sheet stays open with its own job.
    designer::frmDYMBXZ_2 *list = billList();
    list->findChild<QPushButton *>(QStringLiteral("cmdOK"))->click();
    designer::arPreview *bill = list->lastPreview();
    QVERIFY(bill);
    // A fee number of the newly requested job, which proves that its keys were used and not those
    // of the open sheet.
    QVERIFY2(bill->pages()->pageText(0).contains(QStringLiteral("FZME261100011")), qPrintable(bill->pages()->pageText(0)));
    QVERIFY(sheetWindow && sheetWindow->isVisible());
    // Runs the first preview again after the program state has taken over the other request. It
    // must still print its own job, so the preview keeps its keys for itself.
    sheet->run();
    QVERIFY(sheet->pages()->pageText(0).contains(QStringLiteral("ME26110003")));
    QVERIFY(!sheet->pages()->pageText(0).contains(QStringLiteral("ME26110001")));
    QVERIFY(m_messages.isEmpty());
}

void TestStampel::billExportsAsTable()
{
    QVERIFY(designer::OpenServerConnection());
    designer::editState().requestKeys = QStringLiteral("ME26110003");
    auto *preview = new designer::arPreview;
    QString why;
    QVERIFY2(preview->load(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("Print/空运/业务帐单/业务帐单.rpx")), &why),
             qPrintable(why));
    preview->show();
    QTemporaryDir dir;
    const QString xlsx = dir.filePath(QStringLiteral("bill.xlsx"));
    report::ExportError error;
    QVERIFY2(report::exportDocument(*preview->pages(), report::ExportFormat::Excel, xlsx, &error), qPrintable(error.description));
    QList<office::XlsxSheet> sheets;
    QVERIFY2(office::readXlsx(xlsx, sheets, &why), qPrintable(why));
    QCOMPARE(sheets.size(), 1);
    const office::XlsxSheet &sheet = sheets.first();
    // As printed: the title and the job's lines, the captions, one row per
    // fee, then the total line; nothing else.
    QCOMPARE(sheet.text(0, 0), QStringLiteral("业务帐单"));
    QVERIFY2(sheet.text(1, 0).startsWith(QStringLiteral("工作号：ME26110003")), qPrintable(sheet.text(1, 0)));
    QVERIFY2(sheet.text(2, 0).startsWith(QStringLiteral("主单号：")), qPrintable(sheet.text(2, 0)));
    // Rows count from zero: 0 is the title, 1 and 2 are the job's lines, 3 the captions, 4 to 7
    // the four fees and 8 the total.
    const int captions = 3;
    const QStringList header{QStringLiteral("费用号"), QStringLiteral("费用名称"), QStringLiteral("结算单位"), QStringLiteral("币种"),
                             QStringLiteral("单价"), QStringLiteral("数量"), QStringLiteral("金额"), QStringLiteral("收支")};
    QStringList got;
    // Reads two columns more than there are captions. Both must be empty, which catches cells that
    // have slipped to the right or a stray column.
    for (int c = 0; c < header.size() + 2; ++c)
        got << sheet.text(captions, c);
    QCOMPARE(got, header + QStringList({QString(), QString()}));
    const int curr = int(header.indexOf(QStringLiteral("币种")));
    const int amount = int(header.indexOf(QStringLiteral("金额")));
    QMap<QString, QString> byFee;
    for (int r = captions + 1; r <= captions + 4; ++r) {
        // The currency has to be text and the amount a real number, so that a sheet can calculate
        // with it. As numbers the amounts lose their trailing zeros: 2,501.00 reads back as 2501
        // and 450.10 as 450.1.
        QVERIFY2(sheet.cell(r, curr).isText, qPrintable(sheet.text(r, curr)));
        QVERIFY2(!sheet.cell(r, amount).isText, qPrintable(sheet.text(r, amount)));
        // Kept by fee number, so the checks below do not depend on the order of the rows.
        byFee.insert(sheet.text(r, 0), sheet.text(r, curr) + u' ' + sheet.text(r, amount));
    }
    QVERIFY2(sheet.text(captions + 5, 0).startsWith(QStringLiteral("合计")), qPrintable(sheet.text(captions + 5, 0)));
    QVERIFY(sheet.maxRow() <= captions + 6);
    QCOMPARE(byFee.value(QStringLiteral("FYME26110003")), QStringLiteral("USD 2501"));
    QCOMPARE(byFee.value(QStringLiteral("FZME261100031")), QStringLiteral("CNY 450.1"));
    preview->viewer()->close();
}

// The long bill of lading prints the bill it is asked for, master or house,
// from that bill's own row: its shipper, packages in its unit (the job's
// when it has none), its volume, English ports, the total line once.
void TestStampel::longBillPrintsTheBillAskedFor_data()
{
    QTest::addColumn<QString>("bill");
    QTest::addColumn<QString>("shipper");
    QTest::addColumn<QString>("pieces");
    QTest::addColumn<QString>("unit"); // as stored on the bill; "" prints the job's
    QTest::addColumn<QString>("volume");
    QTest::newRow("master") << "MBME26110008" << "MASTER SHIPPER LTD" << "30" << "PALLETS" << "3.3";
    // No unit of its own: the bill must print the job's, which the test sets to CTNS.
    QTest::newRow("first house") << "HBME26110008" << "FIRST HOUSE SHIPPER CO" << "19" << "" << "1.1";
    // Its number is the first house bill's with an A behind it, so a search for the first also
    // finds this one. The counting further down takes care of that.
    QTest::newRow("second house") << "HBME26110008A" << "SECOND HOUSE SHIPPER INC" << "7" << "BAGS" << "0.456";
}

void TestStampel::longBillPrintsTheBillAskedFor()
{
    QFETCH(QString, bill);
    QFETCH(QString, shipper);
    QFETCH(QString, pieces);
    QFETCH(QString, unit);
    QFETCH(QString, volume);
    const QString job = QStringLiteral("ME26110008");
    // The job needs its master and both house bills, or the check that the other bills stay off
    // the page would prove nothing.
    QCOMPARE(m_db.scalar(QStringLiteral("SELECT count(*) FROM a_tdfyxx WHERE ywlsh = ?"), {job}).toInt(), 3);
    QVERIFY(m_db.execute(QStringLiteral("UPDATE a_wtjh2 SET jsdw = 'CTNS' WHERE ywlsh = ?"), {job}));
    // Gives the bill its own shipper, count, unit and volume, different from those of its sisters.
    // The stored total line is cleared, so the printed one has to be made from count and unit.
    QVERIFY(m_db.execute(QStringLiteral("UPDATE a_tdfyxx SET fhrtd = ?, td_js = ?::numeric, jsdw = ?, td_tj = ?::numeric, "
                                        "td_total = NULL WHERE ywlsh = ? AND awbno = ?"),
                         {shipper + QStringLiteral("\nNO. 1 BUND ROAD"), pieces, unit, volume, job, bill}));
    designer::arPreview *preview = previewRequest(QStringLiteral("2003"), job + u',' + bill, QStringLiteral("提单加长"));
    QVERIFY2(preview, qPrintable(m_messages.texts().join(u'\n')));
    QVERIFY2(m_messages.isEmpty(), qPrintable(m_messages.texts().join(u'\n')));
    QCOMPARE(preview->pages()->pageCount(), 1);
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("long.pdf"));
    QString why;
    QVERIFY2(report::writePdf(*preview->pages(), pdf, QStringLiteral("提单加长"), &why), qPrintable(why));
    const QString text = pdfText(pdf);
    const QString flat = text.simplified();
    // What the bill's row holds, read back from the database.
    auto row = m_db.query(QStringLiteral("SELECT trim_scale(b.td_js)::text, coalesce(nullif(b.jsdw, ''), j.jsdw), "
                                         "to_char(b.td_tj, 'FM999,990.000'), j.wtdwmc, "
                                         "(SELECT o.ename FROM inf_port o WHERE o.cname = j.xhgmc ORDER BY o.portid LIMIT 1), "
                                         "j.xhgmc FROM a_tdfyxx b JOIN a_wtjh2 j ON j.ywlsh = b.ywlsh "
                                         "WHERE b.ywlsh = ? AND b.awbno = ?"),
                          {job, bill});
    QVERIFY(row && row->recordCount() == 1);
    const QString storedPieces = row->at(0, 0).toString();
    const QString storedUnit = row->at(0, 1).toString();
    const QString storedVolume = row->at(0, 2).toString();
    const QString client = row->at(0, 3).toString();
    const QString portEn = row->at(0, 4).toString();
    const QString portCn = row->at(0, 5).toString();
    // Checks the test's own query first: an empty unit must have fallen back to the job's before
    // it is used as the expectation.
    QCOMPARE(storedUnit, unit.isEmpty() ? QStringLiteral("CTNS") : unit);
    for (const QString &expected : {bill, shipper, storedPieces + u' ' + storedUnit, storedVolume,
                                    QStringLiteral("BILL OF LADING")})
        QVERIFY2(flat.contains(expected), qPrintable(expected + QStringLiteral(" missing in:\n") + text));
    // The total line once, in the bill's unit; no other bill, not the job's client.
    const QString words = storedPieces + u' ' + storedUnit + QStringLiteral(" ONLY.");
    // For the master bill this looks for "30 PALLETS ONLY." and allows it exactly once.
    QCOMPARE(flat.count(words), 1);
    // The count printed twice in a row, "30 30", would mean that a number was put where the unit
    // belongs.
    QVERIFY2(!flat.contains(storedPieces + u' ' + storedPieces), qPrintable(text));
    QVERIFY2(!flat.contains(QStringLiteral("PACKAGES")), qPrintable(text));
    // The other bills of the job print nowhere.
    const qsizetype master = flat.count(QStringLiteral("MBME26110008"));
    // This count includes the second house bill, whose number begins with the same letters. For
    // the second bill both counts must therefore be equal, and for the first the count with the A
    // must be zero.
    const qsizetype houses = flat.count(QStringLiteral("HBME26110008"));
    const qsizetype second = flat.count(QStringLiteral("HBME26110008A"));
    if (bill.startsWith(u'M'))
        QVERIFY2(master > 0 && houses == 0, qPrintable(text));
    else if (bill.endsWith(u'A'))
        QVERIFY2(master == 0 && second > 0 && houses == second, qPrintable(text));
    else
        QVERIFY2(master == 0 && houses > 0 && second == 0, qPrintable(text));
    QVERIFY2(!flat.contains(client), qPrintable(client + QStringLiteral(" printed in:\n") + text));
    // A port without an English name in the list has nothing to compare with, so both checks are
    // left out for it.
    if (!portEn.isEmpty()) {
        QVERIFY2(flat.contains(portEn), qPrintable(portEn + QStringLiteral(" missing in:\n") + text));
        QVERIFY2(!flat.contains(portCn), qPrintable(portCn + QStringLiteral(" printed in:\n") + text));
    }
    preview->viewer()->close();
}

// A print request whose query finds no row says so and shows no page of
// captions.
void TestStampel::printWithoutRowsSaysSo()
{
    designer::arPreview *preview =
        previewRequest(QStringLiteral("2003"), QStringLiteral("ME26110008,NO-SUCH-BILL"), QStringLiteral("提单加长"));
    // The preview exists even without rows. What tells the cases apart is the message and the page
    // count of zero.
    QVERIFY(preview);
    QCOMPARE(m_messages.texts(), QStringList{designer::kNoRowsText});
    QCOMPARE(preview->pages()->pageCount(), 0);
    preview->viewer()->close();
    m_messages.clear();
    // With a row the same template prints, silently.
    preview = previewRequest(QStringLiteral("2003"), QStringLiteral("ME26110008,MBME26110008"), QStringLiteral("提单加长"));
    QVERIFY(preview);
    QVERIFY2(m_messages.isEmpty(), qPrintable(m_messages.texts().join(u'\n')));
    QCOMPARE(preview->pages()->pageCount(), 1);
    preview->viewer()->close();
}

// The demo jobs and their bills of lading agree on the volume.
void TestStampel::demoBillsAgreeWithTheirJobs()
{
    // Makes sure there are bills to compare; with none, the count of differences below would be
    // zero as well. The two underscores stand for the letters in front of the number, so sea and
    // air jobs are both covered.
    QVERIFY(m_db.scalar(QStringLiteral("SELECT count(*) FROM a_tdfyxx WHERE ywlsh LIKE '__2611%'")).toInt() > 0);
    // IS DISTINCT FROM also counts a volume that is missing on one side only, which a plain
    // comparison would skip. Bills ending in 08 or 08A are left out because
    // longBillPrintsTheBillAskedFor() has given them volumes of their own.
    QCOMPARE(m_db.scalar(QStringLiteral("SELECT count(*) FROM a_tdfyxx t JOIN a_wtjh2 w ON w.ywlsh = t.ywlsh "
                                        "WHERE t.ywlsh LIKE '__2611%' AND t.awbno NOT LIKE '%08' AND t.awbno NOT LIKE '%08A' "
                                        "AND t.td_tj IS DISTINCT FROM w.tj::numeric")).toInt(),
             0);
}

// The demo data: the operator may pick every client (the lookup's rule),
// and the party codes of the demo jobs are customers.
void TestStampel::demoOperatorPicksItsClients()
{
    // Counts the clients the operator may not see and expects none. The line after it makes sure
    // there are clients at all.
    QCOMPARE(m_db.scalar(QStringLiteral("SELECT count(*) FROM d_khzb WHERE chkwtdw = 1 AND sc = 0 AND sh = 1 "
                                        "AND NOT customer_visible(khbm, chkwtdw, 'CAOZUO')")).toInt(),
             0);
    QVERIFY(m_db.scalar(QStringLiteral("SELECT count(*) FROM d_khzb WHERE chkwtdw = 1 AND sc = 0 AND sh = 1")).toInt() > 0);
    // Gathers the shipper and consignee codes from the jobs and from the bills, each code once. A
    // filled code without a customer row behind it would be counted; empty ones are allowed.
    QCOMPARE(m_db.scalar(QStringLiteral("SELECT count(*) FROM (SELECT fhrdm AS code FROM a_fyxx2 UNION SELECT shrdm FROM a_fyxx2 "
                                        "UNION SELECT fhrdm FROM a_tdfyxx UNION SELECT shrdm FROM a_tdfyxx) c "
                                        "WHERE c.code IS NOT NULL AND c.code <> '' "
                                        "AND NOT EXISTS (SELECT 1 FROM d_khzb z WHERE z.khbm = c.code)")).toInt(),
             0);
}

// The demo sea operator's day: signs in, saves a job and its bill, prints
// the job's sheet under the company's heading.
void TestStampel::demoOperatorRoad()
{
    designer::editState().serverLinkPath = localstore::ServerLinkFile::defaultPath();
    QVERIFY(designer::OpenServerConnection());
    core::editLogin().userId = QStringLiteral("zhanghy");
    core::editLogin().password = QStringLiteral("zhanghy");
    QString why;
    QVERIFY2(core::CheckLoginUser(&why), qPrintable(why));
    // Rights read for an earlier user in this process may still be kept; the windows below must
    // ask for those of the operator.
    core::ResetRightsCache();
    const QString job = QStringLiteral("ME26110001");
    {
        jobs::FrmConsign w(jobs::JobFlavour::Consign);
        w.SDFM.Tag = QStringLiteral("00210020");
        // Opens an existing job for editing. The flag and the job's number have to be set before
        // start().
        w.IsNew = false;
        w.XJobCode = job;
        w.start();
        auto *packages = w.findChild<QLineEdit *>(QStringLiteral("TxtJS"));
        QVERIFY(packages);
        packages->clear();
        // Typed key by key, as a user enters it, with a separator for the thousands. The column
        // must then hold 1250, without the comma.
        QTest::keyClicks(packages, QStringLiteral("1,250"));
        // Cleared just before saving, so the comparison sees the messages of the save and none
        // from opening the window.
        m_messages.clear();
        QVERIFY2(w.SaveJob(), qPrintable(m_messages.texts().join(u'|')));
        QCOMPARE(m_messages.texts(), QStringList{QStringLiteral("保存成功!")});
        QCOMPARE(m_messages.last().icon, ui::Icon::Information);
    }
    QCOMPARE(m_db.scalar(QStringLiteral("SELECT js FROM a_wtjh2 WHERE ywlsh = ?"), {job}).toString(), QStringLiteral("1250"));
    {
        bills::FrmGuideSea w;
        w.JRLX = 1;
        w.XJobCode = job;
        w.start();
        bills::BillWindow::setControlText(w.control(QStringLiteral("txtTD_TDHWMS")), QStringLiteral("LADIES COTTON BLOUSES"));
        m_messages.clear();
        w.runToolCommand(QStringLiteral("CmdOk"));
        QCOMPARE(m_messages.texts(), QStringList{QStringLiteral("保存成功!")});
    }
    // Exactly one bill of the job may carry the new text: the save must reach the bill that was
    // open and leave its sisters alone.
    QCOMPARE(m_db.scalar(QStringLiteral("SELECT count(*) FROM a_tdfyxx WHERE ywlsh = ? AND td_tdhwms = 'LADIES COTTON BLOUSES'"),
                         {job}).toInt(), 1);
    designer::arPreview *preview = previewRequest(QStringLiteral("2002"), job, QStringLiteral("海运委托单"));
    QVERIFY2(preview, qPrintable(m_messages.texts().join(u'\n')));
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("sheet.pdf"));
    QVERIFY2(report::writePdf(*preview->pages(), pdf, QStringLiteral("海运委托单"), &why), qPrintable(why));
    const QString text = pdfText(pdf);
    const QString company = m_db.scalar(QStringLiteral("SELECT cname FROM inf_baseinf WHERE id = 1")).toString();
    QVERIFY2(text.trimmed().section(u'\n', 0, 0).contains(company), qPrintable(text));
    // The count typed into the job window comes out behind its caption on the printed sheet, which
    // closes the way from entry through the database to print.
    QVERIFY2(lineWith(text, QStringLiteral("件数：")).contains(QStringLiteral("1250")), qPrintable(text));
}

// The print program's own dialogs (print, file) read Chinese, as the
// client's do.
void TestStampel::ownDialogsReadChinese()
{
    designer::PrepareApplication();
    QCOMPARE(QApplication::applicationName(), QStringLiteral("vantorra"));
    QCOMPARE(QLocale().language(), QLocale::Chinese);
    QPrinter printer;
    // Built after the preparation, because a dialog takes its texts from the translations present
    // when it is created.
    QPrintDialog dialog(&printer);
    QCOMPARE(dialog.windowTitle(), QStringLiteral("打印"));
    // Asks for the platform theme's own word for a standard button, which is translated in a
    // context apart from the program's texts.
    QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("取消"));
}

// The generated file is included below because the class with Q_OBJECT is declared in this source
// file and not in a header; without it the class's meta-object code would be missing.
VT_TEST_MAIN(TestStampel)
#include "tst_stampel.moc"
