#pragma once
// The record class of the operation steps of a job (A_KYYWCZLC). It sits
// with the step list, below the job and bill windows that both void steps.
#include "client/core/Record.h"

namespace vt::grid {

// One operation step of a job as entered in its flow tab.
class A_KYYWCZLC : public core::Record {
public:
    enum Column { CODECol, YWDHCol, YWLXCol, YWMCDMCol, CZJGDMCol, CZRYCol, QKSMCol, CZRQCol, YXCol, CZRYIDCol, ColumnCount };
    static constexpr core::ColumnDef Columns[] = {
        {"CODE",   core::ColumnType::VarChar,  50, 0, false, "编号", "", core::Key},
        {"YWDH",   core::ColumnType::VarChar,  50, 0, false, "业务单号"},
        {"YWLX",   core::ColumnType::VarChar,  50, 0, false, "业务类型"},
        {"YWMCDM", core::ColumnType::VarChar,  50, 0, false, "操作步骤"},
        {"CZJGDM", core::ColumnType::VarChar,  50, 0, false, "操作结果"},
        {"CZRY",   core::ColumnType::VarChar, 100, 0, false, "操作人员"},
        {"QKSM",   core::ColumnType::Text,     16, 0, false, "情况说明"},
        {"CZRQ",   core::ColumnType::DateTime,  8, 3, true,  "操作日期"},
        {"YX",     core::ColumnType::SmallInt,  5, 0, false, "有效", "1"},
        {"CZRYID", core::ColumnType::VarChar,  50, 0, true,  "操作人员代码"},
    };
    VT_COLUMN_LIST_CHECK();

    A_KYYWCZLC();
    static const core::TableDef &Table();

    VT_COLUMN(CODECol, CODE)
    VT_COLUMN(YWDHCol, YWDH)
    VT_COLUMN(YWLXCol, YWLX)
    VT_COLUMN(YWMCDMCol, YWMCDM)
    VT_COLUMN(CZJGDMCol, CZJGDM)
    VT_COLUMN(CZRYCol, CZRY)
    VT_COLUMN(QKSMCol, QKSM)
    VT_COLUMN(CZRQCol, CZRQ)
    VT_COLUMN(YXCol, YX)
    VT_COLUMN(CZRYIDCol, CZRYID)

    // Marks the step void (YX 0); false with the reason when it failed.
    bool Void(const QString &code);

protected:
    // A step voided since it was loaded takes no edit.
    bool checkStoredRow(const core::Record &stored, const core::Record &obj) override;
};

} // namespace vt::grid
