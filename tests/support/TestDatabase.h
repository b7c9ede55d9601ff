#pragma once
// Each test executable works on its own copy of the template database that
// the test run builds once (schema and seed rows, no demo rows), or of its
// copy with the demo rows.
#include "platform/db/Connection.h"

namespace vt::test {

// The server the test script started (VT_TEST_PGHOST, VT_TEST_PGPORT,
// VT_TEST_PGUSER); empty server when the tests run without one.
db::ConnectionParams serverParams(const QString &database = QStringLiteral("postgres"));

// Drops and re-creates database "t_<test name><suffix>" from the template;
// returns its parameters, or an empty server on failure (with a warning).
db::ConnectionParams freshDatabase(const QString &suffix = QString());
// The same from the demo template: the test template with the demo account
// set's rows, loaded once per run.
db::ConnectionParams freshDemoDatabase(const QString &suffix = QString());
// Makes database `name` (a plain name) a copy of templateName through admin
// (a connection to the run's server), dropping it first where it exists;
// false with admin's error. Dropped like the copies above.
bool copyDatabase(db::Connection &admin, const QString &name, const QString &templateName);
// Drops every copy the functions above made in this process (the test main calls
// it once the class has run): the run's server does not carry them to its
// end.
void dropCopiesMade();

} // namespace vt::test

namespace vt::test {
// A fresh database opened as the process-wide connection of the run.
bool connectFreshDatabase(const QString &suffix = QString());
bool connectFreshDemoDatabase(const QString &suffix = QString());
} // namespace vt::test

namespace vt::test {
// The session's account-set file holding one account set, the default, on
// the database p (the login window signs in to it); false with why.
bool writeDefaultAccountSet(const db::ConnectionParams &p, QString *why);
} // namespace vt::test
