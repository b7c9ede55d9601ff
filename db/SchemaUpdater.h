#pragma once
// Brings an account-set database up to date: applies, in order, the embedded
// SQL files whose number is above the version the database reached, each in
// its own transaction, and records the version. Nothing is ever rebuilt.
#include "platform/db/Connection.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace vt::schema {

enum class Stream { Schema, Demo };

struct UpdateResult {
    bool ok = false;
    int fromVersion = 0;
    int toVersion = 0;
    QString error; // file and server text of the first failure
    // The login may read and write but not change the structure.
    bool permissionDenied = false;
    // What the files applied said to the administrator (their RAISE
    // NOTICE), in the order they ran, in Chinese.
    QStringList notices;
};

// Refreshes the planner's statistics of the tables given (every table of
// the database when none) after rows were loaded in bulk: planned from what
// the server saw before (the demo rows, or nothing), a statement reads a
// whole table where a key would do. False with the server's reason.
bool analyzeLoaded(db::Connection &c, const QStringList &tables, QString *why);

// The highest file number the program carries for a stream.
int latestVersion(Stream stream);
// The version a database has reached (0 for a new one, -1 on error).
int currentVersion(db::Connection &c, Stream stream);
// Applies the files the database lacks. Refused, with the reason, when two
// files share a number or when the database is ahead of the program.
UpdateResult update(db::Connection &c, Stream stream = Stream::Schema);
// The same from a folder of SQL files (tests).
UpdateResult updateFrom(db::Connection &c, Stream stream, const QString &folder);

// Where a database stands against the program, without changing anything.
enum class VersionState { Current, Behind, Ahead, Unreadable };
struct VersionCheck {
    VersionState state = VersionState::Unreadable;
    int database = 0;
    int program = 0;
    QString error;
};
VersionCheck checkVersion(db::Connection &c, Stream stream = Stream::Schema);

// A session of the database other than the caller's own: a desk signed in
// (or any other program), as the server shows it. address and since are
// empty where the server hides them from the caller (another login's
// session, seen without pg_read_all_stats); a socket session has no address.
struct OtherSession {
    QString login;
    QString address;
    QString application;
    QString since; // "YYYY-MM-DD HH:MI:SS" in the session's time zone
};
// The client sessions of the connected database but this one, oldest first;
// nullopt with the server's reason.
std::optional<QList<OtherSession>> otherSessions(db::Connection &c, QString *error);

// "<a> 与 <b> 使用同一编号" for the first number two files of the folder
// share; empty when every number is unique.
QString duplicateFileNumbers(const QString &folder);

// The texts shown for a database the program cannot use as it stands.
QString newerDatabaseText(int database, int program);
QString needsAdministratorText(int database, int program);

// Why `role` may not be the working login of `database`: not a plain name,
// or already another account set's (a login granted two sets' databases
// would read both). Empty when it may; the server's reason when the check
// could not run.
QString workingRoleRefusal(db::Connection &c, const QString &role, const QString &database);

// Creates (or keeps) the working login of an account-set database: it may
// sign in, read and write every table and use the sequences and functions,
// now and for tables later updates add, but not change the structure.
// Run as the owner of the database's objects.
bool grantWorkingRole(db::Connection &c, const QString &role, const QString &password, QString *error);

// The grants every account-set database ends with, given by the setup and
// again after a restore or a database made from a backup: no login
// connects through PUBLIC, nobody but the owner makes temporary tables, and
// each working login connects, reads and writes the tables, uses the
// sequences and functions, writes passwords and periods only through their
// functions and reads the version record without writing it. Other logins
// named in keepConnecting keep the right to connect, by name, and only
// that. Run as the owner of the database's objects, connected to that
// database.
bool secureAccountSet(db::Connection &c, const QStringList &workingRoles, QString *error,
                      const QStringList &keepConnecting = {});

// The logins other than the owner and superusers that may connect to
// database (the working logins the setup granted). Empty with *error set
// when the server could not say.
QStringList connectingLogins(db::Connection &c, const QString &database, QString *error);

// The logins other than the owners and superusers that the database's
// tables are granted to (a restored backup's working logins).
QStringList tableLogins(db::Connection &c, QString *error);

// Every right the roles hold in the connected database: on the relations,
// columns and functions of schema public, on the schema, on the database
// (CONNECT, TEMPORARY, CREATE) and as default privileges, PUBLIC's included,
// as text for setGrants on another copy of the account set. nullopt with the
// reason.
std::optional<QString> readGrants(db::Connection &c, QString *error);

// Gives the roles of the connected database exactly the rights grants (from
// readGrants) records: on an object grants names every role, PUBLIC too,
// holds what it held there and nothing else; on one it does not name, what
// its default privileges give and nothing else (PUBLIC's kept); PUBLIC gets
// no way into the database. kNoGrants takes every role's rights away.
// Run as the owner of the objects.
bool setGrants(db::Connection &c, const QString &grants, QString *error);
inline const QString kNoGrants = QStringLiteral(R"({"objects": [], "grants": []})");

// Sets the session values an account set records for itself (its time
// zone) on a connection to it, now and on every link the connection opens
// in place of a lost one; the fixed ones come with every connection's
// start-up options. False with the server's reason.
bool applyAccountSetSession(db::Connection &c, QString *error);

// The time zone the account set records for its desks; empty when the
// database has no such record (a structure older than it). nullopt with the
// server's reason.
std::optional<QString> accountSetZone(db::Connection &c, QString *error);
// Records zone as the account set's time zone (one the server knows, as
// vt_time_zone_refusal checks it). False with the reason.
bool setAccountSetZone(db::Connection &c, const QString &zone, QString *error);

// The defaults a login carries on its role (ALTER ROLE ... SET), for every
// database or this one, as "name=value"; nullopt with the reason when they
// cannot be read.
std::optional<QStringList> roleDefaults(db::Connection &c, const QString &role, QString *error);

} // namespace vt::schema
