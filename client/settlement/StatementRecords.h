#pragma once
// The record classes of statements of account: the header
// (bus_StatementAccount, the bill header's columns), its fee lines
// (bus_StatementAccountDetail) and the receipts recorded against a
// statement (Bus_StatementIncome). A statement marks nothing on its fees: a
// fee may stand on any number of statements.
#include "client/core/Record.h"
#include "client/settlement/AccountHeaderRecord.h"

namespace vt::settlement {

// The filters of bus_StatementAccount::GetSql; a blank filter adds nothing.
struct StatementFilter {
    QString accountId, consignCode, accountType, balanceCo, dateFrom, dateTo, currency, auditFlag, delFlag,
        amortizeFlag;
};

class bus_StatementAccount : public AccountHeaderRecord {
public:
    using Collection = core::RecordCollection<bus_StatementAccount>;

    bus_StatementAccount();
    static const core::TableDef &Table();

    // Voids the statement and all its lines, together or not at all. False
    // for an empty number, nothing run.
    bool DeleteByID(const QString &accountId);
    // The jobs of the fees of the statement's lines, each once: what its
    // void asks its right with. False on a read error.
    bool JobsOfLines(const QString &accountId, QStringList &jobs);
    // Insert (DelFlag as obj holds it) or update of the row keyed by this
    // object's AccountID with obj's values: the columns that differ from
    // objOld when given, else from obj as loaded or saved, else all.
    bool ObjToDb(bus_StatementAccount &obj, const bus_StatementAccount *objOld = nullptr);
    core::SqlStatement GetSql(const StatementFilter &filter) const;
    bool Getbus_StatementAccount(Collection &coll, const StatementFilter &filter);
    bool AuditingByID(const QString &accountId, int flag, const QString &date);
    // Releases the fees that carry the number and sets AbroGateFlag, in one
    // transaction.
    bool cmnAbroGateByID(const QString &accountId, int flag);
    // Sets the customer-confirmed flag of a live statement. False (with the
    // reason) when the statement is void or missing.
    bool ConfirmByID(const QString &accountId);

private:
    bool refuse(const QString &reason) const;
};

// The collection key of a two-column key: the parts with a separator that
// no number holds, so that S1 + 23 and S12 + 3 stay apart.
QString StatementKey(const QString &first, const QString &second);

class bus_StatementAccountDetail : public core::Record {
public:
    enum Column {
        AccountIDCol, ExpenseIDCol, BDelFlagCol, SZCol, FYZLCol, DJCol, SLCol, BZCol, JECol, JSDWCol, JSBZCol,
        JSHLCol, JSJECol, QKJECol, RMBCol, YJBLCol, YJCol, LRSJCol, DFDWCol, JFDWCol, ConsignCodeCol, LRRCol,
        Remark3Col, Remark4Col, Remark5Col, ColumnCount
    };
    static constexpr core::ColumnDef Columns[] = {
        {"AccountID",   core::ColumnType::VarChar,        50, 0, false, "帐单号码", "", core::Key},
        {"ExpenseID",   core::ColumnType::VarChar,        50, 0, false, "费用号码", "", core::Key},
        {"bDelFlag",    core::ColumnType::SmallInt,        5, 0, false, "是否删除", "0"},
        {"SZ",          core::ColumnType::VarChar,        20, 0, false, "收支"},
        {"FYZL",        core::ColumnType::VarChar,        50, 0, false, "费用种类"},
        {"DJ",          core::ColumnType::Money,          19, 4, true,  "单价", "0"},
        {"SL",          core::ColumnType::Money,          19, 4, true,  "数量", "0"},
        {"BZ",          core::ColumnType::VarChar,       500, 0, false, "币种"},
        {"JE",          core::ColumnType::Money,          19, 4, true,  "金额", "0"},
        {"JSDW",        core::ColumnType::VarChar,       500, 0, false, "结算单位"},
        {"JSBZ",        core::ColumnType::VarChar,        50, 0, false, "结算币种"},
        // Rates keep their eight decimals, as the table stores them.
        {"JSHL",        core::ColumnType::Decimal,        18, 8, true,  "结算汇率", "0"},
        // None given, the database takes it from the fee and the statement.
        {"JSJE",        core::ColumnType::Money,          19, 4, true,  "结算金额"},
        {"QKJE",        core::ColumnType::Money,          19, 4, true,  "欠款金额", "0"},
        {"RMB",         core::ColumnType::Money,          19, 4, true,  "RMB", "0"},
        {"YJBL",        core::ColumnType::Decimal,        18, 8, true,  "佣金比例", "0"},
        {"YJ",          core::ColumnType::Money,          19, 4, true,  "佣金", "0"},
        {"LRSJ",        core::ColumnType::SmallDateTime,   4, 0, true,  "录入时间", "", core::DefaultToday},
        {"DFDW",        core::ColumnType::VarChar,       500, 0, false, "到付单位"},
        {"JFDW",        core::ColumnType::VarChar,        50, 0, false, "计费单位"},
        {"ConsignCode", core::ColumnType::VarChar,        50, 0, false, "工作号"},
        {"LRR",         core::ColumnType::VarChar,        50, 0, false, "录入人"},
        {"Remark3",     core::ColumnType::VarChar,        50, 0, false, "备注3"},
        {"Remark4",     core::ColumnType::VarChar,        50, 0, false, "备注4"},
        // Written by the insert only.
        {"Remark5",     core::ColumnType::VarChar,        50, 0, false, "备注5"},
    };
    VT_COLUMN_LIST_CHECK();
    using Collection = core::RecordCollection<bus_StatementAccountDetail>;

