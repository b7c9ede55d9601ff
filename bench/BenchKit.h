#pragma once
// What the window benchmarks share: the server from the environment, a
// settings folder of their own, the bare query they compare with (run,
// fetched and every value read to text, as a grid fill would), the wait for
// a widget's next painted frame, ours and the reference timed in the round's
// order, the best of a few timings and the line a list's figure is printed on.
//
//   vtbench::BenchApp app(argc, argv);          // own settings, then the application
//   if (!vtbench::openAsAdmin()) return 1;
//   const double bare = vtbench::best(3, [&] { return vtbench::bareQuery(sql, values, &rows); });
//   const auto m = vtbench::oursAndReference([&] { return oursMs(); }, [&] { return action.reference(); });
#include "bench/BenchBareGrid.h"
#include "bench/BenchPlain.h"
#include "bench/BenchRounds.h"
#include "bench/BenchTrace.h"
#include "client/core/LoginSession.h"
#include "platform/db/Connection.h"
#include "platform/db/PlannerOptions.h"
#include "platform/db/RowReader.h"

#include <QApplication>
#include <QDataStream>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QTableView>
#include <QEvent>
#include <QSqlQuery>
#include <QList>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QWidget>
#include <algorithm>
#include <cstdio>
#include <string_view>
#include <memory>
#include <sys/resource.h>
#include <utility>

// Bare runs plan with the program's settings.
static_assert(std::string_view(vtbench::kBarePlannerOptions) == std::string_view(vt::db::kPlannerOptions));

namespace vtbench {

inline QString env(const char *name, const char *dflt)
{
    const QByteArray v = qgetenv(name);
    return QString::fromLocal8Bit(v.isEmpty() ? QByteArray(dflt) : v);
}

// The sizes a bench runs: VT_BENCH_SIZES (comma-separated) or the default list.
inline QList<int> benchSizes(const char *dflt)
{
    QList<int> sizes;
    for (const QString &n : env("VT_BENCH_SIZES", dflt).split(u',', Qt::SkipEmptyParts))
        sizes << n.trimmed().toInt();
    return sizes;
}

// Local files (grid layouts, settings) go to a folder thrown away at the
// end, or to the run's kept folder (bench/BenchRounds.h) when the round has one.
inline void useOwnSettings(const QTemporaryDir &home)
{
    const QByteArray path = keptHome() ? qgetenv("VT_BENCH_KEPT_HOME") : home.path().toLocal8Bit();
    qputenv("XDG_DATA_HOME", path);
    qputenv("XDG_CONFIG_HOME", path);
}

// The application object of a window bench, made after its local files were
// sent to a folder of its own (the base is built first).
struct OwnSettings {
    QTemporaryDir home;
    OwnSettings() { useOwnSettings(home); }
};
class BenchApp : OwnSettings
{
public:
    BenchApp(int &argc, char **argv) : m_app(argc, argv) {}

private:
    QApplication m_app;
};

// Server: VT_TEST_PGHOST (socket folder or host), VT_TEST_PGPORT,
// VT_TEST_PGUSER, database VT_BENCH_DB (default demo).
inline vt::db::ConnectionParams benchParams()
{
    vt::db::ConnectionParams p;
    p.server = env("VT_TEST_PGHOST", "/tmp/vtdev/pg") + QLatin1Char(':') + env("VT_TEST_PGPORT", "5432");
    p.login = env("VT_TEST_PGUSER", "vantorra");
    p.database = env("VT_BENCH_DB", "demo");
    return p;
}

// The program's one connection to the bench database; false with a line on stderr.
inline bool openBenchDatabase()
{
    const vt::db::ConnectionParams p = benchParams();
    vt::core::editLogin().connection = std::make_unique<vt::db::Connection>();
    if (vt::core::Db().open(p))
        return true;
    std::fprintf(stderr, "cannot open %s\n", qPrintable(p.describe()));
    return false;
}

inline void signIn(const QString &user, const QString &name)
{
    vt::core::editLogin().userId = user;
    vt::core::editLogin().userName = name;
}

// The same server for a plain libpq connection beside ours.
inline QByteArray benchConnInfo()
{
    const vt::db::ConnectionParams p = benchParams();
    return bareConnInfo(env("VT_TEST_PGHOST", "/tmp/vtdev/pg"), env("VT_TEST_PGPORT", "5432"), p.login, p.database);
}

// The bench database opened and the administrator signed in.
inline bool openAsAdmin()
{
    if (!openBenchDatabase())
        return false;
    signIn(QStringLiteral("ADMIN"), QStringLiteral("系统管理员"));
    return true;
}

// A sea-export job with at least `fees` fees, made on first use by
// feeInsert; false with a line on stderr.
inline bool ensureJob(const QString &job, int fees, const QString &feeInsert, const QVariantList &values)
{
    auto &db = vt::core::Db();
    if (db.scalar(QStringLiteral("SELECT count(*) FROM bus_expense WHERE consigncode = ?"), {job}).toInt() >= fees)
        return true;
    if (db.execute(QStringLiteral("INSERT INTO a_gzzb (ywlsh, gzh, ywlx, gzhztmc, sc) VALUES (?, ?, '海运出口', '新建', 0)"
                                  " ON CONFLICT DO NOTHING"),
                   {job, job})
        && db.execute(feeInsert, values))
        return true;
    std::fprintf(stderr, "cannot make the job: %s\n", qPrintable(db.lastError().message));
    return false;
}

inline double msSince(const QElapsedTimer &t) { return double(t.nsecsElapsed()) / 1e6; }

inline volatile qsizetype textSink = 0;

// Every value of an executed query read as text, as a grid fill would.
inline int readAsText(QSqlQuery &q)
{
    const int n = q.record().count();
    int count = 0;
    qsizetype chars = 0;
    while (q.next()) {
        for (int f = 0; f < n; ++f)
            chars += q.value(f).toString().size();
        ++count;
    }
    textSink = chars;
    return count;
}

// The reference of the fills: the statement through a forward-only
// QSqlQuery, every value read as text. Milliseconds; -1 when it failed.
inline double bareQuery(const QString &sql, const QVariantList &values, int *rows)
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
    const int count = readAsText(q);
    if (rows)
        *rows = count;
    return msSince(t);
}

