#include "platform/db/Connection.h"
#include "platform/db/PqApi.h"
#include "platform/db/ServerErrorText.h"

#include <QAtomicInt>
#include <QCoreApplication>
#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>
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

// A failure to reach the server or a link that ended, as libpq and the Qt
// driver word it: no SQLSTATE comes with most of them.
bool isLinkFailure(const QSqlError &e, const QString &text)
{
    if (e.nativeErrorCode().startsWith(QLatin1String("08")))
        return true;
    // The server answered (a database that does not exist, a refused
    // login): reached, so no link failure; its reason stands.
    if (text.contains(QLatin1String("FATAL:")))
        return false;
    for (const char *w : {"connection to server", "could not connect", "server closed the connection",
                          "no connection to the server", "connection pointer is NULL", "Unable to send query",
                          "Is the server running", "could not translate host name", "terminating connection"})
        if (text.contains(QLatin1String(w), Qt::CaseInsensitive))
            return true;
    return false;
}

// Statements that change nothing, or begin a transaction, may run again on
// a new link when the old one broke before they were answered.
bool connectionSafeToRepeat(const QString &sql)
{
    const QString head = sql.trimmed().left(8).toUpper();
    return head.startsWith(QLatin1String("SELECT")) || head.startsWith(QLatin1String("BEGIN"))
           || head.startsWith(QLatin1String("SHOW")) || head.startsWith(QLatin1String("SET "));
}

// The session values the program's results depend on, set in the start-up
// packet: they take precedence over any default of the login's role or the
// database (which a working login can set on itself), and cost no round
// trip. Text is UTF-8; no statement is cut off by a timeout (long closes,
// reports and exports are cancelled by the user, not by the server). The
// time zone is the account set's (schema::applyAccountSetSession).
QString sessionOptions()
{
    return QStringLiteral("connect_timeout=10;application_name=Vantorra;client_encoding=UTF8;"
                          "options='-c search_path=public,pg_temp -c default_transaction_read_only=off "
                          "-c default_transaction_isolation=read\\\\ committed -c statement_timeout=0 -c lock_timeout=0 "
                          "-c idle_in_transaction_session_timeout=0 -c client_min_messages=warning "
                          "-c IntervalStyle=postgres -c standard_conforming_strings=on'");
}

QString uniqueConnectionName()
{
    static QAtomicInt counter;
    return QStringLiteral("vt_conn_%1").arg(counter.fetchAndAddRelaxed(1));
}
} // namespace

struct Connection::Prepared {
    std::unique_ptr<QSqlQuery> query;
    quint64 lastUse = 0;
};

Connection::Connection(const QString &name)
    : m_name(name.isEmpty() ? uniqueConnectionName() : name)
{
}

Connection::~Connection()
{
    // A connection that outlives the application (a process-wide one at
    // exit) has nothing left to close: Qt's connection list is gone.
    if (!QCoreApplication::instance()) {
        // Nor may its kept queries reach for it: they are left to the exit.
        for (auto &p : m_prepared)
            (void)p->query.release();
        return;
    }
    close();
    if (QSqlDatabase::contains(m_name))
        QSqlDatabase::removeDatabase(m_name);
}

bool Connection::open(const ConnectionParams &params)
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
    return true;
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
    const bool ok = open(params);
    m_reopening = false;
    if (ok)
        return true;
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
    // The queries go before the connection they belong to.
    m_prepared.clear();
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
    if (isLinkFailure(e, text)) {
        m_lastError = {e.nativeErrorCode().isEmpty() ? kLinkLostCode : e.nativeErrorCode(), linkUnavailableText(m_params),
                       text};
        return;
    }
    m_lastError = {e.nativeErrorCode(), ServerErrorText(e.nativeErrorCode(), text), text};
}

