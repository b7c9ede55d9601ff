// Write-off: the row arithmetic and colours as one table, then runs through
// the workbench and its receipt dialog on a small fixture, checking after
// each step that every fee's and receipt's written-off sum equals its live
// lines: a run, a run that must write nothing, a receipt void, a history
// cancel, and the searches that must list nothing.
#include "tests/support/TestMain.h"
#include "tests/support/WidgetCheck.h"
#include "client/core/DbRoutines.h"
#include "client/core/LoginSession.h"
#include "client/core/Rights.h"
#include "client/fees/FeeRecords.h"
#include "client/settlement/IncomeRecords.h"
#include "client/settlement/WriteOffWindows.h"
#include "client/grid/ListLoader.h"
#include "platform/spread/SpreadGrid.h"
#include "tests/settlement/SettlementTestSupport.h"
#include "db/SchemaUpdater.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/TestDatabase.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QtTest>
#include <string_view>
#include <tuple>
#include <functional>

using namespace vt;
using namespace vt::settlement;
using test::feeCount;
using test::feeExec;
using test::feeValue;


namespace {

// Modal windows the code under test opens go to f instead.
using vt::test::ModalScope;

// Lists the fee numbers whose 选择 cell is ticked when on is true, or not ticked when it is false. A
// cell counts as ticked when its trimmed text is exactly "1", so a blank cell counts as off. Rows
// and columns of the grid start at 1. The result is sorted, so a test can compare it with a fixed
// list whatever order the grid shows.
QStringList ticked(spread::SpreadGrid *g, bool on)
{
    QStringList out;
    for (int r = 1; r <= g->MaxRows(); ++r)
        if ((g->GetText(g->columnOfField(QStringLiteral("选择")), r).trimmed() == u"1") == on)
            out << g->GetText(g->columnOfField(QStringLiteral("费用号")), r);
    out.sort();
    return out;
}

// The same walk without the tick condition: all fee numbers in the grid, sorted, so callers check
// which fees were found and not the order they came in.
QStringList listed(spread::SpreadGrid *g)
{
    QStringList out;
    for (int r = 1; r <= g->MaxRows(); ++r)
        out << g->GetText(g->columnOfField(QStringLiteral("费用号")), r);
    out.sort();
    return out;
}

} // namespace

// Qt Test runs these slots in the order they are declared, and most of them share the database
// that initTestCase fills, so each starts from what the earlier ones left. The searches for C009
// need V1 still open, so they stand before runOffersOpenReceipts, which writes it off;
// runVoidAndCancel needs C001 to have no receipt with money left, so it stands before
// failedRunWritesNothing, which inserts one. Moving or inserting a slot can therefore break
// another that looks unrelated.
class TstWriteOff : public QObject {
    Q_OBJECT

    static void saveFee(const QString &id, const QString &currency, const QString &sum)
    {
        // Saves a fee on job J1 with direction 0, the value the debtor list and the demo fee's
        // check also use. It leaves the audit flag alone, so a test that saves a fee after
        // initTestCase has to set bauditing itself, as W5 to W7 do. A failed QVERIFY2 normally
        // returns from this helper only: the calling slot goes on, already marked as failed.
        fees::bus_expense f = test::newFee(id, QStringLiteral("J1"), currency, sum);
        f.setbInOrOut(QStringLiteral("0"));
        QVERIFY2(f.ObjToDb(f), qPrintable(f.lastError().message));
    }
    // The written-off sum stored on the fee itself, not a sum over its lines. The cast to
    // numeric(19,2) fixes the scale, so the text can be compared with "100.00"; without it the
    // column's own number of decimals would show in the text.
    static QString feeSum(const QString &fee)
    {
        return feeValue(QStringLiteral("SELECT apportionamount::numeric(19,2)::text FROM bus_expense WHERE expenseid = ?"),
                        {fee});
    }
    // Run after a step that writes, or that must not write. The faults come back as a list and are
    // joined into the failure text, so one run reports all the fees and receipts that disagree
    // with their live lines and not just the first.
    static void verifyInvariants()
    {
        const QStringList faults = test::settlementFaults();
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QStringLiteral("; "))));
    }
    // Takes the row first and the column by its heading, the reverse of GetText and SetText, which
    // take column then row. Going by heading keeps the tests valid when columns are moved.
    static QString cellOf(spread::SpreadGrid *g, int row, const QString &field)
    {
        return g->GetText(g->columnOfField(field), row);
    }
    // The workbench with these fees, paid in CNY, party filter C001.
    static void prepare(frmExpenseAmortize &w, const QString &fees)
    {
        // Filter, party and currency are set before loadFees because the load fills in rate and
        // proposed payment from the paid currency: with CNY chosen, W1's USD 100.00 loads with
        // rate 7.1234 and payment 712.34. The fees argument is a list of fee numbers already in
        // single quotes with commas between, such as 'W1','W2'.
        w.setFilterKind(1);
        w.txtBalanceCoID->setText(QStringLiteral("C001"));
        w.txtBalanceCo->setText(QStringLiteral("上海远航国际贸易有限公司"));
        w.cboCurrID->setCurrentText(QStringLiteral("CNY"));
        QVERIFY(w.loadFees(fees));
    }

