#pragma once
// The suite's database connection. Qt's PostgreSQL driver opens it (and
// serves models bound to it); statements go straight through libpq on the
// driver's handle. Every value reaches a statement as a bound parameter
// ("?" placeholders); numeric columns arrive as exact text.
#include "platform/db/Recordset.h"

#include <QHash>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

struct pg_result;

namespace vt::db {

// The program name every session of this process shows the server
// (pg_stat_activity.application_name); the setup names itself so that its
// sessions are not taken for a working desk's.
inline const QString kSetupProgramName = QStringLiteral("vantorra-setup");
void SetSessionProgramName(const QString &name);

// The four values of an account set: where the server is, which database,
// which login. A server is a host name or a socket folder, optionally
// followed by ":port".
struct ConnectionParams {
    QString server;
    QString database;
    QString login;
    QString password;

    QString host() const;
    int port() const; // 5432 when the server names none
    // The connection as text for display and logs; never holds the password.
    QString describe() const;
};

// One transaction or savepoint, as the work done inside it ends: a record
// keeps its written values as saved only once the work is committed.
struct TxScope {
    // Unknown: committed or not, the server could not yet be asked.
    enum State { Open, Merged, Committed, RolledBack, Unknown };
    State state = Open;
    std::shared_ptr<TxScope> parent; // where a released savepoint's work went
    // Open, Committed or RolledBack, following released savepoints outward.
    State outcome() const
    {
        const TxScope *s = this;
        while (s->state == Merged && s->parent)
            s = s->parent.get();
        return s->state == Merged ? RolledBack : s->state;
    }
};

// A row a transaction of this connection wrote, as the writer names it:
// its table, its key (empty: rows of the table the writer did not name
// one by one) and the columns written (empty: every column, a row added or
// removed). writer: the object that wrote it, for listeners that hold it.
struct WrittenRow {
    QString table;
    QStringList keyColumns, keyValues;
    QStringList columns;
    const void *writer = nullptr;
    // What the write found and left in each of columns, where the writer
    // knows it; otherwise empty.
    QStringList before, after;
};

// A commit whose answer was lost while the server was away: until the
// server is asked again (the transaction's id), no one knows whether its
// work is stored. Its scopes stay Unknown until then.
struct UnresolvedCommit {
    QString xid, backendPid;
    std::vector<std::shared_ptr<TxScope>> scopes;
    // The rows its work wrote, each with the scope it was written in: told
    // to the commit listeners once the server says it committed.
    std::vector<std::pair<std::shared_ptr<const TxScope>, WrittenRow>> written;
    // Unknown until asked; then Committed or RolledBack.
    TxScope::State state = TxScope::Unknown;
    // The server answered but keeps no trace of it (too old): taken as not
    // stored by the records, said as untold to the clerk.
    bool untold = false;
    // What the program was doing when the answer was lost (see
    // Connection::setWorkMark): tells whose work it was.
    quint64 mark = 0;
};

struct DbError {
    QString code;    // SQLSTATE or the driver's code
    QString message;    // what the user reads (ServerErrorText for a server's refusal)
    QString serverText; // the server's own text, for the record; empty for our own errors
    bool isError() const { return !message.isEmpty() || !code.isEmpty(); }
    // The link dropped under a commit and whether it stands is not known.
    bool outcomeUnknown() const { return code == QLatin1String("08007"); }
};

class Connection {
public:
    // Each Connection owns one named Qt connection.
    explicit Connection(const QString &name = QString());
    ~Connection();
    Connection(const Connection &) = delete;
    Connection &operator=(const Connection &) = delete;

    // Opens the link; session values set by an earlier setSessionSetup
    // are dropped with the old parameters.
    bool open(const ConnectionParams &params);
    void close();
    // Session values set by statements after connecting (the account set's
    // time zone): run again on every link opened in place of a lost one,
    // before the statement that needed the link. False with the reason.
    using SessionSetup = std::function<bool(Connection &, QString *)>;
    void setSessionSetup(SessionSetup setup) { m_sessionSetup = std::move(setup); }
    bool isOpen() const;
    // Opened and not closed by the caller: a link that broke since is
    // opened again at the next statement.
    bool isInUse() const { return m_wanted; }
    const ConnectionParams &params() const { return m_params; }
    QString name() const { return m_name; }
    // The Qt connection, for models that bind to data (QSqlTableModel).
    QSqlDatabase database() const;