QSqlQuery *Connection::prepared(const QString &sql)
{
    auto it = m_prepared.find(sql);
    if (it != m_prepared.end()) {
        (*it)->lastUse = ++m_useClock;
        return (*it)->query.get();
    }
    auto q = std::make_unique<QSqlQuery>(database());
    q->setForwardOnly(true);
    q->setNumericalPrecisionPolicy(QSql::HighPrecision);
    if (!q->prepare(sql)) {
        setError(q->lastError());
        return nullptr;
    }
    if (m_prepared.size() >= PreparedStatementLimit) {
        auto oldest = m_prepared.begin();
        for (auto i = m_prepared.begin(); i != m_prepared.end(); ++i)
            if ((*i)->lastUse < (*oldest)->lastUse)
                oldest = i;
        m_prepared.erase(oldest);
    }
    auto entry = std::make_shared<Prepared>();
    entry->query = std::move(q);
    entry->lastUse = ++m_useClock;
    QSqlQuery *result = entry->query.get();
    m_prepared.insert(sql, entry);
    return result;
}

void Connection::noteFailure()
{
    if (m_transactionDepth > 0 && !m_abortReason.isError())
        m_abortReason = m_lastError;
}

QSqlQuery *Connection::run(const QString &sql, const QVariantList &params, std::unique_ptr<QSqlQuery> &adhoc)
{
    m_lastError = {};
    if (m_lostInTransaction) {
        m_lastError = {kLinkLostCode, kLinkLostInTransaction};
        return nullptr;
    }
    if (!isOpen() && !m_wanted) {
        m_lastError = {QStringLiteral("08003"), QStringLiteral("数据库连接未打开")};
        return nullptr;
    }
    // A link that broke since the last statement (the server restarted) is
    // opened again first.
    // Refused before sending: the driver would cut the text at a NUL and the
    // server answer with a syntax error about a statement nobody wrote.
    if (const QString refusal = UnsendableValueText(sql, params); !refusal.isEmpty()) {
        m_lastError = {QString::fromLatin1(kUnsendableValueCode), refusal};
        noteFailure();
        return nullptr;
    }
    if (linkBroken() && !restoreLink())
        return nullptr;
    if (!sendPendingSavepoints())
        return nullptr;
    bool relinked = false;
    for (int attempt = 0;; ++attempt) {
        if (params.isEmpty()) {
            adhoc = std::make_unique<QSqlQuery>(database());
            adhoc->setForwardOnly(true);
            adhoc->setNumericalPrecisionPolicy(QSql::HighPrecision);
            if (adhoc->exec(sql))
                return adhoc.get();
            setError(adhoc->lastError());
            adhoc.reset();
        } else {
            QSqlQuery *q = prepared(sql);
            if (!q) {
                if (!relinked && linkBroken()) {
                    if (!recoverAfterFailure())
                        return nullptr;
                    relinked = true;
                    continue;
                }
                noteFailure();
                return nullptr;
            }
            for (int i = 0; i < params.size(); ++i)
                q->bindValue(i, params[i]);
            if (q->exec())
                return q;
            setError(q->lastError());
            // Prepared again next time: a changed table can make a kept plan fail.
            m_prepared.remove(sql);
            // Such a plan ("cached plan must not change result type") is
            // prepared afresh at once, where no transaction was aborted by it.
            if (attempt == 0 && m_transactionDepth == 0 && m_lastError.code == QLatin1String("0A000"))
                continue;
        }
        if (!relinked && linkBroken()) {
            // The session ended under the statement: outside a transaction a
            // statement that changes nothing runs again on a new link.
            const bool inTx = m_transactionDepth > 0;
            if (!recoverAfterFailure() || inTx)
                return nullptr;
            relinked = true;
            if (connectionSafeToRepeat(sql))
                continue;
            m_lastError = {kLinkLostCode, QStringLiteral("与数据库服务器的连接曾中断，已重新连接；本次操作未完成，请重试。")};
            return nullptr;
        }
        noteFailure();
        return nullptr;
    }
}

std::optional<Recordset> Connection::query(const QString &sql, const QVariantList &params)
{
    std::unique_ptr<QSqlQuery> adhoc;
    QSqlQuery *q = run(sql, params, adhoc);
    if (!q)
        return std::nullopt;
    Recordset rs = Recordset::fromQuery(*q);
    q->finish();
    return rs;
}

