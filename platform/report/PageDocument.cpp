/*
 * Reads the display list of a run back as text and hands out font indices. pageText works through
 * itemText, so a page count shown in it is the number of pages present at the time of the call.
 */
#include "platform/report/PageDocument.h"

#include <algorithm>

namespace vt::report {

QString Document::itemText(const PageItem &item) const
{
    if (!(item.flags & PageItem::HasPageCount))
        return item.text;
    QString t = item.text;
    return t.replace(kPageCountMark, QString::number(pageCount()));
}

QString Document::pageText(int page) const
{
    if (page < 0 || page >= pageCount())
        return {};
    std::vector<const PageItem *> texts;
    for (const auto &it : pages[size_t(page)].items)
        if (it.kind == PageItem::Text && !it.text.isEmpty())
            texts.push_back(&it);
    std::stable_sort(texts.begin(), texts.end(), [](const PageItem *a, const PageItem *b) {
        if (qAbs(a->rect.top() - b->rect.top()) > 0.5)
            return a->rect.top() < b->rect.top();
        return a->rect.left() < b->rect.left();
    });
    QString out;
    double lastTop = -1;
    // Items in the sorted list are joined by a tab within 0.5 mm of the previous top, else by a
    // line break: 10.0 and 10.3 share a line, 10.0 and 11.0 do not.
    for (const PageItem *it : texts) {
        if (!out.isEmpty())
            out += qAbs(it->rect.top() - lastTop) > 0.5 ? QLatin1Char('\n') : QLatin1Char('\t');
        out += itemText(*it);
        lastTop = it->rect.top();
    }
    return out;
}

int Document::fontIndex(const ControlFont &font)
{
    // Equal fonts share one entry, and new ones go at the end, so indices already handed out stay
    // valid.
    for (size_t i = 0; i < fonts.size(); ++i)
        if (fonts[i] == font)
            return int(i);
    fonts.push_back(font);
    return int(fonts.size() - 1);
}

} // namespace vt::report
