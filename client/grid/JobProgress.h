#pragma once
// The operation steps recorded against a job, listed in a grid.
#include <QString>

namespace vt::spread {
class SpreadGrid;
}

namespace vt::grid {

// Empties the grid and lists every step of the job, live and voided, in the
// flow's order: code (hidden), flow, step, time, operator, result, note;
// voided steps in red. A failure is shown (warning) and false returned.
bool FillAirJobProgress(spread::SpreadGrid *grid, const QString &jobNumber);

} // namespace vt::grid
