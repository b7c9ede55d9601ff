#include "client/core/CommandKeys.h"
#include "client/core/FrmLogin.h"
#include "client/core/Numbers.h"
#include "client/core/StartUp.h"
#include "client/mainwindow/MDIFrmMain.h"
#include "platform/ui/Language.h"

#include <QApplication>

int main(int argc, char **argv)
{
    vt::core::GuardedApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("vantorra"));
    QApplication::setApplicationDisplayName(QStringLiteral("Vantorra"));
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
        [](QWidget *w) { static_cast<vt::mainwindow::MDIFrmMain *>(w)->loadForUser(); });
    if (!vt::core::StartUpMain())
        return 0;
    return app.exec();
}
