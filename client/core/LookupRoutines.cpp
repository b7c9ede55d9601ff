/*
 * Answers small questions with one statement each on the connection of the run, after
 * IsConnected() has confirmed it. Table and field names cannot be bound as parameters, so they go
 * into the SQL text and must first pass isPlainIdentifier(); key values go in as parameters. The
 * lookups return text and show nothing, while CheckBusinessParty() tells the user what is wrong
 * and returns a verdict.
 */
#include "client/core/LookupRoutines.h"

#include "client/core/LoginSession.h"
#include "platform/db/SqlIdentifier.h"
#include "platform/ui/Messages.h"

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
        // No statement runs on this path, so the reason is recorded by hand; a caller that reads
        // lastError() after nullopt would otherwise find whatever an earlier statement left there.
        Db().setLastError({QStringLiteral("42602"), QStringLiteral("无效的表名或字段名")});
        return std::nullopt;
    }
    const QVariant v = Db().scalar(
        QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ? ORDER BY %3 LIMIT 1").arg(resultField, table, keyField), {value});
    // A null result can mean a failure, a missing row or a NULL field. lastError() singles out the
    // failure; the other two both end as "".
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

PartyCheck CheckBusinessParty(const QString &code, const QString &problemText)
{
    // Settled before the connection test, so an empty code brings no message even without a
    // connection.
    if (code.isEmpty())
        return PartyCheck::Unknown;
    if (!IsConnected()) {
        ui::showMessage(QStringLiteral("数据库未连接"), ui::Icon::None, ui::programTitle());
        return PartyCheck::Failed;
    }
    // NULL flags count as 0. That is harmless for the problem and deleted flags, but a NULL sh
    // means not audited and leads to a refusal below.
    const auto rs = Db().query(QStringLiteral("SELECT coalesce(sc, 0) AS sc, coalesce(sh, 0) AS sh, coalesce(chkwtkh, 0) AS chkwtkh, "
                                              "coalesce(chkcywtkh, 0) AS chkcywtkh FROM d_khzb WHERE khbm = ?"),
                               {code});
    if (!rs) {
        ui::showMessage(Db().lastError().message, ui::Icon::None, ui::programTitle());
        return PartyCheck::Failed;
    }
    if (rs->recordCount() == 0)
        return PartyCheck::Unknown;
    const auto refuse = [](const QString &text) {
        ui::showMessage(text, ui::Icon::Warning, QString());
        return PartyCheck::Refused;
    };
    if (rs->value(QStringLiteral("chkwtkh")).toInt() == 1)
        return refuse(problemText);
    // There is no return here, so the later checks still run: with chkcywtkh = 1 and sc = 1 the
    // user sees this warning first and then the refusal as deleted.
    if (rs->value(QStringLiteral("chkcywtkh")).toInt() == 1)
        ui::showMessage(QStringLiteral("该客户为次要问题客户，提请注意"), ui::Icon::Warning, QString());
    if (rs->value(QStringLiteral("sc")).toInt() == 1)
        return refuse(QStringLiteral("该客户信息已经删除，请增加该客户资料。"));
    if (rs->value(QStringLiteral("sh")).toInt() == 0)
        return refuse(QStringLiteral("该客户信息未经审核，不能成为有效客户。请审核该客户资料。"));
    return PartyCheck::Allowed;
}

} // namespace vt::core
