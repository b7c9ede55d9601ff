#pragma once
// Saving one entry of the air rate window: one E_DJ row per ticked
// destination, all in one transaction with the destinations the user
// removed. Nothing is shown here; the window shows the result.
#include "client/rates/AirRateRecords.h"
#include "platform/db/Connection.h"

#include <QStringList>
#include <array>
#include <vector>

namespace vt::rates {

// One row of the destinations grid.
struct RateDestination {
    bool ticked = true;
    QString code, name, englishName, remark;
    QString bh; // the stored rate of the row; "" until saved
};

// The rate and currency cells of one weight-break row, as typed.
struct RateBreakInput {
    QString rate, currency;
};

// Puts the eight breaks into rate: each rate as a number, its currency and
// its authorised price computed with the ratio and correction box texts.
// False with why (the first text that is no number) and rate unchanged.
bool FillRateBreaks(clsE_DJ &rate, const std::array<RateBreakInput, 8> &breaks, const QString &ratioText,
                    const QString &correctionText, QString &why);

enum class RateSaveResult {
    Saved,   // every ticked row written, removed rows deleted
    Refused, // a check said no: message says why, nothing written
    Failed,  // a statement failed: error says why, nothing written
};

struct RateSaveOutcome {
    RateSaveResult result = RateSaveResult::Failed;
    QString message;   // the refusal
    db::DbError error; // the failure
    int written = 0;   // rows inserted, updated or deleted
    QString lastNumber; // the last number drawn
};

// Saves the entry. common holds every column but the destination's
// (XHGDM, XHGMC, BZH, BH); isNew for an entry not yet saved. removed are
// the numbers of saved rows the user took out of the grid. Only after the
// commit do the rows take their numbers; on failure nothing changes.
RateSaveOutcome SaveRateEntry(const clsE_DJ &common, std::vector<RateDestination> &rows,
                              const QStringList &removed, bool isNew);

// The rate query's conditions as statement text over E_DJ, each beginning
// " and ", with their values to bind in order.
struct RateCondition {
    QString text;
    QVariantList params;
    bool isEmpty() const { return text.isEmpty(); }
};

// What every air rate search filters on; empty fields add nothing. The
// date pair is valid only with both dates set (rates valid on either day).
struct RateCommonFields {
    QString carrierCode, salesman, loadingPort, dischargePort, lane, agent;
    QString number, numberFrom, numberTo, agreement, agreementFrom, agreementTo;
    QDate validOn1, validOn2; // null: not set
};
// Starts condition with the shared filters; false with why when exactly one
// of the two dates is set.
bool BeginRateCondition(const RateCommonFields &f, RateCondition &condition, QString &why);
// Ends it with the dates.
void EndRateCondition(const RateCommonFields &f, RateCondition &condition);
// Adds one filter and its values.
void AddRateFilter(RateCondition &condition, const QString &text, const QVariantList &values);

// The fields of the rate query dialog.
struct RateQueryFields : RateCommonFields {
    QString feeKind, transit1, transit2;
    int rebateKind = -1; // -1 none chosen
    QString deliveryPlace, cargoProperty;
};
bool BuildRateCondition(const RateQueryFields &f, RateCondition &condition, QString &why);

} // namespace vt::rates
