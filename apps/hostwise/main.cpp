// The server settings program: one window that edits and tests the login of
// the print program's server-link file.
#include "platform/ui/Language.h"
#include "platform/ui/Program.h"
#include "serverset/FrmServerInfo.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    // The same data folder as the print program, whose file it edits.
    QApplication::setApplicationName(QStringLiteral("vantorra"));
    vt::ui::setProgram(vt::ui::Program::ServerLink);
    // Qt's own dialogs and buttons in Chinese, as in the client.
    vt::ui::installChineseLanguage();
    vt::serverset::FrmServerInfo w;
    w.show();
    return app.exec();
}
