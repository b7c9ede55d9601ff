#include "platform/db/Connection.h"
#include "platform/db/PlannerOptions.h"
#include "platform/db/PqApi.h"
#include "platform/db/RowReader.h"
#include "platform/db/ServerErrorText.h"

#include <QAtomicInt>
#include <QCoreApplication>
#include <QSqlDriver>
#include <QSqlError>
#include <QMutex>
#include <QHash>
#include <QSet>
#include <QSqlQuery>
#include <QThread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <algorithm>
#include <optional>
#include <utility>

namespace vt::db {

QString ConnectionParams::host() const
{
    const int colon = server.lastIndexOf(QLatin1Char(':'));
    if (colon > 0 && colon > server.lastIndexOf(QLatin1Char('/'))) {
        bool ok = false;
        server.mid(colon + 1).toInt(&ok);
        if (ok)
            return server.left(colon);
    }
    return server;
}

int ConnectionParams::port() const
{
    const int colon = server.lastIndexOf(QLatin1Char(':'));
    if (colon > 0 && colon > server.lastIndexOf(QLatin1Char('/'))) {
        bool ok = false;
        const int p = server.mid(colon + 1).toInt(&ok);
        if (ok)
            return p;
    }
    return 5432;
}

QString ConnectionParams::describe() const
{
    return QStringLiteral("host=%1 port=%2 dbname=%3 user=%4").arg(host()).arg(port()).arg(database, login);
}

namespace {
const QString kLinkLostCode = QStringLiteral("08006");
const QString kLinkLostInTransaction =
    QStringLiteral("与数据库服务器的连接已中断，本次操作未保存，请重新操作。");

// The clerk reads this; the driver's own text goes to serverText, behind
// the message's details.
QString linkUnavailableText(const ConnectionParams &p)
{
    return QStringLiteral("无法连接数据库服务器（%1），请确认服务器已启动、网络畅通后重试。").arg(p.server);
}

// What a statement can do, read from its first word: whether it may run again
// on a new link when the old one broke before it was answered.
enum class StatementKind {
    Read,    // sent where the server refuses every write: repeated
    Write,   // sent once, in a transaction whose end is asked about
    // Begins or ends a transaction the connection does not keep, or sets a
    // session value: changes no row, repeated.
    Session,
};

StatementKind statementKind(const QString &sql)
{
    QString head;
    for (const QChar ch : sql) {
        if (ch.isLetter())
            head += ch.toUpper();
        else if (!head.isEmpty() || !ch.isSpace())
            break;
    }
    for (const char *w : {"SELECT", "SHOW", "VALUES", "TABLE", "WITH", "EXPLAIN"})
        if (head == QLatin1String(w))
            return StatementKind::Read;
    // One statement only: a text that goes on after it may write.
    QString rest = sql.trimmed();
    while (rest.endsWith(QLatin1Char(';')))
        rest.chop(1);
    if (!rest.contains(QLatin1Char(';')))
        for (const char *w : {"BEGIN", "START", "SET", "RESET", "COMMIT", "END", "ROLLBACK", "ABORT"})
            if (head == QLatin1String(w))
                return StatementKind::Session;
    return StatementKind::Write;
}

// Sent ahead of a read outside a transaction: a function that writes is then
// refused by the server, never taken for a read.
const QString kReadOnlyGuard = QStringLiteral("SELECT set_config('transaction_read_only', 'on', true)");
const QString kReadOnlyRefused = QStringLiteral("25006");
const QString kNotInTransactionBlock = QStringLiteral("25001");
const QString kOutcomeUnknownCode = QStringLiteral("08007");

QString outcomeUnknownText()
{
    return QStringLiteral("与数据库服务器的连接在提交时中断，服务器无法告知本次操作是否已保存。"
                          "请重新打开该单据或刷新列表，查看本次的修改是否已在其中，再决定是否重新操作。");
}

QString unresolvedText()
{
    return QStringLiteral("上次提交时与数据库服务器的连接中断，至今仍无法从服务器得知那次操作是否已保存，"
                          "在得知之前不再保存。请确认服务器已启动、网络畅通后重试。");
}

QString &sessionProgramName()
{
    static QString name = QStringLiteral("Vantorra");
    return name;
}

// The session values the program's results depend on, set in the start-up
// packet: they take precedence over any default of the login's role or the
// database (which a working login can set on itself), and cost no round
// trip. Text is UTF-8; no statement is cut off by a timeout (long closes,
// reports and exports are cancelled by the user, not by the server). No
// statement is compiled to machine code: a list over every bill is estimated
// dear enough to trigger it, and the compiling took longer than the list.
// Sorts and groupings of a list of tens of thousands of rows (every fee
// on no invoice, every bill) stay in memory instead of spilling to disk.
// The time zone is the account set's (schema::applyAccountSetSession, run
// again on every link that replaces a lost one).
// A dead link frees its desk and its rows within seconds: keepalives on both
// ends and a user timeout on ours (a link whose data goes unacknowledged
// that long is given up). A transaction left idle is ended after a bound no
// clerk's step needs (a role's own value, however short, never applies): a
// session whose client is gone holds no row for ever.
QString sessionOptions()
{
    return QStringLiteral("connect_timeout=10;keepalives=1;keepalives_idle=10;keepalives_interval=5;"
                          "keepalives_count=3;tcp_user_timeout=30000;"
                          "application_name=") + sessionProgramName() + QStringLiteral(";client_encoding=UTF8;"
                          "options='-c search_path=public,pg_temp -c default_transaction_read_only=off "
                          "-c default_transaction_isolation=read\\\\ committed -c statement_timeout=0 -c lock_timeout=0 "
                          "-c idle_in_transaction_session_timeout=10min -c tcp_keepalives_idle=10 "
                          "-c tcp_keepalives_interval=5 -c tcp_keepalives_count=3 -c client_min_messages=warning "
                          "-c IntervalStyle=postgres -c standard_conforming_strings=on ")
           + QLatin1String(kPlannerOptions) + u'\'';
}

// The local port of a link over the network; -1 over a socket folder.
int localPort(int fd)
{
    sockaddr_storage a{};
    socklen_t len = sizeof a;
    if (fd < 0 || ::getsockname(fd, reinterpret_cast<sockaddr *>(&a), &len) != 0)
        return -1;
    if (a.ss_family == AF_INET)
        return ntohs(reinterpret_cast<const sockaddr_in &>(a).sin_port);
    if (a.ss_family == AF_INET6)
        return ntohs(reinterpret_cast<const sockaddr_in6 &>(a).sin6_port);
    return -1;
}

QString uniqueConnectionName()
{
    static QAtomicInt counter;
    return QStringLiteral("vt_conn_%1").arg(counter.fetchAndAddRelaxed(1));
}

std::function<quint64()> &workMark()
{
    static std::function<quint64()> mark;
    return mark;
}
} // namespace

void Connection::setWorkMark(std::function<quint64()> mark) { workMark() = std::move(mark); }

void SetSessionProgramName(const QString &name)
{
    // Our own constant names only: it goes into the start-up packet as is.
    sessionProgramName() = name;
}

struct Connection::Prepared {
    QByteArray name;   // on the server
    QByteArray text;   // numbered placeholders, UTF-8
    bool onServer = false;
    quint64 lastUse = 0;
};

void Connection::FreeResult::operator()(pg_result *r) const
{
    if (r)
        pq::api().PQclear(r);
}

Connection::Connection(const QString &name)
    : m_name(name.isEmpty() ? uniqueConnectionName() : name)
{
}

Connection::~Connection()
{
    // A connection that outlives the application (a process-wide one at
    // exit) has nothing left to close: Qt's connection list is gone.
    if (!QCoreApplication::instance())
        return;
    close();
    if (QSqlDatabase::contains(m_name))
        QSqlDatabase::removeDatabase(m_name);
}

bool Connection::open(const ConnectionParams &params)
{
    m_sessionSetup = {};
    return openLink(params);
}

bool Connection::openLink(const ConnectionParams &params)
{
    closeLink();
    m_wanted = true;
    m_params = params;
    m_lastError = {};
    m_transactionDepth = 0;
    {
        QSqlDatabase db = QSqlDatabase::contains(m_name) ? QSqlDatabase::database(m_name, false)
                                                          : QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), m_name);
        if (!db.isValid()) {
            m_lastError = {QString(), QStringLiteral("PostgreSQL 驱动不可用")};
            return false;
        }
        // Values go to the driver as separate fields, never spliced into a
        // connection string, so a ";" in a password changes nothing.
        db.setHostName(params.host());
        db.setPort(params.port());
        db.setDatabaseName(params.database);
        db.setUserName(params.login);
        db.setPassword(params.password);
        db.setConnectOptions(sessionOptions());
        db.setNumericalPrecisionPolicy(QSql::HighPrecision);
        if (!db.open()) {
            setError(db.lastError());
            return false;
        }
    }
    if (auto *conn = static_cast<PGconn *>(nativeHandle()); conn && pq::available()) {
        m_backendPid = pq::api().PQbackendPID(conn);
        m_clientPort = localPort(pq::api().PQsocket(conn));
    }
    return true;
}

