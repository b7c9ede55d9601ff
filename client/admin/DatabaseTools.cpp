/*
 * Backs up, restores and creates PostgreSQL databases by running pg_dump and pg_restore as child
 * processes and issuing the surrounding SQL itself. Restore and create both check the archive
 * first, load it into a new database, bring its structure up to date, set its rights and gather
 * statistics; a restore then swaps the new copy in by renaming. The dumps and loads go through
 * run(), which shares m_process and m_cancelled with cancel(). The three main operations return an
 * empty string on success, while technical detail and structure notes stay in members.
 */
#include "client/admin/DatabaseTools.h"
#include "platform/db/ServerErrorText.h"

#include "db/SchemaUpdater.h"
#include "platform/db/SqlIdentifier.h"
#include "platform/localstore/LocalFile.h"

#include <QCoreApplication>
#include <algorithm>
#include <QDateTime>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <QThread>
#include <mutex>
#include <thread>

namespace vt::admin {

namespace {

// Copies a restore replaced, dropped off the restore's path: before it drops
// a database the server writes every changed page of the cluster to disk,
// seconds after a restore. The program waits for them before it ends.
struct PendingDrops {
    // Guards both the thread list and the hooked flag.
    std::mutex lock;
    std::vector<std::thread> threads;
    // True once joinPendingDrops is registered with the application, so that it is registered a
    // single time.
    bool hooked = false;
};
PendingDrops &pendingDrops()
{
    // Built on first use; C++ makes that first construction thread-safe.
    static PendingDrops p;
    return p;
}
void joinPendingDrops()
{
    std::vector<std::thread> running;
    {
        // The list is taken out under the lock and joined without it, so a new drop can be queued
        // during the wait. A second call finds an empty list and returns at once.
        std::lock_guard<std::mutex> g(pendingDrops().lock);
        running.swap(pendingDrops().threads);
    }
    for (std::thread &t : running)
        t.join();
}

QString quotedDbName(const QString &name)
{
    // Only names that passed isValidDatabaseName (or came from the server's
    // catalogue and passed it) get here: no quote can be inside.
    return QLatin1Char('"') + name + QLatin1Char('"');
}

// A field of a password-file line: backslash and colon are escaped.
QString passFileField(QString v)
{
    // Backslashes go first. The text a\b:c becomes a\\b:c and then a\\b\:c; in the other order the
    // backslash put before the colon would be doubled and the colon would end the field.
    v.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    v.replace(QLatin1Char(':'), QStringLiteral("\\:"));
    return v;
}

QString uniqueDbName(const char *prefix)
{
    // For example, clock value 1700000012345 leaves 12345, and with 678 drawn the name is
    // vt_restore_12345_678. The clock part repeats after about 28 hours, so the random part is
    // needed as well.
    return QStringLiteral("%1_%2_%3")
        .arg(QLatin1String(prefix))
        .arg(QDateTime::currentMSecsSinceEpoch() % 100000000)
        .arg(QRandomGenerator::global()->bounded(100000));
}

} // namespace

bool isValidDatabaseName(const QString &name)
{
    if (!db::isPlainIdentifier(name) || name.contains(QLatin1Char('.')))
        return false;
    // Compared in lower case, so "Postgres" is refused too. The code below connects to postgres
    // and template1 for maintenance and copies template0 for new databases.
    const QString n = name.toLower();
    return n != QLatin1String("postgres") && n != QLatin1String("template0") && n != QLatin1String("template1");
}

QString pgProgramPath(const QString &name)
{
    // A folder named by the environment is searched before the installed versions.
    const QString fromEnv = qEnvironmentVariable("VT_PG_BINDIR");
    QStringList dirs;
    if (!fromEnv.isEmpty())
        dirs << fromEnv;
    // The newest client of the installed server versions reads every older server.
    QDir root(QStringLiteral("/usr/lib/postgresql"));
    QStringList versions = root.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    // Sorted as numbers: 16 comes before 9, which text order would reverse. A folder whose name is
    // not a number counts as 0 and goes to the end.
    std::sort(versions.begin(), versions.end(), [](const QString &a, const QString &b) { return a.toInt() > b.toInt(); });
    for (const QString &v : versions)
        dirs << root.filePath(v + QStringLiteral("/bin"));
    // The folders are searched in list order, then the system's PATH. An empty result means the
    // program is nowhere, which run() reports as a missing client.
    const QString found = QStandardPaths::findExecutable(name, dirs);
    return found.isEmpty() ? QStandardPaths::findExecutable(name) : found;
}

QString safetyBackupPath(const QString &database)
{
    // The name is fixed for each database, "sales" giving salesTemp.backup, so a new backup to
    // this path replaces the one before.
    return localstore::dataFolder() + QLatin1Char('/') + database + QStringLiteral("Temp.backup");
}

QString templateBackupFileName()
{
    return QStringLiteral("vantorra-template.backup");
}

QString templateBackupPath()
{
    // Installed beside the shared data of the program, or by a build beside the program.
    const QString dir = QCoreApplication::applicationDirPath();
    const QStringList candidates = {dir + QStringLiteral("/../share/vantorra/") + templateBackupFileName(),
                                    dir + QLatin1Char('/') + templateBackupFileName()};
    for (const QString &c : candidates) {
        if (QFileInfo::exists(c))
            return QFileInfo(c).absoluteFilePath();
    }
    // With neither file present the path beside the program is returned, so the result is never
    // empty but may name a file that does not exist.
    return QDir::cleanPath(candidates.last());
}

PgToolRunner::PgToolRunner(QObject *parent) : QObject(parent) {}

PgToolRunner::~PgToolRunner() = default;

void PgToolRunner::cancel()
{
    // Set before the kill, so that run() sees a cancellation and not a crash when its loop ends.
    // The flag stays set until the next backup, restore or create clears it.
    m_cancelled = true;
    if (m_process && m_process->state() != QProcess::NotRunning)
        m_process->kill();
}

// Tables and indexes are restored side by side: a large account set comes
// back in a fraction of the time one session would take.
QString restoreJobsArg()
{
    // Sixteen cores give 4 jobs and one core gives 1. Parallel jobs need an archive they can seek
    // in, such as the custom format backupDatabase writes.
    return QStringLiteral("--jobs=%1").arg(std::clamp(QThread::idealThreadCount(), 1, 4));
}

// Builds the options shared by the dump and the restore calls. The database is left out, because
// each caller adds its own --dbname.
QStringList PgToolRunner::connectionArgs(const db::ConnectionParams &params) const
{
    // "--name=value" keeps a value that begins with "-" from being read as an option.
    QStringList args{QStringLiteral("--host=") + params.host(), QStringLiteral("--port=") + QString::number(params.port())};
    if (!params.login.isEmpty())
        args << QStringLiteral("--username=") + params.login;
    // The tool fails instead of waiting for a password nobody can type; the password reaches it
    // through the file run() writes.
    args << QStringLiteral("--no-password");
    return args;
}

// Turns the tool's English messages into one text for the user. The first match wins, so narrow
// cases stand before broad ones: "permission denied for database" has to be tested before the
// plain "permission denied" further down.
QString PgToolRunner::toolFailureText(const QString &lines)
{
    const auto has = [&lines](std::initializer_list<const char *> words) {
        for (const char *w : words)
            if (lines.contains(QLatin1String(w), Qt::CaseInsensitive))
                return true;
        return false;
    };
    // A login the server answered and turned away: its own reason, never
    // a server that is not running.
    if (db::IsCredentialRefusal(lines) || (has({"role \""}) && has({"does not exist"})))
        return QStringLiteral("数据库登录名或密码不正确，操作未完成。");
    if (has({"no pg_hba.conf entry"}))
        return QStringLiteral("数据库服务器不接受本机以该登录名连接（服务器的 pg_hba.conf 中没有相应条目），操作未完成。");
    if (has({"permission denied for database", "not permitted to log in"}))
        return QStringLiteral("该登录名无权连接此数据库，操作未完成。");
    // FATAL: shows that a server answered. Newer clients begin such refusals with "connection to
    // server" too, so without this test a refused login would be reported as a server that is
    // down.
    if (!lines.contains(QLatin1String("FATAL:")) && has({"could not connect", "connection to server", "server closed the connection", "Is the server running"}))
        return QStringLiteral("无法连接数据库服务器，请确认服务器已启动、网络畅通后重试。");
    if (has({"No space left on device", "could not extend file", "disk full"}))
        return QStringLiteral("磁盘空间不足，操作未完成。请清理磁盘后重试。");
    // A file the tool could not write names its folder: its "permission
    // denied" is the file system's, not the database login's.
    static const QRegularExpression fileError(
        QStringLiteral(R"(could not (?:open|write to|write|close|create) (?:output |compression )?file \"([^"]+)\")"),
        QRegularExpression::CaseInsensitiveOption);
    // A failure to open output file "/mnt/x/a.backup.part" names the folder /mnt/x. An input file
    // does not match the pattern, so a failed read is not reported as a failed write.
    if (const QRegularExpressionMatch m = fileError.match(lines); m.hasMatch())
        return QStringLiteral("无法写入备份文件，请确认文件夹存在且可写、磁盘空间足够：")
               + QDir::toNativeSeparators(QFileInfo(m.captured(1)).absolutePath());
    if (has({"permission denied", "must be owner"}))
        return QStringLiteral("数据库登录没有执行该操作的权限，操作未完成。");
    // Words as broad as "invalid" can turn up in other failures, so they are tried only after the
    // connection, disk space and permission cases.
    if (has({"valid archive", "too short", "magic string", "unexpected end of file", "could not read", "end of file",
             "corrupt", "uncompress", "unsupported version", "could not find block", "invalid", "could not open input file",
             "text format dump", "unrecognized data block", "did not find"}))
        return QStringLiteral("备份文件已损坏、不完整或不是本系统的备份文件，无法使用。");
    // Catches write failures whose message carries no quoted file name for the pattern above.
    if (has({"could not open output file", "could not write", "could not close"}))
        return QStringLiteral("无法写入备份文件，请确认文件夹存在且可写、磁盘空间足够。");
    // Nothing matched: the user gets a general text, and the tool's own lines remain in m_detail,
    // set by run().
    return QStringLiteral("数据库程序执行失败，操作未完成。");
}

