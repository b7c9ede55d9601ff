/*
 * Paints the control pictures in code, a whole set at the first request for one of them, and keeps
 * them in function-local statics for the rest of the run. Callers get references to these shared
 * pixmaps and do not own them. As QPixmap needs a running GUI application, none of the accessors
 * may be called before it exists. Check boxes and option buttons share drawBoxFace and markColour;
 * the command strip has its own cell painter.
 */
#include "controls/XpArt.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <array>

namespace vt::controls::art {

namespace {

// The order is part of the picture index: checkBoxCell and radioImage cast index % 4 straight to a
// Look.
enum Look { Normal, Hot, Pressed, Disabled };

// A new QPixmap has undefined contents, so it is filled before painting; corners that are not
// painted stay transparent.
QPixmap blank(int w, int h)
{
    QPixmap pm(w, h);
    pm.fill(Qt::transparent);
    return pm;
}

// Draws one cell with its left edge at x. The half-pixel offset centres the one-pixel border on
// whole pixels, so it stays sharp under antialiasing and covers columns x to x + 17.
void drawCommandCell(QPainter &p, int x, int cell)
{
    // cell: 0 normal, 1 pressed, 2 disabled, 3 hot, 4 default
    const QRectF r(x + 0.5, 0.5, kCommandCellWidth - 1, kCommandCellHeight - 1);
    QLinearGradient face(0, 0, 0, kCommandCellHeight);
    switch (cell) {
    case 1:
        face.setColorAt(0, QColor(0xE3, 0xE2, 0xDA));
        face.setColorAt(1, QColor(0xF2, 0xF1, 0xEC));
        break;
    case 2:
        face.setColorAt(0, QColor(0xF5, 0xF4, 0xEA));
        face.setColorAt(1, QColor(0xF5, 0xF4, 0xEA));
        break;
    // Hot and default use the normal face too; only the rings drawn below tell them apart.
    default:
        face.setColorAt(0, QColor(0xFF, 0xFF, 0xFF));
        face.setColorAt(0.85, QColor(0xEC, 0xEB, 0xE6));
        face.setColorAt(1, QColor(0xD6, 0xD0, 0xC5));
        break;
    }
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(QPen(cell == 2 ? QColor(0xC9, 0xC7, 0xBA) : QColor(0x00, 0x3C, 0x74), 1));
    p.setBrush(face);
    p.drawRoundedRect(r, 2.5, 2.5);
    // The rings use whole-number coordinates and need antialiasing off to stay crisp. An
    // unsmoothed outline reaches one pixel past its width: the outer ring covers x + 1 to x + 16,
    // just inside the border.
    p.setRenderHint(QPainter::Antialiasing, false);
    if (cell == 3 || cell == 4) {
        // hot: orange inner ring; default: blue inner ring
        const QColor outer = cell == 3 ? QColor(0xF8, 0xB3, 0x30) : QColor(0x69, 0x8C, 0xF0);
        const QColor inner = cell == 3 ? QColor(0xFF, 0xE0, 0x9A) : QColor(0xCE, 0xE7, 0xFF);
        p.setBrush(Qt::NoBrush);
        p.setPen(outer);
        p.drawRect(x + 1, 1, kCommandCellWidth - 3, kCommandCellHeight - 3);
        p.setPen(inner);
        p.drawRect(x + 2, 2, kCommandCellWidth - 5, kCommandCellHeight - 5);
    }
}

// Smoothing is left to the caller: checkBoxCell calls this before turning antialiasing on, which
// keeps the square's edges hard, while radioImage turns it on first for the circle.
void drawBoxFace(QPainter &p, const QRectF &r, Look look, bool round)
{
    QLinearGradient g(r.topLeft(), r.bottomRight());
    switch (look) {
    case Pressed:
        g.setColorAt(0, QColor(0xB0, 0xB0, 0xA7));
        g.setColorAt(1, QColor(0xE3, 0xE1, 0xD6));
        break;
    case Disabled:
        g.setColorAt(0, Qt::white);
        g.setColorAt(1, Qt::white);
        break;
    default:
        g.setColorAt(0, QColor(0xDC, 0xDC, 0xD7));
        g.setColorAt(1, Qt::white);
        break;
    }
    const QColor border = look == Disabled ? QColor(0xCA, 0xC8, 0xBB) : QColor(0x1C, 0x51, 0x80);
    p.setPen(QPen(border, 1));
    p.setBrush(g);
    if (round)
        p.drawEllipse(r);
    else
        p.drawRect(r);
    if (look == Hot) {
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(QColor(0xF8, 0xB3, 0x30), 1.5));
        // The ring is 1.5 wide, so an inset of 1.5 puts it between 0.75 and 2.25 from the border's
        // centre line, clear of the border's own half pixel.
        const QRectF in = r.adjusted(1.5, 1.5, -1.5, -1.5);
        if (round)
            p.drawEllipse(in);
        else
            p.drawRect(in);
    }
}

QColor markColour(Look look)
{
    return look == Disabled ? QColor(0xCA, 0xC8, 0xBB) : QColor(0x21, 0xA1, 0x21);
}

} // namespace

