#pragma once
// Reading and pressing a window's controls the way a clerk would.
#include "platform/spread/SpreadGrid.h"
#include "platform/ui/Messages.h"
#include "tests/support/MessageRecorder.h"

#include <functional>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QStringList>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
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

// What a window shows, one "name=value" per named box, label and grid cell in a
// fixed order: two windows on one row compare box by box.
inline QStringList shownValues(const QWidget &window)
{
    QStringList out;
    for (const QWidget *w : window.findChildren<QWidget *>()) {
        const QString name = w->objectName();
        if (name.isEmpty() || name.startsWith(u"qt_"))
            continue;
        QString value;
        if (auto *e = qobject_cast<const QLineEdit *>(w))
            value = e->text();
        else if (auto *t = qobject_cast<const QPlainTextEdit *>(w))
            value = t->toPlainText();
        else if (auto *rich = qobject_cast<const QTextEdit *>(w))
            value = rich->toPlainText();
        else if (auto *c = qobject_cast<const QComboBox *>(w))
            value = c->currentText();
        else if (auto *check = qobject_cast<const QCheckBox *>(w))
            value = check->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
        else if (auto *d = qobject_cast<const QDateTimeEdit *>(w))
            value = d->dateTime().toString(Qt::ISODate);
        else if (auto *label = qobject_cast<const QLabel *>(w))
            value = label->text(); // totals and amounts in words
        else if (auto *g = qobject_cast<const spread::SpreadGrid *>(w)) {
            for (int r = 1; r <= g->MaxRows(); ++r)
                for (int col = 1; col <= g->MaxCols(); ++col)
                    out << QStringLiteral("%1[%2,%3]=%4").arg(name).arg(r).arg(col).arg(g->GetText(col, r));
            continue;
        } else if (auto *tree = qobject_cast<const QTreeWidget *>(w)) {
            // Each node with what marks it beside its text (a default
            // member set in bold carries its tip).
            for (QTreeWidgetItemIterator it(const_cast<QTreeWidget *>(tree)); *it; ++it) {
                QString path = (*it)->text(0);
                for (const QTreeWidgetItem *up = (*it)->parent(); up; up = up->parent())
                    path.prepend(up->text(0) + u'/');
                const QString tip = (*it)->toolTip(0);
                out << QStringLiteral("%1[%2]=%3").arg(name, path, tip.isEmpty() ? (*it)->text(0) : (*it)->text(0) + u' ' + tip);
            }
            continue;
        } else
            continue;
        out << name + u'=' + value;
    }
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
