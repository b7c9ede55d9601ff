/*
 * Wraps libxlsxwriter behind integer handles: addSheet and format return indexes into m_sheets and
 * m_formats, and the write calls turn them back into the library's pointers. Those pointers belong
 * to the workbook, so close and discard drop both lists along with it. close writes the file; an
 * object destroyed before that writes none. check turns library results into a bool and keeps the
 * reason in m_error. DateSerial stands apart and turns date text into the number a cell holds.
 */
#include "platform/office/XlsxWriter.h"

#include "platform/office/LibraryApis.h"

#include <QDate>
#include <QStringEncoder>

namespace vt::office {

// format relies on this to reuse a format. A field that changes the look of a cell has to be
// compared here, or two different formats would share one handle.
bool CellFormat::operator==(const CellFormat &o) const
{
    return bold == o.bold && fontSize == o.fontSize && align == o.align && top == o.top && bottom == o.bottom
           && left == o.left && right == o.right && background == o.background && numberFormat == o.numberFormat;
}

namespace {
uint8_t xlsxBorder(Border b)
{
    switch (b) {
    case Border::Thin: return LXW_BORDER_THIN;
    case Border::Medium: return LXW_BORDER_MEDIUM;
    default: return LXW_BORDER_NONE;
    }
}
} // namespace

XlsxWriter::XlsxWriter(const QString &path, bool constantMemory)
{
    if (!xlsxwriter().usable) {
        m_error = librariesMissingText();
        return;
    }
    lxw_workbook_options options{};
    // In constant memory mode the library writes out each row once a later one begins, so cells
    // have to be written in ascending row order.
    options.constant_memory = constantMemory ? LXW_TRUE : LXW_FALSE;
    const QByteArray file = path.toLocal8Bit();
    m_book = xlsxwriter().workbook_new_opt(file.constData(), &options);
    if (!m_book)
        m_error = QStringLiteral("无法建立工作簿：") + path;
}

XlsxWriter::~XlsxWriter() { discard(); }

// m_error changes only on failure; a later success does not clear it.
bool XlsxWriter::check(int result)
{
    if (result == LXW_NO_ERROR)
        return true;
    m_error = QString::fromUtf8(xlsxwriter().lxw_strerror(lxw_error(result)));
    return false;
}

int XlsxWriter::addSheet(const QString &name)
{
    if (!m_book)
        return -1;
    const QByteArray n = name.toUtf8();
    // A null name lets the library pick one, such as Sheet1.
    lxw_worksheet *s = xlsxwriter().workbook_add_worksheet(m_book, name.isEmpty() ? nullptr : n.constData());
    if (!s) {
        m_error = QStringLiteral("无法建立工作表：") + name;
        return -1;
    }
    m_sheets.push_back(s);
    return int(m_sheets.size()) - 1;
}

int XlsxWriter::format(const CellFormat &f)
{
    if (!m_book)
        return -1;
    // An equal format gets its old index back. Entries are only appended while the workbook is
    // open, so an index stays good until close or discard.
    for (size_t i = 0; i < m_formats.size(); ++i)
        if (m_formats[i].first == f)
            return int(i);
    const auto &lxw = xlsxwriter();
    lxw_format *x = lxw.workbook_add_format(m_book);
    if (f.bold)
        lxw.format_set_bold(x);
    if (f.fontSize > 0)
        lxw.format_set_font_size(x, f.fontSize);
    switch (f.align) {
    case Align::Left: lxw.format_set_align(x, LXW_ALIGN_LEFT); break;
    case Align::Right: lxw.format_set_align(x, LXW_ALIGN_RIGHT); break;
    case Align::Center: lxw.format_set_align(x, LXW_ALIGN_CENTER); break;
    case Align::General: break;
    }
    lxw.format_set_top(x, xlsxBorder(f.top));
    lxw.format_set_bottom(x, xlsxBorder(f.bottom));
    lxw.format_set_left(x, xlsxBorder(f.left));
    lxw.format_set_right(x, xlsxBorder(f.right));
    // 0 is black and a valid colour; only a negative value means no background.
    if (f.background >= 0) {
        lxw.format_set_pattern(x, LXW_PATTERN_SOLID);
        lxw.format_set_bg_color(x, lxw_color_t(f.background));
    }
    if (!f.numberFormat.isEmpty())
        lxw.format_set_num_format(x, f.numberFormat.toUtf8().constData());
    m_formats.emplace_back(f, x);
    return int(m_formats.size()) - 1;
}

// An index out of range gives null, including the -1 of a failed addSheet; the write calls then
// return false and leave m_error as it is.
lxw_worksheet *XlsxWriter::sheetHandle(int sheet) const
{
    return sheet >= 0 && sheet < int(m_sheets.size()) ? m_sheets[size_t(sheet)] : nullptr;
}

lxw_format *XlsxWriter::formatHandle(int fmt) const
{
    // Null stands for the default format, so -1 can be passed for a cell without one.
    return fmt >= 0 && fmt < int(m_formats.size()) ? m_formats[size_t(fmt)].second : nullptr;
}

bool XlsxWriter::writeText(int sheet, int row, int col, const QString &text, int fmt)
{
    // An empty text without a format writes nothing and succeeds; with one, a blank cell is
    // written so that its borders and background show.
    if (text.isEmpty())
        return fmt < 0 || writeBlank(sheet, row, col, fmt);
    // One buffer for every cell: no allocation per cell once it has grown.
    const qsizetype need = text.size() * 3 + 1;
    // A UTF-16 unit takes at most 3 bytes in UTF-8, and one byte is for the terminator: 4 Chinese
    // characters need 4 * 3 + 1 = 13.
    if (m_buffer.size() < need)
        m_buffer.resize(need);
    QStringEncoder enc(QStringEncoder::Utf8);
    char *end = enc.appendToBuffer(m_buffer.data(), text);
    *end = '\0';
    return writeText(sheet, row, col, m_buffer.constData(), fmt);
}

// Rows and columns count from 0 here: row 2, column 1 is B3.
bool XlsxWriter::writeText(int sheet, int row, int col, const char *utf8, int fmt)
{
    lxw_worksheet *s = sheetHandle(sheet);
    if (!s)
        return false;
    return check(xlsxwriter().worksheet_write_string(s, lxw_row_t(row), lxw_col_t(col), utf8, formatHandle(fmt)));
}

bool XlsxWriter::writeNumber(int sheet, int row, int col, double value, int fmt)
{
    lxw_worksheet *s = sheetHandle(sheet);
    return s
           && check(xlsxwriter().worksheet_write_number(s, lxw_row_t(row), lxw_col_t(col), value, formatHandle(fmt)));
}

bool XlsxWriter::writeBlank(int sheet, int row, int col, int fmt)
{
    lxw_worksheet *s = sheetHandle(sheet);
    return s && check(xlsxwriter().worksheet_write_blank(s, lxw_row_t(row), lxw_col_t(col), formatHandle(fmt)));
}

bool XlsxWriter::setColumnWidth(int sheet, int col, double width, int fmt)
{
    lxw_worksheet *s = sheetHandle(sheet);
    return s
           && check(xlsxwriter().worksheet_set_column(s, lxw_col_t(col), lxw_col_t(col), width, formatHandle(fmt)));
}

bool XlsxWriter::merge(int sheet, int row1, int col1, int row2, int col2, const QString &text, int fmt)
{
    lxw_worksheet *s = sheetHandle(sheet);
    return s
           && check(xlsxwriter().worksheet_merge_range(s, lxw_row_t(row1), lxw_col_t(col1), lxw_row_t(row2),
                                                       lxw_col_t(col2), text.toUtf8().constData(), formatHandle(fmt)));
}

bool XlsxWriter::close()
{
    if (!m_book)
        return false;
    lxw_workbook *book = m_book;
    // workbook_close frees the workbook even when it fails, so the pointer is given up first and
    // discard cannot free it again.
    m_book = nullptr;
    m_sheets.clear();
    m_formats.clear();
    return check(xlsxwriter().workbook_close(book));
}

void XlsxWriter::discard()
{
    if (!m_book)
        return;
    xlsxwriter().lxw_workbook_free(m_book);
    m_book = nullptr;
    m_sheets.clear();
    m_formats.clear();
}

namespace {

// Reads n digits from position at, which must lie within s; the caller checks the length. value is
// set only on success.
bool dateDigits(QByteArrayView s, qsizetype at, qsizetype n, int *value)
{
    int v = 0;
    for (qsizetype i = at; i < at + n; ++i) {
        const char ch = s[i];
        if (ch < '0' || ch > '9')
            return false;
        v = v * 10 + (ch - '0');
    }
    *value = v;
    return true;
}

} // namespace

bool DateSerial(QByteArrayView cell, double *serial, bool *withTime)
{
    const QByteArrayView text = cell.trimmed();
    // The length is checked first, which makes the fixed positions below valid.
    if ((text.size() != 10 && text.size() != 19) || text[4] != '-' || text[7] != '-')
        return false;
    int y = 0, mo = 0, d = 0;
    if (!dateDigits(text, 0, 4, &y) || !dateDigits(text, 5, 2, &mo) || !dateDigits(text, 8, 2, &d))
        return false;
    const QDate date(y, mo, d);
    if (!date.isValid())
        return false;
    int secs = 0;
    if (text.size() == 19) {
        int h = 0, mi = 0, sec = 0;
        if (text[10] != ' ' || text[13] != ':' || text[16] != ':' || !dateDigits(text, 11, 2, &h)
            || !dateDigits(text, 14, 2, &mi) || !dateDigits(text, 17, 2, &sec) || h > 23 || mi > 59 || sec > 59)
            return false;
        secs = h * 3600 + mi * 60 + sec;
    }
    // Day 1 of the workbook is 1900-01-01, and the workbook counts a
    // 1900-02-29 that never was: from 1900-03-01 on, day 0 is 1899-12-30;
    // before it, 1899-12-31. No day before 1900 has a number.
    constexpr qint64 kDayZero = 2415019;
    // 1900-01-01 gives 1, 1900-02-28 gives 59 and 1900-03-01 gives 61; 60 is the day that never
    // was. 1899-12-31 gives 0 and is refused below.
    const qint64 days = date.toJulianDay() - kDayZero - (date < QDate(1900, 3, 1) ? 1 : 0);
    if (days < 1)
        return false;
    *serial = double(days) + secs / 86400.0;
    *withTime = secs != 0;
    return true;
}

} // namespace vt::office
