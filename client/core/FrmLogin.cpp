#include "client/core/FrmLogin.h"
#include "client/core/AfterPaint.h"
#include "client/core/WebLinks.h"

#include "client/core/LoginSession.h"
#include "client/core/Rights.h"
#include "client/core/Session.h"
#include "platform/auth/PasswordHash.h"
#include "platform/localstore/AccountSetFile.h"
#include "platform/ui/Messages.h"

#include <QLayout>
#include <QGuiApplication>
#include <QStyle>
#include <QScreen>
#include <QComboBox>
#include <QDesktopServices>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QSettings>
#include <QUrl>
#include <QWindow>
#include <optional>

namespace vt::core {
namespace {
QSettings loginSettings()
{
    return QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("QdxLogin"), QStringLiteral("QdxLogin"));
}
MainWindowFactory &loginMainWindowFactory()
{
    static MainWindowFactory factory;
    return factory;
}
MainWindowReady &loginMainWindowReady()
{
    static MainWindowReady ready;
    return ready;
}
MainWindowRead &loginMainWindowRead()
{
    static MainWindowRead read;
    return read;
}

QWidget *loginMakeMainWindow()
{
    if (loginMainWindowFactory())
        return loginMainWindowFactory()();
    auto *frame = new QMainWindow();
    frame->setObjectName(QStringLiteral("MDIFrmMain"));
    frame->setAttribute(Qt::WA_DeleteOnClose);
    return frame;
}
} // namespace

MainWindowFactory setMainWindowFactory(MainWindowFactory factory, MainWindowReady ready, MainWindowRead read)
{
    loginMainWindowReady() = std::move(ready);
    loginMainWindowRead() = std::move(read);
    return std::exchange(loginMainWindowFactory(), std::move(factory));
}

QString FrmLogin::lastUserId()
{
    return loginSettings().value(QStringLiteral("XX1/XX2")).toString();
}

void FrmLogin::storeLastUserId(const QString &id)
{
    QSettings s = loginSettings();
    s.setValue(QStringLiteral("XX1/XX2"), id);
}

