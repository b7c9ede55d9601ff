// Auditing 10,000 receivable fees of one job in the finance fee window
// ("审核应收", question answered, progress dialog, log rows, the job's fee
// state) against the bare UPDATE statements of the same rows, one per fee,
// in one transaction. The fees are reset to unaudited before each round.
// Server: VT_TEST_PGHOST (socket folder or host), VT_TEST_PGPORT,
// VT_TEST_PGUSER, database VT_BENCH_DB (default demo).
#include "client/core/LoginState.h"
#include "client/fees/frmFee.h"
#include "platform/db/Connection.h"
#include "platform/spread/SpreadGrid.h"
#include "platform/ui/Messages.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>

namespace {

const QString kJob = QStringLiteral("BENCHFA10K");
constexpr int kFees = 10000;

QString faEnv(const char *name, const char *dflt)
{
    const QByteArray v = qgetenv(name);
    return QString::fromLocal8Bit(v.isEmpty() ? QByteArray(dflt) : v);
}

bool faMakeJob()
{
    auto &db = vt::core::Db();
    if (db.scalar(QStringLiteral("SELECT count(*) FROM bus_expense WHERE consigncode = ?"), {kJob}).toInt() >= kFees)
        return true;
    return db.execute(QStringLiteral("INSERT INTO a_gzzb (ywlsh, gzh, ywlx, gzhztmc, sc) VALUES (?, ?, '海运出口', '新建', 0)"
                                     " ON CONFLICT DO NOTHING"),
                      {kJob, kJob})
        && db.execute(QStringLiteral(
                          "INSERT INTO bus_expense (expenseid, consigncode, consignid, balanceunitid, balanceunitname,"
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
    QTemporaryDir home;
    qputenv("XDG_DATA_HOME", home.path().toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", home.path().toLocal8Bit());
    QApplication app(argc, argv);
    vt::db::ConnectionParams p;
    p.server = faEnv("VT_TEST_PGHOST", "/tmp/vtdev/pg") + QLatin1Char(':') + faEnv("VT_TEST_PGPORT", "5432");
    p.login = faEnv("VT_TEST_PGUSER", "vantorra");
    p.database = faEnv("VT_BENCH_DB", "demo");
    vt::core::DbConnection = std::make_unique<vt::db::Connection>();
    if (!vt::core::Db().open(p)) {
        std::fprintf(stderr, "cannot open %s\n", qPrintable(p.describe()));
        return 1;
    }
    vt::core::CurrentUserID = QStringLiteral("ADMIN");
    vt::core::CurrentUserName = QStringLiteral("系统管理员");
    if (!faMakeJob()) {
        std::fprintf(stderr, "cannot make the job: %s\n", qPrintable(vt::core::Db().lastError().message));
        return 1;
    }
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
        bare = std::min(bare, double(t.nsecsElapsed()) / 1e6);

        if (!faReset())
            return 2;
        w.cmnInitExpense();
        t.restart();
        w.AuditAll(0);
        window = std::min(window, double(t.nsecsElapsed()) / 1e6);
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
