#pragma once
// The record classes of receipts and payments (Bus_Income) and of the
// write-off lines that spend them on fees (Bus_Apportion).
//
// The written-off sums (bus_expense.ApportionAmount, Bus_Income.ApportionAmount)
// are kept by the database from the live lines, under row locks, whatever
// writes a line: a save never writes them from what a window holds.
#include "client/core/Record.h"

namespace vt::settlement {

// The filters of Bus_Income::GetSql; a blank filter adds nothing.
struct IncomeFilter {
    QString aid, incomeType, balanceCoId, balanceManner, dateFrom, dateTo, currency, amountFrom, amountTo;
};

class Bus_Income : public core::Record {
public:
    enum Column {
        AccountItemCol, CheckNoCol, Remark1Col, AccountItemNameCol, Remark3Col, Remark4Col, Remark5Col, AIDCol,
        IncomeTypeCol, BalanceCoIDCol, VoucherNoCol, BalanceMannerCol, BankNoCol, OccurDateCol, CurrIDCol,
        IncomeAmountCol, ApportionAmountCol, FinancerCol, IncomeManCol, RemarkCol, DelFlagCol, ColumnCount
    };
    static constexpr core::ColumnDef Columns[] = {
        {"AccountItem",     core::ColumnType::VarChar,  50, 0, true,  "会计科目"},
        {"CheckNo",         core::ColumnType::VarChar,  50, 0, true,  "支票号码"},
        {"Remark1",         core::ColumnType::VarChar,  50, 0, true,  "摘要1"},
        {"AccountItemName", core::ColumnType::VarChar,  50, 0, true,  "会计科目名称"},
        {"Remark3",         core::ColumnType::VarChar,  50, 0, true,  "摘要3"},
        {"Remark4",         core::ColumnType::VarChar,  50, 0, true,  "摘要4"},
        {"Remark5",         core::ColumnType::VarChar,  50, 0, true,  "摘要5"},
        // An integer: receipt numbers go beyond 32767.
        {"AID",             core::ColumnType::Int,      10, 0, false, "内部编号", "", core::Key | core::Identity},
        {"IncomeType",      core::ColumnType::VarChar,  15, 0, true,  "收支类型"},
        {"BalanceCoID",     core::ColumnType::VarChar,  20, 0, false, "结算单位"},
        {"VoucherNo",       core::ColumnType::VarChar,  50, 0, true,  "凭证号"},
        {"BalanceManner",   core::ColumnType::VarChar,  15, 0, false, "收付方式"},
        {"BankNo",          core::ColumnType::VarChar,  30, 0, true,  "银行帐号"},
        {"OccurDate",       core::ColumnType::DateTime,  8, 3, true,  "发生时间"},
        {"CurrID",          core::ColumnType::VarChar,  15, 0, true,  "币种"},
        {"IncomeAmount",    core::ColumnType::Money,    19, 4, true,  "金额"},
        // 0, never NULL: the sum of the live lines.
        {"ApportionAmount", core::ColumnType::Money,    19, 4, false, "摊销金额"},
        {"Financer",        core::ColumnType::VarChar,  30, 0, true,  "财务"},
        {"IncomeMan",       core::ColumnType::VarChar,  30, 0, true,  "收付人"},
        {"Remark",          core::ColumnType::VarChar, 100, 0, true,  "摘要"},
        // Only the void sets it; a new receipt is live.
        {"DelFlag",         core::ColumnType::SmallInt,  5, 0, false, "删除标志", "", core::NotWritten},
    };
    VT_COLUMN_LIST_CHECK();
    using Collection = core::RecordCollection<Bus_Income>;

    Bus_Income();
    static const core::TableDef &Table();

