/*
 * Lets the user view, change and test the login name and password kept in a server-link file.
 * Loading puts the login in the form but only remembers whether a password exists, and takes a
 * stamp of the file that a later save is checked against. Saving and testing draw on the same two
 * input readers, so both treat an untouched password box as "keep the stored one". Saving writes
 * to the file and renews the stamp, while testing only reads the file and opens a short-lived
 * connection. Both successes may add a note about account sets that use another login, and
 * failures end in one shared error box.
 */
#include "serverset/FrmServerInfo.h"

#include "platform/db/Connection.h"
#include "platform/localstore/AccountSetFile.h"
#include "platform/localstore/FileStamp.h"
#include "platform/localstore/ServerLinkFile.h"
#include "platform/ui/Messages.h"

#include <QApplication>
#include <QGridLayout>
#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QVBoxLayout>

namespace vt::serverset {

namespace {

// The hourglass for the whole program while the server answers.
class ServerInfoBusyCursor {
public:
    // Qt keeps override cursors on a stack, so each set needs exactly one restore; tying the pair
    // to an object's lifetime keeps them matched on every way out.
    ServerInfoBusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~ServerInfoBusyCursor() { QApplication::restoreOverrideCursor(); }
};

// detail: the server's own words, behind the details button.
void serverInfoError(const QString &text, const QString &detail = QString())
{
    ui::Message m;
    m.text = text;
    m.icon = ui::Icon::Critical;
    m.title = ui::kDefaultTitle;
    m.detail = detail;
    ui::showMessage(m);
}

// Why the test sign-in failed, in the user's words; the driver often gives
// no SQLSTATE for a refused sign-in, so its text is read too.
QString connectionTestText(const db::DbError &e)
{
    // Both texts are searched as one, since the telling phrase may stand in either. The checks run
    // from the refused sign-in to the refused database to the missing database, and the first
    // match decides.
    const QString t = e.serverText + QLatin1Char('\n') + e.message;
    if (e.code == QLatin1String("28P01") || e.code == QLatin1String("28000")
        || t.contains(QLatin1String("password authentication failed"))
        || t.contains(QRegularExpression(QStringLiteral("role \\S+ does not exist"))))
        return QStringLiteral("登录名或密码不正确，或该登录名不允许连接此数据库。");
    // The setup lets only the logins it granted connect: a login refused
    // the database is no server away.
    if (e.code == QLatin1String("42501") || t.contains(QLatin1String("permission denied for database")))
        return QStringLiteral("该登录名没有连接此数据库的权限，请数据库管理员授权后再试。");
    if (e.code == QLatin1String("3D000") || t.contains(QRegularExpression(QStringLiteral("database \\S+ does not exist"))))
        return QStringLiteral("服务器上没有服务器连接文件所指的数据库。");
    // Our own texts (server away, driver missing) are Chinese already.
    static const QRegularExpression latinWord(QStringLiteral("\\b[A-Za-z]{4,}\\b"));
    // Text inside full-width brackets is left out of the language check only. A message such as
    // "无法连接（timeout expired）" has no Latin word of four letters or more once the brackets go, so
    // it is returned whole, brackets included; "timeout expired" alone falls through to the
    // general text below.
    const QString own = QString(e.message).remove(QRegularExpression(QStringLiteral("（[^）]*）")));
    if (!e.message.isEmpty() && !own.contains(latinWord))
        return e.message;
    return QStringLiteral("无法连接数据库服务器，请确认服务器已启动、网络畅通后重试。");
}

} // namespace

// An empty path selects the default link file. The load comes last because it fills the widgets
// built here, and a file that cannot be read brings up its error box while the window is still
// being constructed.
FrmServerInfo::FrmServerInfo(const QString &linkFile, QWidget *parent)
    : QWidget(parent), m_linkFile(linkFile.isEmpty() ? localstore::ServerLinkFile::defaultPath() : linkFile)
{
    setObjectName(QStringLiteral("FrmServerInfo"));
    setWindowTitle(QStringLiteral("数据库服务器"));
    QFont songti(QStringLiteral("SimSun"));
    songti.setFamilies({QStringLiteral("SimSun"), QStringLiteral("宋体"), QStringLiteral("Noto Serif CJK SC"),
                        QStringLiteral("Noto Sans CJK SC")});
    songti.setPointSizeF(10.5);

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(10, 8, 10, 10);
    m_frame = new QGroupBox(QStringLiteral("数据库连接配置"), this);
    m_frame->setObjectName(QStringLiteral("Frame3"));
    m_frame->setFont(songti);
    m_frame->setStyleSheet(QStringLiteral("QGroupBox#Frame3 { color: blue; }"));
    outer->addWidget(m_frame);
    auto *grid = new QGridLayout(m_frame);
    grid->setContentsMargins(14, 14, 14, 10);
    grid->setHorizontalSpacing(10);
    grid->setVerticalSpacing(10);

    auto *label4 = new QLabel(QStringLiteral("用户名"), m_frame);
    label4->setObjectName(QStringLiteral("Label4"));
    m_txtUser = new QLineEdit(m_frame);
    m_txtUser->setObjectName(QStringLiteral("TxtUser"));
    // Only the background colour changes, to that of the window; the box stays editable.
    QPalette menu = m_txtUser->palette();
    menu.setColor(QPalette::Base, QApplication::palette(m_txtUser).color(QPalette::Window));
    m_txtUser->setPalette(menu);
    auto *label5 = new QLabel(QStringLiteral("密码"), m_frame);
    label5->setObjectName(QStringLiteral("Label5"));
    m_txtPwd = new QLineEdit(m_frame);
    m_txtPwd->setObjectName(QStringLiteral("TxtPwd"));
    m_txtPwd->setEchoMode(QLineEdit::Password);
    grid->addWidget(label4, 0, 0);
    grid->addWidget(m_txtUser, 0, 1);
    grid->addWidget(label5, 1, 0);
    grid->addWidget(m_txtPwd, 1, 1);
    // A stored password is never shown, so clearing it is a choice of its own.
    m_chkClearPwd = new QCheckBox(QStringLiteral("清除已保存的密码(&C)"), m_frame);
    m_chkClearPwd->setObjectName(QStringLiteral("ChkClearPwd"));
    grid->addWidget(m_chkClearPwd, 2, 1);
    // Ticking empties and disables the password box, so a typed password and the wish to clear
    // can't both stand. Unticking enables the box again but does not bring the typed text back.
    connect(m_chkClearPwd, &QCheckBox::toggled, this, [this](bool clear) {
        m_txtPwd->setEnabled(!clear);
        if (clear)
            m_txtPwd->clear();
    });

    m_lblTestDesc = new QLabel(m_frame);
    m_lblTestDesc->setObjectName(QStringLiteral("lblTestDesc"));
    m_lblTestDesc->setStyleSheet(QStringLiteral("color: blue; background: transparent;"));
    grid->addWidget(m_lblTestDesc, 3, 0, 1, 2);

    auto *buttons = new QHBoxLayout;
    m_cmdTest = new QPushButton(QStringLiteral("连接测试(&T)"), m_frame);
    m_cmdTest->setObjectName(QStringLiteral("cmdTest"));
    m_cmdOk = new QPushButton(QStringLiteral("确定(&O)"), m_frame);
    m_cmdOk->setObjectName(QStringLiteral("CmdOk"));
    m_cmdExit = new QPushButton(QStringLiteral("退出(&X)"), m_frame);
    m_cmdExit->setObjectName(QStringLiteral("CmdExit"));
    buttons->addWidget(m_cmdTest);
    buttons->addStretch();
    buttons->addWidget(m_cmdOk);
    buttons->addWidget(m_cmdExit);
    grid->addLayout(buttons, 4, 0, 1, 2);
    for (QWidget *w : std::initializer_list<QWidget *>{label4, label5, m_txtUser, m_txtPwd, m_chkClearPwd, m_cmdTest,
                                                       m_cmdOk, m_cmdExit})
        w->setFont(songti);

    connect(m_cmdOk, &QPushButton::clicked, this, &FrmServerInfo::CmdOk_Click);
    connect(m_cmdTest, &QPushButton::clicked, this, &FrmServerInfo::cmdTest_Click);
    connect(m_cmdExit, &QPushButton::clicked, this, &FrmServerInfo::CmdExit_Click);
    resize(380, 200);
    // Relies on the size set just before. On a 1920 by 1040 area at the origin the centres are
    // (959, 519) and (189, 99), so the window moves to (770, 420).
    if (const QScreen *s = QGuiApplication::primaryScreen())
        move(s->availableGeometry().center() - rect().center());
    Form_Load();
}

void FrmServerInfo::Form_Load()
{
    // Everything is reset before the read, so a failed read leaves an empty form with the clear
    // choice hidden, not the values of an earlier load.
    m_txtUser->clear();
    m_txtPwd->clear();
    m_txtPwd->setPlaceholderText(QString());
    m_hasStoredPassword = false;
    showStoredPassword();
    // The stamp is taken before the read. A change landing between the two then counts as made
    // since opening; stamped afterwards, it would pass unnoticed and could be overwritten.
    m_opened = localstore::FileStamp::of(m_linkFile);
    QString why;
    const auto link = localstore::ServerLinkFile(m_linkFile).read(&why);
    if (!link) {
        serverInfoError(why);
        return;
    }
    m_txtUser->setText(link->login);
    m_hasStoredPassword = !link->password.isEmpty();
    showStoredPassword();
}

void FrmServerInfo::showStoredPassword()
{
    // Unticking fires the toggled handler if the box was ticked, which enables the password box
    // again. Without it a hidden but ticked box would keep password entry disabled and make every
    // later save clear the password.
    m_chkClearPwd->setChecked(false);
    m_chkClearPwd->setVisible(m_hasStoredPassword);
    m_txtPwd->setPlaceholderText(m_hasStoredPassword ? QStringLiteral("（已保存，不显示；留空则保持不变）") : QString());
}

QString FrmServerInfo::otherLoginNote(const QString &login) const
{
    // Both files are read afresh on each call. If either can't be read the note is dropped and the
    // reason is not shown, as the note is only an addition to a success.
    QString why;
    const auto link = localstore::ServerLinkFile(m_linkFile).read(&why);
    const auto sets = localstore::AccountSetFile(accountSetFile.isEmpty() ? localstore::AccountSetFile::defaultPath()
                                                                          : accountSetFile)
                          .readAll(&why);
    if (!link || !sets)
        return {};
    // Database and login are compared without regard to case. With the link on "Main" and the
    // login "clerk", a set on "MAIN" recorded with "admin" is named, while one recorded with
    // "Clerk" or with no login is not.
    QStringList names;
    for (const localstore::AccountSet &s : *sets)
        if (s.database.compare(link->database, Qt::CaseInsensitive) == 0 && !s.login.isEmpty()
            && s.login.compare(login, Qt::CaseInsensitive) != 0)
            names << QStringLiteral("“%1”").arg(s.name);
    if (names.isEmpty())
        return {};
    return QStringLiteral("从系统打印帐套%1时，打印程序使用该帐套记录的登录名；此处的登录名只用于单独启动打印程序。")
        .arg(names.join(QStringLiteral("、")));
}

QString FrmServerInfo::userValue() const
{
    return m_txtUser->text().trimmed();
}

std::optional<QString> FrmServerInfo::passwordValue() const
{
    // An empty string here is a value to be stored, unlike the nullopt below, so callers must test
    // the optional itself and not just its text.
    if (m_chkClearPwd->isChecked())
        return QString();
    // An empty box is no password typed: what the file holds stays.
    const QString typed = m_txtPwd->text().trimmed();
    // Trimming comes first, so a box holding only spaces also counts as nothing typed.
    if (typed.isEmpty())
        return std::nullopt;
    return typed;
}

void FrmServerInfo::CmdOk_Click()
{
    if (userValue().isEmpty()) {
        serverInfoError(QStringLiteral("用户名不能为空，请输入数据库的登录名。"));
        m_txtUser->setFocus();
        return;
    }
    // Read once, before the inputs are reset further down, so the write and the later update of
    // the form work from the same choice.
    const auto password = passwordValue();
    // Another window's setting since this one read the file is not written over.
    if (const QString changed = localstore::changedSinceOpened(m_linkFile, m_opened); !changed.isEmpty()) {
        serverInfoError(changed);
        return;
    }
    int stored = 0;
    QString why;
    if (!localstore::ServerLinkFile(m_linkFile).writeLogin(userValue(), password, &stored, &why)) {
        serverInfoError(why);
        return;
    }
    // Renewed straight after the write, ahead of the check on what was stored; otherwise the next
    // save would take this window's own write for another's.
    m_opened = localstore::FileStamp::of(m_linkFile);
    if (stored <= 0) {
        serverInfoError(QStringLiteral("登录信息没有保存到服务器连接文件。"));
        return;
    }
    // Skipped when the stored password was kept. After typing "abc" the flag becomes true and the
    // box is emptied behind its placeholder; after a clear the value is empty, the flag becomes
    // false and the clear choice disappears.
    if (password) {
        m_hasStoredPassword = !password->isEmpty();
        m_txtPwd->clear();
        showStoredPassword();
    }
    const QString note = otherLoginNote(userValue());
    ui::showMessage(QStringLiteral("设置成功！") + (note.isEmpty() ? QString() : u'\n' + note), ui::Icon::Information,
                    QStringLiteral("提示信息"));
}

void FrmServerInfo::cmdTest_Click()
{
    // Held in an optional so that the hourglass can be ended early, before the error box at the
    // bottom waits for the user.
    std::optional<ServerInfoBusyCursor> busy(std::in_place);
    m_lblTestDesc->setText(QStringLiteral("正在连接服务器..."));
    // Paints the label at once, because control does not return to the event loop before the
    // connection attempt is over.
    m_lblTestDesc->repaint();
    // The test signs in with exactly what 确定 would store, on the server
    // and database the file names.
    QString why, detail;
    bool ok = false;
    // If the read fails, the reason is left in why, no connection is tried and the failure path
    // below reports it.
    const auto link = localstore::ServerLinkFile(m_linkFile).read(&why);
    if (link && (link->server.isEmpty() || link->database.isEmpty()))
        why = QStringLiteral("服务器连接文件没有指明服务器和数据库。");
    else if (link) {
        db::ConnectionParams p;
        p.server = link->server;
        p.database = link->database;
        p.login = userValue();
        // Nothing typed falls back to the file's password, while a ticked clear choice yields an
        // empty string and so tests with no password.
        p.password = passwordValue().value_or(link->password);
        db::Connection c(QStringLiteral("hostwise_test"));
        ok = c.open(p);
        if (!ok) {
            // The texts are copied out while the connection exists, since the box that shows them
            // comes up after it is gone.
            const db::DbError &e = c.lastError();
            why = connectionTestText(e);
            detail = e.serverText;
        }
        c.close();
    }
    if (ok) {
        const QString note = otherLoginNote(userValue());
        m_lblTestDesc->setText(QStringLiteral("连接成功！"));
        if (!note.isEmpty())
            ui::showMessage(QStringLiteral("连接成功！\n") + note, ui::Icon::Information, QStringLiteral("提示信息"));
        return;
    }
    busy.reset();
    m_lblTestDesc->setText(QStringLiteral("连接失败！"));
    // The detail stays empty when the attempt ended before a connection was tried, as with an
    // unreadable or incomplete link file.
    serverInfoError(why, detail);
}

void FrmServerInfo::CmdExit_Click()
{
    // Closes without saving or asking; whatever was typed and not confirmed is left out of the
    // file.
    close();
}

} // namespace vt::serverset
