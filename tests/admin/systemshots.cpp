// Pictures of the numbering-rule editor, the rule dialog, the job-lock
// window and the mail window over a database for a person to look at; not
// a test CTest runs (messages go to stderr):
//   VT_SHOTS_DIR=/tmp/shots VT_TEST_PGHOST=... VT_SHOTS_DB=vantorra_demo \
//     xvfb-run -s "-screen 0 1280x720x24" env QT_QPA_PLATFORM=xcb build/bin/systemshots
#include "client/admin/FrmModifySet.h"
#include "ui_FrmModifySet.h"
#include "client/admin/frmAutoID.h"
#include "client/admin/frmAutoIDPreview.h"
#include "client/admin/frmMailTo.h"
#include "client/core/LoginSession.h"
#include "client/core/Rights.h"
#include "platform/ui/Messages.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QThread>
#include <QTreeWidget>

using namespace vt;

namespace {

void systemShot(QWidget &w, const QString &file)
{
    w.show();
    w.raise();
    w.activateWindow();
    for (int i = 0; i < 20; ++i) {
        QCoreApplication::processEvents();
        QThread::msleep(25);
    }
    w.grab().save(QDir(qEnvironmentVariable("VT_SHOTS_DIR", QStringLiteral("."))).filePath(file));
    w.hide();
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    // A message would wait for a click nobody gives: print it instead.
    ui::setMessageSink([](const ui::Message &m) {
        fprintf(stderr, "message: %s\n", qPrintable(m.text));
        return ui::Answer::Ok;
    });
    db::ConnectionParams p;
    p.server = qEnvironmentVariable("VT_TEST_PGHOST") + QLatin1Char(':') + qEnvironmentVariable("VT_TEST_PGPORT", QStringLiteral("5432"));
    p.login = qEnvironmentVariable("VT_TEST_PGUSER", QStringLiteral("vantorra"));
    p.database = qEnvironmentVariable("VT_SHOTS_DB", QStringLiteral("vantorra_demo"));
    core::editLogin().connection = std::make_unique<db::Connection>();
    if (!core::login().connection->open(p))
        return 1;
    core::editLogin().userId = QStringLiteral("ADMIN");
    core::ResetRightsCache();

    admin::frmAutoID rules;
    systemShot(rules, QStringLiteral("frmAutoID_all.png"));
    rules.NodeClick(rules.findNode(QStringLiteral("GZHCode")));
    systemShot(rules, QStringLiteral("frmAutoID_GZHCode.png"));

    admin::frmAutoIDPreview edit;
    edit.mIDID = core::Db().scalar(QStringLiteral("SELECT min(idid) FROM inf_autoiddetail WHERE idtype = 'GZHCode'")).toString();
    edit.FormLoad();
    systemShot(edit, QStringLiteral("frmAutoIDPreview.png"));

    admin::FrmModifySet lock;
    systemShot(lock, QStringLiteral("FrmModifySet_export.png"));
    lock.form()->Option2->setChecked(true);
    lock.form()->Combo1->setCurrentIndex(23);
    systemShot(lock, QStringLiteral("FrmModifySet_hours.png"));

    admin::frmMailTo mail;
    mail.txtSendTo->setText(QStringLiteral("ops@example.com"));
    mail.txtMessage->setPlainText(QStringLiteral("您好，附件为本月报价单，请查收。"));
    mail.AttachFile(QCoreApplication::applicationFilePath());
    systemShot(mail, QStringLiteral("frmMailTo.png"));
    return 0;
}
