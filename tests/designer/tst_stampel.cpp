// The print program: start-up and refusal, the request's fields, the
// parameter row, the user check, the template root and its settings, the
// preview and its toolbar, and a print request through to a PDF.
#include "client/core/FrmLogin.h"
#include "client/grid/PrintHandoff.h"
#include "db/SchemaUpdater.h"
#include "designer/StampelState.h"
#include "designer/arPreview.h"
#include "designer/frmDYMBXZ_2.h"
#include "designer/frmDYWJLJSZ.h"
#include "designer/modBegin.h"
#include "platform/localstore/LocalFile.h"
#include "platform/localstore/ServerLinkFile.h"
#include "platform/localstore/TemplatePathFile.h"
#include "platform/report/LayoutXml.h"
#include "platform/report/PagePainter.h"
#include "platform/report/ReportViewer.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/TestDatabase.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QLockFile>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QtTest>

using namespace vt;

namespace {

void resetStampelState()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        delete w;
    designer::ReleaseInstanceLock();
    core::DbConnection.reset();
    designer::CurrentUserID.clear();
    designer::CurrentPassword.clear();
    designer::CurrentUserName.clear();
    designer::RequestKeys.clear();
    designer::RequestAccountSet.clear();
    designer::CategoryCode.clear();
    designer::CategoryName.clear();
    designer::CategoryQuery.clear();
    designer::TemplateRoot.clear();
    designer::CategoryFolder.clear();
    designer::TemplateFileName.clear();
    designer::CanDesignTemplates = false;
}

QString stampelPdfText(const QString &path)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return QStringLiteral("pdftotext failed: ") + p.errorString();
    return QString::fromUtf8(p.readAllStandardOutput());
}

QString request(const QString &user, const QString &password, const QString &code, const QString &keys,
                const QString &flag = QStringLiteral("True"))
{
    return QStringList{user, password, code, keys, QString(), flag}.join(QLatin1Char('\t'));
}

} // namespace

class TestStampel : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void refusesSecondInstance();
    void needsServerLinkEntry();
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
    void previewToolbar();
    void missingDataControl();
    void seaBillOfLadingToPdf();

private:
    QString categoryParameters(const QString &code);
    db::ConnectionParams m_params;
    db::Connection m_db;
    test::MessageRecorder m_messages;
    QString m_pathFile;
};

void TestStampel::initTestCase()
{
    designer::RegisterReportConverters();
    m_params = test::freshDatabase();
    QVERIFY(!m_params.server.isEmpty());
    QVERIFY(m_db.open(m_params));
    const schema::UpdateResult demo = schema::update(m_db, schema::Stream::Demo);
    QVERIFY2(demo.ok, qPrintable(demo.error));
    // Older rows keep clear passwords; the check still takes them.
    QVERIFY(m_db.execute(QStringLiteral(
        "INSERT INTO inf_user (userid, cname, password, nullity) VALUES "
        "('U2', '用户二', 'Abc ', 1), ('U3', '用户三', NULL, 1), ('DEL', '已删', 'x', 0)")));
    QVERIFY(m_db.execute(QStringLiteral("INSERT INTO b_dyfl (lxdm, lxmc, sc) VALUES ('99', '作废类别', 1)")));
    QString why;
    QVERIFY2(localstore::ServerLinkFile().write({m_params.login, m_params.password, m_params.server, m_params.database}, &why),
             qPrintable(why));
    m_pathFile = QDir(localstore::dataFolder()).filePath(QStringLiteral("DYMBLJ.db"));
    QVERIFY2(localstore::writeDatabaseLinkPath(m_pathFile, QStringLiteral("Server-Link"), &why), qPrintable(why));
}

void TestStampel::init()
{
    resetStampelState();
    m_messages.clear();
    QString why;
    QVERIFY(localstore::TemplatePathFile(m_pathFile).write({2, std::nullopt}, &why));
}

QString TestStampel::categoryParameters(const QString &code)
{
    QStringList cols;
    for (int i = 0; i < 20; ++i)
        cols << QStringLiteral("cs_%1").arg(i);
    auto rs = m_db.query(QStringLiteral("SELECT %1, zbr FROM b_dyfl WHERE lxdm = ? ORDER BY id LIMIT 1").arg(cols.join(u',')),
                         {code});
    if (!rs || rs->recordCount() == 0)
        return QStringLiteral("<no row>");
    QStringList values;
    for (int i = 0; i <= 20; ++i)
        values << rs->value(i).toString();
    return values.join(u'|');
}

