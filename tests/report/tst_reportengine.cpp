// The report engine: bands on pages with exact sums, value formats, the
// layout file, request parameters in queries, read-only runs and PDF text.
#include "tests/support/TestMain.h"
#include "tests/support/PdfCheck.h"
#include "tests/support/PrinterCheck.h"
#include "ReportFixtures.h"
#include "platform/report/LayoutXml.h"
#include "platform/report/PagePainter.h"
#include "platform/report/ReportRunner.h"
#include "platform/report/TextSetting.h"
#include "platform/report/ValueFormat.h"
#include "tests/support/TestDatabase.h"

#include <QPainter>
#include <QTextLayout>
#include <QProcess>
#include <QTemporaryDir>
#include <QRegularExpression>
#include <QtTest>

using namespace vt;

namespace {

// Takes the texts in the order the page lists its items, leaving out boxes, lines and pictures.
// The text is asked of the document, not read from the item, because a text cut over pages must
// give only the part standing on this page. Pages count from 0 and the index must be below
// pageCount().
QStringList pageTexts(const report::Document &doc, int page)
{
    QStringList out;
    for (const auto &it : doc.pages[size_t(page)].items)
        if (it.kind == report::PageItem::Text)
            out << doc.itemText(it);
    return out;
}

// Counts items whose whole text equals the one given, prefix and postfix included. "B1" is
// therefore not found inside a longer text, and a sum has to be looked for as "总计 5.30", not as
// "5.30".
int countText(const report::Document &doc, const QString &text)
{
    int n = 0;
    for (int p = 0; p < doc.pageCount(); ++p)
        n += int(pageTexts(doc, p).count(text));
    return n;
}

using vt::test::pdfText;

} // namespace

// Runs layouts through the engine and looks at the document that comes out: texts, places, pages
// and painted pixels. Qt Test calls initTestCase first and skips the tests if it fails; a function
// ending in _data fills the table its namesake then runs through row by row. The tests of queries
// share one database connection, while most others feed the engine rows held in memory, so their
// results depend on the layout and the values alone.
class TestReportEngine : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void bandsAndExactSums_data();
    void bandsAndExactSums();
    void formats_data();
    void formats();
    void layoutRoundTrip();
    void connectionDataNeverWritten();
    void badLayoutFile();
    void requestParameters_data();
    void requestParameters();
    void queryErrorsInChinese_data();
    void queryErrorsInChinese();
    void queryRunsReadOnly();
    void pdfCarriesCjkText();
    void growingBandMovesToNextPage();
    void tallBandGoesOnOverPages();
    void cellsOfALineGrowTogether();
    void pageSidesByOrientation_data();
    void pageSidesByOrientation();
    void groupHeadRepeatsOnEveryPage();
    void groupHeadsGoWithTheirFirstLine_data();
    void groupHeadsGoWithTheirFirstLine();
    void pageWithoutRoomStillEnds_data();
    void pageWithoutRoomStillEnds();
    void longWordsBreakAtSeparators_data();
    void longWordsBreakAtSeparators();
    void sameLinesAtEveryResolution_data();
    void sameLinesAtEveryResolution();
    void textsDrawnAsMeasured();
    void equalTextsShareOneSetting();
    void pagesHoldOnlyTheirItems();
    void keptSettingDrawsItsLayout_data();
    void keptSettingDrawsItsLayout();

private:
    // Shared by the tests that run queries. A transaction left open by one of them would carry
    // over into the next, which is why those that make a query fail also check inTransaction()
    // afterwards.
    db::Connection m_db;
};

// An empty server name in the returned parameters fails the whole run here instead of letting each
// query test fail by itself. The later tests expect the database to hold the table inf_user with a
// user ADMIN.
void TestReportEngine::initTestCase()
{
    const db::ConnectionParams params = test::freshDatabase();
    QVERIFY(!params.server.isEmpty());
    QVERIFY(m_db.open(params));
}

void TestReportEngine::bandsAndExactSums_data()
{
    QTest::addColumn<double>("pageHeight");
    QTest::addColumn<int>("pages");
    // 10 + 8 + 8 per group header, detail and footer bands: a tall page
    // holds everything, a short one only a few bands.
    QTest::newRow("one page") << 297.0 << 1;
    // Of 50 mm, the margins take 10 and page header and footer 16, leaving 24: three bands of 8.
    // Page 1 has the report header and no room for both heads with a line; page 2 has the heads
    // and 0.10; page 3 has 0.20 and both footers; page 4 has the heads of B2 and 5.00; page 5 has
    // its footers and the report footer.
    QTest::newRow("short pages") << 50.0 << 5;
}

// Runs the same three rows on a tall and on a short page and expects the same texts from both,
// each once, so that a page break can neither lose nor repeat a band. Only the page header and the
// page footer may appear again, once on each page with its own number.
void TestReportEngine::bandsAndExactSums()
{
    QFETCH(double, pageHeight);
    QFETCH(int, pages);
    // The amounts come from the server as numeric: 0.10 + 0.20 must be 0.30
    // exactly, as money is.
    QString why;
    // The column names given in the alias are the ones the fixture's controls and groups refer to.
    // The rows come already grouped by bill and currency.
    auto rows = report::QueryRowSource::open(
        m_db,
        QStringLiteral("select * from (values ('B1', 'CNY', 0.10::numeric(19,4)), ('B1', 'CNY', 0.20::numeric(19,4)),"
                       " ('B2', 'USD', 5.00::numeric(19,4))) as t (帐单号, 币种, 金额)"),
        {}, &why);
    QVERIFY2(rows, qPrintable(why));
    const report::RunResult r = report::runReport(test::billLayout(pageHeight), *rows);
    QVERIFY2(r.ok(), qPrintable(r.error));
    const report::Document &doc = *r.document;
    QCOMPARE(doc.pageCount(), pages);
    QCOMPARE(countText(doc, QStringLiteral("报表标题")), 1);
    QVERIFY(pageTexts(doc, 0).contains(QStringLiteral("报表标题")));
    for (int p = 0; p < doc.pageCount(); ++p) {
        QVERIFY(pageTexts(doc, p).contains(QStringLiteral("页眉")));
        QVERIFY(pageTexts(doc, p).contains(QStringLiteral("第%1页").arg(p + 1)));
    }
    QCOMPARE(countText(doc, QStringLiteral("明细 0.10")), 1);
    QCOMPARE(countText(doc, QStringLiteral("明细 0.20")), 1);
    QCOMPARE(countText(doc, QStringLiteral("明细 5.00")), 1);
    // On short pages B1 goes on from page 2 to page 3, and its head must still stand once, since
    // the fixture does not ask for it to repeat.
    QCOMPARE(countText(doc, QStringLiteral("B1")), 1);
    QCOMPARE(countText(doc, QStringLiteral("币种合计 0.30")), 1);
    QCOMPARE(countText(doc, QStringLiteral("帐单合计 0.30")), 1);
    // A group sum starts again with each group: carried over from B1, the second bill would show
    // 5.30 here, which is what the report total alone may show.
    QCOMPARE(countText(doc, QStringLiteral("帐单合计 5.00")), 1);
    QCOMPARE(countText(doc, QStringLiteral("总计 5.30")), 1);
    QVERIFY(pageTexts(doc, doc.pageCount() - 1).contains(QStringLiteral("总计 5.30")));
}

