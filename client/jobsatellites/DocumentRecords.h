#pragma once
// Record classes of a job's stored files: the scanned image of a document
// (Bus_GZHWJ) and the attachments of a job (A_GZHFJ). A file goes to the
// server as a large object in chunks, never whole in memory, and is copied
// into the row in the same transaction.
#include "client/core/Record.h"

class QWidget;

namespace vt::jobsatellites {

class Bus_GZHWJ : public core::Record {
public:
    enum Column { WJCODECol, CSLJCol, WJMCCol, ColumnCount };
    static constexpr core::ColumnDef Columns[] = {
        {"WJCODE", core::ColumnType::VarChar,  50, 0, false, "文件编号", "", core::Key},
        {"CSLJ",   core::ColumnType::VarChar, 500, 0, true,  "文件路径"},
        {"WJMC",   core::ColumnType::Image,    16, 0, true,  "文件图象", "", core::NotLoaded},
    };
    VT_COLUMN_LIST_CHECK();

    Bus_GZHWJ();
    static const core::TableDef &Table();

    // The file at path becomes the document's image, replacing a stored one.
    bool StoreFile(QWidget *progressParent, const QString &code, const QString &path);
    bool Clear(const QString &code);
};

class A_GZHFJ : public core::Record {
public:
    enum Column { YWLSHCol, XHCol, WJLXCol, WJCSPSTHCol, WJMCCol, TJRYCol, TJRQCol, SCCol, ColumnCount };
    static constexpr core::ColumnDef Columns[] = {
        {"YWLSH",    core::ColumnType::VarChar,   50, 0, false, "业务流水号", "", core::Key},
        {"XH",       core::ColumnType::Int,       10, 0, false, "序号", "0", core::Key},
        {"WJLX",     core::ColumnType::VarChar,  100, 0, true,  "文件类型"},
        {"WJCSPSTH", core::ColumnType::VarChar,  500, 0, true,  "文件路径"},
        {"WJMC",     core::ColumnType::Image,     16, 0, true,  "附件", "", core::NotLoaded},
        {"TJRY",     core::ColumnType::VarChar,  100, 0, true,  "添加人员"},
        {"TJRQ",     core::ColumnType::DateTime,   8, 3, false, "添加日期"},
        {"SC",       core::ColumnType::SmallInt,   5, 0, false, "作废", "0"},
    };
    VT_COLUMN_LIST_CHECK();

    A_GZHFJ();
    static const core::TableDef &Table();

    // The attachment as a desk's list shows it: the copy that the desk's
    // commands act on.
    static A_GZHFJ Shown(const QString &job, int xh, const QString &type, const QString &path, const QString &user,
                         bool voided);
    // The file at path as the job's next attachment of the type, under a
    // number the job never gave before. With replaced it takes that
    // attachment's place, refused (nothing stored) when another desk
    // deleted or changed it since it was shown.
    bool AddFile(QWidget *progressParent, const QString &job, const A_GZHFJ *replaced, const QString &type,
                 const QString &path, const QString &user);
    // Removes the attachment shown; refused when it is gone or changed.
    bool Remove(const A_GZHFJ &shown);
    // Sets (never toggles) the void flag of the attachment shown: two desks
    // voiding it leave it void.
    bool SetVoid(const A_GZHFJ &shown, bool voided);

private:
    // Takes the shown attachment's row for update inside the caller's
    // transaction; false when it is gone or differs from what was shown.
    bool lockAsShown(const A_GZHFJ &shown);
};

} // namespace vt::jobsatellites
