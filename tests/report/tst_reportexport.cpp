// The exports of a run, each read back: a two-page report holding Chinese
// text, an ampersand and "<script>" written as TIFF, PDF, HTML, text, RTF
// and Excel under exactly the name given.
#include "tests/support/TestMain.h"
#include "tests/support/PdfCheck.h"
#include "ReportFixtures.h"
#include "platform/office/XlsxReader.h"
#include "platform/report/Exporters.h"
#include "platform/report/ReportRunner.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <QtTest>
#include <tiffio.h>

using namespace vt;

namespace {

// Runs a small layout through the report runner, exports the resulting document in six formats and
// reads the files back with a reader that fits the format. initTestCase() builds the document
// once; formats() and missingFolder() both export it and share one table of formats. tiffPages(),
// rtfPlainText(), pdfText() and readUtf8() turn a written file into something that can be
// compared. textGrid() and groupedMoneyStaysGrouped() build documents of their own. The constants
// below go in as row values and are looked for again in the outputs that carry text.
const QString kScript = QStringLiteral("<script>alert(1)</script>");
const QString kAmpersand = QStringLiteral("Smith & Sons");
const QString kChinese = QStringLiteral("上海外运有限公司");

// A label in the page header, eight detail rows of 12 mm on a 80 mm page:
// two pages.
std::shared_ptr<report::Document> twoPageDocument()
{
    using report::ControlKind;
    report::Layout l;
    l.name = QStringLiteral("导出");
    l.page.height = 80;
    l.page.landscape = true;
    // The margins and the 10 mm page header leave 60 mm of the 80 mm page for rows, so five rows
    // of 12 mm go on page one and three on page two. Changing any of these heights changes the
    // page counts that formats() expects.
    l.page.top = l.page.bottom = 5;
    l.source = QStringLiteral("select 1");
    l.pageHeader.height = 10;
    l.pageHeader.controls.push_back(test::textControl(ControlKind::Label, QStringLiteral("Title"), 0, 0, 120, 8,
                                                      QStringLiteral("费用清单 FEE LIST No.2026")));
    l.detail.height = 12;
    l.detail.controls.push_back(test::textControl(ControlKind::Field, QStringLiteral("Name"), 0, 0, 90, 6, QStringLiteral("单位")));
    report::Control amount = test::textControl(ControlKind::Field, QStringLiteral("Amount"), 120, 0, 40, 6, QStringLiteral("金额"));
    // Gives the printed amounts their separator and two decimals: the row value 1234.5 prints as
    // 1,234.50.
    amount.format = QStringLiteral("#,##0.00");
    amount.align = Qt::AlignRight | Qt::AlignVCenter;
    l.detail.controls.push_back(amount);
    // A rule without text: its height is 0 and it stands 10 mm down the 12 mm row, below the two
    // fields.
    l.detail.controls.push_back(test::textControl(ControlKind::Line, QStringLiteral("Rule"), 0, 10, 160, 0, QString()));
    std::vector<QVariantList> rows;
    const QStringList names{kChinese, kAmpersand, kScript, QStringLiteral("宁波港"), QStringLiteral("B2"), QStringLiteral("B3"),
                            QStringLiteral("B4"), QStringLiteral("末行")};
    // Row i carries the amount 1234 + i with ".5" appended, so the rows run from 1234.5 to 1241.5.
    // The first and last of these are the amounts formats() looks for, and the last row falls on
    // page two.
    for (int i = 0; i < names.size(); ++i)
        rows.push_back({names[i], QStringLiteral("%1.5").arg(1234 + i)});
    // The column names have to be the field names the controls were given, and each row lists its
    // values in this order.
    report::MemoryRowSource source({QStringLiteral("单位"), QStringLiteral("金额")}, rows);
    report::RunResult r = report::runReport(l, source);
    // A failed run gives a null pointer, which initTestCase() turns into a test failure before any
    // page is counted.
    return r.ok() ? r.document : nullptr;
}

QString readUtf8(const QString &path)
{
    // A file that cannot be opened reads as empty text, so a later check that some text is present
    // fails.
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

using vt::test::pdfText;

int tiffPages(const QString &path, int *width)
{
    // Returns -1 when libtiff cannot open the file and leaves *width untouched, which is why the
    // caller sets it first.
    TIFF *t = TIFFOpen(QFile::encodeName(path).constData(), "r");
    if (!t)
        return -1;
    // libtiff writes this tag through a pointer to a 32-bit unsigned value, so the variable must
    // have exactly that type. The width read is that of the first page, the current directory
    // after opening.
    uint32_t w = 0;
    TIFFGetField(t, TIFFTAG_IMAGEWIDTH, &w);
    *width = int(w);
    // A TIFF page is one directory. The count needs the open handle, so it is taken before the
    // close.
    const int n = TIFFNumberOfDirectories(t);
    TIFFClose(t);
    return n;
}

// The text of an RTF file: groups that are destinations (font and colour
// tables) skipped, \uN read as characters, \par and \line as line ends and
// \page as a form feed.
QString rtfPlainText(const QByteArray &rtf, int *pageBreaks)
{
    QString out;
    *pageBreaks = 0;
    struct Group {
        // True inside a font or colour table, where text and control words are dropped.
        bool skip;
    };
    // The bottom entry stands for the text outside any group. It is not popped even by a surplus
    // closing brace, so stack.back() is valid throughout.
    std::vector<Group> stack{{false}};
    int skipNext = 0;
    for (qsizetype i = 0; i < rtf.size(); ++i) {
        const char c = rtf[i];
        if (c == '{') {
            // A nested group starts with its parent's state, so the single font entries inside a
            // font table are skipped along with the table.
            stack.push_back({stack.back().skip});
        } else if (c == '}') {
            if (stack.size() > 1)
                stack.pop_back();
        } else if (c == '\\') {
            const char n = i + 1 < rtf.size() ? rtf[i + 1] : 0;
            // An escaped backslash or brace is text. Both characters are consumed here; otherwise
            // the loop would meet the brace again and take it for the start or end of a group.
            if (n == '\\' || n == '{' || n == '}') {
                if (!stack.back().skip)
                    out += QLatin1Char(n);
                ++i;
                continue;
            }
            qsizetype j = i + 1;
            while (j < rtf.size() && std::isalpha(uchar(rtf[j])))
                ++j;
            const QByteArray word = rtf.mid(i + 1, j - i - 1);
            qsizetype k = j;
            if (k < rtf.size() && (rtf[k] == '-' || std::isdigit(uchar(rtf[k])))) {
                ++k;
                while (k < rtf.size() && std::isdigit(uchar(rtf[k])))
                    ++k;
            }
            // Without digits the slice is empty and converts to 0, which does no harm for words
            // such as \par.
            const int number = rtf.mid(j, k - j).toInt();
            // One space after a control word ends the word and is not text; a second space would
            // be.
            if (k < rtf.size() && rtf[k] == ' ')
                ++k;
            // One short of the next unread character, because the loop's own increment follows.
            i = k - 1;
            // Marks the innermost open group, so the effect ends with that group's closing brace.
            if (word == "fonttbl" || word == "colortbl")
                stack.back().skip = true;
            if (stack.back().skip)
                continue;
            if (word == "u") {
                // RTF writes UTF-16 units as signed 16-bit numbers, so units from 0x8000 up arrive
                // negative. 费 is U+8D39, or 36153, written as -29383; the two casts turn it back
                // into 36153.
                out += QChar(ushort(short(number)));
                // One fallback character is expected after each escape, for readers without
                // Unicode. It must not appear in the text as well.
                skipNext = 1;
            } else if (word == "par" || word == "line") {
                out += QLatin1Char('\n');
            } else if (word == "page") {
                out += QLatin1Char('\f');
                ++*pageBreaks;
            }
        } else if (c != '\n' && c != '\r') {
            // Raw line ends do not get here: in RTF they are not text, and they must not use up
            // the pending fallback character either.
            if (skipNext > 0) {
                --skipNext;
                continue;
            }
            if (!stack.back().skip)
                out += QLatin1Char(c);
        }
    }
    return out;
}

} // namespace

class TestReportExport : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void formats_data();
    void formats();
    void missingFolder_data();
    void missingFolder();
    void textGrid();
    void groupedMoneyStaysGrouped_data();
    void groupedMoneyStaysGrouped();

private:
    // Built once in initTestCase() and then only exported, so no test row depends on another.
    std::shared_ptr<report::Document> m_doc;
};

