// The statistics windows are reached from the statistics menu and the tree,
// one of each kind, not modal, and fit the screen.
#include "tests/support/TestMain.h"
#include "client/core/LoginSession.h"
#include "client/core/Rights.h"
#include "client/mainwindow/MDIFrmMain.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/TestDatabase.h"

#include <QComboBox>
#include <QAction>
#include <QTreeWidget>
#include <QtTest>

using namespace vt;

// Drives the main window the way a user would, checking that each statistics window opens from its
// menu command and that the tree then finds that same window instead of making a second one. A
// fresh database and a logged-in user are set up once, before the other tests. The data-driven
// test runs once per row, and every run builds its own main window, so no open report carries over
// from one run to the next.
class TstReportOpeners : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(test::connectFreshDatabase());
        QVERIFY(core::Db().execute(QStringLiteral("INSERT INTO inf_user (userid, cname, rolecode, nullity) "
                                                  "VALUES ('TJ', '统计员', '1;', 1)")));
        core::editLogin().userId = QStringLiteral("TJ");
        core::editLogin().userName = QStringLiteral("统计员");
        core::ResetRightsCache();
    }

    void reachable_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<int>("menuId");
        QTest::addColumn<QString>("window");
        QTest::newRow("volume") << "J0101" << 140005 << "frmYWLTJB";
        QTest::newRow("profit") << "J0102" << 140010 << "frmLRTJB";
        QTest::newRow("finance") << "J0103" << 140015 << "frmCWTJB1";
    }
    void reachable()
    {
        QFETCH(QString, key);
        QFETCH(int, menuId);
        QFETCH(QString, window);
        // Declared before the main window, so it exists while that window is built and is
        // destroyed after it.
        test::MessageRecorder rec;
        mainwindow::MDIFrmMain main;
        main.show();
        // The action is found by object name: the volume row's 140005 gives cmd_140005.
        QAction *cmd = main.findChild<QAction *>(QStringLiteral("cmd_") + QString::number(menuId));
        QVERIFY2(cmd, "the statistics menu names the command");
        cmd->trigger();
        QVERIFY(!rec.texts().contains(mainwindow::kNotInThisVersion));
        // QPointer turns null when the widget is destroyed, which the closing check relies on.
        QPointer<QWidget> w = main.findChild<QWidget *>(window);
        QVERIFY(w && w->isVisible());
        QVERIFY(!w->isModal());
        QVERIFY(w->width() <= 1280 && w->height() <= 720);

        // The tree brings the same window forward, its choices intact.
        auto *kind = w->findChild<QComboBox *>(QStringLiteral("cboReportType"));
        // Index 2 is a marker to be found again after the tree click. The box needs at least three
        // entries, otherwise Qt sets the index to -1 and the later comparison fails.
        kind->setCurrentIndex(2);
        QTreeWidget *tree = main.tvwMenu();
        QTreeWidgetItem *item = nullptr;
        for (QTreeWidgetItemIterator it(tree); *it; ++it)
            if ((*it)->data(0, Qt::UserRole).toString().compare(key, Qt::CaseInsensitive) == 0)
                item = *it;
        QVERIFY2(item, qPrintable(key));
        tree->setCurrentItem(item);
        // Setting the current item does not emit itemClicked, so the signal is emitted by hand.
        emit tree->itemClicked(item, 0);
        // The search is recursive and counts hidden widgets too, so a duplicate that was never
        // shown still fails here.
        QCOMPARE(main.findChildren<QWidget *>(window).size(), 1);
        QCOMPARE(main.findChild<QWidget *>(window), w.data());
        QCOMPARE(kind->currentIndex(), 2);
        QVERIFY(!rec.texts().contains(mainwindow::kNotInThisVersion));
        w->close();
        // Closing must destroy the window, not just hide it. The macro keeps processing events
        // while it waits, so a deferred delete can run.
        QTRY_VERIFY(!w);
    }

    // The custom fee report: menu and tree open one window, not modal.
    void customReport()
    {
        test::MessageRecorder rec;
        mainwindow::MDIFrmMain main;
        main.show();
        QAction *cmd = main.findChild<QAction *>(QStringLiteral("cmd_140020"));
        QVERIFY2(cmd, "the statistics menu names the command");
        cmd->trigger();
        QVERIFY(!rec.texts().contains(mainwindow::kNotInThisVersion));
        QPointer<QWidget> w = main.findChild<QWidget *>(QStringLiteral("FrmDayReport"));
        QVERIFY(w && w->isVisible());
        QVERIFY(!w->isModal());
        QVERIFY(w->width() <= 1280 && w->height() <= 720);
        QTreeWidgetItem *item = nullptr;
        for (QTreeWidgetItemIterator it(main.tvwMenu()); *it; ++it)
            if ((*it)->data(0, Qt::UserRole).toString().compare(QStringLiteral("J0104"), Qt::CaseInsensitive) == 0)
                item = *it;
        QVERIFY(item);
        emit main.tvwMenu()->itemClicked(item, 0);
        QCOMPARE(main.findChildren<QWidget *>(QStringLiteral("FrmDayReport")).size(), 1);
        QVERIFY(!rec.texts().contains(mainwindow::kNotInThisVersion));
        w->close();
        QTRY_VERIFY(!w);
    }
};

VT_TEST_MAIN(TstReportOpeners)
#include "tst_reportopeners.moc"
