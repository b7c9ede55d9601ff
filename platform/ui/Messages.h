#pragma once
// Every message box and every modal window of the suite goes through these
// routines, so that tests can read what was shown and answer questions
// without entering a modal loop.
#include <QString>
#include <functional>

class QColor;
class QDialog;
class QWidget;

namespace vt::ui {

enum class Icon { None, Information, Warning, Critical, Question };
enum class Buttons { Ok, OkCancel, YesNo, YesNoCancel };
enum class Answer { Ok, Cancel, Yes, No };

struct Message {
    QString text;
    Icon icon = Icon::Warning;
    QString title;
    Buttons buttons = Buttons::Ok;
    // Shown behind the box's details button (a program's own output).
    QString detail;
    // A question whose safe answer is No: Enter answers No.
    bool defaultNo = false;
};

// The usual title of the suite's messages.
inline const QString kDefaultTitle = QStringLiteral("系统提示");

// The program's own name: the title of messages for which none is given.
QString programTitle();

Answer showMessage(const QString &text, Icon icon = Icon::Warning,
                   const QString &title = kDefaultTitle, Buttons buttons = Buttons::Ok);
Answer showMessage(const Message &m);

// Convenience for yes/no questions; true on Yes.
bool askYesNo(const QString &text, const QString &title = kDefaultTitle, Icon icon = Icon::Question);

// A message saying the server cannot be reached is shown once a press: the
// steps after the first failed one say nothing more. A press ends when the
// event loop next waits for input; newPress() ends one by hand (a test's
// next action).
void newPress();

// The press's own save stands: set by the layer that owns the run's
// connection, a number that changes with each commit of written work the
// server answered and is 0 once other work has begun since. A message that
// the server is away, in a press whose save the server stored, is of a read
// after it: said once as stored, with how to see it (reopen), never as a
// failure or with a retry; the boxes after it in the press (the window's
// success or failure) say nothing new and are not shown. So are those after
// the text that a commit's outcome is unknown.
void setStandingCommit(std::function<quint64()> mark);
// The text for a save stored whose window could not read it back.
QString storedNotShownText();
// What the press has said, for a routine that holds a step's messages back
// (they are not shown) to put back after it.
struct PressSaid {
    bool settled = false; // the press's outcome is said: later boxes are not shown
    bool doneSaid = false; // a box said the press's work is done
};
PressSaid pressSaid();
void setPressSaid(const PressSaid &said);
// The clerk's presses counted: each begins when the program waits for the
// next input with no message up (or at newPress()).
quint64 pressNumber();

// "程序错误" report: the failed operation, "错误码:" and "错误原因:".
void showProgramError(const QString &operation, const QString &code, const QString &reason);

using MessageSink = std::function<Answer(const Message &)>;
// Replaces where messages go; returns the previous sink. An empty sink
// restores the real message box.
MessageSink setMessageSink(MessageSink sink);

// Runs a dialog modally and returns its result code.
int runModal(QDialog &dialog);
using ModalHook = std::function<int(QDialog &)>;
ModalHook setModalHook(ModalHook hook);

// The colour dialog, run through runModal: the colour chosen, or an
// invalid colour when the dialog was closed without one.
QColor chooseColour(const QColor &start, QWidget *parent);

// The file dialog, run through runModal: the file chosen to save to, or an
// existing one to open; empty when none was chosen.
QString chooseFile(QWidget *parent, const QString &caption, const QString &start, const QString &filter, bool save);

} // namespace vt::ui
