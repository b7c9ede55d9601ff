#include "db/SchemaUpdater.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QMap>
#include <QRegularExpression>

#include "platform/db/RaisedNotices.h"
#include "platform/db/SqlIdentifier.h"

namespace vt::schema {
namespace {

QString streamName(Stream s)
{
    return s == Stream::Schema ? QStringLiteral("schema") : QStringLiteral("demo");
}

QString resourceFolder(Stream s)
{
    return QStringLiteral(":/db/") + streamName(s);
}

// File number -> paths, from names like "0003_finance.sql".
QMap<int, QStringList> numberedFiles(const QString &folder)
{
    QMap<int, QStringList> out;
    const QStringList names = QDir(folder).entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name);
    for (const QString &name : names) {
        bool ok = false;
        const int n = name.section(QLatin1Char('_'), 0, 0).toInt(&ok);
        if (ok && n > 0)
            out[n] << folder + QLatin1Char('/') + name;
    }
    return out;
}

QMap<int, QString> files(const QString &folder)
{
    QMap<int, QString> out;
    const auto all = numberedFiles(folder);
    for (auto it = all.begin(); it != all.end(); ++it)
        out.insert(it.key(), it.value().constFirst());
    return out;
}

// Serialises updaters of one database across workstations.
constexpr qint64 kUpdateLock = 0x76616e746f7272; // arbitrary, fixed
// Serialises the grants of setups and restores running at once.
constexpr qint64 kGrantLock = 0x76746772616e74; // arbitrary, fixed

bool ensureVersionTable(db::Connection &c)
{
    return c.execute(QStringLiteral(
        "CREATE TABLE IF NOT EXISTS vt_schema_version ("
        " stream text NOT NULL, version integer NOT NULL, file text NOT NULL,"
        " applied_at timestamp NOT NULL DEFAULT localtimestamp, PRIMARY KEY (stream, version))"));
}

// Grants and revokes of "all functions" also reach the functions of the
// citext extension, which the server's superuser owns: for an owner that is
// no superuser each changes nothing and says so in a warning, dozens of lines
// the setup's administrator would have to read. Those warnings are held back
// while the grants run; what matters is checked after them.
class QuietGrants {
public:
    explicit QuietGrants(db::Connection &c) : m_c(c)
    {
        m_level = c.scalar(QStringLiteral("SELECT current_setting('client_min_messages')")).toString();
        c.execute(QStringLiteral("SET client_min_messages = error"));
    }
    ~QuietGrants()
    {
        if (!m_level.isEmpty())
            m_c.execute(QStringLiteral("SELECT set_config('client_min_messages', ?, false)"), {m_level});
    }

private:
    db::Connection &m_c;
    QString m_level;
};

// Early files said a few things in English; the administrator reads them
// in Chinese. What later files raise is already in his words.
QString administratorWords(const QString &notice)
{
    static const struct {
        const char *pattern;
        const char *words;
    } kWords[] = {
        {R"(^(\w+) keeps rows without their job$)", "表 %1 中有些行所属的业务已不存在，这些行已保留：请核对。"},
        {R"(^(\w+) keeps ports without their area$)", "表 %1 中有些港口所属的区域已不存在，这些港口已保留：请核对。"},
        {R"(^(\w+) keeps scans without their document$)", "表 %1 中有些扫描件所属的单证已不存在，这些扫描件已保留：请核对。"},
    };
    for (const auto &w : kWords) {
        const QRegularExpressionMatch m = QRegularExpression(QString::fromUtf8(w.pattern)).match(notice);
        if (m.hasMatch())
            return QString::fromUtf8(w.words).arg(m.captured(1));
    }
    return notice;
}

} // namespace

QString duplicateFileNumbers(const QString &folder)
{
    const auto all = numberedFiles(folder);
    for (auto it = all.begin(); it != all.end(); ++it) {
        if (it.value().size() > 1)
            return QStringLiteral("%1 与 %2 使用同一编号 %3，无法确定执行顺序")
                .arg(QFileInfo(it.value().at(0)).fileName(), QFileInfo(it.value().at(1)).fileName())
                .arg(it.key());
    }
    return {};
}

QString newerDatabaseText(int database, int program)
{
    return QStringLiteral("数据库结构版本（%1）比本程序所知的版本（%2）新，请安装新版本的程序后再使用此帐套。")
        .arg(database)
        .arg(program);
}

