/*
 * Builds the main window around an MDI area, with a user menu and three status labels, and fills
 * its texts from the login state and the database. The constructor must create the labels before
 * it calls ShowCaptionAndStatus(), which writes through them. Calling that method again refreshes
 * the texts.
 */
#include "client/core/MDIFrmMain.h"

#include "client/core/BaseSettings.h"
#include "client/core/LoginState.h"
#include "client/core/LookupRoutines.h"

#include <QLabel>
#include <QMdiArea>
#include <QMenuBar>
#include <QStatusBar>

namespace vt::core {

MDIFrmMain::MDIFrmMain(QWidget *parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("MDIFrmMain"));
    // Closing the window deletes it, so it must be created with new and not be used afterwards.
    setAttribute(Qt::WA_DeleteOnClose);
    auto *area = new QMdiArea(this);
    area->setObjectName(QStringLiteral("MdiArea"));
    setCentralWidget(area);

    QStatusBar *bar = statusBar();
    bar->setObjectName(QStringLiteral("StatusBar1"));
    for (int i = 0; i < 3; ++i) {
        m_panels[i] = new QLabel(this);
        m_panels[i]->setObjectName(QStringLiteral("StatusPanel%1").arg(i + 1));
        // Only the third label stretches, taking the width the others leave.
        bar->addWidget(m_panels[i], i == 2 ? 1 : 0);
    }

    // Carried by the window without commands of their own.
    QMenu *userMenu = menuBar()->addMenu(QStringLiteral("用户信息"));
    for (const char *text : {"更改用户", "修改密码", "登录系统", "退出系统"})
        userMenu->addAction(QString::fromUtf8(text));

    ShowCaptionAndStatus();
    resize(1024, 700);
}

void MDIFrmMain::ShowCaptionAndStatus()
{
    setWindowTitle(ClsBaseinf().sCname);
    m_panels[0]->setText(QStringLiteral("当前帐套：") + AccountSetName + QStringLiteral(" 当前操作：")
                         + LookupValue(QStringLiteral("inf_ModeHead"), QStringLiteral("code"), QStringLiteral("Cname"),
                                       QStringLiteral("HYCZ")));
    m_panels[1]->setText(QStringLiteral("当前用户：") + CurrentUserName);
}

QLabel *MDIFrmMain::statusPanel(int index) const
{
    // Callers count from 1, so 1 is m_panels[0]; other numbers give nullptr.
    return (index >= 1 && index <= 3) ? m_panels[index - 1] : nullptr;
}

} // namespace vt::core
