#pragma once
// The job-lock rules of the two air businesses (INF_ModifySet): when a job
// enters the state in which it can no longer be changed. The rights check
// refuses every right on a job its rule has locked, unless the user holds
// the right to change locked jobs.
#include "client/core/Record.h"

#include <optional>

namespace vt::core {

// The module of the job-lock window and the letter that lets a user go on
// changing locked jobs.
inline const QString kJobLockModule = QStringLiteral("00090020");
inline const QString kJobLockOverride = QStringLiteral("U");

class INF_ModifySet : public Record {
public:
    enum Column { BusIDCol, StypeCol, SkeyCol, BZCol, ColumnCount };
    static constexpr ColumnDef Columns[] = {
        {"BusID", ColumnType::SmallInt, 5, 0, false, "业务类型", "", Key},
        {"Stype", ColumnType::SmallInt, 5, 0, false, "控制类型", "0"},
        {"Skey", ColumnType::Int, 10, 0, false, "控制值", "0"},
        {"BZ", ColumnType::VarChar, 255, 0, true, "备注", "", GbkBytes},
    };
    VT_COLUMN_LIST_CHECK();

    // The rules, as Stype holds them.
    enum Rule { Never = 0, HoursAfterEntry = 1, OnFlowState = 2, ByHand = 3 };

    INF_ModifySet();
    static const TableDef &Table();

    VT_COLUMN(BusIDCol, BusID)
    VT_COLUMN(StypeCol, Stype)
    VT_COLUMN(SkeyCol, Skey)
    VT_COLUMN(BZCol, BZ)

    // Reads the rule of a business into this object; nullopt on a read
    // error (lastError()), false when the business has none.
    std::optional<bool> Load(int busId);
};

// The flow code of the states a business's rule may name: "00010020" air
// export (0), "00080005" air import (1); "" for any other.
QString JobLockFlowCode(int busId);

// True when the job's rule has locked it by now (b_joblocked). Read errors
// count as locked, so that a failed read never opens a job.
bool IsJobLockedByRule(const QString &jobNumber, db::DbError *error = nullptr);

} // namespace vt::core