QString needsAdministratorText(int database, int program)
{
    return QStringLiteral("数据库结构版本（%1）低于本程序所需的版本（%2），当前登录无权升级数据库结构。"
                          "请由管理员运行安装程序 vantorra-setup 升级此帐套。")
        .arg(database)
        .arg(program);
}

int latestVersion(Stream stream)
{
    const auto f = files(resourceFolder(stream));
    return f.isEmpty() ? 0 : f.lastKey();
}

VersionCheck checkVersion(db::Connection &c, Stream stream)
{
    VersionCheck v;
    v.program = latestVersion(stream);
    v.database = currentVersion(c, stream);
    if (v.database < 0) {
        v.error = c.lastError().message;
        return v;
    }
    v.state = v.database == v.program ? VersionState::Current
              : v.database < v.program ? VersionState::Behind
                                       : VersionState::Ahead;
    return v;
}

int currentVersion(db::Connection &c, Stream stream)
{
    const QVariant exists = c.scalar(QStringLiteral("SELECT to_regclass('vt_schema_version') IS NOT NULL"));
    if (!exists.isValid())
        return -1;
    if (!exists.toBool())
        return 0;
    const QVariant v = c.scalar(QStringLiteral("SELECT coalesce(max(version), 0) FROM vt_schema_version WHERE stream = ?"),
                                {streamName(stream)});
    return v.isValid() ? v.toInt() : -1;
}

UpdateResult update(db::Connection &c, Stream stream)
{
    return updateFrom(c, stream, resourceFolder(stream));
}

UpdateResult updateFrom(db::Connection &c, Stream stream, const QString &folder)
{
    UpdateResult r;
    const auto all = files(folder);
    r.error = duplicateFileNumbers(folder);
    if (!r.error.isEmpty())
        return r;
    const int program = all.isEmpty() ? 0 : all.lastKey();
    // A database already up to date needs nothing that only its owner may
    // do: a working login signs in without any structure change.
    const int before = currentVersion(c, stream);
    if (before > program) {
        r.fromVersion = r.toVersion = before;
        r.error = newerDatabaseText(before, program);
        return r;
    }
    if (before == program && before > 0) {
        r.fromVersion = r.toVersion = before;
        r.ok = true;
        return r;
    }
    if (!c.execute(QStringLiteral("SELECT pg_advisory_lock(?)"), {kUpdateLock})) {
        r.error = c.lastError().message;
        return r;
    }
    const auto unlock = qScopeGuard([&c] { c.execute(QStringLiteral("SELECT pg_advisory_unlock(?)"), {kUpdateLock}); });
    if (!ensureVersionTable(c)) {
        r.error = c.lastError().message;
        r.permissionDenied = c.lastError().code == QLatin1String("42501");
        return r;
    }
    r.fromVersion = r.toVersion = currentVersion(c, stream);
    if (r.fromVersion < 0) {
        r.error = c.lastError().message;
        return r;
    }
    // Another updater may have gone further while this one waited.
    if (r.fromVersion > program) {
        r.error = newerDatabaseText(r.fromVersion, program);
        return r;
    }
    db::RaisedNotices raised(c);
    for (auto it = all.upperBound(r.fromVersion); it != all.end(); ++it) {
        QFile f(it.value());
        if (!f.open(QIODevice::ReadOnly)) {
            r.error = QStringLiteral("无法读取 %1").arg(it.value());
            return r;
        }
        const QString sql = QString::fromUtf8(f.readAll());
        const QString fileName = QFileInfo(it.value()).fileName();
        db::Transaction tx(c);
        if (!tx.started() || !c.executeScript(sql)
            || !c.execute(QStringLiteral("INSERT INTO vt_schema_version (stream, version, file) VALUES (?, ?, ?)"),
                          {streamName(stream), it.key(), fileName})
            || !tx.commit()) {
            r.error = fileName + QStringLiteral(": ") + c.lastError().message;
            r.permissionDenied = c.lastError().code == QLatin1String("42501");
            return r;
        }
        for (const QString &n : raised.take())
            r.notices << administratorWords(n);
        r.toVersion = it.key();
    }
    // The files loaded rows (the demo set, seed rows, rows moved between
    // tables): the planner sees them from the first statement on.
    if (r.toVersion > r.fromVersion && !analyzeLoaded(c, {}, &r.error))
        return r;
    r.ok = true;
    return r;
}

