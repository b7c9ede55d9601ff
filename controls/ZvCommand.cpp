/*
 * A push button is painted here from a strip of face cells, with mouse and key input turned into
 * signals. Event handlers choose a cell, paintCell() stores it and asks for a repaint if it
 * differs, and paintEvent() draws the face, then the picture, then the caption. Changes of
 * caption, picture, layout, font or size go through layoutFace(), which places both parts.
 * m_restingCell is the face to return to after hover or press, and m_inside limits MouseOut to one
 * per stay of the pointer.
 */
#include "controls/ZvCommand.h"

#include "controls/XpArt.h"

#include <QKeyEvent>
#include <QPainter>
#include <QShortcut>

namespace vt::controls {

namespace {



} // namespace

zvCommand::zvCommand(QWidget *parent) : QWidget(parent)
{
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    m_shortcut = new QShortcut(this);
    // Window context lets the access key work while another widget of the window has the focus.
    m_shortcut->setContext(Qt::WindowShortcut);
    connect(m_shortcut, &QShortcut::activated, this, [this] {
        if (isEnabled())
            emit Click();
    });
    showResting();
    layoutFace();
}

QSize zvCommand::sizeHint() const
{
    const QSize c = captionSize();
    // The caption alone decides the size: 90 by 14 gives max(75, 106) by max(25, 22), so 106 by
    // 25.
    return {qMax(75, c.width() + 16), qMax(25, c.height() + 8)};
}

void zvCommand::setCaption(const QString &caption)
{
    m_caption = caption;
    // "&Save" yields Alt+S. A caption without an ampersand yields an empty sequence, which also
    // removes the key of the previous caption.
    m_shortcut->setKey(QKeySequence::mnemonic(caption));
    emit captionChanged();
    layoutFace();
}

void zvCommand::setPictureLayout(int layout)
{
    m_pictureLayout = layout;
    emit pictureLayoutChanged();
    layoutFace();
}

void zvCommand::setState(int state)
{
    m_state = state;
    emit stateChanged();
    showResting();
}

void zvCommand::setPicture(const QPixmap &picture)
{
    m_picture = picture;
    layoutFace();
    emit pictureChanged();
}

QSize zvCommand::captionSize() const
{
    if (m_caption.isEmpty())
        return {0, 0};
    // The same mnemonic flag is used for drawing; without it the ampersand would be measured and
    // the caption would sit off centre.
    return fontMetrics().size(Qt::TextShowMnemonic, m_caption);
}

void zvCommand::showResting()
{
    if (m_state == Default_)
        m_restingCell = CellDefault;
    else if (m_state == Normal_)
        m_restingCell = CellNormal;
    // Disabling changes just the painted cell. m_restingCell keeps its value, so enabling brings
    // back the normal or default face.
    paintCell(isEnabled() ? m_restingCell : CellDisabled);
}

void zvCommand::paintCell(int cell)
{
    if (m_cell != cell) {
        m_cell = cell;
        update();
    }
}

void zvCommand::layoutFace()
{
    showResting();
    const int W = width();
    const int H = height();
    const bool hasPicture = !m_picture.isNull();
    const QSize l = captionSize();
    const int pw = m_picture.width(), ph = m_picture.height();
    const int lw = l.width(), lh = l.height();
    if (hasPicture && !m_caption.isEmpty()) {
        m_pictureShown = m_captionShown = true;
        QPoint pic, cap;
        switch (m_pictureLayout) {
        case zvTop:
            // Picture, 3-pixel gap and caption are centred as one block. In a 100 by 60 button
            // with a 16 by 16 picture and a 40 by 14 caption, the picture starts at y = (60 - 14 -
            // 16 - 3) / 2 = 13 and ends at 29, and the caption starts at (60 - 14 + 16 + 3) / 2 =
            // 32. The other layouts apply the same sum along their own axis.
            pic = {(W - pw) / 2, (H - lh - ph - 3) / 2};
            cap = {(W - lw) / 2, (H - lh + ph + 3) / 2};
            break;
        case zvLeft:
            pic = {(W - pw - lw - 3) / 2, (H - ph) / 2};
            cap = {(W + pw - lw + 3) / 2, (H - lh) / 2};
            break;
        case zvRight:
            pic = {(W - pw + lw + 3) / 2, (H - ph) / 2};
            cap = {(W - pw - lw - 3) / 2, (H - lh) / 2};
            break;
        case zvButtom:
            pic = {(W - pw) / 2, (H + lh - ph + 3) / 2};
            cap = {(W - lw) / 2, (H - lh - ph - 3) / 2};
            break;
        default:
            // Out of range: both stay where they were.
            pic = m_pictureRect.topLeft();
            cap = m_captionRect.topLeft();
            break;
        }
        m_pictureRect = QRect(pic, m_picture.size());
        m_captionRect = QRect(cap, l);
    } else if (hasPicture) {
        m_pictureShown = true;
        m_captionShown = false;
        // The hidden part keeps its old rectangle, so paintEvent() tests the shown flags before it
        // uses one.
        m_pictureRect = QRect(QPoint((W - pw) / 2, (H - ph) / 2), m_picture.size());
    } else if (!m_caption.isEmpty()) {
        m_pictureShown = false;
        m_captionShown = true;
        m_captionRect = QRect(QPoint((W - lw) / 2, (H - lh) / 2), l);
    } else {
        m_pictureShown = m_captionShown = false;
    }
    update();
}

void zvCommand::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const QPixmap &strip = art::commandStrip();
    const int x0 = m_cell * art::kCommandCellWidth;
    const int W = width(), H = height();
    struct Tile {
        QRect dst;
        QRect src;
    };
    // Nine tiles cut from a cell 18 wide and 21 high: corners are copied unscaled, edges stretch
    // along one axis, the centre along both. At a width of 100 the 12-pixel top edge is stretched
    // to 94.
    const Tile tiles[] = {
        {{0, 0, 3, 3}, {0, 0, 3, 3}},
        {{W - 3, 0, 3, 3}, {15, 0, 3, 3}},
        {{W - 3, H - 3, 3, 3}, {15, 18, 3, 3}},
        {{0, H - 3, 3, 3}, {0, 18, 3, 3}},
        {{3, 0, W - 6, 3}, {3, 0, 12, 3}},
        {{W - 3, 3, 3, H - 6}, {15, 3, 3, 15}},
        {{0, 3, 3, H - 6}, {0, 3, 3, 15}},
        {{3, H - 3, W - 6, 3}, {3, 18, 12, 3}},
        {{3, 3, W - 6, H - 6}, {3, 3, 12, 15}},
    };
    // At 6 pixels or less in either direction the stretched tiles have no area left and are
    // skipped.
    for (const Tile &tile : tiles)
        if (tile.dst.width() > 0 && tile.dst.height() > 0)
            p.drawPixmap(tile.dst, strip, tile.src.translated(x0, 0));
    if (m_pictureShown)
        p.drawPixmap(m_pictureRect.topLeft(), m_picture);
    if (m_captionShown) {
        p.setPen(isEnabled() ? QColor(Qt::black) : art::kDisabledCaption);
        p.setFont(font());
        p.drawText(m_captionRect, Qt::AlignCenter | Qt::TextShowMnemonic, m_caption);
    }
}