void TestReportEngine::formats_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("shown");
    QTest::newRow("grouped") << QVariant(QStringLiteral("1234567.5")) << "#,##0.00" << "1,234,567.50";
    // Values arrive as text and must be rounded as decimals. As a double, 2.675 lies slightly
    // below the half and would come out as 2.67; rounding the digits themselves, with a half going
    // away from zero, gives 2.68.
    QTest::newRow("half away") << QVariant(QStringLiteral("2.675")) << "0.00" << "2.68";
    QTest::newRow("negative") << QVariant(QStringLiteral("-1234.5")) << "#,##0.00" << "-1,234.50";
    // Rounding to two places leaves nothing of the value, so the sign has to be dropped after
    // rounding, not decided from the value before it.
    QTest::newRow("no minus zero") << QVariant(QStringLiteral("-0.004")) << "0.00" << "0.00";
    QTest::newRow("literal text") << QVariant(QStringLiteral("12")) << "USD 0.00 整" << "USD 12.00 整";
    // Without a format the digits stay as they came, trailing zeros included; nothing is converted
    // to a number and back.
    QTest::newRow("no format") << QVariant(QStringLiteral("0.1000")) << "" << "0.1000";
    QTest::newRow("integer") << QVariant(qint64(5)) << "0.0" << "5.0";
    QTest::newRow("date") << QVariant(QDate(2026, 12, 1)) << "yyyy年MM月dd日" << "2026年12月01日";
    // A time of midnight is left out when no format is given, so a date stored with a time column
    // still prints as a plain date.
    QTest::newRow("date default") << QVariant(QDateTime(QDate(2026, 12, 1), QTime(0, 0))) << "" << "2026-12-01";
    // A date that arrives as ISO text is recognised when the format is a date format. Day and
    // month differ here, 6 and 11, so exchanging them would show.
    QTest::newRow("date text") << QVariant(QStringLiteral("2026-11-06")) << "dd/MM/yyyy" << "06/11/2026";
    // Null prints as nothing. Printing 0.00 would make an absent amount look like a real one.
    QTest::newRow("null") << QVariant() << "0.00" << "";
}

void TestReportEngine::formats()
{
    QFETCH(QVariant, value);
    QFETCH(QString, format);
    QFETCH(QString, shown);
    QCOMPARE(report::formatValue(value, format), shown);
}

// Writes a layout, reads it back and writes it again; both files must be equal byte for byte. That
// alone would also hold if the writer left a setting out both times, so the values are then
// checked on the layout that was read. A new setting needs both: a value other than its default
// here, and a check of its own below.
void TestReportEngine::layoutRoundTrip()
{
    using report::ControlKind;
    report::Layout l = test::billLayout(297);
    l.page.landscape = true;
    // The query holds the characters hardest to keep in XML: a less-than sign, and the sequence
    // that closes a CDATA section in the middle of the text.
    l.source = QStringLiteral("select a from t where x < 3 and y = :CS_0 ]]> z");
    report::Control pic = test::textControl(ControlKind::Picture, QStringLiteral("Image1"), 0, 0, 50, 20, QString());
    QImage img(4, 4, QImage::Format_RGB32);
    img.fill(Qt::red);
    QByteArray png;
    QBuffer buf(&png);
    buf.open(QIODevice::WriteOnly);
    // The image has to be saved before the array is copied into the control; the buffer writes
    // into the local array, and a copy taken earlier would stay empty.
    img.save(&buf, "PNG");
    pic.imageData = png;
    pic.visible = false;
    pic.sizeMode = QStringLiteral("zoom");
    l.pageHeader.controls.push_back(pic);
    report::Control line = test::textControl(ControlKind::Line, QStringLiteral("Line1"), 0, 7, 190, 0, QString());
    line.lineWidth = 0.5;
    line.foreColor = QColor(10, 20, 30);
    l.pageHeader.controls.push_back(line);
    report::Control box = test::textControl(ControlKind::Box, QStringLiteral("Box1"), 0, 0, 190, 8, QString());
    box.backColor = QColor(200, 200, 255);
    l.reportHeader.controls.push_back(box);
    report::Control words = test::textControl(ControlKind::Field, QStringLiteral("Words"), 0, 0, 100, 6, QStringLiteral("金额"));
    words.summary = report::SummaryKind::Sum;
    words.converter = QStringLiteral("cnCapital");
    words.font.bold = true;
    words.font.size = 10.5;
    words.align = Qt::AlignRight | Qt::AlignBottom;
    words.wordWrap = true;
    words.canGrow = true;
    words.border = true;
    l.reportFooter.controls.push_back(words);
    l.detail.canGrow = true;
    l.groups[0].header.newPageBefore = true;
    l.groups[1].header.repeatOnPage = true;
    // What the reader does not know is carried along, not dropped: here a whole element with an
    // attribute and with text that needs escaping, and on the next line an attribute on a known
    // section. Opening and saving a layout must not thin it out.
    l.unknown.elements.push_back({QStringLiteral("future"), {{QStringLiteral("kind"), QStringLiteral("x")}}, QStringLiteral("t & <u>"), {}});
    l.detail.unknown.attributes.append(qMakePair(QStringLiteral("printAtBottom"), QStringLiteral("true")));

    const QByteArray first = report::writeLayout(l);
    report::Layout back;
    QString why;
    QVERIFY2(report::readLayout(first, &back, &why), qPrintable(why));
    const QByteArray second = report::writeLayout(back);
    QCOMPARE(second, first);
    QCOMPARE(back.source, l.source);
    QVERIFY(back.page.landscape);
    QCOMPARE(int(back.groups.size()), 2);
    QCOMPARE(back.groups[1].footer.name, QStringLiteral("GF2"));
    QVERIFY(back.groups[1].header.repeatOnPage && !back.groups[0].header.repeatOnPage);
    const report::Control *image = back.pageHeader.control(QStringLiteral("Image1"));
    // The lookup by name gives a pointer, so it is tested first in the condition, before anything
    // is read through it. The same holds for the field checked after it.
    QVERIFY(image && !image->visible && image->imageData == png);
    const report::Control *w = back.reportFooter.control(QStringLiteral("Words"));
    QVERIFY(w && w->converter == QLatin1String("cnCapital") && w->font.size == 10.5 && w->wordWrap);
    QCOMPARE(back.unknown.elements.size(), size_t(1));
    QCOMPARE(back.unknown.elements[0].text, QStringLiteral("t & <u>"));
}

// The exception to carrying unknown content along. The file has login data in two places, in an
// attribute of the data control and in a child element, and neither may come back when the layout
// is written, while the query beside them must. Looking for the element name and the start of the
// attribute's text as well catches a login written out with only its password removed.
void TestReportEngine::connectionDataNeverWritten()
{
    const QByteArray file = R"(<?xml version="1.0" encoding="UTF-8"?>
<report xmlns="urn:vantorra:report-layout" formatVersion="1" name="x" unit="mm">
 <dataControl name="DataControl1" section="Detail" connectionString="User ID=sa;Pwd=geheim">
  <connection user="sa" password="geheim"/>
  <source><![CDATA[select 1 as a]]></source>
 </dataControl>
 <section kind="Detail" name="Detail" height="5"/>
</report>
)";
    report::Layout l;
    QString why;
    QVERIFY2(report::readLayout(file, &l, &why), qPrintable(why));
    QVERIFY(l.hasDetailDataControl());
    const QByteArray out = report::writeLayout(l);
    QVERIFY(!out.contains("geheim"));
    QVERIFY(!out.contains("User ID"));
    QVERIFY(!out.contains("<connection"));
    QVERIFY(out.contains("select 1 as a"));
}

// Covers what the reader refuses and what it accepts with little in it. A refusal returns false
// with a reason for the user; for a file that cannot be opened the reason names the file.
void TestReportEngine::badLayoutFile()
{
    report::Layout l;
    QString why;
    QVERIFY(!report::readLayout("<html><body/></html>", &l, &why));
    QVERIFY(!why.isEmpty());
    QVERIFY(!report::loadLayoutFile(QStringLiteral("/nonexistent/x.rpx"), &l, &why));
    QVERIFY(why.contains(QStringLiteral("x.rpx")));
    // A file without the data control loads, but does not name one.
    QVERIFY(report::readLayout("<report><section kind=\"Detail\" name=\"Detail\" height=\"5\"/></report>", &l, &why));
    QVERIFY(!l.hasDetailDataControl());
    // Unknown elements nested far deeper than any layout are refused, not
    // followed until the stack runs out; a few levels are kept.
    const auto nested = [](int depth, const char *where) {
        // Builds a well-formed file with the given number of elements inside each other, either
        // directly under the root or inside the section tag passed in. The first character of that
        // tag decides whether a closing section tag is needed. Both places are tried because
        // unknown elements may stand in either.
        QByteArray xml("<report>");
        xml += where;
        for (int i = 0; i < depth; ++i)
            xml += "<x>";
        for (int i = 0; i < depth; ++i)
            xml += "</x>";
        xml += where[0] ? "</section></report>" : "</report>";
        return xml;
    };
    // Cleared before each attempt, so that the words looked for must come from this call and not
    // from the one before.
    why.clear();
    QVERIFY(!report::readLayout(nested(30000, ""), &l, &why));
    QVERIFY2(why.contains(QStringLiteral("嵌套")), qPrintable(why));
    why.clear();
    QVERIFY(!report::readLayout(nested(30000, "<section kind=\"Detail\" name=\"Detail\">"), &l, &why));
    QVERIFY2(why.contains(QStringLiteral("嵌套")), qPrintable(why));
    // Ten levels must still load, so the limit can't simply refuse nesting.
    QVERIFY2(report::readLayout(nested(10, ""), &l, &why), qPrintable(why));
}