bool analyzeLoaded(db::Connection &c, const QStringList &tables, QString *why)
{
    for (const QString &t : tables)
        if (!db::isPlainIdentifier(t)) {
            *why = QStringLiteral("无效的表名：%1").arg(t);
            return false;
        }
    if (tables.isEmpty()) {
        // The server's shared catalogues are a superuser's to analyze: the
        // owner's ANALYZE skips them with a warning each, which would bury
        // what the setup says to an administrator.
        db::Transaction tx(c);
        if (tx.started() && c.execute(QStringLiteral("SET LOCAL client_min_messages = error"))
            && c.execute(QStringLiteral("ANALYZE")) && tx.commit())
            return true;
        *why = c.lastError().message;
        return false;
    }
    if (c.execute(QStringLiteral("ANALYZE ") + tables.join(QStringLiteral(", "))))
        return true;
    *why = c.lastError().message;
    return false;
}

QString workingRoleRefusal(db::Connection &c, const QString &role, const QString &database)
{
    if (!db::isPlainIdentifier(role) || role.contains(QLatin1Char('.')))
        return QStringLiteral("无效的登录名：%1").arg(role);
    const auto elsewhere = c.query(
        QStringLiteral("SELECT d.datname FROM pg_database d CROSS JOIN LATERAL aclexplode(d.datacl) a "
                       "JOIN pg_roles r ON r.oid = a.grantee "
                       "WHERE r.rolname = ? AND a.privilege_type = 'CONNECT' AND d.datname <> ? "
                       "ORDER BY 1 LIMIT 1"),
        {role, database});
    if (!elsewhere)
        return c.lastError().message;
    if (!elsewhere->eof())
        return QStringLiteral("登录名 %1 已是数据库 %2 的工作登录名；每个帐套须有自己的工作登录名。")
            .arg(role, elsewhere->text(QStringLiteral("datname")));
    return {};
}

bool grantWorkingRole(db::Connection &c, const QString &role, const QString &password, QString *error)
{
    const QuietGrants quiet(c);
    auto fail = [&](const QString &why) {
        if (error)
            *error = why;
        return false;
    };
    const QVariant database = c.scalar(QStringLiteral("SELECT current_database()"));
    if (!database.isValid())
        return fail(c.lastError().message);
    if (const QString refused = workingRoleRefusal(c, role, database.toString()); !refused.isEmpty())
        return fail(refused);
    // Names and the password are quoted by the server (format %I / %L),
    // never spliced in here.
    auto run = [&](const QString &pattern, const QVariantList &values) {
        const QVariant sql = c.scalar(QStringLiteral("SELECT format(") + pattern + QLatin1Char(')'), values);
        return sql.isValid() && c.execute(sql.toString());
    };
    const QVariant exists = c.scalar(QStringLiteral("SELECT count(*) FROM pg_roles WHERE rolname = ?"), {role});
    if (!exists.isValid())
        return fail(c.lastError().message);
    if (exists.toInt() == 0) {
        if (!run(QStringLiteral("'CREATE ROLE %I LOGIN PASSWORD %L', CAST(? AS text), CAST(? AS text)"),
                 {role, password.isEmpty() ? QVariant() : QVariant(password)})
            && c.lastError().code != QLatin1String("42710")) // made by a setup running beside this one
            return fail(c.lastError().message);
    } else if (!password.isEmpty()
               && !run(QStringLiteral("'ALTER ROLE %I LOGIN PASSWORD %L', CAST(? AS text), CAST(? AS text)"), {role, password})) {
        return fail(c.lastError().message);
    }
    if (!secureAccountSet(c, {role}, error))
        return false;
    // No maintenance database of the server for the working login: the
    // right every login has there (PUBLIC's) goes to the setup's login only.
    // Other databases are left to their owners; an account set's own
    // database admits only the logins granted above.
    auto reachable = c.query(
        QStringLiteral("SELECT datname FROM pg_database WHERE datallowconn AND datname <> current_database() "
                       "AND datname IN ('postgres', 'template1') AND has_database_privilege(?, oid, 'CONNECT') "
                       "ORDER BY 1"),
        {role});
    if (!reachable)
        return fail(c.lastError().message);
    for (; !reachable->eof(); reachable->moveNext()) {
        const QString other = reachable->text(QStringLiteral("datname"));
        const bool ran = run(QStringLiteral("'GRANT CONNECT ON DATABASE %I TO CURRENT_USER', CAST(? AS text)"), {other})
                         && run(QStringLiteral("'REVOKE CONNECT ON DATABASE %I FROM PUBLIC', CAST(? AS text)"), {other});
        const QString serverText = ran ? QString() : c.lastError().message;
        // Checked whether or not the statements ran: an owner that does not
        // own the maintenance database gets only a warning from the server,
        // and a setup beside this one may have done it meanwhile.
        const QVariant still = c.scalar(
            QStringLiteral("SELECT has_database_privilege(?, d.oid, 'CONNECT') FROM pg_database d WHERE datname = ?"),
            {role, other});
        if (!still.isValid() || still.toBool())
            return fail(QStringLiteral("无法收回数据库 %1 对所有登录名（PUBLIC）的连接权限，工作登录名 %2 仍可连接它。"
                                       "请由数据库超级用户执行一次：REVOKE CONNECT ON DATABASE postgres, template1 FROM PUBLIC; "
                                       "GRANT CONNECT ON DATABASE postgres TO %3;（见安装说明）%4")
                            .arg(other, role, c.params().login, serverText));
    }
    return true;
}

