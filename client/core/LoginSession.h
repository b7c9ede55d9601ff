#pragma once
// The login session of the run: the account set, the user and the one
// database connection. Filled by its owner, the start-up and the login
// (StartUpMain, FrmLogin, ConnectDatabase, CheckLoginUser, ExitProgram; the
// print program's start-up in its place); everything else reads it through
// login(). Tests set it through editLogin(), as the login does.
#include "platform/db/Connection.h"

#include <QString>
#include <memory>

namespace vt::core {

struct LoginSession {
    // The one database connection of the run.
    std::unique_ptr<db::Connection> connection;
    // The connection as text (no password); windows that bind grids to data
    // open their own connections from connection->params().
    QString connectionText;

    QString userId;   // as typed at login, trimmed
    QString password; // as typed, trimmed; never shown or logged
    QString userName; // Inf_User.CName once the check passed

    QString accountSetName;
    QString accountSetServer;
    QString accountSetDatabase;
    QString accountSetLogin;
    QString accountSetPassword;

    bool localServer = false;
    QString dateFormat;
    QString timeFormat;
    QString accountSetFile;   // path of the account-set file
    QString templatePathFile; // path of the template-path file
    QString sharedSqlText;

    // What the end of the run empties: the connection text, the user, the
    // formats, the account-set name and file. The account set's server
    // values stay for a following login.
    void clearAtExit();
};

// The session, for reading.
const LoginSession &login();
// The session, for its owner (and the tests that stand in for it).
LoginSession &editLogin();

// The connection of the run; only valid after a successful login.
inline db::Connection &Db() { return *login().connection; }
// A connection whose link broke (the server restarted) still counts: the
// next statement opens it again or says why it cannot.
inline bool IsConnected()
{
    const auto &c = login().connection;
    return c && (c->isOpen() || c->isInUse());
}

} // namespace vt::core
