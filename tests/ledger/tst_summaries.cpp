// The account summaries: the server function p_kmhz (bounds, levels,
// category and account), the summary window frmHZ with its subtotals,
// totals and the account lines it opens, and the summary table FrmKMHZB
// over the stored period balances.
#include "tests/support/TestMain.h"
#include "client/ledger/FrmKMHZB.h"
#include "client/ledger/LedgerRecords.h"
#include "client/ledger/frmHZ.h"
#include "platform/decimal/Decimal.h"
#include "platform/spread/SpreadGrid.h"
#include "platform/ui/Messages.h"
#include "tests/ledger/LedgerTestSupport.h"
#include "tests/support/MessageRecorder.h"
#include "ui_frmHZ.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTreeWidget>
#include <tuple>

using namespace vt;
using ledger::F_JZMX;
using ledger::F_KJQ;
using test::ledgerExec;
using test::ledgerScalar;

namespace {

// Year 2030; six accounts in three levels and two categories; vouchers:
// V1 on 5 January, V2 void, V3 at 23:30 on 31 January, V4 in February.
bool setUpSummaries()
{
    if (!test::connectFreshDatabase())
        return false;
    // The same user id goes into inf_user below, with rolecode '1;', so the login the windows see
    // has a matching row there.
    core::editLogin().userId = QStringLiteral("KJ");
    core::editLogin().userName = QStringLiteral("会计老张");
    core::ResetRightsCache();
    F_KJQ year;
    // Vouchers and their lines in one unit: they balance at the commit.
    db::Transaction tx(core::Db());
    // The chain stops at the first statement that fails, so the commit is never reached and
    // initTestCase fails, which makes Qt Test skip the tests. V1 balances at 100 + 200 = 300, and
    // V3 at 80 each way. The 50 line of V1 and the whole of V2 carry zt 1 in f_pzmx or f_pz, so
    // their amounts must not show in any result below.
    return tx.started()
        && ledgerExec(QStringLiteral("INSERT INTO inf_user (userid, cname, rolecode, nullity) VALUES ('KJ', '会计老张', '1;', 1)"))
        && ledgerExec(QStringLiteral("DELETE FROM f_kjq")) && year.CreateYear(2030)
        && ledgerExec(QStringLiteral("UPDATE inf_baseinf SET dqny = '203001', csny = '203001', csh = '1'"))
        && ledgerExec(QStringLiteral(
            "INSERT INTO f_km (kmdm, zjm, kmmc, kmlb, csz) VALUES ('101', 'XJ', '现金', '资产类', 1000), "
            "('102', 'YH', '银行存款', '资产类', 0), ('1020001', 'GH', '工商银行', '资产类', 5), "
            "('1020001001', 'GHJB', '工行基本户', '资产类', 7), ('220', 'YF', '应付帐款', '负债类', 500), "
            "('2200001', 'YFA', '应付甲公司', '负债类', 0)"))
        && ledgerExec(QStringLiteral(
            "INSERT INTO f_pz (pzbh, cjsj, kjq, zt, jfhj, dfhj) VALUES "
            "('V1', '2030-01-05 09:00', '203001', 0, 300, 300), ('V2', '2030-01-06', '203001', 1, 999, 999), "
            "('V3', '2030-01-31 23:30', '203001', 0, 80, 80), ('V4', '2030-02-03', '203002', 0, 10, 10)"))
        && ledgerExec(QStringLiteral(
            "INSERT INTO f_pzmx (pzbh, zy, jfkmdm, jfje, dfkmdm, dfje, zt) VALUES "
            "('V1', '收款', '101', 100, '', 0, 0), ('V1', '存款', '1020001', 200, '', 0, 0), "
            "('V1', '应付', '', 0, '220', 300, 0), ('V1', '删掉的', '101', 50, '', 0, 1), "
            "('V2', '作废的', '101', 999, '', 0, 0), ('V2', '作废的', '', 0, '220', 999, 0), "
            "('V3', '付款', '2200001', 80, '', 0, 0), ('V3', '付款', '', 0, '1020001001', 80, 0), "
            "('V4', '二月', '101', 10, '', 0, 0), ('V4', '二月', '', 0, '220', 10, 0)"))
        && tx.commit();
}

// p_kmhz's rows as "code name debit credit" lines.
QStringList summaryRows(const QVariantList &args)
{
    // The arguments follow the order of the placeholders: from date, end date, level, from-code,
    // to-code, from-voucher, to-voucher, category, account. Empty text for the last two becomes
    // NULL. The cast to numeric(19,2) fixes two decimals, so 100 compares as the text 100.00.
    // There is no ORDER BY, so the expected lists also pin the order in which the function returns
    // its rows.
    QStringList out;
    auto rs = core::Db().query(QStringLiteral("SELECT kmdm || ' ' || kmmc || ' ' || jfhj::numeric(19,2) || ' ' || "
                                              "dfhj::numeric(19,2) AS r FROM p_kmhz(?::date, ?::date, ?, ?, ?, ?, ?, "
                                              "nullif(?, ''), nullif(?, ''))"),
                               args);
    // A failed query comes back as one row holding the database message. It then shows in the
    // comparison, and cannot pass for an empty result.
    if (!rs)
        return {core::Db().lastError().message};
    for (rs->moveFirst(); !rs->eof(); rs->moveNext())
        out << rs->text(QStringLiteral("r"));
    return out;
}

// Joins the cells of each row with bars, giving lines such as "101|现金|100.00|0.00". Rows and
// columns count from 1, GetText takes the column first, and row 0 holds the headings, which are
// left out.
QStringList gridRows(spread::SpreadGrid *g)
{
    QStringList out;
    for (int r = 1; r <= g->MaxRows(); ++r) {
        QStringList cells;
        for (int c = 1; c <= g->MaxCols(); ++c)
            cells << g->GetText(c, r);
        out << cells.join(QLatin1Char('|'));
    }
    return out;
}

// Finds a node by the key stored in its UserRole data, not by its caption. The root is "A", a
// category is "A" plus its name, and an account is "B" plus its code, as in "B1020001001". The
// result is null when no node has the key.
QTreeWidgetItem *treeNode(QTreeWidget *tree, const QString &key)
{
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
        if ((*it)->data(0, Qt::UserRole).toString() == key)
            return *it;
    return nullptr;
}

} // namespace

