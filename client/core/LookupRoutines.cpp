#include "client/core/LookupRoutines.h"

#include "client/core/LoginState.h"
#include "platform/db/SqlIdentifier.h"

namespace vt::core {

QString LookupValue(const QString &table, const QString &keyField, const QString &resultField, const QString &value)
{
    if (!IsConnected() || !db::isPlainIdentifier(table) || !db::isPlainIdentifier(keyField)
        || !db::isPlainIdentifier(resultField))
        return {};
    const QVariant v = Db().scalar(
        QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ? ORDER BY %3 LIMIT 1").arg(resultField, table, keyField), {value});
    return v.isNull() ? QString() : v.toString().trimmed();
}

std::optional<QString> TryLookupValue(const QString &table, const QString &keyField, const QString &resultField,
                                      const QString &value)
{
    if (!IsConnected())
        return std::nullopt;
    if (!db::isPlainIdentifier(table) || !db::isPlainIdentifier(keyField) || !db::isPlainIdentifier(resultField)) {
        Db().setLastError({QStringLiteral("42602"), QStringLiteral("无效的表名或字段名")});
        return std::nullopt;
    }
    const QVariant v = Db().scalar(
        QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ? ORDER BY %3 LIMIT 1").arg(resultField, table, keyField), {value});
    if (Db().lastError().isError())
        return std::nullopt;
    return v.isNull() ? QString() : v.toString().trimmed();
}

QString LookupValueByTwoKeys(const QString &table, const QString &keyField1, const QString &keyField2,
                             const QString &resultField, const QString &value1, const QString &value2)
{
    if (!IsConnected() || !db::isPlainIdentifier(table) || !db::isPlainIdentifier(keyField1)
        || !db::isPlainIdentifier(keyField2) || !db::isPlainIdentifier(resultField))
        return {};
    const QVariant v = Db().scalar(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ? AND %4 = ? ORDER BY %3 LIMIT 1")
                                       .arg(resultField, table, keyField1, keyField2),
                                   {value1, value2});
    return v.isNull() ? QString() : v.toString();
}

} // namespace vt::core
