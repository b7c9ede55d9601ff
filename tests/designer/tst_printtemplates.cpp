// Every shipped print template printed with the demo data and the keys its
// window sends, and read back from the PDF: a page is made and holds every
// item, the text comes back whole, and each document's lines add up to its
// printed total and to the figure the database holds.
#include "tests/support/TestMain.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/PdfCheck.h"
#include "tests/support/TestDatabase.h"
#include "client/billparts/BillPrint.h"
#include "client/core/AmountWords.h"
#include "client/core/Session.h"
#include "db/SchemaUpdater.h"
#include "designer/StampelState.h"
#include "designer/arPreview.h"
#include "designer/modBegin.h"
#include "platform/decimal/Decimal.h"
#include "platform/localstore/ServerLinkFile.h"
#include "platform/report/LayoutXml.h"
#include "platform/report/PagePainter.h"
#include "platform/report/ReportViewer.h"

#include <QDirIterator>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QtTest>

using namespace vt;

namespace {

QString printRoot()
{
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("Print"));
}

// Every layout file shipped under the template root, starting layouts too:
// as the source tree holds them (a run may leave folders of its own beside
// the copies).
QStringList shippedLayouts()
{
    const QString shipped = QDir(qEnvironmentVariable("VT_SOURCE_DIR")).filePath(QStringLiteral("designer/Print"));
    QStringList out;
    QDirIterator it(shipped, {QStringLiteral("*.rpx")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        out << QDir(shipped).relativeFilePath(it.next());
    out.sort();
    return out;
}

Decimal amount(const QString &text)
{
    QString t = text;
    t.remove(u',');
    return Decimal::parse(t).value_or(Decimal());
}

QString cents(const Decimal &d)
{
    return d.toString(2);
}

// The page size pdfinfo reads from the file, in points.
QSizeF pdfPageSize(const QString &pdf)
{
    QProcess p;
    p.start(QStringLiteral("pdfinfo"), {pdf});
    if (!p.waitForFinished(30000))
        return {};
    const QRegularExpression size(QStringLiteral("Page size:\\s+([\\d.]+) x ([\\d.]+) pts"));
    const auto m = size.match(QString::fromUtf8(p.readAllStandardOutput()));
    return m.hasMatch() ? QSizeF(m.captured(1).toDouble(), m.captured(2).toDouble()) : QSizeF();
}

// The items of a document that stand outside the layout's printable page.
QStringList itemsOffThePage(const report::Document &doc, const report::PageSetup &page)
{
    QStringList out;
    const QRectF printable(page.left, page.top, page.printableWidth(), page.printableHeight());
    const QRectF grown = printable.adjusted(-0.05, -0.05, 0.05, 0.05);
    for (int i = 0; i < doc.pageCount(); ++i)
        for (const report::PageItem &it : doc.pages[size_t(i)].items) {
            // A line lies flat: its rectangle may be empty.
            const QRectF r = it.rect.normalized();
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

struct Printed {
    report::Layout layout;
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
    if (!report::loadLayoutFile(path, &out.layout, &out.error))
        return out;
    designer::editState().requestKeys = keys;
    auto *preview = new designer::arPreview;
    if (!preview->load(path, &out.error)) {
        delete preview;
        return out;
    }
    report::ReportViewer *viewer = preview->show();
    out.doc = preview->pages();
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

// Operation sheets: every fee line, per receivable or payable and currency,
// adds up to the printed subtotal, whose capitals follow it; the subtotals
// are the stored fees' (each rounded to cents, then added).
QString sheetAddsUp(const QString &text, const QMap<QString, Decimal> &stored)
{
    static const QRegularExpression line(QStringLiteral("^\\s*(应收|应付)\\s.*\\s([A-Z]{3})\\s+(-?[\\d,]+\\.\\d\\d)\\s*$"));
    static const QRegularExpression subtotal(QStringLiteral("(应收|应付) ([A-Z]{3}) 合计：\\s*(-?[\\d,]+\\.\\d\\d)"));
    static const QRegularExpression capitals(QStringLiteral("大写（(应收|应付) ([A-Z]{3})）：\\s*(\\S+)"));
    QMap<QString, Decimal> lines, printed;
    QMap<QString, QString> words;
    for (const QString &l : text.split(u'\n')) {
        if (const auto m = subtotal.match(l); m.hasMatch())
            printed[m.captured(1) + u' ' + m.captured(2)] += amount(m.captured(3));
        else if (const auto c = capitals.match(l); c.hasMatch())
            words[c.captured(1) + u' ' + c.captured(2)] = c.captured(3);
        else if (const auto d = line.match(l); d.hasMatch())
            lines[d.captured(1) + u' ' + d.captured(2)] += amount(d.captured(3));
    }
    if (lines.isEmpty())
        return QStringLiteral("no fee line read");
    QStringList wrong;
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
    if (printed.size() != stored.size())
        wrong << QStringLiteral("%1 subtotals printed, %2 stored").arg(printed.size()).arg(stored.size());
    return wrong.join(u'\n');
}

} // namespace

class TestPrintTemplates : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void everyLayoutInsideItsPage();
    void statisticsTotalsCountTheJobs();
    void everyTemplatePrints_data();
    void everyTemplatePrints();
    void billsPrintWhatTheirWindowsHold();

private:
    QMap<QString, Decimal> storedFees(const QString &key);
    db::Connection m_db;
    test::MessageRecorder m_messages;
    QTemporaryDir m_dir;
};

void TestPrintTemplates::initTestCase()
{
    designer::RegisterReportConverters();
    const db::ConnectionParams params = test::freshDatabase();
    QVERIFY(!params.server.isEmpty());
    QVERIFY(m_db.open(params));
    const schema::UpdateResult demo = schema::update(m_db, schema::Stream::Demo);
    QVERIFY2(demo.ok, qPrintable(demo.error));
    QString why;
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
    QMap<QString, Decimal> out;
    auto rs = m_db.query(QStringLiteral(
                             "SELECT CASE WHEN e.binorout = 0 THEN '应收' ELSE '应付' END || ' ' || e.expensecurrid, "
                             "sum(round(e.expensesum, 2))::text FROM bus_expense e WHERE e.bdelflag = 0 AND "
                             "(e.consigncode = ? OR e.consigncode IN (SELECT opercode FROM bus_pb WHERE mawbno = ?)) "
                             "GROUP BY 1"),
                         {key, key});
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
    QVERIFY(files.size() >= 40);
    QStringList off;
    for (const QString &f : files) {
        report::Layout l;
        QString why;
        QVERIFY2(report::loadLayoutFile(QDir(printRoot()).filePath(f), &l, &why), qPrintable(why));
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
        bool countsJobs = false, totalsMoney = false, totalsJobs = false;
        for (const report::Section *sec : l.sections())
            for (const report::Control &c : sec->controls) {
                if (c.dataField == QStringLiteral("票数"))
                    countsJobs = true;
                if (sec->kind != report::SectionKind::ReportFooter)
                    continue;
                // Jobs counted once over the whole list, where a job stands on several lines.
                if (c.dataField == QStringLiteral("票数合计"))
                    totalsJobs = true;
                if (c.summary != report::SummaryKind::Sum)
                    continue;
                (c.dataField == QStringLiteral("票数") ? totalsJobs : totalsMoney) = true;
            }
        if (countsJobs && totalsMoney && !totalsJobs)
            lacking << f;
    }
    QVERIFY2(lacking.isEmpty(), qPrintable(lacking.join(u'\n')));
}

void TestPrintTemplates::everyTemplatePrints_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("adds"); // how its figures are checked
    QTest::addColumn<QStringList>("values");
    // The statistics window's scheme values: the period, every party (2),
    // a department (8), every salesman (9), the period's text (10) and the
    // transport and direction (19).
    QStringList scheme(20);
    scheme[0] = QStringLiteral("2000-01-01");
    scheme[1] = QStringLiteral("2099-12-31");
    scheme[2] = QStringLiteral("*");
    scheme[8] = QStringLiteral("海运出口部");
    scheme[9] = QStringLiteral("*");
    scheme[10] = QStringLiteral("从2000-01-01到2099-12-31");
    scheme[19] = QStringLiteral("全部");
    const QString period = scheme.join(u',');
    // Which keys each window sends is the client's own routine where it has one.
    QString awbCategory, awbKeys, manifestCategory, manifestKeys;
    billparts::BillPrintRequest(QStringLiteral("FrmGuide"), QStringLiteral("00010055"), QString(),
                                QStringLiteral("HBAE26110004A"), QStringLiteral("AE26110004"), QStringLiteral("AE26110004"),
                                awbCategory, awbKeys);
    billparts::BillExtraPrintRequest(QStringLiteral("FrmGuide"), QStringLiteral("MBAE26110004"), QStringLiteral("AE26110004"),
                                     manifestCategory, manifestKeys);
    QCOMPARE(awbCategory, QStringLiteral("1050"));
    QCOMPARE(manifestCategory, QStringLiteral("1055"));
    struct Row {
        const char *name;
        QString file, keys, adds;
        QStringList values;
    };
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
    };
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
    for (const QString &f : shippedLayouts()) {
        if (covered.contains(f))
            continue;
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
    QVERIFY2(keys != u"?", qPrintable(file + QStringLiteral(" has no keys in this test")));
    m_messages.clear();
    const QString pdf = m_dir.filePath(QStringLiteral("doc.pdf"));
    const Printed p = printLayout(file, keys, pdf);
    QVERIFY2(p.error.isEmpty(), qPrintable(p.error));
    QVERIFY2(m_messages.isEmpty(), qPrintable(m_messages.texts().join(u'\n')));
    if (qEnvironmentVariableIsSet("VT_SCREENSHOT_DIR"))
        QProcess::execute(QStringLiteral("pdftoppm"),
                          {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("70"), QStringLiteral("-f"), QStringLiteral("1"),
                           QStringLiteral("-l"), QStringLiteral("1"), pdf,
                           QDir(qEnvironmentVariable("VT_SCREENSHOT_DIR")).filePath(QString(QTest::currentDataTag()).replace(u' ', u'_').replace(u'/', u'_'))});
    // The page: as the layout says, in the engine and in the file.
    QCOMPARE(p.doc->pageSize, QSizeF(p.layout.page.pageWidth(), p.layout.page.pageHeight()));
    QVERIFY2(p.pdfPage.isValid(), "pdfinfo read no page size");
    QCOMPARE(p.pdfPage.width() > p.pdfPage.height(), p.layout.page.landscape);
    QCOMPARE(qRound(p.pdfPage.width() * 25.4 / 72), qRound(p.layout.page.pageWidth()));
    const QStringList off = itemsOffThePage(*p.doc, p.layout.page);
    QVERIFY2(off.isEmpty(), qPrintable(off.join(u'\n')));
    // The text: whole, no character replaced.
    QVERIFY2(!p.text.startsWith(QLatin1String("pdftotext failed")), qPrintable(p.text));
    QVERIFY2(!p.text.contains(QChar(0xFFFD)), qPrintable(p.text));
    // pdftotext spaces CJK text as it likes: compared without blanks.
    const auto blankless = [](QString t) { return t.remove(QRegularExpression(QStringLiteral("\\s"))); };
    for (const QString &v : values)
        QVERIFY2(blankless(p.text).contains(blankless(v)), qPrintable(v + QStringLiteral(" missing in:\n") + p.text));

    // The figures.
    if (adds == u"sheet") {
        const QString wrong = sheetAddsUp(p.text, storedFees(keys.section(u',', 0, 0)));
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong + QStringLiteral("\nin:\n") + p.text));
    } else if (adds == u"list") {
        // Each fee in the invoice's currency; the lines add up to the total
        // the invoice holds.
        static const QRegularExpression line(QStringLiteral("^\\s*F[DZY]\\S+\\s.*\\s(-?[\\d,]+\\.\\d\\d)\\s+(-?[\\d,]+\\.\\d\\d)\\s*$"));
        static const QRegularExpression total(QStringLiteral("发票合计：.*\\b([A-Z]{3})\\s+(-?[\\d,]+\\.\\d\\d)"));
        Decimal sum;
        int lines = 0;
        QString printed;
        for (const QString &l : p.text.split(u'\n')) {
            if (const auto m = line.match(l); m.hasMatch()) {
                sum += amount(m.captured(2));
                ++lines;
            } else if (const auto t = total.match(l); t.hasMatch())
                printed = t.captured(2);
        }
        const QString stored = m_db.scalar(QStringLiteral("SELECT hzje1 FROM bus_invoiceexpesnecal WHERE aid::text = ?"), {keys})
                                   .toString()
                                   .trimmed();
        QVERIFY2(lines > 0 && !printed.isEmpty(), qPrintable(p.text));
        QCOMPARE(cents(sum), cents(amount(printed)));
        QCOMPARE(cents(amount(printed)), cents(amount(stored)));
    } else if (adds == u"manifest") {
        // A line per house bill; pieces and weight add up to the total line.
        static const QRegularExpression line(QStringLiteral("\\d{4}-\\d\\d-\\d\\d\\s+(\\d[\\d,.]*)\\s+(\\d[\\d,.]*)"));
        static const QRegularExpression total(QStringLiteral("合计：\\s+(\\d[\\d,.]*)\\s+(\\d[\\d,.]*)"));
        Decimal pieces, weight;
        int lines = 0;
        QStringList printed;
        for (const QString &l : p.text.split(u'\n')) {
            if (const auto t = total.match(l); t.hasMatch())
                printed = {t.captured(1), t.captured(2)};
            else if (const auto m = line.match(l); m.hasMatch()) {
                pieces += amount(m.captured(1));
                weight += amount(m.captured(2));
                ++lines;
            }
        }
        const int houses = m_db.scalar(QStringLiteral(
                                           "SELECT count(*) FROM a_tdfyxx b WHERE coalesce(b.type1, 1) <> 0 AND coalesce(b.delflag, 0) = 0 "
                                           "AND (b.ywlsh = ? OR b.ywlsh IN (SELECT opercode FROM bus_pb WHERE mawbno = ?))"),
                                       {keys.section(u',', 0, 0), keys.section(u',', 0, 0)})
                               .toInt();
        QVERIFY(houses > 1);
        QCOMPARE(lines, houses);
        QCOMPARE(printed.size(), 2);
        QCOMPARE(cents(pieces), cents(amount(printed[0])));
        QCOMPARE(cents(weight), cents(amount(printed[1])));
    } else if (adds == u"profit") {
        // The 合计 line: receivable, payable and profit, each fee in yuan
        // rounded to cents and then added, in detail and summary alike.
        auto rs = m_db.query(QStringLiteral(
            "SELECT to_char(sum(round(e.expensesum * coalesce(e.rate, 1), 2)) FILTER (WHERE e.binorout = 0), 'FM999,999,999,990.00'), "
            "to_char(sum(round(e.expensesum * coalesce(e.rate, 1), 2)) FILTER (WHERE e.binorout = 1), 'FM999,999,999,990.00'), "
            "to_char(coalesce(sum(round(e.expensesum * coalesce(e.rate, 1), 2)) FILTER (WHERE e.binorout = 0), 0) - "
            "coalesce(sum(round(e.expensesum * coalesce(e.rate, 1), 2)) FILTER (WHERE e.binorout = 1), 0), 'FM999,999,999,990.00') "
            "FROM a_gzzb g JOIN a_wtjh2 j ON j.ywlsh = g.ywlsh JOIN bus_expense e ON e.consigncode = g.ywlsh AND e.bdelflag = 0 "
            "WHERE g.sc = 0 AND left(j.khrq::text, 10) BETWEEN '2000-01-01' AND '2099-12-31'%1")
                                 .arg(file.contains(QStringLiteral("部门")) ? QStringLiteral(" AND g.ywlx = '海运出口'") : QString()));
        QVERIFY(rs && rs->recordCount() == 1);
        const QStringList expected{rs->value(0).toString(), rs->value(1).toString(), rs->value(2).toString()};
        QString totals;
        for (const QString &l : p.text.split(u'\n'))
            if (l.trimmed().startsWith(QStringLiteral("合计")))
                totals = l;
        QVERIFY2(!totals.isEmpty(), qPrintable(p.text));
        for (const QString &e : expected)
            QVERIFY2(totals.contains(e), qPrintable(e + QStringLiteral(" not in ") + totals));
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
    const QString cols = QStringLiteral("fhrmc, fhrtd, shrmc, shrtd, td_tdhwms");
    const auto save = [&](const QString &table, const QString &job, const QString &bill) {
        auto rs = m_db.query(QStringLiteral("SELECT %1 FROM %2 WHERE ywlsh = ? AND awbno = ?").arg(cols, table), {job, bill});
        Saved s{table, job, bill, {}};
        if (rs && rs->recordCount() == 1)
            for (int i = 0; i < 5; ++i)
                s.values << rs->value(i);
        return s;
    };
    const auto write = [&](const Saved &s) {
        QVariantList v = s.values;
        v << s.key << s.bill;
        return m_db.execute(QStringLiteral("UPDATE %1 SET fhrmc = ?, fhrtd = ?, shrmc = ?, shrtd = ?, td_tdhwms = ? "
                                           "WHERE ywlsh = ? AND awbno = ?")
                                .arg(s.table),
                            v);
    };
    const QList<Saved> before = {save(QStringLiteral("a_tdfyxx"), QStringLiteral("AE26110004"), QStringLiteral("HBAE26110004A")),
                                 save(QStringLiteral("a_tdfyxx"), QStringLiteral("ME26110002"), QStringLiteral("HBME26110002")),
                                 save(QStringLiteral("a_tdmblfyxx"), QStringLiteral("PB2611001"), QStringLiteral("COSU6112345670"))};
    for (const Saved &s : before)
        QVERIFY2(s.values.size() == 5, qPrintable(s.bill));
    auto restore = qScopeGuard([&] {
        for (const Saved &s : before)
            write(s);
    });
    // As typed in each bill's window.
    QList<Saved> typed = before;
    typed[0].values = {QStringLiteral("NORTHWIND EXPORT CO."), QStringLiteral("NORTHWIND EXPORT CO.\n7 HARBOUR ROAD, NINGBO"),
                       QStringLiteral("ALPINE IMPORTS AG"), QStringLiteral("ALPINE IMPORTS AG\nBAHNHOFSTRASSE 5, ZURICH"),
                       QStringLiteral("CERAMIC TILES 40 PALLETS")};
    typed[1].values = {QStringLiteral("EASTERN LOOM LTD"), QStringLiteral("EASTERN LOOM LTD\n3 MILL LANE, SUZHOU"),
                       QStringLiteral("BALTIC HOME OY"), QStringLiteral("BALTIC HOME OY\nSATAMAKATU 2, HELSINKI"),
                       QStringLiteral("WOOLLEN BLANKETS")};
    typed[2].values = {QStringLiteral("GLOBAL CONSOL SHANGHAI"), QString(), QStringLiteral("GLOBAL CONSOL HAMBURG"), QString(),
                       QStringLiteral("CONSOLIDATED GARMENTS AND BLANKETS")};
    for (const Saved &s : typed)
        QVERIFY(write(s));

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
        const QString flat = p.text.simplified();
        for (const QString &v : paper.values)
            QVERIFY2(flat.contains(v), qPrintable(paper.window + QStringLiteral(": ") + v + QStringLiteral(" missing in:\n") + p.text));
        for (const QString &v : paper.absent)
            QVERIFY2(!flat.contains(v), qPrintable(paper.window + QStringLiteral(": ") + v + QStringLiteral(" printed in:\n") + p.text));
    }
}

VT_TEST_MAIN(TestPrintTemplates)
#include "tst_printtemplates.moc"
