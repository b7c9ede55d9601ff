// Shipped layouts print what they printed: pages of a few layouts, run on
// rows made for their own columns, painted on a screen image and written to
// PDF, each compared to the pixel with the page kept beside this file
// (printed/). A page that differs, or has none kept, is written to a folder
// the failure names, to be looked at (and kept, when the change is meant).
#include "tests/support/TestMain.h"
#include "tests/support/ProcessWait.h"
#include "platform/report/LayoutXml.h"
#include "platform/report/PagePainter.h"
#include "platform/report/ReportRunner.h"

#include <QDir>
#include <QPainter>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <QtTest>

using namespace vt;

namespace {

void sectionFields(const report::Section &s, QStringList *fields)
{
    for (const report::Control &c : s.controls)
        if (!c.dataField.isEmpty() && !c.dataField.startsWith(u'=') && !fields->contains(c.dataField))
            fields->append(c.dataField);
    if (!s.groupBy.isEmpty() && !fields->contains(s.groupBy))
        fields->append(s.groupBy);
}

// n rows for a layout's columns: figures where the column names one, a
// group's key changing every 12 rows, and names, codes and addresses of
// every length elsewhere (some wrapping over lines, with line ends of their
// own, or a list of bills written without blanks), all the same every run.
report::MemoryRowSource rowsFor(const report::Layout &l, int n, const QStringList &constant)
{
    QStringList fields;
    for (const report::Section *s : {&l.reportHeader, &l.pageHeader, &l.detail, &l.pageFooter, &l.reportFooter})
        sectionFields(*s, &fields);
    QSet<QString> grouped;
    for (const report::Group &g : l.groups) {
        sectionFields(g.header, &fields);
        sectionFields(g.footer, &fields);
        grouped.insert(g.header.groupBy);
    }
    static const QStringList texts = {
        QStringLiteral("海运费"), QStringLiteral("O'Neil Trading Co., Ltd."), QStringLiteral("宁波海联进出口有限公司"),
        QStringLiteral("SHANGHAI 上海远航国际贸易有限公司\nROOM 1201, NO. 88 ZHONGSHAN ROAD (EAST-1), SHANGHAI 200002, CHINA\nTEL: 021-63218888"),
        QStringLiteral("THC"), QStringLiteral("SHA2026110001,SHA2026110002,SHA2026110003,SHA2026110004,SHA2026110005"),
        QStringLiteral("码头操作费 TERMINAL HANDLING CHARGE AT PORT OF LOADING 装港码头操作费及文件费"), QStringLiteral("20GP")};
    static const QStringList figures = {QStringLiteral("金额"), QStringLiteral("单价"), QStringLiteral("数量"),
                                        QStringLiteral("合计"), QStringLiteral("票数"), QStringLiteral("箱"),
                                        QStringLiteral("利润"), QStringLiteral("收"), QStringLiteral("付"),
                                        QStringLiteral("重"), QStringLiteral("体积"), QStringLiteral("件"),
                                        QStringLiteral("汇率")};
    std::vector<QVariantList> rows;
    for (int i = 0; i < n; ++i) {
        QVariantList row;
        for (qsizetype k = 0; k < fields.size(); ++k) {
            const QString &f = fields[k];
            const bool figure = std::any_of(figures.begin(), figures.end(), [&](const QString &w) { return f.contains(w); });
            if (constant.contains(f))
                row << QStringLiteral("SH01");
            else if (grouped.contains(f))
                row << QStringLiteral("宁波海联进出口有限公司 %1").arg(i / 12);
            else if (figure)
                row << QStringLiteral("%1.%2").arg((i * 7919 + k * 131) % 90000 + 10).arg((i + k) % 100, 2, 10, QLatin1Char('0'));
            else
                row << texts[(i + k) % texts.size()];
        }
        rows.push_back(row);
    }
    return report::MemoryRowSource(fields, std::move(rows));
}

QImage screenPage(const report::Document &doc, int page)
{
    const double pxPerMm = 100 / 25.4;
    QImage img(QSize(int(doc.pageSize.width() * pxPerMm), int(doc.pageSize.height() * pxPerMm)), QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter painter(&img);
    report::paintPage(painter, doc, page, pxPerMm);
    painter.end();
    return img;
}

// A page of the PDF as poppler shows it at 72 dpi, in grey; a null image
// when it could not.
QImage pdfPage(const QString &pdf, int page, const QString &prefix)
{
    QProcess p;
    const QString n = QString::number(page + 1);
    p.start(QStringLiteral("pdftoppm"), {QStringLiteral("-png"), QStringLiteral("-gray"), QStringLiteral("-r"), QStringLiteral("72"), QStringLiteral("-f"), n,
                                         QStringLiteral("-l"), n, QStringLiteral("-singlefile"), pdf, prefix});
    if (!test::waitForExit(p) || p.exitCode() != 0)
        return {};
    return QImage(prefix + QStringLiteral(".png"));
}

} // namespace

class TestPrintedPages : public QObject {
    Q_OBJECT
private slots:
    void shippedLayoutsPrintAsBefore_data();
    void shippedLayoutsPrintAsBefore();
};

void TestPrintedPages::shippedLayoutsPrintAsBefore_data()
{
    QTest::addColumn<QString>("layout");
    QTest::addColumn<int>("lines");
    QTest::addColumn<QStringList>("constant");
    // One invoice: its number is the same on every line of its query.
    QTest::newRow("invoice") << QStringLiteral("发票/发票.rpx") << 40 << QStringList{QStringLiteral("发票号")};
    QTest::newRow("statistics") << QStringLiteral("统计报表/业务量统计表/明细表/客户业务量统计表.rpx") << 90 << QStringList{};
    QTest::newRow("statement") << QStringLiteral("对帐单/对帐单.rpx") << 30 << QStringList{};
    QTest::newRow("bill of lading") << QStringLiteral("海运/海运提单/海运提单.rpx") << 1 << QStringList{};
    QTest::newRow("manifest") << QStringLiteral("空运/舱单/舱单.rpx") << 25 << QStringList{};
}

void TestPrintedPages::shippedLayoutsPrintAsBefore()
{
    QFETCH(QString, layout);
    QFETCH(int, lines);
    QFETCH(QStringList, constant);
    const QDir source(qEnvironmentVariable("VT_SOURCE_DIR"));
    report::Layout l;
    QString why;
    QVERIFY2(report::loadLayoutFile(source.filePath(QStringLiteral("designer/Print/") + layout), &l, &why), qPrintable(why));
    report::MemoryRowSource rows = rowsFor(l, lines, constant);
    report::RunOptions options;
    options.printDate = QDateTime(QDate(2026, 11, 30), QTime(9, 30));
    const report::RunResult r = report::runReport(l, rows, options);
    QVERIFY2(r.ok(), qPrintable(r.error));
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("pages.pdf"));
    QVERIFY2(report::writePdf(*r.document, pdf, QStringLiteral("pages"), &why), qPrintable(why));

