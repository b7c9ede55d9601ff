// The monthly volume statistics over 100,000 jobs: from the run command to
// the first page painted in the viewer, the first run in a fresh process,
// against the bare query of the same totals (the layout's own query, its
// values bound, run and read to text). Rounds in fresh processes, ours and
// the reference taking turns first, min and median (VT_BENCH_ROUNDS,
// default 5).
// Load the jobs first with bench/generate_jobs.sql; the layouts are the
// shipped ones beside the program (Print/统计报表).
// Server: VT_TEST_PGHOST (socket folder or host), VT_TEST_PGPORT,
// VT_TEST_PGUSER, database VT_BENCH_DB (default demo).
#include "bench/BenchKit.h"
#include "bench/BenchRounds.h"
#include "client/core/Rights.h"
#include "client/reports/frmStatistics.h"
#include "platform/report/LayoutXml.h"
#include "platform/report/ReportViewer.h"
#include "platform/report/RowSource.h"
#include "ui_frmStatistics.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <cstdio>

int main(int argc, char **argv)
{
    if (!vtbench::isRound())
        return vtbench::runRounds(argc, argv, 5);
    vtbench::BenchApp app(argc, argv);
    if (!vtbench::openAsAdmin())
        return 1;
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
    bool ok = true;
    const auto m = vtbench::oursAndReference(
        [&] {
            QElapsedTimer t;
            t.start();
            ok = w.Command1_Click() && ok;
            vtbench::waitPainted(f->arv, true);
            return vtbench::msSince(t);
        },
        [&] { return vtbench::bareQuery(bareSql, values, &rows); }, [&] { return ok; });
    if (!m.ok) {
        std::fprintf(stderr, "the run failed\n");
        return 2;
    }
    vtbench::report("monthly volume, all jobs, first run", m.ours, m.reference, 2.0);
    return 0;
}
