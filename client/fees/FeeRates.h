#pragma once
// The day's rate of a currency to the base currency, as a fee takes it when it is typed
// or imported. A rate of 0 is no rate.
#include "platform/db/Connection.h"
#include "platform/decimal/Decimal.h"

#include <QDate>
#include <QString>
#include <optional>

namespace vt::fees {

// The database's conversion on the day (see core::ConversionFactor); 1 for the base
// currency itself; nullopt when none (or 0), with error set when the read failed.
std::optional<Decimal> DayRateToCny(const QString &currency, const QDate &day, db::DbError &error);

// The message of a currency without a rate to yuan.
QString NoRateToCnyText(const QString &currency);

} // namespace vt::fees
