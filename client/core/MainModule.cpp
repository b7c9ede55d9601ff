/*
 * Gives windows a common set of rules for null values, combo selection, text splitting, number
 * words and currency conversion. The value routines build on each other: IsUnset() and
 * IsNullValue() sort a QVariant into its state, ValuesEqual() compares by state before content,
 * and NullIfEqual() rests on that. Most routines only compute from their arguments, while
 * ConvertAmount() also reads a rate from the database and shows messages when that fails.
 */
#include "client/core/MainModule.h"

#include "client/core/Conversion.h"
#include "client/core/DbRoutines.h"
#include "client/core/LoginSession.h"
#include "platform/ui/Messages.h"

#include <QApplication>
#include <QComboBox>
#include <QWidget>

namespace vt::core {

namespace {
// Types not listed, bool among them, are compared as text by ValuesEqual().
bool mainModuleIsNumber(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::ULongLong:
    case QMetaType::Double: case QMetaType::Float: case QMetaType::Short: case QMetaType::UShort:
    case QMetaType::Long: case QMetaType::ULong:
        return true;
    default:
        return false;
    }
}
} // namespace

// A QVariant made from a type alone is valid but null, which is what IsNullValue() looks for. One
// made from an empty QString holds a value and would not be recognised.
QVariant NullValue() { return QVariant(QMetaType::fromType<QString>()); }

QVariant Nz(const QVariant &value, const QVariant &dflt)
{
    if (IsUnset(value) || IsNullValue(value))
        return dflt;
    // Only a real text is tested for emptiness. The test above does not catch it, because a
    // variant holding an empty QString is not null itself.
    if (value.typeId() == QMetaType::QString && value.toString().isEmpty())
        return dflt;
    return value;
}

bool ValuesEqual(const QVariant &a, const QVariant &b)
{
    if (IsUnset(a) || IsUnset(b))
        return false;
    if (IsNullValue(a))
        return IsNullValue(b);
    if (IsNullValue(b))
        return false;
    // Numbers of different types are compared by value, so int 1 equals double 1.0. If only one
    // side is a number the texts decide: int 1 equals "1" but not "1.0".
    if (mainModuleIsNumber(a) && mainModuleIsNumber(b))
        return a.toDouble() == b.toDouble();
    return a.toString() == b.toString();
}

QVariant NullIfEqual(const QVariant &a, const QVariant &b) { return ValuesEqual(a, b) ? NullValue() : a; }

// a is tested before it is trimmed, so an a of blanks gives "" and not b.
QString TrimOrDefault(const QString &a, const QString &b) { return a.isEmpty() ? b.trimmed() : a.trimmed(); }

bool IsFormLoaded(const QString &name)
{
    const auto widgets = QApplication::topLevelWidgets();
    for (const QWidget *w : widgets)
        if (w->objectName() == name)
            return true;
    return false;
}

QString AuditStateText(int n)
{
    switch (n) {
    case 0: return QStringLiteral("等待中");
    case 1: return QStringLiteral("进行中");
    case 2: return QStringLiteral("已经通过");
    case 3: return QStringLiteral("未通过");
    default: return {};
    }
}

void SelectComboByItemData(QComboBox *combo, const QVariant &value)
{
    if (!combo)
        return;
    // Both sides are compared as upper-case text, so a number 5 finds an entry whose data is "5".
    // An entry without data reads as "", which an empty value matches.
    const QString wanted = value.toString().toUpper();
    for (int i = 0; i < combo->count(); ++i) {
        if (combo->itemData(i).toString().toUpper() == wanted) {
            combo->setCurrentIndex(i);
            return;
        }
    }
    combo->setCurrentIndex(-1);
}

void SelectComboByText(QComboBox *combo, const QString &value, const QStringList &items)
{
    if (!combo)
        return;
    const QString wanted = value.trimmed().toUpper();
    for (int i = 0; i < items.size(); ++i) {
        if (items.at(i).trimmed().toUpper() == wanted) {
            // items may be longer than the combo; a match beyond its last entry selects nothing.
            combo->setCurrentIndex(i < combo->count() ? i : -1);
            return;
        }
    }
    combo->setCurrentIndex(-1);
}

