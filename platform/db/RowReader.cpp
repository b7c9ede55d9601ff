#include "platform/db/RowReader.h"
#include "platform/db/ServerErrorText.h"

#include <QDate>
#include <QDateTime>
#include <QRegularExpression>
#include <QSqlDriver>
#include <QTime>
#include <libpq-fe.h>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <algorithm>
#include <atomic>
#include <cctype>

namespace vt::db {

namespace {

QMetaType::Type rowReaderTypeOf(Oid oid)
{
    switch (oid) {
    case 16: return QMetaType::Bool;
    case 20: return QMetaType::LongLong;
    case 21:
    case 23:
    case 26: return QMetaType::Int;
    case 1082: return QMetaType::QDate;
    case 1083:
    case 1266: return QMetaType::QTime;
    case 1114:
    case 1184: return QMetaType::QDateTime;
    case 17: return QMetaType::QByteArray;
    default: return QMetaType::QString; // text, numbers with decimals (exact), everything else
    }
}

// A statement a cursor can read: one that starts with SELECT (comments and
// blanks before it allowed).
bool readsThroughCursor(const QByteArray &text)
{
    qsizetype i = 0;
    while (i < text.size()) {
        const char ch = text[i];
        if (ch == ' ' || ch == '\t' || ch == '\r' || ch == '\n' || ch == '(') {
            ++i;
        } else if (text.mid(i, 2) == "--") {
            const qsizetype eol = text.indexOf('\n', i);
            if (eol < 0)
                return false;
            i = eol + 1;
        } else if (text.mid(i, 2) == "/*") {
            const qsizetype close = text.indexOf("*/", i + 2);
            if (close < 0)
                return false;
            i = close + 2;
        } else {
            break;
        }
    }
    const QByteArray word = text.mid(i, 7).toLower();
    if (!word.startsWith("select") || (word.size() > 6 && (std::isalnum(uchar(word[6])) || word[6] == '_')))
        return false;
    // SELECT ... INTO makes a table, which no cursor may do.
    static const QRegularExpression into(QStringLiteral("\\binto\\b"), QRegularExpression::CaseInsensitiveOption);
    return !QString::fromUtf8(text).contains(into);
}

// Batches grow from a size that keeps a short list quick to one that keeps
// the round trips of a long one few, but a batch of wide rows stays near
// kBatchBytes (not below kSmallestBatch rows): it is held beside the rows a
// grid keeps.
constexpr int kFirstBatch = 1000;
constexpr int kLargestBatch = 32000;
constexpr int kSmallestBatch = 200;
constexpr size_t kBatchBytes = 1 << 20;

PGconn *rowReaderConn(Connection &c)
{
    if (!c.isOpen())
        return nullptr;
    return static_cast<PGconn *>(c.nativeHandle());
}

} // namespace

namespace {

// A long read frees each batch and takes the next one, and a refilled grid
// frees its old rows and takes as many again. glibc hands freed memory at
// the heap's top (and every block above 128 KB) back to the system, so each
// batch and each refill was faulted in again page by page, which cost more
// than reading the rows (on a virtual machine about 2x the bare query for a
// 20,000-row list). Freed memory is kept for the next use instead.
void keepFreedMemory()
{
#if defined(__GLIBC__)
    static const bool kept = [] {
        mallopt(M_TRIM_THRESHOLD, 32 << 20);
        mallopt(M_MMAP_THRESHOLD, 4 << 20);
        return true;
    }();
    Q_UNUSED(kept);
#endif
}

} // namespace

RowReader::RowReader(Connection &connection) : m_connection(connection) { keepFreedMemory(); }

RowReader::~RowReader() { finish(); }

QByteArray RowReader::numberPlaceholders(const QString &sql)
{
    const QByteArray in = sql.toUtf8();
    QByteArray out;
    out.reserve(in.size() + 16);
    int n = 0;
    for (qsizetype i = 0; i < in.size(); ++i) {
        const char ch = in[i];
        if (ch == '\'' || ch == '"') {
            // Quoted text or name; a doubled quote stays inside.
            const qsizetype start = i;
            for (++i; i < in.size(); ++i) {
                if (in[i] == ch) {
                    if (i + 1 < in.size() && in[i + 1] == ch) {
                        ++i;
                        continue;
                    }
                    break;
                }
            }
            out.append(in.constData() + start, std::min(i, in.size() - 1) - start + 1);
        } else if (ch == '-' && i + 1 < in.size() && in[i + 1] == '-') {
            const qsizetype eol = in.indexOf('\n', i);
            const qsizetype stop = eol < 0 ? in.size() : eol;
            out.append(in.constData() + i, stop - i);
            i = stop - 1;
        } else if (ch == '/' && i + 1 < in.size() && in[i + 1] == '*') {
            const qsizetype close = in.indexOf("*/", i + 2);
            const qsizetype stop = close < 0 ? in.size() : close + 2;
            out.append(in.constData() + i, stop - i);
            i = stop - 1;
        } else if (ch == '?') {
            out += '$' + QByteArray::number(++n);
        } else {
            out += ch;
        }
    }
    return out;
}

QByteArray serverText(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::Bool: return v.toBool() ? "t" : "f";
    case QMetaType::QDate: return v.toDate().toString(Qt::ISODate).toLatin1();
    case QMetaType::QTime: return v.toTime().toString(Qt::ISODateWithMs).toLatin1();
    case QMetaType::QDateTime: {
        QByteArray t = v.toDateTime().toString(Qt::ISODateWithMs).toLatin1();
        if (t.size() > 10 && t[10] == 'T')
            t[10] = ' ';
        return t;
    }
    case QMetaType::Double:
    case QMetaType::Float: return QByteArray::number(v.toDouble(), 'g', 17);
    case QMetaType::QByteArray: return v.toByteArray();
    default: return v.toString().toUtf8();
    }
}

