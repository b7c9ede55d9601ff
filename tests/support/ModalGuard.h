#pragma once
// A modal window or menu that does not go through the program's one modal
// routine would wait for a person: while the guard lives, a timer closes
// each such window and names it. The dialogs handed to the working routine
// show as their work goes and are no modal loop of their own: the guard
// takes the working hook to know them (and shows them as the routine does).
#include <QDialog>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTimer>

#include <functional>

namespace vt::test {

class ModalGuard : public QObject {
public:
    // Pop-up menus: named as outside the routine (namePopups), else closed
    // unchosen as a choice no test makes. A box's drop-down list is no menu:
    // closed unnamed.
    explicit ModalGuard(bool namePopups);
    ~ModalGuard() override;

    // The windows closed since the last clear, "class title" each.
    const QStringList &unrouted() const { return m_unrouted; }
    void clear() { m_unrouted.clear(); }

private:
    void check();

    bool m_namePopups;
    QTimer m_timer;
    std::function<void(QDialog &)> m_workingBefore;
    QList<QPointer<QDialog>> m_working;
    QStringList m_unrouted;
};

} // namespace vt::test
