// The README's real installation, followed as an administrator would on a
// server of its own: PostgreSQL over TCP with scram-sha-256 only, an owner
// login that may create databases, an account set kept from the previous
// release with work in it, step 1 (which brings it up to date, step 3), step 2
// on a second desktop user, both signing in with the working login, and a
// backup, a restore and a new database from it through 帐套设置.
//
// Desktop users are simulated by their data folders: each "desk" is a HOME
// and XDG_DATA_HOME of its own, given to the setup it runs and, in this
// process, to the program's start-up before that desk signs in.
#include "tests/support/TestMain.h"
#include "client/admin/DatabaseTools.h"
#include "client/admin/FrmBack.h"
#include "client/admin/FrmZTSZ.h"
#include "client/core/FrmLogin.h"
#include "client/core/LoginSession.h"
#include "db/SchemaUpdater.h"
#include "platform/db/Connection.h"
#include "platform/localstore/AccountSetFile.h"
#include "platform/localstore/LocalFile.h"
#include "platform/localstore/ServerLinkFile.h"
#include "platform/spread/SpreadGrid.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/ProcessWait.h"
#include "tests/support/TestDatabase.h"

#include <QDir>
#include <QDirIterator>
#include <QLineEdit>
#include <QProcess>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <pwd.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace vt;

// Named: the test class holds the server and the desks.
namespace installation {

// The structure of the release before this one: the schema and demo files up
// to this number; those above it came with this release.
constexpr int kPreviousRelease = 1020;

const QString kDatabase = QStringLiteral("office_books");
const QString kOwner = QStringLiteral("office_owner");
const QString kOwnerPassword = QStringLiteral("owner's pw 1");
const QString kClerk = QStringLiteral("office_clerk");
const QString kClerkPassword = QStringLiteral("clerk pw 2");
const QString kAccountSet = QStringLiteral("华东货代");
// The test's own superuser reaches its server through the socket only, to
// make the owner login; everything else comes over TCP.
const QString kSuperuser = QStringLiteral("vt_install_super");

struct Output {
    int exitCode = -1;
    QString text;
};

Output runProgram(const QString &program, const QStringList &args,
                  const QProcessEnvironment &env = QProcessEnvironment::systemEnvironment())
{
    QProcess p;
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.setStandardInputFile(QProcess::nullDevice());
    p.start(program, args);
    Output out;
    if (test::waitForExit(p) && p.exitStatus() == QProcess::NormalExit)
        out.exitCode = p.exitCode();
    out.text = QString::fromUtf8(p.readAll());
    if (p.error() == QProcess::FailedToStart)
        out.text += program + QStringLiteral(": ") + p.errorString();
    return out;
}

// A port no one listens on now.
int freePort()
{
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    if (s < 0)
        return -1;
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof a;
    int port = -1;
    if (::bind(s, reinterpret_cast<sockaddr *>(&a), sizeof a) == 0
        && ::getsockname(s, reinterpret_cast<sockaddr *>(&a), &size) == 0)
        port = ntohs(a.sin_port);
    ::close(s);
    return port;
}

bool appendTo(const QString &path, const QByteArray &text, QIODevice::OpenMode mode = QIODevice::Append)
{
    // Opened in place: the file keeps its owner (the server's) and mode.
    QFile f(path);
    return f.open(QIODevice::WriteOnly | mode) && f.write(text) == text.size();
}

// A PostgreSQL cluster of the test's own, in a temporary folder, stopped and
// removed with this object. Run as root (the CI), the server runs as the
// postgres user, as scripts/lib.sh does it.
class ThrowawayServer {
public:
    ~ThrowawayServer() { stop(); }

    bool start(QString *why)
    {
        const QString root = QStringLiteral("/usr/lib/postgresql");
        QStringList versions = QDir(root).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        std::sort(versions.begin(), versions.end(), [](const QString &a, const QString &b) { return a.toInt() < b.toInt(); });
        if (versions.isEmpty() || !m_dir.isValid()) {
            *why = QStringLiteral("no PostgreSQL server under /usr/lib/postgresql, or no temporary folder");
            return false;
        }
        m_bin = root + QLatin1Char('/') + versions.constLast() + QStringLiteral("/bin/");
        m_data = m_dir.filePath(QStringLiteral("pg"));
        m_port = freePort();
        if (!QDir().mkdir(m_data) || m_port <= 0) {
            *why = QStringLiteral("cannot make %1 or find a free port").arg(m_data);
            return false;
        }
        QFile::setPermissions(m_dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup
                                                | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
        QFile::setPermissions(m_data, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        if (::geteuid() == 0) {
            const passwd *pg = ::getpwnam("postgres");
            if (!pg || ::chown(m_data.toLocal8Bit().constData(), pg->pw_uid, pg->pw_gid) != 0) {
                *why = QStringLiteral("running as root, the folder cannot be given to the postgres user");
                return false;
            }
        }
        Output o = server(QStringLiteral("initdb"), {QStringLiteral("-D"), m_data, QStringLiteral("-U"), kSuperuser,
                                                     QStringLiteral("-E"), QStringLiteral("UTF8"),
                                                     QStringLiteral("--locale=C.UTF-8"), QStringLiteral("--auth-local=trust"),
                                                     QStringLiteral("--auth-host=scram-sha-256")});
        if (o.exitCode != 0) {
            *why = o.text;
            return false;
        }
        // What the README asks of the server, and nothing more.
        const QByteArray hba = "local all " + kSuperuser.toUtf8() + " trust\n"
                               "host all all 127.0.0.1/32 scram-sha-256\n";
        const QByteArray conf = "\nlisten_addresses = '127.0.0.1'\nport = " + QByteArray::number(m_port)
                                + "\nunix_socket_directories = '" + m_data.toUtf8()
                                + "'\npassword_encryption = 'scram-sha-256'\n";
        if (!appendTo(m_data + QStringLiteral("/pg_hba.conf"), hba, QIODevice::Truncate)
            || !appendTo(m_data + QStringLiteral("/postgresql.conf"), conf)) {
            *why = QStringLiteral("cannot write the server's configuration");
            return false;
        }
        o = server(QStringLiteral("pg_ctl"), {QStringLiteral("-D"), m_data, QStringLiteral("-w"), QStringLiteral("-l"),
                                              m_data + QStringLiteral("/server.log"), QStringLiteral("start")});
        m_started = o.exitCode == 0;
        if (!m_started)
            *why = o.text;
        return m_started;
    }

    void stop()
    {
        if (m_started)
            server(QStringLiteral("pg_ctl"), {QStringLiteral("-D"), m_data, QStringLiteral("-m"), QStringLiteral("fast"),
                                              QStringLiteral("-w"), QStringLiteral("stop")});
        m_started = false;
    }

    // "127.0.0.1:port", as the desks name the server.
    QString tcp() const { return QStringLiteral("127.0.0.1:%1").arg(m_port); }
    int port() const { return m_port; }
    db::ConnectionParams superuser() const { return {m_data + QLatin1Char(':') + QString::number(m_port), QStringLiteral("postgres"), kSuperuser, {}}; }
    db::ConnectionParams owner(const QString &database = kDatabase) const { return {tcp(), database, kOwner, kOwnerPassword}; }
    db::ConnectionParams clerk() const { return {tcp(), kDatabase, kClerk, kClerkPassword}; }

private:
    Output server(const QString &tool, const QStringList &args)
    {
        if (::geteuid() == 0)
            return runProgram(QStringLiteral("runuser"), QStringList{QStringLiteral("-u"), QStringLiteral("postgres"),
                                                                     QStringLiteral("--"), m_bin + tool}
                                                             + args);
        return runProgram(m_bin + tool, args);
    }

    QTemporaryDir m_dir;
    QString m_bin, m_data;
    int m_port = -1;
    bool m_started = false;
};

// A desktop user of the office: a home and a data folder of its own.
struct Desk {
    QTemporaryDir home;
    QString data() const { return home.filePath(QStringLiteral(".local/share")); }
    QString config() const { return home.filePath(QStringLiteral(".config")); }
    QString programData() const { return data() + QStringLiteral("/vantorra"); }
    QProcessEnvironment environment() const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), home.path());
        env.insert(QStringLiteral("XDG_DATA_HOME"), data());
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), config());
        return env;
    }
    // This process becomes the desk's program: its start-up reads the desk's files.
    void enter() const
    {
        qputenv("XDG_DATA_HOME", data().toUtf8());
        qputenv("XDG_CONFIG_HOME", config().toUtf8());
        core::editLogin().accountSetFile = localstore::AccountSetFile::defaultPath();
    }
};

