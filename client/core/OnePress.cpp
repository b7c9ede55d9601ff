#include "client/core/OnePress.h"
#include "client/core/DeskWrites.h"
#include "client/core/StoredKey.h"

#include "client/core/DocumentLines.h"
#include "client/core/LoginSession.h"
#include "client/core/SpreadCellRoutines.h"
#include "platform/decimal/Decimal.h"
#include "platform/spread/SpreadGrid.h"

#include <QDate>
#include <QDateTime>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>

namespace vt::core {

namespace {

const QString kNotDone = QStringLiteral("本次操作未执行，请重新载入后再操作。");

PressResult refused(PressResult::Outcome outcome, const QString &message, QStringList changed = {})
{
    PressResult r;
    r.outcome = outcome;
    r.message = message;
    r.changed = std::move(changed);
    return r;
}

// "1,234.50" → "1234.50"; anything not a plain number stays as it was.
std::optional<Decimal> shownNumber(const QString &text)
{
    QString t = text.trimmed();
    t.remove(u',');
    t.remove(u'，');
    if (t.isEmpty())
        return std::nullopt;
    return Decimal::parse(t);
}

int decimalsOf(const QString &text)
{
    const QString t = text.trimmed();
    const int dot = t.indexOf(u'.');
    return dot < 0 ? 0 : int(t.size() - dot - 1);
}

// The stored row's fields, read under the lock: key, xmin, then each field.
struct StoredRow {
    bool found = false;
    QString version;
    QStringList values;
    QList<bool> nulls;
    QStringList types; // the server's type of each field; empty when read by readShown
};

// Whether a field shows what these columns of the row's own table hold: a
// column of them, or an expression over the row's own columns alone that
// reads one of them (a price shown with its currency). An expression that
// reads another table is not attributed.
bool writtenBy(const QStringList &columns, const QString &alias, const ShownField &f)
{
    if (f.namedOnly)
        return false;
    const QString e = f.expression.trimmed();
    static const QRegularExpression qualified(QStringLiteral("\\b([A-Za-z_][A-Za-z0-9_]*)\\s*\\.\\s*([A-Za-z_][A-Za-z0-9_]*)\\b"));
    static const QRegularExpression reads(QStringLiteral("\\b(SELECT|FROM|JOIN)\\b"), QRegularExpression::CaseInsensitiveOption);
    if (reads.match(e).hasMatch())
        return false;
    for (auto m = qualified.globalMatch(e); m.hasNext();)
        if (m.next().captured(1).compare(alias, Qt::CaseInsensitive) != 0)
            return false;
    // The names it reads, quoted text and function names left out.
    QString bare = e;
    bare.replace(QRegularExpression(QStringLiteral("'[^']*'")), QStringLiteral(" "));
    static const QRegularExpression name(QStringLiteral("\\b([A-Za-z_][A-Za-z0-9_]*)\\b(?!\\s*\\()"));
    for (auto m = name.globalMatch(bare); m.hasNext();)
        if (columns.contains(m.next().captured(1).toLower()))
            return true;
    return false;
}

// A column the desk wrote is its own work to a row shown before the write
// only when what was shown is a value the desk's writes replaced: a copy
// that showed another value (one another desk stored before the desk wrote
// over it) is compared as any other. A field that is not a stored column
// alone, or whose replaced values the desk does not know, counts as its own.
bool shownBeforeOwnWrite(const ShownRow &row, const ShownField &f, const QString &type)
{
    static const QRegularExpression plain(QStringLiteral("^(?:([A-Za-z_]\\w*)\\s*\\.\\s*)?([A-Za-z_]\\w*)$"));
    const QRegularExpressionMatch m = plain.match(f.expression.trimmed());
    if (!f.stored || !m.hasMatch() || (m.hasCaptured(1) && !m.captured(1).isEmpty()
                                        && m.captured(1).compare(row.alias, Qt::CaseInsensitive) != 0))
        return true;
    const std::optional<QStringList> replaced = OwnReplacedValues(row.table, row.keyValues, m.captured(2));
    if (!replaced)
        return true;
    return std::any_of(replaced->cbegin(), replaced->cend(), [&](const QString &was) {
        return SameStored(type, f.storedNull, f.seen, was.isNull(), was) || (f.storedNull && was.isEmpty());
    });
}

// Whether a field is a stamp of its table (who saved, when): the record
// class declares its stamps once; a save moves them, no compare reads them.
bool isStamp(const QString &table, const QString &expression)
{
    static QHash<QString, QSet<QString>> stamps;
    static bool built = false;
    if (!built) {
        for (const TableGetter get : registeredTables()) {
            const TableDef &def = get();
            for (const auto &c : def.columns)
                if (c.has(SaveStamp))
                    stamps[def.name.toLower()].insert(c.name.toLower());
        }
        built = true;
    }
    const auto it = stamps.constFind(table.toLower());
    if (it == stamps.constEnd())
        return false;
    static const QRegularExpression column(QStringLiteral("^\\s*(?:\\w+\\.)?(\\w+)\\s*$"));
    const auto m = column.match(expression);
    return m.hasMatch() && it->contains(m.captured(1).toLower());
}

// The row as stored now, locked for the caller's unit unless only read.
bool readLocked(const ShownRow &row, StoredRow &stored, QString &error, bool lock = true)
{
    QStringList conditions, select{row.alias + QStringLiteral(".xmin::text")};
    QVariantList params;
    for (int i = 0; i < row.keyColumns.size(); ++i) {
        conditions << QStringLiteral("%1.%2 = ?").arg(row.alias, row.keyColumns[i]);
        params << row.keyValues.value(i);
    }
    if (!row.readShown)
        for (const ShownField &f : row.fields) {
            if (isStamp(row.table, f.expression)) {
                select << QStringLiteral("NULL::text, NULL::text");
                continue;
            }
            select << QStringLiteral("(%1)::text").arg(f.expression)
                   << QStringLiteral("pg_typeof(%1)::text").arg(f.expression);
        }
    if (conditions.isEmpty() || row.table.isEmpty()) {
        error = QStringLiteral("操作条件无效：") + row.name;
        return false;
    }
    const QString where = conditions.join(QStringLiteral(" AND "));
    if (row.lockFirst && !row.lockFirst(error))
        return false;
    if (!row.ownerTable.isEmpty()) {
        // The owner first, in the order its own saves lock.
        QStringList keys, holders;
        for (const QString &k : row.ownerKeys)
            keys << QStringLiteral("o.") + k;
        for (const QString &c : row.ownerColumns)
            holders << row.alias + u'.' + c;
        if (keys.isEmpty() || keys.size() != holders.size()) {
            error = QStringLiteral("操作条件无效：") + row.name;
            return false;
        }
        if (!Db().query(QStringLiteral("SELECT 1 FROM %1 o WHERE (%2) = (SELECT %3 FROM %4 %6 WHERE %5) FOR SHARE OF o")
                            .arg(row.ownerTable, keys.join(QStringLiteral(", ")), holders.join(QStringLiteral(", ")),
                                 row.table, where, row.alias),
                        params)) {
            error = Db().lastError().message;
            return false;
        }
    }
    if (!row.goneColumn.isEmpty())
        select << QStringLiteral("%1.%2::text").arg(row.alias, row.goneColumn);
    auto rs = Db().query(QStringLiteral("SELECT %1 FROM %2 %4 WHERE %3%5")
                             .arg(select.join(QStringLiteral(", ")), row.table, where, row.alias,
                                  lock ? QStringLiteral(" FOR UPDATE OF ") + row.alias : QString()),
                         params);
    if (!rs) {
        error = Db().lastError().message;
        return false;
    }
    stored.found = !rs->eof();
    if (!stored.found)
        return true;
    rs->moveFirst();
    if (!row.goneColumn.isEmpty() && rs->at(0, rs->fieldCount() - 1).toString().trimmed() == row.goneValue) {
        stored.found = false;
        return true;
    }
    stored.version = rs->at(0, 0).toString();
    if (row.readShown)
        return row.readShown(stored.values, error);
    for (int i = 0; i < int(row.fields.size()); ++i) {
        const QVariant v = rs->at(0, 2 * i + 1);
        stored.values << v.toString();
        stored.nulls << v.isNull();
        stored.types << rs->at(0, 2 * i + 2).toString();
    }
    return true;
}

// A value in a message: an empty one said as such.
QString shownText(const QString &text)
{
    const QString t = text.trimmed();
    return t.isEmpty() ? QStringLiteral("（空）") : t;
}

// A number in a message: its digits without trailing zeros, cents at least.
QString plainNumber(const Decimal &d)
{
    QString t = d.toString();
    const int dot = int(t.indexOf(u'.'));
    int places = dot < 0 ? 0 : int(t.size()) - dot - 1;
    while (places > 2 && t.endsWith(u'0')) {
        t.chop(1);
        --places;
    }
    return d.toString(std::max(places, 2), RoundingMode::HalfAwayFromZero);
}

// A shown value in a message: a number plainly.
QString shownValue(const QString &shown)
{
    const auto x = shownNumber(shown);
    return x && decimalsOf(shown) > 2 ? plainNumber(*x) : shownText(shown);
}

// The stored value as the shown one was written: a number at its decimals
// (or plainly, where the window holds the stored digits).
QString asShown(const QString &shown, const QString &stored)
{
    const auto x = shownNumber(shown), y = shownNumber(stored);
    if (x && y) {
        // Every digit the stored value has beyond the shown ones is said.
        QString t = y->toString();
        const int dot = int(t.indexOf(u'.'));
        while (dot >= 0 && t.endsWith(u'0'))
            t.chop(1);
        const int digits = dot < 0 ? 0 : int(t.size()) - dot - 1;
        return decimalsOf(shown) > 2 ? plainNumber(*y)
                                     : y->toString(std::max(decimalsOf(shown), digits), RoundingMode::HalfAwayFromZero);
    }
    return shownText(stored);
}

// Whether what the list read is a value of the field's type: a list
// column that gives a field in another shape (a day of a time, a word for a
// flag) is compared as its text shows it.
bool seenFits(const QString &type, const ShownField &f)
{
    if (f.storedNull)
        return true;
    static const QStringList numbers{QStringLiteral("numeric"), QStringLiteral("integer"), QStringLiteral("smallint"),
                                     QStringLiteral("bigint"), QStringLiteral("real"), QStringLiteral("double precision")};
    if (numbers.contains(type))
        return Decimal::parse(f.seen).has_value();
    if (type.startsWith(QLatin1String("timestamp"))) {
        QString t = f.seen;
        if (t.size() > 10)
            t[10] = u'T';
        return t.size() >= 19 && QDateTime::fromString(t.left(19), Qt::ISODate).isValid();
    }
    if (type == u"boolean") {
        static const QStringList flags{QStringLiteral("t"), QStringLiteral("true"), QStringLiteral("1"),
                                       QStringLiteral("f"), QStringLiteral("false"), QStringLiteral("0")};
        return flags.contains(f.seen);
    }
    return true;
}

} // namespace

QString StateChangeWords(const QString &caption, const QString &now)
{
    // A state column and what its commands are called: set, and cleared.
    struct Words {
        const char16_t *caption, *set, *cleared;
    };
    static const Words words[] = {
        {u"确认", u"确认", u"取消确认"},       {u"确认标志", u"确认", u"取消确认"}, {u"客户确认", u"客户确认", u"取消客户确认"},
        {u"审核", u"审核", u"取消审核"},       {u"作废", u"作废", u"取消作废"},     {u"是否废除", u"废除", u"取消废除"},
        {u"核销", u"核销", u"取消核销"},       {u"删除", u"删除", u"恢复"},         {u"删除标志", u"删除", u"恢复"},
        {u"有效标志", u"恢复", u"删除"},
    };
    static const QStringList yes{QStringLiteral("1"), QStringLiteral("t"), QStringLiteral("true")};
    static const QStringList no{QStringLiteral("0"), QStringLiteral("f"), QStringLiteral("false")};
    const QString flag = now.trimmed().toLower();
    if (!yes.contains(flag) && !no.contains(flag))
        return {};
    for (const Words &w : words)
        if (caption.trimmed() == QStringView(w.caption))
            return QString::fromUtf16(yes.contains(flag) ? w.set : w.cleared);
    return {};
}

bool SameStored(const QString &type, bool aNull, const QString &a, bool bNull, const QString &b)
{
    if (aNull || bNull)
        return aNull && bNull;
    if (a == b)
        return true;
    static const QStringList numbers{QStringLiteral("numeric"), QStringLiteral("integer"), QStringLiteral("smallint"),
                                     QStringLiteral("bigint"), QStringLiteral("real"), QStringLiteral("double precision")};
    if (numbers.contains(type)) {
        const auto x = Decimal::parse(a), y = Decimal::parse(b);
        return x && y && *x == *y;
    }
    if (type == u"citext")
        return a.compare(b, Qt::CaseInsensitive) == 0;
    if (type == u"character") {
        // Blank-padded: its padding is no part of the value.
        const auto unpadded = [](QString t) {
            while (t.endsWith(u' '))
                t.chop(1);
            return t;
        };
        return unpadded(a) == unpadded(b);
    }
    if (type == u"boolean") {
        static const QStringList yes{QStringLiteral("t"), QStringLiteral("true"), QStringLiteral("1")};
        static const QStringList no{QStringLiteral("f"), QStringLiteral("false"), QStringLiteral("0")};
        return (yes.contains(a) && yes.contains(b)) || (no.contains(a) && no.contains(b));
    }
    if (type.startsWith(QLatin1String("timestamp"))) {
        // One server's text in two spellings ("T" or a blank between).
        QString x = a, y = b;
        if (x.size() > 10 && x[10] == u'T')
            x[10] = u' ';
        if (y.size() > 10 && y[10] == u'T')
            y[10] = u' ';
        return x == y;
    }
    return false;
}

void TakeListedLines(ShownRow &shown, spread::SpreadGrid *grid, int row)
{
    if (!HasDocumentLines(shown.table))
        return;
    const int col = grid->columnOfField(kLinesCaption);
    if (col <= 0 || row < 1 || row > grid->MaxRows())
        return;
    const spread::SpreadGrid::StoredValue v = grid->storedValue(col, row);
    const ShownField f = LinesField(shown.table, v.known ? v.text : grid->GetText(col, row), shown.alias);
    for (ShownField &had : shown.fields)
        if (had.caption == kLinesCaption) {
            had = f;
            return;
        }
    shown.fields.push_back(f);
}

QString LinesAfter(const ShownRow &shown, const PressResult &result, const QString &seen)
{
    for (int i = 0; i < int(shown.fields.size()) && i < result.now.size(); ++i)
        if (shown.fields[size_t(i)].caption == kLinesCaption)
            return result.now[i];
    return seen;
}

ShownField LinesField(const QString &documentTable, const QString &seen, const QString &alias)
{
    ShownField f{kLinesCaption, DocumentLinesSql(documentTable, alias), seen};
    f.namedOnly = true;
    return f;
}

QString LinesColumnSelect(const QString &documentTable, const QString &alias)
{
    const QString sql = DocumentLinesSql(documentTable, alias);
    return sql.isEmpty() ? QString() : QStringLiteral(", %1 AS %2").arg(sql, kLinesCaption);
}

void TakeStoredValues(ShownRow &shown, spread::SpreadGrid *grid, int row)
{
    for (ShownField &f : shown.fields) {
        if (f.namedOnly)
            continue;
        const int col = grid->columnOfField(f.caption);
        if (col <= 0)
            continue;
        const spread::SpreadGrid::StoredValue v = grid->storedValue(col, row);
        if (!v.known)
            continue;
        f.stored = true;
        f.storedNull = v.isNull;
        f.seen = v.text;
    }
    TakeListedKeys(shown);
    TakeListedLines(shown, grid, row);
}

QString ListedKey(spread::SpreadGrid *grid, int row, const QString &caption)
{
    const int col = grid->columnOfField(caption);
    if (col <= 0 || row < 1 || row > grid->MaxRows())
        return {};
    const spread::SpreadGrid::StoredValue v = grid->storedValue(col, row);
    return v.known ? v.text : grid->GetText(col, row);
}

void TakeListedKeys(ShownRow &shown)
{
    // A caller gives a key as it reads a cell, often trimmed; the row's key
    // is the value as stored, a blank it ends in included.
    for (int k = 0; k < shown.keyColumns.size() && k < shown.keyValues.size(); ++k) {
        for (const ShownField &f : shown.fields) {
            if (!f.stored || f.storedNull || f.namedOnly)
                continue;
            const QString column = f.expression.section(u'.', -1).trimmed();
            if (column.compare(shown.keyColumns[k], Qt::CaseInsensitive) == 0
                && f.seen.trimmed() == shown.keyValues[k].trimmed()) {
                shown.keyValues[k] = f.seen;
                break;
            }
        }
    }
}

bool StillShows(const QString &shown, const QString &stored)
{
    const QString a = shown.trimmed(), b = stored.trimmed();
    if (a.compare(b, Qt::CaseInsensitive) == 0)
        return true;
    // A flag shown as a box: "1"/"0" against the server's true/false.
    static const QStringList yes{QStringLiteral("1"), QStringLiteral("t"), QStringLiteral("true")};
    static const QStringList no{QStringLiteral("0"), QStringLiteral("f"), QStringLiteral("false"), QString()};
    if ((yes.contains(a.toLower()) && yes.contains(b.toLower())) || (no.contains(a.toLower()) && no.contains(b.toLower())))
        return true;
    const auto x = shownNumber(a), y = shownNumber(b);
    if (x && y) {
        // A figure shown rounded is still the stored one at its decimals.
        const int places = decimalsOf(a);
        return x->round(places, RoundingMode::HalfAwayFromZero) == y->round(places, RoundingMode::HalfAwayFromZero)
               || *x == *y;
    }
    if ((x && b.isEmpty()) || (y && a.isEmpty()))
        return (x ? x->isZero() : y->isZero());
    // A day shown of a stored time.
    static const QRegularExpression day(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}$"));
    if (day.match(a).hasMatch() && b.size() >= 10)
        return QDate::fromString(a, Qt::ISODate) == QDate::fromString(b.left(10), Qt::ISODate);
    // A time as loaded ("T", milliseconds) and as the server writes it.
    const auto time = [](QString t) {
        if (t.size() > 10 && t[10] == u' ')
            t[10] = u'T';
        return QDateTime::fromString(t, Qt::ISODateWithMs);
    };
    const QDateTime x2 = time(a), y2 = time(b);
    return x2.isValid() && y2.isValid() && qAbs(x2.msecsTo(y2)) <= 1;
}

namespace {
QSet<QString> &pressedWithoutLines()
{
    static QSet<QString> tables;
    return tables;
}
} // namespace

QStringList DocumentPressesWithoutLines()
{
    QStringList out(pressedWithoutLines().cbegin(), pressedWithoutLines().cend());
    out.sort();
    return out;
}

PressResult CheckShownRow(const QString &command, const ShownRow &row)
{
    // A document's lines are part of what its command acts on: a caller
    // that did not read them is noted, for the checks that sweep every press.
    if (HasDocumentLines(row.table)
        && std::none_of(row.fields.cbegin(), row.fields.cend(), [](const ShownField &f) { return f.caption == kLinesCaption; }))
        pressedWithoutLines().insert(row.table.toLower() + u'|' + command);
    // Lock: the row as stored now, held until the caller's commit.
    StoredRow stored;
    QString error;
    if (!readLocked(row, stored, error))
        return refused(PressResult::Refused, error);
    // Check: gone, or changed in anything the clerk saw.
    if (!stored.found)
        return refused(PressResult::Gone, !row.goneText.isEmpty()
                                              ? row.goneText
                                              : QStringLiteral("%1 已被其他用户删除，%2").arg(row.name, kNotDone));
    if (row.version.isEmpty() || row.version != stored.version) {
        // This desk's own commits since it showed the row are its own, not
        // another desk's: a column they wrote counts while the row is as
        // they left it.
        const std::optional<QStringList> own = OwnWrittenColumns(row.table, row.keyValues, stored.version);
        // A state another desk moved is said as its command: "已被其他用户确认".
        QStringList changed, named, namedCaptions, commands;
        for (int i = 0; i < int(row.fields.size()); ++i) {
            const ShownField &f = row.fields[size_t(i)];
            if (isStamp(row.table, f.expression))
                continue;
            if (own && writtenBy(*own, row.alias, f)
                && shownBeforeOwnWrite(row, f, i < stored.types.size() ? stored.types[i] : QString()))
                continue;
            const QString now = stored.values.value(i);
            // As stored where the list read the value, by the column's own
            // equality; else as the text shows it.
            const bool same = f.namedOnly ? f.shown.trimmed() == now.trimmed()
                              : f.stored && i < stored.types.size() && seenFits(stored.types[i], f)
                                  ? SameStored(stored.types[i], f.storedNull, f.seen, stored.nulls.value(i), now)
                                  : StillShows(f.shown, now);
            if (same || changed.contains(f.caption))
                continue;
            // Lines as this desk's own last save of them left them.
            if (f.caption == kLinesCaption && f.namedOnly) {
                const std::optional<QString> ownLines = OwnLinesVersion(row.table, row.keyValues);
                if (ownLines && ownLines->trimmed() == now.trimmed())
                    continue;
            }
            changed << f.caption;
            if (const QString said = f.namedOnly ? QString() : StateChangeWords(f.caption, now); !said.isEmpty()) {
                if (!commands.contains(said))
                    commands << said;
                continue;
            }
            namedCaptions << f.caption;
            if (f.caption == kLinesCaption) {
                named << DocumentLinesChange(row.table, f.shown, now);
                continue;
            }
            named << (f.namedOnly ? f.caption
                                  : QStringLiteral("%1 %2 → %3").arg(f.caption, shownValue(f.shown), asShown(f.shown, now)));
        }
        if (!commands.isEmpty()) {
            // The state's companions (who, when) go with its command.
            QStringList others;
            for (int i = 0; i < named.size(); ++i)
                if (!row.stateFields.contains(namedCaptions.value(i)))
                    others << named[i];
            QString text = QStringLiteral("%1 已被其他用户%2").arg(row.name, commands.join(QStringLiteral("、")));
            if (!others.isEmpty())
                text += QStringLiteral("，以下内容也已被修改：") + others.join(QStringLiteral("，"));
            return refused(PressResult::Changed, text + u'\n' + kNotDone, changed);
        }
        if (!changed.isEmpty())
            return refused(PressResult::Changed,
                           QStringLiteral("%1 的以下内容已被其他用户修改：%2\n%3")
                               .arg(row.name, named.join(QStringLiteral("，")), kNotDone),
                           changed);
    }
    PressResult ok;
    ok.outcome = PressResult::Done;
    return ok;
}

namespace {

// The check of a press: the row locked and compared; where only its state
// moved, the command's own refusal (its work tried and taken back).
PressResult checkPress(const QString &command, const ShownRow &row, const PressWork &work)
{
    PressResult checked = CheckShownRow(command, row);
    if (checked.done())
        return checked;
    // Lines a state change moved (a void takes its lines off) go with it.
    const bool stateOnly = checked.outcome == PressResult::Changed
                           && std::any_of(checked.changed.cbegin(), checked.changed.cend(),
                                          [&row](const QString &c) { return row.stateFields.contains(c); })
                           && std::all_of(checked.changed.cbegin(), checked.changed.cend(), [&row](const QString &c) {
                                  return row.stateFields.contains(c) || c == kLinesCaption;
                              });
    if (!stateOnly)
        return checked;
    // Only the state moved: the command's own refusal says it in its
    // words; work that would still act is taken back.
    db::Transaction trial(Db());
    QString why;
    if (trial.started() && !work(why) && !why.isEmpty())
        return refused(PressResult::Refused, why);
    return checked;
}

} // namespace

PressResult PressOnShownRow(const QString &command, const ShownRow &row, const PressWork &work,
                            const std::function<bool()> &ask)
{
    if (!IsConnected())
        return refused(PressResult::Refused, QStringLiteral("数据库连接未打开"));
    if (ask) {
        // Checked before the question, and let go before it is asked.
        {
            db::Transaction look(Db());
            if (!look.started())
                return refused(PressResult::Refused, Db().lastError().message);
            if (PressResult checked = checkPress(command, row, work); !checked.done())
                return checked;
        }
        if (!ask()) {
            PressResult declined;
            declined.outcome = PressResult::Declined;
            return declined;
        }
    }
    db::Transaction tx(Db());
    if (!tx.started())
        return refused(PressResult::Refused, Db().lastError().message);
    if (PressResult checked = checkPress(command, row, work); !checked.done())
        return checked;
    // Write: the command's own work, the row still locked.
    QString reason, error;
    if (!work(reason))
        return refused(PressResult::Refused, reason.isEmpty() ? Db().lastError().message : reason);
    // Tell: the fields as the work left them (a row the work removed has none).
    StoredRow after;
    ShownRow again = row;
    again.ownerTable.clear();
    again.lockFirst = nullptr;
    if (!row.fields.empty() && !readLocked(again, after, error))
        return refused(PressResult::Refused, error);
    if (!tx.commit())
        return refused(PressResult::Refused, Db().lastError().message);
    PressResult done;
    done.outcome = PressResult::Done;
    done.now = after.values;
    done.nowNull = after.nulls;
    return done;
}

std::vector<PressResult> PressOnShownRows(const QString &command, const std::vector<ShownRow> &rows,
                                          const std::function<PressWork(size_t)> &workOf,
                                          const std::function<bool()> &ask)
{
    std::vector<PressResult> results(rows.size());
    std::vector<bool> checked(rows.size(), true);
    if (ask) {
        // Every row checked before the question, each in a unit of its own
        // let go before it is asked.
        bool any = false;
        for (size_t i = 0; i < rows.size(); ++i) {
            if (!IsConnected()) {
                results[i] = refused(PressResult::Refused, QStringLiteral("数据库连接未打开"));
                checked[i] = false;
                continue;
            }
            db::Transaction look(Db());
            PressResult r = look.started() ? checkPress(command, rows[i], workOf(i))
                                           : refused(PressResult::Refused, Db().lastError().message);
            if (!r.done()) {
                results[i] = r;
                checked[i] = false;
            } else {
                any = true;
            }
        }
        if (!any)
            return results;
        if (!ask()) {
            for (size_t i = 0; i < rows.size(); ++i)
                if (checked[i])
                    results[i].outcome = PressResult::Declined;
            return results;
        }
    }
    for (size_t i = 0; i < rows.size(); ++i)
        if (checked[i])
            results[i] = PressOnShownRow(command, rows[i], workOf(i));
    return results;
}

bool EndPresses(SavedReadBack &back, std::vector<PressResult> &results, const QString &saved, const QString &done,
                const QString &title, ui::Icon icon)
{
    const QString shownTitle = title.isEmpty() ? ui::kDefaultTitle : title;
    if (std::any_of(results.cbegin(), results.cend(), [](const PressResult &r) { return r.outcome == PressResult::Declined; }))
        return false;
    if (back.outcomeUnknown(saved, {}, shownTitle)) {
        // The rows before it are done, the rest wait: the next press
        // learns which and shows them.
        for (PressResult &r : results)
            r.outcome = PressResult::Said;
        return false;
    }
    if (std::none_of(results.cbegin(), results.cend(), [](const PressResult &r) { return r.done(); }))
        return false;
    if (done.isEmpty())
        back.afterWrite(saved, shownTitle);
    else
        back.afterSave(done, saved, icon, shownTitle);
    return true;
}

bool EndPress(SavedReadBack &back, PressResult &result, const QString &saved, const QString &done, const QString &title)
{
    std::vector<PressResult> one{result};
    const bool ended = EndPresses(back, one, saved, done, title);
    result = one.front();
    return ended;
}

namespace {
// A grid's key cell as its list read it: the stored text, a blank it ends
// in included; the cell's text where the grid holds no stored value.
QString listedKeyCell(const spread::SpreadGrid *grid, int col, int row)
{
    const spread::SpreadGrid::StoredValue v = grid->storedValue(col, row);
    return v.known ? v.text : grid->GetText(col, row);
}
} // namespace

bool ReloadKeepingRow(spread::SpreadGrid *grid, int keyColumn, const std::function<bool()> &load)
{
    const int row = grid->ActiveRow();
    // The row read again gives its stored key again, as it was: matched as
    // such, never trimmed ("ab01 " is another row than "ab01").
    const QString key = row >= 1 && row <= grid->MaxRows() ? listedKeyCell(grid, keyColumn, row) : QString();
    if (!load())
        return false;
    int at = 0;
    for (int r = 1; !key.isEmpty() && r <= grid->MaxRows(); ++r)
        if (listedKeyCell(grid, keyColumn, r) == key) {
            at = r;
            break;
        }
    if (at == 0)
        at = std::min(std::max(row, 1), grid->MaxRows());
    if (at >= 1)
        grid->setActiveCell(std::max(grid->ActiveCol(), 1), at);
    return true;
}

bool ReadBackShownRow(spread::SpreadGrid *grid, int keyColumn, const ShownRow &shown)
{
    // The grid's row of the key by the table's key equality, the key as
    // the list read it: never another row whose key reads alike trimmed.
    const QString key = shown.keyValues.value(0);
    const QStringList keyColumns = shown.keyColumns.mid(0, 1);
    int row = 0;
    for (int r = 1; !key.isEmpty() && keyColumn > 0 && r <= grid->MaxRows() && row == 0; ++r)
        if (SameStoredKey(shown.table, keyColumns, {listedKeyCell(grid, keyColumn, r)}, {key}))
            row = r;
    if (row == 0)
        return true;
    ShownRow again = shown;
    again.ownerTable.clear();
    again.lockFirst = nullptr;
    StoredRow stored;
    QString error;
    if (!IsConnected() || !readLocked(again, stored, error, false)) {
        ui::showMessage(IsConnected() ? error : QStringLiteral("数据库连接未打开"), ui::Icon::Critical);
        return false;
    }
    if (!stored.found)
        return true;
    PressResult now;
    now.outcome = PressResult::Done;
    now.now = stored.values;
    now.nowNull = stored.nulls;
    ShowPressedRow(grid, row, shown, now);
    return true;
}

QString PressSummary(const QString &command, const std::vector<ShownRow> &rows, const std::vector<PressResult> &results)
{
    QStringList done, lines;
    for (size_t i = 0; i < rows.size() && i < results.size(); ++i) {
        if (results[i].done())
            done << rows[i].name;
        else
            lines << results[i].message;
    }
    QString text = done.isEmpty() ? QStringLiteral("%1：没有完成任何记录。").arg(command)
                                  : QStringLiteral("%1完成：%2").arg(command, done.join(QStringLiteral("、")));
    if (!lines.isEmpty())
        text += QStringLiteral("\n未完成：\n") + lines.join(u'\n');
    return text;
}

void ShowPressedRow(spread::SpreadGrid *grid, int row, const ShownRow &shown, const PressResult &result)
{
    if (!result.done() || row < 1 || row > grid->MaxRows())
        return;
    for (int i = 0; i < int(shown.fields.size()) && i < result.now.size(); ++i) {
        const ShownField &f = shown.fields[size_t(i)];
        if (isStamp(shown.table, f.expression))
            continue;
        const QString cell = GetSpreadCellByField(grid, row, f.caption);
        if (!StillShows(cell, result.now[i]))
            SetSpreadCellByField(grid, row, f.caption, result.now[i]);
        // The next command compares what the command left.
        if (const int col = grid->columnOfField(f.caption); col > 0 && (!f.namedOnly || f.caption == kLinesCaption))
            grid->setStoredValue(col, row, result.now[i], result.nowNull.value(i));
    }
}

namespace {
QString linesVersionSql(const QString &table, const QString &ownerColumn, const QString &ownerKey)
{
    return QStringLiteral("(SELECT coalesce(string_agg(x.xmin::text, ',' ORDER BY x.xmin::text), '') FROM %1 x WHERE x.%2 = %3)")
        .arg(table, ownerColumn, ownerKey);
}
} // namespace

QString LinesVersion(const QString &table, const QString &ownerColumn, const QString &key)
{
    const QVariant v = Db().scalar(QStringLiteral("SELECT ") + linesVersionSql(table, ownerColumn, QStringLiteral("?")), {key});
    return v.toString();
}

ShownField LinesVersionField(const QString &caption, const QString &table, const QString &ownerColumn,
                             const QString &rowKeyColumn, const QString &shownVersion, const QString &alias)
{
    return {caption, linesVersionSql(table, ownerColumn, alias + u'.' + rowKeyColumn), shownVersion, true};
}

QString ShownFieldsSelect(const std::vector<std::pair<QString, QString>> &fields)
{
    QStringList items;
    for (const auto &[caption, expression] : fields)
        items << QStringLiteral("%1 AS %2").arg(expression, caption);
    return QStringLiteral("SELECT ") + items.join(QStringLiteral(", "));
}

ShownRow ShownGridRow(spread::SpreadGrid *grid, int row, const QString &name, const QString &table,
                      const QStringList &keyColumns, const QStringList &keyValues,
                      const std::vector<std::pair<QString, QString>> &fields, const QString &alias)
{
    ShownRow shown;
    shown.alias = alias;
    shown.name = name;
    shown.table = table;
    shown.keyColumns = keyColumns;
    shown.keyValues = keyValues;
    for (const auto &[caption, expression] : fields) {
        if (grid->columnOfField(caption) == 0)
            continue;
        shown.fields.push_back({caption, expression, GetSpreadCellByField(grid, row, caption)});
    }
    TakeStoredValues(shown, grid, row);
    return shown;
}

ShownRow ShownRecordRow(const Record &loaded, const QString &name)
{
    const TableDef &def = loaded.table();
    ShownRow shown;
    shown.name = name;
    shown.table = def.name;
    shown.goneColumn = def.softDeleteColumn;
    shown.goneValue = def.softDeleteValue;
    if (!def.ownerColumns.empty()) {
        shown.ownerTable = def.ownerTable;
        shown.ownerKeys = def.ownerKeys;
        for (int c : def.ownerColumns)
            shown.ownerColumns << def.columns[size_t(c)].name;
    }
    for (int k : def.keys) {
        shown.keyColumns << def.columns[size_t(k)].name;
        shown.keyValues << loaded.value(k);
    }
    for (int i = 0; i < int(def.columns.size()); ++i) {
        const auto &c = def.columns[size_t(i)];
        if (c.has(Identity) || c.has(NotWritten) || c.has(NotLoaded) || c.has(SaveStamp) || c.type == ColumnType::Image)
            continue;
        ShownField f{c.caption.isEmpty() ? c.name : c.caption, QStringLiteral("r.") + c.name, loaded.value(i)};
        // Compared as the server wrote it when the window read it, by the
        // column's own equality: a time to its microsecond, NULL apart from ''.
        f.stored = loaded.storedAsRead(i, f.seen, f.storedNull);
        shown.fields.push_back(f);
    }
    return shown;
}

} // namespace vt::core
