#pragma once
// "导入报价单应收费用": the receivable fees of a job from the air quotation
// linked to it, in one transaction: one fee per priced line marked for
// import and chosen quotation item, then one fee per other charge.
#include "platform/db/Connection.h"

#include <QString>
#include <QStringList>
#include <functional>

namespace vt::fees {

// The quotation linked to the job ('' when none).
QString LinkedQuotation(const QString &job, db::DbError &error);

struct QuotationImportOutcome {
    bool ok = false;
    QString message;   // a refusal (nothing written); shown with a warning
    db::DbError error; // a failure (nothing of the run stays)
    bool cancelled = false;
    int freightFees = 0;
    int otherFees = 0;
    int replacedFees = 0; // freight fees of the job the import replaced (the first updated in place)
    // One line per fee the import replaced or deleted, freight or charge:
    // number, party, its figure before → after.
    QStringList replaced;
};

// What the clerk answers when the job already holds a freight fee: the
// import's freight replaces it (the fee takes the new figures under its own
// number, refused for a fee audited, billed, invoiced or written off; a
// second standing one is deleted as the fee windows delete), is added
// beside it, or nothing is imported.
enum class StandingFreight { Replace, Add, Cancel };
// Asked with the question, which names the standing fees and the new one.
using AskStandingFreight = std::function<StandingFreight(const QString &question)>;

// Asked when several lines of the quotation could carry the shipment: why
// (the message that says so), the quotation and the rate numbers (BH) of
// the lines to choose from. Returns the chosen one; empty cancels.
using PickQuotationLine =
    std::function<QString(const QString &why, const QString &bjbh, const QStringList &rateNumbers)>;

// Imports the quotation bjbh into the job's receivables, all billed to the
// job's client at the day's rates: one freight fee for the shipment, from
// the line marked for import to the job's port of discharge (and its
// carrier when the job names one); when several qualify, or the job names
// no port and the quotation offers more than one, pickLine chooses (none:
// refused, saying why). The fee is charged at the highest break chosen on
// the quotation and priced on the line at or below the job's chargeable
// weight (quantity that weight); a quoted minimum above that charge, also
// one in another currency compared at the day's rates, is charged instead.
// Then one fee per other charge. Only air-export jobs take an air
// quotation. export: the job fee window's export flag, kept on every fee.
// Money is kept to cents.
// One freight fee per shipment across imports too: when the job already
// holds live receivables of the import's freight fee type, askFreight is
// asked, naming them; without it the import is refused. What was asked
// about is checked again when the fees are written: a freight fee another
// desk added, changed or deleted since the question refuses the import.
// When the job already holds other charges of the import's charge types
// (a second import, whatever the answer about the freight), askRepeat is
// asked once, naming them: yes replaces them in place (the import's
// charges the job does not hold are added), no (or no askRepeat) keeps
// them and writes the freight alone; neither adds a charge a second time
// nor cancels the freight. A replaced fee keeps its party. Only fees
// billed to the quotation's customer are asked about or replaced.
using AskImportQuestion = std::function<bool(const QString &question)>;
QuotationImportOutcome ImportQuotation(const QString &job, const QString &bjbh, bool exportJob,
                                       const AskImportQuestion &askRepeat = {},
                                       const PickQuotationLine &pickLine = {},
                                       const AskStandingFreight &askFreight = {});

// The refusal of an import into a job that is not an air-export job (empty
// for an air-export job): a sea job is told what its clerk can do instead.
QString QuotationImportKindRefusal(const QString &job, const QString &kind);

} // namespace vt::fees
