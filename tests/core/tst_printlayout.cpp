/*
 * Saves print layouts and their controls with the Xtd_ classes and reads them back with the
 * clsActiveTD classes, so both sides must agree on column names and formats. The detail tests do
 * not need the model row of modelRoundTrip to be reloaded; they use keys of their own.
 */
#include "tests/support/TestMain.h"
#include "client/core/LoginSession.h"
#include "client/core/PrintLayoutRecords.h"
#include "tests/support/TestDatabase.h"

#include <QtTest>

using namespace vt;

class TstPrintLayout : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QVERIFY(test::connectFreshDatabase()); }

    void modelRoundTrip()
    {
        core::Xtd_ModelList m;
        QVERIFY(m.setXID(QStringLiteral("M1")));
        // The apostrophe would break a statement put together from text.
        QVERIFY(m.setCName(QStringLiteral("提单格式 O'Neil")));
        QVERIFY(m.setPWidth(QStringLiteral("2100")));
        QVERIFY(m.setSQLString(QStringLiteral("select 1")));
        QVERIFY(m.setPHeight(QStringLiteral("2970")));
        QVERIFY2(m.NewModel(), qPrintable(m.lastError()));
        // NewModel only inserts: a second call with the same key fails, leaves a reason in
        // lastError and does not overwrite.
        QVERIFY(!m.NewModel()); // the key exists
        QVERIFY(!m.lastError().isEmpty());

        core::clsActiveTD t;
        // Found by m1 though stored as M1, so the key ignores case.
        QVERIFY(t.FindModel(QStringLiteral("m1")));
        QCOMPARE(t.CName(), QStringLiteral("提单格式 O'Neil"));
        QCOMPARE(t.PWidth(), QStringLiteral("2100"));
        QCOMPARE(t.PHeight(), QStringLiteral("2970"));
        // Never set above, so this is the column's default.
        QCOMPARE(t.TopMargin(), QStringLiteral("0"));

        // No row: false and the fields as they were.
        QVERIFY(!t.FindModel(QStringLiteral("none")));
        QCOMPARE(t.XID(), QStringLiteral("M1"));

    }

    void detailFlags_data()
    {
        QTest::addColumn<bool>("visible");
        QTest::addColumn<bool>("bold");
        QTest::newRow("visible, not bold") << true << false;
        QTest::newRow("hidden, bold") << false << true;
    }
    void detailFlags()
    {
        QFETCH(bool, visible);
        QFETCH(bool, bold);
        // Gives D10 and D01, one key per data row, so the two inserts do not collide.
        const QString key = QStringLiteral("D%1%2").arg(int(visible)).arg(int(bold));
        core::Xtd_ModelListDetail d;
        QVERIFY(d.setXXID(key));
        QVERIFY(d.setXID(QStringLiteral("M1")));
        QVERIFY(d.setFlag(core::Xtd_ModelListDetail::IsVisableCol, visible));
        QVERIFY(d.setFlag(core::Xtd_ModelListDetail::FBoldCol, bold));
        QVERIFY(d.setPrefix(QStringLiteral("USD")));
        QVERIFY(d.setDataIndex(QStringLiteral("3")));
        // The refused text must leave the 3 in place; both the stored row and the object read back
        // are checked for it below.
        QVERIFY(!d.setDataIndex(QStringLiteral("x"))); // a number column refuses text
        QVERIFY2(d.NewSave(), qPrintable(d.lastError()));
        // Reads the table directly first, so that an error shared by both classes cannot hide
        // itself.
        const auto rs = core::Db().query(QStringLiteral("SELECT isvisable, fbold, dataindex FROM xtd_modellistdetail "
                                                        "WHERE xxid = ?"), {key});
        QVERIFY(rs && rs->recordCount() == 1);
        QCOMPARE(rs->value(QStringLiteral("isvisable")).toInt(), visible ? 1 : 0);
        QCOMPARE(rs->value(QStringLiteral("fbold")).toInt(), bold ? 1 : 0);
        QCOMPARE(rs->value(QStringLiteral("dataindex")).toInt(), 3);

        core::clsActiveTDDetail r;
        QVERIFY(r.FindControlInfo(key));
        QCOMPARE(r.FBold(), bold ? QStringLiteral("1") : QStringLiteral("0"));
        QCOMPARE(r.Prefix(), QStringLiteral("USD"));
        QCOMPARE(r.DataIndex(), QStringLiteral("3"));
        QVERIFY(!r.FindControlInfo(QStringLiteral("nothing")));
    }
};

VT_TEST_MAIN(TstPrintLayout)
#include "tst_printlayout.moc"
