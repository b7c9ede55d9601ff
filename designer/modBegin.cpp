/*
 * Turns one TAB-separated print request into an open window: the login, the chooser or one
 * category's template list. Main takes the desktop's lock or passes the request over a local
 * socket to the process holding it; requests received that way queue up and go through
 * OpenRequest, as the first one does. OpenRequest parses the fields, connects, checks the user,
 * loads the category, stores the keys and only then resolves the template folder, because the
 * later steps use the connection and names set by the earlier ones. Results travel through shared
 * login and designer state, CommandLine and FirstWindow rather than return values.
 */
#include "designer/modBegin.h"

#include "db/SchemaUpdater.h"

#include "client/core/FrmLogin.h"
#include "client/core/Rights.h"
#include "client/grid/PrintHandoff.h"
#include "designer/FrmStampelLogin.h"
#include "designer/StampelState.h"
#include "designer/frmDYMBXZ.h"
#include "designer/frmDYMBXZ_2.h"
#include "platform/auth/PasswordHash.h"
#include "platform/db/ServerErrorText.h"
#include "platform/localstore/AccountSetFile.h"
#include "platform/localstore/LocalFile.h"
#include "platform/localstore/ServerLinkFile.h"
#include "platform/ui/Language.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Program.h"

#include <algorithm>
#include <QScreen>
#include <QGuiApplication>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QTimer>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTextStream>
#include <memory>

