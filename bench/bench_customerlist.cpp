// Opens the customer list over 20,000 customers, filters it by type and
// searches it, each against the bare query of the same rows (run, fetched
// and read to text) in the same run. Load the customers first with
// bench/generate_customers.sql.
// Server: VT_TEST_PGHOST (socket folder or host), VT_TEST_PGPORT,
// VT_TEST_PGUSER, database VT_BENCH_DB (default demo). VT_BENCH_USER picks
// the user (default ADMIN, who sees every customer).
#include "client/basedata/FrmActor.h"
#include "client/basedata/FrmKHLL.h"
#include "client/core/LoginState.h"
#include "client/core/Rights.h"
#include "platform/db/Connection.h"
#include "platform/spread/SpreadGrid.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>

namespace {

QString customerBenchEnv(const char *name, const char *dflt)
{
    const QByteArray v = qgetenv(name);
    return QString::fromLocal8Bit(v.isEmpty() ? QByteArray(dflt) : v);
}

volatile qsizetype customerBenchSink = 0;

// Runs the statement and reads every value as text, as a grid fill would.
double customerBare(const vt::basedata::CustomerCondition &st, int *rows)
{
    QElapsedTimer t;
    t.start();
    QSqlQuery q(vt::core::Db().database());
    q.setForwardOnly(true);
    q.prepare(st.sql);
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
    *rows = count;
    customerBenchSink = chars;
    return double(t.nsecsElapsed()) / 1e6;
}

template <typename F>
double customerBest(F &&f)
{
    double best = 1e18;
    for (int i = 0; i < 5; ++i)
        best = std::min(best, f());
    return best;
}

void customerReport(const char *what, double list, double bare, int rows)
{
    std::printf("%-24s %7d rows  list %8.1f ms  bare query %8.1f ms  ratio %.2f\n", what, rows, list, bare,
                bare > 0 ? list / bare : 0.0);
}

} // namespace

int main(int argc, char **argv)
{
    QTemporaryDir home;
    qputenv("XDG_DATA_HOME", home.path().toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", home.path().toLocal8Bit());
    QApplication app(argc, argv);
    vt::db::ConnectionParams p;
    p.server = customerBenchEnv("VT_TEST_PGHOST", "/tmp/vtdev/pg") + QLatin1Char(':')
               + customerBenchEnv("VT_TEST_PGPORT", "5432");
    p.login = customerBenchEnv("VT_TEST_PGUSER", "vantorra");
    p.database = customerBenchEnv("VT_BENCH_DB", "demo");
    vt::core::DbConnection = std::make_unique<vt::db::Connection>();
    if (!vt::core::Db().open(p)) {
        std::fprintf(stderr, "cannot open %s\n", qPrintable(p.describe()));
        return 1;
    }
    vt::core::CurrentUserID = customerBenchEnv("VT_BENCH_USER", "ADMIN");
    vt::core::CurrentUserName = vt::core::CurrentUserID;
    const int customers = vt::core::Db().scalar(QStringLiteral("SELECT count(*) FROM d_khzb")).toInt();
    if (customers < 20000)
        std::fprintf(stderr, "only %d customers: load bench/generate_customers.sql first\n", customers);
    std::printf("user %s, %d customers, right B: %s\n", qPrintable(vt::core::CurrentUserID), customers,
                vt::core::HasCmdRight(QStringLiteral("00020005"), QStringLiteral("B")) ? "yes" : "no");

    using vt::basedata::CustomerCondition;
    using vt::basedata::FrmKHLL;
    const int limit = 100000;
    int rows = 0;
    { // warm the server's cache
        FrmKHLL warm;
        warm.Text2->setText(QString::number(limit));
        warm.start();
    }

    FrmKHLL probe;
    const CustomerCondition live{QStringLiteral(" AND d_khzb.sc = 0"), {}};
    const double bareOpen = customerBest([&] { return customerBare(probe.listStatement(live, limit), &rows); });
    int listed = 0;
    const double open = customerBest([&] {
        QElapsedTimer t;
        t.start();
        FrmKHLL w;
        w.Text2->setText(QString::number(limit));
        w.start();
        listed = w.Grid1->MaxRows();
        return double(t.nsecsElapsed()) / 1e6;
    });
    customerReport("open customer list", open, bareOpen, listed);

    FrmKHLL w;
    w.Text2->setText(QString::number(limit));
    w.start();
    const CustomerCondition consignees{live.sql + QStringLiteral(" AND d_khzb.chkshr = 1"), {}};
    const double bareType = customerBest([&] { return customerBare(w.listStatement(consignees, limit), &rows); });
    const double type = customerBest([&] {
        QElapsedTimer t;
        t.start();
        w.CboKHLX->setCurrentIndex(2);
        w.CboKHLX_Click();
        return double(t.nsecsElapsed()) / 1e6;
    });
    customerReport("filter by type 收货人", type, bareType, w.Grid1->MaxRows());

    const CustomerCondition search{QStringLiteral(" AND d_khzb.ywqc LIKE ?"), {QStringLiteral("%OCEAN%")}};
    const double bareSearch = customerBest([&] { return customerBare(w.listStatement(search, limit), &rows); });
    const double searched = customerBest([&] {
        QElapsedTimer t;
        t.start();
        w.Grid1->setMaxRows(0);
        w.ListCustomers(search);
        return double(t.nsecsElapsed()) / 1e6;
    });
    customerReport("search 英文全称 OCEAN", searched, bareSearch, w.Grid1->MaxRows());

    // VT_BENCH_SHOT=<file.png>: pictures of the customer window with the
    // customer VT_BENCH_SHOT_CODE (default WT001) and of the list.
    const QString shot = customerBenchEnv("VT_BENCH_SHOT", "");
    if (!shot.isEmpty()) {
        vt::basedata::FrmActor a;
        a.SKHBM = customerBenchEnv("VT_BENCH_SHOT_CODE", "WT001");
        a.start();
        a.resize(1280, 720);
        a.show();
        for (int i = 0; i < 20; ++i)
            QApplication::processEvents();
        if (!a.grab().save(shot))
            std::fprintf(stderr, "cannot write %s\n", qPrintable(shot));
        w.CboKHLX->setCurrentIndex(0);
        w.CboKHLX_Click();
        w.resize(1280, 720);
        w.show();
        for (int i = 0; i < 20; ++i)
            QApplication::processEvents();
        QString listShot = shot;
        listShot.replace(QStringLiteral(".png"), QStringLiteral("-list.png"));
        w.grab().save(listShot);
    }
    return 0;
}
