// A save whose answer from the server is lost: the program's link runs
// through a socket that lets each statement reach the server and run, then
// drops the server's answer and the link, once at each point of the save in
// turn (every statement, a statement's first use, the commit). Each save is
// stored once or not at all, and the clerk is told which in one box.
#include "tests/support/TestMain.h"
#include "client/admin/FrmYHJSLB.h"
#include "client/admin/frmAutoIDPreview.h"
#include "client/basedata/BaseDataFrame.h"
#include "client/basedata/frmExchangeRate.h"
#include "client/core/FinanceParameters.h"
#include "client/core/LoginSession.h"
#include "client/core/Rights.h"
#include "client/basedata/frmLane.h"
#include "client/basedata/frmStandardCode.h"
#include "client/fees/FeeTypeWindows.h"
#include "client/fees/frmFeeYw.h"
#include "client/jobs/FrmConsign.h"
#include "client/ledger/FrmKJQ.h"
#include "client/ledger/FrmYDJZ.h"
#include "client/ledger/LedgerRecords.h"
#include "client/ledger/frmKM.h"
#include "client/ledger/frmPZ.h"
#include "client/ledger/frmPZLB.h"
#include "client/rates/frmBJD.h"
#include "client/settlement/WriteOffWindows.h"
#include "client/settlement/frmAccount.h"
#include "client/settlement/frmStatementAccount.h"
#include "client/workflow/FrmSetTask.h"
#include "client/workflow/FrmTDTask.h"
#include "client/invoices/frmInvoice.h"
#include "ui_frmInvoice.h"
#include "platform/spread/SpreadGrid.h"
#include "tests/fees/FeeTestSupport.h"
#include "tests/ledger/LedgerTestSupport.h"
#include "tests/settlement/SettlementTestSupport.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/ReplyCutter.h"
#include "tests/support/TestDatabase.h"
#include "ui_FrmConsign.h"
#include "ui_frmAutoIDPreview.h"
#include "ui_frmAccount.h"
#include "ui_frmStatementAccount.h"
#include "ui_frmPZ.h"
#include "ui_frmKM.h"
#include "ui_frmBJD.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTreeWidget>
#include <QtTest>

#include <functional>
#include <memory>

using namespace vt;
using test::feeExec;

// Named apart: the folder's tests are built as one unit.
namespace lostreply {

// Straight to the server, past the socket that cuts.
db::Connection &direct()
{
    // The link is made on first use and kept for the whole run. initTestCase opens it with the
    // parameters the program's own link had before that link was led through the cutter, so it
    // still reaches the server while a test keeps the server away from the program. That is why a
    // test can read what was stored in the middle of an outage.
    static db::Connection c;
    return c;
}

// Returns the first column of each row, trimmed, so an empty list means the query ran and found
// nothing. The tests lean on that difference: "nothing stored" is a valid outcome, a query that
// did not run is not.
QStringList storedKeys(const QString &sql, const QVariantList &params)
{
    // The else below belongs to the if, not to the loop. A failed query gives one entry that
    // begins with "<", which no real key does, so it shows up in the failure text and fails a
    // comparison instead of passing for an empty result.
    QStringList keys;
    if (auto rs = direct().query(sql, params))
        for (int r = 0; r < rs->recordCount(); ++r)
            keys << rs->at(r, 0).toString().trimmed();
    else
        keys << QStringLiteral("<query failed: %1>").arg(direct().lastError().message);
    return keys;
}

// One save as the clerk makes it, tried again and again, the answer cut at
// a later point each time.
struct Save {
    // Names the test row in storedOnceAndToldTrue_data and appears in the test's output, so it has
    // to differ from the other cases' names.
    QString name;
    // Rows the try starts from.
    std::function<bool(int)> prepare;
    // The save through its window; what the window shows as saved
    // afterwards ("-": shows nothing of it).
    std::function<QString(int)> act;
    // The keys of what the try stored.
    std::function<QStringList(int)> stored;
};

// The carry-forward log as a try found it.
QString &logMark()
{
    // Shared between two closures of the carry-forward case: prepare writes the highest log id
    // here before the try, and stored counts only log rows above it. A try that skipped prepare
    // would count the rows of earlier tries as its own.
    static QString mark;
    return mark;
}

// The first month still open, where a voucher is saved and the month-end
// carry forward closes: the carry-forward case closes them in turn, so
// each case asks, whatever ran before it; a new year when none is left.
QString openMonth()
{
    // min() over no rows gives NULL, and coalesce turns that into an empty text. The query
    // therefore returns one row either way, and an empty first entry means that no month is open.
    const QString first = QStringLiteral("SELECT coalesce(min(kjq)::text, '') FROM f_kjq WHERE jz = 0");
    QStringList open = storedKeys(first, {});
    if (open.value(0).isEmpty()) {
        // The year of the last month on file is its first four digits, so with 203012 as the last
        // one the year is 2030 and 2031 is created. With no months at all the default 2030 leads
        // to 2031 as well.
        const int year = storedKeys(QStringLiteral("SELECT coalesce(max(left(kjq::text, 4)), '2030') FROM f_kjq"), {})
                             .value(0)
                             .toInt();
        ledger::F_KJQ periods;
        // An empty result tells the caller that no month can be had. The carry-forward case turns
        // it into a failed prepare, and the audit test checks for it before it starts.
        if (!periods.CreateYear(year + 1))
            return {};
        // Asked again after the new year exists: its first month is now the smallest one with jz =
        // 0.
        open = storedKeys(first, {});
    }
    return open.value(0);
}

QString amountOf(int base, int n, const char *cents) { return QStringLiteral("%1.%2").arg(base + n).arg(QLatin1String(cents)); }

// Enters a line as a clerk would: each cell is edited and then left, so that whatever the window
// does on leaving the account, debit and credit cells happens before the next cell is filled. The
// row to fill is passed apart from AddLine. Callers empty the grid first so that rows 1 and 2 are
// the new lines, while anotherWritersUnknownCommitIsNotTheWindows calls it on a saved voucher to
// retype the same two rows.
void typeVoucherLine(ledger::frmPZ &w, int r, const QString &account, const QString &debit, const QString &credit)
{
    w.AddLine();
    w.editCell(ledger::frmPZ::ColZY, r, QStringLiteral("第%1行").arg(r));
    w.editCell(ledger::frmPZ::ColKMDM, r, account);
    w.leaveCell(ledger::frmPZ::ColKMDM, r);
    w.editCell(ledger::frmPZ::ColJFJE, r, debit);
    w.leaveCell(ledger::frmPZ::ColJFJE, r);
    w.editCell(ledger::frmPZ::ColDFJE, r, credit);
    w.leaveCell(ledger::frmPZ::ColDFJE, r);
}

// Builds the cases that storedOnceAndToldTrue runs. The list is built once for the data rows and
// again in the test, which picks its case by position, so the order must be the same on each call.
// The closures capture nothing: all that a try shares between prepare, act and stored is its
// number n, from which names and amounts are derived, and for the carry-forward the log mark.
std::vector<Save> saves()
{
    std::vector<Save> s;
    // One debit line and one credit line of the same amount make a balanced voucher. The debit
    // total in jfhj is then that amount, which is how the try's voucher is found again.
    s.push_back({QStringLiteral("voucher"), [](int) { return true; },
                 [](int n) {
                     ledger::frmPZ w;
                     QComboBox *box = w.form()->CboNY;
                     // The month is looked up at each try, not once for the list, because the
                     // carry-forward case closes months and a closed one could no longer take the
                     // voucher.
                     box->setCurrentIndex(box->findData(openMonth()));
                     w.Sp()->setMaxRows(0);
                     typeVoucherLine(w, 1, QStringLiteral("101"), amountOf(700, n, "77"), QString());
                     typeVoucherLine(w, 2, QStringLiteral("600"), QString(), amountOf(700, n, "77"));
                     w.Save();
                     // The number shown after the save is compared with the stored pzbh, so a
                     // window that says "saved" but keeps another number, or none, is reported.
                     return w.form()->txtPZBH->text().trimmed();
                 },
                 [](int n) {
                     return storedKeys(QStringLiteral("SELECT pzbh FROM f_pz WHERE jfhj = ?::numeric"), {amountOf(700, n, "77")});
                 }});
    s.push_back({QStringLiteral("receipt"), [](int) { return true; },
                 [](int n) {
                     // The window is opened as an editor and confirmed directly, without being
                     // shown. The receipt is then known by customer C009 and the try's amount, for
                     // instance 503.55 for n = 3.
                     settlement::frmExpenseAmortizeIncome editor(settlement::frmExpenseAmortizeIncome::Editor);
                     editor.cboIncomeType->setCurrentText(QStringLiteral("收入"));
                     editor.txtBalanceCoNo->setText(QStringLiteral("C009"));
                     editor.txtBalanceCoName->setText(QStringLiteral("青岛九号物流有限公司"));
                     editor.cboCurrID->setCurrentText(QStringLiteral("CNY"));
                     editor.txtIncomeAmount->setText(amountOf(500, n, "55"));
                     editor.Confirm();
                     return editor.strIncomeNo.trimmed();
                 },
                 [](int n) {
                     return storedKeys(QStringLiteral("SELECT aid::text FROM bus_income WHERE balancecoid = 'C009' "
                                                      "AND incomeamount = ?::numeric AND delflag = 0"),
                                       {amountOf(500, n, "55")});
                 }});
    // Each try writes off a fee of its own, WO1, WO2 and so on, so a fee that an earlier try
    // settled cannot decide the result of a later one.
    s.push_back({QStringLiteral("write-off"),
                 [](int n) {
                     // The fee is stored and then marked bauditing = 1 by a plain update. The test
                     // calls prepare before it arms the cut, so neither of the two statements is a
                     // point at which an answer is lost.
                     fees::bus_expense f = test::newFee(QStringLiteral("WO%1").arg(n), QStringLiteral("J1"),
                                                        QStringLiteral("CNY"), QStringLiteral("100.00"));
                     return f.ObjToDb(f)
                            && feeExec(QStringLiteral("UPDATE bus_expense SET bauditing = 1 WHERE expenseid = ?"),
                                       {QStringLiteral("WO%1").arg(n)});
                 },
                 [](int n) {
                     settlement::frmExpenseAmortize w;
                     w.setFilterKind(1);
                     w.txtBalanceCoID->setText(QStringLiteral("C001"));
                     w.txtBalanceCo->setText(QStringLiteral("上海远航国际贸易有限公司"));
                     w.cboCurrID->setCurrentText(QStringLiteral("CNY"));
                     // The id is passed with its own quotes, as a piece of an SQL list: 'WO3'. The
                     // cut is already armed here, so answers to the statements of loading are
                     // within its reach as well as those of the write-off.
                     if (!w.loadFees(QStringLiteral("'WO%1'").arg(n)))
                         return QStringLiteral("<not loaded>");
                     // These two replace the windows that Run would open and wait on. The picker
                     // does nothing, and the receipt dialog is confirmed at once as the clerk
                     // would do, so Run goes through without a person.
                     w.showReceiptPicker = [](settlement::frmIncome &) {};
                     w.showReceiptDialog = [](settlement::frmExpenseAmortizeIncome &d) { d.Confirm(); };
                     w.Run();
                     return QStringLiteral("-");
                 },
                 [](int n) {
                     // Counts only live lines (delflag = 0). A write-off made twice gives two ids
                     // here and fails the try.
                     QStringList keys = storedKeys(QStringLiteral("SELECT bus_aid::text FROM bus_apportion "
                                                                  "WHERE expenseid = ? AND delflag = 0"),
                                                   {QStringLiteral("WO%1").arg(n)});
                     // The fee's written-off sum is its live lines'.
                     const QStringList sum = storedKeys(QStringLiteral("SELECT apportionamount::numeric(19,2)::text "
                                                                       "FROM bus_expense WHERE expenseid = ?"),
                                                        {QStringLiteral("WO%1").arg(n)});
                     // Line and fee have to agree: no live line goes with 0.00, a live line with
                     // the full 100.00. A mismatch adds a marker, which fails the try either way.
                     // A line with the sum still 0.00 gives two entries, and a sum of 100.00
                     // without a line gives a single entry beginning with "<".
                     if (sum != QStringList{keys.isEmpty() ? QStringLiteral("0.00") : QStringLiteral("100.00")})
                         keys << QStringLiteral("<fee written off %1>").arg(sum.join(u','));
                     return keys;
                 }});
    // The bill is made for customer C002 from the fees of job J1. The try's own fee BLn is what
    // ties the stored bill to the try.
    s.push_back({QStringLiteral("bill"),
                 [](int n) {
                     fees::bus_expense f = test::newFee(QStringLiteral("BL%1").arg(n), QStringLiteral("J1"),
                                                        QStringLiteral("USD"), QStringLiteral("10.00"));
                     f.setBalanceUnitID(QStringLiteral("C002"));
                     f.setBalanceUnitName(QStringLiteral("单位C002"));
                     return f.ObjToDb(f)
                            && feeExec(QStringLiteral("UPDATE bus_expense SET bauditing = 1 WHERE expenseid = ?"),
                                       {QStringLiteral("BL%1").arg(n)});
                 },
                 [](int) {
                     // The mode and the context are shared state that the bill window works from,
                     // so they are set before it is made and initialised. They are set anew at
                     // each try, since another test may have left its own customer there.
                     fees::editFeeAccount().mode = 1;
                     fees::editFeeAccount().context = {QStringLiteral("J1"), QStringLiteral("C002"), QStringLiteral("单位C002"),
                                                       QString()};
                     settlement::frmAccount w;
                     w.cmnInitBasic();
                     w.Save();
                     return w.ui()->txtAccountID->text().trimmed();
                 },
                 [](int n) {
                     // The bill is reached through its line for this try's fee. DISTINCT folds
                     // several lines of one bill into one key, while two live bills holding the
                     // same fee still give two keys and fail the try.
                     return storedKeys(QStringLiteral("SELECT DISTINCT d.accountid FROM bus_accountdetail d "
                                                      "JOIN bus_account a ON a.accountid = d.accountid "
                                                      "WHERE d.expenseid = ? AND d.bdelflag = 0 AND a.delflag = 0"),
                                       {QStringLiteral("BL%1").arg(n)});
                 }});
    // All tries change the same job JL1 and add no row. What marks a try is the text typed into
    // one box, BG-1, BG-2 and so on, so the stored key is the job's number if the change arrived
    // and nothing if the job still holds an earlier text.
    s.push_back({QStringLiteral("job"), [](int) { return true; },
                 [](int n) {
                     jobs::FrmConsign w(jobs::JobFlavour::Consign);
                     w.SDFM.Tag = QStringLiteral("00210020");
                     w.grd = nullptr;
                     w.IsNew = false;
                     w.XJobCode = QStringLiteral("JL1");
                     w.start();
                     w.form()->txtBGBM->setText(QStringLiteral("BG-%1").arg(n));
                     w.SaveJob();
                     return QStringLiteral("-");
                 },
                 [](int n) {
                     return storedKeys(QStringLiteral("SELECT ywlsh FROM a_fwxx WHERE bgbm = ?"), {QStringLiteral("BG-%1").arg(n)});
                 }});
    // There is no key to type here, so the log is measured: the highest id is noted before the try
    // and the rows above it counted afterwards.
    s.push_back({QStringLiteral("carry-forward"),
                 [](int) {
                     logMark() = storedKeys(QStringLiteral("SELECT coalesce(max(id), 0)::text FROM f_jzczxx"), {}).join(u',');
                     // With no open month there is nothing to carry forward and the try would
                     // prove nothing. openMonth opens a new year when the last month is closed, so
                     // the tries can go on past the twelve months of a year.
                     return !openMonth().isEmpty();
                 },
                 [](int) {
                     ledger::FrmYDJZ w;
                     w.CarryForward();
                     return QStringLiteral("-");
                 },
                 [](int) {
                     // Each try closes the month it started on, or nothing.
                     return storedKeys(QStringLiteral("SELECT id::text FROM f_jzczxx WHERE czbz LIKE '从%结转到%' "
                                                      "AND id > ?::bigint"),
                                       {logMark()});
                 }});
    return s;
}

// A window that saves one row and keeps it: made afresh for each try,
// pressed, changed once, and read for what it shows and what is stored.
struct Keeper {
    // A save fills press, change, stored, shown and changed; a delete fills press, stored,
    // expected and showsStored, and the test tells the two apart by whether expected is set. The
    // closures hold bare pointers to the window, so they may be called only while the try's owner
    // still has it.
    std::function<void()> press;
    // One change in the window's boxes, by the try's number.
    std::function<void(int)> change;
    // "key:value of the changed box" of every row the try stored.
    std::function<QStringList()> stored;
    // The key the window shows.
    std::function<QString()> shown;
    // The changed box's value as stored after change(n).
    std::function<QString(int)> changed;
    // A delete instead: what is stored once it is done (no change made),
    // and whether the window lists it so.
    std::function<QStringList()> expected;
    // Left unset for a save. For a delete it has to fail on an empty list too: a window that lost
    // its rows because it could not read them does not show the deleted row either, and that must
    // not count as right.
    std::function<bool()> showsStored;
};

// What the clerk was told, questions left out.
QStringList told(const test::MessageRecorder &rec)
{
    // Only boxes with a lone OK button are kept, in the order they came. The tests count these to
    // hold the windows to one box per press, and a confirmation such as the one before a delete
    // would spoil that count.
    QStringList out;
    for (const ui::Message &m : rec.messages())
        if (m.buttons == ui::Buttons::Ok)
            out << m.text;
    return out;
}

} // namespace lostreply


