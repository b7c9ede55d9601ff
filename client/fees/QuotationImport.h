#pragma once
// "导入报价单应收费用": the receivable fees of a job from the air quotation
// linked to it, in one transaction: one fee per priced line marked for
// import and chosen quotation item, then one fee per other charge.
#include "platform/db/Connection.h"

#include <QString>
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
};

// Imports the quotation bjbh into the job's receivables, all billed to the
// job's client at the day's rates: per line marked for import (those of the
// job's port of discharge when there are such) one freight fee at the weight break the job's chargeable weight falls in (quantity
// that weight, the minimum when the weight's charge is below it), then one
// fee per other charge. export: the job fee window's export flag, kept on
// every fee. Money is kept to cents.
// When the job already holds live receivables equal to fees of this import
// (a second import), askRepeat is asked with their count first; no answer
// or false writes nothing (outcome not ok, no message, cancelled true).
QuotationImportOutcome ImportQuotation(const QString &job, const QString &bjbh, bool exportJob,
                                       const std::function<bool(int)> &askRepeat = {});

} // namespace vt::fees
