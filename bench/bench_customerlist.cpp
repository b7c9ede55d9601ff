// Opens the customer list over 20,000 customers (timed to the first paint
// of the shown window), filters it by type and searches it, each against
// the bare query of the same rows run, fetched and read on a plain libpq
// connection (and, for the opening, through QSqlQuery too). Rounds in
// fresh processes (bench/BenchRounds.h). Load the customers first with
// bench/generate_customers.sql.
// Server: VT_TEST_PGHOST (socket folder or host), VT_TEST_PGPORT,
// VT_TEST_PGUSER, database VT_BENCH_DB (default demo). VT_BENCH_USER picks
// the user (default ADMIN, who sees every customer).
#include "bench/BenchRounds.h"
#include "bench/BenchTrace.h"
#include "client/basedata/FrmActor.h"
#include "client/basedata/FrmKHLL.h"
#include "client/core/LoginState.h"
#include "client/core/Rights.h"
#include "platform/db/Connection.h"
#include "platform/db/RowReader.h"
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

// The same statement on a plain libpq connection, every value read.
double customerBareLibpq(vtbench::BareConnection &bare, const vt::basedata::CustomerCondition &st)
{
    vtbench::TracedStatement s;
    s.extended = true;
    s.text = vt::db::RowReader::numberPlaceholders(st.sql);
    for (const QVariant &v : st.values) {
        s.values.push_back(vt::db::serverText(v));
        s.nulls.push_back(v.isNull());
    }
    return bare.run({s});
}

} // namespace

int main(int argc, char **argv)
{
    if (!vtbench::isRound())
        return vtbench::runRounds(argc, argv, 9);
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
    if (vtbench::roundNumber() == 0) {
        const QByteArray n = QStringLiteral("user %1, %2 customers, right B: %3")
                                 .arg(vt::core::CurrentUserID)
                                 .arg(customers)
                                 .arg(vt::core::HasCmdRight(QStringLiteral("00020005"), QStringLiteral("B"))
                                          ? QStringLiteral("yes") : QStringLiteral("no"))
                                 .toUtf8();
        vtbench::note(n.constData());
    }

    using vt::basedata::CustomerCondition;
    using vt::basedata::FrmKHLL;
    const int limit = 100000;
    int rows = 0;
    vtbench::BareConnection bare(vtbench::bareConnInfo(customerBenchEnv("VT_TEST_PGHOST", "/tmp/vtdev/pg"),
                                                       customerBenchEnv("VT_TEST_PGPORT", "5432"), p.login, p.database));
    if (!bare.ok()) {
        std::fprintf(stderr, "bare connection: %s\n", bare.error().constData());
        return 1;
    }
    FrmKHLL probe;
    const CustomerCondition live{QStringLiteral(" AND d_khzb.sc = 0"), {}};
    const CustomerCondition openSt = probe.listStatement(live, limit);
    // Ours: from building the window to its first paint with the list shown.
    int listed = 0;
    const auto openOnce = [&] {
        QElapsedTimer t;
        t.start();
        FrmKHLL w;
        w.Text2->setText(QString::number(limit));
        w.start();
        w.resize(1280, 720);
        w.show();
        QApplication::processEvents();
        listed = w.Grid1->MaxRows();
        return double(t.nsecsElapsed()) / 1e6;
    };
    double open = 0, bareOpen = 0, bareQt = 0;
    if (vtbench::oursFirst()) {
        open = openOnce();
        bareOpen = customerBareLibpq(bare, openSt);
        bareQt = customerBare(openSt, &rows);
    } else {
        bareOpen = customerBareLibpq(bare, openSt);
        bareQt = customerBare(openSt, &rows);
        open = openOnce();
    }
    if (vtbench::roundNumber() == 0) {
        const QByteArray n = QStringLiteral("%1 customers listed").arg(listed).toUtf8();
        vtbench::note(n.constData());
    }
    vtbench::report("open customer list, painted / bare libpq", open, bareOpen, 1.5);
    vtbench::report("open customer list, painted / bare QSqlQuery", open, bareQt, 1.5);

    FrmKHLL w;
    w.Text2->setText(QString::number(limit));
    w.start();
    w.resize(1280, 720);
    w.show();
    QApplication::processEvents();
    const CustomerCondition consignees{live.sql + QStringLiteral(" AND d_khzb.chkshr = 1"), {}};
    const auto typeOnce = [&] {
        QElapsedTimer t;
        t.start();
        w.CboKHLX->setCurrentIndex(2);
        w.CboKHLX_Click();
        QApplication::processEvents();
        return double(t.nsecsElapsed()) / 1e6;
    };
    double bareType = customerBareLibpq(bare, w.listStatement(consignees, limit));
    double type = typeOnce();
    vtbench::report("filter by type, painted / bare libpq", type, bareType, 1.5);

    const CustomerCondition search{QStringLiteral(" AND d_khzb.ywqc LIKE ?"), {QStringLiteral("%OCEAN%")}};
    const double bareSearch = customerBareLibpq(bare, w.listStatement(search, limit));
    QElapsedTimer st;
    st.start();
    w.Grid1->setMaxRows(0);
    w.ListCustomers(search);
    QApplication::processEvents();
    const double searched = double(st.nsecsElapsed()) / 1e6;
    vtbench::report("search, painted / bare libpq", searched, bareSearch, 1.5);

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
