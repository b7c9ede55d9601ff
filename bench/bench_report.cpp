// A 1,000-page report: 100,000 detail rows in groups with sums, laid out by
// the engine and written to PDF, against painting the same text items
// straight with QPdfWriter. Also prints the memory the run holds: the page
// display lists, and what the PDF writing adds on top. Rounds in fresh
// processes, ours and the reference taking turns first (VT_BENCH_ROUNDS,
// default 3): a round where the reference goes first paints the items an
// earlier round's layout placed (kept in the run's folder), so that neither
// side runs on what the other warmed.
#include "bench/BenchRounds.h"
#include "bench/BenchStraightPdf.h"
#include "platform/report/PagePainter.h"
#include "platform/report/ReportRunner.h"

#include <QApplication>
#include <QDataStream>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <cstdio>
#include <malloc.h>

using namespace vt;

namespace {

// Nanoseconds are divided down so that fractions of a millisecond survive;
// QElapsedTimer::elapsed() would give whole ones.
double msSince(const QElapsedTimer &t) { return double(t.nsecsElapsed()) / 1e6; }

// What the heap holds in use, beside the resident size it grew to.
long heapKb() { return long(mallinfo2().uordblks / 1024); }

// Resident size in KB, from the kernel's own status text: on a line such as "VmRSS:   1234 kB" the
// six characters of the key are cut, the blanks trimmed, and the first word, 1234, is read. Gives
// 0 when the file can't be opened or has no such line. Callers use only differences between two
// readings.
long residentKb()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    return 0;
}

// A non-empty format also marks the column as a figure and sets it right-aligned; without one the
// control keeps its default alignment. The height of 2.4 matches the detail section's, so a field
// fills its row exactly.
report::Control benchField(const QString &name, double x, double w, const QString &field, const QString &format = {})
{
    report::Control c;
    c.kind = report::ControlKind::Field;
    c.name = name;
    c.rect = QRectF(x, 0, w, 2.4);
    c.dataField = field;
    c.format = format;
    c.font.size = 5.5;
    if (!format.isEmpty())
        c.align = Qt::AlignRight | Qt::AlignVCenter;
    return c;
}

report::Layout benchLayout()
{
    report::Layout l;
    l.page.top = l.page.bottom = 8;
    l.pageHeader.height = 8;
    report::Control title;
    title.name = QStringLiteral("Title");
    title.text = QStringLiteral("费用明细表 Fee list");
    title.rect = QRectF(0, 0, 190, 6);
    title.font.size = 11;
    title.font.bold = true;
    l.pageHeader.controls.push_back(title);
    report::Group g;
    g.header = {report::SectionKind::GroupHeader, QStringLiteral("GH1"), 3};
    // benchRows changes this column every 40 rows and delivers equal values together, so 100,000
    // rows make 2,500 groups.
    g.header.groupBy = QStringLiteral("帐单号");
    g.header.controls.push_back(benchField(QStringLiteral("Bill"), 0, 60, QStringLiteral("帐单号")));
    g.footer = {report::SectionKind::GroupFooter, QStringLiteral("GF1"), 3};
    // This control is finished before it is copied into the group footer, and it then serves as
    // the pattern for the report total below.
    report::Control sum = benchField(QStringLiteral("Sum"), 150, 40, QStringLiteral("金额"), QStringLiteral("#,##0.00"));
    sum.summary = report::SummaryKind::Sum;
    sum.scope = report::SummaryScope::Group;
    sum.prefix = QStringLiteral("小计 ");
    g.footer.controls.push_back(sum);
    l.groups.push_back(g);
    l.detail.height = 2.4;
    // The columns stand edge to edge: each x is the previous x plus its width (0+30, 30+25, 55+35,
    // 90+50, 140+12), and the last ends at 152+38 = 190, the width of the title. A changed width
    // means moving the columns after it.
    l.detail.controls = {benchField(QStringLiteral("F1"), 0, 30, QStringLiteral("费用号")),
                         benchField(QStringLiteral("F2"), 30, 25, QStringLiteral("日期"), QString()),
                         benchField(QStringLiteral("F3"), 55, 35, QStringLiteral("费用名称")),
                         benchField(QStringLiteral("F4"), 90, 50, QStringLiteral("结算单位")),
                         benchField(QStringLiteral("F5"), 140, 12, QStringLiteral("币种")),
                         benchField(QStringLiteral("F6"), 152, 38, QStringLiteral("金额"), QStringLiteral("#,##0.00"))};
    l.pageFooter.height = 6;
    // The leading "=" sets this apart from the column names used elsewhere; benchRows supplies no
    // such column.
    report::Control page = benchField(QStringLiteral("PN"), 150, 40, QStringLiteral("=PageNumber"));
    page.prefix = QStringLiteral("第 ");
    page.postfix = QStringLiteral(" 页");
    l.pageFooter.controls.push_back(page);
    l.reportFooter.height = 4;
    // A copy, so the new scope and prefix leave the group's own sum alone, while field, format,
    // place and summary kind stay the same.
    report::Control total = sum;
    total.scope = report::SummaryScope::Report;
    total.prefix = QStringLiteral("总计 ");
    l.reportFooter.controls.push_back(total);
    return l;
}

