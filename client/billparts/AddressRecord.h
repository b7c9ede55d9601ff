#pragma once
// The bill-of-lading addresses of a customer (d_khtdxx), numbered per
// customer from 1.
#include "client/core/Record.h"

namespace vt::billparts {

class D_KHTDXX : public core::Record {
public:
    enum Column { IDCol, KHBMCol, XHCol, TDDZXXCol, ColumnCount };
    static constexpr core::ColumnDef Columns[] = {
        {"ID",     core::ColumnType::BigInt, 19, 0, false, "编号", "0", core::Key | core::Identity | core::NotLoaded},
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
    // The text of the customer's address xh, while it still reads
    // loadedText; false with "removed meanwhile" (kDeletedElsewhere) or
    // "changed meanwhile" (kChangedElsewhere, naming 提单地址).
    bool ChangeText(const QString &customer, int xh, const QString &loadedText, const QString &text);
};

} // namespace vt::billparts
