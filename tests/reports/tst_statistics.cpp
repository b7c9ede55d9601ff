// The statistics windows: the period of every report kind, the opening
// state, the scheme folders and their lists, the scheme checks, the
// parameter row, the run into the viewer, and every shipped layout run over
// the demo rows to a PDF whose figures equal a direct query.
#include "tests/support/TestMain.h"
#include "client/basedata/ActorBinders.h"
#include "client/core/LoginSession.h"
#include "client/core/Rights.h"
#include "client/grid/GridExport.h"
#include "client/grid/PrintHandoff.h"
#include "client/reports/frmStatistics.h"
#include "db/SchemaUpdater.h"
#include "platform/office/XlsxReader.h"
#include "platform/report/Exporters.h"
#include "platform/report/PageDocument.h"
#include "platform/report/ReportViewer.h"
#include "platform/ui/Working.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/PdfCheck.h"
#include "tests/support/TestDatabase.h"
#include "ui_frmStatistics.h"

#include <QProcess>
#include <QProgressDialog>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QToolBar>
#include <QtTest>

using namespace vt;
using reports::StatKind;

// Makes StatKind storable in a QVariant, which the test data columns of that type rely on. The
// macro has to stand at global scope, so it comes before the unnamed namespace and spells out the
// full type name.
Q_DECLARE_METATYPE(reports::StatKind)

namespace {

// Reads one field of the parameter row that a run writes before it prints. The code is bound as a
// value, but a column name can't be bound, so it is pasted into the SQL: pass literals from the
// tests here, nothing else.
QString rowValue(const QString &code, const QString &column)
{
    return core::Db().scalar(QStringLiteral("SELECT %1 FROM b_dyfl WHERE lxdm = ?").arg(column), {code}).toString();
}

// Selects an entry by its exact text. The tests then call the matching _Click handler themselves,
// because the form takes up a new transport, direction or scheme there.
void choose(QComboBox *box, const QString &text)
{
    const int i = box->findText(text);
    // On a missing entry this returns from choose() only. The failure is recorded, but the calling
    // test runs on with the box unchanged, so later failures in the same test may just follow from
    // this one.
    QVERIFY2(i >= 0, qPrintable(text));
    box->setCurrentIndex(i);
}

// Year statistics of a year.
void chooseYear(reports::frmStatistics &w, int year)
{
    auto *f = w.form();
    // Index 0 is the year report. The other tests use 1 for the quarter, 2 for the month and 4 for
    // the free date range, so the order of the box entries matters to them.
    f->cboReportType->setCurrentIndex(0);
    w.cboReportType_Click();
    // The year kind uses only the year of this date: 2026-06-01 gives a period from 2026-01-01 to
    // 2026-12-31, the same bounds as kYear below.
    f->dtYear->setDate(QDate(year, 6, 1));
}

// The sea customers' volume summary of 2026.
void chooseCustomerVolume(reports::frmStatistics &w)
{
    // The order matters. Transport, direction and the summary or detail option together name the
    // scheme folder, and the scheme list is read from that folder, so the scheme can only be
    // chosen after them.
    auto *f = w.form();
    choose(f->CboDL, QStringLiteral("海运"));
    w.CboDL_Click();
    choose(f->cboYWLX, QStringLiteral("全部"));
    w.cboYWLX_Click();
    // Option1 stands for the detail layouts and Option2 for the summaries. Option_Click then moves
    // the form to the 明细表 or 汇总表 folder.
    f->Option1->setChecked(false);
    f->Option2->setChecked(true);
    w.Option_Click();
    choose(f->cboFA, QStringLiteral("客户业务量统计表"));
    w.cboFA_Click();
    chooseYear(w, 2026);
}

// Stands in for a clerk picking a party: the box shows the name, and the code sits in the property
// the binders use. Queries go by the code, which is why the tests can pass a made-up name and
// still get that party's figures.
void pick(QComboBox *box, const QString &code, const QString &name)
{
    box->setEditText(name);
    box->setProperty(basedata::kBinderTagProperty, code);
}

// Prints the document to a temporary PDF and reads its text back, so the figures are checked as
// they come out on paper. On failure the result is empty and *error holds the reason; on success
// *error is left untouched, so callers pass in an empty string. The PDF goes away with the
// temporary directory on return.
QString pdfText(const report::Document &doc, QString *error)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("report.pdf"));
    report::ExportError e;
    if (!report::exportDocument(doc, report::ExportFormat::Pdf, path, &e)) {
        *error = e.description;
        return {};
    }
    const QString text = test::pdfText(path);
    // The reader reports its own failure inside the returned text, so the prefix has to be caught
    // here, or the message would be searched for figures as if it were the report.
    if (text.startsWith(QLatin1String("pdftotext failed: "))) {
        *error = text;
        return {};
    }
    return text;
}

// Bounds the expected figures to the year chooseYear(w, 2026) selects. The first ten characters of
// the date are yyyy-mm-dd, which sorts as text in date order, and BETWEEN includes both end days.
// A query using this must give a_wtjh2 the alias j.
const QString kYear = QStringLiteral("left(j.khrq::text, 10) BETWEEN '2026-01-01' AND '2026-12-31'");

// The FROM and WHERE shared by the queries over jobs. The condition is joined with AND and can't
// be left empty, so pass "true" for no further filter. It may use the aliases g and j.
QString jobs(const QString &condition)
{
    return QStringLiteral(" FROM a_gzzb g JOIN a_wtjh2 j ON j.ywlsh = g.ywlsh WHERE g.sc = 0 AND ") + kYear
           + QStringLiteral(" AND ") + condition;
}

// Like jobs(), but with one row per live fee line. The inner join drops jobs without fees and
// repeats a job for each of its fees, so count(*) here counts fees, not jobs.
QString fees(const QString &condition)
{
    return QStringLiteral(" FROM a_gzzb g JOIN a_wtjh2 j ON j.ywlsh = g.ywlsh JOIN bus_expense e ON e.consigncode = "
                          "g.ywlsh AND e.bdelflag = 0 WHERE g.sc = 0 AND ")
           + kYear + QStringLiteral(" AND ") + condition;
}

// Wraps an SQL expression so that the database formats it as the layouts print it: 1234.5 becomes
// 1,234.50 and 0 becomes 0.00. FM removes the padding blanks, which would otherwise spoil the
// whole-word match in schemeFigures().
QString money(const QString &x) { return QStringLiteral("to_char(%1, 'FM999,999,999,990.00')").arg(x); }

// The totals line of the volume layouts; a job list has no count.
QString volumeTotals(const QString &condition, bool withCount = true)
{
    // unnest turns the array into one row per figure, each paired with 合计, so schemeFigures()
    // looks for each figure separately on a totals line. The array needs a single type, hence the
    // count cast to text beside the to_char results. With the count this yields four rows, without
    // it three.
    return QStringLiteral("SELECT '合计', v FROM (SELECT unnest(ARRAY[%1to_char(sum(j.js::text::numeric), "
                          "'FM999,999,990'), %2, %3]) AS v")
               .arg(withCount ? QStringLiteral("count(*)::text, ") : QString(),
                    money(QStringLiteral("sum(j.mz::text::numeric)")), money(QStringLiteral("sum(j.tj::text::numeric)")))
           + jobs(condition) + QStringLiteral(") t");
}

// Each fee in yuan rounded to cents, then added: the one rule of every figure.
const QString kReceivable = QStringLiteral("coalesce(sum(round(e.expensesum * coalesce(e.rate, 1), 2)) FILTER (WHERE e.binorout = 0), 0)");
// The payable side of the same rule. A missing rate counts as 1, and a group without payable fees
// gives 0 instead of null, so the profit can still be subtracted. Rounding comes before adding:
// two fees of 0.005 yuan each give 0.01 + 0.01 = 0.02, where rounding their sum would give 0.01.
const QString kPayable = QStringLiteral("coalesce(sum(round(e.expensesum * coalesce(e.rate, 1), 2)) FILTER (WHERE e.binorout = 1), 0)");