void TestReportEngine::requestParameters_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("bound");
    QTest::addColumn<QStringList>("values");
    // The keys are the list "B001,J001" split at its commas: the first goes to :CS_0, the second
    // to :CS_1, and the names match in either case. Each one found becomes a question mark, with
    // its value added to the list in the order the marks stand in the query.
    QTest::newRow("keys") << "select * from t where a = :CS_0 and b = :cs_1" << "select * from t where a = ? and b = ?"
                          << QStringList{"B001", "J001"};
    QTest::newRow("user") << "select :ZBR" << "select ?" << QStringList{"张三"};
    // Inside quotes the same letters are text or a name of the query's own and stay as written,
    // with no value bound. Comments, two rows further down, are treated the same way.
    QTest::newRow("quoted") << "select ':CS_0', \":CS_1\"" << "select ':CS_0', \":CS_1\"" << QStringList{};
    // The double colon is a cast, not the start of a parameter. :CS_2 has no third key to take,
    // yet it is replaced and bound to an empty value, so the query still has a value for each
    // mark.
    QTest::newRow("casts") << "select x::text, :CS_2::int" << "select x::text, ?::int" << QStringList{""};
    QTest::newRow("comments") << "select 1 -- :CS_0\n/* :CS_1 */ , :CS_1" << "select 1 -- :CS_0\n/* :CS_1 */ , ?"
                              << QStringList{"J001"};
    // A name has to match to its end: :CS_20 is not :CS_2 followed by a zero. Names that are no
    // parameter stay in the text.
    QTest::newRow("not a key") << "select :CS_20, :other" << "select :CS_20, :other" << QStringList{};
}

// Compares both results of the binding, the rewritten query and its values. They belong together
// by position alone, so one value too many or in the wrong place would shift those after it.
void TestReportEngine::requestParameters()
{
    QFETCH(QString, sql);
    QFETCH(QString, bound);
    QFETCH(QStringList, values);
    QVariantList got;
    QCOMPARE(report::bindRequestParameters(sql, report::requestParameters(QStringLiteral("B001,J001"), QStringLiteral("张三")), &got),
             bound);
    QStringList gotText;
    for (const auto &v : got)
        gotText << v.toString();
    QCOMPARE(gotText, values);
}

void TestReportEngine::queryErrorsInChinese_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("detail");
    // Each row pairs a faulty query with a part of the Chinese message for the user and a part of
    // the server's own text. The latter is matched in English, so the test server has to report
    // its errors in English.
    QTest::newRow("syntax") << "selec userid from inf_user" << "模板的查询语句有语法错误" << "syntax error";
    QTest::newRow("no such table") << "select * from no_such_table" << "不存在的表或视图" << "no_such_table";
    QTest::newRow("no such column") << "select no_such_column from inf_user" << "不存在的字段" << "no_such_column";
    QTest::newRow("bad cast") << "select 'x'::integer as n" << "处理数据时出错" << "integer";
}

// Opening the query fails with two texts: one for the user, and the server's own kept apart in the
// last argument. The first must not contain a single Latin letter, so neither a table name nor a
// piece of SQL may be pasted into it; such details belong in the second.
void TestReportEngine::queryErrorsInChinese()
{
    QFETCH(QString, sql);
    QFETCH(QString, message);
    QFETCH(QString, detail);
    QString why, serverText;
    auto rows = report::QueryRowSource::open(m_db, sql, {}, &why, &serverText);
    QVERIFY(!rows);
    QVERIFY2(why.contains(message), qPrintable(why));
    static const QRegularExpression latin(QStringLiteral("[A-Za-z]"));
    QVERIFY2(!why.contains(latin), qPrintable(why));
    QVERIFY2(serverText.contains(detail), qPrintable(serverText));
    // The connection goes on to serve the next query, so a failed one must have closed its
    // transaction.
    QVERIFY(!m_db.inTransaction());
}

void TestReportEngine::queryRunsReadOnly()
{
    QString why;
    {
        // With "returning" a delete hands back rows like a select, so it can't be told from one by
        // its result. It has to be refused with the message made for this case.
        auto rows = report::QueryRowSource::open(m_db, QStringLiteral("delete from inf_user returning userid"), {}, &why);
        QVERIFY(!rows);
        QCOMPARE(why, QStringLiteral("报表查询只能读取数据，不能修改数据库。"));
    }
    // A second statement after the first can't end the read-only
    // transaction: the server refuses the text as a whole.
    QVERIFY(m_db.execute(QStringLiteral("CREATE TABLE report_victim (id integer)")));
    {
        auto rows = report::QueryRowSource::open(
            m_db, QStringLiteral("select 1 as 工作号; commit; drop table report_victim"), {}, &why);
        QVERIFY(!rows);
        QVERIFY(!why.isEmpty());
    }
    QVERIFY(!m_db.inTransaction());
    // Looks in the server's catalogue, not at the error: the table made above must still be there,
    // whatever the refused text was answered with. The count of ADMIN further down proves the same
    // for the delete.
    QCOMPARE(m_db.scalar(QStringLiteral("select count(*) from pg_class where relname = 'report_victim'")).toInt(), 1);
    QVERIFY(!m_db.inTransaction());
    QCOMPARE(m_db.scalar(QStringLiteral("select count(*) from inf_user where userid = 'ADMIN'")).toInt(), 1);
    // A key with an apostrophe is a value, not text of the statement.
    auto rows = report::QueryRowSource::open(m_db, QStringLiteral("select :CS_0::text as k, :ZBR::text as u"),
                                             report::requestParameters(QStringLiteral("O'Neil"), QStringLiteral("李")), &why);
    QVERIFY2(rows, qPrintable(why));
    QVERIFY(rows->next());
    QCOMPARE(rows->value(0).toString(), QStringLiteral("O'Neil"));
    QCOMPARE(rows->value(1).toString(), QStringLiteral("李"));
}

// Prints one bill to PDF and reads the text back out of the file, which works only if the
// characters, Chinese ones included, can be found again from the glyphs. A page that merely looks
// right would not pass.
void TestReportEngine::pdfCarriesCjkText()
{
    using report::ControlKind;
    report::Layout l = test::billLayout(297);
    l.reportHeader.controls[0].text = QStringLiteral("海运提单 BILL OF LADING");
    report::MemoryRowSource rows({QStringLiteral("帐单号"), QStringLiteral("币种"), QStringLiteral("金额")},
                                 {{QStringLiteral("上海001"), QStringLiteral("CNY"), QStringLiteral("1234.5")}});
    const report::RunResult r = report::runReport(l, rows);
    QVERIFY(r.ok());
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("bill.pdf"));
    QString why;
    QVERIFY2(report::writePdf(*r.document, path, QStringLiteral("帐单"), &why), qPrintable(why));
    const QString text = pdfText(path);
    // Prefix and amount are looked for separately, so the blank between them in the extracted text
    // does not matter.
    for (const QString &expected : {QStringLiteral("海运提单"), QStringLiteral("BILL OF LADING"), QStringLiteral("上海001"),
                                    QStringLiteral("明细"), QStringLiteral("1,234.50")})
        QVERIFY2(text.contains(expected), qPrintable(expected + QStringLiteral(" missing in:\n") + text));
    // The folder does not exist. Writing must report that by returning false, not end as if a file
    // had been made.
    QVERIFY(!report::writePdf(*r.document, dir.filePath(QStringLiteral("missing/x.pdf")), QString(), &why));
}

