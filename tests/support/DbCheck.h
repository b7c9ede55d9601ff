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

// Whether another session waits on a lock this connection holds.
bool othersWaitOn(db::Connection &c);
// Holds this connection's open transaction until another session waits on
// it, or ten seconds pass (should it never wait).
void holdUntilWaitedOn(db::Connection &c);

} // namespace vt::test

// QVERIFY with the database's error as the message.
#define VT_VERIFY_DB(expr) QVERIFY2((expr), qPrintable(::vt::test::dbErrorText()))
