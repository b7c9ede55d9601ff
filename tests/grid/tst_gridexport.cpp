/*
 * Runs the grid's exports from start to end: a test sets up a SpreadGrid, calls an export or
 * confirms a Frmat form, and reads the written workbook or text file back to compare texts, cell
 * kinds and names. The save dialog and the opening of the result are replaced by hooks that init
 * sets and cleanup clears. Messages are caught by a MessageRecorder, which is created before the
 * call whose messages it counts. Tests that write into the shared temporary folder use names of
 * their own or remove the file, because an export to a taken name goes to the next free one.
 */
#include "tests/support/TestMain.h"
#include "client/grid/GridExport.h"
#include "platform/office/XlsxReader.h"
#include "platform/spread/SpreadGrid.h"
#include "platform/ui/Working.h"
#include "tests/support/MessageRecorder.h"

#include <QGroupBox>
#include <QLabel>
#include <QProcess>
#include <QProgressDialog>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QtTest>

using namespace vt;
using spread::SpreadGrid;

namespace {
// Three data rows of three columns under one header row.
void fillGrid(SpreadGrid &g)
{
    // Columns and rows count from 1 and row 0 is the header, so the loop below adds 1 to both
    // array indexes.
    g.setMaxCols(3);
    g.setMaxRows(3);
    g.setHeaderText(1, 0, QStringLiteral("工作号"));
    g.setHeaderText(2, 0, QStringLiteral("备注"));
    g.setHeaderText(3, 0, QStringLiteral("金额"));
    // Column 3 alone is numeric. The workbook tests expect numbers from it and text from the other
    // two, even where a text looks like a number.
    g.setColCellType(3, spread::CellType::Float);
    // The values are picked for their edge cases: a text that begins like a formula, a comma and
    // quotes that need escaping in a text file, leading zeros that a number would lose, and a
    // thousands separator that has to vanish when 1,234.50 becomes the number 1234.5.
    const QStringList rows[] = {{"JOB001", "=SUM(A1:A2)", "12.5"},
                                {"JOB002", "隐藏行", "7"},
                                {"00123", "a,b \"q\"", "1,234.50"}};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            g.SetText(c + 1, r + 1, rows[r][c]);
}

// Reads all sheets with the program's own reader. A failed read is only logged, so callers either
// compare the number of sheets first or take value(0), which gives a default sheet where indexing
// would run past the end of an empty list.
QList<office::XlsxSheet> readBack(const QString &path)
{
    QList<office::XlsxSheet> sheets;
    QString error;
    if (!office::readXlsx(path, sheets, &error))
        qWarning() << error;
    return sheets;
}
} // namespace

class TstGridExport : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    // The answer of the replaced save dialog; left empty it stands for a cancelled one.
    QString m_chosen;
    // The paths handed to the open hook, in the order of the calls.
    QStringList m_opened;

