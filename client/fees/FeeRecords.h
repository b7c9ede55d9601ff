#pragma once
// The record classes of fees: the fee (bus_expense) with its change log,
// per-currency columns and state checks, the fee type (Info_ExpenseType)
// and the exchange rates kept with a fee (Bus_ExpenseChgRate).
//
// Every write of a fee takes the fee's job row FOR SHARE in its
// transaction, so that a job deleted at another desk (which takes the row
// FOR UPDATE and then looks for live fees) can never leave a fee behind.
// A write opens its own transaction, or a savepoint inside the caller's.
#include "client/core/OnePress.h"
#include "client/core/Record.h"

#include <QHash>

#include <functional>
#include <optional>

namespace vt::spread {
class SpreadGrid;
}

namespace vt::fees {

// The words of the change log.
namespace ChangeWord {
inline const QString New = QStringLiteral("新建");
inline const QString Modify = QStringLiteral("修改");
inline const QString Confirm = QStringLiteral("业务确认");
inline const QString Audit = QStringLiteral("审核");
inline const QString CancelAudit = QStringLiteral("取消审核");
inline const QString Delete = QStringLiteral("删除");
inline const QString Invoice = QStringLiteral("进入发票");
inline const QString Bill = QStringLiteral("进入帐单");
} // namespace ChangeWord

// The filters of bus_expense::Getbus_expense; a blank filter adds nothing.
struct FeeFilter {
    QString jobNumber, feeNumber, feeTypeId, partyCode, dateFrom, dateTo;
    int writeOffState = 2; // 0 fully written off, 1 still open, other: any
    QString billNumber, invoiceNumber, direction, deletedFlag, auditFlag, currency;
    QString amountFrom, amountTo, operatorId;
};

// How many live rows refer to a fee: what its state checks count.
struct FeeUse {
    int billLines = 0;
    int invoiceLinks = 0;
    int writeOffs = 0;
};

// What a clerk's screen shows of a fee, for an act that must act on that:
// an empty field is not compared (a list whose layout hides the column).
struct FeeSeen {
    QString amount;    // 金额, as shown ("1,000.00" is fine)
    QString currency;  // 币种
    QString partyCode; // 结算单位 code
    QString partyName; // 结算单位 name
    QString audited;   // 财务审核 "1" or "0"
    // Compared where given (a list that shows them): the type's code, and
    // quantity, price and rate at the decimals shown.
    QString typeId;    // 费用种类ID
    QString quantity;  // 数量
    QString price;     // 单价
    QString rate;      // 汇率
};

// A fee as a list row or a window shows it, for a command pressed on it:
// each field shown (shownOf gives the text under a caption, a null text
// for one not shown) against the fee as stored. The fee's job is taken
// first, as every fee write takes it; a fee flagged deleted is gone.
core::ShownRow ShownFee(const QString &feeNo, const std::function<QString(const QString &caption)> &shownOf);
// A grid row of a fee list: its key and fields as the list read them.
core::ShownRow ShownFeeRow(spread::SpreadGrid *grid, int row);
// A fee as a window loaded it into its record: every field it shows, the
// fee flagged deleted since said gone.
class bus_expense;
core::ShownRow ShownFeeRecord(const bus_expense &loaded, const QString &name);

// A bill (帐单) as a bills list shows it, for a command pressed on it:
// each field shown under its caption (shownOf: a null text when not shown).
core::ShownRow ShownBill(const QString &bill, const std::function<QString(const QString &caption)> &shownOf);
// A grid row of a bills list.
core::ShownRow ShownBillRow(spread::SpreadGrid *grid, int row);

// A fee's financial audit given (1) or withdrawn (0), as a command's work.
core::PressWork auditWork(const QString &feeNo, int flag);
// The fee's row for its audit or its cancel: the audit writes its job's fee
// state, so the job is taken for update before anything else of the press.
core::ShownRow AuditedFeeRow(core::ShownRow row, const QString &feeNo);

class bus_expense : public core::Record {
public:
    enum Column {
        ExpenseIDCol, ConsignCodeCol, ConsignIDCol, BalanceUnitIDCol, BalanceUnitNameCol, BalanceTypeCol,
        PayUnitIDCol, PayUnitNameCol, ExpenseTypeIDCol, ExpenseTypeNameCol, CreditCol, ExpenseCurrIDCol,
        MeasureUnitIDCol, AmountCol, UnitPriceCol, ExpenseSumCol, CommisionProportionCol, CommisionCol, RateCol,
        OccurDateCol, OperateDateCol, OperatorCol, InvoiceNumberCol, InvoiceRemarkCol, ExpenseRemarkCol,
        bAuditingCol, bCKCol, bSpecialCol, BDelFlagCol, bInOrOutCol, AccountIDCol, ValidatorCol, ValidatedateCol,
        ApportionAmountCol, ValidateFlagCol, ColumnCount
    };
    static constexpr core::ColumnDef Columns[] = {
        {"ExpenseID",           core::ColumnType::VarChar,  50, 0, false, "费用单号", "", core::Key},
        {"ConsignCode",         core::ColumnType::VarChar,  50, 0, false, "工作号"},
        {"ConsignID",           core::ColumnType::VarChar,  20, 0, false, "工作号标识"},
        {"BalanceUnitID",       core::ColumnType::VarChar,  20, 0, false, "结算单位"},
        {"BalanceUnitName",     core::ColumnType::VarChar, 500, 0, false, "结算单位名称"},
        {"BalanceType",         core::ColumnType::VarChar,  12, 0, false, "预付到付"},
        {"PayUnitID",           core::ColumnType::VarChar,  20, 0, false, "到付单位"},
        {"PayUnitName",         core::ColumnType::VarChar, 500, 0, false, "到付单位名称"},
        {"ExpenseTypeID",       core::ColumnType::VarChar, 500, 0, false, "费用种类"},
        {"ExpenseTypeName",     core::ColumnType::VarChar, 500, 0, false, "费用种类名称"},
        {"Credit",              core::ColumnType::VarChar, 500, 0, false, "信用"},
        {"ExpenseCurrID",       core::ColumnType::VarChar,  12, 0, false, "币种"},
        {"MeasureUnitID",       core::ColumnType::VarChar,  12, 0, false, "计量单位"},
        // Quantities of 12.5 kg or 0.4 CBM are normal: four decimals.
        {"Amount",              core::ColumnType::Decimal,  19, 4, false, "数    量"},
        {"UnitPrice",           core::ColumnType::Decimal,  19, 4, false, "单    价"},
        {"ExpenseSum",          core::ColumnType::Decimal,  19, 4, false, "金    额"},
        // A share such as 12.345 % keeps every digit.
        {"CommisionProportion", core::ColumnType::Decimal,  18, 8, false, "佣金比例"},
        {"Commision",           core::ColumnType::Money,    19, 4, false, "佣金金额"},
        // A rate such as JPY 0.048123 needs more than four decimals.
        {"rate",                core::ColumnType::Decimal,  18, 8, false, "折算汇率"},
        {"OccurDate",           core::ColumnType::DateTime,  8, 3, false, "发生时间", "", core::DefaultToday},
        {"OperateDate",         core::ColumnType::SmallDateTime, 4, 0, false, "录入时间", "", core::DefaultToday},
        {"Operator",            core::ColumnType::VarChar,  20, 0, false, "录入人", "", core::SaveStamp},
        {"InvoiceNumber",       core::ColumnType::VarChar,  30, 0, false, "发票号码"},
        {"InvoiceRemark",       core::ColumnType::VarChar, 500, 0, false, "发票要求"},
        {"ExpenseRemark",       core::ColumnType::VarChar, 900, 0, false, "备    注"},
        {"bAuditing",           core::ColumnType::SmallInt,  5, 0, false, "是否审核", "0"},
        // Stored as NULL when empty; read back as 1.
        {"bCK",                 core::ColumnType::SmallInt,  5, 0, true,  "是否出口"},
        {"bSpecial",            core::ColumnType::SmallInt,  5, 0, true,  "是否其它费用"},
        {"bDelFlag",            core::ColumnType::SmallInt,  5, 0, false, "是否删除", "0"},
        {"bInOrOut",            core::ColumnType::SmallInt,  5, 0, false, "收款/付款"},
        {"AccountID",           core::ColumnType::VarChar,  50, 0, false, "帐单号"},
        {"Validator",           core::ColumnType::VarChar,  30, 0, true,  "检核员", "", core::SaveStamp},
        {"Validatedate",        core::ColumnType::SmallDateTime, 4, 0, true, "检核时间", "", core::DefaultToday},
        {"ApportionAmount",     core::ColumnType::Money,    19, 4, true,  "核销金额", "0"},
        {"ValidateFlag",        core::ColumnType::SmallInt,  5, 0, false, "业务确认标志", "0"},
    };
    VT_COLUMN_LIST_CHECK();
    using Collection = core::RecordCollection<bus_expense>;

