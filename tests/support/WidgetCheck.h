#pragma once
// Reading and pressing a window's controls the way a clerk would.
#include "platform/spread/SpreadGrid.h"
#include "platform/ui/Messages.h"

#include <functional>

#include <QPushButton>
#include <QStringList>
#include <QtTest>

namespace vt::test {

// Every data row's text in one column of a grid, top to bottom.
inline QStringList gridColumn(spread::SpreadGrid *g, int col)
{
    QStringList out;
    for (int r = 1; r <= g->MaxRows(); ++r)
        out << g->GetText(col, r);
    return out;
}

// Clicks the named button, failing the test when it is missing or disabled.
inline void click(QWidget *w, const char *name)
{
    auto *b = w->findChild<QPushButton *>(QString::fromLatin1(name));
    QVERIFY2(b, name);
    QVERIFY2(b->isEnabled(), name);
    b->click();
}

// Answers every modal window opened while it lives through the function.
class ModalScope {
public:
    explicit ModalScope(std::function<int(QDialog &)> f) : m_previous(ui::setModalHook(std::move(f))) {}
    ~ModalScope() { ui::setModalHook(m_previous); }
    ModalScope(const ModalScope &) = delete;
    ModalScope &operator=(const ModalScope &) = delete;

private:
    ui::ModalHook m_previous;
};

} // namespace vt::test
