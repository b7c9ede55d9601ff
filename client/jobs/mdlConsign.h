#pragma once
#include "client/core/OnePress.h"
// Deleting a job with everything filed under its number.
#include <QString>
#include <functional>

namespace vt::jobs {

// Deletes the job: checks right "D" of the rights module for the job (no
// module, a finished or cancelled job: refused); locks the job's master row
// and compares it with shown (the job as the window or list showed it; none
// given, the row alone): a job no longer stored or changed since is said and
// nothing asked; asks "是否确认删除此业务?"; then, in the same transaction,
// refuses a job with a live fee ("已经录入费用,不能删除!") and removes every row
// filed under the job: master, header, service, bill-party, dimension and
// other-information rows, bills of lading and links, container counts,
// documents and their scans, attachments, notes, voyage legs, the
// operation-step log, the state history, the invoice links of its reference
// number and its consolidation places. Any failure rolls the whole delete
// back and shows its own message.
// The press ends through back, the calling window's read-back of what it
// shows (core::EndPress): done, `deleted` first makes the window's copy
// forget the job, then the read-back runs and "删除成功!" is said; a
// read-back that fails says the job is deleted and the window writes
// nothing more until it has read; a lost commit answer is said alone. The
// window asks back.readyToWrite() first. True when the job was deleted.
bool DeleteJob(const QString &jobNo, const QString &rightsModule, core::SavedReadBack &back,
               const core::ShownRow *shown = nullptr, const std::function<void()> &deleted = {});
// The same where no window shows the job: nothing to read back.
bool DeleteJob(const QString &jobNo, const QString &rightsModule);

} // namespace vt::jobs
