#pragma once
// The hand-off of print requests to the print designer, and the root folder
// of the print templates.
#include <QString>
#include <functional>

namespace vt::grid {

// The folder under which the print templates and the statistics layouts lie.
inline QString PrintTemplateRoot;

// The designer's program name inside the program folder.
inline const QString kPrintDesignerProgram = QStringLiteral("stampel");

// The folder the designer is started from: the program's own folder unless
// a hook replaces it. Returns the previous hook; an empty hook restores the
// program's folder.
using ProgramFolderHook = std::function<QString()>;
ProgramFolderHook setProgramFolderHook(ProgramFolderHook hook);
QString ProgramFolder();

// The request line: user ID, password, print category, keys, account set
// and local-server flag, joined by TAB.
QString DesignerRequestLine(const QString &category, const QString &keys);

// Starts the designer, detached, with the single argument "-" and the
// request line on its standard input; does not wait for it. On failure shows the
// system's text (critical icon, "系统提示") and returns false.
bool RunPrintDesigner(const QString &category, const QString &keys);

// Sets PrintTemplateRoot from the template-path file and, for the shared
// kind, from B_DYWJCFLJ. False with a reason when a table cannot be read;
// the root keeps its previous value then.
bool GetPrintFolder(QString *error = nullptr);
bool GetSharedPrintFolder(QString *error = nullptr);

} // namespace vt::grid
