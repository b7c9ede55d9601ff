#pragma once
// The column types a record class declares. An enum rather than type names,
// so that a misspelt type cannot silently switch a column's checks off.
#include <QString>

namespace vt::core {

enum class ColumnType {
    VarChar, NVarChar, Char, NChar, Text, NText,
    BigInt, Int, SmallInt, TinyInt, Bit,
    Money, SmallMoney, Decimal, Numeric, Float, Real,
    DateTime, SmallDateTime, Date, Time,
    Image,
};

// The lower-case type name the column lists of the original spelt.
constexpr const char *typeName(ColumnType t)
{
    switch (t) {
    case ColumnType::VarChar: return "varchar";
    case ColumnType::NVarChar: return "nvarchar";
    case ColumnType::Char: return "char";
    case ColumnType::NChar: return "nchar";
    case ColumnType::Text: return "text";
    case ColumnType::NText: return "ntext";
    case ColumnType::BigInt: return "bigint";
    case ColumnType::Int: return "int";
    case ColumnType::SmallInt: return "smallint";
    case ColumnType::TinyInt: return "tinyint";
    case ColumnType::Bit: return "bit";
    case ColumnType::Money: return "money";
    case ColumnType::SmallMoney: return "smallmoney";
    case ColumnType::Decimal: return "decimal";
    case ColumnType::Numeric: return "numeric";
    case ColumnType::Float: return "float";
    case ColumnType::Real: return "real";
    case ColumnType::DateTime: return "datetime";
    case ColumnType::SmallDateTime: return "smalldatetime";
    case ColumnType::Date: return "date";
    case ColumnType::Time: return "time";
    case ColumnType::Image: return "image";
    }
    return "";
}

// The type of a lower-case type name; false for a name that is none of them
// (such a column gets no type check, as the original's sysname did).
bool columnTypeFromName(const QString &name, ColumnType &type);

constexpr bool isCharacterType(ColumnType t)
{
    return t == ColumnType::VarChar || t == ColumnType::NVarChar || t == ColumnType::Char || t == ColumnType::NChar
        || t == ColumnType::Text || t == ColumnType::NText;
}

constexpr bool isWholeNumberType(ColumnType t)
{
    return t == ColumnType::BigInt || t == ColumnType::Int || t == ColumnType::SmallInt || t == ColumnType::TinyInt;
}

// Exact decimals: amounts, rates, quantities.
constexpr bool isDecimalType(ColumnType t)
{
    return t == ColumnType::Money || t == ColumnType::SmallMoney || t == ColumnType::Decimal
        || t == ColumnType::Numeric;
}

constexpr bool isNumberType(ColumnType t)
{
    return isWholeNumberType(t) || isDecimalType(t) || t == ColumnType::Bit || t == ColumnType::Float
        || t == ColumnType::Real;
}

constexpr bool isDateTimeType(ColumnType t)
{
    return t == ColumnType::DateTime || t == ColumnType::SmallDateTime || t == ColumnType::Date
        || t == ColumnType::Time;
}

} // namespace vt::core
