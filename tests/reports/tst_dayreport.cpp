// The custom fee report: the pivot's columns and sums, the totals row and
// the marked losses, the by-customer sheets (their own money only), the
// filters, what never shows (deleted jobs and fees), and the export read
// back.
#include "tests/support/TestMain.h"
#include "client/core/DbRoutines.h"
#include "client/core/LoginSession.h"
#include "client/core/Rights.h"
#include "client/grid/GridExport.h"
#include "client/reports/FrmDayReport.h"
#include "platform/decimal/Decimal.h"
#include "platform/office/XlsxReader.h"
#include "platform/spread/SpreadGrid.h"
#include "platform/ui/Working.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/TestDatabase.h"
#include "ui_FrmDayReport.h"

#include <QFontMetrics>
#include <QProgressDialog>
#include <QTemporaryDir>
#include <QtTest>

using namespace vt;
using reports::FrmDayReport;
using spread::SpreadGrid;

namespace {

// Fills a fresh database with six jobs and thirteen fees, runs the custom fee report window over
// them and compares grid, messages and exported workbook with figures worked out from those rows.
// initTestCase() seeds the data, window() sets the choices of a run and CmdOk_Click() runs it. The
// helpers then find cells by field name and job number, so most checks do not depend on column
// positions. All tests share the database: one that adds or changes fees does so in a transaction
// or puts them back before its checks, since a failing check leaves the test at once.
bool exec(const QString &sql) { return core::Db().execute(sql); }

// Fee: job, side (0 receivable), type, currency, amount, rate, party, deleted.
bool addFee(const QString &id, const QString &job, int side, const QString &type, const QString &currency,
            const QString &amount, const QString &rate, const QString &party, int deleted = 0)
{
    // Amount and rate go in as text, so a value such as 0.0051 does not pass through a double.
    // bspecial is fixed at 0; otherFeesAndRights() inserts its own row with 1.
    return core::Db().execute(
        QStringLiteral("INSERT INTO bus_expense (expenseid, consigncode, binorout, expensetypeid, expensecurrid,"
                       " expensesum, rate, balanceunitid, bdelflag, bspecial) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, 0)"),
        {id, job, side, type, currency, amount, rate, party, deleted});
}

bool addJob(const QString &job, const QString &type, const QString &sailing, const QString &client,
            const QString &firstLeg, const QString &ref, int deleted = 0)
{
    // A job needs a row in both tables under the same ywlsh, and the second insert is tried only
    // when the first worked. The job number doubles as that key, which is also what a fee's
    // consigncode names. The client's name is made from its code, C1 giving 客户C1, the text the
    // sheet titles are checked against.
    return core::Db().execute(QStringLiteral("INSERT INTO a_gzzb (ywlsh, gzh, ywlx, sc) VALUES (?, ?, ?, ?)"),
                              {job, job, type, deleted})
           && core::Db().execute(QStringLiteral("INSERT INTO a_wtjh2 (ywlsh, khrq, wtdwdm, wtdwmc, tcgsdm, ckh)"
                                                " VALUES (?, ?, ?, ?, ?, ?)"),
                                 {job, sailing, client, QStringLiteral("客户") + client, firstLeg, ref});
}

// Column of a field on the grid's active sheet; 0 when absent.
int col(SpreadGrid *g, const QString &field) { return g->columnOfField(field); }

// Row of a job on the active sheet (the job number is the first column).
int rowOf(SpreadGrid *g, const QString &job)
{
    // Grid rows count from 1, so 0 can mean not found. The totals row has no job number and cannot
    // match.
    for (int r = 1; r <= g->MaxRows(); ++r)
        if (g->GetText(1, r) == job)
            return r;
    return 0;
}

QStringList amountFields(SpreadGrid *g, int layoutCount)
{
    // The first layoutCount columns describe the job; everything to their right is money.
    QStringList out;
    for (int c = layoutCount + 1; c <= g->MaxCols(); ++c)
        out << g->DataField(c);
    return out;
}

QStringList jobsShown(SpreadGrid *g)
{
    // Stops one short of the last row, which holds the totals. An empty sheet gives an empty list.
    QStringList out;
    for (int r = 1; r < g->MaxRows(); ++r)
        out << g->GetText(1, r);
    return out;
}

} // namespace

