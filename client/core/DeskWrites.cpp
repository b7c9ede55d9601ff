#include "client/core/DeskWrites.h"
#include "client/core/LoginSession.h"

#include <QHash>
#include <QSet>

namespace vt::core {

namespace {

struct OwnWrite {
    int desk = 0;
    QString version;
    QSet<QString> columns; // lower case
};

QString rowKey(const QString &table, const QStringList &keyValues)
{
    return table.toLower() + QChar(0x1f) + keyValues.join(QChar(0x1f));
}

int &deskNow()
{
    static int desk = 1;
    return desk;
}

int &lastDesk()
{
    static int last = 1;
    return last;
}

struct Hub {
    int connectionListener = 0;
    QHash<QString, OwnWrite> own;
};

Hub &hub()
{
    static Hub h;
    return h;
}

// Each updated row's version as the commit left it, read by key in a few
// statements per table.
void keepVersions(db::Connection &c, int desk, const std::vector<db::WrittenRow> &rows)
{
    QHash<QString, std::vector<const db::WrittenRow *>> byTable;
    for (const db::WrittenRow &w : rows) {
        if (w.keyValues.isEmpty())
            continue;
        if (w.columns.isEmpty()) {
            // Added or removed: nothing of it was seen before by a list.
            hub().own.remove(rowKey(w.table, w.keyValues));
            continue;
        }
        byTable[w.table.toLower()].push_back(&w);
    }
    constexpr size_t perStatement = 200;
    for (auto it = byTable.cbegin(); it != byTable.cend(); ++it) {
        const auto &list = it.value();
        const QStringList keys = list.front()->keyColumns;
        for (size_t from = 0; from < list.size(); from += perStatement) {
            QStringList conditions;
            QVariantList params;
            const size_t to = std::min(list.size(), from + perStatement);
            for (size_t n = from; n < to; ++n) {
                QStringList one;
                for (int k = 0; k < keys.size(); ++k) {
                    one << keys[k] + QStringLiteral(" = ?");
                    params << list[n]->keyValues.value(k);
                }
                conditions << u'(' + one.join(QStringLiteral(" AND ")) + u')';
            }
            // The table and key names come from the record classes' own
            // column lists, never from input.
            auto rs = c.query(QStringLiteral("SELECT xmin::text, %1 FROM %2 WHERE %3")
                                  .arg(keys.join(QStringLiteral("::text, ")) + QStringLiteral("::text"), it.key(),
                                       conditions.join(QStringLiteral(" OR "))),
                              params);
            if (!rs)
                continue;
            QHash<QString, QString> versions;
            for (rs->moveFirst(); !rs->eof(); rs->moveNext()) {
                QStringList key;
                for (int k = 0; k < keys.size(); ++k)
                    key << rs->value(k + 1).toString();
                versions.insert(rowKey(it.key(), key), rs->value(0).toString());
            }
            for (size_t n = from; n < to; ++n) {
                const QString key = rowKey(it.key(), list[n]->keyValues);
                const auto v = versions.constFind(key);
                if (v == versions.constEnd()) {
                    hub().own.remove(key);
                    continue;
                }
                OwnWrite &o = hub().own[key];
                if (o.desk != desk)
                    o = {desk, {}, {}};
                o.version = *v;
                for (const QString &col : list[n]->columns)
                    o.columns.insert(col.toLower());
            }
        }
    }
    // A desk's log of its own rows stays small: the oldest matter least.
    if (hub().own.size() > 50000)
        hub().own.clear();
}

void install()
{
    if (hub().connectionListener)
        return;
    hub().connectionListener = db::Connection::addCommitListener([](db::Connection &c, const std::vector<db::WrittenRow> &rows) {
        if (!IsConnected() || &c != &Db())
            return;
        keepVersions(c, CurrentDesk(), rows);
    });
}

} // namespace

int CurrentDesk() { return deskNow(); }

int NewDesk() { return ++lastDesk(); }

DeskScope::DeskScope(int desk) : m_was(deskNow()) { deskNow() = desk; }

DeskScope::~DeskScope() { deskNow() = m_was; }

void NoteRowWritten(const TableDef &def, const QStringList &keyValues, const QStringList &columns, const void *writer)
{
    if (!IsConnected())
        return;
    install();
    db::WrittenRow w;
    w.table = def.name;
    w.columns = columns;
    w.writer = writer;
    if (!def.keys.empty() && keyValues.size() == int(def.keys.size())) {
        for (int k : def.keys)
            w.keyColumns << def.columns[size_t(k)].name;
        w.keyValues = keyValues;
    }
    Db().noteWritten(std::move(w));
}

std::optional<QStringList> OwnWrittenColumns(const QString &table, const QStringList &keyValues,
                                             const QString &storedVersion)
{
    install();
    const auto it = hub().own.constFind(rowKey(table, keyValues));
    if (it == hub().own.constEnd() || it->desk != CurrentDesk() || it->version != storedVersion || storedVersion.isEmpty())
        return std::nullopt;
    return QStringList(it->columns.cbegin(), it->columns.cend());
}

} // namespace vt::core