    bus_expense();
    static const core::TableDef &Table();

    VT_COLUMN(ExpenseIDCol, ExpenseID)
    VT_COLUMN(ConsignCodeCol, ConsignCode)
    VT_COLUMN(ConsignIDCol, ConsignID)
    VT_COLUMN(BalanceUnitIDCol, BalanceUnitID)
    VT_COLUMN(BalanceUnitNameCol, BalanceUnitName)
    VT_COLUMN(BalanceTypeCol, BalanceType)
    VT_COLUMN(PayUnitIDCol, PayUnitID)
    VT_COLUMN(PayUnitNameCol, PayUnitName)
    VT_COLUMN(ExpenseTypeIDCol, ExpenseTypeID)
    VT_COLUMN(ExpenseTypeNameCol, ExpenseTypeName)
    VT_COLUMN(CreditCol, Credit)
    VT_COLUMN(ExpenseCurrIDCol, ExpenseCurrID)
    VT_COLUMN(MeasureUnitIDCol, MeasureUnitID)
    VT_DECIMAL_COLUMN(AmountCol, Amount)
    VT_DECIMAL_COLUMN(UnitPriceCol, UnitPrice)
    VT_DECIMAL_COLUMN(ExpenseSumCol, ExpenseSum)
    VT_DECIMAL_COLUMN(CommisionProportionCol, CommisionProportion)
    VT_DECIMAL_COLUMN(CommisionCol, Commision)
    VT_DECIMAL_COLUMN(RateCol, Rate)
    VT_COLUMN(OccurDateCol, OccurDate)
    VT_COLUMN(OperateDateCol, OperateDate)
    VT_COLUMN(OperatorCol, Operator)
    VT_COLUMN(InvoiceNumberCol, InvoiceNumber)
    VT_COLUMN(InvoiceRemarkCol, InvoiceRemark)
    VT_COLUMN(ExpenseRemarkCol, ExpenseRemark)
    VT_COLUMN(bAuditingCol, bAuditing)
    VT_COLUMN(bCKCol, bCK)
    VT_COLUMN(bSpecialCol, bSpecial)
    VT_COLUMN(BDelFlagCol, BDelFlag)
    VT_COLUMN(bInOrOutCol, bInOrOut)
    VT_COLUMN(AccountIDCol, AccountID)
    VT_COLUMN(ValidatorCol, Validator)
    VT_COLUMN(ValidatedateCol, Validatedate)
    VT_DECIMAL_COLUMN(ApportionAmountCol, ApportionAmount)
    VT_COLUMN(ValidateFlagCol, ValidateFlag)

