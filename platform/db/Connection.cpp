#include "platform/db/Connection.h"

#include <QAtomicInt>
#include <QCoreApplication>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>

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
QString uniqueConnectionName()
{
    static QAtomicInt counter;
    return QStringLiteral("vt_conn_%1").arg(counter.fetchAndAddRelaxed(1));
}
} // namespace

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
    close();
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
        db.setConnectOptions(QStringLiteral("connect_timeout=10;application_name=Vantorra"));
        db.setNumericalPrecisionPolicy(QSql::HighPrecision);
        if (!db.open()) {
            setError(db.lastError());
            return false;
        }
    }
    // Server-side time stamps are local time; text is UTF-8.
    if (!execute(QStringLiteral("SET client_encoding TO 'UTF8'; SET client_min_messages TO warning"))) {
        close();
        return false;
    }
    return true;
}

void Connection::close()
{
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
    m_lastError = {e.nativeErrorCode(), text};
}

bool Connection::run(QSqlQuery &q, const QString &sql, const QVariantList &params)
{
    m_lastError = {};
    if (!isOpen()) {
        m_lastError = {QStringLiteral("08003"), QStringLiteral("数据库连接未打开")};
        return false;
    }
    q.setForwardOnly(true);
    q.setNumericalPrecisionPolicy(QSql::HighPrecision);
    bool ok;
    if (params.isEmpty()) {
        ok = q.exec(sql);
    } else {
        ok = q.prepare(sql);
        if (ok) {
            for (const QVariant &v : params)
                q.addBindValue(v);
            ok = q.exec();
        }
    }
    if (!ok)
        setError(q.lastError());
    return ok;
}

std::optional<Recordset> Connection::query(const QString &sql, const QVariantList &params)
{
    QSqlQuery q(database());
    if (!run(q, sql, params))
        return std::nullopt;
    return Recordset::fromQuery(q);
}

bool Connection::execute(const QString &sql, const QVariantList &params, int *rowsAffected)
{
    QSqlQuery q(database());
    const bool ok = run(q, sql, params);
    if (rowsAffected)
        *rowsAffected = ok ? q.numRowsAffected() : 0;
    return ok;
}

QVariant Connection::scalar(const QString &sql, const QVariantList &params)
{
    QSqlQuery q(database());
    if (!run(q, sql, params) || !q.next())
        return {};
    return q.value(0);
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
    return true;
}

bool Connection::commit()
{
    if (m_transactionDepth <= 0) {
        m_lastError = {QStringLiteral("25P01"), QStringLiteral("没有进行中的事务")};
        return false;
    }
    if (m_transactionDepth > 1) {
        --m_transactionDepth;
        return releaseSavepoint(QStringLiteral("vt_nested_%1").arg(m_transactionDepth));
    }
    m_transactionDepth = 0;
    return execute(QStringLiteral("COMMIT"));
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
    if (!validSavepointName(name)) {
        m_lastError = {QStringLiteral("42602"), QStringLiteral("无效的保存点名称")};
        return false;
    }
    return execute(QStringLiteral("SAVEPOINT ") + name);
}

bool Connection::releaseSavepoint(const QString &name)
{
    if (!validSavepointName(name)) {
        m_lastError = {QStringLiteral("42602"), QStringLiteral("无效的保存点名称")};
        return false;
    }
    return execute(QStringLiteral("RELEASE SAVEPOINT ") + name);
}

bool Connection::rollbackToSavepoint(const QString &name)
{
    if (!validSavepointName(name)) {
        m_lastError = {QStringLiteral("42602"), QStringLiteral("无效的保存点名称")};
        return false;
    }
    return execute(QStringLiteral("ROLLBACK TO SAVEPOINT ") + name);
}

} // namespace vt::db