QStringList SplitToCollection(const QString &text, const QString &separator)
{
    QStringList segments;
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return segments;
    if (separator.isEmpty())
        return {trimmed};
    // The counter runs over the characters of the text but is set back to
    // the separator's place each time: a separator that ends the text gives
    // a last empty segment unless it is the text's only separator.
    QString rest = trimmed;
    // For "3;" the counter is set to 2 and stepped to 3, past the length 2, so the empty rest is
    // not added. For "3;7;" it stands at 3 after the second separator, still within the length 4,
    // and one more pass adds the empty segment.
    for (qsizetype i = 1; i <= trimmed.size(); ++i) {
        const qsizetype pos = rest.indexOf(separator);
        if (pos < 0) {
            segments << rest;
            break;
        }
        segments << rest.left(pos);
        rest = rest.mid(pos + separator.size());
        i = pos + 1;
    }
    return segments;
}

namespace {
// Each word brings its own leading space, which the callers rely on when they join words.
QString mainModuleUnitsWord(qint64 n)
{
    static const char *const words[] = {" ONE", " TWO", " THREE", " FOUR", " FIVE", " SIX", " SEVEN",
                                        " EIGHT", " NINE", " TEN", " ELEVEN", " TWELVE", " THIRTEEN",
                                        " FOURTEEN", " FIFTEEN", " SIXTEEN", " SEVENTEEN", " EIGHTEEN",
                                        " NINETEEN"};
    return n >= 1 && n <= 19 ? QString::fromLatin1(words[n - 1]) : QStringLiteral(" ");
}

QString mainModuleTensWord(qint64 d)
{
    static const char *const words[] = {" TWENTY", " THIRTY", " FORTY", " FIFTY", " SIXTY", " SEVENTY", " EIGHTY",
                                        "  NINETY"};
    return d >= 2 && d <= 9 ? QString::fromLatin1(words[d - 2]) : QString();
}
} // namespace

// Splits off units, tens and hundreds and words the last two digits first. Higher digits are
// dropped, so the caller must stay below 1000. Text that is no whole number, zero and negative
// numbers give "".
QString NumberToEnglishWords(const QString &text)
{
    bool ok = false;
    qint64 n = text.trimmed().toLongLong(&ok);
    if (!ok || n <= 0)
        return {};
    const qint64 units = n % 10;
    n /= 10;
    qint64 tens = 0, hundreds = 0;
    int digits = 1;
    if (n != 0) {
        tens = n % 10;
        n /= 10;
        digits = 2;
        if (n != 0) {
            hundreds = n % 10;
            digits = 3;
        }
    }
    if (digits == 1)
        return mainModuleUnitsWord(units);
    const qint64 v = units + 10 * tens;
    QString words;
    // 1 to 19 have words of their own; from 20 on the tens and units are joined, so 42 gives "
    // FORTY - TWO".
    if (v < 20)
        words = mainModuleUnitsWord(v);
    else if (units != 0)
        words = mainModuleTensWord(tens) + QStringLiteral(" -") + mainModuleUnitsWord(units);
    else
        words = mainModuleTensWord(tens);
    if (digits == 2)
        return words;
    if (v == 0)
        return mainModuleUnitsWord(hundreds) + QStringLiteral(" HUNDRED");
    // AND appears only when the last two digits are below 20: 305 gives " THREE HUNDRED  AND
    // FIVE", while 342 gives " THREE HUNDRED  FORTY - TWO".
    return mainModuleUnitsWord(hundreds) + (v < 20 ? QStringLiteral(" HUNDRED  AND ") : QStringLiteral(" HUNDRED "))
           + words;
}

std::optional<Decimal> ConvertAmount(const QString &fromCurrency, const Decimal &amount, const QString &toCurrency)
{
    // Equal currencies return before any look-up, so this path needs no rate and leaves the amount
    // unrounded.
    if (fromCurrency.trimmed().toUpper() == toCurrency.trimmed().toUpper())
        return amount;
    db::DbError error;
    const auto factor = ConversionFactor(fromCurrency, toCurrency, GetToday(), error);
    if (error.isError()) {
        ui::showMessage(error.message, ui::Icon::Warning, QStringLiteral("系统提示："));
        return std::nullopt;
    }
    // The look-up worked but found no rate; nothing is shown here, so the caller has to tell the
    // user.
    if (!factor)
        return std::nullopt;
    // No result here means the converted figure is too large, which is reported instead of being
    // cut.
    const auto converted = ConvertMoney(amount, *factor, 4);
    if (!converted)
        ui::showMessage(FigureTooLargeText(QStringLiteral("金额")), ui::Icon::Warning, QStringLiteral("系统提示："));
    return converted;
}

} // namespace vt::core
