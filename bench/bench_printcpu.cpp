// Processor time of a print: a 1,000-line invoice (the shipped 发票 layout)
// and 4,746 lines of a statistics list (the shipped customer volume detail),
// each laid out by the engine and written to PDF at 600 dpi, against painting
// the same texts at the same places straight with QPdfWriter (the reference
// paints after ours, so with the fonts already loaded). Rows are made here
// for the layouts' own columns. Rounds in fresh processes (VT_BENCH_ROUNDS,
// default 5). Argument: the layout folder (default designer/Print beside
// the source), the invoice's lines, the statistics' lines.
#include "bench/BenchRounds.h"
#include "bench/BenchStraightPdf.h"
#include "platform/report/LayoutXml.h"
#include "platform/report/PagePainter.h"
#include "platform/report/ReportRunner.h"
#include "platform/report/TextSetting.h"

#include <QApplication>
#include <QDir>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSet>
#include <QTemporaryDir>
#include <cstdio>
#include <ctime>

using namespace vt;

namespace {

double cpuMs()
{
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

void sectionFields(const report::Section &s, QStringList *fields)
{
    for (const report::Control &c : s.controls)
        if (!c.dataField.isEmpty() && !c.dataField.startsWith(u'=') && !fields->contains(c.dataField))
            fields->append(c.dataField);
    if (!s.groupBy.isEmpty() && !fields->contains(s.groupBy))
        fields->append(s.groupBy);
}

// The layout's columns and n rows for them, shaped like an office's: a
// grouping column changes every 40 rows, figures are amounts, the rest
// names and codes of a usual length.
report::MemoryRowSource rowsFor(const report::Layout &l, int n, const QStringList &constant)
{
    QStringList fields;
    for (const report::Section *s : {&l.reportHeader, &l.pageHeader, &l.detail, &l.pageFooter, &l.reportFooter})
        sectionFields(*s, &fields);
    QStringList lineFields;
    sectionFields(l.detail, &lineFields);
    QSet<QString> grouped;
    for (const report::Group &g : l.groups) {
        sectionFields(g.header, &fields);
        sectionFields(g.footer, &fields);
        grouped.insert(g.header.groupBy);
    }
    static const char *const names[] = {"海运费", "文件费", "报关费", "码头操作费", "THC", "上海远航国际贸易有限公司",
                                        "宁波海联进出口有限公司", "O'Neil Trading Co., Ltd."};
    static const QStringList figures = {QStringLiteral("金额"), QStringLiteral("单价"), QStringLiteral("数量"),
                                        QStringLiteral("合计"), QStringLiteral("票数"), QStringLiteral("箱"),
                                        QStringLiteral("利润"), QStringLiteral("收"), QStringLiteral("付"),
                                        QStringLiteral("重"), QStringLiteral("体积"), QStringLiteral("件")};
    std::vector<QVariantList> rows;
    rows.reserve(size_t(n));
    for (int i = 0; i < n; ++i) {
        QVariantList row;
        for (const QString &f : fields) {
            const bool figure = std::any_of(figures.begin(), figures.end(), [&](const QString &w) { return f.contains(w); });
            // A head's boxes hold short words (a name that filled the head
            // would leave no room on the page for a line).
            if (constant.contains(f) || (!lineFields.contains(f) && !figure && !grouped.contains(f)))
                row << QStringLiteral("SH01");
            else if (grouped.contains(f))
                row << QStringLiteral("%1 %2").arg(QString::fromUtf8(names[5 + (i / 40) % 3])).arg(i / 40);
            else if (figure)
                row << QStringLiteral("%1.%2").arg(i % 9000 + 10).arg(i % 100, 2, 10, QLatin1Char('0'));
            else
                row << QStringLiteral("%1 %2").arg(QString::fromUtf8(names[i % 8])).arg(i % 977);
        }
        rows.push_back(row);
    }
    return report::MemoryRowSource(fields, std::move(rows));
}

// The reference: each text item's text at its place, painted straight.
void paintStraight(const report::Document &doc, const QString &path)
{
    QList<QFont> fonts;
    for (const auto &cf : doc.fonts)
        fonts << report::settingFont(cf, cf.size);
    vtbench::paintStraightPdf(path, doc.pageSize, doc.pageCount(), [&](QPainter &p, qsizetype page, double s) {
        for (const auto &it : doc.pages[size_t(page)].items) {
            if (it.kind != report::PageItem::Text)
                continue;
            p.setFont(fonts.value(it.font));
            p.drawText(QRectF(it.rect.x() * s, it.rect.y() * s, it.rect.width() * s, it.rect.height() * s), it.align,
                       doc.itemText(it));
        }
    });
}

bool printOne(const QString &name, const QString &path, int n, const QStringList &constant, const QTemporaryDir &dir)
{
    report::Layout layout;
    QString why;
    if (!report::loadLayoutFile(path, &layout, &why)) {
        std::fprintf(stderr, "%s: %s\n", qPrintable(path), qPrintable(why));
        return false;
    }
    report::MemoryRowSource rows = rowsFor(layout, n, constant);
    const double start = cpuMs();
    const report::RunResult r = report::runReport(layout, rows);
    const double laid = cpuMs();
    if (!r.ok() || !report::writePdf(*r.document, dir.filePath(name + QStringLiteral(".pdf")), name, &why)) {
        std::fprintf(stderr, "%s: %s%s\n", qPrintable(name), qPrintable(r.error), qPrintable(why));
        return false;
    }
    const double ours = cpuMs() - start;
    const double refStart = cpuMs();
    paintStraight(*r.document, dir.filePath(name + QStringLiteral("-straight.pdf")));
    const double straight = cpuMs() - refStart;
    const QByteArray what = name.toUtf8() + ", " + QByteArray::number(n) + " lines, " + QByteArray::number(r.document->pageCount())
        + " pages: laid out and written to PDF, CPU ms";
    vtbench::report(what.constData(), ours, straight);
    vtbench::report(("  of which the layout, " + name.toUtf8()).constData(), laid - start, straight);
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    if (!vtbench::isRound())
        return vtbench::runRounds(argc, argv, 5);
    QApplication app(argc, argv);
    const QDir print(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(VT_SOURCE_DIR "/designer/Print"));
    QTemporaryDir dir;
    // One invoice: its number is the same on every line of its query.
    const QStringList head = {QStringLiteral("发票号")};
    const int invoiceLines = argc > 2 ? QByteArray(argv[2]).toInt() : 1000;
    const int statisticsLines = argc > 3 ? QByteArray(argv[3]).toInt() : 4746;
    if (!printOne(QStringLiteral("invoice"), print.filePath(QStringLiteral("发票/发票.rpx")), invoiceLines, head, dir))
        return 1;
    if (!printOne(QStringLiteral("statistics"),
                  print.filePath(QStringLiteral("统计报表/业务量统计表/明细表/客户业务量统计表.rpx")), statisticsLines, {}, dir))
        return 1;
    return 0;
}
