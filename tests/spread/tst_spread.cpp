/*
 * Checks the SpreadGrid widget, the core cell, sort, subtotal, delete and fill routines that work
 * on it, and the functions that turn raw UTF-8 cell text into display text. A fresh grid with five
 * known rows is built before each test and each data row, with its current position left at row 2,
 * column 3. Several tests compare that position again at the end, because a routine that moves it
 * to do its work has to put it back. The database tests use the connection opened once at the
 * start and pass their SQL through the same core routines.
 */
#include "tests/support/TestMain.h"
#include "client/core/LoginSession.h"
#include "client/core/SpreadCellRoutines.h"
#include "platform/decimal/Decimal.h"
#include "platform/spread/SpreadGrid.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/TestDatabase.h"

#include <QHeaderView>
#include <QSqlQueryModel>
#include <QTableView>
#include <QtTest>

using namespace vt;
using spread::CellType;
using spread::SpreadGrid;

class TstSpread : public QObject {
    Q_OBJECT

    std::unique_ptr<SpreadGrid> grid;

    // Five rows, three columns: code, name, amount.
    void fillSample()
    {
        // The size is set before the cells are written. Columns and rows count from 1, and SetText
        // takes the column before the row.
        grid->setMaxCols(3);
        grid->setMaxRows(5);
        grid->setDataField(1, QStringLiteral("code"));
        grid->setDataField(2, QStringLiteral("name"));
        grid->setDataField(3, QStringLiteral("amount"));
        grid->setColCellType(3, CellType::Float);
        // The codes are deliberately unsorted, while the amounts run 10 to 50 in row order.
        // Sorting by column 1 therefore moves rows, and a code tells which original row ended up
        // where: "B" is row 4.
        const QStringList codes{"C", "A", "E", "B", "D"};
        for (int r = 1; r <= 5; ++r) {
            grid->SetText(1, r, codes[r - 1]);
            grid->SetText(2, r, QStringLiteral("名称%1").arg(r));
            grid->SetText(3, r, QString::number(r * 10));
        }
    }

private slots:
    void initTestCase()
    {
        // QtTest skips the test functions when this check fails, so none of them runs without a
        // database.
        QVERIFY(test::connectFreshDatabase());
    }

    void init()
    {
        // Assigning the new grid destroys the one from the previous test, so sorted rows, header
        // arrows, cell types and extra sheets cannot carry over.
        grid = std::make_unique<SpreadGrid>();
        grid->resize(600, 300);
        grid->show();
        QVERIFY(QTest::qWaitForWindowExposed(grid.get()));
        fillSample();
        // Row 2, column 3 is not a cell the routines below are asked to work on. A position they
        // failed to restore therefore shows up in the later comparisons.
        grid->setRow(2);
        grid->setCol(3);
    }

