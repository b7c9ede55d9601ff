// Pictures of the statement windows over the demo database for a person to
// look at; not a test CTest runs:
//   VT_SHOTS_DIR=/tmp/shots VT_TEST_PGHOST=... VT_SHOTS_DB=vantorra_demo
//     xvfb-run -s "-screen 0 1280x720x24" env QT_QPA_PLATFORM=xcb build/bin/statementshots
#include "tests/support/DemoShots.h"
#include "client/settlement/frmStatementAccount.h"
#include "platform/spread/SpreadGrid.h"
#include "ui_frmStatementAccount.h"
#include "ui_frmStatementAccountSearch.h"

#include <QApplication>

using namespace vt;

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    if (!test::openDemoForShots())
        return 1;
    {
        settlement::frmStatementAccountSearch w;
        w.ui()->cboAccountType->setCurrentText(QString());
        w.Search();
        test::saveWindowShot(w, QStringLiteral("statement-search.png"));
    }
    {
        settlement::frmStatementAccount w;
        w.FeeAccountMode = 2;
        w.STLAccountID = QStringLiteral("DZ26120001");
        w.cmnInitBasic();
        test::saveWindowShot(w, QStringLiteral("statement.png"));
    }
    return 0;
}
