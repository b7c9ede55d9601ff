// The ledger's menu commands and tree entries open its windows.
#include "client/mainwindow/MDIFrmMain.h"
#include "tests/ledger/LedgerTestSupport.h"
#include "tests/support/MessageRecorder.h"

#include <QAction>
#include <QDialog>
#include <QTreeWidget>

using namespace vt;

class TstLedgerOpeners : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QVERIFY(test::setUpLedger()); }

    void opens_data()
    {
        QTest::addColumn<int>("id");
        QTest::addColumn<QString>("node");
        QTest::addColumn<QString>("window");
        QTest::newRow("chart") << 110005 << "K0101" << "frmKMLB";
        QTest::newRow("vouchers") << 110010 << "K0102" << "frmPZ";
    }
    void opens()
    {
        QFETCH(int, id);
        QFETCH(QString, node);
        QFETCH(QString, window);
        test::MessageRecorder rec;
        mainwindow::MDIFrmMain w;
        w.show();
        QStringList opened;
        const ui::ModalHook before = ui::setModalHook([&](QDialog &d) {
            opened << d.objectName();
            return 0;
        });
        QVERIFY(w.menuAction(id));
        w.menuAction(id)->trigger();
        auto *tree = w.findChild<QTreeWidget *>(QStringLiteral("tvwMenu"));
        QVERIFY(tree);
        QTreeWidgetItem *item = nullptr;
        for (QTreeWidgetItemIterator it(tree); *it; ++it)
            if ((*it)->data(0, Qt::UserRole).toString() == node)
                item = *it;
        QVERIFY(item);
        tree->setCurrentItem(item);
        emit tree->itemClicked(item, 0);
        ui::setModalHook(before);
        QCOMPARE(opened, (QStringList{window, window}));
        QVERIFY(!rec.texts().contains(mainwindow::kNotInThisVersion));
    }
};

QTEST_MAIN(TstLedgerOpeners)
#include "tst_ledgeropeners.moc"