// Runs one tool to its end in a nested event loop, so signals and cancel() are still handled while
// it works. A total of 0 means the number of steps is unknown. On failure it returns false and
// writes *error, which must not be null; m_detail is filled when the tool itself reported the
// failure.
bool PgToolRunner::run(const QString &program, const QStringList &args, const db::ConnectionParams &params, int total,
                       QString *error)
{
    m_detail.clear();
    if (program.isEmpty()) {
        *error = QStringLiteral("未找到 PostgreSQL 客户端程序（pg_dump、pg_restore），请安装 postgresql-client。");
        return false;
    }
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The client library prefers PGPASSWORD to the password file, so an inherited value would
    // override the password given here.
    env.remove(QStringLiteral("PGPASSWORD"));
    // Limits each connection attempt to ten seconds, so an unreachable host does not hold up the
    // tool for long.
    env.insert(QStringLiteral("PGCONNECT_TIMEOUT"), QStringLiteral("10"));
    // Messages in one language, so that progress lines can be recognised.
    env.insert(QStringLiteral("LC_MESSAGES"), QStringLiteral("C"));
    env.insert(QStringLiteral("LANGUAGE"), QStringLiteral("C"));
    // Declared before the process and so destroyed after it: the file is there for as long as the
    // tool may open a connection, and is removed on return.
    QTemporaryFile passFile(QDir::tempPath() + QStringLiteral("/vt-pgpass-XXXXXX"));
    if (!params.password.isEmpty()) {
        // A temporary file is created readable by its owner only.
        if (!passFile.open()) {
            *error = QStringLiteral("无法创建临时密码文件：") + passFile.errorString();
            return false;
        }
        // The client library ignores a password file that the group or others can access.
        passFile.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        // The four stars match any host, port, database and login. A password a:b is written as
        // *:*:*:*:a\:b.
        passFile.write((QStringLiteral("*:*:*:*:") + passFileField(params.password) + QLatin1Char('\n')).toUtf8());
        // The tool opens the file by name, so the buffered line has to be on disk before it
        // starts.
        passFile.flush();
        env.insert(QStringLiteral("PGPASSFILE"), passFile.fileName());
    }

    QProcess process;
    // Points at a local object for cancel() to use; it must be cleared before this function
    // returns.
    m_process = &process;
    process.setProgram(program);
    process.setArguments(args);
    process.setProcessEnvironment(env);
    // Without an input the tool cannot wait for a reply, and its standard output is dropped.
    // Progress and errors are read from standard error.
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardOutputFile(QProcess::nullDevice());

    // Each matching line of the --verbose output counts as one step. The capital letter after
    // "creating" stands for an object type, as in "creating TABLE".
    static const QRegularExpression stepLine(
        QStringLiteral("dumping contents of table|processing data for table|creating [A-Z]"));
    static const QRegularExpression errorLine(QStringLiteral("error|fatal|FATAL|ERROR"));
    QStringList errors, lastLines;
    // Holds the start of a line whose end has not arrived yet, from one read to the next.
    QByteArray pending;
    int done = 0;
    bool finished = false;
    QEventLoop loop;
    auto readLines = [&] {
        pending += process.readAllStandardError();
        int nl;
        while ((nl = int(pending.indexOf('\n'))) >= 0) {
            // Decoded only once the line is whole, so a character of several bytes split between
            // two reads stays intact.
            const QString line = QString::fromUtf8(pending.left(nl)).trimmed();
            pending.remove(0, nl + 1);
            if (line.isEmpty())
                continue;
            if (errorLine.match(line).hasMatch())
                errors << line;
            // The last three lines are kept in case the tool fails without a line that looks like
            // an error.
            lastLines << line;
            if (lastLines.size() > 3)
                lastLines.removeFirst();
            if (stepLine.match(line).hasMatch()) {
                ++done;
                // Capped at the total, since more lines may match than were counted: the 12th step
                // of 10 is sent as 10. With no total the plain count is sent.
                emit progress(total > 0 ? qMin(done, total) : done, total, line);
            }
        }
    };
    connect(&process, &QProcess::readyReadStandardError, &loop, readLines);
    connect(&process, &QProcess::finished, &loop, [&] {
        finished = true;
        loop.quit();
    });
    connect(&process, &QProcess::errorOccurred, &loop, [&](QProcess::ProcessError e) {
        // Only a failed start is handled here, because finished is not emitted for it. A crash
        // emits finished as well and ends the loop there.
        if (e == QProcess::FailedToStart) {
            finished = true;
            loop.quit();
        }
    });
    emit progress(0, total, QString());
    process.start();
    // A failed start can be signalled inside start() itself. Quitting a loop that does not run yet
    // has no effect, so entering it afterwards would wait forever.
    if (!finished && !m_cancelled)
        loop.exec();
    // A slot on the first progress signal may call cancel() before the process exists, when
    // cancel() has nothing to kill. That process is ended here.
    if (m_cancelled && process.state() != QProcess::NotRunning) {
        process.kill();
        process.waitForFinished(5000);
    }
    // Takes in what is still buffered before the collected lines are judged.
    readLines();
    m_process = nullptr;

    // Tested before the exit status, since a killed process would otherwise be reported as a
    // failed one.
    if (m_cancelled) {
        *error = kOperationCancelled;
        return false;
    }
    if (process.error() == QProcess::FailedToStart) {
        *error = QStringLiteral("无法启动 %1：%2").arg(QFileInfo(program).fileName(), process.errorString());
        return false;
    }
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        // The first eight error lines are shown, as later ones often follow from them; without
        // any, the last three lines of output are used. The raw lines go to m_detail and the
        // translated text to *error.
        const QStringList shown = errors.isEmpty() ? lastLines : errors.mid(0, 8);
        m_detail = QStringLiteral("%1 退出码 %2\n%3")
                       .arg(QFileInfo(program).fileName())
                       .arg(process.exitCode())
                       .arg(shown.join(QLatin1Char('\n')));
        *error = toolFailureText(shown.join(QLatin1Char('\n')));
        return false;
    }
    // Fills the bar even when fewer steps were seen than the total announced.
    emit progress(total, total, QString());
    return true;
}