void Connection::endLostSession(int pid, int clientPort)
{
    if (pid <= 0 || !isOpen())
        return;
    // The same login's session from the same port that began before this
    // one: never another desk's that took the number since. Waited for, so
    // that its rows are free when the caller goes on.
    const DbError kept = m_lastError;
    scalar(QStringLiteral("SELECT pg_terminate_backend(a.pid, 5000) FROM pg_stat_activity a "
                          "WHERE a.pid = ?::integer AND a.pid <> pg_backend_pid() AND a.usename = current_user "
                          "AND coalesce(a.client_port, -1) = ?::integer AND a.backend_start <= "
                          "(SELECT b.backend_start FROM pg_stat_activity b WHERE b.pid = pg_backend_pid())"),
           {pid, clientPort});
    // Not allowed or already gone: the server ends it once it notices.
    m_lastError = kept;
}

bool Connection::linkBroken() const
{
    if (!QSqlDatabase::contains(m_name))
        return false;
    const QSqlDatabase db = QSqlDatabase::database(m_name, false);
    if (!db.isOpen())
        return m_wanted;
    auto *conn = static_cast<PGconn *>(nativeHandle());
    return conn && pq::available() && pq::api().PQstatus(conn) == CONNECTION_BAD;
}

void *Connection::nativeHandle() const
{
    if (!isOpen())
        return nullptr;
    const QVariant h = database().driver()->handle();
    // The driver's name for the type depends on how Qt was built.
    if (!h.isValid() || (qstrcmp(h.typeName(), "PGconn*") != 0 && qstrcmp(h.typeName(), "pg_conn*") != 0))
        return nullptr;
    return *static_cast<void *const *>(h.constData());
}

bool Connection::restoreLink()
{
    if (m_transactionDepth > 0) {
        m_lostInTransaction = true;
        m_abortReason = m_lastError = {kLinkLostCode, kLinkLostInTransaction};
        return false;
    }
    if (m_reopening)
        return false;
    m_reopening = true;
    const ConnectionParams params = m_params;
    const int lostPid = m_backendPid, lostPort = m_clientPort;
    bool ok = openLink(params);
    // The new session gets the values the old one had before anything runs
    // on it; without them the link stays closed, to be opened again by the
    // next statement.
    QString why;
    if (ok && m_sessionSetup && !m_sessionSetup(*this, &why)) {
        closeLink();
        m_lastError = {kLinkLostCode, linkUnavailableText(m_params), why};
        ok = false;
    }
    m_reopening = false;
    if (ok) {
        endLostSession(lostPid, lostPort);
        return true;
    }
    m_lastError = {kLinkLostCode, linkUnavailableText(m_params),
                   m_lastError.serverText.isEmpty() ? m_lastError.message : m_lastError.serverText};
    return false;
}

bool Connection::recoverAfterFailure()
{
    if (!linkBroken())
        return false;
    if (m_transactionDepth > 0) {
        // The server rolled the transaction back with the session.
        m_lostInTransaction = true;
        m_abortReason = m_lastError = {kLinkLostCode, kLinkLostInTransaction};
        return false;
    }
    return restoreLink();
}

void Connection::dropPrepared()
{
    // Gone with the session they were made in.
    m_prepared.clear();
    m_unusedStatements.clear();
}

void Connection::close()
{
    m_wanted = false;
    closeLink();
}

void Connection::closeLink()
{
    // Work of a transaction open on the old link is gone with it.
    endScopes(TxScope::RolledBack);
    dropPrepared();
    m_abortReason = {};
    m_lostInTransaction = false;
    if (QSqlDatabase::contains(m_name)) {
        QSqlDatabase db = QSqlDatabase::database(m_name, false);
        if (db.isOpen())
            db.close();
    }
    m_transactionDepth = 0;
}

bool Connection::isOpen() const
{
    return QSqlDatabase::contains(m_name) && QSqlDatabase::database(m_name, false).isOpen();
}

QSqlDatabase Connection::database() const
{
    return QSqlDatabase::database(m_name, false);
}

