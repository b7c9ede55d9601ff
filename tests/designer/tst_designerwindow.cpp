// The designer window: a new template from the category's starting layout,
// the data-source list and request, the save question, and editing (a
// field from the field list, arrow keys, undo, save and reopen).
#include "tests/support/TestMain.h"
#include "db/SchemaUpdater.h"
#include "designer/ReportDesigner.h"
#include "designer/StampelState.h"
#include "designer/arPreview.h"
#include "designer/frmMain.h"
#include "designer/modBegin.h"
#include "platform/localstore/ServerLinkFile.h"
#include "platform/report/LayoutXml.h"
#include "platform/report/ReportViewer.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/TestDatabase.h"

#include <QUndoStack>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QCryptographicHash>
#include <QDialog>
#include <QFileDialog>
#include <QLabel>
#include <QListWidget>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QSplitter>
#include <QTableWidget>
#include <QPointer>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QSignalSpy>
#include <QToolBar>
#include <QWidgetAction>
#include <QtTest>

using namespace vt;

namespace {

// Finds a property by the caption in column 0 and returns the first row that matches exactly, or
// -1. Tests use the -1 too, to show that a section does not offer a property. Look the row up
// again after a change or a new selection rather than keeping the number, since the rows shown
// depend on what is selected.
int propertyRow(designer::ReportDesigner *d, const QString &caption)
{
    for (int i = 0; i < d->propertyEditor()->rowCount(); ++i)
        if (d->propertyEditor()->item(i, 0)->text() == caption)
            return i;
    return -1;
}

// SHA-256 of the whole file, or an empty array when it cannot be opened. An existing file of zero
// length still gives 32 bytes, so an empty result stands for a file that is gone or unreadable;
// secondEditorRefused() relies on that to compare a deleted file before and after a save.
QByteArray fileHash(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

} // namespace

// Qt Test runs the private slots in the order declared here: initTestCase() once, then init() and
// cleanup() around each test and around each row of a test with a _data() slot. The tests share
// one database, one template folder and the designer's global edit state, so a test that writes a
// template either uses a file name of its own or removes the file again.
class TestDesignerWindow : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void newTemplate();
    void existingTemplateHidesList();
    void noTemplateRoot();
    void dataSourceRequest();
    void saveQuestion();
    void newNameTaken();
    void untouchedSaveKeepsTheBytes();
    void secondEditorRefused_data();
    void secondEditorRefused();
    void previewAndBack();
    void altLetters();
    void editing();
    void selectionAndAlign();
    void canvasRoom_data();
    void canvasRoom();
    void sectionBar();
    void pageSetupAndSource();

private:
    db::ConnectionParams m_params;
    // The test's own connection, for reading and preparing categories; the designer opens its own
    // through OpenServerConnection().
    db::Connection m_db;
    // Records the message boxes shown and hands out queued answers. An answer has to be queued
    // before the call that asks the question, because the question is answered inside that call.
    test::MessageRecorder m_messages;
    // Deleted with its contents when the test object goes, so saves never touch the layouts beside
    // the program.
    QTemporaryDir m_root;
    // The query stored for category 2001. The tests expect it as the preselected entry of the
    // data-source list.
    QString m_sourceQuery;
};

// The order matters: the link file must be on disk and its path in the edit state before the
// designer is asked to connect. Later steps need the open database and the template folder, so a
// failure here stops the run before any test.
void TestDesignerWindow::initTestCase()
{
    designer::RegisterReportConverters();
    m_params = test::freshDemoDatabase();
    QVERIFY(!m_params.server.isEmpty());
    QVERIFY(m_db.open(m_params));
    QString why;
    QVERIFY2(localstore::ServerLinkFile().write({m_params.login, m_params.password, m_params.server, m_params.database}, &why),
             qPrintable(why));
    designer::editState().serverLinkPath = localstore::ServerLinkFile::defaultPath();
    QVERIFY(designer::OpenServerConnection());
    // A template root of its own, with the starting layouts of the program.
    const QDir shipped(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("Print")));
    // QFile::copy() does not create folders, so both must exist before the layouts are copied in.
    QVERIFY(QDir(m_root.path()).mkpath(QStringLiteral("Templet")));
    QVERIFY(QDir(m_root.path()).mkpath(QStringLiteral("海运/海运提单")));
    for (const QString &f : {QStringLiteral("Templet/2001.rpx"), QStringLiteral("海运/海运提单/海运提单.rpx")})
        QVERIFY2(QFile::copy(shipped.filePath(f), QDir(m_root.path()).filePath(f)), qPrintable(f));
    // One row is demanded, since the text read here is later compared with what the designer puts
    // in its list.
    auto rs = m_db.query(QStringLiteral("SELECT sqlyj FROM b_dyfl WHERE lxdm = '2001'"));
    QVERIFY(rs && rs->recordCount() == 1);
    m_sourceQuery = rs->text(QStringLiteral("sqlyj"));
    // Two more categories for the list. 2097 has an empty query and has to be left out; 2098
    // carries the deleted mark (sc = 1) and its query has to stay. That query returns the single
    // column x, which dataSourceRequest() looks for.
    QVERIFY(m_db.execute(QStringLiteral("INSERT INTO b_dyfl (lxdm, lxmc, isend, sqlyj, sc) VALUES "
                                        "('2097', '空查询', 1, '', 0), ('2098', '删除的', 1, 'select 98 as x', 1)")));
}

// Puts the shared edit state back before each test, as noTemplateRoot() empties the root. The
// template file name is not set here: each test chooses its own before it builds a window. The
// first request key is also the text previewAndBack() looks for on the rendered page.
void TestDesignerWindow::init()
{
    m_messages.clear();
    designer::editState().templateRoot = m_root.path();
    designer::editState().categoryCode = QStringLiteral("2001");
    designer::editState().categoryName = QStringLiteral("海运提单");
    designer::editState().categoryFolder = QStringLiteral("海运/海运提单/");
    designer::editState().requestKeys = QStringLiteral("HBME26110001,ME26110001");
}

void TestDesignerWindow::cleanup()
{
    // Windows close without their question.
    QList<QPointer<designer::frmMain>> windows;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *f = qobject_cast<designer::frmMain *>(w))
            windows << f;
    for (const QPointer<designer::frmMain> &f : windows)
        if (f) {
            // Clears the modified state, so a test that ended with unsaved changes, or failed
            // halfway, leaves no question for the next one to record.
            f->designer()->markSaved();
            delete f.data();
        }
}

