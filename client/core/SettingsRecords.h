#pragma once
// Record classes of settings that core itself reads or writes: a user's
// system parameters (Sys_SelectMode), the finance date criteria
// (Sys_Account) and the change history of fees (bus_expensechghistory).
#include "client/core/Record.h"

namespace vt::core {

class Sys_SelectMode : public core::Record {
public:
    enum Column { USERIDCol, BGTSCol, XSQJCol, WTDWCol, CGSCol, CCGSCol, GHDWCol, TZRCol, SHRCol, FHRCol, HYDLCol,
                  TCHCol, BJBGHCol, MJGDLCol, DCDLCol, BXGSCol, JSDWCol, QTCol, GKCol, HXCol, GJCol, ColumnCount };
    static constexpr core::ColumnDef Columns[] = {
        {"USERID", core::ColumnType::Text,     16, 0, false, "用户", "", core::Key},
        {"BGTS",   core::ColumnType::Int,      10, 0, true,  "报关天数"},
        {"XSQJ",   core::ColumnType::Int,      10, 0, true,  "显示期间"},
        {"WTDW",   core::ColumnType::SmallInt,  5, 0, true,  "委托单位"},
        {"CGS",    core::ColumnType::SmallInt,  5, 0, true,  "船公司"},
        {"CCGS",   core::ColumnType::SmallInt,  5, 0, true,  "拖车行"},
        {"GHDW",   core::ColumnType::SmallInt,  5, 0, true,  "供货人"},
        {"TZR",    core::ColumnType::SmallInt,  5, 0, true,  "通知人"},
        {"SHR",    core::ColumnType::SmallInt,  5, 0, true,  "收货人"},
        {"FHR",    core::ColumnType::SmallInt,  5, 0, true,  "发货人"},
        {"HYDL",   core::ColumnType::SmallInt,  5, 0, true,  "货运代理"},
        {"TCH",    core::ColumnType::SmallInt,  5, 0, true,  "拖车行"},
        {"BJBGH",  core::ColumnType::SmallInt,  5, 0, true,  "报关报检行"},
        {"MJGDL",  core::ColumnType::SmallInt,  5, 0, true,  "目的港代理"},
        {"DCDL",   core::ColumnType::SmallInt,  5, 0, true,  "订舱代理"},
        {"BXGS",   core::ColumnType::SmallInt,  5, 0, true,  "航空公司"},
        {"JSDW",   core::ColumnType::SmallInt,  5, 0, true,  "结算单位"},
        {"QT",     core::ColumnType::SmallInt,  5, 0, true,  "其他"},
        {"GK",     core::ColumnType::SmallInt,  5, 0, true,  "港口"},
        {"HX",     core::ColumnType::SmallInt,  5, 0, true,  "航线"},
        {"GJ",     core::ColumnType::SmallInt,  5, 0, true,  "国家"},
    };
    VT_COLUMN_LIST_CHECK();

    Sys_SelectMode();
    static const core::TableDef &Table();

    // Replaces the user's row by one with the values (USERID among them).
    bool Replace(const QString &userId, const ColumnValues &values);
    // Gives the user a row copied from the template (the row of USERID ''),
    // unless the user has one already, also one another window made at the
    // same moment. False when the template is missing.
    bool CopyTemplate(const QString &userId);
};

// The one row of the finance settings: the date criterion each fee window
// last chose.
class Sys_Account : public Record {
public:
    enum Column { IDCol, InvoiceSearchCol, ExpenseSelectCol, ExpenseSelect1Col, ExpenseSelect2Col, ExpenseHistoryCol,
                  ColumnCount };
    static constexpr ColumnDef Columns[] = {
        {"ID",                            ColumnType::SmallInt, 5,  0, false, "编号", "1", Key},
        {"frmInvoiceSearch_Date",         ColumnType::Text,     16, 0, true,  "发票查询日期"},
        {"frmInvoiceExpenseSelect_Date",  ColumnType::Text,     16, 0, true,  "费用选择日期"},
        {"frmInvoiceExpenseSelect1_Date", ColumnType::Text,     16, 0, true,  "费用选择日期"},
        {"frmInvoiceExpenseSelect2_Date", ColumnType::Text,     16, 0, true,  "费用选择日期"},
        {"FrmExpenseHistory_Date",        ColumnType::Text,     16, 0, true,  "费用历史日期"},
    };
    VT_COLUMN_LIST_CHECK();

    Sys_Account();
    static const TableDef &Table();

