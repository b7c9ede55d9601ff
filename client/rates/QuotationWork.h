#pragma once
// The work on a saved air quotation: its items (E_BJXM), the price grid's
// statement, the save of the typed prices, the flags void / audited /
// customer confirmed, the cross-tab (E_BJHB) and the link to jobs.
//
// Nothing here shows a message: each member returns its outcome (a refusal
// in message, a failure in error) and the window shows it. Every write
// checks the quotation module's right and refuses a voided quotation.
#include "client/rates/QuotationRecords.h"

#include <QHash>
#include <optional>
#include <vector>

namespace vt::rates {

// One quotation item; template rows have an empty BJBH.
class E_BJXM : public core::Record {
public:
    enum Column { BJBHCol, XMDMCol, XMMCCol, XZCol, SFileldCol, BJListCol, SorderCol, ColumnCount };
    static constexpr core::ColumnDef Columns[] = {
        {"BJBH",    core::ColumnType::VarChar, 30, 0, false, "报价编号", "", core::Key},
        {"XMDM",    core::ColumnType::VarChar, 50, 0, false, "项目代码", "", core::Key},
        {"XMMC",    core::ColumnType::VarChar, 50, 0, false, "项目名称"},
        {"XZ",      core::ColumnType::SmallInt, 5, 0, false, "选择", "1"},
        {"SFileld", core::ColumnType::VarChar, 20, 0, false, "价格列"},
        {"BJList",  core::ColumnType::Text, 0, 0, false, "列表"},
        {"Sorder",  core::ColumnType::Int, 10, 0, false, "顺序", "0"},
    };
    VT_COLUMN_LIST_CHECK();
    E_BJXM();
    static const core::TableDef &Table();
    VT_COLUMN(BJBHCol, BJBH)
    VT_COLUMN(XMDMCol, XMDM)
    VT_COLUMN(XMMCCol, XMMC)
    VT_COLUMN(XZCol, XZ)
    VT_COLUMN(SFileldCol, SFileld)
    VT_COLUMN(SorderCol, Sorder)