void TestReportEngine::growingBandMovesToNextPage()
{
    using report::ControlKind;
    // Unwrapped, both rows fit on one page; each grows to most of a page,
    // so the second moves to the next.
    report::Layout l;
    l.page.height = 150;
    l.page.landscape = true;
    l.page.top = l.page.bottom = 5;
    l.detail.height = 6;
    l.detail.canGrow = true;
    report::Control text = test::textControl(ControlKind::Field, QStringLiteral("T"), 0, 0, 8, 6, QStringLiteral("t"));
    text.wordWrap = true;
    text.canGrow = true;
    l.detail.controls.push_back(text);
    // Ten characters four times over in a box 8 mm wide: each row grows to more than 60 mm. The
    // body is 140 mm high, and before growing the two rows took 12 mm together, so a page break
    // decided on the designed height would leave both on page 1.
    const QString longText = QStringLiteral("货物描述很长很长很长").repeated(4);
    // The extra first character tells the second row from the first, so the check shows which of
    // them moved.
    const QString second = QStringLiteral("尾") + longText;
    report::MemoryRowSource rows({QStringLiteral("t")}, {{longText}, {second}});
    const report::RunResult r = report::runReport(l, rows);
    QVERIFY(r.ok());
    const report::Document &doc = *r.document;
    QCOMPARE(doc.pageCount(), 2);
    const auto &grown = doc.pages[0].items.at(0);
    QCOMPARE(doc.itemText(grown), longText);
    QVERIFY(grown.rect.height() > 60);
    // The whole list of texts is compared: the second row stands on its page as one item, uncut,
    // because a band that fits on an empty page moves instead of being split.
    QCOMPARE(pageTexts(doc, 1), QStringList{second});
}

// A band taller than a page body goes on over the pages it needs, cut
// between its text's lines: each line once, each on a page, in order, with
// the page header on every page.
void TestReportEngine::tallBandGoesOnOverPages()
{
    using report::ControlKind;
    report::Layout l;
    l.page.height = 100;
    l.page.landscape = true;
    l.page.top = l.page.bottom = 5;
    l.pageHeader.height = 8;
    l.pageHeader.controls.push_back(test::textControl(ControlKind::Label, QStringLiteral("H"), 0, 0, 50, 6, QString()));
    l.pageHeader.controls.back().text = QStringLiteral("货物清单");
    l.detail.height = 12;
    l.detail.controls.push_back(test::textControl(ControlKind::Field, QStringLiteral("T"), 0, 0, 120, 10, QStringLiteral("t")));
    // Stands directly under the text's 10 mm box, so it has to move down by as much as the text
    // grows. It should come out last, on the page where the text ends.
    l.detail.controls.push_back(test::textControl(ControlKind::Field, QStringLiteral("After"), 0, 10, 120, 2, QStringLiteral("u")));
    QStringList lines;
    for (int i = 1; i <= 60; ++i)
        lines << QStringLiteral("GOODS LINE %1 CARTONS").arg(i, 2, 10, QLatin1Char('0'));
    report::MemoryRowSource rows({QStringLiteral("t"), QStringLiteral("u")}, {{lines.join(u'\n'), QStringLiteral("末行")}});
    const report::RunResult r = report::runReport(l, rows);
    QVERIFY(r.ok());
    const report::Document &doc = *r.document;
    // The body is 82 mm high after margins and page header, far too little for 60 lines, so the
    // cut is made several times and not just once.
    QVERIFY(doc.pageCount() >= 4);
    QStringList printed;
    for (int p = 0; p < doc.pageCount(); ++p) {
        QVERIFY(pageTexts(doc, p).contains(QStringLiteral("货物清单")));
        for (const auto &it : doc.pages[size_t(p)].items) {
            // The margins of 5 mm on a page of 100 bound each item to 5 to 95. The small tolerance
            // takes up rounding from adding heights as doubles.
            QVERIFY2(it.rect.top() >= 5 - 1e-6 && it.rect.bottom() <= 95 + 1e-6, qPrintable(doc.itemText(it)));
            // Items of the detail band carry the number of their row, counted from 1; the page
            // header's do not, so this keeps the repeated heading out of the comparison. Each
            // piece is split at its line ends, so a line lost or printed twice at a cut shows up
            // in the list.
            if (it.record > 0)
                printed << doc.itemText(it).split(u'\n');
        }
    }
    // The control under the grown text moved below its last line.
    QCOMPARE(printed, lines + QStringList{QStringLiteral("末行")});
}

// A name that wraps makes its line taller: the cells beside it keep their
// place on the line, their frames grow with it, and the next line starts below.
void TestReportEngine::cellsOfALineGrowTogether()
{
    using report::ControlKind;
    // Keeps the fixture's other bands but drops its groups and detail controls, so that two
    // bordered cells side by side, 30 and 20 mm wide, make up the line.
    report::Layout l = test::billLayout(297);
    l.groups.clear();
    l.detail.controls.clear();
    l.detail.height = 6;
    report::Control name = test::textControl(ControlKind::Field, QStringLiteral("Name"), 0, 0, 30, 6, QStringLiteral("帐单号"));
    name.border = true;
    report::Control sum = test::textControl(ControlKind::Field, QStringLiteral("Sum"), 30, 0, 20, 6, QStringLiteral("金额"));
    sum.border = true;
    l.detail.controls = {name, sum};
    const QString longName = QStringLiteral("DOCUMENTATION FEE FOR BILL OF LADING ISSUANCE");
    report::MemoryRowSource rows({QStringLiteral("帐单号"), QStringLiteral("币种"), QStringLiteral("金额")},
                                 {{longName, QStringLiteral("CNY"), QStringLiteral("1.00")},
                                  {QStringLiteral("OCEAN FREIGHT"), QStringLiteral("CNY"), QStringLiteral("2.00")}});
    const report::RunResult r = report::runReport(l, rows);
    QVERIFY(r.ok());
    // Texts are found by their content, which works because the texts looked up differ. Frames are
    // taken from the first row only, the one that grows.
    std::map<QString, QRectF> text;
    std::vector<QRectF> frames;
    for (const auto &it : r.document->pages[0].items) {
        if (it.kind == report::PageItem::Text && it.record > 0)
            text[r.document->itemText(it)] = it.rect;
        if (it.kind == report::PageItem::Box && it.record == 1)
            frames.push_back(it.rect);
    }
    // Checked before the map is used with brackets, because those would add an empty rectangle for
    // a text that was not printed and the comparisons would then run on zeros.
    QVERIFY(text.count(longName) && text.count(QStringLiteral("1.00")) && text.count(QStringLiteral("OCEAN FREIGHT")));
    // More than the designed 6 mm, so the name did wrap; the checks after this would mean little
    // on a line that had not grown.
    QVERIFY(text[longName].height() > 8);
    QCOMPARE(text[QStringLiteral("1.00")].top(), text[longName].top());
    QVERIFY(text[QStringLiteral("OCEAN FREIGHT")].top() >= text[longName].bottom() - 0.01);
    QCOMPARE(frames.size(), size_t(2));
    QCOMPARE(frames[0].height(), frames[1].height());
    QVERIFY(frames[0].height() >= text[longName].height() - 0.01);
}

void TestReportEngine::pageSidesByOrientation_data()
{
    QTest::addColumn<double>("width");
    QTest::addColumn<double>("height");
    QTest::addColumn<bool>("landscape");
    QTest::addColumn<double>("across");
    QTest::addColumn<double>("down");
    // The sides stand in either order; the orientation says which lies across.
    QTest::newRow("A4 portrait") << 210.0 << 297.0 << false << 210.0 << 297.0;
    // Across is the longer side when landscape and the shorter one when portrait, whichever field
    // holds it: 210 by 297 and 297 by 210 both lie 297 across here.
    QTest::newRow("A4 landscape") << 210.0 << 297.0 << true << 297.0 << 210.0;
    QTest::newRow("A4 landscape, sides turned") << 297.0 << 210.0 << true << 297.0 << 210.0;
    QTest::newRow("half page landscape") << 148.0 << 210.0 << true << 210.0 << 148.0;
    QTest::newRow("wide sides, portrait") << 297.0 << 210.0 << false << 210.0 << 297.0;
}

