/*
 * Checks how the base settings objects fill themselves when constructed: ClsBaseinf from fixed
 * values, ClsseaBaseinf from the database for the user named in the shared login. Each test sets
 * that user first and then constructs the object, because construction reads the row or copies the
 * template. All tests share one database and Qt Test runs slots in declaration order, so the tests
 * that alter or delete the template must stay after the one that expects its original values. The
 * last test reads a user's default state code or name.
 */
#include "tests/support/TestMain.h"
#include "client/core/BaseSettings.h"
#include "client/core/LoginSession.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/TestDatabase.h"

#include <QtTest>

using namespace vt;

class TstBaseSettings : public QObject {
    Q_OBJECT

    int rowsOf(const QString &user)
    {
        // Matches the user id exactly, so the count shows whether constructing a settings object
        // added a row for that very id.
        return core::Db().scalar(QStringLiteral("SELECT count(*) FROM sys_selectmode WHERE userid = ?"), {user}).toInt();
    }

private slots:
    void initTestCase() { QVERIFY(test::connectFreshDatabase()); }

    void fixedValues()
    {
        core::ClsBaseinf b;
        QCOMPARE(b.SBGTS, QStringLiteral("30"));
        QCOMPARE(b.SXSQJ, QStringLiteral("60"));
        QCOMPARE(b.SWTDW, QStringLiteral("2"));
        QCOMPARE(b.SGK, QStringLiteral("1"));
        QVERIFY(!b.sCname.isEmpty());
    }

    void newUserGetsTemplate()
    {
        core::editLogin().userId = QStringLiteral("newcomer");
        // Without this check, a leftover row would make the count of 1 below pass although nothing
        // was copied.
        QCOMPARE(rowsOf(core::login().userId), 0);
        core::ClsseaBaseinf b;
        QVERIFY2(b.lastError().isEmpty(), qPrintable(b.lastError()));
        QCOMPARE(rowsOf(core::login().userId), 1);
        QCOMPARE(b.SBGTS, QStringLiteral("30"));
        // ClsBaseinf has 60 here, so 30 shows that the value came from the copied template and not
        // from the fixed values.
        QCOMPARE(b.SXSQJ, QStringLiteral("30"));
        QCOMPARE(b.SWTDW, QStringLiteral("2"));
        QCOMPARE(b.SCGS, QStringLiteral("0"));
        QCOMPARE(b.STZR, QStringLiteral("1"));
        QCOMPARE(b.SFHR, QStringLiteral("2"));
        QCOMPARE(b.SGJ, QStringLiteral("1"));
        // A second object finds the row and copies nothing more.
        core::ClsseaBaseinf again;
        QVERIFY(again.lastError().isEmpty());
        QCOMPARE(rowsOf(core::login().userId), 1);
    }

    void ownRowIsKept()
    {
        core::editLogin().userId = QStringLiteral("keeper");
        // The row must exist before the object is constructed, or the template would be copied
        // instead. Columns left out of the INSERT stay NULL and are read below as 0.
        QVERIFY(core::Db().execute(QStringLiteral("INSERT INTO sys_selectmode (userid, bgts, xsqj, wtdw, gk) "
                                                  "VALUES ('keeper', 45, 90, 3, 0)")));
        core::ClsseaBaseinf b;
        QCOMPARE(b.SBGTS, QStringLiteral("45"));
        QCOMPARE(b.SXSQJ, QStringLiteral("90"));
        QCOMPARE(b.SWTDW, QStringLiteral("3"));
        QCOMPARE(b.SGK, QStringLiteral("0"));
        // Nulls: name forms 0.
        QCOMPARE(b.SFHR, QStringLiteral("0"));
        // Found whatever the case of the login.
        core::editLogin().userId = QStringLiteral("KEEPER");
        core::ClsseaBaseinf upper;
        // 45 is the row's own number; a copied template would give 30.
        QCOMPARE(upper.SBGTS, QStringLiteral("45"));
    }