// As bareQuery, the text sent as it is (no prepared statement).
inline double bareExec(const QString &sql, int *rows)
{
    QElapsedTimer t;
    t.start();
    QSqlQuery q(vt::core::Db().database());
    q.setForwardOnly(true);
    if (!q.exec(sql)) {
        std::fprintf(stderr, "query failed\n");
        return -1;
    }
    const int count = readAsText(q);
    if (rows)
        *rows = count;
    return msSince(t);
}

// A statement with '?' marks and its values as a plain connection sends it.
inline TracedStatement plainStatement(const QString &sql, const QVariantList &values)
{
    TracedStatement s;
    s.extended = true;
    s.text = vt::db::RowReader::numberPlaceholders(sql);
    for (const QVariant &v : values) {
        s.values.push_back(vt::db::serverText(v));
        s.nulls.push_back(v.isNull());
    }
    return s;
}

// The statement on a plain libpq connection, every value read.
inline double bareLibpq(BareConnection &bare, const QString &sql, const QVariantList &values)
{
    return bare.run({plainStatement(sql, values)});
}

// The reads a traced stretch of a window sent: SELECTs (and WITH, VALUES)
// as they were, with their bound values (unless listsOnly: a list's rows
// are read by the row reader, the one sender of statements unnamed in the
// extended protocol; the connection's small reads beside it go as simple
// queries or prepared statements and are not the list's); transaction
// control left out.
inline std::vector<TracedStatement> plainReads(const std::vector<TracedStatement> &traced, bool listsOnly = false)
{
    std::vector<TracedStatement> out;
    for (const TracedStatement &s : traced) {
        QByteArray head = s.text.trimmed();
        while (head.startsWith('('))
            head = head.mid(1).trimmed();
        head = head.left(12).toUpper();
        const bool read = head.startsWith("SELECT") || head.startsWith("WITH") || head.startsWith("VALUES");
        if (read && (!listsOnly || (s.extended && s.name.isEmpty())))
            out.push_back(s);
    }
    return out;
}

