// Every shipped print template printed with the demo data and the keys its
// window sends, and read back from the PDF: a page is made and holds every
// item, the text comes back whole, and each document's lines add up to its
// printed total and to the figure the database holds.
#include "tests/support/TestMain.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/PdfCheck.h"
#include "tests/support/PrintCheck.h"
#include "tests/support/PrinterCheck.h"
#include "tests/support/TestDatabase.h"
#include "client/billparts/BillPrint.h"
#include "client/core/AmountWords.h"
#include "client/core/Session.h"
#include "db/SchemaUpdater.h"
#include "designer/StampelState.h"
#include "designer/arPreview.h"
#include "designer/frmDYMBXZ_2.h"
#include "designer/modBegin.h"
#include "platform/decimal/Decimal.h"
#include "platform/localstore/ServerLinkFile.h"
#include "platform/report/LayoutXml.h"
#include "platform/report/PagePainter.h"
#include "platform/report/ReportViewer.h"
#include "platform/report/RowSource.h"

#include <QDirIterator>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTextLayout>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QtTest>

using namespace vt;

namespace {

// The templates are read from a folder named Print beside the test program, so the shipped set has
// to be there before the test starts. Each layout name in the tests is a path relative to this
// folder.
QString printRoot()
{
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("Print"));
}

using test::shippedLayouts;
using test::statisticsKeys;

// Thousands commas are removed before parsing, so "1,245.00" and "1245.00" give the same value. A
// text that is no number gives the default Decimal instead of an error, so a caller that needs a
// figure to be present has to check the text itself first.
Decimal amount(const QString &text)
{
    QString t = text;
    t.remove(u',');
    return Decimal::parse(t).value_or(Decimal());
}

// Most comparisons of figures go through this two-decimal text, so values that differ only in the
// number of stored decimals compare as equal, and a failure message shows the figures as they look
// on paper.
QString cents(const Decimal &d)
{
    return d.toString(2);
}

// The page size pdfinfo reads from the file, in points.
QSizeF pdfPageSize(const QString &pdf)
{
    // The size comes from the external pdfinfo program, which must be installed and on the path.
    // It reads the written file, so it is independent of what the report engine believes the page
    // to be.
    QProcess p;
    p.start(QStringLiteral("pdfinfo"), {pdf});
    // A program that cannot be started or runs over 30 seconds ends here as well. The default
    // QSizeF returned is invalid, and everyTemplatePrints turns that into its own failure message.
    if (!p.waitForFinished(30000))
        return {};
    // A line such as "Page size: 595.28 x 841.89 pts" gives the width 595.28 and the height
    // 841.89. Text after "pts", such as a paper name, is ignored.
    const QRegularExpression size(QStringLiteral("Page size:\\s+([\\d.]+) x ([\\d.]+) pts"));
    const auto m = size.match(QString::fromUtf8(p.readAllStandardOutput()));
    return m.hasMatch() ? QSizeF(m.captured(1).toDouble(), m.captured(2).toDouble()) : QSizeF();
}

// The items of a document that stand outside the layout's printable page.
QStringList itemsOffThePage(const report::Document &doc, const report::PageSetup &page)
{
    QStringList out;
    // The page setup and the items share one millimetre system that starts at the corner of the
    // sheet, so the printable area begins at the left and top margins and not at zero.
    const QRectF printable(page.left, page.top, page.printableWidth(), page.printableHeight());
    // The area is widened by 0.05 mm on each side, so an item that ends exactly on a margin is not
    // reported because of floating-point rounding.
    const QRectF grown = printable.adjusted(-0.05, -0.05, 0.05, 0.05);
    for (int i = 0; i < doc.pageCount(); ++i)
        for (const report::PageItem &it : doc.pages[size_t(i)].items) {
            // A line lies flat: its rectangle may be empty.
            const QRectF r = it.rect.normalized();
            // QRectF::contains answers false for a rectangle without width or height wherever it
            // lies, so a ruled line would always be reported. Testing two opposite corners as
            // points works for flat and full rectangles alike, because the edges count as inside.
            if (!grown.contains(r.topLeft()) || !grown.contains(r.bottomRight()))
                out << QStringLiteral("page %1: %2 at %3,%4 %5x%6 mm")
                           .arg(i + 1)
                           .arg(it.kind == report::PageItem::Text ? doc.itemText(it) : QStringLiteral("(graphic)"))
                           .arg(r.x(), 0, 'f', 1)
                           .arg(r.y(), 0, 'f', 1)
                           .arg(r.width(), 0, 'f', 1)
                           .arg(r.height(), 0, 'f', 1);
        }
    return out;
}

// What one print left behind. An empty error means that a document with at least one page was made
// and written to the PDF; text and pdfPage are read from the file afterwards and are checked
// separately by the tests.
struct Printed {
    report::Layout layout;
    // Shared ownership keeps the pages readable after printLayout has closed the viewer, which the
    // tests rely on when they go through the items.
    std::shared_ptr<const report::Document> doc;
    QString text; // pdftotext -layout
    QSizeF pdfPage;
    QString error;
};

// What the print program's preview makes of a layout for a request's keys,
// written to a PDF and read back.
Printed printLayout(const QString &file, const QString &keys, const QString &pdf)
{
    Printed out;
    const QString path = QDir(printRoot()).filePath(file);
    // The layout is loaded here in addition to the preview's own loading, so the tests can compare
    // the printed pages with the page setup, bands and controls the file asks for.
    if (!report::loadLayoutFile(path, &out.layout, &out.error))
        return out;
    // The keys reach the preview through the designer's shared state and not as an argument of
    // load(), so they have to be set before it is loaded and shown. They stay there until the next
    // print sets its own.
    designer::editState().requestKeys = keys;
    // The preview is deleted here only when load() fails, because show() has not been reached
    // then. Once show() has returned a viewer, each way out of the function closes that viewer
    // instead.
    auto *preview = new designer::arPreview;
    if (!preview->load(path, &out.error)) {
        delete preview;
        return out;
    }
    report::ReportViewer *viewer = preview->show();
    // The pages are taken while the viewer is still open; the shared pointer then keeps them
    // beyond its closing.
    out.doc = preview->pages();
    // A missing document and one without pages are treated alike, so a template that loads but
    // prints nothing fails with "no page" and does not go on to write an empty PDF.
    if (!out.doc || out.doc->pageCount() == 0) {
        out.error = QStringLiteral("no page");
        viewer->close();
        return out;
    }
    if (!report::writePdf(*out.doc, pdf, file, &out.error)) {
        viewer->close();
        return out;
    }
    viewer->close();
    out.text = test::pdfText(pdf);
    out.pdfPage = pdfPageSize(pdf);
    return out;
}

// With VT_SCREENSHOT_DIR set, the first pages of a print as PNGs named
// after the test row, for a person to look at.
void saveShots(const QString &pdf, int pages)
{
    if (!qEnvironmentVariableIsSet("VT_SCREENSHOT_DIR"))
        return;
    // The row's name holds the layout's path, and a slash in it would be taken for a folder.
    // "Templet/35.rpx × 1 line" becomes "Templet_35.rpx___1_line". The name is cut to 60
    // characters before the replacement.
    const QString name = QString::fromUtf8(QTest::currentDataTag()).left(60).replace(QRegularExpression(QStringLiteral("[ /×(),]")),
                                                                                      QStringLiteral("_"));
    // The option -l names the last page to draw, so a shorter document simply gives fewer
    // pictures. The path passed last is only a stem: pdftoppm adds the page number and the .png
    // ending itself.
    QProcess::execute(QStringLiteral("pdftoppm"), {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("70"), QStringLiteral("-l"),
                                                   QString::number(pages), pdf,
                                                   QDir(qEnvironmentVariable("VT_SCREENSHOT_DIR")).filePath(name)});
}

// Operation sheets: every fee line, per receivable or payable and currency,
// adds up to the printed subtotal, whose capitals follow it; the subtotals
// are the stored fees' (each rounded to cents, then added).
QString sheetAddsUp(const QString &text, const QMap<QString, Decimal> &stored)
{
    // A fee line begins with the direction and ends with a currency code and an amount of two
    // decimals, for example "应收 FN00001 费用 CNY 1,100.01". Captures 1 and 2 form the key and
    // capture 3 is the amount.
    static const QRegularExpression line(QStringLiteral("^\\s*(应收|应付)\\s.*\\s([A-Z]{3})\\s+(-?[\\d,]+\\.\\d\\d)\\s*$"));
    // Unlike the fee pattern this one is not tied to the start or end of the line, so a subtotal
    // is also found when the layout prints other text beside it.
    static const QRegularExpression subtotal(QStringLiteral("(应收|应付) ([A-Z]{3}) 合计：\\s*(-?[\\d,]+\\.\\d\\d)"));
    static const QRegularExpression capitals(QStringLiteral("大写（(应收|应付) ([A-Z]{3})）：\\s*(\\S+)"));
    // All three maps use the key form "应收 CNY", direction, one blank, currency. storedFees builds
    // its keys in the same form in SQL, and the comparison fails if the two ever differ.
    QMap<QString, Decimal> lines, printed;
    QMap<QString, QString> words;
    for (const QString &l : text.split(u'\n')) {
        // The two footer patterns are tried before the general fee pattern, so a line that could
        // fit more than one is taken as a subtotal or as capitals and is not added to the fee
        // lines. Subtotals with the same key are added up.
        if (const auto m = subtotal.match(l); m.hasMatch())
            printed[m.captured(1) + u' ' + m.captured(2)] += amount(m.captured(3));
        else if (const auto c = capitals.match(l); c.hasMatch())
            words[c.captured(1) + u' ' + c.captured(2)] = c.captured(3);
        else if (const auto d = line.match(l); d.hasMatch())
            lines[d.captured(1) + u' ' + d.captured(2)] += amount(d.captured(3));
    }
    // Without this check a sheet whose lines could not be read, for a job without stored fees,
    // would compare empty maps and pass.
    if (lines.isEmpty())
        return QStringLiteral("no fee line read");
    QStringList wrong;
    // The chain reports the first fault per key: the subtotal is missing, then one of the three
    // figures differs, then the capitals differ. With stored fees of 100.00 and 200.00 in CNY the
    // lines must add up to 300.00, the subtotal must read 300.00, and the capitals must be those
    // of "300.00".
    for (auto it = stored.begin(); it != stored.end(); ++it) {
        const QString k = it.key();
        if (!printed.contains(k))
            wrong << k + QStringLiteral(" has no subtotal");
        else if (lines.value(k) != printed.value(k) || printed.value(k) != it.value())
            wrong << QStringLiteral("%1: lines %2, printed %3, stored %4")
                         .arg(k, cents(lines.value(k)), cents(printed.value(k)), cents(it.value()));
        else if (words.value(k) != core::AmountToChineseCapital(cents(it.value())))
            wrong << QStringLiteral("%1: capitals %2").arg(k, words.value(k));
    }
    // The loop above walks only the stored keys. A subtotal printed for a direction or currency
    // that has no stored fee is noticed here by the number of keys.
    if (printed.size() != stored.size())
        wrong << QStringLiteral("%1 subtotals printed, %2 stored").arg(printed.size()).arg(stored.size());
    return wrong.join(u'\n');
}


// ---- every layout at every length ----------------------------------------

// What a print is made long with, as the windows let a clerk make it.
enum class Variant { Lines, LongTexts, LongNames, Repeated, Voided, Demo };

// One way of making a document long. The name goes into the test row's name. lines counts fees,
// prices, files, bills or cargo lines, depending on the kind; the 60 goods lines and 8 party lines
// of LongTexts are fixed in makeDoc, so that entry still has 25 fees.
struct Length {
    const char *name;
    Variant variant;
    int lines;
};

// The position of an entry is handed to makeDoc as its index and becomes part of the tags and
// document numbers. voidableCategoriesOfferTheMark starts its own indexes at 60 in the same
// database, so this table has to stay shorter than that.
const Length kLengths[] = {
    {"1 line", Variant::Lines, 1},
    {"25 lines", Variant::Lines, 25},
    {"60 lines", Variant::Lines, 60},
    {"300 lines", Variant::Lines, 300},
    {"60-line goods, 8-line parties", Variant::LongTexts, 25},
    {"80-character fee names", Variant::LongNames, 25},
    {"repeated fee names and currencies", Variant::Repeated, 40},
    {"voided", Variant::Voided, 25},
};

// The documents a layout prints, each made at length by its own fixture.
enum class Kind {
    // The order matters: makeDoc picks a tag letter by the position of the kind, and the test rows
    // carry the kind as a number. A new kind needs a letter at the matching place of that string.
    Invoice, Note, Bill, Statement, SeaJob, AirJob, SeaBill, AirBill, ShipCard, Manifest, Statistics,
    AirQuote, SeaQuote, FileList, LoadPlan, Demo
};

// Which document each shipped layout prints; a layout missing here fails
// the test under its own name.
const QMap<QString, Kind> &kindOfLayout()
{
    // Statistics layouts are left out on purpose, since everyLayoutAtLength_data recognises them
    // by their folder. A starting layout under Templet/ is mapped to the same kind as the layouts
    // of the window that prints it.
    static const QMap<QString, Kind> kinds = {
        {QStringLiteral("发票/发票.rpx"), Kind::Invoice},
        {QStringLiteral("发票/国内发票清单.rpx"), Kind::Invoice},
        {QStringLiteral("发票/国外帐单.rpx"), Kind::Note},
        {QStringLiteral("帐单/帐单.rpx"), Kind::Bill},
        {QStringLiteral("Templet/35.rpx"), Kind::Bill},
        {QStringLiteral("对帐单/对帐单.rpx"), Kind::Statement},
        {QStringLiteral("海运/海运委托单/海运委托单.rpx"), Kind::SeaJob},
        {QStringLiteral("空运/业务帐单/业务帐单.rpx"), Kind::SeaJob},
        {QStringLiteral("Templet/2002.rpx"), Kind::SeaJob},
        {QStringLiteral("Templet/1060.rpx"), Kind::SeaJob},
        {QStringLiteral("空运委托/空运委托单/空运委托单.rpx"), Kind::AirJob},
        {QStringLiteral("空运/空运操作单/空运操作单.rpx"), Kind::AirJob},
        {QStringLiteral("Templet/1030.rpx"), Kind::AirJob},
        {QStringLiteral("Templet/1505.rpx"), Kind::AirJob},
        {QStringLiteral("海运/海运提单/海运提单.rpx"), Kind::SeaBill},
        {QStringLiteral("海运/提单加长/提单加长.rpx"), Kind::SeaBill},
        {QStringLiteral("Templet/2001.rpx"), Kind::SeaBill},
        {QStringLiteral("Templet/2003.rpx"), Kind::SeaBill},
        {QStringLiteral("海运/提单加长/船卡.rpx"), Kind::ShipCard},
        {QStringLiteral("空运/空运提单/空运提单.rpx"), Kind::AirBill},
        {QStringLiteral("Templet/1050.rpx"), Kind::AirBill},
        {QStringLiteral("空运/舱单/舱单.rpx"), Kind::Manifest},
        {QStringLiteral("Templet/1055.rpx"), Kind::Manifest},
        {QStringLiteral("空运/报价单/报价单.rpx"), Kind::AirQuote},
        {QStringLiteral("空运/报价横表/报价横表.rpx"), Kind::AirQuote},
        {QStringLiteral("海运/海运报价单/海运报价单.rpx"), Kind::SeaQuote},
        {QStringLiteral("Templet/1003.rpx"), Kind::AirQuote},
        {QStringLiteral("Templet/1005.rpx"), Kind::AirQuote},
        {QStringLiteral("Templet/2040.rpx"), Kind::SeaQuote},
        {QStringLiteral("单证/业务文件清单/业务文件清单.rpx"), Kind::FileList},
        {QStringLiteral("海运/集装箱装箱单/集装箱装箱单.rpx"), Kind::LoadPlan},
        {QStringLiteral("Templet/2020.rpx"), Kind::LoadPlan},
    };
    return kinds;
}

