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

// Writes values over the copy an editor loaded (ObjToDb against it): a
// column the values leave as loaded is not written, so another desk's
// change to it stands; one another desk changed too refuses the save
// naming it (kChangedElsewhere); a row removed or withdrawn meanwhile
// refuses it (kDeletedElsewhere). False with the reason in error.
template <class T>
bool SaveLoadedValues(const T &loaded, const Record::ColumnValues &values, db::DbError &error)
{
    T write = loaded;
    if (write.setValues(values) && write.ObjToDb(write, &loaded))
        return true;
    error = write.lastError();
    return false;
}

// The values a window's boxes give now that differ from those they gave as
// the row was shown: the clerk's changes alone, however the boxes word a
// stored value (a colour shown for none, a list's first entry for -1).
inline Record::ColumnValues ChangedSinceShown(const Record::ColumnValues &typed, const Record::ColumnValues &shown)
{
    Record::ColumnValues out;
    for (const auto &v : typed) {
        bool same = false;
        for (const auto &s : shown)
            if (s.first.compare(v.first, Qt::CaseInsensitive) == 0)
                same = s.second == v.second;
        if (!same)
            out.push_back(v);
    }
    return out;
}

} // namespace vt::core
