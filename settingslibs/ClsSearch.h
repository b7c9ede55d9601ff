#pragma once
// The search library: look-up by key, the search window, the quick-search
// field settings and the look-up of a search's ID. Every method takes the
// caller's connection, reports its own failure in the library's failure
// box and answers with a Boolean; nothing is thrown.
#include "settingslibs/SettingsSql.h"

#include <QStringList>

namespace vt::settingslibs {

// What the search methods hand their windows, one copy per thread.
struct SearchState {
    QString strSearchReturn;
    QStringList *clnSearchReturn = nullptr;
    db::Connection *objSearchConn = nullptr;
    QString strSearchID;
    QString strSearchUserID;
    QString strSearchCaption;
    QString strSearchDBObject;
    QStringList aSearchField;    // the result fields in order
    QString strSearchDefault;
    bool bSearchOK = false;
    QList<typeWhere> aSearchWhere;
    bool bCondSaved = false;
};
SearchState &searchState();

// A resolved search: its ID, object and result fields.
struct SearchSetting {
    QString id;
    SettingsObject object;
    QStringList fields;
};
// Finds the search of (form, button) and its result fields.
bool findSearch(db::Connection &conn, const QString &form, const QString &button, SearchSetting *s, LibError *error);
// The user's return field, else the first return field of the search.
bool resolveReturnField(db::Connection &conn, const QString &user, const QString &searchId, QString *field,
                        LibError *error);
// The statement of the look-up by key, without running it.
bool returnByIdStatement(db::Connection &conn, const QString &form, const QString &button, const QString &split1,
                         const QString &split2, const QString &strWhere, const QString &strPKValue, SqlText *sql,
                         QString *searchId, LibError *error);

class clsSearch {
public:
    bool fnReturnByID(QString &strReturn, db::Connection &objConn, const QString &strFormName,
                      const QString &strButtonName, const QString &strUserID,
                      const QString &strSplitString1 = kSplit1Default, const QString &strSplitString2 = kSplit2Default,
                      const QString &strWhere = QString(), const QString &strPKValue = QString(),
                      QStringList *clnReturn = nullptr);
    bool fnFindSearchID(QString &strReturn, db::Connection &objConn, const QString &strFormName,
                        const QString &strButtonName);
    bool fnSearchUserSetting(db::Connection &objConn, const QString &strFormName, const QString &strButtonName,
                             const QString &strUserID);
    bool fnSearch(QString &strReturn, db::Connection &objConn, const QString &strFormName,
                  const QString &strButtonName, const QString &strUserID, const QString &strCaption,
                  const QString &strSplitString1 = kSplit1Default, const QString &strSplitString2 = kSplit2Default,
                  const QString &strWhere = QString(), const QString &strDefaultValue = QString(),
                  QStringList *clnReturn = nullptr);
};

} // namespace vt::settingslibs
