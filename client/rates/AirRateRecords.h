#pragma once
// Record classes of the air rates: the rate (E_DJ) with the rate, currency
// and authorised price of its eight weight breaks, and the ratio tables
// from which authorised and quoted prices are derived (E_SQJLR per salesman
// grade, E_BJLR per customer grade, E_YJML the starting values).
//
// Nothing here shows a message: a member that fails returns false with the
// reason in lastError(), and the window shows it.
#include "client/core/Record.h"
#include "platform/decimal/Decimal.h"

#include <array>
#include <optional>

namespace vt::rates {

// The rights module of the air rates.
inline const QString kRateModule = QStringLiteral("00100005");

// One weight break: its label in the windows and its column stem; the
// currency column is the stem + "BB", the authorised price the stem + "SQJ".
struct WeightBreak {
    const char *label;
    const char *stem;
};
// In the order every window shows them.
inline constexpr std::array<WeightBreak, 8> kWeightBreaks = {{
    {"MIN", "CM"}, {"N", "CN"}, {"45KG+", "C0"}, {"100KG+", "C100"},
    {"300KG+", "C300"}, {"500KG+", "C500"}, {"1000KG+", "C1000"}, {"3000KG+", "C3000"},
}};

// The rebate kinds by their stored position.
inline const QStringList kRebateKinds = {QStringLiteral("不退佣"), QStringLiteral("按百分比退佣"),
                                         QStringLiteral("按固定数值退佣")};

// The authorised price of one break: rate × ratio / 100 + correction, in
// cents (halves away from zero); a rate of 0 has no price (0).
Decimal ComputeAuthorisedPrice(const Decimal &rate, const Decimal &ratio, const Decimal &correction);

// A price, ratio or correction as typed: blanks around allowed, four
// decimals at most after rounding half to even; nullopt for text that is
// no number or too large for the columns. Empty text is no number.
std::optional<Decimal> ParseRateAmount(const QString &text);

// One air rate: one destination port of an entry.
class clsE_DJ : public core::Record {
public:
    enum Column {
        BHCol, LXMCCol, HXDMCol, HXMCCol, CGSDMCol, CGSMCCol, ZYGDMCol, ZYGMCCol, ZZGDMCol, ZZGDM2Col, ZZGMCCol,
        ZZGMC2Col, XHGDMCol, XHGMCCol, JHDCol, SXRQCol, SXRQ1Col, BZHCol, DLGSDMCol, DLGSMCCol, XSYXMCol, XGSJCol,
        XGRXMCol, TYCol, YJ1Col, HWLXCol, MLBLCol, MLXZZCol, XYHCol, JSDWCol, HBCol, HQCol,
        C100Col, C300Col, C500Col, C1000Col, CMCol, CNCol, C3000Col, C0Col,
        C100BBCol, C300BBCol, C500BBCol, C1000BBCol, CMBBCol, CNBBCol, C3000BBCol, C0BBCol,
        C100SQJCol, C300SQJCol, C500SQJCol, C1000SQJCol, CMSQJCol, CNSQJCol, C3000SQJCol, C0SQJCol,
        YXCol, ColumnCount
    };
    static constexpr core::ColumnDef Columns[] = {
        {"BH",       core::ColumnType::VarChar, 30, 0, false, "底价编号", "", core::Key},
        {"LXMC",     core::ColumnType::VarChar, 50, 0, false, "费用项目"},
        {"HXDM",     core::ColumnType::VarChar, 50, 0, false, "航线代码"},
        {"HXMC",     core::ColumnType::VarChar, 100, 0, false, "航线"},
        {"CGSDM",    core::ColumnType::VarChar, 50, 0, false, "承运人代码"},
        {"CGSMC",    core::ColumnType::VarChar, 200, 0, false, "承运人"},
        {"ZYGDM",    core::ColumnType::VarChar, 50, 0, false, "起运港代码"},
        {"ZYGMC",    core::ColumnType::VarChar, 100, 0, false, "起运港"},
        {"ZZGDM",    core::ColumnType::VarChar, 50, 0, false, "中转1代码"},
        {"ZZGDM2",   core::ColumnType::VarChar, 50, 0, false, "中转2代码"},
        {"ZZGMC",    core::ColumnType::VarChar, 100, 0, false, "中转1"},
        {"ZZGMC2",   core::ColumnType::VarChar, 100, 0, false, "中转2"},
        {"XHGDM",    core::ColumnType::VarChar, 50, 0, false, "卸货港代码"},
        {"XHGMC",    core::ColumnType::VarChar, 100, 0, false, "卸货港"},
        {"JHD",      core::ColumnType::VarChar, 100, 0, false, "交货地"},
        {"SXRQ",     core::ColumnType::Date,      8, 0, false, "生效日期"},
        {"SXRQ1",    core::ColumnType::Date,      8, 0, false, "失效日期"},
        {"BZH",      core::ColumnType::VarChar, 500, 0, false, "备注"},
        {"DLGSDM",   core::ColumnType::VarChar, 50, 0, false, "代理代码"},
        {"DLGSMC",   core::ColumnType::VarChar, 200, 0, false, "代理"},
        {"XSYXM",    core::ColumnType::VarChar, 50, 0, false, "销售员"},
        {"XGSJ",     core::ColumnType::DateTime,  8, 0, false, "修改时间", "", core::SaveStamp},
        {"XGRXM",    core::ColumnType::VarChar, 50, 0, false, "修改人", "", core::SaveStamp},
        {"TY",       core::ColumnType::SmallInt,  5, 0, false, "退佣", "0"},
        {"YJ1",      core::ColumnType::Numeric,  19, 4, false, "佣金", "0"},
        {"HWLX",     core::ColumnType::VarChar, 50, 0, false, "货物属性"},
        {"MLBL",     core::ColumnType::Numeric,  19, 4, false, "授权价比例", "0"},
        {"MLXZZ",    core::ColumnType::Numeric,  19, 4, false, "授权价修正值", "0"},
        {"XYH",      core::ColumnType::VarChar, 50, 0, false, "协议号"},
        {"JSDW",     core::ColumnType::VarChar, 20, 0, false, "结算单位"},
        {"HB",       core::ColumnType::VarChar, 50, 0, false, "航班"},
        {"HQ",       core::ColumnType::VarChar, 50, 0, false, "航区"},
        {"C100",     core::ColumnType::Numeric,  18, 4, false, "100KG+", "0"},
        {"C300",     core::ColumnType::Numeric,  18, 4, false, "300KG+", "0"},
        {"C500",     core::ColumnType::Numeric,  18, 4, false, "500KG+", "0"},
        {"C1000",    core::ColumnType::Numeric,  18, 4, false, "1000KG+", "0"},
        {"CM",       core::ColumnType::Numeric,  18, 4, false, "MIN", "0"},
        {"CN",       core::ColumnType::Numeric,  18, 4, false, "N", "0"},
        {"C3000",    core::ColumnType::Numeric,  18, 4, false, "3000KG+", "0"},
        {"C0",       core::ColumnType::Numeric,  18, 4, false, "45KG+", "0"},
        {"C100BB",   core::ColumnType::VarChar, 10, 0, false, "100KG+币别"},
        {"C300BB",   core::ColumnType::VarChar, 10, 0, false, "300KG+币别"},
        {"C500BB",   core::ColumnType::VarChar, 10, 0, false, "500KG+币别"},
        {"C1000BB",  core::ColumnType::VarChar, 10, 0, false, "1000KG+币别"},
        {"CMBB",     core::ColumnType::VarChar, 10, 0, false, "MIN币别"},
        {"CNBB",     core::ColumnType::VarChar, 10, 0, false, "N币别"},
        {"C3000BB",  core::ColumnType::VarChar, 10, 0, false, "3000KG+币别"},
        {"C0BB",     core::ColumnType::VarChar, 10, 0, false, "45KG+币别"},
        {"C100SQJ",  core::ColumnType::Numeric,  18, 4, false, "100KG+授权价", "0"},
        {"C300SQJ",  core::ColumnType::Numeric,  18, 4, false, "300KG+授权价", "0"},
        {"C500SQJ",  core::ColumnType::Numeric,  18, 4, false, "500KG+授权价", "0"},
        {"C1000SQJ", core::ColumnType::Numeric,  18, 4, false, "1000KG+授权价", "0"},
        {"CMSQJ",    core::ColumnType::Numeric,  18, 4, false, "MIN授权价", "0"},
        {"CNSQJ",    core::ColumnType::Numeric,  18, 4, false, "N授权价", "0"},
        {"C3000SQJ", core::ColumnType::Numeric,  18, 4, false, "3000KG+授权价", "0"},
        {"C0SQJ",    core::ColumnType::Numeric,  18, 4, false, "45KG+授权价", "0"},
        // Set by the insert (1) and by the deletes only.
        {"YX",       core::ColumnType::SmallInt,  5, 0, false, "有效", "1", core::NotWritten},
    };
    VT_COLUMN_LIST_CHECK();
    clsE_DJ();
    static const core::TableDef &Table();