// Gives the backup's progress total, ordinary and partitioned tables together. A failed connection
// or query gives 0, so the backup still runs, only without a known total.
int PgToolRunner::countTables(const db::ConnectionParams &params)
{
    db::Connection c;
    if (!c.open(params))
        return 0;
    return c.scalar(QStringLiteral("SELECT count(*) FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace"
                                   " WHERE c.relkind IN ('r', 'p') AND n.nspname NOT IN ('pg_catalog', 'information_schema')"
                                   " AND n.nspname NOT LIKE 'pg_toast%'"))
        .toInt();
}

// Asks pg_restore to list the archive without connecting to a server. On failure the reason is
// left in m_detail; *entries is written only on success and may be null.
bool PgToolRunner::archiveReadable(const QString &file, int *entries)
{
    // The table of contents must read whole before anything is touched; its
    // lines (one per object restored) are the restore's progress total.
    QProcess p;
    p.setProgram(pgProgramPath(QStringLiteral("pg_restore")));
    p.setArguments({QStringLiteral("--list"), QFileInfo(file).absoluteFilePath()});
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LC_MESSAGES"), QStringLiteral("C"));
    env.insert(QStringLiteral("LANGUAGE"), QStringLiteral("C"));
    p.setProcessEnvironment(env);
    p.setStandardInputFile(QProcess::nullDevice());
    p.start();
    // Blocks for up to a minute without an event loop. A program that could not be started also
    // ends up here.
    if (!p.waitForFinished(60000)) {
        p.kill();
        p.waitForFinished(5000);
        m_detail = QStringLiteral("pg_restore --list: ") + p.errorString();
        return false;
    }
    if (p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0) {
        if (entries) {
            int n = 0;
            const QList<QByteArray> lines = p.readAllStandardOutput().split('\n');
            for (const QByteArray &l : lines) {
                // Header lines of the list begin with a semicolon and are not objects: a header, a
                // blank line and three entries count as 3.
                if (!l.trimmed().isEmpty() && !l.startsWith(';'))
                    ++n;
            }
            *entries = n;
        }
        return true;
    }
    m_detail = QStringLiteral("pg_restore 退出码 %1\n%2")
                   .arg(p.exitCode())
                   .arg(QString::fromUtf8(p.readAllStandardError()).trimmed());
    return false;
}