// The tests share one scheme. A fresh window and fresh keys are made for try n, the cut is armed
// for the nth answer, the save is pressed, and the result is read over the direct link. The loop
// ends at the first n for which nothing was cut, because the save then needed fewer than n
// answers. They also share one database and one cutter, so each test uses keys of its own and has
// to leave the cutter disarmed and the server reachable.
class TstLostReply : public QObject {
    Q_OBJECT
    std::unique_ptr<test::ReplyCutter> m_cutter;

private slots:
    // The order matters. The direct link is opened and the basic rows are stored first, and only
    // then is the program's link replaced by one that runs through the cutter. Done the other way
    // round, the direct link would take its parameters from the cut link and share its outages.
    void initTestCase()
    {
        QVERIFY(test::connectFreshDatabase());
        QVERIFY(lostreply::direct().open(core::Db().params()));
        // The tests open and destroy windows at each try. Without this, closing the last visible
        // one would ask the application to quit.
        QGuiApplication::setQuitOnLastWindowClosed(false);
        QVERIFY(test::feeFixture());
        core::editFinance().requireConfirmedFee = 0;
        // The customers the cases rely on: C001 for write-offs, C002 for bills, C009 for receipts
        // and K1 for the job. Tests that need a customer per try add their own.
        QVERIFY(feeExec(QStringLiteral(
            "INSERT INTO d_khzb (khbm, zwqc, ywqc, sh, sc) VALUES ('C001', '上海远航国际贸易有限公司', 'YUANHANG', 1, 0), "
            "('C002', '单位C002', 'C2', 1, 0), ('C009', '青岛九号物流有限公司', 'QD NINE', 1, 0), ('K1', '甲贸易', 'JIA', 1, 0)")));
        // The rate's dates are counted from today, so it is in force on whatever day the tests
        // run: it began 30 days ago and ends in 30 days.
        QVERIFY(feeExec(QStringLiteral("INSERT INTO inf_exchangerate (ycur, scur, norm, rateofexchange, inuredate, lapsedate)"
                                       " VALUES ('CNY', 'USD', 100, 14, current_date - 30, current_date + 30)")));
        // A job of its own for the job window.
        QVERIFY(feeExec(QStringLiteral("INSERT INTO a_gzzb (ywlsh, gzh, ywlx, lrry, sc) VALUES ('JL1', 'JL1', '海运出口', 'ADMIN', 0)")));
        // The job is spread over several tables under the one number JL1. The job window's case
        // later looks for its change in a_fwxx, so that row has to exist for the text BG01 to be
        // replaced.
        QVERIFY(feeExec(QStringLiteral("INSERT INTO a_qtxx (ywlsh, mawb, hawb, sfyj) VALUES ('JL1', 'M1', 'H1', 1)")));
        QVERIFY(feeExec(QStringLiteral("INSERT INTO a_wtjh2 (ywlsh, khrq, wtdwdm, wtdwmc) VALUES ('JL1', '2026-11-05', 'K1', '甲贸易')")));
        QVERIFY(feeExec(QStringLiteral("INSERT INTO a_fwxx (ywlsh, bgbm) VALUES ('JL1', 'BG01')")));
        QVERIFY(feeExec(QStringLiteral("INSERT INTO a_fyxx2 (ywlsh, fhrmc, type) VALUES ('JL1', '发货人', 0)")));
        // The ledger: 2030, its first month closed, 203002 open (each case
        // saves in the first month still open: see openMonth).
        QVERIFY(test::ledgerYear());
        // The program's link goes through the socket that cuts.
        m_cutter = std::make_unique<test::ReplyCutter>();
        QVERIFY(m_cutter->ok());
        // The parameters are copied out before the next line replaces the login's connection, so
        // they do not depend on the connection being dropped.
        const db::ConnectionParams p = core::Db().params();
        core::editLogin().connection = std::make_unique<db::Connection>();
        QVERIFY(core::editLogin().connection->open(m_cutter->through(p)));
        // The rights read so far came over the old link. They are dropped so that the windows read
        // them over the new one.
        core::ResetRightsCache();
    }
    void cleanupTestCase() { m_cutter.reset(); }

    // The server goes away with the lost answer and stays away while the
    // window reads back what it saved: a save it stored is said as stored,
    // in one box, never with a retry; the same window's next press stores
    // nothing again.
    void storedSaveNeverStoredAgain_data()
    {
        // One test body serves both windows; the flag picks which of the two is made, pressed and
        // looked up.
        QTest::addColumn<bool>("voucher");
        QTest::newRow("voucher") << true;
        QTest::newRow("receipt") << false;
    }
    void storedSaveNeverStoredAgain()
    {
        QFETCH(bool, voucher);
        QStringList wrong;
        int points = 0, storedAndSaid = 0;
        // The bound of 60 is only a stop for a save that would be cut for ever. The loop normally
        // ends at the break below, after the first try in which no answer was lost.
        for (int n = 1; n <= 60; ++n) {
            const QString amount = lostreply::amountOf(voucher ? 800 : 600, n, "88");
            // Only one of the two is made per try. They are held outside the branch because the
            // same window has to be pressed three times: cut, with the server away, and with it
            // back.
            std::unique_ptr<ledger::frmPZ> pz;
            std::unique_ptr<settlement::frmExpenseAmortizeIncome> income;
            if (voucher) {
                pz = std::make_unique<ledger::frmPZ>();
                QComboBox *box = pz->form()->CboNY;
                box->setCurrentIndex(box->findData(lostreply::openMonth()));
                pz->Sp()->setMaxRows(0);
                lostreply::typeVoucherLine(*pz, 1, QStringLiteral("101"), amount, QString());
                lostreply::typeVoucherLine(*pz, 2, QStringLiteral("600"), QString(), amount);
            } else {
                income = std::make_unique<settlement::frmExpenseAmortizeIncome>(settlement::frmExpenseAmortizeIncome::Editor);
                income->cboIncomeType->setCurrentText(QStringLiteral("收入"));
                income->txtBalanceCoNo->setText(QStringLiteral("C009"));
                income->txtBalanceCoName->setText(QStringLiteral("青岛九号物流有限公司"));
                income->cboCurrID->setCurrentText(QStringLiteral("CNY"));
                income->txtIncomeAmount->setText(amount);
            }
            // All presses of this test go through here, so that ui::newPress() comes before each
            // one and the window sees separate clicks and not one long press.
            const auto press = [&] {
                ui::newPress();
                if (voucher)
                    pz->Save();
                else
                    income->Confirm();
            };
            const auto stored = [&] {
                return voucher ? lostreply::storedKeys(QStringLiteral("SELECT pzbh FROM f_pz WHERE jfhj = ?::numeric"), {amount})
                               : lostreply::storedKeys(QStringLiteral("SELECT aid::text FROM bus_income WHERE balancecoid = 'C009' "
                                                                      "AND incomeamount = ?::numeric AND delflag = 0"),
                                                       {amount});
            };
            test::MessageRecorder rec;
            // With true the server stays out of the program's reach after the cut until
            // startServer is called. Without it, as in storedOnceAndToldTrue, the window can
            // connect again at once and look up what became of its save.
            m_cutter->cutAnswer(n, true);
            press();
            // Whether the cut happened is read before the cutter is disarmed. Disarming then keeps
            // the later presses from being cut as well: they are to meet a server that is away or
            // back, not another lost answer.
            const bool cut = m_cutter->cutDone();
            m_cutter->cutAnswer(0);
            QStringList said = lostreply::told(rec);
            // What the server really holds after the first press, read while the program still
            // cannot reach it. The later checks measure both the box and the later presses against
            // this.
            const QStringList keysFirst = stored();
            // A press while the server is still away, then one after it is
            // back (after an outcome the server could not tell, the window
            // is not pressed again here).
            const bool unknown = !said.isEmpty() && said.first().contains(QStringLiteral("是否已保存"));
            // Adds a "--" before each later press, also when the press is left out, so that the
            // boxes of the three stages can be told apart in the list. The recorder is cleared
            // first because told returns all it holds, and earlier boxes would be counted twice.
            const auto again = [&] {
                said << QStringLiteral("--");
                if (unknown)
                    return;
                rec.clear();
                press();
                said << lostreply::told(rec);
            };
            again();
            m_cutter->startServer();
            again();
            const QStringList keys = stored();
            const QString where = QStringLiteral("answer %1 cut: stored [%2] then [%3], told [%4]")
                                      .arg(n)
                                      .arg(keysFirst.join(u','), keys.join(u','), said.join(u'|'));
            // The list is not empty even if the first press showed no box, since both calls of
            // again have added their "--" by now. In that case first is "--" itself and the
            // position check below catches it.
            const QString first = said.first();
            const bool toldStored = first.contains(QStringLiteral("已保存")) && !unknown;
            // The position of the first "--" is the number of boxes the first press showed: one
            // box gives 1, two give 2, none gives 0. Then, unless the outcome was unknown, the box
            // must say saved exactly when a row was there after the first press. Last, a row
            // stored at the first press must still be the only one after the others, and its box
            // must not ask for a retry.
            if (keys.size() > 1 || said.indexOf(QStringLiteral("--")) != 1)
                wrong << where;
            else if (!unknown && (toldStored || first.contains(QStringLiteral("保存成功"))) != (keysFirst.size() == 1))
                wrong << where;
            else if (keysFirst.size() == 1 && (keys != keysFirst || first.contains(QStringLiteral("重试"))))
                wrong << where;
            // Counts the tries in which the lost answer came after the row was stored and the
            // window still said so. The closing check needs at least one, or the case this test is
            // for would not have occurred.
            storedAndSaid += toldStored && keysFirst.size() == 1;
            // No answer was cut, so this try was an ordinary save. It comes after the checks on
            // purpose: the undisturbed save has to pass them too.
            if (!cut)
                break;
            ++points;
        }
        QVERIFY2(wrong.isEmpty(), qPrintable(u'\n' + wrong.join(u'\n')));
        // Keeps the test from passing without having tested anything, for instance if the cutter
        // no longer cut: at least two answers must have been lost, and at least one stored save
        // told as stored.
        QVERIFY2(points >= 2 && storedAndSaid >= 1, qPrintable(QStringLiteral("%1 %2").arg(points).arg(storedAndSaid)));
    }