const QPixmap &dropButton(bool hot)
{
    static const std::array<QPixmap, 2> pics = [] {
        std::array<QPixmap, 2> out;
        for (int h = 0; h < 2; ++h) {
            QPixmap pm = blank(13, 14);
            QPainter p(&pm);
            QLinearGradient g(0, 0, 0, 14);
            g.setColorAt(0, h ? QColor(0xEE, 0xF3, 0xFF) : QColor(0xDA, 0xE6, 0xFE));
            g.setColorAt(1, h ? QColor(0xCF, 0xDE, 0xFD) : QColor(0xB4, 0xCA, 0xF8));
            p.setPen(h ? QColor(0xC3, 0xD3, 0xFD) : QColor(0xA9, 0xBF, 0xEE));
            p.setBrush(g);
            // The outline adds a pixel each way, so 12 x 13 fills the 13 x 14 picture exactly.
            p.drawRect(0, 0, 12, 13);
            p.setRenderHint(QPainter::Antialiasing, true);
            p.setPen(QPen(QColor(0x4D, 0x61, 0x85), 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            p.drawPolyline(QPolygonF({QPointF(3.5, 5.5), QPointF(6.5, 8.5), QPointF(9.5, 5.5)}));
            out[size_t(h)] = pm;
        }
        return out;
    }();
    return pics[hot ? 1 : 0];
}

const QPixmap &commandStrip()
{
    static const QPixmap strip = [] {
        QPixmap pm = blank(5 * kCommandCellWidth, kCommandCellHeight);
        QPainter p(&pm);
        // c is both the cell's place in the strip and the look drawCommandCell paints, so the two
        // must keep the same order; the hot cell, 3, starts at x 54.
        for (int c = 0; c < 5; ++c)
            drawCommandCell(p, c * kCommandCellWidth, c);
        return pm;
    }();
    return strip;
}

const QPixmap &checkBoxCell(int index)
{
    static const std::array<QPixmap, 12> cells = [] {
        std::array<QPixmap, 12> out;
        for (int i = 0; i < 12; ++i) {
            // Index 6 splits into value 1 and look 2: checked and pressed.
            const int value = i / 4;
            const Look look = Look(i % 4);
            QPixmap pm = blank(16, 16);
            QPainter p(&pm);
            drawBoxFace(p, QRectF(1.5, 1.5, 12, 12), look, false);
            p.setRenderHint(QPainter::Antialiasing, true);
            if (value == 1) {
                p.setPen(QPen(markColour(look), 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
                p.drawPolyline(QPolygonF({QPointF(4.5, 7.5), QPointF(6.5, 9.8), QPointF(10.8, 5)}));
            } else if (value == 2) {
                // The mixed mark is a filled square without an outline, which would widen it.
                p.setPen(Qt::NoPen);
                p.setBrush(markColour(look));
                p.drawRect(QRectF(4.5, 4.5, 6, 6));
            }
            out[size_t(i)] = pm;
        }
        return out;
    }();
    // An index out of range is clamped, not refused: -1 gives cell 0 and 12 gives cell 11.
    return cells[size_t(qBound(0, index, 11))];
}

const QPixmap &radioImage(int index)
{
    static const std::array<QPixmap, 8> images = [] {
        std::array<QPixmap, 8> out;
        for (int i = 0; i < 8; ++i) {
            const Look look = Look(i % 4);
            QPixmap pm = blank(13, 13);
            QPainter p(&pm);
            p.setRenderHint(QPainter::Antialiasing, true);
            drawBoxFace(p, QRectF(0.5, 0.5, 12, 12), look, true);
            // Indexes 4 to 7 are the chosen button: 5 is look 1, hot, with the dot.
            if (i >= 4) {
                // The gradient's centre lies half a pixel up and left of the dot's, which puts the
                // highlight off centre.
                QRadialGradient dot(QPointF(6, 6), 3.2);
                dot.setColorAt(0, look == Disabled ? QColor(0xDD, 0xDB, 0xD0) : QColor(0x5B, 0xD0, 0x5B));
                dot.setColorAt(1, markColour(look));
                p.setPen(Qt::NoPen);
                p.setBrush(dot);
                p.drawEllipse(QPointF(6.5, 6.5), 3, 3);
            }
            out[size_t(i)] = pm;
        }
        return out;
    }();
    // Clamped as in checkBoxCell, here to 0 to 7.
    return images[size_t(qBound(0, index, 7))];
}

} // namespace vt::controls::art
