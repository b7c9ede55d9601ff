#include "client/billparts/AddressRecord.h"

#include "client/core/LoginSession.h"

namespace vt::billparts {

using core::TableDef;

const TableDef &D_KHTDXX::Table()
{
    static const TableDef def("d_khtdxx", Columns);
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
    const QVariant n = core::Db().scalar(QStringLiteral("SELECT count(*) + 1 FROM d_khtdxx WHERE khbm = ?"), {customer});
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

bool D_KHTDXX::ChangeText(const QString &customer, int xh, const QString &text)
{
    int rows = 0;
    if (!UpdateWhere({{QStringLiteral("TDDZXX"), text}},
                     {{QStringLiteral("KHBM"), customer}, {QStringLiteral("XH"), QString::number(xh)}}, &rows))
        return false;
    if (rows == 0) {
        setError(core::kDeletedElsewhere, QStringLiteral("该提单地址已被其他用户删除！"));
        return false;
    }
    return true;
}

VT_REGISTER_RECORD_TABLE(D_KHTDXX)

} // namespace vt::billparts
