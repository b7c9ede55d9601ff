/*
 * Shows menus through one process-wide runner that can be replaced, with the menu's own loop as
 * the fallback.
 */
#include "client/core/PopupMenu.h"

#include <QCursor>
#include <QMenu>

namespace vt::core {

namespace {
// A function-local static is built on first use, so a caller during static initialisation still
// finds it constructed.
cPopupMenu::Runner &popupMenuRunner()
{
    static cPopupMenu::Runner runner;
    return runner;
}
} // namespace

cPopupMenu::Runner cPopupMenu::setRunner(Runner runner)
{
    Runner previous = std::move(popupMenuRunner());
    popupMenuRunner() = std::move(runner);
    return previous;
}

QAction *cPopupMenu::Run(QMenu &menu, const QPoint &pos)
{
    if (!popupMenuRunner())
        return menu.exec(pos);
    // As the menu's own loop does: the chosen entry is triggered too.
    QAction *chosen = popupMenuRunner()(menu, pos);
    if (chosen)
        chosen->trigger();
    return chosen;
}

int cPopupMenu::Popup(const QStringList &captions)
{
    const QPoint pos = QCursor::pos();
    QMenu menu;
    for (int i = 0; i < captions.size(); ++i) {
        QAction *a = captions.at(i).trimmed() == QLatin1String("-") ? menu.addSeparator()
                                                                     : menu.addAction(captions.at(i));
        // Separators get a number too: for "A", "-", "B" the last action carries 3, so result - 1
        // indexes captions directly.
        a->setData(i + 1);
    }
    QAction *chosen = Run(menu, pos);
    const int result = chosen && !chosen->isSeparator() ? chosen->data().toInt() : 0;
    m_selMenuString = result > 0 ? captions.at(result - 1).trimmed() : QString();
    return result;
}

} // namespace vt::core
