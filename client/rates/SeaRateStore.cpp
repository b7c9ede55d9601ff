/*
 * Reads, checks and stores sea freight rates, the quotations made from them and the price
 * corrections kept per container type. Typed cells pass through decimal parsers before they reach
 * a record, and a cell that holds no number stops the work with a message. The query builders grow
 * SQL text and its parameters side by side in a RateCondition, which the list and line loaders
 * append to a statement that already has its WHERE. Saving a quotation numbers it, merges lines
 * stored by other users, writes header and lines in one transaction, and reads the lines back
 * before committing.
 */
#include "client/rates/SeaRateStore.h"
#include "client/rates/RateWindowParts.h"

#include "client/core/GridLines.h"

#include "client/core/LoginSession.h"
#include "client/core/Numbering.h"
#include "platform/db/LikePattern.h"

#include <QHash>
#include <QSet>
#include <algorithm>
#include <array>
#include <tuple>

namespace vt::rates {

namespace {

// Shared by the saves of rates, quotations and corrections. The first two pair it with 08003, the
// SQLSTATE for a connection that does not exist.
const QString kSeaStoreNoConnection = QStringLiteral("数据库连接未打开");

QString seaNoNumber(const QString &what, const QString &text)
{
    // The two-argument arg() fills both markers in one pass, so a "%1" typed by the user is shown
    // as typed and not replaced.
    return QStringLiteral("%1“%2”不是有效的数值！").arg(what, text);
}

// " IN (?, ?, ...)" over the non-empty values, appended to c.
void seaAddIn(RateCondition &c, const QString &column, const QStringList &values)
{
    // Marks and parameters grow in the same loop, which keeps one "?" per value. The values "A", "
    // " and "B" give " AND col IN (?, ?)" with A and B bound.
    QStringList marks;
    for (const QString &v : values) {
        if (v.trimmed().isEmpty())
            continue;
        marks << QStringLiteral("?");
        c.params << v.trimmed();
    }
    // With no usable value nothing is added, so an empty list means no restriction, not an empty
    // result. The column name goes into the SQL text unbound and has to be a fixed name from the
    // code, as it is for the callers here.
    if (!marks.isEmpty())
        c.text += QStringLiteral(" AND %1 IN (%2)").arg(column, marks.join(QStringLiteral(", ")));
}

// A rate is listed when it is valid on either day; the expiry day is not.
void seaAddValidOn(RateCondition &c, const QDate &d1, const QDate &d2)
{
    const QString a = d1.toString(QStringLiteral("yyyy-MM-dd"));
    const QString b = d2.toString(QStringLiteral("yyyy-MM-dd"));
    // Tests two single days, not the span between them. With 1 March and 31 March chosen, a rate
    // running from 10 to 20 March is not listed. Placeholders are positional, hence each day is
    // bound twice, in the order of the text.
    c.text += QStringLiteral(" and ((sxrq <= ?::date and sxrq1 > ?::date) or (sxrq <= ?::date and sxrq1 > ?::date))");
    c.params << a << a << b << b;
}

// The code when chosen, else a contains-match on the name; nothing when empty.
void seaAddCoded(RateCondition &c, const CodedText &box, const char *codeColumn, const char *nameColumn)
{
    // A chosen code wins and the text in the box is then ignored. The name is searched only while
    // no code is set.
    if (!box.code.trimmed().isEmpty()) {
        c.text += QStringLiteral(" and %1 = ?").arg(QLatin1String(codeColumn));
        c.params << box.code.trimmed();
    } else if (!box.text.trimmed().isEmpty()) {
        c.text += QStringLiteral(" and %1 LIKE ? ESCAPE '\\'").arg(QLatin1String(nameColumn));
        c.params << db::likeContains(box.text.trimmed());
    }
}

} // namespace

// Reads an amount for a price column. Rounding comes before the range check, so surplus decimals
// do not count against the 19 digits, 4 of them after the point. Text that is no number and a
// value that is too large both give nullopt, and callers show the same message for either.
std::optional<Decimal> ParseSeaAmount(const QString &text)
{
    auto d = Decimal::parse(text.trimmed());
    if (!d)
        return std::nullopt;
    // Ties go to the even digit: 0.00005 becomes 0.0000 and 0.00015 becomes 0.0002.
    const Decimal r = d->round(4, RoundingMode::HalfEven);
    if (!r.fitsColumn(19, 4))
        return std::nullopt;
    return r;
}

QString SeaAmountText(const Decimal &d)
{
    const Decimal n = d.normalized();
    return n.scale() < 2 ? d.toString(2) : n.toString();
}

// Recomputes the authorised price after the rate was edited: rate 1000 with correction -50 gives
// "950.00". A blank correction counts as zero, but the rate itself must be a number. On failure
// the row is left as it was and why holds the message.
bool SeaRateChanged(SeaPriceRow &row, QString &why)
{
    const auto rate = ParseSeaAmount(row.rate);
    if (!rate) {
        why = seaNoNumber(QStringLiteral("运价"), row.rate);
        return false;
    }
    Decimal correction(0);
    if (rate->isZero()) {
        // A zero rate wipes the correction too, so the authorised price becomes zero.
        // SaveSeaRateEntry passes over such a row when it stores new rates.
        row.correction = SeaAmountText(Decimal(0));
    } else if (!row.correction.trimmed().isEmpty()) {
        const auto c = ParseSeaAmount(row.correction);
        if (!c) {
            why = seaNoNumber(QStringLiteral("授权价修正值"), row.correction);
            return false;
        }
        correction = *c;
    }
    row.authorised = SeaAmountText(*rate + correction);
    return true;
}

// Counterpart of SeaRateChanged for an edited correction. Here the correction must be a number and
// a blank rate counts as zero, so a correction of 30 alone gives "30.00". The rate cell is never
// altered.
bool SeaCorrectionChanged(SeaPriceRow &row, QString &why)
{
    const auto correction = ParseSeaAmount(row.correction);
    if (!correction) {
        why = seaNoNumber(QStringLiteral("授权价修正值"), row.correction);
        return false;
    }
    Decimal rate(0);
    if (!row.rate.trimmed().isEmpty()) {
        const auto r = ParseSeaAmount(row.rate);
        if (!r) {
            why = seaNoNumber(QStringLiteral("运价"), row.rate);
            return false;
        }
        rate = *r;
    }
    row.authorised = SeaAmountText(*correction + rate);
    return true;
}

bool ReadContainerCorrections(const QString &cid, Decimal &sqjxzz, Decimal &bjxzz, db::DbError &error)
{
    // Both results are zeroed first, so an unknown container type yields zero corrections and
    // still returns true. Only a failed query returns false.
    sqjxzz = Decimal(0);
    bjxzz = Decimal(0);
    auto rs = core::Db().query(QStringLiteral("SELECT sqjxzz, bjxzz FROM inf_container WHERE cid = ?"), {cid.trimmed()});
    if (!rs) {
        error = core::Db().lastError();
        return false;
    }
    if (rs->recordCount() > 0) {
        // A column whose text does not parse as a number counts as zero.
        sqjxzz = Decimal::parse(rs->at(0, 0).toString()).value_or(Decimal(0));
        bjxzz = Decimal::parse(rs->at(0, 1).toString()).value_or(Decimal(0));
    }
    return true;
}

// Runs in three stages: refuse incomplete input, read all prices, then write. An edit modifies one
// stored rate, while a new entry inserts one rate per ticked port and priced container type. No
// transaction is opened here, so rows written before a later failure are not taken back by this
// method. Database errors go to out.error and refusals to out.message.
SeaEntryOutcome SaveSeaRateEntry(const seaclsE_DJ &header, const std::vector<SeaPort> &ports,
                                 const std::vector<SeaPriceRow> &types, bool isNew)
{
    SeaEntryOutcome out;
    // Fills the outcome and returns a copy of it, so that a failed check can be left in one
    // statement.
    auto refuse = [&out](const QString &text, bool errorIcon = false) {
        out.result = SeaSaveResult::Refused;
        out.message = text;
        out.errorIcon = errorIcon;
        return out;
    };
    // Leaves result at its default and sets only error, which is how a caller can tell a database
    // failure from a refusal.
    if (!core::IsConnected()) {
        out.error = {QStringLiteral("08003"), kSeaStoreNoConnection};
        return out;
    }
    if (header.ZYGMC().trimmed().isEmpty())
        return refuse(QStringLiteral("请输入装运港信息!"));
    if (const QString why = RatePeriodRefusal(header.SXRQ(), header.SXRQ1()); !why.isEmpty())
        return refuse(why);
    if (ports.empty())
        return refuse(QStringLiteral("请增加卸货港信息！"));
    bool anyTicked = false;
    for (const SeaPort &p : ports)
        anyTicked = anyTicked || p.ticked;
    if (!anyTicked)
        return refuse(QStringLiteral("请选择卸货港！"));
    if (types.empty())
        return refuse(QStringLiteral("缺少箱型资料！"));
    bool anyRate = false;
    for (const SeaPriceRow &t : types) {
        const QString r = t.rate.trimmed();
        anyRate = anyRate || (!r.isEmpty() && r != QLatin1String("0"));
    }
    if (!anyRate)
        return refuse(QStringLiteral("箱型运价没有输入！"), true);

    // Every price is read before anything is written, so that a cell that
    // holds no number stops the save with nothing stored.
    struct Priced {
        // Points into the caller's types, which outlive this list. The order of the decimals
        // matters, because push_back below fills them by position.
        const SeaPriceRow *row;
        Decimal yj, mlxzz, yj1, bjxzz;
    };
    std::vector<Priced> priced;
    for (const SeaPriceRow &t : types) {
        const auto yj = ParseSeaAmount(t.rate);
        if (!yj)
            return refuse(QStringLiteral("箱型“%1”：").arg(t.name) + seaNoNumber(QStringLiteral("运价"), t.rate), true);
        const auto mlxzz = ParseSeaAmount(t.correction.trimmed().isEmpty() ? QStringLiteral("0") : t.correction);
        if (!mlxzz)
            return refuse(QStringLiteral("箱型“%1”：").arg(t.name)
                              + seaNoNumber(QStringLiteral("授权价修正值"), t.correction),
                          true);
        // The authorised price as the grid shows it: a new row keeps 0 until
        // its rate or correction is edited, and is then not written.
        const auto yj1 = ParseSeaAmount(t.authorised.trimmed().isEmpty() ? QStringLiteral("0") : t.authorised);
        if (!yj1)
            return refuse(QStringLiteral("箱型“%1”：").arg(t.name) + seaNoNumber(QStringLiteral("授权价"), t.authorised),
                          true);
        // bjxzz comes from the container type's own record, not from the grid. It is looked up
        // before any write, so a failing query ends the save with nothing stored.
        Decimal sqj, bjxzz;
        if (!ReadContainerCorrections(t.code, sqj, bjxzz, out.error))
            return out;
        priced.push_back({&t, *yj, *mlxzz, *yj1, bjxzz});
    }

    // Builds one rate from the header plus one port and one price. The && chain stops at the first
    // setter that refuses its value, and the message then names the container type.
    const auto fill = [&header](seaclsE_DJ &rec, const SeaPort &port, const Priced &p, QString &why) {
        // Copying the header first carries over the fields shared by the rates, including the
        // number that an edit keeps.
        rec = header;
        const bool ok = rec.setXHGDM(port.code.trimmed()) && rec.setXHGMC(port.name)
            && rec.setXXDM(p.row->code.trimmed()) && rec.setXXMC(p.row->name) && rec.setYJ(p.yj)
            && rec.setMLXZZ(p.mlxzz) && rec.setYJ1(p.yj1) && rec.setBJXZZ(p.bjxzz);
        if (!ok)
            why = QStringLiteral("箱型“%1”的数据超出范围！").arg(p.row->name);
        return ok;
    };

    // An edit concerns a single stored row, so only the first port and the first price are used.
    // Further entries were checked above but are not written.
    if (!isNew) {
        const SeaPort &port = ports.front();
        seaclsE_DJ rec;
        QString why;
        if (!fill(rec, port, priced.front(), why))
            return refuse(why, true);
        if (!rec.ModifySave()) {
            out.error = rec.lastError();
            return out;
        }
        out.numbers << rec.BH().trimmed();
        out.result = SeaSaveResult::Saved;
        return out;
    }

    // Each pair on its own: one that fails is reported and passed over, the
    // others are written.
    for (const SeaPort &port : ports) {
        // Two ticked ports and three container types, one of them with an authorised price of
        // zero, make four rates.
        if (!port.ticked)
            continue;
        for (const Priced &p : priced) {
            if (p.yj1.isZero())
                continue;
            seaclsE_DJ rec;
            QString why;
            if (!fill(rec, port, p, why)) {
                out.failures << why;
                continue;
            }
            // The number is drawn only after the record has accepted its values, so a pair refused
            // by fill uses none.
            const QString number = core::GetAutoID(QStringLiteral("E_DJ"));
            if (number.isEmpty()) {
                out.failures << QStringLiteral("保存出错，编号生成错误！\n位置：") + p.row->name;
                continue;
            }
            rec.dr = core::Record::ModeDefaults;
            rec.setBH(number);
            // Normal mode is restored before NewSave; only the number is set in the other mode.
            rec.dr = core::Record::ModeNormal;
            if (!rec.NewSave()) {
                out.failures << QStringLiteral("保存出错！\n位置：") + p.row->name + QLatin1Char('\n')
                        + rec.lastError().message;
                continue;
            }
            out.numbers << number;
        }
    }
    // Any failure makes the result Partial, even when no pair was stored; out.numbers tells what
    // was written. NothingWritten means that no pair failed and each one was passed over for its
    // zero price.
    if (!out.failures.isEmpty())
        out.result = SeaSaveResult::Partial;
    else if (out.numbers.isEmpty())
        out.result = SeaSaveResult::NothingWritten;
    else
        out.result = SeaSaveResult::Saved;
    return out;
}

// Turns the search fields into conditions that each start with "and", so the text has to follow an
// existing WHERE. Because placeholders are positional, every new condition must append its
// parameters in the same order as its text.
bool BuildSeaRateCondition(const SeaRateQueryFields &f, RateCondition &c, QString &why)
{
    c = {};
    why.clear();
    // The days come as a pair: both empty means no date test, and one alone is refused.
    if (f.validOn1.isNull() != f.validOn2.isNull()) {
        why = QStringLiteral("请选择有效的日期区间");
        return false;
    }
    if (!f.itemCode.trimmed().isEmpty()) {
        c.text += QStringLiteral(" and lxdm = ?");
        c.params << f.itemCode.trimmed();
    }
    if (!f.agreement.trimmed().isEmpty()) {
        c.text += QStringLiteral(" and xyh LIKE ? ESCAPE '\\'");
        c.params << db::likeContains(f.agreement.trimmed());
    }
    seaAddCoded(c, f.loading, "zygdm", "zygmc");
    seaAddCoded(c, f.discharge, "xhgdm", "xhgmc");
    seaAddCoded(c, f.lane, "hxdm", "hxmc");
    seaAddCoded(c, f.container, "xxdm", "xxmc");
    seaAddCoded(c, f.carrier, "cgsdm", "cgsmc");
    seaAddCoded(c, f.agent, "dlgsdm", "dlgsmc");
    if (!f.validOn1.isNull())
        seaAddValidOn(c, f.validOn1, f.validOn2);
    // The areas are alternatives and are joined with OR inside brackets. Without the brackets, the
    // OR would let in rows that fail the conditions before it. The parameters can be added early
    // because no other condition is appended in between.
    QStringList areas;
    for (const QString &a : f.portAreas) {
        if (a.trimmed().isEmpty())
            continue;
        areas << QStringLiteral("gq LIKE ? ESCAPE '\\'");
        c.params << db::likeContains(a.trimmed());
    }
    if (!areas.isEmpty())
        c.text += QStringLiteral(" AND (") + areas.join(QStringLiteral(" OR ")) + QLatin1Char(')');
    return true;
}

// Lists the rates that are not voided. onlyValid already contains the expiry test of notExpired
// and adds that the rate has begun, so setting both flags gives the same rows as onlyValid alone.
grid::ListDefinition SeaRateListDefinition(int limit, bool onlyValid, bool notExpired)
{
    grid::ListDefinition def;
    def.rowsOf = QStringLiteral("seae_dj");
    def.rowsOfKey = {{QStringLiteral("底价编号"), QStringLiteral("bh")}};
    def.objectName = QStringLiteral("frmseaPrice");
    def.from = QStringLiteral(" FROM seae_dj");
    def.fixed.sql = QStringLiteral(" WHERE sc = 0");
    if (notExpired)
        def.fixed.sql += QStringLiteral(" AND sxrq1 >= localtimestamp");
    if (onlyValid)
        def.fixed.sql += QStringLiteral(" AND sxrq <= localtimestamp AND sxrq1 >= localtimestamp");
    def.orderBy = grid::OrderByCaseless({QStringLiteral("bh")});
    def.rowLimit = limit;
    return def;
}

// Builds the filter that picks rates for a quotation, in the form LoadSeaRateLines appends to its
// statement. Container types are matched by name, while carriers, ports and lanes are matched by
// code.
bool BuildSeaQuoteFilter(const SeaQuoteCriteria &q, RateCondition &c, QString &why)
{
    c = {};
    why.clear();
    if (q.validOn1.isNull() != q.validOn2.isNull()) {
        why = QStringLiteral("请选择有效的日期区间");
        return false;
    }
    seaAddIn(c, QStringLiteral("cgsdm"), q.carriers);
    seaAddIn(c, QStringLiteral("xhgdm"), q.ports);
    seaAddIn(c, QStringLiteral("xxmc"), q.types);
    seaAddIn(c, QStringLiteral("hxdm"), q.lanes);
    if (!q.validOn1.isNull())
        seaAddValidOn(c, q.validOn1, q.validOn2);
    // Unlike the lists above, the item is always tested, so an empty item name does not widen the
    // result.
    c.text += QStringLiteral(" and lxmc = ?");
    // Cut first and trimmed afterwards, so a space left at the cut is removed as well.
    c.params << q.itemName.left(50).trimmed();
    return true;
}

// Rebuilds the choices behind a stored quotation from its lines, in the form BuildSeaQuoteFilter
// takes. After a failed query c may be partly filled and should not be used.
bool LoadSeaQuoteCriteria(const QString &number, SeaQuoteCriteria &c, db::DbError &error)
{
    c = {};
    const QString n = number.trimmed();
    // Runs one statement for this quotation and appends its first column, trimmed, to the given
    // list.
    const auto column = [&](const QString &sql, QStringList &into) {
        auto rs = core::Db().query(sql, {n});
        if (!rs) {
            error = core::Db().lastError();
            return false;
        }
        for (int r = 0; r < rs->recordCount(); ++r)
            into << rs->at(r, 0).toString().trimmed();
        return true;
    };
    QStringList item;
    // The || chain stops at the first query that fails, so error belongs to that one. The item is
    // taken from the line with the lowest number only, the other choices from the distinct values
    // of the lines.
    if (!column(QStringLiteral("SELECT lxmc FROM seae_bjmx WHERE bjbh = ? ORDER BY lower(bh::text) LIMIT 1"), item)
        || !column(QStringLiteral("SELECT DISTINCT cgsdm FROM seae_bjmx WHERE bjbh = ? ORDER BY 1"), c.carriers)
        || !column(QStringLiteral("SELECT DISTINCT xhgdm FROM seae_bjmx WHERE bjbh = ? ORDER BY 1"), c.ports)
        || !column(QStringLiteral("SELECT DISTINCT xxmc FROM seae_bjmx WHERE bjbh = ? ORDER BY 1"), c.types)
        || !column(QStringLiteral("SELECT DISTINCT hxdm FROM seae_bjmx WHERE bjbh = ? ORDER BY 1"), c.lanes))
        return false;
    if (!item.isEmpty()) {
        c.itemName = item.front();
        c.itemCode = SeaItemCode(item.front());
    }
    auto rs = core::Db().query(QStringLiteral("SELECT max(sxrq), min(sxrq) FROM seae_bjmx WHERE bjbh = ?"), {n});
    if (!rs) {
        error = core::Db().lastError();
        return false;
    }
    const QDate today = QDate::currentDate();
    // max and min without GROUP BY return one row of nulls for a quotation without lines, and both
    // days then fall back to today. Lines starting on 1 and 15 March give 15 March as the first
    // day and 1 March as the second. The reversed order does no harm, since seaAddValidOn tests
    // each day on its own.
    const QDate latest = rs->recordCount() ? rs->at(0, 0).toDate() : QDate();
    const QDate earliest = rs->recordCount() ? rs->at(0, 1).toDate() : QDate();
    c.validOn1 = latest.isValid() ? latest : today;
    c.validOn2 = earliest.isValid() ? earliest : today;
    return true;
}

// Reads currently valid rates in the shape of quotation lines. Columns a rate does not have are
// supplied as blanks or nulls under the line's column names, and the quoted price is computed in
// the statement: yj1 950 and bjxzz 20 give bj 970. The rate's number becomes the line's number.
bool LoadSeaRateLines(const RateCondition &filter, std::vector<seaclsE_BJMX> &lines, db::DbError &error)
{
    lines.clear();
    const QString sql = QStringLiteral(
        "SELECT ''::text AS bjbh, bh, lxdm, lxmc, hxdm, hxmc, cgsdm, cgsmc, xxdm, xxmc, yj, bz, zygdm, zygmc, gq, "
        "zzgdm, zzgmc, xhgdm, xhgmc, yftk, etd, ystk, sxrq, sxrq1, bzh, dlgsdm, dlgsmc, ''::text AS xsyxm, "
        "to_char(xgsj, 'YYYY-MM-DD HH24:MI:SS') AS xgsj, xgrxm, yj1, mlxzz, NULL::numeric AS bjbl, bjxzz, "
        "yj1 + bjxzz AS bj, xyh, cls, 0 AS sc FROM seae_dj "
        "WHERE sc = 0 AND sxrq <= localtimestamp AND sxrq1 >= localtimestamp");
    // The filter text must begin with "and", as the builders write it, and stands before the ORDER
    // BY. The fixed part has no placeholders, so filter.params is the complete list.
    auto rs = core::Db().query(sql + filter.text + grid::OrderByCaseless({QStringLiteral("bh")}), filter.params);
    if (!rs) {
        error = core::Db().lastError();
        return false;
    }
    lines.reserve(size_t(rs->recordCount()));
    for (rs->moveFirst(); !rs->eof(); rs->moveNext()) {
        seaclsE_BJMX line;
        line.Db2Obj(*rs);
        lines.push_back(line);
    }
    return true;
}

// Finds lines that this window holds as new but that the quotation already has in the database.
// Equal ones are added to loaded, so that the following save compares against them instead of
// taking them as new. If any differ, the whole save is refused with the line numbers and column
// captions. Lines may already have been added to loaded by then.
bool AdoptLinesStoredSince(const QString &number, const std::vector<seaclsE_BJMX> &lines,
                           std::vector<seaclsE_BJMX> &loaded, db::DbError &error)
{
    error = {};
    std::vector<seaclsE_BJMX> stored;
    if (!LoadSeaQuoteLines(number, stored, error))
        return false;
    // Numbers are compared without outer spaces and without regard to case, so "ab1 " and "AB1"
    // are one line.
    const auto keyOf = [](const seaclsE_BJMX &l) { return l.BH().trimmed().toCaseFolded(); };
    QSet<QString> known;
    for (const seaclsE_BJMX &l : loaded)
        known.insert(keyOf(l));
    QStringList differing;
    for (const seaclsE_BJMX &line : lines) {
        const QString key = keyOf(line);
        // A line without a number cannot be matched, and one that was loaded already has its basis
        // for comparison.
        if (key.isEmpty() || known.contains(key))
            continue;
        const auto it = std::find_if(stored.begin(), stored.end(), [&](const seaclsE_BJMX &s) { return keyOf(s) == key; });
        if (it == stored.end())
            continue;
        // The same rate made into the same line by both desks: already
        // stored as this window shows it, nothing to write.
        std::vector<int> columns = core::ChangedLineColumns(line, *it);
        // The void mark and the quotation number do not count as a difference between the two
        // copies.
        columns.erase(std::remove_if(columns.begin(), columns.end(),
                                     [](int c) { return c == seaclsE_BJMX::SCCol || c == seaclsE_BJMX::BJBHCol; }),
                      columns.end());
        if (!columns.empty()) {
            QStringList names;
            for (int c : columns)
                names << seaclsE_BJMX::Table().columns[size_t(c)].caption;
            differing << QStringLiteral("“%1”（%2）").arg(line.BH().trimmed(), names.join(QStringLiteral("、")));
            continue;
        }
        // Takes the database copy, not the window's, because loaded stands for what is stored.
        // Marking the key as known keeps a second line with the same number from being added
        // twice.
        loaded.push_back(*it);
        known.insert(key);
    }
    if (differing.isEmpty())
        return true;
    error = {core::kChangedElsewhere,
             QStringLiteral("其他用户已保存了本报价单的明细%1，与本窗口显示的不同。\n本次保存未写入。")
                 .arg(differing.join(QStringLiteral("、")))};
    return false;
}

// Works on copies of header and lines and hands them back only after the commit, so a failed save
// leaves the caller's data untouched. The order matters: the lines need the quotation number, the
// header needs to know whether lines change, and the read-back has to see the written lines.
SeaQuoteOutcome SaveSeaQuotation(seaclsE_BJD &header, std::vector<seaclsE_BJMX> &lines, bool isNew,
                                 const seaclsE_BJD *loadedHeader, const std::vector<seaclsE_BJMX> &loadedLines)
{
    SeaQuoteOutcome out;
    if (!core::IsConnected()) {
        out.error = {QStringLiteral("08003"), kSeaStoreNoConnection};
        return out;
    }
    seaclsE_BJD head = header;
    db::Transaction tx(core::Db());
    if (!tx.started()) {
        out.error = core::Db().lastError();
        return out;
    }
    QString number = head.BJBH().trimmed();
    // Only a new quotation without a number is inserted. One marked new that already carries a
    // number goes through ModifySave and the comparison with stored lines.
    const bool insert = isNew && number.isEmpty();
    if (insert) {
        number = core::GetAutoID(QStringLiteral("E_BJD"));
        if (number.isEmpty()) {
            out.error = {QStringLiteral("P0001"), QStringLiteral("没有取得报价编号，报价单未保存！")};
            return out;
        }
        head.dr = core::Record::ModeDefaults;
        head.setBJBH(number);
        head.dr = core::Record::ModeNormal;
    }
    // The database clock gives one time for all lines, independent of the clock on the user's
    // machine. If no time comes back, the lines keep the time they had.
    QString now;
    if (const QVariant t = core::Db().scalar(QStringLiteral("SELECT to_char(localtimestamp(3), 'YYYY-MM-DD HH24:MI:SS.MS')"));
        t.isValid())
        now = t.toString();
    std::vector<seaclsE_BJMX> written = lines;
    for (seaclsE_BJMX &line : written) {
        line.dr = core::Record::ModeDefaults;
        line.setBJBH(number);
        // A line stored voided stays so; every other line is live.
        if (!line.Voided())
            line.setValue(seaclsE_BJMX::SCCol, QStringLiteral("0"));
        if (!now.isEmpty())
            line.setValue(seaclsE_BJMX::XGSJCol, now);
        line.dr = core::Record::ModeNormal;
    }
    // Whether any line is added, changed or removed against those loaded: a
    // header the clerk left as loaded is then not stamped either.
    const core::GridLinePlan<seaclsE_BJMX> plan = core::PlanGridLines(written, loadedLines);
    const bool linesChange = insert || !plan.added.empty() || !plan.writes.empty() || !plan.removed.empty();
    if (!(insert ? head.NewSave() : head.ModifySave(loadedHeader, linesChange))) {
        out.error = head.lastError();
        return out;
    }
    // Line by line against the lines as loaded: a price another desk saved
    // meanwhile stays unless this desk changed that very line.
    const std::function<QString(const seaclsE_BJMX &)> name = [](const seaclsE_BJMX &l) {
        return QStringLiteral("明细“%1 %2 %3”").arg(l.BH().trimmed(), l.XHGMC().trimmed(), l.XXMC().trimmed());
    };
    // A new quotation has nothing to compare with, so all its lines count as added. Otherwise this
    // is a copy, which AdoptLinesStoredSince may extend without changing the caller's loadedLines.
    std::vector<seaclsE_BJMX> against = insert ? std::vector<seaclsE_BJMX>() : loadedLines;
    if (!insert && !AdoptLinesStoredSince(number, written, against, out.error))
        return out;
    if (!core::SaveGridLines(written, against, name, out.error))
        return out;
    // Reading back inside the transaction gives the window the lines as stored, including those of
    // other users. A failure here returns before the commit.
    std::vector<seaclsE_BJMX> stored;
    if (!LoadSeaQuoteLines(number, stored, out.error))
        return out;
    if (!tx.commit()) {
        out.error = core::Db().lastError();
        return out;
    }
    header = head;
    lines = stored;
    out.ok = true;
    return out;
}

// Turns the live lines of one item into a price sheet with one row per port and carrier and a
// price column for each of three container types. Lines are grouped first, then sorted for
// display, and the countries are looked up in a single query.
bool BuildSeaPriceSheet(const std::vector<seaclsE_BJMX> &lines, const QString &itemCode,
                        std::vector<SeaPriceSheetRow> &rows, db::DbError &error)
{
    rows.clear();
    struct Pair {
        QString portName, portCode, carrierName, carrierCode;
        // These pointers refer to elements of the caller's lines, which must stay unchanged while
        // the pairs are in use. A null entry in typed means there is no line for that container
        // type.
        const seaclsE_BJMX *first = nullptr;
        std::array<const seaclsE_BJMX *, 3> typed{};
    };
    std::vector<Pair> pairs;
    const auto key = [](const Pair &p) { return std::tie(p.portName, p.portCode, p.carrierName, p.carrierCode); };
    std::vector<const seaclsE_BJMX *> chosen;
    for (const seaclsE_BJMX &l : lines)
        if (l.LXDM().trimmed() == itemCode.trimmed() && !l.Voided())
            chosen.push_back(&l);
    // Sorting by number before grouping decides which line wins, whatever order the caller passed.
    // The comparison is by text, so "10" comes before "9".
    std::sort(chosen.begin(), chosen.end(),
              [](const seaclsE_BJMX *a, const seaclsE_BJMX *b) { return a->BH().trimmed() < b->BH().trimmed(); });
    for (const seaclsE_BJMX *l : chosen) {
        Pair probe{l->XHGMC(), l->XHGDM().trimmed(), l->CGSMC(), l->CGSDM().trimmed()};
        auto it = std::find_if(pairs.begin(), pairs.end(), [&](const Pair &p) { return key(p) == key(probe); });
        if (it == pairs.end()) {
            probe.first = l;
            pairs.push_back(probe);
            // push_back may move the elements, so the iterator is taken afresh from the end.
            it = pairs.end() - 1;
        }
        // A type that is not on the sheet gives -1. Its line still creates the row and can supply
        // the lane and terms, but no price. Of two lines with the same type, 001 and 002, the
        // price of 001 is shown.
        const int t = int(kSheetTypes.indexOf(l->XXMC()));
        if (t >= 0 && !it->typed[size_t(t)])
            it->typed[size_t(t)] = l;
    }
    std::sort(pairs.begin(), pairs.end(), [&](const Pair &a, const Pair &b) { return key(a) < key(b); });

    // The country of each port, in one statement.
    QHash<QString, QString> country;
    QStringList codes;
    for (const Pair &p : pairs)
        if (!codes.contains(p.portCode))
            codes << p.portCode;
    if (!codes.isEmpty()) {
        RateCondition in;
        seaAddIn(in, QStringLiteral("p.portid"), codes);
        // "WHERE true" lets the condition from seaAddIn, which starts with AND, follow directly.
        auto rs = core::Db().query(QStringLiteral("SELECT p.portid, coalesce(c.cname, '') FROM inf_port p "
                                                  "LEFT JOIN inf_country c ON c.couid = p.couid WHERE true")
                                       + in.text,
                                   in.params);
        if (!rs) {
            error = core::Db().lastError();
            return false;
        }
        // The key is upper-cased here and again at the lookup, so the case of a port code does not
        // matter there. A port without an entry gets an empty country.
        for (int r = 0; r < rs->recordCount(); ++r)
            country.insert(rs->at(r, 0).toString().trimmed().toUpper(), rs->at(r, 1).toString());
    }
    for (const Pair &p : pairs) {
        SeaPriceSheetRow row;
        row.carrier = p.carrierName;
        row.port = p.portName;
        row.country = country.value(p.portCode.toUpper());
        row.lane = p.first->value(seaclsE_BJMX::HXMCCol);
        // The order of these columns must match the order of kSheetTypes, whose index was used to
        // fill typed.
        QString *prices[] = {&row.p20gp, &row.p40gp, &row.p40hq};
        // A missing line leaves the cell blank, while a line without a price shows "0.00".
        for (size_t t = 0; t < 3; ++t)
            if (p.typed[t])
                *prices[t] = SeaAmountText(p.typed[t]->BJValue().value_or(Decimal(0)));
        // Terms that belong to the whole row come from the lowest-numbered line of the pair, even
        // if other lines differ.
        row.ystk = p.first->value(seaclsE_BJMX::YSTKCol);
        row.yftk = p.first->value(seaclsE_BJMX::YFTKCol);
        row.cls = p.first->value(seaclsE_BJMX::CLSCol);
        row.etd = p.first->value(seaclsE_BJMX::ETDCol);
        row.bzh = p.first->value(seaclsE_BJMX::BZHCol);
        rows.push_back(row);
    }
    return true;
}

// Reads every line of the quotation, voided ones too, as there is no condition on sc. Callers that
// want live lines only have to filter, as BuildSeaPriceSheet does.
bool LoadSeaQuoteLines(const QString &number, std::vector<seaclsE_BJMX> &lines, db::DbError &error)
{
    lines.clear();
    auto rs = core::Db().query(QStringLiteral("SELECT * FROM seae_bjmx WHERE bjbh = ? ORDER BY lower(bh::text)"), {number.trimmed()});
    if (!rs) {
        error = core::Db().lastError();
        return false;
    }
    for (rs->moveFirst(); !rs->eof(); rs->moveNext()) {
        seaclsE_BJMX line;
        line.Db2Obj(*rs);
        lines.push_back(line);
    }
    return true;
}

// Builds the search for the quotation list from whichever fields are filled. No combination is
// refused, so there is no message to return, and empty fields give an empty condition.
RateCondition BuildSeaQuoteListCondition(const SeaQuoteQueryFields &f)
{
    RateCondition c;
    if (!f.number.trimmed().isEmpty()) {
        c.text += QStringLiteral(" and bjbh LIKE ? ESCAPE '\\'");
        c.params << db::likeContains(f.number.trimmed());
    }
    if (!f.customerCode.trimmed().isEmpty()) {
        c.text += QStringLiteral(" and khdm = ?");
        c.params << f.customerCode.trimmed();
    }
    if (!f.customerName.trimmed().isEmpty()) {
        c.text += QStringLiteral(" and khmc LIKE ? ESCAPE '\\'");
        c.params << db::likeContains(f.customerName.trimmed());
    }
    const QString fmt = QStringLiteral("yyyy-MM-dd HH:mm:ss");
    // Either end of the period may be given alone, and both ends are inclusive.
    if (!f.changedFrom.isNull()) {
        c.text += QStringLiteral(" and xgsj >= ?::timestamp");
        c.params << f.changedFrom.toString(fmt);
    }
    if (!f.changedTo.isNull()) {
        c.text += QStringLiteral(" and xgsj <= ?::timestamp");
        c.params << f.changedTo.toString(fmt);
    }
    // Only 0 and 1 restrict the list; any other value means both states are wanted.
    if (f.audited == 0 || f.audited == 1) {
        c.text += QStringLiteral(" and sh = ?");
        c.params << f.audited;
    }
    if (f.confirmed == 0 || f.confirmed == 1) {
        c.text += QStringLiteral(" and khqr = ?");
        c.params << f.confirmed;
    }
    return c;
}

// Lists the quotations that are not voided, ordered by number without regard to case and limited
// to the given number of rows.
grid::ListDefinition SeaQuoteListDefinition(int limit)
{
    grid::ListDefinition def;
    def.rowsOf = QStringLiteral("seae_bjd");
    def.rowsOfKey = {{QStringLiteral("报价编号"), QStringLiteral("bjbh")}};
    def.objectName = QStringLiteral("frmseaBJLB");
    def.from = QStringLiteral(" FROM seae_bjd");
    def.fixed.sql = QStringLiteral(" WHERE sc = 0");
    def.linesOf = QStringLiteral("seae_bjd");
    def.orderBy = grid::OrderByCaseless({QStringLiteral("bjbh")});
    def.rowLimit = limit;
    return def;
}

// Differs from ParseSeaAmount in three ways: blank text is a valid zero, two decimals are kept,
// and ties move away from zero, so 1.005 becomes 1.01 and -1.005 becomes -1.01.
std::optional<Decimal> ParseCorrection(const QString &text)
{
    if (text.trimmed().isEmpty())
        return Decimal(0).round(2, RoundingMode::HalfAwayFromZero);
    auto d = Decimal::parse(text.trimmed());
    if (!d)
        return std::nullopt;
    const Decimal r = d->round(2, RoundingMode::HalfAwayFromZero);
    if (!r.fitsColumn(19, 4))
        return std::nullopt;
    return r;
}

// A missing value is shown as "0.00", and 12.5 as "12.50".
QString ShownCorrection(const std::optional<Decimal> &value) { return value.value_or(Decimal(0)).toString(2); }

// Checks all rows first and collects the changed ones, then writes them in one transaction. When
// nothing was changed it succeeds without needing a connection.
bool SaveContainerCorrections(const std::vector<ContainerCorrection> &rows, QString &why)
{
    why.clear();
    // Each changed copy is paired with the record it was loaded from, which stays owned by the
    // caller and is handed to ObjToDb as the earlier state.
    std::vector<std::pair<InfContainer, const InfContainer *>> recs;
    for (const ContainerCorrection &row : rows) {
        if (!row.loaded)
            continue;
        const QString name = row.loaded->CName();
        const auto a = ParseCorrection(row.sqjxzz);
        const auto b = ParseCorrection(row.bjxzz);
        if (!a || !b) {
            why = QStringLiteral("箱型“%1”：录入了非法字符").arg(name);
            return false;
        }
        // Compares the typed text with the text first shown, not with the stored value. A stored
        // value with more decimals than the cell shows is therefore not overwritten by its shorter
        // form when the user leaves the cell alone.
        const bool newA = row.sqjxzz.trimmed() != row.shownSqjxzz.trimmed();
        const bool newB = row.bjxzz.trimmed() != row.shownBjxzz.trimmed();
        if (!newA && !newB)
            continue;
        InfContainer rec = *row.loaded;
        // Only the edited column is set, so the other one keeps its loaded value exactly.
        if ((newA && !rec.setSQJXZZ(*a)) || (newB && !rec.setBJXZZ(*b))) {
            why = QStringLiteral("箱型“%1”的修正值超出范围！").arg(name);
            return false;
        }
        recs.emplace_back(rec, row.loaded);
    }
    if (recs.empty())
        return true;
    if (!core::IsConnected()) {
        why = kSeaStoreNoConnection;
        return false;
    }
    db::Transaction tx(core::Db());
    if (!tx.started()) {
        why = core::Db().lastError().message;
        return false;
    }
    for (auto &[rec, loaded] : recs) {
        // The first failure returns before the commit, which is reached only after every record
        // has been written.
        if (!rec.ObjToDb(rec, loaded)) {
            why = QStringLiteral("箱型“%1”：").arg(rec.CName()) + rec.lastError().message;
            return false;
        }
    }
    if (!tx.commit()) {
        why = core::Db().lastError().message;
        return false;
    }
    return true;
}

} // namespace vt::rates
