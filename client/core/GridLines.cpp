#include "client/core/GridLines.h"

namespace vt::core {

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

bool InsertGridLine(Record &line)
{
    const TableDef &def = line.table();
    bool numbered = def.keys.empty();
    for (int k : def.keys)
        numbered = numbered || def.columns[size_t(k)].has(Identity);
    return numbered ? line.Insert() : line.ObjToDb();
}

db::DbError GridLineError(const QString &lineName, const db::DbError &error)
{
    db::DbError out = error;
    if (!lineName.isEmpty())
        out.message = lineName + QStringLiteral("：") + error.message;
    return out;
}

} // namespace vt::core