void Connection::setError(const QSqlError &e)
{
    QString text = e.databaseText().trimmed();
    if (text.isEmpty())
        text = e.driverText().trimmed();
    if (text.isEmpty())
        text = e.text().trimmed();
    if (IsLinkFailureText(e.nativeErrorCode(), text)) {
        m_lastError = {e.nativeErrorCode().isEmpty() ? kLinkLostCode : e.nativeErrorCode(), linkUnavailableText(m_params),
                       text};
        return;
    }
    m_lastError = {e.nativeErrorCode(), ServerErrorText(e.nativeErrorCode(), text), text};
}

Connection::Prepared &Connection::prepared(const QString &sql)
{
    auto it = m_prepared.find(sql);
    if (it != m_prepared.end()) {
        (*it)->lastUse = ++m_useClock;
        return **it;
    }
    if (m_prepared.size() >= PreparedStatementLimit) {
        auto oldest = m_prepared.cbegin();
        for (auto i = m_prepared.cbegin(); i != m_prepared.cend(); ++i)
            if ((*i)->lastUse < (*oldest)->lastUse)
                oldest = i;
        forgetPrepared(oldest.key());
    }
    auto entry = std::make_shared<Prepared>();
    entry->name = "vt_s" + QByteArray::number(++m_statementNumber);
    entry->text = RowReader::numberPlaceholders(sql);
    entry->lastUse = ++m_useClock;
    return **m_prepared.insert(sql, entry);
}

void Connection::forgetPrepared(const QString &sql)
{
    const auto it = m_prepared.constFind(sql);
    if (it == m_prepared.constEnd())
        return;
    if ((*it)->onServer)
        m_unusedStatements << (*it)->name;
    m_prepared.erase(it);
}

void Connection::freeUnusedStatements(void *handle)
{
    // Outside a transaction only, as the server sees it (a ROLLBACK not yet
    // sent leaves it aborted): a failure here must not abort the caller's
    // work. Not freed is harmless: the session's end frees it.
    if (m_unusedStatements.isEmpty() || m_transactionDepth > 0
        || pq::api().PQtransactionStatus(static_cast<PGconn *>(handle)) != PQTRANS_IDLE)
        return;
    QByteArray text;
    for (const QByteArray &name : std::exchange(m_unusedStatements, {}))
        text += "DEALLOCATE " + name + ';';
    pq::api().PQclear(pq::api().PQexec(static_cast<PGconn *>(handle), text.constData()));
}

void Connection::setResultError(const pg_result *r, void *handle)
{
    const pq::Api &api = pq::api();
    auto *conn = static_cast<PGconn *>(handle);
    const QString code = r ? QString::fromLatin1(api.PQresultErrorField(r, PG_DIAG_SQLSTATE)) : QString();
    QString text = QString::fromUtf8(r ? api.PQresultErrorMessage(r) : api.PQerrorMessage(conn)).trimmed();
    if (text.isEmpty())
        text = QString::fromUtf8(api.PQerrorMessage(conn)).trimmed();
    const bool linkLost = api.PQstatus(conn) == CONNECTION_BAD || IsLinkFailureText(code, text);
    if (!code.isEmpty())
        text += QStringLiteral("\n(%1)").arg(code);
    m_lastError = linkLost ? DbError{code.isEmpty() ? kLinkLostCode : code, linkUnavailableText(m_params), text}
                           : DbError{code, ServerErrorText(code, text), text};
}

void Connection::noteFailure()
{
    if (m_transactionDepth > 0 && !m_abortReason.isError())
        m_abortReason = m_lastError;
}

namespace {

// Statement texts read as reads that the server refused as writes: from then
// on sent as the writes they are, on every connection.
class WritingStatements {
public:
    bool contains(const QString &sql)
    {
        const QMutexLocker lock(&m_mutex);
        return m_texts.contains(sql);
    }
    void insert(const QString &sql)
    {
        const QMutexLocker lock(&m_mutex);
        m_texts.insert(sql);
    }

private:
    QMutex m_mutex;
    QSet<QString> m_texts;
};

WritingStatements &writingStatements()
{
    static WritingStatements texts;
    return texts;
}

// The names of the functions that may write, per database (server and
// name): the database's own volatile functions (the server refuses a write
// in a stable or immutable one) and the sequences' counters. A read that
// calls one is sent as the write it is, never first tried read-only and
// refused: that try costs a round trip and an error line in the server's log.
class WritingFunctions {
public:
    std::optional<QSet<QString>> find(const QString &database)
    {
        const QMutexLocker lock(&m_mutex);
        const auto it = m_names.constFind(database);
        if (it == m_names.constEnd())
            return std::nullopt;
        return *it;
    }
    void insert(const QString &database, const QSet<QString> &names)
    {
        const QMutexLocker lock(&m_mutex);
        m_names.insert(database, names);
    }

private:
    QMutex m_mutex;
    QHash<QString, QSet<QString>> m_names;
};

WritingFunctions &writingFunctions()
{
    static WritingFunctions names;
    return names;
}

const QString kWritingFunctionsSql = QStringLiteral(
    "SELECT p.proname::text FROM pg_proc p WHERE p.pronamespace = 'public'::regnamespace AND p.provolatile = 'v' "
    "AND p.prorettype <> 'trigger'::regtype UNION VALUES ('nextval'), ('setval')");

// The names a statement calls (a name followed by "("), in lower case.
QSet<QString> calledNames(const QString &sql)
{
    QSet<QString> names;
    const qsizetype n = sql.size();
    for (qsizetype i = 0; i < n;) {
        const QChar ch = sql.at(i);
        if (!ch.isLetter() && ch != u'_') {
            ++i;
            continue;
        }
        const qsizetype start = i;
        while (i < n && (sql.at(i).isLetterOrNumber() || sql.at(i) == u'_' || sql.at(i) == u'$'))
            ++i;
        qsizetype j = i;
        while (j < n && sql.at(j).isSpace())
            ++j;
        if (j < n && sql.at(j) == u'(')
            names.insert(sql.mid(start, i - start).toLower());
    }
    return names;
}

// What the server says became of a transaction after the link dropped under
// its commit: Committed, RolledBack, or Open when it cannot say. A
// transaction that wrote nothing (no id) has nothing to lose.
TxScope::State transactionOutcome(Connection &c, const QString &xid, const QString &backendPid)
{
    if (xid.isEmpty())
        return TxScope::Committed;
    bool endedOld = false;
    for (int i = 0; i < 100; ++i) {
        const QVariant status = c.scalar(QStringLiteral("SELECT pg_xact_status(?::xid8)"), {xid});
        // Unknown to the server (too old to be kept), or not asked.
        if (c.lastError().isError() || status.isNull())
            return TxScope::Open;
        if (status.toString() == QLatin1String("committed"))
            return TxScope::Committed;
        if (status.toString() == QLatin1String("aborted"))
            return TxScope::RolledBack;
        // Still in progress: the old session has not yet noticed that its
        // client is gone. Ended, it rolls back unless its commit is done.
        if (!endedOld && !backendPid.isEmpty()) {
            c.scalar(QStringLiteral("SELECT pg_terminate_backend(pid) FROM pg_stat_activity "
                                    "WHERE pid = ?::integer AND backend_xid = ?::xid8::xid"),
                     {backendPid, xid});
            endedOld = true;
        }
        QThread::msleep(20);
    }
    return TxScope::Open;
}

} // namespace

