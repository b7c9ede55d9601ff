#include "platform/db/PqApi.h"

namespace vt::db::pq {

// The driver's copy when it is loaded (the same library as the
// connection's), else loaded here.
bool available() { return dynlib::loaded<Api>().usable; }

const Api &api() { return dynlib::loaded<Api>(); }

} // namespace vt::db::pq