// Copies of the numbered files of folder up to and including number last.
bool copyUpTo(const QString &from, const QString &to, int last)
{
    const QStringList names = QDir(from).entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name);
    int copied = 0;
    for (const QString &name : names) {
        if (name.section(QLatin1Char('_'), 0, 0).toInt() > last)
            continue;
        if (!QFile::copy(from + QLatin1Char('/') + name, to + QLatin1Char('/') + name))
            return false;
        ++copied;
    }
    return copied > 0;
}

// Every row of every table of the account set, as a hash of the columns
// given per table (table -> column list as the server quotes it).
using RowPrints = QMap<QString, QStringList>;

QMap<QString, QString> tableColumns(db::Connection &c, bool keysOnly = false)
{
    QMap<QString, QString> out;
    const auto rs = c.query(QStringLiteral(
        "SELECT c.oid::regclass::text, string_agg(quote_ident(a.attname), ', ' ORDER BY a.attnum) FROM pg_class c "
        "JOIN pg_namespace n ON n.oid = c.relnamespace JOIN pg_attribute a ON a.attrelid = c.oid "
        "WHERE c.relkind IN ('r', 'p') AND n.nspname <> 'information_schema' AND n.nspname !~ '^pg_' "
        "AND a.attnum > 0 AND NOT a.attisdropped AND (NOT ? OR a.attnum = ANY ("
        "SELECT unnest(k.conkey) FROM pg_constraint k WHERE k.conrelid = c.oid AND k.contype = 'p')) GROUP BY 1"),
                            {keysOnly});
    for (int r = 0; rs && r < rs->recordCount(); ++r)
        out.insert(rs->at(r, 0).toString(), rs->at(r, 1).toString());
    return out;
}

// The tables the upgrade's own files update or delete from: there a row is
// kept when its key is (the number of rows, for a table without one).
// The tables whose rows the upgrade's files write (pattern: UPDATE or
// DELETE FROM), or that they drop (DROP TABLE: rows the database derived and
// no longer keeps).
QStringList tablesTheUpgrade(const QString &pattern)
{
    QStringList out;
    const QString folder = qEnvironmentVariable("VT_SOURCE_DIR") + QStringLiteral("/db/schema");
    const QRegularExpression write(QStringLiteral("\\b(?:%1)\\s+([a-z_][a-z0-9_.]*)").arg(pattern),
                                   QRegularExpression::CaseInsensitiveOption);
    for (const QString &name : QDir(folder).entryList({QStringLiteral("*.sql")}, QDir::Files)) {
        if (name.section(QLatin1Char('_'), 0, 0).toInt() <= kPreviousRelease)
            continue;
        QFile f(folder + QLatin1Char('/') + name);
        if (!f.open(QIODevice::ReadOnly))
            return {QStringLiteral("<unreadable %1>").arg(name)};
        for (auto m = write.globalMatch(QString::fromUtf8(f.readAll())); m.hasNext();)
            out << m.next().captured(1).toLower();
    }
    out.removeDuplicates();
    return out;
}
QStringList tablesTheUpgradeChanges() { return tablesTheUpgrade(QStringLiteral("UPDATE|DELETE\\s+FROM")); }
QStringList tablesTheUpgradeDrops() { return tablesTheUpgrade(QStringLiteral("DROP\\s+TABLE(?:\\s+IF\\s+EXISTS)?")); }

// The rows' hashes per table; a table or column gone is named in *missing.
RowPrints rowPrints(db::Connection &c, const QMap<QString, QString> &columns, QStringList *missing)
{
    RowPrints out;
    for (auto it = columns.begin(); it != columns.end(); ++it) {
        // Names from the server's catalogue, quoted by the server.
        const auto rs = c.query(QStringLiteral("SELECT md5(ROW(%1, 0)::text) FROM %2").arg(it.value(), it.key()));
        if (!rs) {
            *missing << it.key() + QStringLiteral(": ") + c.lastError().message;
            continue;
        }
        QStringList rows;
        for (int r = 0; r < rs->recordCount(); ++r)
            rows << rs->at(r, 0).toString();
        rows.sort();
        out.insert(it.key(), rows);
    }
    return out;
}

// The rows of before that after lacks, per table.
QStringList rowsLost(const RowPrints &before, const RowPrints &after)
{
    QStringList lost;
    for (auto it = before.begin(); it != before.end(); ++it) {
        QStringList left = after.value(it.key());
        int gone = 0;
        for (const QString &row : it.value())
            if (!left.removeOne(row))
                ++gone;
        if (gone)
            lost << QStringLiteral("%1: %2 of %3 rows").arg(it.key()).arg(gone).arg(it.value().size());
    }
    return lost;
}

// The structure as the structure check dumps it (scripts/lib.sh).
Output structureDump(const db::ConnectionParams &p)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (!p.password.isEmpty())
        env.insert(QStringLiteral("PGPASSWORD"), p.password);
    return runProgram(QStringLiteral("bash"),
                      {QStringLiteral("-c"), QStringLiteral("source \"$VT_SOURCE_DIR/scripts/lib.sh\" && vt_structure_dump \"$@\""),
                       QStringLiteral("bash"), p.host(), QString::number(p.port()), p.login, p.database},
                      env);
}

// The first lines where two texts part.
QString firstDifference(const QString &a, const QString &b)
{
    const QStringList la = a.split(u'\n');
    const QStringList lb = b.split(u'\n');
    for (int i = 0; i < qMax(la.size(), lb.size()); ++i)
        if (la.value(i) != lb.value(i))
            return QStringLiteral("line %1:\n  program: %2\n  upgraded: %3").arg(i + 1).arg(la.value(i), lb.value(i));
    return {};
}