    VT_COLUMN(BHCol, BH)
    VT_COLUMN(LXMCCol, LXMC)
    VT_COLUMN(HXDMCol, HXDM)
    VT_COLUMN(HXMCCol, HXMC)
    VT_COLUMN(CGSDMCol, CGSDM)
    VT_COLUMN(CGSMCCol, CGSMC)
    VT_COLUMN(ZYGDMCol, ZYGDM)
    VT_COLUMN(ZYGMCCol, ZYGMC)
    VT_COLUMN(XHGDMCol, XHGDM)
    VT_COLUMN(XHGMCCol, XHGMC)
    VT_COLUMN(SXRQCol, SXRQ)
    VT_COLUMN(SXRQ1Col, SXRQ1)
    VT_COLUMN(BZHCol, BZH)
    VT_COLUMN(XSYXMCol, XSYXM)
    VT_COLUMN(XGSJCol, XGSJ)
    VT_COLUMN(XGRXMCol, XGRXM)
    VT_COLUMN(TYCol, TY)
    VT_DECIMAL_COLUMN(YJ1Col, YJ1)
    VT_DECIMAL_COLUMN(MLBLCol, MLBL)
    VT_DECIMAL_COLUMN(MLXZZCol, MLXZZ)
    VT_COLUMN(YXCol, YX)