bool RowReader::exec(const QString &sql, const QVariantList &params)
{
    if (const QString refusal = UnsendableValueText(sql, params); !refusal.isEmpty()) {
        m_error = {QString::fromLatin1(kUnsendableValueCode), refusal};
        m_connection.setLastError(m_error);
        return false;
    }
    // A link that broke (the server restarted) is opened again, and a
    // reading that failed with it is tried once more outside a transaction.
    if (m_connection.linkBroken() && !m_connection.restoreLink()) {
        m_error = m_connection.lastError();
        return false;
    }
    if (execOnce(sql, params))
        return true;
    if (!m_connection.linkBroken())
        return false;
    if (!m_connection.restoreLink()) {
        m_error = m_connection.lastError();
        return false;
    }
    return execOnce(sql, params);
}

bool RowReader::execOnce(const QString &sql, const QVariantList &params)
{
    finish();
    m_error = {};
    m_names.clear();
    m_types.clear();
    m_bytea.clear();
    m_decimal.clear();
    m_rows = 0;
    m_row = 0;
    auto *conn = rowReaderConn(m_connection);
    m_conn = conn;
    if (!conn) {
        m_error = {QStringLiteral("08003"), QStringLiteral("数据库连接未打开")};
        m_connection.setLastError(m_error);
        return false;
    }
    // A query the driver still streams (forward-only, not read to its end)
    // keeps the link busy: the driver finishes it before its next statement.
    if (PQtransactionStatus(conn) == PQTRANS_ACTIVE) {
        m_connection.execute(QStringLiteral("SELECT 1"));
        conn = rowReaderConn(m_connection);
        m_conn = conn;
        if (!conn) {
            m_error = {QStringLiteral("08003"), QStringLiteral("数据库连接未打开")};
            m_connection.setLastError(m_error);
            return false;
        }
    }
    const QByteArray text = numberPlaceholders(sql);
    std::vector<QByteArray> values;
    values.reserve(size_t(params.size()));
    std::vector<const char *> ptrs;
    for (const QVariant &v : params) {
        if (!v.isValid() || v.isNull()) {
            values.emplace_back();
            ptrs.push_back(nullptr);
        } else {
            values.push_back(serverText(v));
            ptrs.push_back(values.back().constData());
        }
    }
    // The pointers of earlier values stay valid: the vector was reserved.
    if (readsThroughCursor(text))
        return openCursor(text, ptrs);
    if (!PQsendQueryParams(conn, text.constData(), int(ptrs.size()), nullptr, ptrs.data(), nullptr, nullptr, 0)) {
        m_error = {QStringLiteral("08006"), QString::fromUtf8(PQerrorMessage(conn)).trimmed()};
        m_connection.setLastError(m_error);
        return false;
    }
    m_active = true;
    PQsetSingleRowMode(conn);
    // The first result tells the fields; a row that came with it is kept.
    PGresult *r = PQgetResult(conn);
    const ExecStatusType st = r ? PQresultStatus(r) : PGRES_FATAL_ERROR;
    if (st != PGRES_SINGLE_TUPLE && st != PGRES_TUPLES_OK && st != PGRES_COMMAND_OK) {
        setServerError(r);
        if (r)
            PQclear(r);
        drain();
        return false;
    }
    readFields(r);
    if (st == PGRES_SINGLE_TUPLE) {
        m_result = r;
        m_pendingFirst = true;
    } else {
        PQclear(r);
        drain();
    }
    return true;
}