// Tells whether the login could do the work, without trying it. A superuser may; any other login
// needs the right to create databases and, when replacing, must own the existing one, since
// PostgreSQL demands both for a rename. A failed connection or query also counts as no.
bool PgToolRunner::mayReplaceOrCreate(const db::ConnectionParams &params, bool create)
{
    db::Connection c;
    db::ConnectionParams m = params;
    bool open = false;
    for (const char *name : {"postgres", "template1"}) {
        m.database = QString::fromLatin1(name);
        if ((open = c.open(m)))
            break;
    }
    if (!open)
        return false;
    const QVariant may = c.scalar(
        QStringLiteral("SELECT r.rolsuper OR (r.rolcreatedb AND (? OR EXISTS (SELECT 1 FROM pg_database d "
                       "WHERE lower(d.datname) = lower(?) AND d.datdba = r.oid))) FROM pg_roles r WHERE r.rolname = current_user"),
        {create, params.database});
    return may.toBool();
}

// Connects to postgres, or else to template1, because a session cannot rename or drop the database
// it is connected to. The error reported is the one from the last attempt.
bool PgToolRunner::openMaintenance(db::Connection &c, const db::ConnectionParams &params, QString *error)
{
    db::ConnectionParams m = params;
    for (const char *name : {"postgres", "template1"}) {
        m.database = QString::fromLatin1(name);
        if (c.open(m))
            return true;
    }
    *error = QStringLiteral("无法连接服务器：") + c.lastError().message;
    return false;
}

// Looks the name up without regard to case and gives its stored spelling in *exact. False means
// either absent or unreadable, and only the error text tells them apart, so callers must pass it
// in empty.
bool PgToolRunner::databaseExists(db::Connection &maintenance, const QString &name, QString *exact, QString *error)
{
    // An exact match sorts first: where both "Sales" and "sales" exist, asking for "sales" gives
    // "sales".
    const auto rs = maintenance.query(
        QStringLiteral("SELECT datname FROM pg_database WHERE lower(datname) = lower(?) ORDER BY datname = ? DESC"),
        {name, name});
    if (!rs) {
        if (error)
            *error = maintenance.lastError().message;
        return false;
    }
    if (rs->recordCount() == 0)
        return false;
    if (exact)
        *exact = rs->text(QStringLiteral("datname"));
    return true;
}

namespace {

// The other sessions of logins in a database; those the signed-in login
// may not end (a superuser's, or any other's without the right to signal
// it) when the second value is true. Background workers have no login and
// end by themselves; the server hides another login's session kind.
const char *const kOtherSessions =
    "FROM pg_stat_activity a WHERE a.datname = ? AND a.pid <> pg_backend_pid() AND a.usesysid IS NOT NULL"
    " AND coalesce(a.backend_type, 'client backend') = 'client backend'"
    " AND (NOT ? OR NOT (SELECT rolsuper FROM pg_roles WHERE rolname = current_user)"
    "  AND (EXISTS (SELECT 1 FROM pg_roles r WHERE r.oid = a.usesysid AND r.rolsuper)"
    "       OR NOT (pg_has_role(current_user, a.usesysid, 'USAGE') OR pg_has_role(current_user, 'pg_signal_backend', 'USAGE'))))";

} // namespace

// Returns an empty string when each of the other sessions can be ended by this login, otherwise
// the text to show. It ends nothing, so restoreDatabase can ask before the long load begins.
QString PgToolRunner::otherSessionsRefusal(db::Connection &maintenance, const QString &database)
{
    const QVariant beyond =
        maintenance.scalar(QStringLiteral("SELECT count(*) ") + QLatin1String(kOtherSessions), {database, true});
    // A count that could not be read is a refusal too; treating it as 0 would let the work go on
    // blindly.
    if (!beyond.isValid())
        return QStringLiteral("无法读取数据库的其他连接，请稍后重试。");
    if (beyond.toInt() == 0)
        return {};
    return QStringLiteral("数据库 %1 仍有 %2 个其他连接（其他工作站或程序），登录名 %3 无权断开它们。\n"
                          "请各工作站先退出程序再恢复；或由数据库超级用户执行一次：GRANT pg_signal_backend TO %3;"
                          "（见安装说明）")
        .arg(database)
        .arg(beyond.toInt())
        .arg(maintenance.params().login);
}