    void cellRoutinesKeepPosition_data()
    {
        QTest::addColumn<QString>("routine");
        QTest::addColumn<QString>("result");
        QTest::newRow("ReadSpreadCell") << "ReadSpreadCell" << "A";
        QTest::newRow("WriteSpreadCell") << "WriteSpreadCell" << "Z";
        QTest::newRow("GetSpreadCellText") << "GetSpreadCellText" << "名称4";
        // One row beyond the last must read as empty text.
        QTest::newRow("GetSpreadCellText past MaxRows") << "GetSpreadCellText+1" << "";
        QTest::newRow("SetSpreadCellText") << "SetSpreadCellText" << "Y";
        // The test asks for "CODE" while the column's field is "code", so the lookup has to ignore
        // case. Row 3 of that column holds "E".
        QTest::newRow("GetSpreadCellByField") << "GetSpreadCellByField" << "E";
        QTest::newRow("SetSpreadCellByField") << "SetSpreadCellByField" << "X";
        // The number 255 has only its lowest byte set and must come out as pure red, so red sits
        // in the low byte. QColor::name() writes it as #ff0000.
        QTest::newRow("SetCellBackColor") << "SetCellBackColor" << "#ff0000";
        // The search text is a lower-case "b" and the cell holds "B" in row 4, so a match must
        // ignore case.
        QTest::newRow("FindSpreadRow") << "FindSpreadRow" << "4";
        // "C" stands in row 1 only, so the cell must not be reported as a duplicate of itself.
        QTest::newRow("SpreadCellIsDuplicate") << "SpreadCellIsDuplicate" << "false";
    }
    void cellRoutinesKeepPosition()
    {
        QFETCH(QString, routine);
        QFETCH(QString, result);
        SpreadGrid *g = grid.get();
        QString got;
        // The reading routines put their result straight into got. For the writing ones the comma
        // operator runs the routine first and then reads the cell back through the grid, so a
        // single comparison serves both kinds. The argument order differs between routines:
        // ReadSpreadCell(g, 1, 2) means column 1, row 2, while GetSpreadCellText(g, 4, 2) means
        // row 4, column 2.
        if (routine == u"ReadSpreadCell")
            got = core::ReadSpreadCell(g, 1, 2);
        else if (routine == u"WriteSpreadCell")
            core::WriteSpreadCell(g, 1, 5, QStringLiteral("Z")), got = g->GetText(1, 5);
        else if (routine == u"GetSpreadCellText")
            got = core::GetSpreadCellText(g, 4, 2);
        else if (routine == u"GetSpreadCellText+1")
            got = core::GetSpreadCellText(g, g->MaxRows() + 1, 1);
        else if (routine == u"SetSpreadCellText")
            core::SetSpreadCellText(g, 1, 1, QStringLiteral("Y")), got = g->GetText(1, 1);
        else if (routine == u"GetSpreadCellByField")
            got = core::GetSpreadCellByField(g, 3, QStringLiteral("CODE"));
        else if (routine == u"SetSpreadCellByField")
            core::SetSpreadCellByField(g, 4, QStringLiteral("code"), QStringLiteral("X")), got = g->GetText(1, 4);
        else if (routine == u"SetCellBackColor")
            core::SetCellBackColor(g, 4, spread::colorFromNumber(255), 2), got = g->cellBackColor(2, 4).name();
        else if (routine == u"FindSpreadRow")
            got = QString::number(core::FindSpreadRow(QStringLiteral("b"), g, 1, 1));
        else if (routine == u"SpreadCellIsDuplicate")
            got = core::SpreadCellIsDuplicate(g, 1, 1) ? "true" : "false";
        QCOMPARE(got, result);
        // The position set in init() must have survived the routine, whichever branch ran.
        QCOMPARE(g->Row(), 2);
        QCOMPARE(g->Col(), 3);
    }

    void sortTwiceReverses_data()
    {
        QTest::addColumn<int>("col");
        QTest::addColumn<QStringList>("ascending"); // column 1 after the first sort
        QTest::newRow("text column") << 1 << QStringList{"A", "B", "C", "D", "E"};
        // The amounts 9, 10, 11, 100, 1000 are already ascending in row order, so the codes stay
        // C, A, E, B, D. Sorted as text they would run 10, 100, 1000, 11, 9 and give A, B, D, E,
        // C.
        QTest::newRow("number column") << 3 << QStringList{"C", "A", "E", "B", "D"};
    }
    void sortTwiceReverses()
    {
        QFETCH(int, col);
        QFETCH(QStringList, ascending);
        if (col == 3) // by value, not by text: 9 < 10 < 100
            for (auto [r, v] : {std::pair{1, "9"}, {2, "10"}, {3, "11"}, {4, "100"}, {5, "1000"}})
                grid->SetText(3, r, QString::fromLatin1(v));
        // Row 0 is the header. It gets a known caption so that the arrow the sort puts in front of
        // it can be compared exactly.
        grid->SetText(col, 0, QStringLiteral("列"));
        // The direction flag lives outside the grid and outlasts it. Without this reset, the first
        // sort of a data row could start with whatever direction the previous one left behind.
        core::SortDescendingNext = false;
        // Reads the codes even when column 3 is the one sorted, which shows that whole rows move
        // and not just the cells of the sorted column.
        auto column1 = [&] {
            QStringList out;
            for (int r = 1; r <= grid->MaxRows(); ++r)
                out << grid->GetText(1, r);
            return out;
        };
        core::SortSpreadByColumn(grid.get(), col, 0);
        QCOMPARE(column1(), ascending);
        QCOMPARE(grid->GetText(col, 0), QStringLiteral("↑列"));
        // The same call again must turn the order round. The arrow has to be replaced, not added
        // to: the caption becomes "↓列", with no trace of the "↑".
        core::SortSpreadByColumn(grid.get(), col, 0);
        // Plain reversal is a valid expectation because the values in each sorted column are
        // distinct, so no ties arise whose order could differ.
        QStringList descending(ascending.crbegin(), ascending.crend());
        QCOMPARE(column1(), descending);
        QCOMPARE(grid->GetText(col, 0), QStringLiteral("↓列"));
        QCOMPARE(grid->Row(), 2);
        QCOMPARE(grid->Col(), 3);
    }