// Tells which variants make sense for a document, so that everyLayoutAtLength_data creates no row
// for a length that makeDoc would not turn into different data.
bool lengthApplies(Kind kind, Variant v)
{
    // The switch has no default branch, so a compiler can warn when a new kind is added and not
    // decided here.
    switch (kind) {
    case Kind::Invoice:
    case Kind::Note:
    case Kind::Bill:
    // These documents are made of fee lines. makeDoc gives them no goods or party texts, so
    // LongTexts would only repeat the 25-line print.
    case Kind::Statement: return v != Variant::Demo && v != Variant::LongTexts;
    case Kind::SeaJob:
    // makeDoc writes no void mark on a job, so a voided row would wait for a 作废 that nothing in
    // the data asks for.
    case Kind::AirJob: return v != Variant::Demo && v != Variant::Voided;
    case Kind::SeaBill:
    case Kind::AirBill:
    // On these papers the lines are those of the goods text, not fees, so long or repeated fee
    // names would change nothing on them.
    case Kind::ShipCard: return v == Variant::Lines || v == Variant::LongTexts;
    case Kind::Manifest: return v == Variant::Lines || v == Variant::LongTexts;
    case Kind::Statistics: return v == Variant::Lines;
    // A quotation's price lines; it is voided as a whole.
    case Kind::AirQuote:
    case Kind::SeaQuote: return v != Variant::Demo && v != Variant::LongTexts;
    // A list of the documents ticked: nothing on it is voided.
    case Kind::FileList: return v == Variant::Lines || v == Variant::LongNames || v == Variant::Repeated;
    // Cargo lines: long goods names and lists of bills, or the same goods on each.
    case Kind::LoadPlan: return v == Variant::Lines || v == Variant::LongNames || v == Variant::Repeated;
    case Kind::Demo: return v == Variant::Demo;
    }
    // Reached only by a number that is no member of the enum, since each member returns inside the
    // switch.
    return false;
}

// The faults each length shows on a layout, as a clerk reported them.
QString faultShown(const QString &file, Variant v, int lines)
{
    // The text goes only into the name of the test row, and no check depends on it. The first rule
    // that fits wins, so a narrow rule has to stand above the general rule that would also fit.
    const bool invoice = file == QStringLiteral("发票/发票.rpx"), note = file == QStringLiteral("发票/国外帐单.rpx");
    if (invoice && v == Variant::Lines && lines > 24)
        return QStringLiteral("invoice form beyond 24 fees");
    if (note && v == Variant::Lines && lines > 50)
        return QStringLiteral("debit note beyond 50 lines");
    // Has to come before the general rule for long names further down, which would otherwise give
    // the two invoice forms its own text.
    if ((invoice || note) && v == Variant::LongNames)
        return QStringLiteral("a wrapped fee name keeps its own amount");
    if (file == QStringLiteral("发票/国内发票清单.rpx") && v == Variant::Repeated)
        return QStringLiteral("same fee name and currency matched by fee number");
    // The start of the path is compared here, not any part of it: 空运/业务帐单/业务帐单.rpx also contains
    // 帐单/ but prints a job.
    if (v == Variant::Voided && (file.startsWith(QStringLiteral("帐单/")) || file.startsWith(QStringLiteral("对帐单/"))))
        return QStringLiteral("a voided document marked 作废");
    if (v == Variant::Voided && file.contains(QStringLiteral("报价")))
        return QStringLiteral("a voided quotation marked 作废");
    if (file == QStringLiteral("空运/业务帐单/业务帐单.rpx") && v == Variant::Lines && lines > 1)
        return QStringLiteral("half-cent fees totalled by the cents rule");
    if (file.contains(QStringLiteral("汇总表/客户业务量利润统计表")))
        return QStringLiteral("jobs counted once");
    // The ship card lies in the folder 提单加长, so its path contains 提单 as well. It has to be asked
    // for before the rule for bills, or it would get their text.
    if (v == Variant::LongTexts && file.contains(QStringLiteral("船卡")))
        return QStringLiteral("boxes that cut text");
    if (v == Variant::LongTexts && (file.contains(QStringLiteral("提单")) || file.contains(QStringLiteral("舱单"))))
        return QStringLiteral("a long goods text on its pages, party boxes whole");
    // The document list has no amounts, so it gets a text of its own before the general rule that
    // also speaks of amounts.
    if (v == Variant::LongNames && file.contains(QStringLiteral("业务文件清单")))
        return QStringLiteral("long names not cut at the column");
    if (v == Variant::LongNames)
        return QStringLiteral("long names and 1e12 amounts not cut at the column");
    if ((invoice || note) && v == Variant::Lines && lines == 1)
        return QStringLiteral("quantities as written");
    // The same order as for the long texts: the ship card's path also fits the rule for 提单 below.
    if (file.contains(QStringLiteral("船卡")) && v == Variant::Lines && lines > 1)
        return QStringLiteral("boxes that cut text");
    if ((file.contains(QStringLiteral("提单")) || file.contains(QStringLiteral("舱单"))) && v == Variant::Lines && lines > 1)
        return QStringLiteral("the package unit the job holds");
    return {};
}

// A length in the words of the document it makes long.
QString lengthName(Kind kind, const Length &len)
{
    // Both quotation kinds share their wording. What makeDoc makes long in them are names and
    // prices, while the general names in kLengths speak of fees.
    const bool quotation = kind == Kind::AirQuote || kind == Kind::SeaQuote;
    if (len.variant == Variant::LongNames && quotation)
        return QStringLiteral("80-character names, a price of a trillion");
    if (len.variant == Variant::LongNames && kind == Kind::FileList)
        return QStringLiteral("80-character names");
    if (len.variant == Variant::Repeated && quotation)
        return QStringLiteral("%1 lines of one carrier at one price").arg(len.lines);
    if (len.variant == Variant::Repeated && kind == Kind::FileList)
        return QStringLiteral("%1 documents of one job").arg(len.lines);
    if (len.variant == Variant::LongNames && kind == Kind::LoadPlan)
        return QStringLiteral("80-character goods, lists of bills");
    if (len.variant == Variant::Repeated && kind == Kind::LoadPlan)
        return QStringLiteral("%1 lines of one goods").arg(len.lines);
    // Pairs without wording of their own keep the general name. It becomes part of the row's name,
    // so two lengths of the same kind must not end up with the same text.
    return QString::fromUtf8(len.name);
}

// A document made at length: the keys its window sends, the texts each
// printed once (lines and goods), and the texts that stand on several.
struct MadeDoc {
    // Left empty for documents that are rewritten in place, for statistics and for the demo.
    // everyLayoutAtLength then takes the period or the entry in windowKeys.
    QString keys;
    // Texts that must and must not stand on the paper.
    QStringList present, absent;
    // Each text has to be found exactly once in the whole paper. For documents with fee lines the
    // size of this list is also the expected number of detail lines, so adding a text there that
    // is no line would break that count.
    QStringList once;
    // Maps a text shared by several lines to the exact number of times it must be printed. The
    // first value is added to the size of once when the expected number of detail lines is worked
    // out.
    QMap<QString, int> counted;
    // Blocks of lines printed whole or not at all (a layout may leave a party out).
    QList<QStringList> wholeOrNone;
    // When set, 作废 must stand on each page, and the comparison of lines, total and stored figure
    // is left out.
    bool voided = false;
    // An empty statement means that the total is read by adding up the job's stored receivable
    // fees.
    QString storedSql; // the stored total, with keys' first value bound
    bool oneCurrency = true;
    // Prices in each currency, where each price carries its own.
    QMap<QString, int> priceCurrencies;
    // Texts said once at the start, never again on later pages.
    QStringList atMostOnce;
    QString error;
};

// The position i counts from zero and the number in the tag from one, filled to four digits:
// tagOf("FK0", 0) gives "FK00001". The fixed width keeps one tag from being part of another in the
// same document, which the exact counts rely on; it holds up to 9999 lines.
QString tagOf(const QString &prefix, int i)
{
    return prefix + QStringLiteral("%1").arg(i + 1, 4, 10, QLatin1Char('0'));
}

// The fees of a made document: a tag in each name so each line is found once.
struct FeeSpec {
    // The sum is kept as text with its half cents and goes into JSON as a string, so it reaches
    // the database without passing through binary floating point.
    QString id, name, curr, sum;
};

// Builds the fees that makeDoc both stores and expects on paper. The same prefix, variant and
// count give the same list, so the numbers written to the database and the texts looked for come
// from one source.
QList<FeeSpec> feeSpecs(const QString &prefix, Variant v, int n)
{
    QList<FeeSpec> out;
    for (int i = 0; i < n; ++i) {
        FeeSpec f;
        // The fee number does not hold the tag: a line is found by its name.
        f.id = QStringLiteral("FD%1N%2").arg(prefix).arg(i + 1, 4, 10, QLatin1Char('0'));
        f.curr = QStringLiteral("CNY");
        // Half a cent on each: the printed lines are cents, the total must be theirs.
        f.sum = QStringLiteral("%1.%2").arg(100 + i).arg(i % 2 == 0 ? QStringLiteral("0050") : QStringLiteral("2500"));
        switch (v) {
        // The tag stands in front and the name is cut at 80 characters behind it, so the cut takes
        // off only filler and the line can still be found by its tag.
        case Variant::LongNames: {
            const QString filler = QStringLiteral(" DOCUMENTATION FEE FOR BILL OF LADING ISSUANCE AND TERMINAL HANDLING CHARGE EXTRA");
            f.name = (tagOf(QStringLiteral("F") + prefix, i) + filler).left(80);
            // And a figure as wide as money gets.
            if (i == 0)
                f.sum = QStringLiteral("1000000000000.0050");
            break;
        }
        // These fees carry no tag, so makeDoc counts the shared name instead. The sums differ from
        // line to line, 1.01 in CNY, 2.02 in USD, 3.03 in CNY, so an amount matched to the wrong
        // fee of the same name changes the converted total.
        case Variant::Repeated:
            f.name = QStringLiteral("文件费");
            f.curr = i % 2 == 0 ? QStringLiteral("CNY") : QStringLiteral("USD");
            f.sum = QStringLiteral("%1").arg(1.01 * (i + 1), 0, 'f', 2);
            break;
        default: f.name = tagOf(QStringLiteral("F") + prefix, i) + QStringLiteral(" 费用"); break;
        }
        out << f;
    }
    return out;
}

// All rows travel as one compact JSON text in a single bound value, which copyRows takes apart
// again inside the database.
QString jsonText(const QJsonArray &rows)
{
    return QString::fromUtf8(QJsonDocument(rows).toJson(QJsonDocument::Compact));
}

// Every line of a multi-line stored block with CR LF after it, as the invoice window writes it.
QString blockText(const QStringList &lines)
{
    QString out;
    for (const QString &l : lines)
        out += l + QStringLiteral("\r\n");
    return out;
}

// Gives the same tags in the same order as feeSpecs and linesText put at the start of their lines,
// so expectation and data cannot drift apart.
QStringList tagged(const QString &prefix, int n)
{
    QStringList out;
    for (int i = 0; i < n; ++i)
        out << tagOf(prefix, i);
    return out;
}

// A text of n lines, each starting with its tag.
QString linesText(const QString &prefix, int n, const QString &words)
{
    // The lines are joined by a single line feed with none after the last, unlike the blocks of
    // blockText, where each line ends in CR LF.
    QStringList lines;
    for (int i = 0; i < n; ++i)
        lines << tagOf(prefix, i) + u' ' + words;
    return lines.join(u'\n');
}



// The texts a control printed, in order: the detail's for each record, or
// the report footer's.
QStringList printedColumn(const report::Document &doc, const report::Layout &l, const QString &field, bool detail)
{
    // Only one band of the layout is searched: the detail band for values printed per record, the
    // report footer for totals.
    const report::Section &s = detail ? l.detail : l.reportFooter;
    QStringList out;
    for (const report::Control &c : s.controls) {
        // The figure itself, not its words.
        if (c.dataField != field || !c.converter.isEmpty())
            continue;
        // Printed items are matched to the control by their left edge, which is the margin plus
        // the control's own offset, to within 0.01 mm. Another control of the same kind of band
        // with the same left edge would be read as well.
        const double left = l.page.left + c.rect.left();
        // Items printed for a record have a record number above zero, so the flag detail decides
        // between lines and totals. Items of the page header and page footer are left out, because
        // they could share the same left edge.
        for (const report::Page &page : doc.pages)
            for (const report::PageItem &it : page.items)
                if (it.kind == report::PageItem::Text && qAbs(it.rect.left() - left) < 0.01 && (it.record > 0) == detail
                    && !(it.flags & (report::PageItem::PageHeaderBand | report::PageItem::PageFooterBand)))
                    out << doc.itemText(it);
    }
    return out;
}

// Counts without overlap, as the search goes on behind each match: "aa" is found once in "aaa".
// The needle must not be empty, since the search moves forward by its length.
int occurrences(const QString &haystack, const QString &needle)
{
    int n = 0;
    for (qsizetype at = haystack.indexOf(needle); at >= 0; at = haystack.indexOf(needle, at + needle.size()))
        ++n;
    return n;
}

// Line breaks and form feeds count as blanks here, so a text wrapped over two lines or carried
// over to the next page is still found in one piece. Both sides of a comparison have to be
// stripped.
QString blankless(QString t)
{
    return t.remove(QRegularExpression(QStringLiteral("\\s")));
}

} // namespace

// Qt Test runs initTestCase first and then the slots in the order they are declared, feeding each
// test from its _data function where there is one. All tests share one demo database, and
// documents made by one test are still there for the next, so expected totals are read from the
// database and not written down as constants.
class TestPrintTemplates : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void everyLayoutInsideItsPage();
    void statisticsTotalsCountTheJobs();
    void everyTemplatePrints_data();
    void everyTemplatePrints();
    void billsPrintWhatTheirWindowsHold();
    void invoiceRemarkBesideItsFee();
    void longRemarkLineAcrossTheRow();
    void everyLayoutAtLength_data();
    void everyLayoutAtLength();
    void voidableCategoriesOfferTheMark();
    void everyOfferedCategoryHasALayout();
    void templatesFollowTheirCategory();

private:
    QMap<QString, Decimal> storedFees(const QString &key);
    // Like sheetAddsUp and jobCountWrong, returns an empty text when the figures agree and
    // otherwise a text that says what differs.
    QString profitWrong(const QString &file, const QString &text);
    QString jobCountWrong(const QString &file, const Printed &p);
    bool copyRows(const QString &table, const QString &where, const QVariantList &whereValues, const QJsonArray &rows,
                  QString *error);
    // Invoice 9001 copied under aid with one printed block of fee names,
    // sums and remarks, a line each.
    bool copyInvoiceBlock(const QString &aid, const QStringList &names, const QStringList &sums,
                          const QStringList &remarks, QString *error);
    bool addFees(const QString &job, const QList<FeeSpec> &fees, const QString &invoiceId, QString *error,
                 const QJsonObject &party = {});
    Decimal converted(const FeeSpec &f) const;
    MadeDoc makeDoc(Kind kind, const Length &len, int index);
    static QMap<QString, QString> windowKeys();
    // The tests' own connection, used to make documents and to read the expected figures. The
    // designer opens its own one in initTestCase.
    db::Connection m_db;
    // Cleared before each print, so the check after it speaks of that print alone. A message shown
    // while printing fails the test even when a page was made.
    test::MessageRecorder m_messages;
    // Holds the PDFs. The file names are used again by the next row, so each print replaces the
    // last one, and the folder is removed together with the test object.
    QTemporaryDir m_dir;
};

void TestPrintTemplates::initTestCase()
{
    // A control can name a converter for its value, so the converters are registered before the
    // first layout is loaded and printed.
    designer::RegisterReportConverters();
    // An empty server name in the result means that no test database is available, and the check
    // below stops the whole test there.
    const db::ConnectionParams params = test::freshDemoDatabase();
    QVERIFY(!params.server.isEmpty());
    QVERIFY(m_db.open(params));
    QString why;
    // The designer's connection is opened from the server link file, so the file must hold the
    // test database's parameters before OpenServerConnection is called. Without this step the
    // prints and m_db could look at different databases.
    QVERIFY2(localstore::ServerLinkFile().write({params.login, params.password, params.server, params.database}, &why),
             qPrintable(why));
    core::editLogin().userName = QStringLiteral("系统管理员");
    designer::editState().serverLinkPath = localstore::ServerLinkFile::defaultPath();
    QVERIFY2(designer::OpenServerConnection(), qPrintable(m_messages.texts().join(u'\n')));
    QVERIFY(m_dir.isValid());
}

// The fees of a job, or of a consolidation's member jobs, per receivable or
// payable and currency: each rounded to cents, then added.
QMap<QString, Decimal> TestPrintTemplates::storedFees(const QString &key)
{
    // The key may be a job number or a consolidation number: the second half of the condition
    // takes in the fees of each job that bus_pb lists under it. A job's own number simply finds no
    // members there.
    QMap<QString, Decimal> out;
    auto rs = m_db.query(QStringLiteral(
                             "SELECT CASE WHEN e.binorout = 0 THEN '应收' ELSE '应付' END || ' ' || e.expensecurrid, "
                             "sum(round(e.expensesum, 2))::text FROM bus_expense e WHERE e.bdelflag = 0 AND "
                             "(e.consigncode = ? OR e.consigncode IN (SELECT opercode FROM bus_pb WHERE mawbno = ?)) "
                             "GROUP BY 1"),
                         {key, key});
    // A query that fails leaves the map empty. sheetAddsUp then reports printed subtotals with
    // nothing stored behind them, so the failure does not go by unseen.
    if (rs)
        for (rs->moveFirst(); !rs->eof(); rs->moveNext())
            out.insert(rs->value(0).toString(), amount(rs->value(1).toString()));
    return out;
}