// Ends the other client sessions of the database, but first asks whether all of them may be ended,
// so that none is cut off when the swap cannot succeed anyway.
bool PgToolRunner::endOtherSessions(db::Connection &maintenance, const QString &database, QString *error)
{
    if (const QString refused = otherSessionsRefusal(maintenance, database); !refused.isEmpty()) {
        *error = refused;
        return false;
    }
    // Waits up to five seconds for each session to go.
    if (!maintenance.execute(QStringLiteral("SELECT pg_terminate_backend(pid, 5000) ") + QLatin1String(kOtherSessions),
                             {database, false})) {
        *error = QStringLiteral("无法断开数据库 %1 的其他连接，请各工作站先退出程序再恢复。").arg(database);
        return false;
    }
    // True means the statement ran, not that the database is empty: a session that outlasts the
    // wait only makes pg_terminate_backend return false. The rename in restoreDatabase brings that
    // to light.
    return true;
}

bool PgToolRunner::takeSessionEndingRight(db::Connection &c)
{
    const QString held = QStringLiteral("SELECT rolsuper OR pg_has_role(current_user, 'pg_signal_backend', 'USAGE') "
                                        "FROM pg_roles WHERE rolname = current_user");
    if (c.scalar(held).toBool())
        return true;
    // A login with CREATEROLE may grant it itself up to PostgreSQL 15; later
    // servers leave it to a superuser.
    c.execute(QStringLiteral("GRANT pg_signal_backend TO CURRENT_USER"));
    // The grant may have been refused, so its result is not used; asking again decides.
    return c.scalar(held).toBool();
}

// Dumps into a .part file beside the target and renames it at the end, so an existing backup is
// given up only after the new dump has succeeded.
QString PgToolRunner::backupDatabase(const db::ConnectionParams &params, const QString &file)
{
    m_cancelled = false;
    if (!isValidDatabaseName(params.database))
        return QStringLiteral("数据库名称无效：") + params.database;
    const QFileInfo target(file);
    if (!QDir().mkpath(target.absolutePath()))
        return QStringLiteral("无法创建文件夹：") + QDir::toNativeSeparators(target.absolutePath());
    const QString part = target.absoluteFilePath() + QStringLiteral(".part");
    // Clears away what an interrupted backup may have left.
    QFile::remove(part);
    QStringList args = connectionArgs(params);
    args << QStringLiteral("--format=custom") << QStringLiteral("--verbose") << QStringLiteral("--file=") + part
         << QStringLiteral("--dbname=") + params.database;
    QString error;
    // pg_dump announces the contents of each table on its own line, which is why the table count
    // serves as the total.
    if (!run(pgProgramPath(QStringLiteral("pg_dump")), args, params, countTables(params), &error)) {
        QFile::remove(part);
        return error;
    }
    // QFile::rename does not overwrite, so the old backup has to go first.
    if (target.exists() && !QFile::remove(target.absoluteFilePath())) {
        QFile::remove(part);
        return QStringLiteral("无法替换文件：") + QDir::toNativeSeparators(target.absoluteFilePath());
    }
    if (!QFile::rename(part, target.absoluteFilePath())) {
        QFile::remove(part);
        return QStringLiteral("无法写入文件：") + QDir::toNativeSeparators(target.absoluteFilePath());
    }
    // The file holds the contents of the whole database, so only its owner may read it.
    QFile::setPermissions(target.absoluteFilePath(), QFile::ReadOwner | QFile::WriteOwner);
    return {};
}

