/*
 * Overwrites the parameter row of a statistics kind: WriteParameters has Load find the row by its
 * code, then sets the fields and updates that same row.
 */
#include "client/reports/StatisticsRecords.h"

#include "client/core/RecordLoad.h"

namespace vt::reports {

VT_REGISTER_RECORD_TABLE(B_DYFL)

const core::TableDef &B_DYFL::Table()
{
    static const core::TableDef def("B_DYFL", Columns);
    return def;
}

B_DYFL::B_DYFL() : Record(Table()) {}

bool B_DYFL::WriteParameters(const QString &code, const QStringList &parameters, const QString &userId)
{
    bool found = false;
    if (!Load(code, found))
        return false;
    if (!found) {
        setError(QString(), QStringLiteral("统计参数行“%1”不存在，请运行数据库升级程序。").arg(code));
        return false;
    }
    // The loaded row's mode is put aside while the fields are set, and put back before
    // updateObject runs.
    const qint16 mode = dr;
    dr = ModeDefaults;
    // parameters.value(i) gives an empty string past the end, so a short list blanks the remaining
    // CS columns.
    for (int i = 0; i < 20; ++i)
        setValue(CS_0Col + i, parameters.value(i));
    setZBR(userId);
    dr = mode;
    // Every column is written, whatever the row held.
    return updateObject(*this, nullptr);
}

bool B_DYFL::Load(const QString &code, bool &found)
{
    found = false;
    core::RecordCollection<B_DYFL> rows;
    // The installed row of the code (the first, should there be more).
    core::SqlStatement st = selectWhere({{LXDMCol, code}});
    st.text += QStringLiteral(" ORDER BY id LIMIT 1");
    const bool ok = loadInto(rows, st);
    return core::TakeFirstRow(*this, rows, ok, found);
}

} // namespace vt::reports