// The totals line of the profit layouts: the rows' rounded sums added up.
QString profitTotals(const QString &from, const QString &groupBy, bool withCount)
{
    // Counts distinct jobs in a subquery of its own, because the joined rows repeat a job once per
    // fee: a job with three fees must count as 1, not 3.
    const QString count = withCount ? QStringLiteral("(SELECT count(DISTINCT g.ywlsh)") + from + QStringLiteral(")::text, ")
                                    : QString();
    // The inner query makes one row per group with receivable r and payable p; the outer one adds
    // them up and takes the profit as the difference of the two sums. The strings go into arg() in
    // one call, which doesn't scan inserted text again, so the LIKE patterns with % inside the
    // count subquery stay as they are.
    return QStringLiteral("SELECT '合计', v FROM (SELECT unnest(ARRAY[%1%2, %3, %4]) AS v FROM (SELECT round(%5, 2) AS r, "
                          "round(%6, 2) AS p")
               .arg(count, money(QStringLiteral("sum(r)")), money(QStringLiteral("sum(p)")),
                    money(QStringLiteral("sum(r) - sum(p)")), kReceivable, kPayable)
           + from + QStringLiteral(" GROUP BY ") + groupBy + QStringLiteral(") x) t");
}

} // namespace

// Drives the statistics windows through their own handlers, without showing them, against one demo
// database shared by the tests. QTest runs initTestCase() once, then init() before each test and
// each data row. The tests therefore leave behind changed parameter rows but must put back
// whatever else they alter: the template root, the hooks and the trigger.
class TstStatistics : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init()
    {
        // init() runs before each data row too, so a message left by one row can't satisfy or
        // upset the checks of the next.
        m_messages.clear();
        // Marks the parameter rows as written by nobody. Afterwards zbr tells whether a run got as
        // far as writing: "admin" means it wrote the row, "nobody" that it was refused before. The
        // pattern covers the codes 500101, 500102 and 500103 used below.
        QVERIFY(core::Db().execute(QStringLiteral("UPDATE b_dyfl SET zbr = 'nobody' WHERE lxdm LIKE '5001%'")));
    }
    void period_data();
    void period();
    void opening_data();
    void opening();
    void periodWritten_data();
    void periodWritten();
    void refusedPeriodWritesNothing();
    void detailCustomerRefused();
    void emptyFolder_data();
    void emptyFolder();
    void profitRows_data();
    void profitRows();
    void detailKeepsScheme();
    void secondRunReplaces();
    void cancelStopsTheRun();
    void missingLayoutAfterWrite();
    void runBindsItsOwnValues();
    void schemeFigures_data();
    void schemeFigures();
    void workbookAsPrinted();
    void workbookTotalsPerCurrency_data();
    void workbookTotalsPerCurrency();
    void viewerExportsAsAList();
    void dateKindFollowsTransport_data();
    void dateKindFollowsTransport();

private:
    // Records the text, title and icon of the messages the windows raise. Most tests clear it
    // right before the action they check, so that only that action's messages count.
    test::MessageRecorder m_messages;
};

// Prepares what the whole run relies on: the database, client codes, arrival dates and the login.
// The data functions that query the database depend on it having run first.
void TstStatistics::initTestCase()
{
    QVERIFY(test::connectFreshDemoDatabase());
    // Client codes for the demo jobs, so that a client can be picked.
    QVERIFY(core::Db().execute(QStringLiteral("UPDATE a_wtjh2 SET wtdwdm = left(md5(wtdwmc::text), 8)")));
    // Air imports arrive three days after they sail: their statistics count
    // them by arrival, the date kind they name.
    QVERIFY(core::Db().execute(QStringLiteral(
        "UPDATE a_wtjh2 j SET yjddrq = left(j.khrq::text, 10)::date + 3 FROM a_gzzb g "
        "WHERE g.ywlsh = j.ywlsh AND g.ywlx = '空运进口' AND j.yjddrq IS NULL")));
    // The run signs the parameter row with this user id, and the tests look for "admin" in zbr.
    // The rights cache is reset after the login is set, so that nothing cached before it carries
    // over.
    core::editLogin().userId = QStringLiteral("admin");
    core::editLogin().userName = QStringLiteral("administrator");
    core::ResetRightsCache();
}

// Each row gives the choices on the form and either the expected bounds and heading or the
// expected refusal, never both. In refused rows the bounds are null dates and the heading is
// empty, and period() doesn't compare them.
void TstStatistics::period_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("year");
    QTest::addColumn<QString>("part");
    QTest::addColumn<QDate>("start");
    QTest::addColumn<QDate>("end");
    QTest::addColumn<QDate>("from");
    QTest::addColumn<QDate>("to");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("refusal");
    const QDate none;
    QTest::newRow("year") << "年报表" << 2024 << "" << none << none << QDate(2024, 1, 1) << QDate(2024, 12, 31)
                          << "2024年" << "";
    QTest::newRow("third quarter") << "季报表" << 2024 << "第三季度" << none << none << QDate(2024, 7, 1)
                                   << QDate(2024, 9, 30) << "2024年第三季度" << "";
    QTest::newRow("fourth quarter") << "季报表" << 2023 << "第四季度" << none << none << QDate(2023, 10, 1)
                                    << QDate(2023, 12, 31) << "2023年第四季度" << "";
    // The last day of the month has to follow the calendar: February ends on the 29th in 2024 and
    // on the 28th in 2023.
    QTest::newRow("february leap") << "月报表" << 2024 << "二月" << none << none << QDate(2024, 2, 1)
                                   << QDate(2024, 2, 29) << "2024年二月" << "";
    QTest::newRow("february") << "月报表" << 2023 << "二月" << none << none << QDate(2023, 2, 1) << QDate(2023, 2, 28)
                              << "2023年二月" << "";
    QTest::newRow("december") << "月报表" << 2023 << "十二月" << none << none << QDate(2023, 12, 1)
                              << QDate(2023, 12, 31) << "2023年十二月" << "";
    // A single day is both the start and the end of its period. The year 0 shows that the day and
    // range kinds take nothing from the year field.
    QTest::newRow("day") << "日报表" << 0 << "" << QDate(2024, 3, 5) << none << QDate(2024, 3, 5) << QDate(2024, 3, 5)
                         << "2024-03-05" << "";
    QTest::newRow("range") << "不定期报表" << 0 << "" << QDate(2024, 1, 10) << QDate(2024, 2, 20) << QDate(2024, 1, 10)
                           << QDate(2024, 2, 20) << "从2024-01-10到2024-02-20" << "";
    // The range keeps the two chosen days as its bounds, both included, and its heading is built
    // from them.
    QTest::newRow("backward range") << "不定期报表" << 0 << "" << QDate(2024, 2, 20) << QDate(2024, 1, 10) << none
                                    << none << "" << "开始日期不能晚于结束日期，请重新选择日期范围";
    // A part that isn't in the list is refused with a text of its own for quarters and for months,
    // and no period is guessed.
    QTest::newRow("quarter outside the list") << "季报表" << 2024 << "第五季度" << none << none << none << none << ""
                                              << "请选择您要统计的季度";
    QTest::newRow("month outside the list") << "月报表" << 2024 << "十三月" << none << none << none << none << ""
                                            << "请选择您要统计的月份";
    QTest::newRow("unknown kind") << "周报表" << 2024 << "" << none << none << none << none << "" << "请选择报表类型";
}

// Checks the period calculation by itself, with no window or database involved.
void TstStatistics::period()
{
    QFETCH(QString, kind);
    QFETCH(int, year);
    QFETCH(QString, part);
    QFETCH(QDate, start);
    QFETCH(QDate, end);
    reports::PeriodChoice c;
    c.kind = kind;
    c.year = year;
    // The one data column fills both the quarter and the month, because the report kind decides
    // which of them is read. The start date likewise serves as the day.
    c.quarter = c.month = part;
    c.day = c.start = start;
    c.end = end;
    const reports::StatisticsPeriod p = reports::ComputePeriod(c);
    // The refusal is compared for good rows too, where it must be empty, so a valid choice that is
    // wrongly refused fails here before the bounds are skipped.
    QTEST(p.refusal, "refusal");
    if (p.ok()) {
        QTEST(p.from, "from");
        QTEST(p.to, "to");
        QTEST(p.text, "text");
    }
}

