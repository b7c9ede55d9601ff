#include "platform/report/PagePainter.h"

#include <QDir>
#include <QFile>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>

namespace vt::report {

namespace {

std::vector<QFont> documentFonts(const Document &doc, double fontScale)
{
    std::vector<QFont> fonts;
    fonts.reserve(doc.fonts.size());
    for (const ControlFont &cf : doc.fonts) {
        QFont f(cf.family);
        f.setPointSizeF(cf.size * fontScale);
        f.setBold(cf.bold);
        f.setItalic(cf.italic);
        f.setUnderline(cf.underline);
        f.setStrikeOut(cf.strikeOut);
        // Shaping Latin runs swaps the CJK fonts' digits for glyphs outside
        // their character map, which a PDF cannot map back to text: keep
        // the mapped glyphs (scripts that need shaping still get it).
        f.setStyleStrategy(QFont::PreferNoShaping);
        fonts.push_back(f);
    }
    return fonts;
}

void paintItems(QPainter &p, const Document &doc, int page, double s, const std::vector<QFont> &fonts,
                const QString &highlight)
{
    const auto scaled = [s](const QRectF &r) { return QRectF(r.x() * s, r.y() * s, r.width() * s, r.height() * s); };
    int currentFont = -1;
    QRgb currentPen = 0;
    bool penSet = false;
    for (const PageItem &it : doc.pages[size_t(page)].items) {
        switch (it.kind) {
        case PageItem::Fill:
            p.fillRect(scaled(it.rect), QColor::fromRgba(it.color));
            break;
        case PageItem::Line:
        case PageItem::Box: {
            QPen pen(QColor::fromRgba(it.color));
            pen.setWidthF(qMax(1.0, it.lineWidth * s));
            p.setPen(pen);
            penSet = false;
            p.setBrush(Qt::NoBrush);
            if (it.kind == PageItem::Line)
                p.drawLine(QPointF(it.rect.left() * s, it.rect.top() * s), QPointF(it.rect.right() * s, it.rect.bottom() * s));
            else
                p.drawRect(scaled(it.rect));
            break;
        }
        case PageItem::Image: {
            if (it.image < 0 || it.image >= int(doc.images.size()))
                break;
            const QImage &img = doc.images[size_t(it.image)];
            const QRectF target = scaled(it.rect);
            if (it.text == QLatin1String("zoom")) {
                QSizeF sz = img.size();
                sz.scale(target.size(), Qt::KeepAspectRatio);
                p.drawImage(QRectF(target.topLeft(), sz), img);
            } else if (it.text == QLatin1String("clip")) {
                p.save();
                p.setClipRect(target);
                p.drawImage(target.topLeft(), img);
                p.restore();
            } else {
                p.drawImage(target, img);
            }
            break;
        }
        case PageItem::Text: {
            if (it.font != currentFont && it.font < fonts.size()) {
                p.setFont(fonts[it.font]);
                currentFont = it.font;
            }
            const QString text = doc.itemText(it);
            const QRectF r = scaled(it.rect);
            if (!highlight.isEmpty() && text.contains(highlight, Qt::CaseInsensitive))
                p.fillRect(r, QColor(255, 230, 0, 160));
            // Pen changes cost output in a PDF: only when the colour does.
            if (!penSet || currentPen != it.color) {
                p.setPen(QColor::fromRgba(it.color));
                currentPen = it.color;
                penSet = true;
            }
            int flags = it.align;
            if (it.flags & PageItem::WordWrap)
                flags |= Qt::TextWordWrap;
            p.drawText(r, flags, text);
            break;
        }
        }
    }
}

// A destination code of a ToUnicode map: a radical that shares its glyph
// with an ideograph (人 and the radical ⼈) becomes the ideograph, so the
// text read back is the text written. The code keeps its four digits.
void mendDestination(QByteArray &pdf, qsizetype at)
{
    bool ok = false;
    const uint code = pdf.mid(at, 4).toUInt(&ok, 16);
    if (!ok || code < 0x2E80 || code > 0x2FDF)
        return;
    const QString unified = QString(QChar(char16_t(code))).normalized(QString::NormalizationForm_KC);
    if (unified.size() != 1 || unified.at(0).unicode() == code)
        return;
    const QByteArray hex = QByteArray::number(unified.at(0).unicode(), 16).toUpper().rightJustified(4, '0');
    pdf.replace(at, 4, hex);
}

// The font writer maps each glyph back to the lowest code that shows it;
// for CJK fonts that is often a Kangxi radical. Rewrites those codes in the
// maps of a written PDF, in place, so no offset changes.
bool mendPdfTextMaps(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    QByteArray pdf = f.readAll();
    f.close();
    bool changed = false;
    for (const char *kind : {"bfrange", "bfchar"}) {
        const QByteArray begin = QByteArray("begin") + kind, end = QByteArray("end") + kind;
        for (qsizetype from = pdf.indexOf(begin); from >= 0; from = pdf.indexOf(begin, from)) {
            const qsizetype stop = pdf.indexOf(end, from);
            if (stop < 0)
                break;
            qsizetype line = pdf.indexOf('\n', from) + 1;
            while (line > 0 && line < stop) {
                const qsizetype eol = qMin(stop, pdf.indexOf('\n', line) < 0 ? stop : pdf.indexOf('\n', line));
                // The tokens of the line: <src> <dst> (bfchar), <lo> <hi> <dst> or
                // <lo> <hi> [<dst> ...] (bfrange).
                std::vector<qsizetype> tokens;
                for (qsizetype i = line; i < eol; ++i)
                    if (pdf[i] == '<')
                        tokens.push_back(i + 1);
                const bool isRange = kind[2] == 'r';
                const bool array = pdf.indexOf('[', line) >= 0 && pdf.indexOf('[', line) < eol;
                for (size_t t = 0; t < tokens.size(); ++t) {
                    const qsizetype close = pdf.indexOf('>', tokens[t]);
                    if (close - tokens[t] != 4)
                        continue; // destinations of more than one unit stay
                    const bool destination = isRange ? t >= 2 && (array || pdf.mid(tokens[0], 4) == pdf.mid(tokens[1], 4))
                                                     : t == 1;
                    if (!destination)
                        continue;
                    const QByteArray before = pdf.mid(tokens[t], 4);
                    mendDestination(pdf, tokens[t]);
                    changed = changed || pdf.mid(tokens[t], 4) != before;
                }
                line = eol + 1;
            }
            from = stop;
        }
    }
    if (!changed)
        return true;
    if (!f.open(QIODevice::WriteOnly))
        return false;
    return f.write(pdf) == pdf.size();
}

} // namespace

void paintPage(QPainter &painter, const Document &doc, int page, double pxPerMm, double fontScale, const QString &highlight)
{
    if (page < 0 || page >= doc.pageCount())
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    paintItems(painter, doc, page, pxPerMm, documentFonts(doc, fontScale), highlight);
    painter.restore();
}

bool printDocument(const Document &doc, QPrinter &printer, QString *error)
{
    if (doc.pageCount() == 0) {
        if (error)
            *error = QStringLiteral("报表没有页面");
        return false;
    }
    printer.setFullPage(true);
    printer.setPageSize(QPageSize(doc.pageSize, QPageSize::Millimeter));
    printer.setPageOrientation(QPageLayout::Portrait);
    int from = printer.fromPage() > 0 ? printer.fromPage() : 1;
    int to = printer.toPage() > 0 ? printer.toPage() : doc.pageCount();
    to = qMin(to, doc.pageCount());
    QPainter p;
    if (!p.begin(&printer)) {
        if (error)
            *error = QStringLiteral("无法开始打印");
        return false;
    }
    const double s = printer.logicalDpiX() / 25.4;
    const auto fonts = documentFonts(doc, 1.0);
    for (int i = from; i <= to; ++i) {
        if (i > from)
            printer.newPage();
        p.save();
        paintItems(p, doc, i - 1, s, fonts, QString());
        p.restore();
    }
    p.end();
    if (printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty())
        mendPdfTextMaps(printer.outputFileName());
    return true;
}

bool writePdf(const Document &doc, const QString &path, const QString &title, QString *error)
{
    QFile probe(path);
    if (!probe.open(QIODevice::WriteOnly)) {
        if (error)
            *error = QStringLiteral("无法写入文件：%1（%2）").arg(QDir::toNativeSeparators(path), probe.errorString());
        return false;
    }
    probe.close();
    QPdfWriter w(path);
    w.setTitle(title);
    w.setCreator(QStringLiteral("Vantorra"));
    w.setResolution(600);
    w.setPageSize(QPageSize(doc.pageSize, QPageSize::Millimeter));
    w.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
    QPainter p;
    if (!p.begin(&w)) {
        if (error)
            *error = QStringLiteral("无法写入文件：%1").arg(QDir::toNativeSeparators(path));
        return false;
    }
    const double s = w.logicalDpiX() / 25.4;
    const auto fonts = documentFonts(doc, 1.0);
    for (int i = 0; i < doc.pageCount(); ++i) {
        if (i > 0)
            w.newPage();
        paintItems(p, doc, i, s, fonts, QString());
    }
    p.end();
    if (!mendPdfTextMaps(path)) {
        if (error)
            *error = QStringLiteral("无法写入文件：%1").arg(QDir::toNativeSeparators(path));
        return false;
    }
    return true;
}

} // namespace vt::report
