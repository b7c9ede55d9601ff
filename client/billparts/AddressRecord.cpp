#include "client/billparts/AddressRecord.h"

#include "client/basedata/CustomerRecords.h"
#include "client/core/LoginSession.h"

namespace vt::billparts {

using core::TableDef;

const TableDef &D_KHTDXX::Table()
{
    static const TableDef def("d_khtdxx", Columns, {}, basedata::CustomerRowOwner);
    return def;
}

D_KHTDXX::D_KHTDXX() : Record(Table()) {}

bool D_KHTDXX::AddNext(const QString &customer, const QString &text, int *xh)
{
    clearError();
    if (!core::IsConnected()) {
        setError(QStringLiteral("08003"), QStringLiteral("数据库连接未打开"));
        return false;
    }
    // After the highest number, as the customer window numbers them: with a
    // middle address removed the count would give a number still in use.
    const QVariant n =
        core::Db().scalar(QStringLiteral("SELECT coalesce(max(xh), 0) + 1 FROM d_khtdxx WHERE khbm = ?"), {customer});
    if (!n.isValid())
        return failWithDbError();
    const QString next = QString::number(n.toLongLong());
    if (!setValues({{QStringLiteral("KHBM"), customer}, {QStringLiteral("XH"), next}, {QStringLiteral("TDDZXX"), text}})
        || !Insert())
        return false;
    if (xh)
        *xh = next.toInt();
    return true;
}

bool D_KHTDXX::ChangeText(const QString &customer, int xh, const QString &loadedText, const QString &text)
{
    // Written only while the address still reads as this desk loaded it.
    int rows = 0;
    const ColumnValues address{{QStringLiteral("KHBM"), customer}, {QStringLiteral("XH"), QString::number(xh)}};
    ColumnValues unchanged = address;
    unchanged.push_back({QStringLiteral("TDDZXX"), loadedText});
    if (!UpdateWhere({{QStringLiteral("TDDZXX"), text}}, unchanged, &rows))
        return false;
    if (rows > 0)
        return true;
    const QVariant stored = core::Db().scalar(
        QStringLiteral("SELECT count(*) FROM d_khtdxx WHERE khbm = ? AND xh = ?"), {customer, xh});
    if (!stored.isValid())
        return failWithDbError();
    if (stored.toInt() == 0)
        setError(core::kDeletedElsewhere, QStringLiteral("该提单地址已被其他用户删除！"));
    else
        setError(core::kChangedElsewhere, QStringLiteral("以下内容已被其他用户修改：提单地址\n本次保存未写入，请重新载入后再修改。"));
    return false;
}

VT_REGISTER_RECORD_TABLE(D_KHTDXX)

} // namespace vt::billparts
