#include "client/core/UnsavedWork.h"

#include "platform/ui/Messages.h"

#include <QApplication>

#include <algorithm>

namespace vt::core {

namespace {

// How many windows stand between w and the top: a window opened from a
// window opened from the main window is 2.
int windowDepth(const QWidget *w)
{
    int depth = 0;
    for (const QWidget *p = w->parentWidget(); p; p = p->parentWidget())
        if (p->isWindow())
            ++depth;
    return depth;
}

} // namespace

QList<QPointer<QWidget>> OpenUnsavedWindows(const QWidget *root)
{
    // The windows in the order they were opened: from each window without a
    // parent (or root) down through its children, which keep their order.
    QList<const QWidget *> tops;
    if (root) {
        tops << root;
    } else {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (!w->parentWidget())
                tops << w;
    }
    QList<QWidget *> found;
    for (const QWidget *top : tops) {
        QList<QWidget *> candidates = top->findChildren<QWidget *>();
        if (!root)
            candidates.prepend(const_cast<QWidget *>(top));
        for (QWidget *w : candidates) {
            if (!w->isWindow() || !w->isVisible())
                continue;
            auto *work = dynamic_cast<UnsavedWork *>(w);
            if (work && work->hasUnsavedChanges())
                found << w;
        }
    }
    // A modal window (the one the clerk is working in) first, then the
    // windows opened from others before those.
    std::stable_sort(found.begin(), found.end(), [](const QWidget *a, const QWidget *b) {
        if (a->isModal() != b->isModal())
            return a->isModal();
        return windowDepth(a) > windowDepth(b);
    });
    QList<QPointer<QWidget>> out;
    for (QWidget *w : found)
        out << w;
    return out;
}

bool ConfirmLeaveWindows(const QWidget *root, QList<QPointer<QWidget>> *answered)
{
    const QList<QPointer<QWidget>> open = OpenUnsavedWindows(root);
    for (const QPointer<QWidget> &w : open) {
        auto *work = w ? dynamic_cast<UnsavedWork *>(w.data()) : nullptr;
        if (!work || !work->hasUnsavedChanges())
            continue;
        // The clerk sees the window the question is about.
        if (w->isMinimized())
            w->showNormal();
        w->raise();
        w->activateWindow();
        if (!work->confirmLeave())
            return false;
    }
    if (answered)
        *answered = open;
    return true;
}

void CloseAnsweredWindows(const QList<QPointer<QWidget>> &windows)
{
    for (const QPointer<QWidget> &w : windows)
        if (auto *work = w ? dynamic_cast<UnsavedWork *>(w.data()) : nullptr)
            work->closeAnswered();
}

bool AskSaveOnLeave(const QString &question, const std::function<bool()> &save, bool maySave, const QString &title,
                    ui::Icon icon, ui::Buttons buttons)
{
    if (!maySave)
        return true;
    switch (ui::showMessage(question, icon, title, buttons)) {
    case ui::Answer::Yes:
        return save();
    case ui::Answer::No:
        return true;
    default:
        return false;
    }
}

} // namespace vt::core
