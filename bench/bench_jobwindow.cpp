// Opens jobs of the 100,000-job demo load in the job window from the list's
// double click to the shown, painted window, and saves one, each beside
// every statement the window sent (taken from the connection's trace) run
// bare: one round trip each on a plain libpq connection, every value read,
// run once untimed first (warm), in turn first with ours. The open's
// reference also sets every value read into a line edit that exists already
// (the bare statements plus setting the same values); the statements alone
// are shown beside it. Two roads: a job opened beside a job window that stays
// open (job windows are modeless: the everyday road), and one opened after
// the last window was closed (the program builds the next form while the
// list waits). Every timed open is the first open of its job in the
// process, timed without the trace (libpq writes and flushes it at every
// message); the same row opened again after it, traced, gives the
// statements of its reference, which therefore always runs second. The
// first open of a process is timed traced, as its own statements can be
// taken only then. Both roads are also set beside a plain
// Qt program started fresh (bin/bench_jobform) that builds the same form
// from its .ui file, reads the same statements, sets the values, shows and
// paints it, with its form built in the clock and ahead.
// The save is timed to the list repainted after its refresh (the saved job's
// row read again); its writes and the refresh are shown apart too. Rounds in fresh processes (bench/BenchRounds.h).
// Load the jobs first with bench/generate_jobs.sql.
// Server: VT_TEST_PGHOST (socket folder or host), VT_TEST_PGPORT,
// VT_TEST_PGUSER, database VT_BENCH_DB (default demo).
#include "bench/BenchKit.h"
#include "bench/BenchRounds.h"
#include "bench/BenchTrace.h"
#include "client/core/LoginSession.h"
#include "client/jobs/FrmConsign.h"
#include "client/mainwindow/MDIFrmMain.h"
#include "platform/db/Connection.h"
#include "platform/spread/SpreadGrid.h"
#include "platform/ui/Messages.h"

#include <QApplication>
#include <QDateTime>
#include <QDataStream>
#include <QElapsedTimer>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QLineEdit>
#include <QPointer>
#include <QSet>
#include <QTemporaryDir>
#include <cstdio>
#include <functional>

namespace {

QString jobBenchEnv(const char *name, const char *dflt)
{
    const QByteArray v = qgetenv(name);
    return QString::fromLocal8Bit(v.isEmpty() ? QByteArray(dflt) : v);
}

double jobBenchMs(const QElapsedTimer &t) { return double(t.nsecsElapsed()) / 1e6; }

// Notes when a job window is first shown: up to then it was being built and
// reading its job.
class JobShowWatch : public QObject {
public:
    std::function<void()> onShow;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show && onShow && qobject_cast<vt::jobs::FrmConsign *>(watched))
            onShow();
        return false;
    }
};

} // namespace

