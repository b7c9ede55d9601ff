// Opens the customer list over 20,000 customers (timed to the first paint
// of the shown window): first as the first window of its kind in a process
// warmed only by the main window, then again; filters it by type and
// searches it, each against a warm read of the window's own statement on a
// plain libpq connection (and, for the opening, through QSqlQuery too). Rounds in
// fresh processes (bench/BenchRounds.h). Load the customers first with
// bench/generate_customers.sql.
// Server: VT_TEST_PGHOST (socket folder or host), VT_TEST_PGPORT,
// VT_TEST_PGUSER, database VT_BENCH_DB (default demo). VT_BENCH_USER picks
// the user (default ADMIN, who sees every customer).
#include "bench/BenchKit.h"
#include "bench/BenchRounds.h"
#include "client/basedata/FrmActor.h"
#include "client/basedata/FrmKHLL.h"
#include "client/core/Rights.h"
#include "client/mainwindow/MDIFrmMain.h"
#include "platform/spread/SpreadGrid.h"

#include <QApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <cstdio>
#include <optional>

namespace {

// The customer window on customer code, from building it to its first paint.
double actorOpen(const QString &code)
{
    QElapsedTimer t;
    t.start();
    vt::basedata::FrmActor a;
    a.SKHBM = code;
    a.start();
    a.resize(1280, 720);
    a.show();
    vtbench::waitPainted(&a);
    return vtbench::msSince(t);
}

// The program's main window shown and painted, its first events done: the
// process warmed as a session's is before a clerk opens a window.
void showMainWindow(vt::mainwindow::MDIFrmMain &mainWindow)
{
    vt::core::editLogin().accountSetName = QStringLiteral("演示帐套");
    mainWindow.resize(1280, 720);
    mainWindow.show();
    vtbench::waitPainted(&mainWindow, true);
    for (int i = 0; i < 20; ++i)
        QApplication::processEvents();
}

// One run of a program of this folder started fresh with env set; its
// "@@" line's figures, empty when it failed.
QList<double> freshRun(const QString &program, const QString &env, const QString &value = QStringLiteral("1"))
{
    QProcess p;
    QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
    e.insert(QStringLiteral("VT_BENCH_ROUND"), QString::number(vtbench::roundNumber()));
    if (!env.isEmpty())
        e.insert(env, value);
    p.setProcessEnvironment(e);
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.start(QCoreApplication::applicationDirPath() + u'/' + program, {});
    if (!p.waitForFinished(120000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return {};
    for (const QByteArray &line : p.readAllStandardOutput().split('\n'))
        if (const QList<QByteArray> f = line.split('\t'); f.size() == 5 && f[0] == "@@")
            return {f[2].toDouble(), f[3].toDouble()};
    return {};
}

} // namespace

int main(int argc, char **argv)
{
    if (!vtbench::isRound())
        return vtbench::runRounds(argc, argv, 9);
    vtbench::BenchApp app(argc, argv);
    if (!vtbench::openBenchDatabase())
        return 1;
    const QString user = vtbench::env("VT_BENCH_USER", "ADMIN");
    vtbench::signIn(user, user);
    const int customers = vt::core::Db().scalar(QStringLiteral("SELECT count(*) FROM d_khzb")).toInt();
    if (customers < 20000)
        std::fprintf(stderr, "only %d customers: load bench/generate_customers.sql first\n", customers);
    if (vtbench::roundNumber() == 0) {
        const QByteArray n = QStringLiteral("user %1, %2 customers, right B: %3")
                                 .arg(vt::core::login().userId)
                                 .arg(customers)
                                 .arg(vt::core::HasCmdRight(QStringLiteral("00020005"), QStringLiteral("B"))
                                          ? QStringLiteral("yes") : QStringLiteral("no"))
                                 .toUtf8();
        vtbench::note(n.constData());
    }

    // VT_BENCH_COLD_ACTOR: a process's first customer window, after the main
    // window and nothing else; "bare": the first window the process shows
    // (cold, as the plain program's first form is).
    if (qEnvironmentVariableIsSet("VT_BENCH_COLD_ACTOR")) {
        std::optional<vt::mainwindow::MDIFrmMain> mainWindow;
        if (qEnvironmentVariable("VT_BENCH_COLD_ACTOR") != u"bare")
            showMainWindow(mainWindow.emplace());
        const double cold = vtbench::firstProfiled([] { return actorOpen(QStringLiteral("BK000003")); });
        std::printf("@@\tcold customer window\t%.6f\t%.6f\t1.5\n", cold, cold);
        return 0;
    }

    using vt::basedata::CustomerCondition;
    using vt::basedata::FrmKHLL;
    const int limit = 100000;
    int rows = 0;
    vtbench::BareConnection bare(vtbench::benchConnInfo());
    if (!bare.ok()) {
        std::fprintf(stderr, "bare connection: %s\n", bare.error().constData());
        return 1;
    }
    // The process is warmed as the program's main window warms it, nothing
    // more: the customer list is then the first window of its kind, as a
    // clerk opens it from the main window. The server's cache is warmed by
    // a read of the customer table first.
    vt::mainwindow::MDIFrmMain mainWindow;
    showMainWindow(mainWindow);
    vtbench::bareLibpq(bare, QStringLiteral("SELECT * FROM d_khzb"), {});
    // Ours: from building the window to its first paint with the list shown.
    int listed = 0;
    double built = 0, loaded = 0;
    const auto openOnce = [&] {
        QElapsedTimer t;
        t.start();
        FrmKHLL w;
        built = vtbench::msSince(t);
        w.Text2->setText(QString::number(limit));
        w.start();
        loaded = vtbench::msSince(t);
        w.resize(1280, 720);
        w.show();
        vtbench::waitPainted(w.Grid1->viewport());
        listed = w.Grid1->MaxRows();
        return vtbench::msSince(t);
    };
    const double firstOpen = openOnce();
    // VT_BENCH_PROFILE=first: the first open alone, for a profiler.
    if (vtbench::env("VT_BENCH_PROFILE", "") == QLatin1String("first"))
        return 0;
    const double firstBuilt = built, firstLoaded = loaded;
    FrmKHLL probe;
    const CustomerCondition live{QStringLiteral(" AND d_khzb.sc = 0"), {}};
    const CustomerCondition openSt = probe.listStatement(live, limit);
    // The reference is warm: its statement read once before.
    vtbench::bareLibpq(bare, openSt.sql, openSt.values);
    double bareQt = 0;
    const auto open = vtbench::oursAndReference(openOnce, [&] {
        const double bareOpen = vtbench::bareLibpq(bare, openSt.sql, openSt.values);
        bareQt = vtbench::bareQuery(openSt.sql, openSt.values, &rows);
        return bareOpen;
    });
    if (vtbench::roundNumber() == 0) {
        const QByteArray n = QStringLiteral("%1 customers listed; first open: window built %2 ms, list loaded %3 ms, painted %4 ms;"
                                            " the last again: %5, %6, %7 ms")
                                 .arg(listed)
                                 .arg(firstBuilt, 0, 'f', 1)
                                 .arg(firstLoaded - firstBuilt, 0, 'f', 1)
                                 .arg(firstOpen - firstLoaded, 0, 'f', 1)
                                 .arg(built, 0, 'f', 1)
                                 .arg(loaded - built, 0, 'f', 1)
                                 .arg(open.ours - loaded, 0, 'f', 1)
                                 .toUtf8();
        vtbench::note(n.constData());
    }
    vtbench::report("first customer list of the process / bare libpq", firstOpen, open.reference, 1.5);
    vtbench::report("  first customer list / the same opened again", firstOpen, open.ours, 1.5);
    vtbench::report("open customer list again, painted / bare libpq", open.ours, open.reference, 1.5);
    vtbench::report("open customer list, painted / bare QSqlQuery", open.ours, bareQt, 1.5);

    FrmKHLL w;
    w.Text2->setText(QString::number(limit));
    w.start();
    w.resize(1280, 720);
    w.show();
    vtbench::waitPainted(w.Grid1->viewport());
    const CustomerCondition consignees{live.sql + QStringLiteral(" AND d_khzb.chkshr = 1"), {}};
    const auto typeOnce = [&] {
        QElapsedTimer t;
        t.start();
        w.CboKHLX->setCurrentIndex(2);
        w.CboKHLX_Click();
        vtbench::waitPainted(w.Grid1->viewport());
        return vtbench::msSince(t);
    };
    const CustomerCondition typeSt = w.listStatement(consignees, limit);
    vtbench::bareLibpq(bare, typeSt.sql, typeSt.values);
    const auto type =
        vtbench::oursAndReference(typeOnce, [&] { return vtbench::bareLibpq(bare, typeSt.sql, typeSt.values); });
    vtbench::report("filter by type, painted / bare libpq", type.ours, type.reference, 1.5);

    const CustomerCondition search{QStringLiteral(" AND d_khzb.ywqc LIKE ?"), {QStringLiteral("%OCEAN%")}};
    const CustomerCondition searchSt = w.listStatement(search, limit);
    vtbench::bareLibpq(bare, searchSt.sql, searchSt.values);
    const auto searchOnce = [&] {
        QElapsedTimer st;
        st.start();
        w.Grid1->setMaxRows(0);
        w.ListCustomers(search);
        vtbench::waitPainted(w.Grid1->viewport());
        return vtbench::msSince(st);
    };
    const auto searched =
        vtbench::oursAndReference(searchOnce, [&] { return vtbench::bareLibpq(bare, searchSt.sql, searchSt.values); });
    vtbench::report("search, painted / bare libpq", searched.ours, searched.reference, 1.5);

    // The customer window (one customer's page), opened from the list as a
    // clerk does: its first open in the process, then the window opened again
    // on another customer, each a customer not shown before. The two are
    // apart for a profiler: --toggle-collect='*firstProfiled*' or
    // '*secondProfiled*'.
    // The list's own repaints after its search are done first: they are not
    // the customer window's.
    for (int i = 0; i < 20; ++i)
        QApplication::processEvents();
    const double firstActor = vtbench::firstProfiled([&] { return actorOpen(QStringLiteral("BK000001")); });
    const double actorAgain = vtbench::secondProfiled([&] { return actorOpen(QStringLiteral("BK000002")); });
    vtbench::report("first customer window / the same on another customer", firstActor, actorAgain, 1.5);
    // The customer window cold against cold: a fresh process of ours whose
    // first window it is, against the first form of a plain Qt program
    // started fresh that builds the same form from its .ui file
    // (bin/bench_actorform); then each after a window of its own painted
    // first (ours the main window, as a clerk opens it; the plain program a
    // plain window of the same size), so that Qt's first use of fonts and
    // style is in neither clock. The four take turns. Warm against warm:
    // ours opened again (above) and the plain program's form built again.
    {
        struct Side {
            QString program, env, value;
            QList<double> figures;
        } sides[] = {{QStringLiteral("bench_customerlist"), QStringLiteral("VT_BENCH_COLD_ACTOR"), QStringLiteral("bare"), {}},
                     {QStringLiteral("bench_actorform"), {}, {}, {}},
                     {QStringLiteral("bench_customerlist"), QStringLiteral("VT_BENCH_COLD_ACTOR"), QStringLiteral("1"), {}},
                     {QStringLiteral("bench_actorform"), QStringLiteral("VT_BENCH_WINDOW_FIRST"), QStringLiteral("1"), {}}};
        for (int i = 0; i < 4; ++i) {
            Side &s = sides[vtbench::oursFirst() ? i : 3 - i];
            s.figures = freshRun(s.program, s.env, s.value);
            if (s.figures.size() != 2) {
                std::fprintf(stderr, "%s (%s) failed\n", qPrintable(s.program), qPrintable(s.env));
                return 1;
            }
        }
        vtbench::report("first customer window, the process's first window / a plain Qt program's first form, cold",
                        sides[0].figures[0], sides[1].figures[0], 1.5);
        vtbench::report("first customer window after the main window / the plain form after a plain window", sides[2].figures[0],
                        sides[3].figures[0], 1.5);
        vtbench::report("customer window again / the plain program's form again, warm", actorAgain, sides[1].figures[1], 1.5);
        vtbench::report("  first customer window after the list / a plain Qt program's first form", firstActor,
                        sides[1].figures[0], 1.5);
    }

    // VT_BENCH_SHOT=<file.png>: pictures of the customer window with the
    // customer VT_BENCH_SHOT_CODE (default WT001) and of the list.
    const QString shot = vtbench::env("VT_BENCH_SHOT", "");
    if (!shot.isEmpty()) {
        vt::basedata::FrmActor a;
        a.SKHBM = vtbench::env("VT_BENCH_SHOT_CODE", "WT001");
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
