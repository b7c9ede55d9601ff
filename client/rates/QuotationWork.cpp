/*
 * Carries out the writes on a quotation: its item choices, price lines, flags and job links, plus
 * a per-user cross-tab of its prices. Most writes take one path: cannotWrite tests number,
 * connection and right, then onLiveHeader opens a transaction, locks the header row, refuses a
 * missing or void quotation, runs the write and commits. Grid saves compare three values of a
 * cell, the loaded, the typed and the stored one, so that another desk's change is refused rather
 * than overwritten. Results travel as a WorkOutcome, which tells a refusal with text for the clerk
 * from a database error. The chosen items decide which price columns are shown, compared and
 * written, so the same item list must be used to build the grid and to save it.
 */
#include "client/rates/QuotationWork.h"

#include "client/core/DeskWrites.h"
#include "client/core/GridLines.h"
#include "client/core/LoginSession.h"
#include "client/core/Rights.h"
#include "client/jobs/JobRecords.h"

#include <QDateTime>
#include <algorithm>
#include <map>

namespace vt::rates {

VT_REGISTER_RECORD_TABLE(E_BJXM)
VT_REGISTER_RECORD_TABLE(E_BJHB)

namespace {

const QString kWorkNoConnection = QStringLiteral("数据库连接未打开");

// 08003 is the SQL standard's state for a connection that does not exist, so callers can handle
// this like an error from the server.
db::DbError workNoConnection() { return {QStringLiteral("08003"), kWorkNoConnection}; }

// The stem is also the column name in e_bjmx, and stem + "BB" is its currency column. Stem "C0",
// for example, is read from c0 and c0bb and shown under "45KG" and "45币别".
struct StemLabel {
    const char *stem, *label;
};
// The grid's label of each break: the price column is label + "KG", its
// currency label + "币别".
constexpr StemLabel kStemLabels[] = {{"CM", "MIN"},   {"CN", "N"},     {"C0", "45"},       {"C100", "100"},
                                     {"C300", "300"}, {"C500", "500"}, {"C1000", "1000"}, {"C3000", "3000"}};

// Ignores case and returns nullptr for a stem outside the table. PriceLabel and CurrencyLabel turn
// that into an empty string, which the callers test to skip the item.
const char *labelOf(const QString &stem)
{
    for (const auto &s : kStemLabels)
        if (stem.compare(QLatin1String(s.stem), Qt::CaseInsensitive) == 0)
            return s.label;
    return nullptr;
}

// Sets the message and leaves error alone; workFailed does the reverse. A caller can so tell a
// refusal to show from a database failure.
WorkOutcome workRefused(const QString &why)
{
    WorkOutcome o;
    o.message = why;
    return o;
}

// A refusal because another desk changed or removed what was loaded: the
// window may offer to load it again.
WorkOutcome workElsewhere(const QString &why)
{
    WorkOutcome o = workRefused(why);
    o.elsewhere = true;
    return o;
}

// Callers pass lastError() after a call that returned false, and that may hold no error. The
// general code XX000 is put in then, so a failure does not reach the window without one.
WorkOutcome workFailed(const db::DbError &e)
{
    WorkOutcome o;
    o.error = e.isError() ? e : db::DbError{QStringLiteral("XX000"), QStringLiteral("操作失败")};
    return o;
}

// A line another desk changed, removed or added: a refusal, not a failure.
bool refusedElsewhere(const db::DbError &e)
{
    return e.code == core::kChangedElsewhere || e.code == core::kDeletedElsewhere || e.code == core::kKeyExists;
}

WorkOutcome workDone()
{
    WorkOutcome o;
    o.ok = true;
    return o;
}

// The header, locked for the rest of the transaction when one is open.
bool readHeader(const QString &bjbh, clsE_BJD &head, QString &why, db::DbError &error)
{
    // On false, a filled why means the quotation does not exist, and an empty why means the
    // database failed and error says how. liveHeader relies on this split.
    why.clear();
    error = {};
    // A row lock lasts only as long as its transaction, so none is taken outside one. No row found
    // is not an error here: FindRecord below meets the same absence and words the message.
    if (core::Db().inTransaction()
        && !core::Db().scalar(QStringLiteral("SELECT 1 FROM e_bjd WHERE bjbh = ? FOR UPDATE"), {bjbh}).isValid()
        && core::Db().lastError().isError()) {
        error = core::Db().lastError();
        return false;
    }
    // Read after the lock is held, so the flags tested next cannot be changed by another desk
    // before this transaction ends.
    if (!head.FindRecord(bjbh)) {
        if (head.lastError().isError())
            error = head.lastError();
        else
            why = QStringLiteral("报价单“%1”不存在！").arg(bjbh);
        return false;
    }
    return true;
}

bool isVoid(const clsE_BJD &head) { return head.SC().trimmed() == QLatin1String("1"); }

QString voidText(const QString &bjbh) { return QStringLiteral("报价单“%1”已作废，不能修改！").arg(bjbh); }

// The header of a quotation that may still change; else why not (voidMessage
// for a void one, when given).
std::optional<WorkOutcome> liveHeader(const QString &bjbh, clsE_BJD &head, const QString &voidMessage = {},
                                      const QString &goneMessage = {})
{
    // Returns nullopt when the caller may go on. A given voidMessage or goneMessage also turns the
    // refusal into an "elsewhere" one, so it should be passed only when the window had shown the
    // quotation as live.
    QString why;
    db::DbError error;
    if (!readHeader(bjbh, head, why, error)) {
        if (why.isEmpty())
            return workFailed(error);
        return goneMessage.isEmpty() ? workRefused(why) : workElsewhere(goneMessage);
    }
    if (isVoid(head))
        return voidMessage.isEmpty() ? workRefused(voidText(bjbh)) : workElsewhere(voidMessage);
    return std::nullopt;
}

// What stops a write before it starts: no number, no connection, or (when
// one is named) no right.
std::optional<WorkOutcome> cannotWrite(const QString &bjbh, const QString &unsavedText, const QString &right)
{
    // The right comes last because its check queries the database and needs the connection tested
    // just before. An empty right skips it, as SaveQuotationLines does.
    if (bjbh.isEmpty())
        return workRefused(unsavedText);
    if (!core::IsConnected())
        return workFailed(workNoConnection());
    if (!right.isEmpty())
        if (WorkOutcome o = CheckQuotationRight(bjbh, right); !o.ok)
            return o;
    return std::nullopt;
}

// Runs body on the locked header of a live quotation in one transaction,
// committed only when body succeeds.
template <typename Body>
WorkOutcome onLiveHeader(const QString &bjbh, Body &&body, const QString &voidMessage = {},
                         const QString &goneMessage = {})
{
    // The header is locked before any line, item or job, so two desks writing the same quotation
    // through here run one after the other. Each return before commit() leaves the body's writes
    // uncommitted.
    db::Transaction tx(core::Db());
    if (!tx.started())
        return workFailed(core::Db().lastError());
    clsE_BJD head;
    if (auto refused = liveHeader(bjbh, head, voidMessage, goneMessage))
        return *refused;
    // A body that fails must return an outcome with ok false, since that alone holds back the
    // commit. Its message and error reach the caller unchanged.
    WorkOutcome o = body(head);
    if (!o.ok)
        return o;
    if (!tx.commit())
        return workFailed(core::Db().lastError());
    // A fresh outcome is returned on success, so anything else the body put in its own successful
    // one is dropped.
    return workDone();
}

// A price as typed: empty is 0; nullopt for text that is no price.
std::optional<Decimal> typedPrice(const QString &text)
{
    const QString t = text.trimmed();
    // An emptied cell is a price of zero, not an error; PriceGridStatement shows a stored zero as
    // an empty cell again.
    if (t.isEmpty())
        return Decimal::fromMantissa(0, 4);
    auto d = Decimal::parse(t);
    if (!d)
        return std::nullopt;
    // Written as "0.00": a quoted price is kept to cents.
    const Decimal r = d->round(2, RoundingMode::HalfAwayFromZero);
    // Tested after rounding, on the value that will be written. "12.345" becomes 12.35 and passes;
    // a number too wide for 18 digits with 4 decimals counts as no price and is refused before it
    // reaches the database.
    if (!r.fitsColumn(18, 4))
        return std::nullopt;
    return r;
}

} // namespace

// Asks twice: first for the right on the quotation module as a whole, then, when the quotation
// names a job in consigncode, for the same right on that job. Without a number the first answer is
// enough.
WorkOutcome CheckQuotationRight(const QString &bjbh, const QString &letter)
{
    if (!core::HasCmdRight(kQuotationModule, letter))
        return workRefused(core::kNoRightText);
    const QString n = bjbh.trimmed();
    if (n.isEmpty())
        return workDone();
    // A quotation that does not exist gives no value and no error, so the job stays empty and the
    // check passes. Its absence is reported later, when the header is read.
    const QVariant job = core::Db().scalar(QStringLiteral("SELECT consigncode FROM e_bjd WHERE bjbh = ?"), {n});
    if (core::Db().lastError().isError())
        return workFailed(core::Db().lastError());
    const QString j = job.toString().trimmed();
    if (!j.isEmpty() && !core::HasCmdRight(kQuotationModule, letter, j)) {
        // An empty refusal text means the check itself could not be made, so the database error is
        // reported rather than a missing right.
        const QString why = core::RefusalText();
        return why.isEmpty() ? workFailed(core::Db().lastError()) : workRefused(why);
    }
    return workDone();
}

// ---- records

const core::TableDef &E_BJXM::Table()
{
    // Built once at the first call and shared by every record of this type.
    static const core::TableDef def("E_BJXM", Columns);
    return def;
}
E_BJXM::E_BJXM() : Record(Table()) {}

bool E_BJXM::GetByQuotation(core::RecordCollection<E_BJXM> &coll, const QString &bjbh)
{
    // Not a filter of selectWhere: the template's empty number is a value.
    core::SqlStatement st = selectWhere({});
    // XMDM settles the order of items with the same Sorder, so the rows come back in the same
    // order each time.
    st.text += QStringLiteral(" WHERE BJBH = ? ORDER BY Sorder, XMDM");
    st.params << bjbh.trimmed();
    return loadInto(coll, st);
}

const core::TableDef &E_BJHB::Table()
{
    static const core::TableDef def("E_BJHB", Columns);
    return def;
}
E_BJHB::E_BJHB() : Record(Table()) {}

// ---- items

QString PriceLabel(const QString &stem)
{
    // An empty result means the stem has no column in the price grid. gridColumns,
    // PriceGridStatement and BuildCrossTab all use that as the test for leaving an item out.
    const char *l = labelOf(stem);
    return l ? QString::fromUtf8(l) + QStringLiteral("KG") : QString();
}

QString CurrencyLabel(const QString &stem)
{
    const char *l = labelOf(stem);
    return l ? QString::fromUtf8(l) + QStringLiteral("币别") : QString();
}

// The order is fixed: gridColumns pairs these by position with KY, YFDF, JSDWDM, JSDWMC and BZ,
// and sameCell takes the first as the 0/1 flag. The texts must also equal the column aliases in
// PriceGridStatement, because cells are looked up by label.
const QStringList &LineExtraLabels()
{
    static const QStringList labels = {QStringLiteral("是否有效报价记录"), QStringLiteral("预付到付"),
                                       QStringLiteral("结算单位代码"), QStringLiteral("结算单位名称"),
                                       QStringLiteral("备注")};
    return labels;
}

namespace {

bool readItems(const QString &bjbh, std::vector<QuotationItem> &items, db::DbError &error)
{
    items.clear();
    auto rs = core::Db().query(
        QStringLiteral("SELECT xmdm, xmmc, xz, sfileld FROM e_bjxm WHERE bjbh = ? ORDER BY sorder, xmdm"), {bjbh});
    if (!rs) {
        error = core::Db().lastError();
        return false;
    }
    for (rs->moveFirst(); !rs->eof(); rs->moveNext()) {
        QuotationItem it;
        it.code = rs->text(QStringLiteral("xmdm")).trimmed();
        it.name = rs->text(QStringLiteral("xmmc")).trimmed();
        // Upper case is needed here: later tests such as stem == "CM" are exact, and stem + "BB"
        // becomes a column name that is compared and reported.
        it.stem = rs->text(QStringLiteral("sfileld")).trimmed().toUpper();
        it.chosen = rs->text(QStringLiteral("xz")).trimmed() == QLatin1String("1");
        items.push_back(it);
    }
    return true;
}

// The template's items as the quotation's, each chosen as the template
// chooses (or all chosen).
bool templateItems(const QString &bjbh, bool allChosen, std::vector<E_BJXM> &items, db::DbError &error)
{
    // The template is the set of e_bjxm rows with an empty quotation number. All of it is read
    // into memory first, and the inserts follow in copyTemplateItems.
    items.clear();
    auto rs = core::Db().query(
        QStringLiteral("SELECT xmdm, xmmc, xz, sfileld, bjlist, sorder FROM e_bjxm WHERE bjbh = '' ORDER BY sorder"));
    if (!rs) {
        error = core::Db().lastError();
        return false;
    }
    for (rs->moveFirst(); !rs->eof(); rs->moveNext()) {
        E_BJXM item;
        const QString code = rs->text(QStringLiteral("xmdm")).trimmed();
        QString chosen = rs->text(QStringLiteral("xz")).trimmed();
        if (allChosen)
            chosen = QStringLiteral("1");
        item.setValue(E_BJXM::BJBHCol, bjbh);
        item.setValue(E_BJXM::XMDMCol, code);
        item.setValue(E_BJXM::XMMCCol, rs->text(QStringLiteral("xmmc")));
        item.setValue(E_BJXM::XZCol, chosen);
        item.setValue(E_BJXM::SFileldCol, rs->text(QStringLiteral("sfileld")));
        item.setValue(E_BJXM::BJListCol, rs->text(QStringLiteral("bjlist")));
        item.setValue(E_BJXM::SorderCol, rs->text(QStringLiteral("sorder")));
        items.push_back(item);
    }
    return true;
}

// Copies every template item into a quotation that has none.
bool copyTemplateItems(const QString &bjbh, bool allChosen, db::DbError &error)
{
    // Opens no transaction of its own. The caller must hold one, or a failed insert would leave
    // the quotation with part of its items.
    std::vector<E_BJXM> items;
    if (!templateItems(bjbh, allChosen, items, error))
        return false;
    for (E_BJXM &item : items) {
        if (!item.Insert()) {
            error = item.lastError();
            return false;
        }
    }
    return true;
}

} // namespace

bool LoadQuotationItems(const QString &bjbh, bool copyTemplate, bool allChosen, std::vector<QuotationItem> &items,
                        db::DbError &error)
{
    // Returns true with an empty list for a quotation without a number, or for one without items
    // when copyTemplate is false. False means a database error, given in error.
    items.clear();
    error = {};
    const QString n = bjbh.trimmed();
    if (n.isEmpty())
        return true;
    if (!core::IsConnected()) {
        error = workNoConnection();
        return false;
    }
    if (!readItems(n, items, error))
        return false;
    if (!items.empty() || !copyTemplate)
        return true;
    {
        db::Transaction tx(core::Db());
        if (!tx.started()) {
            error = core::Db().lastError();
            return false;
        }
        // Another user may have copied them meanwhile: copy only into none.
        const QVariant any = core::Db().scalar(QStringLiteral("SELECT count(*) FROM e_bjxm WHERE bjbh = ?"), {n});
        // count(*) returns a row even when nothing matches, so an invalid value can only mean that
        // the query failed.
        if (!any.isValid()) {
            error = core::Db().lastError();
            return false;
        }
        if (any.toLongLong() == 0 && !copyTemplateItems(n, allChosen, error))
            return false;
        if (!tx.commit()) {
            error = core::Db().lastError();
            return false;
        }
    }
    // Read again after the commit rather than built from the copied records, so the list is right
    // as well when another user's copy was found and nothing was inserted here.
    return readItems(n, items, error);
}

WorkOutcome SaveQuotationItems(const QString &bjbh, const QHash<QString, bool> &choices,
                               const std::vector<E_BJXM> &loaded, bool shownLive)
{
    const QString n = bjbh.trimmed();
    if (auto refused = cannotWrite(n, QStringLiteral("请先保存报价单后再配置报价项目！"), QStringLiteral("N")))
        return *refused;
    // The items as loaded, each with the tick the clerk gave it: the other
    // columns stay as loaded, an item the clerk left as loaded is not written.
    std::vector<E_BJXM> items = loaded;
    // Choices are looked up by trimmed item code. An item without an entry keeps its loaded tick,
    // so a partial set of choices does not untick the rest.
    for (E_BJXM &item : items) {
        const auto chosen = choices.constFind(item.XMDM().trimmed());
        if (chosen != choices.cend() && !item.setXZ(*chosen ? QStringLiteral("1") : QStringLiteral("0")))
            return workFailed(item.lastError());
    }
    // A quotation the chooser showed live and finds voided or gone was
    // voided or deleted by another desk.
    const QString voided = shownLive ? QStringLiteral("报价单“%1”已被其他用户作废，本次保存未写入。").arg(n) : QString();
    // These texts stay empty when the chooser did not show the quotation as live; liveHeader then
    // gives its ordinary refusal, without the offer to load again.
    const QString gone = shownLive ? QStringLiteral("报价单“%1”已被其他用户删除，本次保存未写入。").arg(n) : QString();
    // Lock: the header, checked live; then item by item against the loaded.
    return onLiveHeader(
        n,
        [&](clsE_BJD &) {
            db::DbError error;
            const std::function<QString(const E_BJXM &)> name = [](const E_BJXM &item) {
                return QStringLiteral("报价项目“%1”").arg(item.XMMC().trimmed());
            };
            // A line changed, removed or added by another desk comes back as an error code too. It
            // is turned into a refusal here, so the window can offer a reload instead of reporting
            // a database failure.
            if (!core::SaveGridLines(items, loaded, name, error))
                return refusedElsewhere(error) ? workElsewhere(error.message) : workFailed(error);
            return workDone();
        },
        voided, gone);
}

// Builds the grid's query with one placeholder, the quotation number, left for the caller to bind.
// The aliases are the labels under which typed and loaded cells are later looked up, so a change
// to an alias must be made in the label functions as well.
QString PriceGridStatement(const std::vector<QuotationItem> &items)
{
    QString sql = QStringLiteral("SELECT a.bh AS \"编号\", b.lxmc AS \"费用项目\", b.zygmc AS \"装运港\", "
                                 "b.xhgmc AS \"卸货港\", b.cgsmc AS \"承运人\"");
    for (const QuotationItem &it : items) {
        if (!it.chosen)
            continue;
        const QString label = PriceLabel(it.stem);
        // A stem that names no break of a line has no column to show.
        if (label.isEmpty())
            continue;
        // The stem goes into the SQL as a column name and cannot be bound, so only stems found in
        // kStemLabels get this far. Stem "C100" gives a.c100 under "100KG" and a.c100bb under
        // "100币别".
        const QString col = it.stem.toLower();
        // Prices in cents; a break without a price shows empty (saved as 0).
        sql += QStringLiteral(", CASE WHEN a.%1 = 0 THEN NULL ELSE round(a.%1, 2) END AS \"%2\", a.%1bb AS \"%3\"")
                   .arg(col, label, CurrencyLabel(it.stem));
        // The extra columns belong to the line, not to a break, so they are tied to the one MIN
        // item and follow its currency column. Without MIN chosen they are neither shown nor
        // saved.
        if (it.stem == QLatin1String("CM"))
            sql += QStringLiteral(", a.ky AS \"是否有效报价记录\", a.yfdf AS \"预付到付\", a.jsdwdm AS \"结算单位代码\", "
                                  "a.jsdwmc AS \"结算单位名称\", a.bz AS \"备注\"");
    }
    sql += QStringLiteral(" FROM e_bjmx a INNER JOIN e_dj b ON a.bh = b.bh WHERE a.bjbh = ? ORDER BY a.bh");
    return sql;
}

namespace {

// One written column of a price-grid line: its stored column, its grid label
// and whether it holds a price (compared by amount) or text.
struct GridColumn {
    QString column;
    QString label;
    // Prices need comparing by amount because the stored text and the typed text can differ for
    // the same number, as "12.5000" and "12.5" do.
    bool price = false;
};

// The columns the grid writes: each chosen item's price and currency, and the
// line's extra columns when the MIN item is chosen.
std::vector<GridColumn> gridColumns(const std::vector<QuotationItem> &items)
{
    // The position of a column in this list matters to the callers: lockLine returns its values,
    // and SaveQuotationLines builds its own, in the same order.
    std::vector<GridColumn> columns;
    bool withExtras = false;
    for (const QuotationItem &it : items) {
        if (!it.chosen || PriceLabel(it.stem).isEmpty())
            continue;
        columns.push_back({it.stem, PriceLabel(it.stem), true});
        columns.push_back({it.stem + QStringLiteral("BB"), CurrencyLabel(it.stem), false});
        withExtras = withExtras || it.stem == QLatin1String("CM");
    }
    if (withExtras) {
        const QStringList extras{QStringLiteral("KY"), QStringLiteral("YFDF"), QStringLiteral("JSDWDM"),
                                 QStringLiteral("JSDWMC"), QStringLiteral("BZ")};
        // Pairs stored column and grid label by position, so both lists must keep the same order
        // and length.
        for (int k = 0; k < extras.size(); ++k)
            columns.push_back({extras[k], LineExtraLabels()[k], false});
    }
    return columns;
}

// A cell's value as stored or shown: prices by amount, the flag empty as 0.
bool sameCell(const GridColumn &cell, const QString &a, const QString &b)
{
    // Both sides go through typedPrice, so "12.3" equals "12.3000" and an empty cell equals "0".
    // Text that is no price equals nothing, not even itself, so such a cell counts as typed over
    // and goes on to the price check.
    if (cell.price) {
        const auto x = typedPrice(a), y = typedPrice(b);
        return x && y && *x == *y;
    }
    const QString s = a.trimmed(), t = b.trimmed();
    if (cell.label == LineExtraLabels()[0])
        return (s.isEmpty() ? QStringLiteral("0") : s) == (t.isEmpty() ? QStringLiteral("0") : t);
    return s == t;
}

// The stored line of rate bh, locked until the commit, as text per column.
// Empty: the line is gone.
struct LockedLine {
    // A line that is gone is a normal answer, with found false. A failed query is told apart from
    // it by lockLine returning nullopt.
    bool found = false;
    QStringList values;
};
std::optional<LockedLine> lockLine(const QString &bjbh, const QString &bh, const std::vector<GridColumn> &columns,
                                   db::DbError &error)
{
    // The leading constant keeps the select list valid when no column is chosen. It also shifts
    // the results by one, hence the k + 1 when the values are read.
    QStringList selected{QStringLiteral("1")};
    for (const GridColumn &c : columns) {
        // Column names are joined into the SQL text, so each must be a known column of E_BJMX
        // first. 42703 is PostgreSQL's code for an undefined column.
        if (E_BJMX::Table().indexOf(c.column) < 0) {
            error = {QStringLiteral("42703"), QStringLiteral("列名无效: ") + c.column};
            return std::nullopt;
        }
        // Cast to text so that the stored value can be compared with the grid's cells, which are
        // text too.
        selected << c.column + QStringLiteral("::text");
    }
    auto rs = core::Db().query(QStringLiteral("SELECT %1 FROM e_bjmx WHERE bjbh = ? AND bh = ? FOR UPDATE")
                                   .arg(selected.join(QStringLiteral(", "))),
                               {bjbh, bh.trimmed()});
    if (!rs) {
        error = core::Db().lastError();
        return std::nullopt;
    }
    LockedLine line;
    if (rs->recordCount() == 0)
        return line;
    rs->moveFirst();
    line.found = true;
    for (size_t k = 0; k < columns.size(); ++k)
        line.values << rs->value(int(k) + 1).toString();
    return line;
}

// Whether the stored value of a cell is this desk's own write over the
// value the grid loaded (the clerk's save in his other window): his own
// work, not another desk's change.
bool ownOverLoaded(const QString &bjbh, const QString &bh, const GridColumn &cell, const QString &loaded,
                   const QString &now)
{
    // The loaded price is put through typedPrice before the lookup, so an empty cell is looked up
    // as a zero amount. Text that is no price is looked up as it stands.
    QString was = loaded;
    if (cell.price)
        if (const auto price = typedPrice(loaded))
            was = price->toString();
    const auto own = core::OwnValueOver(E_BJMX::Table(), {bjbh, bh.trimmed()}, E_BJMX::Table().indexOf(cell.column), was);
    // The desk's own write counts only while it is still what is stored. Loaded 10, own write 12,
    // stored 12: his own work. Stored 13: someone changed it after him, and it is treated as
    // another desk's change.
    return own && sameCell(cell, *own, now);
}

QString changedElsewhere(const QString &bh, const QStringList &labels, const QString &what)
{
    return QStringLiteral("运价“%1”的以下内容已被其他用户修改：%2\n%3")
        .arg(bh, labels.join(QStringLiteral("、")), what);
}

} // namespace

bool QuotationLinesTyped(const std::vector<QuotationItem> &items, const std::vector<TypedLine> &lines)
{
    // Uses the same comparison as the save, so retyping "5" as "5.00" is no change. A label
    // missing from a line reads as an empty cell, which for a price or the flag equals 0.
    const std::vector<GridColumn> columns = gridColumns(items);
    return std::any_of(lines.begin(), lines.end(), [&](const TypedLine &line) {
        return std::any_of(columns.begin(), columns.end(), [&](const GridColumn &cell) {
            return !sameCell(cell, line.cells.value(cell.label), line.loaded.value(cell.label));
        });
    });
}

// Works in three passes: check and normalise every typed cell without touching the database, then
// lock each line and compare it with what the grid loaded, then update. No line is updated before
// all of them have passed the comparison, so a refusal names the conflict while nothing has been
// written.
WorkOutcome SaveQuotationLines(const QString &bjbh, const std::vector<QuotationItem> &items,
                               const std::vector<TypedLine> &lines)
{
    const QString n = bjbh.trimmed();
    if (auto refused = cannotWrite(n, QStringLiteral("当前报价单没有生成报价编号，保存失败！"), QString()))
        return *refused;
    // Every line checked before anything is written.
    const std::vector<GridColumn> columns = gridColumns(items);
    std::vector<core::Record::ColumnValues> values;
    for (const TypedLine &line : lines) {
        core::Record::ColumnValues v;
        for (const GridColumn &c : columns) {
            const QString typed = line.cells.value(c.label);
            if (c.price) {
                const auto price = typedPrice(typed);
                if (!price)
                    return workRefused(QStringLiteral("运价“%1”的%2“%3”不是有效的价格！").arg(line.bh, c.label, typed));
                // A price typed below zero would be charged as the minimum
                // at the import: refused as a negative weight is. One stored
                // so and left untouched does not stop the save.
                if (price->sign() < 0 && !(!line.loaded.isEmpty() && sameCell(c, typed, line.loaded.value(c.label))))
                    return workRefused(
                        QStringLiteral("运价“%1”的%2不能是负数，请重新输入！").arg(line.bh, c.label));
                v.emplace_back(c.column, price->toString());
            } else if (c.column == QLatin1String("KY")) {
                // An empty flag is saved as 0, which matches sameCell, where empty and 0 are the
                // same. Anything but 0 or 1 stops the save.
                const QString ky = typed.trimmed();
                if (!ky.isEmpty() && ky != QLatin1String("0") && ky != QLatin1String("1"))
                    return workRefused(QStringLiteral("运价“%1”的是否有效报价记录只能是0或1！").arg(line.bh));
                v.emplace_back(c.column, ky.isEmpty() ? QStringLiteral("0") : ky);
            } else {
                // The remark keeps its outer spaces when written, while other text is trimmed. The
                // comparison trims both, so adding only spaces to a loaded remark does not count
                // as a change.
                v.emplace_back(c.column, c.column == QLatin1String("BZ") ? typed : typed.trimmed());
            }
        }
        // At this point values[i][k] belongs to columns[k]; the comparison below picks values by
        // that index.
        values.push_back(std::move(v));
    }
    // What each line's written columns held when locked, for the desk's log.
    std::vector<QStringList> replaced(lines.size());
    return onLiveHeader(n, [&](clsE_BJD &) {
        for (size_t i = 0; i < lines.size(); ++i) {
            // A line without loaded values has nothing to compare with: it skips the lock and
            // keeps its full set of columns for the update.
            if (values[i].empty() || lines[i].loaded.isEmpty())
                continue;
            // Against the line as the grid loaded it, locked until the commit.
            db::DbError error;
            const auto stored = lockLine(n, lines[i].bh, columns, error);
            if (!stored)
                return workFailed(error);
            if (!stored->found) {
                // A line left as loaded has nothing to write: its removal
                // elsewhere does not stop this save.
                const bool typedOn = std::any_of(columns.begin(), columns.end(), [&](const GridColumn &cell) {
                    return !sameCell(cell, lines[i].cells.value(cell.label), lines[i].loaded.value(cell.label));
                });
                if (!typedOn) {
                    // An empty value list marks the line as having nothing to write, and the
                    // update loop passes over it.
                    values[i].clear();
                    continue;
                }
                return workElsewhere(QStringLiteral("运价“%1”已被其他用户从报价单中删除，您在该行的修改未保存。\n"
                                                    "本次保存未写入，请重新载入后再修改。")
                                         .arg(lines[i].bh));
            }
            core::Record::ColumnValues typedOver;
            QStringList elsewhere, before;
            for (size_t k = 0; k < columns.size(); ++k) {
                const GridColumn &cell = columns[k];
                const QString typed = lines[i].cells.value(cell.label);
                const QString was = lines[i].loaded.value(cell.label);
                const QString now = stored->values[int(k)];
                if (sameCell(cell, typed, was))
                    continue; // not typed over: another desk's change stays
                // A conflict needs all three: the stored value differs from the loaded one,
                // differs from the typed one, and is not this desk's own write. Loaded 10, typed
                // 12, stored 11 is refused; with 12 stored both desks wanted the same price and
                // the save goes on.
                if (!sameCell(cell, was, now) && !sameCell(cell, typed, now)
                    && !ownOverLoaded(n, lines[i].bh, cell, was, now))
                    elsewhere << cell.label;
                typedOver.push_back(values[i][k]);
                // Kept in step with typedOver, so each written column has the value it replaced at
                // the same index.
                before << now;
            }
            if (!elsewhere.isEmpty())
                return workElsewhere(
                    changedElsewhere(lines[i].bh, elsewhere, QStringLiteral("本次保存未写入，请重新载入后再修改。")));
            // From here the line holds only the cells the clerk typed over, and its indexes no
            // longer match columns. With nothing typed over it is empty and the line is not
            // updated.
            values[i] = std::move(typedOver);
            replaced[i] = std::move(before);
        }
        for (size_t i = 0; i < lines.size(); ++i) {
            if (values[i].empty())
                continue;
            E_BJMX line;
            const QStringList key{n, lines[i].bh.trimmed()};
            if (!line.UpdateWhere(values[i], {{QStringLiteral("BJBH"), key[0]}, {QStringLiteral("BH"), key[1]}})) {
                WorkOutcome o = workFailed(line.lastError());
                // The rate number is put before the database's text so the clerk can find the
                // line. The error code stays as it was.
                o.error.message = QStringLiteral("运价“%1”：").arg(lines[i].bh) + o.error.message;
                return o;
            }
            // Told with what it replaced: the desk's other windows on the
            // quotation take these prices as the clerk's own.
            if (replaced[i].size() == int(values[i].size())) {
                QStringList names, after;
                for (const auto &[column, v] : values[i]) {
                    names << column;
                    after << v;
                }
                core::NoteRowWrittenOver(E_BJMX::Table(), key, names, replaced[i], after, &line);
            }
        }
        return workDone();
    });
}

// Takes no transaction of its own, so outside one the header is read without a lock and the answer
// can be out of date by the time of the save. The save tests the header again under its lock.
WorkOutcome CheckQuotationEditable(const QString &bjbh, bool shownLive)
{
    const QString n = bjbh.trimmed();
    if (!core::IsConnected())
        return workFailed(workNoConnection());
    clsE_BJD head;
    if (auto refused = liveHeader(n, head,
                                  shownLive ? QStringLiteral("报价单“%1”已被其他用户作废，本次保存未写入。").arg(n) : QString()))
        return *refused;
    return workDone();
}

// Unlike the save, this compares every column the chosen items put in the grid, since deleting the
// line removes cells the clerk did not touch as well. With no loaded values the line is deleted
// without a comparison.
WorkOutcome DeleteQuotationLine(const QString &bjbh, const std::vector<QuotationItem> &items, const TypedLine &line)
{
    const QString n = bjbh.trimmed();
    if (auto refused = cannotWrite(n, QStringLiteral("请先保存报价单后再配置价格明细！"), QStringLiteral("N")))
        return *refused;
    return onLiveHeader(n, [&](clsE_BJD &) {
        // Only the line as the grid loaded it: another desk's prices are not
        // removed unseen. A line gone already is what was asked.
        if (!line.loaded.isEmpty()) {
            const std::vector<GridColumn> columns = gridColumns(items);
            db::DbError error;
            const auto stored = lockLine(n, line.bh, columns, error);
            if (!stored)
                return workFailed(error);
            // Two desks removing the same line both succeed; the second finds nothing left to do.
            if (!stored->found)
                return workDone();
            QStringList elsewhere;
            for (size_t k = 0; k < columns.size(); ++k) {
                const QString was = line.loaded.value(columns[k].label), now = stored->values[int(k)];
                // A price the clerk himself saved from another window does not block the delete,
                // even though this grid still shows the older value.
                if (!sameCell(columns[k], was, now) && !ownOverLoaded(n, line.bh, columns[k], was, now))
                    elsewhere << columns[k].label;
            }
            if (!elsewhere.isEmpty())
                return workRefused(changedElsewhere(line.bh, elsewhere, QStringLiteral("未删除，请重新载入后再删除。")));
        }
        E_BJMX row;
        if (!row.DeleteWhere({{QStringLiteral("BJBH"), n}, {QStringLiteral("BH"), line.bh.trimmed()}}))
            return workFailed(row.lastError());
        return workDone();
    });
}

namespace {
// What stops an audit of the quotation as read: audited already, or no
// line (an audit vouches for prices).
std::optional<WorkOutcome> auditRefusal(const QString &n, const clsE_BJD &head)
{
    // The caller must have read the header already; whether the quotation is void is liveHeader's
    // test, not this one's.
    if (head.SH().trimmed() == QLatin1String("1"))
        return workRefused(QStringLiteral("客户已经审核，不能再次审核！"));
    const QVariant lines = core::Db().scalar(QStringLiteral("SELECT count(*) FROM e_bjmx WHERE bjbh = ?"), {n});
    if (!lines.isValid())
        return workFailed(core::Db().lastError());
    if (lines.toLongLong() == 0)
        return workRefused(QStringLiteral("报价单“%1”没有运价记录，不能审核！请先加入运价记录并保存。").arg(n));
    return std::nullopt;
}
} // namespace

// Applies the tests of setting the audit flag, apart from the right, and writes nothing. It lets a
// window refuse early; SetQuotationFlag repeats the tests under the lock, and that result decides.
WorkOutcome CheckQuotationAuditable(const QString &bjbh)
{
    const QString n = bjbh.trimmed();
    if (!core::IsConnected())
        return workFailed(workNoConnection());
    clsE_BJD head;
    if (auto refused = liveHeader(n, head))
        return *refused;
    if (auto refused = auditRefusal(n, head))
        return *refused;
    return workDone();
}

// The letter names the right that SetQuotationFlag asks for. Voiding shares "N" with saving the
// items and deleting a line.
QString QuotationFlagLetter(QuotationFlag flag)
{
    return flag == QuotationFlag::Void    ? QStringLiteral("N")
           : flag == QuotationFlag::Audit ? QStringLiteral("I")
                                          : QStringLiteral("K");
}

// Flags are only set to "1" here, never cleared. Since the header must be live, a void quotation
// can be neither audited nor confirmed.
WorkOutcome SetQuotationFlag(const QString &bjbh, QuotationFlag flag)
{
    const QString n = bjbh.trimmed();
    const QString letter = QuotationFlagLetter(flag);
    if (auto refused = cannotWrite(n, QStringLiteral("请先保存报价单！"), letter))
        return *refused;
    return onLiveHeader(
        n,
        [&](clsE_BJD &head) {
            QString column;
            switch (flag) {
            case QuotationFlag::Void:
                column = QStringLiteral("SC");
                break;
            case QuotationFlag::Audit:
                // Its lines are read again under the header's lock.
                if (auto refused = auditRefusal(n, head))
                    return *refused;
                column = QStringLiteral("SH");
                break;
            case QuotationFlag::Confirm:
                // Audit first, then the customer's confirmation, in every window.
                if (head.SH().trimmed() != QLatin1String("1"))
                    return workRefused(QStringLiteral("报价单未经审核,不能确认"));
                column = QStringLiteral("KHQR");
                break;
            }
            // Only the one flag column is written, so the header's other values stay as they are
            // stored.
            if (!head.UpdateWhere({{column, QStringLiteral("1")}}, {{QStringLiteral("BJBH"), n}}))
                return workFailed(head.lastError());
            return workDone();
        },
        flag == QuotationFlag::Void ? QStringLiteral("报价单“%1”已经作废！").arg(n) : QString());
}

// ---- cross-tab

QString CrossTabStatement()
{
    // Two placeholders, to be bound in this order: the user id, then the quotation number. Rows
    // belong to one user, so each sees the table built under his own login.
    return QStringLiteral(
        "SELECT codeid AS \"CodeID\", hkgsdm AS \"航空公司代码\", hkgsmc AS \"航空公司名称\", xhglb AS \"目的地代码\", "
        "xhgmc AS \"目的地名称\", c100 AS \"Q100\", c300 AS \"Q300\", c500 AS \"Q500\", c1000 AS \"Q1000\", "
        "cm AS \"MIN\", cn AS \"N\" FROM e_bjhb WHERE userid = ? AND bjbh = ? ORDER BY codeid");
}

// Puts destinations with the same carrier and the same prices on one row. Two lines of a carrier
// priced 10 and 20 for destinations A and B become one row with the destinations "A B"; if B cost
// 21 there would be two rows.
WorkOutcome BuildCrossTab(const QString &bjbh)
{
    const QString n = bjbh.trimmed();
    if (!core::IsConnected())
        return workFailed(workNoConnection());
    std::vector<QuotationItem> items;
    db::DbError error;
    if (!readItems(n, items, error))
        return workFailed(error);
    // Each stem is taken once, because it becomes a column of the query and is read back by its
    // name.
    QStringList stems;
    for (const QuotationItem &it : items)
        if (it.chosen && !PriceLabel(it.stem).isEmpty() && !stems.contains(it.stem))
            stems << it.stem;
    if (stems.isEmpty())
        return workRefused(QStringLiteral("该报价单没有选择报价项目，不能生成横表！"));
    QString select = QStringLiteral("SELECT d.cgsdm, d.cgsmc, d.xhgdm, d.xhgmc");
    for (const QString &s : stems)
        select += QStringLiteral(", l.") + s.toLower();
    auto rs = core::Db().query(select + QStringLiteral(" FROM e_bjmx l INNER JOIN e_dj d ON d.bh = l.bh "
                                                       "WHERE l.bjbh = ? ORDER BY d.cgsdm, d.xhgdm, l.bh"),
                               {n});
    if (!rs)
        return workFailed(core::Db().lastError());
    // Carrier and price set → destinations, in the order first met.
    struct Group {
        QString carrierCode, carrierName;
        QStringList prices, codes, names;
    };
    std::vector<Group> groups;
    // Maps carrier code plus prices to a position in groups. The map sorts by key, so the vector
    // is what keeps the order of the query.
    std::map<QStringList, size_t> index;
    for (rs->moveFirst(); !rs->eof(); rs->moveNext()) {
        QStringList key{rs->text(QStringLiteral("cgsdm")).trimmed()};
        QStringList prices;
        for (const QString &s : stems) {
            // Prices are brought to four decimals before they enter the key, so equal amounts give
            // equal text and fall into the same group. An empty or unreadable price counts as
            // "0.0000".
            auto d = Decimal::parse(rs->text(s.toLower()));
            prices << (d ? d->round(4, RoundingMode::HalfEven).toString() : QStringLiteral("0.0000"));
        }
        // The carrier code goes first and the prices follow in the order of stems, so keys of
        // different rows compare column by column.
        key += prices;
        auto it = index.find(key);
        if (it == index.end()) {
            it = index.emplace(key, groups.size()).first;
            groups.push_back({key[0], rs->text(QStringLiteral("cgsmc")).trimmed(), prices, {}, {}});
        }
        Group &g = groups[it->second];
        g.codes << rs->text(QStringLiteral("xhgdm")).trimmed();
        g.names << rs->text(QStringLiteral("xhgmc")).trimmed();
    }
    // Opened only after all reading and grouping is done. The old rows go and the new ones come in
    // the same transaction, so a failed insert leaves the user's earlier table in place.
    db::Transaction tx(core::Db());
    if (!tx.started())
        return workFailed(core::Db().lastError());
    E_BJHB row;
    // Removes this user's rows for this quotation only. When the quotation has no lines, no rows
    // follow and the table ends up empty.
    if (!row.DeleteWhere({{QStringLiteral("UserID"), core::login().userId}, {QStringLiteral("BJBH"), n}}))
        return workFailed(row.lastError());
    for (const Group &g : groups) {
        E_BJHB r;
        r.setValue(E_BJHB::BJBHCol, n);
        r.setValue(E_BJHB::UserIDCol, core::login().userId);
        r.setValue(E_BJHB::HKGSDMCol, g.carrierCode);
        r.setValue(E_BJHB::HKGSMCCol, g.carrierName);
        r.setValue(E_BJHB::XHGLBCol, g.codes.join(u' '));
        r.setValue(E_BJHB::XHGMCCol, g.names.join(u' '));
        // prices was filled in the order of stems, so one index serves both; the stem doubles as
        // the column name in E_BJHB.
        for (qsizetype i = 0; i < stems.size(); ++i)
            r.setValue(stems[i], g.prices[i]);
        if (!r.Insert())
            return workFailed(r.lastError());
    }
    if (!tx.commit())
        return workFailed(core::Db().lastError());
    return workDone();
}

// ---- job link

WorkOutcome LinkJobsToQuotation(const QString &bjbh, const QStringList &jobs)
{
    // Without a listed quotation the test for a link changed meanwhile is skipped, so these jobs
    // are taken over from whatever quotation they name now.
    std::vector<JobToLink> unchecked;
    for (const QString &job : jobs)
        unchecked.push_back({job, std::nullopt});
    return LinkJobsToQuotation(bjbh, unchecked);
}

// Links all the jobs or none: they share one transaction, and the first one refused ends it
// without a commit. Each job gets the quotation's number, while the quotation keeps only the last
// job in ConsignCode.
WorkOutcome LinkJobsToQuotation(const QString &bjbh, const std::vector<JobToLink> &jobList)
{
    const QString n = bjbh.trimmed();
    if (auto refused = cannotWrite(n, QStringLiteral("没有选择报价单！"), QStringLiteral("M")))
        return *refused;
    return onLiveHeader(n, [&](clsE_BJD &head) {
        QString last;
        for (const JobToLink &link : jobList) {
            const QString job = link.job.trimmed();
            if (job.isEmpty())
                continue;
            // The link writes the job: its business, state and lock decide.
            if (!core::HasCmdRight(kQuotationModule, QStringLiteral("M"), job)) {
                const QString why = core::RefusalText();
                return why.isEmpty() ? workFailed(core::Db().lastError()) : workRefused(why);
            }
            // Locks the job's row in both tables until the commit, so its client, business and
            // link cannot change between the tests and the update. A job marked deleted (sc not 0)
            // gives no row.
            auto live = core::Db().query(
                QStringLiteral("SELECT coalesce(w.wtdwdm, '') AS wtdwdm, coalesce(g.ywlx, '') AS ywlx, "
                               "coalesce(w.bjbh, '') AS bjbh "
                               "FROM a_gzzb g JOIN a_wtjh2 w ON w.ywlsh = g.ywlsh WHERE g.ywlsh = ? AND g.sc = 0 "
                               "FOR UPDATE OF g, w"),
                {job});
            if (!live)
                return workFailed(core::Db().lastError());
            if (live->recordCount() == 0)
                return workRefused(QStringLiteral("工作号“%1”不存在或已删除！").arg(job));
            // The job as the picker listed it: linked elsewhere since, it is
            // not taken from that quotation unseen.
            const QString linkedNow = live->text(QStringLiteral("bjbh")).trimmed();
            // The comparison ignores case and outer spaces. A job listed without a quotation that
            // now names one is refused; one that still names the listed quotation goes on, even if
            // that is another quotation than this.
            if (link.listedQuotation && linkedNow.compare(link.listedQuotation->trimmed(), Qt::CaseInsensitive) != 0)
                return workElsewhere(
                    QStringLiteral("工作号“%1”的报价单号已被其他用户修改（现为“%2”），本次关联未保存，请重新查询后再选择。")
                        .arg(job, linkedNow));
            // An air quotation joins air-export jobs only.
            const QString kind = live->text(QStringLiteral("ywlx")).trimmed();
            if (kind != QStringLiteral("空运出口"))
                return workRefused(QStringLiteral("工作号“%1”是%2业务，空运报价单只能关联空运出口工作号！")
                                       .arg(job, kind.isEmpty() ? QStringLiteral("未知") : kind));
            // A quotation is the client's: its fees are billed to the job's client.
            const QString client = live->text(QStringLiteral("wtdwdm")).trimmed();
            const QString quoted = head.value(QStringLiteral("KHDM")).trimmed();
            // A quotation without a client accepts jobs of any client.
            if (!quoted.isEmpty() && client.compare(quoted, Qt::CaseInsensitive) != 0)
                return workRefused(QStringLiteral("工作号“%1”的委托单位（%2）不是报价单的客户（%3），不能关联！")
                                       .arg(job, client, quoted));
            // The quotation this job was linked to before names it no more.
            clsE_BJD old;
            // This clears the job from every header that names it, this quotation's included. The
            // header must therefore get its ConsignCode after the loop, not before.
            if (!old.UpdateWhere({{QStringLiteral("ConsignCode"), QStringLiteral("")}},
                                 {{QStringLiteral("ConsignCode"), job}}))
                return workFailed(old.lastError());
            jobs::A_WTJH2 header;
            int affected = 0;
            if (!header.UpdateWhere({{QStringLiteral("BJBH"), n}}, {{QStringLiteral("YWLSH"), job}}, &affected))
                return workFailed(header.lastError());
            last = job;
        }
        // With only blank job numbers in the list nothing was linked, and the header keeps the job
        // it had.
        if (!last.isEmpty()
            && !head.UpdateWhere({{QStringLiteral("ConsignCode"), last}}, {{QStringLiteral("BJBH"), n}}))
            return workFailed(head.lastError());
        return workDone();
    }, QStringLiteral("报价单“%1”已被其他用户作废，工作号未关联。").arg(n),
       QStringLiteral("报价单“%1”已被其他用户删除，工作号未关联。").arg(n));
}

// Returns true with an empty text when nothing is late; false is kept for database errors. The
// text gets one line for each late flow state.
bool JobDelayText(const QString &job, QString &text, db::DbError &error)
{
    text.clear();
    error = {};
    if (!core::IsConnected()) {
        error = workNoConnection();
        return false;
    }
    const QVariant khrq =
        core::Db().scalar(QStringLiteral("SELECT khrq FROM a_wtjh2 WHERE ywlsh = ? LIMIT 1"), {job.trimmed()});
    if (!khrq.isValid() && core::Db().lastError().isError()) {
        error = core::Db().lastError();
        return false;
    }
    // Only the first ten characters are used, the date part of an ISO date and time. A missing or
    // unreadable date counts as today, which makes days 0, and since a warning needs at least 1
    // day, nothing is reported.
    QDate from = QDate::fromString(khrq.toString().left(10), Qt::ISODate);
    if (!from.isValid())
        from = QDate::currentDate();
    const qint64 days = from.daysTo(QDate::currentDate());
    // The air-export job and bill flows only, one rule for both: late once
    // the warning days are reached; a last state without them warns never.
    auto rs = core::Db().query(
        QStringLiteral("SELECT busid, cname, warntime FROM inf_busiflowstate "
                       "WHERE islast = 1 AND nullity = 1 AND busid IN ('00010020', '00010055') ORDER BY busid, sorder"));
    if (!rs) {
        error = core::Db().lastError();
        return false;
    }
    for (rs->moveFirst(); !rs->eof(); rs->moveNext()) {
        const qint64 warn = rs->text(QStringLiteral("warntime")).trimmed().toLongLong();
        // With 5 warning days, day 4 is not late and day 5 is. A warning time that is empty or no
        // number reads as 0 and is skipped.
        if (warn <= 0 || days < warn)
            continue;
        const bool bill = rs->text(QStringLiteral("busid")).trimmed() == QLatin1String("00010055");
        // The bill flow and the job flow keep their current state in different columns of a_gzzb,
        // so the flow's id picks the query.
        const QVariant state = core::Db().scalar(
            bill ? QStringLiteral("SELECT tdztmc FROM a_gzzb WHERE ywlsh = ?")
                 : QStringLiteral("SELECT gzhztmc FROM a_gzzb WHERE ywlsh = ?"),
            {job.trimmed()});
        // No value without an error means there is no state to judge, and this flow is passed over
        // rather than reported as late.
        if (!state.isValid()) {
            if (core::Db().lastError().isError()) {
                error = core::Db().lastError();
                return false;
            }
            continue;
        }
        const QString name = rs->text(QStringLiteral("cname")).trimmed();
        // A job that has already reached the last state is finished, however many days have
        // passed.
        if (state.toString().trimmed() == name)
            continue;
        text += (bill ? QStringLiteral("提单制作状态【") : QStringLiteral("工作号状态【")) + name
                + QStringLiteral("】延迟\r\n");
    }
    return true;
}

} // namespace vt::rates
