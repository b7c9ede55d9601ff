#pragma once
// The statements a piece of our client sends, taken from libpq's own trace
// of the connection, and the same statements run bare: each one round trip
// on a plain libpq connection of its own, every value of the answer read.
// Statements the program prepared are prepared on the bare connection first,
// outside the clock, and run by name; statements our client sent in one
// round trip (up to one Sync) go in one round trip there too.
#include <QByteArray>
#include <QElapsedTimer>
#include <QHash>
#include <QList>
#include <QRegularExpression>
#include <QSet>
#include <QString>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <libpq-fe.h>
#include <vector>

namespace vtbench {

struct TracedStatement {
    bool extended = false;          // sent with bound values (Parse/Bind)
    QByteArray text;                // the statement
    QByteArray name;                // the prepared statement it ran as; empty: sent whole
    int group = 0;                  // statements of one round trip share it
    std::vector<QByteArray> values; // bound values
    std::vector<bool> nulls;
};

class StatementTrace {
public:
    // Traces everything the connection sends from now on.
    explicit StatementTrace(void *pgconn) : m_conn(static_cast<PGconn *>(pgconn))
    {
        m_file = std::tmpfile();
        resume();
    }
    ~StatementTrace()
    {
        PQuntrace(m_conn);
        std::fclose(m_file);
    }
    StatementTrace(const StatementTrace &) = delete;
    StatementTrace &operator=(const StatementTrace &) = delete;

    // Starts a stretch to collect; mark() again drops what came before.
    void mark()
    {
        std::fflush(m_file);
        parse(); // keeps the PREPAREs seen so far
        m_statements.clear();
    }
    // The statements of the stretch since mark(), the PREPAREs left out
    // (they are in prepares()). A statement run by a name prepared while
    // the trace was paused gets its text from the server.
    std::vector<TracedStatement> take()
    {
        std::fflush(m_file);
        parse();
        resolveNamed();
        std::vector<TracedStatement> out;
        out.swap(m_statements);
        return out;
    }
    const QList<QByteArray> &prepares() const { return m_prepares; }

    // Stops and restarts the tracing: libpq writes and flushes its trace at
    // every message, which a timed stretch should not pay for.
    void pause()
    {
        std::fflush(m_file);
        PQuntrace(m_conn);
        m_tracing = false;
    }
    void resume()
    {
        PQtrace(m_conn, m_file);
        PQsetTraceFlags(m_conn, PQTRACE_SUPPRESS_TIMESTAMPS);
        m_tracing = true;
    }

private:
    void resolveNamed()
    {
        bool missing = false;
        for (const TracedStatement &s : m_statements)
            missing = missing || (!s.name.isEmpty() && s.text.isEmpty());
        if (!missing)
            return;
        const bool tracing = m_tracing;
        if (tracing)
            pause();
        PGresult *r = PQexec(m_conn, "SELECT name, statement FROM pg_prepared_statements WHERE NOT from_sql");
        for (int row = 0; PQresultStatus(r) == PGRES_TUPLES_OK && row < PQntuples(r); ++row) {
            const QByteArray name = PQgetvalue(r, row, 0), text = PQgetvalue(r, row, 1);
            if (m_named.contains(name))
                continue;
            m_named.insert(name, text);
            m_prepares << "PREPARE " + name + " AS " + text;
        }
        PQclear(r);
        if (tracing)
            resume();
        for (TracedStatement &s : m_statements)
            if (!s.name.isEmpty() && s.text.isEmpty())
                s.text = m_named.value(s.name);
    }