private slots:
    void initTestCase()
    {
        // initTestCase runs before the data functions, so the colour type is registered before
        // rowCalculation_data makes a column of it.
        qRegisterMetaType<WriteOffColour>();
        QVERIFY(test::connectFreshDatabase());
        QVERIFY(test::feeFixture());
        QVERIFY(feeExec(QStringLiteral("INSERT INTO d_khzb (khbm, zwqc, ywqc) VALUES "
                                       "('C001', '上海远航国际贸易有限公司', 'SH YUANHANG') ON CONFLICT DO NOTHING")));
        // W1 to W4 are the fees of C001 that the runs pay: three in USD, which need a rate to be
        // paid in CNY, and W3 in CNY. Their sums are chosen so that each conversion can be
        // followed by hand, for example 50.00 × 7.1234 = 356.17 for W2.
        saveFee(QStringLiteral("W1"), QStringLiteral("USD"), QStringLiteral("100.00"));
        saveFee(QStringLiteral("W2"), QStringLiteral("USD"), QStringLiteral("50.00"));
        saveFee(QStringLiteral("W3"), QStringLiteral("CNY"), QStringLiteral("300.00"));
        saveFee(QStringLiteral("W4"), QStringLiteral("USD"), QStringLiteral("20.00"));
        // C009's fees on job J9 beside one of C001's on the same job.
        QVERIFY(feeExec(QStringLiteral("INSERT INTO a_gzzb (ywlsh, gzh, ywlx, gzhztmc, sc) VALUES ('J9', 'J9', '海运出口', '新建', 0)")));
        QVERIFY(feeExec(QStringLiteral("INSERT INTO a_wtjh2 (ywlsh, khrq) VALUES ('J9', '2026-11-05')")));
        QVERIFY(feeExec(QStringLiteral("INSERT INTO d_khzb (khbm, zwqc, ywqc) VALUES "
                                       "('C009', '青岛九号物流有限公司', 'QD NINE') ON CONFLICT DO NOTHING")));
        // Three fees on one job that differ in party, currency and invoice, so each search
        // condition picks a different subset: party C009 gives V1 and V2, currency USD gives V2,
        // invoice INV-9 gives V3, and the job alone gives all three.
        for (const auto &[id, party, currency, sum, invoice] :
             {std::tuple{"V1", "C009", "CNY", "80.00", "INV-8"}, std::tuple{"V2", "C009", "USD", "10.00", ""},
              std::tuple{"V3", "C001", "CNY", "50.00", "INV-9"}}) {
            fees::bus_expense f = test::newFee(QString::fromLatin1(id), QStringLiteral("J9"), QString::fromLatin1(currency),
                                               QString::fromLatin1(sum));
            f.setBalanceUnitID(QString::fromLatin1(party));
            // party is a plain char pointer here. Comparing it with a string_view compares the
            // characters; comparing it with a bare literal would compare addresses and might miss
            // an equal text.
            f.setBalanceUnitName(QString::fromUtf8(party == std::string_view("C009") ? "青岛九号物流有限公司"
                                                                                      : "上海远航国际贸易有限公司"));
            f.setInvoiceNumber(QString::fromLatin1(invoice));
            QVERIFY2(f.ObjToDb(f), qPrintable(f.lastError().message));
        }
        // A fee without a date can't satisfy a date range, since comparing NULL in SQL is never
        // true. feeHistoryBoxes searches these fees between 2000 and 2100, so they need some date.
        // The underscore in LIKE stands for exactly one character, which limits the update to V
        // and one more.
        QVERIFY(feeExec(QStringLiteral("UPDATE bus_expense SET occurdate = coalesce(occurdate, now()) WHERE expenseid LIKE 'V_'")));
        // Audits all the fees stored so far in one statement, so it has to come after the last
        // save. An unaudited fee is left out of the fee search, as feeSearchSaysUnaudited shows,
        // and the searches above and below would then list nothing.
        QVERIFY(feeExec(QStringLiteral("UPDATE bus_expense SET bauditing = 1, bspecial = 0")));
    }

    // The filter radios clicked as a clerk clicks them: one filter at a
    // time, the direction untouched, the typed invoice number carried into
    // the fee search, which lists that invoice's fees only.
    void filterRadiosClicked()
    {
        test::MessageRecorder messages;
        frmExpenseAmortize w;
        w.resize(1280, 720);
        w.show();
        QTest::mouseClick(w.Option3_2, Qt::LeftButton);
        QTest::mouseClick(w.Option3_4, Qt::LeftButton);
        QVERIFY(w.Option3_4->isChecked());
        // The kinds run from 0 to 5 and 4 is the one just clicked, so this loop covers the rest.
        // Kind 2 matters most: it was clicked first and has to go off when 4 goes on. The kind is
        // the failure text, so a failure names the radio that stayed on.
        for (int kind : {0, 1, 2, 3, 5})
            QVERIFY2(!w.filterOption(kind)->isChecked(), qPrintable(QString::number(kind)));
        QVERIFY(w.Option1->isChecked() && !w.Option2->isChecked());
        QCOMPARE(w.filterKind(), 4);
        QVERIFY(w.txtInvoiceID->isEnabled() && !w.TxtConsignCode->isEnabled() && !w.txtBalanceCoID->isEnabled());
        // No shown heading is cut off.
        for (int c = 1; c <= w.Grid1->MaxCols(); ++c) {
            // Grid columns count from 1 while the header, the model and the width calls count from
            // 0, hence c - 1 throughout the loop. Hidden columns are skipped because their width
            // says nothing about what a user sees.
            if (w.Grid1->isColumnHidden(c - 1))
                continue;
            const QString heading = w.Grid1->model()->headerData(c - 1, Qt::Horizontal).toString();
            // The heading's width in the header's own font plus 8 pixels for the margins.
            // Measuring with the font in use keeps the check valid on a machine with other fonts,
            // where a fixed number of pixels would not be.
            QVERIFY2(w.Grid1->columnWidth(c - 1) >= w.Grid1->horizontalHeader()->fontMetrics().horizontalAdvance(heading) + 8,
                     qPrintable(heading));
        }
        QTest::keyClicks(w.txtInvoiceID, QStringLiteral("INV-9"));
        // Saves a picture of the window when the environment names a folder for it, after the
        // invoice number is typed so that it shows. An ordinary run leaves the variable unset and
        // writes no file.
        if (!qEnvironmentVariableIsEmpty("VT_SHOTS_DIR"))
            w.grab().save(qEnvironmentVariable("VT_SHOTS_DIR") + QStringLiteral("/writeoff-radios.png"));
        QStringList found;
        QString invoice;
        // The handler returns an int, so QVERIFY and QCOMPARE, which leave a function with a plain
        // return, can't be used in it. It copies what the search shows into locals of the test,
        // and the checks follow once AddFees has come back. It returns 0, the value of
        // QDialog::Rejected, so no fee is taken over.
        ModalScope modal([&](QDialog &d) {
            auto *search = qobject_cast<frmExpenseAmortizeSearch *>(&d);
            if (!search)
                return 0;
            invoice = search->txtInvoiceNumber->text();
            found = listed(search->Grid1);
            return 0;
        });
        w.AddFees();
        // The invoice filter needs no party. The empty party box must therefore not stop AddFees
        // with the message that a party is required, which would also leave invoice and found
        // empty.
        QVERIFY2(!messages.texts().contains(QStringLiteral("结算单位不能为空!")), qPrintable(messages.texts().join('|')));
        QCOMPARE(invoice, QStringLiteral("INV-9"));
        QCOMPARE(found, QStringList{QStringLiteral("V3")});
        // Back to the party filter: the others go off again.
        QTest::mouseClick(w.Option3_1, Qt::LeftButton);
        QCOMPARE(w.filterKind(), 1);
        QVERIFY(!w.Option3_4->isChecked() && w.Option1->isChecked());
    }

    // The party by the code its box holds (typed and left with Tab): the
    // fee search lists that party's fees only, also after a job is added;
    // only its fees in the paid currency start ticked; 全选 and 全不选 take
    // every row.
    void feeSearchByPartyCode()
    {
        test::MessageRecorder messages;
        frmExpenseAmortize w;
        w.show();
        w.setFilterKind(1);
        w.cboCurrID->setCurrentText(QStringLiteral("CNY"));
        // The box gets the focus in a window that is already shown, because Tab has to move the
        // focus away from it. Setting the text directly, as prepare does, would skip what happens
        // when a user leaves the box.
        w.txtBalanceCoID->setFocus();
        QTest::keyClicks(w.txtBalanceCoID, QStringLiteral("C009"));
        QTest::keyClick(w.txtBalanceCoID, Qt::Key_Tab);
        QStringList first, afterJob, tickedFirst, allOn, allOff;
        ModalScope modal([&](QDialog &d) {
            auto *search = qobject_cast<frmExpenseAmortizeSearch *>(&d);
            if (!search)
                return 0;
            first = listed(search->Grid1);
            tickedFirst = ticked(search->Grid1, true);
            // Adding the job while the party stays in force separates the two conditions: J9 also
            // holds V3 of C001. If the second search dropped the party, afterJob would be V1, V2,
            // V3 and not V1, V2.
            search->TxtConsignCode->setText(QStringLiteral("J9"));
            search->cmd_s->click();
            afterJob = listed(search->Grid1);
            search->CmdSelectAll->click();
            allOn = ticked(search->Grid1, true);
            search->CmdCancel->click();
            // With false, ticked lists the rows that are off. After 全不选 this has to be both fees,
            // which shows more than an empty list of ticked rows would, since that could also come
            // from an empty grid.
            allOff = ticked(search->Grid1, false);
            return 0;
        });
        w.AddFees();
        QCOMPARE(first, (QStringList{"V1", "V2"}));
        // Both fees belong to the party, but V2 is in USD while the run is paid in CNY, so V1
        // alone starts ticked. V2 stays in the list and can still be ticked by hand.
        QCOMPARE(tickedFirst, QStringList{QStringLiteral("V1")});
        QCOMPARE(afterJob, (QStringList{"V1", "V2"}));
        QCOMPARE(allOn, (QStringList{"V1", "V2"}));
        QCOMPARE(allOff, (QStringList{"V1", "V2"}));
    }

    // The debtor filter hands its code over: that party's fees only.
    void feeSearchByDebtor()
    {
        test::MessageRecorder messages;
        frmExpenseAmortize w;
        w.setFilterKind(5);
        w.cboCurrID->setCurrentText(QStringLiteral("CNY"));
        // The name comes first and the code second. The result has to match that of
        // feeSearchByPartyCode, V1 and V2 with V1 ticked, because both filters end in a search by
        // the same party code.
        w.setDebtor(QStringLiteral("青岛九号物流有限公司"), QStringLiteral("C009"));
        QStringList found, on;
        ModalScope modal([&](QDialog &d) {
            if (auto *search = qobject_cast<frmExpenseAmortizeSearch *>(&d)) {
                found = listed(search->Grid1);
                on = ticked(search->Grid1, true);
            }
            return 0;
        });
        w.AddFees();
        QCOMPARE(found, (QStringList{"V1", "V2"}));
        QCOMPARE(on, QStringList{QStringLiteral("V1")});
    }

    // A search that names no party ticks nothing.
    void feeSearchWithoutPartyTicksNothing()
    {
        test::MessageRecorder messages;
        frmExpenseAmortizeSearch s;
        // The paid currency alone would tick V1 and V3, both in CNY, though they belong to two
        // different parties. The job is the one condition set here, so the list mixes parties and
        // nothing may be chosen in advance.
        s.tickCurrency = QStringLiteral("CNY");
        s.TxtConsignCode->setText(QStringLiteral("J9"));
        QVERIFY(s.Search());
        QCOMPARE(listed(s.Grid1), (QStringList{"V1", "V2", "V3"}));
        QVERIFY(ticked(s.Grid1, true).isEmpty());
    }

    void rowCalculation_data()
    {
        // Each row gives a fee's open balance, the rate from the fee's currency to the paid one,
        // the payment and the charges, then what must come out. An empty rest means that no result
        // may be computed, and "*" means that a result must exist but its value is not compared;
        // in both cases feePart is ignored.
        QTest::addColumn<QString>("prev");
        QTest::addColumn<QString>("rate");
        QTest::addColumn<QString>("actual");
        QTest::addColumn<QString>("fin");
        QTest::addColumn<WriteOffColour>("colour");
        QTest::addColumn<QString>("rest");
        QTest::addColumn<QString>("feePart");
        QTest::addColumn<QString>("message");
        using C = WriteOffColour;
        // The plain case: 712.34 / 7.1234 = 100.00, so the fee part equals the balance and nothing
        // is left. The rows after it move the payment away from this value a little at a time.
        QTest::newRow("full") << "100.00" << "7.1234" << "712.34" << "0" << C::Green << "0" << "100.00" << "";
        // Green is a fee closed to the cent: 0.07 left open is a partial payment.
        QTest::newRow("short 0.50: open by 0.07, not green")
            << "100.00" << "7.1234" << "711.84" << "0" << C::Yellow << "0.07" << "99.93" << "";
        // 712.33 / 7.1234 is 99.9986, which rounds to 100.00. A cent of CNY is worth less than
        // half a cent of USD, so the difference vanishes in the fee's currency and the fee is
        // closed. With 711.84 the quotient is 99.93, and 0.07 stays open.
        QTest::newRow("short 0.01 in the paid currency: closed")
            << "100.00" << "7.1234" << "712.33" << "0" << C::Green << "0" << "100.00" << "";
        QTest::newRow("short 1.00: partial") << "100.00" << "7.1234" << "711.34" << "0" << C::Yellow << "0.14"
                                             << "99.86" << "";
        // 713.00 / 7.1234 rounds to 100.09, which is 0.09 more than is owed. The row is still
        // computed, so that the negative rest shows by how much it is over, but the message stops
        // the run.
        QTest::newRow("over") << "100.00" << "7.1234" << "713.00" << "0" << C::Red << "-0.09" << "100.09"
                              << "实际金额过大";
        // Payment and charges count together towards the fee: 700.00 + 12.34 = 712.34, exactly the
        // full amount. If the charges were left out, the fee part would be 98.27 and the fee would
        // stay open.
        QTest::newRow("charges close the fee") << "100.00" << "7.1234" << "700.00" << "12.34" << C::Green << "0"
                                               << "100.00" << "";
        // The payment is divided by the rate, so a rate of 0 has to be caught before the division.
        // The row comes back not computed.
        QTest::newRow("rate missing stops the run")
            << "100.00" << "0" << "0.00" << "0" << C::Window << "" << "0" << "汇率未设置正确";
        // 10.00 × 6.8275 = 68.275, which rounds up to 68.28. Dividing back gives 10.0007, rounded
        // to 10.00, so the half cent added by rounding must not turn the full payment into an
        // over-payment.
        QTest::newRow("rounding: a full payment closes exactly")
            << "10.00" << "6.8275" << "68.28" << "0" << C::Green << "0" << "10.00" << "";
        // A credit (negative) balance paid in part is short, as a receivable is, not over.
        QTest::newRow("credit fee, partial") << "-100.00" << "1" << "-50.00" << "0" << C::Yellow << "-50"
                                             << "-50.00" << "";
        QTest::newRow("credit fee, over") << "-100.00" << "1" << "-150.00" << "0" << C::Red << "*" << "0"
                                          << "实际金额过大";
        QTest::newRow("credit fee, full") << "-100.00" << "1" << "-100.00" << "0" << C::Green << "0"
                                          << "-100.00" << "";
        // An empty payment is still a computed row: the whole balance of 100 stays as the rest and
        // the fee part is 0. This is unlike the missing rate, where no rest can be given.
        QTest::newRow("nothing paid") << "100.00" << "7.1234" << "0" << "0" << C::Window << "100" << "0.00"
                                      << "实际金额不能为0";
        // The sign of the payment has to match the sign of the balance. The colour asked for is
        // Unchanged and the rest stays 100, as the refused payment takes nothing off the fee.
        QTest::newRow("negative payment on a receivable")
            << "100.00" << "1" << "-50.00" << "0" << C::Unchanged << "100" << "0.00"
            << "实际金额的正负与费用余额相反，不能核销";
        // Beyond the money column: refused, and no 28-digit rest shown.
        QTest::newRow("29 digits: too large, no abort")
            << "100.00" << "7.1234" << "12345678901234567890123456789" << "0" << C::Red << "" << "0" << "实际金额过大";
        // Money is in cents: a payment that rounds to 0.00 is none.
        QTest::newRow("0.000000001 is no payment") << "100.00" << "7.1234" << "0.000000001" << "0" << C::Window << "100"
                                                   << "0.00" << "实际金额不能为0";
        // Dividing by 0.5 doubles the number, so 38 nines become a value of 39 digits, one more
        // than the arithmetic can hold. The overflow has to arrive as a message. The 29-digit
        // payment above differs: its quotient, about 1.7 × 10^27, can still be calculated but not
        // stored as money.
        QTest::newRow("38 digits halved: beyond the arithmetic, no abort")
            << "100.00" << "0.5" << "99999999999999999999999999999999999999" << "0" << C::Red << "" << "0"
            << "数值太大，超出了可以计算的范围（最多38位数字），请检查输入！";
        QTest::newRow("actual not a number") << "100.00" << "7.1234" << "abc" << "0" << C::Window << "" << "0"
                                             << "实际金额未设置正确";
        // Paid in a currency whose cent is worth more than the fee's: the
        // proposed full payment closes the fee exactly, the payment short or
        // over by one cent of it does not.
        QTest::newRow("CNY 300.00 paid in USD: closed") << "300.00" << "0.14035" << "42.11" << "0" << C::Green << "0"
                                                        << "300.00" << "";
        // Plain division goes wrong in both directions here. 450.10 × 0.14035 rounds to 63.17, and
        // 63.17 / 0.14035 gives 450.09, a cent short. For 300.00 the payment is 42.11, which
        // divides back to 300.04, four cents over. Both are the nearest payment possible in USD,
        // so both have to count as the full balance.
        QTest::newRow("CNY 450.10 paid in USD: closed") << "450.10" << "0.14035" << "63.17" << "0" << C::Green << "0"
                                                        << "450.10" << "";
        QTest::newRow("CNY 7,991.50 paid in USD: closed") << "7991.50" << "0.14035" << "1121.61" << "0" << C::Green
                                                          << "0" << "7991.50" << "";
        QTest::newRow("JPY 22,500 paid in USD: closed") << "22500.00" << "0.00676487" << "152.21" << "0" << C::Green
                                                        << "0" << "22500.00" << "";
        QTest::newRow("CNY credit -300.00 paid in USD: closed") << "-300.00" << "0.14035" << "-42.11" << "0" << C::Green
                                                                << "0" << "-300.00" << "";
        // One cent away from the proposed 42.11 the ordinary division applies again: 42.10 /
        // 0.14035 = 299.96 leaves 0.04, and in the next row 42.12 gives 300.11, which is 0.11 too
        // much. The exact closing is thus tied to the full payment and is not a general tolerance.
        QTest::newRow("CNY 300.00, one USD cent short") << "300.00" << "0.14035" << "42.10" << "0" << C::Yellow << "0.04"
                                                        << "299.96" << "";
        QTest::newRow("CNY 300.00, one USD cent over") << "300.00" << "0.14035" << "42.12" << "0" << C::Red << "-0.11"
                                                       << "300.11" << "实际金额过大";
        // 42.10 + 0.01 = 42.11, the proposed amount. Whether a payment is the full one is
        // therefore decided on payment and charges together.
        QTest::newRow("CNY 300.00, charges make up the USD cent") << "300.00" << "0.14035" << "42.10" << "0.01" << C::Green
                                                                  << "0" << "300.00" << "";
    }

    // The workbench's own proposal for a balance paid in USD, for balances
    // of every size in CNY, HKD and JPY: always accepted, always closing the
    // fee to its cent, on the row and by the run's checks.
    void proposedFullPaymentCloses_data()
    {
        QTest::addColumn<QString>("rate");
        // The demo's rates into USD, through CNY.
        QTest::newRow("CNY") << "0.14035";
        QTest::newRow("HKD") << "0.12813955";
        QTest::newRow("JPY") << "0.00676487";
        // 1 / 7.125 cut to eight decimals. It is close to the first rate but has more digits, so
        // the products round at other places.
        QTest::newRow("USD per CNY 1/7.125") << "0.14035088";
    }
    void proposedFullPaymentCloses()
    {
        QFETCH(QString, rate);
        const Decimal r = *Decimal::parse(rate);
        QStringList wrong;
        // Goes through balances from 0.01 to 29,994.10 in steps of 6.13, each as a receivable and
        // as a credit: 4,894 amounts, twice, for each rate. A step that is no round number makes
        // the cents vary from one balance to the next.
        for (qint64 c = 1; c <= 3000000; c += 613) {
            for (const qint64 cents : {c, -c}) {
                // cents is a whole number of cents, so dividing by 100 at two places is exact and
                // the rounding mode has nothing to do. Both text and values stay decimal, which
                // keeps binary fractions out of the test.
                const QString prev = Decimal(cents).divide(Decimal(100), 2, RoundingMode::HalfAwayFromZero)->toString();
                const QString actual = ProposedActual(prev, r);
                // Worth less than half a cent of the paid currency: no payment
                // in it can be made, and none is proposed.
                if (Decimal::parse(actual).value_or(Decimal(1)).isZero()) {
                    // Skipping is allowed only if the converted balance really rounds to zero, so
                    // this is checked on its own: 0.01 × 0.14035 = 0.0014, which is 0.00. A
                    // proposal of 0.00 for a larger balance is recorded as wrong. An answer that
                    // can't be parsed is taken as 1 above and so goes on to the full checks.
                    if ((*Decimal::parse(prev) * r).round(2, RoundingMode::HalfAwayFromZero) != Decimal(0))
                        wrong << prev + QStringLiteral(" → 0.00");
                    continue;
                }
                const WriteOffRowInput row{prev, rate, actual, QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0")};
                // The same row goes through both judges: the calculation that the grid shows and
                // the check that the run makes. If they disagreed, a green row could be refused by
                // the run, or the other way round.
                const WriteOffRowResult res = CalculateWriteOffRow(row);
                Decimal total;
                const QString refused = CheckWriteOffRows({{QStringLiteral("F"), QStringLiteral("X"), row}}, &total);
                // The order of the conditions matters: the rest is parsed and dereferenced last,
                // when the row is already known to be green and without a message. An example from
                // the JPY rate: 6.14 gives a payment of 0.04, which divides back to 5.91, yet the
                // fee part has to be 6.14.
                if (actual.isEmpty() || !res.message.isEmpty() || !refused.isEmpty() || res.colour != WriteOffColour::Green
                    || res.feePart != *Decimal::parse(prev) || !Decimal::parse(res.rest)->isZero())
                    wrong << QStringLiteral("%1 → %2: %3 %4 rest %5 fee part %6")
                                 .arg(prev, actual, res.message, refused, res.rest, res.feePart.toString());
            }
            // Stops after more than ten faults. A broken rule would otherwise fail for thousands
            // of balances and bury the useful first lines of the report.
            if (wrong.size() > 10)
                break;
        }
        QVERIFY2(wrong.isEmpty(), qPrintable(u'\n' + wrong.join(u'\n')));
    }

    // The demo's CNY fee FDAE261100013, its 300.00 paid in USD through the
    // workbench as proposed: written off whole, the fee closed to the cent.
    void demoFeePaidInUsdClosesToTheCent()
    {
        const db::ConnectionParams p = test::freshDemoDatabase(QStringLiteral("_demo"));
        QVERIFY(!p.server.isEmpty());
        {
            db::Connection owner;
            QVERIFY(owner.open(p));
            // Audited, as a fee is before it is written off.
            QVERIFY(owner.execute(QStringLiteral("UPDATE bus_expense SET bauditing = 1 WHERE expenseid = 'FDAE261100013'")));
        }
        // The session's connection is set aside and replaced, since the windows take theirs from
        // the login and not from a parameter. The guard puts it back even when a check returns
        // early; otherwise the later tests would run against the demo data. Windows declared after
        // the guard are destroyed before it runs, so they never outlive the connection they used.
        auto kept = std::move(core::editLogin().connection);
        core::editLogin().connection = std::make_unique<db::Connection>();
        const auto restore = qScopeGuard([&] {
            core::editLogin().connection = std::move(kept);
            core::ResetRightsCache();
        });
        QVERIFY(core::editLogin().connection->open(p));
        // Rights read from the first database must not be applied to the second, so the cache is
        // emptied after each change of connection, here and in the guard.
        core::ResetRightsCache();
        const QString fee = QStringLiteral("FDAE261100013");
        const QString party = feeValue(QStringLiteral("SELECT balanceunitid FROM bus_expense WHERE expenseid = ?"), {fee});
        // Pins down the starting point in one text: currency, open balance and direction. The
        // coalesce is needed because in SQL a NULL sum would make the whole joined text NULL. If
        // the demo data change, this line fails and not a later one that is harder to read.
        QCOMPARE(feeValue(QStringLiteral("SELECT expensecurrid || ' ' || (expensesum - coalesce(apportionamount, 0))::numeric(19,2) "
                                         "|| ' ' || binorout FROM bus_expense WHERE expenseid = ?"),
                          {fee}),
                 QStringLiteral("CNY 300.00 0"));
        test::MessageRecorder messages;
        frmExpenseAmortize w;
        w.setFilterKind(1);
        w.txtBalanceCoID->setText(party);
        w.txtBalanceCo->setText(feeValue(QStringLiteral("SELECT zwqc FROM d_khzb WHERE khbm = ?"), {party}));
        w.cboCurrID->setCurrentText(QStringLiteral("USD"));
        QVERIFY(w.loadFees(QLatin1Char('\'') + fee + QLatin1Char('\'')));
        QCOMPARE(w.Grid1->MaxRows(), 1);
        // The proposed payment is read before the run, because a finished run empties the grid. It
        // is compared below with the amount stored on the line, so the test does not fix the
        // demo's rate.
        const QString actual = cellOf(w.Grid1, 1, QStringLiteral("实际金额"));
        QCOMPARE(Decimal::parse(cellOf(w.Grid1, 1, QStringLiteral("本次余额")))->normalized().toString(), QStringLiteral("0"));
        // The picker does nothing and so picks no receipt; the run goes on to the dialog for a new
        // one. Both callbacks take the place of windows that would otherwise wait for a user.
        w.showReceiptPicker = [](frmIncome &) {};
        w.showReceiptDialog = [](frmExpenseAmortizeIncome &d) { QVERIFY(d.Confirm()); };
        QVERIFY2(w.Run(), qPrintable(messages.texts().join(u'|')));
        QCOMPARE(messages.lastText(), QStringLiteral("核销完成！"));
        QCOMPARE(feeValue(QStringLiteral("SELECT (expensesum - apportionamount)::numeric(19,2)::text FROM bus_expense "
                                         "WHERE expenseid = ?"),
                          {fee}),
                 QStringLiteral("0.00"));
        // One live line has to hold both sides: 300.00 in the fee's currency and the proposed
        // amount in USD. The fee side is the full balance and not the payment divided by the rate,
        // which is what closes the fee to the cent.
        QCOMPARE(feeValue(QStringLiteral("SELECT expenseappamount::numeric(19,2) || ' ' || incomeappamount::numeric(19,2) "
                                         "|| ' ' || incomeappcurr FROM bus_apportion WHERE expenseid = ? AND delflag = 0"),
                          {fee}),
                 QStringLiteral("300.00 %1 USD").arg(actual));
        verifyInvariants();
    }
    void rowCalculation()
    {
        QFETCH(QString, prev);
        QFETCH(QString, rate);
        QFETCH(QString, actual);
        QFETCH(QString, fin);
        QFETCH(WriteOffColour, colour);
        QFETCH(QString, rest);
        QFETCH(QString, feePart);
        QFETCH(QString, message);
        // The last two inputs stay 0 in all the rows of this table, so it covers balance, rate,
        // payment and charges only.
        const WriteOffRowResult r = CalculateWriteOffRow({prev, rate, actual, fin, QStringLiteral("0"),
                                                          QStringLiteral("0")});
        QCOMPARE(r.colour, colour);
        QCOMPARE(r.message, message);
        if (rest == u"*") {
            QVERIFY(r.computed);
        } else if (!rest.isEmpty()) {
            QVERIFY(r.computed);
            // Both sides are normalized before comparing, so "0" in the table matches "0.00" from
            // the calculation. How the rest is written is the subject of restShowsMoney, which
            // compares the text itself.
            QCOMPARE(Decimal::parse(r.rest)->normalized().toString(), Decimal::parse(rest)->normalized().toString());
            QCOMPARE(r.feePart, *Decimal::parse(feePart));
        } else {
            QVERIFY(!r.computed);
        }
    }

    // 本次余额 shows money as the other amount columns do: cents, and every
    // decimal a fee holds beyond them.
    void restShowsMoney_data()
    {
        QTest::addColumn<QString>("prev");
        QTest::addColumn<QString>("actual");
        QTest::addColumn<QString>("rest");
        // 2001.10 - 1000.00 has to read 1001.10 with its last zero, and 1000.1234 - 500.00 has to
        // keep all four decimals. The rate is 1 in these rows, so the subtraction is the only
        // arithmetic that affects the text.
        QTest::newRow("a tenth left") << "2001.10" << "1000.00" << "1001.10";
        QTest::newRow("closed") << "100.00" << "100.00" << "0.00";
        QTest::newRow("four decimals kept") << "1000.1234" << "500.00" << "500.1234";
        QTest::newRow("over by a tenth") << "100.00" << "100.10" << "-0.10";
    }
    void restShowsMoney()
    {
        QFETCH(QString, prev);
        QFETCH(QString, actual);
        QFETCH(QString, rest);
        const WriteOffRowResult r = CalculateWriteOffRow({prev, QStringLiteral("1"), actual, QStringLiteral("0"),
                                                          QStringLiteral("0"), QStringLiteral("0")});
        QVERIFY(r.computed);
        QCOMPARE(r.rest, rest);
    }

    // A run through the window and its dialog, then a void and a cancel.
    void runVoidAndCancel()
    {
        test::MessageRecorder messages;
        frmExpenseAmortize w;
        // 100.00 and 50.00 USD at 7.1234 load as 712.34 and 356.17. With W2 cut to 200.00 the run
        // comes to 912.34, the amount the dialog has to show, and W2's part becomes 200.00 /
        // 7.1234 = 28.08.
        prepare(w, QStringLiteral("'W1','W2'"));
        QCOMPARE(w.Grid1->MaxRows(), 2);
        QCOMPARE(cellOf(w.Grid1, 1, QStringLiteral("汇率")), QStringLiteral("7.1234"));
        QCOMPARE(cellOf(w.Grid1, 1, QStringLiteral("实际金额")), QStringLiteral("712.34"));
        QCOMPARE(cellOf(w.Grid1, 2, QStringLiteral("实际金额")), QStringLiteral("356.17"));
        // Pay W2 only partly.
        w.Grid1->SetText(w.Grid1->columnOfField(QStringLiteral("实际金额")), 2, QStringLiteral("200.00"));
        // No receipt of the party has money left yet: none is offered.
        w.showReceiptPicker = [](frmIncome &) { QFAIL("a receipt was offered"); };
        // Checks inside a callback prove nothing if the callback is never called. The flag, tested
        // after the run, closes that gap.
        bool dialogShown = false;
        w.showReceiptDialog = [&](frmExpenseAmortizeIncome &d) {
            dialogShown = true;
            QCOMPARE(d.cboIncomeType->currentText(), QStringLiteral("收入"));
            QCOMPARE(d.txtBalanceCoNo->text(), QStringLiteral("C001"));
            // The run's party, not another typed over it.
            QVERIFY(d.txtBalanceCoNo->isReadOnly());
            QVERIFY(d.txtBalanceCoName->isReadOnly());
            QVERIFY(!d.command1->isEnabled());
            QCOMPARE(d.cboCurrID->currentText(), QStringLiteral("CNY"));
            QCOMPARE(d.txtApportionAmount->text(), QStringLiteral("912.34"));
            QVERIFY(d.txtApportionAmount->isReadOnly());
            QVERIFY(d.Confirm());
        };
        QVERIFY(w.Run());
        QVERIFY(dialogShown);
        // One act, one message: the run says "核销完成！", the receipt dialog no "保存成功!".
        QVERIFY2(!messages.texts().contains(QStringLiteral("保存成功!")), qPrintable(messages.texts().join('|')));
        QCOMPARE(messages.lastText(), QStringLiteral("核销完成！"));
        // The finished run takes its fees off the workbench, so a second click can't pay them
        // again. In failedRunWritesNothing both rows have to stay.
        QCOMPARE(w.Grid1->MaxRows(), 0);
        QCOMPARE(feeSum(QStringLiteral("W1")), QStringLiteral("100.00"));
        QCOMPARE(feeSum(QStringLiteral("W2")), QStringLiteral("28.08"));
        // No other session writes during the test, so the highest number is the receipt this run
        // has just made.
        const QString receipt = feeValue(QStringLiteral("SELECT max(aid)::text FROM bus_income"));
        QCOMPARE(feeValue(QStringLiteral("SELECT apportionamount::numeric(19,2)::text FROM bus_income WHERE aid = ?::integer"),
                          {receipt}),
                 QStringLiteral("912.34"));
        verifyInvariants();

        // The receipt's history lists both lines; cancelling W2's line.
        {
            frmAmortizeHistory2 h(receipt);
            QVERIFY(h.Load());
            QCOMPARE(h.Grid1->MaxRows(), 2);
            QCOMPARE(cellOf(h.Grid1, 1, QStringLiteral("核销人")), QStringLiteral("系统管理员"));
            // Rows count from 1, so 0 can stand for not found. Finding the line by its fee number
            // keeps the test free of the order in which the history lists them.
            int w2 = 0;
            for (int r = 1; r <= h.Grid1->MaxRows(); ++r)
                if (cellOf(h.Grid1, r, QStringLiteral("费用号")) == u"W2")
                    w2 = r;
            QVERIFY(w2 > 0);
            // CancelCurrent works on the active row, so the row is chosen first. The recorder is
            // cleared just before, so that lastText can't be a message left from the run.
            h.Grid1->setActiveCell(1, w2);
            messages.clear();
            QVERIFY(h.CancelCurrent());
            QCOMPARE(messages.lastText(), QStringLiteral("取消核销完成！"));
            QCOMPARE(h.Grid1->MaxRows(), 1);
        }
        // The cancel takes away W2's 28.08 and leaves W1 at 100.00: a line is cancelled for its
        // own fee and not for the whole receipt.
        QCOMPARE(feeSum(QStringLiteral("W2")), QStringLiteral("0.00"));
        QCOMPARE(feeSum(QStringLiteral("W1")), QStringLiteral("100.00"));
        verifyInvariants();

        // Voiding the receipt from the list cancels its remaining line.
        {
            frmIncome list(frmIncome::List);
            QVERIFY2(list.Search(), qPrintable(messages.texts().join(QLatin1Char('|'))));
            int row = 0;
            for (int r = 1; r <= list.GRID1->MaxRows(); ++r)
                if (cellOf(list.GRID1, r, QStringLiteral("收付编号")) == receipt)
                    row = r;
            QVERIFY(row > 0);
            list.GRID1->setActiveCell(1, row);
            messages.clear();
            QVERIFY(list.VoidReceipt());
            QCOMPARE(messages.lastText(), QStringLiteral("作废完成!"));
            QCOMPARE(cellOf(list.GRID1, row, QStringLiteral("是否废除")), QStringLiteral("1"));
            messages.clear();
            // The receipt is still the active row after the first void, so the second call meets a
            // void one. It has to fail with its own message and must not cancel lines a second
            // time, which would take W1's sum below zero.
            QVERIFY(!list.VoidReceipt());
            QCOMPARE(messages.lastText(), QStringLiteral("已经作废！不能再次作废除！"));
        }
        QCOMPARE(feeSum(QStringLiteral("W1")), QStringLiteral("0.00"));
        // The sum is read without a cast, and "0.0000" shows that the column keeps four decimals.
        // This is why the other checks cast it to two.
        QCOMPARE(feeValue(QStringLiteral("SELECT apportionamount::text FROM bus_income WHERE aid = ?::integer"), {receipt}),
                 QStringLiteral("0.0000"));
        verifyInvariants();
    }

    // A line the database refuses: nothing of the run is kept, the dialog
    // stays open with its values, no "核销完成！".
    void failedRunWritesNothing()
    {
        test::MessageRecorder messages;
        frmExpenseAmortize w;
        // The fees are loaded before the other desk writes, and that order is the point: the grid
        // goes on showing W4 as open by 20.00, so the conflict comes up only when the run stores
        // its lines.
        prepare(w, QStringLiteral("'W3','W4'"));
        QCOMPARE(w.Grid1->MaxRows(), 2);
        // W3 is CNY: its rate to CNY is 1 only if the rate table says so.
        for (int r = 1; r <= w.Grid1->MaxRows(); ++r)
            if (cellOf(w.Grid1, r, QStringLiteral("币种")) == u"CNY") {
                w.Grid1->SetText(w.Grid1->columnOfField(QStringLiteral("汇率")), r, QStringLiteral("1"));
                w.Grid1->SetText(w.Grid1->columnOfField(QStringLiteral("实际金额")), r, QStringLiteral("300.00"));
            }
        // Another desk writes W4 off fully meanwhile.
        QVERIFY(feeExec(QStringLiteral("INSERT INTO bus_income (incometype, balancecoid, balancemanner, currid, "
                                       "incomeamount) VALUES ('收入', 'C001', '', 'CNY', 1000)")));
        // 20.00 × 7.1234 = 142.47, the whole of W4. The statement adds the line alone and no sums,
        // yet verifyInvariants at the end expects W4's and the receipt's sums to agree with it, so
        // the database has to keep them up to date itself.
        QVERIFY(feeExec(QStringLiteral("INSERT INTO bus_apportion (expenseid, bus_aid, expenseappamount, incomeappamount, "
                                       "delflag) SELECT 'W4', max(aid), 20, 142.47, 0 FROM bus_income")));
        // Counted after the other desk's rows are in, so an equal count afterwards means that the
        // run added nothing, neither a receipt nor W3's line, which had no fault of its own.
        const int receiptsBefore = feeCount(QStringLiteral("SELECT count(*) FROM bus_income"));
        const int linesBefore = feeCount(QStringLiteral("SELECT count(*) FROM bus_apportion"));
        bool confirmed = true;
        // The receipt of the other desk is offered; a new one is made.
        w.showReceiptPicker = [](frmIncome &) {};
        w.showReceiptDialog = [&](frmExpenseAmortizeIncome &d) {
            d.txtRemark1->setPlainText(QStringLiteral("kept"));
            confirmed = d.Confirm();
            // The new receipt is undone together with the lines. A number kept in the dialog would
            // point to a receipt that does not exist, and another try would take it for a stored
            // one. The remark stays, so the user does not have to type it again.
            QVERIFY(d.strIncomeNo.isEmpty());
            QVERIFY(d.txtAID->text().isEmpty());
            QCOMPARE(d.txtRemark1->toPlainText(), QStringLiteral("kept"));
        };
        QVERIFY(!w.Run());
        QVERIFY(!confirmed);
        QVERIFY(!messages.texts().contains(QStringLiteral("核销完成！")));
        QVERIFY(!messages.texts().contains(QStringLiteral("保存成功!")));
        QCOMPARE(w.Grid1->MaxRows(), 2);
        QCOMPARE(feeCount(QStringLiteral("SELECT count(*) FROM bus_income")), receiptsBefore);
        QCOMPARE(feeCount(QStringLiteral("SELECT count(*) FROM bus_apportion")), linesBefore);
        QCOMPARE(feeSum(QStringLiteral("W3")), QStringLiteral("0.00"));
        verifyInvariants();
    }

    void refusals_data()
    {
        // The what column is a key into the table of typed values in refusals, except for "empty",
        // which loads no fee at all. For "rate0" the value goes into the rate and for the rest
        // into the payment.
        QTest::addColumn<QString>("what");
        QTest::addColumn<QString>("message");
        QTest::newRow("no rows") << "empty" << "请输入相关费用";
        QTest::newRow("rate 0") << "rate0" << "汇率未设置正确";
        QTest::newRow("over-payment") << "over" << "实际金额过大";
        QTest::newRow("29-digit payment: refused, no abort") << "huge" << "实际金额过大";
        QTest::newRow("38-digit payment: refused, no abort") << "huge38" << "数值太大，超出了可以计算的范围（最多38位数字），请检查输入！";
        QTest::newRow("negative payment") << "negative" << "实际金额的正负与费用余额相反，不能核销";
        QTest::newRow("zero payment") << "zero" << "实际金额不能为0";
        QTest::newRow("payment below a cent") << "tiny" << "实际金额不能为0";
        // 0.01 CNY / 7.1234 is 0.0014 USD, which rounds to 0.00. The payment is real money but
        // closes nothing of the fee, so it has its own message, unlike 0.000000001, which is
        // already no payment in CNY.
        QTest::newRow("a cent against dollars") << "cent" << "实际金额折合成费用币种不足0.01，不能核销";
    }
    void refusals()
    {
        QFETCH(QString, what);
        QFETCH(QString, message);
        test::MessageRecorder messages;
        frmExpenseAmortize w;
        if (what != u"empty") {
            // W2 is open by its full 50.00 again, as its line was cancelled in runVoidAndCancel.
            // That makes 356.17 the full payment and 999.00 clearly too much.
            prepare(w, QStringLiteral("'W2'"));
            const int col = w.Grid1->columnOfField(what == u"rate0" ? QStringLiteral("汇率") : QStringLiteral("实际金额"));
            const QHash<QString, QString> typed{{QStringLiteral("rate0"), QStringLiteral("0")},
                                                {QStringLiteral("over"), QStringLiteral("999.00")},
                                                {QStringLiteral("huge"), QStringLiteral("12345678901234567890123456789")},
                                                {QStringLiteral("huge38"), QStringLiteral("99999999999999999999999999999999999999")},
                                                {QStringLiteral("negative"), QStringLiteral("-50.00")},
                                                {QStringLiteral("zero"), QStringLiteral("0")},
                                                {QStringLiteral("tiny"), QStringLiteral("0.000000001")},
                                                {QStringLiteral("cent"), QStringLiteral("0.01")}};
            // As typed into the cell: the cell's change runs the row's arithmetic.
            w.Grid1->setActiveCell(col, 1);
            // The test sets the cell from code and then calls calculateRow and colourRow itself,
            // so the row is in the state a user would see before pressing the button.
            w.Grid1->SetText(col, 1, typed.value(what));
            w.calculateRow(1);
            w.colourRow(1);
        }
        // The refusal has to come before a receipt is asked for. A dialog shown first would let
        // the user fill in a receipt for a run that can't be stored.
        bool shown = false;
        w.showReceiptDialog = [&](frmExpenseAmortizeIncome &) { shown = true; };
        const int lines = feeCount(QStringLiteral("SELECT count(*) FROM bus_apportion"));
        QVERIFY(!w.Run());
        QVERIFY(!shown);
        QCOMPARE(messages.lastText(), message);
        QCOMPARE(feeCount(QStringLiteral("SELECT count(*) FROM bus_apportion")), lines);
        // A payment beyond the money column shows no rest of its own.
        if (what.startsWith(u"huge"))
            QVERIFY(cellOf(w.Grid1, 1, QStringLiteral("本次余额")).trimmed().isEmpty());
    }

    // A receipt in another currency, or with too little left, is refused.
    void receiptPickRefusals_data()
    {
        QTest::addColumn<QString>("currency");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("same currency, enough") << "CNY" << "5000" << true;
        QTest::newRow("another currency") << "USD" << "5000" << false;
        QTest::newRow("too little left") << "CNY" << "10" << false;
    }
    void receiptPickRefusals()
    {
        QFETCH(QString, currency);
        QFETCH(QString, amount);
        QFETCH(bool, accepted);
        test::MessageRecorder messages;
        // The receipts saved here stay in the database and belong to C001, with money left. Later
        // runs for C001 may therefore be offered one, which is why those tests replace the picker.
        Bus_Income r;
        r.setIncomeType(QStringLiteral("收入"));
        r.setBalanceCoID(QStringLiteral("C001"));
        r.setCurrID(currency);
        r.setIncomeAmount(amount);
        r.setOccurDate(QDate::currentDate().toString(Qt::ISODate));
        QVERIFY2(r.ObjToDb(r), qPrintable(r.lastError().message));
        // Both flavours of the receipt window are titled in Chinese.
        QCOMPARE(frmExpenseAmortizeIncome(frmExpenseAmortizeIncome::Editor).windowTitle(), QStringLiteral("收付款明细"));
        frmExpenseAmortizeIncome d(frmExpenseAmortizeIncome::RunDialog);
        QCOMPARE(d.windowTitle(), QStringLiteral("实际收支"));
        // The run to be paid is 356.17 CNY. A receipt of 5000 CNY covers it, one of 10 CNY does
        // not, and one of 5000 USD is refused for its currency although its number is large
        // enough.
        d.presetRun(true, QStringLiteral("C001"), QStringLiteral("上海远航国际贸易有限公司"), QStringLiteral("CNY"),
                    *Decimal::parse(u"356.17"));
        QCOMPARE(d.pickReceipt(r.AID()), accepted);
        // A refused receipt leaves the OK button off as well as the number empty, so the user
        // can't confirm the run with the receipt that was just turned down.
        QCOMPARE(d.CmdOK->isEnabled(), accepted);
        if (accepted)
            QCOMPARE(d.txtAID->text(), r.AID());
        else
            QVERIFY(d.txtAID->text().isEmpty());
    }

    // The receipt editor stores a new receipt only for a party that exists,
    // in one box either way, and shows the amount as it is stored.
    void receiptEditorStoresWhatItShows_data()
    {
        QTest::addColumn<QString>("party");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("said");
        QTest::addColumn<QString>("stored"); // "" nothing stored
        QTest::newRow("a party code no party has") << "NOSUCH" << "12.00"
                                                   << "结算单位代码“NOSUCH”不存在，请重新选择结算单位！没有保存。" << "";
        // 12.345 lies halfway between two cents and is rounded up to 12.35. The box has to show
        // 12.35 after saving, so that the screen and the table agree.
        QTest::newRow("an amount finer than a cent") << "C001" << "12.345" << "保存成功!" << "12.35";
        QTest::newRow("a plain amount") << "C001" << "12.34" << "保存成功!" << "12.34";
    }
    void receiptEditorStoresWhatItShows()
    {
        QFETCH(QString, party);
        QFETCH(QString, typed);
        QFETCH(QString, said);
        QFETCH(QString, stored);
        const int before = feeCount(QStringLiteral("SELECT count(*) FROM bus_income"));
        test::MessageRecorder messages;
        frmExpenseAmortizeIncome editor(frmExpenseAmortizeIncome::Editor);
        editor.cboIncomeType->setCurrentText(QStringLiteral("收入"));
        editor.txtBalanceCoNo->setText(party);
        editor.cboCurrID->setCurrentText(QStringLiteral("CNY"));
        editor.txtIncomeAmount->setText(typed);
        // An empty stored value means that Confirm has to fail. The whole list of messages is
        // compared next, so a second box, such as an error followed by a success, would be
        // noticed.
        QCOMPARE(editor.Confirm(), !stored.isEmpty());
        QCOMPARE(messages.texts(), QStringList{said});
        if (stored.isEmpty()) {
            QCOMPARE(feeCount(QStringLiteral("SELECT count(*) FROM bus_income")), before);
            // After a refusal the amount stays exactly as typed: nothing was stored, so there is
            // no stored form to show.
            QCOMPARE(editor.txtIncomeAmount->text(), typed);
            return;
        }
        QCOMPARE(feeValue(QStringLiteral("SELECT incomeamount::numeric(19,2)::text FROM bus_income WHERE aid = ?::integer"),
                          {editor.txtAID->text()}),
                 stored);
        // Commas are taken out before parsing, as the box may group thousands. Both sides are
        // compared as numbers, so the number of decimals shown plays no part.
        QCOMPARE(Decimal::parse(editor.txtIncomeAmount->text().remove(u',')), Decimal::parse(stored));
    }

    // A party name that matches nothing lists nothing, never every party.
    void unknownPartyListsNothing()
    {
        test::MessageRecorder messages;
        frmExpenseAmortizeSearch s;
        s.type1 = 5;
        s.strInput = QStringLiteral("没有这个单位");
        s.start();
        QCOMPARE(s.Grid1->MaxRows(), 0);
        QVERIFY(messages.lastText().startsWith(QStringLiteral("结算单位不存在")));
        // The counter-check: the same steps with a real name have to find fees. Without it, a
        // search that never lists anything would pass the first half.
        frmExpenseAmortizeSearch known;
        known.type1 = 5;
        known.strInput = QStringLiteral("上海远航国际贸易有限公司");
        known.start();
        QVERIFY(known.Grid1->MaxRows() > 0);
    }

    // The debtor list converts at today's rate and counts CNY as itself,
    // each fee in cents, then added.
    void debtorList()
    {
        frmExpenseAmortizeCo co;
        co.bInOrOut = 0;
        QVERIFY(co.Refresh());
        QVERIFY(co.GRID1->MaxRows() >= 1);
        // The expected amount is worked out by the database at run time, because earlier tests
        // change which fees are open. Each fee is rounded before the sum, and the conditions are
        // audited, not deleted, not special and not fully written off.
        const QString open = feeValue(QStringLiteral(
            "SELECT to_char(sum(round((expensesum - apportionamount) * CASE WHEN expensecurrid = 'CNY' THEN 1 ELSE 7.1234 END, 2)),"
            " 'FM999999990.00') FROM bus_expense WHERE balanceunitid = 'C001' AND binorout = 0 AND bdelflag = 0 "
            "AND bauditing = 1 AND bspecial = 0 AND expensesum > apportionamount"));
        int row = 0;
        for (int r = 1; r <= co.GRID1->MaxRows(); ++r)
            if (cellOf(co.GRID1, r, QStringLiteral("单位代码")) == u"C001")
                row = r;
        QVERIFY(row > 0);
        QCOMPARE(cellOf(co.GRID1, row, QStringLiteral("拖欠金额")), open);
        // Two fees of USD 0.05: 0.36 each in yuan, 0.72 together (not 0.71).
        for (const char *id : {"WD1", "WD2"}) {
            fees::bus_expense f = test::newFee(QString::fromLatin1(id), QStringLiteral("J1"), QStringLiteral("USD"),
                                               QStringLiteral("0.05"));
            f.setBalanceUnitID(QStringLiteral("C0D"));
            QVERIFY2(f.ObjToDb(f), qPrintable(f.lastError().message));
        }
        QVERIFY(feeExec(QStringLiteral("UPDATE bus_expense SET bauditing = 1 WHERE expenseid IN ('WD1', 'WD2')")));
        QVERIFY(co.Refresh());
        row = 0;
        for (int r = 1; r <= co.GRID1->MaxRows(); ++r)
            if (cellOf(co.GRID1, r, QStringLiteral("单位代码")) == u"C0D")
                row = r;
        QVERIFY(row > 0);
        QCOMPARE(cellOf(co.GRID1, row, QStringLiteral("拖欠金额")), QStringLiteral("0.72"));
    }

    // The fee history shows only live lines; a marked line is cancelled.
    void feeHistoryCancel()
    {
        test::MessageRecorder messages;
        frmExpenseAmortize w;
        // W1 is open again, since voiding its receipt cancelled its line. Two lines now exist for
        // it in time, one cancelled and one live, so the single row expected in Grid2 shows that
        // the cancelled one is left out.
        prepare(w, QStringLiteral("'W1'"));
        w.showReceiptDialog = [](frmExpenseAmortizeIncome &d) { QVERIFY(d.Confirm()); };
        // An offered receipt is not taken: a new one is made.
        w.showReceiptPicker = [](frmIncome &) {};
        QVERIFY(w.Run());
        frmAmortizeHistory1 h;
        h.showFee(QStringLiteral("W1"));
        QCOMPARE(h.Grid1->MaxRows(), 1);
        QCOMPARE(h.Grid2->MaxRows(), 1);
        // The line as the write-off stored it, in the grid's own columns.
        QCOMPARE(h.Grid2->MaxCols(), 14);
        // Column 1 of the lower grid is the mark. It starts empty, so a user has to choose a line
        // before it can be cancelled.
        QCOMPARE(h.Grid2->GetText(1, 1), QString());
        QCOMPARE(cellOf(h.Grid2, 1, QStringLiteral("费用号")), QStringLiteral("W1"));
        QCOMPARE(cellOf(h.Grid2, 1, QStringLiteral("费用核销金额")), QStringLiteral("100.00"));
        QCOMPARE(cellOf(h.Grid2, 1, QStringLiteral("删除标志")), QStringLiteral("0"));
        QCOMPARE(cellOf(h.Grid2, 1, QStringLiteral("内部编码")),
                 feeValue(QStringLiteral("SELECT aid::text FROM bus_apportion WHERE expenseid = 'W1' AND delflag = 0")));
        QCOMPARE(cellOf(h.Grid2, 1, QStringLiteral("核销日期")),
                 feeValue(QStringLiteral("SELECT apportiondate::date::text FROM bus_apportion WHERE expenseid = 'W1'")));
        messages.clear();
        // With no line marked, CancelMarked returns 0 and changes nothing. The return value is the
        // number of lines cancelled, which is 1 after the mark is set.
        QCOMPARE(h.CancelMarked(), 0);
        QCOMPARE(feeSum(QStringLiteral("W1")), QStringLiteral("100.00"));
        h.Grid2->SetText(1, 1, QStringLiteral("1"));
        QCOMPARE(h.CancelMarked(), 1);
        QCOMPARE(messages.lastText(), QStringLiteral("取消核销完成！"));
        QCOMPARE(h.Grid2->MaxRows(), 0);
        QCOMPARE(feeSum(QStringLiteral("W1")), QStringLiteral("0.00"));
        verifyInvariants();
    }

    // 执行核销 offers the party's live receipts of the run's currency with
    // money left before a new one; the one picked pays the run.
    void runOffersOpenReceipts()
    {
        test::MessageRecorder messages;
        // Returns the new receipt's number, or an empty text if saving failed, which the callers
        // check. A void receipt is saved live first and then marked by a direct update, so it
        // differs from the others in delflag alone.
        const auto receipt = [](const QString &party, const QString &currency, const QString &amount, bool voided) {
            const QString aid = test::saveReceipt(party, currency, amount);
            if (!aid.isEmpty() && voided)
                feeExec(QStringLiteral("UPDATE bus_income SET delflag = 1 WHERE aid = ?::integer"), {aid});
            return aid;
        };
        // Four receipts of the same party, of which two may be offered: 500 CNY and 10 CNY. The
        // one in USD fails on its currency and the third on being void. V1 costs 80.00, so the one
        // of 500 alone can pay it.
        const QString mine = receipt(QStringLiteral("C009"), QStringLiteral("CNY"), QStringLiteral("500"), false);
        QVERIFY(!mine.isEmpty());
        QVERIFY(!receipt(QStringLiteral("C009"), QStringLiteral("USD"), QStringLiteral("500"), false).isEmpty());
        QVERIFY(!receipt(QStringLiteral("C009"), QStringLiteral("CNY"), QStringLiteral("500"), true).isEmpty());
        // Money left, but too little for this run: listed, refused if picked.
        const QString small = receipt(QStringLiteral("C009"), QStringLiteral("CNY"), QStringLiteral("10"), false);
        QVERIFY(!small.isEmpty());
        frmExpenseAmortize w;
        w.setFilterKind(1);
        w.txtBalanceCoID->setText(QStringLiteral("C009"));
        w.cboCurrID->setCurrentText(QStringLiteral("CNY"));
        QVERIFY(w.loadFees(QStringLiteral("'V1'")));
        QStringList offered;
        w.showReceiptPicker = [&](frmIncome &p) {
            for (int r = 1; r <= p.GRID1->MaxRows(); ++r)
                offered << cellOf(p.GRID1, r, QStringLiteral("收付编号"));
            // The first row is picked, and the dialog then has to hold the 500 CNY receipt. This
            // relies on the order of the list, which the comparison with offered checks as well,
            // as that list is not sorted.
            p.GRID1->setActiveCell(1, 1);
            p.Pick();
        };
        w.showReceiptDialog = [&](frmExpenseAmortizeIncome &d) {
            QCOMPARE(d.txtAID->text(), mine);
            QVERIFY(d.Confirm());
        };
        const int receipts = feeCount(QStringLiteral("SELECT count(*) FROM bus_income"));
        // The question counts the receipts enough for the run.
        QVERIFY(w.Run());
        // The question says 1 although the picker lists two, since 10 CNY can't cover 80.00. A
        // count of 2 would promise the user a receipt that is refused when picked.
        QVERIFY2(messages.texts().filter(QStringLiteral("该结算单位有 1 笔尚有余额的CNY收支记录")).size() == 1,
                 qPrintable(messages.texts().join('|')));
        // Only the party's live receipts of the run's type and currency.
        QCOMPARE(offered, (QStringList{mine, small}));
        // The number of receipts is unchanged: the run was paid from the one picked. Its
        // written-off sum rises to 80.00, which leaves 420.00 for other fees.
        QCOMPARE(feeCount(QStringLiteral("SELECT count(*) FROM bus_income")), receipts);
        QCOMPARE(feeValue(QStringLiteral("SELECT apportionamount::numeric(19,2)::text FROM bus_income WHERE aid = ?::integer"),
                          {mine}),
                 QStringLiteral("80.00"));
        QCOMPARE(feeSum(QStringLiteral("V1")), QStringLiteral("80.00"));
        verifyInvariants();

        // 取消核销 asks first: No keeps the line.
        frmAmortizeHistory1 h;
        h.showFee(QStringLiteral("V1"));
        QCOMPARE(h.Grid2->MaxRows(), 1);
        h.Grid2->SetText(1, 1, QStringLiteral("1"));
        messages.clear();
        // The answer is queued before the call because the question is asked inside it. With No,
        // CancelMarked returns 0, just as it does with nothing marked, so the buttons of the first
        // message are checked to prove that the question was asked.
        messages.queueAnswer(ui::Answer::No);
        QCOMPARE(h.CancelMarked(), 0);
        QCOMPARE(messages.messages().first().buttons, ui::Buttons::YesNo);
        QCOMPARE(feeSum(QStringLiteral("V1")), QStringLiteral("80.00"));
        frmAmortizeHistory2 h2(mine);
        QVERIFY(h2.Load());
        h2.Grid1->setActiveCell(1, 1);
        messages.queueAnswer(ui::Answer::No);
        QVERIFY(!h2.CancelCurrent());
        QCOMPARE(feeSum(QStringLiteral("V1")), QStringLiteral("80.00"));
    }

    // Receipts: opening and saving need the receipt right, voiding its own;
    // a written-off receipt keeps its party, type and currency, a void one
    // is not rewritten. Each refusal leaves the stored receipt as it was.
    void receiptRights_data()
    {
        QTest::addColumn<QString>("who");
        QTest::addColumn<QString>("what");
        QTest::addColumn<QString>("message");
        // The reader rows try the three actions on a receipt that the same user is allowed to
        // find. The admin rows have the right, so their refusals come from the state of the
        // receipt and not from the user.
        QTest::newRow("search-only user opens") << "reader" << "open" << core::kNoRightText;
        QTest::newRow("search-only user saves") << "reader" << "save" << core::kNoRightText;
        QTest::newRow("search-only user voids") << "reader" << "void" << core::kNoRightText;
        QTest::newRow("written-off receipt to another currency")
            << "admin" << "currency" << "该笔收支已有核销记录，不能修改结算单位、收支类型或币种！";
        QTest::newRow("written-off receipt to another party")
            << "admin" << "party" << "该笔收支已有核销记录，不能修改结算单位、收支类型或币种！";
        QTest::newRow("void receipt") << "admin" << "void-edit" << "该笔收支已经作废，不能修改！";
    }
    void receiptRights()
    {
        QCOMPARE(feeValue(QStringLiteral("SELECT currid FROM bus_income WHERE aid = (SELECT min(bus_aid) FROM bus_apportion "
                                         "WHERE delflag = 0)")),
                 QStringLiteral("CNY"));
        QFETCH(QString, who);
        QFETCH(QString, what);
        QFETCH(QString, message);
        test::MessageRecorder messages;
        // A CNY receipt with a live write-off line.
        QString aid = feeValue(QStringLiteral("SELECT min(bus_aid)::text FROM bus_apportion WHERE delflag = 0"));
        QVERIFY(!aid.isEmpty());
        if (what == u"void-edit") {
            // A receipt of its own, voided.
            Bus_Income r;
            r.setIncomeType(QStringLiteral("收入"));
            r.setBalanceCoID(QStringLiteral("C009"));
            r.setCurrID(QStringLiteral("CNY"));
            r.setIncomeAmount(QStringLiteral("70"));
            r.setOccurDate(QDate::currentDate().toString(Qt::ISODate));
            QVERIFY2(r.ObjToDb(r), qPrintable(r.lastError().message));
            aid = r.AID();
            QVERIFY(feeExec(QStringLiteral("UPDATE bus_income SET delflag = 1 WHERE aid = ?::integer"), {aid}));
        }
        // The whole record as one text. Comparing it at the end catches a change in any column,
        // also one that the refused action had no reason to touch.
        const QString before = feeValue(QStringLiteral("SELECT row(b.*)::text FROM bus_income b WHERE aid = ?::integer"), {aid});
        if (who == u"reader") {
            // The right belongs to role 43, and the user's rolecode carries that number with a
            // semicolon. Both inserts tolerate existing rows, because this block runs once for
            // each of the three reader rows.
            QVERIFY(feeExec(QStringLiteral("INSERT INTO inf_role_mode (rolecodeid, modecode, cmdcode, yx) VALUES "
                                           "(43, '00070030', ';F1', 1) ON CONFLICT DO NOTHING")));
            QVERIFY(feeExec(QStringLiteral("INSERT INTO inf_user (userid, cname, rolecode, depid, nullity) VALUES "
                                           "('U_RCPT', '收支查询', '43;', '01', 1) ON CONFLICT DO NOTHING")));
            core::editLogin().userId = QStringLiteral("U_RCPT");
            core::editLogin().userName = QStringLiteral("收支查询");
            core::ResetRightsCache();
        }
        // No check stands between the change of user and this guard, so no early return can leave
        // the reader logged in for the later tests. For the admin rows it sets the values that are
        // already there.
        auto restore = qScopeGuard([] {
            core::editLogin().userId = QStringLiteral("ADMIN");
            core::editLogin().userName = QStringLiteral("系统管理员");
            core::ResetRightsCache();
        });
        frmIncome list(frmIncome::List);
        // The void receipt is listed only with this box ticked. Without it the search for its row
        // below would fail before the edit is tried.
        list.chkDelFlag->setChecked(what == u"void-edit");
        QVERIFY(list.Search());
        int row = 0;
        for (int r = 1; r <= list.GRID1->MaxRows(); ++r)
            if (cellOf(list.GRID1, r, QStringLiteral("收付编号")) == aid)
                row = r;
        QVERIFY(row > 0);
        list.GRID1->setActiveCell(1, row);
        if (what == u"open") {
            list.ViewReceipt();
            // The editor would be a child of the list window. Looking for one shows that the
            // refusal came before a window was made, and not merely that a message appeared.
            QVERIFY(list.findChildren<frmExpenseAmortizeIncome *>().isEmpty());
        } else if (what == u"void") {
            QVERIFY(!list.VoidReceipt());
        } else {
            frmExpenseAmortizeIncome editor(frmExpenseAmortizeIncome::Editor);
            // Loading here works for admin in all three edit cases, also for the void receipt, so
            // the refusal has to come from Confirm.
            QVERIFY(editor.load(aid));
            if (what == u"currency")
                editor.cboCurrID->setCurrentText(QStringLiteral("USD"));
            else if (what == u"party")
                editor.txtBalanceCoNo->setText(QStringLiteral("C009"));
            else
                editor.txtRemark->setPlainText(QStringLiteral("改写"));
            QVERIFY(!editor.Confirm());
        }
        QVERIFY2(messages.texts().contains(message), qPrintable(messages.texts().join('|')));
        QVERIFY(!messages.texts().contains(QStringLiteral("保存成功!")));
        QCOMPARE(feeValue(QStringLiteral("SELECT row(b.*)::text FROM bus_income b WHERE aid = ?::integer"), {aid}), before);
    }

    // The fee history's own boxes: type, currency, invoice, party (by the
    // code its box holds, or a name alone) and amount range; a range that is
    // not a number lists nothing and says so.
    void feeHistoryBoxes_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("value2");
        QTest::addColumn<QStringList>("fees");
        QTest::addColumn<QString>("message");
        // The job box is set to J9 in all these cases, so the lists are subsets of V1, V2 and V3,
        // and each row tests one more box on top of the job. value2 is used for the upper end of
        // the amount range only.
        QTest::newRow("fee type") << "type" << "海运费" << "" << QStringList{"V1", "V2", "V3"} << "";
        QTest::newRow("currency") << "currency" << "USD" << "" << QStringList{"V2"} << "";
        QTest::newRow("invoice") << "invoice" << "INV-9" << "" << QStringList{"V3"} << "";
        QTest::newRow("party code") << "code" << "C009" << "" << QStringList{"V1", "V2"} << "";
        QTest::newRow("party name alone") << "name" << "青岛九号物流有限公司" << "" << QStringList{"V1", "V2"} << "";
        QTest::newRow("unknown party name") << "name" << "没有这个单位" << "" << QStringList{} << "结算单位不存在：没有这个单位";
        QTest::newRow("amount range") << "amount" << "60" << "90" << QStringList{"V1"} << "";
        QTest::newRow("amount not a number") << "amount" << "6x" << "" << QStringList{} << "金额范围必须是数字！";
    }
    void feeHistoryBoxes()
    {
        QFETCH(QString, box);
        QFETCH(QString, value);
        QFETCH(QString, value2);
        QFETCH(QStringList, fees);
        QFETCH(QString, message);
        test::MessageRecorder messages;
        frmAmortizeHistory1 h;
        h.TxtConsignCode->setText(QStringLiteral("J9"));
        // A range of a hundred years takes the date out of the question, so a missing fee can be
        // blamed on the box under test.
        h.dtStart->setDate(QDate(2000, 1, 1));
        h.dtEnd->setDate(QDate(2100, 1, 1));
        if (box == u"type")
            h.cboExpenseTypeID->setCurrentText(value);
        else if (box == u"currency")
            h.cboExpenseCurrID->setCurrentText(value);
        else if (box == u"invoice")
            h.txtInvoiceNumber->setText(value);
        else if (box == u"code")
            h.txtBalanceCoID->setText(value);
        else if (box == u"name")
            h.txtBalanceCo->setText(value);
        else {
            h.txtmnStart->setText(value);
            h.txtmnEnd->setText(value2);
        }
        // Confirms that the type box took the text, and that it is empty in the other cases. A
        // type chosen in advance would narrow the search without the test asking for it.
        QCOMPARE(h.cboExpenseTypeID->currentText(), box == u"type" ? value : QString());
        // The load returns false exactly when a message is expected. In the good cases the message
        // is an empty text, so the next line also proves that nothing was said.
        QCOMPARE(h.CmdLoad_Bus_Expense(), message.isEmpty());
        QCOMPARE(messages.lastText(), message);
        QStringList found;
        // Column 3 is the fee number, the third value in the expected list of feeHistoryList.
        for (int r = 1; r <= h.Grid1->MaxRows(); ++r)
            found << h.Grid1->GetText(3, r);
        found.sort();
        QCOMPARE(found, fees);
    }

    // The fee search's conditions, each bound.
    void feeSearchConditions_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("value2");
        QTest::addColumn<QStringList>("fees");
        // Of the fees whose number begins with W, 300.00 alone lies between 290 and 310. The job
        // range J2 to J3 leaves them all out, since they are on J1.
        QTest::newRow("amount range") << "amount" << "290" << "310" << QStringList{"W3"};
        QTest::newRow("job range without the job") << "jobs" << "J2" << "J3" << QStringList{};
        // The quote is part of the value, so no fee matches and the search still succeeds. If the
        // text were pasted into the SQL, it would end the string early and Search would fail.
        QTest::newRow("fee number with a quote") << "fee" << "W3'" << "" << QStringList{};
        QTest::newRow("fee number") << "fee" << "W3" << "" << QStringList{"W3"};
    }
    void feeSearchConditions()
    {
        QFETCH(QString, box);
        QFETCH(QString, value);
        QFETCH(QString, value2);
        QFETCH(QStringList, fees);
        frmExpenseAmortizeSearch s;
        if (box == u"amount") {
            s.txtExpenseSum1->setText(value);
            s.txtExpenseSum2->setText(value2);
        } else if (box == u"jobs") {
            s.TxtConsignCode1->setText(value);
            s.TxtConsignCode2->setText(value2);
        } else {
            s.txtExpenseID->setText(value);
        }
        QVERIFY(s.Search());
        QStringList found;
        for (int r = 1; r <= s.Grid1->MaxRows(); ++r)
            found << cellOf(s.Grid1, r, QStringLiteral("费用号"));
        // Fees with other numbers may match as well, such as those from the shared fixture, and
        // are dropped so that the expected list can name the W fees alone.
        found.removeIf([](const QString &f) { return !f.startsWith(u'W'); });
        QCOMPARE(found, fees);
    }

    // The fee history's list: the search's conditions over live fees, whole
    // days (a fee late on the last day is in), each value as the fee has it;
    // one fee by number shows a deleted fee too.
    void feeHistoryList_data()
    {
        QTest::addColumn<QString>("job");
        QTest::addColumn<QString>("fee");
        QTest::addColumn<int>("side"); // 0 both, 1 income, 2 expense
        QTest::addColumn<bool>("oneFee");
        QTest::addColumn<QStringList>("fees");
        QTest::newRow("job, both sides") << "J2" << "" << 0 << false << QStringList{"H1", "H2"};
        QTest::newRow("income") << "J2" << "" << 1 << false << QStringList{"H1"};
        QTest::newRow("expense") << "J2" << "" << 2 << false << QStringList{"H2"};
        QTest::newRow("fee number") << "" << "H2" << 0 << false << QStringList{"H2"};
        QTest::newRow("deleted fee not searched") << "" << "H4" << 0 << false << QStringList{};
        QTest::newRow("job with a quote") << "J2'" << "" << 0 << false << QStringList{};
        QTest::newRow("one fee, deleted too") << "" << "H4" << 0 << true << QStringList{"H4"};
    }
    void feeHistoryList()
    {
        QFETCH(QString, job);
        QFETCH(QString, fee);
        QFETCH(int, side);
        QFETCH(bool, oneFee);
        QFETCH(QStringList, fees);
        // The four fees are made by the first data row that runs and kept for the rest. Testing
        // for H1 also lets one row be run alone.
        if (feeCount(QStringLiteral("SELECT count(*) FROM bus_expense WHERE expenseid = 'H1'")) == 0) {
            for (const char *id : {"H1", "H2", "H3", "H4"}) {
                fees::bus_expense f = test::newFee(QString::fromLatin1(id), QStringLiteral("J2"));
                QVERIFY2(f.ObjToDb(f), qPrintable(f.lastError().message));
            }
            // The dates lie on the edges of the range 1 to 30 November. H1 at 14:30 on the last
            // day has to be in, which a comparison with midnight of that day would miss; H2 at the
            // first midnight is in; H3 at midnight of 1 December is out. H4 is inside the range
            // but deleted.
            QVERIFY(feeExec(QStringLiteral(
                "UPDATE bus_expense SET occurdate = CASE expenseid WHEN 'H1' THEN timestamp '2026-11-30 14:30:00'"
                " WHEN 'H2' THEN timestamp '2026-11-01 00:00:00' WHEN 'H3' THEN timestamp '2026-12-01 00:00:00'"
                " ELSE timestamp '2026-11-15 09:00:00' END, binorout = CASE expenseid WHEN 'H2' THEN 1 ELSE 0 END,"
                " bdelflag = CASE expenseid WHEN 'H4' THEN 1 ELSE 0 END WHERE expenseid LIKE 'H_'")));
        }
        test::MessageRecorder messages;
        frmAmortizeHistory1 h;
        if (oneFee) {
            h.showFee(fee);
        } else {
            h.TxtConsignCode->setText(job);
            h.txtExpenseID->setText(fee);
            h.dtStart->setDate(QDate(2026, 11, 1));
            h.dtEnd->setDate(QDate(2026, 11, 30));
            // Side 0 leaves both boxes off, and the list then holds both directions. A side of 1
            // or 2 ticks just one of them.
            h.Check1->setChecked(side == 1);
            h.Check2->setChecked(side == 2);
            QVERIFY(h.CmdLoad_Bus_Expense());
        }
        QVERIFY(messages.isEmpty());
        QStringList found;
        for (int r = 1; r <= h.Grid1->MaxRows(); ++r)
            found << h.Grid1->GetText(3, r);
        // Not sorted before comparing, unlike in feeHistoryBoxes, so the order H1 then H2 is part
        // of the check.
        QCOMPARE(found, fees);
        if (fees.isEmpty())
            return;
        fees::bus_expense stored;
        fees::bus_expense::Collection coll;
        fees::FeeFilter f;
        f.feeNumber = fees.front();
        // Reads the same fee through its record class, as a second way to the values that the grid
        // shows. The number has to give exactly one fee, also for the deleted H4.
        QVERIFY(stored.Getbus_expense(coll, f) && coll.count() == 1);
        const fees::bus_expense &e = coll[0];
        // One entry for each grid column, in order, so a shifted, missing or extra column fails
        // the comparison. Most are the record's own values; fee type, operator and direction are
        // shown as words, and so the words are expected here.
        const QStringList expected{e.ValidateFlag(), e.bAuditing(), e.ExpenseID(), e.ConsignCode(), e.ConsignID(),
                                   e.BalanceUnitName(), e.BalanceType(), e.PayUnitName(), QStringLiteral("海运费"),
                                   e.Credit(), e.ExpenseCurrID(), e.MeasureUnitID(), e.Amount(), e.UnitPrice(),
                                   e.ExpenseSum(), e.CommisionProportion(), e.Commision(), e.OccurDate(),
                                   e.OperateDate(), QStringLiteral("系统管理员"), e.InvoiceNumber(), e.InvoiceRemark(),
                                   e.ExpenseRemark(), e.BDelFlag(),
                                   e.bInOrOut() == u"0" ? QStringLiteral("应收") : QStringLiteral("应付"),
                                   e.AccountID(), e.Validator(), e.Validatedate(), e.ApportionAmount()};
        QStringList shown;
        for (int c = 1; c <= h.Grid1->MaxCols(); ++c)
            shown << h.Grid1->GetText(c, 1);
        // Money shows with its cents, as every list shows it ("100.00").
        QStringList withCents = expected;
        // Row 0 of the grid is the heading, which decides whether a column holds money. The list
        // counts from 0 and the grid from 1, hence c - 1, and the size is checked too, because the
        // grid might have more columns than the list has entries.
        for (int c = 1; c <= h.Grid1->MaxCols() && c <= withCents.size(); ++c)
            if (grid::IsMoneyCaption(h.Grid1->GetText(c, 0))) {
                // scratch and text are named locals, so both are still alive while fromUtf8 copies
                // what PriceText returns.
                QByteArray scratch;
                const QByteArray text = withCents[c - 1].toUtf8();
                withCents[c - 1] = QString::fromUtf8(spread::PriceText(text, scratch));
            }
        QCOMPARE(shown, withCents);
    }

    // Another party's receipt picked in the run's dialog: the question names
    // every fee that is not that party's; No writes nothing, Yes runs.
    void pickedReceiptOfAnotherPartyAsks()
    {
        saveFee(QStringLiteral("W5"), QStringLiteral("CNY"), QStringLiteral("100.00"));
        QVERIFY(feeExec(QStringLiteral("UPDATE bus_expense SET bauditing = 1 WHERE expenseid = 'W5'")));
        const QString other = test::saveReceipt(QStringLiteral("C009"), QStringLiteral("CNY"), QStringLiteral("500"));
        QVERIFY(!other.isEmpty());
        // No comes first and Yes second, and the order counts: after Yes, W5 has a line on this
        // receipt, and the count of 0 expected for No would fail. Window and recorder are new in
        // each pass, so no message or answer carries over.
        for (const bool yes : {false, true}) {
            test::MessageRecorder messages;
            frmExpenseAmortize w;
            prepare(w, QStringLiteral("'W5'"));
            const int rate = w.Grid1->columnOfField(QStringLiteral("汇率"));
            const int actual = w.Grid1->columnOfField(QStringLiteral("实际金额"));
            w.Grid1->SetText(rate, 1, QStringLiteral("1"));
            // 40.00 of 100.00 is a partial payment, well within the receipt's 500, so neither the
            // amount nor the money left can be the reason for a question or a refusal.
            w.Grid1->SetText(actual, 1, QStringLiteral("40.00"));
            w.showReceiptPicker = [](frmIncome &) {};
            bool confirmed = false;
            QString shownParty;
            w.showReceiptDialog = [&](frmExpenseAmortizeIncome &d) {
                QVERIFY(d.pickReceipt(other));
                shownParty = d.txtBalanceCoNo->text();
                QVERIFY(d.txtBalanceCoNo->isReadOnly());
                // Queued just before Confirm and not before Run, because the run may ask about
                // open receipts first and that question would use up the answer.
                messages.queueAnswer(yes ? ui::Answer::Yes : ui::Answer::No);
                confirmed = d.Confirm();
            };
            const int lines = feeCount(QStringLiteral("SELECT count(*) FROM bus_apportion WHERE delflag = 0"));
            QCOMPARE(w.Run(), yes);
            QCOMPARE(confirmed, yes);
            QCOMPARE(shownParty, QStringLiteral("C009"));
            const QStringList asked = messages.texts().filter(QStringLiteral("以下费用属于其他结算单位"));
            QCOMPARE(asked.size(), 1);
            QVERIFY(asked.front().contains(QStringLiteral("C009")));
            QVERIFY(asked.front().contains(QStringLiteral("W5")));
            QCOMPARE(feeCount(QStringLiteral("SELECT count(*) FROM bus_apportion WHERE delflag = 0")), lines + (yes ? 1 : 0));
            // The total number of live lines shows that exactly one was added; this second count
            // shows that it joins W5 to the receipt picked and not to a new one.
            QCOMPARE(feeCount(QStringLiteral("SELECT count(*) FROM bus_apportion WHERE delflag = 0 AND expenseid = 'W5'"
                                             " AND bus_aid = ?::integer"),
                              {other}),
                     yes ? 1 : 0);
            verifyInvariants();
        }
    }

    // A run that netted a credit against a receivable: cancelling the
    // receivable's line alone would leave the receipt with the credit
    // only; refused in the program's words, the lines kept.
    void cancelRefusedInTheProgramsWords()
    {
        saveFee(QStringLiteral("W6"), QStringLiteral("CNY"), QStringLiteral("171.00"));
        saveFee(QStringLiteral("W7"), QStringLiteral("CNY"), QStringLiteral("-100.00"));
        QVERIFY(feeExec(QStringLiteral("UPDATE bus_expense SET bauditing = 1 WHERE expenseid IN ('W6', 'W7')")));
        test::MessageRecorder messages;
        frmExpenseAmortize w;
        prepare(w, QStringLiteral("'W6','W7'"));
        QCOMPARE(w.Grid1->MaxRows(), 2);
        const int rate = w.Grid1->columnOfField(QStringLiteral("汇率"));
        const int actual = w.Grid1->columnOfField(QStringLiteral("实际金额"));
        for (int r = 1; r <= 2; ++r) {
            w.Grid1->SetText(rate, r, QStringLiteral("1"));
            // Each row is paid in full with its own sign, so the run comes to 171.00 - 100.00 =
            // 71.00, the amount of the receipt made for it.
            w.Grid1->SetText(actual, r, cellOf(w.Grid1, r, QStringLiteral("费用号")) == u"W6" ? QStringLiteral("171.00")
                                                                                             : QStringLiteral("-100.00"));
        }
        w.showReceiptPicker = [](frmIncome &) {};
        w.showReceiptDialog = [&](frmExpenseAmortizeIncome &d) { QVERIFY(d.Confirm()); };
        QVERIFY2(w.Run(), qPrintable(messages.texts().join(u'|')));
        const QString receipt = feeValue(QStringLiteral("SELECT max(aid)::text FROM bus_income"));
        QCOMPARE(feeValue(QStringLiteral("SELECT incomeamount::numeric(19,2)::text FROM bus_income WHERE aid = ?::integer"), {receipt}),
                 QStringLiteral("71.00"));
        frmAmortizeHistory2 h(receipt);
        QVERIFY(h.Load());
        int w6 = 0;
        for (int r = 1; r <= h.Grid1->MaxRows(); ++r)
            if (cellOf(h.Grid1, r, QStringLiteral("费用号")) == u"W6")
                w6 = r;
        QVERIFY(w6 > 0);
        h.Grid1->setActiveCell(1, w6);
        messages.clear();
        // Taking away 171.00 would leave -100.00 on a receipt of 71.00, which is outside the range
        // from 0 to its amount. The message has to give both numbers, so the user can see why this
        // line can't go alone.
        QVERIFY(!h.CancelCurrent());
        const QString said = messages.texts().join(u'|');
        QVERIFY2(said.contains(QStringLiteral("取消后，收付编号 %1 余下的核销合计为 -100.00，超出其金额 71.00 的范围").arg(receipt)),
                 qPrintable(said));
        QVERIFY(!said.contains(QStringLiteral("超过其金额")));
        QVERIFY(!said.contains(QStringLiteral("取消核销完成")));
        // Both sums stay as the run left them. The refusal must not keep half of the cancel, such
        // as a line marked as cancelled with the fee's sum unchanged, which verifyInvariants would
        // report.
        QCOMPARE(feeSum(QStringLiteral("W6")), QStringLiteral("171.00"));
        QCOMPARE(feeSum(QStringLiteral("W7")), QStringLiteral("-100.00"));
        verifyInvariants();
    }

    // The fee search says why it lists nothing when the fees it finds wait
    // for the finance audit; a search that finds nothing at all says nothing.
    void feeSearchSaysUnaudited()
    {
        saveFee(QStringLiteral("W8"), QStringLiteral("CNY"), QStringLiteral("60.00"));
        // The flag is set to 0 outright, so the test does not depend on what a newly saved fee
        // starts with.
        QVERIFY(feeExec(QStringLiteral("UPDATE bus_expense SET bauditing = 0 WHERE expenseid = 'W8'")));
        test::MessageRecorder messages;
        frmExpenseAmortizeSearch s;
        s.txtExpenseID->setText(QStringLiteral("W8"));
        // Search returns true although the list is empty: finding nothing to show is no failure.
        // The message alone tells the two cases apart, one for W8 and none for a number that does
        // not exist.
        QVERIFY(s.Search());
        QCOMPARE(s.Grid1->MaxRows(), 0);
        QCOMPARE(messages.count(), 1);
        QVERIFY2(messages.lastText().contains(QStringLiteral("符合条件的 1 笔费用尚未财务审核")), qPrintable(messages.lastText()));
        messages.clear();
        s.txtExpenseID->setText(QStringLiteral("NO-SUCH-FEE"));
        QVERIFY(s.Search());
        QCOMPARE(s.Grid1->MaxRows(), 0);
        QVERIFY(messages.isEmpty());
    }
};

// The test class is declared in this source file, so the code that moc generates for it has to be
// included below the class, where its full declaration is known.
VT_TEST_MAIN(TstWriteOff)
#include "tst_writeoff.moc"
