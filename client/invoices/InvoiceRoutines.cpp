/*
 * Reads fees and job data for invoices and debit notes, converts the fees into a total currency,
 * builds and checks the amount block, and saves a document with its fee links. Fee ids are cleaned
 * and bound as parameters, and fee rows are put back into the order of that list, because the
 * block's text boxes match fees by line position. ReadBlockLines feeds ConvertBlock, whose
 * Conversion both FillBlockFigures and CheckAmountBlock use. SaveInvoiceDocument passes one
 * DocumentSave through a fixed chain of steps inside one transaction; the first step that returns
 * false ends the save before the commit.
 */
#include "client/invoices/InvoiceRoutines.h"
#include "client/fees/FeeRecords.h"

#include "client/core/AmountWords.h"
#include "client/core/Conversion.h"
#include "client/core/LoginSession.h"
#include "client/core/DbRoutines.h"
#include "client/core/GridLines.h"
#include "client/core/SpreadCellRoutines.h"
#include "client/invoices/DebitNoteRoutines.h"
#include "client/jobs/JobRecords.h"
#include "platform/decimal/DecimalProduct.h"

#include <QRegularExpression>
#include <algorithm>

namespace vt::invoices {

using core::Db;

// Adds the ids to params and returns the matching placeholders, so two ids give "?, ?". Values
// already in params stay in front, so the marks must stand after any earlier placeholder in the
// SQL. An empty list gives empty text, which IN () does not accept; the callers here return before
// that.
QString BoundIdMarks(const QStringList &ids, QVariantList &params)
{
    QStringList marks;
    for (const QString &id : ids) {
        marks << QStringLiteral("?");
        params << id;
    }
    return marks.join(QStringLiteral(", "));
}

// Trims the ids and drops blanks and repeats without regard to case, keeping the first spelling
// and the order: " F1", "f1", "", "F2" becomes F1, F2. The order matters later, because it decides
// the line order of the block.
QStringList CleanFeeIds(const QStringList &ids)
{
    QStringList out;
    for (const QString &id : ids) {
        const QString t = id.trimmed();
        if (!t.isEmpty() && !out.contains(t, Qt::CaseInsensitive))
            out << t;
    }
    return out;
}

// An IN query promises no row order, so this returns row indexes sorted by where the id stands in
// the list. The recordset itself is not moved. It is empty for an empty recordset, so a caller
// that takes front() must test the record count first.
std::vector<int> RowsInListOrder(const db::Recordset &rs, const QString &idField, const QStringList &ids)
{
    std::vector<int> rows(size_t(rs.recordCount()));
    for (int i = 0; i < rs.recordCount(); ++i)
        rows[size_t(i)] = i;
    auto pos = [&](int r) {
        const QString id = rs.at(r, idField).toString().trimmed();
        for (int i = 0; i < ids.size(); ++i)
            if (ids[i].compare(id, Qt::CaseInsensitive) == 0)
                return i;
        // An id that is not in the list ranks behind all listed ones; the stable sort then leaves
        // such rows, and rows sharing an id, in the order the database gave them.
        return int(ids.size());
    };
    std::stable_sort(rows.begin(), rows.end(), [&](int a, int b) { return pos(a) < pos(b); });
    return rows;
}

// Like its sibling add methods, this appends exactly one entry to currencies and one to converted,
// so both stay in step with the fee lines. The blank converted text marks a line without a result,
// and the entry in rateMessages is what makes checkBlock refuse the save.
void Conversion::addNoRate(const QString &lineCurrency, const QString &feeCurrency, const QString &totalCurrency)
{
    currencies << lineCurrency;
    rateMessages << RateMessage(feeCurrency, totalCurrency);
    converted << QString();
}

// For a rate lookup that failed with an error: the reason given is shown as it is instead of the
// text asking for a rate to be set.
void Conversion::addRefused(const QString &lineCurrency, const QString &reason)
{
    currencies << lineCurrency;
    rateMessages << reason;
    converted << QString();
}

void Conversion::addNoCurrency(const QString &lineCurrency, const QString &feeId, const QString &totalCurrency)
{
    currencies << lineCurrency;
    rateMessages << QStringLiteral("费用%1没有币种，不能折算为%2！").arg(feeId.trimmed(), totalCurrency);
    converted << QString();
}

void Conversion::addTooLarge(const QString &lineCurrency, const QString &feeId, const QString &totalCurrency)
{
    currencies << lineCurrency;
    rateMessages << core::FigureTooLargeText(QStringLiteral("费用%1折算为%2的金额").arg(feeId.trimmed(), totalCurrency));
    converted << QString();
}

// A fee without a sum counts as zero and is not an error: it gets a figure but no message, and the
// total stays as it was.
void Conversion::addNoSum(const QString &lineCurrency)
{
    currencies << lineCurrency;
    converted << QStringLiteral("0.00");
}

void Conversion::add(const QString &lineCurrency, const Decimal &amount)
{
    currencies << lineCurrency;
    converted << FormatPointTwo(amount);
    // The total adds amounts already rounded to the cent, so it agrees with the lines shown. Three
    // lines of 0.335 count as 0.34 each and make 1.02, where rounding only the end sum of 1.005
    // would give 1.01.
    total += amount.round(2, RoundingMode::HalfAwayFromZero);
}

namespace {

// Gives no date for null or unreadable values instead of an error, so a bad date leaves the header
// field unset.
std::optional<QDate> dateOf(const QVariant &v)
{
    if (v.isNull())
        return std::nullopt;
    const QDateTime dt = v.toDateTime();
    if (dt.isValid())
        return dt.date();
    // Text that does not convert as a date and time still counts if its first ten characters read
    // as yyyy-MM-dd; whatever follows them is ignored.
    const QDate d = QDate::fromString(v.toString().left(10), QStringLiteral("yyyy-MM-dd"));
    if (d.isValid())
        return d;
    return std::nullopt;
}

} // namespace

// Fills the header from one fee only, the first in the caller's list that the query returns. True
// with found still false means that the list was blank or that no fee matched; false is kept for a
// failed query.
bool ReadHeaderFill(HeaderFillKind kind, const QStringList &feeIdsIn, HeaderFill &out, db::DbError &error)
{
    out = {};
    const QStringList feeIds = CleanFeeIds(feeIdsIn);
    if (feeIds.isEmpty())
        return true;
    QVariantList params;
    // The kind chooses which columns stand behind the aliases billno, housebill and discport, so
    // the reading code below is the same for all kinds. Only WithHouseBill reads a real house
    // bill; the others select an empty text under that alias.
    const QString bill = kind == HeaderFillKind::WithHouseBill
                             ? QStringLiteral("c.mawb AS billno, c.hawb AS housebill, ")
                             : QStringLiteral("coalesce(c.mawbbh, '') AS billno, ''::text AS housebill, ");
    const QString disc = kind == HeaderFillKind::AuditedFees ? QStringLiteral("c.zzgmc") : QStringLiteral("c.mdd");
    QString sql = QStringLiteral("SELECT a.expenseid, c.ywlsh, a.balanceunitname, a.balanceunitid,"
                                 " coalesce(c.hb, '') || coalesce(c.hc, '') AS boatinf, ")
                  + bill
                  + QStringLiteral("vt_text_to_date(c.khrq::text) AS saildate, c.zygdm, c.zygmc, c.zzgdm, ") + disc
                  + QStringLiteral(" AS discport, c.xhgdm, c.xhgmc, c.yjddrq AS arrival, a.expensecurrid"
                                   " FROM bus_expense a LEFT JOIN a_wtjh2 c ON c.ywlsh = a.consigncode WHERE ");
    // Every kind except Fees also demands bauditing = 1, so fees that exist but lack that mark
    // leave found false.
    if (kind != HeaderFillKind::Fees)
        sql += QStringLiteral("a.bauditing = 1 AND ");
    // BoundIdMarks fills params while the SQL text is built, so this line has to run before the
    // query is sent.
    sql += QStringLiteral("a.expenseid IN (") + BoundIdMarks(feeIds, params) + QLatin1Char(')');
    auto rs = Db().query(sql, params);
    if (!rs) {
        error = Db().lastError();
        return false;
    }
    if (rs->recordCount() == 0)
        return true;
    // The record count was tested just above, which front() relies on. The left join keeps a fee
    // whose job row is missing; its party and currency are then still filled while the job columns
    // come back null.
    const int r = RowsInListOrder(*rs, QStringLiteral("expenseid"), feeIds).front();
    auto t = [&](const char *f) { return rs->at(r, QString::fromLatin1(f)).toString(); };
    out.found = true;
    out.partyCode = t("balanceunitid");
    out.partyName = t("balanceunitname");
    out.boatInf = t("boatinf");
    out.sailNo = t("billno");
    out.transNo = t("housebill");
    out.sailDate = dateOf(rs->at(r, QStringLiteral("saildate")));
    out.startPortCode = t("zygdm");
    out.startPort = t("zygmc");
    out.discPortCode = t("zzgdm");
    out.discPort = t("discport");
    out.distPortCode = t("xhgdm");
    out.distPort = t("xhgmc");
    out.job = t("ywlsh");
    out.arrivalDate = dateOf(rs->at(r, QStringLiteral("arrival")));
    out.currency = t("expensecurrid");
    return true;
}

// Joins the job descriptions of the fees in list order, without a separator. The result is empty
// both for a blank list and after a failed query, so the return value has to be checked.
bool GetCargoDescription(const QStringList &feeIdsIn, QString &text, db::DbError &error)
{
    text.clear();
    const QStringList feeIds = CleanFeeIds(feeIdsIn);
    if (feeIds.isEmpty())
        return true;
    QVariantList params;
    auto rs = Db().query(QStringLiteral("SELECT a.expenseid, b.tydhwms FROM bus_expense a"
                                        " LEFT JOIN a_wtjh2 b ON a.consigncode = b.ywlsh WHERE a.expenseid IN (")
                             + BoundIdMarks(feeIds, params) + QLatin1Char(')'),
                         params);
    if (!rs) {
        error = Db().lastError();
        return false;
    }
    for (int r : RowsInListOrder(*rs, QStringLiteral("expenseid"), feeIds)) {
        const QString d = rs->at(r, QStringLiteral("tydhwms")).toString();
        // Several fees often share one job and would repeat its text. A description already
        // contained in the gathered text is skipped, and so is an empty one, since every string
        // contains the empty string.
        if (!text.contains(d))
            text += d;
    }
    return true;
}

// Sums up the bck values of the fees in one code: 0 for a blank list, 1 when the sum equals the
// number of fees, 2 when it reaches twice that number, 3 otherwise. A null bck counts as 1. Two
// fees with 1 and 2 give count 2 and sum 3, hence 3. No value at all means the query failed.
std::optional<int> cmnChkCKOrJK(const QStringList &feeIdsIn, db::DbError &error)
{
    const QStringList feeIds = CleanFeeIds(feeIdsIn);
    if (feeIds.isEmpty())
        return 0;
    QVariantList params;
    auto rs = Db().query(QStringLiteral("SELECT count(*) AS count1, sum(coalesce(bck, 1)) AS sum1 FROM bus_expense"
                                        " WHERE expenseid IN (")
                             + BoundIdMarks(feeIds, params) + QLatin1Char(')'),
                         params);
    if (!rs) {
        error = Db().lastError();
        return std::nullopt;
    }
    const qint64 count = rs->at(0, 0).toLongLong();
    // sum() over no rows is null, so ids that match no fee end here with 3. Without this test the
    // null would read as 0, equal the count of 0 and give 1.
    if (rs->at(0, 1).isNull())
        return 3;
    const qint64 sum = rs->at(0, 1).toLongLong();
    if (sum == count)
        return 1;
    if (sum >= 2 * count)
        return 2;
    return 3;
}

// Picks the currency by letting later tests overwrite earlier ones. CNY and plain USD fees
// together give USD; if one of the USD fees has bspecial = 1 the answer goes back to CNY. Fees in
// other currencies alone give an empty text, as does a failed query, so the caller must look at
// error to tell these apart.
QString DefaultInvoiceCurrency(const QStringList &feeIdsIn, db::DbError &error)
{
    const QStringList feeIds = CleanFeeIds(feeIdsIn);
    if (feeIds.isEmpty())
        return {};
    QVariantList params;
    auto rs = Db().query(QStringLiteral("SELECT bool_or(upper(expensecurrid) = 'CNY'),"
                                        " bool_or(upper(expensecurrid) = 'USD'),"
                                        " bool_or(upper(expensecurrid) = 'USD' AND bspecial = 1)"
                                        " FROM bus_expense WHERE expenseid IN (")
                             + BoundIdMarks(feeIds, params) + QLatin1Char(')'),
                         params);
    if (!rs) {
        error = Db().lastError();
        return {};
    }
    QString result;
    // bool_or gives null when no row matches, which toBool reads as false, so unknown ids fall
    // through to the empty result.
    if (rs->at(0, 0).toBool())
        result = QStringLiteral("CNY");
    if (rs->at(0, 1).toBool())
        result = QStringLiteral("USD");
    if (rs->at(0, 2).toBool())
        result = QStringLiteral("CNY");
    return result;
}

// Reads one FeeLine for each fee found, in the order of the list. An id that matches no fee is
// left out without an error, so lines can be shorter than the list passed in.
bool ReadFeeLines(const QStringList &feeIdsIn, std::vector<FeeLine> &lines, db::DbError &error)
{
    lines.clear();
    const QStringList feeIds = CleanFeeIds(feeIdsIn);
    if (feeIds.isEmpty())
        return true;
    QVariantList params;
    auto rs = Db().query(QStringLiteral("SELECT a.expenseid, coalesce(nullif(b.cname, ''), a.expensetypename) AS cname,"
                                        " a.expensecurrid, a.amount, a.unitprice, a.expensesum, a.rate"
                                        " FROM bus_expense a LEFT JOIN info_expensetype b ON a.expensetypeid = b.expensetypeid"
                                        " WHERE a.expenseid IN (")
                             + BoundIdMarks(feeIds, params) + QLatin1Char(')'),
                         params);
    if (!rs) {
        error = Db().lastError();
        return false;
    }
    for (int r : RowsInListOrder(*rs, QStringLiteral("expenseid"), feeIds)) {
        FeeLine l;
        l.feeId = rs->at(r, QStringLiteral("expenseid")).toString();
        l.typeName = rs->at(r, QStringLiteral("cname")).toString();
        // Trimmed here because ConvertFees tests this field for emptiness and compares it with the
        // total currency; padding would make a blank currency look set.
        l.currency = rs->at(r, QStringLiteral("expensecurrid")).toString().trimmed();
        l.quantity = Decimal::fromVariant(rs->at(r, QStringLiteral("amount")));
        l.unitPrice = Decimal::fromVariant(rs->at(r, QStringLiteral("unitprice")));
        // Sum, price, quantity and rate may be absent. An absent sum is kept apart from zero,
        // since the block shows it as an empty line.
        l.sum = Decimal::fromVariant(rs->at(r, QStringLiteral("expensesum")));
        l.rate = Decimal::fromVariant(rs->at(r, QStringLiteral("rate")));
        lines.push_back(l);
    }
    return true;
}

QString RateMessage(const QString &feeCurrency, const QString &totalCurrency)
{
    return QStringLiteral("汇率设置错误，请设置") + feeCurrency + QStringLiteral("和") + totalCurrency + QStringLiteral("的汇率");
}

QString FormatPointTwo(const Decimal &value)
{
    return core::FormatAmount(value, QStringLiteral("0.00"));
}

QString FormatTotal(const Decimal &value)
{
    return core::FormatAmount(value, QStringLiteral("######0.00"));
}

// Rounds before spelling out, so the words name whole cents: 12.345 is written as 12.35.
QString TotalInCapitals(const Decimal &total)
{
    return core::AmountToChineseCapital(total.round(2, RoundingMode::HalfAwayFromZero).toString());
}

// Adds up the lines that read as numbers and passes over the rest, blank lines included: "10",
// "abc" and "2.5" on three lines give 12.5. Text without a number gives zero.
Decimal SumNumberLines(const QString &text)
{
    Decimal sum;
    for (const QString &line : text.split(QRegularExpression(QStringLiteral("\r\n|\n|\r")))) {
        if (auto d = Decimal::parse(QStringView(line).trimmed()))
            sum += *d;
    }
    return sum;
}

// Turns the fee lines into block figures, one entry for each line whether it converts or not.
// Problems are collected in rateMessages instead of ending the loop, and the total then covers
// only the converted lines, so a caller must test rateMessages before relying on it.
Conversion ConvertFees(const std::vector<FeeLine> &lines, const QString &totalCurrencyIn, const QDate &day)
{
    Conversion c;
    const QString total = totalCurrencyIn.trimmed();
    // A fee converts at its own stored rate into the base currency, then by
    // the database's conversion from the base currency into the total
    // currency on the day (read once, one question): one product through
    // the one conversion, rounded to the cent once.
    std::optional<Decimal> fromBase;
    db::DbError fromBaseError;
    bool fromBaseRead = false;
    // Looks the factor up on the first foreign-currency line and remembers the answer, a failure
    // included. A document whose fees are all in the total currency never asks the database, and
    // one failed lookup refuses all later foreign lines with the same message.
    auto factorFromBase = [&]() -> std::optional<Decimal> {
        if (!fromBaseRead) {
            fromBaseRead = true;
            fromBase = core::ConversionFactorFromBase(total, day, fromBaseError);
        }
        return fromBase;
    };
    for (const FeeLine &l : lines) {
        if (l.currency.isEmpty()) {
            c.addNoCurrency(total, l.feeId, total);
            continue;
        }
        // A fee already in the total currency needs neither rate and keeps its sum unconverted;
        // "usd" and "USD" count as the same.
        const bool sameCurrency = l.currency.compare(total, Qt::CaseInsensitive) == 0;
        // A stored rate of 0 is no rate: the fee would convert to nothing.
        if (!sameCurrency && (!l.rate || l.rate->isZero())) {
            c.addNoRate(total, l.currency, total);
            continue;
        }
        // Tested after the stored rate, so a foreign fee lacking both sum and rate reports the
        // missing rate instead of showing 0.00.
        if (!l.sum) {
            c.addNoSum(total);
            continue;
        }
        Decimal amount = *l.sum;
        if (!sameCurrency) {
            const auto factor = factorFromBase();
            // The error is only set once factorFromBase has run, so it must be read after the
            // call. An error refuses the line with its own message, while a missing or zero factor
            // asks for a rate.
            if (fromBaseError.isError()) {
                c.addRefused(total, fromBaseError.message);
                continue;
            }
            if (!factor || factor->isZero()) {
                c.addNoRate(total, l.currency, total);
                continue;
            }
            // The fee in the base currency exactly (a money column times a
            // rate column has at most 12 decimals), then the one conversion.
            const auto inBase = vt::multiplyRounded(*l.sum, *l.rate, 12);
            // With a sum of 100.00 and a stored rate of 7.2, inBase is 720, and ConvertMoney takes
            // that figure with the day's factor. If either step gives no value, the line is
            // reported as too large and stays out of the total.
            const auto converted = inBase ? core::ConvertMoney(*inBase, *factor) : std::nullopt;
            if (!converted) {
                c.addTooLarge(total, l.feeId, total);
                continue;
            }
            amount = *converted;
        }
        c.add(total, amount);
    }
    c.totalText = FormatTotal(c.total);
    c.words = BlockWords(BlockRule::Invoice, total, c.total);
    return c;
}

// The one place that picks the conversion for a document kind. Filling and checking must use the
// same rule, or a freshly computed block would not pass its own check.
Conversion ConvertBlock(BlockRule rule, const std::vector<FeeLine> &lines, const QString &totalCurrency, const QDate &day)
{
    return rule == BlockRule::Note ? ConvertNoteFees(lines, totalCurrency, day) : ConvertFees(lines, totalCurrency, day);
}

// Notes get English words whatever the currency. Invoices get Chinese capitals for CNY and USD
// only, so an invoice totalled in EUR has an empty text here, and CheckAmountBlock then expects
// the box to be empty too.
QString BlockWords(BlockRule rule, const QString &totalCurrency, const Decimal &total)
{
    if (rule == BlockRule::Note)
        return TotalInEnglish(total);
    const QString upper = totalCurrency.trimmed().toUpper();
    return (upper == u"CNY" || upper == u"USD") ? TotalInCapitals(total) : QString();
}

bool ReadBlockLines(BlockRule rule, const QStringList &feeIds, std::vector<FeeLine> &lines, db::DbError &error)
{
    return rule == BlockRule::Note ? ReadNoteFeeLines(feeIds, true, lines, error) : ReadFeeLines(feeIds, lines, error);
}

namespace {

// The lines of a multi-line box; the break after the last line ends it.
QStringList blockLines(const QString &text)
{
    // Undoes JoinBlockLines: "a" and "b" each followed by a break give two lines, not three. An
    // empty text gives no lines, while a single break gives one empty line. The pattern tries the
    // two-character break first so that it does not count twice.
    QStringList lines = text.split(QRegularExpression(QStringLiteral("\r\n|\n|\r")));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

QStringList feeSums(const std::vector<FeeLine> &lines)
{
    // A fee without a sum still takes an empty line, so that line numbers keep matching the fees.
    QStringList sums;
    for (const FeeLine &l : lines)
        sums << (l.sum ? FormatPointTwo(*l.sum) : QString());
    return sums;
}

// Two texts of one figure: both empty, or the same number.
bool sameFigure(const QString &typed, const QString &given)
{
    const QString t = typed.trimmed();
    const QString g = given.trimmed();
    // Empty matches only empty: a blank against "0.00" is a difference, because a missing sum and
    // a zero sum are separate cases.
    if (t.isEmpty() || g.isEmpty())
        return t.isEmpty() == g.isEmpty();
    const auto a = Decimal::parse(QStringView(t));
    const auto b = Decimal::parse(QStringView(g));
    // Compared as numbers, so "1.5" matches "1.50". Text that does not parse never matches, even
    // if both sides read the same.
    return a && b && *a == *b;
}

const QString kBlockMismatch = QStringLiteral("金额内容与费用不符：");
const QString kRecompute = QStringLiteral("请按“刷新金额内容”重新计算后再保存。");

} // namespace

// Puts a break after every line, the last one too. This keeps a blank last figure: "5.00" and ""
// become two breaks, which blockLines reads back as two lines.
QString JoinBlockLines(const QStringList &lines)
{
    QString out;
    for (const QString &l : lines)
        out += l + QStringLiteral("\r\n");
    return out;
}

// Writes the computed figures into the block, one text line for each fee. The Conversion must come
// from the same lines, or the converted column would stand beside the wrong fees. CheckAmountBlock
// later expects what is written here for the sums, the converted amounts, the total and its words.
void FillBlockFigures(bus_InvoiceExpesneCal &cal, const std::vector<FeeLine> &lines, const Conversion &c,
                      const QString &totalCurrency)
{
    QStringList names, prices, quantities, currencies;
    for (const FeeLine &l : lines) {
        names << l.typeName;
        // A missing price or quantity leaves an empty line instead of dropping it, which would
        // move the following figures up to the wrong fee.
        prices << (l.unitPrice ? FormatPointTwo(*l.unitPrice) : QString());
        quantities << (l.quantity ? l.quantity->toString() : QString());
        currencies << l.currency;
    }
    cal.setExpenseTypeName(JoinBlockLines(names));
    cal.setPrice(JoinBlockLines(prices));
    cal.setAmount(JoinBlockLines(quantities));
    cal.setExpenseCurr(JoinBlockLines(currencies));
    cal.setExpenseSum(JoinBlockLines(feeSums(lines)));
    cal.setCalAmount(JoinBlockLines(c.converted));
    // Both currency fields get the same text; the check demands that they agree.
    cal.setHZCURR(totalCurrency.trimmed());
    cal.setHZCURR1(totalCurrency.trimmed());
    cal.setHZJE1(c.totalText);
    cal.setHZJE(c.words);
}

// Compares the block as typed with what its fees give and returns the first difference, naming the
// column so that the caller can point to it. The order is sums, converted amounts, total,
// currency, words. An empty BlockCheck means that everything agrees.
BlockCheck CheckAmountBlock(const bus_InvoiceExpesneCal &cal, const std::vector<FeeLine> &lines, const Conversion &c)
{
    const auto checkLines = [](const char *column, const QString &caption, const QString &text,
                               const QStringList &given) -> BlockCheck {
        const QStringList typed = blockLines(text);
        // The line count is compared first, since the loop below indexes both lists with the same
        // number.
        if (typed.size() != given.size())
            return {QString::fromLatin1(column), kBlockMismatch
                                                     + QStringLiteral("%1有%2行，费用有%3笔。").arg(caption).arg(typed.size()).arg(given.size())
                                                     + kRecompute};
        for (qsizetype i = 0; i < typed.size(); ++i)
            if (!sameFigure(typed[i], given[i]))
                return {QString::fromLatin1(column),
                        kBlockMismatch
                            + QStringLiteral("%1第%2行为%3，按费用应为%4。")
                                  .arg(caption)
                                  .arg(i + 1)
                                  .arg(typed[i].trimmed().isEmpty() ? QStringLiteral("空") : typed[i].trimmed(),
                                       given[i].isEmpty() ? QStringLiteral("空") : given[i])
                            + kRecompute};
        return {};
    };
    if (BlockCheck b = checkLines("ExpenseSum", QStringLiteral("金额"), cal.ExpenseSum(), feeSums(lines)); !b.ok())
        return b;
    if (BlockCheck b = checkLines("CalAmount", QStringLiteral("折算金额"), cal.CalAmount(), c.converted); !b.ok())
        return b;
    if (!sameFigure(cal.HZJE1(), c.totalText))
        return {QStringLiteral("HZJE1"), kBlockMismatch
                                             + QStringLiteral("合计金额为%1，按费用应为%2。")
                                                   .arg(cal.HZJE1().trimmed().isEmpty() ? QStringLiteral("空") : cal.HZJE1().trimmed(),
                                                        c.totalText)
                                             + kRecompute};
    if (cal.HZCURR1().trimmed().compare(cal.HZCURR().trimmed(), Qt::CaseInsensitive) != 0)
        return {QStringLiteral("HZCURR1"), kBlockMismatch
                                               + QStringLiteral("合计币种为%1，应为%2。")
                                                     .arg(cal.HZCURR1().trimmed(), cal.HZCURR().trimmed())
                                               + kRecompute};
    // The words are compared as text, apart from outer blanks. Where the rule gives no words, any
    // text in the box is a mismatch, and the message says that none should be written.
    if (cal.HZJE().trimmed() != c.words.trimmed())
        return {QStringLiteral("HZJE"), kBlockMismatch
                                            + (c.words.trimmed().isEmpty()
                                                   ? QStringLiteral("合计金额%1不写大写金额。").arg(c.totalText)
                                                   : QStringLiteral("合计金额%1的大写应为“%2”。").arg(c.totalText, c.words.trimmed()))
                                            + kRecompute};
    return {};
}

// Returns the distinct jobs in the order of the fee list. An empty result can mean no ids, no jobs
// or a failed query; only error tells the failure apart.
QStringList JobsOfFees(const QStringList &feeIdsIn, db::DbError &error)
{
    const QStringList feeIds = CleanFeeIds(feeIdsIn);
    QStringList jobs;
    if (feeIds.isEmpty())
        return jobs;
    QVariantList params;
    auto rs = Db().query(QStringLiteral("SELECT expenseid, consigncode FROM bus_expense WHERE expenseid IN (")
                             + BoundIdMarks(feeIds, params) + QLatin1Char(')'),
                         params);
    if (!rs) {
        error = Db().lastError();
        return jobs;
    }
    for (int r : RowsInListOrder(*rs, QStringLiteral("expenseid"), feeIds)) {
        const QString j = rs->at(r, QStringLiteral("consigncode")).toString().trimmed();
        if (!j.isEmpty() && !jobs.contains(j, Qt::CaseInsensitive))
            jobs << j;
    }
    return jobs;
}

// Finds the jobs through the document's links instead of a fee list, sorted by job. A blank aid
// returns before the query, and fees without a job are skipped.
QStringList JobsOfDocument(const QString &aid, db::DbError &error)
{
    QStringList jobs;
    if (aid.trimmed().isEmpty())
        return jobs;
    auto rs = Db().query(QStringLiteral("SELECT DISTINCT trim(e.consigncode) AS job FROM bus_invoiceexpense l"
                                        " JOIN bus_expense e ON e.expenseid = l.expenseid"
                                        " WHERE l.aid = vt_key_number(?) ORDER BY 1"),
                         {aid.trimmed()});
    if (!rs) {
        error = Db().lastError();
        return jobs;
    }
    for (; !rs->eof(); rs->moveNext())
        if (const QString j = rs->text(QStringLiteral("job")); !j.isEmpty())
            jobs << j;
    return jobs;
}

// Gives the lowest aid among the invoices linked to a fee of the job. Finding none is a success
// with an empty aid; false is returned only for a database error.
bool FindInvoiceByJob(const QString &job, QString &aid, db::DbError &error)
{
    aid.clear();
    const QVariant v = Db().scalar(QStringLiteral("SELECT min(a.aid) FROM bus_invoice a"
                                                  " JOIN bus_invoiceexpense b ON a.aid = b.aid"
                                                  " JOIN bus_expense c ON b.expenseid = c.expenseid"
                                                  " WHERE c.consigncode = ?"),
                                   {job.trimmed()});
    // An invalid value may be an error or simply no value, so lastError decides. A null is the
    // normal answer of min() when nothing matched.
    if (!v.isValid()) {
        if (Db().lastError().isError()) {
            error = Db().lastError();
            return false;
        }
        return true;
    }
    if (!v.isNull())
        aid = v.toString();
    return true;
}

namespace {

// The lines of a per-fee box that belong to the kept fees; a box whose line
// count is not the fee count was typed freely and stays as it is.
QString keptLines(const QString &text, const std::vector<bool> &keep)
{
    const QStringList lines = blockLines(text);
    // Keep flags of true, false, true on a three-line text leave its first and third lines; with
    // any other line count there is no telling which line belongs to which fee.
    if (size_t(lines.size()) != keep.size())
        return text;
    QStringList out;
    for (size_t i = 0; i < keep.size(); ++i)
        if (keep[i])
            out << lines[qsizetype(i)];
    return JoinBlockLines(out);
}

QStringList linkFees(const std::vector<bus_InvoiceExpense> &links)
{
    QStringList out;
    for (const bus_InvoiceExpense &l : links)
        out << l.ExpenseID().trimmed();
    return out;
}

// Returns the ids of the first list that the second lacks, in the first list's order. Calling it
// both ways gives the additions and the removals between two sets.
QStringList missingFrom(const QStringList &from, const QStringList &in)
{
    QStringList out;
    for (const QString &id : from)
        if (!in.contains(id, Qt::CaseInsensitive))
            out << id;
    return out;
}

// The columns of the block that hold figures: a change to one of them is a
// change of the amounts, checked against the fees.
bool blockFiguresChanged(const bus_InvoiceExpesneCal &cal, const bus_InvoiceExpesneCal &loaded)
{
    using C = bus_InvoiceExpesneCal;
    // Compared line by line as text, so another break style or a missing last break is no change,
    // but "1.5" typed over "1.50" is. Type names, prices, quantities and print remarks are not in
    // the list, so editing them alone does not bring on a new check of the figures.
    for (int column : {C::ExpenseSumCol, C::CalAmountCol, C::HZJECol, C::HZCURRCol, C::HZJE1Col, C::HZCURR1Col,
                       C::ExpenseCurrCol})
        if (blockLines(cal.value(column)) != blockLines(loaded.value(column)))
            return true;
    return false;
}

const QString kReload = QStringLiteral("本次保存未写入，请重新载入后再修改。");

// One save of a document: what the window holds, what it loaded, and what
// the steps found.
struct DocumentSave {
    // The header and block are references: the steps change the caller's own objects.
    // SaveInvoiceDocument fills this struct by position, so a member added or moved here has to be
    // matched there.
    bus_Invoice &header;
    const bus_Invoice *headerCopy;
    bus_InvoiceExpesneCal &cal;
    const bus_InvoiceExpesneCal *calCopy;
    QStringList feeIds; // the grid's, each once
    QString aid;        // "" until the header is stored
    BlockRule rule;
    QDate day;
    // Stays as gathered for the whole save, since writeLinks compares the kept lines with it and
    // feesChanged compares the sizes.
    std::vector<bus_InvoiceExpense> loaded; // the live links the window loaded
    std::vector<bus_InvoiceExpense> kept;   // loaded links the grid still holds, under the header's number
    QStringList added;                      // the grid's fees without a loaded link
    // Can differ from loaded when another desk changed the links after the window was opened;
    // lockFees takes both into account.
    QStringList storedFees;                 // the fees live on the document when it was locked
    QStringList linked;                     // the fees on the document after the links step
    bus_Invoice writer;
    InvoiceSaveResult result;

