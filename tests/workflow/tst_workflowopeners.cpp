/*
 * Checks that two settings entries of the main window's menu open the right dialogs. Each data row
 * gives a menu id with the object name and caption expected, and a modal hook reads both from the
 * dialog that the action raises.
 */
#include "tests/support/TestMain.h"
#include "client/core/LoginSession.h"
#include "client/core/Rights.h"
#include "client/mainwindow/MDIFrmMain.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/TestDatabase.h"

#include <QAction>
#include <QDialog>
#include <QtTest>

using namespace vt;

class TstWorkflowOpeners : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(test::connectFreshDatabase());
        core::editLogin().userId = QStringLiteral("ADMIN");
        core::editLogin().userName = QStringLiteral("系统管理员");
        core::ResetRightsCache();
    }

    void settingsMenuOpens_data()
    {
        QTest::addColumn<int>("id");
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("caption");
        QTest::newRow("90010") << 90010 << "FrmTDTask" << "操作管理";
        QTest::newRow("90015") << 90015 << "FrmSetTask" << "操作状态设置";
    }

    void settingsMenuOpens()
    {
        QFETCH(int, id);
        QFETCH(QString, window);
        QFETCH(QString, caption);
        test::MessageRecorder rec;
        mainwindow::MDIFrmMain w;
        QString opened;
        QString title;
        // Both strings stay empty if no dialog is raised, so the comparisons below fail.
        const ui::ModalHook before = ui::setModalHook([&](QDialog &d) {
            opened = d.objectName();
            title = d.windowTitle();
            return 0;
        });
        QVERIFY(w.menuAction(id));
        w.menuAction(id)->trigger();
        // The earlier hook goes back before the comparisons, because a failed one returns at once
        // and the lambda refers to locals of this function.
        ui::setModalHook(before);
        QCOMPARE(opened, window);
        QCOMPARE(title, caption);
        QVERIFY(!rec.texts().contains(mainwindow::kNotInThisVersion));
    }
};

VT_TEST_MAIN(TstWorkflowOpeners)
#include "tst_workflowopeners.moc"
