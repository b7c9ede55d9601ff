#include "platform/report/ReportRunner.h"

#include "platform/decimal/Decimal.h"
#include "platform/report/ValueFormat.h"

#include <QFontMetricsF>
#include <QHash>
#include <optional>

namespace vt::report {

namespace {

constexpr double kMmPerPoint = 25.4 / 72.0;

struct Accumulator {
    SummaryKind kind = SummaryKind::Sum;
    SummaryScope scope = SummaryScope::Report;
    int level = -1; // group level for group scope
    Decimal sum;
    qint64 count = 0;
    std::optional<Decimal> min, max;
    int field = -1;

    void reset()
    {
        sum = Decimal();
        count = 0;
        min.reset();
        max.reset();
    }
    void add(const QVariant &v)
    {
        if (!v.isValid() || v.isNull())
            return;
        ++count;
        if (kind == SummaryKind::Count)
            return;
        std::optional<Decimal> d = Decimal::fromVariant(v);
        if (!d && (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float))
            d = Decimal::fromDouble(v.toDouble(), 10);
        if (!d)
            d = Decimal::parse(v.toString());
        if (!d)
            return;
        sum += *d;
        if (!min || *d < *min) min = *d;
        if (!max || *d > *max) max = *d;
    }
    QString result() const
    {
        switch (kind) {
        case SummaryKind::Count: return QString::number(count);
        case SummaryKind::Min: return min ? min->toString() : QString();
        case SummaryKind::Max: return max ? max->toString() : QString();
        default: return sum.toString();
        }
    }
};

class Runner {
public:
    Runner(const Layout &l, RowSource &rows, const RunOptions &o) : m_l(l), m_rows(rows), m_o(o)
    {
        m_doc = std::make_shared<Document>();
        m_doc->pageSize = QSizeF(l.page.pageWidth(), l.page.pageHeight());
        m_measure = QImage(1, 1, QImage::Format_Mono);
        m_measure.setDotsPerMeterX(int(72 / 0.0254 + 0.5));
        m_measure.setDotsPerMeterY(int(72 / 0.0254 + 0.5));
        const QStringList names = rows.fieldNames();
        for (int i = 0; i < names.size(); ++i)
            m_fields.insert(names[i].toLower(), i);
        m_fieldCount = int(names.size());
        prepareSection(l.reportHeader, -1);
        prepareSection(l.pageHeader, -1);
        for (int g = 0; g < int(l.groups.size()); ++g) {
            prepareSection(l.groups[size_t(g)].header, g);
            prepareSection(l.groups[size_t(g)].footer, g);
            m_groupFields.push_back(fieldIndex(l.groups[size_t(g)].header.groupBy));
        }
        prepareSection(l.detail, -1);
        prepareSection(l.pageFooter, -1);
        prepareSection(l.reportFooter, -1);
        m_doc->tabular = isTabular(l);
    }
    // No groups, and the detail's texts stand on one line.
    static bool isTabular(const Layout &l)
    {
        if (!l.groups.empty())
            return false;
        int texts = 0;
        double top = 0;
        for (const Control &c : l.detail.controls) {
            if (c.kind != ControlKind::Field && c.kind != ControlKind::Label)
                continue;
            if (texts++ == 0)
                top = c.rect.top();
            else if (qAbs(c.rect.top() - top) > 0.5)
                return false;
        }
        return texts >= 2;
    }

