// Desks, each with its own connection (a process of its own), write off the
// same fee against the same receipt at the same moment, round after round.
// The desk that gets the rows first holds them a little before it commits,
// so the other one always has to wait for it. After every round both sums
// equal their live lines and nothing is written off beyond its amount.
#include "client/core/LoginSession.h"
#include "client/settlement/BillRecords.h"
#include "client/settlement/FeeGridRoutines.h"
#include "client/settlement/IncomeRecords.h"
#include "client/settlement/WriteOffRoutines.h"
#include "tests/invoices/InvoiceTestSupport.h"
#include "tests/settlement/SettlementTestSupport.h"
#include "tests/support/ProcessWait.h"
#include "tests/support/TestDatabase.h"

#include "platform/db/ServerErrorText.h"
#include "platform/ui/Messages.h"
#include <QProcess>
#include <QThread>
#include <QtTest>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <iostream>
#include <string>

using namespace vt;
using namespace vt::settlement;

namespace {

constexpr int kRounds = 100;

// One write-off in a transaction held open for holdMs after the line:
// "ok", or "refused" and the reason.
QString writeOff(const QString &fee, const QString &receipt, const QString &amount, int holdMs)
{
    db::Transaction tx(core::Db());
    if (!tx.started())
        return QStringLiteral("failed ") + core::Db().lastError().message;
    Bus_Apportion line;
    line.setAID(QStringLiteral("-1"));
    line.setExpenseID(fee);
    line.setBus_AID(receipt);
    line.setExpenseAppAmount(amount);
    line.setIncomeAppAmount(amount);
    line.setExpenseAppCurr(QStringLiteral("USD"));
    line.setIncomeAppCurr(QStringLiteral("USD"));
    line.setExchangeRate(QStringLiteral("1"));
    line.setOperator(core::login().userId);
    line.setDelFlag(QStringLiteral("0"));
    if (!line.ObjToDb(line))
        return QStringLiteral("refused ") + line.lastError().message;
    QThread::msleep(static_cast<unsigned long>(holdMs));
    if (!tx.commit())
        return QStringLiteral("failed ") + core::Db().lastError().message;
    return QStringLiteral("ok");
}

// The second desk: one line per request "fee receipt amount holdMs" on
// standard input, one answer per line on standard output.
int runDesk(const QString &database)
{
    core::editLogin().connection = std::make_unique<db::Connection>(QStringLiteral("desk2"));
    if (!core::login().connection->open(test::serverParams(database)))
        return 2;
    core::editLogin().userId = QStringLiteral("DESK2");
    std::cout << "ready" << std::endl;
    std::string request;
    while (std::getline(std::cin, request)) {
        const QStringList f = QString::fromStdString(request).split(QLatin1Char(' '));
        if (f.size() != 4)
            break;
        std::cout << writeOff(f[0], f[1], f[2], f[3].toInt()).toStdString() << std::endl;
    }
    return 0;
}

// One of eight desks: rounds of fee saves, bills made and voided, invoices,
// and write-offs of two fees at once (in either order), all on the same few
// fees. Prints "deadlock" and fails when the server ever answered with one.
constexpr int kMixedRounds = 25;
const QStringList kAuditedFees = {QStringLiteral("MA1"), QStringLiteral("MA2"), QStringLiteral("MA3")};
const QStringList kOpenFees = {QStringLiteral("MU1"), QStringLiteral("MU2"), QStringLiteral("MU3")};

const QStringList kSharedInvoiceFees = {QStringLiteral("MS1"), QStringLiteral("MS2"), QStringLiteral("MS3"),
                                         QStringLiteral("MS4")};

// The shared invoice saved from the copy a window would hold: one of its fees
// swapped for another not on it. Another desk's save in between refuses it
// (or its swap stands); the error of a refusal, empty when saved.
invoices::InvoiceSaveResult resaveSharedInvoice(int desk, int round)
{
    invoices::InvoiceSaveResult out;
    const QString aid = test::feeValue(QStringLiteral("SELECT aid::text FROM bus_invoice WHERE invoiceid = 'IM-SHARED'"));
    invoices::bus_Invoice header;
    invoices::bus_InvoiceExpesneCal cal;
    bool found = false;
    std::vector<invoices::bus_InvoiceExpense> links;
    db::DbError error;
    if (!header.Load(aid, found) || !found || !cal.Load(aid, found) || !found
        || !invoices::LoadDocumentLinks(aid, links, error) || links.empty()) {
        out.error = {QStringLiteral("read"), QStringLiteral("shared invoice not read")};
        return out;
    }
    QStringList fees;
    for (const auto &l : links)
        fees << l.ExpenseID();
    QString in;
    for (int i = 0; i < kSharedInvoiceFees.size() && in.isEmpty(); ++i) {
        const QString candidate = kSharedInvoiceFees[(desk + round + i) % kSharedInvoiceFees.size()];
        if (!fees.contains(candidate, Qt::CaseInsensitive))
            in = candidate;
    }
    fees[(desk + round) % fees.size()] = in;
    const invoices::bus_Invoice headerCopy = header;
    const invoices::bus_InvoiceExpesneCal calCopy = cal;
    std::vector<invoices::FeeLine> lines;
    invoices::ReadBlockLines(invoices::BlockRule::Invoice, fees, lines, error);
    const QDate day = invoices::DocumentRateDay(&headerCopy);
    invoices::FillBlockFigures(cal, lines, invoices::ConvertBlock(invoices::BlockRule::Invoice, lines, QStringLiteral("USD"), day),
                               QStringLiteral("USD"));
    return invoices::SaveInvoiceDocument(header, &headerCopy, cal, &calCopy, fees, aid, invoices::BlockRule::Invoice, day,
                                         &links);
}

int runMixedDesk(const QString &database, int desk)
{
    core::editLogin().connection = std::make_unique<db::Connection>(QStringLiteral("mixed%1").arg(desk));
    if (!core::login().connection->open(test::serverParams(database)))
        return 2;
    core::editLogin().userId = QStringLiteral("DESK%1").arg(desk);
    // The routines of the data layer return their errors and show nothing:
    // a message here would be a window the desk has no application for.
    int messages = 0;
    ui::setMessageSink([&messages](const ui::Message &m) {
        ++messages;
        std::cerr << "message: " << m.text.toStdString() << std::endl;
        return ui::Answer::Ok;
    });
    // A deadlock is known by its code where a step returns one, else by the
    // text the program shows for it: the server's own words never reach a
    // step's message.
    int deadlocks = 0;
    const QString deadlockText = db::ServerErrorText(QStringLiteral("40P01"), QString());
    const auto note = [&deadlocks, &deadlockText](const QString &message, const QString &code = QString()) {
        if (!message.isEmpty())
            std::cerr << "refused: " << message.toStdString() << std::endl;
        if (code == QLatin1String("40P01") || message.contains(deadlockText))
            ++deadlocks;
    };
    for (int round = 0; round < kMixedRounds; ++round) {
        const int turn = (round + desk) % 3;
        const QString a = kAuditedFees[(round + desk) % 3], b = kAuditedFees[(round + desk + 1) % 3];
        const QString open = kOpenFees[(round + desk) % 3], other = kOpenFees[(round + desk + 2) % 3];
        // A write-off of 1.00 on two audited fees, odd desks in the other order.
        {
            Bus_Income receipt;
            receipt.setIncomeType(QStringLiteral("收入"));
            receipt.setBalanceCoID(QStringLiteral("C001"));
            receipt.setCurrID(QStringLiteral("USD"));
            receipt.setIncomeAmount(QStringLiteral("2"));
            std::vector<WriteOffLineInput> rows;
            for (const QString &fee : desk % 2 ? QStringList{b, a} : QStringList{a, b})
                rows.push_back({fee, QStringLiteral("USD"), {QStringLiteral("100"), QStringLiteral("1"), QStringLiteral("1"), {}, {}, {}}});
            const WriteOffRunResult r = RunWriteOff(receipt, rows, QStringLiteral("USD"), core::login().userId,
                                                    QStringLiteral("2026-12-15"));
            if (!r.ok)
                note(r.error);
        }
        // A bill of two open fees, voided again every other round.
        if (turn != 2) {
            const QString bill = QStringLiteral("ZM%1-%2").arg(desk).arg(round);
            db::Transaction tx(core::Db());
            bool ok = tx.started();
            // As the bill window saves: the fees taken in the one order first.
            fees::bus_expense order;
            ok = ok && order.LockInOrder({open, other}, fees::bus_expense::JobRows::Shared);
            if (!ok)
                note(order.lastError().message, order.lastError().code);
            Bus_Account header;
            ok = ok && header.setAccountID(bill) && header.setAccountCurr(QStringLiteral("USD"))
                && header.setAccountType(QStringLiteral("应收")) && header.ObjToDb(header);
            for (const QString &fee : {open, other}) {
                Bus_AccountDetail line;
                ok = ok && line.setAccountID(bill) && line.setExpenseID(fee) && line.setBDelFlag(QStringLiteral("0"))
                    && line.ObjToDb(line);
                if (!ok)
                    note(line.lastError().message, line.lastError().code);
            }
            // The header's total is the database's work: no desk adds it up.
            if (ok && !tx.commit()) {
                ok = false;
                note(core::Db().lastError().message, core::Db().lastError().code);
            }
            if (ok && round % 2 == 0) {
                db::Transaction v(core::Db());
                QString why;
                if (!(v.started() && DeleteAccount(bill, &why) && RemoveAccountExpense(bill, {}, &why) && v.commit()))
                    note(why.isEmpty() ? core::Db().lastError().message : why,
                         why.isEmpty() ? core::Db().lastError().code : QString());
            }
        }
        // An invoice of the same two open fees on the rounds without a bill:
        // a fee already on another desk's live invoice is refused, not moved.
        if (turn == 2) {
            const invoices::InvoiceSaveResult r =
                test::saveDocument(QStringLiteral("IM%1-%2").arg(desk).arg(round), {open, other});
            if (r.outcome != invoices::InvoiceSaveResult::Saved)
                note(r.error.message, r.error.code);
            for (const QString &reason : r.failedReasons)
                note(reason);
        }
        // The shared invoice from a stale copy: saved, or refused naming a fee.
        {
            const invoices::InvoiceSaveResult r = resaveSharedInvoice(desk, round);
            if (r.outcome != invoices::InvoiceSaveResult::Saved)
                note(r.error.message, r.error.code);
        }
        // The money of an open fee changed from a loaded copy; refused while
        // it is on a bill or an invoice.
        {
            fees::bus_expense fee;
            fees::bus_expense::Collection coll;
            fees::FeeFilter f;
            f.feeNumber = open;
            if (fee.Getbus_expense(coll, f) && coll.count() == 1) {
                fees::bus_expense loaded = coll[0];
                fees::bus_expense changed = loaded;
                changed.setExpenseSum(QString::number(100 + round));
                if (!changed.ObjToDb(changed, &loaded))
                    note(changed.lastError().message, changed.lastError().code);
            }
        }
    }
    std::cout << (deadlocks ? "deadlock" : messages ? "messages shown" : "done") << std::endl;
    return deadlocks || messages ? 1 : 0;
}

} // namespace

