/*
 * Checks one lookup, core::FindSpreadRowByField, against a five-row grid built afresh for each
 * data row. The data function lists field, value, expected row and hint; the test function names
 * two columns as data fields, fills them and compares the row returned. Grid rows count from 1, so
 * hint 0 names no row and -1 cannot be mistaken for one.
 */
#include "tests/support/TestMain.h"
#include "client/core/SpreadCellRoutines.h"

#include "platform/spread/SpreadGrid.h"

#include <QtTest>

using namespace vt;

class TstSpreadCells : public QObject {
    Q_OBJECT

private slots:
    // The row of a value is its last row in the list; a value listed
    // nowhere, or a field the list lacks, gives -1. A row the caller names
    // is taken when it holds the value, else the search goes on.
    void findRowByField_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("value");
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("hint");
        QTest::newRow("once") << "工作号" << "SE0002" << 2 << 0;
        // Row 3 comes back although SE0001 also stands on row 4: a hint that holds the value wins
        // over the last-row rule.
        QTest::newRow("named row holds it") << "工作号" << "SE0001" << 3 << 3;
        QTest::newRow("named row holds another") << "工作号" << "SE0002" << 2 << 5;
        QTest::newRow("named row past the end") << "工作号" << "SE0001" << 4 << 9;
        QTest::newRow("named row, value nowhere") << "工作号" << "SE0009" << -1 << 1;
        QTest::newRow("on several rows: the last") << "工作号" << "SE0001" << 4 << 0;
        QTest::newRow("Chinese text") << "客户" << "上海远航" << 3 << 0;
        QTest::newRow("case counts") << "工作号" << "se0002" << -1 << 0;
        QTest::newRow("a longer value") << "工作号" << "SE00021" << -1 << 0;
        QTest::newRow("a shorter value") << "工作号" << "SE000" << -1 << 0;
        // Rows 4 and 5 both have an empty customer, so the expected row is 5: an empty value is
        // searched for like other text.
        QTest::newRow("empty: the last empty cell") << "客户" << "" << 5 << 0;
        QTest::newRow("a lone surrogate") << "工作号" << QString(QChar(0xD800)) << -1 << 0;
        QTest::newRow("no such field") << "提单号" << "SE0001" << -1 << 0;
    }
    void findRowByField()
    {
        QFETCH(QString, field);
        QFETCH(QString, value);
        QFETCH(int, row);
        QFETCH(int, hint);
        spread::SpreadGrid g;
        g.setMaxCols(2);
        g.setDataField(1, QStringLiteral("工作号"));
        g.setDataField(2, QStringLiteral("客户"));
        g.setMaxRows(5);
        const char *jobs[] = {"SE0001", "SE0002", "SE0001", "SE0001", "SE0003"};
        const char *customers[] = {"甲", "乙", "上海远航", "", ""};
        for (int r = 1; r <= 5; ++r) {
            // The arrays count from 0 and the grid from 1: row 2 takes jobs[1], which is SE0002.
            g.SetText(1, r, QString::fromUtf8(jobs[r - 1]));
            g.SetText(2, r, QString::fromUtf8(customers[r - 1]));
        }
        QCOMPARE(core::FindSpreadRowByField(&g, field, value, hint), row);
    }
};

VT_TEST_MAIN(TstSpreadCells)
#include "tst_spreadcells.moc"
