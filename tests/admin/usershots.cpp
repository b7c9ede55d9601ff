// Pictures of the user and role windows over the demo account set, for a
// person to look at; not run by CTest.
//   VT_SHOTS_SERVER=<socket dir>:<port> VT_SHOTS_DATABASE=vantorra_demo VT_SHOTS_DIR=/tmp/shots \
//     xvfb-run -a -s "-screen 0 1280x720x24" env QT_QPA_PLATFORM=xcb build/bin/usershots
#include "client/admin/FrmCreateDep.h"
#include "client/admin/FrmRole_ModeSet.h"
#include "client/admin/FrmUserSet.h"
#include "client/admin/FrmYHJSLB.h"
#include "client/core/LoginSession.h"
#include "client/core/Rights.h"
#include "platform/spread/SpreadGrid.h"
#include "ui_FrmRole_ModeSet.h"

#include <QApplication>
#include <QDir>
#include <QTest>
#include <QTreeWidget>
#include <cstdio>

using namespace vt;

namespace {
// Takes one picture: the grab covers just this widget, after its window is exposed and 200 ms of
// events have run, so late painting is in it. The window is hidden again rather than closed for
// good, so a caller may change it and shoot it once more under another name, as is done with the
// rights window.
void shoot(QWidget &w, const QString &dir, const QString &name)
{
    w.resize(1280, 720);
    w.show();
    QTest::qWaitForWindowExposed(&w);
    QTest::qWait(200);
    const QString path = QDir(dir).filePath(name + QStringLiteral(".png"));
    w.grab().save(path);
    std::printf("%s\n", qPrintable(path));
    w.hide();
}
} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QString dir = qEnvironmentVariable("VT_SHOTS_DIR", QStringLiteral("/tmp/shots"));
    QDir().mkpath(dir);
    db::ConnectionParams p;
    p.server = qEnvironmentVariable("VT_SHOTS_SERVER");
    p.database = qEnvironmentVariable("VT_SHOTS_DATABASE", QStringLiteral("vantorra_demo"));
    p.login = qEnvironmentVariable("VT_SHOTS_LOGIN", QStringLiteral("vantorra"));
    // The connection object must be in the session before open() is called through core::login()
    // on the next line.
    core::editLogin().connection = std::make_unique<db::Connection>();
    if (!core::login().connection->open(p)) {
        std::fprintf(stderr, "cannot open %s\n", qPrintable(core::login().connection->lastError().message));
        return 1;
    }
    // Set before the first window is built, so that the constructors below already find a user in
    // the session.
    core::editLogin().userId = QStringLiteral("ADMIN");
    core::ResetRightsCache();

    admin::FrmYHJSLB users;
    users.fpSpread1->setActiveCell(1, 2);
    shoot(users, dir, QStringLiteral("FrmYHJSLB"));

    // With no matching role, min() gives NULL and toInt() turns that into 0.
    const int role = core::Db().scalar(QStringLiteral("SELECT min(codeid) FROM inf_role WHERE yx = 1 AND codeid > 1")).toInt();
    admin::FrmRole_ModeSet rights(false, role);
    shoot(rights, dir, QStringLiteral("FrmRole_ModeSet_names"));
    rights.form()->SSTab1->setCurrentIndex(1);
    // Depth 1 opens the top items and their children, so three levels show.
    for (QTreeWidget *tree : {rights.form()->TVWDB1, rights.form()->TVWDB2}) {
        tree->expandToDepth(1);
    }
    shoot(rights, dir, QStringLiteral("FrmRole_ModeSet"));

    admin::FrmUserSet user(false, QStringLiteral("CHENXS"));
    // Not passed to shoot(), which would stretch this window to 1280x720.
    user.resize(640, 520);
    user.show();
    QTest::qWaitForWindowExposed(&user);
    user.grab().save(QDir(dir).filePath(QStringLiteral("FrmUserSet.png")));

    admin::FrmCreateDep deps;
    deps.show();
    QTest::qWaitForWindowExposed(&deps);
    // Without a node 0101 the picture shows the window as it opened.
    if (QTreeWidgetItem *n = deps.findNode(QStringLiteral("0101"))) {
        deps.NodeClick(n);
        n->treeWidget()->expandAll();
    }
    QTest::qWait(100);
    deps.grab().save(QDir(dir).filePath(QStringLiteral("FrmCreateDep.png")));
    return 0;
}