bool ownerOnly(const QString &path)
{
    const QFileDevice::Permissions p = QFileInfo(path).permissions();
    const QFileDevice::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther
                                            | QFile::WriteOther | QFile::ExeOther;
    return QFileInfo::exists(path) && (p & QFile::ReadOwner) && !(p & others);
}

} // namespace installation

using namespace installation;

class TstInstallation : public QObject {
    Q_OBJECT
    ThrowawayServer server;
    Desk first, second, third;
    QTemporaryDir backups;
    QMap<QString, QString> previousColumns;
    RowPrints previousRows;
    // A bill the previous release stored without a currency, and its amount then.
    QString billWithoutCurrency;
    QString amountWithoutCurrency;
    // The invoice and the debit note that release stored without a
    // currency ("发票 <number>" -> amount), and a fee it kept without a rate on a
    // day that has none.
    QMap<QString, QString> documentsWithoutCurrency;
    QString feeWithoutRate;

    Output setup(const Desk &desk, const QStringList &args)
    {
        QProcessEnvironment env = desk.environment();
        env.insert(QStringLiteral("OWNER_PW"), kOwnerPassword);
        env.insert(QStringLiteral("CLERK_PW"), kClerkPassword);
        return runProgram(qEnvironmentVariable("VT_BIN_DIR") + QStringLiteral("/vantorra-setup"), args, env);
    }

    // The rows of the tables given (those of the previous release when none).
    RowPrints currentRows(const db::ConnectionParams &p, QStringList *missing, const QMap<QString, QString> &columns = {})
    {
        db::Connection c;
        if (!c.open(p)) {
            *missing << c.lastError().message;
            return {};
        }
        return rowPrints(c, columns.isEmpty() ? previousColumns : columns, missing);
    }

    // The desk's program signs in through its login window as ADMIN.
    void signIn(const Desk &desk)
    {
        desk.enter();
        core::FrmLogin login;
        QWidget *main = nullptr;
        connect(&login, &core::FrmLogin::loggedIn, this, [&main](QWidget *w) { main = w; });
        login.findChild<QLineEdit *>(QStringLiteral("txtUser"))->setText(QStringLiteral("ADMIN"));
        login.findChild<QLineEdit *>(QStringLiteral("txtPwd"))->setText(QStringLiteral("ADMIN"));
        test::MessageRecorder rec;
        login.CmdOK_Click();
        QVERIFY2(rec.isEmpty(), qPrintable(rec.texts().join(u'\n')));
        QVERIFY(main);
        delete main;
        QCOMPARE(core::login().accountSetName, kAccountSet);
        // Over TCP, as the working login.
        QCOMPARE(core::Db().scalar(QStringLiteral("SELECT current_user")).toString(), kClerk);
        QCOMPARE(core::Db().scalar(QStringLiteral("SELECT host(inet_client_addr())")).toString(), QStringLiteral("127.0.0.1"));
        QCOMPARE(core::Db().scalar(QStringLiteral("SELECT current_setting('TimeZone')")).toString(), QStringLiteral("Asia/Shanghai"));
    }

    // 帐套设置 on the desk signed in (系统管理 › 帐套设置), its one row
    // double-clicked: the backup window opens on what the row holds, and one
    // action runs in it (1 backup, 2 restore, 3 new database), the owner's
    // login typed when asked. How often it was asked.
    int inAccountSets(int option, const QString &file, const QString &database = {}, db::ConnectionParams *shown = nullptr)
    {
        admin::FrmZTSZ sets;
        if (sets.Sp1()->MaxRows() != 1)
            return -1;
        int asked = 0;
        const auto previous = ui::setModalHook([&](QDialog &d) {
            if (auto *back = qobject_cast<admin::FrmBack *>(&d)) {
                if (shown)
                    *shown = back->boxValues();
                if (!database.isEmpty())
                    back->findChild<QLineEdit *>(QStringLiteral("txtDatabaseName"))->setText(database);
                back->findChild<QRadioButton *>(QStringLiteral("Option%1").arg(option))->setChecked(true);
                back->findChild<QLineEdit *>(QStringLiteral("Text1"))->setText(file);
                back->cmdOK_Click();
                return int(QDialog::Rejected);
            }
            if (d.objectName() != QLatin1String("frmOwnerLogin"))
                return int(QDialog::Rejected);
            ++asked;
            d.findChild<QLineEdit *>(QStringLiteral("txtOwnerLogin"))->setText(kOwner);
            d.findChild<QLineEdit *>(QStringLiteral("txtOwnerPwd"))->setText(kOwnerPassword);
            return int(QDialog::Accepted);
        });
        const auto restoreHook = qScopeGuard([&previous] { ui::setModalHook(previous); });
        emit sets.Sp1()->doubleClicked(sets.Sp1()->model()->index(0, admin::FrmZTSZ::ColName - 1));
        return asked;
    }

private slots:
    void initTestCase()
    {
        QCoreApplication::setApplicationName(QStringLiteral("vantorra"));
        QString why;
        QVERIFY2(server.start(&why), qPrintable(why));
        db::Connection super;
        QVERIFY2(super.open(server.superuser()), qPrintable(super.lastError().message));
        // The owner: a login that may create databases and logins, with a
        // password, as the README's createuser line makes it.
        const QVariant create = super.scalar(QStringLiteral("SELECT format('CREATE ROLE %I LOGIN CREATEDB CREATEROLE PASSWORD %L', "
                                                            "CAST(? AS text), CAST(? AS text))"),
                                             {kOwner, kOwnerPassword});
        QVERIFY2(create.isValid() && super.execute(create.toString()), qPrintable(super.lastError().message));
        // The maintenance databases closed to every login but the owner's,
        // and the owner may end the desks' sessions for a restore.
        const QVariant close = super.scalar(QStringLiteral("SELECT format('REVOKE CONNECT ON DATABASE postgres, template1 FROM PUBLIC; "
                                                           "GRANT CONNECT ON DATABASE postgres TO %1$I; "
                                                           "GRANT pg_signal_backend TO %1$I', CAST(? AS text))"),
                                            {kOwner});
        QVERIFY2(close.isValid() && super.executeScript(close.toString()), qPrintable(super.lastError().message));
        QCOMPARE(super.scalar(QStringLiteral("SELECT rolpassword LIKE 'SCRAM-SHA-256$%' FROM pg_authid WHERE rolname = ?"), {kOwner})
                     .toBool(),
                 true);
        // Over TCP the password counts.
        db::ConnectionParams wrong = server.owner(QStringLiteral("postgres"));
        wrong.password = QStringLiteral("not the password");
        db::Connection refused;
        QVERIFY(!refused.open(wrong));
        QVERIFY2(refused.lastError().message.contains(QStringLiteral("password authentication failed")),
                 qPrintable(refused.lastError().message));
    }

