#pragma once
// The account-set file: one row per account set in table Sys_DataBaseLink
// (name, server, database, login, password, default flag, voucher-database
// flag). The file is readable by its owner only.
#include <QList>
#include <QString>
#include <optional>

namespace vt::localstore {

struct AccountSet {
    QString name;     // Cname
    QString server;   // ServerName
    QString database; // DataBaseName
    QString login;    // UserID
    QString password; // Pwd
    bool isDefault = false;   // DQSZ
    bool isVoucherDb = false; // IsPZ
    QString cJSJ;
};

class AccountSetFile {
public:
    static QString defaultPath();
    explicit AccountSetFile(QString path = defaultPath());

    const QString &path() const { return m_path; }
    bool exists() const;

    // Every row in file order; nullopt with a reason when the file cannot be read.
    std::optional<QList<AccountSet>> readAll(QString *error) const;
    // The first row flagged as default; nullopt with a plain reason when the
    // file is missing, unreadable or has no default row.
    std::optional<AccountSet> defaultAccountSet(QString *error) const;
    // Replaces every row in one transaction: on failure the file keeps its
    // previous rows.
    bool replaceAll(const QList<AccountSet> &sets, QString *error);
    // Adds or replaces the row of that name; when it is the default, the
    // other rows lose the flag.
    bool save(const AccountSet &set, QString *error);

private:
    QString m_path;
};

} // namespace vt::localstore
