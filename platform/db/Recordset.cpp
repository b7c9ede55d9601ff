/*
 * Builds an in-memory table from a libpq result, a statement run through RowReader or a flat list
 * of variants, then serves its values by row and field. Each builder settles names, name index and
 * types before its first row, then passes every row as views to appendRow, which stores it in the
 * text pool and keeps a pointer. Reading goes the other way: a name becomes a column number, at()
 * checks the bounds, and variantFromText decodes the stored text anew on each call. Copies share
 * the pool but have their own current row.
 */
#include "platform/db/Recordset.h"

#include "platform/db/Connection.h"
#include "platform/db/PqApi.h"
#include "platform/db/RowReader.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

namespace vt::db {

Recordset::Recordset(const Recordset &other)
    : m_names(other.m_names), m_index(other.m_index), m_types(other.m_types), m_pos(other.m_pos)
{
    // The blocks never move or change, so a copy points at the same ones.
    m_rows = other.m_rows;
    m_pool = other.m_pool;
}

Recordset &Recordset::operator=(const Recordset &other)
{
    if (this != &other) {
        // The copy is finished before the target is touched, so a failed allocation leaves the
        // target as it was.
        Recordset copy(other);
        *this = std::move(copy);
    }
    return *this;
}

void Recordset::appendRow(int n, const QByteArrayView *cells, const bool *nulls)
{
    // A recordset without rows has no pool, so sharedPool() gives null for it.
    if (!m_pool)
        m_pool = std::make_shared<TextPool>();
    m_rows.push_back(RowImage::build(*m_pool, n, cells, nulls));
}

// Values come row by row in one flat list. An incomplete last row is dropped: with 3 fields and 7
// values, rows start at 0 and 3 and the seventh value is left out.
Recordset::Recordset(QStringList fieldNames, std::vector<QVariant> values) : m_names(std::move(fieldNames))
{
    indexNames();
    const int n = int(m_names.size());
    m_types.assign(size_t(n), QMetaType::QString);
    // Without fields the modulo below would divide by zero and the row loop would never advance.
    if (n == 0)
        return;
    // A field's kind is that of its first value that is not null.
    for (size_t i = 0; i < values.size(); ++i) {
        const size_t f = i % size_t(n);
        if (m_types[f] == QMetaType::QString && values[i].isValid() && !values[i].isNull())
            m_types[f] = QMetaType::Type(values[i].typeId());
    }
    // Owns the bytes that cells only points at until appendRow has run.
    std::vector<QByteArray> texts(static_cast<size_t>(n));
    std::vector<QByteArrayView> cells(static_cast<size_t>(n));
    std::unique_ptr<bool[]> nulls(new bool[size_t(n)]);
    for (size_t r = 0; r + size_t(n) <= values.size(); r += size_t(n)) {
        for (int f = 0; f < n; ++f) {
            const QVariant &v = values[r + size_t(f)];
            nulls[size_t(f)] = !v.isValid() || v.isNull();
            texts[size_t(f)] = nulls[size_t(f)] ? QByteArray() : serverText(v);
            cells[size_t(f)] = texts[size_t(f)];
        }
        appendRow(n, cells.data(), nulls.get());
    }
}

// The result stays the caller's: it is read here, not cleared. pq::available() must hold.
Recordset Recordset::fromResult(const void *result)
{
    const auto *r = static_cast<const PGresult *>(result);
    const pq::Api &api = pq::api();
    Recordset rs;
    const int n = api.PQnfields(r);
    rs.m_names.reserve(n);
    std::vector<bool> bytea(static_cast<size_t>(n));
    for (int f = 0; f < n; ++f) {
        rs.m_names << QString::fromUtf8(api.PQfname(r, f));
        const Oid oid = api.PQftype(r, f);
        rs.m_types.push_back(serverValueType(oid));
        bytea[size_t(f)] = oid == 17;
    }
    rs.indexNames();
    const int rows = api.PQntuples(r);
    rs.m_rows.reserve(size_t(rows));
    std::vector<QByteArrayView> cells(static_cast<size_t>(n));
    std::vector<QByteArray> decoded(static_cast<size_t>(n));
    std::unique_ptr<bool[]> nulls(new bool[size_t(std::max(n, 1))]);
    for (int row = 0; row < rows; ++row) {
        for (int f = 0; f < n; ++f) {
            nulls[size_t(f)] = api.PQgetisnull(r, row, f);
            const char *v = api.PQgetvalue(r, row, f);
            const int len = api.PQgetlength(r, row, f);
            // libpq gives an empty string for NULL, so only the flag separates NULL from empty
            // text.
            if (!bytea[size_t(f)] || nulls[size_t(f)]) {
                cells[size_t(f)] = QByteArrayView(v, len);
                continue;
            }
            size_t size = 0;
            unsigned char *raw = api.PQunescapeBytea(reinterpret_cast<const unsigned char *>(v), &size);
            // Copied because libpq's buffer is freed at once, while the view must last until the
            // whole row is appended.
            decoded[size_t(f)] = QByteArray(reinterpret_cast<const char *>(raw), qsizetype(size));
            api.PQfreemem(raw);
            cells[size_t(f)] = decoded[size_t(f)];
        }
        rs.appendRow(n, cells.data(), nulls.get());
    }
    return rs;
}

std::optional<Recordset> Recordset::read(Connection &connection, const QString &sql, const QVariantList &params)
{
    RowReader reader(connection);
    if (!reader.exec(sql, params))
        return std::nullopt;
    Recordset rs;
    rs.m_names = reader.fieldNames();
    rs.m_types = reader.fieldTypes();
    rs.indexNames();
    const int n = reader.fieldCount();
    std::vector<QByteArrayView> cells(static_cast<size_t>(n));
    std::unique_ptr<bool[]> nulls(new bool[size_t(std::max(n, 1))]);
    std::vector<QByteArray> keep(static_cast<size_t>(n)); // bytea values outlive the next one
    while (reader.next()) {
        for (int f = 0; f < n; ++f) {
            cells[size_t(f)] = reader.value(f);
            nulls[size_t(f)] = cells[size_t(f)].data() == nullptr;
            if (rs.m_types[size_t(f)] == QMetaType::QByteArray && !nulls[size_t(f)]) {
                keep[size_t(f)] = cells[size_t(f)].toByteArray();
                cells[size_t(f)] = keep[size_t(f)];
            }
        }
        rs.appendRow(n, cells.data(), nulls.get());
    }
    // next() ends the loop on failure too; the rows read so far are then dropped, not returned as
    // a complete list.
    if (reader.error().isError())
        return std::nullopt;
    return rs;
}

void Recordset::indexNames()
{
    m_index.clear();
    for (int i = 0; i < m_names.size(); ++i) {
        // Columns "ID", "Name", "id" give id -> 0 and name -> 1; the third is reachable by number
        // only.
        const QString key = m_names.at(i).toLower();
        if (!m_index.contains(key)) // the first of two same-named columns wins
            m_index.insert(key, i);
    }
}

int Recordset::fieldIndex(const QString &name) const
{
    return m_index.value(name.toLower(), -1);
}

QVariant variantFromText(QMetaType::Type type, QByteArrayView t, bool isNull)
{
    // NULL becomes a null QVariant that still carries the column's type, unlike the invalid one
    // at() gives out of range. An unknown type falls back to QString, since a QVariant without a
    // type would be invalid.
    if (isNull)
        return QVariant(QMetaType(type == QMetaType::UnknownType ? QMetaType::QString : type));
    switch (type) {
    case QMetaType::Bool:
        return !t.isEmpty() && (t[0] == 't' || t[0] == '1' || t[0] == 'T');
    case QMetaType::Int:
        return t.toInt();
    case QMetaType::LongLong:
        return t.toLongLong();
    case QMetaType::ULongLong:
        return t.toULongLong();
    case QMetaType::UInt:
        return t.toUInt();
    case QMetaType::QDate:
        return QDate::fromString(QString::fromLatin1(t.first(std::min<qsizetype>(t.size(), 10))), Qt::ISODate);
    case QMetaType::QTime:
        // Twelve characters reach to the milliseconds: "10:20:30.123456" is read as
        // "10:20:30.123".
        return QTime::fromString(QString::fromLatin1(t.first(std::min<qsizetype>(t.size(), 12))), Qt::ISODateWithMs);
    case QMetaType::QDateTime: {
        // "2024-03-05 10:20:30+08" becomes "2024-03-05T10:20:30+08:00". The length test below
        // keeps the last hyphen of a bare date from passing for an offset.
        QString s = QString::fromLatin1(t);
        if (s.size() > 10 && s.at(10) == u' ')
            s[10] = u'T';
        // "+08" as the server writes an offset; Qt wants "+08:00".
        if (s.size() > 19 && (s.at(s.size() - 3) == u'+' || s.at(s.size() - 3) == u'-'))
            s += QStringLiteral(":00");
        const QDateTime dt = QDateTime::fromString(s, Qt::ISODateWithMs);
        // The search starts behind the seconds, past the date's hyphens. A value with an offset is
        // converted to local time; one without is taken as local already.
        const bool offset = s.indexOf(u'+', 19) > 0 || s.indexOf(u'-', 19) > 0 || s.endsWith(u'Z');
        return offset ? dt.toLocalTime() : dt;
    }
    case QMetaType::QByteArray:
        return t.toByteArray();
    default:
        return QString::fromUtf8(t);
    }
}

QVariant Recordset::at(int row, int field) const
{
    // The current row may stand at -1 or at recordCount(), and an unknown name arrives as field
    // -1; all end here as an invalid QVariant.
    if (row < 0 || row >= recordCount() || field < 0 || field >= m_names.size())
        return {};
    const RowImage img(m_rows[size_t(row)]);
    return variantFromText(m_types[size_t(field)], img.cell(field), img.cellIsNull(field));
}

QVariant Recordset::value(const QString &name) const
{
    return at(m_pos, fieldIndex(name));
}

QString Recordset::text(const QString &name) const
{
    const QVariant v = value(name);
    return v.isNull() ? QString() : v.toString();
}

bool Recordset::isNull(const QString &name) const
{
    // Also true for an unknown field or off the rows; hasField() and eof() tell these apart from
    // NULL.
    return value(name).isNull();
}

} // namespace vt::db
