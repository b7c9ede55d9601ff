/*
 * Builds the statements of settings-driven searches and grids so that names are checked against
 * the database and filter values are bound, not written into the text. A SettingsObject is
 * resolved first, then startSelect writes the head of the statement. splitWhere cuts the filter
 * text into name and value pairs, resolveConditions finds the field and operator for each name,
 * and appendCondition adds one line per condition. The steps stop at the first problem, return
 * false and describe it in a LibError.
 */
#include "settingslibs/SettingsSql.h"

#include "platform/db/LikePattern.h"
#include "platform/db/SqlIdentifier.h"
#include "platform/ui/Messages.h"

namespace vt::settingslibs {

// The code is never empty, so isSet() holds even if the description is.
LibError libraryError(const QString &description)
{
    return {QString::number(LibraryErrorNumber), description};
}

LibError databaseError(const db::Connection &c)
{
    const db::DbError &e = c.lastError();
    // Both parts have a fallback, so the result counts as set even when the connection reports no
    // details.
    return {e.code.isEmpty() ? QStringLiteral("-1") : e.code,
            e.message.isEmpty() ? QStringLiteral("数据库操作失败") : e.message};
}

void showFailure(const QString &text, const LibError &e)
{
    ui::showProgramError(text, e.code, e.description);
}

bool SettingsObject::resolve(db::Connection &conn, const QString &object, LibError *error)
{
    // Old contents go first and new ones are stored only at the end, so after a failed call
    // column() finds nothing.
    m_name.clear();
    m_columns.clear();
    const QString name = object.trimmed();
    // A table name cannot be bound and is written into the statement text, so this check must come
    // before the name is used there.
    if (!db::isPlainIdentifier(name)) {
        *error = libraryError(QStringLiteral("查询对象“%1”设置不正确!").arg(object));
        return false;
    }
    // to_regclass gives NULL for an unknown relation instead of an error. False therefore means
    // not found, while an invalid result means the query itself failed.
    const QVariant exists = conn.scalar(QStringLiteral("SELECT to_regclass(?) IS NOT NULL"), {name});
    if (!exists.isValid()) {
        *error = databaseError(conn);
        return false;
    }
    if (!exists.toBool()) {
        *error = libraryError(QStringLiteral("查询对象“%1”不存在!").arg(object));
        return false;
    }
    // The name is a plain identifier of an existing relation.
    auto rs = conn.query(QStringLiteral("SELECT * FROM %1 WHERE false").arg(name));
    if (!rs) {
        *error = databaseError(conn);
        return false;
    }
    m_name = name;
    // The query returns no rows; it is run for its field names alone.
    m_columns = rs->fieldNames();
    return true;
}

QString SettingsObject::column(const QString &field, LibError *error) const
{
    const QString wanted = field.trimmed();
    for (const QString &c : m_columns)
        if (c.compare(wanted, Qt::CaseInsensitive) == 0) {
            // Uses the database's spelling, not the caller's, because PostgreSQL treats quoted
            // names as case-sensitive. A quote inside the name is doubled.
            QString quoted = c;
            quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
            return QLatin1Char('"') + quoted + QLatin1Char('"');
        }
    *error = libraryError(QStringLiteral("字段“%1”不是“%2”的列!").arg(field, m_name));
    // Empty can only mean failure, since a found column has at least its two quotes.
    return QString();
}

bool splitWhere(const QString &strWhere, const QString &split1, const QString &split2,
                QList<QPair<QString, QString>> *pieces, LibError *error)
{
    pieces->clear();
    // No filter is valid, and is accepted before the separators are looked at.
    if (strWhere.isEmpty())
        return true;
    if (split1.isEmpty() || split2.isEmpty()) {
        *error = libraryError(QStringLiteral("筛选条件赋值有误!"));
        return false;
    }
    const QStringList parts = strWhere.split(split1, Qt::SkipEmptyParts, Qt::CaseSensitive);
    for (const QString &piece : parts) {
        // Empty parts are kept so that an empty value survives: with the default separators,
        // A&&@@&& gives the pair A and an empty text. A value that itself contains split2 makes
        // three parts and is refused.
        const QStringList nv = piece.split(split2, Qt::KeepEmptyParts, Qt::CaseSensitive);
        if (nv.size() != 2) {
            *error = libraryError(QStringLiteral("筛选条件赋值有误!"));
            return false;
        }
        pieces->append({nv[0], nv[1]});
    }
    return true;
}

bool resolveConditions(db::Connection &conn, SettingsKind kind, const QString &id,
                       const QList<QPair<QString, QString>> &pieces, QList<typeWhere> *conditions, LibError *error)
{
    conditions->clear();
    // The caller supplies only the condition name and the value; field and operator come from the
    // settings row. If several rows share a name, the one with the lowest id counts.
    const QString sql = kind == SettingsKind::Search
                            ? QStringLiteral("SELECT vFieldName,vWhereCond\nFROM TB_Sea_SearchSetting_Detail \n"
                                             "WHERE vSearchID=? \nAND vWhereObject=? \nORDER BY id LIMIT 1")
                            : QStringLiteral("SELECT vFieldName,vWhereCond\nFROM TB_Grd_GridSetting_Detail \n"
                                             "WHERE vGridID=? \nAND vWhereObject=? \nORDER BY id LIMIT 1");
    for (const auto &piece : pieces) {
        auto rs = conn.query(sql, {id, piece.first});
        if (!rs) {
            *error = databaseError(conn);
            return false;
        }
        if (rs->recordCount() == 0) {
            *error = libraryError(QStringLiteral("筛选条件赋值在设置中不存在!"));
            return false;
        }
        const QString cond = rs->text(QStringLiteral("vWhereCond"));
        if (cond.isEmpty()) {
            *error = libraryError(QStringLiteral("筛选条件设置不正确!"));
            return false;
        }
        // Keeps the order of the pieces. After an error the conditions found so far remain in the
        // list, so use it only when the call returned true.
        conditions->append({rs->text(QStringLiteral("vFieldName")), cond, piece.second});
    }
    return true;
}

// All checks come before the first append, so a refused condition leaves sql unchanged. Line and
// value are added together because bound values must follow the order of their question marks.
bool appendCondition(const typeWhere &w, const SettingsObject &object, SqlText *sql, LibError *error)
{
    const QString op = w.WhereCond.toUpper();
    static const QStringList comparisons = {QStringLiteral("="),  QStringLiteral(">"),  QStringLiteral(">="),
                                            QStringLiteral("<"),  QStringLiteral("<="), QStringLiteral("<>")};
    QString pattern;
    QString line;
    const bool comparison = comparisons.contains(op);
    if (!comparison && op != QLatin1String("LLIKE") && op != QLatin1String("RLIKE") && op != QLatin1String("LIKE")
        && op != QLatin1String("NOT LIKE")) {
        *error = libraryError(QStringLiteral("筛选条件设置不正确!"));
        return false;
    }
    const QString f = object.column(w.FieldName, error);
    if (f.isEmpty())
        return false;
    if (comparison) {
        line = QStringLiteral(" AND (%1%2?) ").arg(f, op);
        sql->params.append(w.WhereValue);
    } else {
        // The value is matched as text: its wildcards match only themselves.
        const QString inner = db::likeContains(w.WhereValue).mid(1).chopped(1);
        // The outer characters were cut off above so that wildcards can be placed by operator: for
        // abc, LLIKE gives abc%, RLIKE gives %abc, and LIKE and NOT LIKE give %abc%.
        if (op == QLatin1String("LLIKE"))
            pattern = inner + QLatin1Char('%');
        else if (op == QLatin1String("RLIKE"))
            pattern = QLatin1Char('%') + inner;
        else
            pattern = QLatin1Char('%') + inner + QLatin1Char('%');
        // The cast lets number and date columns be matched as text too; ILIKE ignores letter case.
        line = QStringLiteral(" AND (CAST(%1 AS text) %2 ?) ")
                   .arg(f, op == QLatin1String("NOT LIKE") ? QStringLiteral("NOT ILIKE") : QStringLiteral("ILIKE"));
        sql->params.append(pattern);
    }
    sql->lines.append(line);
    return true;
}

// Replaces whatever sql held, so it has to run before appendCondition. An unknown field returns
// earlier and leaves sql as it was.
bool startSelect(const QStringList &fields, const SettingsObject &object, const QString &distinct, SqlText *sql,
                 LibError *error)
{
    QStringList columns;
    for (const QString &field : fields) {
        const QString c = object.column(field, error);
        if (c.isEmpty())
            return false;
        columns.append(c);
    }
    // The fields follow distinct directly, so it must end in a blank. WHERE 1=1 lets each
    // condition line start with AND and keeps the statement valid without any.
    sql->lines = {distinct + columns.join(QLatin1Char(',')), QStringLiteral("FROM ") + object.name(),
                  QStringLiteral("WHERE 1=1 ")};
    sql->params.clear();
    return true;
}

} // namespace vt::settingslibs
