/*
 * Copies chosen PostgreSQL tables into one SQLite file and back. An export reads each table's
 * columns from the catalogue, creates a matching SQLite table and fills it in a temporary file
 * that takes the final name at the end. An import checks the file's version, reads all requested
 * tables once as a trial, then empties and refills them in one transaction, setting aside rows of
 * other tables that the deletes would take along. The trial and the real import share
 * fileTablePlan and readFileRows, so both apply the same rules. A progress callback is asked along
 * the way, and its false answer cancels.
 */
#include "client/admin/TableTransfer.h"

#include "db/SchemaUpdater.h"
#include "platform/db/SqlIdentifier.h"

#include <QAtomicInt>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringDecoder>

namespace vt::admin {

namespace {

// One SQLite file opened under a connection name of its own.
class TransferFile {
public:
    TransferFile(const QString &path, bool readOnly)
    {
        // Qt replaces a connection when its name is added again, so each object takes the next
        // number and two open files cannot disturb each other.
        static QAtomicInt counter;
        m_name = QStringLiteral("vt_transfer_%1").arg(counter.fetchAndAddRelaxed(1));
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
        db.setDatabaseName(path);
        if (readOnly)
            db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        // SQLite can open a file without looking at its content, so success here does not prove
        // that it is a database. Damage shows at the first read, which is why the readers below
        // check for errors themselves.
        m_open = db.open();
        // The file library's own text is English and says nothing the clerk can act on.
        if (!m_open)
            m_error = readOnly ? QStringLiteral("无法打开文件，请检查文件名称、文件夹和访问权限。")
                               : QStringLiteral("无法创建或打开文件，请检查文件名称、文件夹和访问权限。");
    }
    ~TransferFile()
    {
        {
            // The handle lives in its own block because Qt wants no copy of the connection left
            // when removeDatabase runs. For the same reason, queries on this connection must be
            // gone before the object is.
            QSqlDatabase db = QSqlDatabase::database(m_name, false);
            db.close();
        }
        QSqlDatabase::removeDatabase(m_name);
    }
    bool isOpen() const { return m_open; }
    const QString &error() const { return m_error; }
    const QString &name() const { return m_name; }

private:
    // Helpers receive this name and look the connection up by it, so it is of use only while the
    // object lives.
    QString m_name;
    QString m_error;
    bool m_open = false;
};

QString sqliteName(const QString &name)
{
    // Quotes inside the name are not doubled, so a name must not contain any. Column names from a
    // file are matched against the catalogue in fileTablePlan before readFileRows quotes them.
    return QLatin1Char('"') + name + QLatin1Char('"');
}

// The declared type of a copied column: numbers of exact kinds travel as
// text, so that no decimal is rounded on the way.
QString sqliteType(const QString &pgType, bool binary)
{
    if (binary)
        return QStringLiteral("BLOB");
    // The names compared are those format_type gives. SQLite turns the text form of a whole number
    // back into an integer in such a column, without loss.
    if (pgType == QLatin1String("smallint") || pgType == QLatin1String("integer") || pgType == QLatin1String("bigint"))
        return QStringLiteral("INTEGER");
    if (pgType == QLatin1String("real") || pgType == QLatin1String("double precision"))
        return QStringLiteral("REAL");
    // A prefix is tested because the length is part of the type name, as in "character
    // varying(50)".
    if (pgType.startsWith(QLatin1String("character")) || pgType == QLatin1String("text")
        || pgType == QLatin1String("citext"))
        return QStringLiteral("TEXT COLLATE NOCASE");
    // Numerics, dates, timestamps and booleans end here. A numeric(12,2) value of 10.50 stays
    // "10.50", where a REAL column would turn it into a binary fraction.
    return QStringLiteral("TEXT");
}

// A file the import cannot read says so in the clerk's words; SQLite's own
// text names no table and no remedy.
QString unreadableFileText()
{
    return QStringLiteral("无法读取文件中的该信息表，文件已损坏或不是导出的数据文件。");
}

// Why stored text cannot travel to the database: "" when it can.
QString badTextReason(const QByteArray &bytes)
{
    // PostgreSQL text cannot hold a zero byte although it is valid UTF-8, so the decoder below
    // would not catch it.
    if (bytes.contains('\0'))
        return QStringLiteral("含有空字符，数据库不能保存");
    // Stateless makes a character cut off at the end count as an error; otherwise the decoder
    // would wait for the rest in a next call.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // The decoder works only when its result is turned into a string, so this unused variable is
    // what makes hasError meaningful.
    const QString text = utf8(bytes);
    Q_UNUSED(text);
    if (utf8.hasError())
        return QStringLiteral("不是有效的 UTF-8 文本（文件可能已损坏或由其他程序写入）");
    return QString();
}

// The file's record of the structure version it was written from.
const QString kVersionTable = QStringLiteral("VT_TRANSFER_FILE");

} // namespace

const QList<TableGroup> &transferGroups()
{
    // The true at the end of the last group sets programsOwn: its tables must match the program's
    // structure version, which fileVersionRefusal enforces. The other groups are imported whatever
    // version the file has.
    static const QList<TableGroup> groups = {
        // A route area before its ports: replacing the areas removes the
        // ports stored under them.
        {QStringLiteral("客户资料信息表"),
         {QStringLiteral("D_KHZB"), QStringLiteral("D_DWLXR"), QStringLiteral("D_JSDWXX"), QStringLiteral("D_KHTDXX"),
          QStringLiteral("D_SQKH"), QStringLiteral("A_HQMC"), QStringLiteral("A_HQGK"), QStringLiteral("INF_CORELATION")}},
        {QStringLiteral("报价信息表"),
         {QStringLiteral("E_BJD"), QStringLiteral("E_BJHB"), QStringLiteral("E_BJLR"), QStringLiteral("E_BJMX"),
          QStringLiteral("E_BJXM"), QStringLiteral("E_DJ"), QStringLiteral("E_QTFY"), QStringLiteral("E_QTFYBJ"),
          QStringLiteral("E_SQJLR"), QStringLiteral("E_YJML")}},
        {QStringLiteral("业务操作信息表"),
         {QStringLiteral("A_CMZ"), QStringLiteral("A_FWXX"), QStringLiteral("A_FYXX2"), QStringLiteral("A_GZZB"),
          QStringLiteral("A_WTJH2"), QStringLiteral("A_KYGZHZTGXJL"), QStringLiteral("A_KYYWCZLC"),
          QStringLiteral("A_MAWB2HAWB"), QStringLiteral("A_QTXX"), QStringLiteral("A_REL_INVOICE"),
          QStringLiteral("A_TDFYXX"), QStringLiteral("BUS_GZHSM")}},
        {QStringLiteral("基础资料信息表"),
         // No lane-port table of its own: a lane's ports are the carriers'
         // (INF_SHIPCORPLANEPORT), which come from outside the system.
         {QStringLiteral("INF_HEADCAPTION"), QStringLiteral("INF_LANE"), QStringLiteral("INF_PORT"), QStringLiteral("INF_STANDARDCODE"), QStringLiteral("INF_STANDARDCODEDETAIL"),
          QStringLiteral("INF_COUNTRY"), QStringLiteral("INF_CURRENCYKIND"), QStringLiteral("INF_EXCHANGERATE")}},
        {QStringLiteral("基础配置表"),
         {QStringLiteral("INF_MODE"), QStringLiteral("INF_MODECMD"), QStringLiteral("INF_MODEHEAD"),
          QStringLiteral("SYS_GRIDMODE"), QStringLiteral("B_DYFL")},
         true},
    };
    return groups;
}

// Lists the table's columns in their stored order, leaving out dropped ones and generated ones,
// which an insert may not fill. An unknown table is no error: to_regclass yields NULL, no row
// matches, and the caller gets true with an empty list.
bool TableTransfer::pgColumns(const QString &table, QList<PgColumn> &columns, QString *error)
{
    columns.clear();
    const auto rs = m_db.query(
        QStringLiteral("SELECT a.attname, format_type(a.atttypid, a.atttypmod) AS typ, a.attidentity::text AS ident,"
                       " COALESCE(pg_get_serial_sequence(c.oid::regclass::text, a.attname), '') AS seq,"
                       " t.typcategory::text AS cat, t.typname"
                       " FROM pg_attribute a JOIN pg_class c ON c.oid = a.attrelid JOIN pg_type t ON t.oid = a.atttypid"
                       " WHERE c.oid = to_regclass(?) AND a.attnum > 0 AND NOT a.attisdropped AND a.attgenerated = ''"
                       " ORDER BY a.attnum"),
        {table.toLower()});
    if (!rs) {
        *error = m_db.lastError().message;
        return false;
    }
    for (int r = 0; r < rs->recordCount(); ++r) {
        PgColumn c;
        c.name = rs->at(r, QStringLiteral("attname")).toString();
        // These names are later put into statements without quotes, so anything but a plain
        // identifier stops the copy. A dot is refused too, as it would read as a qualified name.
        if (!db::isPlainIdentifier(c.name) || c.name.contains(QLatin1Char('.'))) {
            *error = QStringLiteral("列名无效：") + c.name;
            return false;
        }
        c.type = rs->at(r, QStringLiteral("typ")).toString();
        c.sequence = rs->at(r, QStringLiteral("seq")).toString();
        // The letter a marks GENERATED ALWAYS, where PostgreSQL accepts a given value only with
        // OVERRIDING SYSTEM VALUE.
        c.alwaysIdentity = rs->at(r, QStringLiteral("ident")).toString() == QLatin1String("a");
        c.isBoolean = rs->at(r, QStringLiteral("cat")).toString() == QLatin1String("B");
        c.isBinary = rs->at(r, QStringLiteral("typname")).toString() == QLatin1String("bytea");
        columns << c;
    }
    return true;
}

// A table that fails is noted and the next one is tried, so the finished file can hold some of the
// tables while failed names the rest. Only a cancel between tables discards the whole file.
TransferResult TableTransfer::exportTables(const QString &file, const QStringList &tables)
{
    TransferResult result;
    const QFileInfo target(file);
    QDir().mkpath(target.absolutePath());
    const QString part = target.absoluteFilePath() + QStringLiteral(".part");
    // A part file left by an earlier run would be opened and added to, and creating the version
    // table in it would fail.
    QFile::remove(part);
    {
        // The block ends before the file is renamed or removed, because the destructor has to
        // close it first; Windows does not rename an open database file.
        TransferFile out(part, false);
        if (!out.isOpen()) {
            result.failed << QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(file), out.error());
            return result;
        }
        if (QString why; !writeFileVersion(out.name(), &why)) {
            QFile::remove(part);
            result.failed << QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(file), why);
            return result;
        }
        for (int i = 0; i < tables.size(); ++i) {
            // A call with an index and a total announces the next table. Calls with -1 and 0
            // elsewhere carry no position and mainly give the chance to cancel.
            if (m_progress && !m_progress(tables[i], i, int(tables.size()))) {
                result.cancelled = true;
                break;
            }
            bool absent = false;
            QString error;
            if (!exportTable(out.name(), tables[i], &absent, &error))
                result.failed << tables[i] + QStringLiteral(": ") + error;
            else if (absent)
                result.absent << tables[i];
            else
                result.copied << tables[i];
        }
    }
    if (result.cancelled) {
        QFile::remove(part);
        return result;
    }
    // QFile::rename does not overwrite, so an existing target has to go first. This waits until
    // the new file is written and closed.
    QFile::remove(target.absoluteFilePath());
    if (!QFile::rename(part, target.absoluteFilePath())) {
        QFile::remove(part);
        result.failed << QStringLiteral("%1: 无法写入文件").arg(QDir::toNativeSeparators(file));
    }
    return result;
}

