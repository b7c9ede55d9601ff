/*
 * Builds the password dialog in code and replaces the password of the logged-in user.
 * ChangePassword does the work as a chain of checks, each of which leaves early: connection, old
 * password against the stored row, the two new entries against each other, and a new password that
 * is not blank. Only then is the account record written, and after it the copy of the password
 * held in the login session. A failed check leaves both as they were. The window stays open after
 * success as well; only the cancel button closes it from here.
 */
#include "client/admin/FrmModiPassWord.h"

#include "client/admin/AdminRoutines.h"
#include "client/core/FormLook.h"
#include "client/core/LoginSession.h"
#include "client/core/UserAccountRecord.h"
#include "platform/auth/PasswordHash.h"
#include "platform/db/Connection.h"
#include "platform/ui/Messages.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace vt::admin {

namespace {
const QString kPasswordTitle = QStringLiteral("系统提示：");

// The result is false in every case, so a failed check can show its text and leave ChangePassword
// in a single return statement.
bool passwordMessage(const QString &text)
{
    ui::showMessage(text, ui::Icon::Warning, kPasswordTitle);
    return false;
}
} // namespace

FrmModiPassWord::FrmModiPassWord(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmModiPassWord"));
    auto *v = new QVBoxLayout(this);
    auto *frame = new QGroupBox(QStringLiteral("修改密码"), this);
    frame->setObjectName(QStringLiteral("Frame1"));
    auto *f = new QFormLayout(frame);
    const auto box = [&](const char *name, const char *label, bool secret) {
        auto *e = new QLineEdit(frame);
        e->setObjectName(QLatin1String(name));
        if (secret)
            e->setEchoMode(QLineEdit::Password);
        f->addRow(QString::fromUtf8(label), e);
        return e;
    };
    Text1 = box("Text1", "当前用户名称", false);
    Text1->setReadOnly(true);
    Text2 = box("Text2", "旧密码", true);
    Text3 = box("Text3", "新密码", true);
    Text4 = box("Text4", "确认密码", true);
    v->addWidget(frame);
    auto *h = new QHBoxLayout;
    h->addStretch(1);
    CmdOK = new QPushButton(QStringLiteral("&1、确认"), this);
    CmdOK->setObjectName(QStringLiteral("CmdOK"));
    CmdCancel = new QPushButton(QStringLiteral("&2、取消"), this);
    CmdCancel->setObjectName(QStringLiteral("CmdCancel"));
    h->addWidget(CmdOK);
    h->addWidget(CmdCancel);
    v->addLayout(h);
    // The result is dropped here: ChangePassword has already shown its own message, and the window
    // stays open whether it succeeded or not.
    connect(CmdOK, &QPushButton::clicked, this, [this] { ChangePassword(); });
    connect(CmdCancel, &QPushButton::clicked, this, &QDialog::reject);

    Text1->setText(core::login().userId);
    resize(360, 220);
}

void FrmModiPassWord::showEvent(QShowEvent *event)
{
    core::InitFormLook(this);
    QDialog::showEvent(event);
}

bool FrmModiPassWord::ChangePassword()
{
    if (!core::IsConnected())
        return false;
    // The old password is checked against what is stored now, so a second
    // change in the same run asks for the password set by the first.
    auto rs = core::Db().query(QStringLiteral("SELECT password FROM inf_user WHERE userid = ? AND nullity = 1"),
                               {core::login().userId});
    // Only a failed query ends here. A user without a live row gives an empty recordset, which the
    // next check reports as a wrong old password.
    if (!rs) {
        showDataError(core::Db().lastError().message, kPasswordTitle);
        return false;
    }
    // The password of the login was trimmed; one typed here is not.
    if (rs->eof() || Text2->text() != Text2->text().trimmed()
        || !auth::verifyPassword(Text2->text(), rs->text(QStringLiteral("password")),
                                 rs->isNull(QStringLiteral("password"))))
        return passwordMessage(QStringLiteral("旧密码录入错误！"));
    if (Text3->text().toUpper() != Text4->text().toUpper())
        return passwordMessage(QStringLiteral("新密码与确认密码录入不一致！"));
    // The login trims what is typed: a password of blanks would be none.
    if (Text4->text().trimmed().isEmpty())
        return passwordMessage(QStringLiteral("新密码不能为空！"));
    core::Inf_UserAccount user;
    if (!user.SetPassword(core::login().userId, Text4->text())) {
        // The session password is untouched at this point, so after a failed write it still
        // matches the stored one.
        showDataError(user.lastError().message, kPasswordTitle);
        return false;
    }
    // The print program signs in with the password of the run.
    core::editLogin().password = Text4->text().trimmed();
    ui::showMessage(QStringLiteral("密码更改成功！"), ui::Icon::Information, kPasswordTitle);
    return true;
}

} // namespace vt::admin
