#pragma once
// The sea-freight job block of a settlement window: shipping line,
// container quantity and bill-of-lading number instead of the airline,
// freight terms and air waybills of the bill's block.
#include "client/settlement/FeeGridRoutines.h"

namespace vt::settlement {

// Fills the block from the first audited fee of the list ('F1','F2') and
// its job: boatCo the shipping line, containerNum the container quantity,
// tdh the bill-of-lading number. The first form puts the new unit code into
// the code box, the second (FillStatementJobInfo2) keeps the code the block
// held. An empty list, a failed query (shown) or no row changes nothing.
void FillStatementJobInfo(AccountJobBlock &block, const QString &feeList);
void FillStatementJobInfo2(AccountJobBlock &block, const QString &feeList);

} // namespace vt::settlement
