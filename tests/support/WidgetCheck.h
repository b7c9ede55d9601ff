#pragma once
// Reading and pressing a window's controls the way a clerk would.
#include "platform/spread/SpreadGrid.h"
#include "platform/ui/Messages.h"
#include "tests/support/MessageRecorder.h"

#include <functional>

#include <QApplication>
#include <QLineEdit>
#include <QPointer>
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

// Deletes every top-level window a test left open (login windows, main
// windows, message boxes), so that the next test starts with none.
inline void deleteTopLevelWindows()
{
    QList<QPointer<QWidget>> windows;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (!w->parentWidget())
            windows << w;
    qDeleteAll(windows);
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

// The boxes a clerk can type into: shown, enabled, not read-only (a
// combo's own edit included), Qt's inner boxes left out.
inline QList<QLineEdit *> typeableBoxes(QWidget &w)
{
    QList<QLineEdit *> out;
    for (QLineEdit *box : w.findChildren<QLineEdit *>())
        if (box->isVisible() && box->isEnabled() && !box->isReadOnly() && !box->objectName().startsWith(u"qt_"))
            out << box;
    return out;
}

// A NUL pasted into each box in turn, then one press: refused at most once,
// and the refusal never echoes the NUL. False (the test failed) otherwise.
inline bool nulInEachBoxSaidOnce(const QList<QLineEdit *> &boxes, QPushButton *press)
{
    for (QLineEdit *box : boxes) {
        for (QLineEdit *e : boxes)
            e->clear();
        box->setFocus();
        box->insert(QStringLiteral("A") + QChar(u'\0') + QStringLiteral("B"));
        MessageRecorder rec;
        QTest::mouseClick(press, Qt::LeftButton);
        const QString where = box->objectName().isEmpty() && box->parentWidget() ? box->parentWidget()->objectName()
                                                                               : box->objectName();
        bool echoed = false;
        for (const QString &text : rec.texts())
            echoed = echoed || text.contains(QChar(u'\0'));
        if (rec.count() > 1 || echoed) {
            QTest::qFail(qPrintable(where + u' ' + rec.texts().join(u'|')), __FILE__, __LINE__);
            return false;
        }
    }
    return true;
}

} // namespace vt::test
