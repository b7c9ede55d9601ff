// Start-up as a user meets it, in fresh processes: the program itself
// (bin/vantorra, started with VT_REPORT_LOGIN_PAINTED) from its exec to
// main() (loading and static set-up) and to its login window painted,
// against a minimal Qt program with no project code showing the same form
// (bin/bench_startup_form), the two in turn first; then, in this process,
// from pressing OK (admin) to the main window painted and to its first list
// painted, against the password check alone (the stored argon2id hash
// verified with the same parameters), which no login can go below; and that
// check beside libsodium's own check of the same hash. Rounds in fresh
// processes (bench/BenchRounds.h).
// Server: VT_TEST_PGHOST (socket folder or host), VT_TEST_PGPORT,
// VT_TEST_PGUSER, database VT_BENCH_DB (default demo); VT_BENCH_LOGIN and
// VT_BENCH_PASSWORD (default admin/admin).
#include "bench/BenchRounds.h"
#include "client/core/FrmLogin.h"
#include "client/core/LoginSession.h"
#include "client/core/StartUp.h"
#include "client/mainwindow/MDIFrmMain.h"
#include "platform/auth/PasswordHash.h"
#include "platform/db/Connection.h"
#include "platform/localstore/AccountSetFile.h"
#include "platform/spread/SpreadGrid.h"
#include "platform/ui/Language.h"
#include "platform/ui/Messages.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <cstdio>
#include <sodium.h>

namespace {

QString startBenchEnv(const char *name, const char *dflt)
{
    const QByteArray v = qgetenv(name);
    return QString::fromLocal8Bit(v.isEmpty() ? QByteArray(dflt) : v);
}

// Notes the first paint of a widget.
struct StartPaintWatch : QObject {
    bool painted = false;
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::Paint)
            painted = true;
        return false;
    }
};

bool startWaitPainted(StartPaintWatch &w)
{
    for (int i = 0; i < 20000 && !w.painted; ++i)
        QApplication::processEvents(QEventLoop::AllEvents, 1);
    return w.painted;
}

} // namespace