// Qt Test runs these slots in the order they are declared, all against the one database that
// initTestCase fills. A test that adds accounts or vouchers therefore changes what the later ones
// see: the expected row counts rest on the six accounts of the set-up.
class TestSummaries : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(setUpSummaries()); }

    void summaryFunction_data()
    {
        QTest::addColumn<QVariantList>("args");
        QTest::addColumn<QStringList>("rows");
        // The end date is exclusive: 1 February takes in the whole of 31 January, including V3 at
        // 23:30.
        const QVariant from = QDate(2030, 1, 1), dayAfter = QDate(2030, 2, 1);
        // The filler sorts after the codes of the chart, so as a to-code it leaves the range open
        // at the top. Put behind "102" it takes in 1020001 and 1020001001 but stops before 220.
        const QString z = QStringLiteral("ZZZZZZZ");
        // Level 0 keeps each account by itself. 102 has no lines of its own, so it has no row,
        // though its sub-accounts do.
        QTest::newRow("whole chart, per account and voucher")
            << QVariantList{from, dayAfter, 0, "", z, "", "", "", ""}
            << QStringList{"101 现金 100.00 0.00", "1020001 工商银行 200.00 0.00", "1020001001 工行基本户 0.00 80.00",
                           "220 应付帐款 0.00 300.00", "2200001 应付甲公司 80.00 0.00"};
        // Level 1 gathers accounts under their first three characters: 1020001 with 200 and
        // 1020001001 with 80 become the one row 102, and the 80 of 2200001 joins the 300 of 220.
        QTest::newRow("first level rolls sub-accounts up")
            << QVariantList{from, dayAfter, 1, "", z, "", "", "", ""}
            << QStringList{"101 现金 100.00 0.00", "102 银行存款 200.00 80.00", "220 应付帐款 80.00 300.00"};
        // Only V1 is left, so both amounts of 80 from V3 are gone.
        QTest::newRow("the day after excludes it: 31 January 23:30 is outside an end of the 31st")
            << QVariantList{from, QDate(2030, 1, 31), 1, "", z, "", "", "", ""}
            << QStringList{"101 现金 100.00 0.00", "102 银行存款 200.00 0.00", "220 应付帐款 0.00 300.00"};
        QTest::newRow("category")
            << QVariantList{from, dayAfter, 0, "", z, "", "", "负债类", ""}
            << QStringList{"220 应付帐款 0.00 300.00", "2200001 应付甲公司 80.00 0.00"};
        QTest::newRow("account and its sub-accounts")
            << QVariantList{from, dayAfter, 0, "", z, "", "", "", "102"}
            << QStringList{"1020001 工商银行 200.00 0.00", "1020001001 工行基本户 0.00 80.00"};
        QTest::newRow("code range, to-code with the filler")
            << QVariantList{from, dayAfter, 0, "102", "102" + z, "", "", "", ""}
            << QStringList{"1020001 工商银行 200.00 0.00", "1020001001 工行基本户 0.00 80.00"};
        // The dates are typed nulls, which leave the period open: V4 of February counts next to V3
        // of January. 220 gets the 80 debit of V3 through 2200001 and the 10 credit of V4.
        QTest::newRow("voucher numbers")
            << QVariantList{QVariant(QMetaType::fromType<QDate>()), QVariant(QMetaType::fromType<QDate>()), 1, "", z,
                            "V3", "V4", "", ""}
            << QStringList{"101 现金 10.00 0.00", "102 银行存款 0.00 80.00", "220 应付帐款 80.00 10.00"};
        // The expected list is empty, not a database message: the quotes reach the function as
        // data, and no account has such a category or code.
        QTest::newRow("an apostrophe is a value") << QVariantList{from, dayAfter, 0, "'", z, "", "", "x' OR '1'='1", ""}
                                                  << QStringList{};
    }
    void summaryFunction()
    {
        QFETCH(QVariantList, args);
        QFETCH(QStringList, rows);
        QCOMPARE(summaryRows(args), rows);
    }

    // Root, category and account nodes; subtotals and the grand total; the
    // totals in figures and capitals.
    void summaryWindow()
    {
        // Collects the messages the window would show, so that the test can check further down
        // that there were none.
        test::MessageRecorder rec;
        ledger::frmHZ w;
        auto *f = w.form();
        // The window opens on the current month, so the test must set its own dates before it can
        // find the vouchers of 2030.
        QCOMPARE(f->dtpQS->date(), QDate(QDate::currentDate().year(), QDate::currentDate().month(), 1));
        QVERIFY(treeNode(f->tvw, QStringLiteral("A资产类")));
        QVERIFY(treeNode(f->tvw, QStringLiteral("B1020001001")));
        QCOMPARE(treeNode(f->tvw, QStringLiteral("B1020001001"))->text(0), QStringLiteral("1020001001 工行基本户"));
        f->dtpQS->setDate(QDate(2030, 1, 1));
        f->dtpJZ->setDate(QDate(2030, 1, 31));

        QVERIFY(w.Summarize(treeNode(f->tvw, QStringLiteral("A"))));
        // lastCall holds the arguments in the order of p_kmhz. The window turns the inclusive
        // to-date of 31 January into the exclusive end of 1 February; places 7 and 8 are the
        // category and the account.
        QCOMPARE(w.lastCall().value(1).toDate(), QDate(2030, 2, 1));
        QCOMPARE(w.lastCall().value(7).toString(), QString());
        // The count covers the five account rows only. The grid itself has eleven: each account is
        // followed by a subtotal, and the grand total closes it.
        QCOMPARE(f->lblCount->text(), QStringLiteral("共计:5条记录"));
        // The debits are 100 + 200 + 80 and the credits 300 + 80, so both sides come to 380.
        QCOMPARE(f->txtJFZJ->text(), QStringLiteral("380.00"));
        QCOMPARE(f->txtDFZJ->text(), QStringLiteral("380.00"));
        QCOMPARE(f->txtJFZJDX->text(), QStringLiteral("叁佰捌拾圆整"));
        // Each account's rows, its subtotal (count, sums), and the grand total.
        QCOMPARE(gridRows(w.GRID1()),
                 (QStringList{"101|现金|100.00|0.00", "|1|100.00|0.00", "1020001|工商银行|200.00|0.00", "|1|200.00|0.00",
                              "1020001001|工行基本户|0.00|80.00", "|1|0.00|80.00", "220|应付帐款|0.00|300.00",
                              "|1|0.00|300.00", "2200001|应付甲公司|80.00|0.00", "|1|80.00|0.00", "||380.00|380.00"}));

        QVERIFY(w.Summarize(treeNode(f->tvw, QStringLiteral("A负债类"))));
        QCOMPARE(w.lastCall().value(7).toString(), QStringLiteral("负债类"));
        QCOMPARE(f->lblCount->text(), QStringLiteral("共计:2条记录"));

        // With the box checked the rows are first-level accounts, and the grid has neither
        // subtotals nor a grand total.
        f->chkKMJB->setChecked(true);
        QVERIFY(w.Summarize(treeNode(f->tvw, QStringLiteral("B102"))));
        QCOMPARE(w.lastCall().value(8).toString(), QStringLiteral("102"));
        QCOMPARE(gridRows(w.GRID1()), QStringList{"102|银行存款|200.00|80.00"});

        // 刷新 repeats the last call; new filters wait for the next summary.
        f->dtpJZ->setDate(QDate(2030, 1, 10));
        // A to-date of 10 January would drop V3 and with it the credit of 80.00. The unchanged row
        // shows that the stored arguments ran, not the fields of the form.
        QVERIFY(w.RunLastCall());
        QCOMPARE(gridRows(w.GRID1()), QStringList{"102|银行存款|200.00|80.00"});
        QVERIFY(rec.isEmpty());

        // Nothing found: no rows, totals 0.00.
        f->txtQSDM->setText(QStringLiteral("9"));
        // The from-code 9 sorts after every code of the chart, so nothing falls in the range. The
        // grid must still keep its four columns and their headings in row 0.
        QVERIFY(w.Summarize(treeNode(f->tvw, QStringLiteral("A"))));
        QCOMPARE(f->lblCount->text(), QStringLiteral("共计:0条记录"));
        QCOMPARE(f->txtJFZJ->text(), QStringLiteral("0.00"));
        QCOMPARE(w.GRID1()->MaxCols(), 4);
        QCOMPARE(w.GRID1()->GetText(3, 0), QStringLiteral("借方合计"));
    }

    // The lines of an account over the whole of the to-date; subtotal rows
    // open nothing.
    void accountLines()
    {
        ledger::frmHZ w;
        auto *f = w.form();
        f->dtpQS->setDate(QDate(2030, 1, 1));
        f->dtpJZ->setDate(QDate(2030, 1, 31));
        QVERIFY(w.Summarize(treeNode(f->tvw, QStringLiteral("A"))));
        QStringList debit, credit;
        QString code;
        // The hook receives the dialog in place of a user: it copies the account and both grids
        // into the locals and returns Rejected, so the test never waits for input.
        ui::ModalHook previous = ui::setModalHook([&](QDialog &d) {
            auto *lines = qobject_cast<ledger::FrmPZMX *>(&d);
            if (lines) {
                code = lines->findChild<QLineEdit *>(QStringLiteral("Text1"))->text() + QLatin1Char(' ')
                       + lines->findChild<QLineEdit *>(QStringLiteral("Text2"))->text();
                debit = gridRows(lines->sp1());
                credit = gridRows(lines->sp2());
            }
            return int(QDialog::Rejected);
        });
        // Account rows and subtotals alternate here: row 1 is 101, row 3 is 1020001 and row 5 is
        // 1020001001, while rows 2 and 4 are subtotals.
        QVERIFY(!w.OpenLines(2)); // the subtotal row under 101
        // The hook fills the code whenever the lines dialog opens, so an empty code shows that
        // none did.
        QVERIFY(code.isEmpty());
        // 1020001001 was credited at 23:30 on the to-date.
        QVERIFY(w.OpenLines(5));
        ui::setModalHook(previous);
        QCOMPARE(code, QStringLiteral("1020001001 工行基本户"));
        // A side without lines still has its total row, and its sum reads 0, not 0.00.
        QCOMPARE(debit, QStringList{"总计|||0"});
        QCOMPARE(credit, (QStringList{"V3|付款||80.00", "总计|||80.00"}));
    }

    // A first-level row rolled up from its sub-accounts opens the lines of
    // every one of them, each with its account: their totals are the row's.
    void firstLevelLinesOfEverySubAccount()
    {
        ledger::frmHZ w;
        auto *f = w.form();
        f->dtpQS->setDate(QDate(2030, 1, 1));
        f->dtpJZ->setDate(QDate(2030, 1, 31));
        f->chkKMJB->setChecked(true);
        QVERIFY(w.Summarize(treeNode(f->tvw, QStringLiteral("A"))));
        QCOMPARE(gridRows(w.GRID1()),
                 (QStringList{"101|现金|100.00|0.00", "102|银行存款|200.00|80.00", "220|应付帐款|80.00|300.00"}));
        QStringList debit, credit;
        ui::ModalHook previous = ui::setModalHook([&](QDialog &d) {
            if (auto *lines = qobject_cast<ledger::FrmPZMX *>(&d)) {
                debit = gridRows(lines->sp1());
                credit = gridRows(lines->sp2());
            }
            return int(QDialog::Rejected);
        });
        QVERIFY(w.OpenLines(2));
        // The lines of a rolled-up row carry a fifth column with the account, which the lines of a
        // single account in the test above do not have. The 200.00 comes from 1020001 and the
        // 80.00 credit from 1020001001, as in row 102.
        QCOMPARE(debit, (QStringList{"V1|存款||200.00|1020001", "总计|||200.00|"}));
        QCOMPARE(credit, (QStringList{"V3|付款||80.00|1020001001", "总计|||80.00|"}));
        QVERIFY(w.OpenLines(3));
        QCOMPARE(debit, (QStringList{"V3|付款||80.00|2200001", "总计|||80.00|"}));
        QCOMPARE(credit, (QStringList{"V1|应付||300.00|220", "总计|||300.00|"}));
        // The account range of the summary bounds the lines too.
        f->txtQSDM->setText(QStringLiteral("1020001001"));
        // 1020001 is a prefix of 1020001001 and sorts before it, so the new from-code shuts it
        // out. Row 102 keeps only the credit of 80.00, and it is now the first row because 101 is
        // out of range too.
        QVERIFY(w.Summarize(treeNode(f->tvw, QStringLiteral("A"))));
        QCOMPARE(gridRows(w.GRID1()).value(0), QStringLiteral("102|银行存款|0.00|80.00"));
        QVERIFY(w.OpenLines(1));
        ui::setModalHook(previous);
        QCOMPARE(debit, QStringList{"总计|||0|"});
        QCOMPARE(credit, (QStringList{"V3|付款||80.00|1020001001", "总计|||80.00|"}));
    }

    // Detail and first-level views of the stored balances; search; the
    // recalculation of the chosen period.
    void summaryTable()
    {
        test::MessageRecorder rec;
        F_JZMX balances;
        // The window reads stored balances, so the period has to be computed before the window is
        // created.
        QVERIFY(balances.ComputePeriodBalances(QStringLiteral("203001"), F_JZMX::Variant::Recalculate));
        ledger::FrmKMHZB w;
        QCOMPARE(w.CboNY()->currentData().toString(), QStringLiteral("203001"));
        QCOMPARE(w.TabStrip1()->currentIndex(), 0);
        // All six accounts are listed, even 102, which has no lines of its own and so is absent
        // from the detail of p_kmhz.
        QCOMPARE(w.Sp1()->MaxRows(), 6);
        QCOMPARE(w.Label2()->text(), QStringLiteral("符合条件的记录共有：6条"));
        QCOMPARE(w.Sp1()->GetText(4, 0), QStringLiteral("本月借方发生额"));
        // A ten-character code shows whole.
        for (int r = 1; r <= w.Sp1()->MaxRows(); ++r)
            QVERIFY2(w.Sp1()->columnWidth(0) >= w.Sp1()->fontMetrics().horizontalAdvance(w.Sp1()->GetText(1, r)) + 8,
                     qPrintable(w.Sp1()->GetText(1, r)));

        // Tab 1 is the first-level view. 102 opens with 0 + 5 + 7 = 12 from its accounts, and 12 +
        // 200 - 80 = 132. The liability 220 runs the other way: 500 - 80 + 300 = 720.
        w.TabStrip1()->setCurrentIndex(1);
        QCOMPARE(gridRows(w.Sp1()),
                 (QStringList{"101|现金|1000.00|100.00|0.00|1100.00", "102|银行存款|12.00|200.00|80.00|132.00",
                              "220|应付帐款|500.00|80.00|300.00|720.00"}));

        // A name is searched in the detail view only; a code in both.
        auto searchFor = [&w](const QString &text) {
            w.TxtJS()->setText(text);
            QTest::keyClick(w.TxtJS(), Qt::Key_Return);
        };
        searchFor(QStringLiteral("工商"));
        QCOMPARE(w.Sp1()->MaxRows(), 0);
        QCOMPARE(w.Label2()->text(), QStringLiteral("符合条件的记录共有：0条"));
        // Changing the tab runs the search again with the text still in the box, so the name now
        // finds its account.
        w.TabStrip1()->setCurrentIndex(0);
        QCOMPARE(gridRows(w.Sp1()), QStringList{"1020001|工商银行|5.00|200.00|0.00|205.00"});
        w.TxtJS()->setText(QStringLiteral("1020001"));
        // The code of a sub-account finds its first-level row, which shows the figures of the
        // whole 102 and not just the 205.00 of 1020001.
        w.TabStrip1()->setCurrentIndex(1);
        QCOMPARE(gridRows(w.Sp1()), QStringList{"102|银行存款|12.00|200.00|80.00|132.00"});
        // The quote and the percent sign are plain characters of the search: nothing matches, and
        // no database message appears.
        searchFor(QStringLiteral("x'y%"));
        QCOMPARE(w.Sp1()->MaxRows(), 0);
        QVERIFY(rec.isEmpty());

        // A period never computed.
        w.TxtJS()->clear();
        // Choosing another period keeps the first-level tab. Its balances are not stored yet, so
        // the view is empty.
        w.CboNY()->setCurrentIndex(w.CboNY()->findData(QStringLiteral("203002")));
        QCOMPARE(w.TabStrip1()->currentIndex(), 1);
        QCOMPARE(w.Label2()->text(), QStringLiteral("符合条件的记录共有：0条"));
        // Recalculated after the question, the view shows it.
        rec.queueAnswer(ui::Answer::Yes);
        // The answer must be queued before the call that asks. February opens with the January
        // closing balance of 1100.00, and the 10 of V4 makes it 1110.00.
        QVERIFY(w.Recalculate());
        QCOMPARE(rec.texts().value(0), QStringLiteral("计算（2030年第2期）的资料，请确认？"));
        QCOMPARE(gridRows(w.Sp1()).value(0), QStringLiteral("101|现金|1100.00|10.00|0.00|1110.00"));
        rec.queueAnswer(ui::Answer::No);
        w.CboNY()->setCurrentIndex(w.CboNY()->findData(QStringLiteral("203003")));
        // Answering No returns false and computes nothing, so the period stays empty.
        QVERIFY(!w.Recalculate());
        QCOMPARE(w.Sp1()->MaxRows(), 0);
    }

    // The search runs once the typing pauses, not per key: a table that
    // cannot be read says so once per pause; Enter searches at once.
    void typingSearchesOncePerPause()
    {
        test::MessageRecorder rec;
        F_JZMX balances;
        QVERIFY(balances.ComputePeriodBalances(QStringLiteral("203001"), F_JZMX::Variant::Recalculate));
        ledger::FrmKMHZB w;
        w.show();
        w.CboNY()->setCurrentIndex(w.CboNY()->findData(QStringLiteral("203001")));
        w.TabStrip1()->setCurrentIndex(0);
        QCOMPARE(w.Sp1()->MaxRows(), 6);
        QTest::keyClicks(w.TxtJS(), QStringLiteral("1020001"));
        QVERIFY(w.searchPending());
        // Typing alone leaves the old rows in place; they change only when the pending search
        // runs.
        QCOMPARE(w.Sp1()->MaxRows(), 6);
        // QTRY_VERIFY keeps the event loop going while it waits, which lets the timer of the
        // search fire.
        QTRY_VERIFY(!w.searchPending());
        const QStringList found = gridRows(w.Sp1());
        // Two codes begin with 1020001: the account itself and 1020001001.
        QVERIFY(!found.isEmpty() && found.size() < 6);
        for (const QString &row : found)
            QVERIFY2(row.startsWith(u"1020001"), qPrintable(row));
        w.TxtJS()->clear();
        QVERIFY(w.searchPending());
        // There is no waiting here: Enter must run the pending search itself and leave nothing for
        // the timer.
        QTest::keyClick(w.TxtJS(), Qt::Key_Return);
        QVERIFY(!w.searchPending());
        QCOMPARE(w.Sp1()->MaxRows(), 6);
        QVERIFY(rec.isEmpty());
        // The balances unreadable: one message for the whole typed word.
        QVERIFY(ledgerExec(QStringLiteral("ALTER TABLE f_jzmx RENAME TO f_jzmx_away")));
        QTest::keyClicks(w.TxtJS(), QStringLiteral("999"));
        QTRY_VERIFY(!w.searchPending());
        // The table gets its name back before the count is checked, because a failed QCOMPARE
        // leaves the function at once and later steps need the table.
        QVERIFY(ledgerExec(QStringLiteral("ALTER TABLE f_jzmx_away RENAME TO f_jzmx")));
        QCOMPARE(rec.count(), 1);
    }

    // A first-level row opens exactly the lines it sums, whatever its code
    // holds: % and _ are characters like any other, a code in another
    // letter case is another row, a shorter code is not a prefix of longer
    // ones. Each row's lines are those whose code begins with the row's
    // code as written, and their totals are the row's. Its own year, last:
    // the accounts would change the tests above.
    void firstLevelLinesExactly_data()
    {
        QTest::addColumn<QString>("code");
        // As a pattern, 9_1 would also match 9%1, 901 and 911; A1B and a1b differ only in case; QQ
        // is shorter than three characters. QQ1 has no account of its own and exists only as the
        // first three characters of QQ10001.
        for (const char *code : {"9_1", "9%1", "901", "911", "A1B", "a1b", "QQ", "QQ1"})
            QTest::newRow(code) << QString::fromUtf8(code);
    }
    void firstLevelLinesExactly()
    {
        QFETCH(QString, code);
        // Account, debit, credit of each line of one voucher.
        struct Line {
            const char *account;
            // Each line has exactly one amount that is not zero, and that tells its side.
            int debit, credit;
        };
        // The debits are powers of two, so a total shows exactly which lines it holds. Row 9_1
        // must give 1 + 2 = 3; if the line of 9010001 slipped in, it would be 7. The debits add up
        // to 1023, matched by the credits 1000 + 23.
        static const Line lines[] = {{"9_1", 1, 0},        {"9_10001", 2, 0}, {"9010001", 4, 0},  {"9%10001", 8, 0},
                                     {"9110001", 16, 0},   {"9%1", 32, 0},    {"A1B0002", 64, 0}, {"a1b0001", 128, 0},
                                     {"QQ", 256, 0},       {"QQ10001", 512, 0}, {"901", 0, 1000},  {"9_10001", 0, 23}};
        // The function runs once for each code, but the year, accounts and voucher may be inserted
        // only once. The flag is set after the commit, so it stands for data that is really
        // stored.
        static bool made = false;
        if (!made) {
            F_KJQ year;
            db::Transaction tx(core::Db());
            QVERIFY(tx.started());
            QVERIFY(year.CreateYear(2031));
            QVERIFY(ledgerExec(QStringLiteral(
                "INSERT INTO f_km (kmdm, zjm, kmmc, kmlb, csz) VALUES ('9_1', '', '下划线', '资产类', 0), "
                "('9_10001', '', '下划线一', '资产类', 0), ('901', '', '九零一', '资产类', 0), "
                "('9010001', '', '九零一一', '资产类', 0), ('9%1', '', '百分号', '资产类', 0), "
                "('9%10001', '', '百分号一', '资产类', 0), ('911', '', '九一一', '资产类', 0), "
                "('9110001', '', '九一一一', '资产类', 0), ('A1B', '', '字母', '资产类', 0), "
                "('A1B0002', '', '字母二', '资产类', 0), ('a1b0001', '', '小写字母一', '资产类', 0), "
                "('QQ', '', '两位', '资产类', 0), ('QQ10001', '', '两位下级', '资产类', 0)")));
            QVERIFY(ledgerExec(QStringLiteral("INSERT INTO f_pz (pzbh, cjsj, kjq, zt, jfhj, dfhj) "
                                              "VALUES ('W1', '2031-03-04', '203103', 0, 1023, 1023)")));
            // The side without an amount is bound as a null string, which coalesce turns into the
            // empty account code.
            for (const Line &l : lines)
                QVERIFY(ledgerExec(QStringLiteral("INSERT INTO f_pzmx (pzbh, zy, jfkmdm, jfje, dfkmdm, dfje, zt) "
                                                  "VALUES ('W1', '例', coalesce(?::citext, ''), ?, coalesce(?::citext, ''), ?, 0)"),
                                   {l.debit ? QString::fromUtf8(l.account) : QString(), l.debit,
                                    l.credit ? QString::fromUtf8(l.account) : QString(), l.credit}));
            QVERIFY(tx.commit());
            made = true;
        }
        // What the row must show: the lines whose code begins with it, as
        // written.
        QStringList debit, credit;
        int debitTotal = 0, creditTotal = 0;
        for (const Line &l : lines) {
            const QString account = QString::fromUtf8(l.account);
            // left(3) returns a shorter code whole, so the account QQ belongs to row QQ and
            // QQ10001 to row QQ1. The comparison respects case and knows no wildcards.
            if (account.left(3) != code)
                continue;
            if (l.debit) {
                debit << account + QLatin1Char(' ') + QString::number(l.debit);
                debitTotal += l.debit;
            } else {
                credit << account + QLatin1Char(' ') + QString::number(l.credit);
                creditTotal += l.credit;
            }
        }
        // Without this check a code that matched no line would compare empty lists and zero
        // totals, and prove nothing.
        QVERIFY2(!debit.isEmpty() || !credit.isEmpty(), "every code of the table has lines");

        ledger::frmHZ w;
        auto *f = w.form();
        f->dtpQS->setDate(QDate(2031, 3, 1));
        f->dtpJZ->setDate(QDate(2031, 3, 31));
        f->chkKMJB->setChecked(true);
        QVERIFY(w.Summarize(treeNode(f->tvw, QStringLiteral("A"))));
        // Rows count from 1, so 0 means not found. The comparison is exact: a1b does not stop at
        // the row A1B.
        int row = 0;
        for (int r = 1; r <= w.GRID1()->MaxRows() && !row; ++r)
            if (w.GRID1()->GetText(1, r) == code)
                row = r;
        QVERIFY2(row, qPrintable(gridRows(w.GRID1()).join(u'\n')));
        // Compares amounts as numbers, so 0 and 0.00 are equal. Text that is no number counts as
        // zero.
        const auto figure = [](const QString &text) { return Decimal::parse(text).value_or(Decimal()); };
        QCOMPARE(figure(w.GRID1()->GetText(3, row)), Decimal(debitTotal));
        QCOMPARE(figure(w.GRID1()->GetText(4, row)), Decimal(creditTotal));
        // The detail's lines (account and amount) and its totals.
        QStringList shownDebit, shownCredit;
        QString debitShownTotal, creditShownTotal;
        ui::ModalHook previous = ui::setModalHook([&](QDialog &d) {
            if (auto *detail = qobject_cast<ledger::FrmPZMX *>(&d)) {
                // Both grids are read the same way. The last row is the total, so the loop stops
                // before it; column 5 is the account and column 4 the amount, written without
                // decimals to match the expected "9_10001 2".
                for (auto [grid, shown, total] : {std::tuple{detail->sp1(), &shownDebit, &debitShownTotal},
                                                  std::tuple{detail->sp2(), &shownCredit, &creditShownTotal}}) {
                    for (int r = 1; r < grid->MaxRows(); ++r)
                        *shown << grid->GetText(5, r) + QLatin1Char(' ')
                                      + figure(grid->GetText(4, r)).toString(0);
                    *total = grid->GetText(4, grid->MaxRows());
                }
            }
            return int(QDialog::Rejected);
        });
        // The result is kept and checked only after the old hook is back. A failed QVERIFY returns
        // at once, and this hook refers to locals that would then be gone.
        const bool opened = w.OpenLines(row);
        ui::setModalHook(previous);
        QVERIFY(opened);
        // The order of the lines in the dialog is not part of this test, so both sides are sorted
        // before they are compared.
        shownDebit.sort();
        shownCredit.sort();
        debit.sort();
        credit.sort();
        QCOMPARE(shownDebit, debit);
        QCOMPARE(shownCredit, credit);
        QCOMPARE(figure(debitShownTotal), Decimal(debitTotal));
        QCOMPARE(figure(creditShownTotal), Decimal(creditTotal));
    }
};

VT_TEST_MAIN(TestSummaries)
#include "tst_summaries.moc"
