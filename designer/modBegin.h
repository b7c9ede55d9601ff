#pragma once
// Start-up of the print program: one instance per desktop, the request
// (six TAB-separated fields), the connection, the user check, the print
// category and its parameters, and the end of the program.
#include <QString>
#include <vector>

class QWidget;

namespace vt::designer {

// The application's names (the client's data folder) and language: the
// print program's own dialogs (print, file, page set-up) read Chinese, as
// the client's do. Called once the application object exists.
void PrepareApplication();

// The request as the program received it: read from standard input when
// the only argument is "-", else the arguments joined by blanks.
inline QString CommandLine;
QString ReadCommandLine(const QStringList &arguments);

// The lock file that marks a running instance on this desktop.
QString StampelLockPath();

enum class StartResult { Ended, Login, Chooser, TemplateList, Handed };
// Shows the first window (or ends); the window is in FirstWindow. When the
// program already runs on this desktop, the request goes to it (Handed).
StartResult Main();
// Opens one request in the running program: the start without the lock.
StartResult OpenRequest(const QString &line);

// The local socket on which the running program takes later requests:
// per user and desktop, owner-only.
QString StampelServerName();
// Gives the request line to the running program; true once it took it.
bool HandToRunningInstance(const QString &line);

// Held while a report is filled: requests arriving meanwhile wait for it.
struct ReportRunGuard {
    ReportRunGuard();
    ~ReportRunGuard();
    ReportRunGuard(const ReportRunGuard &) = delete;
    ReportRunGuard &operator=(const ReportRunGuard &) = delete;
};
inline QWidget *FirstWindow = nullptr;

// 0 login needed, 1 category not found, 2 request ready.
int ParseCommandLine();
bool OpenServerConnection();
bool CheckLogin();
// Resolves TemplateRoot from the template-path file (and the shared folder
// of the database).
bool ResolveTemplateRoot(QString *error);

// A print category whose templates moved to another place in a release:
// its folder (or its starting layout) under the template root, then and now.
struct TemplateMove {
    QString from, to;
};
const std::vector<TemplateMove> &TemplateMoves();
// Brings an office's template files to the places their categories have
// now: a file the new place lacks moves there; one the new place holds with
// the same bytes is dropped; one that differs (the office's own edit) goes
// beside it as "name（旧）.rpx", so no edit is lost. Run again, it finds
// nothing to do. False with the files it could not move.
bool MoveTemplatesToTheirCategories(const QString &root, QString *error);
void ExitApplication();

bool LoadPrintCategory();
// One UPDATE of the category's row: the keys into CS_0..CS_19, the user's
// name into ZBR. False with the server's text.
bool WriteCategoryParameters(QString *error);

// The windows that list templates: the chooser and one category's list.
void ShowTemplateChooser();
QWidget *ShowTemplateList();
// Opens a designer window on TemplateFileName of the current category: a
// new layout from the category's starting layout (isNew) or the template
// file. reuse: the program's one designer window is loaded afresh instead of
// opening another. Null when no window opened.
QWidget *ShowDesignerWindow(bool isNew, bool reuse);

// Releases the instance lock (tests start the program more than once).
void ReleaseInstanceLock();

} // namespace vt::designer
