#pragma once
// A list of texts as one bound value: the text of an array, each element
// quoted, that a statement casts to an array and matches with = ANY. The
// planner then knows how many there are (a JSON list it took for 100) and
// can use the column's own index and comparison.
#include <QStringList>

namespace vt::db {

inline QString arrayValue(const QStringList &items)
{
    QString out = QStringLiteral("{");
    for (const QString &i : items) {
        if (out.size() > 1)
            out += u',';
        out += u'"';
        for (const QChar ch : i) {
            if (ch == u'"' || ch == u'\\')
                out += u'\\';
            out += ch;
        }
        out += u'"';
    }
    return out + u'}';
}

} // namespace vt::db
