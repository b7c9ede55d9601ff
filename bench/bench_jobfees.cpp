// Opening the job fee window of a job with 200 fees (both lists loaded,
// other fees coloured, bills list, row buttons, first frame painted)
// against the bare queries of the same rows (run, fetched and read to
// text). The job BENCHJF200 and its fees are made on first use.
// Server: VT_TEST_PGHOST (socket folder or host), VT_TEST_PGPORT,
// VT_TEST_PGUSER, database VT_BENCH_DB (default demo).
#include "client/core/LoginState.h"
#include "client/fees/frmFeeYw.h"
#include "client/grid/GridSelectList.h"
#include "platform/db/Connection.h"
#include "platform/spread/SpreadGrid.h"
#include "ui_frmFeeYw.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>

namespace {

const QString kJob = QStringLiteral("BENCHJF200");

QString jfEnv(const char *name, const char *dflt)
{
    const QByteArray v = qgetenv(name);
    return QString::fromLocal8Bit(v.isEmpty() ? QByteArray(dflt) : v);
}

volatile qsizetype jfSink = 0;

struct JfPaintWatch : QObject {
    bool painted = false;
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::Paint)
            painted = true;
        return false;
    }
};

void jfPainted(QWidget *w)
{
    JfPaintWatch watch;
    w->installEventFilter(&watch);
    w->update();
    for (int i = 0; i < 1000 && !watch.painted; ++i)
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    w->removeEventFilter(&watch);
}

// One list's rows read to text; the number of rows.
int jfBare(const vt::fees::FeeListStatement &st, const QString &select)
{
    QSqlQuery q(vt::core::Db().database());
    q.setForwardOnly(true);
    q.prepare(select + st.from + st.where + QStringLiteral(" ORDER BY operatedate, expenseid"));
    for (const QVariant &v : st.values)
        q.addBindValue(v);
    if (!q.exec()) {
        std::fprintf(stderr, "query failed\n");
        return -1;
    }
    const int n = q.record().count();
    int count = 0;
    qsizetype chars = 0;
    while (q.next()) {
        for (int f = 0; f < n; ++f)
            chars += q.value(f).toString().size();
        ++count;
    }
    jfSink = chars;
    return count;
}

bool jfMakeJob()
{
    auto &db = vt::core::Db();
    if (db.scalar(QStringLiteral("SELECT count(*) FROM bus_expense WHERE consigncode = ?"), {kJob}).toInt() >= 200)
        return true;
    return db.execute(QStringLiteral("INSERT INTO a_gzzb (ywlsh, gzh, ywlx, gzhztmc, sc) VALUES (?, ?, '海运出口', '新建', 0)"
                                     " ON CONFLICT DO NOTHING"),
                      {kJob, kJob})
        && db.execute(QStringLiteral(
                          "INSERT INTO bus_expense (expenseid, consigncode, consignid, balanceunitid, balanceunitname,"
                          " balancetype, payunitid, payunitname, expensetypeid, expensetypename, credit, expensecurrid,"
                          " measureunitid, amount, unitprice, expensesum, commisionproportion, commision, rate,"
                          " occurdate, operatedate, operator, invoicenumber, invoiceremark, expenseremark, bauditing,"
                          " bck, bspecial, bdelflag, binorout, accountid, apportionamount, validateflag)"
                          " SELECT ? || '-' || g, ?, '', 'C001', '上海远航国际贸易有限公司', 'PREPAID', '', '', '3101',"
                          " '海运费', '', CASE WHEN g % 3 = 0 THEN 'USD' ELSE 'CNY' END, 'CTNR', 1, 100 + g, 100 + g,"
                          " 0, 0, 1, localtimestamp, localtimestamp, 'ADMIN', '', '', '备注' || g, 0, 1,"
                          " CASE WHEN g % 20 = 0 THEN 1 ELSE 0 END, 0, g % 2, '', 0, 1"
                          " FROM generate_series(1, 200) g ON CONFLICT DO NOTHING"),
                      {kJob, kJob});
}

} // namespace

int main(int argc, char **argv)
{
    QTemporaryDir home;
    qputenv("XDG_DATA_HOME", home.path().toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", home.path().toLocal8Bit());
    QApplication app(argc, argv);
    vt::db::ConnectionParams p;
    p.server = jfEnv("VT_TEST_PGHOST", "/tmp/vtdev/pg") + QLatin1Char(':') + jfEnv("VT_TEST_PGPORT", "5432");
    p.login = jfEnv("VT_TEST_PGUSER", "vantorra");
    p.database = jfEnv("VT_BENCH_DB", "demo");
    vt::core::DbConnection = std::make_unique<vt::db::Connection>();
    if (!vt::core::Db().open(p)) {
        std::fprintf(stderr, "cannot open %s\n", qPrintable(p.describe()));
        return 1;
    }
    vt::core::CurrentUserID = QStringLiteral("ADMIN");
    vt::core::CurrentUserName = QStringLiteral("系统管理员");
    if (!jfMakeJob()) {
        std::fprintf(stderr, "cannot make the job: %s\n", qPrintable(vt::core::Db().lastError().message));
        return 1;
    }
    const QString select[2] = {vt::grid::BuildSelectList(QStringLiteral("frmFeeYW_Grid1")),
                               vt::grid::BuildSelectList(QStringLiteral("frmFeeYW_Grid2"))};
    int rows = 0;
    double bare = 1e18, open = 1e18;
    int listed = 0;
    for (int round = 0; round < 5; ++round) {
        QElapsedTimer t;
        t.start();
        rows = jfBare(vt::fees::JobFeeListStatement(kJob, 0), select[0])
            + jfBare(vt::fees::JobFeeListStatement(kJob, 1), select[1]);
        bare = std::min(bare, double(t.nsecsElapsed()) / 1e6);

        t.restart();
        vt::fees::FeeAccountContext.ConsignCode = kJob;
        vt::fees::frmFeeYw w;
        w.start();
        w.show();
        jfPainted(&w);
        open = std::min(open, double(t.nsecsElapsed()) / 1e6);
        listed = w.Grid1()->MaxRows() + w.Grid2()->MaxRows();
    }
    std::printf("%-28s window %5d rows %8.1f ms   bare queries %5d rows %8.1f ms   ratio %.2f (goal <= 2)%s\n",
                "job fee window, 200 fees", listed, open, rows, bare, bare > 0 ? open / bare : 0.0,
                listed == rows ? "" : "   ROW COUNTS DIFFER");
    return listed == rows ? 0 : 5;
}