// The designer's page-width warning over every shipped layout: no control
// beyond the printable width, no band taller than the page holds.
void TestPrintTemplates::everyLayoutInsideItsPage()
{
    const QStringList files = shippedLayouts();
    // Guards against a missing or half-copied template folder, where the loop below would find
    // little to complain about and pass.
    QVERIFY(files.size() >= 40);
    QStringList off;
    for (const QString &f : files) {
        report::Layout l;
        QString why;
        QVERIFY2(report::loadLayoutFile(QDir(printRoot()).filePath(f), &l, &why), qPrintable(why));
        // Each entry names one control or band that does not fit. All layouts are gone through
        // before the test fails, so one run shows the complete list.
        for (const QString &ref : report::outsidePrintablePage(l))
            off << f + QStringLiteral(": ") + ref;
        // Orientation and sides mean one thing: a landscape page lies across.
        if (l.page.landscape != (l.page.pageWidth() > l.page.pageHeight()))
            off << f + QStringLiteral(": orientation");
    }
    QVERIFY2(off.isEmpty(), qPrintable(off.join(u'\n')));
}

// A statistics layout that totals its money in the report footer totals its
// job count (票数) there too, so the workbook's 合计 row is whole.
void TestPrintTemplates::statisticsTotalsCountTheJobs()
{
    QStringList lacking;
    for (const QString &f : shippedLayouts()) {
        if (!f.startsWith(QStringLiteral("统计报表/")))
            continue;
        report::Layout l;
        QString why;
        QVERIFY2(report::loadLayoutFile(QDir(printRoot()).filePath(f), &l, &why), qPrintable(why));
        // The flags are gathered over the whole layout: a 票数 column in any band, a sum of any
        // other field in the report footer, and a job total in that footer in one of its two
        // forms.
        bool countsJobs = false, totalsMoney = false, totalsJobs = false;
        for (const report::Section *sec : l.sections())
            for (const report::Control &c : sec->controls) {
                if (c.dataField == QStringLiteral("票数"))
                    countsJobs = true;
                // From here on only the report footer counts. Sums in group footers are subtotals
                // and do not make up the 合计 row of the whole list.
                if (sec->kind != report::SectionKind::ReportFooter)
                    continue;
                // Jobs counted once over the whole list, where a job stands on several lines.
                if (c.dataField == QStringLiteral("票数合计"))
                    totalsJobs = true;
                // Only a control that adds up its field counts as a total. A plain field in the
                // footer says nothing about money or jobs being totalled.
                if (c.summary != report::SummaryKind::Sum)
                    continue;
                (c.dataField == QStringLiteral("票数") ? totalsJobs : totalsMoney) = true;
            }
        // A layout without a job column, or one that totals no money, is left alone. One that
        // shows 票数 and sums an amount in its footer, but has no job total there, is reported.
        if (countsJobs && totalsMoney && !totalsJobs)
            lacking << f;
    }
    QVERIFY2(lacking.isEmpty(), qPrintable(lacking.join(u'\n')));
}

void TestPrintTemplates::everyTemplatePrints_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("keys");
    // "sheet", "list", "manifest" and "profit" each choose a branch at the end of
    // everyTemplatePrints; an empty text leaves the figures unchecked and tests only the page and
    // its texts.
    QTest::addColumn<QString>("adds"); // how its figures are checked
    QTest::addColumn<QStringList>("values");
    const QString period = statisticsKeys();
    // Which keys each window sends is the client's own routine where it has one.
    QString awbCategory, awbKeys, manifestCategory, manifestKeys;
    // The client's routine fills in the category and the keys, so the rows below print with what
    // the window would really send and follow any change made there.
    billparts::BillPrintRequest(QStringLiteral("FrmGuide"), QStringLiteral("00010055"), QString(),
                                QStringLiteral("HBAE26110004A"), QStringLiteral("AE26110004"), QStringLiteral("AE26110004"),
                                awbCategory, awbKeys);
    billparts::BillExtraPrintRequest(QStringLiteral("FrmGuide"), QStringLiteral("MBAE26110004"), QStringLiteral("AE26110004"),
                                     manifestCategory, manifestKeys);
    // Pins the category as well: keys built for another category would belong to another template,
    // and the rows below would test a pair that no window sends.
    QCOMPARE(awbCategory, QStringLiteral("1050"));
    QCOMPARE(manifestCategory, QStringLiteral("1055"));
    struct Row {
        const char *name;
        QString file, keys, adds;
        QStringList values;
    };
    // The order of the keys depends on the template: the sea bill of lading takes house bill, then
    // job, while the long bill and the ship card take job, then house bill. The checks for "sheet"
    // and "manifest" use the part before the first comma as the job or consolidation number.
    const QList<Row> rows = {
        {"quotation, landscape", "空运/报价单/报价单.rpx", "BJ25010001", "", {"BJ25010001", "1000KG+", "第 1 页"}},
        {"quotation cross-tab, landscape", "空运/报价横表/报价横表.rpx", "BJ25010001", "", {"BJ25010001"}},
        {"starting quotation", "Templet/1003.rpx", "BJ25010001", "", {}},
        {"starting cross-tab", "Templet/1005.rpx", "BJ25010001", "", {}},
        {"sea job sheet", "海运/海运委托单/海运委托单.rpx", "ME26110006", "sheet", {"ME26110006"}},
        {"air job sheet", "空运委托/空运委托单/空运委托单.rpx", "AE26110006", "sheet", {"AE26110006"}},
        {"air operation sheet", "空运/空运操作单/空运操作单.rpx", "AE26110006", "sheet", {"AE26110006"}},
        {"job's bill", "空运/业务帐单/业务帐单.rpx", "ME26110006", "", {"ME26110006"}},
        {"air waybill, second house bill", "空运/空运提单/空运提单.rpx", awbKeys, "", {"HBAE26110004A", "MBAE26110004"}},
        {"manifest", "空运/舱单/舱单.rpx", manifestKeys, "manifest", {"HBAE26110004", "HBAE26110004A"}},
        {"consolidation's operation sheet", "空运/空运操作单/空运操作单.rpx", "PB2611001", "sheet",
         {"PB2611001", "COSU6112345670", "HBME26110001, HBME26110002"}},
        {"consolidation's manifest", "空运/舱单/舱单.rpx", "PB2611001,COSU6112345670", "manifest",
         {"COSU6112345670", "HBME26110001", "HBME26110002"}},
        {"invoice form", "发票/发票.rpx", "9001", "", {"FP2611-0001"}},
        {"debit note", "发票/国外帐单.rpx", "9101", "", {"DN2611-0001"}},
        {"domestic invoice list", "发票/国内发票清单.rpx", "9001", "list", {"FP2611-0001"}},
        {"profit by party, detail", "统计报表/利润统计表/明细表/客户业务量利润统计表.rpx", period, "profit", {}},
        {"profit by party, summary", "统计报表/利润统计表/汇总表/客户业务量利润统计表.rpx", period, "profit", {}},
        {"profit by month", "统计报表/利润统计表/汇总表/月度业务量利润对比表.rpx", period, "profit", {}},
        {"finance by month", "统计报表/财务统计表/汇总表/月度业务量利润对比表.rpx", period, "profit", {}},
        {"ship card from the bill window", "海运/提单加长/船卡.rpx", "ME26110002,HBME26110002", "",
         {"ME26110002"}},
        {"long bill", "海运/提单加长/提单加长.rpx", "ME26110002,HBME26110002", "", {"HBME26110002"}},
        {"sea bill of lading", "海运/海运提单/海运提单.rpx", "HBME26110002,ME26110002", "", {"HBME26110002"}},
        {"sea quotation, landscape", "海运/海运报价单/海运报价单.rpx", "BJS0001", "", {"BJS0001", "嘉禾海运有限公司", "1,245.00", "第 1 页"}},
        {"settlement bill", "帐单/帐单.rpx", "ZD26120001,ME26110003", "", {"ZD26120001"}},
        {"statement", "对帐单/对帐单.rpx", "DZ26120001", "", {"DZ26120001"}},
        {"document list", "单证/业务文件清单/业务文件清单.rpx", "WJ26110001;WJ26110004", "", {"WJ26110001"}},
        {"load plan", "海运/集装箱装箱单/集装箱装箱单.rpx", "CL26110001", "",
         {"CSQU3054383", "SL20001", "ME26110001", "ME26110002", "GARMENTS", "2,520.00", "张师傅"}},
        {"starting load plan", "Templet/2020.rpx", "CL26110001", "", {"CSQU3054383"}},
    };
    // Remembers which layouts the table has covered, so the loop at the end adds rows only for the
    // rest.
    QSet<QString> covered;
    for (const Row &r : rows) {
        QTest::newRow(r.name) << r.file << r.keys << r.adds << r.values;
        covered << r.file;
    }
    // The rest with the keys of their category's window.
    const QMap<QString, QString> keysOf = {
        {"Templet/1030.rpx", "AE26110006"},  {"Templet/1050.rpx", awbKeys},       {"Templet/1055.rpx", manifestKeys},
        {"Templet/1060.rpx", "ME26110006"},  {"Templet/1505.rpx", "AE26110006"},  {"Templet/2001.rpx", "HBME26110002,ME26110002"},
        {"Templet/2002.rpx", "ME26110006"},  {"Templet/2003.rpx", "ME26110002,HBME26110002"},
        {"Templet/35.rpx", "ZD26120001,ME26110003"}, {"Templet/2040.rpx", "BJS0001"}};
    // Each shipped layout gets at least one row. A new template that nobody has entered above is
    // still printed, or fails for want of keys.
    for (const QString &f : shippedLayouts()) {
        if (covered.contains(f))
            continue;
        // Statistics all take the same period. Their totals are checked only where the path
        // contains 利润, because profitWrong expects receivable, payable and profit on the 合计 line.
        if (f.startsWith(QStringLiteral("统计报表/")))
            QTest::newRow(qPrintable(f)) << f << period << (f.contains(QStringLiteral("利润")) ? QStringLiteral("profit") : QString())
                                         << QStringList{};
        else
            QTest::newRow(qPrintable(f)) << f << keysOf.value(f, QStringLiteral("?")) << QString() << QStringList{};
    }
}

void TestPrintTemplates::everyTemplatePrints()
{
    QFETCH(QString, file);
    QFETCH(QString, keys);
    QFETCH(QString, adds);
    QFETCH(QStringList, values);
    // The question mark is what everyTemplatePrints_data enters for a layout without known keys.
    // The row fails under the layout's name instead of printing an empty document.
    QVERIFY2(keys != u"?", qPrintable(file + QStringLiteral(" has no keys in this test")));
    m_messages.clear();
    const QString pdf = m_dir.filePath(QStringLiteral("doc.pdf"));
    const Printed p = printLayout(file, keys, pdf);
    QVERIFY2(p.error.isEmpty(), qPrintable(p.error));
    // A message box that opened during the print counts as a fault even though pages were made.
    QVERIFY2(m_messages.isEmpty(), qPrintable(m_messages.texts().join(u'\n')));
    saveShots(pdf, 1);
    // The page: as the layout says, in the engine and in the file.
    QCOMPARE(p.doc->pageSize, QSizeF(p.layout.page.pageWidth(), p.layout.page.pageHeight()));
    // Has to come before the comparisons of width and height, which mean nothing when pdfinfo gave
    // no size.
    QVERIFY2(p.pdfPage.isValid(), "pdfinfo read no page size");
    QCOMPARE(p.pdfPage.width() > p.pdfPage.height(), p.layout.page.landscape);
    // Points are turned into millimetres and both sides rounded to whole ones: 595.28 points times
    // 25.4 / 72 is 210.0 mm, the width of an upright A4 sheet.
    QCOMPARE(qRound(p.pdfPage.width() * 25.4 / 72), qRound(p.layout.page.pageWidth()));
    const QStringList off = itemsOffThePage(*p.doc, p.layout.page);
    QVERIFY2(off.isEmpty(), qPrintable(off.join(u'\n')));
    // The text: whole, no character replaced.
    QVERIFY2(!p.text.startsWith(QLatin1String("pdftotext failed")), qPrintable(p.text));
    QVERIFY2(!p.text.contains(QChar(0xFFFD)), qPrintable(p.text));
    // pdftotext spaces CJK text as it likes: compared without blanks.
    const auto blankless = [](QString t) { return t.remove(QRegularExpression(QStringLiteral("\\s"))); };
    // Both the text and the value lose their blanks, so "第 1 页" is found however pdftotext spaced
    // its characters.
    for (const QString &v : values)
        QVERIFY2(blankless(p.text).contains(blankless(v)), qPrintable(v + QStringLiteral(" missing in:\n") + p.text));

    // The figures.
    if (adds == u"sheet") {
        // Only the part before the first comma names the job or consolidation whose fees are
        // stored.
        const QString wrong = sheetAddsUp(p.text, storedFees(keys.section(u',', 0, 0)));
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong + QStringLiteral("\nin:\n") + p.text));
    } else if (adds == u"list") {
        // Each fee in the invoice's currency; the lines add up to the total
        // the invoice holds.
        static const QRegularExpression line(QStringLiteral("^\\s*F[DZY]\\S+\\s.*\\s(-?[\\d,]+\\.\\d\\d)\\s+(-?[\\d,]+\\.\\d\\d)\\s*$"));
        // The greedy part in the middle lets other text stand between the caption and the amount.
        // The last currency code with an amount behind it on the line is the one that is read.
        static const QRegularExpression total(QStringLiteral("发票合计：.*\\b([A-Z]{3})\\s+(-?[\\d,]+\\.\\d\\d)"));
        Decimal sum;
        int lines = 0;
        QString printed;
        for (const QString &l : p.text.split(u'\n')) {
            // Each fee line ends in two amounts. The second capture, the last one on the line, is
            // the amount in the invoice's currency and the only one that may be added up.
            if (const auto m = line.match(l); m.hasMatch()) {
                sum += amount(m.captured(2));
                ++lines;
            } else if (const auto t = total.match(l); t.hasMatch())
                printed = t.captured(2);
        }
        // The number is compared as text because the keys travel as text. The result is trimmed
        // before amount() reads it, since parsing might otherwise fail and give the default value.
        const QString stored = m_db.scalar(QStringLiteral("SELECT hzje1 FROM bus_invoiceexpesnecal WHERE aid::text = ?"), {keys})
                                   .toString()
                                   .trimmed();
        QVERIFY2(lines > 0 && !printed.isEmpty(), qPrintable(p.text));
        // Two comparisons tie three figures together: the lines to the printed total, and the
        // printed total to the stored one. Comparing only the last two would miss a line left off
        // the paper.
        QCOMPARE(cents(sum), cents(amount(printed)));
        QCOMPARE(cents(amount(printed)), cents(amount(stored)));
    } else if (adds == u"manifest") {
        // A line per house bill; pieces and weight add up to the total line.
        static const QRegularExpression line(QStringLiteral("\\d{4}-\\d\\d-\\d\\d\\s+(\\d[\\d,.]*)\\s+(\\d[\\d,.]*)"));
        // The caption with its colon tells the total from the house bill lines, which are
        // recognised by a date followed by pieces and weight.
        static const QRegularExpression total(QStringLiteral("合计：\\s+(\\d[\\d,.]*)\\s+(\\d[\\d,.]*)"));
        Decimal pieces, weight;
        int lines = 0;
        QStringList printed;
        for (const QString &l : p.text.split(u'\n')) {
            // The total is tried first, and as it is assigned and not added, a later total line
            // replaces an earlier one.
            if (const auto t = total.match(l); t.hasMatch())
                printed = {t.captured(1), t.captured(2)};
            else if (const auto m = line.match(l); m.hasMatch()) {
                pieces += amount(m.captured(1));
                weight += amount(m.captured(2));
                ++lines;
            }
        }
        // Counts the bills the manifest has to list: not deleted and not of type 0, where an empty
        // type counts as 1 and an empty delete flag as 0. The number given may be that of a job or
        // of a consolidation, whose member jobs are looked up.
        const int houses = m_db.scalar(QStringLiteral(
                                           "SELECT count(*) FROM a_tdfyxx b WHERE coalesce(b.type1, 1) <> 0 AND coalesce(b.delflag, 0) = 0 "
                                           "AND (b.ywlsh = ? OR b.ywlsh IN (SELECT opercode FROM bus_pb WHERE mawbno = ?))"),
                                       {keys.section(u',', 0, 0), keys.section(u',', 0, 0)})
                               .toInt();
        // With a single house bill the total would equal the only line, and the sum below would
        // prove nothing.
        QVERIFY(houses > 1);
        QCOMPARE(lines, houses);
        // Has to be checked before the two elements are read. The list stays empty when no total
        // line was recognised.
        QCOMPARE(printed.size(), 2);
        QCOMPARE(cents(pieces), cents(amount(printed[0])));
        QCOMPARE(cents(weight), cents(amount(printed[1])));
    } else if (adds == u"profit") {
        const QString wrong = profitWrong(file, p.text);
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
    }
}

