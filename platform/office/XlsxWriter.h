#pragma once
// Writes .xlsx workbooks. Rows and columns count from 0; with constant
// memory (the default) rows must be written in ascending order, which keeps
// the memory flat for any number of rows. Texts are always written as texts:
// nothing a cell holds turns into a formula.
#include <QByteArrayView>
#include <QHash>
#include <QString>
#include <memory>
#include <vector>

struct lxw_workbook;
struct lxw_worksheet;
struct lxw_format;

namespace vt::office {

enum class Align { General, Left, Right, Center };
enum class Border { None, Thin, Medium };

struct CellFormat {
    bool bold = false;
    double fontSize = 0;        // 0: the workbook default
    Align align = Align::General;
    Border top = Border::None, bottom = Border::None, left = Border::None, right = Border::None;
    qint64 background = -1;     // 0xRRGGBB, -1 none
    QString numberFormat;       // "@" text, "#,##0.00", ...

    void setBorder(Border b) { top = bottom = left = right = b; }
    bool operator==(const CellFormat &o) const;
};

// The workbook's day number of a date written "yyyy-MM-dd" or "yyyy-MM-dd
// hh:mm:ss" (nothing before or after but blanks), and whether it has a
// time; false for any other text. Read straight from the bytes: a date
// format parse per cell costs more than writing the cell.
bool DateSerial(QByteArrayView text, double *serial, bool *withTime);

class XlsxWriter {
public:
    explicit XlsxWriter(const QString &path, bool constantMemory = true);
    ~XlsxWriter();
    XlsxWriter(const XlsxWriter &) = delete;
    XlsxWriter &operator=(const XlsxWriter &) = delete;

    bool isOpen() const { return m_book != nullptr; }
    const QString &lastError() const { return m_error; }

    // Adds a sheet ("" for the default name) and returns its number, -1 on
    // failure.
    int addSheet(const QString &name = QString());
    int sheetCount() const { return int(m_sheets.size()); }

    // A format handle, the same for equal formats; -1 is "no format".
    int format(const CellFormat &f);

    bool writeText(int sheet, int row, int col, const QString &text, int fmt = -1);
    bool writeText(int sheet, int row, int col, const char *utf8, int fmt = -1);
    bool writeNumber(int sheet, int row, int col, double value, int fmt = -1);
    bool writeBlank(int sheet, int row, int col, int fmt);
    bool setColumnWidth(int sheet, int col, double width, int fmt = -1);
    bool merge(int sheet, int row1, int col1, int row2, int col2, const QString &text, int fmt = -1);

    // Writes the file; false with the reason when it could not be saved.
    bool close();
    // Drops the workbook without writing anything.
    void discard();

    // The raw handles, for callers that write straight through the library.
    lxw_worksheet *sheetHandle(int sheet) const;
    lxw_format *formatHandle(int fmt) const;

private:
    bool check(int result);
    lxw_workbook *m_book = nullptr;
    std::vector<lxw_worksheet *> m_sheets;
    std::vector<std::pair<CellFormat, lxw_format *>> m_formats;
    QByteArray m_buffer;
    QString m_error;
};

} // namespace vt::office