    VT_COLUMN(AccountItemCol, AccountItem)
    VT_COLUMN(CheckNoCol, CheckNo)
    VT_COLUMN(Remark1Col, Remark1)
    VT_COLUMN(AccountItemNameCol, AccountItemName)
    VT_COLUMN(Remark3Col, Remark3)
    VT_COLUMN(Remark4Col, Remark4)
    VT_COLUMN(Remark5Col, Remark5)
    VT_COLUMN(AIDCol, AID)
    VT_COLUMN(IncomeTypeCol, IncomeType)
    VT_COLUMN(BalanceCoIDCol, BalanceCoID)
    VT_COLUMN(VoucherNoCol, VoucherNo)
    VT_COLUMN(BalanceMannerCol, BalanceManner)
    VT_COLUMN(BankNoCol, BankNo)
    VT_COLUMN(OccurDateCol, OccurDate)
    VT_COLUMN(CurrIDCol, CurrID)
    VT_DECIMAL_COLUMN(IncomeAmountCol, IncomeAmount)
    VT_DECIMAL_COLUMN(ApportionAmountCol, ApportionAmount)
    VT_COLUMN(FinancerCol, Financer)
    VT_COLUMN(IncomeManCol, IncomeMan)
    VT_COLUMN(RemarkCol, Remark)
    VT_COLUMN(DelFlagCol, DelFlag)

    // Voids the receipt; its live write-off lines are cancelled with it and
    // the fees they paid recomputed, in the same statement. False for an
    // empty number.
    bool DeleteByID(const QString &aid);
    // Insert (the object then holds its new number, AID) or, for a stored
    // number, an update of every column.
    // A live receipt needs its party, currency and an amount that is not 0
    // in cents (rounded to cents first): refused otherwise, nothing written.
    // A stored receipt is judged on the values the save changes.
    bool ObjToDb(Bus_Income &obj);
    // Why obj may not be saved; empty when it may (its amount then rounded to cents).
    static QString SaveRefusal(Bus_Income &obj);
    core::SqlStatement GetSql(const IncomeFilter &filter) const;
    bool GetBus_Income(Collection &coll, const IncomeFilter &filter);
    // False with the message "该收入已经核销，不能删除" while the receipt has
    // a live write-off line.
    bool ChkWhetherCanDel(const QString &aid, QString &message) const;

    // The number a new receipt's last save drew, whether or not it stands
    // (a commit whose outcome is unknown); empty before one.
    QString insertedAid() const { return m_insertedAid; }

protected:
    // Under the receipt's lock in its save: one deleted by another desk since
    // it was loaded is not brought back.
    bool checkStoredRow(const core::Record &stored, const core::Record &obj) override
    {
        if (stored.value(DelFlagCol) == QLatin1String("1") && obj.value(DelFlagCol) != QLatin1String("1")) {
            setError(core::kDeletedElsewhere,
                     QStringLiteral("收支 %1 已被其他用户删除，本次保存未写入。").arg(stored.value(AIDCol)));
            return false;
        }
        return true;
    }

private:
    bool insertReturningAid(Bus_Income &obj);
    QString m_insertedAid;
    bool refuse(const QString &reason) const;
};

class Bus_Apportion : public core::Record {
public:
    enum Column {
        AIDCol, ExpenseIDCol, Bus_AIDCol, ExpenseAppAmountCol, ExpenseAppCurrCol, IncomeAppAmountCol,
        IncomeAppCurrCol, ExchangeRateCol, FinanceExpenseCol, ExchgGainCol, ExchgoffsetGainCol, OperatorCol,
        ApportionDateCol, DelFlagCol, ColumnCount
    };
    static constexpr core::ColumnDef Columns[] = {
        {"AID",              core::ColumnType::BigInt,   19, 0, false, "内部编码", "", core::Key | core::Identity},
        {"ExpenseID",        core::ColumnType::VarChar,  50, 0, false, "费用号"},
        {"Bus_AID",          core::ColumnType::Int,      10, 0, false, "实际收编号"},
        {"ExpenseAppAmount", core::ColumnType::Money,    19, 4, true,  "费用核萧金额"},
        {"ExpenseAppCurr",   core::ColumnType::VarChar,  15, 0, true,  "费用核萧币种"},
        {"IncomeAppAmount",  core::ColumnType::Money,    19, 4, true,  "收支核销金额"},
        {"IncomeAppCurr",    core::ColumnType::VarChar,  15, 0, true,  "收支核销币种"},
        // Rates and charges keep their decimals.
        {"ExchangeRate",     core::ColumnType::Decimal,  18, 8, true,  "汇率"},
        {"FinanceExpense",   core::ColumnType::Decimal,  19, 4, true,  "财务费用"},
        {"ExchgGain",        core::ColumnType::Decimal,  19, 4, true,  "汇兑损益"},
        {"ExchgoffsetGain",  core::ColumnType::Decimal,  19, 4, true,  "汇差损益"},
        {"Operator",         core::ColumnType::VarChar,  15, 0, true,  "操作人"},
        {"ApportionDate",    core::ColumnType::DateTime,  8, 3, true,  "核销日期"},
        {"DelFlag",          core::ColumnType::SmallInt,  5, 0, false, "删除标志"},
    };
    VT_COLUMN_LIST_CHECK();
    using Collection = core::RecordCollection<Bus_Apportion>;

