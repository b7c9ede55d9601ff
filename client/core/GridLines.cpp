#include "client/core/GridLines.h"

#include "client/core/LoginSession.h"
#include "client/core/RecordLines.h"

namespace vt::core {

bool DeleteLoadedLine(Record &loaded, db::DbError &error)
{
    error = {};
    const TableDef &def = loaded.table();
    if (!IsConnected()) {
        error = {QStringLiteral("08003"), QStringLiteral("数据库连接未打开")};
        return false;
    }
    QStringList keyValues, conditions, columns;
    QVariantList params;
    for (int k : def.keys) {
        const QString v = loaded.value(k).trimmed();
        if (v.isEmpty()) {
            error = {QString(), QStringLiteral("删除条件无效: ") + def.name};
            return false;
        }
        keyValues << v;
        conditions << def.columns[size_t(k)].name + QStringLiteral(" = ?");
        params << v;
    }
    if (conditions.isEmpty()) {
        error = {QString(), QStringLiteral("对象类型不符")};
        return false;
    }
    for (const auto &c : def.columns)
        if (!c.has(NotLoaded))
            columns << c.name;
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
    // Gone already, removed or flagged by another desk: nothing to do.
    const int sd = def.softDeleteColumn.isEmpty() ? -1 : def.indexOf(def.softDeleteColumn);
    if (rs->eof() || (sd >= 0 && stored.value(sd) == def.softDeleteValue)) {
        if (tx.commit())
            return true;
        error = Db().lastError();
        return false;
    }
    const QStringList changed = ColumnsChangedSince(loaded, stored);
    if (!changed.isEmpty()) {
        error = {kChangedElsewhere, QStringLiteral("以下内容已被其他用户修改：") + changed.join(QStringLiteral("、"))
                                        + QStringLiteral("\n本次保存未写入，请重新载入后再修改。")};
        return false;
    }
    if (!loaded.DeleteByID(keyValues)) {
        error = loaded.lastError();
        return false;
    }
    if (!tx.commit()) {
        error = Db().lastError();
        return false;
    }
    return true;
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
        if (!sameAsServerCompares(c.type, was, now))
            changed << (c.caption.isEmpty() ? c.name : c.caption);
    }
    return changed;
}

bool RemoveLoadedRow(const Record &loaded, int &removed, db::DbError &error)
{
    removed = 0;
    error = {};
    const TableDef &def = loaded.table();
    QStringList conditions;
    QVariantList params;
    Record::ColumnValues filters;
    for (int k : def.keys) {
        const QString v = loaded.value(k);
        if (v.trimmed().isEmpty()) {
            error = {QString(), QStringLiteral("删除条件无效: ") + def.name};
            return false;
        }
        conditions << def.columns[size_t(k)].name + QStringLiteral(" = ?");
        params << v;
        filters.emplace_back(def.columns[size_t(k)].name, v);
    }
    if (conditions.isEmpty() || !def.valid) {
        error = {QString(), QStringLiteral("删除条件无效: ") + def.name};
        return false;
    }
    // The lock lasts until the removal: a transaction of its own, or a
    // savepoint of the caller's.
    db::Transaction tx(Db());
    if (!tx.started()) {
        error = Db().lastError();
        return false;
    }
    auto rs = Db().query(QStringLiteral("SELECT * FROM %1 WHERE %2 FOR UPDATE").arg(def.name, conditions.join(QStringLiteral(" AND "))),
                         params);
    if (!rs) {
        error = Db().lastError();
        return false;
    }
    if (rs->recordCount() == 0)
        return tx.commit() || (error = Db().lastError(), false);
    rs->moveFirst();
    Record stored = loaded;
    stored.Db2Obj(*rs);
    const int sd = def.softDeleteColumn.isEmpty() ? -1 : def.indexOf(def.softDeleteColumn);
    // Flagged deleted since it was loaded: removed by another desk.
    if (sd >= 0 && stored.value(sd).trimmed() == def.softDeleteValue && loaded.value(sd).trimmed() != def.softDeleteValue)
        return tx.commit() || (error = Db().lastError(), false);
    const QStringList changed = ColumnsChangedSince(loaded, stored);
    if (!changed.isEmpty()) {
        error = {kChangedElsewhere, QStringLiteral("以下内容已被其他用户修改：") + changed.join(QStringLiteral("、"))
                                        + QStringLiteral("\n本次删除未执行，请重新载入后再操作。")};
        return false;
    }
    if (!stored.DeleteWhere(filters, &removed)) {
        error = stored.lastError();
        return false;
    }
    if (!tx.commit()) {
        removed = 0;
        error = Db().lastError();
        return false;
    }
    return true;
}

std::vector<int> ChangedLineColumns(const Record &line, const Record &loaded)
{
    std::vector<int> out;
    const TableDef &def = line.table();
    for (int i = 0; i < int(def.columns.size()); ++i) {
        const auto &c = def.columns[size_t(i)];
        if (c.has(Identity) || c.has(NotWritten) || c.has(NotLoaded) || c.has(SaveStamp))
            continue;
        if (!sameStoredValue(c.type, line.value(i), loaded.value(i)))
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
