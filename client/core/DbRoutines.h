#pragma once
// The shared reading routines on the connection of the run, and the small
// services beside them: today's date, quote replacement, the fee change log
// and the standard-code lookups. Values are always bound ("?" placeholders).
#include "platform/db/Recordset.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVariantList>
#include <optional>

namespace vt::core {

// Runs a statement into a client-side recordset. On failure shows the
// server's text (no icon, the program's title) and returns nullopt.
std::optional<db::Recordset> OpenRecordset(const QString &sql, const QVariantList &params = {});

// The record classes' holder for loads and existence tests: fails silently.
class clsRecordSet {
public:
    std::optional<db::Recordset> Rs;
    // False on any error, without a message.
    bool getRecordSet(const QString &sql, const QVariantList &params = {});
};

// Today's date by the server's clock, so every workstation agrees; the
// client's date when there is no connection.
QDate GetToday();
// The server's clock now, as a stamp is stored ("yyyy-MM-dd HH:mm:ss"), so
// that a desk's clock set wrong never reaches a stored row; empty when the
// server did not answer (Db().lastError() says why).
QString ServerNowText();
// The server's clock now for a box the clerk may still change (a picker's
// first value); the desk's own only when there is no connection.
QDateTime GetNow();

// Every apostrophe replaced by "‘".
QString EscapeQuote(const QString &text);
// Every "!@#$" replaced by an apostrophe.
QString RestoreQuoteMarker(const QString &text);

// Copies the fee row into bus_expensechghistory with the server's time and
// the operation word. An unknown fee copies nothing. On failure shows the
// server's text (program title) and returns false; the caller goes on.
bool LogExpenseChange(const QString &operation, const QString &feeID);

// The display text of a standard code; "" when there is none.
QString GetStandardCodeValue(const QString &codeType, const QString &codeID);
// The code ID of a display text (the lowest ID when two codes share it).
QString GetStandardCodeID(const QString &codeType, const QString &codeValue);

// Makes sure the folder exists in the program's data folder; a name must be
// a single folder name. On failure a message (program title) and false.
bool EnsureAppSubfolder(const QString &name);
// The folder EnsureAppSubfolder makes.
QString AppSubfolderPath(const QString &name);

// The name of the first mandatory fee type the job has no fee of; "".
QString GetFirstMissingMandatoryFee(const QString &jobNumber);

// The job numbers of a container as an SQL list "( 'A','B' ) ", each number
// a quoted literal with its apostrophes doubled; "" without jobs.
QString GetContainerJobList(const QString &containerNo);

} // namespace vt::core