bool secureAccountSet(db::Connection &c, const QStringList &workingRoles, QString *error,
                      const QStringList &keepConnecting)
{
    const QuietGrants quiet(c);
    auto fail = [&](const QString &why) {
        if (error)
            *error = why;
        return false;
    };
    // Names are quoted by the server (format %I), never spliced in here.
    auto run = [&](const QString &pattern, const QVariantList &values) {
        const QVariant sql = c.scalar(QStringLiteral("SELECT format(") + pattern + QLatin1Char(')'), values);
        return sql.isValid() && c.execute(sql.toString());
    };
    for (const QString &role : workingRoles + keepConnecting)
        if (!db::isPlainIdentifier(role) || role.contains(QLatin1Char('.')))
            return fail(QStringLiteral("无效的登录名：%1").arg(role));
    // Setups running at once take turns: two grants on one database at the
    // same moment collide in the server's catalogue.
    if (!c.execute(QStringLiteral("SELECT pg_advisory_lock(?)"), {kGrantLock}))
        return fail(c.lastError().message);
    const auto unlock = qScopeGuard([&c] { c.execute(QStringLiteral("SELECT pg_advisory_unlock(?)"), {kGrantLock}); });
    // Only the logins granted here may connect, and none but the owner may
    // make temporary tables: one would hide a table of the same name from
    // the triggers that read it.
    if (!run(QStringLiteral("'REVOKE CONNECT, TEMPORARY ON DATABASE %I FROM PUBLIC', current_database()"), {}))
        return fail(c.lastError().message);
    auto temporary = c.query(QStringLiteral(
        "SELECT r.rolname FROM pg_database d CROSS JOIN LATERAL aclexplode(d.datacl) a JOIN pg_roles r ON r.oid = a.grantee "
        "WHERE d.datname = current_database() AND a.privilege_type = 'TEMPORARY' AND a.grantee <> d.datdba "
        "AND r.rolname <> current_user AND NOT r.rolsuper ORDER BY 1"));
    if (!temporary)
        return fail(c.lastError().message);
    for (; !temporary->eof(); temporary->moveNext())
        if (!run(QStringLiteral("'REVOKE TEMPORARY ON DATABASE %I FROM %I', current_database(), CAST(? AS text)"),
                 {temporary->text(QStringLiteral("rolname"))}))
            return fail(c.lastError().message);
    for (const QString &role : keepConnecting)
        if (!run(QStringLiteral("'GRANT CONNECT ON DATABASE %I TO %I', current_database(), CAST(? AS text)"), {role}))
            return fail(c.lastError().message);
    const QStringList grants = {
        QStringLiteral("'GRANT CONNECT ON DATABASE %I TO %I', current_database(), CAST(? AS text)"),
        QStringLiteral("'GRANT USAGE ON SCHEMA public TO %I', CAST(? AS text)"),
        QStringLiteral("'GRANT SELECT, INSERT, UPDATE, DELETE ON ALL TABLES IN SCHEMA public TO %I', CAST(? AS text)"),
        QStringLiteral("'GRANT USAGE, SELECT, UPDATE ON ALL SEQUENCES IN SCHEMA public TO %I', CAST(? AS text)"),
        QStringLiteral("'GRANT EXECUTE ON ALL FUNCTIONS IN SCHEMA public TO %I', CAST(? AS text)"),
        QStringLiteral("'ALTER DEFAULT PRIVILEGES IN SCHEMA public GRANT SELECT, INSERT, UPDATE, DELETE ON TABLES TO %I', "
                       "CAST(? AS text)"),
        QStringLiteral("'ALTER DEFAULT PRIVILEGES IN SCHEMA public GRANT USAGE, SELECT, UPDATE ON SEQUENCES TO %I', "
                       "CAST(? AS text)"),
        QStringLiteral("'ALTER DEFAULT PRIVILEGES IN SCHEMA public GRANT EXECUTE ON FUNCTIONS TO %I', CAST(? AS text)"),
    };
    const QVariant limited = c.scalar(QStringLiteral("SELECT to_regprocedure('vt_limit_working_login(text)') IS NOT NULL"));
    const QVariant versioned = c.scalar(QStringLiteral("SELECT to_regclass('vt_schema_version') IS NOT NULL"));
    if (!limited.isValid() || !versioned.isValid())
        return fail(c.lastError().message);
    for (const QString &role : workingRoles) {
        for (const QString &g : grants)
            if (!run(g, {role}))
                return fail(c.lastError().message);
        // The password column and the periods' state are written through
        // the schema's functions only.
        if (limited.toBool() && !c.execute(QStringLiteral("SELECT vt_limit_working_login(?)"), {role}))
            return fail(c.lastError().message);
        // The version record is the setup's alone: read, never written.
        if (versioned.toBool()
            && !run(QStringLiteral("'REVOKE INSERT, UPDATE, DELETE, TRUNCATE ON vt_schema_version FROM %I', CAST(? AS text)"),
                    {role}))
            return fail(c.lastError().message);
    }
    return true;
}