// A window's action and the reference read of the statements it sends:
// the action is traced once (untimed) to learn them, the bare connection
// then reads them once to be warm, and timed runs follow with the trace off.
class TracedAction {
public:
    explicit TracedAction(BareConnection &bare) : m_bare(bare), m_trace(vt::core::Db().nativeHandle()) { m_trace.pause(); }
    // Runs the action once under the trace; false when it sent no read.
    template <typename F>
    bool learn(F &&action, bool listsOnly = false)
    {
        m_trace.resume();
        m_trace.mark();
        action();
        m_reads = plainReads(m_trace.take(), listsOnly);
        m_trace.pause();
        m_bare.prepare(m_trace.prepares());
        if (m_reads.empty())
            return false;
        m_bare.run(m_reads);
        return true;
    }
    // Keeps only the learnt reads `keep` accepts; false when none is left.
    template <typename F>
    bool keepOnly(F &&keep)
    {
        std::vector<TracedStatement> kept;
        for (const TracedStatement &s : m_reads)
            if (keep(s))
                kept.push_back(s);
        m_reads.swap(kept);
        if (m_reads.empty())
            return false;
        m_bare.run(m_reads);
        return true;
    }
    // The reference: the learnt reads on the warm bare connection (ms).
    double reference(int *failed = nullptr) { return m_bare.run(m_reads, failed); }
    const std::vector<TracedStatement> &reads() const { return m_reads; }

private:
    BareConnection &m_bare;
    StatementTrace m_trace;
    std::vector<TracedStatement> m_reads;
};

// A window shown: waits for its first painted frame, then lets what its
// showing set off (the window below repainted as it lost the focus) run.
inline void settle(QWidget *w)
{
    waitPainted(w, true);
    for (int i = 0; i < 20; ++i)
        QApplication::processEvents();
}

// A plain QTableView showing what `grid` shows: its texts, captions, size,
// column widths and hidden columns.
class BareGrid {
public:
    BareGrid() { m_view.setModel(&m_rows); }
    void copy(QTableView *grid)
    {
        QAbstractItemModel *m = grid->model();
        m_rows.reset([&](BareRows &into) {
            into.rows.assign(size_t(m->rowCount()), {});
            into.headers.clear();
            for (int c = 0; c < m->columnCount(); ++c)
                into.headers << m->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
            for (int r = 0; r < m->rowCount(); ++r)
                for (int c = 0; c < m->columnCount(); ++c)
                    into.rows[size_t(r)] << m->data(m->index(r, c), Qt::DisplayRole).toString();
        });
        m_view.resize(grid->size());
        m_view.verticalHeader()->setVisible(grid->verticalHeader()->isVisible());
        m_view.verticalHeader()->setDefaultSectionSize(grid->verticalHeader()->defaultSectionSize());
        m_view.horizontalHeader()->setFixedHeight(grid->horizontalHeader()->height());
        for (int c = 0; c < m->columnCount(); ++c) {
            m_view.setColumnHidden(c, grid->isColumnHidden(c));
            m_view.setColumnWidth(c, grid->columnWidth(c));
        }
        if (!m_view.isVisible()) {
            m_view.show();
            settle(&m_view);
        }
    }
    // The rows put in again (a model reset, as a reload) and painted (ms):
    // one frame of a bare grid.
    double paint()
    {
        m_rows.reset([](BareRows &) {});
        QElapsedTimer t;
        t.start();
        waitPainted(m_view.viewport());
        return msSince(t);
    }

private:
    BareRows m_rows;
    QTableView m_view;
};

// One measurement: our figure and the reference's (and a second
// reference's, where the bench has one), as the sides returned them; ok
// false when a check failed.
struct Measured {
    double ours = 0;
    double reference = 0;
    double second = 0;
    bool ok = true;
};

// Our side and the references once each, in the order the round asks for:
// even rounds ours, the reference, the second reference; odd rounds the
// other way round, so that none always runs on the caches another warmed.
// Each side times its own work and returns the figure. `check` runs after
// each side: false (the side did not do the work asked for, such as fewer
// rows than the bench's load gives) stops there.
template <typename Ours, typename Reference, typename Second, typename Check>
Measured oursAndReferences(Ours &&ours, Reference &&reference, Second &&second, Check &&check, bool withSecond = true)
{
    Measured m;
    const auto run = [&](int side) {
        if (side == 0)
            m.ours = ours();
        else if (side == 1)
            m.reference = reference();
        else
            m.second = second();
    };
    const int sides = withSecond ? 3 : 2;
    for (int i = 0; i < sides; ++i) {
        run(oursFirst() ? i : sides - 1 - i);
        if (!check()) {
            m.ok = false;
            break;
        }
    }
    return m;
}

template <typename Ours, typename Reference, typename Check>
Measured oursAndReference(Ours &&ours, Reference &&reference, Check &&check)
{
    return oursAndReferences(std::forward<Ours>(ours), std::forward<Reference>(reference), [] { return 0.0; },
                             std::forward<Check>(check), false);
}

template <typename Ours, typename Reference>
Measured oursAndReference(Ours &&ours, Reference &&reference)
{
    return oursAndReference(std::forward<Ours>(ours), std::forward<Reference>(reference), [] { return true; });
}

