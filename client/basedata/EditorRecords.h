#pragma once
// Record classes of the base-data editors for the rows they edit in place:
// exchange rates, countries, and ports as the port editor keeps them.
#include "client/core/Record.h"
#include "client/grid/BaseDataRecords.h"

namespace vt::basedata {

// One rate of Inf_ExchangeRate. ERID is the row's number; a new row draws
// it from the table's identity before it is written (NextERID).
class Inf_ExchangeRate : public core::Record {
public:
    enum Column { ERIDCol, YCurCol, SCurCol, NormCol, RateofExchangeCol, InureDateCol, LapseDateCol, ColumnCount
    };
    static constexpr core::ColumnDef Columns[] = {
        {"ERID",           core::ColumnType::BigInt,   19, 0, false, "", "", core::Key},
        {"YCur",           core::ColumnType::VarChar,  10, 0, false, "源币种"},
        {"SCur",           core::ColumnType::VarChar,  10, 0, false, "宿币种"},
        {"Norm",           core::ColumnType::Int,      10, 0, false, "基数"},
        {"RateofExchange", core::ColumnType::Decimal,  18, 8, true,  "比率"},
        {"InureDate",      core::ColumnType::Date,      8, 0, true,  "生效日期"},
        {"LapseDate",      core::ColumnType::Date,      8, 0, true,  "失效日期"},
    };
    VT_COLUMN_LIST_CHECK();
    Inf_ExchangeRate();
    static const core::TableDef &Table();

    VT_COLUMN(ERIDCol, ERID)
    VT_COLUMN(YCurCol, YCur)
    VT_COLUMN(SCurCol, SCur)
    VT_COLUMN(NormCol, Norm)
    VT_COLUMN(RateofExchangeCol, RateofExchange)
    VT_COLUMN(InureDateCol, InureDate)
    VT_COLUMN(LapseDateCol, LapseDate)

    // A number for a new rate; "" (after the server's text) on failure.
    static QString NextERID();

protected:
    void storeValue(int column, QString &value) override;
};

// Countries and ports as the editors keep them; their classes sit in
// client/grid, where the lookup dialog adds rows to them too.
using grid::Inf_Country;
using grid::PortEntry;

// Deletes an editor's row as its list loaded it, for real (the editors'
// lists read no deleted flag), only while it is stored so: a row another
// desk changed is named, one it removed is said. False after the message.
bool DeleteLoadedBaseDataRow(const core::Record &loaded);

} // namespace vt::basedata
