#pragma once
// A print template filled as the print program fills it for a request (its
// query run with the request's keys), written to PDF and read back, and the
// figures of one printed column. The program linking this links vt_report.
#include "client/core/AmountWords.h"
#include "platform/db/Connection.h"
#include "platform/decimal/Decimal.h"
#include "platform/report/LayoutXml.h"
#include "platform/report/PagePainter.h"
#include "platform/report/ReportRunner.h"
#include "platform/report/RowSource.h"
#include "platform/report/TextSetting.h"
#include "platform/report/ValueFormat.h"
#include "tests/support/PdfCheck.h"

#include <QDir>
#include <QDirIterator>
#include <QImage>
#include <QTextLayout>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace vt::test {

// Every layout file shipped under designer/Print, starting layouts too, as
// the source tree holds them (a run may leave folders of its own beside the
// copies), relative to it.
inline QStringList shippedLayouts()
{
    const QString shipped = QDir(qEnvironmentVariable("VT_SOURCE_DIR")).filePath(QStringLiteral("designer/Print"));
    QStringList out;
    QDirIterator it(shipped, {QStringLiteral("*.rpx")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        out << QDir(shipped).relativeFilePath(it.next());
    out.sort();
    return out;
}

// The statistics window's scheme values: the period, every party (2), a
// department (8), every salesman (9), the period's text (10) and the
// transport and direction (19).
inline QString statisticsKeys()
{
    QStringList scheme(20);
    scheme[0] = QStringLiteral("2000-01-01");
    scheme[1] = QStringLiteral("2099-12-31");
    scheme[2] = QStringLiteral("*");
    scheme[8] = QStringLiteral("海运出口部");
    scheme[9] = QStringLiteral("*");
    scheme[10] = QStringLiteral("从2000-01-01到2099-12-31");
    scheme[19] = QStringLiteral("全部");
    return scheme.join(u',');
}

// The text of the template under designer/Print filled for keys, as
// pdftotext reads its PDF back; "print failed: …" when it could not be made.
inline QString printedText(db::Connection &connection, const QString &templatePath, const QString &keys,
                           const QString &pngPath = QString())
{
    report::registerConverter(QStringLiteral("cnCapital"), [](const QString &t) { return core::AmountToChineseCapital(t); });
    report::registerConverter(QStringLiteral("enWords"), [](const QString &t) { return core::AmountToEnglishWords(t); });
    const QString path = QDir(qEnvironmentVariable("VT_SOURCE_DIR")).filePath(QStringLiteral("designer/Print/") + templatePath);
    report::Layout layout;
    QString why;
    if (!report::loadLayoutFile(path, &layout, &why))
        return QStringLiteral("print failed: ") + why;
    auto rows = report::QueryRowSource::open(connection, layout.source, report::requestParameters(keys, QStringLiteral("系统管理员")),
                                             &why);
    if (!rows)
        return QStringLiteral("print failed: ") + why;
    const report::RunResult run = report::runReport(layout, *rows);
    rows.reset();
    if (!run.ok())
        return QStringLiteral("print failed: ") + run.error;
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("print.pdf"));
    if (!report::writePdf(*run.document, pdf, layout.name, &why))
        return QStringLiteral("print failed: ") + why;
    if (!pngPath.isEmpty())
        QProcess::execute(QStringLiteral("pdftoppm"), {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("80"),
                                                        QStringLiteral("-singlefile"), pdf, pngPath});
    return pdfText(pdf);
}

// The numbers printed below caption in its column (the caption's span on
// its line, a few characters either way), down to the first line holding
// stop.
inline QList<Decimal> printedColumn(const QString &text, const QString &caption, const QString &stop)
{
    QList<Decimal> out;
    const QStringList lines = text.split(u'\n');
    qsizetype from = -1;
    qsizetype at = -1;
    for (qsizetype i = 0; i < lines.size() && at < 0; ++i)
        if ((at = lines[i].indexOf(caption)) >= 0)
            from = i + 1;
    if (at < 0)
        return out;
    const qsizetype left = at - 4;
    const qsizetype right = at + caption.size() * 2 + 4; // a Chinese character takes two columns
    static const QRegularExpression number(QStringLiteral("-?[0-9][0-9,]*\\.[0-9]+"));
    for (qsizetype i = from; i < lines.size() && !lines[i].contains(stop); ++i) {
        auto it = number.globalMatch(lines[i]);
        while (it.hasNext()) {
            const auto m = it.next();
            const qsizetype end = m.capturedEnd();
            if (end >= left && m.capturedStart() <= right)
                if (auto d = Decimal::parse(QString(m.captured()).remove(u',')))
                    out << *d;
        }
    }
    return out;
}

// The words printed after caption on its line, up to a run of blanks.
inline QString printedAfter(const QString &text, const QString &caption)
{
    for (const QString &line : text.split(u'\n')) {
        const qsizetype at = line.indexOf(caption);
        if (at < 0)
            continue;
        const QString rest = line.mid(at + caption.size()).trimmed();
        return rest.section(QRegularExpression(QStringLiteral("\\s{2,}")), 0, 0);
    }
    return {};
}

inline Decimal sumOf(const QList<Decimal> &figures)
{
    Decimal s;
    for (const Decimal &d : figures)
        s += d;
    return s;
}

// The text items whose text does not fit inside their own box, as every
// painter sets it: a text cut by its box or run into the next.
inline QStringList textsOutsideTheirBoxes(const report::Document &doc)
{
    QStringList out;
    for (int p = 0; p < doc.pageCount(); ++p)
        for (const report::PageItem &it : doc.pages[size_t(p)].items) {
            if (it.kind != report::PageItem::Text || it.font >= doc.fonts.size())
                continue;
            const report::ControlFont &cf = doc.fonts[it.font];
            // The lines the engine kept for the painters, else as a painter sets them.
            report::SetLines set = it.lines;
            if (set.isNull())
                set = report::SetLines::all(report::SetText::make(
                    doc.itemText(it), report::settingFont(cf, cf.size), it.rect.width(), it.flags & report::PageItem::WordWrap));
            const double width = set.set->naturalWidth(), height = set.height();
            if (width > it.rect.width() + 0.5 || height > it.rect.height() + 0.6)
                out << QStringLiteral("page %1: \"%2\" needs %3x%4 mm in a %5x%6 mm box")
                           .arg(p + 1)
                           .arg(doc.itemText(it).left(60))
                           .arg(width, 0, 'f', 1)
                           .arg(height, 0, 'f', 1)
                           .arg(it.rect.width(), 0, 'f', 1)
                           .arg(it.rect.height(), 0, 'f', 1);
        }
    return out;
}

} // namespace vt::test
