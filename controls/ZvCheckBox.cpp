/*
 * Two picture-and-caption controls share the base implemented here. Mouse, leave and enable events
 * choose a look; showLook() combines it with the subclass's value group into a picture index, and
 * paintEvent() draws that picture and the caption in the rectangles layoutParts() last computed. A
 * left release inside the widget emits Click, then runs the subclass's clicked(). The subclass
 * constructors make the first showResting() call themselves, because valueGroup() is still pure
 * virtual while the base is being built.
 */
#include "controls/ZvCheckBox.h"

#include "controls/XpArt.h"

#include <QKeyEvent>
#include <QPainter>

namespace vt::controls {

namespace {

// A 16-pixel square for the picture, the caption 18 pixels from the left.
constexpr int kPicturePart = 16;
constexpr int kCaptionLeft = 18;


} // namespace

XpStateButton::XpStateButton(int pictureLeft, QWidget *parent)
    : QWidget(parent), m_pictureLeft(pictureLeft), m_backColor(palette().color(QPalette::Button))
{
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    setAutoFillBackground(true);
    QPalette pal = palette();
    // The automatic background fill uses the Window role, so paintEvent() draws no background.
    // setBackColor() has to update the same role for a new colour to show.
    pal.setColor(QPalette::Window, m_backColor);
    setPalette(pal);
}

QSize XpStateButton::sizeHint() const
{
    const QSize c = fontMetrics().size(Qt::TextSingleLine, m_caption);
    // A caption 40 wide and 14 high gives 18 + 40 + 4 = 62 by max(18, 16) = 18.
    return {kCaptionLeft + c.width() + 4, qMax(kPicturePart + 2, c.height() + 2)};
}

void XpStateButton::setCaption(const QString &caption)
{
    m_caption = caption;
    layoutParts();
    emit captionChanged();
}

void XpStateButton::setBackColor(const QColor &c)
{
    m_backColor = c;
    emit backColorChanged();
    QPalette pal = palette();
    pal.setColor(QPalette::Window, c);
    setPalette(pal);
}

void XpStateButton::setForeColor(const QColor &c)
{
    m_foreColor = c;
    emit foreColorChanged();
    update();
}

void XpStateButton::showResting()
{
    showLook(isEnabled() ? LookNormal : LookDisabled);
}

void XpStateButton::showLook(int look)
{
    const int group = valueGroup();
    if (group < 0)
        return; // no picture for this value: keep the one shown
    // Four looks per group: group 1 with LookPressed gives 4 * 1 + 2 = 6. The repaint is limited
    // to the picture, and is skipped when the index stays the same, as it does on most mouse
    // moves.
    const int index = 4 * group + look;
    if (index != m_picture) {
        m_picture = index;
        update(m_pictureRect);
    }
}

void XpStateButton::layoutParts()
{
    const int H = height();
    m_pictureRect = QRect(m_pictureLeft, (H - kPicturePart) / 2, kPicturePart, kPicturePart);
    const QSize c = fontMetrics().size(Qt::TextSingleLine, m_caption);
    m_captionRect = QRect(QPoint(kCaptionLeft, (H - c.height()) / 2), c);
    update();
}

void XpStateButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.drawPixmap(m_pictureRect.topLeft(), pictureAt(m_picture));
    p.setPen(isEnabled() ? m_foreColor : art::kDisabledCaption);
    p.drawText(m_captionRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, m_caption);
}

void XpStateButton::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutParts();
}

void XpStateButton::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::EnabledChange) {
        showResting();
        // showResting() repaints no more than the picture, but the caption's colour depends on the
        // enabled state too.
        update();
    } else if (event->type() == QEvent::FontChange) {
        layoutParts();
        emit fontChanged();
    }
}

void XpStateButton::mousePressEvent(QMouseEvent *event)
{
    m_inside = true;
    showLook(LookPressed);
    emit MouseDown(int(event->button()), art::shiftBits(event->modifiers()), event->position().x(),
                   event->position().y());
}