    bus_StatementAccountDetail();
    static const core::TableDef &Table();

    VT_COLUMN(AccountIDCol, AccountID)
    VT_COLUMN(ExpenseIDCol, ExpenseID)
    VT_COLUMN(BDelFlagCol, BDelFlag)
    VT_COLUMN(SZCol, SZ)
    VT_COLUMN(FYZLCol, FYZL)
    VT_DECIMAL_COLUMN(DJCol, DJ)
    VT_DECIMAL_COLUMN(SLCol, SL)
    VT_COLUMN(BZCol, BZ)
    VT_DECIMAL_COLUMN(JECol, JE)
    VT_COLUMN(JSDWCol, JSDW)
    VT_COLUMN(JSBZCol, JSBZ)
    VT_DECIMAL_COLUMN(JSHLCol, JSHL)
    VT_DECIMAL_COLUMN(JSJECol, JSJE)
    VT_DECIMAL_COLUMN(QKJECol, QKJE)
    VT_DECIMAL_COLUMN(RMBCol, RMB)
    VT_DECIMAL_COLUMN(YJBLCol, YJBL)
    VT_DECIMAL_COLUMN(YJCol, YJ)
    VT_COLUMN(LRSJCol, LRSJ)
    VT_COLUMN(DFDWCol, DFDW)
    VT_COLUMN(JFDWCol, JFDW)
    VT_COLUMN(ConsignCodeCol, ConsignCode)
    VT_COLUMN(LRRCol, LRR)
    VT_COLUMN(Remark3Col, Remark3)
    VT_COLUMN(Remark4Col, Remark4)
    VT_COLUMN(Remark5Col, Remark5)

    // The collection key: statement and fee number kept apart.
    QString keyText() const { return StatementKey(AccountID(), ExpenseID()); }