void TestDesignerWindow::newTemplate()
{
    designer::editState().templateFileName = QStringLiteral("新建海运提单.rpx");
    // The first argument asks for a new template, as it does in the frmMain constructor: the
    // layout comes from the starting file, while the window already carries the path the template
    // will be saved under.
    auto *w = qobject_cast<designer::frmMain *>(designer::ShowDesignerWindow(true, false));
    QVERIFY(w);
    QVERIFY2(m_messages.isEmpty(), qPrintable(m_messages.lastText()));
    QCOMPARE(w->windowTitle(), QStringLiteral("打印模板 - [") + m_root.path() + QStringLiteral("/海运/海运提单/新建海运提单.rpx]"));
    auto *list = w->findChild<QComboBox *>(QStringLiteral("CboBB"));
    QVERIFY(list->isVisible());
    // The query travels in the item data, so the comparison is made there and not on the visible
    // text.
    QCOMPARE(list->currentData().toString(), m_sourceQuery);
    // Leaf queries only, empty ones left out, deleted categories' kept.
    QStringList queries;
    for (int i = 0; i < list->count(); ++i)
        queries << list->itemData(i).toString();
    QVERIFY(queries.contains(QStringLiteral("select 98 as x")));
    QVERIFY(!queries.contains(QString()));
    // The layout is the starting layout's.
    report::Layout start;
    QString why;
    QVERIFY(report::loadLayoutFile(designer::frmMain::startingLayoutPath(), &start, &why));
    // Both layouts are written out and compared as bytes, which covers everything writeLayout()
    // stores without naming the properties one by one. The window must also count as unmodified,
    // or closing an untouched new template would ask to save.
    QCOMPARE(report::writeLayout(w->designer()->layout()), report::writeLayout(start));
    QVERIFY(!w->designer()->isModified());
    QVERIFY(w->designer()->isVisible() && !w->previewShown());
    // Typing into the list changes nothing.
    QTest::keyClicks(list, QStringLiteral("zz"));
    QCOMPARE(list->currentData().toString(), m_sourceQuery);
    // Pictures are taken only when the variable names a folder. The short wait lets the resize and
    // the repaint happen before the window is grabbed.
    if (qEnvironmentVariableIsSet("VT_SCREENSHOT_DIR")) {
        w->resize(1280, 720);
        QTest::qWait(100);
        w->grab().save(QDir(qEnvironmentVariable("VT_SCREENSHOT_DIR")).filePath(QStringLiteral("stampel-designer-new.png")));
    }
}

void TestDesignerWindow::existingTemplateHidesList()
{
    designer::editState().templateFileName = QStringLiteral("海运提单.rpx");
    auto *w = qobject_cast<designer::frmMain *>(designer::ShowDesignerWindow(false, false));
    QVERIFY(w);
    QVERIFY(m_messages.isEmpty());
    // isHidden() is true for a widget that was hidden explicitly, whereas !isVisible() would also
    // hold if merely its parent were not shown.
    QVERIFY(w->findChild<QComboBox *>(QStringLiteral("CboBB"))->isHidden());
    QVERIFY(w->designer()->layout().findControl(QStringLiteral("BLNo")));
    // The field list is filled by opening the template alone; the data-source request has not been
    // triggered here.
    QVERIFY(w->designer()->fieldNames().contains(QStringLiteral("提单号")));
    if (qEnvironmentVariableIsSet("VT_SCREENSHOT_DIR")) {
        w->resize(1280, 720);
        w->designer()->selectControl(QStringLiteral("GroupHeader1"), QStringLiteral("BLNo"));
        QTest::qWait(100);
        w->grab().save(QDir(qEnvironmentVariable("VT_SCREENSHOT_DIR")).filePath(QStringLiteral("stampel-designer.png")));
    }
    // A missing file: the error, an empty designer.
    designer::editState().templateFileName = QStringLiteral("没有.rpx");
    // A template that cannot be read still yields a window, so the caller gets a pointer, exactly
    // one critical message and a designer without a layout.
    auto *missing = qobject_cast<designer::frmMain *>(designer::ShowDesignerWindow(false, false));
    QCOMPARE(m_messages.count(), 1);
    QCOMPARE(m_messages.last().icon, ui::Icon::Critical);
    QVERIFY(!missing->designer()->hasLayout());
}

void TestDesignerWindow::noTemplateRoot()
{
    // With no root there is no path to build, so the window reports the missing setting and loads
    // nothing, although the named template exists in the temporary folder. The comparison with a
    // one-element list also shows that no second, file-related error follows.
    designer::editState().templateRoot.clear();
    designer::editState().templateFileName = QStringLiteral("海运提单.rpx");
    auto *w = qobject_cast<designer::frmMain *>(designer::ShowDesignerWindow(false, false));
    QVERIFY(w);
    QCOMPARE(m_messages.texts(), QStringList{QStringLiteral("没有设置文件存放路径！")});
    QCOMPARE(m_messages.last().title, QStringLiteral("系统提示"));
    QVERIFY(!w->designer()->hasLayout());
}

void TestDesignerWindow::dataSourceRequest()
{
    designer::editState().templateFileName = QStringLiteral("新建海运提单.rpx");
    auto *w = new designer::frmMain(true);
    const QString startSource = w->designer()->layout().source;
    auto *list = w->findChild<QComboBox *>(QStringLiteral("CboBB"));
    // With no entry selected, the request must stop at the message. The list starts on the
    // category's own query, so the selection has to be taken away first.
    list->setCurrentIndex(-1);
    w->designer()->dataSourceAction()->trigger();
    QCOMPARE(m_messages.texts(), QStringList{QStringLiteral("请选择相应的执行过程")});
    QCOMPARE(m_messages.last().title, ui::programTitle());
    m_messages.clear();
    // Emptied first, so that the names found below can only come from the request. With the query
    // of category 2098 the source becomes "select 98 as x" and the names become exactly x.
    w->designer()->setFieldNames({});
    const int other = list->findData(QStringLiteral("select 98 as x"));
    QVERIFY(other >= 0);
    list->setCurrentIndex(other);
    w->designer()->dataSourceAction()->trigger();
    QVERIFY2(m_messages.isEmpty(), qPrintable(m_messages.lastText()));
    QCOMPARE(w->designer()->layout().source, QStringLiteral("select 98 as x"));
    QCOMPARE(w->designer()->fieldNames(), QStringList{QStringLiteral("x")});
    QVERIFY(w->designer()->isModified());
    // The new source is an undo step of its own, so a single undo brings back the one the starting
    // layout came with.
    w->designer()->undoStack()->undo();
    QCOMPARE(w->designer()->layout().source, startSource);
    // With the category's own query.
    list->setCurrentIndex(list->findData(m_sourceQuery));
    w->designer()->dataSourceAction()->trigger();
    QVERIFY(w->designer()->fieldNames().contains(QStringLiteral("提单号")));
    QVERIFY(m_messages.isEmpty());
}

void TestDesignerWindow::saveQuestion()
{
    const QString path = QDir(m_root.path()).filePath(QStringLiteral("海运/海运提单/新建海运提单.rpx"));
    // Removes any leftover, so that the checks for a missing file speak about this test's own
    // windows, and no overwrite question appears in place of the save question.
    QFile::remove(path);
    const QByteArray startHash = fileHash(designer::frmMain::startingLayoutPath());
    designer::editState().templateFileName = QStringLiteral("新建海运提单.rpx");
    // Closing without a change asks nothing.
    auto *w = new designer::frmMain(true);
    w->show();
    // close() returns false when the window refuses, so these checks cover both the question and
    // the fact that the window then really goes.
    QVERIFY(w->close());
    QVERIFY(m_messages.isEmpty());
    QVERIFY(!QFileInfo::exists(path));
    // After a change: the question; No closes without writing.
    w = new designer::frmMain(true);
    w->show();
    // Adding a control is enough to count as a change. The new template has no file yet, so
    // answering No must leave the path empty on disk.
    w->designer()->addControl(report::ControlKind::Label, QStringLiteral("PageHeader"), QRectF(0, 0, 20, 5));
    m_messages.queueAnswer(ui::Answer::No);
    QVERIFY(w->close());
    QCOMPARE(m_messages.texts(), QStringList{QStringLiteral("文件已修改，是否保存？")});
    QCOMPARE(m_messages.last().buttons, ui::Buttons::YesNo);
    QCOMPARE(m_messages.last().title, QStringLiteral("系统提示"));
    QVERIFY(!QFileInfo::exists(path));
    m_messages.clear();
    // Yes writes the template path; the starting layout stays.
    w = new designer::frmMain(true);
    w->show();
    // addControl() returns the name given to the new control. It is kept to recognise the control
    // in the saved file after the window has closed.
    const QString added = w->designer()->addControl(report::ControlKind::Label, QStringLiteral("PageHeader"), QRectF(0, 0, 20, 5));
    m_messages.queueAnswer(ui::Answer::Yes);
    QVERIFY(w->close());
    QCOMPARE(m_messages.count(), 1);
    report::Layout saved;
    QString why;
    QVERIFY2(report::loadLayoutFile(path, &saved, &why), qPrintable(why));
    QVERIFY(saved.findControl(added));
    // A new template is read from the starting layout but written to the template path; mixing the
    // two up would change the layout every later template starts from.
    QCOMPARE(fileHash(designer::frmMain::startingLayoutPath()), startHash);
    QFile::remove(path);
}