    void parse()
    {
        std::fseek(m_file, m_offset, SEEK_SET);
        QByteArray all;
        char buf[65536];
        size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, m_file)) > 0)
            all.append(buf, qsizetype(n));
        m_offset += long(all.size());
        std::fseek(m_file, 0, SEEK_END);
        // Messages begin a line with F or B and a tab; a statement's own
        // line breaks stay inside its message.
        QList<QByteArray> messages;
        for (const QByteArray &line : all.split('\n')) {
            if ((line.startsWith("F\t") || line.startsWith("B\t")) || messages.isEmpty())
                messages << line;
            else
                messages.last() += '\n' + line;
        }
        for (const QByteArray &m : messages) {
            if (!m.startsWith("F\t"))
                continue;
            const qsizetype t1 = m.indexOf('\t', 2);
            if (t1 >= 0 && m.mid(t1 + 1).trimmed() == "Sync") {
                ++m_group;
                continue;
            }
            const qsizetype t2 = m.indexOf('\t', t1 + 1);
            if (t1 < 0 || t2 < 0)
                continue;
            const QByteArray type = m.mid(t1 + 1, t2 - t1 - 1);
            const QByteArray body = m.mid(t2 + 1);
            if (type == "Query")
                onQuery(unquote(body.trimmed()));
            else if (type == "Parse")
                onParse(body);
            else if (type == "Bind")
                onBind(body);
        }
    }

    static QByteArray unquote(const QByteArray &s)
    {
        QByteArray t = s;
        if (t.startsWith('"'))
            t = t.mid(1);
        if (t.endsWith('"'))
            t.chop(1);
        return t;
    }

    void onQuery(const QByteArray &text)
    {
        const QByteArray upper = text.trimmed().left(16).toUpper();
        if (upper.startsWith("PREPARE ")) {
            m_prepares << text;
            return;
        }
        if (upper.startsWith("DEALLOCATE"))
            return;
        TracedStatement s;
        s.text = text;
        s.group = ++m_group;
        ++m_group;
        m_statements.push_back(s);
    }

    // Parse: "name" "text" n oid... (the name empty for a statement sent whole)
    void onParse(const QByteArray &body)
    {
        static const QRegularExpression tail(QStringLiteral("\"((?: \\d+)*)\\s*$"));
        QByteArray b = body.trimmed();
        if (!b.startsWith('"'))
            return;
        const qsizetype close = b.indexOf('"', 1);
        if (close < 0 || b.mid(close, 3) != "\" \"")
            return;
        const QByteArray name = b.mid(1, close - 1);
        b = b.mid(close + 3);
        const auto m = tail.match(QString::fromUtf8(b));
        if (m.hasMatch())
            b.chop(m.capturedLength(0));
        if (name.isEmpty()) {
            m_parsed = b;
            return;
        }
        m_named.insert(name, b);
        const QByteArray prepare = "PREPARE " + name + " AS " + b;
        if (!m_prepares.contains(prepare))
            m_prepares << prepare;
    }

    // Bind: "" "" nformats f... nparams (len 'bytes')... nresultformats f...
    void onBind(const QByteArray &body)
    {
        qsizetype i = 0;
        const auto skipSpace = [&] {
            while (i < body.size() && (body[i] == ' ' || body[i] == '\t'))
                ++i;
        };
        const auto readInt = [&] {
            skipSpace();
            qsizetype j = i;
            if (j < body.size() && body[j] == '-')
                ++j;
            while (j < body.size() && body[j] >= '0' && body[j] <= '9')
                ++j;
            const int v = body.mid(i, j - i).toInt();
            i = j;
            return v;
        };
        const auto skipString = [&] {
            skipSpace();
            if (i < body.size() && body[i] == '"') {
                const qsizetype close = body.indexOf('"', i + 1);
                i = close < 0 ? body.size() : close + 1;
            }
        };
        skipString();
        skipSpace();
        const qsizetype nameAt = i;
        skipString();
        const QByteArray name = body.mid(nameAt + 1, std::max<qsizetype>(0, i - nameAt - 2));
        const int formats = readInt();
        for (int k = 0; k < formats; ++k)
            readInt();
        TracedStatement s;
        s.extended = true;
        s.name = name;
        s.text = name.isEmpty() ? m_parsed : m_named.value(name);
        s.group = m_group;
        const int params = readInt();
        for (int k = 0; k < params; ++k) {
            const int len = readInt();
            if (len < 0) {
                s.values.emplace_back();
                s.nulls.push_back(true);
                continue;
            }
            skipSpace();
            ++i; // the opening quote
            QByteArray v;
            while (v.size() < len && i < body.size()) {
                if (body[i] == '\\' && i + 3 < body.size() && body[i + 1] == 'x') {
                    // A byte the trace wrote in hex (a sign-extended one as eight digits).
                    const int digits = body.mid(i + 2, 6) == "ffffff" ? 8 : 2;
                    v += char(body.mid(i + 2 + digits - 2, 2).toInt(nullptr, 16));
                    i += 2 + digits;
                } else {
                    v += body[i++];
                }
            }
            ++i; // the closing quote
            s.values.push_back(v);
            s.nulls.push_back(false);
        }
        m_statements.push_back(s);
    }

    PGconn *m_conn;
    std::FILE *m_file = nullptr;
    bool m_tracing = false;
    long m_offset = 0;
    QByteArray m_parsed;
    QHash<QByteArray, QByteArray> m_named;
    int m_group = 0;
    QList<QByteArray> m_prepares;
    std::vector<TracedStatement> m_statements;
};

