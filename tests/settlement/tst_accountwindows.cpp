// The bill window, its fee picker, the party picker and the bill search,
// driven offscreen on a small fixture: one job with fees of several
// parties, currencies and states.
#include "tests/support/TestMain.h"
#include "client/fees/FeeRecords.h"
#include "tests/support/WidgetCheck.h"
#include "client/core/DatePicker.h"
#include "client/core/FinanceParameters.h"
#include "client/core/LoginSession.h"
#include "client/core/SpreadCellRoutines.h"
#include "client/fees/frmFeeYw.h"
#include "client/grid/PrintHandoff.h"
#include "client/settlement/AccountPickers.h"
#include "client/settlement/BillRecords.h"
#include "client/settlement/FeeGridRoutines.h"
#include "client/settlement/frmAccount.h"
#include "platform/spread/SpreadGrid.h"
#include "tests/settlement/SettlementTestSupport.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/PrintCheck.h"
#include "tests/support/TestDatabase.h"
#include "ui_FrmAccountSearch.h"
#include "ui_frmAccSelect.h"
#include "ui_frmAccSelect1.h"
#include "ui_frmAccount.h"
#include "ui_frmFeeYw.h"

#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QtTest>
#include <string_view>
#include <tuple>
#include <functional>

using namespace vt;
using namespace vt::settlement;
using test::feeExec;
using test::feeValue;

namespace {

using vt::test::ModalScope;

using vt::test::column;

// Drives the real bill windows against a fresh test database by calling their methods and buttons,
// then compares the grid, the header boxes, the message boxes and the stored rows. initTestCase
// builds one fixture for the whole run, and init releases the fees before each test. The helpers
// newBill and openBill fill the shared fee account settings first, because the windows read them
// on opening; savedBill goes on to save and returns the number. MessageRecorder collects message
// boxes and supplies the answers, and ModalScope handles dialogs that a window opens itself.
QStringList sorted(QStringList l)
{
    l.sort();
    return l;
}

} // namespace

// Qt Test runs the private slots in the order they stand here, with each _data slot supplying the
// rows for its namesake; the private static helpers are not slots and are not run as tests.
// Database rows live on from one test to the next, so a test that changes job state, rates,
// constraints or parameters has to put them back itself: init only undoes bills.
class TstAccountWindows : public QObject {
    Q_OBJECT

    static void saveFee(const QString &id, const QString &party, const QString &currency, const QString &sum,
                        const QString &inOut)
    {
        // Fees saved here belong to job J1. The name has to agree with the customer rows of the
        // fixture, since partyPicker finds C001 by its full name; other parties are named 单位 plus
        // their code.
        fees::bus_expense f = test::newFee(id, QStringLiteral("J1"), currency, sum);
        f.setBalanceUnitID(party);
        f.setBalanceUnitName(party == u"C001" ? QStringLiteral("上海远航国际贸易有限公司") : QStringLiteral("单位") + party);
        f.setbInOrOut(inOut);
        // A failed check inside a helper is recorded and leaves the helper only. The calling test
        // goes on, so later failures in the same test may merely follow from this one.
        QVERIFY2(f.ObjToDb(f), qPrintable(f.lastError().message));
    }

    // A bill window opened as its openers open it.
    static std::unique_ptr<frmAccount> newBill(const QString &party, const QString &job = QStringLiteral("J1"))
    {
        // Mode 1 opens the window for a new bill. The context is replaced whole, so nothing of a
        // bill opened earlier stays in it, and this must happen before cmnInitBasic, which loads
        // the party's open fees.
        fees::editFeeAccount().mode = 1;
        fees::editFeeAccount().context = {job, party, QStringLiteral("单位") + party, QString()};
        auto w = std::make_unique<frmAccount>();
        w->cmnInitBasic();
        return w;
    }
    static std::unique_ptr<frmAccount> openBill(const QString &bill)
    {
        // Mode 2 opens a stored bill by its number. Only AccountID is set; job, party and name in
        // the context stay as the last caller left them, so a test must not read them as belonging
        // to this bill.
        fees::editFeeAccount().mode = 2;
        fees::editFeeAccount().context.AccountID = bill;
        auto w = std::make_unique<frmAccount>();
        w->cmnInitBasic();
        return w;
    }
    // Saves a new bill of the party; its number.
    static QString savedBill(const QString &party)
    {
        auto w = newBill(party);
        test::MessageRecorder rec;
        // Anything but a plain Saved gives an empty number, including a save that dropped refused
        // lines. Callers can therefore take a number they get as a bill holding every open fee the
        // party had in the window.
        if (w->Save() != AccountSaveResult::Saved)
            return QString();
        return w->ui()->txtAccountID->text();
    }
    static void resetFees()
    {
        // Rows are marked, not deleted, so the bills of earlier tests stay in the tables as void
        // ones. Tests therefore compare bill counts before and after a step, or look for their own
        // number, and do not expect a fixed count.
        QVERIFY(feeExec(QStringLiteral("UPDATE bus_accountdetail SET bdelflag = 1")));
        // A confirmed bill is voided only with its confirmation taken back.
        QVERIFY(feeExec(QStringLiteral("UPDATE bus_account SET qrbz = 0, delflag = 1")));
        QVERIFY(feeExec(QStringLiteral("UPDATE bus_expense SET accountid = ''")));
    }

private slots:
    void initTestCase()
    {
        QVERIFY(test::connectFreshDatabase());
        QVERIFY(test::feeFixture());
        // With 0, fees without a business confirmation may go on a bill, which the fixture's fees
        // need. partyPicker sets 1 for its own check and puts 0 back.
        core::editFinance().requireConfirmedFee = 0;
        QVERIFY(feeExec(QStringLiteral("INSERT INTO d_khzb (khbm, zwqc, ywqc, sh, sc) VALUES "
                                       "('C001', '上海远航国际贸易有限公司', 'SH OCEAN', 1, 0),"
                                       " ('C002', '单位C002', 'C2', 1, 0), ('C003', '单位C003', 'C3', 1, 0),"
                                       " ('C005', '单位C005', 'C5', 1, 0)")));
        QVERIFY(feeExec(QStringLiteral("INSERT INTO d_dwlxr (khbm, xh, lxrxm, lxrdh) VALUES ('C001', 1, '王伟', '021-1234')")));
        // A rate counts per norm units: 14 for 100 yuan is 0.14 dollars to the yuan, dated around
        // today so that it holds whenever the test runs. The dollar to yuan row ended in June
        // 2025; if it were picked by mistake, conversion() would show 700.00 for 100 dollars.
        QVERIFY(feeExec(QStringLiteral("INSERT INTO inf_exchangerate (ycur, scur, norm, rateofexchange, inuredate, lapsedate)"
                                       " VALUES ('CNY', 'USD', 100, 14, current_date - 30, current_date + 30),"
                                       " ('USD', 'CNY', 100, 700, '2025-01-01', '2025-06-30')")));
        // C001: receivable 100 and payable 130 in dollars; C002 nets to zero;
        // C003 for the summary; C005 for the picker's dates.
        saveFee(QStringLiteral("A1"), QStringLiteral("C001"), QStringLiteral("USD"), QStringLiteral("100.00"), QStringLiteral("0"));
        // The last argument is the side: "0" receivable, "1" payable. Receivables count plus and
        // payables minus, so C001 nets to 100 - 130 = -30 and C002 to 50 - 50 = 0.
        saveFee(QStringLiteral("A2"), QStringLiteral("C001"), QStringLiteral("USD"), QStringLiteral("130.00"), QStringLiteral("1"));
        saveFee(QStringLiteral("B1"), QStringLiteral("C002"), QStringLiteral("USD"), QStringLiteral("50.00"), QStringLiteral("0"));
        saveFee(QStringLiteral("B2"), QStringLiteral("C002"), QStringLiteral("USD"), QStringLiteral("50.00"), QStringLiteral("1"));
        // In dollars C003 comes to 100 + 30 + 50 x 0.14 = 137.00. In yuan the two dollar fees are
        // the ones converted, which conversion() checks.
        saveFee(QStringLiteral("C1"), QStringLiteral("C003"), QStringLiteral("USD"), QStringLiteral("100.00"), QStringLiteral("0"));
        saveFee(QStringLiteral("C2"), QStringLiteral("C003"), QStringLiteral("USD"), QStringLiteral("30.00"), QStringLiteral("0"));
        saveFee(QStringLiteral("C3"), QStringLiteral("C003"), QStringLiteral("CNY"), QStringLiteral("50.00"), QStringLiteral("0"));
        // Six equal fees, so that only their dates and states, set below, decide which of them the
        // picker lists.
        for (const char *id : {"P1", "P2", "P3", "P4", "P5", "P6"})
            saveFee(QString::fromLatin1(id), QStringLiteral("C005"), QStringLiteral("USD"), QStringLiteral("10.00"), QStringLiteral("0"));
        // This marks every fee saved so far as audited. It has to run before P5 loses the mark
        // again, and before the J2 fees are saved.
        QVERIFY(feeExec(QStringLiteral("UPDATE bus_expense SET bauditing = 1")));
        // The picker is asked for 1 to 31 May and searches a day wider at each end. P1 on 30 April
        // and P2 late on 1 June are just inside; P3 lies one minute before 30 April begins, and P4
        // is the first moment of 2 June, so both are just outside.
        QVERIFY(feeExec(QStringLiteral(
            "UPDATE bus_expense SET operatedate = v.d::timestamp FROM (VALUES ('P1', '2026-04-30 10:00'), "
            "('P2', '2026-06-01 23:00'), ('P3', '2026-04-29 23:59'), ('P4', '2026-06-02 00:00'), "
            "('P5', '2026-05-15 12:00'), ('P6', '2026-05-16 12:00')) AS v (id, d) WHERE expenseid = v.id")));
        // P5 is not audited, P6 deleted: the picker never lists them.
        QVERIFY(feeExec(QStringLiteral("UPDATE bus_expense SET bauditing = 0 WHERE expenseid = 'P5'")));
        QVERIFY(feeExec(QStringLiteral("UPDATE bus_expense SET bdelflag = 1 WHERE expenseid = 'P6'")));
        // Job J2: C004 in dollars and euros (euros have a rate into yuan
        // only), C006 in dollars and pounds (no rate at all); not audited.
        QVERIFY(feeExec(QStringLiteral("INSERT INTO d_khzb (khbm, zwqc, ywqc, sh, sc) VALUES "
                                       "('C004', '单位C004', 'C4', 1, 0), ('C006', '单位C006', 'C6', 1, 0)")));
        // The fresh database may already hold these currencies, and an existing row is as good as
        // a new one here.
        QVERIFY(feeExec(QStringLiteral("INSERT INTO inf_currencykind (curid, cname, ename) VALUES ('EUR', '欧元', 'EUR'),"
                                       " ('GBP', '英镑', 'GBP') ON CONFLICT DO NOTHING")));
        QVERIFY(feeExec(QStringLiteral("INSERT INTO inf_exchangerate (ycur, scur, norm, rateofexchange, inuredate, lapsedate)"
                                       " VALUES ('EUR', 'CNY', 100, 780, current_date - 30, current_date + 30)")));
        for (const auto &[id, party, currency] : {std::tuple{"D1", "C004", "USD"}, std::tuple{"D2", "C004", "EUR"},
                                                 std::tuple{"G1", "C006", "USD"}, std::tuple{"G2", "C006", "GBP"}}) {
            // saveFee is not used because it puts its fees on J1. These have to stay off that job:
            // partyPicker expects exactly four parties there.
            fees::bus_expense f = test::newFee(QString::fromLatin1(id), QStringLiteral("J2"), QString::fromLatin1(currency),
                                               QStringLiteral("100.00"));
            f.setBalanceUnitID(QString::fromLatin1(party));
            f.setBalanceUnitName(QStringLiteral("单位") + QString::fromLatin1(party));
            QVERIFY2(f.ObjToDb(f), qPrintable(f.lastError().message));
        }
        // The J2 fees are left unaudited on purpose. A new bill must still take them and find its
        // job block, whereas the fee picker lists audited fees only.
        QVERIFY(feeExec(QStringLiteral("UPDATE bus_expense SET bauditing = 0 WHERE consigncode = 'J2'")));
    }

