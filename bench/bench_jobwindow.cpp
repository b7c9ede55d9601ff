// Opens jobs of the 100,000-job demo load in the job window from the list's
// double click to the shown, painted window, and saves one, each beside
// every statement the window sent (taken from the connection's trace) run
// bare on a plain libpq connection in the round trips ours took, every value read,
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
#include "bench/BenchBareGrid.h"
#include "bench/BenchPlain.h"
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
#include <QTableView>
#include <QHeaderView>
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
    int saveSerial = 0, saveProfile = 0;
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
            // The clerk's change: the job's 委托编号.
            auto &w = d;
            if (auto *box = d.findChild<QLineEdit *>(QStringLiteral("txtWTBH")))
                box->setText(QStringLiteral("WT%1-%2").arg(QDateTime::currentMSecsSinceEpoch() % 100000000).arg(++saveSerial));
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
            // The clerk types a while before saving: what the program does
            // while the window waits (building the next job window ahead)
            // is done by then.
            QElapsedTimer idle;
            idle.start();
            while (idle.elapsed() < 150)
                QApplication::processEvents(QEventLoop::AllEvents, 10);
            lastMessage.clear();
            trace.mark();
            // In a function of its own for a profiler (saveProfile: 1 the
            // first save of the process, 2 the next).
            const auto save = [&] {
                QElapsedTimer s;
                s.start();
                w.SaveJob();
                QApplication::processEvents(); // the list and the window repainted
                return jobBenchMs(s);
            };
            saved = saveProfile == 1 ? vtbench::firstProfiled(save)
                  : saveProfile == 2 ? vtbench::secondProfiled(save)
                                     : save();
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
    // The process's first open beside an open window, alone: what a clerk
    // waits for the first time, which the median of the later ones hides.
    if (!beside.empty()) {
        vtbench::report("  the process's first beside an open one / 30 ms", beside.front(), 30, 1);
        vtbench::report("  the process's first beside / its statements warm, values set", beside.front(),
                        besideRef.front());
    }
    vtbench::report("  (reference: statements alone)", vtbench::median(beside), vtbench::median(besideStatements));
    vtbench::report("open a job after closing the last one", vtbench::median(afterClose), vtbench::median(afterCloseRef), 3);
    vtbench::report("  after a close / 30 ms", vtbench::median(afterClose), 30, 1);
    // The same form built, filled, shown and painted by a plain Qt program
    // started fresh (bin/bench_jobform), on both roads (not with
    // VT_BENCH_OPENS=0, which profiles the saves alone).
    if (opens > 0) {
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

    // Saves: the clerk opens a job not opened before in the process, changes
    // its 委托编号 and, after a pause, saves, timed untraced to the list
    // repainted after its refresh (the saved job's row read again): the first
    // save of the process, which prepares its statements in the round trips
    // that first run them, and the next one. Their reference: the statements
    // a traced save of the same kind sent (another job, opened and changed
    // alike, its number put back first), run bare on the connection that ran
    // the opens' statements, in the same round trips, after the same pause:
    // for the first save it prepares in the clock the statements our first
    // save prepared (read from the server's pg_prepared_statements), the
    // others ahead; for the next every statement is prepared. Each side
    // writes after a checkpoint taken outside its clock. A round that runs
    // the reference first takes the statements the round before it learnt
    // (VT_BENCH_RUN_DIR).
    // Jobs a save may write: new ones of the list (finished or cancelled
    // ones are refused), given a known client and a master bill number
    // outside the clock where the generated rows have none.
    QSet<QString> writable;
    QVariant client = vt::core::Db().scalar(
        QStringLiteral("SELECT k.khbm FROM d_khzb k JOIN vw_actor1 a ON a.actorid = k.khbm"
                       " WHERE coalesce(k.chkwtkh::text, '') <> '1' ORDER BY 1 LIMIT 1"));
    if (auto rs = vt::core::Db().query(QStringLiteral("SELECT gzh FROM a_gzzb WHERE gzhztmc = '新建' AND sc = 0")))
        for (; !rs->eof(); rs->moveNext())
            writable << rs->value(0).toString();
    if (!client.isValid() || writable.isEmpty()) {
        std::fprintf(stderr, "no customer or no new job to save\n");
        return 1;
    }
    const auto writableRow = [&](int candidate) {
        for (int i = 0; i < rows; ++i) {
            const int row = freshRow(candidate);
            const QString job = main.Grid()->GetText(jobCol, row);
            if (writable.contains(job)) {
                const QByteArray code = client.toString().toUtf8(), number = job.toUtf8();
                const char *bound[] = {code.constData(), number.constData()};
                // A known client, and the master bill number where the
                // window shows it.
                bool ok = true;
                for (const char *sql : {"UPDATE a_wtjh2 SET wtdwdm = $1 WHERE ywlsh = $2 AND coalesce(wtdwdm, '') = ''",
                                        "UPDATE a_qtxx q SET mawb = w.mawb FROM a_wtjh2 w WHERE $1 <> '' AND"
                                        " w.ywlsh = q.ywlsh AND q.ywlsh = $2 AND coalesce(q.mawb, '') = ''"}) {
                    PGresult *r = PQexecParams(bare.handle(), sql, 2, nullptr, bound, nullptr, nullptr, 0);
                    ok = ok && PQresultStatus(r) == PGRES_COMMAND_OK;
                    PQclear(r);
                }
                if (!ok) {
                    std::fprintf(stderr, "cannot give job %s a client\n", qPrintable(job));
                    std::exit(1);
                }
                return row;
            }
            candidate = 1 + row % rows;
        }
        std::fprintf(stderr, "no job left to save\n");
        std::exit(1);
    };
    const int rowFirst = writableRow(1 + (seed + 11) % rows), rowNext = writableRow(1 + (seed + 5003) % rows),
              rowLearn = writableRow(1 + (seed + 9011) % rows);
    // The statements the server holds prepared for our connection.
    const auto preparedNow = [] {
        QMap<QString, QByteArray> out;
        if (auto rs = vt::core::Db().query(QStringLiteral("SELECT name, statement FROM pg_prepared_statements")))
            for (; !rs->eof(); rs->moveNext())
                out.insert(rs->value(0).toString(), rs->value(1).toString().toUtf8());
        return out;
    };
    struct SaveFigures {
        double saved = 0, reload = 0;
    };
    const auto ourSave = [&](int row, bool traced, int profile) {
        saveNow = true;
        saveProfile = profile;
        timed = false;
        click(row, traced);
        saveNow = false;
        saveProfile = 0;
        if (lastMessage != QStringLiteral("保存成功!")) {
            std::fprintf(stderr, "the save of row %d failed: %s\n", row, qPrintable(lastMessage));
            std::exit(1);
        }
        return SaveFigures{saved, reload};
    };
    // What the reference runs, learnt from a traced save.
    struct Learnt {
        QList<QByteArray> firstPrepares, otherPrepares;
        vtbench::PlainStatements writes, refresh;
        // The learnt save's job and its 委托编号 before that save: put back
        // before each replay, so that the replay changes it as ours does
        // (else its update finds the new value there already and writes
        // the same text again, which costs less than a change).
        QByteArray job, was;
    };
    const auto toTraced = [](const vtbench::PlainStatements &plain) {
        std::vector<vtbench::TracedStatement> out;
        for (qsizetype i = 0; i < plain.texts.size(); ++i) {
            vtbench::TracedStatement s;
            s.text = plain.texts[i];
            s.values.assign(plain.values[i].begin(), plain.values[i].end());
            s.nulls.assign(plain.nulls[i].begin(), plain.nulls[i].end());
            s.extended = plain.extended[i];
            s.name = plain.names.value(i);
            s.group = plain.groups.value(i);
            out.push_back(s);
        }
        return out;
    };
    const QString learntPath =
        vtbench::runDir().isEmpty() ? QString() : vtbench::runDir() + QStringLiteral("/jobsave.statements");
    const auto loadLearnt = [&](Learnt &l) {
        QFile f(learntPath);
        if (learntPath.isEmpty() || !f.open(QIODevice::ReadOnly))
            return false;
        QDataStream in(&f);
        in >> l.firstPrepares >> l.otherPrepares >> l.writes >> l.refresh >> l.job >> l.was;
        return in.status() == QDataStream::Ok && !l.writes.texts.isEmpty();
    };
    struct RefFigures {
        double first = 0, firstWrites = 0, next = 0, nextWrites = 0;
        double firstPainted = 0, nextPainted = 0; // with the refreshed row and the operator's box painted
        double nextAtOnce = 0; // the next, run with no pause before it
    };
    // The painted part of the reference, what ours shows after a save: the
    // refreshed row's values set into a plain QTableView holding the list's
    // rows with its captions, widths and size, and the operator's name into
    // a line edit of the box's size, each painted once. Built, shown and
    // painted outside the clock.
    QWidget plainHost;
    plainHost.setAttribute(Qt::WA_ShowWithoutActivating);
    auto *plainView = new QTableView(&plainHost);
    auto *plainBox = new QLineEdit(&plainHost);
    vtbench::BareRows plainRows;
    plainView->setModel(&plainRows);
    const auto showPlain = [&](int listRow) {
        plainRows.reset([&](vtbench::BareRows &m) {
            m.rows.clear();
            m.headers.clear();
            for (int c = 1; c <= grid->MaxCols(); ++c)
                m.headers << grid->model()->headerData(c - 1, Qt::Horizontal, Qt::DisplayRole).toString();
            for (int r = 1; r <= grid->MaxRows(); ++r) {
                QStringList texts;
                for (int c = 1; c <= grid->MaxCols(); ++c)
                    texts << grid->GetText(c, r);
                m.rows.push_back(texts);
            }
        });
        for (int c = 0; c < grid->MaxCols(); ++c)
            plainView->setColumnWidth(c, grid->columnWidth(c));
        plainView->setGeometry(0, 0, grid->width(), grid->height());
        plainBox->setGeometry(0, grid->height(), 351, 22);
        plainHost.resize(grid->width(), grid->height() + 22);
        plainView->scrollTo(plainRows.index(listRow - 1, 0), QAbstractItemView::PositionAtCenter);
        vtbench::waitPainted(&plainHost, true, true);
    };
    // In the clock: the row's values read by the refresh set and painted.
    const auto paintPlain = [&](int listRow, const std::vector<QByteArray> &rowValues) {
        // The box shows another name first, as ours shows the job's operator
        // as loaded until the save sets the clerk's: painted before the clock.
        plainBox->setText(QString());
        vtbench::waitPainted(plainBox);
        QElapsedTimer t;
        t.start();
        vtbench::PaintWatch watch, boxWatch;
        plainView->viewport()->installEventFilter(&watch);
        plainBox->installEventFilter(&boxWatch);
        QStringList &row = plainRows.rows[size_t(listRow - 1)];
        for (int c = 0; c < row.size() && c < int(rowValues.size()); ++c)
            row[c] = QString::fromUtf8(rowValues[size_t(c)]);
        emit plainRows.dataChanged(plainRows.index(listRow - 1, 0), plainRows.index(listRow - 1, int(row.size()) - 1));
        plainBox->setText(QStringLiteral("%1").arg(vt::core::login().userName));
        for (int i = 0; i < 1000 && !(watch.painted && boxWatch.painted); ++i)
            QApplication::processEvents(QEventLoop::AllEvents, 5);
        plainView->viewport()->removeEventFilter(&watch);
        plainBox->removeEventFilter(&boxWatch);
        return jobBenchMs(t);
    };
    // Each timed save, ours and the reference's, writes after a checkpoint
    // (outside its clock), as a clerk's save mostly does: the first change
    // of a page after one writes the whole page to the log, and the
    // reference would otherwise write into pages our saves had just changed.
    const auto checkpoint = [&] { PQclear(PQexec(bare.handle(), "CHECKPOINT")); };
    // The clerk types a while before saving, the program idle meanwhile:
    // the reference waits as long before its clock as ours does.
    const auto clerkTypes = [] {
        QElapsedTimer idle;
        idle.start();
        while (idle.elapsed() < 150)
            QApplication::processEvents(QEventLoop::AllEvents, 10);
    };
    const auto putBack = [&](const Learnt &l) {
        const char *bound[] = {l.was.constData(), l.job.constData()};
        PGresult *r = PQexecParams(bare.handle(), "UPDATE a_wtjh2 SET wtbh = $1 WHERE ywlsh = $2", 2, nullptr, bound,
                                   nullptr, nullptr, 0);
        const bool ok = PQresultStatus(r) == PGRES_COMMAND_OK && QByteArray(PQcmdTuples(r)) == "1";
        PQclear(r);
        if (!ok) {
            std::fprintf(stderr, "cannot put back the learnt job's number\n");
            std::exit(1);
        }
    };
    const auto referenceSaves = [&](const Learnt &l) {
        RefFigures r;
        const auto writesBare = toTraced(l.writes), refreshBare = toTraced(l.refresh);
        // The first: the statements our first save prepared are prepared
        // in the clock, in the round trip that first runs each, as ours
        // were; the others ahead; on the bare connection that has run the
        // opens' statements, as ours has.
        bare.prepare(l.otherPrepares);
        std::vector<QByteArray> rowValues;
        const vtbench::BareConnection::ValueSink keepRow = [&](const char *v, int len) { rowValues.emplace_back(v, len); };
        const int listRow = main.Grid()->ActiveRow() > 0 ? main.Grid()->ActiveRow() : 1;
        showPlain(listRow);
        // One replay: the job's number put back and a checkpoint outside
        // the clock, the pause unless it runs at once; its writes and the
        // whole (ms), the refused statements counted.
        int refused = 0;
        const auto replaySave = [&](bool pause, double *writesMs) {
            putBack(l);
            checkpoint();
            if (pause)
                clerkTypes();
            rowValues.clear();
            int failedWrites = 0, failedRefresh = 0;
            *writesMs = bare.run(writesBare, &failedWrites);
            const double whole = *writesMs + bare.run(refreshBare, &failedRefresh, keepRow);
            refused += failedWrites + failedRefresh;
            return whole;
        };
        r.first = replaySave(true, &r.firstWrites);
        r.firstPainted = r.first + paintPlain(listRow, rowValues);
        // The next: every statement prepared.
        r.next = replaySave(true, &r.nextWrites);
        r.nextPainted = r.next + paintPlain(listRow, rowValues);
        // The same once more at once after other work, without the pause.
        double atOnceWrites = 0;
        r.nextAtOnce = replaySave(false, &atOnceWrites);
        plainHost.hide();
        if (refused) {
            std::fprintf(stderr, "the bare replay of a save: %d statements refused\n", refused);
            std::exit(1);
        }
        return r;
    };
    Learnt learnt;
    const bool referenceFirst = !vtbench::oursFirst() && loadLearnt(learnt);
    RefFigures ref;
    if (referenceFirst)
        ref = referenceSaves(learnt);
    // Ours: the first save of the process and the next, untraced.
    const QMap<QString, QByteArray> preparedBefore = preparedNow();
    checkpoint();
    const SaveFigures oursFirstSave = ourSave(rowFirst, false, 1);
    const QMap<QString, QByteArray> preparedAfter = preparedNow();
    checkpoint();
    const SaveFigures oursNextSave = ourSave(rowNext, false, 2);
    // Learnt from a traced save of a third job (every statement prepared by
    // then, as the first save left them).
    Learnt now;
    now.job = main.Grid()->GetText(jobCol, rowLearn).toUtf8();
    {
        const char *bound[] = {now.job.constData()};
        PGresult *r = PQexecParams(bare.handle(), "SELECT wtbh FROM a_wtjh2 WHERE ywlsh = $1", 1, nullptr, bound, nullptr,
                                   nullptr, 0);
        if (PQresultStatus(r) == PGRES_TUPLES_OK && PQntuples(r) == 1)
            now.was = QByteArray(PQgetvalue(r, 0, 0));
        PQclear(r);
    }
    ourSave(rowLearn, true, 0);
    // Named apart from the opens' statements on the bare connection (the
    // names may stand for other statements in another round).
    const auto rename = [](QByteArray name) { return name.isEmpty() ? name : "vtsave_" + name; };
    for (auto it = preparedAfter.cbegin(); it != preparedAfter.cend(); ++it)
        (preparedBefore.contains(it.key()) ? now.otherPrepares : now.firstPrepares)
            << "PREPARE " + rename(it.key().toUtf8()) + " AS " + it.value();
    now.writes = vtbench::plainStatements(writes);
    now.refresh = vtbench::plainStatements(reloadStatements);
    for (vtbench::PlainStatements *part : {&now.writes, &now.refresh})
        for (qsizetype i = 0; i < part->names.size(); ++i) {
            part->names[i] = rename(part->names[i]);
        }
    if (!learntPath.isEmpty()) {
        QFile f(learntPath);
        if (f.open(QIODevice::WriteOnly)) {
            QDataStream out(&f);
            out << now.firstPrepares << now.otherPrepares << now.writes << now.refresh << now.job << now.was;
        }
    }
    if (!referenceFirst)
        ref = referenceSaves(now);
    if (vtbench::roundNumber() == 0) {
        const QByteArray t = QStringLiteral("save: %1 write statements, %2 of them prepared by the process's first save; "
                                            "%3 for the list's refresh")
                                 .arg(writes.size())
                                 .arg(now.firstPrepares.size())
                                 .arg(reloadStatements.size())
                                 .toUtf8();
        vtbench::note(t.constData());
    }
    vtbench::report("first save in a process (to the list repainted)", oursFirstSave.saved, ref.first, 1.5);
    vtbench::report("  first: its writes", oursFirstSave.saved - oursFirstSave.reload, ref.firstWrites, 1.5);
    vtbench::report("  first: the list's refresh", oursFirstSave.reload, ref.first - ref.firstWrites);
    vtbench::report("  first / the reference's next (warm)", oursFirstSave.saved, ref.next);
    vtbench::report("  first / the reference, row and box painted", oursFirstSave.saved, ref.firstPainted, 1.5);
    vtbench::report("next save (to the list repainted)", oursNextSave.saved, ref.next, 1.5);
    vtbench::report("  next / the reference, row and box painted", oursNextSave.saved, ref.nextPainted, 1.5);
    vtbench::report("  next / the reference without the pause before it", oursNextSave.saved, ref.nextAtOnce);
    vtbench::report("  next: its writes", oursNextSave.saved - oursNextSave.reload, ref.nextWrites, 1.5);
    vtbench::report("  next: the list's refresh", oursNextSave.reload, ref.next - ref.nextWrites);
    return 0;
}