    // The answer to the COMMIT is lost and the server stays away: the window
    // holds "unknown", writes nothing while the server cannot say, and once
    // it is back its next press asks and shows what it says: the save stored
    // (the window shows it, a further press stores nothing new) or not (the
    // edits stay and the press after it stores them once).
    void unknownOutcomeAskedBeforeTheNextWrite_data()
    {
        // 0 is the voucher, 1 the receipt and 2 the write-off. The numbers are compared directly
        // in the test, where whatever is neither 0 nor 1 is taken for the write-off.
        QTest::addColumn<int>("kind");
        QTest::newRow("voucher") << 0;
        QTest::newRow("receipt") << 1;
        QTest::newRow("write-off") << 2;
    }
    void unknownOutcomeAskedBeforeTheNextWrite()
    {
        QFETCH(int, kind);
        QStringList wrong;
        int unknowns = 0;
        for (int n = 1; n <= 60; ++n) {
            const QString amount = lostreply::amountOf(kind == 0 ? 900 : 650, n, "44");
            const QString fee = QStringLiteral("WU%1").arg(n);
            std::unique_ptr<ledger::frmPZ> pz;
            std::unique_ptr<settlement::frmExpenseAmortizeIncome> income;
            std::unique_ptr<settlement::frmExpenseAmortize> bench;
            // These three hide which window is under test: pressing it, reading what it shows as
            // saved, and reading what the server has. They capture by reference, so they are valid
            // only within the try whose windows and keys they use.
            std::function<void()> press;
            std::function<QString()> shown;
            std::function<QStringList()> stored;
            if (kind == 0) {
                pz = std::make_unique<ledger::frmPZ>();
                QComboBox *box = pz->form()->CboNY;
                box->setCurrentIndex(box->findData(lostreply::openMonth()));
                pz->Sp()->setMaxRows(0);
                lostreply::typeVoucherLine(*pz, 1, QStringLiteral("101"), amount, QString());
                lostreply::typeVoucherLine(*pz, 2, QStringLiteral("600"), QString(), amount);
                press = [&] { pz->Save(); };
                shown = [&] { return pz->form()->txtPZBH->text().trimmed(); };
                stored = [&] {
                    return lostreply::storedKeys(QStringLiteral("SELECT pzbh FROM f_pz WHERE jfhj = ?::numeric"), {amount});
                };
            } else if (kind == 1) {
                income = std::make_unique<settlement::frmExpenseAmortizeIncome>(settlement::frmExpenseAmortizeIncome::Editor);
                income->cboIncomeType->setCurrentText(QStringLiteral("收入"));
                income->txtBalanceCoNo->setText(QStringLiteral("C009"));
                income->txtBalanceCoName->setText(QStringLiteral("青岛九号物流有限公司"));
                income->cboCurrID->setCurrentText(QStringLiteral("CNY"));
                income->txtIncomeAmount->setText(amount);
                press = [&] { income->Confirm(); };
                shown = [&] { return income->txtAID->text().trimmed(); };
                stored = [&] {
                    return lostreply::storedKeys(QStringLiteral("SELECT aid::text FROM bus_income WHERE balancecoid = 'C009' "
                                                                "AND incomeamount = ?::numeric AND delflag = 0"),
                                                 {amount});
                };
            } else {
                fees::bus_expense f = test::newFee(fee, QStringLiteral("J1"), QStringLiteral("CNY"), QStringLiteral("300.00"));
                // The setup of the write-off runs before the cut is armed and must succeed, since
                // a fee that was not stored or not marked would leave the window nothing to
                // settle.
                QVERIFY(f.ObjToDb(f));
                QVERIFY(feeExec(QStringLiteral("UPDATE bus_expense SET bauditing = 1 WHERE expenseid = ?"), {fee}));
                bench = std::make_unique<settlement::frmExpenseAmortize>();
                bench->setFilterKind(1);
                bench->txtBalanceCoID->setText(QStringLiteral("C001"));
                bench->txtBalanceCo->setText(QStringLiteral("上海远航国际贸易有限公司"));
                bench->cboCurrID->setCurrentText(QStringLiteral("CNY"));
                QVERIFY(bench->loadFees(QStringLiteral("'%1'").arg(fee)));
                bench->showReceiptPicker = [](settlement::frmIncome &) {};
                bench->showReceiptDialog = [](settlement::frmExpenseAmortizeIncome &d) { d.Confirm(); };
                press = [&] { bench->Run(); };
                // A write-off has no number to show. What tells that the window took it as stored
                // is that the settled fee is gone from the grid, so an empty grid is read as "-"
                // and anything else as fees still waiting.
                shown = [&] { return bench->Grid1->MaxRows() == 0 ? QStringLiteral("-") : QStringLiteral("<fees>"); };
                stored = [&] {
                    return lostreply::storedKeys(QStringLiteral("SELECT bus_aid::text FROM bus_apportion "
                                                                "WHERE expenseid = ? AND delflag = 0"),
                                                 {fee});
                };
            }
            test::MessageRecorder rec;
            QStringList said;
            // Returns the boxes of this press alone, for the checks, and adds them to said, which
            // is only used for the failure text.
            const auto pressed = [&] {
                rec.clear();
                ui::newPress();
                press();
                const QStringList boxes = lostreply::told(rec);
                said << boxes.join(u'+') << QStringLiteral("--");
                return boxes;
            };
            m_cutter->cutAnswer(n, true);
            const QStringList first = pressed();
            const bool cut = m_cutter->cutDone();
            m_cutter->cutAnswer(0);
            // Only the outcome in which the window can tell nothing is followed further here. It
            // has to be the single box of the press; if it came with a second box the try would
            // not count as unknown.
            const bool unknown = first.size() == 1 && first.first().contains(QStringLiteral("无法告知"));
            // At other points the window knew the outcome, and those are covered by the other
            // tests. The server must be brought back before going on, or the next try's window
            // would open without one.
            if (!unknown) {
                m_cutter->startServer();
                if (!cut)
                    break;
                continue;
            }
            ++unknowns;
            // The server may have stored the save or not, as the cut can fall before or after the
            // commit ran. This reading decides which of the two courses the rest of the try has to
            // follow.
            const QStringList atFirst = stored();
            // Still away: nothing written, one box.
            const QStringList away = pressed();
            const QStringList whileAway = stored();
            m_cutter->startServer();
            // The press that asks. The window is expected to use it up on finding out and saying
            // what happened, which is why the stored rows must be the same after it as before.
            const QStringList asked = pressed();
            const QStringList afterAsking = stored();
            const QString shownAfterAsking = shown();
            // Once more: an untouched window stores nothing new; one whose
            // save did not stand stores it now.
            pressed();
            const QStringList keys = stored();
            const QString where = QStringLiteral("answer %1 cut: stored [%2] [%3] [%4] [%5], window shows %6, told [%7]")
                                      .arg(n)
                                      .arg(atFirst.join(u','), whileAway.join(u','), afterAsking.join(u','), keys.join(u','),
                                           shownAfterAsking, said.join(u'|'));
            // Saying "已保存" is not enough: the box must also hold "查明", that it was found out,
            // which sets it apart from the message of an ordinary save made by this press.
            const bool toldStored = asked.size() == 1 && asked.first().contains(QStringLiteral("已保存"))
                                    && asked.first().contains(QStringLiteral("查明"));
            const bool toldNotStored = asked.size() == 1 && asked.first().contains(QStringLiteral("没有保存"));
            // Two courses are right. If the save stood, the four readings are the same, such as
            // [17] [17] [17] [17]. If it did not, they are [] [] [] [18]: nothing while the server
            // is away, nothing from the asking press, one row from the press after it. The
            // branches that follow check that the box named the right course, that the window
            // shows the stored number or an empty grid, and that a stored row was not replaced by
            // another.
            if (away.size() != 1 || whileAway != atFirst || afterAsking != atFirst || keys.size() != 1)
                wrong << where;
            else if (toldStored != (atFirst.size() == 1) || toldNotStored != atFirst.isEmpty())
                wrong << where;
            else if (toldStored && kind != 2 && shownAfterAsking != atFirst.first())
                wrong << where;
            else if (toldStored && kind == 2 && shownAfterAsking != u"-")
                wrong << where;
            else if (keys != atFirst && !atFirst.isEmpty())
                wrong << where;
            if (!cut)
                break;
        }
        QVERIFY2(wrong.isEmpty(), qPrintable(u'\n' + wrong.join(u'\n')));
        // If the commit's answer was never the one lost, nothing above was checked. At least one
        // unknown outcome must have come up.
        QVERIFY2(unknowns >= 1, qPrintable(QString::number(unknowns)));
    }

