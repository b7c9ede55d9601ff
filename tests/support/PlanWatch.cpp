#include "tests/support/PlanWatch.h"

#include "platform/db/PqApi.h"
#include "platform/db/Recordset.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace vt::test {

namespace {

void onNotice(void *arg, const PGresult *res)
{
    const char *text = db::pq::api().PQresultErrorField(res, PG_DIAG_MESSAGE_PRIMARY);
    if (text)
        static_cast<PlanWatch *>(arg)->readReport(QString::fromUtf8(text));
}

double number(const QJsonObject &node, const char *key) { return node.value(QLatin1String(key)).toDouble(); }

bool isJoin(const QString &kind)
{
    return kind == u"Nested Loop" || kind == u"Hash Join" || kind == u"Merge Join";
}

// Whether the node or one under it reads a growing table of many rows
// (its name in table).
bool readsGrowing(const QJsonObject &node, const QHash<QString, double> &tableRows, QString *table)
{
    const QString name = node.value(QLatin1String("Relation Name")).toString();
    if (tableRows.value(name) >= PlanWatch::kTableRows) {
        *table = name;
        return true;
    }
    for (const QJsonValue &child : node.value(QLatin1String("Plans")).toArray())
        if (readsGrowing(child.toObject(), tableRows, table))
            return true;
    return false;
}

QString sortKey(const QJsonObject &sort)
{
    QStringList keys;
    for (const QJsonValue &k : sort.value(QLatin1String("Sort Key")).toArray())
        keys << k.toString();
    return keys.join(QStringLiteral(", "));
}

// The reads of one node and those under it; joined, the rows the nearest
// join above kept (a table read whole into a join that keeps a few of its
// rows was read for those few).
void walk(const QJsonObject &node, const QHash<QString, double> &tableRows, const QString &statement, double joined,
          QStringList &out)
{
    const QString table = node.value(QLatin1String("Relation Name")).toString();
    const QString kind = node.value(QLatin1String("Node Type")).toString();
    const double loops = number(node, "Actual Loops");
    const double returned = number(node, "Actual Rows") * loops;
    if (tableRows.contains(table) && loops > 0) {
        const double rows = tableRows.value(table);
        const double kept = joined >= 0 ? std::min(joined, returned) : returned;
        const double visited =
            returned + (number(node, "Rows Removed by Filter") + number(node, "Rows Removed by Index Recheck")) * loops;
        const QString where = QStringLiteral("%1 of %2 (%3 rows)").arg(kind, table).arg(rows, 0, 'f', 0);
        // The whole table read for some of its rows. A scan whose own
        // filter keeps a fifth of the table or more is a list's share (the
        // jobs of one business), read fastest in one pass by the plain
        // statement too; what grows with the data is a table read whole
        // for a few rows, or once per row of another.
        if (kind == u"Seq Scan" && rows >= PlanWatch::kTableRows
            && (loops > 1 || (kept < rows / 2 && returned < rows / 5)))
            out << QStringLiteral("%1 read whole %2 times for %3 rows: %4")
                       .arg(where)
                       .arg(loops, 0, 'f', 0)
                       .arg(kept, 0, 'f', 0)
                       .arg(statement);
        // The same rows read again for every row of another.
        else if (loops > 1 && visited > std::max(10 * PlanWatch::kTableRows, 2 * rows))
            out << QStringLiteral("%1 visits %2 rows in %3 loops: %4")
                       .arg(where)
                       .arg(visited, 0, 'f', 0)
                       .arg(loops, 0, 'f', 0)
                       .arg(statement);
    }
    // A list's first rows taken from all its rows sorted: no index gives
    // the order it asks for.
    if (kind == u"Limit") {
        const QJsonObject sort = node.value(QLatin1String("Plans")).toArray().at(0).toObject();
        const QJsonObject input = sort.value(QLatin1String("Plans")).toArray().at(0).toObject();
        const double sorted = number(input, "Actual Rows") * number(input, "Actual Loops");
        QString table;
        if (sort.value(QLatin1String("Node Type")).toString() == u"Sort" && sorted >= PlanWatch::kTableRows
            && returned < sorted / 2 && readsGrowing(input, tableRows, &table))
            out << QStringLiteral("Sort of %1 rows read from %2 for the first %3, by %4 (no index gives that order): %5")
                       .arg(sorted, 0, 'f', 0)
                       .arg(table)
                       .arg(returned, 0, 'f', 0)
                       .arg(sortKey(sort), statement);
    }
    if (isJoin(kind))
        joined = returned;
    for (const QJsonValue &child : node.value(QLatin1String("Plans")).toArray())
        walk(child.toObject(), tableRows, statement, joined, out);
}

int g_quiet = 0;

} // namespace

PlanQuiet::PlanQuiet() { ++g_quiet; }
PlanQuiet::~PlanQuiet() { --g_quiet; }
bool PlanQuiet::active() { return g_quiet > 0; }

