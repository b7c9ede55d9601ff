#pragma once
// The lines of a document (a quotation's prices, a voucher's entries, a
// bill's fees): declared once per document kind beside its record classes.
// The version of a document's lines is read by the database with the
// document (each live line's key and row version): a line saved, added or
// removed since moves it, so a command on the document compares one value
// and names the lines that moved.
#include "client/core/Record.h"

#include <QString>
#include <QStringList>
#include <vector>

namespace vt::core {

struct DocumentLinesDef {
    TableGetter document;     // the document's record class
    TableGetter lines;        // a kind of its lines (its soft delete, if any, leaves a line out)
    const char *column;       // the line's column that holds the document's key
    const char *lineKey;      // the line's column that tells one line from another
    const char *lineLabel;    // how a refusal names a line (an expression over "l"); null: its key
    const char *caption;      // the lines as the clerk knows them: "报价明细"
    const char *documentColumn = nullptr; // the document's column the lines name; null: its key
};

const std::vector<DocumentLinesDef> &registeredDocumentLines();
struct DocumentLinesRegistration {
    explicit DocumentLinesRegistration(const DocumentLinesDef &def);
};
#define VT_REGISTER_DOCUMENT_LINES(Id, ...)                                                                        \
    namespace {                                                                                                    \
    const ::vt::core::DocumentLinesRegistration vtDocumentLines_##Id(::vt::core::DocumentLinesDef{__VA_ARGS__});   \
    }

// The caption a list or window gives the version of a row's lines.
inline const QString kLinesCaption = QStringLiteral("明细版本");

// Whether the table is a document with declared lines.
bool HasDocumentLines(const QString &documentTable);

// The version of a document's lines as one expression over the document's
// row (aliased alias): empty when the table declares no lines.
QString DocumentLinesSql(const QString &documentTable, const QString &alias = QStringLiteral("r"));

// The same version as an aggregate over the lines aliased "l" (the lines'
// table, or a view of its rows with their columns and xmin), for a
// statement that groups the lines by their document already: one reading
// of the lines serves its figures and the versions. Empty unless the
// document has one kind of lines.
QString DocumentLinesAggregate(const QString &documentTable);

// The version of one document's lines read now (keyValues: its key, in
// the order of its key columns). Empty text on no lines; false on an error.
bool ReadDocumentLines(const QString &documentTable, const QStringList &keyValues, QString &version,
                       QString *error = nullptr);

// What moved between two versions of one document's lines, in words:
// "报价明细 E001 已修改、E002 已新增". Empty when the versions are one.
QString DocumentLinesChange(const QString &documentTable, const QString &seen, const QString &now);

} // namespace vt::core