// A layout stored landscape runs landscape: in the engine, in the PDF file,
// and the designer's check measures the same printable width.
void TestReportEngine::pageSidesByOrientation()
{
    QFETCH(double, width);
    QFETCH(double, height);
    QFETCH(bool, landscape);
    QFETCH(double, across);
    QFETCH(double, down);
    report::Layout l = test::billLayout(297);
    l.page.width = width;
    l.page.height = height;
    // Set after the fixture has chosen its own orientation from the height, so the row of the
    // table decides.
    l.page.landscape = landscape;
    QCOMPARE(l.page.pageWidth(), across);
    QCOMPARE(l.page.pageHeight(), down);
    // The 20 mm are the left and right margins together, which the fixture leaves at their
    // defaults.
    QCOMPARE(l.page.printableWidth(), across - 20);
    report::MemoryRowSource rows({QStringLiteral("帐单号"), QStringLiteral("币种"), QStringLiteral("金额")},
                                 {{QStringLiteral("B1"), QStringLiteral("CNY"), QStringLiteral("1.00")}});
    const report::RunResult r = report::runReport(l, rows);
    QVERIFY(r.ok());
    QCOMPARE(r.document->pageSize, QSizeF(across, down));
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("page.pdf"));
    QString why;
    QVERIFY2(report::writePdf(*r.document, pdf, QString(), &why), qPrintable(why));
    QProcess info;
    info.start(QStringLiteral("pdfinfo"), {pdf});
    QVERIFY(info.waitForFinished(30000));
    const auto m = QRegularExpression(QStringLiteral("Page size:\\s+([\\d.]+) x ([\\d.]+) pts"))
                       .match(QString::fromUtf8(info.readAllStandardOutput()));
    QVERIFY(m.hasMatch());
    // The tool reports points, 72 to the inch. A4 is about 595 points wide, and 595 × 25.4 / 72
    // gives 209.9, so both sides are rounded to whole millimetres before they are compared.
    QCOMPARE(qRound(m.captured(1).toDouble() * 25.4 / 72), qRound(across));
    QCOMPARE(qRound(m.captured(2).toDouble() * 25.4 / 72), qRound(down));
    // A control as wide as the printable page fits; one millimetre more does not.
    l.detail.controls.push_back(test::textControl(report::ControlKind::Field, QStringLiteral("Wide"), 0, 0, across - 20, 6,
                                                  QStringLiteral("金额")));
    QVERIFY(report::outsidePrintablePage(l).isEmpty());
    // On A4 portrait 190 mm fit and 191 do not. The control is reported by section and name, and
    // being the sole entry it also shows that the fixture's own controls fit.
    l.detail.controls.back().rect.setWidth(across - 19);
    QCOMPARE(report::outsidePrintablePage(l), QStringList{QStringLiteral("Detail/Wide")});
}

// The column heads of a group stand again at the top of every page the
// group goes on to; a head that does not repeat stands once.
void TestReportEngine::groupHeadRepeatsOnEveryPage()
{
    // Of 60 mm, 34 are left between page header and footer, room for four bands of 8. After the
    // first page a repeated currency head leaves three lines to a page, so twelve lines of one
    // bill run over several pages.
    report::Layout l = test::billLayout(60);
    l.groups[1].header.repeatOnPage = true;
    std::vector<QVariantList> data;
    for (int i = 0; i < 12; ++i)
        data.push_back({QStringLiteral("B1"), QStringLiteral("CNY"), QStringLiteral("1.00")});
    report::MemoryRowSource rows({QStringLiteral("帐单号"), QStringLiteral("币种"), QStringLiteral("金额")}, data);
    const report::RunResult r = report::runReport(l, rows);
    QVERIFY(r.ok());
    const report::Document &doc = *r.document;
    QVERIFY(doc.pageCount() >= 3);
    for (int p = 0; p < doc.pageCount(); ++p) {
        const QStringList texts = pageTexts(doc, p);
        // Only pages with a line on them need the head. One that holds nothing but footers has no
        // columns to explain.
        if (texts.contains(QStringLiteral("明细 1.00")))
            QVERIFY2(texts.contains(QStringLiteral("CNY")), qPrintable(QString::number(p + 1) + texts.join(u'|')));
    }
    QCOMPARE(countText(doc, QStringLiteral("B1")), 1);
    QCOMPARE(countText(doc, QStringLiteral("明细 1.00")), 12);
    QCOMPARE(countText(doc, QStringLiteral("总计 12.00")), 1);
}

// Bills of several lines on short pages: wherever a page ends, a bill's and
// a currency's heads stand on the page that holds the bill's first line.
void TestReportEngine::groupHeadsGoWithTheirFirstLine_data()
{
    QTest::addColumn<double>("pageHeight");
    // Eleven heights in steps of 4 mm, half a band, so the page ends at different points in a
    // bill. The tag is copied by newRow, so the temporary string behind it may go.
    for (double h = 60; h <= 100; h += 4)
        QTest::newRow(qPrintable(QStringLiteral("%1 mm pages").arg(h))) << h;
}

void TestReportEngine::groupHeadsGoWithTheirFirstLine()
{
    QFETCH(double, pageHeight);
    const report::Layout l = test::billLayout(pageHeight);
    std::vector<QVariantList> data;
    for (int b = 1; b <= 4; ++b)
        for (int i = 0; i < b + 1; ++i)
            data.push_back({QStringLiteral("B%1").arg(b), i % 2 ? QStringLiteral("USD") : QStringLiteral("CNY"), QStringLiteral("1.00")});
    // The currencies were dealt out alternately and would start a new group on each line. Sorting
    // brings each currency of a bill together; rows that compare equal are identical, so their
    // order is of no matter.
    std::sort(data.begin(), data.end(), [](const QVariantList &a, const QVariantList &b) {
        return a[0].toString() + a[1].toString() < b[0].toString() + b[1].toString();
    });
    report::MemoryRowSource rows({QStringLiteral("帐单号"), QStringLiteral("币种"), QStringLiteral("金额")}, data);
    const report::RunResult r = report::runReport(l, rows);
    QVERIFY(r.ok());
    const report::Document &doc = *r.document;
    // Matches a text that is a bill number or a currency and nothing else. Group sums and lines
    // have a prefix and are left out.
    static const QRegularExpression head(QStringLiteral("^(B\\d|CNY|USD)$"));
    QStringList alone;
    for (int p = 0; p < doc.pageCount(); ++p) {
        const auto &items = doc.pages[size_t(p)].items;
        for (const report::PageItem &it : items) {
            if (it.kind != report::PageItem::Text || !head.match(it.text).hasMatch())
                continue;
            // A head is in order when some line of the detail stands lower on the same page. Heads
            // left without one are collected, not failed at once, so the message names each page
            // concerned.
            const bool lineBelow = std::any_of(items.begin(), items.end(), [&](const report::PageItem &o) {
                return o.kind == report::PageItem::Text && o.record > 0 && o.rect.top() > it.rect.top();
            });
            if (!lineBelow)
                alone << QStringLiteral("page %1: %2").arg(p + 1).arg(it.text);
        }
    }
    QVERIFY2(alone.isEmpty(), qPrintable(alone.join(u'\n')));
    // Bills of 2, 3, 4 and 5 lines make 14. Keeping heads and lines together must not lose or
    // repeat one of them.
    QCOMPARE(countText(doc, QStringLiteral("明细 1.00")), int(data.size()));
}

// A page header that leaves the body little or no room (designed so, or a
// long name grown in a narrow box), with a group head repeated on each
// page: the run ends, every line printed once and in order, no page empty.
void TestReportEngine::pageWithoutRoomStillEnds_data()
{
    QTest::addColumn<double>("headerHeight");
    QTest::addColumn<int>("headChars");
    QTest::addColumn<int>("lineChars");
    // The body is 90 mm high without the page header. With a header of 85 mm 5 are left, less than
    // a single band of 8, and with one of 95 there is nothing left. In the third row the header
    // starts at 10 mm and outgrows the page through 160 characters in a box 20 mm wide.
    QTest::newRow("less room than the heads") << 85.0 << 0 << 4;
    QTest::newRow("a header as tall as the page") << 95.0 << 0 << 4;
    QTest::newRow("a head grown over the page") << 10.0 << 160 << 4;
    QTest::newRow("tall lines under a full header") << 85.0 << 0 << 60;
}

