/*
 * Builds the WHERE conditions of a fee search as text that starts with " AND " and goes on
 * growing, with the values beside it. The "?" placeholders are filled by position, so a method
 * must append its values in the order of its placeholders.
 */
#include "client/fees/FeeListFilter.h"

#include "platform/db/LikePattern.h"
#include "platform/decimal/Decimal.h"

namespace vt::fees {

void FeeListFilter::contains(const char *column, const QString &text)
{
    if (text.trimmed().isEmpty())
        return;
    m_filter.sql += QStringLiteral(" AND %1 LIKE ? ESCAPE '\\'").arg(QLatin1String(column));
    m_filter.values << db::likeContains(text.trimmed());
}

// An empty value is compared as it is and not skipped as in contains, so the caller checks the box
// first.
void FeeListFilter::equals(const char *column, const QString &value)
{
    m_filter.sql += QStringLiteral(" AND %1 = ?").arg(QLatin1String(column));
    m_filter.values << value.trimmed();
}

void FeeListFilter::operatorNamed(const QString &name)
{
    if (name.trimmed().isEmpty())
        return;
    // Without an id no condition is added and the filter would match too much: ask failed() before
    // searching.
    if (const std::optional<QString> id = core::SearchUserID(name.trimmed()))
        equals("operator", *id);
    else
        m_failed = true;
}

void FeeListFilter::between(const char *column, const QString &from, const QString &to)
{
    if (from.trimmed().isEmpty() || to.trimmed().isEmpty())
        return;
    m_filter.sql += QStringLiteral(" AND %1 >= ? AND %1 <= ?").arg(QLatin1String(column));
    m_filter.values << from.trimmed() << to.trimmed();
}

void FeeListFilter::amountFrom(const char *column, const QString &text)
{
    const auto d = Decimal::parse(text);
    if (!d)
        return;
    m_filter.sql += QStringLiteral(" AND %1 >= ?::numeric").arg(QLatin1String(column));
    m_filter.values << d->toString();
}

void FeeListFilter::amountTo(const char *column, const QString &text)
{
    const auto d = Decimal::parse(text);
    if (!d)
        return;
    m_filter.sql += QStringLiteral(" AND %1 <= ?::numeric").arg(QLatin1String(column));
    m_filter.values << d->toString();
}

void FeeListFilter::days(const char *column, const QDate &from, const QDate &to)
{
    // The upper bound is the next day, exclusive: up to 31 March binds 1 April, so an entry made
    // late on the 31st still counts.
    m_filter.sql += QStringLiteral(" AND %1 >= ?::date AND %1 < ?::date").arg(QLatin1String(column));
    m_filter.values << from.toString(QStringLiteral("yyyy-MM-dd")) << to.addDays(1).toString(QStringLiteral("yyyy-MM-dd"));
}

void FeeListFilter::raw(const QString &condition)
{
    m_filter.sql += QStringLiteral(" AND ") + condition;
}

} // namespace vt::fees
