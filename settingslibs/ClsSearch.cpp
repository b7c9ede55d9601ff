/*
 * Resolves a form and button to a search, then either looks a row up by key or lets the user pick
 * one in a window. Both paths start from findSearch and turn the caller's filter text into
 * conditions with splitWhere and resolveConditions. The look-up by key succeeds just when its
 * statement yields exactly one row. The window path copies its context into the per-thread
 * SearchState before building frmSearch, whose constructor already queries with it, and reads the
 * answer from there afterwards.
 */
#include "settingslibs/ClsSearch.h"

#include "settingslibs/FrmQuickFields.h"
#include "settingslibs/FrmSearch.h"
#include "settingslibs/UserSettingRows.h"
#include "platform/ui/Messages.h"

namespace vt::settingslibs {

// Values persist between calls on the same thread. The search result and the quick-field settings
// have separate flags, bSearchOK and bCondSaved, because the settings window can be opened from
// within the search window.
SearchState &searchState()
{
    thread_local SearchState state;
    return state;
}

namespace {

// With duplicate rows the lowest vSearchID wins. A null object skips the object name, which the
// plain ID look-up has no use for.
bool searchIdOf(db::Connection &conn, const QString &form, const QString &button, QString *id, QString *object,
                LibError *error)
{
    auto rs = conn.query(QStringLiteral("SELECT vSearchID,vSearchDBObject \nFROM TB_Sea_SearchSetting \n"
                                        "WHERE vFormName=? \nAND vButtonName=? \nORDER BY vSearchID LIMIT 1"),
                         {form, button});
    if (!rs) {
        *error = databaseError(conn);
        return false;
    }
    if (rs->eof()) {
        *error = libraryError(QStringLiteral("要求的查询没有设置!"));
        return false;
    }
    *id = rs->text(QStringLiteral("vSearchID"));
    if (object)
        *object = rs->text(QStringLiteral("vSearchDBObject"));
    return true;
}

} // namespace

// Fills s step by step, so on false it may already hold the ID or some fields. A search without
// usable detail rows is reported with the same text as a search that does not exist.
bool findSearch(db::Connection &conn, const QString &form, const QString &button, SearchSetting *s, LibError *error)
{
    QString object;
    if (!searchIdOf(conn, form, button, &s->id, &object, error))
        return false;
    auto rs = conn.query(QStringLiteral("SELECT vFieldName \nFROM TB_Sea_SearchSetting_Detail \nWHERE vSearchID=? \n"
                                        "AND iSortID>=0 \nORDER BY iSortID ASC, id"),
                         {s->id});
    if (!rs) {
        *error = databaseError(conn);
        return false;
    }
    s->fields.clear();
    for (; !rs->eof(); rs->moveNext())
        s->fields.append(rs->text(QStringLiteral("vFieldName")));
    if (s->fields.isEmpty()) {
        *error = libraryError(QStringLiteral("要求的查询没有设置!"));
        return false;
    }
    return s->object.resolve(conn, object, error);
}

// A non-empty stored choice ends the look-up at once. Otherwise the detail rows marked bIsReturn
// are read and the first in iSortID order is taken; having none is an error.
bool resolveReturnField(db::Connection &conn, const QString &user, const QString &searchId, QString *field,
                        LibError *error)
{
    if (!UserReturnField::read(conn, user, searchId, field, error))
        return false;
    if (!field->isEmpty())
        return true;
    auto rs = conn.query(QStringLiteral("SELECT vFieldName FROM TB_Sea_SearchSetting_Detail \nWHERE vSearchID=? \n"
                                        "AND iSortID>=0 AND bIsReturn=1 \nORDER BY iSortID ASC, id"),
                         {searchId});
    if (!rs) {
        *error = databaseError(conn);
        return false;
    }
    if (rs->eof()) {
        *error = libraryError(QStringLiteral("查询的返回字段未设置!"));
        return false;
    }
    *field = rs->text(QStringLiteral("vFieldName"));
    return true;
}

// Caller conditions come before key conditions in the text, and appendCondition is called in that
// order so that text and parameters stay in step. searchId is handed out for the later look-up of
// the return field.
bool returnByIdStatement(db::Connection &conn, const QString &form, const QString &button, const QString &split1,
                         const QString &split2, const QString &strWhere, const QString &strPKValue, SqlText *sql,
                         QString *searchId, LibError *error)
{
    SearchSetting s;
    if (!findSearch(conn, form, button, &s, error))
        return false;
    *searchId = s.id;
    if (!startSelect(s.fields, s.object, QStringLiteral("SELECT DISTINCT  "), sql, error))
        return false;
    sql->lines[1] = QLatin1Char(' ') + sql->lines[1];
    sql->lines[2] = QLatin1Char(' ') + sql->lines[2];
    if (!strWhere.isEmpty()) {
        QList<QPair<QString, QString>> pieces;
        QList<typeWhere> conditions;
        if (!splitWhere(strWhere, split1, split2, &pieces, error)
            || !resolveConditions(conn, SettingsKind::Search, s.id, pieces, &conditions, error))
            return false;
        for (const typeWhere &w : conditions)
            if (!appendCondition(w, s.object, sql, error))
                return false;
    }
    // An empty key adds no condition, so fnReturnByID then depends on strWhere alone to narrow the
    // result to one row.
    if (!strPKValue.isEmpty()) {
        auto rs = conn.query(QStringLiteral("SELECT vFieldName \nFROM TB_Sea_SearchSetting_Detail \nWHERE vSearchID=? \n"
                                            "AND bIsPK=1 AND iSortID>0\nORDER BY iSortID ASC, id"),
                             {s.id});
        if (!rs) {
            *error = databaseError(conn);
            return false;
        }
        // With split2 "," the key "A,7" gives the values A and 7. An empty separator is handled
        // apart because QString::split would cut the text into single characters.
        const QStringList values = split2.isEmpty() ? QStringList{strPKValue} : strPKValue.split(split2);
        // Values are matched to key fields by position, in iSortID order. Equal counts are
        // therefore required, and they also keep values[i] in range below.
        if (rs->recordCount() != values.size()) {
            *error = libraryError(QStringLiteral("查询主键赋值个数与设置个数不符!"));
            return false;
        }
        for (int i = 0; !rs->eof(); rs->moveNext(), ++i)
            if (!appendCondition({rs->text(QStringLiteral("vFieldName")), QStringLiteral("="), values[i]}, s.object, sql,
                                 error))
                return false;
    }
    return true;
}

// A false result has two meanings: an error, which is shown in a box, and a row count other than
// one, which stays quiet.
bool clsSearch::fnReturnByID(QString &strReturn, db::Connection &objConn, const QString &strFormName,
                             const QString &strButtonName, const QString &strUserID, const QString &strSplitString1,
                             const QString &strSplitString2, const QString &strWhere, const QString &strPKValue,
                             QStringList *clnReturn)
{
    LibError e;
    SqlText sql;
    QString searchId, returnField;
    std::optional<db::Recordset> rs;
    if (returnByIdStatement(objConn, strFormName, strButtonName, strSplitString1, strSplitString2, strWhere, strPKValue,
                            &sql, &searchId, &e)
        && resolveReturnField(objConn, strUserID, searchId, &returnField, &e)) {
        rs = objConn.query(sql.text(), sql.params);
        if (!rs)
            e = databaseError(objConn);
    }
    if (!rs) {
        strReturn.clear();
        showFailure(QStringLiteral("按关键字返回值失败!"), e);
        return false;
    }
    // Neither no match nor several matches is reported as a failure. strReturn is cleared, while
    // clnReturn keeps what the caller had in it.
    if (rs->recordCount() != 1) {
        strReturn.clear();
        return false;
    }
    if (clnReturn) {
        clnReturn->clear();
        // Recordset rows and columns count from 0 here, unlike grid cells. A database null becomes
        // an empty string, so the list keeps one entry per result column.
        for (int i = 0; i < rs->fieldCount(); ++i)
            clnReturn->append(rs->at(0, i).isNull() ? QString() : rs->at(0, i).toString());
    }
    // Result columns come back in lower case: the return field is matched
    // without regard to case.
    const int col = rs->fieldIndex(returnField);
    if (col >= 0)
        strReturn = rs->at(0, col).isNull() ? QString() : rs->at(0, col).toString();
    return true;
}

bool clsSearch::fnFindSearchID(QString &strReturn, db::Connection &objConn, const QString &strFormName,
                               const QString &strButtonName)
{
    LibError e;
    QString id;
    if (!searchIdOf(objConn, strFormName, strButtonName, &id, nullptr, &e)) {
        strReturn.clear();
        showFailure(QStringLiteral("查找表格编号失败!"), e);
        return false;
    }
    strReturn = id;
    return true;
}

bool clsSearch::fnSearchUserSetting(db::Connection &objConn, const QString &strFormName, const QString &strButtonName,
                                    const QString &strUserID)
{
    SearchState &st = searchState();
    if (!fnFindSearchID(st.strSearchID, objConn, strFormName, strButtonName))
        return false;
    st.strSearchUserID = strUserID;
    st.objSearchConn = &objConn;
    // The flag may still be true from an earlier call, so it is reset; closing the window without
    // saving then returns false.
    st.bCondSaved = false;
    frmQuickFields w(SettingsKind::Search);
    ui::runModal(w);
    return st.bCondSaved;
}

// The search and its conditions are resolved before the window's context is written, so an error
// shows a box and opens no window. Leaving the window without OK returns false quietly with
// strReturn cleared.
bool clsSearch::fnSearch(QString &strReturn, db::Connection &objConn, const QString &strFormName,
                         const QString &strButtonName, const QString &strUserID, const QString &strCaption,
                         const QString &strSplitString1, const QString &strSplitString2, const QString &strWhere,
                         const QString &strDefaultValue, QStringList *clnReturn)
{
    SearchState &st = searchState();
    LibError e;
    SearchSetting s;
    QList<typeWhere> conditions;
    bool ok = findSearch(objConn, strFormName, strButtonName, &s, &e);
    if (ok && !strWhere.isEmpty()) {
        QList<QPair<QString, QString>> pieces;
        ok = splitWhere(strWhere, strSplitString1, strSplitString2, &pieces, &e)
             && resolveConditions(objConn, SettingsKind::Search, s.id, pieces, &conditions, &e);
    }
    if (!ok) {
        st.strSearchReturn.clear();
        strReturn.clear();
        showFailure(QStringLiteral("查询程序出错!"), e);
        return false;
    }
    st.strSearchID = s.id;
    // The object travels by name, and frmSearch resolves it again for its own statements.
    st.strSearchDBObject = s.object.name();
    st.aSearchField = s.fields;
    st.aSearchWhere = conditions;
    st.strSearchReturn.clear();
    // A borrowed pointer: the window's OK writes the row straight into the caller's list, and a
    // cancel leaves that list alone.
    st.clnSearchReturn = clnReturn;
    st.bSearchOK = false;
    st.objSearchConn = &objConn;
    st.strSearchUserID = strUserID;
    st.strSearchCaption = strCaption;
    st.strSearchDefault = strDefaultValue;
    {
        // The inner block destroys the window before its answer is read; the result survives
        // because it is kept in SearchState.
        frmSearch w;
        ui::runModal(w);
    }
    if (st.bSearchOK) {
        strReturn = st.strSearchReturn;
        return true;
    }
    strReturn.clear();
    return false;
}

} // namespace vt::settingslibs
