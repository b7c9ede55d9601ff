#pragma once
// The record classes of bills: the header (Bus_Account) and its fee lines
// (Bus_AccountDetail). A line puts the bill number on its fee
// (bus_expense.AccountID); deleting lines releases the fees again.
//
// A member that writes several statements runs them in one transaction of
// its own, or a savepoint inside the caller's: it is done whole or not at all.
#include "client/core/Record.h"
#include "client/settlement/AccountHeaderRecord.h"

namespace vt::settlement {

// The filters of Bus_Account::GetSql; a blank filter adds nothing.
struct BillFilter {
    QString accountId, consignCode, accountType, balanceCo, dateFrom, dateTo, currency, auditFlag, delFlag,
        amortizeFlag;
};

class Bus_Account : public AccountHeaderRecord {
public:
    using Collection = core::RecordCollection<Bus_Account>;

    Bus_Account();
    static const core::TableDef &Table();

    // Voids the header (DelFlag 1); its lines are released by the caller
    // (RemoveAccountExpense). False for an empty number, nothing run.
    bool DeleteByID(const QString &accountId);
    // The customer's confirmation of a live bill (1) or its withdrawal (0).
    bool ConfirmByID(const QString &accountId, int flag);
    // Insert (always live: DelFlag 0) or update of the row keyed by this
    // object's AccountID with obj's values: the columns that differ from
    // objOld when given, else from obj as loaded or saved, else all.
    bool ObjToDb(Bus_Account &obj, const Bus_Account *objOld = nullptr);
    core::SqlStatement GetSql(const BillFilter &filter) const;
    bool GetBus_Account(Collection &coll, const BillFilter &filter);
    // Sets the audit flag and date.
    bool AuditingByID(const QString &accountId, int flag, const QString &date);
    // Releases the bill's fees and sets AbroGateFlag, in one transaction,
    // taking jobs, fees and the bill in a save's order; the emptied bill's
    // summary is cleared. A bill the customer confirmed is refused.
    bool cmnAbroGateByID(const QString &accountId, int flag);

private:
    bool refuse(const QString &reason) const;
};

class Bus_AccountDetail : public core::Record {
public:
    enum Column {
        AccountIDCol, ExpenseIDCol, BDelFlagCol, Remark1Col, Remark2Col, Remark3Col, Remark4Col, Remark5Col,
        Remark6Col, Remark7Col, SettledAmountCol, ColumnCount
    };
    static constexpr core::ColumnDef Columns[] = {
        {"AccountID", core::ColumnType::VarChar,  50, 0, false, "帐单号码", "", core::Key},
        {"ExpenseID", core::ColumnType::VarChar,  50, 0, false, "费用号码", "", core::Key},
        {"bDelFlag",  core::ColumnType::SmallInt,  5, 0, false, "是否删除"},
        {"Remark1",   core::ColumnType::VarChar,  20, 0, false, "备注1"},
        {"Remark2",   core::ColumnType::VarChar,  20, 0, false, "备注2"},
        {"Remark3",   core::ColumnType::VarChar,  20, 0, false, "备注3"},
        {"Remark4",   core::ColumnType::VarChar,  20, 0, false, "备注4"},
        {"Remark5",   core::ColumnType::VarChar,  20, 0, false, "备注5"},
        {"Remark6",   core::ColumnType::VarChar,  20, 0, false, "备注6"},
        {"Remark7",   core::ColumnType::VarChar,  20, 0, false, "备注7"},
        // The fee in the bill currency as the line shows it; the database
        // fills it from the bill when none is given.
        {"SettledAmount", core::ColumnType::Money, 19, 4, true, "结算金额"},
    };
    VT_COLUMN_LIST_CHECK();
    using Collection = core::RecordCollection<Bus_AccountDetail>;

    Bus_AccountDetail();
    static const core::TableDef &Table();

    VT_COLUMN(AccountIDCol, AccountID)
    VT_COLUMN(ExpenseIDCol, ExpenseID)
    VT_COLUMN(BDelFlagCol, BDelFlag)
    VT_COLUMN(Remark1Col, Remark1)
    VT_COLUMN(Remark2Col, REMARK2)
    VT_COLUMN(Remark3Col, Remark3)
    VT_COLUMN(Remark4Col, Remark4)
    VT_COLUMN(Remark5Col, Remark5)
    VT_COLUMN(Remark6Col, Remark6)
    VT_COLUMN(Remark7Col, Remark7)
    VT_DECIMAL_COLUMN(SettledAmountCol, SettledAmount)

    // Writes the line (a line deleted earlier comes back with obj's flag;
    // a new one logs "进入帐单" for its fee) and puts the bill number on the
    // fee. A fee on another live bill is refused, naming that bill. Line and
    // fee are written together or not at all.
    // With objOld (the line as a window loaded it): only the columns that
    // differ from it, refused where another desk changed them.
    bool ObjToDb(Bus_AccountDetail &obj, const Bus_AccountDetail *objOld = nullptr);
    // What ObjToDb with objOld takes before the record layer's update, once
    // for a set of lines (core::SaveGridLines): their bills, in number order.
    bool LockForLineSet(const std::vector<const core::Record *> &lines);
    // Marks the lines of the bill (and/or of the fee) deleted and releases
    // their fees. Neither given: nothing runs, true.
    bool DeleteByID(const QString &accountId, const QString &expenseId);
    core::SqlStatement GetSql(const QString &accountId, const QString &expenseId, const QString &delFlag) const;
    bool GetBus_AccountDetail(Collection &coll, const QString &accountId, const QString &expenseId,
                              const QString &delFlag);
    // The live bill (other than exceptBill) the fee stands on with a live
    // line; empty when none. False on a read error.
    bool LiveBillOfFee(const QString &expenseId, const QString &exceptBill, QString &bill) const;

    // A warning of the last write that did not stop it (the fee's log).
    const QString &lastWarning() const { return m_warning; }

private:
    bool refuse(const QString &reason) const;
    QString m_warning;
};

} // namespace vt::settlement