    // Qt Test calls this before each data row too, so every row starts with no live bill and with
    // its fees free. Fees, customers and rates added by a test are not removed here.
    void init() { resetFees(); }

    // The new bill's grid, currency, net amount, type and summary.
    void newBillTotals_data()
    {
        QTest::addColumn<QString>("party");
        QTest::addColumn<QStringList>("fees");
        QTest::addColumn<QString>("currency");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("summary");
        // Net and summary count differently. The net is 100 - 130 = -30, shown as type 我方应付 with
        // the amount unsigned, while the summary adds both sides of a currency: 100 + 130 = 230.
        QTest::newRow("payable more") << "C001" << QStringList{"A1", "A2"} << "USD" << "我方应付" << "30.00" << "USD:230.00  ";
        // A net of exactly zero is given the receivable type, and the summary still shows 50 + 50
        // = 100.
        QTest::newRow("nets to zero") << "C002" << QStringList{"B1", "B2"} << "USD" << "我方应收" << "0.00" << "USD:100.00  ";
        // The yuan fee converted at the dated rate 0.14.
        QTest::newRow("two currencies") << "C003" << QStringList{"C1", "C2", "C3"} << "USD" << "我方应收" << "137.00"
                                        << "USD:130.00  CNY:50.00  ";
        // C009 has no fee and no customer row. The window must open all the same, with no currency
        // chosen and a zero amount.
        QTest::newRow("no open fee") << "C009" << QStringList{} << "" << "我方应收" << "0.00" << "";
    }
    void newBillTotals()
    {
        QFETCH(QString, party);
        QFETCH(QStringList, fees);
        QFETCH(QString, currency);
        QFETCH(QString, type);
        QFETCH(QString, amount);
        QFETCH(QString, summary);
        test::MessageRecorder rec;
        auto w = newBill(party);
        QCOMPARE(column(w->Grid1(), QStringLiteral("费用号")), fees);
        QCOMPARE(w->ui()->cboAccountCurr->currentText(), currency);
        QCOMPARE(w->ui()->cboAccountType->currentText(), type);
        QCOMPARE(w->ui()->txtAccountAmount->text(), amount);
        QCOMPARE(w->ui()->lblSum->text(), summary);
        // The recorder was set up before the window, so this covers the opening as well: loading
        // and totalling must not raise a box, not even for a party without fees.
        QVERIFY2(rec.isEmpty(), qPrintable(rec.texts().join(u'|')));
    }

    // The job block and the contact come with the party's fees.
    void newBillJobBlockAndContact()
    {
        QVERIFY(feeExec(QStringLiteral("UPDATE a_wtjh2 SET mawbbh = 'M1', hb = 'EVER', hc = '001E', wtbh = 'W-1' WHERE ywlsh = 'J1'")));
        auto w = newBill(QStringLiteral("C001"));
        QCOMPARE(w->ui()->txtYWConsignCode->text(), QStringLiteral("J1"));
        // The contact is the one d_dwlxr row the fixture gives C001. Name and phone come from the
        // same row, so they have to match as a pair.
        QCOMPARE(w->ui()->cboConnector->currentText(), QStringLiteral("王伟"));
        QCOMPARE(w->ui()->txtConnPhone->text(), QStringLiteral("021-1234"));
        QCOMPARE(w->ui()->txtOperatorID->text(), core::login().userName);
    }

