#pragma once
// Small steps that the record classes' load members share.
#include "client/core/Record.h"

namespace vt::core {

// Takes the first loaded row into obj: ok is the loader's answer (its error
// stays the object's), found false and obj unchanged when no row came.
template <class T>
bool TakeFirstRow(T &obj, const RecordCollection<T> &coll, bool ok, bool &found)
{
    found = false;
    if (!ok)
        return false;
    if (coll.isEmpty())
        return true;
    obj = coll[0];
    found = true;
    return true;
}

// The end of a list load: ok as given, and loader's NoData raised with its
// table's name when ok and coll is empty.
template <class T>
bool ReportEmptyList(Record &loader, const RecordCollection<T> &coll, bool ok)
{
    if (ok && coll.isEmpty())
        loader.NoData(loader.table().name);
    return ok;
}

} // namespace vt::core