    void subtotals()
    {
        // A fourth column is added to have a second one to sum, next to the amounts in column 3.
        grid->setMaxCols(4);
        const QStringList keys{"A", "A", "B", "B", "B"};
        // The amounts mix a thousands separator, a very large value and single cents. Group B is
        // 1,200.00 + 1000000000000.01 + 0.02 = 1000000001200.03, so the separator must be
        // understood and no cent lost beside the large number.
        const QStringList amounts{"0.10", "0.20", "1,200.00", "1000000000000.01", "0.02"};
        for (int r = 1; r <= 5; ++r) {
            grid->SetText(1, r, keys[r - 1]);
            // Column 2 is emptied first, so whatever stands there afterwards was written by the
            // subtotal routine.
            grid->SetText(2, r, QString());
            grid->SetText(3, r, amounts[r - 1]);
            grid->SetText(4, r, QStringLiteral("1"));
        }
        core::InsertGroupSubtotals(grid.get(), 1, 3, 5, 4, 1, 2, true, spread::HAlign::Right, QStringLiteral("0.00"));
        // Five detail rows, one subtotal row for each of the groups A and B, and one grand total
        // make eight.
        QCOMPARE(grid->MaxRows(), 8);
        QStringList col1, col2, col3, col4;
        for (int r = 1; r <= 8; ++r) {
            col1 << grid->GetText(1, r);
            col2 << grid->GetText(2, r);
            col3 << grid->GetText(3, r);
            col4 << grid->GetText(4, r);
        }
        // The group key is left blank in the inserted rows 3, 7 and 8.
        QCOMPARE(col1, (QStringList{"A", "A", "", "B", "B", "B", "", ""}));
        // Subtotal rows carry the number of rows in their group, 2 for A and 3 for B. The grand
        // total row carries no count.
        QCOMPARE(col2, (QStringList{"", "", "2", "", "", "", "3", ""}));
        // Detail cells keep their text as entered, "1,200.00" included. Only the inserted rows
        // hold computed text: 0.30 for A, and 0.30 + 1000000001200.03 = 1000000001200.33 for the
        // total.
        QCOMPARE(col3, (QStringList{"0.10", "0.20", "0.30", "1,200.00", "1000000000000.01", "0.02",
                                    "1000000001200.03", "1000000001200.33"}));
        // Every detail cell here is "1", so the sums equal the row counts. The format "0.00" shows
        // in the inserted rows as 2.00, 3.00 and 5.00.
        QCOMPARE(col4, (QStringList{"1", "1", "2.00", "1", "1", "1", "3.00", "5.00"}));
        // Column 3 of the first subtotal row takes the alignment passed in, while the count in
        // column 2 of the second one is centred.
        QCOMPARE(grid->cellAlignment(3, 3), spread::HAlign::Right);
        QCOMPARE(grid->cellAlignment(2, 7), spread::HAlign::Center);
        QCOMPARE(grid->Row(), 2);
        QCOMPARE(grid->Col(), 3);
    }

    void deleteRows_data()
    {
        QTest::addColumn<int>("currentRow");
        // The sign selects the routine: a positive number is the row handed to DeleteSpreadRow, a
        // negative one is the active row for DeleteActiveSpreadRow, so -4 means row 4.
        QTest::addColumn<int>("deleteRow");
        QTest::addColumn<QString>("codes");
        // Row 2 exists and is asked for, yet a current row of 0 must stop the deletion and leave
        // all five rows.
        QTest::newRow("current row 0 deletes nothing") << 0 << 2 << "CAEBD";
        // The current row is 1 but row 2, the "A", goes: the argument decides which row is
        // deleted.
        QTest::newRow("deletes the given row") << 1 << 2 << "CEBD";
        QTest::newRow("active row") << 1 << -4 << "CAED";
    }
    void deleteRows()
    {
        QFETCH(int, currentRow);
        QFETCH(int, deleteRow);
        QFETCH(QString, codes);
        grid->setRow(currentRow);
        if (deleteRow > 0) {
            core::DeleteSpreadRow(grid.get(), deleteRow);
        } else {
            grid->setActiveCell(1, -deleteRow);
            core::DeleteActiveSpreadRow(grid.get());
        }
        QString got;
        for (int r = 1; r <= grid->MaxRows(); ++r)
            got += grid->GetText(1, r);
        QCOMPARE(got, codes);
        // Each code is a single letter, so the length of the expected text is also the expected
        // number of rows.
        QCOMPARE(grid->MaxRows(), int(codes.size()));
    }

