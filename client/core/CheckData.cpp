#include "client/core/CheckData.h"

#include "client/core/CodePage.h"

#include <QHash>

#include <QRegularExpression>

namespace vt::core {

namespace {

// An exact decimal number: digits x 10^exp. Bounds reach 7.56E+77, beyond
// any fixed-width decimal, and no double may decide about money, so numbers
// are compared digit by digit.
struct Number {
    bool negative = false;
    QByteArray digits; // no leading or trailing zeros; empty for zero
    int exp = 0;

    // The number sign * all * 10^exp, its zeros taken off both ends.
    static Number of(bool negative, QByteArray all, int exp)
    {
        Number n;
        qsizetype lead = 0;
        while (lead < all.size() && all[lead] == '0')
            ++lead;
        all.remove(0, lead);
        while (!all.isEmpty() && all.back() == '0') {
            all.chop(1);
            ++exp;
        }
        n.digits = std::move(all);
        if (!n.isZero()) {
            n.negative = negative;
            n.exp = exp;
        }
        return n;
    }

    bool isZero() const { return digits.isEmpty(); }
    // Position of the leading digit: |x| lies in [10^(top-1), 10^top).
    int top() const { return int(digits.size()) + exp; }
};

// Plain ASCII digits with an optional sign, point and exponent, read
// without the pattern below (which also takes other forms it accepts).
std::optional<Number> parsePlainNumber(QStringView t)
{
    qsizetype i = 0;
    const qsizetype n = t.size();
    bool negative = false;
    if (i < n && (t[i] == u'+' || t[i] == u'-'))
        negative = t[i++] == u'-';
    QByteArray all;
    all.reserve(n);
    qsizetype intDigits = 0, fracDigits = 0;
    while (i < n && t[i] >= u'0' && t[i] <= u'9') {
        all += char(t[i++].unicode());
        ++intDigits;
    }
    if (i < n && t[i] == u'.') {
        ++i;
        while (i < n && t[i] >= u'0' && t[i] <= u'9') {
            all += char(t[i++].unicode());
            ++fracDigits;
        }
    }
    if (i != n || intDigits + fracDigits == 0)
        return std::nullopt;
    return Number::of(negative, std::move(all), -int(fracDigits));
}

std::optional<Number> parseNumber(const QString &text)
{
    if (auto plain = parsePlainNumber(QStringView(text).trimmed()))
        return plain;
    static const QRegularExpression re(QStringLiteral("^([+-]?)(\\d*)(?:\\.(\\d*))?(?:[eE]([+-]?\\d{1,6}))?$"));
    const auto m = re.match(text.trimmed());
    if (!m.hasMatch())
        return std::nullopt;
    const QString intPart = m.captured(2);
    const QString fracPart = m.captured(3);
    if (intPart.isEmpty() && fracPart.isEmpty())
        return std::nullopt;
    return Number::of(m.captured(1) == QLatin1String("-"), (intPart + fracPart).toLatin1(),
                      (m.capturedLength(4) ? m.captured(4).toInt() : 0) - int(fracPart.size()));
}

Number num(const char *text) { return *parseNumber(QString::fromLatin1(text)); }

// The bounds of the types, read once. The two with an exponent are given
// as digits and a power of ten: read as text they would compile the
// exponent pattern in the first save of every process.
struct Bounds {
    Number one = num("1"), zero = num("0"), byteMax = num("255"), bigLow = num("-9223372036854775808"),
           bigHigh = num("9223372036854775807"), smallLow = num("-32768"), smallHigh = num("32767"),
           intLow = num("-2147483648"), intHigh = num("2147483647"),
           real = Number::of(false, "1571081980824466", 20 - 15),       // 1.571081980824466E+20
           floatMax = Number::of(false, "7563686881711232", 77 - 15),   // 7.563686881711232E+77
           money = num("9223372036854775808"), smallMoneyLow = num("-214748.3648"),
           smallMoneyHigh = num("214748.3647");
};
const Bounds &bounds()
{
    static const Bounds b;
    return b;
}

// Digits only with an optional sign: what the server takes for a whole
// number. ASCII is decided here; anything else by the pattern as before.
bool wholeNumberText(const QString &value)
{
    qsizetype i = 0;
    const qsizetype n = value.size();
    if (i < n && (value[i] == u'+' || value[i] == u'-'))
        ++i;
    bool ascii = true, digit = i < n;
    for (qsizetype k = i; k < n; ++k) {
        const char16_t c = value[k].unicode();
        ascii = ascii && c < 0x80;
        digit = digit && c >= u'0' && c <= u'9';
    }
    if (ascii)
        return digit;
    static const QRegularExpression digits(QStringLiteral("^[+-]?\\d+$"));
    return digits.match(value).hasMatch();
}

Number powerOfTen(int k)
{
    Number n;
    n.digits = "1";
    n.exp = k;
    return n;
}

int compareAbs(const Number &a, const Number &b)
{
    if (a.isZero() || b.isZero())
        return int(!a.isZero()) - int(!b.isZero());
    if (a.top() != b.top())
        return a.top() < b.top() ? -1 : 1;
    const qsizetype n = std::max(a.digits.size(), b.digits.size());
    for (qsizetype i = 0; i < n; ++i) {
        const char x = i < a.digits.size() ? a.digits[i] : '0';
        const char y = i < b.digits.size() ? b.digits[i] : '0';
        if (x != y)
            return x < y ? -1 : 1;
    }
    return 0;
}

int compare(const Number &a, const Number &b)
{
    if (a.negative != b.negative)
        return a.negative ? -1 : 1;
    const int c = compareAbs(a, b);
    return a.negative ? -c : c;
}

// A whole number of metadata (length, scale); nullopt for anything else.
std::optional<int> wholeNumber(const QString &text)
{
    // Plain ASCII digits, as the record layer writes them, read directly.
    const QStringView t = QStringView(text).trimmed();
    if (!t.isEmpty() && t.size() <= 9) {
        int v = 0;
        qsizetype i = 0;
        bool digits = true;
        for (; i < t.size() && digits; ++i) {
            const char16_t c = t[i].unicode();
            digits = c >= u'0' && c <= u'9';
            v = v * 10 + (c - u'0');
        }
        if (digits)
            return v;
    }
    const auto n = parseNumber(text);
    if (!n || n->exp < 0 || n->top() > 9)
        return std::nullopt;
    qint64 v = 0;
    for (char c : n->digits)
        v = v * 10 + (c - '0');
    for (int i = 0; i < n->exp; ++i)
        v *= 10;
    return int(n->negative ? -v : v);
}

// 10^k in the general number format: plain below 10^15, exponent form from
// there on.
QString powerText(int k)
{
    if (k >= 15)
        return QStringLiteral("1E+%1").arg(k);
    if (k >= 0)
        return QLatin1Char('1') + QString(k, QLatin1Char('0'));
    return QStringLiteral("0.") + QString(-k - 1, QLatin1Char('0')) + QLatin1Char('1');
}

const QString kNotNumber = QStringLiteral("应该是数据类型！");
const QString kNotDate = QStringLiteral("应该是日期类型！");
const QString kNotWholeNumber = QStringLiteral("应该是整数！");
const QString kHasNul = QStringLiteral("不能包含空字符！");
const QString kHasLoneSurrogate = QStringLiteral("含有无法保存的字符（不完整的字符编码），请删除后重新输入！");

// Half of a surrogate pair would be stored as another character than the
// one typed.
bool hasLoneSurrogate(const QString &value)
{
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value.at(i);
        if (c.isHighSurrogate() && i + 1 < value.size() && value.at(i + 1).isLowSurrogate())
            ++i;
        else if (c.isSurrogate())
            return true;
    }
    return false;
}
const QString kCheckDataError = QStringLiteral("Error in checkdata");

QString rangeText(const QString &bound)
{
    return QStringLiteral("数据类型超出范围,输入不能超出") + bound + QStringLiteral("范围！");
}

QString dateRangeText(const char *from, const char *to)
{
    return QStringLiteral("输入的日期应该在") + QLatin1String(from) + QStringLiteral("--") + QLatin1String(to)
        + QStringLiteral("之间！");
}

} // namespace