    // Saving puts the number on every fee with a live line; a typed type is
    // refused; a save of the unchanged bill again writes the lines again.
    void saveNewBill()
    {
        auto w = newBill(QStringLiteral("C001"));
        test::MessageRecorder rec;
        QCOMPARE(w->Save(), AccountSaveResult::Saved);
        QCOMPARE(rec.lastText(), QStringLiteral("帐单信息保存成功,请继续..."));
        QCOMPARE(rec.last().icon, ui::Icon::Information); // success is no warning
        const QString bill = w->ui()->txtAccountID->text();
        QVERIFY(bill.startsWith(QStringLiteral("ZD")));
        // A bill is stored in three places that have to agree: the number on each fee, one live
        // line for each fee, and the header with type, net, currency and party. The three queries
        // check one each.
        QCOMPARE(feeValue(QStringLiteral("SELECT string_agg(expenseid, ',' ORDER BY expenseid) FROM bus_expense WHERE accountid = ?"), {bill}),
                 QStringLiteral("A1,A2"));
        QCOMPARE(feeValue(QStringLiteral("SELECT count(*) FROM bus_accountdetail WHERE accountid = ? AND bdelflag = 0"), {bill}),
                 QStringLiteral("2"));
        QCOMPARE(feeValue(QStringLiteral("SELECT accounttype || ' ' || accountamount::numeric(19,2) || ' ' || accountcurr "
                                         "|| ' ' || balancecono FROM bus_account WHERE accountid = ?"), {bill}),
                 QStringLiteral("我方应付 30.00 USD C001"));
        // After a save the window takes its present state as the saved one. The second save has
        // nothing new to write and must still succeed under the same number.
        QVERIFY(!w->HasUnsavedChanges());
        QCOMPARE(w->Save(), AccountSaveResult::Saved);
        QCOMPARE(w->ui()->txtAccountID->text(), bill);

        // 应收帐款 is neither of the two types a bill can have, 我方应收 and 我方应付. The save must stop at
        // that check with a single box and before a number is shown.
        auto typed = newBill(QStringLiteral("C002"));
        typed->ui()->cboAccountType->setCurrentText(QStringLiteral("应收帐款"));
        rec.clear();
        QCOMPARE(typed->Save(), AccountSaveResult::Failed);
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("请设置正确的帐单类型")});
        QVERIFY(typed->ui()->txtAccountID->text().isEmpty());
    }

    // A new bill with no party and no line is refused: no success, no
    // number drawn, nothing stored.
    void emptyNewBillRefused()
    {
        const QString count = feeValue(QStringLiteral("SELECT count(*) FROM bus_account"));
        auto w = newBill(QString(), QStringLiteral("NOJOB"));
        // newBill passes the name 单位 even when the party code is empty, so both boxes are cleared
        // by hand to get a bill that really has no party.
        w->ui()->txtBalanceCo->clear();
        w->ui()->txtBalanceCoNo->clear();
        QCOMPARE(w->GridFees(), QStringList());
        test::MessageRecorder rec;
        QCOMPARE(w->Save(), AccountSaveResult::Failed);
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("帐单没有结算单位，也没有费用：请选择结算单位并加入费用后再保存。\n帐单未保存。")});
        QVERIFY(w->ui()->txtAccountID->text().isEmpty());
        QCOMPARE(feeValue(QStringLiteral("SELECT count(*) FROM bus_account"), {}), count);
    }

    // An opened void bill is saved as a new one, with its fees.
    void voidBillSavedAsNew()
    {
        const QString bill = savedBill(QStringLiteral("C001"));
        QVERIFY(!bill.isEmpty());
        {
            test::MessageRecorder rec;
            // The callback answers true at once, so VoidAccount finds its follow-up done without a
            // window on screen. The recorder lives in this inner block only, and the boxes of the
            // later save go to a recorder of their own.
            core::SavedReadBack back{[] { return true; }};
            QVERIFY(VoidAccount(fees::ShownBill(bill, [](const QString &) { return QString(); }), back).done());
        }
        auto w = openBill(bill);
        QCOMPARE(w->ui()->Label13->text(), QStringLiteral("作废"));
        // Voiding has killed the lines and freed the fees, yet a void bill opens with the fees it
        // had, and the save below needs them. A live bill is different: it shows its live lines
        // only.
        QCOMPARE(sorted(column(w->Grid1(), QStringLiteral("费用号"))), (QStringList{"A1", "A2"}));
        test::MessageRecorder rec;
        QCOMPARE(w->Save(), AccountSaveResult::Saved);
        QCOMPARE(rec.texts().first(), QStringLiteral("已经作废，将生成一张新的帐单！"));
        QCOMPARE(rec.messages().first().title, QStringLiteral("  提示"));
        const QString fresh = w->ui()->txtAccountID->text();
        // The void bill keeps its number and its void mark. The save draws a fresh number, and
        // both fees must end up pointing at that one.
        QVERIFY(!fresh.isEmpty() && fresh != bill);
        QCOMPARE(feeValue(QStringLiteral("SELECT delflag FROM bus_account WHERE accountid = ?"), {bill}), QStringLiteral("1"));
        QCOMPARE(feeValue(QStringLiteral("SELECT count(*) FROM bus_expense WHERE accountid = ?"), {fresh}), QStringLiteral("2"));
    }

    // Removing a fee only leaves the grid; the save releases it.
    void removeFeeReleasedBySave()
    {
        const QString bill = savedBill(QStringLiteral("C001"));
        auto w = openBill(bill);
        // Cells are given as column, then row, and rows count from 1 while indexOf counts from 0,
        // hence the + 1. A fee that is not in the grid would give row 0, which is no data row.
        w->Grid1()->setActiveCell(1, column(w->Grid1(), QStringLiteral("费用号")).indexOf(QStringLiteral("A2")) + 1);
        w->RemoveFee();
        QCOMPARE(column(w->Grid1(), QStringLiteral("费用号")), QStringList{QStringLiteral("A1")});
        // With the payable 130 gone the net turns from -30 to +100, so the type has to change
        // sides along with the amount.
        QCOMPARE(w->ui()->cboAccountType->currentText(), QStringLiteral("我方应收"));
        QCOMPARE(w->ui()->txtAccountAmount->text(), QStringLiteral("100.00"));
        // Nothing is written before the save.
        QCOMPARE(feeValue(QStringLiteral("SELECT accountid FROM bus_expense WHERE expenseid = 'A2'")), bill);
        test::MessageRecorder rec;
        QCOMPARE(w->Save(), AccountSaveResult::Saved);
        // The save frees the fee and marks its line dead together. If only one of the two
        // happened, the fee would be blocked for other bills or the bill would still count it.
        QCOMPARE(feeValue(QStringLiteral("SELECT accountid FROM bus_expense WHERE expenseid = 'A2'")), QString());
        QCOMPARE(feeValue(QStringLiteral("SELECT bdelflag FROM bus_accountdetail WHERE accountid = ? AND expenseid = 'A2'"), {bill}),
                 QStringLiteral("1"));
        // Reopened, the bill shows its live lines only.
        auto again = openBill(bill);
        QCOMPARE(column(again->Grid1(), QStringLiteral("费用号")), QStringList{QStringLiteral("A1")});
    }

    // A header the server refuses rolls back and keeps the saved copy: the
    // next save writes the change.
    void failedSaveKeepsOldCopy()
    {
        const QString bill = savedBill(QStringLiteral("C001"));
        auto w = openBill(bill);
        // The constraint lets the server refuse this one remark, deep inside the save, after the
        // window's own checks have passed. An empty or NULL remark satisfies it, so the rows
        // already stored do not hinder adding it.
        QVERIFY(feeExec(QStringLiteral("ALTER TABLE bus_account ADD CONSTRAINT no_boom CHECK (accountremark <> 'BOOM')")));
        w->ui()->txtAccountRemark->setText(QStringLiteral("BOOM"));
        {
            test::MessageRecorder rec;
            QCOMPARE(w->Save(), AccountSaveResult::Failed);
            QVERIFY2(rec.lastText().endsWith(QStringLiteral("保存失败")), qPrintable(rec.lastText()));
            QVERIFY(!rec.texts().contains(QStringLiteral("帐单信息保存成功,请继续...")));
        }
        QVERIFY(feeExec(QStringLiteral("ALTER TABLE bus_account DROP CONSTRAINT no_boom")));
        QCOMPARE(w->ui()->txtAccountRemark->text(), QStringLiteral("BOOM"));
        test::MessageRecorder rec;
        // This shows what the window holds as its saved copy. Had the refused save already
        // replaced that copy, BOOM would count as unchanged here and might not reach the table.
        QCOMPARE(w->Save(), AccountSaveResult::Saved);
        QCOMPARE(feeValue(QStringLiteral("SELECT accountremark FROM bus_account WHERE accountid = ?"), {bill}), QStringLiteral("BOOM"));
    }

    // A fee standing on another live bill cannot come in: the save names
    // it, the fee leaves the bill and the stored total is that of the lines
    // stored; when another desk took every fee, nothing is stored at all.
    void refusedLine_data()
    {
        QTest::addColumn<QString>("taken");    // the party whose bill another desk saves first
        QTest::addColumn<bool>("addB1");       // B1 (on C002's bill) added to C001's bill
        QTest::addColumn<int>("result");
        QTest::addColumn<QStringList>("lines"); // stored lines and grid rows after the save
        QTest::addColumn<QString>("stored");    // "type amount", empty: no bill stored
        // With B1 the net would be 100 + 50 - 130 = 20 receivable and the summary 280. Since B1
        // stands on C002's bill it must drop out, which leaves 30.00 payable and 230.
        QTest::newRow("a fee of another bill leaves")
            << "C002" << true << int(AccountSaveResult::SavedWithRefusedLines) << QStringList{"A1", "A2"}
            << "我方应付 30.00";
        QTest::newRow("every fee taken by another desk: refused whole")
            << "C001" << false << int(AccountSaveResult::Failed) << QStringList{"A1", "A2"} << "";
    }
    void refusedLine()
    {
        QFETCH(QString, taken);
        QFETCH(bool, addB1);
        QFETCH(int, result);
        QFETCH(QStringList, lines);
        QFETCH(QString, stored);
        // The order matters: this window loads its fees while they are free, and only then does
        // the other bill take them. The grid is out of date by the time of the save, just as it is
        // when two desks work at once.
        auto w = newBill(QStringLiteral("C001"));
        const QString other = savedBill(taken);
        QVERIFY(!other.isEmpty());
        if (addB1) {
            // The ids go in quoted, in the form the fee picker hands back, and cmnGetExpenseInfo1
            // adds them to the grid without asking about the other bill. The refusal is left to
            // the save.
            w->STLExpenseID = QStringLiteral("'B1'");
            w->cmnGetExpenseInfo1();
            QCOMPARE(column(w->Grid1(), QStringLiteral("费用号")), (QStringList{"A1", "A2", "B1"}));
        }
        // Counted after the other desk's bill is stored, so that the comparison below sees only
        // what this window's save adds.
        const int bills = test::feeCount(QStringLiteral("SELECT count(*) FROM bus_account"));
        test::MessageRecorder rec;
        QCOMPARE(int(w->Save()), result);
        QVERIFY(!rec.texts().contains(QStringLiteral("帐单信息保存成功,请继续...")));
        QVERIFY2(rec.lastText().contains(other), qPrintable(rec.lastText()));
        QCOMPARE(column(w->Grid1(), QStringLiteral("费用号")), lines);
        if (!qEnvironmentVariableIsEmpty("VT_SHOTS_DIR")) {
            w->resize(1280, 720);
            w->show();
            w->grab().save(qEnvironmentVariable("VT_SHOTS_DIR") + QStringLiteral("/bill-refused-line-%1.png").arg(QTest::currentDataTag()).replace(u' ', u'_'));
        }
        // When every line is refused no header may remain, since it would be a bill without fees.
        // The rows stay in the grid, marked by their background, so the user can see which fees
        // were taken; a number still shown must belong to no stored bill.
        if (stored.isEmpty()) {
            QCOMPARE(test::feeCount(QStringLiteral("SELECT count(*) FROM bus_account")), bills);
            QVERIFY(w->ui()->txtAccountID->text().isEmpty() || feeValue(QStringLiteral("SELECT count(*) FROM bus_account WHERE accountid = ?"), {w->ui()->txtAccountID->text()}) == u"0");
            QCOMPARE(w->Grid1()->cellBackColor(1, 1), QColor(0xFF, 0xC0, 0xC0));
            return;
        }
        const QString bill = w->ui()->txtAccountID->text();
        QCOMPARE(feeValue(QStringLiteral("SELECT accounttype || ' ' || accountamount::numeric(19,2) FROM bus_account "
                                         "WHERE accountid = ?"), {bill}),
                 stored);
        QCOMPARE(feeValue(QStringLiteral("SELECT string_agg(expenseid, ',' ORDER BY expenseid) FROM bus_accountdetail "
                                         "WHERE accountid = ? AND bdelflag = 0"), {bill}),
                 lines.join(u','));
        QCOMPARE(w->ui()->cboAccountType->currentText() + u' ' + w->ui()->txtAccountAmount->text(), stored);
        // The refused fee keeps its link to the other bill. A save that wrote its own number first
        // and checked later would fail here.
        QCOMPARE(feeValue(QStringLiteral("SELECT accountid FROM bus_expense WHERE expenseid = 'B1'")), other);
        // Reopened, the bill shows the same.
        auto again = openBill(bill);
        QCOMPARE(again->ui()->txtAccountAmount->text(), stored.section(u' ', 1));
        // The summary stored and printed is that of the lines stored: the
        // refused fee counts nowhere.
        QCOMPARE(w->ui()->lblSum->text().trimmed(), QStringLiteral("USD:230.00"));
        QCOMPARE(feeValue(QStringLiteral("SELECT hzsm FROM bus_account WHERE accountid = ?"), {bill}).trimmed(),
                 w->ui()->lblSum->text().trimmed());
        // The report gets the bill number and the job joined by a comma, the same key print()
        // finds in its request. The printed text is then held against the window and the table, so
        // all three must leave out the refused fee.
        const QString text = test::printedText(core::Db(), QStringLiteral("Templet/35.rpx"), bill + QStringLiteral(",J1"));
        QCOMPARE(test::printedAfter(text, QStringLiteral("汇总：")), QStringLiteral("USD:230.00"));
        const QList<Decimal> printed = test::printedColumn(text, QStringLiteral("金额"), QStringLiteral("汇总"));
        QCOMPARE(printed, (QList<Decimal>{*Decimal::parse(u"100.00"), *Decimal::parse(u"130.00")}));
        QCOMPARE(test::sumOf(printed).toString(2, RoundingMode::HalfAwayFromZero), QStringLiteral("230.00"));
        // 280.00 is the summary that would appear if B1 were still counted: 230 + 50.
        QVERIFY2(!text.contains(QStringLiteral("B1")) && !text.contains(QStringLiteral("280.00")), qPrintable(text));
        static const QRegularExpression amount(QStringLiteral("帐单金额：\\s*(\\S+)\\s+([-0-9.,]+)"));
        const auto m = amount.match(text);
        // The printed amount may carry thousands commas, which are removed before it is compared
        // with the amount box.
        QCOMPARE(m.captured(1) + u' ' + QString(m.captured(2)).remove(u','), QStringLiteral("USD ") + w->ui()->txtAccountAmount->text());
    }

    // Fees leave a bill only with their lines: the bill's total no longer
    // counts them.
    void releasedFeesTakeTheirLines()
    {
        const QString bill = savedBill(QStringLiteral("C003"));
        QVERIFY(!bill.isEmpty());
        // The amount is checked to be above zero first; otherwise the 0.00 after the release would
        // prove nothing.
        QVERIFY(feeValue(QStringLiteral("SELECT accountamount FROM bus_account WHERE accountid = ?"), {bill}).toDouble() > 0);
        Bus_Account header;
        // One call has to do four things: set the flag, bring the total to zero, kill the lines
        // and free the fees. The checks below take them one by one, and the new bill at the end
        // shows that the fees can really be used again.
        QVERIFY2(header.cmnAbroGateByID(bill, 1), qPrintable(header.lastError().message));
        QCOMPARE(feeValue(QStringLiteral("SELECT abrogateflag || '|' || accountamount::numeric(19,2) FROM bus_account WHERE accountid = ?"),
                          {bill}),
                 QStringLiteral("1|0.00"));
        QCOMPARE(feeValue(QStringLiteral("SELECT count(*) FROM bus_accountdetail WHERE accountid = ? AND bdelflag = 0"), {bill}),
                 QStringLiteral("0"));
        QCOMPARE(feeValue(QStringLiteral("SELECT count(*) FROM bus_expense WHERE accountid = ?"), {bill}), QStringLiteral("0"));
        // The fees may go on another bill.
        QVERIFY(!savedBill(QStringLiteral("C003")).isEmpty());
    }

    // A currency without a direct rate to the bill's goes through the base
    // currency with both rates; one with no rate at all refuses the save.
    // The rows show cents, and the job block comes from the fees' job even
    // when they are not audited yet.
    void conversionThroughBase_data()
    {
        QTest::addColumn<QString>("party");
        QTest::addColumn<QStringList>("settled"); // 结算金额 of the rows, as shown
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("message");     // the save's refusal; empty: saved
        // EUR 100 at 7.80 into yuan, at 0.14 into dollars: 109.20.
        QTest::newRow("EUR through CNY") << "C004" << QStringList{"100.00", "109.20"} << "209.20" << "";
        // The pound fee stays in pounds on its row and is no part of the dollar total shown.
        QTest::newRow("GBP without any rate")
            << "C006" << QStringList{"100.00", "100.00"} << "100.00" << "汇率设置错误，不存在USD和GBP的换算！\n保存失败";
    }
    void conversionThroughBase()
    {
        QFETCH(QString, party);
        QFETCH(QStringList, settled);
        QFETCH(QString, amount);
        QFETCH(QString, message);
        test::MessageRecorder rec;
        auto w = newBill(party, QStringLiteral("J2"));
        QCOMPARE(w->ui()->cboAccountCurr->currentText(), QStringLiteral("USD"));
        // A row that cannot be converted keeps its own 100.00, so the pound case shows two equal
        // figures in different currencies. Only the dollar row goes into the total, 100.00, while
        // for the euro case it is 100.00 + 109.20.
        QCOMPARE(column(w->Grid1(), QStringLiteral("结算金额")), settled);
        QCOMPARE(w->ui()->txtAccountAmount->text(), amount);
        QCOMPARE(w->ui()->txtYWConsignCode->text(), QStringLiteral("J2"));
        // This is the departure date of job J2, taken from its khrq. newBillWithoutJobDates
        // empties that field for a while and has to restore the same day.
        QCOMPARE(w->ui()->dtYWBoatDate->date(), QDate(2026, 11, 7));
        const int bills = test::feeCount(QStringLiteral("SELECT count(*) FROM bus_account"));
        if (!message.isEmpty()) {
            // Opening such a bill is allowed; the missing rate stops only the save. The bill count
            // shows that no header was left behind.
            QCOMPARE(w->Save(), AccountSaveResult::Failed);
            QCOMPARE(rec.lastText(), message);
            QCOMPARE(test::feeCount(QStringLiteral("SELECT count(*) FROM bus_account")), bills);
            return;
        }
        QCOMPARE(w->Save(), AccountSaveResult::Saved);
        QCOMPARE(feeValue(QStringLiteral("SELECT accountamount::numeric(19,2)::text FROM bus_account WHERE accountid = ?"),
                          {w->ui()->txtAccountID->text()}),
                 amount);
    }

    // Each line keeps the amount the window showed for it (the fee at the
    // bill day's rate, in cents) and the stored total is their sum: 4.67 and
    // 1.73 for CNY 33.33 and 12.34 at 0.14, 16.40 where rounding the sum
    // would give 16.39. The window's own next saves and a reopened window
    // save without a word about changes made elsewhere.
    void savedLinesKeepTheirShownAmounts()
    {
        // These fees are made here and marked deleted at the end, because they are on J1:
        // partyPicker would otherwise find C007 as a fifth party of that job.
        saveFee(QStringLiteral("E1"), QStringLiteral("C007"), QStringLiteral("USD"), QStringLiteral("10.00"), QStringLiteral("0"));
        saveFee(QStringLiteral("E2"), QStringLiteral("C007"), QStringLiteral("CNY"), QStringLiteral("33.33"), QStringLiteral("0"));
        saveFee(QStringLiteral("E3"), QStringLiteral("C007"), QStringLiteral("CNY"), QStringLiteral("12.34"), QStringLiteral("0"));
        test::MessageRecorder rec;
        auto w = newBill(QStringLiteral("C007"));
        QCOMPARE(column(w->Grid1(), QStringLiteral("结算金额")), (QStringList{"10.00", "4.67", "1.73"}));
        QCOMPARE(w->ui()->txtAccountAmount->text(), QStringLiteral("16.40"));
        QCOMPARE(w->Save(), AccountSaveResult::Saved);
        const QString bill = w->ui()->txtAccountID->text();
        const auto storedLines = [&bill] {
            return feeValue(QStringLiteral("SELECT string_agg(settledamount::numeric(19,2)::text, ',' ORDER BY expenseid) "
                                           "FROM bus_accountdetail WHERE accountid = ? AND bdelflag = 0"), {bill});
        };
        const auto storedTotal = [&bill] {
            return feeValue(QStringLiteral("SELECT accounttype || ' ' || accountamount::numeric(19,2) FROM bus_account "
                                           "WHERE accountid = ?"), {bill});
        };
        QCOMPARE(storedLines(), QStringLiteral("10.00,4.67,1.73"));
        QCOMPARE(storedTotal(), QStringLiteral("我方应收 16.40"));
        // A second save from the same window meets the rows its first save wrote. It must know
        // them as its own and not treat them as changes from another desk.
        QCOMPARE(w->Save(), AccountSaveResult::Saved);
        // The last line taken off in the window: the total follows.
        w->Grid1()->setActiveCell(1, 3);
        // Row 3 is E3 with 1.73, so the total drops from 16.40 to 14.67. That equals 10.00 + 4.67,
        // the sum of the rounded lines left.
        w->RemoveFee();
        QCOMPARE(w->ui()->txtAccountAmount->text(), QStringLiteral("14.67"));
        QCOMPARE(w->Save(), AccountSaveResult::Saved);
        QCOMPARE(storedLines(), QStringLiteral("10.00,4.67"));
        QCOMPARE(storedTotal(), QStringLiteral("我方应收 14.67"));
        auto again = openBill(bill);
        QCOMPARE(again->ui()->txtAccountAmount->text(), QStringLiteral("14.67"));
        QCOMPARE(again->Save(), AccountSaveResult::Saved);
        QCOMPARE(storedTotal(), QStringLiteral("我方应收 14.67"));
        QCOMPARE(rec.lastText(), QStringLiteral("帐单信息保存成功,请继续..."));
        // The party's fees leave the other tests' lists.
        resetFees();
        QVERIFY(feeExec(QStringLiteral("UPDATE bus_expense SET bdelflag = 1 WHERE balanceunitid = 'C007'")));
    }

    // A new bill of a job without dates leaves the job's dates empty.
    void newBillWithoutJobDates()
    {
        QVERIFY(feeExec(QStringLiteral("UPDATE a_wtjh2 SET khrq = NULL, yjddrq = NULL WHERE ywlsh = 'J2'")));
        // A failed check returns from the test at once, so the dates are put back by a guard and
        // not by a last line. The other J2 bills read them.
        auto restore = qScopeGuard([] {
            feeExec(QStringLiteral("UPDATE a_wtjh2 SET khrq = '2026/11/07', yjddrq = '2026-11-09' WHERE ywlsh = 'J2'"));
        });
        auto w = newBill(QStringLiteral("C004"), QStringLiteral("J2"));
        QCOMPARE(w->ui()->txtYWConsignCode->text(), QStringLiteral("J2"));
        // The date box shows an empty date as a marker day. The save has to turn that marker into
        // NULL, or the bill would be stored with a date nobody entered.
        QCOMPARE(w->ui()->dtYWBoatDate->date(), core::clsDTCtl::emptyMarker());
        QCOMPARE(w->ui()->dtYWArriveDate->date(), core::clsDTCtl::emptyMarker());
        // Stored without dates, not with today's.
        test::MessageRecorder rec;
        QCOMPARE(w->Save(), AccountSaveResult::Saved);
        QCOMPARE(feeValue(QStringLiteral("SELECT coalesce(ywboatdate::text, 'null') || ' ' || coalesce(ywarrivedate::text, 'null') "
                                         "FROM bus_account WHERE accountid = ?"), {w->ui()->txtAccountID->text()}),
                 QStringLiteral("null null"));
    }

    // Choosing a currency converts at the rate valid on the bill's day; a
    // currency into itself is 1.
    void conversion()
    {
        auto w = newBill(QStringLiteral("C003"));
        w->ui()->cboAccountCurr->setCurrentText(QStringLiteral("CNY"));
        // Changing the box from code does not by itself stand for the user's choice here, so the
        // test calls the two steps itself. The rows must be converted first, because ComputeNet
        // adds up what the rows then hold.
        w->ConvertToBillCurrency();
        w->ComputeNet();
        const QStringList sums = column(w->Grid1(), QStringLiteral("结算金额"));
        // 712.34 for 100 dollars means 7.1234 to the dollar; the lapsed row would have given
        // 700.00. The total is 712.34 + 213.70 for the 30 dollars + 50.00 in yuan = 976.04.
        QCOMPARE(Decimal::parse(sums.at(0))->toString(2), QStringLiteral("712.34"));
        QCOMPARE(Decimal::parse(sums.at(2))->toString(2), QStringLiteral("50.00"));
        QCOMPARE(w->ui()->txtAccountAmount->text(), QStringLiteral("976.04"));
    }

    // Print: unsaved, changed, and the request handed to the print program.
    void print()
    {
        QTemporaryDir dir;
        const QString out = dir.filePath(QStringLiteral("request.txt"));
        QFile script(dir.filePath(grid::kPrintDesignerProgram));
        QVERIFY(script.open(QIODevice::WriteOnly));
        // A small script takes the print program's name and place and copies its standard input to
        // a file. It renames the file only when the copy is complete, so a test that waits for the
        // file to exist cannot read half a request.
        script.write(QStringLiteral("#!/bin/sh\ncat > '%1.part' && mv '%1.part' '%1'\n").arg(out).toUtf8());
        script.close();
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        const auto previous = grid::setProgramFolderHook([&dir] { return dir.path(); });
        auto restore = qScopeGuard([&] { grid::setProgramFolderHook(previous); });

        auto w = newBill(QStringLiteral("C001"));
        test::MessageRecorder rec;
        // A new bill has no number to print yet, so Print stops with one box and does not start
        // the program.
        w->Print();
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("该帐单还没保存,请先保存")});
        QVERIFY(!QFile::exists(out));
        QCOMPARE(w->Save(), AccountSaveResult::Saved);
        const QString bill = w->ui()->txtAccountID->text();
        // Only the summary changed: no question.
        w->ui()->lblSum->setText(QStringLiteral("x"));
        QVERIFY(!w->HasUnsavedChanges());
        w->ui()->txtAccountRemark->setText(QStringLiteral("请于月底前付款"));
        rec.clear();
        // No means print without saving. The request must still go out, and the remark in the
        // table must stay as it was.
        rec.queueAnswer(ui::Answer::No);
        w->Print();
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("有部分数据修改后未保存，是否保存?")});
        // The program runs as a process of its own, so its file appears some time after Print
        // returns. The wait ends as soon as the file is there, at the latest after 20 seconds.
        QVERIFY(QTest::qWaitFor([&] { return QFile::exists(out); }, 20000));
        QFile got(out);
        QVERIFY(got.open(QIODevice::ReadOnly));
        const QStringList fields = QString::fromUtf8(got.readAll()).section(u'\n', 0, 0).split(u'\t');
        // The request's first line holds six fields parted by tabs. Field 2 is the template
        // number, the 35 of Templet/35.rpx, and field 3 the key of bill and job.
        QVERIFY2(fields.size() == 6, qPrintable(fields.join(u'|')));
        QCOMPARE(fields.at(2), QStringLiteral("35"));
        QCOMPARE(fields.at(3), bill + QStringLiteral(",J1"));
        // Not saved: the answer was No.
        QCOMPARE(feeValue(QStringLiteral("SELECT accountremark FROM bus_account WHERE accountid = ?"), {bill}), QString());
    }

    // Output after a save offered and refused: the refusal is the press's
    // one box and nothing goes to the print program.
    void printAfterRefusedSave()
    {
        // No print program there: had the output gone on, it would say so.
        QTemporaryDir dir;
        const auto previous = grid::setProgramFolderHook([&dir] { return dir.path(); });
        auto restore = qScopeGuard([&] { grid::setProgramFolderHook(previous); });

        const QString bill = savedBill(QStringLiteral("C001"));
        QVERIFY(!bill.isEmpty());
        auto w = openBill(bill);
        QVERIFY(feeExec(QStringLiteral("ALTER TABLE bus_account ADD CONSTRAINT no_bang CHECK (accountremark <> 'BANG')")));
        // The constraint has to go even if a check fails on the way, since it sits on the table
        // that the later tests save bills into.
        auto drop = qScopeGuard([] { feeExec(QStringLiteral("ALTER TABLE bus_account DROP CONSTRAINT no_bang")); });
        w->ui()->txtAccountRemark->setText(QStringLiteral("BANG"));
        // No answer is queued, and the save is tried all the same: the recorder's own reply to a
        // question lets the action go on. Tests that need a No have to queue it.
        test::MessageRecorder rec;
        w->Print();
        // One question and one refusal. A third box would come from the missing print program and
        // show that the output had gone on after the failed save.
        QCOMPARE(rec.count(), 2);
        QCOMPARE(rec.messages().first().text, QStringLiteral("有部分数据修改后未保存，是否保存?"));
        QVERIFY2(rec.lastText().endsWith(QStringLiteral("保存失败")), qPrintable(rec.lastText()));
        QVERIFY(!rec.lastText().contains(QStringLiteral("数据库错误")));
        QCOMPARE(w->ui()->txtAccountRemark->text(), QStringLiteral("BANG"));
    }

    // The fee picker: what it never lists, its filters, its ticks and what
    // it hands back.
    void feePickerLists_data()
    {
        QTest::addColumn<QString>("exclude");
        QTest::addColumn<bool>("dates");
        QTest::addColumn<QString>("job1");
        QTest::addColumn<QStringList>("listed");
        QTest::newRow("party's audited live fees") << "" << false << "" << QStringList{"P1", "P2", "P3", "P4"};
        QTest::newRow("the caller's fees left out") << "'P1','P2'" << false << "" << QStringList{"P3", "P4"};
        QTest::newRow("a day wider at each end") << "" << true << "" << QStringList{"P1", "P2"};
        // No fee belongs to J9. If the single box were used as a filter, the list would come out
        // empty instead of unchanged.
        QTest::newRow("one box of a range adds nothing") << "" << false << "J9" << QStringList{"P1", "P2", "P3", "P4"};
    }
    void feePickerLists()
    {
        QFETCH(QString, exclude);
        QFETCH(bool, dates);
        QFETCH(QString, job1);
        QFETCH(QStringList, listed);
        frmAccSelect1 w;
        w.STLExpenseID = exclude;
        w.setParty(QStringLiteral("C005"), QStringLiteral("单位C005"));
        w.ui()->txtConsignCode1->setText(job1);
        // The two May dates are filled in for every row but count only when this box is ticked;
        // that is why P3 and P4 appear in the rows without dates.
        w.ui()->chkDate->setChecked(dates);
        w.ui()->dtOperateDate1->setDate(QDate(2026, 5, 1));
        w.ui()->dtOperateDate2->setDate(QDate(2026, 5, 31));
        test::MessageRecorder rec;
        QVERIFY(w.Cmd_S_Click());
        QCOMPARE(sorted(column(w.ui()->Grid1, QStringLiteral("费用号"))), listed);
        QVERIFY2(rec.isEmpty(), qPrintable(rec.texts().join(u'|')));
    }

    void feePickerTicks()
    {
        // The bill is declared before the picker that points to it, so it also outlives the
        // picker. It needs no loading: Confirm only hands its list of fees over to it.
        frmAccount bill;
        frmAccSelect1 w;
        w.Frm = &bill;
        w.setParty(QStringLiteral("C005"), QStringLiteral("单位C005"));
        QVERIFY(w.Cmd_S_Click());
        spread::SpreadGrid *g = w.ui()->Grid1;
        const QStringList fees = column(g, QStringLiteral("费用号"));
        QCOMPARE(column(g, QStringLiteral("选择")), QStringList(fees.size(), QStringLiteral("0")));
        // "反向选中" makes an empty cell "0".
        core::SetSpreadCellByField(g, 1, QStringLiteral("选择"), QString());
        w.InvertTicks();
        QCOMPARE(core::GetSpreadCellByField(g, 1, QStringLiteral("选择")), QStringLiteral("0"));
        // Row 1 went from empty to "0" and the others from "0" to "1", so the ticks now read 0, 1,
        // 1, 1. Unticking row 3 below makes that 0, 1, 0, 1.
        QCOMPARE(core::GetSpreadCellByField(g, 2, QStringLiteral("选择")), QStringLiteral("1"));
        // "取消选中" unticks the current row only.
        g->setActiveCell(1, 3);
        w.UntickActive();
        QCOMPARE(column(g, QStringLiteral("选择")), (QStringList{"0", "1", "0", "1"}));
        w.Confirm();
        // Rows 2 and 4 are ticked, which are indexes 1 and 3 of the list. The ids come back quoted
        // and joined by commas, ready for use in a query's list.
        QCOMPARE(bill.STLExpenseID, QStringLiteral("'%1','%2'").arg(fees.at(1), fees.at(3)));
        frmAccSelect1 none;
        none.Frm = &bill;
        none.setParty(QStringLiteral("C005"), QString());
        QVERIFY(none.Cmd_S_Click());
        none.ui()->CmdSelectAll->click();
        // Command3 hands back an empty list although every row is ticked, and it also clears the
        // two fees that the earlier Confirm left on the bill.
        none.ui()->Command3->click();
        QCOMPARE(bill.STLExpenseID, QString());
    }

    // "加入费用" through the picker: the ticked fees join the grid and the
    // totals follow.
    void addFeesThroughPicker()
    {
        auto w = newBill(QStringLiteral("C001"));
        // AddFees opens the picker as a modal dialog and would wait for a user. This function is
        // run in the user's place, and its return value is the dialog's result; any other dialog
        // is rejected.
        ModalScope modal([](QDialog &d) {
            auto *picker = qobject_cast<frmAccSelect1 *>(&d);
            if (!picker)
                return int(QDialog::Rejected);
            // The job and party come preset; C005's fees are of J1 too.
            picker->ui()->txtBalanceUnit->clear();
            picker->ui()->txtExpenseID->setText(QStringLiteral("P1"));
            picker->Cmd_S_Click();
            picker->SelectAll();
            picker->Confirm();
            return int(QDialog::Accepted);
        });
        w->AddFees();
        // P1 is a receivable of 10, so the net goes from -30 to -20, shown as 20.00, and the
        // summary from 230 to 240.
        QCOMPARE(column(w->Grid1(), QStringLiteral("费用号")), (QStringList{"A1", "A2", "P1"}));
        QCOMPARE(w->ui()->txtAccountAmount->text(), QStringLiteral("20.00"));
        QCOMPARE(w->ui()->lblSum->text(), QStringLiteral("USD:240.00  "));
        // The handed over list is used up once its fees are in the grid, so it does not linger as
        // if they were still waiting to be added.
        QVERIFY(w->STLExpenseID.isEmpty());
    }

    // The party picker lists each party once and asks about unconfirmed
    // fees when only confirmed ones may go on a bill.
    void partyPicker()
    {
        fees::editFeeAccount().context.ConsignCode = QStringLiteral("J1");
        frmAccountConsign w;
        w.Load();
        QStringList parties;
        for (int i = 0; i < w.List1->topLevelItemCount(); ++i)
            parties << w.List1->topLevelItem(i)->text(1);
        // C003 and C005 have several fees on J1 and still appear once each. C004 and C006 have
        // fees on J2 only and must not appear.
        QCOMPARE(sorted(parties), (QStringList{"C001", "C002", "C003", "C005"}));
        QCOMPARE(w.List1->topLevelItem(parties.indexOf(QStringLiteral("C001")))->text(0), QStringLiteral("上海远航国际贸易有限公司"));

        core::editFinance().requireConfirmedFee = 1;
        auto restore = qScopeGuard([] { core::editFinance().requireConfirmedFee = 0; });
        // Of C001's fees only A1 is confirmed. That mix is what raises the question: a party with
        // both kinds loses the unconfirmed ones from the new bill.
        QVERIFY(feeExec(QStringLiteral("UPDATE bus_expense SET validateflag = CASE WHEN expenseid = 'A2' THEN 0 ELSE 1 END")));
        w.Load();
        w.List1->setCurrentItem(w.List1->findItems(QStringLiteral("上海远航国际贸易有限公司"), Qt::MatchExactly).first());
        QStringList opened;
        // The bill window that Confirm opens is looked at while it is up, because its grid is gone
        // afterwards. If another dialog came instead, opened would stay empty and the check below
        // would fail.
        ModalScope modal([&opened](QDialog &d) {
            auto *bill = qobject_cast<frmAccount *>(&d);
            if (bill)
                opened = column(bill->Grid1(), QStringLiteral("费用号"));
            return int(QDialog::Rejected);
        });
        test::MessageRecorder rec;
        rec.queueAnswer(ui::Answer::Yes);
        w.Confirm();
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("存在未进行业务确认的费用，是否继续?不经过业务确认的费用将不进入帐单!")});
        // Only the confirmed fee goes on the bill.
        QCOMPARE(opened, QStringList{QStringLiteral("A1")});
        // The chosen party reaches the bill window through the shared context, so the picker has
        // to write it there before it opens the bill.
        QCOMPARE(fees::feeAccount().context.BalanceUnitID, QStringLiteral("C001"));
    }

    // The bill list window: its search (by the party's code), totals and
    // void; a bill the customer confirmed is not voided.
    void accountList()
    {
        const QString bill = savedBill(QStringLiteral("C001"));
        const QString other = savedBill(QStringLiteral("C003"));
        QVERIFY(!bill.isEmpty() && !other.isEmpty());
        test::MessageRecorder rec;
        frmAccSelect w;
        w.ui()->txtBalanceUnit->setText(QStringLiteral("C001"));
        QVERIFY(w.Search());
        QCOMPARE(column(w.ui()->Grid1, QStringLiteral("帐单号")), QStringList{bill});
        // The list adds up the bills it shows by currency: C001's one bill of 30.00 in dollars.
        QCOMPARE(w.ui()->txtSum->text(), QStringLiteral("USD 30.00"));
        w.ui()->txtBalanceUnit->clear();
        QVERIFY(w.Search());
        QCOMPARE(sorted(column(w.ui()->Grid1, QStringLiteral("帐单号"))), sorted({bill, other}));
        QVERIFY(feeExec(QStringLiteral("UPDATE bus_account SET qrbz = 1 WHERE accountid = ?"), {other}));
        // The confirmation was written behind the window's back, so the list is searched again
        // before its row is used.
        QVERIFY(w.Search());
        const int otherRow = column(w.ui()->Grid1, QStringLiteral("帐单号")).indexOf(other) + 1;
        w.ui()->Grid1->setActiveCell(1, otherRow);
        QVERIFY(!w.Void());
        QCOMPARE(rec.lastText(), QStringLiteral("已经客户确认，不能再次作废除！"));
        w.ui()->Grid1->setActiveCell(1, column(w.ui()->Grid1, QStringLiteral("帐单号")).indexOf(bill) + 1);
        // This window's question is answered with Ok, whereas the job's bills window asks for Yes.
        // An answer of the other kind would not stand for consent here.
        rec.queueAnswer(ui::Answer::Ok);
        QVERIFY(w.Void());
        QCOMPARE(column(w.ui()->Grid1, QStringLiteral("帐单号")), QStringList{other});
        // The query joins the void mark with the fees still pointing at the bill. "1:" means the
        // bill is void and no fee is left on it.
        QCOMPARE(feeValue(QStringLiteral("SELECT delflag || ':' || coalesce((SELECT string_agg(expenseid, ',') FROM bus_expense "
                                         "WHERE accountid = ?), '') FROM bus_account WHERE accountid = ?"), {bill, bill}),
                 QStringLiteral("1:"));
    }

    // The bills of one job: the customer's confirmation and its withdrawal
    // asked and stored; a confirmed bill is not voided; a void asked first.
    void jobAccounts()
    {
        const QString bill = savedBill(QStringLiteral("C001"));
        QVERIFY(!bill.isEmpty());
        test::MessageRecorder rec;
        frmConsignAcc w(QStringLiteral("J1"));
        QCOMPARE(w.lblYWLSH->text(), QStringLiteral("J1"));
        const int row = column(w.Grid1, QStringLiteral("帐单号")).indexOf(bill) + 1;
        QVERIFY(row > 0);
        w.Grid1->setActiveCell(1, row);
        // A No must leave both the result false and the stored mark at 0. The same call right
        // after it has no queued answer, goes through and stores 1.
        rec.queueAnswer(ui::Answer::No);
        QVERIFY(!w.Confirm(true));
        QCOMPARE(feeValue(QStringLiteral("SELECT qrbz FROM bus_account WHERE accountid = ?"), {bill}), QStringLiteral("0"));
        QVERIFY(w.Confirm(true));
        QCOMPARE(feeValue(QStringLiteral("SELECT qrbz FROM bus_account WHERE accountid = ?"), {bill}), QStringLiteral("1"));
        // Confirmation blocks voiding, so it has to be withdrawn first. The sequence below does
        // that and then voids the same bill with success.
        QVERIFY(!w.Void());
        QCOMPARE(rec.lastText(), QStringLiteral("已经客户确认，不能作废！"));
        QVERIFY(w.Confirm(false));
        QCOMPARE(feeValue(QStringLiteral("SELECT qrbz FROM bus_account WHERE accountid = ?"), {bill}), QStringLiteral("0"));
        rec.queueAnswer(ui::Answer::Yes);
        QVERIFY(w.Void());
        // In this window a voided bill keeps its row and only its 有效标志 turns to 0, so the row
        // number found earlier still holds. In the bill list the voided bill drops out.
        QCOMPARE(core::GetSpreadCellByField(w.Grid1, row, QStringLiteral("有效标志")), QStringLiteral("0"));
        QCOMPARE(feeValue(QStringLiteral("SELECT delflag FROM bus_account WHERE accountid = ?"), {bill}), QStringLiteral("1"));
        // A void bill's confirmation is refused by the record.
        QVERIFY(w.Refresh());
        w.Grid1->setActiveCell(1, column(w.Grid1, QStringLiteral("帐单号")).indexOf(bill) + 1);
        // The rows were loaded again, so the bill is looked up anew before the call. The refusal
        // names the bill as void.
        QVERIFY(!w.Confirm(true));
        QVERIFY(rec.lastText().contains(QStringLiteral("已作废")));
    }

    // A job's bills follow the job: on a finished or cancelled job neither
    // the job's bills window nor the bill list confirms, withdraws the
    // confirmation of or voids a bill, whoever asks, and says why first.
    void jobBillsFollowTheJob_data()
    {
        QTest::addColumn<QString>("state");
        QTest::addColumn<QString>("command");
        // Two job states by four commands give eight rows. Three of the commands go to the job's
        // bills window, and "list void" to the bill list.
        for (const char *state : {"已结束", "已取消"})
            for (const char *command : {"confirm", "unconfirm", "void", "list void"})
                QTest::newRow(qPrintable(QStringLiteral("%1, %2").arg(QString::fromUtf8(state), QLatin1String(command))))
                    << QString::fromUtf8(state) << QString::fromLatin1(command);
    }
    void jobBillsFollowTheJob()
    {
        QFETCH(QString, state);
        QFETCH(QString, command);
        // The bill is made while the job is still open, and the state changes only afterwards; the
        // test is about bills that already exist when a job ends.
        const QString bill = savedBill(QStringLiteral("C001"));
        QVERIFY(!bill.isEmpty());
        // Withdrawing a confirmation means something only on a confirmed bill. Starting from 1
        // also lets the comparison with before show a withdrawal that went through by mistake.
        if (command == u"unconfirm")
            QVERIFY(feeExec(QStringLiteral("UPDATE bus_account SET qrbz = 1 WHERE accountid = ?"), {bill}));
        const QString before = feeValue(QStringLiteral("SELECT delflag || ':' || qrbz FROM bus_account WHERE accountid = ?"), {bill});
        QVERIFY(feeExec(QStringLiteral("UPDATE a_gzzb SET gzhztmc = ? WHERE ywlsh = 'J1'"), {state}));
        // Most tests here put their bills on J1, so a job left finished or cancelled would make
        // them fail for a reason of this test's making.
        const auto reopen = qScopeGuard([] { feeExec(QStringLiteral("UPDATE a_gzzb SET gzhztmc = '新建' WHERE ywlsh = 'J1'")); });
        test::MessageRecorder rec;
        // Each window's question answered so that it would go on.
        rec.queueAnswer(command == u"list void" ? ui::Answer::Ok : ui::Answer::Yes);
        if (command == u"list void") {
            frmAccSelect w;
            QVERIFY(w.Search());
            w.ui()->Grid1->setActiveCell(1, column(w.ui()->Grid1, QStringLiteral("帐单号")).indexOf(bill) + 1);
            QVERIFY(!w.Void());
        } else {
            frmConsignAcc w(QStringLiteral("J1"));
            w.Grid1->setActiveCell(1, column(w.Grid1, QStringLiteral("帐单号")).indexOf(bill) + 1);
            // Greyed, and refused when pressed all the same.
            for (QPushButton *b : {w.cmdNew, w.cmdConfirm, w.cmdUnconfirm, w.cmdVoid})
                QVERIFY2(!b->isEnabled(), qPrintable(b->objectName()));
            QVERIFY(w.cmdEdit->isEnabled());
            // The methods are called directly, past the disabled buttons, because the refusal must
            // not depend on the buttons alone. Confirm gets true for "confirm" and false for
            // "unconfirm".
            QVERIFY(!(command == u"void" ? w.Void() : w.Confirm(command == u"confirm")));
        }
        // Exactly one box is allowed. If the window asked its question first and refused only
        // after the answer, there would be two texts.
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("工作号 J1 的状态为“%1”，不能进行此操作！").arg(state)});
        QCOMPARE(feeValue(QStringLiteral("SELECT delflag || ':' || qrbz FROM bus_account WHERE accountid = ?"), {bill}), before);
    }

    // The bill search fills a list from the bills view.
    void billSearch_data()
    {
        QTest::addColumn<bool>("voided");
        QTest::addColumn<QString>("account1");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QStringList>("bills");
        QTest::newRow("no condition: live bills") << false << "" << "" << QStringList{"S1", "S2", "S4"};
        QTest::newRow("void bills") << true << "" << "" << QStringList{"S3"};
        QTest::newRow("one box of a range adds nothing") << false << "S2" << "" << QStringList{"S1", "S2", "S4"};
        // S4 has an empty type and is listed along with S2, whose type matches. S1 is of the other
        // type, and S3 is void.
        QTest::newRow("a type also lists empty types") << false << "" << "我方应付" << QStringList{"S2", "S4"};
    }
    void billSearch()
    {
        QFETCH(bool, voided);
        QFETCH(QString, account1);
        QFETCH(QString, type);
        QFETCH(QStringList, bills);
        // The search runs without conditions in the first row, so bills left by earlier tests
        // would show up beside these four. The void ones would also spoil the second row.
        QVERIFY(feeExec(QStringLiteral("DELETE FROM bus_accountdetail")));
        QVERIFY(feeExec(QStringLiteral("DELETE FROM bus_account")));
        const struct {
            const char *id, *type;
            int del;
        } rows[] = {{"S1", "我方应收", 0}, {"S2", "我方应付", 0}, {"S3", "我方应付", 1}, {"S4", "", 0}};
        for (const auto &r : rows) {
            Bus_Account a;
            a.setAccountID(QString::fromLatin1(r.id));
            a.setConsignCode(QStringLiteral("J1"));
            a.setAccountType(QString::fromUtf8(r.type));
            a.setBalanceCo(QStringLiteral("单位C002"));
            a.setBalanceCoNo(QStringLiteral("C002"));
            a.setAccountCurr(QStringLiteral("CNY"));
            QVERIFY2(a.ObjToDb(a), qPrintable(a.lastError().message));
            // DeleteByID leaves the row in the table and marks it void, which is why the search
            // for void bills can still find S3.
            if (r.del)
                QVERIFY(a.DeleteByID(a.AccountID()));
        }
        // The search window has no result grid of its own and fills the one it is given, so the
        // grid must be made first and live longer than the window.
        spread::SpreadGrid list;
        FrmAccountSearch w(&list);
        w.ui()->Check1->setChecked(voided);
        w.ui()->txtAccountID1->setText(account1);
        w.ui()->cboAccountType->setCurrentText(type);
        test::MessageRecorder rec;
        QVERIFY(w.Search());
        QCOMPARE(column(&list, QStringLiteral("帐单号")), bills);
        QVERIFY2(rec.isEmpty(), qPrintable(rec.texts().join(u'|')));
    }

    // The job fee window's bill commands open the party picker and the bill.
    void jobFeeWindowOpensBills()
    {
        // As the main window fills them.
        fees::feeWindowLinks().newBill = [](QWidget *parent, const QString &job) { ShowNewAccountPicker(parent, job); };
        // The fee window knows the bill windows only through these two links. They are shared by
        // the whole program and stay set after this test.
        fees::feeWindowLinks().openBill = [](QWidget *parent, const QString &job, const QString &bill) {
            ShowAccountOfJob(parent, job, bill);
        };
        const QString bill = savedBill(QStringLiteral("C001"));
        fees::editFeeAccount().context.ConsignCode = QStringLiteral("J1");
        fees::frmFeeYw w;
        w.start();
        QStringList shown;
        // Each dialog that opens notes its name, and a bill window its number as well, then closes
        // as rejected. That way the test sees which window came up and for which bill, with
        // nothing saved.
        ModalScope modal([&shown](QDialog &d) {
            shown << d.objectName();
            if (auto *b = qobject_cast<frmAccount *>(&d))
                shown << b->ui()->txtAccountID->text();
            return int(QDialog::Rejected);
        });
        test::MessageRecorder rec;
        // A click on a disabled button does nothing in Qt, so the button is enabled first. What is
        // under test is where the command leads, not when it is allowed.
        w.ui()->CmdAdd->setEnabled(true);
        w.ui()->CmdAdd->click();
        QCOMPARE(shown, QStringList{QStringLiteral("frmAccountConsign")});
        const QStringList rows = column(w.grdAccount(), QStringLiteral("帐单号"));
        QVERIFY2(rows.contains(bill), qPrintable(rows.join(u',')));
        w.grdAccount()->setActiveCell(1, rows.indexOf(bill) + 1);
        shown.clear();
        w.ui()->CmdEdit->setEnabled(true);
        w.ui()->CmdEdit->click();
        QCOMPARE(shown, (QStringList{QStringLiteral("frmAccount"), bill}));
        QVERIFY(!rec.texts().contains(core::kNotInThisVersionText));
    }
    // A fee of millions converted through the base currency: the new bill's
    // line shows the database's conversion, the bill stores it, and the
    // bill reopens with the line in its own currency and saves again.
    void largeFeeOnItsLine()
    {
        QVERIFY(feeExec(QStringLiteral("INSERT INTO d_khzb (khbm, zwqc, ywqc, sh, sc) VALUES ('C008', '单位C008', 'C8', 1, 0)")));
        // 905.4321 for 100 pounds is 9.054321 yuan to the pound, with no end date. From yuan to
        // dollars the 0.14 applies, so a pound is 1.26760494 dollars by way of the yuan.
        QVERIFY(feeExec(QStringLiteral("INSERT INTO inf_exchangerate (ycur, scur, norm, rateofexchange, inuredate, lapsedate)"
                                       " VALUES ('GBP', 'CNY', 100, 905.4321, current_date - 30, NULL)")));
        // conversionThroughBase needs the pound to have no rate at all, so the row must not
        // outlive this test, and the same goes for the fee on J1.
        const auto cleanUp = qScopeGuard([] {
            resetFees();
            feeExec(QStringLiteral("UPDATE bus_expense SET bdelflag = 1 WHERE balanceunitid = 'C008'"));
            feeExec(QStringLiteral("DELETE FROM inf_exchangerate WHERE ycur = 'GBP'"));
        });
        saveFee(QStringLiteral("L1"), QStringLiteral("C008"), QStringLiteral("GBP"), QStringLiteral("2000000.00"),
                QStringLiteral("0"));
        // At this size small roundings in the rate show: 2,000,000 x 1.26760494 is 2,535,209.88,
        // while a rate cut to 1.2676 would give 2,535,200.00. Taking the expected figure from the
        // database function holds the window to the very value the server works with.
        const QString expected =
            feeValue(QStringLiteral("SELECT round(2000000 * settle_conversion('GBP', 'USD', current_date), 2)::text"));
        test::MessageRecorder rec;
        auto w = newBill(QStringLiteral("C008"));
        w->ui()->cboAccountCurr->setCurrentText(QStringLiteral("USD"));
        w->ConvertToBillCurrency();
        w->ComputeNet();
        QCOMPARE(column(w->Grid1(), QStringLiteral("结算币种")), QStringList{QStringLiteral("USD")});
        QCOMPARE(column(w->Grid1(), QStringLiteral("结算金额")), QStringList{expected});
        // The amount box may show thousands commas, which the database text does not have.
        QCOMPARE(w->ui()->txtAccountAmount->text().remove(u','), expected);
        QCOMPARE(w->Save(), AccountSaveResult::Saved);
        const QString bill = w->ui()->txtAccountID->text();
        QCOMPARE(feeValue(QStringLiteral("SELECT settledamount::numeric(19,2)::text FROM bus_accountdetail "
                                         "WHERE accountid = ? AND bdelflag = 0"), {bill}),
                 expected);
        auto again = openBill(bill);
        QCOMPARE(column(again->Grid1(), QStringLiteral("结算币种")), QStringList{QStringLiteral("USD")});
        QCOMPARE(column(again->Grid1(), QStringLiteral("结算金额")), QStringList{expected});
        again->ui()->txtAccountRemark->setText(QStringLiteral("只改备注"));
        // Only the remark has changed, so the save has to accept the line amounts as they were
        // loaded. A reopened line in another currency or rounding would not fit the stored one.
        QCOMPARE(again->Save(), AccountSaveResult::Saved);
        QCOMPARE(rec.lastText(), QStringLiteral("帐单信息保存成功,请继续..."));
    }

    // A stored line is shown in its document's currency even when today's
    // look-up leaves its fee in the fee's own.
    void storedLineInTheDocumentCurrency()
    {
        // No window and no database are needed: the function works on a grid whose columns it
        // finds by field name, so four bound columns are enough.
        spread::SpreadGrid g;
        g.setMaxCols(4);
        g.setMaxRows(2);
        const char *fields[] = {"费用号", "币种", "结算金额", "结算币种"};
        for (int c = 0; c < 4; ++c)
            g.setDataField(c + 1, QString::fromUtf8(fields[c]));
        const QStringList rows[] = {{"S1", "GBP", "100.00", "GBP"}, {"S2", "GBP", "100.00", "GBP"}};
        for (int r = 0; r < 2; ++r)
            for (int c = 0; c < 4; ++c)
                g.SetText(c + 1, r + 1, rows[r][c]);
        // The stored amount is keyed by a lower case id and must still find row S1. S2 has no
        // stored amount, so its figure and its currency both stay as they were; amount and
        // currency change together or not at all.
        ShowStoredLineAmounts(&g, {{QStringLiteral("s1"), *Decimal::parse(u"126.76")}}, QStringLiteral("USD"));
        QCOMPARE(column(&g, QStringLiteral("结算金额")), (QStringList{"126.76", "100.00"}));
        QCOMPARE(column(&g, QStringLiteral("结算币种")), (QStringList{"USD", "GBP"}));
    }

};

VT_TEST_MAIN(TstAccountWindows)
#include "tst_accountwindows.moc"
