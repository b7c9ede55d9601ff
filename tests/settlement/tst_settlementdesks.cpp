// Settlement as a finance clerk and a second desk meet it: bills voided or
// confirmed on one desk while another's list is loaded, write-offs across
// parties, the bill lists' written-off figures through the base currency,
// receipts that must have a party, a currency and money, the receipt
// editor's second 确认, and undos that say what they found.
#include "tests/support/TestMain.h"
#include "client/fees/FeeRecords.h"
#include "tests/support/WidgetCheck.h"
#include "client/core/LoginSession.h"
#include "client/core/SpreadCellRoutines.h"
#include "client/fees/FeeListHost.h"
#include "client/fees/frmFeeYw.h"
#include "client/settlement/AccountPickers.h"
#include "client/settlement/BillRecords.h"
#include "client/settlement/FeeGridRoutines.h"
#include "client/settlement/IncomeRecords.h"
#include "client/settlement/WriteOffWindows.h"
#include "platform/spread/SpreadGrid.h"
#include "platform/db/Connection.h"
#include "tests/settlement/SettlementTestSupport.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/TestDatabase.h"
#include "ui_frmAccSelect.h"
#include "ui_frmFeeYw.h"

#include <QDir>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QtTest>

using namespace vt;
using namespace vt::settlement;
using test::column;
using test::feeCount;
using test::feeExec;
using test::feeValue;
using vt::test::ModalScope;

// Drives the bill, receipt and write-off windows against a real database and compares the messages
// shown, the grid contents and the stored rows with what is expected. A typical test stores its
// own fees, bills and receipts through the static helpers, loads a window, lets a second
// connection change a row behind it, and then gives the command. Messages are captured by a
// recorder and modal windows are driven by handlers, so nobody has to sit at the screen. The
// database is set up once and shared by the whole run, so rows pile up from test to test: ids
// carry a prefix per test, and totals are compared with a count taken beforehand. Qt Test runs the
// slots in the order they are declared, and some checks rely on which parties earlier tests have
// used.
class TstSettlementDesks : public QObject {
    Q_OBJECT

    static void saveFee(const QString &id, const QString &party, const QString &currency, const QString &sum,
                        const QString &job = QStringLiteral("J1"), const QString &inOut = QStringLiteral("0"))
    {
        // The fee is stored through its record class and then audited by a direct update, which
        // also dates it today, inside the rate window that initTestCase sets up. Direction "0" is
        // a receivable and "1" a payable. A failed QVERIFY leaves this helper alone: the test is
        // marked failed, but the caller runs on with the fee missing.
        fees::bus_expense f = test::newFee(id, job, currency, sum);
        f.setBalanceUnitID(party);
        f.setBalanceUnitName(QStringLiteral("单位") + party);
        f.setbInOrOut(inOut);
        QVERIFY2(f.ObjToDb(f), qPrintable(f.lastError().message));
        QVERIFY(feeExec(QStringLiteral("UPDATE bus_expense SET bauditing = 1, occurdate = current_date WHERE expenseid = ?"),
                        {id}));
    }
    // A live bill of the job in that currency with these fees on it.
    static void saveBill(const QString &bill, const QString &party, const QString &currency, const QStringList &fees)
    {
        // The shared helper answers with the reason for a failure, so an empty text means the bill
        // was stored. The job is fixed to J1, which is also the default job of saveFee; fees put
        // on another job do not belong on a bill made here.
        const QString failed = test::saveBill(bill, QStringLiteral("J1"), party, currency, fees);
        QVERIFY2(failed.isEmpty(), qPrintable(failed));
    }
    // A receipt of the party, stored; its number.
    static QString saveReceipt(const QString &party, const QString &currency, const QString &amount)
    {
        // Callers take an empty number as a receipt that was not stored. The same helper serves
        // for money paid out, as in writtenOffOneRuleInEveryView, where the amount is again given
        // as a positive figure.
        return test::saveReceipt(party, currency, amount);
    }
    // The workbench on the party's fees, paid in that currency.
    static bool partyWorkbench(frmExpenseAmortize &w, const QString &party, const QString &currency, const QString &fees)
    {
        // Kind 1 is the party filter; mixedPartiesAsk uses kind 2 with a job number instead. The
        // fee list is ready-quoted SQL text such as 'SK1' or 'MX1N','MX2N','MX3N'. An empty list
        // sets the filter and loads nothing, and still counts as success.
        w.setFilterKind(1);
        w.txtBalanceCoID->setText(party);
        w.txtBalanceCo->setText(QStringLiteral("单位") + party);
        w.cboCurrID->setCurrentText(currency);
        return fees.isEmpty() || w.loadFees(fees);
    }
    // A write-off line of the receipt on the fee, straight into the table.
    static QString writeOff(const QString &receipt, const QString &fee, const QString &feePart, const QString &paid)
    {
        // The result is the line's number, which undoTwoDesks later hands to its statements. When
        // no line came about the text is "<null>", not an empty string, so callers must compare
        // with that.
        return test::writeOffLine(receipt, fee, feePart, paid);
    }
    // Joins the faults the shared check finds in the stored settlement data into one failure text.
    // A failure returns from this helper and not from the test, so it belongs at the end of a
    // test, where nothing is left to run.
    static void verifyInvariants()
    {
        const QStringList faults = test::settlementFaults();
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QStringLiteral("; "))));
    }
    // Grid rows count from 1 and indexOf from 0, hence the plus one: a value at index 0 is row 1,
    // and a missing value gives -1 + 1 = 0. Callers therefore test for a row above 0 before they
    // use it. With duplicates the first row wins.
    static int rowWith(spread::SpreadGrid *g, const QString &field, const QString &value)
    {
        return int(column(g, field).indexOf(value)) + 1;
    }

