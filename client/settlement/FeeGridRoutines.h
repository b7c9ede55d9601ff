#pragma once
// Routines that the settlement, fee and invoice windows share: the fixed
// 29-column fee grid (heading and list), the red marking of other fees,
// the fee rows of the bill and statement windows (numbers, currency
// conversion, net amount), the bills of one job, the void of a
// bill with the release of its fees, one fee by number, and the job block
// and title list of the bill window.
#include "client/core/OnePress.h"
#include "platform/db/Connection.h"
#include "platform/decimal/Decimal.h"

#include <QHash>
#include <QString>
#include <QList>
#include <QStringList>
#include <optional>

class QComboBox;
class QDate;
class QVariant;

namespace vt::spread {
class SpreadGrid;
}
namespace vt::fees {
class bus_expense;
}
namespace vt::grid {
struct ListDefinition;
}

namespace vt::settlement {

// The fee grid.
constexpr int kExpenseGridColumns = 29;
void SetExpenseGridHead(spread::SpreadGrid *grid);
// The fee grid's list: fees of bus_expense (alias a) into those 29
// columns, by fee type and number; callers add " AND a.…" conditions.
grid::ListDefinition ExpenseGridList();
// Text red where the column bound to "是否其它费用" holds "1", else the
// button-text colour.
void MarkOtherFeeRows(spread::SpreadGrid *grid);
// The fee numbers of the rows (column "费用号"), blank rows passed over.
QStringList GridFeeNumbers(spread::SpreadGrid *grid);
// Each row's "金额" in "币种" converted into target at day's settlement rate
// into "结算金额" and "结算币种", and "结算汇率" too when withRate; a row
// without rate or amount stays as it is, and so does one whose figure no
// line can hold (said once). A failed look-up is shown and ends the conversion.
void ConvertGridToCurrency(spread::SpreadGrid *grid, const QString &target, const QDate &day, bool withRate);
// A stored document shows what it stored: the rows of the fees given
// (number -> the line's stored amount) show that amount in "结算金额", not
// a conversion at today's rates.
void ShowStoredLineAmounts(spread::SpreadGrid *grid, const QHash<QString, Decimal> &stored, const QString &currency);
// Why the rows cannot be totalled in target: no target while a row holds a
// fee, or for the first row still in another currency the rate message
// (or, with a rate on day, that its figure is too large for a line); empty
// when every row is in target.
QString UnconvertedRowMessage(spread::SpreadGrid *grid, const QString &target, const QDate &day);
// A number as the grids show amounts: cents when that loses nothing.
QString MoneyCellText(const QVariant &value);
// Those columns' cells as MoneyCellText shows them.
void FormatMoneyColumns(spread::SpreadGrid *grid, const QStringList &fields);
// The sum of "结算金额": income added, expense taken off; rows leftOut not counted.
// Given the document's currency, rows settled in another (no rate) count nothing.
Decimal NetSettledAmount(spread::SpreadGrid *grid, const QList<int> &leftOut = {}, const QString &currency = {});
// A row's "结算金额" as its bill or statement line stores it (four places);
// none when the row shows no amount.
std::optional<Decimal> SettledAmountOfRow(spread::SpreadGrid *grid, int row);

// The column's amounts added per currency (the row's currencyField), never
// across currencies: "CNY 7,991.50  EUR 80.00", currencies in code order;
// 0 when no row holds an amount.
QString SumPerCurrency(spread::SpreadGrid *grid, const QString &amountField, const QString &currencyField);

// The bills of a job (from vw_account); false on an error of its own.
bool LoadConsignAccounts(spread::SpreadGrid *grid, const QString &jobNumber);

// The two steps of a bill void; callers run them in one transaction, or
// through VoidAccount, which does. Given `reason`, a failure's text is put
// there instead of being shown.
bool DeleteAccount(const QString &accountId, QString *reason = nullptr);
bool RemoveAccountExpense(const QString &accountId, const QString &expenseId = {}, QString *reason = nullptr);
// Voids the bill and releases its fees in one transaction, after reading the
// bill under its lock. The press ends through back, the calling window's
// read-back of its bills (core::EndPress): done, "成功作废!" once the list
// is read again; a lost commit answer said alone. A refusal (voided
// already, confirmed by the customer, ...) is shown with nothing changed,
// and the caller then reads its list again. A question (ask) is asked once
// the bill is checked as shown; No is Declined, nothing said. The window
// asks back.readyToWrite() first.
core::PressResult VoidAccount(const core::ShownRow &bill, core::SavedReadBack &back,
                              const std::function<bool()> &ask = {});
// The customer's confirmation of a live bill set (or taken back), ended the
// same way; a void or missing bill and a failure are shown.
core::PressResult ConfirmAccount(const core::ShownRow &bill, bool confirmed, core::SavedReadBack &back,
                                 const std::function<bool()> &ask = {});

// The fee of that number, deleted ones too; nullopt for an empty number,
// none, or an error (shown).
std::optional<fees::bus_expense> GetExpenseByID(const QString &expenseId);

// Fee-number lists as the windows pass them: 'F1','F2' (empty for none).
QString MakeFeeList(const QStringList &feeNumbers);
QStringList ParseFeeList(const QString &feeList);

// The job block of the bill window.
struct AccountJobBlock {
    QString boatCo;          // txtYWBoatCo
    QString containerNum;    // txtYWContainerNum (freight terms)
    QString consignCode;     // txtYWConsignCode
    QString balanceCoTag;    // txtBalanceCo tag (party code)
    QString balanceCo;       // txtBalanceCo (party name)
    QString balanceCoNo;     // txtBalanceCoNo
    QString boatLine;        // txtYWBoatLine
    QString boatDate;        // dtYWBoatDate ("" when the job has none)
    QString loadPortId, loadPort; // txtYWLoadPort tag and text
    QString distPortId, distPort; // txtYWDistPort tag and text
    QString arriveDate;      // dtYWArriveDate
    QString tdh;             // txtYWTDH: "MAWB:m;HAWB:h"
    QString wtbh;            // txtYWWTBH
    QString cargoDesc;       // txtYWCargoDesc
};
// Fills the block from the first fee of the list and its job (audited or
// not: a new bill of fresh fees still names its job). The
// first form sets the party code box to the new party code, the second
// (FillAccountJobInfo2) to the code the block held before. An empty list, or
// no row, changes nothing.
void FillAccountJobInfo(AccountJobBlock &block, const QString &feeList);
void FillAccountJobInfo2(AccountJobBlock &block, const QString &feeList);
// "MAWB:m" and "HAWB:h" (a sea job's "MB/L:m" and "HB/L:h"), each only when
// not empty, joined by ";".
QString BillOfLadingText(const QString &master, const QString &house, bool sea = false);
// A job's date as yyyy-MM-dd; empty for NULL, the text as it is for no date.
QString JobDateText(const QVariant &v);

// The party's bank-account titles, the first one selected.
void FillAccountTitleCbo(QComboBox *combo, const QString &partyCode);

} // namespace vt::settlement