// The folder column is the tail of the scheme path: transport and direction, then the kind of
// statistics, then summary or detail. It shows that the kinds open differently: volume on sea in
// every direction, profit on air export and finance on sea export.
void TstStatistics::opening_data()
{
    QTest::addColumn<StatKind>("kind");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("dateKind");
    QTest::addColumn<QString>("firstScheme");
    QTest::newRow("volume") << StatKind::Volume << "frmYWLTJB" << "统计报表/海运全部/业务量统计表/汇总表" << "开航日期"
                            << "客户业务量统计表";
    QTest::newRow("profit") << StatKind::Profit << "frmLRTJB" << "统计报表/空运出口/利润统计表/汇总表" << "开航日期"
                            << "客户业务量利润统计表";
    QTest::newRow("finance, opened on sea") << StatKind::Finance << "frmCWTJB1" << "统计报表/海运出口/财务统计表/汇总表" << "开航日期"
                             << "应付帐款明细表";
}

// Checks the state right after construction, before any handler is called, so whatever is set here
// comes from the constructor.
void TstStatistics::opening()
{
    QFETCH(StatKind, kind);
    reports::frmStatistics w(kind);
    auto *f = w.form();
    QTEST(w.objectName(), "name");
    QVERIFY(m_messages.isEmpty());
    QCOMPARE(f->cboReportType->currentText(), QStringLiteral("年报表"));
    QCOMPARE(f->dtYear->date().year(), QDate::currentDate().year());
    // The window is never shown, so isVisible() would be false for each control. isVisibleTo(&w)
    // asks whether the control would appear if the window did. For a year report only the year
    // field may.
    QVERIFY(!f->cboJd->isVisibleTo(&w) && !f->dtStart->isVisibleTo(&w) && f->dtYear->isVisibleTo(&w));
    QVERIFY(f->Option2->isChecked());
    QCOMPARE(f->cboYWLX->currentText(), QStringLiteral("全部"));
    // The three directions are 全部, 进口 and 出口.
    QCOMPARE(f->cboYWLX->count(), 3);
    QTEST(f->cboDateType->currentText(), "dateKind");
    QFETCH(QString, folder);
    // Only the end of the path is compared, since the template root in front of it depends on
    // where the test runs.
    QVERIFY2(w.SchemeFolder.endsWith(folder), qPrintable(w.SchemeFolder));
    QTEST(f->cboFA->currentText(), "firstScheme");
    QCOMPARE(f->cboFA->currentIndex(), 0);
    QVERIFY(!f->cbo2->isVisibleTo(&w));
    // The window has to fit a 1280 by 720 screen.
    QVERIFY(w.width() <= 1280 && w.height() <= 720);
}

// The kind index is the position in the report kind box, 1 for quarters and 2 for months. The rows
// match cases of period_data(), this time followed through to the database.
void TstStatistics::periodWritten_data()
{
    QTest::addColumn<int>("kindIndex");
    QTest::addColumn<int>("year");
    QTest::addColumn<QString>("part");
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<QString>("text");
    QTest::newRow("third quarter") << 1 << 2024 << "第三季度" << "2024-07-01" << "2024-09-30" << "2024年第三季度";
    QTest::newRow("february leap") << 2 << 2024 << "二月" << "2024-02-01" << "2024-02-29" << "2024年二月";
    QTest::newRow("february") << 2 << 2023 << "二月" << "2023-02-01" << "2023-02-28" << "2023年二月";
}

// Follows a period from the form into the parameter row: cs_0 and cs_1 take the bounds, cs_10 the
// heading and cs_18 the scheme name. The window is left on its opening scheme, the client summary.
void TstStatistics::periodWritten()
{
    QFETCH(int, kindIndex);
    QFETCH(int, year);
    QFETCH(QString, part);
    reports::frmStatistics w(StatKind::Volume);
    auto *f = w.form();
    f->cboReportType->setCurrentIndex(kindIndex);
    w.cboReportType_Click();
    f->dtYear->setDate(QDate(year, 1, 1));
    // The quarter and the month have separate boxes, and the run reads the one that belongs to the
    // chosen kind.
    choose(kindIndex == 1 ? f->cboJd : f->cboMonth, part);
    m_messages.clear();
    QVERIFY(w.Command1_Click());
    QVERIFY2(m_messages.isEmpty(), qPrintable(m_messages.texts().join('|')));
    QTEST(rowValue("500103", "cs_0"), "from");
    QTEST(rowValue("500103", "cs_1"), "to");
    QTEST(rowValue("500103", "cs_10"), "text");
    QCOMPARE(rowValue("500103", "cs_18"), QStringLiteral("客户业务量统计表"));
    // The business type the run filters by and heads with: 海运, every direction.
    QCOMPARE(rowValue("500103", "cs_19"), QStringLiteral("海运"));
    // An asterisk in cs_2 means no single client was asked for, which is what a summary writes.
    QCOMPARE(rowValue("500103", "cs_2"), QStringLiteral("*"));
    QCOMPARE(rowValue("500103", "zbr"), QStringLiteral("admin"));
}

// A refused period has to stop the run before it touches the database: the row keeps its "nobody"
// mark and no document is made.
void TstStatistics::refusedPeriodWritesNothing()
{
    reports::frmStatistics w(StatKind::Volume);
    auto *f = w.form();
    // Index 4 is the free date range, the kind that uses both dtStart and dtEnd, so the two can be
    // put in the wrong order.
    f->cboReportType->setCurrentIndex(4);
    w.cboReportType_Click();
    f->dtStart->setDate(QDate(2024, 5, 2));
    f->dtEnd->setDate(QDate(2024, 5, 1));
    m_messages.clear();
    QVERIFY(!w.Command1_Click());
    QCOMPARE(m_messages.lastText(), QStringLiteral("开始日期不能晚于结束日期，请重新选择日期范围"));
    QCOMPARE(rowValue("500103", "zbr"), QStringLiteral("nobody"));
    QVERIFY(!w.lastDocument());
}

// The client scheme needs one client in detail and takes all of them in summary. Switching the
// option changes cbo1 between 单一 and 全部 and enables or disables the select button with it.
void TstStatistics::detailCustomerRefused()
{
    reports::frmStatistics w(StatKind::Volume);
    auto *f = w.form();
    f->Option1->setChecked(true);
    w.Option_Click();
    QCOMPARE(f->cboFA->currentText(), QStringLiteral("客户业务量统计表"));
    QCOMPARE(f->cbo1->currentText(), QStringLiteral("单一"));
    QCOMPARE(f->Label10->text(), QStringLiteral("客户"));
    QVERIFY(f->CmdSelect1->isEnabled());
    m_messages.clear();
    // No client has been picked, so the run is refused before the row is written, as the "nobody"
    // mark shows.
    QVERIFY(!w.Command1_Click());
    QCOMPARE(m_messages.lastText(), QStringLiteral("请选择您所需要统计的客户"));
    QCOMPARE(m_messages.last().title, QStringLiteral("提示"));
    QCOMPARE(rowValue("500103", "zbr"), QStringLiteral("nobody"));

    // Summary: all clients at once.
    f->Option2->setChecked(true);
    w.Option_Click();
    QCOMPARE(f->cbo1->currentText(), QStringLiteral("全部"));
    QVERIFY(!f->CmdSelect1->isEnabled());
    m_messages.clear();
    QVERIFY(w.Command1_Click());
    QCOMPARE(rowValue("500103", "cs_2"), QStringLiteral("*"));
    QVERIFY(w.lastDocument() && w.lastDocument()->pageCount() > 0);
}