class TstSettlementRace : public QObject {
    Q_OBJECT

    QProcess m_desk;

    QString readDesk()
    {
        if (!test::waitForLine(m_desk))
            return QStringLiteral("no answer: ") + QString::fromLocal8Bit(m_desk.readAllStandardError());
        return QString::fromUtf8(m_desk.readLine()).trimmed();
    }

private slots:
    void initTestCase()
    {
        QVERIFY(test::connectFreshDatabase());
        QVERIFY(test::feeFixture());
        core::editLogin().userId = QStringLiteral("DESK1");
        // One fee of USD 100 and one receipt of USD 100 for every round.
        QVERIFY(test::feeExec(QStringLiteral("INSERT INTO bus_expense (expenseid, consigncode, expensecurrid, expensesum, "
                                             "bauditing) SELECT 'RF' || g, 'J1', 'USD', 100, 1 "
                                             "FROM generate_series(1, ?::int) g"),
                              {kRounds}));
        QVERIFY(test::feeExec(QStringLiteral("INSERT INTO bus_income (incometype, balancecoid, currid, incomeamount, remark) "
                                             "SELECT '收入', 'C001', 'USD', 100, 'R' || g FROM generate_series(1, ?::int) g"),
                              {kRounds}));
        m_desk.setProgram(QCoreApplication::applicationFilePath());
        m_desk.setArguments({QStringLiteral("--desk"), core::Db().params().database});
        m_desk.start();
        QVERIFY(m_desk.waitForStarted());
        QCOMPARE(readDesk(), QStringLiteral("ready"));
    }