// One statement's round trip (what was held back, the statement's preparing
// when it is new, the statement; each command's answer in the order sent),
// and the ways a statement is sent by what it can do when the link may drop
// before its answer: a read runs again, a write is sent once.
struct Connection::Sending {
    bool sent = false;
    bool preparing = false;
    bool readOnly = false; // led by the read-only guard
    std::vector<Result> answers;

    // readOnly: led by a guard that makes the server refuse any write.
    static Result roundTrip(Connection &c, const QString &sql, const QVariantList &params, bool readOnly);
    // Inside the caller's transaction: a lost link loses the transaction.
    static Result inTransaction(Connection &c, const QString &sql, const QVariantList &params);
    // Changes no row: runs again on a new link.
    static Result repeatable(Connection &c, const QString &sql, const QVariantList &params, bool readOnly);
    // A write outside a transaction, in one of its own.
    static Result alone(Connection &c, const QString &sql, const QVariantList &params);
    // One that cannot run in a transaction: after a lost answer its outcome
    // is unknown.
    static Result once(Connection &c, const QString &sql, const QVariantList &params);
    // COMMIT, and after a lost answer what the server says became of it.
    static bool commit(Connection &c, const QString &xid, const QString &backendPid);
};

Connection::Result Connection::run(const QString &sql, const QVariantList &params)
{
    m_lastError = {};
    if (m_lostInTransaction) {
        m_lastError = {kLinkLostCode, kLinkLostInTransaction};
        return {};
    }
    if (!isOpen() && !m_wanted) {
        m_lastError = {QStringLiteral("08003"), QStringLiteral("数据库连接未打开")};
        return {};
    }
    // Refused before sending: libpq would cut the text at a NUL and the
    // server answer with a syntax error about a statement nobody wrote.
    if (const QString refusal = UnsendableValueText(sql, params); !refusal.isEmpty()) {
        m_lastError = {QString::fromLatin1(kUnsendableValueCode), refusal};
        noteFailure();
        return {};
    }
    if (m_transactionDepth > 0)
        return Sending::inTransaction(*this, sql, params);
    switch (statementKind(sql)) {
    case StatementKind::Session:
        return Sending::repeatable(*this, sql, params, false);
    case StatementKind::Read:
        if (!writingStatements().contains(sql)) {
            if (!callsWritingFunction(sql)) {
                if (Result r = Sending::repeatable(*this, sql, params, true))
                    return r;
                if (m_lastError.code != kReadOnlyRefused)
                    return {};
            }
            // A function that writes: from now on sent as the write it is.
            writingStatements().insert(sql);
        }
        m_workSinceCommit = true;
        return Sending::alone(*this, sql, params);
    case StatementKind::Write:
        m_workSinceCommit = true;
        return Sending::alone(*this, sql, params);
    }
    return {};
}

bool Connection::callsWritingFunction(const QString &sql)
{
    const QSet<QString> called = calledNames(sql);
    if (called.isEmpty())
        return false;
    const QString database = m_params.server + u'/' + m_params.database;
    std::optional<QSet<QString>> names = writingFunctions().find(database);
    if (!names) {
        // Read once per database in the process; a function made later is
        // still found by the server's refusal.
        const DbError kept = m_lastError;
        Result r = Sending::repeatable(*this, kWritingFunctionsSql, {}, true);
        m_lastError = kept;
        if (!r)
            return false;
        QSet<QString> read;
        const pq::Api &api = pq::api();
        for (int row = 0; row < api.PQntuples(r.get()); ++row)
            read.insert(QString::fromUtf8(api.PQgetvalue(r.get(), row, 0)).toLower());
        writingFunctions().insert(database, read);
        names = std::move(read);
    }
    return names->intersects(called);
}

Connection::Result Connection::Sending::inTransaction(Connection &c, const QString &sql, const QVariantList &params)
{
    // A link that broke since the last statement took the transaction with it.
    if (c.linkBroken() && !c.restoreLink())
        return {};
    if (Result r = c.runOnHandle(sql, params)) {
        c.m_lastError = {};
        return r;
    }
    // The session ended under the statement: the server rolls the whole
    // transaction back, its COMMIT never sent.
    if (c.linkBroken() && !c.recoverAfterFailure())
        return {};
    c.noteFailure();
    return {};
}

Connection::Result Connection::Sending::repeatable(Connection &c, const QString &sql, const QVariantList &params,
                                                   bool readOnly)
{
    // A link that broke since the last statement (the server restarted) is
    // opened again first.
    if (c.linkBroken() && !c.restoreLink())
        return {};
    bool relinked = false;
    for (int attempt = 0;; ++attempt) {
        if (Result r = roundTrip(c, sql, params, readOnly)) {
            // What a failed attempt before it left is no error of the statement.
            c.m_lastError = {};
            return r;
        }
        // A kept plan whose table changed ("cached plan must not change
        // result type") is prepared afresh at once.
        if (!params.isEmpty() && attempt == 0 && c.m_lastError.code == QLatin1String("0A000"))
            continue;
        // The session ended under the statement: it changed nothing, so it
        // runs again on a new link.
        if (!relinked && c.linkBroken()) {
            if (!c.restoreLink())
                return {};
            relinked = true;
            continue;
        }
        return {};
    }
}

Connection::Result Connection::Sending::alone(Connection &c, const QString &sql, const QVariantList &params)
{
    // In a transaction of its own, so that after a lost answer its commit
    // can be asked about; never sent twice.
    for (int attempt = 0;; ++attempt) {
        if (!c.begin())
            return {};
        Result r = c.run(sql, params);
        if (r)
            return c.commit() ? std::move(r) : Result();
        const DbError failed = c.m_lastError;
        c.rollback();
        c.m_lastError = failed;
        if (attempt == 0 && !params.isEmpty() && failed.code == QLatin1String("0A000"))
            continue;
        // A statement that runs only outside a transaction (a database made
        // or dropped) goes alone, as it is.
        if (failed.code == kNotInTransactionBlock)
            return once(c, sql, params);
        return {};
    }
}