    const QString name = QString::fromLatin1(QTest::currentDataTag()).replace(u' ', u'-');
    const QDir kept(source.filePath(QStringLiteral("tests/report/printed")));
    const QDir out(QDir::temp().filePath(QStringLiteral("vt-printed-pages")));
    QList<int> pages = {0};
    if (r.document->pageCount() > 1)
        pages << r.document->pageCount() - 1;
    QStringList differ;
    for (const int page : pages) {
        for (const bool onPdf : {false, true}) {
            const QString file = QStringLiteral("%1-%2-%3.png").arg(name).arg(page + 1).arg(onPdf ? u"pdf" : u"screen");
            QImage now = onPdf ? pdfPage(pdf, page, dir.filePath(QStringLiteral("page"))) : screenPage(*r.document, page);
            QVERIFY2(!now.isNull(), qPrintable(file + QStringLiteral(": not rendered (pdftoppm)")));
            // Kept in grey: where each glyph and line stands, at a tenth of the room.
            now = now.convertToFormat(QImage::Format_Grayscale8);
            const QImage before = QImage(kept.filePath(file)).convertToFormat(QImage::Format_Grayscale8);
            if (now == before)
                continue;
            qsizetype pixels = 0;
            if (now.size() == before.size())
                for (int y = 0; y < now.height(); ++y)
                    for (int x = 0; x < now.width(); ++x)
                        pixels += now.pixel(x, y) != before.pixel(x, y);
            out.mkpath(QStringLiteral("."));
            now.save(out.filePath(file));
            differ << (before.isNull() ? file + QStringLiteral(": none kept") : file + QStringLiteral(": %1 pixels differ").arg(pixels));
        }
    }
    QVERIFY2(differ.isEmpty(), qPrintable(differ.join(QStringLiteral("; ")) + QStringLiteral(" (now in %1)").arg(out.path())));
}

VT_TEST_MAIN(TestPrintedPages)
#include "tst_printedpages.moc"