FrmLogin::FrmLogin(QWidget *parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("FrmLogin"));
    setWindowTitle(QStringLiteral("用户登录"));
    setAttribute(Qt::WA_DeleteOnClose);

    Image1 = new QLabel(QStringLiteral("Vantorra"), this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setAlignment(Qt::AlignCenter);
    QFont f = Image1->font();
    f.setPointSize(f.pointSize() * 2);
    f.setBold(true);
    Image1->setFont(f);
    Image1->setCursor(Qt::PointingHandCursor);
    Image1->installEventFilter(this);

    auto *lblUser = new QLabel(QStringLiteral("用户名："), this);
    auto *lblPwd = new QLabel(QStringLiteral("密　码："), this);
    txtUser = new QLineEdit(this);
    txtUser->setObjectName(QStringLiteral("txtUser"));
    txtPwd = new QLineEdit(this);
    txtPwd->setObjectName(QStringLiteral("txtPwd"));
    txtPwd->setEchoMode(QLineEdit::Password);
    Label3 = new QLabel(QStringLiteral("帐套信息："), this);
    Label3->setObjectName(QStringLiteral("Label3"));
    CboZT = new QComboBox(this);
    CboZT->setObjectName(QStringLiteral("CboZT"));
    Label1 = new QLabel(QStringLiteral("正在连接服务器，请等待..."), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setVisible(false);
    CmdOK = new QPushButton(QStringLiteral("确定"), this);
    CmdOK->setObjectName(QStringLiteral("CmdOK"));
    cmdCancel = new QPushButton(QStringLiteral("取消"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));

    auto *grid = new QGridLayout(this);
    grid->addWidget(Image1, 0, 0, 1, 3);
    grid->addWidget(lblUser, 1, 0);
    grid->addWidget(txtUser, 1, 1, 1, 2);
    grid->addWidget(lblPwd, 2, 0);
    grid->addWidget(txtPwd, 2, 1, 1, 2);
    grid->addWidget(Label3, 3, 0);
    grid->addWidget(CboZT, 3, 1, 1, 2);
    grid->addWidget(Label1, 4, 0, 1, 3);
    grid->addWidget(CmdOK, 5, 1);
    grid->addWidget(cmdCancel, 5, 2);

    connect(CmdOK, &QPushButton::clicked, this, &FrmLogin::CmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &FrmLogin::cmdCancel_Click);
    connect(txtUser, &QLineEdit::returnPressed, txtPwd, [this] { txtPwd->setFocus(); });
    connect(txtPwd, &QLineEdit::returnPressed, this, &FrmLogin::CmdOK_Click);

    // The last user's ID is offered whole and selected: typing another ID
    // replaces it instead of adding to it.
    const QString last = lastUserId();
    if (!last.isEmpty())
        txtUser->setText(last);
    txtUser->selectAll();
    txtUser->setFocus(Qt::OtherFocusReason);
    // The account sets of the file, the default one chosen; without a
    // default none is, so that the login says the file lacks one.
    QString unreadable;
    if (const auto sets = localstore::AccountSetFile(core::login().accountSetFile).readAll(&unreadable)) {
        int chosen = -1;
        for (const localstore::AccountSet &s : *sets) {
            if (s.isDefault && chosen < 0)
                chosen = int(CboZT->count());
            CboZT->addItem(s.name);
        }
        CboZT->setCurrentIndex(chosen);
    }
    resize(360, 240);
    placeOnScreen();
    // The password check's memory is made ready while the user types, once
    // the window is up: touching it page by page beside the first paint
    // slowed the paint.
    AfterFirstPaint(this, [] { auth::preparePasswordChecks(); });
}

// The window opens whole on its screen, in the middle of what the task bar
// leaves: its size as its layout needs it, its title bar's room kept above.
void FrmLogin::placeOnScreen()
{
    const QScreen *s = screen() ? screen() : QGuiApplication::primaryScreen();
    if (!s)
        return;
    layout()->activate();
    resize(size().expandedTo(minimumSizeHint()));
    const QRect room = s->availableGeometry();
    // The frame is not known before the window shows: a title bar's worth.
    const int titleBar = style()->pixelMetric(QStyle::PM_TitleBarHeight);
    QPoint at = room.center() - QPoint(width() / 2, (height() + titleBar) / 2) + QPoint(0, titleBar);
    at.setX(qBound(room.left(), at.x(), qMax(room.left(), room.right() - width())));
    at.setY(qBound(room.top() + titleBar, at.y(), qMax(room.top() + titleBar, room.bottom() - height())));
    move(at);
}

void FrmLogin::CmdOK_Click()
{
    Label1->setVisible(true);
    Label1->repaint();
    // A failed attempt must not keep saying it is connecting.
    auto hideStatus = qScopeGuard([this] { Label1->setVisible(false); });
    LoginSession &session = editLogin();
    session.localServer = true;
    session.userId = txtUser->text().trimmed();
    session.password = txtPwd->text().trimmed();
    session.userName = session.userId;

    QString why;
    std::optional<localstore::AccountSet> set;
    const localstore::AccountSetFile file(session.accountSetFile);
    if (CboZT->currentIndex() >= 0) {
        // The account set chosen in the list, read afresh from the file.
        if (const auto sets = file.readAll(&why)) {
            for (const localstore::AccountSet &s : *sets) {
                if (s.name == CboZT->currentText()) {
                    set = s;
                    break;
                }
            }
            if (!set)
                why = QStringLiteral("帐套文件中没有帐套：") + CboZT->currentText();
        }
    } else {
        set = file.defaultAccountSet(&why);
    }
    if (!set) {
        ui::showMessage(QStringLiteral("连接数据库失败！！！\n") + why, ui::Icon::Critical);
        return;
    }
    session.accountSetServer = set->server;
    session.accountSetDatabase = set->database;
    session.accountSetLogin = set->login;
    session.accountSetPassword = set->password;
    session.accountSetName = set->name;

    // What an upgrade on the way said is shown once the user is in.
    QString upgradeSaid;
    if (!ConnectDatabase(&why, &upgradeSaid)) {
        ui::showMessage(QStringLiteral("连接数据库失败！！！\n") + why, ui::Icon::Critical);
        return;
    }
    QString checkError;
    // The main window's parts that hold no data are built, hidden, while the
    // password is checked; what the user sees is read only once the check
    // passed, and the window is thrown away otherwise.
    QPointer<QWidget> main;
    QString unread;
    const auto readMain = [&] {
        main = loginMakeMainWindow();
        if (main && loginMainWindowRead())
            unread = loginMainWindowRead()(main);
    };
    const bool passed = CheckLoginUser(&checkError, readMain);
    if (!passed) {
        delete main;
        // Nothing read for the claimed user is kept for the next attempt.
        ResetRightsCache();
        // A database error has been shown by the check itself.
        if (checkError.isEmpty())
            ui::showMessage(QStringLiteral("用户信息不对！\n"), ui::Icon::Critical);
        return;
    }
    if (!main)
        readMain();
    if (!unread.isEmpty()) {
        // The server went away after the password check: one box, and no
        // main window without its menus.
        delete main;
        ResetRightsCache();
        ui::showMessage(unread, ui::Icon::Critical);
        return;
    }
    hideStatus.dismiss();
    auth::releasePreparedMemory();
    storeLastUserId(txtUser->text());
    if (loginMainWindowReady())
        loginMainWindowReady()(main);
    main->show();
    if (!upgradeSaid.isEmpty())
        ui::showMessage(upgradeSaid, ui::Icon::Information);
    emit loggedIn(main);
    close();
}

void FrmLogin::cmdCancel_Click()
{
    ExitProgram();
}

void FrmLogin::mousePressEvent(QMouseEvent *event)
{
    // The window follows the mouse when dragged by its body.
    if (event->button() == Qt::LeftButton && windowHandle())
        windowHandle()->startSystemMove();
    QWidget::mousePressEvent(event);
}

bool FrmLogin::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == Image1 && event->type() == QEvent::MouseButtonRelease) {
        // The logo opens the home page when one is set, silently otherwise.
        if (!WebLinkAddress(WebLink::HomePage).isEmpty())
            OpenWebLink(WebLink::HomePage);
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace vt::core
