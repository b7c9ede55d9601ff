// Opens the sea-export job list of the main window and filters it by state
// and by a search text, each timed to the grid's next painted frame (and to the
// rows being in the grid, before that paint), against
// the bare query of the same rows run, fetched and read on a plain libpq
// connection and through QSqlQuery. Rounds in fresh processes
// (bench/BenchRounds.h). Load the jobs first with
// bench/generate_jobs.sql.
// Server: VT_TEST_PGHOST (socket folder or host), VT_TEST_PGPORT,
// VT_TEST_PGUSER, database VT_BENCH_DB (default demo).
#include "bench/BenchKit.h"
#include "bench/BenchRounds.h"
#include "client/core/LoginSession.h"
#include "client/grid/GridSelectList.h"
#include "client/mainwindow/MDIFrmMain.h"
#include "platform/db/Connection.h"
#include "platform/spread/SpreadGrid.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <algorithm>
#include <cstdio>

namespace {

// The list's statement as the main window builds it for the factory layout.
QString benchStatement(const QString &extra)
{
    return vt::grid::BuildSelectList(QStringLiteral("00210020"))
           + QStringLiteral(" FROM A_WTJH2 INNER JOIN A_GZZB ON A_GZZB.YWLSH = A_WTJH2.YWLSH"
                            " WHERE A_GZZB.SC = 0")
           + extra + QStringLiteral(" AND A_GZZB.YWLX = ? ORDER BY A_GZZB.GZH");
}

int benchFailures = 0;

// Ours and the reference once each, in the order the round asks for.
template <typename A, typename B>
void benchPair(A &&ours, B &&reference, double *o, double *r)
{
    if (vtbench::oursFirst()) {
        *o = ours();
        *r = reference();
    } else {
        *r = reference();
        *o = ours();
    }
}

void benchReport(const char *what, double list, double bareQt, double bareLibpq, int listRows, int bareRows)
{
    const QByteArray a = QByteArray(what) + " / bare libpq";
    const QByteArray b = QByteArray(what) + " / bare QSqlQuery";
    vtbench::report(a.constData(), list, bareLibpq, 1.25);
    vtbench::report(b.constData(), list, bareQt, 1.25);
    if (listRows != bareRows) {
        std::fprintf(stderr, "%s: list %d rows, bare %d\n", what, listRows, bareRows);
        ++benchFailures;
    }
}

} // namespace

int main(int argc, char **argv)
{
    if (!vtbench::isRound())
        return vtbench::runRounds(argc, argv, 9);
    vtbench::BenchApp app(argc, argv);
    if (!vtbench::openBenchDatabase())
        return 1;
    vtbench::BareConnection bare(vtbench::benchConnInfo());
    if (!bare.ok()) {
        std::fprintf(stderr, "bare connection: %s\n", bare.error().constData());
        return 1;
    }
    vtbench::signIn(QStringLiteral("ADMIN"), QStringLiteral("系统管理员"));
    vt::core::editLogin().accountSetName = QStringLiteral("演示帐套");
    const QString type = QStringLiteral("海运出口");
    const QString state = QStringLiteral("已订舱");
    const QString text = QStringLiteral("远航");
    int rows = 0;

    vt::mainwindow::MDIFrmMain w;
    w.resize(1280, 720);
    w.show();
    QApplication::processEvents();
    double o = 0, b = 0;
    // The filter and the search are timed to the next painted frame, which
    // the bare query never draws; the time until the rows are in the grid
    // (before that paint) is printed too, the same work as the reference.
    double filled = 0;
    // Opening the list: the tree's sea-export node, up to the first painted frame.
    const QString allSql = benchStatement(QString());
    benchPair(
        [&] {
            w.selectTreeNode(QStringLiteral("C0101")); // another list first
            QElapsedTimer t;
            t.start();
            w.selectTreeNode(QStringLiteral("C1101"));
            vtbench::waitPainted(w.Grid()->viewport());
            return vtbench::msSince(t);
        },
        [&] { return vtbench::bareLibpq(bare, allSql, {type}); }, &o, &b);
    const double qtAll = vtbench::bareQuery(allSql, {type}, &rows);
    benchReport("open sea-export list", o, qtAll, b, w.Grid()->MaxRows(), rows);

    const QString stateSql = benchStatement(QStringLiteral(" AND A_GZZB.GZHZTMC = ?"));
    benchPair(
        [&] {
            w.ComboState()->setCurrentIndex(0);
            QElapsedTimer t;
            t.start();
            w.ComboState()->setCurrentText(state);
            filled = vtbench::msSince(t);
            vtbench::waitPainted(w.Grid()->viewport());
            return vtbench::msSince(t);
        },
        [&] { return vtbench::bareLibpq(bare, stateSql, {state, type}); }, &o, &b);
    const double qtState = vtbench::bareQuery(stateSql, {state, type}, &rows);
    benchReport("filter by state", o, qtState, b, w.Grid()->MaxRows(), rows);
    vtbench::report("filter by state, rows in the grid / bare QSqlQuery", filled, qtState, 1.25);

    QStringList parts;
    QVariantList values{state};
    for (const char *f : {"A_GZZB.GZH", "A_WTJH2.WTDWMC", "A_WTJH2.XHGMC", "A_WTJH2.MAWB", "A_WTJH2.HAWB"}) {
        parts << QStringLiteral("CAST(%1 AS text) ILIKE ? ESCAPE '\\'").arg(QLatin1String(f));
        values << QStringLiteral("%") + text + QStringLiteral("%");
    }
    values << type;
    const QString searchSql =
        benchStatement(QStringLiteral(" AND A_GZZB.GZHZTMC = ? AND (") + parts.join(QStringLiteral(" OR ")) + QLatin1Char(')'));
    w.txtSearchCondiction()->setText(text);
    benchPair(
        [&] {
            QElapsedTimer t;
            t.start();
            w.searchEnter();
            filled = vtbench::msSince(t);
            vtbench::waitPainted(w.Grid()->viewport());
            return vtbench::msSince(t);
        },
        [&] { return vtbench::bareLibpq(bare, searchSql, values); }, &o, &b);
    const double qtSearch = vtbench::bareQuery(searchSql, values, &rows);
    benchReport("search text + state", o, qtSearch, b, w.Grid()->MaxRows(), rows);
    vtbench::report("search text + state, rows in the grid / bare QSqlQuery", filled, qtSearch, 1.25);

    // VT_BENCH_SHOT=<file.png>: a picture of the window with every job shown.
    const QString shot = vtbench::env("VT_BENCH_SHOT", "");
    if (!shot.isEmpty()) {
        w.txtSearchCondiction()->clear();
        w.ComboState()->setCurrentIndex(0);
        w.resize(1400, 860);
        w.show();
        for (int i = 0; i < 20; ++i)
            QApplication::processEvents();
        if (!w.grab().save(shot))
            std::fprintf(stderr, "cannot write %s\n", qPrintable(shot));
    }
    return benchFailures == 0 ? 0 : 5;
}
