#pragma once
#include "client/core/OnePress.h"
// Deleting a job with everything filed under its number.
#include <QString>

namespace vt::jobs {

// Deletes the job: checks right "D" of the rights module for the job (no
// module, a finished or cancelled job: refused); asks "是否确认删除此业务?"; in
// one transaction locks the job's master row (a job no longer stored says
// so and deletes nothing), refuses a job with a live fee
// ("已经录入费用,不能删除!"), and removes every row filed under the job: master,
// header, service, bill-party, dimension and other-information rows, bills of
// lading and links, container counts, documents and their scans,
// attachments, notes, voyage legs, the operation-step log, the state history,
// the invoice links of its reference number and its consolidation places.
// "删除成功!" is shown only after the commit; any failure rolls the whole
// delete back and shows its own message. True when the job was deleted.
// With shown (the job as a list showed it): a job changed since in what
// the list shows is refused, naming it.
bool DeleteJob(const QString &jobNo, const QString &rightsModule, const core::ShownRow *shown = nullptr);

} // namespace vt::jobs
