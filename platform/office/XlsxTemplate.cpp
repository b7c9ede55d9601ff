/*
 * Fills a workbook template by rewriting a few XML parts of its zip and leaving the other entries
 * as copied. fillXlsxTemplate sorts the values into a CellMap, reads the parts it needs from the
 * template, builds the new ones in memory, and only then copies the file and swaps them in through
 * libzip. rewriteSheet streams the sheet and merges the sorted map into it. A number cell may ask
 * numberStyle for a cloned format on the way, so styles.xml can only be written once the sheet is
 * done. Rows and columns count from 1 throughout.
 */
#include "platform/office/XlsxTemplate.h"

#include "platform/office/LibraryApis.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QRegularExpression>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>
#include <map>

namespace vt::office {

namespace {

// Returns false in every case, so that a caller can store the reason and fail in one statement. A
// null error drops the reason.
bool templateFail(QString *error, const QString &why)
{
    if (error)
        *error = why;
    return false;
}

// Owns one libzip handle, which openTemplateZip fills; has and read need it open. The destructor
// discards it, closing the archive without writing, and does nothing when the open failed and z is
// still null.
struct TemplateZip {
    zip_t *z = nullptr;
    ~TemplateZip()
    {
        if (z)
            libzip().zip_discard(z);
    }
    bool has(const QString &name) const { return libzip().zip_name_locate(z, name.toUtf8().constData(), 0) >= 0; }
    bool read(const QString &name, QByteArray &data) const
    {
        const QByteArray n = name.toUtf8();
        zip_stat_t st;
        // The unpacked size is needed first, because the whole part is read with one call into a
        // buffer of that size.
        if (libzip().zip_stat(z, n.constData(), 0, &st) != 0)
            return false;
        zip_file_t *f = libzip().zip_fopen(z, n.constData(), 0);
        if (!f)
            return false;
        data = QByteArray(qsizetype(st.size), Qt::Uninitialized);
        const zip_int64_t got = libzip().zip_fread(f, data.data(), st.size);
        libzip().zip_fclose(f);
        // A short read or an error (-1) counts as failure; an empty part passes. data is
        // overwritten by then, so callers have to check the result before using it.
        return got == zip_int64_t(st.size);
    }
};

struct SheetEntry {
    QString name;
    QString part; // "xl/worksheets/sheet1.xml"
};

// The sheets of the workbook in order, each with the zip entry of its part.
bool readSheetEntries(const TemplateZip &zip, QList<SheetEntry> &sheets, QString *error)
{
    QByteArray book, rels;
    // Without this part the zip is no workbook. A missing relationship part is tolerated, because
    // the part names can then be derived from the sheet order.
    if (!zip.read(QStringLiteral("xl/workbook.xml"), book))
        return templateFail(error, QStringLiteral("不是有效的 Excel 工作簿（.xlsx）"));
    QMap<QString, QString> targets;
    if (zip.read(QStringLiteral("xl/_rels/workbook.xml.rels"), rels)) {
        QXmlStreamReader x(rels);
        while (!x.atEnd()) {
            x.readNext();
            if (x.isStartElement() && x.name() == QLatin1String("Relationship"))
                targets.insert(x.attributes().value(QLatin1String("Id")).toString(),
                               x.attributes().value(QLatin1String("Target")).toString());
        }
    }
    QXmlStreamReader x(book);
    int index = 0;
    while (!x.atEnd()) {
        x.readNext();
        if (!x.isStartElement() || x.name() != QLatin1String("sheet"))
            continue;
        // Counts the sheets that have a relationship too, so that the fallback name follows the
        // position: the third sheet falls back to worksheets/sheet3.xml.
        ++index;
        SheetEntry e;
        e.name = x.attributes().value(QLatin1String("name")).toString();
        QString rid;
        // Compared by local name, so r:id is found whatever prefix the workbook uses; sheetId is a
        // different name and does not match.
        for (const auto &a : x.attributes())
            if (a.name() == QLatin1String("id"))
                rid = a.value().toString();
        QString target = targets.value(rid);
        if (target.isEmpty())
            target = QStringLiteral("worksheets/sheet%1.xml").arg(index);
        // A leading slash means the root of the zip, anything else is relative to xl/, the folder
        // of workbook.xml. Both /xl/worksheets/sheet1.xml and worksheets/sheet1.xml end up as
        // xl/worksheets/sheet1.xml.
        e.part = target.startsWith(QLatin1Char('/')) ? target.mid(1) : QStringLiteral("xl/") + target;
        // Zip entries are looked up by their literal name, so dot segments such as xl/../xl/ have
        // to be resolved first.
        e.part = QDir::cleanPath(e.part);
        sheets << e;
    }
    // The loop also ends at malformed XML, so the list counts only when no error is left.
    if (x.hasError())
        return templateFail(error, QStringLiteral("工作簿内容有误：") + x.errorString());
    return true;
}

bool openTemplateZip(const QString &path, TemplateZip &zip, QString *error)
{
    if (!libzip().usable)
        return templateFail(error, librariesMissingText());
    int code = 0;
    zip.z = libzip().zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &code);
    if (!zip.z)
        return templateFail(error, QStringLiteral("无法打开工作簿：") + path);
    return true;
}

// The reverse of the letter loop in parseCellReference, for columns from 1. These letters have no
// zero digit, hence the col - 1 in both steps: 28 gives remainder 1, a B, and carries 1, which
// gives an A in front, so AB. 26 gives remainder 25, a Z, and carries 0.
QString columnLetters(int col)
{
    QString s;
    while (col > 0) {
        const int r = (col - 1) % 26;
        s.prepend(QChar('A' + r));
        col = (col - 1) / 26;
    }
    return s;
}

// One cell value to write, by (row, column).
using CellMap = std::map<int, std::map<int, const XlsxTemplateValue *>>;

// The cell formats (cellXfs) of styles.xml: whether each has a number
// format, and each as text so that it can be cloned.
struct CellFormats {
    QString text;           // styles.xml as text
    // Holds only while text is unchanged; writeCellFormats inserts the clones here.
    qsizetype listEnd = -1; // offset of "</cellXfs>"
    // The position in this list is the number that a cell's s attribute refers to.
    QList<QString> xfs;     // each <xf> element as written
    // Runs parallel to xfs, one entry for each.
    QList<bool> general;    // numFmtId 0 (General)
    QMap<int, int> numberClone; // style -> its clone with "#,##0.00"
    // The clones in the order they were made. The first has style number xfs.size(), so the order
    // must stay.
    QStringList added;
};

// Works with patterns on the text, so that the rest of styles.xml goes back unchanged. False means
// there is no list to extend, which includes one written with a namespace prefix; fillXlsxTemplate
// then leaves the styles alone and numbers keep the style of their cell.
bool readCellFormats(const QByteArray &data, CellFormats &f)
{
    f.text = QString::fromUtf8(data);
    static const QRegularExpression head(QStringLiteral("<cellXfs\\b[^>]*>"));
    const auto h = head.match(f.text);
    // A self-closed list has no end tag to insert the clones in front of.
    if (!h.hasMatch() || h.captured(0).endsWith(QLatin1String("/>")))
        return false;
    f.listEnd = f.text.indexOf(QLatin1String("</cellXfs>"), h.capturedEnd(0));
    if (f.listEnd < 0)
        return false;
    // The first branch takes a self-closed xf, the second one with children up to its end tag. The
    // [^/] keeps a self-closed tag from being read as an opening one and swallowing its neighbour.
    static const QRegularExpression xf(QStringLiteral("<xf\\b[^>]*/>|<xf\\b[^>]*[^/]>.*?</xf>"),
                                       QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression numFmt(QStringLiteral("\\snumFmtId\\s*=\\s*\"([^\"]*)\""));
    const QString list = f.text.mid(h.capturedEnd(0), f.listEnd - h.capturedEnd(0));
    auto it = xf.globalMatch(list);
    while (it.hasNext()) {
        const QString one = it.next().captured(0);
        // Only the start tag is searched, so that text inside a child element cannot pass for the
        // format's own numFmtId.
        const QString tag = one.left(one.indexOf(QLatin1Char('>')) + 1);
        const auto m = numFmt.match(tag);
        const QString id = m.hasMatch() ? m.captured(1).trimmed() : QString();
        f.xfs << one;
        // A format that names no number format counts as General too.
        f.general << (id.isEmpty() || id == QLatin1String("0"));
    }
    return true;
}

// The style a number cell gets: its own, or a clone of it with "#,##0.00"
// when its own shows numbers as General.
int numberStyle(CellFormats &f, int style)
{
    // This also guards the index into xfs below: a style number outside the list passes through
    // untouched.
    if (style < 0 || style >= f.general.size() || !f.general[style])
        return style;
    // Cells of the same style share one clone, so the list grows by at most one entry per style.
    if (f.numberClone.contains(style))
        return f.numberClone.value(style);
    QString xf = f.xfs[style];
    static const QRegularExpression numFmt(QStringLiteral("\\snumFmtId\\s*=\\s*\"[^\"]*\""));
    static const QRegularExpression applyNum(QStringLiteral("\\sapplyNumberFormat\\s*=\\s*\"[^\"]*\""));
    // Removed first, because the text put in below brings its own applyNumberFormat and a repeated
    // attribute would make the XML ill-formed.
    xf.remove(applyNum);
    const qsizetype open = xf.indexOf(QLatin1String("<xf")) + 3;
    if (xf.contains(numFmt))
        xf.replace(numFmt, QStringLiteral(" numFmtId=\"4\" applyNumberFormat=\"1\""));
    else
        xf.insert(open, QStringLiteral(" numFmtId=\"4\" applyNumberFormat=\"1\""));
    // Clones go behind the existing entries, so no style number in use shifts: with 5 formats the
    // first clone is 5, the next 6.
    const int index = int(f.xfs.size() + f.added.size());
    f.added << xf;
    f.numberClone.insert(style, index);
    return index;
}

QByteArray writeCellFormats(const CellFormats &f)
{
    QString text = f.text;
    // This has to come before the start tag is changed: listEnd was measured in the original text
    // and would be off once the tag grows or shrinks.
    text.insert(f.listEnd, f.added.join(QString()));
    static const QRegularExpression head(QStringLiteral("<cellXfs\\b[^>]*>"));
    const auto m = head.match(text);
    if (m.hasMatch()) {
        QString tag = m.captured(0);
        static const QRegularExpression count(QStringLiteral("\\scount\\s*=\\s*\"[^\"]*\""));
        const QString c = QStringLiteral(" count=\"%1\"").arg(f.xfs.size() + f.added.size());
        // A tag without a count gets one at offset 8, right behind the 8 characters of its opening
        // bracket and name.
        if (tag.contains(count))
            tag.replace(count, c);
        else
            tag.insert(8, c);
        text.replace(m.capturedStart(0), m.capturedLength(0), tag);
    }
    return text.toUtf8();
}

// The element name without its namespace prefix: some writers prefix the
// spreadsheet namespace ("x:c").
QStringView localName(QStringView qualified)
{
    const qsizetype colon = qualified.indexOf(QLatin1Char(':'));
    return colon < 0 ? qualified : qualified.mid(colon + 1);
}

// Writes the attributes except those named.
void writeAttributesExcept(QXmlStreamWriter &w, const QXmlStreamAttributes &attrs, const QStringList &skip)
{
    for (const auto &a : attrs)
        if (!skip.contains(a.qualifiedName().toString()))
            w.writeAttribute(a.qualifiedName().toString(), a.value().toString());
}

// Copies the cell the reader stands on (its start tag read). A formula
// cell loses its cached result, so that whatever opens the copy computes it
// from the figures now in the sheet.
void copyCell(QXmlStreamReader &x, QXmlStreamWriter &w)
{
    // The tokens are held back because the start tag depends on what follows it: only after the
    // whole cell is read is it known whether it has a formula.
    struct Token {
        QXmlStreamReader::TokenType type;
        QString name;
        QXmlStreamAttributes attrs;
        QString text;
    };
    const QXmlStreamAttributes cellAttrs = x.attributes();
    const QString cellName = x.qualifiedName().toString();
    QList<Token> tokens;
    bool formula = false;
    int depth = 1;
    while (!x.atEnd()) {
        x.readNext();
        if (x.isStartElement()) {
            ++depth;
            // Depth 1 is the cell itself, so only a direct child counts as its formula.
            if (depth == 2 && localName(x.qualifiedName()) == QLatin1String("f"))
                formula = true;
            tokens.push_back({x.tokenType(), x.qualifiedName().toString(), x.attributes(), {}});
        } else if (x.isEndElement()) {
            if (--depth == 0)
                break;
            tokens.push_back({x.tokenType(), x.qualifiedName().toString(), {}, {}});
        } else if (x.isCharacters()) {
            tokens.push_back({x.tokenType(), {}, {}, x.text().toString()});
        }
    }
    w.writeStartElement(cellName);
    // The t attribute gives the type of the cached value and goes with it. A cell with a t of str,
    // a formula and a value comes out with the formula alone.
    writeAttributesExcept(w, cellAttrs, formula ? QStringList{QStringLiteral("t")} : QStringList{});
    int skipDepth = 0; // inside a dropped cached value
    depth = 1;
    for (const Token &t : tokens) {
        if (t.type == QXmlStreamReader::StartElement) {
            ++depth;
            if (skipDepth == 0 && formula && depth == 2 && localName(t.name) == QLatin1String("v"))
                skipDepth = depth;
            if (skipDepth == 0) {
                w.writeStartElement(t.name);
                writeAttributesExcept(w, t.attrs, {});
            }
        } else if (t.type == QXmlStreamReader::EndElement) {
            // depth is lowered only after this comparison, so the end tag of the dropped element
            // still matches skipDepth; it ends the skipping and is not written itself.
            if (skipDepth == 0)
                w.writeEndElement();
            else if (depth == skipDepth)
                skipDepth = 0;
            --depth;
        } else if (skipDepth == 0) {
            w.writeCharacters(t.text);
        }
    }
    w.writeEndElement();
}

// Writes a complete cell; of a cell it replaces only the style number passed in survives. ns is
// the sheet's prefix with its colon, so that new elements match their surroundings. formats is
// null when the styles cannot be extended, and a number then keeps the given style.
void writeValueCell(QXmlStreamWriter &w, const QString &ns, int row, int col, int style, const XlsxTemplateValue &v,
                    CellFormats *formats)
{
    w.writeStartElement(ns + QStringLiteral("c"));
    w.writeAttribute(QStringLiteral("r"), columnLetters(col) + QString::number(row));
    int s = style;
    if (v.isNumber && formats)
        s = numberStyle(*formats, style);
    // A cell without an s attribute has style 0 anyway.
    if (s > 0)
        w.writeAttribute(QStringLiteral("s"), QString::number(s));
    if (v.isNumber) {
        w.writeTextElement(ns + QStringLiteral("v"), v.text);
    } else {
        // The text stands in the cell itself, so the workbook's shared string table needs no
        // change.
        w.writeAttribute(QStringLiteral("t"), QStringLiteral("inlineStr"));
        w.writeStartElement(ns + QStringLiteral("is"));
        w.writeStartElement(ns + QStringLiteral("t"));
        // Without this attribute a spreadsheet may drop the spaces at the ends.
        if (v.text != v.text.trimmed())
            w.writeAttribute(QStringLiteral("xml:space"), QStringLiteral("preserve"));
        w.writeCharacters(v.text);
        w.writeEndElement();
        w.writeEndElement();
    }
    w.writeEndElement();
}

// For a row the sheet does not have, so there is no row style to take over and the cells start
// from style 0. The map yields the columns in ascending order, as a row has to list them.
void writeNewRow(QXmlStreamWriter &w, const QString &ns, int row, const std::map<int, const XlsxTemplateValue *> &cells,
                 CellFormats *formats)
{
    w.writeStartElement(ns + QStringLiteral("row"));
    w.writeAttribute(QStringLiteral("r"), QString::number(row));
    for (const auto &[col, v] : cells)
        writeValueCell(w, ns, row, col, 0, *v, formats);
    w.writeEndElement();
}

// The sheet's XML with the cells written. Namespace processing is off, so
// every prefix and declaration is written back as it was read.
bool rewriteSheet(const QByteArray &in, const CellMap &cells, CellFormats *formats, QByteArray &out, QString *error)
{
    QXmlStreamReader x(in);
    x.setNamespaceProcessing(false);
    out.clear();
    QXmlStreamWriter w(&out);
    // Moves in step with the rows of the sheet, which makes one pass enough. This relies on the
    // sheet listing its rows in ascending order, as the map does.
    auto pendingRow = cells.begin();
    int lastRow = 0;
    bool inData = false;
    QString ns; // the prefix the sheet gives its elements, with its colon
    while (!x.atEnd()) {
        x.readNext();
        if (x.isStartElement() && localName(x.qualifiedName()) == QLatin1String("sheetData")) {
            const QString q = x.qualifiedName().toString();
            ns = q.left(q.size() - qsizetype(qstrlen("sheetData")));
            w.writeCurrentToken(x);
            inData = true;
            continue;
        }
        if (inData && x.isEndElement() && localName(x.qualifiedName()) == QLatin1String("sheetData")) {
            // The rows below the last one of the sheet. An empty sheetData element gets here too,
            // since the reader reports a start and an end for it.
            for (; pendingRow != cells.end(); ++pendingRow)
                writeNewRow(w, ns, pendingRow->first, pendingRow->second, formats);
            w.writeCurrentToken(x);
            inData = false;
            continue;
        }
        if (inData && x.isStartElement() && localName(x.qualifiedName()) == QLatin1String("c")) {
            copyCell(x, w); // a cell of a row that gets no figure
            continue;
        }
        if (!(inData && x.isStartElement() && localName(x.qualifiedName()) == QLatin1String("row"))) {
            w.writeCurrentToken(x);
            continue;
        }
        // A row of the sheet: the rows to add before it, then its cells.
        const QXmlStreamAttributes rowAttrs = x.attributes();
        bool ok = false;
        int row = rowAttrs.value(QLatin1String("r")).toInt(&ok);
        // The r attribute is optional; a row without one comes right after the previous row.
        if (!ok)
            row = lastRow + 1;
        lastRow = row;
        // With rows 3 and 7 to fill and rows 1 and 5 in the sheet, row 3 goes in before row 5, and
        // row 7 waits for the end of sheetData.
        while (pendingRow != cells.end() && pendingRow->first < row) {
            writeNewRow(w, ns, pendingRow->first, pendingRow->second, formats);
            ++pendingRow;
        }
        const std::map<int, const XlsxTemplateValue *> *targets = nullptr;
        if (pendingRow != cells.end() && pendingRow->first == row) {
            targets = &pendingRow->second;
            ++pendingRow;
        }
        if (!targets) {
            w.writeCurrentToken(x);
            continue; // copied token by token by the main loop
        }
        // The row's s counts only together with customFormat. Cells added to the row take this
        // style, so that they look like the rest of it.
        int rowStyle = 0;
        if (rowAttrs.value(QLatin1String("customFormat")) == QLatin1String("1"))
            rowStyle = rowAttrs.value(QLatin1String("s")).toInt();
        w.writeStartElement(ns + QStringLiteral("row"));
        // The span hint would be stale once cells are added.
        writeAttributesExcept(w, rowAttrs, {QStringLiteral("spans")});
        // The same merge by column. With B and D to fill in a row that has A, C and D: A is
        // copied, B is written before C, C is copied, and D is replaced.
        auto next = targets->begin();
        int lastCol = 0;
        while (!x.atEnd()) {
            x.readNext();
            if (x.isEndElement() && localName(x.qualifiedName()) == QLatin1String("row"))
                break;
            if (!(x.isStartElement() && localName(x.qualifiedName()) == QLatin1String("c"))) {
                w.writeCurrentToken(x);
                continue;
            }
            const QXmlStreamAttributes cellAttrs = x.attributes();
            int r = 0, col = 0;
            // A cell without a usable reference takes the column after the previous cell.
            if (!parseCellReference(cellAttrs.value(QLatin1String("r")), &r, &col))
                col = lastCol + 1;
            lastCol = col;
            while (next != targets->end() && next->first < col) {
                writeValueCell(w, ns, row, next->first, rowStyle, *next->second, formats);
                ++next;
            }
            if (next != targets->end() && next->first == col) {
                const int style = cellAttrs.value(QLatin1String("s")).toInt();
                // Moves the reader past the old cell with its formula and value, so that only the
                // new one is written.
                x.skipCurrentElement();
                writeValueCell(w, ns, row, col, style, *next->second, formats);
                ++next;
                continue;
            }
            copyCell(x, w); // a cell left as it is
        }
        for (; next != targets->end(); ++next)
            writeValueCell(w, ns, row, next->first, rowStyle, *next->second, formats);
        // The loop above has consumed the row's end tag without writing it.
        w.writeEndElement();
    }
    if (x.hasError())
        return templateFail(error, QStringLiteral("工作表内容有误：") + x.errorString());
    return true;
}

// The workbook recalculates its formulas when it is opened.
QByteArray recalculateOnLoad(const QByteArray &book)
{
    QString text = QString::fromUtf8(book);
    static const QRegularExpression calc(QStringLiteral("<calcPr\\b([^>]*?)(/?)>"));
    const auto m = calc.match(text);
    if (m.hasMatch()) {
        QString attrs = m.captured(1);
        static const QRegularExpression full(QStringLiteral("\\sfullCalcOnLoad\\s*=\\s*\"[^\"]*\""));
        // Taken out before it is added below, so that it does not appear twice. The other
        // attributes stay, and the second capture keeps the slash of a self-closed tag.
        attrs.remove(full);
        text.replace(m.capturedStart(0), m.capturedLength(0),
                     QStringLiteral("<calcPr") + attrs + QStringLiteral(" fullCalcOnLoad=\"1\"") + m.captured(2)
                         + QStringLiteral(">"));
        return text.toUtf8();
    }
    // calcPr follows these elements, whichever come last.
    qsizetype at = -1;
    // The schema fixes the order of these elements, so the end tag furthest back is the place:
    // with sheets and defined names present, calcPr goes behind the names. When none is found the
    // text stays as it is.
    for (const char *end : {"</sheets>", "</functionGroups>", "</externalReferences>", "</definedNames>"}) {
        const qsizetype i = text.indexOf(QLatin1String(end));
        if (i >= 0)
            at = std::max(at, i + qsizetype(qstrlen(end)));
    }
    if (at >= 0)
        text.insert(at, QStringLiteral("<calcPr fullCalcOnLoad=\"1\"/>"));
    return text.toUtf8();
}

// Removes the entries of the calculation chain, which names formula cells
// that may be values now; the spreadsheet rebuilds it.
QByteArray withoutCalcChain(const QByteArray &xml, const QString &pattern)
{
    QString text = QString::fromUtf8(xml);
    text.remove(QRegularExpression(pattern));
    return text.toUtf8();
}

// New content for an entry that exists under this name. libzip gets only a pointer to data, so the
// object has to outlive zip_close.
struct Replacement {
    QString name;
    QByteArray data;
};

} // namespace

// Dollar signs, lower case and surrounding spaces are accepted, and row and col are written only
// on success. The letters are read as digits in base 26 from A = 1: AB is 1 * 26 + 2 = 28. The
// pattern's limits of 3 letters and 7 digits keep both numbers far from overflow, and the range
// check then refuses A0 or XFE1.
bool parseCellReference(QStringView ref, int *row, int *col)
{
    static const QRegularExpression re(QStringLiteral("^\\$?([A-Za-z]{1,3})\\$?([0-9]{1,7})$"));
    const auto m = re.match(ref.trimmed().toString());
    if (!m.hasMatch())
        return false;
    int c = 0;
    for (const QChar ch : m.captured(1).toUpper())
        c = c * 26 + (ch.unicode() - 'A' + 1);
    const int r = m.captured(2).toInt();
    if (c < 1 || c > 16384 || r < 1 || r > 1048576)
        return false;
    *row = r;
    *col = c;
    return true;
}

bool xlsxPart(const QString &path, const QString &name, QByteArray &data)
{
    TemplateZip zip;
    return openTemplateZip(path, zip, nullptr) && zip.read(name, data);
}

bool xlsxSheetNames(const QString &path, QStringList &names, QString *error)
{
    // Cleared first, so that a failure leaves no names of an earlier call.
    names.clear();
    TemplateZip zip;
    if (!openTemplateZip(path, zip, error))
        return false;
    QList<SheetEntry> sheets;
    if (!readSheetEntries(zip, sheets, error))
        return false;
    for (const auto &s : sheets)
        names << s.name;
    return true;
}

bool fillXlsxTemplate(const QString &templatePath, const QString &target, const QString &sheetName,
                      const QList<XlsxTemplateValue> &values, QString *error)
{
    CellMap cells;
    for (const auto &v : values) {
        int r = 0, c = 0;
        if (!parseCellReference(v.ref, &r, &c))
            return templateFail(error, QStringLiteral("单元格位置不正确：") + v.ref);
        // The map points into values, which has to stay unchanged until rewriteSheet is done. When
        // two values name the same cell, the later one wins.
        cells[r][c] = &v;
    }

    // Declared outside the block below, which closes the template again before it is copied.
    QList<Replacement> replaced;
    QStringList removed;
    {
        TemplateZip zip;
        if (!openTemplateZip(templatePath, zip, error))
            return false;
        QList<SheetEntry> sheets;
        if (!readSheetEntries(zip, sheets, error))
            return false;
        const SheetEntry *sheet = nullptr;
        for (const auto &s : sheets)
            if (s.name == sheetName) {
                sheet = &s;
                break;
            }
        if (!sheet)
            return templateFail(error, QStringLiteral("模板中没有工作表：") + sheetName);
        QByteArray data;
        if (!zip.read(sheet->part, data))
            return templateFail(error, QStringLiteral("工作表缺失：") + sheetName);

        CellFormats formats;
        QByteArray styles;
        const bool haveStyles = zip.read(QStringLiteral("xl/styles.xml"), styles) && readCellFormats(styles, formats);
        QByteArray sheetOut;
        if (!rewriteSheet(data, cells, haveStyles ? &formats : nullptr, sheetOut, error))
            return false;
        replaced << Replacement{sheet->part, sheetOut};
        // The sheet may now use the numbers of the clones, so the two parts have to be replaced
        // together.
        if (haveStyles && !formats.added.isEmpty())
            replaced << Replacement{QStringLiteral("xl/styles.xml"), writeCellFormats(formats)};

        QByteArray book;
        zip.read(QStringLiteral("xl/workbook.xml"), book);
        replaced << Replacement{QStringLiteral("xl/workbook.xml"), recalculateOnLoad(book)};
        // The chain's entry, its relationship and its content type go together; a reference to a
        // missing part would make the package inconsistent.
        if (zip.has(QStringLiteral("xl/calcChain.xml"))) {
            removed << QStringLiteral("xl/calcChain.xml");
            QByteArray rels, types;
            if (zip.read(QStringLiteral("xl/_rels/workbook.xml.rels"), rels))
                replaced << Replacement{QStringLiteral("xl/_rels/workbook.xml.rels"),
                                        withoutCalcChain(rels, QStringLiteral("<Relationship\\b[^>]*calcChain[^>]*/>"))};
            if (zip.read(QStringLiteral("[Content_Types].xml"), types))
                replaced << Replacement{QStringLiteral("[Content_Types].xml"),
                                        withoutCalcChain(types, QStringLiteral("<Override\\b[^>]*calcChain[^>]*/>"))};
        }
    }

    // The copy is made beside the target and takes its place only whole.
    const QString part = target + QStringLiteral(".part");
    // QFile::copy does not overwrite, so a leftover of an earlier run would block it.
    QFile::remove(part);
    if (!QFile::copy(templatePath, part))
        return templateFail(error, QStringLiteral("无法复制模板到：") + target);
    // The copy takes over the template's permissions, and a read-only template would otherwise
    // give a file that cannot be changed.
    QFile::setPermissions(part, QFile::permissions(part) | QFileDevice::WriteOwner);
    int code = 0;
    zip_t *z = libzip().zip_open(QFile::encodeName(part).constData(), 0, &code);
    auto abandon = [&](const QString &why) {
        if (z)
            libzip().zip_discard(z);
        QFile::remove(part);
        return templateFail(error, why);
    };
    if (!z)
        return abandon(QStringLiteral("无法打开工作簿：") + part);
    for (const auto &r : replaced) {
        const zip_int64_t index = libzip().zip_name_locate(z, r.name.toUtf8().constData(), 0);
        zip_source_t *src = libzip().zip_source_buffer(z, r.data.constData(), zip_uint64_t(r.data.size()), 0);
        // On success the archive owns the source; on failure it still belongs to the caller and is
        // freed here.
        if (!src || index < 0 || libzip().zip_file_replace(z, zip_uint64_t(index), src, 0) != 0) {
            if (src)
                libzip().zip_source_free(src);
            return abandon(QStringLiteral("无法写入工作簿：") + QString::fromUtf8(libzip().zip_strerror(z)));
        }
    }
    for (const auto &name : removed) {
        const zip_int64_t index = libzip().zip_name_locate(z, name.toUtf8().constData(), 0);
        if (index >= 0)
            libzip().zip_delete(z, zip_uint64_t(index));
    }
    // The buffers above live until the archive is written here.
    if (libzip().zip_close(z) != 0) {
        // The text belongs to the handle, so it is taken before abandon discards it. A failed
        // zip_close leaves the handle open.
        const QString why = QString::fromUtf8(libzip().zip_strerror(z));
        return abandon(QStringLiteral("无法写入工作簿：") + why);
    }
    z = nullptr;
    // QFile::rename does not replace an existing file.
    QFile::remove(target);
    if (!QFile::rename(part, target)) {
        QFile::remove(part);
        return templateFail(error, QStringLiteral("无法保存工作簿：") + target);
    }
    return true;
}

} // namespace vt::office