    RunResult run()
    {
        RunResult result;
        bool hasRow = readRow(&m_cur);
        m_last = m_cur;
        newPage(m_cur);
        place(m_l.reportHeader, m_cur);
        QVariantList next;
        bool first = true;
        const int groups = int(m_l.groups.size());
        while (hasRow && !m_cancelled) {
            const int starting = first ? 0 : changedLevel(m_last, m_cur);
            first = false;
            for (int g = starting; g < groups; ++g) {
                for (auto &a : m_acc)
                    if (a.scope == SummaryScope::Group && a.level == g)
                        a.reset();
                m_openGroups = g;
                const Section &h = m_l.groups[size_t(g)].header;
                if (h.newPageBefore && !m_bodyEmpty) {
                    endPage();
                    newPage(m_cur);
                }
                place(h, m_cur);
            }
            m_openGroups = groups;
            ++m_record;
            m_inDetail = true;
            place(m_l.detail, m_cur);
            m_inDetail = false;
            for (auto &a : m_acc) {
                if (a.field >= 0)
                    a.add(m_cur.value(a.field));
                else if (a.kind == SummaryKind::Count)
                    a.add(QVariant(1));
            }
            m_last = m_cur;
            hasRow = readRow(&next);
            const int ending = hasRow ? changedLevel(m_cur, next) : 0;
            for (int g = groups - 1; g >= ending; --g) {
                place(m_l.groups[size_t(g)].footer, m_cur);
                m_openGroups = g;
            }
            m_cur = next;
        }
        if (!m_rows.error().isEmpty())
            result.error = m_rows.error();
        place(m_l.reportFooter, m_last);
        endPage();
        result.cancelled = m_cancelled;
        result.document = m_doc;
        return result;
    }

private:
    struct Prepared {
        int field = -1;
        int acc = -1;
        int image = -1;
        int font = 0;
    };

    int fieldIndex(const QString &name) const { return m_fields.value(name.toLower(), -1); }

    void prepareSection(const Section &s, int level)
    {
        for (const Control &c : s.controls) {
            Prepared p;
            p.field = fieldIndex(c.dataField);
            p.font = m_doc->fontIndex(c.font);
            if (c.kind == ControlKind::Field && c.summary != SummaryKind::None) {
                Accumulator a;
                a.kind = c.summary;
                a.scope = c.scope;
                a.level = c.scope == SummaryScope::Group ? level : -1;
                if (a.scope == SummaryScope::Group && level < 0)
                    a.scope = SummaryScope::Report;
                a.field = p.field;
                m_acc.push_back(a);
                p.acc = int(m_acc.size() - 1);
            }
            if (c.kind == ControlKind::Picture && !c.imageData.isEmpty()) {
                QImage img;
                if (img.loadFromData(c.imageData)) {
                    m_doc->images.push_back(img);
                    p.image = int(m_doc->images.size() - 1);
                }
            }
            m_prepared.insert(&c, p);
        }
    }

    bool readRow(QVariantList *row)
    {
        if (!m_rows.next())
            return false;
        row->resize(m_fieldCount);
        for (int i = 0; i < m_fieldCount; ++i)
            (*row)[i] = m_rows.value(i);
        return true;
    }

    // The outermost group level whose key differs between two rows; the
    // number of groups when none does.
    int changedLevel(const QVariantList &a, const QVariantList &b) const
    {
        for (int g = 0; g < int(m_groupFields.size()); ++g) {
            const int f = m_groupFields[size_t(g)];
            if (f >= 0 && a.value(f).toString() != b.value(f).toString())
                return g;
        }
        return int(m_groupFields.size());
    }

    double bodyBottom() const
    {
        const double footer = m_l.pageFooter.visible ? m_l.pageFooter.height : 0;
        return m_l.page.pageHeight() - m_l.page.bottom - footer;
    }

    void newPage(const QVariantList &row)
    {
        m_doc->pages.emplace_back();
        m_page = &m_doc->pages.back();
        m_y = m_l.page.top;
        for (auto &a : m_acc)
            if (a.scope == SummaryScope::Page)
                a.reset();
        // A detail row that moved to a new page: its header is no detail.
        const bool inDetail = m_inDetail;
        m_inDetail = false;
        m_inPageHeader = true;
        emitSection(m_l.pageHeader, row, m_l.pageHeader.height);
        m_inPageHeader = false;
        m_bodyEmpty = true;
        // The heads of the groups still open, where they repeat on each page.
        m_inDetail = false;
        for (int g = 0; g < m_openGroups; ++g) {
            const Section &h = m_l.groups[size_t(g)].header;
            if (h.repeatOnPage && h.visible) {
                emitSection(h, row, h.height);
                m_bodyEmpty = false;
            }
        }
        m_inDetail = inDetail;
    }

