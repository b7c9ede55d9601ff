// The air rate list over 50,000 rates: from the search command to the first
// painted frame, against the bare query of the same rows (run, fetched and
// read to text) in the same run. The list shows at most 32767 rows (its
// row-limit box holds a 16-bit number), so both ask for that many. Load the
// rates first with bench/generate_rates.sql.
// Server: VT_TEST_PGHOST (socket folder or host), VT_TEST_PGPORT,
// VT_TEST_PGUSER, database VT_BENCH_DB (default demo).
#include "client/core/LoginState.h"
#include "client/rates/RateSearchFrame.h"
#include "client/rates/frmPrice.h"
#include "platform/db/Connection.h"
#include "platform/spread/SpreadGrid.h"
#include "ui_frmPrice.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>

namespace {

QString rateBenchEnv(const char *name, const char *dflt)
{
    const QByteArray v = qgetenv(name);
    return QString::fromLocal8Bit(v.isEmpty() ? QByteArray(dflt) : v);
}

volatile qsizetype rateBenchSink = 0;

struct RateBenchPaintWatch : QObject {
    bool painted = false;
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::Paint)
            painted = true;
        return false;
    }
};

void rateBenchPainted(vt::spread::SpreadGrid *grid)
{
    RateBenchPaintWatch w;
    grid->viewport()->installEventFilter(&w);
    grid->viewport()->update();
    for (int i = 0; i < 1000 && !w.painted; ++i)
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    grid->viewport()->removeEventFilter(&w);
}

double rateBenchBare(const QString &sql, const QVariantList &values, int *rows)
{
    QElapsedTimer t;
    t.start();
    QSqlQuery q(vt::core::Db().database());
    q.setForwardOnly(true);
    q.prepare(sql);
    for (const QVariant &v : values)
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
    rateBenchSink = chars;
    return double(t.nsecsElapsed()) / 1e6;
}

template <typename F>
double rateBenchBest(F &&f)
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
    p.server = rateBenchEnv("VT_TEST_PGHOST", "/tmp/vtdev/pg") + QLatin1Char(':') + rateBenchEnv("VT_TEST_PGPORT", "5432");
    p.login = rateBenchEnv("VT_TEST_PGUSER", "vantorra");
    p.database = rateBenchEnv("VT_BENCH_DB", "demo");
    vt::core::DbConnection = std::make_unique<vt::db::Connection>();
    if (!vt::core::Db().open(p)) {
        std::fprintf(stderr, "cannot open %s\n", qPrintable(p.describe()));
        return 1;
    }
    vt::core::CurrentUserID = QStringLiteral("ADMIN");
    vt::core::CurrentUserName = QStringLiteral("系统管理员");

    const int limit = 32767;
    vt::rates::frmPrice w;
    w.resize(1180, 660);
    w.show();
    w.form()->Text1->setText(QString::number(limit));

    // The statement the search runs, with the frame's conditions as set.
    vt::rates::RateCondition c;
    QString why;
    vt::rates::BuildRateListCondition(w.searchFrame()->fields(), c, why);
    vt::grid::ListLoader loader(vt::rates::RateListDefinition(limit));
    QString sql;
    QVariantList values;
    loader.buildStatement({QString(), QString(), {c.text, c.params}}, &sql, &values);

    int rows = 0;
    const double bare = rateBenchBest([&] { return rateBenchBare(sql, values, &rows); });
    const double search = rateBenchBest([&] {
        QElapsedTimer t;
        t.start();
        w.CmdFind();
        rateBenchPainted(w.g1());
        return double(t.nsecsElapsed()) / 1e6;
    });
    const int listRows = w.g1()->MaxRows();
    const qint64 live = vt::core::Db().scalar(QStringLiteral("SELECT count(*) FROM e_dj WHERE yx = 1")).toLongLong();
    std::printf("%-22s list %8d rows %8.1f ms   bare query %8d rows %8.1f ms   ratio %.2f (goal <= 1.5)%s\n",
                "rate list search", listRows, search, rows, bare, bare > 0 ? search / bare : 0.0,
                listRows == rows ? "" : "   ROW COUNTS DIFFER");
    std::printf("live rates in the table: %lld\n", live);
    return listRows == rows ? 0 : 5;
}
