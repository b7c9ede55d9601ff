/*
 * Drives the FrmUnitInf window against a database and checks what lands in inf_baseinf, what the
 * window shows and which messages it raises. Most tests follow one path: build a window, fill its
 * boxes through findChild, call cmdOk_Click under a MessageRecorder, then read the table back with
 * stored. The database, the login and the rights cache are shared by the whole run and set up once
 * in initTestCase. Qt Test runs the slots in the order declared, so rows left by one test are
 * there for the next unless it deletes them first.
 */
#include "tests/support/OtherDesk.h"
#include "tests/support/TestMain.h"
#include "client/admin/FrmUnitInf.h"
#include "client/core/LoginSession.h"
#include "client/core/Rights.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/TestDatabase.h"

#include <QLineEdit>
#include <QTabWidget>
#include <QtTest>

using namespace vt;
using admin::FrmUnitInf;

namespace {
// Box, column, label.
const QList<std::tuple<const char *, const char *, const char *>> kUnitBoxes = {
    {"Text1", "Cname", "中文名称"},    {"Text2", "Ename", "英文名称"},     {"Text3", "QYDM", "工商登记号"},
    {"Text4", "Address", "企业地址"},  {"Text15", "EnAddress", "英文地址"}, {"Text5", "PostCode", "邮政编码"},
    {"Text6", "TEL", "公司电话"},      {"TxtCWTEL", "CWTEL", "财务电话"},  {"Text7", "FAX", "公司传真"},
    {"Text8", "TAXCODE", "税务登记号"}, {"Text9", "BANK", "装运港代码"},  {"Text10", "ACCOUNT", "装运港名称"},
    {"Text11", "BJCODE", "报检代码"},  {"Text12", "TENCODE", "十位编码"}, {"Text13", "Version", "版本型号"},
    {"Text14", "QYRQ", "启用日期"}};
} // namespace

class TstFrmUnitInf : public QObject {
    Q_OBJECT

    static QString stored(const char *column)
    {
        // A column name can't be a bound parameter, so it is pasted into the SQL; pass only fixed
        // names. There is no WHERE, so the answer is definite only while the table holds a single
        // row.
        return core::Db().scalar(QStringLiteral("SELECT %1 FROM inf_baseinf").arg(QLatin1String(column))).toString();
    }

private slots:
    void initTestCase()
    {
        // A failure here makes Qt Test skip the test slots, so none runs without a database.
        QVERIFY(test::connectFreshDatabase());
        core::editLogin().userId = QStringLiteral("admin");
        core::ResetRightsCache();
    }

    // A user without the change right of 使用单位信息 changes nothing.
    void viewOnlyUserChangesNothing()
    {
        QVERIFY(core::Db().execute(QStringLiteral("INSERT INTO inf_user (userid, cname, rolecode, nullity) "
                                                  "VALUES ('VIEWER', '只读', '', 1)")));
        const QString before = stored("Cname");
        core::editLogin().userId = QStringLiteral("VIEWER");
        // Each change of userId is paired with this reset, so rights looked up for the previous
        // user don't answer for the new one.
        core::ResetRightsCache();
        {
            FrmUnitInf w;
            w.findChild<QLineEdit *>(QStringLiteral("Text1"))->setText(QStringLiteral("改名公司"));
            test::MessageRecorder rec;
            w.cmdOk_Click();
            // Comparing the whole list also proves that no success message followed the refusal.
            QCOMPARE(rec.texts(), QStringList{core::kNoRightText});
            // The typed name stays in the window.
            QCOMPARE(w.findChild<QLineEdit *>(QStringLiteral("Text1"))->text(), QStringLiteral("改名公司"));
        }
        QCOMPARE(stored("Cname"), before);
        // The later tests save as admin, so the login has to be put back.
        core::editLogin().userId = QStringLiteral("admin");
        core::ResetRightsCache();
    }

