// The monthly volume statistics over 100,000 jobs: from the run command to
// the first page painted in the viewer, against the bare query of the same
// totals (the layout's own query, its values bound, run and read to text).
// Load the jobs first with bench/generate_jobs.sql; the layouts are the
// shipped ones beside the program (Print/统计报表).
// Server: VT_TEST_PGHOST (socket folder or host), VT_TEST_PGPORT,
// VT_TEST_PGUSER, database VT_BENCH_DB (default demo).
#include "client/core/LoginState.h"
#include "client/core/Rights.h"
#include "client/reports/frmStatistics.h"
#include "platform/db/Connection.h"
#include "platform/report/LayoutXml.h"
#include "platform/report/ReportViewer.h"
#include "platform/report/RowSource.h"
#include "ui_frmStatistics.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>

namespace {

QString statBenchEnv(const char *name, const char *dflt)
{
    const QByteArray v = qgetenv(name);
    return QString::fromLocal8Bit(v.isEmpty() ? QByteArray(dflt) : v);
}

volatile qsizetype statBenchSink = 0;

struct StatBenchPaintWatch : QObject {
    bool painted = false;
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::Paint)
            painted = true;
        return false;
    }
};

void statBenchPainted(QWidget *viewer)
{
    StatBenchPaintWatch w;
    const auto children = viewer->findChildren<QWidget *>();
    for (QWidget *c : children)
        c->installEventFilter(&w);
    viewer->update();
    for (QWidget *c : children)
        c->update();
    for (int i = 0; i < 1000 && !w.painted; ++i)
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    for (QWidget *c : children)
        c->removeEventFilter(&w);
}

double statBenchBare(const QString &sql, const QVariantList &values, int *rows)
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
    statBenchSink = chars;
    return double(t.nsecsElapsed()) / 1e6;
}

template <typename F>
double statBenchBest(F &&f)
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
    p.server = statBenchEnv("VT_TEST_PGHOST", "/tmp/vtdev/pg") + QLatin1Char(':') + statBenchEnv("VT_TEST_PGPORT", "5432");
    p.login = statBenchEnv("VT_TEST_PGUSER", "vantorra");
    p.database = statBenchEnv("VT_BENCH_DB", "demo");
    vt::core::DbConnection = std::make_unique<vt::db::Connection>();
    if (!vt::core::Db().open(p)) {
        std::fprintf(stderr, "cannot open %s\n", qPrintable(p.describe()));
        return 1;
    }
    vt::core::CurrentUserID = QStringLiteral("ADMIN");
    vt::core::CurrentUserName = QStringLiteral("系统管理员");
    vt::core::ResetRightsCache();

    vt::reports::frmStatistics w(vt::reports::StatKind::Volume);
    w.show();
    auto *f = w.form();
    f->CboDL->setCurrentText(QStringLiteral("全部"));
    w.CboDL_Click();
    f->cboFA->setCurrentText(QStringLiteral("月度业务量统计表"));
    w.cboFA_Click();
    f->cboReportType->setCurrentIndex(4);
    w.cboReportType_Click();
    f->dtStart->setDate(QDate(2025, 1, 1));
    f->dtEnd->setDate(QDate(2026, 12, 31));

    vt::report::Layout layout;
    QString why;
    if (!vt::report::loadLayoutFile(QDir(w.SchemeFolder).filePath(QStringLiteral("月度业务量统计表.rpx")), &layout, &why)) {
        std::fprintf(stderr, "%s\n", qPrintable(why));
        return 1;
    }
    vt::report::QueryParameters params;
    for (int i = 0; i < 20; ++i)
        params.insert(QStringLiteral("CS_%1").arg(i), QString());
    params[QStringLiteral("CS_0")] = QStringLiteral("2025-01-01");
    params[QStringLiteral("CS_1")] = QStringLiteral("2026-12-31");
    params[QStringLiteral("CS_10")] = QStringLiteral("从2025-01-01到2026-12-31");
    params[QStringLiteral("CS_19")] = QStringLiteral("全部");
    params[QStringLiteral("ZBR")] = QStringLiteral("ADMIN");
    QVariantList values;
    const QString bareSql = vt::report::bindRequestParameters(layout.source, params, &values);

    int rows = 0;
    const double bare = statBenchBest([&] { return statBenchBare(bareSql, values, &rows); });
    bool ok = true;
    const double run = statBenchBest([&] {
        QElapsedTimer t;
        t.start();
        ok = w.Command1_Click() && ok;
        statBenchPainted(f->arv);
        return double(t.nsecsElapsed()) / 1e6;
    });
    if (!ok) {
        std::fprintf(stderr, "the run failed\n");
        return 2;
    }
    std::printf("%-28s first page %8.1f ms   bare query %4d rows %8.1f ms   ratio %.2f (goal <= 2)\n",
                "monthly volume, all jobs", run, rows, bare, bare > 0 ? run / bare : 0.0);
    return 0;
}