// Values are purely a function of the row number, so every round lays out the same data. Their
// order must match the field names main gives to MemoryRowSource. Row 41, for example, is B000001,
// FY00000041, 2026-11-14, 文件费, O'Neil Trading Co., Ltd., CNY, 51.41.
std::vector<QVariantList> benchRows(int n)
{
    static const char *const fees[] = {"海运费", "文件费", "报关费", "码头操作费", "THC"};
    static const char *const units[] = {"上海远航国际贸易有限公司", "宁波海联进出口有限公司", "O'Neil Trading Co., Ltd."};
    std::vector<QVariantList> rows;
    rows.reserve(size_t(n));
    for (int i = 0; i < n; ++i)
        rows.push_back({QStringLiteral("B%1").arg(i / 40, 6, 10, QLatin1Char('0')), QStringLiteral("FY%1").arg(i, 8, 10, QLatin1Char('0')),
                        QStringLiteral("2026-11-%1").arg(1 + i % 28, 2, 10, QLatin1Char('0')), QString::fromUtf8(fees[i % 5]),
                        QString::fromUtf8(units[i % 3]), QStringLiteral("CNY"),
                        QStringLiteral("%1.%2").arg(i % 9000 + 10).arg(i % 100, 2, 10, QLatin1Char('0'))});
    return rows;
}

// What the reference paints: every item's text, font, place and alignment,
// as the engine placed them.
struct PlainPages {
    QSizeF pageSize;
    QList<QFont> fonts;
    struct Item {
        QRectF rect;
        // Index into PlainPages::fonts, not a font of its own.
        quint16 font = 0;
        quint16 align = 0;
        QString text;
    };
    QList<QList<Item>> pages;
};

PlainPages plainPages(const report::Document &doc)
{
    PlainPages out;
    out.pageSize = doc.pageSize;
    // Fonts are appended in the document's order, because the items keep the document's font
    // numbers as indexes.
    for (const auto &cf : doc.fonts) {
        QFont f(cf.family);
        f.setPointSizeF(cf.size);
        f.setBold(cf.bold);
        out.fonts << f;
    }
    for (const auto &page : doc.pages) {
        QList<PlainPages::Item> items;
        items.reserve(qsizetype(page.items.size()));
        for (const auto &it : page.items)
            items.push_back({it.rect, it.font, it.align, doc.itemText(it)});
        out.pages << items;
    }
    return out;
}

// Each round is its own process, so a file is what carries the placed items from one to the next.
QString keptPagesPath() { return QDir(vtbench::runDir()).filePath(QStringLiteral("report-pages.bin")); }

// Each list is preceded by its length, cast to qsizetype because keptPages reads that very type
// back. Any change to the fields or their order has to be made in both functions.
bool keepPages(const PlainPages &p)
{
    QFile f(keptPagesPath());
    if (!f.open(QIODevice::WriteOnly))
        return false;
    QDataStream out(&f);
    out << p.pageSize << p.fonts << qsizetype(p.pages.size());
    for (const auto &page : p.pages) {
        out << qsizetype(page.size());
        for (const auto &it : page)
            out << it.rect << it.font << it.align << it.text;
    }
    return out.status() == QDataStream::Ok;
}

// Expects an empty p, since pages are appended to it. False when there is no file yet, when the
// data ends early or when it holds no pages; p may then be partly filled and must not be painted.
bool keptPages(PlainPages &p)
{
    QFile f(keptPagesPath());
    if (!f.open(QIODevice::ReadOnly))
        return false;
    QDataStream in(&f);
    qsizetype pages = 0;
    in >> p.pageSize >> p.fonts >> pages;
    for (qsizetype i = 0; i < pages && in.status() == QDataStream::Ok; ++i) {
        qsizetype n = 0;
        in >> n;
        QList<PlainPages::Item> items(n);
        for (auto &it : items)
            in >> it.rect >> it.font >> it.align >> it.text;
        p.pages << items;
    }
    return in.status() == QDataStream::Ok && !p.pages.isEmpty();
}

