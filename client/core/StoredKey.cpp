/*
 * Turns key values into one text that is equal for two keys when their column types would make
 * them equal in PostgreSQL. Types come from the catalog, key columns from the record classes or
 * else the primary index, and both are cached in static tables for the run. StoredKeyForm looks
 * the types up once in its constructor, after which of() only walks the values; the one-shot
 * functions build on it. Where a type cannot be read, the value is compared exactly.
 */
#include "client/core/StoredKey.h"
#include "client/core/LoginSession.h"
#include "client/core/Record.h"
#include "platform/decimal/Decimal.h"

#include <QHash>

namespace vt::core {

namespace {

// Each table's columns and their types (lower-case names), as the catalog
// gives them; a domain as its base type.
const QHash<QString, QString> *columnTypes(const QString &table)
{
    static QHash<QString, QHash<QString, QString>> known;
    const QString key = table.toLower();
    if (const auto it = known.constFind(key); it != known.constEnd())
        return &*it;
    if (!IsConnected())
        return nullptr;
    // to_regclass yields NULL for an unknown name, so a missing table gives no rows instead of an
    // error. The NULL type modifier drops lengths, so a character(10) column reads "character",
    // the plain name compared() tests for.
    auto rs = Db().query(QStringLiteral("SELECT lower(a.attname::text), format_type(CASE WHEN t.typtype = 'd' THEN"
                                        " t.typbasetype ELSE a.atttypid END, NULL) FROM pg_attribute a"
                                        " JOIN pg_type t ON t.oid = a.atttypid WHERE a.attrelid = to_regclass(?)"
                                        " AND a.attnum > 0 AND NOT a.attisdropped"),
                         {key});
    if (!rs)
        return nullptr;
    QHash<QString, QString> types;
    // Types outside the search path come with their schema; the last part is kept, so
    // "public.citext" becomes "citext".
    for (rs->moveFirst(); !rs->eof(); rs->moveNext())
        types.insert(rs->value(0).toString(), rs->value(1).toString().section(u'.', -1));
    // A table not there (yet) is asked again next time.
    if (types.isEmpty())
        return nullptr;
    // The pointer leads into the static hash, and a later insert may move its entries. Use it at
    // once and do not keep it across another lookup.
    return &*known.insert(key, types);
}

// The key of the table's record class, else its primary key as the
// catalog gives it.
QStringList recordKeyColumns(const QString &table)
{
    static QHash<QString, QStringList> keys;
    static bool built = false;
    if (!built) {
        for (const TableGetter get : registeredTables()) {
            const TableDef &def = get();
            QStringList out;
            for (int k : def.keys)
                out << def.columns[size_t(k)].name;
            // When two record classes share a table, the first one registered sets its key.
            if (!keys.contains(def.name.toLower()))
                keys.insert(def.name.toLower(), out);
        }
        built = true;
    }
    const QString name = table.toLower();
    if (const auto it = keys.constFind(name); it != keys.constEnd())
        return *it;
    if (!IsConnected())
        return {};
    // Ordered by position in the index, not in the table, because callers pass their values in key
    // order.
    auto rs = Db().query(QStringLiteral("SELECT a.attname::text FROM pg_index i JOIN pg_attribute a ON a.attrelid = i.indrelid"
                                        " AND a.attnum = ANY (i.indkey) WHERE i.indrelid = to_regclass(?) AND i.indisprimary"
                                        " ORDER BY array_position(i.indkey::int2[], a.attnum)"),
                         {name});
    if (!rs)
        return {};
    QStringList out;
    for (rs->moveFirst(); !rs->eof(); rs->moveNext())
        out << rs->value(0).toString();
    keys.insert(name, out);
    return out;
}

// A value as its column's equality takes it.
QString compared(const QString &type, const QString &value)
{
    if (type == u"citext")
        return value.toLower();
    // Trailing blanks do not count in a blank-padded column: "AB  " becomes "AB", while leading
    // blanks stay.
    if (type == u"character") {
        QString t = value;
        while (t.endsWith(u' '))
            t.chop(1);
        return t;
    }
    static const QStringList numbers{QStringLiteral("numeric"), QStringLiteral("integer"), QStringLiteral("smallint"),
                                     QStringLiteral("bigint")};
    // Text that does not parse as a number falls through and is kept as it is.
    if (numbers.contains(type))
        if (const auto d = Decimal::parse(value.trimmed()))
            return d->normalized().toString();
    return value;
}

} // namespace

QString StoredColumnType(const QString &table, const QString &column)
{
    const QHash<QString, QString> *types = columnTypes(table);
    return types ? types->value(column.toLower()) : QString();
}

StoredKeyForm::StoredKeyForm(const QString &table, const QStringList &keyColumns)
{
    const QStringList columns = keyColumns.isEmpty() ? recordKeyColumns(table) : keyColumns;
    const QHash<QString, QString> *types = columnTypes(table);
    for (const QString &c : columns)
        m_types << (types ? types->value(c.toLower()) : QString());
}

QString StoredKeyForm::of(const QStringList &values) const
{
    QString out;
    for (int i = 0; i < values.size(); ++i) {
        // The separator keeps the parts apart: without it "a", "bc" and "ab", "c" would give the
        // same text.
        if (i > 0)
            out += QChar(0x1f);
        // value(i) gives an empty type past the end of the list, so a value without a known column
        // is compared exactly.
        out += compared(m_types.value(i), values[i]);
    }
    return out;
}

QString KeyAsCompared(const QString &table, const QStringList &keyColumns, const QStringList &values)
{
    return StoredKeyForm(table, keyColumns).of(values);
}

bool SameStoredKey(const QString &table, const QStringList &keyColumns, const QStringList &a, const QStringList &b)
{
    // Identical lists are settled without a catalog lookup, and lists of different length never
    // match.
    return a.size() == b.size() && (a == b || KeyAsCompared(table, keyColumns, a) == KeyAsCompared(table, keyColumns, b));
}

} // namespace vt::core
