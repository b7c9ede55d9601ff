// The list panel's commands that open the list settings, and the main
// lists' searches after the fuzzy-search and search-field windows.
#include "tests/support/TestMain.h"
#include "tests/support/WidgetCheck.h"
#include "client/core/LoginSession.h"
#include "client/core/Rights.h"
#include "client/grid/GridLayout.h"
#include "client/listsettings/FrmListSet.h"
#include "client/listsettings/SearchSettings.h"
#include "client/mainwindow/MDIFrmMain.h"
#include "client/mainwindow/ModuleCodes.h"
#include "platform/spread/SpreadGrid.h"
#include "tests/support/DbCheck.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/TestDatabase.h"

#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

using namespace vt;
using listsettings::FrmListSet;
using test::count;
using test::exec;

namespace {

using vt::test::gridColumn;

using vt::test::click;

// Spreads one sea-export job over four tables joined by ywlsh, with the job number stored as gzh
// as well. The mawb value is MB plus the number, so ME0003 gets MBME0003, a text that the number
// alone does not contain.
void addJob(const QString &no, const QString &client)
{
    QVERIFY(exec(QStringLiteral("INSERT INTO a_gzzb (ywlsh, gzh, ywlx, gzhztmc, tdztmc, sc) VALUES (?, ?, '海运出口', '新建', '新建', 0)"),
                 {no, no}));
    QVERIFY(exec(QStringLiteral("INSERT INTO a_wtjh2 (ywlsh, wtdwmc, mawb) VALUES (?, ?, ?)"), {no, client, QStringLiteral("MB") + no}));
    QVERIFY(exec(QStringLiteral("INSERT INTO a_fwxx (ywlsh) VALUES (?)"), {no}));
    QVERIFY(exec(QStringLiteral("INSERT INTO a_qtxx (ywlsh) VALUES (?)"), {no}));
}

// Runs the next modal dialog of type T through fn instead of a modal loop.
template <typename T>
void onModal(std::function<void(T &)> fn)
{
    // A dialog of another type gets 0 back at once and fn does not run, so a test has to check for
    // itself that its callback was reached. The hook stays installed after the first dialog until
    // cleanup() takes it out.
    ui::setModalHook([fn](QDialog &d) {
        auto *w = qobject_cast<T *>(&d);
        if (!w)
            return 0;
        // Shown without an event loop of its own, the dialog lets fn run straight through. The
        // close() afterwards covers callbacks that leave the dialog open, such as the one in
        // mainWindowCommand.
        d.show();
        fn(*w);
        d.close();
        return 0;
    });
}

} // namespace