// The reference: the same strings at the same places, painted straight.
double paintStraight(const PlainPages &doc, const QString &path)
{
    QElapsedTimer t;
    t.start();
    // The factor s turns the engine's page units into the painter's, so positions and sizes are
    // both multiplied by it.
    vtbench::paintStraightPdf(path, doc.pageSize, doc.pages.size(), [&doc](QPainter &p, qsizetype page, double s) {
        for (const auto &it : doc.pages[page]) {
            p.setFont(doc.fonts[it.font]);
            p.drawText(QRectF(it.rect.x() * s, it.rect.y() * s, it.rect.width() * s, it.rect.height() * s), it.align,
                       it.text);
        }
    });
    return msSince(t);
}

} // namespace

int main(int argc, char **argv)
{
    // The process started by hand only launches the rounds; everything below runs in the children.
    if (!vtbench::isRound())
        return vtbench::runRounds(argc, argv, 3);
    QApplication app(argc, argv);
    // An argument that isn't a number counts as 0 rows.
    const int rowCount = argc > 1 ? QByteArray(argv[1]).toInt() : 100000;
    QTemporaryDir dir;
    const report::Layout layout = benchLayout();
    // Taken after the application and the layout exist, so that the next reading shows the growth
    // from the rows.
    const long base = residentKb();
    report::MemoryRowSource rows({QStringLiteral("帐单号"), QStringLiteral("费用号"), QStringLiteral("日期"), QStringLiteral("费用名称"),
                                  QStringLiteral("结算单位"), QStringLiteral("币种"), QStringLiteral("金额")},
                                 benchRows(rowCount));
    const long withRows = residentKb();
    const long heapWithRows = heapKb();

    // The reference first: the pages an earlier round's layout placed.
    PlainPages kept;
    double straight = 0;
    // The file is read only when the reference's turn comes first. If it can't be read, as before
    // any round has kept its pages, the round falls back to painting the reference last.
    const bool referenceFirst = !vtbench::oursFirst() && keptPages(kept);
    if (referenceFirst)
        straight = paintStraight(kept, dir.filePath(QStringLiteral("straight.pdf")));

    QElapsedTimer t;
    t.start();
    report::RunResult r = report::runReport(layout, rows);
    const double layoutMs = msSince(t);
    const long withPages = residentKb();
    const long heapWithPages = heapKb();
    size_t items = 0;
    for (const auto &p : r.document->pages)
        items += p.items.size();

    // Restarted here so that the memory readings and the item count fall outside both timings.
    t.restart();
    QString why;
    if (!report::writePdf(*r.document, dir.filePath(QStringLiteral("engine.pdf")), QStringLiteral("bench"), &why)) {
        std::fprintf(stderr, "%s\n", qPrintable(why));
        return 1;
    }
    const double pdfMs = msSince(t);
    const long afterPdf = residentKb();
    // Copying and keeping the pages happens outside paintStraight's own timer, and after the last
    // memory reading, so neither figure includes it. A failure to keep them only prints a message.
    if (!referenceFirst) {
        const PlainPages pages = plainPages(*r.document);
        if (!keepPages(pages))
            std::fprintf(stderr, "the pages could not be kept for the next round\n");
        straight = paintStraight(pages, dir.filePath(QStringLiteral("straight.pdf")));
    }

    const QByteArray counts = QByteArray("rows ") + QByteArray::number(rowCount) + ", pages "
        + QByteArray::number(r.document->pageCount()) + ", text and line items " + QByteArray::number(qulonglong(items));
    vtbench::note(counts.constData());
    const QByteArray memory = QByteArray("memory: rows ") + QByteArray::number(qlonglong(withRows - base))
        + " KB, page display lists " + QByteArray::number(qlonglong(withPages - withRows)) + " KB (heap in use "
        + QByteArray::number(qlonglong(heapWithPages - heapWithRows)) + " KB), PDF writing adds "
        + QByteArray::number(qlonglong(afterPdf - withPages)) + " KB";
    vtbench::note(memory.constData());
    vtbench::report("report laid out and written to PDF", layoutMs + pdfMs, straight, 2.0);
    // The layout time is already part of the line above, so the two aren't to be added up.
    vtbench::report("  of which the layout (against the same painting)", layoutMs, straight);
    // The ratios don't affect the exit code here; a PDF that couldn't be written ends the round
    // with 1.
    return 0;
}
