#include "client/ledger/VoucherStore.h"

#include "client/core/GridLines.h"
#include "client/core/LoginSession.h"
#include "client/core/Numbering.h"
#include "client/ledger/LedgerRecords.h"

#include <QHash>
#include <algorithm>


namespace vt::ledger {

namespace {

// A column write that keeps the refusal's text for the caller.
bool voucherSet(core::Record &rec, int column, const QString &value, db::DbError &error)
{
    QString why;
    rec.DataError = [&why](const QString &, const QString &message) { why = message; };
    const bool ok = rec.setValue(column, value);
    rec.DataError = nullptr;
    if (!ok)
        error = {QStringLiteral("22000"), why.isEmpty() ? rec.table().columns[size_t(column)].caption : why};
    return ok;
}

// A window line as stored: its account and amount on its side, the other
// side empty. The voucher's number is set when the header has one.
bool voucherLineRecord(F_PZMX &rec, const VoucherLine &line, db::DbError &error)
{
    const bool debit = !line.debit.isZero();
    const QString amountDebit = line.debit.round(2, RoundingMode::HalfAwayFromZero).toString(2);
    const QString amountCredit = line.credit.round(2, RoundingMode::HalfAwayFromZero).toString(2);
    rec.dr = core::Record::ModeDefaults;
    rec.setValue(F_PZMX::BHCol, line.bh);
    rec.dr = core::Record::ModeNormal;
    return voucherSet(rec, F_PZMX::ZYCol, line.zy, error) && voucherSet(rec, F_PZMX::KHDMCol, line.khdm, error)
        && voucherSet(rec, F_PZMX::KHMCCol, line.khmc, error)
        && voucherSet(rec, F_PZMX::JFKMDMCol, debit ? line.kmdm : QString(), error)
        && voucherSet(rec, F_PZMX::JFKMMCCol, debit ? line.kmmc : QString(), error)
        && voucherSet(rec, F_PZMX::JFJECol, debit ? amountDebit : QStringLiteral("0.00"), error)
        && voucherSet(rec, F_PZMX::DFKMDMCol, debit ? QString() : line.kmdm, error)
        && voucherSet(rec, F_PZMX::DFKMMCCol, debit ? QString() : line.kmmc, error)
        && voucherSet(rec, F_PZMX::DFJECol, debit ? QStringLiteral("0.00") : amountCredit, error)
        && voucherSet(rec, F_PZMX::ZTCol, line.voided ? QStringLiteral("1") : QStringLiteral("0"), error);
}

Decimal lineAmount(const F_PZMX &line, int column)
{
    return Decimal::parse(line.value(column).trimmed()).value_or(Decimal(0));
}

// A line as a refusal names it: summary, account and amount, as the grid
// shows them.
QString voucherLineName(const F_PZMX &line)
{
    const bool debit = !lineAmount(line, F_PZMX::JFJECol).isZero();
    const int amount = debit ? F_PZMX::JFJECol : F_PZMX::DFJECol;
    QStringList parts{line.ZY().trimmed(), (debit ? line.JFKMDM() : line.DFKMDM()).trimmed(),
                      (debit ? QStringLiteral("借 ") : QStringLiteral("贷 ")) + lineAmount(line, amount).toString(2)};
    parts.removeAll(QString());
    return QStringLiteral("凭证明细“%1”").arg(parts.join(u' '));
}

// Whether two copies of a line carry the same amounts (and both count).
bool sameLineAmounts(const F_PZMX &a, const F_PZMX &b)
{
    return lineAmount(a, F_PZMX::JFJECol) == lineAmount(b, F_PZMX::JFJECol)
        && lineAmount(a, F_PZMX::DFJECol) == lineAmount(b, F_PZMX::DFJECol) && a.ZT().trimmed() == b.ZT().trimmed();
}

// Lines by their number (a new line, without one, is not among them).
QHash<QString, const F_PZMX *> linesByNumber(const std::vector<F_PZMX> &lines)
{
    QHash<QString, const F_PZMX *> out;
    for (const F_PZMX &l : lines)
        if (!l.BH().trimmed().isEmpty())
            out.insert(l.BH().trimmed(), &l);
    return out;
}

const QString kReload = QStringLiteral("本次保存未写入，请重新载入后再修改。");

// One save of a voucher as its steps hand it on.
struct VoucherSave {
    F_PZ pz; // the header as written; the caller's copy changes after the commit only
    const F_PZ *loadedHeader = nullptr;
    bool isNew = false;
    Decimal debit, credit;      // the sums of the window's lines
    std::vector<F_PZMX> lines;  // the window's lines, those loaded under their number
    std::vector<F_PZMX> loaded; // the lines as the window read them
    QStringList periods;        // the months the save puts lines into or takes them from
    db::DbError error;
    bool numberFailed = false;
    bool linesChanged = false; // the save adds, changes or removes a line

