#include "client/core/Conversion.h"

#include "client/core/LoginSession.h"

namespace vt::core {

namespace {

std::optional<Decimal> askFactor(const QString &sql, const QVariantList &params, db::DbError &error)
{
    if (!IsConnected()) {
        error = {QStringLiteral("08003"), QStringLiteral("数据库连接未打开"), {}};
        return std::nullopt;
    }
    const QVariant v = Db().scalar(sql, params);
    if (!v.isValid()) {
        error = Db().lastError();
        if (!error.isError())
            error = {QStringLiteral("XX000"), QStringLiteral("汇率读取失败"), {}};
        return std::nullopt;
    }
    if (v.isNull())
        return std::nullopt;
    const auto factor = Decimal::fromVariant(v);
    // A factor of 0 would turn every amount into nothing: no rate.
    if (!factor || factor->isZero())
        return std::nullopt;
    return factor;
}

// A conversion is of a day: without one there is nothing to look up.
db::DbError noDayError(const QString &from, const QString &to)
{
    return {QStringLiteral("22004"),
            to.isEmpty() ? QStringLiteral("没有日期，不能将%1换算为本位币！").arg(from)
                         : QStringLiteral("没有日期，不能将%1换算为%2！").arg(from, to),
            {}};
}

} // namespace

std::optional<Decimal> ConversionFactor(const QString &from, const QString &to, const QDate &day, db::DbError &error)
{
    error = {};
    const QString f = from.trimmed(), t = to.trimmed();
    if (f.isEmpty() || t.isEmpty())
        return std::nullopt;
    if (f.compare(t, Qt::CaseInsensitive) == 0)
        return Decimal(qint64(1));
    if (!day.isValid()) {
        error = noDayError(f, t);
        return std::nullopt;
    }
    return askFactor(QStringLiteral("SELECT settle_conversion(CAST(? AS citext), CAST(? AS citext), CAST(? AS date))"),
                     {f, t, day.toString(Qt::ISODate)}, error);
}

std::optional<Decimal> ConversionFactorToBase(const QString &from, const QDate &day, db::DbError &error)
{
    error = {};
    const QString f = from.trimmed();
    if (f.isEmpty())
        return std::nullopt;
    if (!day.isValid()) {
        error = noDayError(f, QString());
        return std::nullopt;
    }
    return askFactor(QStringLiteral("SELECT settle_conversion(CAST(? AS citext), settle_base_currency(), CAST(? AS date))"),
                     {f, day.toString(Qt::ISODate)}, error);
}

QString BaseCurrency(db::DbError &error)
{
    error = {};
    if (!IsConnected()) {
        error = {QStringLiteral("08003"), QStringLiteral("数据库连接未打开"), {}};
        return {};
    }
    const QVariant v = Db().scalar(QStringLiteral("SELECT settle_base_currency()"));
    if (!v.isValid())
        error = Db().lastError();
    return v.toString().trimmed();
}

QString NoConversionText(const QString &from, const QString &to)
{
    return QStringLiteral("汇率设置错误，不存在") + from.trimmed() + QStringLiteral("和") + to.trimmed()
           + QStringLiteral("的换算！");
}

} // namespace vt::core