// Has three outcomes: false with an error, true with absent set when the database has no such
// table, and true after a copy. absent is never reset here, so the caller starts it at false.
bool TableTransfer::exportTable(const QString &sqliteConnection, const QString &table, bool *absent, QString *error)
{
    QList<PgColumn> cols;
    if (!pgColumns(table, cols, error))
        return false;
    if (cols.isEmpty()) {
        *absent = true;
        return true;
    }
    QSqlDatabase out = QSqlDatabase::database(sqliteConnection, false);
    QStringList defs, names, marks, selects;
    // The four lists run in step, so position i means the same column in each. An integer column
    // id gives the definition "id" INTEGER, the name "id", one mark and the expression id::text.
    for (const PgColumn &c : cols) {
        defs << sqliteName(c.name) + QLatin1Char(' ') + sqliteType(c.type, c.isBinary);
        names << sqliteName(c.name);
        marks << QStringLiteral("?");
        // Text forms keep every digit and every microsecond.
        selects << (c.isBinary ? c.name : c.name + QStringLiteral("::text"));
    }
    QSqlQuery w(out);
    // The file starts out new, so the drop matters when a table is listed twice: the second copy
    // then replaces the first.
    if (!w.exec(QStringLiteral("DROP TABLE IF EXISTS %1").arg(sqliteName(table)))
        || !w.exec(QStringLiteral("CREATE TABLE %1 (%2)").arg(sqliteName(table), defs.join(QStringLiteral(", "))))) {
        *error = w.lastError().text();
        return false;
    }
    QSqlQuery r(m_db.database());
    // The rows are walked once from first to last, so the driver need not keep them for going
    // back.
    r.setForwardOnly(true);
    if (!r.exec(QStringLiteral("SELECT %1 FROM %2").arg(selects.join(QStringLiteral(", ")), table))) {
        *error = r.lastError().databaseText().isEmpty() ? r.lastError().text() : r.lastError().databaseText();
        return false;
    }
    // Without a transaction around the loop SQLite would commit each insert on its own, which is
    // far slower, and a failure could not take back the rows already written.
    if (!out.transaction()) {
        *error = out.lastError().text();
        return false;
    }
    if (!w.prepare(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                       .arg(sqliteName(table), names.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))))) {
        *error = w.lastError().text();
        out.rollback();
        return false;
    }
    const int n = int(cols.size());
    int rows = 0;
    while (r.next()) {
        // Result and marks were built from the same column list, so column i of the row belongs to
        // mark i.
        for (int i = 0; i < n; ++i)
            w.bindValue(i, r.value(i));
        if (!w.exec()) {
            *error = w.lastError().text();
            out.rollback();
            return false;
        }
        // Asks at rows 2000, 4000 and so on, so that a large table can be stopped midway without a
        // call for each row.
        if (++rows % 2000 == 0 && m_progress && !m_progress(table, -1, 0)) {
            out.rollback();
            *error = QStringLiteral("操作已取消");
            return false;
        }
    }
    if (!out.commit()) {
        *error = out.lastError().text();
        return false;
    }
    return true;
}