// The danger is a page break that gains no room: the band does not fit, a new page starts with the
// same header and repeated head, and the band does not fit there either. The engine has to place
// something on such a page regardless, so that each new page brings the run forward.
void TestReportEngine::pageWithoutRoomStillEnds()
{
    using report::ControlKind;
    QFETCH(double, headerHeight);
    QFETCH(int, headChars);
    QFETCH(int, lineChars);
    report::Layout l;
    l.page.height = 100;
    l.page.landscape = true;
    l.page.top = l.page.bottom = 5;
    l.pageHeader.height = headerHeight;
    report::Control head = test::textControl(ControlKind::Field, QStringLiteral("PH"), 0, 0, 20, 6, QStringLiteral("h"));
    head.wordWrap = head.canGrow = true;
    l.pageHeader.controls.push_back(head);
    report::Group g;
    g.header = {report::SectionKind::GroupHeader, QStringLiteral("GH"), 8};
    g.header.groupBy = QStringLiteral("g");
    g.header.repeatOnPage = true;
    g.header.controls.push_back(test::textControl(ControlKind::Field, QStringLiteral("G"), 0, 0, 60, 6, QStringLiteral("g")));
    l.groups = {g};
    l.detail.height = 8;
    report::Control line = test::textControl(ControlKind::Field, QStringLiteral("T"), 0, 0, 30, 6, QStringLiteral("t"));
    line.wordWrap = line.canGrow = true;
    l.detail.controls.push_back(line);
    std::vector<QVariantList> data;
    QStringList lines;
    for (int i = 1; i <= 12; ++i) {
        // "第01行" is four characters long, so a line of 60 gets 56 more; the numbers make each line
        // different and show its order.
        lines << QStringLiteral("第%1行").arg(i, 2, 10, QLatin1Char('0')) + QStringLiteral("货").repeated(qMax(0, lineChars - 4));
        // The page header's text changes with each row, and i / 5 gives three groups: rows 1 to 4,
        // 5 to 9 and 10 to 12. Group changes thus happen on the crowded pages too.
        data.push_back({QStringLiteral("名").repeated(headChars) + QString::number(i), QStringLiteral("INV%1").arg(i / 5), lines.back()});
    }
    report::MemoryRowSource rows({QStringLiteral("h"), QStringLiteral("g"), QStringLiteral("t")}, data);
    // Stops a run that would not end, so the old fault fails instead of hanging.
    report::RunOptions options;
    // Returning false stops the run and marks it cancelled, which the check after it reads first.
    // Twelve lines need nowhere near 500 pages.
    options.pageDone = [](int pages) { return pages < 500; };
    const report::RunResult r = report::runReport(l, rows, options);
    QVERIFY2(!r.cancelled, "the run did not end");
    QVERIFY(r.ok());
    const report::Document &doc = *r.document;
    QStringList printed;
    for (int p = 0; p < doc.pageCount(); ++p) {
        QString onPage;
        bool groupHead = false;
        for (const auto &it : doc.pages[size_t(p)].items) {
            if (it.kind != report::PageItem::Text)
                continue;
            if (it.record > 0)
                onPage += doc.itemText(it);
            else
                groupHead = groupHead || it.text.startsWith(QLatin1String("INV"));
        }
        // A page counts as filled if it has part of a line or a group head. The page header alone
        // is not enough, since it is what a page without progress would show.
        QVERIFY2(!onPage.isEmpty() || groupHead, qPrintable(QStringLiteral("page %1 of %2 is empty").arg(p + 1).arg(doc.pageCount())));
        printed << onPage;
    }
    // Joined without anything between them, because a tall line may be cut over two pages and its
    // parts have to add up to the line again.
    QCOMPARE(printed.join(QString()), lines.join(QString()));
}

// A word longer than its box (bills listed without blanks) breaks after a
// separator where it has one, so no number is cut; a word without one
// still breaks where it must, nothing lost.
void TestReportEngine::longWordsBreakAtSeparators_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("width");
    QTest::addColumn<bool>("separated");
    QTest::newRow("bills by commas") << "ME26110001,ME26110002,ME26110003,ME26110004,ME26110005" << 30.0 << true;
    QTest::newRow("bills by slashes") << "HBL26110001/HBL26110002/HBL26110003/HBL26110004" << 26.0 << true;
    QTest::newRow("numbers by full-width semicolons") << "1234567890；2345678901；3456789012；4567890123" << 24.0 << true;
    QTest::newRow("after a blank") << "B/L: 26110001,26110002,26110003,26110004,26110005" << 22.0 << true;
    QTest::newRow("one long word") << "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789ABCDEFGHIJ" << 20.0 << false;
}

void TestReportEngine::longWordsBreakAtSeparators()
{
    QFETCH(QString, text);
    QFETCH(double, width);
    QFETCH(bool, separated);
    report::ControlFont cf;
    cf.size = 8;
    // Sets the text directly, without a layout or a run, in a box whose width is in millimetres
    // and with wrapping on.
    const report::SetText::Ptr set = report::SetText::make(text, report::settingFont(cf, cf.size), width, true);
    QVERIFY(set->lineCount() > 1);
    QString joined;
    for (int i = 0; i < set->lineCount(); ++i) {
        const QString line = text.mid(set->lineStart(i), set->lineLength(i));
        joined += line;
        // The last line ends where the text ends and is exempt. The others may end at a blank, the
        // ordinary place to break, or at a separator; ending in a digit means a number was cut in
        // two.
        if (separated && i + 1 < set->lineCount()) {
            const QChar last = line.trimmed().back();
            QVERIFY2(QStringLiteral(",/；:").contains(last) || line.endsWith(u' '), qPrintable(line));
        }
    }
    // Start and length of the lines must cover the text without gap or overlap, blanks at line
    // ends included, so the lines can be cut out of the text again.
    QCOMPARE(joined, text);
    // Breaking only at separators must not leave a line wider than the box; the tolerance is a
    // hundredth of a millimetre.
    QVERIFY2(set->naturalWidth() <= width + 0.01, qPrintable(QString::number(set->naturalWidth())));
}

// Wrapped texts laid out by the engine come out whole, each in its box, on
// printers of 150 to 1,200 dpi: the lines the engine counted are the lines
// each printer draws.
void TestReportEngine::sameLinesAtEveryResolution_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("width");
    QTest::addColumn<double>("points");
    QTest::newRow("a 51-character fee name") << "DOCUMENTATION AND CUSTOMS CLEARANCE FEE PLUS HOTEL" << 38.0 << 9.0;
    QTest::newRow("a 60-character company") << "SHANGHAI OCEANIC INTERNATIONAL FREIGHT FORWARDING CO., LIMITED" << 44.0 << 8.0;
    QTest::newRow("a total of many currencies")
        << "应收 CNY 12,345.60；应收 USD 1,603.30；应收 EUR 88.10；应收 JPY 22,500.00；应收 HKD 1,000.00；应收 ZAR 904.95" << 60.0
        << 8.0;
    QTest::newRow("a company block") << "SHANGHAI OCEANIC INTERNATIONAL\nROOM 1203, NO. 88 EAST ZHONGSHAN ROAD\nSHANGHAI 200002 CHINA TEL 021-55550000"
                                     << 52.0 << 7.5;
}

