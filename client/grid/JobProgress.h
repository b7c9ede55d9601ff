#pragma once
// The operation steps recorded against a job, listed in a grid.
#include <QString>

namespace vt::spread {
class SpreadGrid;
}
namespace vt::core {
class SavedReadBack;
}

namespace vt::grid {

// Empties the grid and lists every step of the job, live and voided, in the
// flow's order: code (hidden), flow, step, time, operator, result, note;
// voided steps in red. A failure is shown (warning) and false returned.
bool FillAirJobProgress(spread::SpreadGrid *grid, const QString &jobNumber);

// Voids the step the grid lists in row (its code in column 1) when the
// current user entered it (by user ID: names shown are not unique),
// otherwise says "只能删除本人录入的操作记录！"; a step another desk changed
// or voided since it was listed is named, not voided. A failure is shown
// with errorTitle. The press ends through back, the window's read-back of
// its steps (ReloadKeepingRow of its grid), whose readyToWrite() the caller
// asks first thing at the press, before it takes the row. True when voided.
bool VoidOwnJobProgressRow(core::SavedReadBack &back, spread::SpreadGrid *grid, int row, const QString &jobNumber,
                           const QString &errorTitle);

} // namespace vt::grid
