#pragma once
// Table and column names are never data: a name that reaches a statement's
// text must be a plain identifier (optionally qualified by one dot).
#include <QRegularExpression>
#include <QStringView>

namespace vt::db {

inline bool isPlainIdentifier(QStringView name)
{
    static const QRegularExpression re(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]{0,62}(\\.[A-Za-z_][A-Za-z0-9_]{0,62})?$"));
    return re.match(name.toString()).hasMatch();
}

} // namespace vt::db