// The second house bill of an air job prints what its window holds, and the
// consolidation window's two papers print the consolidation's bills.
void TestPrintTemplates::billsPrintWhatTheirWindowsHold()
{
    struct Saved {
        QString table, key, bill;
        QVariantList values;
    };
    // The order of these five columns is shared by three places: the query in save, the SET list
    // in write, and the values typed in below. Changing one of them means changing all.
    const QString cols = QStringLiteral("fhrmc, fhrtd, shrmc, shrtd, td_tdhwms");
    // The values stay empty unless exactly one row matches, and the size check on them below then
    // stops the test before anything is overwritten.
    const auto save = [&](const QString &table, const QString &job, const QString &bill) {
        auto rs = m_db.query(QStringLiteral("SELECT %1 FROM %2 WHERE ywlsh = ? AND awbno = ?").arg(cols, table), {job, bill});
        Saved s{table, job, bill, {}};
        if (rs && rs->recordCount() == 1)
            for (int i = 0; i < 5; ++i)
                s.values << rs->value(i);
        return s;
    };
    // Job and bill number are added behind the five values, because the placeholders of the WHERE
    // clause stand after those of the SET list.
    const auto write = [&](const Saved &s) {
        QVariantList v = s.values;
        v << s.key << s.bill;
        return m_db.execute(QStringLiteral("UPDATE %1 SET fhrmc = ?, fhrtd = ?, shrmc = ?, shrtd = ?, td_tdhwms = ? "
                                           "WHERE ywlsh = ? AND awbno = ?")
                                .arg(s.table),
                            v);
    };
    // These are demo rows that other tests print too, so their contents are kept here and written
    // back at the end.
    const QList<Saved> before = {save(QStringLiteral("a_tdfyxx"), QStringLiteral("AE26110004"), QStringLiteral("HBAE26110004A")),
                                 save(QStringLiteral("a_tdfyxx"), QStringLiteral("ME26110002"), QStringLiteral("HBME26110002")),
                                 save(QStringLiteral("a_tdmblfyxx"), QStringLiteral("PB2611001"), QStringLiteral("COSU6112345670"))};
    for (const Saved &s : before)
        QVERIFY2(s.values.size() == 5, qPrintable(s.bill));
    // A failing QVERIFY returns from the function at once, so the rows are put back by a guard and
    // not by statements at the end. It is set up only after each saved row is known to be
    // complete, so it cannot write back half a row.
    auto restore = qScopeGuard([&] {
        for (const Saved &s : before)
            write(s);
    });
    // As typed in each bill's window.
    QList<Saved> typed = before;
    // In the order of cols: shipper's name and text, consignee's name and text, goods. The texts
    // begin with the name, and a second line carries the address that the waybill must show too.
    typed[0].values = {QStringLiteral("NORTHWIND EXPORT CO."), QStringLiteral("NORTHWIND EXPORT CO.\n7 HARBOUR ROAD, NINGBO"),
                       QStringLiteral("ALPINE IMPORTS AG"), QStringLiteral("ALPINE IMPORTS AG\nBAHNHOFSTRASSE 5, ZURICH"),
                       QStringLiteral("CERAMIC TILES 40 PALLETS")};
    typed[1].values = {QStringLiteral("EASTERN LOOM LTD"), QStringLiteral("EASTERN LOOM LTD\n3 MILL LANE, SUZHOU"),
                       QStringLiteral("BALTIC HOME OY"), QStringLiteral("BALTIC HOME OY\nSATAMAKATU 2, HELSINKI"),
                       QStringLiteral("WOOLLEN BLANKETS")};
    // The two longer party texts are left empty here, so the names expected on the consolidation's
    // sheet can only come from the name columns.
    typed[2].values = {QStringLiteral("GLOBAL CONSOL SHANGHAI"), QString(), QStringLiteral("GLOBAL CONSOL HAMBURG"), QString(),
                       QStringLiteral("CONSOLIDATED GARMENTS AND BLANKETS")};
    for (const Saved &s : typed)
        QVERIFY(write(s));

    // What one window sends and what its paper must show. absent lists words that would appear if
    // the paper took its texts from somewhere other than the bill typed in here.
    struct Paper {
        QString window, category, keys;
        QStringList values, absent;
    };
    QString c1, k1, c2, k2, c3, k3;
    QVERIFY(billparts::BillPrintRequest(QStringLiteral("FrmGuide"), QStringLiteral("00010055"), QString(),
                                        QStringLiteral("HBAE26110004A"), QStringLiteral("AE26110004"),
                                        QStringLiteral("AE26110004"), c1, k1));
    // The consolidation window: its code in the job box, its master bill shown.
    QVERIFY(billparts::BillPrintRequest(QStringLiteral("FrmManifest"), QStringLiteral("FrmPB"), QString(),
                                        QStringLiteral("COSU6112345670"), QString(), QStringLiteral("PB2611001"), c2, k2));
    QVERIFY(billparts::BillExtraPrintRequest(QStringLiteral("FrmManifest"), QStringLiteral("COSU6112345670"),
                                             QStringLiteral("PB2611001"), c3, k3));
    // Only the three categories expected from these windows have a layout here. If a routine
    // starts sending another one, the loop below fails and names it.
    const QMap<QString, QString> fileOf = {{QStringLiteral("1050"), QStringLiteral("空运/空运提单/空运提单.rpx")},
                                           {QStringLiteral("1030"), QStringLiteral("空运/空运操作单/空运操作单.rpx")},
                                           {QStringLiteral("1055"), QStringLiteral("空运/舱单/舱单.rpx")}};
    const QList<Paper> papers = {
        {QStringLiteral("air waybill"), c1, k1,
         {QStringLiteral("HBAE26110004A"), QStringLiteral("NORTHWIND EXPORT CO."), QStringLiteral("7 HARBOUR ROAD, NINGBO"),
          QStringLiteral("ALPINE IMPORTS AG"), QStringLiteral("CERAMIC TILES 40 PALLETS")},
         {QStringLiteral("上海远航国际贸易有限公司"), QStringLiteral("LADIES' COTTON")}},
        {QStringLiteral("consolidation's operation sheet"), c2, k2,
         {QStringLiteral("PB2611001"), QStringLiteral("COSU6112345670"), QStringLiteral("GLOBAL CONSOL SHANGHAI"),
          QStringLiteral("GLOBAL CONSOL HAMBURG"), QStringLiteral("CONSOLIDATED GARMENTS AND BLANKETS")},
         {}},
        {QStringLiteral("consolidation's manifest"), c3, k3,
         {QStringLiteral("COSU6112345670"), QStringLiteral("HBME26110002"), QStringLiteral("EASTERN LOOM LTD"),
          QStringLiteral("BALTIC HOME OY"), QStringLiteral("WOOLLEN BLANKETS"), QStringLiteral("HBME26110001")},
         {}},
    };
    for (const Paper &paper : papers) {
        QVERIFY2(fileOf.contains(paper.category), qPrintable(paper.window + QStringLiteral(" sends ") + paper.category));
        m_messages.clear();
        const Printed p = printLayout(fileOf.value(paper.category), paper.keys, m_dir.filePath(QStringLiteral("bill.pdf")));
        QVERIFY2(p.error.isEmpty(), qPrintable(paper.window + QStringLiteral(": ") + p.error));
        QVERIFY2(m_messages.isEmpty(), qPrintable(m_messages.texts().join(u'\n')));
        // simplified() turns line breaks and runs of blanks into single blanks, so a name can be
        // looked for as it was typed, with its inner blanks. The comparison is stricter than the
        // blank-free one used elsewhere.
        const QString flat = p.text.simplified();
        for (const QString &v : paper.values)
            QVERIFY2(flat.contains(v), qPrintable(paper.window + QStringLiteral(": ") + v + QStringLiteral(" missing in:\n") + p.text));
        for (const QString &v : paper.absent)
            QVERIFY2(!flat.contains(v), qPrintable(paper.window + QStringLiteral(": ") + v + QStringLiteral(" printed in:\n") + p.text));
    }
}


// The 合计 line: receivable, payable and profit, each fee in yuan rounded to
// cents and then added, in detail and summary alike.
QString TestPrintTemplates::profitWrong(const QString &file, const QString &text)
{
    // The database writes each figure in the form the layouts print, commas and two decimals
    // without leading blanks, so the comparison is one of texts. Each fee is multiplied by its
    // rate, rounded to cents and only then added. The period has to match the one statisticsKeys()
    // sends, and layouts with 部门 in their path cover sea export only.
    auto rs = m_db.query(QStringLiteral(
        "SELECT to_char(sum(round(e.expensesum * coalesce(e.rate, 1), 2)) FILTER (WHERE e.binorout = 0), 'FM999,999,999,999,999,990.00'), "
        "to_char(sum(round(e.expensesum * coalesce(e.rate, 1), 2)) FILTER (WHERE e.binorout = 1), 'FM999,999,999,999,999,990.00'), "
        "to_char(coalesce(sum(round(e.expensesum * coalesce(e.rate, 1), 2)) FILTER (WHERE e.binorout = 0), 0) - "
        "coalesce(sum(round(e.expensesum * coalesce(e.rate, 1), 2)) FILTER (WHERE e.binorout = 1), 0), 'FM999,999,999,999,999,990.00') "
        "FROM a_gzzb g JOIN a_wtjh2 j ON j.ywlsh = g.ywlsh JOIN bus_expense e ON e.consigncode = g.ywlsh AND e.bdelflag = 0 "
        "WHERE g.sc = 0 AND left(j.khrq::text, 10) BETWEEN '2000-01-01' AND '2099-12-31'%1")
                             .arg(file.contains(QStringLiteral("部门")) ? QStringLiteral(" AND g.ywlx = '海运出口'") : QString()));
    if (!rs || rs->recordCount() != 1)
        return QStringLiteral("no stored totals");
    // Receivable, payable and profit, in the order of the selected columns.
    const QStringList expected{rs->value(0).toString(), rs->value(1).toString(), rs->value(2).toString()};
    QString totals;
    // The loop does not stop at the first match, so the last line beginning with 合计 is used. That
    // is the total of the whole list when a report over several pages has earlier lines with the
    // same word.
    for (const QString &l : text.split(u'\n'))
        if (l.trimmed().startsWith(QStringLiteral("合计")))
            totals = l;
    if (totals.isEmpty())
        return QStringLiteral("no 合计 line in:\n") + text;
    QStringList wrong;
    // Each figure only has to stand somewhere on the line. This leaves room for layouts that put
    // other columns, such as the number of jobs, between the amounts.
    for (const QString &e : expected)
        if (!totals.contains(e))
            wrong << e + QStringLiteral(" not in ") + totals;
    return wrong.join(u'\n');
}

// A list by party counts a job under each of its parties; its total counts
// the period's jobs once.
QString TestPrintTemplates::jobCountWrong(const QString &file, const Printed &p)
{
    QStringList totals;
    // Looks for the job total in either form, a field 票数合计 that is already counted once, or a sum
    // over 票数. Its printed values are then read from the footer.
    for (const report::Control &c : p.layout.reportFooter.controls)
        if (c.dataField == QStringLiteral("票数合计") || (c.dataField == QStringLiteral("票数") && c.summary == report::SummaryKind::Sum))
            totals = printedColumn(*p.doc, p.layout, c.dataField, false);
    // A layout without a job total has nothing to check here, and the expected number below is
    // that of jobs with fees, which fits only the profit layouts.
    if (totals.isEmpty() || !file.contains(QStringLiteral("利润")))
        return {};
    // The joins and conditions are those of profitWrong, so the number covers the same jobs as the
    // amounts. A job with ten fees, or with fees for two parties, is counted once through
    // DISTINCT.
    const QString jobs = m_db.scalar(QStringLiteral(
                                         "SELECT count(DISTINCT g.ywlsh) FROM a_gzzb g JOIN a_wtjh2 j ON j.ywlsh = g.ywlsh "
                                         "JOIN bus_expense e ON e.consigncode = g.ywlsh AND e.bdelflag = 0 WHERE g.sc = 0 "
                                         "AND left(j.khrq::text, 10) BETWEEN '2000-01-01' AND '2099-12-31'%1")
                                         .arg(file.contains(QStringLiteral("部门")) ? QStringLiteral(" AND g.ywlx = '海运出口'") : QString()))
                             .toString();
    // The last value printed in the column is the final total. Commas are taken out so that
    // "1,024" equals the plain count from the database.
    return totals.last().remove(u',') == jobs ? QString()
                                                : QStringLiteral("%1 jobs in the total, %2 in the period").arg(totals.last(), jobs);
}

// Makes new rows from an existing one: the first row that where finds is turned into JSON, the
// object from rows is laid over it with its values winning, and the result is inserted, once per
// object. An object therefore names only the columns that change. Copying a job with just a new
// ywlsh gives the same job under another number. where has to match a row, as an empty match
// inserts nothing and still returns true.
bool TestPrintTemplates::copyRows(const QString &table, const QString &where, const QVariantList &whereValues,
                                  const QJsonArray &rows, QString *error)
{
    // The values for where come first and the JSON last, in the order their placeholders appear in
    // the statement below.
    QVariantList values = whereValues;
    values << jsonText(rows);
    // The columns written: not those the database works out itself.
    const QString columns = m_db.scalar(QStringLiteral("SELECT string_agg(quote_ident(column_name), ',' ORDER BY ordinal_position) "
                                                       "FROM information_schema.columns WHERE table_schema = 'public' "
                                                       "AND table_name = ? AND is_generated = 'NEVER'"),
                                        {table})
                                .toString();
    // The table and the condition become part of the statement's text, so callers pass fixed names
    // and conditions and leave all values to the placeholders. The column list is used both for
    // the INSERT and for the SELECT, which keeps the columns in step.
    if (m_db.execute(QStringLiteral("INSERT INTO %1 (%3) SELECT %3 FROM (SELECT (jsonb_populate_record(NULL::%1, to_jsonb(s) || j.value)).* "
                                    "FROM (SELECT * FROM %1 WHERE %2 LIMIT 1) s CROSS JOIN jsonb_array_elements(?::jsonb) j) r")
                         .arg(table, where, columns),
                     values))
        return true;
    *error = table + QStringLiteral(": ") + m_db.lastError().message + u' ' + m_db.lastError().serverText;
    return false;
}

// Fees on a job as the fee window keeps them, each with its tag in its name.
bool TestPrintTemplates::addFees(const QString &job, const QList<FeeSpec> &fees, const QString &invoiceId, QString *error,
                                 const QJsonObject &party)
{
    QJsonArray rows;
    // One row per fee, laid over a copied fee. An empty invoiceId makes a fee that is not
    // invoiced; otherwise the fee carries the invoice's number and counts as invoiced.
    for (const FeeSpec &f : fees) {
        // The rate is 1 for CNY and 7.1 for anything else. converted() works with the same figure,
        // so the two have to be changed together.
        QJsonObject row{{"expenseid", f.id}, {"consigncode", job}, {"expensetypeid", ""}, {"expensetypename", f.name},
                                {"expensecurrid", f.curr}, {"expensesum", f.sum}, {"amount", "1"}, {"unitprice", f.sum},
                                {"binorout", 0}, {"bdelflag", 0}, {"rate", f.curr == u"CNY" ? "1" : "7.1"},
                                {"invoicenumber", invoiceId}, {"binvoice", invoiceId.isEmpty() ? 0 : 1},
                                {"apportionamount", "0"}};
        // The party's columns are entered last and so replace a default of the same name. Without
        // them the fee keeps the party of the copied row.
        for (auto it = party.begin(); it != party.end(); ++it)
            row.insert(it.key(), it.value());
        rows.append(row);
    }
    // The demo fee that serves as the pattern. Columns not named in the object above come from it.
    return copyRows(QStringLiteral("bus_expense"), QStringLiteral("expenseid = ?"), {QStringLiteral("FDME261100022")}, rows, error);
}

