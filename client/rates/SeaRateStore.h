#pragma once
// The work of the sea rate and sea quotation windows that does not need a
// window: authorised prices, the entry save, the query conditions, the list
// definitions, the quotation lines, their save and the price sheet, and the
// container-type corrections. Nothing here shows a message.
#include "client/grid/ListLoader.h"
#include "client/rates/AirRateStore.h"
#include "client/rates/SeaRateRecords.h"

#include <QDate>
#include <QDateTime>
#include <optional>
#include <vector>

namespace vt::rates {

// ---- Entry

// One row of the entry window's container grid, as typed.
struct SeaPriceRow {
    QString code, name, rate, correction, authorised;
};

// A money cell as typed: blanks allowed around, four decimals at most after
// rounding half to even; nullopt for no number (an empty cell included).
std::optional<Decimal> ParseSeaAmount(const QString &text);
// A money value as the grids show it: two decimals at least.
QString SeaAmountText(const Decimal &d);

// The rate cell of row changed: a rate of 0 zeroes the correction; the
// authorised price becomes rate + correction (empty correction 0). False
// with why, row unchanged, when a cell holds no number.
bool SeaRateChanged(SeaPriceRow &row, QString &why);
// The correction cell changed: authorised price = correction + rate (empty
// rate 0).
bool SeaCorrectionChanged(SeaPriceRow &row, QString &why);

struct SeaPort {
    bool ticked = true;
    QString code, name;
};

enum class SeaSaveResult {
    Saved,          // every pair written (or the rate updated)
    Partial,        // some pairs written, the failures listed
    NothingWritten, // the checks passed but no pair has an authorised price
    Refused,        // a check said no: message, nothing written
    Failed,         // the update failed: error
};

struct SeaEntryOutcome {
    SeaSaveResult result = SeaSaveResult::Failed;
    QString message;
    bool errorIcon = false; // the refusal is shown as an error, not a hint
    db::DbError error;
    QStringList numbers;  // the rates written, in order
    QStringList failures; // one text per pair that failed
};

// Saves an entry. header holds every column but the pair's (port of
// discharge, container type, prices, BJXZZ) and, in modify mode, BH. New
// mode writes one rate per ticked port and container row whose authorised
// price is not 0, each with its own number; modify mode writes the first
// port and container row into the rate BH.
SeaEntryOutcome SaveSeaRateEntry(const seaclsE_DJ &header, const std::vector<SeaPort> &ports,
                                 const std::vector<SeaPriceRow> &types, bool isNew);

// The two corrections of a container type; 0 when it has none.
bool ReadContainerCorrections(const QString &cid, Decimal &sqjxzz, Decimal &bjxzz, db::DbError &error);

// ---- Rate query and list

// A box that names a coded thing: the code when chosen, the text as shown.
struct CodedText {
    QString code, text;
};

struct SeaRateQueryFields {
    QString itemCode = kSeaFreightCode;
    QString agreement;
    CodedText loading, discharge, lane, container, carrier, agent;
    QDate validOn1, validOn2; // null: not set
    QStringList portAreas;    // the ticked port areas
};
// The conditions over seaE_DJ, each beginning " and "; false with why when
// exactly one date is set.
bool BuildSeaRateCondition(const SeaRateQueryFields &f, RateCondition &condition, QString &why);

// The sea rate list by its layout: live rates, at most limit; onlyValid:
// those valid now; notExpired: those not yet expired (the refresh).
grid::ListDefinition SeaRateListDefinition(int limit, bool onlyValid, bool notExpired);

// ---- Quotations

struct SeaQuoteCriteria {
    QStringList carriers, ports, types, lanes; // codes; container type names
    QDate validOn1, validOn2;
    QString itemName = kSeaFreightName;
    QString itemCode = kSeaFreightCode;
};
// The condition of the rates a quotation takes; false with why when exactly
// one date is set.
bool BuildSeaQuoteFilter(const SeaQuoteCriteria &c, RateCondition &filter, QString &why);
// The criteria of a saved quotation, from its lines; the item code is that
// of the lines' item name.
bool LoadSeaQuoteCriteria(const QString &number, SeaQuoteCriteria &c, db::DbError &error);

// The live rates valid now that match filter, as quotation lines priced
// YJ1 + BJXZZ, by number.
bool LoadSeaRateLines(const RateCondition &filter, std::vector<seaclsE_BJMX> &lines, db::DbError &error);

struct SeaQuoteOutcome {
    bool ok = false;
    db::DbError error;
};
// Saves header and lines in one transaction: a new quotation without a
// number draws one of the "E_BJD" series; a stored one is saved against
// loadedHeader and loadedLines, the quotation as the window read it (see
// SaveGridLines: a line this desk did not change keeps what another desk
// stored, a line both changed is refused naming it). On success lines hold
// the quotation's lines as now stored. On failure nothing is stored and
// header keeps its number (empty for a new one).
// The lines a window rebuilt from the live rates that another desk has
// stored since this one loaded the quotation: the same as stored, they join
// loaded (nothing to write); stored otherwise, the save is refused naming
// the lines and their columns (kChangedElsewhere).
bool AdoptLinesStoredSince(const QString &number, const std::vector<seaclsE_BJMX> &lines,
                           std::vector<seaclsE_BJMX> &loaded, db::DbError &error);
SeaQuoteOutcome SaveSeaQuotation(seaclsE_BJD &header, std::vector<seaclsE_BJMX> &lines, bool isNew,
                                 const seaclsE_BJD *loadedHeader = nullptr,
                                 const std::vector<seaclsE_BJMX> &loadedLines = {});

// One row of the price sheet "汇总".
struct SeaPriceSheetRow {
    QString carrier, port, country, lane, p20gp, p40gp, p40hq, ystk, yftk, cls, etd, bzh;
};
// The container type names of the sheet's three price columns.
inline const QStringList kSheetTypes = {QStringLiteral("20’GP"), QStringLiteral("40’GP"), QStringLiteral("40’HQ")};
// One row per port of discharge and carrier of the live lines of the item, by
// port and then carrier; the price of a type is that of the first line (by
// rate number) of the type, empty when there is none; the texts are those
// of the pair's first line.
bool BuildSeaPriceSheet(const std::vector<seaclsE_BJMX> &lines, const QString &itemCode,
                        std::vector<SeaPriceSheetRow> &rows, db::DbError &error);
// The stored lines of a quotation, by rate number.
bool LoadSeaQuoteLines(const QString &number, std::vector<seaclsE_BJMX> &lines, db::DbError &error);

struct SeaQuoteQueryFields {
    QString number, customerCode, customerName;
    QDateTime changedFrom, changedTo; // null: not set
    int audited = -1, confirmed = -1; // -1 any, 0 no, 1 yes
};
RateCondition BuildSeaQuoteListCondition(const SeaQuoteQueryFields &f);
grid::ListDefinition SeaQuoteListDefinition(int limit);

// ---- Container-type corrections

struct ContainerCorrection {
    const InfContainer *loaded = nullptr; // the type as the window loaded it
    QString sqjxzz, bjxzz;                // the corrections as typed
    QString shownSqjxzz, shownBjxzz;      // as the window showed them loaded
};
// A correction as typed: empty 0, two decimals (half away from zero);
// nullopt for no number.
std::optional<Decimal> ParseCorrection(const QString &text);
// The correction as the window shows it: two decimals, empty as 0.00.
QString ShownCorrection(const std::optional<Decimal> &value);
// Writes, in one transaction, each correction typed over what was shown,
// against the type as loaded (refused where another desk changed that
// correction or removed the type); false with why (the first cell that is
// no number, or the refusal or failure), nothing written.
bool SaveContainerCorrections(const std::vector<ContainerCorrection> &rows, QString &why);

} // namespace vt::rates
