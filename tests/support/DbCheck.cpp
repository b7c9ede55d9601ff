/*
 * Helpers for database tests: short statements on the run's login connection, waiting for lock
 * conflicts between sessions, a comparison of period balances, and running statement lists as
 * transactions. Those on the login connection look whether it exists before they use core::Db(),
 * and answer with a recognisable substitute if it does not. The others take their connection as a
 * parameter and mostly report by text, where an empty string means success. runAttack combines
 * them: it runs its statements through runTransaction on a connection of its own and reads the
 * outcome on another.
 */
#include "tests/support/DbCheck.h"

#include "client/core/LoginSession.h"
#include "tests/support/PlanWatch.h"

#include <QDebug>

#include <chrono>
#include <thread>

namespace vt::test {

QString dbErrorText()
{
    if (!core::login().connection)
        return QStringLiteral("no connection of the run");
    const db::DbError &e = core::Db().lastError();
    if (!e.isError())
        return QStringLiteral("the database reported no error");
    return e.code + QLatin1Char(' ') + e.message;
}

bool exec(const QString &sql, const QVariantList &params)
{
    // The guard needs a name: an unnamed temporary would be destroyed at the semicolon, before the
    // statement below runs.
    const PlanQuiet ownStatement;
    if (!core::login().connection) {
        qWarning() << "no connection of the run";
        return false;
    }
    const bool ok = core::Db().execute(sql, params);
    if (!ok)
        qWarning().noquote() << dbErrorText() << "in" << sql;
    return ok;
}

// Returns -1 without a connection, a value no row count can have. A result that does not convert
// to a number reads as 0.
int count(const QString &sql, const QVariantList &params)
{
    const PlanQuiet ownStatement;
    if (!core::login().connection)
        return -1;
    return core::Db().scalar(sql, params).toInt();
}

QString scalarText(const QString &sql, const QVariantList &params)
{
    const PlanQuiet ownStatement;
    if (!core::login().connection)
        return QStringLiteral("<no connection>");
    return core::Db().scalar(sql, params).toString();
}

QString stored(const QString &sql, const QVariantList &params)
{
    const PlanQuiet ownStatement;
    if (!core::login().connection)
        return QStringLiteral("<no connection>");
    const QVariant v = core::Db().scalar(sql, params);
    // An invalid QVariant also counts as null, so it gives "<null>" as well, whereas a stored
    // empty string stays empty.
    return v.isNull() ? QStringLiteral("<null>") : v.toString();
}

// Looks for ungranted lock requests whose blocking sessions include this one. pg_backend_pid() is
// the session running the query, so it must be asked on c itself. A failed query converts to 0 and
// reads as nobody waiting.
bool othersWaitOn(db::Connection &c)
{
    return c.scalar(QStringLiteral("SELECT count(*) FROM pg_locks WHERE NOT granted"
                                   " AND pg_backend_pid() = ANY (pg_blocking_pids(pid))"))
               .toInt()
        > 0;
}

void holdUntilWaitedOn(db::Connection &c)
{
    // The condition is tested before each pause, so it returns at once if someone already waits.
    // 2000 pauses of 5 ms make ten seconds, plus the time of the queries.
    for (int i = 0; i < 2000 && !othersWaitOn(c); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
}

bool waitUntilWaitedOn(db::Connection &c)
{
    for (int i = 0; i < 6000; ++i) {
        if (othersWaitOn(c))
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

QString balancesDifferFromScratch(db::Connection &c)
{
    // The transaction is never committed here, so the deletion and the recomputed balances below
    // do not stay in the database.
    db::Transaction tx(c);
    if (!tx.started())
        return QStringLiteral("no transaction: ") + c.lastError().message;
    // Puts all balances of the open months into one text. The ORDER BY inside string_agg fixes the
    // sequence, so that two readings can be compared as plain strings.
    const QString rows = QStringLiteral("SELECT string_agg(concat_ws(':', dqrq, kmdm, qcye, qmye, jfje, dfje), ';' "
                                        "ORDER BY dqrq, kmdm) FROM f_jzmx WHERE dqrq IN (SELECT kjq FROM f_kjq WHERE jz = 0)");
    // Every open month in order: each opens from the one before.
    const QString compute = QStringLiteral("SELECT count(compute_period_balances(kjq, 'recalc')) FROM "
                                           "(SELECT kjq FROM f_kjq WHERE jz = 0 ORDER BY kjq) p");
    if (!c.scalar(compute).isValid())
        return QStringLiteral("period balances not computed: ") + c.lastError().message;
    // Has to be read before the DELETE below, since the second computation writes to the same
    // rows.
    const QString kept = c.scalar(rows).toString();
    if (!c.execute(QStringLiteral("DELETE FROM f_jzmx_done")) || !c.scalar(compute).isValid())
        return QStringLiteral("period balances not computed from scratch: ") + c.lastError().message;
    const QString scratch = c.scalar(rows).toString();
    // Without this, two empty texts would compare as equal and the check would pass with nothing
    // compared.
    if (kept.isEmpty())
        return QStringLiteral("no balances of an open month");
    return kept == scratch ? QString() : QStringLiteral("period balances differ from a computation from scratch");
}

QString runTransaction(db::Connection &c, const QStringList &statements)
{
    const PlanQuiet ownStatement;
    db::Transaction tx(c);
    if (!tx.started())
        return c.lastError().message;
    // Stops at the first failing statement and leaves without a commit. The fixed word "failed"
    // stands in for an empty server message, which the caller would otherwise take for success.
    for (const QString &s : statements)
        if (!c.execute(s))
            return c.lastError().message.isEmpty() ? QStringLiteral("failed") : c.lastError().message;
    if (!tx.commit())
        return c.lastError().message.isEmpty() ? QStringLiteral("commit failed") : c.lastError().message;
    return {};
}

QString runAttack(const db::ConnectionParams &working, db::Connection &owner, const SqlAttack &a)
{
    db::Connection clerk(QStringLiteral("attack_clerk"));
    if (!clerk.open(working))
        return QStringLiteral("working login: ") + clerk.lastError().message;
    // Each setup statement gets a transaction of its own, so it is committed and visible to the
    // ones after it.
    for (const QString &s : a.setup)
        if (const QString e = runTransaction(clerk, {s}); !e.isEmpty())
            return s + QStringLiteral(": ") + e;
    const QString error = runTransaction(clerk, a.attack);
    if (a.refusal.isEmpty() && !error.isEmpty())
        return error;
    // An expected refusal must appear somewhere in the error. If the statements went through,
    // error is empty, cannot contain it, and "accepted" is returned.
    if (!a.refusal.isEmpty() && !error.contains(a.refusal))
        return error.isEmpty() ? QStringLiteral("accepted") : error;
    // Read on the owner's connection after the clerk's transaction has ended, so it sees only what
    // was really committed. If it does not hold, the query itself is returned as the explanation.
    if (!a.check.isEmpty() && !owner.scalar(a.check).toBool())
        return a.check;
    return {};
}

} // namespace vt::test
