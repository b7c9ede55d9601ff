// Pictures of the base-data editors over a database with the demo rows,
// for a person to look at; not run by CTest. Writes to VT_SHOTS_DIR:
//   export VT_SHOTS_SERVER=<socket folder>:<port> VT_SHOTS_DATABASE=<db> VT_SHOTS_DIR=/tmp/shots
//   xvfb-run -s "-screen 0 1280x720x24" build/bin/basedatashots
#include "client/basedata/FrmActor.h"
#include "client/basedata/FrmKHLL.h"
#include "client/basedata/FrmPort.h"
#include "client/basedata/FrmSearch.h"
#include "client/basedata/frmCountry.h"
#include "client/basedata/frmExchangeRate.h"
#include "client/basedata/frmLane.h"
#include "client/basedata/frmStandardCode.h"
#include "client/core/LoginSession.h"
#include "client/core/Rights.h"
#include "client/grid/frmSearchSmall.h"
#include "platform/spread/SpreadGrid.h"
#include "platform/ui/Messages.h"

#include <QApplication>
#include <QDir>
#include <QScreen>
#include <QTabWidget>
#include <QThread>
#include <QTimer>

using namespace vt;

namespace {

// The whole screen, so that a dialog is seen over its list.
void saveScreen(const QString &name)
{
    // Twenty rounds with a 20 ms sleep give the windows at least 400 ms to paint and to run their
    // timers before the screen is read.
    for (int i = 0; i < 20; ++i) {
        QApplication::processEvents();
        QThread::msleep(20);
    }
    const QString path = QDir(qEnvironmentVariable("VT_SHOTS_DIR", QStringLiteral("."))).filePath(name + QStringLiteral(".png"));
    QGuiApplication::primaryScreen()->grabWindow(0).save(path);
    qInfo("%s", qPrintable(path));
}

// Fills the 1280x720 screen from its top left corner, so that nothing else is in the picture.
// Windows that must keep their own size or place call saveScreen() directly. The window stays
// shown; the end of the caller's block removes it.
void shoot(QWidget &w, const QString &name)
{
    w.setGeometry(0, 0, 1280, 720);
    w.show();
    saveScreen(name);
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    db::ConnectionParams p;
    p.server = qEnvironmentVariable("VT_SHOTS_SERVER");
    p.database = qEnvironmentVariable("VT_SHOTS_DATABASE");
    p.login = qEnvironmentVariable("VT_SHOTS_LOGIN", QStringLiteral("vantorra"));
    core::editLogin().connection = std::make_unique<db::Connection>();
    if (!core::Db().open(p)) {
        qWarning("%s", qPrintable(core::Db().lastError().message));
        return 1;
    }
    core::editLogin().userId = QStringLiteral("admin");
    core::ResetRightsCache();
    // Nobody is there to close a message box, so a message goes to the log and is answered with
    // Ok, and the run carries on.
    ui::setMessageSink([](const ui::Message &m) {
        qWarning("message: %s", qPrintable(m.text));
        return ui::Answer::Ok;
    });
    {
        // Each window lives in a block of its own and is destroyed before the next is built;
        // otherwise it could show up in a later picture, which takes the whole screen.
        basedata::frmExchangeRate w;
        shoot(w, QStringLiteral("frmExchangeRate"));
    }
    {
        basedata::FrmPort list;
        list.setGeometry(0, 0, 1280, 720);
        list.show();
        list.clickNode(QStringLiteral("PCN"));
        // In an empty list index(0, 0) is invalid, and no row becomes current.
        list.dGridPort->setCurrentIndex(list.dGridPort->model()->index(0, 0));
        shoot(list, QStringLiteral("FrmPort"));
        // The hook is handed the dialog in place of a modal run that would wait for a user. It
        // shows the dialog over the list, saves the screen and returns 0, the value of
        // QDialog::Rejected. It must be set before openCurrent().
        ui::setModalHook([](QDialog &d) {
            if (auto *m = qobject_cast<basedata::FrmPortManage *>(&d)) {
                m->move(320, 180);
                m->show();
                saveScreen(QStringLiteral("FrmPortManage"));
            }
            return 0;
        });
        list.openCurrent();
    }
    {
        basedata::frmStandardCode w;
        w.selectType(QStringLiteral("PackKind"));
        shoot(w, QStringLiteral("frmStandardCode"));
    }
    {
        basedata::frmCountry w;
        shoot(w, QStringLiteral("frmCountry"));
    }
    {
        basedata::frmLane w;
        shoot(w, QStringLiteral("frmLane"));
    }
    {
        // The customer window on its partners (关系单位) page.
        basedata::FrmActor w;
        // The customer is named before start(), so that the window starts on it.
        w.SKHBM = QStringLiteral("WT001");
        w.start();
        // The page is found by its caption, not its position; with no match the current page
        // stays.
        if (auto *tabs = w.findChild<QTabWidget *>(QStringLiteral("SSTab1"))) {
            for (int i = 0; i < tabs->count(); ++i)
                if (tabs->tabText(i).contains(QStringLiteral("关系")))
                    tabs->setCurrentIndex(i);
        }
        w.move(0, 0);
        w.show();
        saveScreen(QStringLiteral("FrmActor-partners"));
    }
    {
        basedata::FrmKHLL w;
        w.start();
        shoot(w, QStringLiteral("FrmKHLL"));
    }
    {
        // The dialogs keep their own size: they are shown as they open.
        basedata::JobSearchCondition result = basedata::JobSearchCondition::cancelled();
        // The result is declared ahead of the dialog that takes its address, so it outlives the
        // dialog.
        basedata::FrmSearch w(&result);
        w.move(0, 0);
        w.show();
        saveScreen(QStringLiteral("FrmSearch"));
    }
    {
        grid::frmSearchSmall w(grid::frmSearchSmall::Customer);
        w.move(0, 0);
        w.show();
        w.setSearchText(QStringLiteral("公司"));
        saveScreen(QStringLiteral("frmSearchSmall"));
    }
    return 0;
}
