#pragma once
// A query result held whole on the client: fields by name without regard to
// case, a current row that moves forward and back, end of file, record count.
// Rows are kept compactly as the server's text (RowImage); a value becomes a
// QVariant only when it is read.
#include "platform/db/RowImage.h"

#include <QHash>
#include <QMetaType>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>
#include <optional>
#include <vector>

namespace vt::db {

class Connection;
class RowReader;

class Recordset {
public:
    Recordset() = default;
    Recordset(const Recordset &other);
    Recordset &operator=(const Recordset &other);
    Recordset(Recordset &&) noexcept = default;
    Recordset &operator=(Recordset &&) noexcept = default;
    // Every row of a libpq result (a PGresult), as the server sent them.
    static Recordset fromResult(const void *result);
    // Runs a statement and reads its rows straight from the server; nullopt
    // on failure (the connection's lastError).
    static std::optional<Recordset> read(Connection &connection, const QString &sql, const QVariantList &params = {});
    Recordset(QStringList fieldNames, std::vector<QVariant> values);

    int recordCount() const { return int(m_rows.size()); }
    int fieldCount() const { return int(m_names.size()); }
    QString fieldName(int index) const { return m_names.value(index); }
    const QStringList &fieldNames() const { return m_names; }
    QMetaType::Type fieldType(int index) const { return m_types[size_t(index)]; }
    const std::vector<QMetaType::Type> &fieldTypes() const { return m_types; }
    // -1 when the recordset has no such field.
    int fieldIndex(const QString &name) const;
    bool hasField(const QString &name) const { return fieldIndex(name) >= 0; }

    bool eof() const { return m_pos >= recordCount(); }
    bool bof() const { return m_pos < 0 || recordCount() == 0; }
    int position() const { return m_pos; }
    void moveFirst() { m_pos = 0; }
    void moveLast() { m_pos = recordCount() > 0 ? recordCount() - 1 : 0; }
    void moveNext() { if (m_pos < recordCount()) ++m_pos; }
    void movePrevious() { if (m_pos >= 0) --m_pos; }
    void move(int row) { m_pos = row; }

    // Value of the current row; an invalid QVariant past the end or for an
    // unknown field.
    QVariant value(const QString &name) const;
    QVariant value(int field) const { return at(m_pos, field); }
    // Text of the current row's field, NULL as "".
    QString text(const QString &name) const;
    bool isNull(const QString &name) const;

    QVariant at(int row, int field) const;
    QVariant at(int row, const QString &name) const { return at(row, fieldIndex(name)); }
    // A row's values as the server's text; a null view past the end.
    RowImage row(int r) const { return r >= 0 && r < recordCount() ? RowImage(m_rows[size_t(r)]) : RowImage(); }

    // The pool the rows live in. A grid may keep it and point at the rows
    // instead of copying them: the pool is never cleared once given out and
    // its blocks stay where they are.
    std::shared_ptr<const TextPool> sharedPool() const { return m_pool; }

    // Memory held by the rows.
    qint64 memoryBytes() const
    {
        return (m_pool ? m_pool->reservedBytes() : 0) + qint64(m_rows.capacity() * sizeof(const char *));
    }

private:
    void indexNames();
    void appendRow(int n, const QByteArrayView *cells, const bool *nulls);

    QStringList m_names;
    QHash<QString, int> m_index; // lower-case name -> column
    std::vector<QMetaType::Type> m_types;
    std::vector<const char *> m_rows;
    std::shared_ptr<TextPool> m_pool; // made on the first row
    int m_pos = 0;
};

// The QVariant of a value kept as the server's text.
QVariant variantFromText(QMetaType::Type type, QByteArrayView text, bool isNull);

} // namespace vt::db
