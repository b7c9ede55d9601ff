/*
 * Keeps one pick for the whole process, created on first use.
 */
#include "client/core/LookupPick.h"

namespace vt::core {

namespace {
LookupPick &pick()
{
    static LookupPick p;
    return p;
}
} // namespace

const LookupPick &picked() { return pick(); }
LookupPick &editPicked() { return pick(); }

} // namespace vt::core