    void cleanupTestCase()
    {
        m_desk.closeWriteChannel();
        if (!m_desk.waitForFinished(10000))
            m_desk.kill();
    }

    void twoDesksWriteOffTheSameFeeAndReceipt()
    {
        int refusals = 0;
        for (int round = 1; round <= kRounds; ++round) {
            const QString fee = QStringLiteral("RF%1").arg(round);
            const QString receipt = test::feeValue(QStringLiteral("SELECT aid FROM bus_income WHERE remark = ?"),
                                                   {QStringLiteral("R%1").arg(round)});
            // Even rounds: 60 each, only one fits. Odd rounds: 40 each, both fit.
            const bool bothFit = round % 2 == 1;
            const QString amount = bothFit ? QStringLiteral("40") : QStringLiteral("60");
            const int hold = 5 + round % 3 * 5;
            m_desk.write(QStringLiteral("%1 %2 %3 %4\n").arg(fee, receipt, amount).arg(hold).toUtf8());
            QVERIFY(m_desk.waitForBytesWritten(5000));
            // Let the other desk start first every third round.
            if (round % 3 == 0)
                QThread::msleep(3);
            const QString mine = writeOff(fee, receipt, amount, hold);
            const QString theirs = readDesk();
            const int done = (mine == QLatin1String("ok")) + (theirs == QLatin1String("ok"));
            for (const QString &answer : {mine, theirs}) {
                QVERIFY2(answer == QLatin1String("ok") || answer.startsWith(QLatin1String("refused ")),
                         qPrintable(QStringLiteral("round %1: %2").arg(round).arg(answer)));
                if (answer.startsWith(QLatin1String("refused ")))
                    ++refusals;
            }
            QCOMPARE(done, bothFit ? 2 : 1);
            const QString expected = bothFit ? QStringLiteral("80.0000") : QStringLiteral("60.0000");
            QCOMPARE(test::feeValue(QStringLiteral("SELECT apportionamount FROM bus_expense WHERE expenseid = ?"), {fee}),
                     expected);
            QCOMPARE(test::feeValue(QStringLiteral("SELECT apportionamount FROM bus_income WHERE aid = ?::integer"),
                                    {receipt}),
                     expected);
            const QStringList faults = test::settlementFaults();
            QVERIFY2(faults.isEmpty(), qPrintable(QStringLiteral("round %1: ").arg(round) + faults.join(QLatin1String("; "))));
        }
        QCOMPARE(refusals, kRounds / 2);
    }

