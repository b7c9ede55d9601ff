/*
 * Writes spreadsheet grids to Excel workbooks or delimited text. The plain and titled workbook
 * exports choose a path, work out which columns hold numbers and dates, write cell by cell through
 * one shared helper and end in gridExportComplete, which saves or discards the workbook and tells
 * the user. The report and text exports take a ready path and leave messages to their caller, with
 * a reason text that stays empty after a cancel. Frmat is the dialog in front of those two. The
 * save dialog, the opening of files and the progress steps can be hooked for the whole process.
 */
#include "client/grid/GridExport.h"
#include "platform/ui/FileProblem.h"

#include "client/core/BusyCursor.h"
#include "client/core/DbRoutines.h"
#include "client/core/TextUtils.h"
#include "platform/office/XlsxWriter.h"
#include "platform/spread/SpreadGrid.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Working.h"

#include <QApplication>
#include <algorithm>
#include <charconv>
#include <cstring>
#include <QDate>
#include <map>
#include <set>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardPaths>
#include <QUrl>
#include <QVBoxLayout>
#include <memory>

namespace vt::grid {

namespace {

// The hooks sit in function-local statics, built on first use, so one can be set even during
// static initialization. An empty hook means that the real dialog is used.
SaveFileHook &gridExportSaveHook()
{
    static SaveFileHook hook;
    return hook;
}

OpenFileHook &gridExportOpenHook()
{
    static OpenFileHook hook;
    return hook;
}

ExportProgressHook &gridExportProgressHook()
{
    static ExportProgressHook hook;
    return hook;
}

// Row count from which an export shows its progress dialog: at 2000, a grid of 1999 rows goes
// without and one of 2000 rows gets it.
int gridExportThreshold = 2000;

// The path is empty both after a cancel and after a refused name, so callers test just for empty.
// The check covers a hook's answer as well as the dialog's.
QString gridExportAskPath(QWidget *parent, const QString &caption, const QString &suggested, const QString &filter)
{
    const QString path = gridExportSaveHook() ? gridExportSaveHook()(parent, caption, suggested, filter)
                                              : ui::chooseFile(parent, caption, suggested, filter, true);
    // The system cuts a name at a control character and would write under
    // the cut name while the export reports otherwise.
    if (core::HasControlCharacter(path)) {
        ui::showMessage(QStringLiteral("文件名称无效（含有控制字符），未导出。"), ui::Icon::Warning);
        return {};
    }
    return path;
}

bool gridExportOpen(const QString &path)
{
    if (gridExportOpenHook())
        return gridExportOpenHook()(path);
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

// The progress dialog of a long export; absent for short ones.
class GridExportProgress {
public:
    GridExportProgress(int total, const QString &label) : m_total(total)
    {
        // Below the threshold m_dialog stays null, and step and cancelled then answer as if the
        // user had let the export run.
        if (total < gridExportThreshold)
            return;
        m_dialog = std::make_unique<QProgressDialog>(label, QStringLiteral("取消"), 0, total,
                                                     QApplication::activeWindow());
        m_dialog->setWindowTitle(ui::kDefaultTitle);
        m_dialog->setWindowModality(Qt::ApplicationModal);
        // Reaching the total would otherwise reset and hide the dialog while the file has still to
        // be saved.
        m_dialog->setAutoClose(false);
        m_dialog->setAutoReset(false);
        // By default Qt holds a progress dialog back for some seconds.
        m_dialog->setMinimumDuration(0);
        m_dialog->setValue(0);
        ui::showWhileWorking(*m_dialog);
    }
    // False once the user cancelled.
    bool step(int done)
    {
        if (!m_dialog)
            return true;
        // Most rows return here at once. Of 2300 rows, the steps 0, 500, 1000, 1500, 2000 and 2300
        // get through, so a cancel is noticed at the next of these.
        if (done % 500 != 0 && done != m_total)
            return true;
        m_dialog->setValue(done);
        if (gridExportProgressHook())
            gridExportProgressHook()(*m_dialog, done);
        // Lets a click on the cancel button arrive, as the export itself does not return to the
        // event loop. Timers and other queued events run here too, in the middle of the export.
        QCoreApplication::processEvents();
        return !m_dialog->wasCanceled();
    }
    bool cancelled() const { return m_dialog && m_dialog->wasCanceled(); }

private:
    int m_total;
    std::unique_ptr<QProgressDialog> m_dialog;
};

bool gridExportIsNumberKind(spread::SpreadGrid *grid, int col, int row)
{
    const spread::CellType t = grid->cellType(col, row);
    return t == spread::CellType::Float || t == spread::CellType::Integer;
}

// Date cells go to a workbook as dates when these formats are given.
struct GridExportDateFormats {
    int date = -1;
    int dateTime = -1;
    // Text columns that hold nothing but dates (a date kept as text in its
    // table, such as a sailing date): written as dates too.
    std::set<int> columns;
};

// The text columns among cols whose every non-empty data cell is a date
// (at least one), the last row's aside: a totals line puts its caption in
// any column. A cell that is no date is written as its text.
std::set<int> gridExportDateColumns(spread::SpreadGrid *grid, const std::vector<int> &cols)
{
    std::set<int> out;
    for (int c : cols) {
        // The cell in row 1 stands for the kind of the whole column. Column 0, the row header, is
        // left out.
        if (c < 1 || grid->cellType(c, 1) != spread::CellType::Edit)
            continue;
        bool any = false, all = true;
        for (int r = 1; all && r <= grid->MaxRows(); ++r) {
            const QByteArrayView cell = grid->cellUtf8(c, r);
            if (cell.trimmed().isEmpty())
                continue;
            double serial = 0;
            bool withTime = false;
            const bool date = office::DateSerial(cell, &serial, &withTime);
            // A caption in the last row counts neither way: a date, an empty cell and a closing
            // caption still make a date column, while a caption alone leaves any false and the
            // column out.
            if (!date && r == grid->MaxRows())
                continue;
            all = date;
            any = true;
        }
        if (any && all)
            out.insert(c);
    }
    return out;
}

// A number cell as a number, a date cell as a date, everything else as
// text: the grid column's kind decides, so a text that looks like a formula
// or a code with leading zeros stays as typed.
bool gridExportWriteCell(office::XlsxWriter &w, int sheet, int sheetRow, int sheetCol, spread::SpreadGrid *grid,
                         int col, int row, int fmt, const GridExportDateFormats *dates = nullptr)
{
    if (row < 1 || col < 1) {
        const QString text = grid->GetText(col, row);
        // Without a format an empty cell is skipped; with one, a blank is written so that the cell
        // still carries the format.
        if (text.isEmpty())
            return fmt < 0 || w.writeBlank(sheet, sheetRow, sheetCol, fmt);
        return w.writeText(sheet, sheetRow, sheetCol, text, fmt);
    }
    // Data cells go to the workbook as the grid keeps them, UTF-8.
    const QByteArrayView cell = grid->cellUtf8(col, row);
    if (cell.isEmpty())
        return fmt < 0 || w.writeBlank(sheet, sheetRow, sheetCol, fmt);
    // Reused from cell to cell: resize(0) keeps the memory, which spares an allocation per number
    // in a large grid.
    thread_local QByteArray buf;
    if (gridExportIsNumberKind(grid, col, row)) {
        buf.resize(0);
        // A thousands separator would stop from_chars, so 1,234.50 is read as 1234.50 and stored
        // as the number 1234.5.
        for (char ch : cell)
            if (ch != ',')
                buf.append(ch);
        const QByteArray trimmed = buf.trimmed();
        // Locale-free: the grid's numbers always use "." as the decimal point.
        double v = 0;
        const char *first = trimmed.constData();
        const char *last = first + trimmed.size();
        const auto [end, ec] = std::from_chars(first, last, v);
        // The whole text has to be used up: 12abc yields 12 but leaves end short of last, so the
        // cell goes on to the date and text cases below.
        if (!trimmed.isEmpty() && ec == std::errc() && end == last)
            return w.writeNumber(sheet, sheetRow, sheetCol, v, fmt);
    }
    if (dates && (grid->cellType(col, row) == spread::CellType::Date || dates->columns.count(col))) {
        double serial = 0;
        bool withTime = false;
        // The date formats replace fmt, so a caller that wants its own font in date cells has to
        // build it into them.
        if (office::DateSerial(cell, &serial, &withTime))
            return w.writeNumber(sheet, sheetRow, sheetCol, serial, withTime ? dates->dateTime : dates->date);
    }
    // writeText gets a bare char pointer, which needs a terminating zero that a view does not
    // promise; the copy in buf has one.
    buf.resize(cell.size());
    std::memcpy(buf.data(), cell.data(), size_t(cell.size()));
    return w.writeText(sheet, sheetRow, sheetCol, buf.constData(), fmt);
}

// The number format of each exact-number column among cols: the grid's two
// decimals for money, more where a value needs them (a rate), never fewer,
// so a figure reads in the workbook as it stood on the screen; a column
// whose every value is shown whole (a count of pieces) stays whole.
std::map<int, int> gridExportNumberFormats(office::XlsxWriter &w, spread::SpreadGrid *grid, const std::vector<int> &cols,
                                           office::CellFormat base)
{
    std::map<int, int> out;
    for (int c : cols) {
        // Other columns, integer ones included, get no entry, and callers fall back to their
        // default format for a column missing from the map.
        if (c < 1 || grid->colCellType(c) != spread::CellType::Float)
            continue;
        int decimals = 0;
        for (int r = 1; r <= grid->MaxRows(); ++r) {
            const QByteArrayView cell = grid->cellUtf8(c, r).trimmed();
            const qsizetype dot = cell.indexOf('.');
            if (dot < 0)
                continue;
            // A decimal point means at least two places, then trailing zeros are dropped to see
            // what the value needs. 1200.00 needs none and 0.125 needs three, so a column with
            // both gets #,##0.000. The count stops at 10 places.
            decimals = std::max(decimals, 2);
            qsizetype last = cell.size();
            while (last > dot + 1 && cell[last - 1] == '0')
                --last;
            decimals = std::max(decimals, int(std::min<qsizetype>(last - dot - 1, 10)));
        }
        // base is this function's own copy: its font carries over to each column's format, and
        // just numberFormat changes.
        base.numberFormat = decimals == 0 ? QStringLiteral("#,##0") : QStringLiteral("#,##0.") + QString(decimals, u'0');
        out[c] = w.format(base);
    }
    return out;
}

// The list starts with column 0, the row header, when that is visible; a caller that does not want
// it has to drop it from the front.
std::vector<int> gridExportVisibleCols(spread::SpreadGrid *grid)
{
    std::vector<int> cols;
    for (int c = 0; c <= grid->MaxCols(); ++c)
        if (!grid->ColHidden(c))
            cols.push_back(c);
    return cols;
}

QString gridExportSheetLabel() { return QStringLiteral("正在导出数据..."); }

// Saves or discards the workbook; the failure text in *error.
bool gridExportFinish(office::XlsxWriter &w, bool cancelled, QString *error)
{
    if (cancelled) {
        // error stays untouched here, which is how gridExportComplete tells a cancel from a failed
        // save.
        w.discard();
        return false;
    }
    if (!w.close()) {
        *error = QStringLiteral("无法保存文件：") + w.lastError();
        return false;
    }
    return true;
}

// Where an export without a folder goes: the user's choice, "" when
// cancelled.
QString gridExportChoosePath(const QString &folder, const QString &name)
{
    // With a folder no dialog opens, and a name already taken there gets a number instead of being
    // overwritten.
    if (!folder.isEmpty())
        return NextFreeFileName(folder, name);
    const QString docs = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // Falls back to the home folder when the system reports no documents folder.
    const QString suggested = NextFreeFileName(docs.isEmpty() ? QDir::homePath() : docs, name);
    QString path = gridExportAskPath(QApplication::activeWindow(), QStringLiteral("信息导出"), suggested,
                                     QStringLiteral("Excel 文件 (*.xlsx)"));
    if (!path.isEmpty() && QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".xlsx");
    return path;
}

// Says nothing when a folder was given. Otherwise the first condition itself opens the file, and
// the second branch is reached when that worked.
void gridExportHandOver(const QString &folder, const QString &path)
{
    // Without a folder the user wanted to see the workbook; the export the
    // clerk started ends with one message, whichever way it went.
    if (folder.isEmpty() && !gridExportOpen(path))
        ui::showMessage(QStringLiteral("文件已保存，但无法自动打开（本机没有可打开 Excel 文件的程序）：\n")
                            + QDir::toNativeSeparators(path),
                        ui::Icon::Warning);
    else if (folder.isEmpty())
        ui::showMessage(QStringLiteral("导出完成！"), ui::Icon::Information, ui::kDefaultTitle);
}

// Closes a written workbook and hands it over, or drops it and says why.
bool gridExportComplete(office::XlsxWriter &w, bool ok, bool cancelled, const QString &folder, const QString &path)
{
    QString error;
    // A write error wins over a cancel: with ok false, gridExportFinish is not called and the
    // writer's error is shown.
    if (!ok)
        error = w.lastError();
    if (ok && gridExportFinish(w, cancelled, &error)) {
        gridExportHandOver(folder, path);
        return true;
    }
    // Reached after a write error, a failed save or a cancel. An error is shown even when a folder
    // was given, a cancel just when the user was asked for the path.
    w.discard();
    if (!error.isEmpty())
        ui::showMessage(error, ui::Icon::Critical);
    else if (cancelled && folder.isEmpty())
        ui::showMessage(QStringLiteral("导出已取消，未保存文件。"), ui::Icon::Information, ui::kDefaultTitle);
    return false;
}

// The caller's name comes first, then the grid's object name, then a fixed word, so the file name
// is never empty.
QString gridExportName(spread::SpreadGrid *grid, const QString &name)
{
    if (!name.isEmpty())
        return name;
    if (!grid->objectName().isEmpty())
        return grid->objectName();
    return QStringLiteral("导出数据");
}

} // namespace

// Moves the old hook out before the new one goes in and returns it, so that a caller can put it
// back later. The other two hook setters work the same way.
SaveFileHook setSaveFileHook(SaveFileHook hook)
{
    SaveFileHook previous = std::move(gridExportSaveHook());
    gridExportSaveHook() = std::move(hook);
    return previous;
}

// Goes through the same hook and control character check as the exports, so a replaced save dialog
// serves outside callers too.
QString AskSaveFileName(QWidget *parent, const QString &caption, const QString &suggested, const QString &filter)
{
    return gridExportAskPath(parent, caption, suggested, filter);
}

bool OpenFileForUser(const QString &path)
{
    return gridExportOpen(path);
}

OpenFileHook setOpenFileHook(OpenFileHook hook)
{
    OpenFileHook previous = std::move(gridExportOpenHook());
    gridExportOpenHook() = std::move(hook);
    return previous;
}

// Takes effect for exports started afterwards, because GridExportProgress compares its total once,
// in the constructor. The old value is returned for restoring.
int setExportProgressThreshold(int rows)
{
    const int previous = gridExportThreshold;
    gridExportThreshold = rows;
    return previous;
}

ExportProgressHook setExportProgressHook(ExportProgressHook hook)
{
    ExportProgressHook previous = std::move(gridExportProgressHook());
    gridExportProgressHook() = std::move(hook);
    return previous;
}

// With the extension xlsx it tries name.xlsx, then name_1.xlsx, name_2.xlsx and so on, until a
// name does not exist yet.
QString NextFreeFileName(const QString &folder, const QString &name, const QString &extension)
{
    const QDir dir(folder);
    QString candidate = dir.filePath(name + u'.' + extension);
    for (int n = 1; QFileInfo::exists(candidate); ++n)
        candidate = dir.filePath(name + u'_' + QString::number(n) + u'.' + extension);
    return candidate;
}

// The callback writes the file; this function asks for the path before and opens the result after.
// False means a cancelled dialog or a failed write, and just the failure is reported to the user.
bool ExportWorkbook(const QString &name, const WorkbookWriter &write)
{
    const QString path = gridExportChoosePath(QString(), name);
    if (path.isEmpty())
        return false;
    QString why;
    if (!write(path, &why)) {
        // Takes away what a failed callback may have left at the path.
        QFile::remove(path);
        ui::showMessage(why.isEmpty() ? QStringLiteral("无法保存文件。") : why, ui::Icon::Critical);
        return false;
    }
    gridExportHandOver(QString(), path);
    return true;
}

bool ExportSpreadToExcel(spread::SpreadGrid *grid, const QString &folder, const QString &name)
{
    if (!grid || grid->MaxRows() == 0 || grid->MaxCols() == 0) {
        ui::showMessage(QStringLiteral("没有需要导出的数据！"), ui::Icon::Warning);
        return false;
    }
    const QString path = gridExportChoosePath(folder, gridExportName(grid, name));
    if (path.isEmpty())
        return false;

    office::XlsxWriter w(path);
    const int sheet = w.addSheet();
    bool ok = sheet >= 0;
    // The row-header column only numbers the rows: the sheet starts with
    // the first data column in column A.
    std::vector<int> cols = gridExportVisibleCols(grid);
    // Column 0 is in the list just when it is visible, so the front has to be tested before it is
    // dropped.
    if (!cols.empty() && cols.front() == 0)
        cols.erase(cols.begin());
    GridExportDateFormats dates;
    office::CellFormat df;
    df.numberFormat = QStringLiteral("yyyy-mm-dd");
    dates.date = w.format(df);
    df.numberFormat = QStringLiteral("yyyy-mm-dd hh:mm:ss");
    dates.dateTime = w.format(df);
    dates.columns = gridExportDateColumns(grid, cols);
    const std::map<int, int> numbers = gridExportNumberFormats(w, grid, cols, {});
    // Runs parallel to cols, by position and not by grid column. An entry of -1 means no format,
    // so empty cells of such a column are not written at all.
    std::vector<int> dataFormats;
    for (int c : cols) {
        const auto it = numbers.find(c);
        dataFormats.push_back(it == numbers.end() ? -1 : it->second);
    }
    const int rows = grid->MaxRows();
    GridExportProgress progress(rows, gridExportSheetLabel());
    // Row 0 is the column header. Rows keep their number, so a hidden row leaves an empty sheet
    // row, while hidden columns close up because the position i is used: with columns 1, 2 and 4
    // visible, column 4 lands at sheet column index 2.
    for (int r = 0; ok && r <= rows; ++r) {
        // Leaving the loop keeps ok true; progress.cancelled() then carries the cancel to
        // gridExportComplete.
        if (!progress.step(r))
            break;
        if (grid->RowHidden(r))
            continue;
        for (size_t i = 0; ok && i < cols.size(); ++i)
            ok = gridExportWriteCell(w, sheet, r, int(i), grid, cols[i], r, r >= 1 ? dataFormats[i] : -1, &dates);
    }
    return gridExportComplete(w, ok, progress.cancelled(), folder, path);
}

// Writes the grid's first two sheets into one workbook. firstSheet is the place of grid sheet 1,
// counted from 1; grid sheet 2 goes to workbook sheet 2, so firstSheet cannot be 2. With
// firstSheet 3 the workbook has three sheets and the first stays empty.
bool ExportSpreadToExcelWithTitle(spread::SpreadGrid *grid, int firstSheet, const QString &folder,
                                  const QString &name, const QString &firstAddressee,
                                  const QString &secondAddressee, const QString &title)
{
    if (!grid || grid->MaxRows() == 0 || grid->MaxCols() == 0) {
        ui::showMessage(QStringLiteral("没有需要导出的数据！"), ui::Icon::Warning);
        return false;
    }
    if (grid->sheetCount() < 2) {
        ui::showMessage(QStringLiteral("表格没有第二页，无法导出。"), ui::Icon::Critical);
        return false;
    }
    // Both grid sheets need a workbook sheet of their own.
    if (firstSheet < 1 || firstSheet == 2) {
        ui::showMessage(QStringLiteral("工作表序号无效：") + QString::number(firstSheet), ui::Icon::Critical);
        return false;
    }
    const QString path = gridExportChoosePath(folder, gridExportName(grid, name));
    if (path.isEmpty())
        return false;

    office::XlsxWriter w(path);
    const int sheets = std::max(firstSheet, 2);
    bool ok = w.isOpen();
    for (int i = 0; ok && i < sheets; ++i)
        ok = w.addSheet() >= 0;
    office::CellFormat f;
    f.fontSize = 12;
    const int titleFmt = w.format(f);
    f.fontSize = 10;
    const int lineFmt = w.format(f);
    f.fontSize = 9;
    const int cellFmt = w.format(f);
    // Dates go out as dates in the cells' own font, as in a plain export.
    GridExportDateFormats dates;
    // f still has font size 9 here, so date cells match cellFmt. Moved above the size changes,
    // these lines would give dates another font.
    f.numberFormat = QStringLiteral("yyyy-mm-dd");
    dates.date = w.format(f);
    f.numberFormat = QStringLiteral("yyyy-mm-dd hh:mm:ss");
    dates.dateTime = w.format(f);
    const QString today = core::GetToday().toString(QStringLiteral("yyyy-MM-dd"));

    // Row counts and cells are read from the active sheet, so the export has to switch it. The
    // caller's sheet is noted here and put back after the loop, which is why nothing in between
    // may return early.
    const int activeSheet = grid->activeSheet();
    int total = 0;
    for (int s = 1; s <= 2; ++s) {
        grid->setActiveSheet(s);
        // Both sheets share one bar: 1500 and 800 rows give 2302, enough for the dialog at a
        // threshold of 2000 though neither sheet reaches it alone.
        total += grid->MaxRows() + 1;
    }
    GridExportProgress progress(total, gridExportSheetLabel());
    int done = 0;
    for (int s = 1; ok && s <= 2 && !progress.cancelled(); ++s) {
        grid->setActiveSheet(s);
        const int target = s == 1 ? firstSheet - 1 : 1;
        // Fixed layout, counted from 0: title in row 0 at column 9, addressee in row 3, date in
        // row 4, column headers in rows 9 and 10, data from row 11.
        ok = w.writeText(target, 0, 9, title, titleFmt)
             && w.writeText(target, 3, 0, QStringLiteral("To:") + (s == 1 ? firstAddressee : secondAddressee), lineFmt)
             && w.writeText(target, 4, 0, QStringLiteral("Date:") + today, lineFmt);
        const std::vector<int> cols = gridExportVisibleCols(grid);
        dates.columns = gridExportDateColumns(grid, cols);
        const int headerRows = grid->columnHeaderRows();
        // Level 1 goes to sheet row 9 and level 0 to row 10. A grid with a single header row skips
        // level 1 and leaves row 9 empty.
        for (int level = 1; ok && level >= 0; --level) {
            if (level >= headerRows)
                continue;
            for (size_t i = 0; ok && i < cols.size(); ++i) {
                const QString text = grid->headerText(cols[i], level);
                ok = text.isEmpty() || w.writeText(target, 10 - level, int(i), text, cellFmt);
            }
        }
        office::CellFormat numberBase;
        numberBase.fontSize = 9;
        const std::map<int, int> numbers = gridExportNumberFormats(w, grid, cols, numberBase);
        for (int r = 1; ok && r <= grid->MaxRows(); ++r) {
            // Counted before the test for hidden rows, so the bar moves on over those as well.
            if (!progress.step(++done))
                break;
            if (grid->RowHidden(r))
                continue;
            for (size_t i = 0; ok && i < cols.size(); ++i) {
                const auto it = numbers.find(cols[i]);
                ok = gridExportWriteCell(w, target, r + 10, int(i), grid, cols[i], r,
                                         it == numbers.end() ? cellFmt : it->second, &dates);
            }
        }
    }
    grid->setActiveSheet(activeSheet);
    return gridExportComplete(w, ok, progress.cancelled(), folder, path);
}

namespace {
// Quotes a field that holds the separator, a quote or a line break, and doubles the quotes inside:
// a"b becomes "a""b". With a semicolon as separator, a field with a comma stays bare.
QString gridExportTextField(const QString &text, QChar separator)
{
    if (!text.contains(separator) && !text.contains(u'"') && !text.contains(u'\n') && !text.contains(u'\r'))
        return text;
    return u'"' + QString(text).replace(QStringLiteral("\""), QStringLiteral("\"\"")) + u'"';
}
} // namespace

// Unlike the plain and titled workbook exports, this writes hidden rows and columns too, though
// not the row header in column 0. False with an empty reason means that the user cancelled or that
// there is no grid.
bool ExportSpreadToText(spread::SpreadGrid *grid, const QString &path, QChar separator, QString *reason)
{
    if (reason)
        reason->clear();
    if (!grid)
        return false;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        if (reason)
            *reason = ui::fileProblem(path, file, ui::FileUse::Write);
        return false;
    }
    const int rows = grid->MaxRows();
    const int cols = grid->MaxCols();
    GridExportProgress progress(rows, gridExportSheetLabel());
    QString line;
    for (int r = 0; r <= rows; ++r) {
        if (!progress.step(r)) {
            // A cancel leaves no partial file behind, and reason stays empty.
            file.close();
            file.remove();
            return false;
        }
        line.clear();
        for (int c = 1; c <= cols; ++c) {
            if (c > 1)
                line += separator;
            line += gridExportTextField(grid->GetText(c, r), separator);
        }
        // The file is opened without the Text flag, so this line end reaches it unchanged on
        // Windows too.
        line += QStringLiteral("\r\n");
        if (file.write(line.toUtf8()) < 0) {
            if (reason)
                *reason = ui::fileProblem(path, file, ui::FileUse::Write);
            file.close();
            file.remove();
            return false;
        }
    }
    // QFile buffers its writes, so a full disk may show up here and not at write().
    if (!file.flush()) {
        if (reason)
            *reason = ui::fileProblem(path, file, ui::FileUse::Write);
        return false;
    }
    file.close();
    return true;
}

namespace {
void gridExportLabel(QLabel *label, const QString &text)
{
    if (!label)
        return;
    label->setText(text);
    // Paints at once, because the export does not return to the event loop before it ends.
    label->repaint();
}

// Last data row and column that hold a text (rows and columns from 1).
int gridExportDataRowCnt(spread::SpreadGrid *grid)
{
    // Searches from the bottom and stops at the first row with a text: empty rows at the end are
    // cut off, those in between stay. 0 means that no cell holds a text.
    for (int r = grid->MaxRows(); r >= 1; --r)
        for (int c = 1; c <= grid->MaxCols(); ++c)
            if (!grid->GetText(c, r).isEmpty())
                return r;
    return 0;
}

// Looks just at the first dataRows rows, so with dataRows 0 the result is 0 and a report gets no
// columns.
int gridExportDataColCnt(spread::SpreadGrid *grid, int dataRows)
{
    for (int c = grid->MaxCols(); c >= 1; --c)
        for (int r = 1; r <= dataRows; ++r)
            if (!grid->GetText(c, r).isEmpty())
                return c;
    return 0;
}
} // namespace

// Writes the grid as a bordered table, or hands over to ExportSpreadToText with tabs when the name
// ends in TXT. sFormat lists the money columns as numbers in parentheses. No message box is shown:
// progress goes to oLabelMsg and the failure text to reason, both of which may be null.
bool ExportReportToExcel(const QString &sNewFile, spread::SpreadGrid *spdData, const QString &sFormat,
                         QLabel *oLabelMsg, const QString &sReportName, QString *reason)
{
    QString why;
    auto fail = [&](const QString &text) {
        if (reason)
            *reason = text;
        return false;
    };
    if (reason)
        reason->clear();
    if (!spdData)
        return fail(QStringLiteral("没有需要导出的表格。"));
    if (sNewFile.right(3).toUpper() == QLatin1String("TXT")) {
        gridExportLabel(oLabelMsg, QStringLiteral("正在导出数据..."));
        if (!ExportSpreadToText(spdData, sNewFile, u'\t', &why))
            return fail(why);
        gridExportLabel(oLabelMsg, QStringLiteral("数据导出成功。"));
        return true;
    }

    office::XlsxWriter w(sNewFile);
    const int sheet = w.addSheet(sReportName);
    if (sheet < 0)
        return fail(QStringLiteral("无法建立工作表。") + w.lastError());
    gridExportLabel(oLabelMsg, QStringLiteral("正在导出表头数据..."));

    const int dataRows = gridExportDataRowCnt(spdData);
    const int dataCols = gridExportDataColCnt(spdData, dataRows);
    bool ok = true;
    // Grid columns count from 1, sheet columns from 0.
    for (int c = 1; ok && c <= dataCols; ++c)
        ok = w.setColumnWidth(sheet, c - 1, spdData->ColWidth(c));

    // Formats by kind (0 text, 1 money), alignment and the edges the cell
    // lies on, made once each.
    int cache[2][4][16];
    // -2 marks a slot that is not made yet. The second dimension has four places, so the values of
    // office::Align have to stay within 0 to 3.
    for (auto &a : cache)
        for (auto &b : a)
            for (int &x : b)
                x = -2;
    auto formatFor = [&](int kind, office::Align align, bool top, bool bottom, bool left, bool right, qint64 bg) {
        // One bit per outer edge: the bottom left cell has 2 for bottom and 4 for left, which
        // gives slot 6.
        const int edges = (top ? 1 : 0) | (bottom ? 2 : 0) | (left ? 4 : 0) | (right ? 8 : 0);
        const int a = int(align);
        int &slot = cache[kind][a][edges];
        // A format with a background is made anew and not stored: the colour is no part of the
        // slot's key, so a stored one would turn up in data cells.
        if (bg >= 0 || slot == -2) {
            office::CellFormat f;
            f.align = align;
            // In Excel the format @ means text, so a code with leading zeros keeps them when the
            // cell is edited.
            f.numberFormat = kind == 1 ? QStringLiteral("#,##0.00") : QStringLiteral("@");
            f.top = top ? office::Border::Medium : office::Border::Thin;
            f.bottom = bottom ? office::Border::Medium : office::Border::Thin;
            f.left = left ? office::Border::Medium : office::Border::Thin;
            f.right = right ? office::Border::Medium : office::Border::Thin;
            f.background = bg;
            const int id = w.format(f);
            if (bg >= 0)
                return id;
            slot = id;
        }
        return slot;
    };

    // Header: equal neighbouring captions become one merged cell.
    constexpr qint64 kHeaderColour = 0x00FFFF;
    for (int c = 1; ok && c <= dataCols;) {
        const QString text = spdData->GetText(c, 0);
        int end = c;
        // Captions A, A, B give one merged cell over sheet columns 0 and 1 and a single cell in
        // column 2. Empty captions are not merged with each other.
        while (!text.isEmpty() && end + 1 <= dataCols && spdData->GetText(end + 1, 0) == text)
            ++end;
        if (end > c) {
            // The merged cell's format must carry both outer edges.
            const int fmt = formatFor(0, office::Align::Center, true, dataRows == 0, c == 1, end == dataCols,
                                      kHeaderColour);
            ok = w.merge(sheet, 0, c - 1, 0, end - 1, text, fmt);
        } else {
            const int fmt = formatFor(0, office::Align::Center, true, dataRows == 0, c == 1, c == dataCols,
                                      kHeaderColour);
            ok = w.writeText(sheet, 0, c - 1, text, fmt);
        }
        c = end + 1;
    }

    std::vector<char> money(size_t(dataCols) + 1, 0);
    // The parentheses belong to the search, so (1) is not found in (12): the text (3)(12) marks
    // columns 3 and 12. Index 0 stays unused.
    for (int c = 1; c <= dataCols; ++c)
        money[size_t(c)] = sFormat.contains(u'(' + QString::number(c) + u')', Qt::CaseInsensitive) ? 1 : 0;

    GridExportProgress progress(dataRows, QStringLiteral("正在导出数据..."));
    for (int r = 1; ok && r <= dataRows; ++r) {
        if (!progress.step(r))
            break;
        for (int c = 1; ok && c <= dataCols; ++c) {
            office::Align align = office::Align::Left;
            switch (spdData->cellAlignment(c, r)) {
            case spread::HAlign::Right: align = office::Align::Right; break;
            case spread::HAlign::Center: align = office::Align::Center; break;
            default: break;
            }
            const int kind = money[size_t(c)];
            // top is false for data rows because the header row above them carries the table's
            // upper edge.
            const int fmt = formatFor(kind, align, false, r == dataRows, c == 1, c == dataCols, -1);
            const QString text = spdData->GetText(c, r);
            if (text.isEmpty()) {
                // Empty cells are written as well, so that their borders complete the table.
                ok = w.writeBlank(sheet, r, c - 1, fmt);
                continue;
            }
            if (kind == 1) {
                bool isNumber = false;
                // 1,234.50 becomes 1234.5. A money cell that is no number, such as a caption in a
                // totals row, goes on to be written as text.
                const double v = QString(text).remove(u',').toDouble(&isNumber);
                if (isNumber) {
                    ok = w.writeNumber(sheet, r, c - 1, v, fmt);
                    continue;
                }
            }
            ok = w.writeText(sheet, r, c - 1, text, fmt);
        }
        if (r % 10 == 0 && oLabelMsg)
            oLabelMsg->setText(QStringLiteral("正在报表数据，当前导出第%1行，共%2行...").arg(r).arg(dataRows));
    }
    if (!ok) {
        why = w.lastError();
        w.discard();
        return fail(why);
    }
    if (progress.cancelled()) {
        w.discard();
        gridExportLabel(oLabelMsg, QStringLiteral("导出已取消。"));
        // The empty reason marks a cancel, and Frmat::confirm then shows no error box.
        return fail(QString());
    }
    gridExportLabel(oLabelMsg, QStringLiteral("正在保存文件..."));
    if (!w.close())
        return fail(QStringLiteral("文件只读或共享冲突，无法保存文件。") + u'（' + w.lastError() + u'）');
    gridExportLabel(oLabelMsg, QStringLiteral("数据导出成功。"));
    return true;
}

// Radio buttons exclude one another within one parent, so the two group boxes keep the format
// choice apart from the separator choice.
Frmat::Frmat(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Frmat"));
    setWindowTitle(QStringLiteral("信息导出"));
    auto *formatBox = new QGroupBox(QStringLiteral("导出文件格式"), this);
    optTxt = new QRadioButton(QStringLiteral("文本"), formatBox);
    optExcel = new QRadioButton(QStringLiteral("Excel"), formatBox);
    auto *fl = new QHBoxLayout(formatBox);
    fl->addWidget(optTxt);
    fl->addWidget(optExcel);
    fraSeparator = new QGroupBox(QStringLiteral("请选择文本分隔符"), this);
    optComma = new QRadioButton(QStringLiteral("逗号"), fraSeparator);
    optPart = new QRadioButton(QStringLiteral("分号"), fraSeparator);
    optTab = new QRadioButton(QStringLiteral("制表符TAB"), fraSeparator);
    auto *sl = new QHBoxLayout(fraSeparator);
    sl->addWidget(optComma);
    sl->addWidget(optPart);
    sl->addWidget(optTab);
    lblInfo = new QLabel(QStringLiteral("就绪"), this);
    CmdOK = new QPushButton(QStringLiteral("&1、确认"), this);
    CmdCancel = new QPushButton(QStringLiteral("&2、取消"), this);
    auto *bl = new QHBoxLayout;
    bl->addStretch();
    bl->addWidget(CmdOK);
    bl->addWidget(CmdCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(formatBox);
    layout->addWidget(fraSeparator);
    layout->addWidget(lblInfo);
    layout->addLayout(bl);
    optTxt->setChecked(true);
    optComma->setChecked(true);
    // The text format is already checked and the separator box starts enabled, so nothing is lost
    // by connecting after setChecked.
    connect(optTxt, &QRadioButton::toggled, fraSeparator, &QWidget::setEnabled);
    connect(CmdOK, &QPushButton::clicked, this, &Frmat::confirm);
    connect(CmdCancel, &QPushButton::clicked, this, &QDialog::reject);
}

// Runs one export and leaves the dialog open for another. Returns without a word when no grid is
// set, the grid has no rows or no path was chosen.
void Frmat::confirm()
{
    if (!m_spdData || m_spdData->MaxRows() == 0)
        return;
    const bool excelChosen = optExcel->isChecked();
    QString path = gridExportAskPath(this, QStringLiteral("信息导出"), QString(),
                                     excelChosen ? QStringLiteral("Excel 文件 (*.xlsx)")
                                                 : QStringLiteral("文本文件 (*.txt)"));
    if (path.isEmpty())
        return;
    if (QFileInfo(path).suffix().isEmpty())
        path += excelChosen ? QStringLiteral(".xlsx") : QStringLiteral(".txt");
    // The workbook is .xlsx: an old ".xls" name gets the matching ending so
    // that spreadsheet programs open it without complaint.
    const bool toExcel = path.endsWith(QLatin1String("xls"), Qt::CaseInsensitive)
                         || path.endsWith(QLatin1String("xlsx"), Qt::CaseInsensitive);
    // The name's ending decides the kind of file, not the radio button: with Excel chosen, a name
    // ending in .txt is written as text. report.xls becomes report.xlsx, while report.xlsx does
    // not end in xls and stays as it is.
    if (path.endsWith(QLatin1String("xls"), Qt::CaseInsensitive))
        path += u'x';
    // With Excel chosen this is the tab, which matters when the name's ending leads to a text file
    // after all.
    const QChar separator = excelChosen || optTab->isChecked() ? QChar(u'\t') : optPart->isChecked() ? QChar(u';') : QChar(u',');

    QString reason;
    // The lambda limits the life of busy, so it is gone before a message box opens below.
    const bool ok = [&] {
        core::BusyCursor busy;
        return toExcel ? ExportReportToExcel(path, m_spdData, sFormatAll, lblInfo, QStringLiteral("数据"), &reason)
                       : ExportSpreadToText(m_spdData, path, separator, &reason);
    }();
    if (ok) {
        lblInfo->setText(QStringLiteral("就绪"));
        ui::showMessage(QStringLiteral("系统提示：生成完毕！"), ui::Icon::Warning, QString());
    } else if (reason.isEmpty()) {
        lblInfo->setText(QStringLiteral("导出已取消。"));
    } else {
        lblInfo->setText(reason);
        ui::showMessage(QStringLiteral("无法导出数据，错误原因是：") + reason, ui::Icon::Information, QString());
    }
}

// Accepting and rejecting both end here. The grid is let go without being deleted, so m_spdData
// and sFormatAll have to be set again before the next use; without a grid, confirm does nothing.
void Frmat::done(int r)
{
    m_spdData = nullptr;
    sFormatAll.clear();
    lblInfo->setText(QStringLiteral("就绪"));
    QDialog::done(r);
}

} // namespace vt::grid