void TestDesignerWindow::newNameTaken()
{
    const QDir folder(QDir(m_root.path()).filePath(QStringLiteral("海运/海运提单")));
    const QString taken = folder.filePath(QStringLiteral("新建海运提单.rpx"));
    const QString other = folder.filePath(QStringLiteral("另一个.rpx"));
    QFile::remove(taken);
    QFile::remove(other);
    QVERIFY(QFile::copy(folder.filePath(QStringLiteral("海运提单.rpx")), taken));
    const QByteArray hash = fileHash(taken);
    // Runs on every way out, including the early return of a failed check, so the taken name does
    // not reach later tests.
    auto removeFiles = qScopeGuard([&] {
        QFile::remove(taken);
        QFile::remove(other);
    });
    QString offeredIn;
    // Stands in for the person at a modal dialog: the file dialog gets the other name and is
    // accepted, anything else is rejected. It also notes which folder was offered. The hook refers
    // to locals of this test, so the guard below puts the earlier hook back before they go out of
    // scope.
    auto previous = ui::setModalHook([&](QDialog &dlg) {
        auto *files = qobject_cast<QFileDialog *>(&dlg);
        if (!files)
            return int(QDialog::Rejected);
        offeredIn = files->directory().absolutePath();
        files->selectFile(other);
        return int(QDialog::Accepted);
    });
    auto restore = qScopeGuard([&] { ui::setModalHook(previous); });
    designer::editState().templateFileName = QStringLiteral("新建海运提单.rpx");
    // The name of a new template is taken: No keeps that file and asks for
    // another name.
    auto *w = new designer::frmMain(true);
    w->designer()->addControl(report::ControlKind::Label, QStringLiteral("PageHeader"), QRectF(0, 0, 20, 5));
    // No to overwriting does not give up the save: it leads to the file dialog, which the hook
    // answers. save() therefore returns true, and the window takes on the chosen path, its title
    // and the unmodified state.
    m_messages.queueAnswer(ui::Answer::No);
    QVERIFY(w->save());
    QCOMPARE(m_messages.count(), 1);
    QVERIFY(m_messages.last().text.startsWith(QStringLiteral("文件已存在，是否覆盖？")));
    QCOMPARE(m_messages.last().buttons, ui::Buttons::YesNo);
    QCOMPARE(fileHash(taken), hash);
    QCOMPARE(offeredIn, folder.absolutePath());
    QCOMPARE(w->templatePath(), other);
    QVERIFY(w->windowTitle().endsWith(QStringLiteral("另一个.rpx]")));
    QVERIFY(!w->designer()->isModified());
    // Later saves write the chosen file without asking.
    m_messages.clear();
    // This window has now written the chosen file itself, so its next save must neither ask about
    // overwriting nor take its own file for a foreign change.
    const QString added = w->designer()->addControl(report::ControlKind::Label, QStringLiteral("PageHeader"), QRectF(0, 6, 20, 5));
    QVERIFY(w->save());
    QVERIFY(m_messages.isEmpty());
    report::Layout saved;
    QString why;
    QVERIFY(report::loadLayoutFile(other, &saved, &why));
    QVERIFY(saved.findControl(added));
    // Yes overwrites the taken name.
    auto *second = new designer::frmMain(true);
    const QString mine = second->designer()->addControl(report::ControlKind::Box, QStringLiteral("PageHeader"), QRectF(0, 0, 20, 5));
    m_messages.queueAnswer(ui::Answer::Yes);
    QVERIFY(second->save());
    QVERIFY(report::loadLayoutFile(taken, &saved, &why));
    QVERIFY(saved.findControl(mine));
    QCOMPARE(second->templatePath(), taken);
}

// Two desks open one template; the second to save finds the file changed
// (or gone) since it read it: refused, naming the file, the other desk's
// file as it left it (a deleted one not made again).
void TestDesignerWindow::secondEditorRefused_data()
{
    QTest::addColumn<bool>("deleted");
    QTest::addColumn<bool>("edited"); // the late desk changed the template too (else only Ctrl+S)
    QTest::addColumn<QString>("said");
    const QString changed = QStringLiteral("在打开后已被其他用户或窗口修改"), gone = QStringLiteral("在打开后已被其他用户或窗口删除");
    QTest::newRow("changed elsewhere, an edit here") << false << true << changed;
    QTest::newRow("changed elsewhere, a save with no edit") << false << false << changed;
    QTest::newRow("deleted elsewhere, an edit here") << true << true << gone;
    QTest::newRow("deleted elsewhere, a save with no edit") << true << false << gone;
}

void TestDesignerWindow::secondEditorRefused()
{
    QFETCH(bool, deleted);
    QFETCH(bool, edited);
    QFETCH(QString, said);
    const QDir folder(QDir(m_root.path()).filePath(QStringLiteral("海运/海运提单")));
    const QString path = folder.filePath(QStringLiteral("两处编辑.rpx"));
    QFile::remove(path);
    QVERIFY(QFile::copy(folder.filePath(QStringLiteral("海运提单.rpx")), path));
    // QFile::copy() carries the permissions over as well, so a copy of a read-only layout could
    // not be saved. Owner read and write are set to keep the test independent of how the layouts
    // were installed.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    auto removeFile = qScopeGuard([&] { QFile::remove(path); });
    designer::editState().templateFileName = QStringLiteral("两处编辑.rpx");
    // Both windows are built before either writes, so both have read the same content. If the late
    // one were opened after the save below, it would know the new content and there would be no
    // conflict.
    auto *early = new designer::frmMain(false);
    auto *late = new designer::frmMain(false);
    QVERIFY(m_messages.isEmpty());
    if (deleted) {
        QVERIFY(QFile::remove(path));
    } else {
        early->designer()->addControl(report::ControlKind::Label, QStringLiteral("PageHeader"), QRectF(0, 0, 20, 5));
        QVERIFY(early->save());
    }
    // Taken after the other desk has acted. For a deleted file it is the empty array, so the later
    // comparison, together with the check that the file exists or not, shows that the refused save
    // did not create it again.
    const QByteArray left = fileHash(path);
    if (edited)
        late->designer()->addControl(report::ControlKind::Box, QStringLiteral("PageHeader"), QRectF(0, 6, 20, 5));
    if (!edited && !deleted) {
        // Nothing to write: the other desk's file stays, and nothing is said.
        QVERIFY(late->save());
        QVERIFY(m_messages.isEmpty());
    } else {
        // A refused save returns false and shows one message with the reason and the path in the
        // platform's own separators.
        QVERIFY(!late->save());
        QCOMPARE(m_messages.count(), 1);
        QVERIFY2(m_messages.last().text.contains(said), qPrintable(m_messages.last().text));
        QVERIFY2(m_messages.last().text.contains(QDir::toNativeSeparators(path)), qPrintable(m_messages.last().text));
    }
    QCOMPARE(QFileInfo::exists(path), !deleted);
    QCOMPARE(fileHash(path), left);
    // After a refusal the edit is still pending, so the late desk can do something else with it; a
    // window without an edit stays unmodified.
    QCOMPARE(late->designer()->isModified(), edited);
    // The desk that saved first goes on saving its own later edits.
    if (!deleted) {
        m_messages.clear();
        early->designer()->addControl(report::ControlKind::Label, QStringLiteral("PageHeader"), QRectF(0, 12, 20, 5));
        QVERIFY(early->save());
        QVERIFY(m_messages.isEmpty());
    }
}

