// The chart of accounts and the account dialog: code rules, the opening
// value, saves by the code as opened, refusals for used and duplicate codes,
// the delete, the tree and the quick search.
#include "tests/support/TestMain.h"
#include "client/ledger/LedgerRecords.h"
#include "client/ledger/frmKM.h"
#include "client/ledger/frmKMLB.h"
#include "platform/spread/SpreadGrid.h"
#include "tests/ledger/LedgerTestSupport.h"
#include "tests/support/MessageRecorder.h"
#include "ui_frmKM.h"

#include <QLabel>
#include <QtTest>
#include <QLineEdit>
#include <QTreeWidget>

using namespace vt;
using test::ledgerExec;
using test::ledgerScalar;

namespace {

// Compares the whole code, so 1020001 does not count towards 102. The tests use it as a check for
// existence, with 0 for absent and 1 for present.
int accountCount(const QString &code)
{
    return ledgerScalar(QStringLiteral("SELECT count(*) FROM f_km WHERE kmdm = ?"), {code}).toInt();
}

// Fills the fields and leaves the Save to the caller, so a test can look at its result and its
// message. The mnemonic is the same for every account typed this way.
void typeAccount(ledger::frmKM &d, const QString &code, const QString &name, const QString &opening = QStringLiteral("0"))
{
    d.form()->txtKMDM->setText(code);
    d.form()->txtKMMC->setText(name);
    d.form()->txtZJM->setText(QStringLiteral("ZJ"));
    d.form()->TxtCSZ->setText(opening);
}

// A search text as a person enters it: typed, then Enter.
void searchFor(ledger::frmKMLB &w, const QString &text)
{
    w.TxtJS()->setText(text);
    QTest::keyClick(w.TxtJS(), Qt::Key_Return);
}

// The codes come in row order, so row r is at index r - 1. deleteAccount turns an index back into
// a row by adding 1, and a missing code then gives row 0.
QStringList listedCodes(ledger::frmKMLB &w)
{
    QStringList codes;
    // The column is found by its field name, so moving columns in the grid does not disturb the
    // tests.
    const int col = w.dg()->columnOfField(QStringLiteral("科目代码"));
    for (int r = 1; r <= w.dg()->MaxRows(); ++r)
        codes << w.dg()->GetText(col, r);
    return codes;
}

} // namespace

