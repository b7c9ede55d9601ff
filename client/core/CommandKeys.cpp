#include "client/core/CommandKeys.h"

#include <QAction>
#include <QKeySequence>
#include <QPointer>
#include <QWidget>

namespace vt::core {

void AddCommandKeys(QWidget *window, std::initializer_list<CommandKey> keys)
{
    if (!window)
        return;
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