    // The account set as the previous release left it, with its work: the
    // previous release's schema files, then its demo rows (jobs, fees,
    // bills, invoices, statements, vouchers), applied by the owner over TCP.
    void previousReleaseWithWork()
    {
        QVERIFY(schema::latestVersion(schema::Stream::Schema) > kPreviousRelease);
        QTemporaryDir schemaFiles, demoFiles;
        const QString source = qEnvironmentVariable("VT_SOURCE_DIR") + QStringLiteral("/db/");
        QVERIFY(copyUpTo(source + QStringLiteral("schema"), schemaFiles.path(), kPreviousRelease));
        QVERIFY(copyUpTo(source + QStringLiteral("demo"), demoFiles.path(), kPreviousRelease));
        {
            db::Connection maintenance;
            QVERIFY2(maintenance.open(server.owner(QStringLiteral("postgres"))), qPrintable(maintenance.lastError().message));
            QVERIFY(maintenance.execute(QStringLiteral("CREATE DATABASE %1 ENCODING 'UTF8' TEMPLATE template0").arg(kDatabase)));
        }
        db::Connection c;
        QVERIFY2(c.open(server.owner()), qPrintable(c.lastError().message));
        auto r = schema::updateFrom(c, schema::Stream::Schema, schemaFiles.path());
        QVERIFY2(r.ok, qPrintable(r.error));
        QCOMPARE(r.toVersion, kPreviousRelease);
        r = schema::updateFrom(c, schema::Stream::Demo, demoFiles.path());
        QVERIFY2(r.ok, qPrintable(r.error));
        for (const char *table : {"a_gzzb", "bus_expense", "bus_account", "bus_invoice", "f_pz"})
            QVERIFY2(c.scalar(QStringLiteral("SELECT count(*) FROM %1").arg(QLatin1String(table))).toInt() > 0, table);
        // A bill that release stored without a currency, a foreign fee of it
        // kept without a rate: its line counted 0, the amount left it out.
        {
            db::ConnectionParams onBooks = server.superuser();
            onBooks.database = kDatabase;
            db::Connection s;
            QVERIFY(s.open(onBooks));
            const auto rs = s.query(QStringLiteral(
                "SELECT d.accountid, d.expenseid FROM bus_accountdetail d JOIN bus_account a ON a.accountid = d.accountid "
                "JOIN bus_expense e ON e.expenseid = d.expenseid WHERE a.delflag = 0 AND d.bdelflag = 0 AND e.expensesum <> 0 "
                "AND e.expensecurrid <> (SELECT curid FROM inf_currencykind WHERE standardcur = 1) ORDER BY 1, 2 LIMIT 1"));
            QVERIFY(rs && rs->recordCount() == 1);
            billWithoutCurrency = rs->at(0, 0).toString();
            const QString fee = rs->at(0, 1).toString();
            QVERIFY(s.execute(QStringLiteral("SET session_replication_role = replica")));
            QVERIFY(s.execute(QStringLiteral("UPDATE bus_expense SET rate = 0 WHERE expenseid = ?"), {fee}));
            QVERIFY(s.execute(QStringLiteral("UPDATE bus_account SET accountcurr = '' WHERE accountid = ?"), {billWithoutCurrency}));
            QVERIFY(s.execute(QStringLiteral("UPDATE bus_accountdetail d SET settledamount = e.expensesum * e.rate FROM bus_expense e "
                                             "WHERE e.expenseid = d.expenseid AND d.accountid = ?"),
                              {billWithoutCurrency}));
            QVERIFY(s.execute(QStringLiteral("UPDATE bus_account SET accountamount = round(abs(bill_lines_net(accountid)), 2) "
                                             "WHERE accountid = ?"),
                              {billWithoutCurrency}));
            amountWithoutCurrency =
                s.scalar(QStringLiteral("SELECT to_char(accountamount, 'FM999,999,999,990.00') FROM bus_account WHERE accountid = ?"),
                         {billWithoutCurrency}).toString();
            QVERIFY(!amountWithoutCurrency.isEmpty());
            const auto documents = s.query(QStringLiteral(
                "SELECT DISTINCT ON (upper(i.opertype) = 'INVOICE') i.aid, "
                "CASE WHEN upper(i.opertype) = 'INVOICE' THEN '发票 ' ELSE '国外帐单 ' END || i.invoiceid, "
                "to_char(i.invoiceamount, 'FM999,999,999,990.00') FROM bus_invoice i WHERE i.delflag = 0 "
                "AND EXISTS (SELECT 1 FROM bus_invoiceexpense l WHERE l.aid = i.aid AND l.delflag = 0) "
                "ORDER BY upper(i.opertype) = 'INVOICE', i.aid"));
            QVERIFY(documents && documents->recordCount() == 2);
            for (int row = 0; row < documents->recordCount(); ++row) {
                QVERIFY(s.execute(QStringLiteral("UPDATE bus_invoice SET invoicecurrtype = '' WHERE aid = ?"),
                                  {documents->at(row, 0)}));
                documentsWithoutCurrency.insert(documents->at(row, 1).toString(), documents->at(row, 2).toString());
            }
            feeWithoutRate = s.scalar(QStringLiteral(
                "SELECT e.expenseid FROM bus_expense e WHERE e.bdelflag = 0 AND e.expensesum <> 0 "
                "AND e.expensecurrid <> (SELECT curid FROM inf_currencykind WHERE standardcur = 1) "
                "AND NOT EXISTS (SELECT 1 FROM bus_accountdetail d WHERE d.expenseid = e.expenseid) "
                "AND NOT EXISTS (SELECT 1 FROM bus_statementaccountdetail d WHERE d.expenseid = e.expenseid) "
                "AND NOT EXISTS (SELECT 1 FROM bus_invoiceexpense d WHERE d.expenseid = e.expenseid) "
                "ORDER BY 1 LIMIT 1")).toString();
            QVERIFY(!feeWithoutRate.isEmpty());
            QVERIFY(s.execute(QStringLiteral("UPDATE bus_expense SET rate = 0, occurdate = '1990-01-02' WHERE expenseid = ?"),
                              {feeWithoutRate}));
        }
        // Rows whole; by their keys where the upgrade's files change them.
        previousColumns = tableColumns(c);
        QVERIFY(previousColumns.size() > 100);
        for (const QString &table : tablesTheUpgradeDrops())
            previousColumns.remove(table);
        const QMap<QString, QString> keys = tableColumns(c, true);
        const QStringList changed = tablesTheUpgradeChanges();
        QVERIFY2(changed.contains(QStringLiteral("inf_role_mode")), qPrintable(changed.join(u',')));
        for (const QString &table : changed)
            if (previousColumns.contains(table))
                previousColumns[table] = keys.value(table, QStringLiteral("1"));
        QStringList missing;
        previousRows = rowPrints(c, previousColumns, &missing);
        QVERIFY2(missing.isEmpty(), qPrintable(missing.join(u'\n')));
    }

