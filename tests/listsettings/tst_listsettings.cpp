/*
 * Drives the list-settings windows through their real controls against a fresh test database, then
 * checks what they leave on screen, in the local grid layout and in the server tables. The helpers
 * at the top write known layouts and read them back as sorted string lists, so the comparisons
 * don't depend on row order. A test typically prepares its rows, installs a MessageRecorder, names
 * the grid, shows the window, clicks by object name and compares. The database connection and the
 * user set in initTestCase() are shared by the tests, so rows left by one are still there for the
 * next unless it clears them.
 */
#include "tests/support/TestMain.h"
#include "tests/support/WidgetCheck.h"
#include "client/core/LoginSession.h"
#include "client/core/LookupPick.h"
#include "client/grid/GridLayout.h"
#include "client/listsettings/FrmListSet.h"
#include "client/listsettings/SearchSettings.h"
#include "platform/spread/SpreadGrid.h"
#include "tests/support/DbCheck.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/TestDatabase.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <QtTest>

using namespace vt;
using listsettings::FrmListSet;
using listsettings::FrmseaListSet;
using test::count;
using test::exec;

namespace {

const QString kObject = QStringLiteral("frmT_Grid1");
const QString kOther = QStringLiteral("frmT_Grid2");

// Builds a visible, ungrouped user column unless told otherwise. The caption is "列" plus the field
// name, so field B reads "列B"; columnsPage() relies on this to find a hidden column in the tree.
grid::GridModeRow row(const QString &object, const QString &field, int order, int visible = 1, int sys = 0,
                      const QString &group = QString())
{
    grid::GridModeRow r;
    r.objectName = object;
    r.fieldName = field;
    r.cName = QStringLiteral("列") + field;
    r.showOrder = order;
    r.visible = visible;
    r.sysFlag = sys;
    r.groupName = group;
    return r;
}

// The local layout: A, B, C shown, D hidden, S a system column.
void writeLocal(const std::vector<grid::GridModeRow> &rows)
{
    // The rows may belong to several grids, hence no single object name is passed. Later checks
    // compare the complete local contents, so nothing from an earlier test may remain. A failing
    // QVERIFY2 here marks the test failed but returns only from this helper; the caller carries
    // on.
    grid::LocalGridLayout local(core::login().userId);
    QString error;
    QVERIFY2(local.replaceRows(QString(), rows, &error), qPrintable(error));
}

std::vector<grid::GridModeRow> standardRows()
{
    // Only A, B and C should appear in the columns grid: D is hidden and S carries the system
    // flag. X belongs to the other grid and is there to show that rows outside the edited grid can
    // coexist with it.
    return {row(kObject, QStringLiteral("A"), 1), row(kObject, QStringLiteral("B"), 2),
            row(kObject, QStringLiteral("C"), 3), row(kObject, QStringLiteral("D"), 4, 0),
            row(kObject, QStringLiteral("S"), 5, 1, 1), row(kOther, QStringLiteral("X"), 1)};
}

// "field:visible:order" of every local row of a grid, by field.
QStringList localState(const QString &object)
{
    grid::LocalGridLayout local(core::login().userId);
    auto rows = *local.rows(object);
    QStringList out;
    for (const auto &r : rows)
        out << QStringLiteral("%1:%2:%3").arg(r.fieldName).arg(r.visible).arg(r.showOrder);
    out.sort();
    return out;
}

// Fields of both grids as "object/field", for example "frmT_Grid2/X". Upload and download act on
// the whole layout, so looking at one grid would miss half of the result.
QStringList localFields()
{
    grid::LocalGridLayout local(core::login().userId);
    QStringList out;
    for (const QString &o : {kObject, kOther}) {
        const auto rows = local.rows(o); // kept: the loop must not run over a dead temporary
        for (const auto &r : *rows)
            out << o + QLatin1Char('/') + r.fieldName;
    }
    out.sort();
    return out;
}

// The server's counterpart of localFields(), in the same "object/field" form, so one expected list
// can be compared with either side. It reads one user's rows at a time, which lets a test check
// the user's rows and the default rows separately.
QStringList serverFields(const QString &user)
{
    QStringList out;
    const auto rows = grid::ServerGridRows(QString(), user);
    for (const auto &r : *rows)
        out << r.objectName + QLatin1Char('/') + r.fieldName;
    out.sort();
    return out;
}

void insertServer(const QString &user, const QString &object, const QString &field, int order)
{
    // Values are bound, not pasted into the statement, so a field such as D'1 arrives intact. As
    // in writeLocal(), a failure returns only from the helper.
    QVERIFY(exec(QStringLiteral("INSERT INTO sys_gridmode (userid, objectname, fieldname, cname, showorder) VALUES (?,?,?,?,?)"),
                 {user, object, field, QStringLiteral("列") + field, order}));
}

using vt::test::gridColumn;

// The top level holds the groups and their children are the hidden columns, so exactly two levels
// are walked. The field name comes from the item's data at UserRole + 1, since the visible text is
// the caption.
QStringList hiddenTags(QTreeWidget *t)
{
    QStringList out;
    for (int i = 0; i < t->topLevelItemCount(); ++i)
        for (int k = 0; k < t->topLevelItem(i)->childCount(); ++k)
            out << t->topLevelItem(i)->child(k)->data(0, Qt::UserRole + 1).toString();
    out.sort();
    return out;
}

using vt::test::click;

} // namespace

