#pragma once
// The print program's state: one set of process-wide values, empty when the
// program starts. The connection and the user are the shared login state of
// client/core, so the rights check and the template-root rule work on the
// print program's own connection and user.
#include "client/core/LoginSession.h"

#include <QString>

namespace vt::designer {

inline QString PathFileConnectionString; // the template-path file
inline QString ServerLinkPath;           // the server-link file
// The connection as text for display; never holds the password.
inline QString ServerConnectionString;
inline bool CanDesignTemplates = false;
inline QString RequestKeys;
inline QString RequestAccountSet; // field 5: the account set the request was made in
inline QString CategoryCode;
inline QString CategoryName;
inline QString CategoryQuery;
inline QString TemplateRoot;
inline QString CategoryFolder; // ends with "/"
inline QString TemplateFileName;

// The one database connection; only valid once OpenServerConnection succeeded.
inline db::Connection *ServerConnection() { return core::login().connection.get(); }

// TemplateRoot + "/" + CategoryFolder + TemplateFileName.
QString TemplatePath();

} // namespace vt::designer
