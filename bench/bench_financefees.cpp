// Auditing every receivable fee of one job in the finance fee window
// ("审核应收", question answered, progress dialog, groups of 200, log rows,
// the job's fee state) at 1,000, 10,000 and 100,000 fees, against the
// set-based server work of the same audit: one UPDATE of the job's
// unaudited fees and one INSERT of their log rows, in one transaction.
// The fees are reset to unaudited (and their audit log rows removed)
// before each measurement. Rounds in fresh processes, ours and the
// reference interleaved (VT_BENCH_ROUNDS, default 3; VT_BENCH_SIZES, e.g.
// "1000,10000", the sizes).
// Server: VT_TEST_PGHOST (socket folder or host), VT_TEST_PGPORT,
// VT_TEST_PGUSER, database VT_BENCH_DB (default demo).
#include "bench/BenchKit.h"
#include "bench/BenchRounds.h"
#include "client/fees/frmFee.h"
#include "platform/spread/SpreadGrid.h"
#include "platform/ui/Messages.h"

#include <QApplication>
#include <QElapsedTimer>
#include <cstdio>

namespace {

QString jobOf(int fees) { return QStringLiteral("BENCHFA%1").arg(fees); }

bool faMakeJob(int fees)
{
    const QString job = jobOf(fees);
    return vtbench::ensureJob(
        job, fees,
        QStringLiteral("INSERT INTO bus_expense (expenseid, consigncode, consignid, balanceunitid, balanceunitname,"
                       " balancetype, expensetypeid, expensetypename, expensecurrid, measureunitid, amount, unitprice,"
                       " expensesum, commisionproportion, commision, rate, occurdate, operatedate, operator, bauditing,"
                       " bck, bspecial, bdelflag, binorout, apportionamount, validateflag)"
                       " SELECT ? || '-' || lpad(g::text, 6, '0'), ?, '', 'C001', '上海远航国际贸易有限公司', 'PREPAID',"
                       " '3101', '海运费', 'CNY', 'CTNR', 1, 100 + g, 100 + g, 0, 0, 1, localtimestamp, localtimestamp,"
                       " 'ADMIN', 0, 1, 0, 0, 0, 0, 1 FROM generate_series(1, ?) g ON CONFLICT DO NOTHING"),
        {job, job, fees})
        && vt::core::Db().execute(QStringLiteral("ANALYZE bus_expense"));
}

bool faReset(const QString &job)
{
    auto &db = vt::core::Db();
    return db.execute(QStringLiteral("UPDATE bus_expense SET bauditing = 0 WHERE consigncode = ? AND bauditing <> 0"), {job})
        && db.execute(QStringLiteral("DELETE FROM bus_expensechghistory WHERE consigncode = ? AND operatetype = '审核'"),
                      {job});
}

int auditedCount(const QString &job)
{
    return vt::core::Db()
        .scalar(QStringLiteral("SELECT count(*) FROM bus_expense WHERE consigncode = ? AND bauditing = 1"), {job})
        .toInt();
}

// The same server work, set-based: the job's unaudited live fees audited
// and one log row written for each, as the window's log rows are.
double reference(const QString &job)
{
    auto &db = vt::core::Db();
    QElapsedTimer t;
    t.start();
    vt::db::Transaction tx(db);
    db.execute(QStringLiteral("SELECT 1 FROM a_gzzb WHERE gzh = ? FOR SHARE"), {job});
    db.execute(QStringLiteral(
                   "WITH done AS (UPDATE bus_expense SET bauditing = 1 WHERE consigncode = ? AND bauditing = 0"
                   " AND bdelflag = 0 AND binorout = 0 AND validateflag = 1 RETURNING *)"
                   " INSERT INTO bus_expensechghistory (ExpenseID, ConsignCode, ConsignID, BalanceUnitID, BalanceUnitName,"
                   " BalanceType, PayUnitID, PayUnitName, ExpenseTypeID, ExpenseTypename, Credit, ExpenseCurrID,"
                   " MeasureUnitID, Amount, UnitPrice, ExpenseSum, CommisionProportion, Commision, OccurDate, OperateDate,"
                   " Operator, InvoiceNumber, InvoiceRemark, ExpenseRemark, bAuditing, bDelFlag, bInOrOut, AccountID,"
                   " Validator, Validatedate, ApportionAmount, ValidateFlag, Rate, bCK, bSpecial, ChangeDate, Remark,"
                   " OperateType)"
                   " SELECT ExpenseID, ConsignCode, ConsignID, BalanceUnitID, BalanceUnitName, BalanceType, PayUnitID,"
                   " PayUnitName, ExpenseTypeID, ExpenseTypename, Credit, ExpenseCurrID, MeasureUnitID, Amount, UnitPrice,"
                   " ExpenseSum, CommisionProportion, Commision, OccurDate, OperateDate, Operator, InvoiceNumber,"
                   " InvoiceRemark, ExpenseRemark, bAuditing, bDelFlag, bInOrOut, AccountID, Validator, Validatedate,"
                   " ApportionAmount, ValidateFlag, Rate, bCK, bSpecial, clock_timestamp(), '', '审核' FROM done"),
               {job});
    db.execute(QStringLiteral("UPDATE a_gzzb SET fyztmc = '费用完成' WHERE gzh = ?"), {job});
    tx.commit();
    return vtbench::msSince(t);
}

} // namespace

int main(int argc, char **argv)
{
    if (!vtbench::isRound())
        return vtbench::runRounds(argc, argv, 3);
    vtbench::BenchApp app(argc, argv);
    if (!vtbench::openAsAdmin())
        return 1;
    QList<int> sizes;
    for (const QString &s : vtbench::env("VT_BENCH_SIZES", "1000,10000,100000").split(u','))
        sizes << s.toInt();
    // The question is answered yes, the summary taken in.
    vt::ui::setMessageSink([](const vt::ui::Message &m) {
        return m.buttons == vt::ui::Buttons::YesNo ? vt::ui::Answer::Yes : vt::ui::Answer::Ok;
    });
    for (const int fees : sizes) {
        const QString job = jobOf(fees);
        if (!faMakeJob(fees) || !faReset(job))
            return 1;
        vt::fees::frmFee w;
        w.strYWLSH = job;
        w.start();
        // Each side starts from unaudited fees and must leave every one audited.
        bool reset = true;
        const auto m = vtbench::oursAndReference(
            [&] {
                if (!(reset = faReset(job)))
                    return 0.0;
                w.cmnInitExpense();
                QElapsedTimer t;
                t.start();
                w.AuditAll(0);
                return vtbench::msSince(t);
            },
            [&] {
                if (!(reset = faReset(job)))
                    return 0.0;
                return reference(job);
            },
            [&] {
                if (!reset) {
                    std::fprintf(stderr, "%d fees: the reset failed\n", fees);
                    return false;
                }
                const int audited = auditedCount(job);
                if (audited != fees)
                    std::fprintf(stderr, "%d fees: %d audited\n", fees, audited);
                return audited == fees;
            });
        if (!m.ok)
            return 5;
        const QByteArray name = QByteArray("audit all receivable, ") + QByteArray::number(fees) + " fees";
        vtbench::report(name.constData(), m.ours, m.reference, 2.0);
    }
    return 0;
}
