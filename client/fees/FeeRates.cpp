#include "client/fees/FeeRates.h"

#include "client/core/LoginSession.h"

namespace vt::fees {

std::optional<Decimal> DayRateToCny(const QString &currencyIn, const QDate &day, db::DbError &error)
{
    error = {};
    const QString currency = currencyIn.trimmed();
    if (currency.isEmpty())
        return std::nullopt;
    if (currency.compare(QStringLiteral("CNY"), Qt::CaseInsensitive) == 0)
        return Decimal(qint64(1));
    if (!core::IsConnected()) {
        error = {QStringLiteral("08003"), QStringLiteral("数据库连接未打开")};
        return std::nullopt;
    }
    const QString d = day.toString(QStringLiteral("yyyy-MM-dd"));
    const auto rs = core::Db().query(QStringLiteral("SELECT round(rate, 8) AS rate FROM vw_exchgrate"
                                                    " WHERE inuredate <= ?::date AND lapsedate >= ?::date"
                                                    " AND ycur = ? AND scur = 'CNY'"
                                                    " ORDER BY inuredate DESC LIMIT 1"),
                                     {d, d, currency});
    if (!rs) {
        error = core::Db().lastError();
        return std::nullopt;
    }
    if (rs->eof())
        return std::nullopt;
    const auto rate = Decimal::fromVariant(rs->value(QStringLiteral("rate")));
    if (!rate || rate->isZero())
        return std::nullopt;
    return rate;
}

QString NoRateToCnyText(const QString &currency)
{
    return QStringLiteral("汇率设置错误，不存在") + currency.trimmed() + QStringLiteral("和本位币的换算！");
}

} // namespace vt::fees