Connection::Result Connection::Sending::once(Connection &c, const QString &sql, const QVariantList &params)
{
    if (c.linkBroken() && !c.restoreLink())
        return {};
    if (Result r = c.runOnHandle(sql, params)) {
        c.m_lastError = {};
        return r;
    }
    if (!c.linkBroken())
        return {};
    const bool reached = c.m_statementReached;
    if (!c.restoreLink())
        return {};
    if (!reached)
        return c.runOnHandle(sql, params);
    // It may have run, and the server keeps no trace to ask about.
    c.m_lastError = {kOutcomeUnknownCode, outcomeUnknownText()};
    return {};
}

bool Connection::Sending::commit(Connection &c, const QString &xid, const QString &backendPid)
{
    c.m_lastError = {};
    const DbError notSaved{kLinkLostCode, kLinkLostInTransaction};
    if (c.linkBroken()) {
        // The session ended before the commit went: the server rolled the
        // work back with it.
        c.restoreLink();
        c.m_lastError = notSaved;
        return false;
    }
    if (c.runOnHandle(QStringLiteral("COMMIT"), {})) {
        c.m_lastError = {};
        return true;
    }
    // The server answered: a check at the commit refused it.
    if (!c.linkBroken())
        return false;
    // A transaction that wrote nothing has nothing a lost answer could hide:
    // it ends as done, its link made again for the next statement.
    if (xid.isEmpty()) {
        c.restoreLink();
        c.m_lastError = {};
        return true;
    }
    const bool reached = c.m_statementReached;
    const QString lostText = c.m_lastError.serverText;
    const DbError unknown{kOutcomeUnknownCode, outcomeUnknownText(), lostText};
    if (!c.restoreLink()) {
        c.m_lastError = reached ? unknown : notSaved;
        return false;
    }
    if (!reached) {
        c.m_lastError = notSaved;
        return false;
    }
    // The commit reached the server and its answer was lost: the server
    // says what became of the transaction.
    switch (transactionOutcome(c, xid, backendPid)) {
    case TxScope::Committed:
        c.m_lastError = {};
        return true;
    case TxScope::RolledBack:
        c.m_lastError = notSaved;
        return false;
    default:
        c.m_lastError = unknown;
        return false;
    }
}

namespace {
bool answeredOk(const PGresult *r)
{
    if (!r)
        return false;
    const ExecStatusType st = pq::api().PQresultStatus(r);
    return st == PGRES_COMMAND_OK || st == PGRES_TUPLES_OK || st == PGRES_EMPTY_QUERY;
}

// Reads what is left of a pipeline's answers (a send that failed half way
// left them unread) and leaves pipeline mode; each command's answers end
// with a null result.
void leavePipeline(PGconn *conn)
{
    const pq::Api &api = pq::api();
    for (int i = 0; i < 16 && !api.PQexitPipelineMode(conn) && api.PQstatus(conn) != CONNECTION_BAD; ++i)
        while (PGresult *r = api.PQgetResult(conn))
            api.PQclear(r);
}
} // namespace

Connection::Result Connection::runOnHandle(const QString &sql, const QVariantList &params)
{
    return Sending::roundTrip(*this, sql, params, false);
}

Connection::Result Connection::Sending::roundTrip(Connection &c, const QString &sql, const QVariantList &params,
                                                  bool readOnly)
{
    c.m_statementReached = false;
    auto *conn = static_cast<PGconn *>(c.readyHandle());
    if (!conn)
        return {};
    c.freeUnusedStatements(conn);
    Sending sending;
    sending.readOnly = readOnly;
    QStringList before = c.takeHeldBack();
    if (readOnly)
        before.prepend(kReadOnlyGuard);
    if (params.isEmpty())
        c.sendText(conn, before, sql, sending);
    else
        c.sendPrepared(conn, before, sql, params, sending);
    return c.checkAnswers(conn, sql, !params.isEmpty(), sending);
}

void *Connection::readyHandle()
{
    auto *conn = static_cast<PGconn *>(nativeHandle());
    if (!conn) {
        m_lastError = {QStringLiteral("08003"), QStringLiteral("数据库连接未打开")};
        return nullptr;
    }
    if (!pq::available()) {
        m_lastError = {QStringLiteral("58000"), QStringLiteral("无法载入 PostgreSQL 客户端库 libpq")};
        return nullptr;
    }
    // A query the driver still streams (a model's) keeps the link busy: the
    // driver finishes it before a statement of its own.
    if (pq::api().PQtransactionStatus(conn) == PQTRANS_ACTIVE) {
        QSqlQuery(database()).exec(QStringLiteral("SELECT 1"));
        conn = static_cast<PGconn *>(nativeHandle());
        if (!conn) {
            m_lastError = {QStringLiteral("08003"), QStringLiteral("数据库连接未打开")};
            return nullptr;
        }
    }
    return conn;
}

void Connection::readAnswers(void *handle, int commands, bool pipeline, Sending &sending)
{
    const pq::Api &api = pq::api();
    auto *conn = static_cast<PGconn *>(handle);
    // A command's answer is its first result, or a failure that follows it
    // (a deferred check refusing the commit that ends the statement).
    const auto keep = [&](Result &answer, PGresult *r) {
        if (!answer || (answeredOk(answer.get()) && !answeredOk(r)))
            answer.reset(r);
        else
            api.PQclear(r);
    };
    for (int i = 0; i < commands; ++i) {
        Result answer;
        while (PGresult *r = api.PQgetResult(conn))
            keep(answer, r);
        sending.answers.push_back(std::move(answer));
    }
    if (!pipeline)
        return;
    // Up to the pipeline's end; what fails there is the statement's.
    while (PGresult *r = api.PQgetResult(conn)) {
        if (api.PQresultStatus(r) == PGRES_PIPELINE_SYNC) {
            api.PQclear(r);
            break;
        }
        if (sending.answers.empty())
            api.PQclear(r);
        else
            keep(sending.answers.back(), r);
    }
}

void Connection::sendText(void *handle, const QStringList &before, const QString &sql, Sending &sending)
{
    // The simple protocol: one text, one answer per statement in it.
    auto *conn = static_cast<PGconn *>(handle);
    const QString text = before.isEmpty() ? sql : before.join(QStringLiteral("; ")) + QStringLiteral("; ") + sql;
    sending.sent = pq::api().PQsendQuery(conn, text.toUtf8().constData());
    if (sending.sent)
        while (PGresult *r = pq::api().PQgetResult(conn))
            sending.answers.emplace_back(r);
}