    void nullTemplateValues()
    {
        QVERIFY(core::Db().execute(QStringLiteral("UPDATE sys_selectmode SET bgts = NULL, xsqj = NULL, wtdw = NULL "
                                                  "WHERE userid = ''")));
        core::editLogin().userId = QStringLiteral("nulls");
        core::ClsseaBaseinf b;
        QVERIFY(b.lastError().isEmpty());
        QCOMPARE(b.SBGTS, QStringLiteral("30"));
        QCOMPARE(b.SXSQJ, QStringLiteral("30"));
        QCOMPARE(b.SWTDW, QStringLiteral("0"));
        // The replacement for NULL is also written to the user's new row, not just held in the
        // object.
        QCOMPARE(core::Db().scalar(QStringLiteral("SELECT bgts FROM sys_selectmode WHERE userid = 'nulls'")).toInt(), 30);
    }

    void companyAndPort()
    {
        // Must be constructed before the UPDATE, since the object reads company and port while it
        // is built.
        core::ClsseaBaseinf empty;
        QVERIFY(empty.sCname.isEmpty());
        QVERIFY(empty.SZYGDM.isEmpty());
        QVERIFY(core::Db().execute(QStringLiteral("UPDATE inf_baseinf SET cname = ?, zygdm = ?, zygmc = ?"),
                                   {QStringLiteral("示范货运"), QStringLiteral("CNSHA"), QStringLiteral("上海")}));
        core::ClsseaBaseinf b;
        QCOMPARE(b.sCname, QStringLiteral("示范货运"));
        QCOMPARE(b.SZYGDM, QStringLiteral("CNSHA"));
        QCOMPARE(b.SZYGMC, QStringLiteral("上海"));
        // The table holds one row only.
        QVERIFY(!core::Db().execute(QStringLiteral("INSERT INTO inf_baseinf (cname) VALUES ('x')")));
    }

    void missingTemplate()
    {
        // From here on a user without a row has nothing to copy, so tests that need the template
        // belong above.
        QVERIFY(core::Db().execute(QStringLiteral("DELETE FROM sys_selectmode WHERE userid = ''")));
        core::editLogin().userId = QStringLiteral("orphan");
        core::ClsseaBaseinf b;
        QVERIFY(!b.lastError().isEmpty());
        QCOMPARE(b.SBGTS, QStringLiteral("30"));
        // A failed copy leaves no row behind; the object reports the error and still offers 30.
        QCOMPARE(rowsOf(QStringLiteral("orphan")), 0);
    }

    void defaultState_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("business");
        QTest::addColumn<bool>("byName");
        QTest::addColumn<QString>("expected");
        QTest::newRow("code") << "op1" << "00010020" << false << "12";
        QTest::newRow("name") << "op1" << "00010020" << true << "已接单";
        QTest::newRow("other business") << "op1" << "00080005" << false << "0";
        QTest::newRow("other user") << "op2" << "00010020" << true << "0";
        QTest::newRow("quote in code") << "op1" << "0001'0020" << false << "0";
    }
    void defaultState()
    {
        QFETCH(QString, user);
        QFETCH(QString, business);
        QFETCH(bool, byName);
        QFETCH(QString, expected);
        // Runs again for every data row; ON CONFLICT DO NOTHING lets the repeats pass without a
        // second record.
        core::Db().execute(QStringLiteral("INSERT INTO b_ztcssz (yhm, ywdm, ztdm, ztmc) VALUES ('op1', '00010020', "
                                          "'12', '已接单') ON CONFLICT DO NOTHING"));
        core::editLogin().userId = user;
        test::MessageRecorder rec;
        QCOMPARE(core::GetDefaultState(business, byName), expected);
        // A user or business without a record gives "0" quietly, and so does a code containing a
        // quote.
        QVERIFY(rec.isEmpty());
    }
};

VT_TEST_MAIN(TstBaseSettings)
#include "tst_basesettings.moc"
