// The bill search over 20,000 bills and the bill fee picker over 100,000
// fees: from the search command to the first painted frame, against the
// bare query of the same rows (run, fetched and read to text) in the same
// run. Load the rows first with bench/generate_fees.sql, then
// bench/generate_bills.sql.
// Server: VT_TEST_PGHOST (socket folder or host), VT_TEST_PGPORT,
// VT_TEST_PGUSER, database VT_BENCH_DB (default demo).
#include "client/core/LoginState.h"
#include "client/grid/GridSelectList.h"
#include "client/settlement/AccountPickers.h"
#include "platform/db/Connection.h"
#include "platform/spread/SpreadGrid.h"
#include "ui_frmAccSelect1.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>

namespace {

QString billBenchEnv(const char *name, const char *dflt)
{
    const QByteArray v = qgetenv(name);
    return QString::fromLocal8Bit(v.isEmpty() ? QByteArray(dflt) : v);
}

volatile qsizetype billBenchSink = 0;

struct BillBenchPaintWatch : QObject {
    bool painted = false;
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::Paint)
            painted = true;
        return false;
    }
};

void billBenchPainted(vt::spread::SpreadGrid *grid)
{
    BillBenchPaintWatch w;
    grid->viewport()->installEventFilter(&w);
    grid->viewport()->update();
    for (int i = 0; i < 1000 && !w.painted; ++i)
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    grid->viewport()->removeEventFilter(&w);
}

double billBenchBare(const QString &sql, const QVariantList &values, int *rows)
{
    QElapsedTimer t;
    t.start();
    QSqlQuery q(vt::core::Db().database());
    q.setForwardOnly(true);
    q.prepare(sql);
    for (int i = 0; i < values.size(); ++i)
        q.bindValue(i, values.at(i));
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
    billBenchSink = chars;
    return double(t.nsecsElapsed()) / 1e6;
}

template <typename F>
double billBenchBest(F &&f)
{
    double best = 1e18;
    for (int i = 0; i < 3; ++i)
        best = std::min(best, f());
    return best;
}

bool billBenchReport(const char *what, int listRows, double list, int bareRows, double bare)
{
    std::printf("%-28s list %8d rows %8.1f ms   bare query %8d rows %8.1f ms   ratio %.2f (goal <= 1.5)%s\n", what,
                listRows, list, bareRows, bare, bare > 0 ? list / bare : 0.0,
                listRows == bareRows ? "" : "   ROW COUNTS DIFFER");
    return listRows == bareRows;
}

} // namespace

int main(int argc, char **argv)
{
    QTemporaryDir home;
    qputenv("XDG_DATA_HOME", home.path().toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", home.path().toLocal8Bit());
    QApplication app(argc, argv);
    vt::db::ConnectionParams p;
    p.server = billBenchEnv("VT_TEST_PGHOST", "/tmp/vtdev/pg") + QLatin1Char(':') + billBenchEnv("VT_TEST_PGPORT", "5432");
    p.login = billBenchEnv("VT_TEST_PGUSER", "vantorra");
    p.database = billBenchEnv("VT_BENCH_DB", "demo");
    vt::core::DbConnection = std::make_unique<vt::db::Connection>();
    if (!vt::core::Db().open(p)) {
        std::fprintf(stderr, "cannot open %s\n", qPrintable(p.describe()));
        return 1;
    }
    vt::core::CurrentUserID = QStringLiteral("ADMIN");
    vt::core::CurrentUserName = QStringLiteral("系统管理员");
    bool same = true;

    // The bill search with no condition: every live bill.
    {
        vt::spread::SpreadGrid list;
        list.resize(1200, 600);
        list.show();
        vt::settlement::FrmAccountSearch w(&list);
        const QString bareSql = vt::settlement::FrmAccountSearch::selectList()
                                + QStringLiteral(" FROM vw_account1 WHERE delflag = ? ORDER BY accountid");
        int rows = 0;
        const double bare = billBenchBest([&] { return billBenchBare(bareSql, {0}, &rows); });
        const double search = billBenchBest([&] {
            QElapsedTimer t;
            t.start();
            w.Search();
            billBenchPainted(&list);
            return double(t.nsecsElapsed()) / 1e6;
        });
        same = billBenchReport("bill search, live bills", list.MaxRows(), search, rows, bare) && same;
    }
    // The fee picker with no condition: every audited live fee.
    {
        vt::settlement::frmAccSelect1 w;
        w.show();
        const QString bareSql = vt::grid::BuildSelectList(vt::settlement::kFeePickerLayout)
                                + QStringLiteral(" FROM vw_accselectfee") + vt::settlement::frmAccSelect1::fixedCondition();
        int rows = 0;
        const double bare = billBenchBest([&] { return billBenchBare(bareSql, {}, &rows); });
        const double search = billBenchBest([&] {
            QElapsedTimer t;
            t.start();
            w.Cmd_S_Click();
            billBenchPainted(w.ui()->Grid1);
            return double(t.nsecsElapsed()) / 1e6;
        });
        same = billBenchReport("fee picker, all fees", w.ui()->Grid1->MaxRows(), search, rows, bare) && same;
    }
    return same ? 0 : 5;
}
