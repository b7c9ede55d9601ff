// Write-off: the row arithmetic and colours as one table, then runs through
// the workbench and its receipt dialog on a small fixture, checking after
// each step that every fee's and receipt's written-off sum equals its live
// lines: a run, a run that must write nothing, a receipt void, a history
// cancel, and the searches that must list nothing.
#include "client/core/DbRoutines.h"
#include "client/core/LoginSession.h"
#include "client/fees/FeeRecords.h"
#include "client/settlement/IncomeRecords.h"
#include "client/settlement/WriteOffWindows.h"
#include "platform/spread/SpreadGrid.h"
#include "tests/settlement/SettlementTestSupport.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/TestDatabase.h"

#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QtTest>

using namespace vt;
using namespace vt::settlement;
using test::feeCount;
using test::feeExec;
using test::feeValue;

Q_DECLARE_METATYPE(vt::settlement::WriteOffColour)

class TstWriteOff : public QObject {
    Q_OBJECT

    static void saveFee(const QString &id, const QString &currency, const QString &sum)
    {
        fees::bus_expense f = test::newFee(id, QStringLiteral("J1"), currency, sum);
        f.setbInOrOut(QStringLiteral("0"));
        QVERIFY2(f.ObjToDb(f), qPrintable(f.lastError().message));
    }
    static QString feeSum(const QString &fee)
    {
        return feeValue(QStringLiteral("SELECT apportionamount::numeric(19,2)::text FROM bus_expense WHERE expenseid = ?"),
                        {fee});
    }
    static void verifyInvariants()
    {
        const QStringList faults = test::settlementFaults();
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QStringLiteral("; "))));
    }
    static QString cellOf(spread::SpreadGrid *g, int row, const QString &field)
    {
        return g->GetText(g->columnOfField(field), row);
    }
    // The workbench with these fees, paid in CNY, party filter C001.
    static void prepare(frmExpenseAmortize &w, const QString &fees)
    {
        w.setFilterKind(1);
        w.txtBalanceCoID->setText(QStringLiteral("C001"));
        w.txtBalanceCo->setText(QStringLiteral("上海远航国际贸易有限公司"));
        w.cboCurrID->setCurrentText(QStringLiteral("CNY"));
        QVERIFY(w.loadFees(fees));
    }