    // A bill, statement or invoice the server stored while the window's read-back
    // (or the answer to its COMMIT) was lost and the server stayed away: the
    // window never takes it or its lines for new. A press while the server
    // is away writes nothing; once it is back the window reads the document
    // (or asks whether it stands), and a later save with one change stands.
    void storedDocumentNeverTakenForNew_data()
    {
        QTest::addColumn<int>("kind");
        QTest::newRow("bill") << 0;
        QTest::newRow("statement") << 1;
        QTest::newRow("invoice") << 2;
    }
    void storedDocumentNeverTakenForNew()
    {
        QFETCH(int, kind);
        const bool bill = kind == 0, invoice = kind == 2;
        QStringList wrong;
        int points = 0, storedAtFirst = 0;
        for (int n = 1; n <= 60; ++n) {
            // Each try gets a customer and a fee of its own, such as RB3 and RB3F for the third
            // bill. The windows gather fees by customer, so a fee left over from an earlier try
            // cannot slip into this one's document.
            const QString party = QStringLiteral("%1%2").arg(QStringList{"RB", "RS", "RI"}.at(kind)).arg(n);
            const QString fee = party + QStringLiteral("F");
            QVERIFY(feeExec(QStringLiteral("INSERT INTO d_khzb (khbm, zwqc, ywqc, sh, sc) VALUES (?, ?, ?, 1, 0)"),
                            {party, QStringLiteral("单位") + party, party}));
            {
                fees::bus_expense f = test::newFee(fee, QStringLiteral("J1"), bill ? QStringLiteral("USD") : QStringLiteral("CNY"),
                                                   QStringLiteral("10.00"));
                f.setBalanceUnitID(party);
                f.setBalanceUnitName(QStringLiteral("单位") + party);
                QVERIFY2(f.ObjToDb(f), qPrintable(f.lastError().message));
                QVERIFY(feeExec(QStringLiteral("UPDATE bus_expense SET bauditing = 1 WHERE expenseid = ?"), {fee}));
            }
            std::unique_ptr<settlement::frmAccount> billWindow;
            std::unique_ptr<settlement::frmStatementAccount> statement;
            std::unique_ptr<invoices::frmInvoice> invoiceWindow;
            // Each window is filled the way it gets its fees: the invoice from a list of fee ids
            // set before Load, the bill from the shared context set before it is made, the
            // statement from the customer given to cmnGetUnitFees.
            if (invoice) {
                invoiceWindow = std::make_unique<invoices::frmInvoice>();
                invoiceWindow->STLExpenseID = QStringList{fee};
                invoiceWindow->Load();
                // The invoice's number is typed here, while for the bill and the statement nothing
                // is typed and the check reads the box after the save.
                invoiceWindow->ui()->txtInvoiceID->setText(QStringLiteral("LRI%1").arg(n));
            } else if (bill) {
                fees::editFeeAccount().mode = 1;
                fees::editFeeAccount().context = {QStringLiteral("J1"), party, QStringLiteral("单位") + party, QString()};
                billWindow = std::make_unique<settlement::frmAccount>();
                billWindow->cmnInitBasic();
            } else {
                statement = std::make_unique<settlement::frmStatementAccount>();
                statement->FeeAccountMode = 1;
                statement->cmnInitBasic();
                statement->ui()->txtBalanceCoNO->setText(party);
                // The customer's code goes with the name box as its vtTag property, since the box
                // itself holds only the name.
                statement->ui()->txtBalanceCo->setProperty("vtTag", party);
                statement->ui()->txtBalanceCo->setText(QStringLiteral("单位") + party);
                statement->cmnGetUnitFees(party);
            }
            const auto save = [&] {
                ui::newPress();
                if (invoice)
                    invoiceWindow->SaveInvoice();
                else if (bill)
                    billWindow->Save();
                else
                    statement->Save();
            };
            // From here on the test deals only with the remark box and the number box, whichever
            // window they belong to. They are the window's own widgets and are gone with it at the
            // end of the try.
            QLineEdit *remark = invoice ? invoiceWindow->ui()->txtInvoiceRemark
                              : bill    ? billWindow->ui()->txtAccountRemark
                                        : statement->ui()->txtAccountRemark;
            QLineEdit *number = invoice ? invoiceWindow->ui()->txtInvoiceID
                              : bill    ? billWindow->ui()->txtAccountID
                                        : statement->ui()->txtAccountID;
            // Bill and statement are stored alike but in different tables. Table names cannot be
            // bound as parameters, so they are put into the text of the query; the fee's id is
            // bound as usual.
            const QString table = bill ? QStringLiteral("bus_account") : QStringLiteral("bus_statementaccount");
            const QString lines = bill ? QStringLiteral("bus_accountdetail") : QStringLiteral("bus_statementaccountdetail");
            // Gives "number:remark" for each live document that holds the try's fee. One text thus
            // shows both how many documents there are and whether the change arrived: after the
            // first save "B7:", after the last "B7:改3". The remark is the last part so that the
            // ending can be checked alone.
            const auto stored = [&] {
                if (invoice)
                    return lostreply::storedKeys(QStringLiteral("SELECT DISTINCT i.invoiceid || ':' || i.invoiceremark "
                                                                "FROM bus_invoiceexpense d JOIN bus_invoice i ON i.aid = d.aid "
                                                                "WHERE d.expenseid = ? AND d.delflag = 0 AND i.delflag = 0"),
                                                 {fee});
                // coalesce is needed because joining a text with NULL gives NULL, and a document
                // without a remark would lose its number from the key.
                return lostreply::storedKeys(QStringLiteral("SELECT DISTINCT d.accountid || ':' || coalesce(a.accountremark, '') "
                                                            "FROM %1 d JOIN %2 a ON a.accountid = d.accountid "
                                                            "WHERE d.expenseid = ? AND d.bdelflag = 0 AND a.delflag = 0")
                                                 .arg(lines, table),
                                             {fee});
            };
            test::MessageRecorder rec;
            QStringList said;
            const auto press = [&] {
                rec.clear();
                save();
                const QStringList boxes = lostreply::told(rec);
                said << boxes.join(u'+') << QStringLiteral("--");
                return boxes;
            };
            // Four presses follow, with a reading after each: the save whose answer is lost, one
            // with the server away, one with it back, and one with a changed remark.
            m_cutter->cutAnswer(n, true);
            press();
            const bool cut = m_cutter->cutDone();
            m_cutter->cutAnswer(0);
            // If this is empty the document was not stored, and a later press may store it. If it
            // holds a document, the readings up to the change must stay equal to it.
            const QStringList first = stored();
            const QStringList away = press();
            const QStringList whileAway = stored();
            m_cutter->startServer();
            press();
            const QStringList afterBack = stored();
            // One change, saved: it stands on the one document.
            remark->setText(QStringLiteral("改%1").arg(n));
            // The boxes of this press are kept apart, because it has to be an ordinary save:
            // exactly one box, and none of the words for another user's change, a number already
            // taken or a failure.
            const QStringList last = press();
            const QStringList keys = stored();
            const QString where = QStringLiteral("answer %1 cut: stored [%2] [%3] [%4] [%5], window shows %6, told [%7]")
                                      .arg(n)
                                      .arg(first.join(u','), whileAway.join(u','), afterBack.join(u','), keys.join(u','),
                                           number->text(), said.join(u'|'));
            const QString lastSaid = last.join(u'|');
            // In order: the press while the server was away showed at most one box and wrote
            // nothing, and a stored document was still the only one once the server was back. Then
            // exactly one document carries the new remark, under the number the window shows. Then
            // that number is the one stored at first, so the change did not go to a second
            // document. Last comes the box of the final press.
            if (away.size() > 1 || whileAway != first || afterBack.size() > 1 || (!first.isEmpty() && afterBack != first))
                wrong << where;
            else if (keys.size() != 1 || !keys.first().endsWith(QStringLiteral(":改%1").arg(n))
                     || keys.first().section(u':', 0, 0) != number->text().trimmed())
                wrong << where;
            else if (!first.isEmpty() && keys.first().section(u':', 0, 0) != first.first().section(u':', 0, 0))
                wrong << where;
            else if (last.size() != 1 || lastSaid.contains(QStringLiteral("其他用户")) || lastSaid.contains(QStringLiteral("已存在"))
                     || lastSaid.contains(QStringLiteral("失败")))
                wrong << where;
            // Counts the tries whose document was already stored at the first press, the case the
            // test is about. The closing check wants at least one.
            storedAtFirst += first.size() == 1;
            if (!cut)
                break;
            ++points;
        }
        QVERIFY2(wrong.isEmpty(), qPrintable(u'\n' + wrong.join(u'\n')));
        QVERIFY2(points >= 2 && storedAtFirst >= 1, qPrintable(QStringLiteral("%1 %2").arg(points).arg(storedAtFirst)));
    }

