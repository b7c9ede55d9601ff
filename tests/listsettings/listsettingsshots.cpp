// Pictures of the list-settings windows over the sea-export list at
// 1280x720 with the demo rows, for a person to look at: run under a virtual
// display with the test server's variables set; PNG files go to argv[1].
#include "client/core/LoginSession.h"
#include "client/listsettings/FrmListSet.h"
#include "client/listsettings/SearchSettings.h"
#include "client/mainwindow/MDIFrmMain.h"
#include "db/SchemaUpdater.h"
#include "platform/ui/Language.h"
#include "platform/ui/Messages.h"
#include "tests/support/TestDatabase.h"

#include <QApplication>
#include <QDir>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QThread>

using namespace vt;

namespace {

// Set once in main() before the first picture is taken; lsShot() joins it with the picture name,
// so the folder has to exist by then.
QString lsShotFolder;

// The whole screen, so that the dialog is seen over its list.
void lsShot(const QString &name)
{
    // Twenty rounds of 20 ms give the windows at least 400 ms to lay out and paint. Events are
    // processed in each round because a plain sleep would leave the paint requests queued and the
    // picture stale.
    for (int i = 0; i < 20; ++i) {
        QApplication::processEvents();
        QThread::msleep(20);
    }
    QGuiApplication::primaryScreen()->grabWindow(0).save(QDir(lsShotFolder).filePath(name + QStringLiteral(".png")));
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    ui::installChineseLanguage();
    lsShotFolder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath();
    const auto params = test::freshDatabase(QStringLiteral("_lsshots"));
    if (params.server.isEmpty())
        return 1;
    // The connection object has to be in the login before core::Db() is used to open it.
    core::editLogin().connection = std::make_unique<db::Connection>();
    if (!core::Db().open(params))
        return 1;
    const auto demo = schema::update(core::Db(), schema::Stream::Demo);
    if (!demo.ok) {
        qWarning("%s", qPrintable(demo.error));
        return 1;
    }
    core::editLogin().userId = QStringLiteral("ADMIN");
    core::editLogin().userName = QStringLiteral("系统管理员");
    core::editLogin().accountSetName = QStringLiteral("演示帐套");
    // Messages are logged and answered Ok at once, so the run never waits for a person.
    ui::setMessageSink([](const ui::Message &m) {
        qInfo("message: %s", qPrintable(m.text));
        return ui::Answer::Ok;
    });
    // Stands in for the modal loop: the dialog is shown, pictured, closed, and 0 is returned. The
    // dynamic type decides between one picture and one per tab.
    ui::setModalHook([](QDialog &d) {
        d.move(240, 120);
        d.show();
        if (auto *w = qobject_cast<listsettings::FrmListSet *>(&d)) {
            lsShot(QStringLiteral("FrmListSet-columns"));
            // Tab 0 was pictured above as "columns"; index 1 gives "FrmListSet-page2" and index 3
            // gives "FrmListSet-page4".
            for (int t = 1; t < 4; ++t) {
                w->tabs()->setCurrentIndex(t);
                lsShot(QStringLiteral("FrmListSet-page%1").arg(t + 1));
            }
        } else {
            lsShot(d.objectName());
        }
        d.close();
        return 0;
    });
    mainwindow::MDIFrmMain main;
    main.setGeometry(0, 0, 1280, 720);
    main.show();
    lsShot(QStringLiteral("sea-export-list"));
    main.executeCommand(101);
    main.findChild<QPushButton *>(QStringLiteral("sxbSearchAttr"))->click();
    // Declared after main, so these dialogs are destroyed before their parent, which therefore
    // never deletes a stack object. Their names are set before runModal() because the hook shows
    // them straight away.
    listsettings::FrmseaListSet sea(&main);
    sea.mObjectName = QStringLiteral("frmPrice");
    ui::runModal(sea);
    listsettings::frmSearchSet search(&main);
    search.StlProjectName = QStringLiteral("frmCZSQL_Grid1");
    ui::runModal(search);
    return 0;
}