// Whether a list shows at least the rows asked for; else a line on stderr
// naming the script in bench/ that loads them.
inline bool rowsLoaded(int listed, int asked, const char *rows, const char *generator)
{
    if (listed >= asked)
        return true;
    std::fprintf(stderr, "%d %s asked for, %d listed; load bench/%s\n", asked, rows, listed, generator);
    return false;
}

// A painted frame of a grid and its headers and scroll bars with nothing
// reloaded (ms): the part of a list's time that is painting what is on
// screen, which a plain read of the statement does not do.
inline double repaintOnly(QWidget *grid)
{
    QElapsedTimer t;
    t.start();
    waitPainted(grid, true);
    return msSince(t);
}

// How a list bench names its work: the report line ("<title>, N <unit>"),
// the rows it asks for and the script in bench/ that loads them.
struct ListNames {
    const char *title;
    const char *unit;
    const char *rowsAsked;
    const char *generator;
};

// Minor page faults of the process so far.
inline long minorFaults()
{
    rusage u {};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_minflt;
}

// Statements as the plain Qt reference programs read them.
inline PlainStatements plainStatements(const std::vector<TracedStatement> &traced)
{
    PlainStatements out;
    for (const TracedStatement &s : traced) {
        out.texts << s.text;
        out.values << QList<QByteArray>(s.values.begin(), s.values.end());
        out.nulls << QList<bool>(s.nulls.begin(), s.nulls.end());
        out.extended << s.extended;
        out.names << s.name;
        out.groups << s.group;
    }
    return out;
}

// The reference of a list's first search (bin/bench_listform, no project
// code): what it shows is written to `path` once, from the reads a search
// sent and the grid as it shows them.
inline bool writeListFormLayout(const QString &path, const std::vector<TracedStatement> &reads, QTableView *grid)
{
    QStringList captions;
    QList<int> widths;
    for (int c = 0; c < grid->model()->columnCount(); ++c) {
        captions << grid->model()->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
        widths << (grid->isColumnHidden(c) ? 0 : grid->columnWidth(c));
    }
    QWidget *window = grid->window();
    const QRect at(grid->mapTo(window, QPoint(0, 0)), grid->size());
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    QDataStream out(&f);
    out << plainStatements(reads) << captions << widths << window->size() << at
        << grid->font().toString() << grid->verticalHeader()->defaultSectionSize()
        << (grid->verticalHeader()->isVisible() ? grid->verticalHeader()->width() : 0);
    return out.status() == QDataStream::Ok;
}

// The reference started fresh: its first search and the same again (ms),
// -1 when it failed.
inline std::pair<double, double> listFormReference(const QString &layoutFile)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.start(QCoreApplication::applicationDirPath() + QStringLiteral("/bench_listform"),
            {layoutFile, QString::fromUtf8(benchConnInfo())});
    std::pair<double, double> r{-1, -1};
    if (!p.waitForFinished(120000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        std::fprintf(stderr, "bench_listform failed (exit %d)\n", p.exitCode());
        return r;
    }
    for (const QByteArray &line : p.readAllStandardOutput().split('\n')) {
        if (line.startsWith("first "))
            r.first = line.mid(6).toDouble();
        else if (line.startsWith("second "))
            r.second = line.mid(7).toDouble();
    }
    return r;
}

