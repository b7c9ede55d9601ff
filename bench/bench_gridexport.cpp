// Exports a grid of 100,000 rows of 40 columns to .xlsx and compares the
// time with writing the same cells straight through libxlsxwriter. Rounds in
// fresh processes, ours and the library in turn first (bench/BenchRounds.h,
// VT_BENCH_ROUNDS, default 5).
#include "bench/BenchKit.h"
#include "bench/BenchRounds.h"
#include "client/grid/GridExport.h"
#include "platform/spread/SpreadGrid.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <cstdio>
#include <string>
#include <vector>
#include <xlsxwriter.h>

namespace {

constexpr int kRows = 100000;
constexpr int kCols = 40;

// Ten kinds of column, four of each, like the fill benchmark.
QString benchCellText(int g, int i)
{
    // The text depends only on row g and zero-based column i, so each process builds the same
    // cells. Row 1, column 2 gives (37 + 2) % 100000 = 39, times 1.2345, so "48.1455". Case 5
    // leaves each third row empty, which puts blank cells in the data.
    switch (i % 10) {
    case 0: return QStringLiteral("JOB%1").arg(g, 8, 10, QLatin1Char('0'));
    case 1: return QStringLiteral("上海远洋货运代理有限公司%1").arg(g % 97);
    case 2: return QString::number(((g * 37 + i) % 100000) * 1.2345, 'f', 4);
    case 3: return QDate(2024, 1, 1).addDays(g % 365).toString(QStringLiteral("yyyy-MM-dd"));
    case 4: return QString::number(g % 1000);
    case 5: return g % 3 == 0 ? QString() : QStringLiteral("CNSHA");
    case 6: return g % 2 == 0 ? QStringLiteral("1") : QStringLiteral("0");
    case 7: return QStringLiteral("MSKU%1").arg(1000000 + g % 9000000);
    case 8: return QStringLiteral("USD");
    default: return QStringLiteral("备注%1").arg(g % 10);
    }
}

// Takes the zero-based column, as benchCellText does, and must name the same cases that yield
// numbers there; callers counting grid columns from 1 pass c - 1.
bool benchIsNumber(int i) { return i % 10 == 2 || i % 10 == 4; }
bool benchIsDate(int i) { return i % 10 == 3; }

} // namespace

int main(int argc, char **argv)
{
    // The starting process only runs the rounds and returns here; the grid is built and timed in
    // the round processes.
    if (!vtbench::isRound())
        return vtbench::runRounds(argc, argv, 5);
    QApplication app(argc, argv);
    QTemporaryDir dir;

    vt::spread::SpreadGrid grid;
    grid.setMaxCols(kCols);
    grid.setMaxRows(kRows);
    grid.setColHidden(0, true);
    std::vector<std::string> cells;
    // Row by row with the captions first: the cell of grid row r and column c (from 1) lies at r *
    // kCols + c - 1. Header included, that makes 100,001 * 40 = 4,000,040 strings.
    cells.reserve(size_t(kRows + 1) * kCols);
    for (int c = 1; c <= kCols; ++c) {
        const QString h = QStringLiteral("列%1").arg(c);
        grid.setHeaderText(c, 0, h);
        cells.push_back(h.toStdString());
        if (benchIsNumber(c - 1))
            grid.setColCellType(c, vt::spread::CellType::Float);
        else if (benchIsDate(c - 1))
            grid.setColCellType(c, vt::spread::CellType::Date);
    }
    for (int r = 1; r <= kRows; ++r) {
        for (int c = 1; c <= kCols; ++c) {
            const QString t = benchCellText(r, c - 1);
            grid.SetText(c, r, t);
            // The same string goes to the grid and to the reference, so both sides write equal
            // content. The push order must stay row by row, since the reference walks the vector
            // with a running index.
            cells.push_back(t.toStdString());
        }
    }

    // The day numbers of the date cells, worked out before the timer: the
    // reference only writes.
    std::vector<double> days(cells.size(), 0.0);
    // Starts at kCols to pass over the captions, which are no dates. Counting from 1899-12-30
    // gives the serial day a workbook stores: row 1 holds 2024-01-02, which becomes 45293.
    for (size_t k = kCols; k < cells.size(); ++k)
        if (benchIsDate(int(k % kCols)))
            days[k] = double(QDate(1899, 12, 30).daysTo(QDate::fromString(QString::fromStdString(cells[k]), Qt::ISODate)));

    // Straight through the library: the same workbook, numbers as numbers
    // and dates as dates.
    auto writeDirect = [&]() -> bool {
        lxw_workbook_options options{};
        // In this mode the library flushes each row once a later one begins, so cells have to be
        // written in row order, as the loops below do.
        options.constant_memory = LXW_TRUE;
        const QByteArray path = dir.filePath(QStringLiteral("direct.xlsx")).toLocal8Bit();
        lxw_workbook *book = workbook_new_opt(path.constData(), &options);
        lxw_worksheet *sheet = workbook_add_worksheet(book, nullptr);
        lxw_format *dateFormat = workbook_add_format(book);
        format_set_num_format(dateFormat, "yyyy-mm-dd");
        size_t k = 0;
        for (int r = 0; r <= kRows; ++r) {
            // k advances in the loop header, so the continue for an empty cell still keeps it in
            // step with r and c.
            for (int c = 0; c < kCols; ++c, ++k) {
                const std::string &s = cells[k];
                if (s.empty())
                    continue;
                // Row 0 holds the captions, which stay text even above number and date columns.
                if (r > 0 && benchIsNumber(c))
                    worksheet_write_number(sheet, lxw_row_t(r), lxw_col_t(c), std::strtod(s.c_str(), nullptr), nullptr);
                else if (r > 0 && benchIsDate(c))
                    worksheet_write_number(sheet, lxw_row_t(r), lxw_col_t(c), days[k], dateFormat);
                else
                    worksheet_write_string(sheet, lxw_row_t(r), lxw_col_t(c), s.c_str(), nullptr);
            }
        }
        // Closing assembles the file and frees the workbook, so it belongs inside the measured
        // time, and its result tells whether the file was written.
        return workbook_close(book) == LXW_NO_ERROR;
    };

    // The threshold becomes 1,000,000 rows, ten times what the grid holds.
    vt::grid::setExportProgressThreshold(kRows * 10); // no dialog in the timing
    // Set by either side and never cleared, so one failed write makes the check below return
    // false, although the failing call still returns a time.
    bool failed = false;
    const vtbench::Measured m = vtbench::oursAndReference(
        [&] {
            QElapsedTimer t;
            t.start();
            if (!vt::grid::ExportSpreadToExcel(&grid, dir.path(), QStringLiteral("grid"))) {
                std::fprintf(stderr, "grid export failed\n");
                failed = true;
            }
            return vtbench::msSince(t);
        },
        [&] {
            QElapsedTimer t;
            t.start();
            if (!writeDirect()) {
                std::fprintf(stderr, "direct write failed\n");
                failed = true;
            }
            return vtbench::msSince(t);
        },
        [&] { return !failed; });
    if (!m.ok)
        return 1;
    const QByteArray name = "grid export, " + QByteArray::number(kRows) + " rows x " + QByteArray::number(kCols)
                            + " columns / libxlsxwriter";
    vtbench::report(name.constData(), m.ours, m.reference, 1.1);
    return 0;
}
