#include "tests/support/TestMain.h"
#include "platform/db/Connection.h"
#include "client/basedata/FrmSearch.h"
#include "client/core/FormLook.h"
#include "client/core/FrmLogin.h"
#include "client/core/WebLinks.h"
#include "client/fees/frmExpenseSearch.h"
#include "client/grid/GridExport.h"
#include "client/jobs/FrmConsign.h"
#include "client/mainwindow/ModuleCodes.h"
#include "platform/office/XlsxReader.h"
#include "platform/ui/Language.h"
#include "client/core/LoginSession.h"
#include "client/core/Rights.h"
#include "client/core/StateCombo.h"
#include "client/grid/GridLayout.h"
#include "client/grid/GridSelectList.h"
#include "client/grid/ListLoader.h"
#include "client/mainwindow/MDIFrmMain.h"
#include "client/rates/frmConsignSearch.h"
#include "client/core/SpreadCellRoutines.h"
#include "client/settlement/AccountPickers.h"
#include "client/settlement/BillRecords.h"
#include "ui_FrmAccountSearch.h"
#include "ui_frmExpenseSearch.h"
#include "platform/spread/SpreadGrid.h"
#include "tests/support/DbCheck.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/TestDatabase.h"

#include <QToolBar>
#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSqlQuery>
#include <QTreeWidget>
#include <QPushButton>
#include <QCalendarWidget>
#include <QDirIterator>
#include <QRegularExpression>
#include <QGuiApplication>
#include <QHeaderView>
#include <QMenu>
#include <QPointer>
#include <QScreen>
#include <QScrollArea>
#include <QScopeGuard>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>
#include <algorithm>

using namespace vt;
using mainwindow::MDIFrmMain;

namespace {

const QString kSeaExport = mainwindow::modules::SeaExport;

using test::exec;

void addJob(const QString &no, const QString &type, const QString &state, const QString &client)
{
    QVERIFY(exec(QStringLiteral("INSERT INTO a_gzzb (ywlsh, gzh, ywlx, gzhztmc, sc) VALUES (?, ?, ?, ?, 0)"),
                 {no, no, type, state}));
    QVERIFY(exec(QStringLiteral("INSERT INTO a_wtjh2 (ywlsh, wtdwmc, mawb) VALUES (?, ?, ?)"), {no, client, QStringLiteral("MB") + no}));
    QVERIFY(exec(QStringLiteral("INSERT INTO a_fwxx (ywlsh) VALUES (?)"), {no}));
    QVERIFY(exec(QStringLiteral("INSERT INTO a_qtxx (ywlsh) VALUES (?)"), {no}));
}

using test::count;

QStringList column(spread::SpreadGrid *g, const QString &caption)
{
    QStringList out;
    const int c = g->columnOfField(caption);
    for (int r = 1; r <= g->MaxRows(); ++r)
        out << g->GetText(c, r);
    return out;
}

void login(const QString &user, const QString &name)
{
    core::editLogin().userId = user;
    core::editLogin().userName = name;
    core::ResetRightsCache();
}

} // namespace

class TstMainWindow : public QObject {
    Q_OBJECT

    db::ConnectionParams m_params;

    std::unique_ptr<MDIFrmMain> open()
    {
        auto w = std::make_unique<MDIFrmMain>();
        w->show();
        return w;
    }

private slots:
    void initTestCase()
    {
        const auto p = test::freshDatabase();
        QVERIFY(!p.server.isEmpty());
        m_params = p;
        core::editLogin().connection = std::make_unique<db::Connection>();
        QVERIFY(core::Db().open(p));
        core::editLogin().accountSetName = QStringLiteral("测试帐套");
        // Tests close main windows; the run goes on.
        QGuiApplication::setQuitOnLastWindowClosed(false);
        // Users: the administrator role, a sales role with two modules.
        QVERIFY(exec(QStringLiteral("INSERT INTO inf_user (userid, cname, rolecode, nullity) VALUES "
                                    "('BOSS', '老板', '1;', 1), ('SALES', '销售小张', '5;', 1), ('NOBODY', '无角色', '', 1), ('FRESH', '新用户', '1;', 1)")));
        QVERIFY(exec(QStringLiteral("INSERT INTO inf_role (codeid, cname, yx) VALUES (5, '销售', 1)")));
        QVERIFY(exec(QStringLiteral("INSERT INTO inf_qxtemp (cmdcodeid, roleid) SELECT codeid, 5 FROM inf_modecmd "
                                    "WHERE modecode IN ('00210020', '00020005') AND cmdkey = 'F'")));
        QVERIFY(exec(QStringLiteral("INSERT INTO inf_role_mode (rolecodeid, modecode, cmdcode, yx) VALUES "
                                    "(5, '00210020', ';F1;F2;F3', 1), (5, '00020005', ';F3', 1)")));
        addJob(QStringLiteral("ME0001"), QStringLiteral("海运出口"), QStringLiteral("新建"), QStringLiteral("上海远航"));
        addJob(QStringLiteral("ME0002"), QStringLiteral("海运出口"), QStringLiteral("已订舱"), QStringLiteral("O'Neil Trading"));
        addJob(QStringLiteral("ME0003"), QStringLiteral("海运出口"), QStringLiteral("已订舱"), QStringLiteral("宁波海联 100%"));
        addJob(QStringLiteral("ME0004"), QStringLiteral("海运出口"), QStringLiteral("已结束"), QStringLiteral("苏州精工"));
        addJob(QStringLiteral("MI0001"), QStringLiteral("海运进口"), QStringLiteral("已订舱"), QStringLiteral("杭州丝路"));
        QVERIFY(exec(QStringLiteral("UPDATE a_gzzb SET sc = 1 WHERE ywlsh = 'ME0004'")));
        addJob(QStringLiteral("ME0005"), QStringLiteral("海运出口"), QStringLiteral("新建"), QStringLiteral("有费用公司"));
        QVERIFY(exec(QStringLiteral("INSERT INTO bus_expense (expenseid, consigncode, bdelflag) VALUES "
                                    "('F1', 'ME0005', 1), ('F2', 'ME0005', 0), ('F3', 'ME0001', 1)")));
    }

    void init() { login(QStringLiteral("BOSS"), QStringLiteral("老板")); }

    void captionAndStatus()
    {
        test::MessageRecorder rec;
        // The title bar names the company of the company information, as the prints do.
        QVERIFY(exec(QStringLiteral("INSERT INTO inf_baseinf (id, cname) VALUES (1, '青岛远帆国际物流有限公司') "
                                    "ON CONFLICT (id) DO UPDATE SET cname = EXCLUDED.cname")));
        auto w = open();
        QCOMPARE(w->windowTitle(), QStringLiteral("青岛远帆国际物流有限公司"));
        QCOMPARE(w->statusPanel(1)->text(), QStringLiteral("当前帐套：测试帐套 当前操作：货代业务操作"));
        QCOMPARE(w->statusPanel(2)->text(), QStringLiteral("当前用户：老板"));
        QCOMPARE(w->Tag(), kSeaExport);
        QCOMPARE(w->tvwMenu()->currentItem()->data(0, Qt::UserRole).toString(), QStringLiteral("C1101"));
        QCOMPARE(w->colorSystemTheme(), 1);
        QVERIFY2(rec.isEmpty(), qPrintable(rec.texts().join(QLatin1Char('|'))));
    }