namespace {

// The first column of every row, as text; nullopt with the reason when the
// server could not say.
std::optional<QStringList> firstColumn(db::Connection &c, const QString &sql, const QVariantList &params, QString *error)
{
    auto rs = c.query(sql, params);
    if (!rs) {
        if (error)
            *error = c.lastError().message;
        return std::nullopt;
    }
    QStringList out;
    for (; !rs->eof(); rs->moveNext())
        out << rs->value(0).toString();
    return out;
}

} // namespace

std::optional<QList<OtherSession>> otherSessions(db::Connection &c, QString *error)
{
    // Background workers have no login and are no desk; nor is another
    // setup, whose update waits on the update lock this one takes.
    const auto rs = c.query(QStringLiteral(
        "SELECT coalesce(a.usename::text, ''), coalesce(host(a.client_addr), ''), coalesce(a.application_name, ''), "
        "coalesce(to_char(a.backend_start, 'YYYY-MM-DD HH24:MI:SS'), '') FROM pg_stat_activity a "
        "WHERE a.datname = current_database() AND a.pid <> pg_backend_pid() AND a.usesysid IS NOT NULL "
        "AND coalesce(a.backend_type, 'client backend') = 'client backend' AND a.application_name IS DISTINCT FROM ? "
        "ORDER BY a.backend_start NULLS LAST, a.pid"),
        {db::kSetupProgramName});
    if (!rs) {
        if (error)
            *error = c.lastError().message;
        return std::nullopt;
    }
    QList<OtherSession> out;
    for (int r = 0; r < rs->recordCount(); ++r)
        out.append({rs->at(r, 0).toString(), rs->at(r, 1).toString(), rs->at(r, 2).toString(), rs->at(r, 3).toString()});
    return out;
}

std::optional<QString> accountSetZone(db::Connection &c, QString *error)
{
    const QVariant exists = c.scalar(QStringLiteral("SELECT to_regclass('vt_account_set_session') IS NOT NULL"));
    const QVariant zone = exists.toBool() ? c.scalar(QStringLiteral("SELECT timezone FROM vt_account_set_session"))
                                          : QVariant(QString());
    if (!exists.isValid() || (!zone.isValid() && c.lastError().isError())) {
        if (error)
            *error = c.lastError().message;
        return std::nullopt;
    }
    return zone.toString();
}

bool setAccountSetZone(db::Connection &c, const QString &zone, QString *error)
{
    const QVariant refusal = c.scalar(QStringLiteral("SELECT vt_time_zone_refusal(?)"), {zone});
    QString why = !refusal.isValid() ? c.lastError().message : refusal.toString();
    if (why.isEmpty() && !c.execute(QStringLiteral("UPDATE vt_account_set_session SET timezone = ?"), {zone}))
        why = c.lastError().message;
    if (error)
        *error = why;
    return why.isEmpty();
}

QStringList connectingLogins(db::Connection &c, const QString &database, QString *error)
{
    return firstColumn(c,
                       QStringLiteral("SELECT DISTINCT r.rolname FROM pg_database d CROSS JOIN LATERAL aclexplode(d.datacl) a "
                                      "JOIN pg_roles r ON r.oid = a.grantee WHERE d.datname = ? AND a.privilege_type = 'CONNECT' "
                                      "AND a.grantee <> d.datdba AND NOT r.rolsuper ORDER BY 1"),
                       {database}, error)
        .value_or(QStringList());
}

