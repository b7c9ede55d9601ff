/*
 * Backs up, restores or creates the database named in the window's boxes, as one of three radio
 * buttons chooses. OK checks the path and the user's right and hands over to runBackup, runRestore
 * or runCreate, which start the client programs through withProgress. Results travel in members:
 * withProgress leaves the failure detail and the upgrade note, fRestoreDatabase_a leaves what was
 * restored or which login was admitted, and the closing messages are built from them. Restore and
 * creation first settle m_actionLogin, which lasts for that one action.
 */
#include "client/admin/FrmBack.h"

#include "client/admin/DatabaseTools.h"
#include "client/core/BusyCursor.h"
#include "client/core/LoginSession.h"
#include "client/core/Rights.h"
#include "client/core/Session.h"
#include "db/SchemaUpdater.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Working.h"
#include "ui_FrmBack.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QProgressDialog>
#include <QTimer>

namespace vt::admin {

namespace {

// The rights module of this window; cmdOK_Click asks for its commands A (backup), B (restore) and
// C (creation).
const QString kBackupModule = QStringLiteral("00050030");

// detail: a client program's own output, behind the details button.
void backWarn(const QString &text, const QString &detail = QString())
{
    ui::Message m;
    m.text = text;
    m.icon = ui::Icon::Warning;
    m.title = ui::programTitle();
    m.detail = detail;
    ui::showMessage(m);
}

} // namespace

// The first option is checked before the signals are connected, so optionChanged does not run for
// it and Text1 is cleared by hand. The widget loops must come after setupUi, because findChildren
// sees only widgets that already exist.
FrmBack::FrmBack(QWidget *parent) : QDialog(parent), ui(std::make_unique<Ui::FrmBack>())
{
    ui->setupUi(this);
    ui->lblWarn->setText(QStringLiteral("警告：\n     必须是管理员才能更改此处设置！"));
    ui->Option1->setChecked(true);
    ui->Text1->clear();
    // Switching options toggles two buttons, one off and one on; testing on lets optionChanged run
    // once per switch.
    connect(ui->Option1, &QRadioButton::toggled, this, [this](bool on) { if (on) optionChanged(); });
    connect(ui->Option2, &QRadioButton::toggled, this, [this](bool on) { if (on) optionChanged(); });
    connect(ui->Option3, &QRadioButton::toggled, this, [this](bool on) { if (on) optionChanged(); });
    connect(ui->Command1, &QPushButton::clicked, this, &FrmBack::Command1_Click);
    connect(ui->cmdTest, &QPushButton::clicked, this, &FrmBack::cmdTest_Click);
    connect(ui->cmdOK, &QPushButton::clicked, this, &FrmBack::cmdOK_Click);
    connect(ui->cmdCancel, &QPushButton::clicked, this, &FrmBack::cmdCancel_Click);
    // Enter moves on as Tab does, everywhere in the window.
    const auto children = findChildren<QWidget *>();
    // A key press goes to the focused child before the dialog, so the filter has to sit on the
    // children themselves.
    for (QWidget *w : children)
        w->installEventFilter(this);
    // QDialog makes its push buttons auto-default, which would let Enter click one of them; here
    // Enter must only move the focus.
    for (QPushButton *b : findChildren<QPushButton *>()) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }
}

FrmBack::~FrmBack() = default;

void FrmBack::setConnectionValues(const QString &server, const QString &database, const QString &login,
                                  const QString &password)
{
    ui->txtServerName->setText(server);
    ui->txtDatabaseName->setText(database);
    ui->txtUserID->setText(login);
    ui->txtPwd->setText(password);
}

// The password is taken as typed, since spaces at its ends may belong to it; the other values are
// trimmed.
db::ConnectionParams FrmBack::boxValues() const
{
    return {ui->txtServerName->text().trimmed(), ui->txtDatabaseName->text().trimmed(), ui->txtUserID->text().trimmed(),
            ui->txtPwd->text()};
}

// Returning true swallows the Enter press, so a focused button is not clicked by it either. Enter
// with Ctrl or Shift held is passed on as usual.
bool FrmBack::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(event);
        if ((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) && k->modifiers() == Qt::NoModifier) {
            focusNextChild();
            return true;
        }
    } else if (event->type() == QEvent::FocusIn) {
        // The selection waits for the next turn of the event loop: when a mouse click gives the
        // focus, the click's own handling follows FocusIn and would clear a selection made now.
        // Text1 is left out and keeps its cursor. With box as the timer's context, nothing runs if
        // the box is gone by then.
        auto *box = qobject_cast<QLineEdit *>(watched);
        if (box && box != ui->Text1)
            QTimer::singleShot(0, box, &QLineEdit::selectAll);
    }
    return QDialog::eventFilter(watched, event);
}

