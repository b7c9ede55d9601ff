#pragma once
// "导入报价单应收费用": the receivable fees of a job from the air quotation
// linked to it, in one transaction: one fee per priced line marked for
// import and chosen quotation item, then one fee per other charge.
#include "platform/db/Connection.h"

#include <QString>

namespace vt::fees {

// The quotation linked to the job ('' when none).
QString LinkedQuotation(const QString &job, db::DbError &error);

struct QuotationImportOutcome {
    bool ok = false;
    QString message;   // a refusal (nothing written); shown with a warning
    db::DbError error; // a failure (nothing of the run stays)
    int freightFees = 0;
    int otherFees = 0;
};

// Imports the quotation bjbh into the job's receivables. export: the job
// fee window's export flag, kept on every fee.
QuotationImportOutcome ImportQuotation(const QString &job, const QString &bjbh, bool exportJob);

} // namespace vt::fees