    bool fail(const db::DbError &why)
    {
        error = why;
        return false;
    }
    bool refuse(const QString &code, const QString &message) { return fail({code, message}); }
    bool failWithDb() { return fail(core::Db().lastError()); }
};

bool checkConnected(VoucherSave &s)
{
    if (core::IsConnected())
        return true;
    return s.refuse(QStringLiteral("08003"), QStringLiteral("数据库连接未打开"));
}

// The totals are the exact sums of the live lines, and they balance.
bool checkBalanced(VoucherSave &s, const std::vector<VoucherLine> &lines)
{
    for (const VoucherLine &l : lines) {
        if (l.voided)
            continue;
        s.debit += l.debit.round(2, RoundingMode::HalfAwayFromZero);
        s.credit += l.credit.round(2, RoundingMode::HalfAwayFromZero);
    }
    if (s.debit == s.credit)
        return true;
    return s.refuse(QStringLiteral("22000"), QStringLiteral("借贷金额不平衡，不能保存！"));
}

// The window's lines as records against those it loaded: a line of a new
// voucher is new whatever it carries; one under a number the window did
// not load names no line of this voucher.
bool gatherLines(VoucherSave &s, const std::vector<VoucherLine> &lines, const core::RecordCollection<F_PZMX> &loadedLines)
{
    if (!s.isNew)
        s.loaded.assign(loadedLines.begin(), loadedLines.end());
    const auto loaded = linesByNumber(s.loaded);
    for (VoucherLine l : lines) {
        if (s.isNew)
            l.bh.clear();
        if (!l.bh.isEmpty() && !loaded.contains(l.bh.trimmed()))
            return s.refuse(QStringLiteral("02000"), QStringLiteral("凭证明细“%1”已经不存在！").arg(l.bh));
        F_PZMX rec;
        if (!voucherLineRecord(rec, l, s.error))
            return false;
        s.lines.push_back(rec);
    }
    return true;
}

// The stored voucher, locked against a save or state change from another
// desk; gone, audited or voided meanwhile, it is not saved back.
bool lockVoucher(VoucherSave &s)
{
    s.periods = QStringList{s.pz.KJQ()};
    if (s.isNew)
        return true;
    auto rs = core::Db().query(QStringLiteral("SELECT kjq, sh, zt FROM f_pz WHERE pzbh = ? FOR UPDATE"), {s.pz.PZBH()});
    if (!rs)
        return s.failWithDb();
    if (rs->recordCount() == 0)
        return s.refuse(QStringLiteral("02000"), QStringLiteral("该凭证已经不存在！"));
    rs->moveFirst();
    if (rs->text(QStringLiteral("sh")).trimmed() == QLatin1String("1"))
        return s.refuse(QStringLiteral("40001"), QStringLiteral("该凭证已经审核，不能进行修改"));
    // A void voucher keeps what it held when it was voided.
    if (rs->text(QStringLiteral("zt")).trimmed() == QLatin1String("1")) {
        const bool shownVoid = s.loadedHeader && s.loadedHeader->ZT().trimmed() == QLatin1String("1");
        return s.refuse(QStringLiteral("40001"), shownVoid ? QStringLiteral("该凭证已经作废，不能进行修改")
                                                          : QStringLiteral("该凭证已被其他用户作废，不能进行修改"));
    }
    s.periods << rs->text(QStringLiteral("kjq"));
    return true;
}

// The voucher's month and the one it leaves, held against a closing.
bool checkPeriodsOpen(VoucherSave &s)
{
    for (const QString &p : std::as_const(s.periods)) {
        const QVariant jz = core::Db().scalar(QStringLiteral("SELECT jz FROM f_kjq WHERE kjq = ? FOR SHARE"), {p});
        if (!jz.isValid() && core::Db().lastError().isError())
            return s.failWithDb();
        if (!jz.isValid())
            return s.refuse(QStringLiteral("23503"), QStringLiteral("会计期“%1”不存在！").arg(p));
        if (jz.toInt() == 1)
            return s.refuse(QStringLiteral("P0001"), QStringLiteral("该会计期已经结帐"));
    }
    return true;
}

// Whether the save writes other totals than the window loaded.
bool totalsWritten(const VoucherSave &s)
{
    if (s.isNew)
        return false;
    if (!s.loadedHeader)
        return true;
    const auto debit = Decimal::parse(s.loadedHeader->JFHJ().trimmed());
    const auto credit = Decimal::parse(s.loadedHeader->DFHJ().trimmed());
    return !debit || !credit || *debit != s.debit || *credit != s.credit;
}

// Another desk's lines stand while this save keeps the totals it loaded; a
// save that writes its totals would store them over lines it did not see:
// refused, naming the lines another desk added, removed (and this desk
// kept) or gave another amount since the window loaded them.
bool checkLinesAsStored(VoucherSave &s)
{
    if (!totalsWritten(s))
        return true;
    core::RecordCollection<F_PZMX> now;
    F_PZMX reader;
    if (!reader.GetByVoucher(now, s.pz.PZBH()))
        return s.fail(reader.lastError());
    const std::vector<F_PZMX> stored(now.begin(), now.end());
    const auto loaded = linesByNumber(s.loaded), storedNow = linesByNumber(stored), kept = linesByNumber(s.lines);
    QStringList found;
    for (const F_PZMX &l : stored) {
        const F_PZMX *was = loaded.value(l.BH().trimmed());
        if (!was)
            found << voucherLineName(l) + QStringLiteral("已被其他用户加入本凭证。");
        else if (!sameLineAmounts(l, *was))
            found << voucherLineName(*was) + QStringLiteral("的金额已被其他用户修改。");
    }
    for (const F_PZMX &l : s.loaded)
        if (!storedNow.contains(l.BH().trimmed()) && kept.contains(l.BH().trimmed()))
            found << voucherLineName(l) + QStringLiteral("已被其他用户删除。");
    if (found.isEmpty())
        return true;
    return s.refuse(core::kChangedElsewhere, found.join(u'\n') + u'\n' + kReload);
}

bool writeTotals(VoucherSave &s)
{
    return voucherSet(s.pz, F_PZ::JFHJCol, s.debit.toString(2), s.error)
        && voucherSet(s.pz, F_PZ::DFHJCol, s.credit.toString(2), s.error);
}

// A new voucher's header first, under the number drawn for it: its lines
// belong to it.
bool insertNewHeader(VoucherSave &s)
{
    if (!s.isNew)
        return true;
    QString why;
    const QString number = core::DrawVoucherNo(QStringLiteral("PZH"), QString(), s.pz.KJQ(), why);
    if (number.isEmpty()) {
        s.numberFailed = true;
        s.error = {core::IsConnected() ? core::Db().lastError().code : QString(), why};
        return false;
    }
    // Its creator and modifier: the clerk who saves it.
    const QString saver = core::login().userName;
    if (!voucherSet(s.pz, F_PZ::PZBHCol, number, s.error) || !voucherSet(s.pz, F_PZ::CJRCol, saver, s.error)
        || !voucherSet(s.pz, F_PZ::XGRCol, saver, s.error) || !writeTotals(s))
        return false;
    if (!s.pz.Insert())
        return s.fail(s.pz.lastError());
    return true;
}

// Whether the save adds, changes or removes a line.
bool linesWritten(const VoucherSave &s)
{
    const core::GridLinePlan<F_PZMX> plan = core::PlanGridLines(s.lines, s.loaded);
    return !plan.added.empty() || !plan.writes.empty() || !plan.removed.empty();
}

// The lines by the one line rule (see core::SaveGridLines): an untouched
// line is not written, a changed one writes what changed while it is
// stored as loaded, a removed one goes while it is as loaded, a new one is
// inserted under a number the server gives; another desk's change to a
// line this save writes or removes refuses it, naming the line.
bool writeLines(VoucherSave &s)
{
    for (F_PZMX &l : s.lines)
        if (!voucherSet(l, F_PZMX::PZBHCol, s.pz.PZBH(), s.error))
            return false;
    const std::function<QString(const F_PZMX &)> name = voucherLineName;
    s.linesChanged = linesWritten(s);
    return core::SaveGridLines(s.lines, s.loaded, name, s.error);
}

// A stored voucher's header after its lines, so that a line another desk
// changed is what a refusal names; written against the header loaded, at
// the server's time.
bool updateLoadedHeader(VoucherSave &s)
{
    if (s.isNew)
        return true;
    const QVariant now = core::Db().scalar(QStringLiteral("SELECT to_char(localtimestamp(0), 'YYYY-MM-DD HH24:MI:SS')"));
    if (!now.isValid())
        return s.failWithDb();
    if (!voucherSet(s.pz, F_PZ::XGSJCol, now.toString(), s.error) || !writeTotals(s))
        return false;
    F_PZ old = s.loadedHeader ? *s.loadedHeader : F_PZ();
    if (!s.loadedHeader) {
        old.dr = core::Record::ModeDefaults;
        old.setValue(F_PZ::PZBHCol, s.pz.PZBH());
        old.dr = core::Record::ModeNormal;
    }
    // Nothing changed, header or line: not even the stamps are written.
    if (s.loadedHeader && s.pz.WritesOnlyStamps(&old) && !s.linesChanged)
        return true;
    // Who saves, against the stored row (held locked): the clerk is named
    // even where his window loaded him and another desk saved since. The
    // stamps are no columns another desk's change is checked for.
    if (!voucherSet(s.pz, F_PZ::XGRCol, core::login().userName, s.error))
        return false;
    if (s.loadedHeader) {
        const QVariant storedBy = core::Db().scalar(QStringLiteral("SELECT xgr FROM f_pz WHERE pzbh = ?"), {s.pz.PZBH()});
        if (core::Db().lastError().isError())
            return s.failWithDb();
        if (!voucherSet(old, F_PZ::XGRCol, storedBy.toString(), s.error))
            return false;
    }
    if (!old.ObjToDb(s.pz, s.loadedHeader ? &old : nullptr))
        return s.fail(s.pz.lastError());
    return true;
}

VoucherSaveResult saveResult(const VoucherSave &s, db::DbError &error)
{
    error = s.error;
    return s.numberFailed ? VoucherSaveResult::NumberFailed : VoucherSaveResult::Failed;
}

} // namespace

namespace {

// The typed amount rounded to cents, whatever its size; nullopt for text
// that is no number.
std::optional<Decimal> typedAmount(const QString &text)
{
    QString t = text.trimmed();
    t.remove(QLatin1Char(','));
    if (t.isEmpty())
        return Decimal(0);
    const auto d = Decimal::parse(t);
    if (!d)
        return std::nullopt;
    return d->round(2, RoundingMode::HalfAwayFromZero);
}

// Whether an amount fits every column it feeds: its line's and the month's
// balance columns (opening, debit, credit, closing), as the records declare them.
bool fitsWhatItFeeds(const Decimal &amount)
{
    const core::ColumnDef line = F_PZMX::Columns[F_PZMX::JFJECol];
    if (!amount.fitsColumn(line.length, line.scale))
        return false;
    for (int c : {F_JZMX::QCYECol, F_JZMX::QMYECol, F_JZMX::JFJECol, F_JZMX::DFJECol})
        if (!amount.fitsColumn(F_JZMX::Columns[c].length, F_JZMX::Columns[c].scale))
            return false;
    return true;
}

// Digits before the point the narrowest of those columns holds.
int wholeDigitsFed()
{
    int digits = F_PZMX::Columns[F_PZMX::JFJECol].length - F_PZMX::Columns[F_PZMX::JFJECol].scale;
    for (int c : {F_JZMX::QCYECol, F_JZMX::QMYECol, F_JZMX::JFJECol, F_JZMX::DFJECol})
        digits = std::min(digits, F_JZMX::Columns[c].length - F_JZMX::Columns[c].scale);
    return digits;
}

} // namespace

std::optional<Decimal> ParseVoucherAmount(const QString &text)
{
    const auto r = typedAmount(text);
    if (!r || !fitsWhatItFeeds(*r))
        return std::nullopt;
    return r;
}

QString VoucherAmountRefusal(const QString &text, const QString &field)
{
    const auto r = typedAmount(text);
    if (!r)
        return QStringLiteral("%1“%2”不是正确的金额！").arg(field, text.trimmed());
    if (!fitsWhatItFeeds(*r))
        return QStringLiteral("%1超出科目余额可以保存的范围（整数最多%2位）！").arg(field).arg(wholeDigitsFed());
    return QString();
}

QString FormatVoucherTotal(const Decimal &amount)
{
    const QString plain = amount.round(2, RoundingMode::HalfAwayFromZero).toString(2);
    const bool negative = plain.startsWith(QLatin1Char('-'));
    QString digits = negative ? plain.mid(1) : plain;
    const int point = int(digits.indexOf(QLatin1Char('.')));
    QString whole = digits.left(point);
    for (int i = int(whole.size()) - 3; i > 0; i -= 3)
        whole.insert(i, QLatin1Char(','));
    return (negative ? QStringLiteral("-") : QString()) + whole + digits.mid(point);
}

VoucherSaveResult SaveVoucher(F_PZ &header, const std::vector<VoucherLine> &lines, const F_PZ *loadedHeader,
                              const core::RecordCollection<F_PZMX> &loadedLines, db::DbError &error)
{
    error = {};
    VoucherSave s;
    s.pz = header;
    s.loadedHeader = loadedHeader;
    s.isNew = header.PZBH().trimmed().isEmpty();
    if (!checkConnected(s) || !checkBalanced(s, lines) || !gatherLines(s, lines, loadedLines))
        return saveResult(s, error);
    db::Transaction tx(core::Db());
    if (!tx.started()) {
        s.failWithDb();
        return saveResult(s, error);
    }
    // Voucher, then months, then its lines in grid order: the order every
    // writer of a voucher takes.
    if (!lockVoucher(s) || !checkPeriodsOpen(s) || !checkLinesAsStored(s) || !insertNewHeader(s) || !writeLines(s)
        || !updateLoadedHeader(s))
        return saveResult(s, error);
    if (!tx.commit()) {
        s.failWithDb();
        // Whether it stands is asked later: the window keeps what it may
        // have stored (the drawn number) to show it then.
        if (core::Db().lastError().outcomeUnknown())
            header = s.pz;
        return saveResult(s, error);
    }
    header = s.pz;
    return VoucherSaveResult::Saved;
}

} // namespace vt::ledger
