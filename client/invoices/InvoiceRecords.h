#pragma once
// The record classes of invoices and debit or credit notes: the header
// (bus_Invoice), the fee links with their history (bus_InvoiceExpense), the
// printable amount block (bus_InvoiceExpesneCal) and the print lines
// (bus_InvoiceExpensePrint). Nothing is shown here; a member that fails
// keeps the reason in lastError().
#include "client/core/Record.h"

namespace vt::invoices {

// The filters of bus_Invoice::GetSql, in the order the callers give them.
struct InvoiceFilter {
    QString aid, invoiceId, payCoNo, sailNo, sailDateFrom, sailDateTo, transNo, invoiceTitle, currency;
    QString amountFrom, amountTo, reciveCo, receiver, receiveDate, printStatus, receiveStatus, bCancel;
    QString invoiceDateFrom, invoiceDateTo, delFlag;
};

// The server's refusal of a second live header with the same number (a
// unique-key refusal of a header write).
bool IsDuplicateNumberError(const db::DbError &error);
// A document's name in messages by its type: "发票", a note's "帐单".
QString documentWordOf(const QString &operType);

class bus_Invoice : public core::Record {
public:
    enum Column {
        AIDCol, InvoiceIDCol, BankNoCol, BankCoNoCol, PayCoNoCol, PayCoIDCol, BoatInfCol, SailNoCol, SailDateCol,
        StartPortNoCol, DiscPortNoCol, DistPortNoCol, TransNoCol, ArrivateDateCol, OperTypeCol, CoSignCol, GsNoCol,
        AccountPhoneCol, TaxNoCol, InvoiceTitleCol, InvoiceCurrTypeCol, InvoiceAmountCol, ReciveCoCol, ReceiverCol,
        ReceiveDateCol, OperatorCol, CheckerCol, printStatusCol, ReceiveStatusCol, bCancelCol, InvoiceDateCol,
        InvoiceRemarkCol, DelFlagCol, ColumnCount
    };
    static constexpr core::ColumnDef Columns[] = {
        {"AID",             core::ColumnType::BigInt,   19, 0, false, "AID", "", core::Key | core::Identity},
        {"InvoiceID",       core::ColumnType::VarChar,  50, 0, true,  "发票号"},
        {"BankNo",          core::ColumnType::VarChar, 200, 0, true,  "银行帐号"},
        {"BankCoNo",        core::ColumnType::VarChar,  30, 0, true,  "开户行"},
        {"PayCoNo",         core::ColumnType::VarChar, 500, 0, true,  "付款单位"},
        {"PayCoID",         core::ColumnType::VarChar,  50, 0, true,  "付款单位ID"},
        {"BoatInf",         core::ColumnType::VarChar, 500, 0, true,  "船名航次航班"},
        {"SailNo",          core::ColumnType::VarChar,  50, 0, true,  "提运单号"},
        {"SailDate",        core::ColumnType::DateTime,  8, 3, true,  "开航日期"},
        {"StartPortNo",     core::ColumnType::VarChar, 500, 0, true,  "起运港"},
        {"DiscPortNo",      core::ColumnType::VarChar, 500, 0, true,  "卸货港"},
        {"DistPortNo",      core::ColumnType::VarChar, 500, 0, true,  "目的港"},
        {"TransNo",         core::ColumnType::VarChar,  50, 0, true,  "外运编号"},
        {"ArrivateDate",    core::ColumnType::DateTime,  8, 3, true,  "到港日期"},
        {"OperType",        core::ColumnType::VarChar,  15, 0, true,  "业务类型"},
        {"CoSign",          core::ColumnType::VarChar, 500, 0, true,  "企业签章"},
        {"GsNo",            core::ColumnType::VarChar, 500, 0, true,  "工商登记号"},
        {"AccountPhone",    core::ColumnType::VarChar, 500, 0, true,  "财务电话"},
        {"TaxNo",           core::ColumnType::VarChar,  50, 0, true,  "税务登记号"},
        {"InvoiceTitle",    core::ColumnType::VarChar, 500, 0, true,  "发票抬头"},
        {"InvoiceCurrType", core::ColumnType::VarChar,  15, 0, true,  "发票币种"},
        {"InvoiceAmount",   core::ColumnType::Money,    19, 4, true,  "发票金额"},
        {"ReciveCo",        core::ColumnType::VarChar,  50, 0, true,  "领用单位"},
        {"Receiver",        core::ColumnType::VarChar,  15, 0, true,  "领用人"},
        {"ReceiveDate",     core::ColumnType::DateTime,  8, 3, true,  "领用时间"},
        {"Operator",        core::ColumnType::VarChar,  15, 0, true,  "制单"},
        {"Checker",         core::ColumnType::VarChar,  15, 0, true,  "复核"},
        {"printStatus",     core::ColumnType::VarChar,   1, 0, true,  "输出状态"},
        {"ReceiveStatus",   core::ColumnType::VarChar,   1, 0, true,  "领用状态"},
        {"bCancel",         core::ColumnType::VarChar,   1, 0, true,  "作废"},
        {"InvoiceDate",     core::ColumnType::DateTime,  8, 3, true,  "开票日期"},
        {"InvoiceRemark",   core::ColumnType::VarChar, 200, 0, false, "工作号"},
        {"DelFlag",         core::ColumnType::SmallInt,  5, 0, false, "删除标志"},
    };
    VT_COLUMN_LIST_CHECK();
    using Collection = core::RecordCollection<bus_Invoice>;

