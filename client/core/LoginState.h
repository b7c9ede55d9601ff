#pragma once
// The process-wide login state: written by the start-up and the login, read
// by every window and record object.
#include "platform/db/Connection.h"

#include <QString>
#include <memory>

namespace vt::core {

// The one database connection of the run.
inline std::unique_ptr<db::Connection> DbConnection;
// The connection of DbConnection as text (no password); windows that bind
// grids to data open their own connections from DbConnection->params().
inline QString ConnectionString;

inline QString CurrentUserID;   // as typed at login, trimmed
inline QString CurrentPassword; // as typed, trimmed; never shown or logged
inline QString CurrentUserName; // Inf_User.CName once the check passed

inline QString AccountSetName;
inline QString AccountSetServer;
inline QString AccountSetDatabase;
inline QString AccountSetLogin;
inline QString AccountSetPassword;

inline bool LocalServerFlag = false;
inline QString DateFormat;
inline QString TimeFormat;
inline QString AccountSetFilePath;
inline QString TemplatePathConnectionString; // path of the template-path file
inline QString SharedSqlText;

// The values lookup dialogs hand back to the window that opened them.
inline QString PickedCode;
inline QString PickedText;
// The five boxes of the small lookup dialog at the moment of a pick.
struct PickedRecordValues {
    bool IsPicked = false;
    QString Code, CName, EName, CJName, EJName;
};
inline PickedRecordValues PickedRecord;

// The connection of the run; only valid after a successful login.
inline db::Connection &Db() { return *DbConnection; }
// A connection whose link broke (the server restarted) still counts: the
// next statement opens it again or says why it cannot.
inline bool IsConnected() { return DbConnection && (DbConnection->isOpen() || DbConnection->isInUse()); }

} // namespace vt::core