// Each switch replaces the path: creation is offered the template backup, the other two start
// empty, so a file picked for a backup is never carried over as the source of a restore.
void FrmBack::optionChanged()
{
    if (ui->Option3->isChecked())
        ui->Text1->setText(QDir::toNativeSeparators(templateBackupPath()));
    else
        ui->Text1->clear();
}

void FrmBack::Command1_Click()
{
    const QString filter = QStringLiteral("Document (*.backup)");
    // The last argument is true only for a backup, where the file is to be written rather than
    // read. An empty answer leaves the path in Text1 as it was.
    const QString name = ui::chooseFile(this, windowTitle(), ui->Text1->text(), filter, ui->Option1->isChecked());
    if (name.isEmpty()) {
        backWarn(QStringLiteral("请选择有效的文件名称。"));
        return;
    }
    ui->Text1->setText(QDir::toNativeSeparators(name));
}

void FrmBack::cmdTest_Click()
{
    const db::ConnectionParams p = boxValues();
    if (p.server.isEmpty() || p.database.isEmpty()) {
        ui::showMessage(QStringLiteral("请输入服务器名称和数据库名称！"), ui::Icon::Information);
        return;
    }
    ui->lblTestDesc->setText(QStringLiteral("正在连接服务器..."));
    // The connection attempt below blocks the event loop, so without an immediate repaint the
    // label would not show this text until the attempt had ended.
    ui->lblTestDesc->repaint();
    bool ok;
    {
        core::BusyCursor busy;
        ok = m_connection.open(p);
    }
    if (ok) {
        ui->lblTestDesc->setText(QStringLiteral("连接成功！"));
        return;
    }
    ui->lblTestDesc->setText(QStringLiteral("连接失败！"));
    ui::showMessage(m_connection.lastError().message, ui::Icon::Critical);
}

// Returns the operation's own reason, empty on success. m_lastDetail and m_upgradeNote are
// overwritten by every run, so a caller must use them before starting the next one, as runRestore
// does between the safety backup and the restore.
QString FrmBack::withProgress(const QString &caption, const std::function<QString(PgToolRunner &)> &operation)
{
    PgToolRunner runner;
    // A range of 0 to 0 shows a busy bar without a percentage until the runner first reports a
    // total.
    QProgressDialog dialog(caption, QStringLiteral("取消"), 0, 0, this);
    dialog.setWindowTitle(windowTitle());
    dialog.setWindowModality(Qt::WindowModal);
    dialog.setMinimumDuration(0);
    // Left on, these two would reset and hide the dialog as soon as the value reached the maximum,
    // although the runner may still have steps to finish.
    dialog.setAutoClose(false);
    dialog.setAutoReset(false);
    connect(&dialog, &QProgressDialog::canceled, &runner, &PgToolRunner::cancel);
    connect(&runner, &PgToolRunner::progress, &dialog, [&dialog](int done, int total, const QString &) {
        // With done 10 of total 40 the bar stands at 25%; a total of 0 brings the busy bar back.
        dialog.setMaximum(total);
        dialog.setValue(total > 0 ? done : 0);
    });
    ui::showWhileWorking(dialog);
    // The runner keeps the event loop turning, so clicks can arrive in the middle of the
    // operation; while m_busy is set, cmdOK_Click and reject return at once.
    m_busy = true;
    const QString result = operation(runner);
    // The runner ends with this function, so what the messages need later is copied out here.
    m_lastDetail = result.isEmpty() ? QString() : runner.detail();
    m_upgradeNote = result.isEmpty() ? runner.structureNote() : QString();
    m_busy = false;
    dialog.hide();
    return result;
}

// Returns the reason instead of showing it, because runBackup and runRestore word the failure
// differently.
QString FrmBack::fBackupDatabase_a(const QString &sBackUpFileName, const QString &sDataBaseName)
{
    db::ConnectionParams p = actionParams();
    p.database = sDataBaseName;
    return withProgress(QStringLiteral("正在备份数据库 %1 ...").arg(sDataBaseName),
                        [&](PgToolRunner &r) { return r.backupDatabase(p, sBackUpFileName); });
}

