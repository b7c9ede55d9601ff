/*
 * Turns a laid-out report document into a text grid, HTML, RTF, an Excel workbook or a
 * fax-compressed TIFF; PDF goes to writePdf. exportDocument picks the writer, and a writer that
 * fails returns false with a reason in its error string. The writers start from the same item
 * rectangles in millimetres and convert them to their own unit: character cells, CSS lengths,
 * twips, sheet cells found by grouping nearby edges, or pixels. Text, HTML and RTF are built in
 * memory and saved in one go by saveWhole, while the workbook and the TIFF go to the path through
 * their libraries.
 */
#include "platform/report/Exporters.h"
#include "platform/ui/FileProblem.h"

#include "platform/office/XlsxWriter.h"
#include "platform/report/PagePainter.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QRegularExpression>
#include <QSaveFile>
#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <tiffio.h>

namespace vt::report {

namespace {

// exportDocument recognises this message by its opening words when it picks the error number, so
// the two texts must change together.
QString cannotWrite(const QString &path, const QString &why)
{
    // Both values go in through one arg call, so a path that itself contains "%2" is not taken for
    // a placeholder.
    return QStringLiteral("无法写入文件：%1（%2）").arg(QDir::toNativeSeparators(path), why);
}

// Writes text files whole: nothing half-written stays under the name.
bool saveWhole(const QString &path, const QByteArray &bytes, QString *error)
{
    // QSaveFile writes to a temporary file and renames it on commit. Returning before a successful
    // commit leaves an existing file under the name as it was.
    QSaveFile f(path);
    // Lets the save go ahead in a folder that takes no temporary file but whose target file is
    // writable; in that case the bytes go straight into the target.
    f.setDirectWriteFallback(true);
    if (!f.open(QIODevice::WriteOnly)) {
        *error = cannotWrite(path, ui::fileProblem(path, f, ui::FileUse::Write));
        return false;
    }
    // The result needs no check here: QSaveFile remembers a failed write, and commit then returns
    // false.
    f.write(bytes);
    if (!f.commit()) {
        *error = cannotWrite(path, ui::fileProblem(path, f, ui::FileUse::Write));
        return false;
    }
    return true;
}

// East Asian wide characters take two columns of a text grid.
int charColumns(char32_t c)
{
    // Half-width forms from U+FF61 on lie outside the ranges and take one column, as does
    // everything else not listed, combining marks included.
    if ((c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0xA4CF) || (c >= 0xAC00 && c <= 0xD7A3)
        || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFF60)
        || (c >= 0xFFE0 && c <= 0xFFE6) || (c >= 0x20000 && c <= 0x3FFFD))
        return 2;
    return 1;
}

// Counts code points, not UTF-16 units, so a character stored as a surrogate pair is measured
// once. "AB中" gives 1 + 1 + 2 = 4.
int textColumns(const QString &s)
{
    int n = 0;
    for (char32_t c : s.toUcs4())
        n += charColumns(c);
    return n;
}

// The pointers lead into doc and hold only while its items stay unchanged. The page number must be
// valid. Texts of nothing but blanks are left out, so they claim no grid row or sheet cell.
std::vector<const PageItem *> textItems(const Document &doc, int page)
{
    std::vector<const PageItem *> out;
    for (const PageItem &it : doc.pages[size_t(page)].items)
        if (it.kind == PageItem::Text && !doc.itemText(it).trimmed().isEmpty())
            out.push_back(&it);
    return out;
}

// ---- text grid ----

constexpr double kColumnMm = 2.0; // about 12 characters per inch
constexpr double kLineMm = 4.5;   // about 5.6 lines per inch

// A piece of text on one grid row; col and width count grid columns, not characters, so a wide
// character adds two to the width.
struct GridRun {
    int col;
    int width;
    QString text;
};

// Keeps at least one free column between runs. With a run at column 5 of width 4, a new one of
// width 3 wanted at 7 collides (7 < 10 and 5 < 11) and moves to 10.
void placeRun(std::vector<GridRun> &row, int col, const QString &text)
{
    const int w = textColumns(text);
    // Right-aligned or centred text wider than the space to its left would otherwise start at a
    // negative column.
    col = qMax(0, col);
    // A run never covers another: it moves right behind what is there.
    bool moved = true;
    // A move can land on a run that was already checked, so the row is scanned again until nothing
    // collides. Each move goes strictly to the right, which ends the loop.
    while (moved) {
        moved = false;
        for (const GridRun &r : row)
            if (col < r.col + r.width + 1 && r.col < col + w + 1) {
                col = r.col + r.width + 1;
                moved = true;
            }
    }
    row.push_back({col, w, text});
}

// Rows are gathered in a map by grid row, since items needn't come from top to bottom, and are
// written out only when the whole page has been placed.
QString pageAsText(const Document &doc, int page)
{
    std::map<int, std::vector<GridRun>> rows;
    for (const PageItem *it : textItems(doc, page)) {
        const QStringList lines = doc.itemText(*it).split(QLatin1Char('\n'));
        // Centres the block of lines on the item's middle. With the middle at 20 mm, three lines
        // start at (20 - 4.5) / 4.5 = 3.4, so they take rows 3, 4 and 5; a single line goes to row
        // 4.
        const int first = qMax(0, int(std::floor((it->rect.center().y() - (lines.size() - 1) * kLineMm / 2) / kLineMm)));
        for (int i = 0; i < lines.size(); ++i) {
            // A blank line inside a text is skipped but still counts in i, so the lines below it
            // keep their distance.
            const QString line = lines[i].trimmed();
            if (line.isEmpty())
                continue;
            // The width is needed to anchor the text by its right edge or middle: a right edge at
            // 50 mm is column 25, so right-aligned text of width 6 starts at 19.
            const int w = textColumns(line);
            int col;
            if (it->align & Qt::AlignRight)
                col = int(std::lround(it->rect.right() / kColumnMm)) - w;
            else if (it->align & Qt::AlignHCenter)
                col = int(std::lround(it->rect.center().x() / kColumnMm)) - w / 2;
            else
                col = int(std::lround(it->rect.left() / kColumnMm));
            placeRun(rows[first + i], col, line);
        }
    }
    QStringList out;
    // The next row to write. Rows without text come out as empty lines, also above the first text,
    // so the vertical spacing of the page survives.
    int next = 0;
    for (auto &[index, runs] : rows) {
        while (next < index) {
            out << QString();
            ++next;
        }
        // Runs were placed in item order; the padding below works only from left to right.
        std::sort(runs.begin(), runs.end(), [](const GridRun &a, const GridRun &b) { return a.col < b.col; });
        QString line;
        int at = 0;
        for (const GridRun &r : runs) {
            // Pads by grid columns, not by string length, so text behind wide characters still
            // lines up where these are shown two columns wide.
            line += QString(qMax(0, r.col - at), QLatin1Char(' '));
            line += r.text;
            at = qMax(at, r.col) + r.width;
        }
        out << line;
        next = index + 1;
    }
    return out.join(QLatin1Char('\n'));
}

// ---- HTML ----

QString htmlEscape(const QString &s)
{
    // Both kinds of quotes are escaped too, so the result fits element text and quoted attributes
    // alike. Line breaks pass through and show as such, because the text class keeps white space.
    QString out;
    out.reserve(s.size() + 16);
    for (QChar c : s) {
        switch (c.unicode()) {
        case '&': out += QLatin1String("&amp;"); break;
        case '<': out += QLatin1String("&lt;"); break;
        case '>': out += QLatin1String("&gt;"); break;
        case '"': out += QLatin1String("&quot;"); break;
        case '\'': out += QLatin1String("&#39;"); break;
        default: out += c;
        }
    }
    return out;
}

// Writes a point as decimal separator whatever the user's locale, as CSS demands.
QString mm(double v)
{
    return QString::number(v, 'f', 2) + QLatin1String("mm");
}

// The mask drops the alpha byte, and the padding keeps leading zeros: 0xFF0000FF becomes
// "#0000ff".
QString cssColor(QRgb c)
{
    return QStringLiteral("#%1").arg(c & 0xffffff, 6, 16, QLatin1Char('0'));
}

// Embeds the picture in the page itself, so the HTML needs no files beside it.
QString imageDataUri(const QImage &img)
{
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "PNG");
    return QStringLiteral("data:image/png;base64,") + QString::fromLatin1(bytes.toBase64());
}