void Connection::sendPrepared(void *handle, const QStringList &before, const QString &sql, const QVariantList &params,
                              Sending &sending)
{
    const pq::Api &api = pq::api();
    auto *conn = static_cast<PGconn *>(handle);
    const BoundValues values(params);
    const int n = values.count();
    const Prepared &p = prepared(sql);
    sending.preparing = !p.onServer;
    if (before.isEmpty() && !sending.preparing) {
        sending.sent = api.PQsendQueryPrepared(conn, p.name.constData(), n, values.values(), values.lengths(), values.formats(), 0);
        if (sending.sent)
            readAnswers(conn, 1, false, sending);
        return;
    }
    // One round trip for what is held back, the statement's preparing and
    // the statement.
    bool sent = api.PQenterPipelineMode(conn);
    for (const QString &b : before)
        sent = sent && api.PQsendQueryParams(conn, b.toUtf8().constData(), 0, nullptr, nullptr, nullptr, nullptr, 0);
    if (sending.preparing)
        sent = sent && api.PQsendPrepare(conn, p.name.constData(), p.text.constData(), n, nullptr);
    sent = sent && api.PQsendQueryPrepared(conn, p.name.constData(), n, values.values(), values.lengths(), values.formats(), 0);
    sending.sent = api.PQpipelineSync(conn) && sent;
    if (sending.sent)
        readAnswers(conn, int(before.size()) + (sending.preparing ? 1 : 0) + 1, true, sending);
    leavePipeline(conn);
}

Connection::Result Connection::checkAnswers(void *handle, const QString &sql, bool bound, Sending &sending)
{
    // In the order sent: what was held back, the preparing, the statement.
    const std::vector<Result> &answers = sending.answers;
    const auto answered = [&](qsizetype i) {
        return sending.sent && i < qsizetype(answers.size()) && answeredOk(answers[size_t(i)].get());
    };
    const auto fail = [&](qsizetype i) {
        setResultError(sending.sent && i < qsizetype(answers.size()) ? answers[size_t(i)].get() : nullptr, handle);
        return Result();
    };
    // Sent, the statement reached the server or may have: it is never
    // taken for one that did not, whatever answer is missing.
    m_statementReached = sending.sent;
    qsizetype at = 0;
    if (sending.readOnly) {
        // The guard's row may come as a single row: the list reader's
        // single-row mode outlives its statement into a pipeline's first.
        const PGresult *guard = sending.sent && !answers.empty() ? answers.front().get() : nullptr;
        const ExecStatusType st = guard ? pq::api().PQresultStatus(guard) : PGRES_FATAL_ERROR;
        if (st != PGRES_TUPLES_OK && st != PGRES_SINGLE_TUPLE)
            return fail(0);
        at = 1;
    }
    bool releaseDone = true, savepointDone = true;
    if (!m_releaseSending.isEmpty())
        releaseDone = answered(at++);
    if (!m_savepointSending.isEmpty())
        savepointDone = answered(at++);
    heldBackAnswered(releaseDone, savepointDone);
    if (!releaseDone || !savepointDone)
        return fail(releaseDone ? at - 1 : (sending.readOnly ? 1 : 0));
    if (bound && sending.preparing) {
        if (!answered(at)) {
            forgetPrepared(sql);
            return fail(at);
        }
        m_prepared.value(sql)->onServer = true;
        ++at;
    }
    if (!answered(at)) {
        // Prepared again next time: a changed table can make a kept plan fail.
        if (bound)
            forgetPrepared(sql);
        return fail(at);
    }
    // A later statement of the text that failed fails the whole.
    for (qsizetype i = at + 1; i < qsizetype(answers.size()); ++i)
        if (!answeredOk(answers[size_t(i)].get()))
            return fail(i);
    return std::move(sending.answers[size_t(at)]);
}

std::optional<Recordset> Connection::query(const QString &sql, const QVariantList &params)
{
    const Result r = run(sql, params);
    if (!r)
        return std::nullopt;
    return Recordset::fromResult(r.get());
}

bool Connection::execute(const QString &sql, const QVariantList &params, int *rowsAffected)
{
    const Result r = run(sql, params);
    if (rowsAffected)
        *rowsAffected = r ? QByteArray(pq::api().PQcmdTuples(r.get())).toInt() : 0;
    return r != nullptr;
}

QVariant Connection::scalar(const QString &sql, const QVariantList &params)
{
    const Result r = run(sql, params);
    if (!r)
        return {};
    const Recordset rs = Recordset::fromResult(r.get());
    return rs.at(0, 0);
}

bool Connection::executeScript(const QString &sql)
{
    // PQexec stops at the first statement that fails and returns its
    // failure; a script's schema text is never a statement to keep.
    m_lastError = {};
    if (m_lostInTransaction) {
        m_lastError = {kLinkLostCode, kLinkLostInTransaction};
        return false;
    }
    if (const QString refusal = UnsendableValueText(sql, {}); !refusal.isEmpty()) {
        m_lastError = {QString::fromLatin1(kUnsendableValueCode), refusal};
        noteFailure();
        return false;
    }
    if (linkBroken() && !restoreLink())
        return false;
    if (!sendPendingSavepoints())
        return false;
    return execRaw(sql);
}

bool Connection::execRaw(const QString &sql)
{
    auto *conn = static_cast<PGconn *>(readyHandle());
    if (!conn)
        return false;
    const Result r(pq::api().PQexec(conn, sql.toUtf8().constData()));
    if (answeredOk(r.get()))
        return true;
    setResultError(r.get(), conn);
    if (pq::api().PQstatus(conn) == CONNECTION_BAD) {
        // Inside a transaction its work is gone; outside, the link is opened
        // again and the script reported as not run.
        const DbError lost = m_lastError;
        if (recoverAfterFailure())
            m_lastError = lost;
        return false;
    }
    noteFailure();
    return false;
}

bool Connection::begin()
{
    if (m_transactionDepth > 0) {
        // Nested begin: a savepoint keeps the outer work intact.
        if (!savepoint(QStringLiteral("vt_nested_%1").arg(m_transactionDepth)))
            return false;
        ++m_transactionDepth;
        return true;
    }
    // Nothing is written while an earlier commit may or may not stand: its
    // records learn first whether they are stored.
    if (m_unresolved && resolveCommit() == TxScope::Unknown)
        return false;
    // A transaction after the last commit is work of its own, whatever it
    // reads first: a save whose read fails in it is not stored.
    m_workSinceCommit = true;
    if (!execute(QStringLiteral("BEGIN")))
        return false;
    m_transactionDepth = 1;
    m_abortReason = {};
    m_written.clear();
    endScopes(TxScope::RolledBack);
    m_scopes.push_back({QString(), std::make_shared<TxScope>()});
    return true;
}

