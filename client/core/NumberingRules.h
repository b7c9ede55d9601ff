#pragma once
// The rules of the numbering types as the rule editor keeps them: one row
// of Inf_AutoIDDetail per rule. Drawing numbers from them is Numbering.h.
#include "client/core/Record.h"

#include <QDate>
#include <optional>

namespace vt::core {

class Inf_AutoIDDetail : public Record {
public:
    enum Column {
        IDIDCol, IDTypeCol, IDRuleCol, IDPreviewCol, IDCounterCol, MaxValueCol, IDModeCol, IDModeKeyCol,
        NullityCol, ColumnCount
    };
    static constexpr ColumnDef Columns[] = {
        {"IDID", ColumnType::Int, 10, 0, false, "规则号", "", Key | Identity},
        {"IDType", ColumnType::VarChar, 50, 0, false, "编码类型"},
        {"IDRule", ColumnType::VarChar, 100, 0, false, "规则字串", "", GbkBytes},
        {"IDPreview", ColumnType::VarChar, 255, 0, true, "编码预览"},
        {"IDCounter", ColumnType::BigInt, 19, 0, false, "当前序号", "0"},
        {"MaxValue", ColumnType::SmallInt, 5, 0, false, "序号位数", "4"},
        {"IDMode", ColumnType::Char, 1, 0, false, "计数方法", "0"},
        {"IDModeKey", ColumnType::VarChar, 4, 0, false, "计数周期"},
        {"Nullity", ColumnType::SmallInt, 5, 0, false, "是否启用", "0"},
    };
    VT_COLUMN_LIST_CHECK();

    Inf_AutoIDDetail();
    static const TableDef &Table();

    VT_COLUMN(IDIDCol, IDID)
    VT_COLUMN(IDTypeCol, IDType)
    VT_COLUMN(IDRuleCol, IDRule)
    VT_COLUMN(IDPreviewCol, IDPreview)
    VT_COLUMN(IDCounterCol, IDCounter)
    VT_COLUMN(MaxValueCol, MaxValue)
    VT_COLUMN(IDModeCol, IDMode)
    VT_COLUMN(IDModeKeyCol, IDModeKey)
    VT_COLUMN(NullityCol, Nullity)

    // Saves the rule in one transaction: a new rule is inserted; a loaded
    // one (loaded: the row as the window read it) has only the columns
    // that differ from loaded written, each only while the row still holds
    // the loaded value (else refused naming the fields), and is refused when
    // deleted meanwhile. The period key is written with the counting method
    // or the counter, from the server's date in that transaction. False
    // with the reason in lastError(), nothing written.
    bool SaveRule(const Inf_AutoIDDetail *loaded = nullptr);

private:
    // The stored preview made again from the rule as now stored (another
    // desk's rule text with this desk's digits): the number it draws next.
    bool refreshPreview(const QDate &day);
};

// The key of a rule's counter period on a date: the year (4 digits) for
// counting method '1', the month (2 digits) for '2', the day (2 digits) for
// '3', and "" for '0'.
QString IDModeKeyFor(const QString &mode, const QDate &date);

// Whether the type has a rule in use other than the rule exceptIDID
// (empty for a new rule); nullopt when it cannot be read (error set).
std::optional<bool> HasOtherRuleInUse(const QString &idType, const QString &exceptIDID, db::DbError *error);

// Deletes a rule not in use, while it still reads shownRule (its rule
// string as the list showed it). False with the reason in error: a rule
// removed already, put in use or changed by another desk meanwhile.
bool DeleteNumberingRule(const QString &idid, const QString &shownRule, db::DbError *error);

} // namespace vt::core