void TestReportExport::initTestCase()
{
    m_doc = twoPageDocument();
    QVERIFY(m_doc);
    // The page counts in formats() rest on this, so a layout that breaks differently stops the run
    // here.
    QCOMPARE(m_doc->pageCount(), 2);
}

void TestReportExport::formats_data()
{
    // The format travels as an int and is cast back in the tests, so the enum needs no metatype
    // registration.
    QTest::addColumn<int>("format");
    QTest::addColumn<QString>("name");
    // The names have no extension, an unusual one or Chinese characters, to show that the exporter
    // appends or replaces nothing.
    QTest::newRow("TIFF") << int(report::ExportFormat::Tiff) << "pages";
    QTest::newRow("PDF") << int(report::ExportFormat::Pdf) << "bill";
    QTest::newRow("HTML") << int(report::ExportFormat::Html) << "bill.htm";
    QTest::newRow("text") << int(report::ExportFormat::Text) << "bill.data";
    QTest::newRow("RTF") << int(report::ExportFormat::Rtf) << "清单";
    QTest::newRow("Excel") << int(report::ExportFormat::Excel) << "bill.xls";
}

void TestReportExport::formats()
{
    QFETCH(int, format);
    QFETCH(QString, name);
    QTemporaryDir dir;
    const QString path = dir.filePath(name);
    report::ExportError error;
    QVERIFY2(report::exportDocument(*m_doc, report::ExportFormat(format), path, &error), qPrintable(error.description));
    // Exactly the name given, nothing beside it.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{name});
    // The amounts of the first and last rows and the last name are among these, so both pages have
    // to be complete.
    const QStringList expected{kChinese, kAmpersand, kScript, QStringLiteral("费用清单 FEE LIST No.2026"), QStringLiteral("1,234.50"),
                               QStringLiteral("1,241.50"), QStringLiteral("末行")};
    switch (report::ExportFormat(format)) {
    case report::ExportFormat::Tiff: {
        int width = 0;
        QCOMPARE(tiffPages(path, &width), 2);
        // 210 / 25.4 * 200 is 1653.5, rounded to 1654 pixels.
        QCOMPARE(width, qRound(210 / 25.4 * 200)); // A4 at 200 dpi
        break;
    }
    case report::ExportFormat::Pdf: {
        const QString text = pdfText(path);
        for (const QString &t : expected)
            QVERIFY2(text.contains(t), qPrintable(t + QStringLiteral(" missing in:\n") + text));
        // pdfText() gives one form feed for each page, whereas in the text export below it stands
        // between pages and two pages have one.
        QCOMPARE(text.count(QLatin1Char('\f')), 2);
        break;
    }
    case report::ExportFormat::Html: {
        const QString html = readUtf8(path);
        // Checked on the raw source, because the XML reader below turns the escaped form back into
        // "<script>".
        QVERIFY(!html.contains(kScript));
        QVERIFY(html.contains(QStringLiteral("&lt;script&gt;")));
        // Reading the page as XML makes an unclosed tag or a bare ampersand an error.
        QXmlStreamReader xml(html);
        QStringList texts;
        int pages = 0, scripts = 0;
        while (!xml.atEnd()) {
            if (xml.readNext() != QXmlStreamReader::StartElement)
                continue;
            const QString cls = xml.attributes().value(QStringLiteral("class")).toString();
            if (xml.name() == QLatin1String("script"))
                ++scripts;
            if (cls == QLatin1String("page"))
                ++pages;
            else if (cls.startsWith(QLatin1String("t ")))
                texts << xml.readElementText();
        }
        // The loop also ends when the reader meets an error, so only this check tells a complete
        // read from one cut short.
        QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
        QCOMPARE(scripts, 0);
        QCOMPARE(pages, 2);
        for (const QString &t : expected)
            QVERIFY2(texts.contains(t), qPrintable(t + QStringLiteral(" missing in: ") + texts.join(u'|')));
        break;
    }
    case report::ExportFormat::Text: {
        const QString text = readUtf8(path);
        const QStringList pages = text.split(QLatin1Char('\f'));
        QCOMPARE(pages.size(), 2);
        QVERIFY(pages[0].contains(kChinese) && pages[0].contains(kScript));
        QVERIFY(pages[1].contains(QStringLiteral("末行")));
        for (const QString &t : expected)
            QVERIFY2(text.contains(t), qPrintable(t));
        // The amount stands right of the name on its line.
        const QStringList lines = pages[0].split(QLatin1Char('\n'));
        const auto line = std::find_if(lines.begin(), lines.end(), [](const QString &l) { return l.contains(kAmpersand); });
        QVERIFY(line != lines.end());
        // 1,235.50 belongs to the second row, the one with the ampersand. A missing amount gives
        // -1 and fails the comparison too.
        QVERIFY2(line->indexOf(QStringLiteral("1,235.50")) > line->indexOf(kAmpersand), qPrintable(*line));
        break;
    }
    case report::ExportFormat::Rtf: {
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray rtf = f.readAll();
        QVERIFY(rtf.startsWith("{\\rtf1"));
        for (char c : rtf)
            QVERIFY(uchar(c) < 0x80); // CJK only as \u escapes
        int breaks = 0;
        const QString text = rtfPlainText(rtf, &breaks);
        // One \page stands between the two pages and none after the last.
        QCOMPARE(breaks, 1);
        for (const QString &t : expected)
            QVERIFY2(text.contains(t), qPrintable(t + QStringLiteral(" missing in:\n") + text));
        break;
    }
    case report::ExportFormat::Excel: {
        QList<office::XlsxSheet> sheets;
        QString why;
        QVERIFY2(office::readXlsx(path, sheets, &why), qPrintable(why));
        QCOMPARE(sheets.size(), 1);
        QStringList texts;
        int numbers = 0;
        bool amountIsNumber = false;
        for (auto it = sheets[0].cells.cbegin(); it != sheets[0].cells.cend(); ++it) {
            texts << it->text;
            if (!it->isText) {
                ++numbers;
                // The cell holds the plain value, 1234.5 and not the printed 1,234.50, which is
                // why the printed amounts are not looked for below.
                amountIsNumber = amountIsNumber || it->text == QLatin1String("1234.5");
            }
        }
        for (const QString &t : {kChinese, kAmpersand, kScript, QStringLiteral("费用清单 FEE LIST No.2026"), QStringLiteral("末行")})
            QVERIFY2(texts.contains(t), qPrintable(t + QStringLiteral(" missing in: ") + texts.join(u'|')));
        // One number for each of the eight detail rows; the names and the title must be text
        // cells.
        QCOMPARE(numbers, 8);
        QVERIFY(amountIsNumber);
        break;
    }
    }
}

