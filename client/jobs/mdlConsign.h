#pragma once
// Deleting a job with everything filed under its number.
#include <QString>

namespace vt::jobs {

// Deletes the job: with a rights module, checks its right "D" for the job
// (a finished or cancelled job is refused); asks "是否确认删除此业务?"; in one
// transaction locks the job's master row, refuses a job with a live fee
// ("已经录入费用,不能删除!"), and removes the job's master, header, service,
// bill-party, dimension and other-information rows, its bills of lading and
// its master-to-house links. "删除成功!" is shown only after the commit; any
// failure rolls the whole delete back and shows its own message. True when
// the job was deleted.
bool DeleteJob(const QString &jobNo, const QString &rightsModule = QString());

} // namespace vt::jobs