void TestStampel::refusesSecondInstance()
{
    QLockFile other(designer::StampelLockPath());
    QVERIFY(other.tryLock(0));
    designer::CommandLine = request(QStringLiteral("ADMIN"), QStringLiteral("ADMIN"), QStringLiteral("2001"), QStringLiteral("B1"));
    QCOMPARE(designer::Main(), designer::StartResult::Ended);
    QCOMPARE(m_messages.texts(), QStringList{QStringLiteral("程序正在运行，请检查窗口是否被最小化。")});
    QCOMPARE(m_messages.last().icon, ui::Icon::Warning);
    QCOMPARE(categoryParameters(QStringLiteral("2001")).section(u'|', 0, 0), QString());
    other.unlock();
}

void TestStampel::needsServerLinkEntry()
{
    QString why;
    QVERIFY(localstore::writeDatabaseLinkPath(m_pathFile, QStringLiteral("  "), &why));
    designer::CommandLine.clear();
    QCOMPARE(designer::Main(), designer::StartResult::Ended);
    QCOMPARE(m_messages.texts(), QStringList{QStringLiteral("请设置服务器连接配置文件,确认其连接的正确。")});
    QVERIFY(localstore::writeDatabaseLinkPath(m_pathFile, QStringLiteral("Server-Link"), &why));
}

void TestStampel::commandLines_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<int>("result");
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<QString>("userId");
    QTest::addColumn<QString>("keys");
    const QString parameterError = QStringLiteral("参数错误！");
    const QString notBuilt = QStringLiteral("该功能尚未在本版本中提供。");
    const int login = int(designer::StartResult::Login);
    const int chooser = int(designer::StartResult::Chooser);
    const int list = int(designer::StartResult::TemplateList);
    QTest::newRow("empty") << "" << login << QStringList{} << "" << "";
    QTest::newRow("blanks") << "   " << login << QStringList{} << "" << "";
    QTest::newRow("four fields") << "ADMIN\tADMIN\t2001\tB1,J1" << login
                                 << QStringList{QStringLiteral("打印请求缺少第 6 项\n") + parameterError} << "ADMIN" << "B1,J1";
    QTest::newRow("flag not boolean") << request("ADMIN", "ADMIN", "2001", "B1", "abc") << login
                                      << QStringList{QStringLiteral("打印请求第 6 项不是布尔值：abc\n") + parameterError}
                                      << "ADMIN" << "B1";
    QTest::newRow("valid True") << request("ADMIN", "ADMIN", "2001", "B1,J1") << list << QStringList{} << "ADMIN" << "B1,J1";
    QTest::newRow("valid False") << request("ADMIN", "admin", "2001", "B1,J1", "False") << list << QStringList{} << "ADMIN"
                                 << "B1,J1";
    QTest::newRow("wrong password") << request("ADMIN", "nope", "2001", "B1") << login << QStringList{} << "ADMIN" << "B1";
    QTest::newRow("user id not trimmed") << request(" ADMIN", "ADMIN", "2001", "B1") << login << QStringList{} << " ADMIN"
                                         << "B1";
    // The chooser is not built yet: the program says so and ends, which
    // clears the user.
    QTest::newRow("no category") << request("ADMIN", "ADMIN", "", "B1") << chooser << QStringList{notBuilt} << "" << "B1";
    QTest::newRow("deleted category") << request("ADMIN", "ADMIN", "99", "B1") << chooser << QStringList{notBuilt} << ""
                                      << "B1";
    QTest::newRow("unknown category") << request("ADMIN", "ADMIN", "7777", "B1") << chooser << QStringList{notBuilt} << ""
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
    QCOMPARE(designer::CurrentUserID, userId);
    QCOMPARE(designer::RequestKeys, keys);
    if (result == int(designer::StartResult::Login))
        QCOMPARE(designer::FirstWindow->objectName(), QStringLiteral("FrmLogin"));
    if (result == int(designer::StartResult::TemplateList)) {
        QCOMPARE(designer::FirstWindow->objectName(), QStringLiteral("frmDYMBXZ_2"));
        QCOMPARE(designer::CategoryName, QStringLiteral("海运提单"));
        QCOMPARE(designer::TemplateRoot, QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("Print")));
    }
}

void TestStampel::parameterWrites_data()
{
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QStringList>("expected");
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
    QTest::newRow("empty middle") << "a,,c" << padded({"a", "", "c"});
    QTest::newRow("twenty-five") << many.join(u',') << many.mid(0, 20);
    QTest::newRow("blanks kept") << " x ,y " << padded({" x ", "y "});
    QTest::newRow("apostrophe") << "O'Neil,J1" << padded({"O'Neil", "J1"});
}

