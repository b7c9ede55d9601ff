/*
 * Turns the fee rows of jobs into a wide table: one row per job, with one column per side, fee
 * type and currency that occurs. GetImportCustBillRS reads rows already summed by the server,
 * collects the distinct keys as they appear, and only then fixes the columns and fills the cells,
 * since the columns are unknown until the last row is read. The name helpers both create the
 * column names and look them up again, so the two uses must stay identical. Within a record the
 * layout texts and the amounts are held apart, and amount() and toRecordset() shift by
 * layoutCount() to join them.
 */
#include "client/reports/FeePivot.h"

#include "client/core/LoginSession.h"
#include "client/grid/GridLayout.h"
#include "client/grid/GridSelectList.h"
#include "platform/db/Recordset.h"
#include "platform/db/RowReader.h"

#include <QHash>

#include <algorithm>
#include <array>

namespace vt::reports {

namespace {

// Live fees of live jobs with a named fee type; the filter follows.
const QString kPivotFeeJoins = QStringLiteral(
    " FROM bus_expense"
    " JOIN a_wtjh2 ON bus_expense.consigncode = a_wtjh2.ywlsh"
    " JOIN a_gzzb ON a_gzzb.ywlsh = a_wtjh2.ywlsh"
    " JOIN info_expensetype ON info_expensetype.expensetypeid = bus_expense.expensetypeid"
    " WHERE a_gzzb.sc = 0 AND bus_expense.bdelflag = 0 AND info_expensetype.cname IS NOT NULL");
// Other fees (bSpecial, stored empty reads as set) need their own right.
const QString kPivotNoOtherFees = QStringLiteral(" AND bus_expense.bspecial = 0");
const QString kPivotCurrency = QStringLiteral("upper(btrim(bus_expense.expensecurrid))");

// The filter's text is appended straight after a complete condition, so it has to be empty or
// start with its own AND.
QString pivotFeeConditions(const FeeFilter &filter, const FeePivotOptions &options)
{
    return kPivotFeeJoins + (options.includeOtherFees ? QString() : kPivotNoOtherFees) + filter.text;
}

// The list must already be sorted by currency, because a total column is added wherever the
// currency changes. Types A and B in CNY followed by A in USD give A(CNY), B(CNY), the CNY total,
// A(USD), the USD total.
void pivotAppendFeeFields(FeeSide side, const std::vector<FeeTypeColumn> &list, QStringList &fields)
{
    for (size_t i = 0; i < list.size(); ++i) {
        if (i > 0 && list[i].currency != list[i - 1].currency)
            fields << currencyFieldName(side, list[i - 1].currency);
        fields << feeFieldName(side, list[i].cname, list[i].currency);
    }
    // The last currency has no successor to trigger its total, so it is added here; an empty list
    // gets no column at all.
    if (!list.empty())
        fields << currencyFieldName(side, list.back().currency);
}

// One fee type in one currency on one side, as the rows name it.
struct PivotKey {
    // 0 for receivable, 1 for payable; it also indexes the pair of base sums kept per job.
    int side;
    FeeTypeColumn column;
};

// One row of the statement: a job's sum of one key.
struct PivotRow {
    // Positions in pivot.records and in the key list, so neither may be reordered while rows still
    // refer to them.
    int record;
    int key;
    // In the fee's own currency, while base holds the converted sum.
    Decimal amount;
    std::optional<Decimal> base; // none: a fee of the group has no rate
};

} // namespace

QString sidePrefix(FeeSide side)
{
    return side == FeeSide::Receivable ? QStringLiteral("应收") : QStringLiteral("应付");
}

// For example 应收 with type A in USD gives 应收A(USD); the currency total without a type is 应收USD.
QString feeFieldName(FeeSide side, const QString &cname, const QString &currency)
{
    return sidePrefix(side) + cname + u'(' + currency + u')';
}

QString currencyFieldName(FeeSide side, const QString &currency) { return sidePrefix(side) + currency; }

std::optional<Decimal> FeePivot::amount(int record, const QString &field) const
{
    // Amounts are counted from the first column after the layout, so a layout caption gives a
    // negative position and no figure.
    const int f = fieldIndex(field) - layoutCount();
    if (record < 0 || record >= int(records.size()) || f < 0)
        return std::nullopt;
    return records[size_t(record)].amounts[size_t(f)];
}

// Values are laid out row after row in the order of fields; an amount that is none becomes a null
// value, not a zero.
db::Recordset FeePivot::toRecordset() const
{
    const int nl = layoutCount();
    const int nf = int(fields.size());
    std::vector<QVariant> values;
    values.reserve(records.size() * size_t(nf));
    for (const Record &r : records) {
        for (int i = 0; i < nl; ++i)
            values.emplace_back(r.layout.value(i));
        for (int i = nl; i < nf; ++i) {
            const std::optional<Decimal> &a = r.amounts[size_t(i - nl)];
            values.emplace_back(a ? QVariant(a->toString(2)) : QVariant());
        }
    }
    return db::Recordset(fields, std::move(values));
}

// Keeps the visible text columns of the stored grid layout, in the order the layout returns them.
std::vector<DayReportColumn> DayReportColumns()
{
    std::vector<DayReportColumn> out;
    for (const grid::GridModeRow &r : grid::ReadGridLayout(kDayReportLayout))
        if (r.visible == 1 && r.dataType.trimmed().compare(QLatin1String("text"), Qt::CaseInsensitive) == 0)
            out.push_back({r.fieldName.trimmed(), r.cName, r.width});
    return out;
}

// Returns none in two cases: with a message in error when the statement or the reading failed, and
// with error left empty when the progress callback stopped it. A filter that matches nothing still
// gives a pivot, with the layout and the four closing columns but no records.
std::optional<FeePivot> GetImportCustBillRS(const FeeFilter &filter, const FeePivotOptions &options,
                                            QString *error)
{
    error->clear();
    FeePivot pivot;
    const std::vector<DayReportColumn> layout = DayReportColumns();
    QStringList items;
    for (const DayReportColumn &c : layout) {
        pivot.layoutCaptions << c.caption;
        pivot.layoutWidths.push_back(c.width);
        // A field that is no plain column name is never put into the
        // statement; its column stays empty.
        QString item = grid::GridSelectItem(c.field, c.caption);
        // The alias is cut off because the values are read by position. The NULL placeholder keeps
        // that position, so later columns do not shift.
        items << (item.isEmpty() ? QStringLiteral("NULL") : item.section(QStringLiteral(" AS "), 0, 0))
                     + QStringLiteral("::text");
    }
    pivot.fields = pivot.layoutCaptions;

    // The fees summed per job, side, type and currency on the server; each
    // row carries the job's layout columns. The fee-type columns are the
    // keys these rows name, so one statement serves both.
    const QString sql =
        QStringLiteral("WITH f AS (SELECT bus_expense.consigncode AS job,"
                       " CASE WHEN bus_expense.binorout = 0 THEN 0 ELSE 1 END AS side,"
                       " info_expensetype.cname::text AS cname, min(info_expensetype.ename::text) AS ename, ")
        + kPivotCurrency
        + QStringLiteral(" AS curr, sum(bus_expense.expensesum) AS amount,"
                         // Each fee converted and rounded to cents, then added, as
                         // every statistic and its print add them.
                         " sum(round(bus_expense.expensesum * settle_fee_rate(bus_expense.expensecurrid, bus_expense.rate,"
                         " bus_expense.occurdate::date), 2)) AS base,"
                         // A fee without a rate has no figure in yuan: it is
                         // named, and its group's figure is none, never short.
                         " string_agg(bus_expense.expenseid::text, '、' ORDER BY bus_expense.expenseid)"
                         " FILTER (WHERE settle_fee_rate(bus_expense.expensecurrid, bus_expense.rate,"
                         " bus_expense.occurdate::date) IS NULL) AS norate")
        + pivotFeeConditions(filter, options)
        + QStringLiteral(" GROUP BY 1, 2, 3, 5),"
                         // Every live fee of the job, the filter's or not.
                         " w AS (SELECT e.consigncode AS job,"
                         " CASE WHEN bool_and(settle_fee_rate(e.expensecurrid, e.rate, e.occurdate::date) IS NOT NULL) THEN"
                         " coalesce(sum(round(e.expensesum * settle_fee_rate(e.expensecurrid, e.rate, e.occurdate::date), 2)) FILTER (WHERE e.binorout = 0), 0)"
                         " - coalesce(sum(round(e.expensesum * settle_fee_rate(e.expensecurrid, e.rate, e.occurdate::date), 2)) FILTER (WHERE e.binorout <> 0), 0)"
                         " END AS profit FROM bus_expense e WHERE e.bdelflag = 0")
        + (options.includeOtherFees ? QString() : QStringLiteral(" AND e.bspecial = 0"))
        + QStringLiteral(" AND e.consigncode IN (SELECT job FROM f) GROUP BY 1)"
                         " SELECT f.job::text, f.side, f.cname, f.ename, f.curr, f.amount,"
                         " CASE WHEN f.norate IS NULL THEN f.base END, w.profit")
        + (items.isEmpty() ? QString() : u',' + items.join(u','))
        + QStringLiteral(", f.norate")
        + QStringLiteral(" FROM f JOIN w ON w.job = f.job"
                         " JOIN a_wtjh2 ON a_wtjh2.ywlsh = f.job JOIN a_gzzb ON a_gzzb.ywlsh = a_wtjh2.ywlsh"
                         " LEFT JOIN a_fyxx2 ON a_fyxx2.ywlsh = a_wtjh2.ywlsh AND a_fyxx2.type = 1"
                         " LEFT JOIN a_qtxx ON a_qtxx.ywlsh = a_wtjh2.ywlsh"
                         " LEFT JOIN a_fwxx ON a_fwxx.ywlsh = a_wtjh2.ywlsh"
                         " ORDER BY a_wtjh2.ywlsh");
    // Result positions: 0 job, 1 side, 2 and 3 the type's names, 4 currency, 5 amount, 6 base, 7
    // the whole job's profit, then nl layout columns from 8, and the fees without a rate at 8 +
    // nl. Any change to the SELECT list has to be followed in the loop below.
    const int nl = pivot.layoutCount();
    db::RowReader reader(core::Db());
    if (!reader.exec(sql, filter.values)) {
        *error = reader.error().message;
        return std::nullopt;
    }
    std::vector<PivotKey> keys;
    QHash<QByteArray, int> keyIndex;
    std::vector<PivotRow> rows;
    std::vector<std::optional<Decimal>> jobProfit; // by record
    QByteArray lastJob, keyText;
    int rowsRead = 0;
    while (reader.next()) {
        const QByteArrayView job = reader.value(0);
        // The statement orders by job, so a changed job number starts a new record. The test for
        // no records covers a first job whose number is empty and would equal the initial lastJob.
        if (pivot.records.empty() || QByteArrayView(lastJob) != job) {
            // A view owns no bytes, so the job number is copied to be compared with the next row.
            lastJob = job.toByteArray();
            FeePivot::Record r;
            r.job = QString::fromUtf8(job);
            for (int i = 0; i < nl; ++i)
                r.layout << QString::fromUtf8(reader.value(8 + i));
            pivot.records.push_back(std::move(r));
            jobProfit.push_back(Decimal::parse(QString::fromUtf8(reader.value(7))));
        }
        const int side = reader.value(1) == QByteArrayView("0") ? 0 : 1;
        keyText.clear();
        // The separator keeps name and currency apart: without it, AB with C and A with BC would
        // be the same key.
        keyText.append(char('0' + side)).append(reader.value(2)).append('\x01').append(reader.value(4));
        auto it = keyIndex.constFind(keyText);
        if (it == keyIndex.constEnd()) {
            it = keyIndex.insert(keyText, int(keys.size()));
            keys.push_back({side, {QString::fromUtf8(reader.value(2)), QString::fromUtf8(reader.value(3)),
                                   QString::fromUtf8(reader.value(4))}});
        }
        const std::optional<Decimal> amount = Decimal::parse(QString::fromUtf8(reader.value(5)));
        const std::optional<Decimal> base = Decimal::parse(QString::fromUtf8(reader.value(6)));
        // A row without an amount adds nothing, but its job and its column already exist and stay.
        if (amount)
            rows.push_back({int(pivot.records.size()) - 1, *it, *amount, base});
        if (const QByteArrayView norate = reader.value(8 + nl); !norate.isEmpty())
            pivot.withoutRate << QStringLiteral("工作号%1：%2").arg(pivot.records.back().job, QString::fromUtf8(norate));
        // The callback runs after every 2000 rows, and returning false ends the reading.
        if (options.progress && ++rowsRead % 2000 == 0 && !options.progress(rowsRead)) {
            reader.finish();
            return std::nullopt;
        }
    }
    // The loop also ends when reading fails, so this check keeps a partial table from being
    // returned as complete.
    if (reader.error().isError()) {
        *error = reader.error().message;
        return std::nullopt;
    }

    // The columns: per side, grouped by currency, the fee types by name.
    std::vector<int> order(keys.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = int(i);
    // Positions are sorted instead of the keys themselves, because each collected row refers to
    // its key by index.
    std::sort(order.begin(), order.end(), [&keys](int a, int b) {
        const PivotKey &x = keys[size_t(a)], &y = keys[size_t(b)];
        if (x.side != y.side)
            return x.side < y.side;
        if (const int c = QString::compare(x.column.currency, y.column.currency); c != 0)
            return c < 0;
        return QString::compare(x.column.cname, y.column.cname) < 0;
    });
    for (int k : order)
        (keys[size_t(k)].side == 0 ? pivot.receivable : pivot.payable).push_back(keys[size_t(k)].column);
    pivotAppendFeeFields(FeeSide::Receivable, pivot.receivable, pivot.fields);
    pivotAppendFeeFields(FeeSide::Payable, pivot.payable, pivot.fields);
    pivot.fields << kReceivableSum << kPayableSum << kProfit << kJobProfit;
    const int na = int(pivot.fields.size()) - nl;
    QHash<QString, int> amountIndex;
    // Numbered from the first amount column, matching Record::amounts.
    for (int i = nl; i < int(pivot.fields.size()); ++i)
        amountIndex.insert(pivot.fields[i], i - nl);
    std::vector<int> fieldOfKey(keys.size()), totalOfKey(keys.size());
    for (size_t k = 0; k < keys.size(); ++k) {
        // The cast relies on FeeSide having Receivable as 0 and Payable as 1.
        const FeeSide side = FeeSide(keys[k].side);
        fieldOfKey[k] = amountIndex.value(feeFieldName(side, keys[k].column.cname, keys[k].column.currency));
        totalOfKey[k] = amountIndex.value(currencyFieldName(side, keys[k].column.currency));
    }

    std::vector<std::array<std::optional<Decimal>, 2>> base(pivot.records.size());
    // Both sides start at zero, not none, so a job with receivables of 100 and no payables shows a
    // payable sum of 0 and a profit of 100.
    for (auto &b : base)
        b = {Decimal(), Decimal()};
    for (FeePivot::Record &r : pivot.records)
        r.amounts.resize(size_t(na));
    for (const PivotRow &row : rows) {
        auto &a = pivot.records[size_t(row.record)].amounts;
        const size_t k = size_t(row.key);
        // Each amount goes into its type's cell and its currency's total. Cells start as none, so
        // a type the job lacks stays blank.
        for (const int f : {fieldOfKey[k], totalOfKey[k]}) {
            std::optional<Decimal> &cell = a[size_t(f)];
            cell = cell ? *cell + row.amount : row.amount;
        }
        // One group without a base figure makes the side's sum none for good: 100, none, 50 ends
        // as none, not 150.
        std::optional<Decimal> &sum = base[size_t(row.record)][size_t(keys[k].side)];
        if (sum && row.base)
            *sum += *row.base;
        else
            sum.reset();
    }
    const int rec = amountIndex.value(kReceivableSum), pay = amountIndex.value(kPayableSum),
              profit = amountIndex.value(kProfit), whole = amountIndex.value(kJobProfit);
    for (size_t i = 0; i < pivot.records.size(); ++i) {
        auto &a = pivot.records[i].amounts;
        const auto cents = [](const std::optional<Decimal> &d) -> std::optional<Decimal> {
            return d ? std::optional<Decimal>(d->round(2, RoundingMode::HalfAwayFromZero)) : std::nullopt;
        };
        const std::optional<Decimal> r = cents(base[i][0]), p = cents(base[i][1]);
        a[size_t(rec)] = r;
        a[size_t(pay)] = p;
        // This profit covers just the filtered fees, while the next line takes the job's profit
        // over its live fees. If the filter picks a receivable of 100 and leaves out a payable of
        // 60, they show 100 and 40.
        a[size_t(profit)] = r && p ? std::optional<Decimal>(*r - *p) : std::nullopt;
        a[size_t(whole)] = jobProfit[i];
    }
    return pivot;
}

} // namespace vt::reports
