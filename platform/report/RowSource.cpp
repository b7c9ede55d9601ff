/*
 * Supplies a report with rows, either from memory or from a query run in a read-only transaction.
 * Both sources start before the first row, so next() must succeed before value() is read. For a
 * query, requestParameters() builds the named values, bindRequestParameters() turns their names
 * into placeholders, and QueryRowSource::open() reads the result in one go. The transaction stays
 * open until the source is destroyed, so the connection must outlive it.
 */
#include "platform/report/RowSource.h"

#include <QRegularExpression>

namespace vt::report {

MemoryRowSource::MemoryRowSource(QStringList names, std::vector<QVariantList> rows)
    : m_names(std::move(names)), m_rows(std::move(rows))
{
}

bool MemoryRowSource::next()
{
    // Stops one past the last row: with two rows m_pos runs -1, 0, 1, 2, and further calls stay at
    // 2 and return false.
    if (m_pos < qsizetype(m_rows.size()))
        ++m_pos;
    return m_pos < qsizetype(m_rows.size());
}

QVariant MemoryRowSource::value(int field) const
{
    if (m_pos < 0 || m_pos >= qsizetype(m_rows.size()))
        return {};
    // The list's value() gives an invalid QVariant for a column the row does not have, so short
    // rows are allowed.
    return m_rows[size_t(m_pos)].value(field);
}

QueryParameters requestParameters(const QString &keys, const QString &userName)
{
    QueryParameters p;
    const QStringList parts = keys.isEmpty() ? QStringList() : keys.split(QLatin1Char(','));
    // The full set of names is filled in whatever the number of keys, so a query may name any of
    // them. "12,7" gives CS_0 = 12 and CS_1 = 7; parts after the twentieth are ignored.
    for (int i = 0; i < 20; ++i) {
        // A missing value is empty text, never NULL.
        const QString v = parts.value(i);
        p.insert(QStringLiteral("CS_%1").arg(i), v.isNull() ? QStringLiteral("") : v);
    }
    p.insert(QStringLiteral("ZBR"), userName);
    return p;
}

// Scans once from left to right and appends one value for each placeholder written, so both keep
// the same order. "a = :CS_0 or b = ':CS_1' or c = :cs_0" becomes "a = ? or b = ':CS_1' or c = ?",
// with the value of CS_0 appended twice.
QString bindRequestParameters(const QString &sql, const QueryParameters &params, QVariantList *values)
{
    QString out;
    out.reserve(sql.size());
    const qsizetype n = sql.size();
    auto isIdent = [](QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_'); };
    for (qsizetype i = 0; i < n;) {
        const QChar c = sql[i];
        // Quoted text and names: copied whole.
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            qsizetype j = i + 1;
            while (j < n) {
                if (sql[j] == c) {
                    // A doubled quote is a quote character inside the text, not its end, so
                    // 'it''s' is copied as one piece.
                    if (j + 1 < n && sql[j + 1] == c) {
                        j += 2;
                        continue;
                    }
                    break;
                }
                ++j;
            }
            // With no closing quote j stops at n; mid() then takes what is left and i ends past n,
            // which ends the loop.
            out += sql.mid(i, j + 1 - i);
            i = j + 1;
            continue;
        }
        if (c == QLatin1Char('-') && i + 1 < n && sql[i + 1] == QLatin1Char('-')) {
            // The line break itself is left for the next pass, which copies it as an ordinary
            // character.
            qsizetype j = sql.indexOf(QLatin1Char('\n'), i);
            if (j < 0)
                j = n;
            out += sql.mid(i, j - i);
            i = j;
            continue;
        }
        if (c == QLatin1Char('/') && i + 1 < n && sql[i + 1] == QLatin1Char('*')) {
            qsizetype j = sql.indexOf(QStringLiteral("*/"), i + 2);
            j = j < 0 ? n : j + 2;
            out += sql.mid(i, j - i);
            i = j;
            continue;
        }
        if (c == QLatin1Char(':')) {
            // Both colons are taken together, or the second would be read as the start of a
            // parameter name.
            if (i + 1 < n && sql[i + 1] == QLatin1Char(':')) {
                out += QStringLiteral("::");
                i += 2;
                continue;
            }
            qsizetype j = i + 1;
            // Takes the longest name, so :CS_10 is not read as :CS_1 followed by a 0. Lookup is in
            // upper case, which makes the spelling in the query case-insensitive.
            while (j < n && isIdent(sql[j]))
                ++j;
            const QString name = sql.mid(i + 1, j - i - 1).toUpper();
            // An unknown name or a lone colon falls through: the colon is copied below and the
            // rest follows character by character.
            if (j > i + 1 && params.contains(name)) {
                out += QLatin1Char('?');
                values->append(params.value(name));
                i = j;
                continue;
            }
        }
        out += c;
        ++i;
    }
    return out;
}

namespace {

// A template's query refused by the server, in the user's words; the
// server's text goes behind the message.
QString templateQueryErrorText(const db::DbError &e)
{
    // The codes are SQLSTATEs, whose first two characters name the class: a prefix test covers a
    // whole class, an equality test a single error.
    const QString &c = e.code;
    if (c.startsWith(QLatin1String("08")))
        return e.message; // the link's own message says what to do
    // The database's own refusals are worded for the user (a fee without
    // its rate, named).
    if (c == QLatin1String("P0001") || c.startsWith(QLatin1String("VT")))
        return e.message;
    if (c == QLatin1String("42601"))
        return QStringLiteral("模板的查询语句有语法错误，无法取得打印数据。请在模板设计中修改查询语句。");
    if (c == QLatin1String("42P01"))
        return QStringLiteral("模板的查询语句引用了不存在的表或视图，无法取得打印数据。请在模板设计中修改查询语句。");
    if (c == QLatin1String("42703"))
        return QStringLiteral("模板的查询语句引用了不存在的字段，无法取得打印数据。请在模板设计中修改查询语句。");
    if (c == QLatin1String("42883") || c == QLatin1String("42804"))
        return QStringLiteral("模板的查询语句中的函数或运算与数据类型不符，无法取得打印数据。请在模板设计中修改查询语句。");
    // The first of these codes is what a write attempt meets inside the READ ONLY transaction that
    // open() starts.
    if (c == QLatin1String("25006") || c == QLatin1String("42501"))
        return QStringLiteral("报表查询只能读取数据，不能修改数据库。");
    if (c.startsWith(QLatin1String("22")))
        return QStringLiteral("模板的查询语句处理数据时出错（数据格式或数值不符），无法取得打印数据。");
    if (c == QLatin1String("57014"))
        return QStringLiteral("模板的查询语句执行时间过长，已被取消。");
    return QStringLiteral("模板的查询语句执行失败，无法取得打印数据。");
}

void setTemplateQueryError(const db::DbError &e, QString *error, QString *detail)
{
    if (error)
        *error = templateQueryErrorText(e);
    if (detail)
        *detail = e.serverText;
}

} // namespace

QueryRowSource::~QueryRowSource()
{
    // Every row was read at open: only the read-only transaction is left.
    if (m_connection.inTransaction())
        m_connection.rollback();
}

std::unique_ptr<QueryRowSource> QueryRowSource::open(db::Connection &connection, const QString &sql,
                                                     const QueryParameters &params, QString *error, QString *detail)
{
    if (!connection.isOpen()) {
        if (error)
            *error = QStringLiteral("没有数据库连接");
        return nullptr;
    }
    // A layout's query comes from a shared folder: it may read, never write.
    if (!connection.begin() || !connection.execute(QStringLiteral("SET TRANSACTION READ ONLY"))) {
        // The error is read before the rollback, so it describes the statement that failed. The
        // rollback is needed when begin() worked but the read-only setting did not.
        if (error)
            *error = connection.lastError().message;
        if (detail)
            *detail = connection.lastError().serverText;
        if (connection.inTransaction())
            connection.rollback();
        return nullptr;
    }
    // Created once the transaction is running: from here on, leaving by any path destroys or hands
    // over src, and its destructor does the rollback.
    std::unique_ptr<QueryRowSource> src(new QueryRowSource(connection));
    QVariantList values;
    const QString bound = bindRequestParameters(sql, params, &values);
    // The extended protocol takes exactly one statement: "...; commit; ..."
    // is refused by the server instead of run.
    src->m_rows = db::Recordset::read(connection, bound, values);
    if (!src->m_rows) {
        setTemplateQueryError(connection.lastError(), error, detail);
        return nullptr; // the destructor ends the transaction
    }
    src->m_names = src->m_rows->fieldNames();
    return src;
}

bool QueryRowSource::next()
{
    // Checked before the step, so calls after the end leave m_row one past the last row.
    if (!m_rows || m_row >= m_rows->recordCount())
        return false;
    ++m_row;
    return m_row < m_rows->recordCount();
}

QVariant QueryRowSource::value(int field) const
{
    // Meant for use after next() has returned true; m_row is passed on as it stands.
    return m_rows ? m_rows->at(m_row, field) : QVariant();
}

} // namespace vt::report
