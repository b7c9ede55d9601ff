/*
 * Turns layout rows and single changes to them into column and value lists for the record base
 * class, which does the writing. Values are handed over as text, so numbers are formatted first.
 * The updates and the delete are keyed by USERID, which keeps one user's call away from another
 * user's rows.
 */
#include "client/grid/GridModeRecord.h"

#include "client/grid/GridLayout.h"

namespace vt::grid {

namespace {
// The column keeps two decimals: the width is rounded as the server would.
QString widthText(double width) { return QString::number(width, 'f', 2); }
} // namespace

const core::TableDef &Sys_GridMode::Table()
{
    static const core::TableDef def("Sys_GridMode", Columns);
    return def;
}

Sys_GridMode::Sys_GridMode() : Record(Table()) {}

bool Sys_GridMode::Add(const QString &userId, const GridModeRow &r)
{
    // The owner stored is the userId argument, not r.userId, so a row read from another owner can
    // be added as this user's. ID is left out because the column is declared Identity. Insert runs
    // only when setValues has accepted the values.
    const auto n = [](auto v) { return QString::number(v); };
    return setValues({{QStringLiteral("USERID"), userId},
                      {QStringLiteral("OBJECTNAME"), r.objectName},
                      {QStringLiteral("FIELDNAME"), r.fieldName},
                      {QStringLiteral("CNAME"), r.cName},
                      {QStringLiteral("HORIZONTAL"), n(r.horizontal)},
                      {QStringLiteral("WIDTH"), widthText(r.width)},
                      {QStringLiteral("SHOWORDER"), n(r.showOrder)},
                      {QStringLiteral("VISIBLE"), n(r.visible)},
                      {QStringLiteral("DATATYPE"), r.dataType},
                      {QStringLiteral("DATAFORMAT"), r.dataFormat},
                      {QStringLiteral("LOCKED"), n(r.locked)},
                      {QStringLiteral("SYSFLAG"), n(r.sysFlag)},
                      {QStringLiteral("GROUPNAME"), r.groupName},
                      {QStringLiteral("MHJS"), n(r.mhjs)}})
           && Insert();
}

bool Sys_GridMode::RemoveUser(const QString &userId)
{
    return DeleteWhere({{QStringLiteral("USERID"), userId}});
}

bool Sys_GridMode::SetWidth(const QString &userId, const QString &objectName, const QString &keyColumn,
                            const QString &key, double width, int *affected)
{
    // A width of 12.5 is sent as 12.50. keyColumn is used as a column name, so it must be one that
    // Table() declares.
    return UpdateWhere({{QStringLiteral("WIDTH"), widthText(width)}},
                       {{QStringLiteral("USERID"), userId}, {QStringLiteral("OBJECTNAME"), objectName}, {keyColumn, key}},
                       affected);
}

bool Sys_GridMode::SetFuzzy(const QString &userId, const QString &objectName, const QString &cName, bool ticked)
{
    // The caption is the key here, so columns of one list that share a caption are ticked
    // together.
    return UpdateWhere({{QStringLiteral("MHJS"), ticked ? QStringLiteral("1") : QStringLiteral("0")}},
                       {{QStringLiteral("CNAME"), cName}, {QStringLiteral("USERID"), userId},
                        {QStringLiteral("OBJECTNAME"), objectName}});
}

VT_REGISTER_RECORD_TABLE(Sys_GridMode)

} // namespace vt::grid
