#pragma once
// Record classes of the air quotations: the header (E_BJD), the priced line
// of one rate (E_BJMX), and the other charges, the default list (E_QTFY) and
// a quotation's own (E_QTFYBJ); with the writes that turn chosen rates into
// lines and save a list of other charges.
//
// Nothing here shows a message: a member that fails returns false with the
// reason in lastError() (or in the outcome), and the window shows it.
#include "client/core/Record.h"
#include "client/rates/AirRateRecords.h"

#include <vector>

namespace vt::rates {

// The rights module of the quotations.
inline const QString kQuotationModule = QStringLiteral("00100015");

// One air quotation's header. The flags are written by their own commands
// only, never by a save.
class clsE_BJD : public core::Record {
public:
    enum Column {
        BJBHCol, KHDMCol, KHMCCol, KSYCol, JSYCol, BZCol, ConsignCodeCol, SCCol, KHQRCol, SHCol, QTFYCol, CJSJCol,
        CJRYCol, ColumnCount
    };
    static constexpr core::ColumnDef Columns[] = {
        {"BJBH",        core::ColumnType::VarChar, 30, 0, false, "报价编号", "", core::Key},
        {"KHDM",        core::ColumnType::VarChar, 50, 0, false, "客户代码"},
        {"KHMC",        core::ColumnType::VarChar, 200, 0, false, "客户名称"},
        {"KSY",         core::ColumnType::Text, 0, 0, false, "开始语"},
        {"JSY",         core::ColumnType::Text, 0, 0, false, "结束语"},
        {"BZ",          core::ColumnType::Text, 0, 0, false, "备注"},
        {"ConsignCode", core::ColumnType::VarChar, 50, 0, false, "关联工作号"},
        {"SC",          core::ColumnType::SmallInt, 5, 0, false, "已作废", "0"},
        {"KHQR",        core::ColumnType::SmallInt, 5, 0, false, "客户已确认", "0"},
        {"SH",          core::ColumnType::SmallInt, 5, 0, false, "已审核", "0"},
        {"QTFY",        core::ColumnType::Text, 0, 0, false, "其它费用"},
        {"CJSJ",        core::ColumnType::DateTime, 8, 0, false, "创建时间"},
        {"CJRY",        core::ColumnType::VarChar, 50, 0, false, "创建人"},
    };
    VT_COLUMN_LIST_CHECK();
    clsE_BJD();
    static const core::TableDef &Table();

    VT_COLUMN(BJBHCol, BJBH)
    VT_COLUMN(KHDMCol, KHDM)
    VT_COLUMN(KHMCCol, KHMC)
    VT_COLUMN(KSYCol, KSY)
    VT_COLUMN(JSYCol, JSY)
    VT_COLUMN(BZCol, BZ)
    VT_COLUMN(ConsignCodeCol, ConsignCode)
    VT_COLUMN(SCCol, SC)
    VT_COLUMN(KHQRCol, KHQR)
    VT_COLUMN(SHCol, SH)
    VT_COLUMN(QTFYCol, QTFY)
    VT_COLUMN(CJSJCol, CJSJ)
    VT_COLUMN(CJRYCol, CJRY)