// A plain libpq connection for the bare runs.
class BareConnection {
public:
    explicit BareConnection(const QByteArray &conninfo) : m_conn(PQconnectdb(conninfo.constData())) {}
    // Runs on a connection of the program's, its statements prepared there.
    explicit BareConnection(PGconn *borrowed) : m_conn(borrowed), m_owned(false) {}
    ~BareConnection()
    {
        if (m_owned)
            PQfinish(m_conn);
    }
    void markPrepared(const QByteArray &name) { m_preparedNames.insert(name); }
    bool ok() const { return PQstatus(m_conn) == CONNECTION_OK; }
    QByteArray error() const { return PQerrorMessage(m_conn); }
    PGconn *handle() const { return m_conn; }

    // Statements prepared as the program prepared them ("PREPARE name AS
    // ..."), each once, outside the clock.
    void prepare(const QList<QByteArray> &prepares)
    {
        for (const QByteArray &p : prepares) {
            if (m_prepared.contains(p))
                continue;
            m_prepared.insert(p);
            PGresult *r = PQexec(m_conn, p.constData());
            if (PQresultStatus(r) == PGRES_COMMAND_OK)
                m_preparedNames.insert(p.mid(8, p.indexOf(" AS ") - 8).trimmed());
            PQclear(r);
        }
    }