QStringList tableLogins(db::Connection &c, QString *error)
{
    return firstColumn(c,
                       QStringLiteral("SELECT DISTINCT r.rolname FROM pg_class t JOIN pg_namespace n ON n.oid = t.relnamespace "
                                      "CROSS JOIN LATERAL aclexplode(t.relacl) a JOIN pg_roles r ON r.oid = a.grantee "
                                      "WHERE n.nspname = 'public' AND t.relkind IN ('r', 'p') AND a.grantee <> t.relowner "
                                      "AND r.rolcanlogin AND NOT r.rolsuper ORDER BY 1"),
                       {}, error)
        .value_or(QStringList());
}

namespace {

// The objects whose rights a copy of an account set carries over: the
// relations, their columns with rights of their own, the functions, the
// schemas (the account set's own, not the server's) and the database, each
// with its owner and its rights (the implicit ones made explicit), named as
// the server writes them.
const char *const kRightsObjects =
    "ours AS (SELECT oid FROM pg_namespace WHERE nspname <> 'information_schema' AND nspname !~ '^pg_'),"
    " here AS ("
    " SELECT CASE WHEN c.relkind = 'S' THEN 'SEQUENCE' ELSE 'TABLE' END AS k, c.oid::regclass::text AS o, NULL::text AS col,"
    "        c.relowner AS owner, coalesce(c.relacl, acldefault(CASE WHEN c.relkind = 'S' THEN 's' ELSE 'r' END::\"char\", c.relowner)) AS acl,"
    "        c.oid::regclass::text AS ident"
    "   FROM pg_class c WHERE c.relnamespace IN (SELECT oid FROM ours) AND c.relkind IN ('r', 'p', 'v', 'm', 'f', 'S')"
    " UNION ALL"
    " SELECT 'COLUMN', c.oid::regclass::text, a.attname::text, c.relowner, a.attacl, c.oid::regclass::text"
    "   FROM pg_attribute a JOIN pg_class c ON c.oid = a.attrelid"
    "  WHERE c.relnamespace IN (SELECT oid FROM ours) AND a.attacl IS NOT NULL AND a.attnum > 0 AND NOT a.attisdropped"
    " UNION ALL"
    " SELECT 'ROUTINE', p.oid::regprocedure::text, NULL, p.proowner, coalesce(p.proacl, acldefault('f', p.proowner)),"
    "        p.oid::regprocedure::text"
    "   FROM pg_proc p WHERE p.pronamespace IN (SELECT oid FROM ours)"
    " UNION ALL"
    " SELECT 'SCHEMA', quote_ident(n.nspname), NULL, n.nspowner, coalesce(n.nspacl, acldefault('n', n.nspowner)),"
    "        quote_ident(n.nspname)"
    "   FROM pg_namespace n WHERE n.oid IN (SELECT oid FROM ours)"
    " UNION ALL"
    " SELECT 'DATABASE', '', NULL, d.datdba, coalesce(d.datacl, acldefault('d', d.datdba)), quote_ident(d.datname)"
    "   FROM pg_database d WHERE d.datname = current_database())";

} // namespace

std::optional<QString> readGrants(db::Connection &c, QString *error)
{
    const QVariant v = c.scalar(
        QStringLiteral("WITH %1 "
                       "SELECT jsonb_build_object("
                       " 'objects', (SELECT coalesce(jsonb_agg(DISTINCT jsonb_build_object('k', k, 'o', o)), '[]') FROM here WHERE col IS NULL),"
                       " 'grants', (SELECT coalesce(jsonb_agg(x), '[]') FROM ("
                       "   SELECT h.k, h.o, h.col, CASE WHEN a.grantee = 0 THEN NULL ELSE pg_get_userbyid(a.grantee) END AS g,"
                       "          a.privilege_type AS p, a.is_grantable AS w, NULL::text AS t"
                       "     FROM here h CROSS JOIN LATERAL aclexplode(h.acl) a WHERE a.grantee <> h.owner"
                       "   UNION ALL"
                       "   SELECT 'DEFAULT', coalesce(n.nspname, ''), pg_get_userbyid(d.defaclrole),"
                       "          CASE WHEN a.grantee = 0 THEN NULL ELSE pg_get_userbyid(a.grantee) END, a.privilege_type, a.is_grantable,"
                       "          d.defaclobjtype::text"
                       "     FROM pg_default_acl d LEFT JOIN pg_namespace n ON n.oid = d.defaclnamespace"
                       "     CROSS JOIN LATERAL aclexplode(d.defaclacl) a WHERE a.grantee <> d.defaclrole) x))::text")
            .arg(QLatin1String(kRightsObjects)));
    if (!v.isValid()) {
        if (error)
            *error = c.lastError().message;
        return std::nullopt;
    }
    return v.toString();
}

