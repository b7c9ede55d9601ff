// The first screenful of the longest lists: the fee search over every live
// fee and the main window's sea-export job list, each from the action to
// its rows in the grid and to its painted frame, against the bare libpq
// read of the statements the window sent for it (taken from the
// connection's trace: the first page and the list's count), and the
// process's memory after it beside its memory before. The fee search's
// totals, summed by the server after the first frame, are timed too, and
// so is reading the rest of the list (the grid's MaxRows) against the bare
// read of the whole list's statement. Rounds in fresh processes
// (bench/BenchRounds.h).
// Load: bench/generate_fees.sql -v jobs=100000 (1,000,000 fees) and
// bench/generate_jobs.sql -v jobs=100000 (100,000 jobs).
//   [VT_BENCH_CASE=fees|jobs] [VT_BENCH_MIN_ROWS=n] bench_listpaging
// Server: VT_TEST_PGHOST (socket folder or host), VT_TEST_PGPORT,
// VT_TEST_PGUSER, database VT_BENCH_DB (default demo).
#include "bench/BenchKit.h"
#include "bench/BenchRounds.h"
#include "client/core/LoginSession.h"
#include "client/fees/frmExpenseSearch.h"
#include "client/grid/ListLoader.h"
#include "client/mainwindow/MDIFrmMain.h"
#include "platform/spread/SpreadGrid.h"
#include "ui_frmExpenseSearch.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QTimer>
#include <cstdio>
#include <functional>

namespace {

int benchFailures = 0;

// The process's resident memory (VmRSS) or its peak (VmHWM), MB.
double memoryMb(const char *field)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(int(qstrlen(field))).trimmed().split(' ').value(0).toDouble() / 1024;
    return 0;
}

// The time a widget's next paint has ended: taken by the first step the
// event loop runs after the paint (watched last, so that the step runs
// before any a window queued at the same paint, such as the fee search's
// totals).
class PaintClock : public QObject {
public:
    PaintClock(QWidget *w, const QElapsedTimer &t) : m_widget(w), m_t(t) { w->installEventFilter(this); }
    ~PaintClock() override { m_widget->removeEventFilter(this); }
    double at = -1;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && !m_seen) {
            m_seen = true;
            QTimer::singleShot(0, this, [this] { at = vtbench::msSince(m_t); });
        }
        return false;
    }

private:
    QWidget *m_widget;
    const QElapsedTimer &m_t;
    bool m_seen = false;
};