// Loads the backup into a staging database and prepares it completely while the current one stays
// in use; only then do two renames swap them. Up to the swap a failure drops the staging copy and
// leaves the current database as it was.
QString PgToolRunner::restoreDatabase(const db::ConnectionParams &params, const QString &file)
{
    m_cancelled = false;
    m_structureNote.clear();
    m_restored = {};
    if (!isValidDatabaseName(params.database))
        return QStringLiteral("数据库名称无效：") + params.database;
    if (!QFileInfo(file).isFile())
        return QStringLiteral("备份文件不存在：") + QDir::toNativeSeparators(file);
    int entries = 0;
    if (!archiveReadable(file, &entries))
        return kDamagedBackup + QStringLiteral("数据库未作任何改动。");
    QString error;
    db::Connection m;
    if (!openMaintenance(m, params, &error))
        return error;
    QString exact;
    if (!databaseExists(m, params.database, &exact, &error))
        return error.isEmpty() ? QStringLiteral("数据库不存在：") + params.database : error;
    // From here on the stored spelling is used inside quoted SQL, so it has to pass the same check
    // as the name asked for.
    if (!isValidDatabaseName(exact))
        return QStringLiteral("数据库名称无效：") + exact;
    // Refused before the long work when the desks could not be disconnected.
    if (const QString refused = otherSessionsRefusal(m, exact); !refused.isEmpty())
        return refused + QStringLiteral("\n数据库未作任何改动。");

    // The new copy gets the encoding and sort order of the database it replaces.
    const QString staging = uniqueDbName("vt_restore");
    const QVariant create = m.scalar(
        QStringLiteral("SELECT format('CREATE DATABASE %I TEMPLATE template0 ENCODING %L LC_COLLATE %L LC_CTYPE %L',"
                       " ?::text, pg_encoding_to_char(encoding), datcollate, datctype)"
                       " FROM pg_database WHERE datname = ?"),
        {staging, exact});
    if (!create.isValid() || !m.execute(create.toString()))
        return QStringLiteral("无法创建恢复用的数据库：") + m.lastError().message;
    // Ends sessions still on the staging copy and drops it. It works through m, so it can be used
    // only while that connection is open.
    auto dropStaging = [&] { m.execute(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(quotedDbName(staging))); };

    // The logins the setup let in: the restored copy admits them and no other.
    QStringList logins = schema::connectingLogins(m, exact, &error);
    // Stays unset when the grants could not be read, which is tested again before the rights are
    // applied.
    std::optional<QString> rights;
    if (error.isEmpty()) {
        db::Connection current;
        db::ConnectionParams currentParams = params;
        currentParams.database = exact;
        if (!current.open(currentParams))
            error = current.lastError().message;
        else if ((rights = schema::readGrants(current, &error)))
            m_restored.officeZone = schema::accountSetZone(current, &error).value_or(QString());
    }
    if (!error.isEmpty()) {
        dropStaging();
        return QStringLiteral("无法读取数据库的权限设置：") + error + QStringLiteral("\n数据库未作任何改动。");
    }
    db::ConnectionParams stagingParams = params;
    stagingParams.database = staging;
    QStringList args = connectionArgs(params);
    // Objects will belong to the login doing the restore, not to owners named in the backup, who
    // may not exist here. The load stops at its first error, as a partial copy is dropped in any
    // case.
    args << QStringLiteral("--verbose") << QStringLiteral("--no-owner") << QStringLiteral("--exit-on-error")
         << restoreJobsArg() << QStringLiteral("--dbname=") + staging << QFileInfo(file).absoluteFilePath();
    if (!run(pgProgramPath(QStringLiteral("pg_restore")), args, stagingParams, entries, &error)) {
        dropStaging();
        // The cancellation text is passed on unchanged, so that a caller can compare it with
        // kOperationCancelled.
        return error == kOperationCancelled ? error : error + QStringLiteral("\n数据库未作任何改动。");
    }
    // What the backup brings, read before the update changes its version.
    if (!readRestored(stagingParams, &m_restored, &error)) {
        dropStaging();
        return QStringLiteral("无法读取备份的结构版本和时区：") + error + QStringLiteral("\n数据库未作任何改动。");
    }
    // Cancelling has no effect from here on: the remaining steps are SQL and do not look at
    // m_cancelled.
    if (!upgradeRestored(stagingParams, &error)) {
        dropStaging();
        return error + QStringLiteral("\n数据库未作任何改动。");
    }
    // Every login keeps on the new copy exactly the rights it had on the
    // replaced one, whatever the backup granted or the update gave; a login
    // the backup grants tables to that reached the replaced database only
    // through PUBLIC keeps its way in, granted by name.
    if (!rights || !secureRestoredAs(stagingParams, *rights, exact, logins, m, &error)) {
        dropStaging();
        return QStringLiteral("无法设置恢复后数据库的权限：") + error + QStringLiteral("\n数据库未作任何改动。");
    }
    // Done before the swap, so that a failure here still leaves the current database in place.
    if (!analyzeRestored(stagingParams, &error)) {
        dropStaging();
        return QStringLiteral("无法统计恢复后的数据：") + error + QStringLiteral("\n数据库未作任何改动。");
    }

    // The swap: no new sessions, the others ended, then the two renames.
    const QString quoted = quotedDbName(exact);
    // A rename fails while anyone is connected, and without this lock a workstation could
    // reconnect right after being cut off. Every failure from here on has to call reopen.
    if (!m.execute(QStringLiteral("ALTER DATABASE %1 ALLOW_CONNECTIONS false").arg(quoted))) {
        error = m.lastError().message;
        dropStaging();
        return QStringLiteral("无法锁定数据库：") + error;
    }
    auto reopen = [&] { m.execute(QStringLiteral("ALTER DATABASE %1 ALLOW_CONNECTIONS true").arg(quoted)); };
    const QString replaced = uniqueDbName("vt_replaced");
    bool renamed = false;
    // Sessions may take a moment to go, so the rename is tried up to five times, 200 milliseconds
    // apart. A refusal to end them stops the loop at once, with its text already in error.
    for (int attempt = 0; attempt < 5 && !renamed; ++attempt) {
        if (!endOtherSessions(m, exact, &error))
            break;
        renamed = m.execute(QStringLiteral("ALTER DATABASE %1 RENAME TO %2").arg(quoted, quotedDbName(replaced)));
        if (!renamed) {
            // PostgreSQL's code for an object in use: a session was still connected, which the
            // user can act on, so it gets a text of its own.
            error = m.lastError().code == QLatin1String("55006")
                        ? QStringLiteral("数据库 %1 的其他连接未能断开，请各工作站先退出程序再恢复。").arg(exact)
                        : m.lastError().message;
            QThread::msleep(200);
        }
    }
    if (!renamed) {
        // The database still has its own name here, so unlocking it is enough.
        reopen();
        dropStaging();
        return QStringLiteral("无法替换数据库：") + error + QStringLiteral("\n数据库未作任何改动。");
    }
    if (!m.execute(QStringLiteral("ALTER DATABASE %1 RENAME TO %2").arg(quotedDbName(staging), quoted))) {
        error = m.lastError().message;
        // The first rename is undone before reopen, which addresses the database by its original
        // name.
        m.execute(QStringLiteral("ALTER DATABASE %1 RENAME TO %2").arg(quotedDbName(replaced), quoted));
        reopen();
        dropStaging();
        return QStringLiteral("无法替换数据库：") + error;
    }
    // The replaced copy is in the safety backup; a failed drop only leaves it behind.
    m.close();
    dropReplaced(params, replaced);
    return {};
}

// Drops the replaced copy on a thread of its own. The work holds copies of its arguments, opens
// its own connection and does not touch the runner, so the runner may be gone by then. A failure
// is only logged, since the restore has already succeeded.
void PgToolRunner::dropReplaced(const db::ConnectionParams &params, const QString &name)
{
    const auto drop = [params, name] {
        db::Connection c;
        QString error;
        if (!openMaintenance(c, params, &error)) {
            qWarning("the replaced database %s was left behind: %s", qPrintable(name), qPrintable(error));
            return;
        }
        if (!c.execute(QStringLiteral("DROP DATABASE %1 WITH (FORCE)").arg(quotedDbName(name))))
            qWarning("the replaced database %s was left behind: %s", qPrintable(name),
                     qPrintable(c.lastError().message));
        c.close();
    };
    // Without an application object no exit routine would wait for the thread, so the drop is done
    // on the spot.
    if (!QCoreApplication::instance()) {
        drop();
        return;
    }
    PendingDrops &p = pendingDrops();
    std::lock_guard<std::mutex> g(p.lock);
    if (!p.hooked) {
        // Runs when the application object is destroyed. The threads must be joined by then,
        // because destroying a std::thread that was not joined terminates the program.
        qAddPostRoutine(joinPendingDrops);
        p.hooked = true;
    }
    p.threads.emplace_back(drop);
}