// The engine breaks the lines once, but each printer has its own resolution, where glyph widths
// can round differently. A line a hair too wide on one of them would break again and push the last
// line out of its box.
void TestReportEngine::sameLinesAtEveryResolution()
{
    QFETCH(QString, text);
    QFETCH(double, width);
    QFETCH(double, points);
    report::Layout l;
    l.source = QStringLiteral("select 1");
    l.detail.height = 5;
    // Boxes a little narrower or wider each line: some texts fit them to a hair.
    for (int i = 0; i < 12; ++i) {
        report::Control c = test::textControl(report::ControlKind::Field, QStringLiteral("T%1").arg(i), 0, 0, width + i * 0.7, 5,
                                              QStringLiteral("文字"));
        c.wordWrap = true;
        c.font.size = points;
        // Two columns 95 mm apart and six rows 40 mm apart, which is why the band is set to 240 mm
        // below. The widest box is 60 + 11 × 0.7 = 67.7 mm, so the columns do not touch.
        c.rect.moveLeft((i % 2) * 95);
        c.rect.moveTop((i / 2) * 40);
        l.detail.controls.push_back(c);
    }
    l.detail.height = 240;
    report::MemoryRowSource rows({QStringLiteral("文字")}, {{text}});
    const report::RunResult r = report::runReport(l, rows);
    QVERIFY(r.ok());
    for (const int dpi : {150, 300, 600, 1200}) {
        const QStringList cut = test::textsCutAtResolution(*r.document, dpi);
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(u'\n')));
    }
}

// Every text is set once, when the engine measures its box, and each
// painter draws that setting: a page painted from the kept lines is the
// page a painter setting each text afresh paints, at any resolution. Texts
// cut over pages, figures in a smaller font and page counts alike.
void TestReportEngine::textsDrawnAsMeasured()
{
    using report::ControlKind;
    report::Layout l;
    l.page.height = 100;
    l.page.landscape = true;
    l.page.top = l.page.bottom = 5;
    l.pageHeader.height = 8;
    l.pageHeader.controls.push_back(test::textControl(ControlKind::Label, QStringLiteral("H"), 0, 0, 50, 6, QStringLiteral("货物清单")));
    l.pageFooter.height = 6;
    report::Control pages = test::textControl(ControlKind::Field, QStringLiteral("PN"), 100, 0, 40, 5, QStringLiteral("=PageNumber"));
    l.pageFooter.controls.push_back(pages);
    // The number of pages is known only when the last page is done, so this text can't be set
    // together with its page like the others.
    report::Control count = test::textControl(ControlKind::Field, QStringLiteral("PC"), 140, 0, 40, 5, QStringLiteral("=PageCount"));
    count.prefix = QStringLiteral("共 ");
    count.postfix = QStringLiteral(" 页");
    count.align = Qt::AlignRight | Qt::AlignVCenter;
    l.pageFooter.controls.push_back(count);
    l.detail.height = 12;
    l.detail.controls.push_back(test::textControl(ControlKind::Field, QStringLiteral("T"), 0, 0, 60, 10, QStringLiteral("t")));
    // The figure is too wide for 12 mm, so it is set in a smaller font; its kept lines must belong
    // to that smaller size.
    report::Control amount = test::textControl(ControlKind::Field, QStringLiteral("A"), 70, 0, 12, 5, QStringLiteral("a"));
    amount.align = Qt::AlignRight | Qt::AlignVCenter;
    l.detail.controls.push_back(amount);
    report::Control centred = test::textControl(ControlKind::Field, QStringLiteral("C"), 90, 0, 40, 5, QStringLiteral("c"));
    centred.align = Qt::AlignHCenter | Qt::AlignVCenter;
    l.detail.controls.push_back(centred);
    QStringList lines;
    for (int i = 1; i <= 40; ++i)
        lines << QStringLiteral("第%1行 GOODS LINE CARTONS 纸箱").arg(i);
    report::MemoryRowSource rows({QStringLiteral("t"), QStringLiteral("a"), QStringLiteral("c")},
                                 {{lines.join(u'\n'), QStringLiteral("1,234,567,890.12"), QStringLiteral("上海 CNY")},
                                  {QStringLiteral("文件费"), QStringLiteral("12.50"), QStringLiteral("宁波")}});
    const report::RunResult r = report::runReport(l, rows);
    QVERIFY(r.ok());
    QVERIFY(r.document->pageCount() >= 3);
    // A copy whose items lose their kept lines further down, which makes the painter set each text
    // again. The run's own document keeps its lines, and the two are then painted side by side.
    report::Document fresh = *r.document;
    int texts = 0, cut = 0;
    for (report::Page &page : fresh.pages)
        for (report::PageItem &it : page.items) {
            if (it.kind != report::PageItem::Text)
                continue;
            ++texts;
            QVERIFY2(!it.lines.isNull() && it.lines.count > 0, qPrintable(fresh.itemText(it)));
            // A piece that starts after the first line or stops before the last belongs to a text
            // cut over pages. One cut gives two such pieces, hence the minimum of two below;
            // without them the comparison would miss the hardest case.
            if (it.lines.first > 0 || it.lines.count < it.lines.set->lineCount())
                ++cut;
            it.lines = {};
        }
    QVERIFY(texts > 0);
    QVERIFY2(cut >= 2, "the tall text is cut over pages");
    for (const double dpi : {96.0, 300.0}) {
        const double pxPerMm = dpi / 25.4;
        for (int p = 0; p < fresh.pageCount(); ++p) {
            const auto painted = [&](const report::Document &doc) {
                QImage img(QSize(int(doc.pageSize.width() * pxPerMm), int(doc.pageSize.height() * pxPerMm)), QImage::Format_RGB32);
                img.fill(Qt::white);
                QPainter painter(&img);
                report::paintPage(painter, doc, p, pxPerMm);
                painter.end();
                return img;
            };
            // Compares the images pixel by pixel. The two resolutions stand for a screen and a
            // printer.
            QVERIFY2(painted(*r.document) == painted(fresh), qPrintable(QStringLiteral("page %1 at %2 dpi").arg(p + 1).arg(dpi)));
        }
    }
}

// Equal texts in equal boxes and fonts share one setting, each drawn at its
// own place; the same figure in another font, or made smaller from another
// font, is set on its own.
void TestReportEngine::equalTextsShareOneSetting()
{
    using report::ControlKind;
    report::Layout l;
    l.detail.height = 6;
    const QString figure = QStringLiteral("1,234,567,890.12");
    for (int i = 0; i < 4; ++i) {
        // A plain pair and a bold pair, each figure too wide for its box.
        report::Control c = test::textControl(ControlKind::Field, QStringLiteral("A%1").arg(i), 10 + i * 40, 0, 12, 5, QStringLiteral("a"));
        c.font.size = 9;
        c.font.bold = i >= 2;
        c.align = Qt::AlignRight | Qt::AlignVCenter;
        l.detail.controls.push_back(c);
    }
    report::MemoryRowSource rows({QStringLiteral("a")}, {{figure}, {figure}});
    const report::RunResult r = report::runReport(l, rows);
    QVERIFY(r.ok());
    QList<const report::PageItem *> items;
    for (const report::PageItem &it : r.document->pages.front().items)
        if (it.kind == report::PageItem::Text)
            items << &it;
    // Two rows of four figures: 0 to 3 belong to the first row and 4 to 7 to the second, with the
    // plain ones at 0, 1, 4 and 5 and the bold ones at 2, 3, 6 and 7.
    QCOMPARE(items.size(), 8);
    for (const report::PageItem *it : items) {
        QVERIFY(!it->lines.isNull());
        QVERIFY2(r.document->fonts[it->font].size < 9, "the figure is set smaller to fit");
    }
    // Sharing is tested by comparing the pointers, both within a row and from one row to the next.
    // Plain and bold start from the same size and text, so the font has to count when a setting is
    // looked up.
    QVERIFY(items[0]->lines.set == items[1]->lines.set && items[0]->lines.set == items[4]->lines.set);
    QVERIFY(items[2]->lines.set == items[3]->lines.set && items[2]->lines.set == items[7]->lines.set);
    QVERIFY(items[0]->lines.set != items[2]->lines.set);
    // The place belongs to the item and not to the shared setting; otherwise the figures would be
    // drawn on top of each other.
    QVERIFY(items[0]->rect.left() != items[1]->rect.left() && items[0]->rect.top() != items[4]->rect.top());
    // Each drawn where its item stands, as a painter setting it afresh draws it.
    report::Document fresh = *r.document;
    for (report::PageItem &it : fresh.pages.front().items)
        it.lines = {};
    const auto painted = [](const report::Document &doc) {
        const double pxPerMm = 300 / 25.4;
        // Only the top 40 mm are painted, enough for two lines of 6 mm and much smaller at 300 dpi
        // than a whole page.
        QImage img(QSize(int(doc.pageSize.width() * pxPerMm), int(40 * pxPerMm)), QImage::Format_RGB32);
        img.fill(Qt::white);
        QPainter painter(&img);
        report::paintPage(painter, doc, 0, pxPerMm);
        painter.end();
        return img;
    };
    QVERIFY(painted(*r.document) == painted(fresh));
}