// A template written by hand (or shipped) in a byte form of its own: a save
// with nothing changed leaves its bytes, so another desk that has it open
// saves its real edit.
void TestDesignerWindow::untouchedSaveKeepsTheBytes()
{
    const QDir folder(QDir(m_root.path()).filePath(QStringLiteral("海运/海运提单")));
    const QString path = folder.filePath(QStringLiteral("手写.rpx"));
    QFile::remove(path);
    QVERIFY(QFile::copy(folder.filePath(QStringLiteral("海运提单.rpx")), path));
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    auto removeFile = qScopeGuard([&] { QFile::remove(path); });
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::Append));
        f.write("\n\n");
    }
    designer::editState().templateFileName = QStringLiteral("手写.rpx");
    auto *untouched = new designer::frmMain(false);
    auto *editing = new designer::frmMain(false);
    QVERIFY(m_messages.isEmpty());
    const QByteArray before = fileHash(path);
    // Confirms the set-up: writing the loaded layout out gives other bytes than the file holds.
    // Without that difference, a save that rewrote the file would go unnoticed by the hash
    // comparison below.
    QVERIFY(report::writeLayout(untouched->designer()->layout()) != [&] {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }());
    // Ctrl+S with nothing changed.
    QVERIFY(untouched->save());
    QVERIFY2(m_messages.isEmpty(), qPrintable(m_messages.lastText()));
    QCOMPARE(fileHash(path), before);
    // This window opened the file together with the other one. Its save is accepted because the
    // bytes on disk are still those it read; had the untouched save rewritten them, this real edit
    // would be refused.
    editing->designer()->addControl(report::ControlKind::Label, QStringLiteral("PageHeader"), QRectF(0, 0, 20, 5));
    QVERIFY(editing->save());
    QVERIFY2(m_messages.isEmpty(), qPrintable(m_messages.lastText()));
    QVERIFY(fileHash(path) != before);
}

void TestDesignerWindow::previewAndBack()
{
    designer::editState().templateFileName = QStringLiteral("海运提单.rpx");
    auto *w = new designer::frmMain(false);
    w->show();
    const QByteArray before = report::writeLayout(w->designer()->layout());
    auto *design = w->findChild<QLabel *>(QStringLiteral("Label1"));
    auto *preview = w->findChild<QLabel *>(QStringLiteral("Label2"));
    // Twice round, so that leaving the preview is shown to clear it (no pages remain) and entering
    // it again renders anew. The page text must contain the first request key, which shows that
    // the preview ran the query for the requested record.
    for (int i = 0; i < 2; ++i) {
        QTest::mouseClick(preview, Qt::LeftButton);
        QVERIFY(w->previewShown() && w->designer()->isHidden());
        QVERIFY2(m_messages.isEmpty(), qPrintable(m_messages.lastText()));
        QCOMPARE(w->viewer()->pageCount(), 1);
        QVERIFY(w->viewer()->document()->pageText(0).contains(QStringLiteral("HBME26110001")));
        QTest::mouseClick(design, Qt::LeftButton);
        QVERIFY(!w->previewShown() && w->designer()->isVisible());
        QCOMPARE(w->viewer()->pageCount(), 0);
    }
    QCOMPARE(report::writeLayout(w->designer()->layout()), before);
    QVERIFY(!w->designer()->isModified());
    // The viewer's export tool hands the rendered pages to the export window.
    int exports = 0;
    // Counts the modal windows and cancels them at once. The tool has to open exactly one, and the
    // test does not go on to any export.
    auto previous = ui::setModalHook([&](QDialog &) {
        ++exports;
        return int(QDialog::Rejected);
    });
    auto restore = qScopeGuard([&] { ui::setModalHook(previous); });
    QTest::mouseClick(preview, Qt::LeftButton);
    QAction *tool = nullptr;
    // The tool is found by its caption, since its position in the viewer's bar is not fixed here.
    // The preview is opened first, so there are pages to hand over.
    for (int i = 0; i < w->viewer()->toolCount(); ++i)
        if (w->viewer()->tool(i)->text() == QStringLiteral("导出与发送"))
            tool = w->viewer()->tool(i);
    QVERIFY(tool);
    tool->trigger();
    QCOMPARE(exports, 1);
}

