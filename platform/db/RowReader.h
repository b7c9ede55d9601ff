#pragma once
// Reads a statement's rows straight from the server, as UTF-8 text without a
// QVariant or QString per value, on the connection that the Qt driver holds.
// The statement is sent once and its rows taken in libpq's single-row mode
// as the server sends them (never the whole result at once, and no round
// trip per batch). Values are bound ("?" placeholders, as everywhere else).
// The link is busy until the reading ends (or finish()): a statement sent on
// it meanwhile fails or cuts the reading short, which next() reports.
#include "platform/db/Connection.h"

#include <QByteArrayView>
#include <QMetaType>
#include <QStringList>
#include <QVariantList>
#include <vector>

namespace vt::db {

class RowReader {
public:
    explicit RowReader(Connection &connection);
    ~RowReader();
    RowReader(const RowReader &) = delete;
    RowReader &operator=(const RowReader &) = delete;

    // Sends the statement; false on failure (error()). The field names and
    // kinds are known after a successful exec().
    bool exec(const QString &sql, const QVariantList &params = {});
    // The next row; false at the end or on failure (error() tells which).
    bool next();
    // Stops reading; the rest of the result is thrown away (the server is
    // asked to stop unless the statement runs in the caller's transaction).
    void finish();

    int fieldCount() const { return int(m_names.size()); }
    const QStringList &fieldNames() const { return m_names; }
    // The Qt type a value of the field gets (numbers with decimals as text).
    QMetaType::Type fieldType(int f) const { return m_types[size_t(f)]; }
    const std::vector<QMetaType::Type> &fieldTypes() const { return m_types; }
    // A number with decimals (delivered as its exact text).
    bool isDecimal(int f) const { return m_decimal[size_t(f)]; }

    bool isNull(int f) const;
    // The server's text of the value (bytea decoded); for NULL a view without
    // data (data() is null), so one call tells both; any other value has data.
    QByteArrayView value(int f) const;
    const DbError &error() const { return m_error; }
    int rowsRead() const { return m_rows; }

    // "?" placeholders outside quotes and comments become $1, $2, ...
    static QByteArray numberPlaceholders(const QString &sql);

private:
    bool execOnce(const QString &sql, const QVariantList &params);
    void readFields(const void *result);
    void setServerError(const void *result);
    void drain();

    Connection &m_connection;
    void *m_conn = nullptr;   // PGconn
    void *m_result = nullptr; // PGresult of the current row or batch
    int m_row = 0;            // the current row within m_result
    QStringList m_names;
    std::vector<QMetaType::Type> m_types;
    std::vector<bool> m_bytea;
    std::vector<bool> m_decimal;
    mutable QByteArray m_scratch;
    DbError m_error;
    bool m_active = false;
    bool m_pendingFirst = false;
    int m_rows = 0;
    // The statement runs outside a transaction of the caller's.
    bool m_ownStatement = false;
};

// The cell text of a value as grids show it: NULL as "", booleans "1"/"0",
// time stamps "yyyy-MM-dd hh:mm:ss" (the date alone at midnight), times
// "hh:mm:ss"; everything else as it is. A view on raw or on a constant, so
// grids can apply it when a cell is read.
QByteArrayView displayText(QMetaType::Type type, QByteArrayView raw, bool isNull);

// The Qt type a value of a server type (its oid) gets: numbers with
// decimals, text and everything else as QString.
QMetaType::Type serverValueType(unsigned oid);

// Values bound to a statement as libpq takes them: text in the server's
// form, bytes as they are (binary: as text they would need escaping and a
// NUL would cut them), NULL as a null pointer.
class BoundValues {
public:
    explicit BoundValues(const QVariantList &params);
    BoundValues(const BoundValues &) = delete;
    BoundValues &operator=(const BoundValues &) = delete;
    int count() const { return int(m_pointers.size()); }
    const char *const *values() const { return m_pointers.data(); }
    const int *lengths() const { return m_binary ? m_lengths.data() : nullptr; }
    const int *formats() const { return m_binary ? m_formats.data() : nullptr; }

private:
    std::vector<QByteArray> m_texts;
    std::vector<const char *> m_pointers;
    std::vector<int> m_lengths, m_formats;
    bool m_binary = false;
};

// A value's text from a QVariant in the form the server sends it (a time
// stamp with a space between date and time).
QByteArray serverText(const QVariant &v);

} // namespace vt::db
