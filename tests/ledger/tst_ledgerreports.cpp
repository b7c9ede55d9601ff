// The user-defined ledger reports: report types from the template's
// sheets, the fetch of the figures by method and account prefix, the save
// as one transaction, the delete, the template path, and the export into a
// dated copy of the template that keeps its styles and other sheets.
#include "tests/support/TestMain.h"
#include "client/grid/GridExport.h"
#include "client/ledger/FrmFZXMSZLB.h"
#include "client/ledger/LedgerRecords.h"
#include "client/ledger/LedgerReports.h"
#include "platform/office/XlsxReader.h"
#include "platform/office/XlsxTemplate.h"
#include "platform/office/XlsxWriter.h"
#include "platform/spread/SpreadGrid.h"
#include "platform/ui/Messages.h"
#include "tests/ledger/LedgerTestSupport.h"
#include "tests/support/MessageRecorder.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <xlsxwriter.h>

using namespace vt;
using ledger::F_BBXMWZ;
using ledger::F_KJQ;
using ledger::FrmFZXMSZLB;
using test::ledgerExec;
using test::ledgerScalar;
using Grid = ledger::FrmFZXMSZLB;

namespace {

// Made at the first call and removed with its files when the process ends. The template, the file
// that is no workbook and the export of exportWorkbook lie in it.
QTemporaryDir &scratch()
{
    static QTemporaryDir dir;
    return dir;
}

// Three sheets: the balance sheet with a merged title, a bold bordered
// cell, a cell with a number format of its own, a formula over both and a
// formula cell that becomes a figure; "profit"; and notes.
QString makeTemplate()
{
    const QString path = scratch().filePath(QStringLiteral("模板.xlsx"));
    // Rows and columns count from 0 here: (2, 1) is B3 and (3, 1) is B4. The export test relies on
    // these cells, so a change here has to be followed there.
    office::XlsxWriter w(path, false);
    const int s1 = w.addSheet(QStringLiteral("资产负债表"));
    const int s2 = w.addSheet(QStringLiteral("profit"));
    const int s3 = w.addSheet(QStringLiteral("说明"));
    office::CellFormat title;
    title.bold = true;
    title.fontSize = 16;
    office::CellFormat boxed;
    boxed.bold = true;
    boxed.setBorder(office::Border::Thin);
    office::CellFormat threePlaces;
    threePlaces.numberFormat = QStringLiteral("0.000");
    w.merge(s1, 0, 0, 0, 3, QStringLiteral("资产负债表"), w.format(title));
    w.writeText(s1, 2, 0, QStringLiteral("现金"));
    w.writeBlank(s1, 2, 1, w.format(boxed));
    w.writeText(s1, 3, 0, QStringLiteral("银行存款"));
    w.writeBlank(s1, 3, 1, w.format(threePlaces));
    // Writes B5 as the sum of B3 and B4, which the export has to keep. The next line writes B6,
    // whose formula an item of the export test replaces with a figure.
    worksheet_write_formula(w.sheetHandle(s1), 4, 1, "=B3+B4", nullptr);
    worksheet_write_formula(w.sheetHandle(s1), 5, 1, "=1+1", nullptr);
    w.writeText(s1, 6, 0, QStringLiteral("合计"));
    w.writeText(s2, 0, 0, QStringLiteral("利润表"));
    w.writeText(s3, 0, 0, QStringLiteral("不要改动"));
    w.writeNumber(s3, 1, 0, 42);
    // The workbook is written when it is closed, so a failure shows here and is passed on as an
    // empty path.
    return w.close() ? path : QString();
}

// The steps are joined so that the first failure stops the rest and gives false. The periods are
// cleared before the two years are created, the current period is set to 203005, and the balances
// come last, since they refer to both the periods and the accounts in their figures.
bool setUpReports()
{
    if (!test::connectFreshDatabase())
        return false;
    core::editLogin().userId = QStringLiteral("KJ");
    core::editLogin().userName = QStringLiteral("会计老张");
    // The login has just been changed, so rights remembered for an earlier user must not carry
    // over.
    core::ResetRightsCache();
    F_KJQ year;
    return ledgerExec(QStringLiteral("INSERT INTO inf_user (userid, cname, rolecode, nullity) VALUES ('KJ', '会计老张', '1;', 1)"))
        && ledgerExec(QStringLiteral("DELETE FROM f_kjq")) && year.CreateYear(2029) && year.CreateYear(2030)
        && ledgerExec(QStringLiteral("UPDATE inf_baseinf SET dqny = '203005', csny = '202901', csh = '0'"))
        && ledgerExec(QStringLiteral(
            "INSERT INTO f_km (kmdm, zjm, kmmc, kmlb, csz) VALUES ('101', 'XJ', '现金', '资产类', 0), "
            "('102', 'YH', '银行存款', '资产类', 0), ('1020001', 'GH', '工商银行', '资产类', 0), "
            "('1020001001', 'GHJB', '工行基本户', '资产类', 0), ('1030', 'XX', '四位', '资产类', 0)"))
        // Balance rows made to tell the periods and columns apart: qcye 1,
        // jfje 2, dfje 3, qmye 4, times 10^(month) for 102, 1020001 and
        // 1020001001 adds 1 each; 101 and 2029 carry other figures.
        && ledgerExec(QStringLiteral(
            "INSERT INTO f_jzmx (dqrq, kmdm, qcye, jfje, dfje, qmye) "
            "SELECT p.kjq, k.kmdm, 1 * p.f + k.a, 2 * p.f + k.a, 3 * p.f + k.a, 4 * p.f + k.a "
            "FROM (VALUES ('203001', 10), ('203003', 1000), ('203005', 100000), ('202905', 7)) AS p (kjq, f), "
            "(VALUES ('102', 0), ('1020001', 1), ('1020001001', 1), ('101', 50)) AS k (kmdm, a)"));
}

// Stored items of a report type as "name|code|cell|method|xz|sz".
QStringList storedItems(const QString &type)
{
    // Items come in the order of xh, with the figure cast to two places, so 12.5 reads 12.50.
    QStringList out;
    auto rs = core::Db().query(QStringLiteral("SELECT xmmc || '|' || kmdm || '|' || excelwz || '|' || qusfs || '|' || xz "
                                              "|| '|' || sz::numeric(19,2) AS r FROM f_bbxmwz WHERE bblx = ? ORDER BY xh"),
                               {type});
    // A failed query gives its error text as the one entry, so the comparison in the test fails
    // and prints the reason.
    if (!rs)
        return {core::Db().lastError().message};
    for (rs->moveFirst(); !rs->eof(); rs->moveNext())
        out << rs->text(QStringLiteral("r"));
    return out;
}

// The list starts at column 1. The place of the account name is kept in it but skipped on writing,
// because the window fills that column from the code. Callers pass an empty string there to keep
// the later cells in their columns.
void setRow(spread::SpreadGrid *g, int row, const QStringList &cells)
{
    for (int c = 0; c < cells.size(); ++c)
        if (c + 1 != Grid::ColKMMC)
            g->SetText(c + 1, row, cells[c]);
}

// An .xlsx file is a zip archive, and the name is the path of a part inside it. Reading the parts
// directly lets the tests compare bytes that a workbook reader would hide.
QByteArray part(const QString &file, const QString &name)
{
    QByteArray data;
    office::xlsxPart(file, name, data);
    return data;
}

// The attribute s of a cell in a sheet's XML, -1 when the cell has none.
int cellStyle(const QByteArray &sheet, const QString &ref)
{
    // The match cannot run past the closing bracket of the cell's tag, so a cell without a style
    // does not pick up the style of the next one.
    const auto m = QRegularExpression(QStringLiteral("<c r=\"%1\"[^>]*?\\ss=\"(\\d+)\"").arg(ref))
                       .match(QString::fromUtf8(sheet));
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

// The <xf> of cellXfs at index.
QString cellFormat(const QByteArray &styles, int index)
{
    const QString text = QString::fromUtf8(styles);
    // The style sheet also holds xf elements in cellStyleXfs. The attribute s of a cell counts
    // within cellXfs from 0, so the search is cut down to that element.
    const int from = text.indexOf(QLatin1String("<cellXfs"));
    const int to = text.indexOf(QLatin1String("</cellXfs>"));
    // An xf either closes itself or has children such as an alignment. The first form is tried
    // first, and the second runs to its end tag, across line breaks if need be.
    QRegularExpression xf(QStringLiteral("<xf\\b[^>]*/>|<xf\\b[^>]*[^/]>.*?</xf>"),
                          QRegularExpression::DotMatchesEverythingOption);
    auto it = xf.globalMatch(text.mid(from, to - from));
    for (int i = 0; it.hasNext(); ++i) {
        const QString one = it.next().captured(0);
        if (i == index)
            return one;
    }
    // An index of -1, which cellStyle gives for a cell without a style, ends here as an empty
    // string.
    return {};
}

// The blank required before the name keeps a longer attribute that ends in the same letters from
// matching. A missing attribute gives an empty string.
QString attr(const QString &element, const QString &name)
{
    const auto m = QRegularExpression(QStringLiteral("\\s%1=\"([^\"]*)\"").arg(name)).match(element);
    return m.hasMatch() ? m.captured(1) : QString();
}

} // namespace

// The tests share one database and one template and run in the order of declaration. reportTypes
// stores the template's path, and the windows of the later tests take their report types from it.
// Run without reportTypes, those tests would find no path. Tests that store items clear the ones
// they need gone at their start.
class TestLedgerReports : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(scratch().isValid());
        QVERIFY(setUpReports());
        m_template = makeTemplate();
        QVERIFY(!m_template.isEmpty());
    }

    // A row of 0 marks a reference that has to be refused. Letters count in base 26 with A as 1:
    // AB is 1 * 26 + 2 = 28, and XFD is 24 * 676 + 6 * 26 + 4 = 16384, the last column. XFE would
    // be 16385.
    void cellReferences_data()
    {
        QTest::addColumn<QString>("ref");
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("col");
        QTest::newRow("B12") << "B12" << 12 << 2;
        QTest::newRow("two letters") << "AB7" << 7 << 28;
        QTest::newRow("lower case, absolute") << "$xfd$1048576" << 1048576 << 16384;
        QTest::newRow("past the last column") << "XFE1" << 0 << 0;
        QTest::newRow("no row") << "B" << 0 << 0;
        QTest::newRow("row 0") << "B0" << 0 << 0;
        QTest::newRow("a range") << "B1:C2" << 0 << 0;
    }
    void cellReferences()
    {
        QFETCH(QString, ref);
        QFETCH(int, row);
        QFETCH(int, col);
        // Both start at 0 and have to be 0 after a refusal, so a half-read reference such as B
        // must not leave its column behind.
        int r = 0, c = 0;
        QCOMPARE(office::parseCellReference(ref, &r, &c), row > 0);
        QCOMPARE(r, row);
        QCOMPARE(c, col);
    }

    // No path, a path that is no workbook, and the template's sheets in
    // workbook order with the first one chosen.
    void reportTypes()
    {
        {
            test::MessageRecorder rec;
            // The message comes while the window is being constructed, so the recorder has to be
            // in place before it.
            FrmFZXMSZLB w;
            QCOMPARE(rec.texts(), QStringList{QStringLiteral("请设置模板路径")});
            QCOMPARE(w.CboBBLX()->count(), 0);
            // The period list still opens on the current period, although there are no report
            // types.
            QCOMPARE(w.CboNY()->currentData().toString(), QStringLiteral("203005"));
        }
        const QString notBook = scratch().filePath(QStringLiteral("old.xls"));
        QFile f(notBook);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // The file exists but is no zip archive, so reading the sheets fails on its content and
        // not on a missing file.
        f.write("\xd0\xcf\x11\xe0 not a zip");
        f.close();
        QVERIFY(ledgerExec(QStringLiteral("UPDATE f_bbpath SET path = ?"), {notBook}));
        {
            test::MessageRecorder rec;
            FrmFZXMSZLB w;
            QCOMPARE(rec.texts(), QStringList{QStringLiteral("请设置自定义报表的模板路径")});
            QCOMPARE(rec.last().icon, ui::Icon::Critical);
        }
        // The path window stores the path as typed.
        {
            test::MessageRecorder rec;
            ledger::FrmZJYSZ path;
            QCOMPARE(path.TxtPath()->text(), notBook);
            path.TxtPath()->setText(m_template);
            // Confirm writes the path that the windows built after this test read as well.
            QVERIFY(path.Confirm());
            QCOMPARE(ledgerScalar(QStringLiteral("SELECT path FROM f_bbpath")), m_template);
        }
        // A new recorder, so the empty check covers the opening of this window alone.
        test::MessageRecorder rec;
        FrmFZXMSZLB w;
        QVERIFY(rec.isEmpty());
        QStringList types;
        // Nothing is sorted: the order is the one in which makeTemplate added the sheets, and
        // later tests choose a type by that index.
        for (int i = 0; i < w.CboBBLX()->count(); ++i)
            types << w.CboBBLX()->itemText(i);
        QCOMPARE(types, (QStringList{"资产负债表", "profit", "说明"}));
        QCOMPARE(w.CboBBLX()->currentIndex(), 0);
    }

    // Save, reload, the capitals, a duplicate refused before anything is
    // written, a refused row leaving the stored items whole, delete.
    void saveAndDelete()
    {
        test::MessageRecorder rec;
        FrmFZXMSZLB w;
        // The sheet is called profit, but its items are stored and read back under PROFIT.
        w.CboBBLX()->setCurrentIndex(1); // profit
        QVERIFY(w.LoadItems());
        spread::SpreadGrid *g = w.Sp();
        w.AddRow();
        w.AddRow();
        w.AddRow();
        // Name and cell are typed in small letters and come back as CASH and B3.
        setRow(g, 1, {"cash", "101", "", "b3", "期末数", "1", "12.5"});
        // A row without a name is left out on saving, not refused, so two of the three rows are
        // stored.
        setRow(g, 2, {"", "102", "", "B4", "", "1", "9"});
        // An empty figure is stored as 0.00.
        setRow(g, 3, {"Bank", "102", "", "C4", "本期借方", "0", ""});
        QVERIFY(w.Save());
        QCOMPARE(rec.lastText(), QStringLiteral("系统保存成功"));
        QCOMPARE(storedItems(QStringLiteral("PROFIT")),
                 (QStringList{"CASH|101|B3|期末数|1|12.50", "BANK|102|C4|本期借方|0|0.00"}));
        QVERIFY(w.LoadItems());
        QCOMPARE(g->MaxRows(), 2);
        // The name is looked up again from code 102 on loading. It was not typed in.
        QCOMPARE(g->GetText(Grid::ColKMMC, 2), QStringLiteral("银行存款"));

        w.AddRow();
        // Typed as cash while CASH is in row 1: the comparison ignores the case, and the message
        // shows the name as typed.
        setRow(g, 3, {"cash", "101", "", "D3", "期末数", "1", "1"});
        rec.clear();
        QVERIFY(!w.Save());
        QCOMPARE(rec.lastText(), QStringLiteral("第3行：项目名称（cash）重复！"));
        // The figure is made bad and the name made unique, so the duplicate check passes and the
        // number check is the one that refuses.
        g->SetText(Grid::ColSZ, 3, QStringLiteral("abc"));
        g->SetText(Grid::ColXMMC, 3, QStringLiteral("third"));
        QVERIFY(!w.Save());
        QCOMPARE(rec.lastText(), QStringLiteral("第3行：数值（abc）不是有效的数字！"));
        QCOMPARE(storedItems(QStringLiteral("PROFIT")).size(), 2);

        // The server refuses the second item: the first is not kept either.
        std::vector<F_BBXMWZ> items(2);
        QVERIFY(items[0].setXMMC(QStringLiteral("ONE")) && items[0].setXZ(QStringLiteral("1")));
        // The record takes the value 5 without complaint, so the refusal comes from the server
        // while the items are being written. That makes it the right case for the rollback.
        QVERIFY(items[1].setXMMC(QStringLiteral("TWO")) && items[1].setXZ(QStringLiteral("5")));
        F_BBXMWZ saver;
        QVERIFY(!saver.SaveType(QStringLiteral("profit"), items));
        // The error names the item that failed, so a user with many rows can find it.
        QVERIFY(saver.lastError().message.contains(QStringLiteral("TWO")));
        QCOMPARE(storedItems(QStringLiteral("PROFIT")).size(), 2);

        // Loading again drops the bad third row from the grid, so row 1 is CASH and two rows
        // remain.
        QVERIFY(w.LoadItems());
        g->setActiveCell(1, 1);
        rec.clear();
        rec.queueAnswer(ui::Answer::Yes);
        QVERIFY(w.DeleteItem());
        QCOMPARE(rec.texts(), (QStringList{"删除记录（CASH）？", "删除成功！"}));
        QCOMPARE(storedItems(QStringLiteral("PROFIT")), QStringList{"BANK|102|C4|本期借方|0|0.00"});
        // The row leaves the grid together with the stored item, without another load.
        QCOMPARE(g->MaxRows(), 1);
    }

    // A second desk changes, adds or removes an item after the window
    // loaded; this desk's stale save keeps the other desk's work or is
    // refused naming the item, never both saved and lost.
    void saveAgainstLoaded_data()
    {
        QTest::addColumn<QString>("otherDesk");
        QTest::addColumn<QString>("edit"); // "figure A", "drop B" (name cleared) or "add C"
        QTest::addColumn<QString>("refusal"); // empty: saved
        QTest::addColumn<QStringList>("stored");
        // Items A and B as the test stores them. The method is empty and the flag 0 because the
        // insert does not name those columns.
        const QString a = QStringLiteral("A|101|B3||0|1.00"), b = QStringLiteral("B|102|B4||0|2.00");
        // The two desks changed different columns, so both changes stay: Z9 from the other and
        // 5.00 from this one.
        QTest::newRow("other column kept") << "UPDATE f_bbxmwz SET excelwz = 'Z9' WHERE xmmc = 'A'" << "figure A" << ""
                                           << QStringList{"A|101|Z9||0|5.00", b};
        // Both changed the figure. The save is refused, the message names the column, and the
        // other desk's 7.00 stays.
        QTest::newRow("same column") << "UPDATE f_bbxmwz SET sz = 7 WHERE xmmc = 'A'" << "figure A"
                                     << "项目（A）：以下内容已被其他用户修改：数值"
                                     << QStringList{"A|101|B3||0|7.00", b};
        // B was not edited here, so the save must not bring it back.
        QTest::newRow("untouched item removed") << "DELETE FROM f_bbxmwz WHERE xmmc = 'B'" << "figure A" << ""
                                                << QStringList{"A|101|B3||0|5.00"};
        QTest::newRow("changed item removed") << "DELETE FROM f_bbxmwz WHERE xmmc = 'A'" << "figure A"
                                              << "项目（A）：该记录已被其他用户删除" << QStringList{b};
        // Clearing the name removes an item on saving. Here the other desk changed B in the
        // meantime, so removing it would lose that change.
        QTest::newRow("removed item changed") << "UPDATE f_bbxmwz SET sz = 7 WHERE xmmc = 'B'" << "drop B"
                                              << "项目（B）：以下内容已被其他用户修改" << QStringList{a, "B|102|B4||0|7.00"};
        QTest::newRow("untouched item removed here") << "" << "drop B" << "" << QStringList{a};
        // Both desks add a C, with accounts 1030 and 101. The one stored first stays as it is.
        QTest::newRow("added by both") << "INSERT INTO f_bbxmwz (bblx, xmmc, kmdm, xh) VALUES ('说明', 'C', '1030', 3)"
                                       << "add C" << "项目（C）：" << QStringList{a, b, "C|1030|||0|0.00"};
        // This window does not know D. Writing the type anew from the grid would drop it.
        QTest::newRow("other's new item kept")
            << "INSERT INTO f_bbxmwz (bblx, xmmc, kmdm, xh) VALUES ('说明', 'D', '1030', 3)" << "figure A" << ""
            << QStringList{"A|101|B3||0|5.00", b, "D|1030|||0|0.00"};
    }
    void saveAgainstLoaded()
    {
        QFETCH(QString, otherDesk);
        QFETCH(QString, edit);
        QFETCH(QString, refusal);
        QFETCH(QStringList, stored);
        const QString type = QStringLiteral("说明");
        // Clears the type first, since a run that failed halfway leaves its rows behind: the
        // clearing at the end is reached only when the checks pass.
        QVERIFY(ledgerExec(QStringLiteral("DELETE FROM f_bbxmwz WHERE bblx = ?"), {type}));
        QVERIFY(ledgerExec(QStringLiteral("INSERT INTO f_bbxmwz (bblx, xmmc, kmdm, excelwz, sz, xh) VALUES "
                                          "(?, 'A', '101', 'B3', 1, 1), (?, 'B', '102', 'B4', 2, 2)"),
                           {type, type}));
        test::MessageRecorder rec;
        FrmFZXMSZLB w;
        w.CboBBLX()->setCurrentIndex(2);
        // What is loaded here is the base that Save later compares with the stored items, so the
        // other desk has to write after this line.
        QVERIFY(w.LoadItems());
        spread::SpreadGrid *g = w.Sp();
        QCOMPARE(g->MaxRows(), 2);

        if (!otherDesk.isEmpty()) {
            // A connection of its own with the same parameters, so the change comes from a second
            // session.
            db::Connection other;
            QVERIFY(other.open(core::Db().params()));
            QVERIFY2(other.execute(otherDesk), qPrintable(other.lastError().message));
        }
        if (edit == u"figure A") {
            g->SetText(Grid::ColSZ, 1, QStringLiteral("5"));
        } else if (edit == u"drop B") {
            // Row 2 is B. An emptied name is how the grid says that an item is to go.
            g->SetText(Grid::ColXMMC, 2, QString());
        } else {
            w.AddRow();
            setRow(g, 3, {"C", "101", "", "C5", "", "1", "3"});
        }
        rec.clear();
        QCOMPARE(w.Save(), refusal.isEmpty());
        QCOMPARE(storedItems(type), stored);
        if (refusal.isEmpty()) {
            QCOMPARE(rec.lastText(), QStringLiteral("系统保存成功"));
            // What was saved is the base: a further edit of it is no conflict.
            g->SetText(Grid::ColSZ, 1, QStringLiteral("6"));
            // Had the save left the old base in place, its own 5.00 would now look like another
            // user's change and be refused.
            QVERIFY2(w.Save(), qPrintable(rec.texts().join(u'\n')));
            QVERIFY(storedItems(type).first().endsWith(QStringLiteral("|6.00")));
        } else {
            QVERIFY2(rec.lastText().startsWith(refusal), qPrintable(rec.lastText()));
            // The window keeps every edit.
            QCOMPARE(g->MaxRows(), edit == u"add C" ? 3 : 2);
            if (edit == u"figure A")
                QCOMPARE(g->GetText(Grid::ColSZ, 1), QStringLiteral("5"));
        }
        QVERIFY(ledgerExec(QStringLiteral("DELETE FROM f_bbxmwz WHERE bblx = ?"), {type}));
    }

    // 删除 removes at once only the item as this window loaded it.
    void deleteAgainstLoaded_data()
    {
        // Rows 1 and 2 are A and B as loaded. Row 3 is C, which each case types in without saving.
        QTest::addColumn<QString>("otherDesk");
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("refusal"); // empty: deleted
        QTest::addColumn<QStringList>("stored");
        const QString b = QStringLiteral("B|102|B4||0|2.00");
        QTest::newRow("as loaded") << "" << 1 << "" << QStringList{b};
        QTest::newRow("changed elsewhere") << "UPDATE f_bbxmwz SET sz = 7 WHERE xmmc = 'A'" << 1
                                           << "项目（A）：以下内容已被其他用户修改：数值"
                                           << QStringList{"A|101|B3||0|7.00", b};
        // The item is gone already, so the wish is met: this counts as deleted and gives no
        // refusal.
        QTest::newRow("removed elsewhere") << "DELETE FROM f_bbxmwz WHERE xmmc = 'A'" << 1 << "" << QStringList{b};
        // The other desk stored its own C after the load. Deleting here removes the unsaved row
        // from the grid and leaves that stored C alone.
        QTest::newRow("typed here, stored elsewhere")
            << "INSERT INTO f_bbxmwz (bblx, xmmc, xh) VALUES ('说明', 'C', 3)" << 3 << ""
            << QStringList{"A|101|B3||0|1.00", b, "C||||0|0.00"};
    }
    void deleteAgainstLoaded()
    {
        QFETCH(QString, otherDesk);
        QFETCH(int, row);
        QFETCH(QString, refusal);
        QFETCH(QStringList, stored);
        const QString type = QStringLiteral("说明");
        QVERIFY(ledgerExec(QStringLiteral("DELETE FROM f_bbxmwz WHERE bblx = ?"), {type}));
        QVERIFY(ledgerExec(QStringLiteral("INSERT INTO f_bbxmwz (bblx, xmmc, kmdm, excelwz, sz, xh) VALUES "
                                          "(?, 'A', '101', 'B3', 1, 1), (?, 'B', '102', 'B4', 2, 2)"),
                           {type, type}));
        test::MessageRecorder rec;
        FrmFZXMSZLB w;
        w.CboBBLX()->setCurrentIndex(2);
        QVERIFY(w.LoadItems());
        spread::SpreadGrid *g = w.Sp();
        w.AddRow();
        // Typed after loading and not saved, so the window has no stored base for this row.
        setRow(g, 3, {"C", "101", "", "C5", "", "1", "3"});
        if (!otherDesk.isEmpty()) {
            db::Connection other;
            QVERIFY(other.open(core::Db().params()));
            QVERIFY2(other.execute(otherDesk), qPrintable(other.lastError().message));
        }
        g->setActiveCell(1, row);
        rec.clear();
        // The question before the delete takes this answer, so it has to be queued ahead of the
        // call.
        rec.queueAnswer(ui::Answer::Yes);
        QCOMPARE(w.DeleteItem(), refusal.isEmpty());
        QCOMPARE(storedItems(type), stored);
        // Three rows were in the grid, two loaded and one typed. A delete takes one of them and a
        // refusal takes none.
        QCOMPARE(g->MaxRows(), refusal.isEmpty() ? 2 : 3);
        if (refusal.isEmpty())
            QCOMPARE(rec.lastText(), QStringLiteral("删除成功！"));
        else
            QVERIFY2(rec.lastText().startsWith(refusal), qPrintable(rec.lastText()));
        QVERIFY(ledgerExec(QStringLiteral("DELETE FROM f_bbxmwz WHERE bblx = ?"), {type}));
    }

    // The account picker under the typed cell (code prefix or mnemonic),
    // the picked account's code and name; 全选.
    void pickerAndSelectAll()
    {
        test::MessageRecorder rec;
        FrmFZXMSZLB w;
        w.resize(1000, 600);
        // A child widget does not count as visible until its window is shown, and the checks on
        // the picker ask for that.
        w.show();
        // Drops whatever rows the window loaded, so the two added below are rows 1 and 2.
        w.Sp()->setMaxRows(0);
        w.AddRow();
        w.AddRow();
        // Small letters find the mnemonics GH and GHJB, so the case does not matter here.
        w.typeAccountCode(2, QStringLiteral("gh"));
        QVERIFY(w.fraGZJS()->isVisible());
        QCOMPARE(w.dgGZJS()->MaxRows(), 2); // GH and GHJB
        QVERIFY(w.fraGZJS()->y() > w.Sp()->y());
        // The second hit is GHJB, account 1020001001. pickAccount writes it into row 2, where the
        // typing was.
        w.dgGZJS()->setActiveCell(1, 2);
        QVERIFY(w.pickAccount());
        QVERIFY(!w.fraGZJS()->isVisible());
        QCOMPARE(w.Sp()->GetText(Grid::ColKMDM, 2), QStringLiteral("1020001001"));
        QCOMPARE(w.Sp()->GetText(Grid::ColKMMC, 2), QStringLiteral("工行基本户"));
        w.typeAccountCode(1, QStringLiteral("10"));
        // All five accounts of the setup start with 10: 101, 102, 1020001, 1020001001 and 1030.
        QCOMPARE(w.dgGZJS()->MaxRows(), 5);
        w.typeAccountCode(1, QString());
        QVERIFY(!w.fraGZJS()->isVisible());
        w.Check1()->click();
        // The flags of the two rows are joined, so 11 means both are ticked and 00 below means
        // neither is.
        QCOMPARE(w.Sp()->GetText(Grid::ColXZ, 1) + w.Sp()->GetText(Grid::ColXZ, 2), QStringLiteral("11"));
        w.Check1()->click();
        QCOMPARE(w.Sp()->GetText(Grid::ColXZ, 1) + w.Sp()->GetText(Grid::ColXZ, 2), QStringLiteral("00"));
        QVERIFY(rec.isEmpty());
    }

    // Period 203005: the column and period of each method, the account
    // prefix; items that get no figure keep theirs.
    void fetch_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("figure");
        // Code 102 takes in 102, 1020001 and 1020001001. For 203005 the opening balances are
        // 100000, 100001 and 100001, which add up to 300002.
        QTest::newRow("opening, sub-accounts summed") << "102" << "期初余额" << "300002.00";
        QTest::newRow("opening not offered") << "102" << "本期期初" << "300002.00";
        QTest::newRow("debit") << "102" << "本期借方" << "600002.00";
        // Two accounts start with 1020001, each with a credit of 300001, so the sum is 600002.
        // Account 102 itself is not in it.
        QTest::newRow("credit of a 7-character code") << "1020001" << "本期贷方" << "600002.00";
        // Period 203001 has the factor 10, so the openings are 10, 11 and 11, together 32.
        QTest::newRow("year start reads period 01") << "102" << "年初数" << "32.00";
        QTest::newRow("closing") << "1020001001" << "期末数" << "400001.00";
        // The closing column of the current period: 400000 + 400001 + 400001.
        QTest::newRow("this year") << "102" << "本年累计数" << "1200002.00";
        // The closing column of 202905 with the factor 7: 28 + 29 + 29 = 86.
        QTest::newRow("same period last year") << "102" << "上年同期累计数" << "86.00";
        // A month name reads the closing column of that month in the chosen year: 4000 + 4001 +
        // 4001 for 203003.
        QTest::newRow("MAR reads period 03") << "102" << "MAR" << "12002.00";
        // The account exists but February has no balances. That is a figure of zero, unlike the
        // cases below, which get no figure.
        QTest::newRow("month without rows") << "102" << "FEB" << "0.00";
        QTest::newRow("5-character code keeps its figure") << "10200" << "期末数" << "7.77";
        // Account 1030 does exist, so it is the length of its code that rules it out.
        QTest::newRow("4-character account keeps its figure") << "1030" << "期末数" << "7.77";
        QTest::newRow("no account of that code") << "999" << "期末数" << "7.77";
        QTest::newRow("empty code") << "" << "期末数" << "7.77";
        QTest::newRow("empty method") << "102" << "" << "7.77";
        QTest::newRow("unknown method") << "102" << "上月数" << "7.77";
    }
    void fetch()
    {
        QFETCH(QString, code);
        QFETCH(QString, method);
        QFETCH(QString, figure);
        test::MessageRecorder rec;
        FrmFZXMSZLB w;
        w.Sp()->setMaxRows(0);
        w.AddRow();
        // The figure 7.77 comes from none of the balances, so finding it afterwards shows that the
        // fetch left the row alone.
        setRow(w.Sp(), 1, {"x", code, "", "B3", method, "1", "7.77"});
        // The fetch succeeds and stays silent even when the row gets no figure.
        QVERIFY(w.FetchFigures());
        QCOMPARE(w.Sp()->GetText(Grid::ColSZ, 1), figure);
        QVERIFY(rec.isEmpty());
    }

    // The stored figures into a copy: numbers, the period item, two-letter
    // columns, new rows before, between and after the template's; styles,
    // formulas, merges and the other sheets kept.
    void exportWorkbook()
    {
        test::MessageRecorder rec;
        // Items of earlier tests would be exported too, so the table starts empty.
        QVERIFY(ledgerExec(QStringLiteral("DELETE FROM f_bbxmwz")));
        QVERIFY(ledgerExec(QStringLiteral(
            "INSERT INTO f_bbxmwz (bblx, xmmc, kmdm, excelwz, xz, sz, qusfs, xh) VALUES "
            "('资产负债表', '现金', '101', 'B3', 1, 1234.5, '期末数', 1), "
            "('资产负债表', '银行', '102', 'B4', 1, -20.125, '期末数', 2), "
            "('资产负债表', '改公式', '102', 'B6', 1, 3, '期末数', 3), "
            "('资产负债表', '远列', '102', 'AB7', 1, 77, '期末数', 4), "
            "('资产负债表', '新行', '102', 'C20', 1, 20, '期末数', 5), "
            "('资产负债表', '当前会计期', '', 'D2', 1, 0, '', 6), "
            "('资产负债表', '不选', '102', 'C3', 0, 5, '期末数', 7), "
            "('资产负债表', '无位置', '102', '', 1, 5, '期末数', 8), "
            "('PROFIT', '利润', '102', 'B2', 1, 99, '期末数', 1)")));
        // The window opens on the first report type, 资产负债表, and the export covers that type.
        FrmFZXMSZLB w;
        const QString out = scratch().filePath(QStringLiteral("20300531.xlsx"));
        QVERIFY(w.RsExporToExcel(out));
        QVERIFY(rec.isEmpty());

        QList<office::XlsxSheet> sheets;
        QString why;
        QVERIFY2(office::readXlsx(out, sheets, &why), qPrintable(why));
        QCOMPARE(sheets.size(), 3);
        const office::XlsxSheet &s = sheets[0];
        QCOMPARE(s.text(2, 1), QStringLiteral("1234.50"));
        // Stored as a number and not as text, so the formulas of the template can add it up.
        QVERIFY(!s.cell(2, 1).isText);
        // The stored -20.125 goes out with two places, the half rounded away from zero.
        QCOMPARE(s.text(3, 1), QStringLiteral("-20.13"));
        QCOMPARE(s.text(5, 1), QStringLiteral("3.00"));
        // The item for B6 replaces the formula that stood there with its figure.
        QVERIFY(!s.cell(5, 1).isFormula);
        QCOMPARE(s.text(6, 27), QStringLiteral("77.00"));
        // AB7 lies in the same row as the label in A7, so adding the far cell must not cost the
        // row its own cells.
        QCOMPARE(s.text(6, 0), QStringLiteral("合计"));
        QCOMPARE(s.text(19, 2), QStringLiteral("20.00"));
        // The name of the item makes it the period line: text built from 203005 goes out in place
        // of its stored figure.
        QCOMPARE(s.text(1, 3), QStringLiteral("当前会计期：2030年第5期"));
        QVERIFY(s.cell(1, 3).isText);
        // The item for C3 is not selected, so its cell stays empty.
        QVERIFY(s.text(2, 2).isEmpty());
        QVERIFY(s.cell(4, 1).isFormula);
        QVERIFY(s.text(4, 1).isEmpty()); // no stale cached result: computed on opening
        QCOMPARE(s.text(0, 0), QStringLiteral("资产负债表"));
        QCOMPARE(s.merges, QStringList{"A1:D1"});
        QVERIFY(sheets[1].text(1, 1).isEmpty()); // items of another type stay out
        QCOMPARE(sheets[2].text(0, 0), QStringLiteral("不要改动"));

        // The other sheets byte for byte; formulas recalculate on opening.
        for (const char *name : {"xl/worksheets/sheet2.xml", "xl/worksheets/sheet3.xml", "xl/sharedStrings.xml"})
            QCOMPARE(part(out, QString::fromLatin1(name)), part(m_template, QString::fromLatin1(name)));
        // The period text is new to the workbook, yet the shared strings just compared are
        // unchanged, so the text has to stand in the sheet itself.
        QVERIFY(part(out, QStringLiteral("xl/workbook.xml")).contains("fullCalcOnLoad=\"1\""));

        // B3 kept its bold border and shows "#,##0.00"; B4 kept "0.000".
        const QByteArray before = part(m_template, QStringLiteral("xl/worksheets/sheet1.xml"));
        const QByteArray after = part(out, QStringLiteral("xl/worksheets/sheet1.xml"));
        const QByteArray stylesBefore = part(m_template, QStringLiteral("xl/styles.xml"));
        const QByteArray stylesAfter = part(out, QStringLiteral("xl/styles.xml"));
        const QString b3Before = cellFormat(stylesBefore, cellStyle(before, QStringLiteral("B3")));
        const QString b3After = cellFormat(stylesAfter, cellStyle(after, QStringLiteral("B3")));
        QVERIFY(!b3Before.isEmpty());
        QCOMPARE(attr(b3After, QStringLiteral("numFmtId")), QStringLiteral("4"));
        // The ids are compared one by one because the whole style cannot be equal: the number
        // format of B3 has changed. Font and border have to be the same entries as before.
        QCOMPARE(attr(b3After, QStringLiteral("fontId")), attr(b3Before, QStringLiteral("fontId")));
        QCOMPARE(attr(b3After, QStringLiteral("borderId")), attr(b3Before, QStringLiteral("borderId")));
        // B4 has a number format of its own, so it keeps the very same style index and not just a
        // similar style.
        QCOMPARE(cellStyle(after, QStringLiteral("B4")), cellStyle(before, QStringLiteral("B4")));
        // The template itself is untouched.
        QCOMPARE(part(m_template, QStringLiteral("xl/worksheets/sheet1.xml")), before);
    }

    // 导出EXCEL: the dated name, a question before replacing it, and one
    // before exporting figures that were fetched but not saved.
    void exportCommand()
    {
        QVERIFY(ledgerExec(QStringLiteral("DELETE FROM f_bbxmwz")));
        QVERIFY(ledgerExec(QStringLiteral("INSERT INTO f_bbxmwz (bblx, xmmc, kmdm, excelwz, xz, sz, qusfs, xh) VALUES "
                                          "('资产负债表', '银行', '102', 'B3', 1, 1, '期末数', 1)")));
        // A folder of its own, apart from the scratch one, so its full listing can be checked at
        // the end.
        QTemporaryDir folder;
        QStringList opened;
        // Takes the place of opening the exported file, so no spreadsheet program starts. The
        // paths are kept for the check.
        grid::OpenFileHook previous = grid::setOpenFileHook([&](const QString &p) {
            opened << p;
            return true;
        });
        test::MessageRecorder rec;
        FrmFZXMSZLB w;
        w.setOutputFolder(folder.path());
        const QString file =
            folder.filePath(QDate::currentDate().toString(QStringLiteral("yyyyMMdd")) + QStringLiteral(".xlsx"));
        // The fetched closing balance of 102 is 1200002 while the table still holds 1, so the
        // exported cell tells which of the two was used.
        QVERIFY(w.FetchFigures());
        QVERIFY(w.hasUnsavedFigures());
        // Not saved first: the stored figure goes out.
        rec.queueAnswer(ui::Answer::No);
        QVERIFY(w.ExportExcel());
        QVERIFY(rec.texts().value(0).startsWith(QStringLiteral("计算出的数值尚未保存，导出的是上次保存的数值。")));
        QCOMPARE(opened, QStringList{file});
        QList<office::XlsxSheet> sheets;
        QVERIFY(office::readXlsx(file, sheets));
        QCOMPARE(sheets[0].text(2, 1), QStringLiteral("1.00"));

        // The same day again: declined, the file stays; accepted with a
        // save first, the fetched figure goes out.
        rec.clear();
        // Two questions come now: whether to save first, and whether to replace the file. Both are
        // declined, and the second No is what stops the export.
        rec.queueAnswer(ui::Answer::No);
        rec.queueAnswer(ui::Answer::No);
        QVERIFY(!w.ExportExcel());
        QVERIFY(rec.texts().value(1).startsWith(QStringLiteral("文件（")));
        QVERIFY(office::readXlsx(file, sheets));
        QCOMPARE(sheets[0].text(2, 1), QStringLiteral("1.00"));
        rec.clear();
        // The first Yes saves the fetched figures and the second replaces the file.
        rec.queueAnswer(ui::Answer::Yes);
        rec.queueAnswer(ui::Answer::Yes);
        QVERIFY(w.ExportExcel());
        QVERIFY(rec.texts().contains(QStringLiteral("系统保存成功")));
        QVERIFY(!w.hasUnsavedFigures());
        QVERIFY(office::readXlsx(file, sheets));
        QCOMPARE(sheets[0].text(2, 1), QStringLiteral("1200002.00"));
        // One file after three calls: the export is replaced in place, and no temporary file stays
        // beside it.
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files), QStringList{QFileInfo(file).fileName()});
        // The hook writes into a local list, so it must not outlive this test.
        grid::setOpenFileHook(previous);

        // A position that is no cell: refused, nothing written.
        QVERIFY(ledgerExec(QStringLiteral("UPDATE f_bbxmwz SET excelwz = 'B3C'")));
        rec.clear();
        const QString bad = folder.filePath(QStringLiteral("bad.xlsx"));
        // The window has not been loaded again since the update, so the bad position is read from
        // the table at the time of the export.
        QVERIFY(!w.RsExporToExcel(bad));
        QCOMPARE(rec.lastText(), QStringLiteral("项目（银行）的输出EXCEL位置（B3C）不正确！"));
        QVERIFY(!QFile::exists(bad));
    }

private:
    // Path of the template made in initTestCase. reportTypes stores it in the database, and
    // exportWorkbook reads the file again to show that the export did not change it.
    QString m_template;
};

VT_TEST_MAIN(TestLedgerReports)
#include "tst_ledgerreports.moc"
