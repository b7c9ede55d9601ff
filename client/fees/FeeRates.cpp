/*
 * Finds a currency's rate to the base currency for a day and words the message for a currency that
 * has none.
 */
#include "client/fees/FeeRates.h"

#include "client/core/Conversion.h"

namespace vt::fees {

std::optional<Decimal> DayRateToCny(const QString &currencyIn, const QDate &day, db::DbError &error)
{
    // Cleared first, so that nullopt with no error means "no rate" and not a failed read.
    error = {};
    const QString currency = currencyIn.trimmed();
    if (currency.isEmpty())
        return std::nullopt;
    const auto factor = core::ConversionFactorToBase(currency, day, error);
    if (!factor)
        return std::nullopt;
    // A fee keeps its rate to eight decimals.
    const Decimal rate = factor->round(8, RoundingMode::HalfAwayFromZero);
    // Tested after the rounding: a factor of 0.000000004 has become 0 by now and counts as no
    // rate.
    if (rate.isZero())
        return std::nullopt;
    return rate;
}

QString NoRateToCnyText(const QString &currency)
{
    return QStringLiteral("汇率设置错误，不存在") + currency.trimmed() + QStringLiteral("和本位币的换算！");
}

} // namespace vt::fees