    // Soft delete ("删除" in the log) after the delete checks, re-run with
    // the fee row locked. A number without a row changes nothing: true.
    bool DeleteByID(const QString &feeNo);
    // Insert ("新建") or update of the changed columns against previous
    // (the fee as loaded or last saved; every column when null), with the
    // stored row logged before ("原值") and after ("新值"), then the
    // per-currency columns. The job must still exist. An unchanged fee runs
    // no UPDATE but is logged all the same.
    bool ObjToDb(bus_expense &obj, const bus_expense *previous = nullptr);
    // Replaces coll with the fees of the filters, by type id.
    bool Getbus_expense(Collection &coll, const FeeFilter &filter);
    // Reads the row: bCK and bSpecial stored as NULL read as "1".
    bool Db2Obj(const db::Recordset &rs);
    // 1 audits, 0 cancels the audit (re-checked; the remark gets the
    // server's time and ":财务取消审核,请重新确认!").
    // Given what the clerk's screen shows, the fee is read again under its
    // lock and the act refused, naming each change, when another desk
    // changed its amount, currency or party since.
    bool AuditingByID(const QString &feeNo, int flag, const FeeSeen *seen = nullptr);
    // The changes between the stored fee (read under the caller's lock) and
    // what the screen shows, as "金额 100.00 → 999.00"; empty when none.
    QStringList ChangesSinceSeen(const QString &feeNo, const FeeSeen &seen);
    // The same for many fees in one statement: the shown values travel with
    // the numbers and the server compares them; each fee that differs is
    // then described by the rule above. Fees without a change (or no longer
    // stored) are absent. Given locking, the same statement takes those fees
    // FOR UPDATE in number order first (the seen ones among them), and
    // rowOf, when given, gets each locked fee's row address (by its number
    // case-folded): held by this transaction, the row is written there
    // without a second search of the numbers' index. On a read error:
    // empty, lastError() set.
    QHash<QString, QStringList> ChangesSinceSeen(const QHash<QString, FeeSeen> &seen, const QStringList &locking = {},
                                                 QHash<QString, QString> *rowOf = nullptr);
    // Of the numbers given, those whose fee is no longer stored or is
    // flagged deleted; on a read error empty, lastError() set.
    QStringList GoneOf(const QStringList &feeNos);
    // The fees of feeNos an audit passes over, in their order: those gone
    // (as GoneOf gives them) and those changed (as ChangesSinceSeen gives
    // them), named for the clerk; empty when none.
    static QString NotAuditedText(const QStringList &feeNos, const QHash<QString, QStringList> &changes,
                                  const QStringList &gone = {});
    // Whether the fee may still be edited: not audited (refreshed from the
    // table into obj), on no live bill line, invoice link or write-off.
    using Record::ChkWhetherCanEdit;
    bool ChkWhetherCanEdit(bus_expense &obj) const;
    // Whether the fee may be deleted; false with the reason as lastError().
    using Record::ChkWhetherCanDel;
    bool ChkWhetherCanDel(const bus_expense &obj) const;
    // Whether the audit may be cancelled: no live invoice link and no live
    // write-off; fills those two counts of use.
    bool ChkWhetherCanCancelAud(const bus_expense &obj, FeeUse &use) const;
    static QString cmnGetUnAudReason(int billLines, int invoiceLinks, int writeOffs);
    // Business confirmation given (1) or withdrawn (0), logged "业务确认".
    bool ValidateByID(const QString &feeNo, const QString &validator, const QString &date, int flag);
    // False for an audited fee.
    bool ChkWhetherCanCancelValidate(const QString &feeNo) const;
    // The delete of the fee windows: the soft delete, the fee's write-off
    // lines cancelled and its written-off sum recomputed, in one
    // transaction; nothing of it stays when a step fails. With what the
    // window showed (seen), the fee is held first and a fee another desk
    // deleted or changed since is refused, naming what changed.
    bool DeleteWithWriteOffs(const QString &feeNo, const FeeSeen *seen = nullptr);

