#pragma once
// Checks of statements on the run's connection that print the database's
// error when they fail, instead of a bare "false".
#include "platform/db/Connection.h"

#include <QString>
#include <QVariantList>
#include <QtTest>

namespace vt::test {

// "<SQLSTATE> <server's text>" of the run's connection's last error, or
// why there is none to give.
QString dbErrorText();
// Runs a statement on the run's connection; on failure warns with the
// server's error and returns false.
bool exec(const QString &sql, const QVariantList &params = {});
// The first column of the first row as a number (a count).
int count(const QString &sql, const QVariantList &params = {});
// The first column of the first row as text, empty for NULL or no row.
QString scalarText(const QString &sql, const QVariantList &params = {});
// The first column of the first row as text, "<null>" for NULL.
QString stored(const QString &sql, const QVariantList &params = {});

// Runs the statements in one transaction of c: the commit's or the first
// failed statement's error, empty when all went through.
QString runTransaction(db::Connection &c, const QStringList &statements);

// A bare-SQL attack through the working login.
struct SqlAttack {
    QStringList setup;  // committed first, each alone, as the program would (must succeed)
    QStringList attack; // one transaction
    QString refusal;    // in the error; empty: accepted
    QString check;      // true afterwards, read on the owner's connection
};
// Runs the attack on a new connection of the working login: empty when the
// setup went through, the attack was refused as expected (or accepted) and
// the check holds; else what did not.
QString runAttack(const db::ConnectionParams &working, db::Connection &owner, const SqlAttack &a);

// Whether another session waits on a lock this connection holds.
bool othersWaitOn(db::Connection &c);
// Holds this connection's open transaction until another session waits on
// it, or ten seconds pass (should it never wait).
void holdUntilWaitedOn(db::Connection &c);
// Waits (up to a minute, for a loaded machine) until another session waits
// on a lock this connection holds; whether one did.
bool waitUntilWaitedOn(db::Connection &c);

// The open months' balances as the program keeps them (computed from the
// change marks) against a computation from scratch, read and rolled back on
// c, a connection with the owner's rights: empty when they agree, else what
// differs or failed.
QString balancesDifferFromScratch(db::Connection &c);

} // namespace vt::test

Q_DECLARE_METATYPE(vt::test::SqlAttack)

// QVERIFY with the database's error as the message.
#define VT_VERIFY_DB(expr) QVERIFY2((expr), qPrintable(::vt::test::dbErrorText()))