// Qt Test runs the private slots in the order they are declared and calls a slot once for each row
// of its "_data" partner. A failed check returns from the current slot at once, so anything that
// has to be undone must be undone before the checks.
class TstListSettings : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(test::connectFreshDatabase());
        // The tests close their windows one after another; without this, closing the last visible
        // one could ask the application to quit in the middle of the run.
        QGuiApplication::setQuitOnLastWindowClosed(false);
        core::editLogin().userId = QStringLiteral("TESTER");
        core::editLogin().userName = QStringLiteral("测试员");
    }

    // Hide, show and move on the columns page, then "确认(&O)".
    void columnsPage_data()
    {
        // Steps are separated by spaces: "row:2" makes row 2 active, "node:D" selects the hidden
        // column D, "btn:>>" presses the button with that caption, and any other word is the
        // object name of a control to click.
        QTest::addColumn<QString>("steps");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<QStringList>("hidden");
        QTest::newRow("hide B") << "row:2 Command2" << QStringList{"A", "C"} << QStringList{"B", "D"};
        QTest::newRow("show D below row 1") << "row:1 node:D Command1" << QStringList{"A", "D", "B", "C"} << QStringList{};
        // A column is shown again below the active row. Hiding B in row 2 leaves A, C with C now
        // in row 2, so B comes back after C and the result is A, C, B.
        QTest::newRow("hide then show again") << "row:2 Command2 node:B Command1" << QStringList{"A", "C", "B"}
                                              << QStringList{"D"};
        QTest::newRow("last to first") << "row:3 cmdMoveFirst" << QStringList{"C", "A", "B"} << QStringList{"D"};
        QTest::newRow("first to last") << "row:1 cmdMoveLast" << QStringList{"B", "C", "A"} << QStringList{"D"};
        QTest::newRow("down") << "row:1 cmdMoveNext" << QStringList{"B", "A", "C"} << QStringList{"D"};
        QTest::newRow("up") << "row:3 cmdMovePrevious" << QStringList{"A", "C", "B"} << QStringList{"D"};
        // At either end of the list a move has nowhere to go: the order must stay A, B, C and
        // nothing may wrap round.
        QTest::newRow("up on row 1") << "row:1 cmdMovePrevious" << QStringList{"A", "B", "C"} << QStringList{"D"};
        QTest::newRow("down on the last") << "row:3 cmdMoveNext" << QStringList{"A", "B", "C"} << QStringList{"D"};
        QTest::newRow("hide B by >>") << "row:2 btn:>>" << QStringList{"A", "C"} << QStringList{"B", "D"};
        QTest::newRow("show D by <<") << "row:1 node:D btn:<<" << QStringList{"A", "D", "B", "C"} << QStringList{};
        // Row 1 is chosen only once. After each hide the next column moves up into the active row,
        // so three clicks take A, B and C in turn and leave the grid empty.
        QTest::newRow("hide every column") << "row:1 Command2 Command2 Command2" << QStringList{}
                                           << QStringList{"A", "B", "C", "D"};
    }
    void columnsPage()
    {
        QFETCH(QString, steps);
        QFETCH(QStringList, shown);
        QFETCH(QStringList, hidden);
        // Written afresh for each data row, because the previous one saved its changes to the same
        // layout.
        writeLocal(standardRows());
        test::MessageRecorder rec;
        FrmListSet w;
        w.mObjectName = kObject;
        w.show();
        QCOMPARE(w.windowTitle(), QStringLiteral("个性化设置 - [测试员]"));
        auto *page = w.columnsPage();
        QCOMPARE(gridColumn(page->g1, 1), (QStringList{"A", "B", "C"}));
        QCOMPARE(page->tvw1->topLevelItem(0)->text(0), QStringLiteral("全部"));
        for (const QString &step : steps.split(u' ')) {
            if (step.startsWith(u"row:")) {
                page->g1->setActiveCell(1, step.mid(4).toInt());
            } else if (step.startsWith(u"node:")) {
                // The column sits below a group node, so the search has to be recursive. Requiring
                // exactly one match keeps an ambiguous caption from selecting the wrong column.
                const auto found = page->tvw1->findItems(QStringLiteral("列") + step.mid(5), Qt::MatchExactly | Qt::MatchRecursive);
                QCOMPARE(found.size(), 1);
                page->tvw1->setCurrentItem(found.first());
            } else if (step.startsWith(u"btn:")) {
                // The arrow button by the caption the clerk reads.
                QPushButton *arrow = nullptr;
                for (QPushButton *b : page->findChildren<QPushButton *>())
                    if (b->text() == step.mid(4))
                        arrow = b;
                QVERIFY(arrow);
                arrow->click();
            } else {
                click(page, step.toLatin1().constData());
            }
        }
        QCOMPARE(gridColumn(page->g1, 1), shown);
        QCOMPARE(hiddenTags(page->tvw1), hidden);
        QCOMPARE(page->lblShow->text().toInt(), shown.size());
        QCOMPARE(page->lblHide->text().toInt(), hidden.size());
        // Preset to "False" so that the "True" checked below can only have come from the save.
        core::editPicked().code = QStringLiteral("False");
        click(page, "CmdOK");
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("保存成功！")});
        QCOMPARE(core::picked().code, QStringLiteral("True"));
        QVERIFY(w.isClean());
        // Shown columns are renumbered from 1 in grid order. For "hide B" that gives A:1:1 and
        // C:1:2, while the hidden ones keep B:0:2 and D:0:4. B and C then share order 2, which is
        // expected: a hidden column's order is not adjusted to the visible ones.
        QStringList expected;
        for (int i = 0; i < shown.size(); ++i)
            expected << QStringLiteral("%1:1:%2").arg(shown[i]).arg(i + 1);
        const QMap<QString, int> original{{"A", 1}, {"B", 2}, {"C", 3}, {"D", 4}};
        for (const QString &h : hidden)
            expected << QStringLiteral("%1:0:%2").arg(h).arg(original.value(h)); // hidden keep their order
        expected << QStringLiteral("S:1:5"); // system rows untouched
        expected.sort();
        QCOMPARE(localState(kObject), expected);
    }

    // Group nodes: an only empty group reads "全部", among others "其它";
    // leaving with unsaved changes asks, and Cancel keeps the window.
    void groupsAndClosing()
    {
        // A is hidden without a group, B is hidden in "运费" and C is shown. The tree therefore
        // needs two roots, and A's must read "其它" because it is not the only one.
        writeLocal({row(kObject, "A", 1, 0), row(kObject, "B", 2, 0, 0, "运费"), row(kObject, "C", 3)});
        test::MessageRecorder rec;
        FrmListSet w;
        w.mObjectName = kObject;
        w.show();
        auto *tree = w.columnsPage()->tvw1;
        QStringList roots;
        for (int i = 0; i < tree->topLevelItemCount(); ++i)
            roots << tree->topLevelItem(i)->text(0);
        roots.sort();
        QCOMPARE(roots, (QStringList{"其它", "运费"}));
        w.columnsPage()->g1->setActiveCell(1, 1);
        click(w.columnsPage(), "Command2");
        QVERIFY(!w.isClean());
        // The answer is queued before close(), since the question is asked and answered inside
        // that call. Cancel must make close() return false.
        rec.queueAnswer(ui::Answer::Cancel);
        QVERIFY(!w.close());
        QVERIFY(w.isVisible());
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("数据已更改，是否保存？")});
        rec.queueAnswer(ui::Answer::No);
        QVERIFY(w.close());
        // C was hidden on the page, but the answer No drops that change, so the layout still has
        // it visible with order 3.
        QCOMPARE(localState(kObject), (QStringList{"A:0:1", "B:0:2", "C:1:3"}));
    }

    // Upload, download and reset: each whole or not at all; field names
    // with an apostrophe survive.
    void uploadDownloadReset_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<bool>("sea");
        QTest::addColumn<bool>("userRows");
        QTest::addColumn<bool>("failInsert");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QStringList>("local");
        QTest::addColumn<QStringList>("server");
        // The three sets share no field name, so a result shows at once where it came from: the
        // local layout, the user's server rows or the default rows. Each covers both grids, and
        // the apostrophes would break any statement put together without quoting.
        const QStringList mine{"frmT_Grid1/O'Brien", "frmT_Grid2/X"};
        const QStringList uploaded{"frmT_Grid1/U'1", "frmT_Grid2/U2"};
        const QStringList defaults{"frmT_Grid1/D'1", "frmT_Grid2/D2"};
        QTest::newRow("upload") << "cmdUp" << false << true << false << "上传成功！" << mine << mine;
        // Only X is refused, so the row for O'Brien may already have been inserted. The user's
        // earlier server rows must still all be there, which requires deleting and inserting to be
        // undone together.
        QTest::newRow("upload fails") << "cmdUp" << false << true << true << "" << mine << uploaded;
        QTest::newRow("download") << "cmdDown" << false << true << false << "下载成功！" << uploaded << uploaded;
        // A user without server rows gets the defaults in the ordinary window, while the sea
        // window refuses and leaves the local layout as it was. The two rows below pin down that
        // difference.
        QTest::newRow("download, defaults") << "cmdDown" << false << false << false << "下载成功！" << defaults
                                            << QStringList{};
        QTest::newRow("download, sea, none uploaded") << "cmdDown" << true << false << false
                                                      << "你从未上传过个人配置文件到服务器，不能下载！" << mine
                                                      << QStringList{};
        QTest::newRow("download, sea") << "cmdDown" << true << true << false << "下载成功！" << uploaded << uploaded;
        // Reset changes only the local side: it takes the default rows even though the user has
        // uploaded some, and those uploaded rows stay on the server.
        QTest::newRow("reset") << "cmdReset" << false << true << false << "重置成功！" << defaults << uploaded;
        QTest::newRow("upload, sea") << "cmdUp" << true << false << false << "上传成功！" << mine << mine;
    }
    void uploadDownloadReset()
    {
        QFETCH(QString, command);
        QFETCH(bool, sea);
        QFETCH(bool, userRows);
        QFETCH(bool, failInsert);
        QFETCH(QString, message);
        QFETCH(QStringList, local);
        QFETCH(QStringList, server);
        // Clears what earlier rows and tests left for the user and the defaults, but keeps the
        // 'system' rows. The defaults are then inserted again, so each data row starts from the
        // same server contents.
        QVERIFY(exec(QStringLiteral("DELETE FROM sys_gridmode WHERE userid <> 'system'")));
        insertServer(QString(""), kObject, QStringLiteral("D'1"), 1);
        insertServer(QString(""), kOther, QStringLiteral("D2"), 1);
        if (userRows) {
            insertServer(core::login().userId, kObject, QStringLiteral("U'1"), 1);
            insertServer(core::login().userId, kOther, QStringLiteral("U2"), 1);
        }
        writeLocal({row(kObject, QStringLiteral("O'Brien"), 1), row(kOther, QStringLiteral("X"), 1)});
        if (failInsert)
        {
            // The trigger lets every field through except X, so the upload fails on one particular
            // row and not on the statement as a whole.
            QVERIFY(exec(QStringLiteral(
                "CREATE FUNCTION t_refuse() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
                "IF NEW.fieldname = 'X' THEN RAISE EXCEPTION 'refused X'; END IF; RETURN NEW; END $$")));
            QVERIFY(exec(QStringLiteral(
                "CREATE TRIGGER t_refuse BEFORE INSERT ON sys_gridmode FOR EACH ROW EXECUTE FUNCTION t_refuse()")));
        }
        test::MessageRecorder rec;
        // Both windows are held as QDialog so that the rest of the test is common. mObjectName is
        // set through the concrete pointer first, before show().
        std::unique_ptr<QDialog> w;
        if (sea) {
            auto *d = new FrmseaListSet;
            d->mObjectName = kObject;
            w.reset(d);
        } else {
            auto *d = new FrmListSet;
            d->mObjectName = kObject;
            w.reset(d);
        }
        w->show();
        click(w.get(), command.toLatin1().constData());
        // Removed before any outcome is checked: a failed comparison would leave the test here,
        // and the trigger would go on refusing X in the data rows that follow.
        if (failInsert) {
            QVERIFY(exec(QStringLiteral("DROP TRIGGER t_refuse ON sys_gridmode")));
            QVERIFY(exec(QStringLiteral("DROP FUNCTION t_refuse()")));
        }
        QCOMPARE(rec.count(), 2); // the question, then the outcome
        QCOMPARE(rec.messages().first().icon, ui::Icon::Question);
        // On failure the expected message column is left empty and the database's own text must
        // reach the user, with the critical icon. Otherwise the exact wording is compared.
        if (failInsert) {
            QVERIFY2(rec.lastText().contains(QStringLiteral("refused X")), qPrintable(rec.lastText()));
            QCOMPARE(rec.last().icon, ui::Icon::Critical);
        } else {
            QCOMPARE(rec.lastText(), message);
        }
        QCOMPARE(localFields(), local);
        QCOMPARE(serverFields(core::login().userId), server);
        // Whatever the command, the default rows belong to everybody and must come through
        // unchanged. No transaction may stay open either, or later statements would not commit on
        // their own.
        QCOMPARE(serverFields(QString("")), (QStringList{"frmT_Grid1/D'1", "frmT_Grid2/D2"}));
        QVERIFY(!core::Db().inTransaction());
        // Left out for uploads and for the refused sea download, where nothing was copied down.
        // Each grid has one column here, so "frmT_Grid1/U'1" leads to a page that lists just U'1.
        if (command != u"cmdUp" && rec.lastText() == message && message.endsWith(u"成功！")) {
            // The page shows what was copied down.
            auto *page = w->findChild<listsettings::ListColumnsPage *>();
            QCOMPARE(gridColumn(page->g1, 1), QStringList{local.first().section(u'/', 1)});
        }
    }

    // Tips: the default row is shown, the first save makes the user's own
    // row and the second updates it; the next grid laid out shows them.
    void tipsPage()
    {
        QVERIFY(exec(QStringLiteral("DELETE FROM b_wgtsgs WHERE yhm <> ''")));
        test::MessageRecorder rec;
        FrmListSet w;
        w.mObjectName = kObject;
        w.show();
        w.tabs()->setCurrentIndex(1);
        QVERIFY(rec.isEmpty()); // nothing unsaved
        auto *size = w.findChild<QComboBox *>(QStringLiteral("cboFSize"));
        QCOMPARE(size->currentText(), QStringLiteral("9"));
        QCOMPARE(w.findChild<QLineEdit *>(QStringLiteral("txtFType"))->text(), QStringLiteral("宋体"));
        // Two rounds cover both ways of saving: 12 finds no row of the user's own and has to
        // insert one, 14 has to change it. A second insert would pass the check inside the loop
        // but fail the total of 1 after it.
        for (const QString &s : {QStringLiteral("12"), QStringLiteral("14")}) {
            size->setCurrentText(s);
            QVERIFY(!w.isClean());
            click(&w, "Command3");
            QCOMPARE(rec.lastText(), QStringLiteral("保存成功！"));
            QCOMPARE(count(QStringLiteral("SELECT count(*) FROM b_wgtsgs WHERE yhm = ? AND ztdx = ?"), {core::login().userId, s.toInt()}), 1);
        }
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM b_wgtsgs WHERE yhm = ?"), {core::login().userId}), 1);
        // This query selects the value itself, so count() returns the default row's size here, not
        // a number of rows. It must still be 9 after the user's saves.
        QCOMPARE(count(QStringLiteral("SELECT ztdx FROM b_wgtsgs WHERE yhm = ''")), 9);
        QCOMPARE(core::picked().code, QStringLiteral("True"));
        spread::SpreadGrid g;
        grid::SetupSpreadColumns(QString(), &g, 0, false, true);
        QCOMPARE(g.tipFont().pointSize(), 14);
    }

    // Initial states: the default rows are shown; a state chosen from the
    // business's states stores its code with its name, as the user's rows.
    void initialStatesPage()
    {
        QVERIFY(exec(QStringLiteral("DELETE FROM b_ztcssz")));
        // One business that has flow states and one that has none, since the state cell has to
        // behave differently for the two.
        QVERIFY(exec(QStringLiteral("INSERT INTO b_ztcssz (yhm, ywdm, ywmc, ztdm, ztmc) VALUES "
                                    "('', '00210020', '海运出口', '', '新建'), ('', 'NOFLOW', '无流程', '', '')")));
        test::MessageRecorder rec;
        FrmListSet w;
        w.mObjectName = kObject;
        w.show();
        w.tabs()->setCurrentIndex(2);
        auto *g2 = w.findChild<spread::SpreadGrid *>(QStringLiteral("g2"));
        QCOMPARE(gridColumn(g2, 2), (QStringList{"海运出口", "无流程"}));
        // The cell is addressed as column 4, row 1, and it becomes a combo box only once its row
        // is active; the choices are those of that row's business.
        g2->setActiveCell(4, 1);
        QCOMPARE(g2->cellType(4, 1), spread::CellType::ComboBox);
        QVERIFY(g2->comboItems(4, 1).contains(QStringLiteral("已订舱")));
        // The model counts from 0, so index (0, 3) is the cell called (4, 1) above. Setting it
        // with EditRole acts like typing, which is what should mark the page as changed.
        g2->model()->setData(g2->model()->index(0, 3), QStringLiteral("已订舱"), Qt::EditRole);
        QVERIFY(!w.isClean());
        // Moving away must also turn the cell in row 1 back into a plain one; otherwise each
        // visited row would keep its combo box.
        g2->setActiveCell(4, 2); // a business without states keeps a plain cell
        QCOMPARE(g2->cellType(4, 1), spread::CellType::Edit);
        QCOMPARE(g2->cellType(4, 2), spread::CellType::Edit);
        click(&w, "Command6");
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("保存成功！")});
        // The join succeeds only if the stored code, the business and the name all belong to the
        // same state, so a name saved with an old or foreign code gives 0. The code is stored as
        // text, hence the cast of bfsid.
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM b_ztcssz z JOIN inf_busiflowstate s ON s.bfsid::text = z.ztdm "
                                      "AND s.busid = z.ywdm AND s.cname = z.ztmc WHERE z.yhm = ? AND z.ztmc = '已订舱'"),
                       {core::login().userId}),
                 1);
        // Saving writes both displayed rows for the user, including the one not edited, and leaves
        // the two default rows alone.
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM b_ztcssz WHERE yhm = ?"), {core::login().userId}), 2);
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM b_ztcssz WHERE yhm = ''")), 2);
    }

    // System parameters: without a row of their own the user sees the
    // template; saving stores the forms shown, never -1.
    void systemPage_data()
    {
        QTest::addColumn<bool>("ownRow");
        QTest::addColumn<QString>("days");
        QTest::addColumn<int>("wtdw");
        // The first row expects the template's values, the second those inserted for the user; the
        // numbers differ so that one can't pass for the other.
        QTest::newRow("no row of the user") << false << "30" << 2;
        QTest::newRow("own row") << true << "60" << 3;
    }
    void systemPage()
    {
        QFETCH(bool, ownRow);
        QFETCH(QString, days);
        QFETCH(int, wtdw);
        QVERIFY(exec(QStringLiteral("DELETE FROM sys_selectmode WHERE userid = ?"), {core::login().userId}));
        if (ownRow)
            QVERIFY(exec(QStringLiteral("INSERT INTO sys_selectmode (userid, xsqj, bgts, wtdw) VALUES (?, 60, 7, 3)"),
                         {core::login().userId}));
        test::MessageRecorder rec;
        FrmListSet w;
        w.mObjectName = kObject;
        w.show();
        w.tabs()->setCurrentIndex(3);
        QCOMPARE(w.findChild<QComboBox *>(QStringLiteral("Combo1"))->currentText(), days);
        QCOMPARE(w.findChild<QComboBox *>(QStringLiteral("Combo1"))->count(), 365);
        QCOMPARE(w.findChild<QComboBox *>(QStringLiteral("Combo3_0"))->currentIndex(), wtdw);
        w.findChild<QComboBox *>(QStringLiteral("Combo2"))->setCurrentText(QStringLiteral("45"));
        // Edits on this page do not count as unsaved changes, unlike those on the other pages
        // tested here. Closing later therefore asks nothing.
        QVERIFY(w.isClean());
        click(&w, "Command7");
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("系统参数设置完成！")});
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM sys_selectmode WHERE userid = ? AND bgts = 45 AND xsqj = ? AND wtdw = ?"),
                       {core::login().userId, days.toInt(), wtdw}),
                 1);
        // A combo box without a selection reports index -1, and none of these columns may receive
        // it. In SQL, -1 IN a list containing NULL yields NULL unless a match is found, so a
        // missing value would go unnoticed here; gk gets its own query for that.
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM sys_selectmode WHERE userid = ? AND -1 IN (wtdw, ghdw, fhr, shr, tzr,"
                                      " hydl, tch, bjbgh, mjgdl, ccgs, dcdl, cgs, bxgs, qt, jsdw, gk, hx, gj)"),
                       {core::login().userId}),
                 0);
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM sys_selectmode WHERE userid = ? AND gk IS NULL"), {core::login().userId}), 0);
        w.tabs()->setCurrentIndex(0);
        QVERIFY(w.close()); // nothing asked
        QCOMPARE(rec.count(), 1);
    }

    // Download and reset refill from the server without touching the file.
    void fuzzyRefill()
    {
        QVERIFY(exec(QStringLiteral("DELETE FROM sys_gridmode WHERE userid <> 'system'")));
        QVERIFY(exec(QStringLiteral("INSERT INTO sys_gridmode (userid, objectname, fieldname, cname, mhjs) VALUES "
                                    "('', 'frmT_Grid1', 'A', '列A', 1), ('', 'frmT_Grid1', 'B', '列B', 0)")));
        writeLocal(standardRows());
        test::MessageRecorder rec;
        listsettings::FrmMHJS w;
        w.XObject = kObject;
        w.show();
        // All five local rows of the grid are listed, including the hidden D and the system column
        // S.
        QCOMPARE(w.grid()->MaxRows(), 5);
        // The user has no server rows, so a download empties the grid; unlike in FrmListSet, there
        // is no falling back to the defaults. Reset then loads the two default rows, whose mhjs
        // values 1 and 0 fill column 1.
        click(&w, "cmdDown");
        QCOMPARE(w.grid()->MaxRows(), 0);
        click(&w, "cmdReset");
        QCOMPARE(gridColumn(w.grid(), 1), (QStringList{"1", "0"}));
        QCOMPARE(rec.texts(), (QStringList{"系统下载成功！", "系统重置成功！"}));
        // The grid was emptied and refilled above, yet the local layout must still hold its five
        // rows, because nothing was saved.
        QCOMPARE(localState(kObject).size(), 5);
    }

    void searchFieldsSaveFailure()
    {
        const QString project = QStringLiteral("frmTest_Search");
        QVERIFY(exec(QStringLiteral("INSERT INTO sys_searchfield (prjname, userid, zdm, zdxsm, isuserused) VALUES "
                                    "(?, ?, 'OLD', '旧', '1')"),
                     {project, core::login().userId}));
        // Refuses every insert, so the save fails after any delete it has made. That is the moment
        // at which the user's existing row could be lost.
        QVERIFY(exec(QStringLiteral("CREATE FUNCTION t_refuse2() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
                                    "RAISE EXCEPTION 'refused field'; END $$")));
        QVERIFY(exec(QStringLiteral(
            "CREATE TRIGGER t_refuse2 BEFORE INSERT ON sys_searchfield FOR EACH ROW EXECUTE FUNCTION t_refuse2()")));
        test::MessageRecorder rec;
        listsettings::frmSearchSet w;
        w.StlProjectName = project;
        w.show();
        QCOMPARE(w.grid()->MaxRows(), 1);
        click(&w, "cmdSave");
        // Dropped before the checks, both to leave the table usable if one fails and because the
        // second save below has to succeed.
        QVERIFY(exec(QStringLiteral("DROP TRIGGER t_refuse2 ON sys_searchfield")));
        QVERIFY(exec(QStringLiteral("DROP FUNCTION t_refuse2()")));
        QCOMPARE(rec.count(), 1);
        QVERIFY(rec.lastText().contains(QStringLiteral("refused field")));
        QVERIFY(w.isVisible());
        QVERIFY(!core::Db().inTransaction());
        // The user's row is still there and the next statement commits on its own.
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM sys_searchfield WHERE prjname = ? AND zdm = 'OLD'"), {project}), 1);
        // The same window is used again without being reopened: a failed save must leave it able
        // to try once more. The total stays 1, so the second save replaces the old row and does
        // not add to it.
        click(&w, "cmdSave");
        QCOMPARE(rec.lastText(), QStringLiteral("设置成功!"));
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM sys_searchfield WHERE prjname = ?"), {project}), 1);
    }

};

// The class is declared with Q_OBJECT in a source file, so its moc output has to be included here,
// after the full class definition; without it the meta-object code would be missing at link time.
VT_TEST_MAIN(TstListSettings)
#include "tst_listsettings.moc"
