#include "client/core/FormInputRoutines.h"

#include <QRegularExpression>

#include "platform/spread/SpreadGrid.h"

#include <QCheckBox>
#include <functional>
#include <vector>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QGridLayout>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTextEdit>

namespace vt::core {

namespace {

const char *kInvalidMark = "vtInvalidMark";

// The controls marked and not cleared yet: a check clears its window's
// marks before every save, without reading each control of the window.
QList<QPointer<QWidget>> &markedControls()
{
    static QList<QPointer<QWidget>> marked;
    return marked;
}

// The value of an input control; nullopt for other kinds.
std::optional<QString> inputValue(const QWidget *w)
{
    if (auto *e = qobject_cast<const QLineEdit *>(w))
        return e->text();
    if (auto *e = qobject_cast<const QPlainTextEdit *>(w))
        return e->toPlainText();
    if (auto *e = qobject_cast<const QTextEdit *>(w))
        return e->toPlainText();
    if (auto *e = qobject_cast<const QDateTimeEdit *>(w))
        return e->displayFormat().isEmpty() ? e->dateTime().toString(Qt::ISODate) : e->text();
    if (auto *e = qobject_cast<const QCheckBox *>(w))
        return QString::number(int(e->checkState()) == int(Qt::PartiallyChecked) ? 2 : e->isChecked() ? 1 : 0);
    if (auto *e = qobject_cast<const QComboBox *>(w))
        return e->currentText();
    return std::nullopt;
}

// The window's named controls in their order; the parts that Qt builds
// inside a control (named "qt_…" or not at all) are not controls of the window.
QList<QWidget *> controlsOf(QWidget *window, const QString &exclusion)
{
    QList<QWidget *> out;
    for (QWidget *w : window->findChildren<QWidget *>()) {
        const QString name = w->objectName();
        if (name.isEmpty() || name.startsWith(QLatin1String("qt_")))
            continue;
        if (!exclusion.isEmpty() && exclusion.contains(name))
            continue;
        out << w;
    }
    return out;
}

} // namespace

void MarkInvalidControl(QWidget *control)
{
    if (!control)
        return;
    // A field on a page not shown gets its page shown first.
    for (QWidget *w = control; w && !w->isWindow(); w = w->parentWidget()) {
        auto *stack = qobject_cast<QStackedWidget *>(w->parentWidget());
        if (auto *tabs = stack ? qobject_cast<QTabWidget *>(stack->parentWidget()) : nullptr)
            tabs->setCurrentWidget(w);
    }
    control->setFocus();
    QPalette p = control->palette();
    p.setColor(QPalette::Base, Qt::red);
    p.setColor(QPalette::Window, Qt::red);
    control->setPalette(p);
    control->setAutoFillBackground(true);
    control->setProperty(kInvalidMark, true);
    if (!markedControls().contains(control))
        markedControls() << control;
}

void ClearInvalidMarks(QWidget *window)
{
    if (!window)
        return;
    QList<QPointer<QWidget>> &marked = markedControls();
    for (qsizetype i = 0; i < marked.size();) {
        QWidget *w = marked[i];
        if (!w) {
            marked.removeAt(i); // destroyed since
            continue;
        }
        bool inWindow = false; // a descendant, in a window of its own too
        for (QObject *p = w->parent(); p && !inWindow; p = p->parent())
            inWindow = p == window;
        if (!inWindow || !w->property(kInvalidMark).toBool()
            || (!qobject_cast<QLabel *>(w) && !qobject_cast<QLineEdit *>(w) && !qobject_cast<QPlainTextEdit *>(w)
                && !qobject_cast<QTextEdit *>(w))) {
            ++i;
            continue;
        }
        w->setEnabled(true);
        w->setPalette(QPalette());
        w->setAutoFillBackground(false);
        w->setProperty(kInvalidMark, QVariant());
        marked.removeAt(i);
    }
}

void DisableAllControls(QWidget *window)
{
    if (!window)
        return;
    for (QWidget *w : controlsOf(window, QString()))
        w->setEnabled(false);
}

void CollectControlValues(QWidget *window, const QString &exclusion)
{
    ControlValueSnapshot.clear();
    if (!window)
        return;
    for (QWidget *w : controlsOf(window, exclusion)) {
        std::optional<QString> v = inputValue(w);
        if (!v && !exclusion.isEmpty())
            if (auto *g = qobject_cast<spread::SpreadGrid *>(w))
                v = QString::number(g->MaxRows());
        if (!v || ControlValueSnapshot.values.contains(w->objectName()))
            continue;
        ControlValueSnapshot.names << w->objectName();
        ControlValueSnapshot.values.insert(w->objectName(), *v);
    }
}

int CollectFormValues(QWidget *window, const QString &exclusion, const QString &, const QString &)
{
    if (!window)
        return 0;
    for (QWidget *w : controlsOf(window, exclusion)) {
        const std::optional<QString> v = inputValue(w);
        if (!v)
            continue;
        // Compared by control name: a value that happens to match another
        // control's entry is still a change.
        const auto it = ControlValueSnapshot.values.constFind(w->objectName());
        if (it == ControlValueSnapshot.values.cend() || *it != *v)
            return 1;
    }
    return 0;
}

QString ControlCaption(const QWidget *control, const QString &fallback)
{
    const QWidget *parent = control ? control->parentWidget() : nullptr;
    if (!parent || !parent->layout())
        return fallback;
    // The control's place, innermost first: its layout and index, then the
    // place of that layout in the one around it.
    std::vector<std::pair<QLayout *, int>> path;
    const std::function<bool(QLayout *)> find = [&](QLayout *l) {
        for (int i = 0; i < l->count(); ++i) {
            QLayoutItem *item = l->itemAt(i);
            if (item->widget() == control || (item->layout() && find(item->layout()))) {
                path.emplace_back(l, i);
                return true;
            }
        }
        return false;
    };
    if (!find(parent->layout()))
        return fallback;
    // The item just before it (the cell to its left in a grid); a control
    // that opens a box of its own (a box and its … button) takes the
    // box's place.
    QLayoutItem *before = nullptr;
    for (const auto &[layout, at] : path) {
        if (auto *grid = qobject_cast<QGridLayout *>(layout)) {
            int row = 0, col = 0, rowSpan = 0, colSpan = 0;
            grid->getItemPosition(at, &row, &col, &rowSpan, &colSpan);
            before = col > 0 ? grid->itemAtPosition(row, col - 1) : nullptr;
            // A column of boxes headed by a label above (货物名称 over its box).
            const auto isLabel = [](QLayoutItem *item) { return item && qobject_cast<const QLabel *>(item->widget()); };
            if (!isLabel(before) && row > 0 && isLabel(grid->itemAtPosition(row - 1, col)))
                before = grid->itemAtPosition(row - 1, col);
        } else if (at > 0) {
            before = layout->itemAt(at - 1);
        }
        if (before)
            break;
    }
    const auto *label = before ? qobject_cast<const QLabel *>(before->widget()) : nullptr;
    if (!label)
        return fallback;
    QString text = label->text().trimmed().remove(u'&');
    while (text.endsWith(u':') || text.endsWith(u'：'))
        text.chop(1);
    // Blanks between Chinese characters ("单    价") only align the label.
    static const QRegularExpression padding(QStringLiteral("(?<=[^\\x00-\\x7F])\\s+(?=[^\\x00-\\x7F])"));
    text.remove(padding);
    return text.isEmpty() ? fallback : text.trimmed();
}

} // namespace vt::core
