/*
 * Drives the base-data windows for standard codes, exchange rates with currencies, ports, lanes
 * and countries against a real database, then compares stored rows, grid contents and recorded
 * messages. The database is filled once with roles and users and is shared by the tests, so what
 * one test stores or deletes is there for those after it. A test logs in as some user, builds a
 * window, types into grid cells or presses toolbar buttons, and reads the result back with plain
 * SQL. Message boxes are answered by a recorder with queued answers, and modal dialogs by a
 * function installed beforehand. Both have to be in place before the press that opens the box or
 * dialog.
 */
#include "tests/support/TestMain.h"
#include "tests/support/DbCheck.h"
#include "client/basedata/BaseDataFrame.h"
#include "client/basedata/FrmPort.h"
#include "client/basedata/frmCountry.h"
#include "client/basedata/frmExchangeRate.h"
#include "client/basedata/frmLane.h"
#include "client/basedata/frmStandardCode.h"
#include "client/core/LoginSession.h"
#include "client/grid/GridExport.h"
#include "client/core/Rights.h"
#include "platform/spread/SpreadGrid.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/ToolLetters.h"
#include "tests/support/TestDatabase.h"
#include "ui_FrmPortFind.h"
#include "ui_FrmPortManage.h"

#include <QAction>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolBar>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QSignalSpy>
#include <QtTest>

using namespace vt;
using namespace vt::basedata;

namespace {

using vt::test::exec;

// Reads one value as text. A missing row and a NULL both come back as an empty string, so a
// comparison with "" cannot tell them apart. portEntrySaves relies on this when it expects "" for
// a port that was not stored.
QString one(const QString &sql, const QVariantList &params = {}) { return core::Db().scalar(sql, params).toString(); }
using vt::test::count;

// Changes the user in the shared login record and then drops the cached rights. Without the reset,
// rights read for the previous user could still answer for the new one. The tests that need
// another user call this before they build the window.
void loginAs(const QString &user)
{
    core::editLogin().userId = user;
    core::ResetRightsCache();
}

// What a user's edit of a cell does: the grid's model takes the text.
bool typeCell(spread::SpreadGrid *g, int row, const QString &field, const QString &text)
{
    // Grid rows and columns count from 1 and the model counts from 0, so row 1 and column 3 become
    // index(0, 2). A field the grid doesn't show gives no positive column and the result is false.
    // True means only that the cell took the typing: exchangeRateNewRate gets true for "abc"
    // although the old value is kept.
    const int col = g->columnOfField(field);
    return col > 0 && g->model()->setData(g->model()->index(row - 1, col - 1), text, Qt::EditRole);
}

// Reads the column from top to bottom as displayed, so the order of the list is the order on
// screen, which headerSortBothWays depends on. A grid without rows gives an empty list.
QStringList column(spread::SpreadGrid *g, const QString &field)
{
    QStringList out;
    const int col = g->columnOfField(field);
    for (int r = 1; r <= g->MaxRows(); ++r)
        out << g->GetText(col, r);
    return out;
}

// Finds the first row whose shown text equals the value exactly, case included. Rows count from 1,
// so 0 is free to mean "not found". Callers test for > 0 or for 0 before they use it as a row
// number.
int rowOf(spread::SpreadGrid *g, const QString &field, const QString &value)
{
    const int col = g->columnOfField(field);
    for (int r = 1; r <= g->MaxRows(); ++r)
        if (g->GetText(col, r) == value)
            return r;
    return 0;
}

// Runs the modal windows opened meanwhile through the function.
struct ModalAnswer {
    // Installs the function at once and keeps the one it replaces. The lambdas passed in capture
    // locals of the test by reference, so those locals must be declared before the ModalAnswer and
    // so outlive it.
    explicit ModalAnswer(std::function<int(QDialog &)> f) { m_prev = ui::setModalHook(std::move(f)); }
    // Puts the earlier hook back when the scope ends. Two answers in one test unwind in reverse
    // order of declaration, so the first one is active again for a moment and then gives way to
    // what was there before the test.
    ~ModalAnswer() { ui::setModalHook(m_prev); }
    // The hook found at construction, which may itself belong to an outer ModalAnswer.
    ui::ModalHook m_prev;
};

// One base-data editor by name, its grid and the key and text columns the
// tests type into.
bool openEditor(const QString &editor, std::unique_ptr<QWidget> &w, BoundGrid *&grid, QString &keyField,
                QString &textField)
{
    // In each branch the window goes into w before anything can fail, so an early false still
    // frees it. The grid handed back is a bare pointer into that window and is valid only while w
    // holds it.
    if (editor == u"standard code") {
        auto *f = new frmStandardCode;
        w.reset(f);
        // At the root of the type tree an addition is refused for want of a type, as
        // standardCodeTypesAndLabel shows. A concrete type is chosen here so that a refusal seen
        // by the caller comes from the user's rights.
        if (!f->selectType(QStringLiteral("FeeUnit")))
            return false;
        grid = f->Adodc1;
        keyField = QStringLiteral("CodeValue");
        textField = QStringLiteral("CodeDesc");
    } else if (editor == u"lane") {
        auto *f = new frmLane;
        w.reset(f);
        grid = f->Adodc1;
        keyField = QStringLiteral("LineID");
        textField = QStringLiteral("CName");
    } else if (editor == u"port") {
        auto *f = new FrmPort;
        w.reset(f);
        grid = f->adoPort;
        keyField = QStringLiteral("PortID");
        textField = QStringLiteral("CName");
    } else if (editor == u"country") {
        auto *f = new frmCountry;
        w.reset(f);
        grid = f->Adodc1;
        keyField = QStringLiteral("CouID");
        textField = QStringLiteral("CName");
    } else {
        // Takes "currency" and "exchange rate", since both lists live in one window: Adodc2 holds
        // the currencies and Adodc1 the rates. An unknown editor name would end up here too and be
        // treated as the rate list.
        auto *f = new frmExchangeRate;
        w.reset(f);
        grid = editor == u"currency" ? f->Adodc2 : f->Adodc1;
        keyField = editor == u"currency" ? QStringLiteral("CurID") : QStringLiteral("YCur");
        // Norm is a number, unlike the text column of the other editors. Callers therefore type
        // "37" for the rate list and Chinese text everywhere else.
        textField = editor == u"currency" ? QStringLiteral("CName") : QStringLiteral("Norm");
    }
    return true;
}

// The toolbar's keys in their order on the bar. The test compares whole lists, so a key that moves
// fails just like one that is missing, and the "line" entries count as well. Only frmStandardCode
// is expected to show this full set.
const QStringList kAllButtons = {"List", "line1", "tFind", "line2", "YNew", "tDrop", "tModify", "CmdOk",
                                 "line3", "tExp", "line4", "tHelp", "tQuit", "line5", "tQuit1"};

} // namespace

// Qt Test runs the private slots in the order they are declared and feeds each from the slot of
// the same name ending in _data. The order matters because the database is shared:
// baseCurrencyDeleteAndSwitch makes USD the base currency and deletes CNY, while
// exchangeRateNeedsRight expects CNY as the base and so has to stay before it.
class TstBaseDataEditors : public QObject {
    Q_OBJECT

private slots:
    // Runs once before the tests. Each statement is verified because Qt Test runs none of the
    // tests when this slot fails, which is better than dozens of failures caused by a missing
    // user.
    void initTestCase()
    {
        QVERIFY(test::connectFreshDatabase());
        // Role 41 belongs to B_ALL, the user that init logs in for every test.
        QVERIFY(exec(QStringLiteral("INSERT INTO inf_role (codeid, cname, yx) VALUES (41, '基础资料', 1)")));
        QVERIFY(exec(QStringLiteral("INSERT INTO inf_role_mode (rolecodeid, modecode, cmdcode, yx) VALUES "
                                    "(41, '00040045', ';N0;M0;D0', 1), (41, '00040025', ';N0', 1), "
                                    "(41, '00040010', ';N0;M0;D0', 1), (41, '00040030', ';N0;M0;D0', 1), "
                                    "(41, '00040035', ';N0;M0;D0', 1)")));
        // A role that may look at every editor and change nothing.
        QVERIFY(exec(QStringLiteral("INSERT INTO inf_role (codeid, cname, yx) VALUES (42, '只读', 1)")));
        // unnest turns the array into one row for each of the five module codes, all with the same
        // command string. These are the same modules that role 41 has, so the users differ in what
        // they may do there and not in which modules they have.
        QVERIFY(exec(QStringLiteral("INSERT INTO inf_role_mode (rolecodeid, modecode, cmdcode, yx) "
                                    "SELECT 42, m, ';F1;E0', 1 FROM unnest(ARRAY['00040010', '00040025', '00040030', "
                                    "'00040035', '00040045']) m")));
        // The role list is text with a semicolon after each role, as in '41;'. B_NONE has an empty
        // list and so no role at all, while B_VIEW has a role that lacks the commands for changing
        // data. The two take different ways to the same refusal.
        QVERIFY(exec(QStringLiteral("INSERT INTO inf_user (userid, cname, rolecode, nullity) VALUES "
                                    "('B_ALL', '基础', '41;', 1), ('B_NONE', '无权', '', 1), ('B_VIEW', '只读', '42;', 1)")));
        // A role that may add rows to every editor and change none.
        QVERIFY(exec(QStringLiteral("INSERT INTO inf_role (codeid, cname, yx) VALUES (43, '只增', 1)")));
        QVERIFY(exec(QStringLiteral("INSERT INTO inf_role_mode (rolecodeid, modecode, cmdcode, yx) "
                                    "SELECT 43, m, ';F1;N0', 1 FROM unnest(ARRAY['00040010', '00040025', '00040030', "
                                    "'00040035', '00040045']) m")));
        // B_ADD separates the right to add from the right to change. With B_ALL and B_VIEW alone
        // both rights come and go together, and storedRowsReadOnlyWithoutChangeRight could not
        // tell which of them opens a cell for typing.
        QVERIFY(exec(QStringLiteral("INSERT INTO inf_user (userid, cname, rolecode, nullity) VALUES ('B_ADD', '只增', '43;', 1)")));
    }

    // Qt Test calls this before every data row, not just once for each test. A test that logs in
    // as B_NONE or B_VIEW therefore doesn't pass that user on to the next one.
    void init() { loginAs(QStringLiteral("B_ALL")); }