    void endPage()
    {
        m_y = bodyBottom();
        const bool inDetail = m_inDetail;
        m_inDetail = false;
        m_inPageFooter = true;
        emitSection(m_l.pageFooter, m_last, m_l.pageFooter.height);
        m_inPageFooter = false;
        m_inDetail = inDetail;
        if (m_o.pageDone && !m_o.pageDone(m_doc->pageCount()))
            m_cancelled = true;
    }

    QString controlText(const Control &c, const Prepared &p, const QVariantList &row) const
    {
        if (c.kind == ControlKind::Label)
            return c.text;
        QString value;
        const QString special = c.dataField.trimmed();
        if (special.compare(QLatin1String("=PageNumber"), Qt::CaseInsensitive) == 0)
            value = QString::number(m_doc->pageCount());
        else if (special.compare(QLatin1String("=PageCount"), Qt::CaseInsensitive) == 0)
            value = kPageCountMark;
        else if (special.compare(QLatin1String("=PrintDate"), Qt::CaseInsensitive) == 0)
            value = formatValue(m_o.printDate, c.format.isEmpty() ? QStringLiteral("yyyy-MM-dd") : c.format);
        else {
            QVariant v;
            if (p.acc >= 0)
                v = m_acc[size_t(p.acc)].result();
            else if (p.field >= 0)
                v = row.value(p.field);
            // No value, no words: an empty amount is not zero.
            if (!c.converter.isEmpty())
                value = v.isNull() || v.toString().trimmed().isEmpty() ? QString() : convertValue(c.converter, v.toString());
            else
                value = formatValue(v, c.format);
        }
        return c.prefix + value + c.postfix;
    }

    double grownHeight(const Control &c, const QString &text, int font) const
    {
        const ControlFont &cf = m_doc->fonts[size_t(font)];
        QFont f(cf.family);
        f.setPointSizeF(cf.size);
        f.setBold(cf.bold);
        f.setItalic(cf.italic);
        const QFontMetricsF fm(f, &m_measure);
        const double widthPt = c.rect.width() / kMmPerPoint;
        const QRectF r = fm.boundingRect(QRectF(0, 0, widthPt, 1e6), int(c.align) | Qt::TextWordWrap, text);
        return r.height() * kMmPerPoint;
    }

    // Height of a band for this row: the section's, or more when a growing
    // control needs it.
    double bandHeight(const Section &s, const QVariantList &row, std::vector<QString> *texts, std::vector<double> *grow) const
    {
        double h = s.height;
        texts->resize(s.controls.size());
        grow->assign(s.controls.size(), 0);
        for (size_t i = 0; i < s.controls.size(); ++i) {
            const Control &c = s.controls[i];
            if (!c.visible || (c.kind != ControlKind::Label && c.kind != ControlKind::Field))
                continue;
            const Prepared &p = m_prepared[&c];
            (*texts)[i] = controlText(c, p, row);
            if (s.canGrow && c.canGrow && c.wordWrap) {
                const double need = grownHeight(c, (*texts)[i], p.font);
                if (need > c.rect.height()) {
                    (*grow)[i] = need - c.rect.height();
                    h = qMax(h, c.rect.bottom() + (*grow)[i]);
                }
            }
        }
        return h;
    }

    void place(const Section &s, const QVariantList &row)
    {
        if (!s.visible || (s.height <= 0 && s.controls.empty()))
            return;
        std::vector<QString> texts;
        std::vector<double> grow;
        double h = bandHeight(s, row, &texts, &grow);
        if (m_y + h > bodyBottom() + 1e-9 && !m_bodyEmpty) {
            endPage();
            newPage(row);
            // Page numbers and page sums change with the page.
            h = bandHeight(s, row, &texts, &grow);
        }
        emitItems(s, texts, grow);
        m_y += h;
        m_bodyEmpty = false;
    }

