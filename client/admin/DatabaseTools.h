#pragma once
// Backup, restore and creation of account-set databases with PostgreSQL's
// own client programs (pg_dump in custom format, pg_restore). The programs
// run with argument lists, never through a shell; the password reaches them
// through a password file readable by its owner only, never an argument.
#include "platform/db/Connection.h"

#include <QObject>
#include <QString>
#include <QStringList>

class QProcess;

namespace vt::admin {

// A database name the tools accept: a plain identifier without a dot, and
// none of the server's own databases.
bool isValidDatabaseName(const QString &name);

// The full path of a client program (pg_dump, pg_restore): the newest
// installed server version's copy, else the one on the PATH; empty when
// neither is found.
QString pgProgramPath(const QString &name);
// pg_restore's parallel jobs for this machine.
QString restoreJobsArg();

// Where a restore keeps the safety backup of the database it replaces.
QString safetyBackupPath(const QString &database);
// The backup a new account-set database is made from, shipped by the setup.
QString templateBackupFileName();
QString templateBackupPath();

// Runs one client program and follows its progress. Long runs keep the
// event loop turning, so windows repaint and a cancel can arrive.
class PgToolRunner : public QObject {
    Q_OBJECT
public:
    explicit PgToolRunner(QObject *parent = nullptr);
    ~PgToolRunner() override;

    // Backs up the database of params to file (custom format). The file
    // is written beside the target under another name and takes the
    // target's place only when the dump is complete, so an older backup of
    // that name survives a failed run. Empty on success, else the reason.
    QString backupDatabase(const db::ConnectionParams &params, const QString &file);

    // Replaces the database of params by the backup in file. The backup is
    // first restored into a new database; only when that succeeded are the
    // other sessions of the database ended and the new database put in its
    // place, so a failed restore leaves the database as it was. Every login
    // keeps on the new database exactly the rights it had on the replaced
    // one (schema::readGrants, schema::setGrants), whatever the backup
    // granted. The caller takes the safety backup first. Empty on success,
    // else the reason.
    QString restoreDatabase(const db::ConnectionParams &params, const QString &file);
    // What the last restore brought back and what it kept. The time zone is
    // the office's setting, not data of the backup: the replaced database's
    // zone is kept on the restored copy (a backup taken before the zone was
    // set would move every desk's today).
    struct Restored {
        int version = -1;   // the backup's structure version
        QString zone;       // the backup's zone; empty where it records none
        QString officeZone; // the replaced database's zone, which the copy keeps
    };
    const Restored &restored() const { return m_restored; }
    // The working login the last created database admits; empty when it
    // admits none (the row's login was the owner, or was refused).
    const QString &admittedLogin() const { return m_admittedLogin; }
    // Gives a restored database the office's zone where the backup recorded
    // none (its structure brought up to date first); with the zone kept,
    // the words that say what the restore brought back and what it kept,
    // empty when the backup's zone and structure are the office's own.
    static QString keepOfficeZone(db::Connection &restored, const Restored &what, int programVersion);

    // Creates the database of params from the backup in file; refuses a
    // name that exists (kDatabaseExists). A failed restore drops the half
    // made database. It admits workingLogin, the account set's recorded
    // working login, with the setup's grants when it serves no other
    // account set, and no other login: rights the backup gave others are
    // taken away. Empty on success, else the reason; *notAdmitted then says
    // why workingLogin may not open the new database (empty when it may).
    QString createDatabase(const db::ConnectionParams &params, const QString &file, const QString &workingLogin,
                           QString *notAdmitted = nullptr);

    // Waits until the copies that restores replaced are dropped (a restore
    // drops its replaced copy in the background; the program's end waits
    // for it too).
    static void waitForCleanup();

    // Ends every other session of the database; false with the reason.
    static bool endOtherSessions(db::Connection &maintenance, const QString &database, QString *error);
    // Why the signed-in login could not end the other sessions of the
    // database (a superuser's, or any without the right to signal them),
    // with what the desks or a superuser do; empty when it could.
    static QString otherSessionsRefusal(db::Connection &maintenance, const QString &database);
    // Whether the signed-in login may end other logins' sessions, as a
    // restore does: a superuser and a member of pg_signal_backend may; a
    // login lacking it takes it where the server lets it. False when it
    // still lacks it.
    static bool takeSessionEndingRight(db::Connection &c);
    // True when the server has a database of that name, case ignored; the
    // exact name in *exact.
    static bool databaseExists(db::Connection &maintenance, const QString &name, QString *exact, QString *error);

    // Whether the login of params may replace (create false) or create a
    // database on its server: a superuser may; any other login needs
    // CREATEDB and, to replace, must own the database. False too when it
    // cannot sign in.
    static bool mayReplaceOrCreate(const db::ConnectionParams &params, bool create);

    bool wasCancelled() const { return m_cancelled; }
    // What the last restore or creation said of the backup's structure
    // ("备份来自较早的版本，……"); empty when the backup was of this version.
    const QString &structureNote() const { return m_structureNote; }
    // The program's own output of the last failure, for the message's
    // details; the returned reason is the clerk's text.
    const QString &detail() const { return m_detail; }
    // The clerk's words for a client program's error lines.
    static QString toolFailureText(const QString &lines);

public slots:
    // Stops the running program; the operation then fails and cleans up.
    void cancel();

signals:
    // done out of total steps; step is the program's own line.
    void progress(int done, int total, const QString &step);

private:
    // Runs program with args; false with the program's error lines.
    bool run(const QString &program, const QStringList &args, const db::ConnectionParams &params, int total,
             QString *error);
    QStringList connectionArgs(const db::ConnectionParams &params) const;
    int countTables(const db::ConnectionParams &params);
    // Lists the archive's contents; false when it cannot be read whole.
    bool archiveReadable(const QString &file, int *entries = nullptr);
    static bool openMaintenance(db::Connection &c, const db::ConnectionParams &params, QString *error);
    static void dropReplaced(const db::ConnectionParams &params, const QString &name);
    // Brings a database made from a backup of an older version up to this
    // program's structure, before its rights are set: what the update
    // grants is then replaced by the rights the database is to have. A
    // backup of a newer version is left as it is. False with the reason.
    bool upgradeRestored(const db::ConnectionParams &params, QString *error);
    // The backup's structure version and zone on its restored copy, which
    // then takes what->officeZone.
    static bool readRestored(const db::ConnectionParams &params, Restored *what, QString *error);
    // The planner's statistics of a database made from a backup.
    static bool analyzeRestored(const db::ConnectionParams &params, QString *error);
    // Gives a database made from a backup the setup's grants for logins and
    // takes every other role's rights away (signed in to it).
    static bool secureRestored(const db::ConnectionParams &params, const QStringList &logins, QString *error);
    // Gives a restored copy the rights of the database it replaces (rights
    // read there); a login the copy grants tables to that reached the
    // replaced database through PUBLIC, not by name (connecting), is let in
    // by name.
    static bool secureRestoredAs(const db::ConnectionParams &params, const QString &rights, const QString &replaced,
                                 const QStringList &connecting, db::Connection &maintenance, QString *error);

    QProcess *m_process = nullptr;
    Restored m_restored;
    QString m_admittedLogin;
    bool m_cancelled = false;
    QString m_detail;
    QString m_structureNote;
};

inline const QString kDatabaseExists = QStringLiteral("数据库已经存在!");
inline const QString kOperationCancelled = QStringLiteral("操作已取消。");
inline const QString kDamagedBackup = QStringLiteral("备份文件已损坏、不完整或不是本系统的备份文件，无法恢复。");

} // namespace vt::admin
