#pragma once
// A document painted as a printer of a given resolution paints it, every
// text run recorded where it lands, so that a test can check each text comes
// out whole and inside its own box on that printer. The program linking this
// links vt_report.
#include "platform/report/PagePainter.h"
#include "platform/report/PageDocument.h"

#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QRegularExpression>
#include <QStringList>
#include <QTransform>
#include <vector>

namespace vt::test {

// A printer page that keeps the text runs painted on it, in device pixels.
class RecordingPrinterPage : public QPaintDevice {
public:
    struct Run {
        QString text;
        QRectF box; // device pixels: the run's advance and its ascent and descent
    };

    RecordingPrinterPage(int dpi, QSizeF pageMm) : m_engine(this), m_dpi(dpi), m_pageMm(pageMm) {}
    ~RecordingPrinterPage() override = default;

    QPaintEngine *paintEngine() const override { return const_cast<Engine *>(&m_engine); }
    std::vector<Run> runs;

protected:
    int metric(PaintDeviceMetric m) const override
    {
        const double px = m_dpi / 25.4;
        switch (m) {
        case PdmWidth: return int(m_pageMm.width() * px);
        case PdmHeight: return int(m_pageMm.height() * px);
        case PdmWidthMM: return int(m_pageMm.width());
        case PdmHeightMM: return int(m_pageMm.height());
        case PdmNumColors: return 256;
        case PdmDepth: return 32;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY: return m_dpi;
        case PdmDevicePixelRatio: return 1;
        case PdmDevicePixelRatioScaled: return int(devicePixelRatioFScale());
        default: return 0;
        }
    }

private:
    class Engine : public QPaintEngine {
    public:
        explicit Engine(RecordingPrinterPage *page) : QPaintEngine(AllFeatures), m_page(page) {}
        bool begin(QPaintDevice *) override { return true; }
        bool end() override { return true; }
        void updateState(const QPaintEngineState &changed) override
        {
            if (changed.state() & DirtyTransform)
                m_transform = changed.transform();
        }
        void drawPixmap(const QRectF &, const QPixmap &, const QRectF &) override {}
        void drawPolygon(const QPointF *, int, PolygonDrawMode) override {}
        void drawPath(const QPainterPath &) override {}
        void drawLines(const QLineF *, int) override {}
        void drawRects(const QRectF *, int) override {}
        void drawImage(const QRectF &, const QImage &, const QRectF &, Qt::ImageConversionFlags) override {}
        void drawTextItem(const QPointF &p, const QTextItem &ti) override
        {
            const QRectF user(p.x(), p.y() - ti.ascent(), ti.width(), ti.ascent() + ti.descent());
            m_page->runs.push_back({ti.text(), m_transform.mapRect(user)});
        }
        Type type() const override { return User; }

    private:
        RecordingPrinterPage *m_page;
        QTransform m_transform;
    };

    Engine m_engine;
    int m_dpi;
    QSizeF m_pageMm;
};

// The texts of a document that a printer of this resolution paints in part,
// or outside their boxes (by more than a hair), page by page.
inline QStringList textsCutAtResolution(const report::Document &doc, int dpi)
{
    static const QRegularExpression blanks(QStringLiteral("[\\s\\x{2028}\\x{2029}]"));
    const auto bare = [](QString t) { return t.remove(blanks); };
    const double pxPerMm = dpi / 25.4;
    // A glyph may stand out of its advance by a little; a box is never cut by more.
    constexpr double slackMm = 0.5;
    QStringList out;
    for (int p = 0; p < doc.pageCount(); ++p) {
        RecordingPrinterPage page(dpi, doc.pageSize);
        {
            QPainter painter(&page);
            report::paintPage(painter, doc, p, pxPerMm);
        }
        // Runs come in the order the items are painted; each item's runs
        // spell its text.
        size_t next = 0;
        for (const report::PageItem &it : doc.pages[size_t(p)].items) {
            if (it.kind != report::PageItem::Text)
                continue;
            const QString want = bare(doc.itemText(it));
            QString got;
            QRectF reach;
            while (got.size() < want.size() && next < page.runs.size()) {
                const auto &run = page.runs[next++];
                got += bare(run.text);
                const QRectF mm(run.box.x() / pxPerMm, run.box.y() / pxPerMm, run.box.width() / pxPerMm,
                                run.box.height() / pxPerMm);
                reach = reach.isNull() ? mm : reach.united(mm);
            }
            const QString shown = doc.itemText(it).left(50);
            if (got != want) {
                out << QStringLiteral("page %1 at %2 dpi: \"%3\" painted as \"%4\"").arg(p + 1).arg(dpi).arg(shown, got.left(50));
                break; // the runs no longer line up with the items
            }
            if (want.isEmpty())
                continue;
            const QRectF box = it.rect.adjusted(-slackMm, -slackMm, slackMm, slackMm);
            if (!box.contains(reach))
                out << QStringLiteral("page %1 at %2 dpi: \"%3\" reaches %4,%5–%6,%7 mm out of its box %8,%9–%10,%11 mm")
                           .arg(p + 1)
                           .arg(dpi)
                           .arg(shown)
                           .arg(reach.left(), 0, 'f', 1)
                           .arg(reach.top(), 0, 'f', 1)
                           .arg(reach.right(), 0, 'f', 1)
                           .arg(reach.bottom(), 0, 'f', 1)
                           .arg(it.rect.left(), 0, 'f', 1)
                           .arg(it.rect.top(), 0, 'f', 1)
                           .arg(it.rect.right(), 0, 'f', 1)
                           .arg(it.rect.bottom(), 0, 'f', 1);
        }
    }
    return out;
}

} // namespace vt::test