TransferResult TableTransfer::importTables(const QString &file, const QStringList &tables)
{
    TransferResult result;
    // Tested before opening, so that a missing file gets its own message instead of the one for a
    // damaged file.
    if (!QFileInfo(file).isFile()) {
        result.failed << QStringLiteral("文件不存在：") + QDir::toNativeSeparators(file);
        return result;
    }
    TransferFile in(file, true);
    if (!in.isOpen()) {
        result.failed << QDir::toNativeSeparators(file) + QStringLiteral(": 无法打开文件，文件已损坏或不是导出的数据文件。");
        return result;
    }
    // Comes before any row is read: a file of the wrong version is refused without going through
    // its tables.
    if (const QString refused = fileVersionRefusal(in.name(), tables); !refused.isEmpty()) {
        result.failed << refused + QStringLiteral("\n文件未导入，数据库未作任何改动。");
        return result;
    }
    // Every table is read whole before any is replaced: a file damaged
    // anywhere changes nothing.
    for (int i = 0; i < tables.size(); ++i) {
        // The trial pass passes -1 because nothing is being replaced yet; the positions are
        // counted in the second loop.
        if (m_progress && !m_progress(tables[i], -1, 0)) {
            result.cancelled = true;
            return result;
        }
        QString error;
        if (!checkFileTable(in.name(), tables[i], &error)) {
            result.failed << tables[i] + QStringLiteral(": ") + error + QStringLiteral("\n文件未导入，数据库未作任何改动。");
            return result;
        }
    }
    // One transaction: a table that fails, a cancel or a row the file's
    // tables leave without its owner changes no table at all.
    const QString unchanged = QStringLiteral("\n文件未导入，数据库未作任何改动。");
    db::Transaction tx(m_db);
    QString error;
    std::optional<QList<KeptRows>> kept;
    // Has to run before the first delete, since the cascade would already have removed the rows to
    // be kept. An empty optional means failure, while an empty list means that no table depends on
    // the imported ones.
    if (tx.started())
        kept = keepCascaded(tables, &error);
    if (!tx.started() || !kept) {
        result.failed << (error.isEmpty() ? m_db.lastError().message : error) + unchanged;
        return result;
    }
    for (int i = 0; i < tables.size(); ++i) {
        if (m_progress && !m_progress(tables[i], i, int(tables.size()))) {
            result.cancelled = true;
            // Returning without a commit rolls back the tables already done, so they must not be
            // reported as copied.
            result.copied.clear();
            return result;
        }
        bool absent = false;
        if (!importTable(in.name(), tables[i], &absent, &error)) {
            result.failed << tables[i] + QStringLiteral(": ") + error + unchanged;
            result.copied.clear();
            return result;
        }
        if (absent)
            result.absent << tables[i];
        else
            result.copied << tables[i];
    }
    // Rows the file's tables leave without their owner are named here,
    // before the commit would refuse them.
    if (!putBackCascaded(*kept, &error) || !m_db.execute(QStringLiteral("SET CONSTRAINTS ALL IMMEDIATE"))
        || !tx.commit()) {
        // An empty error means that the rows were put back and the constraint check or the commit
        // failed, so the reason is taken from the connection. SET CONSTRAINTS brings deferred
        // foreign keys to their check at that point.
        result.failed << (error.isEmpty() ? QStringLiteral("文件中的资料与数据库中的其他资料不一致：") + m_db.lastError().message
                                          : error)
                             + unchanged;
        result.copied.clear();
        return result;
    }
    // What came in is planned by its own statistics, not the replaced rows'.
    if (!result.copied.isEmpty() && !schema::analyzeLoaded(m_db, result.copied, &error))
        result.failed << error;
    // A failure to gather statistics is added to failed while copied stays filled, because the
    // imported rows are committed by then.
    return result;
}

