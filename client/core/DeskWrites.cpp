#include "client/core/DeskWrites.h"
#include "client/core/LoginSession.h"

#include <QHash>
#include <QSet>

namespace vt::core {

namespace {

struct OwnWrite {
    QString clerk;
    QString version;
    QSet<QString> columns; // lower case
};

QString rowKey(const QString &table, const QStringList &keyValues)
{
    return table.toLower() + QChar(0x1f) + keyValues.join(QChar(0x1f));
}

struct Hub {
    int connectionListener = 0;
    std::vector<std::pair<int, DeskWritesListener>> listeners;
    QHash<QString, OwnWrite> own;
    int next = 0;
};

Hub &hub()
{
    static Hub h;
    return h;
}

// Each updated row's version as the commit left it, read by key in a few
// statements per table.
void keepVersions(db::Connection &c, const QString &clerk, const std::vector<db::WrittenRow> &rows)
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
                if (o.clerk != clerk)
                    o = {clerk, {}, {}};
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
        const QString clerk = login().userId;
        keepVersions(c, clerk, rows);
        const auto listeners = hub().listeners;
        for (const auto &l : listeners)
            l.second(clerk, rows);
    });
}

} // namespace

void WatchDeskWrites() { install(); }

int ListenToDeskWrites(DeskWritesListener listener)
{
    install();
    hub().listeners.emplace_back(++hub().next, std::move(listener));
    return hub().next;
}

void StopListeningToDeskWrites(int id)
{
    auto &all = hub().listeners;
    all.erase(std::remove_if(all.begin(), all.end(), [id](const auto &l) { return l.first == id; }), all.end());
}

std::optional<QStringList> OwnWrittenColumns(const QString &table, const QStringList &keyValues,
                                             const QString &storedVersion)
{
    install();
    const auto it = hub().own.constFind(rowKey(table, keyValues));
    if (it == hub().own.constEnd() || it->clerk != login().userId || it->version != storedVersion || storedVersion.isEmpty())
        return std::nullopt;
    return QStringList(it->columns.cbegin(), it->columns.cend());
}

bool WrittenRowNames(const db::WrittenRow &written, const QString &table, const QStringList &keyValues)
{
    if (written.table.compare(table, Qt::CaseInsensitive) != 0)
        return false;
    return written.keyValues.isEmpty() || written.keyValues == keyValues;
}

} // namespace vt::core
