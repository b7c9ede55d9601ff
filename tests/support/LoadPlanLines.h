#pragma once
// Load-plan lines added to a stored container through the plan's own save,
// as a desk adds them: the lines a test starts from.
#include "client/cargo/ConsolidationRecords.h"

#include <vector>

namespace vt::test {

// Adds lines to the load plan of container key (a stored container row);
// the save's result, refusals included.
inline cargo::ConsolidationResult AddLoadPlanLines(const QString &key, const std::vector<cargo::CargoLine> &lines)
{
    cargo::C_HYCZXJZXMX stored;
    if (!stored.load(key))
        return {false, QStringLiteral("no container ") + key};
    cargo::C_HYCZXJZXMX now = stored;
    return cargo::SaveLoadPlan(now, &stored, lines, {});
}

} // namespace vt::test
