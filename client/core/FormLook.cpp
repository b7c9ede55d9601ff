#include "client/core/FormLook.h"

#include "client/core/LoginState.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QDateTimeEdit>
#include <QLabel>
#include <QPalette>
#include <QWidget>

namespace vt::core {

void InitControlLook(QWidget *form)
{
    for (QLabel *label : form->findChildren<QLabel *>()) {
        label->setAutoFillBackground(false);
        label->setAttribute(Qt::WA_TranslucentBackground, true);
    }
    const QPalette app = QApplication::palette();
    for (QDateTimeEdit *picker : form->findChildren<QDateTimeEdit *>()) {
        if (QCalendarWidget *cal = picker->calendarWidget()) {
            QPalette p = cal->palette();
            p.setColor(QPalette::Window, app.color(QPalette::Highlight));
            p.setColor(QPalette::WindowText, app.color(QPalette::HighlightedText));
            cal->setPalette(p);
        }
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
    form->setWindowTitle(caption);
}

} // namespace vt::core