// names, sums and remarks run side by side: line n of each block belongs to fee n, so the three
// lists need the same length. The invoice row is written first, and if that fails, the block is
// not tried and error keeps the first reason. aid must be a new number given as digits.
bool TestPrintTemplates::copyInvoiceBlock(const QString &aid, const QStringList &names, const QStringList &sums,
                                          const QStringList &remarks, QString *error)
{
    return copyRows(QStringLiteral("bus_invoice"), QStringLiteral("aid = ?"), {9001},
                    {QJsonObject{{"aid", aid.toLongLong()}, {"invoiceid", QStringLiteral("FPR-") + aid}, {"bcancel", "0"}}},
                    error)
        && copyRows(QStringLiteral("bus_invoiceexpesnecal"), QStringLiteral("aid = ?"), {9001},
                    {QJsonObject{{"aid", aid.toLongLong()}, {"invoiceid", QStringLiteral("FPR-") + aid},
                                 {"expensetypename", blockText(names)}, {"expensesum", blockText(sums)},
                                 {"printremark", blockText(remarks)}, {"delflag", 0}}},
                    error);
}

// Rounds to cents before the conversion and again after it, as the total is made of printed cents.
// 100.0050 in CNY gives 100.01; 2.02 in USD times 7.1 is 14.342 and gives 14.34.
Decimal TestPrintTemplates::converted(const FeeSpec &f) const
{
    const Decimal sum = amount(f.sum).round(2, RoundingMode::HalfAwayFromZero);
    return f.curr == u"CNY" ? sum : (sum * amount(QStringLiteral("7.1"))).round(2, RoundingMode::HalfAwayFromZero);
}

// Writes the rows of one document into the database and returns what its paper has to show. The
// index goes into numbers and tags, so the same kind and index must not be made twice unless the
// kind rewrites its rows in place. If a step fails, the function returns at once with error set,
// and rows written before it stay.
MadeDoc TestPrintTemplates::makeDoc(Kind kind, const Length &len, int index)
{
    MadeDoc d;
    // One letter by the position of the kind, then the index: a bill with index 3 gets "I3", and
    // its first fee carries the tag "FI30001". Documents of different kinds or indexes so have
    // different tags in the shared database.
    const QString prefix = QStringLiteral("KVILNBSTJAGCHMXD").mid(int(kind), 1) + QString::number(index);
    const QList<FeeSpec> fees = feeSpecs(prefix, len.variant, len.lines);
    d.voided = len.variant == Variant::Voided;
    const bool feeLines = kind == Kind::Invoice || kind == Kind::Note || kind == Kind::Bill || kind == Kind::Statement
                          || kind == Kind::SeaJob || kind == Kind::AirJob;
    // Documents without fee lines set their expectations in the switch below. Of the others, the
    // repeated variant shares one name that is counted, and the rest are looked for tag by tag.
    if (!feeLines)
        ;
    else if (len.variant == Variant::Repeated)
        d.counted.insert(QStringLiteral("文件费"), len.lines);
    else
        d.once << tagged(QStringLiteral("F") + prefix, int(fees.size()));
    Decimal total;
    for (const FeeSpec &f : fees) {
        // Fees are rounded one by one and then added. The sums 100.0050, 101.2500 and 102.0050
        // give 100.01 + 101.25 + 102.01 = 303.27, while adding first and rounding afterwards would
        // give 303.26. A single fee in another currency clears oneCurrency.
        total += converted(f);
        d.oneCurrency = d.oneCurrency && f.curr == u"CNY";
    }
    const QString goods = linesText(QStringLiteral("G") + prefix, 60, QStringLiteral("CARTONS OF COTTON GARMENTS"));
    // Eight lines under one of the letters S, C or N, so each party has its own tags and the
    // checks can tell which party's block was cut.
    const auto party = [&](const QString &p) { return linesText(p + prefix, 8, QStringLiteral("PARTY ADDRESS LINE")); };
    // Quotations and document lists: names as long as their windows take, or the same on every line.
    const bool longNames = len.variant == Variant::LongNames, repeated = len.variant == Variant::Repeated;
    // The filler alone is longer than 80 characters, so any name given here ends up exactly 80
    // long. In the other variants the name passes through unchanged.
    const auto named = [&](const QString &t) {
        return longNames ? (t + QStringLiteral(" INTERNATIONAL FREIGHT SHIPPING AND LOGISTICS COMPANY LIMITED OF THE PORT OF SHANGHAI"))
                               .left(80)
                         : t;
    };
    // A quotation's price lines: a tagged destination each, a price of a trillion among the long names.
    const QString trillion = QStringLiteral("1000000000000");
    // Sets the expectations common to both quotation kinds. It replaces the list once, so it must
    // be called before anything else is added to it.
    const auto quotationMade = [&](const QString &number) {
        d.keys = number;
        d.once = tagged(QStringLiteral("P") + prefix, len.lines);
        if (longNames)
            d.present << QStringLiteral("1,000,000,000,000.00");
    };
    QString *e = &d.error;
    switch (kind) {
    case Kind::Invoice:
    case Kind::Note: {
        const int source = kind == Kind::Invoice ? 9001 : 9101;
        // Invoice numbers begin at 20000 and debit notes at 20100, so an index has to stay below
        // 100. The remark tests use 29901 and 29902, well away from both.
        const QString aid = QString::number(20000 + int(kind) * 100 + index);
        const QString invoiceId = QStringLiteral("FPT-") + aid;
        // Six lists that run side by side and become text blocks in one row. Line n of each
        // belongs to fee n, so each fee has to add one entry to all of them.
        QStringList names, prices, qty, curr, sums, conv;
        for (const FeeSpec &f : fees) {
            names << f.name;
            prices << cents(amount(f.sum));
            qty << QStringLiteral("1.0000");
            curr << f.curr;
            sums << cents(amount(f.sum));
            conv << cents(converted(f));
        }
        // The fees and the invoice row come before the links and the block, and the chain stops at
        // the first failure with its reason in error. A voided invoice differs only by bcancel.
        if (!addFees(QStringLiteral("ME26110002"), fees, invoiceId, e)
            || !copyRows(QStringLiteral("bus_invoice"), QStringLiteral("aid = ?"), {source},
                         {QJsonObject{{"aid", aid.toLongLong()}, {"invoiceid", invoiceId}, {"bcancel", d.voided ? "1" : "0"},
                                      {"invoiceamount", cents(total)}}},
                         e))
            return d;
        // One link per fee ties it to the invoice by number, separately from the text block. Fees
        // with the same name and currency can be told apart only through it.
        QJsonArray links;
        for (const FeeSpec &f : fees)
            links.append(QJsonObject{{"aid", aid.toLongLong()}, {"expenseid", f.id}, {"invoiceid", invoiceId}, {"delflag", 0}});
        // The block row holds what is printed: the lines as texts, the total in hzje1 and its
        // capitals in hzje. Both come from the same total that the printed lines have to add up
        // to.
        if (!copyRows(QStringLiteral("bus_invoiceexpense"), QStringLiteral("aid = ?"), {source}, links, e)
            || !copyRows(QStringLiteral("bus_invoiceexpesnecal"), QStringLiteral("aid = ?"), {source},
                         {QJsonObject{{"aid", aid.toLongLong()}, {"invoiceid", invoiceId}, {"expensetypename", blockText(names)},
                                      {"price", blockText(prices)}, {"amount", blockText(qty)}, {"expensecurr", blockText(curr)},
                                      {"expensesum", blockText(sums)}, {"calamount", blockText(conv)}, {"hzje1", cents(total)},
                                      {"hzcurr1", "CNY"}, {"hzje", core::AmountToChineseCapital(cents(total))},
                                      {"delflag", 0}}},
                         e))
            return d;
        d.keys = aid;
        // Every line is converted to the total's currency: the lines add up whatever their own.
        d.oneCurrency = true;
        // The quantity is stored with four decimals, and the paper must not show them like that.
        d.absent << QStringLiteral("1.0000");
        d.storedSql = QStringLiteral("SELECT hzje1 FROM bus_invoiceexpesnecal WHERE aid::text = ?");
        break;
    }
    case Kind::Bill:
    case Kind::Statement: {
        const bool bill = kind == Kind::Bill;
        const QString id = (bill ? QStringLiteral("ZDT") : QStringLiteral("DZT")) + QString::number(index);
        const QString job = QStringLiteral("ME26110003");
        const QString head = bill ? QStringLiteral("bus_account") : QStringLiteral("bus_statementaccount");
        // The fees of the bill's own party.
        auto owner = m_db.query(QStringLiteral("SELECT balancecono, balanceco FROM %1 WHERE accountid = ?").arg(head),
                                {bill ? QStringLiteral("ZD26120001") : QStringLiteral("DZ26120001")});
        // The fees take over the number and name of the party read from the demo document,
        // replacing those of the copied fee, so document and fees agree. A missing demo document
        // ends the function without a new document.
        if (!owner || owner->eof() || !addFees(job, fees, QString(), e,
                                               QJsonObject{{"balanceunitid", owner->value(0).toString()},
                                                           {"balanceunitname", owner->value(1).toString()}}))
            return d;
        const QString lines = bill ? QStringLiteral("bus_accountdetail") : QStringLiteral("bus_statementaccountdetail");
        const QString source = bill ? QStringLiteral("ZD26120001") : QStringLiteral("DZ26120001");
        // One detail row per fee. On a voided statement the detail rows are marked deleted too,
        // while those of a voided bill stay as they are and still print.
        QJsonArray details;
        for (const FeeSpec &f : fees)
            details.append(QJsonObject{{"accountid", id}, {"expenseid", f.id}, {"bdelflag", d.voided && !bill ? 1 : 0}});
        if (!copyRows(head, QStringLiteral("accountid = ?"), {source},
                      {QJsonObject{{"accountid", id}, {"consigncode", job}, {"accountamount", cents(total)},
                                   {"accountcurr", "CNY"}, {"delflag", d.voided ? 1 : 0}}},
                      e)
            || !copyRows(lines, QStringLiteral("accountid = ?"), {source}, details, e))
            return d;
        // A bill is asked for by its number and its job, a statement by its number alone. The
        // stored total is later looked up by the part before the comma.
        d.keys = bill ? id + u',' + job : id;
        d.storedSql = QStringLiteral("SELECT accountamount FROM %1 WHERE accountid = ?").arg(head);
        // A voided statement's lines went with it: none prints, and no stray direction.
        if (d.voided && !bill) {
            // Without its detail rows a voided statement has no lines to find, and neither word
            // for the direction of an amount may be left standing on the paper.
            d.once.clear();
            d.absent << QStringLiteral("支出") << QStringLiteral("收入");
        }
        break;
    }
    case Kind::SeaJob:
    case Kind::AirJob: {
        const QString source = kind == Kind::SeaJob ? QStringLiteral("ME26110006") : QStringLiteral("AE26110006");
        // Keeps the two letters of the copied job and adds a number of its own. A sea job with
        // index 2 becomes ME26980042 and an air job with the same index AE26980052.
        const QString job = source.left(2) + QStringLiteral("2698%1").arg(int(kind) * 10 + index, 4, 10, QLatin1Char('0'));
        QJsonObject changes{{"ywlsh", job}};
        if (len.variant == Variant::LongTexts) {
            changes.insert("tydhwms", goods);
            changes.insert("tdhwms", goods);
            changes.insert("wtfhradress", party(QStringLiteral("S")));
            changes.insert("wtshradress", party(QStringLiteral("C")));
            changes.insert("wttzraddress", party(QStringLiteral("N")));
            // A sheet names each party by its first line only; the goods may
            // print in more than one of its boxes, whole in each.
            d.wholeOrNone << tagged(QStringLiteral("G") + prefix, 60);
        }
        // A job needs its row in both tables under the same number, and then its fees. These jobs
        // are also part of what the statistics add up, which is why the expected totals there are
        // read from the database.
        if (!copyRows(QStringLiteral("a_gzzb"), QStringLiteral("ywlsh = ?"), {source}, {QJsonObject{{"ywlsh", job}, {"gzh", job}}}, e)
            || !copyRows(QStringLiteral("a_wtjh2"), QStringLiteral("ywlsh = ?"), {source}, {changes}, e)
            || !addFees(job, fees, QString(), e))
            return d;
        d.keys = job;
        break;
    }
    case Kind::SeaBill:
    case Kind::AirBill:
    case Kind::ShipCard: {
        const bool sea = kind != Kind::AirBill;
        // These bills are not copied: a demo bill is overwritten in place, and the sea bill and
        // the ship card even share one. So keys stays empty, and everyLayoutAtLength makes the
        // document anew for each print.
        const QString job = sea ? QStringLiteral("ME26110002") : QStringLiteral("AE26110004");
        const QString bill = sea ? QStringLiteral("HBME26110002") : QStringLiteral("HBAE26110004A");
        const bool longTextsToo = len.variant == Variant::LongTexts;
        const int n = longTextsToo ? 60 : len.lines;
        const QString text = linesText(QStringLiteral("G") + prefix, n, QStringLiteral("CARTONS OF COTTON GARMENTS"));
        const QString marks = longTextsToo ? linesText(QStringLiteral("M") + prefix, 4, QStringLiteral("MADE IN CHINA")) : QStringLiteral("N/M");
        // In the plain variant a party is a single tagged line, such as "SS00001 PARTY LTD"; for
        // long texts it is the block of eight lines.
        const auto partyText = [&](const QString &p) {
            return longTextsToo ? party(p) : tagOf(p + prefix, 0) + QStringLiteral(" PARTY LTD");
        };
        // Each line of the goods must appear exactly once, even where the text runs on over
        // several pages.
        d.once << tagged(QStringLiteral("G") + prefix, n);
        if (longTextsToo) {
            for (const QString &p : {QStringLiteral("S"), QStringLiteral("C"), QStringLiteral("N")})
                d.wholeOrNone << tagged(p + prefix, 8);
            d.wholeOrNone << tagged(QStringLiteral("M") + prefix, 4);
        }
        // The bill's unit box left empty: the job's unit prints.
        if (!m_db.execute(QStringLiteral("UPDATE a_tdfyxx SET td_tdhwms = ?, fhrtd = ?, shrtd = ?, tzrtd = ?, td_bjmm = ?, "
                                         "jsdw = '', td_total = '' WHERE awbno = ? AND ywlsh = ?"),
                          {text, partyText(QStringLiteral("S")), partyText(QStringLiteral("C")), partyText(QStringLiteral("N")), marks,
                           bill, job})
            || !m_db.execute(QStringLiteral("UPDATE a_wtjh2 SET tydhwms = ?, tdhwms = ?, bjmm = ?, jsdw = 'CTNS' WHERE ywlsh = ?"),
                             {text, text, marks, job})) {
            d.error = m_db.lastError().message;
            return d;
        }
        // The job's unit is set to CTNS and the bill's is empty, so the word PACKAGES on a sea
        // paper would mean that the unit came from somewhere else.
        if (sea)
            d.absent << QStringLiteral("PACKAGES");
        break;
    }
    case Kind::Manifest: {
        // House bills under the job's master, the first with the goods text.
        const int n = len.variant == Variant::LongTexts ? 3 : len.lines;
        // Numbers the copies from above the highest aid in use, so base + i cannot meet an
        // existing bill.
        const qlonglong base = m_db.scalar(QStringLiteral("SELECT coalesce(max(aid), 0) + 1 FROM a_tdfyxx")).toLongLong();
        QJsonArray houses;
        for (int i = 0; i < n; ++i)
            houses.append(QJsonObject{{"aid", base + i}, {"awbno", tagOf(QStringLiteral("H") + prefix, i)},
                                      {"td_tdhwms", i == 0 && len.variant == Variant::LongTexts ? goods : QStringLiteral("GARMENTS")}});
        // Removes the house bills of earlier rows first, since the manifest lists all bills of the
        // job. The made numbers begin with HA, from the letter of this kind, so leaving out HB%
        // spares the demo's own HBAE bills, one of which is the pattern for the copies.
        if (!m_db.execute(QStringLiteral("DELETE FROM a_tdfyxx WHERE ywlsh = 'AE26110004' AND awbno LIKE 'H%' AND awbno NOT LIKE 'HB%'"))
            || !copyRows(QStringLiteral("a_tdfyxx"), QStringLiteral("awbno = ? AND ywlsh = ?"),
                         {QStringLiteral("HBAE26110004"), QStringLiteral("AE26110004")}, houses, e))
            return d;
        d.once = tagged(QStringLiteral("H") + prefix, n);
        if (len.variant == Variant::LongTexts)
            d.once << tagged(QStringLiteral("G") + prefix, 60);
        break;
    }
    case Kind::Statistics: {
        // Jobs with fees of two parties each, once for every statistics row.
        if (m_db.scalar(QStringLiteral("SELECT count(*) FROM a_wtjh2 WHERE ywlsh LIKE 'ME2697%'")).toInt() > 0)
            break;
        QJsonArray jobs, gz, feesA, feesB;
        // Looks for any party other than that of the copied fee. Each job then has a fee for
        // either party and stands twice in a list by party, while the total may count it once.
        auto other = m_db.query(QStringLiteral("SELECT balanceunitid, balanceunitname FROM bus_expense WHERE balanceunitid <> "
                                               "(SELECT balanceunitid FROM bus_expense WHERE expenseid = 'FDME261100022') "
                                               "AND balanceunitid <> '' LIMIT 1"));
        if (!other || other->eof()) {
            d.error = QStringLiteral("no second party");
            return d;
        }
        for (int i = 0; i < len.lines; ++i) {
            // Job numbers ME26970000 and up. The check at the top looks for this same beginning to
            // see whether the jobs have been made already.
            const QString job = QStringLiteral("ME2697%1").arg(i, 4, 10, QLatin1Char('0'));
            jobs.append(QJsonObject{{"ywlsh", job}});
            gz.append(QJsonObject{{"ywlsh", job}, {"gzh", job}});
            // Receivables begin at 100.005 and payables at 50.125, both ending in half a cent, so
            // a total that rounds only at the end differs from one that rounds each fee.
            feesA.append(QJsonObject{{"expenseid", QStringLiteral("FD") + job + u'1'}, {"consigncode", job}, {"binorout", 0},
                                     {"expensesum", QStringLiteral("%1.005").arg(100 + i)}, {"bdelflag", 0}, {"invoicenumber", ""},
                                     {"binvoice", 0}});
            feesB.append(QJsonObject{{"expenseid", QStringLiteral("FD") + job + u'2'}, {"consigncode", job}, {"binorout", 1},
                                     {"expensesum", QStringLiteral("%1.125").arg(50 + i)}, {"bdelflag", 0},
                                     {"balanceunitid", other->value(0).toString()}, {"balanceunitname", other->value(1).toString()},
                                     {"invoicenumber", ""}, {"binvoice", 0}});
        }
        if (!copyRows(QStringLiteral("a_gzzb"), QStringLiteral("ywlsh = ?"), {QStringLiteral("ME26110006")}, gz, e)
            || !copyRows(QStringLiteral("a_wtjh2"), QStringLiteral("ywlsh = ?"), {QStringLiteral("ME26110006")}, jobs, e)
            || !copyRows(QStringLiteral("bus_expense"), QStringLiteral("expenseid = ?"), {QStringLiteral("FDME261100022")}, feesA, e)
            || !copyRows(QStringLiteral("bus_expense"), QStringLiteral("expenseid = ?"), {QStringLiteral("FDME261100022")}, feesB, e))
            return d;
        break;
    }
    case Kind::AirQuote: {
        // Price lines over rates of their own; repeated: one carrier at one
        // set of prices, so the cross-tab gathers them on one row.
        const QString number = QStringLiteral("BJT%1").arg(index);
        // The tag stands at the start of the long opening text, where it shows whether that text
        // is printed again on later pages.
        const QString opening = tagOf(QStringLiteral("K") + prefix, 0);
        d.atMostOnce << opening;
        QJsonArray rates, lines;
        for (int i = 0; i < len.lines; ++i) {
            // This number joins a rate row to its price line, so both objects built below carry
            // it. It contains the index and the line number and is new for each quotation.
            const QString bh = QStringLiteral("DJT%1N%2").arg(index).arg(i + 1, 4, 10, QLatin1Char('0'));
            // Seven carriers in turn, or a single one for the repeated variant, where the
            // cross-tab is meant to bring the lines together.
            const QString carrier = repeated ? QStringLiteral("CA") : QStringLiteral("C%1").arg(i % 7);
            rates.append(QJsonObject{{"bh", bh}, {"yx", 1}, {"lxmc", named(QStringLiteral("普货"))},
                                     {"zygmc", named(QStringLiteral("SHANGHAI"))}, {"cgsdm", carrier},
                                     {"cgsmc", named(QStringLiteral("CARRIER ") + carrier)},
                                     {"xhgdm", QStringLiteral("Z%1").arg(i + 1, 4, 10, QLatin1Char('0'))},
                                     {"xhgmc", named(tagOf(QStringLiteral("P") + prefix, i) + QStringLiteral(" HAMBURG"))}});
            // Prices of each line its own, or as wide as money gets on the first.
            const QString price = longNames && i == 0 ? trillion
                                  : repeated          ? QStringLiteral("30.5")
                                                      : QStringLiteral("%1.25").arg(30 + i);
            QJsonObject line{{"bjbh", number}, {"bh", bh}};
            // Each break in a currency of its own, every currency on every line.
            static const QStringList currencies = {"CNY", "USD", "EUR", "HKD", "JPY", "GBP", "AUD"};
            // b counts the price columns of one line and moves the currency on by one for each of
            // them.
            int b = 0;
            for (const char *c : {"cm", "cn", "c0", "c100", "c300", "c500", "c1000"}) {
                line.insert(QLatin1String(c), price);
                const QString curr = currencies[(i + b++) % currencies.size()];
                line.insert(QLatin1String(c) + QStringLiteral("bb"), curr);
                d.priceCurrencies[curr] += 1;
            }
            lines.append(line);
        }
        // Three tables make up the quotation: its head with the client and the opening, the rates
        // with ports and carriers, and the price lines that refer to both.
        if (!copyRows(QStringLiteral("e_bjd"), QStringLiteral("bjbh = ?"), {QStringLiteral("BJ25010001")},
                      // Other charges named in words: the currencies counted are the prices'.
                      // A long opening, as a clerk writes one.
                      {QJsonObject{{"bjbh", number}, {"sc", 0}, {"khmc", named(QStringLiteral("QUOTED CLIENT"))},
                                   {"qtfy", QStringLiteral("文件费:50.00")},
                                   {"ksy", opening + QStringLiteral("感谢贵司一直以来的支持，现将本月空运价格报上，"
                                                                    "请贵司查收；如有疑问，请随时与我司业务员联系。").repeated(3)}}}, e)
            || !copyRows(QStringLiteral("e_dj"), QStringLiteral("bh = ?"), {QStringLiteral("DJ25010001")}, rates, e)
            || !copyRows(QStringLiteral("e_bjmx"), QStringLiteral("bjbh = ?"), {QStringLiteral("BJ25010001")}, lines, e))
            return d;
        quotationMade(number);
        break;
    }
    case Kind::SeaQuote: {
        const QString number = QStringLiteral("BJST%1").arg(index);
        QJsonArray lines;
        for (int i = 0; i < len.lines; ++i) {
            // Seven carrier names in turn, or one name for the repeated variant.
            const QString carrier = repeated ? QStringLiteral("COSCO") : QStringLiteral("LINE%1").arg(i % 7);
            lines.append(QJsonObject{
                {"bjbh", number}, {"bh", QStringLiteral("N%1").arg(i + 1, 4, 10, QLatin1Char('0'))}, {"sc", 0},
                {"xhgmc", named(tagOf(QStringLiteral("P") + prefix, i) + QStringLiteral(" ROTTERDAM"))},
                {"cgsmc", named(carrier)}, {"hxmc", named(QStringLiteral("欧洲线"))}, {"xxmc", named(QStringLiteral("40HQ"))},
                {"ystk", named(QStringLiteral("CY-CY"))}, {"yftk", named(QStringLiteral("PREPAID"))},
                {"bzh", named(QStringLiteral("含THC"))}, {"bz", "USD"},
                {"bj", longNames && i == 0 ? trillion : repeated ? QStringLiteral("1850") : QStringLiteral("%1.50").arg(1000 + i)}});
            // A voided line beside every fourth, to the same port: no part
            // of the quotation, so neither its carrier nor a second copy of
            // the port may print.
            if (i % 4 == 0) {
                const QString voided = tagOf(QStringLiteral("V") + prefix, i);
                // Starts as a copy of the live line just added, so it has the same port tag. If it
                // were printed, that tag would be found twice and the check for once would fail,
                // along with the check for the cancelled carrier.
                QJsonObject line = lines.last().toObject();
                line.insert("bh", QStringLiteral("N%1V").arg(i + 1, 4, 10, QLatin1Char('0')));
                line.insert("sc", 1);
                line.insert("cgsmc", named(voided + QStringLiteral(" CANCELLED")));
                // Live prices run from 1000.50 up to 1299.50 at 300 lines, or are 1850 or a
                // trillion, so 9,999.99 on the paper can come only from a voided line.
                line.insert("bj", "9999.99");
                lines.append(line);
                d.absent << voided;
            }
        }
        if (len.lines > 0)
            d.absent << QStringLiteral("9,999.99");
        if (!copyRows(QStringLiteral("seae_bjd"), QStringLiteral("bjbh = ?"), {QStringLiteral("BJS0001")},
                      {QJsonObject{{"bjbh", number}, {"sc", 0}, {"khmc", named(QStringLiteral("QUOTED CLIENT"))}}}, e)
            || !copyRows(QStringLiteral("seae_bjmx"), QStringLiteral("bjbh = ?"), {QStringLiteral("BJS0001")}, lines, e))
            return d;
        quotationMade(number);
        break;
    }
    case Kind::FileList: {
        // The documents ticked in the file window: their numbers travel as the key.
        QJsonArray files;
        QStringList codes;
        for (int i = 0; i < len.lines; ++i) {
            const QString code = tagOf(QStringLiteral("W") + prefix, i);
            codes << code;
            // Spreads the documents over the jobs ME26110001 to ME26110008 in turn, or puts them
            // all on one job for the repeated variant.
            files.append(QJsonObject{{"code", code},
                                     {"jobcode", repeated ? QStringLiteral("ME26110002") : QStringLiteral("ME2611000%1").arg(i % 8 + 1)},
                                     {"ssgs", named(QStringLiteral("本公司"))}, {"wtdwmc", named(QStringLiteral("委托单位"))},
                                     {"jsf", named(QStringLiteral("接收方"))}, {"cardtypename", named(QStringLiteral("报关单"))},
                                     {"fileno", named(QStringLiteral("NO%1").arg(i))}, {"hb", named(QStringLiteral("CA921"))}});
        }
        if (!copyRows(QStringLiteral("bus_filemanager"), QStringLiteral("code = ?"), {QStringLiteral("WJ26110001")}, files, e))
            return d;
        // The numbers are joined by semicolons, not commas, as for the demo's document list. With
        // 300 documents the key carries 300 numbers.
        d.keys = codes.join(u';');
        d.once = codes;
        d.present << QStringLiteral("共 %1 份文件").arg(len.lines);
        break;
    }
    case Kind::LoadPlan: {
        // A container of the demo consolidation with lines as the plan's window keeps them.
        const QString key = QStringLiteral("CL") + prefix;
        if (!copyRows(QStringLiteral("c_hyczxjzxmx"), QStringLiteral("jzxxh = ?"), {QStringLiteral("CL26110001")},
                      {QJsonObject{{"aid", 700000 + index}, {"jzxxh", key}, {"jzxh", named(QStringLiteral("TGHU") + prefix)},
                                   {"mcdzdh", named(QStringLiteral("上海远航仓储"))}, {"bz", named(QStringLiteral("备注"))}}},
                      e))
            return d;
        QJsonArray lines;
        int pieces = 0;
        for (int i = 0; i < len.lines; ++i) {
            const QString tag = tagOf(QStringLiteral("C") + prefix, i);
            // Several bills on one line, written as a clerk lists them.
            QStringList bills;
            for (int b = 0; b < (longNames ? 4 : 1); ++b)
                bills << QStringLiteral("HBL%1%2").arg(prefix).arg(i * 4 + b + 1, 6, 10, QLatin1Char('0'));
            lines.append(QJsonObject{{"jzxxh", key}, {"xh", i + 1}, {"tdh", bills.join(u'/')},
                                     {"hwmc", repeated ? QStringLiteral("GARMENTS") : named(tag + QStringLiteral(" GARMENTS"))},
                                     {"bjhm", named(QStringLiteral("N/M"))}, {"js", 10 + i}, {"jsdw", QStringLiteral("CTN(S)")},
                                     {"mz", QStringLiteral("%1.50").arg(100 + i)}, {"mzdw", QStringLiteral("KGS")},
                                     {"jz", QStringLiteral("%1.25").arg(90 + i)}, {"jzdw", QStringLiteral("KGS")},
                                     {"tj", QStringLiteral("1.125")}, {"tjdw", QStringLiteral("CBM")}});
            // Adds up the same pieces as are stored, 10 on the first line and one more on each
            // further line: 25 lines make 550. The paper must show this sum with thousands commas.
            pieces += 10 + i;
            if (!repeated)
                d.once << tag;
            if (longNames)
                d.once << bills;
        }
        // The first cargo line of the demo plan is the pattern for all of them. The count is
        // checked first, so a plan without lines is left empty and not treated as a failure.
        if (len.lines > 0 && !copyRows(QStringLiteral("c_hycclphwmx"), QStringLiteral("jzxxh = ? AND xh = 1"),
                                       {QStringLiteral("CL26110001")}, lines, e))
            return d;
        // Here the goods name has no tag. The word must appear exactly once per line, so nothing
        // else on the plan may contain it.
        if (repeated)
            d.counted.insert(QStringLiteral("GARMENTS"), len.lines);
        d.keys = key;
        // The lines' pieces summed under them.
        d.present << QStringLiteral("合计") << QLocale(QLocale::English).toString(pieces);
        break;
    }
    case Kind::Demo: break;
    }
    // The quotation is made alive and then marked void on its head row only, after the price lines
    // are in. They stay as they were made, so the mark on the paper has to come from the head.
    if (d.voided && (kind == Kind::AirQuote || kind == Kind::SeaQuote)
        && !m_db.execute(QStringLiteral("UPDATE %1 SET sc = 1 WHERE bjbh = ?")
                             .arg(kind == Kind::AirQuote ? QStringLiteral("e_bjd") : QStringLiteral("seae_bjd")),
                         {d.keys}))
        d.error = m_db.lastError().message;
    return d;
}