    // Step 1 on the first desk, the command as the README gives it; on a
    // database of the previous release it is step 3. Two desks still run
    // the previous program: the upgrade names them and waits, until the
    // administrator has their sessions ended.
    void firstDeskSetsUpAndUpgrades()
    {
        const QStringList args{QStringLiteral("--server"), server.tcp(), QStringLiteral("--database"), kDatabase,
                               QStringLiteral("--login"), kOwner, QStringLiteral("--password-env"), QStringLiteral("OWNER_PW"),
                               QStringLiteral("--working-login"), kClerk, QStringLiteral("--working-password-env"),
                               QStringLiteral("CLERK_PW"), QStringLiteral("--account-set"), kAccountSet,
                               QStringLiteral("--time-zone"), QStringLiteral("Asia/Shanghai")};
        db::Connection deskA, deskB, super;
        QVERIFY(deskA.open(server.owner()));
        QVERIFY(deskB.open(server.owner()));
        QVERIFY(super.open(server.superuser()));
        const QVariant pids = deskA.scalar(QStringLiteral("SELECT pg_backend_pid()::text || ',' || ?"),
                                           {deskB.scalar(QStringLiteral("SELECT pg_backend_pid()")).toString()});
        const auto signedIn = [&] {
            return super.scalar(QStringLiteral("SELECT count(*) FROM pg_stat_activity WHERE pid = ANY (string_to_array(?, ',')::int[])"),
                                {pids.toString()}).toInt();
        };
        QCOMPARE(signedIn(), 2);
        const Output refused = setup(first, args);
        QVERIFY2(refused.exitCode != 0, qPrintable(refused.text));
        const QRegularExpression listed(QStringLiteral("login %1, from 127\\.0\\.0\\.1, program Vantorra, since "
                                                       "\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d").arg(kOwner));
        const qsizetype desks = refused.text.count(listed);
        QVERIFY2(desks == 2 && refused.text.contains(QStringLiteral("close the previous program"))
                     && refused.text.contains(QStringLiteral("--end-sessions")),
                 qPrintable(refused.text));
        {
            db::Connection c;
            QVERIFY(c.open(server.owner()));
            QCOMPARE(schema::currentVersion(c, schema::Stream::Schema), kPreviousRelease);
        }
        QCOMPARE(signedIn(), 2);

        const Output o = setup(first, QStringList(args) << QStringLiteral("--end-sessions"));
        QVERIFY2(o.exitCode == 0, qPrintable(o.text));
        QVERIFY2(o.text.contains(QStringLiteral("the sessions listed were ended")), qPrintable(o.text));
        QCOMPARE(signedIn(), 0);
        // What it says is for the administrator to read: no server warnings.
        QVERIFY2(!o.text.contains(QStringLiteral("WARNING")), qPrintable(o.text.left(2000)));
        const int latest = schema::latestVersion(schema::Stream::Schema);
        QVERIFY2(o.text.contains(QStringLiteral("schema %1 -> %2").arg(kPreviousRelease).arg(latest)), qPrintable(o.text));
        QVERIFY2(o.text.contains(QStringLiteral("Asia/Shanghai (UTC+08:00)")), qPrintable(o.text));
        // The bill stored without a currency is named, and its amount now
        // holds every line, each at its fee's rate.
        {
            db::Connection c;
            QVERIFY(c.open(server.owner()));
            const QVariant expected = c.scalar(QStringLiteral(
                "SELECT to_char(round(abs(sum(CASE WHEN e.binorout = 0 THEN 1 ELSE -1 END * round(e.expensesum * e.rate, 4))), 2), "
                "'FM999,999,999,990.00') FROM bus_accountdetail d JOIN bus_expense e ON e.expenseid = d.expenseid "
                "WHERE d.accountid = ? AND d.bdelflag = 0 AND e.rate <> 0"),
                                               {billWithoutCurrency});
            const QVariant listed = c.scalar(QStringLiteral("SELECT to_char(\"金额\", 'FM999,999,999,990.00') FROM vw_account1 "
                                                            "WHERE accountid = ?"),
                                             {billWithoutCurrency});
            QCOMPARE(listed.toString(), expected.toString());
            QVERIFY(listed.toString() != amountWithoutCurrency);
            QVERIFY2(o.text.contains(QStringLiteral("帐单 %1（结算单位").arg(billWithoutCurrency))
                         && o.text.contains(QStringLiteral("没有币种"))
                         && o.text.contains(QStringLiteral("金额 %1 → %2").arg(amountWithoutCurrency, listed.toString())),
                     qPrintable(o.text));
        }
        // What the upgrade's files say reaches the administrator, in his
        // words: the fee still without a rate, and each invoice and debit
        // note stored without a currency, its figures as they were.
        QVERIFY2(o.text.contains(QStringLiteral("费用 %1（工作号").arg(feeWithoutRate))
                     && o.text.contains(QStringLiteral("1990-01-02）当日没有")),
                 qPrintable(o.text));
        {
            db::Connection c;
            QVERIFY(c.open(server.owner()));
            for (auto it = documentsWithoutCurrency.cbegin(); it != documentsWithoutCurrency.cend(); ++it) {
                QVERIFY2(o.text.contains(it.key() + QStringLiteral("（付款单位"))
                             && o.text.contains(QStringLiteral("没有币种：金额 %1 未改动").arg(it.value())),
                         qPrintable(it.key() + u'\n' + o.text));
                QCOMPARE(c.scalar(QStringLiteral("SELECT to_char(invoiceamount, 'FM999,999,999,990.00') FROM bus_invoice "
                                                 "WHERE invoiceid = ? AND delflag = 0"),
                                  {it.key().section(u' ', 1)}).toString(),
                         it.value());
            }
        }
        QVERIFY2(!o.text.contains(QStringLiteral("NOTICE")), qPrintable(o.text.left(2000)));
        QVERIFY2(!o.text.contains(kOwnerPassword) && !o.text.contains(kClerkPassword), qPrintable(o.text));

        // Every row kept.
        QStringList missing;
        const RowPrints now = currentRows(server.owner(), &missing);
        QVERIFY2(missing.isEmpty(), qPrintable(missing.join(u'\n')));
        const QStringList lost = rowsLost(previousRows, now);
        QVERIFY2(lost.isEmpty(), qPrintable(lost.join(u'\n')));
        // The structure is the one the program builds afresh (the test run's
        // template, which the structure check holds to db/structure.sql).
        Output upgraded = structureDump(server.owner());
        // The functions that tell the owner's own writes apart name it.
        upgraded.text.replace(QStringLiteral("'%1'").arg(kOwner), QStringLiteral("'%1'").arg(test::serverParams().login));
        QVERIFY2(upgraded.exitCode == 0, qPrintable(upgraded.text));
        const Output fresh = structureDump(test::serverParams(QStringLiteral("vt_template")));
        QVERIFY2(fresh.exitCode == 0, qPrintable(fresh.text));
        QVERIFY(fresh.text.size() > 10000);
        QVERIFY2(upgraded.text == fresh.text, qPrintable(firstDifference(fresh.text, upgraded.text)));

        // The working login's password is kept as the server's scram hash.
        QCOMPARE(super.scalar(QStringLiteral("SELECT rolpassword LIKE 'SCRAM-SHA-256$%' FROM pg_authid WHERE rolname = ?"), {kClerk})
                     .toBool(),
                 true);

        // The desk holds the working login, in files only its user reads.
        QString why;
        const auto set = localstore::AccountSetFile(first.programData() + QLatin1Char('/')
                                                    + QFileInfo(localstore::AccountSetFile::defaultPath()).fileName())
                             .defaultAccountSet(&why);
        QVERIFY2(set, qPrintable(why));
        QCOMPARE(set->login, kClerk);
        QCOMPARE(set->server, server.tcp());
    }