// Each kind has its own wording for a missing scheme and its own parameter row. Neither writes
// that row when there is no scheme to run.
void TstStatistics::emptyFolder_data()
{
    QTest::addColumn<StatKind>("kind");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("written");
    QTest::newRow("volume") << StatKind::Volume << "500103" << "请选择需要统计的方案!" << false;
    QTest::newRow("finance") << StatKind::Finance << "500101" << "请选择您要统计的方案" << false;
}

// Points the form at a scheme folder that exists but holds no layout. The list must then be empty
// without complaint, and only an attempt to run brings the message.
void TstStatistics::emptyFolder()
{
    QFETCH(StatKind, kind);
    QFETCH(QString, code);
    QTemporaryDir root;
    reports::frmStatistics w(kind);
    auto *f = w.form();
    const QString kindFolder = kind == StatKind::Volume ? QStringLiteral("业务量统计表") : QStringLiteral("财务统计表");
    // Both paths are needed because the kinds open on different ones: volume on 海运全部, finance on
    // 海运出口. The window stays on its opening transport and only switches to detail.
    QVERIFY(QDir(root.path()).mkpath(QStringLiteral("统计报表/海运全部/") + kindFolder + QStringLiteral("/明细表")));
    QVERIFY(QDir(root.path()).mkpath(QStringLiteral("统计报表/海运出口/") + kindFolder + QStringLiteral("/明细表")));
    const QString before = grid::printHandoff().templateRoot;
    // The template root is shared by the whole program. It is swapped only around Option_Click,
    // which reads the folder and fills the scheme list.
    grid::editPrintHandoff().templateRoot = root.path();
    f->Option1->setChecked(true);
    w.Option_Click();
    // Put back before the next check, because a failing QVERIFY leaves the function at once and
    // later tests would then look for layouts in a deleted temporary folder.
    grid::editPrintHandoff().templateRoot = before;
    QVERIFY(m_messages.isEmpty());
    QCOMPARE(f->cboFA->count(), 0);
    QVERIFY(!w.Command1_Click());
    QTEST(m_messages.lastText(), "message");
    QFETCH(bool, written);
    QCOMPARE(rowValue(code, "zbr") == QStringLiteral("admin"), written);
    if (written)
        QCOMPARE(rowValue(code, "cs_18"), QString());
}

// Within the profit window the scheme decides which parameter row is used: the monthly comparison
// goes to 500101, the party and department schemes to 500102.
void TstStatistics::profitRows_data()
{
    QTest::addColumn<QString>("scheme");
    QTest::addColumn<QString>("code");
    QTest::newRow("monthly comparison") << "月度业务量利润对比表" << "500101";
    QTest::newRow("by party") << "客户业务量利润统计表" << "500102";
    QTest::newRow("department") << "部门业务量利润统计表" << "500102";
}

// Checks that the profit window writes the row belonging to the scheme, and that the party box
// follows the scheme. The window opens on air export, so the change to sea import also shows that
// the choice on the form reaches cs_19.
void TstStatistics::profitRows()
{
    QFETCH(QString, scheme);
    QFETCH(QString, code);
    reports::frmStatistics w(StatKind::Profit);
    auto *f = w.form();
    choose(f->CboDL, QStringLiteral("海运"));
    w.CboDL_Click();
    choose(f->cboYWLX, QStringLiteral("进口"));
    w.cboYWLX_Click();
    choose(f->cboFA, scheme);
    w.cboFA_Click();
    // For the department scheme cbo1 holds a department instead of a party, and it is filled from
    // the chosen transport and direction.
    if (scheme == QStringLiteral("部门业务量利润统计表"))
        QCOMPARE(f->cbo1->currentText(), QStringLiteral("海运进口部"));
    m_messages.clear();
    QVERIFY2(w.Command1_Click(), qPrintable(m_messages.texts().join('|')));
    QCOMPARE(w.CategoryCode, code);
    QCOMPARE(rowValue(code, "zbr"), QStringLiteral("admin"));
    // The transport filters the profit figures as the direction does.
    QCOMPARE(rowValue(code, "cs_19"), QStringLiteral("海运进口"));
    // The profit rows keep the scheme name in cs_12, where the volume row has it in cs_18.
    QCOMPARE(rowValue(code, "cs_12"), scheme);
    // After the monthly comparison the box is enabled again.
    choose(f->cboFA, QStringLiteral("月度业务量利润对比表"));
    // The monthly comparison has no party to choose, so it disables cbo1. Going on to the party
    // scheme must enable it again, or the box would stay locked for the rest of the session.
    w.cboFA_Click();
    QVERIFY(!f->cbo1->isEnabled());
    choose(f->cboFA, QStringLiteral("客户业务量利润统计表"));
    w.cboFA_Click();
    QVERIFY(f->cbo1->isEnabled());
}

// Switching between summary and detail loads another folder. A scheme of the same name there stays
// selected; if there is none, the selection falls back to the first entry.
void TstStatistics::detailKeepsScheme()
{
    reports::frmStatistics w(StatKind::Volume);
    auto *f = w.form();
    choose(f->cboFA, QStringLiteral("月度业务量统计表"));
    w.cboFA_Click();
    QVERIFY(!f->cbo1->isVisibleTo(&w));
    f->Option1->setChecked(true);
    w.Option_Click();
    QCOMPARE(f->cboFA->currentText(), QStringLiteral("月度业务量统计表"));
    QVERIFY(w.SchemeFolder.endsWith(QStringLiteral("/明细表")));
    // No department scheme among the detail layouts: the first is chosen.
    choose(f->cboFA, QStringLiteral("客户业务量统计表"));
    f->Option2->setChecked(true);
    w.Option_Click();
    choose(f->cboFA, QStringLiteral("部门业务量统计表"));
    w.cboFA_Click();
    f->Option1->setChecked(true);
    w.Option_Click();
    QCOMPARE(f->cboFA->currentIndex(), 0);
}

// Runs twice in one window and checks that the second report takes the place of the first in the
// viewer, with nothing of the old parameters left in it.
void TstStatistics::secondRunReplaces()
{
    reports::frmStatistics w(StatKind::Volume);
    auto *f = w.form();
    choose(f->cboFA, QStringLiteral("月度业务量统计表"));
    w.cboFA_Click();
    chooseYear(w, 2026);
    QVERIFY(w.Command1_Click());
    // Holding on to the first document keeps it alive, so the later test that the second one
    // differs can't be fooled by a reused address.
    const auto first = w.lastDocument();
    QVERIFY(first && f->arv->document() == first.get());
    QVERIFY(report::documentAsText(*first).contains(QStringLiteral("海运")));
    choose(f->CboDL, QStringLiteral("空运"));
    w.CboDL_Click();
    // Changing the transport reloads the scheme list, but the monthly scheme exists there as well
    // and stays selected, so the second run prints the same layout.
    QCOMPARE(f->cboFA->currentText(), QStringLiteral("月度业务量统计表"));
    QVERIFY(w.Command1_Click());
    const auto second = w.lastDocument();
    QVERIFY(second && second != first);
    QCOMPARE(f->arv->document(), second.get());
    const QString text = report::documentAsText(*second);
    QVERIFY(text.contains(QStringLiteral("空运")));
    // Sea appears in the first report, so finding it here would mean that an old heading or row
    // had survived.
    QVERIFY(!text.contains(QStringLiteral("海运")));
}