    void emitSection(const Section &s, const QVariantList &row, double height)
    {
        if (!s.visible)
            return;
        std::vector<QString> texts;
        std::vector<double> grow;
        bandHeight(s, row, &texts, &grow);
        emitItems(s, texts, grow);
        m_y += height;
    }

    void emitItems(const Section &s, const std::vector<QString> &texts, const std::vector<double> &grow)
    {
        const double x0 = m_l.page.left;
        const double y0 = m_y;
        for (size_t i = 0; i < s.controls.size(); ++i) {
            const Control &c = s.controls[i];
            if (!c.visible)
                continue;
            const Prepared &p = m_prepared[&c];
            QRectF r = c.rect.translated(x0, y0);
            r.setHeight(r.height() + grow[i]);
            PageItem it;
            it.rect = r;
            it.record = m_inDetail ? m_record : 0;
            if (m_inPageHeader)
                it.flags |= PageItem::PageHeaderBand;
            if (m_inPageFooter)
                it.flags |= PageItem::PageFooterBand;
            it.color = c.foreColor.rgba();
            it.lineWidth = float(c.lineWidth);
            switch (c.kind) {
            case ControlKind::Line:
                it.kind = PageItem::Line;
                m_page->items.push_back(std::move(it));
                break;
            case ControlKind::Box:
                if (c.backColor.isValid()) {
                    PageItem fill = it;
                    fill.kind = PageItem::Fill;
                    fill.color = c.backColor.rgba();
                    m_page->items.push_back(std::move(fill));
                }
                it.kind = PageItem::Box;
                m_page->items.push_back(std::move(it));
                break;
            case ControlKind::Picture:
                if (p.image >= 0) {
                    it.kind = PageItem::Image;
                    it.image = p.image;
                    it.text = c.sizeMode;
                    m_page->items.push_back(std::move(it));
                }
                break;
            case ControlKind::Label:
            case ControlKind::Field: {
                if (c.backColor.isValid()) {
                    PageItem fill = it;
                    fill.kind = PageItem::Fill;
                    fill.color = c.backColor.rgba();
                    m_page->items.push_back(std::move(fill));
                }
                if (c.border) {
                    PageItem box = it;
                    box.kind = PageItem::Box;
                    m_page->items.push_back(std::move(box));
                }
                it.kind = PageItem::Text;
                it.font = quint16(p.font);
                it.align = quint16(int(c.align));
                if (c.wordWrap)
                    it.flags |= PageItem::WordWrap;
                it.text = texts[i];
                if (it.text.contains(kPageCountMark))
                    it.flags |= PageItem::HasPageCount;
                if (!it.text.isEmpty())
                    m_page->items.push_back(std::move(it));
                break;
            }
            }
        }
    }

    const Layout &m_l;
    RowSource &m_rows;
    const RunOptions &m_o;
    std::shared_ptr<Document> m_doc;
    Page *m_page = nullptr;
    QImage m_measure;
    QHash<QString, int> m_fields;
    int m_fieldCount = 0;
    std::vector<int> m_groupFields;
    std::vector<Accumulator> m_acc;
    mutable QHash<const Control *, Prepared> m_prepared;
    QVariantList m_cur, m_last;
    double m_y = 0;
    quint32 m_record = 0;
    bool m_inDetail = false;
    bool m_inPageHeader = false;
    bool m_inPageFooter = false;
    bool m_bodyEmpty = true;
    bool m_cancelled = false;
    // Group levels whose header is placed and whose footer is not yet.
    int m_openGroups = 0;
};

} // namespace

RunResult runReport(const Layout &layout, RowSource &rows, const RunOptions &options)
{
    Runner r(layout, rows, options);
    return r.run();
}

} // namespace vt::report
