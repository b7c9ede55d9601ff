#pragma once
// Numbers drawn by rule. The server draws every number in one call that
// locks the rule's counter row (b_zdbm, b_pzbm); the client keeps no counter.
#include <QDate>
#include <QString>

namespace vt::core {

// The current user's staff code (Inf_User.RYDM), trimmed; "" when none.
// Read once per user and connection, and again after a commit that wrote
// a user's row (ForgetCurrentUserCode forgets it by hand).
QString CurrentUserCode();
void ForgetCurrentUserCode();

// Draws a number: by a rule in use of IDType, or, with IDType empty, by the
// job-number rule whose text is vIDRule. With a table and field given the
// number is one not yet stored there. "" after an error message.
// The statement a draw runs: b_zdbm(IDType, staff code, TypeCode, rule,
// table, field).
inline constexpr const char *AutoIDStatement = "SELECT b_zdbm(?, ?, ?, ?, ?, ?)";

QString GetAutoID(const QString &IDType, const QString &TypeCode = QString(), const QString &vIDRule = QString(),
                  const QString &vInsertTableName = QString(), const QString &vInsertFieldName = QString());

// Draws a voucher number of the accounting period KJQ; the type code is the
// Inf_YWJM code of BusinessName. "" after an error message.
QString GetVoucherNo(const QString &IDType, const QString &BusinessName, const QString &KJQ);
// The same for a caller that shows the failure itself: "" with why set
// (empty when the rule gave no number).
QString DrawVoucherNo(const QString &IDType, const QString &BusinessName, const QString &KJQ, QString &why);

// The preview of a rule: the reserved words replaced, <X> by the last
// `width` characters of the counter padded with zeros to `padBase`
// characters. "" when it cannot be formed (a counter longer than padBase).
QString ExpandIDRule(const QString &rule, qint64 counter, int width, int padBase, const QDate &date,
                     const QString &typeCode);

} // namespace vt::core
