#pragma once
// The arithmetic of a write-off row and the run that writes one receipt and
// its write-off lines. Windows only collect the values and show the results.
#include "client/settlement/IncomeRecords.h"
#include "platform/decimal/Decimal.h"

#include <QString>
#include <vector>

namespace vt::settlement {

// Rights: the workbench adds fees with F and runs with N of its module; the
// receipts list creates with N, voids with D, shows history with H.
inline const QString kWriteOffModule = QStringLiteral("00070025");
inline const QString kReceiptModule = QStringLiteral("00070030");

enum class WriteOffColour { Unchanged, Window, Green, Yellow, Red };

// The cells of one row as the grid holds them (texts).
struct WriteOffRowInput {
    QString prev, rate, actual, fin, diff, gain;
};

struct WriteOffRowResult {
    bool computed = false; // rest and feePart hold values
    QString rest;          // "本次余额", fee currency
    Decimal feePart;       // the fee-side amount of the line
    WriteOffColour colour = WriteOffColour::Unchanged;
    QString message;       // why the run refuses the row; empty when it passes
};

inline const QString kRateWrong = QStringLiteral("汇率未设置正确");
inline const QString kActualWrong = QStringLiteral("实际金额未设置正确");
inline const QString kActualTooLarge = QStringLiteral("实际金额过大");
inline const QString kActualZero = QStringLiteral("实际金额不能为0");
inline const QString kActualRoundsToZero = QStringLiteral("实际金额折合成费用币种不足0.01，不能核销");
inline const QString kActualWrongSign = QStringLiteral("实际金额的正负与费用余额相反，不能核销");

// "实际金额" proposed for a balance at a rate: prev × rate, two decimals.
QString ProposedActual(const QString &prev, const Decimal &rate);

// The row: used = actual ÷ rate rounded to cents, so that a full payment
// closes the fee exactly; a rest below 0 refuses the run. The line's fee
// part counts the charges and differences with the payment, capped at the
// open balance. The colour compares payment plus charges with the
// converted balance.
WriteOffRowResult CalculateWriteOffRow(const WriteOffRowInput &in);

// The receipt side of a row: the "实际金额" that, with the row's charges and
// differences, settles its open balance (prev × rate − charges, two
// decimals, never beyond zero). Empty when the rate is missing or 0 or a
// cell is not a number; an empty charge counts as 0.
QString ReceiptSideActual(const WriteOffRowInput &in);

struct WriteOffLineInput {
    QString feeId;
    QString feeCurrency;
    WriteOffRowInput row;
};

// The run's checks in row order; the first refusal's message, else empty
// and the total of the actual amounts (two decimals).
QString CheckWriteOffRows(const std::vector<WriteOffLineInput> &rows, Decimal *total);

// The party code of a fee; empty when the fee has none or on an error.
QString FeePartyCode(const QString &feeId);

// The fees of the run whose party is not `party`, one line a party
// ("CY002 青岛…：F1、F2"); empty when every fee is that party's, and on a
// failed read (its message in error).
QString OtherPartyFees(const std::vector<WriteOffLineInput> &rows, const QString &party, QString *error);

struct WriteOffRunResult {
    bool ok = false;
    QString error;   // what failed; nothing was written then
    QString receipt; // the receipt's number after success
};

// One transaction: the receipt (new: inserted; picked: checked to be live,
// in the run's currency and with enough left, then rewritten), one line per
// row, the sums recomputed. Any failure rolls everything back; a fee the
// database refused is then named with what another desk changed on it.
WriteOffRunResult RunWriteOff(Bus_Income &receipt, const std::vector<WriteOffLineInput> &rows,
                              const QString &currency, const QString &operatorId, const QString &date);

// The party's live receipts of that type and currency with at least `total`
// left; 0 on an error.
int OpenReceiptCount(const QString &party, const QString &type, const QString &currency, const Decimal &total);

// Why a stored receipt may not take the edited values: void, or written off
// and its party, type or currency changed; empty when it may.
QString StoredReceiptRefusal(const QString &aid, const Bus_Income &edited);

// What a picked receipt must satisfy for a run of `total` in `currency`;
// empty when it does.
QString ReceiptRefusal(const Bus_Income &receipt, const QString &currency, const Decimal &total);

} // namespace vt::settlement