    // A window's save the server stored, whatever answer of it was lost
    // and however long the server stays away: the window keeps it as stored
    // (a press while it cannot know writes nothing, one box a press), and
    // its next save with one change updates that row, never adds another.
    void windowKeepsWhatItStored_data()
    {
        // The text is both the row's name and the switch in the test's chain of branches. A name
        // with no branch of its own falls into the last one, the currency delete, so a new row
        // needs its branch added with the same spelling.
        QTest::addColumn<QString>("window");
        QTest::newRow("numbering rule") << QStringLiteral("numbering rule");
        QTest::newRow("flow state") << QStringLiteral("flow state");
        QTest::newRow("flow step") << QStringLiteral("flow step");
        QTest::newRow("currency delete") << QStringLiteral("currency delete");
        QTest::newRow("new account") << QStringLiteral("new account");
        QTest::newRow("base currency") << QStringLiteral("base currency");
        QTest::newRow("rate row") << QStringLiteral("rate row");
        QTest::newRow("flow state delete") << QStringLiteral("flow state delete");
        QTest::newRow("flow step delete") << QStringLiteral("flow step delete");
        QTest::newRow("lane delete") << QStringLiteral("lane delete");
        QTest::newRow("fee type delete") << QStringLiteral("fee type delete");
        QTest::newRow("standard code delete") << QStringLiteral("standard code delete");
    }
    void windowKeepsWhatItStored()
    {
        QFETCH(QString, window);
        QStringList wrong;
        int points = 0, storedAtFirst = 0;
        // The base currency as the fixture has it, back after each try.
        const QStringList base = lostreply::storedKeys(QStringLiteral("SELECT curid FROM inf_currencykind WHERE standardcur = 1"), {});
        // The later restore writes back the first entry of this list, so there has to be exactly
        // one base currency and no failed query.
        QCOMPARE(base.size(), 1);
        // Puts the base currency back over the direct link, so it works whatever state the last
        // try left the program's link in. The LQ currency is cleared before the old base is set,
        // which keeps two from being marked at once, and both happen in one transaction. If no try
        // changed the base, the two updates touch no rows.
        const auto restoreBase = [&base] {
            db::Connection &c = lostreply::direct();
            db::Transaction tx(c);
            const bool ok = tx.started()
                            && c.execute(QStringLiteral("UPDATE inf_currencykind SET standardcur = 0 "
                                                        "WHERE curid LIKE 'LQ%' AND standardcur = 1"))
                            && c.execute(QStringLiteral("UPDATE inf_currencykind SET standardcur = 1 "
                                                        "WHERE curid = ? AND standardcur = 0"),
                                         {base.first()})
                            && tx.commit();
            if (!ok)
                qWarning() << c.lastError().code << c.lastError().serverText;
            return ok;
        };
        for (int n = 1; n <= 60; ++n) {
            QVERIFY(restoreBase());
            lostreply::Keeper k;
            // Owns the try's window whatever its class, so that break, continue and a failed
            // QVERIFY all delete it. k's pointers are dangling after that, but nothing calls them
            // any more.
            std::unique_ptr<QObject> owner;
            if (window == u"numbering rule") {
                // A numbering type of the try's own, so that the query by type finds only rules
                // saved in this try.
                const QString type = QStringLiteral("LRT%1").arg(n);
                QVERIFY(feeExec(QStringLiteral("INSERT INTO inf_autoid (idtype, iddesc, maxnum, sysflag) VALUES (?, ?, 30, 0)"),
                                {type, QStringLiteral("规则") + type}));
                auto *d = new admin::frmAutoIDPreview;
                owner.reset(d);
                d->mIDType = type;
                QVERIFY(d->FormLoad());
                d->form()->txtIDRule->setText(QStringLiteral("A<X>"));
                // The closures of each branch capture the pointer and the texts by value. They run
                // after the branch has ended, when its local variables are gone.
                k.press = [d] { d->SaveRule(); };
                k.change = [d](int m) { d->form()->txtIDRule->setText(QStringLiteral("B%1<X>").arg(m)); };
                k.changed = [](int m) { return QStringLiteral("B%1<X>").arg(m); };
                k.shown = [d] { return d->form()->lblIDID->text().trimmed(); };
                // The key is the rule's id and the value its text, such as "12:A<X>" and later
                // "12:B3<X>". A second row under the type would show that the window saved its
                // change as a new rule.
                k.stored = [type] {
                    return lostreply::storedKeys(QStringLiteral("SELECT idid || ':' || idrule FROM inf_autoiddetail "
                                                                "WHERE idtype = ? ORDER BY idid"),
                                                 {type});
                };
            } else if (window == u"flow state") {
                auto *w = new workflow::FrmSetTask;
                owner.reset(w);
                // Nodes of the tree are found by a key made of an id and a suffix: FID for a flow,
                // SID for a state or step beneath it. The flow has to be clicked before a new item
                // is begun, since the item is to belong to it.
                QTreeWidgetItem *flow = w->findNode(QStringLiteral("00010020FID"));
                QVERIFY(flow);
                w->NodeClick(flow);
                w->NewStateItem();
                const QString name = QStringLiteral("LRS%1").arg(n);
                w->Text1->setText(name);
                w->Text3->setText(QStringLiteral("原"));
                k.press = [w] { w->SaveFlowState(); };
                k.change = [w](int m) { w->Text3->setText(QStringLiteral("改%1").arg(m)); };
                k.changed = [](int m) { return QStringLiteral("改%1").arg(m); };
                // The window shows the saved state by standing on its node. The node's key without
                // the suffix is the state's id, so "57SID" gives "57", which is compared with the
                // stored bfsid. With no current node the result is empty and the comparison fails.
                k.shown = [w] {
                    const QTreeWidgetItem *c = w->TVWDB->currentItem();
                    return c ? c->data(0, Qt::UserRole).toString().remove(QStringLiteral("SID")) : QString();
                };
                k.stored = [name] {
                    return lostreply::storedKeys(QStringLiteral("SELECT bfsid || ':' || statedesc FROM inf_busiflowstate "
                                                                "WHERE cname = ? AND nullity = 1 ORDER BY bfsid"),
                                                 {name});
                };
            } else if (window == u"flow step") {
                // The flow's row is added only if it is missing, and the update after it makes
                // sure that an existing one is of the kind and state needed as well. Otherwise the
                // node looked up below might not be in the tree.
                QVERIFY(feeExec(QStringLiteral("INSERT INTO inf_busid (code, cname, type, sorder, yx) SELECT '00010020', '空运出口', 0, 1, 1 "
                                               "WHERE NOT EXISTS (SELECT 1 FROM inf_busid WHERE code = '00010020')")));
                QVERIFY(feeExec(QStringLiteral("UPDATE inf_busid SET yx = 1, type = 0 WHERE code = '00010020'")));
                auto *w = new workflow::FrmTDTask;
                owner.reset(w);
                QTreeWidgetItem *flow = w->findNode(QStringLiteral("00010020FID"));
                QVERIFY(flow);
                w->NodeClick(flow);
                w->NewTaskItem();
                // The number is padded to two digits, so try 5 gives 805 and try 60 gives 860. The
                // flow step delete uses 9xx for its own codes, which keeps the two cases apart in
                // the same table.
                const QString code = QStringLiteral("8%1").arg(n, 2, 10, QLatin1Char('0'));
                w->TxtCode->setText(code);
                w->TxtName->setText(QStringLiteral("LRT") + code);
                w->TxtNote->setText(QStringLiteral("原"));
                k.press = [w] { w->SaveOperation(); };
                k.change = [w](int m) { w->TxtNote->setText(QStringLiteral("改%1").arg(m)); };
                k.changed = [](int m) { return QStringLiteral("改%1").arg(m); };
                k.shown = [w] { return w->TxtCode->text().trimmed(); };
                k.stored = [code] {
                    return lostreply::storedKeys(QStringLiteral("SELECT trim(code) || ':' || bz FROM inf_busmanager "
                                                                "WHERE busid = '00010020' AND code = ? AND yx = 1"),
                                                 {code});
                };
            } else if (window == u"new account") {
                // Codes 701 to 760 belong to this case. commitUnknownNeverSaidAsFailed also stores
                // accounts and uses 501 to 540, so neither meets a code that the other has taken.
                const QString code = QStringLiteral("7%1").arg(n, 2, 10, QLatin1Char('0'));
                auto *d = new ledger::frmKM;
                owner.reset(d);
                d->form()->txtKMDM->setText(code);
                d->form()->txtKMMC->setText(QStringLiteral("科目") + code);
                d->form()->txtZJM->setText(QStringLiteral("ZJ"));
                d->form()->TxtCSZ->setText(QStringLiteral("0"));
                k.press = [d] { d->Save(); };
                k.change = [d](int m) { d->form()->txtKMMC->setText(QStringLiteral("改%1").arg(m)); };
                k.changed = [](int m) { return QStringLiteral("改%1").arg(m); };
                // Reads the code under which the window holds its account as opened. After a
                // stored save it must be the saved code: a window that still took the account for
                // new would try to add it again at the next press.
                k.shown = [d] { return d->openedCode(); };
                k.stored = [code] {
                    return lostreply::storedKeys(QStringLiteral("SELECT trim(kmdm) || ':' || kmmc FROM f_km WHERE kmdm = ?"), {code});
                };
            } else if (window == u"base currency" || window == u"rate row") {
                // Two currencies of the try's own.
                const QString a = QStringLiteral("LQ%1A").arg(n), b = QStringLiteral("LQ%1B").arg(n);
                QVERIFY(feeExec(QStringLiteral("INSERT INTO inf_currencykind (curid, cname, ename, standardcur) "
                                               "VALUES (?, ?, ?, 0), (?, ?, ?, 0)"),
                                {a, QStringLiteral("甲") + a, a, b, QStringLiteral("乙") + b, b}));
                auto *w = new basedata::frmExchangeRate;
                owner.reset(w);
                w->show();
                if (window == u"base currency") {
                    // Picks an item by its currency code. If no item has the code nothing is
                    // changed and nothing is said, which is why the choice is checked right after
                    // the first call.
                    const auto choose = [w](const QString &cur) {
                        for (int i = 0; i < w->cboStandardCur->count(); ++i)
                            if (basedata::frmExchangeRate::codeOfItem(w->cboStandardCur->itemText(i)) == cur)
                                w->cboStandardCur->setCurrentIndex(i);
                    };
                    choose(a);
                    QCOMPARE(basedata::frmExchangeRate::codeOfItem(w->cboStandardCur->currentText()), a);
                    k.press = [w] { w->setBaseCurrency(); };
                    // The number of the try is not needed here: the one change possible is from
                    // the first currency to the second.
                    k.change = [choose, b](int) { choose(b); };
                    k.changed = [b](int) { return b; };
                    // The base currency is a single setting without a key of its own, so the word
                    // "base" stands in as the key in both shown and stored, and the currency code
                    // is the value.
                    k.shown = [] { return QStringLiteral("base"); };
                    // Only LQ currencies are looked at. The fixture's own base is therefore read
                    // as "nothing stored", which is what it means for the try.
                    k.stored = [] {
                        return lostreply::storedKeys(QStringLiteral("SELECT 'base:' || curid FROM inf_currencykind "
                                                                    "WHERE standardcur = 1 AND curid LIKE 'LQ%'"),
                                                     {});
                    };
                } else {
                    // The window has two grids and takes its buttons through one method for both.
                    // The grid meant is given the focus first, here the one of the rates, in the
                    // currency delete DataGrid2.
                    w->DataGrid1->setFocus();
                    w->XComplexDataConsumer_ButtonClick(QStringLiteral("YNew"));
                    basedata::BoundGrid *g = w->Adodc1;
                    const int row = g->currentRow();
                    // Makes sure the button did begin a new row and that the grid stands on it, so
                    // the cells below are not typed into a rate that was there before.
                    QVERIFY(row > 0 && g->isNewRow(row));
                    QVERIFY(g->editCell(row, QStringLiteral("YCur"), a));
                    QVERIFY(g->editCell(row, QStringLiteral("SCur"), b));
                    QVERIFY(g->editCell(row, QStringLiteral("RateofExchange"), QStringLiteral("7")));
                    // Finds the row by its currency at each call, because the grid may be read
                    // again after a save and the row may then stand elsewhere. It returns 0 when
                    // the row is not there.
                    const auto rowOf = [g, a] {
                        for (int r = 1; r <= g->rowCount(); ++r)
                            if (g->text(r, QStringLiteral("YCur")).trimmed() == a)
                                return r;
                        return 0;
                    };
                    k.press = [w] { w->XComplexDataConsumer_ButtonClick(QStringLiteral("CmdOk")); };
                    k.change = [g, rowOf](int m) {
                        g->setCurrentRow(rowOf());
                        g->editCell(rowOf(), QStringLiteral("RateofExchange"), QString::number(10 + m));
                    };
                    // The stored rate comes back as text with eight decimals, so 13 typed in try 3
                    // is expected as 13.00000000.
                    k.changed = [](int m) { return QStringLiteral("%1.00000000").arg(10 + m); };
                    k.shown = [g, rowOf] { return g->text(rowOf(), QStringLiteral("ERID")).trimmed(); };
                    k.stored = [a] {
                        return lostreply::storedKeys(QStringLiteral("SELECT erid::text || ':' || rateofexchange::text "
                                                                    "FROM inf_exchangerate WHERE ycur = ?"),
                                                     {a});
                    };
                }
            } else if (window == u"flow state delete") {
                const QString name = QStringLiteral("LRD%1").arg(n);
                // The row to delete is added over the direct link, and RETURNING hands back its id
                // through the same helper that reads keys. The id is needed to find the node in
                // the tree.
                const QStringList id = lostreply::storedKeys(
                    QStringLiteral("INSERT INTO inf_busiflowstate (busid, cname, sorder, statedesc) "
                                   "VALUES ('00010020', ?, 50, '删') RETURNING bfsid::text"),
                    {name});
                QCOMPARE(id.size(), 1);
                auto *w = new workflow::FrmSetTask;
                owner.reset(w);
                QTreeWidgetItem *node = w->findNode(id.first() + QStringLiteral("SID"));
                QVERIFY(node);
                w->NodeClick(node);
                k.press = [w] { w->DeleteFlowState(); };
                k.stored = [] {
                    return lostreply::storedKeys(QStringLiteral("SELECT bfsid::text FROM inf_busiflowstate "
                                                                "WHERE busid = '00010020' AND nullity = 1 ORDER BY bfsid"),
                                                 {});
                };
                // What should be left is worked out before anything is pressed: all live states of
                // the flow without the chosen one. If the delete also took a neighbour, or did
                // nothing, the list read later differs.
                QStringList left = k.stored();
                left.removeAll(id.first());
                k.expected = [left] { return left; };
                // The flow's node has to be there while the state's is not. Without the first half
                // an empty tree, left by a read that failed, would pass for a correct one.
                k.showsStored = [w, key = id.first() + QStringLiteral("SID")] {
                    return w->findNode(QStringLiteral("00010020FID")) && !w->findNode(key);
                };
            } else if (window == u"flow step delete") {
                QVERIFY(feeExec(QStringLiteral("INSERT INTO inf_busid (code, cname, type, sorder, yx) SELECT '00010020', '空运出口', 0, 1, 1 "
                                               "WHERE NOT EXISTS (SELECT 1 FROM inf_busid WHERE code = '00010020')")));
                QVERIFY(feeExec(QStringLiteral("UPDATE inf_busid SET yx = 1, type = 0 WHERE code = '00010020'")));
                const QString code = QStringLiteral("9%1").arg(n, 2, 10, QLatin1Char('0'));
                QVERIFY(feeExec(QStringLiteral("INSERT INTO inf_busmanager (code, busid, cname, sorder, bz, yx) "
                                               "VALUES (?, '00010020', ?, 50, '删', 1)"),
                                {code, QStringLiteral("LRD") + code}));
                auto *w = new workflow::FrmTDTask;
                owner.reset(w);
                // A step's key holds both its flow and its code, as in 00010020FID905SID, unlike a
                // state's key, which is built from its id alone.
                const QString key = QStringLiteral("00010020FID") + code + QStringLiteral("SID");
                QTreeWidgetItem *node = w->findNode(key);
                QVERIFY(node);
                w->NodeClick(node);
                k.press = [w] { w->DeleteTaskItem(); };
                k.stored = [] {
                    return lostreply::storedKeys(QStringLiteral("SELECT trim(code) FROM inf_busmanager "
                                                                "WHERE busid = '00010020' AND yx = 1 ORDER BY code"),
                                                 {});
                };
                QStringList left = k.stored();
                left.removeAll(code);
                k.expected = [left] { return left; };
                k.showsStored = [w, key] { return w->findNode(QStringLiteral("00010020FID")) && !w->findNode(key); };
            } else if (window == u"lane delete") {
                // The lane chosen and the one listed after it.
                const QString lane = QStringLiteral("LQ%1A").arg(n);
                // The second lane is there to be hit by mistake. Once the first is deleted and the
                // list read again, the current row may stand on the second, and a repeated press
                // that deletes whatever is current would take it. It then misses from the stored
                // list while expected still has it.
                QVERIFY(feeExec(QStringLiteral("INSERT INTO inf_lane (lineid, cname, flag) VALUES (?, '删', 0), (?, '留', 0)"),
                                {lane, QStringLiteral("LQ%1B").arg(n)}));
                auto *w = new basedata::frmLane;
                owner.reset(w);
                w->show();
                int row = 0;
                // Stops at the first match and leaves 0 if the lane is not listed, which the check
                // after it turns into a failure of the setup.
                for (int r = 1; r <= w->Adodc1->rowCount() && row == 0; ++r)
                    if (w->Adodc1->text(r, QStringLiteral("LineID")).trimmed() == lane)
                        row = r;
                QVERIFY(row > 0);
                w->Adodc1->setCurrentRow(row);
                k.press = [w] { w->XComplexDataConsumer_ButtonClick(QStringLiteral("tDrop")); };
                k.stored = [] {
                    return lostreply::storedKeys(QStringLiteral("SELECT trim(lineid) FROM inf_lane WHERE flag = 0 AND delflag = 0 "
                                                                "ORDER BY 1"),
                                                 {});
                };
                QStringList left = k.stored();
                left.removeAll(lane);
                k.expected = [left] { return left; };
                // False as soon as the deleted lane is still listed, and false for a list without
                // rows, since at least the second lane has to be there.
                k.showsStored = [w, lane] {
                    for (int r = 1; r <= w->Adodc1->rowCount(); ++r)
                        if (w->Adodc1->text(r, QStringLiteral("LineID")).trimmed() == lane)
                            return false;
                    return w->Adodc1->rowCount() > 0;
                };
            } else if (window == u"standard code delete") {
                // The code chosen and the one listed after it, of a type the table has.
                const QString code = QStringLiteral("LQ%1A").arg(n);
                // The code type is taken from the table itself, the smallest there is, so that the
                // two codes belong to a type that exists. The VALUES list turns the two parameters
                // into two rows of the same type.
                QVERIFY(feeExec(QStringLiteral("INSERT INTO inf_standardcodedetail (codetype, codevalue, codedesc) "
                                               "SELECT (SELECT min(codetype) FROM inf_standardcode), v, '删' "
                                               "FROM (VALUES (?), (?)) AS t(v)"),
                                {code, QStringLiteral("LQ%1B").arg(n)}));
                auto *w = new basedata::frmStandardCode;
                owner.reset(w);
                w->show();
                int row = 0;
                for (int r = 1; r <= w->Adodc1->rowCount() && row == 0; ++r)
                    if (w->Adodc1->text(r, QStringLiteral("CodeValue")).trimmed() == code)
                        row = r;
                QVERIFY(row > 0);
                w->Adodc1->setCurrentRow(row);
                k.press = [w] { w->XComplexDataConsumer_ButtonClick(QStringLiteral("tDrop")); };
                k.stored = [] {
                    return lostreply::storedKeys(QStringLiteral("SELECT trim(codevalue) FROM inf_standardcodedetail "
                                                                "WHERE codevalue LIKE 'LQ%' AND delflag = 0 ORDER BY 1"),
                                                 {});
                };
                QStringList left = k.stored();
                left.removeAll(code);
                k.expected = [left] { return left; };
                k.showsStored = [w, code] {
                    for (int r = 1; r <= w->Adodc1->rowCount(); ++r)
                        if (w->Adodc1->text(r, QStringLiteral("CodeValue")).trimmed() == code)
                            return false;
                    return w->Adodc1->rowCount() > 0;
                };
            } else if (window == u"fee type delete") {
                const QString type = QStringLiteral("QZ%1A").arg(n);
                QVERIFY(feeExec(QStringLiteral("INSERT INTO info_expensetype (expensetypecode, expensetypeid, cname) "
                                               "VALUES (?, ?, '删'), (?, ?, '留')"),
                                {type, type, QStringLiteral("QZ%1B").arg(n), QStringLiteral("QZ%1B").arg(n)}));
                auto *w = new fees::frmExpenseTypeNEW;
                owner.reset(w);
                w->show();
                int row = 0;
                for (int r = 1; r <= w->Adodc1->rowCount() && row == 0; ++r)
                    if (w->Adodc1->text(r, QStringLiteral("ExpenseTypeID")).trimmed() == type)
                        row = r;
                QVERIFY(row > 0);
                w->Adodc1->setCurrentRow(row);
                k.press = [w] { w->ButtonClick(QStringLiteral("tDrop")); };
                // There is no delete mark in this query: a fee type counts as deleted only when
                // its row is gone from the table, unlike the lanes and codes, which are filtered
                // by delflag.
                k.stored = [] {
                    return lostreply::storedKeys(QStringLiteral("SELECT trim(expensetypeid) FROM info_expensetype "
                                                                "WHERE expensetypeid LIKE 'QZ%' ORDER BY 1"),
                                                 {});
                };
                QStringList left = k.stored();
                left.removeAll(type);
                k.expected = [left] { return left; };
                k.showsStored = [w, type] {
                    for (int r = 1; r <= w->Adodc1->rowCount(); ++r)
                        if (w->Adodc1->text(r, QStringLiteral("ExpenseTypeID")).trimmed() == type)
                            return false;
                    return w->Adodc1->rowCount() > 0;
                };
            } else {
                // The currency chosen and the one listed after it.
                const QString cur = QStringLiteral("LQ%1A").arg(n);
                QVERIFY(feeExec(QStringLiteral("INSERT INTO inf_currencykind (curid, cname, ename, standardcur) "
                                               "VALUES (?, ?, ?, 0), (?, ?, ?, 0)"),
                                {cur, QStringLiteral("删") + cur, cur, QStringLiteral("LQ%1B").arg(n), QStringLiteral("留"),
                                 QStringLiteral("LQB")}));
                auto *w = new basedata::frmExchangeRate;
                owner.reset(w);
                w->show();
                int row = 0;
                for (int r = 1; r <= w->Adodc2->rowCount() && row == 0; ++r)
                    if (w->Adodc2->record(r)->value(QStringLiteral("CurID")) == cur)
                        row = r;
                QVERIFY(row > 0);
                w->Adodc2->setCurrentRow(row);
                w->DataGrid2->setFocus();
                k.press = [w] { w->XComplexDataConsumer_ButtonClick(QStringLiteral("tDrop")); };
                k.shown = [] { return QStringLiteral("-"); };
                k.stored = [] { return lostreply::storedKeys(QStringLiteral("SELECT curid FROM inf_currencykind ORDER BY curid"), {}); };
                QStringList left = k.stored();
                left.removeAll(cur);
                k.expected = [left] { return left; };
                // Same rule as for the lanes: the chosen currency is gone from the list and the
                // list is not empty.
                k.showsStored = [w, cur] {
                    for (int r = 1; r <= w->Adodc2->rowCount(); ++r)
                        if (w->Adodc2->record(r)->value(QStringLiteral("CurID")) == cur)
                            return false;
                    return w->Adodc2->rowCount() > 0;
                };
            }
            test::MessageRecorder rec;
            QStringList said;
            // Set once any press of the try shows more than one box, and not cleared again, so the
            // single check at the end covers all presses.
            bool manyBoxes = false;
            const auto press = [&] {
                rec.clear();
                ui::newPress();
                k.press();
                const QStringList boxes = lostreply::told(rec);
                manyBoxes = manyBoxes || boxes.size() > 1;
                said << boxes.join(u'+') << QStringLiteral("--");
                return boxes;
            };
            m_cutter->cutAnswer(n, true);
            press();
            const bool cut = m_cutter->cutDone();
            m_cutter->cutAnswer(0);
            // Every answer of a delete was lost once: a later press would
            // rightly delete the row the list stands on now.
            if (k.expected && !cut)
                break;
            const QStringList first = k.stored();
            press();
            // For a save this must equal the first reading, as a press while the server cannot be
            // reached may not write. For a delete it only goes into the failure text.
            const QStringList whileAway = k.stored();
            m_cutter->startServer();
            press();
            // The server is back and the same press was made a third time. If the first press had
            // not stored its work, this one may do it, which is why up to one row is accepted for
            // a save.
            const QStringList afterBack = k.stored();
            if (k.expected) {
                // The row chosen is deleted once; no other row, however the
                // window's list moved while the server was away.
                // A delete stored at the first press is never said as failed
                // or another desk's, and once the server is back the window
                // lists what is stored.
                const QString all = said.join(u'|');
                // Applies only if the delete was stored at the first press, that is, if the first
                // reading already equals what should be left. Then none of the boxes, from the
                // first press on, may speak of a retry, a failure or another user. If the row was
                // still there, such words can be true.
                const bool toldWrong = first == k.expected()
                                       && (all.contains(QStringLiteral("重试")) || all.contains(QStringLiteral("失败"))
                                           || all.contains(QStringLiteral("其他用户")));
                // Whatever the first press did, the end state is the same. With lanes A and B the
                // first reading may be [A, B] or [B], but after the press with the server back it
                // has to be [B]: [A, B] means the delete was lost, [] that the neighbour went too.
                if (manyBoxes || afterBack != k.expected() || toldWrong || !k.showsStored())
                    wrong << QStringLiteral("answer %1 cut: stored [%2] then [%3], told [%4]")
                                 .arg(n)
                                 .arg(whileAway.join(u','), afterBack.join(u','), said.join(u'|'));
                if (!cut)
                    break;
                ++points;
                // A delete is judged in full above and has no first reading to count, so this is
                // raised along with points to let the closing check, made for saves, hold for
                // deletes too.
                ++storedAtFirst;
                continue;
            }
            // Made only after the window has settled what became of its first save. The next press
            // must then update the stored row, so the number of rows stays at one.
            k.change(n);
            const QStringList last = press();
            const QStringList keys = k.stored();
            const QString where = QStringLiteral("answer %1 cut: stored [%2] [%3] [%4] [%5], window shows %6, told [%7]")
                                      .arg(n)
                                      .arg(first.join(u','), whileAway.join(u','), afterBack.join(u','), keys.join(u','),
                                           k.shown(), said.join(u'|'));
            const QString lastSaid = last.join(u'|');
            // A save stored at the first press is never said as one to retry.
            const bool retryForStored = !first.isEmpty() && said.join(u'|').contains(QStringLiteral("重试"));
            // The branches follow the course of the try. First come the boxes and the readings
            // before the change. Then the one row left must carry the changed value, taken from
            // behind the first colon, under the key the window shows. Then that key must be the
            // one stored at first. Last, the final press must not report another user, an existing
            // number or a failure.
            if (manyBoxes || retryForStored || whileAway != first || afterBack.size() > 1 || (!first.isEmpty() && afterBack != first))
                wrong << where;
            else if (keys.size() != 1 || keys.first().section(u':', 1) != k.changed(n)
                     || keys.first().section(u':', 0, 0) != k.shown())
                wrong << where;
            else if (!first.isEmpty() && keys.first().section(u':', 0, 0) != first.first().section(u':', 0, 0))
                wrong << where;
            else if (lastSaid.contains(QStringLiteral("其他用户")) || lastSaid.contains(QStringLiteral("已存在"))
                     || lastSaid.contains(QStringLiteral("失败")))
                wrong << where;
            storedAtFirst += first.size() == 1;
            if (!cut)
                break;
            ++points;
        }
        // The base has to be back on the fixture's currency before the LQ rows are deleted, or the
        // last try's base currency would be removed and the tables left without one.
        QVERIFY(restoreBase());
        // The rates go first because they name the currencies in ycur and scur. Both deletes also
        // run for the rows that made no such entries, and then find nothing.
        QVERIFY(feeExec(QStringLiteral("DELETE FROM inf_exchangerate WHERE ycur LIKE 'LQ%' OR scur LIKE 'LQ%'")));
        QVERIFY(feeExec(QStringLiteral("DELETE FROM inf_currencykind WHERE curid LIKE 'LQ%'")));
        QVERIFY2(wrong.isEmpty(), qPrintable(u'\n' + wrong.join(u'\n')));
        QVERIFY2(points >= 2 && storedAtFirst >= 1, qPrintable(QStringLiteral("%1 %2").arg(points).arg(storedAtFirst)));
    }

