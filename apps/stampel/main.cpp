// The print program: takes a print request (from the client on standard
// input, or typed on the command line), checks the user and shows the
// templates of the request's category.
#include "client/core/CommandKeys.h"
#include "designer/arPreview.h"
#include "designer/modBegin.h"

#include <QApplication>
#include <QWidget>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    vt::designer::PrepareApplication();
    // Alt with a letter that is no command types nothing into a box.
    vt::core::SwallowStrayAltKeys();
    vt::designer::RegisterReportConverters();
    vt::designer::CommandLine = vt::designer::ReadCommandLine(QApplication::arguments());
    const vt::designer::StartResult started = vt::designer::Main();
    if (started == vt::designer::StartResult::Ended || started == vt::designer::StartResult::Handed)
        return 0;
    // The start may already have ended the program (no window left open).
    bool windowOpen = false;
    for (const QWidget *w : QApplication::topLevelWidgets())
        windowOpen = windowOpen || w->isVisible();
    return windowOpen ? app.exec() : 0;
}