// Every command of the designer's tool bar answers to an Alt letter shown
// in its caption (undo and redo to their usual keys), no letter twice, and
// the 设计 and 预览 tabs to theirs.
void TestDesignerWindow::altLetters()
{
    designer::editState().templateFileName = QStringLiteral("海运提单.rpx");
    auto *w = new designer::frmMain(false);
    w->show();
    w->activateWindow();
    // Shortcuts work in the active window, so the key presses further down need the activation to
    // have happened.
    QVERIFY(QTest::qWaitForWindowActive(w));
    // Returns the first shortcut that is a single key with Alt alone and a letter from A to Z, or
    // 0 if there is none; Alt+Shift+L or a two-key sequence does not count. Qt's codes for letter
    // keys equal the capital letters, so Alt+L gives 76, which QChar turns back into L for the
    // caption check "(L)".
    const auto altLetter = [](const QList<QKeySequence> &keys) {
        for (const QKeySequence &k : keys)
            if (k.count() == 1 && k[0].keyboardModifiers() == Qt::AltModifier && k[0].key() >= Qt::Key_A
                && k[0].key() <= Qt::Key_Z)
                return int(k[0].key());
        return 0;
    };
    // The tabs' letters are entered beforehand, so a tool that used D or P would be reported as a
    // clash. Problems are gathered in a list, and one failed run names them all.
    QMap<int, QString> taken{{Qt::Key_D, QStringLiteral("设计")}, {Qt::Key_P, QStringLiteral("预览")}};
    QStringList wrong;
    auto *bar = w->designer()->findChild<QToolBar *>(QStringLiteral("designerTools"));
    QVERIFY(bar);
    int commands = 0;
    for (QAction *a : bar->actions()) {
        if (a->isSeparator() || a->text().isEmpty() || qobject_cast<QWidgetAction *>(a))
            continue;
        ++commands;
        const int letter = altLetter(a->shortcuts());
        // A command with some other shortcut passes without an Alt letter, as undo and redo do;
        // one with no shortcut at all is reported.
        if (letter == 0) {
            if (a->shortcuts().isEmpty())
                wrong << a->text() + QStringLiteral(": no key");
            continue;
        }
        if (!a->iconText().endsWith(QStringLiteral("(%1)").arg(QChar(letter))))
            wrong << a->iconText() + QStringLiteral(": its letter not shown");
        if (taken.contains(letter))
            wrong << QStringLiteral("%1 and %2 share Alt+%3").arg(taken.value(letter), a->iconText()).arg(QChar(letter));
        taken.insert(letter, a->iconText());
    }
    // Guards against passing for nothing: with an empty or wrongly named bar the loop would find
    // no fault either.
    QVERIFY(commands >= 20);
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(u'\n')));
    // Pressed: a tool, the preview tab, the design tab.
    w->designer()->setFocus();
    QTest::keyClick(w->designer(), Qt::Key_L, Qt::AltModifier);
    QVERIFY(w->designer()->findChild<QAction *>(QStringLiteral("toolLabel"))->isChecked());
    QTest::keyClick(w->designer(), Qt::Key_P, Qt::AltModifier);
    QVERIFY(w->previewShown());
    // Sent to the window and not to the designer, because the designer is hidden while the preview
    // is shown.
    QTest::keyClick(w, Qt::Key_D, Qt::AltModifier);
    QVERIFY(!w->previewShown());
    QCOMPARE(w->findChild<QLabel *>(QStringLiteral("Label1"))->text(), QStringLiteral("设计(D)"));
    QCOMPARE(w->findChild<QLabel *>(QStringLiteral("Label2"))->text(), QStringLiteral("预览(P)"));
}