    // The finance delete: the fee's rate rows, the fee and its write-offs
    // in one transaction (DeleteWithWriteOffs with the rate rows).
    bool DeleteWithRatesAndWriteOffs(const QString &feeNo, const FeeSeen *seen = nullptr);
    // This fee's money, party and audit as a window showing it saw them.
    FeeSeen asSeen() const;
    // Audits, in one transaction, those of the fees of one job that are
    // still live and unaudited, each logged "审核"; audited gets the
    // numbers written (the others are passed over). Given what the screen
    // shows of each fee, a fee another desk changed since is passed over
    // too and named in lastWarning().
    bool AuditMany(const QString &jobNo, const QStringList &feeNos, QStringList *audited,
                   const QHash<QString, FeeSeen> *seen = nullptr);
    // The invoice flag of a receivable fee, logged "进入发票": an other fee
    // is refused, and so is clearing the flag of a fee on a live invoice.
    // A window checks the fee against what it listed first (core::CheckShownRow).
    bool SetInvoiceFlag(const QString &feeNo, int flag);
    // The job's fee state set alone, where no audit wrote it (an audit of
    // the whole list that found no fee to audit).
    bool UpdateJobFeeStatus(const QString &jobNo);
    // Takes the fees off a bill (every fee of it, or the one fee): their
    // bill number is emptied. False with the server's reason.
    bool ReleaseFromBill(const QString &accountId, const QString &feeNo = {});
    // The bill number of a set of fees in one statement: put on them (their
    // new lines), or emptied where it is the bill's (their lines taken off).
    bool MarkBill(const QString &accountId, const QStringList &feeNos, bool onBill);

