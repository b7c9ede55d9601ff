// Pictures of the search window, the two settings windows and Hostwise over
// the demo database for a person to look at; not a test CTest runs:
//   VT_SHOTS_DIR=/tmp/shots VT_TEST_PGHOST=... VT_SHOTS_DB=vantorra_demo
//   xvfb-run -s "-screen 0 1280x720x24" env QT_QPA_PLATFORM=xcb build/bin/settingsshots
#include "client/core/LoginSession.h"
#include "platform/localstore/ServerLinkFile.h"
#include "platform/ui/Messages.h"
#include "serverset/FrmServerInfo.h"
#include "settingslibs/ClsGrid.h"
#include "settingslibs/ClsSearch.h"
#include "settingslibs/FrmQuickFields.h"
#include "settingslibs/FrmSearch.h"
#include "settingslibs/FrmUserSetting.h"
#include "controls/ZvEdit.h"
#include "tests/support/DemoShots.h"

#include <QApplication>
#include <QTemporaryDir>

using namespace vt;
using namespace vt::settingslibs;

// Opens the demo database, then calls the search and settings functions one after another while a
// modal hook saves a picture of each window it recognises. The hook has to be installed before
// those calls. Hostwise comes last and is built and photographed directly, on a temporary link
// file made from the current connection.
int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    if (!test::openDemoForShots())
        return 1;
    db::Connection &conn = core::Db();

    // The search window as fnSearch opens it, after one quick-search step.
    ui::setModalHook([](QDialog &d) {
        // qobject_cast gives null for any other class, so a dialog falls through to the branch
        // that fits it.
        if (auto *w = qobject_cast<frmSearch *>(&d)) {
            w->edtSearchCond()->setText(QStringLiteral("CN"));
            // Called directly, so the picture does not depend on a timer or key press to run the
            // search.
            w->SearchStep();
            test::saveWindowShot(*w, QStringLiteral("frmsearch.png"));
        } else if (auto *u = qobject_cast<frmUserSetting *>(&d)) {
            test::saveWindowShot(*u, QStringLiteral("frmusersetting.png"));
        } else if (auto *q = qobject_cast<frmQuickFields *>(&d)) {
            // The name comes from the window, not its class, so windows of this class with
            // different object names go to separate files.
            test::saveWindowShot(*q, q->objectName().toLower() + QStringLiteral(".png"));
        }
        return 0;
    });
    QString ret;
    clsSearch().fnSearch(ret, conn, QStringLiteral("frmPortSearch"), QStringLiteral("cmdPort"), QStringLiteral("ADMIN"),
                         QStringLiteral("港口"));
    clsGrid().fnGridUserSetting(conn, QStringLiteral("frmPortList"), QStringLiteral("Grid1"), QStringLiteral("ADMIN"));
    clsGrid().fnGridUserSearchSetting(conn, QStringLiteral("frmPortList"), QStringLiteral("Grid1"),
                                      QStringLiteral("ADMIN"));
    clsSearch().fnSearchUserSetting(conn, QStringLiteral("frmPortSearch"), QStringLiteral("cmdPort"),
                                    QStringLiteral("ADMIN"));

    // Holds a copy of the connection's login and password; the folder and the file in it are
    // removed when main ends.
    QTemporaryDir dir;
    const QString link = dir.filePath(QStringLiteral("Server-Link"));
    QString why;
    localstore::ServerLinkFile(link).write({conn.params().login, conn.params().password,
                                            conn.params().server, conn.params().database},
                                           &why);
    serverset::FrmServerInfo hostwise(link);
    // Runs before the picture is taken, so that it shows the window with the result of a
    // connection test.
    hostwise.cmdTest_Click();
    test::saveWindowShot(hostwise, QStringLiteral("hostwise.png"));
    return 0;
}
