#pragma once
// Record classes of the base-data editors for the rows they edit in place:
// exchange rates, countries, and ports as the port editor keeps them.
#include "client/core/Record.h"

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

// One country or region of Inf_Country.
class Inf_Country : public core::Record {
public:
    enum Column { CouIDCol, ContinentCol, CNameCol, ENameCol, TelAreaCol, RemarkCol, DelFlagCol, ColumnCount
    };
    static constexpr core::ColumnDef Columns[] = {
        {"CouID",     core::ColumnType::VarChar, 50, 0, false, "国家代码", "", core::Key | core::GbkBytes},
        {"Continent", core::ColumnType::VarChar, 50, 0, true,  "区域"},
        {"CName",     core::ColumnType::VarChar, 50, 0, true,  "中文名称", "", core::GbkBytes},
        {"EName",     core::ColumnType::VarChar, 50, 0, true,  "英文名称", "", core::GbkBytes},
        {"TelArea",   core::ColumnType::VarChar, 50, 0, true,  "电话区号", "", core::GbkBytes},
        {"Remark",    core::ColumnType::Text,     0, 0, true,  "备注"},
        {"DelFlag",   core::ColumnType::SmallInt, 5, 0, false, "", "0"},
    };
    VT_COLUMN_LIST_CHECK();
    Inf_Country();
    static const core::TableDef &Table();

    VT_COLUMN(CouIDCol, CouID)
    VT_COLUMN(ContinentCol, Continent)
    VT_COLUMN(CNameCol, CName)
    VT_COLUMN(ENameCol, EName)
    VT_COLUMN(TelAreaCol, TelArea)
    VT_COLUMN(RemarkCol, Remark)
    VT_COLUMN(DelFlagCol, DelFlag)
};

// A port as the port editor writes it: its seven columns with the editor's
// input limits (the older class Inf_Port maps other columns).
class PortEntry : public core::Record {
public:
    enum Column { PortIDCol, CNameCol, ENameCol, LineIDCol, CouIDCol, CityCol, RemarkCol, ColumnCount
    };
    static constexpr core::ColumnDef Columns[] = {
        {"PortID", core::ColumnType::VarChar,  50, 0, false, "港口编号", "", core::Key | core::GbkBytes},
        {"CName",  core::ColumnType::VarChar,  50, 0, true,  "中文名称", "", core::GbkBytes},
        {"EName",  core::ColumnType::VarChar, 150, 0, true,  "英文名称", "", core::GbkBytes},
        {"LineID", core::ColumnType::VarChar,  50, 0, true,  "航线编号"},
        {"CouID",  core::ColumnType::VarChar,  50, 0, true,  "国家编号"},
        {"City",   core::ColumnType::VarChar,  50, 0, true,  "城市名称", "", core::GbkBytes},
        {"Remark", core::ColumnType::Text,      0, 0, true,  "备注"},
    };
    VT_COLUMN_LIST_CHECK();
    PortEntry();
    static const core::TableDef &Table();

    VT_COLUMN(PortIDCol, PortID)
    VT_COLUMN(CNameCol, CName)
    VT_COLUMN(ENameCol, EName)
    VT_COLUMN(LineIDCol, LineID)
    VT_COLUMN(CouIDCol, CouID)
    VT_COLUMN(CityCol, City)
    VT_COLUMN(RemarkCol, Remark)
};

// Deletes the rows of the table whose columns equal the values, for real
// (the editors' lists read no deleted flag). False after the server's text.
bool DeleteBaseDataRows(const QString &table, const QStringList &columns, const QVariantList &values);

} // namespace vt::basedata