bool Connection::execute(const QString &sql, const QVariantList &params, int *rowsAffected)
{
    std::unique_ptr<QSqlQuery> adhoc;
    QSqlQuery *q = run(sql, params, adhoc);
    if (rowsAffected)
        *rowsAffected = q ? q->numRowsAffected() : 0;
    if (q)
        q->finish();
    return q != nullptr;
}

QVariant Connection::scalar(const QString &sql, const QVariantList &params)
{
    std::unique_ptr<QSqlQuery> adhoc;
    QSqlQuery *q = run(sql, params, adhoc);
    if (!q)
        return {};
    QVariant v = q->next() ? q->value(0) : QVariant();
    q->finish();
    return v;
}

bool Connection::executeScript(const QString &sql)
{
    // Qt's driver answers several statements with the first one's result and
    // drops the rest, failures included: PQexec stops at the first failure
    // and returns it.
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
    auto *conn = static_cast<PGconn *>(nativeHandle());
    if (!conn) {
        m_lastError = {QStringLiteral("08003"), QStringLiteral("数据库连接未打开")};
        return false;
    }
    if (!pq::available()) {
        m_lastError = {QStringLiteral("08003"), QStringLiteral("数据库连接未打开")};
        return false;
    }
    const pq::Api &api = pq::api();
    PGresult *r = api.PQexec(conn, sql.toUtf8().constData());
    const ExecStatusType st = r ? api.PQresultStatus(r) : PGRES_FATAL_ERROR;
    if (st == PGRES_COMMAND_OK || st == PGRES_TUPLES_OK || st == PGRES_EMPTY_QUERY) {
        api.PQclear(r);
        return true;
    }
    const QString code = r ? QString::fromLatin1(api.PQresultErrorField(r, PG_DIAG_SQLSTATE)) : QString();
    QString text = QString::fromUtf8(r ? api.PQresultErrorMessage(r) : api.PQerrorMessage(conn)).trimmed();
    api.PQclear(r);
    if (!code.isEmpty())
        text += QStringLiteral("\n(%1)").arg(code);
    if (api.PQstatus(conn) == CONNECTION_BAD) {
        // Inside a transaction its work is gone; outside, the link is opened
        // again and the script reported as not run.
        const DbError lost = {code.isEmpty() ? kLinkLostCode : code, linkUnavailableText(m_params), text};
        m_lastError = lost;
        if (recoverAfterFailure())
            m_lastError = lost;
        return false;
    }
    m_lastError = {code, ServerErrorText(code, text), text};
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
    if (!execute(QStringLiteral("BEGIN")))
        return false;
    m_transactionDepth = 1;
    m_abortReason = {};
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
    m_transactionDepth = 0;
    // The commit releases every savepoint: none is sent before it.
    dropSavepointMarks();
    const bool ok = execute(QStringLiteral("COMMIT"));
    endScopes(ok ? TxScope::Committed : TxScope::RolledBack);
    return ok;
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
bool validSavepointName(const QString &name)
{
    static const QRegularExpression re(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]{0,62}$"));
    return re.match(name).hasMatch();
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

bool Connection::sendPendingSavepoints()
{
    QStringList statements;
    if (!m_pendingRelease.isEmpty())
        statements << QStringLiteral("RELEASE SAVEPOINT ") + m_pendingRelease;
    // Savepoints asked for with no statement between them stand for the
    // same moment: one on the server serves them all.
    QString sentAs;
    for (SavepointMark &m : m_savepoints) {
        if (!m.sentAs.isEmpty())
            continue;
        if (sentAs.isEmpty()) {
            sentAs = m.name;
            statements << QStringLiteral("SAVEPOINT ") + sentAs;
        }
        m.sentAs = sentAs;
    }
    if (statements.isEmpty())
        return true;
    const QString release = std::exchange(m_pendingRelease, QString());
    if (execRaw(statements.join(QStringLiteral("; "))))
        return true;
    // Not sent: still held back, and the failure is the statement's.
    m_pendingRelease = release;
    for (SavepointMark &m : m_savepoints)
        if (m.sentAs == sentAs)
            m.sentAs.clear();
    return false;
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