// The tests share one database that is set up once, and Qt Test runs them in the order of
// declaration. Rows stay from test to test: usedCodeKeepsItsCode leaves account 403 and voucher
// T403, which deleteAccount needs, and deleteAccount removes 102 before the tree and search tests
// run. Keep the order when adding tests.
class TstChart : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QVERIFY(test::setUpLedger()); }

    // An empty "stored" means that Save has to refuse the code. Otherwise it is the code expected
    // in the table, which differs from the typed one where blanks are trimmed.
    void codeRules_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("message");
        // The parent of a seven-character code is its first three characters, here 100. For ten
        // characters it is the first seven, so 1029999001 below needs 1029999.
        QTest::newRow("parent missing") << "1001234" << "" << "上级科目不存在，不能增加下级科目！";
        QTest::newRow("five characters") << "10012" << "" << "科目代码位数不对，只能为三位，七位，十位！";
        QTest::newRow("third level without parent") << "1029999001" << "" << "上级科目不存在，不能增加下级科目！";
        QTest::newRow("first level, trimmed") << "  105 " << "105" << "保存成功！";
        QTest::newRow("second level") << "1020002" << "1020002" << "保存成功！";
        QTest::newRow("third level") << "1020001002" << "1020001002" << "保存成功！";
        QTest::newRow("existing code") << "101" << "" << "科目代码“101”已经存在，不能重复增加！";
    }
    void codeRules()
    {
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        QFETCH(QString, message);
        // The total is compared as well as the one code, so a refused save that wrote a row under
        // another code would show up.
        const int before = ledgerScalar(QStringLiteral("SELECT count(*) FROM f_km")).toInt();
        test::MessageRecorder rec;
        ledger::frmKM d;
        typeAccount(d, typed, QStringLiteral("新科目"));
        QCOMPARE(d.Save(), !stored.isEmpty());
        QCOMPARE(rec.lastText(), message);
        // Refusals and successes alike come with the information icon, so the text and the return
        // value tell them apart.
        QCOMPARE(rec.last().icon, ui::Icon::Information);
        QCOMPARE(rec.last().title, QStringLiteral("系统提示"));
        QCOMPARE(ledgerScalar(QStringLiteral("SELECT count(*) FROM f_km")).toInt(), before + (stored.isEmpty() ? 0 : 1));
        if (!stored.isEmpty())
            QCOMPARE(accountCount(stored), 1);
    }

    // An empty "stored" again marks a refusal. An empty opening value is no refusal: it is stored
    // as zero.
    void openingValue_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored");
        QTest::newRow("12.5") << "301" << "12.5" << "12.50";
        QTest::newRow("empty") << "302" << "" << "0.00";
        QTest::newRow("separators") << "303" << "1,234.5" << "1234.50";
        QTest::newRow("no number") << "304" << "12元" << "";
    }
    void openingValue()
    {
        QFETCH(QString, code);
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        test::MessageRecorder rec;
        ledger::frmKM d;
        typeAccount(d, code, QStringLiteral("初始值"), typed);
        QCOMPARE(d.Save(), !stored.isEmpty());
        if (stored.isEmpty()) {
            QVERIFY(rec.lastText().startsWith(QStringLiteral("错误数据,")));
            QCOMPARE(accountCount(code), 0);
            QCOMPARE(d.form()->TxtCSZ->text(), typed); // the typing stays
        } else {
            // Cast to text on the server, so the comparison sees the two places as stored: 12.5
            // has to read 12.50.
            QCOMPARE(ledgerScalar(QStringLiteral("SELECT csz::text FROM f_km WHERE kmdm = ?"), {code}), stored);
        }
    }

    // One dialog is saved three times. The first save inserts 401, the second renames that row,
    // and the third moves it to 402. The counts show that no second row appears on the way.
    void secondSaveUpdatesTheSameRow()
    {
        test::MessageRecorder rec;
        ledger::frmKM d;
        typeAccount(d, QStringLiteral("401"), QStringLiteral("实收资本"));
        QVERIFY(d.Save());
        d.form()->txtKMMC->setText(QStringLiteral("股本"));
        QVERIFY(d.Save());
        QCOMPARE(accountCount(QStringLiteral("401")), 1);
        QCOMPARE(ledgerScalar(QStringLiteral("SELECT kmmc FROM f_km WHERE kmdm = '401'")), QStringLiteral("股本"));
        // A changed code updates the row found by the code last saved.
        d.form()->txtKMDM->setText(QStringLiteral("402"));
        QVERIFY(d.Save());
        QCOMPARE(accountCount(QStringLiteral("401")), 0);
        QCOMPARE(accountCount(QStringLiteral("402")), 1);
        // The remembered code moves along with the save, so a further save would look for 402 and
        // not for 401.
        QCOMPARE(d.openedCode(), QStringLiteral("402"));
    }

    // An account that a voucher line uses may change its name but not its code. The dialog refuses
    // first, and the last check goes past the dialog to the database.
    void usedCodeKeepsItsCode()
    {
        QVERIFY(ledgerExec(QStringLiteral("INSERT INTO f_km (kmdm, kmmc, kmlb) VALUES ('403', '已用科目', '资产类')")));
        {
            // The voucher and its lines in one unit: they balance at the commit.
            db::Transaction tx(core::Db());
            QVERIFY(tx.started());
            // Debit and credit totals are both 5. The two lines below carry one side each, 403 as
            // debit and 101 as credit, which makes both accounts used ones for deleteAccount.
            QVERIFY(ledgerExec(QStringLiteral("INSERT INTO f_pz (pzbh, cjsj, kjq, zt, jfhj, dfhj) VALUES ('T403', localtimestamp, '203002', 1, 5, 5)")));
            QVERIFY(ledgerExec(QStringLiteral("INSERT INTO f_pzmx (pzbh, jfkmdm, jfkmmc, jfje, dfkmdm, dfkmmc, dfje) VALUES "
                                              "('T403', '403', '已用科目', 5, '', '', 0), ('T403', '', '', 0, '101', '现金', 5)")));
            QVERIFY(tx.commit());
        }
        ledger::F_KM account;
        bool found = false;
        // Load returns whether the reading worked and sets found when there is such a row, so both
        // have to hold.
        QVERIFY(account.Load(QStringLiteral("403"), found) && found);
        test::MessageRecorder rec;
        ledger::frmKM d;
        // Opens the dialog on the stored account, so typing 404 is a change of 403 and not a new
        // account.
        d.setAccount(account);
        d.form()->txtKMDM->setText(QStringLiteral("404"));
        QVERIFY(!d.Save());
        QCOMPARE(rec.lastText(), QStringLiteral("该科目已经发生金额，不能修改科目代码！"));
        QCOMPARE(accountCount(QStringLiteral("403")), 1);
        // The name may still change.
        d.form()->txtKMDM->setText(QStringLiteral("403"));
        d.form()->txtKMMC->setText(QStringLiteral("改名"));
        QVERIFY(d.Save());
        QCOMPARE(ledgerScalar(QStringLiteral("SELECT kmmc FROM f_km WHERE kmdm = '403'")), QStringLiteral("改名"));
        // The server refuses the same for any other writer.
        QVERIFY(!core::Db().execute(QStringLiteral("UPDATE f_km SET kmdm = '405' WHERE kmdm = '403'")));
    }

    // An empty refusal means that the delete has to go through. The codes 403 and 101 are in use
    // through voucher T403 from the test before.
    void deleteAccount_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("setup");
        QTest::addColumn<QString>("refusal");
        const QString used = QStringLiteral("该科目已经发生金额，不能删除！");
        QTest::newRow("used on a voided voucher") << "403" << "" << used;
        QTest::newRow("used as credit account") << "101" << "" << used;
        // Its opening value is the open month's opening balance; no closed
        // month holds it yet, so the refusal does not say it was carried.
        QTest::newRow("carries an opening value")
            << "109" << "INSERT INTO f_km (kmdm, zjm, kmmc, kmlb, csz) VALUES ('109', 'GD', '固定资产', '资产类', 12.5)"
            << "科目 109 有初始值（12.50），不能删除！";
        QTest::newRow("unused first level keeps its sub-accounts") << "102" << "" << "";
    }
    void deleteAccount()
    {
        QFETCH(QString, code);
        QFETCH(QString, setup);
        QFETCH(QString, refusal);
        const bool deleted = refusal.isEmpty();
        // The setup runs before the window is built, since the window fills its list when it is
        // constructed.
        if (!setup.isEmpty())
            QVERIFY(ledgerExec(setup));
        test::MessageRecorder rec;
        ledger::frmKMLB w;
        const int row = listedCodes(w).indexOf(code) + 1;
        QVERIFY(row > 0);
        const int before = w.dg()->MaxRows();
        // DeleteAccount takes the account from the row of the active cell.
        w.dg()->setActiveCell(1, row);
        QCOMPARE(w.DeleteAccount(), deleted);
        QCOMPARE(accountCount(code), deleted ? 0 : 1);
        if (!deleted) {
            // Exactly one message: the refusal comes without a question asked first.
            QCOMPARE(rec.texts(), QStringList{refusal});
            // Bare SQL is refused the same.
            QVERIFY(!core::Db().execute(QStringLiteral("DELETE FROM f_km WHERE kmdm = ?"), {code}));
            QCOMPARE(accountCount(code), 1);
            return;
        }
        // On success the question is the last message, so no notice follows the delete.
        QCOMPARE(rec.last().text, QStringLiteral("删除“%1 - 银行存款”？").arg(code));
        QCOMPARE(w.lblCount()->text(), QStringLiteral("【科目内容】共计：%1条记录").arg(before - 1));
        QCOMPARE(accountCount(QStringLiteral("1020001")), 1);
    }

    // Tree click and search both narrow the same list. The row count is taken before the first of
    // them and serves as the measure for the full list.
    void treeAndSearch()
    {
        test::MessageRecorder rec;
        ledger::frmKMLB w;
        QTreeWidgetItem *root = w.tvw()->topLevelItem(0);
        QCOMPARE(root->text(0), QStringLiteral("科目"));
        QTreeWidgetItem *assets = nullptr;
        for (int i = 0; i < root->childCount(); ++i)
            if (root->child(i)->text(0) == QStringLiteral("资产类"))
                assets = root->child(i);
        // Ends the test here if the branch is missing, before the null pointer is used below.
        QVERIFY(assets);
        QStringList nodes;
        for (int i = 0; i < assets->childCount(); ++i)
            nodes << assets->child(i)->text(0);
        QVERIFY(nodes.contains(QStringLiteral("101 现金")));
        const int all = w.dg()->MaxRows();

        // The signal is emitted directly, which runs the window's handler without a mouse
        // position.
        emit w.tvw()->itemClicked(assets, 0);
        for (const QString &c : listedCodes(w))
            QVERIFY(c != QLatin1String("600"));
        searchFor(w, QStringLiteral("工行"));
        QCOMPARE(listedCodes(w), QStringList{QStringLiteral("1020001001")});
        searchFor(w, QStringLiteral("1020"));
        QVERIFY(listedCodes(w).contains(QStringLiteral("1020001")));
        // An empty search also drops the choice made in the tree: the list is back at the count
        // taken before the click.
        searchFor(w, QString());
        QCOMPARE(w.dg()->MaxRows(), all);
        QCOMPARE(w.lblCount()->text(), QStringLiteral("【科目内容】共计：%1条记录").arg(all));
        // A typed wildcard matches only itself.
        searchFor(w, QStringLiteral("%"));
        // Passed on as a LIKE pattern without escaping, the percent sign would list every account.
        QCOMPARE(w.dg()->MaxRows(), 0);
        QVERIFY(rec.isEmpty());
    }

    // The quick search runs once the typing pauses, not per key: a list
    // that cannot be read says so once per pause; Enter searches at once.
    void typingSearchesOncePerPause()
    {
        test::MessageRecorder rec;
        ledger::frmKMLB w;
        w.show();
        const int all = w.dg()->MaxRows();
        QTest::keyClicks(w.TxtJS(), QStringLiteral("1020001001"));
        QVERIFY(w.searchPending());
        // The keys are in but the pause is not over, so the list still shows everything.
        QCOMPARE(w.dg()->MaxRows(), all);
        // The retrying check keeps the event loop running, which the delayed search needs in order
        // to start.
        QTRY_VERIFY(!w.searchPending());
        QCOMPARE(listedCodes(w), QStringList{QStringLiteral("1020001001")});
        // Six of the ten characters go, which leaves 1020, the start of 1020001.
        for (int i = 0; i < 6; ++i)
            QTest::keyClick(w.TxtJS(), Qt::Key_Backspace);
        QVERIFY(w.searchPending());
        QTest::keyClick(w.TxtJS(), Qt::Key_Return);
        QVERIFY(!w.searchPending());
        QVERIFY(listedCodes(w).contains(QStringLiteral("1020001")));
        QVERIFY(rec.isEmpty());
        // The list unreadable: one message for the whole typed word.
        QVERIFY(ledgerExec(QStringLiteral("ALTER TABLE f_km RENAME TO f_km_away")));
        QTest::keyClicks(w.TxtJS(), QStringLiteral("999"));
        QTRY_VERIFY(!w.searchPending());
        QVERIFY(ledgerExec(QStringLiteral("ALTER TABLE f_km_away RENAME TO f_km")));
        // Three keys were typed while the table was away, so a search per key would have given
        // three messages.
        QCOMPARE(rec.count(), 1);
    }
};

// The moc output is included after this because the Q_OBJECT class is declared in a .cpp file and
// not in a header.
VT_TEST_MAIN(TstChart)
#include "tst_chart.moc"
