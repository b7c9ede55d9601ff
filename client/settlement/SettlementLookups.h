#pragma once
// The finance lookups and list fillers that the settlement, fee and invoice
// windows share: currencies, standard codes by code type, fee types,
// salesmen, fixed choice lists, party lookups and the exchange rates valid
// today. None keeps anything between calls: every call asks the database.
//
// A combo filler clears the combo, adds its items in the server's order and
// answers true; on an error it shows the error's text and answers false,
// keeping what it added before. Any other routine shows an error's text
// and answers its empty value.
#include "platform/decimal/Decimal.h"

#include <QDate>
#include <QString>
#include <optional>

class QComboBox;

namespace vt::spread {
class SpreadGrid;
}

namespace vt::settlement {

// Currencies: the combos list the codes themselves.
QString GetCurrID(const QString &text);
QString GetCurrName(const QString &code);
bool FillCurrencyCbo(QComboBox *combo);

// Standard codes of one code type.
bool FillStdCodeCbo(QComboBox *combo, const QString &codeType);
QString GetStdCodeID(const QString &codeType, const QString &text);
QString GetStdCodeValue(const QString &codeId);
inline bool FillFeeUnitCbo(QComboBox *combo) { return FillStdCodeCbo(combo, QStringLiteral("FeeUnit")); }
// Payment methods.
inline bool FillBalanceMannerCbo(QComboBox *combo) { return FillStdCodeCbo(combo, QStringLiteral("IncomeType")); }
inline QString GetBalanceMannerID(const QString &text) { return GetStdCodeID(QStringLiteral("IncomeType"), text); }
inline QString GetFHFSID(const QString &text) { return GetStdCodeID(QStringLiteral("FHFS"), text); }
// Makes a grid cell a drop-down of the "PackKind" codes; false at once for
// a row or column of 0 or less.
bool SetPackKindCellCombo(spread::SpreadGrid *grid, int col, int row);

// Fee types.
bool FillExpenseTypeCbo(QComboBox *combo);
QString GetExpenseTypeID(const QString &name);
QString GetExpenseTypeCode(const QString &id);

// The display names of the salesmen (IsSales "1").
bool FillUserCbo(QComboBox *combo);

// Fixed lists.
void FillAccountTypeCbo(QComboBox *combo); // "我方应收", "我方应付"; shows "我方应收"
bool FillPeriodUnitCbo(QComboBox *combo);
bool FillReleaseTypeCbo(QComboBox *combo);

// Parties.
QString GetActorEnglishName(const QString &code);
QString GetActorCredit(const QString &actorId);

// The rate that multiplies an amount in `from` to give it in `to` today, as
// the database converts (core::ConversionFactor); 0 when none holds, silently.
Decimal GetExchangeRate(const QString &from, const QString &to);
// The same, with the warning "汇率设置错误，不存在<to>和<from>的换算！" when
// no rate holds.
Decimal GetExchangeRateChecked(const QString &from, const QString &to);
// The database's conversion from one currency into another on a day;
// nullopt when none holds (failed: the look-up itself failed).
std::optional<Decimal> SettleRateOrNone(const QString &from, const QString &to, const QDate &day, bool *failed = nullptr);
// The rate kept with a fee for a currency pair; 0 when none.
Decimal GetExpenseRateRatio(const QString &feeId, const QString &from, const QString &to);

// Quotients (rates, amounts divided by a rate) keep this many decimals.
constexpr int kQuotientScale = 10;
// "######0.00": two decimals, halves away from zero, no grouping.
QString FormatMoney(const Decimal &value);
// An amount as the grids show money: cents when that loses nothing, else
// every decimal it holds.
QString MoneyText(const Decimal &value);

} // namespace vt::settlement