    // Eight desks at once on the same few fees: afterwards every live bill's
    // total is the sum of its live lines' fees (which no desk computed), every
    // fee's and receipt's written-off sum that of its live lines, and no desk
    // ever met a deadlock.
    void eightDesksOnOverlappingFees()
    {
        QVERIFY(test::feeExec(QStringLiteral("INSERT INTO bus_expense (expenseid, consigncode, expensecurrid, expensesum, "
                                             "bauditing, binorout, bspecial) SELECT f, 'J1', 'USD', 100, a, 0, 0 FROM (VALUES "
                                             "('MA1', 1), ('MA2', 1), ('MA3', 1), ('MU1', 0), ('MU2', 0), ('MU3', 0),"
                                             " ('MS1', 0), ('MS2', 0), ('MS3', 0), ('MS4', 0)) v (f, a)")));
        // The invoice every desk saves again from its stale copy.
        QCOMPARE(test::saveDocument(QStringLiteral("IM-SHARED"), {QStringLiteral("MS1"), QStringLiteral("MS2")}).outcome,
                 invoices::InvoiceSaveResult::Saved);
        std::vector<std::unique_ptr<QProcess>> desks;
        for (int d = 1; d <= 8; ++d) {
            auto p = std::make_unique<QProcess>();
            p->setProgram(QCoreApplication::applicationFilePath());
            p->setArguments({QStringLiteral("--mixed"), core::Db().params().database, QString::number(d)});
            p->start();
            QVERIFY(p->waitForStarted());
            desks.push_back(std::move(p));
        }
        for (auto &p : desks) {
            QVERIFY(test::waitForExit(*p));
            const QString out = QString::fromUtf8(p->readAllStandardOutput()).trimmed();
            QVERIFY2(p->exitCode() == 0 && out == QLatin1String("done"),
                     qPrintable(out + QLatin1Char(' ') + QString::fromLocal8Bit(p->readAllStandardError())));
        }
        const QStringList faults = test::settlementFaults();
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1String("; "))));
        QCOMPARE(test::feeCount(QStringLiteral("SELECT count(*) FROM bus_account a WHERE a.delflag = 0 AND a.accountid LIKE 'ZM%'"
                                               " AND a.accountamount <> (SELECT coalesce(sum(e.expensesum), 0)"
                                               " FROM bus_accountdetail d JOIN bus_expense e ON e.expenseid = d.expenseid"
                                               " WHERE d.accountid = a.accountid AND d.bdelflag = 0)")),
                 0);
        // Each live line holds its fee's amount, and no live bill at all
        // differs from its lines.
        QCOMPARE(test::feeCount(QStringLiteral("SELECT count(*) FROM bus_accountdetail d JOIN bus_account a"
                                               " ON a.accountid = d.accountid JOIN bus_expense e ON e.expenseid = d.expenseid"
                                               " WHERE a.delflag = 0 AND d.bdelflag = 0 AND d.settledamount IS DISTINCT FROM e.expensesum")),
                 0);
        QCOMPARE(test::feeCount(QStringLiteral("SELECT count(*) FROM bus_account WHERE delflag = 0"
                                               " AND accountamount <> round(abs(bill_lines_net(accountid)), 2)")),
                 0);
        // Something was written off, billed and changed at all.
        QVERIFY(test::feeCount(QStringLiteral("SELECT count(*) FROM bus_apportion WHERE expenseid LIKE 'MA%' AND delflag = 0")) > 0);
        QVERIFY(test::feeCount(QStringLiteral("SELECT count(*) FROM bus_account WHERE accountid LIKE 'ZM%' AND delflag = 0")) > 0);
        QVERIFY(test::feeCount(QStringLiteral("SELECT count(*) FROM bus_invoice WHERE invoiceid LIKE 'IM%' AND delflag = 0")) > 0);
        // No fee is on two live invoices.
        QCOMPARE(test::feeCount(QStringLiteral("SELECT count(*) FROM (SELECT l.expenseid FROM bus_invoiceexpense l JOIN bus_invoice i"
                                               " ON i.aid = l.aid WHERE i.delflag = 0 AND i.bcancel = '0' AND l.delflag = 0"
                                               " GROUP BY l.expenseid HAVING count(*) > 1) x")),
                 0);
        // The shared invoice: its block has a line per live link and its
        // total is their sum; no fee keeps an invoice number without a live
        // link of it.
        QCOMPARE(test::feeCount(QStringLiteral("SELECT count(*) FROM bus_invoiceexpense l JOIN bus_invoice i ON i.aid = l.aid"
                                               " WHERE i.invoiceid = 'IM-SHARED' AND l.delflag = 0")),
                 2);
        QCOMPARE(test::feeValue(QStringLiteral("SELECT array_to_string(regexp_split_to_array(btrim(c.expensesum, E'\\r\\n'),"
                                               " E'\\r\\n|\\n'), ',') FROM bus_invoiceexpesnecal c JOIN bus_invoice i"
                                               " ON i.aid = c.aid WHERE i.invoiceid = 'IM-SHARED'")),
                 QStringLiteral("100.00,100.00"));
        // Some desk swapped a link: a released one stays behind. (The live
        // pair may well be MS1 and MS2 again after several swaps.)
        QVERIFY(test::feeCount(QStringLiteral("SELECT count(*) FROM bus_invoiceexpense l JOIN bus_invoice i ON i.aid = l.aid"
                                              " WHERE i.invoiceid = 'IM-SHARED' AND l.delflag <> 0"))
                > 0);
        QCOMPARE(test::feeCount(QStringLiteral("SELECT count(*) FROM bus_expense e WHERE coalesce(e.invoicenumber, '') <> ''"
                                               " AND NOT EXISTS (SELECT 1 FROM bus_invoiceexpense l JOIN bus_invoice h ON h.aid = l.aid"
                                               " WHERE l.expenseid = e.expenseid AND l.delflag = 0 AND h.delflag = 0"
                                               " AND h.invoiceid = e.invoicenumber)")),
                 0);
        // No fee is on two live bills.
        QCOMPARE(test::feeCount(QStringLiteral("SELECT count(*) FROM (SELECT d.expenseid FROM bus_accountdetail d JOIN bus_account a"
                                               " ON a.accountid = d.accountid WHERE a.delflag = 0 AND d.bdelflag = 0"
                                               " GROUP BY d.expenseid HAVING count(*) > 1) x")),
                 0);
    }

    void twoDesksCancelAndWriteOffAtOnce()
    {
        // Desk 2 writes off 30 more of each fee while desk 1 cancels the
        // fee's lines: whichever comes second sees the first one's work.
        for (int round = 1; round <= kRounds; round += 10) {
            const QString fee = QStringLiteral("RF%1").arg(round);
            const QString receipt = test::feeValue(QStringLiteral("SELECT aid FROM bus_income WHERE remark = ?"),
                                                   {QStringLiteral("R%1").arg(round)});
            m_desk.write(QStringLiteral("%1 %2 20 10\n").arg(fee, receipt).toUtf8());
            QVERIFY(m_desk.waitForBytesWritten(5000));
            Bus_Apportion line;
            QVERIFY2(line.DeleteByID(QString(), fee, QString()), qPrintable(line.lastError().message));
            const QString theirs = readDesk();
            QVERIFY2(theirs == QLatin1String("ok"), qPrintable(theirs));
            const QStringList faults = test::settlementFaults();
            QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1String("; "))));
        }
    }
};

int main(int argc, char **argv)
{
    if (argc == 3 && std::strcmp(argv[1], "--desk") == 0) {
        QCoreApplication app(argc, argv);
        return runDesk(QString::fromLocal8Bit(argv[2]));
    }
    if (argc == 4 && std::strcmp(argv[1], "--mixed") == 0) {
        QCoreApplication app(argc, argv);
        return runMixedDesk(QString::fromLocal8Bit(argv[2]), std::atoi(argv[3]));
    }
    QApplication app(argc, argv);
    TstSettlementRace t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_settlementrace.moc"
