#pragma once
// The planner settings of the program's sessions, given at start-up with
// the other session values (Connection.cpp): no statement compiled to
// machine code, sorts and groupings of long lists kept in memory. The
// benches' bare connections take the same, so that both sides of a
// comparison plan alike.
namespace vt::db {
inline constexpr char kPlannerOptions[] = "-c jit=off -c work_mem=32MB";
}