// One measurement of a list search: the process's first search is timed
// before anything else (against the same search painted a second time, the
// warm read, and the first search of bin/bench_listform, a plain Qt program
// started fresh with the same columns and rows, run before ours on the
// rounds that put the reference first); then it learns the statements `search` sends,
// times the search until the grid is painted beside their warm bare replay
// in the round's order, checks that the grid lists the rows asked for, and
// reports both and the painting alone. VT_BENCH_PROFILE=n: n more searches,
// for a profiler. -1 when the search sent no read, 0 when measured, 1 when
// a check failed.
template <typename Search, typename Grid>
int listSearch(BareConnection &bare, Search &&search, Grid *grid, int asked, const ListNames &names)
{
    // The process's first search, before anything else has drawn the list
    // (a clerk's first search after opening the window: local layout file,
    // fonts, glyphs), and the same search painted a second time.
    static bool firstOfProcess = true;
    const bool first = std::exchange(firstOfProcess, false);
    const auto timedSearch = [&] {
        QElapsedTimer t;
        t.start();
        search();
        waitPainted(grid->viewport());
        return msSince(t);
    };
    double firstMs = 0, secondMs = 0;
    long firstFaults = 0, secondFaults = 0;
    // The reference's first search, started fresh before ours on the
    // rounds that run it first (what to show learnt by an earlier round).
    QTemporaryDir ownRun;
    const QString layoutPath = (runDir().isEmpty() ? ownRun.path() : runDir()) + QLatin1Char('/')
                             + QString::fromUtf8(names.title) + QStringLiteral(".listform");
    std::pair<double, double> referenceMs{-1, -1};
    if (first && !oursFirst() && QFile::exists(layoutPath))
        referenceMs = listFormReference(layoutPath);
    if (first) {
        const long before = minorFaults();
        firstMs = firstProfiled(timedSearch);
        const long between = minorFaults();
        secondMs = secondProfiled(timedSearch);
        firstFaults = between - before;
        secondFaults = minorFaults() - between;
    }
    TracedAction action(bare);
    if (!action.learn(search, true)) {
        std::fprintf(stderr, "the search sent no read\n");
        return -1;
    }
    if (first && !QFile::exists(layoutPath) && !writeListFormLayout(layoutPath, action.reads(), grid)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(layoutPath));
        return -1;
    }
    if (first && referenceMs.first < 0)
        referenceMs = listFormReference(layoutPath);
    if (first && referenceMs.first < 0)
        return 1;
    // One search painted before the timed ones, as the learning read warms
    // the reference.
    search();
    waitPainted(grid->viewport());
    // The reference paints too: the warm read plus one frame of a plain grid
    // showing the same texts, captions, widths and size.
    BareGrid bareGrid;
    bareGrid.copy(grid);
    double readMs = 0;
    const Measured m = oursAndReference(
        [&] {
            QElapsedTimer t;
            t.start();
            search();
            waitPainted(grid->viewport());
            return msSince(t);
        },
        [&] {
            readMs = action.reference();
            return readMs + bareGrid.paint();
        },
        [&] { return rowsLoaded(grid->MaxRows(), asked, names.rowsAsked, names.generator); });
    if (!m.ok)
        return 1;
    for (int i = 0; i < qEnvironmentVariableIntValue("VT_BENCH_PROFILE"); ++i) {
        search();
        waitPainted(grid->viewport());
    }
    const int rows = grid->MaxRows();
    const QByteArray name = QByteArray(names.title) + ", " + QByteArray::number(rows) + ' ' + names.unit;
    report((name + " / read + bare frame").constData(), m.ours, m.reference, 1.2);
    const QByteArray readName = "  " + QByteArray::number(rows) + " / the warm read alone";
    report(readName.constData(), m.ours, readMs);
    // The painting alone: what is left of the list's time beside the read.
    const QByteArray again = "  the same " + QByteArray::number(rows) + " painted again, nothing read";
    report(again.constData(), repaintOnly(grid), readMs);
    if (first) {
        const QByteArray firstName = "  " + QByteArray::number(rows) + ", process's first search / warm read";
        report(firstName.constData(), firstMs, readMs);
        const QByteArray againName = "  " + QByteArray::number(rows) + ", first search / the same searched again";
        report(againName.constData(), firstMs, secondMs, 1.5);
        // The same in a minimal Qt program started fresh: its first search
        // against its second, and ours against its first.
        const QByteArray refName = "  " + QByteArray::number(rows) + ", reference (plain Qt): first / again";
        report(refName.constData(), referenceMs.first, referenceMs.second);
        const QByteArray bothName = "  " + QByteArray::number(rows) + ", first search: ours / reference's first";
        report(bothName.constData(), firstMs, referenceMs.first, 1.5);
        // Memory touched the first time (the font file's pages, glyph
        // caches, the grid's storage): page faults, first search / second.
        const QByteArray faultsName = "  " + QByteArray::number(rows) + ", page faults, first search / again";
        report(faultsName.constData(), double(firstFaults), double(secondFaults));
    }
    return 0;
}

// The smallest of n timings.
template <typename F>
double best(int n, F &&f)
{
    double b = 1e18;
    for (int i = 0; i < n; ++i)
        b = std::min(b, double(f()));
    return b;
}

// A list's figure beside its bare query; false when the row counts differ.
inline bool listLine(int width, const char *what, int listRows, double list, int bareRows, double bare, double goal)
{
    std::printf("%-*s list %8d rows %8.1f ms   bare query %8d rows %8.1f ms   ratio %.2f (goal <= %g)%s\n", width, what,
                listRows, list, bareRows, bare, bare > 0 ? list / bare : 0.0, goal,
                listRows == bareRows ? "" : "   ROW COUNTS DIFFER");
    return listRows == bareRows;
}

} // namespace vtbench