    bus_Invoice();
    static const core::TableDef &Table();

    VT_COLUMN(AIDCol, AID)
    VT_COLUMN(InvoiceIDCol, InvoiceID)
    VT_COLUMN(BankNoCol, BankNo)
    VT_COLUMN(BankCoNoCol, BankCoNo)
    VT_COLUMN(PayCoNoCol, PayCoNo)
    VT_COLUMN(PayCoIDCol, PayCoID)
    VT_COLUMN(BoatInfCol, BoatInf)
    VT_COLUMN(SailNoCol, SailNo)
    VT_COLUMN(SailDateCol, SailDate)
    VT_COLUMN(StartPortNoCol, StartPortNo)
    VT_COLUMN(DiscPortNoCol, DiscPortNo)
    VT_COLUMN(DistPortNoCol, DistPortNo)
    VT_COLUMN(TransNoCol, TransNo)
    VT_COLUMN(ArrivateDateCol, ArrivateDate)
    VT_COLUMN(OperTypeCol, OperType)
    VT_COLUMN(CoSignCol, CoSign)
    VT_COLUMN(GsNoCol, GsNo)
    VT_COLUMN(AccountPhoneCol, AccountPhone)
    VT_COLUMN(TaxNoCol, TaxNo)
    VT_COLUMN(InvoiceTitleCol, InvoiceTitle)
    VT_COLUMN(InvoiceCurrTypeCol, InvoiceCurrType)
    VT_DECIMAL_COLUMN(InvoiceAmountCol, InvoiceAmount)
    VT_COLUMN(ReciveCoCol, ReciveCo)
    VT_COLUMN(ReceiverCol, Receiver)
    VT_COLUMN(ReceiveDateCol, ReceiveDate)
    VT_COLUMN(OperatorCol, Operator)
    VT_COLUMN(CheckerCol, Checker)
    VT_COLUMN(printStatusCol, printStatus)
    VT_COLUMN(ReceiveStatusCol, ReceiveStatus)
    VT_COLUMN(bCancelCol, bCancel)
    VT_COLUMN(InvoiceDateCol, InvoiceDate)
    VT_COLUMN(InvoiceRemarkCol, InvoiceRemark)
    VT_COLUMN(DelFlagCol, DelFlag)

