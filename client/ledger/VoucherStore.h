#pragma once
// Writing a voucher: its header and lines in one transaction, through their
// record classes. Nothing is shown here; the window shows the error.
#include "client/ledger/LedgerRecords.h"
#include "platform/db/Connection.h"
#include "platform/decimal/Decimal.h"

#include <vector>

namespace vt::ledger {

// One line as the window holds it: one side's amount is zero.
struct VoucherLine {
    QString bh; // "" for a line not yet stored
    QString zy, khdm, khmc, kmdm, kmmc;
    Decimal debit, credit;
    bool voided = false; // a line stored void stays void
};

enum class VoucherSaveResult { Saved, NumberFailed, Failed };

// Saves the voucher. header carries the number ("" for a new voucher), the
// period, date, summary, creator and changer; loadedHeader and loadedLines
// are the voucher as read (ignored for a new one). The lines are saved
// against loadedLines by the one line rule (core::SaveGridLines): a line
// left as loaded is not written, a line another desk changed or removed
// meanwhile refuses the save where this one writes or removes it, naming
// the line. The totals are the exact sums of the lines; a save that writes
// other totals than it loaded is refused when another desk added, removed
// or re-amounted a line meanwhile, naming the line. Only after the commit
// does header take the stored values (and the drawn number); on failure it
// is left as it was and error says why, except when the commit's outcome is
// unknown: header then holds what the save may have stored.
VoucherSaveResult SaveVoucher(F_PZ &header, const std::vector<VoucherLine> &lines, const F_PZ *loadedHeader,
                              const core::RecordCollection<F_PZMX> &loadedLines, db::DbError &error);

// An amount as typed in a line: blanks and group separators allowed;
// nullopt for text that is no amount or that does not fit its line or the
// month's balances it feeds (F_JZMX); empty text reads as zero.
std::optional<Decimal> ParseVoucherAmount(const QString &text);
// Why a typed amount is refused, naming the field ("借方金额"); empty when
// ParseVoucherAmount takes it.
QString VoucherAmountRefusal(const QString &text, const QString &field);

// An amount for the total boxes: "#,##0.00".
QString FormatVoucherTotal(const Decimal &amount);

} // namespace vt::ledger