    // Loads the header; false when there is none (lastError empty) or on a
    // failure (lastError set). A failed load leaves the object as it was.
    bool FindRecord(const QString &FindDataID);
    // Inserts the header held: the three flags 0, the server's time and the
    // current user's display name as creator.
    bool NewSave();
    // Writes customer, words, remark, linked job and other-charges text of
    // the header of BJBH; flags, creation time and creator stay. False when
    // there is no such header.
    bool ModifySave();
};

// One priced line: the quoted price and currency of each break of one rate.
class E_BJMX : public core::Record {
public:
    enum Column {
        BJBHCol, BHCol, BJBLCol, BJXZZCol,
        CMCol, CNCol, C0Col, C100Col, C300Col, C500Col, C1000Col, C3000Col,
        CMBBCol, CNBBCol, C0BBCol, C100BBCol, C300BBCol, C500BBCol, C1000BBCol, C3000BBCol,
        KYCol, YFDFCol, JSDWDMCol, JSDWMCCol, BZCol, ColumnCount
    };
    static constexpr core::ColumnDef Columns[] = {
        {"BJBH",    core::ColumnType::VarChar, 30, 0, false, "报价编号", "", core::Key},
        {"BH",      core::ColumnType::VarChar, 30, 0, false, "底价编号", "", core::Key},
        {"BJBL",    core::ColumnType::Numeric, 18, 6, false, "报价比例", "1"},
        {"BJXZZ",   core::ColumnType::Numeric, 19, 4, false, "报价修正值", "0"},
        {"CM",      core::ColumnType::Numeric, 18, 4, false, "MINKG", "0"},
        {"CN",      core::ColumnType::Numeric, 18, 4, false, "NKG", "0"},
        {"C0",      core::ColumnType::Numeric, 18, 4, false, "45KG", "0"},
        {"C100",    core::ColumnType::Numeric, 18, 4, false, "100KG", "0"},
        {"C300",    core::ColumnType::Numeric, 18, 4, false, "300KG", "0"},
        {"C500",    core::ColumnType::Numeric, 18, 4, false, "500KG", "0"},
        {"C1000",   core::ColumnType::Numeric, 18, 4, false, "1000KG", "0"},
        {"C3000",   core::ColumnType::Numeric, 18, 4, false, "3000KG", "0"},
        {"CMBB",    core::ColumnType::VarChar, 10, 0, false, "MIN币别"},
        {"CNBB",    core::ColumnType::VarChar, 10, 0, false, "N币别"},
        {"C0BB",    core::ColumnType::VarChar, 10, 0, false, "45币别"},
        {"C100BB",  core::ColumnType::VarChar, 10, 0, false, "100币别"},
        {"C300BB",  core::ColumnType::VarChar, 10, 0, false, "300币别"},
        {"C500BB",  core::ColumnType::VarChar, 10, 0, false, "500币别"},
        {"C1000BB", core::ColumnType::VarChar, 10, 0, false, "1000币别"},
        {"C3000BB", core::ColumnType::VarChar, 10, 0, false, "3000币别"},
        {"KY",      core::ColumnType::SmallInt, 5, 0, false, "是否有效报价记录", "0"},
        {"YFDF",    core::ColumnType::VarChar, 20, 0, false, "预付到付"},
        {"JSDWDM",  core::ColumnType::VarChar, 50, 0, false, "结算单位代码"},
        {"JSDWMC",  core::ColumnType::VarChar, 200, 0, false, "结算单位名称"},
        {"BZ",      core::ColumnType::Text, 0, 0, false, "备注"},
    };
    VT_COLUMN_LIST_CHECK();
    E_BJMX();
    static const core::TableDef &Table();

    VT_COLUMN(BJBHCol, BJBH)
    VT_COLUMN(BHCol, BH)
    VT_DECIMAL_COLUMN(BJBLCol, BJBL)
    VT_DECIMAL_COLUMN(BJXZZCol, BJXZZ)
    VT_COLUMN(KYCol, KY)

    // The column of a break's quoted price and currency (index into kWeightBreaks).
    static int priceColumn(int brk);
    static int currencyColumn(int brk);

