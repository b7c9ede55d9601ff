/*
 * Runs the database side of a job's documents, container lines and voyage legs, tying each table
 * to the job row in A_GZZB so that a deleted job and a deleted record can be told apart. Document
 * changes go out by CODE and count the rows they touched. A leg save goes through helper records
 * picked by table name, and their errors are copied back so that the caller reads lastError() on
 * the record it called.
 */
#include "client/jobsatellites/SatelliteRecords.h"

#include "client/jobs/JobRecords.h"

namespace vt::jobsatellites {

using core::TableDef;

namespace {

// A job's voyage legs: refused on a job deleted elsewhere, and said apart
// from legs deleted elsewhere.
constexpr core::RowOwner kLegOwner{"A_GZZB", "YWLSH", "YWLSH", jobs::JobRowOwner.goneText,
                                   "该工作号的多程信息已被其他用户删除！"};

} // namespace

const TableDef &Bus_FileManager::Table()
{
    // Built on the first call and then shared by reference. JOBCODE holds the job number that is
    // looked up as YWLSH in A_GZZB.
    static const TableDef def("bus_filemanager", Columns, {},
                              core::RowOwner{"A_GZZB", "YWLSH", "JOBCODE", jobs::JobRowOwner.goneText, "该文件已被其他用户删除！"});
    return def;
}

Bus_FileManager::Bus_FileManager() : Record(Table()) {}

bool Bus_FileManager::Add(const QString &code, const QString &job)
{
    return setValues({{QStringLiteral("CODE"), code}, {QStringLiteral("JOBCODE"), job}}) && Insert();
}

bool Bus_FileManager::Change(const QString &code, const ColumnValues &values)
{
    int rows = 0;
    // An UPDATE that matches no row still succeeds in SQL, so the row count is what shows that the
    // document is gone.
    if (!UpdateWhere(values, {{QStringLiteral("CODE"), code}}, &rows))
        return false;
    if (rows == 0) {
        setError(core::kDeletedElsewhere, QStringLiteral("该文件已被其他用户删除！"));
        return false;
    }
    return true;
}

bool Bus_FileManager::Remove(const QString &code)
{
    int rows = 0;
    if (!DeleteWhere({{QStringLiteral("CODE"), code}}, &rows))
        return false;
    if (rows == 0) {
        setError(core::kDeletedElsewhere, QStringLiteral("该文件已不存在！"));
        return false;
    }
    return true;
}

const TableDef &Tb_Sea_Ywlsh_Container_Info::Table()
{
    static const TableDef def("tb_sea_ywlsh_container_info", Columns, {},
                              core::RowOwner{"A_GZZB", "YWLSH", "VYWLSH", jobs::JobRowOwner.goneText, "该箱型箱量已被其他用户删除"});
    return def;
}

Tb_Sea_Ywlsh_Container_Info::Tb_Sea_Ywlsh_Container_Info() : Record(Table()) {}

bool Tb_Sea_Ywlsh_Container_Info::LoadJob(const QString &job, std::vector<Tb_Sea_Ywlsh_Container_Info> &lines)
{
    // Cleared before the query, so a failed load leaves an empty list, not the lines of the
    // previous job.
    lines.clear();
    core::SqlStatement st = selectWhere({{VYWLSHCol, job.trimmed()}});
    // AID is an identity column, so ordering by it gives the order of entry.
    st.text += QStringLiteral(" ORDER BY aid");
    core::RecordCollection<Tb_Sea_Ywlsh_Container_Info> coll;
    if (!loadInto(coll, st))
        return false;
    for (const auto &l : coll)
        lines.push_back(l);
    return true;
}

bool VoyageLegRecord::Add(const QString &job)
{
    return setValues({{QStringLiteral("YWLSH"), job}}) && Insert();
}

// Compares two copies of the row: old holds what was loaded, now holds that plus the new values.
// With HC loaded as 012 and entered as 013, only HC differs between them, so only HC is up for
// writing.
bool VoyageLegRecord::SaveAgainst(const QString &job, bool hadRow, const ColumnValues &loaded, const ColumnValues &values)
{
    const auto old = forTable(table().name), now = forTable(table().name);
    if (!old || !now) {
        setError(QString(), QStringLiteral("对象类型不符"));
        return false;
    }
    // Both copies get the same start under ModeDefaults; the entered values follow in ModeNormal
    // and on now alone, which keeps loaded values apart from edits.
    for (auto *r : {old.get(), now.get()}) {
        r->dr = ModeDefaults;
        r->setValue(QStringLiteral("YWLSH"), job);
        for (const auto &[column, value] : loaded)
            r->setValue(column, value);
        r->dr = ModeNormal;
    }
    if (!now->setValues(values)) {
        setError(now->lastError().code, now->lastError().message);
        return false;
    }
    if (!hadRow) {
        const auto fresh = forTable(table().name);
        fresh->dr = ModeDefaults;
        fresh->setValue(QStringLiteral("YWLSH"), job);
        fresh->dr = ModeNormal;
        // Another desk's new row is no failure: it is the row written below.
        if (!fresh->ObjToDb() && fresh->lastError().code != core::kKeyExists) {
            setError(fresh->lastError().code, fresh->lastError().message);
            return false;
        }
    }
    // The goneText refusal for a deleted job passes through unchanged; another deleted-elsewhere
    // error is reworded to say that the legs are gone.
    if (!old->ObjToDb(*now, old.get())) {
        if (old->lastError().code == core::kDeletedElsewhere && old->lastError().message != table().ownerGoneRefusal())
            setError(core::kDeletedElsewhere, table().rowGoneText);
        else
            setError(old->lastError().code, old->lastError().message);
        return false;
    }
    clearError();
    return true;
}

// SaveAgainst builds its helpers here from its own table name, so a new leg class needs a branch
// here or its saves are refused.
std::unique_ptr<VoyageLegRecord> VoyageLegRecord::forTable(const QString &table)
{
    if (table.compare(C_HYCWT::Table().name, Qt::CaseInsensitive) == 0)
        return std::make_unique<C_HYCWT>();
    if (table.compare(C_HYCYWCZ::Table().name, Qt::CaseInsensitive) == 0)
        return std::make_unique<C_HYCYWCZ>();
    if (table.compare(C_HYJWT::Table().name, Qt::CaseInsensitive) == 0)
        return std::make_unique<C_HYJWT>();
    return nullptr;
}

const TableDef &C_HYCWT::Table()
{
    static const TableDef def("C_HYCWT", Columns, {}, kLegOwner);
    return def;
}

const TableDef &C_HYCYWCZ::Table()
{
    static const TableDef def("C_HYCYWCZ", Columns, {}, kLegOwner);
    return def;
}

const TableDef &C_HYJWT::Table()
{
    static const TableDef def("C_HYJWT", Columns, {}, kLegOwner);
    return def;
}

VT_REGISTER_RECORD_TABLE(Bus_FileManager)
VT_REGISTER_RECORD_TABLE(Tb_Sea_Ywlsh_Container_Info)
VT_REGISTER_RECORD_TABLE(C_HYCWT)
VT_REGISTER_RECORD_TABLE(C_HYCYWCZ)
VT_REGISTER_RECORD_TABLE(C_HYJWT)

} // namespace vt::jobsatellites