    // Stores the caption in the column (one of the list); false when the
    // settings row is missing.
    bool SaveCaption(int column, const QString &caption);
};

// One copy of a fee row as it was at a change, with the kind of change.
class Bus_ExpenseChgHistory : public Record {
public:
    enum Column { AIDCol, ExpenseIDCol, ColumnCount = 39 };
    static constexpr ColumnDef Columns[] = {
        {"AID",                 ColumnType::BigInt,   19, 0, false, "编号", "0", Key | Identity | NotLoaded},
        {"ExpenseID",           ColumnType::Text,     16, 0, true,  "费用单号"},
        {"ConsignCode",         ColumnType::Text,     16, 0, true,  "工作号"},
        {"ConsignID",           ColumnType::Text,     16, 0, true,  "工作号标识"},
        {"BalanceUnitID",       ColumnType::Text,     16, 0, true,  "结算单位"},
        {"BalanceUnitName",     ColumnType::Text,     16, 0, true,  "结算单位名称"},
        {"BalanceType",         ColumnType::Text,     16, 0, true,  "预付到付"},
        {"PayUnitID",           ColumnType::Text,     16, 0, true,  "到付单位"},
        {"PayUnitName",         ColumnType::Text,     16, 0, true,  "到付单位名称"},
        {"ExpenseTypeID",       ColumnType::Text,     16, 0, true,  "费用种类"},
        {"ExpenseTypeName",     ColumnType::Text,     16, 0, true,  "费用种类名称"},
        {"Credit",              ColumnType::Text,     16, 0, true,  "信用"},
        {"ExpenseCurrID",       ColumnType::Text,     16, 0, true,  "币种"},
        {"MeasureUnitID",       ColumnType::Text,     16, 0, true,  "计量单位"},
        {"Amount",              ColumnType::Decimal,  19, 4, true,  "数量"},
        {"UnitPrice",           ColumnType::Decimal,  19, 4, true,  "单价"},
        {"ExpenseSum",          ColumnType::Decimal,  19, 4, true,  "金额"},
        {"CommisionProportion", ColumnType::Decimal,  18, 8, true,  "佣金比例"},
        {"Commision",           ColumnType::Decimal,  19, 4, true,  "佣金金额"},
        {"OccurDate",           ColumnType::DateTime,  8, 3, true,  "发生时间"},
        {"OperateDate",         ColumnType::DateTime,  8, 3, true,  "录入时间"},
        {"Operator",            ColumnType::Text,     16, 0, true,  "录入人"},
        {"InvoiceNumber",       ColumnType::Text,     16, 0, true,  "发票号码"},
        {"InvoiceRemark",       ColumnType::Text,     16, 0, true,  "发票要求"},
        {"ExpenseRemark",       ColumnType::Text,     16, 0, true,  "备注"},
        {"bAuditing",           ColumnType::SmallInt,  5, 0, true,  "是否审核"},
        {"bDelFlag",            ColumnType::SmallInt,  5, 0, true,  "是否删除"},
        {"bInOrOut",            ColumnType::SmallInt,  5, 0, true,  "收款/付款"},
        {"AccountID",           ColumnType::Text,     16, 0, true,  "帐单号"},
        {"Validator",           ColumnType::Text,     16, 0, true,  "检核员"},
        {"Validatedate",        ColumnType::DateTime,  8, 3, true,  "检核时间"},
        {"ApportionAmount",     ColumnType::Decimal,  19, 4, true,  "核销金额"},
        {"ValidateFlag",        ColumnType::SmallInt,  5, 0, true,  "业务确认标志"},
        {"rate",                ColumnType::Decimal,  18, 8, true,  "折算汇率"},
        {"bCK",                 ColumnType::SmallInt,  5, 0, true,  "是否出口"},
        {"bSpecial",            ColumnType::SmallInt,  5, 0, true,  "是否其它费用"},
        // The server's clock stamps the copy.
        {"ChangeDate",          ColumnType::DateTime,  8, 3, false, "变更时间", "", NotWritten | NotLoaded},
        {"Remark",              ColumnType::Text,     16, 0, true,  "说明", "", NotLoaded},
        {"OperateType",         ColumnType::Text,     16, 0, true,  "变更类型", "", NotLoaded},
    };
    VT_COLUMN_LIST_CHECK();

    Bus_ExpenseChgHistory();
    static const TableDef &Table();

    // Copies the fee's row as it is now, with the kind of change. A fee
    // that is not stored (any more) leaves nothing to copy: true, nothing
    // written (a log of a removal may come after it).
    bool LogFee(const QString &expenseId, const QString &operation);
};

} // namespace vt::core