    // The answer to a save's COMMIT is lost and the server stays away: the
    // one box says the outcome is unknown in the shared words, never wrapped
    // in the window's own "保存失败" or an error code.
    void commitUnknownNeverSaidAsFailed()
    {
        QStringList wrong;
        int unknowns = 0;
        for (int n = 1; n <= 40; ++n) {
            const QString code = QStringLiteral("5%1").arg(n, 2, 10, QLatin1Char('0'));
            test::MessageRecorder rec;
            ledger::frmKM d;
            d.form()->txtKMDM->setText(code);
            d.form()->txtKMMC->setText(QStringLiteral("新科目") + code);
            d.form()->txtZJM->setText(QStringLiteral("ZJ"));
            d.form()->TxtCSZ->setText(QStringLiteral("0"));
            // The recorder was made before the window, so anything said while it opened is dropped
            // here and only the boxes of the save are judged.
            rec.clear();
            ui::newPress();
            m_cutter->cutAnswer(n, true);
            d.Save();
            const bool cut = m_cutter->cutDone();
            m_cutter->cutAnswer(0);
            // The server is brought back as soon as the press is over. This test reads only the
            // words of the box and does not press again, and the next try needs a server to open
            // its window.
            m_cutter->startServer();
            const QStringList said = lostreply::told(rec);
            const QString all = said.join(u'|');
            if (said.size() > 1)
                wrong << QStringLiteral("answer %1 cut: told [%2]").arg(n).arg(all);
            if (all.contains(QStringLiteral("无法告知"))) {
                ++unknowns;
                // The unknown outcome must not be dressed up as a failure: a clerk who reads "失败"
                // would enter the account a second time, though it may be stored. Any of these
                // words in the box fails the try, including the general one that others contain.
                for (const char *word : {"保存失败", "未保存", "失败", "出错", "错误码"})
                    if (all.contains(QString::fromUtf8(word)))
                        wrong << QStringLiteral("answer %1 cut: told [%2]").arg(n).arg(all);
            }
            if (!cut)
                break;
        }
        QVERIFY2(wrong.isEmpty(), qPrintable(u'\n' + wrong.join(u'\n')));
        QVERIFY2(unknowns >= 1, qPrintable(QString::number(unknowns)));
    }

