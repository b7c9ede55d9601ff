// The fee windows are reached from the main window's fee menu and tree,
// fit the screen and no longer say they are not in this version.
#include "tests/support/TestMain.h"
#include "client/bills/BillWindow.h"
#include "client/core/LoginSession.h"
#include "client/core/SpreadCellRoutines.h"
#include "client/fees/FrmExpenseQuery.h"
#include "client/fees/frmFee.h"
#include "client/fees/frmFeeYw.h"
#include "client/jobs/FrmConsign.h"
#include "platform/spread/SpreadGrid.h"
#include "client/mainwindow/MDIFrmMain.h"
#include "client/settlement/WriteOffSearch.h"
#include "tests/fees/FeeTestSupport.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/TestDatabase.h"

#include <QAction>
#include <QPushButton>
#include <QTreeWidget>
#include <QtTest>

using namespace vt;

// The database is filled once and shared by the slots, so fees and bills entered by one stay for
// the next and each slot uses its own numbers. Each slot after the setup builds its own main
// window and a message recorder, and ends by checking that the not-in-this-version notice was not
// among the recorded texts.
class TstFeeOpeners : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // The connection comes first, because the fixture writes its rows through it.
        QVERIFY(test::connectFreshDatabase());
        QVERIFY(test::feeFixture());
    }

    // The key finds the tree node, menuId the menu action and window the object name of the form
    // that must appear. Both ways in are tried in one row.
    void reachableFromMainWindow_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<int>("menuId");
        QTest::addColumn<QString>("window");
        QTest::newRow("types") << "H0101" << 70020 << "frmExpenseTypeNEW";
        QTest::newRow("history") << "H0112" << 70040 << "FrmExpenseHistory";
        QTest::newRow("search") << "H0114" << 70050 << "frmExpenseSearch";
        QTest::newRow("combined fees") << "H0115" << 70085 << "frmFee";
        QTest::newRow("write-off") << "H0108" << 70100 << "frmExpenseAmortize";
        QTest::newRow("receipts") << "H0109" << 70101 << "frmIncome";
        QTest::newRow("write-off records") << "H0113" << 70150 << "frmAmortizeHistory3";
    }
    void reachableFromMainWindow()
    {
        QFETCH(QString, key);
        QFETCH(int, menuId);
        QFETCH(QString, window);
        test::MessageRecorder rec;
        mainwindow::MDIFrmMain mainWindow;
        auto *main = &mainWindow;
        // Menu actions are found by object name, so 70020 looks for cmd_70020. Renaming an action
        // breaks this lookup even if the menu itself still works.
        QAction *cmd = main->findChild<QAction *>(QStringLiteral("cmd_") + QString::number(menuId));
        QVERIFY2(cmd, "the fee menu names the command");
        cmd->trigger();
        QVERIFY(!rec.texts().contains(mainwindow::kNotInThisVersion));
        // The search goes down through all descendants of the main window, so the form must have
        // the main window as an ancestor; one opened without a parent would not be found.
        QWidget *w = main->findChild<QWidget *>(window);
        QVERIFY(w && w->isVisible());
        QVERIFY(w->width() <= 1280 && w->height() <= 720);
        w->close();
        QTreeWidget *tree = main->findChild<QTreeWidget *>();
        QVERIFY(tree);
        QTreeWidgetItem *item = nullptr;
        // The key is accepted either as the node's user data or as its tooltip. The loop runs to
        // the end, so with two matching nodes the last one is taken.
        for (QTreeWidgetItemIterator it(tree); *it; ++it)
            if ((*it)->data(0, Qt::UserRole).toString() == key || (*it)->toolTip(0) == key)
                item = *it;
        if (item) {
            // Emitting the signal by hand does not move the selection as a real click would, so
            // the current item is set first for handlers that read it.
            tree->setCurrentItem(item);
            emit tree->itemClicked(item, 0);
            QVERIFY(!rec.texts().contains(mainwindow::kNotInThisVersion));
        }
    }

    // The finance fee window's write-off history button opens the fee's
    // history; an unknown fee says so.
    void writeOffHistoryOfAFee()
    {
        test::MessageRecorder rec;
        mainwindow::MDIFrmMain mainWindow;
        fees::bus_expense f = test::newFee(QStringLiteral("HX1"), QStringLiteral("J1"));
        QVERIFY2(f.ObjToDb(f), qPrintable(f.lastError().message));
        QStringList opened;
        // The hook is handed the dialog and answers Rejected at once, so no one has to close it.
        // The previous hook is kept and put back below, because the hook outlives this slot
        // otherwise.
        const ui::ModalHook previous = ui::setModalHook([&opened](QDialog &d) {
            opened << d.objectName();
            return int(QDialog::Rejected);
        });
        // The opener is tested as a value before it is called, so an unset link fails here with a
        // clear line.
        QVERIFY(fees::OpenWriteOffHistory);
        fees::OpenWriteOffHistory(&mainWindow, QStringLiteral("HX1"));
        fees::OpenWriteOffHistory(&mainWindow, QStringLiteral("NOSUCHFEE"));
        ui::setModalHook(previous);
        // Two calls but one dialog: HX1 opens the history, while the unknown number ends in the
        // 数据错误! message without a window.
        QCOMPARE(opened, QStringList{QStringLiteral("frmAmortizeHistory1")});
        QVERIFY(rec.texts().contains(QStringLiteral("数据错误!")));
        QVERIFY(!rec.texts().contains(mainwindow::kNotInThisVersion));
    }

    // The job window's and the bill windows' fee command open the job fee
    // window of their job; the main window's fee list opens the finance fee
    // window of the row's job.
    void jobFeeWindowFromItsOpeners()
    {
        test::MessageRecorder rec;
        mainwindow::MDIFrmMain mainWindow;
        QStringList opened;
        // Job fee windows are noted as job number plus direction, taken from bCK, for example
        // J1/export. Another kind of dialog is answered with Rejected too but leaves no entry.
        const ui::ModalHook previous = ui::setModalHook([&opened](QDialog &d) {
            if (auto *w = qobject_cast<fees::frmFeeYw *>(&d))
                opened << w->jobNumber() + (w->bCK ? QStringLiteral("/export") : QStringLiteral("/import"));
            return int(QDialog::Rejected);
        });
        QVERIFY(jobs::jobWindowLinks().fees);
        jobs::jobWindowLinks().fees(&mainWindow, QStringLiteral("J1"), 0, QStringLiteral("00210020"));
        QVERIFY(bills::billWindowLinks().fees);
        bills::billWindowLinks().fees(&mainWindow, QStringLiteral("J2"));
        // The fee list of the main window, its first job double-clicked.
        QTreeWidget *tree = mainWindow.findChild<QTreeWidget *>();
        QVERIFY(tree);
        QTreeWidgetItem *item = nullptr;
        for (QTreeWidgetItemIterator it(tree); *it; ++it)
            if ((*it)->data(0, Qt::UserRole).toString() == QLatin1String("H0103")
                || (*it)->toolTip(0) == QLatin1String("H0103"))
                item = *it;
        QVERIFY(item);
        tree->setCurrentItem(item);
        // The click loads the fee list into the main grid, which the following lines read.
        emit tree->itemClicked(item, 0);
        spread::SpreadGrid *grid = mainWindow.Grid();
        QVERIFY(grid->MaxRows() > 0);
        // The job number is read before the double-click, as it is the value the opened finance
        // window is compared with.
        const QString job = grid->GetText(grid->columnOfField(QStringLiteral("工作号")), 1).trimmed();
        grid->setActiveCell(1, 1);
        // The grid's own calls count columns and rows from 1, while a Qt model index counts from
        // 0.
        emit grid->doubleClicked(grid->model()->index(0, 0));
        ui::setModalHook(previous);
        const QString type = core::Db().scalar(QStringLiteral("SELECT ywlx FROM a_gzzb WHERE gzh = ?"), {job}).toString();
        Q_UNUSED(type);
        // The order follows the two link calls. The double-click adds nothing here, since its
        // window is a frmFee and is looked up among the main window's children instead.
        QCOMPARE(opened, (QStringList{QStringLiteral("J1/export"), QStringLiteral("J2/export")}));
        const auto finance = mainWindow.findChildren<fees::frmFee *>();
        // Exactly one, so a double-click that opened the window twice would fail.
        QCOMPARE(finance.size(), 1);
        QCOMPARE(finance.first()->strYWLSH, job);
        QVERIFY(finance.first()->isVisible());
        QVERIFY(!rec.texts().contains(mainwindow::kNotInThisVersion));
    }

    // The fee list's query command opens the fee list query, whose search
    // fills the main list.
    void feeListQueryFromTheFeeList()
    {
        // Saved before the search, so that there is a known row to find.
        fees::bus_expense fee = test::newFee(QStringLiteral("QRY-1"), QStringLiteral("J1"));
        QVERIFY2(fee.ObjToDb(fee), qPrintable(fee.lastError().message));
        test::MessageRecorder rec;
        mainwindow::MDIFrmMain mainWindow;
        QVERIFY(mainWindow.selectTreeNode(QStringLiteral("H0111")));
        mainWindow.OpenTreeNode();
        // Command 121 acts on the list that is open: over H0111 it brings up the fee query, over
        // H0113 in the next slot the write-off query. The node must therefore be selected and
        // opened first.
        mainWindow.executeCommand(121);
        auto *query = mainWindow.findChild<fees::FrmExpenseQuery *>();
        QVERIFY(query && query->isVisible());
        QVERIFY(!rec.texts().contains(mainwindow::kNotInThisVersion));
        QVERIFY(query->Cmd_S_Click());
        spread::SpreadGrid *list = mainWindow.Grid();
        // Columns count from 1, so a result above 0 means the field is in the list.
        const int c = list->columnOfField(QStringLiteral("费用单号"));
        QVERIFY(c > 0);
        QStringList shown;
        // The whole column is collected because the search may also bring fees saved by other
        // slots.
        for (int r = 1; r <= list->MaxRows(); ++r)
            shown << list->GetText(c, r).trimmed();
        QVERIFY(shown.contains(QStringLiteral("QRY-1")));
    }

    // The write-off list's query opens over the list and fills it.
    void writeOffQueryFromTheWriteOffList()
    {
        test::MessageRecorder rec;
        mainwindow::MDIFrmMain mainWindow;
        QVERIFY(mainWindow.selectTreeNode(QStringLiteral("H0113")));
        mainWindow.OpenTreeNode();
        mainWindow.executeCommand(121);
        auto *query = mainWindow.findChild<settlement::FrmincomeSearch *>();
        QVERIFY(query && query->isVisible());
        QVERIFY(query->width() <= 1280 && query->height() <= 720);
        QVERIFY(!rec.texts().contains(mainwindow::kNotInThisVersion));
        QVERIFY(query->Search());
        spread::SpreadGrid *list = mainWindow.Grid();
        // This slot enters no write-off, so it checks that the list took on the columns of the
        // query and leaves the number of rows open.
        QVERIFY(list->columnOfField(QStringLiteral("收付编号")) > 0);
        QVERIFY(list->columnOfField(QStringLiteral("拖欠金额")) > 0);
    }

    // The bills tab's 作废, 帐单确认 and 帐单确认取消 run the settlement
    // routines: the void releases the bill's fee, the confirmation sets QRBZ.
    void billCommandsOfTheJobFeeWindow()
    {
        test::MessageRecorder rec;
        mainwindow::MDIFrmMain mainWindow;
        fees::bus_expense f = test::newFee(QStringLiteral("BV1"), QStringLiteral("J1"));
        QVERIFY2(f.ObjToDb(f), qPrintable(f.lastError().message));
        // ZDV1 will carry the fee and be voided; ZDV2 has no fee and stays live for the
        // confirmation.
        QVERIFY(test::feeExec(QStringLiteral(
            "INSERT INTO bus_account (accountid, consigncode, accounttype, balanceco, accountcurr, accountamount) VALUES"
            " ('ZDV1', 'J1', '我方应收', '上海远航国际贸易有限公司', 'USD', 100),"
            " ('ZDV2', 'J1', '我方应收', '上海远航国际贸易有限公司', 'USD', 0)")));
        QVERIFY(test::feeExec(QStringLiteral("INSERT INTO bus_accountdetail (accountid, expenseid, bdelflag) VALUES"
                                             " ('ZDV1', 'BV1', 0)")));
        // The link between fee and bill is held twice, in the detail row and in the fee's own
        // accountid. The void is checked on the second one.
        QVERIFY(test::feeExec(QStringLiteral("UPDATE bus_expense SET accountid = 'ZDV1' WHERE expenseid = 'BV1'")));
        // The window is not told its job directly; it takes it from the shared fee context, which
        // must be set before start() loads the lists.
        fees::editFeeAccount().context.ConsignCode = QStringLiteral("J1");
        fees::frmFeeYw w;
        w.start();
        spread::SpreadGrid *g = w.grdAccount();
        // Returns 0 when the bill is not listed, which cannot be mistaken for a row because rows
        // start at 1.
        const auto rowOf = [g](const QString &bill) {
            for (int r = 1; r <= g->MaxRows(); ++r)
                if (core::GetSpreadCellByField(g, r, QStringLiteral("帐单号")).trimmed() == bill)
                    return r;
            return 0;
        };
        const auto cell = [g](int row, const QString &field) {
            return core::GetSpreadCellByField(g, row, field).trimmed();
        };
        auto *del = w.findChild<QPushButton *>(QStringLiteral("CmdDel"));
        auto *ok = w.findChild<QPushButton *>(QStringLiteral("Cmdok"));
        auto *undo = w.findChild<QPushButton *>(QStringLiteral("Cmdok1"));
        QVERIFY(del && ok && undo && del->isEnabled() && ok->isEnabled() && undo->isEnabled());
        // Void: asked, done in one step, the row and the fee follow.
        const int v = rowOf(QStringLiteral("ZDV1"));
        QVERIFY(v > 0);
        // The bill commands work on the active row; the arguments are column, then row.
        g->setActiveCell(1, v);
        rec.clear();
        // No answer is queued and the void still goes through, so the recorder agrees to a
        // question unless told otherwise.
        del->click();
        QCOMPARE(rec.texts(), (QStringList{QStringLiteral("是否作废?"), QStringLiteral("成功作废!")}));
        // The list shows validity while the table stores deletion, so the two flags are opposite:
        // 0 on screen goes with delflag 1.
        QCOMPARE(cell(v, QStringLiteral("有效标志")), QStringLiteral("0"));
        QCOMPARE(test::feeValue(QStringLiteral("SELECT delflag FROM bus_account WHERE accountid = 'ZDV1'")),
                 QStringLiteral("1"));
        // The coalesce lets both NULL and an empty text count as released; a plain NULL would come
        // back as the text <null>.
        QCOMPARE(test::feeValue(QStringLiteral("SELECT coalesce(accountid, '') FROM bus_expense WHERE expenseid = 'BV1'")),
                 QString());
        // A second void is refused without a question.
        rec.clear();
        del->click();
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("已经作废，不能再作废！")});
        // A void bill is not confirmed.
        rec.clear();
        ok->click();
        // Comparing just the last text leaves open whether the confirmation question came before
        // the refusal.
        QCOMPARE(rec.lastText(), QStringLiteral("帐单 ZDV1 已作废或不存在"));
        QCOMPARE(test::feeValue(QStringLiteral("SELECT qrbz FROM bus_account WHERE accountid = 'ZDV1'")), QStringLiteral("0"));
        // Confirm and take back a live bill.
        const int c = rowOf(QStringLiteral("ZDV2"));
        QVERIFY(c > 0);
        // Clicking a button does not change the row, so the active cell has to be moved from the
        // void bill to the live one.
        g->setActiveCell(1, c);
        rec.clear();
        ok->click();
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("是否执行帐单确认？")});
        QCOMPARE(cell(c, QStringLiteral("确认标志")), QStringLiteral("1"));
        QCOMPARE(test::feeValue(QStringLiteral("SELECT qrbz FROM bus_account WHERE accountid = 'ZDV2'")), QStringLiteral("1"));
        // Answered No: nothing changes.
        rec.queueAnswer(ui::Answer::No);
        // The queued No serves one question. The second click below meets the default consent
        // again and takes the confirmation back.
        undo->click();
        QCOMPARE(test::feeValue(QStringLiteral("SELECT qrbz FROM bus_account WHERE accountid = 'ZDV2'")), QStringLiteral("1"));
        undo->click();
        QCOMPARE(cell(c, QStringLiteral("确认标志")), QStringLiteral("0"));
        QCOMPARE(test::feeValue(QStringLiteral("SELECT qrbz FROM bus_account WHERE accountid = 'ZDV2'")), QStringLiteral("0"));
        QVERIFY(!rec.texts().contains(mainwindow::kNotInThisVersion));
    }
};

VT_TEST_MAIN(TstFeeOpeners)
#include "tst_feeopeners.moc"
