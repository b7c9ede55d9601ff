#pragma once
// A row's key as the database's own key equality takes it. A key an older
// release or an import stored ("ab01 ", lower case in a caseless column)
// is found again by what the server would match, never by trimmed or
// case-folded text: a blank it ends in is part of it, and a column that
// minds case keeps "AB01" and "ab01" apart.
#include <QString>
#include <QStringList>

namespace vt::core {

// The server's name of a column's type ("citext", "integer", "character
// varying"), read from the catalog once per table; empty when unknown.
QString StoredColumnType(const QString &table, const QString &column);

// One text for every spelling the table's key equality takes as the same
// key: a caseless column's in lower case, a number's by its value, a
// blank-padded column's without its padding; any other kept as it is.
// keyColumns: the columns in the values' order (empty: the record class's
// key of the table). Values of columns whose type is unknown stay exact.
QString KeyAsCompared(const QString &table, const QStringList &keyColumns, const QStringList &values);

// The same for many keys of one table, its columns' types looked up once.
class StoredKeyForm {
public:
    StoredKeyForm(const QString &table, const QStringList &keyColumns);
    QString of(const QStringList &values) const;

private:
    QStringList m_types;
};

// Whether two key values name one row by the table's key equality.
bool SameStoredKey(const QString &table, const QStringList &keyColumns, const QStringList &a, const QStringList &b);

} // namespace vt::core
