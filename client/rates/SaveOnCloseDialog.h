#pragma once
// A rate window that asks about its unsaved edits however it is closed:
// by its close button, Esc or the title bar's close box.
#include "client/core/UnsavedWork.h"

#include <QDialog>

#include <functional>

class QCloseEvent;

namespace vt::rates {

class SaveOnCloseDialog : public QDialog, public core::UnsavedWork {
public:
    using QDialog::QDialog;

    void reject() override;
    // The same question when the main window closes.
    bool confirmLeave() override { return !hasUnsavedChanges() || mayClose(); }
    void closeAnswered() override;

protected:
    void closeEvent(QCloseEvent *event) override;
    // True when the window may close: nothing unsaved, or the user's answer
    // allows it (a chosen save that fails keeps the window open).
    virtual bool mayClose() = 0;
    // The usual question "save, don't save, cancel" through the one leave
    // question: Yes closes only when save succeeds; who may not save is not
    // asked.
    static bool askSaveOrDiscard(const QString &title, const std::function<bool()> &save, bool maySave);

private:
    bool m_closing = false;
};

} // namespace vt::rates