// ---- RTF ----

int twips(double millimetres)
{
    // 1440 twips make an inch: a width of 210 mm gives 11905.5, rounded to 11906.
    return int(std::lround(millimetres * 1440.0 / 25.4));
}

// The result is plain ASCII whatever the text holds. Control characters below 0x20 other than line
// break and tab are dropped.
QByteArray rtfText(const QString &s)
{
    QByteArray out;
    for (QChar c : s) {
        const ushort u = c.unicode();
        if (u == '\\' || u == '{' || u == '}') {
            out += '\\';
            out += char(u);
        } else if (u == '\n') {
            out += "\\line ";
        } else if (u == '\t') {
            out += "\\tab ";
        } else if (u >= 0x20 && u < 0x80) {
            out += char(u);
        } else if (u >= 0x80) {
            // Every code unit as a signed 16-bit \u, a '?' for old readers.
            out += "\\u" + QByteArray::number(int(short(u))) + '?';
        }
    }
    return out;
}

// ---- Excel ----

// Edges closer than this fall into one column or row.
constexpr double kCellMergeMm = 1.0;

// Compares with the start of the group, not with the previous edge, so a chain of small steps
// can't grow into one wide group: 10, 10.6 and 11.2 give the starts 10 and 11.2. No edges give no
// groups.
std::vector<double> clusterEdges(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    std::vector<double> starts;
    for (double x : v)
        if (starts.empty() || x - starts.back() > kCellMergeMm)
            starts.push_back(x);
    return starts;
}

// The last group that starts at or before x; with starts 10 and 11.2, an edge at 10.6 belongs to
// group 0. The result is -1 when x lies before the first start or there are no groups, which
// callers raise to 0.
int edgeIndex(const std::vector<double> &starts, double x)
{
    auto it = std::upper_bound(starts.begin(), starts.end(), x + 1e-6);
    return int(it - starts.begin()) - 1;
}

// "1,234.50", "-3", "0.5" are numbers; "007" and "1,23" stay texts.
// A printed number as the workbook's value and format: the decimals as
// printed, thousands grouped when printed so or when its field's pattern
// groups them (a small total of a grouped column is grouped too).
bool numberCell(const QString &text, double *value, QString *format, bool grouped = false)
{
    // Group 1 is the whole part and group 4 the decimals. A comma must be followed by exactly
    // three digits, which keeps "1,23" out.
    static const QRegularExpression re(QStringLiteral("^-?(\\d{1,3}(,\\d{3})+|\\d+)(\\.(\\d+))?$"));
    const QRegularExpressionMatch m = re.match(text);
    if (!m.hasMatch())
        return false;
    const QString whole = m.captured(1);
    // A leading zero marks a code whose zeros would be lost as a number. A lone "0" passes, and so
    // does "0.5", whose whole part is "0".
    if (whole.size() > 1 && whole.startsWith(QLatin1Char('0')))
        return false;
    QString plain = text;
    plain.remove(QLatin1Char(','));
    // Measured without the commas, but a sign and a decimal point count towards the 16.
    if (plain.size() > 16)
        return false; // beyond what a spreadsheet number keeps exactly
    bool ok = false;
    *value = plain.toDouble(&ok);
    if (!ok)
        return false;
    // "1,234.50" has the whole part "1,234" and the decimals "50", so it becomes the value 1234.5
    // with the format "#,##0.00"; the printed trailing zero survives through the format.
    const int decimals = int(m.captured(4).size());
    *format = (grouped || whole.contains(QLatin1Char(',')) ? QStringLiteral("#,##0") : QStringLiteral("0"))
              + (decimals ? QLatin1Char('.') + QString(decimals, QLatin1Char('0')) : QString());
    return true;
}