int main(int argc, char **argv)
{
    if (!vtbench::isRound())
        return vtbench::runRounds(argc, argv, 9);
    QTemporaryDir home;
    qputenv("XDG_DATA_HOME", home.path().toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", home.path().toLocal8Bit());
    qputenv("XDG_RUNTIME_DIR", home.path().toLocal8Bit());
    QApplication app(argc, argv);
    // The program's name, so that it and this process share the data folder
    // that holds the account-set file.
    QApplication::setApplicationName(QStringLiteral("vantorra"));
    vt::ui::installChineseLanguage();
    vt::ui::setMessageSink([](const vt::ui::Message &m) {
        std::fprintf(stderr, "message: %s\n", qPrintable(m.text));
        return vt::ui::Answer::Ok;
    });
    vt::db::ConnectionParams p;
    p.server = startBenchEnv("VT_TEST_PGHOST", "/tmp/vtdev/pg") + QLatin1Char(':') + startBenchEnv("VT_TEST_PGPORT", "5432");
    p.login = startBenchEnv("VT_TEST_PGUSER", "vantorra");
    p.database = startBenchEnv("VT_BENCH_DB", "demo");
    {
        vt::localstore::AccountSet s;
        s.name = QStringLiteral("演示帐套");
        s.server = p.server;
        s.database = p.database;
        s.login = p.login;
        s.isDefault = true;
        QString why;
        if (!vt::localstore::AccountSetFile(vt::localstore::AccountSetFile::defaultPath()).replaceAll({s}, &why)) {
            std::fprintf(stderr, "account set file: %s\n", qPrintable(why));
            return 1;
        }
    }
    // The program and the minimal one, each started fresh, in turn first:
    // exec -> main() and exec -> login painted (ms).
    struct Start {
        double toMain = -1, toPainted = -1;
    };
    const auto startOne = [&](const QString &program) {
        Start s;
        QProcess proc;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("VT_REPORT_LOGIN_PAINTED"), QStringLiteral("1"));
        proc.setProcessEnvironment(env);
        proc.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        const qint64 at = vtbench::monotonicNs();
        proc.start(QCoreApplication::applicationDirPath() + QLatin1Char('/') + program, {});
        if (!proc.waitForFinished(120000) || proc.exitCode() != 0) {
            std::fprintf(stderr, "%s did not start and end (exit %d)\n", qPrintable(program), proc.exitCode());
            return s;
        }
        for (const QByteArray &line : proc.readAllStandardOutput().split('\n')) {
            if (line.startsWith("main "))
                s.toMain = double(line.mid(5).toLongLong() - at) / 1e6;
            else if (line.startsWith("login painted "))
                s.toPainted = double(line.mid(14).toLongLong() - at) / 1e6;
        }
        return s;
    };
    Start program, minimal;
    for (const bool programTurn : {vtbench::oursFirst(), !vtbench::oursFirst()})
        (programTurn ? program : minimal) = startOne(programTurn ? QStringLiteral("vantorra") : QStringLiteral("bench_startup_form"));
    if (program.toPainted < 0 || minimal.toPainted < 0)
        return 1;

    // In this process: the login window of the program's own start-up routine.
    QPointer<QWidget> mainWindow;
    StartPaintWatch mainWatch, listWatch;
    vt::mainwindow::MDIFrmMain::setFirstListAfterPaint(true); // as the program does
    vt::core::setMainWindowFactory(
        [&]() -> QWidget * {
            auto *frame = new vt::mainwindow::MDIFrmMain(vt::mainwindow::MDIFrmMain::FrameOnly{});
            frame->installEventFilter(&mainWatch);
            frame->Grid()->viewport()->installEventFilter(&listWatch);
            frame->resize(1280, 720);
            mainWindow = frame; // shown by the login once the check passed
            return frame;
        },
        [](QWidget *w) { static_cast<vt::mainwindow::MDIFrmMain *>(w)->openForUser(); },
        [](QWidget *w) { return static_cast<vt::mainwindow::MDIFrmMain *>(w)->readForUser(); });
    QElapsedTimer t;
    if (!vt::core::StartUpMain())
        return 1;
    vt::core::FrmLogin *login = nullptr;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *l = qobject_cast<vt::core::FrmLogin *>(w))
            login = l;
    if (!login)
        return 1;
    StartPaintWatch loginWatch;
    login->installEventFilter(&loginWatch);
    startWaitPainted(loginWatch);

    const QString user = startBenchEnv("VT_BENCH_LOGIN", "admin"), password = startBenchEnv("VT_BENCH_PASSWORD", "admin");
    login->findChild<QLineEdit *>(QStringLiteral("txtUser"))->setText(user);
    login->findChild<QLineEdit *>(QStringLiteral("txtPwd"))->setText(password);
    t.start();
    login->findChild<QPushButton *>(QStringLiteral("CmdOK"))->click();
    if (!mainWindow) {
        std::fprintf(stderr, "no main window after the login\n");
        return 1;
    }
    startWaitPainted(mainWatch);
    const double mainShown = double(t.nsecsElapsed()) / 1e6;
    // The list comes after the window's first paint: its rows, then their paint.
    vt::spread::SpreadGrid *list = static_cast<vt::mainwindow::MDIFrmMain *>(mainWindow.data())->Grid();
    for (int i = 0; i < 20000 && list->MaxRows() == 0; ++i)
        QApplication::processEvents(QEventLoop::AllEvents, 1);
    listWatch.painted = false;
    list->viewport()->update();
    startWaitPainted(listWatch);
    const double listShown = double(t.nsecsElapsed()) / 1e6;
    const int rows = list->MaxRows();
    // VT_BENCH_SHOT=<file.png>: a picture of the main window with its first list.
    if (const QString shot = startBenchEnv("VT_BENCH_SHOT", ""); !shot.isEmpty() && !mainWindow->grab().save(shot))
        std::fprintf(stderr, "cannot write %s\n", qPrintable(shot));

    // The floor: the stored hash verified alone.
    const QString stored = vt::core::Db().scalar(QStringLiteral("SELECT password FROM inf_user WHERE userid = ?"),
                                                  {user}).toString();
    QElapsedTimer v;
    v.start();
    const bool ok = vt::auth::verifyPassword(password, stored, stored.isNull());
    const double verify = double(v.nsecsElapsed()) / 1e6;
    if (!ok)
        std::fprintf(stderr, "the password does not verify alone\n");
    // The same hash checked by libsodium in its own memory, as the login did before.
    const QByteArray plain = vt::auth::canonicalPassword(password).toUtf8(), hashText = stored.trimmed().toLatin1();
    v.start();
    const bool sodiumOk = crypto_pwhash_str_verify(hashText.constData(), plain.constData(), quint64(plain.size())) == 0;
    const double sodiumVerify = double(v.nsecsElapsed()) / 1e6;
    if (sodiumOk != ok)
        std::fprintf(stderr, "libsodium disagrees on the password\n");
    if (vtbench::roundNumber() == 0) {
        const QByteArray n = QStringLiteral("user %1, first list %2 rows; goal: log in to the main window painted < 400 ms")
                                 .arg(user)
                                 .arg(rows)
                                 .toUtf8();
        vtbench::note(n.constData());
    }
    vtbench::report("exec -> login painted / minimal Qt program, same form", program.toPainted, minimal.toPainted, 1.3);
    vtbench::report("exec -> login painted / 150 ms", program.toPainted, 150, 1);
    vtbench::report("  exec -> main() / the same in the minimal program", program.toMain, minimal.toMain);
    vtbench::report("  main() -> login painted / the same in the minimal program", program.toPainted - program.toMain,
                    minimal.toPainted - minimal.toMain);
    vtbench::report("log in -> main window painted / verify", mainShown, verify);
    vtbench::report("log in -> main window painted / 400 ms", mainShown, 400, 1);
    vtbench::report("log in -> first list painted / verify", listShown, verify);
    vtbench::report("verify alone / the same hash by libsodium", verify, sodiumVerify);
    return 0;
}
