/*
 * Draws the pages of a document through one routine, paintItems, which takes millimetres and a
 * scale, so that a view, a printer and a PDF differ only in painter and scale. Each entry point
 * builds the font list once per call and hands it down. For a PDF a second pass follows:
 * textMapRepairs works out which character codes the file will give back wrongly, and
 * mendPdfTextMaps patches them in the file. That pass reads the file from disk, so the painter
 * must have ended first.
 */
#include "platform/report/PagePainter.h"
#include "platform/ui/FileProblem.h"

#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QHash>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QRawFont>
#include <QSet>
#include <QTextOption>
#include <QTransform>

#include "platform/report/TextSetting.h"

namespace vt::report {

namespace {

// Keeps the order of doc.fonts, because the font number of an item indexes both lists.
std::vector<QFont> documentFonts(const Document &doc)
{
    std::vector<QFont> fonts;
    fonts.reserve(doc.fonts.size());
    for (const ControlFont &cf : doc.fonts)
        fonts.push_back(settingFont(cf, cf.size));
    return fonts;
}

// page counts from 0 and must exist, as the callers make sure; s is device pixels per millimetre.
// Items are painted in list order, so a later one covers an earlier one.
void paintItems(QPainter &p, const Document &doc, int page, double s, const std::vector<QFont> &fonts,
                const QString &highlight)
{
    const auto scaled = [s](const QRectF &r) { return QRectF(r.x() * s, r.y() * s, r.width() * s, r.height() * s); };
    QRgb currentPen = 0;
    bool penSet = false;
    // Texts are drawn in the setting's pixels: the painter takes that scale
    // once for a run of texts, not once a text, as a PDF writes out each
    // change of transform.
    const QTransform device = p.transform();
    // The setting's scale applies first and the painter's own transform after it, so an offset or
    // zoom the caller has set still holds for texts.
    const QTransform setting = QTransform::fromScale(s / kSettingPxPerMm, s / kSettingPxPerMm) * device;
    bool inSetting = false;
    // Everything but text is drawn with coordinates already multiplied by s; under the setting's
    // transform it would be scaled twice.
    const auto toDevice = [&] {
        if (inSetting) {
            p.setTransform(device);
            inSetting = false;
        }
    };
    for (const PageItem &it : doc.pages[size_t(page)].items) {
        if (it.kind != PageItem::Text)
            toDevice();
        switch (it.kind) {
        case PageItem::Fill:
            p.fillRect(scaled(it.rect), QColor::fromRgba(it.color));
            break;
        case PageItem::Line:
        case PageItem::Box: {
            QPen pen(QColor::fromRgba(it.color));
            // A line is never thinner than one device pixel: 0.2 mm at 3 pixels per mm would be
            // 0.6 and becomes 1, while at 600 dpi it is about 4.7.
            pen.setWidthF(qMax(1.0, it.lineWidth * s));
            p.setPen(pen);
            // The frame's pen has replaced the text pen, so the next text must set its colour
            // again even when it equals currentPen.
            penSet = false;
            p.setBrush(Qt::NoBrush);
            if (it.kind == PageItem::Line)
                p.drawLine(QPointF(it.rect.left() * s, it.rect.top() * s), QPointF(it.rect.right() * s, it.rect.bottom() * s));
            else
                p.drawRect(scaled(it.rect));
            break;
        }
        case PageItem::Image: {
            // An item without a picture has index -1 and draws nothing.
            if (it.image < 0 || it.image >= int(doc.images.size()))
                break;
            const QImage &img = doc.images[size_t(it.image)];
            const QRectF target = scaled(it.rect);
            // For a picture the text field carries the size mode. Zoom keeps the proportions and
            // stands at the top left: a square picture in a 40 by 20 box is drawn 20 by 20. Any
            // mode but zoom and clip stretches the picture to the box.
            if (it.text == QLatin1String("zoom")) {
                QSizeF sz = img.size();
                sz.scale(target.size(), Qt::KeepAspectRatio);
                p.drawImage(QRectF(target.topLeft(), sz), img);
            } else if (it.text == QLatin1String("clip")) {
                // Saved and restored so that the clip does not cut the items after this one.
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
            const QString text = doc.itemText(it);
            const QRectF r = scaled(it.rect);
            // A match anywhere in the text marks the whole box of the item. The mark is painted
            // before the text, and in device coordinates, since an earlier text may have left the
            // setting's transform on.
            if (!highlight.isEmpty() && text.contains(highlight, Qt::CaseInsensitive)) {
                toDevice();
                p.fillRect(r, QColor(255, 230, 0, 160));
            }
            // Pen changes cost output in a PDF: only when the colour does.
            if (!penSet || currentPen != it.color) {
                p.setPen(QColor::fromRgba(it.color));
                currentPen = it.color;
                penSet = true;
            }
            // The lines the engine set, scaled to this device: a printer
            // of any resolution breaks them where the engine did.
            SetLines set = it.lines;
            // An item without stored lines is set here, from its box width in millimetres and not
            // in device pixels, so the scale has no part in it. A font number outside the list
            // falls back to the default font.
            if (set.isNull())
                set = SetLines::all(SetText::make(text, it.font < fonts.size() ? fonts[it.font] : QFont(),
                                                                    it.rect.width(), it.flags & PageItem::WordWrap,
                                                                    Qt::Alignment(it.align)));
            double top = it.rect.top();
            if (it.align & Qt::AlignBottom)
                top = it.rect.bottom() - set.height();
            else if (it.align & Qt::AlignVCenter)
                top += (it.rect.height() - set.height()) / 2;
            if (!inSetting) {
                p.setTransform(setting);
                inSetting = true;
            }
            // The position goes in as millimetres, unlike the scaled rectangles above.
            set.drawSet(p, QPointF(it.rect.left(), top));
            break;
        }
        }
    }
    // The next call takes the painter's transform as its device transform; left on, the setting's
    // scale would multiply from page to page.
    toDevice();
}

// The font writer maps each glyph back to the lowest code the font shows
// it for; a CJK font shows many ideographs also for a radical (长 and ⻓,
// 人 and ⼈) or another lower code, so the text read back would not be the
// text written. For every character the document draws, the lower code the
// writer will pick, and the character it stands for.
QHash<ushort, ushort> textMapRepairs(const Document &doc)
{
    QHash<ushort, ushort> repairs;
    // One set per document font, since the glyph a character gets depends on the font.
    std::vector<QSet<char16_t>> drawn(doc.fonts.size());
    for (const Page &page : doc.pages)
        for (const PageItem &it : page.items) {
            if (it.kind != PageItem::Text || it.font >= doc.fonts.size())
                continue;
            // Codes below 0x80 are left alone, and surrogates are skipped because the repair table
            // holds single 16-bit codes.
            for (const QChar c : doc.itemText(it))
                if (c.unicode() >= 0x80 && !c.isSurrogate())
                    drawn[it.font].insert(c.unicode());
        }
    // Every code of the basic plane but the surrogates, lowest first.
    static const QString everyCode = [] {
        QString s;
        s.reserve(0x10000 - 0x800);
        // Each code takes exactly one place in the string, so a glyph's position in the list below
        // leads back to its code.
        for (uint uc = 1; uc < 0x10000; ++uc)
            if (uc < 0xD800 || uc > 0xDFFF)
                s.append(QChar(char16_t(uc)));
        return s;
    }();
    // Sizes of one face share its map.
    QHash<QString, QHash<quint32, char16_t>> lowestOfFace;
    for (size_t f = 0; f < doc.fonts.size(); ++f) {
        if (drawn[f].isEmpty())
            continue;
        const ControlFont &cf = doc.fonts[f];
        QFont font(cf.family);
        font.setPointSizeF(cf.size);
        font.setBold(cf.bold);
        font.setItalic(cf.italic);
        const QRawFont raw = QRawFont::fromFont(font, QFontDatabase::SimplifiedChinese);
        if (!raw.isValid())
            continue;
        const QString face = raw.familyName() + QLatin1Char('/') + raw.styleName();
        // Looking up the whole plane is costly, so it is done once for each face.
        if (!lowestOfFace.contains(face)) {
            const QList<quint32> glyphs = raw.glyphIndexesForString(everyCode);
            QHash<quint32, char16_t> &map = lowestOfFace[face];
            // Positions match only with one glyph for each code. Otherwise the map stays empty,
            // each character counts as its own lowest code, and nothing is repaired. Glyph 0 means
            // the font lacks the character; the first code found for a glyph is the lowest.
            if (glyphs.size() == everyCode.size())
                for (qsizetype i = 0; i < glyphs.size(); ++i)
                    if (glyphs[i] != 0 && !map.contains(glyphs[i]))
                        map.insert(glyphs[i], everyCode[i].unicode());
        }
        const QHash<quint32, char16_t> &lowest = lowestOfFace[face];
        for (char16_t c : std::as_const(drawn[f])) {
            const QList<quint32> g = raw.glyphIndexesForString(QString(QChar(c)));
            if (g.size() != 1 || g[0] == 0)
                continue;
            // For 长 (957F) the lowest code may be ⻓ (2ED3); the entry is then 2ED3 to 957F. A
            // lower code that was itself drawn is kept if it is 4E00 or above, where the unified
            // ideographs begin.
            const char16_t low = lowest.value(g[0], c);
            // When both were drawn they share one glyph: the ideograph wins.
            if (low != c && (!drawn[f].contains(low) || low < 0x4E00))
                repairs.insert(low, c);
        }
    }
    return repairs;
}

// Rewrites the repaired codes in the text maps of a written PDF, in place,
// so no offset changes.
bool mendPdfTextMaps(const QString &path, const QHash<ushort, ushort> &repairs)
{
    // Nothing to repair counts as success, and the file is not even opened.
    if (repairs.isEmpty())
        return true;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    // The search runs over the raw bytes of the file, so it reaches only maps that are stored
    // uncompressed.
    QByteArray pdf = f.readAll();
    f.close();
    bool changed = false;
    for (const char *kind : {"bfrange", "bfchar"}) {
        const QByteArray begin = QByteArray("begin") + kind, end = QByteArray("end") + kind;
        for (qsizetype from = pdf.indexOf(begin); from >= 0; from = pdf.indexOf(begin, from)) {
            const qsizetype stop = pdf.indexOf(end, from);
            if (stop < 0)
                break;
            // Without a line break the search gives -1 and line becomes 0, which ends the loop
            // below before it starts.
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
                    // In a range with a single destination, the codes after the first count up
                    // from it, so it is changed only where the range holds one code: <0003> <0003>
                    // <2ED3> is mended, <0003> <0007> <2ED3> is not. In an array each destination
                    // stands for one code and can change alone.
                    const bool destination = isRange ? t >= 2 && (array || pdf.mid(tokens[0], 4) == pdf.mid(tokens[1], 4))
                                                     : t == 1;
                    if (!destination)
                        continue;
                    bool ok = false;
                    const uint code = pdf.mid(tokens[t], 4).toUInt(&ok, 16);
                    const auto repair = ok ? repairs.constFind(ushort(code)) : repairs.constEnd();
                    if (repair == repairs.constEnd())
                        continue;
                    // Padding keeps the length at four digits: E9 goes in as 00E9. A shorter
                    // number would shift all that follows and break the PDF's table of byte
                    // offsets.
                    pdf.replace(tokens[t], 4, QByteArray::number(*repair, 16).toUpper().rightJustified(4, '0'));
                    changed = true;
                }
                line = eol + 1;
            }
            from = stop;
        }
    }
    if (!changed)
        return true;
    // Opening empties the file, so the whole content is written back, and a short write counts as
    // failure.
    if (!f.open(QIODevice::WriteOnly))
        return false;
    return f.write(pdf) == pdf.size();
}

} // namespace

