#include "client/core/FormLook.h"

#include "client/core/DatePicker.h"
#include "client/core/LoginSession.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QDateTimeEdit>
#include <QHash>
#include <QKeyEvent>
#include <QLabel>
#include <QPalette>
#include <QWidget>

namespace vt::core {

namespace {

// Gives a picker's calendar the highlight colours as it is about to open
// (a click, F4 or Alt+Down), then leaves the picker alone.
class CalendarLook : public QObject {
public:
    explicit CalendarLook(QDateTimeEdit *picker) : QObject(picker), m_picker(picker) {}

protected:
    static bool opensByKey(const QKeyEvent *k)
    {
        return k->key() == Qt::Key_F4
            || ((k->key() == Qt::Key_Down || k->key() == Qt::Key_Up) && (k->modifiers() & Qt::AltModifier));
    }
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const QEvent::Type t = event->type();
        const bool opens = t == QEvent::MouseButtonPress || t == QEvent::MouseButtonDblClick
                        || (t == QEvent::KeyPress && opensByKey(static_cast<QKeyEvent *>(event)));
        if (watched == m_picker && opens) {
            if (QCalendarWidget *cal = m_picker->calendarWidget()) {
                const QPalette app = QApplication::palette();
                QPalette p = cal->palette();
                p.setColor(QPalette::Window, app.color(QPalette::Highlight));
                p.setColor(QPalette::WindowText, app.color(QPalette::HighlightedText));
                cal->setPalette(p);
            }
            m_picker->removeEventFilter(this);
            deleteLater();
        }
        return false;
    }

private:
    QDateTimeEdit *m_picker;
};

} // namespace

QIcon StandardIcon(const QWidget *widget, QStyle::StandardPixmap which)
{
    QStyle *style = widget ? widget->style() : QApplication::style();
    struct Kept {
        const QStyle *style = nullptr;
        QHash<int, QIcon> icons;
    };
    static Kept kept;
    // A style sheet or a changed style gives other icons.
    if (kept.style != style) {
        kept.style = style;
        kept.icons.clear();
    }
    auto it = kept.icons.constFind(int(which));
    if (it == kept.icons.constEnd())
        it = kept.icons.insert(int(which), style->standardIcon(which));
    return *it;
}

void InitControlLook(QWidget *form)
{
    for (QLabel *label : form->findChildren<QLabel *>()) {
        label->setAutoFillBackground(false);
        label->setAttribute(Qt::WA_TranslucentBackground, true);
    }
    // A picker's calendar is built when it first opens, not with the form:
    // a form with many pickers would otherwise build one each.
    for (QDateTimeEdit *picker : form->findChildren<QDateTimeEdit *>()) {
        MakeDateTypable(picker);
        if (picker->property("vtCalendarLook").toBool())
            continue;
        picker->setProperty("vtCalendarLook", true);
        picker->installEventFilter(new CalendarLook(picker));
    }
}

void InitFormLook(QWidget *form)
{
    if (!form)
        return;
    // The program's icon comes with the application; each step goes on when
    // the one before it could not be done.
    if (!QApplication::windowIcon().isNull())
        form->setWindowIcon(QApplication::windowIcon());
    InitControlLook(form);
    QString caption;
    if (IsConnected()) {
        const QVariant v = Db().scalar(QStringLiteral("SELECT cname FROM inf_headcaption WHERE frmname = ?"),
                                       {form->objectName()});
        caption = v.isNull() ? QString() : v.toString();
    }
    // A window without a caption row keeps the title it gave itself (the job
    // fee window names its job).
    if (!caption.isEmpty() || form->windowTitle().isEmpty())
        form->setWindowTitle(caption);
}

} // namespace vt::core
