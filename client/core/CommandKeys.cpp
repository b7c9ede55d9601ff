#include "client/core/CommandKeys.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMenu>
#include <QPointer>
#include <QWidget>

namespace vt::core {
namespace {

// Alt with a letter or digit that is no command (a window's Alt command, a
// button's or a menu's key all run as shortcuts before this) does nothing
// in any window: the focused box never gets the letter. An open menu still
// takes Alt with its items' letters.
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
        return letter && w && !qobject_cast<const QMenu *>(w->window());
    }
};

void installAltLetterFilter()
{
    static QPointer<AltLetterFilter> filter;
    if (!filter && QCoreApplication::instance()) {
        filter = new AltLetterFilter(QCoreApplication::instance());
        QCoreApplication::instance()->installEventFilter(filter);
    }
}

} // namespace

void SwallowStrayAltKeys() { installAltLetterFilter(); }

void AddCommandKeys(QWidget *window, std::initializer_list<CommandKey> keys)
{
    if (!window)
        return;
    SwallowStrayAltKeys();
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

void AddToolLetter(QWidget *window, QAction *action, char letter)
{
    if (!action || letter < 'A' || letter > 'Z')
        return;
    action->setIconText(action->text() + u'(' + QLatin1Char(letter) + u')');
    AddActionKeys(window, {{Qt::Key_A + (letter - 'A'), action}});
}

QString CaptionWithTwinLetter(const QString &caption, const QString &twinText)
{
    const qsizetype amp = twinText.indexOf(QStringLiteral("(&"));
    if (amp < 0 || amp + 2 >= twinText.size())
        return caption;
    return caption + u'(' + twinText.at(amp + 2).toUpper() + u')';
}

} // namespace vt::core

// Every program that links the command keys swallows stray Alt letters from
// its start, whether or not a window of it has Alt commands.
static void vtSwallowStrayAltKeysAtStart() { vt::core::SwallowStrayAltKeys(); }
Q_COREAPP_STARTUP_FUNCTION(vtSwallowStrayAltKeysAtStart)
