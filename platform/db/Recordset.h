#pragma once
// A query result held whole on the client: fields by name without regard to
// case, a current row that moves forward and back, end of file, record count.
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <vector>

class QSqlQuery;

namespace vt::db {

class Recordset {
public:
    Recordset() = default;
    // Reads every remaining row of an executed query.
    static Recordset fromQuery(QSqlQuery &query);
    Recordset(QStringList fieldNames, std::vector<QVariant> values);

    int recordCount() const { return m_rows; }
    int fieldCount() const { return int(m_names.size()); }
    QString fieldName(int index) const { return m_names.value(index); }
    const QStringList &fieldNames() const { return m_names; }
    // -1 when the recordset has no such field.
    int fieldIndex(const QString &name) const;
    bool hasField(const QString &name) const { return fieldIndex(name) >= 0; }

    bool eof() const { return m_pos >= m_rows; }
    bool bof() const { return m_pos < 0 || m_rows == 0; }
    int position() const { return m_pos; }
    void moveFirst() { m_pos = 0; }
    void moveLast() { m_pos = m_rows > 0 ? m_rows - 1 : 0; }
    void moveNext() { if (m_pos < m_rows) ++m_pos; }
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

private:
    void indexNames();

    QStringList m_names;
    QHash<QString, int> m_index; // lower-case name -> column
    std::vector<QVariant> m_values; // row-major
    int m_rows = 0;
    int m_pos = 0;
};

} // namespace vt::db
