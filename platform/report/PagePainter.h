#pragma once
// Paints the pages of a document: on screen, on a printer, into a PDF file.
// The same display list serves all three.
#include "platform/report/PageDocument.h"

#include <QString>

class QPainter;
class QPrinter;

namespace vt::report {

// Paints one page with its top-left corner at the painter's origin.
// pxPerMm maps millimetres to device pixels (the zoom on screen included);
// texts are drawn as the engine set them, scaled. Text equal to highlight
// (case ignored) is marked.
void paintPage(QPainter &painter, const Document &doc, int page, double pxPerMm, const QString &highlight = QString());

// Every page, or pages from..to (1-based, inclusive; 0 for all) of the
// printer's range, one sheet each.
bool printDocument(const Document &doc, QPrinter &printer, QString *error);

// A PDF with the fonts embedded; false with the reason when it cannot be
// written.
bool writePdf(const Document &doc, const QString &path, const QString &title, QString *error);

} // namespace vt::report
