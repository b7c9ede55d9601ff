#pragma once
// The departments; the user row's class is in core.
#include "client/core/Record.h"
#include "client/core/UserAccountRecord.h"

namespace vt::admin {

using core::Inf_UserAccount;

// One department of Inf_Depart: two characters of code per level. A
// withdrawn department keeps its row (YX 0) so that its code is never given
// again.
class Inf_Depart : public core::Record {
public:
    enum Column { CODECol, BMDMCol, ZWJCCol, CNAMECol, ENAMECol, EJCCol, TELCol, FAXCol, BZCol, YXCol, ColumnCount };
    static constexpr core::ColumnDef Columns[] = {
        {"CODE",  core::ColumnType::VarChar,  8, 0, false, "部门编码", "", core::Key},
        {"BMDM",  core::ColumnType::Text,    16, 0, true,  "部门代码"},
        {"ZWJC",  core::ColumnType::Text,    16, 0, true,  "中文简称"},
        {"CNAME", core::ColumnType::Text,    16, 0, true,  "中文全称"},
        {"ENAME", core::ColumnType::Text,    16, 0, true,  "英文全称"},
        {"EJC",   core::ColumnType::Text,    16, 0, true,  "英文简称"},
        {"TEL",   core::ColumnType::Text,    16, 0, true,  "电话"},
        {"FAX",   core::ColumnType::Text,    16, 0, true,  "传真"},
        {"BZ",    core::ColumnType::Text,    16, 0, true,  "备注"},
        {"YX",    core::ColumnType::SmallInt, 5, 0, false, "有效", "1"},
    };
    VT_COLUMN_LIST_CHECK();

    Inf_Depart();
    static const core::TableDef &Table();

    // A new live department with the values (CODE among them).
    bool Add(const ColumnValues &values);
    // Writes the values to the department; false with "no such department"
    // when no row was written.
    bool Change(const QString &code, const ColumnValues &values);
    // The department's row as stored, the copy the window saves against;
    // found false when there is none.
    bool Load(const QString &code, bool &found);
    // Writes what the window changed against the copy it loaded: an
    // untouched field is not written (another desk's change to it stands),
    // one another desk changed too refuses the save naming it, and a
    // department withdrawn meanwhile refuses it (kDeletedElsewhere).
    bool ChangeLoaded(const Inf_Depart &loaded, const ColumnValues &values);
    // Withdraws the department (YX 0); one already withdrawn or gone is
    // refused before anything is written (kDeletedElsewhere).
    bool Withdraw(const QString &code);

protected:
    bool checkStoredDelete(const core::Record &stored) override;
};

inline const QString kDepartmentGone = QStringLiteral("该部门已经删除！");

} // namespace vt::admin
