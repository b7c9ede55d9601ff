#pragma once
// Windows that hold edits not yet saved, and closing a window together with
// the windows opened from it: each asks its own question first.
#include "platform/ui/Messages.h"

#include <QList>
#include <QPointer>
#include <QWidget>

#include <functional>

namespace vt::core {

class UnsavedWork {
public:
    virtual ~UnsavedWork() = default;
    virtual bool hasUnsavedChanges() const = 0;
    // The window's own question on closing: Yes saves (false when the save
    // failed), No drops the edits, Cancel answers false.
    virtual bool confirmLeave() = 0;
    // Closes without asking again: confirmLeave was answered.
    virtual void closeAnswered() = 0;
};

// The open windows with unsaved work, among root's descendants (root itself
// not included) or among every window when root is null: a modal window
// first, then a window opened from another before that one.
QList<QPointer<QWidget>> OpenUnsavedWindows(const QWidget *root);

// Asks each window of OpenUnsavedWindows(root), bringing it to the front
// first. False at the first Cancel (or failed save): nothing is closed and
// every window keeps its edits. answered gets the windows asked.
bool ConfirmLeaveWindows(const QWidget *root, QList<QPointer<QWidget>> *answered = nullptr);

// Closes windows that ConfirmLeaveWindows asked, without asking again.
void CloseAnsweredWindows(const QList<QPointer<QWidget>> &windows);

// The one question of a window with unsaved edits, on closing and on every
// command that leaves what was typed (新增, 刷新, 下条, 返回, 取消): Yes runs
// save and answers whether it succeeded, No answers true, Cancel false. The
// save's right comes first and the caller must give it: a clerk who may not
// save (maySave false) is not asked, what he typed cannot be stored, and he
// leaves as with No. Where leaving cannot be cancelled (a window closing
// for good) the question is Yes/No.
bool AskSaveOnLeave(const QString &question, const std::function<bool()> &save, bool maySave,
                    const QString &title = ui::kDefaultTitle, ui::Icon icon = ui::Icon::Question,
                    ui::Buttons buttons = ui::Buttons::YesNoCancel);

} // namespace vt::core
