#pragma once
// Writes the pages of a run into files: PDF, multi-page TIFF, one HTML file,
// a text file (a character grid, UTF-8, a form feed between pages), RTF
// (positioned text frames) and an Excel workbook (.xlsx). Every writer
// takes the path exactly as given and adds no extension.
#include "platform/report/PageDocument.h"

#include <QString>
#include <functional>

namespace vt::report {

enum class ExportFormat { Rtf, Pdf, Html, Excel, Tiff, Text };

struct ExportError {
    // 75: the file could not be written; 5: the pages could not be turned
    // into the format.
    int number = 0;
    QString description;
};

// Called after each page written with the number of pages so far;
// returning false stops the export (the file is then removed).
using ExportProgress = std::function<bool(int)>;

bool exportDocument(const Document &doc, ExportFormat format, const QString &path, ExportError *error,
                    const ExportProgress &progress = {});

// The single writers; false with the reason.
bool writeTiff(const Document &doc, const QString &path, QString *error, int dpi = 200,
               const ExportProgress &progress = {});
bool writeHtml(const Document &doc, const QString &path, QString *error, const QString &title = QString());
bool writeText(const Document &doc, const QString &path, QString *error);
bool writeRtf(const Document &doc, const QString &path, QString *error);
bool writeXlsx(const Document &doc, const QString &path, QString *error);

// The text file's content: each page a grid of characters (a CJK character
// takes two columns), lines without trailing blanks, pages separated by a
// form feed.
QString documentAsText(const Document &doc);

} // namespace vt::report
