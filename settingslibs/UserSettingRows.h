#pragma once
// The rows the libraries keep per user: quick-search fields of a search or
// grid, the return field of a search and a user's grid columns. Every write
// of these tables goes through here, on the caller's connection.
#include "settingslibs/SettingsSql.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace vt::settingslibs {

// TB_Sea_UserSearchSetting / TB_Grd_UserSearchSetting.
class UserQuickFields {
public:
    // The user's fields in the server's order.
    static bool read(db::Connection &conn, SettingsKind kind, const QString &user, const QString &id,
                     QStringList *fields, LibError *error);
    // Replaces the user's fields (delete, then one row per field) inside
    // the caller's transaction.
    static bool replace(db::Connection &conn, SettingsKind kind, const QString &user, const QString &id,
                        const QStringList &fields, LibError *error);
};

// TB_Sea_UserSearchSetting_Return.
class UserReturnField {
public:
    // Empty when the user has none.
    static bool read(db::Connection &conn, const QString &user, const QString &searchId, QString *field,
                     LibError *error);
    // Updates the user's row or adds one.
    static bool store(db::Connection &conn, const QString &user, const QString &searchId, const QString &field,
                      LibError *error);
};

// TB_Grd_UserGridSetting.
class UserGridColumns {
public:
    struct Column {
        QString field;
        int sortId = 0;
        QString width; // aColWidth as exact text
    };
    // Ordered by place.
    static bool read(db::Connection &conn, const QString &user, const QString &gridId, QList<Column> *columns,
                     LibError *error);
    static bool replace(db::Connection &conn, const QString &user, const QString &gridId,
                        const QList<Column> &columns, LibError *error);
};

// Runs work in a transaction (a savepoint when the caller has one open)
// and rolls back when it fails.
bool inTransaction(db::Connection &conn, const std::function<bool(LibError *)> &work, LibError *error);

} // namespace vt::settingslibs
