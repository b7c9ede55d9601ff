#pragma once
// The bill-of-lading addresses of a customer (d_khtdxx), numbered per
// customer from 1.
#include "client/core/Record.h"

namespace vt::billparts {

class D_KHTDXX : public core::Record {
public:
    enum Column { IDCol, KHBMCol, XHCol, TDDZXXCol, ColumnCount };
    static constexpr core::ColumnDef Columns[] = {
        {"ID",     core::ColumnType::BigInt, 19, 0, false, "编号", "0", core::Key | core::Identity},
        {"KHBM",   core::ColumnType::Text,   16, 0, false, "客户代码"},
        {"XH",     core::ColumnType::Int,    10, 0, false, "序号", "0"},
        {"TDDZXX", core::ColumnType::Text,   16, 0, true,  "提单地址"},
    };
    VT_COLUMN_LIST_CHECK();

    D_KHTDXX();
    static const core::TableDef &Table();

    // The customer's next address (number: the highest + 1, taken in turn
    // with the other desks; a number stored meanwhile outside that turn is
    // passed over); xh gets it.
    bool AddNext(const QString &customer, const QString &text, int *xh = nullptr);
    // The customer's address xh as stored into this object; found false
    // when there is none.
    bool LoadNumber(const QString &customer, int xh, bool &found);
    // The address as a list of the customer's addresses read it (its id,
    // customer, number and text), taken as this object's loaded copy: a
    // change is saved (ObjToDb) against what the clerk saw there.
    void TakeListed(const QString &id, const QString &customer, const QString &xh, const QString &text);

    VT_COLUMN(TDDZXXCol, TDDZXX)
    VT_COLUMN(XHCol, XH)

protected:
    // Stored addresses are kept in capitals.
    void storeValue(int column, QString &value) override;
};

} // namespace vt::billparts