// One list: its first screenful timed against the bare read of what the
// action sent, then the rest read against the bare read of the whole list.
void measure(const char *what, vtbench::BareConnection &bare, vt::spread::SpreadGrid *grid,
             const std::function<void()> &before, const std::function<void()> &action,
             const std::function<bool()> &settled, int minimumRows)
{
    const QByteArray name(what);
    // The first run of the process, untimed and traced: its memory.
    const double rssBefore = memoryMb("VmRSS:");
    vtbench::TracedAction traced(bare);
    before();
    if (!traced.learn(action, true)) {
        std::fprintf(stderr, "%s: the window sent no read\n", what);
        ++benchFailures;
        return;
    }
    vtbench::waitPainted(grid->viewport());
    for (int i = 0; i < 200 && !settled(); ++i)
        QApplication::processEvents(QEventLoop::AllEvents, 50);
    const double rssAfter = memoryMb("VmRSS:");
    const int listed = grid->listRowCount();
    if (!vtbench::rowsLoaded(listed, minimumRows, "rows", "generate_fees.sql or generate_jobs.sql")) {
        ++benchFailures;
        return;
    }
    double filled = 0, painted = 0, done = 0, bareRead = 0;
    const auto ours = [&] {
        before();
        QElapsedTimer t;
        t.start();
        action();
        filled = vtbench::msSince(t);
        {
            PaintClock clock(grid->viewport(), t);
            grid->viewport()->update();
            for (int i = 0; i < 100000 && clock.at < 0; ++i)
                QApplication::processEvents();
            painted = clock.at;
        }
        while (!settled())
            QApplication::processEvents();
        done = vtbench::msSince(t);
        return painted;
    };
    const auto reference = [&] {
        bareRead = traced.reference();
        return bareRead;
    };
    vtbench::oursAndReference(ours, reference);
    vtbench::report((name + ", rows in the grid / bare read of the same page").constData(), filled, bareRead, 1.2);
    vtbench::report((name + ", first screenful painted / bare read of the same page").constData(), painted, bareRead);
    vtbench::report((name + ", until settled (totals, count in) / bare read of the same page").constData(), done,
                    bareRead);
    vtbench::report((name + ", first screenful painted / 150 ms").constData(), painted, 150, 1);
    // Every row: the grid's MaxRows reads the rest, against the whole
    // list's statement read bare (the first page's without its LIMIT).
    std::vector<vtbench::TracedStatement> pages;
    for (const vtbench::TracedStatement &s : traced.reads())
        if (s.text.endsWith(" LIMIT $" + QByteArray::number(s.values.size())))
            pages.push_back(s);
    if (pages.size() == 1 && grid->hasPendingRows()) {
        vtbench::TracedStatement whole = pages.front();
        whole.text.chop(QByteArray(" LIMIT $" + QByteArray::number(whole.values.size())).size());
        whole.values.pop_back();
        whole.nulls.pop_back();
        double rest = 0;
        QElapsedTimer t;
        t.start();
        const int rows = grid->MaxRows();
        rest = vtbench::msSince(t);
        const double bareWhole = bare.run({whole});
        vtbench::report((name + ", the rest read (MaxRows) / bare read of the whole list").constData(), rest, bareWhole);
        if (vtbench::roundNumber() == 0) {
            const QByteArray n = QStringLiteral("%1: %2 rows; memory %3 MB before the first search, %4 MB after its first"
                                                " screen, %5 MB with every row (peak %6 MB)")
                                     .arg(QString::fromUtf8(what))
                                     .arg(rows)
                                     .arg(rssBefore, 0, 'f', 0)
                                     .arg(rssAfter, 0, 'f', 0)
                                     .arg(memoryMb("VmRSS:"), 0, 'f', 0)
                                     .arg(memoryMb("VmHWM:"), 0, 'f', 0)
                                     .toUtf8();
            vtbench::note(n.constData());
        }
    } else if (vtbench::roundNumber() == 0) {
        const QByteArray n = QStringLiteral("%1: %2 rows, read whole; memory %3 MB before, %4 MB after")
                                 .arg(QString::fromUtf8(what))
                                 .arg(listed)
                                 .arg(rssBefore, 0, 'f', 0)
                                 .arg(rssAfter, 0, 'f', 0)
                                 .toUtf8();
        vtbench::note(n.constData());
    }
}

} // namespace

int main(int argc, char **argv)
{
    if (!vtbench::isRound())
        return vtbench::runRounds(argc, argv, 5);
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
    const bool fees = vtbench::env("VT_BENCH_CASE", "fees") == u"fees";
    if (fees) {
        // Every live fee: the search with no condition.
        vt::fees::frmExpenseSearch w;
        w.resize(1180, 660);
        w.show();
        vtbench::settle(&w);
        auto *u = w.ui();
        measure(
            "fee search, every live fee", bare, u->Grid1, [u] { u->Text1->setText(QStringLiteral("?")); },
            [&w] { w.cmd_s_Click(); }, [u] { return u->Text1->text() != u"?" && !u->Text1->text().isEmpty(); },
            qEnvironmentVariableIntValue("VT_BENCH_MIN_ROWS"));
    } else {
        // The main window's first list: the sea-export jobs, after another list.
        vt::mainwindow::MDIFrmMain w;
        w.resize(1280, 720);
        w.show();
        vtbench::settle(&w);
        measure(
            "main window, sea-export job list", bare, w.Grid(), [&w] { w.selectTreeNode(QStringLiteral("C0101")); },
            [&w] { w.selectTreeNode(QStringLiteral("C1101")); },
            [&w] { return w.listStatusText().contains(QStringLiteral("共")); },
            qEnvironmentVariableIntValue("VT_BENCH_MIN_ROWS"));
    }
    return benchFailures == 0 ? 0 : 5;
}
