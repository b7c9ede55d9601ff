#pragma once
// The record class of the currencies (Inf_CurrencyKind). Messages carry no
// caption. One currency carries StandardCur 1, the base currency; the
// database refuses a state with none or two.
#include "client/core/Record.h"

class QComboBox;

namespace vt::basedata {

class Inf_CurrencyKind : public core::Record {
public:
    enum Column { CurIDCol, CNameCol, ENameCol, StandardCurCol, ColumnCount };
    static constexpr core::ColumnDef Columns[] = {
        {"CurID",       core::ColumnType::VarChar,  10, 0, false, "币种代码", "", core::Key},
        {"CName",       core::ColumnType::VarChar, 100, 0, false, "中文名称"},
        {"EName",       core::ColumnType::VarChar, 100, 0, false, "英文名称"},
        {"StandardCur", core::ColumnType::Bit,       1, 0, false, "本位币"},
    };
    VT_COLUMN_LIST_CHECK();
    using Collection = core::RecordCollection<Inf_CurrencyKind>;

    Inf_CurrencyKind();
    static const core::TableDef &Table();

    VT_COLUMN(CurIDCol, CurID)
    VT_COLUMN(CNameCol, CName)
    VT_COLUMN(ENameCol, EName)
    VT_COLUMN(StandardCurCol, StandardCur)

    // Adds obj as a new currency (a flag never set counts as 0).
    bool Insert(Inf_CurrencyKind &obj);
    // Rewrites every column of obj's currency.

    // Removes the currency.
    bool DeleteByID(const QString &curID) { return Record::DeleteByID({curID}); }
    // Fills obj from the currency's row; false when there is none.
    bool GetInf_CurrencyKindByID(const QString &curID, Inf_CurrencyKind &obj);
    // Every currency, keyed by CurID.
    bool getInf_CurrencyKind(Collection &coll);
    // Loads coll when empty; adds an empty item and each EName.
    bool SetCurrencyKindCbo(QComboBox *cbo, Collection &coll);

    // The CurID of a Chinese name; "" when none, or with a warning.
    static QString cmnGetID(const QString &cname);
    // The Chinese name of a CurID; "" when none, or with a warning.
    static QString cmnGetCName(const QString &curID);
};

} // namespace vt::basedata
