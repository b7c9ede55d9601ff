/*
 * Draws business numbers from the database and expands number rules into text. GetAutoID() and the
 * two voucher routines put the signed-in user's staff code among the parameters and run their
 * statement through drawNumber(), which separates a failed draw from an empty number. The staff
 * code comes from a cache that is emptied after writes to the user table. ExpandIDRule() draws
 * nothing: it fills the placeholders of a rule with the counter and date it is given.
 */
#include "client/core/Numbering.h"

#include "client/core/DeskWrites.h"
#include "client/core/LoginSession.h"
#include "client/core/LookupRoutines.h"
#include "platform/db/SqlIdentifier.h"
#include "platform/ui/Messages.h"

namespace vt::core {
namespace {

// The number, or "" with why set when the draw failed.
QString drawNumber(const QString &sql, const QVariantList &params, QString &why)
{
    // Emptied first because callers take a non-empty why as the sign of failure; a text left from
    // an earlier draw would be reported again.
    why.clear();
    if (!IsConnected()) {
        why = QStringLiteral("数据库未连接");
        return {};
    }
    const QVariant v = Db().scalar(sql, params);
    if (Db().lastError().isError()) {
        why = Db().lastError().message;
        return {};
    }
    return v.isNull() ? QString() : v.toString();
}

QString drawNumber(const QString &sql, const QVariantList &params)
{
    QString why;
    const QString number = drawNumber(sql, params, why);
    if (!why.isEmpty())
        ui::showMessage(why, ui::Icon::Critical);
    return number;
}

// The third parameter is a business name, which the inner SELECT turns into its code; a name
// without a match is passed on as ''. The parameters must be bound in the order number type, staff
// code, business name, KJQ.
const char *const kVoucherNoStatement =
    "SELECT b_pzbm(?, ?, coalesce((SELECT trim(code) FROM inf_ywjm WHERE cname = ? ORDER BY code LIMIT 1), ''), ?)";

} // namespace

namespace {
// The staff code of the signed-in user, read once per user and connection
// instead of on every draw.
struct StaffCodeCache {
    QString connection, userID, code;
    // Needed because an empty code is a valid cached answer: a user without a row or code is not
    // looked up again on each draw.
    bool known = false;
};
StaffCodeCache &staffCodeCache()
{
    static StaffCodeCache cache;
    return cache;
}
} // namespace

QString CurrentUserCode()
{
    // A staff code changed reaches the next number drawn once it is stored.
    static const bool following = [] {
        // The static initialiser runs once, at the first call, so the callback is registered a
        // single time however often numbers are drawn.
        ForgetAfterWritesTo({QStringLiteral("inf_user")}, [] { ForgetCurrentUserCode(); });
        return true;
    }();
    Q_UNUSED(following);
    StaffCodeCache &c = staffCodeCache();
    const QString connection = IsConnected() ? Db().name() : QString();
    // Connection and user must both match, so a new login or another database leads to a fresh
    // read without anyone emptying the cache.
    if (c.known && c.connection == connection && c.userID == core::login().userId)
        return c.code;
    // LookupValue() gives "" for a failure as well as for a missing row, so lastError() has to
    // decide below whether the answer may be kept.
    const QString code =
        LookupValue(QStringLiteral("Inf_User"), QStringLiteral("UserID"), QStringLiteral("RYDM"), core::login().userId);
    // Only a successful read is kept; without a connection nothing is.
    if (IsConnected() && !Db().lastError().isError())
        c = {connection, core::login().userId, code, true};
    return code;
}

void ForgetCurrentUserCode() { staffCodeCache() = {}; }

QString GetAutoID(const QString &IDType, const QString &TypeCode, const QString &vIDRule,
                  const QString &vInsertTableName, const QString &vInsertFieldName)
{
    // The server accepts only its known targets; a name that is no identifier
    // at all is refused here already.
    if ((!vInsertTableName.isEmpty() && !db::isPlainIdentifier(vInsertTableName))
        || (!vInsertFieldName.isEmpty() && !db::isPlainIdentifier(vInsertFieldName))) {
        ui::showMessage(QStringLiteral("编号不能写入 %1.%2").arg(vInsertTableName, vInsertFieldName),
                        ui::Icon::Critical);
        return {};
    }
    // The empty statement is never run: drawNumber() finds the connection missing first and shows
    // that message. Returning here also avoids reading the staff code.
    if (!IsConnected())
        return drawNumber({}, {});
    return drawNumber(QString::fromLatin1(AutoIDStatement),
                      {IDType, CurrentUserCode(), TypeCode, vIDRule, vInsertTableName, vInsertFieldName});
}

QString GetVoucherNo(const QString &IDType, const QString &BusinessName, const QString &KJQ)
{
    QString why;
    const QString number = DrawVoucherNo(IDType, BusinessName, KJQ, why);
    if (!why.isEmpty())
        ui::showMessage(why, ui::Icon::Critical);
    return number;
}

// Hands the reason back in why and shows no message, for callers that report failures themselves;
// GetVoucherNo() is the variant that shows it.
QString DrawVoucherNo(const QString &IDType, const QString &BusinessName, const QString &KJQ, QString &why)
{
    if (!IsConnected())
        return drawNumber({}, {}, why);
    return drawNumber(QString::fromLatin1(kVoucherNoStatement), {IDType, CurrentUserCode(), BusinessName, KJQ}, why);
}

QString ExpandIDRule(const QString &rule, qint64 counter, int width, int padBase, const QDate &date,
                     const QString &typeCode)
{
    const QString c = QString::number(counter);
    // The counter must fit into padBase digits, otherwise the number of zeros below would be
    // negative. "" tells the caller that no number could be formed.
    if (padBase < c.size() || width < 0 || !date.isValid())
        return {};
    QString s = rule;
    s.replace(QStringLiteral("<YYYY>"), date.toString(QStringLiteral("yyyy")));
    s.replace(QStringLiteral("<YY>"), date.toString(QStringLiteral("yy")));
    s.replace(QStringLiteral("<MM>"), date.toString(QStringLiteral("MM")));
    s.replace(QStringLiteral("<DD>"), date.toString(QStringLiteral("dd")));
    // Tested first because CurrentUserCode() may query the database, which a rule without this
    // placeholder does not need.
    if (s.contains(QStringLiteral("<UserCode>")))
        s.replace(QStringLiteral("<UserCode>"), CurrentUserCode());
    // Zeros fill the counter up to padBase digits, then the last width digits are kept: counter 42
    // with padBase 6 becomes 000042, and width 4 leaves 0042. A width of 1 would leave just 2,
    // while one above padBase adds no further zeros.
    const QString padded = QString(padBase - c.size(), QLatin1Char('0')) + c;
    s.replace(QStringLiteral("<X>"), padded.right(width));
    // Replaced last, so text in typeCode that looks like another placeholder stays as it is.
    s.replace(QStringLiteral("<TypeCode>"), typeCode);
    return s;
}

} // namespace vt::core
