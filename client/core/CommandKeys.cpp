#include "client/core/CommandKeys.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QPointer>
#include <QWidget>

namespace vt::core {
namespace {

const char *const kHasCommandKeys = "vtCommandKeys";

// In a window with Alt commands, Alt with a letter or digit that is no
// command (and no button's or menu's key, which run as shortcuts before
// this) does nothing: the focused box never gets the letter.
class AltLetterFilter : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        const auto *k = static_cast<QKeyEvent *>(event);
        const Qt::KeyboardModifiers m = k->modifiers();
        if (!(m & Qt::AltModifier) || (m & (Qt::ControlModifier | Qt::MetaModifier)))
            return false;
        const bool letter = (k->key() >= Qt::Key_A && k->key() <= Qt::Key_Z)
                            || (k->key() >= Qt::Key_0 && k->key() <= Qt::Key_9);
        const auto *w = qobject_cast<QWidget *>(watched);
        return letter && w && w->window() && w->window()->property(kHasCommandKeys).toBool();
    }
};

void watchAltLetters(QWidget *window)
{
    static QPointer<AltLetterFilter> filter;
    if (!filter && qApp) {
        filter = new AltLetterFilter(qApp);
        qApp->installEventFilter(filter);
    }
    window->setProperty(kHasCommandKeys, true);
}

} // namespace

void AddCommandKeys(QWidget *window, std::initializer_list<CommandKey> keys)
{
    if (!window)
        return;
    watchAltLetters(window);
    for (const CommandKey &k : keys) {
        auto *a = new QAction(window);
        a->setObjectName(QStringLiteral("altKey_") + QKeySequence(k.key).toString());
        a->setShortcut(QKeySequence(QKeyCombination(Qt::AltModifier, Qt::Key(k.key))));
        a->setShortcutContext(Qt::WindowShortcut);
        // Held down, the key runs its command once.
        a->setAutoRepeat(false);
        QObject::connect(a, &QAction::triggered, window, [run = k.run] {
            if (run)
                run();
        });
        window->addAction(a);
    }
}

void AddActionKeys(QWidget *window, std::initializer_list<ActionKey> keys)
{
    for (const ActionKey &k : keys) {
        QPointer<QAction> action = k.action;
        AddCommandKeys(window, {{k.key, [action] {
                                     if (action && action->isEnabled())
                                         action->trigger();
                                 }}});
    }
}

} // namespace vt::core
