// Write-off records after the fact: the search's conditions (cancelled
// lines listed too), the record window's totals, a job's write-off summary
// and its sums, and the workbench's receipt-side calculation.
#include "tests/support/TestMain.h"
#include "client/core/LoginSession.h"
#include "client/settlement/WriteOffSearch.h"
#include "client/settlement/WriteOffWindows.h"
#include "platform/spread/SpreadGrid.h"
#include "tests/settlement/SettlementTestSupport.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/WidgetCheck.h"
#include "tests/support/TestDatabase.h"

#include "ui_FrmincomeSearch.h"
#include "ui_WriteOffConditions.h"
#include "ui_frmAmortizeHistory3.h"
#include "ui_frmConsignApportion.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

using namespace vt;
using namespace vt::settlement;
using test::feeExec;
using test::feeValue;


// Checks the windows that list, sum and recompute write-offs against one small set of fees.
// initTestCase writes off R1 and R2 for party C001 and R3 for C002 through the workbench itself,
// cancels R2's line and gives the lines fixed dates; the later cases read those same rows, so
// their expected figures rest on that setup. Qt Test runs the slots in the order they are
// declared, and workbenchReceiptSide adds another J1 fee to the shared database, so it has to stay
// behind jobSummary, whose J1 sums would otherwise change.
class TstWriteOffRecords : public QObject {
    Q_OBJECT

