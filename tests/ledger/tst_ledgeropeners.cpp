// The ledger's menu commands open its windows.
#include "tests/support/TestMain.h"
#include "client/mainwindow/MDIFrmMain.h"
#include "tests/ledger/LedgerTestSupport.h"
#include "tests/support/MessageRecorder.h"

#include <QAction>
#include <QDialog>

using namespace vt;

// Each row triggers one menu command by its number and checks by object name that exactly one
// window comes up, and the right one.
class TstLedgerOpeners : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QVERIFY(test::setUpLedger()); }

    void opens_data()
    {
        QTest::addColumn<int>("id");
        QTest::addColumn<QString>("window");
        QTest::newRow("chart") << 110005 << "frmKMLB";
        QTest::newRow("vouchers") << 110010 << "frmPZLB";
        QTest::newRow("account summary") << 110015 << "frmHZ";
        QTest::newRow("periods") << 110020 << "FrmKJQ";
        QTest::newRow("report settings") << 110025 << "FrmFZXMSZLB";
        QTest::newRow("carry-forward") << 110030 << "FrmYDJZ";
    }
    void opens()
    {
        QFETCH(int, id);
        QFETCH(QString, window);
        test::MessageRecorder rec;
        mainwindow::MDIFrmMain w;
        w.show();
        QStringList opened;
        // Takes the place of the modal loop, so trigger returns without anybody closing the
        // window. It just notes the name.
        const ui::ModalHook before = ui::setModalHook([&](QDialog &d) {
            opened << d.objectName();
            return 0;
        });
        // A number without a menu entry fails here, before the null action is triggered.
        QVERIFY(w.menuAction(id));
        w.menuAction(id)->trigger();
        // The hook refers to the local list, so it is taken out before the checks, which can leave
        // the test early.
        ui::setModalHook(before);
        QCOMPARE(opened, QStringList{window});
        QVERIFY(!rec.texts().contains(mainwindow::kNotInThisVersion));
    }
};

VT_TEST_MAIN(TstLedgerOpeners)
#include "tst_ledgeropeners.moc"