void RowReader::readFields(const void *result)
{
    const auto *r = static_cast<const PGresult *>(result);
    const int nf = PQnfields(r);
    for (int f = 0; f < nf; ++f) {
        m_names << QString::fromUtf8(PQfname(r, f));
        const Oid oid = PQftype(r, f);
        m_types.push_back(rowReaderTypeOf(oid));
        m_bytea.push_back(oid == 17);
        // numeric, real, double precision, money
        m_decimal.push_back(oid == 1700 || oid == 700 || oid == 701 || oid == 790);
    }
}

bool RowReader::openCursor(const QByteArray &text, const std::vector<const char *> &values)
{
    auto *conn = static_cast<PGconn *>(m_conn);
    // A cursor lives in a transaction: the caller's, else one of its own
    // that ends with the reading. Its plan is made for reading every row.
    m_ownTransaction = PQtransactionStatus(conn) == PQTRANS_IDLE;
    if (m_ownTransaction) {
        PGresult *r = PQexec(conn, "BEGIN; SET LOCAL cursor_tuple_fraction = 1");
        const bool ok = r && PQresultStatus(r) == PGRES_COMMAND_OK;
        if (!ok)
            setServerError(r);
        PQclear(r);
        if (!ok) {
            m_ownTransaction = false;
            return false;
        }
    }
    static std::atomic<int> serial{0};
    m_cursor = "vt_rows_" + QByteArray::number(++serial);
    const QByteArray declare = "DECLARE " + m_cursor + " NO SCROLL CURSOR FOR " + text;
    PGresult *r = PQexecParams(conn, declare.constData(), int(values.size()), nullptr, values.data(), nullptr,
                               nullptr, 0);
    const bool ok = r && PQresultStatus(r) == PGRES_COMMAND_OK;
    if (!ok)
        setServerError(r);
    PQclear(r);
    if (!ok) {
        // Nothing to close; a transaction of our own is ended.
        m_cursor.clear();
        if (m_ownTransaction)
            PQclear(PQexec(conn, "ROLLBACK"));
        m_ownTransaction = false;
        return false;
    }
    m_active = true;
    m_batch = kFirstBatch;
    m_lastBatch = false;
    m_row = -1;
    // The fields are known from the cursor itself; the rows, and an error
    // one of them raises, come with the batches that next() fetches.
    PGresult *d = PQdescribePortal(conn, m_cursor.constData());
    const bool described = d && PQresultStatus(d) == PGRES_COMMAND_OK;
    if (described)
        readFields(d);
    else
        setServerError(d);
    PQclear(d);
    if (!described) {
        const DbError error = m_error;
        closeCursor();
        m_error = error;
        return false;
    }
    return true;
}

bool RowReader::fetchBatch()
{
    if (m_result) {
        PQclear(static_cast<PGresult *>(m_result));
        m_result = nullptr;
    }
    auto *conn = static_cast<PGconn *>(m_conn);
    const QByteArray fetch = "FETCH FORWARD " + QByteArray::number(m_batch) + " FROM " + m_cursor;
    PGresult *r = PQexec(conn, fetch.constData());
    if (!r || PQresultStatus(r) != PGRES_TUPLES_OK) {
        setServerError(r);
        PQclear(r);
        const DbError error = m_error;
        closeCursor();
        m_error = error;
        return false;
    }
    m_result = r;
    const int got = PQntuples(r);
    m_lastBatch = got < m_batch;
    int next = std::min(m_batch * 4, kLargestBatch);
    if (got > 0) {
        const size_t perRow = std::max<size_t>(1, PQresultMemorySize(r) / size_t(got));
        next = std::min(next, std::max(kSmallestBatch, int(std::min<size_t>(kBatchBytes / perRow, size_t(kLargestBatch)))));
    }
    m_batch = next;
    return true;
}

void RowReader::closeCursor()
{
    if (m_result) {
        PQclear(static_cast<PGresult *>(m_result));
        m_result = nullptr;
    }
    if (!m_active || m_cursor.isEmpty())
        return;
    auto *conn = static_cast<PGconn *>(m_conn);
    // Ending our own transaction closes the cursor; in the caller's it is
    // closed (a transaction that already failed refuses that, harmlessly).
    if (m_ownTransaction) {
        PGresult *r = PQexec(conn, PQtransactionStatus(conn) == PQTRANS_INERROR ? "ROLLBACK" : "COMMIT");
        PQclear(r);
    } else if (PQtransactionStatus(conn) == PQTRANS_INTRANS) {
        PQclear(PQexec(conn, ("CLOSE " + m_cursor).constData()));
    }
    m_cursor.clear();
    m_ownTransaction = false;
    m_active = false;
}

