#pragma once
// The grid-settings library: fills a caller's grid from its settings rows
// with the user's columns, conditions and quick filter, stores the user's
// column layout and opens the two settings windows. Every method takes the
// caller's connection, reports its own failure and answers with a Boolean.
#include "settingslibs/SettingsSql.h"

namespace vt::spread {
class SpreadGrid;
}

namespace vt::settingslibs {

// What the grid methods hand their windows, one copy per thread.
struct GridState {
    QString strGridID;
    QString strGridUserID;
    db::Connection *objGridConn = nullptr;
    bool bGridSaved = false;
};
GridState &gridState();

// The statement fnGridReload runs, without running it: the grid's ID, the
// field of each result column and the statement.
bool gridReloadStatement(db::Connection &conn, const QString &form, const QString &grid, const QString &user,
                         const QString &split1, const QString &split2, const QString &strWhere,
                         const QString &strSearchValue, QString *gridId, QStringList *fields, SqlText *sql,
                         LibError *error);

class clsGrid {
public:
    bool fnSaveGridSetting(spread::SpreadGrid &objFPSpread, db::Connection &objConn, const QString &strFormName,
                           const QString &strGridName, const QString &strUserID);
    bool fnFindGridID(QString &strReturn, db::Connection &objConn, const QString &strFormName,
                      const QString &strGridName);
    bool fnGridReload(spread::SpreadGrid &objFPSpread, db::Connection &objConn, const QString &strFormName,
                      const QString &strGridName, const QString &strUserID,
                      const QString &strSplitString1 = kSplit1Default, const QString &strSplitString2 = kSplit2Default,
                      const QString &strWhere = QString(), const QString &strSearchValue = QString());
    bool fnGridUserSetting(db::Connection &objConn, const QString &strFormName, const QString &strGridName,
                           const QString &strUserID);
    bool fnGridUserSearchSetting(db::Connection &objConn, const QString &strFormName, const QString &strGridName,
                                 const QString &strUserID);
};

} // namespace vt::settingslibs