// The keys each window sends for the demo's bills, manifests, quotations and
// document lists, by the client's own routines where it has them.
QMap<QString, QString> TestPrintTemplates::windowKeys()
{
    // Used for documents that have no number of their own: the demo bills overwritten in place,
    // and starting layouts that print no values. A layout missing from the result has empty keys,
    // and everyLayoutAtLength fails it by name.
    QString awbCategory, awbKeys, manifestCategory, manifestKeys;
    billparts::BillPrintRequest(QStringLiteral("FrmGuide"), QStringLiteral("00010055"), QString(), QStringLiteral("HBAE26110004A"),
                                QStringLiteral("AE26110004"), QStringLiteral("AE26110004"), awbCategory, awbKeys);
    billparts::BillExtraPrintRequest(QStringLiteral("FrmGuide"), QStringLiteral("MBAE26110004"), QStringLiteral("AE26110004"),
                                     manifestCategory, manifestKeys);
    return {{QStringLiteral("海运/海运提单/海运提单.rpx"), QStringLiteral("HBME26110002,ME26110002")},
            {QStringLiteral("Templet/2001.rpx"), QStringLiteral("HBME26110002,ME26110002")},
            {QStringLiteral("海运/提单加长/提单加长.rpx"), QStringLiteral("ME26110002,HBME26110002")},
            {QStringLiteral("海运/提单加长/船卡.rpx"), QStringLiteral("ME26110002,HBME26110002")},
            {QStringLiteral("Templet/2003.rpx"), QStringLiteral("ME26110002,HBME26110002")},
            {QStringLiteral("空运/空运提单/空运提单.rpx"), awbKeys},
            {QStringLiteral("Templet/1050.rpx"), awbKeys},
            {QStringLiteral("空运/舱单/舱单.rpx"), manifestKeys},
            {QStringLiteral("Templet/1055.rpx"), manifestKeys},
            {QStringLiteral("空运/报价单/报价单.rpx"), QStringLiteral("BJ25010001")},
            {QStringLiteral("空运/报价横表/报价横表.rpx"), QStringLiteral("BJ25010001")},
            {QStringLiteral("Templet/1003.rpx"), QStringLiteral("BJ25010001")},
            {QStringLiteral("Templet/1005.rpx"), QStringLiteral("BJ25010001")},
            {QStringLiteral("海运/海运报价单/海运报价单.rpx"), QStringLiteral("BJS0001")},
            {QStringLiteral("Templet/2040.rpx"), QStringLiteral("BJS0001")},
            {QStringLiteral("单证/业务文件清单/业务文件清单.rpx"), QStringLiteral("WJ26110001;WJ26110004")},
            {QStringLiteral("Templet/1030.rpx"), QStringLiteral("AE26110006")},
            {QStringLiteral("Templet/1505.rpx"), QStringLiteral("AE26110006")},
            {QStringLiteral("Templet/1060.rpx"), QStringLiteral("ME26110006")},
            {QStringLiteral("Templet/2002.rpx"), QStringLiteral("ME26110006")}};
}