    void menusFollowRoles_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("change");
        QTest::addColumn<QStringList>("menu");
        QTest::addColumn<QStringList>("tree");
        QTest::newRow("sales role") << "SALES" << "" << QStringList{"客户管理/客户资料"}
                                    << QStringList{"C", "C11", "C1101", "C21", "C2101"};
        QTest::newRow("withdrawn role") << "SALES" << "UPDATE inf_role SET yx = 0 WHERE codeid = 5" << QStringList{}
                                        << QStringList{};
        QTest::newRow("withdrawn command")
            << "SALES" << "UPDATE inf_modecmd SET yx = 0 WHERE modecode = '00020005'" << QStringList{}
            << QStringList{"C", "C11", "C1101"};
        QTest::newRow("no role") << "NOBODY" << "" << QStringList{} << QStringList{};
    }
    void menusFollowRoles()
    {
        QFETCH(QString, user);
        QFETCH(QString, change);
        QFETCH(QStringList, menu);
        QFETCH(QStringList, tree);
        login(user, user);
        QVERIFY(core::Db().begin());
        if (!change.isEmpty())
            QVERIFY(exec(change));
        test::MessageRecorder rec;
        auto w = open();
        QVERIFY(core::Db().rollback());
        QCOMPARE(w->menuItemTexts(), menu);
        QCOMPARE(w->treeKeys(), tree);
        QVERIFY(!rec.texts().join(QString()).contains(QStringLiteral("错误")));
    }

    void administratorSeesEverything()
    {
        test::MessageRecorder opening;
        auto w = open();
        QVERIFY2(opening.isEmpty(), qPrintable(opening.texts().join(QLatin1Char('|'))));
        const int items = count(QStringLiteral("SELECT count(*) FROM bus_modue WHERE length(code) = 5 AND left(code, 1) NOT IN ('C', 'H', 'J')"));
        QCOMPARE(w->menuItemTexts().size(), items);
        QStringList all;
        QSqlQuery q(core::Db().database());
        QVERIFY(q.exec(QStringLiteral("SELECT code FROM bus_modue WHERE left(code, 1) IN ('C', 'H', 'J') ORDER BY code")));
        while (q.next())
            all << q.value(0).toString();
        QStringList keys = w->treeKeys();
        keys.sort();
        QCOMPARE(keys, all);
        QVERIFY(w->menuAction(40010));
        QCOMPARE(w->commandBar()->actions().size(), 9); // 8 buttons and the separator before 密码
        // A command whose window is not built answers with a plain message
        // (every menu command has its window now, so one is taken away; the
        // next main window registers it again).
        MDIFrmMain::setMenuHandler(200015, {});
        test::MessageRecorder rec;
        w->menuAction(200015)->trigger();
        QCOMPARE(rec.texts(), QStringList{mainwindow::kNotInThisVersion});
    }

    // After a login the window shows first and its first list follows the
    // first paint; a node opened before then wins.
    void firstListAfterPaint_data()
    {
        QTest::addColumn<bool>("clickFirst");
        QTest::newRow("list after the paint") << false;
        QTest::newRow("node opened before the paint") << true;
    }
    void firstListAfterPaint()
    {
        QFETCH(bool, clickFirst);
        test::MessageRecorder rec;
        MDIFrmMain::setFirstListAfterPaint(true);
        auto w = std::make_unique<MDIFrmMain>();
        MDIFrmMain::setFirstListAfterPaint(false);
        QCOMPARE(w->Grid()->MaxRows(), 0);
        if (clickFirst)
            QVERIFY(w->selectTreeNode(QStringLiteral("C1101")));
        const QStringList loaded = column(w->Grid(), QStringLiteral("工作号"));
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        QTRY_COMPARE(column(w->Grid(), QStringLiteral("工作号")),
                     (QStringList{"ME0001", "ME0002", "ME0003", "ME0005"}));
        if (clickFirst)
            QCOMPARE(loaded, (QStringList{"ME0001", "ME0002", "ME0003", "ME0005"}));
        QVERIFY(rec.isEmpty());
    }

    // 新增 and 查询 of the main tool bar work on the list shown: without
    // one they say so; on a job list that shows no row 新增 still opens a
    // new job.
    void newAndQueryWithoutAList_data()
    {
        QTest::addColumn<int>("id");
        QTest::addColumn<QString>("message");
        QTest::newRow("新增") << 100 << "请先在左边的导航树中选择一个业务列表，再新增。";
        QTest::newRow("查询") << 121 << "请先在左边的导航树中选择一个业务列表，再查询。";
    }
    void newAndQueryWithoutAList()
    {
        QFETCH(int, id);
        QFETCH(QString, message);
        auto w = open();
        auto *tree = w->findChild<QTreeWidget *>();
        QVERIFY(tree);
        tree->setCurrentItem(nullptr);
        test::MessageRecorder rec;
        w->toolAction(id)->trigger();
        QCOMPARE(rec.texts(), QStringList{message});
        if (id != 100)
            return;
        rec.clear();
        QVERIFY(w->selectTreeNode(QStringLiteral("C1101")));
        w->Grid()->setMaxRows(0);
        w->toolAction(100)->trigger();
        QTRY_COMPARE(w->jobWindows().size(), 1);
        QVERIFY(w->jobWindows().first()->IsNew);
        QVERIFY2(rec.isEmpty(), qPrintable(rec.texts().join(u'|')));
        test::MessageRecorder quiet;
        for (jobs::FrmConsign *j : w->jobWindows())
            j->closeAnswered();
    }

    void stateFilter_data()
    {
        QTest::addColumn<QString>("state");
        QTest::addColumn<QStringList>("jobs");
        QTest::newRow("all") << "(全部)" << QStringList{"ME0001", "ME0002", "ME0003", "ME0005"};
        QTest::newRow("booked") << "已订舱" << QStringList{"ME0002", "ME0003"};
        QTest::newRow("new") << "新建" << QStringList{"ME0001", "ME0005"};
        QTest::newRow("finished, deleted flag") << "已结束" << QStringList{};
    }
    void stateFilter()
    {
        QFETCH(QString, state);
        QFETCH(QStringList, jobs);
        test::MessageRecorder rec;
        auto w = open();
        QCOMPARE(w->ComboState()->itemText(0), QStringLiteral("(全部)"));
        w->ComboState()->setCurrentText(state);
        QCOMPARE(w->ComboState()->currentText(), state);
        QCOMPARE(column(w->Grid(), QStringLiteral("工作号")), jobs);
        QVERIFY(rec.isEmpty());
    }

    void jobQuery_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("mawb"); // typed into the query's master-bill box
        QTest::addColumn<QStringList>("jobs");
        // The query's result is shown without the state filter; 取消 changes nothing.
        QTest::newRow("untouched OK") << "CmdOK" << "" << QStringList{"ME0001", "ME0002", "ME0003", "ME0005"};
        QTest::newRow("cancel") << "CmdCancel" << "" << QStringList{"ME0002", "ME0003"};
        QTest::newRow("close box") << "" << "" << QStringList{"ME0002", "ME0003"};
        QTest::newRow("criterion on a joined table") << "CmdOK" << "MAWB'9" << QStringList{};
    }
    void jobQuery()
    {
        QFETCH(QString, button);
        QFETCH(QString, mawb);
        QFETCH(QStringList, jobs);
        auto w = open();
        w->ComboState()->setCurrentText(QStringLiteral("已订舱"));
        test::MessageRecorder rec;
        const auto previous = ui::setModalHook([&button, &mawb](QDialog &d) {
            d.findChild<QLineEdit *>(QStringLiteral("txtMAWB"))->setText(mawb);
            if (button.isEmpty()) {
                d.reject();
                return int(QDialog::Rejected);
            }
            d.findChild<QPushButton *>(button)->click();
            return d.result();
        });
        w->toolAction(121)->trigger();
        ui::setModalHook(previous);
        QVERIFY2(rec.isEmpty(), qPrintable(rec.lastText()));
        QCOMPARE(column(w->Grid(), QStringLiteral("工作号")), jobs);
    }

    // The bill list: its query command fills it through the bill search, a
    // row opens its bill, the new-record command a new bill.
    void billListCommands()
    {
        settlement::Bus_Account bill;
        bill.setAccountID(QStringLiteral("ZDMAIN1"));
        bill.setAccountType(QStringLiteral("我方应收"));
        bill.setBalanceCo(QStringLiteral("测试单位"));
        bill.setAccountCurr(QStringLiteral("CNY"));
        if (!exec(QStringLiteral("DELETE FROM bus_account WHERE accountid = 'ZDMAIN1'")) || !bill.ObjToDb(bill))
            QFAIL(qPrintable(bill.lastError().message));
        settlement::Bus_Account other = bill;
        other.setAccountID(QStringLiteral("ZDOTHER1"));
        if (!exec(QStringLiteral("DELETE FROM bus_account WHERE accountid = 'ZDOTHER1'")) || !other.ObjToDb(other))
            QFAIL(qPrintable(other.lastError().message));
        auto w = open();
        test::MessageRecorder rec;
        QVERIFY(w->selectTreeNode(QStringLiteral("H0105")));
        QVERIFY(w->Grid()->MaxRows() != 1);
        w->toolAction(121)->trigger();
        auto *search = w->findChild<settlement::FrmAccountSearch *>();
        QVERIFY(search);
        search->ui()->txtAccountID->setText(QStringLiteral("ZDMAIN"));
        QVERIFY(search->Search());
        QCOMPARE(column(w->Grid(), QStringLiteral("帐单号")), QStringList{QStringLiteral("ZDMAIN1")});
        // The status line counts what the search listed.
        QVERIFY2(w->listStatusText().contains(QStringLiteral("共 1 条")), qPrintable(w->listStatusText()));
        QStringList opened;
        const auto previous = ui::setModalHook([&opened](QDialog &d) {
            opened << d.objectName();
            return int(QDialog::Rejected);
        });
        w->gridDoubleClick(1, 1);
        w->toolAction(100)->trigger();
        ui::setModalHook(previous);
        QCOMPARE(opened, (QStringList{QStringLiteral("frmAccount"), QStringLiteral("frmAccount")}));
        QVERIFY2(!rec.texts().contains(mainwindow::kNotInThisVersion), qPrintable(rec.texts().join(u'|')));
    }

    // The bill list window and the bills of the list row's job from the
    // bill menu.
    void billListsFromMenu()
    {
        QVERIFY(exec(QStringLiteral("UPDATE bus_account SET consigncode = 'JM1' WHERE accountid = 'ZDMAIN1'")));
        auto w = open();
        test::MessageRecorder rec;
        w->menuAction(70077)->trigger();
        auto *list = w->findChild<settlement::frmAccSelect *>();
        QVERIFY(list);
        list->close();
        QVERIFY(w->selectTreeNode(QStringLiteral("H0105")));
        w->toolAction(121)->trigger();
        auto *search = w->findChild<settlement::FrmAccountSearch *>();
        QVERIFY(search);
        search->ui()->txtAccountID->setText(QStringLiteral("ZDMAIN"));
        QVERIFY(search->Search());
        QString job;
        const auto previous = ui::setModalHook([&job](QDialog &d) {
            if (auto *bills = qobject_cast<settlement::frmConsignAcc *>(&d))
                job = bills->lblYWLSH->text();
            return int(QDialog::Rejected);
        });
        w->Grid()->setActiveCell(1, 1);
        w->menuAction(70078)->trigger();
        ui::setModalHook(previous);
        QCOMPARE(job, core::GetSpreadCellByField(w->Grid(), 1, QStringLiteral("工作号")).trimmed());
        QVERIFY(!job.isEmpty());
        QVERIFY2(!rec.texts().contains(mainwindow::kNotInThisVersion), qPrintable(rec.texts().join(u'|')));
    }

    // The statement search is reached through the menu 帐单 → 对帐单查询.
    void statementSearchFromMenu()
    {
        auto w = open();
        test::MessageRecorder rec;
        QStringList opened;
        const auto previous = ui::setModalHook([&opened](QDialog &d) {
            opened << d.objectName();
            return int(QDialog::Rejected);
        });
        QVERIFY(w->menuAction(70110));
        w->menuAction(70110)->trigger();
        ui::setModalHook(previous);
        QCOMPARE(opened, QStringList{QStringLiteral("frmStatementAccountSearch")});
        QVERIFY2(rec.isEmpty(), qPrintable(rec.texts().join(u'|')));
    }

    void searchText_data()
    {
        QTest::addColumn<QString>("state");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("jobs");
        QTest::newRow("apostrophe") << "(全部)" << "O'Neil" << QStringList{"ME0002"};
        QTest::newRow("percent is a text") << "(全部)" << "100%" << QStringList{"ME0003"};
        QTest::newRow("underscore is a text") << "(全部)" << "_" << QStringList{};
        QTest::newRow("job number, case ignored") << "(全部)" << "me000" << QStringList{"ME0001", "ME0002", "ME0003", "ME0005"};
        QTest::newRow("with the state") << "新建" << "ME000" << QStringList{"ME0001", "ME0005"};
    }
    void searchText()
    {
        QFETCH(QString, state);
        QFETCH(QString, text);
        QFETCH(QStringList, jobs);
        test::MessageRecorder rec;
        auto w = open();
        w->ComboState()->setCurrentText(state);
        w->txtSearchCondiction()->setText(text);
        QTest::keyClick(w->txtSearchCondiction(), Qt::Key_Return);
        QCOMPARE(column(w->Grid(), QStringLiteral("工作号")), jobs);
        QVERIFY2(rec.isEmpty(), qPrintable(rec.texts().join(u'|')));
        // A job window's save reloads with the state filter alone.
        w->ComboState_Change();
        QCOMPARE(w->Grid()->MaxRows(), state == u"新建" ? 2 : 4);
    }

    // A job window's save refreshes the list as the state filter's reload
    // does: the saved job's row read again when the list on screen is that
    // reload's, else the whole list (a search searched again, a sorted list
    // back in its order, a new job listed).
    void refreshAfterJobSave_data()
    {
        QTest::addColumn<QString>("search");
        QTest::addColumn<bool>("sorted");
        QTest::addColumn<QString>("job");
        QTest::addColumn<QStringList>("jobs");
        const QStringList all{"ME0001", "ME0002", "ME0003", "ME0005"};
        QTest::newRow("one row") << QString() << false << "ME0003" << all;
        // The search stays as the clerk typed it, and the list searched.
        QTest::newRow("after a search") << "ME0003" << false << "ME0003" << QStringList{"ME0003"};
        QTest::newRow("after a sort") << QString() << true << "ME0003" << all;
        QTest::newRow("a new job") << QString() << false << "ME0006"
                                   << QStringList{"ME0001", "ME0002", "ME0003", "ME0005", "ME0006"};
    }
    void refreshAfterJobSave()
    {
        QFETCH(QString, search);
        QFETCH(bool, sorted);
        QFETCH(QString, job);
        QFETCH(QStringList, jobs);
        auto w = open();
        w->ComboState()->setCurrentText(QStringLiteral("(全部)"));
        w->ComboState_Change();
        if (!search.isEmpty()) {
            w->txtSearchCondiction()->setText(search);
            QTest::keyClick(w->txtSearchCondiction(), Qt::Key_Return);
            QCOMPARE(w->Grid()->MaxRows(), 1);
        }
        if (sorted) {
            // Descending: the click's direction alternates.
            for (int i = 0; i < 2 && column(w->Grid(), QStringLiteral("工作号")).first() != u"ME0005"; ++i)
                emit w->Grid()->HeaderClick(w->Grid()->columnOfField(QStringLiteral("工作号")));
            QCOMPARE(column(w->Grid(), QStringLiteral("工作号")).first(), QStringLiteral("ME0005"));
        }
        const auto cleanUp = qScopeGuard([&] {
            exec(QStringLiteral("UPDATE a_wtjh2 SET mawb = 'MB' || ywlsh"));
            for (const char *t : {"a_qtxx", "a_fwxx", "a_wtjh2", "a_gzzb"})
                exec(QStringLiteral("DELETE FROM %1 WHERE ywlsh = 'ME0006'").arg(QLatin1String(t)));
        });
        if (job == u"ME0006")
            addJob(job, QStringLiteral("海运出口"), QStringLiteral("新建"), QStringLiteral("新客户"));
        // What the save wrote, and a change another desk made that a reload
        // would show too: only the saved job's row is read again.
        QVERIFY(exec(QStringLiteral("UPDATE a_wtjh2 SET mawb = 'NEW-' || ywlsh")));
        const int mawbCol = w->Grid()->columnOfField(QStringLiteral("MAWB")) > 0
                              ? w->Grid()->columnOfField(QStringLiteral("MAWB"))
                              : [&] {
                                    for (int c = 1; c <= w->Grid()->MaxCols(); ++c)
                                        if (w->Grid()->GetText(c, 1).startsWith(QStringLiteral("MB")))
                                            return c;
                                    return 0;
                                }();
        QVERIFY(mawbCol > 0);
        QSignalSpy changed(w->Grid()->model(), &QAbstractItemModel::dataChanged);
        w->refreshAfterJobSave(job);
        QCOMPARE(column(w->Grid(), QStringLiteral("工作号")), jobs);
        QCOMPARE(w->txtSearchCondiction()->text(), search);
        const bool oneRow = search.isEmpty() && !sorted && job != u"ME0006";
        if (oneRow) {
            // The row read again sets only the cell that changed: the others
            // are not repainted.
            QCOMPARE(changed.size(), 1);
            const auto from = changed.first().at(0).value<QModelIndex>();
            const auto to = changed.first().at(1).value<QModelIndex>();
            QCOMPARE(from.column(), mawbCol - 1);
            QCOMPARE(to.column(), mawbCol - 1);
            QCOMPARE(from.row(), to.row());
        }
        for (int r = 1; r <= w->Grid()->MaxRows(); ++r) {
            const QString no = w->Grid()->GetText(w->Grid()->columnOfField(QStringLiteral("工作号")), r);
            const QString expected = (oneRow && no != job ? QStringLiteral("MB") : QStringLiteral("NEW-")) + no;
            QCOMPARE(w->Grid()->GetText(mawbCol, r), expected);
        }
    }

    void searchWithoutFuzzyFields()
    {
        auto w = open();
        grid::LocalGridLayout local(core::login().userId);
        auto rows = *local.rows(kSeaExport);
        for (auto &r : rows)
            r.mhjs = 0;
        QString error;
        QVERIFY(local.replaceRows(kSeaExport, rows, &error));
        test::MessageRecorder rec;
        w->txtSearchCondiction()->setText(QStringLiteral("ME"));
        QTest::keyClick(w->txtSearchCondiction(), Qt::Key_Return);
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("请选择模糊匹配项目")});
        QVERIFY(grid::LoadSystemGridLayout(kSeaExport));
    }

    // A node without a list leaves the list in its place.
    void billListsFromTheTree_data()
    {
        QTest::addColumn<QString>("node");
        QTest::addColumn<QString>("tag");
        QTest::addColumn<QStringList>("jobs");
        QTest::newRow("sea export bills") << "C1102" << mainwindow::modules::SeaExportBills
                                          << QStringList{"ME0001", "ME0002", "ME0003", "ME0005"};
        QTest::newRow("air export bills") << "C0102" << mainwindow::modules::AirExportBills << QStringList{};
    }
    void billListsFromTheTree()
    {
        QFETCH(QString, node);
        QFETCH(QString, tag);
        QFETCH(QStringList, jobs);
        test::MessageRecorder rec;
        auto w = open();
        QVERIFY(w->treeKeys().contains(node));
        QVERIFY(w->selectTreeNode(node));
        QVERIFY2(rec.isEmpty(), qPrintable(rec.texts().join(u'|')));
        QCOMPARE(w->Tag(), tag);
        QCOMPARE(w->ListObjectName(), mainwindow::modules::BillListLayout);
        QVERIFY(w->listPanel()->isVisible());
        QCOMPARE(column(w->Grid(), QStringLiteral("工作号")), jobs);
        // The state filter offers the bill states there, the job states on a job list.
        QStringList states;
        for (int i = 0; i < w->ComboState()->count(); ++i)
            states << w->ComboState()->itemText(i);
        QCOMPARE(states, (QStringList{"(全部)", "未制单", "已制单", "已签发"}));
        // The list's search fields are chosen in the search-field settings.
        QString opened;
        const auto previous = ui::setModalHook([&opened](QDialog &d) {
            opened = d.objectName();
            return int(QDialog::Rejected);
        });
        w->findChild<QPushButton *>(QStringLiteral("sxbSearchAttr"))->click();
        ui::setModalHook(previous);
        QCOMPARE(opened, QStringLiteral("frmSearchSet"));
        QVERIFY(w->selectTreeNode(QStringLiteral("C1101")));
        QCOMPARE(w->ComboState()->itemText(1), QStringLiteral("新建"));
    }

    // Every list read a page at a time, paged while another desk adds a row
    // before the rows read or takes one of them out of the list: each row
    // the list had is read once, in its order. The cases cover every list
    // the code pages (pagedListsAllCovered reads them from the sources).
    void pagedListsReadEachRowOnce_data()
    {
        QTest::addColumn<QString>("list");   // "fees" or the tree node of a main-window list
        QTest::addColumn<QString>("change"); // what the other desk does between two pages
        const QStringList lists{QStringLiteral("fees"), QStringLiteral("C1101"), QStringLiteral("C1102"),
                                QStringLiteral("C0102"), QStringLiteral("picker")};
        const QStringList names{QStringLiteral("fee search"), QStringLiteral("sea export jobs"),
                                QStringLiteral("sea export bills"), QStringLiteral("air export bills"),
                                QStringLiteral("air export job picker")};
        for (int i = 0; i < lists.size(); ++i)
            for (const QString &change : {QStringLiteral("insert"), QStringLiteral("delete")})
                QTest::newRow(qPrintable(names.at(i) + u' ' + change)) << lists.at(i) << change;
    }
    void pagedListsReadEachRowOnce()
    {
        QFETCH(QString, list);
        QFETCH(QString, change);
        test::MessageRecorder rec;
        struct PageRows {
            int kept = grid::ListLoader::pageRows();
            ~PageRows() { grid::ListLoader::setPageRows(kept); }
        } restore;
        const bool fees = list == u"fees";
        const bool picker = list == u"picker";
        const QString type = list == u"C0102" || picker ? QStringLiteral("空运出口") : QStringLiteral("海运出口");
        QString first; // the row taken out of the list, put back after
        const auto cleanup = qScopeGuard([&first] {
            exec(QStringLiteral("UPDATE a_gzzb SET sc = 0 WHERE gzh = ? AND ywlsh NOT LIKE 'PG%'"), {first});
            exec(QStringLiteral("UPDATE bus_expense SET bdelflag = 0 WHERE expenseid = ? AND expenseid NOT LIKE 'PG%'"),
                 {first});
            exec(QStringLiteral("DELETE FROM bus_expense WHERE expenseid LIKE 'PG%'"));
            for (const char *table : {"a_qtxx", "a_fwxx", "a_wtjh2", "a_gzzb"})
                exec(QStringLiteral("DELETE FROM %1 WHERE ywlsh LIKE 'PG%'").arg(QLatin1String(table)));
        });
        // The fees' job, of a type no list here shows.
        if (fees)
            addJob(QStringLiteral("PGJOB"), QStringLiteral("海运进口"), QStringLiteral("新建"), QStringLiteral("分页公司"));
        for (int i = 1; i <= 6; ++i) {
            const QString no = QStringLiteral("PG%1").arg(i, 2, 10, QLatin1Char('0'));
            if (fees)
                QVERIFY(exec(QStringLiteral("INSERT INTO bus_expense (expenseid, consigncode, bdelflag) VALUES (?, ?, 0)"),
                             {no, QStringLiteral("PGJOB")}));
            else
                addJob(no, type, QStringLiteral("新建"), QStringLiteral("分页公司"));
        }
        db::Connection other;
        QVERIFY(other.open(m_params));
        std::unique_ptr<fees::frmExpenseSearch> search;
        std::unique_ptr<MDIFrmMain> main;
        std::unique_ptr<rates::frmConsignSearch> jobs;
        spread::SpreadGrid *g = nullptr;
        QString caption;
        const auto load = [&] {
            if (fees) {
                search = std::make_unique<fees::frmExpenseSearch>();
                search->show();
                QVERIFY(search->cmd_s_Click());
                g = search->ui()->Grid1;
                caption = QStringLiteral("费用单号");
            } else if (picker) {
                jobs = std::make_unique<rates::frmConsignSearch>();
                QVERIFY(jobs->ListAirExportJobs(true));
                g = jobs->Grid1;
                caption = QStringLiteral("工作号");
            } else {
                main = open();
                QVERIFY(main->selectTreeNode(list));
                g = main->Grid();
                caption = QStringLiteral("工作号");
            }
        };
        // The whole list as it stands, read in one piece.
        load();
        const QStringList whole = column(g, caption);
        QVERIFY2(whole.size() >= 6, qPrintable(whole.join(u',')));
        grid::ListLoader::setPageRows(2);
        load();
        QVERIFY(g->hasPendingRows());
        QCOMPARE(g->loadedRows(), 2);
        if (change == u"insert") {
            // A row that sorts before the rows held (their job's first fee).
            if (fees)
                QVERIFY(other.execute(QStringLiteral("INSERT INTO bus_expense (expenseid, consigncode, bdelflag)"
                                                     " VALUES ('PG00', 'PGJOB', 0)")));
            else
                QVERIFY(other.executeScript(
                    QStringLiteral("INSERT INTO a_gzzb (ywlsh, gzh, ywlx, gzhztmc, sc) VALUES ('PG00', '0PG00', '%1', '新建', 0);"
                                   "INSERT INTO a_wtjh2 (ywlsh, wtdwmc, mawb) VALUES ('PG00', '分页公司', 'MBPG00');"
                                   "INSERT INTO a_fwxx (ywlsh) VALUES ('PG00');"
                                   "INSERT INTO a_qtxx (ywlsh) VALUES ('PG00')")
                        .arg(type)));
        } else {
            // A row held leaves the list (one of this test's own where one is held).
            first = g->GetText(g->columnOfField(caption), 1);
            for (int r = 1; r <= g->loadedRows(); ++r)
                if (g->GetText(g->columnOfField(caption), r).startsWith(QStringLiteral("PG"))) {
                    first = g->GetText(g->columnOfField(caption), r);
                    break;
                }
            if (fees)
                QVERIFY2(other.execute(QStringLiteral("UPDATE bus_expense SET bdelflag = 1 WHERE expenseid = ?"), {first}),
                         qPrintable(other.lastError().message));
            else
                QVERIFY(other.execute(QStringLiteral("UPDATE a_gzzb SET sc = 1 WHERE gzh = ? AND ywlx = ?"), {first, type}));
        }
        // The next page as the clerk scrolls, then the rest.
        g->fetchPendingRows(2);
        QCOMPARE(g->loadedRows(), 4);
        QCOMPARE(column(g, caption), whole);
        QVERIFY2(rec.isEmpty(), qPrintable(rec.texts().join(u'|')));
    }

    // Each place in the sources that reads a list a page at a time is one
    // of the lists above: a list paged later needs its case there.
    void pagedListsAllCovered()
    {
        const QHash<QString, int> covered{{QStringLiteral("client/fees/frmExpenseSearch.cpp"), 1},
                                          {QStringLiteral("client/mainwindow/MDIFrmMainLists.cpp"), 2},
                                          {QStringLiteral("client/rates/frmConsignSearch.cpp"), 1}};
        QHash<QString, int> found;
        const QString root = qEnvironmentVariable("VT_SOURCE_DIR");
        QVERIFY(!root.isEmpty());
        static const QRegularExpression place(QStringLiteral("\\browKey\\s*=\\s*\\{"));
        QDirIterator it(root + QStringLiteral("/client"), {QStringLiteral("*.cpp")}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            QFile f(path);
            QVERIFY(f.open(QIODevice::ReadOnly));
            const int n = int(QString::fromUtf8(f.readAll()).count(place));
            if (n > 0)
                found.insert(QDir(root).relativeFilePath(path), n);
        }
        QCOMPARE(found, covered);
    }

    // A search text holding a control character (a NUL pasted in): the
    // bill lists opened, and a job list searched, say so once, in words.
    void searchWithAControlCharacter_data()
    {
        QTest::addColumn<QString>("node");
        QTest::addColumn<bool>("enter");
        QTest::newRow("sea export bills opened") << "C1102" << false;
        QTest::newRow("air export bills opened") << "C0102" << false;
        QTest::newRow("sea export bills searched") << "C1102" << true;
        QTest::newRow("sea export jobs searched") << "C1101" << true;
    }
    void searchWithAControlCharacter()
    {
        QFETCH(QString, node);
        QFETCH(bool, enter);
        auto w = open();
        if (enter)
            QVERIFY(w->selectTreeNode(node));
        w->txtSearchCondiction()->setText(QStringLiteral("ME") + QChar(0) + QStringLiteral("01"));
        test::MessageRecorder rec;
        if (enter)
            QTest::keyClick(w->txtSearchCondiction(), Qt::Key_Return);
        else
            QVERIFY(w->selectTreeNode(node));
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("查询内容含有控制字符，请修改后再查询。")});
    }

    // A layout field holding a NUL is refused when stored (the file would
    // keep it cut, naming another column); a field naming no column of the
    // list's tables reads in words, once a load.
    void layoutFieldsTheListCannotRead()
    {
        auto w = open();
        QVERIFY(w->selectTreeNode(QStringLiteral("C1101")));
        grid::LocalGridLayout local(core::login().userId);
        const auto kept = *local.rows(kSeaExport);
        const auto restore = qScopeGuard([&] {
            QString why;
            local.replaceRows(kSeaExport, kept, &why);
        });
        auto rows = kept;
        rows[1].fieldName = QStringLiteral("na") + QChar(0) + QStringLiteral("me");
        QString error;
        QVERIFY(!local.replaceRows(kSeaExport, rows, &error));
        QVERIFY2(error.contains(QStringLiteral("含有控制字符，未保存")), qPrintable(error));
        QCOMPARE(local.rows(kSeaExport)->at(1).fieldName, kept.at(1).fieldName);
        rows[1].fieldName = QStringLiteral("A_GZZB.no_such_field");
        QVERIFY2(local.replaceRows(kSeaExport, rows, &error), qPrintable(error));
        test::MessageRecorder rec;
        w->ComboState_Change();
        QCOMPARE(rec.count(), 1);
        QVERIFY2(rec.lastText().contains(QStringLiteral("字段“a_gzzb.no_such_field”不存在")), qPrintable(rec.lastText()));
        QVERIFY2(!rec.lastText().contains(QStringLiteral("does not exist")), qPrintable(rec.lastText()));
    }

    // Two nodes of one module (the fee list and the combined fee entry) do
    // not read alike: no group of the tree holds one text twice.
    void treeNodesReadApart()
    {
        auto w = open();
        auto *tree = w->findChild<QTreeWidget *>();
        QVERIFY(tree);
        QStringList twice, fees;
        for (QTreeWidgetItemIterator it(tree); *it; ++it) {
            QTreeWidgetItem *parent = (*it)->parent();
            QStringList siblings;
            for (int i = 0; parent && i < parent->childCount(); ++i)
                siblings << parent->child(i)->text(0);
            if (siblings.count((*it)->text(0)) > 1)
                twice << (*it)->text(0);
            if ((*it)->text(0).startsWith(QStringLiteral("费用")))
                fees << (*it)->text(0);
        }
        QVERIFY2(twice.isEmpty(), qPrintable(twice.join(u',')));
        QVERIFY(fees.contains(QStringLiteral("费用列表")) && fees.contains(QStringLiteral("费用合并录入")));
    }

    void gridMenuOpensTheExportWindow()
    {
        test::MessageRecorder rec;
        auto w = open();
        QAction *exportAs = w->findChild<QAction *>(QStringLiteral("mnuExportAs"));
        QVERIFY(exportAs);
        spread::SpreadGrid *exported = nullptr;
        QString opened;
        const auto previous = ui::setModalHook([&](QDialog &d) {
            opened = d.objectName();
            if (auto *f = qobject_cast<grid::Frmat *>(&d))
                exported = f->m_spdData;
            return int(QDialog::Rejected);
        });
        exportAs->trigger();
        ui::setModalHook(previous);
        QCOMPARE(opened, QStringLiteral("Frmat"));
        QCOMPARE(exported, w->Grid());
    }

    void homeAndHelpOpenTheirAddresses_data()
    {
        QTest::addColumn<int>("id");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("address");
        QTest::newRow("home") << 148 << "Company/HomePage" << "https://www.example.com/";
        QTest::newRow("help") << 118 << "Company/HelpArchive" << "https://www.example.com/help/";
    }
    void homeAndHelpOpenTheirAddresses()
    {
        QFETCH(int, id);
        QFETCH(QString, key);
        QFETCH(QString, address);
        QTemporaryDir dir;
        QSettings::setPath(QSettings::IniFormat, QSettings::SystemScope, dir.path());
        QList<QUrl> urls;
        const auto previous = core::setUrlOpener([&urls](const QUrl &url) {
            urls << url;
            return true;
        });
        auto w = open();
        test::MessageRecorder rec;
        // Without an address the user is told whom to ask.
        w->executeCommand(id);
        QVERIFY(urls.isEmpty());
        QCOMPARE(rec.texts().size(), 1);
        QVERIFY(rec.lastText() != mainwindow::kNotInThisVersion);
        {
            QSettings settings(QSettings::IniFormat, QSettings::SystemScope, QStringLiteral("vantorra"), QStringLiteral("vantorra"));
            settings.setValue(key, address);
        }
        rec.clear();
        w->executeCommand(id);
        QVERIFY2(rec.isEmpty(), qPrintable(rec.texts().join(u'|')));
        QCOMPARE(urls, QList<QUrl>{QUrl(address)});
        // Only web addresses are opened, nothing a setting could make run.
        {
            QSettings settings(QSettings::IniFormat, QSettings::SystemScope, QStringLiteral("vantorra"), QStringLiteral("vantorra"));
            settings.setValue(key, QStringLiteral("file:///bin/sh"));
        }
        w->executeCommand(id);
        QCOMPARE(urls.size(), 1);
        core::setUrlOpener(previous);
    }

    void groupNodeKeepsTheList_data()
    {
        QTest::addColumn<QString>("node");
        QTest::newRow("root") << "C";
        QTest::newRow("group") << "C11";
        QTest::newRow("entry without a list") << "H0101";
    }
    void groupNodeKeepsTheList()
    {
        QFETCH(QString, node);
        auto w = open();
        const int rows = w->Grid()->MaxRows();
        QVERIFY(rows > 0);
        test::MessageRecorder rec;
        QVERIFY(w->selectTreeNode(node));
        QVERIFY(w->listPanel()->isVisible());
        QCOMPARE(w->ListObjectName(), kSeaExport);
        QCOMPARE(w->Grid()->MaxRows(), rows);
        QVERIFY(w->toolAction(108)->isEnabled());
    }

    // The status line says how many rows the list shows and what narrows
    // it; an empty search shows the whole list again; a state change clears
    // the search box.
    void listStatus_data()
    {
        QTest::addColumn<QString>("state");
        QTest::addColumn<QString>("search");
        QTest::addColumn<int>("rows");
        QTest::addColumn<QStringList>("statusParts");
        QTest::newRow("whole list") << "(全部)" << "" << 4 << QStringList{"共 4 条"};
        QTest::newRow("state") << "已订舱" << "" << 2 << QStringList{"共 2 条", "业务状态：已订舱"};
        QTest::newRow("search") << "(全部)" << "O'Neil" << 1 << QStringList{"共 1 条", "查询条件：O'Neil"};
        QTest::newRow("state and search") << "新建" << "ME0005" << 1
                                          << QStringList{"共 1 条", "业务状态：新建", "查询条件：ME0005"};
        QTest::newRow("nothing found") << "(全部)" << "无此客户" << 0 << QStringList{"共 0 条"};
    }
    void listStatus()
    {
        QFETCH(QString, state);
        QFETCH(QString, search);
        QFETCH(int, rows);
        QFETCH(QStringList, statusParts);
        test::MessageRecorder rec;
        auto w = open();
        w->ComboState()->setCurrentText(state);
        w->txtSearchCondiction()->setText(search);
        QTest::keyClick(w->txtSearchCondiction(), Qt::Key_Return);
        QCOMPARE(w->Grid()->MaxRows(), rows);
        for (const QString &part : statusParts)
            QVERIFY2(w->listStatusText().contains(part), qPrintable(w->listStatusText()));
        const int whole = state == u"(全部)" ? 4 : 2;
        // Emptying the box and pressing Enter shows the state's whole list.
        w->txtSearchCondiction()->clear();
        QTest::keyClick(w->txtSearchCondiction(), Qt::Key_Return);
        QCOMPARE(w->Grid()->MaxRows(), whole);
        QVERIFY(!w->listStatusText().contains(QStringLiteral("查询条件")));
        // A state change shows the state's list and clears the box.
        w->txtSearchCondiction()->setText(search.isEmpty() ? QStringLiteral("ME") : search);
        QTest::keyClick(w->txtSearchCondiction(), Qt::Key_Return);
        w->ComboState()->setCurrentText(state == u"已订舱" ? QStringLiteral("(全部)") : QStringLiteral("已订舱"));
        QVERIFY(w->txtSearchCondiction()->text().isEmpty());
        QCOMPARE(w->Grid()->MaxRows(), state == u"已订舱" ? 4 : 2);
        QVERIFY2(rec.isEmpty(), qPrintable(rec.texts().join(u'|')));
    }

    void headerSortsAndClickSelectsRow()
    {
        auto w = open();
        spread::SpreadGrid *g = w->Grid();
        const int col = g->columnOfField(QStringLiteral("工作号"));
        QVERIFY(col > 0);
        QCOMPARE(g->selectionBehavior(), QAbstractItemView::SelectRows);
        const QStringList ascending{"ME0001", "ME0002", "ME0003", "ME0005"};
        QStringList descending = ascending;
        std::reverse(descending.begin(), descending.end());
        // Two clicks on the header sort both ways, whichever comes first.
        QTest::mouseClick(g->horizontalHeader()->viewport(), Qt::LeftButton, {},
                          QPoint(g->horizontalHeader()->sectionViewportPosition(col - 1) + 5, 5));
        const QStringList first = column(g, QStringLiteral("工作号"));
        QVERIFY(first == ascending || first == descending);
        QTest::mouseClick(g->horizontalHeader()->viewport(), Qt::LeftButton, {},
                          QPoint(g->horizontalHeader()->sectionViewportPosition(col - 1) + 5, 5));
        QCOMPARE(column(g, QStringLiteral("工作号")), first == ascending ? descending : ascending);
        QVERIFY(g->GetText(col, 0).endsWith(QStringLiteral("工作号")));
        // A click on a cell selects its whole row.
        const QRect cell = g->visualRect(g->model()->index(1, col - 1));
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, cell.center());
        const QModelIndexList selected = g->selectionModel()->selectedIndexes();
        int visible = 0;
        for (int c = 1; c <= g->MaxCols(); ++c)
            visible += g->ColHidden(c) ? 0 : 1;
        QVERIFY(selected.size() >= visible);
        for (const QModelIndex &i : selected)
            QCOMPARE(i.row(), 1);
        // Every caption fits its column.
        for (int c = 1; c <= g->MaxCols(); ++c)
            if (!g->ColHidden(c))
                QVERIFY2(g->ColWidth(c) >= g->GetText(c, 0).size() + 1, qPrintable(g->GetText(c, 0)));
    }

    // Columns take their kind from the field: numbers stand right and sort
    // as numbers, and the export writes numbers and dates as such while a
    // code with leading zeros stays text.
    void columnKindsAndExport()
    {
        grid::ListDefinition def;
        def.objectName = QStringLiteral("kindsTest_Grid1");
        def.selectList = QStringLiteral(
            "SELECT v.code AS \"编码\", v.amount AS \"金额\", v.pieces AS \"件数\", v.day AS \"日期\"");
        def.from = QStringLiteral(" FROM (VALUES ('007', 1234.5::numeric(19,4), 12, DATE '2026-03-01'),"
                                  " ('010', 9.25::numeric(19,4), 3, DATE '2025-12-31')) AS v(code, amount, pieces, day)");
        def.orderBy = QStringLiteral(" ORDER BY v.code");
        grid::ListLoader loader(def);
        spread::SpreadGrid g;
        test::MessageRecorder rec;
        QVERIFY(loader.load(&g, {}));
        QVERIFY2(rec.isEmpty(), qPrintable(rec.texts().join(u'|')));
        QCOMPARE(g.colCellType(1), spread::CellType::Edit);
        QCOMPARE(g.colCellType(2), spread::CellType::Float);
        QCOMPARE(g.colCellType(3), spread::CellType::Integer);
        QCOMPARE(g.colCellType(4), spread::CellType::Date);
        const auto align = [&g](int col) {
            return g.model()->index(0, col - 1).data(Qt::TextAlignmentRole).value<Qt::Alignment>() & Qt::AlignHorizontal_Mask;
        };
        QCOMPARE(align(1), Qt::AlignLeft);
        QCOMPARE(align(2), Qt::AlignRight);
        QCOMPARE(align(3), Qt::AlignRight);
        // Numbers sort by value, not by text ("9.25" before "1234.5").
        g.sortRows(2, true, 1, g.MaxRows());
        QCOMPARE(g.GetText(1, 1), QStringLiteral("010"));

        QTemporaryDir dir;
        QVERIFY(grid::ExportSpreadToExcel(&g, dir.path(), QStringLiteral("kinds")));
        QList<office::XlsxSheet> sheets;
        QString error;
        QVERIFY2(office::readXlsx(dir.filePath(QStringLiteral("kinds.xlsx")), sheets, &error), qPrintable(error));
        const office::XlsxSheet &s = sheets.value(0);
        // The sheet starts in column A with the first data column.
        QCOMPARE(s.text(0, 0), QStringLiteral("编码"));
        QCOMPARE(s.text(1, 0), QStringLiteral("010"));
        QVERIFY(s.cell(1, 0).isText);
        QVERIFY(!s.cell(1, 1).isText);
        QCOMPARE(s.text(1, 1).toDouble(), 9.25);
        QVERIFY(!s.cell(1, 2).isText);
        QCOMPARE(s.text(1, 2).toDouble(), 3.0);
        QVERIFY(!s.cell(1, 3).isText);
        QCOMPARE(s.text(1, 3).toDouble(), double(QDate(1899, 12, 30).daysTo(QDate(2025, 12, 31))));
        QCOMPARE(s.text(2, 3).toDouble(), double(QDate(1899, 12, 30).daysTo(QDate(2026, 3, 1))));
    }

    // The job's cargo figures, stored as typed text, go to the workbook as
    // numbers, and the export says when it is done.
    void exportCargoFiguresAsNumbers()
    {
        QVERIFY(exec(QStringLiteral("UPDATE a_wtjh2 SET js = '12', mz = '1234.5', tj = '0.25' WHERE ywlsh = 'ME0001'")));
        // The sailing date is kept as text in its table: a date in the workbook.
        QVERIFY(exec(QStringLiteral("UPDATE a_wtjh2 SET khrq = '2026-11-08' WHERE ywlsh = 'ME0001'")));
        const auto noDate = qScopeGuard([] { exec(QStringLiteral("UPDATE a_wtjh2 SET khrq = NULL WHERE ywlsh = 'ME0001'")); });
        auto w = open();
        QVERIFY(w->selectTreeNode(QStringLiteral("C1101")));
        spread::SpreadGrid *g = w->Grid();
        const int row = g->columnOfField(QStringLiteral("工作号")) > 0
                            ? column(g, QStringLiteral("工作号")).indexOf(QStringLiteral("ME0001")) + 1
                            : 0;
        QVERIFY(row > 0);
        for (const QString &caption : {QStringLiteral("件数"), QStringLiteral("毛重"), QStringLiteral("体积")})
            QCOMPARE(g->colCellType(g->columnOfField(caption)), spread::CellType::Float);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("jobs.xlsx"));
        grid::setSaveFileHook([&path](QWidget *, const QString &, const QString &, const QString &) { return path; });
        bool opened = false;
        const auto previousOpen = grid::setOpenFileHook([&opened](const QString &) { return opened = true; });
        test::MessageRecorder rec;
        w->toolAction(206)->trigger();
        grid::setSaveFileHook({});
        grid::setOpenFileHook(previousOpen);
        QVERIFY(opened);
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("导出完成！")});
        QList<office::XlsxSheet> sheets;
        QString error;
        QVERIFY2(office::readXlsx(path, sheets, &error), qPrintable(error));
        const office::XlsxSheet &s = sheets.value(0);
        int checked = 0;
        for (int c = 0; c < 40; ++c) {
            const QString head = s.text(0, c);
            const QString expected = head == u"件数" ? QStringLiteral("12")
                                   : head == u"毛重" ? QStringLiteral("1234.5")
                                   : head == u"体积" ? QStringLiteral("0.25")
                                                     : QString();
            if (expected.isEmpty())
                continue;
            QVERIFY2(!s.cell(row, c).isText, qPrintable(head));
            QCOMPARE(s.text(row, c).toDouble(), expected.toDouble());
            ++checked;
        }
        QCOMPARE(checked, 3);
        int dates = 0;
        for (int c = 0; c < 40; ++c) {
            if (s.text(0, c) != u"开航日期")
                continue;
            QVERIFY2(!s.cell(row, c).isText, qPrintable(s.text(row, c)));
            QCOMPARE(QDate(1899, 12, 30).addDays(s.text(row, c).toLongLong()), QDate(2026, 11, 8));
            ++dates;
        }
        QCOMPARE(dates, 1);
    }

    // The sea job lists show each job's stuffing summary on one line; a
    // job without stuffing shows none.
    void stuffingSummaryInTheSeaLists_data()
    {
        QTest::addColumn<QString>("node");
        QTest::addColumn<QString>("job");
        QTest::newRow("sea export") << "C1101" << "ME0001";
        QTest::newRow("sea import") << "C1201" << "MI0001";
    }
    void stuffingSummaryInTheSeaLists()
    {
        QFETCH(QString, node);
        QFETCH(QString, job);
        QVERIFY(exec(QStringLiteral("INSERT INTO tb_sea_containerup_header (vywgzh, vcontainertotal, iquantitycount) "
                                    "VALUES (?, E'2X20\u2019GP\r\n1X40\u2019HQ\r\nCFS-CFS\r\n', 3)"),
                     {job}));
        auto w = open();
        QVERIFY(w->selectTreeNode(node));
        spread::SpreadGrid *g = w->Grid();
        QVERIFY(g->columnOfField(QStringLiteral("箱型箱量")) > 0);
        const QStringList jobs = column(g, QStringLiteral("工作号"));
        const QStringList summaries = column(g, QStringLiteral("箱型箱量"));
        QVERIFY(jobs.contains(job));
        for (int i = 0; i < jobs.size(); ++i)
            QCOMPARE(summaries[i], jobs[i] == job ? QStringLiteral("2X20’GP 1X40’HQ CFS-CFS") : QString());
        QVERIFY(exec(QStringLiteral("DELETE FROM tb_sea_containerup_header WHERE vywgzh = ?"), {job}));
    }

    // A column opens wide enough for its longest value, up to a limit.
    void columnsFitTheirValues()
    {
        // A name wider than the layout's width of the column, narrower than the limit.
        const QFontMetrics fm = spread::SpreadGrid().fontMetrics();
        const int cw = std::max(1, fm.averageCharWidth());
        const int layoutWidth = 30 * cw;
        const int limit = 40 * cw + 2;
        QString name = QStringLiteral("上海远航国际物流有限公司");
        for (const QChar c : QStringLiteral("华东分公司浦东办事处外高桥保税区"))
            if (fm.horizontalAdvance(name) < layoutWidth + 2 * cw)
                name += c;
        QVERIFY(fm.horizontalAdvance(name) > layoutWidth);
        QVERIFY(fm.horizontalAdvance(name) < limit - 14);
        QVERIFY(exec(QStringLiteral("UPDATE a_wtjh2 SET wtdwmc = ?, hb = ? WHERE ywlsh = 'ME0001'"),
                     {name, QString(300, u'V')}));
        auto w = open();
        QVERIFY(w->selectTreeNode(QStringLiteral("C1101")));
        spread::SpreadGrid *g = w->Grid();
        QCOMPARE(g->fontMetrics().averageCharWidth(), fm.averageCharWidth());
        const int client = g->columnOfField(QStringLiteral("委托单位"));
        const int vessel = g->columnOfField(QStringLiteral("船名航次"));
        QVERIFY(client > 0 && vessel > 0);
        QVERIFY(g->columnWidth(client - 1) >= fm.horizontalAdvance(name));
        QVERIFY(g->columnWidth(vessel - 1) <= limit);
        QVERIFY(g->columnWidth(vessel - 1) >= limit - 4);
        QVERIFY(exec(QStringLiteral("UPDATE a_wtjh2 SET wtdwmc = '上海远航', hb = NULL WHERE ywlsh = 'ME0001'")));
    }

    void exportProposesCaptionAndDate()
    {
        auto w = open();
        const QString caption = w->tvwMenu()->currentItem()->text(0);
        QCOMPARE(w->exportFileName(), caption + u'_' + QDate::currentDate().toString(QStringLiteral("yyyyMMdd")));
        QString suggested;
        grid::setSaveFileHook([&suggested](QWidget *, const QString &, const QString &s, const QString &) {
            suggested = s;
            return QString();
        });
        w->toolAction(206)->trigger();
        grid::setSaveFileHook({});
        QCOMPARE(QFileInfo(suggested).completeBaseName(), w->exportFileName());
        const QString docs = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        if (!docs.isEmpty())
            QCOMPARE(QFileInfo(suggested).absolutePath(), QFileInfo(docs).absoluteFilePath());
    }

    void userMenuExitAsks_data()
    {
        QTest::addColumn<bool>("yes");
        QTest::newRow("no stays") << false;
        QTest::newRow("yes leaves") << true;
    }
    void userMenuExitAsks()
    {
        QFETCH(bool, yes);
        auto *w = new MDIFrmMain();
        QPointer<MDIFrmMain> guard(w);
        w->show();
        QMenu *menu = w->findChild<QMenu *>(QStringLiteral("menu_user"));
        QVERIFY(menu);
        QStringList texts;
        for (QAction *a : menu->actions())
            texts << a->text();
        QCOMPARE(texts, (QStringList{"更改用户", "修改密码", "登录系统", "退出系统"}));
        test::MessageRecorder rec;
        rec.queueAnswer(yes ? ui::Answer::Yes : ui::Answer::No);
        w->findChild<QAction *>(QStringLiteral("user_exit"))->trigger();
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("是否退出系统？")});
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(guard.isNull(), yes);
        delete guard.data();
    }

    // 退出系统 of the users-and-roles window leaves the program as the main
    // window's does, not only that window.
    void usersWindowExitAsks_data() { userMenuExitAsks_data(); }
    void usersWindowExitAsks()
    {
        QFETCH(bool, yes);
        login(QStringLiteral("ADMIN"), QStringLiteral("管理员"));
        auto *w = new MDIFrmMain();
        QPointer<MDIFrmMain> guard(w);
        w->show();
        test::MessageRecorder rec;
        rec.queueAnswer(yes ? ui::Answer::Yes : ui::Answer::No);
        QString seen;
        const auto previous = ui::setModalHook([&seen](QDialog &d) {
            seen = d.objectName();
            if (QAction *quit = d.findChild<QAction *>(QStringLiteral("tQuit")))
                quit->trigger();
            return d.result();
        });
        w->executeCommand(50010);
        ui::setModalHook(previous);
        QCOMPARE(seen, QStringLiteral("FrmYHJSLB"));
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("是否退出系统？")});
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(guard.isNull(), yes);
        delete guard.data();
    }

    void userMenuChangeUserOpensLogin()
    {
        auto *w = new MDIFrmMain();
        QPointer<MDIFrmMain> guard(w);
        w->show();
        w->findChild<QAction *>(QStringLiteral("user_change"))->trigger();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(guard.isNull());
        QWidget *login = nullptr;
        for (QWidget *top : QApplication::topLevelWidgets())
            if (top->isVisible() && qobject_cast<core::FrmLogin *>(top))
                login = top;
        QVERIFY(login);
        login->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    void jobQueryFitsTheScreen()
    {
        basedata::JobSearchCondition result = basedata::JobSearchCondition::cancelled();
        basedata::FrmSearch d(&result);
        const QSize room = QGuiApplication::primaryScreen()->availableSize();
        QVERIFY2(d.width() <= room.width() && d.height() <= room.height(),
                 qPrintable(QStringLiteral("%1x%2 on %3x%4").arg(d.width()).arg(d.height()).arg(room.width()).arg(room.height())));
        QVERIFY(d.findChild<QScrollArea *>(QStringLiteral("searchScroll")));
    }

    void deleteJob_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("job");
        QTest::addColumn<bool>("answerYes");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<bool>("deleted");
        QTest::newRow("live fee") << "BOSS" << "ME0005" << true
                                  << QStringList{"是否确认删除此业务?\n工作号：ME0005", "已经录入费用,不能删除!"} << false;
        QTest::newRow("answered no") << "BOSS" << "ME0001" << false << QStringList{"是否确认删除此业务?\n工作号：ME0001"}
                                     << false;
        QTest::newRow("no right") << "SALES" << "ME0001" << true << QStringList{core::kNoRightText} << false;
        QTest::newRow("finished job: its state, not a right")
            << "BOSS" << "ME0003" << true << QStringList{"业务 ME0003 已结束或已取消，不能删除!"} << false;
        QTest::newRow("deleted") << "BOSS" << "ME0001" << true
                                 << QStringList{"是否确认删除此业务?\n工作号：ME0001", "删除成功!"} << true;
    }
    void deleteJob()
    {
        QFETCH(QString, user);
        QFETCH(QString, job);
        QFETCH(bool, answerYes);
        QFETCH(QStringList, messages);
        QFETCH(bool, deleted);
        login(user, user);
        auto w = open();
        const bool finish = QString::fromUtf8(QTest::currentDataTag()).startsWith(QStringLiteral("finished"));
        if (finish)
            QVERIFY(exec(QStringLiteral("UPDATE a_gzzb SET gzhztmc = '已结束' WHERE ywlsh = ?"), {job}));
        const int row = column(w->Grid(), QStringLiteral("工作号")).indexOf(job) + 1;
        QVERIFY(row > 0);
        w->Grid()->setActiveCell(1, row);
        test::MessageRecorder rec;
        rec.queueAnswer(answerYes ? ui::Answer::Yes : ui::Answer::No);
        QVERIFY(w->toolAction(108)->isEnabled());
        w->toolAction(108)->trigger();
        QCOMPARE(rec.texts(), messages);
        if (finish)
            QVERIFY(exec(QStringLiteral("UPDATE a_gzzb SET gzhztmc = '已订舱' WHERE ywlsh = ?"), {job}));
        const QVariantList key{job};
        for (const char *t : {"a_gzzb", "a_wtjh2", "a_fwxx", "a_qtxx"})
            QCOMPARE(count(QStringLiteral("SELECT count(*) FROM %1 WHERE ywlsh = ?").arg(QLatin1String(t)), key),
                     deleted ? 0 : 1);
        QCOMPARE(column(w->Grid(), QStringLiteral("工作号")).contains(job), !deleted);
        if (deleted)
            QCOMPARE(rec.last().title, QStringLiteral("提示信息"));
    }

    // 删除 on the job list acts on the job as listed: one another desk
    // changed since (its client renamed, its vessel changed) is named and
    // nothing is deleted.
    void jobListDeleteActsOnWhatIsShown()
    {
        login(QStringLiteral("BOSS"), QStringLiteral("BOSS"));
        auto w = open();
        const QString job = QStringLiteral("ME0002");
        const int row = column(w->Grid(), QStringLiteral("工作号")).indexOf(job) + 1;
        QVERIFY(row > 0);
        w->Grid()->setActiveCell(1, row);
        QVERIFY(exec(QStringLiteral("CREATE TEMP TABLE kept_job AS SELECT wtdwmc, hb FROM a_wtjh2 WHERE ywlsh = ?"), {job}));
        {
            db::Connection other;
            QVERIFY(other.open(core::Db().params()));
            QVERIFY(other.execute(QStringLiteral("UPDATE a_wtjh2 SET wtdwmc = '改名公司', hb = 'CHANGED V.9' WHERE ywlsh = ?"), {job}));
        }
        test::MessageRecorder rec;
        rec.queueAnswer(ui::Answer::Yes);
        w->toolAction(108)->trigger(); // 删除
        const QString said = rec.texts().join(u'|');
        // The job as it was, for the cases after this one.
        QVERIFY(exec(QStringLiteral("UPDATE a_wtjh2 a SET wtdwmc = k.wtdwmc, hb = k.hb FROM kept_job k WHERE a.ywlsh = ?"), {job}));
        QVERIFY(exec(QStringLiteral("DROP TABLE kept_job")));
        QVERIFY2(said.contains(QStringLiteral("已被其他用户修改")), qPrintable(said));
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM a_gzzb WHERE ywlsh = ?"), {job}), 1);
    }

    void deleteOffOnOtherLists_data()
    {
        QTest::addColumn<QString>("node");
        QTest::addColumn<bool>("enabled");
        for (const char *n : {"H0103", "H0105", "H0106", "H0111", "H0113"})
            QTest::newRow(n) << n << false;
        QTest::newRow("C1201") << "C1201" << true;
    }
    void deleteOffOnOtherLists()
    {
        QFETCH(QString, node);
        QFETCH(bool, enabled);
        auto w = open();
        test::MessageRecorder rec;
        QVERIFY(w->selectTreeNode(node));
        QVERIFY(w->listPanel()->isVisible());
        QCOMPARE(w->toolAction(108)->isEnabled(), enabled);
        QVERIFY(rec.isEmpty());
    }

    void feeListAndDoubleClick()
    {
        auto w = open();
        QVERIFY(w->selectTreeNode(QStringLiteral("H0103")));
        QCOMPARE(w->ListBusinessType(), QStringLiteral("全部"));
        QCOMPARE(w->Grid()->MaxRows(), 4); // both business types, live jobs only
        QVERIFY(!w->FeeListSql().sql.contains(QStringLiteral("ORDER BY")));
        test::MessageRecorder rec;
        w->gridDoubleClick(1, 0); // the header row
        QVERIFY(rec.isEmpty());
        // A job row opens the finance fee window of the job, modeless.
        w->gridDoubleClick(1, 1);
        auto *fees = w->findChild<QDialog *>(QStringLiteral("frmFee"));
        QVERIFY(fees && fees->isVisible());
        QVERIFY(!rec.texts().contains(mainwindow::kNotInThisVersion));
    }

    void hiddenLayoutFallsBackToFactory()
    {
        login(QStringLiteral("HIDDEN"), QStringLiteral("隐藏"));
        QVERIFY(exec(QStringLiteral("DELETE FROM sys_gridmode WHERE objectname = 'frmFallback_Grid1'")));
        QVERIFY(exec(QStringLiteral("INSERT INTO sys_gridmode (userid, objectname, fieldname, cname, showorder, visible) VALUES "
                                    "('system', 'frmFallback_Grid1', 'a', '甲', 1, 1), "
                                    "('system', 'frmFallback_Grid1', 'b', '乙', 2, 1), "
                                    "('system', 'frmFallback_Grid1', 'x; DROP TABLE a_gzzb', '坏', 3, 1)")));
        grid::LocalGridLayout local(core::login().userId);
        QString error;
        QVERIFY(local.create(&error));
        grid::GridModeRow hidden;
        hidden.objectName = QStringLiteral("frmFallback_Grid1");
        hidden.fieldName = QStringLiteral("c");
        hidden.cName = QStringLiteral("丙");
        hidden.visible = 0;
        QVERIFY(local.replaceRows(hidden.objectName, {hidden}, &error));
        spread::SpreadGrid g;
        test::MessageRecorder rec;
        QCOMPARE(grid::BuildGridSelectList(&g, hidden.objectName), QStringLiteral("SELECT a AS \"甲\",b AS \"乙\""));
        QCOMPARE(g.MaxCols(), 0);
        QVERIFY(rec.isEmpty());
        QCOMPARE(grid::BuildSelectList(hidden.objectName), QStringLiteral("SELECT a AS \"甲\",b AS \"乙\""));
    }

    void failingFactoryLoad()
    {
        login(QStringLiteral("BROKEN"), QStringLiteral("坏文件"));
        grid::LocalGridLayout local(core::login().userId);
        QString error;
        QVERIFY(local.create(&error));
        QSqlQuery q(local.database());
        QVERIFY(q.exec(QStringLiteral("CREATE TRIGGER no_rows BEFORE INSERT ON Sys_GridMode BEGIN SELECT RAISE(ABORT, 'read only'); END")));
        QVERIFY(exec(QStringLiteral("INSERT INTO sys_gridmode (userid, objectname, fieldname, cname, showorder, visible) VALUES "
                                    "('', 'frmFallback_Grid1', 'd', '默认', 1, 1), ('', 'frmFallback_Grid1', 'e', '隐', 2, 0)")));
        test::MessageRecorder rec;
        QCOMPARE(grid::BuildGridSelectList(nullptr, QStringLiteral("frmFallback_Grid1")),
                 QStringLiteral("SELECT a AS \"甲\",b AS \"乙\""));
        QVERIFY(rec.texts().contains(QStringLiteral("用户本地配置文件不全，将使用服务器配置。")));
        rec.clear();
        QCOMPARE(grid::BuildGridSelectListWithDefaults(nullptr, QStringLiteral("frmFallback_Grid1")),
                 QStringLiteral("d AS \"默认\""));
        QVERIFY(rec.texts().contains(QStringLiteral("用户本地配置文件不全，将使用服务器配置。")));
        // A list without any layout row says so.
        rec.clear();
        QVERIFY(exec(QStringLiteral("UPDATE sys_gridmode SET objectname = 'x' || objectname WHERE objectname = '00280005'")));
        login(QStringLiteral("FRESH"), QStringLiteral("新用户"));
        auto w = open();
        QVERIFY(w->selectTreeNode(QStringLiteral("C1201")));
        QVERIFY(exec(QStringLiteral("UPDATE sys_gridmode SET objectname = substr(objectname, 2) WHERE objectname = 'x00280005'")));
        QVERIFY(rec.texts().contains(QStringLiteral("请设置配置文件！")));
    }

    void listLoader_data()
    {
        QTest::addColumn<QString>("state");
        QTest::addColumn<QString>("search");
        QTest::addColumn<int>("limit");
        QTest::addColumn<QStringList>("jobs");
        QTest::newRow("every live job") << "" << "" << 0 << QStringList{"ME0001", "ME0002", "ME0003", "ME0005", "MI0001"};
        QTest::newRow("state") << "已订舱" << "" << 0 << QStringList{"ME0002", "ME0003", "MI0001"};
        QTest::newRow("search, quote and percent as typed") << "" << "100%" << 0 << QStringList{"ME0003"};
        QTest::newRow("search with an apostrophe") << "" << "O'Neil" << 0 << QStringList{"ME0002"};
        QTest::newRow("state and search") << "已订舱" << "杭州" << 0 << QStringList{"MI0001"};
        QTest::newRow("row limit") << "" << "" << 2 << QStringList{"ME0001", "ME0002", "ME0003", "ME0005", "MI0001"};
    }
    void listLoader()
    {
        QFETCH(QString, state);
        QFETCH(QString, search);
        QFETCH(int, limit);
        QFETCH(QStringList, jobs);
        // Jobs an earlier test deleted are not expected.
        jobs.removeIf([](const QString &j) {
            return count(QStringLiteral("SELECT count(*) FROM a_gzzb WHERE ywlsh = ? AND sc = 0"), {j}) == 0;
        });
        if (limit > 0)
            jobs = jobs.mid(0, limit);
        grid::ListDefinition def;
        def.selectList = QStringLiteral("SELECT A_GZZB.GZH AS \"工作号\", A_WTJH2.WTDWMC AS \"委托单位\"");
        def.from = QStringLiteral(" FROM A_WTJH2 INNER JOIN A_GZZB ON A_GZZB.YWLSH = A_WTJH2.YWLSH");
        def.joins = {{QStringLiteral("a_fwxx"), QStringLiteral(" LEFT JOIN A_FWXX ON A_FWXX.YWLSH = A_WTJH2.YWLSH")}};
        def.fixed = {QStringLiteral(" WHERE A_GZZB.SC = ?"), {0}};
        def.stateColumn = QStringLiteral("A_GZZB.GZHZTMC");
        def.searchColumns = {QStringLiteral("A_WTJH2.WTDWMC")};
        def.orderBy = QStringLiteral(" ORDER BY A_GZZB.GZH");
        def.rowLimit = limit;
        grid::ListLoader loader(def);
        grid::ListRequest request{state, search, {}};
        QString sql;
        QVariantList values;
        QVERIFY(loader.buildStatement(request, &sql, &values));
        QVERIFY(!sql.contains(QStringLiteral("A_FWXX"))); // nothing names it
        QVERIFY(!sql.contains(search.isEmpty() ? QStringLiteral("\x01") : search));
        test::MessageRecorder rec;
        spread::SpreadGrid g;
        QVERIFY(loader.load(&g, request));
        QVERIFY(rec.isEmpty());
        QCOMPARE(column(&g, QStringLiteral("工作号")), jobs);
        QCOMPARE(loader.rowsLoaded(), int(jobs.size()));
        QCOMPARE(g.GetText(2, 0), QStringLiteral("委托单位"));
    }

    // After the invoice list, the list that keeps the business type loads
    // invoices; a layout column whose field is an expression is named.
    void invoiceBranchAndExpressionColumns()
    {
        QVERIFY(exec(QStringLiteral(
            "CREATE TABLE IF NOT EXISTS bus_invoice (aid integer PRIMARY KEY, invoiceid citext, invoiceremark citext);"
            "CREATE TABLE IF NOT EXISTS bus_invoiceexpesnecal (aid integer PRIMARY KEY, hzje1 citext);"
            "CREATE TABLE IF NOT EXISTS bus_invoiceexpense (aid integer, expenseid citext);"
            "DELETE FROM bus_invoice; DELETE FROM bus_invoiceexpesnecal; DELETE FROM bus_invoiceexpense;"
            "INSERT INTO bus_invoice (aid, invoiceid, invoiceremark, invoicecurrtype) VALUES"
            " (1, 'INV-1', 'ME0001', 'CNY'), (2, 'INV-2', 'ME0002', 'CNY'), (3, 'INV-3', 'ME0003', 'CNY');"
            "ALTER TABLE bus_invoiceexpesnecal ADD COLUMN IF NOT EXISTS calamount citext;"
            "INSERT INTO bus_invoiceexpesnecal (aid, hzje1, calamount) VALUES (1, '100.00', '100.00'), (2, '200.00', '200.00');"
            "INSERT INTO bus_invoiceexpense (aid, expenseid) VALUES (1, 'F2')")));
        QVERIFY(exec(QStringLiteral("DELETE FROM sys_gridmode WHERE objectname = '00070010'")));
        QVERIFY(exec(QStringLiteral(
            "INSERT INTO sys_gridmode (userid, objectname, fieldname, cname, showorder, visible) VALUES"
            " ('system', '00070010', 'bus_invoice.InvoiceID', '发票号', 1, 1),"
            " ('system', '00070010', 'bus_InvoiceExpesneCal.HZJE1', '发票金额', 2, 1),"
            " ('system', '00070010', 'upper(bus_invoice.invoiceremark)', '工作号大写', 3, 1),"
            " ('system', '00070010', 'bus_invoice.AID', 'AID', 4, 1)")));
        login(QStringLiteral("INVOICER"), QStringLiteral("开票员"));
        test::MessageRecorder rec;
        auto w = open();
        w->setTag(QStringLiteral("frmInvoiceSearch_Grid1"));
        QVERIFY(w->mfnGridReload());
        QCOMPARE(w->ListBusinessType(), QStringLiteral("发票"));
        w->setTag(QStringLiteral("00070010"));
        rec.clear();
        w->ComboState()->setCurrentIndex(1);
        QStringList numbers = column(w->Grid(), QStringLiteral("发票号"));
        QStringList amounts = column(w->Grid(), QStringLiteral("发票金额"));
        numbers.sort();
        amounts.sort();
        QCOMPARE(numbers, (QStringList{"INV-1", "INV-2"}));
        QCOMPARE(amounts, (QStringList{"100.00", "200.00"}));
        QCOMPARE(w->Grid()->columnOfField(QStringLiteral("工作号大写")), 0);
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("以下列的字段不是数据列，未显示：工作号大写")});
        // The key column is the program's, not the clerk's.
        QVERIFY(w->Grid()->ColHidden(w->Grid()->columnOfField(QStringLiteral("AID"))));
        QVERIFY(!w->Grid()->ColHidden(w->Grid()->columnOfField(QStringLiteral("发票号"))));
        QVERIFY(exec(QStringLiteral("DROP TABLE bus_invoice, bus_invoiceexpesnecal, bus_invoiceexpense CASCADE")));
        // Without the invoice tables the failure is shown, not an empty list.
        rec.clear();
        w->ComboState()->setCurrentIndex(0);
        QCOMPARE(w->Grid()->MaxRows(), 0);
        QVERIFY2(rec.texts().join(u'|').contains(QStringLiteral("bus_invoice")), qPrintable(rec.texts().join(u'|')));
    }

    void stateCombo_data()
    {
        QTest::addColumn<QString>("flow");
        QTest::addColumn<int>("mode");
        QTest::addColumn<QStringList>("items");
        QTest::addColumn<bool>("result");
        QTest::addColumn<QString>("message");
        const QStringList states{"新建", "已订舱", "已报关", "已出运", "已结束", "已取消"};
        QTest::newRow("mode 0 leaves out the first") << kSeaExport << 0 << states.mid(1) << true << "";
        QTest::newRow("mode 1") << kSeaExport << 1 << states << true << "";
        QTest::newRow("mode 2") << kSeaExport << 2 << (QStringList{"(全部)"} + states) << true << "";
        QTest::newRow("no live state") << "99999999" << 2 << QStringList{"(全部)"} << false << "未设置有效状态!";
    }
    void stateCombo()
    {
        QFETCH(QString, flow);
        QFETCH(int, mode);
        QFETCH(QStringList, items);
        QFETCH(bool, result);
        QFETCH(QString, message);
        QComboBox box;
        box.addItem(QStringLiteral("旧"));
        test::MessageRecorder rec;
        QCOMPARE(core::FillStateCombo(&box, flow, mode), result);
        QStringList got;
        for (int i = 0; i < box.count(); ++i)
            got << box.itemText(i);
        QCOMPARE(got, items);
        QCOMPARE(rec.lastText(), message);
        if (result)
            QCOMPARE(box.itemData(mode == 2 ? 1 : 0).toInt(),
                     count(QStringLiteral("SELECT bfsid FROM inf_busiflowstate WHERE busid = ? AND cname = ?"),
                           {flow, items.value(mode == 2 ? 1 : 0)}));
    }

    void formLook_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("caption");
        QTest::newRow("known window") << "FrmPort" << "港口";
        // No caption row: the window keeps the title it gave itself.
        QTest::newRow("unknown window") << "frmNobody" << "旧标题";
    }
    void formLook()
    {
        QFETCH(QString, name);
        QFETCH(QString, caption);
        QWidget w;
        w.setObjectName(name);
        w.setWindowTitle(QStringLiteral("旧标题"));
        auto *label = new QLabel(QStringLiteral("标签"), &w);
        label->setAutoFillBackground(true);
        core::InitFormLook(&w);
        QCOMPARE(w.windowTitle(), caption);
        QVERIFY(!label->autoFillBackground());
    }

    // Last: the language stays set for the rest of the process.
    void chineseEverywhere()
    {
        QVERIFY(ui::installChineseLanguage());
        QCalendarWidget calendar;
        QCOMPARE(calendar.locale().standaloneMonthName(1), QStringLiteral("一月"));
        QCOMPARE(calendar.locale().dayName(1, QLocale::ShortFormat), QStringLiteral("周一"));
        // Qt's own buttons and context menus.
        QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("取消"));
        QCOMPARE(QCoreApplication::translate("QLineEdit", "Select All"), QStringLiteral("全选"));
        QVERIFY(QCoreApplication::translate("QFileDialog", "Look in:") != QStringLiteral("Look in:"));
    }

    // The main window opens within a 1280x720 screen.
    void fitsTheScreen()
    {
        auto w = open();
        QVERIFY(w->width() <= 1280 && w->height() <= 720);
        QVERIFY(w->minimumSizeHint().width() <= 1280 && w->minimumSizeHint().height() <= 720);
    }
};

VT_TEST_MAIN(TstMainWindow)
#include "tst_mainwindow.moc"
