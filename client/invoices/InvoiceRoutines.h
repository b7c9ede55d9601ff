#pragma once
// What the invoice window computes and reads besides its records: the header
// fill from the fees' first job, the cargo text, the default total currency,
// the fee lines of the amount block and their conversion into the total
// currency, and the save and void of a whole document. Fee lists are lists of
// fee ids, always bound, never SQL text.
#include "client/invoices/InvoiceRecords.h"
#include "platform/decimal/Decimal.h"

#include <QDate>
#include <QStringList>
#include <optional>
#include <vector>

namespace vt::invoices {

// The module of invoices for rights and layouts.
inline const QString kInvoiceModule = QStringLiteral("00070015");
// The print category of invoices.
inline const QString kInvoicePrintCategory = QStringLiteral("30");

// The fee ids trimmed, each once (case aside), blanks left out, in order.
QStringList CleanFeeIds(const QStringList &ids);
// "?, ?, ?" for the ids, each appended to params as a bound value.
QString BoundIdMarks(const QStringList &ids, QVariantList &params);
// The rows of rs in the order of the listed ids, by the row's id column.
std::vector<int> RowsInListOrder(const db::Recordset &rs, const QString &idField, const QStringList &ids);

// The header fill: which fees count and where the bill number comes from.
enum class HeaderFillKind { Fees, AuditedFees, WithHouseBill };

// The shipment data of the first listed fee's job (and the fee's party and
// currency); found false when no fee qualifies.
struct HeaderFill {
    bool found = false;
    QString partyCode, partyName, boatInf, sailNo, transNo;
    std::optional<QDate> sailDate, arrivalDate; // nullopt: the job has none
    QString startPortCode, startPort, discPortCode, discPort, distPortCode, distPort;
    QString job, currency;
};
bool ReadHeaderFill(HeaderFillKind kind, const QStringList &feeIds, HeaderFill &out, db::DbError &error);

// The cargo descriptions of the fees' jobs run together, each once.
bool GetCargoDescription(const QStringList &feeIds, QString &text, db::DbError &error);

// 0 for no fee, 1 when every fee is an export fee, 2 when every fee is an
// import fee (bCK 2), else 3; nullopt on a read error.
std::optional<int> cmnChkCKOrJK(const QStringList &feeIds, db::DbError &error);

// CNY fees give CNY, USD fees USD (over CNY), a USD fee marked as an other
// fee CNY again; nothing matching gives "".
QString DefaultInvoiceCurrency(const QStringList &feeIds, db::DbError &error);

// One fee of the amount block.
struct FeeLine {
    QString feeId, typeName, currency;
    std::optional<Decimal> quantity, unitPrice, sum, rate; // rate: the fee's rate to CNY
};
bool ReadFeeLines(const QStringList &feeIds, std::vector<FeeLine> &lines, db::DbError &error);

// The fees converted into the total currency. A fee in the total currency is
// carried as it is; any other goes through CNY: its own rate to CNY, then the
// day's conversion from CNY into the total currency. A fee that cannot be converted
// gets an empty line and a rate message and stays out of the total.
struct Conversion {
    QStringList converted;   // one line per fee ("#.00")
    QStringList currencies;  // the total currency on every line
    QStringList rateMessages;
    Decimal total;           // exact, rounded to cents for the texts
    QString totalText;       // "######0.00"
    QString words;           // capitals for CNY and USD, else ""