    // The select statement of the filters: a blank filter adds nothing; a
    // range with a blank bound, or a bound that is no date (no number for
    // the amount), adds nothing.
    core::SqlStatement GetSql(const InvoiceFilter &filter) const;
    // Replaces coll with the headers of the filters, by AID.
    bool Getbus_Invoice(Collection &coll, const InvoiceFilter &filter);
    // Loads the header of one AID; found false when there is none.
    bool Load(const QString &aid, bool &found);
    // Inserts obj when aid is empty or names no row (aid then holds the new
    // identity and obj's DelFlag is 0), else updates the columns that differ
    // from objOld (every column when null). A second live header with the
    // same number is refused by the server (IsDuplicateNumberError).
    bool ObjToDb(bus_Invoice &obj, QString &aid, const bus_Invoice *objOld = nullptr);
    using Record::ObjToDb;
    // Voids a document: deletes the header, its links and its amount block
    // and releases its fees (bInvoice 0, no number), one transaction (a
    // savepoint inside the caller's). A fee that has since gone onto another
    // live document keeps that document's mark. False for an empty AID; a
    // document voided elsewhere first is refused naming it by this object's
    // type (a note "帐单", else "发票").
    bool DeleteByID(const QString &aid);
};

class bus_InvoiceExpense : public core::Record {
public:
    enum Column {
        AIDCol, DelFlagCol, InvoiceIDCol, Remark1Col, REMARK2Col, Remark3Col, Remark4Col, Remark5Col, Remark6Col,
        Remark7Col, REMARK8Col, ExpenseIDCol, ColumnCount
    };
    static constexpr core::ColumnDef Columns[] = {
        {"AID",       core::ColumnType::BigInt,   19, 0, false, "AID", "", core::Key},
        {"DelFlag",   core::ColumnType::SmallInt, 19, 0, false, "删除标志"},
        {"InvoiceID", core::ColumnType::VarChar,  50, 0, true,  "发票号"},
        {"Remark1",   core::ColumnType::VarChar,  50, 0, true,  "备注1"},
        {"Remark2",   core::ColumnType::VarChar,  50, 0, true,  "备注2"},
        {"Remark3",   core::ColumnType::VarChar,  50, 0, true,  "备注3"},
        {"Remark4",   core::ColumnType::VarChar,  50, 0, true,  "备注4"},
        {"Remark5",   core::ColumnType::VarChar,  50, 0, true,  "备注5"},
        {"Remark6",   core::ColumnType::VarChar,  50, 0, true,  "备注6"},
        {"Remark7",   core::ColumnType::VarChar,  50, 0, true,  "备注7"},
        {"Remark8",   core::ColumnType::VarChar,  50, 0, true,  "备注8"},
        {"ExpenseID", core::ColumnType::VarChar,  50, 0, false, "费用ID", "", core::Key},
    };
    VT_COLUMN_LIST_CHECK();
    using Collection = core::RecordCollection<bus_InvoiceExpense>;

    bus_InvoiceExpense();
    static const core::TableDef &Table();

    VT_COLUMN(AIDCol, AID)
    VT_COLUMN(DelFlagCol, DelFlag)
    VT_COLUMN(InvoiceIDCol, InvoiceID)
    VT_COLUMN(Remark1Col, Remark1)
    VT_COLUMN(REMARK2Col, REMARK2)
    VT_COLUMN(Remark3Col, Remark3)
    VT_COLUMN(Remark4Col, Remark4)
    VT_COLUMN(Remark5Col, Remark5)
    VT_COLUMN(Remark6Col, Remark6)
    VT_COLUMN(Remark7Col, Remark7)
    VT_COLUMN(REMARK8Col, REMARK8)
    VT_COLUMN(ExpenseIDCol, ExpenseID)

    // Puts the fee on the document (number and bInvoice 1) and inserts its
    // link, live, with a "进入发票" history row, or revives a released link
    // without one. A fee that is deleted or is on another live document is
    // refused; nothing of the link is written then.
    bool ObjToDb(bus_InvoiceExpense &obj);
    using Record::ObjToDb;
    // Releases every link of the document (DelFlag 1) and takes the
    // document's number off the fees that carry it through a live link of
    // this document and are on no other live document. bInvoice stays.
    bool DeleteByID(const QString &aid);
    // Links of live fees by the non-blank filters.
    core::SqlStatement GetSql(const QString &aid, const QString &expenseId, const QString &delFlag) const;
    bool Getbus_InvoiceExpense(Collection &coll, const QString &aid, const QString &expenseId, const QString &delFlag);
};

class bus_InvoiceExpesneCal : public core::Record {
public:
    enum Column {
        AIDCol, InvoiceIDCol, CargoDescCol, ExpenseTypeNameCol, PriceCol, AmountCol, ExpenseCurrCol, ExpenseSumCol,
        CalAmountCol, PrintRemarkCol, HZJECol, HZCURRCol, HZJE1Col, HZCURR1Col, DelFlagCol, ColumnCount
    };
    static constexpr core::ColumnDef Columns[] = {
        {"AID",             core::ColumnType::BigInt,   19, 0, false, "AID", "", core::Key},
        {"InvoiceID",       core::ColumnType::VarChar,  20, 0, false, "发票号"},
        {"CargoDesc",       core::ColumnType::VarChar, 500, 0, false, "货物描述"},
        {"ExpenseTypeName", core::ColumnType::VarChar, 500, 0, true,  "费用类型"},
        {"Price",           core::ColumnType::VarChar, 500, 0, true,  "单价"},
        {"Amount",          core::ColumnType::VarChar, 500, 0, true,  "数量"},
        {"ExpenseCurr",     core::ColumnType::VarChar, 500, 0, true,  "币种"},
        {"ExpenseSum",      core::ColumnType::VarChar, 500, 0, true,  "金额"},
        {"CalAmount",       core::ColumnType::VarChar, 500, 0, true,  "折算金额"},
        {"PrintRemark",     core::ColumnType::VarChar, 500, 0, true,  "备注"},
        {"HZJE",            core::ColumnType::VarChar, 500, 0, true,  "金额合计"},
        {"HZCURR",          core::ColumnType::VarChar, 500, 0, true,  "换算币种"},
        // The converted total and its currency: boxes of the window's 合计金额 row.
        {"HZJE1",           core::ColumnType::VarChar, 500, 0, true,  "合计金额"},
        {"HZCURR1",         core::ColumnType::VarChar, 500, 0, true,  "合计金额币种"},
        {"DelFlag",         core::ColumnType::SmallInt,  5, 0, false, "删除标志"},
    };
    VT_COLUMN_LIST_CHECK();
    using Collection = core::RecordCollection<bus_InvoiceExpesneCal>;

