#include "platform/report/ReportRunner.h"

#include "platform/decimal/Decimal.h"
#include "platform/decimal/NumberPattern.h"
#include "platform/report/TextSetting.h"
#include "platform/report/ValueFormat.h"

#include <cmath>
#include <QFont>
#include <QHash>
#include <optional>

namespace vt::report {

namespace {

// A text a hair wider than its box still fits it.
constexpr double kFitSlack = 0.3;
// Room below the last line of a grown text.
constexpr double kLineSlack = 0.5;
// A control this close under a grown one moves with it.
constexpr double kPushSlack = 0.5;
// A band taller than a page body starts on a page with this much room left.
constexpr double kSplitRoom = 20;
// A figure shrinks to fit its box down to this size.
constexpr double kSmallestPoints = 4;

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

// The run's settings by the hash of what each was made of: open addressing
// in one block of places, which the heap gives back whole when the run ends
// (a hash table grown in many small pieces left them in the heap).
class SettingTable {
public:
    // The place of a hash: its setting, or an empty one to keep it in.
    SetText::Ptr &at(size_t hash)
    {
        if ((m_used + 1) * 2 > m_places.size())
            grow();
        Place &p = find(m_places, hash);
        if (!p.set) {
            p.hash = hash;
            ++m_used;
        }
        return p.set;
    }

private:
    struct Place {
        size_t hash = 0;
        SetText::Ptr set;
    };
    static Place &find(std::vector<Place> &places, size_t hash)
    {
        const size_t mask = places.size() - 1;
        for (size_t i = hash & mask;; i = (i + 1) & mask)
            if (!places[i].set || places[i].hash == hash)
                return places[i];
    }
    void grow()
    {
        std::vector<Place> larger(qMax<size_t>(1024, m_places.size() * 2));
        for (Place &p : m_places)
            if (p.set)
                find(larger, p.hash) = std::move(p);
        m_places = std::move(larger);
    }
    std::vector<Place> m_places;
    size_t m_used = 0;
};

class Runner {
public:
    Runner(const Layout &l, RowSource &rows, const RunOptions &o) : m_l(l), m_rows(rows), m_o(o)
    {
        m_doc = std::make_shared<Document>();
        m_doc->pageSize = QSizeF(l.page.pageWidth(), l.page.pageHeight());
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
                } else {
                    keepWithFirstLine(g);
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
        setPageCountTexts();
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

    // Texts that show the page count, set now that it is known.
    void setPageCountTexts()
    {
        for (Page &page : m_doc->pages)
            for (PageItem &it : page.items)
                if (it.kind == PageItem::Text && (it.flags & PageItem::HasPageCount) && it.font < m_doc->fonts.size()) {
                    const ControlFont &cf = m_doc->fonts[it.font];
                    it.lines = SetLines::all(SetText::make(
                        m_doc->itemText(it), settingFont(cf, cf.size), it.rect.width(), bool(it.flags & PageItem::WordWrap),
                        Qt::Alignment(it.align)));
                }
    }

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

    double bodyBottom() const { return m_l.page.pageHeight() - m_l.page.bottom - m_footerHeight; }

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
        // The footer's room is kept as the page's row fills it.
        m_footerHeight = m_l.pageFooter.visible ? layoutBand(m_l.pageFooter, row).height : 0;
        m_inPageHeader = true;
        emitSection(m_l.pageHeader, row);
        m_inPageHeader = false;
        m_bodyEmpty = true;
        // The heads of the groups still open, where they repeat on each page;
        // left off a page they would leave without room for a line (a page
        // header grown with its row), or no page would ever hold one. A page
        // with only its heads is still empty: turning it gains no room.
        std::vector<Band> heads;
        double headsHeight = 0;
        for (int g = 0; g < m_openGroups; ++g) {
            const Section &h = m_l.groups[size_t(g)].header;
            if (h.repeatOnPage && h.visible) {
                heads.push_back(layoutBand(h, row));
                headsHeight += heads.back().height;
            }
        }
        const double room = bodyBottom() - m_y;
        if (room - headsHeight >= qMin(kSplitRoom, room / 2))
            for (const Band &b : heads) {
                emitBand(b);
                m_y += b.height;
            }
        m_bodyTop = m_y;
        m_inDetail = inDetail;
    }

