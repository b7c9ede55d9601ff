/*
 * Stores and loads one bill address of a customer, found by customer code and running number.
 * AddNext inserts under a fresh number, LoadNumber reads one address back, and TakeListed fills
 * the object from values a list already holds. The first two refuse to run without a connection
 * and leave the reason in the record's error.
 */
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
            // Encloses a single attempt, so a refused insert ends with this inner transaction
            // while the outer one goes on to the next number.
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
            // Handed out after the outer commit, so the caller does not get a number that was not
            // stored.
            if (xh)
                *xh = next;
            return true;
        }
        // 23505 is the SQLSTATE of a unique violation and the one error worth another number. Any
        // other error, or a fifth refusal, returns false with that error still set.
        if (lastError().code != u"23505" || attempt == 5)
            return false;
    }
}

// A missing address is not an error: the result is true with found false. False means that there
// was no connection or the query failed.
bool D_KHTDXX::LoadNumber(const QString &customer, int xh, bool &found)
{
    found = false;
    clearError();
    if (!core::IsConnected()) {
        setError(QStringLiteral("08003"), QStringLiteral("数据库连接未打开"));
        return false;
    }
    const core::SqlStatement st = selectWhere({{KHBMCol, customer}, {XHCol, QString::number(xh)}});
    auto rs = core::Db().query(st.text, st.params);
    if (!rs)
        return failWithDbError();
    rs->moveFirst();
    found = !rs->eof() && Db2Obj(*rs);
    return true;
}

void D_KHTDXX::TakeListed(const QString &id, const QString &customer, const QString &xh, const QString &text)
{
    QStringList names;
    for (const auto &c : Columns)
        names << QString::fromLatin1(c.name);
    // Names and values are paired by position, so this list must follow the order of Columns and
    // grow with it.
    Db2Obj(db::Recordset(names, {id, customer, xh, text}));
}

// Changes the address text alone: "Dock 5" becomes "DOCK 5", while the customer code keeps its
// case.
void D_KHTDXX::storeValue(int column, QString &value)
{
    if (column == TDDZXXCol)
        value = value.toUpper();
}

VT_REGISTER_RECORD_TABLE(D_KHTDXX)

} // namespace vt::billparts
