/*
 * Answers questions about a customer by code or name with single reads of vw_actor1, and of D_KHZB
 * for the problem flag. The reads go through customerLookupRows, which shows its own failure and
 * gives nullopt, so callers add no second message. Functions returning an optional keep a failed
 * read apart from an empty answer; those returning a plain QString give "" for both.
 */
#include "client/basedata/CustomerLookups.h"

#include "client/core/LoginSession.h"
#include "platform/ui/Messages.h"

#include <optional>

namespace vt::basedata {

namespace {

const QString kCustomerLookupTitle = QStringLiteral("提示");

// The view's rows for a code or a name; a failure shows the server's text
// in a plain box and gives nullopt.
std::optional<db::Recordset> customerLookupRows(const QString &sql, const QVariantList &params)
{
    // Tested first, so that a closed connection gets its own words rather than the text of the
    // last database error.
    if (!core::IsConnected()) {
        ui::showMessage(QStringLiteral("没有数据库连接"), ui::Icon::None, ui::programTitle());
        return std::nullopt;
    }
    auto rs = core::Db().query(sql, params);
    if (!rs)
        ui::showMessage(core::Db().lastError().message, ui::Icon::None, ui::programTitle());
    return rs;
}

std::optional<db::Recordset> customerLookupById(const QString &code)
{
    return customerLookupRows(QStringLiteral("SELECT actorid, cname, ename FROM vw_actor1 WHERE actorid = ? ORDER BY actorid"),
                              {code});
}

} // namespace

std::optional<bool> ActorIDExists(const QString &code)
{
    const auto rs = customerLookupById(code);
    if (!rs)
        return std::nullopt;
    return rs->recordCount() > 0;
}

std::optional<ClientStanding> ClientStandingOf(const QString &code)
{
    // Both parts are subselects, so the statement yields one row even for an unknown code. LIMIT 1
    // keeps the second to a single value, and a code without a D_KHZB row gives NULL there, which
    // reads as 0 below.
    auto rs = customerLookupRows(
        QStringLiteral("SELECT EXISTS (SELECT 1 FROM vw_actor1 WHERE actorid = ?) AS known, "
                       "(SELECT ChkWTKH FROM D_KHZB WHERE KHBM = ? ORDER BY KHBM LIMIT 1) AS problem"),
        {code, code});
    if (!rs || rs->recordCount() == 0)
        return std::nullopt;
    rs->moveFirst();
    ClientStanding s;
    s.known = rs->value(0).toBool();
    // An unknown or empty code is not reported as a problem customer, whatever D_KHZB holds.
    s.problem = s.known && !code.isEmpty() && rs->value(1).toString().trimmed().toInt() == 1;
    return s;
}

std::optional<QString> SearchActorIDByName(const QString &name)
{
    const auto rs = customerLookupRows(
        QStringLiteral("SELECT actorid FROM vw_actor1 WHERE cname = ? OR ename = ? ORDER BY actorid"), {name, name});
    if (!rs)
        return std::nullopt;
    if (rs->recordCount() == 0)
        return QString();
    // The ORDER BY makes the choice among several matches repeatable: of A02 and A07 it is A02.
    return rs->text(QStringLiteral("actorid"));
}

QString GetActorIDByName(const QString &name)
{
    return SearchActorIDByName(name).value_or(QString());
}

QString GetActorCNameByID(const QString &code)
{
    const auto rs = customerLookupById(code);
    if (!rs)
        return QString();
    if (rs->recordCount() == 0) {
        ui::showMessage(QStringLiteral("不存在该客户！"), ui::Icon::Warning, kCustomerLookupTitle);
        return QString();
    }
    if (rs->recordCount() > 1) {
        ui::showMessage(QStringLiteral("找不到改客户编码的客户！"), ui::Icon::Warning, kCustomerLookupTitle);
        return QString();
    }
    return rs->text(QStringLiteral("cname"));
}

QString GetActorENameByID(const QString &code)
{
    const auto rs = customerLookupById(code);
    if (!rs)
        return QString();
    if (rs->recordCount() == 0) {
        ui::showMessage(QStringLiteral("不存在该中文名的客户！"), ui::Icon::Warning, kCustomerLookupTitle);
        return QString();
    }
    if (rs->recordCount() > 1)
        ui::showMessage(QStringLiteral("找不到改客户编码的客户！"), ui::Icon::Warning, kCustomerLookupTitle);
    return rs->text(QStringLiteral("ename"));
}

} // namespace vt::basedata
