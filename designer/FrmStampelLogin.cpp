/*
 * Builds the print program's login window and runs the steps from it to the template chooser. OK
 * opens the server connection, puts the typed user and password into the shared login data, has
 * them checked, remembers the user and resolves the template folder. The order is fixed, since
 * each step needs the one before. A failing step shows a message and leaves the window open with
 * its input; Cancel ends the program.
 */
#include "designer/FrmStampelLogin.h"

#include "client/core/FrmLogin.h"
#include "designer/StampelState.h"
#include "designer/modBegin.h"
#include "platform/ui/Messages.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace vt::designer {

namespace {

QPixmap stampelLoginBanner()
{
    QPixmap pm(360, 70);
    QPainter p(&pm);
    QLinearGradient g(0, 0, 360, 70);
    g.setColorAt(0, QColor(30, 70, 140));
    g.setColorAt(1, QColor(110, 160, 220));
    p.fillRect(pm.rect(), g);
    p.setPen(Qt::white);
    QFont f(QStringLiteral("Noto Sans CJK SC"));
    f.setPointSize(16);
    f.setBold(true);
    p.setFont(f);
    p.drawText(pm.rect().adjusted(16, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft, QStringLiteral("打印模板"));
    return pm;
}

} // namespace

FrmStampelLogin::FrmStampelLogin(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("FrmLogin"));
    // The window frees itself on close, so it has to be created with new.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(ui::programTitle());
    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setPixmap(stampelLoginBanner());
    Txtuser = new QLineEdit(this);
    Txtuser->setObjectName(QStringLiteral("Txtuser"));
    TxtPWD = new QLineEdit(this);
    TxtPWD->setObjectName(QStringLiteral("TxtPWD"));
    TxtPWD->setEchoMode(QLineEdit::Password);
    Label3 = new QLabel(QStringLiteral("帐套信息(&A)："), this);
    Label3->setObjectName(QStringLiteral("Label3"));
    CboZT = new QComboBox(this);
    CboZT->setObjectName(QStringLiteral("CboZT"));
    cmdOK = new QPushButton(QStringLiteral("确定(&O)"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setDefault(true);
    cmdCancel = new QPushButton(QStringLiteral("取消(&C)"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));

    auto *grid = new QGridLayout;
    auto *userLabel = new QLabel(QStringLiteral("用户名(&U)："), this);
    auto *passwordLabel = new QLabel(QStringLiteral("密  码(&P)："), this);
    // A buddy lets the Alt letter in the label's text jump to the input beside it.
    userLabel->setBuddy(Txtuser);
    passwordLabel->setBuddy(TxtPWD);
    Label3->setBuddy(CboZT);
    grid->addWidget(userLabel, 0, 0);
    grid->addWidget(Txtuser, 0, 1);
    grid->addWidget(passwordLabel, 1, 0);
    grid->addWidget(TxtPWD, 1, 1);
    grid->addWidget(Label3, 2, 0);
    grid->addWidget(CboZT, 2, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    auto *lay = new QVBoxLayout(this);
    lay->addWidget(Image1);
    lay->addLayout(grid);
    lay->addLayout(buttons);

    connect(cmdOK, &QPushButton::clicked, this, &FrmStampelLogin::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &FrmStampelLogin::cmdCancel_Click);
    // This is a plain QWidget, and default buttons answer Enter only in dialogs, so the password
    // box needs its own connection.
    connect(TxtPWD, &QLineEdit::returnPressed, this, &FrmStampelLogin::cmdOK_Click);

    const QString last = core::FrmLogin::lastUserId();
    // With a known user only the password is left to type.
    if (!last.isEmpty()) {
        Txtuser->setText(last);
        TxtPWD->setFocus();
    }
}

void FrmStampelLogin::cmdOK_Click()
{
    if (!OpenServerConnection()) {
        ui::showMessage(QStringLiteral("帐套信息没有设置"), ui::Icon::Warning, ui::programTitle());
        return;
    }
    // CheckLogin takes no arguments: the shared login has to be filled before the call.
    core::editLogin().userId = Txtuser->text();
    core::editLogin().password = TxtPWD->text();
    if (!CheckLogin()) {
        ui::showMessage(QStringLiteral("用户信息不对！"), ui::Icon::Critical);
        return;
    }
    // Stored only after the check, so a mistyped user is not offered next time.
    core::FrmLogin::storeLastUserId(Txtuser->text());
    QString why;
    if (!ResolveTemplateRoot(&why)) {
        ui::showMessage(why, ui::Icon::Warning);
        return;
    }
    // hide() does not trigger the delete on close, hence the explicit request. It is deferred
    // because this slot runs inside a signal of one of the window's own children.
    hide();
    deleteLater();
    ShowTemplateChooser();
}

void FrmStampelLogin::cmdCancel_Click()
{
    ExitApplication();
}

} // namespace vt::designer
