#include "platform/db/RowReader.h"
#include "platform/db/PqApi.h"
#include "platform/db/ServerErrorText.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QSqlDriver>
#include <QTime>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <algorithm>

namespace vt::db {

QMetaType::Type serverValueType(unsigned oid)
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

namespace {

} // namespace

namespace {

// A long read frees each row's result and takes the next one, and a refilled grid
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

namespace {

// The numbered text of the statements read last: a list read again (a row
// refreshed after a save, the same search) sends the same long text, whose
// numbering costs more than the comparison that finds it.
QByteArray numberedText(const QString &sql)
{
    constexpr int kept = 8;
    thread_local QString sqls[kept];
    thread_local QByteArray texts[kept];
    thread_local int next = 0;
    for (int i = 0; i < kept; ++i)
        if (sqls[i] == sql)
            return texts[i];
    sqls[next] = sql;
    texts[next] = RowReader::numberPlaceholders(sql);
    const QByteArray text = texts[next];
    next = (next + 1) % kept;
    return text;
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
    // The shortest text that reads back as the same number (0.1, not
    // 0.10000000000000001).
    case QMetaType::Float: return QByteArray::number(v.toDouble(), 'g', QLocale::FloatingPointShortest);
    case QMetaType::QByteArray: return v.toByteArray();
    default: return v.toString().toUtf8();
    }
}

BoundValues::BoundValues(const QVariantList &params)
{
    // Reserved: the pointers taken stay valid.
    m_texts.reserve(size_t(params.size()));
    for (const QVariant &v : params) {
        const bool null = !v.isValid() || v.isNull();
        m_texts.push_back(null ? QByteArray() : serverText(v));
        m_pointers.push_back(null ? nullptr : m_texts.back().constData());
        m_lengths.push_back(int(m_texts.back().size()));
        m_formats.push_back(!null && v.typeId() == QMetaType::QByteArray ? 1 : 0);
        m_binary = m_binary || m_formats.back() == 1;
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
    auto *conn = static_cast<PGconn *>(m_connection.readyHandle());
    m_conn = conn;
    if (!conn) {
        m_error = m_connection.lastError();
        return false;
    }
    // What runs on the handle runs after the savepoints the caller asked for.
    if (!m_connection.sendPendingSavepoints()) {
        m_error = m_connection.lastError();
        return false;
    }
    const QByteArray text = numberedText(sql);
    const BoundValues values(params);
    // One round trip: the server sends the rows as it makes them and they
    // are taken one at a time as they arrive, so a long result is never
    // held whole and a short one costs no more than the statement. A
    // reading stopped early outside a transaction of the caller's may have
    // the server stop too (finish()).
    m_ownStatement = pq::api().PQtransactionStatus(conn) == PQTRANS_IDLE;
    if (!pq::api().PQsendQueryParams(conn, text.constData(), values.count(), nullptr, values.values(), values.lengths(),
                                     values.formats(), 0)) {
        m_error = {QStringLiteral("08006"), QString::fromUtf8(pq::api().PQerrorMessage(conn)).trimmed()};
        m_connection.setLastError(m_error);
        return false;
    }
    m_active = true;
    pq::api().PQsetSingleRowMode(conn);
    // The first result tells the fields; a row that came with it is kept.
    PGresult *r = pq::api().PQgetResult(conn);
    const ExecStatusType st = r ? pq::api().PQresultStatus(r) : PGRES_FATAL_ERROR;
    if (st != PGRES_SINGLE_TUPLE && st != PGRES_TUPLES_OK && st != PGRES_COMMAND_OK) {
        setServerError(r);
        if (r)
            pq::api().PQclear(r);
        drain();
        return false;
    }
    readFields(r);
    if (st == PGRES_SINGLE_TUPLE) {
        m_result = r;
        m_pendingFirst = true;
    } else {
        pq::api().PQclear(r);
        drain();
    }
    return true;
}

void RowReader::readFields(const void *result)
{
    const auto *r = static_cast<const PGresult *>(result);
    const int nf = pq::api().PQnfields(r);
    for (int f = 0; f < nf; ++f) {
        m_names << QString::fromUtf8(pq::api().PQfname(r, f));
        const Oid oid = pq::api().PQftype(r, f);
        m_types.push_back(serverValueType(oid));
        m_bytea.push_back(oid == 17);
        // numeric, real, double precision, money
        m_decimal.push_back(oid == 1700 || oid == 700 || oid == 701 || oid == 790);
    }
}

bool RowReader::next()
{
    m_row = 0;
    if (m_pendingFirst) {
        m_pendingFirst = false;
        ++m_rows;
        return true;
    }
    if (m_result) {
        pq::api().PQclear(static_cast<PGresult *>(m_result));
        m_result = nullptr;
    }
    if (!m_active)
        return false;
    auto *conn = static_cast<PGconn *>(m_conn);
    PGresult *r = pq::api().PQgetResult(conn);
    if (r && pq::api().PQresultStatus(r) == PGRES_SINGLE_TUPLE) {
        m_result = r;
        ++m_rows;
        return true;
    }
    if (r && pq::api().PQresultStatus(r) != PGRES_TUPLES_OK && pq::api().PQresultStatus(r) != PGRES_COMMAND_OK)
        setServerError(r);
    if (!r) {
        // The statement's closing result never came: a statement sent on the
        // link while it was busy took the rest of the rows. Not the end of
        // the rows but a failure, so a short result is never taken as whole.
        m_error = {QStringLiteral("08000"), QStringLiteral("读取记录时被其他操作打断，结果不完整，请重试。")};
        m_connection.setLastError(m_error);
        m_active = false;
        return false;
    }
    pq::api().PQclear(r);
    drain();
    return false;
}

void RowReader::finish()
{
    const bool early = m_active && (m_pendingFirst || m_result);
    m_pendingFirst = false;
    if (m_result) {
        pq::api().PQclear(static_cast<PGresult *>(m_result));
        m_result = nullptr;
    }
    // Rows still to come: outside the caller's transaction the server is
    // asked to stop (in it a cancel would end the caller's work too). The
    // rest is then read and thrown away, so the link is idle before the
    // next statement; a cancel that reaches an idle server is ignored.
    if (early && m_ownStatement) {
        auto *conn = static_cast<PGconn *>(m_conn);
        if (PGcancel *cancel = pq::api().PQgetCancel(conn)) {
            char why[256];
            pq::api().PQcancel(cancel, why, int(sizeof why));
            pq::api().PQfreeCancel(cancel);
        }
    }
    drain();
}

void RowReader::drain()
{
    if (!m_active)
        return;
    auto *conn = static_cast<PGconn *>(m_conn);
    while (PGresult *r = pq::api().PQgetResult(conn))
        pq::api().PQclear(r);
    m_active = false;
}

void RowReader::setServerError(const void *result)
{
    const auto *r = static_cast<const PGresult *>(result);
    QString code, text;
    if (r) {
        code = QString::fromLatin1(pq::api().PQresultErrorField(r, PG_DIAG_SQLSTATE));
        text = QString::fromUtf8(pq::api().PQresultErrorField(r, PG_DIAG_MESSAGE_PRIMARY));
    }
    if (text.isEmpty())
        text = QString::fromUtf8(pq::api().PQerrorMessage(static_cast<PGconn *>(m_conn))).trimmed();
    // The link ended under the reading: what came is no whole result.
    if (pq::api().PQstatus(static_cast<PGconn *>(m_conn)) == CONNECTION_BAD || IsLinkFailureText(code, text))
        m_error = {code.isEmpty() ? QStringLiteral("08006") : code,
                   QStringLiteral("读取记录时与数据库服务器的连接中断，结果不完整，未显示。请确认服务器已启动、网络畅通后重试。"),
                   text};
    else
        m_error = {code, text.isEmpty() ? QStringLiteral("查询失败") : ServerErrorText(code, text), text};
    m_connection.setLastError(m_error);
}

bool RowReader::isNull(int f) const
{
    return !m_result || pq::api().PQgetisnull(static_cast<const PGresult *>(m_result), m_row, f);
}

QByteArrayView RowReader::value(int f) const
{
    const auto *r = static_cast<const PGresult *>(m_result);
    if (!r || pq::api().PQgetisnull(r, m_row, f))
        return {};
    const char *v = pq::api().PQgetvalue(r, m_row, f);
    const int len = pq::api().PQgetlength(r, m_row, f);
    if (!m_bytea[size_t(f)])
        return QByteArrayView(v, len);
    size_t n = 0;
    unsigned char *raw = pq::api().PQunescapeBytea(reinterpret_cast<const unsigned char *>(v), &n);
    m_scratch = QByteArray(reinterpret_cast<const char *>(raw), qsizetype(n));
    pq::api().PQfreemem(raw);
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
