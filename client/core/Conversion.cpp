/*
 * Looks up the factor between two currencies for a day and applies it to amounts. The three
 * ConversionFactor functions trim the codes, settle the cases that need no query and leave the
 * rest to askFactor, which asks the database. They clear error first, so nullopt with error still
 * clear means there is no usable rate, while a set error means a missing day or a failed lookup.
 * ConvertMoney multiplies by such a factor and ConvertMoneyBack divides by it.
 */
#include "client/core/Conversion.h"

#include "client/core/LoginSession.h"
#include "platform/decimal/DecimalProduct.h"

namespace vt::core {

namespace {

// The caller must have cleared error: for a NULL or zero factor this returns nullopt without
// touching it.
std::optional<Decimal> askFactor(const QString &sql, const QVariantList &params, db::DbError &error)
{
    if (!IsConnected()) {
        error = {QStringLiteral("08003"), QStringLiteral("数据库连接未打开"), {}};
        return std::nullopt;
    }
    const QVariant v = Db().scalar(sql, params);
    // This test has to come before isNull(), which is also true for an invalid QVariant; a failed
    // read would otherwise pass for a missing rate.
    if (!v.isValid()) {
        error = Db().lastError();
        // Even when the connection recorded no error, one is set here, so the caller does not take
        // the failure for a missing rate.
        if (!error.isError())
            error = {QStringLiteral("XX000"), QStringLiteral("汇率读取失败"), {}};
        return std::nullopt;
    }
    if (v.isNull())
        return std::nullopt;
    const auto factor = Decimal::fromVariant(v);
    // Digits the client cannot hold would change every figure converted by
    // it: said, not taken as no rate.
    if (!factor) {
        error = {QStringLiteral("22003"), QStringLiteral("换算系数") + v.toString() + QStringLiteral("的位数超出可以计算的范围"), {}};
        return std::nullopt;
    }
    // A factor of 0 would turn every amount into nothing: no rate.
    if (factor->isZero())
        return std::nullopt;
    return factor;
}

// A conversion is of a day: without one there is nothing to look up.
db::DbError noDayError(const QString &from, const QString &to)
{
    // The two-argument arg() replaces both markers in one pass, so a "%2" inside from is left as
    // it is.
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
    // Comes before the day check: "USD" to "usd" gives 1 even without a valid day or a connection.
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

std::optional<Decimal> ConversionFactorFromBase(const QString &to, const QDate &day, db::DbError &error)
{
    error = {};
    const QString t = to.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    if (!day.isValid()) {
        // Said with the base currency's code, asked only here.
        const QVariant base = IsConnected() ? Db().scalar(QStringLiteral("SELECT settle_base_currency()")) : QVariant();
        // A failed or blank read of the base currency only changes the wording: 本位币 stands in for
        // the code, and error still reports the missing day.
        error = noDayError(base.isValid() && !base.toString().trimmed().isEmpty() ? base.toString().trimmed()
                                                                                  : QStringLiteral("本位币"),
                           t);
        return std::nullopt;
    }
    return askFactor(QStringLiteral("SELECT settle_conversion(settle_base_currency(), CAST(? AS citext), CAST(? AS date))"),
                     {t, day.toString(Qt::ISODate)}, error);
}

// Halves round away from zero: with two decimals, 2.25 × 0.5 = 1.125 gives 1.13, and -2.25 gives
// -1.13. The range is tested on the rounded figure.
std::optional<Decimal> ConvertMoney(const Decimal &amount, const Decimal &factor, int decimals)
{
    const auto figure = multiplyRounded(amount, factor, decimals, RoundingMode::HalfAwayFromZero);
    if (!figure || !figure->fitsColumn(19, 4))
        return std::nullopt;
    return figure;
}

// Does not always restore the amount ConvertMoney started from, because that result was rounded:
// 1.13 / 0.5 gives 2.26, not 2.25.
std::optional<Decimal> ConvertMoneyBack(const Decimal &amount, const Decimal &factor, int decimals)
{
    std::optional<Decimal> figure;
    // An exception from the division becomes nullopt, so callers handle it like a figure that does
    // not fit.
    try {
        figure = amount.divide(factor, decimals, RoundingMode::HalfAwayFromZero);
    } catch (const std::exception &) {
        return std::nullopt;
    }
    if (!figure || !figure->fitsColumn(19, 4))
        return std::nullopt;
    return figure;
}

QString FigureTooLargeText(const QString &figure)
{
    return figure + QStringLiteral("超出金额可以保存的范围，不能换算！");
}

QString NoConversionText(const QString &from, const QString &to)
{
    // Trimmed here because the lookups trim only their own copies of the codes.
    return QStringLiteral("汇率设置错误，不存在") + from.trimmed() + QStringLiteral("和") + to.trimmed()
           + QStringLiteral("的换算！");
}

} // namespace vt::core
