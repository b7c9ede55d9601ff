#include "platform/report/TextSetting.h"

#include <QFontMetricsF>
#include <QHash>
#include <cmath>
#include <QImage>
#include <QPainter>
#include <QTextOption>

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
// run sets thousands of texts in a handful of fonts.
double settingLeading(const QFont &font)
{
    thread_local QHash<QFont, double> known;
    const auto it = known.constFind(font);
    if (it != known.cend())
        return *it;
    const double leading = settingLeading(font);
    known.insert(font, leading);
    return leading;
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

SetText::SetText(const QString &text, const QFont &font, double widthMm, bool wrap, Qt::Alignment align)
    : m_layout(shownText(text), font, settingDevice())
{
    QTextOption option(align & Qt::AlignHorizontal_Mask);
    option.setWrapMode(wrap ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);
    m_layout.setTextOption(option);
    const double leading = QFontMetricsF(font, settingDevice()).leading();
    double y = 0;
    m_layout.beginLayout();
    const QString shown = m_layout.text();
    const double width = qMax(0.0, widthMm) * kPxPerMm;
    for (QTextLine l = m_layout.createLine(); l.isValid(); l = m_layout.createLine()) {
        l.setLineWidth(width);
        if (wrap)
            if (const int end = separatorEnd(shown, l.textStart(), l.textLength()); end > 0)
                l.setNumColumns(end - l.textStart(), width);
        if (l.lineNumber() > 0)
            y += leading;
        l.setPosition(QPointF(0, y));
        y += l.height();
    }
    m_layout.endLayout();
}

double SetText::lineTop(int i) const { return m_layout.lineAt(i).y() / kPxPerMm; }

double SetText::lineBottom(int i) const
{
    const QTextLine l = m_layout.lineAt(i);
    return (l.y() + l.height()) / kPxPerMm;
}

double SetText::naturalWidth() const
{
    double w = 0;
    for (int i = 0; i < m_layout.lineCount(); ++i)
        w = qMax(w, m_layout.lineAt(i).naturalTextWidth());
    return w / kPxPerMm;
}

void SetText::draw(QPainter &painter, QPointF topLeft, double pxPerMm) const
{
    painter.save();
    painter.translate(topLeft * pxPerMm);
    painter.scale(pxPerMm / kPxPerMm, pxPerMm / kPxPerMm);
    m_layout.draw(&painter, QPointF(0, 0));
    painter.restore();
}

void SetText::drawLinesSet(QPainter &painter, QPointF topLeft, int first, int count) const
{
    // On the layout's own grid (a 64th of a pixel, as its lines stand), so
    // lines drawn from a later one land where a setting of those lines alone
    // puts them, to the bit.
    const QPointF at(std::round(topLeft.x() * kPxPerMm * 64) / 64, std::round(topLeft.y() * kPxPerMm * 64) / 64);
    if (first == 0 && count == lineCount()) {
        m_layout.draw(&painter, at);
        return;
    }
    const double shift = first < lineCount() ? m_layout.lineAt(first).y() : 0;
    for (int i = first; i < first + count && i < lineCount(); ++i)
        m_layout.lineAt(i).draw(&painter, at - QPointF(0, shift));
}

void SetText::drawLines(QPainter &painter, QPointF topLeft, double pxPerMm, int first, int count) const
{
    if (first == 0 && count == lineCount()) {
        draw(painter, topLeft, pxPerMm);
        return;
    }
    painter.save();
    painter.translate(topLeft * pxPerMm);
    painter.scale(pxPerMm / kPxPerMm, pxPerMm / kPxPerMm);
    const double shift = first < lineCount() ? m_layout.lineAt(first).y() : 0;
    for (int i = first; i < first + count && i < lineCount(); ++i)
        m_layout.lineAt(i).draw(&painter, QPointF(0, -shift));
    painter.restore();
}

} // namespace vt::report
