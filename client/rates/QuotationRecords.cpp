/*
 * Loads and saves air quotations: the header, its priced lines (one per rate) and its other
 * charges. AddRatesToQuotation turns chosen rates into lines: it parses the typed ratio and
 * correction, locks the header, prices the weight breaks through ComputeQuotedPrice and saves
 * against the lines stored. SaveOtherCharges and DeleteOtherCharge change a charge list and keep
 * the header's QTFY text in step within the same transaction. An empty quotation number stands for
 * the default charge list, which has no header and no such text. Callers must tell a refusal (a
 * message) from a failure (an error).
 */
#include "client/rates/QuotationRecords.h"

#include "client/core/DbRoutines.h"
#include "client/core/DocumentLines.h"
#include "client/core/GridLines.h"
#include "client/core/LoginSession.h"
#include "client/core/LookupRoutines.h"
#include "client/core/Rights.h"
#include "client/rates/QuotationWork.h"

#include <QSet>

namespace vt::rates {

VT_REGISTER_RECORD_TABLE(clsE_BJD)
VT_REGISTER_RECORD_TABLE(E_BJMX)
VT_REGISTER_RECORD_TABLE(E_QTFY)
VT_REGISTER_RECORD_TABLE(E_QTFYBJ)
// A line saved, added or removed moves its document's lines version.
VT_REGISTER_DOCUMENT_LINES(QuotationPrices, &clsE_BJD::Table, &E_BJMX::Table, "bjbh", "bh", nullptr, "报价明细")
VT_REGISTER_DOCUMENT_LINES(QuotationOtherFees, &clsE_BJD::Table, &E_QTFYBJ::Table, "bjbh", "id", "l.fydm", "其它费用")

namespace {

const QString kQuoteNoConnection = QStringLiteral("数据库连接未打开");

// 08003 is the SQLSTATE for a connection that does not exist, so a closed connection reaches
// callers in the same form as an error from the database.
db::DbError quoteNoConnection() { return {QStringLiteral("08003"), kQuoteNoConnection}; }

// An empty text as '' rather than NULL: the columns hold no NULLs.
QString notNull(const QString &v) { return v.isNull() ? QStringLiteral("") : v; }

QString serverNow() { return core::ServerNowText(); }

} // namespace

// ---- clsE_BJD

const core::TableDef &clsE_BJD::Table()
{
    // Built on the first call and shared by the records of this class, whose constructor hands it
    // to Record.
    static const core::TableDef def("E_BJD", Columns);
    return def;
}

clsE_BJD::clsE_BJD() : Record(Table()) {}

bool clsE_BJD::FindRecord(const QString &FindDataID)
{
    // Cleared first because callers tell "no such header" from a failed read only by lastError()
    // after a false return.
    clearError();
    if (FindDataID.trimmed().isEmpty())
        return false;
    core::RecordCollection<clsE_BJD> coll;
    if (!loadInto(coll, selectWhere({{BJBHCol, FindDataID.trimmed()}})))
        return false;
    if (coll.isEmpty())
        return false;
    *this = coll[0];
    return true;
}

bool clsE_BJD::NewSave()
{
    // Checked before the number and the server's time, so a closed connection is reported as such
    // and not as a failed query.
    if (!core::IsConnected()) {
        setError(quoteNoConnection().code, kQuoteNoConnection);
        return false;
    }
    if (BJBH().trimmed().isEmpty()) {
        // 23502 is the SQLSTATE of a not-null violation: the missing key is refused here in words
        // the user understands, without a trip to the database.
        setError(QStringLiteral("23502"), QStringLiteral("报价编号为空，不能保存！"));
        return false;
    }
    const QString now = serverNow();
    if (now.isEmpty())
        return failWithDbError();
    // The insert works on a copy. If it fails, only the error is carried back and the values held
    // here stay as the user left them; on success the copy, with its flags, time and creator,
    // replaces this object.
    clsE_BJD row = *this;
    row.dr = ModeDefaults;
    // The three flags are forced to 0 whatever the object held, so a header filled from another
    // quotation cannot start out voided, confirmed or audited.
    row.setValue(SCCol, QStringLiteral("0"));
    row.setValue(KHQRCol, QStringLiteral("0"));
    row.setValue(SHCol, QStringLiteral("0"));
    row.setValue(CJSJCol, now);
    row.setValue(CJRYCol, core::login().userName);
    row.dr = ModeNormal;
    if (!row.Insert()) {
        setError(row.lastError().code, row.lastError().message);
        return false;
    }
    *this = row;
    clearError();
    return true;
}

bool clsE_BJD::ModifySave()
{
    if (!core::IsConnected()) {
        setError(quoteNoConnection().code, kQuoteNoConnection);
        return false;
    }
    // A header as loaded writes what this desk changed of the columns below,
    // and only while the row still holds what it loaded; its flags are set
    // by their own commands, never by this save.
    if (isLoadedRow())
        return saveColumns({KHDMCol, KHMCCol, KSYCol, JSYCol, BZCol, ConsignCodeCol, QTFYCol});
    // A header that was not loaded has no earlier values to compare with, so all seven columns are
    // written by number alone, over whatever the row holds now.
    int affected = 0;
    if (!UpdateWhere({{QStringLiteral("KHDM"), notNull(KHDM())},
                      {QStringLiteral("KHMC"), notNull(KHMC())},
                      {QStringLiteral("KSY"), notNull(KSY())},
                      {QStringLiteral("JSY"), notNull(JSY())},
                      {QStringLiteral("BZ"), notNull(BZ())},
                      {QStringLiteral("ConsignCode"), notNull(ConsignCode())},
                      {QStringLiteral("QTFY"), notNull(QTFY())}},
                     {{QStringLiteral("BJBH"), BJBH().trimmed()}}, &affected))
        return false;
    // The update itself succeeds when no row has this number; only the count shows that the header
    // is gone.
    if (affected == 0) {
        setError(QStringLiteral("02000"), QStringLiteral("报价单“%1”已经不存在！").arg(BJBH()));
        return false;
    }
    clearError();
    return true;
}

// ---- E_BJMX

const core::TableDef &E_BJMX::Table()
{
    static const core::TableDef def("E_BJMX", Columns);
    return def;
}

E_BJMX::E_BJMX() : Record(Table()) {}

// Columns are found by the break's stem name, so the order of the breaks need not match the Column
// enum. brk must be a valid index into kWeightBreaks.
int E_BJMX::priceColumn(int brk) { return Table().indexOf(QLatin1String(kWeightBreaks[size_t(brk)].stem)); }
int E_BJMX::currencyColumn(int brk)
{
    // A currency column bears its price column's name with BB added, as C100 and C100BB; a new
    // break needs both columns under that pattern.
    return Table().indexOf(QLatin1String(kWeightBreaks[size_t(brk)].stem) + QStringLiteral("BB"));
}

// Must run inside the caller's transaction, or the locks end with the query. The query locks all
// lines of the quotation, not only the wanted ones; the choice by rate number is made afterwards
// in memory. On a failure lines is left empty.
bool E_BJMX::LockRateLines(const QString &bjbh, const QStringList &rateNumbers, std::vector<E_BJMX> &lines)
{
    lines.clear();
    core::RecordCollection<E_BJMX> all;
    core::SqlStatement st = selectWhere({{BJBHCol, bjbh.trimmed()}});
    // The fixed order makes two desks working on the same quotation take the row locks in the same
    // sequence, so neither waits for a line the other holds while holding one the other needs.
    st.text += QStringLiteral(" ORDER BY BH FOR UPDATE");
    if (!loadInto(all, st))
        return false;
    QSet<QString> wanted;
    // Rate numbers are compared trimmed and without regard to case, the same rule
    // AddRatesToQuotation uses to drop repeats. The two must stay alike, or a stored line would be
    // missed and its rate inserted again.
    for (const QString &bh : rateNumbers)
        wanted.insert(bh.trimmed().toCaseFolded());
    for (const E_BJMX &line : all)
        if (wanted.contains(line.BH().trimmed().toCaseFolded()))
            lines.push_back(line);
    clearError();
    return true;
}

// Ratio is a percentage, not a fraction. An authorised price of 12.3456 at 110 with a correction
// of 0.5 gives 13.58016 + 0.5 = 14.08016, quoted as 14.08. Halves go away from zero: 10.05 at 50
// gives 5.025, quoted as 5.03.
Decimal ComputeQuotedPrice(const Decimal &authorised, const Decimal &ratio, const Decimal &correction)
{
    // The zero test comes after the rounding and before the correction: a break without a rate
    // quotes 0 even when a correction of 5 is given, instead of turning into a price of 5.
    const Decimal a = authorised.round(4, RoundingMode::HalfEven);
    if (a.isZero())
        return Decimal::fromMantissa(0, 4);
    const Decimal scaled = *(a * ratio).divide(Decimal(100), 12, RoundingMode::HalfEven);
    // A quoted price is money: kept to cents as the editor writes it ("0.00").
    return (scaled + correction).round(2, RoundingMode::HalfAwayFromZero);
}

std::optional<Decimal> ParseQuoteRatio(const QString &text)
{
    // An empty box is the grade's whole authorised price, never 1 %.
    if (text.trimmed().isEmpty())
        return Decimal(100);
    auto d = Decimal::parse(text.trimmed());
    if (!d)
        return std::nullopt;
    // Four decimals of a percentage are kept, a tie going to the even digit: 12.34565 becomes
    // 12.3456 and 12.34575 becomes 12.3458. The range is tested on the rounded value, since that
    // is the one used.
    const Decimal r = d->round(4, RoundingMode::HalfEven);
    if (!r.fitsColumn(12, 4))
        return std::nullopt;
    return r;
}

std::optional<Decimal> ParseQuoteCorrection(const QString &text)
{
    if (text.trimmed().isEmpty())
        return Decimal(0);
    // Text that does not parse comes back as nullopt, which AddRatesToQuotation turns into a
    // refusal before it reads anything.
    return ParseRateAmount(text);
}

bool ReadQuoteRatio(const QString &customerGrade, QString &ratioText, QString &correctionText, db::DbError &error)
{
    error = {};
    // The defaults are set before anything can fail, so both boxes hold usable text on every
    // return, a failed one included.
    ratioText = QStringLiteral("100");
    correctionText = QStringLiteral("0");
    if (!core::IsConnected()) {
        error = quoteNoConnection();
        return false;
    }
    // A row of a grade that is no longer a code is no grade's: the ratio
    // window shows it nowhere.
    auto rs = core::Db().query(QStringLiteral("SELECT b.bjbl, b.bjxzz FROM e_bjlr b WHERE b.khdj = ? AND EXISTS "
                                              "(SELECT 1 FROM inf_standardcodedetail c WHERE c.codetype = 'KHDJ' "
                                              "AND c.codevalue = b.khdj) LIMIT 1"),
                               {customerGrade.trimmed()});
    if (!rs) {
        error = core::Db().lastError();
        return false;
    }
    if (rs->recordCount() == 0)
        return true;
    rs->moveFirst();
    // An empty or unreadable value gives an empty text here, and the tests below then keep the
    // default. Ratio and correction fall back separately: a row with only a ratio still gets a
    // correction of 0.
    const auto plain = [](const QString &t) {
        auto d = Decimal::parse(t);
        return d ? d->normalized().toString() : QString();
    };
    const QString ratio = plain(rs->text(QStringLiteral("bjbl")));
    const QString correction = plain(rs->text(QStringLiteral("bjxzz")));
    if (!ratio.isEmpty())
        ratioText = ratio;
    if (!correction.isEmpty())
        correctionText = correction;
    return true;
}

// False comes in two kinds: why filled for a refusal the user can act on, error filled for a read
// that failed. Outside a transaction nothing is locked, and the answer holds only for the moment
// it was read.
bool CheckQuotationWritable(const QString &bjbh, QString &why, db::DbError &error, bool shownLive)
{
    why.clear();
    error = {};
    if (bjbh.trimmed().isEmpty()) {
        why = QStringLiteral("请先保存报价单后再配置价格明细！");
        return false;
    }
    // Inside a transaction the header stays locked until it ends: the check
    // holds for the writes that follow.
    if (core::Db().inTransaction()
        && !core::Db().scalar(QStringLiteral("SELECT 1 FROM e_bjd WHERE bjbh = ? FOR UPDATE"), {bjbh.trimmed()}).isValid()
        && core::Db().lastError().isError()) {
        // Only a failed query ends here. A missing row also yields no value but sets no error; it
        // falls through to FindRecord below, which finds the right words for it.
        error = core::Db().lastError();
        return false;
    }
    // Read after the lock is taken, so inside a transaction the SC tested here cannot be changed
    // by another desk before the caller's writes are done.
    clsE_BJD head;
    if (!head.FindRecord(bjbh)) {
        if (head.lastError().isError())
            error = head.lastError();
        else if (shownLive)
            why = QStringLiteral("报价单“%1”已被其他用户删除，本次保存未写入。").arg(bjbh.trimmed());
        else
            why = QStringLiteral("报价单“%1”不存在！").arg(bjbh.trimmed());
        return false;
    }
    // SC is the only flag that stops a write here; KHQR and SH are not looked at.
    if (head.SC() == QLatin1String("1")) {
        why = shownLive ? QStringLiteral("报价单“%1”已被其他用户作废，本次保存未写入。").arg(bjbh.trimmed())
                        : QStringLiteral("报价单“%1”已作废，不能修改！").arg(bjbh.trimmed());
        return false;
    }
    return true;
}

namespace {

// The line of one rate priced by ratio (percent) and correction: the
// columns of the quotation's own start at their defaults. False with why
// when a price does not fit.
bool priceRateLine(const QString &bjbh, const clsE_DJ &rate, const Decimal &ratio, const Decimal &correction,
                   E_BJMX &line, QString &why)
{
    // The line stores the ratio as a fraction. The ratio was rounded to four decimals when parsed,
    // so six decimals hold it exactly: 85 is kept as 0.85 and 33.3333 as 0.333333.
    const Decimal fraction = *ratio.divide(Decimal(100), 6, RoundingMode::HalfEven);
    line.dr = core::Record::ModeDefaults;
    line.setValue(E_BJMX::BJBHCol, bjbh.trimmed());
    line.setValue(E_BJMX::BHCol, rate.BH().trimmed());
    line.setValue(E_BJMX::BJBLCol, fraction.toString());
    line.setValue(E_BJMX::BJXZZCol, correction.toString());
    for (int b = 0; b < int(kWeightBreaks.size()); ++b) {
        const Decimal authorised =
            rate.decimalValue(clsE_DJ::authorisedColumn(b)).value_or(Decimal::fromMantissa(0, 4));
        // Priced from the percentage as typed, not from the fraction stored above, because
        // ComputeQuotedPrice divides by 100 itself; passing the fraction would quote a hundredth
        // of the price.
        const Decimal price = ComputeQuotedPrice(authorised, ratio, correction);
        if (!price.fitsColumn(18, 4)) {
            why = QStringLiteral("运价“%1”的报价超出范围，未添加！").arg(rate.BH().trimmed());
            return false;
        }
        line.setValue(E_BJMX::priceColumn(b), price.toString());
        // The currency is taken over from the rate also for a break that quotes 0.
        line.setValue(E_BJMX::currencyColumn(b), rate.value(clsE_DJ::currencyColumn(b)).trimmed());
    }
    line.dr = core::Record::ModeNormal;
    return true;
}

} // namespace

QuoteAddOutcome AddRatesToQuotation(const QString &bjbh, const QStringList &rateNumbers, const QString &ratioText,
                                    const QString &correctionText)
{
    QuoteAddOutcome out;
    // Check: the boxes, the connection and the right, before anything is read.
    const auto ratio = ParseQuoteRatio(ratioText);
    if (!ratio) {
        out.message = QStringLiteral("报价比例必须是数字！");
        return out;
    }
    const auto correction = ParseQuoteCorrection(correctionText);
    if (!correction) {
        out.message = QStringLiteral("修正值必须是数字！");
        return out;
    }
    if (!core::IsConnected()) {
        out.error = quoteNoConnection();
        return out;
    }
    // The routine checks the right itself, not only the window that calls it.
    if (const WorkOutcome right = CheckQuotationRight(bjbh, QStringLiteral("N")); !right.ok) {
        out.message = right.message;
        out.error = right.error;
        return out;
    }
    db::Transaction tx(core::Db());
    if (!tx.started()) {
        out.error = core::Db().lastError();
        return out;
    }
    // Lock: the header, so that it cannot be voided meanwhile.
    if (!core::Db().scalar(QStringLiteral("SELECT 1 FROM e_bjd WHERE bjbh = ? FOR UPDATE"), {bjbh.trimmed()}).isValid()
        && core::Db().lastError().isError()) {
        out.error = core::Db().lastError();
        return out;
    }
    // The header is locked already, so the check's own lock does not wait; it tells a missing or
    // voided quotation apart from a failure.
    if (!CheckQuotationWritable(bjbh, out.message, out.error))
        return out;
    // Gather: each live rate's line priced anew, each rate once; a rate
    // deleted or withdrawn since the list was shown is no rate to quote.
    QStringList numbers;
    // Keeps the case-folded numbers already handled: " ab1 " and "AB1" are one rate, and the first
    // spelling is the one looked up.
    QSet<QString> seen;
    std::vector<E_BJMX> lines;
    for (const QString &number : rateNumbers) {
        const QString bh = number.trimmed();
        if (bh.isEmpty() || seen.contains(bh.toCaseFolded()))
            continue;
        seen.insert(bh.toCaseFolded());
        // Noted before the rate is looked up, so a rate that is gone is still among the numbers
        // locked below. Its stored line is then present in stored but absent from lines, and that
        // difference is what gets it removed.
        numbers << bh;
        clsE_DJ rate;
        if (!rate.FindRecord(bh) || rate.YX() != QLatin1String("1")) {
            if (rate.lastError().isError()) {
                out.error = rate.lastError();
                return out;
            }
            out.missing << bh;
            continue;
        }
        E_BJMX line;
        // One price out of range gives up the whole request, not just this rate; nothing has been
        // written at this point.
        if (!priceRateLine(bjbh, rate, *ratio, *correction, line, out.message))
            return out;
        lines.push_back(line);
    }
    // Write: against the quotation's lines of these rates as stored now,
    // locked (the picker loaded none): a line is priced over in place, a
    // new one inserted, the line of a rate gone removed.
    std::vector<E_BJMX> stored;
    E_BJMX reader;
    // Example: rates A, B and C are asked for, C is withdrawn, and the quotation holds A, C and D.
    // Then lines is A and B, stored is A and C: A is priced over, B inserted, C removed. D is in
    // neither list and stays untouched.
    if (!reader.LockRateLines(bjbh, numbers, stored)) {
        out.error = reader.lastError();
        return out;
    }
    const std::function<QString(const E_BJMX &)> name = [](const E_BJMX &line) {
        return QStringLiteral("运价“%1”").arg(line.BH().trimmed());
    };
    if (!core::SaveGridLines(lines, stored, name, out.error))
        return out;
    if (!tx.commit()) {
        out.error = core::Db().lastError();
        return out;
    }
    // Tell: how many went in.
    out.added = int(lines.size());
    out.ok = true;
    return out;
}

// ---- other charges

const core::TableDef &E_QTFY::Table()
{
    static const core::TableDef def("E_QTFY", Columns);
    return def;
}

E_QTFY::E_QTFY() : Record(Table()) {}

const core::TableDef &E_QTFYBJ::Table()
{
    static const core::TableDef def("E_QTFYBJ", Columns);
    return def;
}

E_QTFYBJ::E_QTFYBJ() : Record(Table()) {}

bool LoadOtherCharges(const QString &bjbh, std::vector<OtherCharge> &rows, db::DbError &error)
{
    rows.clear();
    error = {};
    if (!core::IsConnected()) {
        error = quoteNoConnection();
        return false;
    }
    // One routine serves both tables: the default list has no quotation column, so it is read
    // without a condition and without a parameter.
    const bool defaults = bjbh.trimmed().isEmpty();
    // The left join keeps a charge whose fee type has no entry, with an empty name. Ordering by id
    // after the fee type fixes the order of equal types, so an unchanged list yields the same
    // summary text each time.
    const QString sql =
        QStringLiteral("SELECT q.id, q.fydm, coalesce(t.cname, '') AS feename, q.fyje, q.fybb, q.bz FROM %1 q "
                       "LEFT JOIN info_expensetype t ON t.expensetypeid = q.fydm ")
            .arg(defaults ? QStringLiteral("e_qtfy") : QStringLiteral("e_qtfybj"))
        + (defaults ? QString() : QStringLiteral("WHERE q.bjbh = ? ")) + QStringLiteral("ORDER BY q.fydm, q.id");
    auto rs = core::Db().query(sql, defaults ? QVariantList{} : QVariantList{bjbh.trimmed()});
    if (!rs) {
        error = core::Db().lastError();
        return false;
    }
    for (rs->moveFirst(); !rs->eof(); rs->moveNext()) {
        OtherCharge c;
        c.id = rs->text(QStringLiteral("id"));
        c.code = rs->text(QStringLiteral("fydm")).trimmed();
        c.feeName = rs->text(QStringLiteral("feename")).trimmed();
        c.amount = rs->text(QStringLiteral("fyje"));
        c.currency = rs->text(QStringLiteral("fybb")).trimmed();
        c.remark = rs->text(QStringLiteral("bz"));
        rows.push_back(c);
    }
    return true;
}

QString OtherChargesSummary(const std::vector<OtherCharge> &rows)
{
    // Stays a null string when no row has a name, so callers must turn it into '' before storing
    // it.
    QString s;
    for (const OtherCharge &c : rows) {
        if (c.feeName.trimmed().isEmpty())
            continue;
        // An empty or unreadable amount counts as 0. Two rows, THC 50 CNY and DOC 12.5 USD, give
        // "THC:50.00CNY" and "DOC:12.50USD", each followed by a TAB, the last one too.
        const Decimal amount = Decimal::parse(c.amount.trimmed()).value_or(Decimal(0));
        s += c.feeName.trimmed() + QLatin1Char(':') + amount.toString(2) + c.currency.trimmed() + QLatin1Char('\t');
    }
    return s;
}

namespace {

// One charge as a row of the list's table (E_QTFY or E_QTFYBJ): id as
// stored ("" for a new row), bjbh only where the table has it.
template <class T>
bool chargeRecord(T &r, const QString &bjbh, const QString &id, const QString &code, const QString &amount,
                  const QString &currency, const QString &remark)
{
    // A new row is left without an id because the column is an identity, numbered by the database.
    if (!id.trimmed().isEmpty()) {
        r.dr = core::Record::ModeDefaults;
        r.setValue(T::IDCol, id.trimmed());
        r.dr = core::Record::ModeNormal;
    }
    core::Record::ColumnValues v = {{QStringLiteral("FYDM"), code},
                                    {QStringLiteral("FYJE"), amount},
                                    {QStringLiteral("FYBB"), currency},
                                    {QStringLiteral("BZ"), notNull(remark)}};
    // E_QTFY has no BJBH column, so it is looked up by name; this lets one template fill both
    // record types.
    if (r.table().indexOf(QStringLiteral("BJBH")) >= 0)
        v.insert(v.begin(), {QStringLiteral("BJBH"), bjbh.trimmed()});
    return r.setValues(v);
}

// A charge as the window loaded it: what was stored, unchecked.
template <class T>
void loadedCharge(T &r, const QString &bjbh, const OtherCharge &c)
{
    r.dr = core::Record::ModeDefaults;
    r.setValue(T::IDCol, c.id.trimmed());
    if (r.table().indexOf(QStringLiteral("BJBH")) >= 0)
        r.setValue(QStringLiteral("BJBH"), bjbh.trimmed());
    r.setValue(T::FYDMCol, c.code);
    r.setValue(T::FYJECol, c.amount);
    r.setValue(T::FYBBCol, c.currency);
    r.setValue(T::BZCol, notNull(c.remark));
    r.dr = core::Record::ModeNormal;
}

// Compares the checked rows with the list as loaded and saves the difference. wrote is meaningful
// only when the save succeeds: it tells the caller whether the header's summary needs rebuilding.
template <class T>
bool saveChargeLines(const QString &bjbh, const std::vector<OtherCharge> &rows, const std::vector<OtherCharge> &loaded,
                     db::DbError &error, bool &wrote)
{
    wrote = false;
    std::vector<T> lines(rows.size()), was(loaded.size());
    for (size_t i = 0; i < rows.size(); ++i) {
        const OtherCharge &c = rows[i];
        if (!chargeRecord(lines[i], bjbh, c.id, c.code, c.amount, c.currency, c.remark)) {
            error = lines[i].lastError();
            return false;
        }
    }
    for (size_t i = 0; i < loaded.size(); ++i)
        loadedCharge(was[i], bjbh, loaded[i]);
    // Names for the error texts, by fee type code. Both lists are needed: a charge the user
    // removed is only in loaded, a new one only in rows.
    QHash<QString, QString> names;
    for (const auto *list : {&rows, &loaded})
        for (const OtherCharge &c : *list)
            names.insert(c.code.trimmed().toUpper(), c.feeName.trimmed());
    const std::function<QString(const T &)> name = [&names](const T &r) {
        return QStringLiteral("费用“%1”").arg(names.value(r.value(T::FYDMCol).trimmed().toUpper()));
    };
    // Planned here only to learn whether there is anything to add, change or remove; the save
    // below does the writing.
    const core::GridLinePlan<T> plan = core::PlanGridLines(lines, was);
    wrote = !plan.added.empty() || !plan.writes.empty() || !plan.removed.empty();
    return core::SaveGridLines(lines, was, name, error);
}

} // namespace

ChargesSaveOutcome SaveOtherCharges(const QString &bjbh, const std::vector<OtherCharge> &rows,
                                    const std::vector<OtherCharge> &loaded, bool shownLive)
{
    ChargesSaveOutcome out;
    const bool defaults = bjbh.trimmed().isEmpty();
    if (!core::IsConnected()) {
        out.error = quoteNoConnection();
        return out;
    }
    // Every row is checked before anything is written.
    std::vector<OtherCharge> checked;
    for (const OtherCharge &c : rows) {
        if (c.feeName.trimmed().isEmpty())
            continue;
        // No value means the lookup failed; an empty value means there is no fee type of that
        // name. The first is reported as an error, the second as a refusal.
        const auto id = core::TryLookupValue(QStringLiteral("info_expensetype"), QStringLiteral("cname"),
                                             QStringLiteral("expensetypeid"), c.feeName.trimmed());
        if (!id) {
            out.error = core::Db().lastError();
            return out;
        }
        if (id->isEmpty()) {
            out.message = QStringLiteral("费用名称“%1”不存在，请从列表中选择！").arg(c.feeName.trimmed());
            return out;
        }
        Decimal amount(0);
        if (!c.amount.trimmed().isEmpty()) {
            const auto d = Decimal::parse(c.amount.trimmed());
            // The amount must fit two decimals without loss: 12.5 is taken as 12.50, 12.345 is
            // refused rather than rounded. This test also guarantees that the rescaled value used
            // further down exists.
            if (!d || d->rescaled(2) == std::nullopt || !d->fitsColumn(18, 2)) {
                out.message = QStringLiteral("“%1”的费用金额“%2”不是两位小数以内的金额！")
                                  .arg(c.feeName.trimmed(), c.amount.trimmed());
                return out;
            }
            // Charged as quoted: below zero it would be a credit nobody typed as one.
            if (d->sign() < 0) {
                out.message = QStringLiteral("“%1”的费用金额不能是负数，请重新输入！").arg(c.feeName.trimmed());
                return out;
            }
            amount = *d->rescaled(2);
        }
        OtherCharge s = c;
        // The code follows the name now shown, not the one loaded, since the user may have picked
        // another fee in the same row.
        s.code = *id;
        s.amount = amount.toString();
        s.currency = c.currency.trimmed();
        checked.push_back(s);
    }
    // Opened only after the lookups and checks, so the header is not kept locked while they run.
    db::Transaction tx(core::Db());
    if (!tx.started()) {
        out.error = core::Db().lastError();
        return out;
    }
    if (!defaults) {
        QString why;
        if (!CheckQuotationWritable(bjbh, why, out.error, shownLive)) {
            out.message = why;
            return out;
        }
    }
    // Charge by charge against the list as loaded: a charge another desk
    // added or changed meanwhile stays.
    bool wrote = false;
    if (!(defaults ? saveChargeLines<E_QTFY>(bjbh, checked, loaded, out.error, wrote)
                   : saveChargeLines<E_QTFYBJ>(bjbh, checked, loaded, out.error, wrote))) {
        // Another desk's change or removal is a refusal, not a failure.
        if (out.error.code == core::kChangedElsewhere || out.error.code == core::kDeletedElsewhere
            || out.error.code == core::kKeyExists) {
            // Moved from error to message so that the window shows a refusal. The transaction is
            // not committed, so charges of this list already written are undone as well.
            out.message = out.error.message;
            out.error = {};
        }
        return out;
    }
    if (!defaults) {
        // Read back instead of taken from the rows saved, because charges another desk added stay
        // in the list and belong in the summary.
        std::vector<OtherCharge> stored;
        if (!LoadOtherCharges(bjbh, stored, out.error))
            return out;
        out.summary = OtherChargesSummary(stored);
        // The header's text follows the list as stored, also when it is now
        // empty; rebuilt only by a save that changed the list.
        clsE_BJD head;
        // The header is read only when the list changed, and written only when its text differs.
        // Trimming both sides drops the closing TAB from the comparison.
        if (wrote && (!head.FindRecord(bjbh) || head.QTFY().trimmed() != out.summary.trimmed())) {
            if (head.lastError().isError()) {
                out.error = head.lastError();
                return out;
            }
            int affected = 0;
            if (!head.UpdateWhere({{QStringLiteral("QTFY"), notNull(out.summary)}},
                                  {{QStringLiteral("BJBH"), bjbh.trimmed()}}, &affected)) {
                out.error = head.lastError();
                return out;
            }
        }
    }
    if (!tx.commit()) {
        out.error = core::Db().lastError();
        return out;
    }
    out.ok = true;
    return out;
}

bool DeleteOtherCharge(const QString &bjbh, const OtherCharge &loaded, db::DbError &error, QString *summary)
{
    error = {};
    // A row never saved has nothing to delete, so this succeeds. Here, and for the default list,
    // the caller's summary text is left as it was.
    if (loaded.id.trimmed().isEmpty())
        return true;
    const auto remove = [&](core::Record &r) {
        if (core::DeleteLoadedLine(r, error))
            return true;
        // Reworded to name the charge, since the delete itself knows only the record.
        error = core::GridLineError(QStringLiteral("费用“%1”").arg(loaded.feeName.trimmed()), error);
        return false;
    };
    // The default list needs no transaction of its own: it is a single delete with no header text
    // to follow it.
    if (bjbh.trimmed().isEmpty()) {
        E_QTFY r;
        loadedCharge(r, bjbh, loaded);
        return remove(r);
    }
    // A quotation's summary follows its list at once, in the delete's
    // transaction: a later 取消 leaves no deleted charge named in it.
    db::Transaction tx(core::Db());
    if (!tx.started()) {
        error = core::Db().lastError();
        return false;
    }
    E_QTFYBJ r;
    loadedCharge(r, bjbh, loaded);
    if (!remove(r))
        return false;
    std::vector<OtherCharge> stored;
    if (!LoadOtherCharges(bjbh, stored, error))
        return false;
    const QString text = OtherChargesSummary(stored);
    clsE_BJD head;
    // Deleting the last charge leaves a null text, which is stored as ''.
    if (!head.UpdateWhere({{QStringLiteral("QTFY"), text.isNull() ? QStringLiteral("") : text}},
                          {{QStringLiteral("BJBH"), bjbh.trimmed()}})) {
        error = head.lastError();
        return false;
    }
    if (!tx.commit()) {
        error = core::Db().lastError();
        return false;
    }
    // Handed out only after the commit, so the caller never shows a summary whose delete was
    // undone.
    if (summary)
        *summary = text;
    return true;
}

} // namespace vt::rates