// A page out of range paints nothing. The painter comes back in the state it was given, render
// hints included.
void paintPage(QPainter &painter, const Document &doc, int page, double pxPerMm, const QString &highlight)
{
    if (page < 0 || page >= doc.pageCount())
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    paintItems(painter, doc, page, pxPerMm, documentFonts(doc), highlight);
    painter.restore();
}

namespace {
// A page wider than tall goes out as the paper turned, so that a printer
// takes its usual paper and feeds it the right way.
QPageLayout paperLayout(const Document &doc)
{
    // A page of 297 by 210 mm becomes 210 by 297 paper in landscape. Margins are zero because item
    // coordinates already count from the corner of the page.
    const QSizeF sides = doc.pageSize;
    const bool across = sides.width() > sides.height();
    return QPageLayout(QPageSize(across ? sides.transposed() : sides, QPageSize::Millimeter),
                       across ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF(0, 0, 0, 0),
                       QPageLayout::Millimeter);
}
} // namespace

bool printDocument(const Document &doc, QPrinter &printer, QString *error)
{
    if (doc.pageCount() == 0) {
        if (error)
            *error = QStringLiteral("报表没有页面");
        return false;
    }
    // Puts the origin at the paper's corner, not at that of the printable area. This and the
    // layout must be set before the painter begins, or the first sheet would not have them.
    printer.setFullPage(true);
    printer.setPageLayout(paperLayout(doc));
    // The printer gives 0 for a range that was not set, which becomes the first and the last page;
    // an end past the document is cut back to its last page.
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
    const auto fonts = documentFonts(doc);
    for (int i = from; i <= to; ++i) {
        // Beginning the painter has opened the first sheet already.
        if (i > from)
            printer.newPage();
        p.save();
        paintItems(p, doc, i - 1, s, fonts, QString());
        p.restore();
    }
    p.end();
    // Only output to a PDF file has text maps to mend.
    if (printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty()
        && !mendPdfTextMaps(printer.outputFileName(), textMapRepairs(doc))) {
        if (error)
            *error = QStringLiteral("无法写入文件：%1").arg(QDir::toNativeSeparators(printer.outputFileName()));
        return false;
    }
    return true;
}