    // Step 2 for a second desktop user: the working login only.
    void secondDeskRecordsTheAccountSet()
    {
        const Output o = setup(second, {QStringLiteral("--server"), server.tcp(), QStringLiteral("--database"), kDatabase,
                                        QStringLiteral("--working-login"), kClerk, QStringLiteral("--working-password-env"),
                                        QStringLiteral("CLERK_PW"), QStringLiteral("--account-set"), kAccountSet,
                                        QStringLiteral("--record-only")});
        QVERIFY2(o.exitCode == 0, qPrintable(o.text));
        QVERIFY2(!o.text.contains(kClerkPassword), qPrintable(o.text));
        // Nothing of the owner on that desk.
        QDirIterator files(second.home.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        int count = 0;
        while (files.hasNext()) {
            QFile f(files.next());
            QVERIFY(f.open(QIODevice::ReadOnly));
            const QByteArray bytes = f.readAll();
            QVERIFY2(!bytes.contains(kOwnerPassword.toUtf8()) && !bytes.contains(kOwner.toUtf8()), qPrintable(f.fileName()));
            ++count;
        }
        QVERIFY(count >= 2);
        // The print program signs in with the login recorded on this desk.
        QString why;
        const auto link = localstore::ServerLinkFile(second.programData() + QLatin1Char('/')
                                                     + QFileInfo(localstore::ServerLinkFile::defaultPath()).fileName())
                              .read(&why);
        QVERIFY2(link, qPrintable(why));
        QCOMPARE(link->login, kClerk);
        QCOMPARE(link->database, kDatabase);
        QCOMPARE(link->server, server.tcp());
        // The working login reaches its account set's database and no other.
        db::Connection clerk;
        QVERIFY2(clerk.open(server.clerk()), qPrintable(clerk.lastError().message));
        for (const QString &other : {QStringLiteral("postgres"), QStringLiteral("template1")}) {
            db::ConnectionParams elsewhere = server.clerk();
            elsewhere.database = other;
            db::Connection c;
            QVERIFY2(!c.open(elsewhere), qPrintable(other));
        }
    }

    void eachDeskSignsInWithTheWorkingLogin_data()
    {
        QTest::addColumn<int>("desk");
        QTest::newRow("first desk") << 1;
        QTest::newRow("second desk") << 2;
    }
    void eachDeskSignsInWithTheWorkingLogin()
    {
        QFETCH(int, desk);
        const Desk &d = desk == 1 ? first : second;
        // The data folder and the account-set file are the desktop user's alone.
        QVERIFY2(ownerOnly(d.programData()), qPrintable(d.programData()));
        d.enter();
        QVERIFY2(core::login().accountSetFile.startsWith(d.programData()), qPrintable(core::login().accountSetFile));
        QVERIFY2(ownerOnly(core::login().accountSetFile), qPrintable(core::login().accountSetFile));
        signIn(d);
    }

    // 帐套设置 on the second desk: a backup with the working login the row
    // holds; a restore and a new database from it, each asking the owner's
    // login for that one action.
    void backupRestoreAndNewDatabaseThroughTheProgram()
    {
        signIn(second);
        if (QTest::currentTestFailed())
            return;
        db::ConnectionParams shown;
        // Every table of the current structure, the upgrade's new ones too.
        QMap<QString, QString> columns;
        {
            db::Connection c;
            QVERIFY(c.open(server.owner()));
            columns = tableColumns(c);
        }
        QVERIFY(columns.size() >= previousColumns.size());
        QStringList missing;
        const RowPrints upgraded = currentRows(server.owner(), &missing, columns);
        const QString file = backups.filePath(QStringLiteral("华东货代.backup"));
        test::MessageRecorder rec;
        QCOMPARE(inAccountSets(1, file, {}, &shown), 0);
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("数据库备份成功！")});
        QCOMPARE(shown.login, kClerk);
        QCOMPARE(shown.server, server.tcp());

        // Work after the backup that the restore takes back.
        QVERIFY(core::Db().execute(QStringLiteral("UPDATE inf_baseinf SET cname = ?"), {QStringLiteral("备份之后改的")}));
        QVERIFY(!rowsLost(upgraded, currentRows(server.owner(), &missing, columns)).isEmpty());
        rec.clear();
        rec.queueAnswer(ui::Answer::Yes);
        QCOMPARE(inAccountSets(2, file), 1);
        QCOMPARE(rec.texts().value(1), QStringLiteral("数据库恢复成功！"));
        QVERIFY(QFileInfo(admin::safetyBackupPath(kDatabase)).absoluteFilePath().startsWith(second.programData()));
        const RowPrints restored = currentRows(server.owner(), &missing, columns);
        QVERIFY2(missing.isEmpty(), qPrintable(missing.join(u'\n')));
        QVERIFY2(rowsLost(upgraded, restored).isEmpty(), qPrintable(rowsLost(upgraded, restored).join(u'\n')));
        QVERIFY2(rowsLost(restored, upgraded).isEmpty(), qPrintable(rowsLost(restored, upgraded).join(u'\n')));
        // The desk carries on, with the working login.
        QVERIFY(core::IsConnected());
        QCOMPARE(core::Db().scalar(QStringLiteral("SELECT current_user")).toString(), kClerk);
        admin::PgToolRunner::waitForCleanup();