    // The order in which a transaction that writes several fees takes their
    // rows, in the caller's transaction before its first write: their jobs'
    // rows first (as a fee's own save does), then the fees by number. Two
    // desks writing overlapping fees, or one fee and its job, then wait for
    // each other instead of deadlocking. Given the bill (a void), its fees
    // and its lines' fees join feeNos.
    enum class JobRows { Shared, Updated };
    bool LockInOrder(const QStringList &feeNos, JobRows jobs, const QString &accountId = {});

    // The jobs of the fees, each once: what a command over the fees asks
    // its rights with. False on a read error.
    bool JobsOf(const QStringList &feeNos, QStringList &jobs);

    // A failed log or per-currency step of the last write: it does not undo
    // the write, and the window shows it.
    const QString &lastWarning() const { return m_warning; }

    // The live rows that refer to the fee; false on a read error.
    bool countUse(const QString &feeNo, FeeUse &use) const;

protected:
    // Under the fee's lock in its save: a fee deleted since, or one whose
    // amount, currency, rate, party or direction changes while it is
    // audited, confirmed, billed, invoiced or written off, is refused.
    bool checkStoredRow(const Record &stored, const Record &obj) override;

private:
    bool writeFee(bus_expense &obj, const bus_expense *previous);
    bool lockJobOf(const QString &jobNo, JobRows mode = JobRows::Shared);
    // The job's fee state, written with every audit and its cancel in their
    // transaction (the job taken for update first): "费用完成" when no live
    // fee of the job is left unaudited, else "未输入".
    bool writeJobFeeState(const QString &jobNo);
    // A write: the connection checked, the body run in one transaction (a
    // savepoint of the caller's) that commits when the body succeeds.
    bool inWrite(const std::function<bool()> &body);
    // The job shared and the fee locked for its write.
    bool lockFeeAndJob(const QString &feeNo, const QString &jobNo);
    // The fee's row (consigncode, bdelflag and the extra columns) read and locked with
    // its job; nullopt, refused, for a missing fee or a deleted one
    // (deletedText, %1 the fee).
    std::optional<db::Recordset> lockLiveFee(const QString &feeNo, const QString &columns, const QString &deletedText);
    // The live fee held, still as the window showed it; refused (said why)
    // when another desk deleted or changed it.
    bool lockAsSeen(const QString &feeNo, const FeeSeen &seen);
    bool logStep(const QString &feeNo, const QString &remark, const QString &word, bool withTypeName = true);
    bool setCurrencyColumns(const QString &feeNo);
    bool refuse(const QString &reason) const;

