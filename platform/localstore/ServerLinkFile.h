#pragma once
// The print program's local files: the server-link file ("Server-Link",
// table Sys_DataBaseLink: the database login the program signs in with,
// the server and the database it opens when started by hand), and the
// link table Database_Link_Path of the template-path file, whose row
// LX = '1' must be set before the print program starts. Both are readable by their
// owner only; the password is never shown back.
#include <QString>
#include <optional>

namespace vt::localstore {

struct ServerLink {
    QString login;    // UserID
    QString password; // Pwd
    QString server;   // ServerName
    QString database; // DataBaseName
};

class ServerLinkFile {
public:
    static QString defaultPath();
    explicit ServerLinkFile(QString path = defaultPath());
    const QString &path() const { return m_path; }

    // The first row, each value trimmed (NULL as ""); an empty link when
    // the table has no row. nullopt with the reason when the file is
    // missing or unreadable.
    std::optional<ServerLink> read(QString *error) const;
    // Replaces the rows by one.
    bool write(const ServerLink &link, QString *error);
    // Sets the login of every row of an existing file, keeping its server
    // and database (and its password when password is nullopt); adds one
    // row when the table has none. rowsStored gets how many rows hold it.
    bool writeLogin(const QString &login, const std::optional<QString> &password, int *rowsStored, QString *error);

private:
    QString m_path;
};

// LJ of the first row with LX = '1' in the template-path file, trimmed;
// empty when there is none. False with the reason when the file cannot be
// read.
bool readDatabaseLinkPath(const QString &templatePathFile, QString *path, QString *error);
// Sets that row (creating the table and the file when needed).
bool writeDatabaseLinkPath(const QString &templatePathFile, const QString &path, QString *error);

} // namespace vt::localstore
