// The consolidation window from its menu command and its tree node, and the
// job window's container stuffing, through the main window's registrations.
#include "tests/support/TestMain.h"
#include "client/core/LoginSession.h"
#include "client/core/Rights.h"
#include "client/jobs/FrmConsign.h"
#include "client/mainwindow/MDIFrmMain.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/TestDatabase.h"

#include <QAction>
#include <QDialog>
#include <QPointer>
#include <QTreeWidget>
#include <QtTest>

using namespace vt;

// Opens two windows the way the main window wires them, without a user. One test triggers menu
// command 70140, closes the window and clicks tree node C13, expecting a FrmPB window; the other
// calls the container link of the job windows and reads which dialog came up. Both set up a
// MessageRecorder before the main window is built, so a "not in this version" notice is caught
// wherever it appears.
class TstCargoOpeners : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(test::connectFreshDatabase());
        // The login is set before the rights cache is reset, so rights looked up later are read
        // for ADMIN.
        core::editLogin().userId = QStringLiteral("ADMIN");
        core::editLogin().userName = QStringLiteral("系统管理员");
        core::ResetRightsCache();
    }

    void consolidationFromMenuAndTree()
    {
        test::MessageRecorder rec;
        mainwindow::MDIFrmMain main;
        QVERIFY(main.menuAction(70140));
        main.menuAction(70140)->trigger();
        QPointer<QWidget> w = main.findChild<QWidget *>(QStringLiteral("FrmPB"));
        QVERIFY(w && w->isVisible());
        QVERIFY(w->width() <= 1280 && w->height() <= 720);
        w->close();
        // The pointer turns null once the window is destroyed, which can take a turn of the event
        // loop after close(). Without the wait, a lingering first window would make the later
        // count 2 instead of 1.
        QTRY_VERIFY(!w);
        QTreeWidgetItem *item = nullptr;
        for (QTreeWidgetItemIterator it(main.tvwMenu()); *it; ++it)
            if ((*it)->data(0, Qt::UserRole).toString().compare(QStringLiteral("C13"), Qt::CaseInsensitive) == 0)
                item = *it;
        QVERIFY(item);
        main.tvwMenu()->setCurrentItem(item);
        // Making the item current does not send itemClicked, so the signal is sent by hand.
        emit main.tvwMenu()->itemClicked(item, 0);
        QCOMPARE(main.findChildren<QWidget *>(QStringLiteral("FrmPB")).size(), 1);
        QVERIFY(!rec.texts().contains(mainwindow::kNotInThisVersion));
    }

    void jobWindowStuffing()
    {
        QString opened;
        // The hook notes the dialog's name and gives 0 as its result; the previous hook is put
        // back after the call.
        const auto before = ui::setModalHook([&](QDialog &d) {
            opened = d.objectName();
            return 0;
        });
        test::MessageRecorder rec;
        mainwindow::MDIFrmMain main;
        QVERIFY(jobs::jobWindowLinks().containers);
        jobs::jobWindowLinks().containers(nullptr, QStringLiteral("ME1"));
        ui::setModalHook(before);
        QCOMPARE(opened, QStringLiteral("frmSeaContainerUp"));
        QVERIFY(!rec.texts().contains(mainwindow::kNotInThisVersion));
    }
};

VT_TEST_MAIN(TstCargoOpeners)
#include "tst_cargoopeners.moc"
