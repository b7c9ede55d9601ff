// The fee search's export read back by a reader of its own (openpyxl, not
// the program's): money arrives as numbers with the grid's two decimals.
#include "tests/support/TestMain.h"
#include "client/fees/frmExpenseSearch.h"
#include "client/grid/GridExport.h"
#include "platform/spread/SpreadGrid.h"
#include "tests/fees/FeeTestSupport.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/TestDatabase.h"
#include "ui_frmExpenseSearch.h"

#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

using namespace vt;
using namespace vt::fees;

// The three fees go through the search window into a workbook, and a Python process prints its
// cells back as lines of text to compare. m_dir lives as long as the test object and removes the
// workbook with it.
class TstFeeSearchExport : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;

private slots:
    void initTestCase()
    {
        QVERIFY(test::connectFreshDatabase());
        QVERIFY(test::feeFixture());
        // A whole number, a single decimal place and a figure in the millions: in each, the bare
        // number differs from its two-decimal display. Ids count from 1, so EX1 carries 2360.00.
        const QStringList sums = {QStringLiteral("2360.00"), QStringLiteral("15.50"), QStringLiteral("1234567.89")};
        for (int i = 0; i < sums.size(); ++i) {
            bus_expense f = test::newFee(QStringLiteral("EX%1").arg(i + 1), QStringLiteral("J1"), QStringLiteral("USD"), sums[i]);
            QVERIFY2(f.ObjToDb(f), qPrintable(f.lastError().message));
        }
    }

    void moneyHasTwoDecimals()
    {
        const QString path = m_dir.filePath(QStringLiteral("fees.xlsx"));
        // The hooks stand in for the save and open dialogs, so the export runs unattended. This
        // one captures the local path by reference, so it must be cleared before the slot ends.
        grid::setSaveFileHook([&](QWidget *, const QString &, const QString &, const QString &) { return path; });
        grid::setOpenFileHook([](const QString &) { return true; });
        test::MessageRecorder rec;
        frmExpenseSearch w;
        QVERIFY(w.cmd_s_Click());
        QCOMPARE(w.ui()->Grid1->MaxRows(), 3);
        w.Command1_Click();
        grid::setSaveFileHook({});
        grid::setOpenFileHook({});
        QVERIFY2(QFileInfo(path).size() > 0, qPrintable(rec.texts().join(u'\n')));
        // The system's interpreter, which the distribution's reader belongs to.
        const QString python = QFileInfo::exists(QStringLiteral("/usr/bin/python3")) ? QStringLiteral("/usr/bin/python3")
                                                                                       : QStringLiteral("python3");
        QProcess reader;
        // After -c, sys.argv[1] is the workbook path. Columns are found by caption, so their order
        // does not matter, but a missing caption raises an error and a non-zero exit. repr puts
        // quotes round text, so an amount exported as a string would print as '2360.00' and not
        // match 2360.
        reader.start(python,
                     {QStringLiteral("-c"),
                      QStringLiteral("import sys, openpyxl\n"
                                     "ws = openpyxl.load_workbook(sys.argv[1]).worksheets[0]\n"
                                     "head = [c.value for c in ws[1]]\n"
                                     "idc, sumc, offc = head.index('费用单号'), head.index('金额'), head.index('核销金额')\n"
                                     "for row in ws.iter_rows(min_row=2):\n"
                                     "    print(row[idc].value, repr(row[sumc].value), row[sumc].number_format,\n"
                                     "          row[offc].number_format)\n"),
                      path});
        QVERIFY(reader.waitForFinished(60000));
        QVERIFY2(reader.exitCode() == 0, reader.readAllStandardError().constData());
        QStringList lines = QString::fromUtf8(reader.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
        // Sorting makes the comparison independent of the order in which the search lists the
        // fees.
        lines.sort();
        QCOMPARE(lines, (QStringList{QStringLiteral("EX1 2360 #,##0.00 #,##0.00"), QStringLiteral("EX2 15.5 #,##0.00 #,##0.00"),
                                     QStringLiteral("EX3 1234567.89 #,##0.00 #,##0.00")}));
    }
};

VT_TEST_MAIN(TstFeeSearchExport)
#include "tst_feesearchexport.moc"