    static QString cellOf(spread::SpreadGrid *g, int row, const QString &field)
    {
        // GetText takes the column first and the row second. Finding the column by its field name
        // keeps the tests independent of the column order.
        return g->GetText(g->columnOfField(field), row);
    }
    static QStringList feesOf(spread::SpreadGrid *g)
    {
        // Sorted, so the grid's own row order does not matter and expected lists must be written
        // in sorted order. Repeats are kept, so a fee listed twice fails the comparison.
        QStringList out;
        for (int r = 1; r <= g->MaxRows(); ++r)
            out << cellOf(g, r, QStringLiteral("费用号")).trimmed();
        out.sort();
        return out;
    }
    static void saveFee(const QString &id, const QString &job, const QString &party, const QString &currency,
                        const QString &sum, const QString &direction)
    {
        // Direction "0" makes the fee a receivable and "1" a payable. Party and direction are set
        // on the object before ObjToDb, so the row is stored complete in one step.
        fees::bus_expense f = test::newFee(id, job, currency, sum);
        f.setBalanceUnitID(party);
        f.setbInOrOut(direction);
        // QVERIFY2 returns from this helper alone: the test is marked as failed, but the caller
        // goes on to its next line.
        QVERIFY2(f.ObjToDb(f), qPrintable(f.lastError().message));
    }
    // One run of the workbench over these fees of the party, paid in full.
    static void writeOff(const QString &party, const QString &fees)
    {
        // The fees argument is a list already in SQL quotes, such as 'R1','R2', and is handed to
        // loadFees as it stands.
        frmExpenseAmortize w;
        w.setFilterKind(1);
        w.txtBalanceCoID->setText(party);
        w.cboCurrID->setCurrentText(QStringLiteral("CNY"));
        QVERIFY(w.loadFees(fees));
        // Stands in for the modal receipt dialog and confirms it at once, so it must be set before
        // Run(), which would otherwise wait for a person.
        w.showReceiptDialog = [](frmExpenseAmortizeIncome &d) { QVERIFY(d.Confirm()); };
        QVERIFY(w.Run());
    }

private slots:
    void initTestCase()
    {
        // The steps below depend on their order: fees, rate, audit, write-off, cancelling, then
        // the dates. The dates come last because the write-off and the cancelling work on the same
        // lines.
        qRegisterMetaType<WriteOffColour>();
        test::MessageRecorder quiet;
        QVERIFY(test::connectFreshDatabase());
        QVERIFY(test::feeFixture());
        // ON CONFLICT DO NOTHING keeps a party the fixture has already stored instead of failing
        // on its key.
        QVERIFY(feeExec(QStringLiteral("INSERT INTO d_khzb (khbm, zwqc, ywqc) VALUES "
                                       "('C001', '上海远航国际贸易有限公司', 'SH YUANHANG'),"
                                       " ('C002', '宁波海联物流有限公司', 'NB HAILIAN') ON CONFLICT DO NOTHING")));
        saveFee(QStringLiteral("R1"), QStringLiteral("J1"), QStringLiteral("C001"), QStringLiteral("USD"),
                QStringLiteral("100.00"), QStringLiteral("0"));
        saveFee(QStringLiteral("R2"), QStringLiteral("J2"), QStringLiteral("C001"), QStringLiteral("CNY"),
                QStringLiteral("300.00"), QStringLiteral("0"));
        saveFee(QStringLiteral("R3"), QStringLiteral("J1"), QStringLiteral("C002"), QStringLiteral("CNY"),
                QStringLiteral("80.00"), QStringLiteral("0"));
        // A payable of J1 nothing was paid on.
        saveFee(QStringLiteral("R4"), QStringLiteral("J1"), QStringLiteral("C002"), QStringLiteral("CNY"),
                QStringLiteral("40.00"), QStringLiteral("1"));
        // The rate before the audit: an audited fee's money is frozen.
        QVERIFY(feeExec(QStringLiteral("UPDATE bus_expense SET rate = 7 WHERE expenseid = 'R1'")));
        // No WHERE, so every fee stored so far is audited, R4 too. Fees saved later, as R9 is,
        // need an audit of their own.
        QVERIFY(feeExec(QStringLiteral("UPDATE bus_expense SET bauditing = 1, bspecial = 0")));
        // One run serves one party, so R1 and R2 go together and R3 needs a second run. At rate 7
        // R1 counts as 100 x 7 = 700 CNY beside R2's 300.
        writeOff(QStringLiteral("C001"), QStringLiteral("'R1','R2'"));
        writeOff(QStringLiteral("C002"), QStringLiteral("'R3'"));
        // R2's line is cancelled through the receipt's history.
        const QString receipt = feeValue(QStringLiteral("SELECT bus_aid::text FROM bus_apportion WHERE expenseid = 'R2'"));
        // The history is opened by the receipt that R2's line belongs to, which the same run also
        // gave to R1.
        frmAmortizeHistory2 h(receipt);
        QVERIFY(h.Load());
        // CancelCurrent works on the active row, so R2's row has to be made active first;
        // otherwise R1's line could be the one cancelled.
        for (int r = 1; r <= h.Grid1->MaxRows(); ++r)
            if (cellOf(h.Grid1, r, QStringLiteral("费用号")) == u"R2")
                h.Grid1->setActiveCell(1, r);
        QVERIFY(h.CancelCurrent());
        // Fixed times replace the time of the test run so that the date rows have known answers.
        // R3 falls in the afternoon of 10 March, which a range ending at that day's midnight would
        // miss; all other lines fall on 9 March.
        QVERIFY(feeExec(QStringLiteral("UPDATE bus_apportion SET apportiondate = CASE WHEN expenseid = 'R3' "
                                       "THEN timestamp '2026-03-10 15:30' ELSE timestamp '2026-03-09 10:00' END")));
        // Run after the updates made directly by SQL, so that later cases do not start from
        // records that disagree with each other.
        const QStringList faults = test::settlementFaults();
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QStringLiteral("; "))));
    }

    // Each condition bound; a box whose value cannot be searched lists
    // nothing and says why.
    void searchConditions_data()
    {
        // box names the condition to fill, value and value2 what goes into it, fees what must be
        // listed. An empty refusal means the search must succeed, even if it lists nothing.
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("value2");
        QTest::addColumn<QStringList>("fees");
        QTest::addColumn<QString>("refusal");
        const QStringList all{"R1", "R2", "R3"};
        QTest::newRow("nothing: cancelled lines too") << "" << "" << "" << all << "";
        // R4 belongs to J1 as well, but it has no write-off line and so does not appear.
        QTest::newRow("job range") << "jobs" << "J1" << "J1" << QStringList{"R1", "R3"} << "";
        // With the first box empty the second is no upper bound: "2" is looked for inside the job
        // number and finds J2.
        QTest::newRow("one job box: contains") << "jobs" << "" << "2" << QStringList{"R2"} << "";
        QTest::newRow("party") << "party" << "C002" << "" << QStringList{"R3"} << "";
        QTest::newRow("fee number") << "fee" << "R1" << "" << QStringList{"R1"} << "";
        // The quote is part of the value, so no fee matches and the search still succeeds. Pasted
        // into the SQL text it would break the statement.
        QTest::newRow("fee number with a quote") << "fee" << "R1'" << "" << QStringList{} << "";
        // Taken as a LIKE wildcard, the percent sign would match any bill number instead of none.
        QTest::newRow("bill number wildcard taken literally") << "bill" << "%" << "" << QStringList{} << "";
        QTest::newRow("fee currency") << "currency" << "USD" << "" << QStringList{"R1"} << "";
        QTest::newRow("operator by name") << "operator" << "系统管理员" << "" << all << "";
        // An unknown name is a refusal with a message, not a successful search that finds nothing.
        QTest::newRow("unknown operator") << "operator" << "无此人" << "" << QStringList{} << "操作员不存在：无此人";
        // The range applies to the fee's own currency: R1 is found by its USD 100, while its 700
        // CNY would fall outside. R2 with 300 and R3 with 80 are out as well.
        QTest::newRow("amount range") << "amount" << "90" << "110" << QStringList{"R1"} << "";
        // R2's 300 is found although its line is cancelled. R1 stays out with 100, though its
        // value in CNY would pass 150.
        QTest::newRow("amount lower bound only") << "amount" << "150" << "" << QStringList{"R2"} << "";
        QTest::newRow("amount not a number") << "amount" << "abc" << "" << QStringList{}
                                             << "核销金额范围必须是数字：abc";
        // Both ends are the same day and still find R3 at 15:30, while the lines of 9 March at
        // 10:00 stay out.
        QTest::newRow("one day: not the day before") << "date" << "2026-03-10" << "2026-03-10" << QStringList{"R3"} << "";
        QTest::newRow("two days, the last whole") << "date" << "2026-03-09" << "2026-03-10" << all << "";
    }
    void searchConditions()
    {
        QFETCH(QString, box);
        QFETCH(QString, value);
        QFETCH(QString, value2);
        QFETCH(QStringList, fees);
        QFETCH(QString, refusal);
        test::MessageRecorder messages;
        // A new window for each data row, so no condition is carried over from the row before.
        frmAmortizeHistory3 w;
        Ui::WriteOffConditions *c = w.conditions()->ui();
        // The row with an empty box name matches none of these branches and searches without any
        // condition.
        if (box == u"jobs") {
            c->TxtConsignCode1->setText(value);
            c->TxtConsignCode2->setText(value2);
        } else if (box == u"party") {
            c->txtBalanceUnitID->setText(value);
        } else if (box == u"fee") {
            c->txtExpenseID->setText(value);
        } else if (box == u"bill") {
            c->txtAccountID->setText(value);
        } else if (box == u"currency") {
            c->cboExpenseCurrID->setCurrentText(value);
        } else if (box == u"operator") {
            c->cboOperator->setCurrentText(value);
        } else if (box == u"amount") {
            // The amount and date ranges each have a tick box, ticked here along with filling in
            // the values.
            c->Check2->setChecked(true);
            c->txtExpenseSum1->setText(value);
            c->txtExpenseSum2->setText(value2);
        } else if (box == u"date") {
            c->chkDate->setChecked(true);
            c->dtOperateDate1->setDate(QDate::fromString(value, Qt::ISODate));
            c->dtOperateDate2->setDate(QDate::fromString(value2, Qt::ISODate));
        }
        // Search() reports a refusal by returning false; an empty result still returns true.
        QCOMPARE(w.Search(), refusal.isEmpty());
        if (!refusal.isEmpty())
            QCOMPARE(messages.lastText(), refusal);
        // Compared after a refusal too, where the grid must be left without rows.
        QCOMPARE(feesOf(w.ui()->Grid1), fees);
    }

    // Totals over the listed rows; a cancelled line says so.
    void totalsAndCancelledLine()
    {
        frmAmortizeHistory3 w;
        // The first job box alone also searches by part of the number, so "J" takes in both J1 and
        // J2.
        w.conditions()->ui()->TxtConsignCode1->setText(QStringLiteral("J"));
        QVERIFY(w.Search());
        QCOMPARE(feesOf(w.ui()->Grid1), (QStringList{"R1", "R2", "R3"}));
        // Fee amounts USD 100, CNY 300 + 80, each currency on its own;
        // written off R1 and R3 only.
        QCOMPARE(w.ui()->Text1->text(), QStringLiteral("CNY 380.00  USD 100.00"));
        // A currency whose sum is zero is still shown, so the four texts name the same currencies
        // in the same order.
        QCOMPARE(w.ui()->Text2->text(), QStringLiteral("CNY 0.00  USD 0.00"));
        QCOMPARE(w.ui()->Text3->text(), QStringLiteral("CNY 80.00  USD 100.00"));
        // CNY 380 less the 80 written off leaves 300, which is R2's whole amount: its cancelled
        // line no longer counts as paid. For USD it is 100 - 100 = 0.
        QCOMPARE(w.ui()->Text4->text(), QStringLiteral("CNY 300.00  USD 0.00"));
        // The status cell has text for R2 alone and is empty for lines still in force.
        for (int r = 1; r <= w.ui()->Grid1->MaxRows(); ++r)
            QCOMPARE(cellOf(w.ui()->Grid1, r, QStringLiteral("核销状态")),
                     cellOf(w.ui()->Grid1, r, QStringLiteral("费用号")) == u"R2" ? QStringLiteral("已取消") : QString());
    }

    // The search fills the grid it was given and closes; a refusal keeps it open.
    void searchFillsTheTarget()
    {
        test::MessageRecorder messages;
        // Declared before the search window, which keeps a pointer to it, so the grid is destroyed
        // after the window.
        spread::SpreadGrid target;
        FrmincomeSearch s(&target);
        s.show();
        s.conditions()->ui()->cboOperator->setCurrentText(QStringLiteral("无此人"));
        QVERIFY(!s.Search());
        QVERIFY(s.isVisible());
        QCOMPARE(target.MaxRows(), 0);
        // The unknown name must go before the next attempt, or that search would be refused as
        // well.
        s.conditions()->ui()->cboOperator->setCurrentText(QString());
        s.conditions()->ui()->txtExpenseID->setText(QStringLiteral("R3"));
        QVERIFY(s.Search());
        QVERIFY(!s.isVisible());
        QCOMPARE(feesOf(&target), QStringList{QStringLiteral("R3")});
        // The column shows the operator's name rather than a user id.
        QCOMPARE(cellOf(&target, 1, QStringLiteral("核销人")), QStringLiteral("系统管理员"));
    }

    // A job's lines (cancelled too) and its sums: each fee once, in CNY at
    // its own rate, fees without lines included.
    void jobSummary_data()
    {
        QTest::addColumn<QString>("job");
        QTest::addColumn<QString>("exportImport");
        QTest::addColumn<QStringList>("fees");
        QTest::addColumn<QStringList>("sums");
        // R1 gives 100 x 7 = 700 and R3 gives 80, together 780 with nothing open. R4's 40 counts
        // both as payable and as still unpaid, though it has no line to list.
        QTest::newRow("two lines, a payable without") << "J1" << "1" << QStringList{"R1", "R3"}
                                                      << QStringList{"780.00", "0.00", "40.00", "40.00"};
        // Cancelling the line makes R2's 300 open again in full, so income and open income are
        // equal. The empty export/import mark filters nothing out here.
        QTest::newRow("a cancelled line") << "J2" << "" << QStringList{"R2"}
                                          << QStringList{"300.00", "300.00", "0.00", "0.00"};
        // A mark that fits none of the job's fees still loads; the sums read 0.00 rather than
        // empty.
        QTest::newRow("import fees: none") << "J1" << "2" << QStringList{}
                                           << QStringList{"0.00", "0.00", "0.00", "0.00"};
    }
    void jobSummary()
    {
        QFETCH(QString, job);
        QFETCH(QString, exportImport);
        QFETCH(QStringList, fees);
        QFETCH(QStringList, sums);
        frmConsignApportion w;
        // Both fields must be set before Load(), which reads them; without a job it refuses.
        w.strYWLSH = job;
        w.bCK = exportImport;
        QVERIFY(w.Load());
        QCOMPARE(w.ui()->lblYWLSH->text(), job);
        QCOMPARE(feesOf(w.ui()->Grid1), fees);
        // The order is income, open income, payable, open payable, and the sums in the data rows
        // must follow it.
        const QStringList shown{w.ui()->txtIncome->text(), w.ui()->txtNoIncome->text(), w.ui()->txtOutcome->text(),
                                w.ui()->txtNoOutcome->text()};
        QCOMPARE(shown, sums);
    }

    // Without a job nothing loads; from the record window the current row's job opens.
    void jobSummaryOpeners()
    {
        test::MessageRecorder messages;
        {
            frmConsignApportion w;
            QVERIFY(!w.Load());
            QCOMPARE(messages.lastText(), QStringLiteral("没有赋予初值！"));
        }
        frmAmortizeHistory3 h;
        // With R3 as the only row listed, there is no doubt which job the current row stands for.
        h.conditions()->ui()->txtExpenseID->setText(QStringLiteral("R3"));
        QVERIFY(h.Search());
        h.ShowJobSummary();
        // The summary is found as a child of the record window. findChild gives null if none was
        // opened, so the pointer is tested before it is used below.
        auto *summary = h.findChild<frmConsignApportion *>();
        QVERIFY(summary && summary->isVisible());
        QCOMPARE(summary->strYWLSH, QStringLiteral("J1"));
        QCOMPARE(summary->bCK, QStringLiteral("1"));
        // The window has to fit a screen of 1280 by 720.
        QVERIFY(summary->width() <= 1280 && summary->height() <= 720);
        summary->close();
    }

    // The receipt side: the actual amount that settles the balance with the
    // charges; the row is then green with nothing left.
    void receiptSide_data()
    {
        QTest::addColumn<QString>("prev");
        QTest::addColumn<QString>("rate");
        QTest::addColumn<QString>("fin");
        QTest::addColumn<QString>("gain");
        QTest::addColumn<QString>("actual");
        // The rule is balance times rate less the charges, here 100 x 7.1234 = 712.34. The next
        // two rows take off 12.34 and 2.34, leaving 700.00 and 710.00.
        QTest::newRow("balance at the rate") << "100.00" << "7.1234" << "0" << "0" << "712.34";
        QTest::newRow("charges paid apart") << "100.00" << "7.1234" << "12.34" << "0" << "700.00";
        QTest::newRow("exchange gain") << "100.00" << "7.1234" << "0" << "2.34" << "710.00";
        // 10 x 6.8275 = 68.275 goes up to 68.28; cutting off the third decimal would give 68.27.
        QTest::newRow("rounded to cents") << "10.00" << "6.8275" << "0" << "0" << "68.28";
        // A negative balance gives a negative actual amount, unlike a positive balance that
        // charges push below zero.
        QTest::newRow("credit fee") << "-100.00" << "1" << "0" << "0" << "-100.00";
        QTest::newRow("empty charge counts 0") << "50" << "1" << "" << "0" << "50.00";
        // 10 - 20 would be -10, but the actual amount stops at 0.00.
        QTest::newRow("charges beyond the balance") << "10.00" << "1" << "20" << "0" << "0.00";
        // An empty result means that no amount can be worked out, which is kept apart from a
        // worked-out 0.00.
        QTest::newRow("rate 0: left alone") << "100.00" << "0" << "0" << "0" << "";
        QTest::newRow("no rate: left alone") << "100.00" << "" << "0" << "0" << "";
        // Text that is no number gives no amount at all, whereas an empty charge counts as 0.
        QTest::newRow("charge not a number") << "100.00" << "1" << "x" << "0" << "";
    }
    void receiptSide()
    {
        QFETCH(QString, prev);
        QFETCH(QString, rate);
        QFETCH(QString, fin);
        QFETCH(QString, gain);
        QFETCH(QString, actual);
        const WriteOffRowInput in{prev, rate, QString(), fin, QStringLiteral("0"), gain};
        QCOMPARE(ReceiptSideActual(in), actual);
        // These results do not settle a balance, so the green check does not apply. The test for
        // empty comes first because parsing an empty text may give no value to look into.
        if (actual.isEmpty() || Decimal::parse(actual)->isZero())
            return;
        WriteOffRowInput paid = in;
        paid.actual = actual;
        // ReceiptSideActual has already counted the empty charge as 0; the row calculation is
        // given that 0 in writing.
        if (paid.fin.isEmpty())
            paid.fin = QStringLiteral("0");
        // The round trip: the amount just worked out goes back into the ordinary row calculation.
        // In the rounded case 68.28 against 68.275 must also count as settled, with no half cent
        // left over.
        const WriteOffRowResult r = CalculateWriteOffRow(paid);
        QCOMPARE(r.rest, QStringLiteral("0.00"));
        QCOMPARE(r.colour, WriteOffColour::Green);
        QVERIFY(r.message.isEmpty());
    }

    // "计算核销收支" on the workbench: every row's actual amount from its
    // balance and charges, rest and colour following.
    void workbenchReceiptSide()
    {
        saveFee(QStringLiteral("R9"), QStringLiteral("J1"), QStringLiteral("C001"), QStringLiteral("USD"),
                QStringLiteral("100.00"), QStringLiteral("0"));
        // Limited to R9, so the fees of the earlier cases are not touched.
        QVERIFY(feeExec(QStringLiteral("UPDATE bus_expense SET bauditing = 1 WHERE expenseid = 'R9'")));
        test::MessageRecorder quiet;
        frmExpenseAmortize w;
        w.setFilterKind(1);
        w.txtBalanceCoID->setText(QStringLiteral("C001"));
        w.cboCurrID->setCurrentText(QStringLiteral("CNY"));
        QVERIFY(w.loadFees(QStringLiteral("'R9'")));
        // 1.00 is wrong on purpose: the amount after the click can then come from the calculation
        // alone.
        w.Grid1->SetText(w.Grid1->columnOfField(QStringLiteral("实际金额")), 1, QStringLiteral("1.00"));
        w.Grid1->SetText(w.Grid1->columnOfField(QStringLiteral("财务费用")), 1, QStringLiteral("12.34"));
        // Entering the charge has not changed the actual amount; it takes the button to do that.
        QCOMPARE(cellOf(w.Grid1, 1, QStringLiteral("实际金额")), QStringLiteral("1.00"));
        w.Command6->click();
        // 700.00 plus the charge of 12.34 is 712.34, so the workbench converts the USD 100 at
        // 7.1234.
        QCOMPARE(cellOf(w.Grid1, 1, QStringLiteral("实际金额")), QStringLiteral("700.00"));
        QCOMPARE(cellOf(w.Grid1, 1, QStringLiteral("本次余额")), QStringLiteral("0.00"));
        QCOMPARE(w.Grid1->cellBackColor(1, 1), WriteOffColourValue(WriteOffColour::Green, w.palette().color(QPalette::Base)));
    }

    // A NUL pasted into any box of the write-off searches (the operator
    // combo's too) is refused once, in Chinese: one press, one message.
    void nulPastedSaidOnce()
    {
        spread::SpreadGrid target;
        const auto pasteEverywhere = [](QDialog &w, const QString &button) {
            w.show();
            const QList<QLineEdit *> boxes = test::typeableBoxes(w);
            // Guards against an empty pass: if too few boxes were found, the check below would
            // have little or nothing to try.
            QVERIFY(boxes.size() > 3);
            QVERIFY(test::nulInEachBoxSaidOnce(boxes, w.findChild<QPushButton *>(button)));
        };
        {
            // In a scope of its own, so this window is gone before the record window opens.
            FrmincomeSearch s(&target);
            pasteEverywhere(s, QStringLiteral("cmd_s"));
        }
        frmAmortizeHistory3 h;
        pasteEverywhere(h, QStringLiteral("cmdSearch"));
        // The operator's name itself: refused before any lookup.
        QComboBox *op = h.conditions()->ui()->cboOperator;
        // setEditText has an effect on an editable combo only, so this is checked first.
        QVERIFY(op->isEditable());
        op->setEditText(QStringLiteral("A") + QChar(u'\0') + QStringLiteral("B"));
        // Created just before the click, so it holds that press's messages alone. Comparing the
        // whole list also rules out a second message about an unknown operator.
        test::MessageRecorder rec;
        QTest::mouseClick(h.findChild<QPushButton *>(QStringLiteral("cmdSearch")), Qt::LeftButton);
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("输入的内容含有数据库不能保存的字符（如空字符），请修改后再保存。")});
    }
};

// The .moc include below is needed because the Q_OBJECT class is defined in this .cpp.
VT_TEST_MAIN(TstWriteOffRecords)
#include "tst_writeoffrecords.moc"