    // Runs a statement that returns rows; nullopt on failure (see lastError).
    std::optional<Recordset> query(const QString &sql, const QVariantList &params = {});
    // Runs a statement; false on failure. rowsAffected gets the count.
    bool execute(const QString &sql, const QVariantList &params = {}, int *rowsAffected = nullptr);
    // First column of the first row; an invalid QVariant when no row or on
    // failure (lastError tells which).
    QVariant scalar(const QString &sql, const QVariantList &params = {});
    // Runs a text of several statements (a schema file) in the caller's
    // transaction; false with the error of the first statement that failed,
    // the ones after it not run. The text opens and ends no transaction.
    bool executeScript(const QString &sql);

    bool begin();
    // False when the transaction could not be committed; a transaction that
    // a failed statement aborted is rolled back and the failed statement's
    // reason is the error.
    bool commit();
    bool rollback();
    bool inTransaction() const { return m_transactionDepth > 0; }
    // The last commit of written work the server answered, as a number that
    // changes with each; 0 once other work has begun since (a transaction,
    // a write alone). While it stands, a statement that fails after
    // it is a read: the work it saved is stored.
    quint64 standingCommit() const { return m_workSinceCommit ? 0 : m_commitsAnswered; }
    // The last commit whose outcome is still unknown; null when none. The
    // next transaction asks the server about it before it begins.
    std::shared_ptr<const UnresolvedCommit> unresolvedCommit() const { return m_unresolved; }
    // Where the program's work is (the clerk's press): stamped on a commit
    // whose answer is lost, so that the window whose press it was can tell
    // it from another writer's. The layer above sets it; 0 without.
    static void setWorkMark(std::function<quint64()> mark);
    // Asks the server what became of the unresolved commit and settles its
    // scopes: Committed, RolledBack, or Unknown while the server cannot be
    // reached (lastError says why). Committed when there is none.
    TxScope::State resolveCommit();
    // The innermost open transaction or savepoint; null outside a transaction.
    std::shared_ptr<const TxScope> currentScope() const
    {
        return m_scopes.empty() ? nullptr : m_scopes.back().scope;
    }
    // A row written by the statement that just ran: told to the listeners
    // once the server confirmed the commit that holds it (at once outside a
    // transaction), or said so when asked after a lost answer; work rolled
    // back, or whose commit is still unknown, is not told.
    void noteWritten(WrittenRow row);
    // Listeners told, after each commit the server confirmed, which rows it
    // wrote (not called for a commit that wrote none). A listener may read;
    // the connection's last error is kept as the commit left it.
    using CommittedWrites = std::function<void(Connection &, const std::vector<WrittenRow> &)>;
    static int addCommitListener(CommittedWrites listener);
    static void removeCommitListener(int id);

    // Savepoints let one step of a transaction fail without losing the rest.
    // They reach the server with the next statement: a step that sends none
    // costs none, savepoints asked for one after another with no statement
    // between them are one on the server, and a release goes with the next
    // statement (none before the commit).
    bool savepoint(const QString &name);
    bool releaseSavepoint(const QString &name);
    bool rollbackToSavepoint(const QString &name);
    // Sends the savepoints and releases still held back; for readers that
    // send on the connection's handle. False (lastError) when they failed.
    bool sendPendingSavepoints();

    // A row this transaction has locked (a key the caller makes up, such as
    // the table and the row's key), so that the lock is not taken twice; it
    // counts while the savepoint or transaction it was taken in stands.
    void noteRowLocked(const QString &key);
    bool holdsRowLock(const QString &key) const;

    // True when the link to the server is known to be broken: the server
    // restarted or ended the session.
    bool linkBroken() const;
    // Opens a broken link again with the same parameters. Refused inside a
    // transaction: its work is gone with the old session and must be
    // reported as failed, never carried on in a new one.
    bool restoreLink();
    // The driver's PGconn, for readers that run on it; null when closed.
    void *nativeHandle() const;
    // The same, idle (a query a model still streams through the driver is
    // finished first), for a statement or a reader to run on; null, with
    // lastError set, when the connection is closed or libpq can't be had.
    void *readyHandle();

    const DbError &lastError() const { return m_lastError; }
    // For readers that run on the connection's handle (RowReader).
    void setLastError(const DbError &error) { m_lastError = error; }