    // Runs the statements, each one round trip, reading every value;
    // milliseconds. `failed` counts statements the server refused. `onValue`,
    // when given, gets every value read (inside the clock).
    using ValueSink = std::function<void(const char *value, int length)>;
    double run(const std::vector<TracedStatement> &statements, int *failed = nullptr, const ValueSink &onValue = {})
    {
        QElapsedTimer t;
        t.start();
        qsizetype chars = 0;
        int bad = 0;
        const auto send = [&](const TracedStatement &s) {
            if (!s.extended)
                return PQsendQuery(m_conn, s.text.constData());
            std::vector<const char *> ptrs;
            for (size_t k = 0; k < s.values.size(); ++k)
                ptrs.push_back(s.nulls[k] ? nullptr : s.values[k].constData());
            if (!s.name.isEmpty())
                return PQsendQueryPrepared(m_conn, s.name.constData(), int(ptrs.size()), ptrs.data(), nullptr, nullptr, 0);
            return PQsendQueryParams(m_conn, s.text.constData(), int(ptrs.size()), nullptr, ptrs.data(), nullptr,
                                     nullptr, 0);
        };
        const auto take = [&](const TracedStatement &s, PGresult *r) {
            const ExecStatusType st = PQresultStatus(r);
            if (st == PGRES_TUPLES_OK || st == PGRES_SINGLE_TUPLE) {
                const int rows = PQntuples(r), fields = PQnfields(r);
                for (int row = 0; row < rows; ++row)
                    for (int f = 0; f < fields; ++f) {
                        chars += PQgetlength(r, row, f);
                        if (onValue)
                            onValue(PQgetvalue(r, row, f), PQgetlength(r, row, f));
                    }
            } else if (st != PGRES_COMMAND_OK && st != PGRES_PIPELINE_SYNC) {
                ++bad;
                if (std::getenv("VT_BENCH_VERBOSE"))
                    std::fprintf(stderr, "bare: %s: %s", s.text.left(120).constData(), PQresultErrorMessage(r));
            }
            PQclear(r);
        };
        // A named statement not prepared here yet is prepared in the round
        // trip that first runs it, as ours was.
        const auto unprepared = [&](const TracedStatement &s) {
            return s.extended && !s.name.isEmpty() && !m_preparedNames.contains(s.name);
        };
        for (size_t i = 0; i < statements.size();) {
            size_t end = i + 1;
            while (end < statements.size() && statements[i].extended && statements[end].extended
                   && statements[end].group == statements[i].group)
                ++end;
            if (end - i == 1 && !unprepared(statements[i])) {
                // Rows are taken as they come (single-row mode): on these
                // machines that is the fastest plain way to read a long result.
                if (!send(statements[i])) {
                    ++bad;
                    ++i;
                    continue;
                }
                PQsetSingleRowMode(m_conn);
                while (PGresult *r = PQgetResult(m_conn))
                    take(statements[i], r);
                ++i;
                continue;
            }
            // Sent together as ours sent them: one round trip.
            bool sent = PQenterPipelineMode(m_conn);
            std::vector<size_t> answers; // the statement each answer is of
            for (size_t k = i; k < end; ++k) {
                if (unprepared(statements[k])) {
                    sent = sent && PQsendPrepare(m_conn, statements[k].name.constData(), statements[k].text.constData(), 0,
                                                 nullptr);
                    answers.push_back(k);
                    m_preparedNames.insert(statements[k].name);
                }
                sent = sent && send(statements[k]);
                answers.push_back(k);
            }
            sent = PQpipelineSync(m_conn) && sent;
            if (!sent)
                ++bad;
            for (size_t k : answers)
                for (PGresult *r = sent ? PQgetResult(m_conn) : nullptr; r; r = PQgetResult(m_conn))
                    take(statements[k], r);
            while (PGresult *r = PQgetResult(m_conn)) {
                const bool sync = PQresultStatus(r) == PGRES_PIPELINE_SYNC;
                take(statements[end - 1], r);
                if (sync)
                    break;
            }
            PQexitPipelineMode(m_conn);
            i = end;
        }
        m_sink = chars;
        if (failed)
            *failed = bad;
        return double(t.nsecsElapsed()) / 1e6;
    }

private:
    PGconn *m_conn;
    bool m_owned = true;
    QSet<QByteArray> m_prepared;
    QSet<QByteArray> m_preparedNames;
    volatile qsizetype m_sink = 0;
};

// The libpq connection string of the bench's server settings.
// The program's planner settings (vt::db::kPlannerOptions in
// platform/db/PlannerOptions.h, checked in
// BenchKit.h): a bare run plans as the program's session does.
inline constexpr char kBarePlannerOptions[] = "-c jit=off -c work_mem=32MB";

inline QByteArray bareConnInfo(const QString &host, const QString &port, const QString &user, const QString &database)
{
    const auto quote = [](const QString &v) {
        QString t = v;
        t.replace(QLatin1Char('\\'), QStringLiteral("\\\\")).replace(QLatin1Char('\''), QStringLiteral("\\'"));
        return QLatin1Char('\'') + t + QLatin1Char('\'');
    };
    return QStringLiteral("host=%1 port=%2 user=%3 dbname=%4 options='%5'")
        .arg(quote(host), quote(port), quote(user), quote(database), QLatin1String(kBarePlannerOptions))
        .toUtf8();
}

} // namespace vtbench
