#pragma once
// The print benches' reference: texts painted straight onto a PDF at 600 dpi
// with no layout engine, page after page.
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSizeF>
#include <QString>

namespace vtbench {

// drawPage(painter, page, devicePerMm) paints one page's texts.
template <class DrawPage>
void paintStraightPdf(const QString &path, const QSizeF &pageSizeMm, qsizetype pages, DrawPage drawPage)
{
    QPdfWriter w(path);
    w.setResolution(600);
    w.setPageSize(QPageSize(pageSizeMm, QPageSize::Millimeter));
    w.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
    QPainter p(&w);
    const double s = w.logicalDpiX() / 25.4;
    for (qsizetype i = 0; i < pages; ++i) {
        if (i > 0)
            w.newPage();
        drawPage(p, i, s);
    }
    p.end();
}

} // namespace vtbench
