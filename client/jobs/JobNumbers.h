#pragma once
// A job's bill numbers (its master number and its house numbers) stand in
// several rows: the header, the other information, the master-house links
// and the bills. A window writes a number into the rows of another only
// when it changed that number itself, and only while the job still holds
// the number the window loaded: a window opened before another desk
// renamed a bill never puts the old number back.
#include "client/jobs/JobSideRecords.h"
#include "platform/db/Connection.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace vt::jobs {

// The numbers as the job window shows them: the master number of the
// other-information row (else the header's), the house numbers of the
// header (else of the other-information row), one a line.
struct JobNumbers {
    bool found = false; // the job has a header or other-information row
    QString master;
    QStringList houses;
};

// The house numbers of a box or a column, one a line, blank lines dropped.
QStringList HouseNumberLines(const QString &text);
bool SameHouseNumbers(const QStringList &a, const QStringList &b);
int IndexOfNumber(const QStringList &lines, const QString &number);

// The job's numbers as stored now. With lock, the rows stay locked for the
// caller's transaction, so that two saves change them one after the other.
// nullopt when the read failed (why in error).
std::optional<JobNumbers> ReadJobNumbers(const QString &jobNo, bool lock, db::DbError &error);

// The refusal of a number this window changed that another desk changed
// since it was loaded: names the field and the number stored now.
QString NumberChangedElsewhereText(bool master, const QString &storedNow);

// One house number changed by a window: renamed (both set), added (from
// empty) or removed (to empty).
struct HouseNumberChange {
    QString from;
    QString to;
};
// The house changes between the lines a window loaded and the lines it
// holds now: removed and added lines.
std::vector<HouseNumberChange> HouseNumberChanges(const QStringList &loaded, const QStringList &now);

// Brings the job's master-house links in line with numbers one window
// changed: the links under oldMaster take newMaster, a renamed house keeps
// its link under its new number, a removed one loses it, an added one gains
// one under newMaster. Links another desk has changed are left as they are.
// Runs inside the caller's transaction; false with why in error.
bool SaveNumberLinks(const QString &jobNo, const QString &oldMaster, const QString &newMaster,
                     const std::vector<HouseNumberChange> &houses, db::DbError &error);

// The invoice links of a job's reference number as a window loaded them
// (or last saved them): the link rows of the reference, and the invoice
// numbers its box showed.
struct InvoiceLinks {
    QString ref;
    std::vector<A_REL_INVOICE> rows;
    QStringList shown;
};

// The links of ref as stored now, with the numbers the box shows.
// nullopt when the read failed (why in error).
std::optional<InvoiceLinks> ReadInvoiceLinks(const QString &ref, const QStringList &shown, db::DbError &error);

// Brings the links in line with what one window changed since loaded: a
// number added to the box is linked under ref (unless a link of it stands
// already), a number removed is unlinked while its link is as loaded, and
// when the reference itself changed the box's numbers are linked under the
// new one (a loaded link moves with it). Links of numbers this window left
// alone are not written: another desk's added or removed link stands, and
// a link another desk changed that this save would write refuses it,
// naming the number. Runs inside the caller's transaction; saved: the links
// as now stored. False with why in error.
bool SaveInvoiceLinks(const InvoiceLinks &loaded, const QString &ref, const QStringList &now, InvoiceLinks &saved,
                      db::DbError &error);

} // namespace vt::jobs