    // One row per case in saves(). Only the position is passed on, because the closures cannot be
    // carried in a test column without more ado; the test builds the list again and takes the same
    // position.
    void storedOnceAndToldTrue_data()
    {
        QTest::addColumn<int>("index");
        const auto all = lostreply::saves();
        for (int i = 0; i < int(all.size()); ++i)
            QTest::newRow(qPrintable(all[size_t(i)].name)) << i;
    }
    void storedOnceAndToldTrue()
    {
        QFETCH(int, index);
        const lostreply::Save save = lostreply::saves()[size_t(index)];
        QStringList wrong;
        int points = 0;
        for (int n = 1; n <= 60; ++n) {
            // Runs before the cut is armed, so that the setup is complete at each try and its
            // statements do not use up points.
            QVERIFY2(save.prepare(n), qPrintable(core::Db().lastError().message));
            test::MessageRecorder rec;
            // The answer and the link are lost but the server stays within reach, so the window
            // can connect again during the same press and find out what happened. That is why a
            // clear answer is demanded below and an unknown outcome is not accepted.
            m_cutter->cutAnswer(n);
            const QString shown = save.act(n);
            const bool cut = m_cutter->cutDone();
            m_cutter->cutAnswer(0);
            const QStringList keys = save.stored(n);
            const QStringList said = lostreply::told(rec);
            const QString where = QStringLiteral("answer %1 cut: stored [%2], window shows %3, told [%4]")
                                      .arg(n)
                                      .arg(keys.join(u','), shown, said.join(u'|'));
            // At most one key, and no marker in place of it; exactly one box; "未保存" in it exactly
            // when nothing is stored; no request to retry and no talk of a change by others. Last,
            // the number the window shows must be the stored one, unless the case returned "-"
            // because it has none to show.
            if (keys.size() > 1 || (keys.size() == 1 && keys.first().startsWith(u'<')))
                wrong << where;
            else if (said.size() != 1)
                wrong << where;
            else if (keys.isEmpty() != said.first().contains(QStringLiteral("未保存")))
                wrong << where;
            else if (said.first().contains(QStringLiteral("请重试")) || said.first().contains(QStringLiteral("他人改变")))
                wrong << where;
            else if (keys.size() == 1 && shown != u"-" && shown != keys.first())
                wrong << where;
            if (!cut)
                break;
            ++points;
        }
        QVERIFY2(wrong.isEmpty(), qPrintable(u'\n' + wrong.join(u'\n')));
        // Every answer of the save was lost once: at least its statement and
        // its commit.
        QVERIFY2(points >= 2, qPrintable(QString::number(points)));
    }

    // A save the server stored, whatever answer of it was lost, is known as
    // stored by what saved it: the same window's or record's next save with
    // one change stands, never refused as another desk's or a taken number.
    void nextSaveStandsAfterALostAnswer_data()
    {
        QTest::addColumn<bool>("window");
        QTest::newRow("job window") << true;
        QTest::newRow("new fee") << false;
    }
    void nextSaveStandsAfterALostAnswer()
    {
        QFETCH(bool, window);
        QStringList wrong;
        int points = 0;
        for (int n = 1; n <= 60; ++n) {
            // Two texts per try, such as NS3 and NS3-2. The first tells whether the cut save was
            // stored, the second whether the save after it went through.
            const QString first = QStringLiteral("NS%1").arg(n), second = first + QStringLiteral("-2");
            test::MessageRecorder rec;
            std::unique_ptr<jobs::FrmConsign> w;
            fees::bus_expense fee = test::newFee(first, QStringLiteral("J1"));
            // Armed before the window is opened, so for the job window the answers to its opening
            // reads are cut in turn too, not only those of the save.
            m_cutter->cutAnswer(n);
            bool saved = false;
            if (window) {
                w = std::make_unique<jobs::FrmConsign>(jobs::JobFlavour::Consign);
                w->SDFM.Tag = QStringLiteral("00210020");
                w->grd = nullptr;
                w->IsNew = false;
                w->XJobCode = QStringLiteral("JL1");
                w->start();
                w->form()->txtBGBM->setText(first);
                saved = w->SaveJob();
            } else {
                saved = fee.ObjToDb(fee);
            }
            const bool cut = m_cutter->cutDone();
            m_cutter->cutAnswer(0);
            // For the job this reads the text it holds now, which is an older one if the save did
            // not arrive. For the fee it is the fee's own id, or nothing.
            const QString storedFirst = window
                ? lostreply::storedKeys(QStringLiteral("SELECT bgbm FROM a_fwxx WHERE ywlsh = 'JL1'"), {}).join(u',')
                : lostreply::storedKeys(QStringLiteral("SELECT expenseid FROM bus_expense WHERE expenseid = ?"), {first}).join(u',');
            // The decision rests on what the server has, not on what the save returned. If the
            // first save was not stored there is nothing for the second to stand on, and the try
            // only counts as a point.
            if (storedFirst == first) {
                rec.clear();
                bool again = false;
                if (window) {
                    w->form()->txtBGBM->setText(second);
                    again = w->SaveJob();
                } else {
                    fee.setExpenseRemark(second);
                    again = fee.ObjToDb(fee);
                }
                const QString stored = window
                    ? lostreply::storedKeys(QStringLiteral("SELECT bgbm FROM a_fwxx WHERE ywlsh = 'JL1'"), {}).join(u',')
                    : lostreply::storedKeys(QStringLiteral("SELECT expenseremark FROM bus_expense WHERE expenseid = ?"),
                                            {first}).join(u',');
                // Both have to hold: the second save reports success, and the server has its text.
                // The result of the first save is given only in the failure text, since this test
                // makes no claim about it.
                if (!again || stored != second)
                    wrong << QStringLiteral("answer %1 cut (first save %2): second save %3, stored %4, told [%5] %6")
                                 .arg(n)
                                 .arg(saved ? QStringLiteral("ok") : QStringLiteral("failed"),
                                      again ? QStringLiteral("ok") : QStringLiteral("failed"), stored,
                                      rec.texts().join(u'|'), fee.lastError().message);
            }
            if (!cut)
                break;
            ++points;
        }
        QVERIFY2(wrong.isEmpty(), qPrintable(u'\n' + wrong.join(u'\n')));
        QVERIFY2(points >= 2, qPrintable(QString::number(points)));
    }
    // 审核 in the voucher list, its answer lost at each point in turn: a
    // voucher that is still there is never said to be gone.
    void voucherAuditNeverCallsAStoredVoucherGone()
    {
        QStringList wrong;
        int points = 0;
        // One month serves the whole test, as auditing vouchers does not go through the
        // carry-forward that closes months.
        const QStringList open{lostreply::openMonth()};
        QVERIFY(!open.first().isEmpty());
        for (int n = 1; n <= 40; ++n) {
            const QString number = QStringLiteral("LRSH%1").arg(n);
            {
                // Head and lines are stored together or not at all, over the direct link. The two
                // lines of 9 match the totals of 9 in the head, so the voucher is a balanced one
                // that is not yet audited (sh = 0).
                db::Transaction tx(lostreply::direct());
                QVERIFY(tx.started());
                QVERIFY2(lostreply::direct().execute(
                             QStringLiteral("INSERT INTO f_pz (pzbh, cjr, cjsj, kjq, xgsj, zt, sh, pzzy, jfhj, dfhj) "
                                            "VALUES (?, '甲', localtimestamp(0), ?, localtimestamp(0), 0, 0, '审', 9, 9)"),
                             {number, open.first()})
                             && lostreply::direct().execute(
                                 QStringLiteral("INSERT INTO f_pzmx (pzbh, zy, jfkmdm, jfkmmc, jfje, dfkmdm, dfkmmc, dfje) VALUES "
                                                "(?, '审', '101', '现金', 9, '', '', 0), (?, '审', '', '', 0, '600', '主营业务收入', 9)"),
                                 {number, number}),
                         qPrintable(lostreply::direct().lastError().message));
                QVERIFY(tx.commit());
            }
            test::MessageRecorder rec;
            // Made after the voucher is stored, so that its list holds it. Its opening is done
            // before the cut is armed, and only the answers to the audit itself are lost.
            ledger::frmPZLB w;
            int row = 0;
            for (int r = 1; r <= w.Sp()->MaxRows() && row == 0; ++r)
                if (w.Sp()->GetText(1, r).trimmed() == number)
                    row = r;
            QVERIFY(row > 0);
            w.Sp()->setActiveCell(1, row);
            rec.clear();
            m_cutter->cutAnswer(n);
            w.Audit();
            const bool cut = m_cutter->cutDone();
            m_cutter->cutAnswer(0);
            const QStringList said = lostreply::told(rec);
            const QStringList stored = lostreply::storedKeys(QStringLiteral("SELECT sh::text FROM f_pz WHERE pzbh = ?"), {number});
            // Only one thing is checked: a box that says "不存在" for a voucher the server has.
            // Whether the audit mark was stored is left open and shown in the failure text, since
            // either may be right depending on the point of the cut.
            if (stored.size() == 1 && said.join(u'|').contains(QStringLiteral("不存在")))
                wrong << QStringLiteral("answer %1 cut: sh %2, told [%3]").arg(n).arg(stored.join(u','), said.join(u'|'));
            if (!cut)
                break;
            ++points;
        }
        QVERIFY2(wrong.isEmpty(), qPrintable(u'\n' + wrong.join(u'\n')));
        QVERIFY2(points >= 2, qPrintable(QString::number(points)));
    }

    // A commit whose answer was lost in another writer's press (a window
    // that keeps no read-back, a routine of the desk) is not the last
    // saving window's: that window's next save stands, and nothing it says
    // calls the other's work its own.
    void anotherWritersUnknownCommitIsNotTheWindows()
    {
        const QString first = lostreply::amountOf(700, 1, "31"), second = lostreply::amountOf(700, 2, "31");
        ledger::frmPZ pz;
        QComboBox *box = pz.form()->CboNY;
        box->setCurrentIndex(box->findData(lostreply::openMonth()));
        pz.Sp()->setMaxRows(0);
        lostreply::typeVoucherLine(pz, 1, QStringLiteral("101"), first, QString());
        lostreply::typeVoucherLine(pz, 2, QStringLiteral("600"), QString(), first);
        test::MessageRecorder rec;
        ui::newPress();
        // An ordinary save without a cut. It leaves the window with a stored voucher whose number
        // the rest of the test follows.
        pz.Save();
        const QString number = pz.form()->txtPZBH->text().trimmed();
        QCOMPARE(lostreply::storedKeys(QStringLiteral("SELECT pzbh FROM f_pz WHERE jfhj = ?::numeric"), {first}),
                 QStringList{number});
        // Another writer's commit, its answer lost; the server is back.
        ui::newPress();
        // Counts commits and not answers, so the cut falls on the answer to the next COMMIT
        // however many statements come before it. With true the server stays away afterwards.
        m_cutter->cutAfterCommit(1, true);
        {
            db::Transaction tx(core::Db());
            QVERIFY(tx.started());
            QVERIFY(core::Db().execute(QStringLiteral("UPDATE d_khzb SET ywqc = 'ELSEWHERE' WHERE khbm = 'K1'")));
            // The commit reports failure although the server carried it out, as the last check of
            // the test shows by reading the new name. From then on the connection holds a commit
            // whose outcome it does not know.
            QVERIFY(!tx.commit());
        }
        QVERIFY(m_cutter->cutDone());
        m_cutter->cutAfterCommit(0);
        m_cutter->startServer();
        // The state the test needs: the link has an open question from somebody else's write when
        // the voucher window saves next. Without this check the rest could pass simply because
        // nothing was left open.
        QVERIFY(core::Db().unresolvedCommit());
        // The voucher's next save: one box, its own.
        lostreply::typeVoucherLine(pz, 1, QStringLiteral("101"), second, QString());
        lostreply::typeVoucherLine(pz, 2, QStringLiteral("600"), QString(), second);
        rec.clear();
        ui::newPress();
        pz.Save();
        const QStringList said = lostreply::told(rec);
        // One box, and it is that of a normal save. An extra box, or one about an outcome found
        // out, would mean the window had taken the other commit for its own.
        QVERIFY2(said.size() == 1 && said.first().contains(QStringLiteral("成功")), qPrintable(said.join(u'|')));
        // Looked up by the number of the first save: the same voucher now carries 702.31 in place
        // of 701.31, so the second save changed it and did not add another.
        QCOMPARE(lostreply::storedKeys(QStringLiteral("SELECT jfhj::text FROM f_pz WHERE pzbh = ?"), {number}),
                 QStringList{second});
        QCOMPARE(lostreply::storedKeys(QStringLiteral("SELECT ywqc FROM d_khzb WHERE khbm = 'K1'"), {}),
                 QStringList{QStringLiteral("ELSEWHERE")});
    }