// A run keeps every page's items to its end: a page holds its items and no
// room the list grew ahead for more.
void TestReportEngine::pagesHoldOnlyTheirItems()
{
    report::Layout l;
    l.detail.height = 5;
    l.detail.controls.push_back(test::textControl(report::ControlKind::Field, QStringLiteral("A"), 10, 0, 30, 5, QStringLiteral("a")));
    l.detail.controls.push_back(test::textControl(report::ControlKind::Field, QStringLiteral("B"), 50, 0, 30, 5, QStringLiteral("b")));
    std::vector<QVariantList> values;
    // 200 lines of 5 mm make a metre of detail, so several pages are filled and the last one ends
    // wherever the rows do. It must be trimmed as well.
    for (int i = 0; i < 200; ++i)
        values.push_back({QStringLiteral("F%1").arg(i), QString::number(i * 1.25, 'f', 2)});
    report::MemoryRowSource rows({QStringLiteral("a"), QStringLiteral("b")}, values);
    const report::RunResult r = report::runReport(l, rows);
    QVERIFY(r.ok());
    QVERIFY(r.document->pageCount() > 3);
    for (int p = 0; p < r.document->pageCount(); ++p) {
        const auto &items = r.document->pages[size_t(p)].items;
        QVERIFY(!items.empty());
        // A list that doubles its room as it grows has space for 128 items once it passes 64, and
        // a long run would keep that surplus for each page.
        QVERIFY2(items.capacity() == items.size(), qPrintable(QStringLiteral("page %1: %2 items, room for %3")
                                                                   .arg(p + 1).arg(items.size()).arg(items.capacity())));
    }
}

// A setting keeps its lines' glyphs, not the layout that placed them: what
// it draws, whole or from a later line on, is what that layout draws, to
// the pixel, at any resolution; underlines and strike-outs included.
void TestReportEngine::keptSettingDrawsItsLayout_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("width");
    QTest::addColumn<bool>("wrap");
    QTest::addColumn<int>("align");
    QTest::addColumn<int>("decoration"); // 1 underline, 2 strike-out
    QTest::addColumn<int>("first");
    QTest::newRow("a figure, right") << "1,234,567.89" << 30.0 << false << int(Qt::AlignRight) << 0 << 0;
    QTest::newRow("a name, centred, underlined") << "上海远航国际贸易有限公司 O'Neil" << 60.0 << false << int(Qt::AlignHCenter) << 1
                                                 << 0;
    QTest::newRow("wrapped, mixed scripts")
        << "应收 CNY 12,345.60；应收 USD 1,603.30；应收 EUR 88.10；DOCUMENTATION AND CUSTOMS CLEARANCE FEE" << 40.0 << true
        << int(Qt::AlignLeft) << 0 << 0;
    QTest::newRow("wrapped, from its third line, struck out")
        << "SHANGHAI OCEANIC INTERNATIONAL FREIGHT FORWARDING CO., LIMITED ROOM 1203 NO. 88 EAST ZHONGSHAN ROAD" << 30.0
        << true << int(Qt::AlignLeft) << 2 << 2;
    // Justified lines are stretched to the box, so the setting must have kept the widened gaps as
    // well as the glyphs. Drawing starts at the second line here.
    QTest::newRow("justified lines") << "THE GOODS ARE RECEIVED IN APPARENT GOOD ORDER AND CONDITION 货物外表状况良好" << 45.0 << true
                                     << int(Qt::AlignJustify) << 0 << 1;
    QTest::newRow("own lines") << "第一行 LINE ONE\n第二行 LINE TWO\n第三行" << 50.0 << false << int(Qt::AlignRight) << 0 << 1;
}

void TestReportEngine::keptSettingDrawsItsLayout()
{
    QFETCH(QString, text);
    QFETCH(double, width);
    QFETCH(bool, wrap);
    QFETCH(int, align);
    QFETCH(int, decoration);
    QFETCH(int, first);
    report::ControlFont cf;
    cf.size = 9;
    cf.underline = decoration == 1;
    cf.strikeOut = decoration == 2;
    const QFont font = report::settingFont(cf, cf.size);
    const report::SetText::Ptr set = report::SetText::make(text, font, width, wrap, Qt::Alignment(align));
    // There must be a line left to draw from the chosen one on; a width or font change that gives
    // fewer lines fails here, not later as an empty picture.
    QVERIFY(set->lineCount() > first);
    const int count = set->lineCount() - first;

    // The layout the setting came from: the same lines at the same places.
    QImage device(1, 1, QImage::Format_Mono);
    // One pixel is enough: the image is there to lend its resolution to the layout, so glyphs are
    // measured as the setting measured them. The resolution is turned into dots per metre and
    // rounded.
    device.setDotsPerMeterX(int(report::kSettingDpi / 0.0254 + 0.5));
    device.setDotsPerMeterY(int(report::kSettingDpi / 0.0254 + 0.5));
    QString shown = text;
    // QTextLayout does not break at a newline but does at a line separator. One character replaces
    // one, so the line starts and lengths still point at the same places.
    shown.replace(QLatin1Char('\n'), QChar::LineSeparator);
    QTextLayout layout(shown, font, &device);
    QTextOption option(Qt::Alignment(align) & Qt::AlignHorizontal_Mask);
    option.setWrapMode(wrap ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    for (int i = 0; i < set->lineCount(); ++i) {
        QTextLine l = layout.createLine();
        QVERIFY(l.isValid());
        // Gives each line exactly the characters the setting gave it, so the reference cannot
        // choose breaks of its own. The width passed along is what right, centred and justified
        // lines are aligned to.
        l.setNumColumns(set->lineLength(i), width * report::kSettingPxPerMm);
        l.setPosition(QPointF(0, set->lineTop(i) * report::kSettingPxPerMm));
        QCOMPARE(l.textStart(), set->lineStart(i));
    }
    layout.endLayout();

    for (const double dpi : {96.0, 300.0, 600.0}) {
        const double pxPerMm = dpi / 25.4;
        const QPointF at(3.3, 2.1);
        // Paints on white with some millimetres to spare around the text, because it is drawn away
        // from the corner and anything cut off at the edge would not be compared.
        const auto image = [&](const auto &paint) {
            QImage img(QSize(int((width + 8) * pxPerMm), int((set->height() + 6) * pxPerMm)), QImage::Format_RGB32);
            img.fill(Qt::white);
            QPainter p(&img);
            p.setPen(Qt::black);
            paint(p);
            p.end();
            return img;
        };
        const QImage kept = image([&](QPainter &p) { set->drawLines(p, at, pxPerMm, first, count); });
        const QImage laid = image([&](QPainter &p) {
            // Moved first and scaled after, so the offset is in target pixels and only the text is
            // scaled from the setting's resolution to the target's.
            p.translate(at * pxPerMm);
            p.scale(pxPerMm / report::kSettingPxPerMm, pxPerMm / report::kSettingPxPerMm);
            // The first line drawn has to stand at the given point, as it does on a page that goes
            // on with a cut text, so its own height in the layout is taken off each line.
            const double shift = layout.lineAt(first).y();
            for (int i = first; i < set->lineCount(); ++i)
                layout.lineAt(i).draw(&p, QPointF(0, -shift));
        });
        // Two blank images would be equal too, so the kept drawing is first compared with an empty
        // one.
        QVERIFY2(kept != image([](QPainter &) {}), "something is drawn");
        QVERIFY2(kept == laid, qPrintable(QStringLiteral("at %1 dpi").arg(dpi)));
    }
}

// The include after this brings in the code moc makes for the class. It is needed because a class
// with Q_OBJECT is declared in a source file and not in a header.
VT_TEST_MAIN(TestReportEngine)
#include "tst_reportengine.moc"