const QStringList &PlanWatch::growingTables()
{
    static const QStringList tables = {
        // fees; bills and their lines; statements and theirs
        QStringLiteral("bus_expense"), QStringLiteral("bus_account"), QStringLiteral("bus_accountdetail"),
        QStringLiteral("bus_statementaccount"), QStringLiteral("bus_statementaccountdetail"),
        // invoices and debit notes, their fees and amount blocks
        QStringLiteral("bus_invoice"), QStringLiteral("bus_invoiceexpense"), QStringLiteral("bus_invoiceexpesnecal"),
        // receipts and their write-off lines
        QStringLiteral("bus_income"), QStringLiteral("bus_apportion"),
        // vouchers and their lines
        QStringLiteral("f_pz"), QStringLiteral("f_pzmx"),
        // jobs, their bills of lading, customers
        QStringLiteral("a_gzzb"), QStringLiteral("a_wtjh2"), QStringLiteral("a_tdfyxx"), QStringLiteral("d_khzb")};
    return tables;
}

QStringList PlanWatch::settings()
{
    return {QStringLiteral("auto_explain.log_min_duration=0"), QStringLiteral("auto_explain.log_nested_statements=on"),
            QStringLiteral("auto_explain.log_analyze=on"), QStringLiteral("auto_explain.log_timing=off"),
            QStringLiteral("auto_explain.log_format=json"), QStringLiteral("auto_explain.log_level=notice"),
            // The program's sessions take warnings and errors only.
            QStringLiteral("client_min_messages=notice")};
}

// The watched connection may be gone by the time the watch is: the test
// stops it while both stand.
PlanWatch::~PlanWatch() = default;

bool PlanWatch::start(db::Connection &c, QString *why)
{
    auto *conn = static_cast<PGconn *>(c.nativeHandle());
    if (!conn || !db::pq::available()) {
        *why = QStringLiteral("no libpq connection");
        return false;
    }
    if (!c.execute(QStringLiteral("LOAD 'auto_explain'"))) {
        *why = c.lastError().message;
        return false;
    }
    for (const QString &s : settings()) {
        const QString name = s.section(u'=', 0, 0), value = s.section(u'=', 1);
        if (!c.execute(QStringLiteral("SELECT set_config(?, ?, false)"), {name, value})) {
            *why = c.lastError().message;
            return false;
        }
    }
    m_before = reinterpret_cast<void *>(db::pq::api().PQsetNoticeReceiver(conn, &onNotice, this));
    m_connection = &c;
    return true;
}

void PlanWatch::stop(db::Connection &c)
{
    if (m_connection != &c) {
        m_connection = nullptr;
        return;
    }
    if (auto *conn = static_cast<PGconn *>(m_connection->nativeHandle())) {
        // Back to libpq's own receiver, which hands notices to the driver's
        // processor (it takes them from the result, not from its argument).
        db::pq::api().PQsetNoticeReceiver(conn, reinterpret_cast<PQnoticeReceiver>(m_before), nullptr);
        m_connection->execute(QStringLiteral("SELECT set_config('auto_explain.log_min_duration', '-1', false)"));
    }
    m_connection = nullptr;
}

bool PlanWatch::readTableRows(db::Connection &c, QString *why)
{
    auto rs = c.query(QStringLiteral("SELECT c.relname::text, greatest(c.reltuples, 0)::float8 FROM pg_class c "
                                     "WHERE c.relnamespace = 'public'::regnamespace AND c.relname = ANY (?::text[])"),
                      {QStringLiteral("{") + growingTables().join(u',') + u'}'});
    if (!rs) {
        *why = c.lastError().message;
        return false;
    }
    m_rows.clear();
    for (int r = 0; r < rs->recordCount(); ++r)
        m_rows.insert(rs->at(r, 0).toString(), rs->at(r, 1).toDouble());
    return true;
}

void PlanWatch::readReport(const QString &message)
{
    if (!message.startsWith(QLatin1String("duration:")))
        return;
    const qsizetype open = message.indexOf(u'{'), close = message.lastIndexOf(u'}');
    if (open < 0 || close < open)
        return;
    const QJsonDocument doc = QJsonDocument::fromJson(message.mid(open, close - open + 1).toUtf8());
    if (!doc.isObject())
        return;
    ++m_plans;
    if (PlanQuiet::active() || m_path.isEmpty())
        return;
    for (const QString &f : faultsIn(doc.object(), m_rows))
        m_faults << m_path + QStringLiteral(": ") + f;
}

QStringList PlanWatch::takeFaults()
{
    QStringList out;
    out.swap(m_faults);
    out.removeDuplicates();
    return out;
}

QStringList PlanWatch::faultsIn(const QJsonObject &report, const QHash<QString, double> &tableRows)
{
    QString statement = report.value(QLatin1String("Query Text")).toString().simplified();
    if (statement.size() > 400)
        statement = statement.left(400) + QStringLiteral("…");
    QStringList out;
    walk(report.value(QLatin1String("Plan")).toObject(), tableRows, statement, -1, out);
    return out;
}

} // namespace vt::test