    // Records the error and returns false, so a step can end with a single return. A plain Failed
    // becomes ChangedElsewhere when the error code says that the row was changed or deleted by
    // someone else; an outcome given by the step is kept.
    bool fail(const db::DbError &error, InvoiceSaveResult::Outcome outcome = InvoiceSaveResult::Failed)
    {
        result.error = error;
        result.outcome = outcome;
        if (outcome == InvoiceSaveResult::Failed
            && (error.code == core::kChangedElsewhere || error.code == core::kDeletedElsewhere))
            result.outcome = InvoiceSaveResult::ChangedElsewhere;
        return false;
    }
    bool refuse(const QString &message, InvoiceSaveResult::Outcome outcome = InvoiceSaveResult::ChangedElsewhere)
    {
        return fail({QStringLiteral("refused"), message}, outcome);
    }
    // The set of fees this save puts on the document differs from what it loaded.
    bool feesChanged() const { return !added.isEmpty() || kept.size() != loaded.size(); }
    // The block's figures are written: a new document, other fees, or figures typed over.
    bool blockWritten() const
    {
        // Depends on failedFees, which writeLinks fills, so the answer is final only after that
        // step. A partial link always counts as a changed block.
        return !calCopy || feesChanged() || !result.failedFees.isEmpty() || blockFiguresChanged(cal, *calCopy);
    }
};

// A document without a number would hold no fee.
bool checkNumber(DocumentSave &s)
{
    // Runs before the transaction is opened, so this refusal costs no database work.
    if (!s.header.InvoiceID().trimmed().isEmpty())
        return true;
    return s.fail({QStringLiteral("23502"), DocumentWord(s.rule) + QStringLiteral("号不能为空！")},
                  InvoiceSaveResult::HeaderRefused);
}

// The stored header first, so that two saves of one document wait for each
// other (a void takes it first too); one voided or deleted meanwhile is not
// saved back.
bool lockDocument(DocumentSave &s)
{
    // A new document has no stored row to lock.
    if (s.aid.isEmpty())
        return true;
    // The row lock lasts until the transaction ends, so the links read below cannot be changed
    // meanwhile by another save that also takes the header first.
    const auto rs = Db().query(QStringLiteral("SELECT delflag FROM bus_invoice WHERE aid = vt_key_number(?) FOR UPDATE"), {s.aid});
    if (!rs)
        return s.fail(Db().lastError());
    if (rs->eof() || rs->text(QStringLiteral("delflag")).trimmed() == u"1")
        return s.refuse(QStringLiteral("该%1已被其他用户作废或删除，本次保存未写入。").arg(DocumentWord(s.rule)),
                        InvoiceSaveResult::ChangedElsewhere);
    db::DbError error;
    std::vector<bus_InvoiceExpense> stored;
    if (!LoadDocumentLinks(s.aid, stored, error))
        return s.fail(error);
    s.storedFees = linkFees(stored);
    return true;
}

// The links the window loaded (a caller that kept none saves against the
// links stored now), those the grid keeps and the fees it adds.
void gatherLinks(DocumentSave &s, const std::vector<bus_InvoiceExpense> *loadedLinks)
{
    if (loadedLinks) {
        s.loaded = *loadedLinks;
    } else if (!s.aid.isEmpty()) {
        db::DbError ignored; // read under the lock just before; an error there stopped the save
        LoadDocumentLinks(s.aid, s.loaded, ignored);
    }
    const QStringList loadedFees = linkFees(s.loaded);
    for (const bus_InvoiceExpense &l : s.loaded) {
        if (!s.feeIds.contains(l.ExpenseID().trimmed(), Qt::CaseInsensitive))
            continue;
        // A copy is changed and s.loaded is left alone, because SaveGridLines needs the loaded
        // state to see what this desk changed.
        bus_InvoiceExpense line = l;
        line.dr = core::Record::ModeDefaults;
        line.setInvoiceID(s.header.InvoiceID());
        line.dr = core::Record::ModeNormal;
        s.kept.push_back(line);
    }
    s.added = missingFrom(s.feeIds, loadedFees);
}

// Jobs, then fees by number, as every writer of several fees takes them:
// the grid's, those loaded and those stored on the document now.
bool lockFees(DocumentSave &s)
{
    // Runs after gatherLinks, whose loaded links it needs. Including dropped fees and those other
    // desks added means that no fee of the document is left out. Locks taken in one common order
    // keep two saves with overlapping fees from waiting on each other in a circle.
    QStringList touched = s.feeIds + linkFees(s.loaded) + s.storedFees;
    fees::bus_expense order;
    if (!order.LockInOrder(CleanFeeIds(touched), fees::bus_expense::JobRows::Updated))
        return s.fail(order.lastError());
    return true;
}

// Comes before the links, which need the aid that a new document only has once its header is
// stored. A number already in use gets its own outcome, so the caller can tell it from other
// failures.
bool writeHeader(DocumentSave &s)
{
    if (!s.writer.ObjToDb(s.header, s.aid, s.headerCopy) || s.aid.isEmpty()) {
        const db::DbError error = s.header.lastError().isError() ? s.header.lastError() : s.writer.lastError();
        return s.fail(error, IsDuplicateNumberError(error) ? InvoiceSaveResult::DuplicateNumber : InvoiceSaveResult::Failed);
    }
    return true;
}

// The links by the one line rule: a loaded link the grid keeps is written
// only where this desk changed it, one the grid dropped is released only
// while it is as loaded, another desk's change to either refuses the save
// naming the fee. A fee the grid adds goes on through its link's own save
// (the fee marked, a fee on another live document refused); a fee that
// cannot be linked is left out and named, the others go on.
bool writeLinks(DocumentSave &s)
{
    // The aid goes on the kept lines only now, since it is known for certain once the header is
    // stored.
    for (bus_InvoiceExpense &line : s.kept) {
        line.dr = core::Record::ModeDefaults;
        line.setAID(s.aid);
        line.dr = core::Record::ModeNormal;
    }
    db::DbError error;
    const std::function<QString(const bus_InvoiceExpense &)> name = [](const bus_InvoiceExpense &l) {
        return QStringLiteral("费用 %1").arg(l.ExpenseID().trimmed());
    };
    if (!core::SaveGridLines(s.kept, s.loaded, name, error))
        return s.fail(error, InvoiceSaveResult::ChangedElsewhere);
    // From here linked collects what really is on the document: the kept fees plus each added one
    // whose link was saved. The later steps work from this list and not from the grid's.
    s.linked = linkFees(s.kept);
    for (const QString &fee : s.added) {
        bus_InvoiceExpense link;
        link.dr = core::Record::ModeDefaults;
        link.setAID(s.aid);
        link.setInvoiceID(s.header.InvoiceID());
        link.setExpenseID(fee);
        link.setDelFlag(QStringLiteral("0"));
        link.dr = core::Record::ModeNormal;
        // A failure here does not end the save. failedFees and failedReasons grow together, so the
        // entry at one position in each belongs to the same fee.
        if (link.ObjToDb(link)) {
            s.linked << fee;
        } else {
            s.result.failedFees << fee;
            s.result.failedReasons << link.lastError().message;
        }
    }
    // Returning false keeps the transaction from being committed, and with it the header written
    // one step earlier.
    if (s.linked.isEmpty()) {
        // A document that holds no fee is not stored.
        s.result.outcome = InvoiceSaveResult::NothingLinked;
        s.result.error = {QStringLiteral("refused"), s.result.failedReasons.join(u'\n')};
        return false;
    }
    return true;
}

// What another desk did to the document's links stands as long as this
// save writes neither its fees nor its figures; a save that does would
// store a block that is not its fees': refused, naming the fees.
bool checkLinksAsStored(DocumentSave &s)
{
    // The links are read again after this save's own writes, so a difference from linked comes
    // from another desk. Say the window held F1 and F2 and F3 was added elsewhere: editing only a
    // print remark goes through, while a typed-over figure is refused with F3 named.
    std::vector<bus_InvoiceExpense> now;
    db::DbError error;
    if (!LoadDocumentLinks(s.aid, now, error))
        return s.fail(error);
    const QStringList live = linkFees(now);
    const QStringList addedElsewhere = missingFrom(live, s.linked);
    const QStringList removedElsewhere = missingFrom(s.linked, live);
    if ((addedElsewhere.isEmpty() && removedElsewhere.isEmpty()) || !s.blockWritten())
        return true;
    const QString word = DocumentWord(s.rule);
    QStringList lines;
    if (!addedElsewhere.isEmpty())
        lines << QStringLiteral("费用 %1 已被其他用户加入本%2。").arg(addedElsewhere.join(QStringLiteral("、")), word);
    if (!removedElsewhere.isEmpty())
        lines << QStringLiteral("费用 %1 已被其他用户移出本%2。").arg(removedElsewhere.join(QStringLiteral("、")), word);
    return s.refuse(lines.join(u'\n') + u'\n' + kReload);
}

// The block's figures are what its fees give on the document's day; after
// a partial link they follow the linked fees, and so does the header's
// amount. A block whose fees and figures are as loaded is not checked
// again: a later day's rates do not change an issued document.
bool checkBlock(DocumentSave &s)
{
    if (!s.blockWritten())
        return true;
    std::vector<FeeLine> lines;
    db::DbError error;
    // The typed block is checked against all of the grid's fees, including those that could not be
    // linked, because that is the set the user saw when the figures were computed.
    if (!ReadBlockLines(s.rule, s.feeIds, lines, error))
        return s.fail(error);
    const QString total = s.cal.HZCURR().trimmed();
    const Conversion all = ConvertBlock(s.rule, lines, total, s.day);
    // A line that did not convert leaves no figure to compare, so this comes before the block
    // check. Only the first message is shown.
    if (!all.rateMessages.isEmpty()) {
        s.result.blockColumn = QStringLiteral("CalAmount");
        return s.refuse(all.rateMessages.front(), InvoiceSaveResult::BlockMismatch);
    }
    if (const BlockCheck check = CheckAmountBlock(s.cal, lines, all); !check.ok()) {
        s.result.blockColumn = check.column;
        return s.refuse(check.message, InvoiceSaveResult::BlockMismatch);
    }
    // The rest is for a partial link. Take fees of 100, 50 and 25 in the total currency with the
    // second one refused: the typed total had to be 175.00, and what is stored has two lines and
    // 125.00.
    if (s.result.failedFees.isEmpty())
        return true;
    std::vector<FeeLine> kept;
    // keep has one flag for each fee line, in the same order, which is what keptLines needs to
    // pick the matching text lines.
    std::vector<bool> keep(lines.size(), false);
    for (size_t i = 0; i < lines.size(); ++i)
        if (s.linked.contains(lines[i].feeId.trimmed(), Qt::CaseInsensitive)) {
            keep[i] = true;
            kept.push_back(lines[i]);
        }
    const Conversion held = ConvertBlock(s.rule, kept, total, s.day);
    bus_InvoiceExpesneCal &cal = s.cal;
    const qint16 mode = cal.dr;
    cal.dr = core::Record::ModeDefaults;
    // These columns can hold text typed by the user, so their lines are filtered and not rebuilt;
    // the figures further down are computed afresh from the kept fees.
    cal.setExpenseTypeName(keptLines(cal.ExpenseTypeName(), keep));
    cal.setPrice(keptLines(cal.Price(), keep));
    cal.setAmount(keptLines(cal.Amount(), keep));
    cal.setExpenseCurr(keptLines(cal.ExpenseCurr(), keep));
    cal.setPrintRemark(keptLines(cal.PrintRemark(), keep));
    cal.setExpenseSum(JoinBlockLines(feeSums(kept)));
    cal.setCalAmount(JoinBlockLines(held.converted));
    cal.setHZJE1(held.totalText);
    cal.setHZJE(held.words);
    cal.dr = mode;
    // The header's amount is the plain sum of the fees it holds.
    Decimal sum;
    for (const FeeLine &l : kept)
        if (l.sum)
            sum += *l.sum;
    // The header was already stored by writeHeader. The copy taken before the amount changes
    // serves as the comparison state for the second write.
    const bus_Invoice written = s.header;
    s.header.dr = core::Record::ModeNormal;
    s.header.setInvoiceAmount(sum.round(2, RoundingMode::HalfAwayFromZero));
    if (!s.writer.ObjToDb(s.header, s.aid, &written))
        return s.fail(s.header.lastError().isError() ? s.header.lastError() : s.writer.lastError());
    return true;
}

// The jobs of the receivable fees now on the document: "发票已开". A save
// that neither makes the document nor changes its fees leaves its jobs as
// they stand.
bool markJobs(DocumentSave &s)
{
    // A document counts as new when there is no loaded header or the loaded one has no aid. Runs
    // after writeLinks, since the query reads the links as they stand inside this transaction.
    if (s.headerCopy && !s.headerCopy->AID().trimmed().isEmpty() && !s.feesChanged())
        return true;
    auto jobsRs = Db().query(QStringLiteral("SELECT DISTINCT a.consigncode FROM bus_expense a"
                                            " JOIN bus_invoiceexpense b ON a.expenseid = b.expenseid"
                                            " WHERE a.binorout = 0 AND b.delflag = 0 AND b.aid = vt_key_number(?)"
                                            " ORDER BY a.consigncode"),
                             {s.aid});
    if (!jobsRs)
        return s.fail(Db().lastError());
    for (int r = 0; r < jobsRs->recordCount(); ++r) {
        jobs::A_GZZB master;
        jobs::A_GZZB::Collection coll;
        if (!master.GetA_GZZB(coll, jobsRs->at(r, 0).toString()))
            return s.fail(master.lastError());
        for (jobs::A_GZZB &row : coll) {
            // Rows that already have the status are not written again. The other writes share the
            // document's transaction, so a failure here also keeps the document from being
            // committed.
            if (row.JSZTMC().trimmed() == u"发票已开")
                continue;
            row.dr = core::Record::ModeNormal;
            if (!row.setJSZTMC(QStringLiteral("发票已开")) || !row.ObjToDb(row))
                return s.fail(row.lastError());
        }
    }
    return true;
}

// The amount block against the copy loaded: only the columns this desk changed.
bool writeBlock(DocumentSave &s)
{
    // Runs last among the steps because checkBlock may still have cut the block down to the linked
    // fees.
    bus_InvoiceExpesneCal &cal = s.cal;
    const qint16 mode = cal.dr;
    cal.dr = core::Record::ModeDefaults;
    cal.setAID(s.aid);
    cal.setDelFlag(QStringLiteral("0"));
    cal.dr = mode;
    bus_InvoiceExpesneCal old;
    const bus_InvoiceExpesneCal *before = nullptr;
    if (s.calCopy) {
        // The comparison copy gets the same aid as the block, so that setting it above does not
        // appear as a change. Working on a copy leaves the caller's loaded block untouched.
        // Without a loaded block there is nothing to compare with, and before stays null.
        old = *s.calCopy;
        old.dr = core::Record::ModeDefaults;
        old.setAID(s.aid);
        before = &old;
    }
    if (!cal.ObjToDb(cal, before))
        return s.fail(cal.lastError());
    return true;
}

} // namespace

QString DocumentWord(BlockRule rule)
{
    return documentWordOf(rule == BlockRule::Note ? kDebitNote : QStringLiteral("INVOICE"));
}

// A blank type counts as an invoice; any other text than INVOICE, in whatever case, makes the
// header a note.
bool IsNoteHeader(const bus_Invoice &header)
{
    const QString type = header.OperType().trimmed();
    return !type.isEmpty() && type.compare(QStringLiteral("INVOICE"), Qt::CaseInsensitive) != 0;
}

// The day whose rate converts the fees: the document's own date once it is stored, otherwise
// today. An older document opened again is thus measured by the rate of its date. A stored date
// that cannot be read also falls back to today.
QDate DocumentRateDay(const bus_Invoice *stored)
{
    if (stored && !stored->AID().trimmed().isEmpty()) {
        // Full date and time is tried first, then the first ten characters alone, for a date
        // followed by a time that does not parse.
        const QDateTime at = QDateTime::fromString(stored->InvoiceDate().trimmed(), Qt::ISODateWithMs);
        if (at.isValid())
            return at.date();
        const QDate day = QDate::fromString(stored->InvoiceDate().trimmed().left(10), Qt::ISODate);
        if (day.isValid())
            return day;
    }
    return core::GetToday();
}

// Reads the links whose delete flag is "0". A blank aid gives an empty list and success, which
// suits a document not stored yet.
bool LoadDocumentLinks(const QString &aid, std::vector<bus_InvoiceExpense> &links, db::DbError &error)
{
    links.clear();
    if (aid.trimmed().isEmpty())
        return true;
    bus_InvoiceExpense reader;
    bus_InvoiceExpense::Collection coll;
    // The reader may return false without an error being set; that is taken as a document without
    // links, not as a failure.
    if (!reader.Getbus_InvoiceExpense(coll, aid.trimmed(), QString(), QStringLiteral("0"))
        && reader.lastError().isError()) {
        error = reader.lastError();
        return false;
    }
    for (int i = 0; i < coll.count(); ++i)
        links.push_back(coll[i]);
    return true;
}

// Saves header, links, jobs and block together or not at all. A Saved result may still list
// failedFees: those were left out while the rest was stored, and the block and header amount were
// cut to match. The caller's header and block can be changed by the call. Without loadedLinks the
// grid is compared with the links stored at that moment.
InvoiceSaveResult SaveInvoiceDocument(bus_Invoice &header, const bus_Invoice *headerCopy, bus_InvoiceExpesneCal &cal,
                                      const bus_InvoiceExpesneCal *calCopy, const QStringList &feeIds,
                                      const QString &aid, BlockRule rule, const QDate &day,
                                      const std::vector<bus_InvoiceExpense> *loadedLinks)
{
    // The ids are cleaned once here, so the steps can count and compare them directly. An invalid
    // day is replaced by the loaded document's rate day.
    DocumentSave s{header, headerCopy, cal, calCopy, CleanFeeIds(feeIds), aid.trimmed(), rule,
                   day.isValid() ? day : DocumentRateDay(headerCopy), {}, {}, {}, {}, {}, {}, {}};
    if (!checkNumber(s))
        return s.result;
    db::Transaction tx(Db());
    if (!tx.started()) {
        s.fail(Db().lastError());
        return s.result;
    }
    if (!lockDocument(s))
        return s.result;
    gatherLinks(s, loadedLinks);
    // The order is binding: locks before writes, the header for its aid, the links for linked and
    // failedFees, then the checks that read both, and the block after checkBlock has settled its
    // content. The chain stops at the first false, and s.result already holds the reason.
    if (!lockFees(s) || !writeHeader(s) || !writeLinks(s) || !checkLinksAsStored(s) || !checkBlock(s)
        || !markJobs(s) || !writeBlock(s))
        return s.result;
    // The aid goes into the result only after the commit or when its outcome is unknown, so a
    // caller does not take up the number of a document known not to be stored.
    if (!tx.commit()) {
        s.fail(Db().lastError());
        // Whether it stands is asked later: the number it may have stored.
        if (Db().lastError().outcomeUnknown())
            s.result.aid = s.aid;
        return s.result;
    }
    s.result.aid = s.aid;
    s.result.outcome = InvoiceSaveResult::Saved;
    return s.result;
}

} // namespace vt::invoices