    // The items of one quotation (the template: an empty number) as stored,
    // in their order.
    bool GetByQuotation(core::RecordCollection<E_BJXM> &coll, const QString &bjbh);
};

// One cross-tab row, kept apart per user and quotation.
class E_BJHB : public core::Record {
public:
    enum Column {
        CodeIDCol, BJBHCol, UserIDCol, HKGSDMCol, HKGSMCCol, XHGLBCol, XHGMCCol,
        CMCol, CNCol, C0Col, C100Col, C300Col, C500Col, C1000Col, C3000Col, ColumnCount
    };
    static constexpr core::ColumnDef Columns[] = {
        {"CodeID", core::ColumnType::BigInt, 19, 0, false, "序号", "", core::Key | core::Identity},
        {"BJBH",   core::ColumnType::VarChar, 30, 0, false, "报价编号"},
        {"UserID", core::ColumnType::VarChar, 50, 0, false, "用户"},
        {"HKGSDM", core::ColumnType::VarChar, 50, 0, false, "航空公司代码"},
        {"HKGSMC", core::ColumnType::VarChar, 200, 0, false, "航空公司名称"},
        {"XHGLB",  core::ColumnType::Text, 0, 0, false, "目的地代码"},
        {"XHGMC",  core::ColumnType::Text, 0, 0, false, "目的地名称"},
        {"CM",     core::ColumnType::Numeric, 18, 4, true, "MIN"},
        {"CN",     core::ColumnType::Numeric, 18, 4, true, "N"},
        {"C0",     core::ColumnType::Numeric, 18, 4, true, "45KG"},
        {"C100",   core::ColumnType::Numeric, 18, 4, true, "Q100"},
        {"C300",   core::ColumnType::Numeric, 18, 4, true, "Q300"},
        {"C500",   core::ColumnType::Numeric, 18, 4, true, "Q500"},
        {"C1000",  core::ColumnType::Numeric, 18, 4, true, "Q1000"},
        {"C3000",  core::ColumnType::Numeric, 18, 4, true, "3000KG"},
    };
    VT_COLUMN_LIST_CHECK();
    E_BJHB();
    static const core::TableDef &Table();
};

struct QuotationItem {
    QString code;   // XMDM
    QString name;   // XMMC
    QString stem;   // SFileld, upper case
    bool chosen = false;
};

// The grid labels of a price stem: its price and its currency column ("MINKG"
// and "MIN币别" for CM); empty for a stem that is no break of a line.
QString PriceLabel(const QString &stem);
QString CurrencyLabel(const QString &stem);
// The columns that ride on the MIN item: import flag, prepaid/collect,
// settlement unit, remark.
const QStringList &LineExtraLabels();

// The items of a quotation in their order. With copyTemplate, a quotation
// without items gets the template's first, each chosen (allChosen) or as
// the template chooses, in one transaction. An empty number has no items.
bool LoadQuotationItems(const QString &bjbh, bool copyTemplate, bool allChosen, std::vector<QuotationItem> &items,
                        db::DbError &error);

struct WorkOutcome {
    bool ok = false;
    QString message;   // a refusal: nothing written
    db::DbError error; // a failure: nothing written
    bool elsewhere = false; // refused for another desk's change or removal
};

// The chooser's confirmation, in one transaction under the header's lock:
// each item loaded takes the tick choices gives its code (an item not in
// choices keeps its own), saved against the items as loaded (see
// core::SaveGridLines): an item left as loaded is not written, so another
// desk's choice stands; an item another desk changed or removed that this
// save would write is refused by name, nothing written. shownLive: the
// chooser showed the quotation live, so a void or missing one was voided or
// deleted by another desk, and the refusal says so.
WorkOutcome SaveQuotationItems(const QString &bjbh, const QHash<QString, bool> &choices,
                               const std::vector<E_BJXM> &loaded, bool shownLive = false);

// The price grid's statement over the quotation's lines: number, fee item,
// ports, carrier, then the two columns of each chosen item's stem (the
// extra columns after the MIN item's), one value bound (the number). The
// columns come from the stems, never from stored SQL text.
QString PriceGridStatement(const std::vector<QuotationItem> &items);

// One typed line of the price grid: its rate number and its cells by label,
// and the cells as the grid loaded them (empty: a line without a loaded copy).
struct TypedLine {
    QString bh;
    QHash<QString, QString> cells;
    QHash<QString, QString> loaded;
};

// Writes the typed lines in one transaction: for each line the price and
// currency of the chosen items only (an unchosen item keeps what is stored),
// and the extra columns when the MIN item is chosen. Empty prices are 0, an
// empty flag 0. A price that is no number refuses the whole save. A line with
// a loaded copy writes only the cells typed over, and only while the stored
// line still holds what was loaded: a cell another desk changed meanwhile
// refuses the whole save, naming the rate and the cells (elsewhere set); a
// cell this desk's own save (the clerk's other window) wrote over what was
// loaded is his own work, no refusal. A line another desk removed refuses
// only when this grid typed on it; left as loaded it has nothing to write.
// A price typed below zero is refused.
WorkOutcome SaveQuotationLines(const QString &bjbh, const std::vector<QuotationItem> &items,
                               const std::vector<TypedLine> &lines);

// Whether the clerk typed over a cell of the lines (a chosen item's price or
// currency, or a line's extra columns) since the grid loaded them.
bool QuotationLinesTyped(const std::vector<QuotationItem> &items, const std::vector<TypedLine> &lines);

// Removes a line of the price grid from the quotation, only while the stored
// line still holds what the grid loaded (a line without a loaded copy is
// removed as it stands); a cell another desk changed refuses, naming it.
WorkOutcome DeleteQuotationLine(const QString &bjbh, const std::vector<QuotationItem> &items, const TypedLine &line);

enum class QuotationFlag { Void, Audit, Confirm };

// Sets one flag: void (right N), audit (right I; refused when audited
// already), customer confirmation (right K; only after the audit). A voided
// quotation takes none of them.
WorkOutcome SetQuotationFlag(const QString &bjbh, QuotationFlag flag);
// The right a flag asks: N, I or K.
QString QuotationFlagLetter(QuotationFlag flag);
// What the audit would refuse on the quotation as stored now (void or gone,
// audited already, no line): asked before the clerk is, the audit checks
// again under its lock.
WorkOutcome CheckQuotationAuditable(const QString &bjbh);

// The quotation module's right `letter` over a stored quotation: a
// quotation bound to a job (its ConsignCode) is that job's too, so the
// right is asked with the job (its business, state and lock). Refused with
// why; nothing shown.
WorkOutcome CheckQuotationRight(const QString &bjbh, const QString &letter);

// Refuses a quotation that is void (or gone): for the editor's save and
// every change of items and lines. shownLive: the window showed it live, so
// a void one was voided by another desk, and the refusal says so.
WorkOutcome CheckQuotationEditable(const QString &bjbh, bool shownLive = false);

// Builds the current user's cross-tab of the quotation: one row per carrier
// and set of chosen prices, the destinations of equal prices joined, in one
// transaction that first removes the user's earlier rows of it.
WorkOutcome BuildCrossTab(const QString &bjbh);
// The shown statement of the user's cross-tab rows (values: user, number).
QString CrossTabStatement();

// A job to link, with the quotation it named when it was listed (unset: not
// checked).
struct JobToLink {
    QString job;
    std::optional<QString> listedQuotation;
};
// Links the jobs to the quotation in one transaction: each job's header
// names the quotation, the quotation names the last job; a quotation that
// named one of these jobs before names none now. Needs the right M of the
// quotation module; a deleted or missing job, or one linked to another
// quotation since it was listed, refuses the whole link, as does the
// quotation voided or deleted meanwhile.
WorkOutcome LinkJobsToQuotation(const QString &bjbh, const std::vector<JobToLink> &jobs);
WorkOutcome LinkJobsToQuotation(const QString &bjbh, const QStringList &jobs);

// The delay lines of a job for the picker's tip, each ending in CR LF.
bool JobDelayText(const QString &job, QString &text, db::DbError &error);

} // namespace vt::rates