// Blocks until the drops queued so far have ended. It may be called again, as joined threads have
// left the list.
void PgToolRunner::waitForCleanup() { joinPendingDrops(); }

// Loads a backup straight into a database under its final name, which no one uses yet, and drops
// it again if a later step fails. A working login that cannot be admitted does not fail the
// creation: the reason goes to *notAdmitted, which may be null.
QString PgToolRunner::createDatabase(const db::ConnectionParams &params, const QString &file, const QString &workingLogin,
                                     QString *notAdmitted)
{
    if (notAdmitted)
        notAdmitted->clear();
    m_admittedLogin.clear();
    m_cancelled = false;
    m_structureNote.clear();
    if (!isValidDatabaseName(params.database))
        return QStringLiteral("数据库名称无效：") + params.database;
    if (!QFileInfo(file).isFile())
        return QStringLiteral("备份文件不存在：") + QDir::toNativeSeparators(file);
    int entries = 0;
    if (!archiveReadable(file, &entries))
        return kDamagedBackup + QStringLiteral("数据库未创建。");
    QString error;
    db::Connection m;
    if (!openMaintenance(m, params, &error))
        return error;
    if (databaseExists(m, params.database, nullptr, &error))
        return kDatabaseExists;
    // The lookup returned false with an error, so whether the database exists is unknown and
    // nothing is created.
    if (!error.isEmpty())
        return error;
    // Names are kept in lower case, as the server folds names written without quotes.
    const QString name = params.database.toLower();
    if (!m.execute(QStringLiteral("CREATE DATABASE %1 TEMPLATE template0 ENCODING 'UTF8'").arg(quotedDbName(name)))) {
        // Somebody created the name between the check and this statement. That database belongs to
        // them and must not be dropped here.
        if (m.lastError().code == QLatin1String("42P04"))
            return kDatabaseExists;
        return QStringLiteral("无法创建数据库：") + m.lastError().message;
    }
    db::ConnectionParams target = params;
    target.database = name;
    QStringList args = connectionArgs(params);
    args << QStringLiteral("--verbose") << QStringLiteral("--no-owner") << QStringLiteral("--exit-on-error")
         << restoreJobsArg() << QStringLiteral("--dbname=") + name << QFileInfo(file).absoluteFilePath();
    if (!run(pgProgramPath(QStringLiteral("pg_restore")), args, target, entries, &error)) {
        m.execute(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(quotedDbName(name)));
        return error == kOperationCancelled ? error : error + QStringLiteral("\n数据库未创建。");
    }
    if (!upgradeRestored(target, &error)) {
        m.execute(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(quotedDbName(name)));
        return error + QStringLiteral("\n数据库未创建。");
    }
    // The account set's working login, unless it already serves another
    // account set (a login granted two sets' databases would read both) or
    // owns the new database; no other login keeps a right the backup gave it.
    QStringList logins;
    QString refused;
    {
        const QVariant plain = m.scalar(QStringLiteral("SELECT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = ? "
                                                       "AND rolcanlogin AND NOT rolsuper AND rolname <> current_user)"),
                                        {workingLogin});
        // True when the working login is the one signed in, and so the owner of the new database:
        // it needs no grant and causes no refusal. A superuser other than the one signed in is
        // neither plain nor owner and is refused.
        const QVariant owner = m.scalar(QStringLiteral("SELECT ?::text = current_user"), {workingLogin});
        if (!plain.isValid() || !owner.isValid())
            error = m.lastError().message;
        else if (plain.toBool() && (refused = schema::workingRoleRefusal(m, workingLogin, name)).isEmpty())
            logins << workingLogin;
        else if (!plain.toBool() && !owner.toBool())
            refused = QStringLiteral("登录名 %1 不是服务器上可以登录的普通登录名。").arg(workingLogin);
    }
    // A refused login is not an error; logins is then empty and the rights are set without it.
    if (!error.isEmpty() || !secureRestored(target, logins, &error)) {
        m.execute(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(quotedDbName(name)));
        return QStringLiteral("无法设置新数据库的权限：") + error + QStringLiteral("\n数据库未创建。");
    }
    if (!analyzeRestored(target, &error)) {
        m.execute(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(quotedDbName(name)));
        return QStringLiteral("无法统计新数据库的数据：") + error + QStringLiteral("\n数据库未创建。");
    }
    if (notAdmitted)
        *notAdmitted = refused;
    // Empty when no login was admitted.
    m_admittedLogin = logins.value(0);
    return {};
}

// Compares the structure of the loaded copy with the program's and updates it if it is behind.
// Anything the user should know about it is left in m_structureNote.
bool PgToolRunner::upgradeRestored(const db::ConnectionParams &params, QString *error)
{
    db::Connection c;
    if (!c.open(params)) {
        *error = QStringLiteral("无法检查数据库结构：") + c.lastError().message;
        return false;
    }
    const schema::VersionCheck v = schema::checkVersion(c);
    switch (v.state) {
    case schema::VersionState::Current:
        return true;
    case schema::VersionState::Ahead:
        // A structure newer than the program is accepted as it is, with a note.
        m_structureNote = schema::newerDatabaseText(v.database, v.program);
        return true;
    case schema::VersionState::Unreadable:
        *error = QStringLiteral("无法读取备份的数据库结构版本：") + v.error;
        return false;
    case schema::VersionState::Behind:
        break;
    }
    const schema::UpdateResult r = schema::update(c);
    if (!r.ok) {
        *error = r.permissionDenied ? schema::needsAdministratorText(v.database, v.program)
                                    : QStringLiteral("备份来自较早的版本，数据库结构升级失败：") + r.error;
        return false;
    }
    // For an update, the note names the old and new versions, followed by each notice on its own
    // line.
    m_structureNote = QStringLiteral("备份来自较早的版本，数据库结构已从 %1 升级到 %2。").arg(v.database).arg(v.program);
    for (const QString &n : r.notices)
        m_structureNote += u'\n' + n;
    return true;
}

