#pragma once
#include <QString>

namespace vt::spread {
class SpreadGrid;
}

namespace vt::fees {

// A window whose two fee lists the fee dialog steps through and reloads
// after a write: the job fee window and the finance fee windows.
class FeeListHost {
public:
    virtual ~FeeListHost() = default;
    virtual spread::SpreadGrid *Grid1() const = 0;
    virtual spread::SpreadGrid *Grid2() const = 0;
    virtual void cmnInitExpense() = 0;
};

// The close question of a fee window with unsaved edits.
inline const QString kFeeLeaveQuestion = QStringLiteral("费用信息已修改，是否保存？");

} // namespace vt::fees
