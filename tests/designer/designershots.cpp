// A picture of the print program's template chooser over the demo database,
// the whole screen, for a person to see where it opens; not a test CTest runs:
//   VT_SHOTS_DIR=/tmp/shots VT_TEST_PGHOST=... VT_SHOTS_DB=vantorra_demo
//     QT_QPA_PLATFORM=offscreen:configfile=screen-1280x720.json build/bin/designershots
// (the file describing one 1280x720 screen), or under a 1280x720 X display.
#include "tests/support/DemoShots.h"
#include "designer/StampelState.h"
#include "designer/modBegin.h"

#include <QApplication>
#include <QWidget>

using namespace vt;

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    if (!test::openDemoForShots())
        return 1;
    designer::editState().canDesignTemplates = true;
    designer::ShowTemplateChooser();
    if (!designer::FirstWindow)
        return 1;
    test::saveScreenShot(QStringLiteral("template-chooser-screen.png"));
    test::saveWindowShot(*designer::FirstWindow, QStringLiteral("template-chooser.png"));
    delete designer::FirstWindow;
    return 0;
}