    // One line each, shown in lineCurrency: an empty line with the message
    // of the missing rate; "0.00" for a fee without an amount; an amount,
    // added to the total at cents.
    void addNoRate(const QString &lineCurrency, const QString &feeCurrency, const QString &totalCurrency);
    // A conversion the look-up itself refused: an empty line and its reason.
    void addRefused(const QString &lineCurrency, const QString &reason);
    // A fee without a currency: an empty line and a message naming the fee.
    void addNoCurrency(const QString &lineCurrency, const QString &feeId, const QString &totalCurrency);
    void addNoSum(const QString &lineCurrency);
    // A fee whose converted amount no money column holds: an empty line and
    // a message naming the fee.
    void addTooLarge(const QString &lineCurrency, const QString &feeId, const QString &totalCurrency);
    void add(const QString &lineCurrency, const Decimal &amount);
};
Conversion ConvertFees(const std::vector<FeeLine> &lines, const QString &totalCurrency, const QDate &day);
// The message of a missing rate.
QString RateMessage(const QString &feeCurrency, const QString &totalCurrency);

// The total in Chinese capitals, from the total rounded to cents so that a
// figure is never printed beside "??".
QString TotalInCapitals(const Decimal &total);
// Two decimals; an amount below 1 keeps its leading 0 on the printed invoice.
QString FormatPointTwo(const Decimal &value);
// "######0.00".
QString FormatTotal(const Decimal &value);
// The lines of a multi-line box that are numbers, added up.
Decimal SumNumberLines(const QString &text);

// Which conversion an amount block follows: an invoice's (through CNY at
// the fees' own rates, capitals for CNY and USD) or a note's (the day's
// rates, English words).
enum class BlockRule { Invoice, Note };
Conversion ConvertBlock(BlockRule rule, const std::vector<FeeLine> &lines, const QString &totalCurrency, const QDate &day);
// The total in words as the rule writes it: an invoice's capitals for CNY
// and USD (nothing for other currencies), a note's English words.
QString BlockWords(BlockRule rule, const QString &totalCurrency, const Decimal &total);
// The fee lines of a block, fee types named as the rule prints them.
bool ReadBlockLines(BlockRule rule, const QStringList &feeIds, std::vector<FeeLine> &lines, db::DbError &error);
// Lines of a multi-line box, each ended by CR LF.
QString JoinBlockLines(const QStringList &lines);
// The figures of a block as its fees give them: per fee its name, unit
// price, quantity, currency, amount and converted amount; the total, its
// currency and its words. The other columns stay as they are.
void FillBlockFigures(bus_InvoiceExpesneCal &cal, const std::vector<FeeLine> &lines, const Conversion &c,
                      const QString &totalCurrency);

// The first figure of an amount block that its fees do not give: the
// column and a message naming what the block holds and what the fees give.
// Empty when each fee's amount, each converted line, the total, its
// currency and its words agree.
struct BlockCheck {
    QString column;
    QString message;
    bool ok() const { return column.isEmpty(); }
};
BlockCheck CheckAmountBlock(const bus_InvoiceExpesneCal &cal, const std::vector<FeeLine> &lines, const Conversion &c);

// Saving a whole document in one transaction: header, links, the jobs'
// settlement state, amount block.
struct InvoiceSaveResult {
    // Saved with failedFees not empty: the document holds only the fees
    // that could be linked, its block and amount follow them.
    // ChangedElsewhere: another desk changed or removed a link this save
    // writes, added or removed fees while this save writes the block, or
    // voided the document; the message names the fees.
    enum Outcome { Saved, DuplicateNumber, HeaderRefused, NothingLinked, BlockMismatch, ChangedElsewhere, Failed } outcome = Failed;
    QString aid;               // the header's AID after a commit, or one whose outcome is unknown
    QStringList failedFees;    // fees whose link could not be written (their rows turn red)
    QStringList failedReasons; // why, one per failed fee
    QString blockColumn;       // BlockMismatch: the column of the amount block that does not add up
    db::DbError error;
    bool partial() const { return outcome == Saved && !failedFees.isEmpty(); }
};
// header and cal hold what the window shows; headerCopy and calCopy the
// document as last loaded or saved (null for a new one); aid the remembered
// AID ("" for a document never saved); loadedLinks the live links the window
// loaded with it (null: the links stored now). The links are saved against
// those loaded by the one line rule (see core::SaveGridLines): a link the
// grid keeps untouched is not written, one it dropped is released only while
// it is as loaded, a fee it adds is linked; another desk's change to a link
// this save writes refuses it naming the fee, and another desk's added or
// removed fees stand unless this save writes the fees or figures of the
// block (then refused, naming them). Nothing is changed in the caller's AID
// before the commit; a failure leaves the database as it was. The block's
// figures must be what the fees give on day (default: the document's own
// day, see DocumentRateDay) when its fees or figures changed since loaded,
// else BlockMismatch; a block as loaded is not checked again. After a
// partial link they are written for the linked fees alone, and header and
// cal hold what was stored.
InvoiceSaveResult SaveInvoiceDocument(bus_Invoice &header, const bus_Invoice *headerCopy, bus_InvoiceExpesneCal &cal,
                                      const bus_InvoiceExpesneCal *calCopy, const QStringList &feeIds,
                                      const QString &aid, BlockRule rule = BlockRule::Invoice,
                                      const QDate &day = QDate(),
                                      const std::vector<bus_InvoiceExpense> *loadedLinks = nullptr);

// The live links of a document, as a window loads them with it.
bool LoadDocumentLinks(const QString &aid, std::vector<bus_InvoiceExpense> &links, db::DbError &error);
// The day a document's fees are converted at: a stored document's own (its
// invoice date as loaded), a new one's today.
QDate DocumentRateDay(const bus_Invoice *stored);
// The document's name in messages: "发票", a note's "帐单".
QString DocumentWord(BlockRule rule);
// Whether a stored header is a note (its type is not "INVOICE").
bool IsNoteHeader(const bus_Invoice &header);

// The jobs of the listed fees, each once, in fee order.
QStringList JobsOfFees(const QStringList &feeIds, db::DbError &error);
// The jobs of the fees a stored document holds (those its void frees),
// each once.
QStringList JobsOfDocument(const QString &aid, db::DbError &error);

// The AID of a document that holds a fee of the job; "" when none.
bool FindInvoiceByJob(const QString &job, QString &aid, db::DbError &error);

} // namespace vt::invoices
