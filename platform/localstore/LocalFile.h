#pragma once
// Small SQLite files that hold the workstation's own settings. Each open file
// gets its own Qt connection; the file and its folder are readable by their
// owner only.
#include <QSqlDatabase>
#include <QString>

namespace vt::localstore {

// The program's data folder (created on first use, owner-only).
QString dataFolder();

class LocalFile {
public:
    explicit LocalFile(QString path);
    ~LocalFile();
    LocalFile(const LocalFile &) = delete;
    LocalFile &operator=(const LocalFile &) = delete;

    // Opens the file, creating it (and its folder) when create is true.
    bool open(bool create, QString *error);
    QSqlDatabase database() const;
    const QString &path() const { return m_path; }

private:
    QString m_path;
    QString m_connection;
};

} // namespace vt::localstore
