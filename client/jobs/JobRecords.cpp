/*
 * Loads, locks, checks and deletes the rows that make up a job, from its master row to its
 * dimension lines. Each record class ties its columns to one static table definition, which its
 * constructor hands to Record; a load then runs from GetSql through loadInto into a collection.
 * Job tables can also be emptied by name, through a fixed list of tables and columns from which
 * key-only definitions are built. LockJobForSave belongs inside a save's transaction, ahead of the
 * writes to the job's other rows. Failures come back as false, in some cases after a message to
 * the user.
 */
#include "client/jobs/JobRecords.h"

#include "client/core/DbRoutines.h"
#include "client/core/LoginSession.h"
#include "platform/ui/Messages.h"
#include <memory>
#include <vector>

namespace vt::jobs {

using namespace core;

namespace {

// A record of one key column over a table of job rows: its DeleteByID
// removes all rows of a job. Only the tables below are reachable.
class JobRowsOfTable : public Record {
public:
    explicit JobRowsOfTable(const TableDef &def) : Record(def) {}
};

// Every table that holds rows of a job, with the column that names them: the
// job number, or for scans the document code and for invoice links the
// job's reference number.
struct JobRowsColumn {
    const char *table;
    const char *column;
};
// Give a table one entry only: jobRowsTable stops at the first name that matches, so RemoveJobRows
// would not reach a second column of the same table.
constexpr JobRowsColumn kJobRowsColumns[] = {
    {"A_GZZB", "YWLSH"},          {"A_WTJH2", "YWLSH"},         {"A_FWXX", "YWLSH"},
    {"A_QTXX", "YWLSH"},          {"A_FYXX2", "YWLSH"},         {"A_CMZ", "YWLSH"},
    {"A_TDFYXX", "YWLSH"},        {"A_MAWB2HAWB", "YWLSH"},     {"TB_Sea_YWLSH_Container_Info", "vYWLSH"},
    {"Bus_FileManager", "JobCode"}, {"Bus_GZHWJ", "WJCode"},    {"A_GZHFJ", "YWLSH"},
    {"Bus_GZHSM", "JobCode"},     {"C_HYCWT", "YWLSH"},         {"C_HYCYWCZ", "YWLSH"},
    {"C_HYJWT", "YWLSH"},         {"A_KYYWCZLC", "YWDH"},       {"A_KYGZHZTGXJL", "GZH"},
    {"A_REL_INVOICE", "REFNO"},   {"Bus_PB", "OperCode"},       {"TB_Sea_ZXCZ", "vYWGZH"},
    {"TB_Sea_ContainerUp_Header", "vYWGZH"}, {"C_HYCClpHWMX", "TDH"},
};

// Columns of other records that name a job by its number.
constexpr JobRowsColumn kJobLinkColumns[] = {
    {"E_BJD", "ConsignCode"},
};

const TableDef *jobRowsTable(const QString &table)
{
    // Built once, on the first call, and kept until the program ends, so the pointer handed out
    // stays valid. The unique_ptr keeps each definition at a fixed address while the vector grows.
    static const std::vector<std::unique_ptr<TableDef>> tables = [] {
        std::vector<std::unique_ptr<TableDef>> list;
        // A definition here knows just the naming column, marked Key, and no soft-delete flag. For
        // A_QTXX this means RemoveJobRows deletes the rows outright, where A_QTXX::DeleteByID sets
        // DelFlag to 1.
        for (const JobRowsColumn &t : kJobRowsColumns)
            list.push_back(std::make_unique<TableDef>(
                t.table, std::initializer_list<ColumnDef>{
                             {t.column, core::ColumnType::VarChar, 50, 0, true, "业务流水号", "", Key}}));
        return list;
    }();
    // Case is ignored, so "a_cmz" finds A_CMZ. A name outside the list gives null, which
    // RemoveJobRows must test before it uses the definition.
    for (const auto &t : tables)
        if (t->name.compare(table, Qt::CaseInsensitive) == 0)
            return t.get();
    return nullptr;
}

} // namespace

bool ClearJobLinks(const QString &jobNo)
{
    // A number of blanks names no job and is refused before any statement runs. The trim serves
    // this test alone; the update below compares the number as passed.
    if (jobNo.trimmed().isEmpty())
        return false;
    for (const JobRowsColumn &l : kJobLinkColumns) {
        const TableDef def(l.table, std::initializer_list<ColumnDef>{
                                        {l.column, core::ColumnType::VarChar, 50, 0, false, "关联工作号"}});
        JobRowsOfTable links(def);
        const QString column = QString::fromLatin1(l.column);
        // The first pair is the new value, the second the condition: rows whose column holds jobNo
        // get an empty one. A failure ends the loop, and undoing the updates already made is left
        // to the caller's transaction.
        if (!links.UpdateWhere({{column, QString()}}, {{column, jobNo}}))
            return false;
    }
    return true;
}

std::vector<std::pair<QString, QString>> JobRowTables()
{
    std::vector<std::pair<QString, QString>> list;
    for (const JobRowsColumn &t : kJobRowsColumns)
        list.emplace_back(QString::fromLatin1(t.table), QString::fromLatin1(t.column));
    return list;
}

bool RemoveJobRows(const QString &table, const QString &jobNo)
{
    const TableDef *def = jobRowsTable(table);
    // An unlisted table is told to the user, while an empty number below is refused silently.
    if (!def) {
        ui::showMessage(QStringLiteral("表名无效: ") + table, ui::Icon::Information, QStringLiteral("提示"));
        return false;
    }
    if (jobNo.isEmpty())
        return false;
    return JobRowsOfTable(*def).DeleteByID(QStringList{jobNo});
}

// ---------------------------------------------------------------- A_GZZB

const TableDef &A_GZZB::Table()
{
    // This is the row JobRowOwner points to, so it names no owner of its own and takes over only
    // the text for a job that is gone.
    static const TableDef def("A_GZZB", Columns, {}, RowOwner{nullptr, nullptr, nullptr, JobRowOwner.goneText});
    return def;
}

A_GZZB::A_GZZB() : Record(Table()) {}

bool A_GZZB::DeleteByID(const QString &jobNo) { return Record::DeleteByID(QStringList{jobNo}); }

bool A_GZZB::LockJobForSave(const QString &jobNo, core::LockedJobRow *locked, QString *type)
{
    if (!IsConnected()) {
        setError(QStringLiteral("08003"), QStringLiteral("数据库连接未打开"));
        return false;
    }
    // FOR SHARE lets several saves hold the row together, while an update or delete of it has to
    // wait until they end.
    auto rs = Db().query(QStringLiteral("SELECT gzhztmc, ywlx, b_joblocked(ywlsh::text) AS locked"
                                              " FROM a_gzzb WHERE ywlsh = ? FOR SHARE"),
                               {jobNo});
    if (!rs)
        return failWithDbError();
    // No row is a different failure from a failed query: it carries kDeletedElsewhere, so a caller
    // can tell a deleted job from a database error.
    if (rs->recordCount() == 0) {
        setError(kDeletedElsewhere, QString::fromUtf8(JobRowOwner.goneText));
        return false;
    }
    rs->moveFirst();
    // Noted only once the row was really found and locked. The key uses jobNo as passed, not the
    // trimmed form stored in locked.
    Db().noteRowLocked(core::RowLockKey(QStringLiteral("A_GZZB"), jobNo));
    // value(2) reads by position, counted from 0: the third selected column, the b_joblocked
    // result. Keep the order of the SELECT list in step with it.
    if (locked)
        *locked = {jobNo.trimmed(), rs->text(QStringLiteral("gzhztmc")), rs->value(2).toBool(),
                   rs->text(QStringLiteral("ywlx"))};
    if (type)
        *type = rs->text(QStringLiteral("ywlx"));
    clearError();
    return true;
}

SqlStatement A_GZZB::GetSql(const QString &jobNo) const { return selectWhere({{YWLSHCol, jobNo}}); }

bool A_GZZB::GetA_GZZB(Collection &coll, const QString &jobNo) { return loadInto(coll, GetSql(jobNo)); }

// Looks at the job of obj, not of this object. Both a fee found and a failed query give false, so
// msg has text from here only in the first case.
bool A_GZZB::ChkWhetherCanDel(const A_GZZB &obj, QString &msg) const
{
    clsRecordSet fees;
    // One live fee is enough to refuse, hence LIMIT 1; fees with bdelflag 1 do not count.
    if (!fees.getRecordSet(QStringLiteral("SELECT 1 FROM bus_expense WHERE consigncode = ? AND bdelflag = 0 LIMIT 1"),
                           {obj.GZH()})) {
        ui::showMessage(IsConnected() ? Db().lastError().message : QStringLiteral("数据库连接未打开"),
                        ui::Icon::Critical, QStringLiteral("提示"));
        return false;
    }
    if (fees.Rs->recordCount() == 0)
        return true;
    msg = QStringLiteral("已经录入费用,不能删除!");
    return false;
}

// ---------------------------------------------------------------- A_WTJH2

const TableDef &A_WTJH2::Table()
{
    // The empty third argument means no soft delete: DeleteByID removes the row itself, unlike in
    // A_QTXX.
    static const TableDef def("A_WTJH2", Columns, {}, JobRowOwner);
    return def;
}

A_WTJH2::A_WTJH2() : Record(Table()) {}

bool A_WTJH2::DeleteByID(const QString &jobNo) { return Record::DeleteByID(QStringList{jobNo}); }

SqlStatement A_WTJH2::GetSql(const QString &jobNo) const { return selectWhere({{YWLSHCol, jobNo}}); }

bool A_WTJH2::GetA_WTJH2(Collection &coll, const QString &jobNo) { return loadInto(coll, GetSql(jobNo)); }

// ---------------------------------------------------------------- A_FWXX

const TableDef &A_FWXX::Table()
{
    static const TableDef def("A_FWXX", Columns, {}, JobRowOwner);
    return def;
}

A_FWXX::A_FWXX() : Record(Table()) {}

bool A_FWXX::DeleteByID(const QString &jobNo) { return Record::DeleteByID(QStringList{jobNo}); }

SqlStatement A_FWXX::GetSql(const QString &jobNo) const { return selectWhere({{YWLSHCol, jobNo}}); }

bool A_FWXX::GetA_FWXX(Collection &coll, const QString &jobNo) { return loadInto(coll, GetSql(jobNo)); }

// ---------------------------------------------------------------- A_QTXX

const TableDef &A_QTXX::Table()
{
    static const TableDef def("A_QTXX", Columns, SoftDelete{"DelFlag", "1"}, JobRowOwner);
    return def;
}

A_QTXX::A_QTXX() : Record(Table()) {}

bool A_QTXX::DeleteByID(const QString &jobNo)
{
    // The rows are found by jobNo alone, yet this object must carry an AID of its own or nothing
    // runs.
    if (AID().isEmpty())
        return false;
    return Record::DeleteByID(QStringList{jobNo});
}

SqlStatement A_QTXX::GetSql(const QString &jobNo) const { return selectWhere({{YWLSHCol, jobNo}}); }

bool A_QTXX::GetA_QTXX(Collection &coll, const QString &jobNo) { return loadInto(coll, GetSql(jobNo)); }

// ---------------------------------------------------------------- A_FYXX2

const TableDef &A_FYXX2::Table()
{
    static const TableDef def("A_FYXX2", Columns, {}, JobRowOwner);
    return def;
}

A_FYXX2::A_FYXX2() : Record(Table()) {}

bool A_FYXX2::DeleteByID(const QString &jobNo)
{
    if (AID().isEmpty())
        return false;
    return Record::DeleteByID(QStringList{jobNo});
}

SqlStatement A_FYXX2::GetSql(const QString &jobNo) const { return selectWhere({{YWLSHCol, jobNo}}); }

bool A_FYXX2::GetA_FYXX2(Collection &coll, const QString &jobNo) { return loadInto(coll, GetSql(jobNo)); }

// ---------------------------------------------------------------- A_CMZ

const TableDef &A_CMZ::Table()
{
    // A line deleted elsewhere is said as a line, not as its job.
    static const TableDef def("A_CMZ", Columns, {},
                              RowOwner{JobRowOwner.table, JobRowOwner.key, JobRowOwner.column, JobRowOwner.goneText,
                                       "该尺寸行已被其他用户删除"});
    return def;
}

A_CMZ::A_CMZ() : Record(Table()) {}

// The key of A_CMZ is AID, so Record::DeleteByID would compare the job number with line numbers.
// RemoveJobRows uses the listed definition instead, whose key is YWLSH, and so takes all lines of
// the job.
bool A_CMZ::DeleteByID(const QString &jobNo) { return RemoveJobRows(QStringLiteral("A_CMZ"), jobNo); }

// Selects by YWLSH rather than by the key, so a job with three dimension lines gives three rows.
SqlStatement A_CMZ::GetSql(const QString &jobNo) const { return selectWhere({{YWLSHCol, jobNo}}); }

bool A_CMZ::GetA_CMZ(Collection &coll, const QString &jobNo) { return loadInto(coll, GetSql(jobNo)); }

VT_REGISTER_RECORD_TABLE(A_GZZB)
VT_REGISTER_RECORD_TABLE(A_WTJH2)
VT_REGISTER_RECORD_TABLE(A_FWXX)
VT_REGISTER_RECORD_TABLE(A_QTXX)
VT_REGISTER_RECORD_TABLE(A_FYXX2)
VT_REGISTER_RECORD_TABLE(A_CMZ)

} // namespace vt::jobs
