#pragma once
// Per-user grid layouts: the rows of Sys_GridMode that lay out one grid's
// columns, kept in the user's local layout file SPINI/<user>.ini (SQLite)
// and on the server (factory rows 'system', default rows '', uploaded rows).
#include <QColor>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace vt::db {
class Recordset;
}
namespace vt::localstore {
class LocalFile;
}
namespace vt::spread {
class SpreadGrid;
}

namespace vt::grid {

struct GridModeRow {
    QString userId;
    QString objectName;
    QString fieldName;
    QString cName;
    int horizontal = 0;
    double width = 10; // characters of the grid's font
    int showOrder = 0;
    int visible = 1;
    QString dataType;
    QString dataFormat;
    int locked = 0;
    int sysFlag = 0;
    QString groupName;
    int mhjs = 0;
};

// The local layout file of one user; every reader and writer of it goes
// through here. The file is opened for the lifetime of the object.
class LocalGridLayout {
public:
    explicit LocalGridLayout(const QString &userId);
    ~LocalGridLayout();

    static QString folder(); // <data folder>/SPINI/
    // The user ID as a file name that cannot leave the folder.
    static QString fileNameFor(const QString &userId);
    QString path() const;
    bool exists() const;

    // Makes a new empty file from the template, replacing any old one.
    bool create(QString *error);
    // The same holding the rows given, of every grid (see
    // replaceRowsFromJson), written with the table in one commit.
    bool createWithRows(const QString &rows, QString *error);
    // Opens the file, adding the table when it lacks it.
    bool open(QString *error);
    QSqlDatabase database() const;

    // The user's rows of one grid in ShowOrder order; nullopt on failure.
    std::optional<std::vector<GridModeRow>> rows(const QString &objectName, QString *error = nullptr);
    // Replaces the user's rows of one grid (every grid when objectName is
    // empty) in one transaction; the rows are stored under the user's ID.
    bool replaceRows(const QString &objectName, const std::vector<GridModeRow> &rows, QString *error);
    // The same for the named grids (every grid when none is named), the
    // rows a JSON array of arrays, each holding ObjectName, FieldName,
    // CName, Horizontal, Width, ShowOrder, Visible, DataType, DataFormat,
    // Locked, SysFlag, GroupName, MHJS in that order.
    bool replaceRowsFromJson(const QStringList &objectNames, const QString &rows, QString *error);
    // Stores a width for the column found by field name or, failing that,
    // by caption; the number of rows changed or -1.
    int updateWidth(const QString &objectName, const QString &key, double width);
    // Shows the user's own (not system) columns of one grid in the given
    // order and hides the others named, in one transaction.
    bool setShownFields(const QString &objectName, const QStringList &hiddenFields, const QStringList &shownFields,
                        QString *error);
    // Ticks or clears fuzzy search per caption, in one transaction.
    bool setFuzzySearch(const QString &objectName, const std::vector<std::pair<QString, bool>> &ticks,
                        QString *error);

private:
    // Runs the body's statements inside one transaction of the file.
    template <typename Body>
    bool inTransaction(QString *error, Body body);
    // Opens the file, making it when missing, without touching its table.
    bool openFile(QString *error);
    static bool makeTable(QSqlQuery &q);

    QString m_user;
    std::unique_ptr<localstore::LocalFile> m_file;
    bool m_tableReady = false;
};

// Server rows of one owner for one grid; nullopt on failure.
std::optional<std::vector<GridModeRow>> ServerGridRows(const QString &objectName, const QString &userId);

// The layout rows of a grid for the current user from the first source that
// has them (local file, reloaded factory rows, server default rows).
std::vector<GridModeRow> ReadGridLayout(const QString &objectName);

void SetupSpreadColumns(const QString &objectName, spread::SpreadGrid *grid, int startCol, bool applyLayout,
                        bool applyTips);
// Makes the user's local file anew with every grid's factory rows; true
// when there were some.
bool CreateLocalGridFile(const QString &objectName);
// The grids of one window made ready before their lists load: in an
// existing local file, those with no rows get their factory rows in one
// read and one write rather than one each.
void ReadyGridLayouts(const QStringList &objectNames);
// Refills the local rows of objectName (every grid when empty) from the
// factory rows; true when at least one row was copied.
bool LoadSystemGridLayout(const QString &objectName);
void SaveColumnWidth(spread::SpreadGrid *grid, int col, const QString &objectName);
// A list grid's usual wiring: a header click sorts by that column, a
// column's new width is saved under objectName.
void SortAndKeepWidths(spread::SpreadGrid *grid, const QString &objectName);
void FillSpreadFromRecordset(const db::Recordset *rs, spread::SpreadGrid *grid, int startRows);

struct TextTipSettings {
    QString fontName;
    int fontSize = 0;
    bool bold = false;
    bool italic = false;
    QColor textColor;
    QColor backColor;
};
inline TextTipSettings GridTextTip;
void LoadTextTipSettings();
void ApplySpreadTextTip(spread::SpreadGrid *grid);

} // namespace vt::grid
