#pragma once
// What the search and grid libraries share: the library's own error, the
// filter-condition text (conditions by name, values bound), the object a
// search or grid reads with its known columns, and the failure box.
#include "platform/db/Connection.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariantList>

namespace vt::settingslibs {

// The number of every check the libraries make themselves.
inline constexpr int LibraryErrorNumber = -168;

inline const QString kSplit1Default = QStringLiteral("**@@**");
inline const QString kSplit2Default = QStringLiteral("&&@@&&");

struct LibError {
    QString code;        // "-168" for the library's own checks, else the server's code
    QString description;
    bool isSet() const { return !description.isEmpty() || !code.isEmpty(); }
};

LibError libraryError(const QString &description);
LibError databaseError(const db::Connection &c);
// "<text>\n错误码:<code>\n错误原因:<description>", critical, "程序错误".
void showFailure(const QString &text, const LibError &e);

// A statement being built: lines joined by a line feed, values bound.
struct SqlText {
    QStringList lines;
    QVariantList params;
    QString text() const { return lines.join(QLatin1Char('\n')); }
};

// One resolved filter condition.
struct typeWhere {
    QString FieldName;
    QString WhereCond;
    QString WhereValue;
};

// Which settings a statement reads: the search tables or the grid tables.
enum class SettingsKind { Search, Grid };

// The table or view a search or grid reads and its columns. Only a plain
// name of an existing table or view is accepted, and a field goes into a
// statement only as one of its columns, quoted.
class SettingsObject {
public:
    bool resolve(db::Connection &conn, const QString &object, LibError *error);
    const QString &name() const { return m_name; }
    // The quoted column of that name (letter case ignored); empty with the
    // error when the object has no such column.
    QString column(const QString &field, LibError *error) const;
    QStringList columns() const { return m_columns; }

private:
    QString m_name;
    QStringList m_columns;
};

// Splits strWhere into (condition name, value) pairs: empty pieces are
// skipped; a piece without exactly one second separator is an error.
bool splitWhere(const QString &strWhere, const QString &split1, const QString &split2,
                QList<QPair<QString, QString>> *pieces, LibError *error);

// Looks each condition name up in the detail rows of the search or grid.
bool resolveConditions(db::Connection &conn, SettingsKind kind, const QString &id,
                       const QList<QPair<QString, QString>> &pieces, QList<typeWhere> *conditions, LibError *error);

// Appends the line of one condition by its operator word.
bool appendCondition(const typeWhere &w, const SettingsObject &object, SqlText *sql, LibError *error);

// "SELECT DISTINCT  f1,f2", "FROM object", "WHERE 1=1 " with every field
// checked against the object's columns.
bool startSelect(const QStringList &fields, const SettingsObject &object, const QString &distinct, SqlText *sql,
                 LibError *error);

} // namespace vt::settingslibs
