#include "platform/db/Recordset.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace vt::db {

Recordset::Recordset(QStringList fieldNames, std::vector<QVariant> values)
    : m_names(std::move(fieldNames)), m_values(std::move(values))
{
    indexNames();
    m_rows = m_names.isEmpty() ? 0 : int(m_values.size() / m_names.size());
}

Recordset Recordset::fromQuery(QSqlQuery &query)
{
    Recordset rs;
    const QSqlRecord rec = query.record();
    const int n = rec.count();
    rs.m_names.reserve(n);
    for (int i = 0; i < n; ++i)
        rs.m_names << rec.fieldName(i);
    rs.indexNames();
    if (query.size() > 0)
        rs.m_values.reserve(size_t(query.size()) * size_t(n));
    while (query.next()) {
        for (int i = 0; i < n; ++i)
            rs.m_values.push_back(query.value(i));
        ++rs.m_rows;
    }
    return rs;
}

void Recordset::indexNames()
{
    m_index.clear();
    for (int i = 0; i < m_names.size(); ++i) {
        const QString key = m_names.at(i).toLower();
        if (!m_index.contains(key)) // the first of two same-named columns wins
            m_index.insert(key, i);
    }
}

int Recordset::fieldIndex(const QString &name) const
{
    return m_index.value(name.toLower(), -1);
}

QVariant Recordset::at(int row, int field) const
{
    if (row < 0 || row >= m_rows || field < 0 || field >= m_names.size())
        return {};
    return m_values[size_t(row) * size_t(m_names.size()) + size_t(field)];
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
    return value(name).isNull();
}

} // namespace vt::db
