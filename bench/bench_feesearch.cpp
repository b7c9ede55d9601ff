// The fee search window over 100,000 fees: from the search command to the
// first painted frame (totals included), against the bare query of the same
// rows (run, fetched and read to text) in the same run. Load the fees first
// with bench/generate_fees.sql.
// Server: VT_TEST_PGHOST (socket folder or host), VT_TEST_PGPORT,
// VT_TEST_PGUSER, database VT_BENCH_DB (default demo).
#include "client/core/LoginState.h"
#include "client/fees/frmExpenseSearch.h"
#include "client/grid/GridSelectList.h"
#include "platform/db/Connection.h"
#include "platform/spread/SpreadGrid.h"
#include "ui_frmExpenseSearch.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>

namespace {

QString feeBenchEnv(const char *name, const char *dflt)
{
    const QByteArray v = qgetenv(name);
    return QString::fromLocal8Bit(v.isEmpty() ? QByteArray(dflt) : v);
}

volatile qsizetype feeBenchSink = 0;

struct FeeBenchPaintWatch : QObject {
    bool painted = false;
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::Paint)
            painted = true;
        return false;
    }
};

void feeBenchPainted(vt::spread::SpreadGrid *grid)
{
    FeeBenchPaintWatch w;
    grid->viewport()->installEventFilter(&w);
    grid->viewport()->update();
    for (int i = 0; i < 1000 && !w.painted; ++i)
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    grid->viewport()->removeEventFilter(&w);
}

double feeBenchBare(const QString &sql, int *rows)
{
    QElapsedTimer t;
    t.start();
    QSqlQuery q(vt::core::Db().database());
    q.setForwardOnly(true);
    if (!q.exec(sql)) {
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
    feeBenchSink = chars;
    return double(t.nsecsElapsed()) / 1e6;
}

template <typename F>
double feeBenchBest(F &&f)
{
    double best = 1e18;
    for (int i = 0; i < 3; ++i)
        best = std::min(best, f());
    return best;
}

} // namespace

int main(int argc, char **argv)
{
    QTemporaryDir home;
    qputenv("XDG_DATA_HOME", home.path().toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", home.path().toLocal8Bit());
    QApplication app(argc, argv);
    vt::db::ConnectionParams p;
    p.server = feeBenchEnv("VT_TEST_PGHOST", "/tmp/vtdev/pg") + QLatin1Char(':') + feeBenchEnv("VT_TEST_PGPORT", "5432");
    p.login = feeBenchEnv("VT_TEST_PGUSER", "vantorra");
    p.database = feeBenchEnv("VT_BENCH_DB", "demo");
    vt::core::DbConnection = std::make_unique<vt::db::Connection>();
    if (!vt::core::Db().open(p)) {
        std::fprintf(stderr, "cannot open %s\n", qPrintable(p.describe()));
        return 1;
    }
    vt::core::CurrentUserID = QStringLiteral("ADMIN");
    vt::core::CurrentUserName = QStringLiteral("系统管理员");

    vt::fees::frmExpenseSearch w;
    w.show();
    const QString bareSql = vt::grid::BuildSelectList(QStringLiteral("frmExpenseSearch_Grid1"))
        + QStringLiteral(" FROM vw_expensesearch WHERE bdelflag = 0 ORDER BY consigncode, expenseid");
    int rows = 0;
    const double bare = feeBenchBest([&] { return feeBenchBare(bareSql, &rows); });
    const double search = feeBenchBest([&] {
        QElapsedTimer t;
        t.start();
        w.cmd_s_Click();
        feeBenchPainted(w.ui()->Grid1);
        return double(t.nsecsElapsed()) / 1e6;
    });
    const int listRows = w.ui()->Grid1->MaxRows();
    std::printf("%-22s list %8d rows %8.1f ms   bare query %8d rows %8.1f ms   ratio %.2f (goal <= 1.5)%s\n",
                "fee search, all fees", listRows, search, rows, bare, bare > 0 ? search / bare : 0.0,
                listRows == rows ? "" : "   ROW COUNTS DIFFER");
    std::printf("totals: %s\n", qPrintable(w.ui()->Text1->text()));
    return listRows == rows ? 0 : 5;
}