// Finds foreign keys with ON DELETE CASCADE that lead from a table outside the import to one
// inside it, grouped to one entry per dependent table. For each it also builds a condition on a
// row r: a key with a NULL part passes, otherwise the owner must exist. A column job_id pointing
// at jobs.id gives, in essence, "job_id is null or jobs has that id"; several keys are joined with
// AND.
std::optional<QList<TableTransfer::KeptRows>> TableTransfer::keepCascaded(const QStringList &tables, QString *error)
{
    // Tables the import does not replace whose rows go with a replaced
    // table's rows (a job's attachment counter): kept, and put back under
    // the rows that come back. Names and columns from the catalogue.
    const auto rs = m_db.query(QStringLiteral(
        "WITH imported AS (SELECT to_regclass(lower(t)) AS oid FROM unnest(?::text[]) t)"
        " SELECT c.conrelid::regclass::text AS dependent,"
        "  (SELECT string_agg(quote_ident(a.attname), ', ' ORDER BY a.attnum) FROM pg_attribute a"
        "    WHERE a.attrelid = c.conrelid AND a.attnum > 0 AND NOT a.attisdropped AND a.attgenerated = '') AS cols,"
        "  string_agg(format('(NOT ROW(%s) IS NOT NULL OR EXISTS (SELECT 1 FROM %s p WHERE %s))',"
        "    (SELECT string_agg('r.' || quote_ident(a.attname), ', ') FROM unnest(c.conkey) k JOIN pg_attribute a"
        "      ON a.attrelid = c.conrelid AND a.attnum = k),"
        "    c.confrelid::regclass,"
        "    (SELECT string_agg(format('p.%I = r.%I', pa.attname, ca.attname), ' AND ')"
        "       FROM unnest(c.conkey, c.confkey) k (ck, pk)"
        "       JOIN pg_attribute ca ON ca.attrelid = c.conrelid AND ca.attnum = k.ck"
        "       JOIN pg_attribute pa ON pa.attrelid = c.confrelid AND pa.attnum = k.pk)), ' AND ') AS owned"
        " FROM pg_constraint c"
        " WHERE c.contype = 'f' AND c.confdeltype = 'c' AND c.confrelid IN (SELECT oid FROM imported)"
        "   AND c.conrelid NOT IN (SELECT oid FROM imported WHERE oid IS NOT NULL)"
        " GROUP BY c.conrelid ORDER BY 1"),
        {QStringLiteral("{") + tables.join(QLatin1Char(',')) + QLatin1Char('}')});
    if (!rs) {
        *error = m_db.lastError().message;
        return std::nullopt;
    }
    QList<KeptRows> kept;
    for (int r = 0; r < rs->recordCount(); ++r) {
        // The fields are filled by position: table, column list, condition, and the rows, still
        // empty.
        KeptRows k{rs->at(r, 0).toString(), rs->at(r, 1).toString(), rs->at(r, 2).toString(), {}};
        // The whole table becomes one JSON text. An empty table gives "[]" through coalesce, so an
        // invalid value can only mean that the query failed.
        const QVariant rows = m_db.scalar(QStringLiteral("SELECT coalesce(json_agg(t), '[]')::text FROM %1 t").arg(k.table));
        if (!rows.isValid()) {
            *error = m_db.lastError().message;
            return std::nullopt;
        }
        k.rows = rows.toString();
        kept << k;
    }
    return kept;
}