    bus_InvoiceExpesneCal();
    static const core::TableDef &Table();

    VT_COLUMN(AIDCol, AID)
    VT_COLUMN(InvoiceIDCol, InvoiceID)
    VT_COLUMN(CargoDescCol, CargoDesc)
    VT_COLUMN(ExpenseTypeNameCol, ExpenseTypeName)
    VT_COLUMN(PriceCol, Price)
    VT_COLUMN(AmountCol, Amount)
    VT_COLUMN(ExpenseCurrCol, ExpenseCurr)
    VT_COLUMN(ExpenseSumCol, ExpenseSum)
    VT_COLUMN(CalAmountCol, CalAmount)
    VT_COLUMN(PrintRemarkCol, PrintRemark)
    VT_COLUMN(HZJECol, HZJE)
    VT_COLUMN(HZCURRCol, HZCURR)
    VT_COLUMN(HZJE1Col, HZJE1)
    VT_COLUMN(HZCURR1Col, HZCURR1)
    VT_COLUMN(DelFlagCol, DelFlag)

    core::SqlStatement GetSql(const QString &aid) const;
    bool Getbus_InvoiceExpesneCal(Collection &coll, const QString &aid);
    bool Load(const QString &aid, bool &found);
    // Soft delete of the block of an AID; false for an empty AID.
    bool DeleteByID(const QString &aid);

protected:
    // The amount block of one invoice, written whole with the invoice.
    bool settingsOfKey() const override { return true; }
};

class bus_InvoiceExpensePrint : public core::Record {
public:
    enum Column { InvoiceIDCol, ExpenseNameCol, ExpenseAmountCol, ExpenseIDCol, DelFlagCol, ColumnCount };
    static constexpr core::ColumnDef Columns[] = {
        {"InvoiceID",     core::ColumnType::VarChar,  50, 0, false, "发票号"},
        {"ExpenseName",   core::ColumnType::VarChar,  50, 0, false, "费用名称"},
        {"ExpenseAmount", core::ColumnType::Decimal,  18, 0, false, "费用金额"},
        {"ExpenseID",     core::ColumnType::VarChar,  50, 0, false, "费用号"},
        {"DelFlag",       core::ColumnType::SmallInt,  5, 0, false, "删除标志 "},
    };
    VT_COLUMN_LIST_CHECK();
    using Collection = core::RecordCollection<bus_InvoiceExpensePrint>;

    bus_InvoiceExpensePrint();
    static const core::TableDef &Table();

    VT_COLUMN(InvoiceIDCol, InvoiceID)
    VT_COLUMN(ExpenseNameCol, ExpenseName)
    VT_COLUMN(ExpenseAmountCol, ExpenseAmount)
    VT_COLUMN(ExpenseIDCol, ExpenseID)
    VT_COLUMN(DelFlagCol, DelFlag)

    // The five values run together: the line's key in a collection.
    QString lineKey() const;
    core::SqlStatement GetSql(const QString &invoiceId, const QString &expenseName, const QString &expenseAmount,
                              const QString &expenseId, const QString &delFlag) const;
    bool Getbus_InvoiceExpensePrint(Collection &coll, const QString &invoiceId, const QString &expenseName,
                                    const QString &expenseAmount, const QString &expenseId, const QString &delFlag);
    // Moves the line that carries this object's five values to record's, or
    // adds record as a new line when none does.
    bool ObjToDb(bus_InvoiceExpensePrint &record);
    using Record::ObjToDb;
    // Marks deleted the lines that match every non-blank value; false with
    // all blank.
    bool DeleteByID(const QString &invoiceId, const QString &expenseName, const QString &expenseAmount,
                    const QString &expenseId, const QString &delFlag);
};

} // namespace vt::invoices