    // The answer to an air quotation save's COMMIT is lost and the server
    // stays away; the clerk types on, in a box and in a price. Once the
    // server is back, the next 保存 asks and shows the quotation as stored
    // with his typing still in the box and the grid; the save after it
    // stores that typing, once. A new quotation is then the stored one,
    // never stored a second time.
    void typingAfterAnUnknownSaveStays_data()
    {
        QTest::addColumn<bool>("stored");
        QTest::newRow("stored quotation") << true;
        QTest::newRow("new quotation") << false;
    }
    void typingAfterAnUnknownSaveStays()
    {
        QFETCH(bool, stored);
        // Static, so that it goes on counting from one data row to the next. The two rows then use
        // different customers, rates and quotations in the same database.
        static int n = 0;
        ++n;
        const QString customer = QStringLiteral("LRQK%1").arg(n), rate = QStringLiteral("LRQR%1").arg(n);
        QString number = QStringLiteral("LRQ%1").arg(n);
        // Stores a quotation with one priced line, in four steps: the rate, the quotation's head,
        // the line that joins the two, and the items it offers. The new quotation needs none of
        // this and starts with an empty grid.
        if (stored) {
            QVERIFY(feeExec(QStringLiteral("INSERT INTO e_dj (bh, lxmc, cgsdm, cgsmc, zygdm, zygmc, xhgdm, xhgmc, sxrq, sxrq1, "
                                           "c100, c100bb, c100sqj, cm, cmbb, cmsqj) VALUES (?, '运费', 'CA', 'CA航空', 'CNSHA', "
                                           "'上海', 'LAX', 'LAX港', '2026-01-01', '2030-12-31', 18, 'CNY', 20, 300, 'CNY', 320)"),
                            {rate}));
            QVERIFY(feeExec(QStringLiteral("INSERT INTO e_bjd (bjbh, khdm, khmc, sh, khqr, sc, ksy, jsy) "
                                           "VALUES (?, ?, '客户甲', 0, 0, 0, '原开始语', '原结束语')"),
                            {number, customer}));
            QVERIFY(feeExec(QStringLiteral("INSERT INTO e_bjmx (bjbh, bh, cm, cmbb, cn, cnbb, c0, c0bb, c100, c100bb, ky, yfdf) "
                                           "VALUES (?, ?, 300, 'CNY', 25, 'CNY', 22, 'CNY', 15, 'CNY', 1, '预付')"),
                            {number, rate}));
            // Only the items for CM and C0 are marked with xz = 1. They are the two prices the
            // test works on, typed in the columns MINKG and 45KG and read back as cm and c0.
            QVERIFY(feeExec(QStringLiteral("INSERT INTO e_bjxm (bjbh, xmdm, xmmc, xz, sfileld, bjlist, sorder) SELECT ?, xmdm, "
                                           "xmmc, CASE WHEN sfileld IN ('CM', 'C0') THEN 1 ELSE 0 END, sfileld, bjlist, sorder "
                                           "FROM e_bjxm WHERE bjbh = ''"),
                            {number}));
        }
        rates::frmBJD w;
        // What to open is set before Data_Load, which works from it. The row count checked after
        // it proves that the stored line was loaded, or that a new quotation begins with none.
        w.IsNew = !stored;
        w.MBJBH = stored ? number : QString();
        w.Data_Load();
        spread::SpreadGrid *g = w.g2();
        QCOMPARE(g->MaxRows(), stored ? 1 : 0);
        // The column is looked up by its field at each call, so the helpers do not depend on where
        // the column stands. Both work on row 1, the only line there is.
        const auto price = [g](const char *label) { return g->GetText(g->columnOfField(QLatin1String(label)), 1); };
        const auto typePrice = [g](const char *label, const QString &v) { g->SetText(g->columnOfField(QLatin1String(label)), 1, v); };
        if (!stored) {
            w.form()->TxtKHDM->setText(customer);
            w.form()->TxtKHMC->setText(QStringLiteral("客户甲"));
        }
        w.form()->TxtKSY->setText(QStringLiteral("新开始语"));
        // The first change to a price, from 300 to 280, is part of the save whose answer will be
        // lost. The change from 22 to 23 below comes after it and must be kept apart from it.
        if (stored)
            typePrice("MINKG", QStringLiteral("280"));
        test::MessageRecorder rec;
        ui::newPress();
        m_cutter->cutAfterCommit(1, true);
        w.SaveQuotation();
        QVERIFY(m_cutter->cutDone());
        m_cutter->cutAfterCommit(0);
        QStringList said = lostreply::told(rec);
        QVERIFY2(said.size() == 1 && said.first().contains(QStringLiteral("无法告知")), qPrintable(said.join(u'|')));
        // Typed after the box, while the server is away.
        w.form()->TxtJSY->setText(QStringLiteral("新结束语"));
        // Typed after the save was sent, so the server cannot have it. It is the typing that would
        // be lost if the window simply loaded the stored quotation again.
        if (stored)
            typePrice("45KG", QStringLiteral("23"));
        m_cutter->startServer();
        // One text per quotation of the customer: number, opening text, closing text, and the two
        // prices. trim_scale drops trailing zeros so that the prices read 280 and 22, and coalesce
        // keeps the rest of the text when there is no line or no closing text. Two entries would
        // mean the quotation was stored twice.
        const auto quotation = [&customer] {
            return lostreply::storedKeys(QStringLiteral("SELECT bjbh || '/' || ksy || '/' || coalesce(jsy, '') || '/' || "
                                                        "coalesce((SELECT trim_scale(cm) || '/' || trim_scale(c0) FROM e_bjmx m "
                                                        "WHERE m.bjbh = e_bjd.bjbh), '') FROM e_bjd WHERE khdm = ? ORDER BY bjbh"),
                                         {customer});
        };
        const QStringList first = quotation();
        QCOMPARE(first.size(), 1);
        // A new quotation gets its number in the save, so it is taken from what was stored. For
        // the other row this gives back the number it already had.
        number = first.first().section(u'/', 0, 0);
        const QString jsyBefore = stored ? QStringLiteral("原结束语") : QString();
        const QString prices = stored ? QStringLiteral("280/22") : QString();
        // The stored state holds only what was typed before the save: the stored quotation reads
        // LRQ1/新开始语/原结束语/280/22, with the old closing text and the old second price. The new one
        // ends in two empty parts.
        QCOMPARE(first.first(), QStringLiteral("%1/新开始语/%2/%3").arg(number, jsyBefore, prices));
        // The next 保存 asks: stored, shown with the typing kept.
        rec.clear();
        ui::newPress();
        w.SaveQuotation();
        said = lostreply::told(rec);
        QVERIFY2(said.size() == 1 && said.first().contains(QStringLiteral("查明")) && said.first().contains(QStringLiteral("已保存")),
                 qPrintable(said.join(u'|')));
        // The asking press wrote nothing, not even the later typing it keeps in the window. That
        // is left to the next press.
        QCOMPARE(quotation(), first);
        QCOMPARE(w.form()->TxtBJBH->text().trimmed(), number);
        QCOMPARE(w.form()->TxtKSY->text(), QStringLiteral("新开始语"));
        QCOMPARE(w.form()->TxtJSY->text(), QStringLiteral("新结束语"));
        if (stored) {
            // The first price is compared as a number, since it was stored and may be shown in
            // another form, and the second as text, since it must be the very typing left in the
            // cell.
            QCOMPARE(price("MINKG").toDouble(), 280.0);
            QCOMPARE(price("45KG"), QStringLiteral("23"));
        }
        // The save after it stores the typing, once.
        rec.clear();
        ui::newPress();
        QVERIFY(w.SaveQuotation());
        said = lostreply::told(rec);
        QVERIFY2(said.size() == 1 && said.first().contains(QStringLiteral("完成")), qPrintable(said.join(u'|')));
        // Still one entry for the customer, now with the closing text and 280/23. Had the window
        // taken the new quotation for unsaved, a second number would be listed here.
        QCOMPARE(quotation(), QStringList{QStringLiteral("%1/新开始语/新结束语/%2").arg(number, stored ? QStringLiteral("280/23")
                                                                                                     : QString())});
    }

    // A role deleted in 用户与角色 whose COMMIT answer is lost: once the
    // server says the delete stands, the desk's rights are read again and
    // the role's are gone, as after a delete whose answer came.
    void rightsFollowAStoredRoleDelete()
    {
        const QString user = core::login().userId;
        // Kept so that the user's roles can be put back at the end, as the tests share this user.
        const QString roles = lostreply::storedKeys(QStringLiteral("SELECT rolecode FROM inf_user WHERE userid = ?"), {user}).value(0);
        QVERIFY(feeExec(QStringLiteral("INSERT INTO inf_role (codeid, cname, yx) VALUES (9870, '断线权限角色', 1)")));
        QVERIFY(feeExec(QStringLiteral("INSERT INTO inf_role_mode (rolecodeid, modecode, cmdcode, yx) VALUES (9870, 'LRCUT', ';N0', 1)")));
        // The roles are one text in which each code ends with a semicolon, so the new one is added
        // at the end as "9870;".
        QVERIFY(feeExec(QStringLiteral("UPDATE inf_user SET rolecode = ? WHERE userid = ?"), {roles + QStringLiteral("9870;"), user}));
        core::ResetRightsCache();
        // The right has to be held before the delete. Otherwise its absence at the end would prove
        // nothing.
        QVERIFY(core::HasCmdRight(QStringLiteral("LRCUT"), QStringLiteral("N")));
        {
            admin::FrmYHJSLB w;
            int row = 0;
            for (int r = 1; r <= w.fpSpread2->MaxRows() && row == 0; ++r)
                if (w.fpSpread2->GetText(1, r).trimmed() == u"9870")
                    row = r;
            QVERIFY(row > 0);
            w.fpSpread2->setActiveCell(2, row);
            test::MessageRecorder rec;
            // The delete asks for confirmation, and without an answer it would not go on.
            // Questions are not counted by told, so the checks for a single box still hold.
            rec.answerYesToAll();
            ui::newPress();
            m_cutter->cutAfterCommit(1, true);
            w.DeleteRole();
            QVERIFY(m_cutter->cutDone());
            m_cutter->cutAfterCommit(0);
            QStringList said = lostreply::told(rec);
            QVERIFY2(said.size() == 1 && said.first().contains(QStringLiteral("无法告知")), qPrintable(said.join(u'|')));
            m_cutter->startServer();
            // The next press asks: the delete stands.
            rec.clear();
            ui::newPress();
            // The same button again, though the role may be gone already. The window is expected
            // to ask about the open outcome first and report it, not to start another delete.
            w.DeleteRole();
            said = lostreply::told(rec);
            QVERIFY2(said.size() == 1 && said.first().contains(QStringLiteral("已保存")), qPrintable(said.join(u'|')));
        }
        // The role is not removed but marked with yx = 0, which shows that the commit with the
        // lost answer did take effect.
        QCOMPARE(lostreply::storedKeys(QStringLiteral("SELECT yx::text FROM inf_role WHERE codeid = 9870"), {}), QStringList{"0"});
        // Read before the cache is reset below and before the user's roles are put back. Only so
        // does it show whether the window itself had the rights read again after learning that the
        // delete stands.
        const bool kept = core::HasCmdRight(QStringLiteral("LRCUT"), QStringLiteral("N"));
        // The user's roles and the cache are restored before the result is judged, so that a
        // failure here does not leave a changed user behind.
        QVERIFY(feeExec(QStringLiteral("UPDATE inf_user SET rolecode = ? WHERE userid = ?"), {roles, user}));
        core::ResetRightsCache();
        QVERIFY2(!kept, "the deleted role's rights are still held");
    }
};

VT_TEST_MAIN(TstLostReply)
#include "tst_lostreply.moc"