// Runs after all tables are refilled, because the condition looks for owners among the new rows.
// If counters of jobs 7 and 8 were kept and the file brings only job 7, the counter of 7 returns
// and that of 8 is left out.
bool TableTransfer::putBackCascaded(const QList<KeptRows> &kept, QString *error)
{
    for (const KeptRows &k : kept) {
        // json_populate_recordset gives the JSON values the column types of the table itself.
        // OVERRIDING SYSTEM VALUE keeps stored identity numbers, and the conflict clause passes
        // over rows the deletes never removed, such as those with a NULL key.
        if (!m_db.execute(QStringLiteral("INSERT INTO %1 (%2) OVERRIDING SYSTEM VALUE SELECT %2 FROM ("
                                         "SELECT r.* FROM json_populate_recordset(NULL::%1, ?::json) r WHERE %3) x "
                                         "ON CONFLICT DO NOTHING")
                              .arg(k.table, k.columns, k.owned),
                          {k.rows})) {
            *error = m_db.lastError().message;
            return false;
        }
    }
    return true;
}

// Compares the table in the file with the one in the database and works out which column each file
// column fills. Both the trial and the import rely on the plan, so a mismatch is found before
// anything is deleted.
bool TableTransfer::fileTablePlan(const QString &sqliteConnection, const QString &table, FileTablePlan &plan,
                                  QString *error)
{
    plan = {};
    if (!pgColumns(table, plan.columns, error))
        return false;
    QSqlDatabase in = QSqlDatabase::database(sqliteConnection, false);
    QSqlQuery info(in);
    if (!info.exec(QStringLiteral("PRAGMA table_info(%1)").arg(sqliteName(table)))) {
        *error = unreadableFileText();
        return false;
    }
    while (info.next())
        plan.fileColumns << info.value(1).toString();
    // The loop ends in the same way after the last column and on a read error, so the error has to
    // be asked for separately.
    if (info.lastError().isValid()) {
        *error = unreadableFileText();
        return false;
    }
    // Missing on both sides counts as absent and is passed over. Missing on one side alone is an
    // error, here for the database and below for the file.
    if (plan.columns.isEmpty()) {
        if (plan.fileColumns.isEmpty()) {
            plan.absent = true;
            return true;
        }
        *error = QStringLiteral("数据库中没有该信息表");
        return false;
    }
    if (plan.fileColumns.isEmpty()) {
        *error = QStringLiteral("文件中没有该信息表");
        return false;
    }
    // Column names come from the file: each must be a column of the table.
    for (const QString &f : std::as_const(plan.fileColumns)) {
        // The match is an index into plan.columns. A file with NAME, ID read into a table with id,
        // name gives the targets 1, 0. Table columns the file lacks are not named in the insert
        // and take their defaults.
        int match = -1;
        for (int c = 0; c < int(plan.columns.size()); ++c) {
            if (plan.columns[c].name.compare(f, Qt::CaseInsensitive) == 0)
                match = c;
        }
        if (match < 0) {
            *error = QStringLiteral("文件中的列 %1 不是该表的列").arg(f);
            return false;
        }
        plan.targets << match;
        // One such column is enough, since the clause applies to the whole insert.
        plan.overriding = plan.overriding || plan.columns[match].alwaysIdentity;
    }
    return true;
}

