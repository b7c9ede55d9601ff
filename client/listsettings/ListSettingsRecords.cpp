/*
 * Binds three settings tables to the record layer and adds the writes that pick rows by user. Each
 * Table() builds its definition from the class's Columns on the first call and returns that same
 * object afterwards, which the constructors pass to Record.
 */
#include "client/listsettings/ListSettingsRecords.h"

namespace vt::listsettings {

using core::TableDef;

const TableDef &B_WGTSGS::Table()
{
    static const TableDef def("B_WGTSGS", Columns);
    return def;
}

B_WGTSGS::B_WGTSGS() : Record(Table()) {}

bool B_WGTSGS::Save(const QString &userId, bool exists, const ColumnValues &values)
{
    // A failed update ends here with false; only an update that succeeds but touches 0 rows goes
    // on to the insert.
    if (exists) {
        int rows = 0;
        if (!UpdateWhere(values, {{QStringLiteral("YHM"), userId}}, &rows))
            return false;
        if (rows > 0)
            return true;
        // The row went meanwhile: it is written anew.
    }
    // The update names the user only in its condition, so the insert has to put YHM in front of
    // the values itself.
    ColumnValues all{{QStringLiteral("YHM"), userId}};
    all.insert(all.end(), values.begin(), values.end());
    return setValues(all) && Insert();
}

const TableDef &B_ZTCSSZ::Table()
{
    static const TableDef def("B_ZTCSSZ", Columns);
    return def;
}

B_ZTCSSZ::B_ZTCSSZ() : Record(Table()) {}

bool B_ZTCSSZ::RemoveUser(const QString &userId) { return DeleteWhere({{QStringLiteral("YHM"), userId}}); }

const TableDef &Sys_SearchField::Table()
{
    static const TableDef def("Sys_SearchField", Columns);
    return def;
}

Sys_SearchField::Sys_SearchField() : Record(Table()) {}

bool Sys_SearchField::RemoveUser(const QString &project, const QString &userId)
{
    // Both conditions apply, so the user's fields for other lists stay.
    return DeleteWhere({{QStringLiteral("PRJNAME"), project}, {QStringLiteral("USERID"), userId}});
}

VT_REGISTER_RECORD_TABLE(B_WGTSGS)
VT_REGISTER_RECORD_TABLE(B_ZTCSSZ)
VT_REGISTER_RECORD_TABLE(Sys_SearchField)

} // namespace vt::listsettings
