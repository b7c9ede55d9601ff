#pragma once
// A second desk inside a test program: the windows it opens and the writes
// it makes while a scope of it lives are another desk's, as those of a
// second running program are, so its commits are never the first desk's
// own work (whichever clerk is signed in).
#include "client/core/DeskWrites.h"

namespace vt::test {

inline int secondDesk()
{
    static const int desk = core::NewDesk();
    return desk;
}

// Acts as the second desk while it lives.
class AtSecondDesk : public core::DeskScope {
public:
    AtSecondDesk() : core::DeskScope(secondDesk()) {}
};

// Runs f as the second desk and gives its result.
template <class F>
auto atSecondDesk(F &&f)
{
    const AtSecondDesk at;
    return f();
}

} // namespace vt::test
