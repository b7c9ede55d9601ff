#pragma once
// A window's Alt+letter commands as shortcuts of the window: the key is
// taken before the focused box sees it, so a command key never types a
// letter into the field that has the focus. Alt with a letter that is no
// command does nothing in any window of the program.
#include <QString>
#include <functional>
#include <initializer_list>

class QAction;
class QWidget;

namespace vt::core {

// Makes Alt with a letter or digit that no shortcut took do nothing in
// every window of the application (done at the application's start; once).
void SwallowStrayAltKeys();

struct CommandKey {
    int key; // Qt::Key_A ... Qt::Key_Z
    std::function<void()> run;
};
// Alt+key runs run while the window (or a child of it) is active.
void AddCommandKeys(QWidget *window, std::initializer_list<CommandKey> keys);

struct ActionKey {
    int key;
    QAction *action;
};
// Alt+key triggers action while it is enabled; the key does nothing else.
void AddActionKeys(QWidget *window, std::initializer_list<ActionKey> keys);

// A tool-bar button with its Alt letter: the letter after the caption on
// the button ("保存(O)"), and Alt+letter triggers it while it is enabled.
void AddToolLetter(QWidget *window, QAction *action, char letter);

// A tool-bar button's caption with the Alt letter of the push button it
// mirrors: "导出" and "导出(&E)" give "导出(E)" (the push button keeps the
// key, so the two never share one); without a letter, the caption.
QString CaptionWithTwinLetter(const QString &caption, const QString &twinText);

} // namespace vt::core