// The tests share one database and the user TESTER, so settings saved by one are still stored when
// the next starts. That is why some load the system layout first and searchFields deletes the
// stored search rows.
class TstListSettingsMain : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(test::connectFreshDatabase());
        // Tests open and close windows one after another; with Qt's default, closing the last
        // visible one would ask the application to quit while tests remain.
        QGuiApplication::setQuitOnLastWindowClosed(false);
        core::editLogin().userId = QStringLiteral("TESTER");
        core::editLogin().userName = QStringLiteral("测试员");
        QVERIFY(exec(QStringLiteral("INSERT INTO inf_user (userid, cname, rolecode, nullity) VALUES ('TESTER', '测试员', '1;', 1)")));
        // Comes after the inf_user row is inserted, so that rights read from here on are not left
        // over from a time without it.
        core::ResetRightsCache();
        addJob(QStringLiteral("ME0001"), QStringLiteral("上海远航"));
        // The apostrophe travels through the searches below; pasted raw into a statement it would
        // end the string literal early.
        addJob(QStringLiteral("ME0002"), QStringLiteral("O'Neil Trading"));
        addJob(QStringLiteral("ME0003"), QStringLiteral("宁波海联"));
    }

    // Qt Test calls this after each test function and data row, failed ones included. The hooks
    // refer to locals of the test that set them, so none may stay behind for a later dialog.
    void cleanup() { ui::setModalHook({}); }

    // The fuzzy-search window changes the columns the main list searches.
    void fuzzyFields_data()
    {
        QTest::addColumn<QStringList>("ticked");
        QTest::addColumn<QString>("text");
        // Holds the job numbers expected in the list, joined by commas, or the message text when
        // nothing is ticked.
        QTest::addColumn<QString>("outcome");
        QTest::newRow("client ticked") << QStringList{"委托单位", "工作号"} << "O'Neil" << "ME0002";
        // O'Neil occurs in the client name alone, so with that column unticked the search must
        // leave the list empty.
        QTest::newRow("client not ticked") << QStringList{"工作号", "主提单号"} << "O'Neil" << "";
        // The hit has to come through the second ticked column: the job number ME0003 does not
        // contain MBME0003.
        QTest::newRow("job number ticked") << QStringList{"工作号", "主提单号"} << "MBME0003" << "ME0003";
        QTest::newRow("none ticked") << QStringList{} << "ME" << "请选择模糊匹配项目";
    }
    void fuzzyFields()
    {
        QFETCH(QStringList, ticked);
        QFETCH(QString, text);
        QFETCH(QString, outcome);
        const QString list = mainwindow::modules::SeaExport;
        QVERIFY(grid::LoadSystemGridLayout(QString()));
        mainwindow::MDIFrmMain main;
        main.show();
        QCOMPARE(main.ListObjectName(), list);
        test::MessageRecorder rec;
        int shown = 0;
        onModal<listsettings::FrmMHJS>([&](listsettings::FrmMHJS &w) {
            QCOMPARE(w.windowTitle(), QStringLiteral("模糊查询项目"));
            QCOMPARE(w.XObject, list);
            auto *g = w.grid();
            shown = g->MaxRows();
            // Column 1 is the tick and column 2 the field name. Unticked rows are written as 0
            // too, so ticks saved by an earlier data row do not carry over.
            for (int r = 1; r <= g->MaxRows(); ++r)
                g->SetText(1, r, ticked.contains(g->GetText(2, r)) ? QStringLiteral("1") : QStringLiteral("0"));
            click(&w, "CmdOK");
        });
        main.findChild<QPushButton *>(QStringLiteral("sxbSearchAttr"))->click();
        // shown is still 0 if the button opened no dialog or one of another type, so this also
        // proves that the callback ran.
        QVERIFY(shown > 5);
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("系统保存成功！")});
        // Compares with the stored layout and not with the dialog, so a tick lost or added on the
        // way to storage is noticed.
        QCOMPARE(ListLoaderColumns(list), ticked.size());
        rec.clear();
        main.txtSearchCondiction()->setText(text);
        QTest::keyClick(main.txtSearchCondiction(), Qt::Key_Return);
        if (ticked.isEmpty()) {
            QCOMPARE(rec.texts(), QStringList{outcome});
        } else {
            QVERIFY2(rec.isEmpty(), qPrintable(rec.texts().join(u'|')));
            const int c = main.Grid()->columnOfField(QStringLiteral("工作号"));
            QCOMPARE(gridColumn(main.Grid(), c).join(u','), outcome);
        }
    }

    // Search fields: "反向选定" twice restores; the save stores the grid,
    // a failing save rolls back; the bill list searches the chosen fields.
    void searchFields_data()
    {
        QTest::addColumn<QStringList>("chosen");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("jobs");
        QTest::newRow("client") << QStringList{"委托单位"} << "O'Neil" << "ME0002";
        // The text is a client's name, so a search confined to job numbers must find nothing.
        QTest::newRow("job number only") << QStringList{"工作号"} << "O'Neil" << "";
        QTest::newRow("job number") << QStringList{"工作号"} << "ME0003" << "ME0003";
    }
    void searchFields()
    {
        QFETCH(QStringList, chosen);
        QFETCH(QString, text);
        QFETCH(QString, jobs);
        const QString project = mainwindow::modules::BillListLayout;
        // Rows with an empty userid stay. Without the user's own rows the dialog opens on the
        // template and not on the choice saved by the previous data row.
        QVERIFY(exec(QStringLiteral("DELETE FROM sys_searchfield WHERE userid <> ''")));
        test::MessageRecorder rec;
        {
            listsettings::frmSearchSet w;
            w.StlProjectName = project;
            w.show();
            QCOMPARE(w.windowTitle(), QStringLiteral("查询选项"));
            auto *g = w.grid();
            QCOMPARE(g->MaxRows(), 6); // the template rows
            g->SetText(1, 2, QString()); // a box never set
            const QStringList before = gridColumn(g, 1);
            // Inverting an empty box gives 0, not 1; the check below pins that for row 2, which is
            // index 1 in the list.
            click(&w, "Command3");
            QCOMPARE(gridColumn(g, 1).at(1), QStringLiteral("0"));
            // Set to 1 by hand, row 2 goes to 0 in the second inversion. The other five boxes have
            // then been inverted twice and hold their first values, so just restored[1] is
            // patched.
            g->SetText(1, 2, QStringLiteral("1"));
            click(&w, "Command3");
            QStringList restored = before;
            restored[1] = QStringLiteral("0");
            QCOMPARE(gridColumn(g, 1), restored);
            click(&w, "Command2");
            QCOMPARE(gridColumn(g, 1), QStringList(6, QStringLiteral("1")));
            for (int r = 1; r <= g->MaxRows(); ++r)
                g->SetText(1, r, chosen.contains(g->GetText(2, r)) ? QStringLiteral("1") : QStringLiteral("0"));
            click(&w, "cmdSave");
            QCOMPARE(rec.texts(), QStringList{QStringLiteral("设置成功!")});
            QVERIFY(!w.isVisible());
        }
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM sys_searchfield WHERE userid = ? AND prjname = ?"),
                       {core::login().userId, project}),
                 6); // unticked rows stay, with '0'
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM sys_searchfield WHERE userid = ? AND isuserused = '1'"),
                       {core::login().userId}),
                 chosen.size());
        // The bill list searches exactly those fields.
        rec.clear();
        mainwindow::MDIFrmMain main;
        main.show();
        // Turns the window to the bill list, whose search fields were saved above under
        // BillListLayout.
        main.setTag(mainwindow::modules::SeaExportBills);
        main.txtSearchCondiction()->setText(text);
        QTest::keyClick(main.txtSearchCondiction(), Qt::Key_Return);
        QVERIFY2(rec.isEmpty(), qPrintable(rec.texts().join(u'|')));
        const int c = main.Grid()->columnOfField(QStringLiteral("工作号"));
        QCOMPARE(gridColumn(main.Grid(), c).join(u','), jobs);
    }

    // The list panel's settings command opens the dialog for the list on screen.
    void mainWindowCommand()
    {
        mainwindow::MDIFrmMain main;
        main.show();
        QString object;
        QString title;
        // The values are copied out inside the callback, while the dialog is sure to exist;
        // executeCommand returns after the hook has run.
        onModal<FrmListSet>([&](FrmListSet &w) {
            object = w.mObjectName;
            title = w.windowTitle();
        });
        test::MessageRecorder rec;
        main.executeCommand(101);
        QCOMPARE(object, mainwindow::modules::SeaExport);
        QCOMPARE(title, QStringLiteral("个性化设置 - [测试员]"));
        QVERIFY2(!rec.texts().contains(mainwindow::kNotInThisVersion), qPrintable(rec.texts().join(u'|')));
    }

    // A column hidden in the settings is gone from the list on screen as
    // soon as the settings are saved, without opening the list again.
    void settingsShowAtOnce()
    {
        QVERIFY(grid::LoadSystemGridLayout(QString()));
        mainwindow::MDIFrmMain main;
        main.show();
        QCOMPARE(main.ListObjectName(), mainwindow::modules::SeaExport);
        // Looks the column up anew at each call, since saving the settings may rebuild the grid. A
        // field that is missing and one that is present but hidden both count as not shown.
        const auto shown = [&main](const QString &field) {
            const int c = main.Grid()->columnOfField(field);
            return c > 0 && !main.Grid()->isColumnHidden(c);
        };
        QVERIFY(shown(QStringLiteral("委托单位")));
        test::MessageRecorder rec;
        bool hid = false;
        onModal<FrmListSet>([&](FrmListSet &w) {
            auto *page = w.columnsPage();
            for (int r = 1; r <= page->g1->MaxRows(); ++r)
                if (page->g1->GetText(3, r) == u"委托单位") {
                    // Command2 acts on the active cell's row, so the row must be made active
                    // before the click.
                    page->g1->setActiveCell(1, r);
                    click(page, "Command2");
                    hid = true;
                    break;
                }
            click(page, "CmdOK");
        });
        main.executeCommand(101);
        QVERIFY(hid);
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("保存成功！")});
        QVERIFY(!shown(QStringLiteral("委托单位")));
        // A column that was left alone is still there, so the list was refreshed and not merely
        // emptied.
        QVERIFY(shown(QStringLiteral("工作号")));
        QCOMPARE(main.ListObjectName(), mainwindow::modules::SeaExport);
        // The hidden column was saved for the shared user; loading the system layout again keeps
        // it from reaching a test that runs later.
        QVERIFY(grid::LoadSystemGridLayout(QString()));
    }

private:
    // Reads the logged-in user's layout through a LocalGridLayout of its own, apart from any open
    // window, and counts the rows whose mhjs is not 0. Two ticked fields give 2.
    static int ListLoaderColumns(const QString &object)
    {
        grid::LocalGridLayout local(core::login().userId);
        int n = 0;
        const auto rows = local.rows(object);
        for (const auto &r : *rows)
            n += r.mhjs != 0;
        return n;
    }
};

VT_TEST_MAIN(TstListSettingsMain)
#include "tst_listsettingsmain.moc"