// Hands the rows to take one at a time, with values in the order of the file's columns. When take
// returns false the reading stops, and take itself must have set the error.
bool TableTransfer::readFileRows(const QString &sqliteConnection, const QString &table, const FileTablePlan &plan,
                                 const std::function<bool(const QVariantList &)> &take, QString *error)
{
    QSqlDatabase in = QSqlDatabase::database(sqliteConnection, false);
    QStringList reads;
    for (const QString &f : plan.fileColumns)
        reads << sqliteName(f);
    // Text also comes as its stored bytes, so that a value that is not
    // UTF-8 is refused instead of arriving with replacement characters.
    for (const QString &f : plan.fileColumns)
        reads << QStringLiteral("CASE WHEN typeof(%1) = 'text' THEN CAST(%1 AS BLOB) END").arg(sqliteName(f));
    // Each row has twice as many fields as the file has columns: with three columns, value i is
    // field i and its raw bytes are field i + 3.
    QSqlQuery r(in);
    r.setForwardOnly(true);
    if (!r.exec(QStringLiteral("SELECT %1 FROM %2").arg(reads.join(QStringLiteral(", ")), sqliteName(table)))) {
        *error = unreadableFileText();
        return false;
    }
    const int n = int(plan.targets.size());
    QVariantList values;
    int row = 0;
    while (r.next()) {
        ++row;
        values.clear();
        for (int i = 0; i < n; ++i) {
            const PgColumn &target = plan.columns[plan.targets[i]];
            const QVariant v = r.value(i);
            // The second half is NULL for anything not stored as text, so numbers and NULLs skip
            // the check. Binary columns skip it because any bytes are valid there.
            if (!target.isBinary && !r.isNull(n + i)) {
                const QString wrong = badTextReason(r.value(n + i).toByteArray());
                if (!wrong.isEmpty()) {
                    *error = QStringLiteral("文件中第 %1 行的 %2 列%3，该表未导入。").arg(row).arg(plan.fileColumns[i], wrong);
                    return false;
                }
            }
            // A NULL keeps the type its column is bound with, bytes or text. Other values for
            // non-binary columns go as text, numbers included, and the server converts them to the
            // column's type.
            if (v.isNull())
                values << QVariant(target.isBinary ? QMetaType::fromType<QByteArray>() : QMetaType::fromType<QString>());
            else if (target.isBinary)
                values << v.toByteArray();
            else
                values << v.toString();
        }
        // The list is reused for the next row, so take has to copy what it wants to keep.
        if (!take(values))
            return false;
    }
    // A damaged page ends the rows as the last row would: only the
    // reader's error tells them apart.
    if (r.lastError().isValid()) {
        *error = QStringLiteral("无法读取文件中该信息表第 %1 行之后的内容，文件已损坏或不是导出的数据文件。").arg(row);
        return false;
    }
    return true;
}

