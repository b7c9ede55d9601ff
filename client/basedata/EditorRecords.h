#pragma once
// Record classes of the base-data editors for the rows they edit in place:
// exchange rates, countries, and ports as the port editor keeps them.
#include "client/core/Record.h"

namespace vt::basedata {

// One rate of Inf_ExchangeRate. ERID is the row's number; a new row draws
// it from the table's identity before it is written (NextERID).
class Inf_ExchangeRate : public core::Record {
public:
    enum Column { ERIDCol, YCurCol, SCurCol, NormCol, RateofExchangeCol, InureDateCol, LapseDateCol };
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
    enum Column { CouIDCol, ContinentCol, CNameCol, ENameCol, TelAreaCol, RemarkCol, DelFlagCol };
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
    enum Column { PortIDCol, CNameCol, ENameCol, LineIDCol, CouIDCol, CityCol, RemarkCol };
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