// The progress dialog comes through the working routine; its cancel stops
// the run: nothing shown, no message.
void TstStatistics::cancelStopsTheRun()
{
    reports::frmStatistics w(StatKind::Volume);
    auto *f = w.form();
    choose(f->cboFA, QStringLiteral("月度业务量统计表"));
    w.cboFA_Click();
    chooseYear(w, 2026);
    QStringList shown;
    int waitBeforeShown = -1;
    // The hook gets each dialog the working routine brings up. It notes the class name and, for a
    // progress dialog, the waiting time, then cancels it as a clerk would. It holds references to
    // local variables, so it must not stay installed after this test.
    const ui::WorkingHook before = ui::setWorkingHook([&shown, &waitBeforeShown](QDialog &d) {
        shown << QString::fromLatin1(d.metaObject()->className());
        if (auto *p = qobject_cast<QProgressDialog *>(&d)) {
            waitBeforeShown = p->minimumDuration();
            p->cancel();
        }
    });
    const bool ran = w.Command1_Click();
    // The earlier hook goes back before any check can leave the function. Otherwise later runs
    // would be cancelled too, through references to variables that no longer exist.
    ui::setWorkingHook(before);
    QCOMPARE(shown, QStringList{QStringLiteral("QProgressDialog")});
    // Up before the scheme's query runs, not after the clerk has waited.
    QCOMPARE(waitBeforeShown, 0);
    QVERIFY(!ran);
    QVERIFY(!w.lastDocument());
    QVERIFY(!f->arv->document());
    QVERIFY2(m_messages.isEmpty(), qPrintable(m_messages.texts().join(u'|')));
    // The same window must still be able to run after a cancel, so this shows that the cancelled
    // state doesn't stick.
    QVERIFY(w.Command1_Click());
    QVERIFY(w.lastDocument());
}

// The layout file disappears between filling the list and running. The run has by then written its
// parameter row, so the failure must be told to the clerk, while the report already on show stays.
void TstStatistics::missingLayoutAfterWrite()
{
    QTemporaryDir root;
    const QString folder = root.filePath(QStringLiteral("统计报表/海运全部/业务量统计表/明细表"));
    QVERIFY(QDir().mkpath(folder));
    const QString shipped = QDir(grid::printHandoff().templateRoot)
                                .filePath(QStringLiteral("统计报表/海运全部/业务量统计表/明细表/月度业务量统计表.rpx"));
    // A single layout is copied into the temporary root, so it is the only entry in the list and
    // selected without a choose().
    QVERIFY(QFile::copy(shipped, folder + QStringLiteral("/月度业务量统计表.rpx")));
    reports::frmStatistics w(StatKind::Volume);
    auto *f = w.form();
    chooseYear(w, 2026);
    // A good run with the shipped layouts gives the viewer a report, which the failed run below
    // must leave in place.
    QVERIFY(w.Command1_Click());
    const auto shown = w.lastDocument();
    const QString before = grid::printHandoff().templateRoot;
    grid::editPrintHandoff().templateRoot = root.path();
    f->Option1->setChecked(true);
    w.Option_Click();
    // The root is restored at once, yet the window keeps the folder it took up in Option_Click, so
    // the next run still looks for its layout in the temporary folder.
    grid::editPrintHandoff().templateRoot = before;
    QCOMPARE(f->cboFA->currentText(), QStringLiteral("月度业务量统计表"));
    QVERIFY(QFile::remove(folder + QStringLiteral("/月度业务量统计表.rpx")));
    m_messages.clear();
    // Called by hand because the first run has already signed the row. With the mark back at
    // "nobody", finding "admin" below proves that the second run wrote the row before it failed.
    init();
    QVERIFY(!w.Command1_Click());
    QCOMPARE(rowValue("500103", "zbr"), QStringLiteral("admin"));
    QCOMPARE(m_messages.count(), 1);
    QVERIFY2(m_messages.lastText().contains(QStringLiteral("月度业务量统计表.rpx")), qPrintable(m_messages.lastText()));
    QCOMPARE(m_messages.last().icon, ui::Icon::Critical);
    QCOMPARE(w.lastDocument(), shown); // the viewer keeps the previous report
}

// Many users share one parameter row, so what is stored there may belong to someone else by the
// time a report is printed. A database trigger plays the other user and overwrites the period and
// the signature within the run's own UPDATE.
void TstStatistics::runBindsItsOwnValues()
{
    // Another user writes the row at the moment this run writes it: the run
    // still shows the figures of its own period.
    QVERIFY(core::Db().execute(QStringLiteral(
        "CREATE FUNCTION other_user() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
        "NEW.cs_0 := '2001-01-01'; NEW.cs_1 := '2001-12-31'; NEW.cs_10 := '2001年'; NEW.zbr := 'other'; RETURN NEW; END $$")));
    QVERIFY(core::Db().execute(QStringLiteral(
        "CREATE TRIGGER other_user BEFORE UPDATE ON b_dyfl FOR EACH ROW EXECUTE FUNCTION other_user()")));
    reports::frmStatistics w(StatKind::Volume);
    auto *f = w.form();
    choose(f->cboFA, QStringLiteral("月度业务量统计表"));
    w.cboFA_Click();
    chooseYear(w, 2026);
    const bool ran = w.Command1_Click();
    // The trigger is dropped before the result is checked. If it stayed after a failure, it would
    // also rewrite the reset in init() and spoil the tests that follow.
    QVERIFY(core::Db().execute(QStringLiteral("DROP TRIGGER other_user ON b_dyfl")));
    QVERIFY(ran);
    // The foreign signature proves that the trigger did fire. Without this check the test could
    // pass with nothing having been overwritten.
    QCOMPARE(rowValue("500103", "zbr"), QStringLiteral("other"));
    const QString text = report::documentAsText(*w.lastDocument());
    QVERIFY(text.contains(QStringLiteral("2026年")));
    // A month of 2026 among the rows shows that the figures, and not just the heading, come from
    // this run's period.
    QVERIFY(text.contains(QStringLiteral("2026-11")));
    QVERIFY(!text.contains(QStringLiteral("2001")));
}

