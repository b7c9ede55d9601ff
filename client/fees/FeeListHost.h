#pragma once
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

} // namespace vt::fees
