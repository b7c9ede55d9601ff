#pragma once
// Single-value lookups on the connection of the run. Table and field names
// come from the calling code; the key values are bound.
#include <QString>
#include <optional>

namespace vt::core {

// The first row's resultField where keyField equals value, trimmed; "" when
// there is no row or on any error (no message).
QString LookupValue(const QString &table, const QString &keyField, const QString &resultField, const QString &value);
// The same, telling a failure from a missing row: nullopt when the lookup
// failed (the connection's lastError says why), "" when no row matched.
std::optional<QString> TryLookupValue(const QString &table, const QString &keyField, const QString &resultField,
                                      const QString &value);
// The same with two keys; the value is not trimmed.
QString LookupValueByTwoKeys(const QString &table, const QString &keyField1, const QString &keyField2,
                             const QString &resultField, const QString &value1, const QString &value2);

// Whether a customer may be a party of a business. In this order: a problem
// customer (ChkWTKH) is refused with problemText; a minor problem customer
// (ChkCYWTKH) is warned about and goes on; a deleted one (SC) and one not
// audited (SH = 0) are refused. Every message has the warning icon and no
// title. Unknown: no such customer (no message). Failed: the server's text
// has been shown in a plain box.
enum class PartyCheck { Allowed, Refused, Unknown, Failed };
PartyCheck CheckBusinessParty(const QString &code,
                              const QString &problemText = QStringLiteral("该客户为问题客户，不能发生业务往来"));

} // namespace vt::core