void TestReportExport::missingFolder_data()
{
    // The same formats serve here; the name column is left unused.
    formats_data();
}

void TestReportExport::missingFolder()
{
    QFETCH(int, format);
    QTemporaryDir dir;
    // No part of this folder path exists, and the export has to fail and not create it.
    const QString path = dir.filePath(QStringLiteral("no/such/folder/x"));
    report::ExportError error;
    QVERIFY(!report::exportDocument(*m_doc, report::ExportFormat(format), path, &error));
    QCOMPARE(error.number, 75);
    QVERIFY2(error.description.contains(QStringLiteral("no/such/folder")), qPrintable(error.description));
    QVERIFY(!QFileInfo::exists(path));
}

void TestReportExport::textGrid()
{
    // Texts that would cover each other stand side by side; a wide
    // character takes two columns.
    report::Document doc;
    doc.pages.resize(1);
    // Every item is 40 mm wide, so the three on the first line overlap one another on paper.
    const auto text = [&doc](double x, double y, const QString &t) {
        report::PageItem it;
        it.kind = report::PageItem::Text;
        it.rect = QRectF(x, y, 40, 4);
        it.text = t;
        doc.pages[0].items.push_back(it);
    };
    text(0, 0, QStringLiteral("中文"));
    text(2, 0, QStringLiteral("ABC"));
    text(20, 0, QStringLiteral("X"));
    text(0, 9, QStringLiteral("third"));
    // 中文 fills columns 0 to 3. ABC, due at 2 mm, moves behind it and one space to column 5, and X
    // at 20 mm stands in column 10. The item 9 mm down comes two lines below, which leaves an
    // empty line.
    QCOMPARE(report::documentAsText(doc), QStringLiteral("中文 ABC  X\n\nthird"));
}