    // Statements with parameters are prepared once per connection and kept
    // for reuse; this many at most (the least recently used goes first).
    static constexpr int PreparedStatementLimit = 64;
    int preparedStatementCount() const { return int(m_prepared.size()); }

private:
    struct Prepared;
    struct FreeResult {
        void operator()(pg_result *r) const;
    };
    using Result = std::unique_ptr<pg_result, FreeResult>;
    // The statement's result, or null on failure (see lastError).
    Result run(const QString &sql, const QVariantList &params);
    // Whether a read calls a function that may write (the database's list
    // of them read on first need).
    bool callsWritingFunction(const QString &sql);
    // The steps of one statement on the handle: the handle made ready, the
    // round trip sent and read (with what was held back), the answers
    // checked in the order sent.
    Result runOnHandle(const QString &sql, const QVariantList &params);
    struct Sending;
    void sendText(void *conn, const QStringList &before, const QString &sql, Sending &sending);
    void sendPrepared(void *conn, const QStringList &before, const QString &sql, const QVariantList &params,
                      Sending &sending);
    void readAnswers(void *conn, int commands, bool pipeline, Sending &sending);
    Result checkAnswers(void *conn, const QString &sql, bool bound, Sending &sending);
    // The kept statement for the text, made (not yet on the server) when new.
    Prepared &prepared(const QString &sql);
    void forgetPrepared(const QString &sql);
    void freeUnusedStatements(void *conn);
    void setResultError(const pg_result *r, void *conn);
    void dropPrepared();
    bool openLink(const ConnectionParams &params);
    void closeLink();
    // Ends the server's session of a link this connection lost, where the
    // login may: a session whose client is gone but whose end the server
    // has not noticed holds the rows of its open transaction until then.
    void endLostSession(int pid, int clientPort);
    void noteFailure();
    void setError(const QSqlError &e);
    // After a failure: notes a broken link (the open transaction is lost)
    // and, outside a transaction, opens the link again.
    bool recoverAfterFailure();

    QString m_name;
    ConnectionParams m_params;
    DbError m_lastError;
    int m_transactionDepth = 0;
    quint64 m_commitsAnswered = 0;
    bool m_workSinceCommit = true;
    // The first failure inside the open transaction: PostgreSQL has aborted
    // it, whatever follows, until a rollback (to a savepoint before it).
    DbError m_abortReason;
    // The link broke while a transaction was open: every statement of it
    // fails until it is rolled back.
    bool m_lostInTransaction = false;
    // Opened by the caller and not closed by it: a link that dropped is
    // opened again.
    bool m_wanted = false;
    bool m_reopening = false;
    // The open link's session on the server (0: none known) and the port it
    // was reached from (-1 over a socket folder).
    int m_backendPid = 0;
    int m_clientPort = -1;
    SessionSetup m_sessionSetup;
    QHash<QString, std::shared_ptr<Prepared>> m_prepared;
    // Kept statements dropped from the list, to be freed on the server
    // outside a transaction.
    QList<QByteArray> m_unusedStatements;
    quint64 m_statementNumber = 0;
    struct ScopeEntry {
        QString savepoint; // empty for the transaction itself
        std::shared_ptr<TxScope> scope;
    };
    std::vector<ScopeEntry> m_scopes;
    void endScopes(TxScope::State state);
    std::shared_ptr<UnresolvedCommit> m_unresolved;
    // The statements that send what is held back (a release, a savepoint),
    // marked as sent; heldBackAnswered() puts back what failed.
    QStringList takeHeldBack();
    void heldBackAnswered(bool releaseDone, bool savepointDone);
    QString m_releaseSending, m_savepointSending;
    size_t m_savepointsSendingFrom = 0;
    // The last statement reached the server (it may have run).
    bool m_statementReached = false;
    // The savepoints the caller holds, innermost last; sentAs: the savepoint
    // on the server that stands for it, empty while not sent.
    struct SavepointMark {
        QString name, sentAs;
    };
    std::vector<SavepointMark> m_savepoints;
    QString m_pendingRelease; // a savepoint released, its RELEASE not sent yet
    void dropSavepointMarks();
    // The innermost savepoint the caller holds by that name; false, with the
    // error set, when none (or the session or the name does not allow one).
    bool findSavepoint(const QString &name, size_t &at);
    // Runs a text on the handle without sending what is held back first.
    bool execRaw(const QString &sql);
    QHash<QString, std::shared_ptr<const TxScope>> m_rowLocks;
    // Rows written by the open transaction, each with the scope it was
    // written in (a savepoint rolled back drops them).
    std::vector<std::pair<std::shared_ptr<const TxScope>, WrittenRow>> m_written;
    void tellCommitted(std::vector<WrittenRow> rows);
    quint64 m_useClock = 0;
};

// Runs a transaction that commits when the scope ends normally after
// commit() and rolls back otherwise.
class Transaction {
public:
    explicit Transaction(Connection &c) : m_c(c), m_ok(c.begin()) {}
    ~Transaction() { if (m_ok && !m_done) m_c.rollback(); }
    bool started() const { return m_ok; }
    bool commit() { m_done = true; return m_ok && m_c.commit(); }
private:
    Connection &m_c;
    bool m_ok;
    bool m_done = false;
};

} // namespace vt::db