// One long scenario on one control; each step starts from where the last one left it. Its top left
// corner goes from (20, 1) by arrow keys to (22, 2) and by mouse to (27, 2), and that is the place
// expected after saving and reopening. A new step put in between has to leave the position as it
// was or adjust the later numbers.
void TestDesignerWindow::editing()
{
    const QString path = QDir(m_root.path()).filePath(QStringLiteral("海运/海运提单/编辑.rpx"));
    QVERIFY(QFile::copy(QDir(m_root.path()).filePath(QStringLiteral("海运/海运提单/海运提单.rpx")), path));
    designer::editState().templateFileName = QStringLiteral("编辑.rpx");
    auto *w = new designer::frmMain(false);
    w->resize(1200, 760);
    w->show();
    designer::ReportDesigner *d = w->designer();
    designer::DesignCanvas *canvas = d->canvas();
    // A field dropped from the field list onto the detail section.
    QListWidget *fields = d->fieldList();
    QList<QListWidgetItem *> items = fields->findItems(QStringLiteral("毛重"), Qt::MatchExactly);
    QCOMPARE(items.size(), 1);
    // What the field list's own drag carries, entering the canvas, moving
    // over the detail section and dropped there.
    const QModelIndex index = fields->model()->index(fields->row(items.first()), 0);
    // Taken from the list's model, so the data has the format of a real drag. The caller owns the
    // object and the events only point to it, so it must outlive all three.
    std::unique_ptr<QMimeData> mime(fields->model()->mimeData({index}));
    QVERIFY(mime);
    const QRectF body = canvas->sectionBody(QStringLiteral("Detail"));
    QVERIFY(body.height() > 0);
    // scale() converts millimetres to pixels. The point lies 20.3 mm and 1.2 mm inside the
    // section, off the grid on purpose, and the field must land on (20, 1).
    const QPoint at = (body.topLeft() + QPointF(20.3 * canvas->scale(), 1.2 * canvas->scale())).toPoint();
    QDragEnterEvent enter(at, Qt::CopyAction | Qt::MoveAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(canvas, &enter);
    QVERIFY(enter.isAccepted());
    QDragMoveEvent over(at, Qt::CopyAction | Qt::MoveAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(canvas, &over);
    QVERIFY(over.isAccepted());
    QDropEvent drop(at, Qt::CopyAction | Qt::MoveAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(canvas, &drop);
    QVERIFY(drop.isAccepted());
    // Copied, never moved: the column stays in the list.
    QCOMPARE(drop.dropAction(), Qt::CopyAction);
    QCOMPARE(fields->findItems(QStringLiteral("毛重"), Qt::MatchExactly).size(), 1);
    QCOMPARE(d->selection().size(), 1);
    // Section name and control name together. This pair is kept through the test, and control(ref)
    // is asked again after each edit instead of holding on to the pointer c.
    const auto ref = d->selection().first();
    QCOMPARE(ref.first, QStringLiteral("Detail"));
    const report::Control *c = d->control(ref);
    QVERIFY(c && c->kind == report::ControlKind::Field && c->dataField == QStringLiteral("毛重"));
    QCOMPARE(c->rect.topLeft(), QPointF(20, 1));
    QVERIFY(d->isModified());
    // Arrow keys move it on the grid; undo brings it back.
    canvas->setFocus();
    // Each key moves by 1 mm: twice right and once down takes (20, 1) to (22, 2). A single Ctrl+Z
    // takes back just the step down, giving (22, 1), and Ctrl+Y repeats it.
    QTest::keyClick(canvas, Qt::Key_Right);
    QTest::keyClick(canvas, Qt::Key_Right);
    QTest::keyClick(canvas, Qt::Key_Down);
    QCOMPARE(d->control(ref)->rect.topLeft(), QPointF(22, 2));
    QTest::keyClick(canvas, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(d->control(ref)->rect.topLeft(), QPointF(22, 1));
    QTest::keyClick(canvas, Qt::Key_Y, Qt::ControlModifier);
    QCOMPARE(d->control(ref)->rect.topLeft(), QPointF(22, 2));
    // Dragged with the mouse, snapped to whole millimetres.
    const QPointF centre = canvas->controlRect(ref.first, *d->control(ref)).center();
    QTest::mousePress(canvas, Qt::LeftButton, {}, centre.toPoint());
    // Built by hand so that the move carries the held left button, which is how a drag differs
    // from a plain hover. The 5.2 mm are snapped to 5, so the left side goes from 22 to 27.
    QMouseEvent move(QEvent::MouseMove, centre + QPointF(5.2 * canvas->scale(), 0), canvas->mapToGlobal(centre),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(canvas, &move);
    QTest::mouseRelease(canvas, Qt::LeftButton, {}, (centre + QPointF(5.2 * canvas->scale(), 0)).toPoint());
    QCOMPARE(d->control(ref)->rect.topLeft(), QPointF(27, 2));
    // Resized by its corner: one undo step that says so.
    {
        // Pressing on the corner must resize and not move: the width grows while the top left
        // corner stays at (27, 2). The undo caption shows which kind of step was recorded.
        const QPointF corner = canvas->controlRect(ref.first, *d->control(ref)).bottomRight();
        const double width = d->control(ref)->rect.width();
        QTest::mousePress(canvas, Qt::LeftButton, {}, corner.toPoint());
        QMouseEvent wider(QEvent::MouseMove, corner + QPointF(4 * canvas->scale(), 0), canvas->mapToGlobal(corner),
                          Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(canvas, &wider);
        QTest::mouseRelease(canvas, Qt::LeftButton, {}, (corner + QPointF(4 * canvas->scale(), 0)).toPoint());
        QVERIFY(d->control(ref)->rect.width() > width);
        QCOMPARE(d->findChild<QAction *>(QStringLiteral("actUndo"))->text(), QStringLiteral("撤销 改变大小"));
        QCOMPARE(d->control(ref)->rect.topLeft(), QPointF(27, 2));
    }
    // A control taken past the printable width is named once; undone, it
    // is back on the page.
    {
        QVERIFY(m_messages.isEmpty());
        // The left side goes to 227 mm, beyond the printable 190. The second move leaves the
        // control off the page, so it is not reported again. Both moves are steps of their own,
        // hence the two undos back to 27.
        d->moveSelection(200, 0);
        QCOMPARE(m_messages.texts(), QStringList{QStringLiteral("控件“%1”超出了页面的可打印宽度（190.0 毫米），打印时会被截断。")
                                                     .arg(ref.second)});
        d->moveSelection(1, 0);
        QCOMPARE(m_messages.count(), 1);
        m_messages.clear();
        d->undoStack()->undo();
        d->undoStack()->undo();
        QCOMPARE(d->control(ref)->rect.topLeft(), QPointF(27, 2));
        QVERIFY(d->offPageControls().isEmpty());
    }
    // Ctrl+S saves wherever the focus is in the designer.
    {
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w));
        // Counts the requests, not the files written. Three widgets with one Ctrl+S each must give
        // exactly three, so a shortcut that is swallowed by a widget and one that fires twice both
        // fail.
        QSignalSpy saves(d, &designer::ReportDesigner::saveRequested);
        for (QWidget *focus : {static_cast<QWidget *>(canvas), static_cast<QWidget *>(d->propertyEditor()),
                               static_cast<QWidget *>(fields)}) {
            focus->setFocus();
            QTest::keyClick(focus, Qt::Key_S, Qt::ControlModifier);
        }
        QCOMPARE(saves.count(), 3);
    }
    // Section height by its lower edge.
    const double detailHeight = d->layout().detail.height;
    // Measured before the drag, because the section's rectangle grows with it. Pulling the lower
    // edge down by 4 mm has to add exactly 4 to the height.
    const QRectF detail = canvas->sectionBody(QStringLiteral("Detail"));
    QTest::mousePress(canvas, Qt::LeftButton, {}, QPoint(50, int(detail.bottom())));
    QMouseEvent grow(QEvent::MouseMove, QPointF(50, detail.bottom() + 4 * canvas->scale()), canvas->mapToGlobal(QPointF(50, detail.bottom())),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(canvas, &grow);
    QTest::mouseRelease(canvas, Qt::LeftButton, {}, QPoint(50, int(detail.bottom() + 4 * canvas->scale())));
    QCOMPARE(d->layout().detail.height, detailHeight + 4);
    // Copy, paste and delete.
    d->selectControl(ref.first, ref.second);
    QTest::keyClick(canvas, Qt::Key_C, Qt::ControlModifier);
    QTest::keyClick(canvas, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(d->selection().size(), 1);
    const auto copy = d->selection().first();
    QVERIFY(copy.second != ref.second);
    QCOMPARE(d->control(copy)->dataField, QStringLiteral("毛重"));
    QTest::keyClick(canvas, Qt::Key_Delete);
    QVERIFY(!d->control(copy));
    // Saved and opened again: the field is where it was left.
    QVERIFY(w->save());
    QVERIFY(!d->isModified());
    // After the save nothing is modified, so closing asks nothing. The new window reads the same
    // file name from the edit state, and what it shows therefore comes from disk.
    QVERIFY(w->close());
    QVERIFY(m_messages.isEmpty());
    auto *again = new designer::frmMain(false);
    const report::Control *back = again->designer()->layout().findControl(ref.second);
    QVERIFY(back);
    QCOMPARE(back->rect.topLeft(), QPointF(27, 2));
    QCOMPARE(back->dataField, QStringLiteral("毛重"));
    QVERIFY(!again->designer()->layout().findControl(copy.second));
    QCOMPARE(again->designer()->layout().detail.height, detailHeight + 4);
}

void TestDesignerWindow::selectionAndAlign()
{
    designer::editState().templateFileName = QStringLiteral("新建海运提单.rpx");
    auto *w = new designer::frmMain(true);
    w->resize(1200, 760);
    w->show();
    designer::ReportDesigner *d = w->designer();
    designer::DesignCanvas *canvas = d->canvas();
    // Two labels drawn with the label tool by click-drag.
    d->setSectionHeight(QStringLiteral("Detail"), 20);
    const QRectF header = canvas->sectionBody(QStringLiteral("Detail"));
    QVERIFY(header.height() >= 10 * canvas->scale());
    // Draws one label by dragging from (x, y) over the given width and height in millimetres and
    // returns the new control from the selection, or an empty pair if nothing was selected. The
    // tool is set on each call because it is put away after one control, as checked below.
    const auto draw = [&](double x, double y, double wmm, double hmm) {
        d->setCreateTool(report::ControlKind::Label);
        const QPointF a = header.topLeft() + QPointF(x, y) * canvas->scale();
        const QPointF b = a + QPointF(wmm, hmm) * canvas->scale();
        QTest::mousePress(canvas, Qt::LeftButton, {}, a.toPoint());
        QMouseEvent move(QEvent::MouseMove, b, canvas->mapToGlobal(b), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(canvas, &move);
        QTest::mouseRelease(canvas, Qt::LeftButton, {}, b.toPoint());
        return d->selection().value(0);
    };
    const auto first = draw(10, 1, 30, 5);
    const auto second = draw(60, 3, 20, 4);
    QVERIFY(first != second);
    QCOMPARE(d->control(first)->kind, report::ControlKind::Label);
    QCOMPARE(d->control(first)->rect, QRectF(10, 1, 30, 5));
    QVERIFY(!d->createTool());
    // Ctrl-click adds to the selection; aligned to the first one.
    d->selectControl(first.first, first.second);
    QTest::mouseClick(canvas, Qt::LeftButton, Qt::ControlModifier, canvas->controlRect(second.first, *d->control(second)).center().toPoint());
    QCOMPARE(d->selection().size(), 2);
    // The control selected first gives the line: the second label moves up from 3 to 1.
    d->alignSelection(designer::ReportDesigner::Align::Top);
    QCOMPARE(d->control(second)->rect.top(), 1.0);
    // A rubber band from empty space selects what it touches.
    d->clearSelection();
    // The band runs from (5, 0.2) to (90, 4). The labels now cover 10 to 40 and 60 to 80 across
    // and reach down to 6 and 5, so neither lies wholly inside; touching must be enough to select
    // them.
    const QPointF from = header.topLeft() + QPointF(5, 0.2) * canvas->scale();
    const QPointF to = header.topLeft() + QPointF(90, 4) * canvas->scale();
    QTest::mousePress(canvas, Qt::LeftButton, {}, from.toPoint());
    QMouseEvent band(QEvent::MouseMove, to, canvas->mapToGlobal(to), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(canvas, &band);
    QTest::mouseRelease(canvas, Qt::LeftButton, {}, to.toPoint());
    QVERIFY(d->selection().contains(first) && d->selection().contains(second));
    // Ctrl+D duplicates beside the originals; the copies go under the rest.
    QTest::keyClick(canvas, Qt::Key_D, Qt::ControlModifier);
    const auto copies = d->selection();
    QCOMPARE(copies.size(), 2);
    QVERIFY(!copies.contains(first) && !copies.contains(second));
    // The copies lie 2 mm right and down of their originals. Their order in the selection is left
    // open, so each is compared with both.
    for (const auto &copy : copies)
        QVERIFY(d->control(copy)->rect == d->control(first)->rect.translated(2, 2)
                || d->control(copy)->rect == d->control(second)->rect.translated(2, 2));
    // Sends the selected copies to the front of the list, which is the bottom of the stack. At
    // least four controls must exist, two originals and two copies, before the first two are
    // looked at by index.
    d->orderSelection(false);
    const auto &controls = d->layout().detail.controls;
    QVERIFY(controls.size() >= 4);
    QVERIFY(copies.contains({QStringLiteral("Detail"), controls[0].name}));
    QVERIFY(copies.contains({QStringLiteral("Detail"), controls[1].name}));
    QTest::keyClick(canvas, Qt::Key_Delete);
    QVERIFY(!d->control(copies[0]) && !d->control(copies[1]));
    d->selectControl(first.first, first.second);
    // The third argument adds to the selection instead of replacing it, so both labels are
    // selected for the property editor.
    d->selectControl(second.first, second.second, true);
    // The property editor writes to every selected control.
    QVERIFY(propertyRow(d, QStringLiteral("选中控件")) >= 0);
    QCOMPARE(d->propertyEditor()->item(propertyRow(d, QStringLiteral("上")), 1)->text(), QStringLiteral("1.0"));
    d->propertyEditor()->item(propertyRow(d, QStringLiteral("字号")), 1)->setText(QStringLiteral("14"));
    // Waits with the event loop running, so the check does not depend on the editor writing the
    // value at once. Both labels must change and both must remain selected.
    QTRY_COMPARE(d->control(first)->font.size, 14.0);
    QCOMPARE(d->control(second)->font.size, 14.0);
    QCOMPARE(d->selection().size(), 2);
    // A group section pair, and the property editor writes a section's height.
    d->addGroup(QStringLiteral("提单号"));
    QCOMPARE(int(d->layout().groups.size()), 1);
    QCOMPARE(d->layout().groups[0].header.groupBy, QStringLiteral("提单号"));
    // The header and footer of a group come and go together: one undo removes the whole group.
    d->undoStack()->undo();
    QVERIFY(d->layout().groups.empty());
    d->setZoom(2.0);
    // Compared with the height measured at the start, which works because the detail's height in
    // millimetres has not been changed since.
    QCOMPARE(canvas->sectionBody(QStringLiteral("Detail")).height(), header.height() * 2);
}

void TestDesignerWindow::canvasRoom_data()
{
    QTest::addColumn<QSize>("size");
    QTest::newRow("1280x720") << QSize(1280, 720);
    QTest::newRow("1024x600") << QSize(1024, 600);
    QTest::newRow("1920x1080") << QSize(1920, 1080);
}

void TestDesignerWindow::canvasRoom()
{
    QFETCH(QSize, size);
    designer::editState().templateFileName = QStringLiteral("海运提单.rpx");
    auto *w = new designer::frmMain(false);
    w->resize(size);
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w));
    designer::ReportDesigner *d = w->designer();
    // The page area takes all but a side panel of at most 300 pixels, and
    // all the height but the tab strip, the tools and the status bar.
    const QWidget *page = d->canvas()->parentWidget();
    QVERIFY2(page->width() >= size.width() - 320, qPrintable(QString::number(page->width())));
    QVERIFY2(page->height() >= size.height() - 140, qPrintable(QString::number(page->height())));
    QVERIFY(d->fieldList()->width() >= 150);
    // The tabs show whole.
    auto *designTab = w->findChild<QLabel *>(QStringLiteral("Label1"));
    QVERIFY(designTab->height() >= designTab->sizeHint().height());
    QVERIFY(designTab->mapTo(w, QPoint(0, 0)).y() >= 0);
    // Moved by the user, the split stays where it was put.
    auto *split = d->findChild<QSplitter *>(QStringLiteral("designerSplitter"));
    QVERIFY(split);
    const int sideWidth = split->sizes().value(1);
    // Handle 1 lies between the page and the side panel; a QSplitter's handle 0 is never shown.
    // Dragging from x = 2 to x = -98 pulls it 100 pixels left. The check asks for more than 50,
    // leaving some slack for how far the panes let it go.
    QTest::mousePress(split->handle(1), Qt::LeftButton, {}, QPoint(2, 20));
    QMouseEvent pull(QEvent::MouseMove, QPointF(-98, 20), split->handle(1)->mapToGlobal(QPointF(-98, 20)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(split->handle(1), &pull);
    QTest::mouseRelease(split->handle(1), Qt::LeftButton, {}, QPoint(-98, 20));
    const int pulled = split->sizes().value(1);
    QVERIFY2(pulled > sideWidth + 50, qPrintable(QStringLiteral("%1 %2").arg(sideWidth).arg(pulled)));
    // The 40 extra pixels have to go to the page. The events are processed first so that the new
    // layout is in place when the sizes are read.
    w->resize(size + QSize(40, 0));
    QCoreApplication::processEvents();
    QCOMPARE(split->sizes().value(1), pulled);
}

void TestDesignerWindow::sectionBar()
{
    designer::editState().templateFileName = QStringLiteral("海运提单.rpx");
    auto *w = new designer::frmMain(false);
    w->resize(1280, 720);
    w->show();
    designer::ReportDesigner *d = w->designer();
    designer::DesignCanvas *canvas = d->canvas();
    // The section above the detail grows with a drag of the detail's bar.
    QString above;
    // The sections come from top to bottom, so the last name noted before Detail is its neighbour
    // above. It stays empty if Detail comes first, which the check below catches.
    for (const report::Section *s : d->layout().sections()) {
        if (s->name == QLatin1String("Detail"))
            break;
        above = s->name;
    }
    QVERIFY(!above.isEmpty());
    const double height = d->layout().section(above)->height;
    // A section's bar sits directly above its body, so half the bar's height up from the body is
    // its middle. Grabbing it changes the section above, since the bar marks that section's lower
    // edge.
    const QPointF bar(60, canvas->sectionBody(QStringLiteral("Detail")).top() - designer::DesignCanvas::kBarPx / 2.0);
    QCOMPARE(canvas->sectionEdgeAt(bar), above);
    QTest::mousePress(canvas, Qt::LeftButton, {}, bar.toPoint());
    // A click alone: the bar's section becomes the current one.
    QCOMPARE(d->currentSection(), QStringLiteral("Detail"));
    const QPointF lower = bar + QPointF(0, 6 * canvas->scale());
    QMouseEvent move(QEvent::MouseMove, lower, canvas->mapToGlobal(lower), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(canvas, &move);
    QTest::mouseRelease(canvas, Qt::LeftButton, {}, lower.toPoint());
    QCOMPARE(d->layout().section(above)->height, height + 6);
    // Press, move and release make one step, and undoing it returns to the saved state. The plain
    // click that follows must not leave a step or a modified mark.
    QCOMPARE(d->undoStack()->count(), 1);
    d->undoStack()->undo();
    QCOMPARE(d->layout().section(above)->height, height);
    QVERIFY(!d->isModified());
    QTest::mouseClick(canvas, Qt::LeftButton, {}, bar.toPoint());
    QCOMPARE(d->layout().section(above)->height, height);
    QVERIFY(!d->isModified());
    // A click below the last section shows the report's own properties.
    QTest::mouseClick(canvas, Qt::LeftButton, {}, QPoint(60, canvas->height() - 5));
    QVERIFY(d->currentSection().isEmpty());
    QVERIFY(propertyRow(d, QStringLiteral("纸张")) >= 0);
}

void TestDesignerWindow::pageSetupAndSource()
{
    designer::editState().templateFileName = QStringLiteral("海运提单.rpx");
    auto *w = new designer::frmMain(false);
    w->resize(1280, 720);
    w->show();
    designer::ReportDesigner *d = w->designer();
    QTableWidget *props = d->propertyEditor();
    d->clearSelection();
    d->setCurrentSection(QString());
    // Paper and orientation from their lists.
    const auto choose = [&](const QString &caption, const QString &value) {
        const int row = propertyRow(d, caption);
        QVERIFY2(row >= 0, qPrintable(caption));
        const int steps = d->undoStack()->count();
        // A click on the value opens its list.
        props->scrollToItem(props->item(row, 1));
        QTest::mouseClick(props->viewport(), Qt::LeftButton, {}, props->visualItemRect(props->item(row, 1)).center());
        auto *box = props->findChild<QComboBox *>(QStringLiteral("propertyChoice"));
        QVERIFY2(box, qPrintable(caption));
        const int i = box->findText(value);
        QVERIFY2(i >= 0, qPrintable(value));
        box->setCurrentIndex(i);
        // QComboBox emits activated for a user's choice but not for setCurrentIndex(), so it is
        // sent by hand.
        emit box->activated(i);
        QTRY_COMPARE(d->undoStack()->count(), steps + 1);
        QCOMPARE(props->item(propertyRow(d, caption), 1)->text(), value);
    };
    choose(QStringLiteral("纸张"), QStringLiteral("A5"));
    QCOMPARE(d->layout().page.width, 148.0);
    QCOMPARE(d->layout().page.height, 210.0);
    // The bill's wide controls no longer fit: the warning says so once.
    QCOMPARE(m_messages.count(), 1);
    // The margins take 20 mm together, so 148 leaves 128 printable. Several controls stick out,
    // and one message gives their number instead of one message each.
    QVERIFY2(m_messages.lastText().contains(QStringLiteral("个控件超出了页面的可打印宽度（128.0 毫米），打印时会被截断。")),
             qPrintable(m_messages.lastText()));
    m_messages.clear();
    choose(QStringLiteral("方向"), QStringLiteral("横向"));
    QVERIFY(d->layout().page.landscape);
    // Turned sideways, the A5 page is 210 mm wide, so the section's width follows from the longer
    // side less the margins.
    QCOMPARE(d->canvas()->sectionBody(QStringLiteral("Detail")).width(),
             (210.0 - d->layout().page.left - d->layout().page.right) * d->canvas()->scale());
    QCOMPARE(d->undoStack()->count(), 2);
    // A control's alignment from its list.
    d->selectControl(QStringLiteral("GroupHeader1"), QStringLiteral("BLNo"));
    choose(QStringLiteral("对齐"), QStringLiteral("右"));
    // Tested as a bit, because the alignment value can hold a vertical part as well.
    QVERIFY(d->control({QStringLiteral("GroupHeader1"), QStringLiteral("BLNo")})->align & Qt::AlignRight);
    d->clearSelection();
    d->setCurrentSection(QString());
    // The query in its own window; the field list follows it, and its undo.
    const QString source = d->layout().source;
    QString shown;
    // Answers the window for long texts: it notes the query shown and puts in another over three
    // lines. The comment line in the middle would swallow the second column if the line breaks
    // were lost.
    auto previous = ui::setModalHook([&](QDialog &dlg) {
        auto *text = dlg.findChild<QPlainTextEdit *>(QStringLiteral("txtLongProperty"));
        if (!text)
            return int(QDialog::Rejected);
        shown = text->toPlainText();
        text->setPlainText(QStringLiteral("select 1 as eins,\n-- a comment line\n 2 as zwei"));
        return int(QDialog::Accepted);
    });
    auto restore = qScopeGuard([&] { ui::setModalHook(previous); });
    const int row = propertyRow(d, QStringLiteral("数据源"));
    QVERIFY(row >= 0);
    QVERIFY(!(props->item(row, 1)->flags() & Qt::ItemIsEditable));
    // A double click on the value.
    emit props->cellDoubleClicked(row, 1);
    QCOMPARE(shown, source);
    QCOMPARE(d->layout().source, QStringLiteral("select 1 as eins,\n-- a comment line\n 2 as zwei"));
    QCOMPARE(d->fieldNames(), (QStringList{QStringLiteral("eins"), QStringLiteral("zwei")}));
    QVERIFY2(m_messages.isEmpty(), qPrintable(m_messages.lastText()));
    // Undo must bring back the field list along with the query; otherwise the list would offer
    // columns the restored query does not return.
    d->undoStack()->undo();
    QCOMPARE(d->layout().source, source);
    QVERIFY(d->fieldNames().contains(QStringLiteral("提单号")));
    // A group's heads repeat on every page when its section says so.
    d->setCurrentSection(QStringLiteral("GroupHeader1"));
    const int repeat = propertyRow(d, QStringLiteral("每页重复"));
    QVERIFY(repeat >= 0);
    const bool before = d->layout().groups.front().header.repeatOnPage;
    // The box is turned to the opposite of its present state, so the test holds whichever way the
    // template has it. The detail section does not offer this property, hence the -1 below.
    props->item(repeat, 1)->setCheckState(before ? Qt::Unchecked : Qt::Checked);
    QTRY_COMPARE(d->layout().groups.front().header.repeatOnPage, !before);
    d->setCurrentSection(QStringLiteral("Detail"));
    QCOMPARE(propertyRow(d, QStringLiteral("每页重复")), -1);
    // Paper sides stand in either order: turned A4 is still A4.
    d->setCurrentSection(QString());
    const int width = propertyRow(d, QStringLiteral("纸宽(mm)"));
    const int height = propertyRow(d, QStringLiteral("纸高(mm)"));
    QVERIFY(width >= 0 && height >= 0);
    // A width of 297 with a height of 210 is A4 with the sides exchanged. The paper is recognised
    // in either order, and pageWidth() goes by the orientation: 297 when landscape, 210 otherwise.
    props->item(width, 1)->setText(QStringLiteral("297"));
    QTRY_COMPARE(d->layout().page.width, 297.0);
    props->item(propertyRow(d, QStringLiteral("纸高(mm)")), 1)->setText(QStringLiteral("210"));
    QTRY_COMPARE(d->layout().page.height, 210.0);
    QCOMPARE(props->item(propertyRow(d, QStringLiteral("纸张")), 1)->text(), QStringLiteral("A4"));
    QCOMPARE(d->layout().page.pageWidth(), d->layout().page.landscape ? 297.0 : 210.0);
}

// Supplies main() for the class. As the class is declared in this source file, its moc code has to
// be included here as well.
VT_TEST_MAIN(TestDesignerWindow)
#include "tst_designerwindow.moc"