// sReplaceExist chooses between replacing an existing database and creating a new one. A failure
// is shown here already, so callers only have to stop on false.
bool FrmBack::fRestoreDatabase_a(const QString &sBackUpFileName, const QString &sDataBaseName, bool sReplaceExist)
{
    db::ConnectionParams p = actionParams();
    p.database = sDataBaseName;
    const QString error = withProgress(
        sReplaceExist ? QStringLiteral("正在恢复数据库 %1 ...").arg(sDataBaseName)
                      : QStringLiteral("正在创建数据库 %1 ...").arg(sDataBaseName),
        [&](PgToolRunner &r) {
            if (!sReplaceExist) {
                // The login to be admitted comes from the boxes, even when an owner signed in
                // through loginForAction for this action.
                const QString result = r.createDatabase(p, sBackUpFileName, boxValues().login, &m_notAdmitted);
                m_admittedLogin = r.admittedLogin();
                return result;
            }
            const QString result = r.restoreDatabase(p, sBackUpFileName);
            // restoredNote needs these values after the runner is gone.
            m_restored = r.restored();
            return result;
        });
    if (!error.isEmpty()) {
        backWarn(error, m_lastDetail);
        return false;
    }
    return true;
}

// What a database made from a backup says of its structure: the restore
// brought a backup of an older version up to this program's before its
// rights were set (said by the runner), and one that is still not this
// program's is named, never left unsaid.
QString FrmBack::structureNote(const QString &database)
{
    // A note from the runner already describes the structure, so no connection is opened to check
    // it again.
    if (!m_upgradeNote.isEmpty())
        return m_upgradeNote;
    db::ConnectionParams p = actionParams();
    p.database = database;
    db::Connection c;
    if (!c.open(p))
        return QStringLiteral("无法检查数据库结构：") + c.lastError().message;
    const schema::VersionCheck v = schema::checkVersion(c);
    // Current gives an empty text, which the callers remove from their notes. Behind leaves the
    // switch for the return at the end.
    switch (v.state) {
    case schema::VersionState::Current:
        return {};
    case schema::VersionState::Ahead:
        return schema::newerDatabaseText(v.database, v.program);
    case schema::VersionState::Unreadable:
        return QStringLiteral("无法读取数据库结构版本：") + v.error;
    case schema::VersionState::Behind:
        break;
    }
    return schema::needsAdministratorText(v.database, v.program);
}

// Must follow a successful fRestoreDatabase_a, whose m_restored it hands on. The restore is
// already done by now, so a failed connection becomes a line in the message and not an error.
QString FrmBack::restoredNote(const QString &database)
{
    db::ConnectionParams p = actionParams();
    p.database = database;
    db::Connection c;
    if (!c.open(p))
        return QStringLiteral("无法检查恢复后数据库的时区：") + c.lastError().message;
    return PgToolRunner::keepOfficeZone(c, m_restored, schema::latestVersion(schema::Stream::Schema));
}

// Returns the box values when their login has the rights, else the same server and database with
// the login typed into the dialog. It also asks when the login in the boxes cannot sign in at all.
// Nothing is returned when the dialog is cancelled.
std::optional<db::ConnectionParams> FrmBack::loginForAction(bool create)
{
    const db::ConnectionParams boxes = boxValues();
    {
        core::BusyCursor busy;
        if (PgToolRunner::mayReplaceOrCreate(boxes, create))
            return boxes;
    }
    // The account set's working login may not do it: the owner signs in
    // for this one action.
    QDialog ask(this);
    ask.setObjectName(QStringLiteral("frmOwnerLogin"));
    ask.setWindowTitle(QStringLiteral("数据库所有者登录"));
    auto *info = new QLabel(
        QStringLiteral("登录名“%1”不能%2数据库 %3。\n请输入数据库所有者的登录名和密码。\n"
                       "它们只用于这一次操作，不会被保存。")
            .arg(boxes.login, create ? QStringLiteral("创建") : QStringLiteral("恢复"), boxes.database),
        &ask);
    info->setObjectName(QStringLiteral("lblOwnerInfo"));
    info->setWordWrap(true);
    auto *login = new QLineEdit(&ask);
    login->setObjectName(QStringLiteral("txtOwnerLogin"));
    auto *password = new QLineEdit(&ask);
    password->setObjectName(QStringLiteral("txtOwnerPwd"));
    password->setEchoMode(QLineEdit::Password);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &ask);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("确定"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("取消"));
    connect(buttons, &QDialogButtonBox::accepted, &ask, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, &ask, &QDialog::reject);
    auto *form = new QFormLayout(&ask);
    form->addRow(info);
    form->addRow(QStringLiteral("登录名:"), login);
    form->addRow(QStringLiteral("密码:"), password);
    form->addRow(buttons);
    // An empty login name counts as a cancel, and the callers then end without a message.
    if (ui::runModal(ask) != QDialog::Accepted || login->text().trimmed().isEmpty())
        return std::nullopt;
    db::ConnectionParams owner = boxes;
    owner.login = login->text().trimmed();
    owner.password = password->text();
    password->clear();
    return owner;
}