private slots:
    // Runs before each test and each data row, so every one of them begins with a dialog that
    // counts as cancelled and with no file opened.
    void init()
    {
        m_chosen.clear();
        m_opened.clear();
        // The hook reads m_chosen when the dialog would appear, not now, so a test can set the
        // name at any time before its export.
        grid::setSaveFileHook([this](QWidget *, const QString &, const QString &, const QString &) { return m_chosen; });
        // Returning true reports the file as opened without any other program being started.
        grid::setOpenFileHook([this](const QString &p) {
            m_opened << p;
            return true;
        });
    }
    // Runs after a failed test too. That matters because the progress hook of
    // progressCanBeCancelled refers to local variables of that test and must not be called once
    // they are gone.
    void cleanup()
    {
        grid::setSaveFileHook({});
        grid::setOpenFileHook({});
        grid::setExportProgressHook({});
        // Undoes the threshold of 100 set by progressCanBeCancelled, so that the other tests run
        // with the same value whatever ran before them.
        grid::setExportProgressThreshold(2000);
    }

    // Hidden columns and hidden rows are treated differently: with column 2 hidden, columns 1 and
    // 3 close up to sheet columns 0 and 1, while hidden row 2 still takes up its sheet row. Grid
    // row 3 is therefore found in sheet row 3, below the header in sheet row 0.
    void visibleCellsInOrder()
    {
        SpreadGrid g;
        fillGrid(g);
        // Column 0 holds the row headers. With it hidden, grid column 1 lands in sheet column 0,
        // which the positions below count on.
        g.setColHidden(0, true);
        g.setColHidden(2, true);
        g.setRowHidden(2, true);
        test::MessageRecorder rec;
        QVERIFY(grid::ExportSpreadToExcel(&g, m_dir.path(), QStringLiteral("jobs")));
        // An export into a given folder says nothing when it succeeds, unlike one that asks for
        // the name.
        QVERIFY(rec.isEmpty());
        const auto sheets = readBack(m_dir.filePath(QStringLiteral("jobs.xlsx")));
        QCOMPARE(sheets.size(), 1);
        const auto &s = sheets[0];
        QCOMPARE(s.text(0, 0), QStringLiteral("工作号"));
        QCOMPARE(s.text(0, 1), QStringLiteral("金额"));
        QCOMPARE(s.text(1, 0), QStringLiteral("JOB001"));
        QVERIFY(s.cell(1, 0).isText);
        QCOMPARE(s.text(1, 1), QStringLiteral("12.5"));
        QVERIFY(!s.cell(1, 1).isText); // a number cell stays a number
        // The hidden row leaves its sheet row empty.
        QVERIFY(!s.cells.contains({2, 0}));
        QVERIFY(!s.cells.contains({2, 1}));
        QCOMPARE(s.text(3, 0), QStringLiteral("00123"));
        QVERIFY(s.cell(3, 0).isText);
        // Compared as a number, so the test does not depend on how the file spells 1234.5.
        QCOMPARE(s.text(3, 1).toDouble(), 1234.5);
        // Nothing beyond the visible columns.
        QVERIFY(!s.cells.contains({1, 2}));
    }

    // Date cells become workbook day numbers; anything that is no date
    // stays the text it was.
    void dateCells_data()
    {
        // The workbook's calendar counts a 29 February 1900 that never was. Days before it are
        // numbered from 1900-01-01 as 1, so 1900-02-28 is 59; number 60 belongs to the missing
        // day, and 1900-03-01 is 61. A time is a fraction of a day, so noon adds 0.5.
        QTest::addColumn<QString>("cell");
        QTest::addColumn<bool>("isText");
        QTest::addColumn<QString>("value");
        QTest::newRow("date") << "2024-01-01" << false << "45292";
        QTest::newRow("leap day with time") << "2024-02-29 12:00:00" << false << "45351.5";
        QTest::newRow("first day after the workbook's leap day") << "1900-03-01" << false << "61";
        QTest::newRow("the workbook's first day") << "1900-01-01" << false << "1";
        QTest::newRow("before the workbook's leap day") << "1900-02-28" << false << "59";
        QTest::newRow("before the workbook's days") << "1899-12-31" << true << "1899-12-31";
        QTest::newRow("no such day") << "2023-02-29" << true << "2023-02-29";
        // From here on come near misses of the accepted forms: a month and day of one digit, an
        // hour of 25 and a time without seconds. Each has to reach the sheet letter for letter.
        QTest::newRow("short form") << "2024-1-1" << true << "2024-1-1";
        QTest::newRow("bad time") << "2024-01-01 25:00:00" << true << "2024-01-01 25:00:00";
        QTest::newRow("cut time") << "2024-01-01 12:00" << true << "2024-01-01 12:00";
    }
    void dateCells()
    {
        QFETCH(QString, cell);
        QFETCH(bool, isText);
        QFETCH(QString, value);
        SpreadGrid g;
        g.setMaxCols(1);
        g.setMaxRows(1);
        g.setColHidden(0, true);
        g.setHeaderText(1, 0, QStringLiteral("日期"));
        g.setColCellType(1, spread::CellType::Date);
        g.SetText(1, 1, cell);
        QVERIFY(grid::ExportSpreadToExcel(&g, m_dir.path(), QStringLiteral("dates")));
        const auto s = readBack(m_dir.filePath(QStringLiteral("dates.xlsx"))).value(0);
        // Without this the next data row would find the name taken and write dates_1.xlsx, and the
        // test would read the old file again. It is done before the checks because a failed check
        // leaves the function at once.
        QFile::remove(m_dir.filePath(QStringLiteral("dates.xlsx")));
        QCOMPARE(s.cell(1, 0).isText, isText);
        if (isText)
            QCOMPARE(s.text(1, 0), value);
        else
            QCOMPARE(s.text(1, 0).toDouble(), value.toDouble());
    }

    // Money goes to the workbook as numbers with the grid's two decimals, a
    // rate with the decimals it needs, a count of pieces whole; read back by
    // a reader of its own (openpyxl), not the program's.
    void numbersKeepTheGridsDecimals()
    {
        SpreadGrid g;
        g.setMaxCols(4);
        g.setMaxRows(3);
        g.setColHidden(0, true);
        g.setHeaderText(1, 0, QStringLiteral("费用编号"));
        g.setHeaderText(2, 0, QStringLiteral("金额"));
        g.setHeaderText(3, 0, QStringLiteral("汇率"));
        g.setHeaderText(4, 0, QStringLiteral("件数"));
        g.setColCellType(2, spread::CellType::Float);
        g.setColCellType(3, spread::CellType::Float);
        g.setColCellType(4, spread::CellType::Float);
        // The decimals in the texts are more than the money column shows and as many as the rate
        // needs. The third row leaves the last two columns blank, to see what a cell without a
        // value becomes.
        const QStringList rows[] = {{"FY001", "2360.0000", "7.12345678", "13"},
                                    {"FY002", "-15.5000", "1.00000000", "1,200"},
                                    {"FY003", "123456789012.3400", "", ""}};
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 4; ++c)
                g.SetText(c + 1, r + 1, rows[r][c]);
        QVERIFY(grid::ExportSpreadToExcel(&g, m_dir.path(), QStringLiteral("money")));
        QProcess reader;
        // The system's interpreter, which the distribution's reader belongs to.
        const QString python = QFileInfo::exists(QStringLiteral("/usr/bin/python3")) ? QStringLiteral("/usr/bin/python3")
                                                                                       : QStringLiteral("python3");
        // The script skips the header row and the first column and prints one line for each other
        // cell: its coordinate, Python type, value and number format. If openpyxl is not installed
        // for this interpreter the script fails, and its error output becomes the test's message.
        reader.start(python,
                     {QStringLiteral("-c"),
                      QStringLiteral("import sys, openpyxl\n"
                                     "ws = openpyxl.load_workbook(sys.argv[1]).worksheets[0]\n"
                                     "for row in ws.iter_rows(min_row=2):\n"
                                     "    for c in row[1:]:\n"
                                     "        print(c.coordinate, type(c.value).__name__, repr(c.value), c.number_format)\n"),
                      m_dir.filePath(QStringLiteral("money.xlsx"))});
        // False also when the interpreter could not be started, so the exit code below is that of
        // a finished run.
        QVERIFY(reader.waitForFinished(60000));
        QVERIFY2(reader.exitCode() == 0, reader.readAllStandardError().constData());
        const QStringList lines = QString::fromUtf8(reader.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
        // The format is the same down each column: the rate 1.00000000 keeps eight decimals like
        // 7.12345678, and blank cells carry their column's format with no value. Python shows
        // numbers without a fraction as int, hence int for 2360 and 1.
        const QStringList expected = {
            QStringLiteral("B2 int 2360 #,##0.00"),           QStringLiteral("C2 float 7.12345678 #,##0.00000000"),
            QStringLiteral("D2 int 13 #,##0"),
            QStringLiteral("B3 float -15.5 #,##0.00"),        QStringLiteral("C3 int 1 #,##0.00000000"),
            QStringLiteral("D3 int 1200 #,##0"),
            QStringLiteral("B4 float 123456789012.34 #,##0.00"), QStringLiteral("C4 NoneType None #,##0.00000000"),
            QStringLiteral("D4 NoneType None #,##0"),
        };
        QCOMPARE(lines, expected);
    }

    // The text is checked together with both flags, because a formula cell could carry the same
    // characters and still be calculated when the workbook is opened.
    void formulaTextStaysText()
    {
        SpreadGrid g;
        fillGrid(g);
        g.setColHidden(0, true);
        QVERIFY(grid::ExportSpreadToExcel(&g, m_dir.path(), QStringLiteral("formula")));
        const auto s = readBack(m_dir.filePath(QStringLiteral("formula.xlsx"))).value(0);
        QCOMPARE(s.text(1, 1), QStringLiteral("=SUM(A1:A2)"));
        QVERIFY(s.cell(1, 1).isText);
        QVERIFY(!s.cell(1, 1).isFormula);
    }

    void nextFreeName()
    {
        // A folder of its own, so that files of other tests cannot shift the numbering.
        QTemporaryDir dir;
        // Both files are left empty, and the size of 0 checked at the end shows that the export
        // did not write over the first one.
        for (const char *n : {"name.xlsx", "name_1.xlsx"}) {
            QFile f(dir.filePath(QLatin1String(n)));
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        SpreadGrid g;
        fillGrid(g);
        QVERIFY(grid::ExportSpreadToExcel(&g, dir.path(), QStringLiteral("name")));
        QVERIFY(QFile::exists(dir.filePath(QStringLiteral("name_2.xlsx"))));
        QCOMPARE(QFileInfo(dir.filePath(QStringLiteral("name.xlsx"))).size(), 0);
    }

    void emptyGrid_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("cols");
        QTest::newRow("no rows") << 0 << 3;
        QTest::newRow("no columns") << 3 << 0;
    }
    // A grid without rows and one without columns end alike: the export returns false, gives one
    // message and leaves no file behind.
    void emptyGrid()
    {
        QFETCH(int, rows);
        QFETCH(int, cols);
        SpreadGrid g;
        g.setMaxCols(cols);
        g.setMaxRows(rows);
        test::MessageRecorder rec;
        QVERIFY(!grid::ExportSpreadToExcel(&g, m_dir.path(), QStringLiteral("empty")));
        QCOMPARE(rec.count(), 1);
        QCOMPARE(rec.last().text, QStringLiteral("没有需要导出的数据！"));
        QCOMPARE(rec.last().title, QStringLiteral("系统提示"));
        QVERIFY(!QFile::exists(m_dir.filePath(QStringLiteral("empty.xlsx"))));
    }

    // A text column that holds nothing but dates (a date kept as text in its
    // table) goes to the workbook as dates; one other text keeps the column
    // text.
    void dateTextColumns_data()
    {
        QTest::addColumn<QStringList>("cells");
        QTest::addColumn<bool>("asDates");
        QTest::newRow("dates and a blank") << QStringList{"2026-11-08", "", "2026-12-01"} << true;
        QTest::newRow("one no date") << QStringList{"2026-11-08", "next week", "2026-12-01"} << false;
        QTest::newRow("blank only") << QStringList{"", "", ""} << false;
        // The last line's caption (a totals line) stays its text.
        QTest::newRow("dates and a totals caption") << QStringList{"2026-11-08", "2026-12-01", "费用合计"} << true;
        QTest::newRow("a caption not last") << QStringList{"2026-11-08", "费用合计", "2026-12-01"} << false;
    }
    void dateTextColumns()
    {
        QFETCH(QStringList, cells);
        QFETCH(bool, asDates);
        SpreadGrid g;
        g.setMaxCols(1);
        g.setMaxRows(int(cells.size()));
        g.setColHidden(0, true);
        g.setHeaderText(1, 0, QStringLiteral("开航日期"));
        for (int r = 0; r < cells.size(); ++r)
            g.SetText(1, r + 1, cells[r]);
        // Makes sure of the premise: no cell type was set, so the dates must be recognised from
        // the values alone and not from the column's type, as they are in dateCells.
        QCOMPARE(g.cellType(1, 1), spread::CellType::Edit);
        QVERIFY(grid::ExportSpreadToExcel(&g, m_dir.path(), QStringLiteral("textdates")));
        const auto s = readBack(m_dir.filePath(QStringLiteral("textdates.xlsx"))).value(0);
        // Frees the name for the next data row, as in dateCells.
        QFile::remove(m_dir.filePath(QStringLiteral("textdates.xlsx")));
        for (int r = 0; r < cells.size(); ++r) {
            if (cells[r].isEmpty())
                continue;
            // Worked out for each cell, since a date column may end in a caption: in the row with
            // 费用合计 at the end, the first two cells are expected as dates and the third as text.
            const bool date = asDates && QDate::fromString(cells[r], Qt::ISODate).isValid();
            QCOMPARE(s.cell(r + 1, 0).isText, !date);
            // Turns the day number back into a date by counting from 1899-12-30, which is right
            // for dates from March 1900 on; 2026-11-08 is stored as 46334.
            if (date)
                QCOMPARE(QDate(1899, 12, 30).addDays(s.text(r + 1, 0).toLongLong()),
                         QDate::fromString(cells[r], Qt::ISODate));
            else
                QCOMPARE(s.text(r + 1, 0), cells[r]);
        }
    }

    void withoutFolderAsksAndOpens()
    {
        SpreadGrid g;
        fillGrid(g);
        // Chosen without an extension; the opened path checked below shows that .xlsx is added.
        m_chosen = m_dir.filePath(QStringLiteral("chosen"));
        {
            // The export the clerk started ends with one message.
            test::MessageRecorder done;
            QVERIFY(grid::ExportSpreadToExcel(&g));
            QCOMPARE(done.texts(), QStringList{QStringLiteral("导出完成！")});
        }
        QCOMPARE(m_opened, QStringList{m_dir.filePath(QStringLiteral("chosen.xlsx"))});
        // Cancelled dialog: nothing written, nothing said.
        m_chosen.clear();
        // A recorder of its own, created after the first one's block has ended, so the message of
        // the finished export is not counted here.
        test::MessageRecorder rec;
        QVERIFY(!grid::ExportSpreadToExcel(&g));
        QVERIFY(rec.isEmpty());
        QCOMPARE(m_opened.size(), 1);
    }

    // A missing folder is not created: the export returns false and gives one critical message.
    void failureIsReported()
    {
        SpreadGrid g;
        fillGrid(g);
        test::MessageRecorder rec;
        QVERIFY(!grid::ExportSpreadToExcel(&g, m_dir.filePath(QStringLiteral("no/such/folder")), QStringLiteral("x")));
        QCOMPARE(rec.count(), 1);
        QCOMPARE(rec.last().icon, ui::Icon::Critical);
        QCOMPARE(rec.last().title, QStringLiteral("系统提示"));
    }

    // Each sheet of the file begins with a title block: the title in row 0 at column 9, the
    // addressee in row 3 and the date in row 4. The two header rows follow in rows 9 and 10 and
    // the data from row 11, all counted from 0.
    void titleVariant()
    {
        SpreadGrid g;
        g.setSheetCount(2);
        for (int s = 1; s <= 2; ++s) {
            // The header, cell and hiding calls below act on the active sheet, so it has to be
            // switched before each sheet is filled.
            g.setActiveSheet(s);
            g.setColumnHeaderRows(2);
            fillGrid(g);
            g.setColHidden(0, true);
            // Header row 1 stands above header row 0: it is expected in sheet row 9, with the
            // column captions below it in row 10.
            g.setHeaderText(1, 1, QStringLiteral("业务%1").arg(s));
        }
        g.setActiveSheet(2);
        // Hidden on the second sheet only. There sheet row 11 has to stay empty, while JOB002 is
        // found in row 12 on both sheets.
        g.setRowHidden(1, true);
        g.setActiveSheet(1);
        QVERIFY(grid::ExportSpreadToExcelWithTitle(&g, 1, m_dir.path(), QStringLiteral("daily"), QStringLiteral("甲"),
                                                   QStringLiteral("乙"), QStringLiteral("业务日报")));
        // The export covers both sheets but has to leave the active one as the caller had it.
        QCOMPARE(g.activeSheet(), 1);
        const auto sheets = readBack(m_dir.filePath(QStringLiteral("daily.xlsx")));
        QCOMPARE(sheets.size(), 2);
        for (int s = 0; s < 2; ++s) {
            const auto &sh = sheets[s];
            QCOMPARE(sh.text(0, 9), QStringLiteral("业务日报"));
            QCOMPARE(sh.text(3, 0), s == 0 ? QStringLiteral("To:甲") : QStringLiteral("To:乙"));
            // The rest of the date depends on the day of the run, so only its beginning is
            // compared.
            QVERIFY(sh.text(4, 0).startsWith(QStringLiteral("Date:20")));
            QCOMPARE(sh.text(9, 0), QStringLiteral("业务%1").arg(s + 1));
            QCOMPARE(sh.text(10, 0), QStringLiteral("工作号"));
            QCOMPARE(sh.text(12, 0), QStringLiteral("JOB002"));
            QCOMPARE(sh.text(13, 1), QStringLiteral("a,b \"q\""));
        }
        QCOMPARE(sheets[0].text(11, 0), QStringLiteral("JOB001"));
        QVERIFY(!sheets[1].cells.contains({11, 0}));
    }

    // The grid has just the sheet it starts with, so the export is refused with one critical
    // message.
    void titleVariantNeedsTwoSheets()
    {
        SpreadGrid g;
        fillGrid(g);
        test::MessageRecorder rec;
        QVERIFY(!grid::ExportSpreadToExcelWithTitle(&g, 1, m_dir.path(), QStringLiteral("one"), {}, {}, {}));
        QCOMPARE(rec.count(), 1);
        QCOMPARE(rec.last().icon, ui::Icon::Critical);
    }

    void frmatText_data()
    {
        QTest::addColumn<QString>("option");
        QTest::addColumn<QString>("separator");
        QTest::newRow("comma") << "optComma" << ",";
        QTest::newRow("semicolon") << "optPart" << ";";
        QTest::newRow("tab") << "optTab" << "\t";
    }
    void frmatText()
    {
        QFETCH(QString, option);
        QFETCH(QString, separator);
        SpreadGrid g;
        fillGrid(g);
        g.setColHidden(2, true); // hidden columns are written too
        grid::Frmat f;
        f.m_spdData = &g;
        (option == QLatin1String("optComma") ? f.optComma : option == QLatin1String("optPart") ? f.optPart : f.optTab)
            ->setChecked(true);
        // The name carries the option, so each data row writes a file of its own.
        m_chosen = m_dir.filePath(QStringLiteral("list_%1.txt").arg(option));
        test::MessageRecorder rec;
        f.confirm();
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("系统提示：生成完毕！")});
        QFile file(m_chosen);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QStringList lines = QString::fromUtf8(file.readAll()).split(QStringLiteral("\r\n"));
        QCOMPARE(lines.size(), 5); // header, three rows, the empty rest
        const QString sep = separator;
        QCOMPARE(lines[0], QStringList({"工作号", "备注", "金额"}).join(sep));
        // Three fields give two separators; the row's own texts contain none of the three
        // characters tried.
        QCOMPARE(lines[1].count(sep), 2);
        QCOMPARE(lines[2], QStringList({"JOB002", "隐藏行", "7"}).join(sep));
        // A field with quotes is enclosed in quotes and its own quotes are doubled, whatever the
        // separator: a,b "q" becomes "a,b ""q""".
        const QString quoted = QStringLiteral("\"a,b \"\"q\"\"\"");
        // The amount 1,234.50 needs quotes only where the comma is the separator, since otherwise
        // it would be read as two fields.
        const QString third = sep == QLatin1String(",") ? QStringList({"00123", quoted, "\"1,234.50\""}).join(sep)
                                                        : QStringList({"00123", quoted, "1,234.50"}).join(sep);
        QCOMPARE(lines[3], third);
    }

    void frmatExcel()
    {
        SpreadGrid g;
        fillGrid(g);
        g.setHeaderText(2, 0, QStringLiteral("工作号")); // equal neighbours merge
        g.setCellAlignment(1, 1, spread::HAlign::Right);
        grid::Frmat f;
        f.m_spdData = &g;
        f.sFormatAll = QStringLiteral("(3)");
        f.optExcel->setChecked(true);
        // Checking the workbook option has to disable the separator group at once, before the form
        // is confirmed.
        QVERIFY(!f.fraSeparator->isEnabled());
        // The chosen name ends in .xls, but the file is written and read back as report.xlsx.
        m_chosen = m_dir.filePath(QStringLiteral("report.xls"));
        test::MessageRecorder rec;
        f.confirm();
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("系统提示：生成完毕！")});
        const auto sheets = readBack(m_dir.filePath(QStringLiteral("report.xlsx")));
        QCOMPARE(sheets.size(), 1);
        const auto &s = sheets[0];
        QCOMPARE(s.name, QStringLiteral("数据"));
        // The first two captions are equal and share one merged cell. The third differs and keeps
        // its own, so 金额 is still found in column 2.
        QCOMPARE(s.merges, QStringList{QStringLiteral("A1:B1")});
        QCOMPARE(s.text(0, 0), QStringLiteral("工作号"));
        QCOMPARE(s.text(0, 2), QStringLiteral("金额"));
        QCOMPARE(s.text(1, 1), QStringLiteral("=SUM(A1:A2)"));
        QVERIFY(s.cell(1, 1).isText && !s.cell(1, 1).isFormula);
        QVERIFY(!s.cell(3, 2).isText); // money column: a number
        QCOMPARE(s.text(3, 2).toDouble(), 1234.5);
        QCOMPARE(s.text(2, 1), QStringLiteral("隐藏行"));
        QCOMPARE(s.text(3, 0), QStringLiteral("00123"));
        QVERIFY(s.cell(3, 0).isText);
    }

    void frmatExcelFailure()
    {
        SpreadGrid g;
        fillGrid(g);
        grid::Frmat f;
        f.m_spdData = &g;
        f.optExcel->setChecked(true);
        // The folder named missing does not exist, so the file cannot be created.
        m_chosen = m_dir.filePath(QStringLiteral("missing/report.xlsx"));
        test::MessageRecorder rec;
        f.confirm();
        QCOMPARE(rec.count(), 1);
        QVERIFY(rec.last().text.startsWith(QStringLiteral("无法导出数据，错误原因是：")));
        QCOMPARE(rec.last().icon, ui::Icon::Information);
        // Checked before the comparison with the message, because every text ends with an empty
        // one and that check would then prove nothing.
        QVERIFY(!f.lblInfo->text().isEmpty());
        QVERIFY(rec.last().text.endsWith(f.lblInfo->text()));
    }

    // A name with a control character is refused before anything is
    // written, on both roads: no workbook under the name cut at it.
    void nameWithControlCharacterRefused()
    {
        SpreadGrid g;
        fillGrid(g);
        // The null character sits inside the name. Code that takes the path as a C string would
        // stop there and write to a file called cut.
        m_chosen = m_dir.filePath(QStringLiteral("cut")) + QChar(0) + QStringLiteral("rest.xlsx");
        {
            test::MessageRecorder rec;
            QVERIFY(!grid::ExportSpreadToExcel(&g));
            QCOMPARE(rec.texts(), QStringList{QStringLiteral("文件名称无效（含有控制字符），未导出。")});
        }
        grid::Frmat f;
        f.m_spdData = &g;
        f.optExcel->setChecked(true);
        test::MessageRecorder rec;
        f.confirm();
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("文件名称无效（含有控制字符），未导出。")});
        QVERIFY(m_opened.isEmpty());
        // The pattern catches a file under the cut name with any ending.
        QCOMPARE(QDir(m_dir.path()).entryList({QStringLiteral("cut*")}, QDir::Files), QStringList());
    }

    // init left the chosen name empty, so confirm meets a cancelled dialog and has to end without
    // a message.
    void frmatCancelledDialog()
    {
        SpreadGrid g;
        fillGrid(g);
        grid::Frmat f;
        f.m_spdData = &g;
        test::MessageRecorder rec;
        f.confirm();
        QVERIFY(rec.isEmpty());
    }

    void progressCanBeCancelled_data()
    {
        QTest::addColumn<bool>("excel");
        QTest::newRow("text") << false;
        QTest::newRow("excel") << true;
    }
    void progressCanBeCancelled()
    {
        QFETCH(bool, excel);
        SpreadGrid g;
        g.setMaxCols(2);
        g.setMaxRows(1200);
        for (int r = 1; r <= 1200; ++r)
            g.SetText(1, r, QString::number(r));
        // Well below the 1200 rows of the grid, so that the progress dialog appears.
        grid::setExportProgressThreshold(100);
        int updates = 0;
        int maximum = 0;
        // Cancels at the first report of 500 rows or more, which stops the export with part of the
        // grid already handled.
        grid::setExportProgressHook([&](QProgressDialog &d, int done) {
            ++updates;
            maximum = d.maximum();
            if (done >= 500)
                d.cancel();
        });
        // Shown through the working routine, like every progress dialog.
        QStringList shown;
        // The earlier hook is kept and put back right after confirm, ahead of the checks, since a
        // failed check would otherwise leave a hook that refers to the local list.
        const ui::WorkingHook before = ui::setWorkingHook([&shown](QDialog &d) {
            shown << QString::fromLatin1(d.metaObject()->className());
        });
        grid::Frmat f;
        f.m_spdData = &g;
        f.optExcel->setChecked(excel);
        m_chosen = m_dir.filePath(excel ? QStringLiteral("cancel.xlsx") : QStringLiteral("cancel.txt"));
        test::MessageRecorder rec;
        f.confirm();
        ui::setWorkingHook(before);
        QCOMPARE(shown, QStringList{QStringLiteral("QProgressDialog")});
        QVERIFY(rec.isEmpty());
        QVERIFY(updates >= 1);
        QCOMPARE(maximum, 1200);
        // A cancelled export must not leave a partly written file under the chosen name.
        QVERIFY(!QFile::exists(m_chosen));
        QCOMPARE(f.lblInfo->text(), QStringLiteral("导出已取消。"));

        // Not cancelled: the whole grid is written.
        grid::setExportProgressHook({});
        f.m_spdData = &g;
        f.confirm();
        // Still a single message in the same recorder, which shows that the cancelled run before
        // it gave none.
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("系统提示：生成完毕！")});
        QVERIFY(QFile::exists(m_chosen));
    }
};

VT_TEST_MAIN(TstGridExport)
#include "tst_gridexport.moc"
