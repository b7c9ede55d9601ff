#pragma once
// What a clerk reads when the server refuses a statement: the cases the
// program can know (a taken code, a unique key, a missing or still used
// reference, a broken rule, an empty required field, a value too long or too
// large) in Chinese, saying what to change; a refusal raised by our own
// server functions (SQLSTATE P0001) as its message line; anything else as
// "数据库错误" with the server's own text below.
#include <QString>
#include <QVariantList>

namespace vt::db {

QString ServerErrorText(const QString &sqlstate, const QString &serverText);

// A statement or bound value the server cannot take as it is: a NUL
// character (the driver would cut the statement there) or text that is not
// valid Unicode. Empty when every value can be sent; else the refusal the
// server's own 22021 gets. Every statement passes here before it is sent.
QString UnsendableValueText(const QString &sql, const QVariantList &params);
inline constexpr char kUnsendableValueCode[] = "22021";

// Why the server refused to let a login in (a changed password, a login or
// database it lacks, a login another account set's database does not admit,
// a workstation its access rules leave out), naming the login and database,
// in Chinese only: the server's own lines go to the log, never to the box.
QString SignInRefusalText(const QString &login, const QString &database, const QString &serverText);

// The server, or libpq for it, refused the login's credentials (a password
// missing or wrong, an authentication that failed): the server was reached.
bool IsCredentialRefusal(const QString &text);

// A failure to reach the server or a link that ended, as libpq and the Qt
// driver word it (no SQLSTATE comes with most of them); never a refusal of
// the login by a server that answered.
bool IsLinkFailureText(const QString &code, const QString &text);

} // namespace vt::db