// The horizontal span of a list column in millimetres: from the start of its edge group to the
// farthest right edge of the texts in it.
struct TableColumn {
    double left;
    double right;
};

// The columns of a list: the detail's texts, by left edge.
std::vector<TableColumn> tableColumns(const Document &doc)
{
    // Only texts with a record number count, so titles, captions and totals can't add columns of
    // their own.
    std::vector<double> lefts;
    for (const Page &page : doc.pages)
        for (const PageItem &it : page.items)
            if (it.kind == PageItem::Text && it.record > 0)
                lefts.push_back(it.rect.left());
    const std::vector<double> starts = clusterEdges(lefts);
    std::vector<TableColumn> columns;
    for (double left : starts)
        columns.push_back({left, left});
    // A second pass, because the groups must be complete before a text can be assigned to one and
    // widen its span.
    for (const Page &page : doc.pages)
        for (const PageItem &it : page.items)
            if (it.kind == PageItem::Text && it.record > 0) {
                const int c = qMax(0, edgeIndex(starts, it.rect.left()));
                if (c < int(columns.size()))
                    columns[size_t(c)].right = qMax(columns[size_t(c)].right, it.rect.right());
            }
    return columns;
}

// The column whose span holds the middle of the rect; -1 when none does.
int tableColumnOf(const std::vector<TableColumn> &columns, const QRectF &r)
{
    // The middle is used because captions and totals may be aligned differently from the detail
    // and start at another left edge. With spans 10 to 30 and 35 to 60, a total from 36 to 58 has
    // its middle at 47 and lands in the second. Where spans overlap, the leftmost wins.
    const double mid = r.center().x();
    for (size_t c = 0; c < columns.size(); ++c)
        if (mid >= columns[c].left - kCellMergeMm && mid <= columns[c].right + kCellMergeMm)
            return int(c);
    return -1;
}

// A printed date ("yyyy-MM-dd", with or without the time) as the
// workbook's day number and its format.
bool dateCell(const QString &text, double *serial, QString *format)
{
    bool withTime = false;
    if (!office::DateSerial(text.toUtf8(), serial, &withTime))
        return false;
    *format = withTime ? QStringLiteral("yyyy-mm-dd hh:mm:ss") : QStringLiteral("yyyy-mm-dd");
    return true;
}

// Bold cells are the headings and captions and stay texts even when they look like a number or a
// date, such as a year used as a caption. Other cells become real numbers or dates where the text
// allows it.
bool writeTableCell(office::XlsxWriter &book, int sheet, int row, int col, const QString &text, bool bold,
                    QString *error, bool grouped = false)
{
    office::CellFormat f;
    f.bold = bold;
    double value = 0;
    QString numberFormat;
    bool ok;
    if (!bold && (numberCell(text, &value, &numberFormat, grouped) || dateCell(text, &value, &numberFormat))) {
        f.numberFormat = numberFormat;
        ok = book.writeNumber(sheet, row, col, value, book.format(f));
    } else {
        ok = book.writeText(sheet, row, col, text, book.format(f));
    }
    if (!ok)
        *error = book.lastError();
    return ok;
}

// The texts of one printed line (tops within a millimetre), left to right.
std::vector<std::vector<const PageItem *>> textLines(std::vector<const PageItem *> items)
{
    // Stable, so texts at the same height keep their print order.
    std::stable_sort(items.begin(), items.end(),
                     [](const PageItem *a, const PageItem *b) { return a->rect.top() < b->rect.top(); });
    std::vector<std::vector<const PageItem *>> lines;
    for (const PageItem *it : items) {
        // Measured from the topmost text of the line, so slightly stepped texts can't drift into
        // one endless line.
        if (lines.empty() || it->rect.top() - lines.back().front()->rect.top() > kCellMergeMm)
            lines.emplace_back();
        lines.back().push_back(it);
    }
    for (auto &line : lines)
        std::stable_sort(line.begin(), line.end(),
                         [](const PageItem *a, const PageItem *b) { return a->rect.left() < b->rect.left(); });
    return lines;
}

