// The main window: caption and status, the signed-in user, closing and the notification area.
#include "client/mainwindow/MDIFrmMainPrivate.h"

#include "client/core/BaseSettings.h"
#include "client/core/FrmLogin.h"
#include "client/core/LoginSession.h"
#include "client/core/LookupRoutines.h"
#include "client/core/Rights.h"
#include "platform/ui/Messages.h"

#include <QCloseEvent>
#include <QEvent>
#include <QIcon>
#include <QLabel>
#include <QMenu>
#include <QStyle>
#include <QSystemTrayIcon>
#include <QTimer>

namespace vt::mainwindow {

void MDIFrmMain::ShowCaptionAndStatus()
{
    // The company of the company information, as every print heads with;
    // the installation's setting only while none is recorded.
    const QString company = core::LookupValue(QStringLiteral("inf_baseinf"), QStringLiteral("id"), QStringLiteral("cname"),
                                              QStringLiteral("1"));
    setWindowTitle(company.isEmpty() ? core::ClsBaseinf().sCname : company);
    m_panels[0]->setText(QStringLiteral("当前帐套：") + core::login().accountSetName + QStringLiteral(" 当前操作：")
                         + core::LookupValue(QStringLiteral("inf_ModeHead"), QStringLiteral("code"),
                                             QStringLiteral("Cname"), QStringLiteral("HYCZ")));
    m_panels[1]->setText(QStringLiteral("当前用户：") + core::login().userName);
}

QLabel *MDIFrmMain::statusPanel(int index) const
{
    return (index >= 1 && index <= 3) ? m_panels[index - 1] : nullptr;
}

void MDIFrmMain::SetColorSystemTheme(int theme) { m_theme = theme; }

QString MDIFrmMain::GetRole() const
{
    if (!core::IsConnected())
        return {};
    const QVariant v =
        core::Db().scalar(QStringLiteral("SELECT rolecode FROM inf_user WHERE userid = ? AND nullity = 1"),
                          {core::login().userId});
    QStringList parts;
    for (int id : core::SplitRoleCode(v.toString()))
        parts << QLatin1Char('\'') + QString::number(id) + QLatin1Char('\'');
    return parts.join(QLatin1Char(','));
}

void MDIFrmMain::changeUser()
{
    // Job windows with unsaved changes ask first; staying keeps this user.
    if (!closeJobWindows())
        return;
    // Another user signs in through the login window, which opens a new
    // main window; this one closes once the login is showing.
    auto *login = new core::FrmLogin();
    login->setAttribute(Qt::WA_DeleteOnClose);
    login->show();
    close();
}

void MDIFrmMain::askExit()
{
    if (ui::askYesNo(QStringLiteral("是否退出系统？"), ui::kDefaultTitle, ui::Icon::Question))
        exitFromTray();
}

void MDIFrmMain::closeEvent(QCloseEvent *event)
{
    if (!closeJobWindows()) {
        event->ignore();
        return;
    }
    QMainWindow::closeEvent(event);
}

void MDIFrmMain::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    // The window is built while the login's password check runs; the user's
    // name is the session's only once the check passed.
    m_panels[1]->setText(QStringLiteral("当前用户：") + core::login().userName);
}

void MDIFrmMain::changeEvent(QEvent *event)
{
    QMainWindow::changeEvent(event);
    if (event->type() != QEvent::WindowStateChange || !(windowState() & Qt::WindowMinimized))
        return;
    // Without a notification area the window stays on the task bar, so
    // that it can always be brought back.
    if (!QSystemTrayIcon::isSystemTrayAvailable())
        return;
    if (!m_tray) {
        m_tray = new QSystemTrayIcon(this);
        m_tray->setObjectName(QStringLiteral("TrayIcon"));
        QIcon icon = windowIcon();
        if (icon.isNull())
            icon = style()->standardIcon(QStyle::SP_ComputerIcon);
        m_tray->setIcon(icon);
        m_tray->setToolTip(QStringLiteral("Vantorra"));
        auto *menu = new QMenu(this);
        menu->setObjectName(QStringLiteral("mnuTray"));
        menu->addAction(QStringLiteral("主控界面"), this, &MDIFrmMain::restoreFromTray);
        menu->addAction(QStringLiteral("退出系统"), this, &MDIFrmMain::exitFromTray);
        m_tray->setContextMenu(menu);
        connect(m_tray, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason r) {
            if (r == QSystemTrayIcon::Trigger && !isVisible())
                restoreFromTray();
        });
    }
    m_tray->show();
    QTimer::singleShot(0, this, &QWidget::hide);
}

void MDIFrmMain::restoreFromTray()
{
    if (m_tray)
        m_tray->hide();
    showMaximized();
    activateWindow();
}

void MDIFrmMain::exitFromTray()
{
    if (m_tray)
        m_tray->hide();
    showNormal();
    close();
}

} // namespace vt::mainwindow
