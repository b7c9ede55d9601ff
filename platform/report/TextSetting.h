#pragma once
// Texts are set once, at one resolution whatever the device: the engine
// sizes each box by these lines, and every painter (screen, printer, PDF,
// picture) draws the very same lines scaled to its own resolution. A text
// that fits its box in the engine fits it on a printer of any resolution.
#include "platform/report/Layout.h"

#include <QFont>
#include <QPointF>
#include <QString>
#include <QRawFont>
#include <QSharedData>

class QPainter;

namespace vt::report {

// The resolution texts are set at, and its pixels in a millimetre.
inline constexpr double kSettingDpi = 600;
inline constexpr double kSettingPxPerMm = kSettingDpi / 25.4;

// The font a control's text is set in, at a size in points.
QFont settingFont(const ControlFont &cf, double size);

// A text set for a box: wrapped between words (anywhere in a word longer
// than the line), or, unwrapped, one line for each of its own lines.
// What is kept is its lines and their glyphs where the layout placed them,
// in one block, not the layout itself: a run keeps a setting for each of
// thousands of texts, and a layout holds all of its shaping. Screens and PDF
// (printers too) draw the glyphs; a paint engine that reads characters
// rather than glyphs, and an underlined or struck-out text, get the kept
// lines laid out again, each where it stood.
class SetText : public QSharedData {
public:
    using Ptr = QExplicitlySharedDataPointer<const SetText>;
    static Ptr make(const QString &text, const QFont &font, double widthMm, bool wrap, Qt::Alignment align = Qt::AlignLeft);
    // The same for a text tried on one line to see whether it fits: set
    // wider than fitMm it is only measured (its lines, no glyphs: nothing
    // draws a try that did not fit, and the engine tries every text that
    // wraps on one line first).
    static Ptr tryOneLine(const QString &text, const QFont &font, double widthMm, Qt::Alignment align, double fitMm);
    SetText(const SetText &) = delete;
    SetText &operator=(const SetText &) = delete;
    ~SetText();
    static void operator delete(void *p) { ::operator delete(p); }

    // Whether this is the setting make() gives for these arguments (a run
    // finds its settings by a hash of them, and checks here).
    bool isSettingOf(const QString &text, const QFont &font, double widthMm, bool wrap, Qt::Alignment align) const;

    // The text as laid out (its own line ends made line separators): an
    // item showing that text shares it.
    const QString &text() const { return m_text; }
    int lineCount() const { return int(m_lines); }
    // Millimetres from the first line's top.
    double lineTop(int i) const;
    double lineBottom(int i) const;
    // The line's characters in the text.
    int lineStart(int i) const { return lines()[i].start; }
    int lineLength(int i) const { return lines()[i].length; }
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
    // Measures in the layout's own 64ths of a pixel, so they are its figures.
    struct Line {
        qint32 y = 0, height = 0, width = 0;
        qint32 start = 0, length = 0;
        quint32 runEnd = 0; // its runs end before this one
    };
    // A run's glyphs share its font and its baseline (a layout's run whose
    // glyphs stand at more than one height is kept as a run per height):
    // a glyph keeps only its index and its place along the line.
    struct Run {
        QRawFont font;
        quint32 glyphEnd : 24 = 0; // its glyphs end before this one
        quint32 flags : 8 = 0;     // QGlyphRun::GlyphRunFlags
        float y = 0;               // the glyphs' baseline, pixels from the text's top
    };
    SetText(quint32 lines, quint32 runs, quint32 glyphs, bool wideIndexes, const QString &text, const QFont &font)
        : m_lines(lines), m_runs(runs), m_glyphs(glyphs), m_wideIndexes(wideIndexes), m_text(text), m_font(font)
    {
    }
    // The block after this header: runs, lines, then each glyph's place
    // (pixels from the text's left) and its index, in 16 bits where every
    // index of the text fits them (a font holds at most 65,535 glyphs).
    Run *runs() const { return reinterpret_cast<Run *>(const_cast<char *>(reinterpret_cast<const char *>(this)) + sizeof(SetText)); }
    Line *lines() const { return reinterpret_cast<Line *>(runs() + m_runs); }
    float *glyphX() const { return reinterpret_cast<float *>(lines() + m_lines); }
    quint16 *glyphIndex16() const { return reinterpret_cast<quint16 *>(glyphX() + m_glyphs); }
    quint32 *glyphIndex32() const { return reinterpret_cast<quint32 *>(glyphX() + m_glyphs); }
    void drawRange(QPainter &painter, QPointF at, int first, int count) const;
    void layOutAgain(QPainter &painter, QPointF at, int first, int last) const;

    static Ptr make(const QString &text, const QFont &font, double widthMm, bool wrap, Qt::Alignment align, double fitMm);

    quint32 m_lines = 0, m_runs = 0, m_glyphs = 0;
    qint32 m_width = 0;     // the box, 64ths of a pixel
    quint16 m_align = 0;    // horizontal
    bool m_wrap = false;
    bool m_decorated = false;
    bool m_wideIndexes = false;
    QString m_text;         // as laid out (shares the item's text)
    QFont m_font;
};

// Lines of a text as the engine set them when it measured the text's box,
// kept for every painter to draw: a page drawn at any resolution, or drawn
// again, costs no second setting. A text cut over two pages keeps one
// setting, each part its own lines of it.
struct SetLines {
    SetText::Ptr set;
    // Lines from first on, counted in 16 bits: an item keeps its record
    // number in the room these leave after them (a setting keeps no more
    // than 65,535 lines of a text, some 200 metres of paper).
    quint16 first = 0;
    quint16 count = 0;

    static SetLines all(SetText::Ptr set)
    {
        const int n = set ? qMin(set->lineCount(), 0xFFFF) : 0;
        return {std::move(set), 0, quint16(n)};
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