void TestStampel::parameterWrites()
{
    QFETCH(QString, keys);
    QFETCH(QStringList, expected);
    QVERIFY(m_db.execute(QStringLiteral("UPDATE b_dyfl SET cs_5 = 'old', zbr = 'old' WHERE lxdm = '2002'")));
    designer::CommandLine = request(QStringLiteral("ADMIN"), QStringLiteral("ADMIN"), QStringLiteral("2002"), keys);
    QCOMPARE(designer::Main(), designer::StartResult::TemplateList);
    QVERIFY(m_messages.isEmpty());
    QCOMPARE(categoryParameters(QStringLiteral("2002")), (expected + QStringList{QStringLiteral("系统管理员")}).join(u'|'));
}

void TestStampel::checkLogin_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("password");
    QTest::addColumn<bool>("ok");
    QTest::newRow("hash, any case") << "admin" << "Admin" << true;
    QTest::newRow("hash, wrong") << "ADMIN" << "ADMIN1" << false;
    QTest::newRow("stored blanks trimmed") << "U2" << "abc" << true;
    QTest::newRow("typed blanks kept") << "U2" << "abc " << false;
    QTest::newRow("null never matches") << "U3" << "" << false;
    QTest::newRow("deleted user") << "DEL" << "x" << false;
    QTest::newRow("unknown user") << "NOBODY" << "" << false;
    QTest::newRow("not spliced") << "x' OR '1'='1" << "" << false;
}

void TestStampel::checkLogin()
{
    QFETCH(QString, user);
    QFETCH(QString, password);
    QFETCH(bool, ok);
    QVERIFY(designer::OpenServerConnection());
    designer::CurrentUserID = user;
    designer::CurrentPassword = password;
    QCOMPARE(designer::CheckLogin(), ok);
    QVERIFY(m_messages.isEmpty());
    if (ok)
        QVERIFY(!designer::CurrentUserName.isEmpty());
    // The administrator holds every right, so he may design.
    QCOMPARE(designer::CanDesignTemplates, user.compare(QLatin1String("ADMIN"), Qt::CaseInsensitive) == 0);
}

void TestStampel::loginWindow()
{
    core::FrmLogin::storeLastUserId(QStringLiteral("U2"));
    designer::CommandLine.clear();
    QCOMPARE(designer::Main(), designer::StartResult::Login);
    QWidget *login = designer::FirstWindow;
    auto *user = login->findChild<QLineEdit *>(QStringLiteral("Txtuser"));
    auto *password = login->findChild<QLineEdit *>(QStringLiteral("TxtPWD"));
    QCOMPARE(user->text(), QStringLiteral("U2"));
    QCOMPARE(password->echoMode(), QLineEdit::Password);
    password->setText(QStringLiteral("abc "));
    login->findChild<QPushButton *>(QStringLiteral("cmdOK"))->click();
    QCOMPARE(m_messages.texts(), QStringList{QStringLiteral("用户信息不对！")});
    QVERIFY(login->isVisible());
    m_messages.clear();
    user->setText(QStringLiteral("ADMIN"));
    password->setText(QStringLiteral("admin"));
    login->findChild<QPushButton *>(QStringLiteral("cmdOK"))->click();
    // The category tree is a window of a later version.
    QCOMPARE(m_messages.texts(), QStringList{QStringLiteral("该功能尚未在本版本中提供。")});
    QCOMPARE(core::FrmLogin::lastUserId(), QStringLiteral("ADMIN"));
    QVERIFY(!login->isVisible());
    QVERIFY(!core::DbConnection);
}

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
        localstore::LocalFile f(m_pathFile);
        QVERIFY(f.open(false, &why));
        QSqlQuery q(f.database());
        QVERIFY(q.exec(QStringLiteral("DELETE FROM WJLJ")));
    }
    if (kind != -1) {
        localstore::TemplatePathRow row;
        if (kind >= 0)
            row.kind = kind;
        row.path = chosen;
        QVERIFY(localstore::TemplatePathFile(m_pathFile).write(row, &why));
    }
    QVERIFY(m_db.execute(QStringLiteral("DELETE FROM b_dywjcflj")));
    if (shared != QLatin1String("-"))
        QVERIFY(m_db.execute(QStringLiteral("INSERT INTO b_dywjcflj (cflj) VALUES (?)"), {shared}));
    designer::CommandLine = request(QStringLiteral("ADMIN"), QStringLiteral("ADMIN"), QStringLiteral("7777"), QString());
    QCOMPARE(designer::Main(), designer::StartResult::Chooser);
    if (root == QLatin1String("default"))
        root = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("Print"));
    QCOMPARE(designer::TemplateRoot, root);
}

