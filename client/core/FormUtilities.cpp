/*
 * Paints a gradient with a turned caption into a label's pixmap, and rescales a form's child
 * widgets when the form changes size. In cLogo a changed colour is drawn at once if a box is set,
 * while a new caption or box shows only with the next Draw. In clsCtlResize an event filter on the
 * form calls Resize, which scales by the ratio of the form's present size to the one stored by the
 * previous run. The stored size must therefore match the layout before the first resize.
 */
#include "client/core/FormUtilities.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPalette>
#include <QPixmap>
#include <QPushButton>
#include <QTextEdit>
#include <QToolButton>

#include "controls/ZvCheckBox.h"
#include "controls/ZvCommand.h"
#include "controls/ZvEdit.h"

#include <algorithm>
#include <cmath>

namespace vt::core {

QColor cLogo::defaultEndColor()
{
    return QApplication::palette().color(QPalette::Button);
}

void cLogo::setStartColor(const QColor &color)
{
    if (color == m_start)
        return;
    m_start = color.toRgb();
    if (m_box)
        Draw();
}

void cLogo::setEndColor(const QColor &color)
{
    if (color == m_end)
        return;
    m_end = color.toRgb();
    if (m_box)
        Draw();
}

void cLogo::Draw()
{
    if (!m_box)
        return;
    const int h = m_box->height();
    const int w = m_box->width();
    if (h <= 0 || w <= 0)
        return;
    QPixmap pix(w, h);
    pix.fill(m_end);
    QPainter p(&pix);
    // At h = 600 a band is 2 pixels; at h = 200 the division gives 0, and without the minimum of 1
    // the loop would never end.
    const int band = std::max(1, h / 255);
    // d = 0 gives the start colour exactly; d stays below h, so the top band only comes near the
    // end colour.
    const auto mix = [h](int a, int b, int d) { return int(std::lround(a + double(b - a) * d / h)); };
    for (int bottom = h; bottom > 0; bottom -= band) {
        const int d = h - bottom; // distance of the band from the bottom edge
        const QColor c(mix(m_start.red(), m_end.red(), d), mix(m_start.green(), m_end.green(), d),
                       mix(m_start.blue(), m_end.blue(), d));
        const int top = std::max(0, bottom - band);
        p.fillRect(QRect(0, top, w, bottom - top), c);
    }
    QFont f = m_box->font();
    f.setWeight(f.bold() ? QFont::Bold : QFont::Normal);
    p.setFont(f);
    p.setPen(m_box->palette().color(QPalette::WindowText));
    // After the turn, text x runs up and text y runs right, so a baseline one ascent in puts the
    // letter tops at the left edge.
    p.translate(0, h - 16);
    p.rotate(-90);
    p.drawText(QPointF(0, QFontMetrics(f).ascent()), m_caption);
    p.end();
    m_box->setPixmap(pix);
    m_box->update();
}

void clsCtlResize::setFrm(QWidget *form)
{
    if (m_frm)
        m_frm->removeEventFilter(this);
    m_frm = form;
    if (form)
        form->installEventFilter(this);
}

bool clsCtlResize::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_frm && event->type() == QEvent::Resize)
        Resize();
    return QObject::eventFilter(watched, event);
}

namespace {

bool keepsSize(const QWidget *w)
{
    return qobject_cast<const QLabel *>(w) || qobject_cast<const QCheckBox *>(w)
        || qobject_cast<const controls::zvCheckBox *>(w);
}

bool isTextBox(const QWidget *w)
{
    return qobject_cast<const QLineEdit *>(w) || qobject_cast<const controls::zvEdit *>(w);
}

bool isCommandButton(const QWidget *w)
{
    return qobject_cast<const QPushButton *>(w) || qobject_cast<const QToolButton *>(w)
        || qobject_cast<const controls::zvCommand *>(w);
}

// The controls of a form: its child widgets and those inside plain frames
// and group boxes, but not the parts that make up a composite control.
void collectControls(QWidget *parent, QList<QWidget *> &out)
{
    for (QObject *o : parent->children()) {
        auto *w = qobject_cast<QWidget *>(o);
        if (!w || w->isWindow())
            continue;
        out << w;
        const QMetaObject *m = w->metaObject();
        // Exact classes are compared because QLabel and scroll areas derive from QFrame too, and a
        // cast would descend into them.
        if (qobject_cast<QGroupBox *>(w) || m == &QWidget::staticMetaObject || m == &QFrame::staticMetaObject)
            collectControls(w, out);
    }
}

} // namespace

void clsCtlResize::Resize()
{
    if (!m_frm)
        return;
    const double fw = m_frm->width();
    const double fh = m_frm->height();
    // Returning here keeps the stored size, so the next resize still has a usable divisor.
    if (fw <= 0 || fh <= 0 || INLFrmWidth <= 0 || INLFrmHeight <= 0)
        return;
    QList<QWidget *> controls;
    collectControls(m_frm, controls);
    for (QWidget *c : controls) {
        QRect g = c->geometry();
        if (!keepsSize(c)) {
            int width = int(std::lround(g.width() * fw / INLFrmWidth));
            int height = int(std::lround(g.height() * fh / INLFrmHeight));
            // With the form doubled from 1024 x 689, a 100 x 20 button becomes 200 x 40 and is cut
            // to 200 x 28.
            if (isCommandButton(c) && height > INLCmdHeight)
                height = INLCmdHeight;
            else if (isTextBox(c) && height > INLTxtHeight)
                height = INLTxtHeight;
            g.setSize(QSize(width, height));
        }
        g.moveTopLeft(QPoint(int(std::lround(g.left() * fw / INLFrmWidth)), int(std::lround(g.top() * fh / INLFrmHeight))));
        c->setGeometry(g);
        emit ControlResized(c);
    }
    // Directly connected handlers still see the former form size; it is replaced only afterwards.
    emit ResizeDone();
    INLFrmWidth = fw;
    INLFrmHeight = fh;
}

} // namespace vt::core