// Reads the structure version and time zone the backup brought. The caller must have set
// officeZone beforehand, because the copy is switched to it here.
bool PgToolRunner::readRestored(const db::ConnectionParams &params, Restored *what, QString *error)
{
    db::Connection c;
    if (!c.open(params)) {
        *error = c.lastError().message;
        return false;
    }
    what->version = schema::currentVersion(c, schema::Stream::Schema);
    const std::optional<QString> zone = schema::accountSetZone(c, error);
    // A negative version or a missing zone means the read failed; the connection's error fills in
    // where no text was given.
    if (what->version < 0 || !zone) {
        if (error->isEmpty())
            *error = c.lastError().message;
        return false;
    }
    // A backup from Europe/Berlin restored at an office on Asia/Shanghai has the copy set to
    // Asia/Shanghai, while zone still says Europe/Berlin for the later message. If either zone is
    // empty, the copy is left alone.
    what->zone = *zone;
    // The copy keeps the office's zone before any desk can sign in to it.
    return what->zone.isEmpty() || what->officeZone.isEmpty() || what->zone == what->officeZone
           || schema::setAccountSetZone(c, what->officeZone, error);
}

// Checks the zone of a restored database once more, sets the office's zone if it differs, and
// returns the text to show. Failures come back as text too, so a text that is not empty does not
// by itself mean success.
QString PgToolRunner::keepOfficeZone(db::Connection &restored, const Restored &what, int programVersion)
{
    QString why;
    const std::optional<QString> now = schema::accountSetZone(restored, &why);
    if (!now)
        return QStringLiteral("无法读取恢复后数据库的时区：") + why;
    if (!what.officeZone.isEmpty() && !now->isEmpty() && *now != what.officeZone
        && !schema::setAccountSetZone(restored, what.officeZone, &why))
        return QStringLiteral("无法保留本帐套的时区 %1：%2").arg(what.officeZone, why);
    // Same zone and same structure version as the program: there is nothing to tell the user.
    if (what.zone == what.officeZone && what.version == programVersion)
        return {};
    QString text = QStringLiteral("备份的数据库结构版本为 %1，时区为 %2。")
                       .arg(what.version)
                       .arg(what.zone.isEmpty() ? QStringLiteral("（未记录）") : what.zone);
    // Added only when an office zone was known and the backup came with another one.
    if (!what.officeZone.isEmpty() && what.zone != what.officeZone)
        text += QStringLiteral("本帐套的时区 %1 已保留（各工作站的日期与汇率日期不变）；如要改用其他时区，请由管理员运行 "
                               "vantorra-setup --time-zone。")
                    .arg(what.officeZone);
    return text;
}

bool PgToolRunner::analyzeRestored(const db::ConnectionParams &params, QString *error)
{
    // pg_restore brings rows, not the planner's statistics of them.
    db::Connection c;
    if (!c.open(params)) {
        *error = c.lastError().message;
        return false;
    }
    return schema::analyzeLoaded(c, {}, error);
}

// Resets the grants first and then admits the given logins; the second step runs only if the first
// succeeded.
bool PgToolRunner::secureRestored(const db::ConnectionParams &params, const QStringList &logins, QString *error)
{
    db::Connection c;
    if (!c.open(params)) {
        *error = c.lastError().message;
        return false;
    }
    return schema::setGrants(c, schema::kNoGrants, error) && schema::secureAccountSet(c, logins, error);
}

// Applies the rights read from the replaced database to the copy, then names the logins that had
// got in through PUBLIC. *error must be empty on entry, because the final result is judged by it.
bool PgToolRunner::secureRestoredAs(const db::ConnectionParams &params, const QString &rights, const QString &replaced,
                                    const QStringList &connecting, db::Connection &maintenance, QString *error)
{
    db::Connection c;
    if (!c.open(params)) {
        *error = c.lastError().message;
        return false;
    }
    if (!schema::setGrants(c, rights, error))
        return false;
    // A failure to list the logins shows only in *error, which is why the end of the function
    // tests it.
    for (const QString &login : schema::tableLogins(c, error)) {
        if (connecting.contains(login))
            continue;
        // Asked about the replaced database, which still has its original name since the swap
        // comes later. The function counts rights held through PUBLIC as well.
        const QVariant may = maintenance.scalar(QStringLiteral("SELECT has_database_privilege(?, ?, 'CONNECT')"), {login, replaced});
        // The server quotes both names. An empty statement means no grant is needed, while an
        // invalid value means the query failed, so the two must stay distinct.
        const QVariant grant = may.toBool()
                                   ? c.scalar(QStringLiteral("SELECT format('GRANT CONNECT ON DATABASE %I TO %I', current_database(), ?::text)"),
                                              {login})
                                   : QVariant(QString());
        // The message is taken from whichever connection failed: the maintenance one for the
        // question, the copy's for composing the grant.
        if (!may.isValid() || !grant.isValid()) {
            *error = (may.isValid() ? c : maintenance).lastError().message;
            return false;
        }
        if (!grant.toString().isEmpty() && !c.execute(grant.toString())) {
            *error = c.lastError().message;
            return false;
        }
    }
    return error->isEmpty();
}

} // namespace vt::admin
