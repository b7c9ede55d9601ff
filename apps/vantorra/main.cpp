#include "client/core/CommandKeys.h"
#include "client/core/FrmLogin.h"
#include "client/core/Numbers.h"
#include "client/core/StartUp.h"
#include "client/mainwindow/MDIFrmMain.h"
#include "platform/ui/Language.h"
#include "platform/ui/Program.h"

#include <QApplication>
#include <QTimer>
#include <cstdio>
#include <ctime>

namespace {

long long monotonicNs()
{
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<long long>(ts.tv_sec) * 1000000000LL + ts.tv_nsec;
}

// VT_REPORT_LOGIN_PAINTED set: once the login window has been painted the
// first time, the program prints the monotonic clock (ns) as it was at
// main() and as it is then, and ends, so that start-up is measured on the
// very program users run, from its exec.
class LoginPaintedProbe : public QObject
{
public:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && !m_seen) {
            m_seen = true;
            QTimer::singleShot(0, qApp, [this] {
                std::printf("main %lld\nlogin painted %lld\n", m_main, monotonicNs());
                std::fflush(stdout);
                QCoreApplication::quit();
            });
        }
        return QObject::eventFilter(watched, event);
    }

    long long m_main = 0;

private:
    bool m_seen = false;
};

} // namespace

int main(int argc, char **argv)
{
    LoginPaintedProbe probe;
    probe.m_main = monotonicNs();
    vt::core::GuardedApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("vantorra"));
    vt::ui::setProgram(vt::ui::Program::Office);
    // Qt's own dialogs, menus and calendars in Chinese, like the rest.
    vt::ui::installChineseLanguage();
    // Alt with a letter that is no command types nothing into a box.
    vt::core::SwallowStrayAltKeys();
    vt::mainwindow::MDIFrmMain::setFirstListAfterPaint(true);
    vt::core::setMainWindowFactory(
        []() -> QWidget * {
            auto *frame = new vt::mainwindow::MDIFrmMain(vt::mainwindow::MDIFrmMain::FrameOnly{});
            // Shown maximised by the login once the password check passed.
            frame->setWindowState(Qt::WindowMaximized);
            return frame;
        },
        [](QWidget *w) { static_cast<vt::mainwindow::MDIFrmMain *>(w)->openForUser(); },
        [](QWidget *w) { return static_cast<vt::mainwindow::MDIFrmMain *>(w)->readForUser(); });
    if (!vt::core::StartUpMain())
        return 0;
    if (qEnvironmentVariableIsSet("VT_REPORT_LOGIN_PAINTED"))
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->objectName() == u"FrmLogin")
                w->installEventFilter(&probe);
    return app.exec();
}
