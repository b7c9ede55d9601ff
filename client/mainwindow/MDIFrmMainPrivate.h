#pragma once
// What the main window's source files share; only they include it.
#include "client/mainwindow/MDIFrmMain.h"
#include "platform/db/Recordset.h"

#include <QHash>
#include <QString>
#include <optional>

namespace vt::mainwindow {

// What later subsystems registered for menu ids, tree keys, the job and bill
// windows, the list settings, the search fields and the lists' own commands.
QHash<int, MDIFrmMain::Handler> &mainMenuHandlers();
QHash<QString, MDIFrmMain::Handler> &mainTreeHandlers();
MDIFrmMain::Handler &mainJobWindowHandler();
MDIFrmMain::Handler &mainListSettingsHandler();
MDIFrmMain::Handler &mainSearchFieldsHandler();
MDIFrmMain::Handler &mainBillWindowHandler();
QHash<QString, MDIFrmMain::Handler> &mainListCommandHandlers();
QString mainListCommandKey(const QString &listObject, int id);
void mainNotYet();

// The granted items of the menu bar (tree false) or the tree (tree true).
std::optional<db::Recordset> mainGrantedItems(bool tree);
// Why the grants could not be read.
QString mainGrantError();

} // namespace vt::mainwindow
