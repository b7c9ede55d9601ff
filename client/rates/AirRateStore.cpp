/*
 * Turns the text typed in the rate windows into record values, saves an entry with its
 * destinations, and builds the search condition for rates. FillRateBreaks sets the authorised
 * prices that SaveRateEntry later tests on a new entry. SaveRateEntry then performs removals,
 * inserts and updates in one transaction and hands new numbers back to the rows after the commit.
 * A search starts with BeginRateCondition, which clears the condition, adds further filters, and
 * finishes with EndRateCondition for the dates; text and parameters grow together throughout.
 */
#include "client/rates/AirRateStore.h"
#include "client/rates/RateWindowParts.h"

#include "client/core/LoginSession.h"
#include "client/core/Numbering.h"
#include "platform/db/LikePattern.h"

namespace vt::rates {

namespace {

// A column write that keeps the refusal's text.
bool rateSet(core::Record &rec, int column, const QString &value, QString &why)
{
    QString refusal;
    // The handler refers to a local variable, so it must be removed before this function returns.
    // The record has no handler afterwards.
    rec.DataError = [&refusal](const QString &, const QString &message) { refusal = message; };
    const bool ok = rec.setValue(column, value);
    rec.DataError = nullptr;
    if (!ok)
        why = rec.table().columns[size_t(column)].caption + QLatin1Char(' ') + refusal;
    return ok;
}

QString noNumberText(const QString &what, const QString &text)
{
    return QStringLiteral("%1“%2”不是有效的数值！").arg(what, text);
}

} // namespace

bool FillRateBreaks(clsE_DJ &rate, const std::array<RateBreakInput, 8> &breaks, const QString &ratioText,
                    const QString &correctionText, QString &why)
{
    // Empty text is refused here and not taken as zero; the same goes for the correction and each
    // break's rate.
    const auto ratio = ParseRateAmount(ratioText);
    if (!ratio) {
        why = noNumberText(QStringLiteral("授权价比例"), ratioText);
        return false;
    }
    const auto correction = ParseRateAmount(correctionText);
    if (!correction) {
        why = noNumberText(QStringLiteral("授权价修正值"), correctionText);
        return false;
    }
    // All values go into a copy that replaces the caller's record at the very end, so a refusal at
    // the last break leaves the record as it was.
    clsE_DJ filled = rate;
    if (!filled.setMLBL(*ratio) || !filled.setMLXZZ(*correction)) {
        why = QStringLiteral("授权价比例或修正值超出范围！");
        return false;
    }
    // One index serves both arrays, so the inputs must arrive in the order of kWeightBreaks, with
    // MIN first.
    for (int b = 0; b < int(kWeightBreaks.size()); ++b) {
        const QString label = QLatin1String(kWeightBreaks[size_t(b)].label);
        const auto r = ParseRateAmount(breaks[size_t(b)].rate);
        if (!r) {
            why = noNumberText(label + QStringLiteral("运价"), breaks[size_t(b)].rate);
            return false;
        }
        const Decimal price = ComputeAuthorisedPrice(*r, *ratio, *correction);
        // A rate and ratio that each fit can still give a price that does not: 99999999999999 at
        // ratio 200 needs fifteen digits before the point.
        if (!price.fitsColumn(18, 4)) {
            why = QStringLiteral("%1授权价超出范围！").arg(label);
            return false;
        }
        // The writes stop at the first refusal, so the message names the column that caused it.
        if (!rateSet(filled, clsE_DJ::rateColumn(b), r->toString(4), why)
            || !rateSet(filled, clsE_DJ::currencyColumn(b), breaks[size_t(b)].currency.trimmed(), why)
            || !rateSet(filled, clsE_DJ::authorisedColumn(b), price.toString(4), why))
            return false;
    }
    rate = filled;
    return true;
}

RateSaveOutcome SaveRateEntry(const clsE_DJ &common, std::vector<RateDestination> &rows, const QStringList &removed,
                              bool isNew)
{
    RateSaveOutcome out;
    // A refusal sets both result and message. Database failures below fill error instead and leave
    // result at its initial value.
    auto refuse = [&out](const QString &text) {
        out.result = RateSaveResult::Refused;
        out.message = text;
        return out;
    };
    if (!core::IsConnected()) {
        out.error = {QStringLiteral("08003"), QStringLiteral("数据库连接未打开")};
        return out;
    }
    if (const QString why = RatePeriodRefusal(common.SXRQ(), common.SXRQ1()); !why.isEmpty())
        return refuse(why);
    bool anyTicked = false;
    for (const RateDestination &r : rows)
        anyTicked = anyTicked || r.ticked;
    if (isNew) {
        if (rows.empty())
            return refuse(QStringLiteral("请增加目的港信息！"));
        if (!anyTicked)
            return refuse(QStringLiteral("请选择目的港！"));
        // The test looks at the authorised prices, not the typed rates. Rates that are all zero
        // fail it whatever the correction is, and so does a lone rate of 0.004 at ratio 100
        // without correction, since it rounds to 0.00. Edits skip this test.
        bool anyPrice = false;
        for (int b = 0; b < int(kWeightBreaks.size()); ++b) {
            const auto p = common.decimalValue(clsE_DJ::authorisedColumn(b));
            anyPrice = anyPrice || (p && !p->isZero());
        }
        if (!anyPrice)
            return refuse(QStringLiteral("运价没有输入！"));
    } else if (!anyTicked && removed.isEmpty()) {
        // Nothing would be written: no success to report.
        return refuse(QStringLiteral("请选择目的港！"));
    }

    // New numbers wait here until the commit. If the save fails, the rows keep their old numbers,
    // and a retry does not mistake an unsaved row for a stored one.
    std::vector<QString> numbers(rows.size());
    db::Transaction tx(core::Db());
    if (!tx.started()) {
        out.error = core::Db().lastError();
        return out;
    }
    for (const QString &bh : removed) {
        // A row without a number was never stored, so there is nothing to delete.
        if (bh.trimmed().isEmpty())
            continue;
        clsE_DJ gone;
        gone.dr = core::Record::ModeDefaults;
        gone.setValue(clsE_DJ::BHCol, bh);
        gone.dr = core::Record::ModeNormal;
        // A rate that another desk has already deleted counts as a failure and ends the whole
        // save.
        if (!gone.SoftDelete(core::login().userName)) {
            out.error = gone.lastError();
            return out;
        }
        // Counted before the commit, so the total is meaningful just when the result is Saved.
        ++out.written;
    }
    for (size_t i = 0; i < rows.size(); ++i) {
        const RateDestination &d = rows[i];
        if (!d.ticked)
            continue;
        // Each destination starts from a fresh copy of the common values, so nothing carries over
        // from the row before.
        clsE_DJ rec = common;
        QString why;
        if (!rateSet(rec, clsE_DJ::XHGDMCol, d.code.trimmed(), why)
            || !rateSet(rec, clsE_DJ::XHGMCCol, d.name, why) || !rateSet(rec, clsE_DJ::BZHCol, d.remark, why)) {
            out.error = {QStringLiteral("22000"), why};
            return out;
        }
        // The number as stored: a blank an older release left after it is part of it.
        QString number = d.bh;
        // When an entry is edited, a ticked row numbered A1 is updated and a ticked row without a
        // number is inserted. In a new entry every ticked row gets a new number, even if it
        // already carries one.
        const bool insert = isNew || number.trimmed().isEmpty();
        if (insert) {
            number = core::GetAutoID(QStringLiteral("E_DJ"));
            if (number.isEmpty()) {
                out.error = {QStringLiteral("P0001"), QStringLiteral("没有取得底价编号，运价未保存！")};
                return out;
            }
            out.lastNumber = number;
        }
        if (!rateSet(rec, clsE_DJ::BHCol, number, why)) {
            out.error = {QStringLiteral("22000"), why};
            return out;
        }
        // Leaving here skips the commit, so the earlier rows of this entry are not committed
        // either.
        if (!(insert ? rec.NewSave() : rec.ModifySave())) {
            out.error = rec.lastError();
            return out;
        }
        numbers[i] = number;
        ++out.written;
    }
    if (!tx.commit()) {
        out.error = core::Db().lastError();
        return out;
    }
    // Rows that were not ticked have an empty slot and keep the number they had.
    for (size_t i = 0; i < rows.size(); ++i)
        if (!numbers[i].isEmpty())
            rows[i].bh = numbers[i];
    out.result = RateSaveResult::Saved;
    return out;
}

// The text must hold one question mark for each value, in the same order. Each piece begins with
// "and", so the finished condition has to follow an existing one in the query.
void AddRateFilter(RateCondition &c, const QString &text, const QVariantList &values)
{
    c.text += text;
    c.params += values;
}

bool BeginRateCondition(const RateCommonFields &f, RateCondition &c, QString &why)
{
    c = {};
    why.clear();
    // Both dates or neither: a single one is refused, which lets EndRateCondition test just the
    // first.
    if (f.validOn1.isNull() != f.validOn2.isNull()) {
        why = QStringLiteral("请选择有效的日期区间");
        return false;
    }
    const auto filled = [](const QString &s) { return !s.trimmed().isEmpty(); };
    // ESCAPE names the backslash as the character that makes a following % or _ in the pattern
    // literal.
    const QString like = QStringLiteral(" LIKE ? ESCAPE '\\'");
    if (!f.carrierCode.isEmpty())
        AddRateFilter(c, QStringLiteral(" and cgsdm") + like, {db::likeContains(f.carrierCode)});
    // The salesman named on the rate, as the label says.
    if (!f.salesman.isEmpty())
        AddRateFilter(c, QStringLiteral(" and xsyxm = ?"), {f.salesman});
    if (filled(f.loadingPort))
        AddRateFilter(c, QStringLiteral(" and zygdm = ?"), {f.loadingPort});
    if (filled(f.dischargePort))
        AddRateFilter(c, QStringLiteral(" and xhgdm = ?"), {f.dischargePort});
    if (filled(f.lane))
        AddRateFilter(c, QStringLiteral(" and hxmc = ?"), {f.lane});
    if (filled(f.agent))
        AddRateFilter(c, QStringLiteral(" and dlgsdm = ?"), {f.agent});
    if (filled(f.number))
        AddRateFilter(c, QStringLiteral(" and bh") + like, {db::likeContains(f.number)});
    // A range applies when both ends are filled. The numbers are text and compare as text, so A10
    // lies between A1 and A2.
    if (filled(f.numberFrom) && filled(f.numberTo))
        AddRateFilter(c, QStringLiteral(" and bh >= ? and bh <= ?"), {f.numberFrom, f.numberTo});
    if (filled(f.agreement))
        AddRateFilter(c, QStringLiteral(" and xyh") + like, {db::likeContains(f.agreement)});
    if (filled(f.agreementFrom) && filled(f.agreementTo))
        AddRateFilter(c, QStringLiteral(" and xyh >= ? and xyh <= ?"), {f.agreementFrom, f.agreementTo});
    return true;
}

void EndRateCondition(const RateCommonFields &f, RateCondition &c)
{
    if (f.validOn1.isNull())
        return;
    const QString d1 = f.validOn1.toString(QStringLiteral("yyyy-MM-dd"));
    const QString d2 = f.validOn2.toString(QStringLiteral("yyyy-MM-dd"));
    // A rate matches when it is in force on either of the two days. The start day counts and the
    // end day does not: a rate from 1 March to 1 April matches 31 March but not 1 April. Each date
    // is bound twice because it is compared with both ends.
    AddRateFilter(c, QStringLiteral(" and ((sxrq <= ?::date and sxrq1 > ?::date) or (sxrq <= ?::date and sxrq1 > ?::date))"),
                  {d1, d1, d2, d2});
}

bool BuildRateCondition(const RateQueryFields &f, RateCondition &c, QString &why)
{
    if (!BeginRateCondition(f, c, why))
        return false;
    const auto filled = [](const QString &s) { return !s.trimmed().isEmpty(); };
    const QString like = QStringLiteral(" LIKE ? ESCAPE '\\'");
    if (!f.feeKind.isEmpty())
        AddRateFilter(c, QStringLiteral(" and lxmc") + like, {db::likeContains(f.feeKind)});
    if (filled(f.transit1))
        AddRateFilter(c, QStringLiteral(" and zzgdm") + like, {db::likeContains(f.transit1)});
    if (filled(f.transit2))
        AddRateFilter(c, QStringLiteral(" and zzgdm2") + like, {db::likeContains(f.transit2)});
    // Zero is a real kind, so a value outside 0 to 2 is what means no filter.
    if (f.rebateKind >= 0 && f.rebateKind <= 2)
        AddRateFilter(c, QStringLiteral(" and ty = ?"), {f.rebateKind});
    if (!f.deliveryPlace.isEmpty())
        AddRateFilter(c, QStringLiteral(" and jhd = ?"), {f.deliveryPlace});
    if (!f.cargoProperty.isEmpty())
        AddRateFilter(c, QStringLiteral(" and hwlx = ?"), {f.cargoProperty});
    EndRateCondition(f, c);
    return true;
}

} // namespace vt::rates