namespace vt::designer {

namespace {

// An empty pointer means this process does not hold the lock. Main tests that, so a second call in
// the same process skips the locking.
std::unique_ptr<QLockFile> &stampelLock()
{
    static std::unique_ptr<QLockFile> lock;
    return lock;
}

std::unique_ptr<QLocalServer> &requestServer()
{
    static std::unique_ptr<QLocalServer> server;
    return server;
}

// Requests that came while a report was being filled: opened once it ends.
QStringList &pendingRequests()
{
    static QStringList pending;
    return pending;
}

// A count rather than a flag, so guards may nest: requests stay queued until the last guard is
// gone.
int &reportsRunning()
{
    static int running = 0;
    return running;
}

// A request line is short; anything longer is no request of ours.
constexpr qint64 kMaxRequestBytes = 64 * 1024;

void openPendingRequests()
{
    if (reportsRunning() > 0) {
        // Tries again every 200 ms while a report is being filled. Several such timers may run at
        // once; the first to find no report running empties the list and the others find nothing
        // to do.
        QTimer::singleShot(200, qApp, [] { openPendingRequests(); });
        return;
    }
    // Each line leaves the list before OpenRequest runs, so a message box there, which runs its
    // own event loop, cannot lead to the same request being opened twice.
    while (!pendingRequests().isEmpty())
        OpenRequest(pendingRequests().takeFirst());
}

// Reads one request line from a second start of the program, answers that
// it was taken and opens it.
void acceptRequest(QLocalSocket *socket)
{
    // Tied to the socket's own end of connection, so it is freed after an answered request, an
    // abort or a sender that goes away early.
    QObject::connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    QObject::connect(socket, &QLocalSocket::readyRead, socket, [socket] {
        // A line may arrive in pieces: what has come stays buffered until the next readyRead,
        // unless it outgrows the limit without a line end.
        if (!socket->canReadLine()) {
            if (socket->bytesAvailable() > kMaxRequestBytes)
                socket->abort();
            return;
        }
        QString line = QString::fromUtf8(socket->readLine(kMaxRequestBytes));
        while (line.endsWith(QLatin1Char('\n')) || line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        // The answer goes out before the request is opened. The sender therefore learns only that
        // the line was taken and does not wait for the connection, the login check or the window.
        socket->write("OK\n");
        socket->flush();
        socket->disconnectFromServer();
        pendingRequests() << line;
        // Opened from the event loop, never inside the socket's own signal.
        QTimer::singleShot(0, qApp, [] { openPendingRequests(); });
    });
}

// Listens for the requests of later starts; only this user may connect.
void startRequestServer()
{
    if (requestServer())
        return;
    auto server = std::make_unique<QLocalServer>();
    // Must be set before listen(), which creates the socket with these access rights.
    server->setSocketOptions(QLocalServer::UserAccessOption);
    // The lock is ours, so a socket file left behind is a dead instance's.
    QLocalServer::removeServer(StampelServerName());
    if (!server->listen(StampelServerName()))
        return; // requests then wait for the next start, as before
    QObject::connect(server.get(), &QLocalServer::newConnection, server.get(), [s = server.get()] {
        // One newConnection signal may stand for several waiting connections, so all are taken.
        while (QLocalSocket *socket = s->nextPendingConnection())
            acceptRequest(socket);
    });
    // Kept only once it listens. After a failed listen() the holder stays empty and the local
    // object is destroyed.
    requestServer() = std::move(server);
}

// Blanks only, as the request's own trimming does; TABs separate fields.
QString trimBlanks(const QString &s)
{
    qsizetype a = 0, b = s.size();
    while (a < b && s[a] == QLatin1Char(' '))
        ++a;
    while (b > a && s[b - 1] == QLatin1Char(' '))
        --b;
    return s.mid(a, b - a);
}

// Accepts True and False in any case, or a number, where anything but zero is true: "-1" gives
// true, "0" gives false. "yes" or an empty text sets ok to false.
bool readBoolean(const QString &text, bool *ok)
{
    const QString t = trimBlanks(text);
    *ok = true;
    if (t.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
        return true;
    if (t.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
        return false;
    bool isNumber = false;
    const double v = t.toDouble(&isNumber);
    *ok = isNumber;
    return isNumber && v != 0;
}

QString parameterErrorText(const QString &why)
{
    return why + QLatin1Char('\n') + QStringLiteral("参数错误！");
}

} // namespace

namespace {
StampelState &stampelState()
{
    static StampelState s;
    return s;
}
} // namespace

// Both functions give the same object, built at first use; readers take the const one so that each
// change shows as editState() in the code.
const StampelState &state() { return stampelState(); }
StampelState &editState() { return stampelState(); }

QString TemplatePath()
{
    // Folder and file name are joined as they stand, so the separator must already be in one of
    // them: "A/" and "b.rpx" give A/b.rpx under the root, while "A" would give Ab.rpx.
    return QDir(designer::state().templateRoot).filePath(designer::state().categoryFolder + designer::state().templateFileName);
}

void PrepareApplication()
{
    // The same data folder and account-set file as the client.
    QApplication::setApplicationName(QStringLiteral("vantorra"));
    ui::setProgram(ui::Program::Print);
    ui::installChineseLanguage();
}

QString ReadCommandLine(const QStringList &arguments)
{
    // Only the first line of standard input counts. If the input cannot be opened the request is
    // empty, which OpenRequest answers with the login window.
    if (arguments.size() == 2 && arguments[1] == QLatin1String("-")) {
        QFile in;
        if (!in.open(stdin, QIODevice::ReadOnly))
            return {};
        QString line = QString::fromUtf8(in.readLine());
        while (line.endsWith(QLatin1Char('\n')) || line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        return line;
    }
    // TABs inside an argument survive the joining, so a request passed as one quoted argument
    // keeps its fields. The program's own name, argument 0, is left out.
    return arguments.mid(1).join(QLatin1Char(' '));
}

QString StampelLockPath()
{
    // The Wayland name wins over the X11 one when both are set, so every start on a desktop must
    // see the same variables to arrive at the same lock.
    QString display = qEnvironmentVariable("WAYLAND_DISPLAY");
    if (display.isEmpty())
        display = qEnvironmentVariable("DISPLAY");
    if (display.isEmpty())
        display = QStringLiteral("default");
    // The display name becomes part of a file name: ":0" turns into "_0" and the lock into
    // stampel-_0.lock. A slash is replaced too, so it cannot point into another folder.
    display.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9_.-]")), QStringLiteral("_"));
    QString dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (dir.isEmpty())
        dir = QDir::tempPath();
    return dir + QStringLiteral("/stampel-") + display + QStringLiteral(".lock");
}

QString StampelServerName()
{
    QString path = StampelLockPath();
    // Relies on StampelLockPath ending in ".lock": five characters go and ".sock" takes their
    // place, so lock and socket share one stem.
    path.chop(int(qstrlen(".lock")));
    // The runtime folder is the user's own; the shared fallback names the user.
    if (QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation).isEmpty())
        path += QLatin1Char('-') + qEnvironmentVariable("USER", QStringLiteral("user"));
    return path + QStringLiteral(".sock");
}

// Blocks without an event loop: up to 3 seconds to connect, 3 to write and 10 for each wait for
// the answer. On false, Main tells the user that the program is already running.
bool HandToRunningInstance(const QString &line)
{
    QLocalSocket socket;
    socket.connectToServer(StampelServerName());
    if (!socket.waitForConnected(3000))
        return false;
    socket.write(line.toUtf8() + '\n');
    if (!socket.waitForBytesWritten(3000))
        return false;
    while (!socket.canReadLine())
        if (!socket.waitForReadyRead(10000))
            return false;
    return socket.readLine().trimmed() == "OK";
}

void ReleaseInstanceLock()
{
    // The server closes while the lock is still held. Released the other way round, a new start
    // could already be listening under this name when the old server removes its socket file.
    requestServer().reset();
    pendingRequests().clear();
    stampelLock().reset();
}

ReportRunGuard::ReportRunGuard()
{
    ++reportsRunning();
}

ReportRunGuard::~ReportRunGuard()
{
    --reportsRunning();
}

StartResult Main()
{
    FirstWindow = nullptr;
    designer::editState().canDesignTemplates = false;
    if (!stampelLock()) {
        auto lock = std::make_unique<QLockFile>(StampelLockPath());
        // Zero turns off expiry by age, since the program may stay open for hours. A lock whose
        // process has died can still be taken over.
        lock->setStaleLockTime(0);
        // Does not wait: a lock held by another process is the normal sign of a running instance.
        if (!lock->tryLock(0)) {
            // The running program opens the request itself.
            if (!trimBlanks(CommandLine).isEmpty() && HandToRunningInstance(CommandLine))
                return StartResult::Handed;
            ui::showMessage(QStringLiteral("程序正在运行，请检查窗口是否被最小化。"), ui::Icon::Warning);
            return StartResult::Ended;
        }
        stampelLock() = std::move(lock);
        // Comes only after the lock is taken, because startRequestServer removes any socket file
        // of that name, which would cut off a running instance.
        startRequestServer();
    }
    return OpenRequest(CommandLine);
}

StartResult OpenRequest(const QString &line)
{
    CommandLine = line;
    // Cleared along with the design right, so nothing from the previous request remains if this
    // one ends early.
    FirstWindow = nullptr;
    designer::editState().canDesignTemplates = false;
    const auto startFailed = [](const QString &why) {
        ui::showMessage(why + QLatin1Char('\n') + QStringLiteral("系统启动失败！"), ui::Icon::Critical);
        return StartResult::Ended;
    };
    const QString folder = localstore::dataFolder();
    designer::editState().pathFile = QDir(folder).filePath(QStringLiteral("DYMBLJ.db"));
    core::editLogin().templatePathFile = designer::state().pathFile;
    // Paths already set are kept; the defaults fill only empty ones.
    if (core::login().accountSetFile.isEmpty())
        core::editLogin().accountSetFile = localstore::AccountSetFile::defaultPath();
    if (designer::state().serverLinkPath.isEmpty())
        designer::editState().serverLinkPath = localstore::ServerLinkFile::defaultPath();

    QString link, why;
    if (!localstore::readDatabaseLinkPath(designer::state().pathFile, &link, &why))
        return startFailed(why);
    if (link.isEmpty()) {
        ui::showMessage(QStringLiteral("请设置服务器连接配置文件,确认其连接的正确。"), ui::Icon::Warning, ui::programTitle());
        return StartResult::Ended;
    }
    if (trimBlanks(CommandLine).isEmpty()) {
        auto *login = new FrmStampelLogin;
        login->show();
        FirstWindow = login;
        return StartResult::Login;
    }
    const int parsed = ParseCommandLine();
    // Zero covers a malformed request, a failed connection, a refused user and a failed write of
    // the parameters. All of them lead to the login window.
    if (parsed == 0) {
        auto *login = new FrmStampelLogin;
        login->show();
        FirstWindow = login;
        return StartResult::Login;
    }
    // Comes after parsing because the template root may depend on the shared folder recorded in
    // the database.
    if (!ResolveTemplateRoot(&why))
        return startFailed(why);
    if (parsed == 1) {
        ShowTemplateChooser();
        return StartResult::Chooser;
    }
    FirstWindow = ShowTemplateList();
    return StartResult::TemplateList;
}

int ParseCommandLine()
{
    const QString line = CommandLine;
    if (trimBlanks(line).isEmpty())
        return 0;
    // Empty fields are kept, so positions hold: "u", TAB, TAB, "c" gives three fields with an
    // empty password.
    const QStringList fields = line.split(QLatin1Char('\t'));
    const auto missing = [](int field) {
        ui::showMessage(parameterErrorText(QStringLiteral("打印请求缺少第 %1 项").arg(field)), ui::Icon::Critical);
        return 0;
    };
    // Each field is stored before the next is looked for, so a request cut short leaves its
    // earlier fields in place. With only user and password, both are set and item 3 is reported
    // missing; items count from 1, indexes from 0.
    core::editLogin().userId = fields.value(0);
    if (fields.size() < 2)
        return missing(2);
    core::editLogin().password = fields[1];
    if (fields.size() < 3)
        return missing(3);
    designer::editState().categoryCode = fields[2];
    if (fields.size() < 4)
        return missing(4);
    designer::editState().requestKeys = fields[3];
    if (fields.size() < 6)
        return missing(6);
    designer::editState().requestAccountSet = fields[4];
    bool ok = false;
    readBoolean(fields[5], &ok);
    // A malformed sixth field ends the request before any connection is opened.
    if (!ok) {
        ui::showMessage(parameterErrorText(QStringLiteral("打印请求第 6 项不是布尔值：%1").arg(fields[5])), ui::Icon::Critical);
        return 0;
    }
    // The result is not tested here, because CheckLogin begins by testing the connection itself.
    OpenServerConnection();
    designer::editState().templateFileName.clear();
    if (!CheckLogin())
        return 0;
    // Both an unknown code and a failed query return 1, which brings up the chooser instead of the
    // login.
    if (!LoadPrintCategory())
        return 1;
    QString why;
    // Needs CheckLogin and LoadPrintCategory to have succeeded: it writes the name of the checked
    // user into the category's rows.
    if (!WriteCategoryParameters(&why)) {
        ui::showMessage(parameterErrorText(why), ui::Icon::Critical);
        return 0;
    }
    return 2;
}

bool OpenServerConnection()
{
    const auto fail = [](const QString &why) {
        ui::showMessage(why, ui::Icon::None, ui::programTitle());
        return false;
    };
    QString why;
    const auto link = localstore::ServerLinkFile(designer::state().serverLinkPath).read(&why);
    // The old connection goes before the first possible failure, so a failed request cannot go on
    // reading the previous request's database.
    core::editLogin().connection.reset();
    designer::editState().serverConnectionText.clear();
    if (!link)
        return fail(why);
    db::ConnectionParams params;
    params.login = link->login;
    params.password = link->password;
    params.server = link->server;
    params.database = link->database;
    // A request names the account set it was made in: the print reads that
    // database with the login this desk recorded for it (each account set has
    // a working login of its own), whatever the link file names.
    QString setName;
    if (!designer::state().requestAccountSet.isEmpty()) {
        const auto sets = localstore::AccountSetFile(core::login().accountSetFile).readAll(&why);
        if (!sets)
            return fail(why);
        bool found = false;
        // The first set whose name matches, ignoring case, is used.
        for (const auto &s : *sets)
            if (s.name.compare(designer::state().requestAccountSet, Qt::CaseInsensitive) == 0) {
                params.server = s.server;
                params.database = s.database;
                // Login and password change together or not at all. A set with server B, database
                // d2 and no login is opened on B and d2 with the link file's login and password.
                if (!s.login.isEmpty()) {
                    params.login = s.login;
                    params.password = s.password;
                }
                setName = s.name;
                found = true;
                break;
            }
        if (!found)
            return fail(QStringLiteral("帐套“%1”没有设置").arg(designer::state().requestAccountSet));
    }
    auto connection = std::make_unique<db::Connection>(QStringLiteral("stampel"));
    const bool opened = connection->open(params);
    const QString error = connection->lastError().message;
    // Handed over even if opening failed, so a non-null pointer does not mean connected;
    // core::IsConnected() is the test for that.
    core::editLogin().connection = std::move(connection);
    if (!opened) {
        const QString where = setName.isEmpty() ? QStringLiteral("无法连接数据库 %1（登录名 %2）").arg(params.database, params.login)
                                                : QStringLiteral("无法连接帐套“%1”的数据库 %2（登录名 %3）")
                                                      .arg(setName, params.database, params.login);
        return fail(where + (error.isEmpty() ? QString()
                                             : QStringLiteral("：\n") + db::SignInRefusalText(params.login, params.database, error)));
    }
    // The print's dates are the account set's, as the desks'.
    if (!schema::applyAccountSetSession(core::Db(), &why)) {
        // A connection without the account set's session settings is dropped rather than used, as
        // its dates could differ from those at the desks.
        core::editLogin().connection.reset();
        return fail(why);
    }
    designer::editState().serverConnectionText = params.describe();
    return true;
}

bool CheckLogin()
{
    const auto fail = [](const QString &why) {
        ui::showMessage(QStringLiteral("用户信息验证未通过！") + QLatin1Char('\n') + why, ui::Icon::Critical);
        return false;
    };
    if (!core::IsConnected())
        return fail(QStringLiteral("没有数据库连接"));
    // Without the libraries verifyPassword refuses every password, which would look like a typing
    // error; this names the real cause.
    if (!auth::passwordLibrariesLoaded())
        return fail(auth::passwordLibrariesMissingText());
    bool result = false;
    // Only rows with nullity = 1 count. A user without such a row gets false, just as a wrong
    // password does.
    auto rs = core::Db().query(QStringLiteral("SELECT password, cname FROM inf_user WHERE userid = ? AND nullity = 1"),
                               {core::login().userId});
    if (!rs)
        return fail(core::Db().lastError().message);
    if (rs->recordCount() > 0) {
        const QString typed = core::login().password;
        // The stored password is compared trimmed, the typed one as typed:
        // blanks around a typed password never match.
        const bool blanksAround = typed != trimBlanks(typed);
        // verifyPassword trims and upper-cases both sides, so "abc" and "ABC" are the same to it
        // and " abc" would match too. Only this test turns the blanks away.
        if (!blanksAround
            && auth::verifyPassword(typed, rs->text(QStringLiteral("password")), rs->isNull(QStringLiteral("password")))) {
            result = true;
            core::editLogin().userName = rs->text(QStringLiteral("cname"));
        }
    }
    // Rights cached for an earlier user must go before HasCmdRight is asked about this one.
    core::ResetRightsCache();
    designer::editState().canDesignTemplates = core::HasCmdRight(QStringLiteral("00050020"), QStringLiteral("N"));
    return result;
}

bool LoadPrintCategory()
{
    // If several live rows share the code, the one with the lowest id is used. Having no
    // connection gives the same empty result as a failed query, so both end in the message below.
    auto rs = core::IsConnected()
                  ? core::Db().query(QStringLiteral("SELECT lxmc, sqlyj FROM b_dyfl WHERE lxdm = ? AND sc = 0 ORDER BY id LIMIT 1"),
                                     {designer::state().categoryCode})
                  : std::nullopt;
    if (!rs) {
        const QString why = core::login().connection ? core::Db().lastError().message : QStringLiteral("没有数据库连接");
        ui::showMessage(QStringLiteral("未找到代码为“%1”的打印资料！").arg(designer::state().categoryCode) + QLatin1Char('\n') + why,
                        ui::Icon::Critical);
        return false;
    }
    // An unknown code is not an error here: no message, and the caller offers the chooser.
    if (rs->recordCount() == 0)
        return false;
    designer::editState().categoryName = rs->text(QStringLiteral("lxmc")).trimmed();
    designer::editState().categoryQuery = rs->text(QStringLiteral("sqlyj")).trimmed();
    return true;
}

bool WriteCategoryParameters(QString *error)
{
    if (!core::IsConnected()) {
        if (error)
            *error = QStringLiteral("没有数据库连接");
        return false;
    }
    const QStringList parts = designer::state().requestKeys.isEmpty() ? QStringList() : designer::state().requestKeys.split(QLatin1Char(','));
    QStringList sets;
    QVariantList values;
    // All twenty columns are written each time, which clears keys left by an earlier request.
    // "A12,B7" sets cs_0 to A12, cs_1 to B7 and cs_2 to cs_19 to empty text; keys past the
    // twentieth are not stored.
    for (int i = 0; i < 20; ++i) {
        sets << QStringLiteral("cs_%1 = ?").arg(i);
        // A missing value is empty text, never NULL.
        const QString v = parts.value(i);
        // value(i) past the end of the list gives a null QString, which would be bound as NULL.
        values << (v.isNull() ? QStringLiteral("") : v);
    }
    // Values are bound by position, so the order must follow the statement: twenty keys, then the
    // name for zbr, then the code for lxdm, 22 in all.
    values << core::login().userName << designer::state().categoryCode;
    // Every row of the code, live or deleted, as the request always did.
    const QString sql = QStringLiteral("UPDATE b_dyfl SET %1, zbr = ? WHERE lxdm = ?").arg(sets.join(QStringLiteral(", ")));
    if (!core::Db().execute(sql, values)) {
        if (error)
            *error = core::Db().lastError().message;
        return false;
    }
    return true;
}

bool ResolveTemplateRoot(QString *error)
{
    if (!grid::GetPrintFolder(error))
        return false;
    designer::editState().templateRoot = grid::printHandoff().templateRoot;
    // Templates left where an older release kept them: a file that cannot
    // move is said, and printing goes on with what is in place.
    QString why;
    if (!designer::state().templateRoot.isEmpty() && !MoveTemplatesToTheirCategories(designer::state().templateRoot, &why))
        ui::showMessage(why, ui::Icon::Warning);
    return true;
}

// An entry may name a folder or a single file; MoveTemplatesToTheirCategories looks on the disk to
// see which.
const std::vector<TemplateMove> &TemplateMoves()
{
    // The load plan is a sea consolidation's: its category went from 空运 (1020) to 海运 (2020).
    static const std::vector<TemplateMove> moves = {
        {QStringLiteral("空运/集装箱装箱单"), QStringLiteral("海运/集装箱装箱单")},
        {QStringLiteral("Templet/1020.rpx"), QStringLiteral("Templet/2020.rpx")},
    };
    return moves;
}

namespace {

bool sameBytes(const QString &a, const QString &b)
{
    QFile fa(a), fb(b);
    // A file that cannot be opened counts as different, so a template is deleted as a duplicate
    // only after both copies were read and found equal. Differing sizes spare the reading.
    if (!fa.open(QIODevice::ReadOnly) || !fb.open(QIODevice::ReadOnly) || fa.size() != fb.size())
        return false;
    return fa.readAll() == fb.readAll();
}

// A name beside target that no file has: "name（旧）.rpx", "name（旧2）.rpx"...
QString besideName(const QString &target)
{
    // Only the last suffix is split off, so "a.b.rpx" becomes "a.b（旧）.rpx" and keeps its file
    // type.
    const QFileInfo info(target);
    const QString suffix = info.suffix().isEmpty() ? QString() : QLatin1Char('.') + info.suffix();
    for (int n = 1;; ++n) {
        const QString name = info.completeBaseName() + QStringLiteral("（旧%1）").arg(n == 1 ? QString() : QString::number(n)) + suffix;
        const QString path = info.dir().filePath(name);
        if (!QFileInfo::exists(path))
            return path;
    }
}

// One file to its new place; false with why when it stays.
bool moveTemplateFile(const QString &from, const QString &to, QString *why)
{
    if (!QDir().mkpath(QFileInfo(to).absolutePath())) {
        *why = QStringLiteral("无法建立文件夹“%1”").arg(QDir::toNativeSeparators(QFileInfo(to).absolutePath()));
        return false;
    }
    QString target = to;
    if (QFileInfo::exists(to)) {
        if (sameBytes(from, to)) {
            // A file that is already gone counts as done, since another desk may have removed it
            // between the comparison and this step.
            if (QFile::remove(from) || !QFileInfo::exists(from))
                return true;
            *why = QStringLiteral("无法删除“%1”").arg(QDir::toNativeSeparators(from));
            return false;
        }
        // QFile::rename does not overwrite, so if another desk takes this name first the source
        // stays where it is and is reported.
        target = besideName(to);
    }
    // Another desk may have moved it meanwhile.
    if (QFile::rename(from, target) || !QFileInfo::exists(from))
        return true;
    *why = QStringLiteral("无法把“%1”移到“%2”").arg(QDir::toNativeSeparators(from), QDir::toNativeSeparators(target));
    return false;
}

} // namespace

bool MoveTemplatesToTheirCategories(const QString &root, QString *error)
{
    const QDir base(root);
    // One failure does not stop the rest: the reasons are gathered and reported together, and
    // files that stayed are tried again at the next call.
    QStringList failed;
    for (const TemplateMove &m : TemplateMoves()) {
        const QString from = base.filePath(m.from), to = base.filePath(m.to);
        const QFileInfo info(from);
        QString why;
        if (info.isFile()) {
            if (!moveTemplateFile(from, to, &why))
                failed << why;
        } else if (info.isDir()) {
            const QDir folder(from);
            // The names are listed before anything moves, so the renames do not disturb the loop.
            // Subfolders are not moved; one that exists keeps the old folder in place, because
            // rmdir removes only empty folders.
            for (const QString &name : folder.entryList(QDir::Files | QDir::Hidden, QDir::Name))
                if (!moveTemplateFile(folder.filePath(name), QDir(to).filePath(name), &why))
                    failed << why;
            // The emptied folder goes; one still holding something stays.
            base.rmdir(m.from);
        }
    }
    if (failed.isEmpty())
        return true;
    if (error)
        *error = QStringLiteral("打印模板已随其类别移到新的位置，以下文件未能移动：\n") + failed.join(u'\n');
    return false;
}

namespace {
// A chooser opens whole on the screen, frame included, in its middle (a
// 1280x720 screen too), not where the window system would first put it.
void showOnScreen(QWidget *w)
{
    const QScreen *screen = w->screen() ? w->screen() : QGuiApplication::primaryScreen();
    if (screen) {
        const QRect room = screen->availableGeometry();
        // The frame is known once the window exists; a usual one until then.
        w->winId();
        // Stays empty until the window system has reported the frame; the usual size below then
        // stands in for it.
        QSize frame = w->frameGeometry().size() - w->geometry().size();
        if (frame.isEmpty())
            frame = QSize(8, 38);
        const QSize fits = room.size() - frame;
        // Shrinks to the room, then grows to the minimum hint, itself capped by the room. With
        // 1280x720 free and a frame of 8x38, 1272x682 fits, so a 1400x600 window becomes 1272x600.
        w->resize(w->size().boundedTo(fits).expandedTo(w->minimumSizeHint().boundedTo(fits)));
        const QSize whole = w->size() + frame;
        // Adding the room's own corner keeps this right on a second screen or beside a panel. In
        // the example above the window lands at x 0, y 41. The max holds the top left corner in
        // view if the window refuses to shrink enough.
        w->move(room.left() + std::max(0, (room.width() - whole.width()) / 2),
                room.top() + std::max(0, (room.height() - whole.height()) / 2));
    }
    w->show();
    // A request reaches a program already open, whose other windows (a
    // layout in the designer) may stand in front: the chooser asked for
    // comes to the front and takes the keyboard.
    w->raise();
    w->activateWindow();
}
} // namespace

// Sets FirstWindow itself, while ShowTemplateList returns its window and leaves that to the
// caller.
void ShowTemplateChooser()
{
    auto *w = new frmDYMBXZ;
    showOnScreen(w);
    FirstWindow = w;
}

QWidget *ShowTemplateList()
{
    auto *w = new frmDYMBXZ_2;
    showOnScreen(w);
    return w;
}

void ExitApplication()
{
    // Windows close first, while connection and login are still there for their close handlers.
    // deleteLater then removes them from the event loop, even those that refused to close.
    for (QWidget *w : QApplication::topLevelWidgets()) {
        w->close();
        w->deleteLater();
    }
    if (core::login().connection)
        core::login().connection->close();
    // Connection and user data, the password included, are cleared before quitting. The instance
    // lock is not released here; ReleaseInstanceLock does that.
    core::editLogin().connection.reset();
    designer::editState().serverConnectionText.clear();
    core::editLogin().userId.clear();
    core::editLogin().userName.clear();
    core::editLogin().password.clear();
    QCoreApplication::quit();
}

} // namespace vt::designer
