/*
 * Triggers main-menu actions by id on a real main window and checks which modal editor each one
 * opens. The login is set up once, before a window exists; each data row then builds its own
 * window. A modal hook takes the user's place: it notes the dialog's object name and whether the
 * list panel is visible at that moment, then answers 0 so the trigger can return.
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

class TstBaseDataOpeners : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(test::connectFreshDatabase());
        QVERIFY(core::Db().execute(QStringLiteral("INSERT INTO inf_user (userid, cname, rolecode, nullity) VALUES ('OPENER', '管理', '1;', 1)")));
        // The user is switched before the rights cache is reset, so rights cached for an earlier
        // login are not used for OPENER.
        core::editLogin().userId = QStringLiteral("OPENER");
        core::editLogin().userName = QStringLiteral("管理");
        core::ResetRightsCache();
    }

    void menuOpensEditor_data()
    {
        QTest::addColumn<int>("id");
        QTest::addColumn<QString>("window");
        QTest::newRow("40010") << 40010 << "frmStandardCode";
        QTest::newRow("40025") << 40025 << "frmCountry";
        QTest::newRow("40030") << 40030 << "FrmPort";
        QTest::newRow("40035") << 40035 << "frmLane";
        QTest::newRow("40045") << 40045 << "frmExchangeRate";
    }
    void menuOpensEditor()
    {
        QFETCH(int, id);
        QFETCH(QString, window);
        test::MessageRecorder rec;
        mainwindow::MDIFrmMain w;
        w.show();
        QString opened;
        // Starts as true, so a hook that never ran fails the check below.
        bool panelShown = true;
        const ui::ModalHook before = ui::setModalHook([&](QDialog &d) {
            opened = d.objectName();
            panelShown = w.listPanel()->isVisible();
            return 0;
        });
        QVERIFY(w.menuAction(id));
        w.menuAction(id)->trigger();
        // The hook holds references to this function's locals, so the previous one goes back
        // before they end.
        ui::setModalHook(before);
        QCOMPARE(opened, window);
        QVERIFY(!panelShown); // hidden while the editor is open
        QVERIFY(!rec.texts().contains(mainwindow::kNotInThisVersion));
    }
};

VT_TEST_MAIN(TstBaseDataOpeners)
#include "tst_basedataopeners.moc"
