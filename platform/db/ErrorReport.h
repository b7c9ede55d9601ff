#pragma once
#include "platform/db/Connection.h"

namespace vt::db {
// Shows a failed database step as a program error: the operation, then
// "错误码:" and "错误原因:" with the server's code and text.
void reportProgramError(const QString &operation, const DbError &error);
} // namespace vt::db
