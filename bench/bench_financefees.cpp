// Auditing 10,000 receivable fees of one job in the finance fee window
// ("审核应收", question answered, progress dialog, log rows, the job's fee
// state) against the bare UPDATE statements of the same rows, one per fee,
// in one transaction. The fees are reset to unaudited before each round.
// Server: VT_TEST_PGHOST (socket folder or host), VT_TEST_PGPORT,
// VT_TEST_PGUSER, database VT_BENCH_DB (default demo).
#include "bench/BenchKit.h"
#include "client/fees/frmFee.h"
#include "platform/spread/SpreadGrid.h"
#include "platform/ui/Messages.h"

#include <QApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>

namespace {

const QString kJob = QStringLiteral("BENCHFA10K");
constexpr int kFees = 10000;

bool faMakeJob()
{
    return vtbench::ensureJob(
        kJob, kFees,
        QStringLiteral("INSERT INTO bus_expense (expenseid, consigncode, consignid, balanceunitid, balanceunitname,"
                       " balancetype, expensetypeid, expensetypename, expensecurrid, measureunitid, amount, unitprice,"
                       " expensesum, commisionproportion, commision, rate, occurdate, operatedate, operator, bauditing,"
                       " bck, bspecial, bdelflag, binorout, apportionamount, validateflag)"
                       " SELECT ? || '-' || lpad(g::text, 5, '0'), ?, '', 'C001', '上海远航国际贸易有限公司', 'PREPAID',"
                       " '3101', '海运费', 'CNY', 'CTNR', 1, 100 + g, 100 + g, 0, 0, 1, localtimestamp, localtimestamp,"
                       " 'ADMIN', 0, 1, 0, 0, 0, 0, 1 FROM generate_series(1, ?) g ON CONFLICT DO NOTHING"),
        {kJob, kJob, kFees});
}

bool faReset()
{
    return vt::core::Db().execute(QStringLiteral("UPDATE bus_expense SET bauditing = 0 WHERE consigncode = ?"), {kJob});
}

} // namespace

int main(int argc, char **argv)
{
    vtbench::BenchApp app(argc, argv);
    if (!vtbench::openAsAdmin())
        return 1;
    if (!faMakeJob())
        return 1;
    // The question is answered yes, the summary taken in.
    vt::ui::setMessageSink([](const vt::ui::Message &m) {
        return m.buttons == vt::ui::Buttons::YesNo ? vt::ui::Answer::Yes : vt::ui::Answer::Ok;
    });
    vt::fees::frmFee w;
    w.strYWLSH = kJob;
    w.start();
    QStringList ids;
    const int c = w.Grid1()->columnOfField(QStringLiteral("费用单号"));
    for (int r = 1; r <= w.Grid1()->MaxRows(); ++r)
        ids << w.Grid1()->GetText(c, r).trimmed();
    double bare = 1e18, window = 1e18;
    int audited = 0;
    for (int round = 0; round < 3; ++round) {
        if (!faReset())
            return 2;
        QElapsedTimer t;
        t.start();
        {
            vt::db::Transaction tx(vt::core::Db());
            for (const QString &id : ids)
                vt::core::Db().execute(QStringLiteral("UPDATE bus_expense SET bauditing = 1 WHERE expenseid = ?"), {id});
            tx.commit();
        }
        bare = std::min(bare, vtbench::msSince(t));

        if (!faReset())
            return 2;
        w.cmnInitExpense();
        t.restart();
        w.AuditAll(0);
        window = std::min(window, vtbench::msSince(t));
        audited = vt::core::Db()
                      .scalar(QStringLiteral("SELECT count(*) FROM bus_expense WHERE consigncode = ? AND bauditing = 1"),
        {kJob})
                      .toInt();
    }
    std::printf("%-30s window %5d fees %9.1f ms   bare updates %5d %9.1f ms   ratio %.2f (goal <= 2)%s\n",
                "finance fee window, audit all", audited, window, int(ids.size()), bare,
                bare > 0 ? window / bare : 0.0, audited == int(ids.size()) ? "" : "   COUNTS DIFFER");
    return audited == int(ids.size()) ? 0 : 5;
}