bool TableTransfer::writeFileVersion(const QString &sqliteConnection, QString *error)
{
    // The version is that of the connected database; a negative number means it could not be read.
    const int version = schema::currentVersion(m_db, schema::Stream::Schema);
    if (version < 0) {
        *error = QStringLiteral("无法读取数据库结构版本：") + m_db.lastError().message;
        return false;
    }
    QSqlQuery w(QSqlDatabase::database(sqliteConnection, false));
    // The order matters: SQLite cannot prepare an insert into a table that does not exist yet. The
    // plain CREATE relies on the part file being new.
    if (!w.exec(QStringLiteral("CREATE TABLE %1 (structure_version INTEGER NOT NULL)").arg(sqliteName(kVersionTable)))
        || !w.prepare(QStringLiteral("INSERT INTO %1 (structure_version) VALUES (?)").arg(sqliteName(kVersionTable)))) {
        *error = w.lastError().text();
        return false;
    }
    w.addBindValue(version);
    if (!w.exec()) {
        *error = w.lastError().text();
        return false;
    }
    return true;
}

// Returns an empty text when the file may be imported, otherwise the reason. With the database at
// 12, a file at 12 passes, one at 14 asks for the database to be upgraded first, and one at 11 or
// without a record has to be exported again.
QString TableTransfer::fileVersionRefusal(const QString &sqliteConnection, const QStringList &tables)
{
    QStringList own;
    for (const TableGroup &g : transferGroups()) {
        if (!g.programsOwn)
            continue;
        for (const QString &t : tables)
            if (g.tables.contains(t, Qt::CaseInsensitive))
                own << t;
    }
    // None of the requested tables is tied to a version, so the file's record is not even looked
    // at.
    if (own.isEmpty())
        return {};
    const int program = schema::currentVersion(m_db, schema::Stream::Schema);
    if (program < 0)
        return QStringLiteral("无法读取数据库结构版本：") + m_db.lastError().message;
    // A file without the record comes from a program older than the record.
    std::optional<int> file;
    QSqlQuery r(QSqlDatabase::database(sqliteConnection, false));
    bool recorded = false;
    // Looks in the catalogue first, because selecting from a missing table would be an error and
    // could not be told from a damaged file.
    if (r.prepare(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = ? COLLATE NOCASE"))) {
        r.addBindValue(kVersionTable);
        recorded = r.exec() && r.next() && r.value(0).toInt() > 0;
    }
    // recorded is also false when the query failed, so the error must be ruled out before false is
    // taken to mean an older file.
    if (r.lastError().isValid())
        return unreadableFileText();
    if (recorded) {
        // The smallest and largest value are both NULL for an empty table and differ when rows
        // disagree. Either way the record gives no single version and the file counts as
        // unreadable.
        if (!r.exec(QStringLiteral("SELECT min(structure_version), max(structure_version) FROM %1").arg(sqliteName(kVersionTable)))
            || !r.next() || r.isNull(0) || r.value(0).toInt() != r.value(1).toInt())
            return unreadableFileText();
        file = r.value(0).toInt();
    }
    // An optional without a value never equals a number, so a file without a record goes on to the
    // refusals.
    if (file == program)
        return {};
    const QString which = QStringLiteral("其中的%1（模块、命令、打印类别等，随程序升级）与本帐套的版本不符，不能导入。")
                              .arg(own.join(QStringLiteral("、")));
    if (file && *file > program)
        return QStringLiteral("文件由较新版本的程序导出（数据库结构版本 %1，本帐套为 %2），").arg(*file).arg(program) + which
               + QStringLiteral("请先将本帐套升级到该版本。");
    return (file ? QStringLiteral("文件由较早版本的程序导出（数据库结构版本 %1，本帐套为 %2），").arg(*file).arg(program)
                 : QStringLiteral("文件由较早版本的程序导出（文件中没有数据库结构版本），"))
           + which + QStringLiteral("请先用本程序升级导出文件的帐套，再重新导出。");
}

// Goes through the table exactly as the import will but drops the rows, so wrong columns, bad text
// and damaged pages come to light while the database is still untouched.
bool TableTransfer::checkFileTable(const QString &sqliteConnection, const QString &table, QString *error)
{
    FileTablePlan plan;
    if (!fileTablePlan(sqliteConnection, table, plan, error))
        return false;
    if (plan.absent)
        return true;
    int rows = 0;
    return readFileRows(sqliteConnection, table, plan, [&](const QVariantList &) {
        if (++rows % 2000 == 0 && m_progress && !m_progress(table, -1, 0)) {
            *error = QStringLiteral("操作已取消");
            return false;
        }
        return true;
    }, error);
}

// Empties the table and fills it from the file. absent is set only when neither side has the
// table, and like exportTable this leaves it alone otherwise.
bool TableTransfer::importTable(const QString &sqliteConnection, const QString &table, bool *absent, QString *error)
{
    FileTablePlan plan;
    if (!fileTablePlan(sqliteConnection, table, plan, error))
        return false;
    if (plan.absent) {
        *absent = true;
        return true;
    }
    // The names follow the targets, which is the order in which readFileRows delivers the values.
    QStringList names;
    for (int t : std::as_const(plan.targets))
        names << plan.columns[t].name;

    db::Transaction tx(m_db);
    // A DELETE lets the cascades run; the dependent rows it takes are the ones keepCascaded has
    // set aside.
    if (!tx.started() || !m_db.execute(QStringLiteral("DELETE FROM %1").arg(table))) {
        *error = m_db.lastError().message;
        return false;
    }
    const int n = int(plan.targets.size());
    // Limits a statement to about 4000 bound values, well below PostgreSQL's 65535: 12 columns
    // give 333 rows, or 3996 values. A plan that is not absent has at least one column, so n is
    // not zero, and qMax keeps at least one row for a very wide table.
    const int perBatch = qMax(1, 4000 / n);
    const QString head = QStringLiteral("INSERT INTO %1 (%2)%3 VALUES ")
                             .arg(table, names.join(QStringLiteral(", ")),
                                  plan.overriding ? QStringLiteral(" OVERRIDING SYSTEM VALUE") : QString());
    // For three columns this is "(?, ?, ?)", repeated once for each row in flush.
    const QString rowMarks = QLatin1Char('(') + QStringList(n, QStringLiteral("?")).join(QStringLiteral(", ")) + QLatin1Char(')');
    QVariantList values;
    int inBatch = 0;
    // Sends the collected rows as one insert and starts the next batch empty. With nothing
    // collected it succeeds without a statement, which covers an empty table and a row count that
    // is an exact multiple of the batch.
    auto flush = [&]() -> bool {
        if (inBatch == 0)
            return true;
        QStringList rows(inBatch, rowMarks);
        const bool ok = m_db.execute(head + rows.join(QStringLiteral(", ")), values);
        values.clear();
        inBatch = 0;
        if (!ok)
            *error = m_db.lastError().message;
        return ok;
    };
    // Any failure from here leaves the table as it was: the transaction
    // rolls back when it goes out of scope uncommitted.
    const bool read = readFileRows(sqliteConnection, table, plan, [&](const QVariantList &row) {
        // Appends the row's values one by one to the flat list, matching the marks of the rows
        // laid end to end.
        values << row;
        if (++inBatch < perBatch)
            return true;
        if (!flush())
            return false;
        if (m_progress && !m_progress(table, -1, 0)) {
            *error = QStringLiteral("操作已取消");
            return false;
        }
        return true;
    }, error);
    // The last batch is usually not full and is still waiting here. It is sent only if the reading
    // reached its end.
    if (!read || !flush())
        return false;
    // Counters go on after the highest key the file brought.
    for (const PgColumn &c : std::as_const(plan.columns)) {
        if (c.sequence.isEmpty())
            continue;
        // With false as the last argument the next number drawn is the very one set: after a
        // highest key of 41 the counter gives 42, and for an empty table it gives 1.
        if (!m_db.execute(QStringLiteral("SELECT setval(?::regclass, COALESCE((SELECT max(%1) FROM %2), 0) + 1, false)")
                              .arg(c.name, table),
                          {c.sequence})) {
            *error = m_db.lastError().message;
            return false;
        }
    }
    if (!tx.commit()) {
        *error = m_db.lastError().message;
        return false;
    }
    return true;
}

} // namespace vt::admin
