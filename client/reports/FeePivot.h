#pragma once
// The fee pivot of the custom fee report: one record per live job that has
// fees passing a filter, with the job columns of the user's layout
// "DayReport", one amount per fee type and currency, the totals per currency
// and the job's receivable and payable sums in the base currency with the
// expected profit between them. Every sum is taken from the fees the filter
// kept, never from the job's other fees; only the job's expected profit
// (工作号预计利润) is taken from all its live fees.
#include "platform/decimal/Decimal.h"

#include <QString>
#include <QStringList>
#include <QVariantList>
#include <functional>
#include <optional>
#include <vector>

namespace vt::db {
class Recordset;
}

namespace vt::reports {

inline const QString kDayReportLayout = QStringLiteral("DayReport");

// Conditions over a_wtjh2, a_gzzb and bus_expense, each beginning with
// " AND " and holding "?" for its values, which are bound in order.
struct FeeFilter {
    QString text;
    QVariantList values;
    void add(const QString &condition, const QVariantList &conditionValues = {})
    {
        text += condition;
        values += conditionValues;
    }
};

// One fee type in one currency, as the report's columns show it.
struct FeeTypeColumn {
    QString cname;
    QString ename;
    QString currency;
};

enum class FeeSide { Receivable = 0, Payable = 1 };

QString sidePrefix(FeeSide side); // "应收" or "应付"
// The pivot's field of a fee type: 应收 + name + "(" + currency + ")".
QString feeFieldName(FeeSide side, const QString &cname, const QString &currency);
// The pivot's field of a currency total: 应收 + currency.
QString currencyFieldName(FeeSide side, const QString &currency);

inline const QString kReceivableSum = QStringLiteral("应收金额");
inline const QString kPayableSum = QStringLiteral("应付金额");
inline const QString kProfit = QStringLiteral("预计利润");
// The expected profit of the whole job, whatever fees the filter kept.
inline const QString kJobProfit = QStringLiteral("工作号预计利润");

struct FeePivot {
    QStringList layoutCaptions;
    std::vector<double> layoutWidths; // characters, as the layout sets them
    std::vector<FeeTypeColumn> receivable; // grouped by currency
    std::vector<FeeTypeColumn> payable;
    QStringList fields; // layout captions, then the amount fields in order

    struct Record {
        QString job;
        QStringList layout;                       // one text per layout caption
        std::vector<std::optional<Decimal>> amounts; // by field, from the first amount field
    };
    std::vector<Record> records; // by job number
    // The fees without a rate, "工作号<job>：<fees>": no figure in yuan, so
    // their jobs' sums in yuan are empty.
    QStringList withoutRate;

    int layoutCount() const { return int(layoutCaptions.size()); }
    int fieldIndex(const QString &name) const { return int(fields.indexOf(name)); }
    // The amount of a record's field; nullopt when empty or not an amount.
    std::optional<Decimal> amount(int record, const QString &field) const;
    // The pivot as an in-memory recordset: layout fields as text, amounts
    // with two decimals, empty ones null.
    db::Recordset toRecordset() const;
};

// Fees shown to a user without the right to other fees leave those out.
struct FeePivotOptions {
    bool includeOtherFees = true;
    // Called every few thousand rows read; false cancels the build.
    std::function<bool(int rowsRead)> progress;
};

// Builds the pivot; nullopt with the reason in *error when a statement or
// the layout failed, or with an empty error when the user cancelled.
std::optional<FeePivot> GetImportCustBillRS(const FeeFilter &filter, const FeePivotOptions &options,
                                            QString *error);

// The layout's report columns: visible rows of type "text", in order.
struct DayReportColumn {
    QString field;
    QString caption;
    double width = 10;
};
std::vector<DayReportColumn> DayReportColumns();

} // namespace vt::reports