// Each row sets up the form and gives an SQL query that works out the same figures straight from
// the tables. The first result column holds words that must stand on one printed line, the second
// the figure that must stand there with them.
void TstStatistics::schemeFigures_data()
{
    QTest::addColumn<StatKind>("kind");
    QTest::addColumn<bool>("detail");
    QTest::addColumn<QString>("transport");
    QTest::addColumn<QString>("direction");
    QTest::addColumn<QString>("scheme");
    QTest::addColumn<QString>("pickCode");
    QTest::addColumn<QString>("expected"); // rows of (tokens separated by |, figure)

    const QString client = QStringLiteral("上海远航国际贸易有限公司");
    // Repeats the rule initTestCase() used to give the demo jobs their client codes: the first
    // eight characters of the md5 of the client's name.
    const QString clientCode = core::Db().scalar(QStringLiteral("SELECT left(md5(?), 8)"), {client}).toString();
    // Takes the party with the most live fee lines, so that the one-party reports have rows to
    // print whatever the demo data holds.
    const QString party = core::Db()
                              .scalar(QStringLiteral("SELECT balanceunitid FROM bus_expense WHERE bdelflag = 0 AND "
                                                     "balanceunitid <> '' GROUP BY 1 ORDER BY count(*) DESC LIMIT 1"))
                              .toString();

    QTest::newRow("volume monthly") << StatKind::Volume << false << "海运" << "全部" << "月度业务量统计表" << ""
                                    << volumeTotals(QStringLiteral("g.ywlx LIKE '海运%'"));
    QTest::newRow("volume monthly detail") << StatKind::Volume << true << "空运" << "进口" << "月度业务量统计表" << ""
                                           << volumeTotals(QStringLiteral("g.ywlx = '空运进口'"));
    // The job type is the transport followed by the direction, such as 海运出口. A pattern with the
    // percent sign in front therefore matches one direction over both transports, and one with it
    // behind matches one transport in both directions.
    QTest::newRow("volume by client, export") << StatKind::Volume << false << "全部" << "出口" << "客户业务量统计表" << ""
                                              << volumeTotals(QStringLiteral("g.ywlx LIKE '%出口'"));
    QTest::newRow("volume monthly, air") << StatKind::Volume << false << "空运" << "全部" << "月度业务量统计表" << ""
                                         << volumeTotals(QStringLiteral("g.ywlx LIKE '空运%'"));
    // Besides the totals line, each client's name must stand on a line together with its number of
    // jobs.
    QTest::newRow("volume by client") << StatKind::Volume << false << "全部" << "全部" << "客户业务量统计表" << ""
                                      << volumeTotals(QStringLiteral("true"))
                                             + QStringLiteral(" UNION ALL SELECT j.wtdwmc::text, count(*)::text")
                                             + jobs(QStringLiteral("true")) + QStringLiteral(" GROUP BY 1");
    // The list for one client prints single jobs, so its totals line carries no count. The second
    // part expects each job number beside the client's real name, although the form shows the
    // made-up one set by pick().
    QTest::newRow("volume one client") << StatKind::Volume << true << "全部" << "全部" << "客户业务量统计表"
                                       << clientCode
                                       << volumeTotals(QStringLiteral("j.wtdwdm = '%1'").arg(clientCode), false)
                                              + QStringLiteral(" UNION ALL SELECT j.ywlsh::text, j.wtdwmc::text")
                                              + jobs(QStringLiteral("j.wtdwdm = '%1'").arg(clientCode));
    QTest::newRow("volume department") << StatKind::Volume << false << "海运" << "出口" << "部门业务量统计表" << ""
                                       << volumeTotals(QStringLiteral("g.ywlx = '海运出口'"));
    QTest::newRow("volume salesman") << StatKind::Volume << false << "空运" << "全部" << "销售员业务量统计表" << ""
                                     << QStringLiteral("SELECT j.xsy::text, count(*)::text")
                                            + jobs(QStringLiteral("g.ywlx LIKE '空运%'")) + QStringLiteral(" GROUP BY 1");
    // Unlike fees(), this keeps jobs that have no fee, because the monthly and department schemes
    // count them. The bdelflag test has to stay in the join condition: in the WHERE clause it
    // would throw those jobs out again.
    const QString allFees = QStringLiteral(
        " FROM a_gzzb g JOIN a_wtjh2 j ON j.ywlsh = g.ywlsh LEFT JOIN bus_expense e ON e.consigncode = g.ywlsh AND "
        "e.bdelflag = 0 WHERE g.sc = 0 AND ") + kYear;
    // The transport filters as the direction does, whatever the kind.
    QTest::newRow("profit monthly") << StatKind::Profit << false << "空运" << "全部" << "月度业务量利润对比表" << ""
                                    << profitTotals(allFees + QStringLiteral(" AND g.ywlx LIKE '空运%'"),
                                                    QStringLiteral("left(j.khrq::text, 7)"), true);
    QTest::newRow("profit monthly, sea") << StatKind::Profit << false << "海运" << "全部" << "月度业务量利润对比表" << ""
                                         << profitTotals(allFees + QStringLiteral(" AND g.ywlx LIKE '海运%'"),
                                                         QStringLiteral("left(j.khrq::text, 7)"), true);
    QTest::newRow("profit monthly, import") << StatKind::Profit << false << "全部" << "进口" << "月度业务量利润对比表" << ""
                                            << profitTotals(allFees + QStringLiteral(" AND g.ywlx LIKE '%进口'"),
                                                            QStringLiteral("left(j.khrq::text, 7)"), true);
    QTest::newRow("profit by party") << StatKind::Profit << false << "空运" << "全部" << "客户业务量利润统计表" << ""
                                     << profitTotals(fees(QStringLiteral("g.ywlx LIKE '空运%'")),
                                                     QStringLiteral("e.balanceunitid, e.balanceunitname"), false);
    QTest::newRow("profit by party, sea export") << StatKind::Profit << false << "海运" << "出口" << "客户业务量利润统计表" << ""
                                                 << profitTotals(fees(QStringLiteral("g.ywlx = '海运出口'")),
                                                                 QStringLiteral("e.balanceunitid, e.balanceunitname"), false);
    QTest::newRow("profit by party, export") << StatKind::Profit << false << "全部" << "出口" << "客户业务量利润统计表" << ""
                                             << profitTotals(fees(QStringLiteral("g.ywlx LIKE '%出口'")),
                                                             QStringLiteral("e.balanceunitid, e.balanceunitname"), false);
    // For a single party the report has one row per job, so the grouping is by job number instead
    // of by party.
    QTest::newRow("profit one party") << StatKind::Profit << true << "海运" << "出口" << "客户业务量利润统计表" << party
                                      << profitTotals(fees(QStringLiteral("g.ywlx = '海运出口' AND e.balanceunitid = '%1'").arg(party)),
                                                      QStringLiteral("g.ywlsh"), false);
    QTest::newRow("profit department") << StatKind::Profit << false << "空运" << "出口" << "部门业务量利润统计表" << ""
                                       << profitTotals(allFees + QStringLiteral(" AND g.ywlx = '空运出口'"),
                                                       QStringLiteral("left(j.khrq::text, 7)"), true);
    QTest::newRow("finance monthly") << StatKind::Finance << false << "海运" << "出口" << "月度业务量利润对比表" << ""
                                     << profitTotals(allFees + QStringLiteral(" AND g.ywlx LIKE '海运出口%'"),
                                                     QStringLiteral("left(j.khrq::text, 7)"), true);
    // The two account schemes differ only in the side of the fees, 0 for receivable and 1 for
    // payable, so one loop makes the summary and the one-party row for both.
    for (const auto &[word, inout] : {std::pair{QStringLiteral("应收帐款明细表"), 0}, std::pair{QStringLiteral("应付帐款明细表"), 1}}) {
        const QString side = QStringLiteral("e.binorout = %1").arg(inout);
        // The tag is built in a temporary string that lasts only for this statement, which is
        // enough because newRow() makes its own copy.
        QTest::newRow(qPrintable(word + QStringLiteral(" summary")))
            << StatKind::Finance << false << "全部" << "全部" << word << ""
            << QStringLiteral("SELECT coalesce(nullif(e.balanceunitname::text, ''), e.balanceunitid::text) || '|' || "
                              "e.expensecurrid, %1")
                       .arg(money(QStringLiteral("sum(round(e.expensesum, 2))")))
                   + fees(side) + QStringLiteral(" GROUP BY e.balanceunitname, e.balanceunitid, e.expensecurrid")
                   + QStringLiteral(" UNION ALL SELECT '合计', count(*)::text") + fees(side)
                   // The amounts add up per currency.
                   + QStringLiteral(" UNION ALL SELECT '合计|' || e.expensecurrid, %1").arg(money(QStringLiteral("sum(round(e.expensesum, 2))")))
                   + fees(side) + QStringLiteral(" GROUP BY e.expensecurrid");
        QTest::newRow(qPrintable(word + QStringLiteral(" one party")))
            << StatKind::Finance << true << "海运" << "全部" << word << party
            << QStringLiteral("SELECT e.consigncode || '|' || e.expensetypename, %1")
                       .arg(money(QStringLiteral("e.expensesum")))
                   + fees(side + QStringLiteral(" AND g.ywlx LIKE '海运%' AND e.balanceunitid = '%1'").arg(party))
                   + QStringLiteral(" UNION ALL SELECT '合计|' || e.expensecurrid, %1").arg(money(QStringLiteral("sum(round(e.expensesum, 2))")))
                   + fees(side + QStringLiteral(" AND g.ywlx LIKE '海运%' AND e.balanceunitid = '%1'").arg(party))
                   + QStringLiteral(" GROUP BY e.expensecurrid");
    }
}

