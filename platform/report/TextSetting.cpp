#include "platform/report/TextSetting.h"

#include <QFontMetricsF>
#include <cmath>
#include <limits>
#include <QImage>
#include <QPaintEngine>
#include <QPainter>
#include <QGlyphRun>
#include <QTextLayout>
#include <QTextOption>
#include <vector>

namespace vt::report {

namespace {

constexpr double kPxPerMm = kSettingPxPerMm;

// The device texts are set on: a page of the setting resolution.
QPaintDevice *settingDevice()
{
    static QImage device = [] {
        QImage d(1, 1, QImage::Format_Mono);
        d.setDotsPerMeterX(int(kSettingDpi / 0.0254 + 0.5));
        d.setDotsPerMeterY(int(kSettingDpi / 0.0254 + 0.5));
        return d;
    }();
    return &device;
}

// The space between two lines of a font as set: read once a font, as a
// run sets thousands of texts in a handful of fonts (a run's fonts are the
// same objects, found at once).
double settingLeading(const QFont &font)
{
    thread_local std::vector<std::pair<QFont, double>> known;
    for (const auto &k : known)
        if (k.first == font)
            return k.second;
    if (known.size() >= 64)
        known.clear();
    const double leading = QFontMetricsF(font, settingDevice()).leading();
    known.emplace_back(font, leading);
    return leading;
}

// A layout's figure (a QFixed, 64ths of a pixel) as kept.
qint32 fixed(qreal v) { return qint32(std::lround(v * 64)); }

// The font of a glyph run, one shared for every run in the same face and
// size: a run's own font is a copy of its own.
QRawFont keptFont(const QRawFont &font)
{
    thread_local std::vector<QRawFont> kept;
    for (const QRawFont &k : kept)
        if (k == font)
            return k;
    // A bound on what is held: a run sets texts in a handful of fonts.
    if (kept.size() >= 64)
        kept.clear();
    kept.push_back(font);
    return font;
}

QString shownText(QString text)
{
    text.replace(QLatin1Char('\n'), QChar::LineSeparator);
    return text;
}

// What separates the items of a list written without blanks (bills, codes).
bool isSeparator(QChar c)
{
    switch (c.unicode()) {
    case u',': case u';': case u'/': case u'|': case u'\\': case 0x3001: case 0xFF0C: case 0xFF1B:
        return true;
    default:
        return false;
    }
}

// A character of a Latin word or a number, where no line may break.
bool isWordCharacter(QChar c)
{
    return !c.isSpace() && c.unicode() < 0x2E80 && !isSeparator(c) && c != QChar::LineSeparator;
}

// A line that ends inside a word longer than the line (a list of bills
// written without blanks) ends after the word's last separator on it
// instead, so no number is cut; -1 when it ends well already.
int separatorEnd(const QString &text, int start, int length)
{
    const int end = start + length;
    if (length <= 0 || end >= text.size() || !isWordCharacter(text[end - 1]) || !isWordCharacter(text[end]))
        return -1;
    for (int k = end - 1; k > start; --k) {
        if (isSeparator(text[k]))
            return k + 1;
        if (!isWordCharacter(text[k]))
            break;
    }
    return -1;
}

} // namespace

QFont settingFont(const ControlFont &cf, double size)
{
    QFont f(cf.family);
    f.setPointSizeF(size);
    f.setBold(cf.bold);
    f.setItalic(cf.italic);
    f.setUnderline(cf.underline);
    f.setStrikeOut(cf.strikeOut);
    // Shaping Latin runs swaps the CJK fonts' digits for glyphs outside
    // their character map, which a PDF cannot map back to text: keep the
    // mapped glyphs (scripts that need shaping still get it).
    f.setStyleStrategy(QFont::PreferNoShaping);
    return f;
}

SetText::Ptr SetText::make(const QString &text, const QFont &font, double widthMm, bool wrap, Qt::Alignment align)
{
    return make(text, font, widthMm, wrap, align, std::numeric_limits<double>::infinity());
}

SetText::Ptr SetText::tryOneLine(const QString &text, const QFont &font, double widthMm, Qt::Alignment align, double fitMm)
{
    return make(text, font, widthMm, false, align, fitMm);
}

SetText::Ptr SetText::make(const QString &text, const QFont &font, double widthMm, bool wrap, Qt::Alignment align,
                           double fitMm)
{
    QTextLayout layout(shownText(text), font, settingDevice());
    QTextOption option(align & Qt::AlignHorizontal_Mask);
    option.setWrapMode(wrap ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);
    layout.setTextOption(option);
    const double leading = settingLeading(font);
    double y = 0;
    layout.beginLayout();
    const QString shown = layout.text();
    const double width = qMax(0.0, widthMm) * kPxPerMm;
    for (QTextLine l = layout.createLine(); l.isValid(); l = layout.createLine()) {
        l.setLineWidth(width);
        if (wrap)
            if (const int end = separatorEnd(shown, l.textStart(), l.textLength()); end > 0)
                l.setNumColumns(end - l.textStart(), width);
        if (l.lineNumber() > 0)
            y += leading;
        l.setPosition(QPointF(0, y));
        y += l.height();
    }
    layout.endLayout();

    // Keep the lines and their glyphs as placed, in one block; the layout goes.
    // An item counts a text's lines in 16 bits: lines past 65,535 are not kept.
    int lineCount = qMin(layout.lineCount(), 0xFFFF);
    // Measured as naturalWidth() measures.
    qint32 natural = 0;
    for (int i = 0; i < lineCount; ++i)
        natural = qMax(natural, fixed(layout.lineAt(i).naturalTextWidth()));
    const bool measureOnly = natural / 64.0 / kPxPerMm > fitMm;
    QVarLengthArray<QList<QGlyphRun>, 4> runs(lineCount);
    qsizetype glyphCount = 0, runCount = 0;
    bool wide = false;
    for (int i = 0; i < lineCount && !measureOnly; ++i) {
        runs[i] = layout.lineAt(i).glyphRuns();
        qsizetype lineGlyphs = 0, lineRuns = 0;
        for (const QGlyphRun &r : std::as_const(runs[i])) {
            const QList<QPointF> positions = r.positions();
            lineGlyphs += positions.size();
            lineRuns += 1;
            for (qsizetype n = 1; n < positions.size(); ++n)
                lineRuns += float(positions[n].y()) != float(positions[n - 1].y());
            for (const quint32 index : r.glyphIndexes())
                wide = wide || index > 0xFFFF;
        }
        // A run counts its glyphs in 24 bits: lines past 16 million glyphs are not kept.
        if (glyphCount + lineGlyphs > 0xFFFFFF) {
            lineCount = i;
            break;
        }
        glyphCount += lineGlyphs;
        runCount += lineRuns;
    }
    static_assert(sizeof(SetText) % alignof(Run) == 0 && sizeof(Run) % alignof(Line) == 0
                  && sizeof(Line) % alignof(float) == 0 && alignof(float) % alignof(quint32) == 0);
    void *block = ::operator new(sizeof(SetText) + size_t(runCount) * sizeof(Run) + size_t(lineCount) * sizeof(Line)
                                 + size_t(glyphCount) * (sizeof(float) + (wide ? sizeof(quint32) : sizeof(quint16))));
    SetText *set = new (block) SetText(quint32(lineCount), quint32(runCount), quint32(glyphCount), wide, shown, font);
    set->m_width = fixed(width);
    set->m_align = quint16(align & Qt::AlignHorizontal_Mask);
    set->m_wrap = wrap;
    Line *lines = set->lines();
    float *glyphX = set->glyphX();
    quint16 *index16 = set->glyphIndex16();
    quint32 *index32 = set->glyphIndex32();
    Run *kept = set->runs();
    quint32 g = 0, k = 0;
    for (int i = 0; i < lineCount; ++i) {
        const QTextLine l = layout.lineAt(i);
        for (const QGlyphRun &r : std::as_const(runs[i])) {
            const QList<quint32> indexes = r.glyphIndexes();
            const QList<QPointF> positions = r.positions();
            const QRawFont runFont = keptFont(r.rawFont());
            const quint32 flags = quint32(r.flags().toInt());
            float baseline = positions.isEmpty() ? 0 : float(positions[0].y());
            for (qsizetype n = 0; n < indexes.size(); ++n) {
                if (float(positions[n].y()) != baseline) {
                    new (&kept[k++]) Run{runFont, g, flags, baseline};
                    baseline = float(positions[n].y());
                }
                glyphX[g] = float(positions[n].x());
                if (wide)
                    index32[g] = indexes[n];
                else
                    index16[g] = quint16(indexes[n]);
                ++g;
            }
            new (&kept[k++]) Run{runFont, g, flags, baseline};
            set->m_decorated = set->m_decorated || r.overline() || r.underline() || r.strikeOut();
        }
        new (&lines[i]) Line{fixed(l.y()), fixed(l.height()), fixed(l.naturalTextWidth()), l.textStart(), l.textLength(), k};
    }
    return Ptr(set);
}

bool SetText::isSettingOf(const QString &text, const QFont &font, double widthMm, bool wrap, Qt::Alignment align) const
{
    if (m_wrap != wrap || m_align != quint16(align & Qt::AlignHorizontal_Mask)
        || m_width != fixed(qMax(0.0, widthMm) * kPxPerMm) || m_text.size() != text.size())
        return false;
    // The text as laid out: its line ends are the layout's line separators.
    for (qsizetype i = 0; i < text.size(); ++i)
        if (m_text[i] != (text[i] == QLatin1Char('\n') ? QChar(QChar::LineSeparator) : text[i]))
            return false;
    return m_font == font;
}

SetText::~SetText()
{
    Run *r = runs();
    for (quint32 i = 0; i < m_runs; ++i)
        r[i].~Run();
}

double SetText::lineTop(int i) const { return lines()[i].y / 64.0 / kPxPerMm; }

double SetText::lineBottom(int i) const { return (lines()[i].y + lines()[i].height) / 64.0 / kPxPerMm; }

double SetText::naturalWidth() const
{
    qint32 w = 0;
    for (quint32 i = 0; i < m_lines; ++i)
        w = qMax(w, lines()[i].width);
    return w / 64.0 / kPxPerMm;
}

// The glyphs of count lines from line first on, with the text's top-left
// at `at` on a painter in the setting's pixels.
void SetText::drawRange(QPainter &painter, QPointF at, int first, int count) const
{
    const int last = qMin(first + count, lineCount());
    if (first < 0 || first >= last)
        return;
    const QPaintEngine *engine = painter.paintEngine();
    if (m_decorated || !engine || (engine->type() != QPaintEngine::Raster && engine->type() != QPaintEngine::Pdf)) {
        layOutAgain(painter, at, first, last);
        return;
    }
    QVarLengthArray<quint32, 64> indexes;
    QVarLengthArray<QPointF, 64> positions;
    QGlyphRun run;
    const Line *line = lines();
    const Run *run0 = runs();
    const float *glyphX0 = glyphX();
    const quint16 *index16 = glyphIndex16();
    const quint32 *index32 = glyphIndex32();
    const quint32 runEnd = line[last - 1].runEnd;
    for (quint32 r = first > 0 ? line[first - 1].runEnd : 0; r < runEnd; ++r) {
        const quint32 from = r > 0 ? run0[r - 1].glyphEnd : 0, to = run0[r].glyphEnd;
        if (to == from)
            continue;
        const qsizetype n = qsizetype(to - from);
        indexes.resize(n);
        positions.resize(n);
        const qreal y = run0[r].y;
        for (qsizetype k = 0; k < n; ++k) {
            const quint32 g = from + quint32(k);
            indexes[k] = m_wideIndexes ? index32[g] : index16[g];
            positions[k] = QPointF(glyphX0[g], y);
        }
        run.setRawFont(run0[r].font);
        run.setFlags(QGlyphRun::GlyphRunFlags::fromInt(int(run0[r].flags)));
        run.setRawData(indexes.constData(), positions.constData(), int(n));
        painter.drawGlyphRun(at, run);
    }
}

// The kept lines laid out again as they stood (each its own characters,
// at its own height, in the box's width and alignment) and drawn by the
// layout: its decorations are the layout's own, and an engine reading
// characters gets them.
void SetText::layOutAgain(QPainter &painter, QPointF at, int first, int last) const
{
    QTextLayout layout(m_text, m_font, settingDevice());
    QTextOption option{Qt::Alignment(m_align)};
    // Wrapping as set: a line then ends after its own characters.
    option.setWrapMode(m_wrap ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    for (int i = 0; i < last; ++i) {
        QTextLine l = layout.createLine();
        if (!l.isValid())
            break;
        l.setNumColumns(lines()[i].length, m_width / 64.0);
        l.setPosition(QPointF(0, lines()[i].y / 64.0));
    }
    layout.endLayout();
    for (int i = first; i < last && i < layout.lineCount(); ++i)
        layout.lineAt(i).draw(&painter, at);
}

void SetText::draw(QPainter &painter, QPointF topLeft, double pxPerMm) const
{
    drawLines(painter, topLeft, pxPerMm, 0, lineCount());
}

void SetText::drawLinesSet(QPainter &painter, QPointF topLeft, int first, int count) const
{
    // On the layout's own grid (a 64th of a pixel, as its lines stand), so
    // lines drawn from a later one land where a setting of those lines alone
    // puts them, to the bit.
    const QPointF at(std::round(topLeft.x() * kPxPerMm * 64) / 64, std::round(topLeft.y() * kPxPerMm * 64) / 64);
    const double shift = first > 0 && first < lineCount() ? lines()[first].y / 64.0 : 0;
    drawRange(painter, at - QPointF(0, shift), first, count);
}

void SetText::drawLines(QPainter &painter, QPointF topLeft, double pxPerMm, int first, int count) const
{
    painter.save();
    painter.translate(topLeft * pxPerMm);
    painter.scale(pxPerMm / kPxPerMm, pxPerMm / kPxPerMm);
    const double shift = first > 0 && first < lineCount() ? lines()[first].y / 64.0 : 0;
    drawRange(painter, QPointF(0, -shift), first, count);
    painter.restore();
}

} // namespace vt::report
