// Two desks, each with its own connection (a second process), write off the
// same fee against the same receipt at the same moment, round after round.
// The desk that gets the rows first holds them a little before it commits,
// so the other one always has to wait for it. After every round both sums
// equal their live lines and nothing is written off beyond its amount.
#include "client/core/LoginSession.h"
#include "client/settlement/IncomeRecords.h"
#include "tests/settlement/SettlementTestSupport.h"
#include "tests/support/TestDatabase.h"

#include <QProcess>
#include <QThread>
#include <QtTest>
#include <cstring>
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

} // namespace

class TstSettlementRace : public QObject {
    Q_OBJECT

    QProcess m_desk;

    QString readDesk()
    {
        while (!m_desk.canReadLine()) {
            if (!m_desk.waitForReadyRead(30000))
                return QStringLiteral("no answer: ") + QString::fromLocal8Bit(m_desk.readAllStandardError());
        }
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
    QApplication app(argc, argv);
    TstSettlementRace t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_settlementrace.moc"