private slots:
    void initTestCase()
    {
        qRegisterMetaType<WriteOffColour>();
        QVERIFY(test::connectFreshDatabase());
        QVERIFY(test::feeFixture());
        QVERIFY(feeExec(QStringLiteral("INSERT INTO d_khzb (khbm, zwqc, ywqc) VALUES "
                                       "('C001', '上海远航国际贸易有限公司', 'SH YUANHANG') ON CONFLICT DO NOTHING")));
        saveFee(QStringLiteral("W1"), QStringLiteral("USD"), QStringLiteral("100.00"));
        saveFee(QStringLiteral("W2"), QStringLiteral("USD"), QStringLiteral("50.00"));
        saveFee(QStringLiteral("W3"), QStringLiteral("CNY"), QStringLiteral("300.00"));
        saveFee(QStringLiteral("W4"), QStringLiteral("USD"), QStringLiteral("20.00"));
        QVERIFY(feeExec(QStringLiteral("UPDATE bus_expense SET bauditing = 1, bspecial = 0")));
    }

    void rowCalculation_data()
    {
        QTest::addColumn<QString>("prev");
        QTest::addColumn<QString>("rate");
        QTest::addColumn<QString>("actual");
        QTest::addColumn<QString>("fin");
        QTest::addColumn<WriteOffColour>("colour");
        QTest::addColumn<QString>("rest");
        QTest::addColumn<QString>("feePart");
        QTest::addColumn<QString>("message");
        using C = WriteOffColour;
        QTest::newRow("full") << "100.00" << "7.1234" << "712.34" << "0" << C::Green << "0" << "100.00" << "";
        QTest::newRow("short 0.50: green, open by 0.07")
            << "100.00" << "7.1234" << "711.84" << "0" << C::Green << "0.07" << "99.93" << "";
        QTest::newRow("short 1.00: partial") << "100.00" << "7.1234" << "711.34" << "0" << C::Yellow << "0.14"
                                             << "99.86" << "";
        QTest::newRow("over") << "100.00" << "7.1234" << "713.00" << "0" << C::Red << "-0.09" << "100.09"
                              << "实际金额过大";
        QTest::newRow("charges close the fee") << "100.00" << "7.1234" << "700.00" << "12.34" << C::Green << "0"
                                               << "100.00" << "";
        QTest::newRow("rate missing stops the run")
            << "100.00" << "0" << "0.00" << "0" << C::Window << "" << "0" << "汇率未设置正确";
        QTest::newRow("rounding: a full payment closes exactly")
            << "10.00" << "6.8275" << "68.28" << "0" << C::Green << "0" << "10.00" << "";
        QTest::newRow("credit fee, partial") << "-100.00" << "1" << "-50.00" << "0" << C::Red << "-50"
                                             << "-50.00" << "";
        QTest::newRow("credit fee, full") << "-100.00" << "1" << "-100.00" << "0" << C::Green << "0"
                                          << "-100.00" << "";
        QTest::newRow("nothing paid") << "100.00" << "7.1234" << "0" << "0" << C::Window << "100" << "0.00" << "";
        QTest::newRow("actual not a number") << "100.00" << "7.1234" << "abc" << "0" << C::Window << "" << "0"
                                             << "实际金额未设置正确";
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
        const WriteOffRowResult r = CalculateWriteOffRow({prev, rate, actual, fin, QStringLiteral("0"),
                                                          QStringLiteral("0")});
        QCOMPARE(r.colour, colour);
        QCOMPARE(r.message, message);
        if (!rest.isEmpty()) {
            QVERIFY(r.computed);
            QCOMPARE(Decimal::parse(r.rest)->normalized().toString(), Decimal::parse(rest)->normalized().toString());
            QCOMPARE(r.feePart, *Decimal::parse(feePart));
        } else {
            QVERIFY(!r.computed);
        }
    }

    // A run through the window and its dialog, then a void and a cancel.
    void runVoidAndCancel()
    {
        test::MessageRecorder messages;
        frmExpenseAmortize w;
        prepare(w, QStringLiteral("'W1','W2'"));
        QCOMPARE(w.Grid1->MaxRows(), 2);
        QCOMPARE(cellOf(w.Grid1, 1, QStringLiteral("汇率")), QStringLiteral("7.1234"));
        QCOMPARE(cellOf(w.Grid1, 1, QStringLiteral("实际金额")), QStringLiteral("712.34"));
        QCOMPARE(cellOf(w.Grid1, 2, QStringLiteral("实际金额")), QStringLiteral("356.17"));
        // Pay W2 only partly.
        w.Grid1->SetText(w.Grid1->columnOfField(QStringLiteral("实际金额")), 2, QStringLiteral("200.00"));
        bool dialogShown = false;
        w.showReceiptDialog = [&](frmExpenseAmortizeIncome &d) {
            dialogShown = true;
            QCOMPARE(d.cboIncomeType->currentText(), QStringLiteral("收入"));
            QCOMPARE(d.txtBalanceCoNo->text(), QStringLiteral("C001"));
            QCOMPARE(d.cboCurrID->currentText(), QStringLiteral("CNY"));
            QCOMPARE(d.txtApportionAmount->text(), QStringLiteral("912.34"));
            QVERIFY(d.txtApportionAmount->isReadOnly());
            QVERIFY(d.Confirm());
        };
        QVERIFY(w.Run());
        QVERIFY(dialogShown);
        QVERIFY2(messages.texts().contains(QStringLiteral("保存成功!")), qPrintable(messages.texts().join('|')));
        QCOMPARE(messages.lastText(), QStringLiteral("核销完成！"));
        QCOMPARE(w.Grid1->MaxRows(), 0);
        QCOMPARE(feeSum(QStringLiteral("W1")), QStringLiteral("100.00"));
        QCOMPARE(feeSum(QStringLiteral("W2")), QStringLiteral("28.08"));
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
            int w2 = 0;
            for (int r = 1; r <= h.Grid1->MaxRows(); ++r)
                if (cellOf(h.Grid1, r, QStringLiteral("费用号")) == u"W2")
                    w2 = r;
            QVERIFY(w2 > 0);
            h.Grid1->setActiveCell(1, w2);
            messages.clear();
            QVERIFY(h.CancelCurrent());
            QCOMPARE(messages.lastText(), QStringLiteral("取消核销完成！"));
            QCOMPARE(h.Grid1->MaxRows(), 1);
        }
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
            QVERIFY(!list.VoidReceipt());
            QCOMPARE(messages.lastText(), QStringLiteral("已经作废！不能再次作废除！"));
        }
        QCOMPARE(feeSum(QStringLiteral("W1")), QStringLiteral("0.00"));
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
        QVERIFY(feeExec(QStringLiteral("INSERT INTO bus_apportion (expenseid, bus_aid, expenseappamount, incomeappamount, "
                                       "delflag) SELECT 'W4', max(aid), 20, 142.47, 0 FROM bus_income")));
        const int receiptsBefore = feeCount(QStringLiteral("SELECT count(*) FROM bus_income"));
        const int linesBefore = feeCount(QStringLiteral("SELECT count(*) FROM bus_apportion"));
        bool confirmed = true;
        w.showReceiptDialog = [&](frmExpenseAmortizeIncome &d) {
            d.txtRemark1->setPlainText(QStringLiteral("kept"));
            confirmed = d.Confirm();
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
        QTest::addColumn<QString>("what");
        QTest::addColumn<QString>("message");
        QTest::newRow("no rows") << "empty" << "请输入相关费用";
        QTest::newRow("rate 0") << "rate0" << "汇率未设置正确";
        QTest::newRow("over-payment") << "over" << "实际金额过大";
    }
    void refusals()
    {
        QFETCH(QString, what);
        QFETCH(QString, message);
        test::MessageRecorder messages;
        frmExpenseAmortize w;
        if (what != u"empty") {
            prepare(w, QStringLiteral("'W2'"));
            const int col = w.Grid1->columnOfField(what == u"rate0" ? QStringLiteral("汇率") : QStringLiteral("实际金额"));
            w.Grid1->SetText(col, 1, what == u"rate0" ? QStringLiteral("0") : QStringLiteral("999.00"));
        }
        bool shown = false;
        w.showReceiptDialog = [&](frmExpenseAmortizeIncome &) { shown = true; };
        const int lines = feeCount(QStringLiteral("SELECT count(*) FROM bus_apportion"));
        QVERIFY(!w.Run());
        QVERIFY(!shown);
        QCOMPARE(messages.lastText(), message);
        QCOMPARE(feeCount(QStringLiteral("SELECT count(*) FROM bus_apportion")), lines);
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
        Bus_Income r;
        r.setIncomeType(QStringLiteral("收入"));
        r.setBalanceCoID(QStringLiteral("C001"));
        r.setCurrID(currency);
        r.setIncomeAmount(amount);
        r.setOccurDate(QDate::currentDate().toString(Qt::ISODate));
        QVERIFY2(r.ObjToDb(r), qPrintable(r.lastError().message));
        frmExpenseAmortizeIncome d(frmExpenseAmortizeIncome::RunDialog);
        d.presetRun(true, QStringLiteral("C001"), QStringLiteral("上海远航国际贸易有限公司"), QStringLiteral("CNY"),
                    *Decimal::parse(u"356.17"));
        QCOMPARE(d.pickReceipt(r.AID()), accepted);
        QCOMPARE(d.CmdOK->isEnabled(), accepted);
        if (accepted)
            QCOMPARE(d.txtAID->text(), r.AID());
        else
            QVERIFY(d.txtAID->text().isEmpty());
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
        frmExpenseAmortizeSearch known;
        known.type1 = 5;
        known.strInput = QStringLiteral("上海远航国际贸易有限公司");
        known.start();
        QVERIFY(known.Grid1->MaxRows() > 0);
    }

    // The debtor list converts at today's rate and counts CNY as itself.
    void debtorList()
    {
        frmExpenseAmortizeCo co;
        co.bInOrOut = 0;
        QVERIFY(co.Refresh());
        QVERIFY(co.GRID1->MaxRows() >= 1);
        const QString open = feeValue(QStringLiteral(
            "SELECT to_char(sum((expensesum - apportionamount) * CASE WHEN expensecurrid = 'CNY' THEN 1 ELSE 7.1234 END),"
            " 'FM999999990.00') FROM bus_expense WHERE balanceunitid = 'C001' AND binorout = 0 AND bdelflag = 0 "
            "AND bauditing = 1 AND bspecial = 0 AND expensesum > apportionamount"));
        int row = 0;
        for (int r = 1; r <= co.GRID1->MaxRows(); ++r)
            if (cellOf(co.GRID1, r, QStringLiteral("单位代码")) == u"C001")
                row = r;
        QVERIFY(row > 0);
        QCOMPARE(cellOf(co.GRID1, row, QStringLiteral("拖欠金额")), open);
    }

    // The fee history shows only live lines; a marked line is cancelled.
    void feeHistoryCancel()
    {
        test::MessageRecorder messages;
        frmExpenseAmortize w;
        prepare(w, QStringLiteral("'W1'"));
        w.showReceiptDialog = [](frmExpenseAmortizeIncome &d) { QVERIFY(d.Confirm()); };
        QVERIFY(w.Run());
        frmAmortizeHistory1 h;
        h.showFee(QStringLiteral("W1"));
        QCOMPARE(h.Grid1->MaxRows(), 1);
        QCOMPARE(h.Grid2->MaxRows(), 1);
        // The line as the write-off stored it, in the grid's own columns.
        QCOMPARE(h.Grid2->MaxCols(), 14);
        QCOMPARE(h.Grid2->GetText(1, 1), QString());
        QCOMPARE(cellOf(h.Grid2, 1, QStringLiteral("费用号")), QStringLiteral("W1"));
        QCOMPARE(cellOf(h.Grid2, 1, QStringLiteral("费用核销金额")), QStringLiteral("100.00"));
        QCOMPARE(cellOf(h.Grid2, 1, QStringLiteral("删除标志")), QStringLiteral("0"));
        QCOMPARE(cellOf(h.Grid2, 1, QStringLiteral("内部编码")),
                 feeValue(QStringLiteral("SELECT aid::text FROM bus_apportion WHERE expenseid = 'W1' AND delflag = 0")));
        QCOMPARE(cellOf(h.Grid2, 1, QStringLiteral("核销日期")),
                 feeValue(QStringLiteral("SELECT apportiondate::date::text FROM bus_apportion WHERE expenseid = 'W1'")));
        messages.clear();
        QCOMPARE(h.CancelMarked(), 0);
        QCOMPARE(feeSum(QStringLiteral("W1")), QStringLiteral("100.00"));
        h.Grid2->SetText(1, 1, QStringLiteral("1"));
        QCOMPARE(h.CancelMarked(), 1);
        QCOMPARE(messages.lastText(), QStringLiteral("取消核销完成！"));
        QCOMPARE(h.Grid2->MaxRows(), 0);
        QCOMPARE(feeSum(QStringLiteral("W1")), QStringLiteral("0.00"));
        verifyInvariants();
    }

    // The fee search's conditions, each bound.
    void feeSearchConditions_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("value2");
        QTest::addColumn<QStringList>("fees");
        QTest::newRow("amount range") << "amount" << "290" << "310" << QStringList{"W3"};
        QTest::newRow("job range without the job") << "jobs" << "J2" << "J3" << QStringList{};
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
        if (feeCount(QStringLiteral("SELECT count(*) FROM bus_expense WHERE expenseid = 'H1'")) == 0) {
            for (const char *id : {"H1", "H2", "H3", "H4"}) {
                fees::bus_expense f = test::newFee(QString::fromLatin1(id), QStringLiteral("J2"));
                QVERIFY2(f.ObjToDb(f), qPrintable(f.lastError().message));
            }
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
            h.Check1->setChecked(side == 1);
            h.Check2->setChecked(side == 2);
            QVERIFY(h.CmdLoad_Bus_Expense());
        }
        QVERIFY(messages.isEmpty());
        QStringList found;
        for (int r = 1; r <= h.Grid1->MaxRows(); ++r)
            found << h.Grid1->GetText(3, r);
        QCOMPARE(found, fees);
        if (fees.isEmpty())
            return;
        fees::bus_expense stored;
        fees::bus_expense::Collection coll;
        fees::FeeFilter f;
        f.feeNumber = fees.front();
        QVERIFY(stored.Getbus_expense(coll, f) && coll.count() == 1);
        const fees::bus_expense &e = coll[0];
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
        QCOMPARE(shown, expected);
    }
};

QTEST_MAIN(TstWriteOff)
#include "tst_writeoff.moc"