void FrmBack::cmdOK_Click()
{
    if (m_busy)
        return;
    const QString path = ui->Text1->text().trimmed();
    if (path.isEmpty()) {
        ui::showMessage(QStringLiteral("文件路径不能为空！"), ui::Icon::Warning);
        return;
    }
    // The letter follows the same order of options as the branches below: with Option2 checked,
    // right B is asked for and runRestore runs.
    const QString letter = ui->Option1->isChecked() ? QStringLiteral("A")
                           : ui->Option2->isChecked() ? QStringLiteral("B")
                                                      : QStringLiteral("C");
    if (!core::HasCmdRight(kBackupModule, letter)) {
        backWarn(QStringLiteral("当前用户没有权限，请联系高级操作员分配权限。"));
        return;
    }
    // Text1 shows the platform's separators, while the run methods work with forward slashes.
    const QString file = QDir::fromNativeSeparators(path);
    if (ui->Option1->isChecked())
        runBackup(file);
    else if (ui->Option2->isChecked())
        runRestore(file);
    else
        runCreate(file);
}

// The connection is opened only to try out the boxes: a wrong server or password is reported here,
// before any client program starts. No owner login is asked for.
void FrmBack::runBackup(const QString &path)
{
    const db::ConnectionParams p = boxValues();
    bool ok;
    {
        core::BusyCursor busy;
        ok = m_connection.open(p);
    }
    if (!ok) {
        ui::showMessage(m_connection.lastError().message, ui::Icon::Critical);
        return;
    }
    m_connection.close();
    const QString error = fBackupDatabase_a(path, p.database);
    if (error.isEmpty())
        ui::showMessage(QStringLiteral("数据库备份成功！"), ui::Icon::Information, ui::programTitle());
    else
        backWarn(error, m_lastDetail);
}

// The checks that need no server come first, then the question, the login and the safety backup.
// Up to the call of fRestoreDatabase_a every early return leaves the database as it was.
void FrmBack::runRestore(const QString &path)
{
    const db::ConnectionParams p = boxValues();
    if (!isValidDatabaseName(p.database)) {
        backWarn(QStringLiteral("数据库名称无效：") + p.database);
        return;
    }
    if (!QFileInfo(path).isFile()) {
        backWarn(QStringLiteral("备份文件不存在：") + QDir::toNativeSeparators(path));
        return;
    }
    if (!ui::askYesNo(QStringLiteral("恢复将用备份文件替换数据库 %1 的全部数据，并断开其他用户与该数据库的连接。"
                                     "确实要恢复吗？").arg(p.database),
                      ui::kDefaultTitle, ui::Icon::Warning))
        return;
    m_actionLogin = loginForAction(false);
    if (!m_actionLogin)
        return;
    // Clears the login on every way out, so an owner's password does not stay behind for a later
    // action.
    const auto forget = qScopeGuard([this] { m_actionLogin.reset(); });
    // Nothing is replaced without a safety copy of what is there now.
    const QString safety = safetyBackupPath(p.database);
    const QString safetyError = fBackupDatabase_a(safety, p.database);
    // A cancelled safety backup fails like any other, so cancelling it also stops the restore.
    if (!safetyError.isEmpty()) {
        backWarn(QStringLiteral("恢复前的安全备份失败，数据库未恢复。\n") + safetyError, m_lastDetail);
        return;
    }
    // The program's own connection to that database ends with the others.
    const bool ownDatabase =
        core::IsConnected() && core::Db().params().database.compare(p.database, Qt::CaseInsensitive) == 0;
    if (ownDatabase)
        core::Db().close();
    const bool restored = fRestoreDatabase_a(path, p.database, true);
    if (restored) {
        // Braces evaluate from left to right, so the structure is described before restoredNote
        // runs, which may itself bring it up to date. Notes with nothing to say are empty and are
        // removed; with both empty only the success line is shown.
        QStringList notes{QStringLiteral("数据库恢复成功！"), structureNote(p.database), restoredNote(p.database)};
        notes.removeAll(QString());
        ui::showMessage(notes.join(QLatin1Char('\n')), ui::Icon::Information, ui::programTitle());
    }
    // Runs after a failed restore too, since the program's connection was closed before the
    // attempt.
    if (ownDatabase) {
        QString why;
        if (!core::ConnectDatabase(&why))
            ui::showMessage(QStringLiteral("连接数据库失败！！！\n") + why, ui::Icon::Critical);
    }
}

