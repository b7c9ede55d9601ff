/*
 * Turns a recordset's row into named, trimmed text items and finds which of them differ between
 * two copies of the row. SnapshotRecord fills a copy, using the kinds and nullability from
 * TableColumns::load when given; setValue edits one item, ChangedColumnValues lists the
 * differences, and CopyChangedValues then brings the old copy level. Items are paired by
 * lower-cased name through the index, so the two copies may order their columns differently. The
 * old copy's item decides how a pair is compared.
 */
#include "client/core/RecordSnapshot.h"

#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "platform/decimal/Decimal.h"

namespace vt::core {

QString RecordSnapshot::value(const QString &name) const
{
    const int i = indexOf(name);
    return i < 0 ? QString() : items[size_t(i)].value;
}

bool RecordSnapshot::setValue(const QString &name, const QString &value)
{
    const int i = indexOf(name);
    if (i < 0)
        return false;
    SnapshotItem &it = items[size_t(i)];
    it.value = value.trimmed();
    it.null = it.kind == ValueKind::Num && it.value.isEmpty();
    if (it.null && !it.nullable) { // an empty number is 0 where the column takes no NULL
        it.null = false;
        it.value = QStringLiteral("0");
    }
    return true;
}

std::optional<TableColumns> TableColumns::load(db::Connection &c, const QString &table)
{
    // PostgreSQL stores unquoted names in lower case, hence lower(?). A table that lies in a
    // schema other than the current one is not found.
    auto rs = c.query(QStringLiteral("SELECT column_name, data_type, is_nullable FROM information_schema.columns "
                                     "WHERE table_schema = current_schema() AND table_name = lower(?)"),
                      {table});
    // A failed query and an unknown table both give nullopt.
    if (!rs || rs->recordCount() == 0)
        return std::nullopt;
    static const QStringList numeric{QStringLiteral("smallint"), QStringLiteral("integer"), QStringLiteral("bigint"),
                                     QStringLiteral("real"), QStringLiteral("double precision"),
                                     QStringLiteral("numeric")};
    TableColumns out;
    for (rs->moveFirst(); !rs->eof(); rs->moveNext()) {
        Column col;
        // The catalogue reports numeric(12,4) as plain "numeric", so an exact match is enough.
        // Dates and booleans become Char.
        col.kind = numeric.contains(rs->text(QStringLiteral("data_type"))) ? ValueKind::Num : ValueKind::Char;
        col.nullable = rs->text(QStringLiteral("is_nullable")) == u"YES";
        out.byName.insert(rs->text(QStringLiteral("column_name")).toLower(), col);
    }
    return out;
}

static bool isNumericType(const QVariant &v)
{
    switch (v.metaType().id()) {
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Float:
    case QMetaType::Double:
        return true;
    default:
        return false;
    }
}

bool SnapshotRecord(RecordSnapshot &snapshot, const db::Recordset &rs, const TableColumns *columns)
{
    if (rs.fieldCount() == 0 || rs.recordCount() == 0 || rs.position() < 0 || rs.eof())
        return false;
    RecordSnapshot s;
    s.items.resize(size_t(rs.fieldCount()));
    for (int f = 0; f < rs.fieldCount(); ++f) {
        SnapshotItem &it = s.items[size_t(f)];
        const QVariant v = rs.value(f);
        it.name = rs.fieldName(f);
        const TableColumns::Column *col = nullptr;
        if (columns) {
            const auto c = columns->byName.constFind(it.name.toLower());
            if (c != columns->byName.cend())
                col = &c.value();
        }
        if (col) {
            it.kind = col->kind;
            it.nullable = col->nullable;
        } else {
            // Also reached when columns were given but lack this name, as with an alias; nullable
            // then keeps its default, true.
            it.kind = isNumericType(v) ? ValueKind::Num : ValueKind::Char;
        }
        const bool isNull = !v.isValid() || v.isNull();
        it.value = isNull ? QString() : v.toString().trimmed();
        // A NULL in a Char column ends as "" with null false, so it compares equal to an empty
        // string.
        it.null = it.kind == ValueKind::Num && (isNull || it.value.isEmpty());
        // With a repeated column name the later field takes the index entry.
        s.index.insert(it.name.toLower(), f);
    }
    snapshot = std::move(s);
    return true;
}

static bool sameValue(const SnapshotItem &a, const SnapshotItem &b)
{
    // NULL equals only NULL: against "0" it counts as a change.
    if (a.kind == ValueKind::Num && (a.null || b.null))
        return a.null == b.null;
    if (a.kind == ValueKind::Num) { // 12 and 12.0000 are the same number
        const auto x = Decimal::parse(a.value);
        const auto y = Decimal::parse(b.value);
        if (x && y)
            return *x == *y;
    }
    // Reached for Char, and for numbers when either text does not parse.
    return a.value == b.value;
}

// Normalises both copies while comparing, so neither is const. Columns found only in the new copy
// are ignored.
std::optional<std::vector<std::pair<QString, QString>>> ChangedColumnValues(RecordSnapshot &oldSnap,
                                                                           RecordSnapshot &newSnap)
{
    std::vector<std::pair<QString, QString>> out;
    for (SnapshotItem &o : oldSnap.items) {
        const int j = newSnap.indexOf(o.name);
        if (j < 0)
            return std::nullopt;
        SnapshotItem &n = newSnap.items[size_t(j)];
        o.value = o.value.trimmed();
        n.value = n.value.trimmed();
        // With old "5" and new "", a nullable column yields an empty value, any other yields "0".
        if (o.kind == ValueKind::Num && n.value.isEmpty()) {
            n.null = o.nullable;
            if (!o.nullable)
                n.value = QStringLiteral("0");
        }
        if (sameValue(o, n))
            continue;
        out.emplace_back(o.name, o.kind == ValueKind::Num && n.null ? QString() : n.value);
    }
    return out;
}

void CopyChangedValues(RecordSnapshot &oldSnap, const RecordSnapshot &newSnap)
{
    for (SnapshotItem &o : oldSnap.items) {
        const int j = newSnap.indexOf(o.name);
        if (j < 0)
            return;
        const SnapshotItem &n = newSnap.items[size_t(j)];
        // Old "12" against new "12.0000" is left as "12", since only real differences are copied.
        if (!sameValue(o, n)) {
            o.value = n.value;
            o.null = n.null;
        }
    }
}

} // namespace vt::core