// A list as a table, as the report prints it: the lines above the captions
// (title, period, kind) one row each, the first page header's captions over
// the detail's columns, one row per record, and the lines printed between
// and after the records (group and report totals) with each text under its
// column. A list without captions is not written (*written false): it goes
// out as its pages.
bool writeXlsxTable(const Document &doc, office::XlsxWriter &book, int sheet, bool *written, QString *error)
{
    *written = false;
    const std::vector<TableColumn> columns = tableColumns(doc);
    std::vector<QString> headers(columns.size());
    // In text columns, as textColumns counts them; a column starts at 4 and grows with its caption
    // and its cells.
    std::vector<int> widths(columns.size(), 4);
    // The captions are the page header's last line; a title and other
    // fields stand above them.
    double captionTop = -1;
    if (!doc.pages.empty())
        for (const PageItem &it : doc.pages.front().items)
            if (it.kind == PageItem::Text && (it.flags & PageItem::PageHeaderBand))
                captionTop = qMax(captionTop, it.rect.top());
    if (!doc.pages.empty())
        for (const PageItem &it : doc.pages.front().items) {
            // Half a millimetre of tolerance around the caption line. Without any page header text
            // captionTop stays -1, nothing passes here, and the headers stay empty.
            if (it.kind != PageItem::Text || !(it.flags & PageItem::PageHeaderBand)
                || qAbs(it.rect.top() - captionTop) > 0.5)
                continue;
            // The width limit allows 3 mm over the column's span: a column 20 mm wide takes
            // captions up to 23 mm.
            const int c = tableColumnOf(columns, it.rect);
            // A caption as wide as its column or narrower; titles span more.
            if (c < 0 || it.rect.width() > (columns[size_t(c)].right - columns[size_t(c)].left) + 2 * kCellMergeMm + 1)
                continue;
            const QString text = doc.itemText(it).trimmed();
            // Two captions over the same column are joined in item order.
            headers[size_t(c)] = headers[size_t(c)].isEmpty() ? text : headers[size_t(c)] + QLatin1Char(' ') + text;
        }
    // Must come before the first write: the caller then lays out the pages on this same sheet and
    // needs it empty from row 0.
    if (std::none_of(headers.begin(), headers.end(), [](const QString &h) { return !h.isEmpty(); }))
        return true;
    *written = true;
    // Only ever counts up, since the workbook is opened with constant memory and takes its rows in
    // ascending order.
    int row = 0;
    // The heading lines: what the first page prints above the captions.
    std::vector<const PageItem *> heading;
    // The first page exists here, because a caption was found on it.
    for (const PageItem &it : doc.pages.front().items)
        if (it.kind == PageItem::Text && it.record == 0 && !(it.flags & PageItem::PageFooterBand)
            && it.rect.top() < captionTop - 0.5 && !doc.itemText(it).trimmed().isEmpty())
            heading.push_back(&it);
    for (const auto &line : textLines(heading)) {
        // A part that follows a colon, full-width or plain, is its value and is joined directly;
        // other parts are set apart by two spaces.
        QString text;
        for (const PageItem *it : line) {
            const QString part = doc.itemText(*it).trimmed();
            if (!text.isEmpty() && !text.endsWith(QChar(0xFF1A)) && !text.endsWith(QLatin1Char(':')))
                text += QStringLiteral("  ");
            text += part;
        }
        // Heading lines all go into column 0 and don't count towards its width, so a long title
        // doesn't stretch the first column.
        if (!writeTableCell(book, sheet, row++, 0, text, true, error))
            return false;
    }
    // A column without a caption gets no cell in this row but still takes part in the rows below.
    for (size_t c = 0; c < columns.size(); ++c) {
        widths[c] = qMax(widths[c], textColumns(headers[c]));
        if (!headers[c].isEmpty() && !writeTableCell(book, sheet, row, int(c), headers[c], true, error))
            return false;
    }
    ++row;
    // The record whose row is being gathered; 0 until the first detail text is met.
    quint32 record = 0;
    // The pending row, column to text. The map hands the cells to the workbook from left to right.
    std::map<int, QString> cells;
    std::set<int> groupedCells; // cells holding a grouped field's number
    // Writes the pending row and moves on to the next one. Callers first check that cells isn't
    // empty, otherwise a blank row would appear.
    const auto flush = [&]() {
        for (const auto &[c, text] : cells) {
            widths[size_t(c)] = qMax(widths[size_t(c)], textColumns(text));
            if (!writeTableCell(book, sheet, row, c, text, false, error, groupedCells.count(c) > 0))
                return false;
        }
        cells.clear();
        groupedCells.clear();
        ++row;
        return true;
    };
    // The lines printed between and after the records: a run of texts
    // outside the detail and the page's own bands, once records began.
    std::vector<const PageItem *> run;
    // Relies on cells being empty at the start: the record's row is flushed before a text joins
    // the run, so record and total texts never mix in a row.
    const auto flushRun = [&]() {
        for (const auto &line : textLines(run)) {
            for (const PageItem *it : line) {
                // A text under no column, such as a wide total label, goes into the first one.
                const int c = qMax(0, tableColumnOf(columns, it->rect));
                const QString text = doc.itemText(*it).trimmed();
                if (!text.isEmpty())
                    cells[c] = cells[c].isEmpty() ? text : cells[c] + QLatin1Char(' ') + text;
                if (it->flags & PageItem::GroupedNumber)
                    groupedCells.insert(c);
            }
            if (!cells.empty() && !flush())
                return false;
        }
        run.clear();
        return true;
    };
    // Pending cells are not flushed just because a page ends, so a record that continues on the
    // next page under the same number stays in one row.
    for (const Page &page : doc.pages) {
        for (const PageItem &it : page.items) {
            if (it.kind != PageItem::Text)
                continue;
            if (it.record == 0) {
                // Page header and footer texts are skipped on all pages, or they would turn up
                // between the records. Texts before the first record are not gathered here either;
                // those above the captions have been written as heading lines.
                if (record != 0 && !(it.flags & (PageItem::PageHeaderBand | PageItem::PageFooterBand))) {
                    // The record printed before these lines must get its row first.
                    if (!cells.empty() && !flush())
                        return false;
                    run.push_back(&it);
                }
                continue;
            }
            // A detail text ends the run, so the totals are written above the record that follows
            // them.
            if (!run.empty() && !flushRun())
                return false;
            // A new record number starts a new row: the texts of record 4 are written when the
            // first text of record 5 arrives.
            if (it.record != record) {
                if (!cells.empty() && !flush())
                    return false;
                record = it.record;
            }
            const int c = qMax(0, tableColumnOf(columns, it.rect));
            const QString text = doc.itemText(it).trimmed();
            // A blank text still makes an entry, so a record with only blank texts keeps its row.
            cells[c] = cells[c].isEmpty() ? text : cells[c] + QLatin1Char(' ') + text;
            if (it.flags & PageItem::GroupedNumber)
                groupedCells.insert(c);
        }
        // A run ends with its page.
        if (!run.empty() && !flushRun())
            return false;
    }
    // No later text follows to push out the last record's row.
    if (!cells.empty() && !flush())
        return false;
    // Two characters of slack, 60 at most: a widest text of 12 columns gives a width of 14.
    for (size_t c = 0; c < columns.size(); ++c)
        book.setColumnWidth(sheet, int(c), qBound(4.0, widths[c] + 2.0, 60.0));
    return true;
}

