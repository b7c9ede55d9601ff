#include "client/core/GridLines.h"
#include "client/core/DeskWrites.h"

#include "client/core/LoginSession.h"
#include "client/core/RecordLines.h"

#include <functional>

namespace vt::core {

namespace {

// The row of loaded's key read locked and held to loaded: gone, or flagged
// deleted (since it was loaded, when a flagged row must go too), leaves
// removed 0; changed by another desk is refused naming the fields, then
// notDone; else remove(stored, keys, removed, error) takes it out inside the
// same unit. keys are the key values bound, trimmed when trimKeys (as a
// class's delete is given them).
bool removeAsLoaded(const Record &loaded, bool trimKeys, bool flaggedGoesToo, const QString &notDone,
                    const std::function<bool(Record &stored, const QStringList &keys, int &removed, db::DbError &error)> &remove,
                    int &removed, db::DbError &error)
{
    removed = 0;
    error = {};
    const TableDef &def = loaded.table();
    if (!IsConnected()) {
        error = {QStringLiteral("08003"), QStringLiteral("数据库连接未打开")};
        return false;
    }
    QStringList keyValues, conditions, columns;
    QVariantList params;
    for (int k : def.keys) {
        const QString v = trimKeys ? loaded.value(k).trimmed() : loaded.value(k);
        if (v.trimmed().isEmpty()) {
            error = {QString(), QStringLiteral("删除条件无效: ") + def.name};
            return false;
        }
        keyValues << v;
        conditions << def.columns[size_t(k)].name + QStringLiteral(" = ?");
        params << v;
    }
    if (conditions.isEmpty() || !def.valid) {
        error = {QString(), QStringLiteral("删除条件无效: ") + def.name};
        return false;
    }
    for (const auto &c : def.columns)
        if (!c.has(NotLoaded))
            columns << c.name;
    // The lock lasts until the removal: a transaction of its own, or a
    // savepoint of the caller's.
    db::Transaction tx(Db());
    if (!tx.started()) {
        error = Db().lastError();
        return false;
    }
    auto rs = Db().query(QStringLiteral("SELECT %1 FROM %2 WHERE %3 FOR UPDATE")
                             .arg(columns.join(QStringLiteral(", ")), def.name, conditions.join(QStringLiteral(" AND "))),
                         params);
    if (!rs) {
        error = Db().lastError();
        return false;
    }
    Record stored(loaded);
    if (!rs->eof()) {
        rs->moveFirst();
        stored.Db2Obj(*rs);
    }
    const int sd = def.softDeleteColumn.isEmpty() ? -1 : def.indexOf(def.softDeleteColumn);
    const auto flagged = [&](const Record &r) { return sd >= 0 && r.value(sd).trimmed() == def.softDeleteValue; };
    if (rs->eof() || (flagged(stored) && !(flaggedGoesToo && flagged(loaded)))) {
        if (tx.commit())
            return true;
        error = Db().lastError();
        return false;
    }
    const QStringList changed = ColumnsChangedSince(loaded, stored);
    if (!changed.isEmpty()) {
        error = {kChangedElsewhere,
                 QStringLiteral("以下内容已被其他用户修改：") + changed.join(QStringLiteral("、")) + u'\n' + notDone};
        return false;
    }
    int gone = 0;
    if (!remove(stored, keyValues, gone, error))
        return false;
    if (!tx.commit()) {
        error = Db().lastError();
        return false;
    }
    removed = gone;
    return true;
}

} // namespace

bool DeleteLoadedLine(Record &loaded, db::DbError &error)
{
    int removed = 0;
    // The class's own delete, with its rules (a flag where its table
    // deletes by flag); its refusal is the class's.
    return removeAsLoaded(
        loaded, true, false, QStringLiteral("本次保存未写入，请重新载入后再修改。"),
        [&loaded](Record &, const QStringList &keys, int &gone, db::DbError &why) {
            if (!loaded.DeleteByID(keys)) {
                why = loaded.lastError();
                return false;
            }
            gone = 1;
            return true;
        },
        removed, error);
}

QStringList ColumnsChangedSince(const Record &loaded, const Record &stored)
{
    QStringList changed;
    const TableDef &def = loaded.table();
    for (int i = 0; i < int(def.columns.size()); ++i) {
        const auto &c = def.columns[size_t(i)];
        if (c.has(Identity) || c.has(NotWritten) || c.has(NotLoaded) || c.has(SaveStamp) || c.type == ColumnType::Image)
            continue;
        const QString was = loaded.value(i), now = stored.value(i);
        if (sameAsServerCompares(c.type, was, now))
            continue;
        // What the clerk's own commits wrote over the value loaded.
        if (const auto own = OwnValueOver(def, loaded.keyValues(), i, was); own && sameAsServerCompares(c.type, *own, now))
            continue;
        changed << (c.caption.isEmpty() ? c.name : c.caption);
    }
    return changed;
}

bool RemoveLoadedRow(const Record &loaded, int &removed, db::DbError &error)
{
    return removeAsLoaded(
        loaded, false, true, QStringLiteral("本次删除未执行，请重新载入后再操作。"),
        // The row itself, also from a table whose deletes only flag.
        [](Record &stored, const QStringList &keys, int &gone, db::DbError &why) {
            const TableDef &def = stored.table();
            Record::ColumnValues filters;
            for (size_t i = 0; i < def.keys.size(); ++i)
                filters.emplace_back(def.columns[size_t(def.keys[i])].name, keys[int(i)]);
            if (stored.DeleteWhere(filters, &gone))
                return true;
            why = stored.lastError();
            return false;
        },
        removed, error);
}

std::vector<int> ChangedLineColumns(const Record &line, const Record &loaded)
{
    std::vector<int> out;
    const TableDef &def = line.table();
    for (int i = 0; i < int(def.columns.size()); ++i) {
        const auto &c = def.columns[size_t(i)];
        if (c.has(Identity) || c.has(NotWritten) || c.has(NotLoaded) || c.has(SaveStamp))
            continue;
        if (!sameColumnValue(def, i, line.value(i), loaded.value(i)))
            out.push_back(i);
    }
    return out;
}

void TakeLineColumns(Record &into, const Record &from, const std::vector<int> &columns)
{
    const auto mode = into.dr;
    into.dr = Record::ModeDefaults;
    for (int i : columns)
        into.setValue(i, from.value(i));
    const TableDef &def = into.table();
    for (int i = 0; i < int(def.columns.size()); ++i)
        if (def.columns[size_t(i)].has(SaveStamp) && !from.value(i).isEmpty())
            into.setValue(i, from.value(i));
    into.dr = mode;
}

bool NumberedGridLine(const Record &line)
{
    const TableDef &def = line.table();
    bool numbered = def.keys.empty();
    for (int k : def.keys)
        numbered = numbered || def.columns[size_t(k)].has(Identity);
    return numbered;
}

bool InsertGridLine(Record &line)
{
    if (NumberedGridLine(line))
        return line.Insert();
    const TableDef &def = line.table();
    // A line removed earlier is only flagged: its key is free again, and the
    // new line takes the removed one's place (the flag checked again by the
    // write, under the lock StoredRowRemoved took).
    QStringList keyValues;
    Record::ColumnValues keys;
    for (int k : def.keys) {
        keyValues << line.value(k);
        keys.emplace_back(def.columns[size_t(k)].name, line.value(k));
    }
    const std::optional<bool> removed = StoredRowRemoved(def, keyValues);
    if (!removed || !*removed)
        return line.ObjToDb();
    Record::ColumnValues values;
    for (int i = 0; i < int(def.columns.size()); ++i) {
        const auto &c = def.columns[size_t(i)];
        if (!c.has(Key) && !c.has(Identity) && !c.has(NotWritten) && !c.has(NotLoaded))
            values.emplace_back(c.name, line.value(i));
    }
    keys.emplace_back(def.softDeleteColumn, def.softDeleteValue);
    int written = 0;
    if (!line.UpdateWhere(values, keys, &written))
        return false;
    return written == 1 || line.ObjToDb();
}

GridLineScope::GridLineScope()
{
    if (!IsConnected()) {
        m_error = {QStringLiteral("08003"), QStringLiteral("数据库连接未打开")};
        return;
    }
    m_started = Db().begin();
    if (!m_started)
        m_error = Db().lastError();
}

GridLineScope::~GridLineScope()
{
    if (m_started && !m_done)
        Db().rollback();
}

bool GridLineScope::keep()
{
    m_done = true;
    if (m_started && Db().commit())
        return true;
    m_error = Db().lastError();
    return false;
}

db::DbError GridLineError(const QString &lineName, const db::DbError &error)
{
    db::DbError out = error;
    if (!lineName.isEmpty())
        out.message = lineName + QStringLiteral("：") + error.message;
    return out;
}

} // namespace vt::core
