#pragma once
// What the debit-note windows read and compute: the parties of a job with
// foreign-currency fees ready for a note, their fees, the job's quantity
// text, the party's contact, and the conversion of every fee into the total
// currency at the day's rate with the total in English words.
#include "client/invoices/InvoiceRoutines.h"

#include <QDate>
#include <QStringList>
#include <optional>
#include <vector>

namespace vt::invoices {

inline const QString kDebitNote = QStringLiteral("DEBIT NOTE");
inline const QString kCreditNote = QStringLiteral("CREDIT NOTE");

// A settlement party of the job: customer code and name (Chinese, else English).
struct NoteParty {
    QString code, name;
};
// Which fees may go onto a note: audited (when the setting asks, and always
// here), confirmed only when confirmedOnly, on no invoice or note, live, no
// other fee, not in CNY.
struct NoteFeeRule {
    bool auditedOnly = true;
    bool confirmedOnly = false;
};
// The parties of the job with at least one fee the rule lets onto a note.
bool DebitNoteParties(const QString &job, const NoteFeeRule &rule, std::vector<NoteParty> &parties, db::DbError &error);
// The fees of one party of the job the rule lets onto a note, by fee id.
bool DebitNoteFees(const QString &job, const QString &party, const NoteFeeRule &rule, QStringList &feeIds,
                   db::DbError &error);
// 1 when the job has live, not other, unconfirmed fees of the party, 0 when
// none, -1 when the count cannot be read.
int chkExistNotValidate(const QString &job, const QString &party, db::DbError &error);

// The currency of the first listed fee; "" for no fee.
QString FirstFeeCurrency(const QStringList &feeIds, db::DbError &error);
// "10PKGS/500KGS/2CBM" of the job; found false when the job has no row.
QString DebitNoteQuantityText(const QString &job, bool &found, db::DbError &error);
// The name of the party's first contact, trimmed; "" when it has none.
QString FirstContactName(const QString &partyCode, db::DbError &error);

// The amount-block lines of the fees with the fee types' English names
// (english) or Chinese names, in list order.
bool ReadNoteFeeLines(const QStringList &feeIds, bool english, std::vector<FeeLine> &lines, db::DbError &error);
// Every fee converted with the day's rate from its currency to the total
// currency (also a fee already in it). A fee without currency, or any fee
// while the total currency is empty, gets no line; a fee without a rate an
// empty line and a message; the total is spelt in English whatever the
// currency.
Conversion ConvertNoteFees(const std::vector<FeeLine> &lines, const QString &totalCurrency, const QDate &day);
// The total in English words, from the total rounded to cents.
QString TotalInEnglish(const Decimal &total);

} // namespace vt::invoices