    // The column of a break's rate, currency and authorised price (index
    // into kWeightBreaks).
    static int rateColumn(int brk);
    static int currencyColumn(int brk);
    static int authorisedColumn(int brk);

    // Inserts the row held (live); XGSJ becomes the server's time.
    bool NewSave();
    // Updates the row of BH with every other column; XGSJ the server's time.
    // False when no live row has that number.
    bool ModifySave();
    // Loads the rate; false when there is none (lastError empty) or on a
    // failure (lastError set). A failed load leaves the object as it was.
    bool FindRecord(const QString &FindDataID);
    // Marks the rate of BH deleted (YX 0) with the user and the server's
    // time; false when no live rate has that number.
    bool SoftDelete(const QString &userName);

private:
    bool stampServerTime();
    // The server's time and the signed-in clerk as the save's stamps.
    bool stampSaver();
};

// The authorised-price ratio and correction of one salesman grade.
class E_SQJLR : public core::Record {
public:
    enum Column { XSYDJCol, XQJBLCol, XQJZZCol, ColumnCount };
    static constexpr core::ColumnDef Columns[] = {
        {"XSYDJ", core::ColumnType::VarChar, 50, 0, false, "销售员等级", "", core::Key},
        {"XQJBL", core::ColumnType::Numeric, 19, 4, false, "授权价比例"},
        {"XQJZZ", core::ColumnType::Numeric, 19, 4, false, "授权价修正值"},
    };
    VT_COLUMN_LIST_CHECK();
    E_SQJLR();
    static const core::TableDef &Table();

    VT_COLUMN(XSYDJCol, XSYDJ)
    VT_DECIMAL_COLUMN(XQJBLCol, XQJBL)
    VT_DECIMAL_COLUMN(XQJZZCol, XQJZZ)

    bool Insert();
    // Every row in grade order.
    bool GetAll(core::RecordCollection<E_SQJLR> &coll);
};

// The quote ratio and correction of one customer grade.
class E_BJLR : public core::Record {
public:
    enum Column { KHDJCol, BJBLCol, BJXZZCol, ColumnCount };
    static constexpr core::ColumnDef Columns[] = {
        {"KHDJ",  core::ColumnType::VarChar, 50, 0, false, "客户等级", "", core::Key},
        {"BJBL",  core::ColumnType::Numeric, 19, 4, true,  "报价比例(%)"},
        {"BJXZZ", core::ColumnType::Numeric, 19, 4, true,  "报价修正值"},
    };
    VT_COLUMN_LIST_CHECK();
    E_BJLR();
    static const core::TableDef &Table();

    VT_COLUMN(KHDJCol, KHDJ)
    VT_DECIMAL_COLUMN(BJBLCol, BJBL)
    VT_DECIMAL_COLUMN(BJXZZCol, BJXZZ)

    // Every row in grade order. A grade code without a row reads as a row
    // without values; a row whose grade is no longer a code applies to no
    // quotation (ReadQuoteRatio).
    bool GetAll(core::RecordCollection<E_BJLR> &coll);
};

// The ratio and correction a new rate starts with: the first E_YJML row, or
// 100 and 0 without one. False (error set) when it cannot be read.
struct RatioDefaults {
    Decimal ratio = 100;
    Decimal correction = 0;
};
bool ReadRatioDefaults(RatioDefaults &defaults, db::DbError &error);

// The authorised-price ratio and correction of a salesman's grade (by the
// salesman's display name). found false when the salesman's grade has no
// row; false (error set) when it cannot be read. Null reads as 0.
bool LookupSalesmanRatio(const QString &salesman, bool &found, Decimal &ratio, Decimal &correction,
                         db::DbError &error);

} // namespace vt::rates
