#include "client/core/SettingsRecords.h"

#include "client/core/LoginSession.h"
#include "platform/db/Connection.h"

namespace vt::core {

const TableDef &Sys_SelectMode::Table()
{
    static const TableDef def("Sys_SelectMode", Columns);
    return def;
}

Sys_SelectMode::Sys_SelectMode() : Record(Table()) {}

bool Sys_SelectMode::Replace(const QString &userId, const ColumnValues &values)
{
    return DeleteWhere({{QStringLiteral("USERID"), userId}}) && setValues(values) && Insert();
}

bool Sys_SelectMode::CopyTemplate(const QString &userId)
{
    clearError();
    if (!IsConnected()) {
        setError(QStringLiteral("08003"), QStringLiteral("数据库连接未打开"));
        return false;
    }
    // One statement copies the template: a second window making the row
    // at the same moment cannot make a second one or fail this one. Empty
    // template values: 30 days, name form 0.
    QStringList cols, values;
    for (int i = BGTSCol; i < ColumnCount; ++i) {
        const QString c = Table().columns[size_t(i)].name;
        cols << c;
        values << QStringLiteral("COALESCE(t.%1, %2)").arg(c, i <= XSQJCol ? QStringLiteral("30") : QStringLiteral("0"));
    }
    int rows = 0;
    if (!Db().execute(QStringLiteral("INSERT INTO %1 (USERID, %2) SELECT ?, %3 FROM %1 t WHERE t.USERID = '' "
                                     "ON CONFLICT (USERID) DO NOTHING")
                          .arg(Table().name, cols.join(u','), values.join(u',')),
                      {userId}, &rows))
        return failWithDbError();
    if (rows > 0)
        return true;
    // Nothing copied: the user's row is there already, or the template is missing.
    const QVariant found = Db().scalar(QStringLiteral("SELECT count(*) FROM %1 WHERE USERID = ?").arg(Table().name), {userId});
    if (!found.isValid())
        return failWithDbError();
    if (found.toLongLong() > 0)
        return true;
    setError(QStringLiteral("02000"), QStringLiteral("缺少用户参数模板（Sys_SelectMode 中 USERID 为空的行）。"));
    return false;
}

const TableDef &Sys_Account::Table()
{
    static const TableDef def("Sys_Account", Columns);
    return def;
}

Sys_Account::Sys_Account() : Record(Table()) {}

bool Sys_Account::SaveCaption(int column, const QString &caption)
{
    if (column <= IDCol || column >= ColumnCount) {
        setError(QStringLiteral("42703"), QStringLiteral("列名无效"));
        return false;
    }
    int rows = 0;
    if (!UpdateWhere({{Table().columns[size_t(column)].name, caption}}, {{QStringLiteral("ID"), QStringLiteral("1")}},
                     &rows))
        return false;
    if (rows == 0) {
        setError(QStringLiteral("02000"), QStringLiteral("财务参数（Sys_Account）缺少设置行，日期条件未保存。"));
        return false;
    }
    return true;
}

const TableDef &Bus_ExpenseChgHistory::Table()
{
    static const TableDef def("bus_expensechghistory", Columns);
    return def;
}

Bus_ExpenseChgHistory::Bus_ExpenseChgHistory() : Record(Table()) {}

bool Bus_ExpenseChgHistory::LogFee(const QString &expenseId, const QString &operation)
{
    clearError();
    if (!IsConnected()) {
        setError(QStringLiteral("08003"), QStringLiteral("数据库连接未打开"));
        return false;
    }
    // The fee's own columns are this table's copied columns: one statement
    // copies the row as stored (no round trip through text), the server's
    // clock stamps it.
    QStringList cols;
    for (const auto &c : Table().columns)
        if (!c.has(NotLoaded))
            cols << c.name;
    const QString list = cols.join(u',');
    if (!Db().execute(QStringLiteral("INSERT INTO %1 (%2, Remark, OperateType) SELECT %2, '', ? FROM bus_expense "
                                     "WHERE ExpenseID = ?")
                          .arg(Table().name, list),
                      {operation, expenseId}))
        return failWithDbError();
    return true;
}

VT_REGISTER_RECORD_TABLE(Sys_SelectMode)
VT_REGISTER_RECORD_TABLE(Sys_Account)
VT_REGISTER_RECORD_TABLE(Bus_ExpenseChgHistory)

} // namespace vt::core
