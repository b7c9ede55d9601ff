#include "client/billparts/AddressRecord.h"

#include "client/basedata/CustomerRecords.h"
#include "client/core/LoginSession.h"

namespace vt::billparts {

using core::TableDef;

const TableDef &D_KHTDXX::Table()
{
    static const TableDef def("d_khtdxx", Columns, {}, basedata::CustomerRowOwnerOf("该提单地址已被其他用户删除"));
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
    db::Connection &c = core::Db();
    db::Transaction tx(c);
    if (!tx.started())
        return failWithDbError();
    // After the highest number, taken in turn with the other desks that
    // number this customer's addresses (the customer window too). A number
    // a writer outside that turn stored first is refused by the unique key:
    // the next one is taken instead.
    basedata::CustomerBillAddress numbers;
    for (int attempt = 1;; ++attempt) {
        int next = 0;
        if (!numbers.NextNumber(customer, next)) {
            setError(numbers.lastError().code, numbers.lastError().message);
            return false;
        }
        bool inserted = false;
        {
            db::Transaction one(c);
            if (!one.started())
                return failWithDbError();
            if (!setValues({{QStringLiteral("KHBM"), customer},
                            {QStringLiteral("XH"), QString::number(next)},
                            {QStringLiteral("TDDZXX"), text}}))
                return false;
            inserted = Insert() && one.commit();
        }
        if (inserted) {
            if (!tx.commit())
                return failWithDbError();
            if (xh)
                *xh = next;
            return true;
        }
        if (lastError().code != u"23505" || attempt == 5)
            return false;
    }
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