// One detail text is enough; without any, the table would have no columns.
bool hasRecords(const Document &doc)
{
    for (const Page &page : doc.pages)
        for (const PageItem &it : page.items)
            if (it.kind == PageItem::Text && it.record > 0)
                return true;
    return false;
}

} // namespace

// Pages are separated by a form feed, which starts a new page on a printer.
QString documentAsText(const Document &doc)
{
    QStringList pages;
    for (int p = 0; p < doc.pageCount(); ++p)
        pages << pageAsText(doc, p);
    return pages.join(QStringLiteral("\n\f"));
}

bool writeText(const Document &doc, const QString &path, QString *error)
{
    QString text = documentAsText(doc);
    // Ends the last line; a document without any text gives an empty file.
    if (!text.isEmpty())
        text += QLatin1Char('\n');
    return saveWhole(path, text.toUtf8(), error);
}

// Every item is placed absolutely, in millimetres from its page's corner. Texts and pictures
// become div elements, while fills, lines and boxes are gathered into one svg per page.
bool writeHtml(const Document &doc, const QString &path, QString *error, const QString &title)
{
    QString h;
    h += QStringLiteral("<!DOCTYPE html>\n<html lang=\"zh-CN\">\n<head>\n<meta charset=\"utf-8\"/>\n<title>%1</title>\n")
             .arg(htmlEscape(title));
    h += QStringLiteral("<style>\nbody{background:#808080;margin:0;padding:8mm 0}\n"
                        ".page{position:relative;overflow:hidden;background:#fff;margin:0 auto 8mm;width:%1;height:%2;"
                        "page-break-after:always}\n"
                        ".page svg{position:absolute;left:0;top:0}\n"
                        ".t{position:absolute;display:flex;overflow:hidden;white-space:pre;line-height:1.15}\n"
                        ".w{white-space:pre-wrap}\n.i{position:absolute;background-repeat:no-repeat}\n")
             .arg(mm(doc.pageSize.width()), mm(doc.pageSize.height()));
    // Each picture is stored once as a style class, however many items and pages show it.
    for (size_t i = 0; i < doc.images.size(); ++i)
        h += QStringLiteral(".i%1{background-image:url(%2)}\n").arg(i).arg(imageDataUri(doc.images[i]));
    for (size_t i = 0; i < doc.fonts.size(); ++i) {
        const ControlFont &f = doc.fonts[i];
        // Underline and strike-through must share one declaration, since a second text-decoration
        // would replace the first.
        QStringList deco;
        if (f.underline)
            deco << QStringLiteral("underline");
        if (f.strikeOut)
            deco << QStringLiteral("line-through");
        h += QStringLiteral(".f%1{font-family:'%2',sans-serif;font-size:%3pt;font-weight:%4;font-style:%5;text-decoration:%6}\n")
                 .arg(i)
                 .arg(htmlEscape(f.family).remove(QLatin1Char('\'')))
                 .arg(f.size)
                 .arg(f.bold ? QStringLiteral("bold") : QStringLiteral("normal"))
                 .arg(f.italic ? QStringLiteral("italic") : QStringLiteral("normal"))
                 .arg(deco.isEmpty() ? QStringLiteral("none") : deco.join(u' '));
    }
    h += QStringLiteral("</style>\n</head>\n<body>\n");
    const double pw = doc.pageSize.width(), ph = doc.pageSize.height();
    for (int p = 0; p < doc.pageCount(); ++p) {
        h += QStringLiteral("<div class=\"page\" id=\"page%1\">\n").arg(p + 1);
        QString svg;
        for (const PageItem &it : doc.pages[size_t(p)].items) {
            const QRectF &r = it.rect;
            switch (it.kind) {
            case PageItem::Fill:
                svg += QStringLiteral("<rect x=\"%1\" y=\"%2\" width=\"%3\" height=\"%4\" fill=\"%5\"/>")
                           .arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()).arg(cssColor(it.color));
                break;
            case PageItem::Line:
                svg += QStringLiteral("<line x1=\"%1\" y1=\"%2\" x2=\"%3\" y2=\"%4\" stroke=\"%5\" stroke-width=\"%6\"/>")
                           .arg(r.left()).arg(r.top()).arg(r.right()).arg(r.bottom()).arg(cssColor(it.color)).arg(it.lineWidth);
                break;
            case PageItem::Box:
                svg += QStringLiteral("<rect x=\"%1\" y=\"%2\" width=\"%3\" height=\"%4\" fill=\"none\" stroke=\"%5\" stroke-width=\"%6\"/>")
                           .arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()).arg(cssColor(it.color)).arg(it.lineWidth);
                break;
            case PageItem::Image: {
                // An item whose picture number is not in the document is left out.
                if (it.image < 0 || it.image >= int(doc.images.size()))
                    break;
                // For a picture the item's text holds the scaling mode: "zoom" fits it in with its
                // proportions kept, "clip" shows it at its own size, and anything else stretches
                // it to the rectangle.
                const QString size = it.text == QLatin1String("zoom")   ? QStringLiteral("contain")
                                     : it.text == QLatin1String("clip") ? QStringLiteral("auto")
                                                                        : QStringLiteral("100% 100%");
                h += QStringLiteral("<div class=\"i i%1\" style=\"left:%2;top:%3;width:%4;height:%5;background-size:%6\"></div>\n")
                         .arg(it.image).arg(mm(r.x()), mm(r.y()), mm(r.width()), mm(r.height()), size);
                break;
            }
            case PageItem::Text: {
                const QString text = doc.itemText(it);
                if (text.isEmpty())
                    break;
                const QString justify = (it.align & Qt::AlignRight)     ? QStringLiteral("flex-end")
                                        : (it.align & Qt::AlignHCenter) ? QStringLiteral("center")
                                                                        : QStringLiteral("flex-start");
                // justify-content places the text as a block, while text-align is needed to align
                // the lines of a multi-line text among themselves.
                const QString textAlign = (it.align & Qt::AlignRight)     ? QStringLiteral("right")
                                          : (it.align & Qt::AlignHCenter) ? QStringLiteral("center")
                                                                          : QStringLiteral("left");
                // Without a top or bottom flag the text is centred vertically.
                const QString valign = (it.align & Qt::AlignBottom)  ? QStringLiteral("flex-end")
                                       : (it.align & Qt::AlignTop)   ? QStringLiteral("flex-start")
                                                                     : QStringLiteral("center");
                h += QStringLiteral("<div class=\"t f%1%2\" style=\"left:%3;top:%4;width:%5;height:%6;color:%7;"
                                    "justify-content:%8;text-align:%9;align-items:%10\">")
                         .arg(it.font)
                         .arg((it.flags & PageItem::WordWrap) ? QStringLiteral(" w") : QString())
                         .arg(mm(r.x()), mm(r.y()), mm(r.width()), mm(r.height()), cssColor(it.color), justify, textAlign,
                              valign);
                // Appended after the placeholders are filled, so a "%1" in the report's own text
                // stays as it is.
                h += htmlEscape(text) + QStringLiteral("</div>\n");
                break;
            }
            }
        }
        // The size is in millimetres and the viewBox has the same numbers, so one drawing unit is
        // one millimetre and the shapes use the item coordinates unchanged.
        if (!svg.isEmpty())
            h += QStringLiteral("<svg width=\"%1\" height=\"%2\" viewBox=\"0 0 %3 %4\">%5</svg>\n")
                     .arg(mm(pw), mm(ph)).arg(pw).arg(ph).arg(svg);
        h += QStringLiteral("</div>\n");
    }
    h += QStringLiteral("</body>\n</html>\n");
    return saveWhole(path, h.toUtf8(), error);
}

