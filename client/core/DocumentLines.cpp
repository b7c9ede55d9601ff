/*
 * Builds and compares a text version of a document's lines. Registered definitions supply the
 * tables and columns for SQL that packs each live line's key, row version and label into one
 * string, kind after kind. When two such texts differ, DocumentLinesChange unpacks both and words
 * the difference. The SQL and the parsing must agree on separators, field order and the order of
 * kinds.
 */
#include "client/core/DocumentLines.h"

#include "client/core/LoginSession.h"

#include <QHash>
#include <QRegularExpression>

namespace vt::core {

namespace {

std::vector<DocumentLinesDef> &registry()
{
    // Built on first use, because registrations are namespace-scope objects that other source
    // files may construct before this one's statics. kindsOf returns pointers into the vector, so
    // a registration added while they are held can leave them dangling.
    static std::vector<DocumentLinesDef> all;
    return all;
}

// These must match the chr() calls in the SQL: 31 between a line's key, version and label, 30
// between lines, 29 between kinds.
const QChar kLineSep(30), kFieldSep(31), kKindSep(29);

// Kinds come in registration order, which fixes each kind's place in the version text.
std::vector<const DocumentLinesDef *> kindsOf(const QString &documentTable)
{
    std::vector<const DocumentLinesDef *> kinds;
    for (const DocumentLinesDef &d : registry())
        if (d.document().name.compare(documentTable, Qt::CaseInsensitive) == 0)
            kinds.push_back(&d);
    return kinds;
}

QString keyColumnOf(const TableDef &def)
{
    return def.keys.empty() ? QString() : def.columns[size_t(def.keys.front())].name.toLower();
}

// One kind of lines (aliased "l"): the live lines' condition (after a WHERE)
// and the version as an aggregate over them, each line "key, version,
// label", by key.
QString kindLive(const DocumentLinesDef &d)
{
    const TableDef &lines = d.lines();
    static const QRegularExpression flag(QStringLiteral("^\\w+$"));
    // The value goes into the SQL text itself, so it is used only when it is made of word
    // characters; otherwise no line is filtered out. IS DISTINCT FROM keeps lines whose flag is
    // null, which a plain <> would drop.
    if (!lines.softDeleteColumn.isEmpty() && flag.match(lines.softDeleteValue).hasMatch())
        return QStringLiteral(" AND l.%1::text IS DISTINCT FROM '%2'").arg(lines.softDeleteColumn.toLower(), lines.softDeleteValue);
    return {};
}

QString kindAggregate(const DocumentLinesDef &d)
{
    const QString key = QStringLiteral("l.%1::text").arg(QLatin1String(d.lineKey));
    const QString label = d.lineLabel ? QStringLiteral("coalesce((%1)::text, '')").arg(QLatin1String(d.lineLabel)) : key;
    // PostgreSQL gives a row a new xmin when it is updated, so no version column is needed.
    // Ordering by key makes unchanged lines give identical text. A null label would make the whole
    // entry null and string_agg would skip the line, hence the coalesce in label.
    return QStringLiteral("string_agg(%1 || chr(31) || l.xmin::text || chr(31) || %2, chr(30) ORDER BY %1)").arg(key, label);
}

QString documentColumnOf(const DocumentLinesDef &d)
{
    return d.documentColumn ? QString::fromLatin1(d.documentColumn) : keyColumnOf(d.document());
}

// One kind of lines of the document aliased alias, read through the lines' key.
QString kindSql(const DocumentLinesDef &d, const QString &alias)
{
    // No live lines must give '' and not null, since one null kind would turn the whole joined
    // version null.
    return QStringLiteral("coalesce((SELECT %1 FROM %2 l WHERE l.%3 = %4.%5%6), '')")
        .arg(kindAggregate(d), d.lines().name.toLower(), QLatin1String(d.column), alias, documentColumnOf(d), kindLive(d));
}

struct Line {
    QString version, label;
};

QHash<QString, Line> parseKind(const QString &text)
{
    QHash<QString, Line> lines;
    // Splitting an empty text would yield one entry with an empty key, a line that does not exist.
    if (text.isEmpty())
        return lines;
    for (const QString &entry : text.split(kLineSep)) {
        const QStringList f = entry.split(kFieldSep);
        lines.insert(f.value(0), {f.value(1), f.value(2)});
    }
    return lines;
}

QString namesOf(QStringList names)
{
    names.sort();
    constexpr int shown = 5;
    if (names.size() <= shown)
        return names.join(QStringLiteral("、"));
    // The number is the total, not the rest: seven names show the first five, then "等 7 行".
    return QStringLiteral("%1 等 %2 行").arg(names.mid(0, shown).join(QStringLiteral("、"))).arg(names.size());
}

} // namespace

const std::vector<DocumentLinesDef> &registeredDocumentLines() { return registry(); }

DocumentLinesRegistration::DocumentLinesRegistration(const DocumentLinesDef &def) { registry().push_back(def); }

bool HasDocumentLines(const QString &documentTable) { return !kindsOf(documentTable).empty(); }

QString DocumentLinesSql(const QString &documentTable, const QString &alias)
{
    QStringList parts;
    for (const DocumentLinesDef *d : kindsOf(documentTable))
        parts << kindSql(*d, alias);
    if (parts.isEmpty())
        return {};
    // The separator stays even between empty kinds, so a document with two kinds and no lines has
    // the version chr(29), not an empty text.
    return QStringLiteral("(") + parts.join(QStringLiteral(" || chr(29) || ")) + QStringLiteral(")");
}

QString DocumentLinesAggregate(const QString &documentTable)
{
    const auto kinds = kindsOf(documentTable);
    if (kinds.size() != 1)
        return {};
    // kindLive is empty or starts with AND, so "true" gives it something to follow. FILTER drops
    // deleted lines from the version alone; the statement's other aggregates still see them.
    return QStringLiteral("coalesce(%1 FILTER (WHERE true%2), '')").arg(kindAggregate(*kinds.front()), kindLive(*kinds.front()));
}

bool ReadDocumentLines(const QString &documentTable, const QStringList &keyValues, QString &version, QString *error)
{
    // Cleared first, so a failed read also leaves it empty; only the return value tells that from
    // no lines.
    version.clear();
    const auto kinds = kindsOf(documentTable);
    if (kinds.empty())
        return true;
    const TableDef &doc = kinds.front()->document();
    QStringList conditions;
    QVariantList params;
    for (size_t k = 0; k < doc.keys.size(); ++k) {
        conditions << QStringLiteral("r.%1 = ?").arg(doc.columns[size_t(doc.keys[k])].name.toLower());
        params << keyValues.value(int(k));
    }
    // A document not stored (yet, or no more) has no lines.
    auto rs = Db().query(QStringLiteral("SELECT %1 FROM %2 r WHERE %3")
                                   .arg(DocumentLinesSql(documentTable), doc.name.toLower(), conditions.join(QStringLiteral(" AND "))),
                               params);
    if (!rs) {
        if (error)
            *error = Db().lastError().message;
        return false;
    }
    if (!rs->eof()) {
        rs->moveFirst();
        version = rs->at(0, 0).toString();
    }
    return true;
}

QString DocumentLinesChange(const QString &documentTable, const QString &seen, const QString &now)
{
    if (seen == now)
        return {};
    const auto kinds = kindsOf(documentTable);
    const QStringList before = seen.split(kKindSep), after = now.split(kKindSep);
    QStringList said;
    for (int i = 0; i < int(kinds.size()); ++i) {
        // Kinds are matched by position; a part missing from either text reads as no lines.
        const QHash<QString, Line> a = parseKind(before.value(i)), b = parseKind(after.value(i));
        QStringList changed, added, removed;
        // For example, E001 with version 10 before and 11 now, plus a new E002, under the caption
        // 报价明细, gives "报价明细：E001 已修改，E002 已新增".
        for (auto it = b.cbegin(); it != b.cend(); ++it) {
            const QString name = it->label.trimmed().isEmpty() ? it.key().trimmed() : it->label.trimmed();
            if (!a.contains(it.key()))
                added << name;
            else if (a.value(it.key()).version != it->version)
                changed << name;
        }
        for (auto it = a.cbegin(); it != a.cend(); ++it)
            if (!b.contains(it.key()))
                removed << (it->label.trimmed().isEmpty() ? it.key().trimmed() : it->label.trimmed());
        QStringList parts;
        if (!changed.isEmpty())
            parts << namesOf(changed) + QStringLiteral(" 已修改");
        if (!added.isEmpty())
            parts << namesOf(added) + QStringLiteral(" 已新增");
        if (!removed.isEmpty())
            parts << namesOf(removed) + QStringLiteral(" 已删除");
        if (!parts.isEmpty())
            said << QStringLiteral("%1：%2").arg(QString::fromUtf8(kinds[size_t(i)]->caption), parts.join(QStringLiteral("，")));
    }
    // The texts can differ with no line added, removed or given a new version, as when only a
    // label's text changed; the answer must still not be empty, which means no change.
    if (said.isEmpty())
        said << QStringLiteral("明细已被修改");
    return said.join(QStringLiteral("；"));
}

} // namespace vt::core