// Every shipped layout (a copy with the same content prints as its
// original) at every length its document can have.
// The invoice's remark box holds a line per fee: each line prints beside its
// own fee in the remark column, not the whole remark down the first line's
// narrow cell.
void TestPrintTemplates::invoiceRemarkBesideItsFee()
{
    // Twelve fees whose name, sum and remark all carry their number, so a remark printed beside
    // the wrong fee cannot equal the one expected.
    QStringList names, sums, remarks;
    for (int i = 1; i <= 12; ++i) {
        names << QStringLiteral("费用%1").arg(i);
        sums << QStringLiteral("%1.00").arg(i * 10);
        remarks << QStringLiteral("第%1笔备注，请按合同付款").arg(i);
    }
    const QString aid = QStringLiteral("29901");
    QString why;
    QVERIFY2(copyInvoiceBlock(aid, names, sums, remarks, &why), qPrintable(why));
    const Printed p = printLayout(QStringLiteral("发票/发票.rpx"), aid, m_dir.filePath(QStringLiteral("remark.pdf")));
    QVERIFY2(p.error.isEmpty(), qPrintable(p.error));
    // Each printed record: its fee name and the remark's words on it.
    QMap<quint32, QString> name, remark;
    for (const report::Page &page : p.doc->pages)
        for (const report::PageItem &it : page.items) {
            // Record 0 stands for items outside the detail lines, such as heads and totals, which
            // have no fee to belong to.
            if (it.kind != report::PageItem::Text || it.record == 0)
                continue;
            // The columns are told apart by their place on the sheet in millimetres: names begin
            // between 45 and 80, remarks at 180 or beyond. Moving these columns in the template
            // means changing the bounds here. A wrapped remark is put together again by adding its
            // parts and dropping the line feeds.
            if (it.rect.left() >= 180)
                remark[it.record] += p.doc->itemText(it).remove(u'\n');
            else if (it.rect.left() >= 45 && it.rect.left() < 80)
                name[it.record] += p.doc->itemText(it);
        }
    for (int i = 0; i < names.size(); ++i) {
        // Finds the record by its printed name. The whole name has to match, so 费用1 is not
        // mistaken for 费用10, and a name that was not printed gives 0 and fails below.
        const quint32 record = name.key(names[i]);
        QVERIFY2(record > 0, qPrintable(names[i]));
        QCOMPARE(remark.value(record), remarks[i]);
    }
}

// A remark of one long line prints across the row's width under its fee,
// not down the narrow remark column over page after page; a short one
// stays in the column.
void TestPrintTemplates::longRemarkLineAcrossTheRow()
{
    // Forty numbered clauses in one line without a break. The numbers make a lost or doubled part
    // visible when the text is compared as a whole.
    QString longRemark;
    for (int i = 1; i <= 40; ++i)
        longRemark += QStringLiteral("第%1条：按合同约定付款，").arg(i);
    const QStringList names{QStringLiteral("海运费"), QStringLiteral("文件费")};
    const QStringList remarks{longRemark, QStringLiteral("月结")};
    const QString aid = QStringLiteral("29902");
    QString why;
    QVERIFY2(copyInvoiceBlock(aid, names, {QStringLiteral("10.00"), QStringLiteral("20.00")}, remarks, &why),
             qPrintable(why));
    const Printed p = printLayout(QStringLiteral("发票/发票.rpx"), aid, m_dir.filePath(QStringLiteral("longremark.pdf")));
    QVERIFY2(p.error.isEmpty(), qPrintable(p.error));
    // Its lines and the footer; in the column it ran over six pages.
    QVERIFY2(p.doc->pages.size() <= 2, qPrintable(QString::number(p.doc->pages.size())));
    // Gathers the remark texts by where they were printed: across the row, or in the remark
    // column.
    QString across, column;
    for (const report::Page &page : p.doc->pages)
        for (const report::PageItem &it : page.items) {
            if (it.kind != report::PageItem::Text || it.record == 0)
                continue;
            // Items beginning at 170 mm or beyond belong to the remark column. Of the others only
            // those wider than 100 mm are taken, which leaves out the narrow cells with the name
            // and the figures.
            if (it.rect.left() >= 170)
                column += p.doc->itemText(it).remove(u'\n');
            else if (it.rect.width() > 100)
                across += p.doc->itemText(it).remove(u'\n');
        }
    // Equality, not containment: the long remark must stand there complete, in order and once,
    // even when it is split over two pages.
    QCOMPARE(across, longRemark);
    QCOMPARE(column, QStringLiteral("月结"));
    // The paper as read back from the PDF: the whole remark, the short one
    // and each fee's figure as stored (pdftotext spaces CJK text as it
    // likes: compared without blanks).
    QString paper = p.text;
    paper.remove(QRegularExpression(QStringLiteral("\\s")));
    QVERIFY2(paper.contains(longRemark), qPrintable(p.text));
    QVERIFY2(paper.contains(QStringLiteral("月结")), qPrintable(p.text));
    // The block stored by copyInvoiceBlock is read back and taken apart at any kind of line end.
    // Its last line ends in CR LF too, so the empty part behind it is skipped.
    const QStringList stored =
        m_db.scalar(QStringLiteral("SELECT expensesum FROM bus_invoiceexpesnecal WHERE aid = ?"), {aid.toLongLong()})
            .toString()
            .split(QRegularExpression(QStringLiteral("\\r\\n|\\n|\\r")), Qt::SkipEmptyParts);
    QCOMPARE(stored, QStringList({QStringLiteral("10.00"), QStringLiteral("20.00")}));
    for (const QString &figure : stored)
        QVERIFY2(paper.contains(figure), qPrintable(figure + u'\n' + p.text));
}

void TestPrintTemplates::everyLayoutAtLength_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("kind"); // -1: no document made for it
    // The position of the length in kLengths, or -1 for a layout that is printed with the demo's
    // own document.
    QTest::addColumn<int>("length");
    // Holds the contents of the files seen so far, so that two layouts with the same bytes are
    // printed only once.
    QSet<QByteArray> seen;
    // A starting layout's copy of a shipped one prints under the shipped one's name.
    QStringList files = shippedLayouts();
    // The starting layouts are moved behind the others while the order within both groups is kept.
    // The copy met first is the one that gets the row.
    std::stable_partition(files.begin(), files.end(), [](const QString &f) { return !f.startsWith(QStringLiteral("Templet/")); });
    for (const QString &f : files) {
        QFile in(QDir(printRoot()).filePath(f));
        if (!in.open(QIODevice::ReadOnly))
            continue;
        // Reading moves to the end of the file, so the position is set back below before the
        // contents are read again and remembered.
        if (seen.contains(in.readAll()))
            continue;
        in.seek(0);
        seen.insert(in.readAll());
        const bool statistics = f.startsWith(QStringLiteral("统计报表/"));
        // A layout that is neither a statistic nor listed in kindOfLayout still gets a row. Its
        // kind of -1 makes the test fail, so a new template cannot be left out unnoticed.
        if (!statistics && !kindOfLayout().contains(f)) {
            QTest::newRow(qPrintable(f)) << f << -1 << 0;
            continue;
        }
        Kind kind = statistics ? Kind::Statistics : kindOfLayout().value(f);
        // A starting layout prints no value of its record: its page is all there is to check.
        report::Layout l;
        QString why;
        if (report::loadLayoutFile(QDir(printRoot()).filePath(f), &l, &why)) {
            bool values = false;
            // Only a field bound to a column counts as a value of the record. A data field
            // beginning with an equals sign is an expression, which can print without any record.
            for (const report::Section *sec : l.sections())
                for (const report::Control &c : sec->controls)
                    values = values || (c.kind == report::ControlKind::Field && !c.dataField.startsWith(u'='));
            if (!values)
                kind = Kind::Demo;
        }
        if (kind == Kind::Demo) {
            // No length applies here, so the row says -1, and the test goes without makeDoc and
            // takes its keys from windowKeys.
            QTest::newRow(qPrintable(f + QStringLiteral(" × the demo's document"))) << f << int(kind) << -1;
            continue;
        }
        // The index i is stored in the row and later handed to makeDoc, so it has to be the
        // position in kLengths and not a count of the rows created.
        for (int i = 0; i < int(std::size(kLengths)); ++i) {
            const Length &len = kLengths[i];
            if (!lengthApplies(kind, len.variant))
                continue;
            // Statistics list the whole period: their length is the period's jobs.
            if (kind == Kind::Statistics && len.lines != 300)
                continue;
            // A bill's goods box takes what its window does, not 300 lines.
            if ((kind == Kind::SeaBill || kind == Kind::AirBill || kind == Kind::ShipCard) && len.lines > 60)
                continue;
            // The fault is put in brackets behind the name, so a failing row says at once which
            // reported trouble has come back.
            const QString fault = faultShown(f, len.variant, len.lines);
            QTest::newRow(qPrintable(f + QStringLiteral(" × ") + lengthName(kind, len)
                                     + (fault.isEmpty() ? QString() : QStringLiteral(" (") + fault + u')')))
                << f << int(kind) << i;
        }
    }
}

// Printed as its window prints it and read back from the PDF: every line
// once, every item inside its page and every text inside its box (on paper
// of 150 to 1,200 dpi as in the PDF), the heads
// on every page, a voided document marked on each, and the printed total
// the sum of the printed lines and the stored figure.
void TestPrintTemplates::everyLayoutAtLength()
{
    QFETCH(QString, file);
    QFETCH(int, kind);
    QFETCH(int, length);
    QVERIFY2(kind >= 0, qPrintable(file + QStringLiteral(" has no document made at length in this test")));
    const Kind k = Kind(kind);
    // Documents made once per run of the test, for every layout that prints them.
    static QMap<QString, MadeDoc> made;
    MadeDoc d;
    // Kind and length together identify a document: layouts that print the same document share it,
    // such as the job sheets at 300 lines.
    const QString cacheKey = QStringLiteral("%1/%2").arg(kind).arg(length);
    // Bills and manifests are rewritten for each print; other documents are made once.
    const bool rewritten = k == Kind::SeaBill || k == Kind::AirBill || k == Kind::ShipCard || k == Kind::Manifest;
    if (length >= 0) {
        // Making the same kind and index a second time would insert the same numbers again, so a
        // document once made is used again here. Only the rewritten kinds are built anew, because
        // another layout may have overwritten their rows in between.
        if (!rewritten && made.contains(cacheKey))
            d = made.value(cacheKey);
        else {
            d = makeDoc(k, kLengths[length], length);
            // A document that failed is kept as well, so each layout that needs it reports the
            // first reason and does not try again on half-written rows.
            made.insert(cacheKey, d);
        }
    }
    QVERIFY2(d.error.isEmpty(), qPrintable(d.error));
    QString keys = d.keys;
    // Statistics are asked for by period. For the rewritten bills and the demo layouts the
    // window's own keys are used.
    if (keys.isEmpty())
        keys = k == Kind::Statistics ? statisticsKeys() : windowKeys().value(file);
    QVERIFY2(!keys.isEmpty(), qPrintable(file + QStringLiteral(" has no keys in this test")));

    m_messages.clear();
    const QString pdf = m_dir.filePath(QStringLiteral("long.pdf"));
    const Printed p = printLayout(file, keys, pdf);
    QVERIFY2(p.error.isEmpty(), qPrintable(p.error));
    QVERIFY2(m_messages.isEmpty(), qPrintable(m_messages.texts().join(u'\n')));
    saveShots(pdf, 3);
    QVERIFY2(!p.text.startsWith(QLatin1String("pdftotext failed")), qPrintable(p.text));

    // From here on faults are collected and not raised one by one, so a single run shows all that
    // is wrong with the print.
    QStringList wrong = itemsOffThePage(*p.doc, p.layout.page);
    wrong << test::textsOutsideTheirBoxes(*p.doc);
    // Printers of every resolution paint each text whole in its box.
    for (const int dpi : {150, 300, 600, 1200})
        wrong << test::textsCutAtResolution(*p.doc, dpi);
    const QString flat = blankless(p.text);
    // pdftotext ends each page with a form feed, so the pieces stand in page order, with an empty
    // one after the last. Pages are read with value(), which gives an empty text if a piece is
    // missing.
    const QStringList pages = p.text.split(u'\f');
    // The heads: the page header's captions and the repeated column heads, on every page.
    QStringList heads, columnHeads;
    // Only visible labels with text are expected as heads. Fields are left out because their text
    // depends on the data.
    for (const report::Control &c : p.layout.pageHeader.controls)
        if (c.kind == report::ControlKind::Label && c.visible && !blankless(c.text).isEmpty())
            heads << blankless(c.text);
    // Only group headers that the layout itself marks as repeating are demanded again on later
    // pages.
    for (const report::Group &g : p.layout.groups)
        if (g.header.repeatOnPage)
            for (const report::Control &c : g.header.controls)
                if (c.kind == report::ControlKind::Label && c.visible && !blankless(c.text).isEmpty())
                    columnHeads << blankless(c.text);
    for (int i = 0; i < p.doc->pageCount(); ++i) {
        const QString page = blankless(pages.value(i));
        // The column heads stand on each page that goes on with the lines.
        const auto &items = p.doc->pages[size_t(i)].items;
        // A last page that holds nothing but totals has no items with a record number, and no
        // column heads are asked of it.
        const bool lines = std::any_of(items.begin(), items.end(), [](const report::PageItem &it) { return it.record > 0; });
        for (const QString &h : heads + (lines ? columnHeads : QStringList()))
            if (!page.contains(h))
                wrong << QStringLiteral("page %1 lacks the head %2").arg(i + 1).arg(h);
        // The mark is demanded page by page, so a single page taken from the stack still shows
        // that the document is void.
        if (d.voided && !page.contains(QStringLiteral("作废")))
            wrong << QStringLiteral("page %1 of the voided document is not marked 作废").arg(i + 1);
    }
    // Every line once.
    for (const QString &t : d.once)
        if (const int n = occurrences(flat, t); n != 1)
            wrong << QStringLiteral("%1 printed %2 times").arg(t).arg(n);
    // A text that a layout leaves out is accepted here; only a second copy is a fault.
    for (const QString &t : d.atMostOnce)
        if (const int n = occurrences(flat, t); n > 1)
            wrong << QStringLiteral("%1 printed %2 times").arg(t).arg(n);
    for (auto it = d.counted.begin(); it != d.counted.end(); ++it)
        if (const int n = occurrences(flat, it.key()); n != it.value())
            wrong << QStringLiteral("%1 printed %2 times, %3 lines hold it").arg(it.key()).arg(n).arg(it.value());
    // Each line of a block must have been found equally often. Counts of 0, 0, 0 or 2, 2, 2 pass,
    // while 1, 1, 0 means that the end of the block was cut off.
    for (const QStringList &block : d.wholeOrNone) {
        QList<int> counts;
        for (const QString &t : block)
            counts << occurrences(flat, t);
        // Whole each time: a head that repeats on each page repeats whole.
        if (counts.count(counts.value(0)) != counts.size())
            wrong << QStringLiteral("%1…: printed in part").arg(block.value(0));
    }
    // Amounts in words are words, whatever the amount.
    if (flat.contains(QStringLiteral("#Error#")))
        wrong << QStringLiteral("#Error# printed for an amount in words");
    // A layout that prints prices' currencies prints each price's own.
    bool pricesCurrencies = false;
    // A detail field whose name ends in 币别 shows that the layout prints the currency of its
    // prices. Only air quotations fill priceCurrencies, so for other documents the comparison has
    // nothing to go through.
    for (const report::Control &c : p.layout.detail.controls)
        pricesCurrencies = pricesCurrencies || (c.kind == report::ControlKind::Field && c.dataField.endsWith(QStringLiteral("币别")));
    if (pricesCurrencies)
        for (auto it = d.priceCurrencies.begin(); it != d.priceCurrencies.end(); ++it)
            if (const int n = occurrences(flat, it.key()); n != it.value())
                wrong << QStringLiteral("%1 printed %2 times, %3 prices are in it").arg(it.key()).arg(n).arg(it.value());
    for (const QString &t : d.present)
        if (!flat.contains(blankless(t)))
            wrong << t + QStringLiteral(" missing");
    for (const QString &t : d.absent)
        if (flat.contains(blankless(t)))
            wrong << t + QStringLiteral(" printed");

    // The figures.
    const QMap<QString, QPair<QString, QString>> columns = {
        {QStringLiteral("发票/发票.rpx"), {QStringLiteral("折算金额"), QStringLiteral("合计金额")}},
        {QStringLiteral("发票/国外帐单.rpx"), {QStringLiteral("折算金额"), QStringLiteral("合计金额")}},
        {QStringLiteral("发票/国内发票清单.rpx"), {QStringLiteral("折算金额"), QStringLiteral("合计金额")}},
        {QStringLiteral("帐单/帐单.rpx"), {QStringLiteral("金额"), QStringLiteral("帐单金额")}},
        {QStringLiteral("对帐单/对帐单.rpx"), {QStringLiteral("欠款RMB"), QStringLiteral("欠款合计")}},
        {QStringLiteral("空运/业务帐单/业务帐单.rpx"), {QStringLiteral("金额"), QStringLiteral("合计")}},
    };
    // Voided documents may print no lines, and amounts in different currencies cannot be added
    // into one figure, so both are left out. Only the layouts in the table above are checked in
    // this way.
    if (!d.voided && d.oneCurrency && columns.contains(file)) {
        const auto [lineField, totalField] = columns.value(file);
        const QStringList lines = printedColumn(*p.doc, p.layout, lineField, true);
        const QStringList totals = printedColumn(*p.doc, p.layout, totalField, false);
        Decimal sum;
        for (const QString &l : lines)
            sum += amount(l);
        // The last value printed is taken as the total. If no total was printed the position is
        // -1, and value() answers with an empty text.
        QString total = totals.value(totals.size() - 1);
        // The job's bill prints its total as a sentence with direction and currency, such as "应收
        // CNY 303.27", from which only the figure is taken. A total that is a plain number does
        // not match and stays as it is.
        if (const auto m = QRegularExpression(QStringLiteral("应收 CNY ([\\d,.-]+)")).match(total); m.hasMatch())
            total = m.captured(1);
        // Without a statement of its own the document is a job, whose key is its number, and its
        // receivable fees are rounded and added here. Otherwise the statement from makeDoc is used
        // with the first part of the keys.
        const QString stored = d.storedSql.isEmpty()
                                   ? m_db.scalar(QStringLiteral("SELECT sum(round(expensesum, 2)) FROM bus_expense WHERE consigncode = ? "
                                                                "AND bdelflag = 0 AND binorout = 0"),
                                                 {keys})
                                         .toString()
                                   : m_db.scalar(d.storedSql, {keys.section(u',', 0, 0)}).toString();
        // For these documents each entry in once is a fee tag. A repeated document has an empty
        // list, and the count of its shared name stands in for it.
        const int expected = d.once.size() + (d.counted.isEmpty() ? 0 : d.counted.first());
        if (lines.size() != expected)
            wrong << QStringLiteral("%1 lines of %2 printed, %3 made").arg(lines.size()).arg(lineField).arg(expected);
        // The lines must add up to the printed total and the printed total must equal the stored
        // one. The number of lines is compared separately, as a missing line of zero would not
        // change the sum.
        if (cents(sum) != cents(amount(total)) || cents(amount(total)) != cents(amount(stored)))
            wrong << QStringLiteral("lines add up to %1, printed total %2, stored %3").arg(cents(sum), total, stored);
    } else if ((k == Kind::SeaJob || k == Kind::AirJob) && !file.contains(QStringLiteral("业务帐单"))) {
        // A difference counts only where the fees are tagged. The repeated variant leaves once
        // empty, so its sheet is judged by the number of printed names and not by this sum.
        if (const QString w = sheetAddsUp(p.text, storedFees(keys)); !w.isEmpty() && !d.once.isEmpty())
            wrong << w;
    } else if (k == Kind::Statistics) {
        if (file.contains(QStringLiteral("利润")))
            wrong << profitWrong(file, p.text);
        wrong << jobCountWrong(file, p);
    }
    // The checkers return an empty text when all is well, and those entries must go before the
    // list is asked whether it is empty.
    wrong.removeAll(QString());
    // The report is cut to 40 faults and the first 6000 characters of the text, which keeps a
    // failing 300-line print readable.
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong.mid(0, 40).join(u'\n') + QStringLiteral("\nin:\n") + p.text.left(6000)));
}