void TestStampel::rootSettingsWindow()
{
    QString why;
    QVERIFY(localstore::TemplatePathFile(m_pathFile).write({1, QStringLiteral("/data/模板")}, &why));
    QVERIFY(m_db.execute(QStringLiteral("DELETE FROM b_dywjcflj")));
    QVERIFY(m_db.execute(QStringLiteral("INSERT INTO b_dywjcflj (cflj) VALUES ('/srv/shared')")));
    QVERIFY(designer::OpenServerConnection());
    designer::PathFileConnectionString = m_pathFile;
    {
        designer::frmDYWJLJSZ w;
        QVERIFY(w.findChild<QRadioButton *>(QStringLiteral("opt3"))->isChecked());
        auto *text1 = w.findChild<QLineEdit *>(QStringLiteral("Text1"));
        QCOMPARE(text1->text(), QStringLiteral("/data/模板"));
        QVERIFY(text1->isEnabled());
        QVERIFY(w.findChild<QPushButton *>(QStringLiteral("Command5"))->isEnabled());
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
    QVERIFY(row && row->kind == 2 && row->path == QStringLiteral("/data/模板"));
    // No row at all: the choice is still kept.
    {
        localstore::LocalFile f(m_pathFile);
        QVERIFY(f.open(false, &why));
        QSqlQuery q(f.database());
        QVERIFY(q.exec(QStringLiteral("DELETE FROM WJLJ")));
    }
    {
        designer::frmDYWJLJSZ w;
        QVERIFY(w.findChild<QRadioButton *>(QStringLiteral("opt2"))->isChecked());
        w.findChild<QPushButton *>(QStringLiteral("cmdOK"))->click();
    }
    QVERIFY(localstore::TemplatePathFile(m_pathFile).readFirst(&row, &why));
    QVERIFY(row && row->kind == 0);
    // Cancel keeps nothing.
    {
        designer::frmDYWJLJSZ w;
        w.findChild<QRadioButton *>(QStringLiteral("opt3"))->click();
        w.findChild<QPushButton *>(QStringLiteral("cmdCancel"))->click();
    }
    QVERIFY(localstore::TemplatePathFile(m_pathFile).readFirst(&row, &why));
    QVERIFY(row && row->kind == 0);
}

void TestStampel::previewToolbar()
{
    // A job sheet of a demo job: its page header carries the picture Image1.
    QVERIFY(designer::OpenServerConnection());
    designer::RequestKeys = QStringLiteral("ME26110003");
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
    const auto images = [&] {
        int n = 0;
        for (const auto &it : preview->pages()->pages[0].items)
            n += it.kind == report::PageItem::Image;
        return n;
    };
    QCOMPARE(images(), 1);
    QAction *background = viewer->tool(report::ReportViewer::StandardToolCount);
    QCOMPARE(background->text(), QStringLiteral("背景图"));
    QCOMPARE(viewer->tool(report::ReportViewer::StandardToolCount + 1)->text(), QStringLiteral("导出与发送"));
    for (int i = 0; i < 5; ++i) {
        background->trigger();
        QCOMPARE(images(), i % 2 == 0 ? 0 : 1);
    }
    QCOMPARE(viewer->toolCount(), report::ReportViewer::StandardToolCount + 2);
    QVERIFY(m_messages.isEmpty());
    // The job's fees and their exact sum, in figures and in capitals.
    const QString text = preview->pages()->pageText(0);
    QVERIFY2(text.contains(QStringLiteral("ME26110003")), qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("3,831.30")), qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("叁仟捌佰叁拾壹圆叁角")), qPrintable(text));
    viewer->tool(report::ReportViewer::StandardToolCount + 1)->trigger();
    QCOMPARE(m_messages.texts(), QStringList{QStringLiteral("该功能尚未在本版本中提供。")});
    m_messages.clear();
    // A run that made no page (its query failed): the export tool does nothing.
    preview->layout().source = QStringLiteral("select * from no_such_table");
    preview->run();
    QCOMPARE(m_messages.count(), 1);
    QCOMPARE(m_messages.last().icon, ui::Icon::Critical);
    QCOMPARE(preview->pages()->pageCount(), 0);
    viewer->tool(report::ReportViewer::StandardToolCount + 1)->trigger();
    QCOMPARE(m_messages.count(), 1);
    QCOMPARE(viewer->toolCount(), report::ReportViewer::StandardToolCount + 2);
    viewer->close();
}

