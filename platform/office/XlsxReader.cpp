/*
 * Reads an .xlsx workbook, a zip archive of XML entries, into a list of sheets with their cells
 * and merged ranges. readXlsx() first loads the shared strings and the number format of each
 * style, because cells refer to both by index, then the sheet names, and last each sheet's cells.
 * Library calls go through libzip(), whose usable flag is tested before any of them. On failure
 * the list can still hold sheets read earlier, so callers must go by the return value.
 */
#include "platform/office/XlsxReader.h"

#include "platform/office/LibraryApis.h"

#include <QMap>
#include <QXmlStreamReader>

namespace vt::office {

// Zero-based, and -1 for a sheet without cells. Formatted blanks don't count, since readXlsx()
// leaves them out.
int XlsxSheet::maxRow() const
{
    int m = -1;
    for (auto it = cells.cbegin(); it != cells.cend(); ++it)
        m = std::max(m, it.key().first);
    return m;
}

// Turns a reference into a zero-based row and column. Letters are digits 1 to 26 in base 26: for
// "BC12", B gives 2, C gives 2 * 26 + 3 = 55, and the result is {11, 54}. A reference without
// letters, without a valid number or with row 0 gives {-1, -1}.
std::pair<int, int> cellPosition(QStringView ref)
{
    int col = 0, i = 0;
    while (i < ref.size() && ref[i].isLetter()) {
        col = col * 26 + (ref[i].toUpper().unicode() - 'A' + 1);
        ++i;
    }
    bool ok = false;
    const int row = ref.mid(i).toInt(&ok);
    if (i == 0 || !ok || row < 1)
        return {-1, -1};
    return {row - 1, col - 1};
}

namespace {
// Owns the archive handle and releases it on every return of readXlsx(). zip_discard() closes
// without writing anything back.
struct XlsxZip {
    zip_t *z = nullptr;
    ~XlsxZip()
    {
        if (z)
            libzip().zip_discard(z);
    }
    // nullopt-like: ok false when the entry is missing.
    QByteArray read(const char *name, bool *ok) const
    {
        *ok = false;
        zip_stat_t st;
        if (libzip().zip_stat(z, name, 0, &st) != 0)
            return {};
        zip_file_t *f = libzip().zip_fopen(z, name, 0);
        if (!f)
            return {};
        // Sized from the entry's uncompressed length and left unfilled because zip_fread() fills
        // it; a read of any other length counts as failure.
        QByteArray data(qsizetype(st.size), Qt::Uninitialized);
        const zip_int64_t n = libzip().zip_fread(f, data.data(), st.size);
        libzip().zip_fclose(f);
        if (n != zip_int64_t(st.size))
            return {};
        *ok = true;
        return data;
    }
};

// The text of an <si> or <is> element: its <t> runs joined.
QString xlsxRichText(QXmlStreamReader &x)
{
    // The reader must stand on the opening <si> or <is>. Its name is copied because the view
    // changes with the next token; the matching end tag stops the loop, leaving the reader just
    // past the text.
    const QString end = x.name().toString();
    QString text;
    while (!x.atEnd()) {
        x.readNext();
        if (x.isStartElement() && x.name() == QLatin1String("t"))
            text += x.readElementText();
        else if (x.isEndElement() && x.name() == end)
            break;
    }
    return text;
}
} // namespace

bool readXlsx(const QString &path, QList<XlsxSheet> &sheets, QString *error)
{
    sheets.clear();
    auto fail = [error](const QString &why) {
        if (error)
            *error = why;
        return false;
    };
    if (!libzip().usable)
        return fail(librariesMissingText());
    XlsxZip zip;
    int code = 0;
    zip.z = libzip().zip_open(path.toLocal8Bit().constData(), ZIP_RDONLY, &code);
    if (!zip.z)
        return fail(QStringLiteral("无法打开文件：") + path);

    bool ok = false;
    QStringList shared;
    // This entry may be absent, as in a workbook without shared strings; the list then stays empty
    // and reading goes on.
    const QByteArray sst = zip.read("xl/sharedStrings.xml", &ok);
    if (ok) {
        QXmlStreamReader x(sst);
        while (!x.atEnd()) {
            x.readNext();
            if (x.isStartElement() && x.name() == QLatin1String("si"))
                shared << xlsxRichText(x);
        }
    }

    // The number format of each cell style: the workbook's own codes, and
    // the built-in ones by their fixed codes.
    QStringList styleFormats;
    {
        static const QMap<int, QString> builtIn{{0, QStringLiteral("General")}, {1, QStringLiteral("0")},
                                                {2, QStringLiteral("0.00")},   {3, QStringLiteral("#,##0")},
                                                {4, QStringLiteral("#,##0.00")}, {14, QStringLiteral("mm-dd-yy")},
                                                {22, QStringLiteral("m/d/yy h:mm")}, {49, QStringLiteral("@")}};
        // The workbook's own numFmt entries are added to a copy of the built-in table and replace
        // a code of the same id. In a stylesheet they come before cellXfs, so the codes are
        // complete when the xf elements look them up.
        QMap<int, QString> codes = builtIn;
        const QByteArray styles = zip.read("xl/styles.xml", &ok);
        QXmlStreamReader x(ok ? styles : QByteArray());
        bool inCellXfs = false;
        while (ok && !x.atEnd()) {
            x.readNext();
            if (x.isStartElement() && x.name() == QLatin1String("numFmt"))
                codes.insert(x.attributes().value(QLatin1String("numFmtId")).toInt(),
                             x.attributes().value(QLatin1String("formatCode")).toString());
            else if (x.name() == QLatin1String("cellXfs"))
                inCellXfs = x.isStartElement();
            else if (inCellXfs && x.isStartElement() && x.name() == QLatin1String("xf"))
                styleFormats << codes.value(x.attributes().value(QLatin1String("numFmtId")).toInt(), QStringLiteral("General"));
        }
    }

    // Unlike the two entries before it, this one is required: without it there are no sheet names
    // to go by.
    const QByteArray book = zip.read("xl/workbook.xml", &ok);
    if (!ok)
        return fail(QStringLiteral("不是有效的工作簿：") + path);
    QStringList names;
    {
        QXmlStreamReader x(book);
        while (!x.atEnd()) {
            x.readNext();
            if (x.isStartElement() && x.name() == QLatin1String("sheet"))
                names << x.attributes().value(QLatin1String("name")).toString();
        }
    }
    for (int i = 0; i < names.size(); ++i) {
        XlsxSheet sheet;
        sheet.name = names[i];
        // Entry names count from 1, so names[0] is read from xl/worksheets/sheet1.xml.
        const QByteArray name = "xl/worksheets/sheet" + QByteArray::number(i + 1) + ".xml";
        const QByteArray data = zip.read(name.constData(), &ok);
        if (!ok)
            return fail(QStringLiteral("工作表缺失：") + names[i]);
        QXmlStreamReader x(data);
        while (!x.atEnd()) {
            x.readNext();
            if (x.isStartElement() && x.name() == QLatin1String("mergeCell")) {
                sheet.merges << x.attributes().value(QLatin1String("ref")).toString();
                continue;
            }
            if (!x.isStartElement() || x.name() != QLatin1String("c"))
                continue;
            const auto pos = cellPosition(x.attributes().value(QLatin1String("r")));
            const QString type = x.attributes().value(QLatin1String("t")).toString();
            XlsxCell cell;
            // A cell without an s attribute converts to style 0; an index outside the list gives
            // General, as does a workbook without styles.
            cell.numberFormat = styleFormats.value(x.attributes().value(QLatin1String("s")).toInt(), QStringLiteral("General"));
            QString raw;
            bool hasValue = false;
            // Consumes the cell up to its closing tag, so the outer loop goes on with the next
            // cell. An empty <v> still counts as a value.
            while (!x.atEnd()) {
                x.readNext();
                if (x.isEndElement() && x.name() == QLatin1String("c"))
                    break;
                if (!x.isStartElement())
                    continue;
                if (x.name() == QLatin1String("f")) {
                    cell.isFormula = true;
                    x.readElementText();
                } else if (x.name() == QLatin1String("v")) {
                    raw = x.readElementText();
                    hasValue = true;
                } else if (x.name() == QLatin1String("is")) {
                    raw = xlsxRichText(x);
                    hasValue = true;
                }
            }
            // A formula without a stored result is kept, with empty text.
            if (!hasValue && !cell.isFormula)
                continue; // a formatted blank
            // For type "s" the value is an index into the shared strings: 3 means the fourth
            // entry, and an index past the end gives empty text.
            if (type == QLatin1String("s")) {
                cell.text = shared.value(raw.toInt());
                cell.isText = true;
            } else if (type == QLatin1String("inlineStr") || type == QLatin1String("str")) {
                cell.text = raw;
                // Type "str" counts as text only when the cell has no formula; inlineStr counts in
                // either case.
                cell.isText = type != QLatin1String("str") || !cell.isFormula;
            } else {
                cell.text = raw;
            }
            sheet.cells.insert(pos, cell);
        }
        // The token loops also end on malformed XML, so the error is checked before the sheet is
        // added to the list.
        if (x.hasError())
            return fail(x.errorString());
        sheets << sheet;
    }
    return true;
}

} // namespace vt::office