// Every print category whose shipped templates mark a voided document
// offers the mark in its own query, so that a template started from the
// category marks it too. The categories are those of the table whose
// templates (in the category's folder, or its starting template) print
// 作废; each is run for a live and a voided document of every kind its
// templates print, made as for the length test.
void TestPrintTemplates::voidableCategoriesOfferTheMark()
{
    QMap<QString, QString> queries;
    QMap<QString, QMap<QString, int>> kinds; // category → template → kind of document (-1: none known)
    // Only categories in use that are end points of the tree are read. A code that occurs more
    // than once is taken from its first entry by id, and the later ones are skipped below.
    auto rs = m_db.query(QStringLiteral("SELECT lxdm, lxmc, sqlyj FROM b_dyfl WHERE sc = 0 AND isend = 1 ORDER BY lxdm, id"));
    QVERIFY(rs);
    for (rs->moveFirst(); !rs->eof(); rs->moveNext()) {
        const QString code = rs->value(0).toString().trimmed();
        if (queries.contains(code))
            continue;
        queries.insert(code, rs->value(2).toString());
        QString folder, why;
        QVERIFY2(designer::BuildCategoryFolder(code, rs->value(1).toString(), &folder, &why), qPrintable(why));
        for (const QString &f : shippedLayouts()) {
            // A template belongs to the category if it is the starting layout with the category's
            // code or lies directly in its folder. A further slash behind the folder's name means
            // a subfolder, which belongs to another category.
            const bool own = f == QStringLiteral("Templet/%1.rpx").arg(code)
                             || (f.startsWith(folder) && !f.mid(folder.size()).contains(u'/'));
            if (!own)
                continue;
            report::Layout l;
            QVERIFY2(report::loadLayoutFile(QDir(printRoot()).filePath(f), &l, &why), qPrintable(why));
            bool marks = false;
            for (const report::Section *sec : l.sections())
                for (const report::Control &c : sec->controls)
                    marks = marks || (c.kind == report::ControlKind::Field && c.dataField == QStringLiteral("作废"));
            // Remembers which kind of document to make for the template. The -1 for an unlisted
            // template is reported further down and not passed over.
            if (marks)
                kinds[code].insert(f, kindOfLayout().contains(f) ? int(kindOfLayout().value(f)) : -1);
        }
    }
    // Bills, statements, invoices and notes, and the three quotations.
    QVERIFY2(kinds.size() >= 6, qPrintable(QStringList(kinds.keys()).join(u' ')));

    // Three lines are enough here, since the question is whether each row carries the mark and not
    // how the paper breaks into pages.
    const Length live{"live", Variant::Lines, 3}, voided{"voided", Variant::Voided, 3};
    // Starts above the positions in kLengths, because everyLayoutAtLength has put its documents
    // into the same database already and the numbers must not meet.
    int index = 60;
    QStringList wrong;
    for (auto it = kinds.begin(); it != kinds.end(); ++it) {
        const QString &code = it.key();
        // Several templates of a category may print the same kind of document. The query belongs
        // to the category, so one live and one voided document per kind are enough.
        QSet<int> done;
        for (auto t = it.value().begin(); t != it.value().end(); ++t) {
            if (t.value() < 0) {
                wrong << QStringLiteral("%1: %2 prints a document this test cannot make").arg(code, t.key());
                continue;
            }
            if (done.contains(t.value()))
                continue;
            done.insert(t.value());
            // Each document gets an index of its own, so the live and the voided one stand side by
            // side with different numbers.
            for (const Length *len : {&live, &voided}) {
                const MadeDoc d = makeDoc(Kind(t.value()), *len, index++);
                QVERIFY2(d.error.isEmpty(), qPrintable(d.error));
                QString why;
                // Runs the category's stored query with the parameters a print request would give
                // it, without a layout in between, so a missing mark is the fault of the query
                // alone.
                auto rows = report::QueryRowSource::open(core::Db(), queries.value(code),
                                                         report::requestParameters(d.keys, core::login().userName), &why);
                QVERIFY2(rows, qPrintable(code + QStringLiteral(": ") + why));
                const int field = int(rows->fieldNames().indexOf(QStringLiteral("作废")));
                // Without the column the voided document cannot do better than the live one, so
                // the inner loop ends here. The message is added only once even when the category
                // prints several kinds.
                if (field < 0) {
                    const QString missing = QStringLiteral("%1: the category's query offers no 作废 (its templates %2 print it)")
                                                .arg(code, QStringList(it.value().keys()).join(QStringLiteral(", ")));
                    if (!wrong.contains(missing))
                        wrong << missing;
                    break;
                }
                int n = 0;
                QStringList marks;
                while (rows->next()) {
                    ++n;
                    marks << rows->value(field).toString();
                }
                // Both demands need at least one row, so a query that finds nothing is reported
                // for the live as well as the voided document. A voided document must show the
                // mark on all its rows, a live one only blanks.
                const bool all = n > 0 && marks.filter(QStringLiteral("作废")).size() == n;
                const bool none = n > 0 && marks.join(QString()).trimmed().isEmpty();
                if (len == &voided ? !all : !none)
                    wrong << QStringLiteral("%1, %2 document %3 (%4): 作废 reads [%5] on %6 rows")
                                 .arg(code, QString::fromUtf8(len->name), d.keys, t.key(), marks.join(u'|'))
                                 .arg(n);
            }
        }
    }
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(u'\n')));
}

// Every print category a window hands to the print program, read from the
// windows' code, has its category entry and a shipped layout in its folder:
// the chooser never opens empty.
void TestPrintTemplates::everyOfferedCategoryHasALayout()
{
    // Picks out the statements that hand over a category: a call of one of the listed print
    // functions, an assignment to category, or a constant whose name begins with k and contains
    // Print. A window that hands its category over in some other way needs a new alternative here.
    static const QRegularExpression handing(QStringLiteral(
        "\\b(RunPrintDesigner|runPrint|print|g_printHook|handOver|HandInvoicePrint)\\s*\\(|\\bcategory\\s*=|\\bk\\w*Print\\w*\\s*="));
    // Category codes are written as literals of two to four digits. Other numbers of that form
    // within a matching statement would be taken for categories too.
    static const QRegularExpression code(QStringLiteral("QStringLiteral\\(\"(\\d{2,4})\"\\)"));
    QMap<QString, QString> offered; // category → a file offering it
    // VT_SOURCE_DIR has to name the source tree, since the windows' code is read as text. If
    // nothing is found there, the list of known categories below fails the test.
    const QDir client(QDir(qEnvironmentVariable("VT_SOURCE_DIR")).filePath(QStringLiteral("client")));
    QDirIterator it(client.path(), {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile f(it.next());
        QVERIFY(f.open(QIODevice::ReadOnly));
        // The text is split at semicolons and not at line ends, so a call written over several
        // lines is still examined together with its arguments.
        for (const QString &statement : QString::fromUtf8(f.readAll()).split(u';'))
            if (handing.match(statement).hasMatch())
                for (auto m = code.globalMatch(statement); m.hasNext();)
                    offered.insert(m.next().captured(1), client.relativeFilePath(f.fileName()));
    }
    // The bills, documents, quotations, job sheets and the load plan at least.
    for (const char *known : {"30", "35", "40", "1003", "1030", "1050", "2001", "2020", "2040", "6005"})
        QVERIFY2(offered.contains(QString::fromLatin1(known)), known);
    QStringList wrong;
    for (auto c = offered.begin(); c != offered.end(); ++c) {
        // Takes the first entry in use for the code, in the same order by id as
        // voidableCategoriesOfferTheMark, so both tests build the folder from the same name.
        auto rs = m_db.query(QStringLiteral("SELECT lxmc FROM b_dyfl WHERE lxdm = ? AND isend = 1 AND sc = 0 ORDER BY id LIMIT 1"),
                             {c.key()});
        QVERIFY(rs);
        if (rs->eof()) {
            wrong << QStringLiteral("%1 (offered in %2) has no print category").arg(c.key(), c.value());
            continue;
        }
        QString folder, why;
        QVERIFY2(designer::BuildCategoryFolder(c.key(), rs->text(QStringLiteral("lxmc")), &folder, &why), qPrintable(why));
        // Only files directly in the folder count, not those in subfolders. The folder's name is
        // escaped, since a bracket or a dot in it would otherwise be read as part of the pattern.
        const QStringList own = shippedLayouts().filter(QRegularExpression(QStringLiteral("^%1[^/]+\\.rpx$")
                                                                               .arg(QRegularExpression::escape(folder))));
        // A starting layout under Templet/ does not count here: the folder itself has to hold
        // something to choose from.
        if (own.isEmpty())
            wrong << QStringLiteral("%1 (offered in %2) has no shipped layout in %3").arg(c.key(), c.value(), folder);
    }
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(u'\n')));
}

// A category moved to another folder takes an office's templates with it:
// a file the new place lacks moves, one equal to the new place's is
// dropped, an edited one is kept beside it; the old place goes, and a
// second run changes nothing.
void TestPrintTemplates::templatesFollowTheirCategory()
{
    // Works in an empty temporary folder, so moving and deleting files cannot touch the shipped
    // templates that the other tests print.
    QTemporaryDir root;
    QVERIFY(root.isValid());
    const QDir base(root.path());
    // Creates the folders on the way and then the file. A QVERIFY that fails inside returns only
    // from this helper; the test is marked as failed but carries on.
    const auto write = [&](const QString &path, const QByteArray &bytes) {
        QVERIFY(base.mkpath(QFileInfo(base.filePath(path)).path()));
        QFile f(base.filePath(path));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    };
    // A file that cannot be opened gives "(none)", which equals none of the expected contents and
    // so shows up in the comparison.
    const auto read = [&](const QString &path) {
        QFile f(base.filePath(path));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(none)");
    };
    QVERIFY(!designer::TemplateMoves().empty());
    QStringList expected;
    for (const designer::TemplateMove &m : designer::TemplateMoves()) {
        // A move is either a single starting layout or a whole folder. The ending decides which
        // files are laid out and what is expected of them.
        if (m.from.endsWith(QLatin1String(".rpx"))) {
            // A starting layout as shipped, in both places.
            write(m.from, "shipped " + m.to.toUtf8());
            write(m.to, "shipped " + m.to.toUtf8());
            expected << m.to + QStringLiteral("=shipped ") + m.to;
            continue;
        }
        // Three files cover the folder cases: one that only the old place has, and one name that
        // both places have with different contents. The equal case is covered by the starting
        // layouts above.
        write(m.from + QStringLiteral("/本所装箱单.rpx"), "office's own");
        write(m.from + QStringLiteral("/装箱单.rpx"), "edited by the office");
        write(m.to + QStringLiteral("/装箱单.rpx"), "shipped");
        // Each expected entry is path, equals sign and contents. The office's own file keeps its
        // name, the shipped one stays untouched, and the edited one stands beside it with （旧）
        // added to its name.
        expected << m.to + QStringLiteral("/本所装箱单.rpx=office's own") << m.to + QStringLiteral("/装箱单.rpx=shipped")
                 << m.to + QStringLiteral("/装箱单（旧）.rpx=edited by the office");
    }
    // The second round starts from the result of the first and must find the same files with the
    // same contents, so running the move again does no harm.
    for (int run = 1; run <= 2; ++run) {
        QString why;
        QVERIFY2(designer::MoveTemplatesToTheirCategories(root.path(), &why), qPrintable(why));
        QStringList found;
        QDirIterator it(root.path(), QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString rel = base.relativeFilePath(it.next());
            found << rel + u'=' + QString::fromUtf8(read(rel));
        }
        // QDirIterator gives files in no fixed order, so both lists are sorted before they are
        // compared. The comparison covers all files below the root, which also shows any left
        // behind or added.
        found.sort();
        expected.sort();
        QCOMPARE(found, expected);
        for (const designer::TemplateMove &m : designer::TemplateMoves())
            QVERIFY2(!QFileInfo::exists(base.filePath(m.from)), qPrintable(m.from));
    }
    // Each move leads to the folder of a category the set has, with a shipped layout there.
    for (const designer::TemplateMove &m : designer::TemplateMoves())
        QVERIFY2(QFileInfo::exists(QDir(printRoot()).filePath(m.to)) && shippedLayouts().filter(m.to).size() > 0,
                 qPrintable(m.to));
}

// The .moc file is included after this line because the Q_OBJECT class is declared in this source
// file and not in a header; without it the class would lack its meta-object code when linking.
VT_TEST_MAIN(TestPrintTemplates)
#include "tst_printtemplates.moc"
