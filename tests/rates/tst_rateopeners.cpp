// The rate menu's commands open their windows.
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

// Runs once per data row: each menu id is triggered on a fresh main window, and the object names
// of the dialogs that reach the modal hook are compared with the expected one.
class TstRateOpeners : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QVERIFY(test::connectFreshDatabase());
        // Must match the userid inserted below, so the login and its inf_user row describe the
        // same user.
        core::editLogin().userId = QStringLiteral("YJ");
        core::editLogin().userName = QStringLiteral("运价员小周");
        core::ResetRightsCache();
        QVERIFY(core::Db().execute(
            QStringLiteral("INSERT INTO inf_user (userid, cname, rolecode, nullity) VALUES ('YJ', '运价员小周', '1;', 1)")));
    }

    void opens_data()
    {
        QTest::addColumn<int>("id");
        QTest::addColumn<QString>("window");
        // For this row, triggering 100005 must leave exactly one recorded name, "frmPrice".
        QTest::newRow("rate list") << 100005 << "frmPrice";
        QTest::newRow("ratio settings") << 100020 << "frmJGBL";
        QTest::newRow("rate query") << 100025 << "frmDJCX";
        QTest::newRow("air quotations") << 100015 << "frmBJLB";
    }
    void opens()
    {
        QFETCH(int, id);
        QFETCH(QString, window);
        test::MessageRecorder rec;
        mainwindow::MDIFrmMain w;
        w.show();
        QStringList opened;
        // The lambda holds a reference to the local list, so it must not be called after this
        // method returns.
        const ui::ModalHook before = ui::setModalHook([&](QDialog &d) {
            opened << d.objectName();
            return 0;
        });
        QVERIFY(w.menuAction(id));
        w.menuAction(id)->trigger();
        // Restored before the comparison because a failing QCOMPARE returns at once.
        ui::setModalHook(before);
        // Comparing whole lists also fails when nothing opens or a second dialog follows.
        QCOMPARE(opened, QStringList{window});
        QVERIFY(!rec.texts().contains(mainwindow::kNotInThisVersion));
    }
};

VT_TEST_MAIN(TstRateOpeners)
#include "tst_rateopeners.moc"