void zvCommand::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutFace();
}

void zvCommand::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::EnabledChange) {
        emit enabledChanged();
        showResting();
        update();
    } else if (event->type() == QEvent::FontChange) {
        layoutFace();
        emit fontChanged();
    }
}

void zvCommand::mousePressEvent(QMouseEvent *event)
{
    m_inside = true;
    emit MouseDown(int(event->button()), art::shiftBits(event->modifiers()), event->position().x(),
                   event->position().y());
    // Set after the signal, so currentCell() read in a MouseDown handler still gives the earlier
    // face.
    paintCell(CellPressed);
}

void zvCommand::mouseMoveEvent(QMouseEvent *event)
{
    const QPointF pos = event->position();
    const bool inside = pos.x() >= 0 && pos.y() >= 0 && pos.x() <= width() && pos.y() <= height();
    if (!inside) {
        // Dragged out with a button held: as if the pointer had left.
        if (m_inside) {
            // Reset before the signal; the leave event that follows a drag-out then sends no
            // second MouseOut.
            m_inside = false;
            emit MouseOut();
            showResting();
        }
        return;
    }
    m_inside = true;
    QPointF at = pos;
    if (m_captionShown && m_captionRect.contains(pos.toPoint()))
        at = m_captionRect.topLeft();
    else if (m_pictureShown && m_pictureRect.contains(pos.toPoint()))
        at = m_captionRect.topLeft();
    emit MouseMove(int(event->buttons()), art::shiftBits(event->modifiers()), at.x(), at.y());
    paintCell(event->buttons() == Qt::LeftButton ? CellPressed : CellHot);
}

void zvCommand::mouseReleaseEvent(QMouseEvent *event)
{
    const QPointF pos = event->position();
    emit MouseUp(int(event->button()), art::shiftBits(event->modifiers()), pos.x(), pos.y());
    // The resting face comes back before Click, so a Click handler finds the button no longer
    // pressed. A release outside or with another button stops here.
    showResting();
    if (event->button() == Qt::LeftButton && rect().contains(pos.toPoint()))
        emit Click();
}

void zvCommand::leaveEvent(QEvent *)
{
    if (m_inside) {
        m_inside = false;
        emit MouseOut();
    }
    showResting();
}

void zvCommand::keyPressEvent(QKeyEvent *event)
{
    emit KeyDown(event->key(), art::shiftBits(event->modifiers()));
    // Keys that produce no text give KeyDown without KeyPress.
    if (!event->text().isEmpty())
        emit KeyPress(int(event->text().toUcs4().value(0)));
    QWidget::keyPressEvent(event); // unhandled: the window still sees Escape
}

void zvCommand::keyReleaseEvent(QKeyEvent *event)
{
    emit KeyUp(event->key(), art::shiftBits(event->modifiers()));
    QWidget::keyReleaseEvent(event);
}

} // namespace vt::controls