bool writePdf(const Document &doc, const QString &path, const QString &title, QString *error)
{
    // Opened first only to learn why a file cannot be written, since a failed painter start gives
    // no reason. This creates the file or empties the one that is there.
    QFile probe(path);
    if (!probe.open(QIODevice::WriteOnly)) {
        if (error)
            *error = QStringLiteral("无法写入文件：%1（%2）").arg(QDir::toNativeSeparators(path), ui::fileProblem(path, probe, ui::FileUse::Write));
        return false;
    }
    probe.close();
    QPdfWriter w(path);
    w.setTitle(title);
    w.setCreator(QStringLiteral("Vantorra"));
    // Must come before the scale is taken from the writer below: 600 dpi gives about 23.6 pixels
    // per mm.
    w.setResolution(600);
    w.setPageLayout(paperLayout(doc));
    QPainter p;
    if (!p.begin(&w)) {
        if (error)
            *error = QStringLiteral("无法写入文件：%1").arg(QDir::toNativeSeparators(path));
        return false;
    }
    const double s = w.logicalDpiX() / 25.4;
    const auto fonts = documentFonts(doc);
    for (int i = 0; i < doc.pageCount(); ++i) {
        if (i > 0)
            w.newPage();
        paintItems(p, doc, i, s, fonts, QString());
    }
    // Finishes the file on disk, which the mending then reads and rewrites.
    p.end();
    if (!mendPdfTextMaps(path, textMapRepairs(doc))) {
        if (error)
            *error = QStringLiteral("无法写入文件：%1").arg(QDir::toNativeSeparators(path));
        return false;
    }
    return true;
}

} // namespace vt::report