// Needs neither a question nor a safety backup, because createDatabase refuses a name that already
// exists.
void FrmBack::runCreate(const QString &path)
{
    m_actionLogin = loginForAction(true);
    if (!m_actionLogin)
        return;
    const auto forget = qScopeGuard([this] { m_actionLogin.reset(); });
    const QString database = boxValues().database;
    if (!fRestoreDatabase_a(path, database, false))
        return;
    QStringList notes{structureNote(database)};
    notes.removeAll(QString());
    // No desk's login opens it: not said as a success, and the
    // administrator is told what gives it a working login of its own.
    if (!m_notAdmitted.isEmpty()) {
        // Goes before the structure note, so the message opens with the reason no desk can open
        // the database. Both texts are given to one arg call, which replaces the markers in a
        // single pass; a percent sign inside a name is not taken for a marker.
        notes.prepend(QStringLiteral("已由备份建立数据库 %1，但还没有工作站能打开它：%2").arg(database, m_notAdmitted));
        notes << QStringLiteral("请由管理员用数据库所有者的登录名为它建立自己的工作登录名：vantorra-setup --server %1 "
                                "--database %2 --login <所有者> --password-env <变量> --working-login <新的工作登录名> "
                                "--working-password-env <变量> --account-set <帐套名>（见安装说明）。")
                     .arg(boxValues().server, database);
        ui::showMessage(notes.join(QLatin1Char('\n')), ui::Icon::Warning, ui::programTitle());
        return;
    }
    // The new database is no account set of any desk yet: say how it becomes
    // one. Only a working login is recorded with --record-only; a database
    // that admits none (the row held the owner) gets one from the setup.
    if (!m_admittedLogin.isEmpty())
        notes << QStringLiteral("新数据库 %1 尚未录入任何工作站的帐套：请在“帐套设置”中新建一行（服务器、数据库 %1、"
                                "工作登录名 %2 及其密码），或在工作站运行 vantorra-setup --server %3 --database %1 "
                                "--working-login %2 --working-password-env <变量> --account-set <帐套名> --record-only。")
                     .arg(database, m_admittedLogin, boxValues().server);
    else
        notes << QStringLiteral("新数据库 %1 尚未录入任何工作站的帐套，也还没有工作登录名（只有数据库所有者能登录），"
                                "不能用 --record-only 录入。请由管理员用数据库所有者的登录名为它建立工作登录名并录入本工作站："
                                "vantorra-setup --server %2 --database %1 --login <所有者> --password-env <变量> "
                                "--working-login <新的工作登录名> --working-password-env <变量> --account-set <帐套名>"
                                "（见安装说明）；其他工作站再用 --record-only 录入。")
                     .arg(database, boxValues().server);
    ui::showMessage(QStringLiteral("数据库创建成功！\n") + notes.join(QLatin1Char('\n')), ui::Icon::Information,
                    ui::programTitle());
}

// Escape and the window's close button arrive here as well. While an operation runs the request is
// ignored and the window stays open; the progress dialog's cancel button is what stops the tool.
void FrmBack::reject()
{
    // Closing while a tool runs would leave it behind: stop it instead.
    if (m_busy)
        return;
    QDialog::reject();
}

void FrmBack::cmdCancel_Click()
{
    // Goes through reject, so the check for a running operation applies to this button too.
    reject();
}

} // namespace vt::admin
