#pragma once
// Copies groups of tables between the account-set database and a SQLite
// file on the workstation. The program does the copying itself with bound
// values: the server never reads or writes a workstation's file.
#include "platform/db/Connection.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace vt::admin {

struct TableGroup {
    QString caption;
    QStringList tables; // in the order they are copied
    // The program's own configuration (modules, commands, print
    // categories), which each structure update changes: taken only from a
    // file of this program's structure version, so that an older file
    // never takes back commands, rights or print queries.
    bool programsOwn = false;
};

// The five groups of the export and import window, in row order.
const QList<TableGroup> &transferGroups();

// How a run ended: the tables done, those the database and file both lack
// (nothing to copy), and the first failure.
struct TransferResult {
    QStringList copied;
    QStringList absent;
    QStringList failed; // "TABLE: reason"
    bool cancelled = false;
    bool ok() const { return failed.isEmpty() && !cancelled; }
};

class TableTransfer {
public:
    explicit TableTransfer(db::Connection &connection) : m_db(connection) {}

    // Called before each table ("正在导出信息表{X}"); false stops the run.
    using Progress = std::function<bool(const QString &table, int index, int count)>;
    void setProgress(Progress p) { m_progress = std::move(p); }

    // Writes the tables into a new file (an existing file of that name is
    // replaced only when the new one is complete). A table that fails is
    // reported and the others are still copied.
    TransferResult exportTables(const QString &file, const QStringList &tables);
    // A file carries the structure version of the database it was written
    // from. The program's own configuration is imported only from a file of
    // the database's version: from any other (an older program's file has
    // no version) the import is refused and nothing changes.
    // Reads every table of the file whole first: a file that cannot be
    // read (a damaged page, bad text) changes nothing and names the table.
    // Then replaces every table's rows by the file's in one transaction: a
    // table that fails, a cancel, or a row left without the row it belongs
    // to changes no table. Rows of tables not imported that go with a
    // replaced row (a job's attachment counter) are kept under the rows
    // that come back. Identity and serial counters continue after the
    // highest id.
    TransferResult importTables(const QString &file, const QStringList &tables);

private:
    struct PgColumn {
        QString name;
        QString type;     // format_type
        QString sequence; // the column's counter, if any
        bool alwaysIdentity = false;
        bool isBoolean = false;
        bool isBinary = false;
    };
    bool pgColumns(const QString &table, QList<PgColumn> &columns, QString *error);
    bool exportTable(const QString &sqliteConnection, const QString &table, bool *absent, QString *error);
    bool importTable(const QString &sqliteConnection, const QString &table, bool *absent, QString *error);
    // How a file's table maps onto the database's: the file's columns in
    // order, each with the index of its database column.
    struct FileTablePlan {
        QList<PgColumn> columns;
        QStringList fileColumns;
        QList<int> targets;
        bool overriding = false;
        bool absent = false; // neither side has the table
    };
    bool fileTablePlan(const QString &sqliteConnection, const QString &table, FileTablePlan &plan, QString *error);
    // Reads the file's table to its end, handing take each row's values;
    // false when a row cannot be read, its text cannot travel, or take
    // refuses.
    bool readFileRows(const QString &sqliteConnection, const QString &table, const FileTablePlan &plan,
                      const std::function<bool(const QVariantList &)> &take, QString *error);
    // Records the database's structure version in a new file.
    bool writeFileVersion(const QString &sqliteConnection, QString *error);
    // Why the file may not bring the tables given: empty when it may.
    QString fileVersionRefusal(const QString &sqliteConnection, const QStringList &tables);
    bool checkFileTable(const QString &sqliteConnection, const QString &table, QString *error);
    // The rows of a table the import does not replace that a replaced
    // table's delete would take along: its columns, the condition that its
    // owners exist (on row alias r), and the rows as JSON.
    struct KeptRows {
        QString table;
        QString columns;
        QString owned;
        QString rows;
    };
    std::optional<QList<KeptRows>> keepCascaded(const QStringList &tables, QString *error);
    bool putBackCascaded(const QList<KeptRows> &kept, QString *error);

    db::Connection &m_db;
    Progress m_progress;
};

} // namespace vt::admin