// Sets the form as a clerk would, runs it, prints to PDF and looks for each expected figure in the
// printed text.
void TstStatistics::schemeFigures()
{
    QFETCH(StatKind, kind);
    QFETCH(bool, detail);
    QFETCH(QString, transport);
    QFETCH(QString, direction);
    QFETCH(QString, scheme);
    QFETCH(QString, pickCode);
    QFETCH(QString, expected);
    reports::frmStatistics w(kind);
    auto *f = w.form();
    choose(f->CboDL, transport);
    w.CboDL_Click();
    choose(f->cboYWLX, direction);
    w.cboYWLX_Click();
    f->Option1->setChecked(detail);
    f->Option2->setChecked(!detail);
    w.Option_Click();
    choose(f->cboFA, scheme);
    w.cboFA_Click();
    // The party comes after the scheme, because choosing a scheme also sets up cbo1.
    if (!pickCode.isEmpty())
        pick(f->cbo1, pickCode, QStringLiteral("选中的单位"));
    chooseYear(w, 2026);
    m_messages.clear();
    QVERIFY2(w.Command1_Click(), qPrintable(m_messages.texts().join('|')));
    QVERIFY(w.lastDocument());
    QString why;
    const QString text = pdfText(*w.lastDocument(), &why);
    QVERIFY2(why.isEmpty(), qPrintable(why));
    const QStringList lines = text.split(QLatin1Char('\n'));
    // The header names the transport and the direction the figures are of.
    QString header;
    // 全部 adds nothing to the heading: 海运 with 全部 gives 海运, and 空运 with 进口 gives 空运进口. Only when
    // both are 全部 does the heading say 全部.
    for (const QString &part : {transport, direction})
        if (part != QStringLiteral("全部"))
            header += part;
    if (header.isEmpty())
        header = QStringLiteral("全部");
    // The name must be followed by a blank or the end of the text, so a heading of 海运出口 doesn't
    // pass where 海运 is expected.
    QVERIFY2(text.contains(QRegularExpression(QStringLiteral("业务类型：\\s*") + header + QStringLiteral("(\\s|$)"))),
             qPrintable(header + QStringLiteral(" not in the header:\n") + text));

    auto rs = core::Db().query(expected);
    QVERIFY2(rs, qPrintable(core::Db().lastError().message));
    // Without any expected row the loop below would check nothing and the test would pass for no
    // reason.
    QVERIFY(rs->recordCount() > 0);
    for (int r = 0; r < rs->recordCount(); ++r) {
        const QStringList tokens = rs->at(r, 0).toString().split(QLatin1Char('|'));
        const QString figure = rs->at(r, 1).toString();
        // The figure has to stand between blanks or line ends: 234.50 must not be found inside
        // 1,234.50. It is escaped because its decimal point would otherwise match any character.
        const QRegularExpression word(QStringLiteral("(^|\\s)") + QRegularExpression::escape(figure)
                                      + QStringLiteral("(\\s|$)"));
        bool found = false;
        for (const QString &line : lines) {
            // The figure and the words must share one line. A figure that is right but printed
            // beside another party or currency doesn't count.
            bool all = line.contains(word);
            for (const QString &t : tokens)
                all = all && line.contains(t);
            if (all) {
                found = true;
                break;
            }
        }
        QVERIFY2(found, qPrintable(tokens.join(' ') + QStringLiteral(" → ") + figure + QStringLiteral("\n") + text));
    }
}

// The statistics workbook is the printed report as a table: the title, the
// period and the business type above the captions, one row per line, and
// the 合计 row under its columns, its figures the sums of the rows.
void TstStatistics::workbookAsPrinted()
{
    reports::frmStatistics w(StatKind::Volume);
    chooseCustomerVolume(w);
    m_messages.clear();
    QVERIFY2(w.Command1_Click(), qPrintable(m_messages.texts().join('|')));
    QVERIFY(w.lastDocument());
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("stat.xlsx"));
    report::ExportError error;
    QVERIFY2(report::exportDocument(*w.lastDocument(), report::ExportFormat::Excel, path, &error),
             qPrintable(error.description));
    QList<office::XlsxSheet> sheets;
    QString why;
    QVERIFY2(office::readXlsx(path, sheets, &why), qPrintable(why));
    // value(0) gives an empty sheet if the workbook has none, so the comparisons below fail
    // cleanly where indexing would go out of bounds.
    const office::XlsxSheet &sheet = sheets.value(0);
    QCOMPARE(sheet.text(0, 0), QStringLiteral("客户业务量统计表"));
    QVERIFY2(sheet.text(1, 0).startsWith(QStringLiteral("期间：")), qPrintable(sheet.text(1, 0)));
    QVERIFY2(sheet.text(1, 0).contains(QRegularExpression(QStringLiteral("业务类型：\\s*海运"))), qPrintable(sheet.text(1, 0)));
    QCOMPARE(sheet.text(2, 0), QStringLiteral("委托单位"));
    QCOMPARE(sheet.text(2, 1), QStringLiteral("票数"));
    const int last = sheet.maxRow();
    // Row 0 is the title, row 1 the period, row 2 the captions, and the data start at row 3. A
    // last row beyond 3 means there is at least one data row above the 合计 row.
    QVERIFY(last > 3);
    QCOMPARE(sheet.text(last, 0), QStringLiteral("合计"));
    // Columns 1 to 4 hold the figures. They must be stored as numbers, not as text that looks like
    // numbers, so that the clerk can calculate with them.
    for (int c = 1; c <= 4; ++c) {
        double sum = 0;
        for (int r = 3; r < last; ++r) {
            QVERIFY2(!sheet.cell(r, c).isText, qPrintable(sheet.text(r, c)));
            sum += sheet.text(r, c).toDouble();
        }
        QVERIFY2(!sheet.cell(last, c).isText, qPrintable(sheet.text(last, c)));
        // Adding doubles leaves tiny errors, so a difference of less than half a cent counts as
        // equal.
        QVERIFY2(qAbs(sheet.text(last, c).toDouble() - sum) < 0.005,
                 qPrintable(sheet.text(2, c) + u' ' + sheet.text(last, c) + u' ' + QString::number(sum)));
    }
}

// The viewer's 导出 saves what it shows into a workbook the clerk places,
// then opens it, with the message every list's export gives.
void TstStatistics::viewerExportsAsAList()
{
    reports::frmStatistics w(StatKind::Volume);
    chooseCustomerVolume(w);
    QVERIFY(w.exportTool());
    QVERIFY(w.form()->arv->findChild<QToolBar *>()->actions().contains(w.exportTool()));
    // Nothing run yet: nothing to export, said once.
    m_messages.clear();
    w.exportTool()->trigger();
    QCOMPARE(m_messages.texts(), QStringList{QStringLiteral("没有需要导出的数据！")});
    QVERIFY(w.Command1_Click());
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("业务量.xlsx"));
    QString offered, opened;
    // The hooks take the place of the save dialog and of the program that opens the workbook. The
    // first notes the suggested name but returns the test's own path; the second notes what was to
    // be opened and reports success.
    const auto saveBefore = grid::setSaveFileHook([&](QWidget *, const QString &, const QString &suggested, const QString &) {
        offered = suggested;
        return path;
    });
    const auto openBefore = grid::setOpenFileHook([&](const QString &p) {
        opened = p;
        return true;
    });
    m_messages.clear();
    w.exportTool()->trigger();
    // Both hooks write to local variables, so the earlier ones go back right after the export and
    // before any check can leave the function.
    grid::setSaveFileHook(saveBefore);
    grid::setOpenFileHook(openBefore);
    QCOMPARE(m_messages.texts(), QStringList{QStringLiteral("导出完成！")});
    // The suggested file name begins with the window title, and the tail is left open.
    QVERIFY2(QFileInfo(offered).fileName().startsWith(w.windowTitle()), qPrintable(offered));
    QCOMPARE(opened, path);
    QList<office::XlsxSheet> sheets;
    QString why;
    QVERIFY2(office::readXlsx(path, sheets, &why), qPrintable(why));
    QCOMPARE(sheets.value(0).text(0, 0), QStringLiteral("客户业务量统计表"));
}

