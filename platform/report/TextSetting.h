#pragma once
// Texts are set once, at one resolution whatever the device: the engine
// sizes each box by these lines, and every painter (screen, printer, PDF,
// picture) draws the very same lines scaled to its own resolution. A text
// that fits its box in the engine fits it on a printer of any resolution.
#include "platform/report/Layout.h"

#include <QFont>
#include <QPointF>
#include <QString>
#include <QTextLayout>
#include <memory>

class QPainter;

namespace vt::report {

// The resolution texts are set at, and its pixels in a millimetre.
inline constexpr double kSettingDpi = 600;
inline constexpr double kSettingPxPerMm = kSettingDpi / 25.4;

// The font a control's text is set in, at a size in points.
QFont settingFont(const ControlFont &cf, double size);

// A text set for a box: wrapped between words (anywhere in a word longer
// than the line), or, unwrapped, one line for each of its own lines.
class SetText {
public:
    SetText(const QString &text, const QFont &font, double widthMm, bool wrap, Qt::Alignment align = Qt::AlignLeft);
    SetText(const SetText &) = delete;
    SetText &operator=(const SetText &) = delete;

    int lineCount() const { return m_layout.lineCount(); }
    // Millimetres from the first line's top.
    double lineTop(int i) const;
    double lineBottom(int i) const;
    // The line's characters in the text.
    int lineStart(int i) const { return m_layout.lineAt(i).textStart(); }
    int lineLength(int i) const { return m_layout.lineAt(i).textLength(); }
    double height() const { return lineCount() ? lineBottom(lineCount() - 1) : 0; }
    // The widest line as set, in millimetres.
    double naturalWidth() const;

    // Draws the lines with the first one's top-left corner at topLeft (mm),
    // on a painter mapping a millimetre to pxPerMm device pixels.
    void draw(QPainter &painter, QPointF topLeft, double pxPerMm) const;
    // The same for count lines from line first on.
    void drawLines(QPainter &painter, QPointF topLeft, double pxPerMm, int first, int count) const;
    // The same on a painter already scaled to the setting's pixels: many
    // texts drawn under one transform, none changing it (a PDF writes out
    // every change of transform).
    void drawLinesSet(QPainter &painter, QPointF topLeft, int first, int count) const;

private:
    QTextLayout m_layout;
};

// Lines of a text as the engine set them when it measured the text's box,
// kept for every painter to draw: a page drawn at any resolution, or drawn
// again, costs no second setting. A text cut over two pages keeps one
// setting, each part its own lines of it.
struct SetLines {
    std::shared_ptr<const SetText> set;
    int first = 0;
    int count = 0;

    static SetLines all(std::shared_ptr<const SetText> set)
    {
        const int n = set ? set->lineCount() : 0;
        return {std::move(set), 0, n};
    }
    bool isNull() const { return !set; }
    double height() const { return count > 0 ? set->lineBottom(first + count - 1) - set->lineTop(first) : 0; }
    void draw(QPainter &painter, QPointF topLeft, double pxPerMm) const
    {
        if (set && count > 0)
            set->drawLines(painter, topLeft, pxPerMm, first, count);
    }
    // On a painter scaled to the setting's pixels (SetText::drawLinesSet).
    void drawSet(QPainter &painter, QPointF topLeft) const
    {
        if (set && count > 0)
            set->drawLinesSet(painter, topLeft, first, count);
    }
};

} // namespace vt::report
