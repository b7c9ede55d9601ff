#pragma once
// Records of the user-defined ledger reports: the report items of each
// report type (a worksheet of the template workbook) and the template's
// path; the fetch of an item's figure from the period balances.
#include "client/core/Record.h"
#include "client/ledger/LedgerRecords.h"

#include <optional>

class QComboBox;
class QProgressBar;

namespace vt::ledger {

// Computes the balances of the period chosen in `period` after the user
// confirmed it (a closed period is refused), the bar showing that the server call runs; false (with the
// message shown) when no period is chosen, the user declines or it fails.
bool AskAndComputePeriodBalances(QComboBox *period, QProgressBar *progress, F_JZMX::Variant variant);
// Before a period is closed: asks whether to close it with vouchers not yet
// audited, and, for the start period, with opening values whose two sides
// differ. False when the user declines or a check failed (shown).
bool ConfirmClosing(const QString &code, const QString &name);



// One report item of F_BBXMWZ.
class F_BBXMWZ : public core::Record {
public:
    enum Column { BBLXCol, XMMCCol, KMDMCol, EXCELWZCol, XZCol, SZCol, QUSFSCol, XHCol, ColumnCount };
    static constexpr core::ColumnDef Columns[] = {
        {"BBLX",    core::ColumnType::VarChar, 100, 0, false, "报表类型", "", core::Key},
        {"XMMC",    core::ColumnType::VarChar, 100, 0, false, "输出项目项目名称", "", core::Key},
        {"KMDM",    core::ColumnType::VarChar,  10, 0, false, "转入科目代码", ""},
        {"EXCELWZ", core::ColumnType::VarChar,  20, 0, false, "输出EXCEL位置", ""},
        {"XZ",      core::ColumnType::SmallInt,  5, 0, false, "选择", "0"},
        {"SZ",      core::ColumnType::Numeric,  19, 4, false, "数值", "0"},
        {"QUSFS",   core::ColumnType::VarChar,  20, 0, false, "取数方式", ""},
        {"XH",      core::ColumnType::Int,      10, 0, false, "序号", "0"},
    };
    VT_COLUMN_LIST_CHECK();
    F_BBXMWZ();
    static const core::TableDef &Table();

    VT_COLUMN(BBLXCol, BBLX)
    VT_COLUMN(XMMCCol, XMMC)
    VT_COLUMN(KMDMCol, KMDM)
    VT_COLUMN(EXCELWZCol, EXCELWZ)
    VT_COLUMN(XZCol, XZ)
    VT_DECIMAL_COLUMN(SZCol, SZ)
    VT_COLUMN(QUSFSCol, QUSFS)
    VT_COLUMN(XHCol, XH)

    // The items of a report type in their order.
    bool GetByType(core::RecordCollection<F_BBXMWZ> &coll, const QString &reportType);
    // Saves the report type's items against those the window loaded, in one
    // transaction (see core::SaveGridLines): an item left as loaded is not
    // written, a changed one writes its changed columns only while stored as
    // loaded, a loaded item no longer among items is deleted only while
    // stored as loaded, a new one is inserted. An item another desk changed
    // or added meanwhile refuses the whole save; false with lastError naming
    // the item, nothing written.
    bool SaveType(const QString &reportType, std::vector<F_BBXMWZ> &items, const std::vector<F_BBXMWZ> &loaded);
    // The same against the items stored now (a caller that loaded none):
    // only the items that differ are written.
    bool SaveType(const QString &reportType, std::vector<F_BBXMWZ> &items);
    // Removes the item as loaded, only while it is stored as loaded: one
    // another desk changed since is refused naming it and the columns; one
    // already gone is no failure.
    bool DeleteItem(const F_BBXMWZ &loaded);
    // Only the items written into the workbook (XZ 1) with a position, in
    // position order.
    bool GetSelected(core::RecordCollection<F_BBXMWZ> &coll, const QString &reportType);

    // The figure of an item for a period: nullopt with lastError empty when
    // the item gets none (a code that is no account code or names no
    // account, a method that is no fetch method), nullopt with lastError on
    // failure.
    std::optional<Decimal> Fetch(const QString &period, const QString &accountCode, const QString &method);
};

// The template workbook's path: the one row of F_BBPath.
class F_BBPath : public core::Record {
public:
    enum Column { IDCol, PathCol, ColumnCount };
    static constexpr core::ColumnDef Columns[] = {
        {"ID",   core::ColumnType::Int,  10, 0, false, "序号", "1", core::Key},
        {"Path", core::ColumnType::Text,  0, 0, false, "模板路径", ""},
    };
    VT_COLUMN_LIST_CHECK();
    F_BBPath();
    static const core::TableDef &Table();

    VT_COLUMN(IDCol, ID)
    VT_COLUMN(PathCol, Path)

    // The stored path ("" when there is none); nullopt with lastError.
    std::optional<QString> Read();
    // Stores the path as typed over the row as now stored.
    bool Store(const QString &path);
    // Stores the path against loaded, the row as the window read it (a
    // copy of no stored row: there was none): the row is locked and must
    // still hold the loaded path, else nothing is written (kChangedElsewhere,
    // or kDeletedElsewhere for a row deleted since; a row another desk
    // added since, kKeyExists). This object becomes the row as written.
    bool Store(const QString &path, const F_BBPath &loaded);
};

// The fetch methods a 取数方式 cell offers, in order, the empty one first.
QStringList FetchMethods();

} // namespace vt::ledger

class QComboBox;

namespace vt::ledger {

// Which period a period list selects: the open month, the period new
// vouchers go into (the one after the last closed); or the current period
// of the company settings (the last closed), which the reports read.
enum class PeriodChoice { OpenMonth, Current };
// Fills a period list with every period (text KJQMC, data KJQ), after a
// first entry carrying no period when one is given, and selects the chosen
// period. False with the failure shown (critical, "系统提示").
bool FillPeriodList(QComboBox *combo, const QString &firstEntry = {}, PeriodChoice choice = PeriodChoice::OpenMonth);

} // namespace vt::ledger