class TstDayReport : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    // Collects the messages a run raises. init() empties it before each test row, so a count of 1
    // means one message from that row alone.
    test::MessageRecorder m_messages;

    // A window over March 2026 with the choices of a run.
    std::unique_ptr<FrmDayReport> window(bool byCustomer, const QString &kind = QStringLiteral("应收"),
                                         const QString &use = QStringLiteral("内部"),
                                         const QString &customer = QString(), const QString &type = QStringLiteral("全部"))
    {
        auto w = std::make_unique<FrmDayReport>();
        auto *f = w->form();
        // A new window starts on today's date, so the range is fixed here to the month the seeded
        // jobs sail in.
        f->dtOperateDate1->setDate(QDate(2026, 3, 1));
        f->dtOperateDate2->setDate(QDate(2026, 3, 31));
        (byCustomer ? f->Opt2 : f->Opt1)->setChecked(true);
        f->CmbLX->setCurrentText(kind);
        f->CmbSCLX->setCurrentText(use);
        f->CmbOprateType->setCurrentText(type);
        // Code and name are both filled in, as the report filters by the one and titles its sheets
        // with the other.
        f->txtDLGSDM->setText(customer);
        f->txtDLGSMC->setText(customer.isEmpty() ? QString() : QStringLiteral("客户") + customer);
        return w;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(test::connectFreshDatabase());
        core::editLogin().userId = QStringLiteral("admin");
        core::editLogin().userName = QStringLiteral("administrator");
        // Rights are cached, so every change of the login is followed by a reset; otherwise the
        // earlier user's rights could still answer.
        core::ResetRightsCache();
        QVERIFY(exec(QStringLiteral("INSERT INTO info_expensetype (expensetypeid, cname, ename) VALUES"
                                    " ('OF', '海运费', 'Ocean Freight'), ('DOC', '文件费', 'Doc Fee'),"
                                    " ('THC', '码头费', 'Terminal Charge')")));
        // The ordinary job: client C1, sailing within March, with fees in three currencies on both
        // sides.
        QVERIFY(addJob("T1", "海运出口", "2026-03-10", "C1", "X", "D1"));
        // Sails on the last day of the range. Its client is C2 but its first-leg company is C1,
        // which puts it on C1's DIRECT sheet.
        QVERIFY(addJob("T2", "空运出口", "2026-03-31", "C2", "C1", "D2"));
        // A deleted job that otherwise matches every filter T1 matches.
        QVERIFY(addJob("T3", "海运出口", "2026-03-12", "C1", "X", "D1", 1));
        // Sails one day after the range ends.
        QVERIFY(addJob("T4", "海运出口", "2026-04-01", "C1", "X", "D1"));
        // Has a single fee, a payable to C1, so it is missing from C1's receivables.
        QVERIFY(addJob("T5", "海运进口", "2026-03-15", "C1", "X", "D2"));
        // Sails at a time of day and not at midnight, which matters when the range ends on this
        // very date.
        QVERIFY(addJob("T6", "空运进口", "2026-03-20 08:30:00", "C1", "X", "D2"));
        // T1's receivables come to (100 + 50) × 7 + 200 + 1000 × 0.05 = 1300 and its payable to
        // 300, so it earns 1000.
        QVERIFY(addFee("F1", "T1", 0, "OF", "USD", "100", "7", "C1"));
        QVERIFY(addFee("F2", "T1", 0, "OF", "USD", "50", "7", "C1"));
        QVERIFY(addFee("F3", "T1", 0, "DOC", "CNY", "200", "1", "C1"));
        QVERIFY(addFee("F4", "T1", 1, "THC", "CNY", "300", "1", "V1"));
        QVERIFY(addFee("F5", "T1", 0, "OF", "JPY", "1000", "0.05", "C1"));
        // T2 takes in 100 and pays 500, a loss of 400. The 999 USD fee below is deleted and must
        // not turn that into a gain.
        QVERIFY(addFee("F6", "T2", 0, "DOC", "CNY", "100", "1", "C2"));
        QVERIFY(addFee("F7", "T2", 1, "THC", "CNY", "500", "1", "V1"));
        QVERIFY(addFee("F8", "T2", 0, "OF", "USD", "999", "7", "C2", 1));
        // These two fees belong to the deleted job and to the April job; either one showing up
        // would change the 文件费 totals.
        QVERIFY(addFee("F9", "T3", 0, "DOC", "CNY", "77", "1", "C1"));
        QVERIFY(addFee("F10", "T4", 0, "DOC", "CNY", "66", "1", "C1"));
        QVERIFY(addFee("F11", "T5", 1, "THC", "USD", "10", "7", "C1"));
        QVERIFY(addFee("F12", "T6", 0, "DOC", "CNY", "80", "1", "C1"));
        // Billed to Z although the job is C1's: it counts in the profit of the job, 80 + 20 × 7 =
        // 220, but not in C1's own money.
        QVERIFY(addFee("F13", "T6", 0, "OF", "USD", "20", "7", "Z"));
        // Answers the file dialog with a fixed path in the temporary folder, so an export runs
        // without anyone choosing a name.
        grid::setSaveFileHook([this](QWidget *, const QString &, const QString &, const QString &) {
            return m_dir.filePath(QStringLiteral("report.xlsx"));
        });
        // Takes the place of opening the finished workbook.
        grid::setOpenFileHook([](const QString &) { return true; });
    }
    void init() { m_messages.clear(); }

    void opening()
    {
        FrmDayReport w;
        auto *f = w.form();
        QVERIFY(f->Opt1->isChecked());
        QCOMPARE(f->CmbLX->currentText(), QStringLiteral("应付"));
        QCOMPARE(f->CmbSCLX->currentText(), QStringLiteral("内部"));
        QCOMPARE(f->CmbOprateType->currentText(), QStringLiteral("全部"));
        QCOMPARE(f->dtOperateDate1->date(), core::GetToday());
        QCOMPARE(f->dtOperateDate2->date(), core::GetToday());
        QCOMPARE(f->CmbBm->itemText(0), QString());
        // findText() gives -1 for a missing entry and 0 is the empty one, so a real department has
        // to come out above 0.
        QVERIFY(f->CmbBm->findText(QStringLiteral("D2")) > 0);
        // The columns depend on the fees found, so there are none before the first run.
        QCOMPARE(w.grid()->MaxCols(), 0);
    }

    // By job: the columns run per currency, each currency's fee types then
    // its total, receivables before payables, then the three sums.
    void byJobColumns()
    {
        auto w = window(false);
        QVERIFY(w->CmdOk_Click());
        SpreadGrid *g = w->grid();
        // The job columns take 1 to 5 and the amounts start at 6, the offset the other tests pass
        // to amountFields().
        QCOMPARE(w->layoutColumnCount(), 5);
        // A column appears only where a fee that counts exists: there is no payable JPY, and 码头费
        // in USD comes from T5 alone.
        const QStringList expected{"应收文件费(CNY)", "应收CNY", "应收海运费(JPY)", "应收JPY", "应收海运费(USD)",
                                   "应收USD", "应付码头费(CNY)", "应付CNY", "应付码头费(USD)", "应付USD",
                                   "应收金额", "应付金额", "预计利润"};
        QCOMPARE(amountFields(g, 5), expected);
        // Header row 1 is the band of group names, row 0 the captions beneath it.
        QCOMPARE(g->headerText(1, 1), QStringLiteral("业务信息"));
        QCOMPARE(g->headerText(1, 0), QStringLiteral("工作号"));
        // The caption adds the fee type's English name, seeded in info_expensetype, on a second
        // line.
        QCOMPARE(g->headerText(col(g, "应收海运费(USD)"), 0), QStringLiteral("海运费(USD)\nOcean Freight"));
        QCOMPARE(g->headerText(col(g, "应收USD"), 0), QStringLiteral("应收USD\nTotal Due USD"));
        int first = 0, count = 0;
        QString text;
        QVERIFY(g->headerSpanAt(6, 1, &first, &count, &text));
        // Receivables take columns 6 to 11, payables 12 to 15 and the three sums 16 to 18.
        QCOMPARE(first, 6);
        QCOMPARE(count, 6);
        QCOMPARE(text, QStringLiteral("应收款"));
        QVERIFY(g->headerSpanAt(12, 1, &first, &count, &text));
        QCOMPARE(text, QStringLiteral("应付款"));
        QVERIFY(g->headerSpanAt(g->MaxCols(), 1, &first, &count, &text));
        QCOMPARE(text, QStringLiteral("费用合计"));
        QCOMPARE(count, 3);
        // Deleted jobs, jobs sailing later and deleted fees are not there;
        // a job sailing on the to date (with a time) is.
        QCOMPARE(jobsShown(g), (QStringList{"T1", "T2", "T5", "T6"}));
        // T2's only fee in USD is deleted, so its cell stays empty and does not read 0.00.
        QCOMPARE(g->GetText(col(g, "应收海运费(USD)"), rowOf(g, "T2")), QString());
    }

    void byJobValues_data()
    {
        QTest::addColumn<QString>("job");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("value");
        QTest::newRow("two fees of a type summed") << "T1" << "应收海运费(USD)" << "150.00";
        QTest::newRow("currency total") << "T1" << "应收USD" << "150.00";
        QTest::newRow("other currency total") << "T1" << "应收JPY" << "1000.00";
        // 150 USD at 7, 200 CNY at 1 and 1000 JPY at 0.05 give 1050 + 200 + 50.
        QTest::newRow("receivable at rates") << "T1" << "应收金额" << "1300.00";
        QTest::newRow("payable") << "T1" << "应付金额" << "300.00";
        QTest::newRow("profit") << "T1" << "预计利润" << "1000.00";
        QTest::newRow("loss") << "T2" << "预计利润" << "-400.00";
        // A fee column without a fee of the job is empty, while the sum columns below print 0.00.
        QTest::newRow("only payables: receivable empty") << "T5" << "应收文件费(CNY)" << "";
        QTest::newRow("only payables: no receivable") << "T5" << "应收金额" << "0.00";
        QTest::newRow("payable in USD at its rate") << "T5" << "应付金额" << "70.00";
        // 80 from C1 and 20 USD at 7 from Z: by job it does not matter who is billed.
        QTest::newRow("every party's fees by job") << "T6" << "预计利润" << "220.00";
    }
    void byJobValues()
    {
        QFETCH(QString, job);
        QFETCH(QString, field);
        QFETCH(QString, value);
        auto w = window(false);
        QVERIFY(w->CmdOk_Click());
        SpreadGrid *g = w->grid();
        // Both helpers give 0 when nothing matches, so a missing job or column fails here and not
        // as a puzzling value below.
        QVERIFY(rowOf(g, job) > 0);
        QVERIFY(col(g, field) > 0);
        QCOMPARE(g->GetText(col(g, field), rowOf(g, job)), value);
    }

    // The report by job agrees with the per-job view of the database.
    void byJobMatchesView()
    {
        auto w = window(false);
        QVERIFY(w->CmdOk_Click());
        SpreadGrid *g = w->grid();
        for (const QString job : {"T1", "T2", "T5", "T6"})
            for (const QString field : {"应收金额", "应付金额", "预计利润", "应收USD", "应付CNY"}) {
                // A column name cannot be bound, so it is put into the text from the fixed list
                // above; the job number is bound. to_char gives the two decimals the grid shows,
                // and a null figure becomes an empty string that matches an empty cell.
                const QVariant v = core::Db().scalar(
                    QStringLiteral("SELECT to_char(%1, 'FM999999990.00') FROM vw_ysyf_expense WHERE 工作号 = ?").arg(field),
                    {job});
                QCOMPARE(g->GetText(col(g, field), rowOf(g, job)), v.toString());
            }
    }

    // Each fee is converted and rounded to cents before the job's sums add
    // it, as the statistics and their prints do: 2 × 10.005 is 20.02, where
    // rounding the job's sum would give 20.01.
    void jobSumsAddFeesInCents()
    {
        // The extra job lives in this transaction and is gone after the test, so the totals other
        // tests expect still hold.
        db::Transaction t(core::Db());
        QVERIFY(addJob("T7", "海运出口", "2026-03-11", "C1", "X", "D1"));
        QVERIFY(addFee("F71", "T7", 0, "DOC", "USD", "1", "10.00500000", "C1"));
        QVERIFY(addFee("F72", "T7", 0, "DOC", "USD", "1", "10.00500000", "C1"));
        // One payable of 10.005 becomes 10.01, so the profit is 20.02 - 10.01 = 10.01, taken from
        // the rounded figures.
        QVERIFY(addFee("F73", "T7", 1, "THC", "USD", "1", "10.00500000", "V1"));
        auto w = window(false);
        QVERIFY(w->CmdOk_Click());
        SpreadGrid *g = w->grid();
        QVERIFY(rowOf(g, "T7") > 0);
        QCOMPARE(g->GetText(col(g, "应收金额"), rowOf(g, "T7")), QStringLiteral("20.02"));
        QCOMPARE(g->GetText(col(g, "应付金额"), rowOf(g, "T7")), QStringLiteral("10.01"));
        QCOMPARE(g->GetText(col(g, "预计利润"), rowOf(g, "T7")), QStringLiteral("10.01"));
        // The database view has to round in the same order as the report.
        QCOMPARE(core::Db().scalar(QStringLiteral("SELECT to_char(应收金额, 'FM999990.00') FROM vw_ysyf_expense"
                                                  " WHERE 工作号 = 'T7'")).toString(),
                 QStringLiteral("20.02"));
    }

    // A fee without a rate has no figure in yuan: its job's sums in yuan
    // are empty rather than short, and the report names the fee.
    void feeWithoutRateIsNamed()
    {
        db::Transaction t(core::Db());
        QVERIFY(addJob("T8", "海运出口", "2026-03-11", "C1", "X", "D1"));
        QVERIFY(addFee("F81", "T8", 0, "DOC", "USD", "100.00", "7.00000000", "C1"));
        // A rate of 0 counts as no rate. The other fee alone would make 700.00, a figure that
        // looks complete but leaves out the HKD.
        QVERIFY(addFee("F82", "T8", 0, "DOC", "HKD", "1000.00", "0", "C1"));
        auto w = window(false);
        QVERIFY(w->CmdOk_Click());
        SpreadGrid *g = w->grid();
        QVERIFY(rowOf(g, "T8") > 0);
        QCOMPARE(g->GetText(col(g, "应收金额"), rowOf(g, "T8")), QString());
        QCOMPARE(g->GetText(col(g, "预计利润"), rowOf(g, "T8")), QString());
        // The message gives the job and then the fee's id, so the user can find the entry to
        // complete.
        QVERIFY2(m_messages.lastText().contains(QStringLiteral("工作号T8：F82")), qPrintable(m_messages.lastText()));
    }

    // The progress dialog comes through the working routine; its cancel
    // stops the report: no rows, no message.
    void cancelStopsTheReport()
    {
        auto w = window(false);
        QStringList shown;
        // The setter hands back the hook in force before. It is restored right after the run and
        // ahead of the checks, because this one refers to the local list and must not outlive it.
        const ui::WorkingHook before = ui::setWorkingHook([&shown](QDialog &d) {
            shown << QString::fromLatin1(d.metaObject()->className());
            if (auto *p = qobject_cast<QProgressDialog *>(&d))
                p->cancel();
        });
        const bool ran = w->CmdOk_Click();
        ui::setWorkingHook(before);
        QCOMPARE(shown, QStringList{QStringLiteral("QProgressDialog")});
        QVERIFY(!ran);
        QCOMPARE(w->grid()->MaxRows(), 0);
        QVERIFY2(m_messages.isEmpty(), qPrintable(m_messages.texts().join(u'|')));
        // The same window must be able to run again after a cancel and then show its rows.
        QVERIFY(w->CmdOk_Click());
        QVERIFY(w->grid()->MaxRows() > 0);
    }

    // The 费用合计 row is its rows, to the cent: sub-cent amounts in two
    // jobs (shown 0.01 each) total 0.02, not the 0.01 their exact sum rounds
    // to. Added in a transaction of the test's own, rolled back after.
    void totalsRowIsItsRows()
    {
        db::Transaction tx(core::Db());
        QVERIFY(tx.started());
        QVERIFY(addJob("T7", "海运出口", "2026-03-11", "C1", "X", "D1"));
        QVERIFY(addJob("T8", "海运出口", "2026-03-12", "C1", "X", "D1"));
        // 0.0051 rounds to 0.01 in each job, while 0.0051 + 0.0051 = 0.0102 would also round to
        // just 0.01.
        QVERIFY(addFee("F71", "T7", 0, "DOC", "CNY", "0.0051", "1", "C1"));
        QVERIFY(addFee("F81", "T8", 0, "DOC", "CNY", "0.0051", "1", "C1"));
        auto w = window(false);
        QVERIFY(w->CmdOk_Click());
        SpreadGrid *g = w->grid();
        const int t = g->MaxRows();
        QCOMPARE(g->GetText(2, t), QStringLiteral("费用合计"));
        for (const char *field : {"应收文件费(CNY)", "应收CNY", "应收金额", "预计利润"}) {
            const int c = col(g, QString::fromUtf8(field));
            QVERIFY2(c > 0, field);
            Decimal rows;
            // Adds up the cells as shown. An empty cell does not parse and counts as zero.
            for (int r = 1; r < t; ++r)
                rows += Decimal::parse(g->GetText(c, r)).value_or(Decimal());
            QCOMPARE(g->GetText(c, t), rows.toString(2));
        }
        QCOMPARE(g->GetText(col(g, "应收文件费(CNY)"), rowOf(g, "T7")), QStringLiteral("0.01"));
    }

    void totalsRow()
    {
        auto w = window(false);
        QVERIFY(w->CmdOk_Click());
        SpreadGrid *g = w->grid();
        const int t = g->MaxRows();
        QCOMPARE(g->GetText(2, t), QStringLiteral("费用合计"));
        QCOMPARE(g->GetText(1, t), QString());
        // The remaining job columns stay blank in the totals row; only column 2 carries its
        // caption.
        for (int c = 3; c <= 5; ++c)
            QCOMPARE(g->GetText(c, t), QString());
        // 200 of T1, 100 of T2 and 80 of T6. The 77 of the deleted job and the 66 of April are not
        // in it.
        QCOMPARE(g->GetText(col(g, "应收CNY"), t), QStringLiteral("380.00"));
        // 150 of T1 and 20 of T6, whoever is billed.
        QCOMPARE(g->GetText(col(g, "应收海运费(USD)"), t), QStringLiteral("170.00"));
        QCOMPARE(g->GetText(col(g, "应付金额"), t), QStringLiteral("870.00"));
        // 1000 - 400 - 70 + 220, which is also receivables of 1620 less the payables of 870.
        QCOMPARE(g->GetText(col(g, "预计利润"), t), QStringLiteral("750.00"));
        QCOMPARE(g->cellBackColor(1, t), QColor(255, 255, 192));
        QCOMPARE(g->cellBackColor(g->MaxCols(), t), QColor(255, 255, 192));
        // Losses are marked red, gains are not.
        QCOMPARE(g->cellBackColor(3, rowOf(g, "T2")), QColor(255, 192, 192));
        QCOMPARE(g->cellBackColor(3, rowOf(g, "T5")), QColor(255, 192, 192));
        QVERIFY(g->cellBackColor(3, rowOf(g, "T1")) != QColor(255, 192, 192));
        // A later run paints what it shows: the rows the earlier totals and
        // losses stood on take no colour of theirs, also after a run that
        // found nothing (its totals row alone).
        const QColor plain = g->cellBackColor(1, rowOf(g, "T1"));
        // No seeded job sails in 2001, so this run clears the sheet between two full ones.
        w->form()->dtOperateDate1->setDate(QDate(2001, 3, 1));
        w->form()->dtOperateDate2->setDate(QDate(2001, 3, 31));
        w->CmdOk_Click();
        QVERIFY(g->MaxRows() <= 1);
        w->form()->dtOperateDate1->setDate(QDate(2026, 3, 1));
        w->form()->dtOperateDate2->setDate(QDate(2026, 3, 31));
        QVERIFY(w->CmdOk_Click());
        QCOMPARE(g->MaxRows(), t);
        for (int r = 1; r < t; ++r) {
            // The last column is the profit, so a leading minus sign marks the rows that must be
            // red.
            const bool loss = g->GetText(g->MaxCols(), r).startsWith(u'-');
            QCOMPARE(g->cellBackColor(1, r), loss ? QColor(255, 192, 192) : plain);
        }
        QCOMPARE(g->cellBackColor(1, t), QColor(255, 255, 192));
    }

    // Large figures and their totals show whole: no column cuts its text.
    void everyFigureFits()
    {
        QVERIFY(exec(QStringLiteral("UPDATE bus_expense SET expensesum = 36458017.62 WHERE expenseid = 'F3'")));
        auto w = window(false);
        const bool ran = w->CmdOk_Click();
        // Puts the amount back before anything is checked; a failed check would otherwise leave
        // the large figure for the tests that follow.
        QVERIFY(exec(QStringLiteral("UPDATE bus_expense SET expensesum = 200 WHERE expenseid = 'F3'")));
        QVERIFY(ran);
        SpreadGrid *g = w->grid();
        // The usual total of 750 without the 200 of F3 and with 36458017.62 in its place.
        QCOMPARE(g->GetText(col(g, "预计利润"), g->MaxRows()), QStringLiteral("36458567.62"));
        const QFontMetrics fm = g->fontMetrics();
        for (int c = 1; c <= g->MaxCols(); ++c) {
            if (g->ColHidden(c))
                continue;
            // columnWidth() counts columns from 0 while GetText() counts from 1. The text has to
            // be narrower than the column, not just as wide.
            for (int r = 1; r <= g->MaxRows(); ++r)
                QVERIFY2(fm.horizontalAdvance(g->GetText(c, r)) < g->columnWidth(c - 1),
                         qPrintable(g->DataField(c) + QStringLiteral(": ") + g->GetText(c, r)));
        }
    }

    void filters_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QDate>("to");
        QTest::addColumn<QStringList>("jobs");
        // 海运 takes in both 海运出口 and 海运进口, so one choice covers exports and imports.
        QTest::newRow("sea") << "海运" << QDate(2026, 3, 31) << QStringList{"T1", "T5"};
        QTest::newRow("air") << "空运" << QDate(2026, 3, 31) << QStringList{"T2", "T6"};
        // T6 sails at 08:30 on this day and still belongs to the range; T2, on the 31st, drops
        // out.
        QTest::newRow("to date included") << "全部" << QDate(2026, 3, 20) << QStringList{"T1", "T5", "T6"};
        // The wider range brings in T4, while the deleted T3 stays out.
        QTest::newRow("next month") << "全部" << QDate(2026, 4, 30) << QStringList{"T1", "T2", "T4", "T5", "T6"};
    }
    void filters()
    {
        QFETCH(QString, type);
        QFETCH(QDate, to);
        QFETCH(QStringList, jobs);
        auto w = window(false, QStringLiteral("应收"), QStringLiteral("内部"), QString(), type);
        w->form()->dtOperateDate2->setDate(to);
        QVERIFY(w->CmdOk_Click());
        QCOMPARE(jobsShown(w->grid()), jobs);
    }

    void customerRequired_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("receivable") << "应收";
        QTest::newRow("payable") << "应付";
    }
    void customerRequired()
    {
        QFETCH(QString, kind);
        auto w = window(true, kind);
        // Without a customer code the run is refused before any column is built, as the empty grid
        // below shows.
        QVERIFY(!w->CmdOk_Click());
        QCOMPARE(m_messages.count(), 1);
        QCOMPARE(m_messages.last().text, QStringLiteral("请选择要查询的客户"));
        QCOMPARE(m_messages.last().icon, ui::Icon::Information);
        QCOMPARE(m_messages.last().title, QStringLiteral("提示信息"));
        QCOMPARE(w->grid()->MaxRows(), 0);
        QCOMPARE(w->grid()->MaxCols(), 0);
    }

    // A receivable report for sending out: fee types without currency
    // totals, one total column per occurring currency, no profit, no red;
    // only the customer's own money is summed.
    void customerExternal()
    {
        auto w = window(true, QStringLiteral("应收"), QStringLiteral("外部"), QStringLiteral("C1"));
        QVERIFY(w->CmdOk_Click());
        SpreadGrid *g = w->grid();
        // Rows, columns and cells are those of the active sheet, so the sheet has to be chosen
        // before it is read.
        g->setActiveSheet(1);
        QCOMPARE(amountFields(g, 5), (QStringList{"应收文件费(CNY)", "应收海运费(JPY)", "应收海运费(USD)", "应收CNY",
                                                  "应收USD"}));
        // T5 is C1's job as well but has only a payable, so it has no row here.
        QCOMPARE(jobsShown(g), (QStringList{"T1", "T6"}));
        const int t = g->MaxRows();
        // T1's 150 alone: the 20 USD on T6 are billed to Z.
        QCOMPARE(g->GetText(col(g, "应收USD"), t), QStringLiteral("150.00"));
        QCOMPARE(g->GetText(col(g, "应收CNY"), t), QStringLiteral("280.00"));
        QCOMPARE(g->GetText(col(g, "应收CNY"), rowOf(g, "T6")), QStringLiteral("80.00"));
        QCOMPARE(w->sheetTitle1, QStringLiteral("客户C1"));
        QCOMPARE(w->sheetTitle2, QStringLiteral("客户C1(DIRECT)"));
        // The direct jobs: the customer is the first-leg company, the fees
        // are billed to the job's client.
        g->setActiveSheet(2);
        // T2 is here for its first-leg company C1, yet the 100.00 below is what its client C2
        // owes.
        QCOMPARE(jobsShown(g), QStringList{"T2"});
        QCOMPARE(g->GetText(col(g, "应收CNY"), 1), QStringLiteral("100.00"));
        QVERIFY(col(g, "预计利润") == 0);
        g->setActiveSheet(1);
    }

    // By customer, for internal use: the customer's own money, and the
    // profit of the whole job (all its fees, whoever they are billed to),
    // under a caption that says so; a job losing money is red.
    void customerInternal_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("customer");
        QTest::addColumn<QString>("job");
        QTest::addColumn<QString>("sum");
        QTest::addColumn<QString>("sumField");
        QTest::addColumn<QString>("profit");
        // C1 is billed 80 of this job, and the profit adds the 140 billed to Z.
        QTest::newRow("receivable, other parties' fees in the profit")
            << "应收" << "C1" << "T6" << "80.00" << "应收金额" << "220.00";
        QTest::newRow("receivable, payables in the profit") << "应收" << "C1" << "T1" << "1300.00" << "应收金额" << "1000.00";
        QTest::newRow("receivable, a job losing money") << "应收" << "C2" << "T2" << "100.00" << "应收金额" << "-400.00";
        // With nothing received, the 70 paid is the whole result.
        QTest::newRow("payable, a job losing money") << "应付" << "C1" << "T5" << "70.00" << "应付金额" << "-70.00";
        QTest::newRow("payable, a job making money") << "应付" << "V1" << "T1" << "300.00" << "应付金额" << "1000.00";
    }
    void customerInternal()
    {
        QFETCH(QString, kind);
        QFETCH(QString, customer);
        QFETCH(QString, job);
        QFETCH(QString, sum);
        QFETCH(QString, sumField);
        QFETCH(QString, profit);
        auto w = window(true, kind, QStringLiteral("内部"), customer);
        QVERIFY(w->CmdOk_Click());
        SpreadGrid *g = w->grid();
        g->setActiveSheet(1);
        // The last two columns are the customer's sum on the chosen side and the job's profit.
        QCOMPARE(amountFields(g, 5).mid(amountFields(g, 5).size() - 2), (QStringList{sumField, "工作号预计利润"}));
        QCOMPARE(g->headerText(g->MaxCols(), 0), QStringLiteral("工作号预计利润"));
        // The plain caption would pass the figure off as profit on this customer, so it must be
        // absent, as must the sum of the other side.
        QCOMPARE(col(g, "预计利润"), 0);
        QCOMPARE(col(g, kind == "应收" ? "应付金额" : "应收金额"), 0);
        const int r = rowOf(g, job);
        QVERIFY(r > 0);
        QCOMPARE(g->GetText(col(g, sumField), r), sum);
        QCOMPARE(g->GetText(col(g, "工作号预计利润"), r), profit);
        // Compares both ways: red for a loss, and no red for a gain.
        QCOMPARE(g->cellBackColor(2, r) == QColor(255, 192, 192), profit.startsWith(u'-'));
    }

    // Payables for sending out: the fees and their sum, no profit, no red.
    void customerPayable()
    {
        auto w = window(true, QStringLiteral("应付"), QStringLiteral("外部"), QStringLiteral("C1"));
        QVERIFY(w->CmdOk_Click());
        SpreadGrid *g = w->grid();
        QCOMPARE(jobsShown(g), QStringList{"T5"});
        // Unlike receivables for sending out, this keeps the currency total and the converted sum,
        // 10 USD at 7.
        QCOMPARE(amountFields(g, 5), (QStringList{"应付码头费(USD)", "应付USD", "应付金额"}));
        QCOMPARE(g->GetText(col(g, "应付金额"), 1), QStringLiteral("70.00"));
        QVERIFY(g->cellBackColor(2, 1) != QColor(255, 192, 192));
        g->setActiveSheet(2);
        // T2's only payable goes to V1, so the direct sheet is empty, without even a totals row;
        // its title is set all the same.
        QCOMPARE(g->MaxRows(), 0);
        g->setActiveSheet(1);
        QCOMPARE(w->sheetTitle2, QStringLiteral("客户C1(DIRECT)"));
    }

    void department()
    {
        auto w = window(true, QStringLiteral("应收"), QStringLiteral("内部"), QStringLiteral("C1"));
        w->form()->CmbBm->setCurrentText(QStringLiteral("D2"));
        QVERIFY(w->CmdOk_Click());
        // T5 and T6 both carry D2, but only T6 has a receivable from C1. The department also goes
        // into the sheet title.
        QCOMPARE(jobsShown(w->grid()), QStringList{"T6"});
        QCOMPARE(w->sheetTitle1, QStringLiteral("客户C1-D2"));
    }

    // A value typed into a box is bound, never part of the statement.
    void typedValuesAreBound()
    {
        // Were the text joined into the statement, its OR would hold for every job. Bound, it is
        // an odd customer code that matches nothing.
        auto w = window(true, QStringLiteral("应收"), QStringLiteral("内部"), QStringLiteral("C1' OR '1'='1"));
        QVERIFY(w->CmdOk_Click());
        QCOMPARE(w->grid()->MaxRows(), 1); // the totals row alone
        QVERIFY(m_messages.isEmpty());
    }

    // Other fees show only to holders of the fee module's right to them;
    // the report itself needs its query right.
    void otherFeesAndRights_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<bool>("runs");
        QTest::addColumn<QString>("value");
        // The extra fee of 1000 USD comes on top of T1's 150 for a user who may see it.
        QTest::newRow("administrator") << "admin" << true << "1150.00";
        QTest::newRow("report right only") << "TJONLY" << true << "150.00";
        QTest::newRow("no report right") << "NOONE" << false << "";
    }
    void otherFeesAndRights()
    {
        QFETCH(QString, user);
        QFETCH(bool, runs);
        QFETCH(QString, value);
        // TJONLY gets role 31 and NOONE role 32, which lacks the entry the report asks for. The
        // test runs once for each data row, so rows already inserted are passed over.
        QVERIFY(exec(QStringLiteral("INSERT INTO inf_role_mode (rolecodeid, modecode, cmdcode, yx) VALUES"
                                    " (31, '00140020', ';F1;F2;F3;E0', 1), (32, '00070005', ';F1', 1)"
                                    " ON CONFLICT DO NOTHING")));
        QVERIFY(exec(QStringLiteral("INSERT INTO inf_user (userid, cname, rolecode, nullity) VALUES"
                                    " ('TJONLY', '统计', '31;', 1), ('NOONE', '无权', '32;', 1) ON CONFLICT DO NOTHING")));
        QVERIFY(exec(QStringLiteral("INSERT INTO bus_expense (expenseid, consigncode, binorout, expensetypeid,"
                                    " expensecurrid, expensesum, rate, balanceunitid, bspecial)"
                                    " VALUES ('F14', 'T1', 0, 'OF', 'USD', 1000, 7, 'C1', 1)")));
        core::editLogin().userId = user;
        core::ResetRightsCache();
        auto w = window(false);
        const bool ran = w->CmdOk_Click();
        // Login, rights cache and the extra fee are all put back before the first check that could
        // end the test early.
        core::editLogin().userId = QStringLiteral("admin");
        core::ResetRightsCache();
        QVERIFY(exec(QStringLiteral("DELETE FROM bus_expense WHERE expenseid = 'F14'")));
        QCOMPARE(ran, runs);
        SpreadGrid *g = w->grid();
        if (!runs) {
            QCOMPARE(g->MaxRows(), 0);
            QCOMPARE(m_messages.count(), 1);
            return;
        }
        QCOMPARE(g->GetText(col(g, "应收海运费(USD)"), rowOf(g, "T1")), value);
    }

    void exportEmpty()
    {
        FrmDayReport w;
        // Nothing has been run in this window, so there is nothing to export and a warning is due.
        QVERIFY(!w.CmdPrit_Click());
        QCOMPARE(m_messages.count(), 1);
        QCOMPARE(m_messages.last().text, QStringLiteral("没有需要导出的数据！"));
        QCOMPARE(m_messages.last().icon, ui::Icon::Warning);
        QCOMPARE(m_messages.last().title, QStringLiteral("系统提示"));
    }

    void exportBothSheets()
    {
        // An earlier export writes to the same path; with the old file gone, the read below can
        // only succeed on a new one.
        QFile::remove(m_dir.filePath(QStringLiteral("report.xlsx")));
        auto w = window(true, QStringLiteral("应收"), QStringLiteral("内部"), QStringLiteral("C1"));
        QVERIFY(w->CmdOk_Click());
        QVERIFY(w->CmdPrit_Click());
        QList<office::XlsxSheet> sheets;
        QString error;
        QVERIFY2(office::readXlsx(m_dir.filePath(QStringLiteral("report.xlsx")), sheets, &error), qPrintable(error));
        QVERIFY(sheets.size() >= 2);
        // The workbook reader counts rows and columns from 0, so this is the fourth row, first
        // column.
        QCOMPARE(sheets[0].text(3, 0), QStringLiteral("To:客户C1"));
        QCOMPARE(sheets[1].text(3, 0), QStringLiteral("To:客户C1(DIRECT)"));
        QVERIFY(sheets[0].text(4, 0).startsWith(QStringLiteral("Date:")));
        // Header rows, then the jobs; amounts are numbers.
        QCOMPARE(sheets[0].text(9, 0), QStringLiteral("业务信息"));
        QCOMPARE(sheets[0].text(10, 0), QStringLiteral("工作号"));
        QCOMPARE(sheets[0].text(11, 0), QStringLiteral("T1"));
        SpreadGrid *g = w->grid();
        // Grid columns count from 1 and workbook columns from 0, hence the - 1.
        const int profit = col(g, "工作号预计利润") - 1;
        QCOMPARE(sheets[0].text(10, profit), QStringLiteral("工作号预计利润"));
        QVERIFY(!sheets[0].cell(11, profit).isText);
        QCOMPARE(sheets[0].text(11, profit).toDouble(), 1000.0);
        // T1 is in row 11, T6 in row 12 and the totals in row 13: 1000 + 220 = 1220.
        QCOMPARE(sheets[0].text(13, 1), QStringLiteral("费用合计"));
        QCOMPARE(sheets[0].text(13, profit).toDouble(), 1220.0);
        QCOMPARE(sheets[1].text(11, 0), QStringLiteral("T2"));
        QVERIFY(!sheets[1].cell(11, profit).isText);
        // The sailing date, kept as text in its table, is a date.
        const int sailed = col(g, "开航日期") - 1;
        // A missing column makes col() return 0, which is -1 here.
        QVERIFY(sailed >= 0);
        QCOMPARE(sheets[0].text(10, sailed), QStringLiteral("开航日期"));
        const office::XlsxCell date = sheets[0].cell(11, sailed);
        QVERIFY2(!date.isText && date.numberFormat == QStringLiteral("yyyy-mm-dd"),
                 qPrintable(date.text + u' ' + date.numberFormat));
        // A workbook date is a count of days from 1899-12-30: 46091 is 2026-03-10, when T1 sails.
        // The query cuts the stored value to its first ten characters, the date without a time.
        QCOMPARE(QDate(1899, 12, 30).addDays(qint64(date.text.toDouble())).toString(Qt::ISODate),
                 core::Db().scalar(QStringLiteral("SELECT left(khrq::text, 10) FROM a_wtjh2 WHERE ywlsh = 'T1'")).toString());
    }
};

VT_TEST_MAIN(TstDayReport)
#include "tst_dayreport.moc"
