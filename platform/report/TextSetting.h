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

class QPainter;

namespace vt::report {

// The resolution texts are set at.
inline constexpr double kSettingDpi = 600;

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

private:
    QTextLayout m_layout;
};

} // namespace vt::report
