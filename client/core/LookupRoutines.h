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

} // namespace vt::core