bool Connection::commit()
{
    if (m_transactionDepth <= 0) {
        m_lastError = {QStringLiteral("25P01"), QStringLiteral("没有进行中的事务")};
        return false;
    }
    if (m_abortReason.isError()) {
        // PostgreSQL would answer COMMIT with a silent rollback: roll back
        // here and report why.
        const DbError reason = m_abortReason;
        rollback();
        m_lastError = reason;
        return false;
    }
    if (m_transactionDepth > 1) {
        --m_transactionDepth;
        return releaseSavepoint(QStringLiteral("vt_nested_%1").arg(m_transactionDepth));
    }
    // The commit releases every savepoint: none is sent before it.
    dropSavepointMarks();
    // The transaction's id (none when it wrote nothing) and its session,
    // taken before the commit: after a lost reply the server is asked
    // what became of it.
    const auto ids = query(QStringLiteral("SELECT pg_current_xact_id_if_assigned()::text, pg_backend_pid()::text"));
    if (!ids) {
        const DbError failed = m_lastError;
        rollback();
        m_lastError = failed;
        return false;
    }
    m_transactionDepth = 0;
    // Taken out first: a relink after a lost answer closes the old link,
    // which marks the scopes on it rolled back, though the server may then
    // say the transaction committed. Its answer is theirs.
    std::vector<ScopeEntry> scopes = std::exchange(m_scopes, {});
    const QString xid = ids->at(0, 0).toString(), pid = ids->at(0, 1).toString();
    const bool ok = Sending::commit(*this, xid, pid);
    m_scopes = std::move(scopes);
    if (!ok && m_lastError.code == kOutcomeUnknownCode && !xid.isEmpty()) {
        // Kept to be asked about again: its records are neither saved nor
        // unsaved until then.
        auto unresolved = std::make_shared<UnresolvedCommit>();
        unresolved->mark = workMark() ? workMark()() : 0;
        unresolved->xid = xid;
        unresolved->backendPid = pid;
        for (const ScopeEntry &e : m_scopes)
            if (!e.scope->parent)
                unresolved->scopes.push_back(e.scope);
        endScopes(TxScope::Unknown);
        // Told once the server says the work stands.
        unresolved->written = std::exchange(m_written, {});
        m_unresolved = std::move(unresolved);
        return false;
    }
    endScopes(ok ? TxScope::Committed : TxScope::RolledBack);
    if (ok && !xid.isEmpty()) {
        ++m_commitsAnswered;
        m_workSinceCommit = false;
    }
    std::vector<WrittenRow> written;
    for (auto &[scope, row] : std::exchange(m_written, {}))
        if (ok && scope->outcome() == TxScope::Committed)
            written.push_back(std::move(row));
    if (ok)
        tellCommitted(std::move(written));
    return ok;
}

namespace {
std::vector<std::pair<int, Connection::CommittedWrites>> &commitListeners()
{
    static std::vector<std::pair<int, Connection::CommittedWrites>> all;
    return all;
}
} // namespace

int Connection::addCommitListener(CommittedWrites listener)
{
    static int next = 0;
    commitListeners().emplace_back(++next, std::move(listener));
    return next;
}

void Connection::removeCommitListener(int id)
{
    auto &all = commitListeners();
    all.erase(std::remove_if(all.begin(), all.end(), [id](const auto &l) { return l.first == id; }), all.end());
}

void Connection::noteWritten(WrittenRow row)
{
    if (m_transactionDepth > 0 && !m_scopes.empty()) {
        m_written.emplace_back(m_scopes.back().scope, std::move(row));
        return;
    }
    std::vector<WrittenRow> one;
    one.push_back(std::move(row));
    tellCommitted(std::move(one));
}

void Connection::tellCommitted(std::vector<WrittenRow> rows)
{
    if (rows.empty() || commitListeners().empty())
        return;
    const DbError kept = m_lastError;
    // A copy: a listener may add or remove listeners.
    const auto listeners = commitListeners();
    for (const auto &l : listeners)
        l.second(*this, rows);
    m_lastError = kept;
}

TxScope::State Connection::resolveCommit()
{
    if (!m_unresolved)
        return TxScope::Committed;
    const TxScope::State state = transactionOutcome(*this, m_unresolved->xid, m_unresolved->backendPid);
    if (state == TxScope::Open && m_lastError.isError()) {
        // Still away: still unknown.
        m_lastError = {kOutcomeUnknownCode, unresolvedText(), m_lastError.serverText.isEmpty()
                                                                  ? m_lastError.message
                                                                  : m_lastError.serverText};
        return TxScope::Unknown;
    }
    m_lastError = {};
    const std::shared_ptr<UnresolvedCommit> settled = std::exchange(m_unresolved, nullptr);
    settled->untold = state == TxScope::Open;
    settled->state = state == TxScope::Committed ? TxScope::Committed : TxScope::RolledBack;
    for (const auto &scope : settled->scopes)
        scope->state = settled->state;
    // Its rows are this desk's own work now, as after a commit answered.
    std::vector<WrittenRow> written;
    for (auto &[scope, row] : std::exchange(settled->written, {}))
        if (settled->state == TxScope::Committed && scope->outcome() == TxScope::Committed)
            written.push_back(std::move(row));
    tellCommitted(std::move(written));
    return settled->state;
}

void Connection::dropSavepointMarks()
{
    m_savepoints.clear();
    m_pendingRelease.clear();
}

void Connection::endScopes(TxScope::State state)
{
    m_rowLocks.clear();
    for (auto it = m_scopes.rbegin(); it != m_scopes.rend(); ++it)
        it->scope->state = it->scope->parent ? TxScope::Merged : state;
    if (state == TxScope::RolledBack)
        for (auto &e : m_scopes)
            e.scope->state = TxScope::RolledBack;
    m_scopes.clear();
}

bool Connection::rollback()
{
    if (m_transactionDepth <= 0) {
        m_lastError = {QStringLiteral("25P01"), QStringLiteral("没有进行中的事务")};
        return false;
    }
    if (m_transactionDepth > 1) {
        --m_transactionDepth;
        const QString sp = QStringLiteral("vt_nested_%1").arg(m_transactionDepth);
        return rollbackToSavepoint(sp) && releaseSavepoint(sp);
    }
    m_transactionDepth = 0;
    m_abortReason = {};
    m_written.clear();
    endScopes(TxScope::RolledBack);
    dropSavepointMarks();
    if (m_lostInTransaction) {
        // The server rolled it back when the session ended.
        m_lostInTransaction = false;
        return true;
    }
    return execute(QStringLiteral("ROLLBACK"));
}