void XpStateButton::mouseMoveEvent(QMouseEvent *event)
{
    const QPointF pos = event->position();
    if (pos.x() < 0 || pos.y() < 0 || pos.x() > width() || pos.y() > height()) {
        // Dragged out with a button held: as if the pointer had left.
        if (m_inside)
            leftControl();
        return;
    }
    m_inside = true;
    // Over its picture the check box reports a position relative to the picture's corner: pointer
    // (5, 9) with the picture at (0, 2) gives (5, 7).
    QPointF at = pos;
    if (m_captionRect.contains(pos.toPoint()))
        at = m_captionRect.topLeft();
    else if (restingAfterMouseOut() && m_pictureRect.contains(pos.toPoint()))
        at = m_pictureRect.topLeft(); // the option button reports its picture's corner
    else if (m_pictureRect.contains(pos.toPoint()))
        at = pos - QPointF(m_pictureRect.topLeft());
    emit MouseMove(int(event->buttons()), art::shiftBits(event->modifiers()), at.x(), at.y());
    // The equality test means left held alone; left and right together show the hot look.
    showLook(event->buttons() == Qt::LeftButton ? LookPressed : LookHot);
}

void XpStateButton::mouseReleaseEvent(QMouseEvent *event)
{
    const QPointF pos = event->position();
    emit MouseUp(int(event->button()), art::shiftBits(event->modifiers()), pos.x(), pos.y());
    if (event->button() == Qt::LeftButton && rect().contains(pos.toPoint())) {
        emit Click();
        clicked();
        showResting();
    }
}

void XpStateButton::leftControl()
{
    // Cleared before any signal, so a leave event after a drag-out finds it false and MouseOut is
    // not sent twice. restingAfterMouseOut() decides which picture a MouseOut handler sees: the
    // old one for the option button, the resting one for the check box.
    m_inside = false;
    if (restingAfterMouseOut()) {
        emit MouseOut();
        showResting();
    } else {
        showResting();
        emit MouseOut();
    }
}

void XpStateButton::leaveEvent(QEvent *)
{
    if (m_inside)
        leftControl();
    else
        showResting();
}

void XpStateButton::keyPressEvent(QKeyEvent *event)
{
    emit KeyDown(event->key(), art::shiftBits(event->modifiers()));
    // Keys without text, such as the arrows, give KeyDown alone.
    if (!event->text().isEmpty())
        emit KeyPress(int(event->text().toUcs4().value(0)));
    QWidget::keyPressEvent(event);
}

void XpStateButton::keyReleaseEvent(QKeyEvent *event)
{
    emit KeyUp(event->key(), art::shiftBits(event->modifiers()));
    QWidget::keyReleaseEvent(event);
}

// ---- check box -------------------------------------------------------------------

zvCheckBox::zvCheckBox(QWidget *parent) : XpStateButton(0, parent)
{
    showResting();
}

void zvCheckBox::setValue(int value)
{
    m_value = value;
    showResting();
    emit valueChanged();
}

int zvCheckBox::valueGroup() const
{
    return m_value >= Unchecked && m_value <= Mixed ? m_value : -1;
}

const QPixmap &zvCheckBox::pictureAt(int index) const { return art::checkBoxCell(index); }

void zvCheckBox::clicked()
{
    // Mixed goes to Unchecked just as Checked does, so clicking never produces Mixed. A value
    // outside the three states is left as it is.
    if (m_value == Checked || m_value == Mixed)
        setValue(Unchecked);
    else if (m_value == Unchecked)
        setValue(Checked);
}

// ---- option button -----------------------------------------------------------------

zvRadioButton::zvRadioButton(QWidget *parent) : XpStateButton(2, parent)
{
    showResting();
}

void zvRadioButton::setValue(bool value)
{
    m_value = value;
    showResting();
    emit valueChanged();
}

const QPixmap &zvRadioButton::pictureAt(int index) const { return art::radioImage(index); }

void zvRadioButton::clicked()
{
    // The search is recursive and includes this button, so it is set to false with the rest;
    // setValue(true) must therefore come last. setValue() does not compare, so valueChanged comes
    // from each button found, changed or not.
    const auto all = window()->findChildren<zvRadioButton *>();
    for (zvRadioButton *other : all)
        other->setValue(false);
    setValue(true);
}

} // namespace vt::controls