int main(int argc, char **argv)
{
    if (!vtbench::isRound())
        return vtbench::runRounds(argc, argv, 7);
    QTemporaryDir home;
    qputenv("XDG_DATA_HOME", home.path().toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", home.path().toLocal8Bit());
    QApplication app(argc, argv);
    const QString host = jobBenchEnv("VT_TEST_PGHOST", "/tmp/vtdev/pg"), port = jobBenchEnv("VT_TEST_PGPORT", "5432");
    vt::db::ConnectionParams p;
    p.server = host + QLatin1Char(':') + port;
    p.login = jobBenchEnv("VT_TEST_PGUSER", "vantorra");
    p.database = jobBenchEnv("VT_BENCH_DB", "demo");
    vt::core::editLogin().connection = std::make_unique<vt::db::Connection>();
    if (!vt::core::Db().open(p)) {
        std::fprintf(stderr, "cannot open %s\n", qPrintable(p.describe()));
        return 1;
    }
    vtbench::StatementTrace trace(vt::core::Db().nativeHandle());
    vtbench::BareConnection bare(vtbench::bareConnInfo(host, port, p.login, p.database));
    if (!bare.ok()) {
        std::fprintf(stderr, "bare connection: %s\n", bare.error().constData());
        return 1;
    }
    vt::core::editLogin().userId = QStringLiteral("ADMIN");
    vt::core::editLogin().userName = QStringLiteral("系统管理员");
    vt::core::editLogin().accountSetName = QStringLiteral("演示帐套");
    // The last message of a save says why it was refused.
    QString lastMessage;
    vt::ui::setMessageSink([&lastMessage](const vt::ui::Message &m) {
        lastMessage = m.text;
        return vt::ui::Answer::Ok;
    });

    vt::mainwindow::MDIFrmMain main;
    main.resize(1280, 720);
    main.show();
    main.selectTreeNode(QStringLiteral("C1101")); // the sea-export list
    QApplication::processEvents();
    vt::spread::SpreadGrid *grid = main.Grid();
    if (grid->MaxRows() < 100) {
        std::fprintf(stderr, "the sea-export list has %d rows: load bench/generate_jobs.sql first\n", grid->MaxRows());
        return 1;
    }

    // The window is shown and painted; a save, when asked for, follows.
    QElapsedTimer clock;
    double opened = 0, saved = 0, reload = 0;
    bool saveNow = false;
    bool keepOpen = false; // the window opened stays open (the next opens go beside it)
    QString shownJob;
    std::vector<vtbench::TracedStatement> writes, reloadStatements;
    // The open's split: built and read, shown, painted.
    std::vector<double> builtMs, shownMs, paintedMs;
    bool timed = true; // false for the traced opens that learn a row's statements
    double built = 0;
    JobShowWatch showWatch;
    showWatch.onShow = [&] { built = jobBenchMs(clock); };
    app.installEventFilter(&showWatch);
    QPointer<vt::jobs::FrmConsign> kept; // the window that stays open
    // The window the double click opened (modeless, shown by then); it is
    // closed again unless it is to stay open.
    const auto onOpened = [&](vt::jobs::FrmConsign &d) {
        const double shown = jobBenchMs(clock);
        QApplication::processEvents();
        if (timed) {
            opened = jobBenchMs(clock);
            builtMs.push_back(built);
            shownMs.push_back(shown - built);
            paintedMs.push_back(opened - shown);
        }
        if (auto *box = d.findChild<QLineEdit *>(QStringLiteral("txtYWLSH")))
            shownJob = box->text();
        // VT_BENCH_SHOT=<file.png>: a picture of the last timed open.
        if (timed && !saveNow && !jobBenchEnv("VT_BENCH_SHOT", "").isEmpty())
            d.grab().save(jobBenchEnv("VT_BENCH_SHOT", ""));
        if (saveNow) {
            auto &w = d;
            if (auto *box = d.findChild<QLineEdit *>(QStringLiteral("txtFPH")))
                box->setText(QStringLiteral("FP%1-%2").arg(vtbench::roundNumber()).arg(QDateTime::currentMSecsSinceEpoch()));
            const auto listReload = w.SDFM.ComboState_Change;
            w.SDFM.ComboState_Change = [&, listReload] {
                writes = trace.take();
                QElapsedTimer r;
                r.start();
                listReload();
                QApplication::processEvents();
                reload = jobBenchMs(r);
                reloadStatements = trace.take();
            };
            trace.mark();
            QElapsedTimer s;
            s.start();
            w.SaveJob();
            QApplication::processEvents(); // the list and the window repainted
            saved = jobBenchMs(s);
            for (auto &st : trace.take())
                writes.push_back(st);
        }
        if (keepOpen) {
            kept = &d;
            return;
        }
        d.closeAnswered();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    };
    // A form the program built ahead: what the opens that learn a row's
    // statements left behind is dropped before the clerk's state is set up.
    const auto dropSpare = [&] {
        QApplication::processEvents();
        for (vt::jobs::FrmConsign *w : main.findChildren<vt::jobs::FrmConsign *>(Qt::FindDirectChildrenOnly))
            if (!w->isVisible())
                delete w;
    };
    // Line edits, built once, that the reference sets the values it read
    // into (not shown: a second window would take the list's activation).
    QWidget valueHost;
    std::vector<QLineEdit *> valueBoxes;
    for (int i = 0; i < 400; ++i)
        valueBoxes.push_back(new QLineEdit(&valueHost));
    std::vector<QByteArray> values;
    const vtbench::BareConnection::ValueSink keepValue = [&](const char *v, int len) { values.emplace_back(v, len); };
    size_t valueCount = 0;
    const int jobCol = main.Grid()->columnOfField(QStringLiteral("工作号"));
    // One double click on a row; traced or not, timed or not. The
    // statements it sent when traced.
    const auto click = [&](int row, bool traced) {
        const QString job = main.Grid()->GetText(jobCol, row);
        // A row is double-clicked where the user sees it: the list is put
        // on it first, and what the last window's closing left to do (the
        // list repainted as the active window again, a form built ahead) is
        // done, before the click.
        main.Grid()->setActiveCell(1, row);
        QApplication::processEvents();
        if (traced)
            trace.resume();
        trace.mark();
        clock.start();
        const int before = int(main.jobWindows().size());
        main.gridDoubleClick(1, row);
        const QList<vt::jobs::FrmConsign *> windows = main.jobWindows();
        if (int(windows.size()) <= before) {
            std::fprintf(stderr, "row %d: no job window opened\n", row);
            std::exit(1);
        }
        onOpened(*windows.last());
        if (shownJob != job) {
            std::fprintf(stderr, "row %d: window shows %s, list %s\n", row, qPrintable(shownJob), qPrintable(job));
            std::exit(1);
        }
        auto sent = trace.take();
        if (traced)
            bare.prepare(trace.prepares());
        trace.pause();
        return sent;
    };
    // The reference of an open: its statements on the warm bare connection
    // (run once untimed first), then the values they read set into line
    // edits. statementsMs: the statements alone.
    const auto replay = [&](const std::vector<vtbench::TracedStatement> &sent, double *statementsMs) {
        bare.run(sent);
        const double statementsAlone = bare.run(sent);
        values.clear();
        bare.run(sent, nullptr, keepValue);
        QElapsedTimer setting;
        setting.start();
        for (size_t i = 0; i < values.size(); ++i)
            valueBoxes[i % valueBoxes.size()]->setText(QString::fromUtf8(values[i]));
        valueCount = values.size();
        if (statementsMs)
            *statementsMs = statementsAlone;
        return statementsAlone + jobBenchMs(setting);
    };
    trace.pause();
    const int seed = vtbench::roundNumber() * 7919;
    const int rows = main.Grid()->MaxRows();
    // The rows opened so far: a timed open is of a job never opened in the
    // process.
    QSet<int> openedRows;
    const auto freshRow = [&](int candidate) {
        for (int i = 0; i < rows && openedRows.contains(candidate); ++i)
            candidate = 1 + candidate % rows;
        openedRows.insert(candidate);
        return candidate;
    };
    // The first opening of the process, timed traced (its statements can be
    // taken only then).
    const auto firstSent = click(freshRow(1 + seed % rows), true);
    const double first = opened;
    const int firstCount = int(firstSent.size());
    const double firstBare = replay(firstSent, nullptr);
    builtMs.clear();
    shownMs.clear();
    paintedMs.clear();
    std::vector<double> beside, besideRef, besideStatements, afterClose, afterCloseRef;
    std::vector<vtbench::TracedStatement> besideSent; // for the plain Qt program's opens
    QSize formSize;
    int count = 0;
    // More opens for a profile: VT_BENCH_OPENS.
    const int opens = qEnvironmentVariableIsSet("VT_BENCH_OPENS") ? qEnvironmentVariableIntValue("VT_BENCH_OPENS") : 5;
    for (int i = 0; i < opens; ++i) {
        const int rowKept = freshRow(1 + (seed + (3 * i + 1) * 37) % rows),
                  rowBeside = freshRow(1 + (seed + (3 * i + 2) * 37) % rows),
                  rowAfter = freshRow(1 + (seed + (3 * i + 3) * 37) % rows);
        // The clerk's state: one job window open a while (opened after what
        // the last opens left behind was dropped, and painted).
        timed = false;
        dropSpare();
        keepOpen = true;
        click(rowKept, false);
        keepOpen = false;
        QApplication::processEvents();
        if (kept)
            formSize = kept->size();
        // A job never opened before, opened beside the window that stays
        // open; then opened again traced for its statements, and its warm
        // reference.
        timed = true;
        const double besideOurs = vtbench::firstProfiled([&] {
            click(rowBeside, false);
            return opened;
        });
        timed = false;
        const auto sentBeside = click(rowBeside, true);
        count = int(sentBeside.size());
        besideSent = sentBeside;
        double st = 0;
        beside.push_back(besideOurs);
        besideRef.push_back(replay(sentBeside, &st));
        besideStatements.push_back(st);
        // After closing the last window: the program builds the next form
        // while the list waits.
        if (kept)
            kept->closeAnswered();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::processEvents();
        timed = true;
        const double afterOurs = vtbench::secondProfiled([&] {
            click(rowAfter, false);
            return opened;
        });
        timed = false;
        const auto sentAfter = click(rowAfter, true);
        afterClose.push_back(afterOurs);
        afterCloseRef.push_back(replay(sentAfter, nullptr));
        timed = true;
    }
    if (vtbench::roundNumber() == 0) {
        const QByteArray n = QStringLiteral("open: %1 statements the first time, %2 after, %3 values read")
                                 .arg(firstCount)
                                 .arg(count)
                                 .arg(valueCount)
                                 .toUtf8();
        vtbench::note(n.constData());
        const QByteArray split = QStringLiteral("open's split (medians): built and read %1 ms, shown %2 ms, painted %3 ms")
                                     .arg(vtbench::median(builtMs), 0, 'f', 1)
                                     .arg(vtbench::median(shownMs), 0, 'f', 1)
                                     .arg(vtbench::median(paintedMs), 0, 'f', 1)
                                     .toUtf8();
        vtbench::note(split.constData());
    }
    vtbench::report("first open in a process", first, firstBare, 3);
    vtbench::report("open a job beside an open one", vtbench::median(beside), vtbench::median(besideRef), 3);
    vtbench::report("  beside / 30 ms", vtbench::median(beside), 30, 1);
    vtbench::report("  (reference: statements alone)", vtbench::median(beside), vtbench::median(besideStatements));
    vtbench::report("open a job after closing the last one", vtbench::median(afterClose), vtbench::median(afterCloseRef), 3);
    vtbench::report("  after a close / 30 ms", vtbench::median(afterClose), 30, 1);
    // The same form built, filled, shown and painted by a plain Qt program
    // started fresh (bin/bench_jobform), on both roads.
    {
        QTemporaryDir dir;
        const QString path = dir.path() + QStringLiteral("/job.statements");
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly))
            return 1;
        QDataStream out(&f);
        out << vtbench::plainStatements(besideSent) << formSize << trace.prepares();
        f.close();
        QProcess ref;
        ref.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        ref.start(QCoreApplication::applicationDirPath() + QStringLiteral("/bench_jobform"),
                  {path, QString::fromUtf8(vtbench::bareConnInfo(host, port, p.login, p.database))});
        QMap<QByteArray, double> form;
        if (ref.waitForFinished(120000) && ref.exitStatus() == QProcess::NormalExit && ref.exitCode() == 0)
            for (const QByteArray &line : ref.readAllStandardOutput().split('\n')) {
                const QList<QByteArray> parts = line.split(' ');
                if (parts.size() == 2)
                    form.insert(parts[0], parts[1].toDouble());
            }
        if (form.size() != 4) {
            std::fprintf(stderr, "bench_jobform failed\n");
            return 1;
        }
        vtbench::report("  beside / plain Qt program, same form", vtbench::median(beside), form["beside"]);
        vtbench::report("  beside / the same, its form built ahead", vtbench::median(beside), form["beside-ahead"]);
        vtbench::report("  after a close / plain Qt program, same form", vtbench::median(afterClose), form["after"]);
        vtbench::report("  after a close / the same, its form built ahead", vtbench::median(afterClose),
                        form["after-ahead"]);
    }

    // One save: the writes and the list's reload, bare in the order the
    // round asks for.
    // A job a save may write: a new one (a finished or cancelled one is
    // refused) whose client is a known customer.
    QStringList writable;
    if (auto rs = vt::core::Db().query(QStringLiteral("SELECT g.gzh FROM a_gzzb g JOIN a_wtjh2 w ON w.ywlsh = g.ywlsh"
                                                      " JOIN d_khzb k ON k.khbm = w.wtdwdm"
                                                      " WHERE g.gzhztmc = '新建' AND g.sc = 0")))
        for (; !rs->eof(); rs->moveNext())
            writable << rs->value(0).toString();
    int saveRow = 1 + (seed + 11) % rows;
    for (int i = 0; i < rows && !writable.contains(main.Grid()->GetText(jobCol, saveRow)); ++i)
        saveRow = 1 + saveRow % rows;
    double bareWrites = 0, bareReload = 0;
    int failed = 0;
    // The reference needs the statements ours sent: it runs after ours.
    saveNow = true;
    lastMessage.clear();
    timed = false;
    click(saveRow, true);
    saveNow = false;
    if (reloadStatements.empty()) {
        std::fprintf(stderr, "the save of row %d was refused or did not refresh the list: %s\n", saveRow,
                     qPrintable(lastMessage));
        return 1;
    }
    bareWrites = bare.run(writes, &failed);
    bareReload = bare.run(reloadStatements);
    if (vtbench::roundNumber() == 0) {
        const QByteArray t = QStringLiteral("save: %1 write statements (%2 refused bare), %3 for the list's refresh")
                                 .arg(writes.size())
                                 .arg(failed)
                                 .arg(reloadStatements.size())
                                 .toUtf8();
        vtbench::note(t.constData());
    }
    vtbench::report("save a job (to the list repainted)", saved, bareWrites + bareReload, 2);
    vtbench::report("  its writes", saved - reload, bareWrites, 2);
    vtbench::report("  the list's refresh", reload, bareReload, 2);
    return 0;
}