    void everyBoxRoundTrips()
    {
        QMap<QString, QString> typed;
        {
            FrmUnitInf w;
            QCOMPARE(w.windowTitle(), QStringLiteral("使用单位信息"));
            int n = 0;
            for (const auto &[box, column, label] : kUnitBoxes) {
                auto *e = w.findChild<QLineEdit *>(QLatin1String(box));
                QVERIFY2(e, box);
                QCOMPARE(w.boxOf(QLatin1String(column)), e);
                const QString value = QStringLiteral("%1 值%2").arg(QString::fromUtf8(label)).arg(++n);
                // The running number makes each value distinct, so two swapped columns would show:
                // Text1 gets "中文名称 值1", Text15, fifth in the table, gets "英文地址 值5".
                e->setText(value);
                typed.insert(QLatin1String(column), value);
            }
            // The English address takes an apostrophe as it is typed.
            const QString address = QStringLiteral("NO. 8 O'CONNOR ST; \"A\" BLDG");
            // Replaces the numbered value set in the loop. Quotes and a semicolon would break a
            // statement that had the value pasted in unescaped.
            w.findChild<QLineEdit *>(QStringLiteral("Text15"))->setText(address);
            typed[QStringLiteral("EnAddress")] = address;
            test::MessageRecorder rec;
            w.cmdOk_Click();
            QCOMPARE(rec.texts(), QStringList{QStringLiteral("更新成功！")});
            QCOMPARE(rec.last().title, QStringLiteral("系统提示："));
        }
        for (auto it = typed.cbegin(); it != typed.cend(); ++it)
            QCOMPARE(stored(it.key().toLatin1().constData()), it.value());
        // Built after the save, this window has to fill its boxes from the database, which tests
        // loading apart from saving.
        FrmUnitInf again;
        for (const auto &[box, column, label] : kUnitBoxes)
            QCOMPARE(again.findChild<QLineEdit *>(QLatin1String(box))->text(), typed.value(QLatin1String(column)));
        QCOMPARE(core::Db().scalar(QStringLiteral("SELECT count(*) FROM inf_baseinf")).toInt(), 1);
    }

    void typedApostropheBecomesFullWidthExceptInEnglishAddress()
    {
        FrmUnitInf w;
        w.show();
        auto *name = w.findChild<QLineEdit *>(QStringLiteral("Text1"));
        auto *address = w.findChild<QLineEdit *>(QStringLiteral("Text15"));
        // The boxes open with the values saved by the previous test, and typed keys would be added
        // to those.
        name->clear();
        address->clear();
        // keyClicks sends real key events, which setText would bypass, so this covers the
        // replacement made while typing.
        QTest::keyClicks(name, QStringLiteral("A'B"));
        QTest::keyClicks(address, QStringLiteral("A'B"));
        QCOMPARE(name->text(), QStringLiteral("A’B"));
        QCOMPARE(address->text(), QStringLiteral("A'B"));
    }

