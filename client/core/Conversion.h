#pragma once
// Conversions between currencies as the database makes them
// (settle_conversion: the rate valid on the day, a rate without a last day
// open-ended, through the base currency when no direct rate exists). The
// client never reads the rate table itself, so a window, a stored fee and a
// bill line convert alike.
#include "platform/db/Connection.h"
#include "platform/decimal/Decimal.h"

#include <QDate>
#include <QString>
#include <optional>

namespace vt::core {

// What one unit of `from` is worth in `to` on the day; 1 for equal
// currencies. nullopt when no rate holds, with error empty; with error set
// when the look-up itself failed or there is no day (an invalid date) to
// convert on.
std::optional<Decimal> ConversionFactor(const QString &from, const QString &to, const QDate &day, db::DbError &error);
// The same into the base currency.
std::optional<Decimal> ConversionFactorToBase(const QString &from, const QDate &day, db::DbError &error);
// The same from the base currency (one question: the base currency is the
// database's to name).
std::optional<Decimal> ConversionFactorFromBase(const QString &to, const QDate &day, db::DbError &error);

// The one product of money and a rate or factor in the client: the amount
// times the factor, rounded half away from zero to decimals places, as the
// database's round(amount * factor, 2) computes it, exact at any amount and
// whatever the factor's scale. nullopt when the figure is more than a money
// column (numeric(19,4)) holds; the caller refuses it naming the figure
// (FigureTooLargeText).
std::optional<Decimal> ConvertMoney(const Decimal &amount, const Decimal &factor, int decimals = 2);
// The way back: the amount divided by the factor, rounded the same way;
// nullopt as above, or for a factor of 0.
std::optional<Decimal> ConvertMoneyBack(const Decimal &amount, const Decimal &factor, int decimals = 2);
// "<figure>超出金额可以保存的范围，不能换算！".
QString FigureTooLargeText(const QString &figure);

// The refusal of a conversion with no rate: "汇率设置错误，不存在<from>和<to>的换算！".
QString NoConversionText(const QString &from, const QString &to);

} // namespace vt::core