// The date a run is bounded by is named by the business: a sea business
// sails, an air one takes off, an air import arrives.
void TstStatistics::dateKindFollowsTransport_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("transport");
    QTest::addColumn<QString>("direction");
    QTest::addColumn<QString>("dateKind");
    QTest::newRow("finance, sea export") << int(StatKind::Finance) << "海运" << "出口" << "开航日期";
    QTest::newRow("finance, sea import") << int(StatKind::Finance) << "海运" << "进口" << "开航日期";
    QTest::newRow("finance, air export") << int(StatKind::Finance) << "空运" << "出口" << "起飞日期";
    QTest::newRow("finance, air import") << int(StatKind::Finance) << "空运" << "进口" << "到港日期";
    // Only the finance window renames the date for air export; the volume window keeps the sailing
    // date.
    QTest::newRow("volume, air export") << int(StatKind::Volume) << "空运" << "出口" << "开航日期";
}
void TstStatistics::dateKindFollowsTransport()
{
    QFETCH(int, kind);
    QFETCH(QString, transport);
    QFETCH(QString, direction);
    QFETCH(QString, dateKind);
    // The braces are needed: with round brackets, w(StatKind(kind)) would declare a function that
    // takes a parameter called kind, and no window would be made.
    reports::frmStatistics w{StatKind(kind)};
    auto *f = w.form();
    choose(f->CboDL, transport);
    w.CboDL_Click();
    choose(f->cboYWLX, direction);
    w.cboYWLX_Click();
    QCOMPARE(f->cboDateType->currentText(), dateKind);
}

// The accounts receivable and payable workbooks: each currency's total on a
// 合计 row of its own, its code a text beside its sum as a number; the
// sailing dates are dates. Read back from the workbook's own XML.
void TstStatistics::workbookTotalsPerCurrency_data()
{
    QTest::addColumn<QString>("scheme");
    QTest::addColumn<bool>("detail");
    QTest::addColumn<int>("inout");
    // The same party query as in schemeFigures_data(), so the one-party workbooks have fees to
    // list.
    const QString party = core::Db()
                              .scalar(QStringLiteral("SELECT balanceunitid FROM bus_expense WHERE bdelflag = 0 AND "
                                                     "balanceunitid <> '' GROUP BY 1 ORDER BY count(*) DESC LIMIT 1"))
                              .toString();
    QTest::addColumn<QString>("party");
    QTest::newRow("receivable, summary") << "应收帐款明细表" << false << 0 << "";
    QTest::newRow("payable, summary") << "应付帐款明细表" << false << 1 << "";
    QTest::newRow("receivable, one party") << "应收帐款明细表" << true << 0 << party;
    QTest::newRow("payable, one party") << "应付帐款明细表" << true << 1 << party;
}

void TstStatistics::workbookTotalsPerCurrency()
{
    QFETCH(QString, scheme);
    QFETCH(bool, detail);
    QFETCH(int, inout);
    QFETCH(QString, party);
    reports::frmStatistics w(StatKind::Finance);
    auto *f = w.form();
    // The one-party rows are limited to sea jobs, both here and in the SQL condition below. The
    // summaries cover both transports.
    const QString transport = detail ? QStringLiteral("海运") : QStringLiteral("全部");
    choose(f->CboDL, transport);
    w.CboDL_Click();
    choose(f->cboYWLX, QStringLiteral("全部"));
    w.cboYWLX_Click();
    f->Option1->setChecked(detail);
    f->Option2->setChecked(!detail);
    w.Option_Click();
    choose(f->cboFA, scheme);
    w.cboFA_Click();
    if (!party.isEmpty())
        pick(f->cbo1, party, QStringLiteral("选中的单位"));
    chooseYear(w, 2026);
    m_messages.clear();
    QVERIFY2(w.Command1_Click(), qPrintable(m_messages.texts().join('|')));
    QVERIFY(w.lastDocument());
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("accounts.xlsx"));
    report::ExportError error;
    QVERIFY2(report::exportDocument(*w.lastDocument(), report::ExportFormat::Excel, path, &error),
             qPrintable(error.description));
    QList<office::XlsxSheet> sheets;
    QString why;
    QVERIFY2(office::readXlsx(path, sheets, &why), qPrintable(why));
    const office::XlsxSheet &sheet = sheets.value(0);
    int header = -1, currency = -1, amount = -1, sailed = -1;
    // The caption row isn't at a fixed place, so it is found by the currency caption 币种. The first
    // row that has it ends the search.
    for (int r = 0; r <= sheet.maxRow() && header < 0; ++r)
        for (int c = 0; c < 12; ++c) {
            if (sheet.text(r, c) == QStringLiteral("币种")) {
                header = r;
                currency = c;
            }
        }
    QVERIFY2(header >= 0, "no captions");
    for (int c = 0; c < 12; ++c) {
        if (sheet.text(header, c) == QStringLiteral("金额"))
            amount = c;
        if (sheet.text(header, c) == QStringLiteral("开航日期"))
            sailed = c;
    }
    QVERIFY(amount >= 0);
    // Only the one-party list has a sailing date column; the summary must not show one.
    QCOMPARE(sailed >= 0, detail);

    QString condition = QStringLiteral("e.binorout = %1").arg(inout);
    if (detail)
        condition += QStringLiteral(" AND g.ywlx LIKE '海运%' AND e.balanceunitid = '%1'").arg(party);
    // The maps keep their keys sorted, so the two key lists can be compared directly, whatever
    // order the rows come in.
    QMap<QString, double> expected;
    auto rs = core::Db().query(QStringLiteral("SELECT e.expensecurrid, sum(e.expensesum)") + fees(condition)
                               + QStringLiteral(" GROUP BY 1"));
    QVERIFY2(rs, qPrintable(core::Db().lastError().message));
    for (int r = 0; r < rs->recordCount(); ++r)
        expected.insert(rs->at(r, 0).toString(), rs->at(r, 1).toDouble());
    QVERIFY(!expected.isEmpty());

    QMap<QString, double> totals;
    int dates = 0;
    for (int r = header + 1; r <= sheet.maxRow(); ++r) {
        // A 合计 row must name its currency as text and hold its sum as a number with two decimals.
        // It is handled here and skipped below, as it has no sailing date to check.
        if (sheet.text(r, 0) == QStringLiteral("合计")) {
            const office::XlsxCell code = sheet.cell(r, currency);
            const office::XlsxCell sum = sheet.cell(r, amount);
            QVERIFY2(code.isText && !code.text.isEmpty(), qPrintable(QStringLiteral("row %1: %2").arg(r).arg(code.text)));
            QVERIFY2(!sum.isText && sum.numberFormat.contains(QStringLiteral("0.00")),
                     qPrintable(QStringLiteral("row %1: %2 as %3").arg(r).arg(sum.text, sum.numberFormat)));
            totals.insert(code.text, sum.text.toDouble());
            continue;
        }
        // Summaries have no date column and some rows may leave the date empty; neither has
        // anything to check.
        if (sailed < 0 || sheet.text(r, sailed).isEmpty())
            continue;
        const office::XlsxCell date = sheet.cell(r, sailed);
        QVERIFY2(!date.isText && date.numberFormat == QStringLiteral("yyyy-mm-dd"),
                 qPrintable(QStringLiteral("row %1: %2 as %3").arg(r).arg(date.text, date.numberFormat)));
        // A workbook stores a date as the number of days since 1899-12-30: 46023 is 2026-01-01.
        // Converting it back shows that the number really is a day of the year that was run.
        QCOMPARE(QDate(1899, 12, 30).addDays(qint64(date.text.toDouble())).year(), 2026);
        ++dates;
    }
    // Compares the sets of currencies first, so a missing or extra 合计 row fails here; the loop
    // after it then compares the amounts.
    QCOMPARE(totals.keys(), expected.keys());
    for (auto it = expected.cbegin(); it != expected.cend(); ++it)
        QVERIFY2(qAbs(totals.value(it.key()) - it.value()) < 0.005,
                 qPrintable(it.key() + u' ' + QString::number(totals.value(it.key()), 'f', 2) + u' '
                            + QString::number(it.value(), 'f', 2)));
    // At least one date must have been checked in the one-party list, or the loop above could have
    // skipped them all without notice.
    QCOMPARE(dates > 0, detail);
}

// The moc file is included after this line because a class with Q_OBJECT that is defined in a
// source file needs its generated code in that same file.
VT_TEST_MAIN(TstStatistics)
#include "tst_statistics.moc"