// Writes texts only; pictures, fills, lines and boxes are left out.
bool writeRtf(const Document &doc, const QString &path, QString *error)
{
    QByteArray r;
    r += "{\\rtf1\\ansi\\ansicpg936\\deff0\\uc1\n{\\fonttbl";
    for (size_t i = 0; i < doc.fonts.size(); ++i)
        r += "{\\f" + QByteArray::number(qulonglong(i)) + "\\fnil\\fcharset134 " + rtfText(doc.fonts[i].family) + ";}";
    // Texts without a valid font refer to \f0, so the table needs that entry even when the
    // document has no fonts.
    if (doc.fonts.empty())
        r += "{\\f0\\fnil\\fcharset134 Noto Sans CJK SC;}";
    r += "}\n";
    // The colour table: the text colours in order of first use.
    std::vector<QRgb> colors;
    for (const Page &page : doc.pages)
        for (const PageItem &it : page.items)
            if (it.kind == PageItem::Text && std::find(colors.begin(), colors.end(), it.color & 0xffffff) == colors.end())
                colors.push_back(it.color & 0xffffff);
    // The empty entry before the first semicolon is colour 0, the default, so the document's own
    // colours count from 1.
    r += "{\\colortbl;";
    for (QRgb c : colors)
        r += "\\red" + QByteArray::number(qRed(c)) + "\\green" + QByteArray::number(qGreen(c)) + "\\blue"
             + QByteArray::number(qBlue(c)) + ";";
    r += "}\n";
    r += "\\paperw" + QByteArray::number(twips(doc.pageSize.width())) + "\\paperh"
         + QByteArray::number(twips(doc.pageSize.height())) + "\\margl0\\margr0\\margt0\\margb0\n";
    for (int p = 0; p < doc.pageCount(); ++p) {
        if (p > 0)
            r += "\\pard\\plain\\page\n";
        for (const PageItem &it : doc.pages[size_t(p)].items) {
            if (it.kind != PageItem::Text)
                continue;
            const QString text = doc.itemText(it);
            if (text.isEmpty())
                continue;
            const ControlFont font = it.font < doc.fonts.size() ? doc.fonts[it.font] : ControlFont{};
            // With black and red in the table, red is found at index 1 and written as \cf2. The
            // search finds a match, because the table was filled from these same texts with the
            // same mask.
            const int color = int(std::find(colors.begin(), colors.end(), it.color & 0xffffff) - colors.begin()) + 1;
            // Each text becomes a positioned paragraph of its own, measured from the page's edges.
            // The negative height makes it exact instead of a minimum, and the floor of one twip
            // keeps an empty rectangle from turning into an automatic size.
            r += "{\\pard\\plain\\pvpg\\phpg\\posx" + QByteArray::number(twips(it.rect.x())) + "\\posy"
                 + QByteArray::number(twips(it.rect.y())) + "\\absw" + QByteArray::number(qMax(1, twips(it.rect.width())))
                 + "\\absh-" + QByteArray::number(qMax(1, twips(it.rect.height()))) + "\\nowrap";
            r += (it.align & Qt::AlignRight) ? "\\qr" : (it.align & Qt::AlignHCenter) ? "\\qc" : "\\ql";
            // Font sizes are in half points: 10.5 pt is written as \fs21.
            r += "\\f" + QByteArray::number(it.font < doc.fonts.size() ? int(it.font) : 0) + "\\fs"
                 + QByteArray::number(int(std::lround(font.size * 2))) + "\\cf" + QByteArray::number(color);
            if (font.bold)
                r += "\\b";
            if (font.italic)
                r += "\\i";
            if (font.underline)
                r += "\\ul";
            if (font.strikeOut)
                r += "\\strike";
            // Ends the last control word. Without it the text "2024" after \cf1 would be read as
            // colour 12024.
            r += ' ';
            r += rtfText(text);
            r += "\\par}\n";
        }
    }
    r += "}\n";
    return saveWhole(path, r, error);
}

