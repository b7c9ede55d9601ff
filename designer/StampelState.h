#pragma once
// The print program's state: one object, empty when the program starts.
// The connection and the user are the login session of client/core, so the
// rights check and the template-root rule work on the print program's own
// connection and user.
#include "client/core/LoginSession.h"

#include <QString>

namespace vt::designer {

// The print program's values: the request it was started with, the paths it
// works from and the template chosen. Its start-up (modBegin: the request,
// the paths, the right to design) and the template chooser (category folder
// and file name) set them; everything else reads them through state().
struct StampelState {
    QString pathFile;             // the template-path file
    QString serverLinkPath;       // the server-link file
    QString serverConnectionText; // the connection as text for display; never holds the password
    bool canDesignTemplates = false;
    QString requestKeys;
    QString requestAccountSet; // field 5: the account set the request was made in
    QString categoryCode;
    QString categoryName;
    QString categoryQuery;
    QString templateRoot;
    QString categoryFolder; // ends with "/"
    QString templateFileName;
};

// The values, for reading.
const StampelState &state();
// The values, for the start-up and the template chooser (and the tests).
StampelState &editState();

// The one database connection; only valid once OpenServerConnection succeeded.
inline db::Connection *ServerConnection() { return core::login().connection.get(); }

// templateRoot + "/" + categoryFolder + templateFileName.
QString TemplatePath();

} // namespace vt::designer
