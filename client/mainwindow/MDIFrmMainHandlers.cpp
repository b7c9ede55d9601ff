// The main window: what later subsystems register for its menu ids, tree keys and list commands.
#include "client/mainwindow/MDIFrmMainPrivate.h"

#include "client/core/Opener.h"

#include <utility>

namespace vt::mainwindow {

// Holds the callbacks the main window runs for its menu ids, lists and child windows. Each
// registry is a function-local static, built on first call and shared by all main windows, so
// handlers can be registered before a window exists. The set functions fill them; callers such as
// openJobWindow pass the window in, or run mainNotYet when none is stored.
QHash<int, MDIFrmMain::Handler> &mainMenuHandlers()
{
    static QHash<int, MDIFrmMain::Handler> h;
    return h;
}
QHash<QString, MDIFrmMain::Handler> &mainTreeHandlers()
{
    static QHash<QString, MDIFrmMain::Handler> h;
    return h;
}
// openJobWindow sets XJobCode first; an empty number means a new job.
MDIFrmMain::Handler &mainJobWindowHandler()
{
    static MDIFrmMain::Handler h;
    return h;
}

MDIFrmMain::Handler &mainListSettingsHandler()
{
    static MDIFrmMain::Handler h;
    return h;
}
MDIFrmMain::Handler &mainSearchFieldsHandler()
{
    static MDIFrmMain::Handler h;
    return h;
}
// gridDoubleClick restores XJobCode after the call, so the handler must read it before returning.
MDIFrmMain::Handler &mainBillWindowHandler()
{
    static MDIFrmMain::Handler h;
    return h;
}

void mainNotYet() { core::ShowNotInThisVersion(); }

// A second handler for the same id replaces the first.
void MDIFrmMain::setMenuHandler(int id, Handler handler) { mainMenuHandlers().insert(id, std::move(handler)); }
void MDIFrmMain::setTreeHandler(const QString &key, Handler handler)
{
    mainTreeHandlers().insert(key, std::move(handler));
}
void MDIFrmMain::setJobWindowHandler(Handler handler) { mainJobWindowHandler() = std::move(handler); }
void MDIFrmMain::setListSettingsHandler(Handler handler) { mainListSettingsHandler() = std::move(handler); }
void MDIFrmMain::setSearchFieldsHandler(Handler handler) { mainSearchFieldsHandler() = std::move(handler); }
void MDIFrmMain::setBillWindowHandler(Handler handler) { mainBillWindowHandler() = std::move(handler); }

QHash<QString, MDIFrmMain::Handler> &mainListCommandHandlers()
{
    static QHash<QString, MDIFrmMain::Handler> h;
    return h;
}
// Id 121 on list "X" gives "X#121"; id 0 is the row's double-click.
QString mainListCommandKey(const QString &listObject, int id) { return listObject + QLatin1Char('#') + QString::number(id); }

void MDIFrmMain::setListCommandHandler(const QString &listObject, int id, Handler handler)
{
    mainListCommandHandlers().insert(mainListCommandKey(listObject, id), std::move(handler));
}

} // namespace vt::mainwindow
