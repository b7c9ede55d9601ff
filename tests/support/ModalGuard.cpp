/*
 * Polls every 100 ms for a pop-up or modal window and closes it. The timer also fires inside a
 * blocking window's own event loop, which is how check() runs while the code under test waits
 * there. Dialogs seen by the working hook are spared.
 */
#include "tests/support/ModalGuard.h"

#include "platform/ui/Working.h"

#include <QApplication>
#include <QMenu>
#include <QProgressDialog>

namespace vt::test {

ModalGuard::ModalGuard(bool namePopups) : m_namePopups(namePopups)
{
    m_workingBefore = ui::setWorkingHook([this](QDialog &d) {
        // Entries of destroyed dialogs have turned null; drop them.
        m_working.removeAll(nullptr);
        m_working << &d;
        // As the routine does: a progress dialog shows itself once its work
        // has run a while, any other at once.
        auto *progress = qobject_cast<QProgressDialog *>(&d);
        if (!progress || progress->minimumDuration() <= 0)
            d.show();
    });
    m_timer.setInterval(100);
    connect(&m_timer, &QTimer::timeout, this, [this] { check(); });
    m_timer.start();
}

ModalGuard::~ModalGuard()
{
    m_timer.stop();
    ui::setWorkingHook(m_workingBefore);
}

void ModalGuard::check()
{
    // One window goes per tick: a dialog under a pop-up waits for the next, 100 ms later.
    if (QWidget *popup = QApplication::activePopupWidget()) {
        if (m_namePopups && qobject_cast<QMenu *>(popup))
            m_unrouted << QStringLiteral("menu ") + popup->metaObject()->className();
        popup->close();
        return;
    }
    if (QWidget *w = QApplication::activeModalWidget()) {
        if (auto *d = qobject_cast<QDialog *>(w); d && m_working.contains(d))
            return;
        m_unrouted << w->metaObject()->className() + QStringLiteral(" ") + w->windowTitle();
        if (auto *d = qobject_cast<QDialog *>(w))
            d->reject();
        else
            w->close();
    }
}

} // namespace vt::test