    void fillFromDatabase_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("cols");
        QTest::addColumn<QString>("cellR2");
        QTest::addColumn<QString>("message");
        // The columns cover an integer, text, a fixed-scale number, a NULL, a boolean and a date,
        // to show how each becomes cell text. For g = 2 these are 2, 名2, 2 * 1.5 = 3.0000, empty,
        // 1 for true, and 2024-03-01 plus two days = 2024-03-03.
        const QString sample = "SELECT g AS id, '名' || g AS name, (g * 1.5)::numeric(19, 4) AS amt, "
                               "NULL::text AS nothing, g % 2 = 0 AS flag, date '2024-03-01' + g AS d "
                               "FROM generate_series(1, 40) g";
        QTest::newRow("rows") << sample << 40 << 6 << "2|名2|3.0000||1|2024-03-03" << "";
        // An empty result removes the rows but leaves the three columns of the sample, although
        // the statement itself has six.
        QTest::newRow("no row keeps the columns") << sample + " WHERE false" << 0 << 3 << "" << "";
        // A statement the server rejects must leave the sample untouched, so row 2 still reads A,
        // 名称2, 20, and the user gets one message.
        QTest::newRow("faulty statement") << QString("SELECT * FROM no_such_table") << 5 << 3 << "A|名称2|20" << "错误发生在数据填充";
    }
    void fillFromDatabase()
    {
        QFETCH(QString, sql);
        QFETCH(int, rows);
        QFETCH(int, cols);
        QFETCH(QString, cellR2);
        QFETCH(QString, message);
        // Created before the fill so that a message raised during it is recorded.
        test::MessageRecorder rec;
        core::FillSpreadFromSql(sql, grid.get());
        QCOMPARE(grid->MaxRows(), rows);
        QCOMPARE(grid->MaxCols(), cols);
        // With no rows there is no second row to compare.
        if (rows > 0) {
            QStringList cells;
            for (int c = 1; c <= cols; ++c)
                cells << grid->GetText(c, 2);
            QCOMPARE(cells.join(u'|'), cellR2);
        }
        if (message.isEmpty()) {
            QVERIFY(rec.isEmpty());
        } else {
            QCOMPARE(rec.count(), 1);
            QVERIFY(rec.lastText().startsWith(message));
            // The text must go on after the fixed beginning, so the message carries some detail of
            // the failure as well.
            QVERIFY(rec.lastText().size() > message.size());
            QCOMPARE(rec.last().title, QStringLiteral("提示"));
        }
        // Only the successful fill has 40 rows. Its header captions come from the column names of
        // the statement.
        if (rows == 40) {
            QCOMPARE(grid->GetText(2, 0), QStringLiteral("name"));
        }
    }

    void comboFromStatement_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QStringList>("items");
        // The list starts with an empty entry before the values of the statement, and that entry
        // stays when the statement returns no row.
        QTest::newRow("rows") << "SELECT '甲' UNION ALL SELECT '乙'" << QStringList{"", "甲", "乙"};
        QTest::newRow("no rows") << "SELECT 'x' WHERE false" << QStringList{""};
    }
    void comboFromStatement()
    {
        QFETCH(QString, sql);
        QFETCH(QStringList, items);
        core::SetCellComboFromSql(grid.get(), 2, 2, sql);
        // The sample gives a cell type to column 3 only, so cell (2, 2) became a combo box through
        // the call.
        QCOMPARE(grid->cellType(2, 2), CellType::ComboBox);
        QCOMPARE(grid->comboItems(2, 2), items);
    }

    void dataGridLayout()
    {
        // Layout rows for four fields. The ones for b, a and d have an empty userid, while c
        // belongs to "system". Field b has the lower showorder and is locked, a has cename 1, and
        // d is not visible.
        QVERIFY(core::Db().execute(
            "INSERT INTO sys_gridmode (userid, objectname, fieldname, cname, ename, cename, showorder, visible, width, locked) "
            "VALUES ('', 'AutoIDTest', 'b', '乙', 'B', 0, 1, 1, 10, 1), ('', 'AutoIDTest', 'a', '甲', 'A', 1, 2, 1, 5, 0), "
            "('', 'AutoIDTest', 'd', '丁', 'D', 0, 3, 0, 5, 0), ('system', 'AutoIDTest', 'c', '丙', 'C', 0, 0, 1, 5, 0)"));
        QSqlQueryModel model;
        // The model's columns are a, b, c, d at indexes 0 to 3, which differs from the layout
        // order, so a reordered header can be told from an untouched one.
        model.setQuery("SELECT 1 AS a, 2 AS b, 3 AS c, 4 AS d", core::Db().database());
        QTableView view;
        view.setModel(&model);
        view.show();
        core::LoadGridModeToDataGrid("AutoIDTest", &view);
        // Field b is model column 1 but has showorder 1, so it is displayed first, and a with
        // showorder 2 comes second. Only the header's visual order changes; the model indexes used
        // below stay the same.
        QCOMPARE(view.horizontalHeader()->logicalIndex(0), 1);
        QCOMPARE(view.horizontalHeader()->logicalIndex(1), 0);
        // The cename value picks the caption: b has 0 and shows its cname, a has 1 and shows its
        // ename.
        QCOMPARE(model.headerData(1, Qt::Horizontal).toString(), QStringLiteral("乙"));
        QCOMPARE(model.headerData(0, Qt::Horizontal).toString(), QStringLiteral("A"));
        QVERIFY(!view.isColumnHidden(0) && !view.isColumnHidden(1));
        QVERIFY(view.isColumnHidden(2)); // not in the default layout
        QVERIFY(view.isColumnHidden(3)); // Visible 0
        // Field b is locked, so the delegate must refuse to create an editor for its cell.
        QVERIFY(view.itemDelegate()->createEditor(&view, {}, model.index(0, 1)) == nullptr);
    }

    void sheetsAndHeaderRows()
    {
        grid->setSheetCount(2);
        grid->setActiveSheet(2);
        // A newly added sheet starts without rows. Sizes and texts belong to the sheet that is
        // active, so going back to sheet 1 finds its five rows and "C" again.
        QCOMPARE(grid->MaxRows(), 0);
        grid->setMaxCols(1);
        grid->setMaxRows(1);
        grid->SetText(1, 1, QStringLiteral("第二页"));
        grid->setActiveSheet(1);
        QCOMPARE(grid->MaxRows(), 5);
        QCOMPARE(grid->GetText(1, 1), QStringLiteral("C"));
        grid->setActiveSheet(2);
        QCOMPARE(grid->GetText(1, 1), QStringLiteral("第二页"));
        grid->setColumnHeaderRows(2);
        // With two header rows, row 0 is the lower one. The model returns both captions as one
        // text, the upper first, separated by a line break.
        grid->SetText(1, 0, QStringLiteral("下"));
        grid->setHeaderText(1, 1, QStringLiteral("上"));
        QCOMPARE(grid->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("上\n下"));
    }

    void highlight()
    {
        core::HighlightSpreadRow(grid.get(), 3, 2);
        QCOMPARE(grid->cellBackColor(1, 3), core::kHighlightColor);
        QCOMPARE(grid->cellBackColor(3, 4), QColor(Qt::white));
        // Highlighting a column must also clear the row highlighted before it: cell (1, 3) is
        // white again. The call makes column 2, row 1 the active cell.
        core::HighlightSpreadColumn(grid.get(), 2, 1);
        QCOMPARE(grid->cellBackColor(2, 5), core::kHighlightColor);
        QCOMPARE(grid->cellBackColor(1, 3), QColor(Qt::white));
        QCOMPARE(grid->ActiveRow(), 1);
        QCOMPARE(grid->ActiveCol(), 2);
    }

    // A column's text rule writes what the grid's number cells would: the
    // server's numbers straight, anything else as Decimal reads it.
    void textRules_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("cents");
        QTest::addColumn<QString>("plain");
        QTest::addColumn<QString>("price");
        QTest::newRow("four decimals") << "100.0000" << "100.00" << "100" << "100.00";
        QTest::newRow("rounds down") << "12.3449" << "12.34" << "12.3449" << "12.3449";
        // 12.3450 lies exactly between two cents and goes away from zero to 12.35. The row before
        // it, 12.3449, falls just short and stays at 12.34, and the negative half mirrors this
        // with -12.35.
        QTest::newRow("half away from zero") << "12.3450" << "12.35" << "12.345" << "12.345";
        QTest::newRow("negative half") << "-12.3450" << "-12.35" << "-12.345" << "-12.345";
        // Rounding 99.9950 up turns 99.99 into 100.00, so the carry passes through all the nines
        // and adds a digit in front.
        QTest::newRow("carries through nines") << "99.9950" << "100.00" << "99.995" << "99.995";
        QTest::newRow("two decimals") << "7.50" << "7.50" << "7.5" << "7.50";
        QTest::newRow("one decimal") << "7.5" << "7.50" << "7.5" << "7.50";
        QTest::newRow("whole") << "300" << "300.00" << "300" << "300.00";
        QTest::newRow("nought") << "0.0000" << "0.00" << "0" << "0.00";
        QTest::newRow("negative nought after rounding") << "-0.0040" << "" << "-0.004" << "";
        QTest::newRow("point without decimals") << "5." << "" << "" << "";
        QTest::newRow("leading zero") << "007.1" << "" << "" << "";
        QTest::newRow("spaces") << " 8.125 " << "" << "" << "";
        QTest::newRow("plus sign") << "+3.20" << "" << "" << "";
        QTest::newRow("thousands") << "1,234.5" << "" << "" << "";
        QTest::newRow("no number") << "现付" << "现付" << "现付" << "现付";
    }
    void textRules()
    {
        QFETCH(QString, text);
        QFETCH(QString, cents);
        QFETCH(QString, plain);
        QFETCH(QString, price);
        // "" in the table: as Decimal writes it.
        const auto d = Decimal::parse(text.trimmed());
        // An empty expectation is filled in here from Decimal, and text that Decimal cannot read
        // is expected back unchanged.
        if (cents.isEmpty())
            cents = d ? d->toString(2, RoundingMode::HalfAwayFromZero) : text;
        if (plain.isEmpty())
            plain = d ? d->normalized().toString() : text;
        if (price.isEmpty() && !d) {
            price = text;
        } else if (price.isEmpty()) {
            // Built from plain, so plain must have been filled in first. The price form has at
            // least two decimals and keeps any beyond that: 3.2 gains one zero, 8 gains the point
            // and two zeros, and 8.125 stays as it is.
            price = plain;
            const qsizetype point = price.indexOf(u'.');
            const qsizetype decimals = point < 0 ? 0 : price.size() - point - 1;
            if (point < 0)
                price += u'.';
            // With three or more decimals the difference is negative, and std::max turns it into
            // no padding.
            price += QString(std::max<qsizetype>(0, 2 - decimals), u'0');
        }
        const QByteArray utf8 = text.toUtf8();
        QByteArray scratch;
        // Each result is copied into a QString within its own statement, before the next call gets
        // the same scratch buffer.
        QCOMPARE(QString::fromUtf8(spread::CentsText(utf8, scratch)), cents);
        QCOMPARE(QString::fromUtf8(spread::PlainNumberText(utf8, scratch)), plain);
        // The scratch of an earlier cell reused, as a list's load does.
        scratch = QByteArrayLiteral("999999.999999");
        // The old content is longer than a price such as "100.00", so leftover digits would show
        // if the function did not replace them.
        QCOMPARE(QString::fromUtf8(spread::PriceText(utf8, scratch)), price);
        // Expectations typed into the table must agree with Decimal too, so a wrong literal there
        // is noticed instead of being taken as the rule.
        if (d) {
            QCOMPARE(cents, d->toString(2, RoundingMode::HalfAwayFromZero));
            QCOMPARE(plain, d->normalized().toString());
        }
    }
    void dayText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("day");
        QTest::newRow("date and time") << "2026-03-05 14:30:00" << "2026-03-05";
        QTest::newRow("day only") << "2026-03-05" << "2026-03-05";
        // The cut comes after ten characters, not ten bytes. These characters take three bytes
        // each in UTF-8, so ten bytes would end inside the fourth one, while the expected text is
        // 30 bytes long.
        QTest::newRow("wide characters") << "二〇二六年三月五日下午两点半" << "二〇二六年三月五日下";
    }
    void dayText()
    {
        QFETCH(QString, text);
        QFETCH(QString, day);
        QByteArray scratch;
        QCOMPARE(QString::fromUtf8(spread::DayText(text.toUtf8(), scratch)), day);
    }
};

VT_TEST_MAIN(TstSpread)
#include "tst_spread.moc"