void TestStampel::missingDataControl()
{
    QTemporaryDir root;
    QVERIFY(QDir(root.path()).mkpath(QStringLiteral("海运/海运提单")));
    QFile bad(root.filePath(QStringLiteral("海运/海运提单/无数据.rpx")));
    QVERIFY(bad.open(QIODevice::WriteOnly));
    bad.write("<report><section kind=\"Detail\" name=\"Detail\" height=\"5\"/></report>");
    bad.close();
    QVERIFY(designer::OpenServerConnection());
    designer::TemplateRoot = root.path();
    designer::CategoryCode = QStringLiteral("2001");
    designer::CategoryName = QStringLiteral("海运提单");
    auto *list = new designer::frmDYMBXZ_2;
    list->show();
    QCOMPARE(designer::CategoryFolder, QStringLiteral("海运/海运提单/"));
    auto *lv = list->findChild<QTreeWidget *>(QStringLiteral("lv"));
    QCOMPARE(lv->topLevelItemCount(), 1);
    QCOMPARE(lv->topLevelItem(0)->text(0), QStringLiteral("无数据"));
    list->findChild<QPushButton *>(QStringLiteral("cmdOK"))->click();
    QCOMPARE(m_messages.count(), 1);
    QVERIFY(m_messages.lastText().contains(QStringLiteral("DataControl1")));
    QCOMPARE(m_messages.last().icon, ui::Icon::None);
    QVERIFY(list->isVisible());
    // A category name that would leave the template root is refused.
    m_messages.clear();
    designer::CategoryName = QStringLiteral("../etc");
    auto *escaping = new designer::frmDYMBXZ_2;
    QCOMPARE(m_messages.count(), 1);
    QCOMPARE(escaping->findChild<QTreeWidget *>(QStringLiteral("lv"))->topLevelItemCount(), 0);
}

void TestStampel::seaBillOfLadingToPdf()
{
    // The client's hand-off writes this line for the bill window's print
    // command; the bill number is the job's house bill.
    core::CurrentUserID = QStringLiteral("ADMIN");
    core::CurrentPassword = QStringLiteral("ADMIN");
    core::AccountSetName.clear();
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
    auto *lv = list->findChild<QTreeWidget *>(QStringLiteral("lv"));
    QCOMPARE(lv->topLevelItem(0)->text(0), QStringLiteral("海运提单"));
    lv->setCurrentItem(lv->topLevelItem(0));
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
    ui::setModalHook(previous);
    QVERIFY(printed);
    const QString text = stampelPdfText(pdf);
    QVERIFY2(text.contains(QStringLiteral("BILL OF LADING")), qPrintable(text));
    QStringList missing;
    for (const QString &expected : {QStringLiteral("海运提单"), QStringLiteral("HBME26110001"), QStringLiteral("COSCO PRIDE V.001"),
                                    QStringLiteral("女式棉质服装"), QStringLiteral("HAMBURG TRADING GMBH"),
                                    QStringLiteral("FREIGHT PREPAID")})
        if (!text.contains(expected))
            missing << expected;
    QEXPECT_FAIL("", "PDF text read back loses the digits of the field texts (known fault, open)", Continue);
    QVERIFY2(missing.isEmpty(), qPrintable(missing.join(u',') + QStringLiteral(" missing in:\n") + text));
    QVERIFY(!text.contains(QStringLiteral("HBME26110002")));
    // The same pages through the PDF writer.
    const QString written = dir.filePath(QStringLiteral("bl2.pdf"));
    QString why;
    QVERIFY2(report::writePdf(*preview->pages(), written, QStringLiteral("海运提单"), &why), qPrintable(why));
    const QString writtenText = stampelPdfText(written);
    QVERIFY2(writtenText.contains(QStringLiteral("BILL OF LADING")), qPrintable(writtenText));
    QEXPECT_FAIL("", "PDF text read back loses the digits of the field texts (known fault, open)", Continue);
    QVERIFY(writtenText.contains(QStringLiteral("HBME26110001")));
    QCOMPARE(categoryParameters(QStringLiteral("2001")).section(u'|', 0, 1), QStringLiteral("HBME26110002|ME26110001"));
}

QTEST_MAIN(TestStampel)
#include "tst_stampel.moc"
