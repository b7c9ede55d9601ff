/*
 * Collects from the database what a debit note is built from, and converts its fees into one
 * total. DebitNoteParties and DebitNoteFees share one fee filter and must be given the same rule,
 * or a party picked from the first could come back from the second with no fees. The ids then go
 * through ReadNoteFeeLines, which gives fee lines in list order, and ConvertNoteFees, which turns
 * those into a total, its text and its words. A failed read copies the connection's last error out
 * at once, before another query can replace it.
 */
#include "client/invoices/DebitNoteRoutines.h"

#include "client/core/AmountWords.h"
#include "client/core/Conversion.h"
#include "client/core/DbRoutines.h"
#include "client/core/LoginSession.h"

namespace vt::invoices {

using core::Db;

namespace {

// The conditions of a fee that may go onto a note, on bus_expense a.
QString noteFeeConditions(const NoteFeeRule &rule)
{
    // The text starts without AND, so the SQL before it must end with one and must alias
    // bus_expense as a. A fee whose currency is null passes the CNY test, because '' differs from
    // 'CNY'; ConvertNoteFees later reports it as a fee without currency. Lower-case 'cny' is kept
    // out like 'CNY'.
    QString sql = QStringLiteral(" coalesce(a.invoicenumber, '') = '' AND a.bdelflag = 0 AND a.bspecial = 0"
                                 " AND a.bauditing = 1 AND upper(coalesce(a.expensecurrid, '')) <> 'CNY'");
    if (rule.confirmedOnly)
        sql += QStringLiteral(" AND a.validateflag = 1");
    return sql;
}

QString noteCell(const db::Recordset &rs, int row, int col) { return rs.at(row, col).toString(); }

} // namespace

bool DebitNoteParties(const QString &job, const NoteFeeRule &rule, std::vector<NoteParty> &parties, db::DbError &error)
{
    // Emptied before anything can fail, so the caller is not left with the parties of an earlier
    // job.
    parties.clear();
    if (job.trimmed().isEmpty())
        return true;
    // Grouping gives one row per party, placed by its lowest fee id: fees 7 (B), 9 (A) and 12 (B)
    // list B, then A. The left join keeps a party that vw_actor1 does not know, with an empty
    // name; max() is there because a grouped query needs an aggregate for the names.
    auto rs = Db().query(QStringLiteral("SELECT a.balanceunitid, coalesce(max(b.cname), max(b.ename), '')"
                                        " FROM bus_expense a LEFT JOIN vw_actor1 b ON b.actorid = a.balanceunitid"
                                        " WHERE a.consigncode = ? AND")
                             + noteFeeConditions(rule)
                             + QStringLiteral(" GROUP BY a.balanceunitid ORDER BY min(a.expenseid)"),
                         {job.trimmed()});
    if (!rs) {
        error = Db().lastError();
        return false;
    }
    for (int r = 0; r < rs->recordCount(); ++r)
        parties.push_back({noteCell(*rs, r, 0), noteCell(*rs, r, 1)});
    return true;
}

bool DebitNoteFees(const QString &job, const QString &party, const NoteFeeRule &rule, QStringList &feeIds,
                   db::DbError &error)
{
    feeIds.clear();
    // The values follow the order of the marks: party first, then job. No matching fee is still a
    // success, with an empty list and true.
    auto rs = Db().query(QStringLiteral("SELECT a.expenseid FROM bus_expense a WHERE a.balanceunitid = ?"
                                        " AND a.consigncode = ? AND")
                             + noteFeeConditions(rule) + QStringLiteral(" ORDER BY a.expenseid"),
                         {party, job.trimmed()});
    if (!rs) {
        error = Db().lastError();
        return false;
    }
    for (int r = 0; r < rs->recordCount(); ++r)
        feeIds << noteCell(*rs, r, 0);
    return true;
}

int chkExistNotValidate(const QString &job, const QString &party, db::DbError &error)
{
    // This count is wider than the note filter: it looks at neither audit, currency nor invoice
    // number, so an unconfirmed fee in CNY also gives 1.
    const QVariant n = Db().scalar(QStringLiteral("SELECT count(*) FROM bus_expense WHERE balanceunitid = ?"
                                                  " AND bspecial = 0 AND bdelflag = 0 AND validateflag = 0"
                                                  " AND consigncode = ?"),
                                   {party, job.trimmed()});
    // count(*) returns a row even when nothing matches, so an invalid value means the read failed.
    // It gets its own result, -1, to keep a failure from passing as "none unconfirmed".
    if (!n.isValid()) {
        error = Db().lastError();
        return -1;
    }
    return n.toLongLong() > 0 ? 1 : 0;
}

QString FirstFeeCurrency(const QStringList &feeIdsIn, db::DbError &error)
{
    const QStringList ids = CleanFeeIds(feeIdsIn);
    if (ids.isEmpty())
        return {};
    QVariantList params;
    auto rs = Db().query(QStringLiteral("SELECT expenseid, expensecurrid FROM bus_expense WHERE expenseid IN (")
                             + BoundIdMarks(ids, params) + QLatin1Char(')'),
                         params);
    if (!rs) {
        error = Db().lastError();
        return {};
    }
    // The first fee as listed, so that the default does not depend on the server's order.
    if (rs->recordCount() == 0)
        return {};
    // With ids 12, 7 the server may return 7 first; the currency is still that of fee 12. front()
    // relies on the check for an empty result just above.
    return noteCell(*rs, RowsInListOrder(*rs, QStringLiteral("expenseid"), ids).front(), 1).trimmed();
}

QString DebitNoteQuantityText(const QString &job, bool &found, db::DbError &error)
{
    // found stays false both for a failed read and for a job without a row; only the failure
    // writes error, so the caller has to look at both.
    found = false;
    auto rs = Db().query(QStringLiteral("SELECT js, jsdw, mz, zldw, tj, tjdw FROM a_wtjh2 WHERE ywlsh = ? LIMIT 1"),
                         {job.trimmed()});
    if (!rs) {
        error = Db().lastError();
        return {};
    }
    if (rs->recordCount() == 0)
        return {};
    found = true;
    // The columns are text, written as the job holds them.
    auto part = [&](int col) { return rs->at(0, col).toString().trimmed(); };
    // Three number-and-unit pairs joined by slashes: 10, PKGS, 500, KGS, 2, CBM give
    // "10PKGS/500KGS/2CBM". Empty columns leave the slashes standing, so a job with none filled
    // gives "//".
    return part(0) + part(1) + QStringLiteral("/") + part(2) + part(3) + QStringLiteral("/") + part(4) + part(5);
}

QString FirstContactName(const QString &partyCode, db::DbError &error)
{
    if (partyCode.trimmed().isEmpty())
        return {};
    // The id settles the order between contacts with the same xh, so repeated calls return the
    // same name.
    auto rs = Db().query(QStringLiteral("SELECT lxrxm FROM d_dwlxr WHERE khbm = ? ORDER BY xh, id LIMIT 1"),
                         {partyCode.trimmed()});
    if (!rs) {
        error = Db().lastError();
        return {};
    }
    // An empty name can also come from a failed read; only error tells the two apart.
    return rs->recordCount() ? noteCell(*rs, 0, 0).trimmed() : QString();
}

bool ReadNoteFeeLines(const QStringList &feeIdsIn, bool english, std::vector<FeeLine> &lines, db::DbError &error)
{
    lines.clear();
    const QStringList ids = CleanFeeIds(feeIdsIn);
    if (ids.isEmpty())
        return true;
    QVariantList params;
    // The left join keeps a fee whose type is not in info_expensetype: it loses its name but not
    // its amount. Only the name column depends on english, so the column numbers read below hold
    // for both languages.
    auto rs = Db().query(QStringLiteral("SELECT a.expenseid, ")
                             + (english ? QStringLiteral("b.ename") : QStringLiteral("b.cname"))
                             + QStringLiteral(", a.expensecurrid, a.amount, a.unitprice, a.expensesum"
                                              " FROM bus_expense a LEFT JOIN info_expensetype b"
                                              " ON a.expensetypeid = b.expensetypeid WHERE a.expenseid IN (")
                             + BoundIdMarks(ids, params) + QLatin1Char(')'),
                         params);
    if (!rs) {
        error = Db().lastError();
        return false;
    }
    for (int r : RowsInListOrder(*rs, QStringLiteral("expenseid"), ids)) {
        FeeLine l;
        l.feeId = noteCell(*rs, r, 0).trimmed();
        l.typeName = noteCell(*rs, r, 1);
        // Trimmed here because ConvertNoteFees tests for an empty currency: one made of blanks has
        // to count as missing.
        l.currency = noteCell(*rs, r, 2).trimmed();
        l.quantity = Decimal::fromVariant(rs->at(r, 3));
        l.unitPrice = Decimal::fromVariant(rs->at(r, 4));
        // The sum may stay without a value; ConvertNoteFees then reports the fee instead of adding
        // it as zero.
        l.sum = Decimal::fromVariant(rs->at(r, 5));
        lines.push_back(l);
    }
    return true;
}

QString TotalInEnglish(const Decimal &total)
{
    // Rounded before it is spelt, with halves going away from zero: 12.345 is spelt as 12.35 and
    // -12.345 as -12.35.
    return core::AmountToEnglishWords(total.round(2, RoundingMode::HalfAwayFromZero).toString(2, RoundingMode::HalfAwayFromZero))
        .trimmed();
}

Conversion ConvertNoteFees(const std::vector<FeeLine> &lines, const QString &totalCurrencyIn, const QDate &day)
{
    Conversion c;
    const QString total = totalCurrencyIn.trimmed();
    for (const FeeLine &l : lines) {
        if (total.isEmpty())
            continue;
        // A fee without a currency cannot be converted: it is named, not dropped.
        if (l.currency.isEmpty()) {
            c.addNoCurrency(total, l.feeId, total);
            continue;
        }
        // A fresh error for each fee, so that one refused currency does not mark the fees after it
        // as refused.
        db::DbError error;
        // Each fee ends in exactly one of the outcomes below, and their order matters: a failed
        // rate query is told apart from a missing rate, and the rate and the sum are both checked
        // before they are dereferenced for the conversion. A zero rate counts as no rate, as it
        // would wipe out the fee's amount.
        const std::optional<Decimal> rate = core::ConversionFactor(l.currency, total, day, error);
        if (error.isError())
            c.addRefused(l.currency, error.message);
        else if (!rate || rate->isZero())
            c.addNoRate(l.currency, l.currency, total);
        else if (!l.sum)
            c.addNoSum(l.currency);
        else if (const auto converted = core::ConvertMoney(*l.sum, *rate))
            c.add(l.currency, *converted);
        else
            c.addTooLarge(l.currency, l.feeId, total);
    }
    // Text and words are taken from the finished total, so they have to follow the loop. They are
    // also set when there was no fee or no total currency.
    c.totalText = FormatTotal(c.total);
    c.words = BlockWords(BlockRule::Note, total, c.total);
    return c;
}

} // namespace vt::invoices