private slots:
    // Runs once before the other slots. The connection has to come first, then the fixture tables,
    // then the rows added here, since each later step writes through what the earlier one made.
    void initTestCase()
    {
        QVERIFY(test::connectFreshDatabase());
        QVERIFY(test::feeFixture());
        // The names follow the pattern saveFee uses, the prefix 单位 plus the code, so a fee and the
        // customer table agree on what a party is called. mixedPartiesAsk looks for these exact
        // names in the question.
        QVERIFY(feeExec(QStringLiteral("INSERT INTO d_khzb (khbm, zwqc, ywqc, sh, sc) VALUES "
                                       "('CY001', '单位CY001', 'ONE', 1, 0), ('CY002', '单位CY002', 'TWO', 1, 0),"
                                       " ('CY003', '单位CY003', 'THREE', 1, 0)")));
        // J9 is the job for the fees of feeSearchKeepsTheFilterParty and mixedPartiesAsk, kept
        // apart from J1, where the bill tests put theirs.
        QVERIFY(feeExec(QStringLiteral("INSERT INTO a_gzzb (ywlsh, gzh, ywlx, gzhztmc, sc) VALUES ('J9', 'J9', '海运出口', '新建', 0)")));
        QVERIFY(feeExec(QStringLiteral("INSERT INTO a_wtjh2 (ywlsh, khrq) VALUES ('J9', '2026-11-05')")));
        // Adds just the currencies that are not there yet, so the statement works whether or not
        // the fixture has already stored some of them.
        QVERIFY(feeExec(QStringLiteral("INSERT INTO inf_currencykind (curid) SELECT c FROM (VALUES ('CNY'), ('USD'), ('EUR'))"
                                       " AS v (c) WHERE NOT EXISTS (SELECT 1 FROM inf_currencykind k WHERE k.curid = v.c)")));
        // Leaves the yuan as the single base currency, whatever was marked before. The conversions
        // expected further down, such as euro to dollar, go through this mark.
        QVERIFY(feeExec(QStringLiteral("UPDATE inf_currencykind SET standardcur = CASE WHEN curid = 'CNY' THEN 1 ELSE 0 END")));
        // Dollars and euros reach each other only through yuan.
        QVERIFY(feeExec(QStringLiteral("DELETE FROM inf_exchangerate")));
        // A rate is quoted per norm units: 710 per 100 makes one dollar 7.10 yuan, and 780 per 100
        // makes one euro 7.80. The window of 30 days either side of today covers bills made during
        // the run, and also the bill that writtenOffFollowsTheRates moves to tomorrow.
        QVERIFY(feeExec(QStringLiteral("INSERT INTO inf_exchangerate (ycur, scur, norm, rateofexchange, inuredate, lapsedate)"
                                       " VALUES ('USD', 'CNY', 100, 710, current_date - 30, current_date + 30),"
                                       " ('EUR', 'CNY', 100, 780, current_date - 30, current_date + 30)")));
        // The job fee window reaches the settlement routines through these links, so they have to
        // be filled before a test presses its void or confirm. The question is passed on as a
        // callback, which lets the routine look at the stored bill first and ask afterwards.
        fees::feeWindowLinks().voidBill = [](const core::ShownRow &bill, core::SavedReadBack &back,
                                             const std::function<bool()> &ask) { return VoidAccount(bill, back, ask); };
        // One link serves both directions: on is true for confirming a bill and false for
        // withdrawing the confirmation.
        fees::feeWindowLinks().confirmBill = [](const core::ShownRow &bill, bool on, core::SavedReadBack &back,
                                                const std::function<bool()> &ask) {
            return ConfirmAccount(bill, on, back, ask);
        };
    }

    // A bill voided or confirmed on desk 1 after desk 2 loaded its list:
    // desk 2's void is refused with what it found, from every window, and
    // the bill and its fees stay as desk 1 left them.
    void voidBillTwoDesks_data()
    {
        // Qt Test pairs a slot with its _data slot by name, so the two must be renamed together.
        // Each window meets three kinds of change, nine rows in all. The otherDesk text is a
        // statement with one placeholder, which is bound to the bill number.
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("otherDesk");
        QTest::addColumn<QString>("message");
        for (const char *w : {"bill list", "job bills", "job fee window"}) {
            QTest::addRow("%s, voided meanwhile", w)
                << QString::fromLatin1(w) << "UPDATE bus_account SET delflag = 1 WHERE accountid = ?"
                << QStringLiteral("已经作废，不能再作废！");
            QTest::addRow("%s, confirmed meanwhile", w)
                << QString::fromLatin1(w) << "UPDATE bus_account SET qrbz = 1 WHERE accountid = ?"
                << QStringLiteral("已经客户确认，不能作废！");
            // 帐单作废 of a bill whose total another desk changed: named, not voided.
            QTest::addRow("%s, amount changed meanwhile", w)
                << QString::fromLatin1(w) << "UPDATE bus_account SET accountamount = accountamount + 171, balanceco = '改名单位' WHERE accountid = ?"
                << QStringLiteral("已被其他用户修改");
        }
    }
    // The order matters throughout: store the bill, load the window, change the bill from the
    // other connection, then give the void. If the change came before the load, the window would
    // already show it and there would be nothing stale to detect.
    void voidBillTwoDesks()
    {
        QFETCH(QString, window);
        QFETCH(QString, otherDesk);
        QFETCH(QString, message);
        // The counter outlives the data rows, so each row gets a bill and a fee of its own, VB1
        // with VF1, VB2 with VF2 and so on. Without it the second row would meet the rows the
        // first one left in the shared database.
        static int n = 0;
        const QString bill = QStringLiteral("VB%1").arg(++n);
        const QString fee = QStringLiteral("VF%1").arg(n);
        saveFee(fee, QStringLiteral("CY001"), QStringLiteral("USD"), QStringLiteral("100.00"));
        saveBill(bill, QStringLiteral("CY001"), QStringLiteral("USD"), {fee});

        test::MessageRecorder rec;
        std::unique_ptr<frmAccSelect> list;
        std::unique_ptr<frmConsignAcc> jobBills;
        std::unique_ptr<fees::frmFeeYw> feeWindow;
        // Points into the grid of whichever window is opened below and owns nothing; the three
        // unique_ptrs keep the windows alive to the end of the test. Just one of them is filled,
        // and which one it is decides later how the void is given.
        spread::SpreadGrid *g = nullptr;
        if (window == u"bill list") {
            // The bill list has to be searched before it shows anything, here by party. The two
            // job windows are opened on J1 instead, the job saveBill puts the bill on.
            list = std::make_unique<frmAccSelect>();
            list->ui()->txtBalanceUnit->setText(QStringLiteral("CY001"));
            QVERIFY(list->Search());
            g = list->ui()->Grid1;
        } else if (window == u"job bills") {
            jobBills = std::make_unique<frmConsignAcc>(QStringLiteral("J1"));
            g = jobBills->Grid1;
        } else {
            // This window takes no job in its constructor but reads it from the shared fee account
            // context, so the context is set before the window is built and started.
            fees::editFeeAccount().context.ConsignCode = QStringLiteral("J1");
            feeWindow = std::make_unique<fees::frmFeeYw>();
            feeWindow->start();
            g = feeWindow->grdAccount();
        }
        const int row = rowWith(g, QStringLiteral("帐单号"), bill);
        QVERIFY(row > 0);
        // Void() is given no bill number; it works on the row of the active cell. The check above
        // matters here, because row 0 would mean the bill was not listed.
        g->setActiveCell(1, row);

        // The other desk is a separate connection opened with the same parameters, so the window
        // under test learns of the change only by reading the database again. The grid still holds
        // what it loaded earlier.
        db::Connection other;
        QVERIFY(other.open(core::Db().params()));
        QVERIFY2(other.execute(otherDesk, {bill}), qPrintable(other.lastError().message));
        // Taken after the other desk's change and before the void, so it holds the state that must
        // survive. For a bill confirmed meanwhile the text starts with 0/1, not voided but
        // confirmed. The bill carries a single fee, so the join gives one row.
        const QString before = feeValue(QStringLiteral("SELECT a.delflag || '/' || a.qrbz || '/' || e.accountid || '/' || d.bdelflag"
                                                       " FROM bus_account a JOIN bus_accountdetail d ON d.accountid = a.accountid"
                                                       " JOIN bus_expense e ON e.expenseid = d.expenseid WHERE a.accountid = ?"),
                                        {bill});
        // Drops whatever was said while the window loaded; the count of one below is then about
        // the void alone.
        rec.clear();
        // The two list windows report the refusal through their result. The job fee window is
        // driven by its button, which returns nothing, so there the refusal shows in the messages
        // and the unchanged rows.
        if (list)
            QVERIFY(!list->Void());
        else if (jobBills)
            QVERIFY(!jobBills->Void());
        else
            QTest::mouseClick(feeWindow->ui()->CmdDel, Qt::LeftButton);
        // One answer, before any question: what this desk found.
        QVERIFY2(rec.questions().isEmpty(), qPrintable(rec.questions().join(u'|')));
        // Exactly one message: a second one would mean the clerk was told twice, or that a success
        // text followed the refusal.
        QCOMPARE(rec.count(), 1);
        QVERIFY2(rec.lastText().contains(message), qPrintable(rec.lastText()));
        QVERIFY(!rec.texts().contains(QStringLiteral("成功作废!")));
        // The list shows the bill as it is now.
        const int now = rowWith(g, QStringLiteral("帐单号"), bill);
        // What the refreshed grid must show depends on the change. A confirmed bill stays listed
        // with its mark at 1. A voided one may either have left the list, which makes the row 0,
        // or remain with 有效标志 at 0. For a changed amount the answer itself is checked.
        if (otherDesk.contains(QLatin1String("qrbz")))
            QCOMPARE(core::GetSpreadCellByField(g, now, QStringLiteral("确认标志")).trimmed(), QStringLiteral("1"));
        else if (otherDesk.contains(QLatin1String("delflag")))
            QVERIFY(now == 0 || core::GetSpreadCellByField(g, now, QStringLiteral("有效标志")).trimmed() == u"0");
        else
            QVERIFY2(rec.lastText().contains(QStringLiteral("已被其他用户修改")), qPrintable(rec.lastText()));
        // The same query as before the void. Any difference would mean that the refused command
        // still wrote to the bill, its line or its fee.
        QCOMPARE(feeValue(QStringLiteral("SELECT a.delflag || '/' || a.qrbz || '/' || e.accountid || '/' || d.bdelflag"
                                         " FROM bus_account a JOIN bus_accountdetail d ON d.accountid = a.accountid"
                                         " JOIN bus_expense e ON e.expenseid = d.expenseid WHERE a.accountid = ?"),
                          {bill}),
                 before);
    }

    // 帐单确认 and 取消帐单确认 act on the bill as the list shows it: a
    // bill whose total another desk changed since is named, its state kept.
    void billConfirmActsOnWhatIsShown_data()
    {
        // Two windows and both directions make four rows. Unlike the void test, the bill list is
        // not among the windows here.
        QTest::addColumn<QString>("window");
        QTest::addColumn<bool>("confirm");
        for (const char *w : {"job bills", "job fee window"}) {
            QTest::addRow("%s: 帐单确认", w) << QString::fromLatin1(w) << true;
            QTest::addRow("%s: 取消帐单确认", w) << QString::fromLatin1(w) << false;
        }
    }
    // Both directions must be refused for the same reason: total and party name no longer match
    // the row on the screen. The total is raised by 171, so a bill of 100.00 stands at 271.00
    // while the grid still shows 100.00.
    void billConfirmActsOnWhatIsShown()
    {
        QFETCH(QString, window);
        QFETCH(bool, confirm);
        static int n = 0;
        const QString bill = QStringLiteral("BCB%1").arg(++n);
        const QString fee = QStringLiteral("BCF%1").arg(n);
        saveFee(fee, QStringLiteral("CY001"), QStringLiteral("USD"), QStringLiteral("100.00"));
        saveBill(bill, QStringLiteral("CY001"), QStringLiteral("USD"), {fee});
        // Withdrawing a confirmation needs a confirmed bill to start from. The mark is set before
        // the window loads, so it is not itself a change the window could complain about.
        if (!confirm)
            QVERIFY(feeExec(QStringLiteral("UPDATE bus_account SET qrbz = 1 WHERE accountid = ?"), {bill}));
        test::MessageRecorder rec;
        std::unique_ptr<frmConsignAcc> jobBills;
        std::unique_ptr<fees::frmFeeYw> feeWindow;
        spread::SpreadGrid *g = nullptr;
        if (window == u"job bills") {
            jobBills = std::make_unique<frmConsignAcc>(QStringLiteral("J1"));
            g = jobBills->Grid1;
        } else {
            fees::editFeeAccount().context.ConsignCode = QStringLiteral("J1");
            feeWindow = std::make_unique<fees::frmFeeYw>();
            feeWindow->start();
            g = feeWindow->grdAccount();
        }
        const int row = rowWith(g, QStringLiteral("帐单号"), bill);
        QVERIFY(row > 0);
        g->setActiveCell(1, row);
        {
            // The second connection lives in this block alone and is gone before the command is
            // given, so what the command meets is a finished change and not one still under way.
            db::Connection other;
            QVERIFY(other.open(core::Db().params()));
            QVERIFY(other.execute(QStringLiteral("UPDATE bus_account SET accountamount = accountamount + 171, balanceco = '改名单位'"
                                                 " WHERE accountid = ?"),
                                  {bill}));
        }
        // The whole row as text, so a write to any column would show, not just one to the
        // confirmation mark.
        const QString before = feeValue(QStringLiteral("SELECT row(a.*)::text FROM bus_account a WHERE accountid = ?"), {bill});
        rec.clear();
        // Should the command ask, it gets a yes. A bill left unchanged is then due to the
        // command's own check and not to a clerk who declined.
        rec.queueAnswer(ui::Answer::Yes);
        // The job bills window answers with false, while nothing is read from ConfirmBill of the
        // fee window; for that one the message and the row comparison below carry the proof.
        if (jobBills)
            QVERIFY(!jobBills->Confirm(confirm));
        else
            feeWindow->ConfirmBill(confirm);
        QVERIFY2(rec.lastText().contains(QStringLiteral("已被其他用户修改")), qPrintable(rec.texts().join(u'|')));
        QCOMPARE(feeValue(QStringLiteral("SELECT row(a.*)::text FROM bus_account a WHERE accountid = ?"), {bill}), before);
    }

    // A bill written off in full, one desk alone: its commands act in every
    // bill window; the list's 核销, worked out from the lines, is the bill
    // as it stands, not a change by another desk.
    void paidBillCommandsAlone_data()
    {
        // The void is tried in three windows, confirming and withdrawing in the two job windows,
        // which makes seven rows.
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("command");
        for (const char *w : {"bill list", "job bills", "job fee window"})
            QTest::addRow("%s: 帐单作废", w) << QString::fromLatin1(w) << QStringLiteral("帐单作废");
        for (const char *w : {"job bills", "job fee window"}) {
            QTest::addRow("%s: 帐单确认", w) << QString::fromLatin1(w) << QStringLiteral("帐单确认");
            QTest::addRow("%s: 取消帐单确认", w) << QString::fromLatin1(w) << QStringLiteral("取消帐单确认");
        }
    }
    // The counterpart of the two-desk tests: nobody else touches the bill, so a message about
    // another user would be a false alarm. The write-off is made before the window loads, and the
    // grid therefore shows the mark the views work out from it.
    void paidBillCommandsAlone()
    {
        QFETCH(QString, window);
        QFETCH(QString, command);
        static int n = 0;
        const QString bill = QStringLiteral("PB%1").arg(++n);
        const QString fee = QStringLiteral("PF%1").arg(n);
        saveFee(fee, QStringLiteral("CY001"), QStringLiteral("USD"), QStringLiteral("100.00"));
        saveBill(bill, QStringLiteral("CY001"), QStringLiteral("USD"), {fee});
        // Receipt, fee and bill are all 100 dollars, so one line clears the bill completely
        // without any conversion.
        const QString receipt = saveReceipt(QStringLiteral("CY001"), QStringLiteral("USD"), QStringLiteral("100"));
        QVERIFY(writeOff(receipt, fee, QStringLiteral("100"), QStringLiteral("100")) != u"<null>");
        // Makes sure the starting point is right before a window is opened. If the bill did not
        // count as cleared, the commands below would pass without having met a paid bill.
        QCOMPARE(feeValue(QStringLiteral("SELECT cleared::text FROM vw_accountsums WHERE accountid = ?"), {bill}),
                 QStringLiteral("1"));
        // The withdrawal has to start from 0/1, while the void and the confirmation start from
        // 0/0.
        if (command == u"取消帐单确认")
            QVERIFY(feeExec(QStringLiteral("UPDATE bus_account SET qrbz = 1 WHERE accountid = ?"), {bill}));

        test::MessageRecorder rec;
        std::unique_ptr<frmAccSelect> list;
        std::unique_ptr<frmConsignAcc> jobBills;
        std::unique_ptr<fees::frmFeeYw> feeWindow;
        spread::SpreadGrid *g = nullptr;
        if (window == u"bill list") {
            list = std::make_unique<frmAccSelect>();
            list->ui()->txtBalanceUnit->setText(QStringLiteral("CY001"));
            QVERIFY(list->Search());
            g = list->ui()->Grid1;
        } else if (window == u"job bills") {
            jobBills = std::make_unique<frmConsignAcc>(QStringLiteral("J1"));
            g = jobBills->Grid1;
        } else {
            fees::editFeeAccount().context.ConsignCode = QStringLiteral("J1");
            feeWindow = std::make_unique<fees::frmFeeYw>();
            feeWindow->start();
            g = feeWindow->grdAccount();
        }
        const int row = rowWith(g, QStringLiteral("帐单号"), bill);
        QVERIFY(row > 0);
        // The grid must show the cleared mark, since it is this derived value that the command
        // later compares with the stored bill.
        QCOMPARE(core::GetSpreadCellByField(g, row, QStringLiteral("核销")).trimmed(), QStringLiteral("1"));
        g->setActiveCell(1, row);
        rec.clear();
        // The void's question takes the recorder's own answer, the confirm's a yes.
        if (command != u"帐单作废")
            rec.queueAnswer(ui::Answer::Yes);
        if (command == u"帐单作废") {
            if (list)
                list->Void();
            else if (jobBills)
                jobBills->Void();
            else
                QTest::mouseClick(feeWindow->ui()->CmdDel, Qt::LeftButton);
        } else if (jobBills) {
            jobBills->Confirm(command == u"帐单确认");
        } else {
            feeWindow->ConfirmBill(command == u"帐单确认");
        }
        // Texts are joined so that the complaint is found wherever it was said, and a failure
        // prints the whole exchange.
        const QString said = rec.texts().join(u'|');
        QVERIFY2(!said.contains(QStringLiteral("其他用户")), qPrintable(said));
        // The pair is void mark and confirmation mark. A void ends at 1/0, a confirmation at 0/1,
        // and a withdrawal goes from 0/1 back to 0/0. This proves the command really acted and did
        // not just stay silent.
        const QString state = feeValue(QStringLiteral("SELECT delflag || '/' || qrbz FROM bus_account WHERE accountid = ?"), {bill});
        QCOMPARE(state, command == u"帐单作废" ? QStringLiteral("1/0")
                        : command == u"帐单确认" ? QStringLiteral("0/1")
                                                 : QStringLiteral("0/0"));
    }

    // A confirmed bill the job fee window shows as confirmed is refused
    // there as in the bill windows, before any question.
    void confirmedBillRefusedInJobFeeWindow()
    {
        // Differs from voidBillTwoDesks in one point: the bill is confirmed before the window
        // starts, so the grid is up to date and the refusal rests on what it shows.
        const QString bill = QStringLiteral("VBC");
        saveFee(QStringLiteral("VFC"), QStringLiteral("CY001"), QStringLiteral("USD"), QStringLiteral("100.00"));
        saveBill(bill, QStringLiteral("CY001"), QStringLiteral("USD"), {QStringLiteral("VFC")});
        core::SavedReadBack back{[] { return true; }};
        // Confirms by calling the settlement routine directly, without a window. The shown bill's
        // field reader answers with empty text for any field, as no grid stands behind it. The
        // test stops here if the confirmation does not go through, since the window would then
        // have nothing to refuse.
        QVERIFY(ConfirmAccount(fees::ShownBill(bill, [](const QString &) { return QString(); }), true, back).done());
        fees::editFeeAccount().context.ConsignCode = QStringLiteral("J1");
        fees::frmFeeYw w;
        w.start();
        const int row = rowWith(w.grdAccount(), QStringLiteral("帐单号"), bill);
        QVERIFY(row > 0);
        w.grdAccount()->setActiveCell(1, row);
        test::MessageRecorder rec;
        QTest::mouseClick(w.ui()->CmdDel, Qt::LeftButton);
        // Comparing the complete list proves two things at once: the refusal was given, and no
        // question or second message came with it.
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("已经客户确认，不能作废！")});
        QCOMPARE(feeValue(QStringLiteral("SELECT delflag FROM bus_account WHERE accountid = ?"), {bill}), QStringLiteral("0"));
    }

    // The bill lists' 核销金额 and 余额 follow the bill lines' rule: a euro
    // fee on a dollar bill is converted through the yuan, each line to the
    // cent, written-off parts alike.
    void writtenOffThroughBase()
    {
        // The bill is in dollars while one of its fees is in euros, and no direct rate joins the
        // two. The line is fixed at 109.86 and the dollar line adds 50.00, which gives 159.86.
        saveFee(QStringLiteral("XE1"), QStringLiteral("CY003"), QStringLiteral("EUR"), QStringLiteral("100.00"));
        saveFee(QStringLiteral("XU1"), QStringLiteral("CY003"), QStringLiteral("USD"), QStringLiteral("50.00"));
        saveBill(QStringLiteral("XB1"), QStringLiteral("CY003"), QStringLiteral("USD"), {QStringLiteral("XE1"), QStringLiteral("XU1")});
        // 100 EUR = 780 CNY = 109.859… USD: the line holds 109.86.
        QCOMPARE(feeValue(QStringLiteral("SELECT accountamount::numeric(19,2)::text FROM bus_account WHERE accountid = 'XB1'")),
                 QStringLiteral("159.86"));
        // Each receipt is in its fee's own currency, so writing off needs no conversion; the
        // conversion to dollars happens in the bill's figures alone. The euro fee is cleared in
        // full and the dollar fee by 20 of 50.
        const QString eur = saveReceipt(QStringLiteral("CY003"), QStringLiteral("EUR"), QStringLiteral("100"));
        const QString usd = saveReceipt(QStringLiteral("CY003"), QStringLiteral("USD"), QStringLiteral("20"));
        QVERIFY(!eur.isEmpty() && !usd.isEmpty());
        QVERIFY(writeOff(eur, QStringLiteral("XE1"), QStringLiteral("100"), QStringLiteral("100")) != u"<null>");
        QVERIFY(writeOff(usd, QStringLiteral("XU1"), QStringLiteral("20"), QStringLiteral("20")) != u"<null>");
        // 109.86 for the cleared euro line plus 20.00 makes 129.86 written off, and 159.86 less
        // 129.86 leaves 30.00. Converting the unrounded 109.859… would not change the shown total
        // here, but the balance must come out to the cent.
        QCOMPARE(feeValue(QStringLiteral("SELECT 核销金额::numeric(19,2)::text || '|' || 余额::numeric(19,2)::text"
                                         " FROM vw_account1 WHERE 帐单号 = 'XB1'")),
                 QStringLiteral("129.86|30.00"));
        // The second view names the figure differently, and it has to agree with the first.
        QCOMPARE(feeValue(QStringLiteral("SELECT 已销金额::numeric(19,2)::text FROM vw_account WHERE 帐单号 = 'XB1'")),
                 QStringLiteral("129.86"));
        verifyInvariants();
    }

    // Every view that shows a bill's written-off figure, balance and cleared
    // mark gives them by the bill search's rule: each fee's written-off
    // amount in the bill's currency, signed by its direction. A dollar bill
    // with a yuan receivable and a dollar payable; the views come from the
    // catalogue, so that a bill view added later is held to it too.
    void writtenOffOneRuleInEveryView_data()
    {
        // The suffix keeps the bills and fees of the two rows apart. The expected figures are
        // given as text with two decimals, the form in which the views are read below.
        QTest::addColumn<QString>("suffix");
        QTest::addColumn<bool>("payableWrittenOff");
        QTest::addColumn<QString>("writtenOff");
        QTest::addColumn<QString>("cleared");
        // 345.00 CNY = 48.59 USD through the dollar's yuan rate 7.10. The
        // bill is payable (408.75 less 48.59): its figures are signed that
        // way, so the receivable received counts against it and the
        // payable stays open in its balance.
        QTest::newRow("both written off") << QStringLiteral("1") << true << QStringLiteral("360.16") << QStringLiteral("1");
        // With just the yuan receivable received, the figure is negative, because it runs against
        // the direction of a payable bill. The payable is untouched, so the bill is not cleared.
        QTest::newRow("yuan fee only") << QStringLiteral("2") << false << QStringLiteral("-48.59") << QStringLiteral("0");
    }
    // Builds one bill per row, works out its expected balance, and then asks the database which
    // views draw on vw_accountsums and holds each of them to the same figures.
    void writtenOffOneRuleInEveryView()
    {
        QFETCH(QString, suffix);
        QFETCH(bool, payableWrittenOff);
        QFETCH(QString, writtenOff);
        QFETCH(QString, cleared);
        const QString bill = QStringLiteral("XR") + suffix, yuan = QStringLiteral("XRC") + suffix,
                      dollar = QStringLiteral("XRU") + suffix;
        saveFee(yuan, QStringLiteral("CY003"), QStringLiteral("CNY"), QStringLiteral("345.00"));
        // Direction "1" makes this fee the payable. It is larger than the converted receivable,
        // which turns the whole bill into a payable one.
        saveFee(dollar, QStringLiteral("CY003"), QStringLiteral("USD"), QStringLiteral("408.75"), QStringLiteral("J1"),
                QStringLiteral("1"));
        saveBill(bill, QStringLiteral("CY003"), QStringLiteral("USD"), {yuan, dollar});
        const QString receipt = saveReceipt(QStringLiteral("CY003"), QStringLiteral("CNY"), QStringLiteral("345"));
        QVERIFY(!receipt.isEmpty());
        QVERIFY(writeOff(receipt, yuan, QStringLiteral("345"), QStringLiteral("345")) != u"<null>");
        // Without this second write-off the dollar fee stays open, and the bill must not count as
        // cleared although its other fee is settled.
        if (payableWrittenOff) {
            const QString payment = saveReceipt(QStringLiteral("CY003"), QStringLiteral("USD"), QStringLiteral("408.75"));
            QVERIFY(!payment.isEmpty());
            QVERIFY(writeOff(payment, dollar, QStringLiteral("408.75"), QStringLiteral("408.75")) != u"<null>");
        }
        const QString amount = feeValue(QStringLiteral("SELECT accountamount::numeric(19,2)::text FROM bus_account "
                                                       "WHERE accountid = ?"),
                                        {bill});
        // Bill amount less signed written-off figure. With both fees settled it is 360.16 - 360.16
        // = 0.00; with the yuan fee alone it is 360.16 - (-48.59) = 408.75, just the open payable.
        // The database does the sum in numeric, so no binary rounding creeps in.
        const QString balance = feeValue(QStringLiteral("SELECT (?::numeric - ?::numeric)::numeric(19,2)::text"),
                                         {amount, writtenOff});
        // view -> its written-off, balance and cleared columns (none: not shown)
        const QHash<QString, QStringList> shown = {
            {QStringLiteral("vw_account"), {QStringLiteral("已销金额"), QString(), QStringLiteral("核销")}},
            {QStringLiteral("vw_account1"), {QStringLiteral("核销金额"), QStringLiteral("余额"), QStringLiteral("核销")}},
            {QStringLiteral("vw_feeyw_account"), {QStringLiteral("apportioned"), QStringLiteral("balance"),
                                                  QStringLiteral("amortizeflag")}}};
        // In PostgreSQL a view depends on its sources through its rewrite rule, so the path runs
        // from pg_depend over pg_rewrite to the view in pg_class. DISTINCT is needed because a
        // view has one entry per column it uses, and the view itself is left out since its own
        // rule refers to it.
        const auto views = core::Db().query(QStringLiteral(
            "SELECT DISTINCT v.relname::text AS name FROM pg_depend d JOIN pg_rewrite r ON r.oid = d.objid "
            "JOIN pg_class v ON v.oid = r.ev_class WHERE d.refobjid = 'vw_accountsums'::regclass "
            "AND v.oid <> d.refobjid ORDER BY 1"));
        QVERIFY(views);
        QStringList listed;
        for (int r = 0; r < views->recordCount(); ++r)
            listed << views->at(r, QStringLiteral("name")).toString();
        // The keys of a QHash come in no fixed order, so they are sorted to match the ordered
        // query. A new view on vw_accountsums fails the comparison until its columns are entered
        // in the table above.
        QStringList expected = shown.keys();
        expected.sort();
        QCOMPARE(listed, expected);
        // Column and view names are put into the statement as text, because SQL parameters can
        // stand for values but not for identifiers. They come from the table above and the
        // catalogue; the bill number is bound as usual.
        for (const QString &view : listed) {
            const QStringList &c = shown[view];
            const auto text = [&](const QString &column) {
                return column.isEmpty() ? QString()
                                        : feeValue(QStringLiteral("SELECT round(%1, 2)::numeric(19,2)::text FROM %2 "
                                                                  "WHERE accountid = ?")
                                                       .arg(column, view),
                                                   {bill});
            };
            // Both sides are text with two decimals, so the comparison is exact to the cent.
            // vw_account shows no balance, hence the check for an empty column name that follows.
            QCOMPARE(text(c[0]), writtenOff);
            if (!c[1].isEmpty())
                QCOMPARE(text(c[1]), balance);
            QCOMPARE(feeValue(QStringLiteral("SELECT %1::text FROM %2 WHERE accountid = ?").arg(c[2], view), {bill}),
                     cleared);
        }
        // No other view sums a bill's fees' written-off amounts on its own.
        QCOMPARE(feeValue(QStringLiteral(
                     "SELECT coalesce(string_agg(DISTINCT v.relname::text, ','), '') FROM pg_depend d "
                     "JOIN pg_rewrite r ON r.oid = d.objid JOIN pg_class v ON v.oid = r.ev_class "
                     "JOIN pg_attribute t ON t.attrelid = d.refobjid AND t.attnum = d.refobjsubid "
                     "WHERE d.refobjid = 'bus_expense'::regclass AND t.attname = 'apportionamount' "
                     "AND v.relname <> 'vw_accountsums' AND EXISTS (SELECT 1 FROM pg_depend b WHERE b.objid = r.oid "
                     "AND b.refobjid = 'bus_account'::regclass)")),
                 QString());
        verifyInvariants();
    }

    // The factors kept per currency pair and day stay the conversion of that
    // pair on that day after any change of rates, currencies or the bill; a
    // euro bill with a yuan and a dollar fee (one through the base currency)
    // shows the written-off figure its lines' own conversions give, the same
    // after a rate edit, converted again when the bill moves.
    void writtenOffFollowsTheRates_data()
    {
        // The change is run inside a transaction that is not committed, so each row starts from
        // the rates of initTestCase. The expected factor is text with eight decimals, and "<null>"
        // stands for no conversion.
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("dollarFactor"); // dollar into euro after the change
        const QString bill = QStringLiteral("UPDATE bus_account SET %1 WHERE accountid = 'XF1'");
        // 734 yuan per 100 dollars against 780 per 100 euros: 7.34 / 7.80 = 0.94102564. Before the
        // edit it is 7.10 / 7.80 = 0.91025641, the value the unaffected rows below expect.
        QTest::newRow("dollar rate edited") << QStringLiteral("UPDATE inf_exchangerate SET rateofexchange = 734 "
                                                              "WHERE ycur = 'USD'")
                                            << QStringLiteral("0.94102564");
        // Once a direct entry exists it is used in place of the way through the yuan: 93 / 100 =
        // 0.93, although the yuan rates would still give 0.91025641.
        QTest::newRow("direct dollar-euro rate added")
            << QStringLiteral("INSERT INTO inf_exchangerate (ycur, scur, norm, rateofexchange, inuredate, lapsedate) "
                              "VALUES ('USD', 'EUR', 100, 93, current_date - 1, current_date + 1)")
            << QStringLiteral("0.93000000");
        // The entry ends yesterday and the bill is dated today, so no dollar rate holds on that
        // day and the factor is missing. The bill's stored figure must nevertheless stay as it
        // was.
        QTest::newRow("dollar rate ended before the bill's day")
            << QStringLiteral("UPDATE inf_exchangerate SET lapsedate = current_date - 1 WHERE ycur = 'USD'")
            << QStringLiteral("<null>");
        // Stored from the base currency: a dollar is 1 / 0.125 = 8 yuan, 8 / 7.8 euros.
        QTest::newRow("dollar entry turned to run from the base")
            << QStringLiteral("UPDATE inf_exchangerate SET ycur = 'CNY', scur = 'USD', rateofexchange = 12.5 "
                              "WHERE ycur = 'USD'")
            << QStringLiteral("1.02564103");
        // 100 yuan are now 12.5 euros, so one euro is 100 / 12.5 = 8 yuan, and a dollar is 7.10 /
        // 8 = 0.8875 euros.
        QTest::newRow("euro entry turned to run from the base")
            << QStringLiteral("UPDATE inf_exchangerate SET ycur = 'CNY', scur = 'EUR', rateofexchange = 12.5 "
                              "WHERE ycur = 'EUR'")
            << QStringLiteral("0.88750000");
        // The update also writes standardcur, with its old value, so the column is touched without
        // being changed. The factor has to stay the same.
        QTest::newRow("a currency's name edited")
            << QStringLiteral("UPDATE inf_currencykind SET ename = ename || '.', cname = cname, standardcur = standardcur")
            << QStringLiteral("0.91025641");
        QTest::newRow("a currency added") << QStringLiteral("INSERT INTO inf_currencykind (curid) VALUES ('SGD')")
                                          << QStringLiteral("0.91025641");
        // Deleting and truncating are separate rows because PostgreSQL does not fire delete
        // triggers for TRUNCATE. Anything that relied on them would handle the first case and miss
        // the second.
        QTest::newRow("rates deleted") << QStringLiteral("DELETE FROM inf_exchangerate") << QStringLiteral("<null>");
        QTest::newRow("rates truncated") << QStringLiteral("TRUNCATE inf_exchangerate") << QStringLiteral("<null>");
        // The yuan can no longer serve as the bridge, and there is no direct dollar-euro entry, so
        // no factor is left even though both yuan rates are still stored.
        QTest::newRow("base currency moved to the euro")
            << QStringLiteral("UPDATE inf_currencykind SET standardcur = CASE WHEN curid = 'EUR' THEN 1 ELSE 0 END")
            << QStringLiteral("<null>");
        // Tomorrow still lies inside the rate window, so the factor is unchanged while the bill's
        // lines are converted anew.
        QTest::newRow("bill moved to the next day") << bill.arg(QStringLiteral("operatordate = operatordate + interval '1 day'"))
                                                   << QStringLiteral("0.91025641");
        // With the bill in yuan the dollar converts by its own entry, 710 / 100 = 7.10, without a
        // step through a third currency.
        QTest::newRow("bill in yuan") << bill.arg(QStringLiteral("accountcurr = 'CNY'")) << QStringLiteral("7.10000000");
    }
    void writtenOffFollowsTheRates()
    {
        QFETCH(QString, change);
        QFETCH(QString, dollarFactor);
        const QString bill = QStringLiteral("XF1");
        // The first data row builds the bill and the later ones find it again. This works because
        // each change is undone at the end of its row, so XF1 must not be altered by anything
        // outside the transaction below.
        if (!feeCount(QStringLiteral("SELECT count(*) FROM bus_account WHERE accountid = ?"), {bill})) {
            saveFee(QStringLiteral("XFC1"), QStringLiteral("CY003"), QStringLiteral("CNY"), QStringLiteral("345.00"));
            saveFee(QStringLiteral("XFU1"), QStringLiteral("CY003"), QStringLiteral("USD"), QStringLiteral("408.75"),
                    QStringLiteral("J1"), QStringLiteral("1"));
            saveBill(bill, QStringLiteral("CY003"), QStringLiteral("EUR"), {QStringLiteral("XFC1"), QStringLiteral("XFU1")});
            const QString receipt = saveReceipt(QStringLiteral("CY003"), QStringLiteral("CNY"), QStringLiteral("345"));
            QVERIFY(writeOff(receipt, QStringLiteral("XFC1"), QStringLiteral("345"), QStringLiteral("345")) != u"<null>");
            // Pays 200 of 408.75 and leaves 208.75 open. A fee paid in part is the case where the
            // rounding of the remainder counts.
            const QString payment = saveReceipt(QStringLiteral("CY003"), QStringLiteral("USD"), QStringLiteral("200"));
            QVERIFY(writeOff(payment, QStringLiteral("XFU1"), QStringLiteral("200"), QStringLiteral("200")) != u"<null>");
        }
        // The figure by the lines' own conversions: each line's amount less
        // what its fee still owes converted as the line was, in the bill's
        // direction.
        const QString converted = QStringLiteral(
            "SELECT (CASE WHEN a.accounttype = '我方应付' THEN -1 ELSE 1 END * coalesce(sum("
            "CASE WHEN e.binorout = 0 THEN 1 ELSE -1 END * (d.settledamount - round((e.expensesum - e.apportionamount) "
            "* d.settledamount / e.expensesum, 2))), 0))::numeric(19,2)::text "
            "FROM bus_account a JOIN bus_accountdetail d ON d.accountid = a.accountid AND d.bdelflag = 0 "
            "JOIN bus_expense e ON e.expenseid = d.expenseid WHERE a.accountid = ? GROUP BY a.accountid");
        const QString shown = QStringLiteral("SELECT round(核销金额, 2)::numeric(19,2)::text FROM vw_account1 WHERE 帐单号 = ?");
        // Rows this session has written outside the rate and currency
        // tables (counted until the statistics are sent, so compared before
        // and after within one transaction).
        const QString elsewhere = QStringLiteral(
            "SELECT coalesce(sum(n_tup_ins + n_tup_upd + n_tup_del), 0)::int FROM pg_stat_xact_user_tables "
            "WHERE relname NOT IN ('inf_exchangerate', 'inf_currencykind')");
        // Worked with the starting rates: the yuan line is 345 / 7.80 = 44.23 euros, fully
        // settled. The dollar line is 372.07, of which 208.75 × 372.07 / 408.75 = 190.02 is still
        // owed, so 182.05 is settled. For a payable bill that gives 182.05 - 44.23 = 137.82.
        QCOMPARE(feeValue(shown, {bill}), feeValue(converted, {bill}));
        const QString before = feeValue(shown, {bill});
        {
            // No commit follows, so leaving the block takes the change back. The checks inside it
            // run on the same connection and therefore see the change all the same.
            db::Transaction tx(core::Db());
            QVERIFY(tx.started());
            const int writtenBefore = feeCount(elsewhere);
            QVERIFY(feeExec(change));
            // A rate or currency edit leaves the stored bill's figure; a
            // bill moved converts its lines again.
            // A rate or currency edit writes its own rows only: nothing
            // derived from the rates is rewritten, so it costs what the
            // bare statement costs.
            if (!change.startsWith(QStringLiteral("UPDATE bus_account"))) {
                // Ten of the rows change rates or currencies and come through here; the two that
                // move the bill itself are left out, as they are meant to rewrite its lines.
                QCOMPARE(feeValue(shown, {bill}), before);
                QCOMPARE(feeCount(elsewhere) - writtenBefore, 0);
            }
            // Asks for the factor with the bill's currency and day as they stand after the change,
            // which is how the rows that move the bill get their own expected values.
            QCOMPARE(feeValue(QStringLiteral("SELECT round(settle_conversion('USD', accountcurr, operatordate::date), 8)::text "
                                             "FROM bus_account WHERE accountid = ?"),
                              {bill}),
                     dollarFactor);
            // Holds for the rate changes because both sides kept their values, and for the bill
            // changes because both sides were converted again.
            QCOMPARE(feeValue(shown, {bill}), feeValue(converted, {bill}));
        }
        // Now outside the transaction: figure and lines must agree again once the change has been
        // taken back, or the next row would start from a wrong state.
        QCOMPARE(feeValue(shown, {bill}), feeValue(converted, {bill}));
    }

    // The fee search of a party filter lists that party's fees only: its
    // party box cannot be turned to another party.
    void feeSearchKeepsTheFilterParty()
    {
        // The two fees share job and currency and differ in party, so the party is what must keep
        // the second one out of the search.
        saveFee(QStringLiteral("MP1"), QStringLiteral("CY001"), QStringLiteral("CNY"), QStringLiteral("10.00"), QStringLiteral("J9"));
        saveFee(QStringLiteral("MP2"), QStringLiteral("CY002"), QStringLiteral("CNY"), QStringLiteral("20.00"), QStringLiteral("J9"));
        test::MessageRecorder rec;
        frmExpenseAmortize w;
        // The empty fee list means that the filter is set but nothing is loaded; the fees are to
        // come from the search window.
        QVERIFY(partyWorkbench(w, QStringLiteral("CY001"), QStringLiteral("CNY"), QString()));
        QStringList listed;
        // The handler below returns an int, where QVERIFY with its bare return cannot be used.
        // What it sees is therefore kept in these locals and checked once AddFees has come back.
        bool partyLocked = false;
        ModalScope modal([&](QDialog &d) {
            auto *s = qobject_cast<frmExpenseAmortizeSearch *>(&d);
            if (!s)
                return int(QDialog::Rejected);
            // The clerk tries to type another party.
            s->txtBalanceUnit->setFocus();
            s->txtBalanceUnit->selectAll();
            QTest::keyClicks(s->txtBalanceUnit, QStringLiteral("CY002"));
            // Three conditions together: the box is read-only, the button Command6 is disabled,
            // and the text is still CY001 after another code was typed over the selection.
            partyLocked = s->txtBalanceUnit->isReadOnly() && !s->Command6->isEnabled()
                && s->txtBalanceUnit->text() == u"CY001";
            // Searches after the attempt at typing, so the result also shows which party the
            // search really used.
            s->Search();
            listed = column(s->Grid1, QStringLiteral("费用号"));
            return int(QDialog::Rejected);
        });
        // Opens the search window modally, and the handler runs before this call returns. The
        // locals are filled only from here on.
        w.AddFees();
        QVERIFY(partyLocked);
        QVERIFY2(listed.contains(QStringLiteral("MP1")) && !listed.contains(QStringLiteral("MP2")), qPrintable(listed.join(u',')));
    }

    // A run whose fees belong to other parties than the receipt's names
    // them and asks, No by default: answered No nothing is written; Yes
    // writes the run, and the clerk hears "核销完成！" once.
    void mixedPartiesAsk_data()
    {
        QTest::addColumn<bool>("yes");
        QTest::newRow("default No") << false;
        QTest::newRow("Yes") << true;
    }
    void mixedPartiesAsk()
    {
        QFETCH(bool, yes);
        // The Yes row writes its fees off, so the two rows need fees of their own. The tag is
        // appended to the ids, as in MX1N and MX1Y.
        const QString tag = yes ? QStringLiteral("Y") : QStringLiteral("N");
        saveFee(QStringLiteral("MX1") + tag, QStringLiteral("CY001"), QStringLiteral("CNY"), QStringLiteral("100.00"), QStringLiteral("J9"));
        saveFee(QStringLiteral("MX2") + tag, QStringLiteral("CY002"), QStringLiteral("CNY"), QStringLiteral("200.00"), QStringLiteral("J9"));
        saveFee(QStringLiteral("MX3") + tag, QStringLiteral("CY003"), QStringLiteral("CNY"), QStringLiteral("300.00"), QStringLiteral("J9"));
        test::MessageRecorder rec;
        // A yes is queued for one row only. In the other the recorder answers by itself, and the
        // run is expected to come back false.
        if (yes)
            rec.queueAnswer(ui::Answer::Yes);
        frmExpenseAmortize w;
        w.setFilterKind(2);
        w.TxtConsignCode->setText(QStringLiteral("J9"));
        w.cboCurrID->setCurrentText(QStringLiteral("CNY"));
        // arg() replaces every %1 in the text, so a single tag completes all three ids.
        QVERIFY(w.loadFees(QStringLiteral("'MX1%1','MX2%1','MX3%1'").arg(tag)));
        QCOMPARE(w.Grid1->MaxRows(), 3);
        bool dialogShown = false;
        // These two hooks stand in for windows that would otherwise wait for a clerk. The picker
        // does nothing and the receipt dialog is confirmed at once; dialogShown records whether
        // the run got that far.
        w.showReceiptPicker = [](frmIncome &) {};
        w.showReceiptDialog = [&](frmExpenseAmortizeIncome &d) {
            dialogShown = true;
            QVERIFY(d.Confirm());
        };
        const int receipts = feeCount(QStringLiteral("SELECT count(*) FROM bus_income"));
        const int lines = feeCount(QStringLiteral("SELECT count(*) FROM bus_apportion"));
        QCOMPARE(w.Run(), yes);
        // The question about the parties must be the first thing said. It is the same in both
        // rows, so its text is checked before they part.
        const ui::Message question = rec.messages().first();
        QCOMPARE(question.buttons, ui::Buttons::YesNo);
        QVERIFY(question.defaultNo);
        // Each foreign party is listed with its code, name and fee, while for the receipt's own
        // party the code is enough. The check that follows makes sure its fee MX1 is not listed as
        // a foreign one.
        for (const QString &named : {QStringLiteral("CY001"), QStringLiteral("CY002 单位CY002：MX2") + tag,
                                     QStringLiteral("CY003 单位CY003：MX3") + tag})
            QVERIFY2(question.text.contains(named), qPrintable(question.text));
        QVERIFY(!question.text.contains(QStringLiteral("MX1") + tag));
        QCOMPARE(dialogShown, yes);
        // A picture of the question over the workbench, for a person to look at.
        if (qEnvironmentVariableIsSet("VT_SCREENSHOT_DIR") && !yes) {
            // Runs only when a folder for pictures is set, and for the No row alone, so an
            // ordinary run opens nothing here. The recorder has swallowed the real question, so a
            // box with the same title and text is built for the picture.
            w.resize(1280, 720);
            w.show();
            QVERIFY(QTest::qWaitForWindowExposed(&w));
            QMessageBox box(QMessageBox::Question, question.title, question.text, QMessageBox::Yes | QMessageBox::No, &w);
            box.button(QMessageBox::Yes)->setText(QStringLiteral("是"));
            box.button(QMessageBox::No)->setText(QStringLiteral("否"));
            box.setDefaultButton(QMessageBox::No);
            // show() and not exec(), because exec() would wait for an answer and the picture could
            // not be taken.
            box.show();
            QVERIFY(QTest::qWaitForWindowExposed(&box));
            // The box is a window of its own and does not appear in a grab of the workbench, so it
            // is grabbed separately and painted into the middle.
            QImage shot = w.grab().toImage();
            QPainter p(&shot);
            const QPixmap boxShot = box.grab();
            p.drawPixmap((shot.width() - boxShot.width()) / 2, (shot.height() - boxShot.height()) / 2, boxShot);
            // Ends the painting before the image is saved, so the painter no longer holds it.
            p.end();
            QVERIFY(shot.save(QDir(qEnvironmentVariable("VT_SCREENSHOT_DIR")).filePath(QStringLiteral("writeoff-mixed-parties.png"))));
        }
        if (!yes) {
            // A declined question leaves no trace: one message, no receipt, no line, and the three
            // fees still on the workbench for another try.
            QCOMPARE(rec.count(), 1);
            QCOMPARE(feeCount(QStringLiteral("SELECT count(*) FROM bus_income")), receipts);
            QCOMPARE(feeCount(QStringLiteral("SELECT count(*) FROM bus_apportion")), lines);
            QCOMPARE(w.Grid1->MaxRows(), 3);
        } else {
            QCOMPARE(rec.texts(), (QStringList{question.text, QStringLiteral("核销完成！")}));
            // The underscore in LIKE stands for exactly one character, so the pattern takes in
            // MX1Y, MX2Y and MX3Y and leaves the fees of the No row out.
            QCOMPARE(feeCount(QStringLiteral("SELECT count(*) FROM bus_apportion WHERE delflag = 0 AND expenseid LIKE 'MX_Y'")), 3);
            // The lines of all three parties hang on a receipt of CY001. The run does not split
            // the money by party, which is why it asks beforehand.
            QCOMPARE(feeValue(QStringLiteral("SELECT DISTINCT i.balancecoid::text FROM bus_apportion a JOIN bus_income i"
                                             " ON i.aid = a.bus_aid WHERE a.expenseid LIKE 'MX_Y'")),
                     QStringLiteral("CY001"));
        }
        verifyInvariants();
    }

    // A receipt needs its party, its currency and money in cents; the
    // amount is rounded to the cent before it is judged.
    void receiptNeeds_data()
    {
        // Each refused row lacks one thing while the rest is in order, so the message can be
        // traced to that one lack. An empty message marks a row that must be stored.
        QTest::addColumn<QString>("party");
        QTest::addColumn<QString>("currency");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("stored");
        QTest::newRow("no currency") << "CY001" << "" << "100" << "币种不能为空!" << "";
        QTest::newRow("no party") << "" << "USD" << "100" << "结算单位不能为空!" << "";
        QTest::newRow("0.000000001") << "CY001" << "USD" << "0.000000001" << "金额不能为0!" << "";
        QTest::newRow("0.004 rounds to nothing") << "CY001" << "USD" << "0.004" << "金额不能为0!" << "";
        // Half a cent goes up to 0.01, where rounding to the even digit would have given 0.00 and
        // a refusal. The column is read back with four decimals, hence 0.0100.
        QTest::newRow("0.005 is a cent") << "CY001" << "USD" << "0.005" << "" << "0.0100";
        // 12.3456 becomes 12.35 on saving; the further digits are dropped from the stored value
        // and not just from the display.
        QTest::newRow("kept in cents") << "CY001" << "USD" << "12.3456" << "" << "12.3500";
    }
    void receiptNeeds()
    {
        QFETCH(QString, party);
        QFETCH(QString, currency);
        QFETCH(QString, amount);
        QFETCH(QString, message);
        QFETCH(QString, stored);
        const int before = feeCount(QStringLiteral("SELECT count(*) FROM bus_income"));
        Bus_Income r;
        r.setIncomeType(QStringLiteral("收入"));
        r.setBalanceCoID(party);
        r.setCurrID(currency);
        r.setIncomeAmount(amount);
        // The save must succeed exactly when no message is expected. A refusal must also leave the
        // receipt count as it was, which is checked before the row ends early.
        QCOMPARE(r.ObjToDb(r), message.isEmpty());
        if (!message.isEmpty()) {
            QCOMPARE(r.lastError().message, message);
            QCOMPARE(feeCount(QStringLiteral("SELECT count(*) FROM bus_income")), before);
            return;
        }
        // The record has its number only after the save, and the stored amount is read back by
        // that number.
        QCOMPARE(feeValue(QStringLiteral("SELECT incomeamount::text FROM bus_income WHERE aid = ?::integer"), {r.AID()}), stored);
    }

    // 实收实付 › 新建收付: a save without a currency is refused and keeps
    // what was typed; 确认 after choosing USD saves one receipt; a further
    // 确认 updates that receipt, never another.
    void receiptEditorSecondConfirm()
    {
        test::MessageRecorder rec;
        frmIncome list(frmIncome::List);
        // Counts are taken for CY002 alone and as differences, so receipts of other parties have
        // no influence.
        const int before = feeCount(QStringLiteral("SELECT count(*) FROM bus_income WHERE balancecoid = 'CY002'"));
        // Collects what the handler sees, in order, because QVERIFY cannot be used in a handler
        // that returns an int. If another dialog came up, the list would stay empty and the
        // comparison after the click would fail.
        QStringList after;
        ModalScope modal([&](QDialog &d) {
            auto *e = qobject_cast<frmExpenseAmortizeIncome *>(&d);
            if (!e)
                return int(QDialog::Rejected);
            // Typed as keys and finished with Return, not set from code, so the box reacts as it
            // does for a clerk. The currency is left out on purpose of the first attempt.
            QTest::keyClicks(e->txtBalanceCoNo, QStringLiteral("CY002"));
            QTest::keyClick(e->txtBalanceCoNo, Qt::Key_Return);
            QTest::keyClicks(e->txtIncomeAmount, QStringLiteral("250"));
            e->txtRemark->setPlainText(QStringLiteral("第一次"));
            rec.clear();
            QTest::mouseClick(e->CmdOK, Qt::LeftButton);
            after << rec.texts().join(u'|');
            after << QString::number(feeCount(QStringLiteral("SELECT count(*) FROM bus_income WHERE balancecoid = 'CY002'")) - before);
            // What was typed stays after the refusal.
            const auto typedAmount = Decimal::parse(e->txtIncomeAmount->text().remove(u','));
            // The box may show the amount with separators or trailing zeros. Commas are removed
            // and the number is normalised, so 250 and 250.00 both come out as 250.
            after << e->txtBalanceCoNo->text() + u'|' + (typedAmount ? typedAmount->normalized().toString() : QString());
            e->cboCurrID->setCurrentText(QStringLiteral("USD"));
            rec.clear();
            QTest::mouseClick(e->CmdOK, Qt::LeftButton);
            after << rec.texts().join(u'|');
            after << QString::number(feeCount(QStringLiteral("SELECT count(*) FROM bus_income WHERE balancecoid = 'CY002'")) - before);
            // A changed remark makes the second save visible in the stored row: the final check
            // finds 第二次 and not 第一次.
            e->txtRemark->setPlainText(QStringLiteral("第二次"));
            rec.clear();
            QTest::mouseClick(e->CmdOK, Qt::LeftButton);
            after << rec.texts().join(u'|');
            rec.clear();
            // A third confirmation with nothing changed; it must also report success, and the
            // count taken next must still be one.
            QTest::mouseClick(e->CmdOK, Qt::LeftButton);
            after << rec.texts().join(u'|');
            after << QString::number(feeCount(QStringLiteral("SELECT count(*) FROM bus_income WHERE balancecoid = 'CY002'")) - before);
            return int(QDialog::Accepted);
        });
        // The click opens the editor modally, so the whole exchange in the handler has taken place
        // when it returns.
        QTest::mouseClick(list.CmdNew, Qt::LeftButton);
        QCOMPARE(after, (QStringList{QStringLiteral("币种不能为空!"), QStringLiteral("0"), QStringLiteral("CY002|250"),
                                     QStringLiteral("保存成功!"),
                                     QStringLiteral("1"), QStringLiteral("保存成功!"), QStringLiteral("保存成功!"),
                                     QStringLiteral("1")}));
        // Reads the receipts of CY002 without naming a number, so this one must be the party's
        // only receipt at this point. A test placed before this one must not store a receipt for
        // CY002; creditRunOffersUsableReceipts does so, but runs later.
        QCOMPARE(feeValue(QStringLiteral("SELECT currid || '|' || incomeamount::numeric(19,2) || '|' || remark"
                                         " FROM bus_income WHERE balancecoid = 'CY002'")),
                 QStringLiteral("USD|250.00|第二次"));
    }

    // Undos on a stale screen: the second desk is told what it found and
    // nothing is undone twice.
    void undoTwoDesks_data()
    {
        // The statements take the number of the write-off line as their single parameter. Those
        // that change the receipt find it through the line, so all rows can be run in the same
        // way.
        QTest::addColumn<QString>("what");
        QTest::addColumn<QString>("otherDesk");
        QTest::addColumn<QString>("message");
        QTest::newRow("line cancelled meanwhile (receipt history)")
            << "receipt history" << "UPDATE bus_apportion SET delflag = 1 WHERE aid = ?::bigint"
            << "该核销记录已被其他用户取消，未再取消任何核销！";
        QTest::newRow("line cancelled meanwhile (fee history)")
            << "fee history" << "UPDATE bus_apportion SET delflag = 1 WHERE aid = ?::bigint"
            << "该核销记录已被其他用户取消，未再取消任何核销！";
        // Only the receipt is voided by the statement; that its line is cancelled with it is
        // expected of the database, and the emptied history grid further down depends on it.
        QTest::newRow("receipt voided meanwhile (fee history)")
            << "fee history"
            << "UPDATE bus_income SET delflag = 1 WHERE aid = (SELECT bus_aid FROM bus_apportion WHERE aid = ?::bigint)"
            << "已被其他用户作废，该核销已随之取消";
        QTest::newRow("receipt voided meanwhile (receipt list)")
            << "receipt list"
            << "UPDATE bus_income SET delflag = 1 WHERE aid = (SELECT bus_aid FROM bus_apportion WHERE aid = ?::bigint)"
            << "已被其他用户作废，其核销已随之取消，本次未再作废！";
        // 作废收付 of a receipt whose amount another desk changed: named, not voided.
        QTest::newRow("receipt amount changed meanwhile (receipt list)")
            << "receipt list"
            << "UPDATE bus_income SET incomeamount = incomeamount + 1000 WHERE aid = (SELECT bus_aid FROM bus_apportion WHERE aid = ?::bigint)"
            << "已被其他用户修改";
        // 取消核销 of a line whose shown fields another desk changed since
        // the history listed it: named, not cancelled.
        QTest::newRow("receipt amount changed meanwhile (receipt history)")
            << "receipt history"
            << "UPDATE bus_income SET incomeamount = incomeamount + 1000 WHERE aid = (SELECT bus_aid FROM bus_apportion WHERE aid = ?::bigint)"
            << "已被其他用户修改：收付金额 100.00 → 1100.00";
        // Three days back, so the difference shows even where a grid gives the date without the
        // time.
        QTest::newRow("line date changed meanwhile (receipt history)")
            << "receipt history" << "UPDATE bus_apportion SET apportiondate = apportiondate - interval '3 days' WHERE aid = ?::bigint"
            << "已被其他用户修改：核销日期";
        QTest::newRow("line date changed meanwhile (fee history)")
            << "fee history" << "UPDATE bus_apportion SET apportiondate = apportiondate - interval '3 days' WHERE aid = ?::bigint"
            << "已被其他用户修改：核销日期";
    }
    // Fee, receipt and line are 100 yuan each, so the undo concerns one complete write-off. As in
    // voidBillTwoDesks, the window is loaded first and the other desk acts afterwards.
    void undoTwoDesks()
    {
        QFETCH(QString, what);
        QFETCH(QString, otherDesk);
        QFETCH(QString, message);
        static int n = 0;
        const QString fee = QStringLiteral("UD%1").arg(++n);
        saveFee(fee, QStringLiteral("CY001"), QStringLiteral("CNY"), QStringLiteral("100.00"));
        const QString receipt = saveReceipt(QStringLiteral("CY001"), QStringLiteral("CNY"), QStringLiteral("100"));
        const QString line = writeOff(receipt, fee, QStringLiteral("100"), QStringLiteral("100"));
        QVERIFY(line != u"<null>");
        test::MessageRecorder rec;
        std::unique_ptr<frmAmortizeHistory2> receiptHistory;
        std::unique_ptr<frmAmortizeHistory1> feeHistory;
        std::unique_ptr<frmIncome> list;
        if (what == u"receipt history") {
            receiptHistory = std::make_unique<frmAmortizeHistory2>(receipt);
            QVERIFY(receiptHistory->Load());
            receiptHistory->Grid1->setActiveCell(1, 1);
        } else if (what == u"fee history") {
            feeHistory = std::make_unique<frmAmortizeHistory1>();
            feeHistory->showFee(fee);
            QCOMPARE(feeHistory->Grid2->MaxRows(), 1);
            // The fee history works on marked lines, and a "1" in column 1 is the mark. The other
            // two windows work on the active row instead.
            feeHistory->Grid2->SetText(1, 1, QStringLiteral("1"));
        } else {
            list = std::make_unique<frmIncome>(frmIncome::List);
            QVERIFY(list->Search());
            const int row = rowWith(list->GRID1, QStringLiteral("收付编号"), receipt);
            QVERIFY(row > 0);
            list->GRID1->setActiveCell(1, row);
        }
        db::Connection other;
        QVERIFY(other.open(core::Db().params()));
        QVERIFY2(other.execute(otherDesk, {line}), qPrintable(other.lastError().message));
        // Both rows as text, receipt and line together, because an undo could write to either. It
        // is taken after the other desk's change, so that change is part of what has to stay.
        const QString before = feeValue(QStringLiteral("SELECT (SELECT row(i.*)::text FROM bus_income i WHERE aid = ?::integer)"
                                                       " || (SELECT row(a.*)::text FROM bus_apportion a WHERE aid = ?::bigint)"),
                                        {receipt, line});
        rec.clear();
        // A refusal is told differently by each window: false from CancelCurrent and VoidReceipt,
        // -1 from CancelMarked.
        if (receiptHistory)
            QVERIFY(!receiptHistory->CancelCurrent());
        else if (feeHistory)
            QCOMPARE(feeHistory->CancelMarked(), -1);
        else
            QVERIFY(!list->VoidReceipt());
        QVERIFY2(rec.lastText().contains(message), qPrintable(rec.texts().join(u'|')));
        QVERIFY(!rec.texts().contains(QStringLiteral("取消核销完成！")) && !rec.texts().contains(QStringLiteral("作废完成!")));
        // What was found, before any question: never asked and then refused.
        QVERIFY2(rec.questions().isEmpty(), qPrintable(rec.questions().join(u'|')));
        QCOMPARE(rec.count(), 1);
        // The window shows what is left now.
        const int left = message.contains(QStringLiteral("修改")) ? 1 : 0;
        // If the row was merely modified, the line is still in force and the history keeps its one
        // row; if it was cancelled or went with its receipt, the grid is empty. The receipt list
        // keeps the receipt either way and shows 0 or 1 under 是否废除.
        if (receiptHistory)
            QCOMPARE(receiptHistory->Grid1->MaxRows(), left);
        else if (feeHistory)
            QCOMPARE(feeHistory->Grid2->MaxRows(), left);
        else
            QCOMPARE(core::GetSpreadCellByField(list->GRID1, rowWith(list->GRID1, QStringLiteral("收付编号"), receipt),
                                                QStringLiteral("是否废除")).trimmed(),
                     message.contains(QStringLiteral("修改")) ? QStringLiteral("0") : QStringLiteral("1"));
        QCOMPARE(feeValue(QStringLiteral("SELECT (SELECT row(i.*)::text FROM bus_income i WHERE aid = ?::integer)"
                                         " || (SELECT row(a.*)::text FROM bus_apportion a WHERE aid = ?::bigint)"),
                          {receipt, line}),
                 before);
        verifyInvariants();
    }

    // Smaller: a credit run's question counts only receipts that can pay
    // it; another desk's write-off in between is said in a clerk's words.
    void creditRunOffersUsableReceipts_data()
    {
        // The run will ask for -25. A receipt of -20 cannot cover that and one of -50 can, while
        // the used-up one of -40 is there in each row and must not be offered.
        QTest::addColumn<QString>("receipt"); // the party's second receipt; empty: none
        QTest::addColumn<bool>("asked");
        QTest::newRow("only a used-up receipt") << "" << false;
        QTest::newRow("one too small") << "-20" << false;
        QTest::newRow("one that pays it") << "-50" << true;
    }
    void creditRunOffersUsableReceipts()
    {
        QFETCH(QString, receipt);
        QFETCH(bool, asked);
        // Voids the credit receipts that earlier rows left for this party. Otherwise the -50
        // receipt, or the one a run made itself, could be offered in a later row and spoil its
        // count.
        QVERIFY(feeExec(QStringLiteral("UPDATE bus_income SET delflag = 1 WHERE balancecoid = 'CY002' AND incomeamount < 0")));
        static int n = 0;
        const QString used = saveReceipt(QStringLiteral("CY002"), QStringLiteral("USD"), QStringLiteral("-40"));
        const QString spent = QStringLiteral("CS%1").arg(++n), fee = QStringLiteral("CF%1").arg(n);
        saveFee(spent, QStringLiteral("CY002"), QStringLiteral("USD"), QStringLiteral("-40.00"));
        // Uses the receipt up completely: -40 against a fee of -40 leaves nothing to offer.
        QVERIFY(writeOff(used, spent, QStringLiteral("-40"), QStringLiteral("-40")) != u"<null>");
        if (!receipt.isEmpty())
            QVERIFY(!saveReceipt(QStringLiteral("CY002"), QStringLiteral("USD"), receipt).isEmpty());
        saveFee(fee, QStringLiteral("CY002"), QStringLiteral("USD"), QStringLiteral("-40.00"));
        test::MessageRecorder rec;
        // Declining the offer sends the run on to a new receipt in the dialog, so it can finish in
        // all three rows. Where no offer is made the answer stays unused.
        rec.queueAnswer(ui::Answer::No); // the offer of receipts, when made
        frmExpenseAmortize w;
        QVERIFY(partyWorkbench(w, QStringLiteral("CY002"), QStringLiteral("USD"), QStringLiteral("'%1'").arg(fee)));
        // Paid in part: short, not over.
        w.Grid1->SetText(w.Grid1->columnOfField(QStringLiteral("实际金额")), 1, QStringLiteral("-25.00"));
        // The amount was set from code, so the row is worked out and coloured by explicit calls
        // before the colour is read.
        w.calculateRow(1);
        w.colourRow(1);
        // -25 is numerically greater than -40, yet it pays less of the credit. A comparison that
        // ignored the sign would take it for an overpayment, so the row has to be yellow for
        // short.
        QCOMPARE(w.Grid1->cellBackColor(1, 1), WriteOffColourValue(WriteOffColour::Yellow, w.palette().color(QPalette::Base)));
        w.showReceiptPicker = [](frmIncome &) {};
        w.showReceiptDialog = [](frmExpenseAmortizeIncome &d) { QVERIFY(d.Confirm()); };
        QVERIFY(w.Run());
        const bool offered = rec.texts().join(u'|').contains(QStringLiteral("尚有余额"));
        QCOMPARE(offered, asked);
        // The count in the text must be 1: the -50 receipt, without the used-up one of the same
        // party and currency.
        if (offered)
            QVERIFY(rec.texts().join(u'|').contains(QStringLiteral("该结算单位有 1 笔尚有余额的")));
        verifyInvariants();
    }

    // Puts the same rule to OpenReceiptCount directly. CY003 is used because the previous test
    // leaves credit receipts with CY002.
    void creditRunCountsUsableReceipts()
    {
        const QString used = saveReceipt(QStringLiteral("CY003"), QStringLiteral("USD"), QStringLiteral("-40"));
        QVERIFY(!used.isEmpty());
        saveFee(QStringLiteral("CR1"), QStringLiteral("CY003"), QStringLiteral("USD"), QStringLiteral("-40.00"));
        QVERIFY(writeOff(used, QStringLiteral("CR1"), QStringLiteral("-40"), QStringLiteral("-40")) != u"<null>");
        // The one credit receipt is used up, so nothing can pay -25.
        QCOMPARE(OpenReceiptCount(QStringLiteral("CY003"), QStringLiteral("收入"), QStringLiteral("USD"),
                                  *Decimal::parse(u"-25")),
                 0);
        // An open receipt of -30 can pay -25 but not -35. Credits are measured by size, although
        // -30 is the greater number of -30 and -35.
        const QString open = saveReceipt(QStringLiteral("CY003"), QStringLiteral("USD"), QStringLiteral("-30"));
        QVERIFY(!open.isEmpty());
        QCOMPARE(OpenReceiptCount(QStringLiteral("CY003"), QStringLiteral("收入"), QStringLiteral("USD"),
                                  *Decimal::parse(u"-25")),
                 1);
        QCOMPARE(OpenReceiptCount(QStringLiteral("CY003"), QStringLiteral("收入"), QStringLiteral("USD"),
                                  *Decimal::parse(u"-35")),
                 0);
    }

    // The fee goes onto the workbench with 171.00 open. The other write-off is made after that, so
    // the run still tries to settle the full amount.
    void secondDeskWriteOffWording()
    {
        saveFee(QStringLiteral("TD1"), QStringLiteral("CY001"), QStringLiteral("CNY"), QStringLiteral("171.00"));
        test::MessageRecorder rec;
        frmExpenseAmortize w;
        QVERIFY(partyWorkbench(w, QStringLiteral("CY001"), QStringLiteral("CNY"), QStringLiteral("'TD1'")));
        // Desk 1 pays 85.50 of it meanwhile.
        const QString other = saveReceipt(QStringLiteral("CY001"), QStringLiteral("CNY"), QStringLiteral("85.50"));
        // Takes half of the fee, and 171.00 - 85.50 = 85.50 remains, the balance the message has
        // to name.
        QVERIFY(writeOff(other, QStringLiteral("TD1"), QStringLiteral("85.5"), QStringLiteral("85.5")) != u"<null>");
        QString error;
        w.showReceiptPicker = [](frmIncome &) {};
        w.showReceiptDialog = [&](frmExpenseAmortizeIncome &d) { QVERIFY(!d.Confirm()); };
        QVERIFY(!w.Run());
        // The whole text is compared: it must name the fee, what is left and what was asked for,
        // so that the clerk can see why to search again.
        QVERIFY2(rec.lastText() == QStringLiteral("费用TD1已被其他用户核销，现余额 85.50，不足本次核销 171.00，请重新查询后再核销！"),
                 qPrintable(rec.texts().join(u'|')));
        // Still just the other desk's 85.50; the refused run added nothing to the fee.
        QCOMPARE(feeValue(QStringLiteral("SELECT apportionamount::numeric(19,2)::text FROM bus_expense WHERE expenseid = 'TD1'")),
                 QStringLiteral("85.50"));
        verifyInvariants();
    }

    // A second desk changes the fee after the workbench loaded it: the run
    // is refused by the database as its lines go in, nothing of it is kept,
    // and the clerk is told why in the workbench's words.
    void secondDeskChangesFeeBeforeRun_data()
    {
        // Statements are separated by semicolons and each has exactly one placeholder for the fee.
        // The %1 in a message is filled with the fee number when it is compared.
        QTest::addColumn<QString>("otherDesk");
        QTest::addColumn<QString>("message");
        QTest::newRow("audit withdrawn") << "UPDATE bus_expense SET bauditing = 0 WHERE expenseid = ?"
                                         << "费用%1已被其他用户取消审核，不能核销！";
        QTest::newRow("deleted") << "UPDATE bus_expense SET bdelflag = 1 WHERE expenseid = ?"
                                 << "费用%1已被其他用户删除，不能核销！";
        // An audited fee keeps its currency: the audit is withdrawn and given again.
        QTest::newRow("currency changed") << "UPDATE bus_expense SET bauditing = 0 WHERE expenseid = ?;"
                                             "UPDATE bus_expense SET expensecurrid = 'USD' WHERE expenseid = ?;"
                                             "UPDATE bus_expense SET bauditing = 1 WHERE expenseid = ?"
                                          << "费用%1的币种已被其他用户修改，请重新查询后再核销！";
        // Receipt and line go in with one statement, since the line needs the number the receipt
        // has just been given. It pays 100 of 120, which leaves the 20.00 in the message.
        QTest::newRow("written off") << "WITH r AS (INSERT INTO bus_income (incometype, balancecoid, currid, incomeamount)"
                                        " VALUES ('收入', 'CY001', 'CNY', 100) RETURNING aid)"
                                        " INSERT INTO bus_apportion (expenseid, bus_aid, expenseappamount, incomeappamount,"
                                        " exchangerate, delflag) SELECT ?, aid, 100, 100, 1, 0 FROM r"
                                     << "费用%1已被其他用户核销，现余额 20.00，不足本次核销 120.00，请重新查询后再核销！";
    }
    void secondDeskChangesFeeBeforeRun()
    {
        QFETCH(QString, otherDesk);
        QFETCH(QString, message);
        static int n = 0;
        const QString fee = QStringLiteral("SK%1").arg(++n);
        saveFee(fee, QStringLiteral("CY001"), QStringLiteral("CNY"), QStringLiteral("120.00"));
        test::MessageRecorder rec;
        frmExpenseAmortize w;
        QVERIFY(partyWorkbench(w, QStringLiteral("CY001"), QStringLiteral("CNY"), QStringLiteral("'%1'").arg(fee)));
        QCOMPARE(w.Grid1->MaxRows(), 1);
        db::Connection other;
        QVERIFY(other.open(core::Db().params()));
        {
            db::Transaction tx(other);
            QVERIFY(tx.started());
            // Cuts the text at each semicolon and binds the fee to each piece, so a statement in
            // the data must not contain a semicolon of its own or end with one. The transaction
            // around the loop makes the three steps of the currency change visible at once.
            for (const QString &statement : otherDesk.split(u';'))
                QVERIFY2(other.execute(statement, {fee}), qPrintable(other.lastError().message));
            QVERIFY(tx.commit());
        }
        // Counted after the other desk has finished, because the written-off case itself adds a
        // receipt and a line. A count taken earlier would blame them on the refused run.
        const int receipts = feeCount(QStringLiteral("SELECT count(*) FROM bus_income"));
        const int lines = feeCount(QStringLiteral("SELECT count(*) FROM bus_apportion"));
        const QString before = feeValue(QStringLiteral("SELECT row(e.*)::text FROM bus_expense e WHERE expenseid = ?"), {fee});
        rec.queueAnswer(ui::Answer::No); // the offer of receipts, when made
        w.showReceiptPicker = [](frmIncome &) {};
        // Starts as true so that a dialog that never opens fails the check below as well; only a
        // confirmation that was tried and refused turns it to false.
        bool confirmed = true;
        w.showReceiptDialog = [&](frmExpenseAmortizeIncome &d) { confirmed = d.Confirm(); };
        QVERIFY(!w.Run());
        QVERIFY(!confirmed);
        QVERIFY2(rec.lastText() == message.arg(fee), qPrintable(rec.texts().join(u'|')));
        // The receipt made in the dialog must be gone along with its lines, so both counts are
        // back where they were and no receipt is left without a write-off.
        QCOMPARE(feeCount(QStringLiteral("SELECT count(*) FROM bus_income")), receipts);
        QCOMPARE(feeCount(QStringLiteral("SELECT count(*) FROM bus_apportion")), lines);
        // Compares the complete fee row, so a partial write to its written-off amount would be
        // noticed as well.
        QCOMPARE(feeValue(QStringLiteral("SELECT row(e.*)::text FROM bus_expense e WHERE expenseid = ?"), {fee}), before);
        verifyInvariants();
    }
};

// The class with Q_OBJECT is declared in this source file and not in a header, so the moc file has
// to be included after it. Its name follows the name of the source file.
VT_TEST_MAIN(TstSettlementDesks)
#include "tst_settlementdesks.moc"
