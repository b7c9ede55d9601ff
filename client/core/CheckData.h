#pragma once
// Whether one text value fits one column, by the column's type, length,
// scale and nullability. Every column write of a record object goes through it.
#include "client/core/ColumnType.h"

#include <QDateTime>
#include <QString>
#include <optional>

namespace vt::core {

// How a character column's length is counted: characters, as the columns
// of this database are declared, or GBK bytes for a column whose limit is
// a byte count.
enum class LengthUnit { Characters, GbkBytes };

// Empty text when the value is accepted, otherwise the message. Trims the
// value, the scale and the length in place, trims and lower-cases the field
// name, and turns a bit value "true"/"false" (any case) into "1"/"0"; the
// caller stores the value as changed. Never shows anything.
QString CheckData(QString &fieldName, QString &value, ColumnType type, QString &scale, QString &length,
                  bool nullable, LengthUnit unit = LengthUnit::Characters);
// The same by lower-case type name; a name that is no column type (sysname)
// gets the empty-value rule only.
QString CheckData(QString &fieldName, QString &value, const QString &typeName, QString &scale, QString &length,
                  bool nullable, LengthUnit unit = LengthUnit::Characters);

// A plain or exponent number: "12", "-0.5", ".5", "1E+15".
bool IsNumericText(const QString &text);
// The date forms users type: yyyy-MM-dd, yyyy/MM/dd, yyyy.MM.dd or
// yyyy年M月d日, optionally followed by a time; or a time alone.
bool IsDateText(const QString &text);
// "true"/"false" in any case, or a number.
bool IsBooleanText(const QString &text);

// The date and time the text stands for; a time alone lies on 1899-12-30,
// the day the original date arithmetic counts from.
std::optional<QDateTime> ParseDateText(const QString &text);

} // namespace vt::core