    void endPage()
    {
        m_y = bodyBottom();
        const bool inDetail = m_inDetail;
        m_inDetail = false;
        m_inPageFooter = true;
        emitSection(m_l.pageFooter, m_last);
        m_inPageFooter = false;
        m_inDetail = inDetail;
        // A page is complete: its items are kept to the end of the run, so
        // the room the vector grew ahead (up to as much again) is given back.
        m_page->items.shrink_to_fit();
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


    // ---- bands laid out for a row ------------------------------------------
    // No text is cut: a text wider than its box wraps (a figure or a code
    // shrinks its font instead), a text taller than its box grows it, the
    // controls below a grown one move down by as much, and boxes, lines and
    // the cells of its line stretch with it. A band taller than the page
    // body goes on over as many pages as it needs, a text line never split.

    struct TextLine {
        double top = 0, bottom = 0; // mm from the item's top
        int start = 0, length = 0;  // in the item's text
    };
    struct Laid {
        PageItem item;                // rect relative to the band's top
        std::vector<TextLine> lines;  // texts of more than one line
    };
    struct Band {
        double height = 0;
        std::vector<Laid> items;
    };

    // The lines of a text as set.
    static std::vector<TextLine> textLines(const SetText &set)
    {
        std::vector<TextLine> out;
        out.reserve(size_t(set.lineCount()));
        for (int i = 0; i < set.lineCount(); ++i)
            out.push_back({set.lineTop(i), set.lineBottom(i), set.lineStart(i), set.lineLength(i)});
        return out;
    }

    // A figure or a code: one word without ideographs, better smaller than broken.
    static bool isOneWord(const QString &text)
    {
        if (text.isEmpty())
            return false;
        for (const QChar c : text)
            if (c.isSpace() || c.unicode() >= 0x2E80)
                return false;
        return true;
    }

    Band layoutBand(const Section &s, const QVariantList &row)
    {
        Band band;
        struct Placed {
            const Control *c;
            QRectF rect; // as designed
            double grow = 0;
            QString text;
            int font = 0;
            bool wrap = false;
            std::vector<TextLine> lines;
            SetText::Ptr set;
        };
        std::vector<Placed> placed;
        placed.reserve(s.controls.size());
        for (const Control &c : s.controls) {
            if (!c.visible)
                continue;
            const Prepared &p = m_prepared[&c];
            Placed pl{&c, c.rect};
            pl.font = p.font;
            if (c.kind == ControlKind::Label || c.kind == ControlKind::Field) {
                pl.text = controlText(c, p, row);
                pl.text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
                pl.text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
                fitText(pl.text, c, &pl.font, &pl.wrap, &pl.lines, &pl.grow, &pl.set);
                // The item shows the setting's own copy of the text: a text
                // on many lines is held once, not once a line.
                if (pl.set && pl.set->text() == pl.text)
                    pl.text = pl.set->text();
            }
            placed.push_back(std::move(pl));
        }
        // Where a designed height lands once the grown texts above it have grown.
        std::vector<std::pair<double, double>> pushes; // designed bottom, how far it moved
        for (const Placed &pl : placed)
            if (pl.grow > 0)
                pushes.push_back({pl.rect.bottom(), pl.grow});
        std::sort(pushes.begin(), pushes.end());
        const auto movedBy = [&](double y, size_t upTo) {
            double d = 0;
            for (size_t i = 0; i < upTo; ++i)
                if (pushes[i].first <= y + kPushSlack)
                    d = qMax(d, pushes[i].second);
            return d;
        };
        // A grown text moves with those above it before it grows.
        {
            std::vector<std::pair<double, double>> tops; // designed top per push
            for (const Placed &pl : placed)
                if (pl.grow > 0)
                    tops.push_back({pl.rect.bottom(), pl.rect.top()});
            std::sort(tops.begin(), tops.end());
            for (size_t i = 0; i < pushes.size(); ++i)
                pushes[i].second += movedBy(tops[i].second, i);
        }
        const auto newY = [&](double y) { return y + movedBy(y, pushes.size()); };
        band.height = newY(s.height);
        for (const Placed &pl : placed) {
            const Control &c = *pl.c;
            const Prepared &p = m_prepared[&c];
            const double top = newY(pl.rect.top());
            // Graphics and frames stretch with what grew inside them.
            const double stretched = qMax(newY(pl.rect.bottom()), top + pl.rect.height() + pl.grow);
            QRectF frame(pl.rect.left(), top, pl.rect.width(), stretched - top);
            QRectF textRect(pl.rect.left(), top, pl.rect.width(), pl.rect.height() + pl.grow);
            PageItem it;
            it.record = m_inDetail ? m_record : 0;
            if (m_inPageHeader)
                it.flags |= PageItem::PageHeaderBand;
            if (m_inPageFooter)
                it.flags |= PageItem::PageFooterBand;
            it.color = c.foreColor.rgba();
            it.lineWidth = float(c.lineWidth);
            const auto add = [&](PageItem item, const QRectF &r, std::vector<TextLine> lines = {}) {
                item.rect = r;
                // A control may stand below its band as designed (a stamp
                // over the page); only what grew makes the band taller.
                if (pl.grow > 0)
                    band.height = qMax(band.height, r.bottom());
                band.items.push_back({std::move(item), std::move(lines)});
            };
            switch (c.kind) {
            case ControlKind::Line: {
                it.kind = PageItem::Line;
                // A line keeps its direction: from its designed top-left to bottom-right.
                const double y1 = newY(c.rect.top()), y2 = newY(c.rect.bottom());
                add(it, QRectF(QPointF(c.rect.left(), y1), QPointF(c.rect.right(), y2)));
                break;
            }
            case ControlKind::Box:
                if (c.backColor.isValid()) {
                    PageItem fill = it;
                    fill.kind = PageItem::Fill;
                    fill.color = c.backColor.rgba();
                    add(fill, frame);
                }
                it.kind = PageItem::Box;
                add(it, frame);
                break;
            case ControlKind::Picture:
                if (p.image >= 0) {
                    it.kind = PageItem::Image;
                    it.image = qint16(p.image);
                    it.text = c.sizeMode;
                    add(it, QRectF(pl.rect.left(), top, pl.rect.width(), pl.rect.height()));
                }
                break;
            case ControlKind::Label:
            case ControlKind::Field: {
                if (c.backColor.isValid()) {
                    PageItem fill = it;
                    fill.kind = PageItem::Fill;
                    fill.color = c.backColor.rgba();
                    add(fill, frame);
                }
                if (c.border) {
                    PageItem box = it;
                    box.kind = PageItem::Box;
                    add(box, frame);
                }
                it.kind = PageItem::Text;
                it.font = quint16(pl.font);
                Qt::Alignment align = c.align;
                if (pl.grow > 0)
                    align = (align & ~Qt::AlignVertical_Mask) | Qt::AlignTop;
                it.align = quint16(int(align));
                if (pl.wrap)
                    it.flags |= PageItem::WordWrap;
                it.text = pl.text;
                if (c.kind == ControlKind::Field && c.converter.isEmpty() && c.format.contains(QLatin1Char(','))
                    && isNumberPattern(c.format))
                    it.flags |= PageItem::GroupedNumber;
                // A text that shows the page count is set once the count is known.
                if (it.text.contains(kPageCountMark))
                    it.flags |= PageItem::HasPageCount;
                else
                    it.lines = SetLines::all(pl.set);
                if (!it.text.isEmpty())
                    add(it, textRect, pl.grow > 0 ? pl.lines : std::vector<TextLine>{});
                break;
            }
            }
        }
        return band;
    }

    // How a text stands in its box: as designed, wrapped, or a figure in a
    // smaller font; and how much taller than the box it is.
    // The text is set as every painter draws it (its box's width and
    // alignment), and that setting is kept for them.
    void fitText(const QString &text, const Control &c, int *font, bool *wrap, std::vector<TextLine> *lines, double *grow,
                 SetText::Ptr *set)
    {
        *wrap = c.wordWrap;
        *grow = 0;
        set->reset();
        if (text.isEmpty())
            return;
        const ControlFont &cf = m_doc->fonts[size_t(*font)];
        const double width = c.rect.width();
        const Qt::Alignment align = c.align;
        const bool multiLine = text.contains(QLatin1Char('\n'));
        if (!*wrap && !multiLine) {
            auto oneLine = setText(text, *font, 0, width, false, align, width + kFitSlack);
            const double natural = oneLine->naturalWidth();
            if (natural <= width + kFitSlack) {
                *set = std::move(oneLine);
                return;
            }
            if (isOneWord(text)) {
                const double size = qMax(kSmallestPoints, cf.size * width / natural * 0.97);
                ControlFont smaller = cf;
                smaller.size = std::floor(size * 10) / 10;
                auto small = setText(text, *font, float(smaller.size), width, false, align, width + kFitSlack);
                if (small->naturalWidth() <= width + kFitSlack) {
                    *font = m_doc->fontIndex(smaller);
                    *set = std::move(small);
                    return;
                }
            }
            *wrap = true;
        }
        auto wrapped = setText(text, *font, 0, width, true, align);
        *lines = textLines(*wrapped);
        *set = std::move(wrapped);
        const double need = lines->empty() ? 0 : lines->back().bottom + kLineSlack;
        if (need > c.rect.height() + 0.01)
            *grow = need - c.rect.height();
        *wrap = *wrap || lines->size() > 1;
    }

    // A text set in a box, once a run: the captions of every page, a
    // currency or a name on many lines share one setting. font: the
    // document's font; size: points of its own instead of the font's, or 0.
    // The run finds a setting by the hash of what it was made of, and the
    // setting itself says whether it is that one: a table of every distinct
    // text's key (a copy of each text's reference, its font and box) cost
    // the run as much again as the references to the settings.
    // fit: a one-line try wider than this is only measured (SetText::tryOneLine).
    SetText::Ptr setText(const QString &text, int font, float size, double width, bool wrap, Qt::Alignment align,
                         double fit = 0)
    {
        const size_t key = qHashMulti(0, text, font, size, width, wrap, int(align & Qt::AlignHorizontal_Mask));
        const auto fontOf = [&] { return size > 0 ? settingFont(m_doc->fonts[size_t(font)], size) : documentFont(font); };
        SetText::Ptr &kept = m_set.at(key);
        const auto make = [&](const QFont &f) {
            return fit > 0 ? SetText::tryOneLine(text, f, width, align, fit) : SetText::make(text, f, width, wrap, align);
        };
        if (!kept) {
            kept = make(fontOf());
            return kept;
        }
        // Another text of the same hash: set, and not kept.
        if (const QFont f = fontOf(); !kept->isSettingOf(text, f, width, wrap, align))
            return make(f);
        return kept;
    }

    // A document font as texts are set in it, made once a run.
    const QFont &documentFont(int font)
    {
        if (size_t(font) >= m_fonts.size())
            m_fonts.resize(size_t(font) + 1);
        std::optional<QFont> &f = m_fonts[size_t(font)];
        if (!f) {
            const ControlFont &cf = m_doc->fonts[size_t(font)];
            f = settingFont(cf, cf.size);
        }
        return *f;
    }

    // A group's heads go with the group's first line: heads that would
    // stand at a page's foot with no line under them start the next page.
    void keepWithFirstLine(int from)
    {
        if (m_bodyEmpty)
            return;
        double heads = 0;
        for (size_t g = size_t(from); g < m_l.groups.size(); ++g)
            if (m_l.groups[g].header.visible)
                heads += layoutBand(m_l.groups[g].header, m_cur).height;
        if (heads <= 0)
            return;
        const double line = m_l.detail.visible ? layoutBand(m_l.detail, m_cur).height : 0;
        const double room = bodyBottom() - m_y;
        if (heads + line <= room + 1e-9)
            return;
        // A line no page holds starts under its heads where some of it fits.
        if (heads + line > bodyBottom() - m_bodyTop && room - heads >= kSplitRoom)
            return;
        endPage();
        newPage(m_cur);
    }

    // Places a band at the current height, on as many pages as it needs.
    void place(const Section &s, const QVariantList &row)
    {
        if (!s.visible || (s.height <= 0 && s.controls.empty()))
            return;
        Band band = layoutBand(s, row);
        // A band no page body holds starts where it is, when a few lines
        // fit there; one a page holds starts on the next.
        const bool fitsAPage = band.height <= bodyBottom() - m_bodyTop + 1e-9;
        if (m_y + band.height > bodyBottom() + 1e-9 && !m_bodyEmpty && (fitsAPage || bodyBottom() - m_y < kSplitRoom)) {
            endPage();
            newPage(row);
            // Page numbers and page sums change with the page.
            band = layoutBand(s, row);
        }
        // Each turn puts at least the band's first text line on the page (over
        // its foot when not even that fits an empty page), so the band always
        // ends; a cut that took nothing leaves the rest on this page.
        while (m_y + band.height > bodyBottom() + 1e-9 && !m_cancelled) {
            // The page holds only its heads here: what fits goes on it.
            const double before = band.height;
            Band rest = splitBand(band, bodyBottom() - m_y);
            if (rest.items.empty())
                break;
            emitBand(band);
            if (rest.height >= before - 1e-9) {
                m_y += band.height;
                band = std::move(rest);
                break;
            }
            endPage();
            newPage(row);
            band = std::move(rest);
        }
        emitBand(band);
        m_y += band.height;
        m_bodyEmpty = false;
    }

    // Cuts a band at a height: what stands above stays in band, the rest is
    // returned, moved up to start at its own top. A text line is never cut;
    // a box or line across the cut is drawn on both sides of it.
    Band splitBand(Band &band, double cut)
    {
        // Where the second part starts: no text line may cross it.
        double next = qMax(0.0, cut);
        for (const Laid &l : band.items) {
            if (l.item.kind != PageItem::Text)
                continue;
            const QRectF &r = l.item.rect;
            if (r.bottom() <= cut + 1e-9 || r.top() >= next)
                continue;
            if (l.lines.empty()) {
                next = qMin(next, r.top());
                continue;
            }
            for (const TextLine &t : l.lines)
                if (r.top() + t.bottom > cut + 1e-9) {
                    next = qMin(next, r.top() + t.top);
                    break;
                }
        }
        // Not one text line fits the page's body: the first prints there
        // regardless, so every page takes some of the band.
        if (next <= 1e-9)
            next = firstUnit(band);
        Band first, rest;
        first.height = qMin(next, band.height);
        rest.height = qMax(0.0, band.height - next);
        const auto moved = [&](Laid l, double top, double bottom) {
            l.item.rect = QRectF(l.item.rect.left(), top - next, l.item.rect.width(), bottom - top);
            return l;
        };
        for (Laid &l : band.items) {
            const QRectF r = l.item.rect;
            if (l.item.kind == PageItem::Text) {
                if (r.top() >= next - 1e-9) {
                    rest.items.push_back(moved(l, r.top(), r.bottom()));
                } else if (l.lines.empty() || r.bottom() <= next + 1e-9) {
                    first.items.push_back(l);
                } else {
                    // The text's lines on each side of the cut.
                    size_t k = 0;
                    while (k < l.lines.size() && r.top() + l.lines[k].top < next - 1e-9)
                        ++k;
                    if (k == l.lines.size()) {
                        first.items.push_back(l);
                        continue;
                    }
                    Laid a = l, b = l;
                    const QString text = l.item.text;
                    const TextLine &lastA = l.lines[k - 1];
                    a.item.text = text.mid(0, lastA.start + lastA.length);
                    if (a.item.text.endsWith(QLatin1Char('\n')))
                        a.item.text.chop(1);
                    a.item.rect.setHeight(qMin(lastA.bottom + kLineSlack, next - r.top()));
                    a.lines.assign(l.lines.begin(), l.lines.begin() + qsizetype(k));
                    // Each part draws its own lines of the one setting.
                    const SetLines whole = l.item.lines;
                    if (!whole.isNull()) {
                        a.item.lines = {whole.set, whole.first, quint16(k)};
                        b.item.lines = {whole.set, quint16(whole.first + k), quint16(whole.count - k)};
                    }
                    const int from = l.lines[k].start;
                    const double shift = l.lines[k].top;
                    b.item.text = text.mid(from);
                    b.lines.clear();
                    for (size_t i = k; i < l.lines.size(); ++i) {
                        TextLine t = l.lines[i];
                        t.start -= from;
                        t.top -= shift;
                        t.bottom -= shift;
                        b.lines.push_back(t);
                    }
                    b.item.rect = QRectF(r.left(), r.top() + shift - next, r.width(), r.height() - shift);
                    if (!a.item.text.isEmpty())
                        first.items.push_back(std::move(a));
                    if (!b.item.text.isEmpty())
                        rest.items.push_back(std::move(b));
                }
                continue;
            }
            const double top = qMin(r.top(), r.bottom()), bottom = qMax(r.top(), r.bottom());
            if (bottom <= next + 1e-9 && top < next) {
                first.items.push_back(l);
            } else if (top >= next - 1e-9) {
                Laid m = l;
                m.item.rect.translate(0, -next);
                rest.items.push_back(std::move(m));
            } else if (l.item.kind == PageItem::Line) {
                // A line across the cut: its part on each side.
                const QPointF a = r.topLeft(), b = r.bottomRight();
                const double f = (next - a.y()) / (b.y() - a.y());
                const QPointF mid(a.x() + (b.x() - a.x()) * f, next);
                Laid p1 = l, p2 = l;
                p1.item.rect = QRectF(a, mid);
                p2.item.rect = QRectF(mid - QPointF(0, next), b - QPointF(0, next));
                first.items.push_back(std::move(p1));
                rest.items.push_back(std::move(p2));
            } else {
                Laid p1 = l;
                p1.item.rect = QRectF(r.left(), top, r.width(), qMin(bottom, qMax(cut, next)) - top);
                first.items.push_back(std::move(p1));
                rest.items.push_back(moved(l, next, bottom));
            }
        }
        band = std::move(first);
        return rest;
    }

    // The least height a band is cut at: below its first text line and any
    // text line that height crosses; the whole band when it holds no text.
    static double firstUnit(const Band &band)
    {
        double at = -1;
        for (const Laid &l : band.items)
            if (l.item.kind == PageItem::Text) {
                const double bottom = l.item.rect.top() + (l.lines.empty() ? l.item.rect.height() : l.lines.front().bottom);
                at = at < 0 ? bottom : qMin(at, bottom);
            }
        if (at <= 1e-9)
            return qMax(band.height, 1e-3);
        for (bool moved = true; moved;) {
            moved = false;
            for (const Laid &l : band.items) {
                if (l.item.kind != PageItem::Text)
                    continue;
                const QRectF &r = l.item.rect;
                if (l.lines.empty()) {
                    if (r.top() < at - 1e-9 && r.bottom() > at + 1e-9) {
                        at = r.bottom();
                        moved = true;
                    }
                    continue;
                }
                for (const TextLine &t : l.lines)
                    if (r.top() + t.top < at - 1e-9 && r.top() + t.bottom > at + 1e-9) {
                        at = r.top() + t.bottom;
                        moved = true;
                    }
            }
        }
        return at;
    }

    void emitSection(const Section &s, const QVariantList &row)
    {
        if (!s.visible)
            return;
        const Band band = layoutBand(s, row);
        emitBand(band);
        m_y += band.height;
    }

    void emitBand(const Band &band)
    {
        const QPointF origin(m_l.page.left, m_y);
        for (const Laid &l : band.items) {
            PageItem it = l.item;
            it.rect.translate(origin);
            m_page->items.push_back(std::move(it));
        }
    }

    const Layout &m_l;
    RowSource &m_rows;
    const RunOptions &m_o;
    std::shared_ptr<Document> m_doc;
    SettingTable m_set;
    std::vector<std::optional<QFont>> m_fonts;
    Page *m_page = nullptr;
    QHash<QString, int> m_fields;
    int m_fieldCount = 0;
    std::vector<int> m_groupFields;
    std::vector<Accumulator> m_acc;
    mutable QHash<const Control *, Prepared> m_prepared;
    QVariantList m_cur, m_last;
    double m_y = 0;
    double m_footerHeight = 0;
    // Where the page's body starts, below its header and repeated heads.
    double m_bodyTop = 0;
    quint32 m_record = 0;
    bool m_inDetail = false;
    bool m_inPageHeader = false;
    bool m_inPageFooter = false;
    // Nothing placed on the page yet but its header and repeated heads.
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