bool setGrants(db::Connection &c, const QString &grants, QString *error)
{
    const QuietGrants quiet(c);
    // The statements are written by the server (format's %I, names it
    // renders itself) from the catalogue and the other copy's list, whose
    // privilege and kind words are taken from fixed lists only.
    const auto statements = c.query(
        QStringLiteral(
            "WITH snap AS (SELECT ?::jsonb AS j),"
            " known AS (SELECT x.k, x.o FROM snap, jsonb_to_recordset(snap.j->'objects') AS x (k text, o text)),"
            " granted AS (SELECT x.* FROM snap, jsonb_to_recordset(snap.j->'grants')"
            "               AS x (k text, o text, col text, g text, p text, w boolean, t text)"
            "              WHERE x.p IN ('SELECT', 'INSERT', 'UPDATE', 'DELETE', 'TRUNCATE', 'REFERENCES', 'TRIGGER', 'EXECUTE',"
            "                            'USAGE', 'CREATE', 'CONNECT', 'TEMPORARY', 'MAINTAIN')"
            "                AND (x.g IS NULL OR EXISTS (SELECT 1 FROM pg_roles r WHERE r.rolname = x.g))),"
            " %1,"
            " words (t, word, k) AS (VALUES ('r', 'TABLES', 'TABLE'), ('S', 'SEQUENCES', 'SEQUENCE'), ('f', 'FUNCTIONS', 'ROUTINE'),"
            "                               ('T', 'TYPES', NULL), ('n', 'SCHEMAS', NULL)),"
            " stmt (step, sql) AS ("
            // What every role but the owner holds now: from PUBLIC too where
            // the other copy says what PUBLIC had.
            "  SELECT 1, format('REVOKE ALL%s ON %s %s FROM %s', CASE WHEN h.col IS NULL THEN '' ELSE format(' (%I)', h.col) END,"
            "                   CASE h.k WHEN 'COLUMN' THEN 'TABLE' ELSE h.k END, h.ident,"
            "                   string_agg(CASE WHEN a.grantee = 0 THEN 'PUBLIC' ELSE quote_ident(pg_get_userbyid(a.grantee)) END, ', '))"
            "    FROM here h CROSS JOIN LATERAL aclexplode(h.acl) a"
            "   WHERE a.grantee <> h.owner AND a.grantee <> (SELECT oid FROM pg_roles WHERE rolname = current_user)"
            "     AND (a.grantee <> 0 OR EXISTS (SELECT 1 FROM known n WHERE n.o = h.o"
            "                                      AND n.k = CASE h.k WHEN 'COLUMN' THEN 'TABLE' ELSE h.k END))"
            "   GROUP BY h.k, h.ident, h.col"
            "  UNION ALL"
            "  SELECT 2, format('ALTER DEFAULT PRIVILEGES FOR ROLE %I%s REVOKE ALL ON %s FROM %s', pg_get_userbyid(d.defaclrole),"
            "                   CASE WHEN d.defaclnamespace = 0 THEN '' ELSE format(' IN SCHEMA %I', n.nspname) END, w.word,"
            "                   string_agg(CASE WHEN a.grantee = 0 THEN 'PUBLIC' ELSE quote_ident(pg_get_userbyid(a.grantee)) END, ', '))"
            "    FROM pg_default_acl d LEFT JOIN pg_namespace n ON n.oid = d.defaclnamespace"
            "    JOIN words w ON w.t = d.defaclobjtype::text CROSS JOIN LATERAL aclexplode(d.defaclacl) a"
            "   WHERE a.grantee <> d.defaclrole"
            "   GROUP BY d.defaclrole, d.defaclnamespace, n.nspname, w.word"
            "  UNION ALL"
            // What each role held on the other copy, object by object (never
            // PUBLIC's way into the database).
            "  SELECT 3, format('GRANT %s%s ON %s %s TO %s%s', g.p, CASE WHEN g.col IS NULL THEN '' ELSE format(' (%I)', g.col) END,"
            "                   CASE h.k WHEN 'COLUMN' THEN 'TABLE' ELSE h.k END, h.ident, coalesce(quote_ident(g.g), 'PUBLIC'),"
            "                   CASE WHEN g.w THEN ' WITH GRANT OPTION' ELSE '' END)"
            "    FROM granted g JOIN here h ON h.col IS NULL AND h.o = g.o AND h.k = CASE g.k WHEN 'COLUMN' THEN 'TABLE' ELSE g.k END"
            "   WHERE g.k IN ('TABLE', 'SEQUENCE', 'COLUMN', 'ROUTINE', 'SCHEMA', 'DATABASE')"
            "     AND NOT (g.k = 'DATABASE' AND g.g IS NULL)"
            "     AND (g.col IS NULL OR EXISTS (SELECT 1 FROM pg_attribute a WHERE a.attrelid = to_regclass(h.o)"
            "                                     AND a.attname = g.col AND a.attnum > 0 AND NOT a.attisdropped))"
            "  UNION ALL"
            "  SELECT 4, format('ALTER DEFAULT PRIVILEGES FOR ROLE %I%s GRANT %s ON %s TO %s%s', g.col,"
            "                   CASE WHEN g.o = '' THEN '' ELSE format(' IN SCHEMA %I', g.o) END, g.p, w.word,"
            "                   coalesce(quote_ident(g.g), 'PUBLIC'), CASE WHEN g.w THEN ' WITH GRANT OPTION' ELSE '' END)"
            "    FROM granted g JOIN words w ON w.t = g.t"
            "   WHERE g.k = 'DEFAULT' AND EXISTS (SELECT 1 FROM pg_roles r WHERE r.rolname = g.col)"
            "     AND (g.o = '' OR EXISTS (SELECT 1 FROM pg_namespace n WHERE n.nspname = g.o))"
            "  UNION ALL"
            // Objects the other copy did not have: what its default
            // privileges give a role on a new one.
            "  SELECT 5, format('GRANT %s ON %s %s TO %s', g.p, h.k, h.ident, quote_ident(g.g))"
            "    FROM here h JOIN words w ON w.k = h.k"
            "    JOIN granted g ON g.k = 'DEFAULT' AND g.t = w.t AND g.o IN ('', 'public') AND g.g IS NOT NULL"
            "   WHERE h.col IS NULL AND NOT EXISTS (SELECT 1 FROM known n WHERE n.k = h.k AND n.o = h.o))"
            " SELECT sql FROM stmt ORDER BY step, sql")
            .arg(QLatin1String(kRightsObjects)),
        {grants});
    if (!statements) {
        if (error)
            *error = c.lastError().message;
        return false;
    }
    QStringList script;
    for (auto rs = *statements; !rs.eof(); rs.moveNext())
        script << rs.value(0).toString();
    if (script.isEmpty() || c.executeScript(script.join(QStringLiteral(";\n"))))
        return true;
    if (error)
        *error = c.lastError().message;
    return false;
}

