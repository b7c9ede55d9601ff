// Pictures of the main window and its small dialogs at 1280x720 over the
// demo rows, for a person to look at: run under a virtual display with the
// test server's variables set; the PNG files go to the folder given.
#include "client/admin/FrmBack.h"
#include "client/basedata/FrmSearch.h"
#include "client/core/LoginSession.h"
#include "client/grid/frmSearchSmall.h"
#include "client/jobs/FrmConsign.h"
#include "client/mainwindow/MDIFrmMain.h"
#include "db/SchemaUpdater.h"
#include "platform/spread/SpreadGrid.h"
#include "platform/ui/Language.h"
#include "platform/ui/Messages.h"
#include "tests/support/TestDatabase.h"

#include <QAction>
#include <QApplication>
#include <QRadioButton>
#include <QDir>
#include <QFileDialog>
#include <QScreen>
#include <QThread>
#include <QTimer>
#include <QTreeWidget>

using namespace vt;

namespace {

void shotSave(QWidget *w, const QString &folder, const QString &name)
{
    QApplication::processEvents();
    const QPixmap p = w->window()->grab();
    p.save(QDir(folder).filePath(name + QStringLiteral(".png")));
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    ui::installChineseLanguage();
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath();
    const auto params = test::freshDatabase(QStringLiteral("_shots"));
    if (params.server.isEmpty())
        return 1;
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
    // Messages are answered, not waited for.
    ui::setMessageSink([](const ui::Message &m) {
        qInfo("message: %s", qPrintable(m.text));
        return ui::Answer::Ok;
    });

    auto *main = new mainwindow::MDIFrmMain();
    main->resize(1280, 720);
    main->show();
    shotSave(main, folder, QStringLiteral("main-list"));
    // The list after the state window changed the second job's state.
    if (spread::SpreadGrid *g = main->Grid(); g->MaxRows() >= 2) {
        const QString job = g->GetText(g->columnOfField(QStringLiteral("工作号")), 2);
        core::Db().execute(QStringLiteral("UPDATE a_gzzb SET gzhztmc = '已完成' WHERE ywlsh = ?"), {job});
        main->refreshJobRow(job);
        shotSave(main, folder, QStringLiteral("main-list-state"));
    }
    // Two jobs open beside the list, as the screen shows them.
    if (spread::SpreadGrid *g = main->Grid(); g->MaxRows() >= 2) {
        main->gridDoubleClick(1, 1);
        main->gridDoubleClick(1, 2);
        // The display maps the windows in its own time.
        for (int i = 0; i < 20; ++i) {
            QApplication::processEvents();
            QThread::msleep(25);
        }
        QGuiApplication::primaryScreen()->grabWindow(0).save(QDir(folder).filePath(QStringLiteral("two-job-windows.png")));
        for (jobs::FrmConsign *w : main->jobWindows())
            w->closeAnswered();
    }
    main->selectTreeNode(QStringLiteral("C11"));
    shotSave(main, folder, QStringLiteral("main-group-node"));
    main->selectTreeNode(QStringLiteral("C1102"));
    shotSave(main, folder, QStringLiteral("main-bill-list"));

    // Windows opened modally are pictured and closed.
    const auto previous = ui::setModalHook([&folder](QDialog &d) {
        d.show();
        shotSave(&d, folder, d.objectName());
        d.hide();
        return int(QDialog::Rejected);
    });
    main->findChild<QAction *>(QStringLiteral("mnuExportAs"))->trigger();
    // The backup window asks the owner for a new account set when the
    // account set's own login may not make one.
    core::Db().execute(QStringLiteral("DO $$ BEGIN IF NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = 'shots_clerk') "
                                      "THEN CREATE ROLE shots_clerk LOGIN; END IF; END $$"));
    {
        admin::FrmBack back(main);
        back.setConnectionValues(params.server, QStringLiteral("new_account_set"), QStringLiteral("shots_clerk"), QString());
        back.findChild<QRadioButton *>(QStringLiteral("Option3"))->setChecked(true);
        back.show();
        shotSave(&back, folder, QStringLiteral("FrmBack-create"));
        back.cmdOK_Click();
    }
    ui::setModalHook(previous);

    basedata::JobSearchCondition result = basedata::JobSearchCondition::cancelled();
    auto *query = new basedata::FrmSearch(&result, main);
    query->show();
    shotSave(query, folder, QStringLiteral("job-query"));
    query->close();

    auto *lookup = new grid::frmSearchSmall(grid::frmSearchSmall::Customer, main);
    lookup->show();
    lookup->setSearchText(QStringLiteral("公司"));
    shotSave(lookup, folder, QStringLiteral("lookup"));
    lookup->close();

    QFileDialog files(main, QStringLiteral("信息导出"), QDir::homePath(), QStringLiteral("Excel 文件 (*.xlsx)"));
    files.setOption(QFileDialog::DontUseNativeDialog);
    files.setAcceptMode(QFileDialog::AcceptSave);
    files.show();
    shotSave(&files, folder, QStringLiteral("file-dialog"));
    return 0;
}