void TestReportExport::groupedMoneyStaysGrouped_data()
{
    QTest::addColumn<bool>("list");
    QTest::newRow("a list") << true;
    QTest::newRow("a free page") << false;
}

// Amounts printed by a grouped pattern go to the workbook grouped, a small
// one (no separator printed) and the total as well as the large ones: the
// EUR row reads as the USD row does.
void TestReportExport::groupedMoneyStaysGrouped()
{
    QFETCH(bool, list);
    using report::ControlKind;
    report::Layout l;
    l.name = QStringLiteral("金额");
    l.source = QStringLiteral("select 1");
    l.pageHeader.height = 8;
    l.pageHeader.controls.push_back(test::textControl(ControlKind::Label, QStringLiteral("HC"), 0, 0, 30, 6, QStringLiteral("币种")));
    l.pageHeader.controls.push_back(test::textControl(ControlKind::Label, QStringLiteral("HA"), 40, 0, 40, 6, QStringLiteral("金额")));
    l.detail.height = 8;
    l.detail.controls.push_back(test::textControl(ControlKind::Field, QStringLiteral("Curr"), 0, 0, 30, 6, QStringLiteral("币种")));
    // On the free page the amount sits 1 mm lower than the currency beside it. That alone makes
    // the document no longer tabular, as checked after the run.
    report::Control amount = test::textControl(ControlKind::Field, QStringLiteral("Amount"), 40, list ? 0 : 1, 40, 6,
                                               QStringLiteral("金额"));
    amount.format = QStringLiteral("#,##0.00");
    l.detail.controls.push_back(amount);
    // A copy of the detail field, so the total has the same column, source field and pattern; only
    // the name and the summing differ.
    report::Control total = amount;
    total.name = QStringLiteral("Total");
    total.summary = report::SummaryKind::Sum;
    l.reportFooter.height = 8;
    l.reportFooter.controls.push_back(total);
    report::MemoryRowSource source({QStringLiteral("币种"), QStringLiteral("金额")},
                                   {{QStringLiteral("USD"), QStringLiteral("1250.55")},
                                    {QStringLiteral("EUR"), QStringLiteral("980.5")},
                                    {QStringLiteral("CNY"), QStringLiteral("-12.3")}});
    const report::RunResult r = report::runReport(l, source);
    QVERIFY(r.ok());
    QCOMPARE(r.document->tabular, list);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("金额.xlsx"));
    report::ExportError error;
    QVERIFY2(report::exportDocument(*r.document, report::ExportFormat::Excel, path, &error), qPrintable(error.description));
    QList<office::XlsxSheet> sheets;
    QString why;
    QVERIFY2(office::readXlsx(path, sheets, &why), qPrintable(why));
    QStringList numbers;
    for (auto it = sheets[0].cells.cbegin(); it != sheets[0].cells.cend(); ++it)
        if (!it->isText) {
            numbers << it->text;
            QVERIFY2(it->numberFormat == QLatin1String("#,##0.00"), qPrintable(it->text + QStringLiteral(": ") + it->numberFormat));
        }
    numbers.sort();
    // The sort compares text, so 980.5 comes after 2218.75. The total is 1250.55 + 980.5 - 12.3 =
    // 2218.75.
    QCOMPARE(numbers, (QStringList{QStringLiteral("-12.3"), QStringLiteral("1250.55"), QStringLiteral("2218.75"),
                                   QStringLiteral("980.5")}));
}

VT_TEST_MAIN(TestReportExport)
#include "tst_reportexport.moc"