bool applyAccountSetSession(db::Connection &c, QString *error)
{
    // A role default cannot move the clock the desks read, on this link nor
    // on one that replaces it after the server ended the session.
    const auto apply = [](db::Connection &link, QString *why) {
        if (link.scalar(QStringLiteral("SELECT set_config('TimeZone', timezone, false) FROM vt_account_set_session")).isValid())
            return true;
        if (!why)
            return false;
        *why = link.lastError().isError() ? link.lastError().message : QStringLiteral("帐套没有记录时区");
        // A zone the server does not take, recorded before zones were checked.
        if (link.lastError().code == QLatin1String("22023")) {
            const QVariant refusal = link.scalar(QStringLiteral(
                "SELECT vt_time_zone_refusal(timezone) FROM vt_account_set_session"));
            if (!refusal.toString().isEmpty())
                *why = QStringLiteral("帐套记录的时区无效，请管理员用 vantorra-setup --time-zone 改正：") + refusal.toString();
        }
        return false;
    };
    if (!apply(c, error))
        return false;
    c.setSessionSetup(apply);
    return true;
}

std::optional<QStringList> roleDefaults(db::Connection &c, const QString &role, QString *error)
{
    return firstColumn(c,
                       QStringLiteral("SELECT v FROM pg_db_role_setting s CROSS JOIN LATERAL unnest(s.setconfig) AS v "
                                      "WHERE s.setrole = (SELECT oid FROM pg_roles WHERE rolname = ?) "
                                      "AND s.setdatabase IN (0, (SELECT oid FROM pg_database WHERE datname = current_database())) "
                                      "ORDER BY s.setdatabase, v"),
                       {role}, error);
}

} // namespace vt::schema
