/*
 * Gives the cargo records their common database work: building filtered SELECTs, saving, deleting
 * and calling status functions. Filters collect in a CargoQuery as condition texts and bound
 * values that must stay in step; openQuery runs the result. Column names come from the table
 * definition and values are bound as parameters. Failures are kept as an error on the record and
 * reported by false or nullopt, so a caller should read the error before starting the next
 * operation.
 */
#include "client/cargo/CargoRecord.h"

#include "client/core/CheckData.h"
#include "client/core/LoginSession.h"
#include "platform/db/SqlIdentifier.h"

namespace vt::cargo {

namespace {

// A date as the server reads it; nullopt when the text is no date.
std::optional<QString> cargoDateText(const QString &text)
{
    const auto d = core::ParseDateText(text.trimmed());
    if (!d)
        return std::nullopt;
    const QTime t = d->time();
    // Midnight is written as a bare date, so a day given with or without 00:00 yields the same
    // text, such as 2024-03-05. For 14:30 that day the result is 2024-03-05 14:30:00, and
    // milliseconds appear only when they are not zero.
    if (t == QTime(0, 0))
        return d->date().toString(QStringLiteral("yyyy-MM-dd"));
    return d->toString(t.msec() ? QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz") : QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

} // namespace

// Joins several values into one key that ignores case. Each part is preceded by its length, so the
// borders stay clear: "AB","c" gives 2:ab1:c while "a","bc" gives 1:a2:bc, where plain joining
// would make both abc.
QString tupleKey(const QStringList &parts)
{
    QString key;
    for (const QString &p : parts) {
        const QString folded = p.toCaseFolded();
        key += QString::number(folded.size()) + u':' + folded;
    }
    return key;
}

CargoQuery &CargoQuery::equal(int column, const QString &filter)
{
    // A blank filter means no restriction, not a search for blank values.
    if (filter.trimmed().isEmpty() || column < 0 || column >= int(m_def.columns.size()))
        return *this;
    const auto &c = m_def.columns[size_t(column)];
    QVariant bound = filter;
    if (core::isDateTimeType(c.type)) {
        const auto d = cargoDateText(filter);
        if (!d) {
            // Only the first error is kept, so the message names the first bad filter in the
            // chain.
            if (m_error.isEmpty())
                m_error = c.caption + QStringLiteral("应该是日期类型！");
            return *this;
        }
        bound = *d;
    } else if (core::isNumberType(c.type) && !core::IsNumericText(filter.trimmed())) {
        if (m_error.isEmpty())
            m_error = c.caption + QStringLiteral("应该是数据类型！");
        return *this;
    }
    m_conditions << c.name + QStringLiteral(" = ?");
    m_params << bound;
    return *this;
}

CargoQuery &CargoQuery::dateRange(int column, const QString &from, const QString &to)
{
    if (column < 0 || column >= int(m_def.columns.size()))
        return *this;
    const auto a = cargoDateText(from);
    const auto b = cargoDateText(to);
    // A range with one bound missing or unreadable is dropped without an error, unlike a bad date
    // in equal().
    if (!a || !b)
        return *this;
    const QString &name = m_def.columns[size_t(column)].name;
    // One condition with two placeholders, so two values follow. Both ends are included, and a
    // bare date as upper bound compares as midnight at the start of that day.
    m_conditions << name + QStringLiteral(" >= ? AND ") + name + QStringLiteral(" <= ?");
    m_params << *a << *b;
    return *this;
}

core::SqlStatement CargoQuery::statement() const
{
    QStringList cols;
    for (const auto &c : m_def.columns)
        if (!c.has(core::NotLoaded))
            cols << c.name;
    core::SqlStatement st;
    st.text = QStringLiteral("SELECT %1 FROM %2").arg(cols.join(QStringLiteral(", ")), m_def.name);
    if (!m_conditions.isEmpty())
        st.text += QStringLiteral(" WHERE ") + m_conditions.join(QStringLiteral(" AND "));
    st.params = m_params;
    return st;
}

void CargoRecord::storeValue(int column, QString &value)
{
    if (!core::isDateTimeType(table().columns[size_t(column)].type) || value.isEmpty())
        return;
    // Text that is no date is left as it was typed.
    if (const auto d = cargoDateText(value))
        value = *d;
}

QStringList CargoRecord::keyParts() const
{
    QStringList parts;
    for (int k : table().keys)
        parts << value(k);
    return parts;
}

std::optional<db::Recordset> CargoRecord::openQuery(const CargoQuery &q)
{
    // Checked before the connection, so a bad filter is reported even when offline and never runs
    // as a wider query.
    if (!q.error().isEmpty()) {
        setError(QStringLiteral("22P02"), q.error());
        return std::nullopt;
    }
    if (!core::IsConnected()) {
        setError(QStringLiteral("08003"), QStringLiteral("数据库连接未打开"));
        return std::nullopt;
    }
    clearError();
    const core::SqlStatement st = q.statement();
    auto rs = core::Db().query(st.text, st.params);
    if (!rs) {
        // A failed load must not look like an empty table.
        const auto &e = core::Db().lastError();
        setError(e.code, e.message);
        return std::nullopt;
    }
    // No rows is not a failure: the empty recordset is still returned, and only nullopt means the
    // load failed.
    if (rs->recordCount() == 0)
        NoData(table().name);
    return rs;
}

bool CargoRecord::ObjToDb(CargoRecord &obj)
{
    // Wrapped in a lambda so that every early return still reaches the code below that copies the
    // outcome to obj.
    const auto save = [&]() -> bool {
        if (&obj.table() != &table()) {
            setError(QString(), QStringLiteral("对象类型不符"));
            return false;
        }
        if (!core::IsConnected()) {
            setError(QStringLiteral("08003"), QStringLiteral("数据库连接未打开"));
            return false;
        }
        QStringList conditions;
        QVariantList params;
        // The key is read from this object, while the row written is obj.
        const QStringList keys = keyParts();
        for (int i = 0; i < int(keys.size()); ++i) {
            const auto &c = table().columns[size_t(table().keys[size_t(i)])];
            conditions << c.name + QStringLiteral(" = ?");
            // An empty number is bound as NULL, which equals nothing in SQL, so the count is 0 and
            // the save becomes an insert.
            const QString &v = keys[i];
            // A number the server has not drawn yet (an empty line number)
            // matches no row.
            params << (v.isEmpty() && core::isNumberType(c.type) ? QVariant(QMetaType::fromType<QString>())
                                                                   : QVariant(v));
        }
        const QVariant n = core::Db().scalar(QStringLiteral("SELECT count(*) FROM %1 WHERE %2")
                                                 .arg(table().name, conditions.join(QStringLiteral(" AND "))),
                                             params);
        if (!n.isValid()) {
            const auto &e = core::Db().lastError();
            setError(e.code, e.message);
            return false;
        }
        // Rows flagged deleted are counted too, so saving under such a key updates the old row.
        if (n.toLongLong() != 0)
            return updateObject(obj);
        if (m_newRowStatus < 0)
            return insertObject(obj);
        // A new row starts at status 0; the object keeps what it holds, so
        // its next save writes that.
        core::Record row(obj);
        row.dr = ModeDefaults;
        row.setValue(m_newRowStatus, QStringLiteral("0"));
        return insertObject(row);
    };
    const bool ok = save();
    if (&obj != this) {
        if (ok)
            obj.clearError();
        else
            obj.setError(lastError().code, lastError().message);
    }
    return ok;
}

bool CargoRecord::deleteWhere(std::initializer_list<std::pair<int, QString>> given)
{
    clearError();
    QStringList conditions;
    QVariantList params;
    for (const auto &[column, v] : given) {
        // Blank values are left out, so each one omitted widens the delete to the values that
        // remain.
        if (v.trimmed().isEmpty() || column < 0 || column >= int(table().columns.size()))
            continue;
        const auto &c = table().columns[size_t(column)];
        if (core::isNumberType(c.type) && !core::IsNumericText(v.trimmed())) {
            setError(QStringLiteral("22P02"), c.caption + QStringLiteral("应该是数据类型！"));
            return false;
        }
        conditions << c.name + QStringLiteral(" = ?");
        params << v;
    }
    // Nothing given deletes nothing: never every row.
    if (conditions.isEmpty())
        return false;
    if (!core::IsConnected()) {
        setError(QStringLiteral("08003"), QStringLiteral("数据库连接未打开"));
        return false;
    }
    QString sql;
    if (table().softDeleteColumn.isEmpty()) {
        sql = QStringLiteral("DELETE FROM %1 WHERE %2").arg(table().name, conditions.join(QStringLiteral(" AND ")));
    } else {
        sql = QStringLiteral("UPDATE %1 SET %2 = ? WHERE %3")
                  .arg(table().name, table().softDeleteColumn, conditions.join(QStringLiteral(" AND ")));
        params.prepend(table().softDeleteValue);
    }
    if (!core::Db().execute(sql, params)) {
        const auto &e = core::Db().lastError();
        setError(e.code, e.message);
        return false;
    }
    // Means that the statement ran; whether a row matched is not checked.
    return true;
}

bool CargoRecord::runStatusFunction(const char *function, const QString &number)
{
    clearError();
    const QString name = QString::fromLatin1(function);
    // A function name cannot be a bound parameter and is put into the SQL text itself, so anything
    // but a plain identifier is refused first. The number is bound, and the function's result is
    // not read.
    if (!db::isPlainIdentifier(name)) {
        setError(QStringLiteral("42602"), QStringLiteral("函数名无效: ") + name);
        return false;
    }
    if (!core::IsConnected()) {
        setError(QStringLiteral("08003"), QStringLiteral("数据库连接未打开"));
        return false;
    }
    if (!core::Db().execute(QStringLiteral("SELECT %1(?)").arg(name), {number})) {
        const auto &e = core::Db().lastError();
        setError(e.code, e.message);
        return false;
    }
    return true;
}

} // namespace vt::cargo
