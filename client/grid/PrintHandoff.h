#pragma once
// The hand-off of print requests to the print designer, and the root folder
// of the print templates.
#include <QString>
#include <functional>

namespace vt::grid {

// The designer's program name inside the program folder.
inline const QString kPrintDesignerProgram = QStringLiteral("stampel");

using ProgramFolderHook = std::function<QString()>;

// The print hand-off's values. GetPrintFolder/GetSharedPrintFolder own the
// template root (run after login); setProgramFolderHook owns the hook.
// Everything else reads them through printHandoff().
struct PrintHandoff {
    // The folder under which the print templates and the statistics layouts lie.
    QString templateRoot;
    ProgramFolderHook programFolder;
};

// The hand-off, for reading.
const PrintHandoff &printHandoff();
// The hand-off, for its owners (and the tests that stand in for them).
PrintHandoff &editPrintHandoff();

// The folder the designer is started from: the program's own folder unless
// a hook replaces it. Returns the previous hook; an empty hook restores the
// program's folder.
ProgramFolderHook setProgramFolderHook(ProgramFolderHook hook);
QString ProgramFolder();

// The request line: user ID, password, print category, keys, account set
// and local-server flag, joined by TAB.
QString DesignerRequestLine(const QString &category, const QString &keys);

// Starts the designer, detached, with the single argument "-" and the
// request line on its standard input; does not wait for it. On failure shows the
// system's text (critical icon, "系统提示") and returns false.
bool RunPrintDesigner(const QString &category, const QString &keys);

// The designer takes seconds to show its first window. From a start until
// the program's windows lose the focus to it, or kPrintStartBoundMs at
// most, the pointer shows busy, and the same request again (a second press)
// starts nothing: RunPrintDesigner answers true for the start under way.
inline constexpr int kPrintStartBoundMs = 20000;
bool PrintDesignerStarting();
// Ends the busy sign (the designer has shown itself).
void EndPrintDesignerStart();

// A stored document a window prints, as the window shows it: the window's
// word for it, where it is stored and its void mark (names from the code,
// never from data), and whether the window shows it voided.
struct ShownDocument {
    QString word;
    QString table, keyColumn, voidColumn;
    QString key;
    bool shownVoided = false;
};

enum class PrintGate {
    Print,           // hand the print on
    VoidedElsewhere, // voided since the window showed it: said, nothing printed
    Refused,         // nothing to print, or the state could not be read: said
};

// The document as stored now, read when its window prints it. Voided (or
// gone) since the window showed it live: one box in the window's words,
// nothing printed, and the window shows it voided from then on. Shown
// voided and still stored: printed as stored (its layout marks it 作废).
PrintGate CheckStoredBeforePrint(const ShownDocument &doc);

// Sets the template root from the template-path file and, for the shared
// kind, from B_DYWJCFLJ. False with a reason when a table cannot be read;
// the root keeps its previous value then.
bool GetPrintFolder(QString *error = nullptr);
bool GetSharedPrintFolder(QString *error = nullptr);

} // namespace vt::grid
