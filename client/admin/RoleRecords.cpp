/*
 * Stores roles and the three tables keyed by a role's number, reporting failure through the
 * record's own error and a false or nullopt result. Grant and Revoke change the raw grants and
 * stop there; Rebuild has to run after them before the rights strings per module agree again.
 * Withdrawing a role works through the other classes, marking its module rows and deleting its
 * grants. Several methods issue more than one statement and do not undo the earlier ones when a
 * later one fails, so the caller's transaction has to roll back on false.
 */
#include "client/admin/RoleRecords.h"

#include "client/core/DeskWrites.h"
#include "client/core/RecordLoad.h"

#include "client/core/LoginSession.h"

namespace vt::admin {

using core::TableDef;

namespace {
// The numbers as one array value: every one is bound, none spliced.
QString roleIdArray(const QStringList &ids)
{
    // Gives PostgreSQL's array text: 3 and 17 become {3,17}, and an empty list becomes {}, an
    // array without elements. Nothing is quoted here, so callers run roleIdsArePlain first.
    return QLatin1Char('{') + ids.join(QLatin1Char(',')) + QLatin1Char('}');
}

// True when each entry parses as a 32-bit integer. An empty string, "1,2" or "2147483648" fails
// the whole list, while an empty list passes.
bool roleIdsArePlain(const QStringList &ids)
{
    for (const QString &id : ids) {
        bool ok = false;
        id.toInt(&ok);
        if (!ok)
            return false;
    }
    return true;
}
} // namespace

const TableDef &Inf_Role::Table()
{
    // A withdrawn role keeps its row (YX 0): a save from a window opened
    // before is refused, not written into it.
    static const TableDef def("Inf_Role", Columns, {"YX", "0"}, {nullptr, nullptr, nullptr, "该角色已被其他用户删除！"});
    return def;
}

Inf_Role::Inf_Role() : Record(Table()) {}

// YX is set to 1 here, so a new role starts live. The values go through setValues before anything
// is sent, and the insert then reads them back from the record rather than from the argument.
std::optional<int> Inf_Role::Add(const ColumnValues &values)
{
    ColumnValues all = values;
    all.push_back({QStringLiteral("YX"), QStringLiteral("1")});
    if (!setValues(all))
        return std::nullopt;
    // 08003 is the SQLSTATE for a missing connection, so this case carries the same kind of code
    // as a server error.
    if (!core::IsConnected()) {
        setError(QStringLiteral("08003"), QStringLiteral("数据库连接未打开"));
        return std::nullopt;
    }
    clearError();
    // The number is the one this insert returned, whoever else adds roles.
    const auto nullIfEmpty = [](const QString &v) { return v.isEmpty() ? QVariant(QMetaType::fromType<QString>()) : QVariant(v); };
    // CODEID is left out of the column list, so the database assigns it. An empty name or remark
    // is bound as a typed null and stored as NULL, not as an empty string.
    const QVariant id = core::Db().scalar(
        QStringLiteral("INSERT INTO Inf_Role (CNAME, ENAME, BZ, YX) VALUES (?, ?, ?, ?) RETURNING CODEID"),
        {nullIfEmpty(value(CNAMECol)), nullIfEmpty(value(ENAMECol)), nullIfEmpty(value(BZCol)), value(YXCol)});
    if (!id.isValid()) {
        failWithDbError();
        return std::nullopt;
    }
    // The record takes its new number before it is passed to NoteRowWritten, so that it already
    // stands for the stored row there.
    setValue(CODEIDCol, id.toString());
    core::NoteRowWritten(Table(), {id.toString()}, {}, this);
    return id.toInt();
}

bool Inf_Role::Change(int codeId, const ColumnValues &values)
{
    int rows = 0;
    if (!UpdateWhere(values, {{QStringLiteral("CODEID"), QString::number(codeId)}}, &rows))
        return false;
    // An update that matches no row is no database error, so UpdateWhere can succeed with a count
    // of zero. That is turned into a failure here, under the SQLSTATE for no data.
    if (rows == 0) {
        setError(QStringLiteral("02000"), QStringLiteral("该角色已不存在！"));
        return false;
    }
    return true;
}

// Runs three writes in order: the role row, its module rows, its grants. The first update asks for
// no row count, so a number without a role still goes on to the other two.
bool Inf_Role::Withdraw(int codeId)
{
    if (!UpdateWhere({{QStringLiteral("YX"), QStringLiteral("0")}}, {{QStringLiteral("CODEID"), QString::number(codeId)}}))
        return false;
    // The role's rights and grants go with it, so that neither its menus
    // nor its rights stay with the users who held it.
    Inf_Role_Mode modes;
    Inf_QxTemp grants;
    if (!modes.Withdraw(codeId)) {
        // The failure is recorded on the local helper, which is gone after the return, so its code
        // and message are copied to this record, where the caller looks.
        setError(modes.lastError().code, modes.lastError().message);
        return false;
    }
    if (!grants.RevokeAll(codeId)) {
        setError(grants.lastError().code, grants.lastError().message);
        return false;
    }
    return true;
}

// Fills this record with the row found by number; YX is not among the conditions given here. The
// outcome of the read and found are kept apart, so a missing role need not look like a failed
// read.
bool Inf_Role::Load(int codeId, bool &found)
{
    core::RecordCollection<Inf_Role> coll;
    const bool ok = loadInto(coll, selectWhere({{CODEIDCol, QString::number(codeId)}}));
    return core::TakeFirstRow(*this, coll, ok, found);
}

bool Inf_Role::ChangeLoaded(const Inf_Role &loaded, const ColumnValues &values)
{
    // An earlier error on this record must not outlast a save that succeeds. SaveLoadedValues
    // reports into a local error, copied over on failure.
    clearError();
    db::DbError error;
    if (!core::SaveLoadedValues(loaded, values, error)) {
        setError(error.code, error.message);
        return false;
    }
    return true;
}

const TableDef &Inf_Role_Qy::Table()
{
    static const TableDef def("Inf_Role_Qy", Columns);
    return def;
}

Inf_Role_Qy::Inf_Role_Qy() : Record(Table()) {}

// Can be repeated freely: the conflict clause leaves an existing row and its areas untouched. It
// also provides the row that SetAgainstLoaded locks.
bool Inf_Role_Qy::Ensure(int roleId)
{
    if (!core::ExecuteTold(Table(), QStringLiteral("INSERT INTO Inf_Role_Qy (ROLECODEID, QY) VALUES (?, '') "
                                                   "ON CONFLICT (ROLECODEID) DO NOTHING"),
                           {roleId}, {}))
        return failWithDbError();
    clearError();
    return true;
}

// FOR UPDATE holds the row until the transaction ends, so the areas cannot change between this
// comparison and the write in Set. With ";01" loaded and ";01;03" now stored, the save is refused
// and nothing is written.
bool Inf_Role_Qy::SetAgainstLoaded(int roleId, const QString &loaded, const QString &areas)
{
    auto rs = core::Db().query(QStringLiteral("SELECT qy FROM inf_role_qy WHERE rolecodeid = ? FOR UPDATE"), {roleId});
    if (!rs)
        return failWithDbError();
    // The comma expression moves to the row before reading it. A role without a row counts as
    // having empty areas, which matches an empty loaded value.
    const QString stored = rs->eof() ? QString() : (rs->moveFirst(), rs->text(QStringLiteral("qy")));
    if (stored.compare(loaded, Qt::CaseInsensitive) != 0) {
        setError(core::kChangedElsewhere, QStringLiteral("以下内容已被其他用户修改：信息区域\n本次保存未写入，请重新载入后再修改。"));
        return false;
    }
    return Set(roleId, areas);
}

// What is bound is the value the record holds after setValue accepted it. The list naming QY and
// the alias q repeat what the statement updates and calls its table, so they change together with
// it.
bool Inf_Role_Qy::Set(int roleId, const QString &areas)
{
    if (!setValue(QYCol, areas))
        return false;
    if (!core::ExecuteTold(Table(), QStringLiteral("INSERT INTO Inf_Role_Qy AS q (ROLECODEID, QY) VALUES (?, ?) "
                                                   "ON CONFLICT (ROLECODEID) DO UPDATE SET QY = excluded.QY"),
                           {roleId, value(QYCol)}, {QStringLiteral("QY")}, nullptr, QStringLiteral("q")))
        return failWithDbError();
    clearError();
    return true;
}

const TableDef &Inf_QxTemp::Table()
{
    static const TableDef def("Inf_QxTemp", Columns);
    return def;
}

Inf_QxTemp::Inf_QxTemp() : Record(Table()) {}

// One bad number refuses the whole list before anything is sent, with the SQLSTATE the server uses
// for text that is not a number. For role 5, the ids 3 and 17 become the rows (3, 5) and (17, 5)
// in a single insert.
bool Inf_QxTemp::Grant(int roleId, const QStringList &commandIds)
{
    if (!roleIdsArePlain(commandIds)) {
        setError(QStringLiteral("22P02"), QStringLiteral("命令编号无效"));
        return false;
    }
    if (!core::ExecuteTold(Table(), QStringLiteral("INSERT INTO Inf_QxTemp (CMDCODEID, ROLEID) "
                                                   "SELECT unnest(CAST(? AS integer[])), ? ON CONFLICT DO NOTHING"),
                           {roleIdArray(commandIds), roleId}, {}))
        return failWithDbError();
    clearError();
    return true;
}

// An empty list deletes nothing, since no number equals ANY of an empty array.
bool Inf_QxTemp::Revoke(int roleId, const QStringList &commandIds)
{
    if (!roleIdsArePlain(commandIds)) {
        setError(QStringLiteral("22P02"), QStringLiteral("命令编号无效"));
        return false;
    }
    if (!core::ExecuteTold(Table(), QStringLiteral("DELETE FROM Inf_QxTemp WHERE ROLEID = ? "
                                                   "AND CMDCODEID = ANY (CAST(? AS integer[]))"),
                           {roleId, roleIdArray(commandIds)}, {}))
        return failWithDbError();
    clearError();
    return true;
}

bool Inf_QxTemp::RevokeAll(int roleId) { return DeleteWhere({{QStringLiteral("ROLEID"), QString::number(roleId)}}); }

const TableDef &Inf_Role_Mode::Table()
{
    static const TableDef def("Inf_Role_Mode", Columns);
    return def;
}

Inf_Role_Mode::Inf_Role_Mode() : Record(Table()) {}

// First drops rows whose module is gone, then upserts one row for each module. Live commands of
// live eight-character modules count if the module's four-character group is live too: keys n of
// type 0 and f of type 1 give ";N0;F1". The left join leaves modules without such grants a NULL
// string, which clears revoked rights. IS DISTINCT FROM treats two NULLs as equal, so unchanged
// rows are skipped.
bool Inf_Role_Mode::Rebuild(int roleId)
{
    // A cache of the grants, one row per module, that no window edits:
    // brought to what the grants give, writing only the rows that differ.
    const bool ok =
        core::ExecuteTold(Table(), QStringLiteral("DELETE FROM Inf_Role_Mode rm WHERE rm.ROLECODEID = ?"
                                                  "   AND NOT EXISTS (SELECT 1 FROM inf_mode m WHERE m.code = rm.MODECODE)"),
                          {roleId}, {}, nullptr, QStringLiteral("rm"))
        && core::ExecuteTold(
            Table(),
            QStringLiteral("INSERT INTO Inf_Role_Mode AS rm (ROLECODEID, MODECODE, CMDCODE, YX)"
                           " SELECT ?, m.code, s.cmdcode, 1"
                           "   FROM inf_mode m"
                           "   LEFT JOIN (SELECT m.code, string_agg(';' || upper(c.cmdkey::text) || c.type, ''"
                           "                                    ORDER BY c.type, upper(c.cmdkey::text)) AS cmdcode"
                           "                FROM inf_qxtemp q"
                           "                JOIN inf_modecmd c ON c.codeid = q.cmdcodeid AND c.yx = 1"
                           "                JOIN inf_mode m ON m.code = c.modecode AND m.yx = 1 AND length(m.code) = 8"
                           "                JOIN inf_mode g ON g.code = left(m.code, 4) AND g.yx = 1"
                           "               WHERE q.roleid = ?"
                           "               GROUP BY m.code) s ON s.code = m.code"
                           " ON CONFLICT (ROLECODEID, MODECODE) DO UPDATE"
                           "    SET CMDCODE = EXCLUDED.CMDCODE, YX = 1"
                           "  WHERE rm.CMDCODE IS DISTINCT FROM EXCLUDED.CMDCODE OR rm.YX <> 1"),
            {roleId, roleId}, {QStringLiteral("CMDCODE"), QStringLiteral("YX")}, nullptr, QStringLiteral("rm"));
    if (!ok)
        return failWithDbError();
    clearError();
    return true;
}

// The rights strings stay in the rows and only YX changes. Rebuild sets YX back to 1, so running
// it afterwards revives the rows.
bool Inf_Role_Mode::Withdraw(int roleId)
{
    return UpdateWhere({{QStringLiteral("YX"), QStringLiteral("0")}}, {{QStringLiteral("ROLECODEID"), QString::number(roleId)}});
}

VT_REGISTER_RECORD_TABLE(Inf_Role)
VT_REGISTER_RECORD_TABLE(Inf_Role_Qy)
VT_REGISTER_RECORD_TABLE(Inf_QxTemp)
VT_REGISTER_RECORD_TABLE(Inf_Role_Mode)

} // namespace vt::admin
