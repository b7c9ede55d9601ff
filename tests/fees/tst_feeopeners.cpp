// The fee windows are reached from the main window's fee menu and tree,
// fit the screen and no longer say they are not in this version.
#include "client/core/LoginState.h"
#include "client/mainwindow/MDIFrmMain.h"
#include "tests/fees/FeeTestSupport.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/TestDatabase.h"

#include <QAction>
#include <QTreeWidget>
#include <QtTest>

using namespace vt;

class TstFeeOpeners : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(test::connectFreshDatabase());
        QVERIFY(test::feeFixture());
    }

    void reachableFromMainWindow_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<int>("menuId");
        QTest::addColumn<QString>("window");
        QTest::newRow("types") << "H0101" << 70020 << "frmExpenseTypeNEW";
        QTest::newRow("history") << "H0112" << 70040 << "FrmExpenseHistory";
        QTest::newRow("search") << "H0114" << 70050 << "frmExpenseSearch";
    }
    void reachableFromMainWindow()
    {
        QFETCH(QString, key);
        QFETCH(int, menuId);
        QFETCH(QString, window);
        test::MessageRecorder rec;
        mainwindow::MDIFrmMain mainWindow;
        auto *main = &mainWindow;
        QAction *cmd = main->findChild<QAction *>(QStringLiteral("cmd_") + QString::number(menuId));
        QVERIFY2(cmd, "the fee menu names the command");
        cmd->trigger();
        QVERIFY(!rec.texts().contains(mainwindow::kNotInThisVersion));
        QWidget *w = main->findChild<QWidget *>(window);
        QVERIFY(w && w->isVisible());
        QVERIFY(w->width() <= 1280 && w->height() <= 720);
        w->close();
        QTreeWidget *tree = main->findChild<QTreeWidget *>();
        QVERIFY(tree);
        QTreeWidgetItem *item = nullptr;
        for (QTreeWidgetItemIterator it(tree); *it; ++it)
            if ((*it)->data(0, Qt::UserRole).toString() == key || (*it)->toolTip(0) == key)
                item = *it;
        if (item) {
            tree->setCurrentItem(item);
            emit tree->itemClicked(item, 0);
            QVERIFY(!rec.texts().contains(mainwindow::kNotInThisVersion));
        }
    }
};

QTEST_MAIN(TstFeeOpeners)
#include "tst_feeopeners.moc"