    Bus_Apportion();
    static const core::TableDef &Table();

    VT_COLUMN(AIDCol, AID)
    VT_COLUMN(ExpenseIDCol, ExpenseID)
    VT_COLUMN(Bus_AIDCol, Bus_AID)
    VT_DECIMAL_COLUMN(ExpenseAppAmountCol, ExpenseAppAmount)
    VT_COLUMN(ExpenseAppCurrCol, ExpenseAppCurr)
    VT_DECIMAL_COLUMN(IncomeAppAmountCol, IncomeAppAmount)
    VT_COLUMN(IncomeAppCurrCol, IncomeAppCurr)
    VT_DECIMAL_COLUMN(ExchangeRateCol, ExchangeRate)
    VT_DECIMAL_COLUMN(FinanceExpenseCol, FinanceExpense)
    VT_DECIMAL_COLUMN(ExchgGainCol, ExchgGain)
    VT_DECIMAL_COLUMN(ExchgoffsetGainCol, ExchgoffsetGain)
    VT_COLUMN(OperatorCol, Operator)
    VT_COLUMN(ApportionDateCol, ApportionDate)
    VT_COLUMN(DelFlagCol, DelFlag)

    // Cancels the lines matching every given key (line number, fee number,
    // receipt number) and recomputes the sums, in one transaction. No key:
    // false, nothing runs.
    bool DeleteByID(const QString &aid, const QString &expenseId, const QString &busAid);
    // Inserts a line whose AID is empty or "-1" (the object keeps it), else
    // updates the stored line. A line that would write off a fee or receipt
    // beyond its amount is refused by the database, and nothing is written.
    bool ObjToDb(Bus_Apportion &obj);
    core::SqlStatement GetSql(const QString &aid, const QString &expenseId, const QString &busAid,
                              const QString &delFlag) const;
    bool GetBus_Apportion(Collection &coll, const QString &aid, const QString &expenseId, const QString &busAid,
                          const QString &delFlag);
    // Writes both sums again from the live lines: the receipt side by the
    // receipt, else the line's receipt, else the receipts of the fee's
    // lines; the fee side by the fee, else the receipt's fees, else the
    // line's fee. False with no key.
    bool cmnUpdateAmortize(const QString &aid, const QString &expenseId, const QString &busAid);

private:
    // A line's cancel: its receipt and the line held, and refused saying what
    // another desk did when the line is cancelled already.
    bool lockLiveLine(const QString &aid);
    bool refuse(const QString &reason) const;
    // A cancel the database refused, said in the program's words.
    void explainCancelRefusal(const QString &condition, const QVariantList &params) const;
};

} // namespace vt::settlement
