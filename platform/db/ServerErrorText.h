#pragma once
// What a clerk reads when the server refuses a statement: the cases the
// program can know (a taken code, a unique key, a missing or still used
// reference, a broken rule, an empty required field, a value too long or too
// large) in Chinese, saying what to change; a refusal raised by our own
// server functions (SQLSTATE P0001) as its message line; anything else as
// "数据库错误" with the server's own text below.
#include <QString>

namespace vt::db {

QString ServerErrorText(const QString &sqlstate, const QString &serverText);

} // namespace vt::db