    void aMissingRowIsAdded()
    {
        // With no row to load, the window must still open, with its boxes empty, and the save must
        // insert instead of update.
        QVERIFY(core::Db().execute(QStringLiteral("DELETE FROM inf_baseinf")));
        FrmUnitInf w;
        for (const auto &[box, column, label] : kUnitBoxes)
            QVERIFY(w.findChild<QLineEdit *>(QLatin1String(box))->text().isEmpty());
        w.findChild<QLineEdit *>(QStringLiteral("Text1"))->setText(QStringLiteral("新公司"));
        test::MessageRecorder rec;
        w.cmdOk_Click();
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("更新成功！")});
        QCOMPARE(core::Db().scalar(QStringLiteral("SELECT count(*) FROM inf_baseinf")).toInt(), 1);
        QCOMPARE(stored("Cname"), QStringLiteral("新公司"));
    }

    // Two windows, as on two desks: B saves its boxes; A, opened before,
    // saves one box. Both desks' values stand; a box both changed refuses
    // A's save naming it, and A writes nothing; a window saved untouched
    // writes nothing.
    void twoDesks_data()
    {
        QTest::addColumn<QString>("aBox");   // "" A saves untouched
        QTest::addColumn<QString>("refusal"); // "" saved
        // Text6 is TEL, while B changes Text9 (BANK) and Text10 (ACCOUNT), so the edits don't
        // overlap. In the next row both windows change Text9.
        QTest::newRow("another box") << "Text6" << "";
        QTest::newRow("the same box") << "Text9" << "以下内容已被其他用户修改：装运港代码";
        QTest::newRow("untouched") << "" << "";
    }
    void twoDesks()
    {
        QFETCH(QString, aBox);
        QFETCH(QString, refusal);
        // Runs once per data row, so the table is reset to the same starting values each time.
        QVERIFY(core::Db().execute(QStringLiteral("DELETE FROM inf_baseinf")));
        QVERIFY(core::Db().execute(QStringLiteral("INSERT INTO inf_baseinf (id, cname, tel, bank, account) "
                                                  "VALUES (1, '远航物流', '021-1111', 'CNSHA', '上海')")));
        // Has to be built before B saves: it then still holds CNSHA and 上海. Built later, it would
        // load B's values and there would be no conflict to detect.
        FrmUnitInf a;
        {
            // Another desk's window.
            const test::AtSecondDesk atB;
            // Locals are destroyed in reverse order, so b goes before the guard, and both are gone
            // by the time A saves.
            FrmUnitInf b;
            b.findChild<QLineEdit *>(QStringLiteral("Text9"))->setText(QStringLiteral("CNNGB"));
            b.findChild<QLineEdit *>(QStringLiteral("Text10"))->setText(QStringLiteral("宁波"));
            test::MessageRecorder rec;
            b.cmdOk_Click();
            QCOMPARE(rec.texts(), QStringList{QStringLiteral("更新成功！")});
        }
        if (!aBox.isEmpty())
            a.findChild<QLineEdit *>(aBox)->setText(QStringLiteral("A-") + aBox);
        test::MessageRecorder rec;
        a.cmdOk_Click();
        QCOMPARE(rec.count(), 1);
        // Only the start of the refusal is compared, so the message may go on after the label of
        // the box.
        if (refusal.isEmpty())
            QCOMPARE(rec.lastText(), QStringLiteral("更新成功！"));
        else
            QVERIFY2(rec.lastText().startsWith(refusal), qPrintable(rec.lastText()));
        // B's values must stand in all three cases. If A wrote back every box it had loaded, this
        // would read CNSHA|上海, even when A changed only the telephone.
        QCOMPARE(stored("BANK") + u'|' + stored("ACCOUNT"), QStringLiteral("CNNGB|宁波"));
        // Only the "another box" case stores A's edit; a refused or untouched save leaves the
        // inserted number.
        QCOMPARE(stored("TEL"), aBox == u"Text6" ? QStringLiteral("A-Text6") : QStringLiteral("021-1111"));
        QCOMPARE(stored("Cname"), QStringLiteral("远航物流"));
        // A refused window keeps what its clerk typed.
        if (!aBox.isEmpty())
            QCOMPARE(a.findChild<QLineEdit *>(aBox)->text(), QStringLiteral("A-") + aBox);
    }

    void threePages()
    {
        FrmUnitInf w;
        auto *tabs = w.findChild<QTabWidget *>(QStringLiteral("SSTab1"));
        QVERIFY(tabs);
        QCOMPARE(tabs->count(), 3);
        QCOMPARE(tabs->tabText(1), QStringLiteral("注册信息"));
        // Tab indexes start at 0, so this is the second page. isAncestorOf accepts any depth, so a
        // box may sit inside a frame on its page.
        QVERIFY(tabs->widget(1)->isAncestorOf(w.findChild<QLineEdit *>(QStringLiteral("Text14"))));
        QVERIFY(tabs->widget(0)->isAncestorOf(w.findChild<QLineEdit *>(QStringLiteral("TxtCWTEL"))));
    }
};

// The Q_OBJECT class is defined in a .cpp file, so moc's output is included after it; without that
// the meta-object through which Qt Test finds the slots would be undefined.
VT_TEST_MAIN(TstFrmUnitInf)
#include "tst_frmunitinf.moc"