    QString m_warning;
};

// Copies the fee row into the change log with the server's time, the
// remark and the word; false (reason in error) when the insert failed.
bool LogFeeChange(const QString &feeNo, const QString &remark, const QString &word, db::DbError *error,
                  bool withTypeName = true);

// Fee types: a tree by id, two characters a level.
class Info_ExpenseType : public core::Record {
public:
    enum Column {
        ExpenseTypeIDCol, CNameCol, ENameCol, ExpenseTypeCodeCol, defCurrIDCol, DescribeCol, ServiceTypeCol,
        bIncomeCol, bPayOutCol, BDelFlagCol, bSpecialCol, ColumnCount
    };
    static constexpr core::ColumnDef Columns[] = {
        {"ExpenseTypeID",   core::ColumnType::VarChar,  12, 0, false, "费用类别号", "", core::Key},
        // No length test; an empty name is refused by setCName and the save.
        {"CName",           core::ColumnType::NVarChar, 128, 0, false, "中文名称"},
        {"EName",           core::ColumnType::VarChar,  80, 0, false, "英文名称"},
        {"ExpenseTypeCode", core::ColumnType::VarChar,  30, 0, false, "编码"},
        {"defCurrID",       core::ColumnType::VarChar,  12, 0, false, "默认币种"},
        {"Describe",        core::ColumnType::VarChar,  80, 0, false, "描述"},
        {"ServiceType",     core::ColumnType::VarChar,  10, 0, false, "服务类型"},
        {"bIncome",         core::ColumnType::SmallInt,  5, 0, false, "收入", "1"},
        {"bPayOut",         core::ColumnType::SmallInt,  5, 0, false, "支出", "1"},
        {"BDelFlag",        core::ColumnType::TinyInt,   3, 0, false, "删除标志", "0"},
        {"bSpecial",        core::ColumnType::TinyInt,   3, 0, false, "特殊费用", "0"},
    };
    VT_COLUMN_LIST_CHECK();
    using Collection = core::RecordCollection<Info_ExpenseType>;

    Info_ExpenseType();
    static const core::TableDef &Table();

    VT_COLUMN(ExpenseTypeIDCol, ExpenseTypeID)
    QString CName() const { return value(CNameCol); }
    // Refuses an empty name with "中文名称不能为空", as a write at dr 2 does.
    bool setCName(const QString &newValue);
    VT_COLUMN(ENameCol, EName)
    VT_COLUMN(ExpenseTypeCodeCol, ExpenseTypeCode)
    VT_COLUMN(defCurrIDCol, defCurrID)
    VT_COLUMN(DescribeCol, Describe)
    VT_COLUMN(ServiceTypeCol, ServiceType)
    VT_COLUMN(bIncomeCol, bIncome)
    VT_COLUMN(bPayOutCol, bPayOut)
    VT_COLUMN(BDelFlagCol, BDelFlag)
    VT_COLUMN(bSpecialCol, bSpecial)

