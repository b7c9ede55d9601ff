#pragma once
// The pages of a run as display lists: positioned text runs, lines, boxes
// and picture references in millimetres. Fonts and pictures are kept once
// per document, so a page costs only its items.
#include "platform/report/Layout.h"
#include "platform/report/TextSetting.h"

#include <QImage>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <vector>

namespace vt::report {

struct PageItem {
    enum Kind : quint8 { Text, Line, Box, Fill, Image };
    // GroupedNumber: a field's number printed with a pattern that groups
    // thousands ("#,##0.00"), so a small value exports grouped as well.
    enum Flag : quint8 { WordWrap = 1, HasPageCount = 2, PageHeaderBand = 4, PageFooterBand = 8, GroupedNumber = 16 };
    // The lines the engine set the text in; none for an item made by hand,
    // which the painter sets when it draws it. First, so that the record
    // number stands in the room its line counts leave: a run keeps hundreds
    // of thousands of items.
    [[no_unique_address]] SetLines lines;
    quint32 record = 0;     // the detail band it belongs to (1 = the first row); 0 outside the detail
    Kind kind = Text;
    quint8 flags = 0;
    quint16 font = 0;  // index into Document::fonts
    quint16 align = 0; // Qt::Alignment
    qint16 image = -1; // index into Document::images
    QRgb color = 0xff000000;
    float lineWidth = 0.2f; // mm
    QRectF rect;            // page coordinates, mm; a line runs from topLeft to bottomRight
    QString text;
};
static_assert(sizeof(PageItem) == 88, "an item's fields fill its words");

struct Page {
    std::vector<PageItem> items;
};

// Stands for the page count in a text until the run is complete.
inline constexpr QChar kPageCountMark = QChar(0xFFFC);

struct Document {
    QSizeF pageSize{210, 297}; // mm
    std::vector<ControlFont> fonts;
    std::vector<QImage> images;
    std::vector<Page> pages;
    // A list: no groups and a detail of one line, headed by the page
    // header's captions. Exports write it as a table, one row per record.
    bool tabular = false;

    int pageCount() const { return int(pages.size()); }
    // The text of an item as shown, with the page count filled in.
    QString itemText(const PageItem &item) const;
    // Every text of a page in reading order (top to bottom, left to right).
    QString pageText(int page) const;
    int fontIndex(const ControlFont &font);
};

} // namespace vt::report
