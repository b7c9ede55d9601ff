// Opening the job fee window of a job with 200 fees (both lists loaded,
// other fees coloured, bills list, row buttons, first frame painted)
// against a warm libpq read of the window's own two list statements, taken
// from the connection's trace, and against bin/bench_jobfeesform, a plain
// Qt program with no project code started fresh that builds the same form
// from its .ui file, reads the window's three list statements, fills its
// three grids with the same captions and widths, shows and paints it (its
// first form and a second). Rounds in fresh processes, ours and the
// reference interleaved (VT_BENCH_ROUNDS, default 5). The job BENCHJF200
// and its fees are made on first use.
// Server: VT_TEST_PGHOST (socket folder or host), VT_TEST_PGPORT,
// VT_TEST_PGUSER, database VT_BENCH_DB (default demo).
#include "bench/BenchKit.h"
#include "bench/BenchRounds.h"
#include "client/fees/frmFeeYw.h"
#include "client/grid/GridSelectList.h"
#include "platform/spread/SpreadGrid.h"
#include "ui_frmFeeYw.h"

#include <QApplication>
#include <QDataStream>
#include <QElapsedTimer>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>

namespace {

const QString kJob = QStringLiteral("BENCHJF200");

bool jfMakeJob()
{
    return vtbench::ensureJob(
        kJob, 200,
        QStringLiteral("INSERT INTO bus_expense (expenseid, consigncode, consignid, balanceunitid, balanceunitname,"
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
    if (!vtbench::isRound())
        return vtbench::runRounds(argc, argv, 5, true);
    vtbench::BenchApp app(argc, argv);
    if (!vtbench::openAsAdmin())
        return 1;
    if (!jfMakeJob())
        return 1;
    vtbench::BareConnection bare(vtbench::benchConnInfo());
    if (!bare.ok()) {
        std::fprintf(stderr, "bare connection: %s\n", bare.error().constData());
        return 1;
    }
    vt::fees::editFeeAccount().context.ConsignCode = kJob;
    const auto openWindow = [&](int *listed) {
        QElapsedTimer t;
        t.start();
        vt::fees::frmFeeYw w;
        w.start();
        w.show();
        vtbench::waitPainted(&w);
        const double ms = vtbench::msSince(t);
        *listed = w.Grid1()->MaxRows() + w.Grid2()->MaxRows();
        return ms;
    };
    int listed = 0;
    // The first window of the process, before anything else opened one;
    // the first and the later opens apart for a profiler
    // (--toggle-collect='*firstProfiled*' or '*secondProfiled*').
    const double first = vtbench::firstProfiled([&] { return openWindow(&listed); });
    // VT_BENCH_PROFILE=first: the first open alone, for a profiler.
    if (vtbench::env("VT_BENCH_PROFILE", "") == QLatin1String("first"))
        return 0;
    // The window's two list statements, as it sent them, are the reference.
    vtbench::TracedAction action(bare);
    action.learn([&] {
        vt::fees::frmFeeYw w;
        w.start();
    });
    const QByteArray from = vt::fees::JobFeeListStatement(kJob, 0).from.trimmed().toUtf8();
    if (!action.keepOnly([&](const vtbench::TracedStatement &s) { return s.text.contains(from); })
        || action.reads().size() != 2) {
        std::fprintf(stderr, "the window's two list statements were not found (%d)\n", int(action.reads().size()));
        return 1;
    }
    const auto m = vtbench::oursAndReference([&] { return vtbench::secondProfiled([&] { return openWindow(&listed); }); },
                                             [&] { return action.reference(); });
    vtbench::report("job fee window, 200 fees, first in process", first, m.reference, 2.0);
    vtbench::report("job fee window, 200 fees, again", m.ours, m.reference, 2.0);
    // The plain Qt program with the same form and the same three lists.
    {
        vtbench::TracedAction bills(bare);
        bills.learn([&] {
            vt::fees::frmFeeYw w;
            w.start();
        });
        if (!bills.keepOnly([](const vtbench::TracedStatement &s) { return s.text.contains("vw_feeyw_account"); })
            || bills.reads().size() != 1) {
            std::fprintf(stderr, "the window's bill list statement was not found\n");
            return 1;
        }
        vt::fees::frmFeeYw w;
        w.start();
        w.show();
        vtbench::waitPainted(&w);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("jobfees.lists"));
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly))
            return 1;
        QDataStream out(&f);
        out << w.size();
        const auto list = [&](const vtbench::TracedStatement &read, QTableView *grid) {
            QStringList captions;
            QList<int> widths;
            for (int c = 0; c < grid->model()->columnCount(); ++c) {
                captions << grid->model()->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
                widths << (grid->isColumnHidden(c) ? 0 : grid->columnWidth(c));
            }
            out << vtbench::plainStatements({read}) << captions << widths;
        };
        list(action.reads()[0], w.Grid1());
        list(action.reads()[1], w.Grid2());
        list(bills.reads()[0], w.ui()->grdAccount);
        f.close();
        QProcess p;
        p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p.start(QCoreApplication::applicationDirPath() + QStringLiteral("/bench_jobfeesform"),
                {path, QString::fromUtf8(vtbench::benchConnInfo())});
        QMap<QByteArray, double> form;
        if (p.waitForFinished(120000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0)
            for (const QByteArray &line : p.readAllStandardOutput().split('\n')) {
                const QList<QByteArray> parts = line.split(' ');
                if (parts.size() == 2)
                    form.insert(parts[0], parts[1].toDouble());
            }
        if (form.size() != 2) {
            std::fprintf(stderr, "bench_jobfeesform failed\n");
            return 1;
        }
        vtbench::report("  first / plain Qt program, same form and lists, its first", first, form["first"], 1.5);
        vtbench::report("  again / the plain Qt program's second", m.ours, form["again"], 1.5);
    }
    // The floor under the window: the same form built, shown and painted
    // with nothing read (no rights, no lists).
    const auto formOnly = [] {
        QElapsedTimer t;
        t.start();
        vt::fees::frmFeeYw w;
        w.show();
        vtbench::waitPainted(&w);
        return vtbench::msSince(t);
    };
    const auto floor = vtbench::oursAndReference(formOnly, [&] { return action.reference(); });
    vtbench::report("  the same form with nothing read", floor.ours, floor.reference);
    // VT_BENCH_PROFILE=n: n more opens, for a profiler.
    for (int i = 0; i < vtbench::env("VT_BENCH_PROFILE", "0").toInt(); ++i)
        std::fprintf(stderr, "open %d: %.2f ms\n", i + 1, openWindow(&listed));
    return listed == 200 ? 0 : 5;
}