    // The quotation's lines of these rates as stored, locked until the
    // caller's transaction ends.
    bool LockRateLines(const QString &bjbh, const QStringList &rateNumbers, std::vector<E_BJMX> &lines);
};

// The quoted price of one break: correction + ratio × authorised price, to
// four decimals half to even. A break without an authorised price (no
// rate) quotes 0, as it has no authorised price either.
Decimal ComputeQuotedPrice(const Decimal &authorised, const Decimal &ratio, const Decimal &correction);

// The quote ratio box as typed, in percent: empty counts as 100; nullopt
// for text that is no number. The correction box: empty counts as 0.
std::optional<Decimal> ParseQuoteRatio(const QString &text);
std::optional<Decimal> ParseQuoteCorrection(const QString &text);

// The quote ratio and correction of a customer grade for the boxes: the
// grade's E_BJLR row while the grade is a code, an empty value (or no
// row) as 100 and 0. False (error set) when it cannot be read.
bool ReadQuoteRatio(const QString &customerGrade, QString &ratioText, QString &correctionText,
                    db::DbError &error);

// Whether lines and charges of a quotation may be written: it must exist
// and not be void. False with why. Inside a transaction the header is
// locked until it ends. shownLive: the window showed it live, so a void or
// missing one was voided or deleted by another desk, and why says so.
bool CheckQuotationWritable(const QString &bjbh, QString &why, db::DbError &error, bool shownLive = false);

struct QuoteAddOutcome {
    bool ok = false;
    QString message;    // a refusal (nothing written)
    db::DbError error;  // a failure (nothing written)
    int added = 0;      // lines written
    QStringList missing; // rates that no longer exist, passed over
};

// Adds the rates as lines of the quotation, in one transaction: a line of
// the same rate is priced anew in place (its import flag, payer and remark
// start anew), a rate without a line gets a new one, and a rate no longer
// live loses its line. The lines are saved against those stored under lock
// (see core::SaveGridLines): lines of other rates are not written.
// ratioText and correctionText as typed in the boxes (percent).
QuoteAddOutcome AddRatesToQuotation(const QString &bjbh, const QStringList &rateNumbers, const QString &ratioText,
                                    const QString &correctionText);

// ---- other charges

// One default other charge.
class E_QTFY : public core::Record {
public:
    enum Column { IDCol, FYDMCol, FYJECol, FYBBCol, BZCol, ColumnCount };
    static constexpr core::ColumnDef Columns[] = {
        {"ID",   core::ColumnType::BigInt, 19, 0, false, "序号", "", core::Key | core::Identity},
        {"FYDM", core::ColumnType::VarChar, 50, 0, false, "费用代码"},
        {"FYJE", core::ColumnType::Numeric, 18, 2, false, "费用金额", "0"},
        {"FYBB", core::ColumnType::VarChar, 10, 0, false, "币别"},
        {"BZ",   core::ColumnType::Text, 0, 0, false, "备注"},
    };
    VT_COLUMN_LIST_CHECK();
    E_QTFY();
    static const core::TableDef &Table();
    VT_COLUMN(IDCol, ID)
    VT_COLUMN(FYDMCol, FYDM)
    VT_DECIMAL_COLUMN(FYJECol, FYJE)
    VT_COLUMN(FYBBCol, FYBB)
    VT_COLUMN(BZCol, BZ)
};

// One other charge of a quotation.
class E_QTFYBJ : public core::Record {
public:
    enum Column { IDCol, BJBHCol, FYDMCol, FYJECol, FYBBCol, BZCol, ColumnCount };
    static constexpr core::ColumnDef Columns[] = {
        {"ID",   core::ColumnType::BigInt, 19, 0, false, "序号", "", core::Key | core::Identity},
        {"BJBH", core::ColumnType::VarChar, 30, 0, false, "报价编号"},
        {"FYDM", core::ColumnType::VarChar, 50, 0, false, "费用代码"},
        {"FYJE", core::ColumnType::Numeric, 18, 2, false, "费用金额", "0"},
        {"FYBB", core::ColumnType::VarChar, 10, 0, false, "币别"},
        {"BZ",   core::ColumnType::Text, 0, 0, false, "备注"},
    };
    VT_COLUMN_LIST_CHECK();
    E_QTFYBJ();
    static const core::TableDef &Table();
    VT_COLUMN(IDCol, ID)
    VT_COLUMN(BJBHCol, BJBH)
    VT_COLUMN(FYDMCol, FYDM)
    VT_DECIMAL_COLUMN(FYJECol, FYJE)
    VT_COLUMN(FYBBCol, FYBB)
    VT_COLUMN(BZCol, BZ)
};

// One row of the other-charges grid, as shown and typed.
struct OtherCharge {
    QString id; // the stored row's number; "" for a row not saved
    QString feeName, amount, currency, remark;
    QString code = {}; // the fee type as stored (filled by the load and the save)
};

// The list of a quotation (bjbh) or, with an empty bjbh, the default list;
// fee names in place of the fee type ids, in fee type order.
bool LoadOtherCharges(const QString &bjbh, std::vector<OtherCharge> &rows, db::DbError &error);

struct ChargesSaveOutcome {
    bool ok = false;
    QString message;   // a refusal (nothing written)
    db::DbError error; // a failure (nothing written)
    QString summary;   // the quotation's summary text
};

// Saves the rows against the list as the window loaded it (loaded), charge
// by charge in one transaction (see SaveGridLines): a charge another desk
// added or changed meanwhile stays, one both changed is refused naming it, a
// loaded charge no longer among the rows is removed. Rows without a fee
// name are passed over. A quotation's summary (per stored charge: name,
// ":", amount with two decimals, currency, TAB) is stored in its header in
// the same transaction when the save changed the list (empty for an empty
// list); a save that changes nothing writes no row. The quotation's header
// is locked and checked live first (shownLive: see CheckQuotationWritable).
ChargesSaveOutcome SaveOtherCharges(const QString &bjbh, const std::vector<OtherCharge> &rows,
                                    const std::vector<OtherCharge> &loaded, bool shownLive = false);

// Removes the stored charge as the window loaded it (nothing for a charge
// not stored): refused, naming it, when another desk changed it since. A
// quotation's summary is stored anew in the same transaction (summary: the
// text stored).
bool DeleteOtherCharge(const QString &bjbh, const OtherCharge &loaded, db::DbError &error,
                       QString *summary = nullptr);

// The summary text of rows as saved (fee names, amounts, currencies).
QString OtherChargesSummary(const std::vector<OtherCharge> &rows);

} // namespace vt::rates
