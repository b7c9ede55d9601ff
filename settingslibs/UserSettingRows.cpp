/*
 * Runs the SQL for settings stored per user, with a static read and a write for each kind of row
 * over a connection the caller owns. A failed statement ends the method with false and puts the
 * connection's error in the caller's LibError. Each read clears its output before the query, so a
 * failure leaves it empty rather than stale. The two replace methods delete first and then insert
 * row by row without opening a transaction. A caller therefore wraps them in inTransaction, which
 * keeps the old rows when an insert fails halfway.
 */
#include "settingslibs/UserSettingRows.h"

namespace vt::settingslibs {

namespace {

// Table and column names cannot be bound as parameters, so they are chosen from these fixed
// literals and put into the SQL text. quickKey must name a column of the table chosen here for the
// same kind.
QString quickTable(SettingsKind kind)
{
    return kind == SettingsKind::Search ? QStringLiteral("TB_Sea_UserSearchSetting")
                                        : QStringLiteral("TB_Grd_UserSearchSetting");
}

QString quickKey(SettingsKind kind)
{
    return kind == SettingsKind::Search ? QStringLiteral("vSearchID") : QStringLiteral("vGridID");
}

// Returns false so that a caller can fill the error and leave in one statement. The error pointer
// is written without a check and must not be null.
bool userRowsFailed(db::Connection &conn, LibError *error)
{
    *error = databaseError(conn);
    return false;
}

} // namespace

bool UserQuickFields::read(db::Connection &conn, SettingsKind kind, const QString &user, const QString &id,
                           QStringList *fields, LibError *error)
{
    fields->clear();
    // For a search the text becomes FROM TB_Sea_UserSearchSetting WHERE vUserID=? AND vSearchID=?,
    // with the user and id bound in that order.
    auto rs = conn.query(QStringLiteral("SELECT vFieldName \nFROM %1 \nWHERE vUserID=? \nAND %2=? ")
                             .arg(quickTable(kind), quickKey(kind)),
                         {user, id});
    if (!rs)
        return userRowsFailed(conn, error);
    for (; !rs->eof(); rs->moveNext())
        fields->append(rs->text(QStringLiteral("vFieldName")));
    return true;
}

bool UserQuickFields::replace(db::Connection &conn, SettingsKind kind, const QString &user, const QString &id,
                              const QStringList &fields, LibError *error)
{
    // With an empty field list this delete is the whole change, and the user is left with no rows
    // for the id.
    if (!conn.execute(QStringLiteral("DELETE FROM %1 \nWHERE vUserID=? \nAND %2=? ").arg(quickTable(kind), quickKey(kind)),
                      {user, id}))
        return userRowsFailed(conn, error);
    // A row that would break a unique constraint is skipped, so a field repeated in the list does
    // not fail the loop there.
    const QString insert = QStringLiteral("INSERT INTO %1 (vUserID, %2, vFieldName) VALUES (?, ?, ?) "
                                          "ON CONFLICT DO NOTHING")
                               .arg(quickTable(kind), quickKey(kind));
    for (const QString &f : fields)
        if (!conn.execute(insert, {user, id, f}))
            return userRowsFailed(conn, error);
    return true;
}

bool UserReturnField::read(db::Connection &conn, const QString &user, const QString &searchId, QString *field,
                           LibError *error)
{
    field->clear();
    auto rs = conn.query(QStringLiteral("SELECT vFieldName FROM TB_Sea_UserSearchSetting_Return \nWHERE vUserID=? \n"
                                        "AND vSearchID=? "),
                         {user, searchId});
    if (!rs)
        return userRowsFailed(conn, error);
    // No row is a success too: the field stays empty and the method returns true, so false means a
    // database error.
    if (!rs->eof())
        *field = rs->text(QStringLiteral("vFieldName"));
    return true;
}

bool UserReturnField::store(db::Connection &conn, const QString &user, const QString &searchId, const QString &field,
                            LibError *error)
{
    // The conflict target needs a unique constraint on vUserID and vSearchID. Being one statement,
    // the change needs no transaction around it.
    if (!conn.execute(QStringLiteral("INSERT INTO TB_Sea_UserSearchSetting_Return (vUserID, vSearchID, vFieldName) "
                                     "VALUES (?, ?, ?) ON CONFLICT (vUserID, vSearchID) DO UPDATE "
                                     "SET vFieldName = EXCLUDED.vFieldName"),
                      {user, searchId, field}))
        return userRowsFailed(conn, error);
    return true;
}

bool UserGridColumns::read(db::Connection &conn, const QString &user, const QString &gridId, QList<Column> *columns,
                           LibError *error)
{
    columns->clear();
    // The field name settles equal places, which keeps the order stable: b at 1, a at 1 and c at 0
    // come back as c, a, b.
    auto rs = conn.query(QStringLiteral("SELECT vFieldName,iSortID,aColWidth FROM TB_Grd_UserGridSetting \n"
                                        "WHERE vUserID=? \nAND vGridID=? \nORDER BY iSortID ASC, vFieldName"),
                         {user, gridId});
    if (!rs)
        return userRowsFailed(conn, error);
    for (; !rs->eof(); rs->moveNext())
        columns->append({rs->text(QStringLiteral("vFieldName")), rs->value(QStringLiteral("iSortID")).toInt(),
                         rs->text(QStringLiteral("aColWidth"))});
    return true;
}

bool UserGridColumns::replace(db::Connection &conn, const QString &user, const QString &gridId,
                              const QList<Column> &columns, LibError *error)
{
    if (!conn.execute(QStringLiteral("DELETE FROM TB_Grd_UserGridSetting \nWHERE vUserID=? \nAND vGridID=? "),
                      {user, gridId}))
        return userRowsFailed(conn, error);
    // The sort number is written as given, not taken from the list position. Unlike the quick
    // fields there is no conflict clause, so a row that breaks a constraint fails the call.
    for (const Column &c : columns)
        if (!conn.execute(QStringLiteral("INSERT INTO TB_Grd_UserGridSetting (vUserID, vGridID, iSortID, vFieldName, "
                                         "aColWidth) VALUES (?, ?, ?, ?, ?)"),
                          {user, gridId, c.sortId, c.field, c.width}))
            return userRowsFailed(conn, error);
    return true;
}

bool inTransaction(db::Connection &conn, const std::function<bool(LibError *)> &work, LibError *error)
{
    if (!conn.begin())
        return userRowsFailed(conn, error);
    // The work fills the error itself before it returns false. It is passed on unchanged, so the
    // caller sees the first cause and not a message about the rollback.
    if (!work(error)) {
        conn.rollback();
        return false;
    }
    // A commit can still fail after the work succeeded, for example on a deferred constraint or a
    // lost connection, so its result decides too.
    if (!conn.commit())
        return userRowsFailed(conn, error);
    return true;
}

} // namespace vt::settingslibs
