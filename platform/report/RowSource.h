#pragma once
// Where a report's rows come from: a forward-only cursor over the layout's
// query, run read-only, or rows held in memory.
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"

#include <QMap>
#include <QStringList>
#include <QVariant>
#include <memory>
#include <optional>
#include <vector>

namespace vt::report {

class RowSource {
public:
    virtual ~RowSource() = default;
    virtual QStringList fieldNames() const = 0;
    // Moves to the next row; false at the end or on error (see error()).
    virtual bool next() = 0;
    virtual QVariant value(int field) const = 0;
    virtual QString error() const { return {}; }
};

class MemoryRowSource : public RowSource {
public:
    MemoryRowSource(QStringList names, std::vector<QVariantList> rows);
    QStringList fieldNames() const override { return m_names; }
    bool next() override;
    QVariant value(int field) const override;

private:
    QStringList m_names;
    std::vector<QVariantList> m_rows;
    qsizetype m_pos = -1;
};

// The request's values a query may name: ":CS_0" to ":CS_19" and ":ZBR".
using QueryParameters = QMap<QString, QString>;
QueryParameters requestParameters(const QString &keys, const QString &userName);

// Turns the named request parameters of a query into positional "?"
// placeholders, leaving strings, quoted names, comments and "::" casts
// alone. A name that is not a request parameter stays as written.
QString bindRequestParameters(const QString &sql, const QueryParameters &params, QVariantList *values);

// Runs the query in a read-only transaction on the connection; the
// transaction ends (rolled back) when the source is destroyed. The query
// goes to the server as one bound statement, so a template's text can't end
// the transaction and run a second statement after it.
class QueryRowSource : public RowSource {
public:
    ~QueryRowSource() override;
    // On failure error says in Chinese what went wrong with the template's
    // query; detail, when given, gets the server's own text.
    static std::unique_ptr<QueryRowSource> open(db::Connection &connection, const QString &sql,
                                                const QueryParameters &params, QString *error,
                                                QString *detail = nullptr);
    QStringList fieldNames() const override { return m_names; }
    bool next() override;
    QVariant value(int field) const override;
    QString error() const override { return m_error; }

private:
    explicit QueryRowSource(db::Connection &c) : m_connection(c) {}
    db::Connection &m_connection;
    std::optional<db::Recordset> m_rows;
    int m_row = -1;
    QStringList m_names;
    QString m_error;
};

} // namespace vt::report