    // Inserts obj, or rewrites every column but Remark5 of the row of this
    // object's statement and fee number.
    // With objOld (the line as a window loaded it): only the columns that
    // differ from it, refused where another desk changed them.
    bool ObjToDb(bus_StatementAccountDetail &obj, const bus_StatementAccountDetail *objOld = nullptr);
    // What ObjToDb with objOld takes before the record layer's update, once
    // for a set of lines (core::SaveGridLines): their statements, in number
    // order.
    bool LockForLineSet(const std::vector<const core::Record *> &lines);
    // Flags deleted the lines of the statement and/or of the fee. Neither
    // given: nothing runs, false.
    bool DeleteByID(const QString &accountId, const QString &expenseId);
    core::SqlStatement GetSql(const QString &accountId, const QString &expenseId) const;
    bool Getbus_StatementAccountDetail(Collection &coll, const QString &accountId, const QString &expenseId);

private:
    // Insert or update of the line, under its statement's lock.
    bool refuse(const QString &reason) const;
};

class Bus_StatementIncome : public core::Record {
public:
    enum Column {
        AccountIDCol, AIDCol, IncomeTypeCol, BalanceCoIDCol, VoucherNoCol, BalanceMannerCol, BankNoCol,
        OccurDateCol, CurrIDCol, IncomeAmountCol, ApportionAmountCol, FinancerCol, IncomeManCol, RemarkCol,
        DelFlagCol, AccountItemCol, CheckNoCol, Remark1Col, AccountItemNameCol, SYJECol, HLCol, RMBCol,
        ColumnCount
    };
    static constexpr core::ColumnDef Columns[] = {
        {"AccountID",       core::ColumnType::VarChar,   50, 0, false, "内部编号", "", core::Key},
        // No default: a receipt names its number (a shared 0 would make the
        // second receipt of a statement overwrite the first).
        {"AID",             core::ColumnType::BigInt,    19, 0, false, "序号", "", core::Key},
        {"IncomeType",      core::ColumnType::VarChar,   15, 0, false, "收支类型"},
        {"BalanceCoID",     core::ColumnType::VarChar,  500, 0, false, "结算单位"},
        {"VoucherNo",       core::ColumnType::VarChar,   50, 0, true,  "凭证号"},
        {"BalanceManner",   core::ColumnType::VarChar,   50, 0, false, "收付方式"},
        {"BankNo",          core::ColumnType::VarChar,   30, 0, true,  "银行帐号"},
        {"OccurDate",       core::ColumnType::DateTime,   8, 3, false, "发生时间", "", core::DefaultToday},
        {"CurrID",          core::ColumnType::VarChar,   15, 0, false, "币种"},
        {"IncomeAmount",    core::ColumnType::Money,     19, 4, false, "金额", "0"},
        {"ApportionAmount", core::ColumnType::Money,     19, 4, true,  "摊销金额", "0"},
        {"Financer",        core::ColumnType::VarChar,   30, 0, true,  "财务"},
        {"IncomeMan",       core::ColumnType::VarChar,   30, 0, true,  "收付人"},
        {"Remark",          core::ColumnType::VarChar,  100, 0, true,  "摘要"},
        {"DelFlag",         core::ColumnType::SmallInt,   5, 0, false, "删除标志", "0"},
        {"AccountItem",     core::ColumnType::VarChar,   50, 0, true,  "会计科目"},
        {"CheckNo",         core::ColumnType::VarChar,   50, 0, true,  "支票号码"},
        {"Remark1",         core::ColumnType::VarChar,   50, 0, true,  "摘要"},
        {"AccountItemName", core::ColumnType::VarChar,   50, 0, true,  "会计科目"},
        {"SYJE",            core::ColumnType::Money,     19, 4, true,  "剩余金额", "0"},
        {"HL",              core::ColumnType::Decimal,   18, 8, true,  "汇率", "0"},
        {"RMB",             core::ColumnType::Money,     19, 4, true,  "RMB", "0"},
    };
    VT_COLUMN_LIST_CHECK();
    using Collection = core::RecordCollection<Bus_StatementIncome>;

    Bus_StatementIncome();
    static const core::TableDef &Table();

    VT_COLUMN(AccountIDCol, AccountID)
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
    VT_COLUMN(AccountItemCol, AccountItem)
    VT_COLUMN(CheckNoCol, CheckNo)
    VT_COLUMN(Remark1Col, Remark1)
    VT_COLUMN(AccountItemNameCol, AccountItemName)
    VT_DECIMAL_COLUMN(SYJECol, SYJE)
    VT_DECIMAL_COLUMN(HLCol, HL)
    VT_DECIMAL_COLUMN(RMBCol, RMB)

    QString keyText() const { return StatementKey(AccountID(), AID()); }

    // Inserts obj, or rewrites every column of the row of this object's
    // statement and AID. A receipt without statement number or AID is
    // refused.
    bool ObjToDb(Bus_StatementIncome &obj);
    // Flags deleted the receipts of the statement and/or of the AID.
    // Neither given: nothing runs, false.
    bool DeleteByID(const QString &accountId, const QString &aid);
    core::SqlStatement GetSql(const QString &accountId, const QString &aid) const;
    // Adds the rows to coll (which keeps what it held).
    bool GetBus_StatementIncome(Collection &coll, const QString &accountId, const QString &aid);

private:
    bool refuse(const QString &reason) const;
};

} // namespace vt::settlement