bool writeXlsx(const Document &doc, const QString &path, QString *error)
{
    // Finds out early why a path can't be written, before any layout work. Opening creates the
    // file or empties an existing one, so failures further down remove what is left under the
    // name.
    QFile probe(path);
    if (!probe.open(QIODevice::WriteOnly)) {
        *error = cannotWrite(path, ui::fileProblem(path, probe, ui::FileUse::Write));
        return false;
    }
    probe.close();
    // Columns from the distinct left edges of every page's texts, rows from
    // the distinct tops of each page's; the pages stand one below the other
    // with an empty row between them.
    std::vector<double> lefts;
    for (int p = 0; p < doc.pageCount(); ++p)
        for (const PageItem *it : textItems(doc, p))
            lefts.push_back(it->rect.left());
    const std::vector<double> columns = clusterEdges(lefts);

    office::XlsxWriter book(path);
    if (!book.isOpen()) {
        *error = book.lastError();
        return false;
    }
    const int sheet = book.addSheet(QStringLiteral("Sheet1"));
    if (sheet < 0) {
        *error = book.lastError();
        book.discard();
        return false;
    }
    // Stays false when the table has no captions. The sheet is still empty then, and the page
    // layout below takes over.
    bool asTable = false;
    if (doc.tabular && hasRecords(doc)) {
        if (!writeXlsxTable(doc, book, sheet, &asTable, error)) {
            book.discard();
            QFile::remove(path);
            return false;
        }
    }
    if (asTable) {
        if (!book.close()) {
            *error = cannotWrite(path, book.lastError());
            return false;
        }
        return true;
    }
    for (size_t c = 0; c < columns.size(); ++c) {
        // A column reaches to the next left edge, the last one to the page's right edge. At 1.9 mm
        // a character, a gap of 38 mm gives a width of 20.
        const double right = c + 1 < columns.size() ? columns[c + 1] : doc.pageSize.width();
        book.setColumnWidth(sheet, int(c), qBound(2.0, (right - columns[c]) / 1.9, 80.0));
    }
    // The sheet row where the current page starts.
    int rowBase = 0;
    for (int p = 0; p < doc.pageCount(); ++p) {
        const std::vector<const PageItem *> items = textItems(doc, p);
        std::vector<double> tops;
        for (const PageItem *it : items)
            tops.push_back(it->rect.top());
        const std::vector<double> rows = clusterEdges(tops);
        // Keyed by row, then column, so the cells go out in the ascending row order that constant
        // memory demands, whatever the order of the items.
        std::map<std::pair<int, int>, std::pair<QString, const PageItem *>> cells;
        for (const PageItem *it : items) {
            const auto key = std::make_pair(rowBase + qMax(0, edgeIndex(rows, it->rect.top())),
                                            qMax(0, edgeIndex(columns, it->rect.left())));
            auto &cell = cells[key];
            const QString text = doc.itemText(*it).trimmed();
            cell.first = cell.first.isEmpty() ? text : cell.first + QLatin1Char(' ') + text;
            // The first text that falls into a cell decides its font and alignment; later ones
            // only add their words.
            if (!cell.second)
                cell.second = it;
        }
        for (const auto &[at, cell] : cells) {
            office::CellFormat f;
            const ControlFont font = cell.second->font < doc.fonts.size() ? doc.fonts[cell.second->font] : ControlFont{};
            f.bold = font.bold;
            f.align = (cell.second->align & Qt::AlignRight)     ? office::Align::Right
                      : (cell.second->align & Qt::AlignHCenter) ? office::Align::Center
                                                                : office::Align::General;
            double value = 0;
            QString numberFormat;
            bool ok;
            // Bold doesn't matter here, unlike in writeTableCell: a bold total still becomes a
            // number.
            if (numberCell(cell.first, &value, &numberFormat, cell.second->flags & PageItem::GroupedNumber)
                || dateCell(cell.first, &value, &numberFormat)) {
                f.numberFormat = numberFormat;
                ok = book.writeNumber(sheet, at.first, at.second, value, book.format(f));
            } else {
                ok = book.writeText(sheet, at.first, at.second, cell.first, book.format(f));
            }
            if (!ok) {
                *error = book.lastError();
                book.discard();
                QFile::remove(path);
                return false;
            }
        }
        // One empty row between pages: a page with 12 rows starting at 0 puts the next one at row
        // 13.
        rowBase += int(rows.size()) + 1;
    }
    if (!book.close()) {
        *error = cannotWrite(path, book.lastError());
        return false;
    }
    return true;
}