        // A new database from the backup: the owner's for now, every row there.
        const QString made = kDatabase + QStringLiteral("_copy");
        rec.clear();
        QCOMPARE(inAccountSets(3, file, made), 1);
        // The row's working login serves this account set, so no desk opens
        // the new database yet: no success, and what the administrator runs.
        QCOMPARE(rec.count(), 1);
        const QString said = rec.texts().value(0);
        QVERIFY2(!said.contains(QStringLiteral("成功")) && said.contains(QStringLiteral("还没有工作站能打开它"))
                     && said.contains(QStringLiteral("登录名 %1 已是数据库 %2 的工作登录名").arg(kClerk, kDatabase))
                     && said.contains(QStringLiteral("vantorra-setup --server %1 --database %2").arg(server.tcp(), made))
                     && said.contains(QStringLiteral("--working-login")),
                 qPrintable(said));
        db::Connection refusedClerk;
        db::ConnectionParams clerkOnCopy = server.clerk();
        clerkOnCopy.database = made;
        QVERIFY(!refusedClerk.open(clerkOnCopy));
        const RowPrints copied = currentRows(server.owner(made), &missing, columns);
        QVERIFY2(missing.isEmpty(), qPrintable(missing.join(u'\n')));
        QVERIFY2(rowsLost(upgraded, copied).isEmpty(), qPrintable(rowsLost(upgraded, copied).join(u'\n')));
        db::Connection copy;
        QVERIFY(copy.open(server.owner(made)));
        QCOMPARE(schema::currentVersion(copy, schema::Stream::Schema), schema::latestVersion(schema::Stream::Schema));
        admin::PgToolRunner::waitForCleanup();
    }

    // Two other desks signed in while a third restores: the restore ends
    // their sessions, as its question said. An owner that may not end them
    // is told so in words before anything is replaced, and the setup gives
    // the owner that right again.
    void restoreWhileOtherDesksWork()
    {
        signIn(second);
        if (QTest::currentTestFailed())
            return;
        // A backup taken before the office's zone was set (the server's,
        // Etc/UTC): the restore says so and keeps the office's zone.
        const QString file = backups.filePath(QStringLiteral("时区设置之前.backup"));
        {
            db::Connection owner;
            QVERIFY(owner.open(server.owner()));
            const QString zoneSql = QStringLiteral("UPDATE vt_account_set_session SET timezone = ?");
            QVERIFY(owner.execute(zoneSql, {QStringLiteral("Etc/UTC")}));
            admin::PgToolRunner runner;
            const QString backedUp = runner.backupDatabase(server.owner(), file);
            QVERIFY(owner.execute(zoneSql, {QStringLiteral("Asia/Shanghai")}));
            QVERIFY2(backedUp.isEmpty(), qPrintable(backedUp));
        }
        db::Connection deskA, deskB;
        QVERIFY(deskA.open(server.clerk()));
        QVERIFY(deskB.open(server.clerk()));
        const auto pid = [](db::Connection &c) { return c.scalar(QStringLiteral("SELECT pg_backend_pid()")); };
        const QVariant pidA = pid(deskA), pidB = pid(deskB);
        QVERIFY(pidA.isValid() && pidB.isValid());
        const QString typed = QStringLiteral("恢复之前改的");
        QVERIFY(core::Db().execute(QStringLiteral("UPDATE inf_baseinf SET cname = ?"), {typed}));
        const auto cname = [&] {
            db::Connection c;
            return c.open(server.owner()) ? c.scalar(QStringLiteral("SELECT min(cname) FROM inf_baseinf")).toString()
                                          : c.lastError().message;
        };

        // An owner made before the setup gave it the right.
        db::Connection super;
        QVERIFY(super.open(server.superuser()));
        const auto ownerMay = [&] {
            return super.scalar(QStringLiteral("SELECT pg_has_role(?, 'pg_signal_backend', 'USAGE')"), {kOwner}).toBool();
        };
        const QVariant revoke = super.scalar(QStringLiteral("SELECT format('REVOKE pg_signal_backend FROM %I', ?::text)"), {kOwner});
        QVERIFY(super.execute(revoke.toString()));
        QVERIFY(!ownerMay());
        test::MessageRecorder rec;
        rec.queueAnswer(ui::Answer::Yes);
        QCOMPARE(inAccountSets(2, file), 1);
        QCOMPARE(rec.texts().size(), 2);
        const QString refusal = rec.texts().value(1);
        QVERIFY2(refusal.contains(QStringLiteral("GRANT pg_signal_backend TO %1").arg(kOwner))
                     && refusal.contains(QStringLiteral("数据库未作任何改动")) && refusal.contains(QStringLiteral("退出程序")),
                 qPrintable(refusal));
        QVERIFY2(!refusal.contains(QStringLiteral("ERROR")) && !refusal.contains(QStringLiteral("42501"))
                     && !refusal.contains(QStringLiteral("must be")),
                 qPrintable(refusal));
        QCOMPARE(pid(deskA), pidA);
        QCOMPARE(pid(deskB), pidB);
        QCOMPARE(cname(), typed);
        admin::PgToolRunner::waitForCleanup();

        // Step 3 again: the setup gives the owner the right (or, where the
        // server keeps it to a superuser, names what the superuser runs).
        const Output o = setup(first, {QStringLiteral("--server"), server.tcp(), QStringLiteral("--database"), kDatabase,
                                       QStringLiteral("--login"), kOwner, QStringLiteral("--password-env"), QStringLiteral("OWNER_PW"),
                                       QStringLiteral("--working-login"), kClerk, QStringLiteral("--working-password-env"),
                                       QStringLiteral("CLERK_PW"), QStringLiteral("--account-set"), kAccountSet});
        QVERIFY2(o.exitCode == 0, qPrintable(o.text));
        QVERIFY2(o.text.contains(QStringLiteral("working login %1 keeps its password").arg(kClerk)), qPrintable(o.text));
        if (!ownerMay()) {
            QVERIFY2(o.text.contains(QStringLiteral("GRANT pg_signal_backend TO %1").arg(kOwner)), qPrintable(o.text));
            QVERIFY(super.execute(revoke.toString().replace(QStringLiteral("REVOKE"), QStringLiteral("GRANT"))
                                      .replace(QStringLiteral(" FROM "), QStringLiteral(" TO "))));
        }
        QVERIFY(ownerMay());

        rec.clear();
        rec.queueAnswer(ui::Answer::Yes);
        QCOMPARE(inAccountSets(2, file), 1);
        const QString said = rec.texts().value(1);
        QVERIFY2(said.startsWith(QStringLiteral("数据库恢复成功！\n"))
                     && said.contains(QStringLiteral("备份的数据库结构版本为 %1，时区为 Etc/UTC。")
                                          .arg(schema::latestVersion(schema::Stream::Schema)))
                     && said.contains(QStringLiteral("本帐套的时区 Asia/Shanghai 已保留")),
                 qPrintable(said));
        QVERIFY(pid(deskA) != pidA);
        QVERIFY(pid(deskB) != pidB);
        QVERIFY(cname() != typed);
        QVERIFY(core::IsConnected());
        QCOMPARE(core::Db().scalar(QStringLiteral("SELECT current_user")).toString(), kClerk);
        QCOMPARE(core::Db().scalar(QStringLiteral("SELECT timezone FROM vt_account_set_session")).toString(),
                 QStringLiteral("Asia/Shanghai"));
        QCOMPARE(core::Db().scalar(QStringLiteral("SELECT current_setting('TimeZone')")).toString(), QStringLiteral("Asia/Shanghai"));
        admin::PgToolRunner::waitForCleanup();
    }

    // A second account set made on a server where other logins exist (the
    // first set's working login, a retired one): its internal schema is its
    // own working login's only, so the retired login drops and a database
    // is made from its backup on a server holding only the README's logins.
    // A database an older version granted that way loses those rights at
    // its update.
    void newAccountSetGrantsItsOwnLoginOnly()
    {
        const QString branch = QStringLiteral("office_branch"), branchClerk = QStringLiteral("branch_clerk");
        const QString retired = QStringLiteral("retired_clerk");
        db::Connection super;
        QVERIFY(super.open(server.superuser()));
        QVERIFY(super.execute(QStringLiteral("CREATE ROLE retired_clerk LOGIN")));
        QProcessEnvironment env = third.environment();
        env.insert(QStringLiteral("OWNER_PW"), kOwnerPassword);
        env.insert(QStringLiteral("BRANCH_PW"), QStringLiteral("branch pw 3"));
        const Output o = runProgram(qEnvironmentVariable("VT_BIN_DIR") + QStringLiteral("/vantorra-setup"),
                                    {QStringLiteral("--server"), server.tcp(), QStringLiteral("--database"), branch,
                                     QStringLiteral("--login"), kOwner, QStringLiteral("--password-env"), QStringLiteral("OWNER_PW"),
                                     QStringLiteral("--working-login"), branchClerk, QStringLiteral("--working-password-env"),
                                     QStringLiteral("BRANCH_PW"), QStringLiteral("--account-set"), QStringLiteral("华南分公司")},
                                    env);
        QVERIFY2(o.exitCode == 0, qPrintable(o.text));
        // The logins the internal schema, its tables or their defaults name.
        const auto internalGrantees = [](db::Connection &c) {
            QStringList out;
            const auto rs = c.query(QStringLiteral(
                "SELECT DISTINCT pg_get_userbyid(a.grantee) FROM ("
                " SELECT n.nspacl AS acl, n.nspowner AS owner FROM pg_namespace n WHERE n.nspname = 'vt_internal'"
                " UNION ALL SELECT c.relacl, c.relowner FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace"
                "  WHERE n.nspname = 'vt_internal'"
                " UNION ALL SELECT d.defaclacl, d.defaclrole FROM pg_default_acl d JOIN pg_namespace n ON n.oid = d.defaclnamespace"
                "  WHERE n.nspname = 'vt_internal') x CROSS JOIN LATERAL aclexplode(x.acl) a"
                " WHERE a.grantee <> x.owner AND a.grantee <> 0 ORDER BY 1"));
            for (int r = 0; rs && r < rs->recordCount(); ++r)
                out << rs->at(r, 0).toString();
            return out;
        };
        {
            db::Connection c;
            QVERIFY(c.open(server.owner(branch)));
            QCOMPARE(internalGrantees(c), QStringList{branchClerk});
        }
        const QString file = backups.filePath(QStringLiteral("branch.backup"));
        admin::PgToolRunner runner;
        const QString backedUp = runner.backupDatabase(server.owner(branch), file);
        QVERIFY2(backedUp.isEmpty(), qPrintable(backedUp));
        // The retired login goes: nothing of it is left in any database.
        QVERIFY2(super.execute(QStringLiteral("DROP ROLE retired_clerk")), qPrintable(super.lastError().message));
        const QString copy = branch + QStringLiteral("_copy");
        const QString made = runner.createDatabase(server.owner(copy), file, branchClerk);
        QVERIFY2(made.isEmpty(), qPrintable(made + runner.detail()));
        admin::PgToolRunner::waitForCleanup();

        // As an older version left a database: another login granted the
        // internal schema. The update's file takes it away again.
        QVERIFY(super.execute(QStringLiteral("CREATE ROLE %1 LOGIN").arg(retired)));
        db::Connection c;
        QVERIFY(c.open(server.owner(branch)));
        QVERIFY(c.executeScript(QStringLiteral("GRANT USAGE ON SCHEMA vt_internal TO %1; "
                                               "GRANT SELECT ON ALL TABLES IN SCHEMA vt_internal TO %1; "
                                               "ALTER DEFAULT PRIVILEGES IN SCHEMA vt_internal GRANT SELECT ON TABLES TO %1")
                                    .arg(retired)));
        QCOMPARE(internalGrantees(c), (QStringList{branchClerk, retired}));
        const QStringList files = QDir(qEnvironmentVariable("VT_SOURCE_DIR") + QStringLiteral("/db/schema"))
                                      .entryList({QStringLiteral("1440_*.sql")}, QDir::Files);
        QCOMPARE(files.size(), 1);
        QFile f(qEnvironmentVariable("VT_SOURCE_DIR") + QStringLiteral("/db/schema/") + files.constFirst());
        QVERIFY(f.open(QIODevice::ReadOnly));
        QVERIFY2(c.executeScript(QString::fromUtf8(f.readAll())), qPrintable(c.lastError().message));
        QCOMPARE(internalGrantees(c), QStringList{branchClerk});
        c.close();
        QVERIFY2(super.execute(QStringLiteral("DROP ROLE %1").arg(retired)), qPrintable(super.lastError().message));
    }

    // A server where every login may still connect to a maintenance
    // database: the setup cannot close it to the working login (the owner
    // does not own it) and says what the superuser runs, instead of leaving
    // it open in silence.
    void maintenanceDatabaseLeftOpenIsNamed()
    {
        db::Connection super;
        QVERIFY(super.open(server.superuser()));
        QVERIFY(super.execute(QStringLiteral("GRANT CONNECT ON DATABASE template1 TO PUBLIC")));
        const auto closeAgain = qScopeGuard([&super] {
            super.execute(QStringLiteral("REVOKE CONNECT ON DATABASE template1 FROM PUBLIC"));
        });
        const Output o = setup(first, {QStringLiteral("--server"), server.tcp(), QStringLiteral("--database"), kDatabase,
                                       QStringLiteral("--login"), kOwner, QStringLiteral("--password-env"), QStringLiteral("OWNER_PW"),
                                       QStringLiteral("--working-login"), kClerk, QStringLiteral("--working-password-env"),
                                       QStringLiteral("CLERK_PW"), QStringLiteral("--account-set"), kAccountSet});
        QVERIFY(o.exitCode != 0);
        QVERIFY2(o.text.contains(QStringLiteral("REVOKE CONNECT ON DATABASE postgres, template1 FROM PUBLIC"))
                     && o.text.contains(QStringLiteral("数据库 template1")),
                 qPrintable(o.text));
    }

    // Step 1 run again with another working password changes it on the
    // server: the setup says so, and what the other desks then need.
    void workingPasswordChangeIsSaid()
    {
        QProcessEnvironment env = third.environment();
        env.insert(QStringLiteral("OWNER_PW"), kOwnerPassword);
        env.insert(QStringLiteral("NEW_PW"), QStringLiteral("clerk pw changed"));
        const Output o = runProgram(qEnvironmentVariable("VT_BIN_DIR") + QStringLiteral("/vantorra-setup"),
                                    {QStringLiteral("--server"), server.tcp(), QStringLiteral("--database"), kDatabase,
                                     QStringLiteral("--login"), kOwner, QStringLiteral("--password-env"), QStringLiteral("OWNER_PW"),
                                     QStringLiteral("--working-login"), kClerk, QStringLiteral("--working-password-env"),
                                     QStringLiteral("NEW_PW")},
                                    env);
        db::Connection super;
        QVERIFY(super.open(server.superuser()));
        const QVariant back = super.scalar(QStringLiteral("SELECT format('ALTER ROLE %I PASSWORD %L', ?::text, ?::text)"),
                                           {kClerk, kClerkPassword});
        QVERIFY(super.execute(back.toString()));
        QVERIFY2(o.exitCode == 0, qPrintable(o.text));
        QVERIFY2(o.text.contains(QStringLiteral("the password of working login %1 was CHANGED").arg(kClerk))
                     && o.text.contains(QStringLiteral("--record-only")) && !o.text.contains(QStringLiteral("clerk pw")),
                 qPrintable(o.text));
    }

    void cleanupTestCase()
    {
        if (core::login().connection)
            core::editLogin().connection->close();
        server.stop();
    }
};

VT_TEST_MAIN(TstInstallation)
#include "tst_installation.moc"