    void toolbarButtons_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QStringList>("shown");
        QTest::newRow("frmStandardCode") << "frmStandardCode" << kAllButtons;
        // The rate window is the one with CmdOk and without tModify; the port, lane and country
        // windows have it the other way round. The later tests press the key that their window
        // really has when they save.
        QTest::newRow("frmExchangeRate") << "frmExchangeRate"
                                         << QStringList{"List", "line1", "YNew", "tDrop", "CmdOk", "line3", "tExp", "line4", "tHelp", "tQuit"};
        QTest::newRow("FrmPort") << "FrmPort"
                                 << QStringList{"List", "line1", "tFind", "line2", "YNew", "tDrop", "tModify", "line3", "tExp", "line4", "tHelp", "tQuit"};
        QTest::newRow("frmLane") << "frmLane"
                                 << QStringList{"List", "line1", "YNew", "tDrop", "tModify", "line3", "tExp", "line4", "tHelp", "tQuit"};
        QTest::newRow("frmCountry") << "frmCountry"
                                    << QStringList{"List", "line1", "tFind", "line2", "YNew", "tDrop", "tModify", "line3", "tExp", "line4", "tHelp", "tQuit"};
    }
    void toolbarButtons()
    {
        QFETCH(QString, window);
        QFETCH(QStringList, shown);
        // Declared before the window so that it is destroyed after it. Messages raised while the
        // window closes or is torn down still reach the recorder and don't open a real box that
        // would wait for a click.
        test::MessageRecorder rec;
        std::unique_ptr<QDialog> w;
        if (window == u"frmStandardCode")
            w = std::make_unique<frmStandardCode>();
        else if (window == u"frmExchangeRate")
            w = std::make_unique<frmExchangeRate>();
        else if (window == u"FrmPort")
            w = std::make_unique<FrmPort>();
        else if (window == u"frmLane")
            w = std::make_unique<frmLane>();
        else
            w = std::make_unique<frmCountry>();
        w->show();
        // The window is known here only as a QDialog, so its toolbar is looked up by object name.
        // Tests that hold the concrete type use the Toolbar1 member directly.
        auto *bar = w->findChild<BaseDataToolbar *>(QStringLiteral("Toolbar1"));
        QVERIFY(bar);
        QCOMPARE(bar->visibleKeys(), shown);
        QCOMPARE(bar->button(QStringLiteral("YNew"))->text(), QStringLiteral("添加(A)"));
        // Checked in every window although only frmStandardCode is expected to show tQuit1. A
        // hidden button still exists and can be pressed, which commonButtons makes use of.
        QCOMPARE(bar->button(QStringLiteral("tQuit1"))->toolTip(), QStringLiteral("退出"));
        QVERIFY(rec.isEmpty());
        // Every button shown takes the Alt letter its caption names.
        QCOMPARE(test::toolButtonsWithoutLetter(w.get()), QStringList());
        w->activateWindow();
        // Qt delivers shortcut keys to the active window only. Without this wait, Alt+H could be
        // sent before the window system has activated the dialog, and it would be lost.
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        QSignalSpy pressed(bar, &BaseDataToolbar::ButtonClick);
        QTest::keyClick(w.get(), Qt::Key_H, Qt::AltModifier);
        // The count is compared before the argument is read, because first() on an empty spy is
        // not allowed. It also shows that one key press gives one click and not two.
        QCOMPARE(pressed.count(), 1);
        QCOMPARE(pressed.first().first().toString(), QStringLiteral("tHelp"));
        // The help message raised by Alt+H is expected here, so it is dropped and not checked.
        rec.clear();
    }

    // 帮助 says what the window is for, 导出 writes the list and says so,
    // 退出 closes the window.
    void commonButtons_data() { toolbarButtons_data(); }
    // Runs on the table of toolbarButtons and fetches only the window name; the "shown" column
    // goes unused. A window added to that table is covered here as well.
    void commonButtons()
    {
        QFETCH(QString, window);
        test::MessageRecorder rec;
        std::unique_ptr<QDialog> w;
        if (window == u"frmStandardCode")
            w = std::make_unique<frmStandardCode>();
        else if (window == u"frmExchangeRate")
            w = std::make_unique<frmExchangeRate>();
        else if (window == u"FrmPort")
            w = std::make_unique<FrmPort>();
        else if (window == u"frmLane")
            w = std::make_unique<frmLane>();
        else
            w = std::make_unique<frmCountry>();
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        auto *bar = w->findChild<BaseDataToolbar *>(QStringLiteral("Toolbar1"));
        rec.clear();
        bar->click(QStringLiteral("tHelp"));
        QCOMPARE(rec.texts().size(), 1);
        // Only the full-width colon and the title are checked, so the wording of a help text may
        // change without breaking the test as long as it keeps the "name：purpose" form.
        QVERIFY(rec.texts().first().contains(u'：'));
        QCOMPARE(rec.last().title, w->windowTitle());

        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("list.xlsx"));
        // Stands in for the save dialog and returns the prepared path. The lambda holds path by
        // reference, so the hook must be gone before path leaves scope.
        grid::setSaveFileHook([&path](QWidget *, const QString &, const QString &, const QString &) { return path; });
        // Pretends that the exported file was opened, so no spreadsheet program starts. The
        // earlier hook is returned by the call and kept for restoring.
        const auto previousOpen = grid::setOpenFileHook([](const QString &) { return true; });
        rec.clear();
        bar->click(QStringLiteral("tExp"));
        // Both hooks are put back before the checks and not after them. A failing QVERIFY returns
        // from the test at once and would otherwise leave a hook behind that refers to a destroyed
        // path.
        grid::setSaveFileHook({});
        grid::setOpenFileHook(previousOpen);
        QVERIFY(QFileInfo::exists(path));
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("导出完成！")});

        rec.clear();
        // Nothing was typed, so the window has to close without the question about unsaved data.
        // The check for an empty recorder below covers that.
        bar->click(QStringLiteral("tQuit1"));
        QVERIFY(!w->isVisible());
        QVERIFY2(rec.isEmpty(), qPrintable(rec.texts().join(u'|')));
    }

    // 显示 shows the rows as stored now.
    void listShowsStoredRows()
    {
        test::MessageRecorder rec;
        frmLane w;
        // The list is filled when the window is built, and the lane is inserted only afterwards.
        // If it shows up later, that is the work of the List button and not of the first load.
        QCOMPARE(rowOf(w.DataGrid1, QStringLiteral("LineID"), QStringLiteral("NEWL")), 0);
        // Flag 0 matters here: the lane list leaves out rows with another flag, as
        // laneListAddAndDelete shows, and the new lane would not appear even after a correct
        // reload.
        QVERIFY(exec(QStringLiteral("INSERT INTO inf_lane (lineid, cname, flag, pageorder, pagevisable) "
                                    "VALUES ('NEWL', '新航线', 0, 0, 1)")));
        w.Toolbar1->click(QStringLiteral("List"));
        QVERIFY(rowOf(w.DataGrid1, QStringLiteral("LineID"), QStringLiteral("NEWL")) > 0);
        QVERIFY(exec(QStringLiteral("DELETE FROM inf_lane WHERE lineid = 'NEWL'")));
        QVERIFY2(rec.isEmpty(), qPrintable(rec.texts().join(u'|')));
    }

    void standardCodeTypesAndLabel()
    {
        test::MessageRecorder rec;
        frmStandardCode w;
        QCOMPARE(w.tvwOrg->topLevelItemCount(), 1);
        // The tree has a single root with one child for each code type. While the root is
        // selected, the grid holds the details of every type together, which is what the next
        // comparison counts.
        QCOMPARE(w.tvwOrg->topLevelItem(0)->childCount(), count(QStringLiteral("SELECT count(*) FROM inf_standardcode")));
        QCOMPARE(w.Adodc1->rowCount(), count(QStringLiteral("SELECT count(*) FROM inf_standardcodedetail")));
        // The root refuses an addition.
        w.Toolbar1->click(QStringLiteral("YNew"));
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("请选择具体代码类型后再行增加！")});
        QCOMPARE(w.Adodc1->hasPending(), false);
        QVERIFY(w.selectType(QStringLiteral("PackKind")));
        // The label joins the type's name and its append value in square brackets: 件数单位 with PKG
        // gives 件数单位[PKG].
        QCOMPARE(w.lblDesc->text(), QStringLiteral("业务标准代码：件数单位[PKG]"));
        QCOMPARE(column(w.DataGrid1, QStringLiteral("CodeValue")).size(), 6);
        // Clears the append value so that the brackets have nothing to hold. The expected label
        // then ends after 银行, without an empty pair "[]".
        QVERIFY(exec(QStringLiteral("UPDATE inf_standardcode SET appendvalue = NULL WHERE codetype = 'Bank'")));
        // A second window is built after the update so that it reads the changed type and not what
        // the first one has already loaded.
        frmStandardCode again;
        QVERIFY(again.selectType(QStringLiteral("Bank")));
        QCOMPARE(again.lblDesc->text(), QStringLiteral("业务标准代码：银行"));
        // An empty type selects the root again, and the label falls back to its bare title without
        // a colon.
        QVERIFY(again.selectType(QString()));
        QCOMPARE(again.lblDesc->text(), QStringLiteral("业务标准代码"));
    }

    void standardCodeAddRefusesDuplicateAndDeletes()
    {
        test::MessageRecorder rec;
        frmStandardCode w;
        QVERIFY(w.selectType(QStringLiteral("FeeUnit")));
        w.Toolbar1->click(QStringLiteral("YNew"));
        // A new row is put at the end, so the row count right after the press is its number. The
        // other tests find their added row in the same way.
        const int row = w.Adodc1->rowCount();
        QVERIFY(typeCell(w.DataGrid1, row, QStringLiteral("CodeValue"), QStringLiteral("公斤")));
        QVERIFY(typeCell(w.DataGrid1, row, QStringLiteral("CodeDesc"), QStringLiteral("按重量")));
        QVERIFY(typeCell(w.DataGrid1, row, QStringLiteral("AppendValue"), QStringLiteral("05")));
        // In this window and in the lane window tModify writes the pending rows. In the port and
        // country windows the same key opens the entry dialog, so the key alone doesn't say what
        // will happen.
        w.Toolbar1->click(QStringLiteral("tModify"));
        QVERIFY(rec.isEmpty());
        // Written under the type, live, so the live lists offer it.
        QCOMPARE(one(QStringLiteral("SELECT codedesc FROM inf_standardcodedetail WHERE codetype = 'FeeUnit' AND codevalue = '公斤' "
                                    "AND yx = 1 AND delflag = 0")),
                 QStringLiteral("按重量"));
        // The same text again in the type is refused, new or renamed.
        w.Toolbar1->click(QStringLiteral("YNew"));
        QVERIFY(typeCell(w.DataGrid1, w.Adodc1->rowCount(), QStringLiteral("CodeValue"), QStringLiteral("箱")));
        w.Toolbar1->click(QStringLiteral("tModify"));
        QCOMPARE(rec.count(), 1);
        QVERIFY(rec.lastText().contains(QStringLiteral("箱")));
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM inf_standardcodedetail WHERE codetype = 'FeeUnit' AND codevalue = '箱'")), 1);
        // The refused row is still pending in the grid. It is taken out here, with a callback that
        // agrees at once, so that the rename below is the only change left to write.
        w.Adodc1->deleteRow(w.Adodc1->rowCount(), [](core::Record &) { return true; });
        rec.clear();
        const int ton = rowOf(w.DataGrid1, QStringLiteral("CodeValue"), QStringLiteral("吨"));
        // Renames the stored 吨 to 票, a text already used in this type. The write must fail and the
        // old value must still be in the database, which the count of 1 for 吨 confirms.
        QVERIFY(typeCell(w.DataGrid1, ton, QStringLiteral("CodeValue"), QStringLiteral("票")));
        QVERIFY(!w.Adodc1->writePending());
        QCOMPARE(rec.count(), 1);
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM inf_standardcodedetail WHERE codetype = 'FeeUnit' AND codevalue = '吨'")), 1);
        // Typing the old text back removes the conflict. The next save must then go through
        // silently, so an earlier refusal doesn't keep blocking the row.
        QVERIFY(typeCell(w.DataGrid1, ton, QStringLiteral("CodeValue"), QStringLiteral("吨")));
        rec.clear();
        w.Toolbar1->click(QStringLiteral("tModify"));
        QVERIFY2(rec.isEmpty(), qPrintable(rec.texts().join(u'|')));
        // The same text under another type is allowed.
        QVERIFY(exec(QStringLiteral("INSERT INTO inf_standardcodedetail (codetype, codevalue) VALUES ('A1002', '公斤')")));

        // Delete asks with the value and description; only Yes deletes.
        const int kg = rowOf(w.DataGrid1, QStringLiteral("CodeValue"), QStringLiteral("公斤"));
        QVERIFY(kg > 0);
        // Delete works on the active row, so the row has to be made active before the press.
        w.DataGrid1->setActiveCell(1, kg);
        // The question is answered while click is still running, so its answer must be queued
        // before the press.
        rec.queueAnswer(ui::Answer::No);
        w.Toolbar1->click(QStringLiteral("tDrop"));
        // The question joins the value and the description without a separator: 公斤 and 按重量 read as
        // 公斤按重量.
        QCOMPARE(rec.lastText(), QStringLiteral("是否删除此信息（公斤按重量）？"));
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM inf_standardcodedetail WHERE codetype = 'FeeUnit' AND codevalue = '公斤'")), 1);
        // The row is looked up again and not reused from before, so the test doesn't depend on the
        // grid keeping its row numbers after a declined delete.
        w.DataGrid1->setActiveCell(1, rowOf(w.DataGrid1, QStringLiteral("CodeValue"), QStringLiteral("公斤")));
        rec.queueAnswer(ui::Answer::Yes);
        w.Toolbar1->click(QStringLiteral("tDrop"));
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM inf_standardcodedetail WHERE codetype = 'FeeUnit' AND codevalue = '公斤'")), 0);
        QCOMPARE(rowOf(w.DataGrid1, QStringLiteral("CodeValue"), QStringLiteral("公斤")), 0);
    }

    void exchangeRateNeedsRight_data()
    {
        QTest::addColumn<QString>("button");
        QTest::newRow("添加") << "YNew";
        QTest::newRow("删除") << "tDrop";
        QTest::newRow("保存") << "CmdOk";
        // "Save" is no key of the main toolbar. The test turns it into the 确定 action of the second
        // toolbar, which sets the base currency.
        QTest::newRow("确定") << "Save";
    }
    void exchangeRateNeedsRight()
    {
        QFETCH(QString, button);
        loginAs(QStringLiteral("B_NONE"));
        test::MessageRecorder rec;
        frmExchangeRate w;
        const int rates = w.Adodc1->rowCount();
        w.DataGrid1->setActiveCell(1, 1);
        if (button == u"Save") {
            // The entries of the chooser end with the currency code, so a match at the end finds
            // USD whatever stands before it. Picking a currency other than the present base makes
            // the press a real change that has to be refused.
            w.cboStandardCur->setCurrentIndex(w.cboStandardCur->findText(QStringLiteral("USD"), Qt::MatchEndsWith));
            w.Toolbar2->actions().first()->trigger();
        } else {
            w.Toolbar1->click(button);
        }
        // The whole list is compared, so a question or a second message besides the refusal would
        // fail as well.
        QCOMPARE(rec.texts(), QStringList{core::kNoRightText});
        QCOMPARE(w.Adodc1->rowCount(), rates);
        QCOMPARE(one(QStringLiteral("SELECT curid FROM inf_currencykind WHERE standardcur = 1")), QStringLiteral("CNY"));
    }

    void exchangeRateNewRate()
    {
        test::MessageRecorder rec;
        frmExchangeRate w;
        w.show();
        QApplication::setActiveWindow(&w);
        // The toolbar serves two grids, and the focus decides which one a press applies to. The
        // rate grid needs the focus before 添加, and a widget gets it only in the active window,
        // hence the activation above.
        w.DataGrid1->setFocus();
        const int before = count(QStringLiteral("SELECT count(*) FROM inf_exchangerate"));
        w.Toolbar1->click(QStringLiteral("YNew"));
        const int row = w.Adodc1->rowCount();
        QCOMPARE(w.Adodc1->isNewRow(row), true);
        const QDate today = QDate::currentDate();
        // A new rate starts with defaults: a norm of 100, valid from today until tomorrow. Only
        // the two currencies and the rate have to be typed.
        QCOMPARE(w.DataGrid1->GetText(w.DataGrid1->columnOfField(QStringLiteral("Norm")), row), QStringLiteral("100"));
        QCOMPARE(w.Adodc1->text(row, QStringLiteral("InureDate")), today.toString(QStringLiteral("yyyy-MM-dd")));
        QCOMPARE(w.Adodc1->text(row, QStringLiteral("LapseDate")), today.addDays(1).toString(QStringLiteral("yyyy-MM-dd")));
        QVERIFY(typeCell(w.DataGrid1, row, QStringLiteral("YCur"), QStringLiteral("USD")));
        QVERIFY(typeCell(w.DataGrid1, row, QStringLiteral("SCur"), QStringLiteral("CNY")));
        QVERIFY(typeCell(w.DataGrid1, row, QStringLiteral("RateofExchange"), QStringLiteral("712.5")));
        // A refused value keeps the old one.
        QVERIFY(typeCell(w.DataGrid1, row, QStringLiteral("Norm"), QStringLiteral("abc")));
        // Typing "abc" into a numeric column is dropped with one message and the default 100
        // remains. The recorder is then cleared so that the save below can be checked for silence.
        QCOMPARE(w.Adodc1->text(row, QStringLiteral("Norm")), QStringLiteral("100"));
        QCOMPARE(rec.count(), 1);
        rec.clear();
        w.Toolbar1->click(QStringLiteral("CmdOk"));
        QVERIFY2(rec.isEmpty(), qPrintable(rec.texts().join(u'|')));
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM inf_exchangerate")), before + 1);
        // Saved, the rate shows as typed, and its columns are numbers (exported as numbers).
        const int rateCol = w.DataGrid1->columnOfField(QStringLiteral("RateofExchange"));
        QCOMPARE(w.DataGrid1->GetText(rateCol, row), QStringLiteral("712.5"));
        QCOMPARE(w.DataGrid1->GetText(w.DataGrid1->columnOfField(QStringLiteral("Norm")), row), QStringLiteral("100"));
        QCOMPARE(w.DataGrid1->colCellType(rateCol), spread::CellType::Float);
        QCOMPARE(w.DataGrid1->colCellType(w.DataGrid1->columnOfField(QStringLiteral("Norm"))), spread::CellType::Integer);
        QCOMPARE(w.DataGrid1->colCellType(w.DataGrid1->columnOfField(QStringLiteral("YCur"))), spread::CellType::Edit);
        // Valid on the day and the next, no longer.
        const QString rate = QStringLiteral("SELECT rate FROM vw_exchgrate WHERE ycur = 'USD' AND scur = 'CNY' AND ? BETWEEN inuredate AND lapsedate "
                                            "AND lapsedate - inuredate = 1");
        // The rate is quoted for an amount of Norm, so the view gives 712.5 / 100 = 7.125. It must
        // be found for both days of the period, and the day after tomorrow must yield no row.
        QCOMPARE(one(rate, {today}).toDouble(), 7.125);
        QCOMPARE(one(rate, {today.addDays(1)}).toDouble(), 7.125);
        QVERIFY(!core::Db().scalar(rate, {today.addDays(2)}).isValid());
    }

    void exchangeRateRefusesOverlap_data()
    {
        QTest::addColumn<QString>("inure");
        QTest::addColumn<QString>("lapse");
        QTest::addColumn<QString>("message");
        // The stored period is 2030-01-01 to 2030-06-30, and both end days belong to it. An entry
        // that ends on 2030-01-01 therefore overlaps, while one that starts on 2030-07-01 does
        // not.
        const QString overlap = QStringLiteral("源币种AUD到宿币种CNY的汇率有效期与已有的 2030-01-01 至 2030-06-30 重叠，请修改生效日期或失效日期！");
        QTest::newRow("inside") << "2030-02-01" << "2030-03-01" << overlap;
        QTest::newRow("across the end") << "2030-06-01" << "2030-12-31" << overlap;
        QTest::newRow("across the start") << "2029-12-01" << "2030-01-01" << overlap;
        QTest::newRow("around") << "2029-01-01" << "2031-01-01" << overlap;
        QTest::newRow("the day after") << "2030-07-01" << "2030-12-31" << "";
        QTest::newRow("the day before") << "2029-01-01" << "2029-12-31" << "";
        QTest::newRow("ends before it starts") << "2030-09-01" << "2030-08-01" << "失效日期不能早于生效日期！";
        // No start or no end: open on that side.
        QTest::newRow("open end across") << "2030-06-01" << "" << overlap;
        QTest::newRow("open start into") << "" << "2030-01-01" << overlap;
        QTest::newRow("open start before") << "" << "2029-12-31" << "";
        QTest::newRow("open end after") << "2030-07-01" << "" << "";
    }
    void exchangeRateRefusesOverlap()
    {
        QFETCH(QString, inure);
        QFETCH(QString, lapse);
        QFETCH(QString, message);
        // Every data row uses the same database, so rates accepted earlier must go first. "the day
        // after" stores a period from 2030-07-01, and "open end after", which starts on that same
        // day, would otherwise be refused because of it.
        QVERIFY(exec(QStringLiteral("DELETE FROM inf_exchangerate WHERE ycur = 'AUD'")));
        QVERIFY(exec(QStringLiteral("INSERT INTO inf_exchangerate (ycur, scur, norm, rateofexchange, inuredate, lapsedate) "
                                    "VALUES ('AUD', 'CNY', 100, 470, '2030-01-01', '2030-06-30'), "
                                    "('AUD', 'USD', 100, 66, '2030-01-01', '2030-06-30')")));
        test::MessageRecorder rec;
        frmExchangeRate w;
        w.show();
        QApplication::setActiveWindow(&w);
        w.DataGrid1->setFocus();
        w.Toolbar1->click(QStringLiteral("YNew"));
        const int row = w.Adodc1->rowCount();
        QVERIFY(typeCell(w.DataGrid1, row, QStringLiteral("YCur"), QStringLiteral("AUD")));
        QVERIFY(typeCell(w.DataGrid1, row, QStringLiteral("SCur"), QStringLiteral("CNY")));
        QVERIFY(typeCell(w.DataGrid1, row, QStringLiteral("RateofExchange"), QStringLiteral("480")));
        // A new row already carries today and tomorrow as its dates. Typing an empty text clears
        // the default, and this is how the open-start and open-end cases arise.
        QVERIFY(typeCell(w.DataGrid1, row, QStringLiteral("InureDate"), inure));
        QVERIFY(typeCell(w.DataGrid1, row, QStringLiteral("LapseDate"), lapse));
        w.Toolbar1->click(QStringLiteral("CmdOk"));
        // Counts only AUD to CNY, so the AUD to USD rate inserted above is left out. There is one
        // row before the save, and two after it when the entry is accepted.
        const int stored = count(QStringLiteral("SELECT count(*) FROM inf_exchangerate WHERE ycur = 'AUD' AND scur = 'CNY'"));
        if (message.isEmpty()) {
            QVERIFY2(rec.isEmpty(), qPrintable(rec.texts().join(u'|')));
            QCOMPARE(stored, 2);
            return;
        }
        QCOMPARE(rec.texts(), QStringList{message});
        QCOMPARE(stored, 1);
        QVERIFY(w.Adodc1->isNewRow(row)); // the row stays, as typed
        QCOMPARE(w.Adodc1->text(row, QStringLiteral("InureDate")), inure);

        // The server refuses the same overlap from any other writer.
        const auto day = [](const QString &t) {
            // An empty date becomes a null value of type QDate, which is bound as SQL NULL and
            // means open on that side. An empty string in its place could not be cast to a date.
            return t.isEmpty() ? QVariant(QMetaType::fromType<QDate>()) : QVariant(QDate::fromString(t, Qt::ISODate));
        };
        // Goes past the window straight to the table. It runs for the entry that ends before it
        // starts as well, so the server has to refuse that one too and not just overlaps.
        QVERIFY(!core::Db().execute(QStringLiteral("INSERT INTO inf_exchangerate (ycur, scur, norm, rateofexchange, inuredate, lapsedate) "
                                                   "VALUES ('AUD', 'CNY', 100, 480, ?::date, ?::date)"),
                                    {day(inure), day(lapse)}));
    }

    // A rate entry without its rate would be the one the conversion takes
    // for its days, converting nothing: refused in words, nothing stored.
    void exchangeRateRefusesEmptyRate_data()
    {
        QTest::addColumn<QString>("rate");
        QTest::addColumn<QString>("message");
        QTest::newRow("empty") << "" << "比率必须是大于0的数字！";
        QTest::newRow("zero") << "0" << "比率必须是大于0的数字！";
        QTest::newRow("a rate") << "480" << "";
    }
    void exchangeRateRefusesEmptyRate()
    {
        QFETCH(QString, rate);
        QFETCH(QString, message);
        // The rate accepted in the last data row would stay in the table and spoil the count in a
        // repeated run, so the test begins by removing what belongs to NZD.
        QVERIFY(exec(QStringLiteral("DELETE FROM inf_exchangerate WHERE ycur = 'NZD'")));
        test::MessageRecorder rec;
        frmExchangeRate w;
        w.show();
        QApplication::setActiveWindow(&w);
        w.DataGrid1->setFocus();
        w.Toolbar1->click(QStringLiteral("YNew"));
        const int row = w.Adodc1->rowCount();
        QVERIFY(typeCell(w.DataGrid1, row, QStringLiteral("YCur"), QStringLiteral("NZD")));
        QVERIFY(typeCell(w.DataGrid1, row, QStringLiteral("SCur"), QStringLiteral("CNY")));
        // In the "empty" case nothing is typed at all, so the rate keeps whatever a new row starts
        // with. That must be refused just like a typed 0.
        if (!rate.isEmpty())
            QVERIFY(typeCell(w.DataGrid1, row, QStringLiteral("RateofExchange"), rate));
        QVERIFY(typeCell(w.DataGrid1, row, QStringLiteral("InureDate"), QStringLiteral("2030-01-01")));
        QVERIFY(typeCell(w.DataGrid1, row, QStringLiteral("LapseDate"), QString()));
        w.Toolbar1->click(QStringLiteral("CmdOk"));
        // Joining an empty message list gives an empty string, so this one comparison covers both
        // outcomes: the exact refusal, or silence when no message is expected.
        QCOMPARE(rec.texts().join(u'|'), message);
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM inf_exchangerate WHERE ycur = 'NZD'")), message.isEmpty() ? 1 : 0);
    }

    void baseCurrencyDeleteAndSwitch()
    {
        test::MessageRecorder rec;
        frmExchangeRate w;
        w.show();
        QApplication::setActiveWindow(&w);
        QCOMPARE(frmExchangeRate::codeOfItem(w.cboStandardCur->currentText()), QStringLiteral("CNY"));
        // With the focus in the currency grid, tDrop applies to the currencies and not to the
        // rates.
        w.DataGrid2->setFocus();
        w.DataGrid2->setActiveCell(1, rowOf(w.DataGrid2, QStringLiteral("CurID"), QStringLiteral("CNY")));
        // The grid shows the base-currency mark as 是, while the table stores it as 1. The check
        // also makes sure that the active row really is the base currency before the delete is
        // tried.
        QCOMPARE(w.DataGrid2->GetText(w.DataGrid2->columnOfField(QStringLiteral("StandardCur")), w.Adodc2->currentRow()),
                 QStringLiteral("是"));
        w.Toolbar1->click(QStringLiteral("tDrop"));
        // The base currency is refused outright and no question comes first, which is why no
        // answer was queued.
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("要删除本位币需先设置别的币种做为本位币！")});
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM inf_currencykind WHERE curid = 'CNY'")), 1);

        // Pressing 确定 with an empty chooser does nothing.
        rec.clear();
        w.cboStandardCur->setCurrentIndex(-1);
        w.Toolbar2->actions().first()->trigger();
        QVERIFY(rec.isEmpty());

        // A failing second statement leaves the base currency as it was.
        QVERIFY(exec(QStringLiteral("CREATE FUNCTION t_refuse_usd() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
                                    "IF NEW.curid = 'USD' AND NEW.standardcur = 1 THEN RAISE EXCEPTION 'refused'; END IF; "
                                    "RETURN NEW; END $$")));
        QVERIFY(exec(QStringLiteral("CREATE TRIGGER t_refuse_usd BEFORE UPDATE ON inf_currencykind FOR EACH ROW "
                                    "EXECUTE FUNCTION t_refuse_usd()")));
        w.fillStandardCur();
        w.cboStandardCur->setCurrentIndex(w.cboStandardCur->findText(QStringLiteral("USD"), Qt::MatchEndsWith));
        w.Toolbar2->actions().first()->trigger();
        QCOMPARE(rec.count(), 1);
        QVERIFY(rec.lastText().contains(QStringLiteral("refused")));
        // string_agg lists every currency marked as base. A half-done switch would show up as an
        // empty text or as two codes, where a simple lookup might hide the second one.
        QCOMPARE(one(QStringLiteral("SELECT string_agg(curid::text, ',') FROM inf_currencykind WHERE standardcur = 1")), QStringLiteral("CNY"));
        // The trigger has to go before the next attempt, which makes the same switch and would be
        // refused again. The function that remains has no effect without a trigger calling it.
        QVERIFY(exec(QStringLiteral("DROP TRIGGER t_refuse_usd ON inf_currencykind")));

        // Switched: exactly one base currency, and the old one can go.
        rec.clear();
        w.fillStandardCur();
        w.cboStandardCur->setCurrentIndex(w.cboStandardCur->findText(QStringLiteral("USD"), Qt::MatchEndsWith));
        w.Toolbar2->actions().first()->trigger();
        QVERIFY2(rec.isEmpty(), qPrintable(rec.texts().join(u'|')));
        QCOMPARE(one(QStringLiteral("SELECT string_agg(curid::text, ',') FROM inf_currencykind WHERE standardcur = 1")), QStringLiteral("USD"));
        QCOMPARE(frmExchangeRate::codeOfItem(w.cboStandardCur->currentText()), QStringLiteral("USD"));
        w.DataGrid2->setFocus();
        w.DataGrid2->setActiveCell(1, rowOf(w.DataGrid2, QStringLiteral("CurID"), QStringLiteral("CNY")));
        rec.queueAnswer(ui::Answer::Yes);
        w.Toolbar1->click(QStringLiteral("tDrop"));
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("删除币种（CNY人民币）？")});
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM inf_currencykind WHERE curid = 'CNY'")), 0);
        // The chooser must lose the deleted currency too, or it would still offer a code that no
        // longer exists as the base. One entry for each currency row shows that both lists agree.
        QCOMPARE(w.cboStandardCur->count(), w.Adodc2->rowCount());

        // With the focus elsewhere the rate list is the one asked about.
        rec.clear();
        // Neither grid has the focus now, so the rate list is the fallback. The answer No keeps
        // the rate, since only the wording of the question matters here.
        w.cboStandardCur->setFocus();
        w.DataGrid1->setActiveCell(1, 1);
        rec.queueAnswer(ui::Answer::No);
        w.Toolbar1->click(QStringLiteral("tDrop"));
        QVERIFY(rec.lastText().startsWith(QStringLiteral("删除汇率（源：")));
    }

    // A value a grid refuses is named as the grid's head names its column,
    // not by the record's own caption: every text column whose head differs.
    void refusalsNameTheGridsCaptions_data()
    {
        QTest::addColumn<QString>("editor");
        QTest::newRow("standard codes") << "frmStandardCode";
        QTest::newRow("currencies") << "frmExchangeRate";
    }
    void refusalsNameTheGridsCaptions()
    {
        QFETCH(QString, editor);
        std::unique_ptr<QDialog> w;
        BoundGrid *bound = nullptr;
        if (editor == u"frmStandardCode") {
            auto *e = new frmStandardCode;
            w.reset(e);
            QVERIFY(e->selectType(QStringLiteral("PackKind")));
            bound = e->Adodc1;
        } else {
            auto *e = new frmExchangeRate;
            w.reset(e);
            bound = e->Adodc2;
        }
        spread::SpreadGrid *g = bound->grid();
        // The column definitions are taken from the record of row 1, so at least one row has to be
        // there.
        QVERIFY(bound->rowCount() > 0);
        const core::TableDef &def = bound->record(1)->table();
        int checked = 0;
        for (int col = 1; col <= g->MaxCols(); ++col) {
            // Asks the table for the field behind the grid column. A negative index means that the
            // column has no field in the table and so no caption to compare. Hidden and locked
            // columns are skipped because nobody can type into them.
            const int i = def.indexOf(g->DataField(col));
            if (i < 0 || g->ColHidden(col) || g->isLocked(col, 1))
                continue;
            const core::TableDef::Column &c = def.columns[size_t(i)];
            const QString head = g->headerText(col, 0).trimmed();
            // Only a text column with a length limit can be made to refuse a text for being too
            // long. Where the head and the caption are the same, the message could not show which
            // of the two names was used, so such columns prove nothing.
            if (!core::isCharacterType(c.type) || c.length <= 0 || head == c.caption)
                continue;
            test::MessageRecorder rec;
            // One character more than the column holds: a length of 20 gets 21 letters. The
            // recorder is new for each column, so the count of 1 below belongs to this refusal
            // alone.
            typeCell(g, 1, c.name, QString(c.length + 1, QLatin1Char('x')));
            QCOMPARE(rec.count(), 1);
            QVERIFY2(rec.lastText().startsWith(QStringLiteral("错误数据,") + head), qPrintable(rec.lastText()));
            QVERIFY2(!rec.lastText().contains(c.caption), qPrintable(rec.lastText()));
            ++checked;
        }
        // The loop skips many columns, and if it skipped them all the test would pass without
        // having checked anything. This makes that a failure.
        QVERIFY(checked > 0);
    }

    void closingWithPendingEditAsks_data()
    {
        QTest::addColumn<QString>("editor");
        QTest::addColumn<int>("answer");
        for (const char *editor : {"frmStandardCode", "frmLane", "frmExchangeRate"}) {
            // The answer travels as an int because a test column needs a type known to Qt's
            // meta-type system. The test turns it back into ui::Answer.
            QTest::newRow(qPrintable(QStringLiteral("%1 cancel").arg(QLatin1String(editor)))) << editor << int(ui::Answer::Cancel);
            QTest::newRow(qPrintable(QStringLiteral("%1 no").arg(QLatin1String(editor)))) << editor << int(ui::Answer::No);
            QTest::newRow(qPrintable(QStringLiteral("%1 yes").arg(QLatin1String(editor)))) << editor << int(ui::Answer::Yes);
        }
    }
    void closingWithPendingEditAsks()
    {
        QFETCH(QString, editor);
        QFETCH(int, answer);
        // Each editor: its window, the grid edited, the row's key, the field
        // typed into and the statement that reads the stored value back.
        std::unique_ptr<QDialog> w;
        BoundGrid *bound = nullptr;
        QString keyField, key, field, stored;
        if (editor == u"frmStandardCode") {
            auto *e = new frmStandardCode;
            w.reset(e);
            QVERIFY(e->selectType(QStringLiteral("PackKind")));
            bound = e->Adodc1;
            keyField = QStringLiteral("CodeValue");
            // The key is taken from whatever row comes first and not from a fixed code, so the
            // test works with any sorting or stored rows. The statement below then reads back
            // exactly this row.
            key = e->Adodc1->text(1, keyField);
            field = QStringLiteral("CodeDesc");
            stored = QStringLiteral("SELECT coalesce(codedesc, '') FROM inf_standardcodedetail WHERE codetype = 'PackKind' AND codevalue = ?");
        } else if (editor == u"frmLane") {
            auto *e = new frmLane;
            w.reset(e);
            bound = e->Adodc1;
            keyField = QStringLiteral("LineID");
            key = e->Adodc1->text(1, keyField);
            field = QStringLiteral("CName");
            stored = QStringLiteral("SELECT coalesce(cname, '') FROM inf_lane WHERE lineid = ?");
        } else {
            auto *e = new frmExchangeRate;
            w.reset(e);
            bound = e->Adodc2;
            keyField = QStringLiteral("CurID");
            key = e->Adodc2->text(1, keyField);
            field = QStringLiteral("CName");
            stored = QStringLiteral("SELECT coalesce(cname, '') FROM inf_currencykind WHERE curid = ?");
        }
        QVERIFY(!key.isEmpty());
        const QString before = one(stored, {key});
        // Adding a character to the stored text makes sure that the new text differs from the old
        // one. Typing the same text might not count as a change, and closing would then ask
        // nothing.
        const QString typed = before + QStringLiteral("改");
        w->show();
        // Row 1 is made current before the typing, as leaving a changed row writes it. A move
        // afterwards could leave nothing pending, and the question would not come.
        bound->setCurrentRow(1);
        QVERIFY(typeCell(bound->grid(), 1, field, typed));
        QVERIFY(bound->hasPending());
        test::MessageRecorder rec;
        rec.queueAnswer(ui::Answer(answer));
        w->close();
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("系统提示：有部分数据修改后未保存，是否保存？")});
        if (ui::Answer(answer) == ui::Answer::Cancel) {
            QVERIFY(w->isVisible());
            QCOMPARE(bound->text(1, field), typed); // the edit stays
            QCOMPARE(one(stored, {key}), before);
            return;
        }
        QVERIFY(!w->isVisible());
        // Yes writes the typed text and No leaves the stored one; both close the window.
        QCOMPARE(one(stored, {key}), ui::Answer(answer) == ui::Answer::Yes ? typed : before);
        // Put back for the other rows.
        if (ui::Answer(answer) == ui::Answer::Yes) {
            const QString table = editor == u"frmStandardCode" ? QStringLiteral("UPDATE inf_standardcodedetail SET codedesc = ? WHERE codetype = 'PackKind' AND codevalue = ?")
                                  : editor == u"frmLane"       ? QStringLiteral("UPDATE inf_lane SET cname = ? WHERE lineid = ?")
                                                               : QStringLiteral("UPDATE inf_currencykind SET cname = ? WHERE curid = ?");
            // The reading statement turns NULL into an empty text, so an empty "before" is written
            // back as NULL.
            QVERIFY(exec(table, {before.isEmpty() ? QVariant() : QVariant(before), key}));
        }
    }

    void headerSortBothWays()
    {
        test::MessageRecorder rec;
        frmLane w;
        auto ids = [&] { return column(w.DataGrid1, QStringLiteral("LineID")); };
        QStringList asc = ids();
        // The expected order comes from sorting the same values in the test, so it needs no fixed
        // list of lanes. The descending order is simply its reverse.
        asc.sort();
        QStringList desc = asc;
        std::reverse(desc.begin(), desc.end());
        const int col = w.DataGrid1->columnOfField(QStringLiteral("LineID"));
        // Emits the header's signal directly in place of a mouse click. Header sections count from
        // 0 and grid columns from 1, hence col - 1. The three clicks show that the order
        // alternates: ascending, descending, ascending, with no unsorted state in between.
        emit w.DataGrid1->horizontalHeader()->sectionClicked(col - 1);
        QCOMPARE(ids(), asc);
        emit w.DataGrid1->horizontalHeader()->sectionClicked(col - 1);
        QCOMPARE(ids(), desc);
        emit w.DataGrid1->horizontalHeader()->sectionClicked(col - 1);
        QCOMPARE(ids(), asc);
    }

    void laneListAddAndDelete()
    {
        // Gives one lane another flag so that the list has something to leave out. Without it, the
        // two checks below would pass even if the window read every lane.
        QVERIFY(exec(QStringLiteral("UPDATE inf_lane SET flag = 1 WHERE lineid = 'AFR'")));
        test::MessageRecorder rec;
        frmLane w;
        QCOMPARE(w.Adodc1->rowCount(), count(QStringLiteral("SELECT count(*) FROM inf_lane WHERE flag = 0")));
        QCOMPARE(rowOf(w.DataGrid1, QStringLiteral("LineID"), QStringLiteral("AFR")), 0);
        w.Toolbar1->click(QStringLiteral("YNew"));
        const int row = w.Adodc1->rowCount();
        QVERIFY(typeCell(w.DataGrid1, row, QStringLiteral("LineID"), QStringLiteral("RSE")));
        QVERIFY(typeCell(w.DataGrid1, row, QStringLiteral("CName"), QStringLiteral("红海线")));
        w.Toolbar1->click(QStringLiteral("tModify"));
        QVERIFY2(rec.isEmpty(), qPrintable(rec.texts().join(u'|')));
        // Neither field was typed: a lane added in the window gets flag 0 and pagevisable 1,
        // joined here as "0,1". With another flag it would be missing from the list that just
        // added it.
        QCOMPARE(one(QStringLiteral("SELECT flag || ',' || pagevisable FROM inf_lane WHERE lineid = 'RSE'")), QStringLiteral("0,1"));
        QVERIFY(rowOf(w.DataGrid1, QStringLiteral("LineID"), QStringLiteral("RSE")) > 0);
        // An existing code added again is refused, not turned into a change.
        w.Toolbar1->click(QStringLiteral("YNew"));
        QVERIFY(typeCell(w.DataGrid1, w.Adodc1->rowCount(), QStringLiteral("LineID"), QStringLiteral("RSE")));
        QVERIFY(typeCell(w.DataGrid1, w.Adodc1->rowCount(), QStringLiteral("CName"), QStringLiteral("覆盖")));
        QVERIFY(!w.Adodc1->writePending());
        // Shows that the stored name 红海线 was not replaced by 覆盖. A write that updates when the
        // code exists would pass unnoticed without this check.
        QCOMPARE(one(QStringLiteral("SELECT cname FROM inf_lane WHERE lineid = 'RSE'")), QStringLiteral("红海线"));
        w.Adodc1->deleteRow(w.Adodc1->rowCount(), [](core::Record &) { return true; });
        rec.clear();
        w.DataGrid1->setActiveCell(1, rowOf(w.DataGrid1, QStringLiteral("LineID"), QStringLiteral("RSE")));
        rec.queueAnswer(ui::Answer::Yes);
        w.Toolbar1->click(QStringLiteral("tDrop"));
        QCOMPARE(rec.texts(), (QStringList{QStringLiteral("确定要删除吗？"), QStringLiteral("删除成功！")}));
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM inf_lane WHERE lineid = 'RSE'")), 0);
    }

    // Every editor's grid write and delete asks the editor's right first:
    // a view-only role changes no row and reads one refusal.
    void viewOnlyChangesNothing_data()
    {
        QTest::addColumn<QString>("editor");
        QTest::addColumn<QString>("action");
        for (const char *editor : {"standard code", "lane", "port", "currency", "exchange rate", "country"})
            for (const char *action : {"add", "change", "delete"})
                QTest::newRow(qPrintable(QStringLiteral("%1, %2").arg(QLatin1String(editor), QLatin1String(action))))
                    << QString::fromLatin1(editor) << QString::fromLatin1(action);
    }
    void viewOnlyChangesNothing()
    {
        QFETCH(QString, editor);
        QFETCH(QString, action);
        const QString table = editor == u"standard code" ? QStringLiteral("inf_standardcodedetail")
                              : editor == u"lane"        ? QStringLiteral("inf_lane")
                              : editor == u"port"        ? QStringLiteral("inf_port")
                              : editor == u"country"     ? QStringLiteral("inf_country")
                              : editor == u"currency"    ? QStringLiteral("inf_currencykind")
                                                         : QStringLiteral("inf_exchangerate");
        // A checksum over all rows of the table as text. Sorting the rows first makes it
        // independent of their physical order, so it changes only when a row is added, changed or
        // removed, whichever column is touched.
        const QString snapshot = QStringLiteral("SELECT md5(string_agg(t::text, '|' ORDER BY t::text)) FROM %1 t").arg(table);
        const QString before = one(snapshot);
        loginAs(QStringLiteral("B_VIEW"));
        test::MessageRecorder rec;
        std::unique_ptr<QWidget> w;
        BoundGrid *grid = nullptr;
        QString keyField, textField;
        QVERIFY(openEditor(editor, w, grid, keyField, textField));
        QVERIFY(grid->rowCount() > 0);
        // Norm takes only numbers, so the rate list gets "37". The Chinese text would be refused
        // as bad data there and the rights would not be tested.
        const QString value = editor == u"exchange rate" ? QStringLiteral("37") : QStringLiteral("只读用户");
        rec.clear();
        if (action == u"add") {
            // Refused at the press, as the window's 添加 presses it: no row
            // is there to type into and lose.
            const int rows = grid->rowCount();
            // The lane and standard-code windows are asked through the handler of their buttons.
            // The other editors are asked through the grid's addRow, where 0 means that no row was
            // added.
            if (auto *lane = qobject_cast<frmLane *>(w.get()))
                lane->XComplexDataConsumer_ButtonClick(QStringLiteral("YNew"));
            else if (auto *codes = qobject_cast<frmStandardCode *>(w.get()))
                codes->XComplexDataConsumer_ButtonClick(QStringLiteral("YNew"));
            else
                QCOMPARE(grid->addRow(), 0);
            QCOMPARE(grid->rowCount(), rows);
            QVERIFY(!grid->hasPending());
        } else if (action == u"change") {
            // editCell succeeds here although typing into this cell is refused for the same user,
            // as storedRowsReadOnlyWithoutChangeRight shows. The edit is made this way to get a
            // pending change, so that the write itself has to check the right.
            QVERIFY(grid->editCell(1, textField, value));
            QVERIFY(!grid->writePending());
        } else {
            // The callback agrees at once, so only the missing right can stop the delete.
            QVERIFY(!grid->deleteRow(1, [](core::Record &) { return true; }));
        }
        QCOMPARE(rec.texts(), QStringList{core::kNoRightText});
        // The checksum was taken before the login and before the window was opened, so it covers
        // the whole visit of this user.
        QCOMPARE(one(snapshot), before);
        // The edit stays in the window for a user who may save it.
        if (action == u"change")
            QCOMPARE(grid->text(1, textField), value);
        if (action == u"delete")
            QVERIFY(grid->rowCount() > 0);
    }

    // Typing into a stored row is refused at the press: its cells take no
    // typing for a user without the change right, while a row he adds takes
    // it until it is written. Every editor alike.
    void storedRowsReadOnlyWithoutChangeRight_data()
    {
        QTest::addColumn<QString>("editor");
        QTest::addColumn<QString>("user");
        QTest::addColumn<bool>("change");
        QTest::addColumn<bool>("add");
        // The port and country lists are typed in their dialogs, not in the grid.
        for (const char *editor : {"standard code", "lane", "currency", "exchange rate"}) {
            QTest::newRow(qPrintable(QStringLiteral("%1, all rights").arg(QLatin1String(editor))))
                << QString::fromLatin1(editor) << "B_ALL" << true << true;
            QTest::newRow(qPrintable(QStringLiteral("%1, view only").arg(QLatin1String(editor))))
                << QString::fromLatin1(editor) << "B_VIEW" << false << false;
            QTest::newRow(qPrintable(QStringLiteral("%1, add only").arg(QLatin1String(editor))))
                << QString::fromLatin1(editor) << "B_ADD" << false << true;
        }
    }
    void storedRowsReadOnlyWithoutChangeRight()
    {
        QFETCH(QString, editor);
        QFETCH(QString, user);
        QFETCH(bool, change);
        QFETCH(bool, add);
        loginAs(user);
        test::MessageRecorder rec;
        std::unique_ptr<QWidget> w;
        BoundGrid *grid = nullptr;
        QString keyField, textField;
        QVERIFY(openEditor(editor, w, grid, keyField, textField));
        QVERIFY(grid->rowCount() > 0);
        const QString value = editor == u"exchange rate" ? QStringLiteral("37") : QStringLiteral("改名");
        // The text of row 1 is kept before any typing, because a refused typing has to leave
        // exactly this value.
        const QString stored = grid->text(1, textField);
        // A row added here takes typing (added first: moving off a changed
        // row would write it).
        if (add) {
            const int added = grid->addRow();
            // The new row must not be row 1, which serves below as the stored row. B_ADD needs the
            // two apart: his added row takes the text while row 1 refuses it.
            QVERIFY(added > 1);
            QVERIFY(typeCell(grid->grid(), added, textField, value));
            QCOMPARE(grid->text(added, textField), value);
        }
        // The model's own answer has to match the change right: true for B_ALL, false for B_VIEW
        // and B_ADD. The refusal is silent, so the recorder must stay empty in all three cases.
        QCOMPARE(typeCell(grid->grid(), 1, textField, value), change);
        QCOMPARE(grid->text(1, textField), change ? value : stored);
        QCOMPARE(grid->isDirty(1), change);
        QVERIFY2(rec.isEmpty(), qPrintable(rec.texts().join(u'|')));
    }

    void portDialogAndDeleteNeedRights()
    {
        loginAs(QStringLiteral("B_VIEW"));
        test::MessageRecorder rec;
        FrmPort w;
        const QString before = one(QStringLiteral("SELECT md5(string_agg(t::text, '|' ORDER BY t::text)) FROM inf_port t"));
        w.dGridPort->setActiveCell(1, 1);
        // A Yes is queued so that a question, should one come before the check of the right,
        // doesn't end the delete by itself. Only the last message is compared for the same reason.
        rec.queueAnswer(ui::Answer::Yes);
        w.Toolbar1->click(QStringLiteral("tDrop"));
        QCOMPARE(rec.lastText(), core::kNoRightText);
        QVERIFY(!rec.texts().contains(QStringLiteral("删除成功！")));
        QCOMPARE(one(QStringLiteral("SELECT md5(string_agg(t::text, '|' ORDER BY t::text)) FROM inf_port t")), before);
    }

    // A delete that removed nothing (the row went meanwhile) says so and
    // never reports success.
    void deleteOfVanishedRowSaysSo()
    {
        test::MessageRecorder rec;
        QVERIFY(exec(QStringLiteral("INSERT INTO inf_lane (lineid, cname) VALUES ('GONE', '将被删除')")));
        frmLane w;
        const int row = rowOf(w.DataGrid1, QStringLiteral("LineID"), QStringLiteral("GONE"));
        QVERIFY(row > 0);
        // The row is deleted behind the window's back, after the list has loaded it. The grid
        // still shows it, so the user can select it and confirm a delete that finds nothing.
        QVERIFY(exec(QStringLiteral("DELETE FROM inf_lane WHERE lineid = 'GONE'")));
        w.DataGrid1->setActiveCell(1, row);
        rec.queueAnswer(ui::Answer::Yes);
        w.Toolbar1->click(QStringLiteral("tDrop"));
        QCOMPARE(rec.texts(), (QStringList{QStringLiteral("确定要删除吗？"),
                                           QStringLiteral("该记录已不存在（可能已被其他用户删除），没有删除任何资料。")}));
    }

    // A change of a row another desk deleted meanwhile writes nothing (the
    // row is not added back) and says so; the edit stays in the window.
    void changeOfVanishedRowSaysSo_data()
    {
        QTest::addColumn<QString>("editor");
        for (const char *editor : {"standard code", "lane", "port", "currency", "exchange rate", "country", "port dialog",
                                   "country dialog"})
            QTest::newRow(editor) << QString::fromLatin1(editor);
    }
    void changeOfVanishedRowSaysSo()
    {
        QFETCH(QString, editor);
        const QString gone = QStringLiteral("该记录已不存在（可能已被其他用户删除），没有保存任何修改。");
        struct Table {
            // The table, its key column and an insert that returns the key of the new row. With
            // these three, the same steps serve every editor.
            const char *name, *key, *insert;
        };
        // startsWith covers both "port" and "port dialog", and the last branch takes "country" and
        // "country dialog". The chain depends on its order, since the final entry also takes any
        // name that was not matched before.
        const Table t = editor == u"standard code"
            ? Table{"inf_standardcodedetail", "codeid",
                    "INSERT INTO inf_standardcodedetail (codeid, codetype, codevalue, codedesc) "
                    "VALUES (990001, 'FeeUnit', 'ZZGONE', '将被删除') RETURNING codeid"}
            : editor == u"lane" ? Table{"inf_lane", "lineid", "INSERT INTO inf_lane (lineid, cname) VALUES ('ZZGONE', '将被删除') RETURNING lineid"}
            : editor.startsWith(u"port")
                ? Table{"inf_port", "portid", "INSERT INTO inf_port (portid, cname, ename) VALUES ('ZZGONE', '将被删除', 'GONE') RETURNING portid"}
            : editor == u"currency"
                ? Table{"inf_currencykind", "curid", "INSERT INTO inf_currencykind (curid, cname) VALUES ('ZZG', '将被删除') RETURNING curid"}
            : editor == u"exchange rate"
                ? Table{"inf_exchangerate", "erid",
                        "INSERT INTO inf_exchangerate (ycur, scur, norm, rateofexchange) VALUES ('USD', 'RMB', 100, 1) RETURNING erid"}
                : Table{"inf_country", "couid", "INSERT INTO inf_country (couid, cname) VALUES ('ZZ', '将被删除') RETURNING couid"};
        // Runs the insert and reads the key it returns. That is needed for the exchange rate,
        // where the insert doesn't name the key and the database assigns it.
        const QString key = one(QString::fromLatin1(t.insert));
        QVERIFY(!key.isEmpty());
        // The key is cast to text so that one statement fits numeric keys and text keys alike.
        const QString remaining = QStringLiteral("SELECT count(*) FROM %1 WHERE %2::text = ?").arg(QLatin1String(t.name), QLatin1String(t.key));
        // Called in the middle of an edit, after the window or dialog has read the row. A failing
        // QVERIFY returns only from this lambda, so the test is marked as failed but its remaining
        // steps still run.
        auto removeRow = [&] { QVERIFY(exec(QStringLiteral("DELETE FROM %1 WHERE %2::text = ?").arg(QLatin1String(t.name), QLatin1String(t.key)), {key})); };
        test::MessageRecorder rec;
        if (editor.endsWith(u"dialog")) {
            const bool port = editor == u"port dialog";
            std::unique_ptr<QWidget> list;
            spread::SpreadGrid *shown = nullptr;
            BaseDataToolbar *bar = nullptr;
            if (port) {
                auto *f = new FrmPort;
                list.reset(f);
                shown = f->dGridPort;
                bar = f->Toolbar1;
            } else {
                auto *f = new frmCountry;
                list.reset(f);
                QVERIFY(f->clickNode(QStringLiteral("A")));
                shown = f->sp1;
                bar = f->Toolbar1;
            }
            const int row = rowOf(shown, port ? QStringLiteral("PortID") : QStringLiteral("CouID"), key);
            QVERIFY(row > 0);
            shown->setActiveCell(1, row);
            // Stays empty if the hook doesn't meet the expected dialog, so the comparison after
            // the press also proves that the dialog was opened.
            QString typed;
            ModalAnswer answer([&](QDialog &d) {
                if (auto *m = qobject_cast<FrmPortManage *>(&d)) {
                    // The order is the point of the test: the dialog is already open, the name is
                    // changed, the row disappears, and only then comes the save. The text is read
                    // again afterwards to show that the dialog keeps what was typed.
                    m->ui->txtPortCName->setText(QStringLiteral("改过的名称"));
                    removeRow();
                    m->ui->cmdSave->click();
                    typed = m->ui->txtPortCName->text();
                } else if (auto *a = qobject_cast<frmCountryAdd *>(&d)) {
                    a->txtCouCName->setText(QStringLiteral("改过的名称"));
                    removeRow();
                    a->cmdSave->click();
                    typed = a->txtCouCName->text();
                }
                return 0;
            });
            bar->click(QStringLiteral("tModify"));
            QCOMPARE(typed, QStringLiteral("改过的名称"));
        } else {
            std::unique_ptr<QWidget> w;
            BoundGrid *grid = nullptr;
            QString textField = QStringLiteral("CName");
            if (editor == u"standard code") {
                auto *f = new frmStandardCode;
                w.reset(f);
                QVERIFY(f->selectType(QStringLiteral("FeeUnit")));
                grid = f->Adodc1;
                textField = QStringLiteral("CodeDesc");
            } else if (editor == u"lane") {
                auto *f = new frmLane;
                w.reset(f);
                grid = f->Adodc1;
            } else if (editor == u"port") {
                auto *f = new FrmPort;
                w.reset(f);
                grid = f->adoPort;
            } else if (editor == u"country") {
                auto *f = new frmCountry;
                w.reset(f);
                QVERIFY(f->clickNode(QStringLiteral("A")));
                grid = f->Adodc1;
            } else {
                auto *f = new frmExchangeRate;
                w.reset(f);
                grid = editor == u"currency" ? f->Adodc2 : f->Adodc1;
                if (editor == u"exchange rate")
                    textField = QStringLiteral("Norm");
            }
            int row = 0;
            // Looks for the row by the table's key column in the records and not in the grid
            // cells, because a key such as codeid or erid is not among the columns the tests read
            // there. The loop stops at the first match, and row stays 0 if there is none.
            for (int r = 1; r <= grid->rowCount() && !row; ++r)
                if (grid->record(r)->value(QString::fromLatin1(t.key)).compare(key, Qt::CaseInsensitive) == 0)
                    row = r;
            QVERIFY(row > 0);
            const QString value = editor == u"exchange rate" ? QStringLiteral("37") : QStringLiteral("改过的名称");
            QVERIFY(grid->editCell(row, textField, value));
            removeRow();
            QVERIFY(!grid->writePending());
            QCOMPARE(grid->text(row, textField), value);
        }
        QCOMPARE(rec.texts(), QStringList{gone});
        // The refused change must not bring the row back. A write that inserts when the update
        // finds nothing would leave a count of 1 here.
        QCOMPARE(count(remaining, {key}), 0);
    }

    void portsByLaneAndCountry_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("node");
        QTest::addColumn<QString>("where");
        // Node keys are "P" followed by the code, so lane JPN is PJPN, and "P" alone is the root.
        // Mode 1 groups the ports by lane and mode 0 by country. The where text picks the same
        // ports directly from the table.
        QTest::newRow("lane JPN") << 1 << "PJPN" << "lineid = 'JPN'";
        QTest::newRow("lane root") << 1 << "P" << "true";
        QTest::newRow("country US") << 0 << "PUS" << "couid = 'US'";
        QTest::newRow("country root") << 0 << "P" << "true";
    }
    void portsByLaneAndCountry()
    {
        QFETCH(int, mode);
        QFETCH(QString, node);
        QFETCH(QString, where);
        test::MessageRecorder rec;
        FrmPort w;
        w.CboType->setCurrentIndex(mode);
        // Changing the index from code doesn't emit activated, which Qt sends only for a choice
        // made by the user. It is emitted by hand so that the tree is rebuilt for the new mode.
        emit w.CboType->activated(mode);
        QCOMPARE(w.tvwPort->topLevelItem(0)->text(0), mode ? QStringLiteral("全部航线") : QStringLiteral("全部国家"));
        QVERIFY(w.clickNode(node));
        QStringList got = column(w.dGridPort, QStringLiteral("PortID"));
        got.sort();
        QStringList want;
        auto rs = core::Db().query(QStringLiteral("SELECT portid FROM inf_port WHERE %1 ORDER BY portid").arg(where));
        for (rs->moveFirst(); !rs->eof(); rs->moveNext())
            want << rs->text(QStringLiteral("portid"));
        // Two empty lists would be equal, so the query must find at least one port for the
        // comparison to mean anything.
        QVERIFY(!want.isEmpty());
        QCOMPARE(got, want);
        QVERIFY(rec.isEmpty());
    }

    void portEntrySaves_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("cname");
        QTest::addColumn<QString>("ename");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("stored"); // the Chinese name afterwards
        QTest::newRow("names required") << "NEW" << "CNZOS" << "" << "ZHOUSHAN" << "中英文名称必须输入！" << "";
        QTest::newRow("new port") << "NEW" << "CNZOS" << "舟山" << "ZHOUSHAN" << "新增操作完成!" << "舟山";
        // The code is taken, so the message names it and the stored name must still be 上海. This
        // shows that a new entry doesn't overwrite an existing port.
        QTest::newRow("new with existing code") << "NEW" << "CNSHA" << "覆盖" << "OVERWRITE" << "港口编号“CNSHA”已存在，不能重复添加！" << "上海";
        QTest::newRow("new without code") << "NEW" << "" << "无码" << "NOCODE" << "港口编号不能为空！" << "";
        QTest::newRow("modify") << "MODIFY" << "CNNGB" << "宁波舟山" << "NINGBO" << "修改操作完成!" << "宁波舟山";
    }
    void portEntrySaves()
    {
        QFETCH(QString, operation);
        QFETCH(QString, code);
        QFETCH(QString, cname);
        QFETCH(QString, ename);
        QFETCH(QString, message);
        QFETCH(QString, stored);
        test::MessageRecorder rec;
        FrmPort w;
        const int rows = count(QStringLiteral("SELECT count(*) FROM inf_port"));
        // Modify opens the dialog for the active row, so the port has to be selected first. A new
        // entry needs no selection.
        if (operation == u"MODIFY")
            w.dGridPort->setActiveCell(1, rowOf(w.dGridPort, QStringLiteral("PortID"), code));
        QString seen, countryName, laneName;
        ModalAnswer answer([&](QDialog &d) {
            auto *m = qobject_cast<FrmPortManage *>(&d);
            if (!m)
                return 0;
            // Keeps the code the dialog opens with: empty for a new port, and the selected port's
            // code for a change. It is read before the code is typed over.
            seen = m->ui->txtPortID->text();
            if (operation == u"NEW")
                m->ui->txtPortID->setText(code);
            m->ui->txtPortCName->setText(cname);
            m->ui->txtPortEName->setText(ename);
            m->ui->TxtCountryID->setText(QStringLiteral("CN"));
            m->ui->TxtLineID->setText(QStringLiteral("CHN"));
            // The names are read before the save: setting the codes alone has to fill them in, CN
            // giving 中国 and CHN giving CHINA/HONG KONG.
            countryName = m->ui->TxtCoutryCname->text();
            laneName = m->ui->TxtLineEname->text();
            m->ui->cmdSave->click();
            return 0;
        });
        if (operation == u"NEW")
            w.Toolbar1->click(QStringLiteral("YNew"));
        else
            w.Toolbar1->click(QStringLiteral("tModify"));
        QCOMPARE(seen, operation == u"NEW" ? QString() : code);
        QCOMPARE(countryName, QStringLiteral("中国"));
        QCOMPARE(laneName, QStringLiteral("CHINA/HONG KONG"));
        QCOMPARE(rec.texts(), QStringList{message});
        // For the refused entries without a stored port the lookup finds no row, and the empty
        // text it gives matches the empty expectation.
        QCOMPARE(one(QStringLiteral("SELECT cname FROM inf_port WHERE portid = ?"), {code}), stored);
        if (message == u"新增操作完成!") {
            QCOMPARE(count(QStringLiteral("SELECT count(*) FROM inf_port")), rows + 1);
            QVERIFY(rowOf(w.dGridPort, QStringLiteral("PortID"), code) > 0); // the list shows it
            QCOMPARE(one(QStringLiteral("SELECT couid || lineid FROM inf_port WHERE portid = ?"), {code}), QStringLiteral("CNCHN"));
            // Takes the new port out again so that its code is free for another run and later port
            // tests find the list without it.
            QVERIFY(exec(QStringLiteral("DELETE FROM inf_port WHERE portid = ?"), {code}));
        } else if (message != u"修改操作完成!") {
            QCOMPARE(count(QStringLiteral("SELECT count(*) FROM inf_port")), rows);
        }
    }

    void portEntrySteps()
    {
        test::MessageRecorder rec;
        FrmPort w;
        QVERIFY(w.clickNode(QStringLiteral("P")));
        const int n = w.adoPort->rowCount();
        // Starts on the last row but one. The first step forward reaches the last port and the
        // next two stay there. After the jump to the first port, a step back stays on it too, so
        // the codes read are last, last, last, first, first.
        w.dGridPort->setActiveCell(1, n - 1);
        QStringList shown;
        ModalAnswer answer([&](QDialog &d) {
            auto *m = qobject_cast<FrmPortManage *>(&d);
            for (int i = 0; i < 3; ++i) {
                m->ui->cmdMoveNext->click();
                shown << m->ui->txtPortID->text();
            }
            m->ui->cmdMoveFirst->click();
            shown << m->ui->txtPortID->text();
            m->ui->cmdMovePrevious->click();
            shown << m->ui->txtPortID->text();
            return 0;
        });
        // A double click on a row opens the same entry dialog as tModify. The signal is emitted
        // for the current cell, which was set above.
        emit w.dGridPort->doubleClicked(w.dGridPort->currentIndex());
        const QString last = w.adoPort->text(n, QStringLiteral("PortID"));
        const QString first = w.adoPort->text(1, QStringLiteral("PortID"));
        QCOMPARE(shown, (QStringList{last, last, last, first, first}));
        QCOMPARE(w.adoPort->currentRow(), 1); // the list follows
        QVERIFY(rec.isEmpty());
    }

    // A search reads: a cell the clerk changed and did not save is neither
    // written nor lost by it.
    void portSearchWritesNothing()
    {
        test::MessageRecorder rec;
        FrmPort w;
        const int row = rowOf(w.dGridPort, QStringLiteral("PortID"), QStringLiteral("KRPUS"));
        QVERIFY(row > 0);
        // Leaves an unsaved edit in the list before the search. Loading a new list over it would
        // lose the edit, and leaving the row might write it, and neither may happen.
        QVERIFY(w.adoPort->editCell(row, QStringLiteral("Remark"), QStringLiteral("未保存的备注")));
        ModalAnswer answer([&](QDialog &d) {
            auto *f = qobject_cast<FrmPortFind *>(&d);
            f->ui->txtPortID->setText(QStringLiteral("JP"));
            f->ui->cmdOK->click();
            return f->result();
        });
        w.Toolbar1->click(QStringLiteral("tFind"));
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM inf_port WHERE remark = '未保存的备注'")), 0);
        QVERIFY(w.adoPort->hasPending());
        // The edit is still in the same row, so the search has not replaced the list. The message
        // checked below tells the clerk that there is unsaved data.
        QCOMPARE(w.adoPort->text(row, QStringLiteral("Remark")), QStringLiteral("未保存的备注"));
        QVERIFY2(rec.texts().join(u'|').contains(QStringLiteral("未保存")), qPrintable(rec.texts().join(u'|')));
    }

    void portSearchAndDelete()
    {
        test::MessageRecorder rec;
        FrmPort w;
        // Gives one port a remark with a percent sign in it. The search text 0%直 lies inside
        // 100%直航, so this also shows that the field matches in the middle of a remark.
        QVERIFY(exec(QStringLiteral("UPDATE inf_port SET remark = '100%直航' WHERE portid = 'KRPUS'")));
        ModalAnswer answer([&](QDialog &d) {
            auto *f = qobject_cast<FrmPortFind *>(&d);
            f->ui->txtPortRemark->setText(QStringLiteral("0%直"));
            f->ui->cmdOK->click();
            return f->result();
        });
        w.Toolbar1->click(QStringLiteral("tFind"));
        QCOMPARE(column(w.dGridPort, QStringLiteral("PortID")), QStringList{QStringLiteral("KRPUS")});
        // Several fields: every condition applies; a typed % is no wildcard.
        ModalAnswer two([&](QDialog &d) {
            // This second answer takes over from the first until the test ends. The search starts
            // afresh: had the remark condition of the first search remained, no Japanese port
            // could be in the result.
            auto *f = qobject_cast<FrmPortFind *>(&d);
            f->ui->TxtCountryID->setText(QStringLiteral("JP"));
            f->ui->txtPortEName->setText(QStringLiteral("O"));
            f->ui->cmdOK->click();
            return 0;
        });
        w.Toolbar1->click(QStringLiteral("tFind"));
        QStringList got = column(w.dGridPort, QStringLiteral("PortID"));
        got.sort();
        QCOMPARE(got, (QStringList{QStringLiteral("JPOSA"), QStringLiteral("JPTYO"), QStringLiteral("JPYOK")}));

        w.dGridPort->setActiveCell(1, rowOf(w.dGridPort, QStringLiteral("PortID"), QStringLiteral("JPOSA")));
        // After No the row stays active, so the second press applies to the same port without
        // selecting it again.
        rec.queueAnswer(ui::Answer::No);
        w.Toolbar1->click(QStringLiteral("tDrop"));
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM inf_port WHERE portid = 'JPOSA'")), 1);
        rec.clear();
        rec.queueAnswer(ui::Answer::Yes);
        w.Toolbar1->click(QStringLiteral("tDrop"));
        QCOMPARE(rec.texts(), (QStringList{QStringLiteral("确定要删除吗？"), QStringLiteral("删除成功！")}));
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM inf_port WHERE portid = 'JPOSA'")), 0);
    }

    void countryListCountAndAdd()
    {
        test::MessageRecorder rec;
        frmCountry w;
        // The label counts the countries that are not marked as deleted, so the expected number
        // uses the same condition.
        const int live = count(QStringLiteral("SELECT count(*) FROM inf_country WHERE delflag = 0"));
        QCOMPARE(w.lblCount->text(), QStringLiteral("记录共计： %1条").arg(live));
        QVERIFY(w.clickNode(QStringLiteral("A3")));
        QCOMPARE(w.Adodc1->rowCount(), count(QStringLiteral("SELECT count(*) FROM inf_country WHERE continent = '欧洲'")));
        QVERIFY(w.clickNode(QStringLiteral("A")));
        ModalAnswer answer([&](QDialog &d) {
            auto *a = qobject_cast<frmCountryAdd *>(&d);
            // Fills the form only if the dialog was opened for a new country and its code can be
            // typed. Otherwise it returns without saving, and the checks after the press fail
            // because France is missing.
            if (a->mEditType != u"0" || !a->txtCouID->isEnabled())
                return 0;
            a->txtCouID->setText(QStringLiteral("FR"));
            a->txtCouCName->setText(QStringLiteral("法国"));
            a->txtCouEName->setText(QStringLiteral("FRANCE"));
            a->cmbCouContinent->setCurrentText(QStringLiteral("欧洲"));
            a->txtCouTelArea->setText(QStringLiteral("33"));
            a->cmdSave->click();
            return a->result();
        });
        w.Toolbar1->click(QStringLiteral("YNew"));
        QVERIFY2(rec.isEmpty(), qPrintable(rec.texts().join(u'|')));
        QVERIFY(rowOf(w.sp1, QStringLiteral("CouID"), QStringLiteral("FR")) > 0);
        QCOMPARE(w.lblCount->text(), QStringLiteral("记录共计： %1条").arg(live + 1));
        // Joins the three fields as 欧洲, 法国 and 0. The last one was not typed: a new country is
        // stored as not deleted, and without that the count label would not include it.
        QCOMPARE(one(QStringLiteral("SELECT continent || cname || delflag FROM inf_country WHERE couid = 'FR'")), QStringLiteral("欧洲法国0"));
        // Adding it again is refused and writes nothing.
        w.Toolbar1->click(QStringLiteral("YNew"));
        // The same hook answered the second press and typed FR again, so this save runs into the
        // country just added.
        QCOMPARE(rec.count(), 1);
        QVERIFY(rec.lastText().endsWith(QStringLiteral("保存失败！")));
    }

    void countryCommandsNeedRight_data()
    {
        QTest::addColumn<QString>("command");
        QTest::newRow("添加") << "YNew";
        QTest::newRow("修改") << "tModify";
        QTest::newRow("删除") << "tDrop";
        QTest::newRow("double click") << "double";
    }
    void countryCommandsNeedRight()
    {
        QFETCH(QString, command);
        loginAs(QStringLiteral("B_NONE"));
        test::MessageRecorder rec;
        frmCountry w;
        w.sp1->setActiveCell(1, 1);
        // Records whether any dialog came up. The right has to be asked before the dialog opens,
        // so the clerk doesn't fill in a form that cannot be saved.
        bool opened = false;
        ModalAnswer answer([&](QDialog &) {
            opened = true;
            return 0;
        });
        const int n = w.Adodc1->rowCount();
        // A double click opens the entry dialog just as the button does, so it needs the same
        // check of rights.
        if (command == u"double")
            emit w.sp1->doubleClicked(w.sp1->currentIndex());
        else
            w.Toolbar1->click(command);
        QCOMPARE(rec.texts(), QStringList{core::kNoRightText});
        QVERIFY(!opened);
        // The list holds the countries not marked as deleted, so its row count from before the
        // press must equal this count afterwards.
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM inf_country WHERE delflag = 0")), n);
    }

    void countrySearchEditDelete()
    {
        test::MessageRecorder rec;
        frmCountry w;
        const QString countText = w.lblCount->text();
        ModalAnswer answer([&](QDialog &d) {
            auto *f = qobject_cast<FrmCountryFind *>(&d);
            f->cmbCouContinent->setCurrentIndex(0); // the empty item
            f->cmdOK->click();
            return 0;
        });
        w.Toolbar1->click(QStringLiteral("tFind"));
        // An empty continent narrows the list only by leaving out countries that have none stored.
        // The expected count therefore carries the IS NOT NULL condition.
        QCOMPARE(w.Adodc1->rowCount(), count(QStringLiteral("SELECT count(*) FROM inf_country WHERE delflag = 0 AND continent IS NOT NULL")));
        // A search changes the rows in the list but not the label, which keeps its text from
        // before the search.
        QCOMPARE(w.lblCount->text(), countText);

        w.sp1->setActiveCell(1, rowOf(w.sp1, QStringLiteral("CouID"), QStringLiteral("ZA")));
        // Starts as true, so the check below also fails if the hook didn't run. Only the open
        // dialog can turn it to false.
        bool codeEnabled = true;
        QString region;
        ModalAnswer edit([&](QDialog &d) {
            auto *a = qobject_cast<frmCountryAdd *>(&d);
            codeEnabled = a->txtCouID->isEnabled();
            region = a->cmbCouContinent->currentText();
            a->txtCouRemark->setText(QStringLiteral("好望角"));
            a->cmdSave->click();
            return 0;
        });
        emit w.sp1->doubleClicked(w.sp1->currentIndex());
        // The code is the key of the country and is locked when an existing one is edited. The
        // dialog must also open with the stored continent, 非洲 for ZA.
        QVERIFY(!codeEnabled);
        QCOMPARE(region, QStringLiteral("非洲"));
        QCOMPARE(one(QStringLiteral("SELECT remark FROM inf_country WHERE couid = 'ZA'")), QStringLiteral("好望角"));

        // The row is looked up again because the save may have reloaded the list and moved it.
        w.sp1->setActiveCell(1, rowOf(w.sp1, QStringLiteral("CouID"), QStringLiteral("ZA")));
        rec.queueAnswer(ui::Answer::Yes);
        w.Toolbar1->click(QStringLiteral("tDrop"));
        QCOMPARE(rec.texts(), (QStringList{QStringLiteral("确认要删除该国家吗？"), QStringLiteral("删除成功！")}));
        // The row itself has to be gone. The query has no condition on delflag, so a country
        // merely marked as deleted would still be counted here.
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM inf_country WHERE couid = 'ZA'")), 0);
        QCOMPARE(rowOf(w.sp1, QStringLiteral("CouID"), QStringLiteral("ZA")), 0);
    }
};

// The class with Q_OBJECT is defined in a .cpp file, so its generated moc code has to be included
// below, after the class. Without that line the meta-object would be missing when the program is
// linked.
VT_TEST_MAIN(TstBaseDataEditors)
#include "tst_basedataeditors.moc"
