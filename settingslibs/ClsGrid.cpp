/*
 * Turns a form and grid name into a settings ID and, from the rows under that ID, builds and runs
 * the parameterised query that fills a spread grid. A user's stored rows take precedence over the
 * default detail rows, for the columns as well as for the quick filter. The free functions report
 * through a LibError and show nothing, while the class methods turn an error into a failure box
 * and false. The settings windows get their context through the per-thread GridState, which is
 * filled before a window is built and read again after it closes.
 */
#include "settingslibs/ClsGrid.h"

#include "platform/db/LikePattern.h"
#include "platform/decimal/Decimal.h"
#include "platform/spread/SpreadGrid.h"
#include "platform/ui/Messages.h"
#include "settingslibs/FrmQuickFields.h"
#include "settingslibs/FrmUserSetting.h"
#include "settingslibs/UserSettingRows.h"

namespace vt::settingslibs {

// The state lives as long as its thread, so the values of one call are still there at the next. It
// borrows the caller's connection, and objGridConn is not reset when a window closes.
GridState &gridState()
{
    thread_local GridState state;
    return state;
}

namespace {

// When several rows match, ORDER BY with LIMIT 1 picks the lowest vGridID. A failed query and an
// empty result give different errors, the second with the caller's text. object may be null if
// just the ID is wanted; id is written on success alone.
bool gridIdOf(db::Connection &conn, const QString &form, const QString &grid, QString *id, QString *object,
              const QString &missing, LibError *error)
{
    auto rs = conn.query(QStringLiteral("SELECT vGridID,vSearchDBObject \nFROM TB_Grd_GridSetting \nWHERE vFormName=? \n"
                                        "AND vGridName=? \nORDER BY vGridID LIMIT 1"),
                         {form, grid});
    if (!rs) {
        *error = databaseError(conn);
        return false;
    }
    if (rs->eof()) {
        *error = libraryError(missing);
        return false;
    }
    *id = rs->text(QStringLiteral("vGridID"));
    if (object)
        *object = rs->text(QStringLiteral("vSearchDBObject"));
    return true;
}

// Rows with a negative iSortID are left out, and id settles the order of equal iSortID values. An
// empty list counts as success, so the caller decides whether that is an error.
bool detailFields(db::Connection &conn, const QString &gridId, QStringList *fields, LibError *error)
{
    fields->clear();
    auto rs = conn.query(QStringLiteral("SELECT vFieldName \nFROM TB_Grd_GridSetting_Detail \nWHERE vGridID=? \n"
                                        "AND iSortID>=0 \nORDER BY iSortID ASC, id"),
                         {gridId});
    if (!rs) {
        *error = databaseError(conn);
        return false;
    }
    for (; !rs->eof(); rs->moveNext())
        fields->append(rs->text(QStringLiteral("vFieldName")));
    return true;
}

// The text a grid column is stored under: its source field when the grid
// knows it, else its header.
QString gridColumnField(const spread::SpreadGrid &g, int col)
{
    const QString field = g.DataField(col);
    return field.isEmpty() ? g.headerText(col, 0) : field;
}

} // namespace

// The ID comes first because every later read is keyed by it. Conditions and quick filter are
// appended after the SELECT in that order, and their parameters must follow the same order as the
// placeholders. On false the out parameters may be partly filled.
bool gridReloadStatement(db::Connection &conn, const QString &form, const QString &grid, const QString &user,
                         const QString &split1, const QString &split2, const QString &strWhere,
                         const QString &strSearchValue, QString *gridId, QStringList *fields, SqlText *sql,
                         LibError *error)
{
    QString object;
    if (!gridIdOf(conn, form, grid, gridId, &object, QStringLiteral("要求的表格重载没有设置!"), error))
        return false;
    QList<UserGridColumns::Column> mine;
    if (!UserGridColumns::read(conn, user, *gridId, &mine, error))
        return false;
    fields->clear();
    for (const auto &c : mine)
        fields->append(c.field);
    // Without stored columns for this user the default fields are selected. If those are missing
    // too, there is nothing to put in the SELECT list, hence the error.
    if (fields->isEmpty()) {
        if (!detailFields(conn, *gridId, fields, error))
            return false;
        if (fields->isEmpty()) {
            *error = libraryError(QStringLiteral("要求的查询没有设置!"));
            return false;
        }
    }
    SettingsObject obj;
    if (!obj.resolve(conn, object, error) || !startSelect(*fields, obj, QStringLiteral("SELECT DISTINCT "), sql, error))
        return false;
    if (!strWhere.isEmpty()) {
        QList<QPair<QString, QString>> pieces;
        QList<typeWhere> conditions;
        if (!splitWhere(strWhere, split1, split2, &pieces, error)
            || !resolveConditions(conn, SettingsKind::Grid, *gridId, pieces, &conditions, error))
            return false;
        for (const typeWhere &w : conditions)
            if (!appendCondition(w, obj, sql, error))
                return false;
    }
    if (!strSearchValue.isEmpty()) {
        QStringList quick;
        if (!UserQuickFields::read(conn, SettingsKind::Grid, user, *gridId, &quick, error))
            return false;
        if (quick.isEmpty() && !detailFields(conn, *gridId, &quick, error))
            return false;
        if (!quick.isEmpty()) {
            // Fields a and b give AND ( (CAST(a AS text) ILIKE ?) OR (CAST(b AS text) ILIKE ?) ),
            // with the same pattern added twice, once for each placeholder. The outer brackets
            // keep the OR terms from loosening the conditions before them.
            sql->lines.append(QStringLiteral(" AND ("));
            for (int i = 0; i < quick.size(); ++i) {
                const QString f = obj.column(quick[i], error);
                if (f.isEmpty())
                    return false;
                sql->lines.append(QStringLiteral("(CAST(%1 AS text) ILIKE ?) ").arg(f)
                                  + (i + 1 < quick.size() ? QStringLiteral("OR ") : QString()));
                sql->params.append(db::likeContains(strSearchValue));
            }
            sql->lines.append(QStringLiteral(")"));
        }
    }
    return true;
}

bool clsGrid::fnFindGridID(QString &strReturn, db::Connection &objConn, const QString &strFormName,
                           const QString &strGridName)
{
    LibError e;
    QString id;
    if (!gridIdOf(objConn, strFormName, strGridName, &id, nullptr, QStringLiteral("表格未定义."), &e)) {
        // Window methods pass a GridState member as strReturn, so clearing it keeps the ID of an
        // earlier grid from staying in the state.
        strReturn.clear();
        showFailure(QStringLiteral("查找表格编号失败!"), e);
        return false;
    }
    strReturn = id;
    return true;
}

bool clsGrid::fnSaveGridSetting(spread::SpreadGrid &objFPSpread, db::Connection &objConn, const QString &strFormName,
                                const QString &strGridName, const QString &strUserID)
{
    QString gridId;
    if (!fnFindGridID(gridId, objConn, strFormName, strGridName))
        return false;
    QList<UserGridColumns::Column> columns;
    const int n = objFPSpread.MaxCols();
    for (int i = 1; i <= n; ++i) {
        // Widths are stored as text; one that cannot be converted to a Decimal is stored as 0.
        const auto width = Decimal::fromDouble(objFPSpread.ColWidth(i), 4);
        columns.append({gridColumnField(objFPSpread, i), i, width ? width->toString() : QStringLiteral("0")});
    }
    LibError e;
    if (!inTransaction(
            objConn, [&](LibError *err) { return UserGridColumns::replace(objConn, strUserID, gridId, columns, err); },
            &e)) {
        showFailure(QStringLiteral("保存表格设置失败!"), e);
        return false;
    }
    return true;
}

// An empty rs stands for a failure in building or in running the statement, and in both cases the
// grid has not been touched yet. If reading the widths fails later, the result is false although
// the new rows are already shown.
bool clsGrid::fnGridReload(spread::SpreadGrid &objFPSpread, db::Connection &objConn, const QString &strFormName,
                           const QString &strGridName, const QString &strUserID, const QString &strSplitString1,
                           const QString &strSplitString2, const QString &strWhere, const QString &strSearchValue)
{
    LibError e;
    QString gridId;
    QStringList fields;
    SqlText sql;
    std::optional<db::Recordset> rs;
    if (gridReloadStatement(objConn, strFormName, strGridName, strUserID, strSplitString1, strSplitString2, strWhere,
                            strSearchValue, &gridId, &fields, &sql, &e)) {
        rs = objConn.query(sql.text(), sql.params);
        if (!rs)
            e = databaseError(objConn);
    }
    if (!rs) {
        showFailure(QStringLiteral("表格重载失败!"), e);
        return false;
    }
    objFPSpread.setMaxCols(1);
    objFPSpread.setMaxRows(1);
    objFPSpread.fillFromRecordset(*rs);
    // Each column keeps the field it shows, so a stored layout names fields,
    // never headers.
    for (int i = 0; i < fields.size() && i < objFPSpread.MaxCols(); ++i) {
        // Grid columns count from 1 and the list from 0, so fields[0] labels column 1. This relies
        // on the result columns having the order of the SELECT list.
        objFPSpread.setDataField(i + 1, fields[i]);
        objFPSpread.setHeaderText(i + 1, 0, fields[i]);
    }
    // The stored columns are read again because gridReloadStatement hands out field names without
    // widths. Both reads serve the same user and grid, so mine[i] belongs to column i + 1. With
    // default fields the list is empty and no width is set.
    QList<UserGridColumns::Column> mine;
    if (!UserGridColumns::read(objConn, strUserID, gridId, &mine, &e)) {
        showFailure(QStringLiteral("表格重载失败!"), e);
        return false;
    }
    for (int i = 0; i < mine.size() && i < objFPSpread.MaxCols(); ++i)
        objFPSpread.setColWidth(i + 1, mine[i].width.toDouble());
    return true;
}

bool clsGrid::fnGridUserSetting(db::Connection &objConn, const QString &strFormName, const QString &strGridName,
                                const QString &strUserID)
{
    GridState &st = gridState();
    if (!fnFindGridID(st.strGridID, objConn, strFormName, strGridName))
        return false;
    st.strGridUserID = strUserID;
    st.objGridConn = &objConn;
    // Reset before the window opens, so closing it without saving yields false.
    st.bGridSaved = false;
    frmUserSetting w;
    ui::runModal(w);
    return st.bGridSaved;
}

bool clsGrid::fnGridUserSearchSetting(db::Connection &objConn, const QString &strFormName, const QString &strGridName,
                                      const QString &strUserID)
{
    GridState &st = gridState();
    if (!fnFindGridID(st.strGridID, objConn, strFormName, strGridName))
        return false;
    st.strGridUserID = strUserID;
    st.objGridConn = &objConn;
    st.bGridSaved = false;
    // The constructor already loads its list from GridState, so ID, user and connection must be
    // set before this line.
    frmQuickFields w(SettingsKind::Grid);
    ui::runModal(w);
    return st.bGridSaved;
}

} // namespace vt::settingslibs