namespace {

// The text in lower case; a name in lower-case ASCII already (as every
// record hands its column names over) is kept as it is.
QString lowered(QString text)
{
    for (const QChar c : std::as_const(text))
        if (c.unicode() >= 0x80 || (c >= u'A' && c <= u'Z'))
            return std::move(text).toLower();
    return text;
}

// The day and time of a date text, without a local date-time (building one
// asks the C library for the time zone each time).
std::optional<std::pair<QDate, QTime>> parseDateParts(const QString &text)
{
    static const QRegularExpression dateRe(QStringLiteral(
        "^(\\d{4})(?:([-/.])(\\d{1,2})\\2(\\d{1,2})|年(\\d{1,2})月(\\d{1,2})日)"
        "(?:(?:\\s+|T)(\\d{1,2}):(\\d{1,2})(?::(\\d{1,2})(?:\\.(\\d{1,3}))?)?)?$"));
    static const QRegularExpression timeRe(QStringLiteral("^(\\d{1,2}):(\\d{1,2})(?::(\\d{1,2}))?$"));
    const QString t = text.trimmed();
    // The form the program writes itself, yyyy-MM-dd, read without the
    // expression (every record write of a date column comes here).
    if (t.size() == 10 && t[4] == u'-' && t[7] == u'-') {
        int parts[3] = {0, 0, 0};
        bool digits = true;
        for (qsizetype i = 0, part = 0; i < 10 && digits; ++i) {
            if (i == 4 || i == 7) {
                ++part;
                continue;
            }
            const char16_t c = t[i].unicode();
            digits = c >= u'0' && c <= u'9';
            parts[part] = parts[part] * 10 + (c - u'0');
        }
        if (digits) {
            const QDate d(parts[0], parts[1], parts[2]);
            if (!d.isValid())
                return std::nullopt;
            return std::make_pair(d, QTime(0, 0));
        }
    }
    if (const auto m = dateRe.match(t); m.hasMatch()) {
        const bool slashForm = m.capturedLength(2) > 0;
        const QDate d(m.captured(1).toInt(), m.captured(slashForm ? 3 : 5).toInt(),
                      m.captured(slashForm ? 4 : 6).toInt());
        QTime time(0, 0);
        if (m.capturedLength(7)) {
            QString ms = m.captured(10);
            while (!ms.isEmpty() && ms.size() < 3)
                ms += QLatin1Char('0');
            time = QTime(m.captured(7).toInt(), m.captured(8).toInt(), m.captured(9).toInt(), ms.toInt());
        }
        if (!d.isValid() || !time.isValid())
            return std::nullopt;
        return std::make_pair(d, time);
    }
    if (const auto m = timeRe.match(t); m.hasMatch()) {
        const QTime time(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
        if (time.isValid())
            return std::make_pair(QDate(1899, 12, 30), time);
    }
    return std::nullopt;
}

} // namespace

std::optional<QDateTime> ParseDateText(const QString &text)
{
    const auto p = parseDateParts(text);
    if (!p)
        return std::nullopt;
    return QDateTime(p->first, p->second);
}

bool IsNumericText(const QString &text) { return parseNumber(text).has_value(); }

bool IsDateText(const QString &text) { return ParseDateText(text).has_value(); }

bool IsBooleanText(const QString &text)
{
    const QString t = text.trimmed();
    return t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0
        || t.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0 || IsNumericText(t);
}

bool columnTypeFromName(const QString &name, ColumnType &type)
{
    static const QHash<QString, ColumnType> types = [] {
        QHash<QString, ColumnType> h;
        for (int i = 0; i <= int(ColumnType::Image); ++i)
            h.insert(QString::fromLatin1(typeName(ColumnType(i))), ColumnType(i));
        return h;
    }();
    const auto it = types.constFind(name);
    if (it == types.cend())
        return false;
    type = *it;
    return true;
}

QString CheckData(QString &fieldName, QString &value, const QString &typeName, QString &scale, QString &length,
                  bool nullable, LengthUnit unit)
{
    ColumnType t;
    if (columnTypeFromName(typeName, t))
        return CheckData(fieldName, value, t, scale, length, nullable, unit);
    // Another type name gets the empty-value rule only.
    if (fieldName.isEmpty())
        return {};
    value = value.trimmed();
    length = length.trimmed();
    scale = scale.trimmed();
    fieldName = lowered(fieldName.trimmed());
    if (value.isEmpty() && !nullable)
        return QStringLiteral("不能为空");
    return {};
}

QString CheckData(QString &fieldName, QString &value, ColumnType t, QString &scale, QString &length, bool nullable,
                  LengthUnit unit)
{
    if (fieldName.isEmpty())
        return {};
    value = value.trimmed();
    length = length.trimmed();
    scale = scale.trimmed();
    fieldName = lowered(fieldName.trimmed());

    if (value.isEmpty()) {
        if (!isCharacterType(t) && !nullable)
            return QStringLiteral("不能为空");
        if (nullable)
            return {};
    }

    // The server refuses a NUL in any text; say so here, not with its raw error.
    if (value.contains(QChar(0)))
        return kHasNul;
    if (hasLoneSurrogate(value))
        return kHasLoneSurrogate;

    if (isCharacterType(t)) {
        const auto len = wholeNumber(length);
        if (!len)
            return kCheckDataError;
        qint64 limit = *len;
        if (t == ColumnType::Text)
            limit = 2147483647;
        else if (t == ColumnType::NText)
            limit = 1073741823;
        const qint64 used = unit == LengthUnit::GbkBytes ? TextByteLength(value) : value.size();
        return used <= limit ? QString() : QStringLiteral("最大长度不能超过") + length;
    }

    if (t == ColumnType::DateTime || t == ColumnType::SmallDateTime) {
        const auto d = parseDateParts(value);
        if (!d)
            return kNotDate;
        const bool small = t == ColumnType::SmallDateTime;
        // Compared by day and time of day: a local date-time built for each
        // bound asks the C library for the time zone again every time.
        const QDate from = small ? QDate(1900, 1, 1) : QDate(1753, 1, 1);
        const QDate to = small ? QDate(2079, 6, 6) : QDate(9999, 12, 31);
        const QDate day = d->first;
        if (day < from || day > to || (day == to && d->second > QTime(0, 0)))
            return small ? dateRangeText("1900/01/01", "2079/06/06") : dateRangeText("1753/01/01", "9999/12/31");
        return {};
    }

    if (t == ColumnType::Bit) {
        if (value.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
            value = QStringLiteral("0");
        else if (value.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
            value = QStringLiteral("1");
        const auto n = parseNumber(value);
        if (!n)
            return kCheckDataError;
        if (n->isZero() || compare(*n, bounds().one) == 0)
            return {};
        return QStringLiteral("只能是0或1！");
    }

    if (!isNumberType(t))
        return {};

    const auto n = parseNumber(value);
    if (!n)
        return kNotNumber;
    // The server takes digits only for these: no point, no exponent.
    if (isWholeNumberType(t) && !wholeNumberText(value))
        return kNotWholeNumber;
    const Bounds &b = bounds();
    if (t == ColumnType::BigInt && (compare(*n, b.bigLow) < 0 || compare(*n, b.bigHigh) > 0))
        return rangeText(QStringLiteral("9223372036854775807"));

    // The type's own range first; the bounds are those of the types.
    auto outside = [&n](const Number &low, const Number &high) {
        return compare(*n, low) < 0 || compare(*n, high) > 0;
    };
    if (t == ColumnType::TinyInt && outside(b.zero, b.byteMax))
        return QStringLiteral("数据类型超出范围,输入不能超出0--255的范围！");
    if (t == ColumnType::SmallInt && outside(b.smallLow, b.smallHigh))
        return rangeText(QStringLiteral("32768"));
    if (t == ColumnType::Int && outside(b.intLow, b.intHigh))
        return rangeText(QStringLiteral("2147483647"));
    if (t == ColumnType::Real && compareAbs(*n, b.real) > 0)
        return rangeText(QStringLiteral("1.57108198082447E+20"));
    if (t == ColumnType::Float && compareAbs(*n, b.floatMax) > 0)
        return rangeText(QStringLiteral("7.56368688171123E+77"));
    if (t == ColumnType::Money && compareAbs(*n, b.money) > 0)
        return rangeText(QStringLiteral("9.22337203685478E+18"));
    if (t == ColumnType::SmallMoney && outside(b.smallMoneyLow, b.smallMoneyHigh))
        return QStringLiteral("数据类型超出范围,输入不能超出-214748.3648--214748.3647的范围！");

    const auto len = wholeNumber(length);
    const auto sc = wholeNumber(scale);
    if (!len || !sc)
        return kCheckDataError;
    const int k = *len - *sc;
    if (compareAbs(*n, powerOfTen(k)) > 0) {
        if (t == ColumnType::Decimal)
            return QStringLiteral("数据类型超出范围,输入不能超出10的") + QString::number(k) + QStringLiteral("范围！");
        return rangeText(powerText(k));
    }
    return {};
}

} // namespace vt::core