bool RowReader::next()
{
    if (!m_cursor.isEmpty()) {
        for (;;) {
            if (m_result && ++m_row < PQntuples(static_cast<const PGresult *>(m_result))) {
                ++m_rows;
                return true;
            }
            if (m_lastBatch) {
                closeCursor();
                return false;
            }
            if (!fetchBatch())
                return false; // closed, with the server's error
            m_row = -1;
        }
    }
    m_row = 0;
    if (m_pendingFirst) {
        m_pendingFirst = false;
        ++m_rows;
        return true;
    }
    if (m_result) {
        PQclear(static_cast<PGresult *>(m_result));
        m_result = nullptr;
    }
    if (!m_active)
        return false;
    auto *conn = static_cast<PGconn *>(m_conn);
    PGresult *r = PQgetResult(conn);
    if (r && PQresultStatus(r) == PGRES_SINGLE_TUPLE) {
        m_result = r;
        ++m_rows;
        return true;
    }
    if (r && PQresultStatus(r) != PGRES_TUPLES_OK && PQresultStatus(r) != PGRES_COMMAND_OK)
        setServerError(r);
    if (r)
        PQclear(r);
    drain();
    return false;
}

void RowReader::finish()
{
    m_pendingFirst = false;
    if (!m_cursor.isEmpty()) {
        closeCursor();
        return;
    }
    if (m_result) {
        PQclear(static_cast<PGresult *>(m_result));
        m_result = nullptr;
    }
    // The rest of the result is read and thrown away: a cancel request could
    // reach the server after the next statement has begun.
    drain();
}

void RowReader::drain()
{
    if (!m_active)
        return;
    auto *conn = static_cast<PGconn *>(m_conn);
    while (PGresult *r = PQgetResult(conn))
        PQclear(r);
    m_active = false;
}

void RowReader::setServerError(const void *result)
{
    const auto *r = static_cast<const PGresult *>(result);
    QString code, text;
    if (r) {
        code = QString::fromLatin1(PQresultErrorField(r, PG_DIAG_SQLSTATE));
        text = QString::fromUtf8(PQresultErrorField(r, PG_DIAG_MESSAGE_PRIMARY));
    }
    if (text.isEmpty())
        text = QString::fromUtf8(PQerrorMessage(static_cast<PGconn *>(m_conn))).trimmed();
    m_error = {code, text.isEmpty() ? QStringLiteral("查询失败") : ServerErrorText(code, text), text};
    m_connection.setLastError(m_error);
}

bool RowReader::isNull(int f) const
{
    return !m_result || PQgetisnull(static_cast<const PGresult *>(m_result), m_row, f);
}

QByteArrayView RowReader::value(int f) const
{
    const auto *r = static_cast<const PGresult *>(m_result);
    if (!r || PQgetisnull(r, m_row, f))
        return {};
    const char *v = PQgetvalue(r, m_row, f);
    const int len = PQgetlength(r, m_row, f);
    if (!m_bytea[size_t(f)])
        return QByteArrayView(v, len);
    size_t n = 0;
    unsigned char *raw = PQunescapeBytea(reinterpret_cast<const unsigned char *>(v), &n);
    m_scratch = QByteArray(reinterpret_cast<const char *>(raw), qsizetype(n));
    PQfreemem(raw);
    return m_scratch.isNull() ? QByteArrayView("", 0) : QByteArrayView(m_scratch);
}

QByteArrayView displayText(QMetaType::Type type, QByteArrayView raw, bool isNull)
{
    if (isNull)
        return QByteArrayView("", 0);
    switch (type) {
    case QMetaType::Bool:
        return (!raw.isEmpty() && (raw[0] == 't' || raw[0] == '1')) ? QByteArrayView("1", 1) : QByteArrayView("0", 1);
    case QMetaType::QTime:
        return raw.size() > 8 ? raw.first(8) : raw;
    case QMetaType::QDateTime: {
        if (raw.size() < 19)
            return raw;
        // Fractions and an offset are left off; the text keeps the server's
        // space between date and time.
        if (raw.sliced(11, 8) == "00:00:00") {
            // Midnight only when the fractions are nought too.
            qsizetype i = 19;
            if (i < raw.size() && raw[i] == '.')
                while (++i < raw.size() && raw[i] == '0') {}
            if (i == raw.size() || raw[i] < '0' || raw[i] > '9')
                return raw.first(10);
        }
        return raw.first(19);
    }
    default:
        return raw;
    }
}

} // namespace vt::db