namespace {
// A plain name (letters, digits, "_", not led by a digit), spliced into
// SAVEPOINT statements.
bool validSavepointName(const QString &name)
{
    if (name.isEmpty() || name.size() > 63 || name.front().isDigit())
        return false;
    for (const QChar ch : name) {
        const char16_t u = ch.unicode();
        if (!((u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9') || u == u'_'))
            return false;
    }
    return true;
}
} // namespace

bool Connection::savepoint(const QString &name)
{
    // The session ended under the transaction: nothing of it goes on.
    if (m_lostInTransaction) {
        m_lastError = {kLinkLostCode, kLinkLostInTransaction};
        return false;
    }
    if (!validSavepointName(name)) {
        m_lastError = {QStringLiteral("42602"), QStringLiteral("无效的保存点名称")};
        return false;
    }
    if (m_transactionDepth <= 0) {
        m_lastError = {QStringLiteral("25P01"), QStringLiteral("没有进行中的事务")};
        return false;
    }
    m_lastError = {};
    // Held back until a statement follows (sendPendingSavepoints).
    m_savepoints.push_back({name, QString()});
    if (!m_scopes.empty()) {
        auto scope = std::make_shared<TxScope>();
        scope->parent = m_scopes.back().scope;
        m_scopes.push_back({name, scope});
    }
    return true;
}

QStringList Connection::takeHeldBack()
{
    QStringList statements;
    m_releaseSending = std::exchange(m_pendingRelease, QString());
    if (!m_releaseSending.isEmpty())
        statements << QStringLiteral("RELEASE SAVEPOINT ") + m_releaseSending;
    // Savepoints asked for with no statement between them stand for the
    // same moment: one on the server serves them all. They are the last
    // marks: every earlier one was sent.
    m_savepointSending.clear();
    m_savepointsSendingFrom = m_savepoints.size();
    for (size_t i = 0; i < m_savepoints.size(); ++i) {
        SavepointMark &m = m_savepoints[i];
        if (!m.sentAs.isEmpty())
            continue;
        if (m_savepointSending.isEmpty()) {
            m_savepointSending = m.name;
            m_savepointsSendingFrom = i;
            statements << QStringLiteral("SAVEPOINT ") + m.name;
        }
        m.sentAs = m_savepointSending;
    }
    return statements;
}

void Connection::heldBackAnswered(bool releaseDone, bool savepointDone)
{
    // Not sent: still held back, and the failure is the statement's.
    if (!releaseDone)
        m_pendingRelease = m_releaseSending;
    if (!savepointDone)
        for (size_t i = m_savepointsSendingFrom; i < m_savepoints.size(); ++i)
            m_savepoints[i].sentAs.clear();
    m_releaseSending.clear();
    m_savepointSending.clear();
}

bool Connection::sendPendingSavepoints()
{
    const QStringList statements = takeHeldBack();
    if (statements.isEmpty())
        return true;
    const bool ok = execRaw(statements.join(QStringLiteral("; ")));
    heldBackAnswered(ok, ok);
    return ok;
}

bool Connection::findSavepoint(const QString &name, size_t &at)
{
    // The session ended under the transaction: nothing of it goes on.
    if (m_lostInTransaction) {
        m_lastError = {kLinkLostCode, kLinkLostInTransaction};
        return false;
    }
    if (!validSavepointName(name)) {
        m_lastError = {QStringLiteral("42602"), QStringLiteral("无效的保存点名称")};
        return false;
    }
    m_lastError = {};
    for (size_t i = m_savepoints.size(); i-- > 0;)
        if (m_savepoints[i].name == name) {
            at = i;
            return true;
        }
    m_lastError = {QStringLiteral("3B001"), QStringLiteral("保存点 %1 不存在").arg(name)};
    noteFailure();
    return false;
}

bool Connection::releaseSavepoint(const QString &name)
{
    size_t at = 0;
    if (!findSavepoint(name, at))
        return false;
    const QString sentAs = m_savepoints[at].sentAs;
    // Released with it: the savepoints inside it. The server's savepoint
    // goes only when no outer savepoint stands for it too, and with the
    // next statement.
    const bool shared = std::any_of(m_savepoints.begin(), m_savepoints.begin() + qsizetype(at),
                                    [&](const SavepointMark &m) { return m.sentAs == sentAs; });
    m_savepoints.resize(at);
    if (!sentAs.isEmpty() && !shared)
        m_pendingRelease = sentAs; // an earlier one held back lies inside it
    // The savepoint's work, and that of savepoints inside it, joins the
    // enclosing one.
    for (size_t i = m_scopes.size(); i-- > 1;) {
        if (m_scopes[i].savepoint != name)
            continue;
        for (size_t j = i; j < m_scopes.size(); ++j)
            m_scopes[j].scope->state = TxScope::Merged;
        m_scopes.resize(i);
        break;
    }
    return true;
}

bool Connection::rollbackToSavepoint(const QString &name)
{
    size_t at = 0;
    if (!findSavepoint(name, at))
        return false;
    const QString sentAs = m_savepoints[at].sentAs;
    // Savepoints made after it are gone, on the server too.
    m_savepoints.resize(at + 1);
    if (!sentAs.isEmpty()) {
        // A release held back is of a savepoint made after this one.
        m_pendingRelease.clear();
        if (!execRaw(QStringLiteral("ROLLBACK TO SAVEPOINT ") + sentAs))
            return false;
    }
    // Not sent: no statement ran since, nothing to undo.
    // Back before the failure: the transaction goes on.
    m_abortReason = {};
    // The work since the savepoint is undone; the savepoint itself stays.
    for (size_t i = m_scopes.size(); i-- > 1;) {
        if (m_scopes[i].savepoint != name)
            continue;
        for (size_t j = i; j < m_scopes.size(); ++j)
            m_scopes[j].scope->state = TxScope::RolledBack;
        auto fresh = std::make_shared<TxScope>();
        fresh->parent = m_scopes[i - 1].scope;
        m_scopes.resize(i);
        m_scopes.push_back({name, fresh});
        break;
    }
    return true;
}

void Connection::noteRowLocked(const QString &key)
{
    if (!m_scopes.empty())
        m_rowLocks.insert(key, m_scopes.back().scope);
}

bool Connection::holdsRowLock(const QString &key) const
{
    const auto it = m_rowLocks.constFind(key);
    if (it == m_rowLocks.constEnd())
        return false;
    return (*it)->outcome() == TxScope::Open;
}

} // namespace vt::db
