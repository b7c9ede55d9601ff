#pragma once
// Typed text matched with LIKE is matched as text: its wildcards and the
// escape character match only themselves (backslash is LIKE's escape).
#include <QString>

namespace vt::db {

inline QString likeContains(const QString &text)
{
    QString escaped = text;
    escaped.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    escaped.replace(QLatin1Char('%'), QStringLiteral("\\%"));
    escaped.replace(QLatin1Char('_'), QStringLiteral("\\_"));
    return QLatin1Char('%') + escaped + QLatin1Char('%');
}

} // namespace vt::db
