// Not a test: the print program's template chooser as a print request opens
// it, for a person to look at. Run on the offscreen platform with a screen of
// the size to look at (configfile with "screens"), the account-set file of a
// demo database in the data folder, VT_SHOTS_DIR the pictures' folder.
#include "designer/modBegin.h"
#include "tests/support/DemoShots.h"

#include <QApplication>
#include <QStringList>

using namespace vt;

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    // The demo administrator asks for the sea bill's templates.
    designer::CommandLine = QStringList{QStringLiteral("ADMIN"), QStringLiteral("ADMIN"), QStringLiteral("2001"),
                                        QStringLiteral("B1"), QString(), QStringLiteral("True")}
                                .join(QLatin1Char('\t'));
    designer::Main();
    if (!designer::FirstWindow)
        return 1;
    test::saveScreenShot(QStringLiteral("stampel-chooser.png"));
    return 0;
}