bool writeTiff(const Document &doc, const QString &path, QString *error, int dpi, const ExportProgress &progress)
{
    // This reason lacks the opening words of cannotWrite, so exportDocument reports it under the
    // other error number.
    if (doc.pageCount() == 0) {
        *error = QStringLiteral("报表没有页面");
        return false;
    }
    // Failures are reported to the caller, not printed.
    TIFFSetWarningHandler(nullptr);
    // libtiff keeps its handlers for the whole process, so they remain switched off after this
    // export.
    TIFFSetErrorHandler(nullptr);
    TIFF *tif = TIFFOpen(QFile::encodeName(path).constData(), "w");
    if (!tif) {
        // With its messages switched off, the library gives no reason; opening the path once more
        // gets the system's.
        QFile probe(path);
        probe.open(QIODevice::WriteOnly);
        *error = cannotWrite(path, ui::fileProblem(path, probe, ui::FileUse::Write));
        return false;
    }
    const double pxPerMm = dpi / 25.4;
    const int w = int(std::lround(doc.pageSize.width() * pxPerMm));
    const int h = int(std::lround(doc.pageSize.height() * pxPerMm));
    // Rounded up to whole bytes: at 200 dpi a page 210 mm wide has 1654 pixels and needs 207 bytes
    // a row.
    const int bytesPerRow = (w + 7) / 8;
    QByteArray line(bytesPerRow, '\0');
    bool ok = true;
    for (int p = 0; p < doc.pageCount() && ok; ++p) {
        QImage img(w, h, QImage::Format_RGB32);
        // In dots per metre, 7874 at 200 dpi. Qt scales fonts given in points by this resolution.
        img.setDotsPerMeterX(int(std::lround(dpi / 0.0254)));
        img.setDotsPerMeterY(int(std::lround(dpi / 0.0254)));
        img.fill(Qt::white);
        {
            // The inner block ends the painter before the pixels are read.
            QPainter painter(&img);
            paintPage(painter, doc, p, pxPerMm);
        }
        // One bit a pixel, black set, compressed as a fax page (CCITT G4).
        TIFFSetField(tif, TIFFTAG_SUBFILETYPE, FILETYPE_PAGE);
        // The tags belong to one TIFF directory, that is one page, and must be set again for each.
        TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, uint32_t(w));
        TIFFSetField(tif, TIFFTAG_IMAGELENGTH, uint32_t(h));
        TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, uint16_t(1));
        TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, uint16_t(1));
        // A 0 bit is white, which matches the cleared row buffer and the bits set for dark pixels
        // below.
        TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISWHITE);
        TIFFSetField(tif, TIFFTAG_COMPRESSION, COMPRESSION_CCITTFAX4);
        TIFFSetField(tif, TIFFTAG_FILLORDER, FILLORDER_MSB2LSB);
        TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
        // The whole page is one strip.
        TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, uint32_t(h));
        TIFFSetField(tif, TIFFTAG_XRESOLUTION, float(dpi));
        TIFFSetField(tif, TIFFTAG_YRESOLUTION, float(dpi));
        TIFFSetField(tif, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH);
        TIFFSetField(tif, TIFFTAG_PAGENUMBER, uint16_t(p), uint16_t(doc.pageCount()));
        for (int y = 0; y < h && ok; ++y) {
            const QRgb *src = reinterpret_cast<const QRgb *>(img.constScanLine(y));
            // The buffer is shared by all rows and bits are only ever added, so the previous row
            // must be cleared.
            line.fill('\0');
            auto *dst = reinterpret_cast<uchar *>(line.data());
            // Pixels darker than grey 160 become black, the rest white. The leftmost pixel is the
            // highest bit: x = 10 sets bit 0x20 of byte 1.
            for (int x = 0; x < w; ++x)
                if (qGray(src[x]) < 160)
                    dst[x >> 3] |= uchar(0x80 >> (x & 7));
            ok = TIFFWriteScanline(tif, dst, uint32_t(y), 0) >= 0;
        }
        ok = ok && TIFFWriteDirectory(tif);
        // The callback gets the number of finished pages, counted from 1, and cancels by returning
        // false, even after the last page. The file is closed before it is removed, since Windows
        // won't delete an open one.
        if (ok && progress && !progress(p + 1)) {
            TIFFClose(tif);
            QFile::remove(path);
            *error = QStringLiteral("导出已取消");
            return false;
        }
    }
    TIFFClose(tif);
    if (!ok) {
        QFile::remove(path);
        *error = cannotWrite(path, QStringLiteral("TIFF"));
        return false;
    }
    return true;
}

// The caller may pass no error object. The writers get the local string instead, as those in this
// file write to it unchecked on failure.
bool exportDocument(const Document &doc, ExportFormat format, const QString &path, ExportError *error,
                    const ExportProgress &progress)
{
    QString why;
    bool ok = false;
    switch (format) {
    case ExportFormat::Pdf: ok = writePdf(doc, path, QFileInfo(path).completeBaseName(), &why); break;
    // The only format here that reports progress and can be cancelled.
    case ExportFormat::Tiff: ok = writeTiff(doc, path, &why, 200, progress); break;
    case ExportFormat::Html: ok = writeHtml(doc, path, &why, QFileInfo(path).completeBaseName()); break;
    case ExportFormat::Text: ok = writeText(doc, path, &why); break;
    case ExportFormat::Rtf: ok = writeRtf(doc, path, &why); break;
    case ExportFormat::Excel: ok = writeXlsx(doc, path, &why); break;
    }
    if (!ok && error) {
        // Tells file trouble from other failures by the opening words of cannotWrite; a cancelled
        // export, for one, gets 5.
        error->number = why.startsWith(QStringLiteral("无法写入文件")) ? 75 : 5;
        error->description = why;
    }
    return ok;
}

} // namespace vt::report
