#pragma once
// Every button of a window's tool bars shows an Alt letter after its
// caption ("保存(O)") and the window takes Alt with that letter.
#include <QAction>
#include <QKeySequence>
#include <QRegularExpression>
#include <QStringList>
#include <QToolBar>
#include <QWidget>
#include <QWidgetAction>

namespace vt::test {

// The tool-bar buttons of window without their letter, "caption" each.
inline QStringList toolButtonsWithoutLetter(QWidget *window)
{
    static const QRegularExpression letter(QStringLiteral("\\(&?([A-Z])\\)$"));
    QStringList out;
    const QList<QAction *> all = window->findChildren<QAction *>();
    for (QToolBar *bar : window->findChildren<QToolBar *>()) {
        if (bar->window() != window)
            continue;
        for (QAction *a : bar->actions()) {
            if (a->isSeparator() || !a->isVisible() || qobject_cast<QWidgetAction *>(a) || a->text().isEmpty())
                continue;
            const QRegularExpressionMatch m = letter.match(a->iconText());
            bool taken = false;
            if (m.hasMatch()) {
                const QKeySequence alt(QKeyCombination(Qt::AltModifier, Qt::Key(Qt::Key_A + (m.captured(1).at(0).unicode() - u'A'))));
                for (QAction *k : all)
                    taken = taken || k->shortcuts().contains(alt);
            }
            if (!taken)
                out << a->iconText();
        }
    }
    return out;
}

} // namespace vt::test
