// Pictures of the job window in both flavours with a demo job, for a
// person to look at; not run by CTest.
//   VT_SHOTS_SERVER=<socket dir>:<port> VT_SHOTS_DATABASE=vantorra_demo VT_SHOTS_DIR=/tmp/shots
//     xvfb-run -a -s "-screen 0 1280x720x24" env QT_QPA_PLATFORM=xcb build/bin/jobshots
#include "client/core/LoginSession.h"
#include "client/core/Rights.h"
#include "client/jobs/FrmConsign.h"
#include "ui_FrmConsign.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QScrollArea>
#include <QTabWidget>
#include <QTest>
#include <cstdio>

using namespace vt;

namespace {
// Shows one window and saves it as name.png in dir. With fresh true the query is skipped and the
// window opens as a new job; the loop then climbs from txtZBTDFS to the top and turns the tab
// widgets on the way to the page that holds the field. QTabWidget keeps its pages in an inner
// stack, so a page's tab widget is its grandparent, and indexOf() confirms the match.
void shootJob(jobs::JobFlavour flavour, const QString &tag, const QString &type, const QString &dir,
              const QString &name, bool fresh = false)
{
    // min() over no rows still gives one row holding null, which becomes an empty string. A
    // database without such a job therefore yields a picture of a new job instead of a stop,
    // though without the page switch kept for fresh.
    const QString job = fresh ? QString()
                              : core::Db()
                                    .scalar(QStringLiteral("SELECT min(g.ywlsh) FROM a_gzzb g JOIN a_wtjh2 w ON "
                                                           "w.ywlsh = g.ywlsh WHERE g.ywlx = ? AND g.sc = 0"),
                                            {type})
                                    .toString();
    jobs::FrmConsign w(flavour);
    w.SDFM.Tag = tag;
    w.IsNew = job.isEmpty();
    w.XJobCode = job;
    w.start();
    w.resize(1280, 720);
    // A new job is shown on the page of the sailing dates and bill copies.
    if (auto *box = w.findChild<QLineEdit *>(QStringLiteral("txtZBTDFS")); fresh && box)
        for (QWidget *p = box->parentWidget(); p; p = p->parentWidget())
            if (auto *tabs = qobject_cast<QTabWidget *>(p->parentWidget() ? p->parentWidget()->parentWidget() : nullptr))
                if (tabs->indexOf(p) >= 0)
                    tabs->setCurrentWidget(p);
    w.show();
    (void)QTest::qWaitForWindowExposed(&w);
    // Scrolling comes after the window is exposed, because before that the scroll area has no
    // final layout to scroll in.
    if (auto *box = w.findChild<QLineEdit *>(QStringLiteral("txtZBTDFS")); fresh && box)
        if (auto *area = w.findChild<QScrollArea *>())
            area->ensureWidgetVisible(box);
    // The wait runs the event loop, so pending layout and paint work can finish before grab()
    // takes the picture.
    QTest::qWait(200);
    const QString path = QDir(dir).filePath(name + QStringLiteral(".png"));
    w.grab().save(path);
    std::printf("%s %s\n", qPrintable(path), qPrintable(job));
}
} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QString dir = qEnvironmentVariable("VT_SHOTS_DIR", QStringLiteral("/tmp/shots"));
    QDir().mkpath(dir);
    db::ConnectionParams p;
    // The server has no default and is an empty string when unset; database and login fall back to
    // fixed names.
    p.server = qEnvironmentVariable("VT_SHOTS_SERVER");
    p.database = qEnvironmentVariable("VT_SHOTS_DATABASE", QStringLiteral("vantorra_demo"));
    p.login = qEnvironmentVariable("VT_SHOTS_LOGIN", QStringLiteral("vantorra"));
    core::editLogin().connection = std::make_unique<db::Connection>();
    if (!core::login().connection->open(p)) {
        std::fprintf(stderr, "cannot open %s\n", qPrintable(core::login().connection->lastError().message));
        return 1;
    }
    // No login window runs here, so the user is filled in by hand. The rights cache is reset once
    // the user id is set and before the first window is built.
    core::editLogin().userId = QStringLiteral("ADMIN");
    core::editLogin().userName = QStringLiteral("系统管理员");
    core::editLogin().accountSetName = QStringLiteral("演示帐套");
    core::ResetRightsCache();
    shootJob(jobs::JobFlavour::Consign, QStringLiteral("00210020"), QStringLiteral("海运出口"), dir,
             QStringLiteral("FrmConsign"));
    shootJob(jobs::JobFlavour::AirExport, QStringLiteral("00010020"), QStringLiteral("空运出口"), dir,
             QStringLiteral("FrmAirEOperate"));
    // The type text goes unused for a fresh job, as the query that takes it is skipped.
    shootJob(jobs::JobFlavour::Consign, QStringLiteral("00210020"), QStringLiteral("海运出口"), dir,
             QStringLiteral("FrmConsign_new"), true);
    // Every page once: the job's lower pages, then the operation-flow tab.
    {
        const QString job = core::Db()
                                .scalar(QStringLiteral("SELECT min(g.ywlsh) FROM a_gzzb g JOIN a_wtjh2 w ON "
                                                       "w.ywlsh = g.ywlsh WHERE g.ywlx = ? AND g.sc = 0"),
                                        {QStringLiteral("海运出口")})
                                .toString();
        // The job is chosen as in shootJob(), but this window stays open while its tabs are
        // stepped through, one picture per tab.
        jobs::FrmConsign w(jobs::JobFlavour::Consign);
        w.SDFM.Tag = QStringLiteral("00210020");
        w.IsNew = job.isEmpty();
        w.XJobCode = job;
        w.start();
        w.resize(1280, 720);
        w.show();
        (void)QTest::qWaitForWindowExposed(&w);
        auto *area = w.findChild<QScrollArea *>();
        QTabWidget *pages = w.form()->SSTab1;
        for (int i = 0; i < pages->count(); ++i) {
            pages->setCurrentIndex(i);
            if (area)
                area->ensureWidgetVisible(pages);
            QTest::qWait(100);
            // The page's object name becomes part of the file name, so two pages with the same
            // object name would end up in one file.
            const QString path = QDir(dir).filePath(QStringLiteral("FrmConsign-") + pages->widget(i)->objectName()
                                                    + QStringLiteral(".png"));
            w.grab().save(path);
            std::printf("%s\n", qPrintable(path));
        }
        // Tab indexes count from 0, so 1 is the second tab of the outer strip.
        w.form()->TabStrip1->setCurrentIndex(1);
        QTest::qWait(100);
        const QString path = QDir(dir).filePath(QStringLiteral("FrmConsign-flow.png"));
        w.grab().save(path);
        std::printf("%s\n", qPrintable(path));
    }
    return 0;
}