    // Removes the type; an empty id runs nothing and answers true.
    bool DeleteByID(const QString &id);
    // Insert or overwrite; refuses to move the id of a type that fees use.
    bool ObjToDb(Info_ExpenseType &obj, const Info_ExpenseType *previous = nullptr);
    // Select of the types, shorter ids (higher levels) first.
    core::SqlStatement GetSql(const QString &id, const QString &cname, const QString &ename,
                              const QString &deletedFlag, const QString &parentId) const;
    bool GetInfo_ExpenseType(Collection &coll, const QString &id = {}, const QString &cname = {},
                             const QString &ename = {}, const QString &deletedFlag = {},
                             const QString &parentId = {});
    // False with the refusal in reason: live fees of the type, or live
    // sub-types under it.
    using Record::ChkWhetherCanDel;
    bool ChkWhetherCanDel(const QString &id, QString &reason) const;
    // Look-ups; "" when there is no row, and with the duplicate warning in
    // *duplicate when two rows answer.
    QString cmnGetCName(const QString &id, QString *duplicate = nullptr) const;
    QString cmnGetExpenseTypeCode(const QString &id, QString *duplicate = nullptr) const;
    QString cmnGetID(const QString &cname, QString *duplicate = nullptr) const;
    // The id proposed for a new child of parentId ("" = top level).
    QString cmnGetExpenseTypeID(const QString &parentId) const;
};

// The rate entries kept with a fee.
class Bus_ExpenseChgRate : public core::Record {
public:
    enum Column { ExpenseIDCol, ERIDCol, YCurCol, SCurCol, NormCol, RateofExchangeCol, DelFlagCol, ColumnCount };
    static constexpr core::ColumnDef Columns[] = {
        {"ExpenseID",      core::ColumnType::VarChar,  50, 0, false, "费用编号", "", core::Key},
        {"ERID",           core::ColumnType::Numeric,  18, 0, false, "汇率编号", "", core::Key},
        {"YCur",           core::ColumnType::VarChar,  10, 0, true,  "源币种"},
        {"SCur",           core::ColumnType::VarChar,  10, 0, true,  "宿币种"},
        {"Norm",           core::ColumnType::Money,    19, 4, true,  "基准"},
        {"RateofExchange", core::ColumnType::Decimal,  18, 8, true,  "兑换率"},
        {"DelFlag",        core::ColumnType::SmallInt,  5, 0, false, "删除标志"},
    };
    VT_COLUMN_LIST_CHECK();
    using Collection = core::RecordCollection<Bus_ExpenseChgRate>;

    Bus_ExpenseChgRate();
    static const core::TableDef &Table();

    VT_COLUMN(ExpenseIDCol, ExpenseID)
    VT_COLUMN(ERIDCol, ERID)
    VT_COLUMN(YCurCol, YCur)
    VT_COLUMN(SCurCol, SCur)
    VT_DECIMAL_COLUMN(NormCol, Norm)
    VT_DECIMAL_COLUMN(RateofExchangeCol, RateofExchange)
    VT_COLUMN(DelFlagCol, DelFlag)

    // Soft delete of the fee's rows (and of one entry when erid is given);
    // false with both keys empty.
    bool DeleteByID(const QString &feeNo, const QString &erid = {});
    // Live and deleted rows; a currency filter needs both currencies.
    core::SqlStatement GetSql(const QString &feeNo, const QString &erid, const QString &sCur,
                              const QString &yCur, bool fromView = false) const;
    bool GetBus_ExpenseChgRate(Collection &coll, const QString &feeNo, const QString &erid = {});
    // The rate of the pair: RateofExchange / Norm, exact; nullopt without one.
    std::optional<Decimal> pairRate() const;
};

// The statistics flags of a fee, one row per fee.
class bus_expensectl : public core::Record {
public:
    enum Column { expenseidCol, blrtjCol, bystjCol, ColumnCount };
    static constexpr core::ColumnDef Columns[] = {
        {"expenseid", core::ColumnType::VarChar, 50, 0, false, "费用单号", "", core::Key},
        {"blrtj",     core::ColumnType::SmallInt, 5, 0, false, "进入利润统计", "0"},
        {"bystj",     core::ColumnType::SmallInt, 5, 0, false, "进入应收统计", "0"},
    };
    VT_COLUMN_LIST_CHECK();

    bus_expensectl();
    static const core::TableDef &Table();

    VT_COLUMN(expenseidCol, expenseid)
    VT_COLUMN(blrtjCol, blrtj)
    VT_COLUMN(bystjCol, bystj)

protected:
    bool settingsOfKey() const override { return true; }
};

// Runs the server routine that records the rates valid on the day for the
// fee, under a savepoint: a failure leaves the caller's transaction usable
// and gives false with the reason in error.
bool AutoExchgRate(const QString &feeNo, const QDate &day, db::DbError *error);

} // namespace vt::fees
